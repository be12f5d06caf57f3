#pragma once
// Owners for the GDI handles the drawing uses: each releases its handle or undoes its
// selection when it goes out of scope.

#include <windows.h>

#include <memory>
#include <type_traits>

struct TGdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <class THandle>
using TGdiObject = std::unique_ptr<std::remove_pointer_t<THandle>, TGdiObjectDeleter>;
using TBrushHandle = TGdiObject<HBRUSH>;
using TRegionHandle = TGdiObject<HRGN>;
using TBitmapHandle = TGdiObject<HBITMAP>;

// Selects an object into a device context and puts the previous one back.
class TSelection {
public:
    TSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~TSelection() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Sets a device context's stretching mode and restores the previous one.
class TStretchMode {
public:
    TStretchMode(HDC dc, int mode) : dc_(dc), previous_(SetStretchBltMode(dc, mode)) {}
    ~TStretchMode() {
        if (previous_) SetStretchBltMode(dc_, previous_);
    }
    TStretchMode(const TStretchMode&) = delete;
    TStretchMode& operator=(const TStretchMode&) = delete;

private:
    HDC dc_;
    int previous_;
};

// The screen's device context for as long as it is needed.
class TScreenDC {
public:
    explicit TScreenDC(bool needed = true) : dc_(needed ? GetDC(nullptr) : nullptr) {}
    ~TScreenDC() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
};

// A memory device context, deleted at the end.
class TMemoryDC {
public:
    explicit TMemoryDC(HDC compatibleWith = nullptr) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~TMemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
};

// A memory device context with a bitmap selected into it, for drawing on the bitmap with
// GDI. Pending GDI drawing is flushed to the bitmap's memory when it ends.
class TBitmapDC {
public:
    explicit TBitmapDC(HBITMAP bitmap) : selection_(dc_.Handle(), bitmap) {}
    ~TBitmapDC() { GdiFlush(); }
    TBitmapDC(const TBitmapDC&) = delete;
    TBitmapDC& operator=(const TBitmapDC&) = delete;
    HDC Handle() const { return dc_.Handle(); }

private:
    TMemoryDC dc_;
    TSelection selection_;
};
