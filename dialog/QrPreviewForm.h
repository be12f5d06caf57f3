#pragma once
// The enlarged preview: a sizable window that shows the QR dialog's current symbol as large
// as its client area allows, names the symbol's size in its caption, and offers the dialog's
// save and copy commands on a right click. Opened modally over the dialog, or where the last
// preview window of the dialog was, at its size and maximized state.

#include <string>

#include "Forms.h"
#include "PaintBox.h"
#include "PopupMenu.h"

class TQrForm;

class TQrPreviewForm : public TForm {
public:
    // Created with TForm::Create<TQrPreviewForm>(qrForm); qrForm owns the window.
    explicit TQrPreviewForm(TQrForm& qrForm);

    TPaintBox& QRCodePreview;
    TPopupMenu PreviewMenu;
    // Where everything drawn or done is read from (its choices and symbol); not owned.
    TQrForm& QrForm;

    void QRCodePreviewPaint(TPaintBox& sender, HDC dc);
    // Keeps the paint box on the whole client area.
    void FormChangeBounds();

    // Shows the window with its owner disabled until the window closes; the close box ends
    // it with mrCancel.
    TModalResult ShowModal();

protected:
    INT_PTR FormMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    std::u16string Text() const;
    // Pixelgram's icon in the caption and the task switcher.
    void ShowProgramIcon();
    // Where the last preview window of the dialog was, at its size when that fits the work
    // area; the first one over the dialog. Always whole inside a work area.
    void RestorePlace();
    // Hands the place, size and maximized state back to the dialog for the next window.
    void RememberPlace();
    void PopupAt(LPARAM screenPoint);
};
