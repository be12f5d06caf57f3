#pragma once
// The editor's binary plugin interface: the records it exchanges with a plugin and the message
// and notification numbers we use. The layouts must match byte for byte; the editor comes in
// a 64-bit and a 32-bit edition, so every record is checked for the width being built.

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr bool kBuild64 = sizeof(void*) == 8;
static_assert(kBuild64 || sizeof(void*) == 4, "the editor exists in 64 and 32 bits only");
// A layout figure for the width being built.
constexpr std::size_t ForWidth(std::size_t in64, std::size_t in32) {
    return kBuild64 ? in64 : in32;
}

struct NppData {
    HWND _nppHandle;
    HWND _scintillaMainHandle;
    HWND _scintillaSecondHandle;
};
static_assert(sizeof(NppData) == ForWidth(24, 12));
static_assert(offsetof(NppData, _nppHandle) == 0);
static_assert(offsetof(NppData, _scintillaMainHandle) == ForWidth(8, 4));
static_assert(offsetof(NppData, _scintillaSecondHandle) == ForWidth(16, 8));

struct ShortcutKey {
    bool _isCtrl;
    bool _isAlt;
    bool _isShift;
    std::uint8_t _key;
};
static_assert(sizeof(ShortcutKey) == 4);
static_assert(offsetof(ShortcutKey, _isAlt) == 1);
static_assert(offsetof(ShortcutKey, _isShift) == 2);
static_assert(offsetof(ShortcutKey, _key) == 3);

using PFUNCPLUGINCMD = void (*)();

constexpr int kMenuItemSize = 64;

struct _TFuncItem {
    wchar_t _itemName[kMenuItemSize];
    PFUNCPLUGINCMD _pFunc;
    std::int32_t _cmdID;
    bool _init2Check;
    std::uint8_t _padding[3];  // up to the pointer's alignment in 64 bits, none in 32
    ShortcutKey* _pShKey;
};
static_assert(sizeof(wchar_t) == 2);
static_assert(sizeof(_TFuncItem) == ForWidth(152, 144));
static_assert(offsetof(_TFuncItem, _itemName) == 0);
static_assert(offsetof(_TFuncItem, _pFunc) == 128);
static_assert(offsetof(_TFuncItem, _cmdID) == ForWidth(136, 132));
static_assert(offsetof(_TFuncItem, _init2Check) == ForWidth(140, 136));
static_assert(offsetof(_TFuncItem, _padding) == ForWidth(141, 137));
static_assert(offsetof(_TFuncItem, _pShKey) == ForWidth(144, 140));

// The notification record, up to the last field we read. Positions, lengths and message
// parameters are pointer-sized, so the offsets differ between the widths.
struct SCNotification {
    struct {
        HWND hwndFrom;
        std::uintptr_t idFrom;
        std::uint32_t code;
    } nmhdr;
    std::intptr_t position;
    std::int32_t ch;
    std::int32_t modifiers;
    std::int32_t modificationType;
    const char* text;
    std::intptr_t length;
    std::intptr_t linesAdded;
    std::int32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::intptr_t line;
    std::int32_t foldLevelNow;
    std::int32_t foldLevelPrev;
    std::int32_t margin;
    std::int32_t listType;
    std::int32_t x;
    std::int32_t y;
    std::int32_t token;
    std::intptr_t annotationLinesAdded;
    std::int32_t updated;
};
static_assert(offsetof(SCNotification, nmhdr.hwndFrom) == 0);
static_assert(offsetof(SCNotification, nmhdr.idFrom) == ForWidth(8, 4));
static_assert(offsetof(SCNotification, nmhdr.code) == ForWidth(16, 8));
static_assert(offsetof(SCNotification, modificationType) == ForWidth(40, 24));
static_assert(offsetof(SCNotification, updated) == ForWidth(144, 88));
static_assert(sizeof(SCNotification) == ForWidth(152, 92));

struct toolbarIcons {
    HBITMAP hToolbarBmp;
    HICON hToolbarIcon;
};
static_assert(sizeof(toolbarIcons) == ForWidth(16, 8));

struct toolbarIconsWithDarkMode {
    HBITMAP hToolbarBmp;
    HICON hToolbarIcon;
    HICON hToolbarIconDarkMode;
};
static_assert(sizeof(toolbarIconsWithDarkMode) == ForWidth(24, 12));
static_assert(offsetof(toolbarIconsWithDarkMode, hToolbarIconDarkMode) == ForWidth(16, 8));

// Messages to the editor's main window.
constexpr UINT NPPM_GETCURRENTSCINTILLA = 2028;
constexpr UINT NPPM_GETPLUGINSCONFIGDIR = 2070;
constexpr UINT NPPM_ADDTOOLBARICON_DEPRECATED = 2065;
constexpr UINT NPPM_GETNPPVERSION = 2074;
constexpr UINT NPPM_GETCURRENTBUFFERID = 2084;
constexpr UINT NPPM_ADDTOOLBARICON_FORDARKMODE = 2125;
constexpr UINT NPPM_DARKMODESUBCLASSANDTHEME = 2136;
// Messages to an editing view.
constexpr UINT SCI_GETCODEPAGE = 2137;
constexpr UINT SCI_GETSELTEXT = 2161;
constexpr UINT SCI_GETSELECTIONS = 2570;
constexpr UINT SCI_GETSELECTIONNSTART = 2585;
constexpr UINT SCI_GETSELECTIONNEND = 2587;
constexpr LRESULT SC_CP_UTF8 = 65001;
// Flags of NPPM_DARKMODESUBCLASSANDTHEME.
constexpr std::uint32_t dmfInit = 0x0B;
constexpr std::uint32_t dmfHandleChange = 0x0C;

// Notifications from the main window.
constexpr std::uint32_t NPPN_TBMODIFICATION = 1002;
constexpr std::uint32_t NPPN_FILEBEFORECLOSE = 1003;
constexpr std::uint32_t NPPN_FILECLOSED = 1005;
constexpr std::uint32_t NPPN_SHUTDOWN = 1009;
constexpr std::uint32_t NPPN_BUFFERACTIVATED = 1010;
// Notifications from an editing view.
constexpr std::uint32_t SCN_UPDATEUI = 2007;
constexpr std::uint32_t SCN_MODIFIED = 2008;

// The message record of messageProc.
struct TMessage {
    std::uint32_t Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*) &&
              sizeof(LRESULT) == sizeof(void*));
