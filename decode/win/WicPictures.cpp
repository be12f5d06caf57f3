// Picture files through WIC: decoded, converted to 32-bit BGRA (converting straight to 8-bit
// grey fails under Wine for GIF, palette and 1-bit PNG) and made grey here.
#include <windows.h>
// After windows.h, which it builds on.
#include <wincodec.h>

#include <string>

#include "PictureSources.h"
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

// For failures that concern the picture itself: ClipboardPictures catches ENotAPicture and goes on
// to the next file.
void Check(HRESULT result, const char16_t* what) {
    if (FAILED(result))
        throw ENotAPicture(std::u16string(what) + u" (error " + HexCode(result) + u")");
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

// Each interface goes to an owner right after its Check, so a later failure still releases it.
TGreyPicture FirstFrame(IWICBitmapDecoder& decoder) {
    IWICBitmapFrameDecode* frame = nullptr;
    Check(decoder.GetFrame(0, &frame), u"The picture has no frame");
    const TComPtr<IWICBitmapFrameDecode> frameOwner(frame);
    IWICBitmapSource* converted = nullptr;
    Check(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted),
          u"The picture's colours cannot be converted");
    const TComPtr<IWICBitmapSource> convertedOwner(converted);
    UINT width = 0, height = 0;
    Check(converted->GetSize(&width, &height), u"The picture has no size");
    // The size comes from the file, so it is limited before the buffer is allocated from it.
    if (width > kMaxReadSide || height > kMaxReadSide || uint64_t{width} * height > kMaxReadPixels)
        throw EPictureTooLargeToRead(width, height);
    std::vector<uint8_t> bgra(size_t{width} * height * 4);
    // A null rectangle asks for the whole picture; the stride of width * 4 matches the one given
    // to GreyOfBgra.
    Check(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size()), bgra.data()),
          u"The picture's pixels cannot be read");
    return GreyOfBgra(bgra.data(), static_cast<int32_t>(width), static_cast<int32_t>(height),
                      static_cast<ptrdiff_t>(width) * 4, true);
}

}  // namespace

namespace {

// Opens a decoder with the factory and reads its first frame. COM is initialised for as long
// as it takes, and everything is released before it ends: the decoder, and what open keeps
// for it (a stream).
template <class TOpen>
TGreyPicture ReadWithWic(TOpen open) {
    // Declared first so that it is destroyed last. The locals go in reverse order: decoder,
    // stream, factory, then COM; releasing an interface after COM has ended would be invalid.
    const TComInitialized com;
    if (!com.Usable()) throw EPictureSourceError(u"COM cannot be initialised");
    const TComPtr<IWICImagingFactory> factory = Factory();
    TComPtr<IUnknown> kept;
    IWICBitmapDecoder* decoder = nullptr;
    // open either sets decoder or throws through Check, so the dereference below never meets null.
    open(*factory, decoder, kept);
    const TComPtr<IWICBitmapDecoder> decoderOwner(decoder);
    return FirstFrame(*decoder);
}

}  // namespace

// Nothing goes into the third argument, since WIC opens the file itself and there is no stream to
// keep.
TGreyPicture ReadPictureFileWithWic(const std::u16string& fileName) {
    return ReadWithWic(
        [&](IWICImagingFactory& factory, IWICBitmapDecoder*& decoder, TComPtr<IUnknown>&) {
            Check(factory.CreateDecoderFromFilename(Wide(fileName), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, &decoder),
                  u"Not a picture file the system can read");
        });
}

TGreyPicture ReadPictureBytesWithWic(const void* bytes, size_t size) {
    // Keeps the cast to DWORD below from cutting the size short.
    if (size > 0x7FFFFFFF) throw ENotAPicture(u"The picture's bytes are too many");
    return ReadWithWic(
        [&](IWICImagingFactory& factory, IWICBitmapDecoder*& decoder, TComPtr<IUnknown>& kept) {
            IWICStream* stream = nullptr;
            Check(factory.CreateStream(&stream), u"No stream for the picture");
            // Handed over before the next Check, so a failure there releases the stream. It also
            // keeps the stream until the decoder is gone.
            kept.reset(stream);
            // The stream does not copy the bytes. They need to stay valid only during this call,
            // as FirstFrame has copied the pixels out before ReadWithWic returns.
            Check(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)),
                                               static_cast<DWORD>(size)),
                  u"No stream for the picture");
            Check(factory.CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                  &decoder),
                  u"Not a picture the system can read");
        });
}
