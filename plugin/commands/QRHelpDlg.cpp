#include "QRHelpDlg.h"

#include <shellapi.h>

#include <cstdio>
#include <vector>

#include "Module.h"
#include "NppPlugin.h"
#include "WideText.h"

namespace {

constexpr int kPointerBits = static_cast<int>(sizeof(void*) * 8);

// What the library is built from: one block each, a name line and a licence line, as the
// guide's credits list them; the package holds each one's texts in doc/licenses/<component>/.
struct TCredit {
    const char16_t* Name;
    const char16_t* Licence;
};
constexpr TCredit kCredits[] = {
    {u"GCC runtime libraries (libstdc++, libgcc), linked in",
     u"Copyright (C) Free Software Foundation, Inc.; GNU GPL v3 or later with the GCC Runtime "
     u"Library Exception 3.1"},
    {u"mingw-w64 runtime, linked in",
     u"Copyright (C) the mingw-w64 project; Zope Public License 2.1, parts in the public domain; "
     u"gdtoa Copyright (C) Lucent Technologies and David M. Gay, getopt Copyright (C) Todd C. "
     u"Miller and The NetBSD Foundation, parts of the math library Copyright (C) Sun "
     u"Microsystems, each under its permission notice"},
    {u"winpthreads, linked in",
     u"Copyright (C) the mingw-w64 project, Lockless Inc.; MIT licence and Modified BSD licence"},
    {u"libjpeg-turbo, linked in: this software is based in part on the work of the "
     u"Independent JPEG Group",
     u"Copyright (C) the libjpeg-turbo project, the Independent JPEG Group and others; IJG "
     u"licence, Modified (3-clause) BSD licence, zlib licence (SIMD extensions)"},
    {u"libpng, linked in",
     u"Copyright (C) 1995-2022 The PNG Reference Library Authors (Cosmin Truta, Glenn "
     u"Randers-Pehrson and others); PNG Reference Library License version 2"},
    {u"zlib, linked in", u"Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler; zlib licence"},
};

std::u16string FromAscii(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string ModuleFileName() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(ThisModule(), name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) return std::u16string(name.begin(), name.begin() + length);
        name.resize(name.size() * 2);
    }
}

}  // namespace

std::u16string ReadVersionText(const std::u16string& fileName) {
    const auto* file = Wide(fileName);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &handle);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!GetFileVersionInfoW(file, 0, size, buffer.data())) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
        info == nullptr || length < sizeof(VS_FIXEDFILEINFO)) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u (%d-bit)",
                  static_cast<unsigned>(HIWORD(info->dwFileVersionMS)),
                  static_cast<unsigned>(LOWORD(info->dwFileVersionMS)),
                  static_cast<unsigned>(HIWORD(info->dwFileVersionLS)),
                  static_cast<unsigned>(LOWORD(info->dwFileVersionLS)), kPointerBits);
    return FromAscii(text);
}

TQRHelpDlg::TQRHelpDlg() : VersionText(ReadVersionText(ModuleFileName())) {}

const std::u16string& TQRHelpDlg::HomePage() {
    static const std::u16string page = FromAscii(PIXELGRAM_HOMEPAGE);
    return page;
}

std::u16string TQRHelpDlg::MessageText() const {
    std::u16string text = u"Version " + VersionText + u"\r\n";
    text += u"Pixelgram, Copyright (C) 2026 The Pixelgram authors, GNU GPL v3 or later\r\n";
    text += u"\r\n";
    text += u"Using:\r\n";
    for (const TCredit& credit : kCredits) {
        text += std::u16string(credit.Name) + u"\r\n";
        text += std::u16string(credit.Licence) + u"\r\n";
        text += u"\r\n";
    }
    text += u"Press OK to open the project's page: " + HomePage() + u"\r\n";
    text += u"\r\n";
    return text;
}

void TQRHelpDlg::Execute() {
    const std::u16string name = Plugin != nullptr ? Plugin->DisplayName : std::u16string();
    const std::u16string caption = u"About " + name;
    const std::u16string text = MessageText();
    const int answer = MessageBoxW(nullptr, Wide(text), Wide(caption),
                                   MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2);
    if (answer == IDOK) OpenHomePage();
}

void TQRHelpDlg::OpenHomePage() {
    ShellExecuteW(nullptr, L"Open", Wide(HomePage()), nullptr, nullptr, SW_SHOWNORMAL);
}
