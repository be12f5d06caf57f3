#pragma once
// Command-line options of the stand-in editor.
//
//   --plugin PATH          plugin library to load (required)
//   --log PATH             log of what the plugin did (default: none)
//   --npp-version 8.5.4    version to report; the digits after the first dot form the low word
//   --codepage N           code page the views report (default 65001, UTF-8)
//   --encode utf8|ansi     how the views turn their text into bytes (default: by code page)
//   --text T / --text2 T   text of the main / second view; escapes \n \t \\ \0 (a NUL byte,
//                          shown as U+2400) \xHH \uHHHH
//   --select S:E           selection in the main view (default: all of it)
//   --current main|second  the active view at start
//   --hung-view            the second view lives on a thread that never answers, and is active
//   --run N                run the plugin's command N once the window is up
//   --no-unload            exit without freeing the plugin library
//   --config-dir PATH      folder named for plugin settings (NPPM_GETPLUGINSCONFIGDIR), made
//                          at start if missing (default: plugins\Config beside the program)
//   --old-config-dir       answer NPPM_GETPLUGINSCONFIGDIR without a buffer with 0, as editors
//                          did before they told the length

#include <optional>
#include <string>
#include <vector>

struct HostOptions {
    std::wstring plugin;
    std::wstring log;
    std::vector<unsigned> version{8, 6, 2};
    unsigned codePage = 65001;
    std::optional<bool> encodeUtf8;
    std::wstring text;
    std::wstring text2;
    std::optional<std::pair<int, int>> select;
    bool secondCurrent = false;
    bool hungView = false;
    std::optional<int> run;
    bool unload = true;
    std::wstring configDir;
    bool oldConfigDir = false;

    bool EncodesUtf8() const { return encodeUtf8.value_or(codePage == 65001); }
    // The version answer: major in the high word, the minor digits run together below.
    unsigned VersionAnswer() const;
    bool VersionAtLeast(std::vector<unsigned> other) const;
};

// Parses argv; on an error returns nothing and sets error.
std::optional<HostOptions> ParseHostOptions(int argc, wchar_t** argv, std::wstring& error);
// Expands the escapes of --text.
std::wstring ExpandEscapes(const std::wstring& text);

// The view shows a NUL byte as this character.
constexpr wchar_t kNulSymbol = 0x2400;
