#pragma once
// The client side of the probe plugin that tests and scripts install beside Pixelgram in the
// real editor (see tests/e2e/editor/probe): a request is sent to the probe's window as
// WM_COPYDATA, and the probe writes its answer to a file named in the request.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace probe {

// The probe's window in the editor process with this ID (any editor's when 0), or null.
HWND FindProbeWindow(DWORD process = 0);
// Sends the command and its words; the answer (UTF-8) read from answerFile, which is removed
// afterwards. Nothing when the probe did not answer within timeout ms or knew no such command.
std::optional<std::string> Ask(HWND probeWindow, const std::vector<std::wstring>& words,
                               const std::wstring& answerFile, DWORD timeout = 10000);
// The command ID of an entry of a submenu of the Plugins menu, read from the probe's answer
// to "menu"; 0 when there is no such entry.
int MenuCommand(const std::string& menu, const std::string& submenu, const std::string& entry);
// UTF-16 text as UTF-8 bytes.
std::string Utf8(const std::wstring& text);
// Bytes as lowercase hexadecimal digits and back, as the probe's text command takes them.
std::string Hex(const std::string& bytes);
std::string FromHex(const std::string& hex);

}  // namespace probe
