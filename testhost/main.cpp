// The stand-in editor: loads one plugin library by path and plays the editor for it and for
// a person, through the editor's binary interface only. Options: see HostOptions.h.

#include <windows.h>
// after windows.h
#include <commctrl.h>

#include "HostLog.h"
#include "HostOptions.h"
#include "HostWindow.h"
#include "PluginLibrary.h"

int wmain(int argc, wchar_t** argv) {
    std::wstring error;
    const auto options = ParseHostOptions(argc, argv, error);
    if (!options) {
        MessageBoxW(nullptr, error.c_str(), L"Pixelgram test host", MB_ICONERROR);
        return 2;
    }
    OpenHostLog(options->log);
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);

    PluginLibrary plugin;
    if (!plugin.Load(options->plugin)) {
        CloseHostLog();
        return 3;
    }
    if (CreateHostWindow(*options, plugin) == nullptr) {
        HostLog("window failed %lu", GetLastError());
        CloseHostLog();
        return 4;
    }
    StartHost();

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    HostLog("quit %llu", static_cast<unsigned long long>(msg.wParam));
    if (options->unload) plugin.Unload();
    CloseHostLog();
    return static_cast<int>(msg.wParam);
}
