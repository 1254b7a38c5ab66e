/*
 * Holds the renderer-independent part of the graphics device: transforms and the built-in shader
 * values derived from them, render surface records, default vertex buffers and the dynamic VBO.
 * The matrix setters write into m_Builtins, the block that shader lookups read directly, and
 * platform hooks do the back end's share of surface work. Globals name the current device and,
 * optionally, a separate real one, which decides the projection convention and the kind of GPU
 * program. A map guarded by a spinning reader-writer lock links texture ids to native textures,
 * independent of any one device.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>

#include "Runtime/BaseClasses/transform/TransformType.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeState.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/SpinLock.h"

// The block is the one shader lookups read: same counts, same layout.
static_assert(int(BuiltinShaderParamValues::kVectorCount) == int(BuiltinShaderParamNames::kVectorCount) &&
                  int(BuiltinShaderParamValues::kMatrixCount) == int(BuiltinShaderParamNames::kMatrixCount) &&
                  int(BuiltinShaderParamValues::kTexEnvCount) == int(BuiltinShaderParamNames::kTextureCount),
              "built-in value counts follow the name tables");
// Shader code addresses the block by these byte offsets, so moving or resizing a member without
// changing the constants would make it read the wrong values. The check turns that into a build
// error.
static_assert(offsetof(BuiltinShaderParamValues, matrices) == kBuiltinValueBlockMatrixOffset &&
                  offsetof(BuiltinShaderParamValues, textures) == kBuiltinValueBlockTextureOffset &&
                  sizeof(BuiltinShaderParamValues::TexEnv) == kBuiltinValueBlockTextureEntrySize &&
                  sizeof(BuiltinShaderParamValues) == kBuiltinValueBlockSize,
              "built-in values have the layout of the shaders' value block");

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    InitBuiltinValueBlock(this);
}

namespace
{
// Ids are handed out by incrementing first, so the first texture id is 11 and the first compute
// buffer id is 1.
std::atomic<UInt32> gTextureIDCounter{10};
std::atomic<UInt32> gComputeBufferIDCounter{0};
std::mutex gDynamicVBOMutex;

GfxDevice* gGfxDevice = nullptr;
GfxDevice* gRealGfxDevice = nullptr;
std::thread::id gRealGfxDeviceOwner;
int gActiveThreadingMode = 0;

// TextureID -> native texture. The lock word counts readers; -15 means the
// writer holds it. Waiters spin with the processor's yield hint: lookups
// run per draw and writers are rare.
std::atomic<int> gTextureMapLock{0};
std::unordered_map<UInt32, std::intptr_t>* gTextureIdMap = nullptr;

// Waits until no reader and no writer is left, then swaps 0 for -15. The lock can't be taken twice
// on one thread: a holder of either lock that asks for this one spins forever.
struct TextureMapWriteLock
{
    TextureMapWriteLock()
    {
        int expected = 0;
        while (!gTextureMapLock.compare_exchange_weak(expected, -15, std::memory_order_acquire))
        {
            // A failed exchange stores the value it saw in expected. Without this reset the next
            // try could match a reader count and take the lock while readers are inside.
            expected = 0;
            YieldProcessor();
        }
    }
    ~TextureMapWriteLock() { gTextureMapLock.store(0, std::memory_order_release); }
};

// Any number of readers may hold the lock together, each adding 1. A negative word means a writer
// is inside, so the count is left alone until the writer stores 0.
struct ScopedReadLock
{
    ScopedReadLock()
    {
        int current = gTextureMapLock.load(std::memory_order_relaxed);
        for (;;)
        {
            if (current < 0)
            {
                YieldProcessor();
                current = gTextureMapLock.load(std::memory_order_relaxed);
                continue;
            }
            // On failure current is refreshed with the word's present value, so the loop tests
            // again for a writer before it retries. The acquire order makes the last writer's map
            // changes visible.
            if (gTextureMapLock.compare_exchange_weak(current, current + 1, std::memory_order_acquire))
                break;
        }
    }
    ~ScopedReadLock() { gTextureMapLock.fetch_sub(1, std::memory_order_release); }
};
} // namespace

// Calling this again keeps the existing map and its entries.
void CreateTextureIdMap()
{
    TextureMapWriteLock lock;
    if (!gTextureIdMap)
    {
        gTextureIdMap = new std::unordered_map<UInt32, std::intptr_t>();
        gTextureIdMap->reserve(32);
    }
}

void DestroyTextureIdMap()
{
    TextureMapWriteLock lock;
    delete gTextureIdMap;
    gTextureIdMap = nullptr;
}

// Returns 0 for an unknown id and also when there is no map, so a stored 0 can't be told from a
// missing entry.
std::intptr_t FindNativeTexture(TextureID id)
{
    ScopedReadLock lock;
    if (!gTextureIdMap)
        return 0;
    auto it = gTextureIdMap->find(id.m_ID);
    return it == gTextureIdMap->end() ? 0 : it->second;
}

// Overwrites an existing entry, unlike RegisterNativeTexture, which keeps the first value. Without
// a map the value is dropped.
void SetNativeTexture(TextureID id, std::intptr_t native)
{
    TextureMapWriteLock lock;
    if (gTextureIdMap)
        (*gTextureIdMap)[id.m_ID] = native;
}

// Looks up and erases under one lock, so when several threads remove the same id only one gets the
// native value and the others get 0.
std::intptr_t RemoveNativeTexture(TextureID id)
{
    TextureMapWriteLock lock;
    if (!gTextureIdMap)
        return 0;
    auto it = gTextureIdMap->find(id.m_ID);
    if (it == gTextureIdMap->end())
        return 0;
    const std::intptr_t value = it->second;
    gTextureIdMap->erase(it);
    return value;
}

// The entries are swapped out under the lock and released after it is dropped. A callback may
// therefore call the other map functions, which would otherwise spin on a lock its own thread
// holds. With a null release the entries are just forgotten.
void ClearNativeTextures(void (*release)(std::intptr_t native, void* user), void* user)
{
    std::unordered_map<UInt32, std::intptr_t> taken;
    {
        TextureMapWriteLock lock;
        if (gTextureIdMap)
            taken.swap(*gTextureIdMap);
    }
    if (release)
        for (auto& entry : taken)
            release(entry.second, user);
}

namespace GfxDevice_cpp
{
UInt32 NextDeviceSerial()
{
    static std::atomic<UInt32> counter{0};
    return ++counter;
}
} // namespace GfxDevice_cpp

GfxDevice::GfxDevice(MemoryLabel label) : m_MemoryLabel(label), m_DeviceSerial(GfxDevice_cpp::NextDeviceSerial())
{
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    m_Immediate = RequireAllocation(NewWithLabel<ImmediateModeState>(kMemGfxDevice, *this), "immediate mode state");
    // The head is linked to itself, which stands for an empty circular list. Insertion and removal
    // then need no null tests for the neighbours.
    m_BufferListHead.m_ListPrev = m_BufferListHead.m_ListNext = &m_BufferListHead;
}

namespace GfxDevice_cpp
{
SharedMeshDataRelease gSharedMeshDataRelease = nullptr;
SkinPoseDataRelease gSkinPoseDataRelease = nullptr;
} // namespace GfxDevice_cpp

void SetSkinPoseDataRelease(SkinPoseDataRelease release)
{
    GfxDevice_cpp::gSkinPoseDataRelease = release;
}

// This base version uploads nothing but still passes the pose data to the release hook, so the
// caller must not use it afterwards. Null data, or no hook, makes it a no-op.
void GfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const void* poseData)
{
    if (poseData != nullptr && GfxDevice_cpp::gSkinPoseDataRelease != nullptr)
        GfxDevice_cpp::gSkinPoseDataRelease(poseData);
}

void SetSharedMeshDataRelease(SharedMeshDataRelease release)
{
    GfxDevice_cpp::gSharedMeshDataRelease = release;
}

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (data != nullptr && GfxDevice_cpp::gSharedMeshDataRelease != nullptr)
        GfxDevice_cpp::gSharedMeshDataRelease(data);
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    ThreadSharedObject::Release(data, kMemTexture);
}

// Puts the buffer at the front of the list. One that is already linked elsewhere is unlinked
// first, since linking it twice would break the ring; one already at the front is left alone.
void GfxDevice::RegisterBuffer(GfxBuffer* buffer)
{
    if (!buffer || m_BufferListHead.m_ListNext == buffer)
        return;
    if (buffer->IsInList())
        UnregisterBuffer(buffer);
    buffer->m_ListPrev = &m_BufferListHead;
    buffer->m_ListNext = m_BufferListHead.m_ListNext;
    // The old first buffer must be pointed back at the new one before the head's next link is
    // replaced, because that link is the only way to reach it here.
    m_BufferListHead.m_ListNext->m_ListPrev = buffer;
    m_BufferListHead.m_ListNext = buffer;
}

void GfxDevice::UnregisterBuffer(GfxBuffer* buffer)
{
    if (!buffer || !buffer->IsInList())
        return;
    buffer->m_ListPrev->m_ListNext = buffer->m_ListNext;
    buffer->m_ListNext->m_ListPrev = buffer->m_ListPrev;
    buffer->m_ListPrev = buffer->m_ListNext = nullptr;
}

namespace
{
GfxTextureReloader gTextureReloader = nullptr;
}

void SetGfxTextureReloader(GfxTextureReloader reloader)
{
    gTextureReloader = reloader;
}

// Each set bit is handled by itself, in the order 4, 2, 1: flags of 5 call the reloader twice,
// with 4 and then with 1.
void GfxDevice::ReloadResources(UInt32 flags)
{
    // Textures and render textures belong to the texture layer; shaders
    // cannot be reloaded on this platform.
    if ((flags & 4) && gTextureReloader != nullptr)
        gTextureReloader(4);
    if (flags & 2)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & 1) && gTextureReloader != nullptr)
        gTextureReloader(1);
}

GfxDevice::~GfxDevice()
{
    // Pending writes must finish before their bookkeeping is deleted, and before the dynamic VBO
    // they may be writing to goes away.
    SyncAllAsyncWrites();
    delete m_AsyncWrites;
    m_AsyncWrites = nullptr;
    ReleaseDynamicVBO();
    // Buffers that outlive the device would otherwise keep links to a list head that no longer
    // exists.
    while (m_BufferListHead.m_ListNext != &m_BufferListHead)
        UnregisterBuffer(m_BufferListHead.m_ListNext);
    // Derived destructors release the shared resources while their buffer
    // operations still exist; only what needs no back end is left here.
    if (m_Immediate)
        DeleteWithLabel(m_Immediate, kMemGfxDevice);
    m_Immediate = nullptr;
}

// For derived destructors, while DeleteBuffer still reaches the back end. The pointers are cleared
// so that the base destructor, or a second call, finds nothing to free. The Immediate calls use
// m_Immediate untested and must not follow this.
void GfxDevice::ReleaseSharedResources()
{
    if (m_Immediate)
    {
        DeleteWithLabel(m_Immediate, kMemGfxDevice);
        m_Immediate = nullptr;
    }
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void GfxDevice::ReleaseDynamicVBO()
{
    if (m_DynamicVBO)
        DeleteWithLabel(m_DynamicVBO, kMemGfxDevice);
    m_DynamicVBO = nullptr;
}

// Creates the VBO on first use. The result is null if CreateDynamicVBO yields none, and the next
// call then tries again; GetDynamicVBO is for callers that can't go on without one.
DynamicVBO* GfxDevice::TryGetDynamicVBO()
{
    if (!m_DynamicVBO)
    {
        std::lock_guard<std::mutex> lock(gDynamicVBOMutex);
        if (!m_DynamicVBO)
            m_DynamicVBO = CreateDynamicVBO();
    }
    return m_DynamicVBO;
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    return *RequireAllocation(TryGetDynamicVBO(), "the dynamic vertex buffer");
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = false;
    m_ForceCullMode = -1;
    if (m_Immediate)
        m_Immediate->ResetCurrentVertex();
}

void GfxDevice::SetActiveTier(int tier)
{
    GetGraphicsCaps().activeTier = tier;
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    // The sign changes below are a toggle: applied twice for the same setting they would cancel
    // out, so an unchanged value must return here.
    if (invert == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = invert;
    m_Builtins.vectors[BuiltinShaderParamValues::kVecProjectionParams][0] = invert ? -1.0f : 1.0f;
    float* proj = m_Builtins.matrices[BuiltinShaderParamValues::kMatProj].GetPtr();
    proj[5] = -proj[5];
    proj[13] = -proj[13];
    m_DirtyMask |= kGfxDirtyProjectionMatrix;
    UpdateViewProjectionMatrix();
}

// Only the odd-negative-scale bit of the type matters here; it tells the device that the transform
// mirrors geometry.
void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    SetNegativeScale((transformType & kOddNegativeScaleTransform) != 0);
}

// Only marks the world-view product as stale. GetWorldViewMatrix multiplies on demand, so several
// changes in a row cost one multiplication at most.
void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldViewStale = true;
    m_WorldMatrix = matrix;
}

void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_WorldViewStale = true;
    m_Builtins.matrices[BuiltinShaderParamValues::kMatView] = matrix;
    matrix.InvertAffine(m_Builtins.matrices[BuiltinShaderParamValues::kMatInvView]);
    // Setting the view drops the world matrix, so callers must set the view first and the world
    // matrix after it.
    m_WorldMatrix.SetIdentity();
    UpdateViewProjectionMatrix();
    m_DirtyMask |= kGfxDirtyViewMatrix;
}

// Two versions are kept: m_ProjectionMatrix as the caller gave it, and the block's copy converted
// for the device. The real device does the conversion, since the current one may only stand in
// front of it.
void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Matrix4x4f& device = m_Builtins.matrices[BuiltinShaderParamValues::kMatProj];
    device = matrix;
    GetRealGfxDevice().CalculateDeviceProjectionMatrix(device, GetGraphicsCaps().uvStartsAtBottom != 0,
                                                       m_InvertProjectionMatrix);
    m_ProjectionMatrix = matrix;
    // Shaders read the product too: it must follow the new projection.
    UpdateViewProjectionMatrix();
    m_DirtyMask |= kGfxDirtyProjectionMatrix;
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    MultiplyMatrices4x4(m_Builtins.matrices[BuiltinShaderParamValues::kMatProj],
                        m_Builtins.matrices[BuiltinShaderParamValues::kMatView],
                        m_Builtins.matrices[BuiltinShaderParamValues::kMatViewProj]);
}

// Computes view times world when either has changed since the last call, and caches the product
// even though the method is const.
const Matrix4x4f& GfxDevice::GetWorldViewMatrix() const
{
    if (m_WorldViewStale)
    {
        MultiplyMatrices4x4(m_Builtins.matrices[BuiltinShaderParamValues::kMatView], m_WorldMatrix, m_WorldViewMatrix);
        m_WorldViewStale = false;
    }
    return m_WorldViewMatrix;
}

// Matrices are column-major, so element 1 + c * 4 is row 1 of column c. With the OpenGL depth
// range the matrix is left entirely as it is, including the Y direction, whatever invertY says.
void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLDepthRange, bool invertY) const
{
    if (usesOpenGLDepthRange)
        return;
    float* d = m.GetPtr();
    if (invertY)
        for (int c = 0; c < 4; ++c)
            d[1 + c * 4] = -d[1 + c * 4];
    // Clip depth -1..1 becomes 0..1, or 1..0 with a reversed depth buffer.
    const float k = GetGraphicsCaps().usesReversedZBuffer ? -0.5f : 0.5f;
    // New depth is k * z + 0.5 * w. For w = 1 and k = 0.5, z of -1 gives 0 and z of 1 gives 1;
    // with k = -0.5 the results are 1 and 0. Row 3 isn't changed, so each column can be done by
    // itself.
    for (int c = 0; c < 4; ++c)
        d[2 + c * 4] = k * d[2 + c * 4] + 0.5f * d[3 + c * 4];
}

GpuProgram* GfxDevice::CreateGpuProgram(int programType, const core::string& source, void* metadata)
{
    return CreateGpuProgramForRenderer(GetRealGfxDevice().GetRenderer(), programType, source, metadata);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    if (program)
        DeleteWithLabel(program, kMemGfxDevice);
}

// The record is filled before the platform call so that the back end can read the size and flags
// from it. A failure still returns a valid handle, marked with kSurfaceCreateFailed, which the
// caller has to test and later destroy like any other.
RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                        int depth, TextureDimension dim, RenderTextureFormat format,
                                                        UInt32 createFlags)
{
    RenderSurfaceBase* rs = AllocRenderSurface(true);
    rs->textureID = textureID;
    rs->width = width;
    rs->height = height;
    rs->depth = depth;
    rs->samples = samples;
    rs->flags = createFlags;
    rs->dim = dim;
    rs->backBuffer = 0;
    if (!CreateColorRenderSurfacePlatform(rs, format))
        rs->flags |= kSurfaceCreateFailed;
    return RenderSurfaceHandle(rs);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                        int depth, TextureDimension dim, DepthBufferFormat depthFormat,
                                                        UInt32 createFlags)
{
    RenderSurfaceBase* rs = AllocRenderSurface(false);
    rs->textureID = textureID;
    rs->width = width;
    rs->height = height;
    rs->depth = depth;
    rs->samples = samples;
    rs->flags = createFlags;
    rs->dim = dim;
    rs->backBuffer = 0;
    if (!CreateDepthRenderSurfacePlatform(rs, depthFormat))
        rs->flags |= kSurfaceCreateFailed;
    return RenderSurfaceHandle(rs);
}

// Back buffer surfaces are skipped and their handle stays set. Otherwise only the handle passed in
// is cleared; other copies of it point to freed memory afterwards.
void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    if (!handle.object || handle.object->backBuffer)
        return;
    // The global device's writes first; a device used while none is active
    // (one made on its own) finishes its own.
    (IsGfxDeviceActive() ? GetGfxDevice() : *this).ReleaseAsyncWriteResources();
    DestroyRenderSurfacePlatform(handle.object);
    DeallocRenderSurface(handle.object);
    handle.object = nullptr;
}

// The colors array needs room for every active target, as no size is passed; depth must not be
// null.
int GfxDevice::GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth) const
{
    const int count = GetActiveRenderTargetCount();
    for (int i = 0; i < count; ++i)
        colors[i] = GetActiveRenderColorSurface(i);
    *depth = GetActiveRenderDepthSurface();
    return count;
}

// Only colour slot 0 counts, so the width is 0 when that slot has no surface, even with a depth
// surface bound.
int GfxDevice::GetCurrentTargetWidth() const
{
    RenderSurfaceHandle rs = GetActiveRenderColorSurface(0);
    return rs.object ? rs.object->width : 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    RenderSurfaceHandle rs = GetActiveRenderColorSurface(0);
    return rs.object ? rs.object->height : 0;
}

bool GfxDevice::IsCurrentTargetBackBuffer() const
{
    RenderSurfaceHandle rs = GetActiveRenderColorSurface(0);
    return rs.object && rs.object->backBuffer;
}

// Copies the new surface into the existing back buffer record instead of replacing the pointer, so
// handles already given out see the change.
void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color && m_BackBufferColor.object)
    {
        AliasRenderSurfacePlatform(m_BackBufferColor.object, color);
        // The copy above brought along the source's flag, so the mark that protects this record
        // from DestroyRenderSurface has to be set again.
        m_BackBufferColor.object->backBuffer = 1;
    }
    if (depth && m_BackBufferDepth.object)
    {
        AliasRenderSurfacePlatform(m_BackBufferDepth.object, depth);
        m_BackBufferDepth.object->backBuffer = 1;
    }
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    const int size = RenderSurfaceStructMemorySize(colorSurface);
    // Back-end surface records extend the base; the whole block starts zeroed.
    void* memory = RequireAllocation(AllocateWithLabel(size, 16, kMemGfxDevice), "a render surface");
    std::memset(memory, 0, size);
    // Constructs only the base part; the back end's fields behind it keep their zero bytes.
    RenderSurfaceBase* rs = new (memory) RenderSurfaceBase;
    rs->samples = 1;
    rs->colorSurface = colorSurface ? 1 : 0;
    return rs;
}

// Builds a second record for the same surface under another texture id. The copy carries the
// source's id, which is passed to the retain hook as the previous one before the new record is
// returned.
RenderSurfaceBase* GfxDevice::CreateRenderSurfaceAlias(TextureID textureID, RenderSurfaceBase* source)
{
    RenderSurfaceBase* rs = AllocRenderSurface(source->colorSurface != 0);
    AliasRenderSurfacePlatform(rs, source);
    const TextureID previous = rs->textureID;
    rs->textureID = textureID;
    RetainRenderSurfacePlatform(rs, previous);
    return rs;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* rs)
{
    FreeWithLabel(rs, kMemGfxDevice);
}

// A raw copy of the whole record, sized by the source's kind. Both must be colour or both depth,
// or the copy could run past the end of rs; it takes no extra hold on the platform objects.
void GfxDevice::AliasRenderSurfacePlatform(RenderSurfaceBase* rs, RenderSurfaceBase* source)
{
    std::memcpy(rs, source, RenderSurfaceStructMemorySize(source->colorSurface != 0));
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, RenderTextureFormat, DepthBufferFormat)
{
    const int limit = GetGraphicsCaps().maxRenderBufferSize;
    return width <= limit && height <= limit;
}

TextureID GfxDevice::CreateTextureID()
{
    return TextureID(++gTextureIDCounter);
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return ++gComputeBufferIDCounter;
}

// Keeps an existing entry for the id, since emplace doesn't overwrite; use SetNativeTexture to
// replace one.
void GfxDevice::RegisterNativeTexture(TextureID texture, std::intptr_t nativeTex, TextureDimension)
{
    TextureMapWriteLock lock;
    if (gTextureIdMap)
        gTextureIdMap->emplace(texture.m_ID, nativeTex);
}

// Forgets the link without releasing or returning the native texture. RemoveNativeTexture is the
// variant that gives it back.
void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    TextureMapWriteLock lock;
    if (gTextureIdMap)
        gTextureIdMap->erase(texture.m_ID);
}

namespace gfx_device_async_upload
{
GfxAsyncUploadHandlers gHandlers;
}

void SetGfxAsyncUploadHandlers(const GfxAsyncUploadHandlers& handlers)
{
    gfx_device_async_upload::gHandlers = handlers;
}

void GfxDevice::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int stopID)
{
    if (gfx_device_async_upload::gHandlers.upload != nullptr)
        gfx_device_async_upload::gHandlers.upload(*this, timeSliceMs, bufferSizeMB, stopID);
}

void GfxDevice::SyncAsyncResourceUpload(int stopID, void* request, int targetState, int bufferSizeMB)
{
    if (gfx_device_async_upload::gHandlers.sync != nullptr)
        gfx_device_async_upload::gHandlers.sync(*this, stopID, request, targetState, bufferSizeMB);
}

// Creates the dynamic VBO if there is none yet. Chunk handles cleared by the reset can't be drawn
// afterwards, so this belongs between frames.
void GfxDevice::SwapDynamicVBOBuffers(int frameIndex)
{
    if (DynamicVBO* vbo = TryGetDynamicVBO())
        vbo->ResetFrameCounters(UInt32(frameIndex));
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    m_Immediate->AddVertex(x, y, z);
}
void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_Immediate->SetNormal(x, y, z);
}
void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate->SetColor(r, g, b, a);
}
void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    m_Immediate->SetTexCoordAll(x, y, z);
}
void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    m_Immediate->SetTexCoord(unit, x, y, z);
}
void GfxDevice::ImmediateBegin(GfxPrimitiveType type, int channelMask)
{
    m_Immediate->Begin(type, channelMask, false);
}
void GfxDevice::ImmediateEnd()
{
    m_Immediate->End();
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

void GfxDevice::GetGlobalDepthBias(float& bias, float& slopeBias) const
{
    bias = m_GlobalDepthBias;
    slopeBias = m_GlobalSlopeDepthBias;
}

// The begin and end hooks run even with a null callback, so a back end can rely on them as a pair.
void GfxDevice::IssuePluginEvent(void (*callback)(int), int eventID)
{
    BeginPluginEvent();
    if (callback)
        callback(eventID);
    EndPluginEvent();
}

// Copies the bits instead of converting the numbers: an integer 1 is stored as 0x00000001, not as
// 1.0f. The shader must read the vector as integers, with a in the first two components and b in
// the last two.
void GfxDevice::SetSinglePassStereoEyeTargets(const UInt32 a[2], const UInt32 b[2])
{
    float* v = m_Builtins.vectors[BuiltinShaderParamValues::kVecStereoScaleOffset];
    std::memcpy(&v[0], &a[0], 4);
    std::memcpy(&v[1], &a[1], 4);
    std::memcpy(&v[2], &b[0], 4);
    std::memcpy(&v[3], &b[1], 4);
}

// RestoreState mirrors this list. A new field has to be added to both and to GfxDeviceState, or
// CopyState will lose it without notice.
void GfxDevice::SaveState(GfxDeviceState& state) const
{
    state.builtins = m_Builtins;
    state.world = m_WorldMatrix;
    state.projection = m_ProjectionMatrix;
    state.worldView = m_WorldViewMatrix;
    // The flag must travel with the cached product; otherwise an outdated matrix could be taken as
    // current after a restore.
    state.worldViewStale = m_WorldViewStale;
    state.insideFrame = m_InsideFrame;
    state.recording = m_Recording;
    state.initialized = m_Initialized;
    state.cubeFace = m_CurrentCubeFace;
    state.mipLevel = m_CurrentMipLevel;
    state.depthSlice = m_CurrentDepthSlice;
    state.activeEye = m_ActiveEye;
    state.singlePassStereo = m_SinglePassStereo;
    state.invertProjection = m_InvertProjectionMatrix;
    state.userBackfaceMode = m_UserBackfaceMode;
    state.forceCullMode = m_ForceCullMode;
    state.depthBias = m_GlobalDepthBias;
    state.slopeDepthBias = m_GlobalSlopeDepthBias;
}

void GfxDevice::RestoreState(const GfxDeviceState& state)
{
    m_Builtins = state.builtins;
    m_WorldMatrix = state.world;
    m_ProjectionMatrix = state.projection;
    m_WorldViewMatrix = state.worldView;
    m_WorldViewStale = state.worldViewStale;
    m_InsideFrame = state.insideFrame;
    m_Recording = state.recording;
    m_Initialized = state.initialized;
    m_CurrentCubeFace = state.cubeFace;
    m_CurrentMipLevel = state.mipLevel;
    m_CurrentDepthSlice = state.depthSlice;
    m_ActiveEye = state.activeEye;
    m_SinglePassStereo = state.singlePassStereo;
    m_InvertProjectionMatrix = state.invertProjection;
    m_UserBackfaceMode = state.userBackfaceMode;
    m_ForceCullMode = state.forceCullMode;
    m_GlobalDepthBias = state.depthBias;
    m_GlobalSlopeDepthBias = state.slopeDepthBias;
}

void GfxDevice::CopyState(const GfxDevice& source)
{
    GfxDeviceState* state = NewWithLabel<GfxDeviceState>(kMemTempAlloc);
    // Out of memory (reported by the allocator): the state stays this
    // device's own.
    if (state == nullptr)
        return;
    source.SaveState(*state);
    RestoreState(*state);
    DeleteWithLabel(state, kMemTempAlloc);
}

// Checks every surface before changing anything, so a rejected setup leaves the old targets and
// the old mip, face and slice in place. Empty slots pass the check.
void GfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        if (setup.color[i].object && !setup.color[i].object->colorSurface)
        {
            ErrorString("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth.object && setup.depth.object->colorSurface)
    {
        ErrorString("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    m_CurrentMipLevel = setup.mipLevel;
    m_CurrentCubeFace = setup.cubemapFace;
    m_CurrentDepthSlice = setup.depthSlice;
    SetRenderTargetsImpl(setup);
}

// Returns a cached buffer for the kind, remade when it is too small. A later call with a higher
// count may delete it, so callers should fetch it for each draw and not keep it.
GfxDevice::DefaultVertexBuffer GfxDevice::GetDefaultVertexBuffer(DefaultVertexBufferKind kind, int minVertexCount)
{
    const UInt32 stride = kind == kDefaultVertexBufferSpriteNormalsTangents ? 28 : 8;
    const UInt32 n = minVertexCount < 2 ? 1u : UInt32(minVertexCount);
    GfxBuffer*& buffer = m_DefaultVertexBuffers[kind];
    if (buffer && buffer->GetBufferSize() >= n * stride)
        return {buffer, stride};
    if (buffer)
        DeleteBuffer(buffer);
    buffer = nullptr;

    // Rounds the count up to a power of two so that slowly growing requests rarely remake the
    // buffer: 100 vertices with stride 8 give 128 vertices, or 1024 bytes.
    UInt32 count = 1;
    while (count < n)
        count <<= 1;
    UInt32* data = static_cast<UInt32*>(AllocateWithLabel(size_t(count) * stride, 16, kMemTempAlloc));
    // Out of memory (reported by the allocator): no buffer, as when the
    // device cannot make one.
    if (data == nullptr)
        return {nullptr, stride};
    for (UInt32 v = 0; v < count; ++v)
    {
        // Strides are in bytes and data is in 4-byte words, so a vertex takes 2 words, or 7 for
        // the sprite kind, matching the seven floats copied below.
        UInt32* out = data + v * (stride / 4);
        if (kind == kDefaultVertexBufferColors)
        {
            out[0] = 0xFFFFFFFFu;
            out[1] = 0;
        }
        else if (kind == kDefaultVertexBufferNormalsTangents)
        {
            out[0] = 0x00FF0000u;
            out[1] = 0x000000FFu;
        }
        else
        {
            // Normal (0, 0, -1), then tangent (1, 0, 0, -1).
            const float values[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};
            std::memcpy(out, values, sizeof(values));
        }
    }
    GfxBufferDesc desc;
    desc.size = count * stride;
    desc.usage = 1;
    desc.target = 1;
    buffer = CreateBuffer(desc, data, 0);
    FreeWithLabel(data, kMemTempAlloc);
    return {buffer, stride};
}

void GfxDevice::CallPlayerLoopBufferSwap()
{
    GfxDevice& device = GetGfxDevice();
    if (device.SwapsDynamicVBOAfterRender())
        return;
    // Outstanding writes must end before the swap, because the reset lets new chunks reuse the
    // memory they are writing to.
    device.ReleaseAsyncWriteResources();
    device.SwapDynamicVBOBuffers(GetNextDynamicVBOFrameIndex());
}

void GfxThreadableDevice::SetShadersMainThread(GpuProgram* const[6], const GpuProgramParameters* const[6],
                                               const ShaderPropertySheet*, const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

namespace
{
// Shader reads unpack the program data of the device that will run it.
int GetRendererForShaderBlobs()
{
    const GfxDevice* device = gRealGfxDevice != nullptr ? gRealGfxDevice : gGfxDevice;
    return device != nullptr ? int(device->GetRenderer()) : int(kGfxRendererNull);
}
// Property lookups and the time values read the current device's block.
UInt8* GetBuiltinValueBlockForShaders()
{
    // Asks for the device on each call, so shaders follow a change made by SetGfxDevice. The cast
    // relies on the layout checks at the top.
    return gGfxDevice != nullptr ? reinterpret_cast<UInt8*>(&gGfxDevice->GetBuiltinParamValues()) : nullptr;
}
void InstallShaderDeviceQueries(void*)
{
    ShaderForm::SetShaderBlobRendererQuery(&GetRendererForShaderBlobs);
    ShaderForm::SetBuiltinValueBlockQuery(&GetBuiltinValueBlockForShaders);
}
void RemoveShaderDeviceQueries(void*)
{
    ShaderForm::SetShaderBlobRendererQuery(nullptr);
    ShaderForm::SetBuiltinValueBlockQuery(nullptr);
}
InitCleanupRegistration gShaderDeviceQueriesRegistration(&InstallShaderDeviceQueries, &RemoveShaderDeviceQueries);
} // namespace

// Dereferences without a test; where a device may be missing, ask IsGfxDeviceActive first.
GfxDevice& GetGfxDevice()
{
    return *gGfxDevice;
}
GfxDevice& GetGfxDeviceSecondAccessor()
{
    return *gGfxDevice;
}
bool IsGfxDeviceActive()
{
    return gGfxDevice != nullptr;
}
void SetGfxDevice(GfxDevice* device)
{
    gGfxDevice = device;
}
// Falls back to the current device when no separate real one is set, so at least one of the two
// must exist.
GfxDevice& GetRealGfxDevice()
{
    return gRealGfxDevice ? *gRealGfxDevice : *gGfxDevice;
}

// Also makes the calling thread the owner. If another thread is to drive the device, that thread
// must call SetRealGfxDeviceThreadOwner itself.
void SetRealGfxDevice(GfxDevice* device)
{
    gRealGfxDevice = device;
    gRealGfxDeviceOwner = std::this_thread::get_id();
}

void SetRealGfxDeviceThreadOwner()
{
    gRealGfxDeviceOwner = std::this_thread::get_id();
}

// With no real device set, every thread counts as owner.
bool IsRealGfxDeviceThreadOwner()
{
    return gRealGfxDevice == nullptr || gRealGfxDeviceOwner == std::this_thread::get_id();
}

// Leaves gGfxDevice untouched, so it suits a real device that is a separate object;
// DestroyGfxDevice handles the case where both are the same.
void DestroyRealGfxDevice()
{
    if (gRealGfxDevice)
        DeleteWithLabel(gRealGfxDevice, kMemGfxDevice);
    gRealGfxDevice = nullptr;
}

void DestroyGfxDevice()
{
    if (gGfxDevice)
    {
        // When both globals name one object, the second must be cleared too, or it would point to
        // freed memory. gGfxDevice itself stays set during the deletion, so code run by the
        // destructors can still reach it.
        if (gRealGfxDevice == gGfxDevice)
            gRealGfxDevice = nullptr;
        DeleteWithLabel(gGfxDevice, kMemGfxDevice);
        GetGraphicsCaps().ClearStrings();
    }
    gGfxDevice = nullptr;
    // The texture map goes after the device, so its destructors can still look up and unregister
    // textures.
    DestroyTextureIdMap();
    DestroyRenderSurfaceMapOfDevice();
}

void SetActiveGfxThreadingMode(int mode)
{
    gActiveThreadingMode = mode;
}
int GetActiveGfxThreadingMode()
{
    return gActiveThreadingMode;
}

// Moves the origin between top and bottom: y 10 and height 20 in a target of 100 give y 70 and
// height 20. A part below 0 is cut off, so y 90 and height 20 give y 0 and height 10. A negative
// height is turned positive, but nothing is cut at the target's upper end.
GfxRect FlipRectY(const GfxRect& rect, int targetHeight)
{
    const int t = targetHeight - rect.y;
    const int b = t - rect.height;
    GfxRect out = rect;
    out.y = std::max(std::min(b, t), 0);
    out.height = std::max(std::max(b, t) - out.y, 0);
    return out;
}
