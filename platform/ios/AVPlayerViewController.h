#pragma once

#include <memory>
#include <string>

#include "platform/ios/UIViewController.h"

namespace media
{
class Player;
}

// The platform's movie controller from the AVKit framework: a view
// controller showing the media player it is given, with or without playback
// controls, scaled by its video gravity. The framework is loaded by path;
// this host has it only once InstallFramework was called (tests do), so by
// default no class is found in the framework's bundle.
class AVPlayerViewController : public UIViewController
{
public:
    static constexpr const char* kFrameworkPath = "/System/Library/Frameworks/AVKit.framework";
    static constexpr const char* kClassName = "AVPlayerViewController";
    // Registers the controller's class in the framework's bundle. The class
    // answers "supportedInterfaceOrientations" (all) and
    // "prefersStatusBarHidden" (no) until a user installs its own.
    static void InstallFramework();

    AVPlayerViewController();

    // Messages to the controller's class, so installed methods answer.
    unsigned supportedInterfaceOrientations() const override;
    bool prefersStatusBarHidden() const override;
    static const char* const kSupportedOrientationsSelector;
    static const char* const kPrefersStatusBarHiddenSelector;
    typedef unsigned SupportedOrientationsImp(const AVPlayerViewController*);
    typedef bool PrefersStatusBarHiddenImp(const AVPlayerViewController*);

    bool showsPlaybackControls() const { return m_ShowsPlaybackControls; }
    void setShowsPlaybackControls(bool shows) { m_ShowsPlaybackControls = shows; }
    const std::string& videoGravity() const { return m_VideoGravity; }
    void setVideoGravity(const std::string& gravity) { m_VideoGravity = gravity; }
    bool allowsPictureInPicturePlayback() const { return m_AllowsPictureInPicture; }
    void setAllowsPictureInPicturePlayback(bool allows) { m_AllowsPictureInPicture = allows; }
    const std::shared_ptr<media::Player>& player() const { return m_Player; }
    void setPlayer(std::shared_ptr<media::Player> player) { m_Player = std::move(player); }

private:
    bool m_ShowsPlaybackControls = true;
    std::string m_VideoGravity;
    bool m_AllowsPictureInPicture = true;
    std::shared_ptr<media::Player> m_Player;
};

// The layer gravities a player view controller scales its video with.
extern const char* const AVLayerVideoGravityResize;
extern const char* const AVLayerVideoGravityResizeAspect;
extern const char* const AVLayerVideoGravityResizeAspectFill;
