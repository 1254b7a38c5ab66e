#pragma once

// The media stand-in's asset reader and audio session. The reader hands out
// the first video track's frames in presentation order, each with its time
// in the clip's time scale, within a time range. The audio session tells
// its observers of route changes, which a test raises. Main thread.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/media/MediaPlayer.h"

namespace media
{
class AssetReader
{
public:
    enum Status
    {
        kStatusUnknown = 0,
        kStatusReading = 1,
        kStatusCompleted = 2,
        kStatusFailed = 3,
        kStatusCancelled = 4,
    };

    // Null without a loaded asset.
    static std::unique_ptr<AssetReader> Create(const std::shared_ptr<Asset>& asset);

    void SetTimeRange(MediaTime start, MediaTime duration);
    // A BGRA video output needs a video track.
    bool CanAddVideoOutput() const { return m_Asset->HasVideoTrack(); }
    void AddVideoOutput() { m_HasOutput = true; }
    bool StartReading();
    void CancelReading() { m_Status = kStatusCancelled; }
    Status GetStatus() const { return m_Status; }

    // The next frame inside the range, or null at the end (the reader then
    // completes).
    const VideoFrameData* CopyNextSampleBuffer();
    MediaTime PresentationTime(const VideoFrameData& frame) const;
    uint32_t Width() const { return m_Asset->GetClip().width; }
    uint32_t Height() const { return m_Asset->GetClip().height; }

private:
    explicit AssetReader(std::shared_ptr<Asset> asset) : m_Asset(std::move(asset)) {}

    std::shared_ptr<Asset> m_Asset;
    Status m_Status = kStatusUnknown;
    bool m_HasOutput = false;
    size_t m_Next = 0;
    double m_Start = 0;
    double m_End = -1;
};

// The shared audio session: active or not, and its route-change observers.
namespace AudioSession
{
void SetActive(bool active);
// An id for removal.
int AddRouteChangeObserver(std::function<void()> observer);
void RemoveRouteChangeObserver(int id);
// Test control: the audio route changes (headphones in or out).
void PostRouteChange();
} // namespace AudioSession
} // namespace media
