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
            EXPECT_NE(e.Message().find(fs::path(leaf).filename().u16string()), std::u16string::npos)
                << leaf;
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
