#include "PasteInsertion.h"

#include <algorithm>
#include <vector>

#include "ScopeExit.h"

namespace {

// Scintilla's messages used here besides those of NppInterface.h.
constexpr UINT SCI_BEGINUNDOACTION = 2078;
constexpr UINT SCI_ENDUNDOACTION = 2079;
constexpr UINT SCI_REPLACETARGET = 2194;
constexpr UINT SCI_SELECTIONISRECTANGLE = 2372;
constexpr UINT SCI_SETSELECTION = 2572;
constexpr UINT SCI_ADDSELECTION = 2573;
constexpr UINT SCI_SETMAINSELECTION = 2574;
constexpr UINT SCI_GETMAINSELECTION = 2575;
constexpr UINT SCI_GETMULTIPASTE = 2615;
constexpr UINT SCI_SETTARGETRANGE = 2686;
constexpr UINT SCI_GETSELECTIONNSTARTVIRTUALSPACE = 2726;
constexpr LRESULT SC_MULTIPASTE_EACH = 1;

struct TRange {
    LRESULT Start = 0, End = 0, VirtualSpace = 0;
    bool Receives = true;  // false for a range that is only emptied
};

}  // namespace

void InsertAsPaste(const TNppPlugin& plugin, HWND editor, const std::string& bytes) {
    auto send = [&](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return plugin.SendEditorMessage(editor, message, wParam, lParam);
    };
    const bool rectangular = send(SCI_SELECTIONISRECTANGLE) != 0;
    const bool each = send(SCI_GETMULTIPASTE) == SC_MULTIPASTE_EACH;
    const auto count = static_cast<size_t>(std::max<LRESULT>(1, send(SCI_GETSELECTIONS)));
    size_t main = std::min(static_cast<size_t>(send(SCI_GETMAINSELECTION)), count - 1);
    std::vector<TRange> ranges(count);
    for (size_t r = 0; r < count; ++r) {
        ranges[r] = {send(SCI_GETSELECTIONNSTART, r), send(SCI_GETSELECTIONNEND, r),
                     send(SCI_GETSELECTIONNSTARTVIRTUALSPACE, r), each};
    }
    // Pasting once keeps the main selection alone, or empties every line of a rectangle and
    // puts the text at its start.
    size_t receiving = main;
    if (!each && !rectangular) {
        ranges = {ranges[main]};
        ranges[0].Receives = true;
        main = receiving = 0;
    } else if (!each) {
        receiving = 0;
        for (size_t r = 1; r < count; ++r)
            if (ranges[r].Start < ranges[receiving].Start) receiving = r;
        ranges[receiving].Receives = true;
    }
    const LRESULT length = static_cast<LRESULT>(bytes.size());
    auto inserted = [&](const TRange& range) {
        return range.Receives ? range.VirtualSpace + length : 0;
    };
    // Where the range is once the edits of the ranges before it in the document are made, of
    // those up to end (in the selection's order).
    auto moved = [&](size_t i, size_t end) {
        LRESULT position = ranges[i].Start;
        for (size_t j = 0; j < end; ++j) {
            if (j != i && ranges[j].Start < ranges[i].Start)
                position += inserted(ranges[j]) - (ranges[j].End - ranges[j].Start);
        }
        return position;
    };

    send(SCI_BEGINUNDOACTION);
    const TScopeExit ended([&] { send(SCI_ENDUNDOACTION); });
    for (size_t i = 0; i < ranges.size(); ++i) {
        const TRange& range = ranges[i];
        const LRESULT start = moved(i, i);
        const std::string text =
            range.Receives ? std::string(static_cast<size_t>(range.VirtualSpace), ' ') + bytes
                           : std::string();
        send(SCI_SETTARGETRANGE, static_cast<WPARAM>(start), start + range.End - range.Start);
        // With its length, so that a NUL read from a symbol stays in the text.
        send(SCI_REPLACETARGET, text.size(), reinterpret_cast<LPARAM>(text.data()));
    }
    // The carets after the text: one for a rectangle pasted once, else one per range.
    const size_t first = !each && rectangular ? receiving : 0;
    const size_t last = !each && rectangular ? receiving + 1 : ranges.size();
    for (size_t r = first; r < last; ++r) {
        const LRESULT caret = moved(r, ranges.size()) + inserted(ranges[r]);
        send(r == first ? SCI_SETSELECTION : SCI_ADDSELECTION, static_cast<WPARAM>(caret), caret);
    }
    send(SCI_SETMAINSELECTION, first == 0 && last == ranges.size() ? main : 0);
}
