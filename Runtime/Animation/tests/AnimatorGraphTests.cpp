// An animator's own graph: the output and controller playable it makes,
// the bindings of its motions to the hierarchy, how outputs and controller
// changes rebuild them, and a scene read back from a file whose bone follows
// the controller's clips through the player loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatedSkinMatrices.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/BlobTransfer.h"
#include "Runtime/Animation/ossira/MuscleCurveNameTable.h"
#include "Runtime/Animation/ossira/animation/AnimationSet.h"
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/human/Human.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "managed/engine/Animator.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/BlendingController.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace animator_graph_tests
{
using blending_controller::BlendingController;
using blending_controller::Hash;

const UInt32 kCurves = 3;

// The three curves of every clip drive the local position of "Bone".
void BindClipsToBone(BlendingController& blend)
{
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
    {
        GenericBinding binding;
        binding.path = Hash("Bone");
        binding.attribute = 1;
        binding.typeID = 4;
        blend.Clip(k).GetBindingConstant().genericBindings.push_back(binding);
    }
}

// Stands in for a script with "OnAnimatorMove": it sets the motion the
// frame reports, then asks for the built-in root motion.
class MoveScript : public Dazaz::Component
{
    REGISTER_CLASS(MoveScript, Dazaz::Component);

public:
    MoveScript(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnAnimatorMove()
    {
        if (destroyer != nullptr)
        {
            // Goes at once: this message runs without deferred destruction.
            destroyer->Delete(&GetGameObject());
            return;
        }
        Animator& animator = *GetGameObject().QueryComponent<Animator>();
        ++moves;
        animator.m_Velocity = velocity;
        animator.SetRootPosition(rootPosition);
        animator.ApplyBuiltinRootMotion();
    }
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f rootPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int moves = 0;
    GameObjectFactory* destroyer = nullptr;
};

// Stands in for a physics body: it takes the built-in root motion.
class MotionTaker : public Dazaz::Component
{
    REGISTER_CLASS(MotionTaker, Dazaz::Component);

public:
    MotionTaker(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnAnimatorMoveBuiltin(RootMotionData& motion)
    {
        ++offers;
        motion.didApply = true;
    }
    int offers = 0;
};

// Notes the IK steps a script would get.
class IKNoter : public Dazaz::Component
{
    REGISTER_CLASS(IKNoter, Dazaz::Component);

public:
    IKNoter(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnAnimatorIK(int layer)
    {
        layers.push_back(layer);
        inPass = inPass && GetGameObject().QueryComponent<Animator>()->IsInIKPass();
    }
    std::vector<int> layers;
    bool inPass = true;
};

// Puts the left hand's IK goal on a point with full weight in each IK step.
class HandReacher : public Dazaz::Component
{
    REGISTER_CLASS(HandReacher, Dazaz::Component);

public:
    HandReacher(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnAnimatorIK(int layer)
    {
        Animator& animator = *GetGameObject().QueryComponent<Animator>();
        if (elbow)
        {
            const int bone = HumanTrait::InternalToPublicBone(int(ossira::human::kLeftLowerArm));
            if (throughScript)
            {
                // As a script's OnAnimatorIK sets it: through the managed animator.
                auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(&animator));
                managed->SetBoneLocalRotationInternal(bone,
                                                      DazazEngine::Quaternion{elbow->x, elbow->y, elbow->z, elbow->w});
                elbowSet = animator.GetHumanPose() != nullptr;
            }
            else
                elbowSet = animator.SetHumanBoneLocalRotation(bone, *elbow);
        }
        ossira::human::HumanPose* pose = animator.GetHumanPose();
        if (pose == nullptr || weight == 0.0f)
            return;
        ossira::human::HumanGoal& goal = pose->m_GoalArray[ossira::human::kLeftHandGoal];
        goal.m_X.t = ossira::math::float3(target.x, target.y, target.z);
        goal.m_WeightT = weight;
        goal.m_HintT = ossira::math::float4(hint.x, hint.y, hint.z, 0.0f);
        goal.m_HintWeightT = hintWeight;
        // The look-at of the base layer's step only.
        pose->m_LookAtPosition = ossira::math::float4(lookAt.x, lookAt.y, lookAt.z, 0.0f);
        pose->m_LookAtWeight = layer == 0 ? ossira::math::float4(lookAtClamp, 0.0f, lookAtHead, 0.0f)
                                          : ossira::math::float4(0.0f, 0.0f, 0.0f, 0.0f);
    }
    Vector3f target = Vector3f(0.0f, 0.0f, 0.0f);
    float weight = 0.0f;
    // The elbow's hint and its weight.
    Vector3f hint = Vector3f(0.0f, 0.0f, 0.0f);
    float hintWeight = 0.0f;
    // Where the head looks, with its clamp and head weights.
    Vector3f lookAt = Vector3f(0.0f, 0.0f, 0.0f);
    float lookAtClamp = 0.0f;
    float lookAtHead = 0.0f;
    // Also turns the left elbow to this local rotation.
    const Quaternionf* elbow = nullptr;
    bool elbowSet = false;
    bool throughScript = false;
};

// Notes the flags of the transform changes its game object hears.
class ChangeNoter : public Dazaz::Component
{
    REGISTER_CLASS(ChangeNoter, Dazaz::Component);

public:
    ChangeNoter(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnTransformChanged(int flags) { changes.push_back(flags); }
    std::vector<int> changes;
};

// Writes a position into the output's first slot without marking it as
// written, as a playable may leave scratch behind in slots it does not own.
class UnmarkedPositionWriter : public AnimationPlayable
{
public:
    void Evaluate(const AnimationEvaluationConstant&, const AnimationEvaluationInput&,
                  AnimationNodeOutputWrapper& output) override
    {
        ossira::ValueArray& values = *output.output->values;
        if (values.m_PositionCount > 0)
            values.m_PositionValues[0] = ossira::math::float3(9.0f, 9.0f, 9.0f);
    }
    AnimationClip* GetClip() const override { return nullptr; }
};

class AnimatorGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld(
            [](TypeRegistry& registry)
            {
                RegisterTestClass<MoveScript>(registry, 9461);
                RegisterTestClass<MotionTaker>(registry, 9462);
                RegisterTestClass<IKNoter>(registry, 9463);
                RegisterTestClass<HandReacher>(registry, 9464);
                RegisterTestClass<ChangeNoter>(registry, 9465);
            },
            []
            {
                RegisterMessageHandler<&MoveScript::OnAnimatorMove>(kOnAnimatorMove);
                RegisterMessageHandler<&IKNoter::OnAnimatorIK>(kOnAnimatorIK, GetPlainTypeRecord(kPlainTypeInt));
                RegisterMessageHandler<&HandReacher::OnAnimatorIK>(kOnAnimatorIK, GetPlainTypeRecord(kPlainTypeInt));
                RegisterMessageHandler<&ChangeNoter::OnTransformChanged>(kOnTransformChanged);
                RegisterMessageHandler<&MotionTaker::OnAnimatorMoveBuiltin>(
                    kOnAnimatorMoveBuiltin, GetPlainTypeRecord(kPlainTypeRootMotionData));
            });
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
        CreateDirectorManager();
        time = std::make_unique<SettableTimeManager>();
        blend = std::make_unique<BlendingController>(kCurves, false);
        BindClipsToBone(*blend);
    }
    void TearDown() override
    {
        objects.DeleteAll();
        blend.reset();
        DestroyDirectorManager();
        time.reset();
        CleanupPersistentManager();
        StopObjectWorld();
    }
    // "Rig" with the animator, "Bone" below it.
    Animator* MakeRig()
    {
        GameObject* rig = objects.Make("Rig");
        GameObject* bone = objects.Make("Bone");
        bone->GetTransform()->SetParent(rig->GetTransform(), false);
        boneTransform = bone->GetTransform();
        return static_cast<Animator*>(AddComponentUnchecked(*rig, TypeOf<Animator>()));
    }
    // "Rig" with the animator over the human rig's bones (named as the body
    // bones, placed in its T-pose), and the rig's avatar naming them by path.
    Animator* MakeHumanRig(HumanRig::Rig& human, ScopedObject<Avatar>& avatar)
    {
        GameObject* rig = objects.Make("Rig");
        const ossira::Skeleton* skeleton = human.skeleton;
        std::vector<Transform*> nodes(skeleton->m_Count, rig->GetTransform());
        std::vector<std::string> paths(skeleton->m_Count);
        for (UInt32 bone = 0; bone < ossira::human::kLastBone; ++bone)
        {
            const SInt32 n = human.node[bone];
            if (n < 0)
                continue;
            const SInt32 parent = skeleton->m_Node[n].m_ParentId;
            const char* name = ossira::human::HumanBoneName(bone);
            GameObject* go = objects.Make(name);
            go->GetTransform()->SetParent(nodes[parent], false);
            const ossira::math::xform& x = human.pose->m_X[n];
            go->GetTransform()->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z));
            nodes[n] = go->GetTransform();
            paths[n] = parent == 0 ? std::string(name) : paths[parent] + "/" + name;
            human.skeleton->m_ID[n] = Hash(paths[n].c_str());
            human.human->m_Skeleton->m_ID[n] = Hash(paths[n].c_str());
        }
        human.avatar = ossira::AvatarConstantBuild(human.skeleton, human.pose, human.defaultPose, human.human, nullptr,
                                                   -1, ossira::math::xform(), human.arena);
        avatar->SetAsset(human.avatar, NameIDTable());
        humanNodes = nodes;
        Animator* animator = static_cast<Animator*>(AddComponentUnchecked(*rig, TypeOf<Animator>()));
        return animator;
    }
    // Clip k's first curve, from its value at time 0 to its value at 1,
    // becomes the z (or the given axis) of its motion.
    void MakeClipMoveAlongZ(UInt32 k, UInt32 axis = 2)
    {
        AnimationClip& clip = blend->Clip(k);
        auto* muscle = const_cast<ossira::ClipMuscleConstant*>(clip.GetMuscleClip());
        muscle->m_IndexArray[ossira::kMotionSlot + axis] = 0;
        ossira::BlobArrayView<ossira::ValueDelta> deltas(muscle->m_ValueArrayDelta, muscle->m_ValueArrayDeltaCount,
                                                         &clip.GetClipAllocator());
        deltas.resize(1);
        deltas.data()[0].m_Start = blend->ClipValue(k, 0, 0.0f);
        deltas.data()[0].m_Stop = blend->ClipValue(k, 0, 1.0f);
    }
    // Each clip's first curve doubles as the left forearm's stretch, which
    // makes it a human motion; the base layer passes the whole body.
    void MakeClipsHumanMotion()
    {
        blend->Controller().GetControllerConstant()->m_LayerArray[0]->m_BodyMask = ossira::human::HumanPoseMaskFull();
        const UInt32 kForearmStretch = 42;
        for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        {
            const_cast<ossira::ClipMuscleConstant*>(blend->Clip(k).GetMuscleClip())
                ->m_IndexArray[ossira::kBodyMuscleSlot + kForearmStretch] = 0;
            GenericBinding muscle;
            muscle.attribute = UInt32(ossira::kFirstHumanoidCurveIndex) + kForearmStretch;
            muscle.typeID = 95;
            muscle.customType = 8;
            blend->Clip(k).GetBindingConstant().genericBindings.push_back(muscle);
        }
    }
    Transform* HumanBone(const HumanRig::Rig& human, UInt32 bone) const { return humanNodes[human.node[bone]]; }
    // Run with the native call or a script's.
    void BoneRotationSetInTheIKStepHoldsForThatFrame(bool throughScript);
    // A renderer on the rig, out of any scene: invisible until told.
    Renderer* AddRigRenderer(Animator& animator)
    {
        core::string error;
        Renderer* renderer =
            static_cast<Renderer*>(AddComponent(animator.GetGameObject(), TypeOf<MeshRenderer>(), nullptr, &error));
        EXPECT_NE(nullptr, renderer) << error.c_str();
        return renderer;
    }
    // The bone's x is the base layer's clip blended half with the upper
    // layer's.
    void ExpectBoneAt(UInt32 baseClip, float baseTime, float overTime, const char* when)
    {
        const Vector3f p = boneTransform->GetLocalPosition();
        const float got[3] = {p.x, p.y, p.z};
        for (UInt32 c = 0; c < kCurves; ++c)
        {
            const float expected =
                0.5f * blend->ClipValue(baseClip, c, baseTime) + 0.5f * blend->ClipValue(2, c, overTime);
            EXPECT_NEAR(expected, got[c], 1e-4f) << when << ", curve " << c;
        }
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            time->Frame(0.1);
            PlayerLoop();
        }
    }

    std::unique_ptr<SettableTimeManager> time;
    std::unique_ptr<BlendingController> blend;
    GameObjectFactory objects;
    Transform* boneTransform = nullptr;
    std::vector<Transform*> humanNodes;
};

TEST_F(AnimatorGraphTest, InitializeMakesTheGraphOutputAndControllerPlayableAndBindsTheControllersClips)
{
    blend->Controller().AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, blend->Controller().GetAnimationSetBindings());
    Animator* animator = MakeRig();
    LogCapture log;
    animator->SetRuntimeAnimatorController(&blend->Controller());
    ASSERT_TRUE(animator->IsInitialized());
    PlayableGraph* graph = animator->GetGraph();
    ASSERT_NE(nullptr, graph);
    AnimationPlayableOutput* output = animator->GetOwnOutput();
    ASSERT_NE(nullptr, output);
    EXPECT_EQ(PlayableGraph::HashOutputName("AnimatorOuput"), output->GetNameHash());
    EXPECT_EQ(animator, output->GetTarget());
    AnimatorControllerPlayable* playable = animator->GetControllerPlayable();
    ASSERT_NE(nullptr, playable);
    EXPECT_EQ(playable, output->GetSourcePlayable());
    ASSERT_EQ(1u, animator->GetBoundOutputs().size());
    // One output: the controller's own clip bindings serve it.
    EXPECT_EQ(blend->Controller().GetAnimationSetBindings(), animator->GetMotionSet());
    EXPECT_TRUE(playable->IsAllocated()) << "the playable was handed the binding context";

    // The same controller again changes nothing.
    animator->SetRuntimeAnimatorController(&blend->Controller());
    EXPECT_EQ(graph, animator->GetGraph());
    EXPECT_EQ(playable, animator->GetControllerPlayable());
    EXPECT_TRUE(animator->IsInitialized());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}

TEST_F(AnimatorGraphTest, AnOverrideOfTheSameControllerSwapsTheClipsAndKeepsTheStates)
{
    blend->Controller().AwakeAfterLoad(kDefaultAwakeFromLoad);
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    AnimatorControllerPlayable* playable = animator->GetControllerPlayable();
    ASSERT_NE(nullptr, playable);
    Frames(3);
    ExpectBoneAt(0, 0.3f, 0.3f, "with the controller");

    ScopedObject<AnimatorOverrideController> override;
    override->SetAnimatorController(blend->Controller().GetInstanceID());
    override->SetClip(blend->Clip(0).GetInstanceID(), blend->Clip(3).GetInstanceID(), true);
    animator->SetRuntimeAnimatorController(override.object);
    EXPECT_EQ(playable, animator->GetControllerPlayable()) << "the state machines stay";
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_EQ(override->GetAnimationSetBindings(), animator->GetMotionSet());
    Frames(1);
    // State A of the base layer plays on, now over clip 3.
    ExpectBoneAt(3, 0.4f, 0.4f, "with the override");

    // A later override change reaches the animator through its user link.
    override->SetClip(blend->Clip(0).GetInstanceID(), blend->Clip(1).GetInstanceID(), true);
    Frames(1);
    ExpectBoneAt(1, 0.5f, 0.5f, "after the override changed");
    animator->SetRuntimeAnimatorController(&blend->Controller());
}

// A script renaming a clip of the playing controller changes the
// controller: its animator drops the bindings and the controller playable,
// and the next frame builds them again, so the bone follows the clips anew
// from their start.
TEST_F(AnimatorGraphTest, AChangedControllerRebuildsItsAnimatorsPlayableForTheNextFrame)
{
    blend->Controller().AwakeAfterLoad(kDefaultAwakeFromLoad);
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    Frames(3);
    ExpectBoneAt(0, 0.3f, 0.3f, "before the change");
    ASSERT_NE(nullptr, animator->GetControllerPlayable());

    blend->Clip(0).SetName("renamed");
    EXPECT_EQ(nullptr, animator->GetControllerPlayable());
    EXPECT_FALSE(animator->IsInitialized());
    Frames(1);
    ASSERT_NE(nullptr, animator->GetControllerPlayable());
    EXPECT_TRUE(animator->IsInitialized());
    // The new playable starts from the states' beginning.
    ExpectBoneAt(0, 0.0f, 0.0f, "the frame after the change");
    Frames(1);
    ExpectBoneAt(0, 0.1f, 0.1f, "a frame later");
}

TEST_F(AnimatorGraphTest, OutputsThatComeAndGoRebuildTheBindings)
{
    blend->Controller().AwakeAfterLoad(kDefaultAwakeFromLoad);
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    ASSERT_TRUE(animator->IsInitialized());

    // A second output of another graph: bindings dropped, rebuilt lazily
    // over the motions of both in one set of the animator's own.
    PlayableGraph* other = GetDirectorManager().CreateGraph();
    AnimatorControllerPlayable* second = other->CreatePlayable<AnimatorControllerPlayable>();
    second->SetAnimatorController(&blend->Controller());
    AnimationPlayableOutput* extra = other->CreateOutput<AnimationPlayableOutput>("Extra");
    extra->SetSourcePlayable(second);
    extra->SetTarget(animator);
    ASSERT_EQ(2u, animator->GetBoundOutputs().size());
    EXPECT_FALSE(animator->IsInitialized());
    EXPECT_EQ(nullptr, animator->GetMotionSet());
    ASSERT_TRUE(animator->EnsureInitialized());
    ASSERT_NE(nullptr, animator->GetMotionSet());
    EXPECT_NE(blend->Controller().GetAnimationSetBindings(), animator->GetMotionSet());
    EXPECT_EQ(1u, animator->GetMotionSet()->transformBindingCount);
    EXPECT_EQ(2u * blending_controller::kClipCount, animator->GetMotionSet()->animationSet->m_ClipCount);
    // The animator uses those clips itself: a change of one clears it (not
    // through the controller here).
    blend->Controller().GetClipDependencies().Clear();
    blend->Clip(2).NotifyObjectUsers(kDidModifyMotion);
    EXPECT_FALSE(animator->IsInitialized());
    ASSERT_TRUE(animator->EnsureInitialized());

    // A topology change rebuilds at once what the source asks for.
    animator->OnOutputTopologyChanged(animator->GetOwnOutput()->GetSourcePlayable(), 0);
    EXPECT_TRUE(animator->IsInitialized());

    // The own output loses its source, the controller playable: forgotten.
    animator->GetOwnOutput()->SetSourcePlayable(nullptr);
    EXPECT_EQ(nullptr, animator->GetControllerPlayable());
    EXPECT_EQ(1u, animator->GetBoundOutputs().size());
    extra->SetTarget(nullptr);
    GetDirectorManager().DestroyGraph(other->GetHandle());
}

// An output whose source went is no longer bound to its animator but still
// names it: destroying the animator leaves such outputs, its own among them,
// without a target, and their stage callbacks fall back to the normal stages.
TEST_F(AnimatorGraphTest, OutputsThatLostTheirSourceForgetADestroyedTarget)
{
    blend->Controller().AwakeAfterLoad(kDefaultAwakeFromLoad);
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    ASSERT_TRUE(animator->IsInitialized());
    animator->SetUpdateMode(1);
    AnimationPlayableOutput* own = animator->GetOwnOutput();
    ASSERT_NE(nullptr, own);

    PlayableGraph* other = GetDirectorManager().CreateGraph();
    AnimatorControllerPlayable* second = other->CreatePlayable<AnimatorControllerPlayable>();
    second->SetAnimatorController(&blend->Controller());
    AnimationPlayableOutput* extra = other->CreateOutput<AnimationPlayableOutput>("Extra");
    extra->SetSourcePlayable(second);
    extra->SetTarget(animator);
    ASSERT_EQ(2u, animator->GetBoundOutputs().size());
    other->DestroyPlayable(second->GetHandle());
    other->DestroyPendingPlayables();
    EXPECT_EQ(1u, animator->GetBoundOutputs().size());
    EXPECT_EQ(animator, extra->GetTarget());

    DestroyObjectChecked(&animator->GetGameObject(), false);
    EXPECT_EQ(nullptr, extra->GetTarget());
    EXPECT_EQ(nullptr, own->GetTarget());
    dynamic_array<DirectorStageCallbackRequest> requests(kMemTempAlloc);
    extra->GetStageCallbacks(requests);
    ASSERT_EQ(2u, requests.size());
    EXPECT_NE(0, requests[0].stage) << "not the animate-physics stages of the animator that went";
    GetDirectorManager().DestroyGraph(other->GetHandle());
    GetDirectorManager().ProcessCommands();
}

TEST_F(AnimatorGraphTest, AnOptimizedHierarchyWithoutAvatarBindsNothing)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    ASSERT_TRUE(animator->IsInitialized());
    animator->SetHasTransformHierarchy(false);
    EXPECT_FALSE(animator->IsInitialized());
    EXPECT_FALSE(animator->EnsureInitialized());
    EXPECT_EQ(nullptr, animator->GetMotionSet());
    animator->SetHasTransformHierarchy(true);
    EXPECT_TRUE(animator->EnsureInitialized());
}

TEST_F(AnimatorGraphTest, ClearedBindingsAreAnnouncedOnTheAnimatorsOwnEvents)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    ASSERT_TRUE(animator->IsInitialized());
    struct Listener
    {
        std::vector<int> codes;
        // Whether the bindings were still there to let go of.
        std::vector<bool> bound;
    } listener;
    auto note = [](void* userData, Object* sender, int code)
    {
        Listener& self = *static_cast<Listener*>(userData);
        self.codes.push_back(code);
        self.bound.push_back(static_cast<Animator*>(sender)->IsInitialized());
    };
    animator->AddEvent(note, &listener);
    animator->ClearBindings();
    EXPECT_FALSE(animator->IsInitialized());
    EXPECT_EQ(std::vector<int>{kAnimatorEventBindingsCleared}, listener.codes);
    EXPECT_EQ(std::vector<bool>{true}, listener.bound);
    animator->RemoveEvent(note, &listener);
}

TEST_F(AnimatorGraphTest, SamplingOneClipWritesItsValuesAtTheTime)
{
    Animator* animator = MakeRig();
    AnimationClip& clip = blend->Clip(1);
    EXPECT_FALSE(animator->SampleClip(clip, 0.25f)) << "no controller";
    animator->SetRuntimeAnimatorController(&blend->Controller());
    ASSERT_TRUE(animator->SampleClip(clip, 0.25f));
    const Vector3f p = boneTransform->GetLocalPosition();
    EXPECT_NEAR(blend->ClipValue(1, 0, 0.25f), p.x, 1e-4f);
    EXPECT_NEAR(blend->ClipValue(1, 1, 0.25f), p.y, 1e-4f);
    EXPECT_NEAR(blend->ClipValue(1, 2, 0.25f), p.z, 1e-4f);
    EXPECT_TRUE(animator->IsInitialized()) << "the animator's own bindings stay";

    clip.SetLegacy(true);
    EXPECT_FALSE(animator->SampleClip(clip, 0.5f));
    clip.SetLegacy(false);
    ScopedObject<AnimationClip> unbuilt;
    EXPECT_FALSE(animator->SampleClip(*unbuilt, 0.5f));
    EXPECT_EQ(p, boneTransform->GetLocalPosition()) << "nothing written by the refused samples";
}

// AnimationClip.SampleAnimation on an animator's object: the clip's curves of
// the animator's own transform are applied as the root, in one change that
// is flagged as a physics one only when the animator moves with physics.
TEST_F(AnimatorGraphTest, SamplingAClipAppliesTheRootAsAPhysicsChangeWhenAnimatingPhysics)
{
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        blend->Clip(k).GetBindingConstant().genericBindings[0].path = 0;
    for (SInt32 mode : {0, 1})
    {
        objects.DeleteAll();
        Animator* animator = MakeRig();
        animator->SetUpdateMode(mode);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        GameObject& rig = animator->GetGameObject();
        ChangeNoter* noter = static_cast<ChangeNoter*>(AddComponentUnchecked(rig, TypeOf<ChangeNoter>()));
        SampleLegacyClip(rig, blend->Clip(1), 0.25f, 0);
        const Vector3f p = rig.GetTransform()->GetLocalPosition();
        EXPECT_NEAR(blend->ClipValue(1, 0, 0.25f), p.x, 1e-4f) << mode;
        EXPECT_NEAR(blend->ClipValue(1, 2, 0.25f), p.z, 1e-4f) << mode;
        ASSERT_EQ(1u, noter->changes.size()) << mode;
        EXPECT_NE(0, noter->changes[0] & kPositionChanged) << mode;
        EXPECT_EQ(mode == 1, (noter->changes[0] & kChangedByAnimation) != 0) << mode;
    }
    objects.DeleteAll();
}

// A sampled clip plays as the one state of a temporary controller: a looping
// clip sampled past its end poses the bone as at the looped time, and the
// animator's own controller goes on as before.
TEST_F(AnimatorGraphTest, SamplingALoopingClipPastItsEndPosesItAtTheLoopedTime)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    Frames(2);
    const float kTimes[] = {0.25f, 1.25f, 2.75f, 0.0f};
    for (float t : kTimes)
    {
        ASSERT_TRUE(animator->SampleClip(blend->Clip(1), t)) << t;
        const Vector3f p = boneTransform->GetLocalPosition();
        const float got[3] = {p.x, p.y, p.z};
        for (UInt32 c = 0; c < kCurves; ++c)
            EXPECT_NEAR(blend->ClipValue(1, c, t), got[c], 1e-4f) << "time " << t << ", curve " << c;
    }
    ASSERT_NE(nullptr, animator->GetControllerPlayable());
    EXPECT_EQ(&blend->Controller(), animator->GetControllerPlayable()->GetAnimatorController());
    Frames(1);
    ExpectBoneAt(0, 0.3f, 0.3f, "the controller's own frame after the samples");
}

// A humanoid's sampled clip poses the bones through its muscles; an unbuilt
// clip puts them back in the default pose.
TEST_F(AnimatorGraphTest, SamplingOneClipPosesAHumanoidsBonesFromItsMuscles)
{
    MakeClipsHumanMotion();
    for (bool humanoid : {true, false})
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        if (humanoid)
            animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Transform* lowerArm = HumanBone(human, ossira::human::kLeftLowerArm);
        Transform* hand = HumanBone(human, ossira::human::kLeftHand);
        const Quaternionf rest = lowerArm->GetLocalRotation();
        const float armLength = Magnitude(hand->GetPosition() - lowerArm->GetPosition());
        AnimationClip& clip = blend->Clip(0);
        ASSERT_TRUE(animator->SampleClip(clip, 0.1f)) << humanoid;
        const Quaternionf early = lowerArm->GetLocalRotation();
        ASSERT_TRUE(animator->SampleClip(clip, 0.9f)) << humanoid;
        const Quaternionf late = lowerArm->GetLocalRotation();
        EXPECT_NEAR(armLength, Magnitude(hand->GetPosition() - lowerArm->GetPosition()), 1e-3f) << humanoid;
        if (!humanoid)
        {
            EXPECT_TRUE(CompareApproximately(rest, late)) << "a generic avatar has no bones to pose";
            continue;
        }
        EXPECT_LT(std::fabs(Dot(early, late)), 0.99999f) << "the elbow follows the muscle curve";
        animator->SampleClip(clip, 0.1f);
        EXPECT_TRUE(CompareApproximately(early, lowerArm->GetLocalRotation())) << "the same time, the same pose";
        ScopedObject<AnimationClip> unbuilt;
        EXPECT_FALSE(animator->SampleClip(*unbuilt, 0.5f));
        const Quaternionf reset = lowerArm->GetLocalRotation();
        EXPECT_LT(std::fabs(Dot(early, reset)), 0.99999f) << "the default pose replaces the sampled one";
        animator->SampleClip(clip, 0.9f);
        animator->SampleClip(*unbuilt, 0.1f);
        EXPECT_TRUE(CompareApproximately(reset, lowerArm->GetLocalRotation())) << "whatever was sampled before";
    }
    objects.DeleteAll();
}

// The sample time reaches the clip's muscles as a share of the clip's length:
// a looping, loop-blended clip of 2 s sampled at 0.5 s adds a quarter of its
// loop correction, as one of 1 s with half the correction sampled at 1.5 s
// does (it loops back to 0.5 s, half of its length).
TEST_F(AnimatorGraphTest, SamplingALoopBlendedClipWeighsItsCorrectionByTheNormalizedTime)
{
    MakeClipsHumanMotion();
    HumanRig::Rig human;
    ScopedObject<Avatar> avatar;
    Animator* animator = MakeHumanRig(human, avatar);
    animator->SetAvatar(avatar.object);
    animator->SetRuntimeAnimatorController(&blend->Controller());
    Transform* lowerArm = HumanBone(human, ossira::human::kLeftLowerArm);
    AnimationClip& clip = blend->Clip(0);
    auto* muscle = const_cast<ossira::ClipMuscleConstant*>(clip.GetMuscleClip());
    const UInt32 kForearmStretch = 42;
    muscle->m_LoopTime = true;
    muscle->m_LoopBlend = true;
    auto sampleWith = [&](float stopTime, float correction, float time)
    {
        muscle->m_StopTime = stopTime;
        muscle->m_DeltaPose.m_DoFArray[kForearmStretch] = correction;
        EXPECT_TRUE(animator->SampleClip(clip, time));
        return lowerArm->GetLocalRotation();
    };
    const Quaternionf none = sampleWith(2.0f, 0.0f, 0.5f);
    const Quaternionf twoSeconds = sampleWith(2.0f, 0.4f, 0.5f);
    const Quaternionf oneSecond = sampleWith(1.0f, 0.2f, 1.5f);
    EXPECT_LT(std::fabs(Dot(none, twoSeconds)), 0.99999f) << "the correction moves the elbow";
    EXPECT_TRUE(CompareApproximately(oneSecond, twoSeconds));
    objects.DeleteAll();
}

// An animator above its model binds the skeleton where the avatar's paths
// start, below it.
TEST_F(AnimatorGraphTest, AnAnimatorAboveItsModelBindsTheSkeletonAtTheAvatarRoot)
{
    MakeClipsHumanMotion();
    HumanRig::Rig human;
    ScopedObject<Avatar> avatar;
    Animator* model = MakeHumanRig(human, avatar);
    GameObject* top = objects.Make("Top");
    model->GetGameObject().GetTransform()->SetParent(top->GetTransform(), false);
    Animator* animator = static_cast<Animator*>(AddComponentUnchecked(*top, TypeOf<Animator>()));
    animator->SetAvatar(avatar.object);
    animator->SetRuntimeAnimatorController(&blend->Controller());
    EXPECT_EQ(model->GetGameObject().GetTransform(), animator->GetAvatarRoot());
    EXPECT_EQ(model->GetGameObject().GetTransform(), model->GetAvatarRoot()) << "no avatar: the own transform";
    Transform* lowerArm = HumanBone(human, ossira::human::kLeftLowerArm);
    const Quaternionf rest = lowerArm->GetLocalRotation();
    ASSERT_TRUE(animator->SampleClip(blend->Clip(0), 0.5f));
    EXPECT_FALSE(CompareApproximately(rest, lowerArm->GetLocalRotation())) << "the elbow is posed";
    objects.DeleteAll();
}

TEST_F(AnimatorGraphTest, MovesOfTheOwnTransformReachTheRootPose)
{
    Animator* animator = MakeRig();
    Transform& own = *animator->GetGameObject().GetTransform();
    own.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    animator->Rebind(false);
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), animator->GetRootPosition()) << "copied when bound";
    own.SetPosition(Vector3f(4.0f, 5.0f, 6.0f));
    own.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    PlayerLoop();
    EXPECT_EQ(Vector3f(4.0f, 5.0f, 6.0f), animator->GetRootPosition());
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 2.0f), animator->GetRootScale());
}

// A script may destroy an animated object at once: the animator lets go
// of it, goes on with the rest and binds a new one of that path when it
// binds again.
TEST_F(AnimatorGraphTest, ADestroyedBoundTransformIsLeftOutOfLaterWrites)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    Frames(1);
    ASSERT_TRUE(animator->IsInitialized());
    DestroyObjectChecked(&boneTransform->GetGameObject(), false);
    GameObject* again = objects.Make("Bone");
    again->GetTransform()->SetParent(animator->GetGameObject().GetTransform(), false);
    boneTransform = again->GetTransform();
    Frames(2);
    EXPECT_TRUE(animator->IsInitialized());
    animator->Rebind(true);
    const Vector3f before = boneTransform->GetLocalPosition();
    Frames(1);
    EXPECT_NE(before, boneTransform->GetLocalPosition()) << "bound again";
}

TEST_F(AnimatorGraphTest, AnInvisibleCulledAnimatorWritesNothing)
{
    // Without renderers, culling modes 1 and 2 count as invisible; mode 1
    // still runs pass one, whose root-motion step the script answers. Mode
    // 2 runs it once only: the animator was visible under mode 0 before.
    struct Case
    {
        SInt32 mode;
        bool writes;
        int moves;
    };
    const Case cases[] = {{0, true, 3}, {1, false, 3}, {2, false, 1}};
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        Animator* animator = MakeRig();
        MoveScript* script =
            static_cast<MoveScript*>(AddComponentUnchecked(animator->GetGameObject(), TypeOf<MoveScript>()));
        animator->SetCullingMode(c.mode);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        const Vector3f stored = boneTransform->GetLocalPosition();
        Frames(3);
        EXPECT_EQ(c.writes, stored != boneTransform->GetLocalPosition()) << "mode " << c.mode;
        EXPECT_EQ(c.moves, script->moves) << "mode " << c.mode;
    }
}

TEST_F(AnimatorGraphTest, EveryBoundOutputIsToldWhetherTheAnimatorCullsItCompletely)
{
    for (SInt32 mode : {0, 1, 2})
    {
        objects.DeleteAll();
        Animator* animator = MakeRig();
        Renderer* renderer = AddRigRenderer(*animator);
        animator->SetCullingMode(mode);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        ASSERT_NE(nullptr, animator->GetOwnOutput());
        EXPECT_EQ(mode == 2, animator->GetOwnOutput()->IsCulled()) << "mode " << mode;

        // An output that starts targeting the animator is told at once.
        PlayableGraph* other = GetDirectorManager().CreateGraph();
        AnimatorControllerPlayable* second = other->CreatePlayable<AnimatorControllerPlayable>();
        second->SetAnimatorController(&blend->Controller());
        AnimationPlayableOutput* extra = other->CreateOutput<AnimationPlayableOutput>("Extra");
        extra->SetSourcePlayable(second);
        extra->SetTarget(animator);
        EXPECT_EQ(mode == 2, extra->IsCulled()) << "mode " << mode;

        renderer->RendererBecameVisible();
        EXPECT_FALSE(animator->GetOwnOutput()->IsCulled()) << "mode " << mode << ", shown";
        EXPECT_FALSE(extra->IsCulled()) << "mode " << mode << ", shown";
        renderer->RendererBecameInvisible();
        EXPECT_EQ(mode == 2, animator->GetOwnOutput()->IsCulled()) << "mode " << mode << ", hidden";
        EXPECT_EQ(mode == 2, extra->IsCulled()) << "mode " << mode << ", hidden";

        // Always animating: nothing culled.
        animator->SetCullingMode(0);
        EXPECT_FALSE(animator->GetOwnOutput()->IsCulled()) << "mode " << mode << ", then 0";
        EXPECT_FALSE(extra->IsCulled()) << "mode " << mode << ", then 0";
        extra->SetTarget(nullptr);
        GetDirectorManager().DestroyGraph(other->GetHandle());
    }
}

TEST_F(AnimatorGraphTest, AnAnimatorThatShowsAgainIsWrittenAtOnce)
{
    struct Case
    {
        const char* name;
        SInt32 mode;
        bool enabled;
        bool timeRuns;
        bool written;
    };
    const Case cases[] = {
        {"mode 1: the running state machines written", 1, true, true, true},
        {"mode 2: evaluated, then written", 2, true, true, true},
        {"disabled", 2, false, true, false},
        {"no frame time", 2, true, false, false},
    };
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        time->time->SetTimeScale(1.0f);
        Animator* animator = MakeRig();
        Renderer* renderer = AddRigRenderer(*animator);
        animator->SetCullingMode(c.mode);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        const Vector3f stored = boneTransform->GetLocalPosition();
        Frames(3);
        ASSERT_EQ(stored, boneTransform->GetLocalPosition()) << c.name << ": nothing written while hidden";
        animator->SetEnabled(c.enabled);
        if (!c.timeRuns)
        {
            time->time->SetTimeScale(0.0f);
            time->Frame(0.1);
        }
        // Shown between frames: no frame runs before the check.
        renderer->RendererBecameVisible();
        EXPECT_EQ(c.written, stored != boneTransform->GetLocalPosition()) << c.name;
        EXPECT_FALSE(animator->GetOwnOutput()->IsCulled()) << c.name << ": shown, written or not";
        if (c.written && c.mode == 1)
            ExpectBoneAt(0, 0.3f, 0.3f, c.name);
    }
    time->time->SetTimeScale(1.0f);
}

TEST_F(AnimatorGraphTest, TheAnimatorsSpeedAndMostLayersHoldForItsControllerPlayables)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    animator->SetSpeed(0.5f);
    AnimatorControllerPlayable* playable = animator->GetControllerPlayable();
    ASSERT_NE(nullptr, playable);
    // A speed set on the playable itself gives way to the animator's.
    playable->SetSpeed(2.0);
    ASSERT_TRUE(animator->EnsureInitialized());
    EXPECT_EQ(0.5, playable->GetSpeed());

    animator->GetControllerPlayables();
    EXPECT_EQ(2, animator->GetMaxLayerCount());
    // A controller of one layer: the most layers seen stays.
    ScopedObject<AnimatorController> single;
    ossira::ControllerConstant* constant = ControllerTestBuilder::MakeTwoLayerConstant(single->GetAllocator());
    constant->m_LayerCount = 1;
    single->SetControllerConstant(constant, 0);
    animator->SetRuntimeAnimatorController(single.object);
    ASSERT_NE(nullptr, animator->GetControllerPlayable());
    ASSERT_EQ(1u, animator->GetControllerPlayables().size());
    EXPECT_EQ(1, animator->GetControllerPlayables()[0]->GetLayerCount());
    EXPECT_EQ(2, animator->GetMaxLayerCount());
    animator->SetRuntimeAnimatorController(nullptr);
}

TEST_F(AnimatorGraphTest, TheUpdateModeMovesThePlayingGraphBetweenStages)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    PlayableGraph* graph = animator->GetGraph();
    ASSERT_NE(nullptr, graph);
    EXPECT_EQ(3, graph->GetUpdateStage());
    EXPECT_EQ(kGraphTimeGame, graph->GetTimeMode());
    animator->SetUpdateMode(1);
    EXPECT_EQ(0, graph->GetUpdateStage()) << "physics: the fixed-step stages";
    animator->SetUpdateMode(2);
    EXPECT_EQ(3, graph->GetUpdateStage());
    EXPECT_EQ(kGraphTimeUnscaled, graph->GetTimeMode());
}

TEST_F(AnimatorGraphTest, TheStagesSkipADisabledAnimatorThatAManualUpdateStillEvaluates)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool manual;
        bool moves;
    };
    const Case cases[] = {
        {"enabled, player loop", true, false, true},
        {"disabled, player loop", false, false, false},
        {"disabled, manual update", false, true, true},
    };
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        Animator* animator = MakeRig();
        animator->SetRuntimeAnimatorController(&blend->Controller());
        animator->SetEnabled(c.enabled);
        const Vector3f stored = boneTransform->GetLocalPosition();
        if (c.manual)
            for (int i = 0; i < 3; ++i)
                animator->Update(0.1f);
        else
            Frames(3);
        EXPECT_EQ(c.moves, stored != boneTransform->GetLocalPosition()) << c.name;
        if (c.moves)
            ExpectBoneAt(0, 0.3f, 0.3f, c.name);
    }
}

TEST_F(AnimatorGraphTest, WithTheTimeStoppedOnlyTheUnscaledUpdateModeAdvances)
{
    const std::pair<SInt32, bool> cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& [mode, moves] : cases)
    {
        objects.DeleteAll();
        time->time->SetTimeScale(1.0f);
        Animator* animator = MakeRig();
        animator->SetUpdateMode(mode);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(1);
        const Vector3f before = boneTransform->GetLocalPosition();
        time->time->SetTimeScale(0.0f);
        Frames(2);
        EXPECT_EQ(moves, before != boneTransform->GetLocalPosition()) << "update mode " << mode;
    }
    time->time->SetTimeScale(1.0f);
}

TEST_F(AnimatorGraphTest, RootMotionGoesToTheScriptThenToABodyAndOnlyAMovingRootMovesTheTransform)
{
    struct Case
    {
        const char* name;
        bool body;
        Vector3f velocity;
        bool moved;
    };
    const Vector3f still(0.0f, 0.0f, 0.0f), moving(0.0f, 0.0f, 2.0f);
    const Case cases[] = {
        {"zero velocities", false, still, false},
        {"moving root", false, moving, true},
        {"a body takes it", true, moving, false},
    };
    const Vector3f target(1.0f, 2.0f, 3.0f);
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        Animator* animator = MakeRig();
        animator->m_ApplyRootMotion = true;
        GameObject& rig = animator->GetGameObject();
        MoveScript* script = static_cast<MoveScript*>(AddComponentUnchecked(rig, TypeOf<MoveScript>()));
        script->velocity = c.velocity;
        script->rootPosition = target;
        MotionTaker* body =
            c.body ? static_cast<MotionTaker*>(AddComponentUnchecked(rig, TypeOf<MotionTaker>())) : nullptr;
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(1);
        EXPECT_EQ(1, script->moves) << c.name;
        if (body != nullptr)
        {
            EXPECT_EQ(1, body->offers) << c.name;
        }
        EXPECT_EQ(c.moved, rig.GetTransform()->GetPosition() == target) << c.name;
        EXPECT_EQ(rig.GetTransform()->GetPosition(), animator->GetRootPosition())
            << c.name << ": the root pose follows the transform";
    }
    // Outside the root-motion step the call does nothing.
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    animator->m_Velocity = moving;
    animator->SetRootPosition(target);
    animator->ApplyBuiltinRootMotion();
    EXPECT_NE(target, animator->GetGameObject().GetTransform()->GetPosition());
}

// What a playable left in a slot it did not mark never reaches the bound
// property: the slot takes its default.
TEST_F(AnimatorGraphTest, AValueNoPlayableMarkedKeepsItsDefault)
{
    Animator* animator = MakeRig();
    boneTransform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // The one source: a writer over a clip that binds the bone but is never
    // evaluated.
    PlayableGraph* other = GetDirectorManager().CreateGraph();
    AnimationClipPlayable* clip = other->CreatePlayable<AnimationClipPlayable>();
    clip->SetClip(&blend->Clip(1));
    UnmarkedPositionWriter* writer = other->CreatePlayable<UnmarkedPositionWriter>();
    ASSERT_TRUE(Playable::Connect(clip, reinterpret_cast<PlayableDestination>(writer), 0, -1));
    AnimationPlayableOutput* extra = other->CreateOutput<AnimationPlayableOutput>("Extra");
    extra->SetSourcePlayable(writer);
    extra->SetTarget(animator);
    other->SetTimeMode(kGraphTimeGame);
    other->Play();
    Frames(2);
    ASSERT_NE(nullptr, animator->GetMotionSet());
    EXPECT_EQ(1u, animator->GetMotionSet()->transformBindingCount);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), boneTransform->GetLocalPosition());
    extra->SetTarget(nullptr);
    GetDirectorManager().DestroyGraph(other->GetHandle());
}

TEST_F(AnimatorGraphTest, TwoOutputsFeedingOneAnimatorAreMixedByTheirWeights)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    PlayableGraph* other = GetDirectorManager().CreateGraph();
    AnimationClipPlayable* clip = other->CreatePlayable<AnimationClipPlayable>();
    clip->SetClip(&blend->Clip(1));
    AnimationPlayableOutput* extra = other->CreateOutput<AnimationPlayableOutput>("Extra");
    extra->SetSourcePlayable(clip);
    extra->SetTarget(animator);
    other->SetTimeMode(kGraphTimeGame);
    other->Play();
    struct Case
    {
        float own, extra;
    };
    const Case cases[] = {{0.5f, 0.5f}, {0.25f, 0.75f}};
    float at = 0.0f;
    for (const Case& c : cases)
    {
        animator->GetOwnOutput()->SetWeight(c.own);
        extra->SetWeight(c.extra);
        Frames(2);
        at += 0.2f;
        const Vector3f p = boneTransform->GetLocalPosition();
        const float got[3] = {p.x, p.y, p.z};
        for (UInt32 curve = 0; curve < kCurves; ++curve)
        {
            const float controller = 0.5f * blend->ClipValue(0, curve, at) + 0.5f * blend->ClipValue(2, curve, at);
            const float expected = c.own * controller + c.extra * blend->ClipValue(1, curve, at);
            EXPECT_NEAR(expected, got[curve], 1e-4f) << "weights " << c.own << "/" << c.extra << ", curve " << curve;
        }
    }
}

// After each evaluation the animator answers its playables: a pose asked to
// capture keeps what the frame evaluated (the pose a mixer then blends from
// while the clip beside it plays on), and the mixer whose inputs were
// connected stops asking for a rebind.
TEST_F(AnimatorGraphTest, APoseAskedToCaptureKeepsTheEvaluatedFrameAndConnectionsStopAskingForARebind)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    PlayableGraph* other = GetDirectorManager().CreateGraph();
    AnimationMixerPlayable* mixer = other->CreatePlayable<AnimationMixerPlayable>();
    AnimationClipPlayable* clip = other->CreatePlayable<AnimationClipPlayable>();
    clip->SetClip(&blend->Clip(1));
    AnimationPosePlayable* pose = other->CreatePlayable<AnimationPosePlayable>();
    ASSERT_TRUE(Playable::Connect(clip, reinterpret_cast<PlayableDestination>(mixer), 0, -1));
    ASSERT_TRUE(Playable::Connect(pose, reinterpret_cast<PlayableDestination>(mixer), 0, -1));
    mixer->SetInputWeight(0, 1.0f);
    mixer->SetInputWeight(1, 0.0f);
    AnimationPlayableOutput* extra = other->CreateOutput<AnimationPlayableOutput>("Extra");
    extra->SetSourcePlayable(mixer);
    extra->SetTarget(animator);
    animator->GetOwnOutput()->SetWeight(0.0f);
    extra->SetWeight(1.0f);
    other->SetTimeMode(kGraphTimeGame);
    other->Play();
    EXPECT_TRUE(mixer->NeedsRebind(nullptr));

    Frames(2);
    EXPECT_FALSE(mixer->NeedsRebind(nullptr));
    pose->RequestCapture();
    Frames(1);
    EXPECT_FALSE(pose->IsCapturePending());
    const Vector3f captured = boneTransform->GetLocalPosition();
    EXPECT_NEAR(blend->ClipValue(1, 0, 0.3f), captured.x, 1e-4f);

    mixer->SetInputWeight(0, 0.0f);
    mixer->SetInputWeight(1, 1.0f);
    Frames(3);
    const Vector3f held = boneTransform->GetLocalPosition();
    EXPECT_NEAR(captured.x, held.x, 1e-5f);
    EXPECT_NEAR(captured.y, held.y, 1e-5f);
    EXPECT_NEAR(captured.z, held.z, 1e-5f);
    extra->SetTarget(nullptr);
    GetDirectorManager().DestroyGraph(other->GetHandle());
}

// A transition interrupted on the controller's own path blends from the pose
// the last frame of the transition left (captured after that evaluation),
// not from the states it was blending.
TEST_F(AnimatorGraphTest, AnInterruptedTransitionBlendsFromTheCapturedPose)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    Frames(1);
    animator->SetLayerWeight(1, 0.0f);
    animator->CrossFade(0, SInt32(Hash("B")), 0.0f, 1.0f);
    Frames(3);
    ASSERT_TRUE(animator->IsInTransition(0));
    const Vector3f last = boneTransform->GetLocalPosition();
    // Back to A over a long fade: in its first frame the fade is at 0, so
    // the base layer is the captured pose alone.
    animator->CrossFade(0, SInt32(Hash("A")), 0.0f, 10.0f);
    Frames(1);
    ASSERT_TRUE(animator->IsInTransition(0));
    const Vector3f held = boneTransform->GetLocalPosition();
    EXPECT_NEAR(last.x, held.x, 1e-5f);
    EXPECT_NEAR(last.y, held.y, 1e-5f);
    EXPECT_NEAR(last.z, held.z, 1e-5f);
    // Then it moves on towards A.
    Frames(1);
    EXPECT_NE(held, boneTransform->GetLocalPosition());
}

// The motion of outputs feeding one animator mixes by their weights too, and
// built-in root motion moves the transform by it.
TEST_F(AnimatorGraphTest, TheMotionOfSeveralOutputsIsMixedAndMovesTheRoot)
{
    for (UInt32 k : {0u, 1u})
        MakeClipMoveAlongZ(k);
    Animator* animator = MakeRig();
    animator->m_ApplyRootMotion = true;
    animator->SetRuntimeAnimatorController(&blend->Controller());
    PlayableGraph* other = GetDirectorManager().CreateGraph();
    AnimationClipPlayable* clip = other->CreatePlayable<AnimationClipPlayable>();
    clip->SetClip(&blend->Clip(1));
    AnimationPlayableOutput* extra = other->CreateOutput<AnimationPlayableOutput>("Extra");
    extra->SetSourcePlayable(clip);
    extra->SetTarget(animator);
    other->SetTimeMode(kGraphTimeGame);
    other->Play();
    animator->GetOwnOutput()->SetWeight(0.5f);
    extra->SetWeight(0.5f);
    Frames(1);
    Transform& root = *animator->GetGameObject().GetTransform();
    for (int frame = 0; frame < 2; ++frame)
    {
        const Vector3f before = root.GetPosition();
        Frames(1);
        const Vector3f delta = animator->m_DeltaPosition;
        EXPECT_GT(std::fabs(delta.z), 1e-4f) << frame;
        EXPECT_NE(Vector3f(0.0f, 0.0f, 0.0f), animator->m_Velocity) << frame;
        EXPECT_NEAR(delta.z, (root.GetPosition() - before).z, 1e-5f) << frame;
    }
}

TEST_F(AnimatorGraphTest, TheRecorderPlaysTheRecordedFramesBackByTime)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    EXPECT_EQ(-1.0f, animator->GetPlaybackTime()) << "outside playback";
    animator->StartRecording(0);
    EXPECT_EQ(Animator::kRecorderRecording, animator->GetRecorderMode());
    // Frames recorded at 0, 0.1, .. 0.4 after the frames that brought the
    // states to 0.1 .. 0.5.
    Frames(5);
    animator->StopRecording();
    EXPECT_EQ(0.0f, animator->GetRecorderStartTime());
    EXPECT_NEAR(0.4f, animator->GetRecorderStopTime(), 1e-5f);

    animator->StartPlayback();
    ASSERT_EQ(Animator::kRecorderPlayback, animator->GetRecorderMode());
    struct Step
    {
        float playbackTime; // below 0: none set before the frame
        float stateTime;
    };
    const Step steps[] = {
        {0.2f, 0.3f},   // the frame recorded at 0.2
        {-1.0f, 0.3f},  // playback holds between seeks
        {0.25f, 0.35f}, // the part past the frame is played on
        {0.0f, 0.1f},
    };
    for (const Step& step : steps)
    {
        if (step.playbackTime >= 0.0f)
        {
            animator->SetPlaybackTimeFromScript(step.playbackTime);
            EXPECT_EQ(step.playbackTime, animator->GetPlaybackTime());
        }
        Frames(1);
        ExpectBoneAt(0, step.stateTime, step.stateTime, "playback");
    }
    animator->StopPlayback();
    EXPECT_EQ(-1.0f, animator->GetPlaybackTime());
    Frames(1);
    ExpectBoneAt(0, 0.2f, 0.2f, "playing on from the restored state");
}

// Recording with a negative speed walks back through the recorded frames,
// a frame's delta at a time.
TEST_F(AnimatorGraphTest, RecordingWithANegativeSpeedWalksBackThroughTheRecordedFrames)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    animator->StartRecording(0);
    // Frames recorded at 0, 0.1, .. 0.4 with the states at 0.1 .. 0.5.
    Frames(5);
    animator->SetSpeed(-1.0f);
    EXPECT_EQ(-1.0f, animator->GetSpeed()) << "kept while recording";
    Frames(1);
    ExpectBoneAt(0, 0.4f, 0.4f, "one frame back");
    Frames(1);
    ExpectBoneAt(0, 0.3f, 0.3f, "two frames back");
    animator->StopRecording();
}

// Played back, the recorded motion places the root as it was: neither the
// script's move step nor a body takes it.
TEST_F(AnimatorGraphTest, PlaybackPlacesTheRootWithoutTheMoveStepOrABody)
{
    for (UInt32 k : {0u, 1u})
        MakeClipMoveAlongZ(k);
    Animator* animator = MakeRig();
    animator->m_ApplyRootMotion = true;
    GameObject& rig = animator->GetGameObject();
    MoveScript* script = static_cast<MoveScript*>(AddComponentUnchecked(rig, TypeOf<MoveScript>()));
    script->velocity = Vector3f(0.0f, 0.0f, 2.0f);
    script->rootPosition = Vector3f(1.0f, 2.0f, 3.0f);
    MotionTaker* body = static_cast<MotionTaker*>(AddComponentUnchecked(rig, TypeOf<MotionTaker>()));
    animator->SetRuntimeAnimatorController(&blend->Controller());
    animator->StartRecording(0);
    Frames(3);
    animator->StopRecording();
    ASSERT_EQ(3, script->moves);
    ASSERT_EQ(3, body->offers);

    animator->StartPlayback();
    Transform& root = *rig.GetTransform();
    const Vector3f before = root.GetPosition();
    animator->SetPlaybackTimeFromScript(0.15f);
    Frames(1);
    EXPECT_EQ(3, script->moves) << "no move step in playback";
    EXPECT_EQ(3, body->offers) << "no body takes it";
    EXPECT_GT(std::fabs(animator->m_DeltaPosition.z), 1e-4f);
    EXPECT_NEAR(animator->m_DeltaPosition.z, (root.GetPosition() - before).z, 1e-5f);
    EXPECT_EQ(animator->GetRootPosition(), root.GetPosition());

    // Off, the frame's motion goes to the script again.
    animator->StopPlayback();
    animator->SetSpeed(1.0f);
    Frames(1);
    EXPECT_EQ(4, script->moves);
}

TEST_F(AnimatorGraphTest, ANegativeSpeedIsKeptOnlyByTheRecorder)
{
    Animator* animator = MakeRig();
    animator->SetRuntimeAnimatorController(&blend->Controller());
    struct Case
    {
        SInt32 mode;
        float speed, stored;
    };
    const Case cases[] = {
        {Animator::kRecorderOff, -1.0f, 0.0f},         {Animator::kRecorderOff, 0.5f, 0.5f},
        {Animator::kRecorderOff, std::nanf(""), 0.0f}, {Animator::kRecorderPlayback, -1.0f, -1.0f},
        {Animator::kRecorderRecording, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        animator->StopPlayback();
        animator->StopRecording();
        if (c.mode == Animator::kRecorderPlayback)
            animator->StartPlayback();
        else if (c.mode == Animator::kRecorderRecording)
            animator->StartRecording(4);
        animator->SetSpeed(c.speed);
        EXPECT_EQ(c.stored, animator->GetSpeed()) << "mode " << c.mode << ", speed " << c.speed;
    }
    animator->StopRecording();
    animator->StopPlayback();
    EXPECT_EQ(0.0f, animator->GetSpeed()) << "playback ends with a speed not below 0";
}

// An animator without transform hierarchy animates its avatar's skeleton:
// the bone's transform stays, and the pose that skinning reads has the
// clips' values at the bone's node, placed where the animator stands.
TEST_F(AnimatorGraphTest, AnOptimizedAnimatorPublishesItsSkeletonsAnimatedPose)
{
    ossira::memory::ChainedAllocator arena{1 << 14, kMemAnimation};
    ossira::Skeleton* skeleton = ossira::CreateSkeleton(2, 0, arena);
    skeleton->m_ID[0] = 0;
    skeleton->m_ID[1] = Hash("Bone");
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[1].m_ParentId = 0;
    ossira::SkeletonPose* pose = ossira::CreateSkeletonPose(skeleton, arena);
    pose->m_X[1].t = ossira::math::float3(0.0f, 1.0f, 0.0f);
    ossira::AvatarConstant* constant =
        ossira::AvatarConstantBuild(skeleton, pose, pose, nullptr, nullptr, -1, ossira::math::xform(), arena);
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(constant, NameIDTable());

    Animator* animator = MakeRig();
    animator->GetGameObject().GetTransform()->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar.object);
    animator->SetRuntimeAnimatorController(&blend->Controller());
    ASSERT_TRUE(animator->IsInitialized());
    auto nodePosition = [&](int node)
    {
        AnimatedSkeletonPose skinning;
        EXPECT_TRUE(Animator::AcquireSkinningPose(*animator, 0, skinning));
        const Vector3f p = node < skinning.nodeCount ? skinning.globalMatrices[node].GetPosition() : Vector3f();
        Animator::ReleaseSkinningPose(*animator, skinning);
        return p;
    };
    EXPECT_EQ(Vector3f(2.0f, 1.0f, 0.0f), nodePosition(1)) << "before a write: the default pose";

    const Vector3f stored = boneTransform->GetLocalPosition();
    Frames(3);
    EXPECT_EQ(stored, boneTransform->GetLocalPosition()) << "no transform is written";
    const Vector3f got = nodePosition(1);
    const float values[3] = {got.x - 2.0f, got.y, got.z};
    for (UInt32 c = 0; c < kCurves; ++c)
        EXPECT_NEAR(0.5f * blend->ClipValue(0, c, 0.3f) + 0.5f * blend->ClipValue(2, c, 0.3f), values[c], 1e-4f)
            << "curve " << c;
    EXPECT_EQ(Vector3f(2.0f, 0.0f, 0.0f), nodePosition(0)) << "the root stands at the animator";
    objects.DeleteAll();
}

// An optimized hierarchy's kept transforms follow their skeleton node: a
// "Hand" kept under the root takes the pose of its node below the animated
// bone, relative to the root.
TEST_F(AnimatorGraphTest, AnOptimizedAnimatorWritesItsExposedTransformsFromTheSkeleton)
{
    ossira::memory::ChainedAllocator arena{1 << 14, kMemAnimation};
    ossira::Skeleton* skeleton = ossira::CreateSkeleton(3, 0, arena);
    const UInt32 ids[3] = {0, Hash("Bone"), Hash("Bone/Hand")};
    for (UInt32 i = 0; i < 3; ++i)
    {
        skeleton->m_ID[i] = ids[i];
        skeleton->m_Node[i].m_ParentId = SInt32(i) - 1;
    }
    ossira::SkeletonPose* pose = ossira::CreateSkeletonPose(skeleton, arena);
    pose->m_X[2].t = ossira::math::float3(0.0f, 0.5f, 0.0f);
    ossira::AvatarConstant* constant =
        ossira::AvatarConstantBuild(skeleton, pose, pose, nullptr, nullptr, -1, ossira::math::xform(), arena);
    UInt32* names = static_cast<UInt32*>(arena.Allocate(sizeof(UInt32) * 3, alignof(UInt32)));
    names[0] = 0;
    names[1] = Hash("Bone");
    names[2] = Hash("Hand");
    constant->m_SkeletonNameIDArray = names;
    constant->m_SkeletonNameIDCount = 3;
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(constant, NameIDTable());

    Animator* animator = MakeRig();
    GameObject* hand = objects.Make("Hand");
    hand->GetTransform()->SetParent(animator->GetGameObject().GetTransform(), false);
    hand->GetTransform()->SetLocalPosition(Vector3f(9.0f, 9.0f, 9.0f));
    animator->GetGameObject().GetTransform()->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar.object);
    animator->SetRuntimeAnimatorController(&blend->Controller());
    Frames(3);
    const Vector3f got = hand->GetTransform()->GetLocalPosition();
    const float values[3] = {got.x, got.y - 0.5f, got.z};
    for (UInt32 c = 0; c < kCurves; ++c)
        EXPECT_NEAR(0.5f * blend->ClipValue(0, c, 0.3f) + 0.5f * blend->ClipValue(2, c, 0.3f), values[c], 1e-4f)
            << "curve " << c;
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), hand->GetTransform()->GetLocalScale()) << "its node is not scaled";
    objects.DeleteAll();
}

// Humanoid animators run an IK step per layer that asks for one, in pass
// two: a culled animator gets none, a generic one neither.
TEST_F(AnimatorGraphTest, HumanoidAnimatorsGiveTheirScriptsAnIKStepPerLayer)
{
    HumanRig::Rig human;
    ScopedObject<Avatar> humanoid;
    humanoid->SetAsset(human.avatar, NameIDTable());
    struct Case
    {
        const char* name;
        bool isHumanoid;
        SInt32 cullingMode;
        bool upperLayerIK;
        std::vector<int> layers;
    };
    const Case cases[] = {
        {"humanoid", true, 0, true, {0, 1, 0, 1}},
        {"upper layer without IK", true, 0, false, {0, 0}},
        {"culled", true, 1, true, {}},
        {"generic", false, 0, true, {}},
    };
    ossira::LayerConstant& upper = *blend->Controller().GetControllerConstant()->m_LayerArray[1];
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        upper.m_IKPass = c.upperLayerIK;
        Animator* animator = MakeRig();
        IKNoter* noter = static_cast<IKNoter*>(AddComponentUnchecked(animator->GetGameObject(), TypeOf<IKNoter>()));
        animator->SetCullingMode(c.cullingMode);
        if (c.isHumanoid)
            animator->SetAvatar(humanoid.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(2);
        EXPECT_EQ(c.layers, noter->layers) << c.name;
        EXPECT_TRUE(noter->inPass) << c.name;
        EXPECT_FALSE(animator->IsInIKPass()) << c.name;
    }
    upper.m_IKPass = true;
    objects.DeleteAll();
}

// An avatar with a left hand maps its finger bones as it maps the body's:
// the animator finds the transform bound to a finger and takes a finger's
// rotation; fingers of the hand the avatar lacks stay unmapped.
TEST_F(AnimatorGraphTest, FingerBonesOfAnAvatarWithAHandReachTheirBoundTransforms)
{
    MakeClipsHumanMotion();
    HumanRig::Rig human;
    // The rig has no finger nodes: the left thumb's first phalanx is bound to
    // the node of the left hand.
    human.human->m_LeftHand = ossira::human::CreateHand(human.arena);
    human.human->m_HasLeftHand = true;
    human.human->m_LeftHand->m_HandBoneIndex[0] = human.node[ossira::human::kLeftHand];
    ScopedObject<Avatar> avatar;
    Animator* animator = MakeHumanRig(human, avatar);
    animator->SetAvatar(avatar.object);
    animator->SetRuntimeAnimatorController(&blend->Controller());
    // Frames evaluate the hand's muscles onto its phalanges and back.
    Frames(2);
    const int leftThumb = HumanTrait::InternalToPublicBone(25);
    const int rightThumb = HumanTrait::InternalToPublicBone(40);
    ASSERT_GE(leftThumb, 0);
    ASSERT_GE(rightThumb, 0);
    EXPECT_EQ(HumanBone(human, ossira::human::kLeftHand), animator->GetHumanBoneTransform(leftThumb));
    EXPECT_EQ(nullptr, animator->GetHumanBoneTransform(rightThumb));
    EXPECT_TRUE(animator->SetHumanBoneLocalRotation(leftThumb, Quaternionf::identity));
    EXPECT_FALSE(animator->SetHumanBoneLocalRotation(rightThumb, Quaternionf::identity));
    objects.DeleteAll();
}

// A mirrored state plays its humanoid clip's root motion mirrored: a move to
// the side goes the other way, forward moves stay. A state's mirror
// parameter, when it has one, decides in place of its own flag. The
// mirrored clip runs half a cycle later, so the plain states start half a
// cycle on to sample the same times.
TEST_F(AnimatorGraphTest, AMirroredStateMirrorsTheSidewaysRootMotionOfItsHumanoidClip)
{
    MakeClipsHumanMotion();
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        MakeClipMoveAlongZ(k, 0);
    ossira::ControllerConstant* constant = blend->Controller().GetControllerConstant();
    struct Case
    {
        const char* name;
        bool stateMirror;
        bool byParameter;
        bool parameter;
        bool mirrored;
    };
    const Case cases[] = {
        {"plain", false, false, false, false},
        {"mirrored state", true, false, false, true},
        {"parameter on", false, true, true, true},
        {"parameter off over a mirrored state", true, true, false, false},
    };
    Vector3f plain;
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        for (UInt32 m = 0; m < constant->m_StateMachineCount; ++m)
        {
            ossira::StateMachineConstant& machine = *constant->m_StateMachineArray[m];
            for (UInt32 s = 0; s < machine.m_StateConstantCount; ++s)
            {
                ossira::StateConstant& state = *machine.m_StateConstantArray[s];
                state.m_Mirror = c.stateMirror;
                state.m_MirrorParamID = c.byParameter ? Hash("Crouch") : 0;
                state.m_CycleOffset = c.mirrored ? 0.0f : 0.5f;
            }
        }
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->SetAvatar(avatar.object);
        animator->m_ApplyRootMotion = true;
        animator->SetRuntimeAnimatorController(&blend->Controller());
        ASSERT_EQ(kParameterSucceeded, animator->SetBool(int(Hash("Crouch")), c.parameter)) << c.name;
        Frames(2);
        const Vector3f delta = animator->m_DeltaPosition;
        if (&c == &cases[0])
        {
            plain = delta;
            EXPECT_GT(std::fabs(plain.x), 1e-4f);
        }
        EXPECT_NEAR(c.mirrored ? -plain.x : plain.x, delta.x, 1e-4f) << c.name;
        EXPECT_NEAR(plain.z, delta.z, 1e-4f) << c.name;
        objects.DeleteAll();
    }
}

// A humanoid clip whose height comes from the feet keeps its root motion on
// the lower foot: with the root still and a foot going up and down, only the
// foot-stopped clip moves the root vertically.
TEST_F(AnimatorGraphTest, AHumanoidClipWithItsHeightFromTheFeetMovesTheRootWithTheLowerFoot)
{
    MakeClipsHumanMotion();
    const UInt32 kLeftFootY = ossira::kGoalSlot + 1;
    for (bool fromFeet : {false, true})
    {
        objects.DeleteAll();
        for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        {
            auto* muscle = const_cast<ossira::ClipMuscleConstant*>(blend->Clip(k).GetMuscleClip());
            muscle->m_IndexArray[kLeftFootY] = 1;
            muscle->m_HeightFromFeet = fromFeet;
        }
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->SetAvatar(avatar.object);
        animator->m_ApplyRootMotion = true;
        animator->SetRuntimeAnimatorController(&blend->Controller());
        float largest = 0.0f;
        for (int frame = 0; frame < 6; ++frame)
        {
            Frames(1);
            const Vector3f delta = animator->m_DeltaPosition;
            EXPECT_TRUE(std::isfinite(delta.x) && std::isfinite(delta.y) && std::isfinite(delta.z)) << fromFeet;
            largest = std::max(largest, std::fabs(animator->m_DeltaPosition.y));
        }
        if (fromFeet)
            EXPECT_GT(largest, 1e-4f);
        else
            EXPECT_EQ(0.0f, largest);
        objects.DeleteAll();
    }
}

// A humanoid animator evaluates its clips' muscle curves to a human pose and
// writes it to the bones where the animator stands; a generic avatar on the
// same bones leaves them alone.
TEST_F(AnimatorGraphTest, AHumanoidAnimatorPosesItsBonesFromTheClipsMuscles)
{
    MakeClipsHumanMotion();
    struct Case
    {
        const char* name;
        bool humanoid;
        bool posed;
    };
    const Case cases[] = {{"humanoid", true, true}, {"generic", false, false}};
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
        if (c.humanoid)
            animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Transform* hips = HumanBone(human, ossira::human::kHips);
        Transform* lowerArm = HumanBone(human, ossira::human::kLeftLowerArm);
        Transform* hand = HumanBone(human, ossira::human::kLeftHand);
        const Vector3f restHand = hand->GetPosition();
        const Quaternionf restLowerArm = lowerArm->GetLocalRotation();
        const float armLength = Magnitude(hand->GetPosition() - lowerArm->GetPosition());
        std::vector<Quaternionf> lowerArmRotations;
        for (int frame = 0; frame < 3; ++frame)
        {
            Frames(1);
            lowerArmRotations.push_back(lowerArm->GetLocalRotation());
            // The bones keep their lengths and stand where the animator
            // does.
            EXPECT_NEAR(armLength, Magnitude(hand->GetPosition() - lowerArm->GetPosition()), 1e-3f) << c.name;
            EXPECT_NEAR(5.0f, hips->GetPosition().x, 0.05f) << c.name;
        }
        const bool moved = Magnitude(hand->GetPosition() - restHand) > 1e-3f;
        EXPECT_EQ(c.posed, moved) << c.name;
        // Scripts reach the bones by their public numbers.
        for (UInt32 bone : {ossira::human::kHips, ossira::human::kLeftHand})
            EXPECT_EQ(c.humanoid ? HumanBone(human, bone) : nullptr,
                      animator->GetHumanBoneTransform(HumanTrait::InternalToPublicBone(int(bone))))
                << c.name << " bone " << bone;
        EXPECT_EQ(nullptr, animator->GetHumanBoneTransform(55)) << c.name;
        // The curve changes from frame to frame, and so does the elbow.
        const bool followed = std::fabs(Dot(lowerArmRotations[0], lowerArmRotations[2])) < 0.99999f;
        EXPECT_EQ(c.posed, followed) << c.name;
        if (!c.posed)
        {
            EXPECT_TRUE(CompareApproximately(restLowerArm, lowerArm->GetLocalRotation())) << c.name;
        }
        objects.DeleteAll();
    }
    objects.DeleteAll();
}

// A script's left-hand goal in the IK step brings the hand onto it; without
// weight the hand stays where the clip put it.
TEST_F(AnimatorGraphTest, TheIKStepsGoalsAreSolvedBeforeTheBonesAreWritten)
{
    MakeClipsHumanMotion();
    struct Case
    {
        const char* name;
        float weight;
        bool reached;
    };
    const Case cases[] = {{"full weight", 1.0f, true}, {"no weight", 0.0f, false}};
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
        HandReacher* reacher =
            static_cast<HandReacher*>(AddComponentUnchecked(animator->GetGameObject(), TypeOf<HandReacher>()));
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(2);
        // In reach of the shoulder, away from where the clip puts the hand.
        const Vector3f shoulder = HumanBone(human, ossira::human::kLeftUpperArm)->GetPosition();
        const Vector3f hand = HumanBone(human, ossira::human::kLeftHand)->GetPosition();
        const Vector3f target = shoulder + (hand - shoulder) * 0.7f + Vector3f(0.0f, 0.15f, 0.1f);
        reacher->target = target;
        reacher->weight = c.weight;
        Frames(1);
        const float miss = Magnitude(HumanBone(human, ossira::human::kLeftHand)->GetPosition() - target);
        EXPECT_EQ(c.reached, miss < 0.01f) << c.name << " misses by " << miss;
        // The solve used the goal's weights up.
        EXPECT_EQ(0.0f, animator->GetHumanPose()->m_GoalArray[ossira::human::kLeftHandGoal].m_WeightT) << c.name;
        objects.DeleteAll();
    }
    objects.DeleteAll();
}

// An elbow hint of the IK step turns the arm about its shoulder-to-hand line
// toward the hint: the hand still reaches its goal, the elbow comes nearer
// the hint than without it.
TEST_F(AnimatorGraphTest, AnElbowHintTurnsTheArmTowardItWhileTheHandReachesItsGoal)
{
    MakeClipsHumanMotion();
    std::vector<float> elbowToHint;
    for (float hintWeight : {0.0f, 1.0f})
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
        HandReacher* reacher =
            static_cast<HandReacher*>(AddComponentUnchecked(animator->GetGameObject(), TypeOf<HandReacher>()));
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(2);
        const Vector3f shoulder = HumanBone(human, ossira::human::kLeftUpperArm)->GetPosition();
        const Vector3f hand = HumanBone(human, ossira::human::kLeftHand)->GetPosition();
        const Vector3f target = shoulder + (hand - shoulder) * 0.7f;
        reacher->target = target;
        reacher->weight = 1.0f;
        reacher->hint = shoulder + Vector3f(0.0f, -1.0f, -1.0f);
        reacher->hintWeight = hintWeight;
        Frames(1);
        const Vector3f elbow = HumanBone(human, ossira::human::kLeftLowerArm)->GetPosition();
        EXPECT_LT(Magnitude(HumanBone(human, ossira::human::kLeftHand)->GetPosition() - target), 0.02f) << hintWeight;
        elbowToHint.push_back(Magnitude(elbow - reacher->hint));
        objects.DeleteAll();
    }
    EXPECT_LT(elbowToHint[1], elbowToHint[0] - 1e-3f);
}

// The head of the base layer's IK step turns toward its look-at point; the
// clamp weight narrows how far it may turn.
TEST_F(AnimatorGraphTest, TheHeadTurnsTowardItsLookAtPointAsFarAsTheClampLets)
{
    MakeClipsHumanMotion();
    struct Case
    {
        float head;
        float clamp;
    };
    const Case cases[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.75f}};
    std::vector<float> turns;
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
        HandReacher* looker =
            static_cast<HandReacher*>(AddComponentUnchecked(animator->GetGameObject(), TypeOf<HandReacher>()));
        looker->weight = 1.0f;
        looker->target = HumanBone(human, ossira::human::kLeftHand)->GetPosition();
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(2);
        const Quaternionf before = HumanBone(human, ossira::human::kHead)->GetRotation();
        // Far to the side of the head.
        looker->target = HumanBone(human, ossira::human::kLeftHand)->GetPosition();
        looker->lookAt = HumanBone(human, ossira::human::kHead)->GetPosition() + Vector3f(3.0f, 0.0f, 0.0f);
        looker->lookAtHead = c.head;
        looker->lookAtClamp = c.clamp;
        Frames(1);
        const Quaternionf after = HumanBone(human, ossira::human::kHead)->GetRotation();
        const float dot = std::fabs(Dot(before, after));
        turns.push_back(2.0f * std::acos(std::min(1.0f, dot)));
        objects.DeleteAll();
    }
    EXPECT_LT(turns[0], 1e-3f) << "no head weight, no turn";
    EXPECT_GT(turns[1], 0.1f);
    EXPECT_LT(turns[2], turns[1] - 1e-3f);
    EXPECT_GT(turns[2], 1e-3f);
}

// A humanoid's cross-fade mixes the two states' human poses: half way the
// forearm's muscle lies between the one of the state it leaves and the one
// of the state it goes to.
TEST_F(AnimatorGraphTest, AHumanoidCrossFadeMixesTheTwoStatesHumanPoses)
{
    MakeClipsHumanMotion();
    const auto forearmAfter = [&](float duration, bool fade)
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(2);
        if (fade)
            animator->CrossFade(0, int(Hash("B")), 0.0f, duration);
        // The transition starts in the first frame, the second moves it on.
        Frames(2);
        EXPECT_EQ(fade && duration > 0.0f, animator->IsInTransition(0));
        const float value = animator->GetHumanPose()->m_DoFArray[42];
        objects.DeleteAll();
        return value;
    };
    const float leaving = forearmAfter(0.0f, false);
    const float arriving = forearmAfter(0.0f, true);
    const float between = forearmAfter(0.5f, true);
    SCOPED_TRACE(::testing::Message() << leaving << " " << arriving << " " << between);
    ASSERT_GT(std::fabs(arriving - leaving), 1e-3f);
    EXPECT_GT(between, std::min(leaving, arriving) + 1e-5f);
    EXPECT_LT(between, std::max(leaving, arriving) - 1e-5f);
}

// A humanoid's additive upper layer adds its pose to the base layer's, by
// the layer's weight, where an override layer blends the two.
TEST_F(AnimatorGraphTest, AHumanoidsAdditiveLayerAddsItsPoseToTheBase)
{
    MakeClipsHumanMotion();
    ossira::LayerConstant& upper = *blend->Controller().GetControllerConstant()->m_LayerArray[1];
    upper.m_BodyMask = ossira::human::HumanPoseMaskFull();
    const auto forearm = [&](SInt32 mode, float weight)
    {
        objects.DeleteAll();
        upper.m_LayerBlendingMode = mode;
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(1);
        animator->SetLayerWeight(1, weight);
        Frames(2);
        const float value = animator->GetHumanPose()->m_DoFArray[42];
        objects.DeleteAll();
        return value;
    };
    const float base = forearm(0, 0.0f);
    const float blended = forearm(0, 0.5f);
    const float added = forearm(1, 0.5f);
    // A clip with its start values adds what it moved from them.
    AnimationClip& upperClip = blend->Clip(2);
    auto* muscle = const_cast<ossira::ClipMuscleConstant*>(upperClip.GetMuscleClip());
    ossira::BlobArrayView<ossira::ValueDelta> deltas(muscle->m_ValueArrayDelta, muscle->m_ValueArrayDeltaCount,
                                                     &upperClip.GetClipAllocator());
    deltas.resize(ossira::GetClipCurveCount(muscle));
    deltas.data()[0].m_Start = 0.25f;
    const float addedFromStart = forearm(1, 0.5f);
    upper.m_LayerBlendingMode = 0;
    SCOPED_TRACE(::testing::Message() << base << " " << blended << " " << added << " " << addedFromStart);
    // The upper layer's own muscle, from the half blend.
    const float own = 2.0f * blended - base;
    ASSERT_GT(std::fabs(own - base), 1e-3f);
    EXPECT_NEAR(base + 0.5f * own, added, 1e-4f);
    EXPECT_NEAR(base + 0.5f * (own - 0.25f), addedFromStart, 1e-4f);
}

// A humanoid clip's body motion moves the root, scaled by the avatar's
// human scale.
TEST_F(AnimatorGraphTest, AHumanoidClipsBodyMotionMovesTheRootByTheHumanScale)
{
    MakeClipsHumanMotion();
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        MakeClipMoveAlongZ(k);
    std::vector<float> steps;
    for (float scale : {1.0f, 2.0f})
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        human.human->m_Scale = scale;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->m_ApplyRootMotion = true;
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(2);
        Transform& root = *animator->GetGameObject().GetTransform();
        const Vector3f before = root.GetPosition();
        Frames(1);
        const float step = animator->m_DeltaPosition.z;
        EXPECT_GT(std::fabs(step), 1e-4f) << scale;
        EXPECT_NEAR(step, (root.GetPosition() - before).z, 1e-5f) << scale;
        steps.push_back(step);
        objects.DeleteAll();
    }
    EXPECT_NEAR(2.0f * steps[0], steps[1], 1e-4f);
}

// A bone rotation a script sets in the IK step is the bone's local rotation
// for that frame only; a generic animator refuses it.
void AnimatorGraphTest::BoneRotationSetInTheIKStepHoldsForThatFrame(bool throughScript)
{
    MakeClipsHumanMotion();
    const Quaternionf turn(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    for (bool humanoid : {true, false})
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        HandReacher* reacher =
            static_cast<HandReacher*>(AddComponentUnchecked(animator->GetGameObject(), TypeOf<HandReacher>()));
        reacher->throughScript = throughScript;
        if (humanoid)
            animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(1);
        Transform* lowerArm = HumanBone(human, ossira::human::kLeftLowerArm);
        reacher->elbow = &turn;
        Frames(1);
        EXPECT_EQ(humanoid, reacher->elbowSet);
        EXPECT_EQ(humanoid, CompareApproximately(turn, lowerArm->GetLocalRotation(), 1e-5f)) << humanoid;
        reacher->elbow = nullptr;
        Frames(1);
        EXPECT_FALSE(CompareApproximately(turn, lowerArm->GetLocalRotation(), 1e-5f)) << "the clip's pose again";
        objects.DeleteAll();
    }
}

TEST_F(AnimatorGraphTest, ABoneRotationSetInTheIKStepHoldsForThatFrame)
{
    BoneRotationSetInTheIKStepHoldsForThatFrame(false);
}

// The managed runtime over the animator world, for scripts' calls.
class AnimatorGraphScriptTest : public AnimatorGraphTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartEngineScriptingRuntime()); }
    void SetUp() override
    {
        AnimatorGraphTest::SetUp();
        manager = std::make_unique<EngineAssemblyManager>();
        SetScriptingManager(manager.get());
        manager->RebuildNativeTypeTables();
    }
    void TearDown() override
    {
        objects.DeleteAll();
        SetScriptingManager(nullptr);
        manager.reset();
        AnimatorGraphTest::TearDown();
    }
    std::unique_ptr<EngineAssemblyManager> manager;
};

// The same through Animator.SetBoneLocalRotation of a script.
TEST_F(AnimatorGraphScriptTest, ABoneRotationAScriptSetsInTheIKStepHoldsForThatFrame)
{
    BoneRotationSetInTheIKStepHoldsForThatFrame(true);
}

// Target matching: a match starts from the current time when its start has
// passed, a second one is ignored, and completing it brings the body onto
// the match position at the next frame; a generic avatar never matches.
TEST_F(AnimatorGraphTest, MatchingATargetBringsTheBodyOntoItAndIgnoresASecondMatch)
{
    MakeClipsHumanMotion();
    const Vector3f goal(5.5f, 0.75f, 1.0f);
    for (bool humanoid : {true, false})
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
        if (humanoid)
            animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(2);
        AnimatorStateInfo state;
        ASSERT_TRUE(animator->GetAnimatorStateInfo(0, 0, state));
        const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
        animator->MatchTarget(goal, identity, 1, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 0.99f);
        if (!humanoid)
        {
            EXPECT_GT(0.0f, animator->m_MatchStart) << "no human pose to match";
            continue;
        }
        const float fraction = state.normalizedTime - std::floor(state.normalizedTime);
        ASSERT_GT(fraction, 0.0f);
        EXPECT_NEAR(state.normalizedTime, animator->m_MatchStart, 1e-5f) << "starts now";
        EXPECT_EQ(1, animator->m_TargetIndex);
        animator->MatchTarget(Vector3f(0.0f, 0.0f, 0.0f), identity, 2, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 0.5f);
        EXPECT_EQ(1, animator->m_TargetIndex) << "a second match is ignored";
        animator->m_CompleteMatch = true;
        Frames(1);
        EXPECT_GT(0.0f, animator->m_MatchStart) << "a completed match ends";
        const ossira::math::float4 body = animator->GetHumanPose()->m_RootX.t;
        EXPECT_NEAR(goal.x, body.x, 1e-3f);
        EXPECT_NEAR(goal.y, body.y, 1e-3f);
        EXPECT_NEAR(goal.z, body.z, 1e-3f);

        // During a transition no match starts.
        animator->CrossFade(0, int(Hash("B")), 0.0f, 0.5f);
        Frames(1);
        ASSERT_TRUE(animator->IsInTransition(0));
        animator->MatchTarget(goal, identity, 1, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 0.99f);
        EXPECT_GT(0.0f, animator->m_MatchStart) << "ignored in a transition";
    }
    objects.DeleteAll();
}

// An avatar stored with a zero human scale still matches: the body's pose
// stays finite.
TEST_F(AnimatorGraphTest, MatchingOnAnAvatarOfZeroHumanScaleKeepsTheBodyFinite)
{
    MakeClipsHumanMotion();
    HumanRig::Rig human;
    human.human->m_Scale = 0.0f;
    ScopedObject<Avatar> avatar;
    Animator* animator = MakeHumanRig(human, avatar);
    animator->SetAvatar(avatar.object);
    animator->SetRuntimeAnimatorController(&blend->Controller());
    Frames(2);
    animator->MatchTarget(Vector3f(0.5f, 0.75f, 1.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 1,
                          Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 0.99f);
    ASSERT_LE(0.0f, animator->m_MatchStart);
    Frames(1);
    const ossira::math::float4 body = animator->GetHumanPose()->m_RootX.t;
    EXPECT_TRUE(std::isfinite(body.x) && std::isfinite(body.y) && std::isfinite(body.z));
    objects.DeleteAll();
}

// Without transform hierarchy a humanoid animator's skinning pose is its
// human pose: the forearm's curve moves the hand's node, and the bones'
// transforms stay as they are.
TEST_F(AnimatorGraphTest, AnOptimizedHumanoidSkinsItsHumanPose)
{
    MakeClipsHumanMotion();
    HumanRig::Rig human;
    ScopedObject<Avatar> avatar;
    Animator* animator = MakeHumanRig(human, avatar);
    animator->SetHasTransformHierarchy(false);
    animator->SetAvatar(avatar.object);
    animator->SetRuntimeAnimatorController(&blend->Controller());
    const SInt32 handNode = human.node[ossira::human::kLeftHand];
    auto handPosition = [&]
    {
        AnimatedSkeletonPose skinning;
        EXPECT_TRUE(Animator::AcquireSkinningPose(*animator, 0, skinning));
        const Vector3f p = handNode < skinning.nodeCount ? skinning.globalMatrices[handNode].GetPosition() : Vector3f();
        Animator::ReleaseSkinningPose(*animator, skinning);
        return p;
    };
    const Vector3f rest = handPosition();
    const Vector3f stored = HumanBone(human, ossira::human::kLeftHand)->GetPosition();
    std::vector<Vector3f> positions;
    for (int frame = 0; frame < 3; ++frame)
    {
        Frames(1);
        positions.push_back(handPosition());
    }
    EXPECT_GT(Magnitude(positions[0] - rest), 1e-3f) << "the muscles bend the arm";
    EXPECT_GT(Magnitude(positions[2] - positions[0]), 1e-4f) << "frame by frame";
    EXPECT_EQ(stored, HumanBone(human, ossira::human::kLeftHand)->GetPosition()) << "no bone is written";
    objects.DeleteAll();
}

TEST_F(AnimatorGraphTest, AnAnimatorDestroyedByItsRootMotionScriptLeavesTheBatch)
{
    Animator* doomed = MakeRig();
    MoveScript* script = static_cast<MoveScript*>(AddComponentUnchecked(doomed->GetGameObject(), TypeOf<MoveScript>()));
    script->destroyer = &objects;
    doomed->SetRuntimeAnimatorController(&blend->Controller());
    const InstanceID doomedID = doomed->GetInstanceID();
    Animator* survivor = MakeRig();
    survivor->SetRuntimeAnimatorController(&blend->Controller());
    Frames(3);
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(doomedID, kFindObjectDontLoad));
    ExpectBoneAt(0, 0.3f, 0.3f, "the other animator plays on");
}

// Clip 0's first curve doubles as its motion's z: a generic animator then
// reports the frame's motion in world space, and built-in root motion moves
// its transform by it unless root motion is off or a body takes it.
TEST_F(AnimatorGraphTest, AGenericClipsMotionMovesTheRootInWorldSpace)
{
    MakeClipMoveAlongZ(0);
    struct Case
    {
        const char* name;
        bool applyRootMotion;
        bool body;
        bool moves;
    };
    const Case cases[] = {
        {"built-in", true, false, true},
        {"root motion off", false, false, false},
        {"a body takes it", true, true, false},
    };
    // A quarter turn about y: the clip's z is the world's x.
    const Quaternionf turn(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    for (const Case& c : cases)
    {
        objects.DeleteAll();
        Animator* animator = MakeRig();
        GameObject& rig = animator->GetGameObject();
        rig.GetTransform()->SetRotation(turn);
        animator->m_ApplyRootMotion = c.applyRootMotion;
        if (c.body)
            AddComponentUnchecked(rig, TypeOf<MotionTaker>());
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(1);
        for (int frame = 0; frame < 2; ++frame)
        {
            const Vector3f before = rig.GetTransform()->GetPosition();
            Frames(1);
            const Vector3f delta = animator->m_DeltaPosition;
            EXPECT_GT(std::fabs(delta.x), 1e-4f) << c.name;
            EXPECT_NEAR(0.0f, delta.z, 1e-5f) << c.name << ": turned with the root";
            EXPECT_NE(Vector3f(0.0f, 0.0f, 0.0f), animator->m_Velocity) << c.name;
            const Vector3f moved = rig.GetTransform()->GetPosition() - before;
            if (c.moves)
                EXPECT_NEAR(delta.x, moved.x, 1e-5f) << c.name;
            else
                EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), moved) << c.name;
        }
    }
}

TEST_F(AnimatorGraphTest, ASceneReadBackFromAFileAnimatesItsBoneAndFollowsATrigger)
{
    TempFolder folder;
    const std::string path = folder.path() + "/rig.assets";
    {
        Animator* animator = MakeRig();
        animator->SetControllerReference(PPtr<RuntimeAnimatorController>(&blend->Controller()));
        GameObject& rig = animator->GetGameObject();
        GameObject& bone = boneTransform->GetGameObject();
        std::vector<std::pair<SInt64, Object*>> stored = {{1, &rig},          {2, rig.GetTransform()},
                                                          {3, animator},      {4, &bone},
                                                          {5, boneTransform}, {6, &blend->Controller()}};
        for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
            stored.push_back({SInt64(7 + k), &blend->Clip(k)});
        ASSERT_TRUE(WriteObjectsToFile(path.c_str(), stored));
        objects.DeleteAll();
    }
    LogCapture log;
    std::vector<SInt64> locals;
    for (SInt64 local = 1; local <= 6 + SInt64(blending_controller::kClipCount); ++local)
        locals.push_back(local);
    std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(locals.size(), loaded.size());
    ASSERT_NE(nullptr, loaded[2]);
    Animator& animator = static_cast<Animator&>(*loaded[2]);
    boneTransform = static_cast<Transform*>(loaded[4]);
    ASSERT_NE(nullptr, boneTransform);
    AnimatorController& controller = static_cast<AnimatorController&>(*loaded[5]);
    blend->UseClipsOf(controller);
    ASSERT_TRUE(animator.IsInitialized()) << "bound when it woke";
    EXPECT_EQ(controller.GetAnimationSetBindings(), animator.GetMotionSet());

    const Vector3f stored = boneTransform->GetLocalPosition();
    Frames(3);
    EXPECT_NE(stored, boneTransform->GetLocalPosition()) << "the bone moves";
    ExpectBoneAt(0, 0.3f, 0.3f, "before the trigger");
    ASSERT_EQ(kParameterSucceeded, animator.SetTrigger(int(Hash("Go"))));
    Frames(3);
    // B starts at the triggering frame and plays on.
    ExpectBoneAt(1, 0.2f, 0.6f, "after the trigger");
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    DeleteLoadedSceneObjects(loaded);
}
} // namespace animator_graph_tests

namespace animator_graph_tests
{
// The pivot lies on the foot that moves least (the left foot's goal moves,
// the right one's stays). When a state switch puts the planted foot
// elsewhere, the feet pivot moves the root so that the foot stays where it
// was; with the feet pivot off the root stays.
TEST_F(AnimatorGraphTest, TheFeetPivotKeepsThePlantedFootInPlace)
{
    MakeClipsHumanMotion();
    const UInt32 kLeftFootGoalX = ossira::kGoalSlot;
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        const_cast<ossira::ClipMuscleConstant*>(blend->Clip(k).GetMuscleClip())->m_IndexArray[kLeftFootGoalX] =
            k == 1 ? 2 : 0;
    for (float feetPivot : {1.0f, 0.0f})
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->m_ApplyRootMotion = true;
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        animator->SetFeetPivotActive(feetPivot);
        Transform& root = *animator->GetGameObject().GetTransform();
        Frames(2);
        EXPECT_EQ(1.0f, animator->GetPivotWeight()) << "on the right foot";
        EXPECT_TRUE(CompareApproximately(root.GetPosition(), animator->m_PivotPosition, 1e-5f))
            << "the right foot's goal stays at the root";
        // A switch to B, whose left foot stands elsewhere.
        animator->CrossFade(0, int(Hash("B")), 0.0f, 0.0f);
        Frames(1);
        const Vector3f before = root.GetPosition();
        Frames(1);
        const float moved = Magnitude(root.GetPosition() - before);
        if (feetPivot > 0.0f)
        {
            EXPECT_GT(moved, 0.1f);
        }
        else
        {
            EXPECT_EQ(0.0f, moved);
        }
        EXPECT_EQ(feetPivot, animator->GetFeetPivotActive());
        objects.DeleteAll();
    }
}
// With two layers of which the upper one leaves the body out, the body is
// placed by the base layer alone unless layers affect the mass centre: the
// upper layer's forearm then shifts the hips. An upper layer that includes
// the body places it either way.
TEST_F(AnimatorGraphTest, OnlyLayersThatIncludeTheBodyPlaceItUnlessLayersAffectTheMassCentre)
{
    MakeClipsHumanMotion();
    ossira::human::HumanPoseMask& upperMask = blend->Controller().GetControllerConstant()->m_LayerArray[1]->m_BodyMask;
    struct Case
    {
        const char* name;
        bool upperIncludesBody;
        bool flagMatters;
    };
    const Case cases[] = {{"upper layer without the body", false, true}, {"upper layer with the body", true, false}};
    for (const Case& c : cases)
    {
        upperMask = ossira::human::HumanPoseMaskFull();
        if (!c.upperIncludesBody)
            upperMask.word0 &= ~1u;
        std::vector<Vector3f> hips;
        for (bool allLayers : {false, true})
        {
            objects.DeleteAll();
            HumanRig::Rig human;
            ScopedObject<Avatar> avatar;
            Animator* animator = MakeHumanRig(human, avatar);
            animator->SetAvatar(avatar.object);
            animator->SetRuntimeAnimatorController(&blend->Controller());
            animator->SetLayersAffectMassCenter(allLayers);
            Frames(3);
            hips.push_back(HumanBone(human, ossira::human::kHips)->GetPosition());
            objects.DeleteAll();
        }
        const float shift = Magnitude(hips[1] - hips[0]);
        if (c.flagMatters)
        {
            EXPECT_GT(shift, 1e-4f) << c.name;
        }
        else
        {
            EXPECT_LT(shift, 1e-6f) << c.name;
        }
    }
}
// A generic avatar whose root motion bone is "Bone": the clips' motion goes
// to the root, so the bone's own curves are written relative to it and the
// bone stays put while its curves move; without that avatar the bone
// follows its curves.
TEST_F(AnimatorGraphTest, TheRootMotionBoneOfAGenericAvatarIsWrittenRelativeToTheMotion)
{
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
    {
        AnimationClip& clip = blend->Clip(k);
        auto* muscle = const_cast<ossira::ClipMuscleConstant*>(clip.GetMuscleClip());
        ossira::BlobArrayView<ossira::ValueDelta> deltas(muscle->m_ValueArrayDelta, muscle->m_ValueArrayDeltaCount,
                                                         &clip.GetClipAllocator());
        deltas.resize(kCurves);
        // The motion is the bone's translation, as a bone's motion is baked.
        for (UInt32 c = 0; c < kCurves; ++c)
        {
            muscle->m_IndexArray[ossira::kMotionSlot + c] = SInt32(c);
            deltas.data()[c].m_Start = blend->ClipValue(k, c, 0.0f);
            deltas.data()[c].m_Stop = blend->ClipValue(k, c, 1.0f);
        }
    }
    ossira::memory::ChainedAllocator arena(1 << 12, kMemAnimation);
    ossira::Skeleton* skeleton = ossira::CreateSkeleton(2, 0, arena);
    skeleton->m_ID[0] = 0;
    skeleton->m_ID[1] = Hash("Bone");
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[1].m_ParentId = 0;
    ossira::SkeletonPose* pose = ossira::CreateSkeletonPose(skeleton, arena);
    ossira::SkeletonPose* defaultPose = ossira::CreateSkeletonPose(skeleton, arena);
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(
        ossira::AvatarConstantBuild(skeleton, pose, defaultPose, nullptr, skeleton, 1, ossira::math::xform(), arena),
        NameIDTable());
    for (bool rootMotionBone : {true, false})
    {
        objects.DeleteAll();
        Animator* animator = MakeRig();
        if (rootMotionBone)
            animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(1);
        std::vector<Vector3f> bone;
        for (int frame = 0; frame < 3; ++frame)
        {
            Frames(1);
            EXPECT_GT(Magnitude(animator->m_DeltaPosition), 1e-4f) << rootMotionBone;
            bone.push_back(boneTransform->GetLocalPosition());
        }
        const float travel = Magnitude(bone[2] - bone[0]) + Magnitude(bone[1] - bone[0]);
        if (rootMotionBone)
        {
            EXPECT_LT(travel, 1e-4f);
        }
        else
        {
            EXPECT_GT(travel, 1e-2f);
        }
        objects.DeleteAll();
    }
}
// With stabilize feet a foot goal moves no faster than the body and the
// clip's foot allow: on a character ten times the clip's size the left
// foot's goal covers a fraction of the way it covers without.
TEST_F(AnimatorGraphTest, StabilizedFeetGoalsMoveNoFasterThanTheClipsFeet)
{
    MakeClipsHumanMotion();
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        const_cast<ossira::ClipMuscleConstant*>(blend->Clip(k).GetMuscleClip())->m_IndexArray[ossira::kGoalSlot] = 0;
    std::vector<float> travels;
    for (bool stabilize : {false, true})
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        human.human->m_Scale = 10.0f;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        animator->SetStabilizeFeet(stabilize);
        Frames(2);
        float travel = 0.0f;
        ossira::math::float4 last = animator->GetHumanPose()->m_GoalArray[ossira::human::kLeftFootGoal].m_X.t;
        for (int frame = 0; frame < 4; ++frame)
        {
            Frames(1);
            const ossira::math::float4 now = animator->GetHumanPose()->m_GoalArray[ossira::human::kLeftFootGoal].m_X.t;
            travel += std::fabs(now.x - last.x);
            last = now;
        }
        travels.push_back(travel);
        objects.DeleteAll();
    }
    EXPECT_GT(travels[0], 0.1f);
    EXPECT_LT(travels[1], 0.5f * travels[0]);
}
// The avatar memory leaves its first evaluation when the frame closes, after
// the pose step: the first frame's feet goals are not held back by a speed
// limit against feet the memory has not placed yet; the next frame's are.
TEST_F(AnimatorGraphTest, StabilizedFeetTakeNoSpeedLimitInTheFirstFrame)
{
    MakeClipsHumanMotion();
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        const_cast<ossira::ClipMuscleConstant*>(blend->Clip(k).GetMuscleClip())->m_IndexArray[ossira::kGoalSlot] = 0;
    std::vector<float> first, second;
    for (bool stabilize : {false, true})
    {
        objects.DeleteAll();
        HumanRig::Rig human;
        human.human->m_Scale = 10.0f;
        ScopedObject<Avatar> avatar;
        Animator* animator = MakeHumanRig(human, avatar);
        animator->SetAvatar(avatar.object);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        animator->SetStabilizeFeet(stabilize);
        Frames(1);
        first.push_back(animator->GetHumanPose()->m_GoalArray[ossira::human::kLeftFootGoal].m_X.t.x);
        Frames(1);
        second.push_back(animator->GetHumanPose()->m_GoalArray[ossira::human::kLeftFootGoal].m_X.t.x);
        objects.DeleteAll();
    }
    EXPECT_GT(std::fabs(first[0]), 0.1f);
    EXPECT_NEAR(first[0], first[1], 1e-5f) << "no limit on the first evaluation";
    EXPECT_GT(std::fabs(second[0] - second[1]), 0.1f) << "the limit from the second frame on";
}
// The human pose and IK steps of several humanoid animators run on the
// job workers and pose the bones as they do on the main thread alone.
TEST_F(AnimatorGraphTest, HumanPoseAndIKJobsOnWorkersPoseTheBonesAsOnTheMainThread)
{
    MakeClipsHumanMotion();
    ASSERT_FALSE(JobSystemExists());
    std::vector<std::vector<Vector3f>> runs;
    for (bool workers : {false, true})
    {
        if (workers)
            CreateJobQueue("Job", "Worker Thread", 2);
        objects.DeleteAll();
        HumanRig::Rig humans[3];
        ScopedObject<Avatar> avatars[3];
        std::vector<Transform*> hands;
        for (int i = 0; i < 3; ++i)
        {
            Animator* animator = MakeHumanRig(humans[i], avatars[i]);
            animator->GetGameObject().GetTransform()->SetPosition(Vector3f(2.0f * float(i), 0.0f, 0.0f));
            HandReacher* reacher =
                static_cast<HandReacher*>(AddComponentUnchecked(animator->GetGameObject(), TypeOf<HandReacher>()));
            reacher->target = Vector3f(2.0f * float(i) - 0.3f, 1.3f, 0.2f);
            reacher->weight = 0.5f * float(i);
            animator->SetAvatar(avatars[i].object);
            animator->SetRuntimeAnimatorController(&blend->Controller());
            hands.push_back(HumanBone(humans[i], ossira::human::kLeftHand));
            hands.push_back(HumanBone(humans[i], ossira::human::kLeftFoot));
        }
        std::vector<Vector3f> positions;
        for (int frame = 0; frame < 3; ++frame)
        {
            Frames(1);
            for (Transform* hand : hands)
                positions.push_back(hand->GetPosition());
        }
        runs.push_back(positions);
        objects.DeleteAll();
        if (workers)
            DestroyJobQueue();
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i)
        EXPECT_EQ(runs[0][i], runs[1][i]) << i;
}
// The body part SetTarget names is sampled at its time, through the
// controller's layers: the root of a generic clip moving along its z lies,
// for a turned animator, along the world's x, at another place for another
// time. Without a target nothing is sampled.
TEST_F(AnimatorGraphTest, TheTargetIsTheBodyPartAtItsTimeInWorldSpace)
{
    for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
        MakeClipMoveAlongZ(k);
    const Quaternionf turn(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    std::vector<Vector3f> targets;
    for (float time : {-1.0f, 0.2f, 0.9f})
    {
        objects.DeleteAll();
        Animator* animator = MakeRig();
        Transform& root = *animator->GetGameObject().GetTransform();
        root.SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
        root.SetRotation(turn);
        animator->SetRuntimeAnimatorController(&blend->Controller());
        Frames(1);
        if (time >= 0.0f)
        {
            animator->m_TargetIndex = 0;
            animator->m_TargetNormalizedTime = time;
        }
        Frames(1);
        targets.push_back(animator->m_TargetPosition);
        if (time >= 0.0f)
        {
            EXPECT_NEAR(0.0f, animator->m_TargetPosition.z, 1e-5f) << "turned with the root";
            EXPECT_TRUE(CompareApproximately(turn, animator->m_TargetRotation, 1e-5f));
        }
    }
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), targets[0]) << "no target";
    EXPECT_GT(Magnitude(targets[2] - targets[1]), 1e-3f);
    objects.DeleteAll();
}
} // namespace animator_graph_tests
