#include "Runtime/GI/GIMetaPass.h"

#include <cstring>

#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
constexpr int kStackTexels = 124;

// Scratch memory of an image: on the stack for small ones.
class ScratchImage
{
public:
    explicit ScratchImage(size_t bytes)
    {
        m_Data = bytes <= sizeof(m_Stack) ? m_Stack : static_cast<UInt8*>(AllocateWithLabel(bytes, 16, kMemTempAlloc));
    }
    ~ScratchImage()
    {
        if (m_Data != nullptr && m_Data != m_Stack)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;
    UInt8* data() const { return m_Data; }

private:
    UInt8 m_Stack[kStackTexels * 4];
    UInt8* m_Data;
};

SInt32 ChartOf(const GITextureImage* charts, int index)
{
    SInt32 id;
    memcpy(&id, charts->texels + size_t(index) * 4, 4);
    return id;
}
} // namespace

void DilateAndDownsample(const UInt8* image, int width, int height, int downsampleCount, int dilationPasses,
                         UInt8* destination, const GITextureImage* chartIds)
{
    if (image == nullptr || destination == nullptr || width < 1 || height < 1)
        return;
    // Chart ids from the file only line up with the image at its own size.
    const GITextureImage* charts =
        chartIds != nullptr && chartIds->texels != nullptr && chartIds->width == width && chartIds->height == height
            ? chartIds
            : nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    ScratchImage first(bytes), second(bytes);
    if (first.data() == nullptr || second.data() == nullptr)
        return;
    UInt8* source = first.data();
    UInt8* target = second.data();
    memcpy(source, image, bytes);
    memset(target, 0, bytes);

    for (int pass = 0; pass < dilationPasses; ++pass)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int index = y * width + x;
                const UInt8* texel = source + size_t(index) * 4;
                UInt8* out = target + size_t(index) * 4;
                if (texel[3] != 0)
                {
                    memcpy(out, texel, 4);
                    continue;
                }
                float sums[3] = {0, 0, 0};
                float weight = 0.0f;
                int count = 0;
                for (int ny = y - 1; ny <= y + 1; ++ny)
                    for (int nx = x - 1; nx <= x + 1; ++nx)
                    {
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const int neighbour = ny * width + nx;
                        const UInt8* n = source + size_t(neighbour) * 4;
                        if (n[3] == 0 || (charts != nullptr && ChartOf(charts, neighbour) != ChartOf(charts, index)))
                            continue;
                        const float w = n[3] / 255.0f;
                        for (int c = 0; c < 3; ++c)
                            sums[c] += n[c] / 255.0f * w;
                        weight += w;
                        ++count;
                    }
                if (count == 0)
                    continue;
                for (int c = 0; c < 3; ++c)
                    out[c] = UInt8(int(sums[c] / weight * 255.0f));
                out[3] = UInt8(int(weight / float(count) * 255.0f));
            }
        UInt8* swap = source;
        source = target;
        target = swap;
    }

    int w = width, h = height;
    for (int step = 0; step < downsampleCount && w >= 2 && h >= 2; ++step)
    {
        const int halfW = w / 2, halfH = h / 2;
        for (int y = 0; y < halfH; ++y)
            for (int x = 0; x < halfW; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const size_t a = (size_t(2 * y) * size_t(w) + size_t(2 * x)) * 4 + size_t(c);
                    const size_t b = a + size_t(w) * 4;
                    const int sum = source[a] + source[a + 4] + source[b] + source[b + 4];
                    source[(size_t(y) * size_t(halfW) + size_t(x)) * 4 + size_t(c)] = UInt8(sum >> 2);
                }
        w = halfW;
        h = halfH;
    }
    memcpy(destination, source, size_t(w) * size_t(h) * 4);
}

bool EnlightenRuntimeManager::UpdateSystemMaterials(const Hash128& systemGuid, bool emission)
{
    RadiosityData* data = FindRadiosityDataOfSystem(systemGuid);
    if (data == nullptr || !PrepareMaterialBuffers(*data))
        return false;
    // Albedo comes from drawing the system's renderers with their meta pass,
    // which needs a real device; without one the system keeps its albedo.
    if (!IsGfxDeviceActive() || GetGfxDevice().GetRenderer() == kGfxRendererNull)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    (void)emission;
    return false;
}
