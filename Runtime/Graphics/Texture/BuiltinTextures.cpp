#include "Runtime/Graphics/Texture/BuiltinTextures.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"

namespace builtin_textures
{
struct State
{
    bool initialized = false;
    Texture2D* white = nullptr;
    Texture2D* black = nullptr;
    Texture2D* attenuation = nullptr;
    Texture2D* halo = nullptr;
    Cubemap* blackCube = nullptr;
    SInt32 defaultIDs[7] = {};
    BuiltinShaderParamValues::TexEnv defaultEnvs[7] = {{0, 0, 1, 0, -1}, {0, 0, 1, 0, -1}, {0, 0, 1, 0, -1},
                                                       {0, 0, 1, 0, -1}, {0, 0, 1, 0, -1}, {0, 0, 1, 0, -1},
                                                       {0, 0, 1, 0, -1}};
    std::vector<std::pair<std::string, Texture*>> byName;
    UInt8 dither[256] = {};
};
State gState;

// xorshift128 seeded (0, 1, 1812433254, 1900727103).
struct Random
{
    UInt32 x = 0, y = 1, z = 1812433254u, w = 1900727103u;
    UInt32 Next()
    {
        const UInt32 t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

UInt8 Byte(float v)
{
    return UInt8(v * 255.0f + 0.5f);
}

float Clamp01(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

const char* DimensionName(int d)
{
    static const char* kNames[7] = {"None", "Any", "2D", "3D", "Cube", "2DArray", "CubeArray"};
    return d >= 0 && d < 7 ? kNames[d] : "Unknown";
}

// Writes a texture into a built-in slot, checking the dimension the slot
// expects.
void SetSlot(GfxDevice& device, int slot, const char* name, Texture* texture)
{
    BuiltinShaderParamValues::TexEnv& env = device.GetBuiltinParamValues().textures[slot];
    const int dimension = texture != nullptr ? texture->GetDimension() : 0;
    if (texture != nullptr && env.declaredDimension > 1 && env.declaredDimension != dimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 DimensionName(dimension), DimensionName(env.declaredDimension), name)
                        .c_str());
    env.textureID = texture != nullptr ? SInt32(texture->GetTextureID().m_ID) : 0;
    env.dimension = dimension;
}

template <typename T> T* NewTexture(int hideFlags, const char* name)
{
    T* texture = static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    texture->SetHideFlags(hideFlags);
    texture->SetName(name);
    gState.byName.push_back({name, texture});
    return texture;
}

// The fill-callback path: one call per row of bytes, bottom row first (the
// 16-bit formats step their two bytes per pixel through the same rows).
template <typename Fill>
Texture2D* CreateBuiltinTexture(const char* name, int width, int height, TextureFormat format, bool mipmaps,
                                int colorSpace, Fill fill)
{
    Texture2D* texture = NewTexture<Texture2D>(125, name);
    texture->InitTexture(width, height, format, mipmaps ? Texture2D::kMipmapMask : 0, 1, -1, 0);
    texture->SetStoredColorSpaceNoApply(colorSpace);
    texture->GetSettingsMutable().aniso = 0;
    // Straight into level 0: 16-bit formats have no image-reference access.
    SharedTextureData* data = texture->GetTextureData();
    if (data != nullptr && data->GetData() != nullptr)
    {
        const size_t rowBytes = size_t(width) * size_t(GetBytesPerPixel(format));
        for (int y = 0; y < height; ++y)
            fill(data->GetData() + size_t(y) * rowBytes, y);
    }
    if (mipmaps)
        texture->Apply();
    else
        texture->UploadImage();
    return texture;
}

Texture2D* SolidColor(const char* name, UInt8 r, UInt8 g, UInt8 b, UInt8 a, int colorSpace, bool mipmaps = false,
                      int size = 4)
{
    return CreateBuiltinTexture(name, size, size, 4, mipmaps, colorSpace,
                                [&](UInt8* row, int)
                                {
                                    for (int x = 0; x < size; ++x)
                                    {
                                        row[x * 4 + 0] = r;
                                        row[x * 4 + 1] = g;
                                        row[x * 4 + 2] = b;
                                        row[x * 4 + 3] = a;
                                    }
                                });
}

void Clamped(Texture2D* texture)
{
    texture->GetSettingsMutable().wrapMode = 1;
    texture->ApplySettings();
}

void Store16or8(UInt8* row, int x, float v, bool sixteen)
{
    if (sixteen)
    {
        const UInt16 value = UInt16(v * 65535.0f + 0.5f);
        std::memcpy(row + x * 2, &value, 2);
    }
    else
        row[x] = UInt8(v * 255.0f + 0.5f);
}

Cubemap* SolidCube(const char* name, UInt8 value)
{
    Cubemap* cube = NewTexture<Cubemap>(61, name);
    cube->InitTexture(1, 1, 4, 0, 6, -1, 0);
    cube->SetStoredColorSpaceNoApply(1);
    if (SharedTextureData* data = cube->GetTextureData())
        std::memset(data->GetData(), value, 24);
    cube->GetSettingsMutable().wrapMode = 1;
    cube->UploadImage();
    return cube;
}

void BuildDitherBytes(UInt8 out[256])
{
    static const int kPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            out[i * 16 + j] = kPattern[j] < i ? 0xFF : 0;
            out[(15 - i) * 16 + j] = kPattern[j] >= i ? 0xFF : 0;
        }
}
} // namespace builtin_textures

void InitializeBuiltinTextures()
{
    using namespace builtin_textures;
    if (gState.initialized || !IsGfxDeviceActive())
        return;
    gState.initialized = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool sixteen = caps.supportsTextureFormat[9] != 0;

    Texture2D* normal = SolidColor("DazazNormalMap", 127, 127, 255, 127, 0);
    gState.white = SolidColor("DazazWhite", 255, 255, 255, 255, 1);
    gState.black = SolidColor("DazazBlack", 0, 0, 0, 0, 1);
    Random random;
    Texture2D* rotation = CreateBuiltinTexture("DazazRandomRotation", 16, 16, 4, false, 0,
                                               [&](UInt8* row, int)
                                               {
                                                   for (int x = 0; x < 16; ++x)
                                                   {
                                                       const UInt32 r = random.Next();
                                                       const float angle =
                                                           float(r & 0x7FFFFF) * 1.1920930e-7f * 6.2831855f;
                                                       const float s = std::sin(angle), c = std::cos(angle);
                                                       row[x * 4 + 0] = Byte(Clamp01(c * 0.5f + 0.5f));
                                                       row[x * 4 + 1] = Byte(Clamp01(0.5f - s * 0.5f));
                                                       row[x * 4 + 2] = Byte(Clamp01(s * 0.5f + 0.5f));
                                                       row[x * 4 + 3] = row[x * 4 + 0];
                                                   }
                                               });
    Texture2D* red = SolidColor("DazazRed", 255, 0, 0, 0, 1, true);
    Texture2D* grey = SolidColor("DazazGrey", 127, 127, 127, 127, 1);
    Texture2D* ramp = CreateBuiltinTexture("DazazGrayscaleRamp", 256, 2, 4, false, 0,
                                           [](UInt8* row, int)
                                           {
                                               for (int x = 0; x < 256; ++x)
                                                   std::memset(row + x * 4, x, 4);
                                           });
    Clamped(ramp);
    gState.halo = CreateBuiltinTexture("DazazHalo", 64, 64, 1, false, 0,
                                       [](UInt8* row, int y)
                                       {
                                           for (int x = 0; x < 64; ++x)
                                           {
                                               const float dx = (float(x) - 32 + 0.5f) / 32.0f;
                                               const float dy = (float(y) - 32 + 0.5f) / 32.0f;
                                               const float d = std::min(dx * dx + dy * dy, 1.0f);
                                               row[x] = UInt8((1.0f - d) * 255.0f + 0.5f);
                                           }
                                       });
    Clamped(gState.halo);
    const int attWidth = 1024;
    gState.attenuation = CreateBuiltinTexture("DazazAttenuation", attWidth, 1, sixteen ? 9 : 1, false, 0,
                                              [&](UInt8* row, int)
                                              {
                                                  for (int x = 0; x < attWidth; ++x)
                                                  {
                                                      float f = 0.0f;
                                                      if (x < attWidth - 1)
                                                      {
                                                          const float t = float(x) / float(attWidth);
                                                          f = 1.0f / (25.0f * t + 1.0f);
                                                          if (t >= 0.64000005f && t <= 1.0f)
                                                              f *= (t - 0.64000005f) / -0.35999995f + 1.0f;
                                                          else if (t > 1.0f)
                                                              f = 0.0f;
                                                      }
                                                      Store16or8(row, x, f, sixteen);
                                                  }
                                              });
    Clamped(gState.attenuation);

    gState.blackCube = SolidCube("DazazBlackCube", 0);

    Texture2D* default2D = SolidColor("DazazDefault2D", 128, 128, 128, 128, 1, false, 16);
    gState.defaultIDs[2] = SInt32(default2D->GetTextureID().m_ID);
    if (caps.supports3DTextures)
    {
        Texture3D* t = NewTexture<Texture3D>(61, "DazazDefault3D");
        if (t->InitTexture(1, 1, 1, 4, false))
        {
            t->SetStoredColorSpaceNoApply(1);
            std::memset(const_cast<UInt8*>(t->GetData()), 0x80, size_t(t->GetDataSize()));
            t->UploadTexture();
            gState.defaultIDs[3] = SInt32(t->GetTextureID().m_ID);
        }
    }
    if (caps.supports2DArrayTextures)
    {
        Texture2DArray* t = NewTexture<Texture2DArray>(61, "DazazDefault2DArray");
        if (t->InitTexture(1, 1, 1, 4, false))
        {
            t->SetStoredColorSpaceNoApply(1);
            std::memset(const_cast<UInt8*>(t->GetData()), 0x80, size_t(t->GetDataSize()));
            t->UploadTexture();
            gState.defaultIDs[5] = SInt32(t->GetTextureID().m_ID);
        }
    }
    if (caps.supportsCubemapArrayTextures)
    {
        CubemapArray* t = NewTexture<CubemapArray>(61, "DazazDefaultCubeArray");
        if (t->InitTexture(1, 1, 1, 4, false))
        {
            t->SetStoredColorSpaceNoApply(1);
            std::memset(const_cast<UInt8*>(t->GetData()), 0x80, size_t(t->GetDataSize()));
            t->UploadTexture();
            gState.defaultIDs[6] = SInt32(t->GetTextureID().m_ID);
        }
    }
    Cubemap* defaultCube = SolidCube("DazazDefaultCube", 128);
    gState.defaultIDs[4] = SInt32(defaultCube->GetTextureID().m_ID);

    for (int d = 0; d < 7; ++d)
    {
        gState.defaultEnvs[d].textureID = gState.defaultIDs[d];
        gState.defaultEnvs[d].dimension = d;
        ShaderForm::SetDefaultTextureIDForDimension(d, gState.defaultIDs[d]);
    }

    BuildDitherBytes(gState.dither);
    Texture2D* dither2D = NewTexture<Texture2D>(61, "DazazDitherMask2D");
    dither2D->InitTexture(4, 64, 1, 0, 1, -1, 0);
    dither2D->GetSettingsMutable().filterMode = 0;
    dither2D->GetSettingsMutable().aniso = 0;
    dither2D->ApplySettings();
    if (SharedTextureData* data = dither2D->GetTextureData())
        std::memcpy(data->GetData(), gState.dither, 256);
    dither2D->Apply();
    Texture3D* dither3D = nullptr;
    if (caps.supports3DTextures)
    {
        dither3D = NewTexture<Texture3D>(61, "DazazDitherMask3D");
        if (dither3D->InitTexture(4, 4, 16, 1, false))
        {
            dither3D->GetSettingsMutable().filterMode = 0;
            dither3D->GetSettingsMutable().aniso = 0;
            std::memcpy(const_cast<UInt8*>(dither3D->GetData()), gState.dither, 256);
            dither3D->UploadTexture();
        }
    }

    Texture2D* nhx =
        CreateBuiltinTexture("DazazNHxRoughness", 256, 64, sixteen ? 9 : 1, false, 0,
                             [&](UInt8* row, int y)
                             {
                                 const int w = 256, h = 64;
                                 for (int x = 0; x < w; ++x)
                                 {
                                     const float n = std::pow(float(x) / float(w - 1), 0.25f);
                                     const float r = float(y) / (float(h) - 0.5f);
                                     const float l = 10.0f / std::log2((1.0f - r) * 0.968f + 0.03f);
                                     const float p = l * l * 0.25f;
                                     float v = std::pow(n, p) * (p + 2.0f) / 6.2831855f / 445.72195f;
                                     v = Clamp01(v);
                                     v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
                                     if (x >= w - 1 && r <= 0.05f)
                                         v *= r / 0.05f;
                                     Store16or8(row, x, v, sixteen);
                                 }
                             });
    Clamped(nhx);

    gState.defaultIDs[1] = gState.defaultIDs[2];
    gState.defaultEnvs[1].textureID = gState.defaultIDs[1];
    ShaderForm::SetDefaultTextureIDForDimension(1, gState.defaultIDs[1]);

    GfxDevice& device = GetGfxDevice();
    Texture* slots[21] = {
        gState.white, gState.black,     red,          grey,         grey,         ramp,         ramp,
        normal,       gState.blackCube, gState.black, gState.black, gState.black, gState.white, gState.black,
        gState.black, gState.black,     dither3D,     dither2D,     rotation,     nhx,          gState.blackCube};
    static const char* kSlotNames[21] = {"white",
                                         "black",
                                         "red",
                                         "gray",
                                         "grey",
                                         "grayscaleRamp",
                                         "greyscaleRamp",
                                         "bump",
                                         "blackCube",
                                         "lightmap",
                                         "dazaz_Lightmap",
                                         "dazaz_LightmapInd",
                                         "dazaz_ShadowMask",
                                         "dazaz_DynamicLightmap",
                                         "dazaz_DynamicDirectionality",
                                         "dazaz_DynamicNormal",
                                         "_DitherMaskLOD",
                                         "_DitherMaskLOD2D",
                                         "dazaz_RandomRotation16",
                                         "dazaz_NHxRoughness",
                                         "dazaz_SpecCube0"};
    for (int k = 0; k < 21; ++k)
        SetSlot(device, k, kSlotNames[k], slots[k]);
}

void CleanupBuiltinTextures()
{
    builtin_textures::gState = builtin_textures::State();
    for (int d = 0; d < 7; ++d)
        ShaderForm::SetDefaultTextureIDForDimension(d, 0);
}

void ForgetBuiltinTexture(const Texture* texture)
{
    using namespace builtin_textures;
    if (!gState.initialized)
        return;
    for (const auto& entry : gState.byName)
        if (entry.second == texture)
        {
            CleanupBuiltinTextures();
            return;
        }
}

Texture2D* GetWhiteTexture()
{
    return builtin_textures::gState.white;
}
Texture2D* GetBlackTexture()
{
    return builtin_textures::gState.black;
}
Texture2D* GetAttenuationTexture()
{
    return builtin_textures::gState.attenuation;
}
Texture2D* GetHaloTexture()
{
    return builtin_textures::gState.halo;
}
Cubemap* GetBlackCubeTexture()
{
    return builtin_textures::gState.blackCube;
}
TextureID GetBlackTextureID()
{
    return GetBlackTexture() != nullptr ? GetBlackTexture()->GetTextureID() : TextureID();
}
TextureID GetBlackCubeTextureID()
{
    return GetBlackCubeTexture() != nullptr ? GetBlackCubeTexture()->GetTextureID() : TextureID();
}
SInt32 GetBuiltinDefaultTextureIDForDimension(int dimension)
{
    return dimension >= 0 && dimension < 7 ? builtin_textures::gState.defaultIDs[dimension] : 0;
}
BuiltinShaderParamValues::TexEnv GetDefaultTexEnvForDimension(int dimension)
{
    return builtin_textures::gState.defaultEnvs[dimension >= 0 && dimension < 7 ? dimension : 0];
}
const UInt8* GetDitherMaskBytes()
{
    return builtin_textures::gState.dither;
}
Texture* FindBuiltinTexture(const char* name)
{
    for (const auto& entry : builtin_textures::gState.byName)
        if (entry.first == name)
            return entry.second;
    return nullptr;
}
