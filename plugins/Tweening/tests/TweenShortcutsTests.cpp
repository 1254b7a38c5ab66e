// The shortcuts on components and materials: ends and axes of transform
// moves, jumps, blendable moves adding up, control by target, the clamped
// audio volume, missing material properties, the captured line colours,
// path resolution and the camera shake's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "managed/engine/AudioSource.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/Light.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/Material.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/Tweening/QuaternionComponentPlugin.h"
#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TweenShortcuts.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptMaterials.h"
#include "tests/support/ScriptWorldTest.h"
#include "tests/support/SwitchableInternalCall.h"

namespace tween_shortcuts_tests
{
using namespace tween_test_support;
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;
using Tweening::ColorPair;
using Tweening::PathPointArray;
using Tweening::TweenControl;
using Tweening::TweenFactory;
using Tweening::TweenScheduler;
using Tweening::TweenSetup;
using Tweening::TweenShortcuts;

// The audio source's volume as a stand-in engine keeps it.
struct AudioVolumes
{
    // Keyed by the source's address. Reading a source that was never stored creates an entry of 0,
    // and the map outlives each test, so the test that fills it also clears it.
    static inline std::map<DazazEngine::AudioSource*, float> volumes;
    static float Get(DazazEngine::AudioSource* source) { return volumes[source]; }
    static void Set(DazazEngine::AudioSource* source, float value) { volumes[source] = value; }
    // Kept apart from the volumes, so that a pitch tween writing to the wrong property leaves a
    // visible entry in the other map.
    static inline std::map<DazazEngine::AudioSource*, float> pitches;
    static float GetPitch(DazazEngine::AudioSource* source) { return pitches[source]; }
    static void SetPitch(DazazEngine::AudioSource* source, float value) { pitches[source] = value; }
};
using VolumeGetter = SwitchableInternalCall<&AudioVolumes::Get>;
using VolumeSetter = SwitchableInternalCall<&AudioVolumes::Set>;
using PitchGetter = SwitchableInternalCall<&AudioVolumes::GetPitch>;
using PitchSetter = SwitchableInternalCall<&AudioVolumes::SetPitch>;

// A named array is needed because a string literal cannot itself be a template argument.
inline constexpr char kRuntime[] = "tweening_tests";

// Compares axis by axis, so a failure tells which component is off; the text in what names the
// table case.
void ExpectNear(Vector3 expected, Vector3 actual, const std::string& what = {}, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Tests drive the scheduler directly through Frames, with no player loop and no driver between
// them and the tweens. The library keeps its state in statics, so both SetUp and TearDown reset it
// to keep tests independent of their order.
class TweenShortcutsTest : public ScriptWorldTest<kRuntime>
{
protected:
    static void SetUpTestSuite()
    {
        ScriptWorldTest<kRuntime>::SetUpTestSuite();
        // The four audio calls are installed once, after the runtime has started. A test that
        // wants them opens a Scope for each one it uses.
        VolumeGetter::Install("DazazEngine.AudioSource::get_volume");
        VolumeSetter::Install("DazazEngine.AudioSource::set_volume");
        PitchGetter::Install("DazazEngine.AudioSource::get_pitch");
        PitchSetter::Install("DazazEngine.AudioSource::set_pitch");
    }
    void SetUp() override
    {
        ScriptWorldTest<kRuntime>::SetUp();
        ResetLibraryState();
        // Ticked by hand: no driver object is made.
        TweenFactory::initialized = true;
    }
    void TearDown() override
    {
        // Tweens left running by a test are dropped while the world with their targets still
        // stands; the base takes it down last.
        TweenScheduler::Purge();
        ResetLibraryState();
        TweenFactory::initialized = false;
        ScriptWorldTest<kRuntime>::TearDown();
    }

    // The position is a world position. The new object has no parent, so it is the local position
    // as well until a test attaches one.
    static Transform* MakeTransform(const char* name, Vector3 at)
    {
        Transform* t = ro2ded::New<GameObject>(System::String::New(name))->get_transform();
        t->TransformSetPosition(at);
        return t;
    }
    template <typename T> static T* Add(Transform* t)
    {
        // The component is created from its runtime type and cast back to T. Callers assert on the
        // result before using it.
        return ro2ded::As<T>(t->get_gameObject()->GameObjectAddComponent(System::Type::Of<T>()));
    }
    // Frames of dt seconds on the tween channel.
    static void Frames(int count, float dt)
    {
        // Both time arguments get the same dt, so a tween advances equally whichever of the two it
        // follows.
        for (int i = 0; i < count; ++i)
            TweenScheduler::Tick(Tweening::UpdateChannel::Frame, dt, dt);
    }
};

TEST_F(TweenShortcutsTest, OneAxisMovesEndOnTheirAxisAndLeaveTheOthersToOtherChanges)
{
    Transform* t = MakeTransform("Mover", {1, 2, 3});
    auto* tween = TweenShortcuts::MoveYTo(t, 5.0f, 1.0f);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->targetObject, static_cast<System::Object*>(t));
    Frames(5, 0.1f);
    // Halfway through, x and z are changed from outside while y is written back as it was. A tween
    // that wrote its whole stored vector would pull x back to 1 and z back to 3.
    t->TransformSetPosition(Vector3{7, t->TransformGetPosition().y, -1});
    Frames(6, 0.1f);
    ExpectNear({7, 5, -1}, t->TransformGetPosition());
    EXPECT_FALSE(tween->alive);

    Transform* plain = MakeTransform("Plain", {1, 2, 3});
    // Two tweens on one transform run side by side without disturbing each other, and the single
    // scale number applies to all three axes.
    TweenShortcuts::MoveYTo(plain, 5.0f, 1.0f);
    TweenShortcuts::ScaleTo(plain, 2.0f, 1.0f);
    Frames(11, 0.1f);
    ExpectNear({1, 5, 3}, plain->TransformGetPosition());
    ExpectNear({2, 2, 2}, plain->TransformGetLocalScale());
}

TEST_F(TweenShortcutsTest, SnappingMovesWriteWholeNumbersAndQuaternionRotationsEndOnTheirValue)
{
    Transform* t = MakeTransform("Snapped", {0, 0, 0});
    auto* move = TweenShortcuts::MoveTo(t, {10, 0, 0}, 1.0f, true);
    TweenSetup::SetEase(move, Tweening::EaseKind::Linear);
    // Three frames of 0.115 s reach 0.345 s, which on the linear way from 0 to 10 is 3.45 before
    // snapping.
    Frames(3, 0.115f);
    EXPECT_EQ(t->TransformGetPosition().x, 3.0f) << "3.45 snapped";

    const Quaternion end = Quaternion::QuaternionEuler(0, 90, 0);
    // The move is at 0.345 s of its 1 s and goes on running beside the turn, since one writes the
    // position and the other the rotation. It is still unfinished at 0.945 s when the test ends,
    // and TearDown purges it.
    auto* turn = TweenShortcuts::LocalRotateToQuaternion(t, end, 0.5f);
    ASSERT_NE(turn, nullptr);
    // Shows that the quaternion overload is animated by the quaternion plugin itself and is not
    // turned into an Euler angle tween.
    EXPECT_EQ(static_cast<System::Object*>(turn->plugin),
              static_cast<System::Object*>(Tweening::QuaternionComponentPlugin::Instance()));
    Frames(6, 0.1f);
    const Quaternion q = t->TransformGetLocalRotation();
    // q and -q are the same rotation, so the absolute value of the dot product is compared: it is
    // 1 for equal unit quaternions whatever their sign.
    EXPECT_NEAR(std::fabs(q.x * end.x + q.y * end.y + q.z * end.z + q.w * end.w), 1.0f, 1e-4f);
}

struct JumpCase
{
    const char* name;
    // Counts below one are treated as one jump, which the cases with 0 and -4 pin down.
    int32_t jumpCount;
    Vector3 end;
    // (time, expected height) along the jump.
    std::vector<std::pair<float, float>> heights;
};

TEST_F(TweenShortcutsTest, JumpsMakeTheirArcsWhileXMovesLinearly)
{
    // Three jumps in 1 s give arcs of 1/3 s, each rising for 1/6 s: the peaks lie at 1/6, 3/6 and
    // 5/6 and the ground is touched at 2/6. A single jump rises for 0.5 s; at 0.25 s a quadratic
    // ease-out has covered 1 - 0.5 * 0.5 = 0.75 of the height, which is 1.5 of 2.
    const JumpCase cases[] = {
        {"three jumps", 3, {5, 0, 0}, {{1.0f / 6.0f, 2.0f}, {2.0f / 6.0f, 0.0f}, {0.5f, 2.0f}, {5.0f / 6.0f, 2.0f}}},
        {"no jump count makes one jump", 0, {5, 0, 0}, {{0.5f, 2.0f}, {0.25f, 1.5f}}},
        {"a negative count too", -4, {5, 0, 0}, {{0.5f, 2.0f}}},
    };
    for (const JumpCase& c : cases)
    {
        Transform* t = MakeTransform(c.name, {0, 0, 0});
        Tweening::TweenSequence* s = TweenShortcuts::JumpTo(t, c.end, 2.0f, c.jumpCount, 1.0f);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->targetObject, static_cast<System::Object*>(t)) << c.name;
        // The jump eases its whole timeline with the library's default ease;
        // on a linear timeline x is linear in time and each half-arc lasts
        // its share of the duration.
        EXPECT_EQ(s->ease, TweenFactory::defaultEase) << c.name;
        // Changed before the first seek, so that every sampled time is read on the linear
        // timeline.
        s->ease = Tweening::EaseKind::Linear;
        for (const auto& [time, height] : c.heights)
        {
            // The times are not all in rising order, 0.5 comes before 0.25 in the second case, so
            // the seek is tried backwards too. The last argument keeps the sequence playing, which
            // the frames after the loop depend on.
            TweenControl::Seek(s, time, true);
            EXPECT_NEAR(t->TransformGetPosition().y, height, 1e-3f) << c.name << " at " << time;
            EXPECT_NEAR(t->TransformGetPosition().x, 5.0f * time, 1e-3f) << c.name << " at " << time;
            EXPECT_NEAR(t->TransformGetPosition().z, 0.0f, 1e-5f) << c.name;
        }
        // 1.2 s covers whatever remains of the 1 s jump from any of the seeked times.
        Frames(12, 0.1f);
        ExpectNear(c.end, t->TransformGetPosition(), c.name, 1e-3f);
        EXPECT_FALSE(s->alive) << c.name;
    }
}

TEST_F(TweenShortcutsTest, AJumpToAHigherPointLandsOnIt)
{
    Transform* t = MakeTransform("Climber", {0, 0, 0});
    Tweening::TweenSequence* s = TweenShortcuts::JumpTo(t, {5, 3, 0}, 2.0f, 2, 1.0f);
    ASSERT_NE(s, nullptr);
    float highest = 0.0f;
    // Ticked one frame at a time so that the height can be sampled on the way; the end position
    // alone could not tell a jump from a straight move.
    for (int i = 0; i < 12; ++i)
    {
        Frames(1, 0.1f);
        highest = std::max(highest, t->TransformGetPosition().y);
    }
    ExpectNear({5, 3, 0}, t->TransformGetPosition(), "landing", 1e-3f);
    // A straight climb from 0 to 3 never goes above 3, so a greater height proves that the arc is
    // added on top of the rise.
    EXPECT_GT(highest, 3.0f);
}

TEST_F(TweenShortcutsTest, ARelativeJumpTakesItsEndHeightAsTheOffset)
{
    Transform* t = MakeTransform("Hopper", {0, 1, 0});
    Tweening::TweenSequence* s = TweenShortcuts::JumpTo(t, {5, 3, 0}, 2.0f, 1, 1.0f);
    // Made relative after creation but before the first frame. The end height then counts from the
    // start, 1 + 3 = 4, where an absolute jump would land at 3; x starts at 0 and gives 5 either
    // way.
    TweenSetup::SetRelative(s);
    Frames(12, 0.1f);
    ExpectNear({5, 4, 0}, t->TransformGetPosition(), "one above the start plus three", 1e-3f);
}

// A punch swings the transform about where it stood and comes back to rest
// there, for each of the three properties.
TEST_F(TweenShortcutsTest, PunchesSwingAboutTheStartAndComeBackToIt)
{
    struct Case
    {
        const char* name;
        // One signature lets the loop call all three punches alike. A function pointer carries no
        // default arguments, so the position punch is wrapped in a lambda that fits it.
        TweenShortcuts::PointsTween* (*punch)(Transform*, Vector3, float, int32_t, float);
        // The getter of the property being punched; it supplies both the rest value and every
        // later sample.
        Vector3 (Transform::*read)();
    };
    const Case cases[] = {
        {"position",
         [](Transform* t, Vector3 p, float d, int32_t v, float e)
         { return TweenShortcuts::PositionPunch(t, p, d, v, e); },
         &Transform::TransformGetLocalPosition},
        {"scale", &TweenShortcuts::ScalePunch, &Transform::TransformGetLocalScale},
        {"rotation", &TweenShortcuts::RotationPunch, &Transform::TransformGetLocalEulerAngles},
    };
    for (const Case& c : cases)
    {
        Transform* t = MakeTransform(c.name, {1, 2, 3});
        // Read from the transform and not assumed, because the rest value differs by property: the
        // position stands at (1, 2, 3), while scale and rotation keep what a new object has.
        const Vector3 rest = (t->*c.read)();
        auto* tween = c.punch(t, Vector3{0, 10, 0}, 1.0f, 4, 1.0f);
        ASSERT_NE(tween, nullptr) << c.name;
        EXPECT_EQ(tween->startupSpecial, Tweening::StartupSpecial::Punch) << c.name;
        float furthest = 0.0f;
        for (int frame = 0; frame < 12; ++frame)
        {
            Frames(1, 0.1f);
            // Sampled after each frame, since the tween ends where it began and the swing shows
            // only in between.
            furthest = std::max(furthest, Vector3::Vector3Distance((t->*c.read)(), rest));
        }
        EXPECT_GT(furthest, 1.0f) << c.name;
        ExpectNear(rest, (t->*c.read)());
        EXPECT_FALSE(tween->alive) << c.name;
    }
}

TEST_F(TweenShortcutsTest, ShakesTakeTheirDefaultStrengthsAndTurnsFaceUpByDefault)
{
    Transform* t = MakeTransform("Shaken", {0, 0, 0});
    struct Case
    {
        const char* name;
        // Only the tween's prepared points are looked at; no frame is ticked, so the three shakes
        // on one transform do not mix.
        TweenShortcuts::PointsTween* shake;
        float strength;
    };
    // Each shake is given nothing but its duration, so the strengths in the last column are the
    // defaults.
    const Case cases[] = {
        {"position", TweenShortcuts::PositionShake(t, 1.0f), 1.0f},
        {"rotation", TweenShortcuts::RotationShake(t, 1.0f), 90.0f},
        {"scale", TweenShortcuts::ScaleShake(t, 1.0f), 1.0f},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.shake, nullptr) << c.name;
        EXPECT_EQ(c.shake->startupSpecial, Tweening::StartupSpecial::Shake) << c.name;
        EXPECT_EQ(c.shake->targetObject, static_cast<System::Object*>(t)) << c.name;
        float largest = 0.0f;
        for (int32_t i = 0; i < c.shake->finalValue->get_Length(); ++i)
        {
            const Vector3 p = c.shake->finalValue->At(i);
            largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        // The points are held between bounds and not to exact values. For the rotation no
        // component may exceed 90, and the largest must be more than 18, which rules out a shake
        // that barely moves.
        EXPECT_LE(largest, c.strength + 1e-3f) << c.name;
        EXPECT_GT(largest, c.strength * 0.2f) << c.name;
    }
    auto* turn = TweenShortcuts::TurnTowards(t, {1, 0, 0}, 1.0f);
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->startupSpecial, Tweening::StartupSpecial::LookAt);
    // No up vector was passed, so this is the default one, along +y.
    ExpectNear({0, 1, 0}, turn->options.up);
    const Vector3 up{0, 0, 1};
    // Here the optional axis and up arguments are given, and the axis has to arrive in the tween's
    // options.
    EXPECT_EQ(TweenShortcuts::TurnTowards(t, {1, 0, 0}, 1.0f, Tweening::AxisMask::Y, &up)->options.axis,
              Tweening::AxisMask::Y);
}

TEST_F(TweenShortcutsTest, ABlendedLightColourEndsAtTheRequestedColourAndTrailWidthsMoveTogether)
{
    Transform* t = MakeTransform("Lamp", {0, 0, 0});
    auto* light = Add<DazazEngine::Light>(t);
    ASSERT_NE(light, nullptr);
    light->set_color(Color{0.5f, 0.5f, 0.5f, 1.0f});
    auto* blend = TweenShortcuts::BlendLightColor(light, Color{1, 1, 1, 1}, 1.0f);
    ASSERT_NE(blend, nullptr);
    // A blended tween stores the difference and not the end: 1 - 0.5 = 0.5 for each colour channel
    // and 1 - 1 = 0 for alpha. Adding it to the light's colour gives the requested white.
    EXPECT_EQ(blend->finalValue, (Color{0.5f, 0.5f, 0.5f, 0.0f})) << "what was missing at the call";
    Frames(11, 0.1f);
    const Color lit = light->get_color();
    EXPECT_NEAR(lit.r, 1.0f, 1e-5f);
    EXPECT_NEAR(lit.a, 1.0f, 1e-5f);

    auto* trail = Add<DazazEngine::TrailRenderer>(MakeTransform("Trail", {0, 0, 0}));
    ASSERT_NE(trail, nullptr);
    trail->set_startWidth(1.0f);
    trail->set_endWidth(0.5f);
    auto* widths = TweenShortcuts::TrailWidthsTo(trail, 2.0f, 0.0f, 1.0f);
    TweenSetup::SetEase(widths, Tweening::EaseKind::Linear);
    // At half of the 1 s the start width is midway from 1 to 2, so 1.5, and the end width midway
    // from 0.5 to 0, so 0.25. One tween carries both.
    Frames(5, 0.1f);
    EXPECT_NEAR(trail->get_startWidth(), 1.5f, 1e-4f);
    EXPECT_NEAR(trail->get_endWidth(), 0.25f, 1e-4f);
}

struct PropertyCase
{
    const char* name;
    // Makes the tween and answers the property's value now.
    std::function<Tweening::TweenBase*()> make;
    // The closures hold the component pointers by reference, so a case may be used only while the
    // test's local variables live.
    std::function<float()> read;
    float end;
};

TEST_F(TweenShortcutsTest, EachPropertyShortcutDrivesItsOwnProperty)
{
    auto* camera = Add<DazazEngine::Camera>(MakeTransform("Eye", {0, 0, 0}));
    auto* light = Add<DazazEngine::Light>(MakeTransform("Lamp", {0, 0, 0}));
    auto* trail = Add<DazazEngine::TrailRenderer>(MakeTransform("Trail", {0, 0, 0}));
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(trail, nullptr);
    // Gives the field of view a known start well away from the end value of 30, so that the case
    // cannot pass without the tween moving it.
    camera->set_fieldOfView(60.0f);
    const PropertyCase cases[] = {
        {"camera aspect", [&] { return TweenShortcuts::CameraAspectTo(camera, 2.0f, 0.5f); },
         [&] { return camera->get_aspect(); }, 2.0f},
        {"camera far clip", [&] { return TweenShortcuts::CameraFarClipTo(camera, 500.0f, 0.5f); },
         [&] { return camera->get_farClipPlane(); }, 500.0f},
        {"camera field of view", [&] { return TweenShortcuts::CameraFieldOfViewTo(camera, 30.0f, 0.5f); },
         [&] { return camera->get_fieldOfView(); }, 30.0f},
        {"camera near clip", [&] { return TweenShortcuts::CameraNearClipTo(camera, 2.0f, 0.5f); },
         [&] { return camera->get_nearClipPlane(); }, 2.0f},
        {"camera orthographic size", [&] { return TweenShortcuts::CameraOrthoSizeTo(camera, 7.0f, 0.5f); },
         [&] { return camera->get_orthographicSize(); }, 7.0f},
        {"camera background",
         [&] {
             // Only the green channel is read back, as the one that is neither 0 nor 1 at the end.
             return TweenShortcuts::CameraBackgroundTo(camera, Color{0, 0.75f, 0, 1}, 0.5f);
         },
         [&] { return camera->CameraGetBackgroundColor().g; }, 0.75f},
        {"camera viewport",
         [&] {
             // The rectangle is half the full width, and the width is the component read back.
             return TweenShortcuts::CameraViewportRectTo(camera, {0, 0, 0.5f, 1}, 0.5f);
         },
         [&] { return camera->CameraGetRect().RectGetWidth(); }, 0.5f},
        {"light intensity", [&] { return TweenShortcuts::LightIntensityTo(light, 3.0f, 0.5f); },
         [&] { return light->get_intensity(); }, 3.0f},
        {"light shadow strength", [&] { return TweenShortcuts::LightShadowStrengthTo(light, 0.25f, 0.5f); },
         [&] { return light->get_shadowStrength(); }, 0.25f},
        {"light colour",
         [&] {
             return TweenShortcuts::LightColorTo(light, Color{0.5f, 0, 0, 1}, 0.5f);
         },
         [&] { return light->get_color().r; }, 0.5f},
        {"trail time", [&] { return TweenShortcuts::TrailTimeTo(trail, 4.0f, 0.5f); },
         [&] { return trail->get_time(); }, 4.0f},
    };
    for (const PropertyCase& c : cases)
    {
        // The tween is made here and not in the table, so that just one runs at a time and no case
        // can pass through a property moved by another case's tween.
        Tweening::TweenBase* t = c.make();
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_NE(t->targetObject, nullptr) << c.name;
        // 0.6 s, one frame more than the 0.5 s each tween lasts.
        Frames(6, 0.1f);
        EXPECT_NEAR(c.read(), c.end, 1e-4f) << c.name;
        EXPECT_FALSE(t->alive) << c.name;
    }
}

TEST_F(TweenShortcutsTest, BlendableMovesAddUpWhateverElseMovesTheTransform)
{
    Transform* t = MakeTransform("Blended", {0, 0, 0});
    auto* a = TweenShortcuts::BlendMove(t, {1, 0, 0}, 1.0f);
    auto* b = TweenShortcuts::BlendMove(t, {0, 2, 0}, 1.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->blendable);
    // Asking for a relative tween has no effect on a blendable one: it adds differences already,
    // and the flag stays false.
    TweenSetup::SetRelative(a);
    EXPECT_FALSE(a->relative) << "blendable tweens are never relative";
    Frames(5, 0.1f);
    // Something else shifts the transform by 10 halfway. The tweens add only their own steps, so
    // the end is 1 + 10 on x and 2 on y; a tween writing absolute positions would wipe out the
    // shift or the other tween's part.
    t->TransformSetPosition(t->TransformGetPosition() + Vector3{10, 0, 0});
    Frames(6, 0.1f);
    ExpectNear({11, 2, 0}, t->TransformGetPosition());
}

TEST_F(TweenShortcutsTest, KillingByComponentKillsItsOwnTweensAndThoseTaggedWithItButNoNestedOnes)
{
    Transform* mine = MakeTransform("Mine", {0, 0, 0});
    Transform* other = MakeTransform("Other", {0, 0, 0});
    auto* move = TweenShortcuts::MoveTo(mine, {1, 1, 1}, 1.0f);
    auto* scale = TweenShortcuts::ScaleTo(mine, 2.0f, 1.0f);
    auto* tagged = TweenShortcuts::MoveTo(other, {2, 0, 0}, 1.0f);
    // This tween moves the other transform but carries the first one as its tag, which is enough
    // for control by component to find it.
    TweenSetup::SetTag(tagged, static_cast<System::Object*>(mine));
    auto* others = TweenShortcuts::MoveTo(other, {3, 0, 0}, 1.0f);
    auto* nested = TweenShortcuts::LocalMoveTo(mine, {4, 0, 0}, 1.0f);
    Tweening::TweenSequence* s = TweenFactory::CreateSequence();
    // Once added to a sequence the tween belongs to it. Although its target is the same transform,
    // it is neither counted nor killed by the call below.
    TweenSetup::AddAtEnd(s, nested);

    // The three are the move, the scale and the tagged move. The untagged move on the other
    // transform and the nested one stay alive.
    EXPECT_EQ(TweenShortcuts::KillTweens(mine), 3);
    EXPECT_FALSE(move->alive);
    EXPECT_FALSE(scale->alive);
    EXPECT_FALSE(tagged->alive);
    EXPECT_TRUE(others->alive);
    EXPECT_TRUE(nested->alive);
    EXPECT_TRUE(s->alive);
    // A second call finds nothing, so killed tweens are not counted again.
    EXPECT_EQ(TweenShortcuts::KillTweens(mine), 0);
}

// The transform shortcuts of rotation, one-axis scale, local jumps, blended
// offsets, shakes and stored paths, each run to its end on a transform of its
// own under a parent moved by (10, 0, 0) and turned a quarter about y;
// offsets add up, rotations turn towards their angles.
TEST_F(TweenShortcutsTest, TransformShortcutsEndWhereTheirArgumentsSay)
{
    const Quaternion quarter = Quaternion::QuaternionEuler(0, 90, 0);
    struct Case
    {
        const char* name;
        std::function<void(Transform*)> make;
        std::function<Vector3(Transform*)> read;
        Vector3 end;
    };
    // Rotations are compared by the direction they turn +z to, since several sets of Euler angles
    // can mean the same rotation. A quarter turn about y takes (0, 0, 1) to (1, 0, 0).
    const auto forward = [](Transform* t) { return t->TransformGetRotation() * Vector3{0, 0, 1}; };
    const auto localForward = [](Transform* t) { return t->TransformGetLocalRotation() * Vector3{0, 0, 1}; };
    const auto localPosition = [](Transform* t) { return t->TransformGetLocalPosition(); };
    const auto position = [](Transform* t) { return t->TransformGetPosition(); };
    const auto scale = [](Transform* t) { return t->TransformGetLocalScale(); };
    // A path is the tween's own: each case takes a fresh one.
    const auto stored = []
    {
        auto* path = ro2ded::New<Tweening::TweenPath>(Tweening::PathKind::Linear, PathPointArray::New(2), 10);
        // The first waypoint is the origin and the second is (3, 0, 4). The world case ends there
        // in world space, the local case in the turned and shifted space of the parent.
        path->waypoints->At(0) = {0, 0, 0};
        path->waypoints->At(1) = {3, 0, 4};
        return path;
    };
    const Case cases[] = {
        {"rotate",
         [](Transform* t) {
             // World angles: the child already faces (1, 0, 0) through its parent and must stay
             // so. Angles taken as local would add to the parent's quarter turn and give (0, 0,
             // -1).
             TweenShortcuts::RotateTo(t, {0, 90, 0}, 0.5f);
         },
         forward,
         {1, 0, 0}},
        {"local rotate",
         [](Transform* t) {
             // The same angles, now relative to the parent, so the local direction is the one that
             // is read.
             TweenShortcuts::LocalRotateTo(t, {0, 90, 0}, 0.5f);
         },
         localForward,
         {1, 0, 0}},
        {"rotate to a quaternion",
         [&](Transform* t) { TweenShortcuts::RotateToQuaternion(t, quarter, 0.5f); },
         forward,
         {1, 0, 0}},
        {"scale x", [](Transform* t) { TweenShortcuts::ScaleXTo(t, 3.0f, 0.5f); }, scale, {3, 1, 1}},
        {"local jump",
         [](Transform* t) {
             // Read in local space. In the world this landing point is (10, 0, -4), because the
             // parent's quarter turn sends +x to -z.
             TweenShortcuts::LocalJumpTo(t, {4, 0, 0}, 2.0f, 1, 0.5f);
         },
         localPosition,
         {4, 0, 0}},
        {"blended local move",
         [](Transform* t) {
             // The local position starts at zero, so the offset is also the end.
             TweenShortcuts::BlendLocalMove(t, {1, 2, 0}, 0.5f);
         },
         localPosition,
         {1, 2, 0}},
        {"blended scale",
         [](Transform* t) {
             // The start scale is 1, so an added (1, 1, 1) ends at 2; taken as an end value it
             // would leave the scale at 1.
             TweenShortcuts::BlendScale(t, {1, 1, 1}, 0.5f);
         },
         scale,
         {2, 2, 2}},
        // Towards the given world angles, from the quarter turn it has.
        {"blended rotation",
         [](Transform* t) {
             // From 90 towards 180 degrees the forward direction ends at (0, 0, -1). Were the
             // angles added instead, 90 + 180 = 270 would end at (-1, 0, 0).
             TweenShortcuts::BlendRotate(t, {0, 180, 0}, 0.5f);
         },
         forward,
         {0, 0, -1}},
        {"blended local rotation",
         [](Transform* t) {
             // The local rotation starts at zero, so the given angle is also the turn that is
             // made.
             TweenShortcuts::BlendLocalRotate(t, {0, 90, 0}, 0.5f);
         },
         localForward,
         {1, 0, 0}},
        {"position shake",
         [](Transform* t) { TweenShortcuts::PositionShake(t, 0.5f, 2.0f); },
         localPosition,
         {0, 0, 0}},
        {"scale shake", [](Transform* t) { TweenShortcuts::ScaleShake(t, 0.5f, 2.0f); }, scale, {1, 1, 1}},
        {"stored path",
         [&](Transform* t) { TweenShortcuts::FollowPathObject(t, stored(), 0.5f, Tweening::PathPlaneMode::Full3D); },
         position,
         {3, 0, 4}},
        {"local stored path",
         [&](Transform* t)
         { TweenShortcuts::LocalFollowPathObject(t, stored(), 0.5f, Tweening::PathPlaneMode::Full3D); },
         localPosition,
         {3, 0, 4}},
    };
    for (const Case& c : cases)
    {
        Transform* parent = MakeTransform("Parent", {10, 0, 0});
        parent->TransformSetRotation(quarter);
        Transform* t = MakeTransform(c.name, {0, 0, 0});
        t->TransformSetParent(parent);
        // The child is attached first and its local pose set afterwards, so each case starts
        // exactly at the parent's origin, world (10, 0, 0), whatever attaching did to the local
        // values.
        t->TransformSetLocalPosition({0, 0, 0});
        t->TransformSetLocalRotation(Quaternion::QuaternionEuler(0, 0, 0));
        c.make(t);
        Frames(7, 0.1f);
        ExpectNear(c.end, c.read(t), c.name, 1e-3f);
        // Nothing may remain after 0.7 s, including the tweens inside the jump's sequence. This
        // also means the next case starts with an empty scheduler.
        EXPECT_EQ(0, TweenScheduler::activeCount) << c.name;
    }
}

// Control by component or material reaches the tweens whose target or tag it
// is: each step's count, and the state it leaves.
TEST_F(TweenShortcutsTest, ControlByTargetReachesItsOwnTweensOnly)
{
    Transform* mine = MakeTransform("Mine", {0, 0, 0});
    Transform* other = MakeTransform("Other", {0, 0, 0});
    struct Case
    {
        const char* name;
        std::function<int32_t()> call;
        int32_t count;
        std::function<bool(Tweening::TweenBase*)> state;
        // mineHolds is expected of both the targeted and the tagged tween, otherHolds of the one
        // that must not be reached.
        bool mineHolds, otherHolds;
    };
    const auto playing = [](Tweening::TweenBase* t) { return t->playing; };
    const auto backward = [](Tweening::TweenBase* t) { return t->playsBackward; };
    const auto atStart = [](Tweening::TweenBase* t) { return t->loopPosition == 0.0f; };
    // The count is of tweens that the call changed: play gives 0 because both already play, and
    // run forward gives 0 because both already run forward. The seek passes false and therefore
    // leaves its tweens paused.
    const Case cases[] = {
        {"finish", [&] { return TweenShortcuts::FinishTweens(mine); }, 2, playing, false, true},
        {"reverse", [&] { return TweenShortcuts::ReverseTweens(mine); }, 2, backward, true, false},
        {"seek", [&] { return TweenShortcuts::SeekTweens(mine, 0.0f, false); }, 2, playing, false, true},
        {"pause", [&] { return TweenShortcuts::PauseTweens(mine); }, 2, playing, false, true},
        {"play", [&] { return TweenShortcuts::PlayTweens(mine); }, 0, playing, true, true},
        {"run backward", [&] { return TweenShortcuts::RunTweensBackward(mine); }, 2, backward, true, false},
        {"run forward", [&] { return TweenShortcuts::RunTweensForward(mine); }, 0, backward, false, false},
        {"replay", [&] { return TweenShortcuts::ReplayTweens(mine); }, 2, atStart, true, false},
        {"to start", [&] { return TweenShortcuts::TweensToStart(mine); }, 2, atStart, true, false},
        {"return to start", [&] { return TweenShortcuts::ReturnTweensToStart(mine); }, 2, backward, true, false},
        {"pause or resume", [&] { return TweenShortcuts::PauseOrResumeTweens(mine); }, 2, playing, false, true},
    };
    for (const Case& c : cases)
    {
        // Completed tweens are kept in this test, so those of the previous case must be purged or
        // they would enter this case's count.
        TweenScheduler::Purge();
        // The first tween is reached by its target. The second moves the other transform and is
        // reached only by the tag set on the next line.
        Tweening::TweenBase* own[2] = {TweenShortcuts::MoveTo(mine, {1, 0, 0}, 1.0f),
                                       TweenShortcuts::MoveTo(other, {1, 0, 0}, 1.0f)};
        TweenSetup::SetTag(own[1], static_cast<System::Object*>(mine));
        Tweening::TweenBase* others = TweenShortcuts::ScaleTo(other, 2.0f, 1.0f);
        for (Tweening::TweenBase* t : {own[0], own[1], others})
            t->killOnComplete = false;
        // 0.3 s of 1 s puts each tween in the middle of its run, where finishing, going back to
        // the start and reversing all make a visible difference.
        Frames(3, 0.1f);
        // The call is made here, so this check has to stand before the state checks that look at
        // its result.
        EXPECT_EQ(c.count, c.call()) << c.name;
        EXPECT_EQ(c.mineHolds, c.state(own[0])) << c.name;
        EXPECT_EQ(c.mineHolds, c.state(own[1])) << c.name << ": tagged with the component";
        EXPECT_EQ(c.otherHolds, c.state(others)) << c.name;
    }
}

TEST_F(TweenShortcutsTest, TheAudioVolumeEndIsClampedToTheUnitRangeAndThePitchIsNot)
{
    // The scopes last to the end of the test, so the volume calls are still replaced while the
    // pitch is tweened.
    VolumeGetter::Scope getter;
    VolumeSetter::Scope setter;
    struct Case
    {
        float end;
        float expected;
    };
    for (const Case c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}})
    {
        auto* source = ro2ded::New<DazazEngine::AudioSource>();
        // The start of 0.5 differs from all three expected ends, so a tween that did nothing would
        // fail each case.
        AudioVolumes::volumes[source] = 0.5f;
        auto* t = TweenShortcuts::AudioVolumeTo(source, c.end, 0.5f);
        ASSERT_NE(t, nullptr);
        // Checked before any frame runs: the end is clamped when the tween is made, 1.7 to 1 and
        // -0.2 to 0, and not at each write.
        EXPECT_EQ(t->finalValue, c.expected) << c.end;
        Frames(6, 0.1f);
        EXPECT_FLOAT_EQ(AudioVolumes::volumes[source], c.expected) << c.end;
    }
    AudioVolumes::volumes.clear();

    // The pitch is not held to a range.
    PitchGetter::Scope pitchGetter;
    PitchSetter::Scope pitchSetter;
    auto* source = ro2ded::New<DazazEngine::AudioSource>();
    AudioVolumes::pitches[source] = 1.0f;
    // 1.7 is the same end that the volume clamped to 1, so the two properties can be compared
    // directly.
    auto* pitch = TweenShortcuts::AudioPitchTo(source, 1.7f, 0.5f);
    ASSERT_NE(pitch, nullptr);
    Frames(6, 0.1f);
    EXPECT_FLOAT_EQ(AudioVolumes::pitches[source], 1.7f);
    // count does not create an entry, unlike operator[]. The map was cleared above, so any volume
    // read or write by the pitch tween would show up here.
    EXPECT_EQ(AudioVolumes::volumes.count(source), 0u);
    AudioVolumes::pitches.clear();
}

TEST_F(TweenShortcutsTest, LineColoursStartFromTheCapturedPairAndPathsTakeAtLeastResolutionOne)
{
    Transform* t = MakeTransform("Line", {0, 0, 0});
    auto* line = Add<DazazEngine::LineRenderer>(t);
    ASSERT_NE(line, nullptr);
    // The line is blue at both ends, unlike the start pair, so the start values can be traced to
    // the argument and not to the line.
    line->LineRendererSetColors(Color{0, 0, 1, 1}, Color{0, 0, 1, 1});
    const ColorPair start(Color{1, 0, 0, 1}, Color{0, 1, 0, 1});
    const ColorPair end(Color{1, 1, 1, 1}, Color{0, 0, 0, 1});
    auto* colours = TweenShortcuts::LineColorsTo(line, start, end, 1.0f);
    ASSERT_NE(colours, nullptr);
    // The tween's getter answers the captured pair, although the line itself still holds blue.
    EXPECT_EQ(colours->readValue->Invoke().first, start.first);
    EXPECT_EQ(colours->readValue->Invoke().second, start.second);
    // One ten-thousandth of the duration leaves the colours practically at the start pair. The end
    // colour is the telling one: its green is 1 in the start pair and was 0 in the blue line.
    Frames(1, 0.0001f);
    EXPECT_NEAR(line->LineRendererGetStartColor().g, 0.0f, 1e-3f) << "the first update jumps to the start pair";
    EXPECT_NEAR(line->LineRendererGetEndColor().g, 1.0f, 1e-3f);

    PathPointArray* points = PathPointArray::New(2);
    points->At(0) = {1, 0, 0};
    points->At(1) = {2, 0, 0};
    auto* path =
        TweenShortcuts::FollowPath(t, points, 1.0f, Tweening::PathKind::CatmullRom, Tweening::PathPlaneMode::Full3D, 0);
    ASSERT_NE(path, nullptr);
    // The requested resolution of 0 is raised to 1.
    EXPECT_EQ(path->finalValue->subdivisionsPerSegment, 1);
    EXPECT_EQ(path->options.mode, Tweening::PathPlaneMode::Full3D);
    EXPECT_FALSE(path->options.localSpace);
    EXPECT_TRUE(TweenShortcuts::LocalFollowPath(t, points, 1.0f)->options.localSpace);
}

TEST_F(TweenShortcutsTest, TheCameraPositionShakeDefaultsToStrengthThreeInItsViewPlane)
{
    Transform* t = MakeTransform("Camera", {0, 0, 0});
    auto* camera = Add<DazazEngine::Camera>(t);
    ASSERT_NE(camera, nullptr);
    auto* shake = TweenShortcuts::CameraPositionShake(camera, 1.0f);
    ASSERT_NE(shake, nullptr);
    // The target is the camera and not its transform, so control by target has to be asked for
    // with the camera.
    EXPECT_EQ(shake->targetObject, static_cast<System::Object*>(camera));
    EXPECT_EQ(shake->startupSpecial, Tweening::StartupSpecial::CameraShake);
    float largest = 0.0f;
    for (int32_t i = 0; i < shake->finalValue->get_Length(); ++i)
    {
        const Vector3 p = shake->finalValue->At(i);
        // The camera is not rotated, so its view plane is the xy plane and no point may have a
        // depth.
        EXPECT_EQ(p.z, 0.0f) << i;
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    }
    EXPECT_GT(largest, 1.0f) << "stronger than the unit shake of a transform";
    // Together with the check above this places the largest component above 1 and at most 3, the
    // default strength.
    EXPECT_LE(largest, 3.0f + 1e-4f);
    auto* rotation = TweenShortcuts::CameraRotationShake(camera, 1.0f);
    EXPECT_EQ(rotation->startupSpecial, Tweening::StartupSpecial::Shake);
}

class MaterialShortcutsTest : public TweenShortcutsTest
{
protected:
    void SetUp() override
    {
        TweenShortcutsTest::SetUp();
        m_Materials.Start();
    }
    void TearDown() override
    {
        // The order matters: tweens go before the materials they target, the materials go while
        // the world still stands, and the material support stops only after the world is down.
        TweenScheduler::Purge();
        m_Materials.DestroyMaterials();
        TweenShortcutsTest::TearDown();
        m_Materials.Stop();
    }
    ScriptMaterials m_Materials;
};

TEST_F(MaterialShortcutsTest, AMissingNamedPropertyGivesNullAndOneWarningFromLevelOne)
{
    DazazEngine::Material* material = m_Materials.MakeMaterial("Tinted");
    System::String* missing = System::String::New("_Missing");
    for (int32_t verbosity = 0; verbosity <= 2; ++verbosity)
    {
        Tweening::TweenDebug::verbosity = verbosity;
        // A new capture for each level, so warnings of the previous level are not counted again.
        LogCapture log;
        const int32_t before = TweenScheduler::activeCount;
        EXPECT_EQ(TweenShortcuts::MaterialColorTo(material, Color{1, 1, 1, 1}, missing, 1.0f), nullptr);
        EXPECT_EQ(TweenShortcuts::MaterialFloatTo(material, 1.0f, missing, 1.0f), nullptr);
        EXPECT_EQ(TweenShortcuts::BlendMaterialColor(material, Color{1, 1, 1, 1}, missing, 1.0f), nullptr);
        // A refused call must leave no half-made tween in the scheduler.
        EXPECT_EQ(TweenScheduler::activeCount, before);
        // Three refused calls with one warning each make 3 from level one on, and none at level
        // zero.
        EXPECT_EQ(log.CountMessages("_Missing", kLogTypeWarning), verbosity >= 1 ? 3 : 0) << verbosity;
    }
    auto* offset = TweenShortcuts::MaterialOffsetTo(material, {0.5f, 0.25f}, System::String::New("_MainTex"), 0.5f);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->targetObject, static_cast<System::Object*>(material));
    Frames(6, 0.1f);
    const DazazEngine::Vector2 at = material->MaterialGetTextureOffset(System::String::New("_MainTex"));
    EXPECT_FLOAT_EQ(at.x, 0.5f);
    EXPECT_FLOAT_EQ(at.y, 0.25f);
    // The offset tween lasted 0.5 s and was ticked for 0.6 s, so it is already released and there
    // is nothing to kill.
    EXPECT_EQ(TweenShortcuts::KillTweens(material), 0);
}

TEST_F(MaterialShortcutsTest, AlphaAndBlendedColoursOfAMaterial)
{
    DazazEngine::Material* material = m_Materials.MakeMaterial("Faded");
    material->MaterialSetMainColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
    auto* alpha = TweenShortcuts::MaterialAlphaTo(material, 0.25f, 0.5f);
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->options.alphaOnly);
    Frames(6, 0.1f);
    // Compared exactly: an alpha tween may not disturb the other channels, not even by rounding.
    EXPECT_EQ(material->MaterialGetMainColor(), (Color{0.5f, 0.5f, 0.5f, 0.25f}));

    // The alpha now stands at 0.25 from the tween before, so the blend has to add 0.75 to it but
    // 0.5 to the colour channels to reach white.
    auto* blend = TweenShortcuts::BlendMaterialColor(material, Color{1, 1, 1, 1}, 0.5f);
    ASSERT_NE(blend, nullptr);
    EXPECT_TRUE(blend->blendable);
    Frames(6, 0.1f);
    const Color c = material->MaterialGetMainColor();
    EXPECT_NEAR(c.r, 1.0f, 1e-5f);
    EXPECT_NEAR(c.a, 1.0f, 1e-5f);
    EXPECT_EQ(TweenShortcuts::KillTweens(material), 0) << "both done and released";
}
} // namespace tween_shortcuts_tests

namespace tween_shortcuts_tests
{
// Ten thousand shakes started on one camera, in one frame or a few each
// frame while the others run: once all have run out the camera stands where
// it rested, exactly in position; its rotation goes through Euler angles and
// comes back within their rounding.
TEST_F(TweenShortcutsTest, TenThousandCameraShakesLeaveTheCameraAtRest)
{
    struct Case
    {
        const char* name;
        int perFrame; // shakes started each frame until all are
    };
    // The first case starts everything before one single tick. The second spreads the starts over
    // 100 frames, about 1.67 s, so early shakes end while later ones are still being started.
    const Case cases[] = {{"all in one frame", 10000}, {"100 a frame", 100}};
    for (const Case& c : cases)
    {
        Transform* t = MakeTransform("Camera", {1.5f, -2.25f, 10.0f});
        t->TransformSetLocalRotation(Quaternion::QuaternionEulerFromVector(Vector3{10.0f, 20.0f, 0.0f}));
        auto* camera = Add<DazazEngine::Camera>(t);
        ASSERT_NE(camera, nullptr);
        // The rest pose is read back from the transform, because the exact comparison below needs
        // the stored values and not the angles they were made from.
        const Vector3 restPosition = t->TransformGetLocalPosition();
        const Quaternion restRotation = t->TransformGetLocalRotation();
        // The outer loop has no step of its own; the inner one advances the counter, and its
        // second condition stops a batch at the total.
        for (int started = 0; started < 10000;)
        {
            for (int k = 0; k < c.perFrame && started < 10000; ++k, ++started)
            {
                // The durations run from 0.5 to 0.5999 s in a thousand steps, so shakes started
                // together do not all end in the same frame. Even numbers shake the position and
                // odd ones the rotation, 5000 each.
                const float duration = 0.5f + 0.0001f * float(started % 1000);
                ASSERT_NE((started % 2 == 0 ? TweenShortcuts::CameraPositionShake(camera, duration)
                                            : TweenShortcuts::CameraRotationShake(camera, duration)),
                          nullptr);
            }
            Frames(1, 1.0f / 60.0f);
        }
        // Two more seconds, well past the longest shake of about 0.6 s, so even the last one
        // started has run out.
        Frames(120, 1.0f / 60.0f);
        EXPECT_EQ(0, TweenScheduler::activeCount) << c.name;
        const Vector3 position = t->TransformGetLocalPosition();
        EXPECT_EQ(restPosition.x, position.x) << c.name;
        EXPECT_EQ(restPosition.y, position.y) << c.name;
        EXPECT_EQ(restPosition.z, position.z) << c.name;
        const Quaternion rotation = t->TransformGetLocalRotation();
        EXPECT_NEAR(restRotation.x, rotation.x, 1e-6f) << c.name;
        EXPECT_NEAR(restRotation.y, rotation.y, 1e-6f) << c.name;
        EXPECT_NEAR(restRotation.z, rotation.z, 1e-6f) << c.name;
        EXPECT_NEAR(restRotation.w, rotation.w, 1e-6f) << c.name;
        TweenScheduler::Purge();
    }
}
} // namespace tween_shortcuts_tests
