#include "SymbolPictures.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

#include "ByteMatrix.h"
#include "Encoder.h"
#include "EncoderRegistry.h"
#include "MatrixUtil.h"
#include "PictureFile.h"
#include "QRCodeGenerator.h"
#include "Version.h"

TGreyPicture SymbolPicture(const TSymbolRecipe& recipe) {
    TQRCodeGenerator generator;
    RegisterEncoders(generator);
    // The settings are made as one update, and the size and modules are read only after it has
    // ended.
    generator.BeginUpdate();
    generator.SetData(recipe.Text);
    generator.SetEncoding(recipe.Encoding);
    generator.SetErrorCorrectionLevel(static_cast<uint8_t>(recipe.Level));
    generator.SetQuietZone(recipe.QuietZone);
    generator.EndUpdate(true);
    // The columns include the quiet zone on both sides: 21 modules with a quiet zone of 4 are 29
    // columns, or 116 pixels at 4 per module.
    const int32_t side = generator.Columns() * recipe.ModulePixels;
    TGreyPicture picture = BlankPicture(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const bool dark = generator.IsDark(y / recipe.ModulePixels, x / recipe.ModulePixels);
            // The comparison swaps the colours when LightOnDark is set. The quiet zone is swapped
            // as well and becomes black.
            picture.Pixels[static_cast<size_t>(y) * side + x] =
                dark != recipe.LightOnDark ? 0 : 255;
        }
    return picture;
}

TGreyPicture SymbolOfSegments(const TBitArray& segments, int32_t versionNumber, int32_t level) {
    constexpr int32_t kModule = 4, kQuietZone = 4;
    const TVersion& version = *TVersion::LookupVersion(versionNumber);
    TErrorCorrectionLevel ecLevel;
    ecLevel.SetOrdinal(static_cast<uint8_t>(level));
    const TECBlocks& blocks = version.BlocksForLevel(ecLevel);
    const int32_t dataBytes = version.TotalCodewords() - blocks.TotalECCodewords();
    TBitArray data;
    data.AppendBitArray(segments);
    TEncoder::TerminateAndPad(dataBytes, data);
    TBitArray codewords;
    TEncoder::InterleaveBlocks(data, version.TotalCodewords(), dataBytes, blocks.NumBlocks(),
                               codewords);
    TByteMatrix matrix(version.Dimension(), version.Dimension());
    TMatrixUtil().BuildMatrix(codewords, ecLevel, versionNumber, 0, matrix);
    const int32_t side = (version.Dimension() + 2 * kQuietZone) * kModule;
    TGreyPicture picture = BlankPicture(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const int32_t column = x / kModule - kQuietZone, row = y / kModule - kQuietZone;
            if (column >= 0 && row >= 0 && column < matrix.Width() && row < matrix.Height() &&
                matrix.Get(column, row) == 1)
                picture.Pixels[static_cast<size_t>(y) * side + x] = 0;
        }
    return picture;
}

namespace {

// Bilinear sample; white outside.
double Sample(const TGreyPicture& p, double x, double y) {
    // Floor and not a plain cast, which would round -0.3 to 0. With -1 the sample takes part of
    // its value from the white outside, so edges blend smoothly.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
    auto at = [&p](int32_t px, int32_t py) -> double {
        if (px < 0 || py < 0 || px >= p.Width || py >= p.Height) return 255;
        return p.At(px, py);
    };
    const double ax = x - fx, ay = y - fy;
    // At x = 2.25 column 2 counts three quarters and column 3 one quarter; the two rows are then
    // mixed in the same way.
    return (at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) +
           (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay;
}

// The limits are long because lround returns long and std::clamp needs one type for all three.
// Without the clamp noise could wrap around from white to black.
uint8_t Clamped(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

TGreyPicture Rotated(const TGreyPicture& picture, double degrees) {
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double w = picture.Width, h = picture.Height;
    // The sides of the box around the turned picture, plus two pixels to spare: 100 by 100 at 45
    // degrees needs 141.4, so 142 + 2 = 144.
    const auto side = static_cast<int32_t>(std::ceil(std::abs(w * c) + std::abs(h * s))) + 2;
    const auto sideY = static_cast<int32_t>(std::ceil(std::abs(w * s) + std::abs(h * c))) + 2;
    TGreyPicture out = BlankPicture(side, sideY);
    for (int32_t y = 0; y < sideY; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - sideY / 2.0;
            // The inverse turn about the centre. The halves move between pixel indexes and pixel
            // centres; without them the picture would shift. As y points down, positive degrees
            // turn the picture clockwise.
            const double sx = c * dx + s * dy + w / 2 - 0.5, sy = -s * dx + c * dy + h / 2 - 0.5;
            out.Pixels[static_cast<size_t>(y) * side + x] = Clamped(Sample(picture, sx, sy));
        }
    return out;
}

TGreyPicture Slanted(const TGreyPicture& picture, double degrees) {
    // The picture's plane turned about its vertical centre line, seen by a pinhole camera at
    // one and a half picture widths: the inverse projection for every pixel of the view.
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double d = 1.5 * picture.Width;
    // The near edge grows: the view is larger than the picture, so that none of it is cut.
    TGreyPicture out = BlankPicture(picture.Width * 3 / 2, picture.Height * 3 / 2);
    const double cx = picture.Width / 2.0, cy = picture.Height / 2.0;
    for (int32_t y = 0; y < out.Height; ++y)
        for (int32_t x = 0; x < out.Width; ++x) {
            const double vx = x + 0.5 - out.Width / 2.0, vy = y + 0.5 - out.Height / 2.0;
            // Solves vx = sx * c * d / (d + sx * s) for sx. The divisor has to stay positive: vx
            // reaches three quarters of the width and d is one and a half, so that holds up to
            // about 63 degrees.
            const double sx = vx * d / (d * c - vx * s);
            // Height is scaled by the distance of the column just found, so sx must come first.
            const double sy = vy * (d + sx * s) / d;
            out.Pixels[static_cast<size_t>(y) * out.Width + x] =
                Clamped(Sample(picture, sx + cx - 0.5, sy + cy - 0.5));
        }
    return out;
}

TGreyPicture Blurred(const TGreyPicture& picture, int32_t radius) {
    TGreyPicture a = picture;
    for (int pass = 0; pass < 4; ++pass) {  // horizontal, vertical, horizontal, vertical
        // Sums are read from a while b is written; working in place would smear pixels already
        // averaged into the next ones.
        TGreyPicture b = a;
        const bool across = pass % 2 == 0;
        for (int32_t y = 0; y < a.Height; ++y)
            for (int32_t x = 0; x < a.Width; ++x) {
                int sum = 0, count = 0;
                for (int32_t d = -radius; d <= radius; ++d) {
                    const int32_t px = across ? x + d : x, py = across ? y : y + d;
                    // Pixels outside are left out of the sum and the count, so the border is
                    // neither darkened nor lightened. The pixel itself always counts, so the count
                    // is never zero if radius is not negative.
                    if (px < 0 || py < 0 || px >= a.Width || py >= a.Height) continue;
                    sum += a.At(px, py);
                    ++count;
                }
                b.Pixels[static_cast<size_t>(y) * a.Width + x] = static_cast<uint8_t>(sum / count);
            }
        a = std::move(b);
    }
    return a;
}

TGreyPicture Noisy(const TGreyPicture& picture, double deviation, std::mt19937& random) {
    TGreyPicture out = picture;
    for (uint8_t& p : out.Pixels) {
        // Box-Muller from the generator's raw output, the same with every standard library.
        const double u1 = (random() + 1.0) / 4294967297.0, u2 = random() / 4294967296.0;
        // The first number lies above 0 and below 1, so its logarithm is finite. The result has
        // mean 0 and deviation 1, which the next line scales.
        const double n = std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
        p = Clamped(p + n * deviation);
    }
    return out;
}

TGreyPicture ThroughJpeg(const TGreyPicture& picture, int quality) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The error handler must be set before the compressor is created. The standard one ends the
    // process on an error, so no failure is handled below.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, the library allocates one and may replace it as it grows; the caller
    // must free it.
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(picture.Width);
    jpeg.image_height = static_cast<JDIMENSION>(picture.Height);
    jpeg.input_components = 1;
    jpeg.in_color_space = JCS_GRAYSCALE;
    // Needs the colour space set above, and sets a quality of its own, so the wanted quality has
    // to follow it.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        // Rows lie one after another without padding. The cast is needed for the library's
        // interface only; compressing does not write to the row.
        JSAMPROW row = const_cast<uint8_t*>(picture.Pixels.data()) +
                       static_cast<size_t>(jpeg.next_scanline) * picture.Width;
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    // Copied before the buffer is freed, and after the compressor has finished and set the final
    // size.
    const std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return DecodePictureBytes(bytes);
}

TGreyPicture Composed(int32_t width, int32_t height, const std::vector<TPlaced>& pictures) {
    TGreyPicture out = BlankPicture(width, height);
    for (const TPlaced& placed : pictures)
        for (int32_t y = 0; y < placed.Picture->Height; ++y)
            for (int32_t x = 0; x < placed.Picture->Width; ++x) {
                const int32_t ox = placed.X + x, oy = placed.Y + y;
                // Parts that reach over the edge are cut off. Where pictures overlap the later one
                // wins, its white margin included.
                if (ox < 0 || oy < 0 || ox >= width || oy >= height) continue;
                out.Pixels[static_cast<size_t>(oy) * width + ox] = placed.Picture->At(x, y);
            }
    return out;
}
