#pragma once
// A plugin library as the editor sees it: the file, its six entry points and the records
// they exchange, defined here from the wire layout (this program shares no code with the
// plugins it loads).

#include <windows.h>

#include <cstdint>
#include <string>

namespace wire {

// The editor's 64-bit and 32-bit editions lay the records out for their own width; this host
// is built in both and speaks the layout of the width it is built for.
constexpr bool k64 = sizeof(void*) == 8;

struct WindowHandles {  // setInfo's record, 24 bytes (12 in 32 bits)
    HWND editor, mainView, secondView;
};
static_assert(sizeof(WindowHandles) == (k64 ? 24 : 12));

struct Command {  // one entry of the command table, 152 bytes (144 in 32 bits)
    wchar_t name[64];
    void (*run)();
    std::int32_t id;
    std::uint8_t checked;
    std::uint8_t padding[3];
    void* shortcut;
};
static_assert(sizeof(Command) == (k64 ? 152 : 144), "the command table's stride");

// The view notification record, whole, and the offsets of the fields the host fills in.
constexpr size_t kNotificationSize = k64 ? 160 : 100;
constexpr size_t kFromOffset = 0, kIdOffset = k64 ? 8 : 4, kCodeOffset = k64 ? 16 : 8;
constexpr size_t kModificationTypeOffset = k64 ? 40 : 24, kUpdatedOffset = k64 ? 144 : 88;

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
