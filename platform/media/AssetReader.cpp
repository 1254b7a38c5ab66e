/*
 * Steps through a clip's video frames within a time range, and keeps the audio session's active
 * flag and route observers. A reader from Create needs an output before StartReading, which works
 * once; CopyNextSampleBuffer then advances m_Next until it returns null.
 */
#include "platform/media/AssetReader.h"

#include <map>

namespace media
{
std::unique_ptr<AssetReader> AssetReader::Create(const std::shared_ptr<Asset>& asset)
{
    if (asset == nullptr || !asset->IsPlayable())
        return nullptr;
    return std::unique_ptr<AssetReader>(new AssetReader(asset));
}

// The range is half open: start 1 s and duration 2 s cover 1 up to but not including 3. A duration
// without a positive timescale sets m_End to -1, meaning no end.
void AssetReader::SetTimeRange(MediaTime start, MediaTime duration)
{
    m_Start = start.Seconds();
    m_End = duration.timescale > 0 ? m_Start + duration.Seconds() : -1;
}

// A second call fails and also marks the reader failed, even in the middle of reading.
bool AssetReader::StartReading()
{
    if (!m_HasOutput || m_Status != kStatusUnknown)
    {
        m_Status = kStatusFailed;
        return false;
    }
    m_Status = kStatusReading;
    m_Next = 0;
    return true;
}

MediaTime AssetReader::PresentationTime(const VideoFrameData& frame) const
{
    MediaTime time;
    time.value = int64_t(frame.timestamp);
    time.timescale = int32_t(m_Asset->GetClip().timeScale);
    return time;
}

// The pointer refers into the asset's clip, so the caller must not free it. Stopping at the first
// frame past the end relies on frames being in time order.
const VideoFrameData* AssetReader::CopyNextSampleBuffer()
{
    if (m_Status != kStatusReading)
        return nullptr;
    const std::vector<VideoFrameData>& frames = m_Asset->GetClip().frames;
    while (m_Next < frames.size())
    {
        const VideoFrameData& frame = frames[m_Next++];
        const double seconds = PresentationTime(frame).Seconds();
        if (seconds < m_Start)
            continue;
        if (m_End >= 0 && seconds >= m_End)
            break;
        return &frame;
    }
    m_Status = kStatusCompleted;
    return nullptr;
}

namespace AudioSession
{
namespace
{
bool gActive = false;
int gNextId = 1;
std::map<int, std::function<void()>>& Observers()
{
    static std::map<int, std::function<void()>> observers;
    return observers;
}
} // namespace

void SetActive(bool active)
{
    gActive = active;
}
int AddRouteChangeObserver(std::function<void()> observer)
{
    Observers()[gNextId] = std::move(observer);
    return gNextId++;
}
void RemoveRouteChangeObserver(int id)
{
    Observers().erase(id);
}
void PostRouteChange()
{
    // Iterates over a copy, so an observer may add or remove observers while being called; one
    // removed meanwhile is still called this time.
    const std::map<int, std::function<void()>> observers = Observers();
    for (const auto& entry : observers)
        entry.second();
}
} // namespace AudioSession
} // namespace media
