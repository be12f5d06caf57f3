/*
 * Turns the command line into a HostOptions value and answers questions about the version it
 * holds. Parsing goes through the arguments once, left to right; an option with a value also
 * consumes the next argument, and the first error ends the parsing. Numbers are read with the
 * wcstol family, so text that is no number counts as 0 and is not an error.
 */
#include "HostOptions.h"

#include <algorithm>
#include <cwchar>

namespace {

// "8.5.4" gives {8, 5, 4}. An empty text still makes one pass and gives {0}.
std::vector<unsigned> ParseVersion(const std::wstring& text) {
    std::vector<unsigned> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t dot = text.find(L'.', start);
        if (dot == std::wstring::npos) dot = text.size();
        parts.push_back(static_cast<unsigned>(
            std::wcstoul(text.substr(start, dot - start).c_str(), nullptr, 10)));
        start = dot + 1;
    }
    return parts;
}

}  // namespace

unsigned HostOptions::VersionAnswer() const {
    // The parts after the first are joined as text, not added up: {8, 6, 2} gives "62" and the
    // answer 0x8003E.
    std::wstring digits;
    for (size_t i = 1; i < version.size(); ++i) digits += std::to_wstring(version[i]);
    unsigned long minor = digits.empty() ? 0 : std::wcstoul(digits.c_str(), nullptr, 10);
    // A larger number would spill into the high word and change the major version.
    if (minor > 0xFFFF) minor = 0xFFFF;
    return (version.empty() ? 0 : version[0]) << 16 | static_cast<unsigned>(minor);
}

bool HostOptions::VersionAtLeast(std::vector<unsigned> other) const {
    std::vector<unsigned> mine = version;
    // Padding both with zeros makes {8, 4} equal to {8, 4, 0}; the plain comparison would rank the
    // shorter one lower.
    mine.resize(std::max(mine.size(), other.size()));
    other.resize(mine.size());
    return mine >= other;
}

std::wstring ExpandEscapes(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const wchar_t c = text[++i];
        if (c == L'n') {
            out += L"\r\n";
        } else if (c == L't') {
            out += L'\t';
        } else if (c == L'0') {
            // A real NUL would end the text when it is set in the edit control; Encode turns the
            // symbol back into a zero byte.
            out += kNulSymbol;
        } else if ((c == L'x' && i + 2 < text.size()) || (c == L'u' && i + 4 < text.size())) {
            // Reached only when enough characters follow, so \x41 gives "A", while a cut-off \x4
            // falls to the last branch and gives "x4".
            const size_t digits = c == L'x' ? 2 : 4;
            out +=
                static_cast<wchar_t>(std::wcstoul(text.substr(i + 1, digits).c_str(), nullptr, 16));
            i += digits;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<HostOptions> ParseHostOptions(int argc, wchar_t** argv, std::wstring& error) {
    HostOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring name = argv[i];
        // Moves i on to the value, so the loop continues behind it. A missing value comes back as
        // empty text and is stored by the branch, but the check at the end of the loop body then
        // rejects everything.
        auto value = [&]() -> std::wstring {
            if (i + 1 >= argc) {
                error = L"missing value of " + name;
                return {};
            }
            return argv[++i];
        };
        if (name == L"--plugin") {
            options.plugin = value();
        } else if (name == L"--log") {
            options.log = value();
        } else if (name == L"--npp-version") {
            options.version = ParseVersion(value());
        } else if (name == L"--codepage") {
            options.codePage = static_cast<unsigned>(std::wcstoul(value().c_str(), nullptr, 10));
        } else if (name == L"--encode") {
            options.encodeUtf8 = value() == L"utf8";
        } else if (name == L"--text") {
            options.text = ExpandEscapes(value());
        } else if (name == L"--text2") {
            options.text2 = ExpandEscapes(value());
        } else if (name == L"--select") {
            const std::wstring range = value();
            const size_t colon = range.find(L':');
            if (colon == std::wstring::npos) {
                error = L"--select wants START:END";
            } else {
                options.select = std::make_pair<int, int>(
                    std::wcstol(range.substr(0, colon).c_str(), nullptr, 10),
                    std::wcstol(range.substr(colon + 1).c_str(), nullptr, 10));
            }
        } else if (name == L"--current") {
            options.secondCurrent = value() == L"second";
        } else if (name == L"--hung-view") {
            options.hungView = true;
            // Options apply in order, so a later --current main makes the first view active again.
            options.secondCurrent = true;
        } else if (name == L"--run") {
            options.run = static_cast<int>(std::wcstol(value().c_str(), nullptr, 10));
        } else if (name == L"--config-dir") {
            options.configDir = value();
        } else if (name == L"--old-config-dir") {
            options.oldConfigDir = true;
        } else if (name == L"--no-unload") {
            options.unload = false;
        } else {
            error = L"unknown option " + name;
        }
        // This tests the caller's string, which must therefore be empty on entry.
        if (!error.empty()) return std::nullopt;
    }
    if (options.plugin.empty()) {
        error = L"--plugin PATH is required";
        return std::nullopt;
    }
    return options;
}
