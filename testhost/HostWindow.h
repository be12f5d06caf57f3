#pragma once
// The stand-in editor's main window: Plugins menu from the plugin's command table, a toolbar
// with the button the plugin registers, two editing views, the answers to the editor
// messages, the notifications, and a control channel for tests.
//
// Control channel: WM_COPYDATA with dwData kControlData and a UTF-16 line, run after the
// message has returned (so a command may open a modal dialog):
//   notify CODE host|main|second|other ID MODIFICATIONTYPE UPDATED
//   run INDEX | focus main|second | select main|second START END | settext main|second TEXT
//   message MSG WPARAM LPARAM | close-file | quit CODE | exit
//   save-clipboard PATH: writes the clipboard's CF_DIB as a .bmp file, then logs
//   "paste saved" or "paste failed: " and what went wrong

#include <windows.h>

#include "HostOptions.h"
#include "PluginLibrary.h"

constexpr ULONG_PTR kControlData = 0x5047;
constexpr int kFirstPluginCommand = 22000;

// Creates the window, hands the plugin its handles and reads its table. Null on failure.
HWND CreateHostWindow(const HostOptions& options, PluginLibrary& plugin);
// Sends the start-up notifications, selects the text and runs the start command.
void StartHost();
