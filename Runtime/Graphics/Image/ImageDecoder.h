#pragma once

#include <cstddef>

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/Types.h"

// Reads bytes for a decoder: copies up to count bytes into destination and
// returns how many it copied.
typedef size_t (*ImageReadFunction)(void* context, void* destination, size_t count);

// Image data in memory, consumed front to back by MemoryImageRead.
struct MemoryImageSource
{
    const UInt8* data;
    size_t remaining;
};
size_t MemoryImageRead(void* context, void* destination, size_t count);

// A PNG or JPEG decoder. Any failure sets the error flag, zeroes the size and
// frees the library state; a decoder in error decodes nothing.
class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;

    // Sets the reader and reads the header.
    virtual bool SetSource(void* context, ImageReadFunction read);
    virtual bool ReadHeader() = 0;
    // Writes the pixels into rows of rowBytes bytes; with flip, the file's
    // first row goes to the last destination row.
    virtual bool Decode(UInt8* pixels, int rowBytes, bool flip, TextureFormat format) = 0;

    bool HasError() const { return m_Error; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    size_t Read(void* destination, size_t count)
    {
        return m_Read != nullptr ? m_Read(m_Context, destination, count) : 0;
    }

protected:
    void Fail();
    virtual void FreeLibraryState() = 0;

    bool m_Error = false;
    int m_Width = 0;
    int m_Height = 0;
    void* m_Context = nullptr;
    ImageReadFunction m_Read = nullptr;
};

class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    bool ReadHeader() override;
    bool Decode(UInt8* pixels, int rowBytes, bool flip, TextureFormat format) override;

private:
    void FreeLibraryState() override;
    void* m_Png = nullptr;  // png_structp
    void* m_Info = nullptr; // png_infop
};

class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder() override;
    bool ReadHeader() override;
    bool Decode(UInt8* pixels, int rowBytes, bool flip, TextureFormat format) override;

    struct State;

private:
    void FreeLibraryState() override;
    State* m_State = nullptr;
};
