#pragma once
// Drives the stand-in editor from a test: starts it as a debugged child process (so the
// plugin's OutputDebugStringA lines arrive here), waits until it is up, talks to it over its
// control channel, reads its log and finds its windows. All waits have time-outs.

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hostdriver {

constexpr DWORD kWait = 10000;  // ms: generous for a loaded machine, never slept through

// The editor program and a Unix path as Wine's Z: drive path.
std::wstring HostProgram();
std::wstring WinePath(const std::string& unixPath);

// A running editor, the stand-in or the real one: its process and its top-level windows.
class TEditorProcess {
public:
    virtual ~TEditorProcess() = default;
    virtual DWORD ProcessId() const = 0;
    virtual HWND MainWindow() = 0;
    // A top-level window of the process with this caption (and visible, if asked).
    HWND WaitForWindow(const std::wstring& caption, bool visible = true,
                       DWORD timeout = kWait) const;
};

class THost : public TEditorProcess {
public:
    // plugin: the library to load; args: further host options (see the host's HostOptions.h);
    // environment: NAME=VALUE entries added to the host's environment.
    THost(const std::wstring& plugin, std::vector<std::wstring> args = {},
          std::vector<std::wstring> environment = {});
    // Asks the editor to exit and waits; ends the process if it does not.
    ~THost();
    THost(const THost&) = delete;
    THost& operator=(const THost&) = delete;

    bool Ready() const { return ready_; }  // the host logged "ready"
    DWORD ProcessId() const override { return processId_; }
    HWND MainWindow() override;

    // A control line (see the host's HostWindow.h); returns false when it was not delivered.
    bool Control(const std::wstring& line);
    bool RunCommand(int index) { return Control(L"run " + std::to_wstring(index)); }

    std::vector<std::string> Log() const;
    // Waits for a log line that contains text; returns it.
    std::optional<std::string> WaitForLog(const std::string& text, DWORD timeout = kWait) const;
    std::vector<std::string> DebugLines() const;
    // Waits until a debug line (after the first `from` lines) contains text; returns it.
    std::optional<std::string> WaitForDebug(const std::string& text, DWORD timeout = kWait,
                                            size_t from = 0) const;

    // The exit code once the process has ended.
    std::optional<DWORD> WaitForExit(DWORD timeout = kWait) const;
    // Ends the process at once, as a crash or the task manager would; true once it has ended.
    bool Kill();

private:
    void DebugLoop(std::wstring commandLine, std::vector<wchar_t> environment);

    std::wstring logPath_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> debugLines_;
    bool started_ = false, exited_ = false;
    DWORD exitCode_ = 0;
    DWORD processId_ = 0;
    HANDLE process_ = nullptr;
    bool ready_ = false;
    std::thread debugger_;
};

// Text of a window of another process (a control's text included).
std::wstring WindowText(HWND window);
// Counts the lines equal to line.
size_t Count(const std::vector<std::string>& lines, const std::string& line);

}  // namespace hostdriver
