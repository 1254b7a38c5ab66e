// Textures beyond 2D, sparse textures, immediate mode, contexts, indirect
// draws, skinning, compute targets and resource uploads through the client,
// and their worker side.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

using namespace gfx_stream;

namespace gfx_device_client_more
{
// The hint names a client surface; the worker swaps it for the real one on replay. The flags
// travel as unsigned and turn back into int there, and the padding keeps the size a multiple of
// eight with 8-byte pointers.
struct MemorylessHint
{
    void* surface;
    UInt32 flags, padding;
};
// The padding after the texture id puts the 64-bit native handle at offset 8. An intptr_t is
// widened into that field and narrowed back by the worker, so the handle survives the trip
// unchanged.
struct NativeTexture
{
    UInt32 texture, padding;
    UInt64 native;
    UInt32 dimension, padding2;
};
// Header of a slice upload, followed in the stream by one data block. The block's length is not
// stored: the worker computes it again as elementSize times count, so both fields must describe
// exactly the bytes written.
struct TextureArrayUpload
{
    UInt32 texture, padding;
    UInt64 elementSize;
    UInt32 width, height, count, format, mipCount, uploadFlags, colorSpace, padding2;
};
// Here faceSize is the size of one cube face, and the data block that follows holds cubeCount
// times six of them. The factor of six is not stored, so the writer and the reader both have to
// apply it.
struct CubeArrayUpload
{
    UInt32 texture, padding;
    UInt64 faceSize;
    UInt32 width, cubeCount, format, mipCount, uploadFlags, colorSpace;
};
// The result field points at a variable on the calling thread's stack, through which the worker
// answers. Six 32-bit fields come first, so the pointer lands at offset 24 without a gap.
struct SparseTexture
{
    UInt32 texture, width, height, format, mipCount, colorSpace;
    GfxDevice::SparseTextureInfo* result;
};
// Six 4-byte fields and no pointer, so 4-byte alignment is enough. A size of 0 says that no data
// block follows the record.
struct SparseTile
{
    UInt32 texture, x, y, mip, size, rowPitch;
};
// The pointers are the client's own objects, not the device's. The worker resolves them on replay,
// so they have to stay alive until the command has run.
struct SkinRecord
{
    void* sourceBuffer;
    UInt32 sourceStride, sourcePadding;
    void* skin;
    void* pose;
    void* output;
    UInt32 vertexCount, bonesPerVertex, channels, flush;
};
// Fixed head of an indirect draw. As many GfxCmdVertexStream records as streamCount says follow it
// in the stream.
struct IndirectDraw
{
    void* indexBuffer;
    UInt32 streamCount, padding;
    void* declaration;
    UInt32 channelMask, topology, argsBuffer, argsOffset;
};
// Unlike the lists of a dispatch, the kernel, constant buffer and uniform objects travel as bare
// pointers. They must therefore outlive the call that records them, until the worker has replayed
// it.
struct ResolveResources
{
    void* program;
    ComputeKernelResources* kernel;
    ComputeConstantBufferLayouts* constantBuffers;
    ComputeUniformList* uniforms;
    UInt8 merge, padding[7];
};
// The lists of a dispatch travel by value, each a count and its items: a
// recorded list replays after the caller's lists are gone.
constexpr int kMaxComputeResourceItems = 16;

// Writes a count and then, only if it is above zero, the items as one 8-aligned block.
// ReadComputeList skips the block under the same condition; if the two tests differed, every later
// read in the stream would be shifted.
template <class List> void WriteComputeList(ThreadedStreamBuffer& s, const List* list)
{
    // A null list is written as an empty one, a negative count becomes 0, and a count of 20
    // becomes 16, which keeps the first sixteen items.
    const int count = list != nullptr ? std::clamp(list->count, 0, kMaxComputeResourceItems) : 0;
    WriteU32(s, UInt32(count));
    if (count > 0)
        std::memcpy(s.GetWriteDataPointer(UInt32(sizeof(list->items[0]) * size_t(count)), 8), list->items,
                    sizeof(list->items[0]) * size_t(count));
}

// Counterpart of WriteComputeList. The items are not copied: the returned list points into the
// stream's memory, so it is good for the device call that follows and must not be kept. Item has
// to be the same type as the elements that were written.
template <class List, class Item> List ReadComputeList(ThreadedStreamBuffer& s)
{
    List list;
    // The minimum is taken on unsigned values before the conversion to int, so the count ends up
    // between 0 and 16 and cannot turn negative.
    list.count = int(std::min<UInt32>(ReadU32(s), UInt32(kMaxComputeResourceItems)));
    if (list.count > 0)
        list.items = static_cast<const Item*>(s.GetReadDataPointer(UInt32(sizeof(Item) * size_t(list.count)), 8));
    return list;
}
// The target state sits in a 64-bit field although the calls take an int. The two padding fields
// fill the gaps around the 8-byte members.
struct ResourceUploadSync
{
    SInt32 stopID, padding;
    void* request;
    UInt64 targetState;
    SInt32 bufferSizeMB, padding2;
};

// What callers hold as a ComputeProgram pointer is in fact a ComputeProgramCell, and the device's
// program is read out of it at the moment of the call. On the worker that means at replay, so a
// program stored in the cell by an earlier command is seen. Null stays null.
ComputeProgram* RealProgram(void* cell)
{
    return cell != nullptr ? static_cast<ComputeProgramCell*>(cell)->program : nullptr;
}
} // namespace gfx_device_client_more

using namespace gfx_device_client_more;

// The call has two routes, as do the other client methods here. If the command tests false, the
// real device is called at once with the proxies resolved on this thread; otherwise the arguments
// are recorded and the worker resolves them.
void GfxDeviceClient::SkinOnGPU(const GfxVertexStream& source, GfxBuffer* skin, GPUSkinPoseBuffer* pose,
                                GfxBuffer* output, int vertexCount, int bonesPerVertex, UInt32 channels, bool flush)
{
    // The pose pointer handed to callers is the client's proxy in disguise, hence the cast. The
    // real pose buffer is its real member.
    ThreadedGPUSkinPoseBuffer* proxy = reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(pose);
    Command<kGfxCmd_SkinOnGPU> command(*this, kOpenLater);
    if (!command)
    {
        // The caller's stream is const, so a copy takes the real buffer and keeps the stride.
        GfxVertexStream real = source;
        real.buffer = RealBuffer(source.buffer);
        return Real().SkinOnGPU(real, RealBuffer(skin), proxy != nullptr ? proxy->real : nullptr, RealBuffer(output),
                                vertexCount, bonesPerVertex, channels, flush);
    }
    command.Open();
    // The record keeps the client pointers as they are. Resolving them here would read proxies on
    // the recording thread, perhaps before the worker has run the commands that fill them in.
    const SkinRecord record = {source.buffer,       source.stride,          0,        skin,           pose, output,
                               UInt32(vertexCount), UInt32(bonesPerVertex), channels, flush ? 1u : 0u};
    WriteRecord8(S(), record);
}

// Rebuilds the arguments of SkinOnGPU, resolving each proxy only now, after the commands ahead of
// it in the stream have run. A null pose is passed on as null.
void GfxDeviceWorker::ReadSkinOnGPU(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const SkinRecord r = ReadRecord8<SkinRecord>(s);
    // Only the buffer and the stride of the vertex stream are carried in the record, so these are
    // the two fields set here.
    GfxVertexStream source;
    source.buffer = RealBuffer(static_cast<GfxBuffer*>(r.sourceBuffer));
    source.stride = r.sourceStride;
    ThreadedGPUSkinPoseBuffer* pose = static_cast<ThreadedGPUSkinPoseBuffer*>(r.pose);
    // The vertex and bone counts crossed as unsigned and go back to int. The flush value was
    // written as 0 or 1, so testing its low byte is enough to recover the bool.
    d.SkinOnGPU(source, RealBuffer(static_cast<GfxBuffer*>(r.skin)), pose != nullptr ? pose->real : nullptr,
                RealBuffer(static_cast<GfxBuffer*>(r.output)), int(r.vertexCount), int(r.bonesPerVertex), r.channels,
                (r.flush & 0xFF) != 0);
}

void GfxDeviceClient::SetRenderTargetsMemorylessHint(RenderSurfaceBase* rs, int flags)
{
    // No Open call follows here, unlike in the methods that pass kOpenLater. Those have something
    // to check or prepare first, while this one can write its record straight away.
    Command<kGfxCmd_SetRenderTargetsMemorylessHint> command(*this);
    if (!command)
        return Real().SetRenderTargetsMemorylessHint(RealSurface(rs), flags);
    const MemorylessHint record = {rs, UInt32(flags), 0};
    WriteRecord8(S(), record);
}

void GfxDeviceWorker::ReadSetRenderTargetsMemorylessHint(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const MemorylessHint r = ReadRecord8<MemorylessHint>(s);
    d.SetRenderTargetsMemorylessHint(RealSurface(r.surface), int(r.flags));
}

void GfxDeviceClient::GenerateRenderSurfaceMips(RenderSurfaceHandle rs)
{
    Command<kGfxCmd_GenerateRenderSurfaceMips> command(*this);
    if (!command)
        return Real().GenerateRenderSurfaceMips(RenderSurfaceHandle(RealSurface(rs.object)));
    // Only the object inside the handle travels; the worker wraps the real surface in a new
    // handle.
    WritePtr(S(), rs.object);
}

void GfxDeviceWorker::ReadGenerateRenderSurfaceMips(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.GenerateRenderSurfaceMips(RenderSurfaceHandle(RealSurface(ReadPtr<void>(s))));
}

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, std::intptr_t nativeTex, TextureDimension dim)
{
    Command<kGfxCmd_RegisterNativeTexture> command(*this);
    if (!command)
        return Real().RegisterNativeTexture(texture, nativeTex, dim);
    // The order of the initialisers is the order of the struct's fields, with a 0 for each padding
    // field. Leaving one out would move the values after it into the wrong fields.
    const NativeTexture record = {texture.m_ID, 0, UInt64(nativeTex), UInt32(dim), 0};
    WriteRecord8(S(), record);
}

void GfxDeviceWorker::ReadRegisterNativeTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const NativeTexture r = ReadRecord8<NativeTexture>(s);
    d.RegisterNativeTexture(TextureID(r.texture), std::intptr_t(r.native), TextureDimension(r.dimension));
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    Command<kGfxCmd_UnregisterNativeTexture> command(*this);
    if (!command)
        return Real().UnregisterNativeTexture(texture);
    WriteU32(S(), texture.m_ID);
}

void GfxDeviceWorker::ReadUnregisterNativeTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.UnregisterNativeTexture(TextureID(ReadU32(s)));
}

namespace
{
// The stream's data blocks carry 32-bit sizes: a larger upload would reach
// the device with its size cut and its bytes read past the block.
bool FitsDataBlock(UInt64 elementSize, UInt64 elements, const char* what)
{
    // Dividing the limit, rather than multiplying the sizes, keeps the test itself from
    // overflowing, and the zero check guards the division. With 1024 elements the limit is 4194303
    // bytes each: 4194304 times 1024 is 4294967296, one more than 32 bits can hold.
    if (elements == 0 || elementSize <= UInt64(0xFFFFFFFFu) / elements)
        return true;
    // Both numbers take at most 20 digits, so the message fits the buffer with either of the
    // method names passed in here.
    char text[160];
    std::snprintf(text, sizeof(text), "%s: %llu bytes of %llu elements are more than one upload can carry", what,
                  static_cast<unsigned long long>(elementSize), static_cast<unsigned long long>(elements));
    ErrorString(text);
    return false;
}
} // namespace

void GfxDeviceClient::UploadTexture2DArray(TextureID texture, const UInt8* data, UInt64 sliceDataSize, int width,
                                           int height, int sliceCount, TextureFormat format, int mipCount,
                                           UInt32 uploadFlags, int colorSpace)
{
    // Opening is put off because the size check below may still drop the upload, and a dropped
    // upload must not leave a started command without its record in the stream.
    Command<kGfxCmd_UploadTexture2DArray> command(*this, kOpenLater);
    if (!command)
        return Real().UploadTexture2DArray(texture, data, sliceDataSize, width, height, sliceCount, format, mipCount,
                                           uploadFlags, colorSpace);
    // The limit concerns the stream's data block only, so the check comes after the direct route,
    // which hands the full 64-bit size to the device.
    if (!FitsDataBlock(sliceDataSize, UInt64(UInt32(sliceCount)), "UploadTexture2DArray"))
        return;
    command.Open();
    const TextureArrayUpload record = {texture.m_ID,
                                       0,
                                       sliceDataSize,
                                       UInt32(width),
                                       UInt32(height),
                                       UInt32(sliceCount),
                                       UInt32(format),
                                       UInt32(mipCount),
                                       uploadFlags,
                                       UInt32(colorSpace),
                                       0};
    WriteRecord8(S(), record);
    // The narrowing to 32 bits loses nothing for a size that passed the check: 4 slices of 65536
    // bytes give a block of 262144. Bit 0 of the upload flags also decides how the block is
    // written, and the worker passes the same bit when it reads.
    WriteDataBlock(command, data, UInt32(sliceDataSize * UInt64(sliceCount)), (uploadFlags & 1) != 0);
}

void GfxDeviceWorker::ReadUploadTexture2DArray(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const TextureArrayUpload r = ReadRecord8<TextureArrayUpload>(s);
    // The block length is worked out again from the record, as a 64-bit product that is then
    // narrowed just as on the client. Length and flag must match what was written, or the reads
    // after this one start at the wrong place.
    const UInt8* data = ReadDataBlock(s, UInt32(r.elementSize * r.count), (r.uploadFlags & 1) != 0);
    d.UploadTexture2DArray(TextureID(r.texture), data, r.elementSize, int(r.width), int(r.height), int(r.count),
                           TextureFormat(r.format), int(r.mipCount), r.uploadFlags, int(r.colorSpace));
    // The release has to come after the device call, because that call still reads from data.
    ReleaseScratchAfterUpload();
}

void GfxDeviceClient::UploadTextureCubeArray(TextureID texture, const UInt8* data, UInt64 faceDataSize, int width,
                                             int cubeCount, TextureFormat format, int mipCount, UInt32 uploadFlags,
                                             int colorSpace)
{
    Command<kGfxCmd_UploadTextureCubeArray> command(*this, kOpenLater);
    if (!command)
        return Real().UploadTextureCubeArray(texture, data, faceDataSize, width, cubeCount, format, mipCount,
                                             uploadFlags, colorSpace);
    // The elements counted are faces, six per cube. One cube allows faces of up to 715827882
    // bytes. A negative cube count turns into a huge unsigned one, so the limit falls to 0 and any
    // face with a size above 0 is refused.
    if (!FitsDataBlock(faceDataSize, UInt64(UInt32(cubeCount)) * 6, "UploadTextureCubeArray"))
        return;
    command.Open();
    const CubeArrayUpload record = {
        texture.m_ID,     0,           faceDataSize,      UInt32(width), UInt32(cubeCount), UInt32(format),
        UInt32(mipCount), uploadFlags, UInt32(colorSpace)};
    WriteRecord8(S(), record);
    // Two cubes with faces of 1024 bytes make twelve faces and a block of 12288 bytes.
    WriteDataBlock(command, data, UInt32(faceDataSize * UInt64(cubeCount) * 6), (uploadFlags & 1) != 0);
}

void GfxDeviceWorker::ReadUploadTextureCubeArray(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const CubeArrayUpload r = ReadRecord8<CubeArrayUpload>(s);
    // faceSize is 64 bits wide and stands first in the product, so the whole multiplication is
    // done in 64 bits before the cast.
    const UInt8* data = ReadDataBlock(s, UInt32(r.faceSize * r.cubeCount * 6), (r.uploadFlags & 1) != 0);
    d.UploadTextureCubeArray(TextureID(r.texture), data, r.faceSize, int(r.width), int(r.cubeCount),
                             TextureFormat(r.format), int(r.mipCount), r.uploadFlags, int(r.colorSpace));
    ReleaseScratchAfterUpload();
}

// This call returns a value, so it cannot simply record and go on. The worker stores its answer
// through a pointer to the local result, which ties the life of this stack frame to the replay of
// the command.
GfxDevice::SparseTextureInfo GfxDeviceClient::CreateSparseTexture(TextureID texture, int width, int height,
                                                                  TextureFormat format, int mipCount, int colorSpace)
{
    Command<kGfxCmd_CreateSparseTexture> command(*this, kOpenLater);
    if (!command)
        return Real().CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
    SparseTextureInfo result;
    {
        command.Open();
        const SparseTexture record = {texture.m_ID,     UInt32(width),      UInt32(height), UInt32(format),
                                      UInt32(mipCount), UInt32(colorSpace), &result};
        WriteRecord8(S(), record);
        // The command is ended by hand instead of at the end of the scope, because result is read
        // right afterwards. Both the read and the return rely on the worker having written it by
        // then.
        command.End();
    }
    return result;
}

// The answer goes back through the caller's memory and not through the stream. The pointer is
// valid only while CreateSparseTexture is still on the stack of the thread that called it.
void GfxDeviceWorker::ReadCreateSparseTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const SparseTexture r = ReadRecord8<SparseTexture>(s);
    *r.result = d.CreateSparseTexture(TextureID(r.texture), int(r.width), int(r.height), TextureFormat(r.format),
                                      int(r.mipCount), int(r.colorSpace));
}

// Sends a tile as a small record with an optional data block. On the direct route the device gets
// the caller's data and size unchanged, while the recorded route first brings them to a common
// form.
void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const UInt8* data,
                                              int dataSize, int rowPitch)
{
    Command<kGfxCmd_UploadSparseTextureTile> command(*this, kOpenLater);
    if (!command)
        return Real().UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, rowPitch);
    // Null data, a zero size and a negative size all become 0. The worker then sees a null pointer
    // with size 0, never a length without bytes behind it.
    const UInt32 size = data != nullptr && dataSize > 0 ? UInt32(dataSize) : 0;
    command.Open();
    const SparseTile record = {texture.m_ID, UInt32(tileX), UInt32(tileY), UInt32(mip), size, UInt32(rowPitch)};
    WriteRecord(S(), &record, sizeof(record), false);
    // An empty tile gets no block at all. The worker makes the same test on the recorded size, and
    // the two must stay in step.
    if (size > 0)
        WriteDataBlock(command, data, size, false);
}

void GfxDeviceWorker::ReadUploadSparseTextureTile(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const SparseTile r = ReadRecord4<SparseTile>(s);
    // Reading a block when the size is 0 would consume bytes that belong to the next command.
    const UInt8* data = r.size > 0 ? ReadDataBlock(s, r.size, false) : nullptr;
    d.UploadSparseTextureTile(TextureID(r.texture), int(r.x), int(r.y), int(r.mip), data, int(r.size), int(r.rowPitch));
    ReleaseScratchAfterUpload();
}

void GfxDeviceClient::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                                         TextureID destination, int destinationElement, int destinationMip,
                                         int destinationMipCount)
{
    Command<kGfxCmd_CopyTextureElement> command(*this);
    if (!command)
        return Real().CopyTextureElement(source, sourceElement, sourceMip, sourceMipCount, destination,
                                         destinationElement, destinationMip, destinationMipCount);
    // A plain array serves as the record, so the position of a value is its only name: 0 to 3 are
    // the source, 4 to 7 the destination. ReadCopyTextureElement uses the same indices, and a
    // change here needs the same change there.
    const UInt32 record[8] = {
        source.m_ID,      UInt32(sourceElement),      UInt32(sourceMip),      UInt32(sourceMipCount),
        destination.m_ID, UInt32(destinationElement), UInt32(destinationMip), UInt32(destinationMipCount)};
    WriteRecord(S(), record, sizeof(record), false);
}

void GfxDeviceWorker::ReadCopyTextureElement(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    UInt32 r[8];
    // The words are copied out of the stream in one block of 32 bytes. Negative ints come back
    // intact, since they crossed as unsigned values of the same width.
    std::memcpy(r, s.GetReadDataPointer(sizeof(r), 4), sizeof(r));
    d.CopyTextureElement(TextureID(r[0]), int(r[1]), int(r[2]), int(r[3]), TextureID(r[4]), int(r[5]), int(r[6]),
                         int(r[7]));
}

void GfxDeviceClient::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                                        int sourceX, int sourceY, int width, int height, TextureID destination,
                                        int destinationElement, int destinationMip, int destinationMipCount,
                                        int destinationX, int destinationY)
{
    Command<kGfxCmd_CopyTextureRegion> command(*this);
    if (!command)
        return Real().CopyTextureRegion(source, sourceElement, sourceMip, sourceMipCount, sourceX, sourceY, width,
                                        height, destination, destinationElement, destinationMip, destinationMipCount,
                                        destinationX, destinationY);
    // Words 0 to 7 hold the source with its offset and the size of the region, words 8 to 13 the
    // destination with its own offset. Width and height appear once, as the region has the same
    // size on both sides.
    const UInt32 record[14] = {source.m_ID,
                               UInt32(sourceElement),
                               UInt32(sourceMip),
                               UInt32(sourceMipCount),
                               UInt32(sourceX),
                               UInt32(sourceY),
                               UInt32(width),
                               UInt32(height),
                               destination.m_ID,
                               UInt32(destinationElement),
                               UInt32(destinationMip),
                               UInt32(destinationMipCount),
                               UInt32(destinationX),
                               UInt32(destinationY)};
    WriteRecord(S(), record, sizeof(record), false);
}

void GfxDeviceWorker::ReadCopyTextureRegion(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    UInt32 r[14];
    // Fourteen words make 56 bytes. The size comes from the array, so the array's length has to
    // follow the one in CopyTextureRegion.
    std::memcpy(r, s.GetReadDataPointer(sizeof(r), 4), sizeof(r));
    d.CopyTextureRegion(TextureID(r[0]), int(r[1]), int(r[2]), int(r[3]), int(r[4]), int(r[5]), int(r[6]), int(r[7]),
                        TextureID(r[8]), int(r[9]), int(r[10]), int(r[11]), int(r[12]), int(r[13]));
}

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    Command<kGfxCmd_ImmediateVertex> command(*this);
    if (!command)
        return Real().ImmediateVertex(x, y, z);
    const float v[3] = {x, y, z};
    WriteRecord(S(), v, sizeof(v), false);
}

// Shared reader of the commands whose payload is three floats; the id picks the device call.
// Whatever is neither a vertex nor a normal goes to ImmediateTexCoordAll, so a new command sent
// through here needs its own branch.
void GfxDeviceWorker::ReadImmediateVector3(GfxCommand id, ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    float v[3];
    std::memcpy(v, s.GetReadDataPointer(sizeof(v), 4), sizeof(v));
    if (id == kGfxCmd_ImmediateVertex)
        d.ImmediateVertex(v[0], v[1], v[2]);
    else if (id == kGfxCmd_ImmediateNormal)
        d.ImmediateNormal(v[0], v[1], v[2]);
    else
        d.ImmediateTexCoordAll(v[0], v[1], v[2]);
}

void GfxDeviceWorker::ReadImmediateVertex(ThreadedStreamBuffer& s)
{
    ReadImmediateVector3(kGfxCmd_ImmediateVertex, s);
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    Command<kGfxCmd_ImmediateNormal> command(*this);
    if (!command)
        return Real().ImmediateNormal(x, y, z);
    const float v[3] = {x, y, z};
    WriteRecord(S(), v, sizeof(v), false);
}

void GfxDeviceWorker::ReadImmediateNormal(ThreadedStreamBuffer& s)
{
    ReadImmediateVector3(kGfxCmd_ImmediateNormal, s);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    Command<kGfxCmd_ImmediateColor> command(*this);
    if (!command)
        return Real().ImmediateColor(r, g, b, a);
    // A colour has four components, which is why it does not go through the shared three-float
    // reader.
    const float v[4] = {r, g, b, a};
    WriteRecord(S(), v, sizeof(v), false);
}

void GfxDeviceWorker::ReadImmediateColor(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    float v[4];
    std::memcpy(v, s.GetReadDataPointer(sizeof(v), 4), sizeof(v));
    d.ImmediateColor(v[0], v[1], v[2], v[3]);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    Command<kGfxCmd_ImmediateTexCoordAll> command(*this);
    if (!command)
        return Real().ImmediateTexCoordAll(x, y, z);
    const float v[3] = {x, y, z};
    WriteRecord(S(), v, sizeof(v), false);
}

void GfxDeviceWorker::ReadImmediateTexCoordAll(ThreadedStreamBuffer& s)
{
    ReadImmediateVector3(kGfxCmd_ImmediateTexCoordAll, s);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Command<kGfxCmd_ImmediateTexCoord> command(*this);
    if (!command)
        return Real().ImmediateTexCoord(unit, x, y, z);
    // The unit goes ahead of the floats as a separate word, so the worker has to read it first. It
    // is written unsigned and read signed, which gives the same int back.
    WriteU32(S(), UInt32(unit));
    const float v[3] = {x, y, z};
    WriteRecord(S(), v, sizeof(v), false);
}

void GfxDeviceWorker::ReadImmediateTexCoord(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const int unit = ReadI32(s);
    float v[3];
    std::memcpy(v, s.GetReadDataPointer(sizeof(v), 4), sizeof(v));
    d.ImmediateTexCoord(unit, v[0], v[1], v[2]);
}

void GfxDeviceClient::ImmediateBegin(GfxPrimitiveType type, int channelMask)
{
    Command<kGfxCmd_ImmediateBegin> command(*this);
    if (!command)
        return Real().ImmediateBegin(type, channelMask);
    WriteU32(S(), UInt32(type));
    WriteI32(S(), channelMask);
}

void GfxDeviceWorker::ReadImmediateBegin(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    // The type is read into a local before the call because C++ leaves the order in which
    // arguments are evaluated open. With two reads inside one call the fields could be swapped; a
    // single read, of the last field, is fine. The other readers here follow the same pattern.
    const UInt32 type = ReadU32(s);
    d.ImmediateBegin(GfxPrimitiveType(type), ReadI32(s));
}

void GfxDeviceClient::ImmediateEnd()
{
    // This runs before the command is created, so whatever it records comes ahead of the draw in
    // the stream and not in the middle of it.
    BeforeDrawCall();
    Command<kGfxCmd_ImmediateEnd> command(*this);
    if (!command)
        return Real().ImmediateEnd();
}

void GfxDeviceWorker::ReadImmediateEnd(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    d.ImmediateEnd();
}

// The client's two back buffer surfaces stay the same objects across a change of context; only the
// real surfaces behind them are replaced. Handles that callers already hold thus remain usable.
void GfxDeviceClient::SetActiveContext(void* context)
{
    Command<kGfxCmd_SetActiveContext> command(*this, kOpenLater);
    if (!command)
    {
        Real().SetActiveContext(context);
        // The device is asked after the switch, since its back buffers may differ from one context
        // to the next.
        static_cast<ClientRenderSurface*>(m_BackBufferColor.object)->real = Real().GetBackBufferColorSurface().object;
        static_cast<ClientRenderSurface*>(m_BackBufferDepth.object)->real = Real().GetBackBufferDepthSurface().object;
        return;
    }
    command.Open();
    WritePtr(S(), context);
    // The proxies themselves are sent, so that the worker can update them. On this route the
    // client leaves their real members alone, because the new surfaces are not known until the
    // switch has been replayed.
    WritePtr(S(), m_BackBufferColor.object);
    WritePtr(S(), m_BackBufferDepth.object);
}

void GfxDeviceWorker::ReadSetActiveContext(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    void* context = ReadPtr<void>(s);
    ClientRenderSurface* color = ReadPtr<ClientRenderSurface>(s);
    ClientRenderSurface* depth = ReadPtr<ClientRenderSurface>(s);
    // The switch has to come before the two queries below, or the proxies would be given the
    // surfaces of the context being left.
    d.SetActiveContext(context);
    color->real = d.GetBackBufferColorSurface().object;
    depth->real = d.GetBackBufferDepthSurface().object;
}

void GfxDeviceClient::DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int streamCount,
                                          VertexDeclaration* decl, UInt32 channelMask, GfxPrimitiveType topology,
                                          ComputeBufferID argsBuffer, UInt32 argsOffset)
{
    BeforeDrawCall();
    Command<kGfxCmd_DrawBuffersIndirect> command(*this, kOpenLater);
    if (!command)
    {
        // The direct route resolves at most eight streams into a local array. With twelve streams,
        // the first eight are drawn and the device is told eight.
        GfxVertexStream real[8];
        const int n = streamCount < 8 ? streamCount : 8;
        for (int i = 0; i < n; ++i)
        {
            real[i] = streams[i];
            real[i].buffer = RealBuffer(streams[i].buffer);
        }
        return Real().DrawBuffersIndirect(RealBuffer(indexBuffer), real, n, GetRealVertexDeclaration(Real(), decl),
                                          channelMask, topology, argsBuffer, argsOffset);
    }
    command.Open();
    // The args buffer is an id and not a pointer, so it needs no resolving on either route. The
    // index buffer and the declaration are client objects and are resolved by the worker.
    const IndirectDraw record = {indexBuffer, UInt32(streamCount), 0,          decl,
                                 channelMask, UInt32(topology),    argsBuffer, argsOffset};
    WriteRecord8(S(), record);
    // One record per stream, in order. Their number has to equal the streamCount in the head,
    // which is what tells the worker how many follow.
    for (int i = 0; i < streamCount; ++i)
    {
        const GfxCmdVertexStream s = {streams[i].buffer, streams[i].stride, 0};
        WriteRecord8(S(), s);
    }
}

void GfxDeviceWorker::ReadDrawBuffersIndirect(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const IndirectDraw r = ReadRecord8<IndirectDraw>(s);
    GfxVertexStream streams[8];
    // The count given to the device is the one returned here, not the one in the record, so it
    // matches the entries of the local array.
    const int streamCount = ReadRealVertexStreams(s, r.streamCount, streams);
    d.DrawBuffersIndirect(RealBuffer(static_cast<GfxBuffer*>(r.indexBuffer)), streams, streamCount,
                          GetRealVertexDeclaration(d, static_cast<VertexDeclaration*>(r.declaration)), r.channelMask,
                          GfxPrimitiveType(r.topology), r.argsBuffer, r.argsOffset);
}

void GfxDeviceClient::SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value)
{
    Command<kGfxCmd_SetComputeBufferCounterValue> command(*this);
    if (!command)
        return Real().SetComputeBufferCounterValue(id, value);
    WriteU32(S(), id);
    WriteU32(S(), value);
}

void GfxDeviceWorker::ReadSetComputeBufferCounterValue(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 buffer = ReadU32(s);
    d.SetComputeBufferCounterValue(buffer, ReadU32(s));
}

void GfxDeviceClient::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset)
{
    Command<kGfxCmd_CopyComputeBufferCount> command(*this);
    if (!command)
        return Real().CopyComputeBufferCount(source, destination, offset);
    // Three words in the order source, destination, offset. Swapping the two ids would still read
    // without an error but copy the count the wrong way, so the reader has to keep this order.
    WriteU32(S(), source);
    WriteU32(S(), destination);
    WriteU32(S(), offset);
}

void GfxDeviceWorker::ReadCopyComputeBufferCount(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 source = ReadU32(s);
    const UInt32 destination = ReadU32(s);
    d.CopyComputeBufferCount(source, destination, ReadU32(s));
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    // The flag is client state and is set while recording, on both routes, without waiting for the
    // worker. It is set whatever the index or the texture is, and textures and buffers share it.
    m_RandomWriteBound = true;
    Command<kGfxCmd_SetRandomWriteTargetTexture> command(*this);
    if (!command)
        return Real().SetRandomWriteTargetTexture(index, texture);
    WriteU32(S(), UInt32(index));
    WriteU32(S(), texture.m_ID);
}

void GfxDeviceWorker::ReadSetRandomWriteTargetTexture(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const int index = ReadI32(s);
    d.SetRandomWriteTargetTexture(index, TextureID(ReadU32(s)));
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    m_RandomWriteBound = true;
    Command<kGfxCmd_SetRandomWriteTargetBuffer> command(*this);
    if (!command)
        return Real().SetRandomWriteTargetBuffer(index, id);
    WriteU32(S(), UInt32(index));
    WriteU32(S(), id);
}

void GfxDeviceWorker::ReadSetRandomWriteTargetBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const int index = ReadI32(s);
    d.SetRandomWriteTargetBuffer(index, ReadU32(s));
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    // Clears the shared flag at once on the client, although on the recorded route the device's
    // targets are unbound only when the worker gets there.
    m_RandomWriteBound = false;
    Command<kGfxCmd_ClearRandomWriteTargets> command(*this);
    if (!command)
        return Real().ClearRandomWriteTargets();
}

void GfxDeviceWorker::ReadClearRandomWriteTargets(ThreadedStreamBuffer&)
{
    m_RealDevice->ClearRandomWriteTargets();
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources* kernel,
                                                     ComputeConstantBufferLayouts* constantBuffers,
                                                     ComputeUniformList* uniforms, bool merge)
{
    // A null program is dropped before a command exists, so nothing reaches the stream or the
    // device.
    if (program == nullptr)
        return;
    Command<kGfxCmd_ResolveComputeProgramResources> command(*this);
    if (!command)
        return Real().ResolveComputeProgramResources(RealProgram(program), kernel, constantBuffers, uniforms, merge);
    // The program goes in as the client's cell, and the worker looks up the real one. The empty
    // braces zero the seven padding bytes, so no stray memory ends up in the stream.
    const ResolveResources record = {program, kernel, constantBuffers, uniforms, UInt8(merge ? 1 : 0), {}};
    WriteRecord8(S(), record);
}

void GfxDeviceWorker::ReadResolveComputeProgramResources(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const ResolveResources r = ReadRecord8<ResolveResources>(s);
    d.ResolveComputeProgramResources(RealProgram(r.program), r.kernel, r.constantBuffers, r.uniforms, r.merge != 0);
}

// The direct route passes the caller's lists through untouched, so the limit of sixteen items and
// its messages concern recorded calls only.
void GfxDeviceClient::UpdateComputeResources(const ComputeTextureList* textures, const void* samplers,
                                             const ComputeBufferList* buffers,
                                             const ComputeBufferList* randomWriteTargets)
{
    Command<kGfxCmd_UpdateComputeResources> command(*this, kOpenLater);
    if (!command)
        return Real().UpdateComputeResources(textures, samplers, buffers, randomWriteTargets);
    // The samplers are the textures' own kinds; the list has no more.
    (void)samplers;
    // The lists are cut later, in WriteComputeList; this loop only reports it. With 20 buffers,
    // items 0 to 15 are bound and 16 to 19 are left out, and the call still goes ahead.
    for (const auto* list : {buffers, randomWriteTargets})
        if (list != nullptr && list->count > kMaxComputeResourceItems)
            ErrorString("UpdateComputeResources: more than 16 buffers; the rest are not bound");
    if (textures != nullptr && textures->count > kMaxComputeResourceItems)
        ErrorString("UpdateComputeResources: more than 16 textures; the rest are not bound");
    // The lists travel by value (the caller's may change as soon as written),
    // so the row only submits.
    command.Open();
    // All three lists are written, even those that are null, since the worker reads three counts
    // without asking. Buffers and random write targets have the same layout, so a swap of the two
    // would go unnoticed by the reader.
    WriteComputeList(S(), textures);
    WriteComputeList(S(), buffers);
    WriteComputeList(S(), randomWriteTargets);
}

void GfxDeviceWorker::ReadUpdateComputeResources(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const ComputeTextureList textures = ReadComputeList<ComputeTextureList, ComputeTextureBinding>(s);
    const ComputeBufferList buffers = ReadComputeList<ComputeBufferList, ComputeBufferBinding>(s);
    const ComputeBufferList targets = ReadComputeList<ComputeBufferList, ComputeBufferBinding>(s);
    // The device gets pointers to three lists on this stack, whose items still lie in the stream.
    // A list that was null for the caller arrives as one with a count of 0, and the samplers are
    // null.
    d.UpdateComputeResources(&textures, nullptr, &buffers, &targets);
}

void GfxDeviceClient::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID args, UInt32 offset)
{
    if (program == nullptr)
        return;
    Command<kGfxCmd_DispatchComputeProgramIndirect> command(*this);
    if (!command)
        return Real().DispatchComputeProgramIndirect(RealProgram(program), args, offset);
    WritePtr(S(), program);
    WriteU32(S(), args);
    WriteU32(S(), offset);
}

void GfxDeviceWorker::ReadDispatchComputeProgramIndirect(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    // Each field is read in its own statement, program first, to keep the order in which they were
    // written. The program is looked up in its cell at this point, not when the draw was recorded.
    ComputeProgram* program = RealProgram(ReadPtr<void>(s));
    const UInt32 args = ReadU32(s);
    d.DispatchComputeProgramIndirect(program, args, ReadU32(s));
}

void GfxDeviceClient::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID args, UInt32 offset)
{
    Command<kGfxCmd_DrawNullGeometryIndirect> command(*this);
    if (!command)
        return Real().DrawNullGeometryIndirect(topology, args, offset);
    WriteU32(S(), UInt32(topology));
    WriteU32(S(), args);
    WriteU32(S(), offset);
}

void GfxDeviceWorker::ReadDrawNullGeometryIndirect(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 topology = ReadU32(s);
    const UInt32 args = ReadU32(s);
    d.DrawNullGeometryIndirect(GfxPrimitiveType(topology), args, ReadU32(s));
}

void GfxDeviceClient::DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer,
                                                      ComputeBufferID args, UInt32 offset)
{
    Command<kGfxCmd_DrawIndexedNullGeometryIndirect> command(*this);
    if (!command)
        return Real().DrawIndexedNullGeometryIndirect(topology, RealBuffer(indexBuffer), args, offset);
    WriteU32(S(), UInt32(topology));
    // A pointer stands between the 32-bit words, so the worker must call ReadPtr at exactly this
    // place; a word read there would put the rest of the stream out of step.
    WritePtr(S(), indexBuffer);
    WriteU32(S(), args);
    WriteU32(S(), offset);
}

void GfxDeviceWorker::ReadDrawIndexedNullGeometryIndirect(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 topology = ReadU32(s);
    GfxBuffer* ib = RealBuffer(ReadPtr<GfxBuffer>(s));
    const UInt32 args = ReadU32(s);
    d.DrawIndexedNullGeometryIndirect(GfxPrimitiveType(topology), ib, args, ReadU32(s));
}

void GfxDeviceClient::ForwardToVRModule(void* a, void* b)
{
    Command<kGfxCmd_ForwardToVRModule> command(*this);
    if (!command)
        return Real().ForwardToVRModule(a, b);
    WriteU32(S(), UInt32(reinterpret_cast<uintptr_t>(a)));
    WriteU32(S(), UInt32(reinterpret_cast<uintptr_t>(b)));
}

void GfxDeviceWorker::ReadForwardToVRModule(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 a = ReadU32(s);
    const UInt32 b = ReadU32(s);
    d.ForwardToVRModule(reinterpret_cast<void*>(uintptr_t(a)), reinterpret_cast<void*>(uintptr_t(b)));
}

void GfxDeviceClient::AsyncResourceUpload(int timeSliceMs, int bufferSizeMB, int stopID)
{
    Command<kGfxCmd_AsyncResourceUpload> command(*this);
    if (!command)
        return Real().AsyncResourceUpload(timeSliceMs, bufferSizeMB, stopID);
    // The stream order is time slice, buffer size, stop id, the same as the parameters. All three
    // are plain ints, so a mix-up would not show as a type error.
    WriteI32(S(), timeSliceMs);
    WriteI32(S(), bufferSizeMB);
    WriteI32(S(), stopID);
}

void GfxDeviceWorker::ReadAsyncResourceUpload(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const int slice = ReadI32(s);
    const int size = ReadI32(s);
    d.AsyncResourceUpload(slice, size, ReadI32(s));
}

void GfxDeviceClient::SyncAsyncResourceUpload(int stopID, void* request, int targetState, int bufferSizeMB)
{
    Command<kGfxCmd_SyncAsyncResourceUpload> command(*this, kOpenLater);
    if (!command)
        return Real().SyncAsyncResourceUpload(stopID, request, targetState, bufferSizeMB);
    // The caller needs the upload now: its row submits, so the worker sees it
    // without a later submit.
    command.Open();
    // The state passes through UInt32 first, so that a negative value is not sign-extended: -1 is
    // stored as 4294967295. The worker cuts it back to 32 bits and gets -1 again.
    const ResourceUploadSync record = {stopID, 0, request, UInt64(UInt32(targetState)), bufferSizeMB, 0};
    WriteRecord8(S(), record);
}

void GfxDeviceWorker::ReadSyncAsyncResourceUpload(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const ResourceUploadSync r = ReadRecord8<ResourceUploadSync>(s);
    // The request pointer is handed on as the caller gave it, without any proxy to resolve, so it
    // must still be valid when the worker reaches this command.
    d.SyncAsyncResourceUpload(r.stopID, r.request, int(UInt32(r.targetState)), r.bufferSizeMB);
}
