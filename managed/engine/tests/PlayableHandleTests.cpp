// The playable handle as a value: equality by node and version, its hash,
// and validity asked of the engine; the controller and offset playables over
// their internal calls (bodies of the test).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "managed/engine/Animator.h"
#include "managed/engine/AvatarMask.h"
#include "managed/engine/PlayableHandle.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SwappedInternalCalls.h"

namespace playable_handle_tests
{
using DazazEngine::Experimental::Director::AnimationClipPlayable;
using DazazEngine::Experimental::Director::AnimationLayerMixerPlayable;
using DazazEngine::Experimental::Director::AnimationMixerPlayable;
using DazazEngine::Experimental::Director::AnimationOffsetPlayable;
using DazazEngine::Experimental::Director::AnimationPlayable;
using DazazEngine::Experimental::Director::AnimatorControllerPlayable;
using DazazEngine::Experimental::Director::Playable;
using DazazEngine::Experimental::Director::PlayableHandle;
using DazazEngine::Experimental::Director::ScriptPlayable;

// Adds nothing to the base fixture. It gives the tests below one suite name, and whatever
// EngineWorldTest sets up applies to each of them.
class PlayableHandleTest : public EngineWorldTest
{
};

// Builds a handle from plain numbers. The slot is a made-up address with no node behind it, so
// such a handle suits calls that compare, hash, box or copy it, not ones that would follow the
// pointer.
PlayableHandle Handle(intptr_t slot, int32_t version)
{
    PlayableHandle handle{};
    handle.m_Slot.m_value = reinterpret_cast<void*>(slot);
    handle.m_SlotVersion = version;
    return handle;
}

// Scripts reach the handle's two fields by these names, the slot first.
TEST_F(PlayableHandleTest, TheHandleHoldsTheSlotThenItsVersion)
{
    RuntimeClass* klass = ro2ded::ClassOf<PlayableHandle>();
    ro2ded::FieldInfo* slot = ro2ded::FindField(klass, "m_Slot");
    ro2ded::FieldInfo* version = ro2ded::FindField(klass, "m_SlotVersion");
    // Both lookups are asserted rather than expected, because the offset comparison below reads
    // through the two pointers and would crash the run on a missing field.
    ASSERT_NE(nullptr, slot);
    ASSERT_NE(nullptr, version);
    EXPECT_LT(slot->offset, version->offset);
}

TEST_F(PlayableHandleTest, HandlesAreEqualByNodeAndVersionAndOnlyToBoxedHandles)
{
    const PlayableHandle none{};
    // The hash is the slot value xor the version, so a handle with a null slot and version 0
    // hashes to 0.
    EXPECT_EQ(0, none.PlayableHandleGetHashCode());
    EXPECT_TRUE(PlayableHandle::PlayableHandleOpEquality(none, PlayableHandle{}));
    EXPECT_TRUE(none.PlayableHandleEquals(ro2ded::Box(PlayableHandle{})));
    EXPECT_FALSE(none.PlayableHandleEquals(nullptr));
    // A boxed integer 0 has the same zero content as the empty handle, so a false result here has
    // to come from the type of the box, not from its value.
    EXPECT_FALSE(none.PlayableHandleEquals(ro2ded::Box<int32_t>(0)));

    struct Case
    {
        PlayableHandle a, b;
        bool equal;
    };
    // The second and third rows each change one half of the pair, so an equality that ignored
    // either the version or the slot would fail exactly one of them.
    const Case cases[] = {
        {Handle(0x40, 3), Handle(0x40, 3), true},
        {Handle(0x40, 3), Handle(0x40, 4), false},
        {Handle(0x40, 3), Handle(0x48, 3), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, PlayableHandle::PlayableHandleOpEquality(c.a, c.b));
        // Inequality has to give the opposite answer for the same pair: for equal handles c.equal
        // is true, so the operator must return false.
        EXPECT_NE(c.equal, PlayableHandle::PlayableHandleOpInequality(c.a, c.b));
        EXPECT_EQ(c.equal, c.a.PlayableHandleEquals(ro2ded::Box(c.b)));
    }
    // 0x40 and 3 share no bits, so the xor keeps both: 64 ^ 3 is 67. A hash that dropped the slot
    // would give 3, and one that dropped the version would give 64.
    EXPECT_EQ(0x40 ^ 3, Handle(0x40, 3).PlayableHandleGetHashCode());

    // Through the class record, as scripts compare them.
    System::Object* boxed = ro2ded::Box(Handle(0x40, 3));
    // The two boxes are separate objects, so this passes only if the virtual Equals compares the
    // contents. Comparing references would return false.
    EXPECT_TRUE(boxed->Equals(ro2ded::Box(Handle(0x40, 3))));
    // The boxed integer is 67, the very hash of the boxed handle, which shows that a matching hash
    // is not enough when the types differ.
    EXPECT_FALSE(boxed->Equals(ro2ded::Box<int32_t>(0x40 ^ 3)));
    EXPECT_EQ(0x40 ^ 3, boxed->GetHashCode());
}

TEST_F(PlayableHandleTest, ADefaultHandleNamesNoLiveNode)
{
    // The instance form and the static form are both asked, since scripts can reach validity by
    // either one and the two must agree on an empty handle.
    EXPECT_FALSE(PlayableHandle{}.PlayableHandleIsValid());
    EXPECT_FALSE(PlayableHandle::PlayableHandleIsValidInternal(PlayableHandle{}));
}

// What the controller playable's fakes were handed.
struct PlayCall
{
    // Kept as an address and compared only for identity, so a test can tell whether the callee
    // received the playable's own handle field or a copy of it.
    const PlayableHandle* handle = nullptr;
    int32_t hash = 0;
    float duration = 0.0f;
    int32_t layer = 0;
    float time = 0.0f;
};
// The fakes are plain functions without captures, so they report through this global. It outlives
// a single test; a test that relies on a starting value has to set it before making the call.
PlayCall gPlay;
int32_t gParameterCount = 0;

int32_t FakeHash(System::String* name)
{
    return name != nullptr ? name->get_Length() * 10 : 0;
}
void FakePlay(PlayableHandle* h, int32_t hash, int32_t layer, float time)
{
    // The values follow the field order of PlayCall, not the parameter order: duration sits
    // between hash and layer. Play has no fade, so 0 fills that place.
    gPlay = {h, hash, 0.0f, layer, time};
}
void FakeCrossFade(PlayableHandle* h, int32_t hash, float duration, int32_t layer, float time)
{
    gPlay = {h, hash, duration, layer, time};
}
System::ArrayOf<DazazEngine::AnimatorControllerParameter*>* FakeParameters(PlayableHandle*)
{
    // The length is read from the global at call time, so a test sets gParameterCount first. Each
    // slot gets a real object, which lets a non-null result prove that an element was returned.
    auto* all = System::ArrayOf<DazazEngine::AnimatorControllerParameter*>::New(gParameterCount);
    for (int32_t i = 0; i < gParameterCount; ++i)
        (*all)[i] = ro2ded::New<DazazEngine::AnimatorControllerParameter>();
    return all;
}
void FakeGetPosition(PlayableHandle* h, DazazEngine::Vector3* value)
{
    // The sum of the incoming components goes into the time field, so one number tells whether the
    // caller's vector was zero on entry. Writing y afterwards shows that the result travels back
    // through the same pointer.
    gPlay.handle = h;
    // The engine fills a local the managed side zeroed first.
    gPlay.time = value->x + value->y + value->z;
    value->y = 2.0f;
}

// Scripts find every shorter play form as its own overload: a name and a hash
// form per length, and one static form per length over a bare handle.
int CountMethods(RuntimeClass* klass, const char* name, int parameters, bool isStatic)
{
    int count = 0;
    // Names are compared by content through std::string, not by pointer. The matches are counted
    // instead of stopping at the first, so both a missing overload and a duplicate show up as a
    // wrong number.
    for (const ro2ded::MethodInfo* method : klass->methods)
        if (std::string(method->name) == name && method->parameterCount == parameters &&
            ((method->flags & ro2ded::kMethodStatic) != 0) == isStatic)
            ++count;
    return count;
}
TEST_F(PlayableHandleTest, EveryShorterPlayFormIsAManagedOverload)
{
    RuntimeClass* klass = ro2ded::ClassOf<AnimatorControllerPlayable>();
    struct Case
    {
        const char* name;
        // The parameter count of the form that leaves out every optional argument. Play needs only
        // the state, so 1; CrossFade needs the state and a duration, so 2.
        int shortest;
    };
    for (const Case c :
         {Case{"CrossFadeInFixedTime", 2}, Case{"CrossFade", 2}, Case{"PlayInFixedTime", 1}, Case{"Play", 1}})
    {
        // Three lengths run from the shortest form to the full one: 1 to 3 for Play, 2 to 4 for
        // CrossFade. Two methods are expected at each length, one taking a name and one taking a
        // hash.
        for (int length = c.shortest; length < c.shortest + 3; ++length)
            EXPECT_EQ(2, CountMethods(klass, c.name, length, false)) << c.name << " " << length;
        const std::string internal = std::string(c.name) + "Internal";
        // The static forms take the handle as an extra first parameter, so their lengths are one
        // higher: 2 to 4 for PlayInternal and 3 to 5 for CrossFadeInternal.
        for (int length = c.shortest + 1; length < c.shortest + 4; ++length)
            EXPECT_EQ(1, CountMethods(klass, internal.c_str(), length, true)) << internal << " " << length;
    }
    RuntimeClass* mask = ro2ded::ClassOf<DazazEngine::AvatarMask>();
    for (const char* name : {"AddTransformPath", "RemoveTransformPath"})
        for (int length : {1, 2})
            EXPECT_EQ(1, CountMethods(mask, name, length, false)) << name << " " << length;
}

TEST_F(PlayableHandleTest, ControllerPlayOperationsHashNamesAndFillTheAnimatorDefaults)
{
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.Experimental.Director.AnimatorControllerPlayable::StringToHash", &FakeHash);
    const std::string prefix = "DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_";
    for (const char* name : {"PlayInternal", "PlayInFixedTimeInternal"})
        calls.Swap((prefix + name).c_str(), &FakePlay);
    for (const char* name : {"CrossFadeInternal", "CrossFadeInFixedTimeInternal"})
        calls.Swap((prefix + name).c_str(), &FakeCrossFade);

    AnimatorControllerPlayable& playable = *ro2ded::New<AnimatorControllerPlayable>();
    playable.m_PlayableHandle.m_SlotVersion = 4;
    // The time expected when a caller gives none. Infinities of the same sign compare equal, so
    // the plain EXPECT_EQ below works on it, which it would not for a NaN.
    const float noTime = -INFINITY;
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the playable is
        // handed in as an argument instead.
        void (*run)(AnimatorControllerPlayable&);
        int32_t hash;
        float duration;
        int32_t layer;
        float time;
    };
    // Each row leaves out trailing arguments and lists what must arrive in their place: layer -1
    // and a time of negative infinity. CrossFadeInFixedTime is the exception, with a default time
    // of 0. In the hash row, 7 must arrive unchanged, without passing through the name hash.
    const Case cases[] = {
        {"Play(name)",
         [](AnimatorControllerPlayable& p) { p.AnimatorControllerPlayablePlay(System::String::New("Run")); }, 30, 0.0f,
         -1, noTime},
        {"Play(hash, layer)", [](AnimatorControllerPlayable& p) { p.AnimatorControllerPlayablePlay(7, 2); }, 7, 0.0f, 2,
         noTime},
        {"PlayInFixedTime(name)",
         [](AnimatorControllerPlayable& p)
         { p.AnimatorControllerPlayablePlayInFixedTime(System::String::New("Jump")); },
         40, 0.0f, -1, noTime},
        {"CrossFade(name, duration)",
         [](AnimatorControllerPlayable& p)
         { p.AnimatorControllerPlayableCrossFade(System::String::New("Idle"), 0.25f); },
         40, 0.25f, -1, noTime},
        {"CrossFadeInFixedTime(name, duration)",
         [](AnimatorControllerPlayable& p)
         { p.AnimatorControllerPlayableCrossFadeInFixedTime(System::String::New("Walk"), 0.5f); },
         40, 0.5f, -1, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, since three of the rows expect hash 40 and a call that never
        // reached its fake could otherwise be judged on the values left by the row before.
        gPlay = {};
        c.run(playable);
        // The addresses are compared, so the engine must be given the field inside the playable
        // itself. An equal copy on the stack would fail.
        EXPECT_EQ(&playable.m_PlayableHandle, gPlay.handle);
        EXPECT_EQ(c.hash, gPlay.hash);
        EXPECT_EQ(c.duration, gPlay.duration);
        EXPECT_EQ(c.layer, gPlay.layer);
        EXPECT_EQ(c.time, gPlay.time);
    }

    // The static form acts on a bare handle.
    PlayableHandle bare{};
    AnimatorControllerPlayable::PlayInternal(bare, 9, 1, 0.5f);
    EXPECT_EQ(&bare, gPlay.handle);
}

// Packs both arguments into the returned count, the layer in the tens and the flag in the units.
// Layer 2 gives 21 for the current state and 20 for the next one, so a swapped flag or a lost
// layer changes the result.
int32_t FakeClipInfoCount(PlayableHandle* h, int32_t layer, bool current)
{
    gPlay.handle = h;
    return layer * 10 + (current ? 1 : 0);
}

TEST_F(PlayableHandleTest, ClipInfoCountsAskForTheCurrentOrTheNextState)
{
    SwappedInternalCalls calls;
    calls.Swap(
        "DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorClipInfoCountInternal",
        &FakeClipInfoCount);
    AnimatorControllerPlayable& playable = *ro2ded::New<AnimatorControllerPlayable>();
    EXPECT_EQ(21, playable.AnimatorControllerPlayableGetCurrentAnimatorClipInfoCount(2));
    EXPECT_EQ(&playable.m_PlayableHandle, gPlay.handle);
    EXPECT_EQ(20, playable.AnimatorControllerPlayableGetNextAnimatorClipInfoCount(2));
}

TEST_F(PlayableHandleTest, AControllerParameterOutsideTheArrayRaisesIndexOutOfRange)
{
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetParametersArrayInternal",
               &FakeParameters);
    gParameterCount = 2;
    AnimatorControllerPlayable& playable = *ro2ded::New<AnimatorControllerPlayable>();
    // With two parameters, index 1 is the last valid one. Together with -1 and 2 below, this pins
    // the range at both ends.
    EXPECT_NE(nullptr, playable.AnimatorControllerPlayableGetParameter(1));
    for (int32_t index : {-1, 2})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ("System.IndexOutOfRangeException",
                  ManagedRaiseOf([&] { playable.AnimatorControllerPlayableGetParameter(index); }).className);
    }
}

TEST_F(PlayableHandleTest, AnOffsetPlayableReadsIntoAZeroedLocalThroughItsOwnHandle)
{
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_GetPosition",
               &FakeGetPosition);
    AnimationOffsetPlayable& playable = *ro2ded::New<AnimationOffsetPlayable>();
    gPlay = {};
    // A deliberately wrong starting value. After the reset the field is already 0, so without this
    // line the zero check below would pass even if the fake had never run.
    gPlay.time = 99.0f;
    const DazazEngine::Vector3 position = playable.get_position();
    EXPECT_EQ(&playable.m_PlayableHandle, gPlay.handle);
    EXPECT_EQ(0.0f, gPlay.time);
    EXPECT_EQ(2.0f, position.y);
}

TEST_F(PlayableHandleTest, PlayableWrappersShareOneHandleFieldUnderTheirBaseClasses)
{
    struct Case
    {
        RuntimeClass* klass;
        RuntimeClass* parent;
    };
    // The class records are compared by pointer with the direct parent. AnimationPlayable and
    // ScriptPlayable sit right under Playable, and the other five sit under AnimationPlayable.
    const Case cases[] = {
        {ro2ded::ClassOf<AnimationPlayable>(), ro2ded::ClassOf<Playable>()},
        {ro2ded::ClassOf<AnimationClipPlayable>(), ro2ded::ClassOf<AnimationPlayable>()},
        {ro2ded::ClassOf<AnimationMixerPlayable>(), ro2ded::ClassOf<AnimationPlayable>()},
        {ro2ded::ClassOf<AnimationLayerMixerPlayable>(), ro2ded::ClassOf<AnimationPlayable>()},
        {ro2ded::ClassOf<AnimationOffsetPlayable>(), ro2ded::ClassOf<AnimationPlayable>()},
        {ro2ded::ClassOf<AnimatorControllerPlayable>(), ro2ded::ClassOf<AnimationPlayable>()},
        {ro2ded::ClassOf<ScriptPlayable>(), ro2ded::ClassOf<Playable>()},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.klass);
        EXPECT_EQ(c.parent, c.klass->parent) << c.klass->name;
    }

    // The conversions copy the one field; a null playable raises.
    AnimatorControllerPlayable& playable = *ro2ded::New<AnimatorControllerPlayable>();
    playable.m_PlayableHandle = Handle(0x40, 3);
    // Here the handles are compared by value, since the conversion hands back a handle of its own
    // rather than the address of the field.
    EXPECT_TRUE(PlayableHandle::PlayableHandleOpEquality(Handle(0x40, 3), Playable::PlayableToHandle(&playable)));
    EXPECT_TRUE(PlayableHandle::PlayableHandleOpEquality(
        Handle(0x40, 3), AnimatorControllerPlayable::AnimatorControllerPlayableToHandle(&playable)));
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { Playable::PlayableToHandle(nullptr); }).className);
    EXPECT_EQ(
        "System.NullReferenceException",
        ManagedRaiseOf([] { AnimatorControllerPlayable::AnimatorControllerPlayableToHandle(nullptr); }).className);
}

// What the list form of the clip infos handed the engine.
struct ClipListCall
{
    AnimatorControllerPlayable* self = nullptr;
    PlayableHandle* handle = nullptr;
    int32_t layer = 0;
    bool current = false;
    System::Object* list = nullptr;
    // Counts the calls that reached the fake, which lets a test prove that a refused call never
    // got this far.
    int calls = 0;
};
ClipListCall gClipList;
void FakeClipInfoList(AnimatorControllerPlayable* self, PlayableHandle* h, int32_t layer, bool current,
                      System::Object* list)
{
    // The braces build a whole new record before it is assigned, so the old count is read first
    // and carried over by one while the other fields are replaced.
    gClipList = {self, h, layer, current, list, gClipList.calls + 1};
}

TEST_F(PlayableHandleTest, ClipInfoListFormsRefuseANullListBeforeAskingTheEngine)
{
    SwappedInternalCalls calls;
    calls.Swap(
        "DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_GetAnimatorClipInfoInternal",
        &FakeClipInfoList);
    gClipList = {};
    AnimatorControllerPlayable& playable = *ro2ded::New<AnimatorControllerPlayable>();
    const ManagedRaise raise =
        ManagedRaiseOf([&] { playable.AnimatorControllerPlayableGetCurrentAnimatorClipInfoList(0, nullptr); });
    EXPECT_EQ("System.ArgumentNullException", raise.className);
    EXPECT_EQ("clips", raise.parameter);
    EXPECT_EQ(
        "System.ArgumentNullException",
        ManagedRaiseOf([&] { playable.AnimatorControllerPlayableGetNextAnimatorClipInfoList(0, nullptr); }).className);
    // Both null calls have run by now, so a count of 0 shows that the current and the next form
    // each check the list before the engine is called.
    EXPECT_EQ(0, gClipList.calls);

    auto* list = ro2ded::New<AnimatorControllerPlayable::ClipInfoList>();
    playable.AnimatorControllerPlayableGetCurrentAnimatorClipInfoList(2, list);
    EXPECT_EQ(&playable, gClipList.self);
    EXPECT_EQ(&playable.m_PlayableHandle, gClipList.handle);
    EXPECT_EQ(2, gClipList.layer);
    EXPECT_TRUE(gClipList.current);
    EXPECT_EQ(list, gClipList.list);
    playable.AnimatorControllerPlayableGetNextAnimatorClipInfoList(1, list);
    EXPECT_FALSE(gClipList.current);
    // Only the two calls with a real list are counted, one for the current state and one for the
    // next.
    EXPECT_EQ(2, gClipList.calls);
}

// What reached the engine through the checked setters, one line per call.
std::vector<std::string> gSetCalls;
void FakeSetLayerWeight(PlayableHandle*, int32_t layer, float weight)
{
    // std::to_string prints a float with six decimals, so a weight of 0.5 on layer 1 is recorded
    // as "SetLayerWeight 1 0.500000". The expected list at the end of the test depends on that
    // form.
    gSetCalls.push_back("SetLayerWeight " + std::to_string(layer) + " " + std::to_string(weight));
}
void FakeSetFloatString(PlayableHandle*, System::String*, float value)
{
    gSetCalls.push_back("SetFloatString " + std::to_string(value));
}
void FakeSetFloatID(PlayableHandle*, int32_t, float value)
{
    gSetCalls.push_back("SetFloatID " + std::to_string(value));
}
void FakeSetCrossFade(PlayableHandle*, int32_t, float duration, int32_t, float)
{
    // This fake serves both fade calls, so its text does not say which of the two arrived.
    gSetCalls.push_back("CrossFade " + std::to_string(duration));
}
void FakeSetPosition(PlayableHandle*, DazazEngine::Vector3* value)
{
    gSetCalls.push_back("SetPosition " + std::to_string(value->x));
}
void FakeSetRotation(PlayableHandle*, DazazEngine::Quaternion* value)
{
    gSetCalls.push_back("SetRotation " + std::to_string(value->w));
}

// A weight, a parameter, a fade or an offset from a script that is no number
// is refused with one warning, as the animator's own calls refuse it, and the
// playable keeps what it had.
TEST_F(PlayableHandleTest, ControllerAndOffsetSettersRefuseValuesThatAreNotFinite)
{
    // The registry keeps the names it is given: they are literals.
#define CONTROLLER_CALL(name) "DazazEngine.Experimental.Director.AnimatorControllerPlayable::INTERNAL_CALL_" name
// The prefix and the name are joined as adjacent string literals, so the argument has to be a
// literal itself; a variable would not compile.
#define OFFSET_CALL(name) "DazazEngine.Experimental.Director.AnimationOffsetPlayable::INTERNAL_CALL_" name
    SwappedInternalCalls calls;
    calls.Swap(CONTROLLER_CALL("SetLayerWeightInternal"), &FakeSetLayerWeight);
    calls.Swap(CONTROLLER_CALL("SetFloatString"), &FakeSetFloatString);
    calls.Swap(CONTROLLER_CALL("SetFloatID"), &FakeSetFloatID);
    calls.Swap(CONTROLLER_CALL("CrossFadeInternal"), &FakeSetCrossFade);
    calls.Swap(CONTROLLER_CALL("CrossFadeInFixedTimeInternal"), &FakeSetCrossFade);
    calls.Swap(OFFSET_CALL("SetPosition"), &FakeSetPosition);
    calls.Swap(OFFSET_CALL("SetRotation"), &FakeSetRotation);
#undef CONTROLLER_CALL
#undef OFFSET_CALL

    AnimatorControllerPlayable& playable = *ro2ded::New<AnimatorControllerPlayable>();
    AnimationOffsetPlayable& offsetPlayable = *ro2ded::New<AnimationOffsetPlayable>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* warning;
        // These lambdas capture the two playables and the bad values by reference, which a bare
        // function pointer could not hold, hence std::function.
        std::function<void()> run;
    };
    // Each text is the full warning expected, naming the setter, the argument and the value. A
    // fade has a second condition: -1 is finite but is still refused, because a duration must be
    // at least 0.
    const Case refused[] = {
        {"AnimatorControllerPlayable.SetLayerWeight(weight): nan is not finite",
         [&] { playable.AnimatorControllerPlayableSetLayerWeight(1, nan); }},
        {"AnimatorControllerPlayable.SetFloat(value): inf is not finite",
         [&] { playable.AnimatorControllerPlayableSetFloat(System::String::New("Speed"), inf); }},
        {"AnimatorControllerPlayable.SetFloat(value): nan is not finite",
         [&] { playable.AnimatorControllerPlayableSetFloat(7, nan); }},
        {"AnimatorControllerPlayable.CrossFade(transitionDuration): nan is not finite and at least 0",
         [&] { playable.AnimatorControllerPlayableCrossFade(7, nan); }},
        {"AnimatorControllerPlayable.CrossFadeInFixedTime(transitionDuration): -1 is not finite and at least 0",
         [&] { playable.AnimatorControllerPlayableCrossFadeInFixedTime(7, -1.0f); }},
        {"AnimationOffsetPlayable.position: (1, nan, 0) is not finite",
         [&] {
             // One bad component is enough to refuse the whole vector, and the warning prints all
             // three so the script's author can see which one it was.
             offsetPlayable.set_position(DazazEngine::Vector3{1.0f, nan, 0.0f});
         }},
        {"AnimationOffsetPlayable.rotation: (0, 0, 0, -inf) is not finite",
         [&] {
             offsetPlayable.set_rotation(DazazEngine::Quaternion{0.0f, 0.0f, 0.0f, -inf});
         }},
    };
    gSetCalls.clear();
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.warning);
        // A fresh capture for each case, so the count of one covers only this call and a repeated
        // warning would fail it.
        LogCapture log;
        c.run();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << log.ConsoleText();
    }
    EXPECT_TRUE(gSetCalls.empty());

    // The counterpart to the refusals: ordinary values must still get through. A negative
    // parameter is accepted because only fades have a lower bound, and a rotation of four zeros is
    // accepted because the check asks for finite components, not for unit length.
    playable.AnimatorControllerPlayableSetLayerWeight(1, 0.5f);
    playable.AnimatorControllerPlayableSetFloat(7, -2.0f);
    playable.AnimatorControllerPlayableCrossFade(7, 0.25f);
    offsetPlayable.set_rotation(DazazEngine::Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ((std::vector<std::string>{"SetLayerWeight 1 0.500000", "SetFloatID -2.000000", "CrossFade 0.250000",
                                        "SetRotation 0.000000"}),
              gSetCalls);
}
} // namespace playable_handle_tests
