#include "NppPlugin.h"

#include <algorithm>
#include <climits>

#include "DebugLine.h"
#include "ExceptionInfo.h"
#include "OSError.h"
#include "OwnedDialogs.h"
#include "Utf8.h"

TNppPlugin* Plugin = nullptr;

namespace {

constexpr UINT kEditorTimeoutMs = 5000;
// The longest path Windows accepts, in UTF-16 units.
constexpr LRESULT kLongestPath = 32767;

std::u16string AnsiToUtf16(const char* bytes, size_t count) {
    if (count == 0) return {};
    if (count > INT_MAX) throw EInvalidOperation(u"The selection is too large");
    const int length = static_cast<int>(count);
    const int size = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
    std::u16string text(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes, length, reinterpret_cast<wchar_t*>(text.data()), size);
    return text;
}

}  // namespace

TNppPlugin::TNppPlugin() = default;

// The shortcut records, the name and the table are owned members and go with the object.
TNppPlugin::~TNppPlugin() = default;

std::int32_t TNppPlugin::AddCommand(std::u16string_view name, PFUNCPLUGINCMD routine,
                                    std::unique_ptr<ShortcutKey> shortcut) {
    if (tableHandedOut_) {
        throw EInvalidOperation(u"Commands cannot be added after the editor has read them");
    }
    const auto index = static_cast<std::int32_t>(Commands.size());
    _TFuncItem& item = Commands.emplace_back();  // value-initialised: all zero
    const size_t length = std::min<size_t>(name.size(), kMenuItemSize - 1);
    std::copy_n(name.data(), length, reinterpret_cast<char16_t*>(item._itemName));
    item._pFunc = routine;
    item._pShKey = shortcut.get();
    if (shortcut) shortcuts_.push_back(std::move(shortcut));
    return index;
}

std::int32_t TNppPlugin::GetCommandId(std::int32_t index) const {
    return Commands.at(static_cast<size_t>(index))._cmdID;
}

_TFuncItem* TNppPlugin::CommandTable(std::int32_t& count) {
    tableHandedOut_ = true;
    count = static_cast<std::int32_t>(Commands.size());
    return Commands.empty() ? nullptr : Commands.data();
}

void TNppPlugin::SetInfo(const NppData& data) { HostWindows = data; }

void TNppPlugin::BeNotified(const SCNotification& notification) {
    try {
        Dispatch(notification);
    } catch (...) {
        WriteDebugLine(DisplayName, std::current_exception());
    }
}

void TNppPlugin::Dispatch(const SCNotification& notification) {
    const auto& header = notification.nmhdr;
    if (header.hwndFrom == HostWindows._nppHandle) {
        switch (header.code) {
            case NPPN_TBMODIFICATION:
                OnToolbarReady();
                break;
            case NPPN_FILEBEFORECLOSE:
                ClosingBufferId = SendHostMessage(NPPM_GETCURRENTBUFFERID, 0, 0);
                break;
            case NPPN_FILECLOSED:
                OnFileClosed(static_cast<std::uintptr_t>(ClosingBufferId));
                break;
            case NPPN_SHUTDOWN:
                OnHostShutdown();
                break;
            case NPPN_BUFFERACTIVATED:
                OnBufferActivated(header.idFrom);
                break;
            default:
                break;
        }
        return;
    }
    switch (header.code) {
        case SCN_UPDATEUI:
            OnEditorUpdateUI(header.hwndFrom, notification.updated);
            break;
        case SCN_MODIFIED:
            OnEditorModified(header.hwndFrom, notification.modificationType);
            break;
        default:
            break;
    }
}

void TNppPlugin::MessageProc(TMessage& message) {
    if (message.Msg != WM_CREATE) return;
    HMENU menu = GetMenu(HostWindows._nppHandle);
    for (const _TFuncItem& item : Commands) {
        if (item._itemName[0] == L'-') {
            // The separator keeps the command's identifier, so it stays findable by command.
            const auto id = static_cast<UINT>(item._cmdID);
            ModifyMenuA(menu, id, MF_BYCOMMAND | MF_SEPARATOR, id, nullptr);
        }
    }
}

LRESULT TNppPlugin::SendHostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return SendMessageW(HostWindows._nppHandle, msg, wParam, lParam);
}

LRESULT TNppPlugin::SendEditorMessage(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(editor, msg, wParam, lParam, SMTO_NORMAL, kEditorTimeoutMs, &answer) ==
        0) {
        const DWORD code = GetLastError();
        // A time-out that leaves no code is still reported as one, never as success.
        throw EOSError(code != 0 ? code : ERROR_TIMEOUT);
    }
    return static_cast<LRESULT>(answer);
}

std::uint16_t NormalizeMinorVersion(std::uint16_t minor) {
    const std::string digits = (std::to_string(minor) + "00").substr(0, 3);
    return static_cast<std::uint16_t>(std::stoi(digits));
}

std::uint32_t TNppPlugin::GetHostVersion() const {
    const auto answer = static_cast<std::uint32_t>(SendHostMessage(NPPM_GETNPPVERSION, 0, 0));
    const std::uint32_t major = answer >> 16;
    return major * 65536 + NormalizeMinorVersion(static_cast<std::uint16_t>(answer & 0xFFFF));
}

bool TNppPlugin::NppVersionAtLeast(std::uint16_t major, std::uint16_t minor) const {
    const std::uint32_t version = GetHostVersion();
    const std::uint32_t hostMajor = version >> 16;
    return hostMajor > major || (hostMajor == major && (version & 0xFFFF) >= minor);
}

HWND TNppPlugin::GetCurrentEditor() const {
    std::int32_t which = 0;
    SendHostMessage(NPPM_GETCURRENTSCINTILLA, 0, reinterpret_cast<LPARAM>(&which));
    return which != 0 ? HostWindows._scintillaSecondHandle : HostWindows._scintillaMainHandle;
}

bool TNppPlugin::SelectionLongerThan(std::size_t bytes) const {
    HWND editor = GetCurrentEditor();
    const LRESULT ranges = SendEditorMessage(editor, SCI_GETSELECTIONS, 0, 0);
    // The ranges' bytes alone, without the line ends a rectangle's rows are joined with: as
    // soon as they pass the limit, the text does too.
    std::size_t total = 0;
    for (LRESULT i = 0; i < ranges; ++i) {
        const auto range = static_cast<WPARAM>(i);
        const LRESULT start = SendEditorMessage(editor, SCI_GETSELECTIONNSTART, range, 0);
        const LRESULT end = SendEditorMessage(editor, SCI_GETSELECTIONNEND, range, 0);
        if (end > start) total += static_cast<std::size_t>(end - start);
        if (total > bytes) return true;
    }
    return false;
}

std::u16string TNppPlugin::GetSelectedText() const {
    HWND editor = GetCurrentEditor();
    LRESULT length = SendEditorMessage(editor, SCI_GETSELTEXT, 0, 0);
    // Newer editors leave the terminating NUL out of the length.
    if (NppVersionAtLeast(8, 400)) ++length;
    // No room for the copy and its NUL (a length of 0 from an older editor): asking for
    // the bytes could only write outside the buffer.
    if (length <= 0) return {};
    // One zero byte more than announced, for a view that writes its NUL behind the length.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    SendEditorMessage(editor, SCI_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    const LRESULT codePage = SendEditorMessage(editor, SCI_GETCODEPAGE, 0, 0);
    const auto count = static_cast<size_t>(length);
    if (codePage == SC_CP_UTF8) return Utf8ToUtf16(std::string_view(buffer.data(), count));
    return AnsiToUtf16(buffer.data(), count);
}

std::u16string TNppPlugin::GetPluginsConfigDir() const {
    // Newer editors give the length when asked without a buffer; older ones answer that with
    // 0 and take any buffer long enough, which MAX_PATH is for the folders they name.
    const LRESULT length = SendHostMessage(NPPM_GETPLUGINSCONFIGDIR, 0, 0);
    const size_t size = length > 0 && length < kLongestPath ? static_cast<size_t>(length) + 1
                                                            : static_cast<size_t>(MAX_PATH);
    std::vector<char16_t> folder(size + 1, u'\0');  // one more NUL that the editor never writes
    if (SendHostMessage(NPPM_GETPLUGINSCONFIGDIR, size, reinterpret_cast<LPARAM>(folder.data())) ==
        0) {
        return {};
    }
    return std::u16string(folder.data());
}

void TNppPlugin::RunCommand(void (*work)(TNppPlugin&)) noexcept {
    try {
        work(*this);
    } catch (...) {
        try {
            const TExceptionInfo info = DescribeException(std::current_exception());
            OwnedMessageBox(OwnerWindow(), info.Message, DisplayName, MB_OK | MB_ICONERROR);
        } catch (...) {
            WriteDebugLine(DisplayName, std::current_exception());
        }
    }
}
