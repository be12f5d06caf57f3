// The dialog's read-back of its own symbol: every encoding's symbol reads back as its encoded
// text, whatever the colours, drawing kind, corner bars and dot size, and what cannot be read
// is said to be so.
#include <gtest/gtest.h>

#include "EncoderRegistry.h"
#include "ReadBack.h"

namespace {

// Fills the caller's generator and returns that same object, not a copy, so the call can sit
// inside an expression. Text and encoding are both set before EndUpdate.
TQRCodeGenerator& Encoded(TQRCodeGenerator& generator, const std::u16string& text, int encoding) {
    RegisterEncoders(generator);
    generator.BeginUpdate();
    generator.SetData(text);
    generator.SetEncoding(encoding);
    generator.EndUpdate(true);
    return generator;
}

TEST(ReadBack, EveryEncodingReadsBackAsItsEncodedText) {
    const std::pair<int, std::u16string> cases[] = {
        {qeAutomatic, u"Grüße"},          {qeNumeric, u"12345"},     {qeAlphanumeric, u"ABC-123"},
        {qeISO88591, u"déjà vu"},         {qeUTF8, u"日本語"},       {qeUTF8BOM, u"with BOM ✓"},
        {qeURL, u"https://x.org/?q=ä b"}, {qeWin1251, u"Съешь ещё"},
    };
    for (const auto& [encoding, text] : cases) {
        // A new generator and new choices for each row, so nothing set for one encoding carries
        // over to the next.
        TQRCodeGenerator generator;
        TQrChoices choices;
        // The encoding goes to the generator and to the choices separately; both must get the
        // row's value.
        choices.Encoding = encoding;
        EXPECT_TRUE(SymbolReadsBack(Encoded(generator, text, encoding), choices)) << encoding;
    }
}

TEST(ReadBack, HowItIsDrawnCountsAsTheSavedPictureDrawsIt) {
    TQRCodeGenerator generator;
    // Encoded once for all rows: only the choices change below, so a differing result comes from
    // how the symbol is drawn.
    Encoded(generator, std::u16string(2000, u'x'), qeUTF8);  // a large version
    struct TRow {
        const char* Name;
        // Background comes first. Swapped colours still read back, but a foreground of 250 on a
        // background of 255 is expected to fail just as equal colours do.
        COLORREF Background, Foreground;
        TQRDrawMode Kind;
        int Corner, DotSize;
        bool ReadsBack;
    } rows[] = {
        {"black on white", RGB(255, 255, 255), RGB(0, 0, 0), qdmBitmap, 0, 10, true},
        {"navy on yellow, rectangles", RGB(255, 255, 200), RGB(0, 0, 128), qdmRectangles, 0, 4,
         true},
        {"thick corner bars, region", RGB(255, 255, 255), RGB(0, 0, 0), qdmRegion, 100, 10, true},
        {"dot size 1", RGB(255, 255, 255), RGB(0, 0, 0), qdmBitmap, 0, 1, true},
        {"light on dark", RGB(0, 0, 0), RGB(255, 255, 255), qdmBitmap, 0, 10, true},
        {"black on black", RGB(0, 0, 0), RGB(0, 0, 0), qdmBitmap, 0, 10, false},
        {"white on white", RGB(255, 255, 255), RGB(250, 250, 250), qdmBitmap, 0, 10, false},
    };
    for (const TRow& row : rows) {
        TQrChoices choices;
        // Must match the encoding the shared generator was given above.
        choices.Encoding = qeUTF8;
        choices.Background = row.Background;
        choices.Foreground = row.Foreground;
        choices.DrawingKind = row.Kind;
        choices.CornerThickness = row.Corner;
        choices.DotSize = row.DotSize;
        EXPECT_EQ(SymbolReadsBack(generator, choices), row.ReadsBack) << row.Name;
    }
}

}  // namespace
