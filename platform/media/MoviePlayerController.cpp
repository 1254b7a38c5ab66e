#include "platform/media/MoviePlayerController.h"

namespace media
{
std::unique_ptr<MoviePlayerController> MoviePlayerController::Create(const std::string& url)
{
    if (url.empty())
        return nullptr;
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
