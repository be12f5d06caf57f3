/* The one place that talks to zbar: scans a grey picture for QR symbols and hands each one
   over with its exact payload bytes, split where the character set changes. */
#ifndef PIXELGRAM_ZBAR_QR_SCAN_H
#define PIXELGRAM_ZBAR_QR_SCAN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A run of payload bytes under one character set designation. */
typedef struct pixelgram_qr_segment {
    int eci;                   /* the ECI assignment number in force, -1 for none */
    const unsigned char* data; /* not NUL-terminated */
    size_t length;
} pixelgram_qr_segment;

typedef struct pixelgram_qr_symbol {
    /* Corners in picture pixels, in the symbol's own orientation: top-left, top-right,
       bottom-right, bottom-left. */
    int corner_x[4];
    int corner_y[4];
    int version;   /* 1 to 40 */
    int ecc_level; /* 0 L, 1 M, 2 Q, 3 H */
    const pixelgram_qr_segment* segments;
    size_t segment_count;
    /* A part of a structured-append group read without the rest of it: part part_number
       (from 1) of part_count. Both 0 for a whole message, a complete group joined included. */
    int part_number;
    int part_count;
    int group_parity; /* a structured-append group's parity (parts and joined), -1 outside one */
} pixelgram_qr_symbol;

/* Called once per symbol found; what it points to lives only during the call. It must not
   unwind through zbar: a C++ callback catches everything itself. */
typedef void (*pixelgram_qr_found)(void* context, const pixelgram_qr_symbol* symbol);

/* Scans width x height grey pixels (one byte each, row by row, 0 black) and calls found for
   every symbol read, structured-append groups read whole joined into one. Returns the number of
   symbols read, or -1 when memory ran out. The pixels are only read. */
int pixelgram_qr_scan(const unsigned char* grey, unsigned width, unsigned height,
                      pixelgram_qr_found found, void* context);

#ifdef __cplusplus
}
#endif

#endif
