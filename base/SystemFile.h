#pragma once
// The few file calls a replacing file needs, made with the system's own functions: the C++
// library's streams and file system would bring most of its locale code into the plugin.
// One implementation for Windows (win/SystemFile.cpp), one for POSIX systems
// (posix/SystemFile.cpp). Names are UTF-16 on both; nothing here raises.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// How a call ended. A failure carries the system's description of it, without a closing full
// stop, for the caller's message.
struct TFileCallResult {
    enum TOutcome {
        Done,
        NameTaken,  // CreateNew only: a file or folder already has the name
        Failed,
    };
    TOutcome outcome = Done;
    std::u16string reason;

    explicit operator bool() const { return outcome == Done; }
};

// An open file that only this object writes; closed when it goes, without a word on failure.
class TSystemFile {
public:
    TSystemFile();
    ~TSystemFile();
    TSystemFile(TSystemFile&&) noexcept;
    TSystemFile& operator=(TSystemFile&&) noexcept;

    // Creates the file and opens it for writing; never opens or empties one that exists.
    TFileCallResult CreateNew(const std::u16string& name);
    // Writes every byte or fails.
    TFileCallResult Write(const void* data, size_t size);
    // Closes the file; a failure here may mean that written data was lost.
    TFileCallResult Close();
    bool IsOpen() const { return open_ != nullptr; }

private:
    struct TOpen;  // the system's handle
    std::unique_ptr<TOpen> open_;
};

// Gives the file the target name, replacing the file that has it; both are on one volume.
TFileCallResult MoveReplacing(const std::u16string& from, const std::u16string& to);
TFileCallResult RemoveFile(const std::u16string& name);

// Whether a file of that name is there and marked read-only, which the system keeps from
// being replaced (Wine would replace it all the same).
bool IsReadOnlyFile(const std::u16string& name);
// The full names of the files in name's folder whose names start with name's own followed by
// suffix.
std::vector<std::u16string> FilesNamedAfter(const std::u16string& name,
                                            const std::u16string& suffix);
// Removes the file unless a process still has it open (a TSystemFile being written); false
// when it stays.
bool RemoveUnlessOpen(const std::u16string& name);
