#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppController/VideoTextureCache.h"
#include "platform/ios/UIView.h"
#include "platform/media/AssetReader.h"
#include "platform/media/MediaPlayer.h"

// What a video player tells its user.
class VideoPlayerDelegate
{
public:
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // The error's description, or empty for the player's own messages.
    virtual void onPlayerError(const std::string& error) = 0;

protected:
    ~VideoPlayerDelegate() = default;
};

// Turns frames into textures through a video texture cache.
struct CMVideoSampling
{
    std::shared_ptr<cv::TextureCache> cvTextureCache;
    std::shared_ptr<cv::CacheTexture> cvTextureCacheTexture;
    std::shared_ptr<cv::PixelBuffer> cvImageBuffer;
};
void CMVideoSamplingInit(CMVideoSampling* sampling);
void CMVideoSamplingRelease(CMVideoSampling* sampling);
// The frame's texture (0 when none could be made) and its size.
std::intptr_t CMVideoSamplingUpload(CMVideoSampling* sampling, const media::VideoFrameData& frame, uint32_t width,
                                    uint32_t height, uint32_t& outWidth, uint32_t& outHeight);
std::intptr_t CMVideoSamplingCurrentTexture(const CMVideoSampling* sampling);

// A view showing what a media player plays. It keeps the player while it
// shows it, as the platform's player layer does, and lets it go when it is
// destroyed.
class VideoPlayerView : public UIView
{
public:
    using UIView::UIView;
    ~VideoPlayerView() override { setPlayer(nullptr); }

    media::Player* player() const { return m_Player.get(); }
    void setPlayer(std::shared_ptr<media::Player> player) { m_Player = std::move(player); }

private:
    std::shared_ptr<media::Player> m_Player;
};

// The shell's player of a movie: it loads the asset and the item, tells the
// delegate when it can play, has finished or failed, and plays bare, or to
// textures read in step with its clock. Main thread.
class VideoPlayer
{
public:
    explicit VideoPlayer(VideoPlayerDelegate* delegate);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    static bool CanPlayToTexture(const std::string& url);

    // False when no asset can be made for the URL.
    bool loadVideo(const std::string& url);
    // Shows the movie in view and starts it; false before the player is ready.
    bool playToView(VideoPlayerView& view);
    bool playToTexture();
    bool playVideoPlayer();
    bool isPlaying() const;
    void pause();
    void resume();
    // Keeps fractions of a second.
    void seekTo(float seconds);
    void seekToTimestamp(media::MediaTime time);
    // The texture of the frame at the player's clock, 0 when none.
    std::intptr_t curFrameTexture();
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return m_PlayerReady; }
    double videoWidth() const { return m_VideoWidth; }
    double videoHeight() const { return m_VideoHeight; }
    float durationSeconds() const;
    void unloadPlayer();

    media::Player* player() { return m_Player.get(); }
    // Shared with a view or controller that shows the player.
    const std::shared_ptr<media::Player>& playerShared() const { return m_Player; }
    // Frames read from the reader since loading (a test's view of the work).
    int samplesRead() const { return m_SamplesRead; }

    // The time scale seeks are made in, fine enough for any frame rate.
    static constexpr int32_t kSeekTimescale = 1000000;

private:
    void prepareAsset(const std::shared_ptr<media::Asset>& asset, const std::vector<std::string>& keys);
    bool playWithPrepareStep(const std::function<bool()>& step);
    bool prepareReader();
    void itemStatusChanged(media::ItemStatus status);
    void currentItemChanged(bool hasItem);
    void becomeReady();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    void reportError(const std::string& error, const char* category);
    void reportErrorWithString(const char* message, const char* category);

    VideoPlayerDelegate* m_Delegate;
    std::shared_ptr<media::PlayerItem> m_PlayerItem;
    std::shared_ptr<media::Player> m_Player;
    std::unique_ptr<media::AssetReader> m_Reader;
    const media::VideoFrameData* m_SampleBuffer = nullptr;
    CMVideoSampling m_VideoSampling;
    media::MediaTime m_Duration;
    media::MediaTime m_CurTime;
    media::MediaTime m_CurFrameTimestamp;
    media::MediaTime m_LastFrameTimestamp;
    double m_VideoWidth = 0;
    double m_VideoHeight = 0;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    int m_RouteObserver = 0;
    int m_SamplesRead = 0;
    std::shared_ptr<bool> m_Alive;
};
