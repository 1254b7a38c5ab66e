#include "platform/ios/ScreenshotQueue.h"

namespace ScreenshotQueue
{
namespace ScreenshotQueueDetail
{
struct PendingScreenshot
{
    std::string path;
    int superSize = 0;
    bool pending = false;
};
PendingScreenshot& Pending()
{
    static PendingScreenshot pending;
    return pending;
}
} // namespace ScreenshotQueueDetail

void Request(const std::string& path, int superSize)
{
    ScreenshotQueueDetail::PendingScreenshot& pending = ScreenshotQueueDetail::Pending();
    pending.path = path;
    pending.superSize = superSize < 0 ? 0 : (superSize > 16 ? 16 : superSize);
    pending.pending = true;
}

bool HasPending()
{
    return ScreenshotQueueDetail::Pending().pending;
}

bool Take(std::string& path, int& superSize)
{
    ScreenshotQueueDetail::PendingScreenshot& pending = ScreenshotQueueDetail::Pending();
    if (!pending.pending)
        return false;
    path = pending.path;
    superSize = pending.superSize;
    pending = ScreenshotQueueDetail::PendingScreenshot();
    return true;
}
} // namespace ScreenshotQueue
