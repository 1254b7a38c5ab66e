#pragma once

// The platform back end that plays one clip for the engine's video
// playback: it opens a clip from a URL, a local path or a byte range of a
// file, waits until the clip's tracks are known, attaches a BGRA video output,
// routes the audio tracks to the engine's audio (through taps) or to the
// platform's own output, and reports readiness, errors, seek completion and
// the clip's end through plain function callbacks, always on the main queue.
// Byte ranges are served to the platform through the "virevorevo" scheme.
#include <cstdint>
#include <memory>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "platform/media/MediaPlayer.h"

class AVFoundationVideoPlayback;
class AVFoundationMediaLoader;
class VideoDataFileProvider;

// The loader's owner on the engine side.
struct PlayerPriv
{
    AVFoundationMediaLoader* loader = nullptr;
    AVFoundationVideoPlayback* playback = nullptr;
};

class AVFoundationMediaLoader : public media::ResourceLoaderDelegate
{
public:
    typedef void (*ErrorCallback)(void* target, const core::string& message);
    typedef void (*Callback)(void* target);

    enum
    {
        kStatusIdle = 0,
        kStatusFailed = 2,
        // Tries of loading "tracks" before the open fails.
        kMaxTrackLoadRetries = 4,
        // Bytes one loading request answers at most before the tracks are
        // known; afterwards one block.
        kMaxBytesPerRequest = 8388608,
    };

    AVFoundationMediaLoader(PlayerPriv* owner, bool hasSplitAlpha);
    ~AVFoundationMediaLoader() override;

    // Whether a video track carries alpha: its first format description is
    // the 4444 codec ("ap4h") with a depth of 32. Later descriptions are not
    // looked at.
    static bool VideoTrackHasAlpha(const std::vector<media::FormatDescription>& descriptions);
    AVFoundationMediaLoader(const AVFoundationMediaLoader&) = delete;
    AVFoundationMediaLoader& operator=(const AVFoundationMediaLoader&) = delete;

    // True exactly for the scheme byte ranges are served through.
    static bool SchemeSupported(const core::string& scheme);

    bool Open(const std::string& url);
    bool OpenWithURL(const core::string& text);
    bool OpenWithFile(const core::string& path, UInt64 offset, UInt64 size);
    void Close();

    bool IsReady() const { return m_Player != nullptr && m_PlayerReady; }
    bool IsPlaying() const;
    bool IsTerminated() const { return m_PlayerPriv == nullptr; }

    void Play();
    void Pause();
    void Stop();
    void SeekTo(double seconds, Callback completion, void* target);
    bool CanStep() const;
    void StepForwards();
    // Stored for the next Play; a playing player takes it at once.
    void SetPlaybackRate(float rate);
    float GetPlaybackRate() const { return m_PlaybackRate; }

    double GetFrameRate() const { return m_AssetTracksReady ? m_FrameRate : 0.0; }
    int32_t GetTimeScale() const { return m_AssetTracksReady ? m_TimeScale : 1000000000; }
    double GetDuration() const { return m_AssetTracksReady ? m_Duration : 0.0; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int32_t GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    double GetCurrentTime() const { return GetCurrentMediaTime().Seconds(); }
    media::MediaTime GetCurrentMediaTime() const;
    bool GetLoop() const { return m_Looping; }
    void SetLoop(bool loop);
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }

    uint16_t GetNumAudioTracks() const { return uint16_t(m_AudioTaps.size()); }
    core::string GetAudioLanguageCode(uint16_t track) const;
    uint16_t GetNumAudioChannels(uint16_t track) const;
    void SetDirectAudioVolume(float volume, uint16_t track);
    float GetDirectAudioVolume(uint16_t track) const;
    void SetDirectAudioMute(bool mute, uint16_t track);
    bool GetDirectAudioMute(uint16_t track) const;

    void SetErrorCallback(ErrorCallback callback, void* target);
    void SetReadyCallback(Callback callback, void* target);
    void SetReachedEndCallback(Callback callback, void* target);

    // The item with the video output: its frames are the output's.
    media::PlayerItem* GetPlayerOutput() const { return m_VideoOutput ? m_PlayerItem.get() : nullptr; }
    // The player (for the player loop's time).
    media::Player* GetPlayer() const { return m_Player.get(); }
    // Terminates: no callback reaches the owner afterwards.
    void StopOutput();
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool IsAssetTracksReady() const { return m_AssetTracksReady; }
    // Answers the platform's requests for the bytes of a byte-range source.
    bool ShouldWaitForLoadingOfRequestedResource(media::LoadingRequest& request) override;

private:
    struct DirectAudioInfo
    {
        float volume;
        float mute;
    };
    struct TapStorage;

    void Prepare(const std::shared_ptr<media::Asset>& asset, const std::vector<std::string>& keys);
    void ItemStatusChanged(media::ItemStatus status);
    void CurrentItemChanged(bool hasItem);
    void TracksAndItemMayBeReady(bool wereBothReady);
    void ConfigureOutput();
    bool ConfigureAudioOutput();
    void ApplyDirectVolume(uint16_t track, float volume);
    void PlayerReachedEnd();
    void HandleStall();
    void FailOpen();

    // Main-queue work that is dropped once the loader is gone or terminated.
    void PostToOwner(std::function<void(AVFoundationMediaLoader&)> work);

    std::shared_ptr<media::Asset> m_Asset;
    std::shared_ptr<media::PlayerItem> m_PlayerItem;
    std::unique_ptr<media::Player> m_Player;
    bool m_VideoOutput = false;
    VideoDataFileProvider* m_DataProvider = nullptr;
    // One slot per audio track; null for a track without a tap.
    dynamic_array<TapStorage*> m_AudioTaps;
    dynamic_array<DirectAudioInfo> m_DirectAudioInfos;
    bool m_Initialized = false;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    bool m_AssetTracksReady = false;
    int32_t m_FailedLoadTracksAttempts = 0;
    bool m_ShouldStartPlaying = false;
    double m_TrackWidth = 0;
    double m_TrackHeight = 0;
    int32_t m_TimeScale = 0;
    double m_Duration = 0;
    float m_PlaybackRate = 0;
    double m_FrameRate = 0;
    bool m_SourceHasAlpha = false;
    bool m_HasSplitAlpha = false;
    int32_t m_Status = kStatusIdle;
    ErrorCallback m_ErrorCallback = nullptr;
    Callback m_ReadyCallback = nullptr;
    Callback m_ReachedEndCallback = nullptr;
    Callback m_SeekCompletedCallback = nullptr;
    void* m_ErrorCallbackTarget = nullptr;
    void* m_ReadyCallbackTarget = nullptr;
    void* m_ReachedEndCallbackTarget = nullptr;
    void* m_SeekCompletedCallbackTarget = nullptr;
    bool m_Looping = false;
    PlayerPriv* m_PlayerPriv;
    // Blocks on the main queue hold this weakly, so that they see a loader
    // that was destroyed meanwhile.
    std::shared_ptr<AVFoundationMediaLoader*> m_Self;
};
