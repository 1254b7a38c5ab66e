// The skeleton renderer on the recording device: initialisation (skins,
// separators, the failure paths), the frame's description into submesh runs,
// the two alternating meshes, material substitutions, the mesh-build
// override and the structure comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugins/SkeletalAnimation/SkeletonAnimator.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/LogCapture.h"

namespace skeleton_renderer_tests
{
using namespace skeletal_test_support;

// One expected submesh. Slots run from start up to but not including end, by position in the draw
// order, and empty slots inside the range add nothing. A region has 4 vertices and 6 triangle
// indices, and triangles counts indices. So {1, 4, 8, 12, 4} covers slots 1 to 3, of which two
// show a region, and its vertices follow the 4 of the run before.
struct ExpectedRun
{
    int32_t start, end, vertices, triangles, firstVertex;
    bool separate;
    char material; // 'A', 'B' or 0
};

class SkeletonRendererTest : public SkeletonComponentTest
{
protected:
    // Compares the renderer's latest instruction set with the expected runs, field by field, with
    // materials compared by identity. A failed assertion in here leaves only this helper, and the
    // calling test goes on.
    void ExpectRuns(SkeletonRenderer* renderer, const std::vector<ExpectedRun>& runs)
    {
        ItemArrayList<SubmeshInstruction>* got = renderer->currentInstructionSet->submeshInstructions;
        // Count is the number of valid entries. It is checked first because the loop reads the
        // Items array directly, without a bounds check against Count.
        ASSERT_EQ(static_cast<int32_t>(runs.size()), got->Count);
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const SubmeshInstruction& s = got->Items->Data()[i];
            EXPECT_EQ(runs[i].start, s.startSlot) << i;
            EXPECT_EQ(runs[i].end, s.endSlot) << i;
            EXPECT_EQ(runs[i].vertices, s.vertexCount) << i;
            EXPECT_EQ(runs[i].triangles, s.triangleCount) << i;
            EXPECT_EQ(runs[i].firstVertex, s.firstVertexIndex) << i;
            EXPECT_EQ(runs[i].separate, s.forceSeparate) << i;
            EXPECT_EQ(runs[i].material == 'A' ? m_A : runs[i].material == 'B' ? m_B : nullptr, s.material) << i;
        }
    }
    // Builds an override that notes the set it is handed on each call. It stores pointers and not
    // copies, so a noted set shows its present content, and the vector has to outlive the
    // delegate's use.
    static InstructionSetDelegate* Recorder(std::vector<RendererInstructionSet*>& seen)
    {
        std::vector<RendererInstructionSet*>* sink = &seen;
        return InstructionSetDelegate::FromLambda([sink](RendererInstructionSet* set) { sink->push_back(set); });
    }
};

TEST_F(SkeletonRendererTest, DrawOrderRunsBecomeSubmeshes)
{
    struct Case
    {
        // One attachment name for each slot in draw order, with nullptr for a slot that shows
        // nothing. The letter in the name tells the atlas page, and so the material.
        std::initializer_list<const char*> shown;
        std::vector<const char*> separators;
        std::vector<ExpectedRun> runs;
    };
    // A separator closes the run before it, and the closed run carries the separate flag. In the
    // third case the slot at index 1 is the separator: slot 0 becomes a flagged run of its own,
    // and slots 1 to 3 form an unflagged one.
    const Case cases[] = {
        // One page: one submesh over every slot.
        {{"a1", "a2", "a1", "a2"}, {}, {{0, 4, 16, 24, 0, false, 'A'}}},
        // Runs are consecutive, never merged by material: A, B, A is three.
        {{"a1", "b1", "a2", nullptr},
         {},
         {{0, 1, 4, 6, 0, false, 'A'}, {1, 2, 4, 6, 4, false, 'B'}, {2, 4, 4, 6, 8, false, 'A'}}},
        // A drawn separator splits even on the same page.
        {{"a1", "a2", "a1", nullptr}, {"s1"}, {{0, 1, 4, 6, 0, true, 'A'}, {1, 4, 8, 12, 4, false, 'A'}}},
        // An empty separator splits only while an override is installed.
        {{"a1", "a2", nullptr, "a1"}, {"s2"}, {{0, 4, 12, 18, 0, false, 'A'}}},
        // Nothing drawn: no submesh at all.
        {{nullptr, nullptr, nullptr, nullptr}, {}, {}},
    };
    for (const Case& c : cases)
    {
        // Created without an asset, so that the separator names are in place before the
        // initialisation that looks them up as slots.
        SkeletonAnimation* renderer = Component<SkeletonAnimation>(nullptr);
        renderer->separatorSlotNames = System::ArrayOf<System::String*>::New(static_cast<int32_t>(c.separators.size()));
        for (size_t i = 0; i < c.separators.size(); ++i)
            renderer->separatorSlotNames->Data()[i] = S(c.separators[i]);
        renderer->skeletonDataAsset = m_Asset;
        renderer->Initialize(true);
        ASSERT_TRUE(renderer->valid);
        Show(renderer->skeleton, c.shown);
        renderer->skeleton->UpdateWorldPose();
        renderer->LateUpdate();
        ExpectRuns(renderer, c.runs);
        DazazEngine::Mesh* mesh = renderer->meshFilter->get_sharedMesh();
        ASSERT_NE(nullptr, mesh);
        // Submeshes and shared materials are paired by index when drawn, so both counts have to
        // equal the number of runs, and the materials must stand in run order.
        EXPECT_EQ(static_cast<int32_t>(c.runs.size()), mesh->get_subMeshCount());
        System::ArrayOf<DazazEngine::Material*>* shared = renderer->meshRenderer->get_sharedMaterials();
        ASSERT_EQ(static_cast<int32_t>(c.runs.size()), shared->get_Length());
        for (size_t i = 0; i < c.runs.size(); ++i)
            EXPECT_EQ(renderer->currentInstructionSet->submeshInstructions->Items->Data()[i].material,
                      shared->Data()[i]);
    }
}

TEST_F(SkeletonRendererTest, TwoMeshesAlternateAndEachKeepsWhatItWasBuiltFrom)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    ASSERT_TRUE(renderer->valid);
    // Initialize drew once already: the first record holds its mesh.
    DazazEngine::Mesh* first = renderer->meshFilter->get_sharedMesh();
    // This build goes to the other mesh of the pair, and the next one comes back to the first. A
    // mesh is therefore rewritten only on every second build.
    renderer->LateUpdate();
    DazazEngine::Mesh* second = renderer->meshFilter->get_sharedMesh();
    renderer->LateUpdate();
    EXPECT_NE(first, second);
    EXPECT_EQ(first, renderer->meshFilter->get_sharedMesh());
    // Both meshes hold the same three submeshes, 12 vertices (A, B, A).
    for (DazazEngine::Mesh* mesh : {first, second})
    {
        EXPECT_EQ(3, mesh->get_subMeshCount());
        EXPECT_EQ(12, mesh->get_vertexCount());
        System::ArrayOf<int32_t>* last = mesh->MeshGetSubMeshTriangles(2);
        // The third run starts at vertex 8, and its quad is the corner pattern 0, 2, 1, 2, 3, 1
        // shifted by 8.
        EXPECT_EQ((std::vector<int32_t>{8, 10, 9, 10, 11, 9}), std::vector<int32_t>(last->Data(), last->Data() + 6));
    }
    // A changed draw shows in the next build.
    Show(renderer->skeleton, {"a1", "a2", "a1", "a2"});
    // The fourth build falls on the second mesh again. Its submeshes shrink from three to one
    // while its vertices grow from 12 to 16, so both the old submesh count and the old buffer size
    // must give way.
    renderer->LateUpdate();
    EXPECT_EQ(second, renderer->meshFilter->get_sharedMesh());
    EXPECT_EQ(1, second->get_subMeshCount());
    EXPECT_EQ(16, second->get_vertexCount());
    ASSERT_EQ(1, renderer->meshRenderer->get_sharedMaterials()->get_Length());
}

// Normals turned on once the buffers are sized reach both meshes, as many as
// their vertices, and follow a later growth of the buffers.
TEST_F(SkeletonRendererTest, NormalsTurnedOnBetweenFramesReachBothMeshes)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    ASSERT_TRUE(renderer->valid);
    // After this frame both meshes have been built once without normals, which is the state the
    // switch has to cope with.
    renderer->LateUpdate();
    renderer->addNormals = true;
    auto expectNormals = [](DazazEngine::Mesh* mesh, int32_t count)
    {
        auto* got = mesh->MeshGetNormals();
        ASSERT_NE(nullptr, got);
        // The array must be exactly as long as the vertex count; one with spare entries or one
        // left from the smaller draw fails here.
        ASSERT_EQ(count, got->get_Length());
        for (int32_t i = 0; i < count; ++i)
            EXPECT_EQ(-1.0f, got->Data()[i].z) << i;
    };
    // Two frames, because each one rebuilds just one of the two alternating meshes.
    for (int frame = 0; frame < 2; ++frame)
    {
        renderer->LateUpdate();
        expectNormals(renderer->meshFilter->get_sharedMesh(), 12);
    }
    // The draw goes from three regions to four, so 16 vertices now need normals where 12 did
    // before.
    Show(renderer->skeleton, {"a1", "a2", "a1", "a2"});
    for (int frame = 0; frame < 2; ++frame)
    {
        renderer->LateUpdate();
        expectNormals(renderer->meshFilter->get_sharedMesh(), 16);
    }
}

// Regions only, with tangents: the frame writes each submesh's quads as the
// full build does, and every vertex of both meshes gets a unit tangent in
// the skeleton's plane.
TEST_F(SkeletonRendererTest, RegionOnlyFramesWriteQuadsAndTangents)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    ASSERT_TRUE(renderer->valid);
    // With mesh attachments left out the renderer handles regions alone. The indices expected
    // below are the same as in the test of the alternating meshes, which ran with the default
    // setting.
    renderer->includeMeshAttachments = false;
    renderer->addTangents = true;
    for (int frame = 0; frame < 2; ++frame)
    {
        renderer->LateUpdate();
        DazazEngine::Mesh* mesh = renderer->meshFilter->get_sharedMesh();
        ASSERT_EQ(3, mesh->get_subMeshCount());
        System::ArrayOf<int32_t>* last = mesh->MeshGetSubMeshTriangles(2);
        EXPECT_EQ((std::vector<int32_t>{8, 10, 9, 10, 11, 9}), std::vector<int32_t>(last->Data(), last->Data() + 6));
        System::ArrayOf<DazazEngine::Vector4>* tangents = mesh->MeshGetTangents();
        ASSERT_NE(nullptr, tangents);
        ASSERT_EQ(mesh->get_vertexCount(), tangents->get_Length());
        // Three regions of four vertices each.
        for (int32_t i = 0; i < 12; ++i)
        {
            const DazazEngine::Vector4 t = tangents->Data()[i];
            // The length is taken over x and y only, since z has to be zero. The w component is
            // just a sign that gives the direction of the bitangent, so either 1 or -1 will do.
            EXPECT_NEAR(1.0f, std::sqrt(t.x * t.x + t.y * t.y), 1e-4f) << i;
            EXPECT_EQ(0.0f, t.z) << i;
            EXPECT_EQ(1.0f, std::fabs(t.w)) << i;
        }
    }
}

TEST_F(SkeletonRendererTest, SlotMaterialsAndReplacementsChangeWhatIsDrawn)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    DazazEngine::Material* c = MaterialWithTexture("C", 4);
    // s1's own material makes it join neither neighbour; A drawn as C.
    renderer->slotMaterials->set_Item(renderer->skeleton->FindSlot(S("s1")), m_A);
    renderer->LateUpdate();
    ExpectRuns(renderer, {{0, 4, 12, 18, 0, false, 'A'}});
    // The replacement is looked up by the material a run would otherwise use. The result shows in
    // the instruction as well as in the renderer's material list, so code that reads the
    // instruction set sees the material really drawn.
    renderer->materialReplacements->set_Item(m_A, c);
    renderer->LateUpdate();
    EXPECT_EQ(c, renderer->currentInstructionSet->submeshInstructions->Items->Data()[0].material);
    EXPECT_EQ(c, renderer->meshRenderer->get_sharedMaterials()->Data()[0]);
}

TEST_F(SkeletonRendererTest, AnOverrideReceivesTheSetAndNoMeshIsTouched)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    renderer->separatorSlotNames = System::ArrayOf<System::String*>::New(1);
    renderer->separatorSlotNames->Data()[0] = S("s3");
    // The component was already initialised with its asset when it was created, so the separator
    // name takes effect only through this forced second run.
    renderer->Initialize(true);
    // Remembered before the overrides are added, to show later that the same mesh is still in
    // place with its old content.
    DazazEngine::Mesh* shown = renderer->meshFilter->get_sharedMesh();
    std::vector<RendererInstructionSet*> seen, seen2;
    InstructionSetDelegate* one = Recorder(seen);
    InstructionSetDelegate* two = Recorder(seen2);
    renderer->add_MeshBuildOverride(one);
    renderer->add_MeshBuildOverride(two);
    // Adding an override turns the mesh renderer off at once, before the next frame. Otherwise the
    // old mesh would still be drawn beside whatever the override draws.
    EXPECT_FALSE(renderer->meshRenderer->get_enabled());
    Show(renderer->skeleton, {"a1", "a2", "a1", nullptr});
    for (int frame = 0; frame < 3; ++frame)
        renderer->LateUpdate();
    // Each listener is called once a frame, so adding the second did not displace the first.
    ASSERT_EQ(3u, seen.size());
    // The override gets the renderer's own set and not a copy, so what it sees is the renderer's
    // live data.
    EXPECT_EQ(renderer->currentInstructionSet, seen[0]);
    EXPECT_EQ(3u, seen2.size());
    // The mesh shown before is untouched: still the setup draw of A, B, A.
    EXPECT_EQ(shown, renderer->meshFilter->get_sharedMesh());
    EXPECT_EQ(3, shown->get_subMeshCount());
    // The empty separator closed a run only because an override listens.
    ExpectRuns(renderer, {{0, 3, 12, 18, 0, true, 'A'}});

    // The mesh renderer comes back only with the removal of the last override, not of the first.
    renderer->remove_MeshBuildOverride(one);
    EXPECT_FALSE(renderer->meshRenderer->get_enabled());
    renderer->remove_MeshBuildOverride(two);
    EXPECT_TRUE(renderer->meshRenderer->get_enabled());
    // With no override left the frame builds a mesh again. The listener's count stays at 3, and
    // the empty separator no longer matters, which leaves a single submesh.
    renderer->LateUpdate();
    EXPECT_EQ(3u, seen.size());
    EXPECT_EQ(1, renderer->meshFilter->get_sharedMesh()->get_subMeshCount());
}

TEST_F(SkeletonRendererTest, InitializeSetsSkinsAndSeparatorsAndRefusesAnUnknownSkin)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(nullptr);
    int rebuilt = 0;
    int* count = &rebuilt;
    // Counts the announcements. Further down, the count must rise by one for each initialisation
    // that succeeds and stay put for the one that fails.
    renderer->add_Rebuilt(SkeletonRendererDelegate::FromLambda([count](SkeletonRenderer*) { ++*count; }));
    renderer->skeletonDataAsset = m_Asset;
    renderer->separatorSlotNames = System::ArrayOf<System::String*>::New(2);
    renderer->separatorSlotNames->Data()[0] = S("s2");
    // No slot has this name. It still takes its place in the separator list as a null entry, so
    // the list stays in step with the names, and code that walks it must expect nulls.
    renderer->separatorSlotNames->Data()[1] = S("nowhere");

    renderer->initialSkinName = S("default");
    renderer->Initialize(true);
    // Asking for "default" sets no skin on the skeleton: the field stays null, unlike with "alt"
    // below.
    EXPECT_EQ(nullptr, renderer->skeleton->skin);
    ASSERT_EQ(2, renderer->separatorSlots->Count);
    EXPECT_EQ(renderer->skeleton->FindSlot(S("s2")), renderer->separatorSlots->Items->Data()[0]);
    EXPECT_EQ(nullptr, renderer->separatorSlots->Items->Data()[1]);
    EXPECT_EQ(1, rebuilt);

    renderer->initialSkinName = S("alt");
    renderer->Initialize(true);
    ASSERT_NE(nullptr, renderer->skeleton->skin);
    EXPECT_EQ(2, rebuilt);

    // An unknown skin leaves the renderer not valid, logged, not announced.
    LogCapture log;
    renderer->initialSkinName = S("missing");
    renderer->Initialize(true);
    EXPECT_FALSE(renderer->valid);
    // The skeleton of the earlier, successful run is dropped as well, so nothing can go on using
    // it by mistake.
    EXPECT_EQ(nullptr, renderer->skeleton);
    EXPECT_EQ(2, rebuilt);
    EXPECT_EQ(1, log.CountMessages(std::string(SkeletonRenderer::kUnknownInitialSkin) + "missing", kLogTypeError));
    // Not valid: the frame does nothing.
    renderer->LateUpdate();
    EXPECT_EQ(nullptr, renderer->meshFilter->get_sharedMesh());
}

TEST_F(SkeletonRendererTest, AMissingAssetIsReportedOnlyWhenAsked)
{
    LogCapture log;
    SkeletonAnimation* quiet = Component<SkeletonAnimation>(nullptr);
    // Forced with no asset at all: the call must return normally and leave the component not
    // valid, without a skeleton.
    quiet->Initialize(true);
    EXPECT_FALSE(quiet->valid);
    EXPECT_EQ(nullptr, quiet->get_Skeleton());
    EXPECT_EQ(0, log.CountMessages(SkeletonRenderer::kNoDataAsset, kLogTypeError));
    // The same failure again, with only the flag changed, now logs exactly one error.
    quiet->reportErrors = true;
    quiet->Initialize(true);
    EXPECT_EQ(1, log.CountMessages(SkeletonRenderer::kNoDataAsset, kLogTypeError));
}

TEST_F(SkeletonRendererTest, DestroyReleasesBothMeshesOnceAndClearStateResetsThePose)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    // Both records are held here because OnDestroy sets meshPair to null, after which they could
    // not be reached through the renderer.
    RendererMesh* a = renderer->meshPair->first;
    RendererMesh* b = renderer->meshPair->second;
    // Moves the bone off its setup rotation of 0, so that the reset has something to undo.
    renderer->skeleton->FindBone(S("root"))->rotation = 30.0f;
    renderer->ClearState();
    EXPECT_EQ(nullptr, renderer->meshFilter->get_sharedMesh());
    EXPECT_EQ(0.0f, renderer->skeleton->FindBone(S("root"))->rotation);
    EXPECT_EQ(0, renderer->currentInstructionSet->attachments->Count);
    // ClearState only took the mesh off the filter; the meshes themselves are released here.
    renderer->OnDestroy();
    EXPECT_EQ(nullptr, a->mesh);
    EXPECT_EQ(nullptr, b->mesh);
    EXPECT_EQ(nullptr, renderer->meshPair);
    // A second call finds no mesh pair any more and must simply return.
    renderer->OnDestroy();
}

// Disabling the component clears its state only when it resets on disable:
// no mesh, setup pose, and the animation's tracks dropped.
TEST_F(SkeletonRendererTest, DisablingWithResetOnDisableClearsTheStateAndTracks)
{
    // The same steps run with the flag off and then on. With it off, the rotation of 30, the mesh
    // and the track all have to survive the disabling.
    for (bool reset : {false, true})
    {
        SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
        renderer->resetOnDisable = reset;
        // Puts a track in place, since without one the later check for a dropped track could not
        // tell the two cases apart.
        ASSERT_NE(nullptr, renderer->state->SetAnimationByName(0, S("turn"), true));
        renderer->skeleton->FindBone(S("root"))->rotation = 30.0f;
        renderer->set_enabled(false);
        EXPECT_EQ(reset ? 0.0f : 30.0f, renderer->skeleton->FindBone(S("root"))->rotation) << reset;
        EXPECT_EQ(reset, renderer->meshFilter->get_sharedMesh() == nullptr) << reset;
        EXPECT_EQ(reset, renderer->state->GetCurrent(0) == nullptr) << reset;
    }
}

TEST_F(SkeletonRendererTest, BoundsCoverTheDepthOfTheDrawOrder)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    renderer->zSpacing = -0.5f;
    // A frame that uploads triangles has the engine recompute the bounds
    // from the vertices; a steady frame keeps the accumulated ones.
    for (int frame = 0; frame < 3; ++frame)
        renderer->LateUpdate();
    // The initialisation built the first mesh, and the three frames then wrote second, first,
    // second. The mesh shown is thus on its second build with an unchanged structure, which is the
    // steady case with accumulated bounds.
    const DazazEngine::Bounds bounds = renderer->meshFilter->get_sharedMesh()->MeshGetBounds();
    // Four slots: z from -1.5 to 0; the regions are 2x2 around the root.
    EXPECT_FLOAT_EQ(-0.75f, bounds.m_Center.z);
    EXPECT_FLOAT_EQ(0.75f, bounds.m_Extents.z);
    EXPECT_FLOAT_EQ(1.0f, bounds.m_Extents.x);
}

TEST_F(SkeletonRendererTest, StructureComparisonIgnoresMaterialsSkeletonAndSeparateFlag)
{
    static DazazEngine::Material* material = nullptr;
    // The case lambdas become plain function pointers and so may capture nothing, which is why the
    // fixture's material reaches them through a static. It is assigned separately because a
    // static's initialiser runs only once, while the fixture's material may differ in another run.
    material = m_A;
    auto make = []
    {
        RendererInstructionSet* set = Keep(ro2ded::New<RendererInstructionSet>());
        set->vertexCount = 8;
        set->attachments->Add(nullptr);
        // By position: slots 0 to 1, no material, 6 triangle indices, 4 vertices, first vertex 0,
        // not separate. The set's total of 8 vertices does not match this one run, which is fine,
        // as the comparison only holds two sets against each other.
        set->submeshInstructions->Add(SubmeshInstruction{nullptr, 0, 1, nullptr, 6, 4, 0, false});
        return set;
    };
    RendererInstructionSet* base = make();
    struct Case
    {
        const char* what;
        void (*change)(RendererInstructionSet*);
        bool differs;
    };
    // Whatever decides the vertex and triangle layout must count as a difference. A material or
    // the separate flag can change while the triangles stay as they are.
    const Case cases[] = {
        {"nothing", [](RendererInstructionSet*) {}, false},
        {"separate flag",
         [](RendererInstructionSet* s) { s->submeshInstructions->Items->Data()[0].forceSeparate = true; }, false},
        {"material", [](RendererInstructionSet* s) { s->submeshInstructions->Items->Data()[0].material = material; },
         false},
        {"vertex count", [](RendererInstructionSet* s) { s->vertexCount = 9; }, true},
        {"reuse flag", [](RendererInstructionSet* s) { s->reuseTriangles = true; }, true},
        {"attachment", [](RendererInstructionSet* s) { s->attachments->Items->Data()[0] = MakeAttachment("x"); }, true},
        {"end slot", [](RendererInstructionSet* s) { s->submeshInstructions->Items->Data()[0].endSlot = 2; }, true},
        {"first vertex",
         [](RendererInstructionSet* s) { s->submeshInstructions->Items->Data()[0].firstVertexIndex = 1; }, true},
        {"submesh count", [](RendererInstructionSet* s) { s->submeshInstructions->Add(SubmeshInstruction{}); }, true},
    };
    for (const Case& c : cases)
    {
        RendererInstructionSet* other = make();
        c.change(other);
        EXPECT_EQ(c.differs, RendererInstructionSet::StructureDiffers(other, base)) << c.what;
        // Set copies the structure: afterwards nothing differs.
        base->Set(other);
        EXPECT_FALSE(RendererInstructionSet::StructureDiffers(other, base)) << c.what;
        // Set has written this case's change into base, so the next case needs a new one to start
        // from equal sets.
        base = make();
    }
}

// One skeleton renderer per object: two would take turns writing the one
// mesh filter. A second one of any kind is refused and the first stays.
TEST_F(SkeletonRendererTest, AnObjectHoldsOneSkeletonRenderer)
{
    struct Case
    {
        const char* what;
        // The lambdas return the common base type, so one pointer type serves for every kind of
        // renderer.
        SkeletonRenderer* (*add)(DazazEngine::GameObject*);
    };
    const Case cases[] = {
        {"another track-driven one",
         [](DazazEngine::GameObject* go) -> SkeletonRenderer* { return go->AddComponent<SkeletonAnimation>(); }},
        {"an animator-driven one",
         [](DazazEngine::GameObject* go) -> SkeletonRenderer* { return go->AddComponent<SkeletonAnimator>(); }},
        {"a plain renderer",
         [](DazazEngine::GameObject* go) -> SkeletonRenderer* { return go->AddComponent<SkeletonRenderer>(); }},
    };
    for (const Case& c : cases)
    {
        SkeletonAnimation* first = Component<SkeletonAnimation>(m_Asset);
        DazazEngine::GameObject* go = first->get_gameObject();
        LogCapture log;
        SkeletonRenderer* second = c.add(go);
        // The engine's own conversion is used instead of a null comparison, because a destroyed
        // object also counts as absent while its pointer need not be null.
        EXPECT_FALSE(DazazEngine::Object::ObjectToBool(second)) << c.what;
        if (DazazEngine::Object::ObjectToBool(second))
            Keep(second);
        // Asking for the base type finds the derived kinds too, so a second renderer of whichever
        // kind would raise the count to 2.
        EXPECT_EQ(1, go->GetComponents<SkeletonRenderer>()->get_Length()) << c.what;
        EXPECT_EQ(first, go->GetComponent<SkeletonRenderer>()) << c.what;
    }
}
} // namespace skeleton_renderer_tests
