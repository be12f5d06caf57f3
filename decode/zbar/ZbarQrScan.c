/* zbar's QR reader with the program's own text stage. zbar's qrdec.c finds and decodes the
   symbols and then calls qr_code_data_list_extract_text(); zbar's version of that function
   guesses character sets and converts through iconv. This one, linked in its place, hands the
   decoded bytes over exactly as they are, with the ECI designations that apply to them, and
   leaves the choice of character set to the program. */
#include "ZbarQrScan.h"

#include <stdlib.h>
#include <string.h>
#include <zbar.h>

#include "qrcode.h"
#include "qrdec.h"

/* ECI 20: Shift JIS, which kanji mode data is in when no ECI says otherwise. */
#define SHIFT_JIS_ECI 20

typedef struct scan_state {
    pixelgram_qr_found found;
    void* context;
    int count;
    int out_of_memory;
} scan_state;

/* A segment while the byte buffer may still move: where its bytes start in it. */
typedef struct segment_at {
    int eci;
    size_t offset, length;
} segment_at;

/* The symbol being put together: its bytes and segments, grown as entries arrive. */
typedef struct assembly {
    unsigned char* bytes;
    size_t length, capacity;
    segment_at* segments;
    size_t segment_count, segment_capacity;
    int failed;
} assembly;

static void* grow(void* block, size_t* capacity, size_t needed, size_t item_size) {
    size_t wanted = *capacity ? *capacity : 16;
    void* bigger;
    if (needed <= *capacity) return block;
    while (wanted < needed) wanted *= 2;
    bigger = realloc(block, wanted * item_size);
    if (bigger) *capacity = wanted;
    return bigger;
}

/* Appends bytes under the given ECI, extending the last segment when its ECI is the same. */
static void append(assembly* a, int eci, const unsigned char* data, size_t length) {
    void* p;
    if (a->failed || length == 0) return;
    p = grow(a->bytes, &a->capacity, a->length + length, 1);
    if (!p) {
        a->failed = 1;
        return;
    }
    a->bytes = p;
    memcpy(a->bytes + a->length, data, length);
    if (a->segment_count == 0 || a->segments[a->segment_count - 1].eci != eci) {
        p = grow(a->segments, &a->segment_capacity, a->segment_count + 1, sizeof(*a->segments));
        if (!p) {
            a->failed = 1;
            return;
        }
        a->segments = p;
        a->segments[a->segment_count].eci = eci;
        a->segments[a->segment_count].offset = a->length;
        a->segments[a->segment_count].length = 0;
        a->segment_count++;
    }
    a->segments[a->segment_count - 1].length += length;
    a->length += length;
}

/* The data entries of one symbol, with the ECI in force carried across from the parts
   before it; returns the ECI in force at its end. */
static int add_entries(assembly* a, const qr_code_data* code, int eci) {
    int k;
    for (k = 0; k < code->nentries; ++k) {
        const qr_code_data_entry* entry = code->entries + k;
        switch (entry->mode) {
            case QR_MODE_ECI:
                eci = (int)entry->payload.eci;
                break;
            case QR_MODE_KANJI:
                append(a, eci >= 0 ? eci : SHIFT_JIS_ECI, entry->payload.data.buf,
                       (size_t)entry->payload.data.len);
                break;
            case QR_MODE_NUM:
            case QR_MODE_ALNUM:
            case QR_MODE_BYTE:
                append(a, eci, entry->payload.data.buf, (size_t)entry->payload.data.len);
                break;
            default: /* structured-append headers and FNC1 markers carry no bytes */
                break;
        }
    }
    /* ECI 0 and 1 hold only within one symbol of a structured-append group. */
    return eci <= 1 ? -1 : eci;
}

static void finish(scan_state* state, assembly* a, const qr_code_data* first) {
    static const int corner_of[4] = {0, 1, 3,
                                     2}; /* zbar: up-left, up-right, down-left, down-right */
    pixelgram_qr_symbol symbol;
    pixelgram_qr_segment* segments = NULL;
    size_t i;
    int c;
    if (!a->failed && a->segment_count > 0) {
        segments = malloc(a->segment_count * sizeof(*segments));
        if (!segments) a->failed = 1;
    }
    if (a->failed) {
        state->out_of_memory = 1;
        return;
    }
    for (i = 0; i < a->segment_count; ++i) {
        segments[i].eci = a->segments[i].eci;
        segments[i].data = a->bytes + a->segments[i].offset;
        segments[i].length = a->segments[i].length;
    }
    for (c = 0; c < 4; ++c) {
        symbol.corner_x[c] = first->bbox[corner_of[c]][0];
        symbol.corner_y[c] = first->bbox[corner_of[c]][1];
    }
    symbol.version = first->version;
    symbol.ecc_level = first->ecc_level;
    symbol.segments = segments;
    symbol.segment_count = a->segment_count;
    state->found(state->context, &symbol);
    state->count++;
    free(segments);
}

int qr_code_data_list_extract_text(const qr_code_data_list* list, zbar_image_scanner_t* scanner,
                                   zbar_image_t* image) {
    scan_state* state = zbar_image_get_userdata(image);
    unsigned char* taken = calloc((size_t)list->nqrdata + 1, 1);
    int i;
    (void)scanner;
    if (!state) return 0;
    if (!taken) {
        state->out_of_memory = 1;
        return 0;
    }
    for (i = 0; i < list->nqrdata; ++i) {
        const qr_code_data* code = list->qrdata + i;
        assembly a;
        int eci = -1;
        if (taken[i]) continue;
        memset(&a, 0, sizeof(a));
        taken[i] = 1;
        if (code->sa_size == 0) {
            add_entries(&a, code, eci);
        } else {
            /* A structured-append group: its members read in this picture, in index order. */
            int index, j;
            const qr_code_data* first = NULL;
            for (index = 0; index < code->sa_size; ++index) {
                for (j = i; j < list->nqrdata; ++j) {
                    const qr_code_data* part = list->qrdata + j;
                    if ((j == i || !taken[j]) && part->sa_size == code->sa_size &&
                        part->sa_parity == code->sa_parity && part->sa_index == index) {
                        taken[j] = 1;
                        if (!first) first = part;
                        eci = add_entries(&a, part, eci);
                        break;
                    }
                }
            }
            if (first) code = first;
        }
        finish(state, &a, code);
        free(a.bytes);
        free(a.segments);
    }
    free(taken);
    return state->count;
}

int pixelgram_qr_scan(const unsigned char* grey, unsigned width, unsigned height,
                      pixelgram_qr_found found, void* context) {
    scan_state state;
    zbar_image_scanner_t* scanner;
    zbar_image_t* image;
    state.found = found;
    state.context = context;
    state.count = 0;
    state.out_of_memory = 0;
    if (width == 0 || height == 0) return 0;

    scanner = zbar_image_scanner_create();
    image = zbar_image_create();
    if (!scanner || !image) {
        if (scanner) zbar_image_scanner_destroy(scanner);
        if (image) zbar_image_destroy(image);
        return -1;
    }
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, width, height);
    /* Only read: zbar converts nothing for Y800, and its own inverted pass (which writes past
       the end of some pictures) is never enabled. */
    zbar_image_set_data(image, grey, (unsigned long)width * height, NULL);
    zbar_image_set_userdata(image, &state);
    zbar_scan_image(scanner, image);
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return state.out_of_memory ? -1 : state.count;
}
