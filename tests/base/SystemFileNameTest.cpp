// The long form of the names the system's file calls take: used for names of 260 characters
// and more, made from the full name as the system makes it.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "SystemFileName.h"

namespace {

TEST(SystemFileName, LongNamesTakeTheLongFormOfTheirFullName) {
    // Three names of 100 characters and two backslashes make 302 characters, so a row that holds
    // this is past 260 whatever its drive, share or leaf adds.
    const std::u16string folders = std::u16string(100, u'a') + u"\\" + std::u16string(100, u'b') +
                                   u"\\" + std::u16string(100, u'c');
    wchar_t current[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    // The cast relies on wchar_t having 16 bits on Windows, the same width as char16_t.
    std::u16string here(reinterpret_cast<const char16_t*>(current));
    // Only the root of a drive comes back with its backslash. Adding the missing one lets the
    // relative row expect here and folders joined by exactly one.
    if (here.back() != u'\\') here += u'\\';
    // 3 + 250 + 4 = 257 characters, just under the limit. The assert below holds this length,
    // since a longer name would turn the row into a test of the other branch.
    const std::u16string fits = u"C:\\" + std::u16string(250, u'q') + u".png";
    ASSERT_EQ(fits.size(), 257u);
    const struct {
        const char* name;
        std::u16string given, expected;
    } rows[] = {
        {"short", u"C:\\out\\qr.png", u"C:\\out\\qr.png"},
        {"just short enough", fits, fits},
        {"short with a trailing dot", u"C:\\out\\qr.png.", u"C:\\out\\qr.png."},  // the system's
        {"long", u"C:\\" + folders + u"\\qr.png", u"\\\\?\\C:\\" + folders + u"\\qr.png"},
        {"long with forward slashes", u"C:/" + folders + u"/qr.png",
         u"\\\\?\\C:\\" + folders + u"\\qr.png"},
        {"long with trailing dots and spaces", u"C:\\" + folders + u"\\qr.png. .",
         u"\\\\?\\C:\\" + folders + u"\\qr.png"},
        {"long with . and ..", u"C:\\" + folders + u"\\.\\x\\..\\qr.png",
         u"\\\\?\\C:\\" + folders + u"\\qr.png"},
        {"long on a network share", u"\\\\server\\share\\" + folders + u"\\qr.png",
         u"\\\\?\\UNC\\server\\share\\" + folders + u"\\qr.png"},
        {"long and relative", folders + u"\\qr.png", u"\\\\?\\" + here + folders + u"\\qr.png"},
        {"already in the long form", u"\\\\?\\C:\\" + folders + u"\\qr.png.",
         u"\\\\?\\C:\\" + folders + u"\\qr.png."},
    };
    // The names are only text to the conversion; none of the rows creates a file.
    for (const auto& row : rows) {
        EXPECT_EQ(SystemFileName(row.given), row.expected) << row.name;
    }
}

}  // namespace
