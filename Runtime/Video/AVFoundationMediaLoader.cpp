/*
 * Plays one clip at a time through the platform's media objects. An open call creates the asset
 * and starts loading its values; Prepare then builds the item and the player. The item's status
 * and the player's current item each raise one readiness flag, in either order, and once both are
 * up ConfigureOutput is posted to the main queue, where it attaches the video output, routes the
 * audio, reports readiness and starts playback asked for earlier. Platform callbacks reach the
 * loader through a weak copy of m_Self, so they can fire after its destruction. Close must come
 * before another clip is opened.
 */
#include "Runtime/Video/AVFoundationMediaLoader.h"

#include <cstdarg>
#include <cstring>
#include <strings.h>

#include "Runtime/Audio/AVFoundationVideoPlayback.h"
#include "Runtime/Video/VideoBufferPool.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/files/VideoDataFileProvider.h"
#include "platform/media/MediaQueue.h"

namespace
{
const char kVideoScheme[] = "virevorevo";

bool IsNetworkScheme(const std::string& scheme)
{
    return strcasecmp(scheme.c_str(), "http") == 0 || strcasecmp(scheme.c_str(), "https") == 0;
}

// UTF-8 percent escapes of what a URL cannot hold as it stands.
std::string AddPercentEscapes(const std::string& text)
{
    // The escape sign itself is not in this list, so a "%" in the input becomes "%25". The test
    // for zero below is needed because strchr also finds the list's own terminator. Bytes above
    // 127 are escaped one by one: "é", in UTF-8 C3 A9, becomes "%C3%A9".
    static const char kKeep[] = "-_.~!*'();:@&=+$,/?#[]";
    std::string out;
    for (unsigned char c : text)
    {
        if (isalnum(c) || (c != 0 && std::strchr(kKeep, c) != nullptr))
            out += char(c);
        else
        {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string ToStd(const core::string& text)
{
    return std::string(text.c_str(), text.size());
}
} // namespace

// What one audio tap needs without touching the loader: the tap's closure holds a plain pointer to
// this. ConfigureAudioOutput allocates it, m_AudioTaps owns it, and Close deletes it after
// replacing the audio mix that refers to it.
struct AVFoundationMediaLoader::TapStorage
{
    PlayerPriv* owner = nullptr;
    dynamic_array<float> buffer = dynamic_array<float>(kMemVideo);
    uint16_t trackIndex = 0;
    // Atomic because StopOutput sets it while a tap may be running on another thread.
    std::atomic<bool> stopped{false};
};

AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* owner, bool hasSplitAlpha)
    : m_AudioTaps(kMemVideo), m_DirectAudioInfos(kMemVideo), m_HasSplitAlpha(hasSplitAlpha), m_PlayerPriv(owner),
      m_Self(std::make_shared<AVFoundationMediaLoader*>(this))
{
}

// Close detaches the handlers first. The shared pointer slot is then nulled because a callback
// that has already locked m_Self keeps the slot alive past the loader, and must find null in it.
AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    Close();
    *m_Self = nullptr;
}

bool AVFoundationMediaLoader::SchemeSupported(const core::string& scheme)
{
    return scheme == kVideoScheme;
}

// The checks run when the work is executed, not when it is posted, so work queued before
// StopOutput or the destructor is still dropped.
void AVFoundationMediaLoader::PostToOwner(std::function<void(AVFoundationMediaLoader&)> work)
{
    std::weak_ptr<AVFoundationMediaLoader*> self = m_Self;
    media::PostToMainQueue(
        [self, work]
        {
            std::shared_ptr<AVFoundationMediaLoader*> alive = self.lock();
            if (alive == nullptr || *alive == nullptr || (*alive)->IsTerminated())
                return;
            work(**alive);
        });
}

// True means only that loading has begun; later failures arrive through the error callback.
// Prepare also calls this to retry, without a Close in between. That is why the readiness flags
// are reset here, while the retry count, the wish to play and the callbacks are left alone.
bool AVFoundationMediaLoader::Open(const std::string& url)
{
    if (m_Asset != nullptr)
        return false;
    // The stand-in's assets may be made on any thread, so no hop to the main
    // thread is needed here.
    m_Asset = media::Asset::Create(url, true);
    if (m_Asset == nullptr)
        return false;
    // A byte-range source can answer requests only through the delegate, so it is set before
    // loading starts.
    if (m_DataProvider != nullptr)
        m_Asset->SetResourceLoaderDelegate(this);
    m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = false;
    m_TrackWidth = m_TrackHeight = 0;
    m_Duration = 0;
    m_FrameRate = 0;
    m_SourceHasAlpha = false;
    m_Initialized = true;

    std::vector<std::string> keys = {"tracks", "playable"};
    // Prepare requires each key listed here to load, so a network clip does not fail for want of
    // its duration.
    if (!IsNetworkScheme(m_Asset->GetScheme()))
        keys.push_back("duration");
    // The closures hold the asset itself, so its address cannot be reused while Prepare still has
    // to compare it with m_Asset.
    std::shared_ptr<media::Asset> asset = m_Asset;
    std::weak_ptr<AVFoundationMediaLoader*> self = m_Self;
    m_Asset->LoadValuesAsynchronously(keys,
                                      [self, asset, keys]
                                      {
                                          // The platform completes on its own thread; the work goes to the
                                          // main queue.
                                          media::PostToMainQueue(
                                              [self, asset, keys]
                                              {
                                                  std::shared_ptr<AVFoundationMediaLoader*> alive = self.lock();
                                                  if (alive != nullptr && *alive != nullptr &&
                                                      !(*alive)->IsTerminated())
                                                      (*alive)->Prepare(asset, keys);
                                              });
                                      });
    return true;
}

// Close also clears the callbacks, so a failed open is seen through the return value and the
// status, not through the error callback. Callbacks must be set again before the next attempt.
void AVFoundationMediaLoader::FailOpen()
{
    // Closing clears the status, so the failure is recorded after it.
    Close();
    m_Status = kStatusFailed;
}

bool AVFoundationMediaLoader::OpenWithURL(const core::string& text)
{
    if (text.empty())
    {
        FailOpen();
        return false;
    }
    std::string url = ToStd(text);
    const size_t colon = url.find("://");
    const std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    bool opened = false;
    if (IsNetworkScheme(scheme))
        opened = Open(url);
    else
    {
        if (url.size() >= 7 && strncasecmp(url.c_str(), "file://", 7) == 0)
            url = url.substr(7);
        const core::string absolute = ToAbsolutePath(core::string(url.c_str(), url.size()));
        opened = Open("file://" + ToStd(absolute));
    }
    if (!opened)
        FailOpen();
    return opened;
}

bool AVFoundationMediaLoader::OpenWithFile(const core::string& path, UInt64 offset, UInt64 size)
{
    bool opened = false;
    if (!path.empty() && m_DataProvider == nullptr)
    {
        m_DataProvider = NewWithLabel<VideoDataFileProvider>(kMemVideo);
        if (m_DataProvider != nullptr && m_DataProvider->Init(path, offset, size))
            opened = Open(AddPercentEscapes(std::string(kVideoScheme) + "://" + ToStd(path)));
    }
    if (!opened)
        FailOpen();
    return opened;
}

void AVFoundationMediaLoader::Prepare(const std::shared_ptr<media::Asset>& asset, const std::vector<std::string>& keys)
{
    // A completion can arrive after Close or after a newer Open has replaced the asset; it then
    // concerns a clip no longer held and is ignored.
    if (asset != m_Asset)
        return;
    for (const std::string& key : keys)
    {
        if (asset->StatusOfValue(key) == media::kKeyStatusLoaded)
            continue;
        // Only "tracks" is retried. The count goes up before the comparison, so failures 1 to 4
        // reopen the same URL and the fifth falls through to the error. m_Asset has to be released
        // first because Open refuses to run while it is set. A successful reopen brings a new call
        // to Prepare, so this one just returns.
        if (key == "tracks" && ++m_FailedLoadTracksAttempts <= kMaxTrackLoadRetries)
        {
            const std::string url = asset->GetURL();
            m_Asset.reset();
            if (Open(url))
                return;
        }
        m_Status = kStatusFailed;
        // The URL is read from the argument, since a failed retry leaves m_Asset null.
        ReportError("Player failed to load \"%s\"", asset->GetURL().c_str());
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    if (!asset->IsPlayable())
        WarningString("Video may not be playable.");

    m_PlayerItem = media::PlayerItem::Create(asset);
    if (m_PlayerItem == nullptr)
    {
        ReportError("Player failed to create playback item for [%s]", asset->GetURL().c_str());
        return;
    }
    std::weak_ptr<AVFoundationMediaLoader*> self = m_Self;
    // Wraps a member function in a handler that does nothing once the loader is destroyed.
    auto reach = [self](void (AVFoundationMediaLoader::*method)())
    {
        return [self, method]
        {
            std::shared_ptr<AVFoundationMediaLoader*> alive = self.lock();
            if (alive != nullptr && *alive != nullptr)
                ((*alive)->*method)();
        };
    };
    m_PlayerItem->ObserveStatus(
        [self](media::ItemStatus status)
        {
            std::shared_ptr<AVFoundationMediaLoader*> alive = self.lock();
            if (alive != nullptr && *alive != nullptr)
                (*alive)->ItemStatusChanged(status);
        });
    m_PlayerItem->SetEndHandler(reach(&AVFoundationMediaLoader::PlayerReachedEnd));
    m_PlayerItem->SetStallHandler(reach(&AVFoundationMediaLoader::HandleStall));

    // The player starts without an item and gets it only after the observer is in place, so
    // CurrentItemChanged sees the item arrive.
    m_Player = std::make_unique<media::Player>(nullptr);
    m_Player->ObserveCurrentItem(
        [self](bool hasItem)
        {
            std::shared_ptr<AVFoundationMediaLoader*> alive = self.lock();
            if (alive != nullptr && *alive != nullptr)
                (*alive)->CurrentItemChanged(hasItem);
        });
    m_Player->ReplaceCurrentItem(m_PlayerItem);
}

// The clip's properties are read once, at the first ready-to-play status; later status changes
// find m_AssetTracksReady set and leave them alone. The flag goes up last because the size, rate
// and duration getters return defaults until then. A clip without a video track never raises it
// and so never becomes ready.
void AVFoundationMediaLoader::ItemStatusChanged(media::ItemStatus status)
{
    if (m_PlayerItem == nullptr)
        return;
    const bool wereBothReady = m_PlayerItemReady && m_AssetTracksReady;
    if (status == media::kItemStatusFailed)
        ReportError("Error decoding %s\n%s", m_Asset->GetURL().c_str(), m_PlayerItem->GetErrorDescription().c_str());
    else if (status == media::kItemStatusReadyToPlay && !m_AssetTracksReady)
    {
        if (!m_Asset->HasVideoTrack())
            ReportError("No video tracks found in %s", m_Asset->GetURL().c_str());
        else
        {
            m_TrackWidth = m_Asset->GetWidth();
            m_TrackHeight = m_Asset->GetHeight();
            m_TimeScale = m_Asset->GetTimeScale();
            m_Duration = m_Asset->GetDurationSeconds();
            m_FrameRate = m_Asset->GetNominalFrameRate();
            m_SourceHasAlpha = VideoTrackHasAlpha(m_Asset->GetVideoFormatDescriptions());
            m_AssetTracksReady = true;
        }
    }
    TracksAndItemMayBeReady(wereBothReady);
}

bool AVFoundationMediaLoader::VideoTrackHasAlpha(const std::vector<media::FormatDescription>& descriptions)
{
    if (descriptions.empty())
        return false;
    const media::FormatDescription& first = descriptions.front();
    return first.hasDepth && first.mediaSubType == media::kAlphaCodecSubType && first.depth == 32;
}

void AVFoundationMediaLoader::CurrentItemChanged(bool hasItem)
{
    const bool wereBothReady = m_PlayerItemReady && m_AssetTracksReady;
    if (hasItem)
        m_PlayerItemReady = true;
    TracksAndItemMayBeReady(wereBothReady);
}

// Callers sample the flags before changing them, so only the call that completes the pair posts
// ConfigureOutput. A repeated status or item notice finds both already set and posts nothing.
void AVFoundationMediaLoader::TracksAndItemMayBeReady(bool wereBothReady)
{
    if (m_PlayerItemReady && m_AssetTracksReady && !wereBothReady)
        PostToOwner([](AVFoundationMediaLoader& loader) { loader.ConfigureOutput(); });
}

void AVFoundationMediaLoader::ConfigureOutput()
{
    if (m_VideoOutput || m_PlayerItem == nullptr)
        return;
    // BGRA frames; the stand-in's output needs no device compatibility keys.
    m_PlayerItem->SetVideoOutputAttached(true);
    m_VideoOutput = true;
    ConfigureAudioOutput();
    // The stand-in's clips carry one video track, which stays enabled.
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    if (m_ShouldStartPlaying)
        Play();
}

// Each track goes one of three ways: a disabled track is switched off in the item, an enabled one
// without an engine target stays on the platform's own output, and one with a target gets a tap
// that copies its samples to the engine.
bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    const size_t count = m_Asset->GetAudioTrackCount();
    if (count == 0)
        return true;
    // Sized for all tracks, tapped or not, because slots are indexed by track number and
    // GetNumAudioTracks reports this size. It is 0 until this step has run.
    m_AudioTaps.resize_initialized(count, nullptr);
    AVFoundationVideoPlayback* playback = m_PlayerPriv != nullptr ? m_PlayerPriv->playback : nullptr;
    std::vector<media::AudioMixInput> mix;
    bool directTracks = false;
    for (size_t i = 0; i < count; ++i)
    {
        const bool enabled = playback != nullptr && playback->IsAudioTrackEnabled(i);
        m_PlayerItem->SetAudioTrackEnabled(i, enabled);
        if (!enabled)
            continue;
        if (!playback->HasAudioTrackTarget(i))
        {
            directTracks = true;
            continue;
        }
        const media::AudioTrackData* track = m_Asset->GetAudioTrack(i);
        if (!playback->ConfigureAudioTrack(i, track->channels, track->sampleRate))
            return false;
        TapStorage* storage = NewWithLabel<TapStorage>(kMemVideo);
        if (storage == nullptr)
            return false;
        storage->owner = m_PlayerPriv;
        storage->trackIndex = uint16_t(i);
        // Room for one second of frames, the most one tap call carries.
        storage->buffer.resize_uninitialized(size_t(track->sampleRate) * track->channels);
        m_AudioTaps[i] = storage;
        media::AudioMixInput input;
        input.track = i;
        input.tap = [storage](const float* const* planes, uint16_t channels, uint32_t frames)
        {
            // At 48000 Hz in stereo the buffer holds 96000 floats, so up to 48000 frames fit; a
            // larger call is dropped whole rather than written past the end.
            if (size_t(frames) * channels > storage->buffer.size())
                return;
            // Turns one plane per channel into interleaved samples: in stereo, frame 3 of channel
            // 1 lands at 3 * 2 + 1 = 7.
            for (uint32_t k = 0; k < frames; ++k)
                for (uint16_t c = 0; c < channels; ++c)
                    storage->buffer[size_t(k) * channels + c] = planes[c][k];
            if (!storage->stopped.load() && storage->owner != nullptr && storage->owner->playback != nullptr)
                storage->owner->playback->WriteAudioSamples(storage->trackIndex, storage->buffer.data(), frames);
        };
        mix.push_back(std::move(input));
    }
    // Indexed by track number like the taps, and starting at full volume, unmuted. Without a
    // direct track the array is not filled here.
    if (directTracks)
        m_DirectAudioInfos.resize_initialized(count, DirectAudioInfo{1.0f, 0.0f});
    m_PlayerItem->SetAudioMix(std::move(mix));
    return true;
}

// Can be called on a loader that never opened anything, as the destructor may do. The observers
// and handlers go first, so that removing the current item below does not call back into a loader
// being torn down. The playback rate is kept for the next clip.
void AVFoundationMediaLoader::Close()
{
    if (m_Player != nullptr)
    {
        m_Player->Pause();
        m_Player->ObserveCurrentItem(nullptr);
    }
    if (m_PlayerItem != nullptr)
    {
        m_PlayerItem->ObserveStatus(nullptr);
        m_PlayerItem->SetEndHandler(nullptr);
        m_PlayerItem->SetStallHandler(nullptr);
        m_PlayerItem->SetVideoOutputAttached(false);
        m_PlayerItem->SetAudioMix({});
    }
    if (m_Asset != nullptr)
        m_Asset->SetResourceLoaderDelegate(nullptr);
    if (m_Player != nullptr)
        m_Player->ReplaceCurrentItem(nullptr);
    for (TapStorage* tap : m_AudioTaps)
        DeleteWithLabel(tap, kMemVideo);
    m_AudioTaps.clear();
    m_VideoOutput = false;
    m_Asset.reset();
    m_PlayerItem.reset();
    m_Player.reset();
    // Deleted only after the delegate was detached above, because resource requests read through
    // it.
    DeleteWithLabel(m_DataProvider, kMemVideo);
    m_DataProvider = nullptr;
    m_TrackWidth = m_TrackHeight = 0;
    m_Duration = 0;
    m_SourceHasAlpha = false;
    m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = false;
    m_FailedLoadTracksAttempts = 0;
    m_ShouldStartPlaying = false;
    m_Status = kStatusIdle;
    m_Looping = false;
    m_ErrorCallback = nullptr;
    m_ReadyCallback = m_ReachedEndCallback = m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = m_ReadyCallbackTarget = m_ReachedEndCallbackTarget = m_SeekCompletedCallbackTarget =
        nullptr;
    m_Initialized = false;
}

// False while the player's rate is 0, even if playback has been asked for.
bool AVFoundationMediaLoader::IsPlaying() const
{
    return IsReady() && m_Player->GetRate() != 0 && m_ShouldStartPlaying;
}

// Before the player is ready this only records the wish, which ConfigureOutput honours later. A
// stored rate of 0, the initial value, becomes 1, as it would otherwise leave the player standing
// still.
void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        if (m_PlaybackRate == 0)
            m_PlaybackRate = 1;
        m_Player->SetRate(m_PlaybackRate);
    }
    m_ShouldStartPlaying = true;
}

void AVFoundationMediaLoader::Pause()
{
    if (m_Player != nullptr)
        m_Player->Pause();
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->Pause();
        // Passing no completion keeps this rewind from firing the callback stored by SeekTo.
        m_Player->SeekTo(media::MediaTime::FromSeconds(0, m_TimeScale), nullptr);
    }
    m_ShouldStartPlaying = false;
}

// One completion is stored at a time, and a later call replaces it. It is looked up when the seek
// ends, and an unfinished seek does not report.
void AVFoundationMediaLoader::SeekTo(double seconds, Callback completion, void* target)
{
    m_SeekCompletedCallback = completion;
    m_SeekCompletedCallbackTarget = target;
    if (m_Player == nullptr)
        return;
    std::weak_ptr<AVFoundationMediaLoader*> self = m_Self;
    m_Player->SeekTo(media::MediaTime::FromSeconds(seconds, m_TimeScale),
                     [self](bool finished)
                     {
                         std::shared_ptr<AVFoundationMediaLoader*> alive = self.lock();
                         if (!finished || alive == nullptr || *alive == nullptr || (*alive)->IsTerminated())
                             return;
                         AVFoundationMediaLoader& loader = **alive;
                         if (loader.m_SeekCompletedCallback != nullptr)
                             loader.m_SeekCompletedCallback(loader.m_SeekCompletedCallbackTarget);
                     });
}

bool AVFoundationMediaLoader::CanStep() const
{
    return m_PlayerItem != nullptr && m_PlayerItem->CanStepForward();
}

void AVFoundationMediaLoader::StepForwards()
{
    if (CanStep())
        m_PlayerItem->StepForward();
}

void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    m_PlaybackRate = rate;
    if (IsReady() && m_ShouldStartPlaying)
        m_Player->SetRate(rate);
}

uint32_t AVFoundationMediaLoader::GetWidth() const
{
    if (!m_AssetTracksReady)
        return 0;
    const uint32_t width = uint32_t(m_TrackWidth);
    // With split alpha the decoded frame holds two halves side by side, so a track 3840 wide is
    // reported as 1920.
    return m_HasSplitAlpha ? width >> 1 : width;
}

uint32_t AVFoundationMediaLoader::GetHeight() const
{
    return m_AssetTracksReady ? uint32_t(m_TrackHeight) : 0;
}

int32_t AVFoundationMediaLoader::GetPixelFormat() const
{
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady && m_SourceHasAlpha ? 1 : 0;
}

media::MediaTime AVFoundationMediaLoader::GetCurrentMediaTime() const
{
    if (!IsReady() || m_PlayerItem == nullptr)
        return media::MediaTime();
    return m_PlayerItem->GetCurrentTime();
}

// Has no effect before the player is ready, and Close resets it. With looping on, the player takes
// no action at the end, which leaves the rewind to PlayerReachedEnd.
void AVFoundationMediaLoader::SetLoop(bool loop)
{
    if (!IsReady())
        return;
    m_Looping = loop;
    m_Player->SetActionAtItemEnd(loop ? media::kActionAtItemEndNone : media::kActionAtItemEndPause);
}

core::string AVFoundationMediaLoader::GetAudioLanguageCode(uint16_t track) const
{
    core::string code(kMemVideo);
    const media::AudioTrackData* data = m_Asset != nullptr ? m_Asset->GetAudioTrack(track) : nullptr;
    if (data != nullptr)
        code.assign(data->language.c_str(), data->language.size());
    return code;
}

uint16_t AVFoundationMediaLoader::GetNumAudioChannels(uint16_t track) const
{
    const media::AudioTrackData* data = m_Asset != nullptr ? m_Asset->GetAudioTrack(track) : nullptr;
    return data != nullptr ? data->channels : 0;
}

void AVFoundationMediaLoader::ApplyDirectVolume(uint16_t track, float volume)
{
    if (m_PlayerItem == nullptr)
        return;
    media::AudioMixInput input;
    input.track = track;
    input.volume = volume;
    m_PlayerItem->SetAudioMix({input});
}

// While muted, a new volume is only stored. Set 0.5, mute, set 0.8, unmute: the platform is given
// 0.5, then 0, then 0.8. Tracks outside the direct array and unchanged values are ignored.
void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint16_t track)
{
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].volume == volume)
        return;
    m_DirectAudioInfos[track].volume = volume;
    if (m_DirectAudioInfos[track].mute == 0)
        ApplyDirectVolume(track, volume);
}

void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint16_t track)
{
    if (track >= m_DirectAudioInfos.size() || (m_DirectAudioInfos[track].mute != 0) == mute)
        return;
    m_DirectAudioInfos[track].mute = mute ? 1.0f : 0.0f;
    ApplyDirectVolume(track, mute ? 0.0f : m_DirectAudioInfos[track].volume);
}

float AVFoundationMediaLoader::GetDirectAudioVolume(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() ? m_DirectAudioInfos[track].volume : 0.0f;
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() && m_DirectAudioInfos[track].mute != 0;
}

void AVFoundationMediaLoader::SetErrorCallback(ErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(Callback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(Callback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

// Clearing m_PlayerPriv is what IsTerminated tests, so main-queue work still waiting is dropped.
// Taps do not look at the loader and need their own flag. Nothing is freed here; that is left to
// Close.
void AVFoundationMediaLoader::StopOutput()
{
    m_PlayerPriv = nullptr;
    for (TapStorage* tap : m_AudioTaps)
        if (tap != nullptr)
            tap->stopped.store(true);
}

void AVFoundationMediaLoader::ReportError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Formatted before any hop between threads, because the argument list and the strings it
    // points to last only for this call.
    const core::string message = FormatStringVA(format, args);
    va_end(args);
    if (Thread::CurrentThreadIsMainThread())
    {
        if (m_ErrorCallback != nullptr)
            m_ErrorCallback(m_ErrorCallbackTarget, message);
        return;
    }
    PostToOwner(
        [message](AVFoundationMediaLoader& loader)
        {
            if (loader.m_ErrorCallback != nullptr)
                loader.m_ErrorCallback(loader.m_ErrorCallbackTarget, message);
        });
}

// The rewind happens at once on the calling thread, while the callback goes through the main
// queue. A looping clip therefore reports its end on each pass.
void AVFoundationMediaLoader::PlayerReachedEnd()
{
    if (m_Looping && m_PlayerItem != nullptr)
        m_PlayerItem->SeekTo(media::MediaTime::FromSeconds(0, m_TimeScale), nullptr);
    PostToOwner(
        [](AVFoundationMediaLoader& loader)
        {
            if (loader.m_ReachedEndCallback != nullptr)
                loader.m_ReachedEndCallback(loader.m_ReachedEndCallbackTarget);
        });
}

void AVFoundationMediaLoader::HandleStall()
{
    // Read once, so the logged time and the seek target agree.
    const media::MediaTime now = m_PlayerItem != nullptr ? m_PlayerItem->GetCurrentTime() : media::MediaTime();
    WarningString(FormatString("Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time "
                               "playback of clip.",
                               now.Seconds())
                      .c_str());
    if (m_Player != nullptr)
        m_Player->SeekTo(now, nullptr);
}

// Returning false means the request was not served: the scheme is another one, there is no
// provider, or the data ran out. A request for content information alone is answered with the type
// and size and needs no read.
bool AVFoundationMediaLoader::ShouldWaitForLoadingOfRequestedResource(media::LoadingRequest& request)
{
    if (!SchemeSupported(core::string(request.GetScheme().c_str())) || m_DataProvider == nullptr)
        return false;
    if (request.HasContentInformationRequest())
        request.SetContentInformation("public.mpeg-4", m_DataProvider->GetSize(), true);
    if (!request.HasDataRequest())
        return true;
    const UInt64 length = request.GetRequestedLength();
    UInt64 remaining = length;
    UInt64 position = request.GetRequestedOffset();
    bool endOfData = false;
    for (;;)
    {
        const UInt64 chunk =
            remaining < UInt64(VideoBufferPool::kBlockSize) ? remaining : UInt64(VideoBufferPool::kBlockSize);
        void* block = VideoBufferPool::Acquire();
        const UInt64 n = m_DataProvider->ReadAt(position, chunk, block);
        // A read of nothing when bytes were wanted marks the end. The block was not handed to the
        // request in that case, so it is released here. A short read is not an end: the loop goes
        // on from the new position with what remains.
        endOfData = chunk > 0 && n == 0;
        if (endOfData)
            VideoBufferPool::Release(block);
        else
        {
            // The platform reads the block in place and gives it back.
            request.RespondWithData(static_cast<const uint8_t*>(block), size_t(n),
                                    [block] { VideoBufferPool::Release(block); });
            remaining -= n;
            position += n;
        }
        // Until the tracks are known, a request is fed block after block up to the limit;
        // afterwards it gets one block. The flag is read anew each round, so a long answer stops
        // soon after the tracks become known.
        if (m_AssetTracksReady || endOfData || remaining == 0 || request.IsCancelled() ||
            length - remaining >= UInt64(kMaxBytesPerRequest))
            break;
    }
    if (!endOfData)
        request.FinishLoading();
    return !endOfData;
}
