// Failures of the editor's messages in-process: a view that is gone, and a theming message
// that the editor does not answer, which fails the form's construction.

#include <gtest/gtest.h>

#include <thread>

#include "NppForms.h"
#include "NppPlugin.h"
#include "OSError.h"

namespace {

// An editor window on a thread of its own: reports version 8.6 and takes longer than the
// time-out to answer the theming message.
class TSlowEditor {
public:
    TSlowEditor() {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, ready] {
            window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, nullptr);
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
            threadId_ = GetCurrentThreadId();
            SetEvent(ready);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            DestroyWindow(window_);
        });
        WaitForSingleObject(ready, 10000);
        CloseHandle(ready);
    }
    ~TSlowEditor() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == NPPM_GETNPPVERSION) return 8 << 16 | 6;
        if (msg == NPPM_DARKMODESUBCLASSANDTHEME) {
            Sleep(5300);
            return 0;
        }
        return DefWindowProcW(window, msg, wParam, lParam);
    }
    std::thread thread_;
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
};

class TFrameForm : public TNppForm {
public:
    explicit TFrameForm(TNppPlugin* plugin) : TNppForm(plugin, 100) {}
};

TEST(FrameForm, ThemingThatTimesOutFailsTheConstruction) {
    TSlowEditor editor;
    TNppPlugin plugin;
    plugin.SetInfo({editor.Window(), nullptr, nullptr});
    ASSERT_TRUE(plugin.NppVersionAtLeast(8, 540));
    try {
        TForm::Create<TFrameForm>(&plugin);
        ADD_FAILURE() << "the form was built";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), static_cast<DWORD>(ERROR_TIMEOUT));
    }
    // The half-built form is gone with its window.
    EXPECT_EQ(FindWindowW(nullptr, L"Frame form"), nullptr);
}

TEST(FrameForm, MessageToAViewThatIsGoneRaisesTheOSError) {
    HWND view = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                nullptr);
    DestroyWindow(view);
    TNppPlugin plugin;
    try {
        plugin.SendEditorMessage(view, SCI_GETCODEPAGE, 0, 0);
        ADD_FAILURE() << "no error";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_NE(e.Message().find(u"1400"), std::u16string::npos);
    }
}

}  // namespace
