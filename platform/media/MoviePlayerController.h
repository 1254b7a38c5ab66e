#pragma once

// The media stand-in's full-screen movie player: made from a URL, it keeps
// its background colour, control style and scaling mode and whether it
// plays, and tells its observers when the platform would post a movie
// notification. The movie is opened as an asset is (MediaPlayer.h), so only
// a clip of the stand-in's format makes a controller; nothing more is
// decoded: a test raises the notifications and sets what the movie reports.
// Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media
{
class MoviePlayerController
{
public:
    enum Notification
    {
        kPlaybackDidFinish,
        kDidExitFullscreen,
        kSourceTypeAvailable,
        kMediaTypesAvailable,
        kNaturalSizeAvailable,
    };
    // Control styles and scaling modes in the platform's numbering.
    enum ControlStyle
    {
        kControlStyleNone = 0,
        kControlStyleEmbedded = 1,
        kControlStyleFullscreen = 2,
    };
    enum ScalingMode
    {
        kScalingNone = 0,
        kScalingAspectFit = 1,
        kScalingAspectFill = 2,
        kScalingFill = 3,
    };
    typedef std::function<void(Notification)> Observer;

    // Null, with the reason in error, for an empty URL or a movie that
    // cannot be opened.
    static std::unique_ptr<MoviePlayerController> Create(const std::string& url, std::string& error);

    const std::string& contentURL() const { return m_URL; }
    const float* backgroundColor() const { return m_Background; }
    void setBackgroundColor(const float rgba[4]);
    int controlStyle() const { return m_ControlStyle; }
    void setControlStyle(int style) { m_ControlStyle = style; }
    int scalingMode() const { return m_ScalingMode; }
    void setScalingMode(int mode) { m_ScalingMode = mode; }

    void prepareToPlay() { m_Prepared = true; }
    void play() { m_Playing = true; }
    void pause() { m_Playing = false; }
    void stop()
    {
        m_Playing = false;
        m_Stopped = true;
    }
    bool isPlaying() const { return m_Playing; }

    // 0 until the movie reports them.
    int sourceType() const { return m_SourceType; }
    int movieMediaTypes() const { return m_MediaTypes; }
    double naturalWidth() const { return m_NaturalWidth; }
    double naturalHeight() const { return m_NaturalHeight; }

    void addObserver(Observer observer) { m_Observers.push_back(std::move(observer)); }
    void removeAllObservers() { m_Observers.clear(); }

    // Test controls: what the movie reports, then the notification.
    void SetNaturalSize(double width, double height)
    {
        m_NaturalWidth = width;
        m_NaturalHeight = height;
    }
    void Post(Notification notification);

private:
    explicit MoviePlayerController(const std::string& url) : m_URL(url) {}

    std::string m_URL;
    float m_Background[4] = {0, 0, 0, 1};
    int m_ControlStyle = kControlStyleFullscreen;
    int m_ScalingMode = kScalingAspectFit;
    bool m_Prepared = false;
    bool m_Playing = false;
    bool m_Stopped = false;
    int m_SourceType = 0;
    int m_MediaTypes = 0;
    double m_NaturalWidth = 0;
    double m_NaturalHeight = 0;
    std::vector<Observer> m_Observers;
};
} // namespace media
