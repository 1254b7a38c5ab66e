#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

class EngineFile;

// Where the video playback reads a clip's bytes from.
class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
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

    bool HasFile() const { return m_File != nullptr; }
    const core::string& GetPath() const { return m_Path; }
    UInt64 GetSize() const { return m_Size; }
    UInt64 GetOffset() const { return m_Offset; }

protected:
    // Owned; allocated under kMemVideo, null while no file is open.
    EngineFile* m_File;
    core::string m_Path;
    // Bytes of the range and the file position of its first byte.
    UInt64 m_Size;
    UInt64 m_Offset;
};
