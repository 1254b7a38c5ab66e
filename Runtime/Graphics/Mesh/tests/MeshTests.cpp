/*
 * Drives Mesh against a recording graphics device and checks what reaches the device, what stays
 * in CPU memory and what gets logged. The fixture starts an object world that knows a listener
 * class and routes three mesh messages to its counters; a typical test then builds a small
 * triangle mesh, changes it and asks for draw buffers, the point where pending data is uploaded.
 * Expected numbers often come from the helper mesh: vertex i sits at (i, i % 3, 0.5 * i) and the
 * indices run 0, 1, 2 and on, two bytes apiece. A LogCapture has to exist before the call whose
 * message it counts, and objects outside the fixture's mesh list are deleted by the test itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/tests/MeshTestSupport.h"
#include "Runtime/core/object/MessageHandler.h"
#include "tests/support/LogCapture.h"

namespace mesh_tests
{
using namespace mesh_test;

// An engine object that counts the mesh messages it hears.
class MeshListener : public Object
{
    REGISTER_CLASS(MeshListener, Object);

public:
    // The node is built with this as its owner, so a message sent along a mesh's user list can
    // find its way back to the listener.
    MeshListener(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode), node(this) {}
    void OnModified(Mesh*) { ++modified; }
    void OnBounds(Mesh*) { ++bounds; }
    void OnDeleted(Mesh*)
    {
        ++deleted;
        // Leaves the mesh's user list while the delete message is being handled, so the listener
        // is no longer chained to a mesh that is about to go.
        node.Unlink();
    }

    ListNode<Object> node;
    int modified = 0;
    int bounds = 0;
    int deleted = 0;
};

class MeshTest : public MeshWorldTest
{
protected:
    // Replaces the base SetUp instead of extending it, because the object world is started once
    // and must know the listener class and its handlers from the start. The caps and device steps
    // are therefore repeated here, while the inherited TearDown still deletes the meshes and stops
    // the world.
    void SetUp() override
    {
        // The first callback registers the type, the second binds its handlers to the message ids.
        // Without the second, the listener would be linked to a mesh but its counters would stay
        // at zero.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<MeshListener>(registry, 9301); },
                         []
                         {
                             RegisterMessageHandler<&MeshListener::OnModified>(kDidModifyMesh);
                             RegisterMessageHandler<&MeshListener::OnBounds>(kDidModifyMeshBounds);
                             RegisterMessageHandler<&MeshListener::OnDeleted>(kDidDeleteMesh);
                         });
        ResetGraphicsCaps();
        SetGfxDevice(&device);
    }
};

TEST_F(MeshTest, NewMeshHasOneSubMeshBothDirtyBitsAndNoBuffers)
{
    Mesh* mesh = NewMesh();
    EXPECT_EQ(1u, mesh->GetSubMeshCount());
    // The mask cuts the flags down to the two dirty bits, so other flags a new mesh may carry do
    // not matter here.
    EXPECT_EQ(Mesh::kVertexDataDirty | Mesh::kIndexDataDirty, mesh->m_Flags & 3);
    MeshBuffers buffers;
    // Dirty bits alone do not cause an upload: with no vertices the request fails before a buffer
    // is created.
    EXPECT_FALSE(mesh->GetMeshBuffers(buffers, 0x1));
    EXPECT_EQ(0, device.buffersCreated);
}

TEST_F(MeshTest, SettersUploadPerStreamAndReturnTheCachedDeclaration)
{
    Mesh* mesh = NewTriangleMesh(3);
    const float uvs[6] = {0, 0, 1, 0, 1, 1};
    mesh->SetUv(0, uvs, 2, 3);
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 0x9));
    ASSERT_EQ(1, buffers.vertexStreamCount);
    // Position takes 3 floats and the uv 2, so the stride is 12 + 8 = 20 bytes, and three vertices
    // fill 60. The three indices below take 2 bytes each, hence 6.
    EXPECT_EQ(20u, buffers.vertexStreams[0].stride);
    EXPECT_EQ(BufferBytes(buffers.vertexStreams[0].buffer).size(), 60u);
    ASSERT_NE(nullptr, buffers.indexBuffer);
    EXPECT_EQ(6u, buffers.indexBuffer->GetBufferSize());
    ASSERT_NE(nullptr, buffers.vertexDecl);
    // Read after the first upload, so that the comparison below isolates what the second request
    // creates.
    const int created = device.buffersCreated;

    // Nothing changed: no upload, the same declaration.
    MeshBuffers again;
    ASSERT_TRUE(mesh->GetMeshBuffers(again, 0x9));
    EXPECT_EQ(created, device.buffersCreated);
    EXPECT_EQ(buffers.vertexDecl, again.vertexDecl);
}

// An upload hands the device a reference to the mesh's data and the device
// drops it: behind a render thread only after the work queued before it, so
// the mesh must not drop it itself.
TEST_F(MeshTest, TheDeviceDropsTheDataReferenceAnUploadHandsIt)
{
    Mesh* mesh = NewTriangleMesh(3);
    // Has to be set before the upload. Otherwise the fake device drops the reference at once, the
    // kept list stays empty and the raised count can't be observed.
    device.keepSharedData = true;
    const SInt32 before = mesh->GetSharedData().GetRefCount();
    mesh->UploadToGpu();
    ASSERT_EQ(1u, device.kept.size());
    EXPECT_EQ(&mesh->GetSharedData(), device.kept[0]);
    // The extra reference is the one the device now holds. It goes away when the device releases
    // its kept data, not when UploadToGpu returns.
    EXPECT_EQ(before + 1, mesh->GetSharedData().GetRefCount());
    device.ReleaseKeptSharedData();
    EXPECT_EQ(before, mesh->GetSharedData().GetRefCount());
    device.keepSharedData = false;
}

TEST_F(MeshTest, DynamicMeshesUpdateTheirBuffersInPlace)
{
    Mesh* mesh = NewTriangleMesh(3);
    mesh->MarkDynamic();
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 0x1));
    GfxBuffer* vertexBuffer = buffers.vertexStreams[0].buffer;
    const Vector3f moved[3] = {Vector3f(9, 9, 9), Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
    // Writing positions makes the vertex data dirty again, so the next request has something to
    // upload.
    mesh->SetVertices(moved, 3);
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 0x1));
    EXPECT_EQ(vertexBuffer, buffers.vertexStreams[0].buffer);
    // Exactly one update: the first request created the buffers, the second rewrote the vertex
    // buffer, and the unchanged indices were not sent again.
    EXPECT_EQ(1, device.buffersUpdated);
    float first;
    // Position comes first in the vertex, so the first four bytes of the buffer are x of vertex 0,
    // which went from 0 to 9.
    std::memcpy(&first, BufferBytes(vertexBuffer).data(), 4);
    EXPECT_EQ(9.0f, first);
}

TEST_F(MeshTest, WritersCopySharedDataAnotherHolderKeeps)
{
    Mesh* mesh = NewTriangleMesh(3);
    SharedMeshData* before = &mesh->GetSharedData();
    const Vector3f same[3] = {Vector3f(5, 5, 5), Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
    mesh->SetVertices(same, 3);
    EXPECT_EQ(before, &mesh->GetSharedData()); // nobody else held it

    // From here the data has two holders. The next setter must give the mesh its own copy, or the
    // snapshot would change under its reader.
    SharedMeshData* snapshot = mesh->AcquireSharedMeshData();
    const Vector3f other[3] = {Vector3f(7, 7, 7), Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
    mesh->SetVertices(other, 3);
    EXPECT_NE(snapshot, &mesh->GetSharedData());
    float x;
    // Reads x of vertex 0 straight from the snapshot's block: still 5 although the mesh has since
    // been given 7.
    std::memcpy(&x, snapshot->m_VertexData.GetDataPtr(), 4);
    EXPECT_EQ(5.0f, x);
    // The acquired reference belongs to the test and has to be handed back, with the label the
    // data itself carries.
    ThreadSharedObject::Release(snapshot, snapshot->m_Label);
}

// Recalculated bounds rewrite the sub-mesh records: a held snapshot keeps the
// ones it was taken with.
TEST_F(MeshTest, RecalculatedBoundsLeaveAHeldSnapshotsSubMeshesAlone)
{
    Mesh* mesh = NewTriangleMesh(3);
    const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 2, 0)};
    mesh->SetVertices(corners, 3);
    const UInt32 indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles, false));
    // Copied by value on purpose. A reference into the mesh's sub-mesh records could not serve as
    // the old value once the bounds are recalculated.
    const AABB stale = mesh->GetSubMesh(0).localAABB;

    SharedMeshData* snapshot = mesh->AcquireSharedMeshData();
    mesh->RecalculateBounds();
    // The corners span 0 to 4 in x, and an extent is half the span, so 2.
    EXPECT_NEAR(2.0f, mesh->GetSubMesh(0).localAABB.m_Extent.x, 1e-6f);
    EXPECT_EQ(stale.m_Center, snapshot->m_SubMeshes[0].localAABB.m_Center);
    EXPECT_EQ(stale.m_Extent, snapshot->m_SubMeshes[0].localAABB.m_Extent);
    ThreadSharedObject::Release(snapshot, snapshot->m_Label);
}

// A clear while a snapshot is held starts the mesh on new data instead of
// copying the old: the mesh ends as a clear without a holder leaves it, and
// the snapshot keeps every vertex and index.
TEST_F(MeshTest, ClearingWithAHeldSnapshotLeavesTheMeshAsAClearWithout)
{
    struct Case
    {
        bool keepVertexLayout;
        UInt32 vertices;
    };
    // Both layout choices are run with and without vertices. The empty rows matter because there a
    // mesh has no vertex block to drop, yet must still end up on new data when a snapshot is held.
    const Case cases[] = {{true, 3}, {false, 3}, {true, 0}, {false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "keep " << c.keepVertexLayout << ", vertices " << c.vertices);
        // Builds the same mesh twice per case, once to be cleared alone and once with a holder.
        // The uv and colour arrays have three entries, so a case may use 3 vertices or 0.
        const auto make = [&]
        {
            Mesh* mesh = c.vertices != 0 ? NewTriangleMesh(c.vertices) : NewMesh();
            if (c.vertices != 0)
            {
                const float uvs[6] = {0, 0, 1, 0, 1, 1};
                mesh->SetUv(0, uvs, 2, 3);
                const MeshColor32 colors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
                mesh->SetColors32(colors, 3);
            }
            const Matrix4x4f pose = Matrix4x4f::identity;
            mesh->SetBindposes(&pose, 1);
            // A new mesh starts with both dirty bits set, which would hide whether Clear sets
            // them. Removing them first makes the later flag comparison meaningful.
            mesh->m_Flags &= ~UInt8(Mesh::kVertexDataDirty | Mesh::kIndexDataDirty);
            return mesh;
        };
        Mesh* alone = make();
        alone->Clear(c.keepVertexLayout);
        Mesh* held = make();
        // Taken before the clear, so that Clear meets data with a second holder and has to take
        // the other path.
        SharedMeshData* snapshot = held->AcquireSharedMeshData();
        held->Clear(c.keepVertexLayout);

        ASSERT_NE(snapshot, &held->GetSharedData());
        const VertexData& a = alone->GetVertexData();
        const VertexData& b = held->GetVertexData();
        // The mesh cleared alone is the reference. Mask and channel records are compared with it
        // instead of with fixed values, since they depend on whether the layout was kept.
        EXPECT_EQ(a.GetChannelMask(), b.GetChannelMask());
        EXPECT_EQ(0, std::memcmp(a.GetChannels(), b.GetChannels(), sizeof(ChannelInfo) * kShaderChannelCount));
        EXPECT_EQ(0u, b.GetVertexCount());
        EXPECT_EQ(nullptr, b.GetDataPtr());
        EXPECT_EQ(a.GetMemoryLabel(), b.GetMemoryLabel());
        EXPECT_EQ(alone->m_Flags, held->m_Flags);
        // Clearing leaves one empty sub-mesh, not zero, the same shape a new mesh has.
        ASSERT_EQ(1u, held->GetSubMeshCount());
        EXPECT_EQ(0u, held->GetSubMesh(0).indexCount);
        EXPECT_EQ(0u, held->GetSharedData().GetIndexCount());
        // Bind poses survive a clear. On the path that starts new data they have to be carried
        // over explicitly, or this count would be 0.
        EXPECT_EQ(1u, held->GetSharedData().m_BindPoses.size());
        // Data started afresh must also allocate from the same place as data cleared in place, so
        // the memory labels are compared as well.
        EXPECT_EQ(alone->GetSharedData().m_IndexBuffer.get_memory_label(),
                  held->GetSharedData().m_IndexBuffer.get_memory_label());

        EXPECT_EQ(c.vertices, snapshot->m_VertexData.GetVertexCount());
        // The vertex count doubles as the expected index count: three vertices give one triangle
        // with 3 indices, and no vertices give none.
        EXPECT_EQ(c.vertices, snapshot->GetIndexCount());
        EXPECT_EQ(1u, snapshot->m_BindPoses.size());
        ThreadSharedObject::Release(snapshot, snapshot->m_Label);
    }
}

// A setter asking for the format its channel already has leaves the block
// and every other channel where they are.
TEST_F(MeshTest, RewritingAChannelInItsFormatKeepsTheVertexBlock)
{
    Mesh* mesh = NewTriangleMesh(3);
    const float uvs[6] = {0, 0, 1, 0, 1, 1};
    mesh->SetUv(0, uvs, 2, 3);
    const MeshColor32 colors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    mesh->SetColors32(colors, 3);
    const UInt8* block = mesh->GetVertexData().GetDataPtr();
    // Copies the whole block, so the later comparison covers positions and colours as well as the
    // uvs that are written again.
    const std::vector<UInt8> before(block, block + mesh->GetVertexData().GetDataSize());

    const float sameUvs[6] = {0, 0, 1, 0, 1, 1};
    mesh->SetUv(0, sameUvs, 2, 3);
    mesh->SetColors32(colors, 3);
    // The same address shows that the block was not rebuilt. Callers holding a channel pointer
    // depend on this when a format does not change.
    EXPECT_EQ(block, mesh->GetVertexData().GetDataPtr());
    EXPECT_EQ(before, std::vector<UInt8>(block, block + mesh->GetVertexData().GetDataSize()));

    // Another dimension is another layout: the uvs move, the positions stay.
    const float wide[9] = {0, 0, 7, 1, 0, 7, 1, 1, 7};
    mesh->SetUv(0, wide, 3, 3);
    EXPECT_EQ(3, mesh->GetVertexData().GetChannel(kShaderChannelTexCoord0).dimension);
    Vector3f positions[3];
    mesh->GetVertices(positions);
    // Vertex 2 of the helper mesh is (2, 2 % 3, 0.5 * 2) = (2, 2, 1). It must come through the
    // move to a wider uv unharmed.
    EXPECT_EQ(Vector3f(2, 2, 1), positions[2]);
}

TEST_F(MeshTest, MessagesReachUsersAndDeleteLetsThemUnlink)
{
    Mesh* mesh = NewMesh();
    MeshListener* listener = CreateObject<MeshListener>();
    // Linked before the vertices are set, so that the single SetVertices call accounts for both
    // the modified and the bounds message.
    mesh->AddObjectUser(listener->node);
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 3);
    EXPECT_EQ(1, listener->modified);
    EXPECT_EQ(1, listener->bounds);
    // The mesh is deleted by hand on the next line. Leaving it in the fixture's list would make
    // TearDown delete it a second time.
    meshes.clear();
    Object::Delete(mesh);
    EXPECT_EQ(1, listener->deleted);
    EXPECT_FALSE(listener->node.IsLinked());
    // The listener is not in the fixture's mesh list, so nothing else deletes it before the world
    // stops.
    Object::Delete(listener);
}

TEST_F(MeshTest, NonReadableMeshDropsItsCpuDataAndStillDraws)
{
    Mesh* mesh = NewTriangleMesh(3);
    // Uploads first and frees the CPU copy afterwards. The request for buffers below can then be
    // met only from what the device already holds.
    mesh->UploadMeshData(true);
    EXPECT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_EQ(0u, mesh->GetSharedData().GetIndexCount());
    MeshBuffers buffers;
    EXPECT_TRUE(mesh->GetMeshBuffers(buffers, 0x1));
    EXPECT_EQ(1, buffers.vertexStreamCount);
    // The sub-mesh record keeps its count of 3 although the index data itself is gone, because a
    // draw still needs to know its range.
    EXPECT_EQ(3u, mesh->GetSubMesh(0).indexCount);
}

// Loading a non-readable mesh in a process without graphics uploads nothing
// and keeps the CPU data; the first draw once a device exists uploads it and
// only then drops the CPU copy.
TEST_F(MeshTest, UploadWithoutADeviceWaitsForTheFirstDraw)
{
    Mesh* mesh = NewTriangleMesh(3);
    mesh->m_IsReadable = false;
    // Taken away before the mesh awakes, so the load has no device to upload to. Dropping the CPU
    // data at this point would lose the mesh for good.
    SetGfxDevice(nullptr);
    mesh->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_EQ(3u, mesh->GetSharedData().GetIndexCount());
    EXPECT_EQ(0, device.buffersCreated);

    SetGfxDevice(&device);
    MeshBuffers buffers;
    // The mesh is still dirty from loading, so this request does the delayed upload. The checks
    // below then find the buffers present and the CPU copy gone.
    EXPECT_TRUE(mesh->GetMeshBuffers(buffers, 0x1));
    EXPECT_EQ(1, buffers.vertexStreamCount);
    EXPECT_NE(nullptr, buffers.indexBuffer);
    EXPECT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_EQ(0u, mesh->GetSharedData().GetIndexCount());
}

TEST_F(MeshTest, VertexCountLimitIs65535)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions(65536, Vector3f(1, 2, 3));
    LogCapture log;
    // One vertex over the limit refuses the whole call: the count stays 0 and is not cut to 65535.
    // The second call shows that the limit itself is still accepted.
    mesh->SetVertices(positions.data(), 65536);
    EXPECT_EQ(1, log.CountMessages("Mesh.vertices is too large.", kLogTypeError));
    EXPECT_EQ(0u, mesh->GetVertexCount());
    mesh->SetVertices(positions.data(), 65535);
    EXPECT_EQ(65535u, mesh->GetVertexCount());
}

TEST_F(MeshTest, ShrinkingBelowAnIndexInUseIsRefused)
{
    Mesh* mesh = NewTriangleMesh(6);
    std::vector<Vector3f> positions(5, Vector3f(0, 0, 0));
    LogCapture log;
    // The indices run from 0 to 5, so with five vertices index 5 would point past the end. The
    // call is refused as a whole and the six old vertices stay.
    mesh->SetVertices(positions.data(), 5);
    EXPECT_EQ(1, log.CountMessages("Mesh.vertices is too small.", kLogTypeError));
    EXPECT_EQ(6u, mesh->GetVertexCount());
}

TEST_F(MeshTest, IndexRulesPerTopology)
{
    Mesh* mesh = NewTriangleMesh(9);
    const UInt32 seven[7] = {0, 1, 2, 3, 4, 5, 6};
    LogCapture log;
    EXPECT_FALSE(mesh->SetIndices(seven, 7, 0, kPrimitiveTriangles));
    EXPECT_EQ(1, log.CountMessages("must be a multiple of 3", kLogTypeError));
    // Quads take 7 indices although 7 is no multiple of 4. The triangle list uses whole quads: 7 /
    // 4 = 1 quad, 2 triangles, 6 indices, with the last three indices left over.
    EXPECT_TRUE(mesh->SetIndices(seven, 7, 0, kPrimitiveQuads));
    dynamic_array<UInt32> triangles;
    mesh->GetTriangles(triangles, 0);
    EXPECT_EQ(6u, triangles.size());
    // With nine vertices 8 is the highest valid index, so 9 is the first one outside.
    const UInt32 outside[3] = {0, 1, 9};
    EXPECT_FALSE(mesh->SetIndices(outside, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(1, log.CountMessages("IndexCount: 3, VertexCount: 9", kLogTypeError));
}

// The index scans work on vectors of biased words and on interleaved
// positions: indices on both sides of 0x8000, positions beside normals, and
// 32-bit indices past the signed range.
TEST_F(MeshTest, SubMeshRangeAndBoundsCoverOnlyTheVerticesReached)
{
    // Large enough for indices well above 0x8000 (32768) that still fit in 16 bits; the last
    // vertex is 40001.
    const UInt32 count = 40002;
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions, normals(count, Vector3f(0, 0, 1));
    for (UInt32 i = 0; i < count; ++i)
        positions.push_back(Vector3f(float(i), -float(i), 2.0f * i));
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    // Vertex i otherwise has y = -i, so this is the one positive y in the mesh. It reveals whether
    // a bounds scan really visited vertex 35000. Rewriting the positions now also goes through the
    // layout shared with the normals.
    positions[35000].y = 7.0f;
    mesh->SetVertices(positions.data(), count);
    std::vector<Vector3f> readBack(count);
    mesh->GetVertices(readBack.data());
    EXPECT_EQ(Vector3f(35000.0f, 7.0f, 70000.0f), readBack[35000]);

    // The vertex count is highest minus lowest index plus one: 40001 - 100 + 1 = 39902 in the
    // first case. Bounds follow the indices and not that range: the last case spans 2 to 40001
    // without naming vertex 35000, so its highest y is -2 and not 7. The index lists differ in
    // length, and {0, 0, 0} gives a range of one vertex with a box of no size.
    const struct
    {
        std::vector<UInt16> indices;
        UInt32 firstVertex, vertexCount;
        Vector3f min, max;
    } cases[] = {
        {{40001, 100, 35000}, 100, 39902, Vector3f(100, -40001, 200), Vector3f(40001, 7, 80002)},
        {{5, 32767, 32768, 6, 7, 5}, 5, 32764, Vector3f(5, -32768, 10), Vector3f(32768, -5, 65536)},
        {{0, 0, 0}, 0, 1, Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
        {{3, 9, 4, 2, 40001, 8, 6, 5, 7}, 2, 40000, Vector3f(2, -40001, 4), Vector3f(40001, -2, 80002)},
    };
    // The same through 16- and 32-bit indices, with the positions beside
    // normals and alone (the last position then ends the vertex block).
    Mesh* alone = NewMesh();
    // Without normals the positions are packed 12 bytes apart, so reading vertex 40001 ends
    // exactly at the end of the position data.
    alone->SetVertices(positions.data(), count);
    for (Mesh* target : {mesh, alone})
        for (const bool wide : {false, true})
            for (const auto& c : cases)
            {
                SCOPED_TRACE(testing::Message() << (target == mesh ? "with normals" : "alone") << ", "
                                                << (wide ? "32" : "16") << "-bit, first index " << c.indices[0]);
                // The table stores 16-bit values. The wide run needs the same indices widened,
                // since SetIndices reads 32 bits per index.
                const std::vector<UInt32> indices32(c.indices.begin(), c.indices.end());
                ASSERT_TRUE(
                    wide ? target->SetIndices(indices32.data(), UInt32(c.indices.size()), 0, kPrimitiveTriangles)
                         : target->SetIndices16(c.indices.data(), UInt32(c.indices.size()), 0, kPrimitiveTriangles));
                const SubMesh& subMesh = target->GetSubMesh(0);
                EXPECT_EQ(c.firstVertex, subMesh.firstVertex);
                EXPECT_EQ(c.vertexCount, subMesh.vertexCount);
                EXPECT_EQ(c.min, subMesh.localAABB.GetMin());
                EXPECT_EQ(c.max, subMesh.localAABB.GetMax());
            }

    LogCapture log;
    // The first value is one past the last vertex. The other two are negative when taken as
    // signed, so a signed maximum would overlook them and let the list through.
    for (const UInt32 bad : {count, 0x80000000u, 0xFFFFFFFFu})
    {
        const UInt32 indices[6] = {0, 1, 2, 3, bad, 4};
        EXPECT_FALSE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles)) << bad;
    }
    EXPECT_EQ(3, log.CountMessages("IndexCount: 6, VertexCount: 40002", kLogTypeError));
    // A refused list must leave the sub-mesh as it was: 9 is the length of the last list in the
    // table above, not the 6 of the refused ones.
    EXPECT_EQ(9u, mesh->GetSubMesh(0).indexCount); // the last case's indices stay
}

TEST_F(MeshTest, GrowingSubMeshZeroMovesTheNextOne)
{
    Mesh* mesh = NewTriangleMesh(6);
    const UInt32 first[3] = {0, 1, 2};
    // Cuts sub-mesh 0 from six indices to three, so that it has to grow again later with a
    // neighbour behind it.
    ASSERT_TRUE(mesh->SetIndices(first, 3, 0, kPrimitiveTriangles));
    mesh->SetSubMeshCount(2);
    const UInt32 three[3] = {3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(three, 3, 1, kPrimitiveTriangles));
    // Sub-meshes lie one after another in a single index buffer: three 16-bit indices put the
    // second one at byte 6. Once the first holds six, it must start at byte 12.
    EXPECT_EQ(6u, mesh->GetSubMesh(1).firstByte);
    const UInt32 six[6] = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(mesh->SetIndices(six, 6, 0, kPrimitiveTriangles));
    EXPECT_EQ(12u, mesh->GetSubMesh(1).firstByte);
    dynamic_array<UInt32> indices;
    // Checks the contents as well as the offset: the bytes have to move along with firstByte, or
    // sub-mesh 1 would read the tail of its neighbour.
    mesh->GetIndices(indices, 1);
    EXPECT_EQ((std::vector<UInt32>{3, 4, 5}), std::vector<UInt32>(indices.begin(), indices.end()));
}

// Lists set in order through one pass leave what one call per list leaves:
// the same index buffer, sub-mesh ranges, vertex ranges, bounds, refusals
// and messages, also when lists are refused, empty, or fewer than the
// sub-meshes already holding indices.
TEST_F(MeshTest, TriangleListsSetInOrderMatchOneCallPerList)
{
    // One scenario that is run both ways. The position of a list is the sub-mesh it is meant for,
    // and listening attaches a user so that the message counts can be compared too.
    struct ListsCase
    {
        const char* name;
        std::vector<std::vector<UInt16>> lists;
        bool listening;
    };
    // The mesh has nine vertices, so a list with 99 is refused for its index, and {3, 4} because 2
    // is no multiple of 3. Refusals come first and in the middle, to show that the lists after
    // them still land in their own sub-meshes.
    const std::vector<ListsCase> cases = {
        {"every list fits", {{0, 1, 2}, {3, 4, 5, 5, 4, 3}, {6, 7, 8}, {1, 2, 3}}, false},
        {"the first list is refused", {{0, 1, 99}, {3, 4, 5}, {6, 7, 8}, {0, 1, 2}}, false},
        {"a middle list is refused", {{0, 1, 2}, {3, 4}, {6, 7, 8}, {2, 1, 0}}, false},
        {"empty lists between", {{}, {3, 4, 5}, {}, {6, 7, 8}}, false},
        {"fewer lists than filled sub-meshes", {{8, 7, 6, 5, 4, 3}, {0, 1, 2}}, false},
        {"a user listens", {{0, 1, 2}, {3, 4, 99}, {6, 7, 8}, {}}, true},
    };
    // Flattens every sub-mesh into a row of floats, so that two meshes compare in one check and a
    // mismatch prints its values.
    const auto subMeshesOf = [](Mesh* mesh)
    {
        std::vector<std::vector<float>> out;
        for (UInt32 i = 0; i < mesh->GetSubMeshCount(); ++i)
        {
            const SubMesh& s = mesh->GetSubMesh(i);
            out.push_back({float(s.firstByte), float(s.indexCount), float(s.topology), float(s.firstVertex),
                           float(s.vertexCount), s.localAABB.m_Center.x, s.localAABB.m_Center.y, s.localAABB.m_Center.z,
                           s.localAABB.m_Extent.x, s.localAABB.m_Extent.y, s.localAABB.m_Extent.z});
        }
        return out;
    };
    for (const ListsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Hides the fixture member of the same name. NewTriangleMesh still adds to the member, so
        // TearDown deletes these meshes and the loop need not.
        Mesh* meshes[2];
        MeshListener* listeners[2] = {nullptr, nullptr};
        int refusals[2];
        // Way 0 makes one call per list and is the reference; way 1 feeds the same lists to the
        // in-order pass.
        for (int way = 0; way < 2; ++way)
        {
            // Four sub-meshes, each holding a triangle, before the lists.
            Mesh* mesh = NewTriangleMesh(9);
            mesh->SetSubMeshCount(4);
            for (UInt32 s = 1; s < 4; ++s)
            {
                const UInt32 triangle[3] = {s, s + 1, s + 2};
                ASSERT_TRUE(mesh->SetIndices(triangle, 3, s, kPrimitiveTriangles));
            }
            if (c.listening)
            {
                // Attached after the sub-meshes are filled, so that the counters record the
                // messages of the lists and not those of the setup. The log capture starts here
                // for the same reason.
                listeners[way] = CreateObject<MeshListener>();
                mesh->AddObjectUser(listeners[way]->node);
            }
            LogCapture log;
            // Created in both ways, but Set is called only in the second. Finish in the first
            // therefore runs on a pass that was given no lists.
            Mesh::InOrderTriangleLists lists(*mesh);
            for (size_t i = 0; i < c.lists.size(); ++i)
            {
                // data() of an empty vector may be null. Pointing at a real value keeps an empty
                // list a matter of its zero count alone.
                static const UInt16 kNone = 0;
                const UInt16* data = c.lists[i].empty() ? &kNone : c.lists[i].data();
                if (way == 0)
                    mesh->SetIndicesWithFlags(data, UInt32(c.lists[i].size()), UInt32(i), kPrimitiveTriangles,
                                              Mesh::kIndices16Bit);
                else
                    lists.Set(data, UInt32(c.lists[i].size()));
            }
            // Has to come before the meshes are compared, since the pass is complete only once it
            // is finished. Set takes no sub-mesh number: the order of the calls decides which one
            // a list goes to.
            lists.Finish();
            refusals[way] = log.CountMessages("Failed setting triangles", kLogTypeError);
            meshes[way] = mesh;
        }
        const dynamic_array<UInt8>& one = meshes[0]->GetSharedData().m_IndexBuffer;
        const dynamic_array<UInt8>& other = meshes[1]->GetSharedData().m_IndexBuffer;
        EXPECT_EQ(std::vector<UInt8>(one.begin(), one.end()), std::vector<UInt8>(other.begin(), other.end()));
        EXPECT_EQ(subMeshesOf(meshes[0]), subMeshesOf(meshes[1]));
        // The flags tell whether both ways leave the same data marked for upload.
        EXPECT_EQ(meshes[0]->m_Flags, meshes[1]->m_Flags);
        EXPECT_EQ(refusals[0], refusals[1]);
        if (c.listening)
        {
            EXPECT_EQ(listeners[0]->modified, listeners[1]->modified);
            EXPECT_EQ(listeners[0]->bounds, listeners[1]->bounds);
            for (MeshListener* listener : listeners)
            {
                // The meshes live on until TearDown, so the listeners leave their user lists
                // before they are deleted.
                listener->node.Unlink();
                Object::Delete(listener);
            }
        }
    }
}

TEST_F(MeshTest, QuadsGetATriangleListAfterAllIndices)
{
    Mesh* mesh = NewTriangleMesh(8);
    const UInt32 quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(mesh->SetIndices(quads, 8, 0, kPrimitiveQuads));
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 0x1));
    // The generated triangles exist only in the device buffer; the mesh's own data still holds the
    // 8 quad indices.
    EXPECT_EQ(8u, mesh->GetSharedData().GetIndexCount());
    const MeshDrawRange range = mesh->GetSubMeshDrawRange(0, false);
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
    // The quads take 8 * 2 = 16 bytes and the list starts right behind them. Two quads make 4
    // triangles, or 12 indices in 24 bytes, which gives the 40 bytes checked below.
    EXPECT_EQ(16u, range.firstByte);
    EXPECT_EQ(12u, range.indexCount);
    const std::vector<UInt8> bytes = BufferBytes(buffers.indexBuffer);
    ASSERT_EQ(40u, bytes.size());
    std::vector<UInt16> list(12);
    std::memcpy(list.data(), bytes.data() + 16, 24);
    // A quad a, b, c, d splits along its a-c diagonal into a, b, c and a, c, d.
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), list);
}

TEST_F(MeshTest, StripsBecomeTrianglesByTheOddSwapRule)
{
    Mesh* mesh = NewTriangleMesh(5);
    // Six strip indices give four windows. (1, 2, 2) and (2, 2, 3) repeat a vertex and are
    // dropped. The last, (2, 3, 4), is at odd position 3, so its first two swap to 3, 2, 4 and its
    // winding matches the others. Dropped windows still count for the odd and even turn.
    const UInt32 strip[6] = {0, 1, 2, 2, 3, 4};
    ASSERT_TRUE(mesh->SetIndices(strip, 6, 0, kPrimitiveTriangleStrip));
    dynamic_array<UInt32> triangles;
    mesh->GetTriangles(triangles, 0);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 3, 2, 4}), std::vector<UInt32>(triangles.begin(), triangles.end()));
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 0x1));
    const MeshDrawRange range = mesh->GetSubMeshDrawRange(0, true);
    EXPECT_EQ(6u, range.indexCount);
    // The list follows the six strip indices, at 6 * 2 = 12 bytes.
    EXPECT_EQ(12u, range.firstByte);
}

TEST_F(MeshTest, NanBoundsAreReportedOnceAndTheMeshIsCleared)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {Vector3f(NAN, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 3);
    LogCapture log;
    MeshBuffers buffers;
    EXPECT_FALSE(mesh->GetMeshBuffers(buffers, 0x1));
    // The first request reported the bounds and cleared the mesh. This one meets a mesh without
    // vertices and fails quietly, so a broken mesh does not fill the log each time it is
    // requested.
    EXPECT_FALSE(mesh->GetMeshBuffers(buffers, 0x1));
    EXPECT_EQ(1, log.CountMessages("abnormal mesh bounds", kLogTypeError));
    EXPECT_EQ(0u, mesh->GetVertexCount());
}

TEST_F(MeshTest, RecalculatedNormalsAndDefaultTangents)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 3);
    const UInt32 triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    mesh->RecalculateNormals();
    StrideIterator normals = mesh->GetChannelBegin(kShaderChannelNormal, kVertexFormatFloat, 3);
    ASSERT_NE(nullptr, normals.pointer);
    float n[3];
    std::memcpy(n, normals.pointer, sizeof(n));
    // The triangle lies in the xy plane and runs from the x axis to the y axis, so its normal is
    // +z.
    EXPECT_FLOAT_EQ(1.0f, n[2]);

    // No texture coordinates: (1, 0, 0, 1) everywhere.
    mesh->RecalculateTangents();
    StrideIterator tangents = mesh->GetChannelBegin(kShaderChannelTangent, kVertexFormatFloat, 4);
    float t[4];
    // Steps two strides to the last vertex, which shows that the default is written beyond the
    // first one.
    std::memcpy(t, tangents.pointer + tangents.stride * 2, sizeof(t));
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1}), std::vector<float>(t, t + 4));

    // With uvs along x the tangent follows x.
    const float uvs[6] = {0, 0, 1, 0, 0, 1};
    mesh->SetUv(0, uvs, 2, 3);
    mesh->RecalculateTangents();
    // Asked for again because adding the uv channel changes the layout, and a pointer from before
    // it may no longer lead to the tangents.
    tangents = mesh->GetChannelBegin(kShaderChannelTangent, kVertexFormatFloat, 4);
    std::memcpy(t, tangents.pointer, sizeof(t));
    EXPECT_NEAR(1.0f, t[0], 1e-5f);
    EXPECT_NEAR(0.0f, t[1], 1e-5f);
    // The fourth component is the sign that turns normal x tangent into the direction of growing
    // v. Here z x (1, 0, 0) = +y and v grows with y, so it is 1.
    EXPECT_EQ(1.0f, t[3]);

    // Mirrored uvs: the tangent runs along -x and the frame flips handedness.
    const float mirrored[6] = {1, 0, 0, 0, 1, 1};
    mesh->SetUv(0, mirrored, 2, 3);
    mesh->RecalculateTangents();
    tangents = mesh->GetChannelBegin(kShaderChannelTangent, kVertexFormatFloat, 4);
    // u now falls as x grows, so the tangent is -x. Then z x (-1, 0, 0) = -y while v still grows
    // along +y, which makes the sign -1.
    for (int v = 0; v < 3; ++v)
    {
        std::memcpy(t, tangents.pointer + tangents.stride * v, sizeof(t));
        EXPECT_NEAR(-1.0f, t[0], 1e-5f);
        EXPECT_EQ(-1.0f, t[3]);
    }
}

TEST_F(MeshTest, TwoBoneSkinRenormalisesAndZeroWeightsGiveTheFirstBone)
{
    Mesh* mesh = NewTriangleMesh(3);
    // Weights not set below count as zero. The last vertex therefore has nothing in its first two
    // slots, and its single weight is lost when the skin is cut to two bones.
    BoneInfluence skin[3];
    skin[0].weight[0] = 0.6f;
    skin[0].weight[1] = 0.2f;
    skin[1].weight[0] = 0.75f;
    skin[1].weight[1] = 0.25f;
    skin[2].weight[2] = 1.0f;
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSharedData().GetSkin(2));
    // Cutting to two bones leaves 0.6 + 0.2 = 0.8, and dividing by that sum gives 0.75 and 0.25.
    // The last vertex sums to 0, where a division is impossible, so the first bone gets the full
    // weight.
    EXPECT_FLOAT_EQ(0.75f, two[0].weight[0]);
    EXPECT_FLOAT_EQ(0.25f, two[0].weight[1]);
    EXPECT_FLOAT_EQ(0.75f, two[1].weight[0]);
    EXPECT_EQ(1.0f, two[2].weight[0]);
    EXPECT_EQ(0.0f, two[2].weight[1]);
    // The same pointer on a second request shows that the two-bone skin is built once and then
    // kept.
    EXPECT_EQ(two, mesh->GetSharedData().GetSkin(2));
}

TEST_F(MeshTest, BoneBoundsRefuseABoneIndexOutsideTheBindPoses)
{
    Mesh* mesh = NewTriangleMesh(3);
    Matrix4x4f identity;
    identity.SetIdentity();
    mesh->SetBindposes(&identity, 1);
    BoneInfluence skin[3];
    for (BoneInfluence& b : skin)
        b.weight[0] = 1.0f;
    // There is one bind pose, so 0 is the only valid bone index and 1 is the first outside.
    skin[2].boneIndex[0] = 1;
    // Setting the weights accepts the bad index; it is found when the bone bounds are computed.
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    LogCapture log;
    EXPECT_TRUE(mesh->GetBoneBounds().empty());
    EXPECT_EQ(1, log.CountMessages("Bone influences index is not within the number of bones.", kLogTypeError));
    skin[2].boneIndex[0] = 0;
    // Setting the weights again must discard the empty result of the failed attempt, otherwise the
    // bounds would stay empty.
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
    ASSERT_EQ(1u, mesh->GetBoneBounds().size());
    // With an identity bind pose the bone's box is the box of the mesh itself, and the helper mesh
    // reaches x = 2.
    EXPECT_EQ(2.0f, mesh->GetBoneBounds()[0].max.x);
}

TEST_F(MeshTest, AdditionalStreamsThatDoNotFitAreRefused)
{
    // Changes caps shared by the whole process. SetUp resets them before the next test, so the
    // value does not carry over.
    GetGraphicsCaps().supportedVertexChannels = 0x86;
    Mesh* mesh = NewTriangleMesh(3);
    Mesh* extra = NewTriangleMesh(3);
    MeshBuffers buffers;
    // Own stream + extra stream + two default streams (colour, normal) = 4.
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, 0x87, extra));
    EXPECT_EQ(4, buffers.vertexStreamCount);

    // A mesh already using four streams leaves the extra mesh out.
    buffers.Clear();
    // Three streams are taken beforehand and the mesh's own makes the fourth, which leaves no room
    // for one from the extra mesh.
    for (int i = 0; i < 3; ++i)
        buffers.AddStream(nullptr, 4);
    LogCapture log;
    mesh->GetMeshBuffers(buffers, 0x1, extra, 2);
    EXPECT_EQ(4, buffers.vertexStreamCount);
    EXPECT_EQ(1, log.CountMessages("additional vertex streams do not fit", kLogTypeError));
}

TEST_F(MeshTest, ColorsAndUvSettersCheckTheirCounts)
{
    Mesh* mesh = NewTriangleMesh(3);
    // Room for 5 components on each of 3 vertices, so the odd dimension below is what is being
    // tested and not a short array.
    const float uv[15] = {};
    LogCapture log;
    mesh->SetUv(0, uv, 5, 3);
    EXPECT_TRUE(log.messages.empty());
    // Two uvs for three vertices are refused. Channel 1 is called uv2 in the message, as the names
    // count from one.
    mesh->SetUv(1, uv, 2, 2);
    EXPECT_EQ(1, log.CountMessages("Mesh.uv2 is out of bounds.", kLogTypeError));
    const MeshColor32 colors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    mesh->SetColors32(colors, 3);
    MeshColor32 out[3];
    mesh->GetColors32(out);
    EXPECT_EQ(9, out[2].r);
    const ColorRGBA floats[3] = {ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 1, 0, 1), ColorRGBA(0.5f, 0, 0, 1)};
    mesh->SetColors(floats, 3);
    mesh->GetColors32(out);
    // 0.5 * 255 = 127.5, which is rounded up to 128 and not cut to 127.
    EXPECT_EQ(128, out[2].r);
}
TEST_F(MeshTest, PrimitiveCountsAndTriangleLookup)
{
    Mesh* mesh = NewTriangleMesh(10);
    mesh->SetSubMeshCount(3);
    const UInt32 indices[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(mesh->SetIndices(indices, 10, 1, kPrimitiveQuads));
    ASSERT_TRUE(mesh->SetIndices(indices, 7, 2, kPrimitivePoints));
    // Sub-mesh 0 has 3 triangles, as the helper leaves the tenth vertex unused. Ten quad indices
    // hold 2 whole quads, counted as 4 triangles, and seven points count as 7.
    EXPECT_EQ(3u + 4u + 7u, mesh->GetTotalPrimitiveCount());
    // Strips too short for one primitive count none.
    ASSERT_TRUE(mesh->SetIndices(indices, 1, 1, kPrimitiveTriangleStrip));
    ASSERT_TRUE(mesh->SetIndices(indices, 0, 2, kPrimitiveLineStrip));
    EXPECT_EQ(3u, mesh->GetTotalPrimitiveCount());
    ASSERT_TRUE(mesh->SetIndices(indices, 10, 1, kPrimitiveQuads));
    ASSERT_TRUE(mesh->SetIndices(indices, 7, 2, kPrimitivePoints));
    LogCapture log;
    UInt32 triangle[3];
    // Triangles are numbered across sub-meshes: 0 to 2 lie in the first, 3 to 6 in the quads.
    // Number 6 is the second half of the quad 4, 5, 6, 7, which is 4, 6, 7.
    EXPECT_TRUE(mesh->GetTriangle(6, triangle));
    EXPECT_EQ((std::vector<UInt32>{4, 6, 7}), std::vector<UInt32>(triangle, triangle + 3));
    // One past the last triangle: the seven points that follow offer none. The two messages below
    // are counted over both lookups together.
    EXPECT_FALSE(mesh->GetTriangle(7, triangle));
    EXPECT_EQ(2, log.CountMessages("Failed getting triangles. Submesh topology is lines or points.", kLogTypeError));
}

TEST_F(MeshTest, RenderingDataRewritesOnlyBuffersThatMayBeRewritten)
{
    SharedMeshRenderingData data(kMemVertexData);
    GfxBufferDesc desc;
    desc.size = 8;
    desc.target = 2;
    const UInt8 bytes[8] = {};
    data.SetIndexBuffer(desc, bytes, 0);
    // With the usage left at its default a second set can't reuse the buffer: a new one is created
    // and the old one deleted.
    data.SetIndexBuffer(desc, bytes, 0);
    EXPECT_EQ(2, device.buffersCreated);
    EXPECT_EQ(1, device.buffersDeleted);
    desc.usage = 1;
    // The buffer in place was made without this usage, so it is replaced once more. The next call
    // finds one that may be rewritten and updates it in place.
    data.SetIndexBuffer(desc, bytes, 0);
    data.SetIndexBuffer(desc, bytes, 0);
    EXPECT_EQ(3, device.buffersCreated);
    EXPECT_EQ(1, device.buffersUpdated);
    data.ReleaseVertexBuffer(2);
    // No vertex buffer was set, so releasing one deletes nothing. The second deletion came from
    // the change of usage above.
    EXPECT_EQ(2, device.buffersDeleted);
    data.ReleaseBuffers();
    EXPECT_EQ(nullptr, data.m_IndexBuffer);
    EXPECT_EQ(nullptr, data.m_VertexFormat);
    // Three buffers created and three deleted: nothing is left on the device.
    EXPECT_EQ(3, device.buffersDeleted);
}

TEST_F(MeshTest, InstantiatedMeshIsMadeOncePerOwner)
{
    Mesh* mesh = NewTriangleMesh(3);
    mesh->SetName("rock");
    MeshListener* owner = CreateObject<MeshListener>();
    owner->SetName("owner");
    LogCapture log;
    Mesh* copy = GetInstantiatedMesh(mesh, *owner);
    // Handed to the fixture's list so that TearDown deletes the copy; deleting the owner below is
    // not relied on for that.
    meshes.push_back(copy);
    EXPECT_NE(mesh, copy);
    EXPECT_STREQ("rock Instance", copy->GetName());
    EXPECT_EQ(3u, copy->GetVertexCount());
    // A mesh already instantiated for this owner comes back as it is. Otherwise each access would
    // make another copy.
    EXPECT_EQ(copy, GetInstantiatedMesh(copy, *owner));
    // The player is always playing: no edit-mode message.
    EXPECT_TRUE(log.messages.empty());
    Object::Delete(owner);
}
} // namespace mesh_tests
