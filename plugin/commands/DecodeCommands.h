#pragma once
// The three commands that read QR codes back into the editor: from the clipboard, from the
// screen and from a picture file. Each inserts the text read into the current document as the
// editor's Paste of that text would (PasteInsertion.h), one symbol per line; says so when it
// found nothing; and asks before replacing characters the document's code page cannot hold.

#include "NppPlugin.h"

void DecodeFromClipboard(TNppPlugin& plugin);
void DecodeOnScreen(TNppPlugin& plugin);
void DecodeFromFile(TNppPlugin& plugin);
