/*
 * Serves an asset bundle from the cache, or downloads it when the cache does not have it. The
 * constructor starts a cache load or a plain download, and IsDownloadDone is the engine of the
 * rest: each poll looks at the current step and may start the next, so the request advances only
 * while somebody polls it. Normally either m_Request or m_CacheLoad is set, and m_Done marks an
 * end that needs no further look. BlockUntilDone drives the same polling on the calling thread,
 * and GetAssetBundle relies on it before handing out the bundle.
 */
#include "Runtime/Network/WWWCached.h"

#include <cstring>

#include "Runtime/Network/TransferStallWatch.h"
#include "Runtime/Network/WWWServices.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/threads/Thread.h"

namespace
{
const double kBlockingPollSeconds = 0.05;

// Finds only objects already in memory; it does not load one to satisfy the lookup.
Object* FindLiveObject(InstanceID id)
{
    return id != kInstanceIDNone ? FindObjectFromInstanceID(id, kFindObjectDontLoad) : nullptr;
}
} // namespace

// The base gets false for writing to the cache, because the inner platform request carries that
// flag when one is needed.
WWWCached::WWWCached(const char* url, const Hash128& hash, UInt32 crc)
    : WWW(false, hash, crc), m_Url(nullptr), m_LoadingFromCache(false), m_Done(false), m_Request(nullptr),
      m_CacheLoad(nullptr), m_BundleTaken(false)
{
    const char* text = url != nullptr ? url : "";
    const size_t length = std::strlen(text);
    m_Url = static_cast<char*>(AllocateWithLabel(length + 1, 16, kMemNetwork));
    // Out of memory (the allocator reported it): the request ends at once
    // with the error a download that cannot start gives.
    if (m_Url == nullptr)
    {
        SetError(FormatString("The download of '%s' could not be started.", text));
        m_Done = true;
        return;
    }
    // The extra byte copies the terminating zero.
    std::memcpy(m_Url, text, length + 1);

    const WWWServices& services = GetWWWServices();
    // The tests run in order, so a cache load is tried only when the cache is ready. A download
    // started here does not write to the cache.
    if (services.isCacheReady == nullptr || !services.isCacheReady() || !StartCacheLoad())
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    FreeWithLabel(m_Url, kMemNetwork);
    m_Url = nullptr;
    ReleaseCacheLoad();
    ReleaseRequest();
}

bool WWWCached::StartCacheLoad()
{
    const WWWServices& services = GetWWWServices();
    // Overwrites m_CacheLoad without releasing it, so it must be null on entry: it is in the
    // constructor, and again once a finished load has given way to a download.
    m_CacheLoad = services.startCacheLoad != nullptr ? services.startCacheLoad(m_Url, m_Hash, m_Crc) : nullptr;
    return m_CacheLoad != nullptr;
}

void WWWCached::ReleaseRequest()
{
    WWW* request = m_Request;
    // The member is cleared before the reference is dropped, so it does not point at a request
    // being destroyed.
    m_Request = nullptr;
    ReleaseWWW(request);
}

void WWWCached::ReleaseCacheLoad()
{
    AssetBundleCacheLoadOperation* operation = m_CacheLoad;
    m_CacheLoad = nullptr;
    if (operation != nullptr)
        operation->Release();
}

void WWWCached::StartDownload(bool writeToCache)
{
    // A retry comes through here too, so the earlier request is given back first.
    ReleaseRequest();
    PrintToConsole("starting www download: %s\n", m_Url);
    const WWWServices& services = GetWWWServices();
    if (services.createPlatformRequest != nullptr)
        m_Request = services.createPlatformRequest(m_Url, nullptr, 0, WWWHeaderMap(), writeToCache, m_Hash, m_Crc);
    if (m_Request == nullptr)
    {
        // Nothing would ever end the request: end it now, with a reason.
        SetError(FormatString("The download of '%s' could not be started.", m_Url));
        m_Done = true;
        return;
    }
    // Carries the priority over to the new request, which knows nothing of a SetThreadPriority
    // made before it existed.
    m_Request->SetThreadPriority(m_ThreadPriority);
}

bool WWWCached::CacheLoadSucceeded()
{
    return m_CacheLoad != nullptr && m_CacheLoad->IsDone() &&
           m_CacheLoad->GetResult() == kAssetBundleCacheLoadSucceeded &&
           m_CacheLoad->GetAssetBundleInstanceID() != kInstanceIDNone;
}

// Keeps the text before letting the request go. The argument must not refer into the request, as
// it would die with it; IsDownloadDone passes its own copy.
void WWWCached::TakeOverRequestError(const core::string& error)
{
    SetError(error);
    m_Done = true;
    ReleaseRequest();
}

// Moves the request on by at most one step per call. Several failure branches set m_Done yet
// return false, so the end shows on the next poll, with the error text already in place.
bool WWWCached::IsDownloadDone()
{
    if (m_Done)
        return true;

    if (m_Request != nullptr)
    {
        if (!m_Request->IsDone())
            return false;
        const core::string error = m_Request->GetError();
        if (m_Request->IsStoredInCache())
        {
            if (error.empty())
            {
                // The bytes are in the cache now: load the bundle from there.
                m_LoadingFromCache = true;
                PrintToConsole("loading from cache: %s\n", m_Url);
                ReleaseRequest();
                if (!StartCacheLoad())
                {
                    SetError(FormatString("The AssetBundle '%s' could not be loaded from the cache.", m_Url));
                    m_Done = true;
                    return false;
                }
                m_CacheLoad->SetPriority(m_ThreadPriority);
                return false;
            }
            WWWAssetBundleLoader* loader = m_Request->GetAssetBundleLoader();
            if (loader != nullptr && !loader->GetError().empty())
            {
                // Storing into the cache failed: download again without it.
                StartDownload(false);
                return false;
            }
            TakeOverRequestError(error);
            return false;
        }
        // A download that bypassed the cache is complete. m_Request stays, because GetAssetBundle
        // takes the bundle from it.
        if (error.empty())
            return true;
        TakeOverRequestError(error);
        return false;
    }

    if (m_CacheLoad != nullptr)
    {
        if (!m_CacheLoad->IsDone())
            return false;
        const int result = m_CacheLoad->GetResult();
        const InstanceID bundleID = m_CacheLoad->GetAssetBundleInstanceID();
        if (result == kAssetBundleCacheLoadSucceeded && bundleID != kInstanceIDNone)
        {
            Object* bundle = FindLiveObject(bundleID);
            if (bundle == nullptr)
            {
                // A loaded bundle that is gone already is a failure, not a
                // request that succeeded without a bundle.
                SetError(FormatString("The AssetBundle '%s' could not be loaded because it no longer exists.", m_Url));
                m_Done = true;
                return true;
            }
            const WWWServices& services = GetWWWServices();
            bool usable = true;
            if (services.checkAssetBundleCompatible != nullptr)
            {
                // The check writes its reason straight into m_Error instead of going through
                // SetError, so the lock is taken here.
                ScopedMutexLock lock(m_Mutex);
                usable = services.checkAssetBundleCompatible(bundle, m_Url, m_Error);
            }
            if (usable)
                return true;
            m_Done = true;
            return false;
        }
        if (result == kAssetBundleCacheLoadFailed6 || result == kAssetBundleCacheLoadFailed7)
        {
            // The text is taken before the operation that supplies it is released.
            SetError(m_CacheLoad->GetErrorText());
            m_Done = true;
            ReleaseCacheLoad();
            return false;
        }
        // The bundle is not in the cache.
        bool writeToCache = false;
        // After a download that was stored, writeToCache stays false. Otherwise a bundle the cache
        // cannot give back would be downloaded and stored over and over.
        if (!m_LoadingFromCache)
        {
            const WWWServices& services = GetWWWServices();
            writeToCache = services.cacheStoresDownloads != nullptr && services.cacheStoresDownloads();
        }
        // Replaces the cache load by a download; the next poll then takes the m_Request branch
        // above.
        StartDownload(writeToCache);
        ReleaseCacheLoad();
        return false;
    }
    return false;
}

const UInt8* WWWCached::GetData()
{
    LogMessage("WWWCached data can only be accessed using the assetBundle property!", 0, "", 305, kLogModeError, 0);
    return nullptr;
}

const UInt8* WWWCached::GetPartialData()
{
    LogMessage("WWWCached data can only be accessed using the assetBundle property!", 0, "", 311, kLogModeError, 0);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    // The size is known only from a cache load; during a download it is 0.
    return m_CacheLoad != nullptr ? m_CacheLoad->GetSize() : 0;
}

size_t WWWCached::GetPartialSize()
{
    return GetSize();
}

float WWWCached::GetProgress()
{
    // A stored download counts as complete here although its load from the cache may still be
    // running, so a progress of 1 does not mean IsDone.
    if (m_LoadingFromCache || CacheLoadSucceeded())
        return 1.0f;
    return m_Request != nullptr ? m_Request->GetProgress() : 0.0f;
}

double WWWCached::GetEstimatedSecondsLeft()
{
    if (m_LoadingFromCache || CacheLoadSucceeded())
        return 0.0;
    return m_Request != nullptr ? m_Request->GetEstimatedSecondsLeft() : 0.0;
}

core::string WWWCached::GetError()
{
    ScopedMutexLock lock(m_Mutex);
    // The request's own error comes first; the inner request is asked only while there is none,
    // before its error has been taken over.
    if (!m_Error.empty())
        return m_Error;
    if (m_Request != nullptr)
        return m_Request->GetError();
    return core::string();
}

bool WWWCached::CheckDataAvailable()
{
    const core::string error = GetError();
    if (!error.empty())
    {
        core::string message =
            FormatString("You are trying to load data from a www stream which had the following error when "
                         "downloading.\n%s",
                         error.c_str());
        LogMessage(message.c_str(), 0, "", 279, kLogModeError, 0);
        return false;
    }
    // Without an inner request there is nothing more to ask, and the absence of an error is
    // enough.
    return m_Request != nullptr ? m_Request->CheckDataAvailable() : true;
}

void WWWCached::BlockUntilDone()
{
    const WWWServices& services = GetWWWServices();
    TransferStallWatch watch;
    // The test itself does work: each IsDone can switch from the download to the cache load, so
    // the loop follows the request through all its steps.
    while (!IsDone())
    {
        if (m_Request != nullptr)
            m_Request->BlockUntilDone();
        if (m_CacheLoad != nullptr && services.updatePreloadManager != nullptr)
            services.updatePreloadManager();
        // Asked again after the two calls above, which may have finished the step, to avoid a
        // needless sleep.
        if (IsDone())
            break;
        // A load from the cache that stops moving (no background queue, a
        // stuck read) ends the request instead of holding the thread.
        const std::string late =
            watch.CheckProgress(m_CacheLoad != nullptr ? m_CacheLoad->GetProgress() : GetProgress());
        // An empty text means the progress is still acceptable. The cache load's own progress is
        // watched where there is one, since GetProgress can stand at 1 while that load runs.
        if (!late.empty())
        {
            GiveUp(late);
            return;
        }
        Thread::Sleep(kBlockingPollSeconds);
    }
}

void WWWCached::GiveUp(const std::string& reason)
{
    const core::string message = FormatString("The AssetBundle '%s' is given up: %s.", m_Url, reason.c_str());
    ErrorString(message.c_str());
    // The error is in place before m_Done is set, so whoever sees the end also finds the reason. A
    // cache load is not stopped here; its reference is kept until the destructor.
    SetError(message);
    if (m_Request != nullptr)
        m_Request->Cancel();
    m_Done = true;
}

Object* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    // Tells where the bundle came from: a plain download still has its request, a cached bundle
    // only its load. Null results when both were released after a failure.
    if (m_Request != nullptr)
    {
        const WWWServices& services = GetWWWServices();
        return services.getRequestAssetBundle != nullptr ? services.getRequestAssetBundle(m_Request) : nullptr;
    }
    if (m_CacheLoad != nullptr)
    {
        // Tells Cancel that the caller now has the bundle, so it is not unloaded behind the
        // caller's back.
        m_BundleTaken = true;
        return FindLiveObject(m_CacheLoad->GetAssetBundleInstanceID());
    }
    return nullptr;
}

void WWWCached::Cancel()
{
    if (m_Request != nullptr)
        m_Request->Cancel();
    // The load is waited for, not interrupted, so that a bundle nobody took can be unloaded
    // afterwards. Cancel may therefore block its thread, which is why WWW::Destroy runs it in a
    // job.
    if (m_CacheLoad != nullptr && !m_BundleTaken)
    {
        const WWWServices& services = GetWWWServices();
        TransferStallWatch watch;
        while (!m_CacheLoad->IsDone())
        {
            if (services.updatePreloadManager != nullptr)
                services.updatePreloadManager();
            const std::string late = watch.CheckProgress(m_CacheLoad->GetProgress());
            if (!late.empty())
            {
                GiveUp(late);
                return;
            }
            Thread::Sleep(kBlockingPollSeconds);
        }
        if (CacheLoadSucceeded())
        {
            // This also sets m_BundleTaken, so a second Cancel does not unload the bundle again.
            Object* bundle = GetAssetBundle();
            if (bundle != nullptr && services.unloadAssetBundle != nullptr)
                services.unloadAssetBundle(bundle);
        }
    }
    m_Done = true;
}

void WWWCached::SetThreadPriority(int priority)
{
    // Stored as well as forwarded, because a later download or cache load is given this value when
    // it starts.
    m_ThreadPriority = priority;
    if (m_CacheLoad != nullptr)
        m_CacheLoad->SetPriority(priority);
    if (m_Request != nullptr)
        m_Request->SetThreadPriority(priority);
}
