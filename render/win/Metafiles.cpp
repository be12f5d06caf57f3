/*
 * Records a picture into an enhanced metafile, keeps it in memory and writes its bytes to disk.
 * The order matters: a pixel size is requested on an empty TMetafile, StartRecording turns it into
 * a frame in 0.01 mm and opens the recording context, drawing goes to that context, and Close
 * passes the finished handle to SetHandle. SetHandle reads the frame back from the header and
 * drops the request, so Width and Height answer from the request before a recording and from the
 * frame after it. MakeQRMetafile runs this whole sequence.
 */
#include "Metafiles.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "MakeQRBitmap.h"
#include "ReplacingFile.h"
#include "WideText.h"

namespace {

// Converts in two passes: the first call measures, the second fills the string. The length is
// passed explicitly, so no terminator is counted. Empty text returns early because the API treats
// a zero length as an error.
std::string ToAnsi(const std::u16string& text) {
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0) WideCharToMultiByte(CP_ACP, 0, wide, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::u16string FromAnsi(const char* text, int length) {
    if (length <= 0) return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::u16string out(static_cast<size_t>(std::max(size, 0)), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text, length, reinterpret_cast<wchar_t*>(out.data()), size);
    return out;
}

}  // namespace

void TMetafile::SetHandle(TEnhMetaFileHandle handle) {
    if (handle) {
        ENHMETAHEADER header{};
        // This check comes before the first member is changed, so a throw leaves the frame, the
        // requested size and the old handle as they were.
        if (GetEnhMetaFileHeader(handle.get(), sizeof header, &header) == 0)
            throw EInvalidGraphic();  // the refused handle is deleted on the way out
        frameWidth_ = header.rclFrame.right - header.rclFrame.left;
        frameHeight_ = header.rclFrame.bottom - header.rclFrame.top;
    } else {
        frameWidth_ = 0;
        frameHeight_ = 0;
    }
    // A request left here would come back as the width of a later empty state, since Width returns
    // it whenever there is no handle.
    requestedWidth_ = 0;
    requestedHeight_ = 0;
    handle_ = std::move(handle);
}

void TMetafile::SetFrameWidth(int32_t value) {
    // On an empty metafile Width then returns 0 until a recording is handed over, although the
    // frame is set.
    requestedWidth_ = 0;
    frameWidth_ = value;
}

void TMetafile::SetFrameHeight(int32_t value) {
    requestedHeight_ = 0;
    frameHeight_ = value;
}

// Callers test handle_ first. SetHandle accepted the handle only after reading its header, so the
// same read is expected to succeed here.
ENHMETAHEADER TMetafile::Header() const {
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(handle_.get(), sizeof header, &header);
    return header;
}

int32_t TMetafile::Width() const {
    if (!handle_) return requestedWidth_;
    const ENHMETAHEADER h = Header();
    // Converts 0.01 mm to device pixels, rounding to nearest. A frame of 5000 (50 mm) on a device
    // 1920 pixels and 480 mm wide gives 5000 * 1920 / 48000 = 200.
    return MulDiv(frameWidth_, h.szlDevice.cx, h.szlMillimeters.cx * 100);
}

int32_t TMetafile::Height() const {
    if (!handle_) return requestedHeight_;
    const ENHMETAHEADER h = Header();
    return MulDiv(frameHeight_, h.szlDevice.cy, h.szlMillimeters.cy * 100);
}

void TMetafile::SetWidth(int32_t value) {
    if (!handle_) {
        requestedWidth_ = value;
        return;
    }
    const ENHMETAHEADER h = Header();
    // The inverse of Width: 200 pixels on a 1920 pixel, 480 mm device give 200 * 48000 / 1920 =
    // 5000. Only frameWidth_ changes; the header inside the handle stays as recorded.
    SetFrameWidth(MulDiv(value, h.szlMillimeters.cx * 100, h.szlDevice.cx));
}

void TMetafile::SetHeight(int32_t value) {
    if (!handle_) {
        requestedHeight_ = value;
        return;
    }
    const ENHMETAHEADER h = Header();
    SetFrameHeight(MulDiv(value, h.szlMillimeters.cy * 100, h.szlDevice.cy));
}

// The description is creator, NUL, title, NUL, NUL.
std::u16string TMetafile::DescriptionPart(int part) const {
    if (!handle_) return {};
    const UINT size = GetEnhMetaFileDescriptionA(handle_.get(), 0, nullptr);
    if (size == 0 || size == GDI_ERROR) return {};
    // With two extra NULs the length searches below end inside the buffer for parts 0 and 1, the
    // two that are asked for.
    std::vector<char> text(size + 2, '\0');  // room for missing terminators
    GetEnhMetaFileDescriptionA(handle_.get(), size, text.data());
    const char* begin = text.data();
    // Each step skips one string and its NUL. For "App", NUL, "Doc", NUL, NUL, part 1 starts at
    // offset 4.
    for (int i = 0; i < part; ++i) begin += std::char_traits<char>::length(begin) + 1;
    // Without a separator, a description of 3 characters would put part 1 at offset 4, past its
    // end, and the part counts as empty.
    if (begin >= text.data() + size) return {};
    return FromAnsi(begin, static_cast<int>(std::char_traits<char>::length(begin)));
}

std::u16string TMetafile::CreatorText() const { return DescriptionPart(0); }

std::u16string TMetafile::TitleText() const { return DescriptionPart(1); }

void TMetafile::Draw(HDC dc, const TRect& rect) const {
    if (!handle_) return;
    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    PlayEnhMetaFile(dc, handle_.get(), &r);
}

bool TMetafile::SaveToFile(const std::u16string& fileName) const {
    if (!handle_) return false;
    // The file is the metafile's own bytes, as GDI would copy them to a file.
    const UINT size = GetEnhMetaFileBits(handle_.get(), 0, nullptr);
    std::vector<BYTE> bits(size);
    // A failed or short copy raises before the file object is created, so nothing on disk is
    // touched.
    if (size == 0 || GetEnhMetaFileBits(handle_.get(), size, bits.data()) != size) {
        throw EFileWriteError(u"Cannot write the file \"" + fileName + u"\": " +
                              EOutOfResources().Message() + u".");
    }
    TReplacingFile file(fileName);
    file.Write(bits.data(), bits.size());
    file.Commit();
    return true;
}

// Both texts are read before recording starts, while the metafile still holds its old handle. An
// empty metafile yields two empty strings and so a recording without a description.
TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC referenceDevice)
    : TMetafileCanvas(metafile, referenceDevice, metafile.CreatorText(), metafile.TitleText()) {}

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC referenceDevice,
                                 const std::u16string& creatorText, const std::u16string& titleText)
    : metafile_(metafile),
      canvas_(StartRecording(metafile, referenceDevice, creatorText, titleText)) {}

// Static because it runs while canvas_ is being initialised. If it throws, the object was never
// constructed and its destructor does not run, so there is no recording to close.
HDC TMetafileCanvas::StartRecording(TMetafile& metafile, HDC referenceDevice,
                                    const std::u16string& creatorText,
                                    const std::u16string& titleText) {
    const TScreenDC screen(referenceDevice == nullptr);  // released on every path
    const HDC reference = referenceDevice ? referenceDevice : screen.Handle();
    // A frame that is already set wins. Otherwise a request of 200 pixels on a 1920 pixel, 480 mm
    // reference becomes 200 * 48000 / 1920 = 5000, and no request gives the full 48000.
    if (metafile.FrameWidth() == 0) {
        const int size = GetDeviceCaps(reference, HORZSIZE) * 100;
        metafile.SetFrameWidth(metafile.Width() == 0 ? size
                                                     : MulDiv(metafile.Width(), size,
                                                              GetDeviceCaps(reference, HORZRES)));
    }
    if (metafile.FrameHeight() == 0) {
        const int size = GetDeviceCaps(reference, VERTSIZE) * 100;
        metafile.SetFrameHeight(metafile.Height() == 0 ? size
                                                       : MulDiv(metafile.Height(), size,
                                                                GetDeviceCaps(reference, VERTRES)));
    }
    const RECT frame{0, 0, metafile.FrameWidth(), metafile.FrameHeight()};

    std::string description;
    // With only a title the text begins with a NUL, which keeps the title in second place for
    // DescriptionPart. With neither, a null pointer is passed instead of an empty description.
    if (!creatorText.empty() || !titleText.empty()) {
        description = ToAnsi(creatorText);
        description += '\0';
        description += ToAnsi(titleText);
        description += '\0';  // the string's own terminator makes the second NUL
    }
    // The null file name makes GDI record in memory.
    const HDC recorder = CreateEnhMetaFileA(reference, nullptr, &frame,
                                            description.empty() ? nullptr : description.c_str());
    if (!recorder) throw EOutOfResources();
    return recorder;
}

void TMetafileCanvas::Close() {
    if (!open_) return;
    // Cleared before anything can fail, so a Close that throws is not repeated by the destructor
    // on a context that GDI has already ended.
    open_ = false;
    TEnhMetaFileHandle recording(CloseEnhMetaFile(canvas_.Handle()));
    if (!recording) throw EOutOfResources();
    metafile_.SetHandle(std::move(recording));
}

// An exception leaving a destructor would end the program. Both errors raised by Close derive from
// Exception and are caught here.
TMetafileCanvas::~TMetafileCanvas() {
    try {
        Close();
    } catch (const Exception&) {
        // Only reached while another error is already on its way, or by a caller that chose
        // not to call Close; the metafile keeps what it had.
    }
}

void MakeQRMetafile(TMetafile& metafile, int32_t dotSize, const TModuleGrid& grid,
                    TColor background, TColor foreground, TQRDrawMode mode,
                    int32_t cornerThickness) {
    const auto [w, h] = QRPictureSize(dotSize, grid, cornerThickness);

    // The size must be set before the recorder is built, because its constructor derives the frame
    // from it. Drawing then uses the same w by h pixels of the screen.
    metafile.SetWidth(w);
    metafile.SetHeight(h);
    // Closed and handed over also when drawing raises; the error then continues.
    TMetafileCanvas recorder(metafile);
    TGdiCanvas& canvas = recorder.Canvas();
    canvas.SetBrushColor(background);
    canvas.SetPenColor(foreground);
    // A metafile never holds a bitmap of the symbol.
    DrawQRCode(canvas, TRect{0, 0, w, h}, grid, cornerThickness,
               mode == qdmBitmap ? qdmRectangles : mode, true);
    // Closing explicitly lets a failure reach the caller; the destructor would swallow it.
    recorder.Close();
}

void MakeQRMetafile(TMetafile& metafile, int32_t dotSize, const TQRCodeGenerator& generator,
                    TColor background, TColor foreground, TQRDrawMode mode,
                    int32_t cornerThickness) {
    MakeQRMetafile(metafile, dotSize, TGeneratorGrid(generator), background, foreground, mode,
                   cornerThickness);
}
