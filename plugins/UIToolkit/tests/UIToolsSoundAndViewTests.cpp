// Interface sounds over a recording audio kit and a time manager on a
// scripted clock (repeat guard, volume preference, listener search), the
// real-time clock at time scale 0, and the camera view geometry and screen
// fitting over a screen of known size and stand-in camera natives.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "managed/engine/Camera.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Time.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UIPlaySound.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/tests/RecordingAudio.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/SwitchableInternalCall.h"

namespace ui_tools_sound_and_view_tests
{
using namespace uitoolkit_test_support;
using namespace recording_audio;
using DazazEngine::Camera;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// The stand-in camera natives answer from here.
struct FakeView
{
    // Null until a test sets it, so by default there is no main camera.
    Camera* main = nullptr;
    bool orthographic = true;
    float size = 1.0f;
    DazazEngine::Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    float nearClip = 0.0f;
    float farClip = 0.0f;
};
FakeView& View()
{
    static FakeView view;
    return view;
}
Camera* FakeMain()
{
    return View().main;
}
bool FakeOrthographic(Camera*)
{
    return View().orthographic;
}
float FakeOrthographicSize(Camera*)
{
    return View().size;
}
void FakeRect(Camera*, DazazEngine::Rect* rect)
{
    *rect = View().rect;
}
float FakeNear(Camera*)
{
    return View().nearClip;
}
float FakeFar(Camera*)
{
    return View().farClip;
}
// Perspective stand-in: ten units a viewport unit, depth as z.
void FakeViewportToWorld(Camera*, Vector3* viewport, Vector3* world)
{
    *world = Vector3{viewport->x * 10.0f, viewport->y * 10.0f, viewport->z};
}
using MainCamera = SwitchableInternalCall<&FakeMain>;
using Orthographic = SwitchableInternalCall<&FakeOrthographic>;
using OrthographicSize = SwitchableInternalCall<&FakeOrthographicSize>;
using ViewRect = SwitchableInternalCall<&FakeRect>;
using NearClip = SwitchableInternalCall<&FakeNear>;
using FarClip = SwitchableInternalCall<&FakeFar>;
using ViewportToWorld = SwitchableInternalCall<&FakeViewportToWorld>;

// Other tests of this executable use the engine's cameras.
struct FakeCameraEnvironment : ::testing::Environment
{
    // A global environment is set up before the first test, so the natives are installed by the
    // time a fixture creates its Scope members. The runtime is started here because no suite has
    // done so yet.
    void SetUp() override
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        MainCamera::Install("DazazEngine.Camera::get_main");
        Orthographic::Install("DazazEngine.Camera::get_orthographic");
        OrthographicSize::Install("DazazEngine.Camera::get_orthographicSize");
        ViewRect::Install("DazazEngine.Camera::INTERNAL_get_rect");
        NearClip::Install("DazazEngine.Camera::get_nearClipPlane");
        FarClip::Install("DazazEngine.Camera::get_farClipPlane");
        ViewportToWorld::Install("DazazEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint");
    }
};
::testing::Environment* const fakeCameraEnvironment = ::testing::AddGlobalTestEnvironment(new FakeCameraEnvironment);

class UIToolsSoundAndViewTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the objects and strings made below need the running
        // script world.
        ToolkitWorldTest::SetUp();
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, m_Time);
        // Two frames pass first, so a test begins with a clock that has already moved and a last
        // frame of 0.1 seconds.
        Advance(0.1);
        Advance(0.1);
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        View() = FakeView{};
        InstallRecordingAudio();
        // Called ahead of the assignments, so that a first-use set-up of the class cannot come
        // later and replace these values.
        UITools::EnsureInitialized();
        UITools::uiSoundsEnabled = true;
        UITools::cachedListener = nullptr;
        UITools::lastClip = nullptr;
        UITools::lastSoundTime = 0.0f;
        // With this flag off, the next read of the volume goes to the stored preference, which is
        // deleted below so that the default applies.
        UITools::volumeLoaded = false;
        UITools::volume = 1.0f;
        DazazEngine::PlayerPrefs::DeleteKey(Text(uitoolkit::kSoundVolumeKey));
    }
    void TearDown() override
    {
        UninstallRecordingAudio();
        UITools::cachedListener = nullptr;
        UITools::lastClip = nullptr;
        // The volume a test stored or read goes with it.
        UITools::volumeLoaded = false;
        UITools::volume = 1.0f;
        DazazEngine::PlayerPrefs::DeleteKey(Text(uitoolkit::kSoundVolumeKey));
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        // The manager table lets go of the time manager before it is deleted, so the table never
        // holds a dangling pointer.
        SetManagerPtrInContext(kTimeManager, nullptr);
        ::Object::Delete(m_Time);
        // Last, because deleting the preference above still creates a managed string, for which
        // the world must be running.
        ToolkitWorldTest::TearDown();
    }
    // One frame, dt seconds of wall clock later.
    void Advance(double dt)
    {
        // The clock moves before the update, so the frame sees the new time.
        ScriptedClock::now += dt;
        m_Time->Update();
    }
    static GameObject* ListenerObject(const char* name)
    {
        GameObject* go = MakeObject(name);
        // With a listener in the scene, sounds play from this object and no main camera is needed.
        Add<FakeAudioListener>(go);
        return go;
    }

    ScriptedClock m_Clock{10.0};
    TimeManager* m_Time = nullptr;
    ScreenManagerIPhone* m_Screen = nullptr;
    MainCamera::Scope m_FakeMain;
    Orthographic::Scope m_FakeOrthographic;
    OrthographicSize::Scope m_FakeSize;
    ViewRect::Scope m_FakeRect;
    NearClip::Scope m_FakeNear;
    FarClip::Scope m_FakeFar;
    ViewportToWorld::Scope m_FakeViewportToWorld;
};

TEST_F(UIToolsSoundAndViewTest, TheSameClipWithinATenthOfASecondPlaysOnce)
{
    ListenerObject("ears");
    GameObject* click = MakeObject("click");
    GameObject* pop = MakeObject("pop");
    EXPECT_NE(UITools::PlayClip(click), nullptr);
    EXPECT_NE(UITools::PlayClip(pop), nullptr) << "another clip in the same frame plays";
    Advance(0.05);
    // The same clip 0.05 seconds after it played falls inside the window of a tenth of a second.
    EXPECT_EQ(UITools::PlayClip(pop), nullptr);
    Advance(0.1);
    DazazEngine::Component* source = UITools::PlayClipAt(click, 0.5f, 1.5f);
    ASSERT_NE(source, nullptr);
    // Click, pop and click again; the refused pop left no entry.
    ASSERT_EQ(Plays().size(), 3u);
    // The source is placed on the listener's object, not on the clip's.
    EXPECT_EQ(Plays()[2].sourceObject, "ears");
    EXPECT_EQ(Plays()[2].clip, "click");
    EXPECT_FLOAT_EQ(Plays()[2].volume, 0.5f);
    EXPECT_FLOAT_EQ(Plays()[2].pitch, 1.5f);
    EXPECT_EQ(Plays()[2].priority, 50);
}

TEST_F(UIToolsSoundAndViewTest, QuietAndDisabledRequests)
{
    ListenerObject("ears");
    GameObject* click = MakeObject("click");
    UITools::uiSoundsEnabled = false;
    EXPECT_EQ(UITools::PlayClip(click), nullptr);
    EXPECT_EQ(UITools::lastClip, nullptr) << "a disabled request does not count";
    UITools::uiSoundsEnabled = true;
    // Too quiet to play, but it still counts for the repeat guard.
    EXPECT_EQ(UITools::PlayClipVolume(click, 0.005f), nullptr);
    EXPECT_EQ(UITools::lastClip, click);
    // No time has passed since the quiet request, so the repeat guard refuses this one although
    // its volume is high enough.
    EXPECT_EQ(UITools::PlayClip(click), nullptr);
    EXPECT_TRUE(Plays().empty());
    EXPECT_EQ(UITools::PlayClip(nullptr), nullptr);
}

TEST_F(UIToolsSoundAndViewTest, AListenerIsAddedToTheMainCameraWhenTheSceneHasNone)
{
    GameObject* cameraObject = MakeObject("camera");
    View().main = Add<Camera>(cameraObject);
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(View().main));
    // No listener exists, so one is added to the main camera's object and the sound source goes
    // there too.
    DazazEngine::Component* source = UITools::PlayClip(MakeObject("click"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get_gameObject(), cameraObject);
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(cameraObject->GetComponent(System::Type::Of<FakeAudioListener>())));
}

TEST_F(UIToolsSoundAndViewTest, AnInactiveListenerAndNoCameraPlayNothing)
{
    GameObject* ears = ListenerObject("ears");
    // The inactive listener does not count, and the default view has no main camera on which
    // another could be placed.
    ears->SetActive(false);
    EXPECT_EQ(UITools::PlayClip(MakeObject("click")), nullptr);
    EXPECT_TRUE(Plays().empty());
}

TEST_F(UIToolsSoundAndViewTest, VolumePreference)
{
    UITools::SetSoundVolume(0.5f);
    EXPECT_TRUE(UITools::volumeLoaded) << "no preference read follows";
    EXPECT_EQ(UITools::GetSoundVolume(), 0.5f);
    // The fallback of 1.0 differs from the expected value, so 0.5 can only come from the store.
    EXPECT_EQ(DazazEngine::PlayerPrefs::GetFloat(Text(uitoolkit::kSoundVolumeKey), 1.0f), 0.5f);

    // With 0.3 stored and nothing read yet, setting the initial 1.0 does
    // nothing and the stored value is read later.
    UITools::volumeLoaded = false;
    UITools::volume = 1.0f;
    DazazEngine::PlayerPrefs::PlayerPrefsSetFloat(Text(uitoolkit::kSoundVolumeKey), 0.3f);
    // The volume field already holds 1.0, so the setter sees no change: it neither marks the
    // volume as loaded nor overwrites the stored 0.3.
    UITools::SetSoundVolume(1.0f);
    EXPECT_FALSE(UITools::volumeLoaded);
    EXPECT_FLOAT_EQ(UITools::GetSoundVolume(), 0.3f);

    // The interface volume scales every sound.
    ListenerObject("ears");
    ASSERT_NE(UITools::PlayClipVolume(MakeObject("click"), 0.5f), nullptr);
    // The stored volume of 0.3 times the requested 0.5.
    EXPECT_FLOAT_EQ(Plays().back().volume, 0.15f);
}

TEST_F(UIToolsSoundAndViewTest, AVolumeThatIsNoNumberIsRefusedAndAStoredOneReplaced)
{
    UITools::SetSoundVolume(0.4f);
    // NaN is tried beside the infinities because its ordered comparisons are all false, so a range
    // check alone can let it through.
    for (float refused : {NAN, INFINITY, -INFINITY})
    {
        LogCapture log;
        UITools::SetSoundVolume(refused);
        EXPECT_EQ(log.CountMessages("UITools.SetSoundVolume", kLogTypeWarning), 1) << refused;
        EXPECT_FLOAT_EQ(UITools::GetSoundVolume(), 0.4f) << refused;
        EXPECT_FLOAT_EQ(DazazEngine::PlayerPrefs::GetFloat(Text(uitoolkit::kSoundVolumeKey), 1.0f), 0.4f) << refused;
    }

    // A stored volume that is no number reads as the default, with a line.
    for (float stored : {NAN, INFINITY})
    {
        // Cleared in each round, as otherwise the value already loaded would be returned and the
        // store not read.
        UITools::volumeLoaded = false;
        DazazEngine::PlayerPrefs::PlayerPrefsSetFloat(Text(uitoolkit::kSoundVolumeKey), stored);
        LogCapture log;
        EXPECT_FLOAT_EQ(UITools::GetSoundVolume(), 1.0f) << stored;
        EXPECT_EQ(log.CountMessages(uitoolkit::kSoundVolumeKey, kLogTypeError), 1) << stored;
    }
    ListenerObject("ears");
    ASSERT_NE(UITools::PlayClipVolume(MakeObject("click"), 0.5f), nullptr);
    // The default of 1.0 times the requested 0.5: the unusable stored value does not reach the
    // sound.
    EXPECT_FLOAT_EQ(Plays().back().volume, 0.5f);
}

TEST_F(UIToolsSoundAndViewTest, TheRealTimeClockRunsAtTimeScaleZero)
{
    m_Time->SetTimeScale(0.0f);
    const float before = RealTime::real_time_unscaled_time();
    const float scaledBefore = DazazEngine::Time::get_time();
    Advance(0.25);
    EXPECT_NEAR(RealTime::real_time_unscaled_time() - before, 0.25f, 1e-4f);
    EXPECT_NEAR(RealTime::real_time_unscaled_delta(), 0.25f, 1e-4f);
    // At scale 0 the frame adds nothing to the scaled time, so exact equality is right even for a
    // float.
    EXPECT_EQ(DazazEngine::Time::get_time(), scaledBefore);
}

// The tolerance is well below the shift of about 0.001 that an odd screen size causes, so that
// shift cannot slip through.
void ExpectPoint(const Vector3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
    EXPECT_NEAR(p.z, z, 1e-4f);
}

TEST_F(UIToolsSoundAndViewTest, OrthographicSidesAndCorners)
{
    Camera* camera = Add<Camera>(MakeObject("camera"));
    System::ArrayOf<Vector3>* sides = UITools::GetCameraSidesAt(camera, 0.0f);
    // The camera size of 1 is half the view's height, so half its width is the aspect, 1024 / 768
    // or about 1.333. The sides come as left, top, right, bottom.
    const float a = 1024.0f / 768.0f;
    ExpectPoint(sides->Data()[0], -a, 0.0f, 0.0f);
    ExpectPoint(sides->Data()[1], 0.0f, 1.0f, 0.0f);
    ExpectPoint(sides->Data()[2], a, 0.0f, 0.0f);
    ExpectPoint(sides->Data()[3], 0.0f, -1.0f, 0.0f);

    // The shared array: corners overwrite the sides just returned.
    System::ArrayOf<Vector3>* corners = UITools::GetCameraCornersAt(camera, 0.0f);
    EXPECT_EQ(corners, sides);
    // Read through the earlier pointer on purpose: element 0 has changed from the left side to the
    // lower left corner. Element 2 is the upper right one.
    ExpectPoint(sides->Data()[0], -a, -1.0f, 0.0f);
    ExpectPoint(corners->Data()[2], a, 1.0f, 0.0f);

    // An odd width shifts the sides by -1/w, not the corners.
    SetCurrentScreenSize(1023, 768);
    const float odd = 1023.0f / 768.0f;
    // The result is not needed: the call refills the shared array that sides already points to.
    UITools::GetCameraSidesAt(camera, 0.0f);
    ExpectPoint(sides->Data()[0], -odd - 1.0f / 1023.0f, 0.0f, 0.0f);
    ExpectPoint(sides->Data()[1], -1.0f / 1023.0f, 1.0f, 0.0f);
    UITools::GetCameraCornersAt(camera, 0.0f);
    ExpectPoint(corners->Data()[0], -odd, -1.0f, 0.0f);
    SetCurrentScreenSize(1024, 767);
    UITools::GetCameraSidesAt(camera, 0.0f);
    // An odd height moves the sides up by 1/767, just as an odd width moves them left.
    ExpectPoint(sides->Data()[1], 0.0f, 1.0f + 1.0f / 767.0f, 0.0f);

    // A half-width viewport halves the aspect.
    SetCurrentScreenSize(1024, 768);
    View().rect = DazazEngine::Rect{0.0f, 0.0f, 0.5f, 1.0f};
    UITools::GetCameraSidesAt(camera, 0.0f);
    // Half of 1.333, about 0.667; the height is unchanged.
    ExpectPoint(sides->Data()[2], a * 0.5f, 0.0f, 0.0f);
}

TEST_F(UIToolsSoundAndViewTest, PerspectiveViewsUseTheHalfwayDepthAndARelativeSpace)
{
    Camera* camera = Add<Camera>(MakeObject("camera"));
    View().orthographic = false;
    View().nearClip = 1.0f;
    View().farClip = 11.0f;
    System::ArrayOf<Vector3>* sides = UITools::GetCameraSides(camera);
    ExpectPoint(sides->Data()[0], 0.0f, 5.0f, 6.0f);
    ExpectPoint(sides->Data()[3], 5.0f, 0.0f, 6.0f);
    GameObject* space = MakeObject("space");
    space->get_transform()->TransformSetPosition(Vector3{1.0f, 2.0f, 3.0f});
    System::ArrayOf<Vector3>* corners = UITools::GetCameraCornersAtIn(camera, 4.0f, space->get_transform());
    // The upper right corner at viewport (1, 1) and depth 4 is (10, 10, 4) in the world; relative
    // to the space at (1, 2, 3) that leaves (9, 8, 1).
    ExpectPoint(corners->Data()[2], 9.0f, 8.0f, 1.0f);
}

TEST_F(UIToolsSoundAndViewTest, KeepOnScreenWithoutACameraMovesContentInside)
{
    GameObject* tip = MakeObject("tip");
    UIWidget* w = Add<UIWidget>(tip);
    w->set_width(200);
    w->set_height(50);
    // With the pivot at the top left the content runs from 0 to 200 in x and from -50 to 0 in y,
    // as the bounds confirm below.
    w->set_pivot(UIWidgetPivot::TopLeft);
    DazazEngine::Bounds bounds{};
    UITools::KeepOnScreenBounds(nullptr, tip->get_transform(), tip->get_transform(), Vector3{900.0f, 20.0f, 0.0f},
                                bounds);
    EXPECT_FLOAT_EQ(bounds.get_min().x, 0.0f);
    EXPECT_FLOAT_EQ(bounds.get_max().x, 200.0f);
    EXPECT_FLOAT_EQ(bounds.get_min().y, -50.0f);
    // x 900 becomes 824 and y 20 becomes 50, then the half screen goes.
    ExpectPoint(tip->get_transform()->TransformGetLocalPosition(), 312.0f, 50.0f - 384.0f, 0.0f);

    UITools::KeepOnScreen(nullptr, tip->get_transform(), Vector3{100.0f, 400.0f, 2.0f});
    // Here the content fits, from 100 to 300 across and 350 to 400 up, so only the half screen is
    // taken off: 100 - 512 and 400 - 384. The depth of 2 is kept.
    ExpectPoint(tip->get_transform()->TransformGetLocalPosition(), -412.0f, 16.0f, 2.0f);
}
TEST_F(UIToolsSoundAndViewTest, KeepOnScreenWithoutATargetRaisesTheNullReferenceError)
{
    Camera* camera = Add<Camera>(MakeObject("camera"));
    GameObject* tip = MakeObject("tip");
    Add<UIWidget>(tip);
    // The cast gives both list entries the type Camera*, without which the loop could not deduce
    // one.
    for (Camera* through : {static_cast<Camera*>(nullptr), camera})
    {
        DazazEngine::Bounds bounds{};
        EXPECT_THROW(
            UITools::KeepOnScreenBounds(through, nullptr, tip->get_transform(), Vector3{10.0f, 10.0f, 0.0f}, bounds),
            ro2ded::ManagedException);
        EXPECT_THROW(UITools::KeepOnScreen(through, nullptr, Vector3{10.0f, 10.0f, 0.0f}), ro2ded::ManagedException);
    }
    // The content object must not have moved by the time the error is raised.
    ExpectPoint(tip->get_transform()->TransformGetLocalPosition(), 0.0f, 0.0f, 0.0f);
}
TEST_F(UIToolsSoundAndViewTest, KeepOnScreenThroughACameraKeepsTheContentInsideTheViewport)
{
    // Size 384 on a 768-high screen: one unit a pixel, so the content spans
    // 200 / 1024 of the width and 50 / 768 of the height.
    Camera* camera = Add<Camera>(MakeObject("camera"));
    View().size = 384.0f;
    // The camera branch needs a parent, so the content is placed under one.
    GameObject* holder = MakeObject("holder");
    GameObject* tip = MakeObject("tip", holder);
    UIWidget* w = Add<UIWidget>(tip);
    w->set_width(200);
    w->set_height(50);
    w->set_pivot(UIWidgetPivot::TopLeft);
    // In x, 1000/1024 plus the width passes 1, so it is pulled back to 0.805, which gives 8.05 and
    // rounds to 8. In y, 10/768 less the height falls below 0, so it is raised to 0.065, which
    // gives 0.65 and rounds to 1.
    UITools::KeepOnScreen(camera, tip->get_transform(), Vector3{1000.0f, 10.0f, 0.0f});
    // Viewport (1 - 200/1024, 50/768) through the stand-in conversion
    // (ten units a viewport unit), rounded to whole units.
    ExpectPoint(tip->get_transform()->TransformGetLocalPosition(), 8.0f, 1.0f, 0.0f);

    // The camera branch reads the parent's scale: without a parent it fails.
    GameObject* orphan = MakeObject("orphan");
    EXPECT_THROW(UITools::KeepOnScreen(camera, orphan->get_transform(), Vector3{0.0f, 0.0f, 0.0f}),
                 ro2ded::ManagedException);
}
TEST_F(UIToolsSoundAndViewTest, PlaySoundTriggersOnClickAndOnEachFreshPointerEntry)
{
    ListenerObject("ears");
    GameObject* clip = MakeObject("chime");
    GameObject* go = MakeObject("button");
    UIPlaySound* sound = Add<UIPlaySound>(go);
    sound->audioClip = clip;
    sound->trigger = UIPlaySound::Trigger::PointerEnter;
    // Each step a quarter second later, past the repeat window.
    auto count = [&](auto&& action)
    {
        Advance(0.25);
        const size_t before = Plays().size();
        action();
        return Plays().size() - before;
    };
    // A click plays although the trigger is set to pointer entry.
    EXPECT_EQ(1u, count([&] { sound->OnClick(); }));
    EXPECT_EQ(1u, count([&] { sound->OnHover(true); }));
    EXPECT_EQ(0u, count([&] { sound->OnHover(true); })); // repeat ignored
    EXPECT_EQ(0u, count([&] { sound->OnHover(false); }));
    // Plays again because the pointer left in the step before.
    EXPECT_EQ(1u, count([&] { sound->OnHover(true); }));

    // A button that is not interactive silences hover, not clicks.
    UIButton* button = Add<UIButton>(go);
    button->set_enabled(false);
    // Ends the current hover first, so the silence that follows is due to the button and not to a
    // repeated entry.
    sound->OnHover(false);
    EXPECT_EQ(0u, count([&] { sound->OnHover(true); }));
    EXPECT_EQ(1u, count([&] { sound->OnClick(); }));
    sound->trigger = UIPlaySound::Trigger::Disable;
    // Switching the component off is itself the event that plays the sound under this trigger.
    EXPECT_EQ(1u, count([&] { sound->set_enabled(false); }));
    EXPECT_EQ(0u, count([&] { sound->OnPress(true); }));
}
} // namespace ui_tools_sound_and_view_tests
