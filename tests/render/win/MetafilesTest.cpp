// Enhanced metafiles recorded with real GDI (under Windows or Wine): the frame, the sizes read
// back, the records, playback, and saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DibBitmap.h"
#include "ImageCompare.h"
#include "MakeQRBitmap.h"
#include "Metafiles.h"
#include "ReplacingFile.h"
#include "TestFolder.h"
#include "TestGrid.h"
#include "WinGuards.h"

namespace fs = std::filesystem;

namespace {

// Screen size in millimetres and in pixels. The tests compute their expected frames from these
// values, because a fixed number would hold on one screen only.
struct TScreenCaps {
    int HorzSize, VertSize, HorzRes, VertRes;
};

TScreenCaps ScreenCaps() {
    const TScreenDC screen;
    const HDC dc = screen.Handle();
    return {GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE), GetDeviceCaps(dc, HORZRES),
            GetDeviceCaps(dc, VERTRES)};
}

ENHMETAHEADER HeaderOf(HENHMETAFILE metafile) {
    // Stays all zero if the read fails, so the caller's own checks then fail too instead of
    // reading stray memory.
    ENHMETAHEADER header{};
    EXPECT_NE(GetEnhMetaFileHeader(metafile, sizeof header, &header), 0u);
    return header;
}

// Counts each record type; a named function, since on 32-bit Windows a metafile callback must
// be __stdcall, which a lambda cannot become.
int CALLBACK CountRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    // A type not met before enters the map as zero, so its first record makes it 1.
    ++(*reinterpret_cast<std::map<DWORD, int>*>(data))[record->iType];
    // Nonzero keeps the enumeration going; zero would end it after the first record.
    return 1;
}

std::map<DWORD, int> RecordCounts(HENHMETAFILE metafile) {
    std::map<DWORD, int> counts;
    // No device context is needed, since the callback only counts and plays nothing. The call
    // returns after the last record, so passing the address of a local is fine.
    EnumEnhMetaFile(nullptr, metafile, CountRecord, &counts, nullptr);
    return counts;
}

// Counts horizontal runs of dark modules by their first module: dark, with no dark one to its
// left. Dark, dark, light, dark gives 2. At column 0 this asks for column -1, which the grid must
// report as not dark.
int CountRuns(const TModuleGrid& grid) {
    int runs = 0;
    for (int32_t r = 0; r < grid.Rows(); ++r)
        for (int32_t c = 0; c < grid.Columns(); ++c)
            runs += grid.IsDark(r, c) && !grid.IsDark(r, c - 1);
    return runs;
}

TEST(Metafile, FrameFollowsTheScreenAndSizesReadBack) {
    const TScreenCaps caps = ScreenCaps();
    ASSERT_GT(caps.HorzRes, 0);
    ASSERT_GT(caps.HorzSize, 0);
    const TTestGrid grid = TTestGrid::Random(29, 1);
    // Pixels is 29 modules times the dot size plus the corner on both sides: 29 * 10 + 2 * 2 =
    // 294, and 29 * 100 + 2 * 5 = 2910.
    struct Case {
        int32_t DotSize, Corner, Pixels;
    } cases[] = {{10, 0, 290}, {10, 2, 294}, {1, 0, 29}, {100, 5, 2910}};
    for (const Case& t : cases) {
        TMetafile metafile;
        MakeQRMetafile(metafile, t.DotSize, grid, clWhite, clBlack, qdmRegion, t.Corner);
        ASSERT_FALSE(metafile.Empty());
        // Frames are in hundredths of a millimetre, hence the factor 100. On a screen 508 mm and
        // 1920 pixels wide, 290 pixels give 290 * 50800 / 1920, rounded to 7673; converting back
        // gives 290 again.
        const int32_t frameW = MulDiv(t.Pixels, caps.HorzSize * 100, caps.HorzRes);
        const int32_t frameH = MulDiv(t.Pixels, caps.VertSize * 100, caps.VertRes);
        EXPECT_EQ(metafile.FrameWidth(), frameW) << t.Pixels;
        EXPECT_EQ(metafile.FrameHeight(), frameH) << t.Pixels;
        const ENHMETAHEADER header = HeaderOf(metafile.Handle());
        EXPECT_EQ(header.rclFrame.left, 0);
        EXPECT_EQ(header.rclFrame.top, 0);
        EXPECT_EQ(header.rclFrame.right, frameW);
        EXPECT_EQ(header.rclFrame.bottom, frameH);
        // The header stores the reference device's pixels and millimetres, the ratio that turns
        // the frame back into pixels.
        EXPECT_EQ(header.szlDevice.cx, caps.HorzRes);
        EXPECT_EQ(header.szlMillimeters.cx, caps.HorzSize);
        EXPECT_EQ(metafile.Width(), t.Pixels);
        EXPECT_EQ(metafile.Height(), t.Pixels);
        EXPECT_TRUE(metafile.CreatorText().empty());
        EXPECT_TRUE(metafile.TitleText().empty());
    }
}

TEST(Metafile, RequestedSizesGiveWayToTheFrame) {
    const TScreenCaps caps = ScreenCaps();
    TMetafile metafile;
    // With nothing recorded yet, a pixel size is just a request and reads back unchanged.
    metafile.SetWidth(123);
    metafile.SetHeight(45);
    EXPECT_EQ(metafile.Width(), 123);
    EXPECT_EQ(metafile.Height(), 45);
    metafile.SetFrameWidth(5000);  // drops the requested width only
    EXPECT_EQ(metafile.Width(), 0);
    EXPECT_EQ(metafile.Height(), 45);
    { TMetafileCanvas recorder(metafile); }
    // The recorder's scope has ended, so the metafile now holds a recording and its sizes come
    // from that.
    EXPECT_EQ(metafile.FrameWidth(), 5000);
    EXPECT_EQ(metafile.FrameHeight(), MulDiv(45, caps.VertSize * 100, caps.VertRes));
    // The width now follows from the frame: on a screen of 1920 pixels and 508 mm, 5000 * 1920 /
    // 50800 rounds to 189.
    EXPECT_EQ(metafile.Width(), MulDiv(5000, caps.HorzRes, caps.HorzSize * 100));
    EXPECT_EQ(metafile.Height(), 45);
    // With a metafile, setting a pixel size sets the frame.
    metafile.SetWidth(200);
    EXPECT_EQ(metafile.FrameWidth(), MulDiv(200, caps.HorzSize * 100, caps.HorzRes));
    EXPECT_EQ(metafile.Width(), 200);

    // Nothing requested: the frame is the whole device.
    TMetafile whole;
    { TMetafileCanvas recorder(whole); }
    EXPECT_EQ(whole.FrameWidth(), caps.HorzSize * 100);
    EXPECT_EQ(whole.FrameHeight(), caps.VertSize * 100);

    // Clearing must drop the frame along with the recording, or the old size would still be
    // reported.
    whole.Clear();
    EXPECT_TRUE(whole.Empty());
    EXPECT_EQ(whole.FrameWidth(), 0);
    EXPECT_EQ(whole.Width(), 0);
}

TEST(Metafile, DescriptionIsCreatorAndTitleAndIsPassedOn) {
    TMetafile metafile;
    {
        // The inner scope matters: the description can be read back only once the recorder is
        // destroyed and the recording handed over.
        TMetafileCanvas recorder(metafile, nullptr, u"Pixelgram", u"Symbol");
        recorder.Canvas().FillRect(TRect{0, 0, 10, 10});
    }
    EXPECT_EQ(metafile.CreatorText(), u"Pixelgram");
    EXPECT_EQ(metafile.TitleText(), u"Symbol");
    const int32_t frame = metafile.FrameWidth();
    {
        TMetafileCanvas again(metafile);  // keeps description and frame of the metafile
    }
    EXPECT_EQ(metafile.CreatorText(), u"Pixelgram");
    EXPECT_EQ(metafile.TitleText(), u"Symbol");
    EXPECT_EQ(metafile.FrameWidth(), frame);

    // A metafile stores its description as creator, null, title, null, null. With an empty creator
    // the text starts with a null, and the title behind it must still be found.
    TMetafile titled;
    { TMetafileCanvas recorder(titled, nullptr, u"", u"Only a title"); }
    EXPECT_EQ(titled.CreatorText(), u"");
    EXPECT_EQ(titled.TitleText(), u"Only a title");
}

TEST(Metafile, UnreadableHandleIsRefusedAndTheOldMetafileStays) {
    TMetafile metafile;
    MakeQRMetafile(metafile, 2, TTestGrid::Random(21, 2), clWhite, clBlack, qdmRegion, 0);
    // Borrowed for comparison only; the metafile goes on owning it.
    const HENHMETAFILE kept = metafile.Handle();
    const int32_t frame = metafile.FrameWidth();
    // A handle that no longer names a metafile: no header to read.
    const HENHMETAFILE stale =
        CloseEnhMetaFile(CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(stale, nullptr);
    DeleteEnhMetaFile(stale);
    try {
        metafile.SetHandle(TEnhMetaFileHandle(stale));
        // Reached only if SetHandle did not raise.
        ADD_FAILURE() << "a deleted metafile was taken";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), u"Invalid Metafile");
    }
    // The same handle and frame show that the new handle is checked before the old state is given
    // up.
    EXPECT_EQ(metafile.Handle(), kept);
    EXPECT_EQ(metafile.FrameWidth(), frame);
    // A zero size and null buffer only ask how large the header is. A nonzero answer shows the
    // kept handle was not deleted on the way.
    EXPECT_NE(GetEnhMetaFileHeader(kept, 0, nullptr), 0u);
}

TEST(MakeQRMetafile, RegionModesHoldOneRegionFillAndTheOthersOneFillPerRun) {
    const TTestGrid grid = TTestGrid::Random(29, 3);
    const int runs = CountRuns(grid);
    for (int32_t corner : {0, 2})
        for (TQRDrawMode mode : {qdmBitmap, qdmRectangles, qdmRegion}) {
            TMetafile metafile;
            MakeQRMetafile(metafile, 10, grid, clWhite, clBlack, mode, corner);
            std::map<DWORD, int> counts = RecordCounts(metafile.Handle());
            // A corner adds two more fills to the recording, in every mode.
            const int bars = corner > 0 ? 2 : 0;
            // Plain rectangle fills are recorded as EMR_BITBLT, so that type covers the
            // background, the bars and the single runs.
            const int fills = counts[EMR_BITBLT] + counts[EMR_FILLRGN];
            EXPECT_EQ(counts[EMR_STRETCHDIBITS] + counts[EMR_STRETCHBLT], 0) << int{mode};
            if (mode == qdmRegion) {
                EXPECT_EQ(counts[EMR_FILLRGN], 1);
                // Background, region and bars: 1 + 1 + 2 = 4 records with a corner, 2 without,
                // however many modules are dark.
                EXPECT_EQ(fills, 1 + 1 + bars);
            } else {
                EXPECT_EQ(counts[EMR_FILLRGN], 0) << int{mode};
                // qdmBitmap is held to the same count as qdmRectangles: one fill per run, and no
                // stretched bitmap by the check above.
                EXPECT_EQ(fills, 1 + runs + bars) << int{mode};
            }
        }
}

// Plays the metafile through GDI into a DIB section of its pixel size.
void PlayBack(const TMetafile& metafile, TDibBitmap& out) {
    // The bitmap and the target rectangle both take the metafile's pixel size, so playback is one
    // to one and can be compared pixel by pixel.
    out.SetSize(metafile.Width(), metafile.Height());
    const TBitmapDC dc(out.Handle());
    metafile.Draw(dc.Handle(), TRect{0, 0, metafile.Width(), metafile.Height()});
}

TEST(MakeQRMetafile, PlaysBackToTheSamePixelsAsTheBitmap) {
    const TTestGrid grids[] = {TTestGrid::Random(29, 4), TTestGrid::Random(57, 5)};
    for (const TTestGrid& grid : grids)
        for (int32_t dotSize : {1, 3, 10})
            for (int32_t corner : {0, 3})
                for (TQRDrawMode mode : {qdmBitmap, qdmRectangles, qdmRegion}) {
                    TMetafile metafile;
                    MakeQRMetafile(metafile, dotSize, grid, 0xCCFFFF, 0x800000, mode, corner);
                    TDibBitmap played;
                    PlayBack(metafile, played);
                    TRasterBitmap expected;
                    // Both colours change when red and blue are swapped, so a mix-up of the
                    // channel order would show here.
                    MakeQRBitmap(expected, dotSize, grid, 0xCCFFFF, 0x800000, corner);
                    EXPECT_TRUE(SamePixels(played, expected))
                        << grid.Rows() << " modules, dot size " << dotSize << ", corner " << corner
                        << ", kind " << int{mode};
                }
}

// A grid that fails part way through the drawing.
class TFailingGrid final : public TModuleGrid {
public:
    int32_t Rows() const override { return 21; }
    int32_t Columns() const override { return 21; }
    bool IsDark(int32_t row, int32_t) const override {
        // Rows 0 to 9 are dark throughout, one run each, so exactly ten runs come before the
        // failure.
        if (row == 10) throw std::runtime_error("grid failed");
        return true;
    }
};

TEST(MakeQRMetafile, RecordingIsHandedOverAlsoWhenDrawingRaises) {
    TMetafile metafile;
    EXPECT_THROW(MakeQRMetafile(metafile, 4, TFailingGrid(), clWhite, clBlack, qdmRectangles, 0),
                 std::runtime_error);
    ASSERT_FALSE(metafile.Empty());
    // 21 modules of 4 pixels: the frame is that of the full symbol although the drawing stopped
    // early.
    EXPECT_EQ(metafile.Width(), 84);
    // The background and the rows before the failure were recorded.
    EXPECT_EQ(RecordCounts(metafile.Handle())[EMR_BITBLT], 1 + 10);
}

// Gives each test a folder of its own and a recorded metafile of 290 pixels square.
class MetafileSaving : public ::testing::Test, public TTestFolder {
protected:
    MetafileSaving() : TTestFolder("pixelgram-emf-") {}
    void SetUp() override {
        MakeQRMetafile(metafile_, 10, TTestGrid::Random(29, 6), clWhite, clBlack, qdmRegion, 0);
    }
    // Saves and collects what was raised.
    bool Save(const TMetafile& metafile, const std::u16string& name) {
        // Only EFileWriteError becomes a report; another exception fails the test. False with no
        // report therefore means nothing was written and nothing raised.
        try {
            return metafile.SaveToFile(name);
        } catch (const EFileWriteError& e) {
            reports_.push_back(e.Message());
            return false;
        }
    }

    TMetafile metafile_;
    std::vector<std::u16string> reports_;
};

TEST_F(MetafileSaving, WritesAFileThatReadsBackAsTheSameMetafile) {
    { std::ofstream(Path() / "qr.emf") << "old contents"; }
    ASSERT_TRUE(Save(metafile_, Name("qr.emf")));
    EXPECT_TRUE(reports_.empty());
    // The old file was replaced, and no temporary file is left beside it.
    EXPECT_EQ(Entries(), std::vector<std::string>{"qr.emf"});

    const TEnhMetaFileHandle read(GetEnhMetaFileW((Path() / "qr.emf").wstring().c_str()));
    ASSERT_NE(read, nullptr);
    const ENHMETAHEADER saved = HeaderOf(read.get()), original = HeaderOf(metafile_.Handle());
    EXPECT_EQ(saved.rclFrame.right, original.rclFrame.right);
    EXPECT_EQ(saved.rclFrame.bottom, original.rclFrame.bottom);
    // Equal byte sizes and equal counts per record type stand in for comparing the records
    // themselves.
    EXPECT_EQ(saved.nBytes, original.nBytes);
    EXPECT_EQ(RecordCounts(read.get()), RecordCounts(metafile_.Handle()));
}

TEST_F(MetafileSaving, EmptyMetafileWritesNothingAndSaysNothing) {
    const TMetafile empty;
    EXPECT_FALSE(Save(empty, Name("qr.emf")));
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(reports_.empty());
}

TEST_F(MetafileSaving, FailureRaisesTheFilesNameAndLeavesEverythingAsItWas) {
    // A folder that does not exist; a folder standing under the chosen name.
    fs::create_directories(Path() / "taken.emf" / "inside");
    for (const char* leaf : {"missing\\qr.emf", "taken.emf"}) {
        // Cleared so that each name is checked against its own single report.
        reports_.clear();
        EXPECT_FALSE(Save(metafile_, Name(leaf))) << leaf;
        ASSERT_EQ(reports_.size(), 1u) << leaf;
        EXPECT_NE(reports_[0].find(Name(leaf)), std::u16string::npos) << leaf;
    }
    // The missing folder was not created, and no partly written file remains.
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken.emf"});
    EXPECT_TRUE(fs::is_directory(Path() / "taken.emf" / "inside"));
}

}  // namespace
