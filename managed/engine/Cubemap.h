/*
 * Declares four texture types deriving from Texture, in which the short calls are inline forwards
 * to one full form each. GetPixels and SetPixels end in the matching Level call, and both short
 * Apply forms end in ApplyWith, so behaviour belongs in the full forms; logic added to a short
 * form would be skipped by callers of the long one. The types differ in how a block of pixels is
 * addressed: by face, by face and element, by element alone, or not at all for a volume.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

// Readable textures of other shapes than Texture2D: cube maps, arrays of cube
// maps, arrays of 2D slices and volumes. The engine does all the work; the
// managed side adds the constructor forms and the default arguments (mip
// level 0, Apply updating mipmaps and keeping the texture readable).
namespace DazazEngine
{
// Faces come in pairs per axis, the positive one even and the negative one odd: axis Y is 1, so
// PositiveY is 2 * 1 = 2 and NegativeY is 3. Unknown lies outside the 0 to 5 range and names no
// face.
enum class CubemapFace : int32_t
{
    Unknown = -1,
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5,
};
void DefineClass(ro2ded::ClassBuilder<CubemapFace>& c);

// Takes one size where the slice array takes a width and a height, since the faces of a cube are
// square.
struct Cubemap : Texture
{
    Cubemap() = default;
    Cubemap(int32_t size, int32_t format, bool mipmap);

    int32_t get_mipmapCount();
    int32_t get_format();
    void SetPixel(CubemapFace face, int32_t x, int32_t y, Color color);
    Color GetPixel(CubemapFace face, int32_t x, int32_t y);
    // Reads the largest mip only; a smaller one has to be asked for through GetPixelsLevel.
    System::ArrayOf<Color>* GetPixels(CubemapFace face) { return GetPixelsLevel(face, 0); }
    System::ArrayOf<Color>* GetPixelsLevel(CubemapFace face, int32_t miplevel);
    void SetPixels(System::ArrayOf<Color>* colors, CubemapFace face) { SetPixelsLevel(colors, face, 0); }
    void SetPixelsLevel(System::ArrayOf<Color>* colors, CubemapFace face, int32_t miplevel);
    void Apply() { ApplyWith(true, false); }
    // Changes the mipmap choice alone: ApplyMipmaps(false) becomes ApplyWith(false, false). Giving
    // up readability is possible only through ApplyWith.
    void ApplyMipmaps(bool updateMipmaps) { ApplyWith(updateMipmaps, false); }
    void ApplyWith(bool updateMipmaps, bool makeNoLongerReadable);
    // Blends the faces' borders over a region of smoothRegionWidth pixels.
    void SmoothEdges() { SmoothEdgesWidth(1); }
    void SmoothEdgesWidth(int32_t smoothRegionWidth);

    static void DefineClass(ro2ded::ClassBuilder<Cubemap>& c);
};

struct CubemapArray : Texture
{
    CubemapArray() = default;
    // Delegates with linear set to false, so both forms run the same five-argument constructor.
    // The first three parameters share the type int32_t, so swapped arguments still compile.
    CubemapArray(int32_t faceSize, int32_t cubemapCount, int32_t format, bool mipmap)
        : CubemapArray(faceSize, cubemapCount, format, mipmap, false)
    {
    }
    CubemapArray(int32_t faceSize, int32_t cubemapCount, int32_t format, bool mipmap, bool linear);

    int32_t get_cubemapCount();
    int32_t get_format();
    // Two indices pick the target: arrayElement the cube map and face its side. They are passed on
    // unchecked by this forward.
    void SetPixels(System::ArrayOf<Color>* colors, CubemapFace face, int32_t arrayElement)
    {
        SetPixelsLevel(colors, face, arrayElement, 0);
    }
    void SetPixelsLevel(System::ArrayOf<Color>* colors, CubemapFace face, int32_t arrayElement, int32_t miplevel);
    // The Color32 calls have their own full form and do not pass through the Color one, so a
    // change to one pixel type has to be repeated for the other.
    void SetPixels32(System::ArrayOf<Color32>* colors, CubemapFace face, int32_t arrayElement)
    {
        SetPixels32Level(colors, face, arrayElement, 0);
    }
    void SetPixels32Level(System::ArrayOf<Color32>* colors, CubemapFace face, int32_t arrayElement, int32_t miplevel);
    System::ArrayOf<Color>* GetPixels(CubemapFace face, int32_t arrayElement)
    {
        return GetPixelsLevel(face, arrayElement, 0);
    }
    System::ArrayOf<Color>* GetPixelsLevel(CubemapFace face, int32_t arrayElement, int32_t miplevel);
    System::ArrayOf<Color32>* GetPixels32(CubemapFace face, int32_t arrayElement)
    {
        return GetPixels32Level(face, arrayElement, 0);
    }
    System::ArrayOf<Color32>* GetPixels32Level(CubemapFace face, int32_t arrayElement, int32_t miplevel);
    void Apply() { ApplyWith(true, false); }
    void ApplyMipmaps(bool updateMipmaps) { ApplyWith(updateMipmaps, false); }
    void ApplyWith(bool updateMipmaps, bool makeNoLongerReadable);

    static void DefineClass(ro2ded::ClassBuilder<CubemapArray>& c);
};

struct Texture2DArray : Texture
{
    Texture2DArray() = default;
    // Width, height, depth and format are four int32_t in a row, so their order is not guarded by
    // the compiler. The linear flag is filled in as false.
    Texture2DArray(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
        : Texture2DArray(width, height, depth, format, mipmap, false)
    {
    }
    Texture2DArray(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap, bool linear);

    // The number of slices.
    int32_t get_depth();
    int32_t get_format();
    // The element index alone selects the target here, as a slice has no faces.
    void SetPixels(System::ArrayOf<Color>* colors, int32_t arrayElement) { SetPixelsLevel(colors, arrayElement, 0); }
    void SetPixelsLevel(System::ArrayOf<Color>* colors, int32_t arrayElement, int32_t miplevel);
    void SetPixels32(System::ArrayOf<Color32>* colors, int32_t arrayElement)
    {
        SetPixels32Level(colors, arrayElement, 0);
    }
    void SetPixels32Level(System::ArrayOf<Color32>* colors, int32_t arrayElement, int32_t miplevel);
    System::ArrayOf<Color>* GetPixels(int32_t arrayElement) { return GetPixelsLevel(arrayElement, 0); }
    System::ArrayOf<Color>* GetPixelsLevel(int32_t arrayElement, int32_t miplevel);
    System::ArrayOf<Color32>* GetPixels32(int32_t arrayElement) { return GetPixels32Level(arrayElement, 0); }
    System::ArrayOf<Color32>* GetPixels32Level(int32_t arrayElement, int32_t miplevel);
    void Apply() { ApplyWith(true, false); }
    void ApplyMipmaps(bool updateMipmaps) { ApplyWith(updateMipmaps, false); }
    void ApplyWith(bool updateMipmaps, bool makeNoLongerReadable);

    static void DefineClass(ro2ded::ClassBuilder<Texture2DArray>& c);
};

// A volume; it has no linear option.
struct Texture3D : Texture
{
    Texture3D() = default;
    // The only sizing constructor of this type, so there is no delegation to keep in step.
    Texture3D(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);

    int32_t get_depth();
    int32_t get_format();
    // Takes no slice index: one call covers the whole volume at a mip level, and a caller wanting
    // one slice has to pick it out of the array.
    System::ArrayOf<Color>* GetPixels() { return GetPixelsLevel(0); }
    System::ArrayOf<Color>* GetPixelsLevel(int32_t miplevel);
    System::ArrayOf<Color32>* GetPixels32() { return GetPixels32Level(0); }
    System::ArrayOf<Color32>* GetPixels32Level(int32_t miplevel);
    void SetPixels(System::ArrayOf<Color>* colors) { SetPixelsLevel(colors, 0); }
    void SetPixelsLevel(System::ArrayOf<Color>* colors, int32_t miplevel);
    void SetPixels32(System::ArrayOf<Color32>* colors) { SetPixels32Level(colors, 0); }
    void SetPixels32Level(System::ArrayOf<Color32>* colors, int32_t miplevel);
    void Apply() { ApplyWith(true, false); }
    void ApplyMipmaps(bool updateMipmaps) { ApplyWith(updateMipmaps, false); }
    void ApplyWith(bool updateMipmaps, bool makeNoLongerReadable);

    static void DefineClass(ro2ded::ClassBuilder<Texture3D>& c);
};
} // namespace DazazEngine
