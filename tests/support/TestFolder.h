#pragma once
// A folder of its own for each test under the system's temporary folder, named after the
// running test and the process: empty when the test starts, removed when it ends. Fixtures of
// file tests derive from it to name files in it and read back what was written. The process's
// id keeps two programs that run at once (a test's plain and sanitizer builds share /tmp) out
// of each other's folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

class TTestFolder {
public:
    explicit TTestFolder(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() /
                (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                 std::to_string(ProcessId()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TTestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A file's name in the folder, as the program under test takes names.
    std::u16string Name(const char* leaf) const { return (path_ / leaf).u16string(); }
    // The file's bytes; empty when there is no such file.
    template <class TBytes = std::string>
    TBytes Read(const char* leaf) const {
        std::ifstream in(path_ / leaf, std::ios::binary);
        return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every entry of the folder, so tests can see that nothing was left behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    static long ProcessId() {
#ifdef _WIN32
        return _getpid();
#else
        return getpid();
#endif
    }

    std::filesystem::path path_;
};
