/*
 * Streams texture pixel data from files into a ring buffer and hands it to the graphics device in
 * time slices. A caller acquires a pooled request, fills it in and queues it; TimeSlicedUpload
 * then moves it along. ScheduleReads checks the request, reserves ring space and starts the read,
 * ProcessCompletedReads picks up the finished read and runs any image conversion, and Upload
 * passes the pixels to the device. Retire ends a request by raising its version, which is what a
 * fence compares, and returns it to the pool. The mutex covers the queue and the pool, while the
 * command slots and the ready list are worked on by the thread that runs the slices.
 */
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"

#include <time.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

namespace async_upload
{
AsyncUploadManager* gManager = nullptr;
int gTimeSliceMs = 2;
int gBufferSizeMB = 4;

// The monotonic clock keeps a change of the system time from stretching or cutting short an upload
// slice.
double NowSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool IsPowerOfTwo(int v)
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4. Zero
    // would pass that test too, so it is ruled out first.
    return v > 0 && (v & (v - 1)) == 0;
}

// Rounds up by doubling: 5 gives 8, 8 stays 8 and 0 gives 1. Without the bound at 0x80000000 a
// larger value would shift p to 0 and the loop would never end, so such values get 0x80000000.
UInt32 NextPowerOfTwo(UInt32 v)
{
    UInt32 p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

// The bytes a request's texture takes by its format's size math, or 0 when
// the description itself is out of range.
UInt64 ExpectedReadSize(const AsyncUploadRequest& r)
{
    if (r.dataWidth <= 0 || r.dataHeight <= 0 || r.dataWidth > 16384 || r.dataHeight > 16384 || r.mipCount < 1 ||
        r.mipCount > 15 || r.imageCount < 1)
        return 0;
    const UInt64 chain = GetMipChainByteSize(r.dataWidth, r.dataHeight, r.format, r.mipCount);
    // Each dimension multiplies the one-image chain by its own element count. If the chain is 84
    // bytes, a cube expects 504 and an array of depth 3 expects 252. IssueRead treats a result of
    // 0 as a refusal.
    switch (r.dimension)
    {
    case 4:
        // Cube faces are square; other data cannot be uploaded as a cube.
        return r.dataWidth == r.dataHeight ? chain * 6 : 0;
    case 6:
        // The bound keeps layerCount * 6, the number of faces, within the range of a signed int.
        return r.layerCount > 0 && r.layerCount <= 0x7FFFFFFF / 6 ? chain * UInt64(r.layerCount) * 6 : 0;
    case 3:
        // A volume's levels shrink in depth too.
        return r.depth > 0 ? ComputeTexture3DSize(r.mipCount, r.dataWidth, r.dataHeight, r.depth, r.format) : 0;
    case 5:
        return r.depth > 0 ? chain * UInt64(r.depth) : 0;
    default:
        return chain * UInt64(r.imageCount);
    }
}

// A converted image's layout must be what the format's size math gives for
// its size and hold as many images as the source, or the job and the upload
// would write and read past its ring area.
bool IsConsistentLayout(const UploadImageLayout& layout, const AsyncUploadRequest& r)
{
    if (layout.width <= 0 || layout.height <= 0 || layout.width > 16384 || layout.height > 16384 ||
        layout.mipCount < 1 || layout.mipCount > 15 || layout.imageCount != r.imageCount)
        return false;
    return layout.imageSize == GetMipChainByteSize(layout.width, layout.height, layout.format, layout.mipCount);
}

// One pixel of slack after each uncompressed block in the ring; compressed formats get none.
UInt64 PixelPadding(TextureFormat format)
{
    return IsCompressedTextureFormat(format) ? 0 : UInt64(GetBytesPerPixel(format));
}

// ProcessCompletedReads only polls the fence, so with no worker thread the job is run here before
// returning. The fence is cleared in that case, so callers that test IsEmpty see nothing to wait
// for.
void ScheduleJobOrRunInline(JobFence& fence, JobFunc function, void* userData)
{
    if (GetJobWorkerThreadCount() < 1)
    {
        fence.Clear();
        function(userData);
    }
    else
        ScheduleJob(fence, function, userData, kJobScheduleImmediate);
}
} // namespace async_upload

void AsyncUploadRequest::Clear()
{
    // The version outlives the reset because old fences still point at this request. Starting over
    // at 1 could make a finished upload look pending again.
    const UInt32 keptVersion = version.load();
    textureID = secondaryTextureID = 0;
    imageDataSize = faceDataSize = elementDataSize = 0;
    imageCount = 1;
    layerCount = 0;
    width = height = dataWidth = dataHeight = 0;
    depth = 1;
    uploadFlags = 1;
    mipBias = 0;
    format = 4;
    mipCount = 1;
    anisoLevel = 1;
    dimension = 2;
    usageMode = filterMode = wrapMode = colorSpace = 0;
    hasMipMaps = convert = secondTarget = false;
    // The pointer is dropped without being freed: Retire has already released the block by the
    // time a request is back in the pool.
    loadedData = extraData = nullptr;
    firstImage = secondImage = UploadImageLayout();
    jobFence.Clear();
    jobScheduled = false;
    owner = nullptr;
    fileOffset = streamSize = 0;
    reservedBytes = 0;
    mipsToSkip = 0;
    path.clear();
    name.clear();
    // Zero is skipped when the counter has run around, since GetTextureAsyncUploadRecord takes
    // version 0 to mean that there is no upload.
    version.store(keptVersion == 0 ? 1 : keptVersion);
}

UploadRingBuffer::UploadRingBuffer(UInt32 capacity) : m_Capacity(capacity)
{
    m_Buffer = static_cast<UInt8*>(AllocateWithLabel(capacity, 16, kMemGfxDevice));
}

UploadRingBuffer::~UploadRingBuffer()
{
    FreeWithLabel(m_Buffer, kMemGfxDevice);
}

// Returns a contiguous block or null, never one split across the end of the buffer. Data lies
// between read and write, or, once wrapped, from read to the end mark and from 0 to write.
UInt8* UploadRingBuffer::Allocate(UInt32 n)
{
    if (m_Buffer == nullptr)
        return nullptr;
    const UInt32 read = m_Read.load(), write = m_Write.load();
    UInt32 position;
    UInt32 space;
    if (m_Wrapped.load())
    {
        position = write;
        // While wrapped, the free space is the gap up to read less one byte: read 8 and write 6
        // leave room for 1.
        space = read > write ? read - write - 1 : 0;
    }
    else
    {
        const UInt32 tail = m_Capacity - write;
        // Equal positions in the unwrapped state mean that the ring is empty, so the whole buffer
        // counts as room at the front.
        const UInt32 head = read == write ? m_Capacity : read;
        // The block goes to the front only if the tail is too short and the front is long enough.
        // With capacity 16, read 8 and write 12, a request for 6 finds a tail of 4, so the end
        // mark becomes 12, the block starts at 0 and write becomes 6. The 4 tail bytes stay unused
        // for this round.
        if (tail < n && head >= n)
        {
            m_End.store(write);
            m_Write.store(0);
            m_Wrapped.store(1);
            position = 0;
            space = head;
        }
        else
        {
            position = write;
            space = tail;
        }
    }
    if (space < n)
        return nullptr;
    m_Write.store(position + n);
    return m_Buffer + position;
}

// Releases the oldest n bytes. No address is passed, so the sizes freed must match the sizes
// allocated, in the same order.
void UploadRingBuffer::Free(UInt32 n)
{
    // An empty ring that wrapped has read standing on the end mark already. Read must go back to 0
    // first, or the bytes would be counted from the wrong place.
    if (m_Wrapped.load() && m_Read.load() >= m_End.load())
    {
        m_Read.store(0);
        m_Wrapped.store(0);
    }
    const UInt32 read = m_Read.load();
    const UInt32 limit = m_Wrapped.load() ? m_End.load() : m_Write.load();
    const UInt32 available = limit > read ? limit - read : 0;
    // Clamped to the data held in this stretch, so read cannot run past write or the end mark.
    m_Read.store(read + (n < available ? n : available));
    // Reaching the end mark finishes the wrapped round: with the mark at 12, freeing 4 bytes from
    // read 8 brings read to 12 and then to 0, where the wrapped blocks begin.
    if (m_Wrapped.load() && m_Read.load() >= m_End.load())
    {
        m_Read.store(0);
        m_Wrapped.store(0);
    }
}

AsyncUploadManager::AsyncUploadManager()
{
    for (int i = 0; i < kCommandCount; ++i)
    {
        // A pool that cannot be filled starts smaller; requests are made
        // when needed.
        AsyncUploadRequest* r = NewWithLabel<AsyncUploadRequest>(kMemGfxDevice);
        if (r == nullptr)
            break;
        m_Pool.push_back(r);
        m_All.push_back(r);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // A read under way writes into the ring and reports through a command stored in this object,
    // so the reads are waited for before either goes away.
    for (AsyncReadCommand& command : m_Commands)
        if (AsyncReadManager* reads = GetAsyncReadManagerPtr())
            reads->WaitForCompletion(command);
    // m_All owns the requests; the pool, the queues and the commands only borrow pointers to them.
    for (AsyncUploadRequest* r : m_All)
        DeleteWithLabel(r, kMemGfxDevice);
    if (m_Ring != nullptr)
        DeleteWithLabel(m_Ring, kMemGfxDevice);
}

// Takes a pooled request or makes a new one when the pool is empty, so the number of requests
// grows with demand and does not shrink until the manager is destroyed. The caller fills the
// request in before passing it to QueueUpload.
AsyncUploadRequest* AsyncUploadManager::AcquireRequest()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    AsyncUploadRequest* r;
    if (!m_Pool.empty())
    {
        r = m_Pool.front();
        m_Pool.pop_front();
    }
    else
    {
        r = NewWithLabel<AsyncUploadRequest>(kMemGfxDevice);
        if (r == nullptr)
            return nullptr;
        m_All.push_back(r);
    }
    r->Clear();
    return r;
}

AsyncUploadFence AsyncUploadManager::QueueUpload(AsyncUploadRequest* request)
{
    // The version is read before the request is queued. Afterwards the device thread may retire it
    // at any moment, and a fence made then would carry the raised version and appear pending.
    AsyncUploadFence fence{request, request->version.load()};
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_QueuedRequests.push_back(request);
    }
    m_Queued.fetch_add(1);
    return fence;
}

AsyncUploadRequest* AsyncUploadManager::PopQueued()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_QueuedRequests.empty())
        return nullptr;
    AsyncUploadRequest* r = m_QueuedRequests.front();
    m_QueuedRequests.pop_front();
    return r;
}

// Common end for uploaded, failed and refused requests. The caller gives back any ring space
// itself, and must not touch the request afterwards because another thread may acquire it.
void AsyncUploadManager::Retire(AsyncUploadRequest* request)
{
    if (request->extraData != nullptr)
        FreeWithLabel(request->extraData, kMemTempJobAlloc);
    request->extraData = nullptr;
    ++m_Completed;
    // Raised before the request returns to the pool; otherwise a new user could take a fence with
    // the old version and see it complete at once.
    request->version.fetch_add(1);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Pool.push_back(request);
}

void AsyncUploadManager::ProcessCompletedReads()
{
    // Goes round the command slots at most once and stops at the first one that is idle or still
    // reading, so a finished read waits for the ones issued before it.
    for (int i = 0; i < kCommandCount; ++i)
    {
        AsyncReadCommand& command = m_Commands[m_NextToComplete];
        const int status = command.status.load();
        AsyncUploadRequest* r = static_cast<AsyncUploadRequest*>(command.userData);
        if (status == kAsyncReadDone)
        {
            if (r->convert)
            {
                // This slot is visited again on each call until the conversion is done; the flag
                // keeps the job from being scheduled twice.
                if (!r->jobScheduled)
                {
                    r->jobScheduled = true;
                    async_upload::ScheduleJobOrRunInline(r->jobFence, &ConvertUploadImagesJob, r);
                }
                // Later reads wait behind it: uploads keep issue order.
                if (!r->jobFence.IsEmpty() && !IsJobFenceDone(r->jobFence))
                    return;
            }
            m_Ready.push_back(r);
        }
        else if (status == kAsyncReadFailed)
        {
            if (m_Ring != nullptr)
                m_Ring->Free(r->reservedBytes);
            if (!r->jobFence.IsEmpty())
                SyncJobFence(r->jobFence);
            PrintToConsole("async texture load: failed to load %s from %s\n", r->name.c_str(), r->path.c_str());
            Retire(r);
        }
        else
            return;
        // Marking the slot as not requested is what lets ScheduleReads use it again.
        command.status.store(kAsyncReadNotRequested);
        command.buffer = nullptr;
        command.size = 0;
        command.userData = nullptr;
        m_NextToComplete = (m_NextToComplete + 1) % kCommandCount;
    }
}

// Checks the request, reserves one ring block for the file data and any converted images, and
// starts the read. When it returns 0 the request itself is unchanged, so the same call can be
// repeated later.
int AsyncUploadManager::IssueRead(AsyncUploadRequest* r, AsyncReadCommand& command)
{
    // Crunched data (formats 28 and 29), whose size is the stream's own, is
    // refused for what it is: the engine has no crunch decoder, and the array
    // and cube uploads would read a whole chain's bytes per element past the
    // smaller crunched read.
    if (r->format == 28 || r->format == 29)
    {
        ErrorString(FormatString("async texture load: refusing '%s' from %s (crunched data cannot be decoded here)",
                                 r->name.c_str(), r->path.c_str())
                        .c_str());
        return -1;
    }
    // Sizes come from the texture's header: they must match the format's
    // size math and fit in the stream, or the request fails here instead of
    // growing the ring without bound.
    const UInt64 readSize = r->imageDataSize * UInt64(r->imageCount);
    const UInt64 expected = async_upload::ExpectedReadSize(*r);
    const bool streamOk = r->streamSize == 0 || readSize <= r->streamSize;
    // The upper bound also keeps the sizes that Upload casts to int from turning negative.
    if (readSize == 0 || readSize != expected || !streamOk || readSize > 0x7FFFFFF0ull ||
        !IsAllowedStreamDataPath(r->path))
    {
        ErrorString(FormatString("async texture load: refusing '%s' from %s (%llu bytes do not match the texture)",
                                 r->name.c_str(), r->path.c_str(), (unsigned long long)readSize)
                        .c_str());
        return -1;
    }
    const bool layoutsOk = !r->convert || (async_upload::IsConsistentLayout(r->firstImage, *r) &&
                                           async_upload::IsConsistentLayout(r->secondImage, *r));
    // The block holds the file data, then the second image, then the first, each followed by its
    // padding. With 100, 64 and 256 bytes and 4 bytes of padding each, the second image starts at
    // 104, the first at 172, and the total is 432.
    UInt64 reservation = readSize + async_upload::PixelPadding(r->format);
    const UInt64 secondOffset = reservation;
    UInt64 firstOffset = 0;
    if (r->convert && layoutsOk)
    {
        reservation +=
            r->secondImage.imageSize * UInt64(r->imageCount) + async_upload::PixelPadding(r->secondImage.format);
        firstOffset = reservation;
        reservation +=
            r->firstImage.imageSize * UInt64(r->imageCount) + async_upload::PixelPadding(r->firstImage.format);
    }
    // Rounding up to a multiple of 4 keeps the next block's start aligned: 103 becomes 104.
    reservation = (reservation + 3) & ~UInt64(3);
    if (!layoutsOk || reservation > 0x7FFFFFF0ull)
    {
        ErrorString(FormatString("async texture load: refusing '%s' from %s (its converted images do not fit)",
                                 r->name.c_str(), r->path.c_str())
                        .c_str());
        return -1;
    }
    // Remembers a request that the current size may not hold, so that ResizeBuffer can grow the
    // ring once no reads or uploads are outstanding.
    if (reservation >= m_Capacity)
        m_LargestNeed = UInt32(reservation);
    UInt8* data = m_Ring != nullptr ? m_Ring->Allocate(UInt32(reservation)) : nullptr;
    if (data == nullptr)
        return 0;
    r->reservedBytes = UInt32(reservation);
    r->loadedData = data;
    if (r->convert)
    {
        r->secondImage.data = data + secondOffset;
        r->firstImage.data = data + firstOffset;
    }
    command.buffer = data;
    command.size = readSize;
    command.offset = r->fileOffset;
    command.path = r->path;
    command.userData = r;
    // The command must be filled in completely before this call, since the read may start on
    // another thread straight away.
    GetAsyncReadManager().Request(command);
    ++m_Issued;
    return 1;
}

void AsyncUploadManager::ScheduleReads()
{
    if (m_Ring == nullptr)
        return;
    // A request held back by the previous call goes first, ahead of anything still queued, which
    // preserves the queue order.
    AsyncUploadRequest* r = m_Pending != nullptr ? m_Pending : PopQueued();
    m_Pending = nullptr;
    while (r != nullptr)
    {
        AsyncReadCommand& command = m_Commands[m_NextToIssue];
        // The next slot is still in use, so all the slots are taken or this one has not been
        // picked up yet. The request is kept aside until a later slice.
        if (command.status.load() != kAsyncReadNotRequested)
        {
            m_Pending = r;
            return;
        }
        const int issued = IssueRead(r, command);
        if (issued == 0)
        {
            m_Pending = r;
            return;
        }
        // A refused request uses no slot, so m_NextToIssue stays where it is. Advancing it would
        // leave an idle slot at which ProcessCompletedReads would stop, and later reads would not
        // be picked up.
        if (issued < 0)
        {
            // A refused request counts as issued and retired, so the idle
            // test (issued == completed) still holds once it is gone.
            ++m_Issued;
            Retire(r);
        }
        else
            m_NextToIssue = (m_NextToIssue + 1) % kCommandCount;
        r = PopQueued();
    }
}

// Frees the ring when all work is done, or grows it for what is waiting. Either replaces the
// memory that reads and uploads use, so nothing may be issued and not yet completed.
void AsyncUploadManager::ResizeBuffer(int bufferSizeMB)
{
    if (m_Issued != m_Completed)
        return;
    int expected = m_Completed;
    // Nothing is waiting if the queued count equals the completed count. With 3 queued and 2
    // completed the exchange fails and the ring stays; at 3 and 3 the counters restart at 0 and
    // the ring is freed. The exchange is atomic because other threads raise m_Queued.
    if (m_Queued.compare_exchange_strong(expected, 0))
    {
        if (m_Ring != nullptr)
            DeleteWithLabel(m_Ring, kMemGfxDevice);
        m_Ring = nullptr;
        m_Capacity = m_LargestNeed = 0;
        m_Issued = m_Completed = 0;
        return;
    }
    UInt32 target = UInt32(bufferSizeMB < 0 ? 0 : bufferSizeMB) * 1024u * 1024u;
    // The largest request overrides the configured size; otherwise one bigger than the setting
    // would stay pending forever.
    if (m_LargestNeed > target)
        target = m_LargestNeed;
    m_LargestNeed = target;
    if (m_Capacity < target)
    {
        if (m_Ring != nullptr)
            DeleteWithLabel(m_Ring, kMemGfxDevice);
        m_Capacity = target;
        if (m_PeakCapacity < target)
            m_PeakCapacity = target;
        // m_Capacity keeps the wanted size while the ring is rounded up: a target of 5 MB gives a
        // ring of 8 MB.
        m_Ring = NewWithLabel<UploadRingBuffer>(kMemGfxDevice, async_upload::NextPowerOfTwo(target));
        // A ring that cannot be had reads nothing; the next resize tries again.
        if (m_Ring == nullptr || !m_Ring->HasBuffer())
        {
            DeleteWithLabel(m_Ring, kMemGfxDevice);
            m_Ring = nullptr;
            m_Capacity = 0;
        }
    }
}

// Sends one request's pixels to the device by texture dimension. It returns false only for a
// dimension it does not handle; a texture kind that the device lacks is skipped and still counts
// as done.
bool AsyncUploadManager::Upload(GfxDevice& device, AsyncUploadRequest& r)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    TextureSettings settings;
    settings.filterMode = r.filterMode;
    settings.aniso = r.anisoLevel;
    settings.wrapMode = r.wrapMode;
    settings.mipBias = r.mipBias;
    TextureSettings::ClampFilterForFormat(settings, r.format);
    const TextureID id(r.textureID);
    auto apply = [&](TextureID target, bool npot)
    { settings.ApplyExplicit(device, target, r.dimension, r.hasMipMaps, r.colorSpace, 2, npot); };
    switch (r.dimension)
    {
    case 2:
    {
        // Deletes the target's old texture, uploads a chain through the 2D
        // routine and applies the sampler settings.
        auto upload2D = [&](TextureID target, const UInt8* data, UInt64 size, int width, int height,
                            TextureFormat format, int mipCount, bool npot)
        {
            device.DeleteTexture(target);
            TextureUploadDescriptor upload;
            upload.texture = target;
            upload.data = data;
            upload.dataSize = size;
            upload.width = width;
            upload.height = height;
            upload.mipCount = mipCount;
            upload.format = format;
            upload.uploadFlags = r.uploadFlags;
            upload.usageMode = r.usageMode;
            upload.colorSpace = r.colorSpace;
            upload.device = &device;
            UploadTexture2DData(upload);
            apply(target, npot);
        };
        // A converted image goes up in its own format and with its own level
        // count: RGBA32 stands in for compressed data when scaled, and the
        // GPU size may have more levels than the source.
        auto uploadImage = [&](TextureID target, const UploadImageLayout& image)
        {
            upload2D(target, image.data, image.imageSize * UInt64(image.imageCount), image.width, image.height,
                     image.format, image.mipCount,
                     !async_upload::IsPowerOfTwo(image.width) || !async_upload::IsPowerOfTwo(image.height));
        };
        if (r.convert)
        {
            // Usage mode 6 puts the padded first image on the main texture. Other modes put the
            // resampled second image there, and the first goes to the secondary texture if one is
            // wanted.
            if (r.usageMode == 6)
                uploadImage(id, r.firstImage);
            else
            {
                uploadImage(id, r.secondImage);
                if (r.secondTarget)
                    uploadImage(TextureID(r.secondaryTextureID), r.firstImage);
            }
            return true;
        }
        const bool npot = !async_upload::IsPowerOfTwo(r.width) || !async_upload::IsPowerOfTwo(r.height);
        const UInt8* data = r.extraData != nullptr ? r.extraData : r.loadedData;
        upload2D(id, data, r.imageDataSize, r.width, r.height, r.format, r.mipCount, npot);
        if (r.secondTarget)
            upload2D(TextureID(r.secondaryTextureID), data, r.imageDataSize, r.width, r.height, r.format, r.mipCount,
                     npot);
        return true;
    }
    case 3:
        if (caps.supports3DTextures)
        {
            device.UploadTexture3D(id, r.loadedData, int(r.imageDataSize), r.width, r.height, r.depth, r.format,
                                   r.mipCount, r.uploadFlags);
            apply(id, false);
        }
        return true;
    case 4:
        device.DeleteTexture(id);
        device.UploadTextureCube(id, r.extraData != nullptr ? r.extraData : r.loadedData, int(r.imageDataSize),
                                 int(r.faceDataSize), r.width, r.format, r.mipCount, r.uploadFlags, r.colorSpace);
        apply(id, false);
        return true;
    case 5:
        if (caps.supports2DArrayTextures)
        {
            device.UploadTexture2DArray(id, r.loadedData, r.elementDataSize, r.width, r.height, r.depth, r.format,
                                        r.mipCount, r.uploadFlags, r.colorSpace);
            apply(id, false);
        }
        return true;
    case 6:
        if (caps.supportsCubemapArrayTextures)
        {
            device.UploadTextureCubeArray(id, r.loadedData, r.elementDataSize, r.width, r.layerCount, r.format,
                                          r.mipCount, r.uploadFlags, r.colorSpace);
            apply(id, false);
        }
        return true;
    default:
        return false;
    }
}

// One slice: collect finished reads, upload until the budget or the ready list runs out, then
// start new reads. The clock is checked before each upload and not during it, so a large texture
// can overrun, and a budget of 0 uploads nothing.
void AsyncUploadManager::TimeSlicedUpload(GfxDevice& device, int timeSliceMs, int bufferSizeMB, UInt32 waitTextureID)
{
    const double start = async_upload::NowSeconds();
    const double budget = double(timeSliceMs) / 1000.0;
    ProcessCompletedReads();
    for (;;)
    {
        if (async_upload::NowSeconds() - start >= budget || m_Ready.empty())
            break;
        AsyncUploadRequest* r = m_Ready.front();
        m_Ready.pop_front();
        // Copied now because the request may already belong to another caller once Retire has
        // returned.
        const UInt32 uploaded = r->textureID;
        if (!r->jobFence.IsEmpty())
            SyncJobFence(r->jobFence);
        // A failed upload is still released and retired below, so those waiting on its fence are
        // not left hanging.
        if (!Upload(device, *r))
            ErrorString("AsyncResourceUpload failed.");
        if (!r->name.empty())
            device.SetTextureName(TextureID(r->textureID), r->name.c_str());
        if (m_Ring != nullptr)
            m_Ring->Free(r->reservedBytes);
        Retire(r);
        if (waitTextureID != 0 && uploaded == waitTextureID)
            break;
    }
    // Resizing comes after the uploads, which may have completed the last outstanding request, and
    // before ScheduleReads, which does nothing without a ring.
    ResizeBuffer(bufferSizeMB);
    ScheduleReads();
}

void AsyncUploadManager::WaitForCurrentRead()
{
    if (m_Queued.load() == 0)
        return;
    if (AsyncReadManager* reads = GetAsyncReadManagerPtr())
        reads->WaitForCompletion(m_Commands[m_NextToComplete]);
}

void AsyncUploadManager::SyncUpload(GfxDevice& device, const AsyncUploadFence& fence, int bufferSizeMB, UInt32 stopID)
{
    // A newly queued request needs at least two rounds: the first starts its read, and a later one
    // uploads it after the wait. An empty fence counts as complete, so the loop is not entered.
    while (!HasCompleted(fence))
    {
        TimeSlicedUpload(device, 2, bufferSizeMB, stopID);
        WaitForCurrentRead();
    }
}

// Runs on a worker thread or inline. It relies on IssueRead having pointed both image layouts into
// the ring, and on the block staying reserved until the upload has waited for the job.
void ConvertUploadImagesJob(void* requestPointer)
{
    const AsyncUploadRequest& r = *static_cast<const AsyncUploadRequest*>(requestPointer);
    UploadImageLayout source;
    source.data = r.loadedData;
    source.imageSize = r.imageDataSize;
    source.width = r.dataWidth;
    source.height = r.dataHeight;
    source.imageCount = r.imageCount;
    source.mipCount = r.mipCount;
    source.format = r.format;
    // Usage mode 6 uploads the padded image alone.
    FillTextureUploadCopies(source, r.usageMode == 6 ? nullptr : &r.secondImage, r.firstImage, true);
}

void CreateAsyncUploadManager()
{
    if (async_upload::gManager == nullptr)
        async_upload::gManager =
            RequireAllocation(NewWithLabel<AsyncUploadManager>(kMemDefault), "the AsyncUploadManager");
}

void DestroyAsyncUploadManager()
{
    if (async_upload::gManager != nullptr)
        DeleteWithLabel(async_upload::gManager, kMemDefault);
    async_upload::gManager = nullptr;
}

// Null until the manager has been created; GetAsyncUploadManager creates it on first use instead.
AsyncUploadManager* GetAsyncUploadManagerPtr()
{
    return async_upload::gManager;
}

AsyncUploadManager& GetAsyncUploadManager()
{
    CreateAsyncUploadManager();
    return *async_upload::gManager;
}

void SetAsyncUploadSettings(int timeSliceMs, int bufferSizeMB)
{
    async_upload::gTimeSliceMs = timeSliceMs;
    async_upload::gBufferSizeMB = bufferSizeMB;
}

int GetAsyncUploadBufferSizeMB()
{
    return async_upload::gBufferSizeMB;
}

int GetAsyncUploadTimeSliceMs()
{
    return async_upload::gTimeSliceMs;
}

void AsyncUploadTimeSlicedUpdate()
{
    // The last argument, 0, names no texture to stop at, so the slice ends on its budget or when
    // nothing is ready.
    if (IsGfxDeviceActive())
        GetGfxDevice().AsyncResourceUpload(async_upload::gTimeSliceMs, async_upload::gBufferSizeMB, 0);
}

void InstallAsyncUploadDeviceHandlers()
{
    // The handlers look the manager up on each call instead of capturing it, so they hold no
    // pointer that goes stale when it is destroyed and created again.
    GfxAsyncUploadHandlers handlers;
    handlers.upload = [](GfxDevice& device, int timeSliceMs, int bufferSizeMB, int stopID)
    { GetAsyncUploadManager().TimeSlicedUpload(device, timeSliceMs, bufferSizeMB, UInt32(stopID)); };
    handlers.sync = [](GfxDevice& device, int stopID, void* request, int version, int bufferSizeMB)
    {
        AsyncUploadFence fence{static_cast<AsyncUploadRequest*>(request), UInt32(version)};
        GetAsyncUploadManager().SyncUpload(device, fence, bufferSizeMB, UInt32(stopID));
    };
    SetGfxAsyncUploadHandlers(handlers);
}

bool IsAllowedStreamDataPath(const core::string& path)
{
    // Two dots are refused anywhere in the path, even inside a file name such as a..b.
    if (path.empty() || path.find("..") != core::string::npos)
        return false;
    if (std::strncmp(path.c_str(), "archive:/", 9) == 0)
        return true;
    const core::string data = GetDataFolder();
    // The character after the folder must be a slash: with the data folder /game/Data,
    // /game/Data/a.bin passes and /game/Database/a.bin does not.
    return !data.empty() && path.size() > data.size() && std::strncmp(path.c_str(), data.c_str(), data.size()) == 0 &&
           path[data.size()] == '/';
}

// Null and objects that are not textures give an empty fence, which HasCompleted reports as
// complete.
AsyncUploadFence GetAsyncUploadFence(Object* object)
{
    if (object == nullptr || !object->Is<Texture>())
        return AsyncUploadFence();
    Texture* texture = static_cast<Texture*>(object);
    return AsyncUploadFence{static_cast<AsyncUploadRequest*>(texture->GetPendingUploadRequest()),
                            texture->GetPendingUploadVersion()};
}

// On false, record and marker are left as the caller set them.
bool GetTextureAsyncUploadRecord(Object* object, void*& record, SInt32& marker)
{
    const AsyncUploadFence fence = GetAsyncUploadFence(object);
    if (fence.IsEmpty() || fence.version == 0 || AsyncUploadManager::HasCompleted(fence))
        return false;
    record = fence.request;
    // The cast to signed and the cast back in IsTextureUploadComplete keep the bits, so a version
    // above 0x7FFFFFFF still compares equal.
    marker = SInt32(fence.version);
    return true;
}

bool IsTextureUploadComplete(void* record, SInt32 marker)
{
    return AsyncUploadManager::HasCompleted(AsyncUploadFence{static_cast<AsyncUploadRequest*>(record), UInt32(marker)});
}
