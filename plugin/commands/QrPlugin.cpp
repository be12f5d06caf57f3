#include "QrPlugin.h"

#include "DebugLine.h"
#include "DecodeCommands.h"
#include "Module.h"
#include "OwnedDialogs.h"
#include "QRErrors.h"
#include "QRFormUnit.h"
#include "QRHelpDlg.h"
#include "QrSettings.h"
#include "ScopeExit.h"
#include "WinGuards.h"

namespace {

// Halves away from zero, as the toolbar sizes need at resolutions like 120 dpi.
int ScaleRounded(int value, int dpi) {
    const long long scaled = static_cast<long long>(value) * dpi;
    return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : (scaled - 48) / 96);
}

// The first encoding, with the remembered choices. When they leave no room for this text
// (a higher level, a wider encoding), the dialog opens with the default encoding and level,
// as it did before it remembered anything; the error stays when those do not fit either.
void EncodeFirst(TQrForm& form) {
    TQrChoices choices = form.Choices();
    try {
        form.Encode();
        return;
    } catch (const EQRMatrixTooLarge&) {
        const TQrChoices defaults;
        if (choices.Encoding == defaults.Encoding &&
            choices.ErrorCorrectionLevel == defaults.ErrorCorrectionLevel) {
            throw;
        }
        choices.Encoding = defaults.Encoding;
        choices.ErrorCorrectionLevel = defaults.ErrorCorrectionLevel;
    }
    form.Restore(choices);
    form.Encode();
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
    // The decode commands, set off by separators: entries without a routine, which the editor
    // shows as separators.
    AddCommand(u"", nullptr);
    AddCommand(u"Decode QR code from &clipboard", CommandRoutine<&TQrPlugin::DecodeFromClipboard>);
    AddCommand(u"Decode QR codes on &screen", CommandRoutine<&TQrPlugin::DecodeOnScreen>);
    AddCommand(u"Decode QR code from &file...", CommandRoutine<&TQrPlugin::DecodeFromFile>);
    AddCommand(u"", nullptr);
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

std::optional<std::u16string> TQrPlugin::SelectionToEncode(HWND owner, bool quietWhenEmpty) {
    // The length alone tells a selection that no symbol holds: a copy of megabytes would only
    // keep the editor waiting.
    if (SelectionLongerThan(kLongestEncodableSelection)) {
        ReportTooMuchText(owner);
        return std::nullopt;
    }
    std::u16string text = TrimSelection(GetSelectedText());
    if (text.empty()) {
        if (!quietWhenEmpty) {
            OwnedMessageBox(owner, u"Please, select text before using", DisplayName, MB_ICONERROR);
        }
        return std::nullopt;
    }
    return text;
}

void TQrPlugin::ReportTooMuchText(HWND owner) {
    OwnedMessageBox(owner, u"Cannot encode that much text! Try a smaller selection.", DisplayName,
                    MB_ICONERROR);
}

void TQrPlugin::EncodeSelection() {
    if (openForm_ != nullptr) {
        RetakeSelection(*openForm_);
        return;
    }
    const std::optional<std::u16string> text = SelectionToEncode(HostWindows._nppHandle, false);
    if (!text) return;
    std::unique_ptr<TQrForm> form = TForm::Create<TQrForm>(this);
    openForm_ = form.get();
    const TScopeExit closed([this] { openForm_ = nullptr; });
    std::u16string settingsFile = QrSettingsFile(GetPluginsConfigDir());
    TQrChoices settings;
    try {
        settings = ReadQrSettings(settingsFile);
    } catch (const EQrSettingsUnreadable&) {
        // The user's file stays as it is: this opening's defaults are not written over it.
        WriteDebugLine(DisplayName, std::current_exception());
        settingsFile.clear();
    }
    try {
        form->SourceText = *text;
        form->Restore(settings);
        EncodeFirst(*form);
        form->ShowModal();
        StoreSettings(*form, settingsFile);
    } catch (const EQRMatrixTooLarge&) {
        openForm_ = nullptr;
        form.reset();
        ReportTooMuchText(HostWindows._nppHandle);
    }
}

void TQrPlugin::RetakeSelection(TQrForm& form) {
    HWND dialog = form.Handle();
    HWND front = GetLastActivePopup(dialog);
    SetForegroundWindow(front);
    // A window open above the dialog (the preview, the save dialog, a question) works with the
    // symbol as it is: it keeps it.
    if (front != dialog) return;
    const std::optional<std::u16string> text = SelectionToEncode(dialog, true);
    if (!text || *text == form.SourceText) return;
    try {
        form.SourceText = *text;
        form.Encode();
    } catch (const EQRMatrixTooLarge& error) {
        // The new text does not fit with the dialog's choices: the dialog has gone back to its
        // symbol, and the message says by how much.
        OwnedMessageBox(dialog, error.Message(), DisplayName, MB_ICONERROR);
    }
}

HWND TQrPlugin::OwnerWindow() const {
    if (openForm_ != nullptr && IsWindowVisible(openForm_->Handle())) return openForm_->Handle();
    return TNppPlugin::OwnerWindow();
}

void TQrPlugin::StoreSettings(TQrForm& form, const std::u16string& file) noexcept {
    // A dialog whose window went with the editor's has nothing left to read.
    if (file.empty() || !IsWindow(form.Handle())) return;
    try {
        WriteQrSettings(file, form.Choices());
    } catch (...) {
        // Only this opening's choices are lost; the user is not troubled with it.
        WriteDebugLine(DisplayName, std::current_exception());
    }
}

void TQrPlugin::DecodeFromClipboard() { ::DecodeFromClipboard(*this); }
void TQrPlugin::DecodeOnScreen() { ::DecodeOnScreen(*this); }
void TQrPlugin::DecodeFromFile() { ::DecodeFromFile(*this); }

void TQrPlugin::ShowAbout() {
    if (TQRHelpDlg::BringOpenBoxForward()) return;
    const std::unique_ptr<TQRHelpDlg> about = TForm::Create<TQRHelpDlg>();
    about->Execute(OwnerWindow());
}
