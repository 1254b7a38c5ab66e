// Special start-ups of point-list tweens: punch and shake force their ease
// and rebase their offsets on the value at start, a failing read or a target
// that is not a camera kills the tween at its first tick, and a tween of
// another triple cannot run a special start-up.
#include <gtest/gtest.h>

#include "platform/ro2ded/ManagedException.h"
#include "plugins/Tweening/PointListTweenPlugin.h"
#include "plugins/Tweening/StartupPreparations.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/ScriptWorld.h"

namespace startup_preparation_tests
{
using namespace tween_test_support;
using namespace Tweening;
using DazazEngine::Vector3;

// Checks how a point-list tween starts up when it carries a special kind. MakeOffsets builds a
// tween whose ease, relative flag and speed flag are set to values the start-up has to replace;
// the first two tests start such tweens, one through Initialize and one through a scheduler tick.
// These tweens share m_Target, so its value and its record of writes show what a start-up let
// through. The last test uses a float tween instead, to see the special kinds refused there.
class StartupSpecialsTest : public tween_test_support::TweenLibraryTest
{
protected:
    // Offsets (1, 0, 0) and (0, 2, 0), half a second each.
    PointListTween* MakeOffsets(StartupSpecial special)
    {
        PointArray* points = PointArray::New(2);
        points->At(0) = {1.0f, 0.0f, 0.0f};
        points->At(1) = {0.0f, 2.0f, 0.0f};
        PointListTween* t = MakeTyped<Vector3, PointArray*, PointListOptions>(m_Target, points, 1.0f);
        t->options.durations = System::ArrayOf<float>::New(2);
        t->options.durations->At(0) = 0.5f;
        t->options.durations->At(1) = 0.5f;
        TweenSetup::SetStartupSpecial(t, special);
        TweenSetup::SetEase(t, EaseKind::InBack);
        t->relative = true;
        t->durationIsSpeed = true;
        return t;
    }

    FakeTarget<Vector3> m_Target;
};

TEST_F(StartupSpecialsTest, PunchAndShakeForceTheirEaseAndRebaseTheirOffsets)
{
    const struct
    {
        StartupSpecial special;
        EaseKind ease;
    } cases[] = {{StartupSpecial::Punch, EaseKind::OutQuad}, {StartupSpecial::Shake, EaseKind::Linear}};
    for (const auto& c : cases)
    {
        // Set again for each case, because the previous ApplyAt has moved x to 11; starting from
        // there would put the first point at 12.
        m_Target.value = {10.0f, 20.0f, 30.0f};
        PointListTween* t = MakeOffsets(c.special);
        ASSERT_TRUE(t->Initialize());
        EXPECT_EQ(t->ease, c.ease);
        EXPECT_FALSE(t->relative);
        EXPECT_FALSE(t->durationIsSpeed);
        // Offsets have become absolute points: 10 + 1 = 11 for x of the first, 20 + 2 = 22 for y
        // of the second, and z stays at 30 + 0.
        EXPECT_FLOAT_EQ(t->finalValue->At(0).x, 11.0f);
        EXPECT_FLOAT_EQ(t->finalValue->At(1).y, 22.0f);
        EXPECT_FLOAT_EQ(t->finalValue->At(1).z, 30.0f);
        // Half a second is exactly the end of the first segment, so the value sits on the first
        // point and y has not begun to move towards 22.
        ASSERT_TRUE(ApplyAt(t, 0.5f));
        EXPECT_FLOAT_EQ(m_Target.value.x, 11.0f);
        EXPECT_FLOAT_EQ(m_Target.value.y, 20.0f);
    }
}

TEST_F(StartupSpecialsTest, AFailingReadOrATargetThatIsNoCameraKillsTheTween)
{
    PointListTween* failing = MakeOffsets(StartupSpecial::Punch);
    // The exception has to end inside Tick; if it escaped, the checks below would never run.
    failing->readValue = ValueReader<Vector3>::FromLambda(
        []() -> Vector3 { ro2ded::RaiseInvalidOperationException("the target is gone"); });
    PointListTween* notCamera = MakeOffsets(StartupSpecial::CameraShake);
    TweenSetup::SetTarget(notCamera, System::String::New("not a camera"));
    // No SetTarget call here, so this covers a missing target object, next to the wrong kind of
    // object above.
    PointListTween* noTarget = MakeOffsets(StartupSpecial::CameraShake);
    TweenScheduler::Tick(UpdateChannel::Frame, 0.1f, 0.1f);
    EXPECT_FALSE(failing->alive);
    EXPECT_FALSE(notCamera->alive);
    EXPECT_FALSE(noTarget->alive);
    // All three must die before their first write, not after a partial step.
    EXPECT_TRUE(m_Target.writes.empty());
}

TEST_F(StartupSpecialsTest, ASpecialStartUpOnAnotherTripleFails)
{
    FakeTarget<float> target;
    auto* t = MakeTyped<float, float, FloatOptions>(target, 1.0f);
    TweenSetup::SetStartupSpecial(t, StartupSpecial::Shake);
    EXPECT_FALSE(t->Initialize());
    TweenSetup::SetStartupSpecial(t, static_cast<StartupSpecial>(9));
    // Called directly, without Initialize: the value 9 is expected to pass, whereas Shake on the
    // same float tween fails.
    EXPECT_TRUE(ValueTween::RunSpecialStartup(t));
    // A replacement whose special start-up fails keeps the value, unrewound.
    t->initialized = true;
    t->loopPosition = 0.5f;
    TweenSetup::SetStartupSpecial(t, StartupSpecial::LookAt);
    // The null result reports the failed start-up only. The new end value 3 is already stored by
    // then, and the tween stays alive.
    EXPECT_EQ(t->ReplaceEndValue(ro2ded::Box(3.0f)), nullptr);
    EXPECT_FLOAT_EQ(t->finalValue, 3.0f);
    EXPECT_FLOAT_EQ(t->loopPosition, 0.5f);
    EXPECT_TRUE(t->alive);
}
} // namespace startup_preparation_tests
