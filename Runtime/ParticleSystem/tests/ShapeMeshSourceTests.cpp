/*
 * Checks how ShapeModule places particles on a mesh, whether that mesh is set directly or comes
 * from a mesh renderer or a skinned renderer. The tests build on one six-vertex mesh whose two
 * triangles lie far apart on x, so a particle's position shows which triangle it came from. The
 * shape is given its source, then ResolveMesh finds the mesh, PrepareMeshForUpdate readies its
 * data, Emit writes positions and colours into a ParticleBuffer, and ReleaseMeshData ends the use.
 * That order matters, because settings such as renderer quality or blend weights are set before
 * the prepare step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Geometry/TriangleStripConversion.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/ShaderForm/Material.h"

namespace shape_mesh_source_tests
{
using particle_module_test::MakeParticles;

// Fixture that supplies the shared mesh and the resolve-and-prepare sequence. The geometry in
// MakeTwoTriangles is relied on by number in the tests: areas 3 and 1, x ranges 0 to 3 and 10 to
// 12, and heights 0, 1 and 2. Changing a vertex means reworking the expected shares, areas and
// heights below.
class ShapeMeshWorld : public ParticleWorld
{
protected:
    // Triangle 0 of area 3 near the origin, triangle 1 of area 1 at x 10.
    Mesh* MakeTwoTriangles(int topology = kPrimitiveTriangles, std::vector<UInt16> indices = {0, 1, 2, 3, 4, 5})
    {
        Mesh* mesh = MakeOwned<Mesh>();
        // Areas are half of base times height: 3 * 2 / 2 = 3 for the first triangle and 2 * 1 / 2
        // = 1 for the second. Four of the six vertices have height 0, one has 2 and one has 1.
        const Vector3f positions[6] = {Vector3f(0, 0, 0),  Vector3f(3, 0, 0),  Vector3f(0, 2, 0),
                                       Vector3f(10, 0, 0), Vector3f(12, 0, 0), Vector3f(10, 1, 0)};
        mesh->SetVertices(positions, 6);
        // EXPECT is used here because a fatal ASSERT needs a function returning void, and this one
        // returns the mesh.
        EXPECT_TRUE(mesh->SetIndices16(indices.data(), UInt32(indices.size()), 0, topology));
        return mesh;
    }
    // A mesh shape on mesh, resolved and ready to emit.
    static void UseMesh(ShapeModule& shape, Mesh* mesh, int placement)
    {
        // Type, placement and mesh have to be in place before ResolveMesh, which picks the source
        // from them, and PrepareMeshForUpdate works on the mesh that was resolved. Callers that
        // placed particles finish with ReleaseMeshData.
        shape.type = ShapeModule::kMesh;
        shape.placementMode = placement;
        shape.m_Mesh = PPtr<Mesh>(mesh);
        shape.ResolveMesh(nullptr);
        shape.PrepareMeshForUpdate(nullptr);
    }
    // The share of count particles placed on the far triangle (x >= 5).
    static float FarShare(ShapeModule& shape, size_t count)
    {
        // A fresh buffer for each call keeps positions of an earlier emission out of the count.
        // The 5.0 limit falls in the gap between x 3 and x 10, so no point on either triangle is
        // ambiguous.
        ParticleBuffer particles;
        MakeParticles(particles, count);
        shape.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, count);
        size_t far = 0;
        for (size_t i = 0; i < count; ++i)
            far += particles.position[0][i] >= 5.0f;
        // The count has to be above zero, since it is the divisor.
        return float(far) / float(count);
    }
};

TEST_F(ShapeMeshWorld, TrianglesAreWeightedByAreaButVerticesEvenly)
{
    Mesh* mesh = MakeTwoTriangles();
    ShapeModule shape;
    UseMesh(shape, mesh, kMeshShapeTriangle);
    // Fatal, because the next line indexes the first entry.
    ASSERT_EQ(2u, shape.GetTriangles().size());
    EXPECT_FLOAT_EQ(3.0f, shape.GetTriangles()[0].area) << "largest first";
    EXPECT_FLOAT_EQ(4.0f, shape.GetTotalArea());
    // The far triangle holds 1 of the total area 4, hence 0.25. With 8000 samples the standard
    // deviation is about 0.005, so a tolerance of 0.03 leaves room for chance while still telling
    // 0.25 from the even share of 0.5.
    EXPECT_NEAR(0.25f, FarShare(shape, 8000), 0.03f);
    // The mode changes on a shape that is already prepared, with no second resolve or prepare, so
    // Emit has to work from the current mode. Edge placement still expects the area share, which
    // means the triangle is picked by area before one of its edges.
    shape.placementMode = kMeshShapeEdge;
    EXPECT_NEAR(0.25f, FarShare(shape, 8000), 0.03f);
    shape.placementMode = kMeshShapeVertex;
    // Vertices are picked evenly: 3 of the 6 belong to the far triangle, whatever its area.
    EXPECT_NEAR(0.5f, FarShare(shape, 8000), 0.03f);
    // Triangle mode lands inside the triangles.
    ParticleBuffer particles;
    MakeParticles(particles, 64);
    shape.placementMode = kMeshShapeTriangle;
    shape.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, 64);
    for (size_t i = 0; i < 64; ++i)
    {
        const float x = particles.position[0][i], y = particles.position[1][i];
        // The slanted side of the near triangle is the line x / 3 + y / 2 = 1, and the far one's
        // is (x - 10) / 2 + y = 1. A point such as (1.5, 1) gives 0.5 + 0.5 and lies exactly on
        // the side, so the limit is 1.0001 to allow for rounding.
        const bool near = x >= 0 && y >= 0 && x / 3.0f + y / 2.0f <= 1.0001f;
        const bool far = x >= 10 && y >= 0 && (x - 10) / 2.0f + y <= 1.0001f;
        EXPECT_TRUE(near || far) << x << ", " << y;
    }
    shape.ReleaseMeshData();
}

TEST_F(ShapeMeshWorld, StripsGiveTheirTrianglesAndOtherTopologiesForgetTheMesh)
{
    // 0 1 2 3: two triangles; the repeated 3 3 joins make degenerate ones.
    Mesh* strip = MakeTwoTriangles(kPrimitiveTriangleStrip, {0, 1, 2, 2, 0, 0, 3, 4, 5});
    // Nine strip indices give seven windows of three. The repeated 2 and 0 spoil four of them,
    // leaving 0 1 2, 0 3 4 and 3 4 5 with three different indices each.
    ShapeModule shape;
    UseMesh(shape, strip, kMeshShapeTriangle);
    // The table has to agree with CountStripTriangles over the same nine indices, so both must
    // treat repeated indices alike.
    EXPECT_EQ(size_t(CountStripTriangles(strip->GetSubMeshIndices(0), 9)), shape.GetTriangles().size());
    for (const ShapeTriangle& t : shape.GetTriangles())
        EXPECT_TRUE(t.index0 != t.index1 && t.index1 != t.index2 && t.index0 != t.index2);
    shape.ReleaseMeshData();

    Mesh* lines = MakeTwoTriangles(kPrimitiveLines, {0, 1, 1, 2});
    // The capture has to exist before UseMesh, because resolving and preparing are the steps whose
    // silence is checked.
    LogCapture log;
    ShapeModule forgotten;
    UseMesh(forgotten, lines, kMeshShapeTriangle);
    EXPECT_EQ(nullptr, forgotten.GetCachedMesh());
    EXPECT_TRUE(forgotten.GetTriangles().empty());
    EXPECT_TRUE(log.messages.empty()) << "forgotten silently";
    // Nothing is placed: the particles stay as they were.
    ParticleBuffer particles;
    MakeParticles(particles, 4);
    // One particle gets a marker value. Afterwards it must still read 7 and its neighbour 0, which
    // shows that Emit neither moved particles nor reset them.
    particles.position[0][2] = 7.0f;
    forgotten.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, 4);
    EXPECT_EQ(7.0f, particles.position[0][2]);
    EXPECT_EQ(0.0f, particles.position[0][1]);
}

TEST_F(ShapeMeshWorld, IndicesPastTheVerticesAreLeftOutWithOneLogLine)
{
    Mesh* mesh = MakeTwoTriangles();
    // Damaged data, as a bundle could bring it: two indices of the far
    // triangle point past the six vertices.
    UInt16* indices = mesh->GetSharedData().GetIndices();
    // Valid indices are 0 to 5. Both bad ones belong to triangle 1, and the log line counts
    // triangles, not indices, so it reports 1.
    indices[4] = 60000;
    indices[5] = 7;
    LogCapture log;
    ShapeModule shape;
    UseMesh(shape, mesh, kMeshShapeTriangle);
    ASSERT_EQ(1u, shape.GetTriangles().size());
    // Only the near triangle's area counts. If the dropped one were still included the total would
    // differ and picks could land on an entry that does not exist.
    EXPECT_FLOAT_EQ(3.0f, shape.GetTotalArea());
    EXPECT_EQ(1, log.CountMessages("1 triangles with vertex or bone indices out of range", kLogTypeError))
        << log.ConsoleText();
    EXPECT_EQ(0.0f, FarShare(shape, 256));
    shape.ReleaseMeshData();
}

TEST_F(ShapeMeshWorld, VertexColoursTintParticlesUnlessMeshColoursAreOff)
{
    Mesh* mesh = MakeTwoTriangles();
    // All six vertices are red, so the vertex a particle picks does not matter and checking one
    // particle is enough. In the packed particle colour red is the lowest byte and alpha the
    // highest, giving 0xFF0000FF.
    std::vector<MeshColor32> colours(6, MeshColor32{255, 0, 0, 255});
    mesh->SetColors32(colours.data(), 6);
    ShapeModule shape;
    UseMesh(shape, mesh, kMeshShapeVertex);
    ParticleBuffer particles;
    MakeParticles(particles, 8);
    shape.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, 8);
    EXPECT_EQ(0xFF0000FFu, particles.color[3]) << "white times red";
    shape.ReleaseMeshData();

    // The flag takes effect at the next PrepareMeshForUpdate. The mesh is still resolved, so
    // ResolveMesh is not repeated after the release.
    shape.m_UseMeshColors = false;
    shape.PrepareMeshForUpdate(nullptr);
    // The particles are made anew because the buffer still holds the red tint from the first
    // emission.
    MakeParticles(particles, 8);
    shape.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, 8);
    EXPECT_EQ(0xFFFFFFFFu, particles.color[3]);
    EXPECT_EQ((std::vector<UInt32>{0xFFFFFFFFu}),
              std::vector<UInt32>(shape.GetSubMeshColors().begin(), shape.GetSubMeshColors().end()));
    shape.ReleaseMeshData();
}
// A mesh renderer's sub-mesh colours come from its materials: "_TintColor"
// when there is no "_Color", white for a sub-mesh past the materials.
TEST_F(ShapeMeshWorld, ARendererSourceTintsBySubMeshMaterial)
{
    Mesh* mesh = MakeTwoTriangles();
    // The second sub-mesh has to exist before indices can be set on it.
    mesh->SetSubMeshCount(2);
    const UInt16 first[3] = {0, 1, 2}, second[3] = {3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices16(first, 3, 0, kPrimitiveTriangles));
    ASSERT_TRUE(mesh->SetIndices16(second, 3, 1, kPrimitiveTriangles));
    GameObject* go = objects.Make("drawn");
    MeshFilter* filter = CreateObject<MeshFilter>();
    go->AddComponentInternal(filter);
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    go->AddComponentInternal(renderer);
    Material* material = MakeOwned<Material>();
    // Green with full alpha packs to 0xFF00FF00, with alpha in the highest byte and green in the
    // second lowest.
    material->SetColor(FastPropertyName("_TintColor"), ColorRGBA(0, 1, 0, 1));
    // One material for two sub-meshes: the near triangle takes its tint and the far one, past the
    // end of the materials, stays white.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    filter->SetSharedMesh(mesh);
    // The renderer gets its mesh through the filter on the same object. If that link failed, the
    // checks on the shape would fail for a reason outside the shape.
    ASSERT_EQ(mesh, renderer->GetCachedMesh());

    ShapeModule shape;
    shape.type = ShapeModule::kRendererMesh;
    shape.placementMode = kMeshShapeTriangle;
    shape.m_MeshRenderer = PPtr<MeshRenderer>(renderer);
    shape.ResolveMesh(nullptr);
    shape.PrepareMeshForUpdate(nullptr);
    ASSERT_EQ(mesh, shape.GetCachedMesh());
    EXPECT_EQ((std::vector<UInt32>{0xFF00FF00u, 0xFFFFFFFFu}),
              std::vector<UInt32>(shape.GetSubMeshColors().begin(), shape.GetSubMeshColors().end()));
    ParticleBuffer particles;
    MakeParticles(particles, 64);
    shape.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, 64);
    // Position gives the sub-mesh: x below 5 is the near triangle and must be green, anything else
    // must be white.
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(particles.position[0][i] < 5.0f ? 0xFF00FF00u : 0xFFFFFFFFu, particles.color[i]) << i;
    shape.ReleaseMeshData();
}
// A skinned renderer's mesh is placed on as its bones pose it, the mesh
// scale after the skin; a skin entry naming a bone the mesh lacks leaves its
// triangles out.
TEST_F(ShapeMeshWorld, ASkinnedSourcePlacesOnThePosedMeshAndSkipsUnknownBones)
{
    Mesh* mesh = MakeTwoTriangles();
    const Matrix4x4f bind = Matrix4x4f::identity;
    mesh->SetBindposes(&bind, 1);
    // One full weight per vertex, with bone index 0 left as it was created. With an identity bind
    // pose, the skin then moves a vertex by exactly the bone's transform.
    std::vector<BoneInfluence> skin(6);
    for (BoneInfluence& influence : skin)
        influence.weight[0] = 1.0f;
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 6));
    GameObject* bone = objects.Make("bone");
    bone->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    GameObject* body = objects.Make("body");
    SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
    body->AddComponentInternal(renderer);
    renderer->SetMesh(mesh);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(bone->GetTransform()));
    renderer->SetBones(bones);

    ShapeModule shape;
    shape.type = ShapeModule::kSkinnedRendererMesh;
    shape.placementMode = kMeshShapeVertex;
    shape.m_SkinnedMeshRenderer = PPtr<SkinnedMeshRenderer>(renderer);
    // The scale shows the order of steps. Height 1 gives (1 + 5) * 2 = 12, whereas scaling before
    // the skin would give 1 * 2 + 5 = 7, which is not an accepted height.
    shape.m_MeshScale = 2.0f;
    shape.ResolveMesh(nullptr);
    shape.PrepareMeshForUpdate(nullptr);
    ASSERT_EQ(mesh, shape.GetCachedMesh());
    ParticleBuffer particles;
    MakeParticles(particles, 32);
    shape.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, 32);
    // Vertex heights 0, 1 and 2, raised 5 by the bone, then doubled.
    for (size_t i = 0; i < 32; ++i)
    {
        const float y = particles.position[1][i];
        EXPECT_TRUE(y == 10.0f || y == 12.0f || y == 14.0f) << y;
    }
    shape.ReleaseMeshData();

    // Vertex 4 belongs to the far triangle, and bone 3 does not exist in a mesh with one bind
    // pose. One bad corner is enough to drop the whole triangle.
    mesh->GetSharedData().m_Skin[4].boneIndex[0] = 3;
    LogCapture log;
    // The table is rebuilt by a direct call, so the changed skin is seen without another resolve,
    // prepare or emission.
    shape.BuildTriangleTable();
    ASSERT_EQ(1u, shape.GetTriangles().size());
    // First index 0 identifies the survivor as the near triangle, since the far one starts at
    // vertex 3.
    EXPECT_EQ(0, shape.GetTriangles()[0].index0);
    EXPECT_EQ(1, log.CountMessages("1 triangles with vertex or bone indices out of range", kLogTypeError));
}

// A skinned source's blend shapes move the vertices at the renderer's
// weights before the bones place them.
TEST_F(ShapeMeshWorld, ASkinnedSourcePlacesOnItsBlendShapesBeforeTheBones)
{
    Mesh* mesh = MakeTwoTriangles();
    const Matrix4x4f bind = Matrix4x4f::identity;
    mesh->SetBindposes(&bind, 1);
    std::vector<BoneInfluence> skin(6);
    for (BoneInfluence& influence : skin)
        influence.weight[0] = 1.0f;
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 6));
    // One channel of one frame at full weight 100: every vertex up by 1.
    MeshBlendShapeChannel channel;
    // The channel points at a run of frames, and each frame at a run of entries in the shared
    // vertices array. Here both runs start at 0, and fullWeights holds one entry for the one
    // frame, so the arrays have to be filled consistently.
    channel.frameIndex = 0;
    channel.frameCount = 1;
    mesh->m_Shapes.channels.push_back(channel);
    MeshBlendShape frame;
    frame.firstVertex = 0;
    frame.vertexCount = 6;
    mesh->m_Shapes.shapes.push_back(frame);
    mesh->m_Shapes.fullWeights.push_back(100.0f);
    for (UInt32 v = 0; v < 6; ++v)
    {
        BlendShapeVertex delta;
        delta.index = v;
        delta.vertex = Vector3f(0, 1, 0);
        mesh->m_Shapes.vertices.push_back(delta);
    }
    GameObject* bone = objects.Make("bone");
    bone->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    GameObject* body = objects.Make("body");
    SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
    body->AddComponentInternal(renderer);
    renderer->SetMesh(mesh);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(bone->GetTransform()));
    renderer->SetBones(bones);
    // Weight 100 against the frame's full weight of 100 applies the whole delta. Height 0 becomes
    // (0 + 1 + 5) * 2 = 12; without the blend shape it would be 10, which the check refuses.
    renderer->SetBlendShapeWeight(0, 100.0f);

    ShapeModule shape;
    shape.type = ShapeModule::kSkinnedRendererMesh;
    shape.placementMode = kMeshShapeVertex;
    shape.m_SkinnedMeshRenderer = PPtr<SkinnedMeshRenderer>(renderer);
    shape.m_MeshScale = 2.0f;
    shape.ResolveMesh(nullptr);
    shape.PrepareMeshForUpdate(nullptr);
    ParticleBuffer particles;
    MakeParticles(particles, 32);
    shape.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, 32);
    // Vertex heights 0, 1 and 2, raised 1 by the shape and 5 by the bone,
    // then doubled.
    for (size_t i = 0; i < 32; ++i)
    {
        const float y = particles.position[1][i];
        EXPECT_TRUE(y == 12.0f || y == 14.0f || y == 16.0f) << y;
    }
    shape.ReleaseMeshData();
}

// The pose is the renderer's own for sampling: its bones per vertex decide
// the influences, so one bone a vertex follows only the first of two bones
// pulling apart, where two and four bones cancel out.
TEST_F(ShapeMeshWorld, ASkinnedSourceTakesTheRenderersBonesPerVertex)
{
    Mesh* mesh = MakeTwoTriangles();
    const Matrix4x4f binds[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh->SetBindposes(binds, 2);
    std::vector<BoneInfluence> skin(6);
    for (BoneInfluence& influence : skin)
    {
        // Two equal weights on bones at +5 and -5 give 0.5 * 5 + 0.5 * -5 = 0, so the mesh stays
        // at its own height when both influences count.
        influence.weight[0] = influence.weight[1] = 0.5f;
        influence.boneIndex[1] = 1;
    }
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 6));
    GameObject* up = objects.Make("up");
    up->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    GameObject* down = objects.Make("down");
    down->GetTransform()->SetPosition(Vector3f(0, -5, 0));
    GameObject* body = objects.Make("body");
    SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
    body->AddComponentInternal(renderer);
    renderer->SetMesh(mesh);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(up->GetTransform()));
    bones.push_back(PPtr<Transform>(down->GetTransform()));
    renderer->SetBones(bones);

    // With one bone per vertex the first influence has to act at full weight: the lift is 5, not
    // the 2.5 its stored weight of 0.5 would give.
    const struct
    {
        int quality;
        float lift;
    } cases[] = {{1, 5.0f}, {2, 0.0f}, {4, 0.0f}};
    for (const auto& c : cases)
    {
        // Quality is set before the shape is prepared, and a new shape for each case keeps one
        // case's pose from reaching the next.
        renderer->SetQuality(c.quality);
        ShapeModule shape;
        shape.type = ShapeModule::kSkinnedRendererMesh;
        shape.placementMode = kMeshShapeVertex;
        shape.m_SkinnedMeshRenderer = PPtr<SkinnedMeshRenderer>(renderer);
        shape.ResolveMesh(nullptr);
        shape.PrepareMeshForUpdate(nullptr);
        ParticleBuffer particles;
        MakeParticles(particles, 32);
        shape.Emit(ParticleSystemState(), particles, 0.0f, 0.0f, Matrix4x4f::identity, 0, false, 32);
        for (size_t i = 0; i < 32; ++i)
        {
            // Taking off the expected lift has to leave one of the mesh's own heights. Exact
            // comparison works because these small whole numbers and halves have exact float
            // values.
            const float y = particles.position[1][i] - c.lift;
            EXPECT_TRUE(y == 0.0f || y == 1.0f || y == 2.0f) << c.quality << ": " << particles.position[1][i];
        }
        shape.ReleaseMeshData();
    }
}
} // namespace shape_mesh_source_tests
