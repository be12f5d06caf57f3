// A plugin for the tests of the frame: its hooks and commands report what they see as debug
// lines "TestPlugin: ...", a few hooks raise on a marked value, and its forms exercise the
// host-owned dialog base. Loaded into the stand-in editor by the tests.

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Application.h"
#include "NppForms.h"
#include "NppPlugin.h"
#include "OSError.h"
#include "TestPluginResources.h"

namespace {

// Decimal 2989, the form in which the "%llu" and "%d" reports print it. It is compared with a
// buffer id, an update mask and a modification type alike, so an ordinary notification must not
// carry it.
constexpr std::int32_t kRaise = 0xBAD;  // hooks raise for this value

// The format attribute makes the compiler check each call's arguments against its format string.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the message behind the 12 characters of the prefix, so 1012 bytes remain for it and its
// terminator. vsnprintf cuts anything longer. The text goes out in a single OutputDebugStringA
// call, so one report stays one debug string.
void Trace(const char* format, ...) {
    char text[1024] = "TestPlugin: ";
    const size_t prefix = std::char_traits<char>::length(text);
    va_list args;
    va_start(args, format);
    vsnprintf(text + prefix, sizeof(text) - prefix, format, args);
    va_end(args);
    OutputDebugStringA(text);
}

bool Topmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Sees its key messages first as CN_KEYDOWN; claims the letter X.
class TKeyRecorder : public TControl {
public:
    using TControl::TControl;

protected:
    // The key's code is logged in decimal: the letter X gives "cn-keydown 88" and the answer 1.
    // WM_KEYDOWN is only logged and still goes to Inherited, so the control keeps its own key
    // handling.
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == CN_KEYDOWN) {
            Trace("cn-keydown %llu", static_cast<unsigned long long>(wParam));
            return wParam == 'X' ? 1 : 0;
        }
        if (msg == WM_KEYDOWN) Trace("keydown %llu", static_cast<unsigned long long>(wParam));
        return Inherited(msg, wParam, lParam);
    }
};

// Calls an action when clicked.
class TClickButton : public TControl {
public:
    TClickButton(TForm& form, HWND handle, void (*onClick)(TForm&))
        : TControl(form, handle), onClick_(onClick) {}

protected:
    // The notification code is in the high word of wParam. Only BN_CLICKED is consumed here; other
    // notifications go on to Inherited. Nothing is caught, so an error in the action leaves
    // through this window procedure.
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == CN_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            onClick_(Form());
            return 0;
        }
        return Inherited(msg, wParam, lParam);
    }

private:
    // A plain function pointer, so a lambda bound to it cannot capture; the action reaches its
    // state through the form it is given.
    void (*onClick_)(TForm&);
};

class TTestForm : public TNppForm {
public:
    // One constructor hands a plugin to the base and the other hands none. Theming creates a form
    // each way and reports on both.
    TTestForm(TNppPlugin* plugin, int number) : TNppForm(plugin, IDD_TESTFORM) { Setup(number); }
    explicit TTestForm(int number) : TNppForm(IDD_TESTFORM) { Setup(number); }

private:
    // Runs in the constructor body, after the TNppForm base is built, because the title and the
    // bindings need the dialog's window and its controls.
    void Setup(int number) {
        SetWindowTextW(Handle(), (L"Test form " + std::to_wstring(number)).c_str());
        Bind<TKeyRecorder>(IDC_KEYS);
        Bind<TClickButton>(IDC_RAISE, [](TForm&) { throw EInvalidOperation(u"Click failed"); });
        Bind<TClickButton>(IDC_CLOSE, [](TForm& form) { form.Close(); });
    }
};

class TTestPlugin : public TNppPlugin {
public:
    TTestPlugin() {
        // With no buffer the call returns the size needed including the terminator, so a variable
        // that is set to nothing still counts as present. Zero means it does not exist, and the
        // plugin then has its usual name.
        DisplayName =
            GetEnvironmentVariableW(L"TESTPLUGIN_EMPTY_NAME", nullptr, 0) ? u"" : u"TestPlugin";
        // This command has to stay first, because OnToolbarReady gives the toolbar images to
        // GetCommandId(0).
        AddCommand(u"&Show form", CommandRoutine<&TTestPlugin::ShowForm>);
        AddCommand(u"-separator", CommandRoutine<&TTestPlugin::Nothing>);
        // The name has 71 code units, ampersand included, so 8 lie beyond the limit it mentions.
        AddCommand(u"&A command whose name is longer than sixty-three UTF-16 code units, cut",
                   CommandRoutine<&TTestPlugin::Nothing>);
        AddCommand(u"&Versions", CommandRoutine<&TTestPlugin::ReportVersions>);
        AddCommand(u"S&election", CommandRoutine<&TTestPlugin::ReportSelection>);
        AddCommand(u"&Theming", CommandRoutine<&TTestPlugin::Theming>);
        AddCommand(u"&Escaping error", CommandRoutine<&TTestPlugin::EscapingError>);
        AddCommand(u"&Config folder", CommandRoutine<&TTestPlugin::ReportConfigDir>);
        Trace("created");
    }
    // The icon holds its own copies of the bitmaps it was made from, so icon and bitmap are freed
    // separately. Both are still null if OnToolbarReady never ran.
    ~TTestPlugin() override {
        Trace("destroyed");
        if (icon_ != nullptr) DestroyIcon(icon_);
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }

    // The images must exist before either structure is filled, since the handles are copied into
    // it. Host version 8.0 decides which message is sent; the newer structure has a separate dark
    // mode icon, and the same icon serves for both there.
    void OnToolbarReady() override {
        Trace("hook OnToolbarReady");
        MakeImages();
        if (NppVersionAtLeast(8, 0)) {
            toolbarIconsWithDarkMode icons{bitmap_, icon_, icon_};
            SendHostMessage(NPPM_ADDTOOLBARICON_FORDARKMODE, static_cast<WPARAM>(GetCommandId(0)),
                            reinterpret_cast<LPARAM>(&icons));
        } else {
            toolbarIcons icons{bitmap_, icon_};
            SendHostMessage(NPPM_ADDTOOLBARICON_DEPRECATED, static_cast<WPARAM>(GetCommandId(0)),
                            reinterpret_cast<LPARAM>(&icons));
        }
    }
    void OnHostShutdown() override { Trace("hook OnHostShutdown"); }
    void OnBufferActivated(std::uintptr_t id) override {
        Trace("hook OnBufferActivated %llu", static_cast<unsigned long long>(id));
        // The report comes before the raise, so the log shows the call even when the hook fails.
        // The three raising hooks each throw a different type: this one a class of the frame, the
        // others a standard exception and an int.
        if (id == kRaise) throw EInvalidOperation(u"buffer hook failed");
    }
    void OnFileClosed(std::uintptr_t id) override {
        Trace("hook OnFileClosed %llu", static_cast<unsigned long long>(id));
    }
    void OnEditorUpdateUI(HWND editor, std::int32_t updated) override {
        Trace("hook OnEditorUpdateUI %s %d", ViewName(editor), updated);
        if (updated == kRaise) throw std::runtime_error("update hook failed");
    }
    void OnEditorModified(HWND editor, std::int32_t type) override {
        Trace("hook OnEditorModified %s %d", ViewName(editor), type);
        // An int carries neither message nor class name, so a handler for exception classes does
        // not match it.
        if (type == kRaise) throw 42;
    }

    void Nothing() {}

    // The number is kept in a local because forms_ may move on while the modal loop runs. The form
    // object outlives ShowModal, so its window style can still be read for the last report.
    void ShowForm() {
        const int number = ++forms_;
        auto form = TForm::Create<TTestForm>(this, number);
        Trace("form %d shown", number);
        const TModalResult result = form->ShowModal();
        Trace("form %d result %d topmost %d", number, result, Topmost(form->Handle()));
    }

    void ReportVersions() {
        Trace("version %u at8.0=%d at8.400=%d at8.540=%d", GetHostVersion(),
              NppVersionAtLeast(8, 0), NppVersionAtLeast(8, 400), NppVersionAtLeast(8, 540));
    }

    void ReportConfigDir() {
        const std::u16string folder = GetPluginsConfigDir();
        // Each UTF-16 unit is narrowed to one char, which is exact for ASCII paths. The brackets
        // make an empty folder visible as "[]".
        Trace("config [%s]", std::string(folder.begin(), folder.end()).c_str());
    }

    // Prints the selection as hexadecimal code units so that the report stays ASCII: "A" in the
    // main view gives "selection main 0041", and an empty selection gives only the view's name. A
    // space, four digits and the terminator take 6 of the 8 chars in hex.
    void ReportSelection() {
        try {
            HWND editor = GetCurrentEditor();
            const std::u16string text = GetSelectedText();
            std::string units;
            for (char16_t unit : text) {
                char hex[8];
                snprintf(hex, sizeof(hex), " %04X", static_cast<unsigned>(unit));
                units += hex;
            }
            Trace("selection %s%s", ViewName(editor), units.c_str());
        } catch (const EOSError& e) {
            Trace("selection error %s %lu", e.ClassName(), e.ErrorCode());
            throw;  // and the frame reports it to the user
        }
    }

    // Neither form is shown, so the reports cover the state after creation and after toggling
    // alone. The linked form is toggled twice and the unlinked one once, with its state read
    // before and after.
    void Theming() {
        auto linked = TForm::Create<TTestForm>(this, 0);
        Trace("linked init=%d", linked->DarkModeInitialized());
        linked->ToggleDarkMode();
        linked->ToggleDarkMode();
        auto unlinked = TForm::Create<TTestForm>(0);
        Trace("unlinked init=%d link=%d", unlinked->DarkModeInitialized(),
              unlinked->PluginLink() != nullptr);
        unlinked->ToggleDarkMode();
        Trace("unlinked after=%d", unlinked->DarkModeInitialized());
    }

    // With capture off, an error in an event handler leaves the modal loop.
    void EscapingError() {
        // Turns capture on again however the command ends, even by an error that the handler below
        // does not take. Declared before the form, it is destroyed after it, so the form goes away
        // while capture is still off.
        struct CaptureAgainAtEnd {
            ~CaptureAgainAtEnd() { Application.CaptureExceptions = true; }
        } restore;
        Application.CaptureExceptions = false;
        // Created outside the try block so that the window still exists when the handler reads its
        // style.
        auto form = TForm::Create<TTestForm>(this, ++forms_);
        try {
            form->ShowModal();
            Trace("not escaped");
        } catch (const Exception& e) {
            Trace("escaped %s topmost %d", e.ClassName(), Topmost(form->Handle()));
        }
    }

private:
    const char* ViewName(HWND editor) const {
        if (editor == HostWindows._scintillaMainHandle) return "main";
        if (editor == HostWindows._scintillaSecondHandle) return "second";
        return "other";
    }

    // Runs its body once; a second call would overwrite handles that the destructor has to free.
    // The colour is 0xAARRGGBB: opaque, red 0x20, green 0x60, blue 0xC0. CreateIconIndirect copies
    // its bitmaps, so the mask can go at once, while bitmap_ is kept for the toolbar.
    void MakeImages() {
        if (bitmap_ != nullptr) return;
        unsigned pixels[16 * 16];
        for (unsigned& pixel : pixels) pixel = 0xFF2060C0;
        bitmap_ = CreateBitmap(16, 16, 1, 32, pixels);
        HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
        ICONINFO info{TRUE, 0, 0, mask, bitmap_};
        icon_ = CreateIconIndirect(&info);
        DeleteObject(mask);
    }

    // Counts the forms of ShowForm and EscapingError together, so the first is number 1. Theming's
    // forms are titled 0 and do not count.
    int forms_ = 0;
    HBITMAP bitmap_ = nullptr;
    HICON icon_ = nullptr;
};

}  // namespace

// Stands outside the unnamed namespace so that other source files can link to it. The caller owns
// the plugin.
std::unique_ptr<TNppPlugin> CreatePlugin() { return std::make_unique<TTestPlugin>(); }
