#pragma once

#include <string>

#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/core/containers/dynamic_array.h"

// PNG, JPEG and OpenEXR encoding of an image stored bottom-up (the first row
// is the image's bottom): files are written top-down. Each reports success as
// a non-empty output.
// Row filters: the library's adaptive choice (smaller files), or none, which
// writers of many large frames take for speed.
enum PNGRowFilters
{
    kPNGFiltersDefault = 0,
    kPNGFiltersNone = 1,
};
bool EncodeImageToPNG(const ImageReference& image, dynamic_array<UInt8>& output,
                      PNGRowFilters filters = kPNGFiltersDefault);
bool EncodeImageToPNGFile(const ImageReference& image, const std::string& path);
// Streams the image into a PNG file row by row, without holding the encoded
// bytes; opaque writes every alpha byte of a four-channel image as 255. A file
// left incomplete by a failure is removed.
bool WriteImageToPNGFile(const ImageReference& image, const std::string& path, PNGRowFilters filters, bool opaque);
// quality 0-100 (callers clamp).
bool EncodeImageToJPG(const ImageReference& image, dynamic_array<UInt8>& output, int quality);

enum EXRFlags
{
    kEXROutputAsFloat = 1,
    kEXRCompressZIP = 2,
    kEXRCompressRLE = 4,
    kEXRCompressPIZ = 8,
};
bool EncodeImageToEXR(const ImageReference& image, dynamic_array<UInt8>& output, int flags);

// Appends bytes, growing the capacity to max(needed, 1.5 x capacity); false,
// with the output as it was, when it cannot grow.
bool AppendImageBytes(dynamic_array<UInt8>& output, const void* bytes, size_t count);

// Normal maps stored as (x in the last byte, y in the second) become
// (x, y, z, 255) with z rebuilt from the unit length; 8-bit four-channel
// images only.
void UnpackNormalMap(const ImageReference& image);
