#pragma once
// SVG pictures of the symbol: the same pixel size as the bitmap, a viewBox in pixels, one
// background rect, the dark modules as one path of horizontal runs, the corner bars as rects,
// crisp edges and #rrggbb colours. Plain XML with no scripts and no external references.

#include <string>

#include "ModuleGrid.h"
#include "SymbolShapes.h"

// Writes the picture into the sink in pieces; raises the sink's error when it cannot take them.
void WriteSvg(const TSymbolShapes& picture, const TByteSink& sink);

// The file appears under its name only when complete; raises EPictureTooLarge when the
// picture's sides do not fit 32 bits, EFileWriteError when the file cannot be written.
void SaveSvgFile(const std::u16string& fileName, const TModuleGrid& grid,
                 const TSymbolStyle& style);
