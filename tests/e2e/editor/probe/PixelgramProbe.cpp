// PixelgramProbe.dll: a test-only plugin installed beside Pixelgram in the real editor. It sees
// what cannot be read from another process under Wine (menus, toolbar buttons, answers
// through out-pointers) and prepares documents through the editor's own commands.
//
// Once the editor is ready the probe opens a hidden window of class "PixelgramProbe". A test
// sends it WM_COPYDATA (dwData 'PR') with UTF-16 text "ANSWER-FILE\tCOMMAND\tARG...": the
// probe carries the command out, writes its answer (UTF-8 lines) to the file and returns TRUE,
// or FALSE for an unknown command. With PIXELGRAM_PROBE_LOG set, it also appends the editor's
// notifications that tests care about ("ready", "shutdown") to that file as they arrive.
//
// Commands:
//   menu                 the Plugins menu, one line per item: DEPTH<TAB>TEXT<TAB>ID (-1 for
//                        a submenu, 0 for a separator)
//   toolbar              the toolbar's buttons: COMMAND-ID<TAB>IMAGE-INDEX
//   dark                 1 when the editor is in dark mode, else 0
//   new ansi|utf8        a new document in that encoding in the active view (the active one
//                        when it is empty)
//   text HEX             the active view's text, as bytes
//   select ANCHOR CARET  a stream selection
//   rect ANCHOR CARET    a rectangular selection between two positions
//   other-view           moves the document to the other view, which becomes active
//   saved                marks the active document unmodified, so closing asks nothing
//   document             the active view's whole text, as hex bytes
//   undo                 undoes the active view's last step
//   crash                reads through a null pointer, as a faulty plugin would
//   state                view=N codepage=N selection=HEX: the active view as a plugin sees it
//   fill MEGABYTES       the active view's text: that many megabytes of lines of the letter a,
//                        appended a megabyte at a time (the probe never holds more), all
//                        selected
//   memory               private=BYTES peak=BYTES: the editor's committed memory now and at
//                        its highest so far

#include <windows.h>
// The toolbar messages; they need windows.h first.
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ProbeClient.h"

namespace {

// The editor's records and numbers used here.
struct NppData {
    HWND npp, mainView, secondView;
};
struct FuncItem {
    wchar_t name[64];
    void (*function)();
    int id;
    bool checked;
    void* shortcut;
};
struct Notification {
    HWND from;
    UINT_PTR id;
    UINT code;
};

constexpr UINT kNppMsg = WM_USER + 1000;
constexpr UINT NPPM_GETCURRENTSCINTILLA = kNppMsg + 4;
constexpr UINT NPPM_GETMENUHANDLE = kNppMsg + 25;
constexpr UINT NPPM_MENUCOMMAND = kNppMsg + 48;
constexpr UINT NPPM_ISDARKMODEENABLED = kNppMsg + 107;
constexpr WPARAM NPPPLUGINMENU = 0;
constexpr UINT NPPN_READY = 1001;
constexpr UINT NPPN_SHUTDOWN = 1009;
constexpr int IDM_FILE_NEW = 41001;
constexpr int IDM_FORMAT_ANSI = 45004;
constexpr int IDM_FORMAT_AS_UTF_8 = 45008;
constexpr int IDM_VIEW_GOTO_ANOTHER_VIEW = 10001;
constexpr int IDM_EDIT_PASTE = 42005;

constexpr UINT SCI_SETSAVEPOINT = 2014;
constexpr UINT SCI_GETLENGTH = 2006;
constexpr UINT SCI_GETCODEPAGE = 2137;
constexpr UINT SCI_SETSEL = 2160;
constexpr UINT SCI_GETSELTEXT = 2161;
constexpr UINT SCI_SETTEXT = 2181;
constexpr UINT SCI_GETTEXT = 2182;
constexpr UINT SCI_UNDO = 2176;
constexpr UINT SCI_APPENDTEXT = 2282;
constexpr UINT SCI_SETEOLMODE = 2031;
constexpr UINT SCI_GETSELECTIONS = 2570;
constexpr UINT SCI_ADDSELECTION = 2573;
constexpr UINT SCI_GETSELECTIONNCARET = 2577;
constexpr UINT SCI_GETSELECTIONNANCHOR = 2579;
constexpr UINT SCI_SETRECTANGULARSELECTIONCARET = 2588;
constexpr UINT SCI_SETRECTANGULARSELECTIONANCHOR = 2590;

constexpr ULONG_PTR kRequest = 0x5052;

NppData editor{};
HWND probeWindow = nullptr;
FuncItem commands[1] = {{L"Probe", [] {}, 0, false, nullptr}};

void AppendLog(const char* line) {
    wchar_t path[MAX_PATH];
    if (GetEnvironmentVariableW(L"PIXELGRAM_PROBE_LOG", path, MAX_PATH) == 0) return;
    FILE* file = _wfopen(path, L"ab");
    if (file == nullptr) return;
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
}

HWND ActiveView() {
    int view = 0;
    SendMessageW(editor.npp, NPPM_GETCURRENTSCINTILLA, 0, reinterpret_cast<LPARAM>(&view));
    return view == 0 ? editor.mainView : editor.secondView;
}

LRESULT View(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(ActiveView(), message, wParam, lParam);
}

void MenuLines(HMENU menu, int depth, std::string& out) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 255;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item)) continue;
        const long id = item.hSubMenu != nullptr            ? -1
                        : (item.fType & MFT_SEPARATOR) != 0 ? 0
                                                            : static_cast<long>(item.wID);
        out += std::to_string(depth) + "\t" + probe::Utf8(text) + "\t" + std::to_string(id) + "\n";
        if (item.hSubMenu != nullptr) MenuLines(item.hSubMenu, depth + 1, out);
    }
}

BOOL CALLBACK FindToolbar(HWND window, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != L"ToolbarWindow32") return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

std::string ToolbarLines() {
    HWND toolbar = nullptr;
    EnumChildWindows(editor.npp, FindToolbar, reinterpret_cast<LPARAM>(&toolbar));
    if (toolbar == nullptr) return {};
    std::string out;
    const auto count = SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (!SendMessageW(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(&button)))
            continue;
        if ((button.fsStyle & BTNS_SEP) != 0) continue;
        out += std::to_string(button.idCommand) + "\t" + std::to_string(button.iBitmap) + "\n";
    }
    return out;
}

// Carries out one request; false when the command is unknown.
// A thread that faults at once (a named function: on 32-bit Windows a thread routine must be
// __stdcall, which a lambda cannot become).
DWORD WINAPI CrashingThread(void*) { return *static_cast<volatile DWORD*>(nullptr); }

bool Run(const std::vector<std::wstring>& words, std::string& answer) {
    const std::wstring& command = words[0];
    auto argument = [&](size_t i) { return i < words.size() ? words[i] : std::wstring(); };
    if (command == L"menu") {
        auto* menu =
            reinterpret_cast<HMENU>(SendMessageW(editor.npp, NPPM_GETMENUHANDLE, NPPPLUGINMENU, 0));
        if (menu != nullptr) MenuLines(menu, 0, answer);
    } else if (command == L"toolbar") {
        answer = ToolbarLines();
    } else if (command == L"dark") {
        answer = SendMessageW(editor.npp, NPPM_ISDARKMODEENABLED, 0, 0) ? "1" : "0";
    } else if (command == L"new") {
        // The editor's first, empty document serves as the new one.
        if (View(SCI_GETLENGTH) != 0) SendMessageW(editor.npp, NPPM_MENUCOMMAND, 0, IDM_FILE_NEW);
        SendMessageW(editor.npp, NPPM_MENUCOMMAND, 0,
                     argument(1) == L"ansi" ? IDM_FORMAT_ANSI : IDM_FORMAT_AS_UTF_8);
    } else if (command == L"text") {
        const std::wstring hex = argument(1);
        const std::string bytes = probe::FromHex(std::string(hex.begin(), hex.end()));
        View(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
    } else if (command == L"select" || command == L"rect") {
        const auto anchor = static_cast<WPARAM>(std::wcstol(argument(1).c_str(), nullptr, 10));
        const auto caret = static_cast<WPARAM>(std::wcstol(argument(2).c_str(), nullptr, 10));
        if (command == L"select") {
            View(SCI_SETSEL, anchor, static_cast<LPARAM>(caret));
        } else {
            View(SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
            View(SCI_SETRECTANGULARSELECTIONCARET, caret);
        }
    } else if (command == L"add-select") {
        // One more selection beside those there are.
        View(SCI_ADDSELECTION, static_cast<WPARAM>(std::wcstol(argument(2).c_str(), nullptr, 10)),
             std::wcstol(argument(1).c_str(), nullptr, 10));
    } else if (command == L"selections") {
        // Every selection as anchor-caret, separated by spaces.
        for (LRESULT i = 0, n = View(SCI_GETSELECTIONS); i < n; ++i) {
            if (i > 0) answer += ' ';
            answer += std::to_string(View(SCI_GETSELECTIONNANCHOR, static_cast<WPARAM>(i))) + "-" +
                      std::to_string(View(SCI_GETSELECTIONNCARET, static_cast<WPARAM>(i)));
        }
    } else if (command == L"eol") {
        View(SCI_SETEOLMODE, static_cast<WPARAM>(std::wcstol(argument(1).c_str(), nullptr, 10)));
    } else if (command == L"paste") {
        SendMessageW(editor.npp, NPPM_MENUCOMMAND, 0, IDM_EDIT_PASTE);
    } else if (command == L"other-view") {
        SendMessageW(editor.npp, NPPM_MENUCOMMAND, 0, IDM_VIEW_GOTO_ANOTHER_VIEW);
    } else if (command == L"crash") {
        // On a thread of its own: the system swallows a fault inside a window procedure.
        HANDLE thread = CreateThread(nullptr, 0, CrashingThread, nullptr, 0, nullptr);
        if (thread != nullptr) CloseHandle(thread);
    } else if (command == L"saved") {
        View(SCI_SETSAVEPOINT);
    } else if (command == L"document") {
        std::string text(static_cast<size_t>(View(SCI_GETLENGTH)) + 1, '\0');
        View(SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        text.pop_back();
        answer = probe::Hex(text);
    } else if (command == L"undo") {
        View(SCI_UNDO);
    } else if (command == L"state") {
        int view = -1;
        SendMessageW(editor.npp, NPPM_GETCURRENTSCINTILLA, 0, reinterpret_cast<LPARAM>(&view));
        std::string selection(static_cast<size_t>(View(SCI_GETSELTEXT)) + 1, '\0');
        View(SCI_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selection.data()));
        selection.resize(selection.find('\0') == std::string::npos ? selection.size()
                                                                   : selection.find('\0'));
        answer = "view=" + std::to_string(view) +
                 " codepage=" + std::to_string(View(SCI_GETCODEPAGE)) +
                 " selection=" + probe::Hex(selection);
    } else if (command == L"fill") {
        const long megabytes = std::wcstol(argument(1).c_str(), nullptr, 10);
        // Lines of 64 bytes: one line of megabytes would keep the view measuring it.
        std::string chunk(1 << 20, 'a');
        for (size_t i = 62; i + 1 < chunk.size(); i += 64) chunk.replace(i, 2, "\r\n");
        View(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        for (long i = 0; i < megabytes; ++i)
            View(SCI_APPENDTEXT, chunk.size(), reinterpret_cast<LPARAM>(chunk.data()));
        View(SCI_SETSEL, 0, -1);
    } else if (command == L"memory") {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof(counters);
        GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof(counters));
        // Wine leaves PrivateUsage at 0; the page-file figures are the committed memory.
        answer = "private=" + std::to_string(counters.PagefileUsage) +
                 " peak=" + std::to_string(counters.PeakPagefileUsage);
    } else {
        return false;
    }
    return true;
}

bool WriteAnswer(const std::wstring& path, const std::string& answer) {
    // Written beside and moved into place, so the test never reads half an answer.
    const std::wstring part = path + L".part";
    FILE* file = _wfopen(part.c_str(), L"wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(answer.data(), 1, answer.size(), file) == answer.size();
    if (std::fclose(file) != 0 || !written) return false;
    return MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

LRESULT CALLBACK ProbeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->dwData != kRequest) return FALSE;
    const std::wstring request(static_cast<const wchar_t*>(data->lpData),
                               data->cbData / sizeof(wchar_t));
    std::vector<std::wstring> words;
    for (size_t start = 0;;) {
        const size_t tab = request.find(L'\t', start);
        words.push_back(request.substr(start, tab - start));
        if (tab == std::wstring::npos) break;
        start = tab + 1;
    }
    if (words.size() < 2) return FALSE;
    const std::wstring answerFile = words[0];
    words.erase(words.begin());
    std::string answer;
    return Run(words, answer) && WriteAnswer(answerFile, answer);
}

void OpenProbeWindow() {
    WNDCLASSW type{};
    type.lpfnWndProc = ProbeProcedure;
    type.hInstance = GetModuleHandleW(L"PixelgramProbe.dll");
    type.lpszClassName = L"PixelgramProbe";
    RegisterClassW(&type);
    probeWindow = CreateWindowExW(0, L"PixelgramProbe", L"PixelgramProbe", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, type.hInstance, nullptr);
}

}  // namespace

extern "C" {

__declspec(dllexport) BOOL isUnicode() { return TRUE; }
__declspec(dllexport) void setInfo(NppData data) { editor = data; }
__declspec(dllexport) const wchar_t* getName() { return L"Pixelgram Probe"; }
__declspec(dllexport) FuncItem* getFuncsArray(int* count) {
    *count = 1;
    return commands;
}
__declspec(dllexport) void beNotified(Notification* notification) {
    if (notification->from != editor.npp) return;
    if (notification->code == NPPN_READY) {
        OpenProbeWindow();
        AppendLog("ready");
    } else if (notification->code == NPPN_SHUTDOWN) {
        AppendLog("shutdown");
        if (probeWindow != nullptr) DestroyWindow(probeWindow);
        probeWindow = nullptr;
    }
}
__declspec(dllexport) LRESULT messageProc(UINT, WPARAM, LPARAM) { return TRUE; }
}
