// Static batching as scripts start it: which objects merge, how batches are
// cut at the vertex limit and named, and what each renderer is told.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/StaticBatchCombiner.h"
#include "managed/engine/StaticBatchingHelper.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/SwappedInternalCalls.h"

namespace static_batch_combiner_tests
{
// The managed warnings and their context objects.
std::vector<std::string> gWarnings;
// Runs parallel to gWarnings: entry i here is the object that warning i was logged against. Both
// are globals because the replacement log call is a plain function with no fixture to reach.
std::vector<ScriptingObjectPtr> gWarningContexts;
// Takes the place of the engine's log call during a test. Other log types and null messages are
// dropped before either push, so the two vectors keep equal lengths and a test can index them
// together.
void RecordLog(SInt32 type, System::String* message, ScriptingObjectPtr context)
{
    if (type == kLogTypeWarning && message != nullptr)
    {
        gWarnings.push_back(message->ToUtf8());
        gWarningContexts.push_back(context);
    }
}

// Fixture for the batching tests. A test sets shared, builds meshes and objects, runs a managed
// combine entry point, then reads the result back from the renderers and their mesh filters.
// Objects made by the helpers are held as raw pointers and deleted in TearDown.
class StaticBatchCombinerTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The device is a member of the fixture, so this registration has to be undone in TearDown
        // before the fixture is destroyed.
        SetGfxDevice(&device);
        root = Make("Root");
        // The warning vectors outlive a single test, so without clearing them a test that counts
        // warnings would also see those of earlier tests.
        gWarnings.clear();
        gWarningContexts.clear();
        calls.Swap("DazazEngine.DebugLogHandler::Internal_Log", &RecordLog);
    }
    // Combined meshes are created by the combiner and so are not in owned. They are found through
    // the mesh filters, which has to happen before the base TearDown because the search follows
    // the pointers in made.
    void TearDown() override
    {
        // The combined meshes the batches made.
        std::vector<Object*> combined;
        // An unbatched renderer still shows its own mesh, which is in owned, and the renderers of
        // one batch all show the same mesh. Both searches are needed, or a mesh would be deleted
        // twice.
        for (MeshRenderer* renderer : made)
            if (Mesh* mesh = SharedMeshOf(renderer);
                mesh != nullptr && std::find(owned.begin(), owned.end(), mesh) == owned.end() &&
                std::find(combined.begin(), combined.end(), mesh) == combined.end())
                combined.push_back(mesh);
        for (Object* object : combined)
            Object::Delete(object);
        for (Object* object : owned)
            Object::Delete(object);
        EngineWorldTest::TearDown();
        DestroyMeshVertexFormatManager();
        // Cleared last, so that the deletions and the vertex format cleanup above still run with
        // the fake device set.
        SetGfxDevice(nullptr);
    }

    // A mesh of n vertices along x with the given sub-meshes, each one
    // triangle over the first three vertices.
    Mesh* MakeMesh(const char* name, int n, int subMeshes = 1)
    {
        Mesh* mesh = CreateObject<Mesh>();
        mesh->SetName(name);
        std::vector<Vector3f> positions(static_cast<size_t>(n));
        // Vertices are laid out in rows of 100, so vertex 250 sits at (50, 2, 0). The triangles
        // use vertices 0 to 2, so n must be at least 3.
        for (int i = 0; i < n; ++i)
            positions[size_t(i)] = Vector3f(float(i % 100), float(i / 100), 0);
        mesh->SetVertices(positions.data(), n);
        // The count is set first because the loop below fills sub-meshes by index and each must
        // exist by then.
        mesh->SetSubMeshCount(UInt32(subMeshes));
        const UInt32 indices[3] = {0, 1, 2};
        for (int s = 0; s < subMeshes; ++s)
            mesh->SetIndices(indices, 3, s, kPrimitiveTriangles);
        owned.push_back(mesh);
        return mesh;
    }
    Material* MakeMaterial()
    {
        Material* material = CreateObject<Material>();
        owned.push_back(material);
        return material;
    }
    // Builds a game object with a mesh filter and a renderer, under root unless a parent is given.
    // Each material slot gets shared, so a test must assign shared before calling this; tests that
    // need another material overwrite slot 0 afterwards.
    MeshRenderer* MakeObject(const char* name, Mesh* mesh, int materials = 1, Transform* parent = nullptr)
    {
        GameObject& go = Make(name, parent != nullptr ? parent : root)->GetGameObject();
        MeshFilter* filter = CreateObject<MeshFilter>();
        go.AddComponentInternal(filter);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        go.AddComponentInternal(renderer);
        filter->SetSharedMesh(mesh);
        renderer->SetMaterialCount(materials);
        for (int m = 0; m < materials; ++m)
            renderer->SetMaterial(shared->GetInstanceID(), m);
        // TearDown finds combined meshes through this list.
        made.push_back(renderer);
        return renderer;
    }
    // The combiner swaps the mesh on the filter, so comparing this with the mesh an object was
    // built with shows whether it was batched. The object must have a mesh filter, as the query
    // result is used unchecked.
    static Mesh* SharedMeshOf(MeshRenderer* renderer)
    {
        return renderer->GetGameObject().QueryComponent<MeshFilter>()->GetSharedMesh();
    }
    // Goes in through the managed entry point, so the native game object is passed as its
    // scripting wrapper. Null means the fixture's root.
    void CombineUnderRoot(Transform* under = nullptr)
    {
        DazazEngine::StaticBatchCombiner::StaticBatchCombinerCombineRoot(static_cast<DazazEngine::GameObject*>(
            GetScriptingWrapper(&(under != nullptr ? under : root)->GetGameObject())));
    }

    FakeGfxDevice device;
    SwappedInternalCalls calls;
    Transform* root = nullptr;
    // Null until the test assigns it; the helpers read its instance id.
    Material* shared = nullptr;
    // Meshes and materials made by the helpers. TearDown deletes them, and also treats a mesh that
    // is absent from here as the combiner's.
    std::vector<Object*> owned;
    std::vector<MeshRenderer*> made;
};

// The limit is inclusive: 40000 + 24000 = 64000 still makes one batch, while 64001 does not fit.
// In that case each object is left alone in its batch, and a lone object keeps its own mesh.
TEST_F(StaticBatchCombinerTest, BatchesAreCutAtSixtyFourThousandVertices)
{
    shared = MakeMaterial();
    const struct
    {
        int first, second;
        bool combined;
    } cases[] = {{40000, 24000, true}, {40000, 24001, false}, {3, 3, true}};
    for (const auto& c : cases)
    {
        // The label doubles as the root's name, so the first case expects a batch called "Combined
        // Mesh (root: 40000 + 24000)".
        const std::string label = std::to_string(c.first) + " + " + std::to_string(c.second);
        // Each case under a root of its own, so a combine sees only its pair.
        Transform* caseRoot = Make(label.c_str());
        Mesh* a = MakeMesh("A", c.first);
        Mesh* b = MakeMesh("B", c.second);
        MeshRenderer* ra = MakeObject("a", a, 1, caseRoot);
        MeshRenderer* rb = MakeObject("b", b, 1, caseRoot);
        CombineUnderRoot(caseRoot);
        if (c.combined)
        {
            Mesh* batch = SharedMeshOf(ra);
            // An assertion rather than an expectation, because the checks below describe a
            // combined mesh and mean nothing if the object still has its own.
            ASSERT_NE(a, batch) << label;
            EXPECT_EQ(batch, SharedMeshOf(rb)) << label;
            EXPECT_EQ(c.first + c.second, int(batch->GetVertexCount())) << label;
            EXPECT_EQ("Combined Mesh (root: " + label + ")", std::string(batch->GetName())) << label;
            // Each renderer draws its own one-sub-mesh range of the batch.
            EXPECT_EQ(1, ra->m_StaticBatchSubMeshCount) << label;
            EXPECT_EQ(1, rb->m_StaticBatchSubMeshCount) << label;
            // The two ranges must start at 0 and 1. The sum accepts either order, since this test
            // does not care which object comes first.
            EXPECT_EQ(1, ra->m_StaticBatchFirstSubMesh + rb->m_StaticBatchFirstSubMesh) << label;
        }
        else
        {
            EXPECT_EQ(a, SharedMeshOf(ra)) << label;
            EXPECT_EQ(b, SharedMeshOf(rb)) << label;
            EXPECT_FALSE(ra->IsPartOfStaticBatch()) << label;
            EXPECT_FALSE(rb->IsPartOfStaticBatch()) << label;
        }
    }
}

// Objects a and b fill 60000 vertices; adding c would make 100000, so c and d go into a second
// batch of 60000. The first batch's name has no number and the second ends in 2.
TEST_F(StaticBatchCombinerTest, ASecondBatchsNameCarriesItsNumber)
{
    shared = MakeMaterial();
    MeshRenderer* r[4];
    r[0] = MakeObject("a", MakeMesh("A", 40000));
    r[1] = MakeObject("b", MakeMesh("B", 20000));
    r[2] = MakeObject("c", MakeMesh("C", 40000));
    r[3] = MakeObject("d", MakeMesh("D", 20000));
    CombineUnderRoot();
    std::vector<std::string> names;
    for (MeshRenderer* renderer : r)
        names.push_back(SharedMeshOf(renderer)->GetName());
    // Sorting removes the dependence on which pair landed in which batch. The unnumbered name is a
    // prefix of the numbered one and so sorts first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Combined Mesh (root: Root)", "Combined Mesh (root: Root)",
                                        "Combined Mesh (root: Root) 2", "Combined Mesh (root: Root) 2"}),
              names);
}

TEST_F(StaticBatchCombinerTest, ExtraMaterialsAreDroppedWithOneWarningAndRangesFollowTheRecords)
{
    shared = MakeMaterial();
    // Three materials over two sub-meshes: the third has nothing to draw, so it is dropped and the
    // warning is raised.
    MeshRenderer* three = MakeObject("three", MakeMesh("TwoParts", 3, 2), 3);
    // The opposite mismatch: one material over three sub-meshes. Only one sub-mesh goes into the
    // batch, and no warning is expected.
    MeshRenderer* one = MakeObject("one", MakeMesh("ThreeParts", 4, 3), 1);
    CombineUnderRoot();
    ASSERT_EQ(1u, gWarnings.size());
    EXPECT_EQ("Mesh 'TwoParts' has more materials (3) than sub-meshes (2); the extra materials are dropped for "
              "static batching.",
              gWarnings[0]);
    EXPECT_EQ(GetScriptingWrapper(three), gWarningContexts[0]);
    EXPECT_EQ(2, three->GetMaterialCount());
    EXPECT_EQ(1, one->GetMaterialCount());
    EXPECT_EQ(2, three->m_StaticBatchSubMeshCount);
    EXPECT_EQ(1, one->m_StaticBatchSubMeshCount);
    // Two sub-meshes from the first object and one from the second, not the 2 + 3 that their
    // source meshes hold.
    EXPECT_EQ(3u, SharedMeshOf(one)->GetSubMeshCount());
    // The ranges tile the batch's sub-meshes in object order.
    const int firstOfOne = one->m_StaticBatchFirstSubMesh, firstOfThree = three->m_StaticBatchFirstSubMesh;
    // With the two-part object first, its range covers 0 and 1 and the other starts at 2. With the
    // other first, that one takes 0 and the two-part object starts at 1.
    EXPECT_TRUE((firstOfThree == 0 && firstOfOne == 2) || (firstOfOne == 0 && firstOfThree == 1));
}

// The batch lays its objects out by material id, then by lightmap index,
// whatever order they were made in.
TEST_F(StaticBatchCombinerTest, ObjectsAreOrderedByMaterialThenLightmap)
{
    shared = MakeMaterial();
    // Which of the two materials has the lower instance id is not assumed, so the expected order
    // is computed from the ids below.
    Material* other = MakeMaterial();
    const struct
    {
        const char* name;
        Material* material;
        int lightmap;
    } cases[] = {{"a", other, 1}, {"b", shared, 3}, {"c", other, 0}, {"d", shared, 2}, {"e", other, 5}};
    std::vector<MeshRenderer*> renderers;
    for (const auto& c : cases)
    {
        MeshRenderer* renderer = MakeObject(c.name, MakeMesh(c.name, 3));
        renderer->SetMaterial(c.material->GetInstanceID(), 0);
        renderer->SetLightmapIndex(c.lightmap, 0);
        renderers.push_back(renderer);
    }
    CombineUnderRoot();
    // Indices into cases, sorted by the rule under test. If shared has the lower id the result is
    // {3, 1, 2, 0, 4}, that is d, b, c, a, e; otherwise it is {2, 0, 4, 3, 1}.
    std::vector<size_t> expected = {0, 1, 2, 3, 4};
    std::sort(expected.begin(), expected.end(),
              [&](size_t x, size_t y)
              {
                  const int mx = cases[x].material->GetInstanceID(), my = cases[y].material->GetInstanceID();
                  return mx != my ? mx < my : cases[x].lightmap < cases[y].lightmap;
              });
    std::vector<size_t> laidOut(renderers.size());
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        // Must stop the test on failure, because the next line uses the first sub-mesh as a vector
        // index. Each mesh has a single sub-mesh, so in a batch of five that index is the object's
        // position, 0 to 4.
        ASSERT_TRUE(renderers[i]->IsPartOfStaticBatch()) << cases[i].name;
        laidOut[size_t(renderers[i]->m_StaticBatchFirstSubMesh)] = i;
    }
    EXPECT_EQ(expected, laidOut);
}

// A script's sorter compares two objects in the order the combiner lays
// them out: by material id, then lightmap index; an object without a mesh
// filter has neither (material 0, lightmap -1).
TEST_F(StaticBatchCombinerTest, AScriptsSorterComparesInTheCombinersOrder)
{
    shared = MakeMaterial();
    Material* other = MakeMaterial();
    const auto placed = [&](const char* name, Material* material, int lightmap)
    {
        MeshRenderer* renderer = MakeObject(name, MakeMesh(name, 3));
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->SetLightmapIndex(lightmap, 0);
        return static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&renderer->GetGameObject()));
    };
    DazazEngine::GameObject* sharedLow = placed("sharedLow", shared, 1);
    DazazEngine::GameObject* sharedHigh = placed("sharedHigh", shared, 4);
    DazazEngine::GameObject* otherLow = placed("otherLow", other, 0);
    // Has neither a mesh filter nor a renderer, so the sorter falls back to material 0 and
    // lightmap -1.
    DazazEngine::GameObject* bare =
        static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&Make("bare", root)->GetGameObject()));
    const int sharedBeforeOther = shared->GetInstanceID() < other->GetInstanceID() ? -1 : 1;
    // The bare object's material id is 0, so its place depends on whether the shared material's id
    // is above or below zero.
    const int bareBeforeShared = 0 < shared->GetInstanceID() ? -1 : 1;
    // The table covers equality, both directions of each key, and the fallback. A null object and
    // the bare one share the same fallback keys, so they compare equal.
    const struct
    {
        const char* name;
        DazazEngine::GameObject* a;
        DazazEngine::GameObject* b;
        int32_t expected;
    } cases[] = {
        {"itself", sharedLow, sharedLow, 0},
        {"same material, lower lightmap", sharedLow, sharedHigh, -1},
        {"same material, higher lightmap", sharedHigh, sharedLow, 1},
        {"the material before the lightmap", sharedHigh, otherLow, sharedBeforeOther},
        {"the other way round", otherLow, sharedHigh, -sharedBeforeOther},
        {"no mesh filter", bare, sharedLow, bareBeforeShared},
        {"no object", nullptr, bare, 0},
    };
    // Looked up by its managed name and called through the member table, as there is no direct C++
    // call here. The result comes back boxed.
    const ro2ded::MethodInfo* compare =
        managed_member_table::FindMember(ro2ded::ClassOf<DazazEngine::StaticBatchSorter>(), "Compare");
    ASSERT_NE(nullptr, compare);
    Ro2DedObject* sorter = managed_member_table::DefaultReceiver(ro2ded::ClassOf<DazazEngine::StaticBatchSorter>());
    for (const auto& c : cases)
    {
        std::string raised;
        Ro2DedObject* result = managed_member_table::Call(compare, sorter, &raised, {c.a, c.b});
        // An empty string means the call raised no exception, which matters most for the row that
        // passes a null object.
        EXPECT_EQ("", raised) << c.name;
        ASSERT_NE(nullptr, result) << c.name;
        EXPECT_EQ(c.expected, ro2ded::Unbox<int32_t>(result)) << c.name;
    }
}

TEST_F(StaticBatchCombinerTest, ALoneObjectStaysUnbatched)
{
    shared = MakeMaterial();
    // Far below the vertex limit, so having no partner is the only thing that keeps it out of a
    // batch.
    Mesh* mesh = MakeMesh("Alone", 3);
    MeshRenderer* renderer = MakeObject("alone", mesh);
    CombineUnderRoot();
    EXPECT_EQ(mesh, SharedMeshOf(renderer));
    EXPECT_FALSE(renderer->IsPartOfStaticBatch());
}
TEST_F(StaticBatchCombinerTest, AnExplicitSetIsCombinedWhereverItsObjectsLie)
{
    shared = MakeMaterial();
    Transform* elsewhere = Make("Elsewhere");
    MeshRenderer* a = MakeObject("a", MakeMesh("A", 3), 1, elsewhere);
    MeshRenderer* b = MakeObject("b", MakeMesh("B", 4), 1, elsewhere);
    MeshRenderer* left = MakeObject("left", MakeMesh("Left", 5), 1, elsewhere);
    // Only the objects in this array are to be combined. The third object has the same parent and
    // material, so nothing but its absence here keeps it out.
    auto* gos = System::ArrayOf<DazazEngine::GameObject*>::New(2);
    gos->At(0) = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&a->GetGameObject()));
    gos->At(1) = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&b->GetGameObject()));
    DazazEngine::StaticBatching::StaticBatchingCombineObjects(
        gos, static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&root->GetGameObject())));
    EXPECT_EQ(SharedMeshOf(a), SharedMeshOf(b));
    // 3 + 4 vertices; the object left out would have brought the total to 12. The batch is named
    // after the root passed in, although the objects lie under Elsewhere.
    EXPECT_EQ(7u, SharedMeshOf(a)->GetVertexCount());
    EXPECT_EQ("Combined Mesh (root: Root)", std::string(SharedMeshOf(a)->GetName()));
    EXPECT_FALSE(left->IsPartOfStaticBatch());
}
// Objects a script built, combined by the script: each renderer it reads
// back names the combined mesh as its static batch, one left out reads 0.
TEST_F(StaticBatchCombinerTest, RenderersAScriptBuiltReadTheirStaticBatch)
{
    shared = MakeMaterial();
    auto* material = static_cast<DazazEngine::Material*>(GetScriptingWrapper(shared));
    // Adds the components through the managed API instead of MakeObject, so the whole path from
    // building to reading back is the one a script takes.
    const auto build = [&](const char* name, int vertices)
    {
        auto* go = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&Make(name, root)->GetGameObject()));
        auto* filter = go->AddComponent<DazazEngine::MeshFilter>();
        filter->set_sharedMesh(static_cast<DazazEngine::Mesh*>(GetScriptingWrapper(MakeMesh(name, vertices))));
        auto* renderer = go->AddComponent<DazazEngine::MeshRenderer>();
        renderer->set_sharedMaterial(material);
        return std::pair{go, renderer};
    };
    const auto [goA, a] = build("a", 3);
    const auto [goB, b] = build("b", 4);
    auto* left = build("left", 5).second;
    EXPECT_EQ(0, a->get_staticBatchIndex());

    auto* gos = System::ArrayOf<DazazEngine::GameObject*>::New(2);
    gos->At(0) = goA;
    gos->At(1) = goB;
    // A null root is accepted here: the set is still combined.
    DazazEngine::StaticBatching::StaticBatchingCombineObjects(gos, nullptr);
    Mesh* batch = SharedMeshOf(static_cast<MeshRenderer*>(GetCachedNativePtr(a)));
    ASSERT_NE(nullptr, batch);
    EXPECT_EQ(7u, batch->GetVertexCount());
    // The static batch index a script reads is the instance id of the combined mesh, so renderers
    // in one batch read the same value.
    EXPECT_EQ(int(batch->GetInstanceID()), a->get_staticBatchIndex());
    EXPECT_EQ(int(batch->GetInstanceID()), b->get_staticBatchIndex());
    EXPECT_TRUE(b->get_isPartOfStaticBatch());
    EXPECT_EQ(0, left->get_staticBatchIndex());
    EXPECT_FALSE(left->get_isPartOfStaticBatch());
}
TEST_F(StaticBatchCombinerTest, AnUnreadableMeshIsSkippedOutsideTheEditorScenePass)
{
    shared = MakeMaterial();
    const struct
    {
        bool editorScene;
        bool combined;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases)
    {
        Transform* caseRoot = Make(c.editorScene ? "editor" : "player");
        Mesh* a = MakeMesh("A", 3);
        // Passing true gives up the CPU copy of the mesh data, which makes the mesh unreadable.
        a->UploadMeshData(true);
        MeshRenderer* ra = MakeObject("a", a, 1, caseRoot);
        MeshRenderer* rb = MakeObject("b", MakeMesh("B", 3), 1, caseRoot);
        // A third object, so that b and c can still form a batch when a is skipped. With b alone
        // the player case would show no batching at all.
        MeshRenderer* rc = MakeObject("c", MakeMesh("C", 3), 1, caseRoot);
        auto* managedRoot = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(&caseRoot->GetGameObject()));
        // The last argument selects the editor scene pass, the one case in which the unreadable
        // mesh is expected to join the batch.
        DazazEngine::StaticBatchCombiner::StaticBatchCombinerCombineUnder(managedRoot, false, c.editorScene);
        EXPECT_EQ(c.combined, ra->IsPartOfStaticBatch()) << c.editorScene;
        EXPECT_TRUE(rb->IsPartOfStaticBatch()) << c.editorScene;
        EXPECT_EQ(SharedMeshOf(rb), SharedMeshOf(rc)) << c.editorScene;
    }
}
// The combine records are filled field by field by managed code: each name
// leads to its own member, in declared order.
TEST_F(StaticBatchCombinerTest, CombineRecordFieldsGoByTheirManagedNames)
{
    using M = DazazEngine::MeshSubsetCombineUtility::MeshInstance;
    using S = DazazEngine::MeshSubsetCombineUtility::SubMeshInstance;
    // Pairs each managed field name with the C++ member it must land on. Several differ, such as
    // toBatchRoot and transform, so a mismatch would not show up from the names alone.
    const struct
    {
        RuntimeClass* klass;
        const char* name;
        size_t offset;
    } fields[] = {
        {ro2ded::ClassOf<M>(), "meshId", offsetof(M, meshInstanceID)},
        {ro2ded::ClassOf<M>(), "rendererId", offsetof(M, rendererInstanceID)},
        {ro2ded::ClassOf<M>(), "extraStreamsMeshId", offsetof(M, additionalVertexStreamsMeshInstanceID)},
        {ro2ded::ClassOf<M>(), "toBatchRoot", offsetof(M, transform)},
        {ro2ded::ClassOf<M>(), "lightmapScaleOffset", offsetof(M, lightmapScaleOffset)},
        {ro2ded::ClassOf<S>(), "meshId", offsetof(S, meshInstanceID)},
        {ro2ded::ClassOf<S>(), "vertexOffset", offsetof(S, vertexOffset)},
        {ro2ded::ClassOf<S>(), "gameObjectId", offsetof(S, gameObjectInstanceID)},
        {ro2ded::ClassOf<S>(), "subMeshIndex", offsetof(S, subMeshIndex)},
        {ro2ded::ClassOf<S>(), "toBatchRoot", offsetof(S, transform)},
    };
    for (const auto& f : fields)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(f.klass, f.name);
        ASSERT_NE(nullptr, field) << f.name;
        // Value-type offsets count the boxed header, which the first field's offset shows.
        const ro2ded::FieldInfo* first = ro2ded::FindField(f.klass, "meshId");
        // Subtracting the offset of meshId cancels the header: with a header of h bytes, a member
        // at struct offset 8 is reported as h + 8, and the difference is 8. The meshId rows give
        // 0, which also requires it to be the first member of both structs.
        EXPECT_EQ(int32_t(f.offset), field->offset - first->offset) << f.klass->name << "." << f.name;
    }
}
} // namespace static_batch_combiner_tests
