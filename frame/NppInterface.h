#pragma once
// The editor's binary plugin interface (64-bit): the records it exchanges with a plugin and
// the message and notification numbers we use. The layouts must match byte for byte.

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct NppData {
    HWND _nppHandle;
    HWND _scintillaMainHandle;
    HWND _scintillaSecondHandle;
};
static_assert(sizeof(NppData) == 24);
static_assert(offsetof(NppData, _nppHandle) == 0);
static_assert(offsetof(NppData, _scintillaMainHandle) == 8);
static_assert(offsetof(NppData, _scintillaSecondHandle) == 16);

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
    std::uint8_t _padding[3];
    ShortcutKey* _pShKey;
};
static_assert(sizeof(wchar_t) == 2);
static_assert(sizeof(_TFuncItem) == 152);
static_assert(offsetof(_TFuncItem, _itemName) == 0);
static_assert(offsetof(_TFuncItem, _pFunc) == 128);
static_assert(offsetof(_TFuncItem, _cmdID) == 136);
static_assert(offsetof(_TFuncItem, _init2Check) == 140);
static_assert(offsetof(_TFuncItem, _padding) == 141);
static_assert(offsetof(_TFuncItem, _pShKey) == 144);

// The notification record, up to the last field we read.
struct SCNotification {
    struct {
        HWND hwndFrom;
        std::uintptr_t idFrom;
        std::uint32_t code;
    } nmhdr;
    std::uint8_t _unread1[16];
    std::int32_t modificationType;
    std::uint8_t _unread2[100];
    std::int32_t updated;
};
static_assert(offsetof(SCNotification, nmhdr.hwndFrom) == 0);
static_assert(offsetof(SCNotification, nmhdr.idFrom) == 8);
static_assert(offsetof(SCNotification, nmhdr.code) == 16);
static_assert(offsetof(SCNotification, modificationType) == 40);
static_assert(offsetof(SCNotification, updated) == 144);
static_assert(sizeof(SCNotification) == 152);

struct toolbarIcons {
    HBITMAP hToolbarBmp;
    HICON hToolbarIcon;
};
static_assert(sizeof(toolbarIcons) == 16);

struct toolbarIconsWithDarkMode {
    HBITMAP hToolbarBmp;
    HICON hToolbarIcon;
    HICON hToolbarIconDarkMode;
};
static_assert(sizeof(toolbarIconsWithDarkMode) == 24);
static_assert(offsetof(toolbarIconsWithDarkMode, hToolbarIconDarkMode) == 16);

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
