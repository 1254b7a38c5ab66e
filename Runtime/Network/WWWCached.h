#pragma once

#include <string>

#include "Runtime/Network/WWW.h"

class AssetBundleCacheLoadOperation;
class Object;

// A request for an asset bundle that is served from the asset-bundle cache
// when the cache has it for the URL and version hash, and else downloaded
// through a platform request (which may store the bytes into the cache, so
// that the bundle is then loaded from there). Used from the main thread.
class WWWCached : public WWW
{
public:
    WWWCached(const char* url, const Hash128& hash, UInt32 crc);

    const UInt8* GetData() override;
    const UInt8* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetEstimatedSecondsLeft() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    core::string GetError() override;
    const char* GetUrl() override { return m_Url != nullptr ? m_Url : ""; }
    bool CheckDataAvailable() override;
    void BlockUntilDone() override;
    int GetKind() override { return kWWWKindCached; }
    void SetThreadPriority(int priority) override;
    bool IsDownloadDone() override;
    ~WWWCached() override;

    // Waits for the request to end, then hands out its bundle: the one the
    // download produced, or the one loaded from the cache; null when there
    // is none.
    Object* GetAssetBundle();

    // Replaces the running download with a new one of the URL.
    void StartDownload(bool writeToCache);

private:
    // False when no operation could be made.
    bool StartCacheLoad();
    void ReleaseRequest();
    void ReleaseCacheLoad();
    // The load from the cache has ended with a bundle.
    bool CacheLoadSucceeded();
    void TakeOverRequestError(const core::string& error);
    // A wait ran out (TransferStallWatch): the request ends with a line and
    // the reason as its error.
    void GiveUp(const std::string& reason);

    char* m_Url;
    bool m_LoadingFromCache;
    bool m_Done;
    WWW* m_Request;
    AssetBundleCacheLoadOperation* m_CacheLoad;
    bool m_BundleTaken;
};
