#include "QRFormUnit.h"

#include <algorithm>
#include <cstdio>

#include "DrawQRCode.h"
#include "EncoderRegistry.h"
#include "GdiCanvas.h"
#include "LeftOutWarning.h"
#include "NppPlugin.h"
#include "PixelLayout.h"
#include "PreviewDrawing.h"
#include "QRErrors.h"
#include "QRFormResources.h"
#include "ReadBack.h"
#include "Readability.h"
#include "ScopeExit.h"
#include "WideText.h"
#include "WinGuards.h"
#include "WindowPlacement.h"

namespace {

// Pixels at 96 dpi, scaled to the screen like the layout.
constexpr int kListItemHeight = 13;
constexpr int kColorItemHeight = 20;
// The preview page from top to bottom: paint box, readability warning (two lines), metrics
// line, colour panel.
constexpr int kWarningHeight = 26;
constexpr int kMetricsHeight = 13;
constexpr int kColorsHeight = 61;
// The etched line above the colours: its two pixels, at every scale. Higher, the system draws
// its edges around an empty box, which reads as a progress bar.
constexpr int kBevelHeight = 2;
constexpr int kLayoutColorsTop = 202;  // where the layout puts the colour panel
// Posted by the first encoding, which comes before the dialog is shown: the read-back then.
constexpr UINT kReadBackMessage = WM_APP + 0x2A;
// The warning's text: a dark red that reads well on the dialog's face colour.
constexpr COLORREF kWarningColor = RGB(176, 0, 0);

// The encoding list's two groups, each headed above its first entry: the encodings of the
// base encoder, then those with an encoder class of their own.
bool HasHeading(int index) {
    if (index < 0 || static_cast<size_t>(index) >= kEncodings.size()) return false;
    const bool extended = kEncodings[static_cast<size_t>(index)].Class != nullptr;
    return index == 0 || (extended && kEncodings[static_cast<size_t>(index) - 1].Class == nullptr);
}

// The quiet zone as typed, clamped to its range: nothing for an empty field or one that is
// not a number (a paste can bring any text).
std::optional<int32_t> ReadQuietZone(const std::u16string& text) {
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        // Past the range's top every further digit only makes it larger.
        value = std::min<int64_t>(value * 10 + (c - u'0'), kQuietZoneRange.Max);
    }
    return static_cast<int32_t>(value);
}

TRect RectOf(const RECT& rect) { return TRect{rect.left, rect.top, rect.right, rect.bottom}; }

std::u16string Format(const char* format, int a, int b, int c, int d) {
    char text[64];
    std::snprintf(text, sizeof(text), format, a, b, c, d);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Changes a control without running its change handler, which is given back afterwards.
template <class C, class F>
void Quietly(C& control, F&& change) {
    const TScopeExit reattach([&control, handler = std::move(control.OnChange)]() mutable {
        control.OnChange = std::move(handler);
    });
    control.OnChange = nullptr;
    change();
}

}  // namespace

std::u16string SymbolSizeText(const TQRCodeGenerator& generator) {
    const int32_t zone = generator.QuietZone();
    return Format("%dx%d (%dx%d)", generator.Columns(), generator.Rows(),
                  generator.Columns() - 2 * zone, generator.Rows() - 2 * zone);
}

TQrForm::TQrForm(TNppPlugin* plugin)
    : TNppForm(plugin, IDD_QRFORM),
      pgcQRDetails(Bind<TPageControl>(IDC_PGCQRDETAILS)),
      lblEncoding(Bind<TLabel>(IDC_LBLENCODING)),
      cmbEncoding(Bind<TComboBox>(IDC_CMBENCODING)),
      lblQuietZone(Bind<TLabel>(IDC_LBLQUIETZONE)),
      edtQuietZone(Bind<TEdit>(IDC_EDTQUIETZONE)),
      udQuietZone(Bind<TUpDown>(IDC_UDQUIETZONE, edtQuietZone, kQuietZoneRange.Min,
                                kQuietZoneRange.Max, choices_.QuietZone)),
      lblErrorCorrectionLevel(Bind<TLabel>(IDC_LBLERRORCORRECTIONLEVEL)),
      cbbErrorCorrectionLevel(Bind<TComboBox>(IDC_CBBERRORCORRECTIONLEVEL)),
      lblDrawingMode(Bind<TLabel>(IDC_LBLDRAWINGMODE)),
      cbbDrawingMode(Bind<TComboBox>(IDC_CBBDRAWINGMODE)),
      lblCorner(Bind<TLabel>(IDC_LBLCORNER)),
      edtCornerThickness(Bind<TEdit>(IDC_EDTCORNERTHICKNESS)),
      udCornerThickness(Bind<TUpDown>(IDC_UDCORNERTHICKNESS, edtCornerThickness,
                                      kCornerThicknessRange.Min, kCornerThicknessRange.Max,
                                      choices_.CornerThickness)),
      grpSaveToFile(Bind<TGroupBox>(IDC_GRPSAVETOFILE)),
      lblScaleToSave(Bind<TLabel>(IDC_LBLSCALETOSAVE)),
      edtScaleToSave(Bind<TEdit>(IDC_EDTSCALETOSAVE)),
      udScaleToSave(Bind<TUpDown>(IDC_UDSCALETOSAVE, edtScaleToSave, kDotSizeRange.Min,
                                  kDotSizeRange.Max, choices_.DotSize)),
      edtFileName(Bind<TEdit>(IDC_EDTFILENAME)),
      btnSaveToFile(Bind<TButton>(IDC_BTNSAVETOFILE)),
      btnCopy(Bind<TButton>(IDC_BTNCOPY)),
      pbPreview(Bind<TPaintBox>(IDC_PBPREVIEW)),
      lblWarning(Bind<TLabel>(IDC_LBLWARNING)),
      lblQRMetrics(Bind<TLabel>(IDC_LBLQRMETRICS)),
      pnlColors(Bind<TPanel>(IDC_PNLCOLORS)),
      bvlColors(Bind<TBevel>(IDC_BVLCOLORS)),
      lblBackground(Bind<TLabel>(IDC_LBLBACKGROUND)),
      clrbxBackground(Bind<TColorBox>(IDC_CLRBXBACKGROUND)),
      lblForeground(Bind<TLabel>(IDC_LBLFOREGROUND)),
      clrbxForeground(Bind<TColorBox>(IDC_CLRBXFOREGROUND)),
      mmoEncodedData(Bind<TMemo>(IDC_MMOENCODEDDATA)) {
    LayOutInPixels(IDD_QRFORM);
    // Scaled, and never lower than a line of the list's text, which grows a little faster
    // where the pixels round.
    const int lineHeight = LineHeight(Font());
    const int listItemHeight = std::max(ScalePixels(kListItemHeight), lineHeight);
    cmbEncoding.SetItemHeight(listItemHeight);
    cbbErrorCorrectionLevel.SetItemHeight(listItemHeight);
    cbbDrawingMode.SetItemHeight(listItemHeight);
    clrbxBackground.SetItemHeight(std::max(ScalePixels(kColorItemHeight), lineHeight));
    clrbxForeground.SetItemHeight(std::max(ScalePixels(kColorItemHeight), lineHeight));
    ArrangePages();

    // The events first: the encoding list measures its entries as they are added.
    BindEvents();
    BindOutputEvents();
    // The lists' entries, from the tables the choices are made from.
    for (const TEncodingEntry& entry : kEncodings) cmbEncoding.AddItem(entry.Name);
    // The open encoding list shows all its entries, a heading taking a line of its own, and
    // nothing below them: the lines, the list's border and the pixel that Wine's list takes
    // off a height not counted in whole entries.
    int encodingLines = 0;
    for (size_t i = 0; i < kEncodings.size(); ++i) {
        encodingLines += HasHeading(static_cast<int>(i)) ? 2 : 1;
    }
    cmbEncoding.SetListHeight(encodingLines * listItemHeight + 3);
    for (std::u16string_view level : kLevelNames) cbbErrorCorrectionLevel.AddItem(level);
    for (const TDrawingModeEntry& mode : kDrawingModes) cbbDrawingMode.AddItem(mode.Name);
}

void TQrForm::BindEvents() {
    // Every control writes its change into the choices, then the dialog shows what follows.
    cmbEncoding.OnChange = [this](TControl&) {
        choices_.Encoding = cmbEncoding.ItemIndex();
        Encode();
    };
    edtQuietZone.OnChange = [this](TControl&) { QuietZoneTyped(); };
    edtQuietZone.OnExit = [this](TControl&) { ShowQuietZone(); };
    cbbErrorCorrectionLevel.OnChange = [this](TControl&) {
        choices_.ErrorCorrectionLevel = cbbErrorCorrectionLevel.ItemIndex();
        Encode();
    };
    cbbDrawingMode.OnChange = [this](TControl&) {
        choices_.SetDrawingMode(cbbDrawingMode.ItemIndex());
        ChoicesChanged();
    };
    edtCornerThickness.OnChange = [this](TControl&) {
        choices_.CornerThickness = udCornerThickness.Position();
        ChoicesChanged();
    };
    edtScaleToSave.OnChange = [this](TControl&) { choices_.DotSize = udScaleToSave.Position(); };
    clrbxBackground.OnChange = [this](TControl&) {
        choices_.Background = clrbxBackground.Selected();
        ChoicesChanged();
    };
    clrbxForeground.OnChange = [this](TControl&) {
        choices_.Foreground = clrbxForeground.Selected();
        ChoicesChanged();
    };
    clrbxBackground.OnCustomColorsChange = [this](TControl&) {
        choices_.BackgroundCustomColors = clrbxBackground.CustomColors();
    };
    clrbxForeground.OnCustomColorsChange = [this](TControl&) {
        choices_.ForegroundCustomColors = clrbxForeground.CustomColors();
    };
    cmbEncoding.OnMeasureItem = [](TComboBox& control, int index, int& height) {
        height = control.ItemHeight();
        if (HasHeading(index)) height *= 2;
    };
    cmbEncoding.OnDrawItem = [this](TComboBox& c, int i, const RECT& r, UINT s, TItemPainter& p) {
        DrawEncodingItem(c, i, r, s, p);
    };
    pgcQRDetails.OnChange = [this](TControl&) { UpdateEncodedData(); };
    pbPreview.OnPaint = [this](TPaintBox& sender, HDC dc) {
        PaintPreview(dc, sender.ClientRect());
    };
    pbPreview.OnMouseEnter = [this](TControl&) { PreviewMouseEnter(); };
    pbPreview.OnMouseLeave = [this](TControl&) { PreviewMouseLeave(); };
    KeyPreview = true;
    OnKeyDown = [this](TForm&, WORD& key, unsigned shift) { FormKeyDown(key, shift); };
    OnCreate = [this](TForm&) { FormCreate(); };
}

TQrForm::~TQrForm() {
    // Wine's edit control keeps the word-break table of a wrapped text after the control is
    // destroyed: emptied first, the Encoded Data page leaves almost nothing of a large symbol's
    // text behind in the process at each opening.
    mmoEncodedData.SetText(u"");
    generator_.reset();
}

void TQrForm::ArrangePages() {
    const int preview = pgcQRDetails.AddPage(u"&Preview");
    const int encodedData = pgcQRDetails.AddPage(u"E&ncoded Data");
    encodedDataPage_ = encodedData;
    const RECT page = pgcQRDetails.DisplayRect();
    const int width = page.right - page.left;
    const int height = page.bottom - page.top;
    // The warning, the metrics line and the colour panel are docked at the page's bottom, the
    // paint box takes what is left; the panel's contents keep their place in the panel. Text
    // lines never get lower than the font's.
    const int metricsHeight = std::max(ScalePixels(kMetricsHeight), LineHeight(Font()));
    const int colorsHeight = ScalePixels(kColorsHeight);
    const int colorsTop = height - colorsHeight;
    const int shift = colorsTop - ScalePixels(kLayoutColorsTop);
    auto place = [](TControl& control, int x, int y, int w, int h) {
        SetWindowPos(control.Handle(), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    auto shiftDown = [&](TControl& control) {
        RECT rect{};
        GetWindowRect(control.Handle(), &rect);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
        // Moved only: a drop-down list's window is taller than its field.
        SetWindowPos(control.Handle(), nullptr, rect.left, rect.top + shift, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int warningHeight = std::max(ScalePixels(kWarningHeight), 2 * LineHeight(Font()));
    const int warningTop = colorsTop - metricsHeight - warningHeight;
    previewArea_ = RECT{0, 0, width, warningTop};
    warningBottom_ = colorsTop - metricsHeight;
    place(pbPreview, 0, 0, width, warningTop);
    place(lblWarning, 0, warningTop, width, warningHeight);
    place(lblQRMetrics, 0, colorsTop - metricsHeight, width, metricsHeight);
    place(pnlColors, 0, colorsTop, width, colorsHeight);
    place(bvlColors, 0, colorsTop, width, kBevelHeight);
    for (TControl* control :
         {static_cast<TControl*>(&lblBackground), static_cast<TControl*>(&clrbxBackground),
          static_cast<TControl*>(&lblForeground), static_cast<TControl*>(&clrbxForeground)}) {
        shiftDown(*control);
    }
    place(mmoEncodedData, 0, 0, width, height);
    pgcQRDetails.SetPageControls(
        preview, {pbPreview.Handle(), lblWarning.Handle(), lblQRMetrics.Handle(),
                  bvlColors.Handle(), lblBackground.Handle(), clrbxBackground.Handle(),
                  lblForeground.Handle(), clrbxForeground.Handle(), pnlColors.Handle()});
    pgcQRDetails.SetPageControls(encodedData, {mmoEncodedData.Handle()});
    // Where the page's origin landed in the dialog: the preview lies at it.
    RECT placed{};
    GetWindowRect(pbPreview.Handle(), &placed);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&placed), 2);
    pageOrigin_ = POINT{placed.left, placed.top};
    pgcQRDetails.SetActivePage(0);
}

void TQrForm::FormCreate() {
    altKeySeen_ = false;
    for (TEdit* edit : {&edtQuietZone, &edtCornerThickness, &edtScaleToSave}) {
        const LONG_PTR style = GetWindowLongPtrA(edit->Handle(), GWL_STYLE);
        SetWindowLongPtrA(edit->Handle(), GWL_STYLE, style | ES_NUMBER);
    }
    // Over the editor, where the user is looking, and whole on the editor's monitor.
    CentreOnWindow(Handle(),
                   PluginLink() != nullptr ? PluginLink()->HostWindows._nppHandle : nullptr);
    // The encoding list was made owner-drawn with variable heights by its layout.
    cmbEncoding.SetItemHeight(cmbEncoding.ItemHeight());
    generator_ = std::make_unique<TQRCodeGenerator>();
    RegisterEncoders(*generator_);
    ShowChoices();
}

void TQrForm::ToggleDarkMode() {}

void TQrForm::Encode() {
    if (!generator_) return;
    auto finish = [this] {
        UpdateWarning();
        pbPreview.Repaint();
        encodedDataShown_ = false;
        UpdateEncodedData();
    };
    const auto encode = [this] {
        // A step that raises ends the update without applying it.
        TScopeExit bracket([this] { generator_->EndUpdate(false); });
        generator_->BeginUpdate();
        generator_->SetData(SourceText);
        generator_->SetEncoding(choices_.Encoding);
        generator_->SetErrorCorrectionLevel(static_cast<uint8_t>(choices_.ErrorCorrectionLevel));
        generator_->SetQuietZone(choices_.QuietZone);
        bracket.Release();
        generator_->EndUpdate(true);
        encodedWith_ = TEncodedWith{SourceText, choices_.Encoding, choices_.ErrorCorrectionLevel,
                                    choices_.QuietZone};
        lblQRMetrics.SetText(SymbolSizeText(*generator_));
    };
    try {
        encode();
    } catch (const EQRMatrixTooLarge&) {
        // The first encoding has no symbol to go back to: the command reports it.
        if (!encodedWith_) {
            finish();
            throw;
        }
        // By how much, while the generator still holds what did not fit; then the dialog
        // shows again what the symbol has, in the lists as in the preview.
        const std::u16string message = TooMuchTextMessage(
            generator_->Demand(), static_cast<uint8_t>(choices_.ErrorCorrectionLevel));
        SourceText = encodedWith_->Text;
        choices_.Encoding = encodedWith_->Encoding;
        choices_.ErrorCorrectionLevel = encodedWith_->ErrorCorrectionLevel;
        choices_.QuietZone = encodedWith_->QuietZone;
        ShowChoices();
        encode();
        finish();
        throw EQRMatrixTooLarge(message);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TQrForm::QuietZoneTyped() {
    const std::optional<int32_t> zone = ReadQuietZone(edtQuietZone.Text());
    if (!zone) {
        // Not a number (pasted text): the zone in use again. Empty: the user is typing.
        if (!edtQuietZone.Text().empty()) ShowQuietZone();
        return;
    }
    const bool changed = *zone != choices_.QuietZone;
    choices_.QuietZone = *zone;
    ShowQuietZone();
    if (changed) Encode();
}

void TQrForm::ShowQuietZone() {
    const std::u16string text = Format("%d", choices_.QuietZone, 0, 0, 0);
    if (edtQuietZone.Text() == text) return;
    Quietly(edtQuietZone, [&] {
        udQuietZone.SetPosition(choices_.QuietZone);
        // The caret after the number, where the typing goes on.
        SendMessageW(edtQuietZone.Handle(), EM_SETSEL, text.size(),
                     static_cast<LPARAM>(text.size()));
    });
}

void TQrForm::ChoicesChanged() {
    UpdateWarning();
    pbPreview.Invalidate();
}

void TQrForm::UpdateWarning() {
    // What the reader says comes first: it is a fact, the hints and rules below are guesses.
    // Before the dialog is on the screen the reader waits for the message after its showing:
    // reading a large symbol back would keep the dialog from opening for that long.
    std::u16string warning;
    const bool readNow = Visible() || readBackDue_;
    if (!readNow && !readBackPosted_) {
        readBackPosted_ = PostMessageW(Handle(), kReadBackMessage, 0, 0) != FALSE;
    }
    if (generator_ && readNow && !SymbolReadsBack(*generator_, choices_)) {
        warning = kReadBackWarning;
    }
    auto add = [&warning](const std::u16string& line) {
        if (!line.empty()) warning += (warning.empty() ? u"" : u"\r\n") + line;
    };
    if (generator_)
        add(LeftOutWarning(generator_->Encoding(), generator_->Data(), generator_->EncodedText()));
    // Judged on the preview's whole area: the lines below take from it only when it is reduced.
    if (generator_ &&
        PreviewScale(RectOf(previewArea_), generator_->Rows(), generator_->Columns(),
                     choices_.CornerThickness, choices_.Proportional) == TPreviewScale::Reduced) {
        add(kReducedPreviewHint);
    }
    add(ReadabilityWarning(choices_.Background, choices_.Foreground, choices_.QuietZone));
    if (warning == lblWarning.Text()) return;
    lblWarning.SetText(warning);
    FitWarning(warning);
}

void TQrForm::FitWarning(const std::u16string& warning) {
    // The lines as the label breaks them; more than its two take their room from the preview.
    RECT text{0, 0, previewArea_.right, 0};
    const TScreenDC screen;
    const TSelection font(screen.Handle(), Font());
    DrawTextW(screen.Handle(), Wide(warning), -1, &text,
              DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    const int lines = warningBottom_ - previewArea_.bottom;
    const int height = std::max<int>(lines, text.bottom - text.top);
    const int top = warningBottom_ - height;
    SetWindowPos(pbPreview.Handle(), nullptr, pageOrigin_.x, pageOrigin_.y, previewArea_.right, top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(lblWarning.Handle(), nullptr, pageOrigin_.x, pageOrigin_.y + top,
                 previewArea_.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TQrForm::Restore(const TQrChoices& choices) {
    choices_ = choices;
    ShowChoices();
}

void TQrForm::ShowChoices() {
    Quietly(cmbEncoding, [&] { cmbEncoding.SetItemIndex(choices_.Encoding); });
    Quietly(edtQuietZone, [&] { udQuietZone.SetPosition(choices_.QuietZone); });
    Quietly(cbbErrorCorrectionLevel,
            [&] { cbbErrorCorrectionLevel.SetItemIndex(choices_.ErrorCorrectionLevel); });
    Quietly(cbbDrawingMode, [&] { cbbDrawingMode.SetItemIndex(choices_.DrawingMode()); });
    Quietly(edtCornerThickness, [&] { udCornerThickness.SetPosition(choices_.CornerThickness); });
    Quietly(edtScaleToSave, [&] { udScaleToSave.SetPosition(choices_.DotSize); });
    Quietly(clrbxBackground, [&] {
        clrbxBackground.SetSelected(choices_.Background);
        clrbxBackground.SetCustomColors(choices_.BackgroundCustomColors);
    });
    Quietly(clrbxForeground, [&] {
        clrbxForeground.SetSelected(choices_.Foreground);
        clrbxForeground.SetCustomColors(choices_.ForegroundCustomColors);
    });
    ChoicesChanged();
}

void TQrForm::RememberPreviewWindow(const RECT& frame, bool maximized) {
    choices_.PreviewLeft = frame.left;
    choices_.PreviewTop = frame.top;
    choices_.PreviewWidth = frame.right - frame.left;
    choices_.PreviewHeight = frame.bottom - frame.top;
    choices_.PreviewMaximized = maximized;
}

void TQrForm::UpdateEncodedData() {
    if (encodedDataShown_ || pgcQRDetails.ActivePage() != encodedDataPage_) return;
    mmoEncodedData.SetLines(generator_ ? generator_->EncodedText() : std::u16string());
    encodedDataShown_ = true;
}

void TQrForm::PaintSymbol(HDC dc, const RECT& area) const {
    if (!generator_) return;
    TGdiCanvas canvas(dc);
    canvas.SetPenColor(choices_.Foreground);
    canvas.SetBrushColor(choices_.Background);
    DrawQRCode(canvas, RectOf(area), *generator_, choices_.CornerThickness, choices_.DrawingKind,
               choices_.Proportional);
}

void TQrForm::PaintPreview(HDC dc, const RECT& area) const {
    if (!generator_) return;
    TGdiCanvas canvas(dc);
    canvas.SetPenColor(choices_.Foreground);
    canvas.SetBrushColor(choices_.Background);
    DrawQRCodePreview(canvas, RectOf(area), TGeneratorGrid(*generator_), choices_.CornerThickness,
                      choices_.DrawingKind, choices_.Proportional);
    // The preview takes the focus: Enter or Space opens the preview window.
    if (GetFocus() == pbPreview.Handle()) {
        RECT focus = area;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
}

void TQrForm::PreviewMouseEnter() {
    pbPreview.SetCursor(LoadCursorW(nullptr, IDC_HAND));
    pbPreview.SetHint(u"Open in new window");
    pbPreview.SetShowHint(true);
}

void TQrForm::PreviewMouseLeave() {
    pbPreview.SetCursor(nullptr);
    pbPreview.SetHint(u"");
    pbPreview.SetShowHint(false);
}

void TQrForm::DrawEncodingItem(TComboBox& control, int index, const RECT& rect, UINT state,
                               TItemPainter& painter) {
    const bool heading = HasHeading(index) && (state & ODS_COMBOBOXEDIT) == 0;
    RECT entry = rect;
    RECT head = rect;
    if (heading) {
        const LONG middle = (rect.top + rect.bottom) / 2;
        head.bottom = middle;
        entry.top = middle;
    }
    painter.Fill(entry);
    if (index >= 0) {
        if (heading) {
            LOGFONTW bold{};
            HFONT listFont =
                reinterpret_cast<HFONT>(SendMessageW(control.Handle(), WM_GETFONT, 0, 0));
            GetObjectW(listFont, sizeof(bold), &bold);
            bold.lfWeight = FW_BOLD;
            const TGdiObject<HFONT> font(CreateFontIndirectW(&bold));
            TItemPainter title(painter.Dc, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT));
            title.Fill(head);
            const TSelection select(painter.Dc, font.get());
            const std::u16string caption = index == 0 ? u"Default" : u"Extended";
            title.TextOut((head.left + head.right - title.TextWidth(caption)) / 2, head.top,
                          caption);
        }
        painter.TextOut(entry.left + 2, entry.top, control.Item(index));
    }
    if (heading && (state & ODS_FOCUS) != 0) {
        DrawFocusRect(painter.Dc, &rect);
        DrawFocusRect(painter.Dc, &entry);
    }
}

void TQrForm::InvalidateAll(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        InvalidateAll(child);
    }
    InvalidateRect(window, nullptr, TRUE);
}

void TQrForm::FormKeyDown(WORD& key, unsigned shift) {
    if (!altKeySeen_ && (shift & ssAlt) != 0) {
        // The first Alt shows the access keys' underlines: everything is drawn again once.
        InvalidateAll(Handle());
        altKeySeen_ = true;
    }
    if (SwitchPage(key, shift)) {
        key = 0;
        return;
    }
    // Escape in an open drop-down list only closes the list.
    if (key == VK_ESCAPE && !AnyListDroppedDown()) Close();
}

bool TQrForm::SwitchPage(WORD key, unsigned shift) {
    if ((shift & ssCtrl) == 0 || (shift & ssAlt) != 0) return false;
    int step = 0;
    if (key == VK_TAB) step = (shift & ssShift) != 0 ? -1 : 1;
    if (key == VK_NEXT) step = 1;
    if (key == VK_PRIOR) step = -1;
    if (step == 0) return false;
    const int pages = pgcQRDetails.PageCount();
    pgcQRDetails.SelectPage((pgcQRDetails.ActivePage() + step + pages) % pages);
    // A control of the page that went keeps no focus: the tabs take it, as after a click.
    if (!IsWindowVisible(GetFocus())) SetFocus(pgcQRDetails.Handle());
    return true;
}

bool TQrForm::AnyListDroppedDown() const {
    const TComboBox* lists[] = {&cmbEncoding, &cbbErrorCorrectionLevel, &cbbDrawingMode,
                                &clrbxBackground, &clrbxForeground};
    for (const TComboBox* list : lists) {
        if (list->DroppedDown()) return true;
    }
    return false;
}

INT_PTR TQrForm::FormMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (msg == kReadBackMessage) {
        // Shown by now, or never to be: the reader runs either way.
        readBackPosted_ = false;
        readBackDue_ = true;
        const TScopeExit done([this] { readBackDue_ = false; });
        UpdateWarning();
        handled = true;
        return TRUE;
    }
    if (msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == lblWarning.Handle()) {
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kWarningColor);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        handled = true;
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return TNppForm::FormMessage(msg, wParam, lParam, handled);
}

bool TQrForm::ControlKeyHook(HWND control, const MSG& msg) {
    if (msg.message == WM_SYSCHAR &&
        pgcQRDetails.SelectByAccessKey(static_cast<wchar_t>(msg.wParam))) {
        return true;
    }
    return TNppForm::ControlKeyHook(control, msg);
}
