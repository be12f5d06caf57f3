#pragma once
// Pixelgram's plugin object: its name, the menu commands and the toolbar button for the
// first, and the commands themselves: encode the selection in the QR dialog (which starts
// from the choices kept in Pixelgram.ini in the editor's plugin settings folder, and keeps
// its own there when it closes), read QR codes back from the clipboard, the screen or a
// picture file (DecodeCommands.h), and the about box.

#include <cstddef>
#include <optional>
#include <string>

#include "NppPlugin.h"

class TQrForm;

class TQrPlugin : public TNppPlugin {
public:
    TQrPlugin();

    void OnToolbarReady() override;
    void EncodeSelection();
    void DecodeFromClipboard();
    void DecodeOnScreen();
    void DecodeFromFile();
    void ShowAbout();
    // The QR dialog while it is shown (what opens then opens above it), else the editor.
    HWND OwnerWindow() const override;

private:
    // The selection, trimmed; nothing when it is empty or cannot fit any symbol, after saying
    // so in a message box owned by owner (only the second when it is empty and quiet).
    std::optional<std::u16string> SelectionToEncode(HWND owner, bool quietWhenEmpty);
    void ReportTooMuchText(HWND owner);
    // The command again while the dialog is open: the dialog comes to the front with the
    // editor's current selection, or keeps its text when nothing is selected.
    void RetakeSelection(TQrForm& form);
    // Keeps the dialog's choices for its next opening; a failure costs only a debug line.
    void StoreSettings(TQrForm& form, const std::u16string& file) noexcept;

    // The QR dialog while it runs. The editor stays usable behind it, so the command can come
    // again (menu, toolbar, shortcut): it then only brings this dialog to the front.
    TQrForm* openForm_ = nullptr;
};

// The toolbar images' sizes at a screen resolution: 16 and 32 pixels at 96 dpi.
struct TToolbarSizes {
    int BitmapWidth, BitmapHeight, IconWidth, IconHeight;
};
TToolbarSizes ToolbarSizes(int dpiX, int dpiY);
// No symbol holds more than 7,089 characters (digits, version 40 at level L), and an editing
// view gives no character in more than 4 bytes: a selection longer than this cannot fit, and
// is refused before it is copied.
constexpr std::size_t kLongestEncodableSelection = 4 * 7089;

// The selection without its trailing spaces and control characters (U+0000 to U+0020).
std::u16string TrimSelection(std::u16string text);
