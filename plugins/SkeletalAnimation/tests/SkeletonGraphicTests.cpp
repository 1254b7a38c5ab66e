// The canvas skeleton graphic in the script world: what Initialize builds
// and refuses, the update step with its events under a zero time scale, the
// freeze of pose and mesh, the generator's scale following the canvas, and
// the canvas rebuild that uploads the mesh only at the pre-render step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Canvas.h"
#include "managed/engine/Time.h"
#include "plugins/SkeletalAnimation/SkeletonGraphic.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SettableTimeManager.h"

namespace skeleton_graphic_tests
{
using namespace skeletal_test_support;
using DazazEngine::UI::CanvasUpdate;

// Adds a canvas to the world of the component tests, since a skeleton graphic takes its mesh scale
// from the canvas it sits under. The skeleton asset and the frame driver used by the tests come
// from the base class.
class SkeletonGraphicTest : public SkeletonComponentTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base version, so that one has to be called explicitly, and it
        // runs before the canvas is added.
        SkeletonComponentTest::SetUp();
        m_CanvasObject = ro2ded::New<DazazEngine::GameObject>(S("canvas"));
        m_Canvas = Keep(m_CanvasObject->AddComponent<DazazEngine::Canvas>());
    }

    // A graphic under the canvas; the asset is set before it wakes when given.
    SkeletonGraphic* Graphic(SkeletonDataAsset* asset)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(S("graphic"));
        // Adding a component to an active object would wake it at once, before it has a parent or
        // an asset. Keeping the object inactive until both are set lets the wake-up see the
        // finished setup. With a null asset the graphic wakes without a skeleton and can be
        // initialized later by the test.
        go->SetActive(false);
        SkeletonGraphic* graphic = Keep(go->AddComponent<SkeletonGraphic>());
        graphic->get_transform()->SetParent(m_CanvasObject->get_transform(), false);
        graphic->skeletonDataAsset = asset;
        go->SetActive(true);
        return graphic;
    }
    static UpdateBonesDelegate* Note(std::vector<std::string>& log, const char* what)
    {
        // The delegate keeps the address of the log and not a copy, so the vector has to outlive
        // every update that may call it. The label is kept as a pointer too, which is fine for the
        // string literals passed in.
        std::vector<std::string>* sink = &log;
        return UpdateBonesDelegate::FromLambda([sink, what](IAnimatedSkeleton*) { sink->push_back(what); });
    }
    // The x of the first vertex of the last mesh the generator made.
    static float FirstVertexX(SkeletonGraphic* graphic)
    {
        // Needs a mesh to have been generated already; before the first one there is nothing to
        // read from.
        return graphic->meshGenerator->get_LastGeneratedMesh()->MeshGetVertices()->Data()[0].x;
    }

    DazazEngine::GameObject* m_CanvasObject = nullptr;
    DazazEngine::Canvas* m_Canvas = nullptr;
};

TEST_F(SkeletonGraphicTest, AwakeBuildsTheSkeletonWithSkinAndStartingAnimation)
{
    // Built by hand and not through Graphic, because the defaults have to be read while the object
    // is still inactive and nothing has been initialized.
    auto* go = ro2ded::New<DazazEngine::GameObject>(S("graphic"));
    go->SetActive(false);
    SkeletonGraphic* graphic = Keep(go->AddComponent<SkeletonGraphic>());
    EXPECT_EQ("default", graphic->initialSkinName->ToUtf8());
    EXPECT_FLOAT_EQ(1.0f, graphic->timeScale);
    EXPECT_FALSE(graphic->get_IsValid());
    EXPECT_EQ(nullptr, graphic->get_SkeletonData());
    EXPECT_EQ(nullptr, graphic->get_mainTexture());
    // The required components came with it.
    EXPECT_NE(nullptr, graphic->get_canvasRenderer());
    EXPECT_NE(nullptr, ro2ded::As<DazazEngine::RectTransform>(graphic->get_transform()));

    graphic->get_transform()->SetParent(m_CanvasObject->get_transform(), false);
    graphic->skeletonDataAsset = m_Asset;
    graphic->initialSkinName = S("alt");
    graphic->startingAnimation = S("turn");
    graphic->startingLoop = true;
    go->SetActive(true);
    ASSERT_TRUE(graphic->get_IsValid());
    // The graphic must refer to the very data object the asset holds, so the check compares
    // pointers and not contents.
    EXPECT_EQ(m_Asset->GetSkeletonData(false), graphic->get_SkeletonData());
    EXPECT_EQ("alt", graphic->skeleton->skin->name->ToUtf8());
    TrackEntry* entry = graphic->get_AnimationState()->GetCurrent(0);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("turn", entry->clip->name->ToUtf8());
    EXPECT_TRUE(entry->loop);
    EXPECT_TRUE(graphic->get_MeshGenerator()->get_PremultiplyVertexColors());
    // Awake's rebuild gave the canvas renderer its first mesh.
    EXPECT_NE(nullptr, graphic->meshGenerator->get_LastGeneratedMesh());
    EXPECT_EQ(m_A->MaterialGetMainTexture(), graphic->get_mainTexture());

    // Initialize(false) keeps the skeleton; true builds a new one.
    Skeleton* skeleton = graphic->skeleton;
    // The pointer comparison shows which call rebuilt. After a forced rebuild, bones or slots
    // taken from the earlier skeleton no longer belong to the graphic and have to be looked up
    // again.
    graphic->Initialize(false);
    EXPECT_EQ(skeleton, graphic->skeleton);
    graphic->Initialize(true);
    EXPECT_NE(skeleton, graphic->skeleton);

    graphic->Clear();
    EXPECT_FALSE(graphic->get_IsValid());
}

TEST_F(SkeletonGraphicTest, WhatCannotBeDrawnLeavesTheGraphicNotValid)
{
    // No atlas material to draw with.
    auto* bare = Keep(AtlasAsset::CreateRuntimeInstance(Text("bare.atlas", kComponentAtlas),
                                                        System::ArrayOf<DazazEngine::Material*>::New(0), false));
    m_Made.push_back(bare);
    SkeletonDataAsset* noMaterial =
        Keep(SkeletonDataAsset::CreateRuntimeInstance(Text("bare", ComponentSkeletonJson()), bare, false, 1.0f));
    m_Made.push_back(noMaterial);
    LogCapture log;
    EXPECT_FALSE(Graphic(nullptr)->get_IsValid());
    SkeletonGraphic* graphic = Graphic(noMaterial);
    EXPECT_FALSE(graphic->get_IsValid());
    // Nothing to update or draw.
    graphic->UpdateBy(0.1f);
    // Neither call is wrapped to catch a raise, so both have to return quietly although there is
    // no skeleton.
    graphic->LateUpdate();

    // An unknown skin or starting animation raises and keeps nothing.
    SkeletonGraphic* named = Graphic(nullptr);
    // The asset is assigned only after the graphic woke without one. Initialize can then be called
    // by hand, where ManagedRaiseOf catches what it raises.
    named->skeletonDataAsset = m_Asset;
    named->initialSkinName = S("nope");
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { named->Initialize(false); }).className);
    EXPECT_FALSE(named->get_IsValid());
    // A failed attempt must not leave a half-built state behind, or a later Initialize(false)
    // could take the graphic for finished and keep it.
    EXPECT_EQ(nullptr, named->state);
    // Takes the unknown skin out of the way, so that the next failure can only come from the
    // starting animation.
    named->initialSkinName = nullptr;
    named->startingAnimation = S("nope");
    // Accepts any exception class; what matters is that something is raised and that the graphic
    // stays not valid.
    EXPECT_NE("", ManagedRaiseOf([&] { named->Initialize(false); }).className);
    EXPECT_FALSE(named->get_IsValid());
    named->startingAnimation = S("");
    // Passing false is enough to build here, which shows that the two failed attempts left nothing
    // to keep.
    named->Initialize(false);
    EXPECT_TRUE(named->get_IsValid());
    // No skin name: the skeleton keeps the data's default skin.
    EXPECT_EQ(nullptr, named->skeleton->skin);
}

TEST_F(SkeletonGraphicTest, ZeroTimeScaleHoldsTheClockButEventsStillRun)
{
    SkeletonGraphic* graphic = Graphic(m_Asset);
    // The clip turns the root by 90 degrees a second, so 0.5 seconds give 45 degrees and 0.25
    // seconds give 22.5.
    graphic->state->SetAnimationByName(0, S("turn"), false);
    std::vector<std::string> log;
    // The three listeners share one log, so it records their order as well as their number: local,
    // then world, then complete.
    graphic->add_UpdateLocal(Note(log, "local"));
    graphic->add_UpdateWorld(Note(log, "world"));
    graphic->add_UpdateComplete(Note(log, "complete"));
    Bone* root = graphic->skeleton->FindBone(S("root"));

    graphic->UpdateBy(0.5f);
    EXPECT_NEAR(45.0f, root->rotation, 1e-3f);
    EXPECT_FLOAT_EQ(0.5f, graphic->skeleton->time);
    EXPECT_EQ((std::vector<std::string>{"local", "world", "complete"}), log);

    // With a scale of 0 each step of 0.5 advances by 0.5 * 0 = 0, so time and rotation must stay
    // where they were.
    graphic->timeScale = 0.0f;
    for (int frame = 0; frame < 2; ++frame)
        graphic->UpdateBy(0.5f);
    EXPECT_FLOAT_EQ(0.5f, graphic->skeleton->time);
    EXPECT_NEAR(45.0f, root->rotation, 1e-3f);
    // Three entries from the first update and three from each of the two held frames make nine.
    EXPECT_EQ(9u, log.size());

    // A removed listener is not told again.
    log.clear();
    // Passes the field's own delegate back, which at this point holds just the one listener added
    // above.
    graphic->remove_UpdateWorld(graphic->UpdateWorld);
    graphic->UpdateBy(0.5f);
    EXPECT_EQ((std::vector<std::string>{"local", "complete"}), log);
}

TEST_F(SkeletonGraphicTest, FreezeStopsPoseAndMeshAndResumesWithoutAJump)
{
    SettableTimeManager time;
    SkeletonGraphic* graphic = Graphic(m_Asset);
    graphic->state->SetAnimationByName(0, S("turn"), false);
    Bone* root = graphic->skeleton->FindBone(S("root"));
    // The clock is advanced first and the world second, because the frame's updates read the step
    // that was set before them.
    time.Frame(0.25);
    m_World.Frame();
    EXPECT_FLOAT_EQ(0.25f, graphic->skeleton->time);
    // Kept to tell an idle frame from a redrawn one: the pointer must stay the same through the
    // freeze and differ after the first frame that follows it.
    DazazEngine::Mesh* shown = graphic->meshGenerator->get_LastGeneratedMesh();
    const float turned = FirstVertexX(graphic);

    graphic->freeze = true;
    // These three frames add 0.75 seconds to the engine clock, none of which may reach the
    // skeleton, now or after the freeze ends.
    for (int frame = 0; frame < 3; ++frame)
    {
        time.Frame(0.25);
        m_World.Frame();
    }
    EXPECT_FLOAT_EQ(0.25f, graphic->skeleton->time);
    EXPECT_NEAR(22.5f, root->rotation, 1e-3f);
    EXPECT_EQ(shown, graphic->meshGenerator->get_LastGeneratedMesh());

    // Resumed: one frame's step from where it stood.
    graphic->freeze = false;
    time.Frame(0.25);
    m_World.Frame();
    // 0.25 from before the freeze plus one step of 0.25. Catching up on the frozen frames would
    // give 1.25 instead.
    EXPECT_FLOAT_EQ(0.5f, graphic->skeleton->time);
    EXPECT_NEAR(45.0f, root->rotation, 1e-3f);
    EXPECT_NE(shown, graphic->meshGenerator->get_LastGeneratedMesh());
    EXPECT_NE(turned, FirstVertexX(graphic));

    // With the engine clock stopped only unscaled time moves the graphic.
    time.time->SetTimeScale(0.0f);
    time.Frame(0.25);
    m_World.Frame();
    EXPECT_FLOAT_EQ(0.5f, graphic->skeleton->time);
    graphic->unscaledTime = true;
    time.Frame(0.25);
    m_World.Frame();
    EXPECT_FLOAT_EQ(0.75f, graphic->skeleton->time);
}

TEST_F(SkeletonGraphicTest, TheMeshScaleFollowsTheCanvasAndRebuildUploadsOnlyBeforeRendering)
{
    SkeletonGraphic* graphic = Graphic(m_Asset);
    ASSERT_TRUE(graphic->get_IsValid());
    // s0 shows a1, 2 units wide about the root.
    m_Canvas->set_referencePixelsPerUnit(100.0f);
    graphic->UpdateMesh();
    EXPECT_FLOAT_EQ(100.0f, graphic->meshGenerator->get_Scale());
    // The left edge lies 1 unit from the root, so it lands at -1 * 100 = -100, and at -10 once the
    // canvas is set to 10 pixels per unit.
    EXPECT_FLOAT_EQ(-100.0f, FirstVertexX(graphic));
    m_Canvas->set_referencePixelsPerUnit(10.0f);
    graphic->UpdateMesh();
    EXPECT_FLOAT_EQ(-10.0f, FirstVertexX(graphic));

    // The graphic's colour tints the whole skeleton.
    graphic->set_color(DazazEngine::Color{1.0f, 0.5f, 0.25f, 1.0f});
    graphic->UpdateMesh();
    EXPECT_FLOAT_EQ(0.5f, graphic->skeleton->g);
    EXPECT_FLOAT_EQ(0.25f, graphic->skeleton->b);

    struct Case
    {
        CanvasUpdate step;
        bool culled;
        bool uploads;
    };
    // Three rows each miss one condition: an early step, the step next to the right one, and the
    // right step while culled. Only the last row has both the pre-render step and a visible
    // renderer.
    const Case cases[] = {{CanvasUpdate::Layout, false, false},
                          {CanvasUpdate::LatePreRender, false, false},
                          {CanvasUpdate::PreRender, true, false},
                          {CanvasUpdate::PreRender, false, true}};
    for (const Case& c : cases)
    {
        graphic->get_canvasRenderer()->set_cull(c.culled);
        // Cleared by hand before each row, so that a mesh found afterwards must come from this
        // Rebuild and not from an earlier one.
        graphic->meshGenerator->lastGeneratedMesh = nullptr;
        graphic->AsElement()->Rebuild(c.step);
        EXPECT_EQ(c.uploads, graphic->meshGenerator->get_LastGeneratedMesh() != nullptr)
            << int(c.step) << " culled " << c.culled;
    }
}

TEST_F(SkeletonGraphicTest, ADestroyedGraphicTakesItsGeneratorsMeshesWithIt)
{
    SkeletonGraphic* graphic = Graphic(m_Asset);
    ASSERT_TRUE(graphic->get_IsValid());
    graphic->UpdateMesh();
    AlternatingMeshPair* pair = graphic->meshGenerator->meshPair;
    ASSERT_NE(nullptr, pair);
    // The mesh pointers are saved first because OnDestroy drops the pair, after which the
    // generator offers no way to reach them.
    DazazEngine::Mesh* meshes[2] = {pair->first, pair->second};
    // The test world sends no destroy message: the test sends it.
    graphic->OnDestroy();
    EXPECT_EQ(nullptr, graphic->meshGenerator->meshPair);
    // A second call finds the pair already gone and has to get through without it.
    graphic->OnDestroy();
    DazazEngine::Object::ObjectDestroyImmediate(graphic->get_gameObject());
    // The meshes are checked after a whole frame, since their destruction may wait until the frame
    // ends.
    m_World.Frame();
    for (DazazEngine::Mesh* mesh : meshes)
        EXPECT_FALSE(DazazEngine::Object::ObjectToBool(mesh)) << "destroyed at the end of the frame";
}
} // namespace skeleton_graphic_tests
