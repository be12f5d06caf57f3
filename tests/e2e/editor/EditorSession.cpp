/*
 * Starts a Notepad++ process from a private copy of a prepared folder and drives it from outside,
 * through window messages and through questions to a probe window inside it. The constructor
 * copies the folder, sets the resolution and the log variable, then creates the process;
 * WaitUntilReady fills in the two window handles that later calls use. Questions go through Ask,
 * whose text answers the menu, view and document methods build or parse. The process handle stays
 * open until the destructor, so exit codes can still be read after the editor has ended.
 */
#include "EditorSession.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "OutputSession.h"
#include "PixelgramSession.h"
#include "ProbeClient.h"

namespace editor {

namespace {

constexpr DWORD kStartWait = 60000;  // ms: a first start in a new prefix is slow

// An unset variable and an empty one both give an empty string, so callers need a single check.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::wstring Widen(const std::string& utf8) {
    // The first call only measures. The length is passed explicitly, so no terminating zero is
    // counted, and empty input gives an empty string.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// The value after "name=" in a line of name=value words.
std::string Field(const std::string& line, const std::string& name) {
    const size_t at = line.find(name + "=");
    if (at == std::string::npos) return {};
    const size_t start = at + name.size() + 1;
    // For "view=0 codepage=65001", view starts at 5 and the space is at 6, so one character is
    // taken. The last word has no space after it: find gives npos, and substr cuts the huge count
    // at the end of the line.
    return line.substr(start, line.find(' ', start) - start);
}

// The editor's main window: the one of its class in that process.
HWND MainWindowOf(DWORD process) {
    HWND window = nullptr;
    // Passing the last window found continues the search after it, so editors of other processes
    // are stepped over.
    while ((window = FindWindowExW(nullptr, window, L"Notepad++", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process) return window;
    }
    return nullptr;
}

// The display resolution that processes started from now on get.
void SetDpi(int dpi) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD value = static_cast<DWORD>(dpi);
    RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof(value));
    RegCloseKey(key);
}

// The editor's settings with dark mode on; the editor fills in everything left out.
const char kDarkModeConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<NotepadPlus>\n"
    "    <GUIConfigs>\n"
    "        <GUIConfig name=\"DarkMode\" enable=\"yes\" colorTone=\"0\" />\n"
    "    </GUIConfigs>\n"
    "</NotepadPlus>\n";

}  // namespace

std::string WorkFile(const std::string& name) {
    return Environment("PIXELGRAM_EDITOR_WORK") + "/" + name;
}

TEditor::TEditor(TOptions options) {
    // Gives each editor of this test process a folder of its own: editor-1, editor-2 and so on.
    static std::atomic<int> counter{0};
    folder_ = WorkFile("editor-" + std::to_string(++counter));
    const std::string template_ =
        Environment(options.OtherWidthPackage ? "PIXELGRAM_EDITOR_OTHER_WIDTH_TEMPLATE"
                                              : "PIXELGRAM_EDITOR_TEMPLATE");
    // The old folder has to go first: cp -r into an existing folder would put the copy inside it.
    // Returning here leaves process_ null, so Ready stays false.
    if (template_.empty() || !pixelgram::RunShell("rm -rf '" + folder_ + "' && cp -r '" +
                                                  template_ + "' '" + folder_ + "'"))
        return;
    if (options.DarkMode) {
        const std::wstring config = hostdriver::WinePath(folder_ + "/config.xml");
        HANDLE file =
            CreateFileW(config.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // One byte less than the array, which leaves out the terminating zero.
        WriteFile(file, kDarkModeConfig, sizeof(kDarkModeConfig) - 1, &written, nullptr);
        CloseHandle(file);
    }
    SetDpi(options.Dpi);

    const std::wstring log = hostdriver::WinePath(folder_ + "/probe.log");
    // The new process inherits this environment. The variable is cleared right after the start so
    // that later processes don't get this editor's log.
    SetEnvironmentVariableW(L"PIXELGRAM_PROBE_LOG", log.c_str());
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring commandLine =
        L"\"" + hostdriver::WinePath(folder_ + "/notepad++.exe") + L"\" -nosession";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    started_ = std::chrono::steady_clock::now();
    const BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &info);
    SetEnvironmentVariableW(L"PIXELGRAM_PROBE_LOG", nullptr);
    if (!created) return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
    if (options.WaitForReady) WaitUntilReady();
    if (options.Dpi != 96) SetDpi(96);
}

bool TEditor::WaitUntilReady() {
    if (process_ == nullptr) return false;
    // An editor that has already exited also ends the wait, so a failed start doesn't use up the
    // whole minute.
    pixelgram::WaitUntil(
        [&] {
            main_ = MainWindowOf(processId_);
            probe_ = probe::FindProbeWindow(processId_);
            return (main_ != nullptr && probe_ != nullptr) ||
                   WaitForSingleObject(process_, 0) == WAIT_OBJECT_0;
        },
        kStartWait);
    // Ready looks at probe_ alone, so a probe without a main window must not count.
    if (main_ == nullptr) probe_ = nullptr;
    // The answer itself doesn't matter here; getting one proves that the probe responds, and it
    // stops the start clock.
    if (probe_ != nullptr && Ask({L"dark"})) {
        startSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    } else {
        probe_ = nullptr;
    }
    return Ready();
}

TEditor::~TEditor() {
    if (process_ != nullptr) {
        if (!WaitForExit(0) && !Close(hostdriver::kWait)) TerminateProcess(process_, 99);
        // TerminateProcess can return before the process is gone, and its files should be released
        // before the folder is removed.
        WaitForSingleObject(process_, hostdriver::kWait);
        CloseHandle(process_);
    }
    pixelgram::RunShell("rm -rf '" + folder_ + "'");
}

std::optional<std::string> TEditor::Ask(const std::vector<std::wstring>& words) {
    // A new file for each question keeps a late answer to one that timed out from being read as
    // the answer to the next.
    const std::string answerFile = folder_ + "/answer-" + std::to_string(++answers_) + ".txt";
    return probe::Ask(probe_, words, hostdriver::WinePath(answerFile), hostdriver::kWait);
}

std::vector<TMenuItem> TEditor::PluginsMenu() {
    std::vector<TMenuItem> items;
    const std::string answer = Ask({L"menu"}).value_or("");
    size_t start = 0;
    for (size_t end; (end = answer.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = answer.substr(start, end - start);
        // Splitting at the first and last tab lets the text hold tabs itself:
        // "1\tOpen\tCtrl+O\t42" gives depth 1, text "Open\tCtrl+O" and ID 42.
        const size_t first = line.find('\t'), last = line.rfind('\t');
        if (first == std::string::npos || first == last) continue;
        items.push_back({std::atoi(line.substr(0, first).c_str()),
                         line.substr(first + 1, last - first - 1),
                         std::atoi(line.substr(last + 1).c_str())});
    }
    return items;
}

int TEditor::PixelgramCommand(const std::string& text) {
    return probe::MenuCommand(Ask({L"menu"}).value_or(""), "Pixelgram", text);
}

TViewState TEditor::ActiveView() {
    const std::string answer = Ask({L"state"}).value_or("");
    TViewState state;
    // Without an answer the defaults of -1 remain, which differ from the 0 that a missing field
    // would give.
    if (answer.empty()) return state;
    state.View = std::atoi(Field(answer, "view").c_str());
    state.CodePage = std::atoi(Field(answer, "codepage").c_str());
    // The selection travels as hex, so spaces and line ends in it can't break up the words of the
    // answer.
    state.Selection = probe::FromHex(Field(answer, "selection"));
    return state;
}

bool TEditor::NewDocument(const std::string& encoding, const std::string& bytes) {
    // Stops at the first question that fails; an empty answer still counts as success. "saved"
    // comes last because setting the text modifies the document again.
    return Ask({L"new", Widen(encoding)}) && Ask({L"text", Widen(probe::Hex(bytes))}) &&
           Ask({L"saved"});
}

HWND TEditor::OpenQrDialog() {
    const int command = PixelgramCommand("&Encode selection to QR code");
    if (command == 0) return nullptr;
    // Posted, not sent, so the test isn't blocked while the editor runs the command.
    PostMessageW(main_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return WaitForWindow(L"QR Code");
}

std::optional<DWORD> TEditor::Close(DWORD timeout) {
    PostMessageW(main_, WM_CLOSE, 0, 0);
    return WaitForExit(timeout);
}

std::optional<DWORD> TEditor::WaitForExit(DWORD timeout) const {
    // A time-out of 0 only checks whether the process has ended.
    if (process_ == nullptr || WaitForSingleObject(process_, timeout) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

bool TEditor::Kill() {
    if (process_ == nullptr) return false;
    TerminateProcess(process_, 1);
    // The handle stays open, so the destructor sees that the editor has ended and doesn't ask it
    // to close.
    return WaitForExit(hostdriver::kWait).has_value();
}

std::vector<std::string> TEditor::ProbeLog() const {
    std::vector<std::string> lines;
    const std::string text = pixelgram::ReadFileBytes(hostdriver::WinePath(folder_ + "/probe.log"));
    size_t start = 0;
    // Only lines ended by a newline are taken; an unfinished last one is left out.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

}  // namespace editor
