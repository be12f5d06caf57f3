#include "QrChoices.h"

#include "SaveFormats.h"

namespace {

constexpr TDrawingModeEntry kDrawingModeList[] = {
    {u"Bitmap proportional", qdmBitmap, true},
    {u"Bitmap non-proportional", qdmBitmap, false},
    {u"Vector: rectangles proportional", qdmRectangles, true},
    {u"Vector: rectangles non-proportional", qdmRectangles, false},
    {u"Vector: region proportional", qdmRegion, true},
    {u"Vector: region non-proportional", qdmRegion, false},
};

}  // namespace

const std::span<const TDrawingModeEntry> kDrawingModes = kDrawingModeList;

namespace {

bool IsDrawingMode(int index) {
    return index >= 0 && static_cast<size_t>(index) < kDrawingModes.size();
}

}  // namespace

const std::array<std::u16string_view, 4> kLevelNames = {
    u"L ~7% correction",
    u"M ~15% correction",
    u"Q ~25% correction",
    u"H ~30% correction",
};

int TQrChoices::DrawingMode() const {
    for (size_t i = 0; i < kDrawingModes.size(); ++i) {
        if (kDrawingModes[i].Kind == DrawingKind && kDrawingModes[i].Proportional == Proportional) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void TQrChoices::SetDrawingMode(int entry) {
    if (!IsDrawingMode(entry)) return;
    const TDrawingModeEntry& mode = kDrawingModes[static_cast<size_t>(entry)];
    DrawingKind = mode.Kind;
    Proportional = mode.Proportional;
    SaveFilterIndex = ProposedFilterIndex(mode.Kind != qdmBitmap);
}

TQROutputOptions TQrChoices::OutputOptions() const {
    TQROutputOptions options;
    options.DotSize = DotSize;
    options.Background = Background;
    options.Foreground = Foreground;
    options.CornerThickness = CornerThickness;
    options.Mode = DrawingKind;
    return options;
}
