// pixelgram-decode's output and exit codes, run in-process over files written here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DecodeCommand.h"
#include "PictureFile.h"
#include "SymbolPictures.h"
#include "TestFolder.h"

namespace {

// The streams are members so that a test can look at them after Run has returned. The input files
// lie in the folder that TTestFolder provides.
class DecodeCommand : public ::testing::Test, public TTestFolder {
public:
    DecodeCommand() : TTestFolder("pixelgram-decode-command-") {}
    // A maximum of 255 means one byte per pixel, so the pixels go out as they are. Binary mode
    // keeps Windows from widening a pixel of value 10 into two bytes. The full path comes back
    // because the command prints names as given.
    std::string WritePgm(const char* leaf, const TGreyPicture& p) const {
        std::ofstream out(Path() / leaf, std::ios::binary);
        out << "P5 " << p.Width << " " << p.Height << " 255\n";
        out.write(reinterpret_cast<const char*>(p.Pixels.data()),
                  static_cast<std::streamsize>(p.Pixels.size()));
        return (Path() / leaf).string();
    }
    // Both streams are emptied first, so a second Run in one test shows its own output only.
    int Run(const std::vector<std::string>& files) {
        out.str("");
        errors.str("");
        return RunDecodeCommand(files, out, errors);
    }
    std::ostringstream out, errors;
};

TEST_F(DecodeCommand, PrintsOneLinePerFileWithThePayloadsInHex) {
    const TGreyPicture a = SymbolPicture({u"Hi", 4, 0, 4, 3});
    const TGreyPicture b = SymbolPicture({std::u16string(u"\x01\xff", 2), 3, 0, 4, 3});
    const std::string one = WritePgm("one.pgm", a);
    const std::string two = WritePgm(
        "two.pgm", Composed(a.Width + b.Width + 20, b.Height, {{&a, 0, 0}, {&b, a.Width + 20, 0}}));
    const std::string none = WritePgm("none.pgm", BlankPicture(40, 30));
    EXPECT_EQ(Run({one, two, none}), 0);
    // Tabs part name, count and payloads; a semicolon parts the payloads. "Hi" is the bytes 48 69.
    // A picture without symbols still gets its line, with an empty last field, and does not change
    // the exit code.
    EXPECT_EQ(out.str(), one + "\t1\t4869\n" + two + "\t2\t4869;01ff\n" + none + "\t0\t\n");
    EXPECT_EQ(errors.str(), "");
}

TEST_F(DecodeCommand, AFileThatIsNotAPictureGivesAMessageAndExitCode2) {
    std::ofstream(Path() / "notes.txt") << "just text";
    const std::string none = WritePgm("none.pgm", BlankPicture(4, 4));
    const std::string notes = (Path() / "notes.txt").string();
    EXPECT_EQ(Run({notes, none}), 2);
    EXPECT_EQ(out.str(), none + "\t0\t\n");  // the other files are still read
    EXPECT_NE(errors.str().find(notes + ": Not a picture (readable: PGM, PNG, BMP, JPEG, SVG)"),
              std::string::npos)
        << errors.str();
    EXPECT_EQ(Run({}), 1);
    EXPECT_NE(errors.str().find("usage"), std::string::npos);
    EXPECT_EQ(Run({Path().string()}), 2);
    EXPECT_EQ(errors.str(), "pixelgram-decode: " + Path().string() + ": A folder, not a picture\n");
}

// --text prints what the editor inserts into a UTF-8 document with LF line ends: the Encoded
// Data text of each symbol, one per line, line ends inside a text made LF.
TEST_F(DecodeCommand, TextPrintsEachSymbolsTextAsTheEditorInsertsIt) {
    const struct {
        const char* Case;
        std::vector<TSymbolRecipe> Symbols;
        std::string Expected;
    } cases[] = {
        {"UTF-8", {{u"Grüße ✓", 4, 0, 4, 3}}, "Grüße ✓\n"},
        {"ISO-8859-1", {{u"café naïve", 3, 0, 4, 3}}, "café naïve\n"},
        {"Windows-1251", {{u"Привет, мир!", 7, 0, 4, 3}}, "Привет, мир!\n"},
        {"URL encoding gives the address",
         {{u"https://x.org/?q=a+b c", 6, 0, 4, 3}},
         "https://x.org/?q=a+b+c\n"},
        {"Numeric keeps its digits", {{u"tel. 0123 45", 1, 0, 4, 3}}, "012345\n"},
        {"line ends become LF", {{u"one\r\ntwo\rthree", 4, 0, 4, 3}}, "one\ntwo\nthree\n"},
        {"two symbols, two lines",
         {{u"left", 4, 0, 4, 3}, {u"right", 4, 0, 4, 3}},
         "left\nright\n"},
        {"no symbol, nothing", {}, ""},
    };
    for (const auto& c : cases) {
        std::vector<TGreyPicture> pictures;
        for (const TSymbolRecipe& recipe : c.Symbols) pictures.push_back(SymbolPicture(recipe));
        int32_t width = 20, height = 40;
        std::vector<TPlaced> placed;
        for (const TGreyPicture& p : pictures) {
            placed.push_back({&p, width, 20});
            width += p.Width + 20;
            height = std::max(height, p.Height + 40);
        }
        const std::string file = WritePgm("symbols.pgm", Composed(width, height, placed));
        EXPECT_EQ(Run({"--text", file}), 0) << c.Case;
        EXPECT_EQ(out.str(), c.Expected) << c.Case;
        EXPECT_EQ(errors.str(), "") << c.Case;
    }
    EXPECT_EQ(Run({"--text"}), 1);
    EXPECT_EQ(Run({"--text", "a.png", "b.png"}), 1);
    EXPECT_NE(errors.str().find("--text FILE"), std::string::npos);
}

}  // namespace
