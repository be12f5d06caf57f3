// The rule that turns payload bytes into text: case by case, on real sentences in the 8-bit
// code pages that carry no designation, and on a seeded set of words whose misreadings the
// summary prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "CyrillicText.h"
#include "PayloadText.h"
#include "QR_Win1251.h"
#include "Utf8.h"

namespace {

// Shift JIS for one known pair of bytes only, so that a case shows the rule asked for that
// code page.
std::optional<std::u16string> Decoder(uint32_t codePage, std::string_view bytes) {
    if (codePage == 932 && bytes == "\x93\xfa") return u"日";
    return std::nullopt;
}

std::string Latin1Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) bytes += static_cast<char>(c);
    return bytes;
}

// Through the generator's own Windows-1251 table, not the reader's.
std::string Windows1251Bytes(const std::u16string& text) {
    return TWin1251Encoder::ToWin1251(text);
}

std::u16string TextOfBytes(const std::string& bytes) { return PayloadText({{-1, bytes}}, Decoder); }

TEST(PayloadText, ChoosesTheCharacterSetByTheRule) {
    const struct {
        const char* Case;
        std::vector<TPayloadSegment> Segments;
        std::u16string Expected;
    } cases[] = {
        {"ECI 26 is UTF-8", {{26, "gr\xc3\xbc\xc3\x9f"}}, u"grüß"},
        {"ECI 3 is ISO-8859-1 even where the bytes are UTF-8", {{3, "\xc3\xbc"}}, u"Ã¼"},
        {"ECI 22 is Windows-1251", {{22, "\xcf\xf0\xe8"}}, u"При"},
        {"ECI 22 names Windows-1251 even for Latin-looking bytes", {{22, "caf\xe9"}}, u"cafй"},
        {"ECI 20 is Shift JIS", {{20, "\x93\xfa"}}, u"日"},
        {"an ECI the platform cannot decode falls back", {{20, "abc"}}, u"abc"},
        {"an unknown ECI counts as none", {{999, "\xc3\xa9"}}, u"é"},
        {"valid UTF-8 without ECI", {{-1, "\xd0\x9f\xd1\x80"}}, u"Пр"},
        {"a byte-order mark is dropped", {{-1, "\xef\xbb\xbfok"}}, u"ok"},
        {"Cyrillic words in Windows-1251", {{-1, "\xcf\xf0\xe8\xe2\xe5\xf2"}}, u"Привет"},
        {"Latin-1 otherwise", {{-1, "caf\xe9 na\xefve"}}, u"café naïve"},
        {"0x98 is not Windows-1251", {{-1, "\xcf\xf0\xe8\x98"}}, u"Ïðè\u0098"},
        {"a payment record in Windows-1251",
         {{-1, "ST00011|Name=\xce\xce\xce \xab\xd0\xee\xec\xe0\xf8\xea\xe0\xbb"}},
         u"ST00011|Name=ООО «Ромашка»"},
        {"a payment record in KOI8-R",
         {{-1, "ST00013|Name=\xf0\xd2\xc9\xd7\xc5\xd4"}},
         u"ST00013|Name=Привет"},
        {"a payment record in UTF-8", {{-1, "ST00012|Name=\xd0\xaf"}}, u"ST00012|Name=Я"},
        // Digit 1 names Windows-1251 even where the guess would not take a single letter.
        {"a payment record's digit decides", {{-1, "ST00011|\xdf"}}, u"ST00011|Я"},
        {"an unknown digit is no payment record", {{-1, "ST00019|\xdf"}}, u"ST00019|ß"},
        {"URL-encoded bytes stay as they are",
         {{-1, "https://x.org/a+b%C3%BC%25"}},
         u"https://x.org/a+b%C3%BC%25"},
        {"segments in different character sets are joined",
         {{-1, "A"}, {22, "\xc1"}, {26, "\xe2\x9c\x93"}},
         u"AБ✓"},
        {"nothing", {}, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(PayloadText(c.Segments, Decoder)), Utf16ToUtf8(c.Expected)) << c.Case;
    }
}

TEST(PayloadText, CyrillicSentencesInWindows1251AreFound) {
    const std::u16string sentences[] = {
        // Russian
        u"Съешь же ещё этих мягких французских булок, да выпей чаю.",
        u"Привет, мир!",
        u"В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!",
        u"Москва — столица России, ул. Тверская, д. 7, кв. 12.",
        u"Объявление: подъезд закрыт с 9:00 до 18:00.",
        // Ukrainian
        u"Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів!",
        u"Добрий день, як справи? Дякую, добре.",
        u"Київ — столиця України, п'ять хвилин від вокзалу.",
        // Bulgarian
        u"Жълтата дюля беше щастлива, че пухът, който цъфна, замръзна като гьон.",
        u"Добър ден, как сте?",
        u"София е столицата на България; ъгълът на къщата е до пътя.",
        // With Latin words in between, as product names come
        u"Скачайте Notepad++ и плагин Pixelgram для QR-кодов.",
    };
    for (const std::u16string& sentence : sentences) {
        const std::string bytes = Windows1251Bytes(sentence);
        ASSERT_EQ(Windows1251Text(bytes), sentence) << Utf16ToUtf8(sentence);
        EXPECT_EQ(Utf16ToUtf8(TextOfBytes(bytes)), Utf16ToUtf8(sentence));
    }
}

TEST(PayloadText, LatinSentencesInIso88591AreNeverTakenForCyrillic) {
    const std::u16string sentences[] = {
        // French
        u"Où est la bibliothèque ? Ça coûte très cher à Noël.",
        u"L'été dernier, nous sommes allés à la plage près du château.",
        // German
        u"Falsches Üben von Xylophonmusik quält jeden größeren Zwerg.",
        u"Grüße aus München, schönes Wochenende!",
        // Spanish
        u"El pingüino Wenceslao hizo kilómetros bajo exhaustiva lluvia y frío.",
        u"¿Dónde está la estación? ¡Qué día más bonito!",
        // Portuguese
        u"À noite, vovô Kowalsky vê o ímã cair no pé do pinguim queixoso.",
        u"Não sei o que é, mas a avó põe açúcar no chá.",
        // Danish
        u"Høj bly gom vandt fræk sexquiz på wc.",
        u"Æblet faldt ned på jorden ved åen, så børnene løb.",
        // Icelandic
        u"Kæmi ný öxi hér, ykist þjófum nú bæði víl og ádrepa.",
        u"Þú ert á Íslandi, í þjóðhátíð.",
        // Finnish
        u"Törkylempijävongahdus.",
        u"Hyvää päivää! Älä jätä yöllä ikkunaa auki.",
        // Words alone
        u"café",
        u"Straße",
        u"þjóð",
        u"Ærø",
        u"où",
        u"þú",
    };
    for (const std::u16string& sentence : sentences) {
        EXPECT_EQ(Utf16ToUtf8(TextOfBytes(Latin1Bytes(sentence))), Utf16ToUtf8(sentence));
    }
}

// Words of each language, the accented ones among the common ones, as they come in texts.
struct TLanguage {
    const char* Name;
    bool Cyrillic;
    std::vector<std::u16string> Words;
};

const std::vector<TLanguage>& Languages() {
    static const std::vector<TLanguage> languages = {
        {"French", false, {u"été",      u"café",    u"élève",   u"fenêtre", u"forêt",   u"garçon",
                           u"français", u"où",      u"à",       u"déjà",    u"très",    u"après",
                           u"Noël",     u"hôpital", u"château", u"bientôt", u"crème",   u"père",
                           u"mère",     u"frère",   u"théâtre", u"école",   u"réponse", u"première",
                           u"deuxième", u"naïf",    u"maïs",    u"ça",      u"être",    u"même",
                           u"île",      u"goût",    u"août",    u"sûr",     u"règle",   u"problème",
                           u"idée",     u"société", u"liberté", u"égalité", u"le",      u"la",
                           u"de",       u"et",      u"un",      u"pour",    u"avec",    u"dans",
                           u"nous",     u"bien"}},
        {"German",
         false,
         {u"über",    u"für",    u"schön",  u"grün",       u"Grüße",   u"Straße",    u"größer",
          u"Mädchen", u"Bäcker", u"Käse",   u"Österreich", u"Übung",   u"Müller",    u"Tür",
          u"hören",   u"können", u"müssen", u"dürfen",     u"Fußball", u"weiß",      u"heiß",
          u"süß",     u"Äpfel",  u"Öl",     u"Brücke",     u"Glück",   u"Schlüssel", u"Zürich",
          u"Köln",    u"fünf",   u"zwölf",  u"Frühstück",  u"Gemüse",  u"Ärger",     u"ölig",
          u"und",     u"der",    u"die",    u"das",        u"ist",     u"nicht",     u"ein",
          u"ich",     u"wir",    u"mit",    u"auf",        u"Haus",    u"Zeit",      u"Jahr",
          u"gut"}},
        {"Spanish",
         false,
         {u"año",     u"niño",   u"mañana",   u"señor", u"España",   u"corazón",   u"canción",
          u"también", u"está",   u"más",      u"qué",   u"cómo",     u"dónde",     u"sí",
          u"él",      u"tú",     u"mí",       u"aquí",  u"allí",     u"después",   u"fácil",
          u"difícil", u"música", u"teléfono", u"árbol", u"pingüino", u"vergüenza", u"acción",
          u"nación",  u"jamón",  u"¿qué",     u"¡hola", u"sé",       u"dé",        u"aún",
          u"el",      u"la",     u"de",       u"que",   u"y",        u"en",        u"los",
          u"por",     u"con",    u"una",      u"para",  u"como",     u"pero",      u"casa",
          u"agua"}},
        {"Portuguese",
         false,
         {u"não",   u"são",  u"mãe",   u"pão",  u"irmão",  u"coração",   u"informação",
          u"você",  u"está", u"é",     u"já",   u"até",    u"também",    u"avó",
          u"avô",   u"pé",   u"café",  u"maçã", u"açúcar", u"português", u"lição",
          u"três",  u"mês",  u"órgão", u"ímã",  u"pôr",    u"história",  u"água",
          u"saúde", u"país", u"à",     u"só",   u"nó",     u"dó",        u"pó",
          u"o",     u"a",    u"de",    u"que",  u"e",      u"do",        u"da",
          u"em",    u"um",   u"para",  u"com",  u"uma",    u"os",        u"no",
          u"se"}},
        {"Danish",
         false,
         {u"på",     u"og",        u"er",    u"jeg",    u"det",   u"ikke",   u"en",   u"at",
          u"til",    u"af",        u"med",   u"for",    u"du",    u"har",    u"så",   u"øl",
          u"ø",      u"å",         u"æble",  u"søster", u"bør",   u"børn",   u"hånd", u"sød",
          u"dør",    u"gå",        u"få",    u"må",     u"kø",    u"rød",    u"grøn", u"blå",
          u"år",     u"også",      u"både",  u"løbe",   u"mødes", u"køkken", u"være", u"smørrebrød",
          u"fødsel", u"København", u"Århus", u"Ærø",    u"ære",   u"øje",    u"ånd",  u"æg",
          u"ønske",  u"først"}},
        {"Icelandic",
         false,
         {u"á",     u"í",     u"og",        u"er",     u"að",        u"ég",   u"þú",      u"það",
          u"þau",   u"við",   u"þið",       u"hún",    u"hann",      u"ekki", u"með",     u"fyrir",
          u"þjóð",  u"hátíð", u"þjóðhátíð", u"Ísland", u"Reykjavík", u"æð",   u"óð",      u"ást",
          u"já",    u"góður", u"nótt",      u"bók",    u"kýr",       u"hús",  u"fjörður", u"mjólk",
          u"brauð", u"sól",   u"ár",        u"ævi",    u"þúsund",    u"þrír", u"sjö",     u"átta",
          u"níu",   u"tíu",   u"þó",        u"þá",     u"síðan",     u"út",   u"úti",     u"æ",
          u"ó",     u"ýsa"}},
        {"Finnish", false, {u"ä",        u"ö",       u"on",      u"ja",     u"ei",       u"se",
                            u"että",     u"hän",     u"minä",    u"sinä",   u"mitä",     u"kyllä",
                            u"päivä",    u"yö",      u"työ",     u"hyvää",  u"kiitos",   u"äiti",
                            u"isä",      u"tyttö",   u"poika",   u"koulu",  u"järvi",    u"metsä",
                            u"sää",      u"pää",     u"käsi",    u"jää",    u"öljy",     u"yötä",
                            u"syödä",    u"juoda",   u"mennä",   u"tänään", u"huomenna", u"eilen",
                            u"Suomi",    u"lähellä", u"kaukana", u"hyvä",   u"paha",     u"kylmä",
                            u"lämmin",   u"ääni",    u"tärkeä",  u"ystävä", u"älä",      u"öisin",
                            u"äänestää", u"söi"}},
        {"Russian",
         true,
         {u"и",       u"в",      u"не",  u"на",   u"я",   u"быть",       u"он",      u"с",
          u"что",     u"а",      u"по",  u"это",  u"она", u"этот",       u"к",       u"но",
          u"они",     u"мы",     u"как", u"из",   u"у",   u"который",    u"то",      u"за",
          u"свой",    u"весь",   u"год", u"от",   u"так", u"о",          u"для",     u"ты",
          u"же",      u"всё",    u"тот", u"мочь", u"вы",  u"человек",    u"такой",   u"его",
          u"сказать", u"только", u"или", u"ещё",  u"бы",  u"объявление", u"подъезд", u"съесть",
          u"вьюга",   u"Ёлка"}},
        {"Ukrainian",
         true,
         {u"і",      u"в",      u"не",     u"на",    u"що",     u"я",      u"з",     u"він",
          u"та",     u"це",     u"до",     u"як",    u"у",      u"ти",     u"ми",    u"вони",
          u"вона",   u"його",   u"але",    u"так",   u"від",    u"за",     u"є",     u"бути",
          u"який",   u"все",    u"рік",    u"мати",  u"може",   u"людина", u"день",  u"дуже",
          u"тут",    u"там",    u"їх",     u"її",    u"цей",    u"знати",  u"Київ",  u"Україна",
          u"дякую",  u"привіт", u"добрий", u"ґанок", u"ґудзик", u"п'ять",  u"м'ясо", u"їжак",
          u"єдиний", u"пісня"}},
        {"Bulgarian",
         true,
         {u"и",     u"в",        u"не",    u"на",      u"се",        u"да",    u"е",     u"за",
          u"от",    u"с",        u"че",    u"това",    u"по",        u"като",  u"са",    u"той",
          u"тя",    u"те",       u"но",    u"ще",      u"бъде",      u"си",    u"който", u"един",
          u"има",   u"аз",       u"ти",    u"ние",     u"вие",       u"къща",  u"път",   u"сън",
          u"ъгъл",  u"България", u"София", u"здравей", u"благодаря", u"моля",  u"добър", u"ден",
          u"вечер", u"хляб",     u"вода",  u"мляко",   u"година",    u"човек", u"дете",  u"мъж",
          u"гьол",  u"шофьор"}},
    };
    return languages;
}

bool ReadBackAsWritten(const TLanguage& language, const std::u16string& text) {
    const std::string bytes = language.Cyrillic ? Windows1251Bytes(text) : Latin1Bytes(text);
    return TextOfBytes(bytes) == text;
}

// Every word alone, and phrases of one to six words drawn from a seed. A lone letter decides
// nothing and is read as ISO-8859-1, so single Cyrillic letters (и, в, я) miss; the figures
// below are what the rule gets wrong, printed for the summary. The bounds catch a rule that
// gets worse: a Latin-1 phrase taken for Cyrillic garbles a whole text.
TEST(PayloadText, ASeededSetOfWordsIsReadInTheRightCodePage) {
    std::mt19937 random(20261230);
    size_t latinWords = 0, latinWordErrors = 0, cyrillicWords = 0, cyrillicWordErrors = 0;
    size_t latinPhrases = 0, latinPhraseErrors = 0, cyrillicPhrases = 0, cyrillicPhraseErrors = 0;
    for (const TLanguage& language : Languages()) {
        size_t wordErrors = 0, phraseErrors = 0;
        std::string missed;
        for (const std::u16string& word : language.Words) {
            if (!ReadBackAsWritten(language, word)) {
                ++wordErrors;
                missed += " " + Utf16ToUtf8(word);
            }
        }
        constexpr size_t kPhrases = 1000;
        for (size_t i = 0; i < kPhrases; ++i) {
            std::u16string phrase;
            const size_t words = 1 + random() % 6;
            for (size_t w = 0; w < words; ++w) {
                if (w > 0) phrase += u' ';
                phrase += language.Words[random() % language.Words.size()];
            }
            if (!ReadBackAsWritten(language, phrase)) ++phraseErrors;
        }
        std::printf("[ text rule ] %-10s words %zu/%zu misread (%s), phrases %zu/%zu misread\n",
                    language.Name, wordErrors, language.Words.size(), missed.c_str(), phraseErrors,
                    kPhrases);
        (language.Cyrillic ? cyrillicWords : latinWords) += language.Words.size();
        (language.Cyrillic ? cyrillicWordErrors : latinWordErrors) += wordErrors;
        (language.Cyrillic ? cyrillicPhrases : latinPhrases) += kPhrases;
        (language.Cyrillic ? cyrillicPhraseErrors : latinPhraseErrors) += phraseErrors;
    }
    std::printf("[ text rule ] Latin-1 taken for Cyrillic: %zu of %zu words, %zu of %zu phrases\n",
                latinWordErrors, latinWords, latinPhraseErrors, latinPhrases);
    std::printf("[ text rule ] Windows-1251 missed: %zu of %zu words, %zu of %zu phrases\n",
                cyrillicWordErrors, cyrillicWords, cyrillicPhraseErrors, cyrillicPhrases);
    EXPECT_LE(latinWordErrors * 100, latinWords * 2);
    EXPECT_LE(latinPhraseErrors * 1000, latinPhrases * 5);
    EXPECT_LE(cyrillicPhraseErrors * 100, cyrillicPhrases * 5);
}

TEST(PayloadText, TheCyrillicCodePagesMatchTheirLetters) {
    // The alphabet in each code page's order, and the bytes around it.
    std::string win1251, koi8r;
    for (int b = 0xC0; b <= 0xFF; ++b) win1251 += static_cast<char>(b);
    for (int b = 0xE0; b <= 0xFF; ++b) koi8r += static_cast<char>(b);
    for (int b = 0xC0; b <= 0xDF; ++b) koi8r += static_cast<char>(b);
    EXPECT_EQ(Windows1251Text(win1251),
              u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(Koi8RText(koi8r),
              u"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪюабцдефгхийклмнопярстужвьызшэщчъ");
    EXPECT_EQ(Windows1251Text("\xa8\xb8\xaa\xba\xaf\xbf\xb2\xb3\xa5\xb4\xb9"), u"ЁёЄєЇїІіҐґ№");
    EXPECT_EQ(Koi8RText("\xa3\xb3\x9a\xbf"), u"ёЁ\u00a0©");
    EXPECT_EQ(Windows1251Text("\x98"), std::nullopt);
}

TEST(PayloadText, EciNumbersNameTheirCodePages) {
    // From ECI 3 to 18 the pages here are 28588 plus the number, as in 4 to 28592 and 18 to 28606.
    // The exception is 14, which has no page. Zero stands for no code page, also for 19 and for
    // the missing ECI, -1.
    const std::pair<int32_t, uint32_t> cases[] = {
        {1, 28591},  {3, 28591},  {4, 28592},  {13, 28601}, {14, 0},
        {15, 28603}, {18, 28606}, {20, 932},   {21, 1250},  {22, 1251},
        {23, 1252},  {24, 1256},  {26, 65001}, {19, 0},     {-1, 0},
    };
    for (auto [eci, codePage] : cases) EXPECT_EQ(CodePageOfEci(eci), codePage) << "ECI " << eci;
}

TEST(PayloadText, Utf8IsValidOnlyWhenWellFormed) {
    // The check has to be strict because bytes without an ECI are taken as UTF-8 whenever they
    // pass it. In the last row E9 announces a three-byte sequence but "t" cannot continue it, so
    // such ISO-8859-1 text is left to the fallback. The rows are C strings, so none of them can
    // contain a zero byte.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82", true},  // é € 🙂
        {"\xc3", false},                                 // cut short
        {"\xc0\xaf", false},                             // overlong
        {"\xe0\x80\xaf", false},                         // overlong
        {"\xed\xa0\x80", false},                         // a surrogate
        {"\xf4\x90\x80\x80", false},                     // beyond U+10FFFF
        {"\x80", false},                                 // a lone continuation byte
        {"\xe9t\xe9", false},                            // ISO-8859-1
    };
    for (auto [bytes, valid] : cases) EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes;
}

}  // namespace
