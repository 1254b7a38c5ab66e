#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

class EngineFile;

// Where the video playback reads a clip's bytes from.
class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;

    // Opens the clip's bytes: size bytes at offset of path, or up to the end
    // of the file for a size of 0. False when the file cannot be opened.
    virtual bool Init(const core::string& path, UInt64 offset, UInt64 size) = 0;
    // Reads at the current position; never past the end of the range.
    virtual UInt64 Read(UInt64 count, void* buffer) = 0;
    // Reads at position (relative to the range); never past its end.
    virtual UInt64 ReadAt(UInt64 position, UInt64 count, void* buffer) = 0;
    virtual bool Seek(UInt64 position) = 0;
    virtual UInt64 GetSize() const = 0;
    // Relative to the range's first byte.
    virtual UInt64 GetPosition() const = 0;
};

// A clip's bytes as a range of a file (a clip packed inside a larger data
// file has its own offset and size there). Memory it owns is labelled
// "Video".
class VideoDataFileProvider : public VideoDataProvider
{
public:
    // No file, an empty path, size and offset 0.
    VideoDataFileProvider();
    // Closes and frees the open file, if any.
    ~VideoDataFileProvider() override;
    VideoDataFileProvider(const VideoDataFileProvider&) = delete;
    VideoDataFileProvider& operator=(const VideoDataFileProvider&) = delete;

    bool Init(const core::string& path, UInt64 offset, UInt64 size) override;
    UInt64 Read(UInt64 count, void* buffer) override;
    UInt64 ReadAt(UInt64 position, UInt64 count, void* buffer) override;
    bool Seek(UInt64 position) override;
    UInt64 GetSize() const override { return m_Size; }
    UInt64 GetPosition() const override;

    bool HasFile() const { return m_File != nullptr; }
    const core::string& GetPath() const { return m_Path; }
    UInt64 GetOffset() const { return m_Offset; }

protected:
    void CloseFile();

    // Owned; allocated under kMemVideo, null while no file is open.
    EngineFile* m_File;
    core::string m_Path;
    // Bytes of the range and the file position of its first byte.
    UInt64 m_Size;
    UInt64 m_Offset;
};
