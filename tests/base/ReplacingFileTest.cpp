// A file written beside its name and put in place only when finished.

#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(ReplacingFile, DeviceNamesAreRefusedBeforeAnythingIsOpened) {
    // Any folder, any case, any extension, spaces before the dot: the system opens the device.
    for (const char* leaf : {"com1.svg", "aux.png", "NUL.bmp", "CON", "lpt1.emf", "Com9.tar.gz",
                             "con .txt", "prn.", "LpT5"}) {
        try {
            TReplacingFile file(Name(leaf));
            ADD_FAILURE() << leaf << " was opened";
        } catch (const EFileWriteError& e) {
            EXPECT_NE(e.Message().find(u"is the name of a device"), std::u16string::npos) << leaf;
        }
    }
    try {
        TReplacingFile file(Name("") + u"COM\u00B2.png");
        ADD_FAILURE() << "COM2 in superscript was opened";
    } catch (const EFileWriteError&) {
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"qr.out"});
    // Names that only look like them are files.
    for (const char* leaf : {"com10.png", "console.bmp", "com.svg", "lpt0.emf", "nul-1.png",
                             "xaux.jpg", "my.con.png"}) {
        TReplacingFile file(Name(leaf));
        file.Write("x", 1);
        file.Commit();
        EXPECT_EQ(Read(leaf), "x") << leaf;
    }
}

TEST_F(ReplacingFile, ASaveRemovesWhatEarlierSavesOfTheNameLeftUnlessOneStillWritesIt) {
    // What killed saves left beside qr.out and other files, and one a save still writes.
    for (const char* leaf : {"qr.out.part-123", "qr.out.part-98765", "qr.out.part-12x",
                             "qr.out.part-", "other.out.part-5", "qr.output.part-7"})
        std::ofstream(Path() / leaf) << "fragment";
    TSystemFile writing;
    ASSERT_TRUE(writing.CreateNew(Name("qr.out.part-55")));
    {
        TReplacingFile file(Name("qr.out"));
        file.Write("new", 3);
        file.Commit();
    }
    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries,
              (std::vector<std::string>{"other.out.part-5", "qr.out", "qr.out.part-",
                                        "qr.out.part-12x", "qr.out.part-55", "qr.output.part-7"}));
    EXPECT_EQ(Read("qr.out"), "new");
    // Once its writer is gone, the next save removes that one too.
    ASSERT_TRUE(writing.Close());
    {
        TReplacingFile file(Name("qr.out"));
        file.Commit();
    }
    EXPECT_TRUE(Read("qr.out.part-55").empty());
    EXPECT_EQ(Entries().size(), 5u);
}

TEST_F(ReplacingFile, AReadOnlyFileIsRefusedAndKept) {
    const fs::path target = Path() / "qr.out";
    fs::permissions(target,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    try {
        TReplacingFile file(Name("qr.out"));
        file.Write("new", 3);
        file.Commit();
        ADD_FAILURE() << "replaced";
    } catch (const EFileWriteError& e) {
        EXPECT_NE(e.Message().find(u"qr.out\": it is read-only"), std::u16string::npos);
    }
    // Made read-only while the new one is written: refused as well.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    try {
        TReplacingFile file(Name("qr.out"));
        file.Write("new", 3);
        fs::permissions(target,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        file.Commit();
        ADD_FAILURE() << "replaced";
    } catch (const EFileWriteError& e) {
        EXPECT_NE(e.Message().find(u"read-only"), std::u16string::npos);
    }
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Read("qr.out"), "old contents");
    EXPECT_EQ(Entries(), std::vector<std::string>{"qr.out"});
}

TEST_F(ReplacingFile, NamesLongerThanTheOldLimitOfTheSystemAreWritten) {
    // Past the 260 characters of the system's usual names by the file's own name, in a folder
    // short enough for the test's tools to clean up.
    const fs::path folder = Path() / std::string(120, 'd');
    fs::create_directories(folder);
    const std::u16string name = (folder / (std::string(150, 'q') + ".out")).u16string();
    ASSERT_GT(name.size(), 260u);
    const std::u16string fragment = name + u".part-1";
    TSystemFile killed;
    ASSERT_TRUE(killed.CreateNew(fragment));
    ASSERT_TRUE(killed.Close());
    {
        TReplacingFile file(name);
        file.Write("long", 4);
        file.Commit();
    }
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++entries;
        EXPECT_EQ(entry.path().filename().string(), std::string(150, 'q') + ".out");
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_TRUE(RemoveFile(name));
}

}  // namespace
