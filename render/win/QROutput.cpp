#include "QROutput.h"

#include "BmpFile.h"
#include "Clipboard.h"
#include "JpegFile.h"
#include "PngFile.h"
#include "SvgFile.h"
#include "WinGuards.h"

namespace {

// PNG files carry the screen's resolution, as the bitmap formats mean their pixels for it.
int32_t ScreenPixelsPerInch() {
    const TScreenDC screen;
    // Without a screen context the value is 0, and the next line falls back to 96, the usual
    // Windows default.
    const int dpi = screen.Handle() ? GetDeviceCaps(screen.Handle(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : 96;
}

}  // namespace

void SaveQRCodeAsBmp(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options) {
    SaveBmpFile(fileName, grid, options);
}

void SaveQRCodeAsJpeg(const std::u16string& fileName, const TModuleGrid& grid,
                      const TQROutputOptions& options) {
    SaveJpegFile(fileName, grid, options, 75);
}

void SaveQRCodeAsPng(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options) {
    SavePngFile(fileName, grid, options, ScreenPixelsPerInch());
}

void SaveQRCodeAsSvg(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options) {
    SaveSvgFile(fileName, grid, options);
}

void SaveQRCodeAsEmf(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options) {
    TMetafile metafile;
    MakeQRMetafile(metafile, options.DotSize, grid, options.Background, options.Foreground,
                   options.Mode, options.CornerThickness);
    // The result can be ignored: MakeQRMetafile either leaves a handle or throws, so the empty
    // case that returns false does not arise.
    metafile.SaveToFile(fileName);
}

void CopyQRCodeToClipboard(const TModuleGrid& grid, const TQROutputOptions& options, HWND owner) {
    const TSymbolShapes picture = DrawSymbolShapes(grid, options);
    const std::vector<uint8_t> png = MakePngBytes(grid, options, ScreenPixelsPerInch());
    TMetafile metafile;
    MakeQRMetafile(metafile, options.DotSize, grid, options.Background, options.Foreground,
                   options.Mode, options.CornerThickness);
    CopyPictureToClipboard({picture, png, metafile.Handle()}, owner);
}
