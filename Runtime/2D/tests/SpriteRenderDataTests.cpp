/*
 * Checks the mesh a sprite is drawn with: how it is built from a rectangle or from script
 * vertices, how it is shared, how it reaches the GPU and how data in an older stored layout is
 * converted into it. Changes to the mesh raise flags on the render data, and uploading clears the
 * mesh flag. Both the mesh and its GPU buffers are reference counted, and a holder keeps the old
 * object while the render data moves on to a new one. The structs near the end write the older
 * layout so that a current Sprite can read it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderData.h"
#include "Runtime/2D/tests/SpriteTestSupport.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

namespace sprite_render_data_tests
{
using sprite_test::SpriteTest;

// The mesh is flat, so z has to be exactly 0, while x and y may be off by rounding.
void ExpectPoint(float x, float y, const Vector3f& actual)
{
    EXPECT_NEAR(x, actual.x, 1e-6f);
    EXPECT_NEAR(y, actual.y, 1e-6f);
    EXPECT_EQ(0.0f, actual.z);
}

TEST_F(SpriteTest, QuadMeshCoversTheRectangleAboutThePivot)
{
    SpriteRenderData rd;
    EXPECT_TRUE(rd.uvsNeedRegenerating && rd.meshNeedsUpload);
    EXPECT_EQ(Vector4f(1, 0, 1, 0), rd.uvTransform);
    EXPECT_EQ(Vector2f(-1, -1), rd.atlasRectOffset);
    // Cleared by hand so that the check after generating shows that GenerateQuadMesh sets both
    // flags, not that they kept their initial value.
    rd.uvsNeedRegenerating = rd.meshNeedsUpload = false;

    // A 100 x 50 rectangle, pivot at its centre, 100 pixels per unit.
    rd.GenerateQuadMesh(Rectf(10, 20, 100, 50), Vector2f(0, 0), 100.0f);
    ASSERT_EQ(4u, rd.GetVertexCount());
    // Vertices run top left, top right, bottom left, bottom right. At 100 pixels per unit the 100
    // x 50 rectangle reaches 0.5 and 0.25 units from its centre.
    ExpectPoint(-0.5f, 0.25f, rd.GetPosition(0));
    ExpectPoint(0.5f, 0.25f, rd.GetPosition(1));
    ExpectPoint(-0.5f, -0.25f, rd.GetPosition(2));
    ExpectPoint(0.5f, -0.25f, rd.GetPosition(3));
    // Scale and offset for x, then for y, taking a position in units to a texture pixel. The
    // offsets are the pivot's pixel: 10 + 50 = 60 and 20 + 25 = 45. Vertex 0 maps to -0.5 * 100 +
    // 60 = 10 and 0.25 * 100 + 45 = 70, the rectangle's left and top edges.
    EXPECT_EQ(Vector4f(100, 60, 100, 45), rd.uvTransform);
    const SharedMeshData& mesh = rd.GetMesh();
    ASSERT_EQ(1u, mesh.m_SubMeshes.size());
    EXPECT_EQ(6u, mesh.m_SubMeshes[0].indexCount);
    EXPECT_EQ(4u, mesh.m_SubMeshes[0].vertexCount);
    // Two triangles that share the diagonal from vertex 1 to vertex 2, both clockwise with y up.
    const UInt16 expected[] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(0, std::memcmp(expected, mesh.GetIndices(), sizeof(expected)));
    EXPECT_TRUE(rd.uvsNeedRegenerating && rd.meshNeedsUpload);

    // A pivot at the lower-left corner moves the quad by half its size;
    // generating again keeps one sub-mesh.
    rd.GenerateQuadMesh(Rectf(0, 0, 100, 50), Vector2f(-50, -25), 100.0f);
    // The pivot is given here in pixels from the rectangle's centre. The left edge lands at (-50 +
    // 50) / 100 = 0 and the top at (25 + 25) / 100 = 0.5.
    ExpectPoint(0.0f, 0.5f, rd.GetPosition(0));
    ExpectPoint(1.0f, 0.0f, rd.GetPosition(3));
    EXPECT_EQ(1u, rd.GetMesh().m_SubMeshes.size());
}

TEST_F(SpriteTest, MeshHeldByAReaderIsCopiedBeforeAChange)
{
    SpriteRenderData rd;
    rd.GenerateQuadMesh(Rectf(0, 0, 100, 50), Vector2f(0, 0), 100.0f);
    SharedMeshData* held = rd.AcquireReadOnlyData();
    EXPECT_EQ(held, &rd.GetMesh());
    // One reference belongs to the render data and one to the reader. A count above one is what
    // makes the next change copy the mesh.
    EXPECT_EQ(2, held->GetRefCount());

    const UInt16 changed[] = {3, 1, 2};
    rd.SetIndices(changed, 3);
    EXPECT_NE(held, &rd.GetMesh());
    // The render data has let go of the old mesh, which now lives on the reader's reference alone
    // with its six indices unchanged.
    EXPECT_EQ(1, held->GetRefCount());
    EXPECT_EQ(6u, held->GetIndexCount());
    EXPECT_EQ(0, held->GetIndices()[0]);
    EXPECT_EQ(3u, rd.GetMesh().GetIndexCount());
    EXPECT_EQ(3u, rd.GetMesh().m_SubMeshes[0].indexCount);
    EXPECT_EQ(3, rd.GetMesh().GetIndices()[0]);
    // The reader gives back its own reference; as the last one, it frees the old mesh, so held
    // must not be used from here on.
    ThreadSharedObject::Release(held, held->m_Label);

    // A writer gets a private mesh while a reader holds the old one.
    SharedMeshData* reader = rd.AcquireReadOnlyData();
    SharedMeshData* writer = rd.AcquireWriteableData();
    EXPECT_NE(reader, writer);
    // The writer's mesh is also the render data's current one, hence two references: what is
    // written through it shows up in the sprite.
    EXPECT_EQ(2, writer->GetRefCount());
    ThreadSharedObject::Release(reader, reader->m_Label);
    ThreadSharedObject::Release(writer, writer->m_Label);
}

TEST_F(SpriteTest, ScriptVerticesAreTakenAboutThePivotInUnits)
{
    SpriteRenderData rd;
    rd.GenerateQuadMesh(Rectf(0, 0, 200, 100), Vector2f(0, 0), 100.0f);
    const Vector2f points[] = {{0, 0}, {200, 0}, {100, 100}};
    // Unlike GenerateQuadMesh, this takes the pivot as a fraction of the rectangle. It lies at
    // pixel (0.25 * 200, 0.5 * 100) = (50, 50), so the point (200, 0) becomes (150 / 100, -50 /
    // 100) = (1.5, -0.5).
    rd.SetVertices(points, 3, Rectf(0, 0, 200, 100), Vector2f(0.25f, 0.5f), 100.0f);
    ASSERT_EQ(3u, rd.GetVertexCount());
    ExpectPoint(-0.5f, -0.5f, rd.GetPosition(0));
    ExpectPoint(1.5f, -0.5f, rd.GetPosition(1));
    ExpectPoint(0.5f, 0.5f, rd.GetPosition(2));
    // The sub-mesh has to follow the new vertex count; left at the quad's 4 it would reach past
    // the three vertices.
    EXPECT_EQ(3u, rd.GetMesh().m_SubMeshes[0].vertexCount);

    // Without a texture the coordinates wait (the flag stays set).
    rd.UpdateUVs(false, Vector2f(0.25f, 0.5f), Rectf(0, 0, 200, 100));
    EXPECT_TRUE(rd.uvsNeedRegenerating);
}

TEST_F(SpriteTest, UploadBuildsNamedBuffersAndLeavesNoIndexBufferWithoutIndices)
{
    SpriteRenderData rd;
    rd.GenerateQuadMesh(Rectf(0, 0, 100, 50), Vector2f(0, 0), 100.0f);
    // The count so far is kept because the checks below are about the buffers added by these
    // uploads.
    const int created = device.buffersCreated;
    rd.UploadToGPU();
    EXPECT_FALSE(rd.meshNeedsUpload);
    SharedMeshRenderingData& buffers = rd.GetRenderingData();
    ASSERT_NE(nullptr, buffers.m_VertexStreams[0].buffer);
    // Three floats of position and two of texture coordinates make 20 bytes, so four vertices take
    // 80. Six 16-bit indices take 12.
    EXPECT_EQ(20, buffers.m_VertexStreams[0].stride);
    EXPECT_EQ(80u, buffers.m_VertexStreams[0].buffer->GetDesc().size);
    ASSERT_NE(nullptr, buffers.m_IndexBuffer);
    EXPECT_EQ(12u, buffers.m_IndexBuffer->GetDesc().size);
    EXPECT_NE(nullptr, buffers.m_VertexFormat);
    EXPECT_EQ(created + 2, device.buffersCreated);

    // Nothing pending: no work.
    rd.UploadToGPU();
    EXPECT_EQ(created + 2, device.buffersCreated);

    // Buffers in use by a draw stay with it; the render data takes fresh ones.
    buffers.Retain();
    // Dropping the indices must mark the mesh for upload again, or the next UploadToGPU would do
    // nothing, as the call above did.
    rd.SetIndices(nullptr, 0);
    rd.UploadToGPU();
    EXPECT_NE(&buffers, &rd.GetRenderingData());
    EXPECT_EQ(nullptr, rd.GetRenderingData().m_IndexBuffer);
    EXPECT_NE(nullptr, rd.GetRenderingData().m_VertexStreams[0].buffer);
    // The retained set still has its index buffer, so a draw that holds it is not affected by the
    // change.
    EXPECT_NE(nullptr, buffers.m_IndexBuffer);
    // The buffers go first, while the reference taken by Retain still keeps the object alive.
    // After the Release it must not be touched.
    buffers.ReleaseBuffers();
    ThreadSharedObject::Release(&buffers, buffers.m_Label);

    rd.ReleaseGPUData();
    EXPECT_EQ(nullptr, rd.GetRenderingData().m_VertexStreams[0].buffer);
    // With the buffers gone both flags are raised, so the next upload builds them anew.
    EXPECT_TRUE(rd.uvsNeedRegenerating && rd.meshNeedsUpload);
}

// Render data as version 1 stored it: a vertex list with texture
// coordinates and 16-bit indices in place of the mesh.
struct StoredVector3
{
    float x, y, z;
    // The type tree records this name rather than the C++ one, so the stored data looks like an
    // ordinary Vector3f.
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
struct StoredVector2
{
    float x, y;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
struct SpriteVertexVersion1
{
    StoredVector3 pos;
    StoredVector2 uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};
struct RenderDataVersion1
{
    PPtr<Texture2D> texture, alphaTexture;
    std::vector<SpriteVertexVersion1> vertices;
    std::vector<UInt16> indices;
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class T> void Transfer(T& transfer)
    {
        // The version goes into the type tree, which is how the reader can tell this layout from
        // the current one and convert it.
        transfer.SetVersion(1);
        transfer.Transfer(texture, "texture");
        transfer.Transfer(alphaTexture, "alphaTexture");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        // An odd number of 16-bit indices ends off a four-byte boundary, so padding is needed
        // before whatever follows.
        transfer.Align();
    }
};
// Writes a Sprite with a name, a scale and the old render data. The member names matter, since
// TRANSFER stores each one under its own name.
struct SpriteVersion1
{
    DECLARE_SERIALIZE(Sprite)
    core::string m_Name{"old"};
    float m_PixelsToUnits = 100.0f;
    RenderDataVersion1 m_RD;
};
template <class TransferFunction> void SpriteVersion1::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Name);
    transfer.Align();
    TRANSFER(m_PixelsToUnits);
    TRANSFER(m_RD);
}

TEST_F(SpriteTest, VersionOneVertexListBecomesTheMesh)
{
    // The loop places the vertices at (0, 0), (1, 0), (0, 1) and (1, 1), with a different texture
    // coordinate for each, so swapped or shifted vertices would show. Vertex 2 gets (0.5, 1 - 0.5)
    // = (0.5, 0.5).
    SpriteVersion1 old;
    for (int i = 0; i < 4; ++i)
        old.m_RD.vertices.push_back({{float(i & 1), float(i >> 1), 0.0f}, {0.25f * i, 1.0f - 0.25f * i}});
    old.m_RD.indices = {0, 1, 2, 2, 1, 3};
    TypeTree tree;
    // The tree describes the layout of the bytes written next, so both have to come from the same
    // type.
    GenerateTypeTree(old, tree, 0);
    const dynamic_array<UInt8> written = serialize_test::WriteBinary(old);
    Sprite* read = CreateObject<Sprite>();
    ASSERT_TRUE(
        serialize_test::ReadObjectWithTypeTree(*read, tree, std::vector<UInt8>(written.begin(), written.end())));
    const SpriteRenderData& rd = read->GetRenderData();
    ASSERT_EQ(4u, rd.GetVertexCount());
    const SharedMeshData& mesh = rd.GetMesh();
    ASSERT_EQ(1u, mesh.m_SubMeshes.size());
    EXPECT_EQ(6u, mesh.m_SubMeshes[0].indexCount);
    EXPECT_EQ(4u, mesh.m_SubMeshes[0].vertexCount);
    EXPECT_EQ(0u, mesh.m_SubMeshes[0].firstByte);
    ASSERT_EQ(6u, mesh.GetIndexCount());
    EXPECT_EQ(3, mesh.GetIndices()[5]);
    ExpectPoint(1.0f, 1.0f, rd.GetPosition(3));
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rd.GetUV(2));

    // An empty index list converts nothing.
    old.m_RD.indices.clear();
    TypeTree emptyTree;
    GenerateTypeTree(old, emptyTree, 0);
    const dynamic_array<UInt8> noIndices = serialize_test::WriteBinary(old);
    Sprite* empty = CreateObject<Sprite>();
    ASSERT_TRUE(serialize_test::ReadObjectWithTypeTree(*empty, emptyTree,
                                                       std::vector<UInt8>(noIndices.begin(), noIndices.end())));
    // The four old vertices are still in the stored data, but without indices they are not taken
    // over and no sub-mesh is made.
    EXPECT_EQ(0u, empty->GetRenderData().GetVertexCount());
    EXPECT_TRUE(empty->GetRenderData().GetMesh().m_SubMeshes.empty());
}
} // namespace sprite_render_data_tests
