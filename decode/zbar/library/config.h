/* zbar's configuration for the program's build of its QR code reader: only the QR code
   symbology, no threads, windows, video or D-Bus, and none of zbar's own debug output. */
#ifndef PIXELGRAM_ZBAR_CONFIG_H
#define PIXELGRAM_ZBAR_CONFIG_H

#define ENABLE_QRCODE 1
#define ENABLE_EAN 0
#define ENABLE_DATABAR 0
#define ENABLE_CODE128 0
#define ENABLE_CODE93 0
#define ENABLE_CODE39 0
#define ENABLE_CODABAR 0
#define ENABLE_I25 0
#define ENABLE_PDF417 0
#define ENABLE_SQCODE 0

#define HAVE_ERRNO_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_MEMORY_H 1
#ifndef _WIN32
#define HAVE_UNISTD_H 1
#define HAVE_SYS_TIME_H 1
#endif

/* No scanning statistics. */
#define NO_STATS 1

#define ICONV_CONST

#define ZBAR_VERSION_MAJOR 0
#define ZBAR_VERSION_MINOR 23
#define ZBAR_VERSION_PATCH 92
#define PACKAGE_VERSION "0.23.92"
#define VERSION "0.23.92"

#ifndef NDEBUG
#define NDEBUG 1
#endif

#endif
