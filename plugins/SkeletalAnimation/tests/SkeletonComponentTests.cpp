// The components over the skeleton renderer: SkeletonAnimation's update
// step with its three notifications and animation name, the material
// overrides' install and careful removal, and the render separator's groups
// over parts renderers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "plugins/SkeletalAnimation/SkeletonMaterialOverrides.h"
#include "plugins/SkeletalAnimation/SkeletonRenderSeparator.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/LogCapture.h"

namespace skeleton_component_tests
{
using namespace skeletal_test_support;

class SkeletonAnimationTest : public SkeletonComponentTest
{
protected:
    static UpdateBonesDelegate* Note(std::vector<std::string>& log, const char* what)
    {
        std::vector<std::string>* sink = &log;
        return UpdateBonesDelegate::FromLambda([sink, what](IAnimatedSkeleton*) { sink->push_back(what); });
    }
    // The x of the first mesh vertex: where the root turned s0's region.
    static float FirstVertexX(SkeletonRenderer* renderer)
    {
        return renderer->meshFilter->get_sharedMesh()->MeshGetVertices()->Data()[0].x;
    }
};

TEST_F(SkeletonAnimationTest, ZeroTimeScaleStillAppliesThePoseAndTellsAllThreeEvents)
{
    m_Asset->Clear();
    SkeletonAnimation* animation = Component<SkeletonAnimation>(nullptr);
    animation->animationName = S("turn");
    animation->skeletonDataAsset = m_Asset;
    animation->Initialize(false);
    ASSERT_NE(nullptr, animation->state);
    std::vector<std::string> log;
    animation->add_UpdateLocal(Note(log, "local"));
    animation->add_UpdateWorld(Note(log, "world"));
    animation->add_UpdateComplete(Note(log, "complete"));
    Bone* root = animation->skeleton->FindBone(S("root"));

    animation->UpdateBy(0.5f);
    EXPECT_NEAR(45.0f, root->rotation, 1e-3f);
    EXPECT_EQ((std::vector<std::string>{"local", "world", "complete"}), log);

    // Frozen: the clock and the track stand still, but the pose is applied
    // again (a script's edit is overwritten) and the events still come.
    animation->timeScale = 0.0f;
    root->rotation = 10.0f;
    const float clock = animation->skeleton->time;
    for (int frame = 0; frame < 2; ++frame)
        animation->UpdateBy(0.5f);
    EXPECT_EQ(clock, animation->skeleton->time);
    EXPECT_NEAR(45.0f, root->rotation, 1e-3f);
    EXPECT_EQ(9u, log.size());
    EXPECT_NEAR(0.5f, animation->state->GetCurrent(0)->trackTime, 1e-6f);
}

TEST_F(SkeletonAnimationTest, AnEditInUpdateWorldShowsInTheSameFrameAndOneInUpdateCompleteDoesNot)
{
    SkeletonAnimation* animation = Component<SkeletonAnimation>(m_Asset);
    animation->LateUpdate();
    const float still = FirstVertexX(animation);
    SkeletonAnimation* self = animation;
    auto* move =
        UpdateBonesDelegate::FromLambda([self](IAnimatedSkeleton*) { self->skeleton->FindBone(S("root"))->x = 10.0f; });

    animation->add_UpdateComplete(move);
    animation->UpdateBy(0.1f);
    animation->LateUpdate();
    // The edit came after the world pose: this frame's mesh does not see it.
    EXPECT_FLOAT_EQ(still, FirstVertexX(animation));
    animation->remove_UpdateComplete(move);

    animation->skeleton->FindBone(S("root"))->x = 0.0f;
    animation->add_UpdateWorld(move);
    animation->UpdateBy(0.1f);
    animation->LateUpdate();
    EXPECT_FLOAT_EQ(still + 10.0f, FirstVertexX(animation));
}

TEST_F(SkeletonAnimationTest, AnimationNameStartsClearsAndReadsTrackZero)
{
    LogCapture log;
    SkeletonAnimation* animation = Component<SkeletonAnimation>(nullptr);
    // Not valid: the name is kept for Initialize, reading gives null.
    animation->set_AnimationName(S("turn"));
    EXPECT_EQ(nullptr, animation->get_AnimationName());
    EXPECT_EQ(1, log.CountMessages(SkeletonAnimation::kNameSetInvalid, kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages(SkeletonAnimation::kNameReadInvalid, kLogTypeWarning));

    animation->skeletonDataAsset = m_Asset;
    animation->Initialize(false);
    ASSERT_NE(nullptr, animation->get_AnimationName());
    EXPECT_EQ("turn", animation->get_AnimationName()->ToUtf8());
    TrackEntry* started = animation->state->GetCurrent(0);
    animation->UpdateBy(0.25f);
    // The same name does not restart the entry.
    animation->set_AnimationName(S("turn"));
    EXPECT_EQ(started, animation->state->GetCurrent(0));
    animation->set_AnimationName(S("still"));
    EXPECT_EQ("still", animation->get_AnimationName()->ToUtf8());
    animation->set_AnimationName(S(""));
    animation->UpdateBy(0.0f);
    EXPECT_EQ(nullptr, animation->get_AnimationName());

    // Initialize(false) on a valid component changes nothing; true rebuilds
    // and starts the name again from time 0.
    animation->set_AnimationName(S("turn"));
    animation->UpdateBy(0.5f);
    SkeletonAnimationState* state = animation->state;
    Skeleton* skeleton = animation->skeleton;
    animation->Initialize(false);
    EXPECT_EQ(state, animation->state);
    animation->Initialize(true);
    EXPECT_NE(state, animation->state);
    EXPECT_NE(skeleton, animation->skeleton);
    EXPECT_EQ(0.0f, animation->state->GetCurrent(0)->trackTime);
}

TEST_F(SkeletonAnimationTest, EngineFramesPoseAndDrawThroughTheMessages)
{
    SkeletonAnimation* animation = SkeletonAnimation::NewSkeletonAnimationGameObject(m_Asset);
    ASSERT_NE(nullptr, animation);
    Keep(animation);
    EXPECT_EQ(SkeletonRenderer::kGameObjectName, animation->get_gameObject()->get_name()->ToUtf8());
    // The required mesh components came with it.
    EXPECT_NE(nullptr, animation->meshRenderer);
    EXPECT_NE(nullptr, animation->meshFilter);
    animation->set_AnimationName(S("turn"));
    DazazEngine::Mesh* before = animation->meshFilter->get_sharedMesh();
    m_World.Frame();
    // LateUpdate ran: the other of the two meshes is shown now.
    EXPECT_NE(before, animation->meshFilter->get_sharedMesh());
    EXPECT_EQ(3, animation->meshFilter->get_sharedMesh()->get_subMeshCount());
}

// Without a skeleton data asset the component is still made (and draws
// nothing), with a warning; an update by a delta that is not finite is
// refused and the skeleton's time stays.
TEST_F(SkeletonAnimationTest, MissingAssetsAndNonFiniteDeltasAreNamed)
{
    {
        LogCapture log;
        SkeletonAnimation* empty = Keep(SkeletonAnimation::NewSkeletonAnimationGameObject(nullptr));
        ASSERT_NE(nullptr, empty);
        EXPECT_FALSE(empty->valid);
        EXPECT_EQ(1, log.CountMessages("A skeleton component is added without a skeleton data asset", kLogTypeWarning));
    }
    SkeletonAnimation* animation = Keep(SkeletonAnimation::NewSkeletonAnimationGameObject(m_Asset));
    animation->UpdateBy(0.25f);
    const float time = animation->skeleton->get_Time();
    for (const float delta : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        LogCapture log;
        animation->UpdateBy(delta);
        EXPECT_EQ(time, animation->skeleton->get_Time());
        EXPECT_EQ(1, log.CountMessages("SkeletonAnimation.Update delta of", kLogTypeWarning));
    }
}

class MaterialOverridesTest : public SkeletonComponentTest
{
protected:
    SkeletonMaterialOverrides* Overrides(SkeletonRenderer* renderer)
    {
        return Keep(renderer->get_gameObject()->AddComponent<SkeletonMaterialOverrides>());
    }
};

TEST_F(MaterialOverridesTest, EnableInstallsAndDisableRemovesOnlyWhatStillMapsToItsValues)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    DazazEngine::Material* c = MaterialWithTexture("C", 4);
    DazazEngine::Material* d = MaterialWithTexture("D", 4);
    SkeletonMaterialOverrides* overrides = Overrides(renderer);
    overrides->set_enabled(false);
    Slot* s0 = renderer->skeleton->FindSlot(S("s0"));
    Slot* s1 = renderer->skeleton->FindSlot(S("s1"));
    // Two entries for s0 (the later wins), a disabled one for s1.
    overrides->slotOverrides->Add(SlotMaterialOverride{false, S("s0"), c});
    overrides->slotOverrides->Add(SlotMaterialOverride{false, S("s0"), d});
    overrides->slotOverrides->Add(SlotMaterialOverride{true, S("s1"), c});
    overrides->atlasOverrides->Add(AtlasMaterialOverride{false, m_B, c});
    overrides->atlasOverrides->Add(AtlasMaterialOverride{true, m_A, d});

    overrides->set_enabled(true);
    EXPECT_EQ(renderer, overrides->skeletonRenderer);
    DazazEngine::Material* found = nullptr;
    ASSERT_TRUE(renderer->slotMaterials->TryGetValue(s0, found));
    EXPECT_EQ(d, found);
    EXPECT_FALSE(renderer->slotMaterials->ContainsKey(s1));
    ASSERT_TRUE(renderer->materialReplacements->TryGetValue(m_B, found));
    EXPECT_EQ(c, found);
    EXPECT_FALSE(renderer->materialReplacements->ContainsKey(m_A));
    renderer->LateUpdate();
    // s0 in D, s1's B drawn as C, s2 in A: three submeshes.
    ASSERT_EQ(3, renderer->currentInstructionSet->submeshInstructions->Count);
    EXPECT_EQ(d, renderer->currentInstructionSet->submeshInstructions->Items->Data()[0].material);
    EXPECT_EQ(c, renderer->currentInstructionSet->submeshInstructions->Items->Data()[1].material);

    // Someone else maps s1 to what the disabled entry names, and replaces
    // A's mapping: removal takes what equals its entries, whatever the flag.
    renderer->slotMaterials->set_Item(s1, c);
    renderer->materialReplacements->set_Item(m_A, d);
    renderer->materialReplacements->set_Item(m_B, m_A);
    overrides->set_enabled(false);
    EXPECT_FALSE(renderer->slotMaterials->ContainsKey(s0));
    EXPECT_FALSE(renderer->slotMaterials->ContainsKey(s1));
    EXPECT_FALSE(renderer->materialReplacements->ContainsKey(m_A));
    // m_B now maps to another party's value: left alone.
    ASSERT_TRUE(renderer->materialReplacements->TryGetValue(m_B, found));
    EXPECT_EQ(m_A, found);
}

TEST_F(MaterialOverridesTest, ALaterSlotReplacementSurvivesDisableAndNoRendererIsLogged)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    DazazEngine::Material* c = MaterialWithTexture("C", 4);
    SkeletonMaterialOverrides* overrides = Overrides(renderer);
    overrides->set_enabled(false);
    overrides->slotOverrides->Add(SlotMaterialOverride{false, S("s2"), c});
    overrides->set_enabled(true);
    Slot* s2 = renderer->skeleton->FindSlot(S("s2"));
    renderer->slotMaterials->set_Item(s2, m_B);
    overrides->set_enabled(false);
    DazazEngine::Material* found = nullptr;
    ASSERT_TRUE(renderer->slotMaterials->TryGetValue(s2, found));
    EXPECT_EQ(m_B, found);

    LogCapture log;
    auto* lone = ro2ded::New<DazazEngine::GameObject>(S("lone"));
    SkeletonMaterialOverrides* orphan = Keep(lone->AddComponent<SkeletonMaterialOverrides>());
    EXPECT_EQ(nullptr, orphan->skeletonRenderer);
    EXPECT_EQ(1, log.CountMessages(SkeletonMaterialOverrides::kNoRenderer, kLogTypeError));
}

TEST_F(MaterialOverridesTest, AnUnknownSlotNameIsSkippedWithOneWarning)
{
    SkeletonAnimation* renderer = Component<SkeletonAnimation>(m_Asset);
    DazazEngine::Material* c = MaterialWithTexture("C", 4);
    SkeletonMaterialOverrides* overrides = Overrides(renderer);
    overrides->set_enabled(false);
    overrides->slotOverrides->Add(SlotMaterialOverride{false, S("nowhere"), c});
    overrides->slotOverrides->Add(SlotMaterialOverride{false, S("s2"), c});
    LogCapture log;
    overrides->set_enabled(true);
    EXPECT_TRUE(renderer->slotMaterials->ContainsKey(renderer->skeleton->FindSlot(S("s2"))));
    overrides->set_enabled(false);
    EXPECT_EQ(0, renderer->slotMaterials->get_Count());
    EXPECT_EQ(1, log.CountMessages(std::string(SkeletonMaterialOverrides::kUnknownSlot) + "nowhere", kLogTypeWarning));
}

class RenderSeparatorTest : public SkeletonComponentTest
{
protected:
    // A renderer with the given separators and a separator component with
    // `parts` parts under it.
    SkeletonRenderSeparator* Separated(std::initializer_list<const char*> separators, int parts)
    {
        m_Renderer = Component<SkeletonAnimation>(nullptr);
        m_Renderer->separatorSlotNames = System::ArrayOf<System::String*>::New(static_cast<int32_t>(separators.size()));
        int32_t i = 0;
        for (const char* name : separators)
            m_Renderer->separatorSlotNames->Data()[i++] = S(name);
        m_Renderer->skeletonDataAsset = m_Asset;
        m_Renderer->Initialize(true);
        SkeletonRenderSeparator* separator =
            Keep(m_Renderer->get_gameObject()->AddComponent<SkeletonRenderSeparator>());
        for (int p = 0; p < parts; ++p)
            separator->partsRenderers->Add(Keep(PartsRenderer::NewPartsRendererGameObject(
                m_Renderer->get_transform(), S(("part" + std::to_string(p)).c_str()))));
        separator->set_SkeletonRenderer(m_Renderer);
        EXPECT_FALSE(separator->get_enabled());
        separator->set_enabled(true);
        return separator;
    }
    static DazazEngine::Mesh* PartMesh(SkeletonRenderSeparator* separator, int part)
    {
        return separator->partsRenderers->At(part)->get_MeshFilter()->get_sharedMesh();
    }
    SkeletonAnimation* m_Renderer = nullptr;
};

TEST_F(RenderSeparatorTest, GroupsEndAtSeparatorsAndGoToThePartsInOrder)
{
    // s1 and s2 are separators: groups [s0], [s1], [s2] over two parts.
    SkeletonRenderSeparator* separator = Separated({"s1", "s2"}, 2);
    EXPECT_FALSE(m_Renderer->meshRenderer->get_enabled());
    m_Renderer->LateUpdate();
    ASSERT_EQ(3, m_Renderer->currentInstructionSet->submeshInstructions->Count);
    DazazEngine::Mesh* first = PartMesh(separator, 0);
    DazazEngine::Mesh* second = PartMesh(separator, 1);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(4, first->get_vertexCount());
    EXPECT_EQ(1, first->get_subMeshCount());
    EXPECT_EQ(4, second->get_vertexCount());
    // The third group is drawn by nobody: the parts hold 8 of 12 vertices.
    EXPECT_EQ(m_B, separator->partsRenderers->At(1)->get_MeshRenderer()->get_sharedMaterials()->Data()[0]);
}

TEST_F(RenderSeparatorTest, WithoutSeparatorsPartZeroDrawsAllAndDisablingHandsBack)
{
    SkeletonRenderSeparator* separator = Separated({}, 3);
    m_Renderer->LateUpdate();
    DazazEngine::Mesh* all = PartMesh(separator, 0);
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(12, all->get_vertexCount());
    EXPECT_EQ(3, all->get_subMeshCount());
    EXPECT_EQ(nullptr, PartMesh(separator, 1));
    EXPECT_EQ(nullptr, PartMesh(separator, 2));

    separator->set_enabled(false);
    EXPECT_EQ(nullptr, PartMesh(separator, 0));
    EXPECT_TRUE(m_Renderer->meshRenderer->get_enabled());
    EXPECT_EQ(nullptr, m_Renderer->meshBuildOverride);
    m_Renderer->LateUpdate();
    EXPECT_EQ(3, m_Renderer->meshFilter->get_sharedMesh()->get_subMeshCount());
    // Enabled again: hooked exactly once.
    separator->set_enabled(true);
    separator->set_enabled(true);
    separator->OnEnable();
    EXPECT_EQ(1, m_Renderer->meshBuildOverride->GetInvocationList()->get_Length());
}
} // namespace skeleton_component_tests
