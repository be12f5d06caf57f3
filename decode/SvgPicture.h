#pragma once
// SVG files of the shapes QR code generators write, drawn as a grey picture for the reader: an
// <svg> with a viewBox or a width and height, <g> groups, <rect> elements and <path> elements
// of straight horizontal and vertical lines (M, L, H, V, Z, absolute or relative), filled in
// a colour (fill or style, inherited from groups), moved and scaled by translate, scale or an
// unrotated matrix. Each user unit becomes a whole number of pixels where the coordinates
// allow it, so that modules stay whole pixels. Anything else (curves, circles, slanted lines,
// text, pictures, references) is refused with a message that says what was found.

#include <string_view>

#include "GreyPicture.h"

// True when the bytes begin like an SVG file: markup (after a byte-order mark and white
// space) whose first element is <svg>, or an XML declaration or comment before it.
bool LooksLikeSvg(std::string_view bytes);

// Raises ENotAPicture for what it does not read, EPictureTooLargeToRead for a picture beyond
// the reader's limit.
TGreyPicture DecodeSvg(std::string_view bytes);
