#include "DecodeCommands.h"

#include <commdlg.h>

#include "DecodedText.h"
#include "OwnedDialogs.h"
#include "PasteInsertion.h"

namespace {

// The editor's and Scintilla's messages and menu commands used here.
constexpr UINT NPPM_MENUCOMMAND = WM_USER + 1000 + 48;
constexpr LPARAM IDM_FILE_NEW = 41001;
constexpr LPARAM IDM_FORMAT_AS_UTF_8 = 45008;
constexpr UINT SCI_GETEOLMODE = 2030;
constexpr UINT SCI_GETCODEPAGE_MESSAGE = 2137;
constexpr UINT SCI_GETPASTECONVERTENDINGS = 2468;

int Ask(TNppPlugin& plugin, const std::u16string& text, UINT type) {
    return OwnedMessageBox(plugin.OwnerWindow(), text, plugin.DisplayName, type);
}

// Inserts the texts as the editor's Paste would; false when the user chose to insert nothing.
bool InsertTexts(TNppPlugin& plugin, const std::vector<std::u16string>& texts) {
    HWND editor = plugin.GetCurrentEditor();
    const int eolMode = static_cast<int>(plugin.SendEditorMessage(editor, SCI_GETEOLMODE, 0, 0));
    const bool convert = plugin.SendEditorMessage(editor, SCI_GETPASTECONVERTENDINGS, 0, 0) != 0;
    const std::u16string text = DocumentLines(texts, eolMode, convert);
    const TDocumentBytes stored =
        ToDocumentBytes(text, plugin.SendEditorMessage(editor, SCI_GETCODEPAGE_MESSAGE, 0, 0));
    if (!stored.Lossless) {
        const int choice =
            Ask(plugin,
                u"The text read holds characters that this document's code page cannot hold.\n\n"
                u"Yes: insert it here, with \"?\" in their place.\n"
                u"No: open it in a new UTF-8 document instead.\n"
                u"Cancel: insert nothing.",
                MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
        if (choice == IDCANCEL) return false;
        if (choice == IDNO) {
            plugin.SendHostMessage(NPPM_MENUCOMMAND, 0, IDM_FILE_NEW);
            plugin.SendHostMessage(NPPM_MENUCOMMAND, 0, IDM_FORMAT_AS_UTF_8);
            editor = plugin.GetCurrentEditor();
            InsertAsPaste(plugin, editor, ToDocumentBytes(text, 65001).Bytes);
            return true;
        }
    }
    InsertAsPaste(plugin, editor, stored.Bytes);
    return true;
}

// Reads the pictures and inserts what they hold; says where it looked when they hold nothing.
void InsertWhatIsRead(TNppPlugin& plugin, const std::vector<TFoundPicture>& pictures,
                      const std::u16string& nothingThere,
                      const std::vector<std::u16string>& skipped) {
    std::u16string partsReadAlone;
    const std::vector<std::u16string> texts = ReadSymbolTexts(pictures, &partsReadAlone);
    if (!texts.empty()) {
        // A part of a longer text is inserted as it is, and the user told that it is a part.
        if (InsertTexts(plugin, texts) && !partsReadAlone.empty())
            Ask(plugin, partsReadAlone, MB_ICONINFORMATION);
        return;
    }
    std::u16string message;
    if (pictures.empty()) {
        message = nothingThere;
    } else {
        message = u"No QR code was found.\n\nLooked in:";
        for (const TFoundPicture& picture : pictures) message += u"\n" + picture.Where;
    }
    if (!skipped.empty()) {
        message += u"\n\nNot read:";
        for (const std::u16string& file : skipped) message += u"\n" + file;
    }
    Ask(plugin, message, MB_ICONINFORMATION);
}

}  // namespace

void DecodeFromClipboard(TNppPlugin& plugin) {
    std::vector<std::u16string> skipped;
    const std::vector<TFoundPicture> pictures =
        ClipboardPictures(plugin.HostWindows._nppHandle, skipped);
    InsertWhatIsRead(plugin, pictures,
                     u"No QR code was found: the clipboard holds no picture and no picture files.",
                     skipped);
}

void DecodeOnScreen(TNppPlugin& plugin) {
    std::vector<TFoundPicture> pictures;
    pictures.push_back(ScreenPicture());
    InsertWhatIsRead(plugin, pictures, {}, {});
}

void DecodeFromFile(TNppPlugin& plugin) {
    std::u16string name(32768, u'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = plugin.OwnerWindow();
    dialog.lpstrFilter =
        L"Pictures (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.emf;*.wmf;*.svg)\0"
        L"*.bmp;*.dib;*.png;*.jpg;*.jpeg;*.jpe;*.gif;*.tif;*.tiff;*.emf;*.wmf;*.svg\0"
        L"All files (*.*)\0*.*\0";
    dialog.lpstrFile = reinterpret_cast<wchar_t*>(name.data());
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = L"Decode QR code from file";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    const TCentredOnOwner centred(dialog.hwndOwner);
    if (!GetOpenFileNameW(&dialog)) return;  // cancelled
    name.resize(name.find(u'\0'));
    std::vector<TFoundPicture> pictures;
    pictures.push_back({name, ReadPictureFromFile(name)});
    InsertWhatIsRead(plugin, pictures, {}, {});
}
