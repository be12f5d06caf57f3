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
    // A stream of a device's name is the device too.
    for (const char* leaf :
         {"com1.svg", "aux.png", "NUL.bmp", "CON", "lpt1.emf", "Com9.tar.gz", "con .txt", "prn.",
          "LpT5", "CONIN$", "conout$.png", "com1.png:x", "nul:"}) {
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
                             "xaux.jpg", "my.con.png", "conin.png", "conout$1.bmp"}) {
        TReplacingFile file(Name(leaf));
        file.Write("x", 1);
        file.Commit();
        EXPECT_EQ(Read(leaf), "x") << leaf;
    }
}

TEST_F(ReplacingFile, NamesWithAStreamPartAreRefusedBeforeAnythingIsCreated) {
    // On NTFS these would write a hidden stream inside qr.out instead of a file.
    for (const char* leaf : {"qr.out:x", "qr.out:x:$DATA", "new.png:", "a:b:c"}) {
        try {
            TReplacingFile file(Name(leaf));
            ADD_FAILURE() << leaf << " was opened";
        } catch (const EFileWriteError& e) {
            EXPECT_NE(e.Message().find(u"names a hidden stream"), std::u16string::npos) << leaf;
        }
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"qr.out"});
    EXPECT_EQ(Read("qr.out"), "old contents");
    // A drive at the start is no stream.
    EXPECT_FALSE(NamesAStream(u"C:qr.png"));
    EXPECT_FALSE(NamesAStream(u"C:\\folder\\qr.png"));
    EXPECT_FALSE(NamesAStream(u"\\\\?\\C:\\folder\\qr.png"));
    EXPECT_FALSE(NamesAStream(u"\\\\server\\share\\qr.png"));
    EXPECT_TRUE(NamesAStream(u"C:\\folder\\qr.png:x"));
    EXPECT_TRUE(NamesAStream(u"\\\\?\\C:\\qr.png:x"));
}

TEST_F(ReplacingFile, ASaveRemovesWhatEarlierSavesOfTheNameLeftUnlessOneStillWritesIt) {
    // What killed saves left beside qr.out and other files (also under the marker of earlier
    // versions), and one a save still writes.
    for (const char* leaf : {"qr.out.~12345678", "qr.out.~98765", "qr.out.~12x", "qr.out.~",
                             "other.out.~5", "qr.output.~7", "qr.out.part-123", "qr.out.part-12x"})
        std::ofstream(Path() / leaf) << "fragment";
    TSystemFile writing;
    ASSERT_TRUE(writing.CreateNew(Name("qr.out.~55")));
    {
        TReplacingFile file(Name("qr.out"));
        file.Write("new", 3);
        file.Commit();
    }
    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    const std::vector<std::string> kept = {"other.out.~5", "qr.out",      "qr.out.part-12x",
                                           "qr.out.~",     "qr.out.~12x", "qr.out.~55",
                                           "qr.output.~7"};
    EXPECT_EQ(entries, kept);
    EXPECT_EQ(Read("qr.out"), "new");
    // Once its writer is gone, the next save removes that one too.
    ASSERT_TRUE(writing.Close());
    {
        TReplacingFile file(Name("qr.out"));
        file.Commit();
    }
    EXPECT_TRUE(Read("qr.out.~55").empty());
    EXPECT_EQ(Entries().size(), kept.size() - 1);
}

// The folder's entries as the system names them (not every name has a narrow form).
std::vector<std::u16string> WideEntries(const TTestFolder& folder) {
    std::vector<std::u16string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().u16string());
    std::sort(names.begin(), names.end());
    return names;
}

// The unfinished file that a save of the name writes beside it.
std::u16string UnfinishedFileOf(const TTestFolder& folder, const std::u16string& leaf) {
    TReplacingFile file((folder.Path() / leaf).u16string());
    file.Write("half", 4);
    std::vector<std::u16string> entries = WideEntries(folder);
    std::erase_if(entries, [&](const std::u16string& e) { return e == leaf || e == u"qr.out"; });
    return entries.size() == 1 ? entries[0] : std::u16string();
}

TEST_F(ReplacingFile, NamesUpToTheLongestAFolderEntryTakesAreSavedAndCleanedUpAfter) {
    // Leaves of 240 to 255 characters, and one of 254 bytes in 129 characters: where no marker
    // fits beside the name, the unfinished file gets a short name of its own in the same
    // folder, the same for every save of the name, so that what a killed save left is found.
    std::vector<std::u16string> leaves;
    for (size_t length : {240, 241, 245, 246, 250, 255})
        leaves.push_back(std::u16string(length - 4, u'q') + u".out");
    leaves.push_back(std::u16string(125, u'\u0434') + u".out");
    for (const std::u16string& leaf : leaves) {
        const std::u16string unfinished = UnfinishedFileOf(*this, leaf);
        ASSERT_FALSE(unfinished.empty()) << leaf.size();
        EXPECT_LE(fs::path(unfinished).u8string().size(), 255u) << leaf.size();
        EXPECT_EQ(WideEntries(*this), std::vector<std::u16string>{u"qr.out"}) << leaf.size();

        // As a killed save leaves it: the next save of the name removes it.
        TSystemFile killed;
        ASSERT_TRUE(killed.CreateNew((Path() / unfinished).u16string()));
        ASSERT_TRUE(killed.Close());
        {
            TReplacingFile file((Path() / leaf).u16string());
            file.Write("new", 3);
            file.Commit();
        }
        std::vector<std::u16string> saved = {leaf, u"qr.out"};
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(WideEntries(*this), saved) << leaf.size();
        std::ifstream in(Path() / leaf, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new") << leaf.size();
        in.close();
        fs::remove(Path() / leaf);
    }
    // Long names that differ in one character have unfinished files of different names.
    EXPECT_NE(UnfinishedFileOf(*this, std::u16string(250, u'a') + u".out").substr(0, 17),
              UnfinishedFileOf(*this, std::u16string(250, u'a') + u".ouu").substr(0, 17));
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
    const std::u16string fragment = name + u".~1";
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
