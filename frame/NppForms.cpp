/*
 * Runs a dialog in its own message loop and asks the editor to theme it when a plugin is linked.
 * Closing the form sets a cancel result, which is what ends the loop in ShowModal.
 */
#include "NppForms.h"

#include "Application.h"
#include "NppPlugin.h"
#include "ScopeExit.h"

TNppForm::TNppForm(TNppPlugin* plugin, int dialogId, HINSTANCE module)
    : TForm(dialogId, module), pluginLink_(plugin) {
    // A derived form that binds its own close query replaces this one.
    OnCloseQuery = [this](TForm& sender, bool& canClose) { CloseQueryCancel(sender, canClose); };
}

TNppForm::TNppForm(int dialogId, HINSTANCE module) : TNppForm(nullptr, dialogId, module) {}

void TNppForm::Constructed() {
    if (pluginLink_ != nullptr) ToggleDarkMode();
    TForm::Constructed();
}

void TNppForm::CloseQueryCancel(TForm&, bool&) { SetModalResult(mrCancel); }

void TNppForm::ToggleDarkMode() {
    // The first call sends the init flags and each later one the change flags. The switch happens
    // even if the version check then stops the message.
    std::uint32_t flags = dmfHandleChange;
    if (!darkModeInitialized_) {
        flags = dmfInit;
        darkModeInitialized_ = true;
    }
    // Minor versions are compared as three digits, so an editor reporting 8 and 54 counts as 540
    // and passes.
    if (pluginLink_ != nullptr && pluginLink_->NppVersionAtLeast(8, 540)) SubclassAndTheme(flags);
}

void TNppForm::SubclassAndTheme(std::uint32_t flags) {
    if (pluginLink_ == nullptr) return;
    pluginLink_->SendEditorMessage(pluginLink_->HostWindows._nppHandle,
                                   NPPM_DARKMODESUBCLASSANDTHEME, flags,
                                   reinterpret_cast<LPARAM>(Handle()));
}

bool TNppForm::ControlKeyHook(HWND control, const MSG& msg) {
    return SendMessageW(control, msg.message + CN_BASE, msg.wParam, msg.lParam) != 0;
}

TModalResult TNppForm::ShowModal() {
    // Declared before the style changes, so the normal style comes back on every way out,
    // exceptions included.
    const TScopeExit restore([this] { SetFormStyle(TFormStyle::fsNormal); });
    SetFormStyle(TFormStyle::fsSystemStayOnTop);
    Show();
    while (ModalResult() == mrNone) {
        if (!Application.HandleMessage()) {
            // The editor is closing: end with cancel and leave the quit to its own loop.
            SetModalResult(mrCancel);
            PostQuitMessage(static_cast<int>(Application.QuitCode()));
            break;
        }
    }
    return ModalResult();
}
