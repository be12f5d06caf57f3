// The QR dialog and the preview window at the screen resolution of the Wine prefix the test
// runs in (PIXELGRAM_DPI: 96, 120, 144 or 192): every rectangle is the 96-dpi layout scaled,
// nothing lies outside its parent or overlaps another control, every text fits its control,
// the open encoding list's entries follow each other, and the preview on the screen decodes.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application.h"
#include "PixelLayout.h"
#include "PixelgramSession.h"
#include "QRFormResources.h"
#include "QRFormUnit.h"
#include "QrFormControls.h"
#include "QrPreviewForm.h"

namespace {

int ExpectedDpi() {
    const char* dpi = std::getenv("PIXELGRAM_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 96;
}

int Scale(int pixels) { return MulDiv(pixels, ExpectedDpi(), 96); }

// Left, top, right, bottom, each edge scaled.
RECT Scaled(int x, int y, int width, int height) {
    return RECT{Scale(x), Scale(y), Scale(x + width), Scale(y + height)};
}

RECT Offset(RECT rect, int dx, int dy) {
    OffsetRect(&rect, dx, dy);
    return rect;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT common{};
    return IntersectRect(&common, &a, &b) != FALSE;
}

void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) Application.HandleMessage();
}

// A control's rectangle in its form's client coordinates.
RECT RectIn(HWND form, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::u16string WithoutAccessKey(std::u16string text) {
    for (size_t amp = text.find(u'&'); amp != std::u16string::npos; amp = text.find(u'&', amp + 1))
        text.erase(amp, 1);
    return text;
}

// The size of a control's text in the control's own font, on one line.
SIZE TextSize(HWND control, const std::u16string& text) {
    HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.c_str()),
                          static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

// The symbol read from a window's area of the screen. A window of another program passing
// over it spoils a shot; a few are taken.
std::optional<std::string> DecodeOnScreen(HWND window, const std::string& expected) {
    std::optional<std::string> payload;
    for (int attempt = 0; attempt < 3 && payload != expected; ++attempt) {
        SetWindowPos(GetAncestor(window, GA_ROOT), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Drain();
        payload = pixelgram::DecodeWindowOnce(window);
    }
    return payload;
}

class QRFormAtDpi : public testing::Test {
public:
    void SetUp() override {
        ASSERT_EQ(ScreenDpi(), ExpectedDpi()) << "the Wine prefix has another resolution";
        ASSERT_TRUE(IsProcessDPIAware());
        Application.Initialize();
        form = TForm::Create<TQrForm>(nullptr);
        form->SourceText = u"Hello, world";
        form->Encode();
        form->Show();
        Drain();
    }
    void TearDown() override { form.reset(); }

    HWND Control(int id) const { return GetDlgItem(form->Handle(), id); }
    RECT Rect(int id) const { return RectIn(form->Handle(), Control(id)); }
    // The height of a line of the dialog's text.
    int LineOfText() const { return TextSize(Control(IDC_LBLENCODING), u"").cy; }
    // The preview page: the page control's display area.
    RECT Page() const { return TQrFormControls(*form).pgcQRDetails.DisplayRect(); }

    std::unique_ptr<TQrForm> form;
};

struct TLayoutRow {
    int id;
    RECT rect;  // expected, in the form's client coordinates
};

TEST_F(QRFormAtDpi, EveryRectangleIsTheLayoutScaled) {
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, Scale(550));
    EXPECT_EQ(client.bottom, Scale(358));
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form->Handle(), WM_GETFONT, 0, 0)),
               sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, Scale(-11));
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");

    // The page's controls are docked from its bottom: the colour panel, above it the metrics
    // line, and the paint box fills the rest; the panel's contents move with the panel.
    const RECT page = Page();
    const int width = page.right - page.left;
    const int height = page.bottom - page.top;
    // Labels, the metrics line and list entries are scaled, but never lower than a line of
    // their text.
    const int line = LineOfText();
    auto label = [&](int x, int y, int w, int h) {
        RECT rect = Scaled(x, y, w, h);
        rect.bottom = std::max(rect.bottom, rect.top + line);
        return rect;
    };
    const int colorsTop = height - Scale(61);
    const int metricsTop = colorsTop - std::max(Scale(13), line);
    const int warningTop = metricsTop - std::max(Scale(26), 2 * line);
    const int shift = colorsTop - Scale(202);
    auto onPage = [&](const RECT& rect) { return Offset(rect, page.left, page.top); };
    auto inPanel = [&](const RECT& rect) { return onPage(Offset(rect, 0, shift)); };
    const std::vector<TLayoutRow> rows = {
        {IDC_PGCQRDETAILS, Scaled(296, 5, 233, 289)},
        {IDC_LBLENCODING, label(8, 5, 120, 13)},
        {IDC_CMBENCODING, Scaled(8, 24, 265, 21)},
        {IDC_LBLQUIETZONE, label(8, 61, 100, 13)},
        {IDC_EDTQUIETZONE, Scaled(8, 80, 73, 21)},
        {IDC_UDQUIETZONE, Scaled(81, 80, 16, 21)},
        {IDC_LBLERRORCORRECTIONLEVEL, label(128, 61, 145, 13)},
        {IDC_CBBERRORCORRECTIONLEVEL, Scaled(128, 80, 145, 21)},
        {IDC_LBLDRAWINGMODE, label(8, 117, 120, 13)},
        {IDC_CBBDRAWINGMODE, Scaled(8, 136, 265, 21)},
        {IDC_LBLCORNER, label(8, 176, 158, 13)},
        {IDC_EDTCORNERTHICKNESS, Scaled(168, 172, 49, 21)},
        {IDC_UDCORNERTHICKNESS, Scaled(217, 172, 16, 21)},
        {IDC_GRPSAVETOFILE, Scaled(8, 208, 265, 130)},
        {IDC_LBLSCALETOSAVE, label(8 + 8, 208 + 16, 102, 13)},
        {IDC_EDTSCALETOSAVE, Scaled(8 + 112, 208 + 12, 49, 21)},
        {IDC_UDSCALETOSAVE, Scaled(8 + 161, 208 + 12, 16, 21)},
        {IDC_EDTFILENAME, Scaled(8 + 8, 208 + 48, 192, 21)},
        {IDC_BTNSAVETOFILE, Scaled(8 + 200, 208 + 47, 51, 21)},
        {IDC_BTNCOPY, Scaled(8 + 8, 208 + 80, 249, 25)},
        {IDC_PBPREVIEW, onPage({0, 0, width, warningTop})},
        {IDC_LBLWARNING, onPage({0, warningTop, width, metricsTop})},
        {IDC_LBLQRMETRICS, onPage({0, metricsTop, width, colorsTop})},
        {IDC_PNLCOLORS, onPage({0, colorsTop, width, height})},
        {IDC_BVLCOLORS, onPage({0, colorsTop, width, colorsTop + 2})},
        {IDC_LBLBACKGROUND, inPanel(label(8, 202 + 16, 70, 13))},
        {IDC_CLRBXBACKGROUND, inPanel(Scaled(80, 202 + 11, 137, 24))},
        {IDC_LBLFOREGROUND, inPanel(label(8, 202 + 40, 70, 13))},
        {IDC_CLRBXFOREGROUND, inPanel(Scaled(80, 202 + 35, 137, 24))},
        {IDC_MMOENCODEDDATA, onPage({0, 0, width, height})},
    };
    for (const TLayoutRow& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Describe(Rect(row.id)), Describe(row.rect));
    }
    // The page itself is the tab control's inside: its borders are a few fixed pixels, its
    // tabs as high as their font.
    const RECT tabs = Rect(IDC_PGCQRDETAILS);
    EXPECT_TRUE(Inside(page, tabs)) << Describe(page);
    EXPECT_LE(page.left - tabs.left, 4);
    EXPECT_LE(tabs.right - page.right, 4);
    EXPECT_LE(tabs.bottom - page.bottom, 4);
    EXPECT_LE(page.top - tabs.top, Scale(22) + 4);

    // The list items and the colour boxes' entries, heading entries twice as high.
    const int item = std::max(Scale(13), line);
    EXPECT_EQ(SendMessageW(Control(IDC_CBBDRAWINGMODE), CB_GETITEMHEIGHT, 0, 0), item);
    EXPECT_EQ(SendMessageW(Control(IDC_CBBERRORCORRECTIONLEVEL), CB_GETITEMHEIGHT, 0, 0), item);
    EXPECT_EQ(SendMessageW(Control(IDC_CLRBXFOREGROUND), CB_GETITEMHEIGHT, 0, 0), Scale(20));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(SendMessageW(Control(IDC_CMBENCODING), CB_GETITEMHEIGHT, i, 0),
                  (i == 0 || i == 6 ? 2 : 1) * item)
            << i;
    }
}

TEST_F(QRFormAtDpi, NothingLiesOutsideItsParentOrOverlapsAndEveryTextFits) {
    RECT client{};
    GetClientRect(form->Handle(), &client);
    const std::vector<int> group = {IDC_LBLSCALETOSAVE, IDC_EDTSCALETOSAVE, IDC_UDSCALETOSAVE,
                                    IDC_EDTFILENAME,    IDC_BTNSAVETOFILE,  IDC_BTNCOPY};
    const std::vector<int> panel = {IDC_BVLCOLORS, IDC_LBLBACKGROUND, IDC_CLRBXBACKGROUND,
                                    IDC_LBLFOREGROUND, IDC_CLRBXFOREGROUND};
    const std::vector<int> page = {IDC_PBPREVIEW, IDC_LBLWARNING, IDC_LBLQRMETRICS, IDC_PNLCOLORS};
    auto contains = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // Where the layout nests a control: the page control holds its pages' controls, the
    // group and the colour panel theirs.
    auto parentOf = [&](int id) {
        if (contains(group, id)) return IDC_GRPSAVETOFILE;
        if (contains(panel, id)) return IDC_PNLCOLORS;
        if (contains(page, id)) return IDC_PGCQRDETAILS;
        return 0;
    };
    auto nested = [&](int inner, int outer) {
        for (int at = parentOf(inner); at != 0; at = parentOf(at))
            if (at == outer) return true;
        return false;
    };
    std::vector<int> shown;
    for (int id = IDC_PGCQRDETAILS; id <= IDC_LBLWARNING; ++id)
        if (IsWindowVisible(Control(id))) shown.push_back(id);
    ASSERT_EQ(shown.size(), 29u);  // all but the hidden page's memo
    for (int id : shown) {
        SCOPED_TRACE(id);
        const RECT rect = Rect(id);
        EXPECT_TRUE(Inside(rect, client)) << Describe(rect);
        if (parentOf(id) == IDC_PGCQRDETAILS) {
            EXPECT_TRUE(Inside(rect, Page())) << Describe(rect);
        } else if (parentOf(id) != 0) {
            EXPECT_TRUE(Inside(rect, Rect(parentOf(id)))) << Describe(rect);
        }
        for (int other : shown) {
            if (other <= id || nested(id, other) || nested(other, id)) continue;
            EXPECT_FALSE(Overlap(rect, Rect(other))) << "and " << other;
        }
    }
    // Every caption on one line inside its control (a group box's in its frame's top line).
    for (int id :
         {IDC_LBLENCODING, IDC_LBLQUIETZONE, IDC_LBLERRORCORRECTIONLEVEL, IDC_LBLDRAWINGMODE,
          IDC_LBLCORNER, IDC_LBLSCALETOSAVE, IDC_LBLQRMETRICS, IDC_LBLBACKGROUND, IDC_LBLFOREGROUND,
          IDC_BTNSAVETOFILE, IDC_BTNCOPY, IDC_GRPSAVETOFILE}) {
        SCOPED_TRACE(id);
        HWND control = Control(id);
        RECT inside{};
        GetClientRect(control, &inside);
        const SIZE text = TextSize(control, WithoutAccessKey(TControl(*form, control).Text()));
        EXPECT_LE(text.cx, inside.right);
        if (id != IDC_GRPSAVETOFILE) {
            EXPECT_LE(text.cy, inside.bottom);
        }
    }
    // The readability warning, at its longest, within its two lines.
    TQrFormControls(*form).edtQuietZone.SetText(u"0");
    TColorBox& foreground = TQrFormControls(*form).clrbxForeground;
    foreground.SetSelected(RGB(192, 192, 192));
    foreground.OnChange(foreground);
    HWND warning = Control(IDC_LBLWARNING);
    const std::u16string text = TQrFormControls(*form).lblWarning.Text();
    ASSERT_FALSE(text.empty());
    RECT inside{};
    GetClientRect(warning, &inside);
    RECT needed = inside;
    HDC dc = GetDC(warning);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(warning, WM_GETFONT, 0, 0)));
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), -1, &needed,
              DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
    SelectObject(dc, old);
    ReleaseDC(warning, dc);
    EXPECT_LE(needed.right, inside.right);
    EXPECT_LE(needed.bottom, inside.bottom);
}

TEST_F(QRFormAtDpi, OpenEncodingListHasItsEntriesOneBelowTheOtherAndIsNoTaller) {
    HWND list = Control(IDC_CMBENCODING);
    SetForegroundWindow(form->Handle());
    SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
    Drain();
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(list, &info));
    ASSERT_TRUE(IsWindowVisible(info.hwndList));
    RECT inside{};
    GetClientRect(info.hwndList, &inside);
    const SIZE text = TextSize(list, u"Windows-1251");
    const int itemHeight = std::max<int>(Scale(13), text.cy);
    int top = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        RECT item{};
        ASSERT_NE(SendMessageW(info.hwndList, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)),
                  LB_ERR);
        EXPECT_EQ(item.top, top);
        EXPECT_EQ(item.bottom - item.top, (i == 0 || i == 6 ? 2 : 1) * itemHeight);
        EXPECT_LE(item.right, inside.right);
        EXPECT_GE(item.right - item.left, text.cx);
        top = item.bottom;
    }
    // The whole list shows without scrolling, and at most a pixel below its last entry (the
    // system's two list implementations take one pixel off the height or do not).
    EXPECT_LE(top, inside.bottom);
    EXPECT_LE(inside.bottom - top, 1);
    SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(QRFormAtDpi, PreviewOnTheScreenDecodes) {
    EXPECT_EQ(DecodeOnScreen(TQrFormControls(*form).pbPreview.Handle(), "Hello, world"),
              "Hello, world");
}

TEST_F(QRFormAtDpi, PreviewWindowIsTheLayoutScaledAndFilledByTheSymbol) {
    const std::unique_ptr<TQrPreviewForm> preview = TForm::Create<TQrPreviewForm>(*form);
    RECT client{};
    GetClientRect(preview->Handle(), &client);
    EXPECT_EQ(client.right, Scale(624));
    EXPECT_EQ(client.bottom, Scale(441));
    EXPECT_EQ(Describe(RectIn(preview->Handle(), preview->QRCodePreview.Handle())),
              Describe(client));
    preview->Show();
    EXPECT_EQ(DecodeOnScreen(preview->QRCodePreview.Handle(), "Hello, world"), "Hello, world");
}

}  // namespace
