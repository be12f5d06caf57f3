#pragma once
// The reusable plugin base: keeps the editor's window handles, owns the command table that
// the editor reads, turns the editor's notifications into hooks, sends messages to the
// editor and its editing views, and asks the editor for its version, active view and
// selected text.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "NppInterface.h"

class TNppPlugin {
public:
    TNppPlugin();
    virtual ~TNppPlugin();
    TNppPlugin(const TNppPlugin&) = delete;
    TNppPlugin& operator=(const TNppPlugin&) = delete;

    // Dispatches one notification; an error raised by a hook is written to the debug line.
    virtual void BeNotified(const SCNotification& notification);
    // WM_CREATE turns the menu entries of commands named "-..." into separators.
    virtual void MessageProc(TMessage& message);
    virtual void SetInfo(const NppData& data);
    virtual void OnToolbarReady() {}
    virtual void OnHostShutdown() {}
    virtual void OnBufferActivated(std::uintptr_t /*bufferId*/) {}
    virtual void OnFileClosed(std::uintptr_t /*bufferId*/) {}
    virtual void OnEditorUpdateUI(HWND /*editor*/, std::int32_t /*updated*/) {}
    virtual void OnEditorModified(HWND /*editor*/, std::int32_t /*modificationType*/) {}

    // Appends a command (name cut to 63 UTF-16 units) and returns its index. Only before the
    // editor has read the table: the editor keeps a pointer into it.
    std::int32_t AddCommand(std::u16string_view name, PFUNCPLUGINCMD routine,
                            std::unique_ptr<ShortcutKey> shortcut = nullptr);
    std::int32_t GetCommandId(std::int32_t index) const;
    // The table as the editor reads it; from then on no command may be added.
    _TFuncItem* CommandTable(std::int32_t& count);

    LRESULT SendHostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const;
    // Raises EOSError when the send fails or the view does not answer within 5000 ms.
    LRESULT SendEditorMessage(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam) const;

    // Major version in the high 16 bits, the minor part normalised to three digits below.
    std::uint32_t GetHostVersion() const;
    bool NppVersionAtLeast(std::uint16_t major, std::uint16_t minor) const;
    HWND GetCurrentEditor() const;
    // The active view's selection decoded by the view's code page, ending in U+0000.
    std::u16string GetSelectedText() const;
    // Whether the active view's selection holds more than this many bytes, told from where its
    // ranges start and end: nothing is copied (the view copies the whole selection to answer
    // even a length query for its text).
    bool SelectionLongerThan(std::size_t bytes) const;
    // The folder the editor keeps plugin settings in; empty when the editor names none.
    std::u16string GetPluginsConfigDir() const;

    // The window that the plugin's message boxes and dialogs belong to and open over: the
    // editor's main window, or a window of the plugin's own that is up in front of it.
    virtual HWND OwnerWindow() const { return HostWindows._nppHandle; }

    // Runs a command's work; an error is shown in a message box owned by OwnerWindow().
    void RunCommand(void (*work)(TNppPlugin&)) noexcept;

    std::intptr_t ClosingBufferId = 0;
    std::u16string DisplayName;
    std::vector<_TFuncItem> Commands;
    NppData HostWindows{};

private:
    void Dispatch(const SCNotification& notification);
    std::vector<std::unique_ptr<ShortcutKey>> shortcuts_;
    bool tableHandedOut_ = false;
};

// Normalises the low word of the editor's version answer: its decimal digits followed by
// two zeros, cut to three digits (4 -> 400, 41 -> 410, 4123 -> 412).
std::uint16_t NormalizeMinorVersion(std::uint16_t minor);

// The library's one plugin object, from process attach to unload; empty before and after.
// A plain pointer on purpose: at process termination without an unload nothing may be
// destroyed, which a static owner would do.
extern TNppPlugin* Plugin;

// Supplied by each plugin library: creates its plugin object at load.
std::unique_ptr<TNppPlugin> CreatePlugin();

// A command routine for the editor's table that runs Method of the library's plugin object,
// e.g. AddCommand(u"&About...", CommandRoutine<&TMyPlugin::ShowAbout>).
template <class T>
struct TMethodClass;
template <class T>
struct TMethodClass<void (T::*)()> {
    using Type = T;
};
template <auto Method>
void CommandRoutine() noexcept {
    if (Plugin == nullptr) return;
    Plugin->RunCommand([](TNppPlugin& plugin) {
        using T = typename TMethodClass<decltype(Method)>::Type;
        (static_cast<T&>(plugin).*Method)();
    });
}
