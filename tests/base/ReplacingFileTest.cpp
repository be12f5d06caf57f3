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

}  // namespace
