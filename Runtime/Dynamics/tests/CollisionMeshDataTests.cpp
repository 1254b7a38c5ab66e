// Collision mesh extraction from a mesh (welding, strips, refused
// topologies and indices) and the memory stream cooked data passes through.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace collision_mesh_data_tests
{
// Feeds meshes to the collision extraction and checks what comes out: welded positions, 16-bit
// indices and a table from source vertex to welded vertex, or a refusal with its logged error. The
// mesh tests share the quad that MakeMesh builds and pass three temporary arrays to the extraction
// by reference. Meshes are kept in a list that TearDown empties of its objects before the base
// fixture shuts down. The last two tests build no mesh and work on the memory stream alone, first
// growing it and then making its allocations fail.
class CollisionMeshDataTest : public PhysicsWorldTest
{
protected:
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        PhysicsWorldTest::TearDown();
    }
    // A unit quad of four corners with every corner given twice (eight
    // vertices, welded back to four), and one sub-mesh per entry.
    Mesh* MakeMesh(const std::vector<std::pair<int, std::vector<UInt32>>>& subMeshes)
    {
        Mesh* mesh = CreateObject<Mesh>();
        // Recorded before the mesh is filled, so TearDown deletes it even when a later expectation
        // or assertion in the test fails.
        meshes.push_back(mesh);
        mesh->SetName("quad");
        // Entries i and i + 4 hold the same position, so welding sends source vertex 6 to corner
        // 2.
        const Vector3f corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                     {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
        mesh->SetVertices(corners, 8);
        mesh->SetSubMeshCount(static_cast<UInt32>(subMeshes.size()));
        // Indices go in only after the sub-mesh count is set, since s addresses a sub-mesh. The
        // check is an EXPECT because a fatal gtest assertion cannot be used in a function that
        // returns a value.
        for (size_t s = 0; s < subMeshes.size(); ++s)
            EXPECT_TRUE(mesh->SetIndices(subMeshes[s].second.data(), static_cast<UInt32>(subMeshes[s].second.size()),
                                         static_cast<UInt32>(s), subMeshes[s].first));
        return mesh;
    }
    // The fixture owns these. A test that creates a mesh without MakeMesh has to append it here
    // itself.
    std::vector<Mesh*> meshes;
};

TEST_F(CollisionMeshDataTest, TrianglesAndStripsWeldIntoOneIndexList)
{
    // Triangles on the first copies, a strip with a degenerate triangle on
    // the second ones.
    Mesh* mesh = MakeMesh({{kPrimitiveTriangles, {0, 1, 2, 0, 2, 3}}, {kPrimitiveTriangleStrip, {4, 5, 5, 7, 6}}});
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<UInt16> indices(kMemTempAlloc);
    dynamic_array<UInt32> remap(kMemTempAlloc);
    ASSERT_TRUE(ExtractCollisionMeshData(*mesh, positions, indices, remap));
    EXPECT_EQ(4u, positions.size());
    // Fatal, because the loop below indexes eight entries: one per source vertex, not one per
    // welded position.
    ASSERT_EQ(8u, remap.size());
    for (UInt32 i = 0; i < 8; ++i)
        EXPECT_EQ(i % 4, remap[i]) << i;
    // Strip (4,5,5) and (5,5,7) drop; (5,7,6) is the third strip triangle,
    // kept in its order.
    const std::vector<UInt16> expected = {0, 1, 2, 0, 2, 3, 1, 3, 2};
    // The strip triangle (5,7,6) passes through the remap table as 5 % 4, 7 % 4, 6 % 4, which
    // gives the trailing 1, 3, 2.
    EXPECT_EQ(expected, std::vector<UInt16>(indices.begin(), indices.end()));
}

// MakeMesh expects SetIndices to accept these topologies, so the refusal under test comes from the
// extraction. Quads get an extra hint about the import setting; lines do not.
TEST_F(CollisionMeshDataTest, RefusedSubMeshesNameTheProblemAndTheMesh)
{
    struct Case
    {
        int topology;
        const char* message;
    } cases[] = {
        {kPrimitiveQuads, "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". "
                          "Please use either \"TriangleStrip\" or \"Triangles\". Please make sure you have unchecked "
                          "\"Keep Quads\" on your model's Import Settings. , Mesh asset path \"\" Mesh name \"quad\""},
        {kPrimitiveLines, "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Lines\". "
                          "Please use either \"TriangleStrip\" or \"Triangles\". , Mesh asset path \"\" Mesh name "
                          "\"quad\""},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per case, so the count of one error belongs to this topology alone.
        LogCapture log;
        // Four indices suit both topologies: one quad or two lines.
        Mesh* mesh = MakeMesh({{c.topology, {0, 1, 2, 3}}});
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<UInt16> indices(kMemTempAlloc);
        dynamic_array<UInt32> remap(kMemTempAlloc);
        EXPECT_FALSE(ExtractCollisionMeshData(*mesh, positions, indices, remap));
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError)) << c.message;
    }
}

// The indices are set validly first and then changed in the shared data, which bypasses
// SetIndices. The limit named in the message is the eight source vertices, not the four welded
// ones.
TEST_F(CollisionMeshDataTest, AStoredIndexPastTheVerticesIsRefused)
{
    LogCapture log;
    Mesh* mesh = MakeMesh({{kPrimitiveTriangles, {0, 1, 2}}});
    // As a damaged file would store it.
    mesh->GetSharedData().GetIndices()[2] = 40;
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<UInt16> indices(kMemTempAlloc);
    dynamic_array<UInt32> remap(kMemTempAlloc);
    EXPECT_FALSE(ExtractCollisionMeshData(*mesh, positions, indices, remap));
    EXPECT_EQ(1, log.CountMessages("Failed extracting collision mesh because submesh 0 has index 40, outside its 8 "
                                   "vertices. , Mesh asset path \"\" Mesh name \"quad\"",
                                   kLogTypeError));
}

TEST_F(CollisionMeshDataTest, NonFiniteVerticesAndEmptyMeshes)
{
    LogCapture log;
    Mesh* empty = CreateObject<Mesh>();
    meshes.push_back(empty);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<UInt16> indices(kMemTempAlloc);
    dynamic_array<UInt32> remap(kMemTempAlloc);
    EXPECT_FALSE(ExtractCollisionMeshData(*empty, positions, indices, remap));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));

    Mesh* mesh = MakeMesh({{kPrimitiveTriangles, {0, 1, 2}}});
    const Vector3f bad[3] = {{0, 0, 0}, {1, NAN, 0}, {0, 0, 1}};
    // Three vertices still cover the indices 0, 1 and 2, so the only thing wrong with this mesh is
    // the NaN in vertex 1.
    mesh->SetVertices(bad, 3);
    EXPECT_FALSE(ExtractCollisionMeshData(*mesh, positions, indices, remap));
    EXPECT_EQ(
        1, log.CountMessages("Failed extracting collision mesh because vertex at index 1 contains a non-finite value",
                             kLogTypeError));
}

// Growth depends on the size of the write: the larger steps follow twice the byte count, the small
// ones add 4096. Reading has its own position and starts at the first byte although the writes
// have moved on.
TEST_F(CollisionMeshDataTest, AMemoryStreamGrowsAndReadsBackWhatWasWritten)
{
    MemoryStream stream(nullptr, 16, kMemTempAlloc);
    std::vector<UInt8> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<UInt8>(i * 7);
    EXPECT_EQ(5000u, stream.write(bytes.data(), 5000));
    // 5000 > 4096: twice the count.
    EXPECT_EQ(16u + 10000u, stream.GetCapacity());
    // 5000 + 4 stays below the capacity of 10016, so this write leaves the buffer as it is.
    EXPECT_EQ(4u, stream.write(bytes.data(), 4));
    EXPECT_EQ(10016u, stream.GetCapacity());
    std::vector<UInt8> back(6000);
    // Asking for more than was written returns only what is there, 5000 + 4 bytes; the next read
    // then returns 0.
    EXPECT_EQ(5004u, stream.read(back.data(), 6000));
    EXPECT_EQ(0, std::memcmp(back.data(), bytes.data(), 5000));
    EXPECT_EQ(0u, stream.read(back.data(), 1));

    // A small write that reaches the capacity grows it by 4096.
    MemoryStream small(nullptr, 8, kMemTempAlloc);
    small.write(bytes.data(), 8);
    EXPECT_EQ(8u + 4096u, small.GetCapacity());
}
// A stream whose buffer cannot be had or grown writes nothing, says it failed,
// and keeps what it holds.
TEST_F(CollisionMeshDataTest, AStreamThatCannotGrowWritesNothingAndFails)
{
    EnsureMemorySystemStarted();
    const std::vector<UInt8> bytes(5000, 0x5A);
    // Gets its buffer and eight bytes before the label starts to fail, so there is content whose
    // survival can be checked.
    MemoryStream kept(nullptr, 16, kMemTempJobAlloc);
    ASSERT_EQ(8u, kept.write(bytes.data(), 8));
    LogCapture log;
    ScopedFailingLabel failing(kMemTempJobAlloc);
    MemoryStream empty(nullptr, 16, kMemTempJobAlloc);
    EXPECT_EQ(0u, empty.GetCapacity());
    EXPECT_EQ(0u, empty.write(bytes.data(), 4));
    EXPECT_TRUE(empty.HasFailed());
    // 8 + 5000 bytes do not fit in 16, so the write needs a larger buffer, which the failing label
    // denies.
    EXPECT_EQ(0u, kept.write(bytes.data(), 5000));
    EXPECT_TRUE(kept.HasFailed());
    EXPECT_EQ(8u, kept.GetWrittenSize());
    std::vector<UInt8> back(16, 0);
    EXPECT_EQ(8u, kept.read(back.data(), 16));
    EXPECT_EQ(0, std::memcmp(back.data(), bytes.data(), 8));
}
} // namespace collision_mesh_data_tests
