// The QR dialog's output: saving the symbol as a BMP, EMF, JPEG, PNG or SVG file, copying it to
// the clipboard, and the enlarged preview.
#include "QRFormUnit.h"
#include "QrPreviewForm.h"
#include "SaveRules.h"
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
    return MessageBoxW(owner, Wide(question), L"Confirm Save As", MB_YESNO | MB_ICONWARNING) ==
           IDYES;
}

}  // namespace

void TQrForm::BindOutputEvents() {
    dlgSaveToFile.Filter = std::u16string(kSaveFilter);
    btnSaveToFile.OnClick = [this](TControl& s) { btnSaveToFileClick(&s); };
    btnCopy.OnClick = [this](TControl& s) { btnCopyClick(&s); };
    pbPreview.OnClick = [this](TControl& s) { pbPreviewClick(&s); };
}

TQROutputOptions TQrForm::OutputOptions() {
    TQROutputOptions options;
    options.DotSize = udScaleToSave.Position();
    options.Background = clrbxBackground.Selected();
    options.Foreground = clrbxForeground.Selected();
    options.CornerThickness = udCornerThickness.Position();
    const int position = cbbDrawingMode.ItemIndex() < 0 ? 0 : cbbDrawingMode.ItemIndex();
    options.Mode = static_cast<TQRDrawMode>(position / 2);
    return options;
}

void TQrForm::btnSaveToFileClick(const void*) {
    if (!Generator) return;
    HWND owner = ActiveOr(Handle());
    dlgSaveToFile.FilterIndex = SaveFilterIndex;
    const bool chosen = dlgSaveToFile.Execute(owner);
    SaveFilterIndex = dlgSaveToFile.FilterIndex;
    if (!chosen) return;
    // Where the next opening of the QR dialog starts saving.
    dlgSaveToFile.InitialDir = FolderOf(dlgSaveToFile.FileName);

    std::u16string extension = FileExtension(dlgSaveToFile.FileName);
    if (extension.empty()) {
        extension = ExtensionForFilterIndex(dlgSaveToFile.FilterIndex);
        const std::u16string named = dlgSaveToFile.FileName + extension;
        // The save dialog asked only about the name as typed.
        if (!extension.empty() && FileExists(named) && !ConfirmReplace(owner, named)) return;
        dlgSaveToFile.FileName = named;
    }
    const std::u16string& fileName = dlgSaveToFile.FileName;
    const TQROutputOptions options = OutputOptions();
    const TGeneratorGrid grid(*Generator);
    switch (FormatOfExtension(extension, kSaveFilter)) {
        case TSaveFormat::sfBmp:
            SaveQRCodeAsBmp(fileName, grid, options);
            break;
        case TSaveFormat::sfJpeg:
            SaveQRCodeAsJpeg(fileName, grid, options);
            break;
        case TSaveFormat::sfPng:
            SaveQRCodeAsPng(fileName, grid, options);
            break;
        case TSaveFormat::sfSvg:
            SaveQRCodeAsSvg(fileName, grid, options);
            break;
        case TSaveFormat::sfEmf: {
            const auto report = [owner](const std::u16string& text, const std::u16string& caption) {
                MessageBoxW(owner, Wide(text), Wide(caption), MB_ICONERROR);
            };
            if (!SaveQRCodeAsEmf(fileName, grid, options, report)) return;
            break;
        }
        case TSaveFormat::sfNone:
            // Nothing is written, and the user is told rather than left believing it was.
            throw EUnsupportedFileType(fileName);
    }
    // Only a file that was written is shown as the last saved one.
    edtFileName.SetText(fileName);
}

void TQrForm::btnCopyClick(const void*) {
    if (!Generator) return;
    CopyQRCodeToClipboard(TGeneratorGrid(*Generator), OutputOptions(), Handle());
}

void TQrForm::pbPreviewClick(const void*) {
    if (!Generator) return;
    const std::unique_ptr<TQrPreviewForm> preview = TForm::Create<TQrPreviewForm>(*this);
    preview->ShowModal();
}
