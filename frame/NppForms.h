#pragma once
// Base of the dialogs that belong to the editor: ties a form to the plugin object, themes it
// for the editor's dark mode, turns a close into a cancelled result, shows key messages to
// the focused control first, and runs a modal loop of its own that keeps the dialog above
// all windows while the editor's windows stay usable.

#include <cstdint>

#include "Forms.h"

class TNppPlugin;

class TNppForm : public TForm {
public:
    TNppPlugin* PluginLink() const noexcept { return pluginLink_; }
    bool DarkModeInitialized() const noexcept { return darkModeInitialized_; }

    // Bound to OnCloseQuery: the close goes on with a cancelled modal result.
    virtual void CloseQueryCancel(TForm& sender, bool& canClose);
    virtual void ToggleDarkMode();
    // Asks the editor to theme the form; raises EOSError when the send fails or times out.
    virtual void SubclassAndTheme(std::uint32_t flags);

    // Shows the form stay-on-top and runs the thread's messages until a modal result is set.
    // Nests. When the thread's quit message arrives the result is cancel and the quit
    // message is posted again for the loop outside.
    TModalResult ShowModal();

protected:
    // With a plugin link (the form may be themed), and without one.
    TNppForm(TNppPlugin* plugin, int dialogId, HINSTANCE module = ThisModule());
    explicit TNppForm(int dialogId, HINSTANCE module = ThisModule());

    void Constructed() override;
    // Delivers the key message to the control as message number + CN_BASE first.
    bool ControlKeyHook(HWND control, const MSG& msg) override;

private:
    TNppPlugin* pluginLink_ = nullptr;
    bool darkModeInitialized_ = false;
};
