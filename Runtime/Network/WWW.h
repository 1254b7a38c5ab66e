#pragma once

#include <atomic>
#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/utilities/NonCopyable.h"

// The object that builds an asset bundle from a request's downloaded bytes,
// as the request sees it (the download's stream record). The file layer
// implements it; the request owns one reference.
class Object;

class WWWAssetBundleLoader
{
public:
    virtual bool IsDone() = 0;
    // The loader's error text, empty when there is none.
    virtual core::string GetError() = 0;
    // The bytes go into the asset-bundle cache.
    virtual bool IsStoredInCache() = 0;
    virtual void SetThreadPriority(int priority) = 0;
    // Drops the request's reference; the last one frees the loader.
    virtual void Destroy() = 0;

    // The bytes that arrived since the last feed; final with the last ones.
    // Called on the download's thread.
    virtual void Feed(const void* bytes, size_t size, bool final) { (void)bytes, (void)size, (void) final; }
    // The archive's total size from its header, 0 before it is known.
    virtual UInt64 GetArchiveSize() { return 0; }
    // Blocks until the final feed, then closes the loader.
    virtual void WaitUntilFinished() {}
    // After the final feed: the loader is done once it has been closed.
    virtual void Close() {}
    // The loaded bundle (loading it on the first call), 0 when there is none.
    virtual InstanceID GetResultInstanceID() { return kInstanceIDNone; }

protected:
    virtual ~WWWAssetBundleLoader() {}
};

// Kinds of request (WWW::GetKind).
enum WWWKind
{
    kWWWKindPlatform = 1,
    kWWWKindCached = 2,
};

// The engine's legacy download request behind the scripting class WWW: a
// reference-counted object with a URL, an error text and progress queries.
// The platform request does the transfer; WWWCached serves asset bundles
// from the cache. Created with one reference; the last Release destroys it.
class WWW : public NonCopyable
{
public:
    WWW(bool writeToCache, const Hash128& hash, UInt32 crc);

    // The operations of every request. Requests are made and called only
    // from C++ (no table outside the engine reaches them by slot), so the
    // order and the names follow the engine's own callers.
    virtual const UInt8* GetData() = 0;
    virtual const UInt8* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetEstimatedSecondsLeft() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    // With an asset-bundle loader its state, else IsDownloadDone.
    virtual bool IsDone();
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // A copy of the error text, empty when there is none: the request's
    // own, else the loader's followed by " URL: " and the URL. A copy, since
    // the transport may set a new error on its own thread at any time.
    virtual core::string GetError();
    virtual void SetError(const core::string& error);
    virtual const char* GetUrl() = 0;
    virtual core::string GetResponseHeaders();
    virtual bool CheckDataAvailable() = 0;
    virtual void BlockUntilDone() = 0;
    virtual int GetKind() = 0;
    virtual WWWAssetBundleLoader* GetAssetBundleLoader();
    // With a loader its cache flag, else the request's write-to-cache flag.
    virtual bool IsStoredInCache();
    virtual int GetThreadPriority();
    // Stores the priority and forwards it to the loader.
    virtual void SetThreadPriority(int priority);
    virtual void* GetClientPointer();
    virtual void SetClientPointer(void* pointer);
    virtual bool IsDownloadDone() = 0;
    // Whether the request has left the connection queue (false while it
    // waits there behind others); a request of no connection counts as sent.
    virtual bool IsRequestSent() { return true; }
    // The last byte has arrived (the download buffer is complete), whether or
    // not a stream record has finished decoding it.
    virtual bool IsDownloadComplete() { return IsDownloadDone(); }
    virtual ~WWW();

    void Retain();
    // Takes a reference unless the last one is already gone (the request is
    // being destroyed and waits for its transfer); answers whether it took one.
    bool TryRetain();
    // Drops one reference; the last one destroys the request. Any thread may
    // release.
    void Release();

    // The scripting object let go of the request: with cancel, a job cancels
    // and then releases it (so no thread waits for the download); else it is
    // released at once.
    static void Destroy(WWW* request, bool cancel);

    // A coroutine yielded the request: each frame a delayed call on the
    // behaviour checks it; once done, resume(behaviour, coroutine) runs
    // (when the behaviour still exists). A behaviour that is gone cancels
    // the request. cleanup(coroutine) runs when the wait ends either way. The
    // wait holds a reference.
    typedef void (*ResumeFunction)(Object* behaviour, void* coroutine);
    typedef void (*CleanupFunction)(void* coroutine);
    static void WaitForCompletion(WWW* request, ResumeFunction resume, Object* behaviour, void* coroutine,
                                  CleanupFunction cleanup);
    // Ends the behaviour's waits without resuming (each runs its cleanup).
    static void CancelCompletionWaits(InstanceID behaviour);
    SInt32 GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    const Hash128& GetHash() const { return m_Hash; }
    UInt32 GetCrc() const { return m_Crc; }

    // Requests live under the network label.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

protected:
    // Made on the download's thread while the main thread asks for it.
    std::atomic<WWWAssetBundleLoader*> m_AssetBundleLoader;
    bool m_LoaderCreated;
    // 64-bit, like the download's own counts: a bundle past 2 GiB keeps
    // feeding instead of wrapping.
    UInt64 m_BytesFedToLoader;
    void* m_ClientPointer;
    core::string m_Error;
    Mutex m_Mutex; // guards m_Error
    bool m_WriteToCache;
    Hash128 m_Hash;
    UInt32 m_Crc;
    int m_ThreadPriority;
    core::string m_ResponseHeaders;

private:
    std::atomic<SInt32> m_RefCount;
};

// Releases a request; null does nothing.
inline void ReleaseWWW(WWW* request)
{
    if (request != nullptr)
        request->Release();
}
