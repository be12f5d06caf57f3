#pragma once
// Owners for every Win32 resource the program holds: each releases its handle, puts back what
// it changed or re-enables what it disabled when it goes out of scope. They can be moved (the
// moved-from one releases nothing) but never copied.

#include <windows.h>
// After windows.h: COM's initialisation and interfaces.
#include <objbase.h>

#include <memory>
#include <type_traits>
#include <utility>

// Handles that std::unique_ptr owns with the matching release call.
struct TGdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
template <class THandle>
using TGdiObject = std::unique_ptr<std::remove_pointer_t<THandle>, TGdiObjectDeleter>;
using TBrushHandle = TGdiObject<HBRUSH>;
using TRegionHandle = TGdiObject<HRGN>;
using TBitmapHandle = TGdiObject<HBITMAP>;
using TFontHandle = TGdiObject<HFONT>;

struct TEnhMetaFileDeleter {
    void operator()(HENHMETAFILE metafile) const noexcept { DeleteEnhMetaFile(metafile); }
};
using TEnhMetaFileHandle =
    std::unique_ptr<std::remove_pointer_t<HENHMETAFILE>, TEnhMetaFileDeleter>;

// A file opened with CreateFileW; INVALID_HANDLE_VALUE is checked before it is owned.
struct TFileCloser {
    void operator()(HANDLE file) const noexcept { CloseHandle(file); }
};
using TFileHandle = std::unique_ptr<void, TFileCloser>;

// A search of FindFirstFileW; INVALID_HANDLE_VALUE, which it returns on failure, is not closed.
struct TFindCloser {
    void operator()(HANDLE search) const noexcept {
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
};
using TFindHandle = std::unique_ptr<void, TFindCloser>;

struct TWindowDestroyer {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using TWindowHandle = std::unique_ptr<HWND__, TWindowDestroyer>;

// A hook procedure of this thread, removed at the end.
struct THookRemover {
    void operator()(HHOOK hook) const noexcept { UnhookWindowsHookEx(hook); }
};
using THookHandle = std::unique_ptr<std::remove_pointer_t<HHOOK>, THookRemover>;

struct TMenuDestroyer {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
using TMenuHandle = std::unique_ptr<HMENU__, TMenuDestroyer>;

// The screen's device context, when needed, for as long as the guard lives.
class TScreenDC {
public:
    explicit TScreenDC(bool needed = true) : dc_(needed ? GetDC(nullptr) : nullptr) {}
    TScreenDC(TScreenDC&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
    ~TScreenDC() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    TScreenDC& operator=(TScreenDC&&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
};

// A memory device context, deleted at the end.
class TMemoryDC {
public:
    explicit TMemoryDC(HDC compatibleWith = nullptr) : dc_(CreateCompatibleDC(compatibleWith)) {}
    TMemoryDC(TMemoryDC&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
    ~TMemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    TMemoryDC& operator=(TMemoryDC&&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
};

// Selects an object into a device context and puts the previous one back.
class TSelection {
public:
    TSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    TSelection(TSelection&& other) noexcept
        : dc_(other.dc_), previous_(std::exchange(other.previous_, nullptr)) {}
    ~TSelection() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    TSelection& operator=(TSelection&&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Sets a device context's stretching mode and restores the previous one.
class TStretchMode {
public:
    TStretchMode(HDC dc, int mode) : dc_(dc), previous_(SetStretchBltMode(dc, mode)) {}
    TStretchMode(TStretchMode&& other) noexcept
        : dc_(other.dc_), previous_(std::exchange(other.previous_, 0)) {}
    ~TStretchMode() {
        if (previous_) SetStretchBltMode(dc_, previous_);
    }
    TStretchMode& operator=(TStretchMode&&) = delete;

private:
    HDC dc_;
    int previous_;
};

// A memory device context with a bitmap selected into it, for drawing on the bitmap with
// GDI. Pending GDI drawing is flushed to the bitmap's memory when it ends.
class TBitmapDC {
public:
    explicit TBitmapDC(HBITMAP bitmap) : selection_(dc_.Handle(), bitmap) {}
    TBitmapDC(TBitmapDC&&) noexcept = default;
    ~TBitmapDC() { GdiFlush(); }
    TBitmapDC& operator=(TBitmapDC&&) = delete;
    HDC Handle() const { return dc_.Handle(); }

private:
    TMemoryDC dc_;
    TSelection selection_;
};

// Disables a window (the owner of a modal one) and enables it again at the end.
class TOwnerDisabled {
public:
    explicit TOwnerDisabled(HWND owner) : owner_(owner) { EnableWindow(owner_, FALSE); }
    TOwnerDisabled(TOwnerDisabled&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)) {}
    ~TOwnerDisabled() {
        if (owner_) EnableWindow(owner_, TRUE);
    }
    TOwnerDisabled& operator=(TOwnerDisabled&&) = delete;

private:
    HWND owner_;
};

// Movable global memory, as the clipboard takes it; freed unless released to a new owner.
class TGlobalMemory {
public:
    explicit TGlobalMemory(SIZE_T size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size)) {}
    TGlobalMemory(TGlobalMemory&& other) noexcept : memory_(other.Release()) {}
    ~TGlobalMemory() {
        if (memory_) GlobalFree(memory_);
    }
    TGlobalMemory& operator=(TGlobalMemory&&) = delete;
    HGLOBAL Handle() const { return memory_; }
    HGLOBAL Release() { return std::exchange(memory_, nullptr); }

private:
    HGLOBAL memory_;
};

// Global memory locked for reading or writing; null data when it could not be locked.
class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
    TGlobalLock(TGlobalLock&& other) noexcept
        : memory_(other.memory_), data_(std::exchange(other.data_, nullptr)) {}
    ~TGlobalLock() {
        if (data_) GlobalUnlock(memory_);
    }
    TGlobalLock& operator=(TGlobalLock&&) = delete;
    unsigned char* Data() const { return static_cast<unsigned char*>(data_); }

private:
    HGLOBAL memory_;
    void* data_;
};

// Opens the clipboard, waiting up to about a second while another program holds it (programs
// that watch the clipboard open it for a moment after every change), and closes it again.
class TOpenClipboard {
public:
    explicit TOpenClipboard(HWND owner, DWORD patienceMs = 1000) {
        const ULONGLONG start = GetTickCount64();
        while (!(open_ = OpenClipboard(owner) != FALSE) && GetTickCount64() - start < patienceMs)
            Sleep(10);
    }
    TOpenClipboard(TOpenClipboard&& other) noexcept : open_(std::exchange(other.open_, false)) {}
    ~TOpenClipboard() {
        if (open_) CloseClipboard();
    }
    TOpenClipboard& operator=(TOpenClipboard&&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};

// A COM interface pointer, released at the end.
struct TComReleaser {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
template <class TInterface>
using TComPtr = std::unique_ptr<TInterface, TComReleaser>;

// COM initialised on this thread (single-threaded apartment) for as long as the guard lives;
// uninitialised at the end only when this guard's call succeeded (also when COM was already
// initialised, which the call counts too).
class TComInitialized {
public:
    TComInitialized() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    TComInitialized(TComInitialized&& other) noexcept
        : result_(std::exchange(other.result_, E_FAIL)) {}
    ~TComInitialized() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    TComInitialized& operator=(TComInitialized&&) = delete;
    // RPC_E_CHANGED_MODE: the thread has COM in another apartment already, which serves too.
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};
