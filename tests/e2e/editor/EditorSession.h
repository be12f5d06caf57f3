#pragma once
// The real Notepad++ with Pixelgram installed, started by a test as a user starts it: each
// editor runs from a fresh copy of the portable layout that run-in-editor prepared, and the
// probe plugin inside it answers what only its own process can see. Every wait has a time-out.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "HostDriver.h"

namespace editor {

struct TMenuItem {
    int Depth = 0;
    std::string Text;
    int Id = 0;  // -1 for a submenu, 0 for a separator
};

struct TViewState {
    int View = -1;          // 0 the main view, 1 the second
    int CodePage = -1;      // the view's code page (65001 for UTF-8)
    std::string Selection;  // the selected bytes as a plugin reads them
};

class TEditor : public hostdriver::TEditorProcess {
public:
    struct TOptions {
        bool DarkMode = false;
        int Dpi = 96;
        // Pixelgram's package of the other width (x86 in the x64 editor and the other way
        // round) in place of the one built for this editor.
        bool OtherWidthPackage = false;
        // False: the constructor only starts the editor; WaitUntilReady waits for it.
        bool WaitForReady = true;
    };
    TEditor() : TEditor(TOptions{}) {}
    explicit TEditor(TOptions options);
    // Closes the editor if it still runs (ends it when it does not close) and removes its copy.
    ~TEditor() override;
    TEditor(const TEditor&) = delete;
    TEditor& operator=(const TEditor&) = delete;

    // The main window is up and the probe answers.
    bool Ready() const { return probe_ != nullptr; }
    // Waits for the main window and the probe, after a start with WaitForReady false.
    bool WaitUntilReady();
    DWORD ProcessId() const override { return processId_; }
    HWND MainWindow() override { return main_; }
    // From the start of the process to the probe's first answer.
    double StartSeconds() const { return startSeconds_; }

    // A probe command (see probe/PixelgramProbe.cpp) and its answer; nothing when the probe
    // did not answer or did not know the command.
    std::optional<std::string> Ask(const std::vector<std::wstring>& words);
    std::vector<TMenuItem> PluginsMenu();
    TViewState ActiveView();
    // A new document in the active view holding bytes, saved-as-is so closing asks nothing.
    bool NewDocument(const std::string& encoding, const std::string& bytes);
    // The command ID of Pixelgram's menu entry with this text; 0 when there is none.
    int PixelgramCommand(const std::string& text);

    // Runs Pixelgram's encode command as a click on its menu entry would.
    HWND OpenQrDialog();
    // Asks the editor to close as its close box does, and waits for the exit code.
    std::optional<DWORD> Close(DWORD timeout);
    std::optional<DWORD> WaitForExit(DWORD timeout) const;
    // Ends the editor at once, as a crash or the task manager would; true once it has ended.
    bool Kill();
    // The Unix path of a file in this editor's copy (its plugins\Config folder, ...).
    std::string File(const std::string& name) const { return folder_ + "/" + name; }
    // The notifications the probe saw ("ready", "shutdown"), also after the editor has ended.
    std::vector<std::string> ProbeLog() const;

private:
    std::string folder_;  // Unix path of this editor's copy
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    HWND main_ = nullptr;
    HWND probe_ = nullptr;
    double startSeconds_ = 0;
    std::chrono::steady_clock::time_point started_;
    int answers_ = 0;
};

// The Unix path of a file inside the editors' working folder.
std::string WorkFile(const std::string& name);

}  // namespace editor
