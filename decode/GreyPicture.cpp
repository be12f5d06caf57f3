/*
 * Makes the 8-bit grey pictures, one byte a pixel without row padding, either from 32-bit pixels
 * or blank; both ways check the size limits before any memory is taken.
 */
#include "GreyPicture.h"

#include "DecodeErrors.h"

TGreyPicture GreyOfBgra(const uint8_t* topRow, int32_t width, int32_t height, ptrdiff_t stride,
                        bool withAlpha) {
    if (width < 0 || height < 0 || width > kMaxReadSide || height > kMaxReadSide ||
        int64_t{width} * height > kMaxReadPixels)
        throw EPictureTooLargeToRead(width, height);
    TGreyPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        // The stride is signed, so a bottom-up picture can be walked from its top row with a
        // negative one.
        const uint8_t* in = topRow + static_cast<ptrdiff_t>(y) * stride;
        uint8_t* out = picture.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x, in += 4) {
            const unsigned grey = GreyOf(in[2], in[1], in[0]);
            const unsigned alpha = withAlpha ? in[3] : 255;
            // Blends over white, with 127 added to round to nearest: black at alpha 128 gives (0 +
            // 32385 + 127) / 255 = 127. Alpha 255 leaves the grey unchanged.
            out[x] = static_cast<uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
        }
    }
    return picture;
}

TGreyPicture BlankPicture(int64_t width, int64_t height) {
    // The sides are tested first, so huge ones never reach the multiplication.
    if (width > kMaxReadSide || height > kMaxReadSide || width * height > kMaxReadPixels) {
        throw EPictureTooLargeToRead(width, height);
    }
    TGreyPicture picture;
    picture.Width = static_cast<int32_t>(width);
    picture.Height = static_cast<int32_t>(height);
    picture.Pixels.assign(static_cast<size_t>(width * height), 255);
    return picture;
}
