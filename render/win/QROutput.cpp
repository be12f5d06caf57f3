/*
 * Hands a module grid to the writer of the chosen format. BMP and JPEG go through a rendered
 * bitmap, PNG and SVG take the grid directly, and EMF is recorded in a TMetafile first. The
 * clipboard copy prepares a bitmap, PNG bytes and a metafile from the same options before passing
 * them on together.
 */
#include "QROutput.h"

#include "BmpFile.h"
#include "Clipboard.h"
#include "DibBitmap.h"
#include "JpegFile.h"
#include "MakeQRBitmap.h"
#include "PngFile.h"
#include "SvgFile.h"
#include "WinGuards.h"

namespace {

// The view points at the bitmap's own pixels, so the bitmap must outlive it.
TPixelView PixelsOf(const TRasterBitmap& bitmap) {
    return {bitmap.Width(), bitmap.Height(), reinterpret_cast<const uint8_t*>(bitmap.Pixels()),
            bitmap.Stride()};
}

// Takes the base type so that file output and the clipboard's TDibBitmap share one rendering. Mode
// is not used here.
void Render(TRasterBitmap& bitmap, const TModuleGrid& grid, const TQROutputOptions& options) {
    MakeQRBitmap(bitmap, options.DotSize, grid, options.Background, options.Foreground,
                 options.CornerThickness);
}

// PNG files carry the screen's resolution, as the bitmap formats mean their pixels for it.
int32_t ScreenPixelsPerInch() {
    const TScreenDC screen;
    // Without a screen context the value is 0, and the next line falls back to 96, the usual
    // Windows default.
    const int dpi = screen.Handle() ? GetDeviceCaps(screen.Handle(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : 96;
}

}  // namespace

void SaveBitmapAsBmp(const std::u16string& fileName, const TRasterBitmap& bitmap) {
    SaveBmpFile(fileName, PixelsOf(bitmap));
}

void SaveBitmapAsJpeg(const std::u16string& fileName, const TRasterBitmap& bitmap) {
    SaveJpegFile(fileName, PixelsOf(bitmap), 75);
}

void SaveQRCodeAsBmp(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options) {
    TRasterBitmap bitmap;
    // Rendering comes before saving, so a picture that cannot be built raises before any file is
    // started.
    Render(bitmap, grid, options);
    SaveBitmapAsBmp(fileName, bitmap);
}

void SaveQRCodeAsJpeg(const std::u16string& fileName, const TModuleGrid& grid,
                      const TQROutputOptions& options) {
    TRasterBitmap bitmap;
    Render(bitmap, grid, options);
    SaveBitmapAsJpeg(fileName, bitmap);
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
    TDibBitmap bitmap;
    Render(bitmap, grid, options);
    const std::vector<uint8_t> png = MakePngBytes(grid, options, ScreenPixelsPerInch());
    TMetafile metafile;
    MakeQRMetafile(metafile, options.DotSize, grid, options.Background, options.Foreground,
                   options.Mode, options.CornerThickness);
    // Handle() only lends the metafile. All three locals stay alive until this call returns.
    CopyPictureToClipboard({bitmap, png, metafile.Handle()}, owner);
}
