#pragma once

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/Types.h"

struct ColorRGBA32;

// A view of pixels owned elsewhere: format (TextureFormat), size and row
// pitch in bytes (negative for a bottom-up view). The pointer is kept only
// for formats the image code can address pixel by pixel and positive sizes;
// otherwise data is null, which every operation treats as "no pixels".
struct ImageReference
{
    enum BlitMode
    {
        kBlitCopy = 0,
        kBlitPoint = 1,
        kBlitBilinear = 2,
        kBlitHighQuality = 3,
    };

    int format = 0;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    UInt8* data = nullptr;

    ImageReference() = default;
    ImageReference(int f, int w, int h, int pitch, UInt8* pixels)
        : format(f), width(w), height(h), rowBytes(pitch),
          data(w >= 1 && h >= 1 && IsAddressableTextureFormat(f) ? pixels : nullptr)
    {
    }

    ImageReference ClipImage(int x, int y, int clipWidth, int clipHeight) const;
    void BlitImage(const ImageReference& source, int mode);
    void BlitImage(int x, int y, const ImageReference& source);
    void FlipImageY();
    // clearMode bit 0: colour channels; bit 1: alpha.
    void ClearImage(const ColorRGBA32& color, int clearMode);
};

// An image that owns its rows (no gaps between them, 16 zeroed bytes behind
// the last one). Usable wherever an ImageReference is.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    Image(const Image& other);
    Image& operator=(const Image& other);
    ~Image();

    void SetImage(int width, int height, TextureFormat format, bool shrinkAllowed);
    void SetImage(const ImageReference& source, bool shrinkAllowed);
    void ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, int mode);
    void ReformatImage(int width, int height, TextureFormat format, int mode);
};

// Repeats the last valid column and row into the rest of the image.
void PadImageBorder(const ImageReference& image, int validWidth, int validHeight);
