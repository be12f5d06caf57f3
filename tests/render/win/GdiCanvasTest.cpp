// The GDI canvas under Windows (or Wine): the same drawings as on the raster canvas.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "DibBitmap.h"
#include "DrawQRCode.h"
#include "GdiCanvas.h"
#include "ImageCompare.h"
#include "MakeQRBitmap.h"
#include "RasterCanvas.h"
#include "RenderErrors.h"
#include "TestGrid.h"
#include "WinGuards.h"

namespace {

struct TDrawing {
    int32_t Width, Height, Corner;
    TQRDrawMode Mode;
    bool Proportional;
    TColor Light, Dark;
};

std::string Describe(const TModuleGrid& grid, const TDrawing& d) {
    return std::to_string(grid.Rows()) + " modules into " + std::to_string(d.Width) + "x" +
           std::to_string(d.Height) + ", corner " + std::to_string(d.Corner) + ", kind " +
           std::to_string(int{d.Mode}) + (d.Proportional ? ", proportional" : ", stretched");
}

void DrawOn(TCanvas& canvas, const TModuleGrid& grid, const TDrawing& d) {
    canvas.SetBrushColor(d.Light);
    canvas.SetPenColor(d.Dark);
    DrawQRCode(canvas, TRect{0, 0, d.Width, d.Height}, grid, d.Corner, d.Mode, d.Proportional);
}

void DrawRaster(TRasterBitmap& bitmap, const TModuleGrid& grid, const TDrawing& d) {
    bitmap.SetSize(d.Width, d.Height);
    TRasterCanvas canvas(bitmap);
    DrawOn(canvas, grid, d);
}

// Draws through GDI into a DIB section on a memory DC whose text and background colours and
// stretching mode are not the defaults, to show that none of them leaks into the picture.
void DrawGdi(TDibBitmap& bitmap, const TModuleGrid& grid, const TDrawing& d) {
    bitmap.SetSize(d.Width, d.Height);
    const TBitmapDC dc(bitmap.Handle());
    SetTextColor(dc.Handle(), RGB(255, 0, 0));
    SetBkColor(dc.Handle(), RGB(0, 255, 0));
    SetStretchBltMode(dc.Handle(), HALFTONE);
    TGdiCanvas canvas(dc.Handle());
    DrawOn(canvas, grid, d);
    EXPECT_EQ(GetStretchBltMode(dc.Handle()), HALFTONE);
}

testing::AssertionResult SameOnGdiAndRaster(const TModuleGrid& grid, const TDrawing& d) {
    TRasterBitmap raster;
    TDibBitmap gdi;
    DrawRaster(raster, grid, d);
    DrawGdi(gdi, grid, d);
    testing::AssertionResult same = SamePixels(gdi, raster);
    if (!same) same << " (" << Describe(grid, d) << ")";
    return same;
}

TEST(GdiCanvas, VectorKindsMatchTheRasterCanvasAtEverySize) {
    const TTestGrid grids[] = {TTestGrid::Random(29, 1), TTestGrid::Random(37, 2),
                               TTestGrid::Random(185, 3)};
    const std::pair<int32_t, int32_t> sizes[] = {{225, 189}, {189, 225}, {100, 100}, {57, 300},
                                                 {10, 10},   {1, 1},     {401, 333}, {936, 662}};
    for (const TTestGrid& grid : grids)
        for (auto [w, h] : sizes)
            for (int32_t corner : {0, 3})
                for (bool proportional : {true, false})
                    for (TQRDrawMode mode : {qdmRectangles, qdmRegion})
                        EXPECT_TRUE(SameOnGdiAndRaster(
                            grid, {w, h, corner, mode, proportional, 0xD0E0F0, 0x402010}));
}

TEST(GdiCanvas, BitmapKindMatchesTheRasterCanvasOnWholeMultiples) {
    const TTestGrid grid29 = TTestGrid::Random(29, 4), grid185 = TTestGrid::Random(185, 5);
    struct Case {
        const TModuleGrid& Grid;
        int32_t Width, Height, Corner;
        bool Proportional;
    } cases[] = {
        {grid29, 290, 290, 0, true},  {grid29, 58, 87, 0, false}, {grid29, 300, 87, 0, true},
        {grid29, 93, 93, 3, true},    {grid29, 29, 29, 0, true},  {grid185, 370, 185, 0, false},
        {grid185, 225, 189, 2, true},
    };
    // Pure white on black takes the monochrome bitmap, any other pair the colour one.
    const std::pair<TColor, TColor> colours[] = {
        {clWhite, clBlack}, {0xCCFFFF, 0x800000}, {clBlack, clWhite}};
    for (const Case& t : cases)
        for (auto [light, dark] : colours)
            EXPECT_TRUE(SameOnGdiAndRaster(
                t.Grid, {t.Width, t.Height, t.Corner, qdmBitmap, t.Proportional, light, dark}));
}

TEST(DibBitmap, HandleIsTheSectionHoldingThePixels) {
    const TTestGrid grid = TTestGrid::Random(29, 6);
    TDibBitmap dib;
    EXPECT_EQ(dib.Handle(), nullptr);
    MakeQRBitmap(dib, 3, grid, 0xCCFFFF, 0x800000, 2);
    ASSERT_NE(dib.Handle(), nullptr);

    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(dib.Handle(), sizeof section, &section), int{sizeof section});
    EXPECT_EQ(section.dsBm.bmWidth, 91);
    EXPECT_EQ(section.dsBm.bmHeight, 91);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(section.dsBm.bmWidthBytes, dib.Stride());
    EXPECT_EQ(section.dsBm.bmBits, dib.Pixels());

    // GDI reads exactly what the raster canvas wrote, row 0 at the top.
    TRasterBitmap raster;
    MakeQRBitmap(raster, 3, grid, 0xCCFFFF, 0x800000, 2);
    ASSERT_TRUE(SamePixels(dib, raster));
    const TBitmapDC dc(dib.Handle());
    for (int32_t y = 0; y < 91; y += 5)
        for (int32_t x = 0; x < 91; x += 3)
            ASSERT_EQ(GetPixel(dc.Handle(), x, y), PixelToColor(raster.Pixel(x, y)))
                << x << ", " << y;
}

TEST(DibBitmap, RefusedSizeKeepsTheSection) {
    TDibBitmap dib(4000);
    dib.SetSize(20, 20);
    const HBITMAP handle = dib.Handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_THROW(dib.SetSize(20, 51), EPictureTooLarge);
    EXPECT_THROW(MakeQRBitmap(dib, 100, TTestGrid(377, 377), clWhite, clBlack, 0),
                 EPictureTooLarge);
    EXPECT_EQ(dib.Handle(), handle);
    EXPECT_EQ(dib.Width(), 20);
}

// Counts each record type; a named function, since on 32-bit Windows a metafile callback must
// be __stdcall, which a lambda cannot become.
int CALLBACK CountRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    ++(*reinterpret_cast<std::map<DWORD, int>*>(data))[record->iType];
    return 1;
}

// The record types of an enhanced metafile and how often each occurs.
std::map<DWORD, int> RecordDrawing(const TModuleGrid& grid, TQRDrawMode mode) {
    const HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(recorder, nullptr);
    {
        TGdiCanvas canvas(recorder);
        DrawOn(canvas, grid, {290, 290, 2, mode, true, clWhite, clBlack});
    }
    const std::unique_ptr<std::remove_pointer_t<HENHMETAFILE>, decltype(&DeleteEnhMetaFile)>
        metafile(CloseEnhMetaFile(recorder), DeleteEnhMetaFile);
    std::map<DWORD, int> counts;
    EnumEnhMetaFile(nullptr, metafile.get(), CountRecord, &counts, nullptr);
    return counts;
}

TEST(GdiCanvas, RegionKindIsOneRegionFillWhereRectanglesAreOneFillPerRun) {
    const TTestGrid grid = TTestGrid::Random(29, 8);
    int runs = 0;
    for (int32_t r = 0; r < 29; ++r)
        for (int32_t c = 0; c < 29; ++c) runs += grid.IsDark(r, c) && !grid.IsDark(r, c - 1);

    std::map<DWORD, int> region = RecordDrawing(grid, qdmRegion);
    EXPECT_EQ(region[EMR_FILLRGN], 1);
    std::map<DWORD, int> rectangles = RecordDrawing(grid, qdmRectangles);
    EXPECT_EQ(rectangles[EMR_FILLRGN], 0);
    // Background, runs and the two corner bars: one fill each, however GDI records it.
    const int regionFills = region[EMR_BITBLT] + region[EMR_FILLRGN];
    const int rectangleFills = rectangles[EMR_BITBLT] + rectangles[EMR_FILLRGN];
    EXPECT_EQ(regionFills, 1 + 1 + 2);
    EXPECT_EQ(rectangleFills, 1 + runs + 2);
}

}  // namespace

TEST(GdiCanvas, DrawingReleasesEveryGdiObject) {
    // The process holds at most 65,536 GDI handles: one left behind per drawing would use them
    // all up and the last drawings would come out wrong.
    const TTestGrid grid = TTestGrid::FromRows({"#.", ".#"});
    for (TQRDrawMode mode : {qdmBitmap, qdmRectangles, qdmRegion}) {
        const TDrawing d{8, 8, 1, mode, true, 0xCCFFFF, 0x800000};
        TRasterBitmap raster;
        DrawRaster(raster, grid, d);
        TDibBitmap gdi;
        gdi.SetSize(8, 8);
        {
            const TBitmapDC dc(gdi.Handle());
            TGdiCanvas canvas(dc.Handle());
            for (int i = 0; i < 66000; ++i) DrawOn(canvas, grid, d);
        }
        EXPECT_TRUE(SamePixels(gdi, raster)) << "kind " << int{mode};
        EXPECT_TRUE(SameOnGdiAndRaster(grid, d));
    }
}
