/*
 * Reads a whole file into one buffer in the constructor and afterwards hands out pointers into it
 * after a bounds check. The image owns the buffer, so those pointers last only as long as the
 * image does.
 */
#include "Runtime/serialize/ResourceImage.h"

#include "Runtime/core/files/EngineFile.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

ResourceImage::ResourceImage(const core::string& path) : m_Data(nullptr), m_Size(0), m_Valid(false)
{
    EngineFile file;
    if (file.Open(path, kFileOpenRead, 0))
    {
        // The length is taken from the open file, so it is the length read.
        const UInt64 length = file.GetFileLength();
        // An empty file is a success without a buffer, so a null m_Data alone doesn't mean
        // failure.
        if (length == 0)
            m_Valid = true;
        else
        {
            m_Data = static_cast<UInt8*>(AllocateWithLabel(static_cast<size_t>(length), 16, kMemResource,
                                                           kAllocateOptionReturnNullIfOutOfMemory));
            // A short read counts as failure; m_Size is set only after a full one, so a failed
            // image keeps size 0.
            if (m_Data != nullptr && file.Read(0, m_Data, length) == length)
            {
                m_Size = length;
                m_Valid = true;
            }
        }
        file.Close();
    }
    if (!m_Valid)
    {
        // A partly filled buffer would be served as resource data: drop it.
        if (m_Data != nullptr)
            FreeWithLabel(m_Data, kMemResource);
        // Keeps the destructor from freeing the buffer a second time.
        m_Data = nullptr;
        ErrorString("Resource image couldn't be loaded completely");
    }
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemResource);
}

const UInt8* ResourceImage::GetRange(UInt64 offset, UInt64 size) const
{
    if (!m_Valid)
    {
        ErrorString("Resource image data requested from an image that failed to load");
        return nullptr;
    }
    // Subtracting after the offset check avoids a sum that could wrap. In a 100-byte image, offset
    // 100 with size 0 passes, while offset 90 with size 20 fails because only 10 bytes remain.
    if (offset > m_Size || size > m_Size - offset)
    {
        ErrorString("Resource image data requested outside the image");
        return nullptr;
    }
    return m_Data != nullptr ? m_Data + offset : nullptr;
}
