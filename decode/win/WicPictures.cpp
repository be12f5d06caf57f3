// Picture files through WIC: decoded, converted to 32-bit BGRA (converting straight to 8-bit
// grey fails under Wine for GIF, palette and 1-bit PNG) and made grey here.
#include <windows.h>
// After windows.h, which it builds on.
#include <wincodec.h>

#include <string>

#include "PictureSources.h"
#include "SystemErrorText.h"
#include "WideText.h"
#include "WinGuards.h"

namespace {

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

void Check(HRESULT result, const std::u16string& subject) {
    if (FAILED(result)) throw ENotAPicture(subject + u" " + PictureFailureWords(result));
}

TComPtr<IWICImagingFactory> Factory() {
    IWICImagingFactory* factory = nullptr;
    const HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_PPV_ARGS(&factory));
    if (FAILED(result))
        throw EPictureSourceError(u"The system's imaging component is not available (error " +
                                  HexCode(result) + u")");
    return TComPtr<IWICImagingFactory>(factory);
}

TGreyPicture FirstFrame(IWICBitmapDecoder& decoder, const std::u16string& subject) {
    IWICBitmapFrameDecode* frame = nullptr;
    Check(decoder.GetFrame(0, &frame), subject);
    const TComPtr<IWICBitmapFrameDecode> frameOwner(frame);
    IWICBitmapSource* converted = nullptr;
    Check(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted), subject);
    const TComPtr<IWICBitmapSource> convertedOwner(converted);
    UINT width = 0, height = 0;
    Check(converted->GetSize(&width, &height), subject);
    if (width > kMaxReadSide || height > kMaxReadSide || uint64_t{width} * height > kMaxReadPixels)
        throw EPictureTooLargeToRead(width, height);
    std::vector<uint8_t> bgra(size_t{width} * height * 4);
    Check(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size()), bgra.data()),
          subject);
    return GreyOfBgra(bgra.data(), static_cast<int32_t>(width), static_cast<int32_t>(height),
                      static_cast<ptrdiff_t>(width) * 4, true);
}

}  // namespace

namespace {

// Opens a decoder with the factory and reads its first frame. COM is initialised for as long
// as it takes, and everything is released before it ends: the decoder, and what open keeps
// for it (a stream).
template <class TOpen>
TGreyPicture ReadWithWic(const std::u16string& subject, TOpen open) {
    const TComInitialized com;
    if (!com.Usable()) throw EPictureSourceError(u"COM cannot be initialised");
    const TComPtr<IWICImagingFactory> factory = Factory();
    TComPtr<IUnknown> kept;
    IWICBitmapDecoder* decoder = nullptr;
    open(*factory, decoder, kept);
    const TComPtr<IWICBitmapDecoder> decoderOwner(decoder);
    return FirstFrame(*decoder, subject);
}

}  // namespace

TGreyPicture ReadPictureBytesWithWic(const void* bytes, size_t size,
                                     const std::u16string& subject) {
    if (size > 0x7FFFFFFF) throw ENotAPicture(subject + u" is too large to be read");
    return ReadWithWic(subject, [&](IWICImagingFactory& factory, IWICBitmapDecoder*& decoder,
                                    TComPtr<IUnknown>& kept) {
        IWICStream* stream = nullptr;
        Check(factory.CreateStream(&stream), subject);
        kept.reset(stream);
        Check(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)),
                                           static_cast<DWORD>(size)),
              subject);
        Check(factory.CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder),
              subject);
    });
}
