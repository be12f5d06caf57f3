/*
 * Lays out a dialog by reading its template again and taking the numbers as pixels at 96 dpi
 * instead of dialog units. ReadDialogLayout walks the binary resource with TTemplateReader and
 * collects the client size, the font and the items' rectangles. ApplyPixelLayout then creates the
 * scaled font, sizes the window and places the controls. The font has to come first, because the
 * heights of labels and combo boxes depend on it.
 */
#include "PixelLayout.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "Exception.h"
#include "WinGuards.h"

namespace {

// Reads a DIALOGEX template: header and items, each item DWORD-aligned.
class TTemplateReader {
public:
    // data must point to the start of a complete template, and the fields must be read in their
    // order, since the reader keeps nothing but a position.
    explicit TTemplateReader(const BYTE* data) : at_(data) {}
    WORD Word() { return Take<WORD>(); }
    DWORD Dword() { return Take<DWORD>(); }
    short Short() { return Take<short>(); }
    BYTE Byte() { return Take<BYTE>(); }
    // A string or an ordinal (0xFFFF then its number), or nothing (one zero word).
    void SkipNameOrOrdinal() {
        const WORD first = Word();
        if (first == 0xFFFF) {
            Word();
        } else if (first != 0) {
            // The string's first character is already read, so only the rest is left to skip.
            SkipString();
        }
    }
    void SkipString() {
        while (Word() != 0) {
        }
    }
    std::u16string String() {
        std::u16string text;
        for (WORD c = Word(); c != 0; c = Word()) text += static_cast<char16_t>(c);
        return text;
    }
    void Skip(size_t bytes) { at_ += bytes; }
    void AlignDword() {
        const auto address = reinterpret_cast<uintptr_t>(at_);
        // Moves up to a multiple of 4: an address ending in 6 advances by 2. The outer remainder
        // keeps an aligned address where it is.
        at_ += (4 - address % 4) % 4;
    }

private:
    template <class T>
    T Take() {
        T value;
        // Copying, unlike a cast of the pointer, does not depend on the alignment of the address.
        std::memcpy(&value, at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    const BYTE* at_;
};

// A closed drop-down list is as high as its field: the field's text height plus a border
// that depends on the height itself, so correct until the whole is right.
void SetFieldHeight(HWND comboBox, int height) {
    // What a list reports back need not be what it was given, so step from what we gave.
    auto requested = static_cast<int>(SendMessageW(comboBox, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    for (int attempt = 0; attempt < 4; ++attempt) {
        RECT field{};
        GetWindowRect(comboBox, &field);
        const int error = height - (field.bottom - field.top);
        if (error == 0) return;
        // Wanting 24 and measuring 26 after a request of 20 gives an error of -2, so 18 is
        // requested next. Four corrections at most keep a stubborn control from looping forever.
        requested += error;
        SendMessageW(comboBox, CB_SETITEMHEIGHT, WPARAM(-1), requested);
    }
}

}  // namespace

int ScreenDpi() {
    static const int dpi = [] {
        const TScreenDC screen;
        const int value = GetDeviceCaps(screen.Handle(), LOGPIXELSY);
        // With the fallback of 96, scaling leaves numbers as they are.
        return value > 0 ? value : 96;
    }();
    return dpi;
}

// MulDiv rounds to the nearest: 11 pixels at 120 dpi are 13.75 and become 14.
int ScalePixels(int pixels) { return MulDiv(pixels, ScreenDpi(), 96); }

RECT ScaleRect(const RECT& rect) {
    // Scales the edges and not the size, so controls that touch at 96 dpi still touch. A width can
    // differ by a pixel for it: at 120 dpi, 1 to 3 becomes 1 to 4, but 2 to 4 becomes 3 to 5.
    return RECT{ScalePixels(rect.left), ScalePixels(rect.top), ScalePixels(rect.right),
                ScalePixels(rect.bottom)};
}

// A negative height asks GDI for the character height without internal leading, which is what a
// point size means: 8 points are 10.67 pixels, so -11.
int FontHeightAt96(int points) { return -MulDiv(points, 96, 72); }

int LineHeight(HFONT font) {
    const TScreenDC screen;
    const TSelection selected(screen.Handle(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.Handle(), &metrics);
    return metrics.tmHeight;
}

TDialogLayout ReadDialogLayout(HINSTANCE module, int dialogId) {
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(dialogId), MAKEINTRESOURCEW(5));
    HGLOBAL resource = info != nullptr ? LoadResource(module, info) : nullptr;
    // Resource memory belongs to the loaded module, so there is nothing to free.
    const auto* data =
        static_cast<const BYTE*>(resource != nullptr ? LockResource(resource) : nullptr);
    if (data == nullptr) throw EInvalidOperation(u"The dialog layout is missing");
    TTemplateReader reader(data);
    const WORD version = reader.Word();
    const WORD signature = reader.Word();
    if (version != 1 || signature != 0xFFFF) {
        throw EInvalidOperation(u"The dialog layout is not an extended template");
    }
    reader.Dword();  // help ID
    reader.Dword();  // extended style
    const DWORD style = reader.Dword();
    const WORD count = reader.Word();
    // The template's position is passed over, since ApplyPixelLayout leaves the form where it is.
    reader.Short();
    reader.Short();
    TDialogLayout layout;
    layout.ClientSize.cx = reader.Short();
    layout.ClientSize.cy = reader.Short();
    reader.SkipNameOrOrdinal();  // menu
    reader.SkipNameOrOrdinal();  // class
    reader.SkipString();         // caption
    // The font fields exist only with these style bits; reading them without the bits would shift
    // everything that follows.
    if ((style & (DS_SETFONT | DS_SHELLFONT)) != 0) {
        layout.FontPoints = reader.Word();
        reader.Word();  // weight
        reader.Byte();  // italic
        reader.Byte();  // character set
        layout.FontFace = reader.String();
    }
    for (WORD i = 0; i < count; ++i) {
        reader.AlignDword();
        reader.Dword();  // help ID
        reader.Dword();  // extended style
        reader.Dword();  // style
        const short x = reader.Short();
        const short y = reader.Short();
        const short cx = reader.Short();
        const short cy = reader.Short();
        const auto id = static_cast<int>(reader.Dword());
        reader.SkipNameOrOrdinal();  // class
        reader.SkipNameOrOrdinal();  // text
        // The word counts the bytes that follow it, itself not included.
        reader.Skip(reader.Word());  // creation data
        layout.Items.push_back({id, RECT{x, y, x + cx, y + cy}});
    }
    return layout;
}

namespace {

// The template's font at its 96-dpi pixel height scaled: the dialog manager would scale
// its point size instead, which rounds differently (8 points: 13 pixels at 120 dpi where
// the 11 pixels of 96 dpi scale to 14).
TFontHandle ScaledFont(HWND form, const TDialogLayout& layout) {
    LOGFONTW font{};
    // Starting from the dialog's present font carries over its weight, slant and character set;
    // height, width and face are replaced below.
    auto* current = reinterpret_cast<HFONT>(SendMessageW(form, WM_GETFONT, 0, 0));
    if (current == nullptr || GetObjectW(current, sizeof(font), &font) == 0) {
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfWeight = FW_NORMAL;
    }
    font.lfHeight = ScalePixels(FontHeightAt96(layout.FontPoints));
    // Zero lets GDI pick the width that suits the height.
    font.lfWidth = 0;
    // The name's array has 32 places including the closing zero, so a longer name is cut to 31
    // characters.
    const size_t length = std::min(layout.FontFace.size(), size_t{LF_FACESIZE - 1});
    std::memcpy(font.lfFaceName, layout.FontFace.data(), length * sizeof(wchar_t));
    font.lfFaceName[length] = L'\0';
    return TFontHandle(CreateFontIndirectW(&font));
}

// A static control that shows a caption of its own (not a picture, frame or empty panel).
bool IsLabel(HWND control) {
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    if (_wcsicmp(className, L"Static") != 0 || GetWindowTextLengthW(control) == 0) return false;
    // The mask removes flags such as SS_NOTIFY, which share the style word and would spoil the
    // comparison.
    const auto type = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE)) & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
           type == SS_LEFTNOWORDWRAP;
}

void SetFontOfAll(HWND form, HFONT font) {
    SendMessageW(form, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

}  // namespace

TFontHandle ApplyPixelLayout(HWND form, HINSTANCE module, int dialogId, int dropHeight) {
    const TDialogLayout layout = ReadDialogLayout(module, dialogId);
    TFontHandle font;
    if (layout.FontPoints > 0) {
        font = ScaledFont(form, layout);
        if (font) SetFontOfAll(form, font.get());
    }
    // Zero without a new font, which leaves the label heights below as they are.
    const int lineHeight = font ? LineHeight(font.get()) : 0;
    RECT frame{0, 0, ScalePixels(layout.ClientSize.cx), ScalePixels(layout.ClientSize.cy)};
    // Grows the client area to the outer size that the window's styles need. Left and top turn
    // negative with a frame, hence the differences below.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
    SetWindowPos(form, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const TLayoutItem& item : layout.Items) {
        HWND control = GetDlgItem(form, item.Id);
        if (control == nullptr) continue;
        const RECT rect = ScaleRect(item.Rect);
        const int width = rect.right - rect.left;
        int height = rect.bottom - rect.top;
        // Raised but never lowered: with a line height of 17, a label of 16 gets 17 and one of 40
        // keeps 40.
        if (IsLabel(control)) height = std::max(height, lineHeight);
        wchar_t className[16] = {};
        GetClassNameW(control, className, 16);
        const bool comboBox = _wcsicmp(className, L"ComboBox") == 0;
        // A combo box's window height includes its open list: the default 150 adds 188 pixels at
        // 120 dpi.
        SetWindowPos(control, nullptr, rect.left, rect.top, width,
                     comboBox ? height + ScalePixels(dropHeight) : height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Comes after the placing, because it corrects the field by measuring the real window.
        if (comboBox) SetFieldHeight(control, height);
    }
    // The controls hold only the handle, so the caller must keep the font alive as long as they
    // use it.
    return font;
}
