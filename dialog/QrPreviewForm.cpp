#include "QrPreviewForm.h"

#include <windowsx.h>

#include <algorithm>

#include "Application.h"
#include "Module.h"
#include "PixelLayout.h"
#include "QRFormUnit.h"
#include "QrPreviewResources.h"
#include "ScopeExit.h"
#include "WideText.h"
#include "WinGuards.h"
#include "WindowPlacement.h"

TQrPreviewForm::TQrPreviewForm(TQrForm& qrForm)
    : TForm(IDD_QRPREVIEW), QRCodePreview(Bind<TPaintBox>(IDC_QRCODEPREVIEW)), QrForm(qrForm) {
    LayOutInPixels(IDD_QRPREVIEW);
    // The dialog owns the window: it stays above the dialog and goes with it.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(qrForm.Handle()));
    ShowProgramIcon();
    PreviewMenu.Add(u"&Save as...", [this] { QrForm.SaveToFile(); });
    PreviewMenu.Add(u"Copy to &clipboard", [this] { QrForm.CopyToClipboard(); });
    QRCodePreview.OnPaint = [this](TPaintBox& sender, HDC dc) { QRCodePreviewPaint(sender, dc); };
    OnCloseQuery = [this](TForm&, bool&) { SetModalResult(mrCancel); };

    // The caption names the symbol's size, read from the symbol itself.
    if (QrForm.Generator() != nullptr) {
        const std::u16string caption = Text() + u" " + SymbolSizeText(*QrForm.Generator());
        SetWindowTextW(Handle(), Wide(caption));
    }
    RestorePlace();
    FormChangeBounds();
}

void TQrPreviewForm::ShowProgramIcon() {
    // Shared icons of the module's resources: the system keeps them, nothing is freed. A
    // module without the icon (a test program) leaves the system's.
    for (const auto& [which, metric] :
         {std::pair{ICON_SMALL, SM_CXSMICON}, {ICON_BIG, SM_CXICON}}) {
        const int size = GetSystemMetrics(metric);
        HANDLE icon = LoadImageW(ThisModule(), L"QRICON", IMAGE_ICON, size, size, LR_SHARED);
        if (icon != nullptr) {
            SendMessageW(Handle(), WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
        }
    }
}

void TQrPreviewForm::RestorePlace() {
    const TQrChoices& choices = QrForm.Choices();
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    RECT dialog{};
    GetWindowRect(QrForm.Handle(), &dialog);
    // Where the user left it, else over the dialog; whole inside the work area it lands in.
    const bool placed =
        choices.PreviewLeft != TQrChoices::kNoPlace && choices.PreviewTop != TQrChoices::kNoPlace;
    const POINT origin =
        placed ? POINT{choices.PreviewLeft, choices.PreviewTop} : POINT{dialog.left, dialog.top};
    SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const RECT work = WorkAreaAt(RECT{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy});
    const LONG workWidth = work.right - work.left;
    const LONG workHeight = work.bottom - work.top;
    // A size from an older screen or a damaged file must not put the window off the screen.
    const SIZE kept{choices.PreviewWidth, choices.PreviewHeight};
    if (kept.cx >= GetSystemMetrics(SM_CXMINTRACK) && kept.cy >= GetSystemMetrics(SM_CYMINTRACK) &&
        kept.cx <= workWidth && kept.cy <= workHeight) {
        size = kept;
    }
    size.cx = std::min(size.cx, workWidth);
    size.cy = std::min(size.cy, workHeight);
    const RECT window{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
    const RECT at = placed ? KeptInside(window, work) : CentredOn(window, dialog, work);
    SetWindowPos(Handle(), nullptr, at.left, at.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TQrPreviewForm::RememberPlace() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(Handle(), &placement)) return;
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    if (IsZoomed(Handle()) || IsIconic(Handle())) {
        // The place it has when restored, which the placement gives relative to the work area.
        frame = placement.rcNormalPosition;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &monitor)) {
            OffsetRect(&frame, monitor.rcWork.left - monitor.rcMonitor.left,
                       monitor.rcWork.top - monitor.rcMonitor.top);
        }
    }
    QrForm.RememberPreviewWindow(frame, IsZoomed(Handle()) != FALSE);
}

std::u16string TQrPreviewForm::Text() const {
    const int length = GetWindowTextLengthW(Handle());
    std::u16string text(static_cast<size_t>(length), u'\0');
    GetWindowTextW(Handle(), reinterpret_cast<wchar_t*>(text.data()), length + 1);
    return text;
}

// The dialog's own preview drawing, on this window's paint box and at its size.
void TQrPreviewForm::QRCodePreviewPaint(TPaintBox& sender, HDC dc) {
    QrForm.PaintSymbol(dc, sender.ClientRect());
}

void TQrPreviewForm::FormChangeBounds() {
    RECT client{};
    GetClientRect(Handle(), &client);
    const RECT before = QRCodePreview.ClientRect();
    SetWindowPos(QRCodePreview.Handle(), nullptr, 0, 0, client.right, client.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A proportional symbol moves to the new centre: draw all of it again.
    if (before.right != client.right || before.bottom != client.bottom) QRCodePreview.Invalidate();
}

void TQrPreviewForm::PopupAt(LPARAM screenPoint) {
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (screenPoint == -1) {  // from the keyboard: the top left of the symbol's area
        at = POINT{0, 0};
        ClientToScreen(QRCodePreview.Handle(), &at);
    }
    PreviewMenu.Popup(Handle(), at);
}

INT_PTR TQrPreviewForm::FormMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (msg) {
        case WM_SIZE:
        case WM_MOVE:
            FormChangeBounds();
            break;  // the dialog's own handling goes on
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) == QRCodePreview.Handle() ||
                reinterpret_cast<HWND>(wParam) == Handle()) {
                PopupAt(lParam);
                handled = true;
                return TRUE;
            }
            break;
        default:
            break;
    }
    return TForm::FormMessage(msg, wParam, lParam, handled);
}

TModalResult TQrPreviewForm::ShowModal() {
    HWND owner = QrForm.Handle();
    // Above a stay-on-top dialog the window has to stay on top as well.
    if ((GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The owner is enabled before the window goes, so the activation returns to the dialog.
    const TScopeExit hide([this, owner] {
        RememberPlace();
        Hide();
        SetActiveWindow(owner);
    });
    const TOwnerDisabled disabled(owner);
    SetModalResult(mrNone);
    if (QrForm.Choices().PreviewMaximized) {
        ShowWindow(Handle(), SW_SHOWMAXIMIZED);
    } else {
        Show();
    }
    while (ModalResult() == mrNone) {
        if (!Application.HandleMessage()) {
            // The editor is closing: end here and leave the quit to the loop outside.
            SetModalResult(mrCancel);
            PostQuitMessage(static_cast<int>(Application.QuitCode()));
        }
    }
    return ModalResult();
}
