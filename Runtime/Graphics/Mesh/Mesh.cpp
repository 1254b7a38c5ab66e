/*
 * Keeps a mesh's vertices, indices and sub-meshes in a reference-counted record, and its device
 * buffers in a second one. Edits first take a private copy of the data record when someone else
 * holds it, then set dirty flags; the next upload or buffer request turns those flags into buffer
 * writes. An upload leaves the old buffers to draws that still hold them, and adds triangle lists
 * for strips and quads behind the original indices. Changes to geometry drop what was derived from
 * it, such as skin buffers, bone bounds and stored collision bytes. Users linked to the mesh are
 * told of changes, of new bounds and of its deletion.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshIndexScan.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/utilities/UniqueIDGenerator.h"

IMPLEMENT_REGISTER_CLASS(Mesh, 43, 0);

// SendMeshMessage passes the mesh itself as the data of these messages, which is why they are
// declared with the mesh's type record.
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", MessageIdentifier::kNoOptions, Mesh::GetClassTypeRecord());
MessageIdentifier kDidModifyMeshBounds("OnDidModifyMeshBounds", MessageIdentifier::kNoOptions,
                                       Mesh::GetClassTypeRecord());
// Sent at the start of CleanupBeforeDestroy, while receivers can still read the mesh's data.
MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", MessageIdentifier::kNoOptions, Mesh::GetClassTypeRecord());
MessageIdentifier kMeshFilterChanged("OnMeshFilterChanged");

namespace mesh_object
{
// The device drops the reference a mesh upload hands it.
void ReleaseSharedMeshDataReference(SharedMeshData* data)
{
    // The label is read from the record itself, so memory goes back under the label it was
    // allocated with.
    ThreadSharedObject::Release(data, data->m_Label);
}
// The comma operator runs the installation during static initialisation; the bool exists only so
// that there is something to initialise.
const bool gSharedMeshDataReleaseInstalled = (SetSharedMeshDataRelease(&ReleaseSharedMeshDataReference), true);

UniqueIDGenerator* gMeshIDs = nullptr;
// The normals-only layout of the mesh module's own drawing.
StaticVertexFormat gNormalsVertexFormat(1u << kShaderChannelNormal);

// Created at first use, and nothing here deletes it afterwards. AwakeAfterLoad draws an ID from it
// and CleanupBeforeDestroy gives the ID back.
UniqueIDGenerator& MeshIDs()
{
    if (gMeshIDs == nullptr)
        gMeshIDs =
            RequireAllocation(NewWithLabel<UniqueIDGenerator>(kMemDefault, kMemDefault), "the UniqueIDGenerator");
    return *gMeshIDs;
}

// Uploads pass target 1 for vertex streams and 2 for indices. The usage comes from the mesh's
// dynamic flag at the time of the call, so a mesh that turns dynamic needs another upload before
// its buffers reflect it.
GfxBufferDesc MakeBufferDesc(UInt32 size, int target, UInt8 flags)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.usage = (flags & Mesh::kDynamic) != 0 ? 1 : 0;
    desc.target = target;
    return desc;
}

// Lets only the second-usage bit through. The mesh's other flag bits, such as the dirty ones, are
// its own bookkeeping and must not reach the buffer calls.
UInt32 BufferFlags(UInt8 flags)
{
    return (flags & Mesh::kSecondUsage) != 0 ? Mesh::kSecondUsage : 0;
}
// Bounds of the positions a sub-mesh's indices reach; indices past the vertex
// count are skipped, and nothing reached leaves the bounds empty. highest is
// the highest of the indices, known to the caller that has just scanned them;
// readable is how many bytes may be read from the positions' start.
// Aligned to a cache line: its loop is the hot part of every index upload,
// and its speed otherwise moved by a tenth with where the linker happened to
// place it among unrelated code.
__attribute__((aligned(64))) AABB SubMeshBoundsBelow(const UInt16* indices, UInt32 indexCount,
                                                     const StrideIterator& positions, UInt32 vertexCount,
                                                     UInt32 highest, UInt64 readable)
{
    AABB bounds;
    if (indices == nullptr || indexCount == 0 || positions.pointer == nullptr)
        return bounds;
    // Starting from an inverted box lets the first position replace both ends, and it stays
    // recognisable if no position is ever read.
    Vector3f min(INFINITY, INFINITY, INFINITY), max(-INFINITY, -INFINITY, -INFINITY);
    if (highest < vertexCount)
    {
        // Every index reaches a vertex: four-lane minimum and maximum, with the
        // same comparisons as Min and Max (a not-a-number position is taken).
        typedef float Lanes __attribute__((vector_size(16)));
        const Lanes none = {INFINITY, INFINITY, INFINITY, 0.0f};
        // Four running pairs cut the chain of dependent minimum and maximum
        // steps to a quarter (for finite positions the result is that of one
        // chain).
        Lanes lo[4] = {none, none, none, none}, hi[4] = {-none, -none, -none, -none};
        // Indices are taken four at a time, one for each running pair, and the remainder goes into
        // the first pairs. With 10 indices the main loop handles 8 and the tail puts the last two
        // into pairs 0 and 1.
        const auto reduce = [&](const auto& load)
        {
            const UInt16* at = indices;
            const UInt16* const quadsEnd = indices + (indexCount & ~3u);
            for (; at != quadsEnd; at += 4)
                for (int j = 0; j < 4; ++j)
                {
                    const Lanes p = load(at[j]);
                    lo[j] = lo[j] < p ? lo[j] : p;
                    hi[j] = hi[j] > p ? hi[j] : p;
                }
            for (int j = 0; j < int(indexCount & 3u); ++j)
            {
                const Lanes p = load(at[j]);
                lo[j] = lo[j] < p ? lo[j] : p;
                hi[j] = hi[j] > p ? hi[j] : p;
            }
        };
        // A 16-byte read of a 12-byte position touches four bytes beyond it, so the highest vertex
        // decides whether that is possible. With 100 tightly packed positions, 99 * 12 + 16 = 1204
        // exceeds the 1200 readable bytes and the exact reads are used; with a stride of 32, 99 *
        // 32 + 16 = 3184 fits into 3200. The product is taken in 64 bits so it cannot wrap.
        if (UInt64(highest) * positions.stride + sizeof(Lanes) <= readable)
            // The highest vertex has 16 readable bytes: one read per point,
            // its fourth lane never used.
            reduce(
                [&](UInt16 index)
                {
                    Lanes p;
                    std::memcpy(&p, positions.pointer + UInt64(index) * positions.stride, sizeof(p));
                    return p;
                });
        else
            // x and y in one eight-byte read, z in a second, never past the
            // position.
            reduce(
                [&](UInt16 index)
                {
                    typedef float Pair __attribute__((vector_size(8)));
                    const UInt8* at = positions.pointer + UInt64(index) * positions.stride;
                    Pair xy;
                    float z;
                    std::memcpy(&xy, at, sizeof(xy));
                    std::memcpy(&z, at + 8, sizeof(float));
                    const Pair zw = {z, 0.0f};
                    return Lanes(__builtin_shufflevector(xy, zw, 0, 1, 2, 3));
                });
        // The four pairs are merged two by two. The fourth lane may hold whatever followed the
        // position in memory, so only lanes 0 to 2 are taken out below.
        const Lanes lo01 = lo[0] < lo[1] ? lo[0] : lo[1], lo23 = lo[2] < lo[3] ? lo[2] : lo[3];
        const Lanes hi01 = hi[0] > hi[1] ? hi[0] : hi[1], hi23 = hi[2] > hi[3] ? hi[2] : hi[3];
        const Lanes low = lo01 < lo23 ? lo01 : lo23, high = hi01 > hi23 ? hi01 : hi23;
        min = Vector3f(low[0], low[1], low[2]);
        max = Vector3f(high[0], high[1], high[2]);
    }
    else
    {
        // At least one index is too high, so each is tested before its position is read. With 4
        // vertices and the indices 0, 1 and 9, the 9 is skipped and the bounds cover vertices 0
        // and 1.
        for (UInt32 k = 0; k < indexCount; ++k)
        {
            if (indices[k] >= vertexCount)
                continue;
            Vector3f p;
            std::memcpy(&p, positions.pointer + UInt64(indices[k]) * positions.stride, sizeof(p));
            min = Min(min, p);
            max = Max(max, p);
        }
    }
    // The test fails when no position was read, as min is then still plus infinity and max minus
    // infinity. It also fails when x ended as not a number. In both cases the bounds stay as
    // constructed.
    if (min.x <= max.x)
        bounds.FromMinMax(min, max);
    return bounds;
}

// For callers that do not know the highest index: it is scanned first, which costs one extra pass
// over the indices. The early return repeats the test of SubMeshBoundsBelow because the scan would
// already read the indices.
AABB SubMeshBounds(const UInt16* indices, UInt32 indexCount, const StrideIterator& positions, UInt32 vertexCount,
                   UInt64 readable)
{
    if (indices == nullptr || indexCount == 0 || positions.pointer == nullptr)
        return AABB();
    return SubMeshBoundsBelow(indices, indexCount, positions, vertexCount,
                              mesh_index_scan::ScanIndexRange(indices, indexCount).highest, readable);
}

// Bytes readable from a channel's first value on.
UInt64 ReadableFrom(const VertexData& vertexData, const StrideIterator& channel)
{
    const UInt64 offset = UInt64(channel.pointer - vertexData.GetDataPtr());
    const UInt64 readable = vertexData.GetReadableSize();
    // Zero for a missing channel or an offset past the end makes SubMeshBoundsBelow refuse its
    // 16-byte reads, since no such read fits into zero bytes.
    return channel.pointer != nullptr && offset < readable ? readable - offset : 0;
}

// Strips and quads reach the device as triangle lists.
bool NeedsTriangleList(const SharedMeshData& data)
{
    // One strip or quad sub-mesh is enough: BuildTriangleList then makes a combined buffer for the
    // whole mesh.
    bool needsList = false;
    for (const SubMesh& subMesh : data.m_SubMeshes)
        needsList |= subMesh.topology == kPrimitiveTriangleStrip || subMesh.topology == kPrimitiveQuads;
    return needsList;
}

// A strip's triangles, every other one turned back to the strip's winding;
// degenerate ones are left out.
void AppendStripTriangles(const UInt16* indices, UInt32 indexCount, dynamic_array<UInt16>& triangleList)
{
    // Written as i + 2 < indexCount because indexCount - 2 would wrap around for counts of 0 and
    // 1. The strip 0 1 2 3 gives the triangles 0 1 2 and 2 1 3.
    for (UInt32 i = 0; i + 2 < indexCount; ++i)
    {
        UInt16 a = indices[i], b = indices[i + 1];
        const UInt16 c = indices[i + 2];
        if (a == b || b == c || a == c)
            continue;
        // The parity is that of the position in the strip, not of the triangles appended so far. A
        // degenerate triangle that was left out therefore does not flip the winding of those after
        // it.
        if ((i & 1) != 0)
            std::swap(a, b);
        triangleList.push_back(a);
        triangleList.push_back(b);
        triangleList.push_back(c);
    }
}

// Each quad is split along the diagonal from its first to its third corner: 0 1 2 3 becomes 0 1 2
// and 0 2 3. Indices that do not fill a quad are dropped, so 10 indices give two quads, or 12 list
// indices.
void AppendQuadTriangles(const UInt16* indices, UInt32 indexCount, dynamic_array<UInt16>& triangleList)
{
    for (UInt32 q = 0; q < indexCount / 4; ++q)
    {
        const UInt16* quad = indices + q * 4;
        for (UInt16 index : {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]})
            triangleList.push_back(index);
    }
}

// The index buffer's indices followed by the triangle lists of its strip and
// quad sub-meshes, each of which records where its list starts.
void BuildTriangleList(SharedMeshData& data, dynamic_array<UInt16>& triangleList)
{
    // The original indices go first and unchanged, so every sub-mesh's firstByte is also valid in
    // the combined buffer.
    triangleList.assign(data.GetIndices(), data.GetIndices() + data.GetIndexCount());
    for (SubMesh& subMesh : data.m_SubMeshes)
    {
        // Sub-mesh offsets are in bytes while the indices are 16 bits wide, hence the division
        // here and the multiplication by 2 when the list's start is stored.
        const UInt16* indices = data.GetIndices() + subMesh.firstByte / 2;
        const UInt32 start = static_cast<UInt32>(triangleList.size());
        if (subMesh.topology == kPrimitiveTriangleStrip && subMesh.indexCount >= 3)
            AppendStripTriangles(indices, subMesh.indexCount, triangleList);
        else if (subMesh.topology == kPrimitiveQuads && subMesh.indexCount >= 4)
            AppendQuadTriangles(indices, subMesh.indexCount, triangleList);
        else
            continue;
        // Written into the sub-mesh record for GetSubMeshDrawRange to use. If the index buffer is
        // one strip of 4 indices, the list starts at index 4, so this becomes byte 8, and the
        // strip's two triangles make the count 6.
        subMesh.triangleListFirstByte = start * 2;
        subMesh.triangleListIndexCount = static_cast<UInt32>(triangleList.size()) - start;
    }
}

// Draws that still hold a rendering-data record (render nodes not yet
// drawn) keep it and its buffers, and the last of them deletes them; the
// mesh goes on with a new, empty record of its own.
SharedMeshRenderingData* LeaveHeldBuffersToDraws(SharedMeshRenderingData* held)
{
    SharedMeshRenderingData* fresh = RequireAllocation(
        NewWithLabel<SharedMeshRenderingData>(held->m_Label, held->m_Label), "shared mesh rendering data");
    // Must be set before the release: a draw may have let go in the meantime, in which case the
    // release is the last one, and afterwards the record may no longer be touched.
    held->m_OwnsBuffers = true;
    ThreadSharedObject::Release(held, held->m_Label);
    return fresh;
}

// Every stream with channels into its vertex buffer (a new buffer named
// after the mesh), the others' buffers released.
void UploadVertexStreams(GfxDevice& device, SharedMeshRenderingData& renderData, const VertexData& vertexData,
                         UInt8 flags, const char* name)
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertexData.GetStream(s);
        if (stream.channelMask == 0 || vertexData.GetVertexCount() == 0 || vertexData.GetDataPtr() == nullptr)
        {
            // GetMeshBuffers takes every leading stream that has a buffer, so a buffer left behind
            // by a stream now unused would still be bound to draws.
            renderData.ReleaseVertexBuffer(s);
            continue;
        }
        // The stream's bytes are its stride times the vertex count: 1000 vertices of 32 bytes make
        // a buffer of 32000 bytes.
        const GfxBufferDesc desc = MakeBufferDesc(stream.stride * vertexData.GetVertexCount(), 1, flags);
        GfxBuffer* before = renderData.m_VertexStreams[s].buffer;
        renderData.SetVertexBuffer(s, desc, vertexData.GetDataPtr() + stream.offset, BufferFlags(flags), stream.stride);
        // SetVertexBuffer may go on with the buffer it had; comparing the pointers limits the
        // naming call to buffers that were replaced.
        if (renderData.m_VertexStreams[s].buffer != before)
            device.SetBufferName(renderData.m_VertexStreams[s].buffer, name);
    }
    // GetMeshBuffers takes a null format as a sign that nothing was uploaded yet, so this
    // assignment also makes the mesh drawable.
    renderData.m_VertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertexData.GetChannels());
}

// The 16-bit indices into the index buffer (a new buffer named after the
// mesh); none release it.
void UploadIndices(GfxDevice& device, SharedMeshRenderingData& renderData, const void* source, UInt32 count,
                   UInt8 flags, const char* name)
{
    if (count < 1)
    {
        renderData.ReleaseIndexBuffer();
        return;
    }
    GfxBuffer* before = renderData.m_IndexBuffer;
    // The count is in indices and the buffer size in bytes, two per index.
    renderData.SetIndexBuffer(MakeBufferDesc(count * 2, 2, flags), source, BufferFlags(flags));
    if (renderData.m_IndexBuffer != before)
        device.SetBufferName(renderData.m_IndexBuffer, name);
}
} // namespace mesh_object

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BoneNameHashes(label), m_BoneBounds(label)
{
    m_SharedData = RequireAllocation(NewWithLabel<SharedMeshData>(label, label), "shared mesh data");
    m_RenderData = RequireAllocation(NewWithLabel<SharedMeshRenderingData>(label, label), "shared mesh rendering data");
    // A new mesh has one empty sub-mesh, and Clear puts one back as well, so both start from the
    // same state.
    m_SharedData->m_SubMeshes.push_back(SubMesh());
    // The lists are circular: an empty one has its head linked to itself, and the loops over users
    // stop on reaching the head.
    m_ObjectUsers.InitializeAsHead();
    m_AssetUsers.InitializeAsHead();
}

// Works with or without a preceding CleanupBeforeDestroy, which leaves both record pointers null
// and both user lists empty, so that nothing is released twice.
Mesh::~Mesh()
{
    if (m_SharedData != nullptr)
        ThreadSharedObject::Release(m_SharedData, m_SharedData->m_Label);
    if (m_RenderData != nullptr)
    {
        m_RenderData->ReleaseBuffers();
        ThreadSharedObject::Release(m_RenderData, m_RenderData->m_Label);
    }
    // Nodes that still point here must not reach a freed head.
    while (m_ObjectUsers.next != &m_ObjectUsers)
        m_ObjectUsers.next->Unlink();
    while (m_AssetUsers.next != &m_AssetUsers)
        m_AssetUsers.next->Unlink();
    m_ObjectUsers.next = m_ObjectUsers.prev = nullptr;
    m_AssetUsers.next = m_AssetUsers.prev = nullptr;
}

// The order matters. Users are told first, while the data is still there, then unlinked; collision
// meshes, device buffers and the two records follow. The base class comes last.
void Mesh::CleanupBeforeDestroy()
{
    SendMeshMessage(kDidDeleteMesh);
    while (m_ObjectUsers.next != &m_ObjectUsers)
        m_ObjectUsers.next->Unlink();
    while (m_AssetUsers.next != &m_AssetUsers)
    {
        ListNode<AssetUser>* node = m_AssetUsers.next;
        // Unlinking before the callback lets the loop advance whatever the callback does. Each
        // pass starts again at the head, so a callback that unlinks other users does not leave a
        // stale pointer behind.
        node->Unlink();
        if (node->owner != nullptr)
            node->owner->OnAssetDeleted();
    }
    if (IPhysics* physics = GetPhysicsModule())
    {
        if (m_Collision.convexMesh != nullptr)
            physics->ReleaseMesh(m_Collision.convexMesh);
        if (m_Collision.triangleMesh != nullptr)
            physics->ReleaseMesh(m_Collision.triangleMesh);
    }
    m_Collision.convexMesh = m_Collision.triangleMesh = nullptr;
    // Must come before the records are released: it needs the rendering record, and if draws still
    // hold that one, it leaves the buffers to them and puts an empty record in its place.
    if (IsGfxDeviceActive())
        ReleaseGpuData();
    if (m_SharedData != nullptr)
        ThreadSharedObject::Release(m_SharedData, m_SharedData->m_Label);
    if (m_RenderData != nullptr)
        ThreadSharedObject::Release(m_RenderData, m_RenderData->m_Label);
    // The destructor tests these pointers, and null keeps it from releasing the same references
    // again.
    m_SharedData = nullptr;
    m_RenderData = nullptr;
    // Zero stands for a mesh that was never given an ID, for instance one destroyed before it
    // awoke.
    if (m_MeshID != 0)
        mesh_object::MeshIDs().DestroyID(m_MeshID);
    m_MeshID = 0;
    Super::CleanupBeforeDestroy();
}

// Builds the collision meshes the usage flags ask for: bit 4 the triangle mesh, bit 2 the convex
// one, and flags of 6 both. Slots already filled are kept. Without a physics module nothing
// happens here, and GetCollisionMesh can still build them on demand.
void Mesh::AwakeAfterLoadThreaded()
{
    IPhysics* physics = GetPhysicsModule();
    if (physics == nullptr)
        return;
    if ((m_MeshUsageFlags & 4) != 0 && m_Collision.triangleMesh == nullptr)
        m_Collision.triangleMesh = physics->CreateMeshFromMesh(*this, false);
    if ((m_MeshUsageFlags & 2) != 0 && m_Collision.convexMesh == nullptr)
        m_Collision.convexMesh = physics->CreateMeshFromMesh(*this, true);
}

void Mesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A mesh that is not readable gives up its main-memory copy once it is uploaded; the
    // exceptions are decided in UploadMeshData.
    UploadMeshData(!m_IsReadable);
    // The mesh keeps its ID when it awakes again, so only the first awakening draws one.
    if (m_MeshID == 0)
        m_MeshID = mesh_object::MeshIDs().CreateID();
}

// Returns the cached collision mesh or builds it at the first request. The slot is held by
// reference, so whatever is created below is stored in the mesh and found by the next call.
// Without a physics module the result is whatever the slot holds, which can be null.
void* Mesh::GetCollisionMesh(bool convex)
{
    void*& slot = convex ? m_Collision.convexMesh : m_Collision.triangleMesh;
    IPhysics* physics = GetPhysicsModule();
    if (slot != nullptr || physics == nullptr)
        return slot;
    // Bytes stored with the mesh while no physics module was there are used
    // once it is; bytes it cannot read give way to a cook of the mesh. They
    // stay, to be written back with the mesh.
    const dynamic_array<UInt8>& bytes = convex ? m_Collision.convexBytes : m_Collision.triangleBytes;
    if (!bytes.empty())
        slot = physics->CreateMeshFromBakedData(convex, bytes.data(), bytes.size());
    if (slot == nullptr)
        slot = physics->CreateMeshFromMesh(*this, convex);
    return slot;
}

// The copy-on-write step before the shared record is edited. A count of 1 means only this mesh
// holds it and it can be changed in place; otherwise the mesh moves to a copy and the other
// holders keep the old contents. Since m_SharedData may change here, references and pointers into
// it must be taken after this call.
void Mesh::MakeSharedDataUnique()
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedMeshData* copy =
        RequireAllocation(NewWithLabel<SharedMeshData>(m_SharedData->m_Label, *m_SharedData), "shared mesh data");
    ThreadSharedObject::Release(m_SharedData, m_SharedData->m_Label);
    m_SharedData = copy;
}

// The caller owes one release for the reference it gets; UploadToGpu hands that duty to the
// device. While the reference is held, MakeSharedDataUnique copies the record instead of letting
// the mesh edit it.
SharedMeshData* Mesh::AcquireSharedMeshData()
{
    m_SharedData->Retain();
    return m_SharedData;
}

UInt32 Mesh::GetTotalPrimitiveCount() const
{
    UInt32 total = 0;
    for (const SubMesh& subMesh : m_SharedData->m_SubMeshes)
        total += GetPrimitiveCount(subMesh.indexCount, subMesh.topology);
    return total;
}

// Emptied slots make GetSkinBuffer create its buffers anew. The loop variable is a reference to
// the pointer; with a plain copy the array would go on pointing to deleted buffers.
void Mesh::DeleteSkinBuffers()
{
    for (GfxBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer != nullptr)
            GetGfxDevice().DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void Mesh::ClearSkinCaches()
{
    m_SharedData->ClearSkinCaches();
    m_BoneBounds.clear();
    // Deleting buffers needs a device, which a process without graphics does not have.
    if (IsGfxDeviceActive())
        DeleteSkinBuffers();
    m_MaxBoneIndex = -1;
}

// Collision meshes already built are flagged rather than released, so their pointers stay valid
// for whoever uses them; CleanupBeforeDestroy releases them. The stored bytes are dropped, which
// keeps GetCollisionMesh from building the old shape out of them.
void Mesh::MarkCollisionStale()
{
    if (m_Collision.convexMesh != nullptr || m_Collision.triangleMesh != nullptr)
        m_Collision.stale = true;
    // Stored bytes describe the geometry they were baked from.
    m_Collision.convexBytes.clear_dealloc();
    m_Collision.triangleBytes.clear_dealloc();
}

// Walks the object users and calls only those whose type has a callback for the message. The null
// test also ends the walk for a list head whose links have been cleared.
void Mesh::SendMeshMessage(const MessageIdentifier& message)
{
    MessageHandler& handler = GetMessageHandler();
    ListNode<Object>* node = m_ObjectUsers.next;
    while (node != nullptr && node != &m_ObjectUsers)
    {
        // A user may unlink itself while it handles the message.
        ListNode<Object>* next = node->next;
        Object* receiver = node->owner;
        if (receiver != nullptr)
        {
            const UInt32 typeIndex = receiver->GetRuntimeTypeIndex();
            if (handler.HasMessageCallback(typeIndex, message.messageID))
            {
                MessageData data;
                data.SetData(this, Mesh::GetClassTypeRecord());
                handler.HandleMessage(typeIndex, receiver, message.messageID, data);
            }
        }
        node = next;
    }
}

// Records a change without uploading it; GetMeshBuffers or UploadMeshData does that later. A
// change of colours alone marks the vertices dirty and keeps collision data and bone bounds, while
// a change of positions or indices drops both. The message is sent even when the channel mask is
// zero and the indices are unchanged.
void Mesh::MarkModified(ShaderChannelMask channels, bool indicesChanged)
{
    if (channels != 0)
        m_Flags |= kVertexDataDirty;
    if (indicesChanged)
        m_Flags |= kIndexDataDirty;
    if (indicesChanged || (channels & (1u << kShaderChannelVertex)) != 0)
    {
        MarkCollisionStale();
        m_BoneBounds.clear();
    }
    SendMeshMessage(kDidModifyMesh);
}

void Mesh::MarkDynamic()
{
    if ((m_Flags & kDynamic) != 0)
        return;
    // Buffer usage is fixed by the description passed at upload, so both parts are marked dirty to
    // have them uploaded with the new usage. The early return spares a mesh that is already
    // dynamic a second full upload.
    m_Flags |= kDynamic | kVertexDataDirty | kIndexDataDirty;
}

void Mesh::UploadToGpu()
{
    using namespace mesh_object;
    const Vector3f centre = m_LocalAABB.m_Center;
    const float centreLength = SqrMagnitude(centre);
    // One test covers all three coordinates, as infinity or not a number in any of them carries
    // over into the squared length. It also catches finite but huge centres: 1e20 squared is 1e40,
    // beyond the range of a float. RecalculateBounds sets the centre to not a number on purpose to
    // end up here.
    if (!IsFinite(centreLength))
    {
        const Vector3f min = m_LocalAABB.GetMin();
        const Vector3f max = m_LocalAABB.GetMax();
        const core::string message = FormatString(
            "Mesh '%s': abnormal mesh bounds - most likely it has some invalid vertices (+/-inifinity or NANs) due "
            "to errors exporting.\nMesh bounds min=(%.2f, %.2f, %.2f), max=(%.2f, %.2f, %.2f). Please make sure the "
            "mesh is exported without any errors.",
            GetName(), min.x, min.y, min.z, max.x, max.y, max.z);
        ErrorString(message.c_str());
        // Reset before Clear, which notifies the mesh's users and does not touch these bounds
        // itself.
        m_LocalAABB = AABB();
        Clear(true);
        return;
    }

    GfxDevice& device = GetGfxDevice();
    // Draws that still hold the buffers (render nodes not yet drawn) keep
    // them, and the last of them deletes them: replacing or rewriting one of
    // them here would change or free what they are about to draw. The mesh
    // uploads everything into buffers of its own instead.
    const bool shared = m_RenderData->GetRefCount() != 1;
    if (shared)
        m_RenderData = LeaveHeldBuffersToDraws(m_RenderData);
    // With a fresh, empty record the dirty flags no longer tell what is missing, so a shared
    // record forces both parts to be uploaded.
    const bool indicesChanged = shared || (m_Flags & kIndexDataDirty) != 0;
    const bool verticesChanged = shared || (m_Flags & kVertexDataDirty) != 0;

    dynamic_array<UInt16> triangleList(kMemTempAlloc);
    bool madeTriangleList = false;
    if (indicesChanged && m_SharedData->GetIndexCount() != 0 && NeedsTriangleList(*m_SharedData))
    {
        // BuildTriangleList writes into the sub-mesh records, which another holder must not see
        // change. This also has to precede the snapshot below: its extra reference would raise the
        // count to 2 and force a copy on every upload.
        MakeSharedDataUnique();
        BuildTriangleList(*m_SharedData, triangleList);
        madeTriangleList = true;
    }

    // The extra reference keeps this state of the data alive until the device drops it; edits made
    // in the meantime go to a copy.
    SharedMeshData* snapshot = AcquireSharedMeshData();
    if (verticesChanged)
    {
        DeleteSkinBuffers();
        UploadVertexStreams(device, *m_RenderData, snapshot->m_VertexData, m_Flags, GetName());
    }
    if (indicesChanged)
    {
        // With a triangle list the count covers the original indices and the appended lists
        // together, as both live in one buffer.
        const UInt32 count = madeTriangleList ? static_cast<UInt32>(triangleList.size()) : snapshot->GetIndexCount();
        const void* source = madeTriangleList ? static_cast<const void*>(triangleList.data())
                                              : static_cast<const void*>(snapshot->m_IndexBuffer.data());
        UploadIndices(device, *m_RenderData, source, count, m_Flags, GetName());
    }
    // Passes the snapshot's reference on, so the pointer must not be used after this call.
    device.ReleaseSharedMeshData(snapshot);
    m_Flags &= ~(kVertexDataDirty | kIndexDataDirty);
    // Runs for index-only uploads too, so after any upload that gets this far GetSkinBuffer starts
    // from empty slots.
    DeleteSkinBuffers();
}

bool Mesh::GetMeshBuffers(MeshBuffers& buffers, ShaderChannelMask channels, Mesh* additionalStreamsMesh, UInt32 flags)
{
    // Catches up on an upload that was asked for before a graphics device was there.
    if (m_UploadPending && IsGfxDeviceActive())
        UploadMeshData(false);
    // Only a mesh that still has its vertices in main memory can be uploaded again. For others the
    // flags are left alone and the existing buffers are used.
    if ((m_IsReadable || m_KeepVertices) && (m_Flags & (kVertexDataDirty | kIndexDataDirty)) != 0)
        UploadToGpu();
    if (m_RenderData->m_VertexFormat == nullptr || GetVertexCount() == 0)
    {
        buffers.Clear();
        return false;
    }
    // With flags of 0 the caller's list is started afresh with this mesh's index buffer. Other
    // values add streams to what the caller has already collected, and bit 1 also leaves out the
    // default streams and the vertex declaration.
    if (flags == 0)
    {
        buffers.Clear();
        buffers.indexBuffer = m_RenderData->m_IndexBuffer;
    }
    // Stops at the first stream without a buffer, so streams have to be filled from 0 upwards
    // without a gap to be seen here.
    for (int s = 0; s < kMaxVertexStreams && m_RenderData->m_VertexStreams[s].buffer != nullptr; ++s)
        buffers.AddStream(m_RenderData->m_VertexStreams[s].buffer, m_RenderData->m_VertexStreams[s].stride);

    ShaderChannelMask present = GetAvailableChannels();
    MeshVertexFormat* additionalFormat = nullptr;
    if (additionalStreamsMesh != nullptr)
    {
        if ((additionalStreamsMesh->m_IsReadable || additionalStreamsMesh->m_KeepVertices) &&
            (additionalStreamsMesh->m_Flags & (kVertexDataDirty | kIndexDataDirty)) != 0)
            additionalStreamsMesh->UploadToGpu();
        SharedMeshRenderingData& extra = *additionalStreamsMesh->m_RenderData;
        if (extra.m_VertexFormat != nullptr && extra.m_VertexStreams[0].buffer != nullptr)
        {
            // If this mesh fills two of the four streams, two are left: a second mesh with two
            // streams is added, one with three is refused and nothing of it is bound.
            const int room = kMaxVertexStreams - buffers.vertexStreamCount;
            int needed = 0;
            while (needed < kMaxVertexStreams && extra.m_VertexStreams[needed].buffer != nullptr)
                ++needed;
            // Four streams per draw: a second mesh that does not fit is left
            // out as a whole.
            if (needed > room)
                ErrorString("The additional vertex streams do not fit into the four streams of a draw");
            else
            {
                for (int s = 0; s < needed; ++s)
                    buffers.AddStream(extra.m_VertexStreams[s].buffer, extra.m_VertexStreams[s].stride);
                // Widened only once the second mesh's streams are really in the list; otherwise
                // its channels would count as present with no buffer behind them.
                present |= additionalStreamsMesh->GetAvailableChannels();
                additionalFormat = extra.m_VertexFormat;
            }
        }
    }
    if ((flags & 1) == 0)
    {
        // Comes after both meshes' streams, when it is settled which of the requested channels are
        // present.
        AddDefaultVertexStreams(GetGfxDevice(), buffers, GetVertexCount(), channels, present);
        buffers.vertexDecl = m_RenderData->m_VertexFormat->GetVertexDeclaration(channels, additionalFormat, false);
    }
    return buffers.indexBuffer != nullptr || buffers.vertexStreamCount > 0;
}

// Either way the mesh ends with a record that holds no buffers. Marking both parts dirty makes the
// next upload fill it completely.
void Mesh::ReleaseGpuData()
{
    if (m_RenderData->GetRefCount() != 1)
        m_RenderData = mesh_object::LeaveHeldBuffersToDraws(m_RenderData);
    else
        m_RenderData->ReleaseBuffers();
    DeleteSkinBuffers();
    m_Flags |= kVertexDataDirty | kIndexDataDirty;
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    // Readability is only ever taken away here; passing false leaves the flag as it was.
    if (markNoLongerReadable)
        m_IsReadable = false;
    // A mesh loaded (or uploaded by a script) in a process without graphics:
    // keep the CPU data, which the later upload needs.
    if (!IsGfxDeviceActive())
    {
        m_UploadPending = true;
        return;
    }
    m_UploadPending = false;
    ClearSkinCaches();
    // Precedes the dirty test so that changes it makes to the vertex data are part of the upload
    // that follows.
    ConvertUnsupportedChannelFormats();
    if ((m_Flags & (kVertexDataDirty | kIndexDataDirty)) != 0)
        UploadToGpu();
    // Main-memory data goes only after the upload has read it. A skinned mesh keeps everything,
    // even when it is not readable. Otherwise vertices and indices are judged apart: with only
    // m_KeepVertices set, the indices go and the vertices stay.
    if (!m_IsReadable && m_SharedData->m_Skin.empty())
    {
        // Another holder of the record may still be reading the vertices, so only this mesh's own
        // copy is emptied.
        MakeSharedDataUnique();
        if (!m_KeepVertices)
            m_SharedData->m_VertexData.FreeData();
        if (!m_KeepIndices)
        {
            m_SharedData->m_IndexBuffer.clear_dealloc();
            m_SharedData->m_IndexBuffer.set_memory_label(kMemDynamicArray);
        }
    }
}

GfxBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    // Four, two and one bones per vertex map to slots 0, 1 and 2; any other number, such as 3, has
    // no buffer and gives null.
    const int slot = bonesPerVertex == 4 ? 0 : (bonesPerVertex == 2 ? 1 : (bonesPerVertex == 1 ? 2 : -1));
    if (slot < 0)
        return nullptr;
    const void* skin = m_SharedData->GetSkin(bonesPerVertex);
    if (skin == nullptr)
        return nullptr;
    MeshBuffers buffers;
    // Called for its side effect of carrying out outstanding uploads. It has to happen before the
    // slot is looked at, because an upload deletes the skin buffers.
    GetMeshBuffers(buffers, GetAvailableChannels());
    if (m_RenderData->m_IndexBuffer == nullptr && m_SharedData->GetIndexCount() != 0)
        return nullptr;
    if (m_SkinBuffers[slot] == nullptr)
    {
        // Bytes per vertex for 4, 2 and 1 bones, in slot order: 100 vertices with two bones each
        // need 1600 bytes.
        static const UInt32 kSizes[3] = {32, 16, 4};
        GfxBufferDesc desc;
        desc.size = GetVertexCount() * kSizes[slot];
        desc.usage = 0;
        desc.target = 1;
        // The skin is fetched again rather than taken from the pointer above, since the upload in
        // between may have cleared the skin caches it pointed into.
        m_SkinBuffers[slot] = GetGfxDevice().CreateBuffer(desc, m_SharedData->GetSkin(bonesPerVertex), 0);
    }
    return m_SkinBuffers[slot];
}

// Object users get a message and asset users a direct call. The next node is read before each call
// because the user may unlink itself while handling it.
void Mesh::NotifyBoundsChanged()
{
    SendMeshMessage(kDidModifyMeshBounds);
    for (ListNode<AssetUser>* node = m_AssetUsers.next; node != nullptr && node != &m_AssetUsers;)
    {
        ListNode<AssetUser>* next = node->next;
        if (node->owner != nullptr)
            node->owner->OnAssetBoundsChanged();
        node = next;
    }
}

void Mesh::RecalculateBounds()
{
    // The sub-mesh records are rewritten below: a held snapshot keeps its own.
    MakeSharedDataUnique();
    const VertexData& vertexData = m_SharedData->m_VertexData;
    const UInt32 count = vertexData.GetVertexCount();
    StrideIterator positions = vertexData.GetChannelPointer(kShaderChannelVertex);
    // Only format 0 is measured, since each position is read below as three floats. Without such
    // positions the bounds are reset.
    if (count == 0 || positions.pointer == nullptr || vertexData.GetChannel(kShaderChannelVertex).format != 0)
        m_LocalAABB = AABB();
    else
    {
        Vector3f min(INFINITY, INFINITY, INFINITY), max(-INFINITY, -INFINITY, -INFINITY);
        bool notANumber = false;
        for (UInt32 v = 0; v < count; ++v)
        {
            Vector3f p;
            std::memcpy(&p, positions.pointer + UInt64(v) * positions.stride, sizeof(p));
            // Tracked apart from the bounds because a minimum made by comparisons can lose a
            // not-a-number value as soon as the next position arrives.
            notANumber |= std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
            min = Min(min, p);
            max = Max(max, p);
        }
        // Widens the bounds by each blend shape's offset at full weight: a vertex at y = 1 with an
        // offset of 2 extends them to y = 3. Entries that name a vertex past the count are
        // skipped.
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
        {
            if (shape.index >= count)
                continue;
            Vector3f p;
            std::memcpy(&p, positions.pointer + UInt64(shape.index) * positions.stride, sizeof(p));
            p += shape.vertex;
            min = Min(min, p);
            max = Max(max, p);
        }
        m_LocalAABB.FromMinMax(min, max);
        // A not-a-number position makes the bounds not a number, so the
        // upload sees the broken vertices.
        if (notANumber)
            m_LocalAABB.m_Center = Vector3f(NAN, NAN, NAN);
    }
    for (UInt32 i = 0; i < GetSubMeshCount(); ++i)
    {
        SubMesh& subMesh = m_SharedData->m_SubMeshes[i];
        // Sub-mesh bounds without their own notification: one follows.
        subMesh.localAABB = mesh_object::SubMeshBounds(GetSubMeshIndices(i), subMesh.indexCount, positions, count,
                                                       mesh_object::ReadableFrom(vertexData, positions));
    }
    // One notification covers the mesh's and all sub-meshes' bounds, so users never react to a
    // half-updated set.
    NotifyBoundsChanged();
}

// Updates one sub-mesh's bounds and leaves those of the whole mesh as they are. An index past the
// last sub-mesh is ignored, without a notification.
void Mesh::RecalculateSubMeshBounds(UInt32 index)
{
    if (index >= GetSubMeshCount())
        return;
    // Has to come before the reference below is taken; a copy made later would leave it pointing
    // into the record the mesh has just given up.
    MakeSharedDataUnique();
    SubMesh& subMesh = m_SharedData->m_SubMeshes[index];
    const VertexData& vertexData = m_SharedData->m_VertexData;
    const StrideIterator positions = vertexData.GetChannelPointer(kShaderChannelVertex);
    subMesh.localAABB =
        mesh_object::SubMeshBounds(GetSubMeshIndices(index), subMesh.indexCount, positions, vertexData.GetVertexCount(),
                                   mesh_object::ReadableFrom(vertexData, positions));
    NotifyBoundsChanged();
}

// Requires firstVertex and vertexCount to match the sub-mesh's current indices. A range that ended
// too low would send higher indices down the path that does not test them.
void Mesh::RecalculateSubMeshBoundsFromRange(UInt32 index)
{
    if (index >= GetSubMeshCount())
        return;
    MakeSharedDataUnique();
    SubMesh& subMesh = m_SharedData->m_SubMeshes[index];
    const VertexData& vertexData = m_SharedData->m_VertexData;
    // The vertex range was just scanned from these indices: its last vertex
    // is their highest, so they are not scanned again.
    const StrideIterator positions = vertexData.GetChannelPointer(kShaderChannelVertex);
    // A range that starts at vertex 10 and has 5 vertices gives 14 as the highest index. A zero
    // range wraps around to the largest value, which selects the loop that tests each index.
    subMesh.localAABB = mesh_object::SubMeshBoundsBelow(
        GetSubMeshIndices(index), subMesh.indexCount, positions, vertexData.GetVertexCount(),
        subMesh.firstVertex + subMesh.vertexCount - 1, mesh_object::ReadableFrom(vertexData, positions));
    NotifyBoundsChanged();
}

// The box is stored as given. Its centre is tested at the next upload, which clears the mesh if
// the squared length is not finite.
void Mesh::SetBounds(const AABB& aabb)
{
    m_LocalAABB = aabb;
    NotifyBoundsChanged();
}

// Clearing while another holder keeps the shared data: a new record takes
// only what a clear keeps (bind poses, the labels, the channel layout when
// asked for), instead of a copy of every vertex and index that the clear
// would drop at once.
void Mesh::StartClearedSharedData(bool keepVertexLayout)
{
    // Refers to the record this mesh still holds, so the release has to wait until everything
    // needed has been copied.
    const SharedMeshData& old = *m_SharedData;
    SharedMeshData* fresh =
        RequireAllocation(NewWithLabel<SharedMeshData>(old.m_Label, old.m_Label), "shared mesh data");
    // The labels are set before the bind poses are assigned, so the copied poses are allocated
    // under the same label as before.
    fresh->m_IndexBuffer.set_memory_label(old.m_IndexBuffer.get_memory_label());
    fresh->m_SubMeshes.set_memory_label(old.m_SubMeshes.get_memory_label());
    fresh->m_Skin.set_memory_label(old.m_Skin.get_memory_label());
    fresh->m_BindPoses.set_memory_label(old.m_BindPoses.get_memory_label());
    fresh->m_BindPoses = old.m_BindPoses;
    const VertexData& vertices = old.m_VertexData;
    // With no vertices there is nothing to drop, and the channel layout is taken over whatever
    // keepVertexLayout says. The in-place branch of Clear likewise leaves the vertex data alone
    // then.
    if (vertices.GetVertexCount() == 0)
        fresh->m_VertexData.CopyWithChannels(vertices, vertices.GetChannelMask());
    else if (keepVertexLayout)
    {
        UInt32 masks[kMaxVertexStreams];
        VertexChannelFormat formats[kShaderChannelCount];
        vertices.GetStreamMasks(masks);
        vertices.GetChannelFormats(formats);
        fresh->m_VertexData.Resize(0, vertices.GetChannelMask(), 0, masks, formats);
    }
    ThreadSharedObject::Release(m_SharedData, m_SharedData->m_Label);
    m_SharedData = fresh;
}

// Empties vertices, indices, skin and blend shapes and leaves one empty sub-mesh; bind poses stay.
// A record held elsewhere is replaced instead of emptied, so the holder keeps its data.
void Mesh::Clear(bool keepVertexLayout)
{
    // Read before anything is cleared, because MarkModified needs the channels that are about to
    // lose their values.
    const ShaderChannelMask oldChannels = GetAvailableChannels();
    const bool hadVertices = m_SharedData->m_VertexData.GetVertexCount() != 0;
    if (m_SharedData->GetRefCount() != 1)
        StartClearedSharedData(keepVertexLayout);
    else
    {
        m_SharedData->m_SubMeshes.clear();
        m_SharedData->m_IndexBuffer.clear();
        VertexData& vertexData = m_SharedData->m_VertexData;
        if (hadVertices)
        {
            if (keepVertexLayout)
            {
                UInt32 masks[kMaxVertexStreams];
                VertexChannelFormat formats[kShaderChannelCount];
                vertexData.GetStreamMasks(masks);
                vertexData.GetChannelFormats(formats);
                vertexData.Resize(0, 0, 0, masks, formats);
            }
            else
                vertexData.Clear();
        }
        m_SharedData->m_Skin.clear();
    }
    // The list is empty after either branch, so this leaves exactly one sub-mesh.
    m_SharedData->m_SubMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    if (hadVertices)
        m_Flags |= kVertexDataDirty;
    m_Flags &= ~kColorsInDeviceOrder;
    ClearSkinCaches();
    MarkModified(oldChannels, true);
}

// An index past the last sub-mesh gives a default range. The offsets are bytes into the uploaded
// index buffer, where the triangle lists follow the original indices.
MeshDrawRange Mesh::GetSubMeshDrawRange(UInt32 index, bool replaceStrips) const
{
    MeshDrawRange range;
    if (index >= GetSubMeshCount())
        return range;
    const SubMesh& subMesh = m_SharedData->m_SubMeshes[index];
    range.topology = subMesh.topology;
    range.firstByte = subMesh.firstByte;
    range.indexCount = subMesh.indexCount;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    if ((!replaceStrips && subMesh.topology == kPrimitiveQuads) ||
        (replaceStrips && subMesh.topology == kPrimitiveTriangleStrip))
    {
        range.topology = kPrimitiveTriangles;
        // These fields are filled by BuildTriangleList during an upload, so they describe the list
        // only after the indices were uploaded. The vertex range above still holds, as the list
        // uses the same vertices.
        range.firstByte = subMesh.triangleListFirstByte;
        range.indexCount = subMesh.triangleListIndexCount;
    }
    return range;
}

const UInt16* Mesh::GetSubMeshIndices(UInt32 index) const
{
    if (index >= GetSubMeshCount())
        return nullptr;
    const SubMesh& subMesh = m_SharedData->m_SubMeshes[index];
    // Computed in 64 bits: an indexCount of 0x80000000 times 2 would wrap to 0 in 32 bits and pass
    // the test. Null is also the answer once the main-memory indices were freed, and the bounds
    // functions accept it.
    if (m_SharedData->m_IndexBuffer.empty() ||
        UInt64(subMesh.firstByte) + UInt64(subMesh.indexCount) * 2 > m_SharedData->m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const UInt16*>(m_SharedData->m_IndexBuffer.data() + subMesh.firstByte);
}

// Decides which stream each channel goes into when the vertices are laid out again. Meshes with a
// skin or blend shapes take the fixed deformable layout; others keep the streams they have.
void Mesh::GetStreamLayout(UInt32 masksOut[kMaxVertexStreams]) const
{
    if (!m_SharedData->m_Skin.empty() || !m_Shapes.channels.empty())
    {
        std::copy(kVertexStreamsDeformable.channelMasks, kVertexStreamsDeformable.channelMasks + kMaxVertexStreams,
                  masksOut);
        return;
    }
    m_SharedData->m_VertexData.GetStreamMasks(masksOut);
    // Stream 0 takes every channel the other three do not claim, including ones the mesh lacks. If
    // stream 1 holds only colours, a channel added later therefore lands in stream 0.
    masksOut[0] = kAllShaderChannelsMask & ~(masksOut[1] | masksOut[2] | masksOut[3]);
}

void Mesh::ResizeVertices(UInt32 vertexCount, ShaderChannelMask channels, ShaderChannelMask reformatChannels,
                          const VertexChannelFormat formats[kShaderChannelCount],
                          const UInt32 streamMasks[kMaxVertexStreams])
{
    VertexData& current = m_SharedData->m_VertexData;
    // Nothing would change, so the shared record is not copied and no upload is triggered.
    if (vertexCount == current.GetVertexCount() && channels == current.GetChannelMask() && reformatChannels == 0)
        return;
    MakeSharedDataUnique();
    // Taken anew, because the call above may have moved the mesh to a copy and the first reference
    // would then name the old record.
    VertexData& vertexData = m_SharedData->m_VertexData;
    if ((reformatChannels & (1u << kShaderChannelColor)) != 0 &&
        formats[kShaderChannelColor].format != kVertexFormatColor)
        ColorsToStoredOrder(true);
    const ShaderChannelMask present = vertexData.GetChannelMask();
    // The second argument lists channels to create or reformat, the third those to remove. Going
    // from positions and normals to positions and UVs creates the UVs and removes the normals.
    vertexData.Resize(vertexCount, reformatChannels | (channels & ~present), present & ~channels, streamMasks, formats);
    // A skin has one entry per vertex, so it follows the new count, with added vertices getting a
    // default influence. An empty skin stays empty, as filling it would make the mesh count as
    // skinned.
    if (!m_SharedData->m_Skin.empty())
        m_SharedData->m_Skin.resize_initialized(vertexCount, BoneInfluence());
    m_Flags |= kVertexDataDirty;
}

// The channel is also passed as one to reformat, so one that already exists is brought to its
// default format instead of being left alone.
void Mesh::AddChannel(int channel)
{
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    UInt32 masks[kMaxVertexStreams];
    GetStreamLayout(masks);
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | (1u << channel), 1u << channel, formats, masks);
}

// Works like AddChannel with the given format in place of the default. The channel indexes the
// local array directly, so it must lie between 0 and kShaderChannelCount - 1.
void Mesh::SetChannelFormat(int channel, int format, int dimension)
{
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    formats[channel].format = static_cast<UInt8>(format);
    formats[channel].dimension = static_cast<UInt8>(dimension);
    UInt32 masks[kMaxVertexStreams];
    GetStreamLayout(masks);
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | (1u << channel), 1u << channel, formats, masks);
}

// Starts from the current formats rather than the defaults and reformats nothing, so the remaining
// channels keep their formats. Removing a channel the mesh lacks changes nothing.
void Mesh::RemoveChannel(int channel)
{
    VertexChannelFormat formats[kShaderChannelCount];
    m_SharedData->m_VertexData.GetChannelFormats(formats);
    UInt32 masks[kMaxVertexStreams];
    GetStreamLayout(masks);
    ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << channel), 0, formats, masks);
}

// Gives a null iterator unless the channel exists, has exactly this format and has at least
// minDimension components. Asking for 3 components of a channel with 2 fails; asking for 2 of one
// with 3 succeeds, and the stride steps over the third.
StrideIterator Mesh::GetChannelBegin(int channel, int format, int minDimension) const
{
    const VertexData& vertexData = m_SharedData->m_VertexData;
    if (channel < 0 || channel >= kShaderChannelCount || !vertexData.HasChannel(channel))
        return StrideIterator{nullptr, 0};
    const ChannelInfo& info = vertexData.GetChannel(channel);
    if (info.format != format || info.dimension < minDimension)
        return StrideIterator{nullptr, 0};
    return vertexData.GetChannelPointer(channel);
}

// Points one stride past the last vertex: 100 vertices with a stride of 32 end 3200 bytes after
// the start. If the channel does not qualify, begin and end are both null and a loop between them
// does not run.
StrideIterator Mesh::GetChannelEnd(int channel, int format, int minDimension) const
{
    StrideIterator it = GetChannelBegin(channel, format, minDimension);
    if (it.pointer != nullptr)
        it.pointer += UInt64(it.stride) * GetVertexCount();
    return it;
}

void Mesh::ColorsToStoredOrder(bool convert)
{
    // Both orders are the same bytes on this platform: nothing to rewrite.
    (void)convert;
    m_Flags &= ~kColorsInDeviceOrder;
}

void Mesh::ColorsToDeviceOrder(bool convert)
{
    (void)convert;
    const VertexData& vertexData = m_SharedData->m_VertexData;
    // The order flag means something only for colours in the byte colour format; without them it
    // is cleared.
    if (!vertexData.HasChannel(kShaderChannelColor) ||
        vertexData.GetChannel(kShaderChannelColor).format != kVertexFormatColor)
    {
        m_Flags &= ~kColorsInDeviceOrder;
        return;
    }
    const bool deviceOrder = GetGraphicsCaps().usesDeviceColorOrder != 0;
    // Only the flag is brought into line with what the device uses; the colour bytes are not
    // rewritten.
    if (((m_Flags & kColorsInDeviceOrder) != 0) != deviceOrder)
        m_Flags = deviceOrder ? (m_Flags | kColorsInDeviceOrder) : (m_Flags & ~kColorsInDeviceOrder);
}

// Swaps the two bytes of each index in place, turning 0x1234 into 0x3412; a second call restores
// them. The bound i + 1 leaves an odd last byte untouched.
void Mesh::ByteSwapIndices()
{
    UInt8* bytes = m_SharedData->m_IndexBuffer.data();
    for (size_t i = 0; i + 1 < m_SharedData->m_IndexBuffer.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

// Gives the owner a mesh of its own. One it already owns is returned as it is, so repeated calls
// do not pile up copies. Outside play mode an error is logged, but the mesh is still made.
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->m_Owner == owner.GetInstanceID())
        return mesh;
    if (!IsWorldPlaying())
        ErrorString("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please "
                    "use MeshFilter.sharedMesh instead.",
                    owner.GetInstanceID());
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy =
            static_cast<Mesh*>(Object::CreateByType(Mesh::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        Object::CopySerialized(*mesh, *copy);
        // A mesh named Cube yields a copy named "Cube Instance".
        const core::string name = core::string(mesh->GetName(), kMemString) + " Instance";
        copy->SetName(name.c_str());
        // Recording the owner is what lets the first test recognise this copy on the next call.
        copy->m_Owner = owner.GetInstanceID();
        return copy;
    }
    Mesh* result = mesh;
    if (result == nullptr)
        result = static_cast<Mesh*>(Object::CreateByType(Mesh::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    result->Reset();
    result->SetName(owner.GetName());
    result->m_Owner = owner.GetInstanceID();
    // Awakening gives the mesh its ID and runs its first upload, or notes it as pending when there
    // is no graphics device.
    result->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return result;
}
