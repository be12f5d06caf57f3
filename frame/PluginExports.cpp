// The six functions the editor calls, and the library's load and unload. Compiled into every
// plugin library; each library supplies CreatePlugin. No exception leaves these functions:
// whatever is caught is written to the debug line.

#include <windows.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "Application.h"
#include "DebugLine.h"
#include "NppPlugin.h"
#include "WideText.h"

namespace {

std::u16string_view PluginName() noexcept {
    return Plugin != nullptr ? std::u16string_view(Plugin->DisplayName) : std::u16string_view();
}

void ReportCaught() noexcept { WriteDebugLine(PluginName(), std::current_exception()); }

void Load() {
    Application.CaptureExceptions = true;
    Application.Initialize();
    std::unique_ptr<TNppPlugin> plugin = CreatePlugin();
    Application.Title = plugin->DisplayName;
    Plugin = plugin.release();
}

void Unload() noexcept { delete std::exchange(Plugin, nullptr); }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            try {
                Load();
            } catch (...) {
                ReportCaught();
                return FALSE;  // the editor does not load a library without its plugin
            }
            break;
        case DLL_PROCESS_DETACH:
            // Freed by the editor; at process termination (reserved set) nothing is destroyed.
            if (reserved == nullptr) Unload();
            break;
        default:
            break;
    }
    return TRUE;
}

void setInfo(NppData data) noexcept {
    try {
        if (Plugin != nullptr) Plugin->SetInfo(data);
    } catch (...) {
        ReportCaught();
    }
}

const wchar_t* getName() noexcept {
    static const wchar_t empty[1] = {0};
    if (Plugin == nullptr) return empty;
    return Wide(Plugin->DisplayName);
}

_TFuncItem* getFuncsArray(std::int32_t* count) noexcept {
    std::int32_t n = 0;
    _TFuncItem* table = Plugin != nullptr ? Plugin->CommandTable(n) : nullptr;
    if (count != nullptr) *count = n;
    return table;
}

void beNotified(SCNotification* notification) noexcept {
    try {
        if (Plugin != nullptr && notification != nullptr) Plugin->BeNotified(*notification);
    } catch (...) {
        ReportCaught();
    }
}

LRESULT messageProc(UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    TMessage message{msg, wParam, lParam, 0};
    try {
        if (Plugin != nullptr) Plugin->MessageProc(message);
    } catch (...) {
        ReportCaught();
    }
    return message.Result;
}

BOOL isUnicode() noexcept { return static_cast<BOOL>(0xFFFFFFFF); }

}  // extern "C"
