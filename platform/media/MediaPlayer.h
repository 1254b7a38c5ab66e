#pragma once

// The media stand-in's playback API: assets opened from a file path or from
// a custom-scheme URL whose bytes a resource-loader delegate serves, their
// keys loaded asynchronously, player items with status, time, stepping,
// seeking, end and stall events and per-track audio mixes, a player with a
// rate and an action at the item's end, and a video output that hands out
// BGRA frames. Only clips in the stand-in's own format (MediaContainer.h)
// decode; anything else fails to load with an error. Time is virtual: the
// player moves only when Advance is called (the player loop or a test).
// Callbacks that the platform would make on its own threads are posted to
// the main-queue task list (MediaQueue.h).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/MediaContainer.h"

namespace media
{
// Times are counted in a time scale's units, as the clip stores them.
struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    double Seconds() const { return timescale > 0 ? double(value) / timescale : 0.0; }
    static MediaTime FromSeconds(double seconds, int32_t timescale);
};

enum KeyStatus
{
    kKeyStatusUnknown = 0,
    kKeyStatusLoading = 1,
    kKeyStatusLoaded = 2,
    kKeyStatusFailed = 3,
};

// One request of the platform for bytes of a custom-scheme asset.
class LoadingRequest
{
public:
    LoadingRequest(std::string url, bool contentInfo, bool data, uint64_t offset, uint64_t length);

    // The URL's scheme, as written.
    std::string GetScheme() const;

    bool HasContentInformationRequest() const { return m_WantsContentInfo; }
    void SetContentInformation(const std::string& type, uint64_t length, bool byteRangeAccess);
    const std::string& GetContentType() const { return m_ContentType; }
    uint64_t GetContentLength() const { return m_ContentLength; }
    bool IsByteRangeAccessSupported() const { return m_ByteRange; }

    bool HasDataRequest() const { return m_WantsData; }
    uint64_t GetRequestedOffset() const { return m_Offset; }
    uint64_t GetRequestedLength() const { return m_Length; }
    // The platform reads the bytes in place and calls release once it let
    // go of them (the stand-in keeps a copy, so at once).
    void RespondWithData(const uint8_t* bytes, size_t count, const std::function<void()>& release);
    const std::vector<uint8_t>& GetReceivedData() const { return m_Received; }
    // Sizes of the answers, in order.
    const std::vector<size_t>& GetResponseSizes() const { return m_Responses; }

    // Set by the platform once it no longer wants the rest of the request
    // (it then tells the delegate through DidCancelLoadingRequest); answers
    // after it are dropped.
    bool IsCancelled() const { return m_Cancelled.load(); }
    void FinishLoading() { m_Finished = true; }
    bool IsFinished() const { return m_Finished; }

private:
    friend class Asset;

    // The platform's side: what it does with each answer as it arrives.
    std::function<void(LoadingRequest&, const uint8_t* bytes, size_t count)> m_OnResponse;

    std::string m_URL;
    bool m_WantsContentInfo;
    bool m_WantsData;
    uint64_t m_Offset;
    uint64_t m_Length;
    std::string m_ContentType;
    uint64_t m_ContentLength = 0;
    bool m_ByteRange = false;
    std::vector<uint8_t> m_Received;
    std::vector<size_t> m_Responses;
    std::atomic<bool> m_Cancelled{false};
    bool m_Finished = false;
};

class ResourceLoaderDelegate
{
public:
    virtual ~ResourceLoaderDelegate() = default;
    // True when the delegate answered (or will answer) the request.
    virtual bool ShouldWaitForLoadingOfRequestedResource(LoadingRequest& request) = 0;
    // The platform gave up a request it had made: called once, after the
    // delegate's call that was answering it has returned (the delegate's
    // calls are serial).
    virtual void DidCancelLoadingRequest(LoadingRequest&) {}
};

// What one data request of a custom-scheme asset asked for and got (tests).
struct LoadingRequestRecord
{
    uint64_t offset = 0;
    uint64_t length = 0;
    std::vector<size_t> responses;
    bool cancelled = false;
    bool finished = false;
};

// One format description of a video track: the codec's four-character
// media subtype and, when the description has one, its depth extension.
struct FormatDescription
{
    uint32_t mediaSubType = 0;
    bool hasDepth = false;
    int32_t depth = 0;
};
constexpr uint32_t FourCharCode(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}
// The stand-in's codecs: an alpha-carrying clip is the 4444 codec at depth
// 32, any other the common codec at depth 24.
constexpr uint32_t kAlphaCodecSubType = FourCharCode("ap4h");
constexpr uint32_t kPlainCodecSubType = FourCharCode("avc1");

class Asset
{
public:
    // url: a path, a "file://" URL or a URL of any other scheme; only a
    // custom scheme with a resource-loader delegate can serve bytes then.
    static std::shared_ptr<Asset> Create(const std::string& url, bool preciseTiming);

    const std::string& GetURL() const { return m_URL; }
    std::string GetScheme() const;

    void SetResourceLoaderDelegate(ResourceLoaderDelegate* delegate);

    // Loads "tracks", "playable" and "duration"; the completion is posted to
    // the main queue.
    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    // The same load with nothing posted: whether the asset is playable.
    bool LoadValues(const std::vector<std::string>& keys);
    KeyStatus StatusOfValue(const std::string& key) const;
    const std::string& GetLoadError() const { return m_Error; }

    bool IsPlayable() const { return m_Loaded; }
    bool HasVideoTrack() const { return m_Loaded && !m_Clip.frames.empty(); }
    // First video track: natural size, time scale, duration, frame rate and
    // whether its codec carries alpha.
    double GetWidth() const { return m_Clip.width; }
    double GetHeight() const { return m_Clip.height; }
    int32_t GetTimeScale() const { return int32_t(m_Clip.timeScale); }
    double GetDurationSeconds() const;
    float GetNominalFrameRate() const { return m_Clip.frameRate; }
    // The first video track's format descriptions (none without a video
    // track).
    std::vector<FormatDescription> GetVideoFormatDescriptions() const;

    size_t GetAudioTrackCount() const { return m_Clip.audioTracks.size(); }
    const AudioTrackData* GetAudioTrack(size_t index) const;

    const ClipData& GetClip() const { return m_Clip; }
    // The data requests the last load made of the delegate, in order.
    const std::vector<LoadingRequestRecord>& GetLoadingHistory() const { return m_LoadingHistory; }

    // Test control: the bytes the network answers for a URL of another
    // scheme than "file" (empty bytes: no answer again).
    static void ServeNetworkURL(const std::string& url, std::vector<uint8_t> bytes);

private:
    bool LoadBytes(std::vector<uint8_t>& bytes);

    std::string m_URL;
    bool m_PreciseTiming = false;
    ResourceLoaderDelegate* m_Delegate = nullptr;
    std::vector<std::string> m_Keys;
    bool m_Loaded = false;
    bool m_Attempted = false;
    std::string m_Error;
    ClipData m_Clip;
    std::vector<LoadingRequestRecord> m_LoadingHistory;
};

enum ItemStatus
{
    kItemStatusUnknown = 0,
    kItemStatusReadyToPlay = 1,
    kItemStatusFailed = 2,
};

// The mix of one audio track: a volume at time zero, or a tap that takes
// the decoded frames (non-interleaved, one plane per channel).
struct AudioMixInput
{
    size_t track = 0;
    float volume = 1.0f;
    std::function<void(const float* const* planes, uint16_t channels, uint32_t frames)> tap;
};

class PlayerItem : public std::enable_shared_from_this<PlayerItem>
{
public:
    static std::shared_ptr<PlayerItem> Create(const std::shared_ptr<Asset>& asset);

    const std::shared_ptr<Asset>& GetAsset() const { return m_Asset; }
    const std::string& GetErrorDescription() const { return m_Error; }

    // Called (on the main queue) with the current status at once and on
    // every change; a null observer stops observing.
    void ObserveStatus(std::function<void(ItemStatus)> observer);
    void SetEndHandler(std::function<void()> handler) { m_OnEnd = std::move(handler); }
    void SetStallHandler(std::function<void()> handler) { m_OnStall = std::move(handler); }

    MediaTime GetCurrentTime() const { return m_Time; }
    bool CanStepForward() const;
    // Moves to the next frame's timestamp.
    void StepForward();
    // Zero tolerance: the time becomes exactly the target. The completion
    // (posted to the main queue) gets false when a later seek interrupted it.
    void SeekTo(MediaTime time, std::function<void(bool finished)> completion);

    // Audio tracks by index: enabled state.
    void SetAudioTrackEnabled(size_t track, bool enabled);
    bool IsAudioTrackEnabled(size_t track) const;
    void SetAudioMix(std::vector<AudioMixInput> mix) { m_Mix = std::move(mix); }
    const std::vector<AudioMixInput>& GetAudioMix() const { return m_Mix; }

    // Video output attached: frames are handed out only then.
    void SetVideoOutputAttached(bool attached) { m_OutputAttached = attached; }
    // The frame shown at the current time (the last whose timestamp is not
    // after it), or null; newFrame tells whether it differs from the last one
    // handed out.
    const VideoFrameData* CopyFrameForCurrentTime(bool& newFrame);

    // Test controls: fail the item with an error, raise a stall.
    void InjectFailure(const std::string& error);
    void InjectStall();

    // The player's side.
    void Prepare();
    // Moves time forward by seconds x rate; at the clip's end, stops there
    // and reports the end once.
    void Advance(double seconds, float rate);

private:
    void SetStatus(ItemStatus status);
    void FeedAudio(int64_t from, int64_t to);

    std::shared_ptr<Asset> m_Asset;
    ItemStatus m_Status = kItemStatusUnknown;
    std::string m_Error;
    std::function<void(ItemStatus)> m_StatusObserver;
    std::function<void()> m_OnEnd;
    std::function<void()> m_OnStall;
    MediaTime m_Time;
    bool m_EndReported = false;
    uint64_t m_SeekGeneration = 0;
    std::vector<bool> m_TrackEnabled;
    std::vector<AudioMixInput> m_Mix;
    bool m_OutputAttached = false;
    const VideoFrameData* m_LastFrame = nullptr;
};

enum ActionAtItemEnd
{
    kActionAtItemEndPause = 1,
    kActionAtItemEndNone = 2,
};

class Player
{
public:
    explicit Player(std::shared_ptr<PlayerItem> item);

    // Called (on the main queue) with whether a current item exists, at
    // once and on every change; null stops observing.
    void ObserveCurrentItem(std::function<void(bool hasItem)> observer);
    void ReplaceCurrentItem(std::shared_ptr<PlayerItem> item);
    const std::shared_ptr<PlayerItem>& GetCurrentItem() const { return m_Item; }

    void SetRate(float rate) { m_Rate = rate; }
    float GetRate() const { return m_Rate; }
    void Pause() { m_Rate = 0; }
    void SetActionAtItemEnd(ActionAtItemEnd action) { m_ActionAtEnd = action; }
    // Seeks the current item.
    void SeekTo(MediaTime time, std::function<void(bool finished)> completion);

    // Virtual time passes for the current item.
    void Advance(double seconds);

private:
    std::shared_ptr<PlayerItem> m_Item;
    std::function<void(bool)> m_ItemObserver;
    float m_Rate = 0;
    ActionAtItemEnd m_ActionAtEnd = kActionAtItemEndPause;
};
} // namespace media
