#include "QRFormUnit.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "DrawQRCode.h"
#include "GdiCanvas.h"
#include "PixelLayout.h"
#include "QRFormResources.h"
#include "QR_URL.h"
#include "QR_Win1251.h"
#include "Readability.h"
#include "SaveRules.h"
#include "ScopeExit.h"
#include "Utf8.h"
#include "WideText.h"
#include "WinGuards.h"

namespace {

// Pixels at 96 dpi, scaled to the screen like the layout.
constexpr int kListItemHeight = 13;
constexpr int kColorItemHeight = 20;
// The preview page from top to bottom: paint box, readability warning (two lines), metrics
// line, colour panel.
constexpr int kWarningHeight = 26;
constexpr int kMetricsHeight = 13;
constexpr int kColorsHeight = 61;
constexpr int kBevelHeight = 9;
constexpr int kLayoutColorsTop = 202;  // where the layout puts the colour panel
constexpr int kDefaultQuietZone = 4;
// The warning's text: a dark red that reads well on the dialog's face colour.
constexpr COLORREF kWarningColor = RGB(176, 0, 0);

constexpr const char16_t* kEncodings[] = {
    u"Auto",           u"Numeric",      u"Alphanumeric", u"ISO-8859-1", u"UTF-8 without BOM",
    u"UTF-8 with BOM", u"URL encoding", u"Windows-1251",
};
constexpr const char16_t* kLevels[] = {
    u"L ~7% correction",
    u"M ~15% correction",
    u"Q ~25% correction",
    u"H ~30% correction",
};
constexpr const char16_t* kDrawingModes[] = {
    u"Bitmap proportional",
    u"Bitmap non-proportional",
    u"Vector: rectangles proportional",
    u"Vector: rectangles non-proportional",
    u"Vector: region proportional",
    u"Vector: region non-proportional",
};
// The encoding list's two groups, each headed above its first entry.
constexpr int kDefaultGroup = 0;
constexpr int kExtendedGroup = 6;

bool HasHeading(int index) { return index == kDefaultGroup || index == kExtendedGroup; }

// The quiet zone as typed: a decimal 32-bit integer, else the default.
int32_t ReadQuietZone(const std::u16string& text) {
    const std::string digits = AsciiText(text).value_or("");
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return kDefaultQuietZone;
    }
    return value;
}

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

template <class C>
void SelectFirstQuietly(C& list) {
    Quietly(list, [&list] { list.SetItemIndex(0); });
}

// A folder the user could have chosen: a full path to a folder that exists.
bool IsExistingFolder(const std::u16string& path) {
    const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
    const bool network = path.rfind(u"\\\\", 0) == 0;
    if (!drive && !network) return false;
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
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
      udQuietZone(Bind<TUpDown>(IDC_UDQUIETZONE, edtQuietZone, 0, 100, 4)),
      lblErrorCorrectionLevel(Bind<TLabel>(IDC_LBLERRORCORRECTIONLEVEL)),
      cbbErrorCorrectionLevel(Bind<TComboBox>(IDC_CBBERRORCORRECTIONLEVEL)),
      lblDrawingMode(Bind<TLabel>(IDC_LBLDRAWINGMODE)),
      cbbDrawingMode(Bind<TComboBox>(IDC_CBBDRAWINGMODE)),
      lblCorner(Bind<TLabel>(IDC_LBLCORNER)),
      edtCornerThickness(Bind<TEdit>(IDC_EDTCORNERTHICKNESS)),
      udCornerThickness(Bind<TUpDown>(IDC_UDCORNERTHICKNESS, edtCornerThickness, 0, 100, 0)),
      grpSaveToFile(Bind<TGroupBox>(IDC_GRPSAVETOFILE)),
      lblScaleToSave(Bind<TLabel>(IDC_LBLSCALETOSAVE)),
      edtScaleToSave(Bind<TEdit>(IDC_EDTSCALETOSAVE)),
      udScaleToSave(Bind<TUpDown>(IDC_UDSCALETOSAVE, edtScaleToSave, 1, 100, 10)),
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

    // The lists' entries and the colour boxes' defaults, as the layout gives them.
    cmbEncoding.OnMeasureItem = [this](TComboBox& c, int i, int& h) {
        cmbEncodingMeasureItem(c, i, h);
    };
    cmbEncoding.OnDrawItem = [this](TComboBox& c, int i, const RECT& r, UINT s, TItemPainter& p) {
        cmbEncodingDrawItem(c, i, r, s, p);
    };
    for (const char16_t* item : kEncodings) cmbEncoding.AddItem(item);
    for (const char16_t* item : kLevels) cbbErrorCorrectionLevel.AddItem(item);
    for (const char16_t* item : kDrawingModes) cbbDrawingMode.AddItem(item);
    clrbxBackground.SetSelected(RGB(255, 255, 255));
    clrbxForeground.SetSelected(RGB(0, 0, 0));

    // Events, as the layout binds them.
    cmbEncoding.OnChange = [this](TControl& s) { cmbEncodingChange(&s); };
    edtQuietZone.OnChange = [this](TControl& s) { cmbEncodingChange(&s); };
    cbbErrorCorrectionLevel.OnChange = [this](TControl& s) { cmbEncodingChange(&s); };
    cbbDrawingMode.OnChange = [this](TControl& s) { cbbDrawingModeChange(&s); };
    edtCornerThickness.OnChange = [this](TControl& s) { clrbxBackgroundChange(&s); };
    clrbxBackground.OnChange = [this](TControl& s) { clrbxBackgroundChange(&s); };
    clrbxForeground.OnChange = [this](TControl& s) { clrbxBackgroundChange(&s); };
    pgcQRDetails.OnChange = [this](TControl& s) { pgcQRDetailsChange(&s); };
    pbPreview.OnPaint = [this](TPaintBox& s, HDC dc) { pbPreviewPaint(s, dc); };
    pbPreview.OnMouseEnter = [this](TControl& s) { pbPreviewMouseEnter(&s); };
    pbPreview.OnMouseLeave = [this](TControl& s) { pbPreviewMouseLeave(&s); };
    KeyPreview = true;
    OnKeyDown = [this](TForm& s, WORD& key, unsigned shift) { FormKeyDown(s, key, shift); };
    OnCreate = [this](TForm& s) { FormCreate(s); };
    BindOutputEvents();
}

TQrForm::~TQrForm() { FormDestroy(); }

void TQrForm::ArrangePages() {
    const int preview = pgcQRDetails.AddPage(u"&Preview");
    const int encodedData = pgcQRDetails.AddPage(u"E&ncoded Data");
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
    place(pbPreview, 0, 0, width, warningTop);
    place(lblWarning, 0, warningTop, width, warningHeight);
    place(lblQRMetrics, 0, colorsTop - metricsHeight, width, metricsHeight);
    place(pnlColors, 0, colorsTop, width, colorsHeight);
    place(bvlColors, 0, colorsTop, width, ScalePixels(kBevelHeight));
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
    pgcQRDetails.SetActivePage(0);
}

void TQrForm::FormCreate(TForm&) {
    AltKeySeen = false;
    Generator.reset();
    for (TEdit* edit : {&edtQuietZone, &edtCornerThickness, &edtScaleToSave}) {
        const LONG_PTR style = GetWindowLongPtrA(edit->Handle(), GWL_STYLE);
        SetWindowLongPtrA(edit->Handle(), GWL_STYLE, style | ES_NUMBER);
    }
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The encoding list was made owner-drawn with variable heights by its layout.
    cmbEncoding.SetItemHeight(cmbEncoding.ItemHeight());
    SelectFirstQuietly(cmbEncoding);
    SelectFirstQuietly(cbbErrorCorrectionLevel);
    SelectFirstQuietly(cbbDrawingMode);
    Generator = std::make_unique<TQRCodeGenerator>();
    Generator->SetEncoderClass(TWin1251Encoder::kEncoding, &TWin1251Encoder::Create);
    Generator->SetEncoderClass(TURLEncoder::kEncoding, &TURLEncoder::Create);
}

void TQrForm::FormDestroy() { Generator.reset(); }

void TQrForm::ToggleDarkMode() {}

void TQrForm::cmbEncodingChange(const void*) { UpdateQRCode(); }

void TQrForm::UpdateQRCode() {
    if (!Generator) return;
    auto finish = [this] {
        UpdateWarning();
        pbPreview.Repaint();
        pgcQRDetailsChange(this);
    };
    try {
        // A step that raises ends the update without applying it.
        TScopeExit bracket([this] { Generator->EndUpdate(false); });
        Generator->BeginUpdate();
        Generator->SetData(SourceText);
        Generator->SetEncoding(cmbEncoding.ItemIndex());
        Generator->SetErrorCorrectionLevel(
            static_cast<uint8_t>(cbbErrorCorrectionLevel.ItemIndex()));
        Generator->SetQuietZone(ReadQuietZone(edtQuietZone.Text()));
        bracket.Release();
        Generator->EndUpdate(true);
        lblQRMetrics.SetText(SymbolSizeText(*Generator));
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TQrForm::clrbxBackgroundChange(const void*) {
    UpdateWarning();
    pbPreview.Invalidate();
}

void TQrForm::UpdateWarning() {
    const int32_t quietZone = Generator ? Generator->QuietZone() : udQuietZone.Position();
    const std::u16string warning =
        ReadabilityWarning(clrbxBackground.Selected(), clrbxForeground.Selected(), quietZone);
    if (warning != lblWarning.Text()) lblWarning.SetText(warning);
}

void TQrForm::RestoreSettings(const TQrSettings& saved) {
    const TQrSettings defaults;
    const auto entry = [](const TComboBox& list, int value, int fallback) {
        return value >= 0 && value < list.Count() ? value : fallback;
    };
    const auto position = [](const TUpDown& upDown, int value, int fallback) {
        return value >= upDown.Min() && value <= upDown.Max() ? value : fallback;
    };
    Quietly(cmbEncoding, [&] {
        cmbEncoding.SetItemIndex(entry(cmbEncoding, saved.Encoding, defaults.Encoding));
    });
    Quietly(edtQuietZone, [&] {
        udQuietZone.SetPosition(position(udQuietZone, saved.QuietZone, defaults.QuietZone));
    });
    Quietly(cbbErrorCorrectionLevel, [&] {
        cbbErrorCorrectionLevel.SetItemIndex(entry(
            cbbErrorCorrectionLevel, saved.ErrorCorrectionLevel, defaults.ErrorCorrectionLevel));
    });
    Quietly(cbbDrawingMode, [&] {
        cbbDrawingMode.SetItemIndex(entry(cbbDrawingMode, saved.DrawingMode, defaults.DrawingMode));
    });
    Quietly(edtCornerThickness, [&] {
        udCornerThickness.SetPosition(
            position(udCornerThickness, saved.CornerThickness, defaults.CornerThickness));
    });
    udScaleToSave.SetPosition(position(udScaleToSave, saved.DotSize, defaults.DotSize));
    clrbxBackground.SetSelected(saved.Background);
    clrbxBackground.SetCustomColors(saved.BackgroundCustomColors);
    clrbxForeground.SetSelected(saved.Foreground);
    clrbxForeground.SetCustomColors(saved.ForegroundCustomColors);

    // As after the user's own choices: the drawing mode proposes its file type, then the type
    // last chosen in the save dialog takes over.
    cbbDrawingModeChange(this);
    if (saved.SaveFilterIndex >= 1 && saved.SaveFilterIndex <= SaveFilterCount()) {
        SaveFilterIndex = saved.SaveFilterIndex;
    }
    dlgSaveToFile.InitialDir = IsExistingFolder(saved.SaveFolder) ? saved.SaveFolder : u"";
    // Whether the size fits the screen is for the preview window to judge when it opens.
    const bool sized = saved.PreviewWidth > 0 && saved.PreviewHeight > 0;
    PreviewSize = sized ? SIZE{saved.PreviewWidth, saved.PreviewHeight} : SIZE{0, 0};
    PreviewMaximized = saved.PreviewMaximized;
    clrbxBackgroundChange(this);
}

TQrSettings TQrForm::Settings() {
    TQrSettings settings;
    settings.Encoding = cmbEncoding.ItemIndex();
    // The zone the symbol has: a typed value the generator refused is not kept.
    settings.QuietZone = Generator ? Generator->QuietZone() : udQuietZone.Position();
    settings.ErrorCorrectionLevel = cbbErrorCorrectionLevel.ItemIndex();
    settings.DrawingMode = cbbDrawingMode.ItemIndex();
    settings.CornerThickness = udCornerThickness.Position();
    settings.Background = clrbxBackground.Selected();
    settings.Foreground = clrbxForeground.Selected();
    settings.BackgroundCustomColors = clrbxBackground.CustomColors();
    settings.ForegroundCustomColors = clrbxForeground.CustomColors();
    settings.DotSize = udScaleToSave.Position();
    settings.SaveFolder = dlgSaveToFile.InitialDir;
    settings.SaveFilterIndex = SaveFilterIndex;
    settings.PreviewWidth = PreviewSize.cx;
    settings.PreviewHeight = PreviewSize.cy;
    settings.PreviewMaximized = PreviewMaximized;
    return settings;
}

void TQrForm::cbbDrawingModeChange(const void*) {
    SaveFilterIndex = cbbDrawingMode.ItemIndex() / 2 != 0 ? 2 : 1;
    pbPreview.Invalidate();
}

void TQrForm::pgcQRDetailsChange(const void*) {
    mmoEncodedData.SetLines(Generator ? Generator->EncodedText() : std::u16string());
}

void TQrForm::pbPreviewPaint(TPaintBox& sender, HDC dc) {
    if (!Generator) return;
    TGdiCanvas canvas(dc);
    canvas.SetPenColor(clrbxForeground.Selected());
    canvas.SetBrushColor(clrbxBackground.Selected());
    const int position = cbbDrawingMode.ItemIndex() < 0 ? 0 : cbbDrawingMode.ItemIndex();
    const auto kind = static_cast<TQRDrawMode>(position / 2);
    const bool proportional = 1 - position % 2 != 0;
    const RECT client = sender.ClientRect();
    DrawQRCode(canvas, TRect{client.left, client.top, client.right, client.bottom}, *Generator,
               udCornerThickness.Position(), kind, proportional);
}

void TQrForm::pbPreviewMouseEnter(const void*) {
    pbPreview.SetCursor(LoadCursorW(nullptr, IDC_HAND));
    pbPreview.SetHint(u"Open in new window");
    pbPreview.SetShowHint(true);
}

void TQrForm::pbPreviewMouseLeave(const void*) {
    pbPreview.SetCursor(nullptr);
    pbPreview.SetHint(u"");
    pbPreview.SetShowHint(false);
}

void TQrForm::cmbEncodingMeasureItem(TComboBox& control, int index, int& height) {
    height = control.ItemHeight();
    if (HasHeading(index)) height *= 2;
}

void TQrForm::cmbEncodingDrawItem(TComboBox& control, int index, const RECT& rect, UINT state,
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
            const std::u16string caption = index == kDefaultGroup ? u"Default" : u"Extended";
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

void TQrForm::FormKeyDown(TForm&, WORD& key, unsigned shift) {
    if (!AltKeySeen && (shift & ssAlt) != 0) {
        // The first Alt shows the access keys' underlines: everything is drawn again once.
        InvalidateAll(Handle());
        AltKeySeen = true;
    }
    // Escape in an open drop-down list only closes the list.
    if (key == VK_ESCAPE && !AnyListDroppedDown()) Close();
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
