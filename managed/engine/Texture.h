#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

// Texture assets as scripts see them. Sizes and pixels live in the engine
// texture; the managed side adds the constructor forms, the default
// arguments and the whole-level block sizes.
namespace DazazEngine
{
struct Texture : Object
{
    // Sizes are fixed when a texture is made; the setters only refuse.
    int32_t get_width();
    void set_width(int32_t value);
    int32_t get_height();
    void set_height(int32_t value);
    int32_t get_dimension();
    void set_dimension(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<Texture>& c);
};

struct Texture2D : Texture
{
    static constexpr int32_t kFormatRGBA32 = 4;

    Texture2D() = default;
    Texture2D(int32_t width, int32_t height) : Texture2D(width, height, kFormatRGBA32, true, false, System::IntPtr{}) {}
    Texture2D(int32_t width, int32_t height, int32_t format, bool mipmap)
        : Texture2D(width, height, format, mipmap, false, System::IntPtr{})
    {
    }
    Texture2D(int32_t width, int32_t height, int32_t format, bool mipmap, bool linear)
        : Texture2D(width, height, format, mipmap, linear, System::IntPtr{})
    {
    }
    Texture2D(int32_t width, int32_t height, int32_t format, bool mipmap, bool linear, System::IntPtr nativeTex);

    int32_t get_mipmapCount();
    int32_t get_format();
    void SetPixel(int32_t x, int32_t y, Color color);
    Color GetPixel(int32_t x, int32_t y);
    void SetPixels(System::ArrayOf<Color>* colors) { SetPixelsLevel(colors, 0); }
    void SetPixelsLevel(System::ArrayOf<Color>* colors, int32_t miplevel);
    void SetPixelsBlock(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, System::ArrayOf<Color>* colors)
    {
        SetPixelsBlockLevel(x, y, blockWidth, blockHeight, colors, 0);
    }
    void SetPixelsBlockLevel(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                             System::ArrayOf<Color>* colors, int32_t miplevel);
    System::ArrayOf<Color>* GetPixels() { return GetPixelsLevel(0); }
    System::ArrayOf<Color>* GetPixelsLevel(int32_t miplevel);
    System::ArrayOf<Color>* GetPixelsBlock(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight)
    {
        return GetPixelsBlockLevel(x, y, blockWidth, blockHeight, 0);
    }
    System::ArrayOf<Color>* GetPixelsBlockLevel(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                                int32_t miplevel);
    void Apply() { ApplyWith(true, false); }
    void ApplyMipmaps(bool updateMipmaps) { ApplyWith(updateMipmaps, false); }
    void ApplyWith(bool updateMipmaps, bool makeNoLongerReadable);

    // The size of a whole mip level: each side shifted by the level's low five
    // bits, at least 1.
    static int32_t LevelSize(int32_t size, int32_t miplevel)
    {
        const int32_t shifted = size >> (miplevel & 31);
        return shifted > 0 ? shifted : 1;
    }

    static void DefineClass(ro2ded::ClassBuilder<Texture2D>& c);
};

// A texture that cameras and draw calls render into. Unlike a plain
// texture, its description can change while it has no surfaces.
struct RenderTexture : Texture
{
    static constexpr int32_t kFormatDefault = 7;

    RenderTexture() = default;
    RenderTexture(int32_t width, int32_t height, int32_t depth) : RenderTexture(width, height, depth, kFormatDefault) {}
    RenderTexture(int32_t width, int32_t height, int32_t depth, int32_t format);

    int32_t get_width();
    void set_width(int32_t value);
    int32_t get_height();
    void set_height(int32_t value);
    int32_t get_dimension();
    void set_dimension(int32_t value);
    int32_t get_vrUsage();
    void set_vrUsage(int32_t value);

    int32_t get_depth();
    void set_depth(int32_t value);
    bool get_sRGB();
    int32_t get_format();
    void set_format(int32_t value);
    bool get_useMipMap();
    void set_useMipMap(bool value);
    bool get_autoGenerateMips();
    void set_autoGenerateMips(bool value);
    int32_t get_volumeDepth();
    void set_volumeDepth(int32_t value);
    int32_t get_antiAliasing();
    void set_antiAliasing(int32_t value);
    bool get_enableRandomWrite();
    void set_enableRandomWrite(bool value);

    bool Create();
    void Release();
    bool IsCreated();
    void DiscardContents();
    void DiscardContentsWith(bool discardColor, bool discardDepth);
    void MarkRestoreExpected();
    void GenerateMips();

    static RenderTexture* get_active();
    static void set_active(RenderTexture* value);
    static bool SupportsStencil(RenderTexture* rt);

    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer = 0,
                                       int32_t format = kFormatDefault, int32_t readWrite = 0, int32_t antiAliasing = 1,
                                       int32_t vrUsage = 0);
    static void ReleaseTemporary(RenderTexture* temp);

    static void DefineClass(ro2ded::ClassBuilder<RenderTexture>& c);
};
} // namespace DazazEngine
