/*
 * Implements the shared part of a download request: its reference count, its error text, the
 * hand-over to an asset-bundle loader and the waiting of coroutines. Subclasses do the transfer
 * and answer IsDownloadDone; once a loader exists, it decides when the request is done. A
 * coroutine's wait is a small record that a repeating delayed call checks through CheckCompletion
 * and that EndWait frees. The creator, each wait and each cancelling job hold a reference, and the
 * last Release deletes the object.
 */
#include "Runtime/Network/WWW.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"

namespace www_requests
{
const int kDefaultThreadPriority = 2;

// Uses up the reference that Destroy's caller gave away. Cancel has to come first, since Release
// may delete the request.
void CancelAndRelease(void* data)
{
    WWW* request = static_cast<WWW*>(data);
    request->Cancel();
    request->Release();
}

// One coroutine waiting for a request.
struct CompletionWait
{
    // Held by a reference taken in WaitForCompletion and given back in EndWait.
    WWW* request;
    WWW::ResumeFunction resume;
    void* coroutine;
    WWW::CleanupFunction cleanup;
    // An id rather than a pointer, because EndWait has to find out whether the object still
    // exists.
    InstanceID behaviour;
    // Guards against a second resume and tells EndWait that the wait ended normally, so the
    // request is not cancelled.
    bool finished;
};

// Picks out a single wait by its record, so that ending it leaves other waits on the same
// behaviour running.
bool IsThisWait(void* callUserData, void* givenUserData)
{
    return callUserData == givenUserData;
}

int CheckCompletion(Object* behaviour, void* data)
{
    CompletionWait* wait = static_cast<CompletionWait*>(data);
    if (wait->finished || !wait->request->IsDone())
        return 0;
    // Set before resume, so that a check made while the coroutine runs does not resume it again.
    wait->finished = true;
    wait->resume(behaviour, wait->coroutine);
    // The repeating call ends here; its cleanup releases the wait.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(behaviour->GetInstanceID(), &CheckCompletion, &IsThisWait, wait);
    return 0;
}

void EndWait(void* data)
{
    CompletionWait* wait = static_cast<CompletionWait*>(data);
    // The behaviour is gone: nobody wants the bytes any more.
    if (!wait->finished && FindObjectFromInstanceID(wait->behaviour, kFindObjectDontLoad) == nullptr)
        wait->request->Cancel();
    // Comes after the possible Cancel, as this may be the last reference. A wait ended while its
    // behaviour still lives drops the reference without stopping the transfer.
    wait->request->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->coroutine);
    FreeWithLabel(wait, kMemNetwork);
}
} // namespace www_requests

WWW::WWW(bool writeToCache, const Hash128& hash, UInt32 crc)
    : m_AssetBundleLoader(nullptr), m_LoaderCreated(false), m_BytesFedToLoader(0), m_ClientPointer(nullptr),
      m_WriteToCache(writeToCache), m_Hash(hash), m_Crc(crc), m_ThreadPriority(www_requests::kDefaultThreadPriority),
      m_RefCount(1)
{
}

WWW::~WWW()
{
    // The exchange takes the pointer out in one step, so the request's loader reference is dropped
    // once.
    if (WWWAssetBundleLoader* loader = m_AssetBundleLoader.exchange(nullptr))
        loader->Destroy();
}

void* WWW::operator new(size_t size)
{
    return RequireAllocation(AllocateWithLabel(size, 16, kMemNetwork), "a WWW request");
}

void WWW::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemNetwork);
}

void WWW::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

bool WWW::TryRetain()
{
    // A plain increment could raise a count of 0 to 1 and revive a request already being deleted.
    // A failed exchange reloads count: if 2 was read and another thread released meanwhile, the
    // loop retries with 1; if it reads 0, it gives up.
    int count = m_RefCount.load(std::memory_order_seq_cst);
    while (count > 0)
        if (m_RefCount.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst))
            return true;
    return false;
}

void WWW::Release()
{
    // fetch_sub returns the value before the subtraction, so 1 means this was the last reference.
    // A caller must not touch the request after its Release.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

bool WWW::IsDone()
{
    if (WWWAssetBundleLoader* loader = m_AssetBundleLoader.load())
        return loader->IsDone();
    return IsDownloadDone();
}

core::string WWW::GetError()
{
    ScopedMutexLock lock(m_Mutex);
    WWWAssetBundleLoader* loader = m_AssetBundleLoader.load();
    if (m_Error.empty() && loader != nullptr)
    {
        const core::string loaderError = loader->GetError();
        if (!loaderError.empty())
        {
            // The composed text is stored, so later calls return it without asking the loader:
            // "bad data" for the address u becomes "bad data URL: u".
            m_Error = loaderError;
            m_Error += " URL: ";
            m_Error += GetUrl();
        }
    }
    return m_Error;
}

void WWW::SetError(const core::string& error)
{
    ScopedMutexLock lock(m_Mutex);
    m_Error = error;
}

core::string WWW::GetResponseHeaders()
{
    return m_ResponseHeaders;
}

WWWAssetBundleLoader* WWW::GetAssetBundleLoader()
{
    return m_AssetBundleLoader.load();
}

bool WWW::IsStoredInCache()
{
    if (WWWAssetBundleLoader* loader = m_AssetBundleLoader.load())
        return loader->IsStoredInCache();
    return m_WriteToCache;
}

int WWW::GetThreadPriority()
{
    return m_ThreadPriority;
}

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (WWWAssetBundleLoader* loader = m_AssetBundleLoader.load())
        loader->SetThreadPriority(priority);
}

void* WWW::GetClientPointer()
{
    return m_ClientPointer;
}

void WWW::SetClientPointer(void* pointer)
{
    m_ClientPointer = pointer;
}

void WWW::Destroy(WWW* request, bool cancel)
{
    if (request == nullptr)
        return;
    if (!cancel)
    {
        request->Release();
        return;
    }
    // The caller's reference passes to the job, so the caller must not use or release the request
    // afterwards.
    JobFence fence;
    ScheduleJob(fence, &www_requests::CancelAndRelease, request, 0);
}

void WWW::WaitForCompletion(WWW* request, ResumeFunction resume, Object* behaviour, void* coroutine,
                            CleanupFunction cleanup)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr || behaviour == nullptr)
    {
        // Nothing will wait, so resume does not run, but the coroutine pointer still gets the
        // cleanup it is owed.
        if (cleanup != nullptr)
            cleanup(coroutine);
        return;
    }
    auto* wait = static_cast<www_requests::CompletionWait*>(
        AllocateWithLabel(sizeof(www_requests::CompletionWait), 16, kMemNetwork));
    // Out of memory (the allocator reported it): nothing waits, as without a
    // manager.
    if (wait == nullptr)
    {
        if (cleanup != nullptr)
            cleanup(coroutine);
        return;
    }
    // Taken before the call is registered, so the request outlives its scripting object for as
    // long as the wait lasts.
    request->Retain();
    *wait = www_requests::CompletionWait{request, resume, coroutine, cleanup, behaviour->GetInstanceID(), false};
    // Every frame, from the next one on.
    manager->CallDelayed(&www_requests::CheckCompletion, behaviour->GetInstanceID(), 0.0f, wait, 0.001f,
                         &www_requests::EndWait,
                         DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
}

void WWW::CancelCompletionWaits(InstanceID behaviour)
{
    // No matching function is given, so this is not limited to one wait. Each EndWait finds the
    // behaviour alive or gone and cancels the request only in the second case.
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(behaviour, &www_requests::CheckCompletion, nullptr, nullptr);
}
