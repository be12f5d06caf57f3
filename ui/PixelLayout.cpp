#include "PixelLayout.h"

#include <cstring>
#include <cwchar>

#include "Exception.h"
#include "WinGuards.h"

namespace {

// Reads a DIALOGEX template: header and items, each item DWORD-aligned.
class TTemplateReader {
public:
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
            SkipString();
        }
    }
    void SkipString() {
        while (Word() != 0) {
        }
    }
    void Skip(size_t bytes) { at_ += bytes; }
    void AlignDword() {
        const auto address = reinterpret_cast<uintptr_t>(at_);
        at_ += (4 - address % 4) % 4;
    }

private:
    template <class T>
    T Take() {
        T value;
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
        requested += error;
        SendMessageW(comboBox, CB_SETITEMHEIGHT, WPARAM(-1), requested);
    }
}

}  // namespace

int ScalePixels(int pixels) {
    static const int dpi = [] {
        const TScreenDC screen;
        const int value = GetDeviceCaps(screen.Handle(), LOGPIXELSY);
        return value > 0 ? value : 96;
    }();
    return MulDiv(pixels, dpi, 96);
}

std::vector<TLayoutItem> ReadDialogLayout(HINSTANCE module, int dialogId, SIZE& clientSize) {
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(dialogId), MAKEINTRESOURCEW(5));
    HGLOBAL resource = info != nullptr ? LoadResource(module, info) : nullptr;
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
    reader.Short();
    reader.Short();
    clientSize.cx = reader.Short();
    clientSize.cy = reader.Short();
    reader.SkipNameOrOrdinal();  // menu
    reader.SkipNameOrOrdinal();  // class
    reader.SkipString();         // caption
    if ((style & (DS_SETFONT | DS_SHELLFONT)) != 0) {
        reader.Word();  // point size
        reader.Word();  // weight
        reader.Byte();  // italic
        reader.Byte();  // character set
        reader.SkipString();
    }
    std::vector<TLayoutItem> items;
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
        reader.Skip(reader.Word());  // creation data
        items.push_back({id, RECT{x, y, x + cx, y + cy}});
    }
    return items;
}

void ApplyPixelLayout(HWND form, HINSTANCE module, int dialogId, int dropHeight) {
    SIZE client{};
    const std::vector<TLayoutItem> items = ReadDialogLayout(module, dialogId, client);
    RECT frame{0, 0, ScalePixels(client.cx), ScalePixels(client.cy)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
    SetWindowPos(form, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const TLayoutItem& item : items) {
        HWND control = GetDlgItem(form, item.Id);
        if (control == nullptr) continue;
        const int x = ScalePixels(item.Rect.left);
        const int y = ScalePixels(item.Rect.top);
        const int width = ScalePixels(item.Rect.right) - x;
        const int height = ScalePixels(item.Rect.bottom) - y;
        wchar_t className[16] = {};
        GetClassNameW(control, className, 16);
        const bool comboBox = _wcsicmp(className, L"ComboBox") == 0;
        SetWindowPos(control, nullptr, x, y, width, comboBox ? height + dropHeight : height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (comboBox) SetFieldHeight(control, height);
    }
}
