#pragma once
// The QR dialog: encodes the text it is given with the chosen encoding, quiet zone and
// error-correction level, and shows the symbol at once in the chosen drawing mode, corner
// thickness and colours, with its size in modules, the text actually encoded and a warning
// when the symbol would be hard to read. Its controls write every change into its choices
// (TQrChoices), and everything it shows, saves or hands on is read from there; the controls
// and their handlers are its own.

#include <memory>
#include <optional>
#include <string>

#include "ColorBox.h"
#include "ComboBox.h"
#include "NppForms.h"
#include "PageControl.h"
#include "PaintBox.h"
#include "QRCodeGenerator.h"
#include "QrChoices.h"
#include "SaveDialog.h"
#include "StdCtrls.h"
#include "UpDown.h"

// The symbol's size in modules with and without the quiet zone, as the dialog and the preview
// window show it: "29x29 (21x21)".
std::u16string SymbolSizeText(const TQRCodeGenerator& generator);

class TQrForm : public TNppForm {
public:
    // Created with TForm::Create<TQrForm>(plugin); plugin may be null (no editor link).
    explicit TQrForm(TNppPlugin* plugin);
    ~TQrForm() override;

    // The text to encode; set before the first Encode.
    std::u16string SourceText;

    // The choices as they are now: to restore at the next opening.
    const TQrChoices& Choices() const { return choices_; }
    // Takes choices (as ReadQrSettings or Choices give them: each in its range) and puts them
    // into the controls as a user would make them. The next Encode encodes with them.
    void Restore(const TQrChoices& choices);
    // Encodes the text with the chosen encoding, level and quiet zone and shows the symbol.
    // Raises EQRMatrixTooLarge when the text does not fit. Once a symbol is shown it then
    // stays, with the text, encoding, level and quiet zone it was made with back in the
    // choices and the controls, and the error's message says by how much the text does not
    // fit, in digits, characters or bytes.
    void Encode();
    // The symbol; null only once the dialog is going.
    TQRCodeGenerator* Generator() const { return generator_.get(); }
    // Whether the access keys' underlines have been shown (the first Alt).
    bool AltKeySeen() const { return altKeySeen_; }

    // The commands the preview window offers too: the save dialog, the clipboard, and the
    // symbol drawn into an area as the preview shows it.
    void SaveToFile();
    void CopyToClipboard();
    void PaintSymbol(HDC dc, const RECT& area) const;
    // The preview window's place and size (not maximized) and state, kept for the next one.
    void RememberPreviewWindow(const RECT& frame, bool maximized);

    void ToggleDarkMode() override;

protected:
    bool ControlKeyHook(HWND control, const MSG& msg) override;
    INT_PTR FormMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void FormCreate();
    void BindEvents();
    void BindOutputEvents();
    // Puts choices_ into the controls without running their handlers.
    void ShowChoices();
    void ChoicesChanged();
    void UpdateWarning();
    // Gives the warning label the lines its text needs, the preview what is left above them.
    void FitWarning(const std::u16string& warning);
    // The Encoded Data page shows the symbol's text; it is filled only while that page is
    // shown (laying out a large symbol's text takes the edit control a good part of the
    // opening), and when the page comes up with a text not shown yet.
    void UpdateEncodedData();
    // The dialog's own preview: reduced where whole modules do not fit (see PreviewDrawing).
    void PaintPreview(HDC dc, const RECT& area) const;
    // A typed quiet zone: taken when it is a number (clamped to its range), and the field
    // shown with the zone in use; an empty field waits for more typing or for the focus to go.
    void QuietZoneTyped();
    void ShowQuietZone();
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp: the next or the previous page.
    bool SwitchPage(WORD key, unsigned shift);
    void ArrangePages();
    void InvalidateAll(HWND window);
    bool AnyListDroppedDown() const;
    void FormKeyDown(WORD& key, unsigned shift);
    void PreviewMouseEnter();
    void PreviewMouseLeave();
    void OpenPreviewWindow();
    void DrawEncodingItem(TComboBox& control, int index, const RECT& rect, UINT state,
                          TItemPainter& painter);

    // What the symbol shown was made from: where a choice that does not fit goes back to.
    struct TEncodedWith {
        std::u16string Text;
        int Encoding, ErrorCorrectionLevel, QuietZone;
    };

    TQrChoices choices_;
    std::optional<TEncodedWith> encodedWith_;
    // The preview page's layout: the paint box's whole area above the warning's two lines, the
    // warning's bottom (both relative to the page), and the page's origin in the dialog.
    RECT previewArea_{};
    int warningBottom_ = 0;
    POINT pageOrigin_{};
    std::unique_ptr<TQRCodeGenerator> generator_;
    bool altKeySeen_ = false;
    bool readBackPosted_ = false;  // a read-back waits for the dialog to show
    bool readBackDue_ = false;     // it runs now, shown or not
    int encodedDataPage_ = -1;
    bool encodedDataShown_ = false;  // the memo holds the symbol's text

    TPageControl& pgcQRDetails;
    TLabel& lblEncoding;
    TComboBox& cmbEncoding;
    TLabel& lblQuietZone;
    TEdit& edtQuietZone;
    TUpDown& udQuietZone;
    TLabel& lblErrorCorrectionLevel;
    TComboBox& cbbErrorCorrectionLevel;
    TLabel& lblDrawingMode;
    TComboBox& cbbDrawingMode;
    TLabel& lblCorner;
    TEdit& edtCornerThickness;
    TUpDown& udCornerThickness;
    TGroupBox& grpSaveToFile;
    TLabel& lblScaleToSave;
    TEdit& edtScaleToSave;
    TUpDown& udScaleToSave;
    TEdit& edtFileName;
    TButton& btnSaveToFile;
    TButton& btnCopy;
    TPaintBox& pbPreview;
    TLabel& lblWarning;
    TLabel& lblQRMetrics;
    TPanel& pnlColors;
    TBevel& bvlColors;
    TLabel& lblBackground;
    TColorBox& clrbxBackground;
    TLabel& lblForeground;
    TColorBox& clrbxForeground;
    TMemo& mmoEncodedData;
    TSaveDialog dlgSaveToFile;
};
