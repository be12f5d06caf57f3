// How a chosen file name becomes a file type.
#include <gtest/gtest.h>

#include <string>

#include "SaveRules.h"

namespace {

// Cuts each UTF-16 unit to one char, so U+00C9 becomes the single byte C9, not UTF-8. That is
// enough for failure messages; the comparisons use the uncut strings.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A lone final dot counts as an extension, so "qr." gives "." and not an empty string, and a name
// that starts with its dot is all extension.
TEST(SaveRules, ExtensionIsTheLowerCasePartFromTheLastDotOfTheLastPathPart) {
    const struct {
        std::u16string name, extension;
    } cases[] = {
        {u"C:\\out\\qr.bmp", u".bmp"},
        {u"C:\\out\\qr.PNG", u".png"},
        {u"C:\\out\\qr.JPeG", u".jpeg"},
        {u"C:\\out\\qr.tar.Emf", u".emf"},
        {u"C:\\out\\qr", u""},
        {u"C:\\my.folder\\qr", u""},  // a dot before the last separator is not an extension
        {u"Z:/my.folder/qr", u""},
        {u"C:qr", u""},
        {u"C:.hidden", u".hidden"},
        {u"C:\\out\\qr.", u"."},
        {u"", u""},
        {u"C:\\out\\qr.\u00C9MF", u".\u00C9mf"},  // only ASCII letters are lowered
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExtension(c.name), c.extension) << Narrow(c.name);
    }
}

// Filter entries count from 1. Index 0 gives the same extension as 1, and an index outside the
// list, such as 6 or -1, gives an empty string.
TEST(SaveRules, ABareNameTakesTheExtensionOfTheChosenFilterEntry) {
    const struct {
        int index;
        std::u16string extension;
    } cases[] = {{0, u".bmp"}, {1, u".bmp"}, {2, u".emf"}, {3, u".jpg"},
                 {4, u".png"}, {5, u".svg"}, {6, u""},     {-1, u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionForFilterIndex(c.index), c.extension) << c.index;
    }
}

// A shortened JPEG extension still chooses JPEG, as ".jp" does, but a lengthened one such as
// ".jpgx" does not.
TEST(SaveRules, ExtensionsFoundInTheJpegEntryAreJpegFiles) {
    const struct {
        std::u16string extension;
        TSaveFormat format;
    } cases[] = {
        {u".bmp", TSaveFormat::sfBmp},
        {u".emf", TSaveFormat::sfEmf},
        {u".jpg", TSaveFormat::sfJpeg},
        {u".jpeg", TSaveFormat::sfJpeg},
        {u".jpe", TSaveFormat::sfJpeg},
        {u".jp", TSaveFormat::sfJpeg},
        {u".png", TSaveFormat::sfPng},
        {u".svg", TSaveFormat::sfSvg},
        {u".gif", TSaveFormat::sfNone},
        {u".pngx", TSaveFormat::sfNone},
        // Parts of the entries after JPEG's are not taken for JPEG patterns.
        {u".pn", TSaveFormat::sfNone},
        {u".sv", TSaveFormat::sfNone},
        {u".bmpx", TSaveFormat::sfNone},
        {u".jpgx", TSaveFormat::sfNone},
        {u".emf;", TSaveFormat::sfNone},  // found in the filter, but before "JPEG"
        {u"", TSaveFormat::sfNone},
        {u".JPG", TSaveFormat::sfNone},  // callers lower it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatOfExtension(c.extension), c.format) << Narrow(c.extension);
    }
    // The rule reads the filter it is given.
    EXPECT_EQ(FormatOfExtension(u".jfif", u"Bitmap|*.bmp|JPEG|*.jfif"), TSaveFormat::sfJpeg);
    // With no JPEG entry in the filter, even ".jpg" has no type.
    EXPECT_EQ(FormatOfExtension(u".jpg", u"Bitmap|*.bmp"), TSaveFormat::sfNone);
    // Coming after "JPEG" is not enough: "*.gif" belongs to the next entry.
    EXPECT_EQ(FormatOfExtension(u".gif", u"JPEG|*.jpg|GIF|*.gif"), TSaveFormat::sfNone);
}

TEST(SaveRules, TheUnsupportedTypeErrorNamesTheFileAndTheTypesThatCanBeSaved) {
    // The name must appear as given, with "GIF" still in upper case.
    const std::u16string message = EUnsupportedFileType(u"C:\\out\\qr.GIF").Message();
    // Looks for parts only, so the wording around them is free to change.
    for (const char16_t* part :
         {u"C:\\out\\qr.GIF", u".bmp", u".emf", u".jpg", u".jpeg", u".png", u".svg"}) {
        EXPECT_NE(message.find(part), std::u16string::npos) << Narrow(part);
    }
}

// A pair is a name and its patterns, split by bars. The last filter has six parts and so three
// pairs; the semicolon in "*.c;*.cc" starts no new one.
TEST(SaveRules, FilterCountIsTheNumberOfNamePatternPairs) {
    EXPECT_EQ(SaveFilterCount(u""), 0);
    EXPECT_EQ(SaveFilterCount(u"Bitmap (*.bmp)|*.bmp"), 1);
    EXPECT_EQ(SaveFilterCount(u"A|*.a|B|*.b|C|*.c;*.cc"), 3);
}

}  // namespace
