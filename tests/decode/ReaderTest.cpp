// The reader over pictures of symbols from the program's own generator: every encoding reads
// back as its text, damaged pictures are read at a rate the summary prints, symbols come in
// reading order with their corners, and bad pictures are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <random>

#include "BitArray.h"
#include "Encoder.h"
#include "PayloadText.h"
#include "PictureFile.h"
#include "QRCodeGenerator.h"
#include "QR_URL.h"
#include "QrReader.h"
#include "SymbolPictures.h"
#include "Utf8.h"

namespace {

std::u16string TextOf(const TReadSymbol& symbol) { return PayloadText(symbol.Segments, nullptr); }

TEST(Reader, EveryEncodingReadsBackAsTheTextItWrote) {
    const struct {
        int32_t Encoding;
        std::u16string Text;
    } cases[] = {
        {0, u"Pixelgram 2026"},
        {0, u"Grüße aus Köln"},  // Automatic picks ISO-8859-1 for this
        {0, u"Привет, мир ✓"},
        {1, u"0123456789012345"},
        {2, u"HTTPS://EXAMPLE.ORG/QR $%*+-./:"},
        {3, u"Café crème, ½ à 25 °C"},
        {4, u"naïve 日本語 🙂"},
        {5, u"with a byte-order mark: żółw"},
        {6, u"https://example.org/search?q=Grüße & more/100%"},
        {7, u"Съешь же ещё этих мягких французских булок"},
    };
    for (const auto& c : cases) {
        const TGreyPicture picture = SymbolPicture({c.Text, c.Encoding, 1, 4, 3});
        const std::vector<TReadSymbol> symbols = ReadQRCodes(picture);
        ASSERT_EQ(symbols.size(), 1u) << "encoding " << c.Encoding;
        // A URL-encoded symbol holds the web address, and reads back as that address.
        const std::u16string expected =
            c.Encoding == 6 ? TURLEncoder::PercentEncode(c.Text) : c.Text;
        EXPECT_EQ(Utf16ToUtf8(TextOf(symbols[0])), Utf16ToUtf8(expected))
            << "encoding " << c.Encoding;
        EXPECT_EQ(symbols[0].ErrorCorrectionLevel, 1);
    }
}

TEST(Reader, PayloadBytesComeBackExactlyNulBytesIncluded) {
    std::u16string text;
    // Encoding 3 writes one byte per character, so the characters 1 to 255 give 255 bytes of the
    // same values. The byte string expected below is therefore made by a plain cast.
    for (char16_t c = 1; c < 256; ++c) text += c;
    const std::vector<TReadSymbol> symbols = ReadQRCodes(SymbolPicture({text, 3, 0, 4, 2}));
    ASSERT_EQ(symbols.size(), 1u);
    std::string expected;
    for (char16_t c : text) expected += static_cast<char>(c);
    EXPECT_EQ(symbols[0].Payload(), expected);
    ASSERT_EQ(symbols[0].Segments.size(), 1u);
    // The payload stays in one segment without an ECI, so nothing in the symbol itself names its
    // character set.
    EXPECT_EQ(symbols[0].Segments[0].Eci, -1);
}

// The index is taken from the engine's raw output, whose sequence the C++ standard fixes. A
// standard distribution may differ between libraries and would give other texts.
std::u16string RandomText(std::mt19937& random, size_t length) {
    // Every character here is a single UTF-16 unit, so a random index cannot split a surrogate
    // pair. In UTF-8 they take one to three bytes.
    static const std::u16string alphabet =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:/?=&-_äöüßéжщыπ€";
    std::u16string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    return text;
}

// A random UTF-8 text of 1 to 120 characters at a random level, drawn as the recipe says.
struct TSymbolCase {
    std::string Expected;
    TGreyPicture Picture;
    std::string Description;  // "v7 Q 95 bytes"
};
// Text, encoding and level of the recipe are overwritten; only its quiet zone, module size and
// colours count.
TSymbolCase RandomSymbol(std::mt19937& random, TSymbolRecipe recipe) {
    recipe.Text = RandomText(random, 1 + random() % 120);
    recipe.Encoding = 4;
    recipe.Level = static_cast<int32_t>(random() % 4);
    TSymbolCase c{Utf16ToUtf8(recipe.Text), SymbolPicture(recipe), {}};
    // Takes the quiet zone off both sides and turns modules into a version, which has 17 + 4v of
    // them. A picture 212 pixels wide with 4-pixel modules and a quiet zone of 4 has 212 / 4 - 8 =
    // 45 modules, so it is version 7.
    const int32_t modules = c.Picture.Width / recipe.ModulePixels - 2 * recipe.QuietZone;
    c.Description = "v" + std::to_string((modules - 17) / 4) + " " + "LMQH"[recipe.Level] + " " +
                    std::to_string(c.Expected.size()) + " bytes";
    return c;
}

// Compares the whole lists in order, so a symbol that is missing, misread, out of place or found
// twice makes the picture a miss.
bool ReadExactly(const TGreyPicture& picture, const std::vector<std::string>& expected) {
    std::vector<std::string> read;
    for (const TReadSymbol& s : ReadQRCodes(picture)) read.push_back(s.Payload());
    return read == expected;
}

// One picture of a damage class: what it holds, and the damage's size for the summary.
struct TDamaged {
    std::vector<std::string> Expected;
    TGreyPicture Picture;
    std::string Description;
};
using TMakeDamaged = std::function<TDamaged(std::mt19937&)>;

// A random symbol damaged by apply(picture, amount), the amount drawn from low to low + span.
TMakeDamaged Damage(const char* unit, int low, int span,
                    std::function<TGreyPicture(const TGreyPicture&, int, std::mt19937&)> apply,
                    TSymbolRecipe recipe = {}) {
    // Captures by copy, because the returned function runs long after the arguments of Damage are
    // gone.
    return [=](std::mt19937& random) {
        const TSymbolCase c = RandomSymbol(random, recipe);
        // The upper end is not reached: low 10 and span 30 give 10 to 39. Span must not be zero. A
        // span of 1 always gives low but still takes a number from the engine.
        const int amount = low + static_cast<int>(random() % static_cast<unsigned>(span));
        // An empty unit leaves the amount out of the description, for the classes where it means
        // nothing.
        return TDamaged{{c.Expected},
                        apply(c.Picture, amount, random),
                        c.Description + (*unit ? ", " + std::to_string(amount) + unit : "")};
    };
}
TGreyPicture AsIs(const TGreyPicture& p, int, std::mt19937&) { return p; }

TEST(Reader, ReadsDamagedPicturesAtTheRateMeasured) {
    struct TDamageClass {
        const char* Name;
        double Floor;  // the share that must be read; set a little below what was measured
        TMakeDamaged Make;
    };
    // All classes draw from one engine in turn, so adding, removing or moving a row changes the
    // pictures of every class after it and may call for new floors.
    const TDamageClass classes[] = {
        {"undamaged", 1.0, Damage("", 0, 1, AsIs)},
        {"rotated", 0.9,
         Damage(" degrees", 0, 360, [](auto& p, int a, auto&) { return Rotated(p, a); })},
        {"perspective", 0.5,
         Damage(" degrees turned", 10, 30, [](auto& p, int a, auto&) { return Slanted(p, a); })},
        {"blurred", 0.8,
         Damage(" px blur radius", 1, 2, [](auto& p, int r, auto&) { return Blurred(p, r); },
                {u"", 4, 0, 4, 6})},
        {"jpeg", 0.9,
         Damage(" JPEG quality", 20, 60, [](auto& p, int q, auto&) { return ThroughJpeg(p, q); })},
        {"noise", 0.6,
         Damage(" grey levels noise", 20, 40,
                [](auto& p, int d, std::mt19937& r) { return Noisy(p, d, r); })},
        {"light on dark", 1.0, Damage("", 0, 1, AsIs, {u"", 4, 0, 4, 4, true})},
        {"no quiet zone", 1.0, Damage("", 0, 1, AsIs, {u"", 4, 0, 0, 4})},
        {"1 px per module", 1.0, Damage("", 0, 1, AsIs, {u"", 4, 0, 4, 1})},
        {"several symbols", 1.0,
         [](std::mt19937& random) {
             // Two to four symbols on a line, read left to right.
             const size_t count = 2 + random() % 3;
             std::vector<TSymbolCase> cases;
             std::vector<TPlaced> placed;
             TDamaged d;
             int32_t x = 20, height = 0;
             // All symbols are made before the next loop takes their addresses. Growing the vector
             // while placed points into it would leave those pointers dangling.
             for (size_t i = 0; i < count; ++i) cases.push_back(RandomSymbol(random, {}));
             for (const TSymbolCase& c : cases) {
                 // The top lies 20 to 49 pixels down, so the symbols are uneven but still form one
                 // line. The 60 pixels added to the height leave at least 11 below each.
                 placed.push_back({&c.Picture, x, 20 + static_cast<int32_t>(random() % 30)});
                 x += c.Picture.Width + 10;
                 height = std::max(height, c.Picture.Height + 60);
                 d.Expected.push_back(c.Expected);
                 d.Description += (d.Description.empty() ? "" : " + ") + c.Description;
             }
             // Composed copies the pixels, so the result no longer needs cases, which ends with
             // this call.
             d.Picture = Composed(x + 10, height, placed);
             return d;
         }},
    };
    // One picture is worth 5 percent: a floor of 0.9 allows two misses in twenty, and a floor of
    // 1.0 none.
    constexpr int kPerClass = 20;
    // The fixed seed gives the same pictures on every run, so a changed count comes from changed
    // code and not from chance.
    std::mt19937 random(20261221);
    std::string summary;
    int total = 0;
    for (const TDamageClass& damage : classes) {
        int read = 0;
        std::string misses;
        for (int i = 0; i < kPerClass; ++i) {
            const TDamaged d = damage.Make(random);
            if (ReadExactly(d.Picture, d.Expected)) {
                ++read;
            } else {
                misses += "\n  missed: " + d.Description;
            }
        }
        total += read;
        summary += std::string(damage.Name) + ": " + std::to_string(read) + " of " +
                   std::to_string(kPerClass) + misses + "\n";
        // An expectation and not an assert, so that the classes after a failing one still run and
        // the summary is printed whole.
        EXPECT_GE(static_cast<double>(read) / kPerClass, damage.Floor) << damage.Name;
    }
    summary += "all: " + std::to_string(total) + " of " +
               std::to_string(kPerClass * static_cast<int>(std::size(classes))) + "\n";
    std::printf("%s", summary.c_str());
    // Also puts the summary into the test report, where it can be read without the console output.
    RecordProperty("summary", summary);
}

TEST(Reader, SeveralSymbolsComeInReadingOrderWithTheirCorners) {
    // Four symbols in two lines, the right-hand ones a little higher than their neighbours, and
    // a small one below them all.
    const std::u16string texts[] = {u"top left", u"top right", u"bottom left", u"bottom right",
                                    u"last"};
    std::vector<TGreyPicture> pictures;
    // The pictures have no quiet zone of their own, so the edges of each are the outer edges of
    // its symbol. The vector is complete before the scene takes addresses from it.
    for (const std::u16string& t : texts) pictures.push_back(SymbolPicture({t, 4, 1, 0, 4}));
    // The right-hand symbols start 30 and 20 pixels higher than their neighbours. Ordering by
    // height alone would put "top right" first, so the reader has to group symbols into lines.
    const TGreyPicture scene = Composed(700, 800,
                                        {{&pictures[0], 40, 60},
                                         {&pictures[1], 400, 30},
                                         {&pictures[2], 40, 400},
                                         {&pictures[3], 400, 380},
                                         {&pictures[4], 300, 690}});
    const std::vector<TReadSymbol> symbols = ReadQRCodes(scene);
    ASSERT_EQ(symbols.size(), 5u);
    const int32_t side = pictures[0].Width;
    const TPicturePoint origins[] = {{40, 60}, {400, 30}, {40, 400}, {400, 380}, {300, 690}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(symbols[i].Payload(), Utf16ToUtf8(texts[i]));
        // Corners within two modules of the symbol's outer corners, in the symbol's order.
        const int32_t s = pictures[i].Width;
        // The corners go clockwise from the top left. The tolerance of 8 pixels below is two
        // modules of 4.
        const TPicturePoint expected[] = {{origins[i].X, origins[i].Y},
                                          {origins[i].X + s, origins[i].Y},
                                          {origins[i].X + s, origins[i].Y + s},
                                          {origins[i].X, origins[i].Y + s}};
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(symbols[i].Corners[c].X, expected[c].X, 8)
                << texts[i].size() << " corner " << c;
            EXPECT_NEAR(symbols[i].Corners[c].Y, expected[c].Y, 8) << "corner " << c;
        }
    }
    (void)side;
}

TEST(Reader, CornersFollowTheSymbolWhenItIsUpsideDown) {
    const TGreyPicture upright = SymbolPicture({u"turned", 4, 0, 4, 4});
    const std::vector<TReadSymbol> symbols = ReadQRCodes(Rotated(upright, 180));
    ASSERT_EQ(symbols.size(), 1u);
    // The symbol's top-left corner is now at the bottom right of the picture.
    EXPECT_GT(symbols[0].Corners[0].X, symbols[0].Corners[2].X);
    // Corner 2 is diagonally opposite corner 0, so after half a turn corner 0 must exceed it in
    // both directions.
    EXPECT_GT(symbols[0].Corners[0].Y, symbols[0].Corners[2].Y);
}

// A light-on-dark symbol whose data holds a regular pattern: read as it is (before the inverted
// copy), the dark picture once showed a grid whose codewords error correction took as sound
// and that held no data at all, reported as an empty symbol in place of the real one.
TEST(Reader, ALightOnDarkSymbolReadsAsItselfAndNoGhostBesideIt) {
    TQRCodeGenerator generator;
    generator.BeginUpdate();
    generator.SetData(std::u16string(200, u'\xFF'));
    generator.SetEncoding(3);
    generator.SetErrorCorrectionLevel(1);
    generator.SetQuietZone(4);
    generator.EndUpdate(true);
    for (const int32_t scale : {1, 3, 4}) {
        const int32_t side = generator.Columns() * scale;
        TGreyPicture picture = BlankPicture(side, side);
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                picture.Pixels[static_cast<size_t>(y) * side + x] =
                    generator.IsDark(y / scale, x / scale) ? 255 : 0;
        const std::vector<TReadSymbol> symbols = ReadQRCodes(picture);
        ASSERT_EQ(symbols.size(), 1u) << scale << " px a module";
        EXPECT_EQ(symbols[0].Version, 10);
        EXPECT_EQ(symbols[0].Payload(), std::string(200, '\xFF'));
    }
}

// Segments written by hand, for the modes the generator never writes.
TBitArray Segment(TQRMode mode, const std::u16string& text) {
    TBitArray bits;
    TEncoder::AppendModeIndicator(mode, bits);
    TEncoder::AppendCharacterCount(static_cast<int32_t>(text.size()), 2, mode, bits);
    if (mode == TQRMode::Alphanumeric) TEncoder::AppendAlphanumericData(text, bits);
    if (mode == TQRMode::Numeric) TEncoder::AppendNumericData(text, bits);
    if (mode == TQRMode::Byte) TEncoder::AppendByteModeData(text, bits, 3);
    return bits;
}
TBitArray Joined(TQRMode leading, const std::vector<TBitArray>& segments) {
    TBitArray bits;
    TEncoder::AppendModeIndicator(leading, bits);
    for (const TBitArray& s : segments) bits.AppendBitArray(s);
    return bits;
}

TEST(Reader, Gs1SymbolsSeparateTheirElementStringsByGroupSeparators) {
    // FNC1 in first position: in alphanumeric data a lone % stands for GS and %% for %; byte
    // data carries GS as it is.
    const TBitArray gs1 =
        Joined(TQRMode::FNC1FirstPosition, {Segment(TQRMode::Numeric, u"0104912345123459"),
                                            Segment(TQRMode::Alphanumeric, u"10ABC%%1%17250101"),
                                            Segment(TQRMode::Byte, u"%x\x1D")});
    std::vector<TReadSymbol> symbols = ReadQRCodes(SymbolOfSegments(gs1, 2, 1));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].Payload(),
              "010491234512345910ABC%1\x1D"
              "17250101%x\x1D");
    // Without FNC1 a % is a %.
    TBitArray plain = Segment(TQRMode::Alphanumeric, u"10ABC%%1%1");
    symbols = ReadQRCodes(SymbolOfSegments(plain, 2, 1));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].Payload(), "10ABC%%1%1");
}

// Part index of a structured-append group of count parts, its text in byte mode.
TGreyPicture GroupPart(int32_t index, int32_t count, const std::u16string& text) {
    TBitArray bits;
    TEncoder::AppendModeIndicator(TQRMode::StructuredAppend, bits);
    bits.AppendBits(static_cast<uint32_t>(index), 4);
    bits.AppendBits(static_cast<uint32_t>(count - 1), 4);
    bits.AppendBits(0x5A, 8);  // the parity of the whole message; any value, the same in each
    bits.AppendBitArray(Segment(TQRMode::Byte, text));
    return SymbolOfSegments(bits, 2, 1);
}

TEST(Reader, AStructuredAppendGroupJoinsWhenWholeAndEachPartSaysWhereItBelongsOtherwise) {
    const TGreyPicture first = GroupPart(0, 3, u"Hello, "), second = GroupPart(1, 3, u"wide "),
                       third = GroupPart(2, 3, u"world");
    const int32_t side = first.Width;
    // The parts out of order in the picture: the group is joined in index order.
    std::vector<TReadSymbol> symbols = ReadQRCodes(
        Composed(3 * side + 40, side + 20,
                 {{&third, 10, 10}, {&first, side + 20, 10}, {&second, 2 * side + 30, 10}}));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].Payload(), "Hello, wide world");
    EXPECT_EQ(symbols[0].PartCount, 0);
    // Two of three: each stands alone and says which part it is.
    symbols = ReadQRCodes(
        Composed(2 * side + 30, side + 20, {{&first, 10, 10}, {&third, side + 20, 10}}));
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].Payload(), "Hello, ");
    EXPECT_EQ(symbols[0].PartNumber, 1);
    EXPECT_EQ(symbols[0].PartCount, 3);
    EXPECT_EQ(symbols[1].Payload(), "world");
    EXPECT_EQ(symbols[1].PartNumber, 3);
    EXPECT_EQ(symbols[1].PartCount, 3);
    // A symbol outside any group is whole.
    symbols = ReadQRCodes(SymbolPicture({u"whole", 4, 0, 4, 4}));
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].PartNumber, 0);
    EXPECT_EQ(symbols[0].PartCount, 0);
}

TEST(Reader, PicturesWithoutSymbolsAndBadPictures) {
    EXPECT_TRUE(ReadQRCodes(TGreyPicture{}).empty());
    EXPECT_TRUE(ReadQRCodes(BlankPicture(300, 200)).empty());
    std::mt19937 random(7);
    EXPECT_TRUE(ReadQRCodes(Noisy(BlankPicture(200, 100), 120, random)).empty());
    TGreyPicture mismatched = BlankPicture(10, 10);
    mismatched.Width = 11;
    EXPECT_THROW(ReadQRCodes(mismatched), EInvalidOperation);
}

// Wider than the reader takes: read at half the scale, the corners on the picture itself.
TEST(Reader, APictureBeyondTheLimitIsReadReduced) {
    const TGreyPicture symbol = SymbolPicture({u"far to the right", 4, 1, 4, 6});
    const int32_t x = 50000, y = 20;
    TGreyPicture wide;
    wide.Width = kMaxReadSide + 1000;
    wide.Height = symbol.Height + 40;
    wide.Pixels.assign(static_cast<size_t>(wide.Width) * wide.Height, 255);
    for (int32_t row = 0; row < symbol.Height; ++row)
        for (int32_t column = 0; column < symbol.Width; ++column)
            wide.Pixels[static_cast<size_t>(y + row) * wide.Width + x + column] =
                symbol.At(column, row);
    const std::vector<TReadSymbol> symbols = ReadQRCodes(wide);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].Payload(), "far to the right");
    const int32_t inset = 4 * 6, side = symbol.Width - 2 * inset;
    EXPECT_NEAR(symbols[0].Corners[0].X, x + inset, 4);
    EXPECT_NEAR(symbols[0].Corners[0].Y, y + inset, 4);
    EXPECT_NEAR(symbols[0].Corners[2].X, x + inset + side, 4);
    EXPECT_NEAR(symbols[0].Corners[2].Y, y + inset + side, 4);
}

}  // namespace
