#pragma once

#include <atomic>
#include <deque>
#include <mutex>

#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/strings/CoreString.h"

class GfxDevice;
class Texture;

// One chain of images in memory: where it lies, the bytes of one image with
// all its levels, and its size, count, levels and format.
struct UploadImageLayout
{
    UInt8* data = nullptr;
    UInt64 imageSize = 0;
    int width = 0, height = 0;
    int imageCount = 0;
    int mipCount = 1;
    TextureFormat format = 4;
};

// A texture's request for its streamed pixel data.
struct AsyncUploadRequest
{
    UInt32 textureID = 0;
    UInt32 secondaryTextureID = 0;
    UInt64 imageDataSize = 0;
    UInt64 faceDataSize = 0;
    UInt64 elementDataSize = 0;
    int imageCount = 1;
    int layerCount = 0;
    int width = 0, height = 0, depth = 1;
    int dataWidth = 0, dataHeight = 0;
    UInt32 uploadFlags = 1;
    float mipBias = 0.0f;
    TextureFormat format = 4;
    int mipCount = 1;
    int anisoLevel = 1;
    int dimension = 2;
    int usageMode = 0;
    int filterMode = 1;
    int wrapMode = 0;
    int colorSpace = 0;
    bool hasMipMaps = false;
    // The loaded data must first become the converted images.
    bool convert = false;
    // The secondary texture id gets an upload too (a texture's unscaled copy).
    bool secondTarget = false;
    UInt8* loadedData = nullptr;
    // Owned by the request (label TempJobAlloc): uploaded instead of the
    // loaded data and freed after the upload.
    UInt8* extraData = nullptr;
    // With the convert flag, laid out in the ring after the loaded data (the
    // second before the first): the first is the source unscaled and padded
    // out to its size, the second the source resampled to its size.
    UploadImageLayout firstImage;
    UploadImageLayout secondImage;
    Texture* owner = nullptr;
    UInt64 fileOffset = 0;
    // Bytes the stream holds for this request (0: unknown).
    UInt64 streamSize = 0;
    std::atomic<UInt32> version{1};
    UInt32 reservedBytes = 0;
    int mipsToSkip = 0;
    JobFence jobFence;
    bool jobScheduled = false;
    core::string path{kMemString};
    core::string name{kMemString};

    void Clear();
};

// What a caller keeps to wait for its request: the request has completed
// once its version moved on.
struct AsyncUploadFence
{
    AsyncUploadRequest* request = nullptr;
    UInt32 version = 0;
    bool IsEmpty() const { return request == nullptr; }
};

// One power-of-two block that file data is read into, used as a ring;
// allocations and frees happen in request order.
class UploadRingBuffer
{
public:
    explicit UploadRingBuffer(UInt32 capacity);
    ~UploadRingBuffer();
    UploadRingBuffer(const UploadRingBuffer&) = delete;
    UploadRingBuffer& operator=(const UploadRingBuffer&) = delete;

    UInt8* Allocate(UInt32 size);
    void Free(UInt32 size);
    UInt32 GetCapacity() const { return m_Capacity; }
    // False when the buffer could not be had: nothing can be allocated.
    bool HasBuffer() const { return m_Buffer != nullptr; }

private:
    UInt8* m_Buffer;
    UInt32 m_Capacity;
    std::atomic<UInt32> m_Read{0}, m_Write{0}, m_Wrapped{0}, m_End{0};
};

// Reads streamed texture data on the file thread into one ring buffer and
// uploads it in time slices on the thread that runs device commands.
// Requests are read and retired strictly in queue order.
class AsyncUploadManager
{
public:
    enum
    {
        kCommandCount = 32
    };

    AsyncUploadManager();
    ~AsyncUploadManager();

    // Any thread.
    // Null when a new request cannot be had.
    AsyncUploadRequest* AcquireRequest();
    AsyncUploadFence QueueUpload(AsyncUploadRequest* request);
    static bool HasCompleted(const AsyncUploadFence& fence)
    {
        return fence.request == nullptr || fence.request->version.load() != fence.version;
    }

    // Device thread.
    void TimeSlicedUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB, UInt32 waitTextureID);
    // Time slices of 2 ms, each stopping at stopID's upload, until the fence
    // completes; between slices it waits for the current read.
    void SyncUpload(GfxDevice& device, const AsyncUploadFence& fence, int bufferSizeMB, UInt32 stopID);
    void WaitForCurrentRead();

    UInt32 GetRingCapacity() const { return m_Ring != nullptr ? m_Ring->GetCapacity() : 0; }
    int GetIssuedCount() const { return m_Issued; }

private:
    void ProcessCompletedReads();
    void ScheduleReads();
    // 1 issued, 0 no room yet (stays pending), -1 refused (retired).
    int IssueRead(AsyncUploadRequest* request, AsyncReadCommand& command);
    void ResizeBuffer(int bufferSizeMB);
    bool Upload(GfxDevice& device, AsyncUploadRequest& request);
    void Retire(AsyncUploadRequest* request);
    AsyncUploadRequest* PopQueued();

    int m_Issued = 0;
    int m_Completed = 0;
    std::atomic<int> m_Queued{0};
    UInt32 m_Capacity = 0;
    UInt32 m_LargestNeed = 0;
    UInt32 m_PeakCapacity = 0;
    int m_NextToComplete = 0;
    int m_NextToIssue = 0;
    std::mutex m_Lock; // guards the queues and the request pool
    std::deque<AsyncUploadRequest*> m_QueuedRequests;
    std::deque<AsyncUploadRequest*> m_Ready;
    std::deque<AsyncUploadRequest*> m_Pool;
    std::deque<AsyncUploadRequest*> m_All;
    AsyncUploadRequest* m_Pending = nullptr;
    AsyncReadCommand m_Commands[kCommandCount];
    UploadRingBuffer* m_Ring = nullptr;
};

void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
AsyncUploadManager* GetAsyncUploadManagerPtr();
AsyncUploadManager& GetAsyncUploadManager();

// The quality settings the per-frame update uses.
void SetAsyncUploadSettings(int timeSliceMs, int bufferSizeMB);
int GetAsyncUploadBufferSizeMB();
int GetAsyncUploadTimeSliceMs();
// Player-loop slot 1 and every preload-manager update step.
void AsyncUploadTimeSlicedUpdate();
// Runs the device slots' bodies (installed into the graphics device).
void InstallAsyncUploadDeviceHandlers();
// The pending fence of a texture, else an empty fence.
AsyncUploadFence GetAsyncUploadFence(class Object* object);
// Pixel data is read only from inside the data folder or a mounted archive.
bool IsAllowedStreamDataPath(const core::string& path);
// Job body: fills a request's converted images from its loaded data.
void ConvertUploadImagesJob(void* request);
// What the load operations ask of a loaded object: the upload record and
// marker of a texture whose upload is pending (false otherwise), and whether
// that upload has completed.
bool GetTextureAsyncUploadRecord(class Object* object, void*& record, SInt32& marker);
bool IsTextureUploadComplete(void* record, SInt32 marker);
