// Picture files through WIC: decoded, converted to 32-bit BGRA (converting straight to 8-bit
// grey fails under Wine for GIF, palette and 1-bit PNG) and made grey here.
#include <windows.h>
// After windows.h, which it builds on.
#include <wincodec.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "PictureSize.h"
#include "PictureSources.h"
#include "SystemErrorText.h"
#include "WideText.h"
#include "WinGuards.h"

namespace {

// Always eight digits, highest first, as in 0x80070002. The cast to unsigned keeps the sign bit of
// a failure code from being smeared by the shift.
std::u16string HexCode(HRESULT result) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text = u"0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += kDigits[(static_cast<uint32_t>(result) >> shift) & 15];
    return text;
}

}  // namespace

std::u16string PictureFailureWords(HRESULT result) {
    switch (result) {
        case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
        case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
            return u"does not exist";
        case WINCODEC_ERR_COMPONENTNOTFOUND:
        case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
            return kNotAPictureWords;
        case WINCODEC_ERR_BADIMAGE:
        case WINCODEC_ERR_BADHEADER:
        case WINCODEC_ERR_FRAMEMISSING:
        case WINCODEC_ERR_BADMETADATAHEADER:
        case WINCODEC_ERR_BADSTREAMDATA:
        case WINCODEC_ERR_STREAMREAD:
        case WINCODEC_ERR_STREAMNOTAVAILABLE:
        case HRESULT_FROM_WIN32(ERROR_HANDLE_EOF):
        case HRESULT_FROM_WIN32(ERROR_INVALID_DATA):
        case E_FAIL:
            return u"is damaged or cut short";
        case E_OUTOFMEMORY:
        case HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY):
            return u"is too large for the memory left";
        case HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION):
        case HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION):
            return u"is in use by another program";
        case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
            return u"has colours the system cannot convert";
        default: {
            std::u16string reason = SystemErrorText(static_cast<DWORD>(result));
            if (reason.empty()) reason = u"system error " + HexCode(result);
            return u"cannot be read: " + reason;
        }
    }
}

namespace {

// A failure for want of memory says so with the picture's size, once its size is known.
void Check(HRESULT result, const std::u16string& subject, const THeaderSize& size = {}) {
    if (SUCCEEDED(result)) return;
    if (size.Known &&
        (result == E_OUTOFMEMORY || result == HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)))
        throw EOutOfMemoryReading(size.Width, size.Height);
    throw ENotAPicture(subject + u" " + PictureFailureWords(result));
}

// Needs COM initialised on this thread, which ReadWithWic sees to. Failure raises
// EPictureSourceError instead of going through Check, because no other picture could be read
// either.
TComPtr<IWICImagingFactory> Factory() {
    IWICImagingFactory* factory = nullptr;
    const HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_PPV_ARGS(&factory));
    if (FAILED(result))
        throw EPictureSourceError(u"The system's imaging component is not available (error " +
                                  HexCode(result) + u")");
    return TComPtr<IWICImagingFactory>(factory);
}

TGreyPicture FirstFrame(IWICBitmapDecoder& decoder, const std::u16string& subject,
                        const THeaderSize& header) {
    IWICBitmapFrameDecode* frame = nullptr;
    Check(decoder.GetFrame(0, &frame), subject, header);
    const TComPtr<IWICBitmapFrameDecode> frameOwner(frame);
    UINT width = 0, height = 0;
    Check(frame->GetSize(&width, &height), subject, header);
    if (!WithinDecodeLimit(width, height)) throw EPictureTooLargeToRead(width, height);
    const THeaderSize size{true, width, height};
    IWICBitmapSource* converted = nullptr;
    Check(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted), subject, size);
    const TComPtr<IWICBitmapSource> convertedOwner(converted);
    // A band of rows at a time: a picture beyond the read limit is averaged down as it comes
    // and never held whole.
    TGreyRows grey(width, height);
    constexpr UINT kBand = 256;
    std::vector<uint8_t> bgra;
    try {
        bgra.resize(size_t{width} * std::min(kBand, height) * 4);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemoryReading(width, height);
    }
    for (UINT top = 0; top < height; top += kBand) {
        const UINT rows = std::min(kBand, height - top);
        const WICRect band{0, static_cast<INT>(top), static_cast<INT>(width),
                           static_cast<INT>(rows)};
        Check(converted->CopyPixels(&band, width * 4, width * 4 * rows, bgra.data()), subject,
              size);
        for (UINT y = 0; y < rows; ++y) grey.AddBgra(bgra.data() + size_t{y} * width * 4, true);
    }
    return grey.Finish();
}

}  // namespace

namespace {

// Opens a decoder with the factory and reads its first frame. COM is initialised for as long
// as it takes, and everything is released before it ends: the decoder, and what open keeps
// for it (a stream).
template <class TOpen>
TGreyPicture ReadWithWic(const std::u16string& subject, const THeaderSize& header, TOpen open) {
    const TComInitialized com;
    if (!com.Usable()) throw EPictureSourceError(u"COM cannot be initialised");
    const TComPtr<IWICImagingFactory> factory = Factory();
    TComPtr<IUnknown> kept;
    IWICBitmapDecoder* decoder = nullptr;
    open(*factory, decoder, kept);
    const TComPtr<IWICBitmapDecoder> decoderOwner(decoder);
    return FirstFrame(*decoder, subject, header);
}

}  // namespace

TGreyPicture ReadPictureBytesWithWic(const void* bytes, size_t size,
                                     const std::u16string& subject) {
    if (size > 0x7FFFFFFF) throw ENotAPicture(subject + u" is too large to be read");
    // Refused from its header before WIC decodes anything: some of its decoders decode the
    // whole picture as soon as it is opened.
    const THeaderSize header =
        PictureSizeFromHeader(std::string_view(static_cast<const char*>(bytes), size));
    if (header.Known && !WithinDecodeLimit(header.Width, header.Height))
        throw EPictureTooLargeToRead(header.Width, header.Height);
    return ReadWithWic(
        subject, header,
        [&](IWICImagingFactory& factory, IWICBitmapDecoder*& decoder, TComPtr<IUnknown>& kept) {
            IWICStream* stream = nullptr;
            Check(factory.CreateStream(&stream), subject);
            kept.reset(stream);
            Check(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)),
                                               static_cast<DWORD>(size)),
                  subject);
            Check(factory.CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                  &decoder),
                  subject, header);
        });
}
