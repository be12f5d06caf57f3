#pragma once
// Forms of the component layer: a top-level window built from a DIALOGEX layout in a
// module's resources. A derived form is created with TForm::Create<TMyForm>(...), binds its
// controls by dialog control ID in its constructor (Bind<TSomeControl>(IDC_...)) and its
// events by assigning the On... members; Constructed() then runs the creation event.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Controls.h"
#include "Module.h"
#include "WinGuards.h"

enum class TFormStyle { fsNormal = 0, fsSystemStayOnTop = 5 };

using TModalResult = std::int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

enum TShiftState : unsigned { ssNone = 0, ssShift = 1, ssAlt = 2, ssCtrl = 4 };

class TForm {
public:
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Constructs the form, then runs the steps that need the complete object (virtual calls
    // reach the derived form there) and the creation event. A failing step destroys the form
    // and the error passes on.
    template <class F, class... Args>
    static std::unique_ptr<F> Create(Args&&... args) {
        std::unique_ptr<F> form(new F(std::forward<Args>(args)...));
        static_cast<TForm*>(form.get())->Constructed();
        return form;
    }

    // The form that window belongs to (the window itself or one of its controls), if it is
    // a form of this module.
    static TForm* FromWindow(HWND window) noexcept;

    HWND Handle() const noexcept { return handle_; }
    void Show();
    void Hide();
    bool Visible() const noexcept;
    // Asks OnCloseQuery; when the form may close, it is hidden.
    void Close();

    TFormStyle FormStyle() const noexcept { return style_; }
    // fsSystemStayOnTop keeps the form above all windows, also where the display raises a
    // window that takes the focus above the stay-on-top ones (Wine without a window manager).
    void SetFormStyle(TFormStyle style);
    TModalResult ModalResult() const noexcept { return modalResult_; }
    void SetModalResult(TModalResult result);

    // Called by the message loop for every message queued to the form or its controls,
    // before the dialog's own keyboard handling; true when the message is handled.
    bool PreviewMessage(const MSG& msg);
    // The message loop's step for forms (Application.MessagePreview): a message queued to a
    // form of this module gets PreviewMessage and then the dialog's keyboard handling; true
    // when one of them took it.
    static bool TakeQueuedMessage(MSG& msg);

    // The control bound to the layout's control ID id, as a C: how a test drives a form's
    // controls as a user would, without the form giving them away. Raises when none is.
    template <class C = TControl>
    C& BoundControl(int id) const {
        C* control = dynamic_cast<C*>(BoundControlWithId(id));
        if (control == nullptr) RaiseNoBoundControl(id);
        return *control;
    }

    bool KeyPreview = false;  // OnKeyDown sees key presses before the focused control
    std::function<void(TForm& sender)> OnCreate;
    std::function<void(TForm& sender, bool& canClose)> OnCloseQuery;
    std::function<void(TForm& sender, WORD& key, unsigned shift)> OnKeyDown;

protected:
    // Creates the window (hidden) from the dialog layout dialogId of module.
    explicit TForm(int dialogId, HINSTANCE module = ThisModule());

    // The last step of Create; overrides call the base at their end.
    virtual void Constructed();
    // Consulted for each key message (0x100 to 0x108) that reaches a control of the form,
    // before the control handles it; true = handled, the control does not see it.
    virtual bool ControlKeyHook(HWND control, const MSG& msg);
    // The dialog procedure's handling; a result means handled (see DialogProc).
    virtual INT_PTR FormMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

    // Wraps the layout's control with that ID in a C, constructed as C(*this, handle, args...).
    template <class C = TControl, class... Args>
    C& Bind(int id, Args&&... args) {
        auto control = std::make_unique<C>(*this, Control(id), std::forward<Args>(args)...);
        C& result = *control;
        controls_.push_back(std::move(control));
        return result;
    }
    HWND Control(int id) const;  // raises when the layout has no such control
    // Puts a shown stay-on-top form on top of the display's windows again.
    void Restack();
    void PutOnTop();
    // Places the form and its controls by a layout of its module in pixels at 96 dpi, scaled to the
    // screen's resolution, in the layout's font at the same scale (see PixelLayout.h).
    void LayOutInPixels(int dialogId, int dropHeight = 150);
    // The font the layout gave the form; null before LayOutInPixels.
    HFONT Font() const noexcept { return font_.get(); }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR Reflect(UINT msg, WPARAM wParam, LPARAM lParam, HWND control);
    TControl* BoundControl(HWND window) const noexcept;
    TControl* BoundControlWithId(int id) const noexcept;
    [[noreturn]] static void RaiseNoBoundControl(int id);

    // Before the window: the controls use the font until the window is gone.
    TFontHandle font_;
    HINSTANCE module_;
    TWindowHandle window_;
    HWND handle_ = nullptr;
    TFormStyle style_ = TFormStyle::fsNormal;
    TWindowHandle topMark_;  // see PutOnTop
    TModalResult modalResult_ = mrNone;
    std::vector<std::unique_ptr<TControl>> controls_;
};
