// The SVG reader over any bytes: a file a user picks may hold anything. It either refuses
// the bytes with one of the reader's own errors or draws a picture within its bounds.
#include <string_view>

#include "DecodeErrors.h"
#include "FuzzInput.h"
#include "SvgPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)LooksLikeSvg(bytes);
    try {
        const TGreyPicture picture = DecodeSvg(bytes);
        FUZZ_CHECK(picture.Width >= 1 && picture.Height >= 1);
        FUZZ_CHECK(picture.Width <= 8192 && picture.Height <= 8192);
        FUZZ_CHECK(picture.Pixels.size() == size_t(picture.Width) * size_t(picture.Height));
    } catch (const ENotAPicture&) {
    } catch (const EPictureTooLargeToRead&) {
    }
    return 0;
}
