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

/* Alphanumeric data of a symbol that marks FNC1: a lone '%' stands for the separator between
   element strings (GS, 0x1D), and "%%" for a '%' itself. */
static void append_fnc1_alphanumeric(assembly* a, int eci, const unsigned char* data,
                                     size_t length) {
    size_t start = 0, i;
    static const unsigned char group_separator = 0x1D;
    for (i = 0; i < length; ++i) {
        if (data[i] != '%') continue;
        append(a, eci, data + start, i - start);
        if (i + 1 < length && data[i + 1] == '%') {
            append(a, eci, data + i, 1);
            ++i;
        } else {
            append(a, eci, &group_separator, 1);
        }
        start = i + 1;
    }
    append(a, eci, data + start, length - start);
}

static int marks_fnc1(const qr_code_data* code) {
    int k;
    for (k = 0; k < code->nentries; ++k)
        if (code->entries[k].mode == QR_MODE_FNC1_1ST || code->entries[k].mode == QR_MODE_FNC1_2ND)
            return 1;
    return 0;
}

/* Whether the symbol holds a data segment at all. Data that starts with the terminator is
   what a block of zero codewords gives, which error correction takes as sound: a light-on-dark
   picture read as it is can show such a grid where there is no symbol. An encoder writes a
   segment, if an empty one, even for no text. */
static int holds_data(const qr_code_data* code) {
    int k;
    for (k = 0; k < code->nentries; ++k)
        if (QR_MODE_HAS_DATA(code->entries[k].mode)) return 1;
    return 0;
}

/* The data entries of one symbol, with the ECI in force carried across from the parts
   before it; returns the ECI in force at its end. */
static int add_entries(assembly* a, const qr_code_data* code, int eci) {
    const int fnc1 = marks_fnc1(code);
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
            case QR_MODE_ALNUM:
                if (fnc1) {
                    append_fnc1_alphanumeric(a, eci, entry->payload.data.buf,
                                             (size_t)entry->payload.data.len);
                    break;
                }
                append(a, eci, entry->payload.data.buf, (size_t)entry->payload.data.len);
                break;
            case QR_MODE_NUM:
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

static void finish(scan_state* state, assembly* a, const qr_code_data* first, int part_count) {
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
    symbol.part_count = part_count;
    symbol.part_number = part_count > 0 ? first->sa_index + 1 : 0;
    symbol.group_parity = first->sa_size > 0 ? first->sa_parity : -1;
    state->found(state->context, &symbol);
    state->count++;
    free(segments);
}

static int same_group(const qr_code_data* a, const qr_code_data* b) {
    return a->sa_size == b->sa_size && a->sa_parity == b->sa_parity;
}

/* Where the part of that index of the group lies in the list, among those not taken: -1 when
   it was not read. */
static int find_part(const qr_code_data_list* list, const unsigned char* taken,
                     const qr_code_data* group, int index) {
    int j;
    for (j = 0; j < list->nqrdata; ++j) {
        const qr_code_data* part = list->qrdata + j;
        if (!taken[j] && part->sa_size > 0 && same_group(part, group) && part->sa_index == index &&
            holds_data(part))
            return j;
    }
    return -1;
}

static void hand_over(scan_state* state, const qr_code_data* code, int part_count,
                      const qr_code_data* const* parts, int count) {
    assembly a;
    int eci = -1, k;
    memset(&a, 0, sizeof(a));
    for (k = 0; k < count; ++k) eci = add_entries(&a, parts[k], eci);
    finish(state, &a, code, part_count);
    free(a.bytes);
    free(a.segments);
}

int qr_code_data_list_extract_text(const qr_code_data_list* list, zbar_image_scanner_t* scanner,
                                   zbar_image_t* image) {
    scan_state* state = zbar_image_get_userdata(image);
    unsigned char* taken = calloc((size_t)list->nqrdata + 1, 1);
    /* A group has at most 16 parts. */
    const qr_code_data* parts[16];
    int at[16];
    int i;
    (void)scanner;
    if (!state) return 0;
    if (!taken) {
        state->out_of_memory = 1;
        return 0;
    }
    for (i = 0; i < list->nqrdata; ++i) {
        const qr_code_data* code = list->qrdata + i;
        if (taken[i]) continue;
        taken[i] = 1;
        if (!holds_data(code)) continue;
        if (code->sa_size == 0) {
            hand_over(state, code, 0, &code, 1);
        } else {
            /* A structured-append group: joined when every part was read in this picture;
               otherwise each part read stands alone and says which part it is. */
            int index, found = 0;
            taken[i] = 0;
            for (index = 0; index < code->sa_size && index < 16; ++index) {
                at[index] = find_part(list, taken, code, index);
                if (at[index] >= 0) ++found;
            }
            if (found == code->sa_size) {
                for (index = 0; index < code->sa_size; ++index) {
                    taken[at[index]] = 1;
                    parts[index] = list->qrdata + at[index];
                }
                hand_over(state, parts[0], 0, parts, code->sa_size);
            } else {
                taken[i] = 1;
                hand_over(state, code, code->sa_size, &code, 1);
            }
        }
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
    /* zbar's thresholder takes a picture of the same size without checking that it got one:
       when there is no room for it, say so here rather than let zbar write through null. */
    {
        void* room = malloc((size_t)width * height);
        if (!room) return -1;
        free(room);
    }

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
    /* zbar's own allocations fail with a negative result, and no symbol must pass for none. */
    if (zbar_scan_image(scanner, image) < 0) state.out_of_memory = 1;
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return state.out_of_memory ? -1 : state.count;
}
