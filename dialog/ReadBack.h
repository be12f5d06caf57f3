#pragma once
// The dialog's own check of its symbol: the picture it would save (its colours, drawing mode
// and corner bars), drawn at a reduced dot size so that it stays quick, read back by the
// program's reader. Turns the readability rules' guesses into a fact.

#include "QRCodeGenerator.h"
#include "QrChoices.h"

// True when exactly one symbol is read from the picture and its text is the encoded text.
bool SymbolReadsBack(const TQRCodeGenerator& generator, const TQrChoices& choices);

// The warning shown first when the symbol does not read back.
inline constexpr char16_t kReadBackWarning[] = u"Does not read back: readers may fail on it";
