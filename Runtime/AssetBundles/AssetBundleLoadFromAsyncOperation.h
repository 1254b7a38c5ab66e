#pragma once

#include <atomic>

#include "Runtime/Archive/ArchiveStorageConverter.h"
#include "Runtime/SceneManager/PreloadManagerOperation.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"

class ArchiveStorageReader;
class AssetBundle;

// Result codes of a bundle load; only the first non-zero one is kept.
enum AssetBundleLoadResult
{
    kAssetBundleLoadNone = 0,
    kAssetBundleLoadCancelled = 1,
    kAssetBundleLoadCrcMismatch = 2,
    kAssetBundleLoadCacheFailed = 3,
    kAssetBundleLoadNotABundle = 4,
    kAssetBundleLoadNoSerializedData = 5,
    kAssetBundleLoadIncompatible = 6,
    kAssetBundleLoadAlreadyLoaded = 7,
    kAssetBundleLoadReadFailed = 8,
    kAssetBundleLoadDecompressFailed = 9,
};

// Turns bundle bytes into a loaded, registered AssetBundle: opens the
// archive (converting it when it cannot be read in place), checks the CRC,
// mounts it under "archive:/", loads its serialized files and finds or
// creates the bundle object. Holds two references from construction: the
// creator's and the worker's.
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    explicit AssetBundleLoadFromAsyncOperation(const core::string& name);
    ~AssetBundleLoadFromAsyncOperation() override;

    bool IsDone() override { return m_Result.load() != 0 || PreloadManagerOperation::IsDone(); }
    void Perform() override {}
    void IntegrateMainThread() override;

    // 0 opened, 1 must be converted, -1 failed.
    int OpenArchive(const core::string& path, UInt64 offset);
    bool VerifyCrc();
    bool MountAndLoad();
    void Complete();

    void SetResult(int code, const core::string* text = nullptr);
    int GetResult() const { return m_Result.load(); }
    core::string GetResultMessage();
    static core::string FormatResultMessage(int code, const core::string& name);
    InstanceID GetResultBundle() const { return m_ResultBundle.load(); }
    UInt64 GetCompressedSize() const { return m_CompressedSize; }

    void SetCrc(UInt32 crc) { m_Crc = crc; }
    void DisableCompatibilityChecks() { m_CompatibilityChecks = false; }

protected:
    bool CheckTypeCompatibility(const core::string& file, core::string& error);
    bool CreateBundleObject(const dynamic_array<core::string>& files);
    void UnloadFiles(const dynamic_array<core::string>& files);
    void ReportError();

    core::string m_BundlePath;
    bool m_BundlePathIsCacheFolder;
    ArchiveStorageReader* m_ArchiveReader;
    std::atomic<InstanceID> m_ResultBundle;
    UInt32 m_Crc;
    UInt64 m_CompressedSize;
    std::atomic<int> m_Result;
    core::string m_ResultMessage;
    Mutex m_Mutex;
    core::string m_Name;
    bool m_CompatibilityChecks;
};

// Bytes that arrive piece by piece go through the archive converter into a
// folder ("mem:/" or a cache folder) holding "__data".
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    AssetBundleLoadFromStreamAsyncOperation(const core::string& name, bool threadedConversion);
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    float GetProgress() override;
    void SetPriority(int priority) override;

    bool FeedData(const void* bytes, UInt64 length);
    bool FinishData();
    UInt64 GetArchiveSize() const;

    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;

    void SetCacheFolder(const core::string& folder) { m_CacheFolder = folder; }
    // After FinishData: the bundle went into the cache (a full cache falls
    // back to memory).
    bool IsWritingToCache() const { return m_BundlePathIsCacheFolder; }

protected:
    bool PrepareMemoryOutput();
    bool PrepareCacheOutput();
    bool CommitToCache();
    bool FinishConversion();

    ArchiveStorageConverter* m_Converter;
    std::atomic<float> m_ConversionProgress;
    FileAccessor* m_LockFile;
    core::string m_CacheFolder;
    bool m_ThreadedConversion;
};

class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromFileAsyncOperation(const core::string& path, UInt64 offset);
    void LoadNow();
    void Schedule();
    bool ConvertFile();

private:
    static void OpenJob(void* self);
    core::string m_Path;
    UInt64 m_Offset;
};

class AssetBundleLoadFromMemoryAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromMemoryAsyncOperation();
    void LoadNow(const void* bytes, UInt64 length);
    void Schedule(const void* bytes, UInt64 length);
};

// A load from the download cache: a usable cached copy of (url, version)
// becomes the bundle's folder; otherwise the entry is deleted and the
// operation completes with no bundle (the caller downloads).
class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromCacheAsyncOperation(const core::string& url, const Hash128& version);
    void Schedule();
    bool TryOpenCached();

private:
    Hash128 m_VersionHash;
    core::string m_Url;
};

// Synchronous loads: the bundle, or null (the result stays on the log).
AssetBundle* LoadAssetBundleFromFile(const core::string& path, UInt32 crc, UInt64 offset,
                                     bool compatibilityChecks = true);
AssetBundle* LoadAssetBundleFromMemory(const void* bytes, UInt64 length, UInt32 crc, bool compatibilityChecks = true);

// Deletes a temporary copy ("mem:/" folder, temporary folder) or releases a
// cache folder.
void ReleaseAssetBundleCopy(const core::string& path, bool isCacheFolder);
