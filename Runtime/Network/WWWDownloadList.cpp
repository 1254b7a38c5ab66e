#include "Runtime/Network/WWWDownloadList.h"

#include <vector>

#include "Runtime/Network/WWW.h"
#include "Runtime/core/threads/Mutex.h"

namespace wwwdownloadlist
{
Mutex gLock;
std::vector<WWW*> gRequests;
} // namespace wwwdownloadlist

void ReleaseDownloadWhenFinished(WWW* request)
{
    if (request == nullptr)
        return;
    ScopedMutexLock lock(wwwdownloadlist::gLock);
    wwwdownloadlist::gRequests.push_back(request);
}

void ReleaseFinishedDownloads()
{
    ScopedMutexLock lock(wwwdownloadlist::gLock);
    std::vector<WWW*>& requests = wwwdownloadlist::gRequests;
    size_t kept = 0;
    for (size_t i = 0; i < requests.size(); ++i)
    {
        if (requests[i]->IsDone())
            requests[i]->Release();
        else
            requests[kept++] = requests[i];
    }
    requests.resize(kept);
}

int GetUnfinishedDownloadCount()
{
    ScopedMutexLock lock(wwwdownloadlist::gLock);
    return int(wwwdownloadlist::gRequests.size());
}
