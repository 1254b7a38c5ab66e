/*
 * Checks animation curves both through the internal calls looked up by name and through the
 * AnimationCurve members that scripts use. The fixture gives each test a fresh, empty curve and
 * frees its native half by calling Cleanup before the base fixture is torn down. Results are
 * mostly read back by key index, and keys stand in time order, so an insertion or a move can
 * change the index a key answers to. The last tests leave the fixture's curve aside and follow how
 * the native half is let go: by the finalizer, and by the pump that runs pending finalizers.
 */
#include <functional>
#include <limits>

#include "managed/engine/tests/EngineTestWorld.h"

#include "managed/engine/AnimationCurve.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SwappedInternalCalls.h"

namespace CurveCallTestsDetail
{
using namespace DazazEngine;

// F is the plain function signature, with the curve as the first parameter. A failed lookup is
// recorded with EXPECT because the ASSERT forms need a function returning void; a test that must
// stop on null asserts on the result itself.
template <typename F> F* Native(const char* name)
{
    F* function = ro2ded::ResolveTypedInternalCall<F>(name);
    EXPECT_NE(nullptr, function) << name;
    return function;
}

class CurveCallTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The constructor makes the native curve.
        curve = ro2ded::New<AnimationCurve>();
    }
    // The native half is given back here by name instead of being left to a finalizer, which would
    // run only at some later pump, and it must go before the base fixture takes its world down.
    void TearDown() override
    {
        Native<void(AnimationCurve*)>("DazazEngine.AnimationCurve::Cleanup")(curve);
        EngineWorldTest::TearDown();
    }
    int AddKey(float time, float value)
    {
        return Native<int(AnimationCurve*, float, float)>("DazazEngine.AnimationCurve::AddKey")(curve, time, value);
    }
    // The call hands the key back through a pointer. An index outside the curve raises a managed
    // exception instead of returning, so tests assert the length first where a wrong count is
    // possible.
    Keyframe Key(int index)
    {
        Keyframe key{};
        Native<void(AnimationCurve*, int, Keyframe*)>("DazazEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal")(
            curve, index, &key);
        return key;
    }
    // Passes only if the call raises a managed exception of the given class with exactly this
    // message. A null message is compared as an empty string, and an exception of another C++ type
    // is not caught here.
    template <typename F> static void ExpectRaises(RuntimeClass* klass, const char* message, F&& call)
    {
        try
        {
            call();
            ADD_FAILURE() << "no exception";
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_TRUE(e.Is(klass));
            System::String* text = e.GetException()->m_message;
            EXPECT_EQ(message, text != nullptr ? text->ToUtf8() : std::string());
        }
    }

    AnimationCurve* curve = nullptr;
};

TEST_F(CurveCallTest, AddKeyRefusesSameTimeAndSmoothsNeighbours)
{
    EXPECT_EQ(0, AddKey(1.0f, 5.0f));
    // A second key at time 1 is refused with -1, and the length stays 1.
    EXPECT_EQ(-1, AddKey(1.0f, 5.0f));
    EXPECT_EQ(1, Native<int(AnimationCurve*)>("DazazEngine.AnimationCurve::get_length")(curve));
    EXPECT_EQ(0.0f, Key(0).m_InTangent);
    EXPECT_EQ(1, AddKey(3.0f, 9.0f));
    // Adding (3, 9) also reworks the key already there: the slope from (1, 5) is (9 - 5) / (3 - 1)
    // = 2, and it lands in the facing tangents of both keys.
    EXPECT_EQ(2.0f, Key(0).m_OutTangent);
    EXPECT_EQ(2.0f, Key(1).m_InTangent);
}

TEST_F(CurveCallTest, WrapModesMapThroughTheCodeTable)
{
    auto set = Native<void(AnimationCurve*, int)>("DazazEngine.AnimationCurve::set_preWrapMode");
    auto get = Native<int(AnimationCurve*)>("DazazEngine.AnimationCurve::get_preWrapMode");
    // Each pair is the mode written and the mode read back. 0, 2 and 4 come back unchanged, while
    // 1, 3 and the unknown -7 all read as 8, so a getter that echoed the stored number would fail.
    const int cases[][2] = {{1, 8}, {3, 8}, {0, 0}, {2, 2}, {4, 4}, {-7, 8}};
    for (const auto& c : cases)
    {
        set(curve, c[0]);
        EXPECT_EQ(c[1], get(curve)) << c[0];
    }
}

TEST_F(CurveCallTest, IndexAndNullChecks)
{
    auto getKey =
        Native<void(AnimationCurve*, int, Keyframe*)>("DazazEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal");
    auto setKeys = Native<void(AnimationCurve*, System::Array*)>("DazazEngine.AnimationCurve::SetKeys");
    auto getKeys = Native<System::Array*(AnimationCurve*)>("DazazEngine.AnimationCurve::GetKeys");
    Keyframe key;
    EXPECT_EQ(0, GetScriptingArrayLength(getKeys(curve)));
    ExpectRaises(ro2ded::ClassOf<System::IndexOutOfRangeException>(), "GetKey", [&] { getKey(curve, 0, &key); });
    // Cleanup takes the native curve away and leaves the managed object, which is how the checks
    // below reach the missing-curve error.
    AnimationCurve* bare = ro2ded::New<AnimationCurve>();
    Native<void(AnimationCurve*)>("DazazEngine.AnimationCurve::Cleanup")(bare);
    // A negative index is reported before the missing native curve.
    ExpectRaises(ro2ded::ClassOf<System::IndexOutOfRangeException>(), "GetKey", [&] { getKey(bare, -1, &key); });
    // Index 0 passes the test for negative values, so this time the missing native curve is what
    // gets reported.
    ExpectRaises(ro2ded::ClassOf<System::NullReferenceException>(), "GetRef", [&] { getKey(bare, 0, &key); });
    ExpectRaises(ro2ded::ClassOf<System::NullReferenceException>(), "GetRef", [&] { setKeys(bare, nullptr); });
}

TEST_F(CurveCallTest, MoveKeyOntoNearTimeKeepsOldTime)
{
    AddKey(0.0f, 0.0f);
    AddKey(1.0f, 1.0f);
    AddKey(2.0f, 2.0f);
    auto move = Native<int(AnimationCurve*, int, const Keyframe*)>("DazazEngine.AnimationCurve::INTERNAL_CALL_MoveKey");
    // This time is 0.000005 away from the key at 1, close enough to count as taken. The moved key
    // therefore stays at index 2 with its old time 2, yet still takes the new value 7.
    const Keyframe near{1.000005f, 7.0f, 0.0f, 0.0f};
    EXPECT_EQ(2, move(curve, 2, &near));
    EXPECT_EQ(2.0f, Key(2).m_Time);
    EXPECT_EQ(7.0f, Key(2).m_Value);
    // A time that is not a number is refused and the key stays where it was.
    const Keyframe notANumber{std::numeric_limits<float>::quiet_NaN(), 9.0f, 0.0f, 0.0f};
    EXPECT_EQ(-1, move(curve, 1, &notANumber));
    ASSERT_EQ(3, Native<int(AnimationCurve*)>("DazazEngine.AnimationCurve::get_length")(curve));
    EXPECT_EQ(1.0f, Key(1).m_Time);
    EXPECT_EQ(1.0f, Key(1).m_Value);
}

// The factories build their two keys on the managed side; equal times pass
// the infinite tangent on.
TEST_F(CurveCallTest, LinearAndEaseInOutCurvesHoldTheirTwoKeys)
{
    struct Case
    {
        bool linear;
        float t0, v0, t1, v1;
        Keyframe first, second;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // For the first line the slope is (4 - 0) / (2 - 0) = 2, held in one tangent of each key while
    // the other stays 0. The second divides 3 by a time span of 0 and gets infinity. The ease
    // curve has flat tangents throughout.
    const Case cases[] = {
        {true, 0.0f, 0.0f, 2.0f, 4.0f, {0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 4.0f, 2.0f, 0.0f}},
        {true, 1.0f, 0.0f, 1.0f, 3.0f, {1.0f, 0.0f, 0.0f, inf}, {1.0f, 3.0f, inf, 0.0f}},
        {false, 0.0f, 0.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        AnimationCurve* made = c.linear ? AnimationCurve::Linear(c.t0, c.v0, c.t1, c.v1)
                                        : AnimationCurve::EaseInOut(c.t0, c.v0, c.t1, c.v1);
        System::ArrayOf<Keyframe>* keys = made->get_keys();
        ASSERT_EQ(2, keys->get_Length());
        const Keyframe* expected[] = {&c.first, &c.second};
        for (int i = 0; i < 2; ++i)
        {
            const Keyframe& key = keys->Data()[i];
            EXPECT_EQ(expected[i]->m_Time, key.m_Time) << c.linear << i;
            EXPECT_EQ(expected[i]->m_Value, key.m_Value) << c.linear << i;
            EXPECT_EQ(expected[i]->m_InTangent, key.m_InTangent) << c.linear << i;
            EXPECT_EQ(expected[i]->m_OutTangent, key.m_OutTangent) << c.linear << i;
        }
        // The fixture frees only its own curve, so each one made by a factory is released here.
        Native<void(AnimationCurve*)>("DazazEngine.AnimationCurve::Cleanup")(made);
    }
}

// The managed members reach the curve's calls: keys by value, moved and
// removed by index, a copy of the keys, tangents and wrap modes.
TEST_F(CurveCallTest, ManagedMembersEditTheNativeCurve)
{
    EXPECT_EQ(0, curve->AddKeyframe(Keyframe{0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(1, curve->AddKeyframe(Keyframe{2.0f, 3.0f, 0.0f, 0.0f}));
    // Moving the key from time 2 to -1 carries it past the key at 0, so the returned index is its
    // new place, 0, not the 1 it was addressed by.
    EXPECT_EQ(0, curve->MoveKey(1, Keyframe{-1.0f, 5.0f, 0.0f, 0.0f}));
    EXPECT_EQ(-1.0f, curve->get_Item(0).m_Time);
    EXPECT_EQ(5.0f, curve->get_Item(0).m_Value);

    System::ArrayOf<Keyframe>* copy = curve->get_keys();
    ASSERT_EQ(2, copy->get_Length());
    copy->Data()[0].m_Value = 100.0f;
    EXPECT_EQ(5.0f, curve->get_Item(0).m_Value) << "the getter hands out a copy";
    // Only handing the array back changes the curve; the edit to the copy above did not.
    curve->set_keys(copy);
    EXPECT_EQ(100.0f, curve->get_Item(0).m_Value);

    curve->AddKey(4.0f, 0.0f);
    curve->SmoothTangents(1, 0.0f);
    EXPECT_EQ(curve->get_Item(1).m_InTangent, curve->get_Item(1).m_OutTangent);
    // Three keys become two, which makes 2 the first index out of range for the check that
    // follows.
    curve->RemoveKey(0);
    EXPECT_EQ(2, curve->get_length());
    ExpectRaises(ro2ded::ClassOf<System::IndexOutOfRangeException>(), "RemoveKey", [&] { curve->RemoveKey(2); });
    ExpectRaises(ro2ded::ClassOf<System::IndexOutOfRangeException>(), "MoveKey",
                 [&] { curve->MoveKey(-1, Keyframe{}); });
    ExpectRaises(ro2ded::ClassOf<System::IndexOutOfRangeException>(), "SmoothTangents",
                 [&] { curve->SmoothTangents(5, 0.0f); });

    // 2 and 4 are modes that read back as written, so a mix-up between the two setters would show.
    curve->set_preWrapMode(2);
    curve->set_postWrapMode(4);
    EXPECT_EQ(2, curve->get_preWrapMode());
    EXPECT_EQ(4, curve->get_postWrapMode());
}

// A whole key array from a script is sorted by time; a key whose time is no
// number has no place in that order and must not disturb the others.
TEST_F(CurveCallTest, KeyArraysWithATimeThatIsNotANumberKeepTheOthersInOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The key without a time stands in the middle, in front, and just before the smallest time,
    // because a comparison with NaN is false either way and its position decides which neighbours
    // a sort could leave misplaced.
    const float kTimes[][4] = {{1.0f, 3.0f, nan, 2.0f}, {nan, 3.0f, 1.0f, 2.0f}, {3.0f, 2.0f, nan, 1.0f}};
    for (const auto& times : kTimes)
    {
        auto* keys = System::ArrayOf<Keyframe>::New(4);
        // Each value is ten times its time, so a key whose value got separated from its time
        // during sorting is noticed.
        for (int i = 0; i < 4; ++i)
            keys->Data()[i] = Keyframe{times[i], times[i] * 10.0f, 0.0f, 0.0f};
        // The second curve receives the array through its constructor and then again through the
        // setter, so both ways in are exercised, and the repeated assignment must replace the
        // keys, not add to them.
        for (AnimationCurve* target : {curve, ro2ded::New<AnimationCurve>(keys)})
        {
            target->set_keys(keys);
            ASSERT_EQ(3, target->get_length());
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(float(i + 1), target->get_Item(i).m_Time) << i;
                EXPECT_EQ(float(i + 1) * 10.0f, target->get_Item(i).m_Value) << i;
            }
            // Time 1.5 is halfway between (1, 10) and (2, 20), and with flat tangents the curve
            // passes through the middle value there, 15.
            EXPECT_EQ(15.0f, target->Evaluate(1.5f));
        }
    }
}

// Times and values a script hands in must be finite; a refused key or weight
// leaves the curve as it was, with one warning. A time that is not a number is
// the curve's own refusal (-1, no word); infinite slopes mark stepped keys.
TEST_F(CurveCallTest, KeysAndWeightsThatAreNotFiniteAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ASSERT_EQ(0, curve->AddKeyframe(Keyframe{0.0f, 1.0f, 0.5f, 0.5f}));
    ASSERT_EQ(1, curve->AddKeyframe(Keyframe{2.0f, 3.0f, 0.5f, 0.5f}));
    struct Case
    {
        // SmoothTangents gives no result, so its case returns a fixed 0 to fit the same table as
        // the calls that return an index.
        std::function<int()> apply;
        int result;
        const char* warning;
    };
    const Case cases[] = {
        {[&] { return curve->AddKey(1.0f, nan); }, -1, "AnimationCurve.AddKey: (1, nan) is not finite"},
        {[&] { return curve->AddKey(inf, 1.0f); }, -1, "AnimationCurve.AddKey: (inf, 1) is not finite"},
        {[&] {
             return curve->AddKeyframe(Keyframe{1.0f, inf, 0.0f, 0.0f});
         },
         -1, "AnimationCurve.AddKey: (1, inf) is not finite"},
        {[&] {
             return curve->MoveKey(1, Keyframe{3.0f, nan, 0.0f, 0.0f});
         },
         -1, "AnimationCurve.MoveKey: (3, nan) is not finite"},
        {[&]
         {
             curve->SmoothTangents(0, nan);
             return 0;
         },
         0, "AnimationCurve.SmoothTangents: nan is not finite"},
        {[&] { return curve->AddKey(nan, 1.0f); }, -1, nullptr},
        {[&] {
             return curve->MoveKey(1, Keyframe{nan, 1.0f, 0.0f, 0.0f});
         },
         -1, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps one case's warning out of the next one's count.
        LogCapture log;
        EXPECT_EQ(c.result, c.apply()) << (c.warning != nullptr ? c.warning : "nan time");
        if (c.warning != nullptr)
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        else
            EXPECT_EQ("", log.ConsoleText());
        // Every case has to leave the same two keys behind, since the following case relies on
        // them. The 0.5 tangent would change if the refused smoothing had been applied.
        ASSERT_EQ(2, curve->get_length());
        EXPECT_EQ(0.0f, curve->get_Item(0).m_Time);
        EXPECT_EQ(0.5f, curve->get_Item(0).m_OutTangent);
        EXPECT_EQ(2.0f, curve->get_Item(1).m_Time);
        EXPECT_EQ(3.0f, curve->get_Item(1).m_Value);
    }
    // The slopes at both ends are equal, so their effects cancel at the midpoint and the value is
    // (1 + 3) / 2 = 2.
    EXPECT_EQ(2.0f, curve->Evaluate(1.0f));

    // A stepped key keeps its infinite slope.
    EXPECT_EQ(1, curve->AddKeyframe(Keyframe{1.0f, 2.0f, inf, inf}));
    EXPECT_EQ(inf, curve->get_Item(1).m_OutTangent);
}

// The collector finalizes a curve nobody holds: that frees its native half
// (the native slot is cleared), and a later clean-up frees nothing twice.
TEST_F(CurveCallTest, TheFinalizerFreesTheNativeCurve)
{
    AnimationCurve* other = ro2ded::New<AnimationCurve>();
    ASSERT_NE(nullptr, other->m_Ptr.m_value);
    // Running the finalizer by hand makes the outcome independent of when a collection happens.
    System::Object::FinalizeSlot(other);
    EXPECT_EQ(nullptr, other->m_Ptr.m_value);
    Native<void(AnimationCurve*)>("DazazEngine.AnimationCurve::Cleanup")(other);
}
// Curves nobody holds give back their native halves when the main thread's
// finalizer pump runs, not when the collector finds them.
using CleanupBody = void (*)(AnimationCurve*);
CleanupBody gRealCleanup = nullptr;
int gCleanups = 0;
void CountedCleanup(AnimationCurve* self)
{
    ++gCleanups;
    gRealCleanup(self);
}
// Kept out of line so that the new curves are referenced only from a frame that is gone by the
// time the collector runs.
__attribute__((noinline)) void MakeUnreachableCurves(int count)
{
    for (int i = 0; i < count; ++i)
        ro2ded::New<AnimationCurve>();
}

TEST_F(CurveCallTest, NativeCurvesAreReleasedOnlyByTheMainThreadsFinalizerPump)
{
    // Looked up before the swap: afterwards the name would lead to CountedCleanup, which would
    // then call itself without end.
    gRealCleanup = Native<void(AnimationCurve*)>("DazazEngine.AnimationCurve::Cleanup");
    ASSERT_NE(nullptr, gRealCleanup);
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.AnimationCurve::Cleanup", &CountedCleanup);
    // Earlier tests' garbage goes first.
    for (int i = 0; i < 3; ++i)
    {
        ro2ded::CollectGarbage();
        ro2ded::RunPendingFinalizers();
    }
    // Reset only after the draining above, because curves left by earlier tests pass through the
    // counting body as well.
    gCleanups = 0;
    MakeUnreachableCurves(32);
    // Stops at the first collection that queues something, and gives up after four.
    for (int i = 0; i < 4 && !ro2ded::HasPendingFinalizers(); ++i)
        ro2ded::CollectGarbage();
    ASSERT_TRUE(ro2ded::HasPendingFinalizers());
    EXPECT_EQ(0, gCleanups) << "collected, still held until the pump runs";
    ro2ded::RunPendingFinalizers();
    // More than zero is enough; asking for all 32 would make the test depend on the collector
    // finding every curve in time.
    EXPECT_GT(gCleanups, 0);
}
} // namespace CurveCallTestsDetail
