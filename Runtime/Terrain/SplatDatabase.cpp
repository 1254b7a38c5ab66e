/*
 * Blends the surface layers of a terrain on the CPU into two generated textures, a square base map
 * and a smaller metallic map. RecalculateBasemap does the work: it sizes both textures, picks a
 * mip level per layer, takes the weights from GetSplatWeights and sums weighted texels with
 * fixed-point stepping. On the main thread it uploads at once; on the loading thread it sets
 * m_BaseMapNeedsUpload, and AwakeFromLoad does the upload later. EnsureAlphaTextures runs before a
 * main-thread build on awake, so that the weights have textures to come from.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// The lower limit also bounds the metallic map, whose side is at most a quarter of the base map's:
// 16 still leaves it 4 texels.
constexpr int kMinResolution = 16;
constexpr int kMaxResolution = 2048;

// The loading thread never loads through a reference: that would integrate
// the loader's whole queue there (materials and shaders made without the
// main thread's graphics context). It takes the loader's own lookup.
Texture2D* ResolveTexture(InstanceID id, bool mainThread)
{
    Object* object = mainThread ? PPtr<Object>::FromInstanceID(id).Get() : ResolveLoadedInstanceID(id, true);
    return object != nullptr && object->Is<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
}

// A texture of side x side RGBA32 with mip maps: the existing one resized
// when it differs, else a new one.
bool PrepareTexture(Texture2D*& texture, int side)
{
    if (texture != nullptr && texture->GetDataWidth() == side && texture->GetDataHeight() == side &&
        texture->GetTextureFormat() == kTexFormatRGBA32 && texture->HasMipMap())
        return true;
    if (texture == nullptr)
    {
        texture = static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
        if (texture == nullptr)
            return false;
        texture->Reset();
    }
    // The object stays the same when its size changes, so pointers to it stay valid. If this
    // fails, the reference still holds the texture and the next call tries it again.
    return texture->InitTexture(side, side, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0);
}

// Walks one layer's chosen mip level by nearest texel: positions are 16.16 fixed point, stepped
// per base map texel and wrapped by the masks. The defaults describe a single texel with zero
// step, so a layer without a texture needs one pixel and no special case in the blend.
struct LayerSampler
{
    int width = 1, height = 1;
    UInt32 maskX = 0, maskY = 0;
    UInt32 stepX = 0, stepY = 0;
    UInt32 startX = 0, startY = 0;
    UInt32 currentX = 0, currentY = 0;
    UInt32 rowOffset = 0;
    std::vector<ColorRGBA32> pixels;
    std::vector<ColorRGBA> linear;
};
} // namespace

SplatDatabase::SplatDatabase(TerrainData* owner) : m_Splats(kMemTerrain), m_AlphaTextures(kMemTerrain), m_Owner(owner)
{
}

SplatDatabase::~SplatDatabase() = default;

namespace
{
// Clamps the resolution and writes the result back through the reference, so a bad value is
// reported once and later reads agree: 4096 becomes 2048, 8 becomes 16.
int CheckedResolution(SInt32& resolution, const char* what, int owner)
{
    if (resolution >= kMinResolution && resolution <= kMaxResolution)
        return resolution;
    const SInt32 used = resolution < kMinResolution ? kMinResolution : kMaxResolution;
    const core::string message = FormatString("TerrainData %s resolution %d is outside %d to %d; %d is used.", what,
                                              resolution, kMinResolution, kMaxResolution, used);
    ErrorString(message.c_str(), owner);
    resolution = used;
    return used;
}
} // namespace

void SplatDatabase::AwakeFromLoad()
{
    EnsureAlphaTextures();
    // A threaded build that returned false did not set the flag, so the maps are built here
    // instead.
    if (m_BaseMap != nullptr && m_BaseMapNeedsUpload)
        UploadBasemap();
    else
        RecalculateBasemap(false);
}

void SplatDatabase::DestroyBaseMaps()
{
    Object::Delete(m_BaseMap);
    Object::Delete(m_MetallicMap);
    m_BaseMap = nullptr;
    m_MetallicMap = nullptr;
}

void SplatDatabase::EnsureAlphaTextures()
{
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    // Rounds up: 5 layers need 2 textures, 4 need 1, and no layers need none.
    const size_t needed = size_t(GetAlphaTextureCount(int(m_Splats.size())));
    // The asset keeps one entry per four layers; a shorter list grows so
    // that every pass has a texture.
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize_initialized(needed);
    const int side = CheckedResolution(m_AlphamapResolution, "alphamap", owner);
    for (size_t i = 0; i < needed; ++i)
    {
        if (ResolveTexture(m_AlphaTextures[i].GetInstanceID(), true) != nullptr)
            continue;
        Texture2D* texture =
            static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
        if (texture == nullptr)
            continue;
        texture->Reset();
        texture->InitTexture(side, side, kTexFormatARGB32, Texture2D::kMipmapMask, 1, -1, 0);
        texture->SetWrapMode(1);
        // Red of texture 0 is the weight of layer 0, so this fill gives that layer full weight; in
        // later textures zero means their layers do not show.
        const ColorRGBA32 fill = i == 0 ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(0, 0, 0, 0);
        std::vector<ColorRGBA32> pixels(size_t(side) * side, fill);
        if (texture->CheckPixelAccess())
            texture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
        else
            ErrorString("Unable to retrieve image reference", owner);
        texture->SetName(FormatString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
        texture->Apply();
        m_AlphaTextures[i] = PPtr<Texture2D>(texture);
        m_BaseMapDirty = true;
    }
}

// Works in two passes: the first reports missing or odd-sized textures and settles
// m_AlphamapResolution, the second sizes the output by it and copies the channels.
void SplatDatabase::GetSplatWeights(dynamic_array<UInt8>& out, bool mainThread)
{
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    CheckedResolution(m_AlphamapResolution, "alphamap", owner);
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = ResolveTexture(m_AlphaTextures[i].GetInstanceID(), mainThread);
        if (texture == nullptr)
        {
            ErrorString(FormatString("splatdatabase alphamap %d is null", int(i)).c_str(), owner);
            continue;
        }
        if (texture->GetDataWidth() == m_AlphamapResolution)
            continue;
        // The first texture alone may change the resolution, and it does so before the others are
        // compared. With a setting of 512 and a first texture of 1024, the resolution becomes 1024
        // and a second texture of 512 is reported.
        if (i > 0)
            ErrorString(
                FormatString("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", int(i))
                    .c_str(),
                owner);
        else if (texture->GetDataWidth() >= kMinResolution && texture->GetDataWidth() <= kMaxResolution)
        {
            WarningString(FormatString("splatdatabase alphamap %d texture size doesn't match alphamap resolution "
                                       "setting: please resave the terrain asset.",
                                       int(i))
                              .c_str(),
                          owner);
            m_AlphamapResolution = texture->GetDataWidth();
        }
    }
    const size_t side = size_t(m_AlphamapResolution);
    const size_t layers = m_Splats.size();
    out.clear();
    out.resize_initialized(side * side * layers, 0);
    std::vector<ColorRGBA32> pixels;
    for (size_t i = 0; i < m_AlphaTextures.size() && 4 * i < layers; ++i)
    {
        Texture2D* texture = ResolveTexture(m_AlphaTextures[i].GetInstanceID(), mainThread);
        pixels.assign(side * side, ColorRGBA32());
        if (texture == nullptr || size_t(texture->GetDataWidth()) != side || size_t(texture->GetDataHeight()) != side ||
            !texture->GetPixels32(0, pixels.data(), int(pixels.size())))
        {
            ErrorString(FormatString("splatdatabase alphamap %d is invalid", int(i)).c_str(), owner);
            std::fill(pixels.begin(), pixels.end(), ColorRGBA32());
        }
        // The last texture may be partly used: with 6 layers, texture 1 gives min(4, 6 - 4) = 2
        // channels.
        const size_t channels = std::min<size_t>(4, layers - 4 * i);
        for (size_t t = 0; t < side * side; ++t)
        {
            const UInt8 texel[4] = {pixels[t].r, pixels[t].g, pixels[t].b, pixels[t].a};
            // The weights of one texel lie side by side: with 6 layers, texel 10, texture 1 and
            // channel 1 go to 10 x 6 + 4 + 1 = 65, the weight of layer 5.
            for (size_t c = 0; c < channels; ++c)
                out[t * layers + 4 * i + c] = texel[c];
        }
    }
}

// Blends into CPU arrays, then hands the finished pixels to the textures. Returning false leaves
// m_ColorSpace and the dirty flag alone, so maps that were out of date still count as such.
bool SplatDatabase::RecalculateBasemap(bool threaded)
{
    const int owner = m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
    // The loading thread gives up before it changes anything if a texture is not loaded yet;
    // AwakeFromLoad then builds on the main thread.
    if (threaded)
    {
        for (const SplatPrototype& layer : m_Splats)
            if (ResolveTexture(layer.texture.GetInstanceID(), false) == nullptr)
                return false;
        for (const PPtr<Texture2D>& alpha : m_AlphaTextures)
            if (ResolveTexture(alpha.GetInstanceID(), false) == nullptr)
                return false;
    }
    const int R = CheckedResolution(m_BaseMapResolution, "base map", owner);
    const int A = CheckedResolution(m_AlphamapResolution, "alphamap", owner);
    if (!PrepareTexture(m_BaseMap, R))
    {
        ErrorString("Unable to create base map", owner);
        return false;
    }
    // At most a quarter of the base map and no finer than the alpha map: with R = 1024, A = 512
    // gives 256 and A = 64 gives 64.
    const int M = std::min(A, R / 4);
    if (!PrepareTexture(m_MetallicMap, M))
    {
        ErrorString("Unable to create base map", owner);
        return false;
    }

    const size_t L = m_Splats.size();
    const Heightmap* heightmap = m_Owner != nullptr ? &m_Owner->GetHeightmap() : nullptr;
    const float sizeX = heightmap != nullptr ? (heightmap->GetWidth() - 1) * heightmap->GetScale().x : 1.0f;
    const float sizeZ = heightmap != nullptr ? (heightmap->GetHeight() - 1) * heightmap->GetScale().z : 1.0f;
    std::vector<LayerSampler> samplers(L);
    bool anySRGB = false;
    for (size_t i = 0; i < L; ++i)
    {
        LayerSampler& s = samplers[i];
        const SplatPrototype& layer = m_Splats[i];
        Texture2D* texture = ResolveTexture(layer.texture.GetInstanceID(), !threaded);
        if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
        {
            ErrorString(FormatString("TerrainData is missing splat texture %d.", int(i)).c_str(), owner);
            // A missing texture blends as one white texel; size and steps keep their defaults, so
            // each lookup lands on it.
            s.pixels.assign(1, ColorRGBA32(255, 255, 255, 255));
            continue;
        }
        const float tilesX = layer.tileSize.x != 0.0f ? sizeX / layer.tileSize.x : 1.0f;
        const float tilesZ = layer.tileSize.y != 0.0f ? sizeZ / layer.tileSize.y : 1.0f;
        const SInt64 perTile = SInt64(std::max(1, int(R / tilesX))) * SInt64(std::max(1, int(R / tilesZ)));
        const SInt64 area = SInt64(texture->GetDataWidth()) * texture->GetDataHeight();
        // Picks the mip whose texels come close to base map texels. Halving the log of an area
        // ratio gives the log of the side ratio: with 100 x 100 tiles on R = 512 a tile covers 5 x
        // 5 texels, and a 1024 x 1024 texture gives 1048576 / 25 = 41943, log2 about 15.4, so mip
        // 7, which has 8 texels a side.
        int mip = int(std::log2(double(std::max<SInt64>(1, area / perTile))) * 0.5);
        mip = std::clamp(mip, 0, std::max(0, texture->GetMipmapCount() - 1));
        // A compressed format decodes whole blocks: its small mips read at
        // least one block a side.
        const int block = GetMinDecompressBlockSize(texture->GetTextureFormat());
        s.width = std::max(texture->GetDataWidth() >> mip, block);
        s.height = std::max(texture->GetDataHeight() >> mip, block);
        s.pixels.assign(size_t(s.width) * s.height, ColorRGBA32());
        if (!texture->GetPixels32(mip, s.pixels.data(), int(s.pixels.size())))
        {
            std::fill(s.pixels.begin(), s.pixels.end(), ColorRGBA32());
            ErrorString("Failed to get pixels of splat texture", owner);
        }
        // Alpha of the base map carries smoothness, so a format without alpha gets the layer's
        // value there: 0.5 becomes 127.
        if (m_MaterialRequiresSmoothness && !HasAlphaTextureFormat(texture->GetTextureFormat()))
            for (ColorRGBA32& p : s.pixels)
                p.a = UInt8(int(layer.smoothness * 255.0f));
        // Power-of-two wrap masks in 16.16 fixed point.
        s.maskX = UInt32(s.width) * 65536u - 1u;
        // A side of 256 gives 0x00FFFFFF: 8 bits of texel index above 16 bits of fraction.
        s.maskY = UInt32(s.height) * 65536u - 1u;
        // Source texels per base map texel: 4 tiles of 64 texels over R = 512 give 0.5, stored as
        // 32768. The cast through SInt64 turns a negative step into its two's complement, which
        // the mask then wraps backwards.
        s.stepX = UInt32(SInt64(tilesX * s.width / R * 65536.0f));
        s.stepY = UInt32(SInt64(tilesZ * s.height / R * 65536.0f));
        // The offset in source texels. X gets its half step when a row begins, while startY takes
        // it here; both aim at the middle of a base map texel.
        s.startX = UInt32(SInt64(tilesX * (layer.tileOffset.x / sizeX) * s.width * 65536.0f));
        s.startY =
            (UInt32(SInt64(tilesZ * (layer.tileOffset.y / sizeZ) * s.height * 65536.0f)) + s.stepY / 2) & s.maskY;
        s.currentY = s.startY;
        anySRGB |= texture->GetStoredColorSpace() == 1;
    }
    const int baseSpace = anySRGB ? 1 : 0;
    const bool spaceChanged = m_BaseMap->GetStoredColorSpace() != baseSpace;
    m_BaseMap->SetStoredColorSpaceNoApply(baseSpace);
    // In linear space the flag picks the device format: the texture is made
    // anew, not uploaded into the one of the other format.
    if (spaceChanged && GetActiveColorSpace() == 1 &&
        !m_BaseMap->InitTexture(R, R, kTexFormatRGBA32, Texture2D::kMipmapMask, 1, -1, 0))
    {
        ErrorString("Unable to create base map", owner);
        return false;
    }
    const bool linear = anySRGB && GetActiveColorSpace() == 1;

    dynamic_array<UInt8> weights(kMemTempAlloc);
    // This call may adopt a new alphamap resolution, so side is read after it; A above can be the
    // older value.
    GetSplatWeights(weights, !threaded);
    const int side = m_AlphamapResolution;
    std::vector<ColorRGBA32> base(size_t(R) * R, ColorRGBA32(255, 255, 255, 255));
    if (L > 0 && weights.size() == size_t(side) * side * L)
    {
        if (linear)
            for (LayerSampler& s : samplers)
            {
                s.linear.resize(s.pixels.size());
                for (size_t p = 0; p < s.pixels.size(); ++p)
                    s.linear[p] = s.pixels[p].ToColorRGBA();
            }
        // Fixed-point step through the weights: side 512 on R = 1024 gives 32768, so base texels 2
        // and 3 both read weight 1.
        const UInt32 weightStep = UInt32(SInt64(side) * 65536 / R);
        for (int y = 0; y < R; ++y)
        {
            const size_t wy = size_t((UInt64(y) * weightStep) >> 16);
            for (LayerSampler& s : samplers)
            {
                s.currentX = (s.startX + s.stepX / 2) & s.maskX;
                s.rowOffset = (s.currentY >> 16) * UInt32(s.width);
            }
            for (int x = 0; x < R; ++x)
            {
                const size_t wx = size_t((UInt64(x) * weightStep) >> 16);
                const UInt8* w =
                    weights.data() + (std::min(wy, size_t(side) - 1) * side + std::min(wx, size_t(side) - 1)) * L;
                ColorRGBA32& out = base[size_t(y) * R + x];
                if (linear)
                {
                    float sum[4] = {0, 0, 0, 0};
                    for (size_t k = 0; k < L; ++k)
                    {
                        const LayerSampler& s = samplers[k];
                        const size_t index = std::min(s.pixels.size() - 1, size_t((s.currentX >> 16) + s.rowOffset));
                        const ColorRGBA& t = s.linear[index];
                        const float weight = w[k] / 255.0f;
                        // Squaring approximates sRGB decoding and the square root below undoes it,
                        // so mixing happens in near-linear light: weight 128 on a value of 1 and
                        // 127 on 0 gives about 0.708, byte 180.
                        for (int c = 0; c < 4; ++c)
                            sum[c] += weight * t[c] * t[c];
                    }
                    UInt8 bytes[4];
                    for (int c = 0; c < 4; ++c)
                        bytes[c] = UInt8(std::min(255.0f, std::sqrt(sum[c]) * 255.0f));
                    out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
                }
                else
                {
                    UInt8 sum[4] = {0, 0, 0, 0};
                    for (size_t k = 0; k < L; ++k)
                    {
                        const LayerSampler& s = samplers[k];
                        const size_t index = std::min(s.pixels.size() - 1, size_t((s.currentX >> 16) + s.rowOffset));
                        const ColorRGBA32& t = s.pixels[index];
                        // Shifting by 8 divides by 256, so full weight on 255 gives 65025 >> 8 =
                        // 254. A term is no larger than its weight, so the byte sum holds as long
                        // as a texel's weights add up to 255 or less.
                        sum[0] = UInt8(sum[0] + ((w[k] * t.r) >> 8));
                        sum[1] = UInt8(sum[1] + ((w[k] * t.g) >> 8));
                        sum[2] = UInt8(sum[2] + ((w[k] * t.b) >> 8));
                        sum[3] = UInt8(sum[3] + ((w[k] * t.a) >> 8));
                    }
                    out = ColorRGBA32(sum[0], sum[1], sum[2], sum[3]);
                }
                for (LayerSampler& s : samplers)
                    s.currentX = (s.currentX + s.stepX) & s.maskX;
            }
            for (LayerSampler& s : samplers)
                s.currentY = (s.currentY + s.stepY) & s.maskY;
        }
    }
    m_BaseMap->SetAllPixels32(0, base.data(), int(base.size()));

    std::vector<ColorRGBA32> metallic(size_t(M) * M, ColorRGBA32(0, 0, 0, 0));
    if (L > 0 && weights.size() == size_t(side) * side * L)
    {
        std::vector<ColorRGBA32> layerColors(L);
        for (size_t k = 0; k < L; ++k)
        {
            const Vector4f& v = m_Splats[k].specularMetallic;
            // A metallic material gets the w component in all three colour channels, otherwise the
            // specular colour in x, y and z is used.
            ColorRGBA32 c = m_MaterialRequiresMetallic ? ColorRGBA32(ColorRGBA(v.w, v.w, v.w, 1.0f))
                                                       : ColorRGBA32(ColorRGBA(v.x, v.y, v.z, v.w));
            c.a = 255;
            layerColors[k] = c;
        }
        // A separate step, since this map has its own side M; the weights are the same ones the
        // base map used.
        const UInt32 step = UInt32(SInt64(side) * 65536 / M);
        for (int y = 0; y < M; ++y)
            for (int x = 0; x < M; ++x)
            {
                const size_t wy = std::min(size_t((UInt64(y) * step) >> 16), size_t(side) - 1);
                const size_t wx = std::min(size_t((UInt64(x) * step) >> 16), size_t(side) - 1);
                const UInt8* w = weights.data() + (wy * side + wx) * L;
                UInt8 sum[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < L; ++k)
                {
                    const ColorRGBA32& c = layerColors[k];
                    sum[0] = UInt8(sum[0] + ((w[k] * c.r) >> 8));
                    sum[1] = UInt8(sum[1] + ((w[k] * c.g) >> 8));
                    sum[2] = UInt8(sum[2] + ((w[k] * c.b) >> 8));
                    sum[3] = UInt8(sum[3] + ((w[k] * c.a) >> 8));
                }
                metallic[size_t(y) * M + x] = ColorRGBA32(sum[0], sum[1], sum[2], sum[3]);
            }
    }
    m_MetallicMap->SetAllPixels32(0, metallic.data(), int(metallic.size()));
    for (Texture2D* texture : {m_BaseMap, m_MetallicMap})
    {
        texture->SetFilterMode(1);
        texture->SetAnisoLevel(1);
        texture->SetMipMapBias(0.0f);
        texture->SetWrapMode(1);
    }
    if (!threaded)
        UploadBasemap();
    // Comes after the upload, which clears the flag: true after a threaded build, false otherwise.
    m_BaseMapNeedsUpload = threaded;
    m_ColorSpace = GetActiveColorSpace();
    m_BaseMapDirty = false;
    return true;
}

void SplatDatabase::UploadBasemap()
{
    m_BaseMapNeedsUpload = false;
    for (Texture2D* texture : {m_BaseMap, m_MetallicMap})
        if (texture != nullptr)
        {
            texture->SetHideFlags(61);
            texture->Apply();
        }
}

Texture2D* SplatDatabase::GetBasemap()
{
    // The dirty flag is not looked at here, so a changed layer or weight needs its own call to
    // RecalculateBasemap. A rebuild that fails leaves m_ColorSpace as it was, and the next call
    // tries again.
    if (m_ColorSpace != GetActiveColorSpace())
        RecalculateBasemap(false);
    return m_BaseMap != nullptr && m_BaseMap->GetInstanceID() != kInstanceIDNone ? m_BaseMap : nullptr;
}
