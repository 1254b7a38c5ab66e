#include <cmath>

#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Display.h"
#include "managed/engine/SendMouseEvents.h"
#include "managed/engine/tests/FakeEngineNatives.h"
#include "platform/ios/DisplayShellCalls.h"

namespace send_mouse_events_tests
{
using DazazEngine::SendMouseEvents;
using fake_engine_natives::FakeCamera;
using fake_engine_natives::Feed;
typedef std::vector<std::string> Lines;

// Pointer messages from cameras of the fake feed to game objects with a
// script that notes them.
class SendMouseEventsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        // Each test: another suite may have registered the real natives since.
        fake_engine_natives::RegisterFakeEngineNatives();
        ResetFeed();
    }
    static void ResetFeed()
    {
        Feed() = fake_engine_natives::FakeEngineFeed{};
        Feed().mousePosition = DazazEngine::Vector3{50.0f, 50.0f, 0.0f};
        // Every run starts with nothing recorded.
        SendMouseEvents::EnsureClassConstructed();
        SendMouseEvents::SendMouseEventsStaticInit();
    }

    // A live camera: its wrapper stands on a game object of the world,
    // connected as the engine connects one, so that it lets go of the object
    // when the object goes (the hit slots keep it past the test).
    FakeCamera& AddCamera(const char* name)
    {
        auto* camera = ro2ded::New<DazazEngine::Camera>();
        EXPECT_EQ(camera, ConnectScriptingWrapper(camera, MakeObject(name)->GetTransform()));
        return Feed().AddCamera(camera);
    }
    DazazEngine::GameObject* Target(const char* name)
    {
        GameObject* go = MakeObject(name);
        AddScript(go, ClassOfScript<ScriptTests::MouseReceiver>());
        return static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(go));
    }
    // One pass with the button pressed this frame, held, or up.
    enum Button
    {
        kPress,
        kHold,
        kUp
    };
    Lines Pass(Button button)
    {
        Journal().clear();
        Feed().buttonDown = button == kPress;
        Feed().buttonHeld = button == kHold;
        SendMouseEvents::DoSendMouseEvents(0);
        return Journal();
    }
};

TEST_F(SendMouseEventsTest, PressDragThenReleaseOverTheSameObjectClicks)
{
    FakeCamera& camera = AddCamera("camera");
    camera.hit3D = Target("ball");
    EXPECT_EQ((Lines{"ball.Down", "ball.Enter", "ball.Over"}), Pass(kPress));
    EXPECT_EQ((Lines{"ball.Drag", "ball.Over"}), Pass(kHold));
    // The drag goes to the pressed object even when the pointer left it.
    Feed().cameras[0].hit3D = nullptr;
    EXPECT_EQ((Lines{"ball.Drag", "ball.Exit"}), Pass(kHold));
    Feed().cameras[0].hit3D = Target("ball2");
    EXPECT_EQ((Lines{"ball.Up", "ball2.Enter", "ball2.Over"}), Pass(kUp));
    EXPECT_EQ((Lines{"ball2.Over"}), Pass(kUp));
}

TEST_F(SendMouseEventsTest, ReleaseOverThePressedObjectClicksBeforeTheRelease)
{
    FakeCamera& camera = AddCamera("camera");
    camera.hit2D = Target("sprite");
    Pass(kPress);
    EXPECT_EQ((Lines{"sprite.Click", "sprite.Up", "sprite.Over"}), Pass(kUp));
}

TEST_F(SendMouseEventsTest, LaterCamerasWinTheirSlotWhenTheyHitOrClear)
{
    struct Case
    {
        bool laterHits;
        int32_t laterClearFlags;
        const char* expected;
    } cases[] = {
        {true, 3, "near"}, // a hit of the later camera replaces the earlier one
        {false, 1, ""},    // clearing with a colour clears the slot
        {false, 2, ""},    // so does a skybox
        {false, 3, "far"}, // depth-only or nothing: the earlier hit stays
        {false, 4, "far"},
    };
    for (const Case& test : cases)
    {
        ResetFeed();
        FakeCamera& first = AddCamera("first");
        first.hit3D = Target("far");
        FakeCamera& second = AddCamera("second");
        second.clearFlags = test.laterClearFlags;
        if (test.laterHits)
            Feed().cameras[1].hit3D = Target("near");
        const std::string name = test.expected;
        const Lines expected = name.empty() ? Lines{} : Lines{name + ".Enter", name + ".Over"};
        EXPECT_EQ(expected, Pass(kUp)) << test.laterClearFlags;
        m_Objects.DeleteAll();
        // The slots keep the cameras' wrappers past the test, where the asset
        // collector's walk over static fields reaches them: they must have let
        // go of their objects.
        for (const FakeCamera& camera : Feed().cameras)
            EXPECT_EQ(nullptr, camera.managed->GetCachedPtr());
    }
}

TEST_F(SendMouseEventsTest, AUsedPointerFindsNothingAndReleasesWithoutClick)
{
    FakeCamera& camera = AddCamera("camera");
    camera.hit3D = Target("ball");
    Pass(kPress);
    SendMouseEvents::SetMouseMoved();
    EXPECT_EQ((Lines{"ball.Up", "ball.Exit"}), Pass(kUp));
    // The flag is clear again: the next pass finds the ball.
    EXPECT_EQ((Lines{"ball.Enter", "ball.Over"}), Pass(kUp));
}

TEST_F(SendMouseEventsTest, CamerasAreSkippedByDisplayPointerAndTexture)
{
    FakeCamera& camera = AddCamera("camera");
    camera.hit3D = Target("ball");
    // Outside the camera's pixel rectangle.
    Feed().mousePosition = DazazEngine::Vector3{150.0f, 50.0f, 0.0f};
    EXPECT_EQ(Lines{}, Pass(kUp));
    // The platform places the pointer on display 1; the camera shows display 0.
    Feed().relativeX = 10;
    Feed().relativeY = 10;
    Feed().relativeDisplay = 1;
    EXPECT_EQ(Lines{}, Pass(kUp));
    // On its display but beyond the screen's size.
    Feed().relativeDisplay = 0;
    Feed().relativeX = 101;
    EXPECT_EQ(Lines{}, Pass(kUp));
    Feed().relativeX = 100;
    EXPECT_EQ((Lines{"ball.Enter", "ball.Over"}), Pass(kUp));
    // A camera drawing into a texture is left out when asked.
    Feed().cameras[0].targetTexture = Feed().cameras[0].managed;
    Journal().clear();
    SendMouseEvents::DoSendMouseEvents(1);
    EXPECT_EQ((Lines{"ball.Exit"}), Journal());
}

// Two displays, the second one 200 x 50 pixels; the screen is 100 x 100.
struct SecondDisplay
{
    static void SystemSize(void* display, int* width, int* height)
    {
        const bool second = display == reinterpret_cast<void*>(2);
        *width = second ? 200 : 100;
        *height = second ? 50 : 100;
    }
    SecondDisplay() : savedList(DazazEngine::Display::displays), savedCalls(GetDisplayShellCalls())
    {
        auto* natives = System::ArrayOf<System::IntPtr>::New(2);
        natives->Data()[0].m_value = reinterpret_cast<void*>(1);
        natives->Data()[1].m_value = reinterpret_cast<void*>(2);
        DazazEngine::Display::RecreateDisplayList(natives);
        GetDisplayShellCalls().systemResolution = &SystemSize;
    }
    ~SecondDisplay()
    {
        GetDisplayShellCalls() = savedCalls;
        DazazEngine::Display::displays = savedList;
        DazazEngine::Display::_mainDisplay = savedList->Data()[0];
    }
    System::ArrayOf<DazazEngine::Display*>* savedList;
    DisplayShellCalls savedCalls;
};

// A pointer on a secondary display is measured against that display's size,
// not the main screen's.
TEST_F(SendMouseEventsTest, ASecondaryDisplayIsMeasuredByItsOwnSize)
{
    DazazEngine::Display::EnsureStatics();
    SecondDisplay displays;
    FakeCamera& camera = AddCamera("camera");
    camera.hit3D = Target("ball");
    camera.targetDisplay = 1;
    Feed().relativeDisplay = 1;
    Feed().relativeX = 150;
    Feed().relativeY = 50;
    EXPECT_EQ((Lines{"ball.Enter", "ball.Over"}), Pass(kUp));
    Feed().relativeY = 60;
    EXPECT_EQ((Lines{"ball.Exit"}), Pass(kUp));
}

TEST_F(SendMouseEventsTest, RayDistanceAndMaskFollowTheCamera)
{
    FakeCamera& camera = AddCamera("camera");
    camera.eventMask = 0x0F;
    camera.cullingMask = 0x3C;
    camera.nearClip = 1.0f;
    camera.farClip = 11.0f;
    camera.rayDirection = DazazEngine::Vector3{0.0f, 0.6f, 0.8f};
    Pass(kUp);
    EXPECT_EQ(0x0C, Feed().cameras[0].castMask);
    EXPECT_FLOAT_EQ(10.0f / 0.8f, Feed().cameras[0].castDistance);
    Feed().cameras[0].rayDirection = DazazEngine::Vector3{1.0f, 0.0f, 0.0f};
    Pass(kUp);
    EXPECT_TRUE(std::isinf(Feed().cameras[0].castDistance));
    // No event mask: no ray at all.
    Feed().cameras[0].eventMask = 0;
    Feed().cameras[0].castDistance = -1.0f;
    Pass(kUp);
    EXPECT_EQ(-1.0f, Feed().cameras[0].castDistance);
}
} // namespace send_mouse_events_tests
