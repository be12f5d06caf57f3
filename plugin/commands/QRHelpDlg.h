#pragma once
// The about box: the plugin's version, read from the version resource of the library file
// it was loaded from, and the credits of what the library is built from, in a message box
// whose OK button opens the project's home page.

#include <windows.h>

#include <functional>
#include <string>

class TQRHelpDlg {
public:
    TQRHelpDlg();

    // "0.0.0.3 (64-bit)", or empty when the library has no readable version.
    std::u16string VersionText;

    // Builds the text, shows the box and opens the home page on OK.
    void Execute();
    std::u16string MessageText() const;
    void OpenHomePage();

    static const std::u16string& HomePage();
};

// The version text of a module file's fixed version record: "1.2.3.4 (64-bit)", or empty.
std::u16string ReadVersionText(const std::u16string& fileName);
