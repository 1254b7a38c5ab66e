// The managed clip over its internal calls: properties read and write the
// native clip, refusals stay the native clip's, and a destroyed clip raises.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/Component.h"
#include "managed/engine/RuntimeAnimatorController.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SwappedInternalCalls.h"

namespace AnimationClipBindingsTests
{
using ManagedClip = DazazEngine::AnimationClip;

// Adds nothing to EngineWorldTest. The empty subclass gives the tests below a suite name of their
// own.
class AnimationClipBindingsTest : public EngineWorldTest
{
};

// The managed wrapper and the native clip are two faces of one object, so values are written on
// one side and read on the other wherever both have an accessor.
TEST_F(AnimationClipBindingsTest, PropertiesReachTheNativeClip)
{
    ::AnimationClip* clip = CreateObject<::AnimationClip>();
    // The wrapper comes back under a general object type and needs the cast. The assert after it
    // ends the test before a null wrapper could be used.
    ManagedClip* managed = static_cast<ManagedClip*>(GetScriptingWrapper(clip));
    ASSERT_NE(nullptr, managed);

    // 60 is the rate of a new clip, read before any setter has run.
    EXPECT_EQ(60.0f, managed->get_frameRate());
    LogCapture log;
    // A value above zero can be refused too: the floor is 0.00001 and 0.000005 lies below it. The
    // refusal is a log line, not a raise, so the script goes on with the old rate.
    managed->set_frameRate(0.000005f);
    EXPECT_EQ(1, log.CountMessages("Framerate of 0 or less is not allowed", kLogTypeLog));
    managed->set_frameRate(24.0f);
    EXPECT_EQ(24.0f, clip->GetSampleRate());
    // An empty clip lasts one second.
    EXPECT_EQ(1.0f, managed->get_length());

    managed->set_wrapMode(2);
    EXPECT_EQ(2, clip->GetWrapMode());
    EXPECT_EQ(2, managed->get_wrapMode());
    // One component of the centre and another of the extents are set, so swapped members or axes
    // would break the comparison with the native box.
    DazazEngine::Bounds bounds{};
    bounds.m_Center.x = 1.0f;
    bounds.m_Extents.z = 3.0f;
    managed->set_localBounds(bounds);
    EXPECT_EQ(AABB(Vector3f(1, 0, 0), Vector3f(0, 0, 3)), clip->GetBounds());
    EXPECT_EQ(3.0f, managed->get_localBounds().m_Extents.z);
    managed->set_legacy(true);
    EXPECT_TRUE(clip->IsLegacy());
    EXPECT_TRUE(managed->get_legacy());
    EXPECT_FALSE(managed->get_humanMotion());
    // The motion members answer for the clip; without built data it has no
    // length of its own and does not loop.
    EXPECT_TRUE(managed->get_legacy());
    // The same object is now asked through its base class, which must still give the clip's own
    // answers and not a default of the base.
    DazazEngine::Motion* motion = managed;
    EXPECT_TRUE(motion->get_legacy());
    EXPECT_EQ(0.0f, motion->get_averageAngularSpeed());
    EXPECT_EQ(0.0f, motion->get_apparentSpeed());
    // This is not the value of get_length, which gave 1 for the same clip above: the one second
    // for an empty clip is not used here.
    EXPECT_EQ(0.0f, managed->get_averageDuration());
    EXPECT_FALSE(managed->get_isLooping());
    EXPECT_FALSE(managed->get_isHumanMotion());
    EXPECT_EQ(0.0f, managed->MotionGetAverageSpeed().x);

    Vector3Curve position;
    position.path = "Arm";
    // The curve goes straight into the native list, so the managed ClearCurves has to reach that
    // same list to empty it.
    clip->GetPositionCurves().push_back(position);
    managed->ClearCurves();
    EXPECT_TRUE(clip->GetPositionCurves().empty());
    // The first call covers a clip with no rotation curves at all.
    managed->EnsureQuaternionContinuity();
    // Keys on opposite hemispheres for one rotation end on one.
    QuaternionCurve rotation;
    rotation.path = "Arm";
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    // A quaternion and its negative are the same rotation. The dot product of these two keys is
    // -1, so interpolating between them as they stand would pass through zero.
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 0.0f, 0.0f, -1.0f)));
    clip->GetRotationCurves().push_back(rotation);
    managed->EnsureQuaternionContinuity();
    const auto& keys = clip->GetRotationCurves()[0].curve;
    // The two signs are compared with each other and not with 1, so it does not matter which of
    // the keys is flipped.
    EXPECT_EQ(keys.GetKey(0).value.w, keys.GetKey(1).value.w);

    // The managed object outlives the native one. Its next call has to raise a managed exception
    // instead of reaching into the deleted clip.
    Object::Delete(clip);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { managed->get_frameRate(); }).className);
}
TEST_F(AnimationClipBindingsTest, AControllerListsItsClipsInAFreshArray)
{
    ::AnimationClip* walk = CreateObject<::AnimationClip>();
    ::AnimationClip* run = CreateObject<::AnimationClip>();
    ::AnimatorController* controller = CreateObject<::AnimatorController>();
    // The first clip is listed twice. The array must keep the order and the duplicate, so three
    // entries come back for two clips.
    controller->GetClips().push_back(PPtr<::AnimationClip>(walk));
    controller->GetClips().push_back(PPtr<::AnimationClip>(run));
    controller->GetClips().push_back(PPtr<::AnimationClip>(walk));
    auto* managed = static_cast<DazazEngine::RuntimeAnimatorController*>(GetScriptingWrapper(controller));
    ASSERT_NE(nullptr, managed);
    System::ArrayOf<ManagedClip*>* clips = managed->get_animationClips();
    ASSERT_EQ(3, clips->get_Length());
    EXPECT_EQ(GetScriptingWrapper(walk), clips->Data()[0]);
    EXPECT_EQ(GetScriptingWrapper(run), clips->Data()[1]);
    EXPECT_EQ(GetScriptingWrapper(walk), clips->Data()[2]);
    // Compares the addresses of the arrays: a second call must not hand out the first array again.
    EXPECT_NE(clips, managed->get_animationClips());

    // The controller goes first while both clips still exist, so the raise can only come from the
    // missing controller. The clips are deleted separately because the controller does not own
    // them.
    Object::Delete(controller);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { managed->get_animationClips(); }).className);
    Object::Delete(walk);
    Object::Delete(run);
}
TEST_F(AnimationClipBindingsTest, AManagedClipOwnsANewNativeClipAndSetsItsCurves)
{
    // Here the managed side comes first: constructing the wrapper creates the native clip. The
    // dynamic cast also checks that the cached pointer really is a clip.
    ManagedClip* managed = ro2ded::New<ManagedClip>();
    ::AnimationClip* clip = dynamic_cast<::AnimationClip*>(GetCachedNativePtr(managed));
    ASSERT_NE(nullptr, clip);
    // The link has to work both ways, from the wrapper to the native clip and back to the same
    // wrapper.
    EXPECT_EQ(managed, GetScriptingWrapper(clip));
    EXPECT_TRUE(clip->IsPersistent() == false);
    // At run time SetCurve refuses a clip that is not legacy. Without this line the calls below
    // would log an error and add no curve.
    managed->set_legacy(true);

    DazazEngine::AnimationCurve* curve = ro2ded::New<DazazEngine::AnimationCurve>();
    // The keys are chosen to be told apart: the value 5 must show up in the y component of key 1,
    // and its time 2 becomes the clip's length.
    curve->AddKey(0.0f, 1.0f);
    curve->AddKey(2.0f, 5.0f);
    System::Type* transform = System::Type::Of<DazazEngine::Transform>();
    managed->SetCurve(System::String::New("Arm"), transform, System::String::New("localPosition.y"), curve);
    ASSERT_EQ(1u, clip->GetPositionCurves().size());
    EXPECT_EQ("Arm", clip->GetPositionCurves()[0].path);
    EXPECT_EQ(5.0f, clip->GetPositionCurves()[0].curve.GetKey(1).value.y);
    EXPECT_EQ(2.0f, managed->get_length());
    // A null curve removes the whole property.
    managed->SetCurve(System::String::New("Arm"), transform, System::String::New("localPosition"), nullptr);
    EXPECT_TRUE(clip->GetPositionCurves().empty());

    // A null type raises, whereas a null curve, as in the call before, is a valid request to
    // remove the property.
    const ManagedRaise noType = ManagedRaiseOf(
        [&] { managed->SetCurve(System::String::New("Arm"), nullptr, System::String::New("alpha"), curve); });
    EXPECT_EQ("System.NullReferenceException", noType.className);
    EXPECT_EQ("(null)", noType.message);

    // A script type needs its script asset; without one nothing changes.
    LogCapture log;
    // This failure is logged as an error and does not raise, unlike the null type above.
    managed->SetCurve(System::String::New(""), System::Type::Of<DazazEngine::MonoBehaviour>(),
                      System::String::New("speed"), curve);
    EXPECT_EQ(1, log.CountMessages("The script class couldn't be found", kLogTypeError));
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    Object::Delete(clip);
}
// Builds a managed event with a time and a function name; its other fields keep what the managed
// constructor gives them.
DazazEngine::AnimationEvent* ManagedEvent(float time, const char* function)
{
    auto* e = ro2ded::New<DazazEngine::AnimationEvent>();
    e->m_EventTime = time;
    e->m_FunctionName = System::String::New(function);
    return e;
}

TEST_F(AnimationClipBindingsTest, EventsCrossAsNewManagedCopies)
{
    ManagedClip* managed = ro2ded::New<ManagedClip>();
    ::AnimationClip* clip = static_cast<::AnimationClip*>(GetCachedNativePtr(managed));
    // A clip without events answers an empty array, not null, so a script can loop over the result
    // without a check.
    ASSERT_NE(nullptr, managed->get_events());
    EXPECT_EQ(0, managed->get_events()->get_Length());

    // The native list sorts on insertion and puts a new event before those of equal time. Late at
    // 1.0 is followed by Early at 0.5, which goes to the front, and Tie at 1.0 lands before Late.
    managed->AddEvent(ManagedEvent(1.0f, "Late"));
    managed->AddEvent(ManagedEvent(0.5f, "Early"));
    managed->AddEvent(ManagedEvent(1.0f, "Tie"));
    System::ArrayOf<DazazEngine::AnimationEvent*>* events = managed->get_events();
    ASSERT_EQ(3, events->get_Length());
    const char* order[] = {"Early", "Tie", "Late"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(order[i], ScriptingStringToCoreString(events->Data()[i]->m_FunctionName)) << i;
    // The event objects are new as well as the array: element 0 of two calls is the same event in
    // two different objects.
    EXPECT_NE(events->Data()[0], managed->get_events()->Data()[0]);
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { managed->AddEvent(nullptr); }).className);

    // A null element refuses the whole list.
    auto* withHole = System::ArrayOf<DazazEngine::AnimationEvent*>::New(3);
    // Elements 0 and 1 are filled and element 2 stays null, which is the index the message must
    // name.
    withHole->Data()[0] = ManagedEvent(2.0f, "B");
    withHole->Data()[1] = ManagedEvent(0.0f, "A");
    const ManagedRaise hole = ManagedRaiseOf([&] { managed->set_events(withHole); });
    EXPECT_EQ("System.NullReferenceException", hole.className);
    EXPECT_EQ("Element 2 is null", hole.message);
    // The three events added before are still there, so the list is checked in full before the old
    // one is replaced.
    EXPECT_EQ(3u, clip->GetEvents().size());

    // With the hole filled the array holds B at 2, A at 0 and C at 1. Sorted by time this gives A,
    // C, B, so B is expected at index 2.
    withHole->Data()[2] = ManagedEvent(1.0f, "C");
    managed->set_events(withHole);
    ASSERT_EQ(3u, clip->GetEvents().size());
    EXPECT_EQ("A", clip->GetEvents()[0].functionName);
    EXPECT_EQ("B", clip->GetEvents()[2].functionName);
    // A null array is accepted and clears the events, in contrast to a null element.
    managed->set_events(nullptr);
    EXPECT_TRUE(clip->GetEvents().empty());
    Object::Delete(clip);
}
// The events call answers an untyped array: any other array is a cast
// failure, not an event array.
const char* const kGetEvents = "DazazEngine.AnimationClip::GetEventsInternal()";
ScriptingArrayPtr NotEventsArray(ScriptingObjectPtr)
{
    // The internal call's return type is the untyped array pointer, so the compiler cannot catch
    // the wrong element type. The check has to happen at run time in the managed getter.
    return reinterpret_cast<ScriptingArrayPtr>(System::ArrayOf<int32_t>::New(1));
}
// A null reference passes a cast to any array type, so this answer must come through as null
// without a raise.
ScriptingArrayPtr NoEvents(ScriptingObjectPtr)
{
    return nullptr;
}
TEST_F(AnimationClipBindingsTest, EventsOfAnotherArrayTypeRaiseInvalidCast)
{
    ManagedClip* managed = ro2ded::New<ManagedClip>();
    {
        // The inner scope limits the life of the swapped calls to the two reads; the clip is
        // deleted after it.
        SwappedInternalCalls calls;
        calls.Swap(kGetEvents, &NotEventsArray);
        const ManagedRaise raise = ManagedRaiseOf([&] { managed->get_events(); });
        EXPECT_EQ("System.InvalidCastException", raise.className);
        EXPECT_EQ("Unable to cast object of type 'System.Int32[]' to type 'DazazEngine.AnimationEvent[]'.",
                  raise.message);
        // Swapping the same call a second time replaces the first function.
        calls.Swap(kGetEvents, &NoEvents);
        EXPECT_EQ(nullptr, managed->get_events());
    }
    Object::Delete(static_cast<::AnimationClip*>(GetCachedNativePtr(managed)));
}
} // namespace AnimationClipBindingsTests
