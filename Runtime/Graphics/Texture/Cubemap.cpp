#include "Runtime/Graphics/Texture/Cubemap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"

IMPLEMENT_REGISTER_CLASS(Cubemap, 89, kClassFlagNone);

namespace cubemap
{
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Cube corner of each face corner, corners in the order (0,0) (n,0) (0,n) (n,n).
const int kCornerTable[6][4] = {{7, 6, 5, 4}, {2, 3, 0, 1}, {2, 6, 3, 7}, {1, 5, 0, 4}, {3, 7, 1, 5}, {6, 2, 4, 0}};

// Neighbour (face, side) of each face side; sides: 0 left, 1 right, 2 top,
// 3 bottom.
const int kNeighbour[6][4][2] = {{{4, 1}, {5, 0}, {2, 1}, {3, 1}}, {{5, 1}, {4, 0}, {2, 0}, {3, 0}},
                                 {{1, 2}, {0, 2}, {5, 2}, {4, 2}}, {{1, 3}, {0, 3}, {4, 3}, {5, 3}},
                                 {{1, 1}, {0, 0}, {2, 3}, {3, 2}}, {{0, 1}, {1, 0}, {2, 2}, {3, 3}}};

const int kSeams[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1},
                           {1, 2}, {1, 3}, {4, 2}, {4, 3}, {5, 2}, {5, 3}};

// The pixel 'along' steps along a side and 'inward' steps into the face.
float* SidePixel(float* face, int size, int side, int along, int inward)
{
    const int n = size - 1;
    int x = 0, y = 0;
    switch (side)
    {
    case 0:
        x = inward;
        y = along;
        break;
    case 1:
        x = n - inward;
        y = along;
        break;
    case 2:
        x = along;
        y = inward;
        break;
    default:
        x = along;
        y = n - inward;
        break;
    }
    return face + (size_t(y) * size + x) * 4;
}

float SRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

float LinearToSRGB(float c)
{
    if (c <= 0.0f)
        return 0.0f;
    if (c <= 0.0031308f)
        return c * 12.92f;
    if (c < 1.0f)
        return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 1.0f / 2.2f);
}
} // namespace cubemap

void FixupCubeEdges(float* faces[6], int size, int smoothRegionWidth)
{
    if (smoothRegionWidth == 0 || size <= 0)
        return;
    if (size == 1)
    {
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0;
            for (int f = 0; f < 6; ++f)
                sum += faces[f][c];
            for (int f = 0; f < 6; ++f)
                faces[f][c] = sum / 6.0f;
        }
        return;
    }
    const int n = size - 1;
    const int cornerX[4] = {0, n, 0, n};
    const int cornerY[4] = {0, 0, n, n};
    for (int corner = 0; corner < 8; ++corner)
    {
        float* pixels[3];
        int found = 0;
        for (int f = 0; f < 6 && found < 3; ++f)
            for (int k = 0; k < 4 && found < 3; ++k)
                if (cubemap::kCornerTable[f][k] == corner)
                    pixels[found++] = faces[f] + (size_t(cornerY[k]) * size + cornerX[k]) * 4;
        if (found != 3)
            continue;
        for (int c = 0; c < 4; ++c)
        {
            const float v = (pixels[0][c] + pixels[1][c] + pixels[2][c]) * 0.33333334f;
            pixels[0][c] = pixels[1][c] = pixels[2][c] = v;
        }
    }
    const int w = std::min(size / 2, smoothRegionWidth);
    for (const auto& seam : cubemap::kSeams)
    {
        const int face = seam[0], side = seam[1];
        const int other = cubemap::kNeighbour[face][side][0], otherSide = cubemap::kNeighbour[face][side][1];
        const bool reversed = side == otherSide || side + otherSide == 3;
        for (int i = 1; i <= n - 1; ++i)
        {
            const int j = reversed ? n - i : i;
            float* p = cubemap::SidePixel(faces[face], size, side, i, 0);
            float* q = cubemap::SidePixel(faces[other], size, otherSide, j, 0);
            for (int c = 0; c < 4; ++c)
            {
                const float b = (p[c] + q[c]) * 0.5f;
                const float dp = p[c] - b, dq = q[c] - b;
                p[c] = q[c] = b;
                for (int k = 1; k < w; ++k)
                {
                    const float d = float(w - k) / float(w);
                    const float t = d * d * (3.0f - 2.0f * d);
                    cubemap::SidePixel(faces[face], size, side, i, k)[c] -= dp * t;
                    cubemap::SidePixel(faces[other], size, otherSide, j, k)[c] -= dq * t;
                }
            }
        }
    }
}

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(kMemTexture)
{
    m_SourceTextures.reserve(6);
}

bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount, int mipCount,
                          std::intptr_t nativeTexture)
{
    (void)imageCount;
    const int npot = GetGraphicsCaps().npotSupport;
    if ((!cubemap::IsPowerOfTwo(width) || !cubemap::IsPowerOfTwo(height)) && (mipCount > 1 ? npot < 2 : npot < 1))
    {
        ErrorString("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorString("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, 6, mipCount, nativeTexture))
        return false;
    m_TextureDimension = kTexDimCUBE;
    return true;
}

void Cubemap::UploadImage()
{
    if (GetGpuWidth() != GetGpuHeight() || m_TexData == nullptr || m_TexData->GetImageCount() != 6)
    {
        ErrorString("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6");
        // Fewer than six images, or non-square ones (a loaded file can hold
        // them), cannot fill a cube: the upload would read past them.
        return;
    }
    if (!IsGfxDeviceActive())
        return;
    UnshareTextureData();
    GfxDevice& device = GetGfxDevice();
    const int bytesPerImage = int(m_TexData->GetImageSize());
    // The device may read the faces later (the render thread): it holds a
    // reference until the upload is done, so dropping the CPU copy below
    // cannot free them first.
    m_TexData->Retain();
    device.UploadTextureCube(m_TexID, m_TexData->GetData(), bytesPerImage * 6, bytesPerImage, GetGpuWidth(),
                             m_TexData->GetFormat(), m_TexData->GetMipCount(), m_IsReadable ? 3u : 1u,
                             GetActiveTextureColorSpace());
    device.ReleaseSharedTextureData(m_TexData);
    TextureIdMap::UpdateTexture(m_TexID, this);
    m_TextureDimension = kTexDimCUBE;
    m_TextureSettings.wrapMode = 1;
    ApplySettings();
    m_TextureUploaded = true;
    device.SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
    {
        ThreadSharedObject::Release(m_TexData, kMemTexture);
        m_TexData = nullptr;
    }
}

void Cubemap::PrepareUpload(void* requestPointer, int mipsToSkip)
{
    // Faces are uploaded as stored: no converted copies, no unscaled target.
    AsyncUploadRequest& r = *static_cast<AsyncUploadRequest*>(requestPointer);
    r.format = m_TextureFormat;
    r.width = r.dataWidth = m_Width;
    r.height = r.dataHeight = m_Height;
    r.mipCount = m_MipCount;
    r.mipsToSkip = mipsToSkip;
    r.hasMipMaps = HasMipMap();
    r.convert = r.secondTarget = false;
    m_TextureUploaded = true;
    r.imageDataSize = UInt64(m_CompleteImageSize) * UInt64(m_ImageCount);
    r.faceDataSize = UInt64(m_CompleteImageSize);
    r.imageCount = 1;
    r.dimension = kTexDimCUBE;
    m_TextureSettings.wrapMode = 1;
    r.wrapMode = 1;
}

void Cubemap::RebuildMipMaps()
{
    if (GetMipCount() <= 1)
        return;
    if (m_TexData != nullptr && IsCompressedTextureFormat(m_TexData->GetFormat()))
    {
        ErrorString("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || m_TexData->GetImageCount() != 6)
    {
        ErrorString("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    UnshareTextureData();
    for (int face = 0; face < 6; ++face)
        GenerateMipChain(m_TexData->GetData() + UInt64(face) * UInt64(m_TexData->GetImageSize()), m_TexData->GetWidth(),
                         m_TexData->GetWidth(), 1, m_TexData->GetFormat());
}

void Cubemap::FixupEdges(int smoothRegionWidth)
{
    UnshareTextureData();
    if (smoothRegionWidth == 0 || GetMipCount() <= 1 || m_TexData == nullptr || m_TexData->GetImageCount() != 6 ||
        m_TexData->GetWidth() != m_TexData->GetHeight())
        return;
    int size = m_TexData->GetWidth();
    float* faces[6] = {};
    for (int f = 0; f < 6; ++f)
    {
        faces[f] = static_cast<float*>(AllocateWithLabel(size_t(size) * size * 4 * sizeof(float), 16, kMemDefault));
        if (faces[f] == nullptr)
        {
            ErrorString("Unable to allocate enough memory to process 'Fixup Edge Seemless' operation");
            for (int g = 0; g < f; ++g)
                FreeWithLabel(faces[g], kMemDefault);
            return;
        }
    }
    const TextureFormat format = m_TexData->GetFormat();
    const int colorSpace = m_ColorSpace;
    for (int mip = 0; mip < GetMipCount(); ++mip, size = std::max(1, size / 2))
    {
        ImageReference images[6];
        bool ok = true;
        for (int f = 0; f < 6 && ok; ++f)
            ok = m_TexData->GetImageReference(images[f], f, mip) && images[f].data != nullptr;
        if (!ok)
        {
            ErrorString("Can't draw into cubemap");
            continue;
        }
        if (colorSpace != 0 && colorSpace != 1)
            continue;
        for (int f = 0; f < 6; ++f)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const ColorRGBA c = GetImagePixel(images[f].data, size, size, format, true, x, y);
                    float* out = faces[f] + (size_t(y) * size + x) * 4;
                    out[0] = colorSpace == 1 ? cubemap::SRGBToLinear(c.r) : c.r;
                    out[1] = colorSpace == 1 ? cubemap::SRGBToLinear(c.g) : c.g;
                    out[2] = colorSpace == 1 ? cubemap::SRGBToLinear(c.b) : c.b;
                    out[3] = c.a;
                }
        FixupCubeEdges(faces, size, smoothRegionWidth);
        for (int f = 0; f < 6; ++f)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const float* in = faces[f] + (size_t(y) * size + x) * 4;
                    ColorRGBA c;
                    c.r = colorSpace == 1 ? cubemap::LinearToSRGB(in[0]) : in[0];
                    c.g = colorSpace == 1 ? cubemap::LinearToSRGB(in[1]) : in[1];
                    c.b = colorSpace == 1 ? cubemap::LinearToSRGB(in[2]) : in[2];
                    c.a = in[3];
                    SetImagePixel(images[f].data, size, size, format, x, y, true, c);
                }
    }
    for (float* face : faces)
        FreeWithLabel(face, kMemDefault);
}

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)
