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
    EXPECT_NE(errors.str().find(notes + ": Not a PGM, PNG, BMP or JPEG picture"), std::string::npos)
        << errors.str();
    EXPECT_EQ(Run({}), 1);
    EXPECT_NE(errors.str().find("usage"), std::string::npos);
}

}  // namespace
