// The managed animator over its internal calls: the properties the component
// keeps reach the native animator, parameters set by name or hash, layers,
// state queries and play requests reach its controller playable, and a
// destroyed animator raises.
#include <gtest/gtest.h>

#include "Runtime/Animation/bindings/ScriptingPlayableGraph.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ossira/human/Human.h"
#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animator.h"
#include "managed/engine/HumanPoseHandler.h"
#include "managed/engine/PlayableHandle.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/NulStringTable.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/SwappedInternalCalls.h"

namespace AnimatorComponentBindingsTests
{
// Adds nothing to the base world. It gives these tests a suite of their own, and each of them
// creates the animator in the state it needs.
class AnimatorComponentBindingsTest : public EngineWorldTest
{
};

// An animator whose one bound output is a controller playable of the
// two-layer test controller.
class AnimatorWithControllerTest : public EngineWorldTest
{
protected:
    // Builds the chain from the inside out: a controller with clips, the animator, then a graph
    // whose output joins the two. The controller is not assigned to the animator itself; the
    // animator finds its parameters and states through the output that targets it.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Has to come before the graph is made, since the graph is requested from this manager;
        // TearDown destroys it again.
        CreateDirectorManager();
        // Behind a pointer so that TearDown can destroy the controller at a chosen moment, after
        // the animator and before the clips and the director.
        controller = std::make_unique<ScopedObject<AnimatorController>>();
        ControllerTestBuilder::FillTwoLayerController(**controller);
        // The slot is taken by reference, so the assignment in the loop writes into the
        // controller's own clip table.
        for (PPtr<AnimationClip>& slot : (*controller)->GetClips())
        {
            // The controller's slot is only a reference, so the fixture keeps the raw pointer in
            // order to delete the clip itself.
            clips.push_back(CreateObject<AnimationClip>());
            slot = PPtr<AnimationClip>(clips.back());
        }
        animator = CreateObject<::Animator>();
        managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
        graph = GetDirectorManager().CreateGraph();
        playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        // The double dereference goes through the unique pointer and then the scoped object to
        // reach the controller.
        playable->SetAnimatorController(&**controller);
        PlayableHandle handle{};
        AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Animation", &handle);
        // These two links are what the tests rest on: the source makes the playable feed this
        // output, and the target ties the output to the animator. Without the second the animator
        // would answer as one without a controller.
        output->SetSourcePlayable(playable);
        output->SetTarget(animator);
    }
    void TearDown() override
    {
        // Taken down from the user to the used: the animator first, then the controller, then the
        // clips the controller refers to, and the director with its graph before the world itself.
        Object::Delete(animator);
        controller.reset();
        for (AnimationClip* clip : clips)
            Object::Delete(clip);
        DestroyDirectorManager();
        EngineWorldTest::TearDown();
    }
    static System::String* Text(const char* text) { return System::String::New(text); }

    std::unique_ptr<ScopedObject<AnimatorController>> controller;
    // Owned by the fixture: created in SetUp, one for each clip slot, and deleted in TearDown.
    std::vector<AnimationClip*> clips;
    ::Animator* animator = nullptr;
    DazazEngine::Animator* managed = nullptr;
    // Obtained from the director manager and not deleted by the fixture. The playable below was in
    // turn created by this graph.
    PlayableGraph* graph = nullptr;
    AnimatorControllerPlayable* playable = nullptr;
};

TEST_F(AnimatorWithControllerTest, ParametersSetByNameOrHashReadBackAndFailuresAreLoggedUnderTheirText)
{
    using ControllerTestBuilder::NameID;
    // The calls below mix the two ways of addressing a parameter on purpose: a value set by name
    // is read by hash and the other way round, so both have to lead to the same slot.
    managed->SetFloat(Text("Speed"), 0.75f);
    EXPECT_FLOAT_EQ(0.75f, managed->GetFloat(Text("Speed")));
    managed->SetFloatHash(int(NameID("Blend")), 0.5f);
    EXPECT_FLOAT_EQ(0.5f, managed->GetFloatHash(int(NameID("Blend"))));
    managed->SetInteger(Text("Mode"), 3);
    EXPECT_EQ(3, managed->GetIntegerHash(int(NameID("Mode"))));
    managed->SetBoolHash(int(NameID("Crouch")), false);
    EXPECT_FALSE(managed->GetBool(Text("Crouch")));
    managed->SetBool(Text("Crouch"), true);
    EXPECT_TRUE(managed->GetBoolHash(int(NameID("Crouch"))));
    managed->SetTriggerHash(int(NameID("Jump")));
    // A trigger is read with the bool getter; it stays true until it is reset here, since no
    // evaluation runs in between that could consume it.
    EXPECT_TRUE(managed->GetBool(Text("Jump")));
    managed->ResetTriggerHash(int(NameID("Jump")));
    EXPECT_FALSE(managed->GetBool(Text("Jump")));
    // A damped set moves part of the way.
    managed->SetFloat(Text("Speed"), 0.0f);
    // Starts from 0 with target 1, damping time 1 and frame time 1. The result of one half fits a
    // share of frame time over damping time plus frame time: 1 / (1 + 1) of the distance.
    managed->SetFloatDamped(Text("Speed"), 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(0.5f, managed->GetFloat(Text("Speed")));
    EXPECT_FALSE(managed->IsParameterControlledByCurve(Text("Speed")));

    LogCapture log;
    // A failed read returns the zero of its type and logs a warning; it does not raise.
    EXPECT_EQ(0.0f, managed->GetFloat(Text("Missing")));
    // The parameter exists but is a float, so asking for an integer gives 0 and a message about
    // the type, not about a missing name.
    EXPECT_EQ(0, managed->GetInteger(Text("Speed")));
    managed->SetBoolHash(12345, true);
    EXPECT_EQ(1, log.CountMessages("Parameter 'Missing' does not exist.", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Parameter type 'Speed' does not match.", kLogTypeWarning));
    // A hash cannot be turned back into a name the controller does not know, so the warning prints
    // the number after the word Hash.
    EXPECT_EQ(1, log.CountMessages("Parameter 'Hash 12345' does not exist.", kLogTypeWarning));
}

// Parameter, layer and state names with a NUL are refused, never cut:
// "Speed\0X" is not the parameter "Speed".
TEST_F(AnimatorWithControllerTest, NamesHoldingANulAreRefusedNotCut)
{
    using namespace std::string_view_literals;
    using nul_strings::WithNul;
    // A known starting value: if the name were cut at the NUL, the refused set in the first row
    // would turn this into 0.75.
    managed->SetFloat(Text("Speed"), 0.25f);
    // Both result variables start at 1, which none of the refused calls returns, so the checks
    // show that an answer was really written.
    int32_t answer = 1;
    float value = 1.0f;
    // Each row pairs a call with the check of what it leaves behind. The setter changes nothing,
    // the getter gives 0, the layer lookup gives -1 as for an unknown layer, and the hash equals
    // that of a null name. The sv literals matter, because a plain C string would lose everything
    // from the NUL on.
    nul_strings::ExpectRefused({
        {"Animator parameter", "name", [&] { managed->SetFloat(WithNul("Speed\0X"sv), 0.75f); },
         [&] { EXPECT_FLOAT_EQ(0.25f, managed->GetFloat(Text("Speed"))); }},
        {"Animator parameter", "name", [&] { value = managed->GetFloat(WithNul("Speed\0X"sv)); },
         [&] { EXPECT_EQ(0.0f, value); }},
        {"Animator.GetLayerIndex", "name", [&] { answer = managed->GetLayerIndex(WithNul("Base Layer\0X"sv)); },
         [&] { EXPECT_EQ(-1, answer); }},
        {"Animator.StringToHash", "name", [&] { answer = DazazEngine::Animator::StringToHash(WithNul("Speed\0X"sv)); },
         [&] { EXPECT_EQ(DazazEngine::Animator::StringToHash(nullptr), answer); }},
    });
}

// A script that takes an animator's controller away (while its character
// walks) hears that the animator stops; clearing one that has none says
// nothing.
TEST_F(AnimatorWithControllerTest, AControllerSetToNullIsSaid)
{
    ::Animator* bare = CreateObject<::Animator>();
    // The animator has to sit on a game object, because the warning expected below names that
    // object.
    Make("KeeperBody")->GetGameObject().AddComponentInternal(bare);
    auto* script = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(bare));
    // Assigned through the managed property, unlike the fixture's animator, so that there is a
    // controller for the script to take away.
    script->set_runtimeAnimatorController(
        static_cast<DazazEngine::RuntimeAnimatorController*>(GetScriptingWrapper(&**controller)));
    ASSERT_NE(nullptr, bare->GetRuntimeAnimatorController());
    {
        LogCapture log;
        script->set_runtimeAnimatorController(nullptr);
        // Exactly one message in total, so the text checked next is not accompanied by another.
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ(1, log.CountMessages("Animator 'KeeperBody': its controller is set to null; it stops animating",
                                       kLogTypeWarning));
        EXPECT_EQ(nullptr, bare->GetRuntimeAnimatorController());
    }
    LogCapture log;
    // The controller is already null, so this set changes nothing and has to stay silent.
    script->set_runtimeAnimatorController(nullptr);
    EXPECT_TRUE(log.messages.empty());
}

// Hostile numbers from scripts are refused before they reach the controller:
// one warning naming the member and the value, and what the animator had
// stays (a refused cross-fade starts no transition).
TEST_F(AnimatorWithControllerTest, HostileParameterValuesAndDurationsAreRefused)
{
    using ControllerTestBuilder::NameID;
    // Both kinds of value are needed, since neither stands for the other: comparisons with nan are
    // false, while infinity orders normally and passes a plain test for being at least 0.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // Below the Idle -> Run threshold, so that nothing else starts a transition.
    managed->SetFloat(Text("Speed"), 0.25f);
    // Set to a value the refused call for the same layer must leave alone; it is read back after
    // the table.
    managed->SetLayerWeight(1, 0.5f);
    struct Case
    {
        std::function<void()> call;
        const char* warning;
    };
    // The expected text names the script's member and its argument. Setting by name and by hash
    // therefore both report Animator.SetFloat, and the internal IK forms report the public name. A
    // negative duration is refused as well, with its own value in the text.
    const Case kCases[] = {
        {[&] { managed->SetFloat(Text("Speed"), kNaN); }, "Animator.SetFloat(value): nan is not finite"},
        {[&] { managed->SetFloatHash(int(NameID("Speed")), -kInf); }, "Animator.SetFloat(value): -inf is not finite"},
        {[&] { managed->SetFloatDamped(Text("Speed"), 1.0f, -kInf, 0.1f); },
         "Animator.SetFloat(dampTime): -inf is not finite"},
        {[&] { managed->SetFloatDamped(Text("Speed"), 1.0f, 0.1f, kNaN); },
         "Animator.SetFloat(deltaTime): nan is not finite"},
        {[&] { managed->SetLayerWeight(1, kNaN); }, "Animator.SetLayerWeight(weight): nan is not finite"},
        {[&] { managed->CrossFade(int(NameID("Idle")), kNaN, 0, 0.0f); },
         "Animator.CrossFade(transitionDuration): nan is not finite and at least 0"},
        {[&] { managed->CrossFade(int(NameID("Idle")), -2.0f, 0, 0.0f); },
         "Animator.CrossFade(transitionDuration): -2 is not finite and at least 0"},
        {[&] { managed->CrossFadeInFixedTime(int(NameID("Idle")), kInf, 0, 0.0f); },
         "Animator.CrossFadeInFixedTime(transitionDuration): inf is not finite and at least 0"},
        {[&] { managed->set_playbackTime(kNaN); }, "Animator.playbackTime: nan is not finite"},
        {[&] { managed->Update(kNaN); }, "Animator.Update: nan is not finite"},
        {[&] { managed->SetIKPositionWeightInternal(0, kNaN); },
         "Animator.SetIKPositionWeight(value): nan is not finite"},
        {[&] { managed->SetIKRotationWeightInternal(0, kInf); },
         "Animator.SetIKRotationWeight(value): inf is not finite"},
        {[&] { managed->SetIKHintPositionWeightInternal(0, kNaN); },
         "Animator.SetIKHintPositionWeight(value): nan is not finite"},
        {[&] { managed->SetLookAtWeightInternal(1.0f, 1.0f, kNaN, 0.0f, 0.5f); },
         "Animator.SetLookAtWeight(headWeight): nan is not finite"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        c.call();
        // An assertion and not an expectation, because the next lines read the first message and
        // need it to exist.
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        EXPECT_EQ(c.warning, log.messages[0].text);
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
    }
    EXPECT_FLOAT_EQ(0.25f, managed->GetFloat(Text("Speed")));
    EXPECT_FLOAT_EQ(0.5f, managed->GetLayerWeight(1));
    // A cross-fade is a request that takes effect at an evaluation, so the graph has to step once
    // before the absence of a transition means anything.
    graph->EvaluateNow(0.1);
    EXPECT_FALSE(managed->IsInTransition(0));

    // A damping time not above 0 sets the target at once, and a negative
    // frame time counts by its size: both are requests, not refusals.
    LogCapture log;
    // The negative damping time skips the damping: the value goes from 0.25 straight to the target
    // 0.5.
    managed->SetFloatDamped(Text("Speed"), 0.5f, -1.0f, 0.1f);
    EXPECT_FLOAT_EQ(0.5f, managed->GetFloat(Text("Speed")));
    // From 0.5 towards 0.1 with damping 0.1 and a frame time whose size is 0.1: half of the
    // distance of -0.4 is taken, which gives 0.3. Taken with its sign, the frame time would have
    // made the damping and frame times add up to 0.
    managed->SetFloatDamped(Text("Speed"), 0.1f, 0.1f, -0.1f);
    EXPECT_FLOAT_EQ(0.3f, managed->GetFloat(Text("Speed")));
    EXPECT_TRUE(log.messages.empty());
}

// Poses, goals, targets and times from scripts that are no numbers would
// reach the solvers and the state clocks of every later frame: each is refused
// with one warning and the animator keeps what it had.
TEST_F(AnimatorWithControllerTest, HostilePosesGoalsAndTimesAreRefused)
{
    using ControllerTestBuilder::NameID;
    using DazazEngine::Quaternion;
    using DazazEngine::Vector3;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // The first two rows try to replace this speed with nan and infinity; it is read back once the
    // table is done.
    managed->set_speed(2.0f);
    struct Case
    {
        std::function<void()> call;
        const char* warning;
    };
    // For vectors and rotations the warning prints the whole value, also when just one component
    // is bad. The bad component sits in a different place from row to row, so checking the first
    // one alone would not pass.
    const Case kCases[] = {
        {[&] { managed->set_speed(kNaN); }, "Animator.speed: nan is not finite"},
        {[&] { managed->set_speed(kInf); }, "Animator.speed: inf is not finite"},
        {[&] { managed->set_feetPivotActive(kNaN); }, "Animator.feetPivotActive: nan is not finite"},
        {[&] { managed->SetTarget(1, kNaN); }, "Animator.SetTarget(targetNormalizedTime): nan is not finite"},
        {[&] {
             managed->SetBodyPositionInternal(Vector3{kNaN, 0.0f, 0.0f});
         },
         "Animator.bodyPosition: (nan, 0, 0) is not finite"},
        {[&] {
             managed->SetBodyRotationInternal(Quaternion{0.0f, 0.0f, 0.0f, kInf});
         },
         "Animator.bodyRotation: (0, 0, 0, inf) is not finite"},
        {[&] {
             managed->SetIKPositionInternal(0, Vector3{0.0f, -kInf, 0.0f});
         },
         "Animator.SetIKPosition(goalPosition): (0, -inf, 0) is not finite"},
        {[&] {
             managed->SetIKRotationInternal(1, Quaternion{kNaN, 0.0f, 0.0f, 1.0f});
         },
         "Animator.SetIKRotation(goalRotation): (nan, 0, 0, 1) is not finite"},
        {[&] {
             managed->SetIKHintPositionInternal(2, Vector3{0.0f, 0.0f, kNaN});
         },
         "Animator.SetIKHintPosition(hintPosition): (0, 0, nan) is not finite"},
        {[&] {
             managed->SetLookAtPositionInternal(Vector3{kInf, 0.0f, 0.0f});
         },
         "Animator.SetLookAtPosition(lookAtPosition): (inf, 0, 0) is not finite"},
        {[&] {
             managed->SetBoneLocalRotationInternal(3, Quaternion{0.0f, kNaN, 0.0f, 1.0f});
         },
         "Animator.SetBoneLocalRotation(rotation): (0, nan, 0, 1) is not finite"},
        {[&] {
             managed->AnimatorSetRootPosition(Vector3{kNaN, 1.0f, 2.0f});
         },
         "Animator.rootPosition: (nan, 1, 2) is not finite"},
        {[&] {
             managed->AnimatorSetRootRotation(Quaternion{0.0f, 0.0f, kInf, 1.0f});
         },
         "Animator.rootRotation: (0, 0, inf, 1) is not finite"},
        {[&]
         {
             DazazEngine::MatchTargetWeightMask mask{};
             // The mask carries three position weights and one rotation weight, and the warning
             // shows them as four numbers in that order.
             mask.MatchTargetWeightMaskConstruct(Vector3{1.0f, 1.0f, kNaN}, 0.0f);
             managed->AnimatorMatchTarget(Vector3{}, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, 0, mask, 0.0f, 1.0f);
         },
         "Animator.MatchTarget(weightMask): (1, 1, nan, 0) is not finite"},
        {[&]
         {
             // This mask is left at its default and is acceptable, so the single warning comes
             // from the start time.
             DazazEngine::MatchTargetWeightMask mask{};
             managed->AnimatorMatchTarget(Vector3{}, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, 0, mask, kNaN, 1.0f);
         },
         "Animator.MatchTarget(startNormalizedTime): nan is not finite"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        c.call();
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        EXPECT_EQ(c.warning, log.messages[0].text);
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
    }
    // Two refused sets later the speed is what the script gave last.
    EXPECT_FLOAT_EQ(2.0f, managed->get_speed());

    // A play time that is no number starts nothing; negative infinity keeps
    // its meaning ("from the start unless already playing").
    for (float time : {kNaN, kInf})
    {
        // A new capture for each time, so that the count of one belongs to this play request
        // alone.
        LogCapture log;
        managed->PlayHash(int(NameID("Run")), 0, time);
        ASSERT_EQ(1u, log.messages.size()) << log.ConsoleText();
        // Searches for a part of the text, since this warning comes from deeper down, where the
        // request to change state is made, and not from the managed member's name.
        EXPECT_NE(std::string::npos, log.messages[0].text.find("GotoState(time)")) << log.messages[0].text;
        graph->EvaluateNow(0.1);
        // After a full step the layer is still in Idle, so the refused request was dropped and not
        // kept for later.
        EXPECT_EQ(int(NameID("Idle")), managed->GetCurrentAnimatorStateInfo(0).m_NameHash);
    }
    LogCapture log;
    // Not finite either, yet accepted: it is the value the shorter play forms pass when the script
    // gives no time, so refusing it would break them.
    managed->PlayHash(int(NameID("Run")), 0, -kInf);
    EXPECT_TRUE(log.messages.empty()) << log.ConsoleText();
    graph->EvaluateNow(0.1);
    // The same request as in the loop now arrives, which shows that the two refusals were about
    // the time and not about the state.
    EXPECT_EQ(int(NameID("Run")), managed->GetCurrentAnimatorStateInfo(0).m_NameHash);
}

// A script's parameters by hash, damped floats, plays and cross-fades in
// fixed time reach the controller playable the graph evaluates; the
// animator's own flags read back.
TEST_F(AnimatorWithControllerTest, AScriptsHashParametersAndFixedTimePlaysReachTheEvaluatedController)
{
    using ControllerTestBuilder::NameID;
    // Kept as signed integers, the form in which the managed calls and the state records hold
    // their hashes.
    const int idle = int(NameID("Idle")), run = int(NameID("Run"));
    managed->SetIntegerHash(int(NameID("Mode")), 2);
    EXPECT_EQ(2, managed->GetInteger(Text("Mode")));
    // A damped float moves a share of the way in a frame.
    managed->SetFloatHashDamped(int(NameID("Speed")), 1.0f, 0.5f, 0.1f);
    const float speed = managed->GetFloat(Text("Speed"));
    // Only the bounds are checked: the value has left its start but has not reached the target of
    // 1 after one frame of 0.1 with a damping time of 0.5.
    EXPECT_GT(speed, 0.0f);
    EXPECT_LT(speed, 1.0f);

    graph->EvaluateNow(0.1);
    EXPECT_EQ(idle, managed->GetCurrentAnimatorStateInfo(0).m_NameHash);
    // Nothing changes yet; the request is taken up by the evaluation that follows, and the state
    // is read after it.
    managed->PlayInFixedTime(run, 0, 0.25f);
    graph->EvaluateNow(0.1);
    EXPECT_EQ(run, managed->GetCurrentAnimatorStateInfo(0).m_NameHash);
    // Half a second of fade against a step of 0.1 leaves the layer in the middle of the
    // transition, which the next checks need: the state being faded to exists as the next state
    // only during that time.
    managed->CrossFadeInFixedTime(idle, 0.5f, 0, 0.0f);
    graph->EvaluateNow(0.1);
    EXPECT_TRUE(managed->IsInTransition(0));
    EXPECT_EQ(idle, managed->GetNextAnimatorStateInfo(0).m_NameHash);
    EXPECT_GT(managed->GetNextAnimatorClipInfoCount(0), 0);

    // The flags are driven to both values, so a setter that ignores its argument fails whichever
    // default the flag has.
    managed->set_applyRootMotion(true);
    EXPECT_TRUE(managed->get_applyRootMotion());
    managed->set_applyRootMotion(false);
    EXPECT_FALSE(managed->get_applyRootMotion());
    managed->set_logWarnings(false);
    EXPECT_FALSE(managed->get_logWarnings());
    managed->set_logWarnings(true);
    EXPECT_TRUE(managed->get_logWarnings());
    EXPECT_EQ(animator->m_HasTransformHierarchy, managed->get_hasTransformHierarchy());
    // A generic animator has no gravity to weigh.
    EXPECT_EQ(0.0f, managed->get_gravityWeight());
    // Without a human pose there is no body to match.
    DazazEngine::MatchTargetWeightMask mask{};
    // All weights are 1, so the match below is turned down for want of a human pose and not
    // because the mask asks for nothing.
    mask.MatchTargetWeightMaskConstruct(DazazEngine::Vector3{1.0f, 1.0f, 1.0f}, 1.0f);
    managed->AnimatorMatchTarget(DazazEngine::Vector3{1.0f, 0.0f, 0.0f},
                                 DazazEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f}, 1, mask, 0.0f, 0.9f);
    EXPECT_FALSE(managed->get_isMatchingTarget());
    // Followed by an evaluation before the value is read, so what survives is the integer the
    // rebuilt bindings really run with.
    managed->Rebind();
    graph->EvaluateNow(0.1);
    EXPECT_EQ(2, managed->GetInteger(Text("Mode"))) << "a rebind keeps the controller's values";
}

TEST_F(AnimatorWithControllerTest, LayersAndStatesComeFromTheControllerPlayable)
{
    using ControllerTestBuilder::NameID;
    // The first checks compare the managed view with the known test controller: two layers, of
    // which index 1 is Upper, and -1 for a name that no layer has.
    EXPECT_EQ(2, managed->get_layerCount());
    EXPECT_EQ("Upper", managed->GetLayerName(1)->ToUtf8());
    EXPECT_EQ(1, managed->GetLayerIndex(Text("Upper")));
    EXPECT_EQ(-1, managed->GetLayerIndex(Text("Nothing")));
    EXPECT_FLOAT_EQ(0.5f, managed->GetLayerWeight(1));
    managed->SetLayerWeight(1, 0.25f);
    // Read from the playable and not through the managed getter, so a value cached on the managed
    // side could not pass for one that arrived.
    EXPECT_FLOAT_EQ(0.25f, playable->GetLayerWeight(1));
    EXPECT_EQ(5, managed->get_parameterCount());
    auto* parameters = managed->get_parameters();
    ASSERT_NE(nullptr, parameters);
    ASSERT_EQ(5, parameters->get_Length());
    // The native records serve as the expected side; the loop compares them with the managed
    // objects one by one and in the same order.
    const dynamic_array<AnimatorControllerParameter> records = playable->GetParameters();
    for (int i = 0; i < 5; ++i)
    {
        DazazEngine::AnimatorControllerParameter* parameter = (*parameters)[i];
        ASSERT_NE(nullptr, parameter);
        EXPECT_EQ(records[size_t(i)].name.c_str(), parameter->get_name()->ToUtf8());
        EXPECT_EQ(records[size_t(i)].type, parameter->get_type());
        EXPECT_EQ(records[size_t(i)].defaultFloat, parameter->get_defaultFloat());
        EXPECT_EQ(records[size_t(i)].defaultInt, parameter->get_defaultInt());
        EXPECT_EQ(records[size_t(i)].defaultBool, parameter->get_defaultBool());
    }
    // Fixed values on top of the comparison: if both lists were empty of content in the same way,
    // the loop alone would still agree.
    EXPECT_EQ("Speed", (*parameters)[0]->get_name()->ToUtf8());
    EXPECT_EQ(0.25f, (*parameters)[0]->get_defaultFloat());
    // Accepts either form of the name, since the check is that the layer knows the state and not
    // how its path is spelled.
    EXPECT_TRUE(managed->HasState(0, int(NameID("Base.Run"))) || managed->HasState(0, int(NameID("Run"))));

    // A step of no length brings the layer into its first state without moving time on, so there
    // is a state to report.
    graph->EvaluateNow(0.0);
    DazazEngine::AnimatorStateInfo info = managed->GetCurrentAnimatorStateInfo(0);
    AnimatorStateInfo native;
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, 0, native));
    EXPECT_EQ(native.nameHash, info.m_NameHash);
    EXPECT_EQ(native.fullPathHash, info.m_FullPathHash);
    EXPECT_EQ(int(NameID("Idle")), info.m_NameHash);

    // A play is a request the next step takes.
    managed->Play(Text("Run"), 0, 0.0f);
    graph->EvaluateNow(0.1);
    EXPECT_EQ(int(NameID("Run")), managed->GetCurrentAnimatorStateInfo(0).m_NameHash);
    // A play switches states directly, so no transition is left behind, in contrast to the
    // cross-fade below.
    EXPECT_FALSE(managed->IsInTransition(0));
    managed->CrossFade(int(NameID("Idle")), 0.5f, 0, 0.0f);
    graph->EvaluateNow(0.1);
    // One step of 0.1 does not finish the fade, so Idle is reported as the next state and not yet
    // as the current one.
    EXPECT_TRUE(managed->IsInTransition(0));
    EXPECT_EQ(int(NameID("Idle")), managed->GetNextAnimatorStateInfo(0).m_NameHash);
}

TEST_F(AnimatorWithControllerTest, TheTransitionInfoCopiesTheControllerPlayablesFieldByField)
{
    using ControllerTestBuilder::NameID;
    // Brings the layer into its first state before the play request is made.
    graph->EvaluateNow(0.0);
    managed->Play(Text("Run"), 0, 0.0f);
    graph->EvaluateNow(0.1);
    managed->CrossFade(int(NameID("Idle")), 0.5f, 0, 0.0f);
    graph->EvaluateNow(0.1);
    // The second step is what moves the transition forward: the first one takes up the request,
    // and the normalized time has to be above 0 for the check below.
    graph->EvaluateNow(0.1);
    ASSERT_TRUE(managed->IsInTransition(0));
    AnimatorTransitionInfo native;
    ASSERT_TRUE(playable->GetAnimatorTransitionInfo(0, native));
    const DazazEngine::AnimatorTransitionInfo info = managed->GetAnimatorTransitionInfo(0);
    EXPECT_EQ(native.fullPathHash, info.get_fullPathHash());
    EXPECT_EQ(native.userNameHash, info.get_userNameHash());
    EXPECT_EQ(native.nameHash, info.get_nameHash());
    EXPECT_FLOAT_EQ(native.normalizedTime, info.get_normalizedTime());
    EXPECT_GT(info.get_normalizedTime(), 0.0f);
    // The native field is a number and the managed one a bool, so the comparison goes through a
    // test against zero.
    EXPECT_EQ(native.anyState != 0, info.get_anyState());
    EXPECT_EQ(native.transitionType, info.m_TransitionKind);

    // A layer the controller does not have leaves the struct zeroed.
    LogCapture log;
    // The controller has two layers, so index 7 is outside it. The struct comes back zeroed and no
    // exception is raised.
    const DazazEngine::AnimatorTransitionInfo none = managed->GetAnimatorTransitionInfo(7);
    EXPECT_EQ(0, none.get_fullPathHash());
    EXPECT_EQ(0.0f, none.get_normalizedTime());
    EXPECT_FALSE(none.get_anyState());
}

TEST_F(AnimatorWithControllerTest, OnlyACurveDrivenParameterReadsAsControlledByACurve)
{
    using ControllerTestBuilder::NameID;
    // A curve of the animator drives "Blend".
    GenericBinding bindings[1];
    // The binding refers to the parameter by the hash of its name, the same hash a script's lookup
    // produces, and that is how the two are matched.
    bindings[0].attribute = NameID("Blend");
    bindings[0].typeID = 95;
    ossira::memory::OssiraAllocator heap{kMemAnimation};
    // A layout for a single float, the type of the parameter being driven. It comes from the
    // allocator above and is returned to the same one at the end.
    ossira::ValueArrayConstant* layout = ossira::ValueArrayConstantCreateUniform(ossira::kFloatType, 1, heap);
    AnimationEvaluationConstant constant;
    // The constant merely points to the layout and to the local array of bindings, so both have to
    // outlive the time the playable spends allocated.
    constant.valueLayout = layout;
    constant.genericBindings = bindings;
    constant.genericBindingCount = 1;
    playable->AllocateImpl(constant);

    // Resolved by the full signature and called directly, so both forms are tested at the engine's
    // boundary without the managed member in between.
    auto* byID = ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr, SInt32)>(
        "DazazEngine.Animator::IsParameterControlledByCurveID(System.Int32)");
    auto* byName = ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr, ScriptingStringPtr)>(
        "DazazEngine.Animator::IsParameterControlledByCurveString(System.String)");
    ASSERT_NE(nullptr, byID);
    ASSERT_NE(nullptr, byName);
    ScriptingObjectPtr self = GetScriptingWrapper(animator);
    struct Case
    {
        const char* name;
        bool controlled;
        int warnings;
    };
    // A parameter that exists but is not driven answers false in silence; a name the controller
    // does not have answers false with a warning.
    const Case cases[] = {{"Blend", true, 0}, {"Speed", false, 0}, {"Missing", false, 1}};
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(c.controlled, byID(self, SInt32(NameID(c.name)))) << c.name;
        EXPECT_EQ(c.controlled, byName(self, Text(c.name))) << c.name;
        // Both forms run inside one capture, so the expected number doubles: a row with one
        // warning has to show two. The searched ending is common to the messages for a name and
        // for a hash.
        EXPECT_EQ(2 * c.warnings, log.CountMessages("does not exist.", kLogTypeWarning)) << c.name;
    }
    // Has to come before the layout is destroyed, because the playable was allocated from a
    // constant that points to it.
    playable->Deallocate();
    ossira::ValueArrayConstantDestroy(layout, heap);
}

TEST_F(AnimatorWithControllerTest, ClipInfosFillNewArraysOrTheScriptsListInPlace)
{
    // Without an evaluation no state is active yet, and there would be no clip infos to copy.
    graph->EvaluateNow(0.0);
    ScriptingObjectPtr self = GetScriptingWrapper(animator);
    EXPECT_EQ(playable->GetAnimatorClipInfoCount(0, true), managed->GetCurrentAnimatorClipInfoCount(0));
    dynamic_array<AnimatorClipInfo> native(kMemTempAlloc);
    playable->GetAnimatorClipInfo(0, true, native);
    const int count = int(native.size());
    // Guards the reads of the first element below, and makes sure that the copying has something
    // to copy.
    ASSERT_LT(0, count);

    auto* current = ro2ded::ResolveTypedInternalCall<ScriptingArrayPtr(ScriptingObjectPtr, SInt32)>(
        "DazazEngine.Animator::GetCurrentAnimatorClipInfo(System.Int32)");
    ASSERT_NE(nullptr, current);
    auto* array = reinterpret_cast<System::ArrayOf<DazazEngine::AnimatorClipInfo>*>(current(self, 0));
    ASSERT_EQ(count, array->get_Length());
    EXPECT_EQ(native[0].weight, (*array)[0].m_ClipWeight);
    EXPECT_EQ(native[0].clipInstanceID, (*array)[0].m_ClipInstanceID);

    using ClipInfoList = System::Collections::Generic::List<DazazEngine::AnimatorClipInfo>;
    auto* fill = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, SInt32, bool, ScriptingObjectPtr)>(
        "DazazEngine.Animator::GetAnimatorClipInfoInternal(System.Int32,System.Boolean,System.Object)");
    ASSERT_NE(nullptr, fill);
    auto* list = ro2ded::New<ClipInfoList>();
    // Three elements more than needed, so that a kept array can be told from one made to measure.
    auto* large = System::ArrayOf<DazazEngine::AnimatorClipInfo>::New(count + 3);
    list->_items = large;
    // The version is what a running enumeration compares to notice a change, so each fill has to
    // raise it: 5 becomes 6 here and 7 after the second fill.
    list->_version = 5;
    fill(self, 0, true, reinterpret_cast<ScriptingObjectPtr>(list));
    EXPECT_EQ(large, list->_items) << "a large enough array is kept";
    // The size is the number of clips and not the length of the array, which still has three
    // unused places at its end.
    EXPECT_EQ(count, list->_size);
    EXPECT_EQ(6, list->_version);
    EXPECT_EQ(native[0].weight, (*large)[0].m_ClipWeight);
    // An array without room forces the other path: it is replaced by a new one of exactly the
    // needed length.
    list->_items = System::ArrayOf<DazazEngine::AnimatorClipInfo>::New(0);
    fill(self, 0, true, reinterpret_cast<ScriptingObjectPtr>(list));
    EXPECT_EQ(count, list->_items->get_Length());
    EXPECT_EQ(7, list->_version);
}

TEST_F(AnimatorComponentBindingsTest, UnboundAndGenericAnimatorsAnswerRootAndHumanQueriesWithDefaults)
{
    ::Animator* animator = CreateObject<::Animator>();
    ScriptingObjectPtr self = GetScriptingWrapper(animator);
    auto* rootRotation = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, Quaternionf*)>(
        "DazazEngine.Animator::INTERNAL_get_rootRotation(DazazEngine.Quaternion&)");
    ASSERT_NE(nullptr, rootRotation);
    // Starts with numbers that are no default, so the identity found afterwards was written by the
    // call. The vector of ones further down does the same for the goal position.
    Quaternionf q(1.0f, 2.0f, 3.0f, 4.0f);
    rootRotation(self, &q);
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), q);
    auto* goal = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, SInt32, Vector3f*)>(
        "DazazEngine.Animator::INTERNAL_CALL_GetIKPositionInternal(DazazEngine.Animator,DazazEngine.AvatarIKGoal,"
        "DazazEngine.Vector3&)");
    ASSERT_NE(nullptr, goal);
    Vector3f v(1.0f, 1.0f, 1.0f);
    // The goals run from 0 to 3, so 4 is the first index outside them; the answer is the origin.
    // The animator is unbound as well, so there is no pose to read.
    goal(self, 4, &v);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), v);

    // Its own address serves as a handle that is certainly not null, and 9 as a version that is
    // not zero; the call has to overwrite both.
    ScriptingPlayableGraph graph{&graph, 9};
    auto* currentGraph = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, ScriptingPlayableGraph*)>(
        "DazazEngine.Animator::InternalGetCurrentGraph(DazazEngine.Experimental.Director.PlayableGraph&)");
    ASSERT_NE(nullptr, currentGraph);
    currentGraph(self, &graph);
    EXPECT_EQ(nullptr, graph.handle);
    EXPECT_EQ(0, graph.version);

    auto* matching =
        ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr)>("DazazEngine.Animator::get_isMatchingTarget()");
    auto* interrupt = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, bool)>(
        "DazazEngine.Animator::InterruptMatchTarget(System.Boolean)");
    ASSERT_NE(nullptr, matching);
    ASSERT_NE(nullptr, interrupt);
    // Written directly, since an animator without a human pose cannot start a match through its
    // own call.
    animator->m_MatchStart = 0.5f;
    EXPECT_TRUE(matching(self));
    interrupt(self, true);
    EXPECT_TRUE(animator->m_CompleteMatch);
    // Interrupting with completion only marks the match, and it goes on until an evaluation
    // finishes it. Without completion, as below, it ends at once and the state hash goes to -1.
    EXPECT_TRUE(matching(self)) << "completed at the next evaluation";
    interrupt(self, false);
    EXPECT_FALSE(matching(self));
    EXPECT_EQ(-1, animator->m_MatchStateHash);
    Object::Delete(animator);
}

// A bound humanoid animator keeps the scripts' look-at, goal and hint values
// in its human pose: the look-at weights as the solver reads them (clamp,
// then body, head and eyes scaled by the weight), goal rotations through the
// goal's axis. A generic animator and goals out of range keep nothing.
TEST_F(AnimatorComponentBindingsTest, AHumanoidAnimatorKeepsTheScriptsIKValuesInItsHumanPose)
{
    HumanRig::Rig human;
    // Shared by both rounds of the loop and handed just to the humanoid animator; it outlives the
    // objects made in each round.
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(human.avatar, NameIDTable());
    struct Case
    {
        const char* name;
        bool humanoid;
    };
    for (const Case& c : {Case{"humanoid", true}, Case{"generic", false}})
    {
        GameObjectFactory objects;
        GameObject* go = objects.Make("Character");
        auto* animator = static_cast<::Animator*>(AddComponentUnchecked(*go, TypeOf<::Animator>()));
        auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
        if (c.humanoid)
            animator->SetAvatar(avatar.object);
        // Both kinds have to bind. The difference the rest relies on is that only the humanoid
        // then owns a human pose, which the next line checks.
        ASSERT_TRUE(animator->EnsureInitialized()) << c.name;
        ASSERT_EQ(c.humanoid, animator->GetHumanPose() != nullptr) << c.name;

        // An overall weight of 0.5 with body, head and eyes at 1 and a clamp of 0.25. The pose is
        // to hold the clamp first and then 0.5 times 1 for each of the others.
        managed->SetLookAtWeightInternal(0.5f, 1.0f, 1.0f, 1.0f, 0.25f);
        managed->SetIKPositionWeightInternal(2, 0.75f);
        // One past the last goal. Nothing may be stored for it, and reading it back further down
        // gives 0 for the humanoid too.
        managed->SetIKPositionWeightInternal(4, 0.5f);
        managed->SetIKHintPositionInternal(3, DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
        // A quarter turn about the y axis: sine and cosine of 45 degrees are both the square root
        // of one half.
        const DazazEngine::Quaternion turn{0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
        managed->SetIKRotationInternal(1, turn);
        if (c.humanoid)
        {
            const ossira::human::HumanPose& pose = *animator->GetHumanPose();
            EXPECT_EQ(0.25f, pose.m_LookAtWeight.x);
            EXPECT_EQ(0.5f, pose.m_LookAtWeight.y);
            EXPECT_EQ(0.5f, pose.m_LookAtWeight.z);
            EXPECT_EQ(0.5f, pose.m_LookAtWeight.w);
            EXPECT_EQ(0.75f, pose.m_GoalArray[2].m_WeightT);
            // The hint is stored in the goal entry with the same index, not in an array of its
            // own.
            EXPECT_EQ(2.0f, pose.m_GoalArray[3].m_HintT.y);
        }
        EXPECT_EQ(c.humanoid ? 0.75f : 0.0f, managed->GetIKPositionWeightInternal(2)) << c.name;
        EXPECT_EQ(0.0f, managed->GetIKPositionWeightInternal(4)) << c.name;
        EXPECT_EQ(c.humanoid ? 2.0f : 0.0f, managed->GetIKHintPositionInternal(3).y) << c.name;
        // The rotation reads back as set, whatever the goal's axis.
        const DazazEngine::Quaternion back = managed->GetIKRotationInternal(1);
        // The generic animator has nowhere to keep the rotation, so it answers the identity and
        // not the zero rotation.
        const DazazEngine::Quaternion expected = c.humanoid ? turn : DazazEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
        // A tolerance is needed because the value is multiplied by the goal's axis rotation when
        // stored and turned back when read, which costs some precision.
        EXPECT_NEAR(expected.y, back.y, 1e-5f) << c.name;
        EXPECT_NEAR(expected.w, back.w, 1e-5f) << c.name;
        objects.DeleteAll();
    }
}

// The avatar a script gives an animator describes it to scripts: human, its
// scale and feet, without root motion, optimizable; a bound animator takes
// its root position from a script and is outside its IK pass; the avatar
// taken away, the animator answers as a generic one.
TEST_F(AnimatorComponentBindingsTest, TheAvatarAScriptGivesDescribesTheAnimator)
{
    HumanRig::Rig human;
    // Set to 1.5 because an animator without a human answers 1, so the scale read below can come
    // from the avatar alone.
    human.human->m_Scale = 1.5f;
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(human.avatar, NameIDTable());
    GameObjectFactory objects;
    GameObject* go = objects.Make("Character");
    auto* animator = static_cast<::Animator*>(AddComponentUnchecked(*go, TypeOf<::Animator>()));
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    auto* managedAvatar = reinterpret_cast<DazazEngine::Avatar*>(GetScriptingWrapper(avatar.object));
    ASSERT_NE(nullptr, managedAvatar);
    managed->set_avatar(managedAvatar);
    EXPECT_EQ(avatar.object, static_cast<Avatar*>(animator->GetAvatarReference()));
    // The very same managed object has to come back, not a second wrapper for the same avatar.
    EXPECT_EQ(managedAvatar, managed->get_avatar());
    EXPECT_TRUE(managed->get_isHuman());
    EXPECT_EQ(1.5f, managed->get_humanScale());
    EXPECT_FALSE(managed->get_hasRootMotion());
    EXPECT_TRUE(managed->get_isOptimizable());
    const float feet = ossira::human::HumanFootBottomHeight(human.human, true);
    // An animator without a human answers 0 here, so a computed height of 0 would make the next
    // comparison meaningless.
    EXPECT_GT(feet, 0.0f);
    EXPECT_EQ(feet, managed->get_leftFeetBottomHeight());

    // The root pose exists from here on; on an animator that is not initialised the same write is
    // dropped and the origin is read.
    ASSERT_TRUE(animator->EnsureInitialized());
    managed->AnimatorSetRootPosition(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), animator->GetRootPosition());
    EXPECT_EQ(2.0f, managed->AnimatorGetRootPosition().y);
    EXPECT_FALSE(managed->CheckIfInIKPassInternal());

    // Takes the avatar away from an animator that is already bound. The human answers have to fall
    // back to their defaults at once, with no new initialisation in between.
    managed->set_avatar(nullptr);
    EXPECT_EQ(nullptr, static_cast<Avatar*>(animator->GetAvatarReference()));
    EXPECT_FALSE(managed->get_isHuman());
    EXPECT_EQ(1.0f, managed->get_humanScale());
    EXPECT_EQ(0.0f, managed->get_leftFeetBottomHeight());
    EXPECT_FALSE(managed->get_isOptimizable());
    objects.DeleteAll();
}

// A bound humanoid keeps a script's body, goal, hint, look-at, root and
// target values where its evaluation reads them.
TEST_F(AnimatorComponentBindingsTest, AHumanoidKeepsTheScriptsBodyGoalRootAndTargetValues)
{
    using DazazEngine::Quaternion;
    using DazazEngine::Vector3;
    HumanRig::Rig human;
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(human.avatar, NameIDTable());
    GameObjectFactory objects;
    GameObject* go = objects.Make("Character");
    auto* animator = static_cast<::Animator*>(AddComponentUnchecked(*go, TypeOf<::Animator>()));
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    animator->SetAvatar(avatar.object);
    ASSERT_TRUE(animator->EnsureInitialized());
    // A reference into the animator's own pose, taken once, so the later reads see what the
    // setters in between have stored. It depends on the bindings made above.
    const ossira::human::HumanPose& pose = *animator->GetHumanPose();
    const float h = std::sqrt(0.5f);

    managed->SetBodyPositionInternal(Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(2.0f, managed->GetBodyPositionInternal().y);
    managed->SetBodyRotationInternal(Quaternion{0.0f, h, 0.0f, h});
    // Near and not equal, because a rotation can pick up rounding on its way into the pose and
    // back; the positions and weights are compared exactly.
    EXPECT_NEAR(h, managed->GetBodyRotationInternal().y, 1e-5f);
    managed->SetIKPositionInternal(0, Vector3{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(5.0f, managed->GetIKPositionInternal(0).y);
    managed->SetIKRotationWeightInternal(1, 0.5f);
    EXPECT_EQ(0.5f, managed->GetIKRotationWeightInternal(1));
    // The managed getter and the pose are both checked, so a value kept in some place the
    // evaluation does not read would be noticed.
    EXPECT_EQ(0.5f, pose.m_GoalArray[1].m_WeightR);
    managed->SetIKHintPositionWeightInternal(2, 0.25f);
    EXPECT_EQ(0.25f, managed->GetHintWeightPositionInternal(2));
    managed->SetLookAtPositionInternal(Vector3{0.0f, 1.5f, 2.0f});
    // Read from the pose, since no managed getter for the look-at position is used here.
    EXPECT_EQ(1.5f, pose.m_LookAtPosition.y);
    // The flag false selects the right foot, as true selects the left one; the expected height is
    // computed from the same human the avatar was built with.
    EXPECT_EQ(ossira::human::HumanFootBottomHeight(human.human, false), managed->get_rightFeetBottomHeight());

    managed->AnimatorSetRootRotation(Quaternion{0.0f, 0.0f, h, h});
    EXPECT_NEAR(h, managed->AnimatorGetRootRotation().z, 1e-5f);
    // Sets the pair of target index and normalized time, which the two native fields below have to
    // show.
    managed->SetTarget(1, 0.5f);
    EXPECT_EQ(1, animator->m_TargetIndex);
    EXPECT_EQ(0.5f, animator->m_TargetNormalizedTime);
    // A target outside the goals keeps the one set.
    managed->SetTarget(6, 0.75f);
    EXPECT_EQ(1, animator->m_TargetIndex);

    objects.DeleteAll();
}

// Only update and culling modes 0 to 2 exist: a script's other mode is
// refused and the Animator keeps the mode it had.
TEST_F(AnimatorComponentBindingsTest, UpdateAndCullingModesOutsideZeroToTwoAreRefused)
{
    GameObjectFactory objects;
    GameObject* go = objects.Make("Character");
    auto* animator = static_cast<::Animator*>(AddComponentUnchecked(*go, TypeOf<::Animator>()));
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    // Valid values that differ from each other, so the checks after each refused call would show a
    // mode that was overwritten or written to the other property.
    managed->set_updateMode(2);
    managed->set_cullingMode(1);
    struct Case
    {
        std::function<void()> call;
        const char* warning;
    };
    const Case cases[] = {
        {[&] { managed->set_updateMode(3); }, "Animator.updateMode: 3 is not"},
        {[&] { managed->set_updateMode(-1); }, "Animator.updateMode: -1 is not"},
        {[&] { managed->set_cullingMode(7); }, "Animator.cullingMode: 7 is not"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call();
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        // A position of 0 means that the message starts with this text; how it continues is left
        // open.
        EXPECT_EQ(0u, log.messages[0].text.find(c.warning)) << log.messages[0].text;
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
        // Both modes are read after each refusal, so a refused culling mode must not disturb the
        // update mode either.
        EXPECT_EQ(2, managed->get_updateMode()) << c.warning;
        EXPECT_EQ(1, managed->get_cullingMode()) << c.warning;
    }
    objects.DeleteAll();
}

// The feet pivot, stabilize feet and mass centre settings live in a bound
// animator's evaluation input: an unbound animator answers 0 and false and
// ignores them, a bound one keeps them until its bindings are cleared. The
// pivot weight is a humanoid's, half way between the feet at first.
TEST_F(AnimatorComponentBindingsTest, FeetAndMassCentreSettingsLiveWhileTheAvatarIsBound)
{
    HumanRig::Rig human;
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(human.avatar, NameIDTable());
    // Three stages of readiness. The bound flag decides whether the settings are kept at all, and
    // the humanoid flag only whether there is a pivot weight.
    struct Case
    {
        const char* name;
        bool bound;
        bool humanoid;
        float pivotWeight;
    };
    const Case cases[] = {
        {"unbound", false, false, 0.0f}, {"generic", true, false, 0.0f}, {"humanoid", true, true, 0.5f}};
    for (const Case& c : cases)
    {
        GameObjectFactory objects;
        // Without a game object nothing binds.
        auto* animator =
            c.bound ? static_cast<::Animator*>(AddComponentUnchecked(*objects.Make("Character"), TypeOf<::Animator>()))
                    : CreateObject<::Animator>();
        auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
        if (c.humanoid)
            animator->SetAvatar(avatar.object);
        // Doubles as a check of the setup: the animator without a game object has to fail to
        // initialise, or the row would not test what its name says.
        EXPECT_EQ(c.bound, animator->EnsureInitialized()) << c.name;
        // A newly bound animator starts with the feet pivot fully active, while an unbound one has
        // no input to read and answers 0.
        EXPECT_EQ(c.bound ? 1.0f : 0.0f, managed->get_feetPivotActive()) << c.name;
        EXPECT_FALSE(managed->get_stabilizeFeet()) << c.name;
        EXPECT_FALSE(managed->get_layersAffectMassCenter()) << c.name;
        EXPECT_EQ(c.pivotWeight, managed->get_pivotWeight()) << c.name;
        // The same three sets are made on every animator. On the unbound one they are ignored, so
        // the reads after them give 0 and false again.
        managed->set_feetPivotActive(0.25f);
        managed->set_stabilizeFeet(true);
        managed->set_layersAffectMassCenter(true);
        EXPECT_EQ(c.bound ? 0.25f : 0.0f, managed->get_feetPivotActive()) << c.name;
        EXPECT_EQ(c.bound, managed->get_stabilizeFeet()) << c.name;
        EXPECT_EQ(c.bound, managed->get_layersAffectMassCenter()) << c.name;
        if (c.bound)
        {
            // Kept over a rebuild of the bindings, started anew by a clear.
            animator->OnOutputTopologyChanged(nullptr, 0);
            // A change of topology makes the animator bind again, and the 0.25 set by the script
            // has to be carried over into the new input.
            ASSERT_TRUE(animator->EnsureInitialized()) << c.name;
            EXPECT_EQ(0.25f, managed->get_feetPivotActive()) << c.name;
            // A clear drops the evaluation input along with the bindings, so after the next
            // initialisation the defaults 1, false and false are back.
            animator->ClearBindings();
            ASSERT_TRUE(animator->EnsureInitialized()) << c.name;
            EXPECT_EQ(1.0f, managed->get_feetPivotActive()) << c.name;
            EXPECT_FALSE(managed->get_stabilizeFeet()) << c.name;
            EXPECT_FALSE(managed->get_layersAffectMassCenter()) << c.name;
        }
        else
            Object::Delete(animator);
        // Deletes the bound animators together with their game objects. The unbound one belongs to
        // none and has been deleted by hand just before.
        objects.DeleteAll();
    }
}

// The target rotation scripts read is the stored one, turned into an IK
// goal's own frame while the avatar is bound and the target is a goal.
TEST_F(AnimatorComponentBindingsTest, AnIKGoalTargetsRotationReadsThroughTheGoalsAxis)
{
    HumanRig::Rig human;
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(human.avatar, NameIDTable());
    const Quaternionf stored(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    // Reads through the managed member and converts to the native type, so that the engine's
    // approximate comparison can be used on the result.
    auto read = [&](::Animator* animator)
    {
        const DazazEngine::Quaternion q =
            static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator))->AnimatorGetTargetRotation();
        return Quaternionf(q.x, q.y, q.z, q.w);
    };
    // Without a game object nothing binds.
    ::Animator* unbound = CreateObject<::Animator>();
    unbound->m_TargetRotation = stored;
    // Target 3 is a goal and would be turned on a bound animator, so the unchanged rotation here
    // is due to the missing binding alone.
    unbound->m_TargetIndex = 3;
    EXPECT_TRUE(CompareApproximately(stored, read(unbound), 1e-6f)) << "unbound";
    Object::Delete(unbound);

    GameObjectFactory objects;
    GameObject* go = objects.Make("Character");
    auto* animator = static_cast<::Animator*>(AddComponentUnchecked(*go, TypeOf<::Animator>()));
    animator->SetAvatar(avatar.object);
    ASSERT_TRUE(animator->EnsureInitialized());
    animator->m_TargetRotation = stored;
    struct Case
    {
        SInt32 target;
        bool throughAxis;
    };
    // The first two targets are no goals and read as stored. Goals begin at target 2, and 5 is the
    // last one.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{5, true}})
    {
        animator->m_TargetIndex = c.target;
        Quaternionf expected = stored;
        if (c.throughAxis)
        {
            // Turns a target into a goal index by subtracting 2, so target 2 is goal 0 and target
            // 5 is goal 3.
            const ossira::math::float4 axis = ossira::human::HumanGoalAxisRotation(UInt32(c.target - 2));
            // The axis is multiplied on the right, so it acts in the frame of the stored rotation;
            // the other order would give a different result.
            expected = stored * Quaternionf(axis.x, axis.y, axis.z, axis.w);
        }
        EXPECT_TRUE(CompareApproximately(expected, read(animator), 1e-5f)) << "target " << c.target;
        if (c.throughAxis)
        {
            // Makes sure that the turn is visible: with an axis equal to the identity the check
            // above would hold without any turning. The wider tolerance demands a clear
            // difference.
            EXPECT_FALSE(CompareApproximately(stored, read(animator), 1e-3f)) << "target " << c.target;
        }
    }
    objects.DeleteAll();
}

TEST_F(AnimatorComponentBindingsTest, WithoutAControllerPlayableQueriesGiveTheirDefaults)
{
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    EXPECT_EQ(0, managed->get_layerCount());
    // A failed lookup and a missing controller give the same -1, and the layer weight also uses
    // -1, which lies below any weight between 0 and 1.
    EXPECT_EQ(-1, managed->GetLayerIndex(System::String::New("Base Layer")));
    EXPECT_FLOAT_EQ(-1.0f, managed->GetLayerWeight(0));
    // An empty string and not null, so a script can use the result without a check of its own. The
    // parameter array below follows the same rule.
    EXPECT_EQ("", managed->GetLayerName(0)->ToUtf8());
    EXPECT_EQ(0, managed->get_parameterCount());
    ASSERT_NE(nullptr, managed->get_parameters());
    EXPECT_EQ(0, managed->get_parameters()->get_Length());
    const DazazEngine::AnimatorStateInfo info = managed->GetNextAnimatorStateInfo(0);
    // The state info is a zeroed struct, as it also is whenever no next state exists to describe.
    EXPECT_EQ(0, info.m_FullPathHash);
    EXPECT_EQ(0.0f, info.m_StateLength);
    EXPECT_FALSE(managed->get_isInitialized());
    EXPECT_FALSE(managed->get_isHuman());
    Object::Delete(animator);
}

TEST_F(AnimatorComponentBindingsTest, SpeedsThatAreNotAboveZeroBecomeZeroWithoutTheRecorder)
{
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    struct Case
    {
        float set, stored;
    };
    // The order of the rows matters. A nan is refused and leaves the speed that was there, and the
    // row before it has stored 0; run after the 2 it would read back 2.
    for (const Case& c :
         {Case{-1.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}, Case{2.0f, 2.0f}, Case{0.0f, 0.0f}})
    {
        managed->set_speed(c.set);
        EXPECT_EQ(c.stored, managed->get_speed()) << c.set;
    }
    Object::Delete(animator);
}

TEST_F(AnimatorComponentBindingsTest, NamesHashToTheirCrcAndNullHashesToZero)
{
    // The hash of the test controller's helper serves as the expected value, so names used in the
    // built controller and names hashed by scripts meet in the same number.
    EXPECT_EQ(int(ControllerTestBuilder::NameID("Jump")),
              DazazEngine::Animator::StringToHash(System::String::New("Jump")));
    EXPECT_EQ(0, DazazEngine::Animator::StringToHash(nullptr));
}

TEST_F(AnimatorComponentBindingsTest, CallsWithoutAManagedMemberAnswerThroughTheirBodies)
{
    ::Animator* animator = CreateObject<::Animator>();
    ScriptingObjectPtr self = GetScriptingWrapper(animator);
    auto* bone = ro2ded::ResolveTypedInternalCall<ScriptingObjectPtr(ScriptingObjectPtr, SInt32)>(
        "DazazEngine.Animator::GetBoneTransformInternal(System.Int32)");
    ASSERT_NE(nullptr, bone);
    // Without an avatar there is no skeleton to search, so the index leads to null.
    EXPECT_EQ(nullptr, bone(self, 55));
    auto* playbackTime =
        ro2ded::ResolveTypedInternalCall<float(ScriptingObjectPtr)>("DazazEngine.Animator::get_playbackTime()");
    ASSERT_NE(nullptr, playbackTime);
    EXPECT_EQ(-1.0f, playbackTime(self));
    auto* curveByID = ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr, SInt32)>(
        "DazazEngine.Animator::IsParameterControlledByCurveID(System.Int32)");
    ASSERT_NE(nullptr, curveByID);
    // No controller playable is bound, so any parameter id answers false.
    EXPECT_FALSE(curveByID(self, 7));
    // Nothing recorded: both ends of the recording are -1, and the requests
    // leave the recorder off.
    for (const char* name :
         {"DazazEngine.Animator::get_recorderStartTime()", "DazazEngine.Animator::get_recorderStopTime()"})
    {
        auto* time = ro2ded::ResolveTypedInternalCall<float(ScriptingObjectPtr)>(name);
        ASSERT_NE(nullptr, time) << name;
        EXPECT_EQ(-1.0f, time(self)) << name;
    }
    auto* startRecording = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, SInt32)>(
        "DazazEngine.Animator::StartRecording(System.Int32)");
    ASSERT_NE(nullptr, startRecording);
    // Made on an animator that has never been initialised; together with the requests in the loop
    // below it has to leave the recorder at mode 0.
    startRecording(self, 10);
    for (const char* name : {"DazazEngine.Animator::StopRecording()", "DazazEngine.Animator::StartPlayback()",
                             "DazazEngine.Animator::StopPlayback()"})
    {
        auto* request = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr)>(name);
        ASSERT_NE(nullptr, request) << name;
        request(self);
    }
    auto* setPlaybackTime = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, float)>(
        "DazazEngine.Animator::set_playbackTime(System.Single)");
    ASSERT_NE(nullptr, setPlaybackTime);
    setPlaybackTime(self, 2.0f);
    // With nothing recorded a set time is not kept, and the getter still answers -1 and not 2.
    EXPECT_EQ(-1.0f, playbackTime(self));
    auto* recorderMode =
        ro2ded::ResolveTypedInternalCall<SInt32(ScriptingObjectPtr)>("DazazEngine.Animator::get_recorderMode()");
    ASSERT_NE(nullptr, recorderMode);
    EXPECT_EQ(0, recorderMode(self));
    // Without an avatar there is no skeleton to optimize away.
    auto* optimizable =
        ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr)>("DazazEngine.Animator::get_isOptimizable()");
    ASSERT_NE(nullptr, optimizable);
    EXPECT_FALSE(optimizable(self));
    // Outside the root-motion step the built-in motion changes nothing.
    auto* builtinMotion =
        ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr)>("DazazEngine.Animator::ApplyBuiltinRootMotion()");
    ASSERT_NE(nullptr, builtinMotion);
    animator->SetRootPosition(Vector3f(1.0f, 2.0f, 3.0f));
    builtinMotion(self);
    auto* clip = ro2ded::ResolveTypedInternalCall<ScriptingObjectPtr(SInt32)>(
        "DazazEngine.AnimatorClipInfo::ClipInstanceToScriptingObject(System.Int32)");
    ASSERT_NE(nullptr, clip);
    // The instance id 0 belongs to no object, and the lookup answers null.
    EXPECT_EQ(nullptr, clip(0));

    // The wrapper in self stays behind after the native object is gone. From here on a call
    // through it has to raise a managed exception and must not touch the deleted animator.
    Object::Delete(animator);
    const ManagedRaise raised = ManagedRaiseOf([&] { playbackTime(self); });
    EXPECT_EQ("System.NullReferenceException", raised.className);
    // Raised without any text, which scripts see as an empty message.
    EXPECT_EQ("", raised.message);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { builtinMotion(self); }).className);
}

TEST_F(AnimatorComponentBindingsTest, TheCullingModeAndTheBoundPlayablesReachTheNativeAnimator)
{
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(0, managed->get_cullingMode());
    managed->set_cullingMode(2);
    // Checked on the native object first and then through the getter, so the two directions are
    // told apart if one of them fails.
    EXPECT_EQ(2, animator->GetCullingMode());
    EXPECT_EQ(2, managed->get_cullingMode());
    EXPECT_FALSE(managed->get_hasBoundPlayables());

    Object::Delete(animator);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { managed->get_cullingMode(); }).className);
}
// The managed graph starts zeroed and is what the call fills in.
int gGraphRecord = 0;
// Looks at the struct as it arrives before filling it: the managed side has to pass it zeroed. The
// address of the record merely serves as a handle that the test can recognise.
void GraphOfNine(ScriptingObjectPtr, ScriptingPlayableGraph* graph)
{
    EXPECT_EQ(nullptr, graph->handle);
    EXPECT_EQ(0, graph->version);
    *graph = ScriptingPlayableGraph{&gGraphRecord, 9};
}
TEST_F(AnimatorComponentBindingsTest, TheOptimizableFlagAndThePlayableGraphReachTheirCalls)
{
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    ASSERT_NE(nullptr, managed);
    EXPECT_FALSE(managed->get_isOptimizable());
    DazazEngine::Experimental::Director::PlayableGraph graph = managed->get_playableGraph();
    // The real call runs here on an animator without a graph, so the handle stays null and the
    // version 0.
    EXPECT_EQ(nullptr, graph.m_Handle.m_value);
    EXPECT_EQ(0, graph.m_Version);
    {
        // Limited to this block, so that the calls after it are again made with no swap in force.
        SwappedInternalCalls bodies;
        bodies.Swap("DazazEngine.Animator::InternalGetCurrentGraph", &GraphOfNine);
        graph = managed->get_playableGraph();
        EXPECT_EQ(&gGraphRecord, graph.m_Handle.m_value);
        EXPECT_EQ(9, graph.m_Version);
    }
    Object::Delete(animator);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { managed->get_isOptimizable(); }).className);
}

TEST_F(AnimatorComponentBindingsTest, TriggersSetByNameReachTheControllerPlayableAndFailuresAreLogged)
{
    using ControllerTestBuilder::NameID;
    using System::String;
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    ASSERT_NE(nullptr, managed);
    {
        // Nothing bound: the request fails quietly.
        LogCapture log;
        // There is no controller that could know the name or not, so not even a warning is due;
        // the same call is repeated below once one is bound.
        managed->AnimatorSetTrigger(String::New("Jump"));
        EXPECT_TRUE(log.messages.empty());
    }

    // This fixture has no director of its own, so the test creates one and destroys it at the end,
    // after the block that holds the controller.
    CreateDirectorManager();
    {
        ScopedObject<AnimatorController> controller;
        ControllerTestBuilder::FillTwoLayerController(*controller);
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&*controller);
        PlayableHandle handle{};
        AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Animation", &handle);
        output->SetSourcePlayable(playable);
        // The step that turns the unbound animator into a bound one; the graph itself is never
        // evaluated here, so the trigger is not consumed before it is read.
        output->SetTarget(animator);

        bool jump = false;
        managed->AnimatorSetTrigger(String::New("Jump"));
        // The native getter reports success apart from the value, so a parameter that could not be
        // read is not mistaken for one that is false.
        EXPECT_EQ(kParameterSucceeded, playable->GetBool(int(NameID("Jump")), jump));
        EXPECT_TRUE(jump);
        managed->AnimatorResetTrigger(String::New("Jump"));
        playable->GetBool(int(NameID("Jump")), jump);
        EXPECT_FALSE(jump);

        LogCapture log;
        // Mode is an integer parameter, so setting it as a trigger fails on the type, while the
        // name in the next line fails because no parameter has it.
        managed->AnimatorSetTrigger(String::New("Mode"));
        managed->AnimatorResetTrigger(String::New("Missing"));
        EXPECT_EQ(1, log.CountMessages("Parameter type 'Mode' does not match.", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Parameter 'Missing' does not exist.", kLogTypeWarning));
        // Deleted inside the block, so the animator goes before the controller, whose scope ends
        // at the closing brace.
        Object::Delete(animator);
    }
    DestroyDirectorManager();
}
} // namespace AnimatorComponentBindingsTests

namespace AnimatorComponentBindingsTests
{
// Takes both directions: ints, floats and warnings are what the fakes saw, while logWarnings and
// inIKPass are answers the test puts in for the fakes to return.
struct Recorded
{
    std::vector<float> floats;
    std::vector<int> ints;
    bool logWarnings = false;
    bool inIKPass = false;
    std::vector<std::string> warnings;
};
Recorded gRecorded;

void RecordPlay(ScriptingObjectPtr, SInt32 hash, SInt32 layer, float time)
{
    // Assigns instead of appending, so the lists hold the latest call alone and a second call
    // would not show as extra entries.
    gRecorded.ints = {hash, layer};
    gRecorded.floats = {time};
}
void RecordCrossFade(ScriptingObjectPtr, SInt32 hash, float duration, SInt32 layer, float time)
{
    gRecorded.ints = {hash, layer};
    // The fade duration comes before the start time, the order in which the expected lists of the
    // cross-fade rows are written.
    gRecorded.floats = {duration, time};
}
void RecordLookAtWeight(ScriptingObjectPtr, float a, float b, float c, float d, float e)
{
    // The order is that of the engine call: overall weight, body, head, eyes and clamp.
    gRecorded.floats = {a, b, c, d, e};
}
bool RecordedLogWarnings(ScriptingObjectPtr)
{
    return gRecorded.logWarnings;
}
bool RecordedInIKPass(ScriptingObjectPtr)
{
    return gRecorded.inIKPass;
}
// The managed logger's sink is not part of this executable.
void RecordLog(SInt32 type, System::String* message, ScriptingObjectPtr)
{
    // The null check comes before the text is read, and other log types are ignored, so the list
    // holds nothing but warning texts.
    if (type == kLogTypeWarning && message != nullptr)
        gRecorded.warnings.push_back(message->ToUtf8());
}
DazazEngine::AnimatorTransitionInfo OutsideATransition(ScriptingObjectPtr, SInt32)
{
    DazazEngine::AnimatorTransitionInfo info;
    info.m_AnyState = true;
    return info;
}

TEST_F(AnimatorComponentBindingsTest, NamesHashToTheCrc32OfTheirUtf8BytesAsSignedIntegers)
{
    struct Case
    {
        const char16_t* name;
        int32_t hash;
    };
    // zlib's crc32 of the UTF-8 bytes.
    const Case cases[] = {
        {u"", 0},
        {u"Idle", 2081823275},
        {u"Base Layer.Run", -827840423},
        {u"\u00dcn\u00efc\u00f8d\u00e9", -1591714008},
        {u"\u65e5\u672c", -944255540},
    };
    for (const Case& c : cases)
    {
        // Built from UTF-16, so the last two rows also test the conversion to UTF-8 that comes
        // before the checksum. Hashing the 16-bit units would give other numbers.
        System::String* name = System::String::New(std::u16string_view(c.name));
        SCOPED_TRACE(name->ToUtf8());
        EXPECT_EQ(c.hash, DazazEngine::Animator::StringToHash(name));
    }
    EXPECT_EQ(0, DazazEngine::Animator::StringToHash(nullptr));
}

TEST_F(AnimatorComponentBindingsTest, ShorterPlayCrossFadeAndLookAtFormsPassTheirDefaults)
{
    SwappedInternalCalls bodies;
    // One recorder stands in for two calls here and another for the two cross-fades, which works
    // because the members of each pair have the same parameters. The case name tells which form
    // was called.
    bodies.Swap("DazazEngine.Animator::Play", &RecordPlay);
    bodies.Swap("DazazEngine.Animator::PlayInFixedTime", &RecordPlay);
    bodies.Swap("DazazEngine.Animator::CrossFade", &RecordCrossFade);
    bodies.Swap("DazazEngine.Animator::CrossFadeInFixedTime", &RecordCrossFade);
    bodies.Swap("DazazEngine.Animator::SetLookAtWeightInternal", &RecordLookAtWeight);
    // Here the answers come from gRecorded, so the guard cases at the end can vary them. A reset
    // puts both back to false, and the look-at rows therefore run with warnings off.
    bodies.Swap("DazazEngine.Animator::get_logWarnings", &RecordedLogWarnings);
    bodies.Swap("DazazEngine.Animator::CheckIfInIKPassInternal", &RecordedInIKPass);
    bodies.Swap("DazazEngine.DebugLogHandler::Internal_Log", &RecordLog);
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    System::String* run = System::String::New("Run");
    const int32_t hash = DazazEngine::Animator::StringToHash(run);
    // The start time the shorter forms pass when the script names none. The engine takes it as a
    // request to start the state unless it is already playing.
    const float none = -std::numeric_limits<float>::infinity();

    struct PlayCase
    {
        const char* name;
        std::function<void()> call;
        std::vector<int> ints;
        std::vector<float> floats;
    };
    // A layer that is left out becomes -1. The start time that is left out becomes negative
    // infinity for the plays and for CrossFade, but 0 for CrossFadeInFixedTime, so the defaults of
    // the two cross-fades must not be merged.
    const PlayCase cases[] = {
        {"Play(name)", [&] { managed->AnimatorPlayName(run); }, {hash, -1}, {none}},
        {"Play(name, layer)", [&] { managed->AnimatorPlayNameLayer(run, 2); }, {hash, 2}, {none}},
        {"Play(hash)", [&] { managed->AnimatorPlayHash(77); }, {77, -1}, {none}},
        {"PlayInFixedTime(hash, layer)", [&] { managed->AnimatorPlayInFixedTimeHashLayer(77, 1); }, {77, 1}, {none}},
        {"CrossFade(name, duration)",
         [&] { managed->AnimatorCrossFadeNameShort(run, 0.25f); },
         {hash, -1},
         {0.25f, none}},
        {"CrossFade(hash, duration, layer)",
         [&] { managed->AnimatorCrossFadeHashLayer(77, 0.25f, 3); },
         {77, 3},
         {0.25f, none}},
        {"CrossFadeInFixedTime(name, duration)",
         [&] { managed->AnimatorCrossFadeInFixedTimeNameShort(run, 0.5f); },
         {hash, -1},
         {0.5f, 0.0f}},
        {"CrossFadeInFixedTime(hash, duration, layer)",
         [&] { managed->AnimatorCrossFadeInFixedTimeHashLayer(77, 0.5f, 1); },
         {77, 1},
         {0.5f, 0.0f}},
    };
    for (const PlayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the lists of the previous row, so a form that never reaches its call cannot pass
        // on old numbers.
        gRecorded = {};
        c.call();
        EXPECT_EQ(c.ints, gRecorded.ints);
        EXPECT_EQ(c.floats, gRecorded.floats);
    }

    struct LookAtCase
    {
        std::function<void()> call;
        std::vector<float> floats;
    };
    // The numbers passed differ from the defaults, so each row shows one more argument taking
    // over. What is left out becomes 0 for the body, 1 for the head, 0 for the eyes and 0.5 for
    // the clamp.
    const LookAtCase lookAts[] = {
        {[&] { managed->AnimatorSetLookAtWeight1(0.7f); }, {0.7f, 0.0f, 1.0f, 0.0f, 0.5f}},
        {[&] { managed->AnimatorSetLookAtWeight2(0.7f, 0.2f); }, {0.7f, 0.2f, 1.0f, 0.0f, 0.5f}},
        {[&] { managed->AnimatorSetLookAtWeight3(0.7f, 0.2f, 0.3f); }, {0.7f, 0.2f, 0.3f, 0.0f, 0.5f}},
        {[&] { managed->AnimatorSetLookAtWeight4(0.7f, 0.2f, 0.3f, 0.4f); }, {0.7f, 0.2f, 0.3f, 0.4f, 0.5f}},
        {[&] { managed->AnimatorSetLookAtWeight5(0.7f, 0.2f, 0.3f, 0.4f, 0.9f); }, {0.7f, 0.2f, 0.3f, 0.4f, 0.9f}},
    };
    for (size_t i = 0; i < std::size(lookAts); ++i)
    {
        // Counts from 1, so the trace shows the number of arguments of the form being tested.
        SCOPED_TRACE(i + 1);
        gRecorded = {};
        lookAts[i].call();
        EXPECT_EQ(lookAts[i].floats, gRecorded.floats);
    }

    // Outside the IK pass with warnings on, the call warns and still goes
    // through; with warnings off or inside the pass it is quiet.
    struct GuardCase
    {
        bool logWarnings;
        bool inIKPass;
        int warnings;
    };
    // Of the four combinations the one with both off is left out. The first row is the only one
    // that warns: it takes warnings switched on and a call from outside the pass.
    for (const GuardCase g : {GuardCase{true, false, 1}, GuardCase{false, false, 0}, GuardCase{true, true, 0}})
    {
        SCOPED_TRACE(std::to_string(g.logWarnings) + std::to_string(g.inIKPass));
        // The reset has to come before the two answers are set, since it also clears them.
        gRecorded = {};
        gRecorded.logWarnings = g.logWarnings;
        gRecorded.inIKPass = g.inIKPass;
        managed->AnimatorSetLookAtWeight1(0.5f);
        EXPECT_EQ(static_cast<size_t>(g.warnings), gRecorded.warnings.size());
        if (!gRecorded.warnings.empty())
        {
            EXPECT_NE(std::string::npos, gRecorded.warnings[0].find("should only be done in OnAnimatorIK"));
        }
        // All five numbers arrive in every case: the guard comments on the call but does not stop
        // it.
        EXPECT_EQ(5u, gRecorded.floats.size());
    }
    Object::Delete(animator);
}

TEST_F(AnimatorComponentBindingsTest, TheTransitionOutsideATransitionIsFromAnyStateWithZeroHashes)
{
    SwappedInternalCalls bodies;
    // Replaces the engine's answer with a transition that has the any-state flag set and nothing
    // else, so the test looks at how the managed struct reads such a record.
    bodies.Swap("DazazEngine.Animator::GetAnimatorTransitionInfo", &OutsideATransition);
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    const DazazEngine::AnimatorTransitionInfo info = managed->GetAnimatorTransitionInfo(0);
    EXPECT_TRUE(info.get_anyState());
    EXPECT_EQ(0, info.get_nameHash());
    EXPECT_FALSE(info.get_entry());
    EXPECT_FALSE(info.get_exit());
    // The empty name hashes to 0, as the zero hashes are.
    EXPECT_TRUE(info.IsName(System::String::New("")));
    // The user name hash is 0 here, and a name that is not empty hashes to another number, so it
    // does not match.
    EXPECT_FALSE(info.IsUserName(System::String::New("Run")));
    Object::Delete(animator);
}

TEST_F(AnimatorWithControllerTest, AParameterByIndexIsReadFromAFreshListAndAnIndexOutsideItRaises)
{
    const int32_t count = managed->get_parameterCount();
    ASSERT_GT(count, 0);
    // The nearest index on either side of the valid range, which runs from 0 to count - 1.
    for (int32_t index : {-1, count})
    {
        SCOPED_TRACE(index);
        const ManagedRaise raised = ManagedRaiseOf([&] { managed->AnimatorGetParameter(index); });
        EXPECT_EQ("System.IndexOutOfRangeException", raised.className);
        // The message has to tell the script how many parameters there are.
        EXPECT_NE(std::string::npos, raised.message.find(std::to_string(count)));
    }
    DazazEngine::AnimatorControllerParameter* first = managed->AnimatorGetParameter(0);
    DazazEngine::AnimatorControllerParameter* again = managed->get_parameters()->Data()[0];
    ASSERT_NE(nullptr, first);
    // Two calls give two different objects, because each builds its list anew. Changing a returned
    // parameter therefore does not change what the next call returns, and scripts must not compare
    // them by reference.
    EXPECT_NE(first, again);
    EXPECT_EQ(again->get_name()->ToUtf8(), first->get_name()->ToUtf8());
    EXPECT_EQ(again->get_type(), first->get_type());
}
} // namespace AnimatorComponentBindingsTests

namespace AnimatorComponentBindingsTests
{
TEST_F(AnimatorComponentBindingsTest, StateInfoNamesMatchAnyOfTheirThreeHashesAndParametersCompareByTheirFields)
{
    using DazazEngine::Animator;
    DazazEngine::AnimatorStateInfo state{};
    // Four different hashes in four fields, so each accepted name can match through one field
    // alone, and the tag is kept apart from the three name fields.
    state.m_NameHash = Animator::StringToHash(System::String::New("Run"));
    state.m_StatePathHash = Animator::StringToHash(System::String::New("Base.Run"));
    state.m_FullPathHash = Animator::StringToHash(System::String::New("Base Layer.Base.Run"));
    state.m_TagHash = Animator::StringToHash(System::String::New("Moving"));
    for (const char* name : {"Run", "Base.Run", "Base Layer.Base.Run"})
        EXPECT_TRUE(state.IsName(System::String::New(name))) << name;
    EXPECT_FALSE(state.IsName(System::String::New("Walk")));
    EXPECT_TRUE(state.IsTag(System::String::New("Moving")));
    // The name of the state is not accepted as its tag, although IsName takes it: the tag test
    // looks at the tag hash and nowhere else.
    EXPECT_FALSE(state.IsTag(System::String::New("Run")));

    auto* a = ro2ded::New<DazazEngine::AnimatorControllerParameter>();
    a->AnimatorControllerParameterConstruct();
    EXPECT_EQ("", a->get_name()->ToUtf8());
    auto* b = ro2ded::New<DazazEngine::AnimatorControllerParameter>();
    b->AnimatorControllerParameterConstruct();
    EXPECT_TRUE(a->AnimatorControllerParameterEquals(a));
    // Two separate objects with the same field values are equal, so the comparison goes by content
    // and not by reference.
    EXPECT_TRUE(a->AnimatorControllerParameterEquals(b));
    // Both get the same nan, and nan does not equal itself in a float comparison, so two
    // parameters whose fields look identical count as different.
    b->set_defaultFloat(NAN);
    a->set_defaultFloat(NAN);
    EXPECT_FALSE(a->AnimatorControllerParameterEquals(b));
    // An object of another type and null both give false and do not raise.
    EXPECT_FALSE(a->AnimatorControllerParameterEquals(ro2ded::Box<int32_t>(0)));
    EXPECT_FALSE(a->AnimatorControllerParameterEquals(nullptr));
    // Equal to the hash of an empty string although the default float is now nan, so the hash
    // comes from the name. Parameters that are equal have equal names and so share it, as hashed
    // collections need.
    EXPECT_EQ(System::String::New("")->GetHashCode(), a->AnimatorControllerParameterGetHashCode());
}
} // namespace AnimatorComponentBindingsTests
