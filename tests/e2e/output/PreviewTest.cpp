// Copying from the QR dialog, read back by another program through the clipboard, and the
// enlarged preview window: its caption, size and frame, the symbol fitted to any size, and its
// right-click menu, which saves and copies exactly as the dialog's buttons do.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "OutputFixture.h"
#include "PngReader.h"
#include "QrPreviewResources.h"

using namespace pixelgram;

namespace {

constexpr int kModules = 29;

// The dark pixels' bounding box of a picture; empty when there are none.
RECT DarkBounds(const TPicture& picture) {
    RECT box{picture.Width, picture.Height, 0, 0};
    for (int32_t y = 0; y < picture.Height; ++y)
        for (int32_t x = 0; x < picture.Width; ++x)
            if ((picture.At(x, y) & 0xFF) < 128) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.right > box.left ? box : RECT{};
}

RECT ClientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PreviewAndCopy : public TOutputTest {
protected:
    PreviewAndCopy() : TOutputTest("preview") {}
    // Empties the clipboard, so that a picture found there afterwards is a new one.
    static void ClearClipboard() {
        WaitUntil([] { return OpenClipboard(nullptr) != FALSE; });
        EmptyClipboard();
        CloseClipboard();
    }
    // A copy puts its formats on the clipboard one after the other, and the system offers
    // CF_BITMAP from the CF_DIB: waits until all of them are there.
    static bool PictureOnClipboard() {
        static const UINT png = RegisterClipboardFormatW(L"PNG");
        return WaitUntil([] {
            for (UINT format : {UINT{CF_DIB}, png, UINT{CF_ENHMETAFILE}, UINT{CF_BITMAP}})
                if (!IsClipboardFormatAvailable(format)) return false;
            return true;
        });
    }
    // The editor writes one of the clipboard's formats to a file, as a program that pastes it
    // would read it: "save-clipboard" the bitmap, "-png" the PNG bytes, "-metafile" the
    // metafile played onto a bitmap.
    bool PasteInEditor(const std::wstring& verb, const std::string& name) {
        const size_t before = hostdriver::Count(host_->Log(), "paste saved");
        if (!host_->Control(verb + L" " + folder_.Windows(name))) return false;
        return WaitUntil([&] { return hostdriver::Count(host_->Log(), "paste saved") > before; });
    }
    std::optional<TPicture> Paste(const std::string& name) {
        if (!PasteInEditor(L"save-clipboard", name)) return std::nullopt;
        return ReadBmp(folder_.Windows(name));
    }
    // A click on the dialog's preview, and the window it opens.
    HWND OpenPreview() {
        HWND box = GetDlgItem(dialog_, IDC_PBPREVIEW);
        PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
        return host_->WaitForWindow(L"Preview 29x29 (21x21)");
    }
    // A right click on the preview, then the menu item's access key.
    static void ChooseFromMenu(HWND preview, wchar_t key) {
        HWND box = GetDlgItem(preview, IDC_QRCODEPREVIEW);
        PostMessageW(box, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 30));
        PostMessageW(box, WM_RBUTTONUP, 0, MAKELPARAM(30, 30));
        HWND menu = nullptr;
        WaitUntil([&] {
            menu = FindWindowW(L"#32768", nullptr);
            return menu != nullptr && IsWindowVisible(menu);
        });
        PostMessageW(preview, WM_CHAR, key, 0);
        WaitUntil([&] { return !IsWindowVisible(menu); });
    }
    // Waits until the preview shows the symbol at moduleSize pixels per module, centred in
    // its client area; returns the last capture.
    std::optional<TPicture> WaitForSymbol(HWND preview, int moduleSize) {
        std::optional<TPicture> shot;
        WaitUntil([&] {
            shot = CaptureClient(preview);
            if (!shot) return false;
            const RECT dark = DarkBounds(*shot);
            const int side = kModules * moduleSize;
            return dark.right - dark.left == 21 * moduleSize &&
                   dark.left == (shot->Width - side) / 2 + 4 * moduleSize &&
                   dark.top == (shot->Height - side) / 2 + 4 * moduleSize;
        });
        return shot;
    }
};

TEST_F(PreviewAndCopy, TheCopiedBitmapPastesInAnotherProgramAndDecodes) {
    for (const auto& [dotSize, corner, size] :
         {std::tuple{L"10", L"0", 290}, {L"10", L"2", 294}, {L"1", L"0", 29}}) {
        TypeText(dialog_, IDC_EDTSCALETOSAVE, dotSize);
        TypeText(dialog_, IDC_EDTCORNERTHICKNESS, corner);
        ClearClipboard();
        PostMessageW(GetDlgItem(dialog_, IDC_BTNCOPY), BM_CLICK, 0, 0);
        ASSERT_TRUE(PictureOnClipboard());  // CF_BITMAP too, what most programs paste
        const std::string name = "paste-" + std::to_string(size) + ".bmp";
        const std::optional<TPicture> pasted = Paste(name);
        ASSERT_TRUE(pasted) << name;
        EXPECT_EQ(pasted->Width, size);
        EXPECT_EQ(pasted->Height, size);
        // The test's own process reads the same picture.
        const std::optional<TPicture> here = ClipboardPicture();
        ASSERT_TRUE(here) << name;
        EXPECT_TRUE(here->Pixels == pasted->Pixels) << name;
        if (size >= 290) {
            EXPECT_EQ(DecodeFile(folder_.Unix(name)), kText) << name;
        }
    }
}

TEST_F(PreviewAndCopy, ACopyWaitsAboutASecondForAProgramHoldingTheClipboardThenSaysSo) {
    // This process holds the clipboard, with a text on it, as a clipboard viewer does.
    const auto holdWithText = [] {
        WaitUntil([] { return OpenClipboard(nullptr) != FALSE; });
        EmptyClipboard();
        const wchar_t kept[] = L"kept";
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof kept);
        std::memcpy(GlobalLock(memory), kept, sizeof kept);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    };
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };

    // Let go of after half a second: the copy waited for it and went through.
    holdWithText();
    Clock::time_point clicked = Clock::now();
    PostMessageW(GetDlgItem(dialog_, IDC_BTNCOPY), BM_CLICK, 0, 0);
    Sleep(500);
    CloseClipboard();
    ASSERT_TRUE(PictureOnClipboard());
    std::printf("held for 0.5 s: copied %.2f s after the click\n", seconds(clicked));
    EXPECT_EQ(host_->WaitForWindow(L"Pixelgram", true, 0), nullptr);

    // Held throughout: after about a second the user is told why, and the clipboard keeps
    // what it had.
    holdWithText();
    clicked = Clock::now();
    PostMessageW(GetDlgItem(dialog_, IDC_BTNCOPY), BM_CLICK, 0, 0);
    HWND box = WaitForMessageBox(*host_, L"Pixelgram");
    const double waited = seconds(clicked);
    CloseClipboard();
    ASSERT_NE(box, nullptr);
    std::printf("held throughout: the message came %.2f s after the click\n", waited);
    EXPECT_GE(waited, 0.9);
    EXPECT_NE(MessageBoxText(box).find(L"another program is using the clipboard"),
              std::wstring::npos);
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitForClose(box));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsWindowVisible(dialog_));
}

TEST_F(PreviewAndCopy, TheCopyHoldsABitmapAPngAndAMetafileThatAllPasteAndDecode) {
    TypeText(dialog_, IDC_EDTCORNERTHICKNESS, L"3");
    for (int mode : {0, 5}) {  // the metafile records rectangles, and one region
        SCOPED_TRACE("mode " + std::to_string(mode));
        ChooseMode(mode);
        ClearClipboard();
        PostMessageW(GetDlgItem(dialog_, IDC_BTNCOPY), BM_CLICK, 0, 0);
        ASSERT_TRUE(PictureOnClipboard());

        const std::string stem = "copy-" + std::to_string(mode);
        const std::optional<TPicture> bitmap = Paste(stem + ".bmp");
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->Width, 296);
        ASSERT_TRUE(PasteInEditor(L"save-clipboard-png", stem + ".png"));
        const std::optional<TPngImage> png = ReadPng(ReadFileBytes(folder_.Windows(stem + ".png")));
        ASSERT_TRUE(png);
        EXPECT_EQ(png->BitDepth, 1);
        EXPECT_TRUE(png->Pixels == bitmap->Pixels);
        ASSERT_TRUE(PasteInEditor(L"save-clipboard-metafile", stem + "-emf.bmp"));
        const std::optional<TPicture> played = ReadBmp(folder_.Windows(stem + "-emf.bmp"));
        ASSERT_TRUE(played);
        // The frame is kept in 0.01 mm: back in pixels it may be one off.
        EXPECT_NEAR(played->Width, 296, 1);
        EXPECT_NEAR(played->Height, 296, 1);
        for (const std::string& file : {stem + ".bmp", stem + ".png", stem + "-emf.bmp"})
            EXPECT_EQ(DecodeFile(folder_.Unix(file)), kText) << file;
    }
}

TEST_F(PreviewAndCopy, ThePreviewWindowFitsTheSymbolToItsSizeAndIsModal) {
    ChooseMode(2);  // rectangles: whole pixels per module
    HWND preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    const LONG_PTR style = GetWindowLongPtrW(preview, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_EQ(GetWindow(preview, GW_OWNER), dialog_);
    EXPECT_FALSE(IsWindowEnabled(dialog_));

    // 624 x 441 at 96 dpi, filled by the paint box.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    HWND box = GetDlgItem(preview, IDC_QRCODEPREVIEW);
    EXPECT_TRUE(
        SameRect(ClientOf(preview), RECT{0, 0, MulDiv(624, dpi, 96), MulDiv(441, dpi, 96)}));
    EXPECT_TRUE(SameRect(ClientOf(box), ClientOf(preview)));
    std::optional<TPicture> shot = WaitForSymbol(preview, ClientOf(preview).bottom / kModules);
    ASSERT_TRUE(shot);
    ASSERT_TRUE(WriteBmp(folder_.Windows("designed.bmp"), *shot));
    EXPECT_EQ(DecodeFile(folder_.Unix("designed.bmp")), kText);

    // Maximized: the largest whole module size that fits.
    // The size before the command: the host may act on it before the next line runs.
    const RECT designed = ClientOf(preview);
    PostMessageW(preview, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsZoomed(preview) != FALSE; }));
    // The zoomed state shows before the new size has reached the client area.
    ASSERT_TRUE(WaitUntil([&] {
        const RECT client = ClientOf(preview);
        return client.bottom > designed.bottom && SameRect(ClientOf(box), client);
    }));
    const RECT maximized = ClientOf(preview);
    const int largest = std::min(maximized.right, maximized.bottom) / kModules;
    EXPECT_GT(largest, 15);
    shot = WaitForSymbol(preview, largest);
    ASSERT_TRUE(shot);
    ASSERT_TRUE(WriteBmp(folder_.Windows("maximized.bmp"), *shot));
    EXPECT_EQ(DecodeFile(folder_.Unix("maximized.bmp")), kText);

    // Lower than the grid has modules: only the background.
    PostMessageW(preview, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsZoomed(preview) == FALSE; }));
    RECT frame{};
    GetWindowRect(preview, &frame);
    const RECT client = ClientOf(preview);
    const int border = (frame.bottom - frame.top) - client.bottom;
    SetWindowPos(preview, nullptr, 0, 0, frame.right - frame.left, border + kModules / 2,
                 SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(WaitUntil([&] {
        return ClientOf(preview).bottom < kModules && SameRect(ClientOf(box), ClientOf(preview));
    }));
    ASSERT_TRUE(WaitUntil([&] {
        shot = CaptureClient(preview);
        return shot && shot->Height > 0 && DarkBounds(*shot).right == 0 &&
               shot->At(shot->Width / 2, shot->Height / 2) == 0xFFFFFF;
    }));

    // Closed with its close box: gone, and the dialog is usable again.
    PostMessageW(preview, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(preview); }));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(dialog_) != FALSE; }));
    EXPECT_TRUE(IsWindowVisible(dialog_));
}

TEST_F(PreviewAndCopy, ThePreviewMenuSavesAndCopiesAsTheButtonsDo) {
    TypeText(dialog_, IDC_EDTSCALETOSAVE, L"7");
    TypeText(dialog_, IDC_EDTCORNERTHICKNESS, L"3");
    ChooseMode(5);
    // The buttons first.
    ASSERT_TRUE(Save("button.emf").Closed);
    ASSERT_TRUE(Saved("button.emf"));
    ClearClipboard();
    PostMessageW(GetDlgItem(dialog_, IDC_BTNCOPY), BM_CLICK, 0, 0);
    ASSERT_TRUE(PictureOnClipboard());
    const std::optional<TPicture> byButton = Paste("button-paste.bmp");
    ASSERT_TRUE(byButton);
    EXPECT_EQ(byButton->Width, 7 * kModules + 6);

    // Then the menu of a preview of another size.
    HWND preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    SetWindowPos(preview, nullptr, 0, 0, 333, 222, SWP_NOMOVE | SWP_NOZORDER);
    ClearClipboard();
    ChooseFromMenu(preview, L'c');
    ASSERT_TRUE(PictureOnClipboard());
    const std::optional<TPicture> byMenu = Paste("menu-paste.bmp");
    ASSERT_TRUE(byMenu);
    EXPECT_EQ(byMenu->Width, byButton->Width);
    EXPECT_EQ(byMenu->Height, byButton->Height);
    EXPECT_TRUE(byMenu->Pixels == byButton->Pixels);

    ChooseFromMenu(preview, L's');
    HWND save = WaitForSaveDialog(*host_);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(GetWindow(save, GW_OWNER), preview);
    EXPECT_EQ(SaveDialogFileType(save), 2);
    ASSERT_TRUE(CompleteSaveDialog(*host_, save, folder_.Windows("menu.emf")).Closed);
    ASSERT_TRUE(Saved("menu.emf"));
    // A metafile records no time or place: the two files are the same bytes.
    const std::string fromButton = ReadFileBytes(folder_.Windows("button.emf"));
    EXPECT_FALSE(fromButton.empty());
    EXPECT_EQ(ReadFileBytes(folder_.Windows("menu.emf")), fromButton);
    EXPECT_TRUE(IsWindow(preview));
    PostMessageW(preview, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(preview); }));

    // The menu's save offers the PNG and SVG entries too (a fresh window each time, as a menu
    // is first opened on it).
    for (const auto& [type, name] : {std::pair{4, "menu.png"}, {5, "menu.svg"}}) {
        preview = OpenPreview();
        ASSERT_NE(preview, nullptr);
        ChooseFromMenu(preview, L's');
        save = WaitForSaveDialog(*host_);
        ASSERT_NE(save, nullptr) << name;
        ASSERT_TRUE(CompleteSaveDialog(*host_, save, folder_.Windows("menu"), type).Closed);
        ASSERT_TRUE(Saved(name));
        PostMessageW(preview, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(preview); }));
    }
    const std::optional<TPngImage> png = ReadPng(ReadFileBytes(folder_.Windows("menu.png")));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width, byButton->Width);
    EXPECT_TRUE(png->Pixels == byButton->Pixels);
    EXPECT_EQ(ReadFileBytes(folder_.Windows("menu.svg")).rfind("<?xml", 0), 0u);
}

}  // namespace
