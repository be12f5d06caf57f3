// The Windows pixelgram-decode as a program: file names reach it in UTF-16 whatever the code
// page (Cyrillic, accented and emoji names open), and --text prints UTF-8 with LF alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>

#include "PngFile.h"
#include "QRCodeGenerator.h"
#include "QROutput.h"
#include "TestFolder.h"
#include "Utf8.h"
#include "WinGuards.h"

namespace {

// The program's path as Windows names it (the build gives a Unix path under Wine).
std::wstring ProgramPath() {
    std::string path = PIXELGRAM_DECODE_PROGRAM;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return std::wstring(path.begin(), path.end());
}

struct TRun {
    DWORD ExitCode = 0xFFFFFFFF;
    std::string Out;
};

// Runs the program with the arguments (quoted) and collects what it prints on stdout.
TRun RunProgram(const std::vector<std::u16string>& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return {};
    const TFileHandle reader(readEnd);
    TFileHandle writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::wstring line = L"\"" + ProgramPath() + L"\"";
    for (const std::u16string& argument : arguments)
        line += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return {};
    const TFileHandle processOwner(process.hProcess), threadOwner(process.hThread);
    writer.reset();  // the child holds its own copy: the pipe ends when the child does
    TRun run;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        run.Out.append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.ExitCode);
    return run;
}

class DecodeCli : public ::testing::Test, public TTestFolder {
public:
    DecodeCli() : TTestFolder("pixelgram-decode-cli-") {}
};

TEST_F(DecodeCli, FileNamesInAnyScriptOpenAndTextComesOutAsUtf8WithLf) {
    TQRCodeGenerator generator;
    generator.BeginUpdate();
    generator.SetData(u"Привет\r\nмир 🙂");
    generator.SetEncoding(4);
    generator.EndUpdate(true);
    const TGeneratorGrid grid(generator);
    const TQROutputOptions options{{4, 0xFFFFFF, 0, 0}, qdmBitmap};
    for (const char16_t* leaf : {u"код.png", u"café.png", u"\U0001F422.png"}) {
        const std::u16string name = (Path() / std::filesystem::path(leaf)).u16string();
        SaveQRCodeAsPng(name, grid, options);
        const TRun run = RunProgram({u"--text", name});
        EXPECT_EQ(run.ExitCode, 0u) << Utf16ToUtf8(leaf);
        EXPECT_EQ(run.Out, "Привет\nмир 🙂\n") << Utf16ToUtf8(leaf);
        const TRun hex = RunProgram({name});
        EXPECT_EQ(hex.ExitCode, 0u) << Utf16ToUtf8(leaf);
        EXPECT_NE(hex.Out.find(Utf16ToUtf8(name) + "\t1\t"), std::string::npos) << hex.Out;
    }
}

}  // namespace
