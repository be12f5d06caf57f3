// The metafiles that the QR dialog saves, read back as other programs read them: the header's
// frame for this display, the fill records of each drawing mode, playback through GDI, and
// LibreOffice's converter as an EMF reader of its own. Every file decodes to the text.

#include <gtest/gtest.h>

#include <map>

#include "OutputFixture.h"

using namespace pixelgram;

namespace {

constexpr int kSize = 290;  // 29 modules at dot size 10

struct TMetafileFacts {
    RECTL Frame{};
    SIZEL Device{}, Millimeters{};
    std::map<DWORD, int> Records;
    TPicture Playback;
};

int CALLBACK CountRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM counts) {
    ++(*reinterpret_cast<std::map<DWORD, int>*>(counts))[record->iType];
    return 1;
}

// The header, the records by type, and the file played back through GDI at size × size.
std::optional<TMetafileFacts> ReadMetafile(const std::wstring& path, int size) {
    HENHMETAFILE metafile = GetEnhMetaFileW(path.c_str());
    if (metafile == nullptr) return std::nullopt;
    TMetafileFacts facts;
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    facts.Frame = header.rclFrame;
    facts.Device = header.szlDevice;
    facts.Millimeters = header.szlMillimeters;
    EnumEnhMetaFile(nullptr, metafile, &CountRecord, &facts.Records, nullptr);

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT area{0, 0, size, size};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    PlayEnhMetaFile(dc, metafile, &area);
    GdiFlush();
    facts.Playback.Width = facts.Playback.Height = size;
    const auto* pixels = static_cast<const uint32_t*>(bits);
    facts.Playback.Pixels.assign(pixels, pixels + size_t(size) * size_t(size));
    for (uint32_t& pixel : facts.Playback.Pixels) pixel &= 0xFFFFFF;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteEnhMetaFile(metafile);
    return facts;
}

class SaveMetafiles : public TOutputTest {
protected:
    SaveMetafiles() : TOutputTest("emf") {}
    void SaveAs(const std::string& name) {
        ASSERT_TRUE(Save(name, 2).Closed);
        ASSERT_TRUE(Saved(name));
    }
};

TEST_F(SaveMetafiles, FrameRecordsAndPlaybackFollowTheDrawingMode) {
    struct Row {
        int mode;
        const char* name;
        bool region;
    };
    const Row rows[] = {{0, "bitmap.emf", false},     {1, "bitmap-stretched.emf", false},
                        {2, "rectangles.emf", false}, {3, "rectangles-stretched.emf", false},
                        {4, "region.emf", true},      {5, "region-stretched.emf", true}};
    for (const Row& row : rows) {
        ChooseMode(row.mode);
        SaveAs(row.name);
    }

    // The frame is the picture's size in this display's millimetres.
    HDC screen = GetDC(nullptr);
    const int horzSize = GetDeviceCaps(screen, HORZSIZE), horzRes = GetDeviceCaps(screen, HORZRES);
    const int vertSize = GetDeviceCaps(screen, VERTSIZE), vertRes = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    const RECTL frame{0, 0, MulDiv(kSize, horzSize * 100, horzRes),
                      MulDiv(kSize, vertSize * 100, vertRes)};

    std::optional<TPicture> first;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<TMetafileFacts> facts = ReadMetafile(folder_.Windows(row.name), kSize);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->Frame.left, frame.left);
        EXPECT_EQ(facts->Frame.top, frame.top);
        EXPECT_EQ(facts->Frame.right, frame.right);
        EXPECT_EQ(facts->Frame.bottom, frame.bottom);
        EXPECT_EQ(facts->Device.cx, horzRes);
        EXPECT_EQ(facts->Millimeters.cx, horzSize);

        // Played back, it is the symbol at 10 pixels per module, whatever the mode.
        const std::string played = folder_.Unix(std::string(row.name) + ".bmp");
        ASSERT_TRUE(WriteBmp(hostdriver::WinePath(played), facts->Playback));
        EXPECT_EQ(DecodeFile(played), kText);
        if (!first) first = facts->Playback;
        EXPECT_TRUE(facts->Playback.Pixels == first->Pixels);

        // The background, then one fill per run of dark modules or a single region fill.
        std::map<DWORD, int> records = facts->Records;
        const int runs = CountRuns(SampleModules(facts->Playback, 0, 0, 10, 29));
        EXPECT_EQ(records[EMR_STRETCHDIBITS] + records[EMR_STRETCHBLT], 0);
        if (row.region) {
            EXPECT_EQ(records[EMR_FILLRGN], 1);
            EXPECT_EQ(records[EMR_BITBLT], 1);
        } else {
            EXPECT_EQ(records[EMR_FILLRGN], 0);
            EXPECT_EQ(records[EMR_BITBLT], 1 + runs);
        }
    }

    // Another program's EMF reader sees the same symbol.
    const std::string profile = folder_.Unix("office-profile");
    const std::string converted = folder_.Unix("png");
    std::string files;
    for (const Row& row : rows) files += " '" + folder_.Unix(row.name) + "'";
    ASSERT_TRUE(RunShell("soffice -env:UserInstallation=file://" + profile +
                             " --headless --convert-to png --outdir '" + converted + "'" + files +
                             " >/dev/null 2>&1",
                         180000));
    for (const Row& row : rows) {
        const std::string name = std::string(row.name);
        EXPECT_EQ(DecodeFile(converted + "/" + name.substr(0, name.size() - 4) + ".png"), kText)
            << name;
    }
}

TEST_F(SaveMetafiles, CornerBarsAreTwoMoreFillsAndWidenTheFrame) {
    TypeText(dialog_, IDC_EDTCORNERTHICKNESS, L"2");
    ChooseMode(2);
    SaveAs("corner.emf");
    const std::optional<TMetafileFacts> facts =
        ReadMetafile(folder_.Windows("corner.emf"), kSize + 4);
    ASSERT_TRUE(facts);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(facts->Frame.right, MulDiv(kSize + 4, GetDeviceCaps(screen, HORZSIZE) * 100,
                                         GetDeviceCaps(screen, HORZRES)));
    ReleaseDC(nullptr, screen);
    std::map<DWORD, int> records = facts->Records;
    // The symbol inside a 2-pixel margin, the bars on the lower half of the right edge and
    // the right half of the bottom edge.
    const int runs = CountRuns(SampleModules(facts->Playback, 2, 2, 10, 29));
    EXPECT_EQ(records[EMR_BITBLT], 1 + runs + 2);
    const int outer = kSize + 3;
    EXPECT_EQ(facts->Playback.At(outer, kSize), 0u);
    EXPECT_EQ(facts->Playback.At(outer, 10), 0xFFFFFFu);
    EXPECT_EQ(facts->Playback.At(kSize, outer), 0u);
    EXPECT_EQ(facts->Playback.At(10, outer), 0xFFFFFFu);
}

}  // namespace
