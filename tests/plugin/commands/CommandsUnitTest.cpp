// The plugin commands' rules in-process: the toolbar images' sizes by screen resolution, the
// trimming of the selection, and the version text read from a library file.

#include <gtest/gtest.h>

#include "QRHelpDlg.h"
#include "QrPlugin.h"

namespace {

TEST(Commands, ToolbarImageSizesFollowTheResolution) {
    struct Row {
        int dpiX, dpiY, bitmapWidth, bitmapHeight, iconWidth, iconHeight;
    };
    // Halves round away from zero: 16 * 99 / 96 = 16.5 gives 17.
    for (const Row& row : {Row{96, 96, 16, 16, 32, 32}, Row{120, 120, 20, 20, 40, 40},
                           Row{144, 144, 24, 24, 48, 48}, Row{108, 99, 18, 17, 36, 33}}) {
        const TToolbarSizes sizes = ToolbarSizes(row.dpiX, row.dpiY);
        EXPECT_EQ(sizes.BitmapWidth, row.bitmapWidth) << row.dpiX;
        EXPECT_EQ(sizes.BitmapHeight, row.bitmapHeight) << row.dpiY;
        EXPECT_EQ(sizes.IconWidth, row.iconWidth) << row.dpiX;
        EXPECT_EQ(sizes.IconHeight, row.iconHeight) << row.dpiY;
    }
}

TEST(Commands, SelectionLosesOnlyItsTrailingSpacesAndControlCharacters) {
    const std::vector<std::pair<std::u16string, std::u16string>> rows = {
        {u"abc\r\n", u"abc"},
        {std::u16string(u"abc\0", 4), u"abc"},
        {u" \t\n ", u""},
        {u"  lead \x1F\x20", u"  lead"},
        {u"a\u00A0", u"a\u00A0"},  // a no-break space is above U+0020: it stays
        {u"", u""},
    };
    for (const auto& [text, trimmed] : rows) EXPECT_EQ(TrimSelection(text), trimmed);
}

TEST(Commands, VersionTextComesFromTheFilesVersionRecord) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // A system library has a version record; a missing file gives no text. The width named is
    // the plugin's own, the one it was built for.
    const std::wstring kernel = std::wstring(system) + L"\\kernel32.dll";
    const std::u16string text = ReadVersionText(std::u16string(kernel.begin(), kernel.end()));
    EXPECT_NE(text.find(u" (" PIXELGRAM_BITS_TEXT ")"), std::u16string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), u'.'), 3);
    EXPECT_EQ(ReadVersionText(u"Z:\\no\\such\\library.dll"), u"");
}

}  // namespace
