/*
 * Plays the editor towards a plugin: it shows two views and a toolbar, answers the plugin's
 * numbered messages, notifies it, runs its commands and carries out control lines that arrive by
 * WM_COPYDATA. The state sits in one global record, so a process can have one host window.
 * CreateHostWindow comes first: it builds the controls, hands the plugin its handles and reads its
 * command table. StartHost then sends the opening notifications and sets started, before which
 * changes in the views are not reported. Control lines are queued on arrival and run from a posted
 * message.
 */
#include "HostWindow.h"

#include <commctrl.h>

#include <cwchar>
#include <deque>
#include <sstream>
#include <vector>

#include "ClipboardFile.h"
#include "EditorViews.h"
#include "HostLog.h"

namespace {

constexpr UINT kRunControl = WM_APP + 1;
constexpr int kFileClose = 41003;
constexpr int kFileExit = 41011;
constexpr UINT kNppmGetCurrentScintilla = 2028, kNppmGetPluginsConfigDir = 2070,
               kNppmAddToolbarIcon = 2065, kNppmGetNppVersion = 2074,
               kNppmGetCurrentBufferId = 2084, kNppmAddToolbarIconDark = 2125,
               kNppmDarkModeSubclass = 2136;
constexpr std::uint32_t kNppnReady = 1001, kNppnToolbar = 1002, kNppnBeforeClose = 1003,
                        kNppnClosed = 1005, kNppnShutdown = 1009, kNppnBufferActivated = 1010,
                        kScnUpdateUi = 2007, kScnModified = 2008;

// views holds the edit controls on screen, pluginViews the handles the plugin was given. They
// differ only in the second slot, when a hung view is asked for. Text, focus and layout therefore
// go through views, and the senders of notifications come from pluginViews.
struct Host {
    const HostOptions* options = nullptr;
    PluginLibrary* plugin = nullptr;
    HWND window = nullptr, toolbar = nullptr, views[2] = {}, pluginViews[2] = {};
    HIMAGELIST images = nullptr;
    HMENU pluginMenu = nullptr;
    // The plugin's own table, not a copy: ReadCommandTable writes the ids into it and WM_COMMAND
    // calls the routines through it, so it must stay valid while the window lives.
    wire::Command* commands = nullptr;
    std::int32_t commandCount = 0;
    int current = 0;
    // CloseFile adds 0x10 each time, so the last hex digit stays 1 for the first view and 2 for
    // the second, and the two never share an id.
    std::uintptr_t buffers[2] = {0x1001, 0x2002};
    bool started = false;
    std::deque<std::wstring> control;
    std::wstring configDir;
} host;

// The folder for plugin settings: as given, or plugins\Config beside the program, as the
// editor keeps it in a local installation. Made with its parents when missing.
std::wstring PluginsConfigDir(const HostOptions& options) {
    std::wstring folder = options.configDir;
    if (folder.empty()) {
        std::vector<wchar_t> program(32768, L'\0');
        GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        folder = program.data();
        // Keeps the last separator: C:\app\host.exe becomes C:\app\plugins\Config.
        folder = folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"plugins\\Config";
    }
    // CreateDirectoryW makes one level at a time, so the parents come first, from left to right.
    // The search starts at index 3 to pass the root: for C:\a\b the first folder made is C:\a. For
    // a folder that exists the call fails, which does no harm here.
    for (size_t at = folder.find_first_of(L"\\/", 3); at != std::wstring::npos;
         at = folder.find_first_of(L"\\/", at + 1)) {
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    }
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// As the editor answers: without a buffer the length (older editors: 0); with one TRUE once
// copied, or 0 when the buffer is too short.
LRESULT CopyConfigDir(WPARAM length, LPARAM buffer) {
    if (buffer == 0) {
        return host.options->oldConfigDir ? 0 : static_cast<LRESULT>(host.configDir.size());
    }
    // The length counts the terminating NUL, so a folder of 10 characters needs a buffer of at
    // least 11.
    if (host.configDir.size() >= length) return 0;
    wcscpy(reinterpret_cast<wchar_t*>(buffer), host.configDir.c_str());
    return TRUE;
}

const char* SenderName(HWND from) {
    if (from == host.window) return "host";
    if (from == host.pluginViews[0]) return "main";
    if (from == host.pluginViews[1]) return "second";
    return "other";
}

void Notify(HWND from, std::uintptr_t id, std::uint32_t code, std::int32_t modification = 0,
            std::int32_t updated = 0) {
    // Logged before the call, so the line is in the file even if the plugin does not return.
    HostLog("notify %u from=%s id=%llu", code, SenderName(from),
            static_cast<unsigned long long>(id));
    host.plugin->Notify(from, id, code, modification, updated);
}

void Activate(int view) {
    // Set before the notification, because the plugin may ask for the current view or buffer id
    // while it handles it and must get the new one.
    host.current = view;
    Notify(host.window, host.buffers[view], kNppnBufferActivated);
}

// Reads the entries back from Windows by position, so the log shows the menu as it is now, with
// any change the plugin made since ReadCommandTable built it.
void LogMenu() {
    const int count = GetMenuItemCount(host.pluginMenu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 127;
        GetMenuItemInfoW(host.pluginMenu, static_cast<UINT>(i), TRUE, &item);
        if (item.fType & MFT_SEPARATOR) {
            HostLog("menu %u separator", item.wID);
        } else {
            HostLog("menu %u text=%s", item.wID, ToUtf8(text).c_str());
        }
    }
}

void ReadCommandTable() {
    const wchar_t* name = host.plugin->getName();
    HostLog("name=%s", name != nullptr ? ToUtf8(name).c_str() : "(null)");
    host.commands = host.plugin->getFuncsArray(&host.commandCount);
    HostLog("count=%d", host.commandCount);
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kFileClose, L"&Close");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kFileExit, L"E&xit");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    HMENU plugins = CreatePopupMenu();
    host.pluginMenu = CreatePopupMenu();
    for (std::int32_t i = 0; i < host.commandCount; ++i) {
        wire::Command& command = host.commands[i];
        // The id lets the plugin name the command in later menu or toolbar calls. WM_COMMAND
        // subtracts kFirstPluginCommand to get back to the index in the table.
        command.id = kFirstPluginCommand + i;  // the editor numbers the commands
        // wcsnlen stops at 64 characters, so a name without a NUL is cut there and logged as
        // terminated=0.
        const size_t length = wcsnlen(command.name, 64);
        const std::wstring text(command.name, length);
        HostLog("item %d id=%d check=%u shortcut=%d terminated=%d name=%s", i, command.id,
                command.checked, command.shortcut != nullptr, length < 64, ToUtf8(text).c_str());
        // As the editor does: an entry without a routine is a separator.
        if (command.run == nullptr) {
            AppendMenuW(host.pluginMenu, MF_SEPARATOR, static_cast<UINT_PTR>(command.id), nullptr);
        } else {
            AppendMenuW(host.pluginMenu, MF_STRING, static_cast<UINT_PTR>(command.id),
                        text.c_str());
        }
    }
    const std::wstring title = name != nullptr && *name != 0 ? name : L"(unnamed)";
    AppendMenuW(plugins, MF_POPUP, reinterpret_cast<UINT_PTR>(host.pluginMenu), title.c_str());
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(plugins), L"&Plugins");
    // From here the window owns the menu bar with its submenus, and DestroyWindow frees them all.
    SetMenu(host.window, menu);
}

// The bitmap wins when both handles are given. With neither, or when the image list refuses the
// picture, image stays -1 and the button is added without a picture. The image list stores its own
// copy, so the handles remain the caller's.
void AddToolbarButton(WPARAM command, HBITMAP bitmap, HICON icon) {
    int image = -1;
    if (bitmap != nullptr) {
        image = ImageList_Add(host.images, bitmap, nullptr);
    } else if (icon != nullptr) {
        image = ImageList_AddIcon(host.images, icon);
    }
    TBBUTTON button{};
    button.iBitmap = image >= 0 ? image : I_IMAGENONE;
    button.idCommand = static_cast<int>(command);
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON;
    SendMessageW(host.toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    SendMessageW(host.toolbar, TB_AUTOSIZE, 0, 0);
}

LRESULT HostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (msg) {
        case kNppmGetCurrentScintilla:
            // The view index goes out through the pointer; the return value stays 0.
            if (lParam != 0) *reinterpret_cast<std::int32_t*>(lParam) = host.current;
            break;
        case kNppmGetPluginsConfigDir:
            result = CopyConfigDir(wParam, lParam);
            break;
        case kNppmGetNppVersion:
            result = static_cast<LRESULT>(host.options->VersionAnswer());
            break;
        case kNppmGetCurrentBufferId:
            result = static_cast<LRESULT>(host.buffers[host.current]);
            break;
        case kNppmAddToolbarIcon:
        case kNppmAddToolbarIconDark: {
            // A bitmap, an icon and, only with the dark message, a third handle. The test of dark
            // before handles[2] keeps the shorter array of the plain message from being read past
            // its end. The third handle is just logged, not shown.
            auto* handles = reinterpret_cast<void* const*>(lParam);
            const bool dark = msg == kNppmAddToolbarIconDark;
            HostLog("toolbar cmd=%lld bmp=%d icon=%d dark=%d", static_cast<long long>(wParam),
                    handles[0] != nullptr, handles[1] != nullptr, dark && handles[2] != nullptr);
            AddToolbarButton(wParam, static_cast<HBITMAP>(handles[0]),
                             static_cast<HICON>(handles[1]));
            break;
        }
        case kNppmDarkModeSubclass: {
            HWND target = reinterpret_cast<HWND>(lParam);
            DWORD process = 0;
            // IsWindow is also true for windows of other programs, hence the comparison of process
            // ids.
            GetWindowThreadProcessId(target, &process);
            HostLog("theme flags=0x%llX window=%d", static_cast<unsigned long long>(wParam),
                    IsWindow(target) && process == GetCurrentProcessId());
            break;
        }
        default:
            break;
    }
    HostLog("host %u %llu %s -> %lld", msg, static_cast<unsigned long long>(wParam),
            lParam != 0 ? "ptr" : "0", static_cast<long long>(result));
    return result;
}

// The order matters to the plugin: the first notification comes while text and id are still in
// place, the second carries the old id after the text is gone, and only then does the new id,
// 0x1011 after 0x1001, become current and get announced.
void CloseFile() {
    const int view = host.current;
    Notify(host.window, host.buffers[view], kNppnBeforeClose);
    SetWindowTextW(host.views[view], L"");
    Notify(host.window, host.buffers[view], kNppnClosed);
    host.buffers[view] += 0x10;  // the empty document that takes its place
    Activate(view);
}

HWND SenderOf(const std::wstring& who) {
    if (who == L"host") return host.window;
    if (who == L"main") return host.pluginViews[0];
    if (who == L"second") return host.pluginViews[1];
    // Any other word stands for a window that is neither the host nor a view, which SenderName
    // logs as "other".
    return host.toolbar;
}

int ViewOf(const std::wstring& who) { return who == L"second" ? 1 : 0; }

// The first word picks the action and the rest is read field by field. Numbers left out at the end
// stay 0, so "notify 1010 main 5" sends 0 for modification and updated. An unknown verb is logged
// and otherwise ignored.
void RunControl(const std::wstring& line) {
    std::wistringstream in(line);
    std::wstring verb;
    in >> verb;
    HostLog("control %s", ToUtf8(line).c_str());
    if (verb == L"notify") {
        std::uint32_t code = 0;
        std::wstring from;
        unsigned long long id = 0;
        std::int32_t modification = 0, updated = 0;
        in >> code >> from >> id >> modification >> updated;
        Notify(SenderOf(from), id, code, modification, updated);
    } else if (verb == L"run") {
        int index = 0;
        in >> index;
        // Posted as a menu click would be, so the range check and the logging in WM_COMMAND apply
        // here too.
        PostMessageW(host.window, WM_COMMAND, static_cast<WPARAM>(kFirstPluginCommand + index), 0);
    } else if (verb == L"focus") {
        std::wstring who;
        in >> who;
        // The active view is not set here: the control answers with EN_SETFOCUS, and WM_COMMAND
        // then calls Activate if the view was not current.
        SetFocus(host.views[ViewOf(who)]);
    } else if (verb == L"select") {
        std::wstring who;
        int start = 0, end = 0;
        in >> who >> start >> end;
        SendMessageW(host.views[ViewOf(who)], EM_SETSEL, static_cast<WPARAM>(start), end);
    } else if (verb == L"settext") {
        std::wstring who, text;
        in >> who;
        // Takes the rest of the line, so spaces inside the text survive. Those in front are
        // skipped; a text that starts with a space can write it as \x20.
        std::getline(in >> std::ws, text);
        SetWindowTextW(host.views[ViewOf(who)], ExpandEscapes(text).c_str());
    } else if (verb == L"message") {
        UINT msg = 0;
        unsigned long long wParam = 0;
        long long lParam = 0;
        in >> msg >> wParam >> lParam;
        const LRESULT result = host.plugin->messageProc(msg, wParam, lParam);
        HostLog("messageProc %u -> %lld", msg, static_cast<long long>(result));
    } else if (verb == L"save-clipboard" || verb == L"save-clipboard-png" ||
               verb == L"save-clipboard-metafile") {
        std::wstring path;
        std::getline(in >> std::ws, path);
        // Each of these returns an error text, and an empty one means success.
        const std::string error = verb == L"save-clipboard-png"        ? SaveClipboardPng(path)
                                  : verb == L"save-clipboard-metafile" ? SaveClipboardMetafile(path)
                                                                       : SaveClipboardBitmap(path);
        if (error.empty()) {
            HostLog("paste saved");
        } else {
            HostLog("paste failed: %s", error.c_str());
        }
    } else if (verb == L"close-file") {
        CloseFile();
    } else if (verb == L"quit") {
        int code = 0;
        in >> code;
        // Ends the message loop with the given code without closing the window, so the plugin gets
        // no kNppnShutdown from this. The verb "exit" goes through WM_CLOSE, which sends it.
        PostQuitMessage(code);
    } else if (verb == L"exit") {
        PostMessageW(host.window, WM_CLOSE, 0, 0);
    }
}

void Layout() {
    RECT client;
    GetClientRect(host.window, &client);
    // The toolbar must have its new size first, because its height is the top edge of both views.
    SendMessageW(host.toolbar, TB_AUTOSIZE, 0, 0);
    RECT bar;
    GetWindowRect(host.toolbar, &bar);
    const int top = bar.bottom - bar.top;
    // The second view gets what the division leaves over: a width of 901 splits into 450 and 451
    // without a gap.
    const int half = client.right / 2;
    MoveWindow(host.views[0], 0, top, half, client.bottom - top, TRUE);
    MoveWindow(host.views[1], half, top, client.right - half, client.bottom - top, TRUE);
}

LRESULT CALLBACK HostProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= 2024 && msg < 3000) return HostMessage(msg, wParam, lParam);
    switch (msg) {
        case WM_CREATE:
            host.window = window;
            host.toolbar =
                CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                                WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, 0, 0, 0, 0,
                                window, nullptr, GetModuleHandleW(nullptr), nullptr);
            // A toolbar made with CreateWindowExW needs this before the first button is added.
            SendMessageW(host.toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
            host.images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
            SendMessageW(host.toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(host.images));
            host.views[0] = CreateEditorView(window, 100, L"main", *host.options);
            host.views[1] = CreateEditorView(window, 101, L"second", *host.options);
            return 0;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            HWND from = reinterpret_cast<HWND>(lParam);
            // Edit controls report through WM_COMMAND as well, so the sender is looked up by
            // handle before the id is read as a command. Menu items and toolbar buttons match
            // neither view and go on below.
            const int view = from == host.views[0] ? 0 : from == host.views[1] ? 1 : -1;
            if (view >= 0) {
                // Until StartHost has finished, the focus and text changes the host makes itself
                // are not passed on.
                if (!host.started) return 0;
                if (HIWORD(wParam) == EN_SETFOCUS && view != host.current) Activate(view);
                if (HIWORD(wParam) == EN_CHANGE) {
                    Notify(host.pluginViews[view], 0, kScnModified, 0x3);
                    Notify(host.pluginViews[view], 0, kScnUpdateUi, 0, 0x1);
                }
                return 0;
            }
            if (id >= kFirstPluginCommand && id < kFirstPluginCommand + host.commandCount) {
                // The pair of log lines encloses the call: a "run" without its "ran" means the
                // command has not returned.
                HostLog("run %d", id - kFirstPluginCommand);
                host.commands[id - kFirstPluginCommand].run();
                HostLog("ran %d", id - kFirstPluginCommand);
            } else if (id == kFileClose) {
                CloseFile();
            } else if (id == kFileExit) {
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
            return 0;
        }
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data->dwData != kControlData) return FALSE;
            // lpData is valid only during this message, so the text is copied. cbData counts
            // bytes, and the division turns it into characters; the sender need not add a NUL, and
            // one it did add would become part of the line.
            host.control.emplace_back(static_cast<const wchar_t*>(data->lpData),
                                      data->cbData / sizeof(wchar_t));
            // Posting lets the sender's call return before the line runs, however long that takes.
            // One message is posted for each line.
            PostMessageW(window, kRunControl, 0, 0);
            return TRUE;
        }
        case kRunControl:
            if (!host.control.empty()) {
                const std::wstring line = host.control.front();
                // Removed before it runs, because a command may pump messages itself; a
                // kRunControl handled meanwhile then takes the next line, not this one again.
                host.control.pop_front();
                RunControl(line);
            }
            return 0;
        case WM_CLOSE:
            // Sent while the window and its views still exist, so the plugin can use their handles
            // one last time.
            Notify(window, 0, kNppnShutdown);
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, msg, wParam, lParam);
    }
}

}  // namespace

HWND CreateHostWindow(const HostOptions& options, PluginLibrary& plugin) {
    // Only the addresses of options and plugin are kept, so both must outlive the window. They are
    // stored before CreateWindowExW because WM_CREATE, which runs inside that call, already reads
    // host.options.
    host.options = &options;
    host.plugin = &plugin;
    host.current = options.secondCurrent ? 1 : 0;
    host.configDir = PluginsConfigDir(options);
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = &HostProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = L"PixelgramTestHost";
    RegisterClassExW(&type);
    HWND window =
        CreateWindowExW(0, type.lpszClassName, L"Pixelgram test host", WS_OVERLAPPEDWINDOW, 40, 40,
                        900, 600, nullptr, nullptr, type.hInstance, nullptr);
    if (window == nullptr) return nullptr;
    // WM_CREATE has made the edit controls by now. With a hung view the second one stays on
    // screen, but the plugin is given the other handle.
    host.pluginViews[0] = host.views[0];
    host.pluginViews[1] = options.hungView ? CreateHungView() : host.views[1];
    SetWindowTextW(host.views[0], options.text.c_str());
    SetWindowTextW(host.views[1], options.text2.c_str());

    HostLog("isUnicode 0x%08X", static_cast<unsigned>(plugin.isUnicode()));
    // The handles come before the table and WM_CREATE, so the plugin can use them in both.
    // WM_CREATE follows the table because by then the menu exists and the plugin can alter it;
    // LogMenu records the outcome.
    plugin.setInfo({window, host.pluginViews[0], host.pluginViews[1]});
    ReadCommandTable();
    const LRESULT created = plugin.messageProc(WM_CREATE, 0, 0);
    HostLog("messageProc %u -> %lld", WM_CREATE, static_cast<long long>(created));
    LogMenu();
    return window;
}

void StartHost() {
    ShowWindow(host.window, SW_SHOWNORMAL);
    UpdateWindow(host.window);
    Notify(host.window, 0, kNppnToolbar);
    Notify(host.window, 0, kNppnReady);
    Activate(host.current);
    HWND main = host.views[0];
    // The selection is set in the first view even when the second is the active one.
    if (host.options->select) {
        SendMessageW(main, EM_SETSEL, static_cast<WPARAM>(host.options->select->first),
                     host.options->select->second);
    } else {
        SendMessageW(main, EM_SETSEL, 0, -1);
    }
    // Done while started is still false, so the EN_SETFOCUS it causes is dropped; Activate has
    // already announced this view.
    SetFocus(host.views[host.current]);
    host.started = true;
    // The resolution the plugin lays itself out for, and whether the manifest took effect.
    HDC screen = GetDC(nullptr);
    HostLog("dpi %d aware=%d", GetDeviceCaps(screen, LOGPIXELSY), IsProcessDPIAware() ? 1 : 0);
    ReleaseDC(nullptr, screen);
    HostLog("ready");
    if (host.options->run) {
        // Posted, so the command runs from the message loop after "ready" is in the log.
        PostMessageW(host.window, WM_COMMAND,
                     static_cast<WPARAM>(kFirstPluginCommand + *host.options->run), 0);
    }
}
