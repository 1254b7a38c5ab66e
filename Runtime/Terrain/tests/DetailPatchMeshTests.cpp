/*
 * Checks the mesh a detail database builds for one patch of grass. The fixture lays out a 2 x 2
 * grid of patches with one object per sample and sets up the layer's quad, which BuildPatchMesh
 * then repeats at the placed objects. The tests compare counts, positions and colours, or expect
 * null where nothing is to be placed. A returned mesh belongs to the test, which deletes it.
 */
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Terrain/tests/TerrainTestSupport.h"

namespace detail_patch_mesh_tests
{
class DetailPatchMeshTest : public TerrainDataTest
{
protected:
    void SetUp() override
    {
        TerrainDataTest::SetUp();
        Map().SetResolution(1);
        texture = CreateObject<Texture2D>();
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        DetailDatabase& details = data->GetDetailDatabase();
        details.GetDetailPrototypes().resize_initialized(1);
        DetailPrototype& grass = details.GetDetailPrototypes()[0];
        grass.prototypeTexture = PPtr<Texture2D>(texture);
        grass.renderMode = 0;
        // Two patches a side with 8 x 8 samples each, hence the 64 counts per patch below.
        details.SetResolution(2, 8);
        for (DetailPatch& patch : details.GetPatches())
        {
            patch.layerIndices.push_back(0);
            patch.numberOfObjects.resize_initialized(64, 1);
        }
        dynamic_array<Texture2D*> textures(kMemTempAlloc);
        // Needs the prototypes filled in above. It also lists the textures the layers use, here
        // the single grass texture.
        details.SetupPrototypeMeshes(textures);
        ASSERT_EQ(1u, textures.size());
        EXPECT_EQ(texture, textures[0]);
    }
    void TearDown() override
    {
        // The atlas is dropped while data still exists; the base TearDown comes last.
        data->GetDetailDatabase().DestroyAtlasTexture();
        Object::Delete(texture);
        TerrainDataTest::TearDown();
    }
    Mesh* Build(float density)
    {
        // Patch x 1, z 0 of a 100 x 100 terrain covers x 50 to 100 and z 0 to 50, the bounds
        // tested below.
        return data->GetDetailDatabase().BuildPatchMesh(1, 0, Vector3f(100, 10, 100), 0, density);
    }

    Texture2D* texture = nullptr;
};

TEST_F(DetailPatchMeshTest, BillboardLayerIsTheFixedQuad)
{
    const DetailPrototype& grass = data->GetDetailDatabase().GetDetailPrototypes()[0];
    ASSERT_EQ(4u, grass.vertices.size());
    EXPECT_EQ(Vector3f(-0.5f, 1, 0), grass.vertices[1]);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 2, 3, 0}),
              std::vector<UInt16>(grass.triangles.begin(), grass.triangles.end()));
    EXPECT_TRUE(grass.normals.empty());
}

TEST_F(DetailPatchMeshTest, DensityZeroPlacesNothingAndOnePlacesOneInstancePerSample)
{
    // No instances means a null result, not an empty mesh.
    EXPECT_EQ(nullptr, Build(0.0f));
    Mesh* mesh = Build(1.0f);
    ASSERT_NE(nullptr, mesh);
    // 64 samples with one object of four corners each make 256 vertices, and six indices each make
    // 384.
    EXPECT_EQ(64u * 4u, mesh->GetVertexCount());
    // Billboards carry their corner offsets in the tangents.
    EXPECT_NE(0u, mesh->GetAvailableChannels() & (1u << kShaderChannelTangent));
    dynamic_array<UInt32> triangles(kMemTempAlloc);
    mesh->GetTriangles(triangles);
    EXPECT_EQ(64u * 6u, triangles.size());
    // Every instance lies inside its patch (x in the second half).
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    for (const Vector3f& p : positions)
    {
        // These exact bounds hold for every vertex because the corner offsets are not part of the
        // positions.
        EXPECT_GE(p.x, 50.0f);
        EXPECT_LE(p.x, 100.0f);
        EXPECT_LE(p.z, 50.0f);
    }
    Object::Delete(mesh);
}

TEST_F(DetailPatchMeshTest, RebuildingAPatchGivesAnIdenticalMesh)
{
    // Placement must not depend on earlier builds, or grass would jump whenever a freed patch is
    // built again.
    Mesh* first = Build(1.0f);
    Mesh* second = Build(1.0f);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(first->GetVertexCount(), second->GetVertexCount());
    std::vector<Vector3f> a(first->GetVertexCount()), b(second->GetVertexCount());
    first->GetVertices(a.data());
    second->GetVertices(b.data());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]) << i;
    std::vector<MeshColor32> ca(a.size()), cb(b.size());
    first->GetColors32(ca.data());
    second->GetColors32(cb.data());
    for (size_t i = 0; i < ca.size(); ++i)
        EXPECT_EQ(ca[i].g, cb[i].g) << i;
    EXPECT_EQ(first->GetBounds(), second->GetBounds());
    Object::Delete(first);
    Object::Delete(second);
}

TEST_F(DetailPatchMeshTest, OtherRenderModesAndZeroCountsGiveNoMesh)
{
    // The only layer has render mode 0, so mode 2 finds nothing to place.
    EXPECT_EQ(nullptr, data->GetDetailDatabase().BuildPatchMesh(1, 0, Vector3f(100, 10, 100), 2, 1.0f));
    for (DetailPatch& patch : data->GetDetailDatabase().GetPatches())
        std::fill(patch.numberOfObjects.begin(), patch.numberOfObjects.end(), 0);
    // A high density cannot make up for empty samples: 5 x 0 is still 0.
    EXPECT_EQ(nullptr, Build(5.0f));
    // A patch outside the grid.
    EXPECT_EQ(nullptr, data->GetDetailDatabase().BuildPatchMesh(2, 0, Vector3f(100, 10, 100), 0, 1.0f));
}
} // namespace detail_patch_mesh_tests
