// State machine behaviours of a controller playable: copies per playable
// unless shared, messages to the behaviours of a state in order while the
// playable stays valid, the playable as the last argument of methods that
// declare it, and state machine messages sent from the state machine update.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/OssiraAnimation.h"
#include "Runtime/Animation/StateMachineBehaviourMessages.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationRecords.h"
#include "managed/engine/Animator.h"
#include "managed/engine/PlayableHandle.h"
#include "managed/engine/StateMachineBehaviour.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace state_machine_behaviour_tests
{
using namespace ControllerTestBuilder;
using DazazEngine::Animator;
using ManagedStateInfo = DazazEngine::AnimatorStateInfo;
using ManagedControllerPlayable = DazazEngine::Experimental::Director::AnimatorControllerPlayable;

// One log for all the behaviours below. The playables run copies that a test holds no pointer to,
// so the callbacks report through this list; SetUp empties it for each test.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
// Run by ResettingBehaviour's OnStateEnter.
void (*g_OnReset)() = nullptr;
// The handle of the playable the last long-form callback received.
DazazEngine::Experimental::Director::PlayableHandle g_LastPlayable{};

// Declares just the two short forms, state enter and state machine enter, and writes down the
// arguments it got, so a test can check the layer and the hash as well as the order of calls.
struct NotingBehaviour : DazazEngine::StateMachineBehaviour
{
    void OnStateEnter(Animator*, ManagedStateInfo info, int32_t layer)
    {
        Calls().push_back("enter " + std::to_string(layer) + " " + std::to_string(info.m_FullPathHash));
    }
    void OnStateMachineEnter(Animator*, int32_t hash) { Calls().push_back("machine " + std::to_string(hash)); }
    // Only the methods registered here count as declared by the class. The name, with its empty
    // namespace and assembly, must match what MakeBehaviour passes to MonoScript::Init, or the
    // script would not find the class.
    static void DefineClass(ro2ded::ClassBuilder<NotingBehaviour>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "NotingBehaviour")
            .Parent<DazazEngine::StateMachineBehaviour>()
            .Constructor<>()
            .Method("OnStateEnter", &NotingBehaviour::OnStateEnter)
            .Method("OnStateMachineEnter", &NotingBehaviour::OnStateMachineEnter);
    }
};

struct ResettingBehaviour : DazazEngine::StateMachineBehaviour
{
    void OnStateEnter(Animator*, ManagedStateInfo, int32_t)
    {
        // Noted before the hook runs, because the hook may take away the controller or deactivate
        // the object whose message is being handled; the entry then still shows that this
        // behaviour was reached.
        Calls().push_back("reset");
        if (g_OnReset != nullptr)
            g_OnReset();
    }
    static void DefineClass(ro2ded::ClassBuilder<ResettingBehaviour>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ResettingBehaviour")
            .Parent<DazazEngine::StateMachineBehaviour>()
            .Constructor<>()
            .Method("OnStateEnter", &ResettingBehaviour::OnStateEnter);
    }
};

// Declares the long form, with the controller playable as fourth parameter. It keeps the handle
// and not the managed object, so the test can compare the node and the version with those of the
// native playable.
struct PlayableBehaviour : DazazEngine::StateMachineBehaviour
{
    void OnStateEnter(Animator*, ManagedStateInfo, int32_t, ManagedControllerPlayable* playable)
    {
        Calls().push_back("with playable");
        g_LastPlayable = ManagedControllerPlayable::AnimatorControllerPlayableToHandle(playable);
    }
    static void DefineClass(ro2ded::ClassBuilder<PlayableBehaviour>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "PlayableBehaviour")
            .Parent<DazazEngine::StateMachineBehaviour>()
            .Constructor<>()
            .Method("OnStateEnter", &PlayableBehaviour::OnStateEnter);
    }
};

// The attribute is what sets this class apart: a controller's playables then use the listed
// behaviour itself and make no copies.
struct SharedBehaviour : DazazEngine::StateMachineBehaviour
{
    void OnStateEnter(Animator*, ManagedStateInfo, int32_t) { Calls().push_back("shared"); }
    static void DefineClass(ro2ded::ClassBuilder<SharedBehaviour>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "SharedBehaviour")
            .Parent<DazazEngine::StateMachineBehaviour>()
            .Attribute<DazazEngine::SharedBetweenAnimatorsAttribute>()
            .Constructor<>()
            .Method("OnStateEnter", &SharedBehaviour::OnStateEnter);
    }
};

// Callbacks whose parameters are not the engine's: wrong types of a form's
// count, counts the engine has no form for (taken as they are), and a state
// machine callback of the state form.
struct MisdeclaredBehaviour : DazazEngine::StateMachineBehaviour
{
    // Three parameters, as many as the engine's short form has, but of other types, so the check
    // rejects the method and this entry must not appear in the log.
    void OnStateEnter(int32_t, float, int32_t) { Calls().push_back("wrong types"); }
    void OnStateExit(Animator*, ManagedStateInfo) { Calls().push_back("two parameters"); }
    void OnStateUpdate(Animator*, ManagedStateInfo, int32_t, ManagedControllerPlayable* playable, int32_t extra)
    {
        // The text tells whether the last two arguments were left empty. The test expects the
        // plain one: even the parameter of the playable's own type gets null here, since no form
        // has five parameters.
        Calls().push_back(playable == nullptr && extra == 0 ? "five parameters" : "five parameters, filled");
    }
    // For a state machine callback three parameters mean Animator, Int32 and playable, so the
    // state form's three parameters are wrong types and are reported.
    void OnStateMachineEnter(Animator*, ManagedStateInfo, int32_t) { Calls().push_back("state form"); }
    static void DefineClass(ro2ded::ClassBuilder<MisdeclaredBehaviour>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "MisdeclaredBehaviour")
            .Parent<DazazEngine::StateMachineBehaviour>()
            .Constructor<>()
            .Method("OnStateEnter", &MisdeclaredBehaviour::OnStateEnter)
            .Method("OnStateExit", &MisdeclaredBehaviour::OnStateExit)
            .Method("OnStateUpdate", &MisdeclaredBehaviour::OnStateUpdate)
            .Method("OnStateMachineEnter", &MisdeclaredBehaviour::OnStateMachineEnter);
    }
};

// Callbacks that take a base class of what the engine passes (or object).
struct LooseBehaviour : DazazEngine::StateMachineBehaviour
{
    // Behaviour is a base of Animator and Object is a base of both, so the engine's argument can
    // be passed to either parameter.
    void OnStateEnter(DazazEngine::Behaviour*, ManagedStateInfo, int32_t layer)
    {
        Calls().push_back("loose enter " + std::to_string(layer));
    }
    void OnStateMachineEnter(System::Object*, int32_t) { Calls().push_back("loose machine"); }
    static void DefineClass(ro2ded::ClassBuilder<LooseBehaviour>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "LooseBehaviour")
            .Parent<DazazEngine::StateMachineBehaviour>()
            .Constructor<>()
            .Method("OnStateEnter", &LooseBehaviour::OnStateEnter)
            .Method("OnStateMachineEnter", &LooseBehaviour::OnStateMachineEnter);
    }
};

// Notes the state callbacks by the state's name.
struct StateNotingBehaviour : DazazEngine::StateMachineBehaviour
{
    // Turns a hash back into a name by hashing the two known state paths and comparing. Any other
    // state gives "?", which makes an unexpected callback show up as a difference in the log.
    static std::string Name(const ManagedStateInfo& info)
    {
        for (const char* name : {"Idle", "Run"})
            if (SInt32(NameID((std::string("Base.") + name).c_str())) == info.m_FullPathHash)
                return name;
        return "?";
    }
    void OnStateEnter(Animator*, ManagedStateInfo info, int32_t) { Calls().push_back("enter " + Name(info)); }
    void OnStateUpdate(Animator*, ManagedStateInfo info, int32_t) { Calls().push_back("update " + Name(info)); }
    void OnStateExit(Animator*, ManagedStateInfo info, int32_t) { Calls().push_back("exit " + Name(info)); }
    void OnStateMove(Animator*, ManagedStateInfo info, int32_t) { Calls().push_back("move " + Name(info)); }
    static void DefineClass(ro2ded::ClassBuilder<StateNotingBehaviour>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "StateNotingBehaviour")
            .Parent<DazazEngine::StateMachineBehaviour>()
            .Constructor<>()
            .Method("OnStateEnter", &StateNotingBehaviour::OnStateEnter)
            .Method("OnStateUpdate", &StateNotingBehaviour::OnStateUpdate)
            .Method("OnStateExit", &StateNotingBehaviour::OnStateExit)
            .Method("OnStateMove", &StateNotingBehaviour::OnStateMove);
    }
};

// Each class must be listed here as well as have its DefineClass, or MakeBehaviour cannot find it
// by name.
void DefineGameAssembly()
{
    ro2ded::DefineClasses<NotingBehaviour, ResettingBehaviour, PlayableBehaviour, SharedBehaviour, MisdeclaredBehaviour,
                          LooseBehaviour, StateNotingBehaviour>();
}
struct GameAssemblyRegistration
{
    // Runs during static initialization, before any test suite is set up, so the assembly is known
    // by the time SetUpTestSuite starts the script runtime.
    GameAssemblyRegistration() { ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameAssembly); }
} g_GameAssemblyRegistration;

class StateMachineBehaviourTest : public ::testing::Test
{
protected:
    // The script runtime is started once for the suite, while the object world is started and
    // stopped around each test.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("animation_tests")); }
    void SetUp() override
    {
        world.Start();
        {
            // This engine assembly lacks some of the cached classes.
            LogCapture quiet;
            // Asked for here so that messages about absent classes fall into this capture and not
            // into one that a test opens to count its own.
            GetAnimationScriptingClasses();
        }
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        controller = std::make_unique<ScopedObject<AnimatorController>>();
        FillTwoLayerController(**controller);
        // Both lists are emptied after the builder has run, so the first behaviour a test makes
        // has index 0 and only ranges it attaches itself are found.
        Controller().GetBehaviours().clear();
        Controller().GetBehaviourDescription().Clear();
        Calls().clear();
        g_OnReset = nullptr;
    }
    // The hook goes first so that nothing done during the teardown can run it. The director, with
    // its graph and playables, goes before the controller they play, and the world goes last.
    void TearDown() override
    {
        g_OnReset = nullptr;
        DestroyDirectorManager();
        for (MonoScript* script : scripts)
            Object::Delete(script);
        controller.reset();
        world.Stop();
    }
    AnimatorController& Controller() { return **controller; }
    // A behaviour asset of the script class, as a controller lists it.
    InstanceID MakeBehaviour(const char* className)
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init(className, "", "Assembly-CSharp.dll", false);
        // The class's callbacks are checked while the behaviour is being made, before there is a
        // playable. Tests that count script errors therefore open their log capture before calling
        // this method.
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        scripts.push_back(script);
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        behaviour->SetScript(PPtr<MonoScript>(script));
        const InstanceID id = behaviour->GetInstanceID();
        // The place in this list is the index that Attach takes: the first behaviour made is 0,
        // the next 1.
        Controller().GetBehaviours().push_back(PPtr<StateMachineBehaviourReference>::FromInstanceID(id));
        return id;
    }
    // The behaviours run, in their list order, for key.
    void Attach(StateKey key, std::vector<UInt32> indices)
    {
        StateMachineBehaviourVectorDescription& description = Controller().GetBehaviourDescription();
        // All keys share one flat index list, and a key's range is a start and a count in it.
        // Attaching {0} for Idle and then {0} for Run leaves the list as 0, 0 with the ranges (0,
        // 1) and (1, 1).
        const UInt32 start = UInt32(description.m_StateMachineBehaviourIndices.size());
        for (UInt32 index : indices)
            description.m_StateMachineBehaviourIndices.push_back(index);
        description.m_StateMachineBehaviourRanges.push_back({key, StateRange{start, UInt32(indices.size())}});
        // The ranges are kept sorted by key after each call, so a test may attach its states in
        // whatever order it likes.
        std::sort(description.m_StateMachineBehaviourRanges.begin(), description.m_StateMachineBehaviourRanges.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    AnimatorControllerPlayable* Make()
    {
        // Setting the controller gives the playable its behaviours, copies or shared ones, from
        // the controller's list as it stands. Tests therefore make and attach their behaviours
        // before they call this.
        AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&Controller());
        return playable;
    }
    // Only the full path hash is filled in. Together with the layer passed to the send it forms
    // the key by which the range of behaviours is found.
    static AnimatorStateInfo Idle()
    {
        AnimatorStateInfo info;
        info.fullPathHash = SInt32(NameID("Base.Idle"));
        return info;
    }
    // Looks the object up by its id and touches no pointer, so it may be asked about an object
    // that has been destroyed.
    static bool Alive(InstanceID id) { return GetInstanceIDMap()->FindObject(id) != nullptr; }

    ScriptWorld world;
    std::unique_ptr<ScopedObject<AnimatorController>> controller;
    PlayableGraph* graph = nullptr;
    std::vector<MonoScript*> scripts;
};

TEST_F(StateMachineBehaviourTest, EachPlayableSendsToItsOwnCopiesInOrder)
{
    const InstanceID source = MakeBehaviour("NotingBehaviour");
    MakeBehaviour("PlayableBehaviour");
    // The third index is out of range on purpose, as only two behaviours are listed.
    Attach(StateKey{NameID("Base.Idle"), 0}, {0, 1, 7});
    AnimatorControllerPlayable* playable = Make();
    // One entry for each behaviour of the controller, in the same order; the index that names no
    // behaviour adds none.
    ASSERT_EQ(2u, playable->GetStateMachineBehaviours().size());
    const InstanceID copy = playable->GetStateMachineBehaviours()[0];
    EXPECT_NE(source, copy);
    EXPECT_EQ(61, PPtr<Object>::Dereference(copy)->GetHideFlags());

    EXPECT_TRUE(SendStateMessage(playable->GetBehaviourContext(), Idle(), 0, kOnStateEnter));
    // Index 7 names no behaviour and is skipped; the method with a fourth
    // parameter gets the playable, the one with three does not.
    const std::vector<std::string> expected = {"enter 0 " + std::to_string(SInt32(NameID("Base.Idle"))),
                                               "with playable"};
    EXPECT_EQ(expected, Calls());
    const PlayableHandle handle = playable->GetHandle();
    // The managed handle must name the same node and the same version as the native one, so the
    // script got this very playable and not one that used the slot before.
    EXPECT_EQ(static_cast<void*>(handle.node), g_LastPlayable.m_Slot.m_value);
    EXPECT_EQ(SInt32(handle.version), g_LastPlayable.m_SlotVersion);

    // No range for the key: nothing is sent. A callback the scripts do not
    // declare is not called at all.
    Calls().clear();
    // The layer is part of the key: the range was attached for layer 0, so the same state on layer
    // 1 finds nothing.
    EXPECT_FALSE(SendStateMessage(playable->GetBehaviourContext(), Idle(), 1, kOnStateEnter));
    EXPECT_FALSE(SendStateMessage(playable->GetBehaviourContext(), Idle(), 0, kOnStateExit));
    LogCapture log;
    EXPECT_FALSE(SendStateMessage(playable->GetBehaviourContext(), Idle(), 0, 0x80));
    // The id 0x80 appears in the message in hexadecimal. One send to a range with two behaviours
    // gives two warnings, and neither behaviour is called.
    EXPECT_EQ(2, log.CountMessages("Unknow Message ID: 80", kLogTypeWarning));
    EXPECT_TRUE(Calls().empty());

    // The playable's destruction destroys its copies, not the source.
    graph->DestroyPlayable(playable->GetHandle());
    // The playable is destroyed in two steps: the call above hands it in, and this one carries out
    // what is pending. The copies are looked up only after both.
    graph->DestroyPendingPlayables();
    EXPECT_FALSE(Alive(copy));
    EXPECT_TRUE(Alive(source));
}

// A form's count with other types is reported by the script cache's check
// and never called; another count is taken unchecked and gets the arguments
// that fit.
TEST_F(StateMachineBehaviourTest, CallbacksWithOtherParametersAreReportedAndNeverCalled)
{
    // Opened before the behaviour is made, because the script errors are logged at that time and
    // not when a message is sent.
    LogCapture log;
    MakeBehaviour("MisdeclaredBehaviour");
    EXPECT_EQ(1,
              log.CountMessages("Script error(MisdeclaredBehaviour): OnStateEnter.\nThe function parameters have to "
                                "be of type: Animator and AnimatorStateInfo and Int32.\nThe function will be ignored.",
                                kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Script error(MisdeclaredBehaviour): OnStateMachineEnter.\nThe function parameters "
                                   "have to be of type: Animator and Int32 and AnimatorControllerPlayable.\nThe "
                                   "function will be ignored.",
                                   kLogTypeError));
    // The methods with two and five parameters must not be reported, as no engine form has their
    // count to compare the types with.
    for (const char* name : {"OnStateExit", "OnStateUpdate"})
        EXPECT_EQ(0, log.CountMessages(std::string("): ") + name, kLogTypeError)) << name;
    Attach(StateKey{NameID("Base.Idle"), 0}, {0});
    AnimatorControllerPlayable* playable = Make();
    // False means that no behaviour handled the message, which is how a sender sees a rejected
    // callback.
    EXPECT_FALSE(SendStateMessage(playable->GetBehaviourContext(), Idle(), 0, kOnStateEnter));
    EXPECT_FALSE(
        SendStateMachineMessage(playable->GetBehaviourContext(), int(NameID("Base.Idle")), 0, kOnStateMachineEnter));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(SendStateMessage(playable->GetBehaviourContext(), Idle(), 0, kOnStateExit));
    EXPECT_TRUE(SendStateMessage(playable->GetBehaviourContext(), Idle(), 0, kOnStateUpdate));
    // Only the two methods with unusual counts ran, in the order the messages were sent, and the
    // second one got no values for its extra parameters.
    EXPECT_EQ((std::vector<std::string>{"two parameters", "five parameters"}), Calls());
}

// The check takes a parameter of a class the engine's argument derives from.
TEST_F(StateMachineBehaviourTest, CallbacksTakingABaseClassAreCalled)
{
    LogCapture log;
    MakeBehaviour("LooseBehaviour");
    EXPECT_EQ(0, log.CountMessages("Script error", kLogTypeError));
    Attach(StateKey{NameID("Base.Idle"), 0}, {0});
    AnimatorControllerPlayable* playable = Make();
    EXPECT_TRUE(SendStateMessage(playable->GetBehaviourContext(), Idle(), 0, kOnStateEnter));
    EXPECT_TRUE(
        SendStateMachineMessage(playable->GetBehaviourContext(), int(NameID("Base.Idle")), 0, kOnStateMachineEnter));
    EXPECT_EQ((std::vector<std::string>{"loose enter 0", "loose machine"}), Calls());
}

// The base class's empty callbacks are no methods of the behaviour: a
// callback it does not declare is never called (nor counts as handled, which
// would take the move step from the built-in root motion).
TEST_F(StateMachineBehaviourTest, OnlyTheCallbacksABehaviourDeclaresAreCalled)
{
    MakeBehaviour("NotingBehaviour");
    Attach(StateKey{NameID("Base.Idle"), 0}, {0});
    AnimatorControllerPlayable* playable = Make();
    const StateMachineBehaviourContext& context = playable->GetBehaviourContext();
    // Each state message that the class does not declare must come back as not handled.
    for (int message : {kOnStateExit, kOnStateUpdate, kOnStateMove, kOnStateIK})
        EXPECT_FALSE(SendStateMessage(context, Idle(), 0, message)) << message;
    EXPECT_FALSE(SendStateMachineMessage(context, int(NameID("Base.Idle")), 0, kOnStateMachineExit));
    EXPECT_TRUE(Calls().empty());
    // The same context does deliver the two declared messages, so the refusals above are not due
    // to a wrong key or a dead playable.
    EXPECT_TRUE(SendStateMessage(context, Idle(), 0, kOnStateEnter));
    EXPECT_TRUE(SendStateMachineMessage(context, int(NameID("Base.Idle")), 0, kOnStateMachineEnter));
    EXPECT_EQ(2u, Calls().size());
}

TEST_F(StateMachineBehaviourTest, ABehaviourThatResetsTheAnimatorStopsTheRest)
{
    MakeBehaviour("ResettingBehaviour");
    MakeBehaviour("NotingBehaviour");
    Attach(StateKey{NameID("Base.Idle"), 0}, {0, 1});
    ScopedObject<AnimatorController> empty;
    // The hook is a plain function pointer, so its lambda cannot capture anything and has to reach
    // the playable and the controller through statics.
    static AnimatorControllerPlayable* s_Playable = nullptr;
    static AnimatorController* s_Empty = nullptr;
    s_Playable = Make();
    s_Empty = &*empty;
    // Replaces the controller in the middle of a send, from within the first of the two attached
    // behaviours.
    g_OnReset = [] { s_Playable->SetAnimatorController(s_Empty); };
    LogCapture log;
    // Still true, because the first behaviour did handle the message before the playable lost its
    // controller.
    EXPECT_TRUE(SendStateMessage(s_Playable->GetBehaviourContext(), Idle(), 0, kOnStateEnter));
    // The second behaviour would have added an "enter" entry. Its absence shows that validity is
    // tested again between one behaviour and the next.
    EXPECT_EQ(std::vector<std::string>{"reset"}, Calls());
    EXPECT_FALSE(s_Playable->IsValid());
}

// A behaviour that deactivates the animator's object releases its controller
// playable: the behaviours after it hear nothing more from that update.
TEST_F(StateMachineBehaviourTest, ABehaviourThatDeactivatesTheAnimatorsObjectStopsTheRest)
{
    MakeBehaviour("ResettingBehaviour");
    MakeBehaviour("NotingBehaviour");
    Attach(StateKey{NameID("Base.Idle"), 0}, {0, 1});
    GameObjectFactory objects;
    // Static for the sake of the hook's lambda, which captures nothing; it is set back to null at
    // the end because the object it names is deleted.
    static GameObject* s_Go = nullptr;
    s_Go = objects.Make("Animated");
    auto* animator = static_cast<::Animator*>(AddComponentUnchecked(*s_Go, TypeOf<::Animator>()));
    animator->SetRuntimeAnimatorController(&Controller());
    // Going through the managed wrapper takes the same path as a script that calls Update on its
    // animator.
    auto* script = static_cast<Animator*>(GetScriptingWrapper(animator));
    ASSERT_NE(nullptr, script);
    g_OnReset = [] { s_Go->SetActive(false); };
    // The controller enters Idle in this first update, which runs the resetting behaviour and,
    // through the hook, deactivates the object while its own update is still going on.
    script->Update(0.1f);
    EXPECT_EQ(std::vector<std::string>{"reset"}, Calls());
    EXPECT_FALSE(s_Go->IsActive());
    // Cleared before the objects are deleted, since the hook uses the game object.
    g_OnReset = nullptr;
    objects.DeleteAll();
    s_Go = nullptr;
}

TEST_F(StateMachineBehaviourTest, SharedBehavioursAreNeitherCopiedNorDestroyed)
{
    const InstanceID shared = MakeBehaviour("SharedBehaviour");
    Attach(StateKey{NameID("Base.Idle"), 0}, {0});
    AnimatorControllerPlayable* first = Make();
    // Two playables of one controller: copies would have two different ids, while here both list
    // the id of the source.
    AnimatorControllerPlayable* second = Make();
    ASSERT_EQ(1u, first->GetStateMachineBehaviours().size());
    EXPECT_EQ(shared, first->GetStateMachineBehaviours()[0]);
    EXPECT_EQ(shared, second->GetStateMachineBehaviours()[0]);
    EXPECT_TRUE(SendStateMessage(second->GetBehaviourContext(), Idle(), 0, kOnStateEnter));
    EXPECT_EQ(std::vector<std::string>{"shared"}, Calls());
    graph->DestroyPlayable(first->GetHandle());
    graph->DestroyPendingPlayables();
    // The first playable is gone, but the behaviour belongs to the controller and the second
    // playable still refers to it.
    EXPECT_TRUE(Alive(shared));
    // No hide flags are set on the shared behaviour, in contrast to the copies a playable makes
    // for itself.
    EXPECT_EQ(0, PPtr<Object>::Dereference(shared)->GetHideFlags());
}

// After each update of the state machines the behaviours of the states it
// reports get the callbacks of the mask: enter at the first update, update
// while a state plays, the next state's enter when a transition starts and
// the left state's exit when it ends.
TEST_F(StateMachineBehaviourTest, EachUpdatesStateCallbacksGoToTheStatesItReported)
{
    MakeBehaviour("StateNotingBehaviour");
    // Both states use behaviour 0, so a single copy hears of both and the log shows the order
    // between them.
    Attach(StateKey{NameID("Base.Idle"), 0}, {0});
    Attach(StateKey{NameID("Base.Run"), 0}, {0});
    AnimatorControllerPlayable* playable = Make();
    static bool s_KeepGoing = true;
    // Set again because a static keeps the false from the end of an earlier run when the test is
    // repeated in one process.
    s_KeepGoing = true;
    auto keepGoing = [](void*) { return s_KeepGoing; };
    struct Frame
    {
        float speed;
        int mask;
        std::vector<std::string> calls;
    };
    // The speed of 1 in the second frame starts the transition. Idle stays the updated state until
    // its exit in the fifth frame, and Run, after its enter, is first updated in the sixth. The
    // frame with mask 8 gets the move callback alone; those with mask 7 get enter, update and
    // exit.
    const Frame frames[] = {
        {0.0f, 7, {"enter Idle"}}, {1.0f, 7, {"update Idle", "enter Run"}}, // Idle -> Run over a quarter of Idle
        {1.0f, 8, {"move Idle"}},  {1.0f, 7, {"update Idle"}},
        {1.0f, 7, {"exit Idle"}},  {1.0f, 7, {"update Run"}},
    };
    PlayableFrameInfo info{};
    info.deltaTime = 0.1;
    int index = 0;
    for (const Frame& frame : frames)
    {
        playable->SetFloat(int(NameID("Speed")), frame.speed);
        playable->PrepareFrame(info);
        // Emptied after PrepareFrame, so the comparison holds only what SendStateBehaviourMessages
        // itself sent.
        Calls().clear();
        EXPECT_TRUE(playable->SendStateBehaviourMessages(frame.mask, keepGoing, nullptr)) << "frame " << index;
        EXPECT_EQ(frame.calls, Calls()) << "frame " << index;
        playable->AdvanceFirstEval();
        ++index;
    }
    // A callback that unbinds the owner stops the rest.
    Calls().clear();
    // The condition is false from the start here, so the send gives up before the first callback
    // and returns false.
    s_KeepGoing = false;
    playable->PrepareFrame(info);
    EXPECT_FALSE(playable->SendStateBehaviourMessages(7, keepGoing, nullptr));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(StateMachineBehaviourTest, EnteringASubStateMachineMessagesItsBehaviours)
{
    MakeBehaviour("NotingBehaviour");
    // The key names the sub state machine and not a state in it, since state machine messages are
    // looked up by the machine's own path.
    Attach(StateKey{NameID("Base.Sub"), 0}, {0});
    AnimatorControllerPlayable* playable = Make();
    // The state machine callbacks run from inside PrepareFrame, as the checks below show, so a
    // playable with such a behaviour must not be evaluated on a worker.
    EXPECT_FALSE(playable->CanEvaluateOnWorker());
    PlayableFrameInfo info{};
    info.deltaTime = 0.1;
    playable->PrepareFrame(info);
    // The first frame enters the default state without going through the sub state machine, so
    // nothing is sent yet.
    EXPECT_TRUE(Calls().empty());
    // The any-state transition on "Jump" goes through the entry selector.
    ASSERT_EQ(kParameterSucceeded, playable->SetTrigger(int(NameID("Jump"))));
    playable->PrepareFrame(info);
    // The message carries the hash of the machine that was entered, as a signed number, and comes
    // from PrepareFrame with no separate send.
    EXPECT_EQ(std::vector<std::string>{"machine " + std::to_string(SInt32(NameID("Base.Sub")))}, Calls());
}
TEST_F(StateMachineBehaviourTest, TheModuleFlagsBehaviourClassesAsTheirCachesAreMade)
{
    // The fixture does not start the animation module, and without it the classes would not be
    // flagged. It has to run before the caches are built.
    AnimationModuleInitialize();
    struct Case
    {
        ScriptingClassPtr klass;
        UInt8 behaviour;
        UInt8 shared;
    };
    // A plain behaviour has the first flag only, the one with the attribute has both, and
    // Animator, which is no state machine behaviour, has neither.
    const Case cases[] = {
        {ro2ded::ClassOf<NotingBehaviour>(), 1, 0},
        {ro2ded::ClassOf<SharedBehaviour>(), 1, 1},
        {ro2ded::ClassOf<DazazEngine::Animator>(), 0, 0},
    };
    for (const Case& c : cases)
    {
        LogCapture quiet;
        MonoScriptCache* cache = MonoScriptCache::Build(c.klass, false, nullptr, 0);
        ASSERT_NE(nullptr, cache);
        EXPECT_EQ(c.behaviour, cache->flags[kScriptCacheFlagStateMachineBehaviour]) << GetScriptingClassName(c.klass);
        EXPECT_EQ(c.shared, cache->flags[kScriptCacheFlagSharedBetweenAnimators]) << GetScriptingClassName(c.klass);
        // Build hands out a reference that the caller has to give back.
        cache->Release();
    }
    AnimationModuleCleanup();
}

// A script's Animator.Update runs the animator's own pass: the controller's
// behaviours hear the states it plays (enter, update, move, the next state
// on a transition) while the animator stays bound.
TEST_F(StateMachineBehaviourTest, AScriptsAnimatorUpdateSendsTheBehavioursTheirStates)
{
    MakeBehaviour("StateNotingBehaviour");
    Attach(StateKey{NameID("Base.Idle"), 0}, {0});
    Attach(StateKey{NameID("Base.Run"), 0}, {0});
    GameObjectFactory objects;
    GameObject* go = objects.Make("Animated");
    auto* animator = static_cast<::Animator*>(AddComponentUnchecked(*go, TypeOf<::Animator>()));
    animator->SetRuntimeAnimatorController(&Controller());
    auto* script = static_cast<Animator*>(GetScriptingWrapper(animator));
    ASSERT_NE(nullptr, script);
    struct Step
    {
        float speed;
        std::vector<std::string> calls;
    };
    // Within one update the enter and update callbacks come before those for move. In the third
    // step the transition starts, so Run is entered and both states get a move in that same
    // update.
    const Step steps[] = {
        {0.0f, {"enter Idle", "move Idle"}},
        {0.0f, {"update Idle", "move Idle"}},
        {1.0f, {"update Idle", "enter Run", "move Idle", "move Run"}},
    };
    int index = 0;
    for (const Step& step : steps)
    {
        // Fetched anew in each step, which also checks that the animator is still bound after the
        // callbacks of the step before.
        ASSERT_NE(nullptr, animator->GetControllerPlayable()) << index;
        // Set before the update, so the transition from Idle is decided with this step's speed: at
        // 0 Idle goes on playing, at 1 Run is entered.
        animator->GetControllerPlayable()->SetFloat(int(NameID("Speed")), step.speed);
        Calls().clear();
        script->Update(0.1f);
        EXPECT_EQ(step.calls, Calls()) << "step " << index;
        ++index;
    }
    // The animator goes while the controller and the director still exist; TearDown destroys those
    // afterwards.
    objects.DeleteAll();
}
} // namespace state_machine_behaviour_tests
