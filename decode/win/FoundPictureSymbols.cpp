#include "PictureSources.h"

std::vector<TReadSymbol> ReadFoundPicture(const TFoundPicture& found) {
    try {
        return ReadQRCodes(found.Picture);
    } catch (const EOutOfMemoryReading& error) {
        const TGreyPicture& picture = found.Picture;
        throw picture.SourceWidth > 0
            ? EOutOfMemoryReading(picture.SourceWidth, picture.SourceHeight)
            : error;
    }
}
