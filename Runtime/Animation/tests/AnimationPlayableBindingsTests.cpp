// The script playables over the engine's nodes: clip speed and flags, the
// offset's position and normalised rotation, the controller playable's
// parameters, layers and clip infos, the handle rule, a handle of one kind
// of node in the wrapper of another, and a script playable's callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipPlayable.h"
#include "Runtime/Animation/AnimationOffsetPlayable.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/ScriptPlayableCallbacks.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animator.h"
#include "managed/engine/PlayableHandle.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ObjectWorld.h"

namespace AnimationPlayableBindingsTests
{
namespace Director = DazazEngine::Experimental::Director;

// Creates engine nodes in a playable graph, wraps their handles in script objects, and calls the
// script side while checking the node side, or the reverse. Every wrapper holds only a node
// pointer and a version, so the tests can also build handles that are empty, stale or of the wrong
// kind and look at the exception raised. The fixture supplies the managed world, the director, the
// graph and a two-layer controller whose clip slots are filled with real clips. Controller tests
// advance time themselves by preparing frames.
class AnimationPlayableBindingsTest : public EngineWorldTest
{
protected:
    // The base world has to be up before objects or managed strings are made. The loop takes the
    // slots by reference, so the new clips are stored in the controller, and also remembers them
    // for deletion.
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        controller = std::make_unique<ScopedObject<AnimatorController>>();
        ControllerTestBuilder::FillTwoLayerController(**controller);
        for (PPtr<AnimationClip>& slot : (*controller)->GetClips())
        {
            clips.push_back(CreateObject<AnimationClip>());
            slot = PPtr<AnimationClip>(clips.back());
        }
    }
    // Works backwards: the graph's nodes go before the controller they use, the controller before
    // its clips, and the managed world last.
    void TearDown() override
    {
        DestroyDirectorManager();
        controller.reset();
        for (AnimationClip* clip : clips)
            Object::Delete(clip);
        EngineWorldTest::TearDown();
    }
    // A script wrapper of class M over the node's handle.
    template <class M> M* Wrap(Playable* node)
    {
        M* wrapper = ro2ded::New<M>();
        const PlayableHandle handle = node->GetHandle();
        wrapper->m_PlayableHandle.m_Slot.m_value = handle.node;
        wrapper->m_PlayableHandle.m_SlotVersion = SInt32(handle.version);
        return wrapper;
    }
    AnimatorControllerPlayable* MakeController()
    {
        AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        // The three dereferences go from the unique_ptr to the ScopedObject to the controller,
        // whose address the node needs. The controller stays owned by the fixture.
        playable->SetAnimatorController(&**controller);
        return playable;
    }
    static System::String* Text(const char* text) { return System::String::New(text); }

    PlayableGraph* graph = nullptr;
    // Held by pointer so that the object can be created after the base SetUp and destroyed before
    // the base TearDown. A plain member would be constructed before the world exists.
    std::unique_ptr<ScopedObject<AnimatorController>> controller;
    std::vector<AnimationClip*> clips;
};

TEST_F(AnimationPlayableBindingsTest, AClipPlayableKeepsItsSpeedAndFlags)
{
    AnimationClipPlayable* node = graph->CreatePlayable<AnimationClipPlayable>();
    ScopedObject<AnimationClip> clip;
    node->SetClip(&*clip);
    auto* playable = Wrap<Director::AnimationClipPlayable>(node);

    playable->set_speed(0.5f);
    EXPECT_EQ(0.5f, playable->get_speed());
    // The script side uses float and the node double. 0.5 and 2 are exact in both, so plain
    // equality holds.
    EXPECT_EQ(0.5, node->GetSpeed());
    // These are the defaults of a new clip node: foot IK applied, start offset kept. Each flag is
    // then flipped, so a setter that did nothing would be noticed.
    EXPECT_TRUE(playable->get_applyFootIK());
    EXPECT_FALSE(playable->get_removeStartOffset());
    playable->set_applyFootIK(false);
    playable->set_removeStartOffset(true);
    EXPECT_EQ(0, node->m_ApplyFootIK);
    EXPECT_EQ(1, node->m_RemoveStartOffset);
    // The getter must return the clip's existing script object, not a second wrapper for the same
    // clip.
    EXPECT_EQ(GetScriptingWrapper(&*clip), static_cast<ScriptingObjectPtr>(playable->get_clip()));
    // The static form acts on a bare handle.
    Director::AnimationClipPlayable::SetSpeed(playable->m_PlayableHandle, 2.0f);
    EXPECT_EQ(2.0, node->GetSpeed());
}

TEST_F(AnimationPlayableBindingsTest, AnOffsetRotationReadsBackNormalisedOrAsTheIdentity)
{
    AnimationOffsetPlayable* node = graph->CreatePlayable<AnimationOffsetPlayable>();
    auto* playable = Wrap<Director::AnimationOffsetPlayable>(node);
    playable->set_position(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    const DazazEngine::Vector3 position = playable->get_position();
    EXPECT_EQ(1.0f, position.x);
    EXPECT_EQ(2.0f, position.y);
    EXPECT_EQ(3.0f, position.z);

    struct Case
    {
        DazazEngine::Quaternion stored, read;
    };
    // A zero quaternion has no direction to normalise and reads as the identity. The second row
    // has length 2, so its z of 2 reads back as 1. The third is of unit length already and must
    // come back unchanged.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{0.0f, 0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        playable->set_rotation(c.stored);
        // Stored as given, read back normalised.
        EXPECT_EQ(c.stored.z, node->m_Rotation.z);
        EXPECT_EQ(c.stored.w, node->m_Rotation.w);
        const DazazEngine::Quaternion read = playable->get_rotation();
        EXPECT_EQ(c.read.x, read.x);
        EXPECT_EQ(c.read.y, read.y);
        EXPECT_EQ(c.read.z, read.z);
        EXPECT_EQ(c.read.w, read.w);
    }
}

TEST_F(AnimationPlayableBindingsTest, HandlesOfNoNodeOrOfADestroyedOneRaiseBeforeAnything)
{
    AnimationClipPlayable* node = graph->CreatePlayable<AnimationClipPlayable>();
    auto* playable = Wrap<Director::AnimationClipPlayable>(node);
    const PlayableHandle live = node->GetHandle();
    // DestroyPlayable only queues the node, and the second call carries the destruction out. After
    // that the wrapper's version no longer matches a living node.
    graph->DestroyPlayable(live);
    graph->DestroyPendingPlayables();

    // Both handles lack a node and differ only in the version. Version 0 is treated as a handle
    // never created, while version 3 without a node is reported as null, so the two raise
    // different exceptions.
    Director::PlayableHandle none{};
    Director::PlayableHandle noNode{};
    noNode.m_SlotVersion = 3;
    struct Case
    {
        Director::PlayableHandle* handle;
        const char* exception;
        const char* message;
    };
    const Case cases[] = {
        {&none, "System.ArgumentException",
         "The playable passed as an argument is invalid. To create a valid playable, please use the appropriate "
         "Create method"},
        {&noNode, "System.ArgumentNullException",
         "The playable passed as an argument is null. Call IsValid() on playables to verify that they are valid "
         "before you use them."},
        {&playable->m_PlayableHandle, "System.InvalidOperationException",
         "The playable passed as an argument is invalid. It may have been deleted."},
    };
    // One call from each of the three wrapper classes shows that they follow the same rule. The
    // message text is compared for the clip call only.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.exception);
        const ManagedRaise speed = ManagedRaiseOf([&] { Director::AnimationClipPlayable::SetSpeed(*c.handle, 1.0f); });
        EXPECT_EQ(c.exception, speed.className);
        EXPECT_NE(std::string::npos, speed.message.find(c.message)) << speed.message;
        EXPECT_EQ(
            c.exception,
            ManagedRaiseOf([&] { Director::AnimatorControllerPlayable::GetLayerCountInternal(*c.handle); }).className);
        EXPECT_EQ(c.exception,
                  ManagedRaiseOf([&] { Director::AnimationOffsetPlayable::GetRotation(*c.handle); }).className);
    }
}

TEST_F(AnimationPlayableBindingsTest, AHandleOfAnotherKindOfNodeRaisesInvalidCastAndIsNeverUsedAsThatKind)
{
    AnimationClipPlayable* clip = graph->CreatePlayable<AnimationClipPlayable>();
    AnimatorControllerPlayable* controllerNode = MakeController();
    AnimationOffsetPlayable* offset = graph->CreatePlayable<AnimationOffsetPlayable>();
    // The clip node stands behind wrongController and wrongOffset, so its speed is recorded to
    // show that the rejected calls did not change it.
    const float speedBefore = float(clip->GetSpeed());

    auto* wrongController = Wrap<Director::AnimatorControllerPlayable>(clip);
    auto* wrongClip = Wrap<Director::AnimationClipPlayable>(controllerNode);
    auto* wrongOffset = Wrap<Director::AnimationOffsetPlayable>(clip);
    // Getters, setters and calls with string arguments are mixed, because each entry point has to
    // check the node's class before it uses the node. The calls are stored as functions so that
    // one loop can expect the same exception from all of them, with the index naming a failure.
    const std::vector<std::function<void()>> calls = {
        [&] { wrongController->get_layerCount(); },
        [&] { wrongController->AnimatorControllerPlayableSetFloat(Text("Speed"), 1.0f); },
        [&] { wrongController->AnimatorControllerPlayablePlay(Text("Idle")); },
        [&] { wrongClip->set_speed(3.0f); },
        [&] { wrongClip->get_clip(); },
        [&] {
            wrongOffset->set_rotation(DazazEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
        },
        [&] { Wrap<Director::AnimationClipPlayable>(offset)->get_applyFootIK(); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ("System.InvalidCastException", ManagedRaiseOf(calls[i]).className) << i;
    EXPECT_EQ(speedBefore, float(clip->GetSpeed()));
    // The message has to name the class that the wrapper expected.
    EXPECT_NE(std::string::npos,
              ManagedRaiseOf([&] { wrongController->get_layerCount(); }).message.find("AnimatorControllerPlayable"));
}

TEST_F(AnimationPlayableBindingsTest, AControllerPlayableDrivesItsParametersLayersAndStates)
{
    using ControllerTestBuilder::NameID;
    AnimatorControllerPlayable* node = MakeController();
    auto* playable = Wrap<Director::AnimatorControllerPlayable>(node);

    // Values are set through one form and read through the other, name against hash, so both must
    // lead to the same parameter. The hashes are cast because the script side takes signed ids.
    playable->AnimatorControllerPlayableSetFloat(Text("Speed"), 0.75f);
    EXPECT_FLOAT_EQ(0.75f, playable->AnimatorControllerPlayableGetFloat(int32_t(NameID("Speed"))));
    playable->AnimatorControllerPlayableSetInteger(int32_t(NameID("Mode")), 3);
    EXPECT_EQ(3, playable->AnimatorControllerPlayableGetInteger(Text("Mode")));
    playable->AnimatorControllerPlayableSetTrigger(Text("Jump"));
    // A trigger can be read like a bool: true once set, false after the reset.
    EXPECT_TRUE(playable->AnimatorControllerPlayableGetBool(Text("Jump")));
    playable->AnimatorControllerPlayableResetTrigger(int32_t(NameID("Jump")));
    EXPECT_FALSE(playable->AnimatorControllerPlayableGetBool(int32_t(NameID("Jump"))));
    EXPECT_FALSE(playable->AnimatorControllerPlayableIsParameterControlledByCurve(Text("Speed")));

    LogCapture log;
    // An unknown parameter raises nothing. The read returns 0, the write is dropped, and each logs
    // one warning. Given a name the warning quotes it, and given only an id it prints the number
    // as a hash.
    EXPECT_EQ(0.0f, playable->AnimatorControllerPlayableGetFloat(Text("Missing")));
    EXPECT_EQ(1, log.CountMessages("Parameter 'Missing' does not exist.", kLogTypeWarning));
    playable->AnimatorControllerPlayableSetBool(12345, true);
    EXPECT_EQ(1, log.CountMessages("Parameter 'Hash 12345' does not exist.", kLogTypeWarning));

    EXPECT_EQ(node->GetLayerCount(), playable->get_layerCount());
    EXPECT_EQ(GetScriptingWrapper(node->GetAnimatorController()),
              reinterpret_cast<ScriptingObjectPtr>(
                  Director::AnimatorControllerPlayable::AnimatorControllerPlayableGetAnimatorController(
                      playable->m_PlayableHandle)));
    EXPECT_EQ(node->GetParameterCount(), playable->get_parameterCount());
    EXPECT_EQ(std::string(node->GetLayerName(1).c_str()),
              playable->AnimatorControllerPlayableGetLayerName(1)->ToUtf8());
    // Looks the index up from the name just read, so layer 1 has to survive the round trip through
    // its name.
    EXPECT_EQ(1,
              playable->AnimatorControllerPlayableGetLayerIndex(playable->AnimatorControllerPlayableGetLayerName(1)));
    EXPECT_EQ(Director::AnimatorControllerPlayable::StringToHash(Text("Speed")), int32_t(NameID("Speed")));
    DazazEngine::AnimatorControllerParameter* first = playable->AnimatorControllerPlayableGetParameter(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(node->GetParameters()[0].name, core::string(first->get_name()->ToUtf8().c_str()));

    // The clip infos fill a script's list, keeping a large enough array.
    auto* list = ro2ded::New<Director::AnimatorControllerPlayable::ClipInfoList>();
    // Room for 8 entries is prepared in advance. The fill must reuse this array when the infos
    // fit, which the pointer comparison below checks.
    list->_items = System::ArrayOf<DazazEngine::AnimatorClipInfo>::New(8);
    auto* items = list->_items;
    const int32_t version = list->_version;
    dynamic_array<AnimatorClipInfo> native(kMemTempAlloc);
    node->GetAnimatorClipInfo(0, true, native);
    // Entry 0 is read below, so an empty result has to stop the test here. No frame has been
    // prepared in this test, yet the layer already reports clips for its current state.
    ASSERT_FALSE(native.empty());
    playable->AnimatorControllerPlayableGetCurrentAnimatorClipInfoList(0, list);
    EXPECT_EQ(items, list->_items);
    ASSERT_EQ(int32_t(native.size()), list->_size);
    EXPECT_EQ(native[0].clipInstanceID, list->_items->Data()[0].m_ClipInstanceID);
    // A fill counts as one modification of the list however many entries it writes. Enumerators of
    // a managed list rely on this counter to notice changes.
    EXPECT_EQ(version + 1, list->_version);
    EXPECT_EQ(int32_t(native.size()), playable->AnimatorControllerPlayableGetCurrentAnimatorClipInfo(0)->get_Length());
}

// A script drives a controller playable through its hash and name forms:
// a trigger by hash starts the any-state transition the frames run, the
// next state and the transition read back, a state played by hash in fixed
// time and a cross-fade move the layer, and layer weights, parameters, names
// and states answer as the controller holds them.
TEST_F(AnimationPlayableBindingsTest, AScriptDrivesAControllerPlayableThroughItsFrames)
{
    using ControllerTestBuilder::NameID;
    (*controller)
        ->GetControllerConstant()
        ->m_StateMachineArray[0]
        ->m_AnyStateTransitionConstantArray[0]
        ->m_TransitionDuration = 0.5f;
    // The any-state transition's duration was raised to 0.5 before this node was created. With
    // frames of 0.1 the transition is therefore still running when it is inspected.
    AnimatorControllerPlayable* node = MakeController();
    auto* playable = Wrap<Director::AnimatorControllerPlayable>(node);
    // One frame of 0.1 seconds. The setters and play calls below only become visible in the states
    // after such a step.
    const auto step = [&]
    {
        PlayableFrameInfo info{};
        info.deltaTime = 0.1;
        node->PrepareFrame(info);
    };
    const int32_t idle = int32_t(NameID("Idle")), run = int32_t(NameID("Run"));
    // The first frame brings the controller into its default state, Idle, with no transition.
    step();
    EXPECT_EQ(idle, playable->AnimatorControllerPlayableGetCurrentAnimatorStateInfo(0).get_shortNameHash());
    EXPECT_FALSE(playable->AnimatorControllerPlayableIsInTransition(0));
    EXPECT_TRUE(playable->AnimatorControllerPlayableHasState(0, idle));
    EXPECT_FALSE(playable->AnimatorControllerPlayableHasState(0, int32_t(NameID("Nowhere"))));

    // Mode 2 leads the entry to Run.
    playable->AnimatorControllerPlayableSetInteger(Text("Mode"), 2);
    EXPECT_EQ(2, playable->AnimatorControllerPlayableGetInteger(int32_t(NameID("Mode"))));
    playable->AnimatorControllerPlayableSetTrigger(int32_t(NameID("Jump")));
    step();
    // The next-state queries below are meaningful only during a transition, so a failure here ends
    // the test.
    ASSERT_TRUE(playable->AnimatorControllerPlayableIsInTransition(0));
    EXPECT_EQ(run, playable->AnimatorControllerPlayableGetNextAnimatorStateInfo(0).get_shortNameHash());
    EXPECT_TRUE(playable->AnimatorControllerPlayableGetAnimatorTransitionInfo(0).get_anyState());
    EXPECT_GT(playable->AnimatorControllerPlayableGetNextAnimatorClipInfoCount(0), 0);
    // The count and the array are obtained by separate calls and have to agree.
    EXPECT_EQ(playable->AnimatorControllerPlayableGetNextAnimatorClipInfoCount(0),
              playable->AnimatorControllerPlayableGetNextAnimatorClipInfo(0)->get_Length());
    playable->AnimatorControllerPlayableResetTrigger(Text("Jump"));
    EXPECT_FALSE(playable->AnimatorControllerPlayableGetBool(Text("Jump")));

    // Playing a state directly cuts off the transition to Run that is still under way. After one
    // frame Idle is current and nothing is blending.
    playable->AnimatorControllerPlayablePlayInFixedTime(idle, 0, 0.5f);
    step();
    const DazazEngine::AnimatorStateInfo now = playable->AnimatorControllerPlayableGetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(idle, now.get_shortNameHash());
    EXPECT_FALSE(playable->AnimatorControllerPlayableIsInTransition(0));
    // The fade lasts 0.5 seconds, so after one frame of 0.1 it is still in progress, with Run as
    // the next state.
    playable->AnimatorControllerPlayableCrossFadeInFixedTime(run, 0.5f, 0);
    step();
    EXPECT_TRUE(playable->AnimatorControllerPlayableIsInTransition(0));
    EXPECT_EQ(run, playable->AnimatorControllerPlayableGetNextAnimatorStateInfo(0).get_shortNameHash());
    // A fade of length 0 issued while the fade to Run is running. Two frames are allowed before
    // Idle is expected as the current state.
    playable->AnimatorControllerPlayableCrossFade(idle, 0.0f, 0);
    step();
    step();
    EXPECT_EQ(idle, playable->AnimatorControllerPlayableGetCurrentAnimatorStateInfo(0).get_shortNameHash());

    playable->AnimatorControllerPlayableSetLayerWeight(1, 0.25f);
    EXPECT_EQ(0.25f, playable->AnimatorControllerPlayableGetLayerWeight(1));
    playable->AnimatorControllerPlayableSetFloat(int32_t(NameID("Speed")), 0.5f);
    EXPECT_EQ(0.5f, playable->AnimatorControllerPlayableGetFloat(Text("Speed")));
    playable->AnimatorControllerPlayableSetBool(Text("Crouch"), true);
    EXPECT_TRUE(playable->AnimatorControllerPlayableGetBool(int32_t(NameID("Crouch"))));
    // Setting a parameter from a script does not make it count as driven by a curve.
    EXPECT_FALSE(playable->AnimatorControllerPlayableIsParameterControlledByCurve(int32_t(NameID("Speed"))));
    // Turns the hash back into the parameter's name, the reverse of StringToHash.
    EXPECT_EQ("Speed", playable->AnimatorControllerPlayableResolveHash(int32_t(NameID("Speed")))->ToUtf8());
}

TEST_F(AnimationPlayableBindingsTest, AControllerWithoutParametersGivesAnEmptyArray)
{
    ScopedObject<AnimatorController> empty;
    AnimatorControllerPlayable* node = graph->CreatePlayable<AnimatorControllerPlayable>();
    // A controller that was never filled has no parameters, which is different from having no
    // controller at all.
    node->SetAnimatorController(&*empty);
    auto* playable = Wrap<Director::AnimatorControllerPlayable>(node);
    System::ArrayOf<DazazEngine::AnimatorControllerParameter*>* all =
        Director::AnimatorControllerPlayable::GetParametersArrayInternal(playable->m_PlayableHandle);
    // The script receives an array of length 0 and not null, so it can loop over the result
    // without a check. Asking for parameter 0 is then out of range and raises.
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(0, all->get_Length());
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { playable->AnimatorControllerPlayableGetParameter(0); }).className);
}

// A script playable that declares one callback; the others are the base's.
struct FramePlayable : Director::ScriptPlayable
{
    // Static because the script object is created along with the node and the test never holds it.
    // The list outlives each test, so a test that reads it has to clear it first.
    static std::vector<Director::FrameData> s_Frames;
    void PrepareFrame(Director::FrameData info) { s_Frames.push_back(info); }
    // Registers the class with its parent and the single callback. Callbacks are found through
    // what is declared here, so a method left out of this list would not be called even if the
    // struct had it.
    static void DefineClass(ro2ded::ClassBuilder<FramePlayable>& c)
    {
        c.Name("PlayableScripts.dll", "", "FramePlayable")
            .Parent<Director::ScriptPlayable>()
            .Constructor<>()
            .Method("PrepareFrame", &FramePlayable::PrepareFrame);
    }
};
std::vector<Director::FrameData> FramePlayable::s_Frames;

TEST_F(AnimationPlayableBindingsTest, AScriptPlayableHearsItsCallbacksWithTheDirectorsFrame)
{
    FramePlayable::s_Frames.clear();
    // The node is a plain engine Playable. Only the script class passed to it makes it answer
    // callbacks.
    Playable* node = graph->CreatePlayable<Playable>(ro2ded::ClassOf<FramePlayable>(), int(kPlayableTypeGeneric));
    PlayableFrameInfo info{};
    // Each field gets a different value, so two fields swapped on the way to the script's frame
    // would be caught. All of them are exact in binary, which allows equality checks.
    info.frameId = 7;
    info.deltaTime = 0.25;
    info.inputWeight = 0.5f;
    info.effectiveWeight = 0.75f;
    info.effectiveSpeed = 2.0f;
    LogCapture log;
    // Four callbacks are sent but the class declares only the first. The other three must be
    // skipped without an exception or a log message, so exactly one frame is recorded.
    CallScriptPrepareFrame(*node, info);
    CallScriptOnGraphStart(*node);
    CallScriptOnGraphStop(*node);
    CallScriptOnPlayStateChanged(*node, info, 0);
    ASSERT_EQ(1u, FramePlayable::s_Frames.size());
    const Director::FrameData& frame = FramePlayable::s_Frames[0];
    EXPECT_EQ(7u, frame.m_FrameID);
    EXPECT_EQ(0.25, frame.m_DeltaTime);
    EXPECT_EQ(0.5f, frame.m_Weight);
    EXPECT_EQ(0.75f, frame.m_EffectiveWeight);
    EXPECT_EQ(2.0f, frame.m_EffectiveSpeed);
    EXPECT_TRUE(log.messages.empty());
    // The director looks for callbacks below the engine's ScriptPlayable:
    // the base's empty ones are never called.
    EXPECT_EQ(ro2ded::ClassOf<Director::ScriptPlayable>(), GetCoreScriptingClasses().scriptPlayable);
    // The node keeps an index into the director's method tables rather than the methods
    // themselves. Null entries mark callbacks that the script class does not declare.
    const ScriptPlayableMethods& methods = GetDirectorManager().GetScriptMethods(node->GetScriptMethods());
    EXPECT_FALSE(methods.methods[kScriptPrepareFrame].IsNull());
    for (int which :
         {kScriptProcessFrame, kScriptOnDestroy, kScriptOnPlayStateChanged, kScriptOnGraphStart, kScriptOnGraphStop})
        EXPECT_TRUE(methods.methods[which].IsNull()) << which;
}
} // namespace AnimationPlayableBindingsTests

namespace AnimationPlayableBindingsTests
{
// A script's own playable (and a bare engine playable) handed to the
// animation wrappers is neither of their classes: the cast raises, naming
// the node's class, and the node is left as it was.
TEST_F(AnimationPlayableBindingsTest, AScriptPlayablesHandleInAnAnimationWrapperRaisesInvalidCast)
{
    // The first node has a script class and the second has none. The error should name the script
    // class for one and the engine's own class for the other.
    Playable* scripted = graph->CreatePlayable<Playable>(ro2ded::ClassOf<FramePlayable>(), int(kPlayableTypeGeneric));
    Playable* bare = graph->CreatePlayable<Playable>(nullptr, int(kPlayableTypeGeneric));
    const struct
    {
        Playable* node;
        const char* className;
    } cases[] = {{scripted, "FramePlayable"}, {bare, "Playable"}};
    for (const auto& c : cases)
    {
        // Any node has a speed, even one that is not a clip, so a set_speed that got past the
        // class check would change this value to 3.
        const double speedBefore = c.node->GetSpeed();
        auto* asClip = Wrap<Director::AnimationClipPlayable>(c.node);
        auto* asController = Wrap<Director::AnimatorControllerPlayable>(c.node);
        auto* asOffset = Wrap<Director::AnimationOffsetPlayable>(c.node);
        const std::vector<std::function<void()>> calls = {
            [&] { asClip->set_speed(3.0f); },
            [&] { asController->get_layerCount(); },
            [&] { asOffset->get_position(); },
        };
        for (size_t i = 0; i < calls.size(); ++i)
        {
            const ManagedRaise raise = ManagedRaiseOf(calls[i]);
            EXPECT_EQ("System.InvalidCastException", raise.className) << c.className << " " << i;
            // The leading words and the trailing comma pin the whole name. Searching for Playable
            // alone would also match FramePlayable or the wrapper's expected class.
            EXPECT_NE(std::string::npos, raise.message.find(std::string("is a ") + c.className + ",")) << raise.message;
        }
        EXPECT_EQ(speedBefore, c.node->GetSpeed()) << c.className;
    }
}
} // namespace AnimationPlayableBindingsTests
