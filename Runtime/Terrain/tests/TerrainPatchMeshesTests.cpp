/*
 * Checks the export of a terrain's finest patches, as named Mesh objects through Create and as
 * shared mesh data for the patches meeting a box through Collect. The tests call
 * TerrainPatchMeshes directly and then the same export through the terrain service. The fixture
 * owns both results: TearDown deletes the meshes and releases one reference for every entry still
 * in the collected list, before the vertex format manager and the device go.
 */
#include <string>
#include <vector>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchIndexCache.h"
#include "Runtime/Terrain/TerrainPatchMeshes.h"
#include "Runtime/Terrain/tests/TerrainTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/modules/ITerrainManager.h"

namespace terrain_patch_meshes_tests
{
class TerrainPatchMeshesTest : public TerrainDataTest
{
protected:
    void SetUp() override
    {
        TerrainDataTest::SetUp();
        SetGfxDevice(&device);
        data->SetName("Hills");
        Map().SetScale(Vector3f(1, 100, 1));
    }
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        for (SharedMeshData* shared : collected)
            ThreadSharedObject::Release(shared, kMemGeometry);
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
        TerrainDataTest::TearDown();
    }
    static UInt32 UnstitchedCount()
    {
        // Scratch space for the largest pattern; the test needs just the returned number of
        // indices.
        UInt32 list[TerrainPatchIndexCache::kMaxListIndices];
        return TerrainPatchIndexCache::BuildTriangleList(15, list);
    }

    FakeGfxDevice device;
    dynamic_array<Mesh*> meshes;
    dynamic_array<SharedMeshData*> collected;
};

TEST_F(TerrainPatchMeshesTest, EveryFinestPatchBecomesANamedMeshRowByRow)
{
    Map().SetResolution(1);
    TerrainPatchMeshes::Create(*data, Vector3f(5, 0, 5), meshes);
    ASSERT_EQ(4u, meshes.size());
    // The first number is x and runs fastest, so mesh 1 is patch (1, 0).
    const char* names[4] = {"Hills[0][0]", "Hills[1][0]", "Hills[0][1]", "Hills[1][1]"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(names[i], meshes[i]->GetName());
        EXPECT_EQ(289u, meshes[i]->GetVertexCount());
        EXPECT_EQ(1u, meshes[i]->GetSubMeshCount());
        EXPECT_EQ(61, meshes[i]->GetHideFlags());
    }
    // Patch (1, 0) starts 16 units along x, in terrain space.
    EXPECT_FLOAT_EQ(24, meshes[1]->GetBounds().m_Center.x);
}

TEST_F(TerrainPatchMeshesTest, OnlyPatchesMeetingTheBoxAreCollected)
{
    Map().SetResolution(1);
    // The box is given in world space: x from 126 to 130 becomes 26 to 30 once the position is
    // taken off, and z runs from 26 to 30, inside the patch that covers 16 to 32 both ways.
    const Vector3f position(100, 0, 0);
    // Around world (128, 0, 28): patch (1, 1) alone.
    TerrainPatchMeshes::Collect(*data, position, AABB(Vector3f(128, 0, 28), Vector3f(2, 10, 2)), collected);
    ASSERT_EQ(1u, collected.size());
    const SharedMeshData& shared = *collected[0];
    EXPECT_EQ(289u, shared.m_VertexData.GetVertexCount());
    // Exported patches use the pattern of mask 15, with no edge stitched.
    EXPECT_EQ(UnstitchedCount(), shared.GetIndexCount());
    ASSERT_EQ(1u, shared.m_SubMeshes.size());
    EXPECT_EQ(289u, shared.m_SubMeshes[0].vertexCount);
    // Terrain space: the last vertex sits at (32, h, 32).
    const StrideIterator p = shared.m_VertexData.GetChannelPointer(0, 288);
    // Vertex 288 is 16 * 17 + 16, the far corner of the patch; with the position added its x would
    // be 132.
    EXPECT_FLOAT_EQ(32, reinterpret_cast<const float*>(p.pointer)[0]);
    EXPECT_FLOAT_EQ(32, reinterpret_cast<const float*>(p.pointer)[2]);

    // The output is replaced; the references handed out before stay the
    // caller's to release.
    const std::vector<SharedMeshData*> before(collected.begin(), collected.end());
    // This box lies around x = -100 in terrain space and misses every patch.
    TerrainPatchMeshes::Collect(*data, position, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), collected);
    // The list being empty, TearDown does not release again what the loop below releases.
    EXPECT_TRUE(collected.empty());
    for (SharedMeshData* shared : before)
        ThreadSharedObject::Release(shared, kMemGeometry);
}

TEST_F(TerrainPatchMeshesTest, ASingleLevelTerrainExportsOnePatch)
{
    // With the player's memory system, what the caller releases by label
    // must have come from it.
    EnsureMemorySystemStarted();
    // Resolution 0 leaves one patch, 16 units a side, which is both the finest level and the root.
    Map().SetResolution(0);
    TerrainPatchMeshes::Create(*data, Vector3f(0, 0, 0), meshes);
    EXPECT_EQ(1u, meshes.size());
    TerrainPatchMeshes::Collect(*data, Vector3f(0, 0, 0), AABB(Vector3f(8, 0, 8), Vector3f(1, 100, 1)), collected);
    EXPECT_EQ(1u, collected.size());
}

// Other modules reach the export through the terrain service.
TEST_F(TerrainPatchMeshesTest, TheTerrainServiceExportsAndCollectsThePatches)
{
    Map().SetResolution(1);
    InitializeTerrainManager();
    ITerrainManager* service = GetTerrainManager();
    ASSERT_NE(nullptr, service);
    service->CreatePatchMeshes(*data, Vector3f(5, 0, 5), meshes);
    EXPECT_EQ(4u, meshes.size());
    // The service takes the output list before the box, the other way round from
    // TerrainPatchMeshes::Collect.
    service->CollectPatchMeshes(*data, Vector3f(100, 0, 0), collected, AABB(Vector3f(128, 0, 28), Vector3f(2, 10, 2)));
    EXPECT_EQ(1u, collected.size());
    CleanupTerrainManager();
}
} // namespace terrain_patch_meshes_tests
