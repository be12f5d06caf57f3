// How a chosen file name becomes a file type, and the filter and error text made from the
// table of types.
#include <gtest/gtest.h>

#include <string>

#include "SaveFormats.h"

namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(SaveFormats, ExtensionIsTheLowerCasePartFromTheLastDotOfTheLastPathPart) {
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

TEST(SaveFormats, NamesAreReadAsTheSystemStoresThemWithoutTheDotsAndSpacesThatEndThem) {
    const struct {
        std::u16string given, stored;
    } cases[] = {
        {u"C:\\out\\qr.png.", u"C:\\out\\qr.png"},
        {u"C:\\out\\report.svg.", u"C:\\out\\report.svg"},
        {u"C:\\out\\name.", u"C:\\out\\name"},  // a bare name: the chosen entry's type
        {u"C:\\out\\qr.png   ", u"C:\\out\\qr.png"},
        {u"C:\\out\\qr.png. .. ", u"C:\\out\\qr.png"},
        {u"qr.bmp.", u"qr.bmp"},
        {u"C:\\out\\ qr.png", u"C:\\out\\ qr.png"},  // leading spaces are the name's
        {u"C:\\out.\\qr", u"C:\\out.\\qr"},          // the folder is the save dialog's
        {u"C:\\out\\qr.png", u"C:\\out\\qr.png"},
        {u"C:\\out\\...", u"C:\\out\\..."},  // nothing would be left
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoredFileName(c.given), c.stored) << Narrow(c.given);
    }
    // The type follows the stored name: "qr.png." is a PNG, not a JPEG or no type.
    EXPECT_EQ(FormatOfExtension(FileExtension(StoredFileName(u"C:\\out\\qr.png."))),
              &SaveFormats()[3]);
}

TEST(SaveFormats, ABareNameTakesTheExtensionOfTheChosenFilterEntry) {
    const struct {
        int index;
        std::u16string extension;
    } cases[] = {{0, u".bmp"}, {1, u".bmp"}, {2, u".emf"}, {3, u".jpg"},
                 {4, u".png"}, {5, u".svg"}, {6, u""},     {-1, u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionForFilterIndex(c.index), c.extension) << c.index;
    }
}

// The filter entry an extension chooses, by its name; "" for none.
std::u16string ChosenBy(std::u16string_view extension) {
    const TSaveFormat* format = FormatOfExtension(extension);
    return format == nullptr ? u"" : std::u16string(format->FilterName);
}

TEST(SaveFormats, ExtensionsChooseTheirTypeAndShortenedOnesOnlyJpeg) {
    const struct {
        std::u16string extension, format;
    } cases[] = {
        {u".bmp", u"Bitmap"},
        {u".emf", u"Metafile"},
        {u".jpg", u"JPEG"},
        {u".jpeg", u"JPEG"},
        {u".jpe", u"JPEG"},
        {u".jp", u"JPEG"},
        {u".png", u"PNG image"},
        {u".svg", u"SVG image"},
        {u".gif", u""},
        {u".pngx", u""},
        // Shortened extensions choose no other type, and nothing shorter than ".jp" chooses.
        {u".pn", u""},
        {u".sv", u""},
        {u".j", u""},
        {u".", u""},
        {u".bmpx", u""},
        {u".jpgx", u""},
        {u".jpeg;", u""},
        {u".emf;", u""},
        {u"", u""},
        {u".JPG", u""},  // callers lower it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChosenBy(c.extension), c.format) << Narrow(c.extension);
    }
}

TEST(SaveFormats, TheFilterListsEveryRowWithItsPatterns) {
    EXPECT_EQ(SaveFilter(),
              u"Bitmap (*.bmp)|*.bmp|Metafile (*.emf)|*.emf|JPEG (*.jpeg; *.jpg)|*.jpeg;*.jpg|"
              u"PNG image (*.png)|*.png|SVG image (*.svg)|*.svg");
    EXPECT_EQ(SaveFilterCount(), 5);
    // Every row's extensions choose it, its new extension among them, and it has a writer.
    for (const TSaveFormat& format : SaveFormats()) {
        EXPECT_NE(format.Write, nullptr) << Narrow(std::u16string(format.FilterName));
        EXPECT_EQ(FormatOfExtension(format.NewExtension), &format);
        for (std::u16string_view extension : format.Extensions) {
            EXPECT_EQ(FormatOfExtension(extension), &format);
        }
    }
    // The metafile for the vector drawing modes, the bitmap for the others.
    EXPECT_EQ(ProposedFilterIndex(true), 2);
    EXPECT_EQ(ProposedFilterIndex(false), 1);
}

TEST(SaveFormats, TheUnsupportedTypeErrorNamesTheFileAndTheTypesThatCanBeSaved) {
    const std::u16string message = EUnsupportedFileType(u"C:\\out\\qr.GIF").Message();
    EXPECT_EQ(message,
              u"Cannot save \"C:\\out\\qr.GIF\": this type of file is not supported.\r\n\r\n"
              u"Choose a name ending in .bmp (bitmap), .emf (metafile), .jpg or .jpeg (JPEG), "
              u".png (PNG image) or .svg (SVG image).");
    for (const char16_t* part :
         {u"C:\\out\\qr.GIF", u".bmp", u".emf", u".jpg", u".jpeg", u".png", u".svg"}) {
        EXPECT_NE(message.find(part), std::u16string::npos) << Narrow(part);
    }
}

}  // namespace
