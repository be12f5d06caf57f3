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
    LRESULT Caret = 0;  // where the caret ends, once every range is replaced
};

}  // namespace

void InsertAsPaste(const TNppPlugin& plugin, HWND editor, const std::string& bytes) {
    auto send = [&](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return plugin.SendEditorMessage(editor, message, wParam, lParam);
    };
    const bool rectangular = send(SCI_SELECTIONISRECTANGLE) != 0;
    const bool each = send(SCI_GETMULTIPASTE) == SC_MULTIPASTE_EACH;
    const auto count = static_cast<size_t>(std::max<LRESULT>(1, send(SCI_GETSELECTIONS)));
    auto main = static_cast<size_t>(send(SCI_GETMAINSELECTION));
    std::vector<TRange> ranges;
    for (size_t r = 0; r < count; ++r) {
        ranges.push_back({send(SCI_GETSELECTIONNSTART, r), send(SCI_GETSELECTIONNEND, r),
                          send(SCI_GETSELECTIONNSTARTVIRTUALSPACE, r)});
    }
    // Pasting once keeps the main selection alone, or empties every line of a rectangle and
    // puts the text at its start.
    std::vector<bool> receives(ranges.size(), each);
    if (!each) {
        if (!rectangular) {
            ranges = {ranges[std::min(main, ranges.size() - 1)]};
            receives = {true};
            main = 0;
        } else {
            const auto first = std::min_element(
                ranges.begin(), ranges.end(),
                [](const TRange& a, const TRange& b) { return a.Start < b.Start; });
            receives[static_cast<size_t>(first - ranges.begin())] = true;
        }
    }

    send(SCI_BEGINUNDOACTION);
    const TScopeExit ended([&] { send(SCI_ENDUNDOACTION); });
    // From the last range in the document to the first, so that the earlier ones keep their
    // positions; then each caret moves by what changed before it.
    std::vector<size_t> order(ranges.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return ranges[a].Start > ranges[b].Start; });
    for (size_t i : order) {
        const TRange& range = ranges[i];
        const std::string text =
            receives[i] ? std::string(static_cast<size_t>(range.VirtualSpace), ' ') + bytes
                        : std::string();
        send(SCI_SETTARGETRANGE, static_cast<WPARAM>(range.Start), range.End);
        // With its length, so that a NUL read from a symbol stays in the text.
        send(SCI_REPLACETARGET, text.size(), reinterpret_cast<LPARAM>(text.data()));
    }
    LRESULT shift = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TRange& range = ranges[*it];
        const LRESULT inserted =
            receives[*it] ? range.VirtualSpace + static_cast<LRESULT>(bytes.size()) : 0;
        range.Caret = range.Start + shift + inserted;
        shift += inserted - (range.End - range.Start);
    }
    if (!each && rectangular) {
        // One caret, after the text.
        const auto first = std::find(receives.begin(), receives.end(), true) - receives.begin();
        ranges = {ranges[static_cast<size_t>(first)]};
        main = 0;
    }
    send(SCI_SETSELECTION, static_cast<WPARAM>(ranges[0].Caret), ranges[0].Caret);
    for (size_t r = 1; r < ranges.size(); ++r)
        send(SCI_ADDSELECTION, static_cast<WPARAM>(ranges[r].Caret), ranges[r].Caret);
    send(SCI_SETMAINSELECTION, std::min(main, ranges.size() - 1));
}
