// The QR dialog's output: saving the symbol as a file of any type in SaveFormats, copying it to
// the clipboard, and the enlarged preview.
#include "OwnedDialogs.h"
#include "QRFormUnit.h"
#include "QrPreviewForm.h"
#include "SaveFormats.h"
#include "WideText.h"

namespace {

// The save dialog and a save's message boxes belong to the window the user is working in (the
// QR dialog or the preview window), so that they come above it: both stay on top.
HWND ActiveOr(HWND fallback) {
    HWND active = GetActiveWindow();
    return active != nullptr ? active : fallback;
}

// Where a file's full path splits into its folder and its name; npos for a bare name.
size_t LastSeparator(const std::u16string& fileName) { return fileName.find_last_of(u"\\/"); }

// The folder part of a file's full path, without the last separator.
std::u16string FolderOf(const std::u16string& fileName) {
    const size_t separator = LastSeparator(fileName);
    return separator == std::u16string::npos ? std::u16string() : fileName.substr(0, separator);
}

bool FileExists(const std::u16string& fileName) {
    return GetFileAttributesW(Wide(fileName)) != INVALID_FILE_ATTRIBUTES;
}

// The question the system's save dialog asks before it replaces a file, for a name that
// dialog never saw: the one a bare name becomes.
bool ConfirmReplace(HWND owner, const std::u16string& fileName) {
    const size_t separator = LastSeparator(fileName);
    const std::u16string name =
        separator == std::u16string::npos ? fileName : fileName.substr(separator + 1);
    const std::u16string question = name + u" already exists.\nDo you want to replace it?";
    return OwnedMessageBox(owner, question, u"Confirm Save As", MB_YESNO | MB_ICONWARNING) == IDYES;
}

}  // namespace

void TQrForm::BindOutputEvents() {
    dlgSaveToFile.Filter = SaveFilter();
    btnSaveToFile.OnClick = [this](TControl&) { SaveToFile(); };
    btnCopy.OnClick = [this](TControl&) { CopyToClipboard(); };
    pbPreview.OnClick = [this](TControl&) { OpenPreviewWindow(); };
}

void TQrForm::SaveToFile() {
    if (!generator_) return;
    HWND owner = ActiveOr(Handle());
    dlgSaveToFile.InitialDir = choices_.SaveFolder;
    dlgSaveToFile.FilterIndex = choices_.SaveFilterIndex;
    const bool chosen = dlgSaveToFile.Execute(owner);
    choices_.SaveFilterIndex = dlgSaveToFile.FilterIndex;
    if (!chosen) return;
    // "qr.png." is the file qr.png, "qr." the bare name qr.
    dlgSaveToFile.FileName = StoredFileName(dlgSaveToFile.FileName);
    // Where the next opening of the QR dialog starts saving.
    choices_.SaveFolder = FolderOf(dlgSaveToFile.FileName);

    if (FileExtension(dlgSaveToFile.FileName).empty()) {
        const std::u16string extension = ExtensionForFilterIndex(dlgSaveToFile.FilterIndex);
        const std::u16string named = dlgSaveToFile.FileName + extension;
        // The save dialog asked only about the name as typed.
        if (!extension.empty() && FileExists(named) && !ConfirmReplace(owner, named)) return;
        dlgSaveToFile.FileName = named;
    }
    const std::u16string& fileName = dlgSaveToFile.FileName;
    SaveQRCodeAs(fileName, TGeneratorGrid(*generator_), choices_.OutputOptions());
    // Only a file that was written is shown as the last saved one.
    edtFileName.SetText(fileName);
}

void TQrForm::CopyToClipboard() {
    if (!generator_) return;
    CopyQRCodeToClipboard(TGeneratorGrid(*generator_), choices_.OutputOptions(), Handle());
}

void TQrForm::OpenPreviewWindow() {
    if (!generator_) return;
    const std::unique_ptr<TQrPreviewForm> preview = TForm::Create<TQrPreviewForm>(*this);
    preview->ShowModal();
}
