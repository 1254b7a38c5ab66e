#pragma once

#include "Runtime/Network/WWW.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"

class AssetBundleLoadFromStreamAsyncOperation;

// Sits between a download and the stream operation that decodes it as an
// asset bundle (into the cache when asked): feeds the operation while the
// download runs, keeps its error and yields the loaded bundle at the end.
// Every live stream is in one process-wide list so that shutdown can close
// them together; the list and all reference counts share one lock.
class CachedBundleStream : public WWWAssetBundleLoader
{
public:
    // One reference for the list and one for the caller.
    static CachedBundleStream* Create(const char* url, const Hash128& hash, UInt32 crc, bool useCache);

    void Retain();
    void Release();
    void SetPriority(int priority);
    void Feed(const void* bytes, size_t size, bool final) override;
    bool IsDone() override;
    bool IsStoredInCache() override;
    float GetProgress();
    InstanceID GetResultInstanceID() override;
    // Once all data arrived (and nothing failed): marks the stream closed
    // and drops the list's reference. Else nothing.
    void Close() override;
    // Sleeps in 1 ms steps until the final feed, then closes.
    void WaitAndClose();

    // The request's view.
    core::string GetError() override;
    void SetThreadPriority(int priority) override { SetPriority(priority); }
    void Destroy() override { Release(); }
    UInt64 GetArchiveSize() override;
    void WaitUntilFinished() override { WaitAndClose(); }

    UInt64 GetBytesFed() const { return m_BytesFed; }
    bool HasFailed() const { return m_Failed; }
    bool IsClosed() const { return m_Closed; }
    bool IsInList() const { return m_Next != nullptr; }
    SInt32 GetReferenceCount() const { return m_ReferenceCount; }

private:
    CachedBundleStream() = default;
    ~CachedBundleStream() override;
    void Unlink();

    friend void CloseAllCachedBundleStreams();
    friend int CountCachedBundleStreams();
    friend struct CachedBundleStreamList;

    CachedBundleStream* m_Previous = nullptr;
    CachedBundleStream* m_Next = nullptr;
    SInt32 m_ReferenceCount = 0;
    volatile bool m_Closed = false;
    volatile bool m_AllDataReceived = false;
    volatile bool m_Failed = false;
    bool m_StoredInCache = false;
    core::string m_ErrorText;
    AssetBundleLoadFromStreamAsyncOperation* m_Operation = nullptr;
    InstanceID m_ResultInstanceID = kInstanceIDNone;
    UInt64 m_BytesFed = 0;
};

// Closes every stream in the list (player shutdown).
void CloseAllCachedBundleStreams();
// The number of streams in the list.
int CountCachedBundleStreams();
