/*
 * Measures how much room a text needs and how much the largest version offers, then words the
 * difference for the user. MeasureDemand runs the encoder's own mode choice, filter and payload
 * steps, so subclasses are measured by their own rules. Both figures use the unit of the chosen
 * mode: digits, bytes or characters.
 */
#include "SymbolDemand.h"

#include "BitArray.h"
#include "Encoder.h"
#include "ErrorCorrectionLevel.h"
#include "Version.h"

namespace {

constexpr int32_t kLargestVersion = 40;
constexpr int32_t kModeIndicatorBits = 4;

// 1234567 as "1,234,567".
std::u16string WithThousands(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Working from the right keeps the remaining positions valid: 1234567 gets commas at 4, then
    // 1. The sign is added afterwards so that it is not counted as a digit.
    for (int64_t at = static_cast<int64_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    if (value < 0) digits.insert(0, "-");
    return std::u16string(digits.begin(), digits.end());
}

const char16_t* UnitOf(TQRMode mode) {
    switch (mode) {
        case TQRMode::Numeric:
            return u"digits";
        case TQRMode::Byte:
            return u"bytes";
        default:
            return u"characters";
    }
}

}  // namespace

int64_t MostHeldInMode(TQRMode mode, uint8_t level) {
    const TVersion& version = *TVersion::LookupVersion(kLargestVersion);
    TErrorCorrectionLevel ecLevel;
    ecLevel.SetOrdinal(level);
    const int64_t dataBits =
        8 * int64_t{version.TotalCodewords() - version.BlocksForLevel(ecLevel).TotalECCodewords()};
    // The mode indicator and character count share the data codewords with the text, so both come
    // off first.
    const int64_t bits =
        dataBits - kModeIndicatorBits - TEncoder::CharacterCountWidth(mode, version);
    switch (mode) {
        case TQRMode::Numeric: {
            // Three digits in 10 bits; two left over in 7, one in 4.
            const int64_t rest = bits % 10;
            // For 27 bits, two full groups give 6 digits and the remaining 7 bits hold 2 more, 8
            // in all.
            return 3 * (bits / 10) + (rest >= 7 ? 2 : rest >= 4 ? 1 : 0);
        }
        case TQRMode::Alphanumeric:
            // Two characters in 11 bits, one left over in 6.
            return 2 * (bits / 11) + (bits % 11 >= 6 ? 1 : 0);
        case TQRMode::Kanji:
            return bits / 13;
        default:
            return bits / 8;
    }
}

TSymbolDemand MeasureDemand(TEncoder& encoder, const std::u16string& content, int32_t encodeOptions,
                            uint8_t level) {
    TSymbolDemand demand;
    // SelectMode takes encodeOptions by reference; a change it makes reaches the two later calls
    // but not the caller, whose value was copied.
    demand.Mode = encoder.SelectMode(content, encodeOptions);
    const std::u16string filtered = encoder.FilterText(content, demand.Mode, encodeOptions);
    if (demand.Mode == TQRMode::Byte) {
        TBitArray bits;
        // One character can take several bytes, so the payload is written to a scratch array and
        // its size taken instead of the text length.
        encoder.AppendPayload(filtered, demand.Mode, bits, encodeOptions);
        demand.Needed = bits.SizeInBytes();
    } else {
        demand.Needed = static_cast<int64_t>(filtered.size());
    }
    demand.MostHeld = MostHeldInMode(demand.Mode, level);
    return demand;
}

std::u16string TooMuchTextMessage(const TSymbolDemand& demand, uint8_t level) {
    static constexpr char16_t kLetters[] = u"LMQH";
    // The mask keeps the index within the four letters for any level value.
    return u"The text needs " + WithThousands(demand.Needed) + u" " + UnitOf(demand.Mode) +
           u"; at level " + kLetters[level & 3] + u" a QR code holds at most " +
           WithThousands(demand.MostHeld) + u".";
}
