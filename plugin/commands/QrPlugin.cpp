#include "QrPlugin.h"

#include "Module.h"
#include "QRErrors.h"
#include "QRFormUnit.h"
#include "QRHelpDlg.h"
#include "WideText.h"
#include "WinGuards.h"

namespace {

// Halves away from zero, as the toolbar sizes need at resolutions like 120 dpi.
int ScaleRounded(int value, int dpi) {
    const long long scaled = static_cast<long long>(value) * dpi;
    return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : (scaled - 48) / 96);
}

}  // namespace

TToolbarSizes ToolbarSizes(int dpiX, int dpiY) {
    return {ScaleRounded(16, dpiX), ScaleRounded(16, dpiY), ScaleRounded(32, dpiX),
            ScaleRounded(32, dpiY)};
}

std::u16string TrimSelection(std::u16string text) {
    while (!text.empty() && text.back() <= u' ') text.pop_back();
    return text;
}

std::unique_ptr<TNppPlugin> CreatePlugin() { return std::make_unique<TQrPlugin>(); }

TQrPlugin::TQrPlugin() {
    DisplayName = u"Pixelgram";
    AddCommand(u"&Encode selection to QR code", CommandRoutine<&TQrPlugin::EncodeSelection>);
    AddCommand(u"&About...", CommandRoutine<&TQrPlugin::ShowAbout>);
}

void TQrPlugin::OnToolbarReady() {
    TToolbarSizes sizes{};
    {
        const TScreenDC screen;
        sizes = ToolbarSizes(GetDeviceCaps(screen.Handle(), LOGPIXELSX),
                             GetDeviceCaps(screen.Handle(), LOGPIXELSY));
    }
    // The images belong to the editor once handed over; a failed load passes on null.
    HINSTANCE module = ThisModule();
    auto* icon =
        static_cast<HICON>(LoadImageA(module, "QRICON", IMAGE_ICON, sizes.IconWidth,
                                      sizes.IconHeight, LR_DEFAULTSIZE | LR_LOADTRANSPARENT));
    auto* bitmap = static_cast<HBITMAP>(LoadImageA(
        module, "QRBITMAP", IMAGE_BITMAP, sizes.BitmapWidth, sizes.BitmapHeight, LR_DEFAULTCOLOR));
    const auto command = static_cast<WPARAM>(static_cast<INT_PTR>(GetCommandId(0)));
    if (NppVersionAtLeast(8, 0)) {
        toolbarIconsWithDarkMode icons{bitmap, icon, icon};
        SendHostMessage(NPPM_ADDTOOLBARICON_FORDARKMODE, command, reinterpret_cast<LPARAM>(&icons));
    } else {
        toolbarIcons icons{bitmap, icon};
        SendHostMessage(NPPM_ADDTOOLBARICON_DEPRECATED, command, reinterpret_cast<LPARAM>(&icons));
    }
}

void TQrPlugin::EncodeSelection() {
    const std::u16string text = TrimSelection(GetSelectedText());
    if (text.empty()) {
        MessageBoxW(HostWindows._nppHandle, L"Please, select text before using", Wide(DisplayName),
                    MB_ICONERROR);
        return;
    }
    std::unique_ptr<TQrForm> form = TForm::Create<TQrForm>(this);
    try {
        form->SourceText = text;
        form->cmbEncodingChange(this);
        form->ShowModal();
    } catch (const EQRMatrixTooLarge&) {
        form.reset();
        MessageBoxW(HostWindows._nppHandle,
                    L"Cannot encode that much text! Try a smaller selection.", Wide(DisplayName),
                    MB_ICONERROR);
    }
}

void TQrPlugin::ShowAbout() {
    const auto about = std::make_unique<TQRHelpDlg>();
    about->Execute();
}
