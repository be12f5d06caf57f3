// A file written beside its name and put in place only when finished.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ReplacingFile.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

class ReplacingFile : public ::testing::Test, public TTestFolder {
protected:
    ReplacingFile() : TTestFolder("pixelgram-replacing-") {
        std::ofstream(Path() / "qr.out") << "old contents";
    }
};

TEST_F(ReplacingFile, UnfinishedFileLeavesTheOldOneAsItWas) {
    {
        TReplacingFile file(Name("qr.out"));
        file.Write("half", 4);
        // Written beside the target, on the same volume, under a name of its own.
        EXPECT_EQ(Entries().size(), 2u);
        EXPECT_EQ(Read("qr.out"), "old contents");
    }  // abandoned, as when a later step raises
    EXPECT_EQ(Entries(), std::vector<std::string>{"qr.out"});
    EXPECT_EQ(Read("qr.out"), "old contents");
}

TEST_F(ReplacingFile, CommitPutsTheNewFileInPlace) {
    {
        TReplacingFile file(Name("qr.out"));
        file.Write("new ", 4);
        file.Write("contents", 8);
        file.Commit();
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"qr.out"});
    EXPECT_EQ(Read("qr.out"), "new contents");
}

TEST_F(ReplacingFile, EveryByteArrivesInOrderWhateverTheSizeOfThePieces) {
    // Pieces of a few bytes are gathered before they are written, large ones go straight
    // through: sizes around the 64 KiB that are gathered, in an order that crosses it each way.
    const size_t sizes[] = {1, 3, 65535, 1, 65536, 2, 65537, 200000, 0, 7, 65529, 65536};
    std::string expected;
    {
        TReplacingFile file(Name("qr.out"));
        for (size_t size : sizes) {
            // Each byte tells its place in the file, so a lost or moved byte shows.
            std::string piece;
            for (size_t i = 0; i < size; ++i)
                piece += static_cast<char>((expected.size() + i) % 251);
            file.Write(piece.data(), piece.size());
            expected += piece;
        }
        EXPECT_EQ(Read("qr.out"), "old contents");
        file.Commit();
    }
    EXPECT_EQ(Read("qr.out"), expected);
}

TEST_F(ReplacingFile, FailuresRaiseNamingTheFileAndLeaveNothingBehind) {
    // A folder that does not exist; a folder standing under the chosen name.
    fs::create_directories(Path() / "taken" / "inside");
    for (const char* leaf : {"missing/qr.out", "taken"}) {
        try {
            TReplacingFile file(Name(leaf));
            file.Write("data", 4);
            file.Commit();
            ADD_FAILURE() << leaf << " was written";
        } catch (const EFileWriteError& e) {
            // The name, then the system's reason.
            const std::u16string named = fs::path(leaf).filename().u16string() + u"\": ";
            EXPECT_NE(e.Message().find(named), std::u16string::npos) << leaf;
            EXPECT_GT(e.Message().size(), e.Message().find(named) + named.size() + 1) << leaf;
        }
    }
    EXPECT_EQ(Entries().size(), 2u);  // qr.out and the folder, nothing else
    EXPECT_TRUE(fs::is_directory(Path() / "taken" / "inside"));
}

TEST_F(ReplacingFile, NamesNoFileCanHoldAreRefusedAndWriteNothing) {
    // U+0000 would cut the name to the existing qr.out; an unpaired surrogate has no form in
    // a file name. Each is refused every time, the second attempt as quickly as the first.
    const std::u16string base = Name("qr.out");
    const std::u16string refused[] = {base + u'\0' + u".bmp", base + u'\0', base + u"\xD83D",
                                      base + u"\xDE00.bmp", base + u"\xDE00\xD83D"};
    for (const std::u16string& name : refused)
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                TReplacingFile file(name);
                ADD_FAILURE() << "created";
            } catch (const EFileWriteError& e) {
                EXPECT_NE(e.Message().find(u"qr.out\uFFFD"), std::u16string::npos);
            }
        }
    EXPECT_EQ(Entries(), std::vector<std::string>{"qr.out"});
    EXPECT_EQ(Read("qr.out"), "old contents");

    // A character outside the basic plane, written as a pair, is an ordinary name.
    TReplacingFile file(base + u"\xD83D\xDE00");
    file.Write("x", 1);
    file.Commit();
    EXPECT_EQ(Entries().size(), 2u);
}

}  // namespace
