#pragma once

#include "Runtime/core/Types.h"
#include "platform/gi/GeoKit.h"

class FileAccessor;

// The GI kit's stream over an open file: small reads come from one cached
// 4096-byte block, larger or block-crossing ones go to the file directly.
// Writes gather in the same buffer. Lives for one file; the caller opens and
// closes the file.
class DazazGeoStream : public Geo::IGeoStream
{
public:
    enum
    {
        kBlockSize = 4096
    };

    explicit DazazGeoStream(FileAccessor& file);
    // Writes what is pending.
    ~DazazGeoStream() override;
    DazazGeoStream(const DazazGeoStream&) = delete;
    DazazGeoStream& operator=(const DazazGeoStream&) = delete;

    size_t Read(void* destination, size_t elementSize, size_t count) override;
    // The file's size, so that readers check lengths against what is left.
    bool GetLength(uint64_t& length) const override;
    uint64_t Tell() const override { return m_Position; }
    bool Seek(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool HasFailed() const override { return m_Failed; }
    bool IsOk() const override { return m_Ok; }
    size_t Write(const void* source, size_t elementSize, size_t count) override;
    bool Flush();

private:
    bool InBuffer(UInt64 position, UInt64 length) const;

    FileAccessor* m_File;
    bool m_Ok = true;
    bool m_Failed = false;
    // Written bytes wait in the buffer.
    bool m_Pending = false;
    UInt64 m_Position = 0;
    UInt64 m_BufferStart = 0;
    UInt64 m_BufferLength = 0;
    UInt8 m_Buffer[kBlockSize];
};
