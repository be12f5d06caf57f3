#pragma once
// Vector output as enhanced metafiles. TMetafile holds one metafile in memory with its
// physical frame; TMetafileCanvas records drawing into a new metafile and hands it to a
// TMetafile when it closes; MakeQRMetafile records the symbol at a dot size.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Canvas.h"
#include "DrawQRCode.h"
#include "Exception.h"
#include "GdiCanvas.h"
#include "ModuleGrid.h"
#include "QRCodeGenerator.h"
#include "WinGuards.h"

// The recording device context could not be created, or the recording could not be closed.
class EOutOfResources : public Exception {
public:
    EOutOfResources() : Exception(u"Out of Resources") {}
    const char* ClassName() const noexcept override { return "EOutOfResources"; }
};

// A metafile handle whose header cannot be read.
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic() : Exception(u"Invalid Metafile") {}
    const char* ClassName() const noexcept override { return "EInvalidGraphic"; }
};

class TMetafile {
public:
    TMetafile() = default;
    TMetafile(const TMetafile&) = delete;
    TMetafile& operator=(const TMetafile&) = delete;

    // Null while empty. Owned by the metafile.
    HENHMETAFILE Handle() const { return handle_.get(); }
    // Takes the metafile over and reads its frame from the header; a null handle empties the
    // graphic. A handle whose header cannot be read raises EInvalidGraphic: it is deleted and
    // the previous metafile stays.
    void SetHandle(TEnhMetaFileHandle handle);

    bool Empty() const { return !handle_; }
    void Clear() { SetHandle(nullptr); }

    // The frame in 0.01 mm. Setting one drops the matching requested pixel size.
    int32_t FrameWidth() const { return frameWidth_; }
    int32_t FrameHeight() const { return frameHeight_; }
    void SetFrameWidth(int32_t value);
    void SetFrameHeight(int32_t value);

    // In pixels of the reference device: from the frame and the header once there is a
    // metafile, the requested size before that.
    int32_t Width() const;
    int32_t Height() const;
    void SetWidth(int32_t value);
    void SetHeight(int32_t value);

    // The two parts of the description; empty when there is none.
    std::u16string CreatorText() const;
    std::u16string TitleText() const;

    // Plays the metafile into the rectangle of the device context; nothing when empty.
    void Draw(HDC dc, const TRect& rect) const;

    // Writes the metafile as an .emf file: beside the target first, then moved onto it, so a
    // failure leaves no partial file and an existing file unchanged. Raises EFileWriteError
    // naming the file and the reason when it cannot be written. Returns whether the file was
    // written; an empty metafile writes nothing and raises nothing.
    bool SaveToFile(const std::u16string& fileName) const;

private:
    ENHMETAHEADER Header() const;
    std::u16string DescriptionPart(int part) const;

    TEnhMetaFileHandle handle_;
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
    int32_t requestedWidth_ = 0;
    int32_t requestedHeight_ = 0;
};

// Records into a new metafile on a reference device (the screen when none is given); drawing
// coordinates are that device's pixels. The frame is the metafile's frame, or its requested
// pixel size, or the whole device, converted to 0.01 mm. Raises EOutOfResources when the
// recording cannot be started.
class TMetafileCanvas {
public:
    // Passes the metafile's own description on.
    explicit TMetafileCanvas(TMetafile& metafile, HDC referenceDevice = nullptr);
    TMetafileCanvas(TMetafile& metafile, HDC referenceDevice, const std::u16string& creatorText,
                    const std::u16string& titleText);
    // Closes the recording and hands it to the metafile unless Close already did; a failure
    // here is not reported (use Close to see it).
    ~TMetafileCanvas();
    TMetafileCanvas(const TMetafileCanvas&) = delete;
    TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

    // Draws on the recording device context.
    TGdiCanvas& Canvas() { return canvas_; }
    HDC Handle() const { return canvas_.Handle(); }

    // Finishes the recording and gives it to the metafile. Raises EOutOfResources when GDI
    // cannot close it, EInvalidGraphic when the result is refused. Drawing ends here.
    void Close();

private:
    static HDC StartRecording(TMetafile& metafile, HDC referenceDevice,
                              const std::u16string& creatorText, const std::u16string& titleText);

    TMetafile& metafile_;
    TGdiCanvas canvas_;
    bool open_ = true;
};

// Records the symbol at dotSize pixels per module, plus a corner margin, in pixels of the
// screen, always proportionally; the bitmap kind is recorded as rectangles. The metafile is
// expected to be fresh. Raises EPictureTooLarge when the pixel size exceeds 32 bits.
void MakeQRMetafile(TMetafile& metafile, int32_t dotSize, const TModuleGrid& grid,
                    TColor background, TColor foreground, TQRDrawMode mode,
                    int32_t cornerThickness);
void MakeQRMetafile(TMetafile& metafile, int32_t dotSize, const TQRCodeGenerator& generator,
                    TColor background, TColor foreground, TQRDrawMode mode,
                    int32_t cornerThickness);
