#pragma once
// Picture files as grey pictures for the reader: PGM (binary and plain), PNG, BMP, JPEG and
// SVG (SvgPicture.h), told apart by their first bytes, not by their names. Colours become grey as
// the eye sees brightness; transparent pixels count as lying on white.

#include <filesystem>
#include <string_view>

#include "DecodeErrors.h"
#include "GreyPicture.h"

// Raises ENotAPicture for bytes that are none of these formats or a damaged file, and
// EPictureTooLargeToRead for a picture beyond the reader's limit.
TGreyPicture DecodePictureBytes(std::string_view bytes);

// The same from a file; a file that cannot be read raises ENotAPicture with the reason.
TGreyPicture ReadPictureFile(const std::filesystem::path& path);

// The formats, one by one (the bytes start with the format's signature).
TGreyPicture DecodePgm(std::string_view bytes);
TGreyPicture DecodeBmp(std::string_view bytes);
TGreyPicture DecodePng(std::string_view bytes);
TGreyPicture DecodeJpeg(std::string_view bytes);
