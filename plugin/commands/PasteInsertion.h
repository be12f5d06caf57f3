#pragma once
// Text put into the editor as its own Paste puts the same text there: each selection replaced
// (all of them, or the main one alone when the editor pastes once), a rectangular selection
// emptied line by line and the text put on each of its lines, virtual space filled with
// spaces, the carets after the text, all one undo step. The bytes are the document's already,
// line ends converted (DocumentLineEnds).

#include <string>

#include "NppPlugin.h"

void InsertAsPaste(const TNppPlugin& plugin, HWND editor, const std::string& bytes);
