// Firing one animation event: every script of the game object with a method
// of the event's name is called, each with the argument its parameter asks
// for; a method that cannot take the event is reported once per behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationEvent.h"
#include "managed/engine/Component.h"
#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/BlendingController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"

namespace animation_event_dispatch_tests
{
// The record that the scripts write and the tests compare. It is one list for the whole program,
// because the runtime creates the scripts and they have no link to the fixture; SetUp and Fire
// clear it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
void Note(const std::string& call)
{
    Calls().push_back(call);
}

// An enumerator that runs one step and notes it.
struct OneStep : System::Object
{
    // Returning false ends the enumeration, so a coroutine over it runs a single step and notes
    // "OneStep 1".
    bool MoveNextImpl()
    {
        Note("OneStep " + std::to_string(++steps));
        return false;
    }
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl() {}
    // Counts per object. Begin makes a new enumerator each time, so a number above 1 would mean
    // that one had been stepped again after it ended.
    int32_t steps = 0;
    static void DefineClass(ro2ded::ClassBuilder<OneStep>& c)
    {
        using System::Collections::IEnumerator;
        // Ties the three functions to the slots of IEnumerator. In C++ the struct does not derive
        // from the interface; this registration is what lets the runtime call it as one.
        c.Name("Assembly-CSharp.dll", "", "OneStep")
            .Implements<IEnumerator>()
            .Override(IEnumerator::MoveNextSlot, &OneStep::MoveNextImpl)
            .Override(IEnumerator::get_CurrentSlot, &OneStep::get_CurrentImpl)
            .Override(IEnumerator::ResetSlot, &OneStep::ResetImpl);
    }
};

// The receiver of the events. Its methods cover the parameter kinds an event can fill, and each
// notes its name with what it was given, so a test sees both the call and the argument.
struct EventScript : DazazEngine::MonoBehaviour
{
    void Step() { Note("Step"); }
    // Noted in tenths as a whole number to keep float formatting out of the text: 2.5 becomes 25.
    void Speed(float value) { Note("Speed " + std::to_string(static_cast<int>(value * 10))); }
    void Count(int32_t value) { Note("Count " + std::to_string(value)); }
    void Say(System::String* text) { Note("Say " + std::string(ScriptingStringToCoreString(text).c_str())); }
    void Level(DazazEngine::LogType level) { Note("Level " + std::to_string(static_cast<int32_t>(level))); }
    void Look(DazazEngine::Transform* target)
    {
        // The instance ID identifies the transform without depending on its name. Null is noted in
        // words, as an event without an object reference passes null.
        Note(target == nullptr ? "Look null" : "Look " + std::to_string(target->GetInstanceID()));
    }
    void Whole(DazazEngine::AnimationEvent* e)
    {
        // The first word is this method's own and the second is the function name carried by the
        // event, so an event for "Whole" with 3 gives "Whole Whole 3" and then the kind of sender.
        Note("Whole " + std::string(ScriptingStringToCoreString(e->m_FunctionName).c_str()) + " " +
             std::to_string(e->m_IntParameter) + " " + std::to_string(e->m_FiredBy));
    }
    // What the animator that fired it says of its state and clip.
    void Info(DazazEngine::AnimationEvent* e)
    {
        // The weight is noted in whole hundredths, so 0.75 appears as 75.
        Note("Info " + std::to_string(e->m_AnimatorStateInfo.m_NameHash) + " " +
             std::to_string(e->m_AnimatorStateInfo.m_LoopFlag) + " " +
             std::to_string(e->m_AnimatorClipInfo.m_ClipInstanceID) + " " +
             std::to_string(static_cast<int>(e->m_AnimatorClipInfo.m_ClipWeight * 100)));
    }
    // Two parameters are more than an event can fill, so this must not be called. A note from it
    // in the record would mean that the dispatcher had let it through.
    void Pair(float, int32_t) { Note("Pair"); }
    // Whether an object destroyed now would go only after the step.
    void Guarded() { Note(std::string("Guarded ") + (GetDisableImmediateDestruction() ? "deferred" : "at once")); }
    // The legacy state that fired the event, by name.
    void Sender(DazazEngine::AnimationEvent* e)
    {
        // The event holds its sender as a general object, hence the cast. Null is noted and not
        // followed.
        auto* state = static_cast<DazazEngine::AnimationState*>(e->m_StateSender);
        Note("Sender " + std::to_string(e->m_FiredBy) + " " +
             (state != nullptr ? std::string(ScriptingStringToCoreString(state->get_name()).c_str()) : "null"));
    }
    // Moves the firing state back in time, keeping its direction.
    void Jump(DazazEngine::AnimationEvent* e)
    {
        Note("Jump");
        // Uses the sender without a null check, so this method is meant for events fired by a
        // legacy state.
        static_cast<DazazEngine::AnimationState*>(e->m_StateSender)->set_time(0.1f);
    }
    // An enumerator result runs as a coroutine of the behaviour.
    System::Collections::IEnumerator* Begin()
    {
        Note("Begin");
        // The cast needs reinterpret_cast because OneStep is an IEnumerator by registration and
        // not by C++ inheritance.
        return reinterpret_cast<System::Collections::IEnumerator*>(ro2ded::New<OneStep>());
    }
    // Replaces the clip's events while they are being fired.
    void Rewrite()
    {
        Note("Rewrite");
        // Empties the list of the very clip whose events are being fired. The dispatcher must
        // therefore not rely on that list staying as it was while it calls scripts.
        if (rewrittenClip != nullptr)
            rewrittenClip->SetEvents(nullptr, 0);
    }
    // Static, since the test has no hold on the script instance the runtime made. The test that
    // uses it sets it before firing and puts it back to null before deleting the clip.
    static ::AnimationClip* rewrittenClip;
    static void DefineClass(ro2ded::ClassBuilder<EventScript>& c)
    {
        // Events find methods by the names given here, so a new method has to be added to this
        // list as well before an event can reach it.
        c.Name("Assembly-CSharp.dll", "", "EventScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Step", &EventScript::Step)
            .Method("Speed", &EventScript::Speed)
            .Method("Count", &EventScript::Count)
            .Method("Say", &EventScript::Say)
            .Method("Level", &EventScript::Level)
            .Method("Look", &EventScript::Look)
            .Method("Whole", &EventScript::Whole)
            .Method("Pair", &EventScript::Pair)
            .Method("Guarded", &EventScript::Guarded)
            .Method("Info", &EventScript::Info)
            .Method("Sender", &EventScript::Sender)
            .Method("Jump", &EventScript::Jump)
            .Method("Rewrite", &EventScript::Rewrite)
            .Method("Begin", &EventScript::Begin);
    }
};
::AnimationClip* EventScript::rewrittenClip = nullptr;

// Another script with only some of the names.
struct OtherScript : DazazEngine::MonoBehaviour
{
    // The same name as in EventScript, to show that one event reaches both scripts of the game
    // object.
    void Step() { Note("Other Step"); }
    // Also one the dispatcher must refuse, so a single event yields two reports, one for each
    // behaviour.
    void Pair(float, int32_t) { Note("Other Pair"); }
    static void DefineClass(ro2ded::ClassBuilder<OtherScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "OtherScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Step", &OtherScript::Step)
            .Method("Pair", &OtherScript::Pair);
    }
};

void DefineGameAssembly()
{
    ro2ded::DefineClasses<OneStep, EventScript, OtherScript>();
}
// The constructor of the global object below registers the assembly before main runs, ahead of the
// suite's start of the scripting runtime.
struct GameAssemblyRegistration
{
    GameAssemblyRegistration() { ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameAssembly); }
} g_GameAssemblyRegistration;

// Gives each test a running script world and a game object carrying both scripts, with an empty
// record of calls.
class AnimationEventDispatchTest : public ::testing::Test
{
protected:
    // The runtime is started once for the whole suite, while the world is started and stopped
    // around each test.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("animation_tests")); }
    void SetUp() override
    {
        world.Start();
        // Clears what an earlier test left behind, as the record outlives the fixture.
        Calls().clear();
        go = objects.Make("Animated");
        // EventScript is added before OtherScript, and the expected lists have their calls in that
        // order.
        EXPECT_NE(nullptr, AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<EventScript>())));
        EXPECT_NE(nullptr, AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<OtherScript>())));
    }
    void TearDown() override
    {
        // The objects go while the world is still running, since they carry scripts.
        objects.DeleteAll();
        world.Stop();
    }
    // Fires the fixture's event under the given name and returns a copy of the calls it led to.
    // The other fields of the event stay as the test set them.
    std::vector<std::string> Fire(const char* function)
    {
        Calls().clear();
        event.functionName = function;
        // True is expected even when no script has the method or when a method is refused; it does
        // not mean that something was called. The three nulls leave out the state and the
        // animator's information, so the event has no sender.
        EXPECT_TRUE(FireAnimationEvent(event, *go->GetTransform(), nullptr, nullptr, nullptr));
        return Calls();
    }

    ScriptWorld world;
    GameObjectFactory objects;
    GameObject* go = nullptr;
    // Kept between calls of Fire, so a test can set the parameters once and then try several
    // function names.
    AnimationEvent event;
};

TEST_F(AnimationEventDispatchTest, EachParameterKindGetsItsField)
{
    // Each field gets a distinct value, so an argument taken from the wrong field would show in
    // the notes.
    event.floatParameter = 2.5f;
    event.intParameter = 3;
    event.data = "hello";
    const std::string self = std::to_string(go->GetTransform()->GetInstanceID());
    struct Case
    {
        const char* function;
        std::vector<std::string> calls;
    };
    // The event stays the same and the function name alone changes, so the parameter type of the
    // method decides which field is passed. "Begin" also shows that the coroutine's first step
    // runs within the firing.
    const Case cases[] = {
        {"Step", {"Step", "Other Step"}},
        {"Speed", {"Speed 25"}},
        {"Count", {"Count 3"}},
        {"Say", {"Say hello"}},
        {"Level", {"Level 3"}},  // an enum takes intParameter
        {"Look", {"Look null"}}, // an empty reference gives null
        {"Whole", {"Whole Whole 3 0"}},
        {"Begin", {"Begin", "OneStep 1"}},
        {"Missing", {}},
    };
    // Covers the cases below too, so a name that no script has, "Missing", must pass without an
    // error.
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(c.calls, Fire(c.function)) << c.function;
    event.objectReferenceParameter = PPtr<Object>(go->GetTransform());
    // The reference now points to a transform, which is what Look takes, so it arrives as that
    // object.
    EXPECT_EQ(std::vector<std::string>{"Look " + self}, Fire("Look"));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    // The run-time links are cleared after the call.
    EXPECT_EQ(nullptr, event.stateSender);
    EXPECT_EQ(nullptr, event.animatorClipInfo);
}

TEST_F(AnimationEventDispatchTest, MethodsThatCannotTakeTheEventAreReportedPerBehaviour)
{
    LogCapture log;
    // Both scripts have a Pair with two parameters and neither is called.
    EXPECT_TRUE(Fire("Pair").empty());
    // One report for EventScript and one for OtherScript; the check after it picks out the first
    // by its class name and compares the full text.
    EXPECT_EQ(2, log.CountMessages("Failed to call AnimationEvent Pair of class ", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Failed to call AnimationEvent Pair of class EventScript.\nThe function must have "
                                   "either 0 or 1 parameters and the parameter can only be: string, float, int, "
                                   "enum, Object and AnimationEvent.",
                                   kLogTypeError));

    // An object of a class the parameter does not accept is refused too.
    GameObject* other = objects.Make("Other");
    // Look takes a transform and this is a game object. The mismatch is reported and the method is
    // not called with null in its place.
    event.objectReferenceParameter = PPtr<Object>(other);
    EXPECT_TRUE(Fire("Look").empty());
    // A single report, because OtherScript has no method of that name.
    EXPECT_EQ(1, log.CountMessages("Failed to call AnimationEvent Look of class EventScript.", kLogTypeError));

    // An inactive game object receives nothing.
    go->SetActive(false);
    event.functionName = "Step";
    // Called directly and not through Fire, which expects true: an inactive game object makes the
    // function return false.
    EXPECT_FALSE(FireAnimationEvent(event, *go->GetTransform(), nullptr, nullptr, nullptr));
}

TEST_F(AnimationEventDispatchTest, ManagedEventsCarryEveryFieldBothWays)
{
    event.time = 1.5f;
    event.functionName = "Hit";
    event.data = "left";
    event.objectReferenceParameter = PPtr<Object>(go);
    event.floatParameter = 0.25f;
    event.intParameter = -4;
    event.messageOptions = 1;
    // Left empty, because here it matters just that the event points to one: that marks it as
    // fired by an animator.
    const AnimatorClipInfo clipInfo{};
    event.animatorClipInfo = &clipInfo;
    auto* managed = static_cast<DazazEngine::AnimationEvent*>(NewManagedAnimationEvent(event));
    ASSERT_NE(nullptr, managed);
    // The sender kinds seen in these tests are 0 for none, 1 for a legacy state and 2 for an
    // animator.
    EXPECT_EQ(2, managed->m_FiredBy);
    // The reference becomes the object's existing wrapper, so a script gets the same object it
    // would get elsewhere.
    EXPECT_EQ(GetScriptingWrapper(go), managed->m_ObjectReferenceParameter);

    AnimationEvent back;
    AnimationEventFromManaged(*managed, back);
    EXPECT_EQ(1.5f, back.time);
    EXPECT_EQ("Hit", back.functionName);
    EXPECT_EQ("left", back.data);
    EXPECT_EQ(go->GetInstanceID(), back.objectReferenceParameter.GetInstanceID());
    EXPECT_EQ(0.25f, back.floatParameter);
    EXPECT_EQ(-4, back.intParameter);
    EXPECT_EQ(1, back.messageOptions);
    // The link to the clip information belongs to the moment of firing and is not carried back
    // into the native event.
    EXPECT_EQ(nullptr, back.animatorClipInfo);

    // A new managed event starts with empty strings; they come back empty.
    auto* fresh = ro2ded::New<DazazEngine::AnimationEvent>();
    // A null string has to be handled like an empty one.
    fresh->m_FunctionName = nullptr;
    // The target still holds "Hit", "left" and the object from the first conversion, so the checks
    // also show that old values are overwritten and not kept.
    AnimationEventFromManaged(*fresh, back);
    EXPECT_EQ("", back.functionName);
    EXPECT_EQ("", back.data);
    EXPECT_EQ(0, back.objectReferenceParameter.GetInstanceID());
}
TEST_F(AnimationEventDispatchTest, AnAnimatorStepFiresThePassedEventsWithItsInfo)
{
    ::AnimationClip* clip = CreateObject<::AnimationClip>();
    AnimationEvent e;
    for (std::pair<float, const char*> at :
         {std::pair<float, const char*>{0.5f, "Whole"}, {0.55f, "Rewrite"}, {0.6f, "Count"}, {0.9f, "Step"}})
    {
        // One event object is reused for the four; each entry in the clip keeps the values it had
        // when it was added.
        e.time = at.first;
        e.functionName = at.second;
        e.intParameter = 7;
        clip->AddEvent(e);
    }
    EventScript::rewrittenClip = clip;
    const AnimatorClipInfo clipInfo{};
    // The events between the two times fire in order, after one of them
    // emptied the clip's list.
    FireAnimatorClipEvents(*clip, 0.4f, 0.7f, 1.0f, false, nullptr, &clipInfo, *go->GetTransform());
    // Reset before the clip is deleted, so the static does not keep pointing to it.
    EventScript::rewrittenClip = nullptr;
    // The window runs from 0.4 to 0.7. The events at 0.5, 0.55 and 0.6 lie inside, and "Count"
    // still fires although "Rewrite" had emptied the list before it. "Step" at 0.9 lies outside.
    // The final 2 in the first entry is the animator as sender.
    EXPECT_EQ((std::vector<std::string>{"Whole Whole 7 2", "Rewrite", "Count 7"}), Calls());
    EXPECT_TRUE(clip->GetEvents().empty());
    Object::Delete(clip);
}
TEST_F(AnimationEventDispatchTest, AnEvaluatedClipsSampleFiresItsWindowWithTheStateAndClipInfo)
{
    ::AnimationClip* clip = CreateObject<::AnimationClip>();
    AnimationEvent e;
    e.time = 0.5f;
    e.functionName = "Info";
    clip->AddEvent(e);
    // The 0.75 is the clip's weight, which Info notes as 75.
    AnimationEventSample sample{nullptr, 0.75f};
    sample.clip = clip;
    // The window from 0.25 to 0.6 contains the event at 0.5.
    sample.previousTime = 0.25f;
    sample.time = 0.6f;
    sample.stateInfo.nameHash = 42;
    sample.stateInfo.loop = 1;
    sample.clipInstanceID = clip->GetInstanceID();
    FireAnimatorClipEvents(sample, *go->GetTransform());
    // Name hash 42, loop flag 1, the clip's ID and weight 75: each comes from the sample, so the
    // script sees the state and clip the sample was taken for.
    EXPECT_EQ((std::vector<std::string>{"Info 42 1 " + std::to_string(clip->GetInstanceID()) + " 75"}), Calls());

    // Played backwards over the same window nothing passes forwards.
    Calls().clear();
    // The times are left as they were and the direction alone changes, so the missing call is due
    // to the negative speed.
    sample.speed = -1.0f;
    FireAnimatorClipEvents(sample, *go->GetTransform());
    EXPECT_TRUE(Calls().empty());
    // A sample without a clip is skipped and not followed.
    sample.clip = nullptr;
    FireAnimatorClipEvents(sample, *go->GetTransform());
    EXPECT_TRUE(Calls().empty());
    Object::Delete(clip);
}

// The frames of an animator playing a controller fire the events its state
// machines' clips pass, with the state and clip they played for, while
// immediate destruction is held back.
TEST_F(AnimationEventDispatchTest, AnAnimatorsFramesFireThePassedEventsOfItsStatesClips)
{
    // Needed before the animator can play, and destroyed after the inner block has closed, so the
    // time manager and controller are gone by then.
    CreateDirectorManager();
    {
        SettableTimeManager time;
        blending_controller::BlendingController blend(3, false);
        ::AnimationClip& clip = blend.Clip(0);
        for (std::pair<float, const char*> at : {std::pair<float, const char*>{0.15f, "Guarded"}, {0.35f, "Info"}})
        {
            AnimationEvent e;
            // The two events are at 0.15 and 0.35, so they fall into different frames of 0.1
            // seconds.
            e.time = at.first;
            e.functionName = at.second;
            clip.AddEvent(e);
        }
        Animator* animator = static_cast<Animator*>(AddComponentUnchecked(*go, TypeOf<Animator>()));
        animator->SetRuntimeAnimatorController(&blend.Controller());
        // Cleared after the set-up, so the list holds just what the frames caused.
        Calls().clear();
        // Four steps of 0.1 seconds take the clip past 0.35 but not round to 0.15 again, so each
        // event is expected once.
        for (int frame = 0; frame < 4; ++frame)
        {
            time.Frame(0.1);
            PlayerLoop();
        }
        // The hash is turned into a signed number to match how the script's field prints it. The
        // rest is loop flag 1, the clip's ID and the full weight of 100.
        const std::string info = "Info " + std::to_string(SInt32(blending_controller::Hash("A"))) + " 1 " +
                                 std::to_string(clip.GetInstanceID()) + " 100";
        EXPECT_EQ((std::vector<std::string>{"Guarded deferred", info}), Calls());
        // "Guarded" noted that destruction was deferred while events fired; here the setting must
        // have been given back.
        EXPECT_FALSE(GetDisableImmediateDestruction());
        // The animator has to go while the controller and its clip still exist, as both end with
        // this block.
        objects.DeleteAll();
    }
    DestroyDirectorManager();
}

// A legacy clip of one second that loops, with events at the given times.
::AnimationClip* MakeLoopingEventClip(const char* name, std::vector<std::pair<float, const char*>> events)
{
    ::AnimationClip* clip = CreateObject<::AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    // Wrap mode 2 loops, which the test across the loop's end relies on.
    clip->SetWrapMode(2);
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    // This key makes the clip last 1 second; the curve's values play no part in the event tests.
    curve.AddKey(Keyframe(1.0f, 1.0f));
    clip->SetCurve("", Transform::GetClassTypeRecord(), kInstanceIDNone, "m_LocalPosition.x", &curve);
    for (const auto& [time, function] : events)
    {
        AnimationEvent e;
        e.time = time;
        e.functionName = function;
        clip->AddEvent(e);
    }
    // The caller owns the clip and deletes it after the component that uses it.
    return clip;
}

TEST_F(AnimationEventDispatchTest, ALegacyStateFiresThePassedEventsAcrossALoopWithItself)
{
    ::AnimationClip* clip = MakeLoopingEventClip("walk", {{0.2f, "Sender"}, {0.5f, "Step"}, {0.9f, "Count"}});
    ::Animation* animation = CreateObject<::Animation>();
    go->AddComponentInternal(animation);
    animation->GetClips().push_back(PPtr<::AnimationClip>(clip));
    animation->Play("walk", 0);
    // Marks the state as last updated at 0, so the first update, at 0.3, advances it by the full
    // 0.3 seconds.
    animation->GetState("walk")->lastGlobalTime = 0.0;
    Calls().clear();
    animation->UpdateAnimation(0.3);
    // From 0 to 0.3 passes the event at 0.2 alone. The 1 marks a legacy state as the sender, and
    // "walk" is its name.
    EXPECT_EQ((std::vector<std::string>{"Sender 1 walk"}), Calls());
    Calls().clear();
    animation->UpdateAnimation(0.95);
    // From 0.3 to 0.95 passes 0.5 and 0.9, in that order. "Count" notes 0 because the event's
    // number was not set.
    EXPECT_EQ((std::vector<std::string>{"Step", "Other Step", "Count 0"}), Calls());
    Calls().clear();
    // From 0.95 to 1.25 crosses the end of the 1-second clip and stops at 0.25 in the next round,
    // so the event at 0.2 fires a second time.
    animation->UpdateAnimation(1.25);
    EXPECT_EQ((std::vector<std::string>{"Sender 1 walk"}), Calls());
    // Deletes the component before the clip it plays.
    objects.DeleteAll();
    Object::Delete(clip);
}

TEST_F(AnimationEventDispatchTest, AnEventThatMovesItsStateEndsTheStepsEvents)
{
    ::AnimationClip* clip = MakeLoopingEventClip("hop", {{0.2f, "Jump"}, {0.5f, "Step"}});
    ::Animation* animation = CreateObject<::Animation>();
    go->AddComponentInternal(animation);
    animation->GetClips().push_back(PPtr<::AnimationClip>(clip));
    animation->Play("hop", 0);
    AnimationState* state = animation->GetState("hop");
    // Again starts the count at 0, so one update to 0.6 covers both events.
    state->lastGlobalTime = 0.0;
    Calls().clear();
    animation->UpdateAnimation(0.6);
    // The step passes 0.2 and 0.5, but "Jump" moves the state back to 0.1. The event at 0.5 is
    // then no longer behind the state and must not fire in this step.
    EXPECT_EQ((std::vector<std::string>{"Jump"}), Calls());
    // The time set by the script stands; the update does not write its own 0.6 over it afterwards.
    EXPECT_NEAR(0.1, state->time, 1e-6);
    // The time within the loop has to follow the jump as well, or the two would disagree on where
    // the state is.
    EXPECT_NEAR(0.1f, state->wrappedTime, 1e-6f);
    objects.DeleteAll();
    Object::Delete(clip);
}
} // namespace animation_event_dispatch_tests
