#pragma once
// The application object of the component layer: one step of the GUI thread's message loop
// and the handler for errors raised in event handlers. It knows no window kind: the forms
// layer above it hands it the step that gives a form its keyboard handling (MessagePreview).

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

class TApplication {
public:
    // Registers the common control classes that dialog layouts use.
    void Initialize();

    // One step of the message loop: dispatches the next message of this thread, or waits for
    // one when there is none. Returns false when the step took the thread's quit message
    // (not dispatched; its exit code is kept in QuitCode). With CaptureExceptions off, an
    // error raised by an event handler during the step leaves this call.
    bool HandleMessage();
    WPARAM QuitCode() const noexcept { return quitCode_; }

    // Called by window procedures for an error that left an event handler. With
    // CaptureExceptions on it is reported (OnException, else a message box with the error's
    // text) and the window goes on; with it off the error is carried to HandleMessage.
    void HandleException(std::exception_ptr error) noexcept;
    // Runs body for a window procedure; an error goes to HandleException and failed returns.
    template <class Body>
    auto Guard(Body&& body, decltype(body()) failed) noexcept -> decltype(body());

    // Sees each queued message before it is translated and dispatched; true when it took the
    // message. The forms set it when the first form is made (TForm::TakeQueuedMessage).
    using TMessagePreview = bool (*)(MSG& msg);
    TMessagePreview MessagePreview = nullptr;

    bool CaptureExceptions = true;
    std::u16string Title;  // caption of the error box
    std::function<void(const std::exception_ptr&)> OnException;

private:
    void Dispatch(MSG& msg);
    void ShowException(const std::exception_ptr& error) noexcept;
    void RethrowPending();

    WPARAM quitCode_ = 0;
    std::exception_ptr pending_;
};

extern TApplication Application;

template <class Body>
auto TApplication::Guard(Body&& body, decltype(body()) failed) noexcept -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        HandleException(std::current_exception());
        return failed;
    }
}
