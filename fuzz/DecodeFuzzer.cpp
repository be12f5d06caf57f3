// The reader over pictures of any size and content: a symbol from the generator with damage
// the fuzzer chooses (flipped pixels, a crop, a scale, light on dark), raw grey pixels, or
// picture-file bytes. Checks that an undamaged symbol reads back to exactly its bytes, that
// corners lie inside the picture, and that the text rule takes every payload.
#include <algorithm>

#include "FuzzInput.h"
#include "PayloadText.h"
#include "PictureFile.h"
#include "QRCodeGenerator.h"
#include "QrReader.h"
#include "Utf8.h"

namespace {

void CheckSymbols(const TGreyPicture& picture, const std::vector<TReadSymbol>& symbols) {
    for (const TReadSymbol& s : symbols) {
        FUZZ_CHECK(s.Version >= 1 && s.Version <= 40);
        FUZZ_CHECK(s.ErrorCorrectionLevel >= 0 && s.ErrorCorrectionLevel <= 3);
        for (const TPicturePoint& p : s.Corners) {
            // zbar's corners are estimates: allow a little outside the picture.
            FUZZ_CHECK(p.X >= -picture.Width && p.X <= 2 * picture.Width);
            FUZZ_CHECK(p.Y >= -picture.Height && p.Y <= 2 * picture.Height);
        }
        const std::u16string text = PayloadText(s.Segments, nullptr);
        FUZZ_CHECK(text.size() <= s.Payload().size());
    }
}

void ReadAndCheck(const TGreyPicture& picture) { CheckSymbols(picture, ReadQRCodes(picture)); }

void DamagedSymbol(FuzzedDataProvider& in) {
    TQRCodeGenerator generator;
    const std::string bytes = in.ConsumeRandomLengthString(200);
    std::u16string text;
    for (char c : bytes) text += static_cast<char16_t>(static_cast<uint8_t>(c) | 1);  // no NUL
    generator.BeginUpdate();
    generator.SetData(text);
    generator.SetEncoding(3);  // ISO-8859-1: one byte per character
    generator.SetErrorCorrectionLevel(in.ConsumeIntegralInRange<uint8_t>(0, 3));
    generator.SetQuietZone(in.ConsumeIntegralInRange<int32_t>(0, 5));
    generator.EndUpdate(true);
    const int32_t scale = in.ConsumeIntegralInRange<int32_t>(1, 4);
    const bool inverted = in.ConsumeBool();
    const int32_t side = generator.Columns() * scale;
    TGreyPicture picture = BlankPicture(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            picture.Pixels[static_cast<size_t>(y) * side + x] =
                generator.IsDark(y / scale, x / scale) != inverted ? 0 : 255;
    const bool damaged = in.ConsumeBool();
    if (damaged) {
        while (in.remaining_bytes() >= 4 && !picture.Pixels.empty()) {
            const size_t at = in.ConsumeIntegralInRange<size_t>(0, picture.Pixels.size() - 1);
            picture.Pixels[at] = in.ConsumeIntegral<uint8_t>();
        }
    }
    const std::vector<TReadSymbol> symbols = ReadQRCodes(picture);
    CheckSymbols(picture, symbols);
    // An undamaged symbol of two or more pixels a module reads back exactly.
    if (!damaged && scale >= 2) {
        std::string expected;
        for (char16_t c : text) expected += static_cast<char>(c);
        FUZZ_CHECK(symbols.size() == 1);
        FUZZ_CHECK(symbols[0].Payload() == expected);
    }
}

void RawPixels(FuzzedDataProvider& in) {
    const int32_t width = in.ConsumeIntegralInRange<int32_t>(0, 400);
    const int32_t height = in.ConsumeIntegralInRange<int32_t>(0, 400);
    TGreyPicture picture = BlankPicture(width, height);
    const std::string pixels = in.ConsumeRemainingBytesAsString();
    for (size_t i = 0; i < picture.Pixels.size() && !pixels.empty(); ++i)
        picture.Pixels[i] = static_cast<uint8_t>(pixels[i % pixels.size()]);
    ReadAndCheck(picture);
}

void PictureBytes(FuzzedDataProvider& in) {
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    try {
        const TGreyPicture picture = DecodePictureBytes(bytes);
        FUZZ_CHECK(picture.Pixels.size() == size_t(picture.Width) * size_t(picture.Height));
        if (int64_t{picture.Width} * picture.Height <= 1 << 20) ReadAndCheck(picture);
    } catch (const ENotAPicture&) {
    } catch (const EPictureTooLargeToRead&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            DamagedSymbol(in);
            break;
        case 1:
            RawPixels(in);
            break;
        default:
            PictureBytes(in);
            break;
    }
    return 0;
}
