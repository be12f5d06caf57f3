#pragma once
// A plugin library as the editor sees it: the file, its six entry points and the records
// they exchange, defined here from the wire layout (this program shares no code with the
// plugins it loads).

#include <windows.h>

#include <cstdint>
#include <string>

namespace wire {

struct WindowHandles {  // setInfo's record, 24 bytes
    HWND editor, mainView, secondView;
};

struct Command {  // one entry of the command table, 152 bytes
    wchar_t name[64];
    void (*run)();
    std::int32_t id;
    std::uint8_t checked;
    std::uint8_t padding[3];
    void* shortcut;
};
static_assert(sizeof(Command) == 152, "the command table's stride");

constexpr size_t kNotificationSize = 160;  // the view notification record of a 64-bit build
constexpr size_t kFromOffset = 0, kIdOffset = 8, kCodeOffset = 16;
constexpr size_t kModificationTypeOffset = 40, kUpdatedOffset = 144;

}  // namespace wire

struct PluginLibrary {
    HMODULE module = nullptr;
    void (*setInfo)(wire::WindowHandles) = nullptr;
    const wchar_t* (*getName)() = nullptr;
    wire::Command* (*getFuncsArray)(std::int32_t*) = nullptr;
    void (*beNotified)(void*) = nullptr;
    LRESULT (*messageProc)(UINT, WPARAM, LPARAM) = nullptr;
    std::int32_t (*isUnicode)() = nullptr;

    // Loads the file and finds the exports; logs what is missing.
    bool Load(const std::wstring& path);
    void Unload();
    // Builds a notification record and hands it to beNotified.
    void Notify(HWND from, std::uintptr_t id, std::uint32_t code, std::int32_t modificationType = 0,
                std::int32_t updated = 0);
};
