// pixelgram-decode on Windows: the arguments in UTF-16 as the system holds them (so that any
// file name opens, whatever the code page), the system's code pages for what an ECI names,
// and output bytes as they are (LF stays LF).
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>
#include <iostream>

#include "CodePageText.h"
#include "DecodeCommand.h"
#include "Utf8.h"

int main() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return 1;
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        const std::wstring argument(wide[i]);
        arguments.push_back(Utf16ToUtf8(std::u16string(argument.begin(), argument.end())));
    }
    LocalFree(wide);
    _setmode(_fileno(stdout), _O_BINARY);
    return RunDecodeCommand(arguments, std::cout, std::cerr, DecodeCodePage);
}
