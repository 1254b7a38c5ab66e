#pragma once

#include <array>
#include <cstring>
#include <map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MetalCommandContext;
namespace mtl
{
class Texture;
class SamplerState;
class RenderCommandEncoder;
} // namespace mtl

// Sampler settings of a texture: bytes 0-3 zero, filter, wrap, anisotropy,
// flags (bit 0: mip maps). Compared as 8 raw bytes.
struct MetalSamplerKey
{
    UInt8 bytes[8] = {};
    UInt8 filter() const { return bytes[4]; }
    UInt8 wrap() const { return bytes[5]; }
    UInt8 anisotropy() const { return bytes[6]; }
    UInt8 flags() const { return bytes[7]; }
    bool operator<(const MetalSamplerKey& o) const { return std::memcmp(bytes, o.bytes, 8) < 0; }
};

// The native texture of an id with its sampler settings: one 16-byte pool
// cell.
struct MetalTextureEntry
{
    mtl::Texture* texture; // retained
    MetalSamplerKey key;
};
static_assert(sizeof(MetalTextureEntry) == 16, "texture entries are pool cells of 16 bytes");

// Pages of 255 entry cells; a free cell's first byte names the next free one.
class MetalTextureEntryPool
{
public:
    enum
    {
        kPageBytes = 4096,
        kCellsPerPage = 255
    };
    MetalTextureEntryPool() = default;
    ~MetalTextureEntryPool();
    MetalTextureEntryPool(const MetalTextureEntryPool&) = delete;
    MetalTextureEntryPool& operator=(const MetalTextureEntryPool&) = delete;

    MetalTextureEntry* Allocate();
    void Free(MetalTextureEntry* cell);
    int GetPageCount() const;
    // Index (0 = first) of the page holding 'cell', -1 when none does.
    int PageOf(const MetalTextureEntry* cell) const;

private:
    struct Page;
    Page* AddPage();
    Page* m_First = nullptr;
    Page* m_AllocationHint = nullptr;
    Page* m_FreeHint = nullptr;
};

// The process-wide pool, made at start-up and freed at shut-down.
MetalTextureEntryPool& GetMetalTextureEntryPool();

// Texture ids on the Metal renderer: the id map's value is the entry's
// address. Entries are made and freed on the thread that executes device
// commands; other threads (the app shell, the camera texture) hand their
// registrations to it, and they take effect when that thread next processes
// them, so no entry is freed while another thread reads it.
mtl::Texture* GetMetalNativeTexture(TextureID id);
void RegisterMetalNativeTexture(TextureID id, mtl::Texture* texture);
void UnregisterMetalNativeTexture(TextureID id);
void SetMetalTextureParams(TextureID id, int filter, int wrap, int anisotropy, bool hasMipMaps);
void SetMetalPlaceholderTexture(TextureID id);
// The thread that owns the entries (the device's); until set, every thread
// registers directly.
void SetMetalTextureOwnerThread();
void ClearMetalTextureOwnerThread();
// Runs registrations other threads handed over; the owner thread calls it
// (the device at frame start and before binding).
void ProcessPendingMetalTextureRegistrations();
size_t GetPendingMetalTextureRegistrationCount();
// Releases the placeholder texture (shut-down and tests).
void ReleaseMetalPlaceholderTexture();

// Bytes of one level of width x height in a TextureFormat.
UInt64 CalculateMetalImageSize(int width, int height, int format);
// Levels an upload keeps: block formats stop at their minimum mip size.
int CalculateMetalUploadLevels(int dimension, int uploadFormat, int width, int height, int depth, int mipCount);

// The device's texture slots: binding with shared sampler states.
class MetalTextures
{
public:
    explicit MetalTextures(MetalCommandContext* context) : m_Context(context) {}
    ~MetalTextures() { ReleaseSamplers(); }
    MetalTextures(const MetalTextures&) = delete;
    MetalTextures& operator=(const MetalTextures&) = delete;

    void DeleteTexture(TextureID id) { UnregisterMetalNativeTexture(id); }
    // Creates (or re-creates on a size, format or mip-count change) the
    // id's texture and writes every level of every slice: dimension 2 2D, 3
    // volume, 4 cube, 5 2D array, 6 cube array. Formats the device cannot
    // sample are converted first. 'dataSize' bounds every read of 'data'.
    void UploadTexture(TextureID id, int dimension, int format, const UInt8* data, UInt64 dataSize, UInt64 sliceStride,
                       int width, int height, int depth, int mipCount, int colorSpace);
    // One rectangle of one level; false (with an error) when it cannot be
    // written.
    bool UploadTextureSubData2D(TextureID id, const UInt8* data, UInt64 dataSize, int mipLevel, int x, int y, int width,
                                int height, int format, int colorSpace);
    // False when the id has no entry. Stage 1 vertex, 2 fragment, 0 the
    // open compute encoder; a negative sampler index binds the texture only.
    bool BindTexture(int stage, int textureIndex, int samplerIndex, TextureID id, mtl::RenderCommandEncoder* encoder);
    mtl::SamplerState* GetSamplerState(const MetalSamplerKey& key);
    void ReleaseSamplers();
    size_t GetSamplerCount() const { return m_Samplers.size(); }

private:
    MetalCommandContext* m_Context;
    std::map<MetalSamplerKey, mtl::SamplerState*> m_Samplers;
};
