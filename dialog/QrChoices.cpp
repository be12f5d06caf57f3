#include "QrChoices.h"

#include "EncoderRegistry.h"
#include "SaveFormats.h"
#include "WideText.h"

namespace {

// A folder the user could have chosen: a full path to a folder that exists.
bool IsExistingFolder(const std::u16string& path) {
    const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
    const bool network = path.rfind(u"\\\\", 0) == 0;
    if (!drive && !network) return false;
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

template <class T, size_t N>
bool IsEntry(int index, const std::array<T, N>&) {
    return index >= 0 && static_cast<size_t>(index) < N;
}

}  // namespace

const std::array<TDrawingModeEntry, 6> kDrawingModes = {{
    {u"Bitmap proportional", qdmBitmap, true},
    {u"Bitmap non-proportional", qdmBitmap, false},
    {u"Vector: rectangles proportional", qdmRectangles, true},
    {u"Vector: rectangles non-proportional", qdmRectangles, false},
    {u"Vector: region proportional", qdmRegion, true},
    {u"Vector: region non-proportional", qdmRegion, false},
}};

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
    if (!IsEntry(entry, kDrawingModes)) return;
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

TQrChoices Usable(TQrChoices choices) {
    const TQrChoices defaults;
    const auto keep = [](int& value, bool usable, int fallback) {
        if (!usable) value = fallback;
    };
    keep(choices.Encoding, IsEntry(choices.Encoding, kEncodings), defaults.Encoding);
    keep(choices.QuietZone, kQuietZoneRange.Holds(choices.QuietZone), defaults.QuietZone);
    keep(choices.ErrorCorrectionLevel, IsEntry(choices.ErrorCorrectionLevel, kLevelNames),
         defaults.ErrorCorrectionLevel);
    // A kind and proportional that no entry has become the first entry's.
    const TDrawingModeEntry& mode = kDrawingModes[static_cast<size_t>(choices.DrawingMode())];
    choices.DrawingKind = mode.Kind;
    choices.Proportional = mode.Proportional;
    keep(choices.CornerThickness, kCornerThicknessRange.Holds(choices.CornerThickness),
         defaults.CornerThickness);
    keep(choices.DotSize, kDotSizeRange.Holds(choices.DotSize), defaults.DotSize);
    keep(choices.SaveFilterIndex,
         choices.SaveFilterIndex >= 1 && choices.SaveFilterIndex <= SaveFilterCount(),
         ProposedFilterIndex(choices.DrawingKind != qdmBitmap));
    if (!IsExistingFolder(choices.SaveFolder)) choices.SaveFolder.clear();
    if (choices.PreviewWidth <= 0 || choices.PreviewHeight <= 0) {
        choices.PreviewWidth = 0;
        choices.PreviewHeight = 0;
    }
    return choices;
}
