/*
 * Provides the memory, error reporting and RGBX texture loading that the lighting code builds on.
 * Allocations go through one replaceable global allocator, with a heap allocator standing in while
 * none is set, and the texture class keeps its pixels in that memory.
 */
#include "platform/gi/GeoKit.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Geo
{
namespace
{
AnsiAllocator gHeapAllocator;
std::atomic<IGeoAllocator*> gAllocator{nullptr};
std::atomic<GeoErrorHandler> gErrorHandler{nullptr};
} // namespace

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char* tag)
{
    (void)tag;
    if (size == 0)
        return nullptr;
    // posix_memalign rejects alignments smaller than a pointer; one that is not a power of two
    // still fails and yields null.
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* memory = nullptr;
    return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

void AnsiAllocator::Free(void* memory)
{
    free(memory);
}

// Null brings back the heap allocator. GeoFree uses whichever allocator is current, so switch only
// while no block from the old one is alive.
void SetAllocator(IGeoAllocator* allocator)
{
    gAllocator.store(allocator);
}

IGeoAllocator* GetAllocator()
{
    IGeoAllocator* allocator = gAllocator.load();
    return allocator != nullptr ? allocator : &gHeapAllocator;
}

void* GeoAlloc(size_t size, size_t alignment, const char* tag)
{
    return size == 0 ? nullptr : GetAllocator()->Allocate(size, alignment, tag);
}

void GeoFree(void* memory)
{
    if (memory != nullptr)
        GetAllocator()->Free(memory);
}

void SetErrorHandler(GeoErrorHandler handler)
{
    gErrorHandler.store(handler);
}

void ReportError(int severity, const char* text)
{
    // Loaded once, so a handler swapped on another thread cannot turn null between test and call.
    if (GeoErrorHandler handler = gErrorHandler.load())
        handler(severity, text);
}

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    return GeoNew<GeoRGBXTexture>("GeoRGBXTexture");
}

void GeoRGBXTexture::Release()
{
    GeoDelete(this);
}

GeoRGBXTexture::~GeoRGBXTexture()
{
    Clear();
}

void GeoRGBXTexture::Clear()
{
    GeoFree(m_Data);
    m_Data = nullptr;
    m_Width = 0;
    m_Height = 0;
}

// Clears first and sets the sides last, so a failed load leaves an empty texture. A zero side
// loads successfully with no pixel data.
bool GeoRGBXTexture::Load(IGeoStream& stream)
{
    Clear();
    uint32_t size[2] = {0, 0};
    if (stream.Read(size, sizeof(uint32_t), 2) != 2 || !stream.IsOk())
        return false;
    // Sides above 2^15 are no texture the kit makes; the product then stays
    // well inside 64 bits.
    if (size[0] > 32768 || size[1] > 32768)
        return false;
    const uint64_t bytes = uint64_t(size[0]) * size[1] * 4;
    uint64_t length = 0;
    // Checked before allocating, so a header cannot ask for more than the stream holds. Testing
    // the position first keeps the unsigned subtraction from wrapping.
    if (stream.GetLength(length) && (stream.Tell() > length || bytes > length - stream.Tell()))
        return false;
    if (bytes != 0)
    {
        m_Data = static_cast<uint8_t*>(GeoAlloc(size_t(bytes), 16, "GeoRGBXTexture"));
        if (m_Data == nullptr)
            return false;
        if (stream.Read(m_Data, 1, size_t(bytes)) != bytes || !stream.IsOk())
        {
            Clear();
            return false;
        }
    }
    m_Width = int32_t(size[0]);
    m_Height = int32_t(size[1]);
    return true;
}
} // namespace Geo
