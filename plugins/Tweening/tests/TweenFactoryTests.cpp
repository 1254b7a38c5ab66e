// The static tween API: creation on the default plug-ins, control and queries
// over many tweens by tag and target, procedural punches, and the settings a
// full reset leaves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "plugins/Tweening/PointListTweenPlugin.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/ScriptWorld.h"

namespace tween_factory_tests
{
using DazazEngine::Vector3;
using tween_test_support::FakeTarget;
using Tweening::TweenFactory;
using Tweening::TweenScheduler;
using Tweening::UpdateChannel;

// The handler log is emptied after the base set-up, so no entry from that set-up or from an
// earlier test reaches a test body. Time moves only when a test calls Tick, so positions can be
// worked out by hand.
class TweenFactoryTest : public tween_test_support::TweenLibraryTest
{
protected:
    void SetUp() override
    {
        TweenLibraryTest::SetUp();
        tween_test_support::HandlerLog().clear();
    }
    static void Tick(float dt) { TweenScheduler::Tick(UpdateChannel::Frame, dt, dt); }
};

TEST_F(TweenFactoryTest, FloatTweenReachesItsEndAndIsReleased)
{
    FakeTarget<float> target;
    auto* t = TweenFactory::To(target.Reader(), target.Writer(), 10.0f, 1.0f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ease, Tweening::EaseKind::OutQuad);
    EXPECT_TRUE(t->playing);
    EXPECT_TRUE(t->killOnComplete);
    for (int i = 0; i < 5; ++i)
        Tick(0.1f);
    // Half of the second is done, and OutQuad gives 1 - (1 - 0.5)^2 = 0.75 of the way from 0 to
    // 10. The tolerance covers the rounding of five additions of 0.1f.
    EXPECT_NEAR(target.value, 7.5f, 1e-4f);
    // Six more steps make 1.1 seconds, so the end is passed even if ten steps of 0.1f do not add
    // up to exactly 1; the value stops at 10 and does not overshoot.
    for (int i = 0; i < 6; ++i)
        Tick(0.1f);
    EXPECT_FLOAT_EQ(target.value, 10.0f);
    EXPECT_FALSE(t->alive);
    EXPECT_EQ(TweenScheduler::activeCount, 0);
}

TEST_F(TweenFactoryTest, ControlOperationsCountTheTweensTheyMatch)
{
    FakeTarget<float> a, b, c;
    System::Object* tagA = ro2ded::New<System::Object>();
    System::Object* owner = ro2ded::New<System::Object>();
    auto* ta = TweenFactory::To(a.Reader(), a.Writer(), 1.0f, 1.0f);
    auto* tb = TweenFactory::To(b.Reader(), b.Writer(), 1.0f, 1.0f);
    TweenFactory::To(c.Reader(), c.Writer(), 1.0f, 1.0f);
    // The first tween has both tag and target, the second only the target, the third neither. The
    // counts below follow from this layout.
    ta->tag = tagA;
    ta->targetObject = owner;
    tb->targetObject = owner;

    EXPECT_EQ(TweenFactory::Pause(owner), 2);
    // A second pause changes nothing: the count covers tweens whose state changed, not those that
    // matched.
    EXPECT_EQ(TweenFactory::Pause(owner), 0);
    EXPECT_FALSE(TweenFactory::IsRunning(nullptr));
    // Both arguments have to match, and a null tag matches nothing, although the second tween has
    // this target and no tag. With tagA the next call resumes just the first.
    EXPECT_EQ(TweenFactory::Play(owner, nullptr), 0);
    EXPECT_EQ(TweenFactory::Play(owner, tagA), 1);
    EXPECT_TRUE(ta->playing);
    EXPECT_FALSE(tb->playing);
    EXPECT_TRUE(TweenFactory::IsRunning(tagA));
    EXPECT_EQ(TweenFactory::CountPlaying(), 2);
    // Null is treated differently by the two lists. By tag it finds nothing and the result is a
    // null pointer, not an empty list; by target it matches the tweens that have no target, here
    // the third.
    EXPECT_EQ(TweenFactory::ListByTag(nullptr, false), nullptr);
    ASSERT_NE(TweenFactory::ListByTarget(nullptr, false), nullptr);
    EXPECT_EQ(TweenFactory::ListByTarget(nullptr, false)->get_Count(), 1);
    EXPECT_EQ(TweenFactory::Kill(nullptr, false), 0);
    EXPECT_EQ(TweenFactory::KillAll(false), 3);
    EXPECT_EQ(TweenScheduler::activeCount, 0);
    EXPECT_EQ(TweenFactory::ListPlaying(), nullptr);
}

// The all, tag-or-target and target-and-tag forms of each control step over
// three half-played tweens (tag T on the first two, target X on the first
// and the third): each counts what its step reports and leaves the state the
// step gives.
TEST_F(TweenFactoryTest, ControlFormsOverAllOneOrTargetAndTagCountWhatTheyChange)
{
    using Tweening::TweenBase;
    System::Object* tagT = ro2ded::New<System::Object>();
    System::Object* tagU = ro2ded::New<System::Object>();
    System::Object* targetX = ro2ded::New<System::Object>();
    const auto played = [](TweenBase* t) { return t->playing; };
    const auto backward = [](TweenBase* t) { return t->playsBackward; };
    const auto atStart = [](TweenBase* t) { return t->loopPosition == 0.0f && t->loopsDone == 0; };
    const auto atHalf = [](TweenBase* t) { return std::fabs(t->loopPosition - 0.5f) < 1e-4f; };
    struct Case
    {
        const char* name;
        std::function<int32_t()> call;
        int32_t count;
        std::function<bool(TweenBase*)> state; // which tweens hold it afterwards
        std::array<bool, 3> expected;
    };
    // Each row starts from three tweens playing forward at 0.25. PlayAll and RunForwardAll return
    // 0 because there is nothing to change, yet the state is still checked. Tag T or target X
    // reaches two tweens and tag U only the third; target X with tag T reaches the first alone, so
    // RunBackward on that pair returns 1 and leaves true, false, false. Finish by target stops the
    // first and third while the second plays on.
    const Case cases[] = {
        {"ReverseAll", [] { return TweenFactory::ReverseAll(); }, 3, backward, {true, true, true}},
        {"Reverse by target", [&] { return TweenFactory::Reverse(targetX); }, 2, backward, {true, false, true}},
        {"SeekAll", [] { return TweenFactory::SeekAll(0.5f, false); }, 3, played, {false, false, false}},
        {"Seek by tag", [&] { return TweenFactory::Seek(tagU, 0.5f, true); }, 1, atHalf, {false, false, true}},
        {"PauseAll", [] { return TweenFactory::PauseAll(); }, 3, played, {false, false, false}},
        {"PlayAll", [] { return TweenFactory::PlayAll(); }, 0, played, {true, true, true}},
        {"PauseOrResumeAll", [] { return TweenFactory::PauseOrResumeAll(); }, 3, played, {false, false, false}},
        {"PauseOrResume by tag", [&] { return TweenFactory::PauseOrResume(tagT); }, 2, played, {false, false, true}},
        {"RunBackwardAll", [] { return TweenFactory::RunBackwardAll(); }, 3, backward, {true, true, true}},
        {"RunBackward by tag", [&] { return TweenFactory::RunBackward(tagT); }, 2, backward, {true, true, false}},
        {"RunBackward by target and tag",
         [&] { return TweenFactory::RunBackward(targetX, tagT); },
         1,
         backward,
         {true, false, false}},
        {"RunForwardAll", [] { return TweenFactory::RunForwardAll(); }, 0, backward, {false, false, false}},
        {"ReplayAll", [] { return TweenFactory::ReplayAll(true); }, 3, atStart, {true, true, true}},
        {"Replay by tag", [&] { return TweenFactory::Replay(tagT, true); }, 2, atStart, {true, true, false}},
        {"Replay by target and tag",
         [&] { return TweenFactory::Replay(targetX, tagT, true); },
         1,
         atStart,
         {true, false, false}},
        {"GoToStartAll", [] { return TweenFactory::GoToStartAll(true); }, 3, atStart, {true, true, true}},
        {"GoToStart by target",
         [&] { return TweenFactory::GoToStart(targetX, true); },
         2,
         atStart,
         {true, false, true}},
        {"ReturnToStartAll", [] { return TweenFactory::ReturnToStartAll(); }, 3, backward, {true, true, true}},
        {"ReturnToStart by tag", [&] { return TweenFactory::ReturnToStart(tagU); }, 1, backward, {false, false, true}},
        {"FinishAll", [] { return TweenFactory::FinishAll(false); }, 3, played, {false, false, false}},
        {"Finish by target", [&] { return TweenFactory::Finish(targetX, false); }, 2, played, {false, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the previous row's tweens without finishing them. If they stayed, the forms that
        // act on everything would count more than three. The kill comes at the top of the loop, so
        // the last row's tweens survive for the check after it.
        TweenFactory::KillAll(false);
        FakeTarget<float> a, b, d;
        TweenBase* tweens[3] = {TweenFactory::To(a.Reader(), a.Writer(), 1.0f, 1.0f),
                                TweenFactory::To(b.Reader(), b.Writer(), 1.0f, 1.0f),
                                TweenFactory::To(d.Reader(), d.Writer(), 1.0f, 1.0f)};
        tweens[0]->tag = tagT;
        tweens[1]->tag = tagT;
        tweens[2]->tag = tagU;
        tweens[0]->targetObject = targetX;
        tweens[2]->targetObject = targetX;
        // Without this the Finish rows would kill their tweens, and there would be no live record
        // whose state could be read.
        for (TweenBase* t : tweens)
            t->killOnComplete = false;
        Tick(0.0f);
        // A quarter of the one-second loop is neither the start nor the middle, so atStart and
        // atHalf are false for a tween that the tested call leaves alone.
        Tick(0.25f);
        EXPECT_EQ(c.count, c.call());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.expected[size_t(i)], c.state(tweens[i])) << "tween " << i;
    }
    EXPECT_EQ(2, TweenFactory::ListPaused()->get_Count()) << "the last case finished the two of its target";
}

// Listing by tag and killing all with no exceptions, as scripts call them.
TEST_F(TweenFactoryTest, TaggedTweensAreListedAndKillAllWithoutExceptionsKillsEvery)
{
    FakeTarget<float> a, b, c;
    System::Object* tag = ro2ded::New<System::Object>();
    auto* ta = TweenFactory::To(a.Reader(), a.Writer(), 1.0f, 1.0f);
    auto* tb = TweenFactory::To(b.Reader(), b.Writer(), 1.0f, 1.0f);
    TweenFactory::To(c.Reader(), c.Writer(), 1.0f, 1.0f);
    ta->tag = tag;
    tb->tag = tag;
    System::Object* owner = ro2ded::New<System::Object>();
    tb->targetObject = owner;
    // Only the second tween has this target. Pausing it makes the two tag lists below differ:
    // false lists paused tweens as well and gives 2, true keeps to the playing ones and gives the
    // first.
    ASSERT_EQ(TweenFactory::Pause(owner), 1);
    auto* all = TweenFactory::ListByTag(tag, false);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->get_Count(), 2);
    auto* playing = TweenFactory::ListByTag(tag, true);
    ASSERT_NE(playing, nullptr);
    ASSERT_EQ(playing->get_Count(), 1);
    EXPECT_EQ(playing->get_Item(0), ta);
    EXPECT_EQ(TweenFactory::KillAll(true, nullptr), 3); // each killed by finishing, none left to release
    EXPECT_EQ(TweenScheduler::activeCount, 0);
    // No tick has run in this test, so the end value can only have been written by the kill
    // finishing the tween.
    EXPECT_FLOAT_EQ(a.value, 1.0f);
}

// Direction changes by tag through the factory: backward, forward again, and
// back to the start, where it stays.
TEST_F(TweenFactoryTest, TaggedTweensRunBackwardForwardAndReturnToTheirStart)
{
    FakeTarget<float> a;
    System::Object* tag = ro2ded::New<System::Object>();
    auto* t = TweenFactory::To(a.Reader(), a.Writer(), 10.0f, 1.0f);
    t->tag = tag;
    Tick(0.5f);
    // The checks compare values rather than fix them, so they do not depend on the exact ease.
    // With the default OutQuad the position goes 0.5, 0.3, 0.4 and the value about 7.5, 5.1, 6.4.
    const float half = a.value;
    ASSERT_GT(half, 0.0f);
    EXPECT_EQ(TweenFactory::RunBackward(tag), 1);
    Tick(0.2f);
    const float back = a.value;
    EXPECT_LT(back, half);
    EXPECT_EQ(TweenFactory::RunForward(tag), 1);
    Tick(0.1f);
    EXPECT_GT(a.value, back);
    EXPECT_EQ(TweenFactory::ReturnToStart(tag), 1);
    // Two seconds is far more than the 0.4 needed to get back, so the check also shows that the
    // tween rests at 0 and does not go below it.
    for (int i = 0; i < 20; ++i)
        Tick(0.1f);
    EXPECT_FLOAT_EQ(a.value, 0.0f);
    EXPECT_TRUE(t->alive); // at the start, not completed
    EXPECT_EQ(TweenFactory::ReturnToStart(tag), 0);
}

TEST_F(TweenFactoryTest, DerivedCreatorsSetTheirOptions)
{
    FakeTarget<Vector3> position;
    auto* axis = TweenFactory::ToSingleAxis(position.Reader(), position.Writer(), 4.0f, 1.0f, Tweening::AxisMask::Y);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->options.axes, Tweening::AxisMask::Y);
    FakeTarget<DazazEngine::Color> colour;
    auto* alpha = TweenFactory::ToColorAlpha(colour.Reader(), colour.Writer(), 0.5f, 1.0f);
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->options.alphaOnly);
    EXPECT_FLOAT_EQ(alpha->finalValue.a, 0.5f);

    float seen = -1.0f;
    // This form has no reader: both ends are given, 2 and 4, and the tween is created with
    // fromAllowed off.
    auto* free = TweenFactory::ToFreeFloat(Tweening::ValueWriter<float>::FromLambda([&seen](float v) { seen = v; }),
                                           2.0f, 4.0f, 1.0f);
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->fromAllowed);
    // Set before the first tick. Linear makes half the time half the way: 2 + (4 - 2) * 0.5 = 3.
    free->ease = Tweening::EaseKind::Linear;
    Tick(0.5f);
    EXPECT_FLOAT_EQ(seen, 3.0f);

    // Two points need two durations. With only one, the creator returns null instead of a tween
    // whose second segment has no duration.
    auto* points = System::ArrayOf<Vector3>::New(2);
    auto* durations = System::ArrayOf<float>::New(1);
    EXPECT_EQ(TweenFactory::ToWaypoints(position.Reader(), position.Writer(), points, durations), nullptr);

    auto* sequence = TweenFactory::CreateSequence();
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->ease, Tweening::EaseKind::Linear);
}

TEST_F(TweenFactoryTest, PunchSegmentsAndElasticity)
{
    FakeTarget<Vector3> position;
    const Vector3 direction{0.0f, 2.0f, 0.0f};
    auto* shortPunch = TweenFactory::CreatePunch(position.Reader(), position.Writer(), direction, 0.1f, 10, 0.5f);
    ASSERT_NE(shortPunch, nullptr);
    EXPECT_EQ(shortPunch->startupSpecial, Tweening::StartupSpecial::Punch);
    // 0.1 seconds at 10 per second gives one segment, which is raised to the minimum of two: one
    // out, one back to rest. The segments are weighted 1/2 and 2/2, then scaled to fill the whole
    // time, so they take one third and two thirds of 0.1.
    ASSERT_EQ(shortPunch->finalValue->get_Length(), 2);
    EXPECT_FLOAT_EQ(shortPunch->finalValue->At(0).y, 2.0f);
    EXPECT_FLOAT_EQ(shortPunch->finalValue->At(1).y, 0.0f);
    EXPECT_NEAR(shortPunch->options.durations->At(0), 0.1f / 3.0f, 1e-5f);
    EXPECT_NEAR(shortPunch->options.durations->At(1), 0.2f / 3.0f, 1e-5f);

    struct Case
    {
        float elasticity;
        // Length of the second point: the remaining strength 1.5 times the elasticity, which is
        // held to 0..1. So 2 acts as 1 and gives 1.5, -1 acts as 0 and gives 0, and 0.5 gives
        // 0.75.
        float oddLength;
    };
    // n = 4: the strength after the first point is 2 - 0.5.
    for (const Case& c : {Case{2.0f, 1.5f}, Case{-1.0f, 0.0f}, Case{0.5f, 0.75f}})
    {
        SCOPED_TRACE(c.elasticity);
        auto* t = TweenFactory::CreatePunch(position.Reader(), position.Writer(), direction, 1.0f, 4, c.elasticity);
        ASSERT_EQ(t->finalValue->get_Length(), 4);
        EXPECT_NEAR(t->finalValue->At(1).Vector3Length(), c.oddLength, 1e-5f);
        // The second point swings against the direction; zero is allowed for the case without
        // elasticity.
        EXPECT_LE(t->finalValue->At(1).y, 0.0f);
        float sum = 0.0f;
        for (int32_t i = 0; i < 4; ++i)
            sum += t->options.durations->At(i);
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }

    auto* shake = TweenFactory::CreateShake(position.Reader(), position.Writer(), 1.0f, 1.0f, 5, 90.0f, true, false);
    ASSERT_EQ(shake->options.durations->get_Length(), 5);
    // The first and last segments take equally long here, unlike the growing ones of a punch. The
    // points themselves are not compared.
    EXPECT_FLOAT_EQ(shake->options.durations->At(0), shake->options.durations->At(4));
    EXPECT_EQ(shake->startupSpecial, Tweening::StartupSpecial::Shake);
}

TEST_F(TweenFactoryTest, FullResetKeepsSafeModeOnAndLoopsAreNormalised)
{
    TweenFactory::RestoreStaticState();
    EXPECT_TRUE(TweenFactory::safeMode);
    // These settings are moved off their defaults, so that the values checked after the clear can
    // only come from the clear.
    TweenFactory::safeMode = false;
    TweenFactory::defaultEase = Tweening::EaseKind::InBack;
    TweenFactory::initialized = true;
    TweenFactory::ClearEverything(true);
    EXPECT_TRUE(TweenFactory::safeMode);
    EXPECT_FALSE(TweenFactory::initialized);
    EXPECT_EQ(TweenFactory::defaultEase, Tweening::EaseKind::OutQuad);
    TweenFactory::initialized = true;

    FakeTarget<float> target;
    auto* t = TweenFactory::To(target.Reader(), target.Writer(), 1.0f, 1.0f);
    // -5 is stored as -1 and 0 as 1, so neither a stray negative nor an empty count is kept.
    Tweening::TweenSetup::SetLoops(t, -5, Tweening::LoopMode::FromStart);
    EXPECT_EQ(t->loopCount, -1);
    Tweening::TweenSetup::SetLoops(t, 0, Tweening::LoopMode::FromStart);
    EXPECT_EQ(t->loopCount, 1);
}
} // namespace tween_factory_tests

namespace tween_factory_tests
{
TEST_F(TweenFactoryTest, OptionSettersStoreOnLiveTweensOnly)
{
    FakeTarget<float> number;
    auto* f = TweenFactory::To(number.Reader(), number.Writer(), 1.0f, 1.0f);
    Tweening::TweenSetup::SetSnapping(f, true);
    EXPECT_TRUE(f->options.snap);
    FakeTarget<Vector3> position;
    auto* v = TweenFactory::To(position.Reader(), position.Writer(), Vector3{1, 1, 1}, 1.0f);
    Tweening::TweenSetup::SetAxisAndSnapping(v, Tweening::AxisMask::Z, true);
    EXPECT_EQ(v->options.axes, Tweening::AxisMask::Z);
    EXPECT_TRUE(v->options.snapping);
    FakeTarget<DazazEngine::Quaternion> rotation;
    auto* r = TweenFactory::To(rotation.Reader(), rotation.Writer(), Vector3{0, 90, 0}, 1.0f);
    ASSERT_NE(r, nullptr);
    Tweening::TweenSetup::SetShortestRotation(r, false);
    EXPECT_EQ(r->options.mode, Tweening::RotationMode::Full);

    FakeTarget<System::String*> text;
    text.value = System::String::New("a");
    auto* t = TweenFactory::To(text.Reader(), text.Writer(), System::String::New("abc"), 1.0f);
    Tweening::TweenSetup::SetTextOptions(t, true, Tweening::ScrambleSet::Custom, System::String::New("x"));
    ASSERT_NE(t->options.scrambleChars, nullptr);
    // A one-character set is stored twice, as x and x, which gives the table two entries.
    ASSERT_EQ(t->options.scrambleChars->get_Length(), 2);
    EXPECT_EQ(t->options.scrambleChars->At(0), u'x');
    EXPECT_EQ(t->options.scrambleChars->At(1), u'x');
    Tweening::TweenSetup::SetTextOptions(t, false, Tweening::ScrambleSet::All, System::String::New(""));
    EXPECT_EQ(t->options.scrambleChars->get_Length(), 2);
    EXPECT_FALSE(t->options.richText);

    // A killed tween (alive cleared inside a tick) keeps its options.
    f->alive = false;
    Tweening::TweenSetup::SetSnapping(f, false);
    EXPECT_TRUE(f->options.snap);
}
} // namespace tween_factory_tests
