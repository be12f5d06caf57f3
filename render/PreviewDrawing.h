#pragma once
// The dialog's small preview: DrawQRCode wherever every module gets at least one whole pixel,
// and otherwise the symbol reduced, so that it still shows. DrawQRCode itself paints no module
// of a grid larger than its target in the vector kinds; the files and the enlarged preview
// window keep that rule.

#include <cstdint>

#include "Canvas.h"
#include "DrawQRCode.h"
#include "ModuleGrid.h"

enum class TPreviewScale : uint8_t {
    WholeModules,  // drawn by DrawQRCode: at least one whole pixel per module
    Reduced,       // fewer pixels than modules: sampled, too small to scan
};

// The scale DrawQRCodePreview draws a grid of that size at in rect.
TPreviewScale PreviewScale(const TRect& rect, int32_t rows, int32_t columns,
                           int32_t cornerThickness, bool proportional);

// Draws like DrawQRCode (same colours, fit and corner bars). Reduced, each pixel of the
// symbol's area takes the colour of the module under its centre, whatever the kind: the
// finder patterns and the symbol's shape stay recognisable, though no reader can scan it.
TPreviewScale DrawQRCodePreview(TCanvas& canvas, TRect rect, const TModuleGrid& grid,
                                int32_t cornerThickness, TQRDrawMode mode, bool proportional);

// The line the preview page shows under a reduced symbol.
inline constexpr char16_t kReducedPreviewHint[] = u"Too small to scan here: click to enlarge";
