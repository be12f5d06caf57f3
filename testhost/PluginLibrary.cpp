/*
 * Binds a plugin DLL's exports to the struct's function pointers and feeds the plugin notification
 * records. The pointers are usable once Load has returned true. Unload leaves them at their old
 * addresses, so nothing may be called through them afterwards.
 */
#include "PluginLibrary.h"

#include <cstring>

#include "HostLog.h"

namespace {

template <class F>
bool Find(HMODULE module, const char* name, F& function) {
    function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (function == nullptr) HostLog("export %s missing", name);
    return function != nullptr;
}

}  // namespace

bool PluginLibrary::Load(const std::wstring& path) {
    module = LoadLibraryW(path.c_str());
    if (module == nullptr) {
        HostLog("load failed %lu %s", GetLastError(), ToUtf8(path).c_str());
        return false;
    }
    HostLog("loaded %s", ToUtf8(path).c_str());
    bool all = Find(module, "setInfo", setInfo);
    // Find stands before && so that it runs even after an earlier miss; the other way round, the
    // short circuit would log just the first missing export.
    all = Find(module, "getName", getName) && all;
    all = Find(module, "getFuncsArray", getFuncsArray) && all;
    all = Find(module, "beNotified", beNotified) && all;
    all = Find(module, "messageProc", messageProc) && all;
    all = Find(module, "isUnicode", isUnicode) && all;
    return all;
}

void PluginLibrary::Unload() {
    if (module == nullptr) return;
    FreeLibrary(module);
    module = nullptr;
    HostLog("unloaded");
}

void PluginLibrary::Notify(HWND from, std::uintptr_t id, std::uint32_t code,
                           std::int32_t modificationType, std::int32_t updated) {
    // Fields we do not set carry a pattern, so a plugin that reads them misbehaves visibly.
    alignas(8) unsigned char record[wire::kNotificationSize];
    std::memset(record, 0xCD, sizeof(record));
    // The handle and ID are pointer-wide: in 64 bits they fill bytes 0-7 and 8-15, with the code
    // at 16.
    std::memcpy(record + wire::kFromOffset, &from, sizeof(from));
    std::memcpy(record + wire::kIdOffset, &id, sizeof(id));
    std::memcpy(record + wire::kCodeOffset, &code, sizeof(code));
    std::memcpy(record + wire::kModificationTypeOffset, &modificationType,
                sizeof(modificationType));
    std::memcpy(record + wire::kUpdatedOffset, &updated, sizeof(updated));
    // The record lives on this stack frame, so its address is valid only during the call.
    beNotified(record);
}
