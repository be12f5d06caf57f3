// Drives the generator as its users can: the single setters and update brackets, with any
// encoding number, level, quiet zone and UTF-16 text (lone surrogates and U+0000 included),
// the URL and Windows-1251 encoders registered as the dialog registers them. After every
// encoding the symbol must keep its fixed patterns and EncodedText must be what the
// encoding defines; a text that fits no symbol must leave the previous grid readable.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "EncoderRegistry.h"
#include "FuzzInput.h"
#include "QRCodeGenerator.h"
#include "QRErrors.h"
#include "SymbolChecks.h"

namespace {

// Each character from one byte, biased towards what the modes tell apart: ASCII (U+0000
// included), digits, Cyrillic, lone high and low surrogates; or any 16-bit code.
std::u16string Text(FuzzedDataProvider& in) {
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 3000);
    std::u16string text;
    while (text.size() < length && in.remaining_bytes() > 0) {
        const auto b = in.ConsumeIntegral<uint8_t>();
        if (b < 0x80)
            text += static_cast<char16_t>(b);
        else if (b < 0xA0)
            text += static_cast<char16_t>(u'0' + b % 10);
        else if (b < 0xC0)
            text += static_cast<char16_t>(0x0400 + (b & 0x1F) * 3);
        else if (b < 0xD0)
            text += static_cast<char16_t>(0xD800 + (b & 0x0F) * 64);
        else if (b < 0xE0)
            text += static_cast<char16_t>(0xDC00 + (b & 0x0F) * 64);
        else
            text += in.ConsumeIntegral<char16_t>();
    }
    return text;
}

int32_t Encoding(FuzzedDataProvider& in) { return EdgyInteger<int32_t>(in, -1, 9); }
uint8_t Level(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<uint8_t>(0, 3)
                            : in.ConsumeIntegral<uint8_t>();
}
int32_t QuietZone(FuzzedDataProvider& in) { return EdgyInteger<int32_t>(in, -2, 102); }

// The grid as it stands, by module without the quiet zone, to compare after a failure.
struct TGridSnapshot {
    int32_t Rows;
    int32_t Size;
    std::vector<bool> Dark;

    explicit TGridSnapshot(const TQRCodeGenerator& g)
        : Rows(g.Rows()), Size(g.Rows() > 0 ? g.Rows() - 2 * g.QuietZone() : 0) {
        for (int32_t r = 0; r < Size; ++r)
            for (int32_t c = 0; c < Size; ++c)
                Dark.push_back(g.IsDark(g.QuietZone() + r, g.QuietZone() + c));
    }
    // The quiet zone may have changed since; the stored modules may not.
    void CheckUnchanged(const TQRCodeGenerator& g) const {
        FUZZ_CHECK(g.Rows() == Rows && g.Columns() == Rows);
        const int32_t q = g.QuietZone();
        for (int32_t r = 0; r < Size; ++r)
            for (int32_t c = 0; c < Size; ++c)
                FUZZ_CHECK(g.IsDark(q + r, q + c) == Dark[static_cast<size_t>(r * Size + c)]);
        if (Rows == 0) FUZZ_CHECK(!g.IsDark(q, q));
    }
};

void WriteAll(FuzzedDataProvider& in, TQRCodeGenerator& g) {
    g.SetData(Text(in));
    g.SetEncoding(Encoding(in));
    g.SetErrorCorrectionLevel(Level(in));
    g.SetQuietZone(QuietZone(in));
}

void Operate(FuzzedDataProvider& in, TQRCodeGenerator& g, const int& encodings) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            g.SetData(Text(in));
            break;
        case 1:
            g.SetEncoding(Encoding(in));
            break;
        case 2:
            g.SetErrorCorrectionLevel(Level(in));
            break;
        case 3: {
            const int32_t before = g.QuietZone();
            const int32_t value = QuietZone(in);
            g.SetQuietZone(value);
            FUZZ_CHECK(g.QuietZone() == (value >= 0 && value <= 100 ? value : before));
            break;
        }
        case 4:  // as the dialog applies its options: one encoding for all four
            g.BeginUpdate();
            WriteAll(in, g);
            g.EndUpdate(true);
            break;
        default: {  // nested brackets: only the last one closed may encode
            const int before = encodings;
            g.BeginUpdate();
            g.BeginUpdate();
            WriteAll(in, g);
            g.EndUpdate(true);
            FUZZ_CHECK(encodings == before);
            g.EndUpdate(in.ConsumeBool());
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    TQRCodeGenerator generator;
    RegisterEncoders(generator);
    int encodings = 0;
    generator.OnAfterUpdate = [&encodings](TQRCodeGenerator&) { ++encodings; };

    for (int step = 0; step < 6 && in.remaining_bytes() > 0; ++step) {
        const TGridSnapshot before(generator);
        const int encodingsBefore = encodings;
        try {
            Operate(in, generator, encodings);
        } catch (const EQRMatrixTooLarge&) {
            FUZZ_CHECK(encodings == encodingsBefore);
            FUZZ_CHECK(generator.EncodedText().empty());
            before.CheckUnchanged(generator);
            continue;
        }
        if (encodings == encodingsBefore) continue;
        CheckSymbol(generator);
        FUZZ_CHECK(generator.EncodedText() ==
                   ExpectedEncodedText(generator.Data(), generator.Encoding()));
    }
    return 0;
}
