// The data segment: mode choice, filtering and the per-mode data bits.
#include "Encoder.h"

#include <algorithm>

#include "Utf8.h"
#include "Version.h"

namespace {

// Indexed by the mode's ordinal: the 4-bit indicator and the count widths for versions 1-9,
// 10-26 and 27-40.
struct TModeInfo {
    uint32_t Indicator;
    int32_t CountWidth[3];
};
// The row number is not the indicator: row 5 holds 7, row 7 holds 5 and row 9 holds 13. Rows with
// zero widths define no character count.
constexpr TModeInfo kModes[10] = {
    {0, {0, 0, 0}}, {1, {10, 12, 14}}, {2, {9, 11, 13}}, {3, {0, 0, 0}}, {4, {8, 16, 16}},
    {7, {0, 0, 0}}, {8, {8, 10, 12}},  {5, {0, 0, 0}},   {9, {0, 0, 0}}, {13, {8, 10, 12}},
};

// Character codes 0 to 95; -1 outside the 45-character set.
constexpr int8_t kAlphanumeric[96] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0x00
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0x10
    36, -1, -1, -1, 37, 38, -1, -1, -1, -1, 39, 40, -1, 41, 42, 43,  // 0x20
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  44, -1, -1, -1, -1, -1,  // 0x30
    -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  // 0x40
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1, -1, -1,  // 0x50
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAlphanumeric(char16_t c) { return TEncoder::AlphanumericValue(c) >= 0; }
int32_t DigitValue(char16_t c) { return c - u'0'; }

}  // namespace

std::unique_ptr<TEncoder> TEncoder::Create() { return std::make_unique<TEncoder>(); }

// The range check comes before the table read, so a code such as 0x0410 gives -1 instead of
// indexing past the 96 entries. Lower-case letters start at 97 and give -1 too.
int32_t TEncoder::AlphanumericValue(int32_t code) {
    if (code < 0 || code >= 96) return -1;
    return kAlphanumeric[code];
}

// Version 10 in byte mode takes column 1 and so 16 bits, where version 9 takes 8. The mode indexes
// kModes unchecked and must be one of its ten ordinals.
int32_t TEncoder::CharacterCountWidth(TQRMode mode, const TVersion& version) {
    const int32_t number = version.VersionNumber();
    const int column = number <= 9 ? 0 : number <= 26 ? 1 : 2;
    return kModes[static_cast<size_t>(mode)].CountWidth[column];
}

void TEncoder::AppendModeIndicator(TQRMode mode, TBitArray& bits) {
    bits.AppendBits(kModes[static_cast<size_t>(mode)].Indicator, 4);
}

void TEncoder::AppendCharacterCount(int32_t numLetters, int32_t versionNumber, TQRMode mode,
                                    TBitArray& bits) {
    const TVersion* version = TVersion::LookupVersion(versionNumber);
    if (version == nullptr) return;  // no count field outside versions 1 to 40
    bits.AppendBits(static_cast<uint32_t>(numLetters), CharacterCountWidth(mode, *version));
}

TQRMode TEncoder::SelectMode(const std::u16string& content, int32_t& encodeOptions) {
    if (encodeOptions != qeAutomatic) {
        if (encodeOptions == qeNumeric) return TQRMode::Numeric;
        if (encodeOptions == qeAlphanumeric) return TQRMode::Alphanumeric;
        // Numbers unknown to this class also end here, and encodeOptions keeps its value for the
        // two later steps.
        return TQRMode::Byte;
    }
    const bool nonEmpty = !content.empty();
    // Digits must be tested first: "2024" also passes the alphanumeric test, which would cost more
    // bits. The nonEmpty guard is needed because all_of is true for an empty text, which goes on
    // to byte mode with UTF-8.
    if (nonEmpty && std::all_of(content.begin(), content.end(), IsDigit)) return TQRMode::Numeric;
    if (nonEmpty && std::all_of(content.begin(), content.end(), IsAlphanumeric)) {
        return TQRMode::Alphanumeric;
    }
    const bool latin1 = nonEmpty && std::all_of(content.begin(), content.end(),
                                                [](char16_t c) { return c <= 0xFF; });
    // The choice is written back because FilterText and AppendPayload switch on it: left at
    // qeAutomatic, byte mode would filter the text to nothing and append no bits.
    encodeOptions = latin1 ? qeISO88591 : qeUTF8;
    return TQRMode::Byte;
}

// Characters that do not fit are dropped, not replaced: "12-34" in numeric mode becomes "1234",
// and the result can be empty. The numeric and alphanumeric writers depend on this step, as they
// do not check their characters. Byte mode with an encoding not named here returns an empty text.
std::u16string TEncoder::FilterText(const std::u16string& content, TQRMode mode,
                                    int32_t encodeOptions) {
    std::u16string result;
    switch (mode) {
        case TQRMode::Numeric:
            std::copy_if(content.begin(), content.end(), std::back_inserter(result), IsDigit);
            break;
        case TQRMode::Alphanumeric:
            std::copy_if(content.begin(), content.end(), std::back_inserter(result),
                         IsAlphanumeric);
            break;
        case TQRMode::Byte:
            if (encodeOptions == qeISO88591) {
                std::copy_if(content.begin(), content.end(), std::back_inserter(result),
                             [](char16_t c) { return c <= 0xFF; });
            } else if (encodeOptions == qeUTF8 || encodeOptions == qeUTF8BOM) {
                result = content;
            }
            break;
        default:
            break;
    }
    return result;
}

void TEncoder::AppendPayload(const std::u16string& content, TQRMode mode, TBitArray& bits,
                             int32_t encodeOptions) {
    switch (mode) {
        case TQRMode::Numeric:
            AppendNumericData(content, bits);
            break;
        case TQRMode::Alphanumeric:
            AppendAlphanumericData(content, bits);
            break;
        case TQRMode::Byte:
            AppendByteModeData(content, bits, encodeOptions);
            break;
        case TQRMode::Kanji:
            AppendKanjiData(content, bits);
            break;
        default:
            break;
    }
}

// Groups of three digits take 10 bits (999 is below 1024), a remaining pair 7 and a single digit
// 4. "12345" becomes 123 in 10 bits and 45 in 7, 17 bits in total. The content must hold digits
// only.
void TEncoder::AppendNumericData(const std::u16string& content, TBitArray& bits) {
    const size_t n = content.size();
    size_t i = 0;
    // Written as i + 3 <= n because n - 3 would wrap around for texts shorter than three digits.
    for (; i + 3 <= n; i += 3) {
        const int32_t value = 100 * DigitValue(content[i]) + 10 * DigitValue(content[i + 1]) +
                              DigitValue(content[i + 2]);
        bits.AppendBits(static_cast<uint32_t>(value), 10);
    }
    if (n - i == 2) {
        bits.AppendBits(
            static_cast<uint32_t>(10 * DigitValue(content[i]) + DigitValue(content[i + 1])), 7);
    } else if (n - i == 1) {
        bits.AppendBits(static_cast<uint32_t>(DigitValue(content[i])), 4);
    }
}

// A pair is one base-45 number, at most 45 x 44 + 44 = 2024, which fits in 11 bits. "AB1" becomes
// 45 x 10 + 11 = 461 in 11 bits, then 1 in 6 bits. A character outside the set would bring its -1
// into the sum, so filtering has to come first.
void TEncoder::AppendAlphanumericData(const std::u16string& content, TBitArray& bits) {
    const size_t n = content.size();
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const int32_t value =
            45 * AlphanumericValue(content[i]) + AlphanumericValue(content[i + 1]);
        bits.AppendBits(static_cast<uint32_t>(value), 11);
    }
    if (i < n) bits.AppendBits(static_cast<uint32_t>(AlphanumericValue(content[i])), 6);
}

void TEncoder::AppendByteModeData(const std::u16string& content, TBitArray& bits,
                                  int32_t encodeOptions) {
    switch (encodeOptions) {
        case qeISO88591:
            // The mask alone would turn U+0141 into 0x41; FilterText has removed characters above
            // U+00FF by then.
            for (char16_t c : content) bits.AppendBits(c & 0xFFu, 8);
            break;
        case qeUTF8:
            AppendBytes(Utf16ToUtf8(content), bits);
            break;
        case qeUTF8BOM:
            // The mark is part of the data, so its three bytes enter the character count, which
            // Encode takes from the bits in byte mode. An empty text still yields these three
            // bytes.
            AppendBytes("\xEF\xBB\xBF" + Utf16ToUtf8(content), bits);
            break;
        default:
            break;
    }
}

void TEncoder::AppendKanjiData(const std::u16string&, TBitArray&) {
    // No Shift JIS conversion: the automatic choice never yields Kanji mode.
}

void TEncoder::AppendBytes(const std::string& bytes, TBitArray& bits) {
    // Where char is signed, 0xEF would widen to 0xFFFFFFEF without the cast.
    for (char b : bytes) bits.AppendBits(static_cast<uint8_t>(b), 8);
}
