/*
 * Makes edit controls that answer a few view messages from their own text and selection, and a
 * window whose thread never answers. A subclass procedure in front of each edit control takes the
 * message numbers 2000 to 2999 and leaves the rest to the control. For a selection query it reads
 * text and selection afresh, cuts out the wanted part and encodes it, so lengths, positions and
 * bytes come from one conversion. The options are kept by address and read at each message, so
 * they must outlive the views.
 */
#include "EditorViews.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "HostLog.h"

namespace {

struct ViewData {
    const wchar_t* name;
    const HostOptions* options;
};

// Converts the runs between NUL symbols one by one and writes a single zero byte for each symbol,
// where UTF-8 would spend three bytes on U+2400. An "a", the symbol and a "b" become the bytes 61
// 00 62.
std::string Encode(const std::wstring& text, unsigned codePage) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nul = text.find(kNulSymbol, start);
        if (nul == std::wstring::npos) nul = text.size();
        const int length = static_cast<int>(nul - start);
        // Two symbols in a row, or one at either end, leave an empty run; WideCharToMultiByte
        // treats a length of 0 as an error.
        if (length > 0) {
            const int size = WideCharToMultiByte(codePage, 0, text.data() + start, length, nullptr,
                                                 0, nullptr, nullptr);
            std::string part(static_cast<size_t>(size), '\0');
            WideCharToMultiByte(codePage, 0, text.data() + start, length, part.data(), size,
                                nullptr, nullptr);
            out += part;
        }
        if (nul < text.size()) out += '\0';
        start = nul + 1;
    }
    return out;
}

LRESULT CALLBACK ViewProc(HWND view, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    // Numbers in this range do not reach the edit control; one that no branch below handles is
    // still logged and answered with 0.
    if (msg < 2000 || msg >= 3000) return DefSubclassProc(view, msg, wParam, lParam);
    const auto* self = reinterpret_cast<const ViewData*>(data);
    LRESULT result = 0;
    if (msg == kSciGetCodePage) {
        result = static_cast<LRESULT>(self->options->codePage);
    } else if (msg == kSciGetSelections) {
        result = 1;  // one stream selection
    } else if ((msg == kSciGetSelectionNStart || msg == kSciGetSelectionNEnd) && wParam == 0) {
        result = static_cast<LRESULT>(
            SelectionBytePosition(view, *self->options, msg == kSciGetSelectionNEnd));
    } else if (msg == kSciGetSelText) {
        const std::string bytes = SelectedBytes(view, *self->options);
        // Without a buffer the caller gets just the length. With one it needs room for the bytes
        // and the NUL: three selected bytes write four, and the answer is 4 for version 8.3 but 3
        // for 8.4.
        if (lParam != 0) {
            // Like the real view: the bytes and one NUL.
            std::memcpy(reinterpret_cast<char*>(lParam), bytes.data(), bytes.size());
            reinterpret_cast<char*>(lParam)[bytes.size()] = '\0';
        }
        // Editors before 8.4 count the NUL in the length.
        const bool countsNul = !self->options->VersionAtLeast({8, 4});
        result = static_cast<LRESULT>(bytes.size() + (countsNul ? 1 : 0));
    }
    HostLog("view %ls %u %llu %s -> %lld", self->name, msg, static_cast<unsigned long long>(wParam),
            lParam != 0 ? "ptr" : "0", static_cast<long long>(result));
    return result;
}

struct HungViewStart {
    HWND view = nullptr;
    HANDLE ready = nullptr;
};

DWORD WINAPI HungViewThread(LPVOID param) {
    auto* start = static_cast<HungViewStart*>(param);
    // A window's messages are handled by the thread that created it, so the window has to be made
    // here for it to hang.
    start->view = CreateWindowExW(0, L"EDIT", L"hung view", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    SetEvent(start->ready);
    // Never pumps messages again: every message sent to the view waits for ever.
    Sleep(INFINITE);
    return 0;
}

}  // namespace

HWND CreateEditorView(HWND parent, int id, const wchar_t* name, const HostOptions& options) {
    HWND view =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                            ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN,
                        0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(view, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)),
                 FALSE);
    // Static because the subclass keeps a pointer to the record. The low bit of id picks the slot,
    // so 100 and 101 get separate ones; two views whose ids are both even or both odd would share
    // one.
    static ViewData data[2];
    ViewData& mine = data[id & 1];
    mine = {name, &options};
    SetWindowSubclass(view, &ViewProc, 1, reinterpret_cast<DWORD_PTR>(&mine));
    return view;
}

namespace {

// The view's text and its selection, clamped to the text.
struct TViewSelection {
    std::wstring Text;
    size_t Start = 0, End = 0;
};

TViewSelection ReadSelection(HWND view) {
    DWORD start = 0, end = 0;
    SendMessageW(view, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int length = GetWindowTextLengthW(view);
    TViewSelection selection;
    // One place more for the NUL that GetWindowTextW writes; the resize below drops it again.
    selection.Text.assign(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(view, selection.Text.data(), length + 1);
    selection.Text.resize(static_cast<size_t>(length));
    // Limiting End first and then Start by End keeps Start <= End <= size, so the subtraction in
    // SelectedBytes cannot wrap.
    selection.End = std::min<size_t>(end, selection.Text.size());
    selection.Start = std::min<size_t>(start, selection.End);
    return selection;
}

unsigned ViewCodePage(const HostOptions& options) {
    // Without --encode, a code page other than 65001 is converted with the system's ANSI page, not
    // with the page of that number.
    return options.EncodesUtf8() ? CP_UTF8 : CP_ACP;
}

}  // namespace

std::string SelectedBytes(HWND view, const HostOptions& options) {
    const TViewSelection selection = ReadSelection(view);
    return Encode(selection.Text.substr(selection.Start, selection.End - selection.Start),
                  ViewCodePage(options));
}

// Encodes all the text before the position and counts the result, as characters and bytes differ:
// in UTF-8, position 2 in "äbc" is byte 3.
size_t SelectionBytePosition(HWND view, const HostOptions& options, bool end) {
    const TViewSelection selection = ReadSelection(view);
    return Encode(selection.Text.substr(0, end ? selection.End : selection.Start),
                  ViewCodePage(options))
        .size();
}

HWND CreateHungView() {
    static HungViewStart start;  // the thread outlives this call
    start.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, &HungViewThread, &start, 0, nullptr);
    if (thread != nullptr) {
        WaitForSingleObject(start.ready, 10000);
        // Closing the handle does not end the thread, which must live on because its window would
        // go with it.
        CloseHandle(thread);
    }
    CloseHandle(start.ready);
    return start.view;
}
