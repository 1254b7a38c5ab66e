#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// The base layer of the GI kit: GUIDs, the stream the kit reads its data
// from, its allocator hook, its error channel and its RGBX texture.
namespace Geo
{
// Two 64-bit words; the kit names systems, probe sets and the environment by
// them.
struct GeoGuid
{
    uint64_t A = 0;
    uint64_t B = 0;

    friend bool operator==(const GeoGuid& a, const GeoGuid& b) { return a.A == b.A && a.B == b.B; }
};

// What the kit reads from. Read and Write answer whole elements.
class IGeoInputStream
{
public:
    virtual ~IGeoInputStream() {}
    virtual size_t Read(void* destination, size_t elementSize, size_t count) = 0;
    // Bytes of the whole stream, when the stream knows them; the readers
    // check lengths read from the data against what is left. The base
    // answers false (unknown).
    virtual bool GetLength(uint64_t& length) const
    {
        (void)length;
        return false;
    }
    virtual uint64_t Tell() const = 0;
    virtual bool Seek(uint64_t position) = 0;
    // A status the kit keeps apart from health; streams may leave it false.
    virtual bool HasFailed() const { return false; }
    virtual bool IsOk() const = 0;
};

class IGeoStream : public IGeoInputStream
{
public:
    virtual size_t Write(const void* source, size_t elementSize, size_t count) = 0;
};

// The kit's memory. Installed by the host at start-up; without one the kit
// uses the C heap.
class IGeoAllocator
{
public:
    virtual ~IGeoAllocator() {}
    virtual void* Allocate(size_t size, size_t alignment, const char* tag) = 0;
    virtual void Free(void* memory) = 0;
};

// Aligned C-heap allocation.
class AnsiAllocator : public IGeoAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* tag) override;
    void Free(void* memory) override;
};

void SetAllocator(IGeoAllocator* allocator);
IGeoAllocator* GetAllocator();
// Through the installed allocator; null when size is 0 or memory is out.
void* GeoAlloc(size_t size, size_t alignment, const char* tag);
void GeoFree(void* memory);

template <typename T, typename... Args> T* GeoNew(const char* tag, Args&&... args)
{
    void* memory = GeoAlloc(sizeof(T), alignof(T) > 16 ? alignof(T) : 16, tag);
    return memory != nullptr ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}
template <typename T> void GeoDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    GeoFree(object);
}

// The kit's error channel: severity and text. Severity 16 is an error.
enum
{
    kGeoSeverityError = 16
};
typedef void (*GeoErrorHandler)(int severity, const char* text);
void SetErrorHandler(GeoErrorHandler handler);
void ReportError(int severity, const char* text);

// An RGBX image (4 bytes a texel). Stored as u32 width, u32 height, then
// width x height x 4 bytes, little-endian.
class GeoRGBXTexture
{
public:
    static GeoRGBXTexture* Create();
    void Release();
    // False when the stream ends early or the size is beyond what the stream
    // holds; the texture is then empty.
    bool Load(IGeoStream& stream);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const uint8_t* GetData() const { return m_Data; }

    GeoRGBXTexture() = default;
    ~GeoRGBXTexture();
    GeoRGBXTexture(const GeoRGBXTexture&) = delete;
    GeoRGBXTexture& operator=(const GeoRGBXTexture&) = delete;

private:
    void Clear();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint8_t* m_Data = nullptr;
};
} // namespace Geo
