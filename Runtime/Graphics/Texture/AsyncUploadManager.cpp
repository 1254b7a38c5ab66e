#include "Runtime/Graphics/Texture/AsyncUploadManager.h"

#include <time.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

namespace async_upload
{
AsyncUploadManager* gManager = nullptr;
int gTimeSliceMs = 2;
int gBufferSizeMB = 4;

double NowSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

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
    switch (r.dimension)
    {
    case 4:
        // Cube faces are square; other data cannot be uploaded as a cube.
        return r.dataWidth == r.dataHeight ? chain * 6 : 0;
    case 6:
        return r.layerCount > 0 && r.layerCount <= 0x7FFFFFFF / 6 ? chain * UInt64(r.layerCount) * 6 : 0;
    case 3:
    case 5:
        return r.depth > 0 ? chain * UInt64(r.depth) : 0;
    default:
        return chain * UInt64(r.imageCount);
    }
}
} // namespace async_upload

void AsyncUploadRequest::Clear()
{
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
    hasMipMaps = false;
    loadedData = nullptr;
    owner = nullptr;
    fileOffset = streamSize = 0;
    reservedBytes = 0;
    mipsToSkip = 0;
    path.clear();
    name.clear();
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
        space = read > write ? read - write - 1 : 0;
    }
    else
    {
        const UInt32 tail = m_Capacity - write;
        const UInt32 head = read == write ? m_Capacity : read;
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

void UploadRingBuffer::Free(UInt32 n)
{
    if (m_Wrapped.load() && m_Read.load() >= m_End.load())
    {
        m_Read.store(0);
        m_Wrapped.store(0);
    }
    const UInt32 read = m_Read.load();
    const UInt32 limit = m_Wrapped.load() ? m_End.load() : m_Write.load();
    const UInt32 available = limit > read ? limit - read : 0;
    m_Read.store(read + (n < available ? n : available));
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
        AsyncUploadRequest* r = NewWithLabel<AsyncUploadRequest>(kMemGfxDevice);
        m_Pool.push_back(r);
        m_All.push_back(r);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    for (AsyncReadCommand& command : m_Commands)
        if (AsyncReadManager* reads = GetAsyncReadManagerPtr())
            reads->WaitForCompletion(command);
    for (AsyncUploadRequest* r : m_All)
        DeleteWithLabel(r, kMemGfxDevice);
    if (m_Ring != nullptr)
        DeleteWithLabel(m_Ring, kMemGfxDevice);
}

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
        m_All.push_back(r);
    }
    r->Clear();
    return r;
}

AsyncUploadFence AsyncUploadManager::QueueUpload(AsyncUploadRequest* request)
{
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

void AsyncUploadManager::Retire(AsyncUploadRequest* request)
{
    ++m_Completed;
    request->version.fetch_add(1);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Pool.push_back(request);
}

void AsyncUploadManager::ProcessCompletedReads()
{
    for (int i = 0; i < kCommandCount; ++i)
    {
        AsyncReadCommand& command = m_Commands[m_NextToComplete];
        const int status = command.status.load();
        if (status == kAsyncReadDone)
        {
            AsyncUploadRequest* r = static_cast<AsyncUploadRequest*>(command.userData);
            m_Ready.push_back(r);
        }
        else if (status == kAsyncReadFailed)
        {
            AsyncUploadRequest* r = static_cast<AsyncUploadRequest*>(command.userData);
            if (m_Ring != nullptr)
                m_Ring->Free(r->reservedBytes);
            PrintToConsole("async texture load: failed to load %s from %s\n", r->name.c_str(), r->path.c_str());
            Retire(r);
        }
        else
            return;
        command.status.store(kAsyncReadNotRequested);
        command.buffer = nullptr;
        command.size = 0;
        command.userData = nullptr;
        m_NextToComplete = (m_NextToComplete + 1) % kCommandCount;
    }
}

int AsyncUploadManager::IssueRead(AsyncUploadRequest* r, AsyncReadCommand& command)
{
    // Sizes come from the texture's header: they must match the format's
    // size math and fit in the stream, or the request fails here instead of
    // growing the ring without bound.
    const UInt64 readSize = r->imageDataSize * UInt64(r->imageCount);
    const UInt64 expected = async_upload::ExpectedReadSize(*r);
    const bool streamOk = r->streamSize == 0 || readSize <= r->streamSize;
    if (readSize == 0 || readSize != expected || !streamOk || readSize > 0x7FFFFFF0ull ||
        !IsAllowedStreamDataPath(r->path))
    {
        ErrorString(FormatString("async texture load: refusing '%s' from %s (%llu bytes do not match the texture)",
                                 r->name.c_str(), r->path.c_str(), (unsigned long long)readSize)
                        .c_str());
        return -1;
    }
    UInt64 reservation = readSize + UInt64(IsCompressedTextureFormat(r->format) ? 0 : GetBytesPerPixel(r->format));
    reservation = (reservation + 3) & ~UInt64(3);
    if (reservation >= m_Capacity)
        m_LargestNeed = UInt32(reservation);
    UInt8* data = m_Ring != nullptr ? m_Ring->Allocate(UInt32(reservation)) : nullptr;
    if (data == nullptr)
        return 0;
    r->reservedBytes = UInt32(reservation);
    r->loadedData = data;
    command.buffer = data;
    command.size = readSize;
    command.offset = r->fileOffset;
    command.path = r->path;
    command.userData = r;
    GetAsyncReadManager().Request(command);
    ++m_Issued;
    return 1;
}

void AsyncUploadManager::ScheduleReads()
{
    if (m_Ring == nullptr)
        return;
    AsyncUploadRequest* r = m_Pending != nullptr ? m_Pending : PopQueued();
    m_Pending = nullptr;
    while (r != nullptr)
    {
        AsyncReadCommand& command = m_Commands[m_NextToIssue];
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
        if (issued < 0)
            Retire(r);
        else
            m_NextToIssue = (m_NextToIssue + 1) % kCommandCount;
        r = PopQueued();
    }
}

void AsyncUploadManager::ResizeBuffer(int bufferSizeMB)
{
    if (m_Issued != m_Completed)
        return;
    int expected = m_Completed;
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
        m_Ring = NewWithLabel<UploadRingBuffer>(kMemGfxDevice, async_upload::NextPowerOfTwo(target));
    }
}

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
        const bool npot = (r.width & (r.width - 1)) != 0 || (r.height & (r.height - 1)) != 0;
        device.DeleteTexture(id);
        TextureUploadDescriptor upload;
        upload.texture = id;
        upload.data = r.loadedData;
        upload.dataSize = r.imageDataSize;
        upload.width = r.width;
        upload.height = r.height;
        upload.mipCount = r.mipCount;
        upload.format = r.format;
        upload.uploadFlags = r.uploadFlags;
        upload.usageMode = r.usageMode;
        upload.colorSpace = r.colorSpace;
        UploadTexture2DData(upload);
        apply(id, npot);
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
        device.UploadTextureCube(id, r.loadedData, int(r.imageDataSize), int(r.faceDataSize), r.width, r.format,
                                 r.mipCount, r.uploadFlags, r.colorSpace);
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
        const UInt32 uploaded = r->textureID;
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

void AsyncUploadManager::SyncUpload(GfxDevice& device, const AsyncUploadFence& fence, int bufferSizeMB)
{
    while (!HasCompleted(fence))
    {
        TimeSlicedUpload(device, 2, bufferSizeMB, fence.request->textureID);
        WaitForCurrentRead();
    }
}

void CreateAsyncUploadManager()
{
    if (async_upload::gManager == nullptr)
        async_upload::gManager = NewWithLabel<AsyncUploadManager>(kMemDefault);
}

void DestroyAsyncUploadManager()
{
    if (async_upload::gManager != nullptr)
        DeleteWithLabel(async_upload::gManager, kMemDefault);
    async_upload::gManager = nullptr;
}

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

void AsyncUploadTimeSlicedUpdate()
{
    if (IsGfxDeviceActive())
        GetGfxDevice().AsyncResourceUpload(async_upload::gTimeSliceMs, async_upload::gBufferSizeMB, 0);
}

void InstallAsyncUploadDeviceHandlers()
{
    GfxAsyncUploadHandlers handlers;
    handlers.upload = [](GfxDevice& device, int timeSliceMs, int bufferSizeMB, int stopID)
    { GetAsyncUploadManager().TimeSlicedUpload(device, timeSliceMs, bufferSizeMB, UInt32(stopID)); };
    handlers.sync = [](GfxDevice& device, int, void* request, int version, int bufferSizeMB)
    {
        AsyncUploadFence fence{static_cast<AsyncUploadRequest*>(request), UInt32(version)};
        GetAsyncUploadManager().SyncUpload(device, fence, bufferSizeMB);
    };
    SetGfxAsyncUploadHandlers(handlers);
}

bool IsAllowedStreamDataPath(const core::string& path)
{
    if (path.empty() || path.find("..") != core::string::npos)
        return false;
    if (std::strncmp(path.c_str(), "archive:/", 9) == 0)
        return true;
    const core::string data = GetDataFolder();
    return !data.empty() && path.size() > data.size() && std::strncmp(path.c_str(), data.c_str(), data.size()) == 0 &&
           path[data.size()] == '/';
}

AsyncUploadFence GetAsyncUploadFence(Object* object)
{
    if (object == nullptr || !object->Is<Texture>())
        return AsyncUploadFence();
    Texture* texture = static_cast<Texture*>(object);
    return AsyncUploadFence{static_cast<AsyncUploadRequest*>(texture->GetPendingUploadRequest()),
                            texture->GetPendingUploadVersion()};
}
