// The value plug-ins on a fake target: each case builds a tween through the
// creation step, places it at eased fractions and checks what was written
// (rounding, cumulative loops, unsigned direction, single axes, alpha only,
// rotation modes, rectangles, point lists and the unsigned 64-bit range).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "managed/engine/RectOffset.h"
#include "plugins/Tweening/ColorPlugins.h"
#include "plugins/Tweening/NumericPlugins.h"
#include "plugins/Tweening/PointListTweenPlugin.h"
#include "plugins/Tweening/QuaternionComponentPlugin.h"
#include "plugins/Tweening/RectPlugins.h"
#include "plugins/Tweening/RotationTweenPlugin.h"
#include "plugins/Tweening/TextTweenPlugin.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/VectorPlugins.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/ScriptWorld.h"

namespace value_plugin_tests
{
using namespace tween_test_support;
using namespace Tweening;
using DazazEngine::Color;
using DazazEngine::Quaternion;
using DazazEngine::Rect;
using DazazEngine::RectOffset;
using DazazEngine::Vector3;

// One row of the parameter table. The name ends up in the gtest test name, so it must be unique in
// the list and made of letters, digits and underscores. The body returns void because the ASSERT
// macros it uses leave their function with a plain return.
struct PluginCase
{
    const char* name;
    std::function<void()> run;
};

// Compares each component on its own, so a failing case shows which one is off. The failure is
// reported at these lines, not at the caller's, so the test name is what tells the cases apart.
void ExpectVector(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The y angle a rotation turns about +y, in (-180, 180].
void ExpectQuaternion(Quaternion actual, Quaternion expected)
{
    // Compares the stored components, not the rotation they stand for: q and -q turn the same way
    // but do not match here. The component-wise cases need this, since their values between the
    // ends are not unit quaternions.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

// A component-wise quaternion tween of the target, easing linearly.
TypedTween<Quaternion, Quaternion, EmptyOptions>* MakeQuaternionTween(FakeTarget<Quaternion>& target, Quaternion end)
{
    // The plug-in is handed over here because the registry has no default for quaternions tweened
    // to a quaternion end with empty options: creating one without a plug-in logs an error and
    // gives null.
    auto* t =
        TweenFactory::ToWithPlugin(QuaternionComponentPlugin::Instance(), target.Reader(), target.Writer(), end, 1.0f);
    // A refused tween is passed on as null, so that the caller's ASSERT_NE reports it instead of
    // the ease being set through a null pointer.
    if (t != nullptr)
        t->ease = EaseKind::Linear;
    return t;
}

float YawOf(Quaternion q)
{
    float yaw = q.QuaternionGetEulerAngles().y;
    // Folds the upper half of the circle to negative angles: 350 becomes -10, while 180 stays 180.
    // A result close to zero can then be compared with a tolerance, without jumping between about
    // 0 and about 360.
    return yaw > 180.0f ? yaw - 360.0f : yaw;
}

std::vector<PluginCase> Cases()
{
    // gtest asks for this list while it registers the tests, before the suite has started the
    // script runtime. Managed objects and tweens may therefore be made inside the lambda bodies,
    // which run later, but not while the list is built. Each body makes its own targets, so the
    // cases do not depend on their order.
    return {
        {"QuaternionComponentsHalfwayAreNotNormalised",
         []
         {
             FakeTarget<Quaternion> target;
             target.value = Quaternion::QuaternionGetIdentity();
             auto* t = MakeQuaternionTween(target, Quaternion{0.0f, 1.0f, 0.0f, 0.0f});
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(static_cast<System::Object*>(t->plugin),
                       static_cast<System::Object*>(QuaternionComponentPlugin::Instance()));
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // The begin is (0, 0, 0, 1) and the delta (0, 1, 0, -1), so halfway gives (0, 0.5, 0,
             // 0.5). Its length is about 0.71: a spherical blend or a normalising step would give
             // about 0.71 in both components.
             ExpectQuaternion(target.value, Quaternion{0.0f, 0.5f, 0.0f, 0.5f});
             ASSERT_TRUE(ApplyAt(t, 1.0f));
             ExpectQuaternion(target.value, Quaternion{0.0f, 1.0f, 0.0f, 0.0f});
         }},
        {"QuaternionRelativeEndIsEndTimesBegin",
         []
         {
             const Quaternion b = Quaternion::QuaternionEuler(0.0f, 30.0f, 0.0f);
             const Quaternion q = Quaternion::QuaternionEuler(90.0f, 0.0f, 0.0f);
             FakeTarget<Quaternion> target;
             target.value = b;
             auto* t = MakeQuaternionTween(target, q);
             ASSERT_NE(t, nullptr);
             // Must come before the first ApplyAt, since starting the tween is what turns the
             // relative end into an absolute one.
             TweenSetup::SetRelative(t);
             ASSERT_TRUE(ApplyAt(t, 1.0f));
             ExpectQuaternion(target.value, Quaternion::QuaternionMultiply(q, b));
             const Quaternion other = Quaternion::QuaternionMultiply(b, q);
             // The two products agree in x and differ in the sign of z, about 0.18 against -0.18.
             // The sum is then about 0.37, so the check above would notice a swapped order.
             EXPECT_GT(std::fabs(target.value.x - other.x) + std::fabs(target.value.z - other.z), 0.1f)
                 << "the product order matters for these two rotations";
         }},
        {"QuaternionCumulativeLoopsRestartAtTheBeginValue",
         []
         {
             FakeTarget<Quaternion> target;
             target.value = Quaternion::QuaternionGetIdentity();
             auto* t = MakeQuaternionTween(target, Quaternion{0.0f, 1.0f, 0.0f, 0.0f});
             ASSERT_NE(t, nullptr);
             TweenSetup::SetLoops(t, 3, LoopMode::Cumulative);
             ASSERT_TRUE(t->Initialize());
             // Two loops are marked as done by hand. A float tween would now be shifted by two
             // deltas; the quaternion plug-in adds no such shift, so position 0 still gives the
             // begin value and 0.5 the same halfway value as in the first loop.
             t->loopsDone = 2;
             ASSERT_TRUE(ApplyAt(t, 0.0f));
             ExpectQuaternion(target.value, Quaternion::QuaternionGetIdentity());
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             ExpectQuaternion(target.value, Quaternion{0.0f, 0.5f, 0.0f, 0.5f});
         }},
        {"QuaternionFromRelativeStartsAtTheReadValueTimesTheOldEnd",
         []
         {
             const Quaternion current = Quaternion::QuaternionEuler(0.0f, 45.0f, 0.0f);
             const Quaternion given = Quaternion::QuaternionEuler(0.0f, 0.0f, 60.0f);
             FakeTarget<Quaternion> target;
             target.value = current;
             auto* t = MakeQuaternionTween(target, given);
             ASSERT_NE(t, nullptr);
             TweenSetup::MakeFrom(t, true);
             // The order is the reverse of a relative end: here the value read from the target
             // stands on the left and the given one on the right. These turns are about different
             // axes, so swapping the factors would give another rotation.
             ExpectQuaternion(target.value, Quaternion::QuaternionMultiply(current, given));
             ExpectQuaternion(t->finalValue, current);
         }},
        {"IntRoundsHalvesToEven",
         []
         {
             FakeTarget<int32_t> target;
             auto* t = MakeTyped<int32_t, int32_t, EmptyOptions>(target, 5);
             ASSERT_NE(t, nullptr);
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // 5 * 0.5 is 2.5 and goes to 2, while 5 * 0.7 is 3.5 and goes to 4. Both checks are
             // needed: rounding halves up would give 3 for the first, and cutting off the fraction
             // would give 3 for the second.
             EXPECT_EQ(target.value, 2);
             ASSERT_TRUE(ApplyAt(t, 0.7f));
             EXPECT_EQ(target.value, 4);
         }},
        {"FloatSnapsOnlyWhenAsked",
         []
         {
             FakeTarget<float> target;
             auto* t = MakeTyped<float, float, FloatOptions>(target, 5.0f);
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             EXPECT_FLOAT_EQ(target.value, 2.5f);
             // The option is changed on a tween that has already started and holds from the next
             // apply on, so the same position now writes 2 where it wrote 2.5.
             t->options.snap = true;
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             EXPECT_FLOAT_EQ(target.value, 2.0f);
             ASSERT_TRUE(ApplyAt(t, 0.7f));
             EXPECT_FLOAT_EQ(target.value, 4.0f);
         }},
        {"CumulativeFloatThirdLoopAndCompleted",
         []
         {
             FakeTarget<float> target;
             auto* t = MakeTyped<float, float, FloatOptions>(target, 10.0f);
             t->loopMode = LoopMode::Cumulative;
             t->loopCount = 3;
             ASSERT_TRUE(t->Initialize());
             t->loopsDone = 2;
             ASSERT_TRUE(ApplyAt(t, 0.0f));
             // The begin is 0 and the delta 10, so two finished loops shift the value by 20: the
             // third loop runs from 20 to 30.
             EXPECT_FLOAT_EQ(target.value, 20.0f);
             ASSERT_TRUE(ApplyAt(t, 1.0f));
             EXPECT_FLOAT_EQ(target.value, 30.0f);
             // A completed tween has counted its last loop as done while its position still stands
             // at that loop's end. The shift must then use one loop less: 2 * 10 + 10 = 30. Using
             // all three would jump to 40 on completion.
             t->loopsDone = 3;
             t->completed = true;
             ASSERT_TRUE(ApplyAt(t, 1.0f));
             EXPECT_FLOAT_EQ(target.value, 30.0f);
         }},
        {"UInt32DownwardsTakesTheNegativeDelta",
         []
         {
             FakeTarget<uint32_t> target;
             target.value = 10;
             auto* t = MakeTyped<uint32_t, uint32_t, UnsignedOptions>(target, 4u);
             ASSERT_TRUE(t->Initialize());
             EXPECT_TRUE(t->options.negativeDelta);
             // The delta is unsigned, so going from 10 down to 4 is kept as the distance 6 plus
             // the flag for the direction. Halfway is 10 - 3 = 7. Code that changes one of the two
             // must keep the other in step.
             EXPECT_EQ(t->deltaValue, 6u);
             const float at[] = {0.0f, 0.5f, 1.0f};
             const uint32_t expected[] = {10u, 7u, 4u};
             for (int i = 0; i < 3; ++i)
             {
                 ASSERT_TRUE(ApplyAt(t, at[i]));
                 EXPECT_EQ(target.value, expected[i]) << at[i];
             }
             // An ease below zero never takes the value past its begin.
             t->ease = EaseKind::InBack;
             ASSERT_TRUE(ApplyAt(t, 0.2f));
             EXPECT_EQ(target.value, 10u);
         }},
        {"UInt64StaysInsideItsRange",
         []
         {
             // The arguments are begin, delta and eased fraction: 10 + 20 * 0.5 = 20. Results
             // outside the range are held at its ends instead of wrapping round: 10 - 20 gives 0,
             // and a sum past UINT64_MAX gives UINT64_MAX.
             EXPECT_EQ(UInt64TweenPlugin::DecimalValue(10, 20, 0.5f), 20u);
             EXPECT_EQ(UInt64TweenPlugin::DecimalValue(10, 20, -1.0f), 0u);
             // 20 * -0.44 is -8.8, which leaves 1.2 and rounds to 1. A negative fraction is thus
             // carried through the sum, and the result is cut off at zero only when it falls below
             // it.
             EXPECT_EQ(UInt64TweenPlugin::DecimalValue(10, 20, -0.44f), 1u);
             EXPECT_EQ(UInt64TweenPlugin::DecimalValue(UINT64_MAX - 5, 10, 1.0f), UINT64_MAX);
             EXPECT_EQ(UInt64TweenPlugin::DecimalValue(0, UINT64_MAX, 1.7f), UINT64_MAX);
             // The fraction counts as a decimal of seven significant digits, 0.3333333. Widening
             // the float directly would use about 0.33333334327 and give 333333343267 instead.
             EXPECT_EQ(UInt64TweenPlugin::DecimalValue(0, 1000000000000u, 1.0f / 3.0f), 333333300000u);
             // A fraction that is no number cannot be ordered against the limits, so it needs its
             // own rule: the begin value, here 7, comes back.
             EXPECT_EQ(UInt64TweenPlugin::DecimalValue(7, 3, std::numeric_limits<float>::quiet_NaN()), 7u);
         }},
        {"Vector3OnAxisYKeepsTheLiveXAndZ",
         []
         {
             FakeTarget<Vector3> target;
             target.value = {1.0f, 2.0f, 3.0f};
             auto* t = MakeTyped<Vector3, Vector3, VectorOptions>(target, Vector3{9.0f, 9.0f, 9.0f});
             t->options.axes = AxisMask::Y;
             // Started before the target is changed below, so that the begin y is fixed at 2. Left
             // to the first apply, the start would read -1 and halfway would be 4 instead of 5.5.
             ASSERT_TRUE(t->Initialize());
             target.value = {100.0f, -1.0f, 300.0f};
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // y runs from 2 to 9 and is 5.5 halfway, whatever the target's y is now. x and z are
             // read from the target at the moment of the write, so changes made to them from
             // elsewhere survive the tween.
             ExpectVector(target.value, {100.0f, 5.5f, 300.0f});
         }},
        {"Vector3OnAxesXAndYMovesEveryComponent",
         []
         {
             FakeTarget<Vector3> target;
             target.value = {1.0f, 2.0f, 3.0f};
             auto* t = MakeTyped<Vector3, Vector3, VectorOptions>(target, Vector3{9.0f, 9.0f, 9.0f});
             t->options.axes = static_cast<AxisMask>(6);
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // A combined mask does not pick out its axes: it matches no single-axis case and all
             // three components move. Halfway to 9, they go from 1, 2 and 3 to 5, 5.5 and 6, z
             // included.
             ExpectVector(target.value, {5.0f, 5.5f, 6.0f});
         }},
        {"AlphaOnlyColourKeepsTheLiveChannels",
         []
         {
             FakeTarget<Color> target;
             target.value = {1.0f, 0.0f, 0.0f, 1.0f};
             auto* t = MakeTyped<Color, Color, ColorOptions>(target, Color{0.0f, 0.0f, 1.0f, 0.0f});
             t->options.alphaOnly = true;
             ASSERT_TRUE(t->Initialize());
             target.value = {0.2f, 0.3f, 0.4f, 0.9f};
             // The alpha begin of 1 was read at the start, so halfway to 0 is 0.5 and the live 0.9
             // plays no part. Red, green and blue come from the target as it is now.
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             EXPECT_FLOAT_EQ(target.value.r, 0.2f);
             EXPECT_FLOAT_EQ(target.value.g, 0.3f);
             EXPECT_FLOAT_EQ(target.value.b, 0.4f);
             EXPECT_FLOAT_EQ(target.value.a, 0.5f);
             // With alpha only, the distance is the alpha change alone, here 1 without its sign,
             // so at 4 per second it takes 0.25 seconds. The red and blue changes in the delta
             // must not lengthen it.
             EXPECT_FLOAT_EQ(t->plugin->SpeedToDuration(t->options, 4.0f, t->deltaValue), 0.25f);
         }},
        {"RotationShortestTurnsTheShortWay",
         []
         {
             FakeTarget<Quaternion> target;
             target.value = Quaternion::QuaternionEuler(0.0f, 10.0f, 0.0f);
             auto* t = MakeTyped<Quaternion, Vector3, RotationOptions>(target, Vector3{0.0f, 350.0f, 0.0f});
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // From 10 to 350 is 340 degrees the long way round. That is more than half a turn, so
             // it becomes -20, and halfway the yaw is 0.
             EXPECT_NEAR(t->deltaValue.y, -20.0f, 1e-3f);
             EXPECT_NEAR(YawOf(target.value), 0.0f, 1e-2f);
             // Above one turn the end is taken within it; below zero it stays.
             EXPECT_EQ(t->ReplaceEndValue(ro2ded::Box(Vector3{0.0f, 370.0f, 0.0f})), t);
             // 370 is brought back to 10, which is the begin angle, so nothing is left to turn.
             // The -30 in the next step is used as given: -30 - 10 = -40.
             EXPECT_NEAR(t->deltaValue.y, 0.0f, 1e-3f);
             EXPECT_EQ(t->ReplaceEndValue(ro2ded::Box(Vector3{0.0f, -30.0f, 0.0f})), t);
             EXPECT_NEAR(t->deltaValue.y, -40.0f, 1e-3f);
         }},
        {"RotationFullTurnsTwice",
         []
         {
             FakeTarget<Quaternion> target;
             target.value = Quaternion::QuaternionGetIdentity();
             auto* t = MakeTyped<Quaternion, Vector3, RotationOptions>(target, Vector3{0.0f, 720.0f, 0.0f});
             t->options.mode = RotationMode::Full;
             ASSERT_TRUE(ApplyAt(t, 0.125f));
             // Full mode keeps the whole distance of 720 degrees instead of reducing it to the
             // short way, which would be no turn at all.
             EXPECT_NEAR(t->deltaValue.y, 720.0f, 1e-3f);
             EXPECT_NEAR(YawOf(target.value), 90.0f, 1e-2f);
             ASSERT_TRUE(ApplyAt(t, 0.625f));
             // 0.625 * 720 is 450 degrees, one full turn past the 90 reached at 0.125. Both
             // positions show the same yaw, which proves that the second turn is really made.
             EXPECT_NEAR(YawOf(target.value), 90.0f, 1e-2f);
         }},
        {"RectSnapsWhenAsked",
         []
         {
             FakeTarget<Rect> target;
             auto* t = MakeTyped<Rect, Rect, RectOptions>(target, Rect{5.0f, 7.0f, 5.0f, 1.0f});
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             EXPECT_FLOAT_EQ(target.value.m_XMin, 2.5f);
             t->options.snap = true;
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // Each field is rounded on its own with halves to even: 2.5 gives 2, 3.5 gives 4 and
             // the height of 0.5 gives 0.
             EXPECT_FLOAT_EQ(target.value.m_XMin, 2.0f);
             EXPECT_FLOAT_EQ(target.value.m_YMin, 4.0f);
             EXPECT_FLOAT_EQ(target.value.m_Width, 2.0f);
             EXPECT_FLOAT_EQ(target.value.m_Height, 0.0f);
             // Only width and height count for the speed.
             t->deltaValue = Rect{3.0f, 4.0f, 0.0f, 0.0f};
             // The delta moves the position by 3 and 4 but leaves the size alone, so the distance
             // is 0 and so is the duration. Counting the position would give 5.
             EXPECT_FLOAT_EQ(t->plugin->SpeedToDuration(t->options, 1.0f, t->deltaValue), 0.0f);
         }},
        {"RectOffsetWritesWholeNumbersIntoNewObjects",
         []
         {
             FakeTarget<RectOffset*> target;
             target.value = ro2ded::New<RectOffset>();
             RectOffset* given = target.value;
             auto* t =
                 MakeTyped<RectOffset*, RectOffset*, EmptyOptions>(target, RectOffset::RectOffsetConstruct(5, 5, 5, 5));
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // RectOffset is a reference type, so writing into the object the target handed out
             // would change it for everyone who holds it. The plug-in makes a new object for the
             // write, with 2.5 rounded to 2 on each side.
             EXPECT_NE(target.value, given);
             EXPECT_EQ(target.value->get_left(), 2);
             EXPECT_EQ(target.value->get_right(), 2);
             EXPECT_EQ(target.value->get_top(), 2);
             EXPECT_EQ(target.value->get_bottom(), 2);
             // The stored begin is a copy: the target's object may change.
             given->set_left(40);
             // Position 0 must give the begin of 0, not the 40 just set on the object the begin
             // was read from.
             ASSERT_TRUE(ApplyAt(t, 0.0f));
             EXPECT_EQ(target.value->get_left(), 0);
         }},
        {"RelativeRectOffsetFromLeavesTheGivenEndObject",
         []
         {
             FakeTarget<RectOffset*> target;
             target.value = RectOffset::RectOffsetConstruct(1, 2, 3, 4);
             RectOffset* end = RectOffset::RectOffsetConstruct(10, 10, 10, 10);
             auto* t = MakeTyped<RectOffset*, RectOffset*, EmptyOptions>(target, end);
             TweenSetup::MakeFrom(t, true);
             // The begin is the given end plus the target's value: 10 + 1 = 11 on the left and 10
             // + 4 = 14 at the bottom. The sums must go into a new object, because the caller
             // still owns the end it passed in and may use it again, as the second tween below
             // does.
             EXPECT_EQ(end->get_left(), 10);
             EXPECT_EQ(end->get_bottom(), 10);
             EXPECT_EQ(target.value->get_left(), 11);
             EXPECT_EQ(target.value->get_bottom(), 14);
             // A relative tween's end made absolute is a new object too.
             FakeTarget<RectOffset*> other;
             other.value = RectOffset::RectOffsetConstruct(1, 1, 1, 1);
             auto* relative = MakeTyped<RectOffset*, RectOffset*, EmptyOptions>(other, end);
             TweenSetup::SetRelative(relative);
             ASSERT_TRUE(ApplyAt(relative, 1.0f));
             EXPECT_EQ(end->get_left(), 10);
             EXPECT_EQ(other.value->get_left(), 11);
         }},
        {"PointListEndsEachSegmentOnItsPoint",
         []
         {
             FakeTarget<Vector3> target;
             target.value = {0.0f, 0.0f, 0.0f};
             PointArray* points = PointArray::New(2);
             points->At(0) = {2.0f, 0.0f, 0.0f};
             points->At(1) = {2.0f, 4.0f, 0.0f};
             auto* t = MakeTyped<Vector3, PointArray*, PointListOptions>(target, points, 2.0f);
             // The plug-in finds the current segment from these durations, one for each point, so
             // they must be set before the first apply. Positions in this case are seconds along
             // the path, not fractions: 0.5 is the middle of the first one-second segment.
             t->options.durations = System::ArrayOf<float>::New(2);
             t->options.durations->At(0) = 1.0f;
             t->options.durations->At(1) = 1.0f;
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             ExpectVector(target.value, {1.0f, 0.0f, 0.0f});
             ASSERT_TRUE(ApplyAt(t, 1.0f));
             ExpectVector(target.value, {2.0f, 0.0f, 0.0f});
             ASSERT_TRUE(ApplyAt(t, 1.5f));
             ExpectVector(target.value, {2.0f, 2.0f, 0.0f});
             ASSERT_TRUE(ApplyAt(t, 2.0f));
             ExpectVector(target.value, {2.0f, 4.0f, 0.0f});
             // Past the end it stays on the last point.
             ASSERT_TRUE(ApplyAt(t, 2.5f));
             ExpectVector(target.value, {2.0f, 4.0f, 0.0f});
             // Speed: segment lengths 2 and 4 at 2 per second.
             EXPECT_FLOAT_EQ(t->plugin->SpeedToDuration(t->options, 2.0f, t->deltaValue), 3.0f);
             // Besides returning the total, the speed conversion writes each segment's own time
             // into the options: 2 / 2 = 1 and 4 / 2 = 2, which add up to 3. The durations set
             // above are replaced by this.
             EXPECT_FLOAT_EQ(t->options.durations->At(0), 1.0f);
             EXPECT_FLOAT_EQ(t->options.durations->At(1), 2.0f);
             // A list without points, or without durations for them, moves nothing.
             FakeTarget<Vector3> still;
             auto* empty = MakeTyped<Vector3, PointArray*, PointListOptions>(still, PointArray::New(0), 1.0f);
             empty->options.durations = System::ArrayOf<float>::New(0);
             ASSERT_TRUE(ApplyAt(empty, 0.5f));
             // One duration for two points does not match, so nothing is written and the target
             // keeps the last point from the apply at 2.5. The apply still reports success, so
             // such a list does not kill the tween.
             t->options.durations = System::ArrayOf<float>::New(1);
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             EXPECT_TRUE(still.writes.empty());
             ExpectVector(target.value, {2.0f, 4.0f, 0.0f});
         }},
        {"FromTweensWriteTheirBeginAtOnce",
         []
         {
             FakeTarget<DazazEngine::Vector2> flat;
             flat.value = {1.0f, 2.0f};
             auto* v = MakeTyped<DazazEngine::Vector2, DazazEngine::Vector2, VectorOptions>(
                 flat, DazazEngine::Vector2{7.0f, 8.0f});
             // Options must be set before MakeFrom, because it writes the new begin at once and
             // does so under them. With the X mask, x jumps to 7 while y stays at 2.
             v->options.axes = AxisMask::X;
             TweenSetup::MakeFrom(v);
             EXPECT_FLOAT_EQ(flat.value.x, 7.0f);
             EXPECT_FLOAT_EQ(flat.value.y, 2.0f);
             EXPECT_TRUE(v->startValueFixed);
             EXPECT_FLOAT_EQ(v->finalValue.x, 1.0f);

             FakeTarget<Color> colour;
             colour.value = {0.1f, 0.2f, 0.3f, 1.0f};
             auto* c = MakeTyped<Color, Color, ColorOptions>(colour, Color{1.0f, 1.0f, 1.0f, 0.25f});
             c->options.alphaOnly = true;
             TweenSetup::MakeFrom(c);
             EXPECT_FLOAT_EQ(colour.value.r, 0.1f);
             EXPECT_FLOAT_EQ(colour.value.a, 0.25f);

             // Shortest, not relative: from the given angles to where it is.
             FakeTarget<Quaternion> rotation;
             rotation.value = Quaternion::QuaternionEuler(0.0f, 30.0f, 0.0f);
             auto* r = MakeTyped<Quaternion, Vector3, RotationOptions>(rotation, Vector3{0.0f, 90.0f, 0.0f});
             TweenSetup::MakeFrom(r);
             // The given 90 degrees become the begin and are written at once; the 30 the target
             // stood at become the end, which the last position reaches.
             EXPECT_NEAR(YawOf(rotation.value), 90.0f, 1e-2f);
             ASSERT_TRUE(ApplyAt(r, 1.0f));
             EXPECT_NEAR(YawOf(rotation.value), 30.0f, 1e-2f);
         }},
        {"FromTweensOfNumbersRectsAndTextsStartAtTheirEndAndEndWhereTheTargetWas",
         []
         {
             // Given end 5 over a target at 2: the begin is 5 (7 when
             // relative), written at once; the tween ends at 2.
             const auto numbers = [](auto current, auto end, auto options)
             {
                 using V = decltype(current);
                 for (const bool relative : {false, true})
                 {
                     FakeTarget<V> target;
                     target.value = current;
                     // The options argument is passed for its type alone. Together with the value
                     // type it selects the default plug-in, so each call below covers another one
                     // with the same numbers.
                     auto* t = MakeTyped<V, V, decltype(options)>(target, end);
                     ASSERT_NE(nullptr, t);
                     TweenSetup::MakeFrom(t, relative);
                     EXPECT_EQ(target.value, relative ? V(end + current) : end) << relative;
                     EXPECT_EQ(t->finalValue, current) << relative;
                     EXPECT_TRUE(t->startValueFixed) << relative;
                 }
             };
             numbers(2.0f, 5.0f, FloatOptions{});
             numbers(2.0, 5.0, EmptyOptions{});
             numbers(int32_t{2}, int32_t{5}, EmptyOptions{});
             numbers(int64_t{2}, int64_t{5}, EmptyOptions{});
             numbers(uint32_t{2}, uint32_t{5}, UnsignedOptions{});
             numbers(uint64_t{2}, uint64_t{5}, EmptyOptions{});

             FakeTarget<Rect> area;
             area.value = Rect{1.0f, 2.0f, 3.0f, 4.0f};
             auto* r = MakeTyped<Rect, Rect, RectOptions>(area, Rect{5.0f, 5.0f, 5.0f, 5.0f});
             TweenSetup::MakeFrom(r, true);
             // All four fields are added up, the size too: 5 + 1 = 6 for the left edge and 5 + 4 =
             // 9 for the height. The end is the target's old rectangle, unchanged by the sum.
             EXPECT_FLOAT_EQ(area.value.m_XMin, 6.0f);
             EXPECT_FLOAT_EQ(area.value.m_Height, 9.0f);
             EXPECT_FLOAT_EQ(r->finalValue.m_Width, 3.0f);

             // Texts have no relative form: the given text, then the target's.
             FakeTarget<System::String*> text;
             text.value = System::String::New("now");
             auto* x = MakeTyped<System::String*, System::String*, TextOptions>(text, System::String::New("then"));
             TweenSetup::MakeFrom(x, true);
             EXPECT_EQ("then", ro2ded::ToUtf8(text.value));
             EXPECT_EQ("now", ro2ded::ToUtf8(x->finalValue));
         }},
        {"AddModesDoNotMoveTheStartWithCumulativeLoops",
         []
         {
             FakeTarget<Quaternion> target;
             target.value = Quaternion::QuaternionEuler(0.0f, 10.0f, 0.0f);
             auto* t = MakeTyped<Quaternion, Vector3, RotationOptions>(target, Vector3{0.0f, 40.0f, 0.0f});
             t->options.mode = RotationMode::AddLocal;
             t->loopMode = LoopMode::Cumulative;
             t->loopCount = 3;
             ASSERT_TRUE(t->Initialize());
             // In this mode the given angles are themselves the amount to turn. The other modes
             // take the distance from the begin angle, which would be 40 - 10 = 30 here.
             EXPECT_NEAR(t->deltaValue.y, 40.0f, 1e-4f);
             t->loopsDone = 2;
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // Half of 40 is added to the begin of 10. Two finished loops would add another 80 if
             // they moved the start, giving 110.
             EXPECT_NEAR(YawOf(target.value), 30.0f, 1e-2f);
         }},
        {"CumulativePointListAddsTheWholePathPerLoop",
         []
         {
             FakeTarget<Vector3> target;
             PointArray* points = PointArray::New(2);
             points->At(0) = {1.0f, 0.0f, 0.0f};
             points->At(1) = {3.0f, 0.0f, 0.0f};
             auto* t = MakeTyped<Vector3, PointArray*, PointListOptions>(target, points, 2.0f);
             t->options.durations = System::ArrayOf<float>::New(2);
             t->options.durations->At(0) = 1.0f;
             t->options.durations->At(1) = 1.0f;
             t->loopMode = LoopMode::Cumulative;
             t->loopCount = 4;
             ASSERT_TRUE(t->Initialize());
             t->loopsDone = 2;
             ASSERT_TRUE(ApplyAt(t, 0.5f));
             // One pass covers 3 units, from 0 to the last point, so two finished loops shift the
             // path by 6. Position 0.5 is halfway to the first point, which adds 0.5.
             ExpectVector(target.value, {6.5f, 0.0f, 0.0f});
         }},
    };
}

class ValuePluginTest : public ::testing::TestWithParam<PluginCase>
{
protected:
    // Runs once for the whole suite. The cases share the one runtime and the library's static
    // state, which is why that state is reset both before and after each of them.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
    void SetUp() override
    {
        ResetLibraryState();
        // Ticked by hand: no driver object is made.
        TweenFactory::initialized = true;
    }
    void TearDown() override
    {
        ResetLibraryState();
        TweenFactory::initialized = false;
    }
};

TEST_P(ValuePluginTest, WritesWhatItsFormulaGives)
{
    // A failed ASSERT returns from the case's lambda, not from this function, so anything added
    // after the call would still run after a fatal failure.
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Plugins, ValuePluginTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PluginCase>& info) { return info.param.name; });
} // namespace value_plugin_tests
