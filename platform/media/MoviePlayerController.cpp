/*
 * Opens a movie by loading it as an asset, reports a failure in words, and on success returns a
 * controller that keeps the URL; it also stores the background colour and passes notifications on
 * to the observers.
 */
#include "platform/media/MoviePlayerController.h"

#include "platform/media/MediaPlayer.h"

namespace media
{
std::unique_ptr<MoviePlayerController> MoviePlayerController::Create(const std::string& url, std::string& error)
{
    error.clear();
    if (url.empty())
    {
        error = "no movie was named";
        return nullptr;
    }
    std::shared_ptr<Asset> asset = Asset::Create(url, false);
    if (!asset->LoadValues({"tracks", "playable"}))
    {
        // The asset's reason for an unreadable file repeats the URL.
        error = asset->GetLoadError().rfind("cannot read ", 0) == 0 ? "the file cannot be read" : asset->GetLoadError();
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. The asset was a probe and
    // goes out of scope here.
    return std::unique_ptr<MoviePlayerController>(new MoviePlayerController(url));
}

void MoviePlayerController::setBackgroundColor(const float rgba[4])
{
    for (int i = 0; i < 4; ++i)
        m_Background[i] = rgba[i];
}

void MoviePlayerController::Post(Notification notification)
{
    // An observer may remove every observation (the movie finishes).
    const std::vector<Observer> observers = m_Observers;
    for (const Observer& observer : observers)
        observer(notification);
}
} // namespace media
