// The QR dialog in-process, without an editor: its pixel layout, defaults, tab order and
// access keys, which changes re-encode and which only repaint, the quiet-zone rules, a level
// the text does not fit, the encoding list's headings, the preview's hint and cursor, the
// first Alt and Escape.

#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Exception.h"
#include "LeftOutWarning.h"
#include "QRErrors.h"
#include "QRFormResources.h"
#include "QRFormUnit.h"
#include "QrFormControls.h"
#include "QrPreviewForm.h"

namespace {

void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) Application.HandleMessage();
}

class QRForm : public testing::Test {
public:
    void SetUp() override {
        Application.Initialize();
        Application.CaptureExceptions = true;
        Application.OnException = [this](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const Exception& e) {
                errors.push_back(e.Message());
            }
        };
        form = TForm::Create<TQrForm>(nullptr);
        controls = std::make_unique<TQrFormControls>(*form);
        form->Generator()->OnBeforeUpdate = [this](TQRCodeGenerator&) { ++encodings; };
    }
    void TearDown() override {
        controls.reset();
        form.reset();
        Application.OnException = nullptr;
    }

    void Open(const char16_t* text) {
        form->SourceText = text;
        form->Encode();
        form->Show();
        Drain();
    }
    // What a user's choice in a list does: the selection, then the list's notification.
    void Choose(TComboBox& list, int index) {
        list.SetItemIndex(index);
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(list.Id(), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list.Handle()));
    }
    void Type(TEdit& edit, const char16_t* text) { edit.SetText(text); }
    std::u16string Metrics() const { return controls->lblQRMetrics.Text(); }
    // The Encoded Data page as a user reads it: brought up (it is filled only while shown),
    // read, and the page that was up brought back.
    std::u16string Memo() const {
        TPageControl& pages = controls->pgcQRDetails;
        const int was = pages.ActivePage();
        pages.SelectPage(1);
        const std::u16string text = controls->mmoEncodedData.Text();
        pages.SelectPage(was);
        return text;
    }
    bool PreviewInvalid() const {
        RECT rect{};
        return GetUpdateRect(controls->pbPreview.Handle(), &rect, FALSE) != FALSE;
    }
    void ValidateAll() {
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    }

    std::unique_ptr<TQrForm> form;
    std::unique_ptr<TQrFormControls> controls;
    std::vector<std::u16string> errors;
    int encodings = 0;
};

struct LayoutRow {
    int id;
    RECT rect;  // left, top, width, height; width 0: only the position is fixed
};

TEST_F(QRForm, LaysOutTheControlsInPixels) {
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, 550);
    EXPECT_EQ(client.bottom, 358);
    EXPECT_EQ(TControl(*form, form->Handle()).Text(), u"QR Code");
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form->Handle(), WM_GETFONT, 0, 0)),
               sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");

    // The page's controls sit on the page control's display area at 300, 27 (225 x 263).
    const std::vector<LayoutRow> rows = {
        {IDC_PGCQRDETAILS, {296, 5, 233, 289}},
        {IDC_LBLENCODING, {8, 5, 0, 13}},
        {IDC_CMBENCODING, {8, 24, 265, 21}},
        {IDC_LBLQUIETZONE, {8, 61, 0, 13}},
        {IDC_EDTQUIETZONE, {8, 80, 73, 21}},
        {IDC_UDQUIETZONE, {81, 80, 16, 21}},
        {IDC_LBLERRORCORRECTIONLEVEL, {128, 61, 0, 13}},
        {IDC_CBBERRORCORRECTIONLEVEL, {128, 80, 145, 21}},
        {IDC_LBLDRAWINGMODE, {8, 117, 0, 13}},
        {IDC_CBBDRAWINGMODE, {8, 136, 265, 21}},
        {IDC_LBLCORNER, {8, 176, 0, 13}},
        {IDC_EDTCORNERTHICKNESS, {168, 172, 49, 21}},
        {IDC_UDCORNERTHICKNESS, {217, 172, 16, 21}},
        {IDC_GRPSAVETOFILE, {8, 208, 265, 130}},
        {IDC_LBLSCALETOSAVE, {8 + 8, 208 + 16, 0, 13}},
        {IDC_EDTSCALETOSAVE, {8 + 112, 208 + 12, 49, 21}},
        {IDC_UDSCALETOSAVE, {8 + 161, 208 + 12, 16, 21}},
        {IDC_EDTFILENAME, {8 + 8, 208 + 48, 192, 21}},
        {IDC_BTNSAVETOFILE, {8 + 200, 208 + 47, 51, 21}},
        {IDC_BTNCOPY, {8 + 8, 208 + 80, 249, 25}},
        {IDC_PBPREVIEW, {300, 27, 225, 163}},
        {IDC_LBLWARNING, {300, 27 + 163, 225, 26}},
        {IDC_LBLQRMETRICS, {300, 27 + 189, 225, 13}},
        {IDC_PNLCOLORS, {300, 27 + 202, 225, 61}},
        {IDC_BVLCOLORS, {300, 27 + 202, 225, 2}},
        {IDC_LBLBACKGROUND, {300 + 8, 229 + 16, 0, 13}},
        {IDC_CLRBXBACKGROUND, {300 + 80, 229 + 11, 137, 24}},
        {IDC_LBLFOREGROUND, {300 + 8, 229 + 40, 0, 13}},
        {IDC_CLRBXFOREGROUND, {300 + 80, 229 + 35, 137, 24}},
        {IDC_MMOENCODEDDATA, {300, 27, 225, 263}},
    };
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.id);
        RECT rect{};
        GetWindowRect(GetDlgItem(form->Handle(), row.id), &rect);
        MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, row.rect.left);
        EXPECT_EQ(rect.top, row.rect.top);
        if (row.rect.right != 0) {
            EXPECT_EQ(rect.right - rect.left, row.rect.right);
        }
        EXPECT_EQ(rect.bottom - rect.top, row.rect.bottom);
    }
}

TEST_F(QRForm, OpensWithTheDefaultsAndTheFirstEncoding) {
    Open(u"Hello");
    for (TComboBox* list :
         {&controls->cmbEncoding, &controls->cbbErrorCorrectionLevel, &controls->cbbDrawingMode}) {
        EXPECT_EQ(list->ItemIndex(), 0);
    }
    EXPECT_EQ(controls->cmbEncoding.Count(), 8);
    EXPECT_EQ(controls->cmbEncoding.Item(6), u"URL encoding");
    EXPECT_EQ(controls->cbbErrorCorrectionLevel.Item(3), u"H ~30% correction");
    EXPECT_EQ(controls->cbbDrawingMode.Count(), 6);
    EXPECT_EQ(controls->cbbDrawingMode.Item(5), u"Vector: region non-proportional");
    EXPECT_EQ(controls->edtQuietZone.Text(), u"4");
    EXPECT_EQ(controls->edtCornerThickness.Text(), u"0");
    EXPECT_EQ(controls->edtScaleToSave.Text(), u"10");
    EXPECT_EQ(controls->edtFileName.Text(), u"");
    const std::vector<std::pair<TUpDown*, std::pair<int, int>>> ranges = {
        {&controls->udQuietZone, {0, 100}},
        {&controls->udCornerThickness, {0, 100}},
        {&controls->udScaleToSave, {1, 100}}};
    for (const auto& [upDown, range] : ranges) {
        int low = -1, high = -1;
        SendMessageW(upDown->Handle(), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                     reinterpret_cast<LPARAM>(&high));
        EXPECT_EQ(std::make_pair(low, high), range);
    }
    for (TEdit* edit :
         {&controls->edtQuietZone, &controls->edtCornerThickness, &controls->edtScaleToSave}) {
        EXPECT_NE(GetWindowLongPtrW(edit->Handle(), GWL_STYLE) & ES_NUMBER, 0);
    }
    EXPECT_EQ(controls->clrbxBackground.Selected(), RGB(255, 255, 255));
    EXPECT_EQ(controls->clrbxBackground.Item(controls->clrbxBackground.ItemIndex()), u"White");
    EXPECT_EQ(controls->clrbxForeground.Selected(), RGB(0, 0, 0));
    EXPECT_EQ(controls->clrbxForeground.Item(controls->clrbxForeground.ItemIndex()), u"Black");
    EXPECT_EQ(controls->pgcQRDetails.ActivePage(), 0);
    EXPECT_TRUE(IsWindowVisible(controls->pbPreview.Handle()));
    EXPECT_FALSE(IsWindowVisible(controls->mmoEncodedData.Handle()));
    EXPECT_EQ(Metrics(), u"29x29 (21x21)");
    EXPECT_EQ(Memo(), u"Hello");
    EXPECT_EQ(encodings, 1);
    EXPECT_FALSE(form->AltKeySeen());
}

struct ChangeRow {
    const char* name;
    std::function<void(QRForm&)> change;
    bool encodes;
    const char16_t* metrics;
};

TEST_F(QRForm, EncodingOptionsReEncodeAndDrawingOptionsOnlyRepaint) {
    // 41 digits fill version 1 in Auto (numeric) mode; as ISO-8859-1 bytes they need
    // version 3 at level L and version 5 at level H.
    Open(u"12345678901234567890123456789012345678901");
    ASSERT_EQ(Metrics(), u"29x29 (21x21)");
    const std::vector<ChangeRow> rows = {
        {"encoding", [](QRForm& t) { t.Choose(t.controls->cmbEncoding, 3); }, true,
         u"37x37 (29x29)"},
        {"level", [](QRForm& t) { t.Choose(t.controls->cbbErrorCorrectionLevel, 3); }, true,
         u"45x45 (37x37)"},
        {"quiet zone", [](QRForm& t) { t.Type(t.controls->edtQuietZone, u"2"); }, true,
         u"41x41 (37x37)"},
        {"drawing mode", [](QRForm& t) { t.Choose(t.controls->cbbDrawingMode, 3); }, false,
         u"41x41 (37x37)"},
        {"corner", [](QRForm& t) { t.Type(t.controls->edtCornerThickness, u"7"); }, false,
         u"41x41 (37x37)"},
        {"background", [](QRForm& t) { t.Choose(t.controls->clrbxBackground, 12); }, false,
         u"41x41 (37x37)"},
        {"foreground", [](QRForm& t) { t.Choose(t.controls->clrbxForeground, 5); }, false,
         u"41x41 (37x37)"},
    };
    for (const ChangeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = encodings;
        const std::u16string memo = Memo();
        ValidateAll();
        row.change(*this);
        EXPECT_EQ(encodings - before, row.encodes ? 1 : 0);
        EXPECT_EQ(Metrics(), row.metrics);
        if (!row.encodes) {
            EXPECT_TRUE(PreviewInvalid());
            EXPECT_EQ(Memo(), memo);
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(QRForm, EveryControlWritesItsChoice) {
    Open(u"Hello");
    struct ChoiceRow {
        const char* name;
        std::function<void(QRForm&)> change;
        std::function<void(TQrChoices&)> expected;
    };
    const std::vector<ChoiceRow> rows = {
        {"encoding", [](QRForm& t) { t.Choose(t.controls->cmbEncoding, 4); },
         [](TQrChoices& c) { c.Encoding = 4; }},
        {"quiet zone", [](QRForm& t) { t.Type(t.controls->edtQuietZone, u"7"); },
         [](TQrChoices& c) { c.QuietZone = 7; }},
        {"a zone out of range", [](QRForm& t) { t.Type(t.controls->edtQuietZone, u"101"); },
         [](TQrChoices& c) { c.QuietZone = 100; }},
        {"back to 7", [](QRForm& t) { t.Type(t.controls->edtQuietZone, u"7"); },
         [](TQrChoices& c) { c.QuietZone = 7; }},
        {"level", [](QRForm& t) { t.Choose(t.controls->cbbErrorCorrectionLevel, 2); },
         [](TQrChoices& c) { c.ErrorCorrectionLevel = 2; }},
        {"drawing mode", [](QRForm& t) { t.Choose(t.controls->cbbDrawingMode, 5); },
         [](TQrChoices& c) {
             c.DrawingKind = qdmRegion;
             c.Proportional = false;
             c.SaveFilterIndex = 2;
         }},
        {"corner", [](QRForm& t) { t.Type(t.controls->edtCornerThickness, u"3"); },
         [](TQrChoices& c) { c.CornerThickness = 3; }},
        {"dot size", [](QRForm& t) { t.Type(t.controls->edtScaleToSave, u"6"); },
         [](TQrChoices& c) { c.DotSize = 6; }},
        {"background", [](QRForm& t) { t.Choose(t.controls->clrbxBackground, 12); },
         [](TQrChoices& c) { c.Background = RGB(255, 255, 0); }},
        {"foreground", [](QRForm& t) { t.Choose(t.controls->clrbxForeground, 5); },
         [](TQrChoices& c) { c.Foreground = RGB(0, 0, 128); }},
    };
    TQrChoices expected;
    for (const ChoiceRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.change(*this);
        row.expected(expected);
        EXPECT_TRUE(form->Choices() == expected);
    }
    // What is drawn and saved comes from the choices.
    const TQROutputOptions options = form->Choices().OutputOptions();
    EXPECT_EQ(options.DotSize, 6);
    EXPECT_EQ(options.CornerThickness, 3);
    EXPECT_EQ(options.Mode, qdmRegion);
    EXPECT_EQ(options.Foreground, RGB(0, 0, 128));
    EXPECT_EQ(form->Generator()->QuietZone(), 7);
    EXPECT_EQ(form->Generator()->Encoding(), 4);
    EXPECT_EQ(form->Generator()->ErrorCorrectionLevel(), 2);
}

TEST_F(QRForm, ReadabilityWarningFollowsEveryChangeAndLeavesTheMetricsAlone) {
    Open(u"Hello");
    EXPECT_EQ(controls->lblWarning.Text(), u"");
    struct WarningRow {
        const char* name;
        std::function<void(QRForm&)> change;
        bool encodes;
        const char16_t* warning;
    };
    const std::vector<WarningRow> rows = {
        {"quiet zone 3", [](QRForm& t) { t.Type(t.controls->edtQuietZone, u"3"); }, true,
         u"Quiet zone under 4 modules: some readers need 4"},
        {"yellow on white", [](QRForm& t) { t.Choose(t.controls->clrbxForeground, 12); }, false,
         u"Low contrast: many readers will fail"},
        // Read back (the reader also tries the inverted picture): only the rule's warning.
        {"yellow on black", [](QRForm& t) { t.Choose(t.controls->clrbxBackground, 1); }, false,
         u"Light on dark: some readers cannot read inverted symbols"},
        // The symbol is read back after each change: what the reader cannot read comes first.
        {"black on black", [](QRForm& t) { t.Choose(t.controls->clrbxForeground, 1); }, false,
         u"Does not read back: readers may fail on it\r\nLow contrast: many readers will fail"},
        {"black on white", [](QRForm& t) { t.Choose(t.controls->clrbxBackground, 16); }, false,
         u"Quiet zone under 4 modules: some readers need 4"},
        {"quiet zone 4", [](QRForm& t) { t.Type(t.controls->edtQuietZone, u"4"); }, true, u""},
    };
    for (const WarningRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::u16string metrics = Metrics();
        row.change(*this);
        EXPECT_EQ(controls->lblWarning.Text(), row.warning);
        if (!row.encodes) {
            EXPECT_EQ(Metrics(), metrics);
        }
    }
    EXPECT_EQ(Metrics(), u"29x29 (21x21)");
    // Between the symbol and the metrics line, covering neither.
    RECT preview{}, warning{}, metricsLine{};
    GetWindowRect(controls->pbPreview.Handle(), &preview);
    GetWindowRect(controls->lblWarning.Handle(), &warning);
    GetWindowRect(controls->lblQRMetrics.Handle(), &metricsLine);
    EXPECT_EQ(warning.top, preview.bottom);
    EXPECT_EQ(warning.bottom, metricsLine.top);
    EXPECT_TRUE(IsWindowVisible(controls->lblWarning.Handle()));
}

// An encoding that cannot hold the whole selection says how many characters it leaves out (a
// "?" in place of a character counts too); those that hold every character say nothing.
TEST_F(QRForm, TheWarningSaysHowManyCharactersAnEncodingLeavesOut) {
    // 18 characters: the emoji is one.
    Open(u"Grüße Привет 🙂 №1?");
    const std::pair<int, const char16_t*> rows[] = {
        {1, u"Numeric leaves out 17 of 18 characters"},
        {2, u"Alphanumeric leaves out 13 of 18 characters"},
        {3, u"ISO-8859-1 leaves out 8 of 18 characters"},
        {7, u"Windows-1251 leaves out 3 of 18 characters"},
        {0, u""},
        {4, u""},
        {6, u""},
    };
    for (const auto& [encoding, warning] : rows) {
        Choose(controls->cmbEncoding, encoding);
        EXPECT_EQ(controls->lblWarning.Text(), warning) << "encoding " << encoding;
    }
}

TEST(LeftOutCharacters, CountsWhatTheEncodedTextLacks) {
    const struct {
        std::u16string Text, Encoded;
        int32_t LeftOut;
    } rows[] = {
        {u"Tel. 0123 456-789, ok", u"0123456789", 11},
        {u"abc", u"abc", 0},
        {u"a🙂b", u"ab", 1},  // a pair of code units is one character
        {u"é?x", u"??x", 1},    // replaced, then a real "?"
        {u"日?", u"?", 1},      // left out before a real "?"
        {u"", u"", 0},
    };
    for (const auto& row : rows) EXPECT_EQ(LeftOutCharacters(row.Text, row.Encoded), row.LeftOut);
}

// A symbol too large for the preview, with a warning that takes two lines itself: the label
// grows upwards until every line shows, and gives the room back when it needs less.
TEST_F(QRForm, TheWarningLabelShowsEveryLineItHas) {
    Open(std::u16string(2900, u'a').c_str());
    const auto lineHeight = [this] {
        RECT text{};
        GetClientRect(controls->lblWarning.Handle(), &text);
        return text.bottom;
    };
    const int twoLines = lineHeight();
    RECT preview{};
    GetClientRect(controls->pbPreview.Handle(), &preview);
    const LONG fullPreview = preview.bottom;
    EXPECT_EQ(controls->lblWarning.Text(), u"Too small to scan here: click to enlarge");
    Type(controls->edtQuietZone, u"2");
    EXPECT_EQ(controls->lblWarning.Text(),
              u"Too small to scan here: click to enlarge\r\n"
              u"Quiet zone under 4 modules: some readers need 4");
    // What the label needs for its text in its font, at its width.
    RECT needed{};
    GetClientRect(controls->lblWarning.Handle(), &needed);
    needed.bottom = 0;
    {
        HDC dc = GetDC(controls->lblWarning.Handle());
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(
                                                 controls->lblWarning.Handle(), WM_GETFONT, 0, 0)));
        const std::u16string text = controls->lblWarning.Text();
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &needed,
                  DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(controls->lblWarning.Handle(), dc);
    }
    EXPECT_GE(lineHeight(), needed.bottom);
    EXPECT_GT(lineHeight(), twoLines);
    RECT box{}, label{};
    GetWindowRect(controls->pbPreview.Handle(), &box);
    GetWindowRect(controls->lblWarning.Handle(), &label);
    EXPECT_EQ(label.top, box.bottom);
    Type(controls->edtQuietZone, u"4");
    EXPECT_EQ(lineHeight(), twoLines);
    GetClientRect(controls->pbPreview.Handle(), &preview);
    EXPECT_EQ(preview.bottom, fullPreview);
}

// The field always shows the zone in use: a number beyond the range is clamped in the field as
// in the symbol, an empty field waits for the typing to go on (and shows the zone again when
// the focus goes), and the up-down steps from what the field shows.
TEST_F(QRForm, QuietZoneFieldShowsTheZoneInUse) {
    Open(u"Hello");
    struct Row {
        const char* typed;
        const char* shown;
        const char16_t* metrics;
    } rows[] = {
        {"1", "1", u"23x23 (21x21)"},       {"15", "15", u"51x51 (21x21)"},
        {"150", "100", u"221x221 (21x21)"}, {"99999999999", "100", u"221x221 (21x21)"},
        {"0", "0", u"21x21 (21x21)"},       {"007", "7", u"35x35 (21x21)"},
        {"", "", u"35x35 (21x21)"},     // typing goes on: the zone stays
        {"x2", "7", u"35x35 (21x21)"},  // pasted text: the zone in use again
    };
    const auto wide = [](const char* text) {
        return std::u16string(text, text + std::strlen(text));
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        Type(controls->edtQuietZone, wide(row.typed).c_str());
        EXPECT_EQ(controls->edtQuietZone.Text(), wide(row.shown));
        EXPECT_EQ(Metrics(), row.metrics);
    }
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(controls->edtQuietZone.Id(), EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(controls->edtQuietZone.Handle()));
    EXPECT_EQ(controls->edtQuietZone.Text(), u"7");
    EXPECT_EQ(controls->udQuietZone.Position(), 7);
    // The up-down keeps its last position when the edit holds no number.
    Type(controls->edtCornerThickness, u"12");
    EXPECT_EQ(controls->udCornerThickness.Position(), 12);
    Type(controls->edtCornerThickness, u"");
    EXPECT_EQ(controls->udCornerThickness.Position(), 12);
    // Pasted characters whose low byte is an ASCII digit are no digits: \u0130 is not "0",
    // \u0132 not "2", a full-width \uFF13 not "3".
    for (const char16_t* pasted : {u"1\u0130", u"\u0132", u"\uFF13", u"2\u0661"}) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(pasted)));
        Type(controls->edtQuietZone, u"2");
        ASSERT_EQ(Metrics(), u"25x25 (21x21)");
        Type(controls->edtQuietZone, pasted);
        // No number: the zone in use stays, and the field shows it again.
        EXPECT_EQ(Metrics(), u"25x25 (21x21)");
        EXPECT_EQ(controls->edtQuietZone.Text(), u"2");
        Type(controls->edtCornerThickness, pasted);
        EXPECT_EQ(controls->udCornerThickness.Position(), 12);
        Type(controls->edtScaleToSave, u"7");
        ASSERT_EQ(controls->udScaleToSave.Position(), 7);
        Type(controls->edtScaleToSave, pasted);
        EXPECT_EQ(controls->udScaleToSave.Position(), 7);
    }
}

// Stay-on-top while shown modally, also after the preview's hint has been up: a window of the
// dialog's own above it (the hint's tooltip) made Wine link the dialog below it, in the
// ordinary band.
TEST_F(QRForm, StaysOnTopWhenAskedAndNotAfterwards) {
    const auto topmost = [this] {
        return (GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    };
    Open(u"Hello");
    form->SetFormStyle(TFormStyle::fsSystemStayOnTop);
    EXPECT_TRUE(topmost());
    SendMessageW(controls->pbPreview.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(controls->pbPreview.ShowHint());
    form->SetFormStyle(TFormStyle::fsNormal);
    EXPECT_FALSE(topmost());
    form->SetFormStyle(TFormStyle::fsSystemStayOnTop);
    EXPECT_TRUE(topmost());
    form->SetFormStyle(TFormStyle::fsNormal);
}

TEST_F(QRForm, PreviewCaptionNamesTheSymbolsSize) {
    Open(u"Hello");
    Type(controls->edtQuietZone, u"0");
    controls->lblQRMetrics.SetText(u"");  // the caption comes from the symbol, not from the label
    const auto preview = TForm::Create<TQrPreviewForm>(*form);
    wchar_t caption[64] = {};
    GetWindowTextW(preview->Handle(), caption, 64);
    EXPECT_STREQ(caption, L"Preview 21x21 (21x21)");
}

// A level or an encoding that leaves no room for the text: the message says by how much, in
// the units of the text's mode, and the lists go back to what the symbol has.
TEST_F(QRForm, ALevelOrEncodingTheTextDoesNotFitGoesBackToTheSymbol) {
    // 2000 letters e-acute: 2000 bytes in ISO-8859-1 fit a version-33 symbol at level L and no
    // symbol at level H; in UTF-8 they are 4000 bytes, which no symbol holds.
    const std::u16string text(2000, u'\u00E9');
    form->SourceText = text;
    form->Encode();
    const std::u16string metrics = Metrics();
    ASSERT_EQ(metrics, u"157x157 (149x149)");
    struct Row {
        const char* name;
        TComboBox& list;
        int entry;
        std::u16string message;
    } rows[] = {
        {"level H", controls->cbbErrorCorrectionLevel, 3,
         u"The text needs 2,000 bytes; at level H a QR code holds at most 1,273."},
        {"UTF-8", controls->cmbEncoding, 4,
         u"The text needs 4,000 bytes; at level L a QR code holds at most 2,953."},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        errors.clear();
        const TQrChoices before = form->Choices();
        Choose(row.list, row.entry);
        EXPECT_EQ(errors, std::vector<std::u16string>{row.message});
        EXPECT_TRUE(form->Choices() == before);
        EXPECT_EQ(row.list.ItemIndex(), 0);
        EXPECT_EQ(Metrics(), metrics);
        EXPECT_EQ(Memo(), text);
        EXPECT_EQ(form->Generator()->Columns(), 157);  // the preview still has the last symbol
        EXPECT_EQ(form->Generator()->ErrorCorrectionLevel(), 0);
        EXPECT_EQ(form->Generator()->Encoding(), 0);
    }
}

TEST_F(QRForm, TabOrderAndAccessKeys) {
    Open(u"Hello");
    // The layout's order: the left column top to bottom (the read-only file name is no stop),
    // then the pages: the tabs, the preview, the colours.
    const std::vector<int> order = {IDC_CMBENCODING,
                                    IDC_EDTQUIETZONE,
                                    IDC_CBBERRORCORRECTIONLEVEL,
                                    IDC_CBBDRAWINGMODE,
                                    IDC_EDTCORNERTHICKNESS,
                                    IDC_EDTSCALETOSAVE,
                                    IDC_BTNSAVETOFILE,
                                    IDC_BTNCOPY,
                                    IDC_PGCQRDETAILS,
                                    IDC_PBPREVIEW,
                                    IDC_CLRBXBACKGROUND,
                                    IDC_CLRBXFOREGROUND};
    HWND control = GetDlgItem(form->Handle(), IDC_CMBENCODING);
    std::vector<int> seen;
    for (size_t i = 0; i < order.size(); ++i) {
        seen.push_back(GetDlgCtrlID(control));
        control = GetNextDlgTabItem(form->Handle(), control, FALSE);
    }
    EXPECT_EQ(seen, order);
    EXPECT_EQ(GetDlgCtrlID(control), IDC_CMBENCODING);

    struct KeyRow {
        wchar_t key;
        int focused;
    };
    const std::vector<KeyRow> keys = {
        {L'q', IDC_EDTQUIETZONE},
        {L'e', IDC_CMBENCODING},
        {L'c', IDC_CBBERRORCORRECTIONLEVEL},
        {L'd', IDC_CBBDRAWINGMODE},
        {L'l', IDC_EDTCORNERTHICKNESS},
        {L's', IDC_EDTSCALETOSAVE},
        {L'z', IDC_EDTSCALETOSAVE},
        {L'b', IDC_CLRBXBACKGROUND},
        {L'f', IDC_CLRBXFOREGROUND},
        {L'n', IDC_PGCQRDETAILS},
        {L'p', IDC_PGCQRDETAILS},
    };
    SetForegroundWindow(form->Handle());
    for (const KeyRow& row : keys) {
        SCOPED_TRACE(static_cast<char>(row.key));
        PostMessageW(GetFocus(), WM_SYSCHAR, row.key, 1 << 29);
        Drain();
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), row.focused);
        if (row.key == L'n') {
            EXPECT_EQ(controls->pgcQRDetails.ActivePage(), 1);
            EXPECT_TRUE(IsWindowVisible(controls->mmoEncodedData.Handle()));
            EXPECT_FALSE(IsWindowVisible(controls->pbPreview.Handle()));
            EXPECT_EQ(Memo(), u"Hello");
        }
    }
    EXPECT_EQ(controls->pgcQRDetails.ActivePage(), 0);
}

// "Custom..." opens the chooser when it is picked (a click in the list, or Enter), starting
// from the colour in use; passing over it with the arrow keys changes nothing.
TEST_F(QRForm, CustomColourComesFromTheChooser) {
    Open(u"Hello");
    TColorBox& box = controls->clrbxForeground;
    std::vector<COLORREF> offered;
    bool accept = false;
    int changes = 0;
    box.OnChange = [&, handler = box.OnChange](TControl& sender) {
        ++changes;
        handler(sender);
    };
    COLORREF inUse = RGB(0, 0, 128);
    box.OnChooseColor = [&](TColorBox& sender, COLORREF& color) {
        // While the chooser is open the preview still uses the colour chosen before.
        EXPECT_EQ(sender.Selected(), inUse);
        offered.push_back(color);
        color = RGB(12, 34, 56);
        return accept;
    };
    Choose(box, 5);  // Navy
    changes = 0;
    const auto pickCustom = [&] {
        box.SetItemIndex(0);
        SendMessageW(box.Handle(), WM_KEYDOWN, VK_RETURN, 0);
        Drain();
    };
    Choose(box, 0);  // the arrow keys onto "Custom...": nothing yet
    Drain();
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(box.Selected(), RGB(0, 0, 128));
    EXPECT_EQ(changes, 0);
    // The focus goes elsewhere: the list shows the colour in use again.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(box.Id(), CBN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(box.Handle()));
    EXPECT_EQ(box.Item(box.ItemIndex()), u"Navy");

    pickCustom();  // cancelled: the colour stays navy
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], RGB(0, 0, 128));  // the chooser starts from the colour in use
    EXPECT_EQ(box.Selected(), RGB(0, 0, 128));
    EXPECT_EQ(box.Item(box.ItemIndex()), u"Navy");
    EXPECT_EQ(changes, 0);
    accept = true;
    pickCustom();
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(box.ItemIndex(), 0);
    EXPECT_EQ(box.Selected(), RGB(12, 34, 56));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.Item(0), u"Custom...");
    // Picked again, it starts from the custom colour itself.
    inUse = RGB(12, 34, 56);
    accept = false;
    pickCustom();
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[2], RGB(12, 34, 56));
}

// A large symbol's text costs the edit control much of the opening: the page is filled when it
// comes up, and follows every encoding while it is up.
TEST_F(QRForm, EncodedDataIsFilledWhenItsPageIsShown) {
    Open(u"First");
    EXPECT_EQ(controls->mmoEncodedData.Text(), u"");
    controls->pgcQRDetails.SelectPage(1);
    EXPECT_EQ(controls->mmoEncodedData.Text(), u"First");
    form->SourceText = u"Second";
    form->Encode();
    EXPECT_EQ(controls->mmoEncodedData.Text(), u"Second");
    controls->pgcQRDetails.SelectPage(0);
    form->SourceText = u"Third";
    form->Encode();
    EXPECT_EQ(controls->mmoEncodedData.Text(), u"Second");
    EXPECT_EQ(Memo(), u"Third");
}

TEST_F(QRForm, EncodedDataShowsLineBreaksAsLines) {
    Open(u"one\ntwo\r\nthree");
    EXPECT_EQ(Memo(), u"one\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessageW(controls->mmoEncodedData.Handle(), EM_GETLINECOUNT, 0, 0), 3);
}

}  // namespace
