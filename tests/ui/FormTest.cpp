// The component layer in-process: forms from the program's own dialog layout, binding by
// control ID, reflected notifications, the application's error handling and its loop step.

#include <gtest/gtest.h>

#include "Application.h"
#include "Exception.h"
#include "FormTestResources.h"
#include "Forms.h"

namespace {

// Counts the click before throwing, so a test can tell that the handler ran even though it never
// returned normally.
class TRaisingButton : public TControl {
public:
    using TControl::TControl;
    int clicks = 0;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == CN_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            ++clicks;
            throw EInvalidOperation(u"went wrong");
        }
        return Inherited(msg, wParam, lParam);
    }
};

class TPlainForm : public TForm {
public:
    // An ID that the layout lacks makes Bind fail while the form is still under construction.
    explicit TPlainForm(int controlId = IDC_BUTTON)
        : TForm(IDD_PLAIN), button(Bind<TRaisingButton>(controlId)) {
        // Set in the constructor's body, so the tests' count of 1 needs OnCreate to fire after
        // construction.
        OnCreate = [this](TForm&) { ++created; };
    }
    TRaisingButton& button;
    int created = 0;
};

// Runs the loop step until nothing is queued.
void Drain() {
    // Peeks without removing, so HandleMessage takes the message itself and is not called on an
    // empty queue, where it would wait. A quit message stays queued.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
        Application.HandleMessage();
    }
}

// Application is global: the destructor puts its defaults back even when a test ends early, so
// later tests do not inherit them.
struct CaptureRestore {
    ~CaptureRestore() {
        Application.CaptureExceptions = true;
        Application.OnException = nullptr;
    }
};

TEST(Form, BuiltFromTheLayoutWithBoundControls) {
    auto form = TForm::Create<TPlainForm>();
    EXPECT_EQ(form->created, 1);
    wchar_t caption[64] = {};
    GetWindowTextW(form->Handle(), caption, 64);
    EXPECT_STREQ(caption, L"Plain form");
    EXPECT_EQ(form->button.Id(), IDC_BUTTON);
    EXPECT_EQ(TForm::FromWindow(form->button.Handle()), form.get());
    EXPECT_EQ(TForm::FromWindow(GetDesktopWindow()), nullptr);
    EXPECT_FALSE(form->Visible());

    // Copied first, because the form that knows the handle is gone after the reset.
    HWND window = form->Handle();
    form.reset();
    EXPECT_FALSE(IsWindow(window));
}

TEST(Form, MissingControlFailsTheConstructionAndLeavesNoWindow) {
    EXPECT_THROW(TForm::Create<TPlainForm>(999), EInvalidOperation);
    EXPECT_EQ(FindWindowW(nullptr, L"Plain form"), nullptr);
}

TEST(Form, CloseQueryDecidesWhetherTheFormHides) {
    auto form = TForm::Create<TPlainForm>();
    form->Show();
    bool allow = false;
    form->OnCloseQuery = [&](TForm&, bool& canClose) { canClose = allow; };
    // Posted, not sent, so the close request passes through the loop step that Drain runs.
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    Drain();
    EXPECT_TRUE(form->Visible());
    allow = true;
    PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    Drain();
    EXPECT_FALSE(form->Visible());
}

TEST(Form, HandlerErrorsGoToTheApplication) {
    CaptureRestore restore;
    auto form = TForm::Create<TPlainForm>();
    form->Show();
    std::vector<std::u16string> reported;
    Application.OnException = [&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            reported.push_back(e.Message());
        }
    };
    // SendMessage returns after the handler has run, so the report can be checked without draining
    // the queue.
    SendMessageW(form->button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(reported, std::vector<std::u16string>{u"went wrong"});
    EXPECT_TRUE(form->Visible());

    // Without capture the error leaves the loop step that ran the handler.
    Application.CaptureExceptions = false;
    // Posted this time: the click has to run inside HandleMessage, which rethrows the error. The
    // button then counts 2 clicks, but reported keeps its 1 entry.
    PostMessageW(form->button.Handle(), BM_CLICK, 0, 0);
    EXPECT_THROW(Drain(), EInvalidOperation);
    EXPECT_EQ(form->button.clicks, 2);
    EXPECT_EQ(reported.size(), 1u);
}

TEST(Application, StepStopsAtTheQuitMessage) {
    // One step takes one message, so anything left over would be taken before the quit message and
    // the step would return true.
    Drain();
    PostQuitMessage(5);
    EXPECT_FALSE(Application.HandleMessage());
    EXPECT_EQ(Application.QuitCode(), 5u);
}

}  // namespace
