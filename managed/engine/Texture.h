#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/RenderBuffer.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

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

    static int32_t get_masterTextureLimit();
    static void set_masterTextureLimit(int32_t value);
    static int32_t get_anisotropicFiltering();
    static void set_anisotropicFiltering(int32_t value);
    static void SetGlobalAnisotropicFilteringLimits(int32_t forcedMin, int32_t globalMax);
    int32_t get_filterMode();
    void set_filterMode(int32_t value);
    int32_t get_anisoLevel();
    void set_anisoLevel(int32_t value);
    int32_t get_wrapMode();
    void set_wrapMode(int32_t value);
    float get_mipMapBias();
    void set_mipMapBias(float value);
    Vector2 get_texelSize();
    System::IntPtr GetNativeTexturePtr();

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

    static Texture2D* Texture2DCreateExternal(int32_t width, int32_t height, int32_t format, bool mipmap, bool linear,
                                              System::IntPtr nativeTex);
    void UpdateExternalTexture(System::IntPtr nativeTex);
    static Texture2D* get_whiteTexture();
    static Texture2D* get_blackTexture();
    Color GetPixelBilinear(float u, float v);

    void SetPixels32(System::ArrayOf<Color32>* colors) { SetPixels32Level(colors, 0); }
    void SetPixels32Level(System::ArrayOf<Color32>* colors, int32_t miplevel);
    void SetPixels32Block(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                          System::ArrayOf<Color32>* colors)
    {
        SetPixels32BlockLevel(x, y, blockWidth, blockHeight, colors, 0);
    }
    void SetPixels32BlockLevel(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                               System::ArrayOf<Color32>* colors, int32_t miplevel);
    System::ArrayOf<Color32>* GetPixels32() { return GetPixels32Level(0); }
    System::ArrayOf<Color32>* GetPixels32Level(int32_t miplevel);

    bool LoadImage(System::ArrayOf<uint8_t>* data) { return LoadImageWith(data, false); }
    bool LoadImageWith(System::ArrayOf<uint8_t>* data, bool markNonReadable);
    void LoadRawTextureData(System::ArrayOf<uint8_t>* data);
    void LoadRawTextureDataPointer(System::IntPtr data, int32_t size);
    System::ArrayOf<uint8_t>* GetRawTextureData();
    bool Resize(int32_t width, int32_t height);
    bool ResizeWith(int32_t width, int32_t height, int32_t format, bool hasMipMap);
    void Compress(bool highQuality);
    System::ArrayOf<Rect>* PackTextures(System::ArrayOf<Texture2D*>* textures, int32_t padding)
    {
        return PackTexturesWith(textures, padding, 2048, false);
    }
    System::ArrayOf<Rect>* PackTexturesSized(System::ArrayOf<Texture2D*>* textures, int32_t padding,
                                             int32_t maximumAtlasSize)
    {
        return PackTexturesWith(textures, padding, maximumAtlasSize, false);
    }
    System::ArrayOf<Rect>* PackTexturesWith(System::ArrayOf<Texture2D*>* textures, int32_t padding,
                                            int32_t maximumAtlasSize, bool makeNoLongerReadable);
    // Placements of the sizes in one atlas; argument faults raise before the
    // results are touched.
    static bool Texture2DGenerateAtlas(System::ArrayOf<Vector2>* sizes, int32_t padding, int32_t atlasMaximumSize,
                                       System::Collections::Generic::List<Rect>* results);
    void ReadPixels(Rect source, int32_t destX, int32_t destY) { ReadPixelsWith(source, destX, destY, true); }
    void ReadPixelsWith(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps);
    System::ArrayOf<uint8_t>* EncodeToPNG();
    System::ArrayOf<uint8_t>* EncodeToJPG() { return EncodeToJPGQuality(75); }
    System::ArrayOf<uint8_t>* EncodeToJPGQuality(int32_t quality);
    System::ArrayOf<uint8_t>* EncodeToEXR() { return EncodeToEXRFlags(0); }
    System::ArrayOf<uint8_t>* EncodeToEXRFlags(int32_t flags);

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
    bool get_isPowerOfTwo();
    void set_isPowerOfTwo(bool value);
    RenderBuffer RenderTextureGetColorBuffer();
    RenderBuffer RenderTextureGetDepthBuffer();
    System::IntPtr GetNativeDepthBufferPtr();
    void SetGlobalShaderProperty(System::String* propertyName);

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
    // The shorter script forms, defaults filled as the full form documents.
    static RenderTexture* GetTemporary2(int32_t width, int32_t height) { return GetTemporary(width, height); }
    static RenderTexture* GetTemporary3(int32_t width, int32_t height, int32_t depth)
    {
        return GetTemporary(width, height, depth);
    }
    static RenderTexture* GetTemporary4(int32_t width, int32_t height, int32_t depth, int32_t format)
    {
        return GetTemporary(width, height, depth, format);
    }
    static RenderTexture* GetTemporary5(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t readWrite)
    {
        return GetTemporary(width, height, depth, format, readWrite);
    }
    static RenderTexture* GetTemporary6(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t readWrite,
                                        int32_t antiAliasing)
    {
        return GetTemporary(width, height, depth, format, readWrite, antiAliasing);
    }
    static void ReleaseTemporary(RenderTexture* temp);

    static void DefineClass(ro2ded::ClassBuilder<RenderTexture>& c);
};
} // namespace DazazEngine
