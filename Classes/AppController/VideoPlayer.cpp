/*
 * Plays one movie through the platform's media player and, on request, hands its frames out as
 * textures. Loading is asynchronous: the asset's values arrive, an item and a player are made, and
 * two observer callbacks meet in becomeReady, which tells the delegate; until then the play calls
 * are refused. For textures a separate asset reader decodes the same file from its start, and
 * curFrameTexture advances that reader to the item's clock and uploads the frame through
 * CMVideoSampling. unloadPlayer takes the object back to its unloaded state.
 */
#include "Classes/AppController/VideoPlayer.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "Classes/AppController/FrameDriver.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/media/MediaQueue.h"

namespace
{
// Set by an audio route change, for every player: the next frame fetch of a
// stopped player starts it again, once.
bool gAudioRouteChanged = false;

// Both comparisons go through seconds, so a frame time in the asset's time scale and a seek time
// in kSeekTimescale can be compared directly.
bool IsLater(const media::MediaTime& a, const media::MediaTime& b)
{
    return a.Seconds() > b.Seconds();
}
bool IsSame(const media::MediaTime& a, const media::MediaTime& b)
{
    return a.Seconds() == b.Seconds();
}
media::MediaTime ZeroTime()
{
    media::MediaTime zero;
    zero.timescale = 1;
    return zero;
}
} // namespace

// The cache may come back null; uploads then give no texture, as MakeCacheTextureFromImage answers
// a null cache with null.
void CMVideoSamplingInit(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCacheTexture.reset();
    sampling->cvTextureCache = NewVideoTextureCache();
}

// Lets the image and texture go before the cache that served them. On an empty sampling this does
// nothing, so cleanups may call it repeatedly.
void CMVideoSamplingRelease(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCacheTexture.reset();
    sampling->cvTextureCache.reset();
}

// Copies the frame into a new pixel buffer and wraps that as a texture. The size is reported even
// on failure, and a failed upload does not fall back to the previous frame's texture, which has
// been let go by then.
std::intptr_t CMVideoSamplingUpload(CMVideoSampling* sampling, const media::VideoFrameData& frame, uint32_t width,
                                    uint32_t height, uint32_t& outWidth, uint32_t& outHeight)
{
    outWidth = width;
    outHeight = height;
    sampling->cvImageBuffer = MakeCachePixelBuffer(width, height);
    // The texture is dropped before the flush so that the cache finds it unreferenced and can
    // recycle it.
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        sampling->cvTextureCacheTexture.reset();
        FlushVideoTextureCache(sampling->cvTextureCache.get());
    }
    cv::PixelBuffer* image = sampling->cvImageBuffer.get();
    // Four bytes a pixel: 320 by 240 gives rows of 1280 bytes and needs 307200 in all. Widening to
    // size_t first keeps the product out of 32-bit arithmetic. Lock is tested last, so a frame
    // that is too short leaves no lock to undo.
    const size_t rowBytes = size_t(width) * 4;
    if (image == nullptr || frame.bgra.size() < rowBytes * height || image->Lock() != cv::kReturnSuccess)
        return 0;
    // Copied row by row because the pixel buffer may pad its rows; one large copy would then shear
    // the picture.
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(image->BaseAddress() + row * image->BytesPerRow(), frame.bgra.data() + row * rowBytes, rowBytes);
    image->Unlock();
    sampling->cvTextureCacheTexture =
        MakeCacheTextureFromImage(sampling->cvTextureCache.get(), sampling->cvImageBuffer, width, height);
    // Under Metal the texture has no GL name, so the GL parameters are set for the GLES APIs
    // alone.
    const int api = DazazSelectedRenderingAPI();
    if (sampling->cvTextureCacheTexture != nullptr && (api == apiOpenGLES2 || api == apiOpenGLES3))
    {
        // Video frames are sampled smoothly and never repeat at the edges.
        GLint previous = 0;
        // The caller's binding is read first and put back below, so an upload in the middle of a
        // frame does not change what the engine has bound.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, sampling->cvTextureCacheTexture->Name());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    }
    return CMVideoSamplingCurrentTexture(sampling);
}

std::intptr_t CMVideoSamplingCurrentTexture(const CMVideoSampling* sampling)
{
    return sampling->cvTextureCacheTexture != nullptr
               ? GetNativeTextureOfCacheTexture(sampling->cvTextureCacheTexture.get())
               : 0;
}

// m_Alive is a token for the asynchronous callbacks: they hold it weakly and return at once when
// it has expired, instead of using a destroyed player.
VideoPlayer::VideoPlayer(VideoPlayerDelegate* delegate)
    : m_Delegate(delegate), m_Duration(ZeroTime()), m_CurTime(ZeroTime()), m_CurFrameTimestamp(ZeroTime()),
      m_LastFrameTimestamp(ZeroTime()), m_Alive(std::make_shared<bool>(true))
{
}

VideoPlayer::~VideoPlayer()
{
    // The token goes first, so a callback that fires during or after the unloading finds it
    // expired.
    m_Alive.reset();
    unloadPlayer();
}

// Accepts a file URL or an absolute path, since the reader needs a local file. A web address, a
// relative path and an empty string are refused.
bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return url.rfind("file://", 0) == 0 || (!url.empty() && url[0] == '/');
}

// True means only that loading has begun; later failures arrive through the delegate's
// onPlayerError.
bool VideoPlayer::loadVideo(const std::string& url)
{
    std::shared_ptr<media::Asset> asset = media::Asset::Create(url, false);
    if (asset == nullptr)
        return false;
    const std::vector<std::string> keys = {"tracks", "playable"};
    std::weak_ptr<bool> alive = m_Alive;
    // The callback's strong reference keeps the asset alive until its values have loaded.
    asset->LoadValuesAsynchronously(keys,
                                    [this, alive, asset, keys]
                                    {
                                        if (!alive.expired())
                                            prepareAsset(asset, keys);
                                    });
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<media::Asset>& asset, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
    {
        if (asset->StatusOfValue(key) == media::kKeyStatusFailed)
        {
            reportError(asset->GetLoadError(), "prepareAsset");
            return;
        }
    }
    if (!asset->IsPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The media player may still hold the old item, so its handlers are taken off before it is
    // dropped; otherwise its end could be reported as the new movie's.
    if (m_PlayerItem != nullptr)
    {
        m_PlayerItem->ObserveStatus(nullptr);
        m_PlayerItem->SetEndHandler(nullptr);
        m_PlayerItem.reset();
    }
    m_PlayerItem = media::PlayerItem::Create(asset);
    std::weak_ptr<bool> alive = m_Alive;
    m_PlayerItem->ObserveStatus(
        [this, alive](media::ItemStatus status)
        {
            if (!alive.expired())
                itemStatusChanged(status);
        });
    m_PlayerItem->SetEndHandler(
        [this, alive]
        {
            if (!alive.expired() && m_Delegate != nullptr)
                m_Delegate->onPlayerDidFinishPlayingVideo();
        });
    // The first load makes the player and registers its observers; later loads give the same
    // player a new item, so nothing is registered twice.
    if (m_Player == nullptr)
    {
        m_Player.reset(new media::Player(m_PlayerItem));
        m_Player->ObserveCurrentItem(
            [this, alive](bool hasItem)
            {
                if (!alive.expired())
                    currentItemChanged(hasItem);
            });
        media::AudioSession::SetActive(true);
        m_RouteObserver = media::AudioSession::AddRouteChangeObserver([] { gAudioRouteChanged = true; });
    }
    else if (m_Player->GetCurrentItem() == m_PlayerItem)
        m_Player->SeekTo(ZeroTime(), nullptr);
    else
        m_Player->ReplaceCurrentItem(m_PlayerItem);
}

// One half of the readiness handshake, with itemStatusChanged as the other. The callbacks may come
// in either order: if the status is first, m_AssetReady is set and nothing follows; the item then
// finds both flags set and calls becomeReady. wasReady keeps a repeated callback from announcing
// it again.
void VideoPlayer::currentItemChanged(bool hasItem)
{
    if (!hasItem)
        return;
    const bool wasReady = m_ItemReady && m_AssetReady;
    m_ItemReady = true;
    if (m_AssetReady && !wasReady)
        becomeReady();
}

void VideoPlayer::itemStatusChanged(media::ItemStatus status)
{
    if (status == media::kItemStatusReadyToPlay)
    {
        const std::shared_ptr<media::Asset>& asset = m_PlayerItem->GetAsset();
        // Size and duration are stored before becomeReady, so the delegate can read them inside
        // onPlayerReady. An asset without a video track leaves the size as it was.
        if (asset->HasVideoTrack())
        {
            m_VideoWidth = asset->GetWidth();
            m_VideoHeight = asset->GetHeight();
        }
        m_Duration = media::MediaTime::FromSeconds(asset->GetDurationSeconds(), asset->GetTimeScale());
        const bool wasReady = m_ItemReady && m_AssetReady;
        m_AssetReady = true;
        if (m_ItemReady && !wasReady)
            becomeReady();
    }
    else if (status == media::kItemStatusFailed)
        reportError(m_PlayerItem->GetErrorDescription(), "prepareAsset");
}

void VideoPlayer::becomeReady()
{
    // Set before the delegate is told, because a delegate that starts playing inside onPlayerReady
    // would otherwise be refused.
    m_PlayerReady = true;
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerReady();
}

// Common path of the play calls. The step runs before the rate is set, so a failed step leaves the
// player as it was. Zeroed frame times let curFrameTexture accept the new run's frames.
bool VideoPlayer::playWithPrepareStep(const std::function<bool()>& step)
{
    if (!m_PlayerReady || (step && !step()))
        return false;
    m_LastFrameTimestamp = ZeroTime();
    m_CurFrameTimestamp = ZeroTime();
    m_Player->SetRate(1.0f);
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView& view)
{
    return playWithPrepareStep(
        [this, &view]
        {
            view.setPlayer(m_Player);
            return true;
        });
}

bool VideoPlayer::playToTexture()
{
    return playWithPrepareStep([this] { return prepareReader(); });
}

bool VideoPlayer::playVideoPlayer()
{
    return playWithPrepareStep(nullptr);
}

// m_PlayerReady is set only after m_Player exists, so testing it first also guards the pointer.
bool VideoPlayer::isPlaying() const
{
    return m_PlayerReady && m_Player->GetRate() != 0;
}

void VideoPlayer::pause()
{
    if (m_PlayerReady && m_Player->GetRate() != 0)
        m_Player->Pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && m_Player->GetRate() == 0)
        m_Player->SetRate(1.0f);
}

void VideoPlayer::seekTo(float seconds)
{
    seekToTimestamp(media::MediaTime::FromSeconds(seconds, kSeekTimescale));
}

// Both frame times take the target, so only a frame later than it is uploaded. After a seek from 2
// to 5 seconds, curFrameTexture reads on through the samples between and uploads the first one
// past 5.
void VideoPlayer::seekToTimestamp(media::MediaTime time)
{
    if (m_Player != nullptr)
        m_Player->SeekTo(time, nullptr);
    m_LastFrameTimestamp = time;
    m_CurFrameTimestamp = time;
}

// Builds a new reader over the whole movie; any failure is reported and returns false, which keeps
// playWithPrepareStep from starting the clock.
bool VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return false;
    cleanupAssetReader();
    const std::shared_ptr<media::Asset>& asset = m_PlayerItem->GetAsset();
    if (!CanPlayToTexture(asset->GetURL()))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    m_Reader = media::AssetReader::Create(asset);
    if (m_Reader == nullptr)
    {
        reportErrorWithString("cannot read the asset", "prepareReader");
        return false;
    }
    // The time range and the output have to be in place before StartReading.
    m_Reader->SetTimeRange(ZeroTime(), m_Duration);
    if (!m_Reader->CanAddVideoOutput())
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    m_Reader->AddVideoOutput();
    if (!m_Reader->StartReading())
    {
        reportErrorWithString("startReading failed", "prepareReader");
        return false;
    }
    cleanupCVTextureCache();
    CMVideoSamplingInit(&m_VideoSampling);
    return true;
}

// With frames 0.04 seconds apart and the clock at 0.10, the loop reads 0.00, 0.04, 0.08 and 0.12,
// stops because 0.12 is later than the clock, and uploads that one. At 0.11 it reads nothing and
// returns the same texture.
std::intptr_t VideoPlayer::curFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    std::intptr_t result = CMVideoSamplingCurrentTexture(&m_VideoSampling);
    const media::MediaTime now = m_PlayerItem != nullptr ? m_PlayerItem->GetCurrentTime() : media::MediaTime();
    // A route change (headphones out) stops the platform's player; it is
    // started again once, and the mark is cleared so that a video paused
    // afterwards stays paused.
    if (gAudioRouteChanged && m_Player != nullptr && m_Player->GetRate() == 0)
    {
        m_Player->SetRate(1.0f);
        gAudioRouteChanged = false;
    }
    // The clock has not moved since the last read, so repeated calls within one frame cost no
    // decoding.
    if (IsSame(now, m_CurTime))
        return result;
    if (m_Reader->GetStatus() == media::AssetReader::kStatusReading)
    {
        m_CurTime = now;
        while (m_Reader->GetStatus() == media::AssetReader::kStatusReading)
        {
            if (IsLater(m_CurFrameTimestamp, m_CurTime))
                break;
            m_SampleBuffer = m_Reader->CopyNextSampleBuffer();
            // No sample is left or reading failed: the last picture is let go, and later calls
            // return 0 as well.
            if (m_SampleBuffer == nullptr)
            {
                cleanupCVTextureCache();
                return 0;
            }
            ++m_SamplesRead;
            m_CurFrameTimestamp = m_Reader->PresentationTime(*m_SampleBuffer);
        }
    }
    // Only the sample on which the loop stopped is uploaded; those passed over to catch up are
    // not.
    if (m_SampleBuffer != nullptr && IsLater(m_CurFrameTimestamp, m_LastFrameTimestamp))
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        uint32_t width = 0, height = 0;
        result = CMVideoSamplingUpload(&m_VideoSampling, *m_SampleBuffer, m_Reader->Width(), m_Reader->Height(), width,
                                       height);
        m_VideoWidth = width;
        m_VideoHeight = height;
    }
    return result;
}

// Gives every audio track the same volume. An asset without audio tracks gets an empty mix, and
// the call still succeeds.
bool VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    std::vector<media::AudioMixInput> mix(m_PlayerItem->GetAsset()->GetAudioTrackCount());
    for (size_t i = 0; i < mix.size(); ++i)
    {
        mix[i].track = i;
        mix[i].volume = volume;
    }
    m_PlayerItem->SetAudioMix(std::move(mix));
    return true;
}

float VideoPlayer::durationSeconds() const
{
    return m_Duration.timescale > 0 ? float(m_Duration.Seconds()) : 0.0f;
}

// Both halves of the readiness handshake are cleared along with the rest, so a later load has to
// earn readiness again.
void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoWidth = m_VideoHeight = 0;
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = ZeroTime();
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}

void VideoPlayer::cleanupCVTextureCache()
{
    m_SampleBuffer = nullptr;
    CMVideoSamplingRelease(&m_VideoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (m_Reader != nullptr)
        m_Reader->CancelReading();
    m_Reader.reset();
    m_SampleBuffer = nullptr;
}

// Observers come off before the pause, so tearing down reports nothing. The player is paused
// explicitly because a VideoPlayerView may share it, in which case the reset here does not destroy
// it.
void VideoPlayer::cleanupPlayer()
{
    if (m_Player != nullptr)
    {
        media::AudioSession::RemoveRouteChangeObserver(m_RouteObserver);
        m_RouteObserver = 0;
        if (m_PlayerItem != nullptr)
            m_PlayerItem->ObserveStatus(nullptr);
        m_Player->ObserveCurrentItem(nullptr);
        m_Player->Pause();
        m_Player.reset();
    }
    if (m_PlayerItem != nullptr)
    {
        m_PlayerItem->SetEndHandler(nullptr);
        m_PlayerItem.reset();
    }
}

void VideoPlayer::reportError(const std::string& error, const char* category)
{
    PrintToConsole("[%s]Error: %s\n", category, error.c_str());
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(error);
}

void VideoPlayer::reportErrorWithString(const char* message, const char* category)
{
    PrintToConsole("[%s]Error: %s\n", category, message);
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(std::string());
}
