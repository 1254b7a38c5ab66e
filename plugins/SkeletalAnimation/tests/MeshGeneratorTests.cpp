// The three mesh generators over real engine meshes: submeshes by material
// and separator, triangle uploads only on a structure change (compared with
// the build two frames back), the range generator's rebased first vertices
// and the single generator's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/MeshGenerators.h"
#include "plugins/SkeletalAnimation/tests/MeshFillTests.h"
#include "plugins/SkeletalAnimation/tests/SkeletalMaterialTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace mesh_generator_tests
{
using namespace mesh_fill_support;

// Fixture that links materials to slots the way the generators look them up: from the attachment's
// renderObject to an atlas region, to its page, and from the page's renderObject to the material.
class MeshGeneratorTest : public SkeletalMaterialTest
{
protected:
    // An atlas region whose page carries the material.
    AtlasRegion* OnPage(DazazEngine::Material* material)
    {
        AtlasPage* page = Keep(ro2ded::New<AtlasPage>());
        page->renderObject = material;
        AtlasRegion* atlasRegion = Keep(ro2ded::New<AtlasRegion>());
        atlasRegion->page = page;
        return atlasRegion;
    }
    // A region of size 2x2 on the material's page.
    RegionAttachment* PageRegion(const char* name, DazazEngine::Material* material)
    {
        // Region leaves renderObject unset, and GenerateInstruction raises on a region without
        // one, so the link to a page is made here.
        RegionAttachment* region = Region(name, 2, 2);
        region->renderObject = OnPage(material);
        return region;
    }
    // One slot per material, each showing a region on that material.
    Skeleton* Drawn(std::initializer_list<DazazEngine::Material*> materials)
    {
        // As many slots as materials, so the running index pairs each material with its own slot
        // and a repeated material gives neighbouring slots that can share a submesh.
        Skeleton* skeleton = SlotsSkeleton(static_cast<int32_t>(materials.size()));
        int32_t i = 0;
        for (DazazEngine::Material* material : materials)
            DrawSlot(skeleton, i++)->set_Attachment(PageRegion("r", material));
        return skeleton;
    }
    template <typename T> T* Generator()
    {
        T* generator = Keep(ro2ded::New<T>());
        return generator;
    }
    // Registers both meshes at once, because the generator switches between its two records from
    // build to build and either mesh may be the one a test gets back.
    void Forget(SubmeshedMeshGenerator* generator)
    {
        m_Made.push_back(generator->generatorMeshes->first->mesh);
        m_Made.push_back(generator->generatorMeshes->second->mesh);
    }
    void Forget(RangeMeshGenerator* generator)
    {
        m_Made.push_back(generator->generatorMeshes->first->mesh);
        m_Made.push_back(generator->generatorMeshes->second->mesh);
    }
};

// One expected submesh. The slot range is half open, so {0, 2} covers slots 0 and 1. The triangles
// field counts indices, which makes a region 4 vertices and 6 triangles, and firstVertex is the
// sum of the vertices of the submeshes before it.
struct Expected
{
    int32_t start, end, vertices, triangles, firstVertex;
    bool separate;
};

// Copies the indices out of the managed array so that a whole submesh can be compared in one
// assertion.
std::vector<int32_t> SubmeshIndices(DazazEngine::Mesh* mesh, int32_t submesh)
{
    System::ArrayOf<int32_t>* indices = mesh->MeshGetSubMeshTriangles(submesh);
    return std::vector<int32_t>(indices->Data(), indices->Data() + indices->get_Length());
}

// The count is asserted before the loop because the items are read directly by index. A failed
// ASSERT leaves only this helper, so the calling test still runs its next lines.
void ExpectInstructions(MeshInstructionSet* set, const std::vector<Expected>& expected)
{
    ASSERT_EQ(static_cast<int32_t>(expected.size()), set->submeshInstructions->Count);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const SubmeshInstruction& got = set->submeshInstructions->Items->Data()[i];
        EXPECT_EQ(expected[i].start, got.startSlot) << i;
        EXPECT_EQ(expected[i].end, got.endSlot) << i;
        EXPECT_EQ(expected[i].vertices, got.vertexCount) << i;
        EXPECT_EQ(expected[i].triangles, got.triangleCount) << i;
        EXPECT_EQ(expected[i].firstVertex, got.firstVertexIndex) << i;
        EXPECT_EQ(expected[i].separate, got.forceSeparate) << i;
    }
}

TEST_F(MeshGeneratorTest, MaterialRunsBecomeSubmeshes)
{
    DazazEngine::Material* a = MaterialWithTexture("a", 4);
    DazazEngine::Material* b = MaterialWithTexture("b", 4);
    Skeleton* skeleton = Drawn({a, a, b, a});
    SubmeshedMeshGenerator* generator = Generator<SubmeshedMeshGenerator>();
    Forget(generator);
    MeshInstructionSet* set = generator->GenerateInstruction(skeleton);
    // The first two slots share a material and merge: 2 * 4 = 8 vertices and 2 * 6 = 12 indices.
    // The b slot therefore starts at vertex 8 and the last one at 12. That last slot uses material
    // a again but stays apart, since only neighbours in the draw order merge.
    ExpectInstructions(set, {{0, 2, 8, 12, 0, false}, {2, 3, 4, 6, 8, false}, {3, 4, 4, 6, 12, false}});
    EXPECT_EQ(a, set->submeshInstructions->Items->Data()[0].material);
    EXPECT_EQ(b, set->submeshInstructions->Items->Data()[1].material);
    EXPECT_EQ(16, set->vertexCount);
    EXPECT_EQ(4, set->attachments->Count);

    MeshAndMaterials built = generator->GenerateMesh(set);
    EXPECT_EQ(3, built.mesh->get_subMeshCount());
    EXPECT_EQ(16, built.mesh->get_vertexCount());
    ASSERT_EQ(3, built.materials->get_Length());
    EXPECT_EQ(a, built.materials->Data()[2]);
    // Submesh 2 starts at vertex 12, so the region's index pattern 0, 2, 1, 2, 3, 1 appears with
    // 12 added: indices address the shared vertex buffer, not the submesh.
    EXPECT_EQ((std::vector<int32_t>{12, 14, 13, 14, 15, 13}), SubmeshIndices(built.mesh, 2));
}

TEST_F(MeshGeneratorTest, SeparatorsSplitEvenWithOneMaterial)
{
    DazazEngine::Material* a = MaterialWithTexture("a", 4);
    Skeleton* skeleton = Drawn({a, a, a});
    SubmeshedMeshGenerator* generator = Generator<SubmeshedMeshGenerator>();
    Forget(generator);
    generator->separators->Add(DrawSlot(skeleton, 1));
    // The separator on slot 1 ends the submesh before it, so slot 0 stands alone with 4 vertices
    // and carries the forced flag. Slots 1 and 2 follow from vertex 4 without the flag, as no
    // separator comes after them.
    ExpectInstructions(generator->GenerateInstruction(skeleton), {{0, 1, 4, 6, 0, true}, {1, 3, 8, 12, 4, false}});

    // On the first drawn slot: an empty first submesh without a material.
    generator->separators->Clear(false);
    generator->separators->Add(DrawSlot(skeleton, 0));
    MeshInstructionSet* set = generator->GenerateInstruction(skeleton);
    // The empty submesh adds no vertices, so the one after it still starts at vertex 0 and holds
    // all three regions: 12 vertices and 18 indices.
    ExpectInstructions(set, {{0, 0, 0, 0, 0, true}, {0, 3, 12, 18, 0, false}});
    EXPECT_EQ(nullptr, set->submeshInstructions->Items->Data()[0].material);
}

TEST_F(MeshGeneratorTest, AnEmptyDrawOrderMakesOneEmptySubmesh)
{
    SubmeshedMeshGenerator* generator = Generator<SubmeshedMeshGenerator>();
    Forget(generator);
    MeshInstructionSet* set = generator->GenerateInstruction(SlotsSkeleton(2));
    // Slots without an attachment add no geometry, yet the closing submesh still spans both of
    // them, hence the range 0 to 2 with zero counts.
    ExpectInstructions(set, {{0, 2, 0, 0, 0, false}});
    MeshAndMaterials built = generator->GenerateMesh(set);
    EXPECT_EQ(0, built.mesh->get_vertexCount());
    // With no vertices to measure, the bounds must still be plain zeros; one component of the
    // centre and one of the extents stand for the rest.
    const DazazEngine::Bounds bounds = built.mesh->MeshGetBounds();
    EXPECT_EQ(0.0f, bounds.m_Center.x);
    EXPECT_EQ(0.0f, bounds.m_Extents.y);
}

// Builds alternate between two records, and each is compared with its own previous use. Frames 0
// and 1 are first uses and write triangles; frames 2 and 3 find the same structure in their record
// and leave them alone.
TEST_F(MeshGeneratorTest, TrianglesAreRewrittenOnlyForEachRecordsFirstBuild)
{
    DazazEngine::Material* a = MaterialWithTexture("a", 4);
    Skeleton* skeleton = Drawn({a, a});
    SubmeshedMeshGenerator* generator = Generator<SubmeshedMeshGenerator>();
    Forget(generator);
    std::vector<DazazEngine::Mesh*> meshes;
    std::vector<bool> rewritten;
    for (int frame = 0; frame < 4; ++frame)
    {
        MeshAndMaterials built = generator->GenerateMesh(generator->GenerateInstruction(skeleton));
        meshes.push_back(built.mesh);
        // This index array belongs to the generator and serves both records, so a marker left in
        // one frame is still there in the next unless the triangles are rewritten.
        System::ArrayOf<int32_t>* store = generator->submeshTriangles->Items->Data()[0]->triangles;
        // A region's first index is 0, so reading 0 means this frame wrote the array, while -7
        // means the marker of the frame before survived.
        rewritten.push_back(store->Data()[0] == 0);
        // A marker the next rewrite would overwrite.
        store->Data()[0] = -7;
    }
    EXPECT_EQ((std::vector<bool>{true, true, false, false}), rewritten);
    EXPECT_EQ(meshes[0], meshes[2]);
    EXPECT_NE(meshes[0], meshes[1]);

    // A changed attachment is a structure change.
    DrawSlot(skeleton, 1)->set_Attachment(PageRegion("other", a));
    // Material, vertex count and index count are all as before, so only the different attachment
    // can trigger the rewrite that turns -7 back into 0.
    generator->GenerateMesh(generator->GenerateInstruction(skeleton));
    EXPECT_EQ(0, generator->submeshTriangles->Items->Data()[0]->triangles->Data()[0]);
}

// Breaks the chain from attachment to material one link at a time, from the outside in, repairing
// each link before testing the next.
TEST_F(MeshGeneratorTest, BadRenderObjectsAndNullSkeletonsRaise)
{
    SubmeshedMeshGenerator* generator = Generator<SubmeshedMeshGenerator>();
    Forget(generator);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { generator->GenerateInstruction(nullptr); }).className);
    Skeleton* skeleton = SlotsSkeleton(1);
    RegionAttachment* region = Region("bare", 2, 2);
    DrawSlot(skeleton, 0)->set_Attachment(region);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { generator->GenerateInstruction(skeleton); }).className);
    // A managed string is a real object of the wrong class, so this gets past the null case above
    // and fails at the cast.
    region->renderObject = S("not a region");
    EXPECT_EQ("System.InvalidCastException",
              ManagedRaiseOf([&] { generator->GenerateInstruction(skeleton); }).className);
    AtlasPage* page = Keep(ro2ded::New<AtlasPage>());
    page->renderObject = S("not a material");
    AtlasRegion* atlasRegion = Keep(ro2ded::New<AtlasRegion>());
    atlasRegion->page = page;
    region->renderObject = atlasRegion;
    EXPECT_EQ("System.InvalidCastException",
              ManagedRaiseOf([&] { generator->GenerateInstruction(skeleton); }).className);
    page->renderObject = nullptr;
    // Null passes the cast, unlike an object of the wrong class, so a page without a material
    // gives a submesh whose material is null instead of raising.
    EXPECT_EQ(nullptr, generator->GenerateInstruction(skeleton)->submeshInstructions->Items->Data()[0].material);
}

TEST_F(MeshGeneratorTest, RangeGeneratorRebasesFirstVertices)
{
    DazazEngine::Material* a = MaterialWithTexture("a", 4);
    DazazEngine::Material* b = MaterialWithTexture("b", 4);
    Skeleton* skeleton = Drawn({a, b, a, b, a});
    // Three vertices instead of four make the submeshes uneven, so a first vertex computed as 4
    // times the position would show up as wrong.
    MeshAttachment* triangle = Mesh("tri", {0, 0, 1, 0, 0, 1}, {0, 1, 2});
    triangle->renderObject = OnPage(b);
    DrawSlot(skeleton, 3)->set_Attachment(triangle);
    SubmeshedMeshGenerator* source = Generator<SubmeshedMeshGenerator>();
    Forget(source);
    ItemArrayList<SubmeshInstruction>* all = source->GenerateInstruction(skeleton)->submeshInstructions;
    ASSERT_EQ(5, all->Count);
    RangeMeshGenerator* generator = Generator<RangeMeshGenerator>();
    Forget(generator);
    generator->set_ZSpacing(-1.0f);
    // The source submeshes start at vertices 0, 4, 8, 12 and 15. Taking entries 2 up to but not
    // including 5 subtracts the 8 of the first one taken, giving 0, 4 and 7, and 4 + 3 + 4 = 11
    // vertices in the mesh.
    MeshAndMaterials built = generator->GenerateMesh(all, 2, 5, 2.0f);
    ASSERT_EQ(3, generator->currentInstructions->Count);
    EXPECT_EQ(0, generator->currentInstructions->Items->Data()[0].firstVertexIndex);
    EXPECT_EQ(4, generator->currentInstructions->Items->Data()[1].firstVertexIndex);
    EXPECT_EQ(7, generator->currentInstructions->Items->Data()[2].firstVertexIndex);
    // The source list keeps its own first vertices.
    EXPECT_EQ(8, all->Items->Data()[2].firstVertexIndex);
    EXPECT_EQ(11, built.mesh->get_vertexCount());
    EXPECT_EQ(3, built.mesh->get_subMeshCount());
    EXPECT_EQ(a, built.materials->Data()[0]);
    EXPECT_EQ(b, built.materials->Data()[1]);
    // Scale 2 on x and y, z from the absolute draw-order index.
    const DazazEngine::Vector3 first = built.mesh->MeshGetVertices()->Data()[0];
    // The corner at x = -1 doubles to -2. Its z is slot index 2 times the spacing of -1, also -2;
    // a z that took the scale as well would be -4.
    EXPECT_FLOAT_EQ(-2.0f, first.x);
    EXPECT_FLOAT_EQ(-2.0f, first.z);
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6}), SubmeshIndices(built.mesh, 1));
    // The list has five entries, so a range ending at 6 asks for entry 5, one past the last, and
    // must raise.
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { generator->GenerateMesh(all, 4, 6, 1.0f); }).className);
}

TEST_F(MeshGeneratorTest, SingleGeneratorScalesXAndYOnly)
{
    Skeleton* skeleton = SlotsSkeleton(2);
    // Slot 0 stays empty, which shows that z follows the slot's draw-order index, 1 * 0.5, and not
    // the number of regions drawn.
    DrawSlot(skeleton, 1)->set_Attachment(Region("big", 200, 200));
    SingleMeshGenerator* generator = Generator<SingleMeshGenerator>();
    // This generator keeps its meshes directly in a pair rather than in records, so they are
    // registered by hand instead of through Forget.
    m_Made.push_back(generator->meshPair->first);
    m_Made.push_back(generator->meshPair->second);
    generator->set_Scale(0.01f);
    generator->set_ZSpacing(0.5f);
    DazazEngine::Mesh* mesh = generator->GenerateMesh(skeleton);
    EXPECT_EQ(mesh, generator->get_LastGeneratedMesh());
    EXPECT_EQ(generator->meshPair->first, mesh);
    ASSERT_EQ(4, mesh->get_vertexCount());
    const DazazEngine::Vector3 corner = mesh->MeshGetVertices()->Data()[3];
    // Half of 200 is 100, times 0.01 is 1. The z of 0.5 checked below would be 0.005 if the scale
    // reached it.
    EXPECT_FLOAT_EQ(1.0f, corner.x);
    EXPECT_FLOAT_EQ(1.0f, corner.y);
    EXPECT_FLOAT_EQ(0.5f, corner.z);
    EXPECT_EQ(6, mesh->MeshGetTriangles()->get_Length());
    EXPECT_EQ(generator->meshPair->second, generator->GenerateMesh(skeleton));
}
// The vertex buffer grew for two regions; with one region left, normals
// turned on afterwards still cover every vertex the mesh takes.
TEST_F(MeshGeneratorTest, NormalsTurnedOnLaterCoverTheWholeVertexBuffer)
{
    Skeleton* skeleton = SlotsSkeleton(2);
    DrawSlot(skeleton, 0)->set_Attachment(Region("a", 2, 2));
    DrawSlot(skeleton, 1)->set_Attachment(Region("b", 2, 2));
    SingleMeshGenerator* generator = Generator<SingleMeshGenerator>();
    m_Made.push_back(generator->meshPair->first);
    m_Made.push_back(generator->meshPair->second);
    // This build, still without normals, sizes the vertex buffer for two regions, 8 vertices. The
    // normals are first needed when only 4 of them are in use.
    generator->GenerateMesh(skeleton);
    DrawSlot(skeleton, 1)->set_Attachment(nullptr);
    generator->set_AddNormals(true);
    LogCapture log;
    // Two frames, so that both meshes of the pair are filled with normals.
    for (int frame = 0; frame < 2; ++frame)
    {
        DazazEngine::Mesh* mesh = generator->GenerateMesh(skeleton);
        // The mesh takes the whole buffer, including the 4 vertices no region uses any more, so
        // the normals must be 8 long too. Element 7, checked below, lies in that unused tail.
        ASSERT_EQ(8, mesh->get_vertexCount()) << frame;
        System::ArrayOf<DazazEngine::Vector3>* normals = mesh->MeshGetNormals();
        ASSERT_EQ(8, normals->get_Length()) << frame;
        EXPECT_FLOAT_EQ(-1.0f, normals->Data()[7].z) << frame;
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
// With tangents on, both generators hand the mesh one tangent per vertex: a
// unit direction in the skeleton's plane with a handedness of one, the same
// for the four corners of a region.
TEST_F(MeshGeneratorTest, TangentsTurnedOnReachTheMeshFromBothGenerators)
{
    auto expectTangents = [](DazazEngine::Mesh* mesh, int32_t vertices)
    {
        System::ArrayOf<DazazEngine::Vector4>* tangents = mesh->MeshGetTangents();
        ASSERT_NE(nullptr, tangents);
        ASSERT_EQ(vertices, tangents->get_Length());
        for (int32_t i = 0; i < vertices; ++i)
        {
            const DazazEngine::Vector4 t = tangents->Data()[i];
            EXPECT_NEAR(1.0f, std::sqrt(t.x * t.x + t.y * t.y), 1e-4f) << i;
            EXPECT_EQ(0.0f, t.z) << i;
            EXPECT_EQ(1.0f, std::fabs(t.w)) << i;
            // Compares with the first vertex of the same group of four: vertex 6 with vertex 4,
            // for example.
            EXPECT_EQ(tangents->Data()[i - i % 4], t) << "one region, one tangent: " << i;
        }
    };
    DazazEngine::Material* a = MaterialWithTexture("a", 4);
    DazazEngine::Material* b = MaterialWithTexture("b", 4);
    // Alternating materials give three submeshes, so the tangents are checked across submesh
    // borders: 3 * 4 = 12.
    Skeleton* drawn = Drawn({a, b, a});
    SubmeshedMeshGenerator* submeshed = Generator<SubmeshedMeshGenerator>();
    Forget(submeshed);
    submeshed->set_AddTangents(true);
    // The second pass reaches the other record's mesh.
    for (int frame = 0; frame < 2; ++frame)
        expectTangents(submeshed->GenerateMesh(submeshed->GenerateInstruction(drawn)).mesh, 12);

    Skeleton* skeleton = SlotsSkeleton(2);
    DrawSlot(skeleton, 0)->set_Attachment(Region("a", 2, 2));
    DrawSlot(skeleton, 1)->set_Attachment(Region("b", 4, 2));
    SingleMeshGenerator* single = Generator<SingleMeshGenerator>();
    m_Made.push_back(single->meshPair->first);
    m_Made.push_back(single->meshPair->second);
    single->set_AddTangents(true);
    for (int frame = 0; frame < 2; ++frame)
        expectTangents(single->GenerateMesh(skeleton), 8);

    // Turned on after the vertex buffer grew for two regions, with one left:
    // the tangents still cover every vertex the mesh takes.
    SingleMeshGenerator* later = Generator<SingleMeshGenerator>();
    m_Made.push_back(later->meshPair->first);
    m_Made.push_back(later->meshPair->second);
    // Built with tangents off, so the vertex buffer reaches 8 before any tangents are asked for.
    later->GenerateMesh(skeleton);
    DrawSlot(skeleton, 1)->set_Attachment(nullptr);
    later->set_AddTangents(true);
    LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
    {
        DazazEngine::Mesh* mesh = later->GenerateMesh(skeleton);
        ASSERT_EQ(8, mesh->get_vertexCount()) << frame;
        ASSERT_NE(nullptr, mesh->MeshGetTangents()) << frame;
        EXPECT_EQ(8, mesh->MeshGetTangents()->get_Length()) << frame;
    }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
TEST_F(MeshGeneratorTest, DisposeDestroysBothMeshes)
{
    // Forget is not called here, since Dispose itself destroys the two meshes.
    SubmeshedMeshGenerator* generator = Generator<SubmeshedMeshGenerator>();
    DazazEngine::Mesh* first = generator->generatorMeshes->first->mesh;
    DazazEngine::Mesh* second = generator->generatorMeshes->second->mesh;
    generator->Dispose();
    // The check comes after a frame has run, so a destruction that takes effect only at the end of
    // a frame counts too.
    m_World.Frame();
    // The pointer itself stays non-null; this conversion is what tells a destroyed engine object
    // from a live one.
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(first));
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(second));
}
} // namespace mesh_generator_tests
