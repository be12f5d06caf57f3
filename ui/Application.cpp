#include "Application.h"

#include <commctrl.h>

#include <utility>

#include "ExceptionInfo.h"
#include "OwnedDialogs.h"

TApplication Application;

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
}

bool TApplication::HandleMessage() {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Sent messages were handled inside PeekMessage; the caller looks at its state again
        // after this step, so wait only while nothing at all is queued.
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // A sent message's handler may have failed inside the peek above, so this path has to
        // rethrow as well.
        RethrowPending();
        return true;
    }
    if (msg.message == WM_QUIT) {
        quitCode_ = msg.wParam;
        return false;
    }
    Dispatch(msg);
    RethrowPending();
    return true;
}

void TApplication::Dispatch(MSG& msg) {
    if (MessagePreview != nullptr && MessagePreview(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    if (!CaptureExceptions) {
        // The first error is kept; later ones are dropped until it has been rethrown.
        if (!pending_) pending_ = std::move(error);
        return;
    }
    if (OnException) {
        try {
            OnException(error);
            return;
        } catch (...) {
            // a failing report falls back to the box
        }
    }
    ShowException(error);
}

void TApplication::ShowException(const std::exception_ptr& error) noexcept {
    try {
        const TExceptionInfo info = DescribeException(error);
        std::u16string text = info.Message.empty()
                                  ? std::u16string(info.ClassName.begin(), info.ClassName.end())
                                  : info.Message;
        OwnedMessageBox(GetActiveWindow(), text, Title, MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxW(GetActiveWindow(), L"Unknown error", nullptr, MB_OK | MB_ICONERROR);
    }
}

void TApplication::RethrowPending() {
    // Emptied before the throw, so the next step does not raise the same error again.
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}
