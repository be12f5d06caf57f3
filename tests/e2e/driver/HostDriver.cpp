#include "HostDriver.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace hostdriver {

namespace {

// Keeps an argument with spaces in one piece on the command line; a quote inside it gets a
// backslash, so a b"c becomes "a b\"c".
std::wstring Quote(const std::wstring& arg) {
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// Builds the block CreateProcessW expects: zero-terminated NAME=VALUE strings, closed by one more
// zero. An inherited A=1 with the addition B=2 gives A=1, 0, B=2, 0, 0.
std::vector<wchar_t> EnvironmentWith(const std::vector<std::wstring>& additions) {
    std::vector<wchar_t> block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; *entry != 0; entry += wcslen(entry) + 1) {
        block.insert(block.end(), entry, entry + wcslen(entry) + 1);
    }
    FreeEnvironmentStringsW(current);
    for (const std::wstring& entry : additions) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(0);
    }
    block.push_back(0);
    return block;
}

std::wstring TempLogPath() {
    // The process id separates test programs that run at the same time, the counter separates
    // hosts within one of them; it is atomic so that two threads cannot draw the same number.
    static std::atomic<int> counter{0};
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"pixelgram-host-" + std::to_wstring(GetCurrentProcessId()) +
           L"-" + std::to_wstring(++counter) + L".log";
}

template <class Predicate>
bool PollFor(DWORD timeout, Predicate done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    // The condition is tested before the clock, so a timeout of 0 still tests it once.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        Sleep(10);
    }
    return true;
}

// Search terms and result in one, passed through EnumWindows as its LPARAM. The caption is
// borrowed and must outlive the search.
struct FindWindow {
    DWORD process;
    const std::wstring* caption;
    bool visible;
    HWND found;
};

// Without a window manager (a bare X display) Wine waits two seconds for every top-level
// window that it hides while the window counts as managed. Unmanaged windows draw their own
// frames and hide at once. Read by each Wine process at start, so it is set before the first.
void UnmanagedWineWindows() {
    static std::once_flag once;
    std::call_once(once, [] {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            const wchar_t value[] = L"N";
            // sizeof(value) counts bytes with the terminating zero, as REG_SZ wants: two wide
            // characters, 4 bytes.
            RegSetValueExW(key, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           sizeof(value));
            RegCloseKey(key);
        }
    });
}

}  // namespace

// Wine shows the Unix root as drive Z:, so /tmp/a.dll becomes Z:\tmp\a.dll.
std::wstring WinePath(const std::string& unixPath) {
    std::wstring path = L"Z:";
    for (char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

std::wstring HostProgram() { return WinePath(PIXELGRAM_HOST_EXE); }

THost::THost(const std::wstring& plugin, std::vector<std::wstring> args,
             std::vector<std::wstring> environment)
    : logPath_(TempLogPath()) {
    UnmanagedWineWindows();
    std::wstring commandLine =
        Quote(HostProgram()) + L" --plugin " + Quote(plugin) + L" --log " + Quote(logPath_);
    for (const std::wstring& arg : args) commandLine += L" " + Quote(arg);
    // The debugged process must be created by the thread that waits for its events.
    debugger_ = std::thread(&THost::DebugLoop, this, commandLine, EnvironmentWith(environment));
    {
        std::unique_lock lock(mutex_);
        // DebugLoop sets process_ and processId_ before started_, under the same mutex. After this
        // wait both can be read without the lock, since nothing writes them again.
        changed_.wait(lock, [&] { return started_; });
    }
    // With no process there is nothing to wait for. A host that dies while starting ends the wait
    // early, because WaitForLog also watches for the exit.
    ready_ = process_ != nullptr && WaitForLog("ready").has_value();
}

THost::~THost() {
    if (process_ != nullptr && !WaitForExit(0)) {
        Control(L"exit");
        if (!WaitForExit(kWait)) TerminateProcess(process_, 99);
    }
    // DebugLoop still uses process_ to read debug strings, so the thread is joined before the
    // handle is closed. The log is deleted last, when the host no longer writes to it.
    if (debugger_.joinable()) debugger_.join();
    if (process_ != nullptr) CloseHandle(process_);
    DeleteFileW(logPath_.c_str());
}

void THost::DebugLoop(std::wstring commandLine, std::vector<wchar_t> environment) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the thread's own modifiable copy. The
    // Unicode flag is needed because the environment block holds wide characters.
    const BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                        DEBUG_ONLY_THIS_PROCESS | CREATE_UNICODE_ENVIRONMENT,
                                        environment.data(), nullptr, &startup, &info);
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        if (created) {
            process_ = info.hProcess;
            processId_ = info.dwProcessId;
            CloseHandle(info.hThread);
        } else {
            // A failed start counts as an exit, so that waits for the exit, a log line or a debug
            // line return instead of running into their timeouts.
            exited_ = true;
        }
    }
    changed_.notify_all();
    if (!created) return;
    for (;;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, INFINITE)) break;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                // The debugger owns the file handle that comes with this event and with each DLL
                // load; left open, it would hold on to the file.
                if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
                break;
            case EXCEPTION_DEBUG_EVENT:
                // C++ exceptions and the like belong to the program's own handlers.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    status = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case OUTPUT_DEBUG_STRING_EVENT: {
                const auto& text = event.u.DebugString;
                std::string line(text.nDebugStringLength, '\0');
                SIZE_T read = 0;
                // The text lies in the host's memory, which is read now while the host stands
                // still until ContinueDebugEvent. The line is then cut at its first zero or at the
                // bytes really read; a failed read leaves an empty line.
                ReadProcessMemory(process_, text.lpDebugStringData, line.data(), line.size(),
                                  &read);
                line.resize(std::min<size_t>(read, strnlen(line.data(), read)));
                {
                    std::lock_guard lock(mutex_);
                    debugLines_.push_back(line);
                }
                changed_.notify_all();
                break;
            }
            default:
                break;
        }
        const bool exited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
        if (exited) {
            std::lock_guard lock(mutex_);
            exitCode_ = event.u.ExitProcess.dwExitCode;
        }
        // The exit code is stored first, but exited_ is set after this call, which lets the
        // process finish. Whoever sees exited_ therefore finds the final code and the complete
        // debug lines.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (exited) break;
    }
    {
        std::lock_guard lock(mutex_);
        exited_ = true;
    }
    changed_.notify_all();
}

// Several hosts may be running with the same window class, so the walk goes on until the process
// id matches too. Null means that the window does not exist yet or is already gone.
HWND THost::MainWindow() {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"PixelgramTestHost", nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == processId_) return window;
    }
    return nullptr;
}

bool THost::Control(const std::wstring& line) {
    HWND window = MainWindow();
    if (window == nullptr) return false;
    // The size is in bytes and no terminating zero is sent: "exit" goes out as 8 bytes. The call
    // is synchronous, so the pointer into line stays valid while the host reads it.
    COPYDATASTRUCT data{0x5047, static_cast<DWORD>(line.size() * sizeof(wchar_t)),
                        const_cast<wchar_t*>(line.data())};
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                               kWait, &answer) != 0 &&
           answer == TRUE;
}

std::vector<std::string> THost::Log() const {
    std::vector<std::string> lines;
    // The host may still have the log open for writing, so the sharing flags must allow that. A
    // log not yet created reads as no lines.
    HANDLE file = CreateFileW(logPath_.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));  // a line still being written is left out
    }
    return lines;
}

std::optional<std::string> THost::WaitForLog(const std::string& text, DWORD timeout) const {
    std::optional<std::string> found;
    // Each round reads the whole log again and takes the first line containing text, even one
    // written before this call.
    PollFor(timeout, [&] {
        for (const std::string& line : Log()) {
            if (line.find(text) != std::string::npos) {
                found = line;
                return true;
            }
        }
        return WaitForExit(0).has_value();  // no more lines will come
    });
    if (!found) {  // the process may have written it just before it ended
        for (const std::string& line : Log()) {
            if (line.find(text) != std::string::npos) return line;
        }
    }
    return found;
}

std::vector<std::string> THost::DebugLines() const {
    // The debug thread may append at any moment, so a copy is returned. Its size can serve as
    // `from` in WaitForDebug to skip the lines already seen.
    std::lock_guard lock(mutex_);
    return debugLines_;
}

std::optional<std::string> THost::WaitForDebug(const std::string& text, DWORD timeout,
                                               size_t from) const {
    std::unique_lock lock(mutex_);
    std::optional<std::string> found;
    // The lines are searched before exited_ is looked at, so a line that came just before the end
    // is still found.
    changed_.wait_for(lock, std::chrono::milliseconds(timeout), [&] {
        for (size_t i = from; i < debugLines_.size(); ++i) {
            if (debugLines_[i].find(text) != std::string::npos) {
                found = debugLines_[i];
                return true;
            }
        }
        return exited_;
    });
    return found;
}

// A window enumeration callback: a named function, since on 32-bit Windows it must be
// __stdcall, which a lambda cannot become.
static BOOL CALLBACK MatchWindowCaption(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<FindWindow*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != s->process || (s->visible && !IsWindowVisible(window))) return TRUE;
    // Holds 255 characters and the zero; a longer caption arrives cut and so does not match its
    // full text.
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);  // the caption, without asking the window
    if (*s->caption != text) return TRUE;
    s->found = window;
    return FALSE;
}

HWND TEditorProcess::WaitForWindow(const std::wstring& caption, bool visible, DWORD timeout) const {
    FindWindow search{ProcessId(), &caption, visible, nullptr};
    PollFor(timeout, [&] {
        EnumWindows(MatchWindowCaption, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

// A timeout of 0 just asks whether the process has ended; nullopt means it is still running.
std::optional<DWORD> THost::WaitForExit(DWORD timeout) const {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeout), [&] { return exited_; })) {
        return std::nullopt;
    }
    return exitCode_;
}

bool THost::Kill() {
    if (process_ == nullptr) return false;
    TerminateProcess(process_, 1);
    // The exit passes through DebugLoop like a normal one, so this waits for exited_; a host that
    // had already ended gives true as well.
    return WaitForExit().has_value();
}

std::wstring WindowText(HWND window) {
    // The whole text, however long (an about box's credits run past a thousand characters).
    // The window's thread may be slow to answer on a loaded machine: an empty text then would
    // fail a test that the program passes.
    DWORD_PTR size = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kWait, &size);
    std::wstring text(static_cast<size_t>(size) + 1, L'\0');
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_NORMAL, kWait, &length);
    text.resize(std::min<size_t>(length, text.size() - 1));
    return text;
}

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    // Compares whole lines, unlike WaitForLog, which accepts a part of one.
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace hostdriver
