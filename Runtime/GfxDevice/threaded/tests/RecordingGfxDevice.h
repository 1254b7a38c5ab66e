/*
 * Puts a call-logging device behind a real client and worker, so tests can check which commands
 * arrived, in what order and with which arguments. A test writes through the client held by
 * RecordingClient, calls Sync to let the worker catch up, then reads the device's logs. Many
 * overrides turn their arguments into one line of text in a shared list; others fill typed lists
 * or counters. Most logs are plain containers without a lock, filled on whichever thread performs
 * the command, so they should be read only after Sync. When a threaded RecordingClient ends, it
 * also compares the command table with how the writers finished their commands.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/ComputeResourceLists.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

// A real device for the worker that notes what reached it.
class RecordingGfxDevice : public FakeGfxDevice
{
public:
    // Adds nothing to its base; the device needs one real object whose address can be handed out
    // and compared later.
    struct Declaration : VertexDeclaration
    {
    };
    void SetViewport(const GfxRect& rect) override
    {
        viewports.push_back(rect.x);
        // Pushed together with the viewport's x, so the same index in both lists describes one
        // call. The depth is -1 as long as no worker has been attached.
        depthsAtViewport.push_back(worker != nullptr ? worker->GetReplayDepth() : -1);
    }
    // As the back ends say once their start-up has finished.
    void MarkInitialized() { m_Initialized = true; }
    void SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const params[6],
                              const UInt8* const values[6]) override
    {
        // Copies the values, because the caller's pointer need not stay valid after the call. Only
        // program slot 0 is looked at, and a missing block or parameter set still pushes an empty
        // entry, so the entries keep step with the calls.
        std::vector<UInt8> block;
        if (values[0] != nullptr && params[0] != nullptr)
            block.assign(values[0], values[0] + params[0]->GetValuesSize());
        preparedValues.push_back(block);
    }
    GpuProgram* CreateGpuProgram(int type, const core::string& source, void*) override
    {
        programSources.push_back(std::string(source.c_str()));
        // A made-up handle that is never null and tells the type: type 2 gives 0x1002. There is no
        // object behind it, so it may be passed around and compared but not dereferenced.
        return reinterpret_cast<GpuProgram*>(std::intptr_t(0x1000 + type));
    }
    void DestroyGpuProgram(GpuProgram*) override { ++programsDestroyed; }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout&) override
    {
        // Counts the requests that get this far, not distinct layouts, since each request is
        // answered with the same object. A caller that keeps its declarations leaves the count
        // lower than its number of draws.
        ++declarationsMade;
        return &declaration;
    }
    void DrawBuffers(GfxBuffer*, const GfxVertexStream*, int, const GfxDrawRange*, int, VertexDeclaration* decl,
                     UInt32) override
    {
        // Keeps just the declaration, which a test can compare with the address of the device's
        // own one.
        drawnWith.push_back(decl);
    }
    // Calls the command table test follows, each with its fields.
    void Note(const std::string& name, std::initializer_list<long long> fields)
    {
        // Builds the name followed by the fields, each after one space: SetStereoTarget with eye 1
        // becomes "SetStereoTarget 1". Flags come out as 0 or 1. The braces at the call sites
        // refuse narrowing, which is why unsigned 64-bit values and addresses are cast to long
        // long there.
        std::string text = name;
        for (long long f : fields)
            text += " " + std::to_string(f);
        noted.push_back(text);
    }
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount,
                                 int baseVertex) override
    {
        // Buffer addresses differ from run to run, so the text holds 1 or 0 for "is the buffer
        // created last". Creating another buffer before the draw is performed turns the 1 into 0.
        // Before the first creation a null buffer matches, as lastBuffer is then null too.
        Note("DrawIndexedNullGeometry", {topology, indexBuffer == lastBuffer, indexCount, instanceCount, baseVertex});
    }
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, UInt32 offset) override
    {
        Note("DrawNullGeometryIndirect", {topology, args, offset});
    }
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                             VertexDeclaration* decl, UInt32 channelMask, GfxPrimitiveType topology,
                             ComputeBufferID argsBuffer, UInt32 argsOffset) override
    {
        // The first stream is read only if there is one. With no streams, its two fields become 0
        // for the buffer match and -1 for the stride.
        Note("DrawBuffersIndirect",
             {indexBuffer == lastBuffer, streamCount, streamCount > 0 && streams[0].buffer == lastBuffer,
              streamCount > 0 ? streams[0].stride : -1, decl == &declaration, channelMask, topology, argsBuffer,
              argsOffset});
    }
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                            TextureID destination, int destinationElement, int destinationMip,
                            int destinationMipCount) override
    {
        Note("CopyTextureElement", {source.m_ID, sourceElement, sourceMip, sourceMipCount, destination.m_ID,
                                    destinationElement, destinationMip, destinationMipCount});
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override
    {
        // A grab goes into two logs: the surfaces here, where their order among resolves and
        // presents can be checked, and the rectangle in the text log.
        surfaceCalls.push_back({"grab", color.object, depth.object});
        Note("GrabIntoRenderTexture", {x, y, width, height});
    }
    void SetWireframe(bool wire) override { Note("SetWireframe", {wire}); }
    // Immediate values, in hundredths.
    static long long H(float v) { return std::llround(v * 100.0f); }
    void ImmediateVertex(float x, float y, float z) override
    {
        // Scaling by 100 and rounding to whole numbers gives text that compares exactly: 0.5 is
        // noted as 50, -0.25 as -25 and 0.126 as 13. The note comes first, then the base class
        // does its own work; the other immediate overrides keep this order.
        Note("ImmediateVertex", {H(x), H(y), H(z)});
        FakeGfxDevice::ImmediateVertex(x, y, z);
    }
    void ImmediateNormal(float x, float y, float z) override
    {
        Note("ImmediateNormal", {H(x), H(y), H(z)});
        FakeGfxDevice::ImmediateNormal(x, y, z);
    }
    void ImmediateColor(float r, float g, float b, float a) override
    {
        Note("ImmediateColor", {H(r), H(g), H(b), H(a)});
        FakeGfxDevice::ImmediateColor(r, g, b, a);
    }
    void ImmediateTexCoordAll(float x, float y, float z) override
    {
        Note("ImmediateTexCoordAll", {H(x), H(y), H(z)});
        FakeGfxDevice::ImmediateTexCoordAll(x, y, z);
    }
    void ImmediateTexCoord(int unit, float x, float y, float z) override
    {
        Note("ImmediateTexCoord", {unit, H(x), H(y), H(z)});
        FakeGfxDevice::ImmediateTexCoord(unit, x, y, z);
    }
    void SetActiveContext(void* context) override
    {
        // The context is printed as a number and not dereferenced, so a test can pass an invented
        // constant and expect that same number in the text.
        Note("SetActiveContext", {static_cast<long long>(std::uintptr_t(context))});
    }
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                          int colorSpace) override
    {
        Note("CreateSparseTexture", {texture.m_ID, width, height, format, mipCount, colorSpace});
        SparseTextureInfo info;
        // The two sides differ, so a caller that gets this answer back can tell width from height
        // if they were swapped on the way.
        info.tileWidth = 32;
        info.tileHeight = 16;
        return info;
    }
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const UInt8* data, int dataSize,
                                 int rowPitch) override
    {
        // The last byte shows that the payload arrived to its end: for the four bytes 1, 2, 3, 9
        // the field is 9. Null or empty data gives -1 and is not read.
        Note("UploadSparseTextureTile", {texture.m_ID, tileX, tileY, mip, dataSize, rowPitch,
                                         data != nullptr && dataSize > 0 ? data[dataSize - 1] : -1});
    }
    // Surface operations note whether they got the device's own records
    // (the real surfaces of the client's records the test names).
    bool Own(const RenderSurfaceBase* rs) const
    {
        // Compares addresses only, so a surface with equal contents but another address does not
        // count as the device's own. Null gives false unless the list itself holds null.
        for (const RenderSurfaceBase* r : ownSurfaces)
            if (r == rs)
                return true;
        return false;
    }
    // The test fills this list before the calls are performed; while it is empty, surfaces are
    // noted as 0. It has no lock, so it must not be changed while the worker may be reading it.
    std::vector<const RenderSurfaceBase*> ownSurfaces;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        Note("SetBackBufferColorDepthSurface", {Own(color), Own(depth)});
    }
    void AliasRenderSurfacePlatform(RenderSurfaceBase* rs, RenderSurfaceBase* source) override
    {
        Note("AliasRenderSurfacePlatform", {Own(rs), Own(source)});
    }
    void RetainRenderSurfacePlatform(RenderSurfaceBase* rs, TextureID previous) override
    {
        // Noted before the base class runs, so the texture ID in the text is the one the surface
        // had on arrival. The surface is dereferenced and must not be null.
        Note("RetainRenderSurfacePlatform", {Own(rs), rs->textureID.m_ID, previous.m_ID});
        FakeGfxDevice::RetainRenderSurfacePlatform(rs, previous);
    }
    void DiscardContents(RenderSurfaceHandle& rs) override { Note("DiscardContents", {Own(rs.object)}); }
    void GenerateRenderSurfaceMips(RenderSurfaceHandle rs) override
    {
        Note("GenerateRenderSurfaceMips", {Own(rs.object)});
    }
    void SetRenderTargetsMemorylessHint(RenderSurfaceBase* rs, int flags) override
    {
        Note("SetRenderTargetsMemorylessHint", {Own(rs), flags});
    }
    void CopyTexture(TextureID source, TextureID destination) override
    {
        Note("CopyTexture", {source.m_ID, destination.m_ID});
    }
    void RegisterNativeTexture(TextureID texture, std::intptr_t native, TextureDimension dim) override
    {
        Note("RegisterNativeTexture", {texture.m_ID, static_cast<long long>(native), dim});
    }
    void UnregisterNativeTexture(TextureID texture) override { Note("UnregisterNativeTexture", {texture.m_ID}); }
    void UploadTextureCubeArray(TextureID texture, const UInt8* data, UInt64 faceDataSize, int width, int cubeCount,
                                TextureFormat format, int mipCount, UInt32 uploadFlags, int colorSpace) override
    {
        // The whole payload covers six faces per cube: 16 bytes per face and 2 cubes make 192, so
        // the byte noted is the one at index 191. The product is computed in 64 bits, and the data
        // must really be that long.
        const UInt64 size = faceDataSize * UInt64(cubeCount) * 6;
        Note("UploadTextureCubeArray", {texture.m_ID, static_cast<long long>(faceDataSize), width, cubeCount, format,
                                        mipCount, uploadFlags, colorSpace, size > 0 ? data[size - 1] : -1});
    }
    void SetTextures(int shaderType, int count, const GfxTextureParam* textures) override
    {
        // Looks at the second entry, which shows that the array arrived beyond its first element.
        // With fewer than two entries the three fields are -1, 0 and -1.
        Note("SetTextures", {shaderType, count, count > 1 ? textures[1].textureUnit : -1,
                             count > 1 ? textures[1].textureID.m_ID : 0, count > 1 ? textures[1].samplerUnit : -1});
    }
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        Note("CreateGPUSkinPoseBuffer", {});
        // The address of a member serves as the pose handle. The later pose calls compare against
        // it, so a 1 in their text means the device got its own handle back.
        return reinterpret_cast<GPUSkinPoseBuffer*>(&poseCell);
    }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* pose) override
    {
        Note("DeleteGPUSkinPoseBuffer", {pose == reinterpret_cast<GPUSkinPoseBuffer*>(&poseCell)});
    }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* pose, const void* data) override
    {
        // Only the first byte of the pose data is read, so the data must not be null, and a test
        // can mark it by that byte.
        Note("UpdateSkinPoseBuffer",
             {pose == reinterpret_cast<GPUSkinPoseBuffer*>(&poseCell), *static_cast<const UInt8*>(data)});
    }
    void SkinOnGPU(const GfxVertexStream& source, GfxBuffer* skin, GPUSkinPoseBuffer* pose, GfxBuffer* output,
                   int vertexCount, int bonesPerVertex, UInt32 channels, bool flush) override
    {
        Note("SkinOnGPU", {source.buffer == lastBuffer, source.stride, skin == lastBuffer,
                           pose == reinterpret_cast<GPUSkinPoseBuffer*>(&poseCell), output == lastBuffer, vertexCount,
                           bonesPerVertex, channels, flush});
    }
    void SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value) override
    {
        Note("SetComputeBufferCounterValue", {id, value});
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset) override
    {
        Note("CopyComputeBufferCount", {source, destination, offset});
    }
    void SetRandomWriteTargetTexture(int index, TextureID texture) override
    {
        Note("SetRandomWriteTargetTexture", {index, texture.m_ID});
    }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override
    {
        Note("SetRandomWriteTargetBuffer", {index, id});
        FakeGfxDevice::SetRandomWriteTargetBuffer(index, id);
    }
    void ClearRandomWriteTargets() override { Note("ClearRandomWriteTargets", {}); }
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID args, UInt32 offset) override
    {
        Note("DispatchComputeProgramIndirect", {static_cast<long long>(std::uintptr_t(program)), args, offset});
    }
    ComputeProgram* CreateComputeProgram(const UInt8*, size_t size) override
    {
        // The handle carries the size: 16 bytes give 0x2010, which an indirect dispatch then
        // prints as 8208. As with the GPU programs, nothing lies behind it.
        return reinterpret_cast<ComputeProgram*>(std::uintptr_t(0x2000 + size));
    }
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID args,
                                         UInt32 offset) override
    {
        Note("DrawIndexedNullGeometryIndirect", {topology, indexBuffer == lastBuffer, args, offset});
    }
    void ForwardToVRModule(void* a, void* b) override
    {
        Note("ForwardToVRModule",
             {static_cast<long long>(std::uintptr_t(a)), static_cast<long long>(std::uintptr_t(b))});
    }
    void SetStereoTarget(int eye) override { Note("SetStereoTarget", {eye}); }
    void InvalidateActiveDepthStencil(int flags) override { Note("InvalidateActiveDepthStencil", {flags}); }
    void SetSinglePassStereo(int mode) override { Note("SetSinglePassStereo", {mode}); }
    void InvokeNativePluginCallbacks(void* argument) override
    {
        Note("InvokeNativePluginCallbacks", {static_cast<long long>(std::uintptr_t(argument))});
    }
    void IssuePluginEvent(void (*callback)(int), int eventID) override
    {
        Note("IssuePluginEvent", {eventID});
        // The callback really runs, on the thread that performs the command and after the note has
        // been written. It must not be null.
        callback(eventID);
    }
    void SaveStats() override
    {
        Note("SaveStats", {});
        // Goes on to the GfxDevice version by name, so noting the call does not replace its work.
        // RestoreStats and SetMaxBufferedFrames do the same.
        GfxDevice::SaveStats();
    }
    void RestoreStats() override
    {
        Note("RestoreStats", {});
        GfxDevice::RestoreStats();
    }
    void SetMaxBufferedFrames(int count) override
    {
        Note("SetMaxBufferedFrames", {count});
        GfxDevice::SetMaxBufferedFrames(count);
    }
    void RenderTargetBarrier() override { Note("RenderTargetBarrier", {}); }
    void Flush() override { Note("Flush", {}); }
    // Reads one byte through the argument, so it must point to readable memory when the command is
    // performed; that byte identifies it in the text.
    void ReleaseAsyncCommandArg(void* arg) override { Note("ReleaseAsyncCommandArg", {*static_cast<UInt8*>(arg)}); }
    void ImmediateBegin(GfxPrimitiveType type, int channelMask) override
    {
        Note("ImmediateBegin", {type, channelMask});
        FakeGfxDevice::ImmediateBegin(type, channelMask);
    }
    void ImmediateEnd() override
    {
        Note("ImmediateEnd", {});
        FakeGfxDevice::ImmediateEnd();
    }
    void* GetNativeGfxDevice() override { return &poseCell; }
    void* GetNativeTexturePointer(TextureID texture) override
    {
        // Derived from the ID, so the answer can be predicted: ID 5 gives 80. Compute buffers use
        // a factor of 32, which keeps the two queries apart for equal IDs other than 0.
        return reinterpret_cast<void*>(std::uintptr_t(texture.m_ID) * 16);
    }
    void* GetNativeVertexBufferPointer(GfxBuffer* buffer) override
    {
        // The vertex query answers with the address of one member and the index query with that of
        // another, so mixing them up shows. A buffer other than the last one created gets null
        // from both.
        return buffer == lastBuffer ? &lastBuffer : nullptr;
    }
    void* GetNativeIndexBufferPointer(GfxBuffer* buffer) override { return buffer == lastBuffer ? &noted : nullptr; }
    void* GetNativeComputeBufferPointer(ComputeBufferID id) override
    {
        return reinterpret_cast<void*>(std::uintptr_t(id) * 32);
    }
    // Two different answers, so the caller can see that the flag reached the device.
    RenderTextureFormat GetDefaultRTFormat(bool linear) override { return linear ? 7 : 5; }
    bool ReservedTrueQuery() override { return false; }
    // Used for its address alone, both as the pose handle and as the native device pointer.
    int poseCell = 0;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data, UInt32 flags) override
    {
        // The fake makes the buffer; remembering it here is what lets later calls be noted as
        // using the newest buffer.
        lastBuffer = FakeGfxDevice::CreateBuffer(desc, data, flags);
        return lastBuffer;
    }
    // A frame state the test turns invalid; the repair answers as told and,
    // when it succeeds, makes the state valid.
    bool IsValidFrameState() override { return validFrame; }
    bool HandleInvalidState() override
    {
        repairThreads.push_back(std::this_thread::get_id());
        // A failed repair leaves the state invalid, so the next check still answers false. The
        // thread ID stored above shows which thread was asked to repair.
        validFrame = repairAnswer;
        return repairAnswer;
    }
    void BeginFrame() override { ++framesBegun; }
    void EndFrame() override { ++framesEnded; }
    // Atomic, because the test may turn it invalid while the worker's thread reads it. The repair
    // answer and the list of threads are plain, so they are to be set beforehand and read after
    // Sync.
    std::atomic<bool> validFrame{true};
    bool repairAnswer = true;
    std::vector<std::thread::id> repairThreads;
    // Atomic counters, so a test may poll them while the worker is still running.
    std::atomic<int> framesBegun{0}, framesEnded{0};
    GfxBuffer* lastBuffer = nullptr;
    std::vector<std::string> noted;

    // Counted as a back end counts its direct draws.
    void DrawNullGeometry(GfxPrimitiveType, int vertexCount, int instanceCount) override
    {
        // Goes to the frame statistics and leaves no text. The first argument is vertexCount / 3
        // in whole numbers, whatever the topology: 10 vertices give 3.
        GetFrameStats().AddDraw(vertexCount / 3, vertexCount, instanceCount, true);
    }
    void UploadTexture2D(TextureID, TextureDimension, const UInt8* data, int size, int, int, TextureFormat, int, UInt32,
                         int, int) override
    {
        // Copies the bytes, so the entry stays right after the caller reuses its memory. A size of
        // 0 gives an empty entry.
        uploads.push_back(std::vector<UInt8>(data, data + size));
    }
    // Per call: the texture units, then the buffer and target bindings.
    void UpdateComputeResources(const ComputeTextureList* textures, const void*, const ComputeBufferList* buffers,
                                const ComputeBufferList* targets) override
    {
        // One flat list per call, in which a null list adds nothing. Texture unit 2, buffer
        // binding 4 and target binding 1 give 2, 4, 1. Nothing separates the groups, so distinct
        // numbers help to tell them apart.
        std::vector<int> seen;
        for (int i = 0; textures != nullptr && i < textures->count; ++i)
            seen.push_back(textures->items[i].unit);
        for (const ComputeBufferList* list : {buffers, targets})
            for (int i = 0; list != nullptr && i < list->count; ++i)
                seen.push_back(list->items[i].binding);
        computeResources.push_back(seen);
    }
    // Stored as a copy, in one list shared with the buffer names, so their relative order is kept.
    // The name must not be null.
    void SetTextureName(TextureID, const char* name) override { names.push_back(name); }
    void SetBufferName(GfxBuffer*, const char* name) override { names.push_back(name); }
    bool CaptureScreenshot(int, int, int, int, UInt8* out) override
    {
        // Marks just the first byte, which is enough for the caller to see that its own memory was
        // written. The output needs room for at least that byte.
        out[0] = 42;
        return true;
    }

    void BeginDynamicBatching(UInt32 drawChannels, UInt32 availableChannels, UInt32 stride, VertexDeclaration* decl,
                              size_t vertexCapacity, size_t indexCapacity, GfxPrimitiveType topology) override
    {
        batchCalls.push_back({1, drawChannels, availableChannels, stride, UInt64(vertexCapacity), UInt64(indexCapacity),
                              UInt64(topology)});
        // Kept beside the log, since the rows hold only integers; it shows the declaration of the
        // latest begin.
        batchDeclaration = decl;
    }
    void DynamicBatchMesh(const Matrix4x4f& matrix, const void* vertexData, UInt32 firstVertex, UInt32 vertexCount,
                          const UInt16* indices, UInt32 indexCount, bool flagA, bool flagB) override
    {
        // One matrix element and the first vertex byte stand for their blocks. The element loses
        // its fraction, 2.5 becoming 2, and must not be negative, as that conversion to unsigned
        // is undefined. The index pointer is stored as a number and not read.
        batchCalls.push_back({2, UInt64(matrix.Get(0, 3)), *static_cast<const UInt8*>(vertexData), firstVertex,
                              vertexCount, UInt64(std::uintptr_t(indices)), indexCount, UInt64(flagA), UInt64(flagB)});
    }
    void EndDynamicBatching(int transformType) override { batchCalls.push_back({3, UInt64(transformType)}); }

    // Called by the test directly and leaves no note. It fills the handles of the base class,
    // whereas SetBackBufferColorDepthSurface above only notes its call and leaves them as they
    // are.
    void SetBackBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        m_BackBufferColor = RenderSurfaceHandle(color);
        m_BackBufferDepth = RenderSurfaceHandle(depth);
    }
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override { targets.push_back(setup); }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        surfaceCalls.push_back({"resolve color", source.object, destination.object});
    }
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override
    {
        surfaceCalls.push_back({"resolve depth", color.object, depth.object});
    }
    void PresentFrame() override { surfaceCalls.push_back({"present", nullptr, nullptr}); }
    void PresentFrameFromWorker(int target) override
    {
        // The target becomes part of the name, as in "present 2", so this entry differs from the
        // plain "present" of PresentFrame.
        surfaceCalls.push_back({"present " + std::to_string(target), nullptr, nullptr});
    }

    // A resolve with the real surfaces it got, or a present.
    struct SurfaceCall
    {
        std::string name;
        RenderSurfaceBase* first;
        RenderSurfaceBase* second;
        // Lets a test compare whole lists of calls in one expectation. Names are compared as text
        // and surfaces by address.
        bool operator==(const SurfaceCall&) const = default;
    };

    // Set by RecordingClient after the client exists, and used only to ask for the replay depth.
    GfxDeviceWorker* worker = nullptr;
    std::vector<GfxRenderTargetSetup> targets;
    // Grabs, resolves and presents share this list, so their order relative to each other can be
    // checked.
    std::vector<SurfaceCall> surfaceCalls;
    std::vector<int> viewports;
    std::vector<int> depthsAtViewport;
    std::vector<std::vector<UInt8>> preparedValues;
    std::vector<std::string> programSources;
    std::vector<std::vector<UInt8>> uploads;
    std::vector<VertexDeclaration*> drawnWith;
    std::vector<std::string> names;
    std::vector<std::vector<int>> computeResources;
    // Per batching call: 1 begin, 2 mesh, 3 end, then its arguments.
    std::vector<std::vector<UInt64>> batchCalls;
    VertexDeclaration* batchDeclaration = nullptr;
    int programsDestroyed = 0;
    int declarationsMade = 0;
    // The one object returned for each layout, living as long as the device.
    Declaration declaration;
};

// A client over a recording device, threaded with its render thread or
// direct; the device belongs to the client's worker.
// The command rows whose writers ended otherwise than the row's reply allows
// (a writer waiting for an acknowledgement that never comes, one not waiting
// for one that comes, one submitting where the worker gives no room back),
// each as "name: row reply, writer ending"; rows no writer of this client
// wrote are not looked at.
inline std::vector<std::string> RowsNotRepliedAsWritten(const GfxDeviceClient& client)
{
    // Indexed by the reply values, so the names must stay in the order of gfx_commands::Reply.
    static const char* const kReplyNames[] = {"none", "publish", "acknowledge"};
    struct Row
    {
        const char* name;
        GfxCommand id;
        gfx_commands::Reply reply;
    };
// Turns a table row called X into {"X", kGfxCmd_X, its reply} and ignores the other columns. A row
// added to the command table is therefore checked here without further changes.
#define GFX_COMMAND_TEST_ROW(name, id, reply, writer, recording, route) {#name, kGfxCmd_##name, gfx_commands::reply},
    static const Row kRows[] = {GFX_COMMANDS(GFX_COMMAND_TEST_ROW)};
#undef GFX_COMMAND_TEST_ROW
    std::vector<std::string> slips;
    for (const Row& row : kRows)
    {
        const int ending = client.WriterEnding(row.id);
        const bool acknowledged = row.reply == gfx_commands::Acknowledge;
        // An acknowledge row accepts only a writer that ended with acknowledge. A publish row
        // accepts publish or none, and a none row accepts only none. The test with < relies on
        // acknowledge having the highest value of the three.
        const bool fits = acknowledged ? ending == gfx_commands::Acknowledge
                                       : ending < int(gfx_commands::Acknowledge) &&
                                             (row.reply == gfx_commands::Publish || ending == gfx_commands::None);
        // A negative ending means the client wrote no such command. It has to be ruled out first,
        // because the ending is also an index into the names. A publish row whose writer waited
        // gives "X: publish, writer acknowledge".
        if (ending >= 0 && !fits)
            slips.push_back(std::string(row.name) + ": " + kReplyNames[row.reply] + ", writer " + kReplyNames[ending]);
    }
    return slips;
}

// Ties the lifetime of client and device to a test's scope. The logs have to be read before the
// scope ends, since the device goes with the client.
struct RecordingClient
{
    explicit RecordingClient(bool threaded) : threaded(threaded)
    {
        device = NewWithLabel<RecordingGfxDevice>(kMemGfxDevice);
        // The device must exist before the client that is built over it, and the worker can be
        // asked for only once the client exists. The pointer is in place before the constructor
        // returns, so viewports set by the test see it.
        client = CreateGfxDeviceClient(device, threaded);
        device->worker = client->GetWorker();
    }
    // Every threaded use walks the command table with its writers' endings.
    ~RecordingClient()
    {
        if (threaded)
        {
            // Has to run before the deletion, as it reads the client. Comparing with an empty list
            // makes a failure print the offending rows, and EXPECT carries on afterwards, so the
            // client is still deleted.
            EXPECT_EQ(std::vector<std::string>{}, RowsNotRepliedAsWritten(*client));
        }
        DeleteWithLabel(client, kMemGfxDevice);
    }
    // Waits until the worker performed everything written so far.
    void Sync() { client->FinishRendering(); }

    bool threaded;
    // A plain pointer through which tests reach the logs; it is not deleted separately here.
    RecordingGfxDevice* device;
    GfxDeviceClient* client;
};

// The words of a stream's storage from its start.
inline std::vector<UInt32> StreamWords(ThreadedStreamBuffer& stream, size_t count)
{
    // Copies the words, so later writes to the stream do not change the result. The count must not
    // exceed the storage, as nothing checks it here.
    const UInt32* words = static_cast<const UInt32*>(stream.GetReadBuffer());
    return std::vector<UInt32>(words, words + count);
}
