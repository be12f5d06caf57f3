#pragma once
// The about box: the plugin's version, read from the version resource of the library file
// it was loaded from, and the credits of what the library is built from, in a window of its
// own that fits the screen at any scale. Home page opens the project's page, Licences shows
// the licence texts that come with the package in place of the credits.

#include <windows.h>

#include <string>

#include "Forms.h"
#include "StdCtrls.h"

class TQRHelpDlg : public TForm {
public:
    // Created with TForm::Create<TQRHelpDlg>().
    TQRHelpDlg();

    // "0.0.0.3 (64-bit)", or empty when the library has no readable version.
    std::u16string VersionText;

    TMemo& mmoText;
    TButton& btnHomePage;
    TButton& btnLicences;
    TButton& btnClose;

    // Brings the box that is open forward; false when none is.
    static bool BringOpenBoxForward();
    // Shows the box owned by anchor (the editor, or the QR dialog while it is up) and centred
    // on it, until it is closed; the anchor stays usable. Opens the home page when Home page
    // closed it.
    void Execute(HWND anchor);
    // The version, the copyright and the credits.
    std::u16string MessageText() const;
    // The licence texts beside the library (LICENSE, doc\licenses\*), each under its name, or
    // where to find them when they are not there.
    std::u16string LicenceText() const;
    void OpenHomePage();

    static const std::u16string& HomePage();

private:
    // Shrinks the box to the work area of the anchor's monitor: the text keeps what is left.
    void FitWorkArea(HWND anchor);
    void btnLicencesClick();
    bool showingLicences_ = false;
};

// The version text of a module file's fixed version record: "1.2.3.4 (64-bit)", or empty.
std::u16string ReadVersionText(const std::u16string& fileName);
