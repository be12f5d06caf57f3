#pragma once
// Whole-program tests of Pixelgram.dll: the stand-in editor with the real library, the QR
// dialog found and driven as a user would drive it (list choices and typing arrive as the
// controls' own notifications), the screen read back with the zbarimg decoder, and message
// boxes found by caption. Every wait has a time-out.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostDriver.h"

namespace pixelgram {

constexpr int kEncodeCommand = 0;
constexpr int kAboutCommand = 6;

// The editor with Pixelgram.dll loaded; args are further editor options. Without a
// --config-dir of its own, each editor gets an empty settings folder, so that no test sees
// the choices another one left.
std::unique_ptr<hostdriver::THost> StartPixelgram(std::vector<std::wstring> args = {});
// A folder name under the temporary folder that no editor has used yet.
std::wstring FreshConfigDir();
std::wstring PixelgramLibrary();

// A name for this test program's files in the shared /tmp that no other test program uses:
// Wine's process IDs repeat from one prefix to the next.
std::string UniqueStem();

// Polls until done() holds; false after the time-out.
bool WaitUntil(const std::function<bool()>& done, DWORD timeout = hostdriver::kWait);

// Runs the encode command from the editor's Plugins menu and waits for the QR dialog.
HWND OpenQrDialog(hostdriver::TEditorProcess& host);
// The text of the dialog's control with that ID.
std::wstring ControlText(HWND dialog, int id);
// Waits until the control's text equals text; returns the last text seen.
std::wstring WaitForControlText(HWND dialog, int id, const std::wstring& text);
// The text of the dialog's Encoded Data page, read as a user reads it: the page is brought up
// with its access key (it is filled only while shown), its text read (waited for when a text
// is expected), and the Preview page brought back.
std::wstring EncodedData(HWND dialog, const std::wstring& expected = L"");
// Picks an entry of a drop-down list as a click would: selection, then the notification.
// It waits until the dialog has handled it, unless wait is false (for a choice that opens
// an error box, which would block the test until closed).
void ChooseEntry(HWND dialog, int id, int index, bool wait = true);
int SelectedEntry(HWND dialog, int id);
// Moves a closed drop-down list to an entry (no notification) and presses Enter on it, as a
// keyboard user picks "Custom..." in a colour list.
void PickEntryWithEnter(HWND dialog, int id, int index);
// Replaces an edit's text, which notifies its change.
void TypeText(HWND dialog, int id, const std::wstring& text);

// Starts a program of the machine (a Linux one under Wine too) without waiting for it.
bool StartProgram(const std::wstring& commandLine);
// A file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);
// A screenshot of a window's area of the display, decoded: the payload of the symbol found,
// as bytes. Nothing when the shot fails or no symbol is found.
// A window still to be painted is given a few seconds.
std::optional<std::string> DecodeWindow(HWND window);
std::optional<std::string> DecodeWindowOnce(HWND window);
// The pixels of a window's area of the display, as raw RGB bytes.
std::string CaptureWindow(HWND window);

// The share of a window's pixels on the display that are black (0 when the shot fails).
double DarkShare(HWND window);

// The control that has the keyboard focus in the window's thread, and its ID (0 for none).
HWND Focused(HWND window);
int FocusedId(HWND window);
// Presses key with the held keys down (VK_SHIFT, VK_CONTROL, VK_MENU), as the keyboard does,
// into the foreground window.
void Keys(std::vector<WORD> held, WORD key);

// A message box of the editor's process with that caption, and its text.
HWND WaitForMessageBox(hostdriver::TEditorProcess& host, const std::wstring& caption,
                       DWORD timeout = hostdriver::kWait);
std::wstring MessageBoxText(HWND box);
// Presses a button of a message box (IDOK, IDCANCEL).
void PressButton(HWND box, int id);

}  // namespace pixelgram
