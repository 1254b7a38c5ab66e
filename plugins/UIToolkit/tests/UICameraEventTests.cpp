// The event camera end to end inside one process: hit selection through
// widget colliders, the gesture state machine over scripted pointer paths,
// notifications with their delegates, and keys and control schemes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "game/Utilities/UIDebugOverlay.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/Transform.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/TweenRotation.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UIButtonEffects.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDragObject.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UIEventTrigger.h"
#include "plugins/UIToolkit/UIKeyNavigation.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIPlaySound.h"
#include "plugins/UIToolkit/UIPlayTween.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptedClock.h"

namespace ui_camera_event_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Runs the event camera against colliders, scripted touches, keys, a stick and a mouse, and
// compares what it delivers with a text log. Probes and delegate callbacks append to one shared
// call log, so both the order and the receiver of a delivery can be checked; tests clear the log
// before the step they judge. The camera reads its input through static hooks that the fixture
// points at the small functions below, and it polls them when a helper such as Touch or Frame, or
// a whole ProcessFrameInput, runs. Much of the camera's state is static too, so set-up and
// tear-down both forget it. A second fixture adds the 2D physics module around the first, and the
// last test reads deprecation notices from the class record.
std::string Name(GameObject* go)
{
    return go == nullptr ? "null" : ro2ded::ToUtf8(go->get_name());
}

// Writes every notification it receives into the call log.
struct EventProbe : DazazEngine::MonoBehaviour
{
    // An entry has the form "what:object", for example "OnPress(true):button". The exact-match
    // expectations depend on this form, so a change here touches nearly the whole suite.
    void Log(const std::string& what) { CallLog().push_back(what + ":" + NameOf(this)); }
    void OnPress(bool down) { Log(down ? "OnPress(true)" : "OnPress(false)"); }
    void OnSelect(bool on) { Log(on ? "OnSelect(true)" : "OnSelect(false)"); }
    void OnHover(bool on) { Log(on ? "OnHover(true)" : "OnHover(false)"); }
    void OnClick() { Log("OnClick"); }
    void OnDoubleClick() { Log("OnDoubleClick"); }
    void OnLongPress() { Log("OnLongPress"); }
    void OnDragStart() { Log("OnDragStart"); }
    // The delta is left out of the entry: the log shows that a drag arrived, not how far it went.
    void OnDrag(Vector2) { Log("OnDrag"); }
    void OnDragEnd() { Log("OnDragEnd"); }
    // The dragged object stands in the brackets and the receiver after the colon, so
    // "OnDragOver(source):target" means that target was told source is over it. OnDragOut and
    // OnDrop read the same way.
    void OnDragOver(GameObject* dragged) { Log("OnDragOver(" + Name(dragged) + ")"); }
    void OnDragOut(GameObject* dragged) { Log("OnDragOut(" + Name(dragged) + ")"); }
    void OnDrop(GameObject* dropped) { Log("OnDrop(" + Name(dropped) + ")"); }
    void OnNavigate(int32_t key) { Log("OnNavigate(" + std::to_string(key) + ")"); }
    void OnKey(int32_t key) { Log("OnKey(" + std::to_string(key) + ")"); }
    // The delta is scaled by ten and cut to a whole number, which keeps float formatting out of
    // the log: 0.5 becomes "OnScroll(5)" and 0.04 becomes "OnScroll(0)".
    void OnScroll(float delta) { Log("OnScroll(" + std::to_string(static_cast<int>(delta * 10.0f)) + ")"); }
    // The target of event-list entries.
    void Note() { Log("note"); }
    static void DefineClass(ro2ded::ClassBuilder<EventProbe>& c)
    {
        // Notifications are sent by name, as in SendNotification(a, "OnClick"), so a handler is
        // reached under the text given here and not under its C++ name. A new handler needs its
        // own Method line.
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "EventProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnPress", &EventProbe::OnPress)
            .Method("OnSelect", &EventProbe::OnSelect)
            .Method("OnHover", &EventProbe::OnHover)
            .Method("OnClick", &EventProbe::OnClick)
            .Method("OnDoubleClick", &EventProbe::OnDoubleClick)
            .Method("OnLongPress", &EventProbe::OnLongPress)
            .Method("OnDragStart", &EventProbe::OnDragStart)
            .Method("OnDrag", &EventProbe::OnDrag)
            .Method("OnDragEnd", &EventProbe::OnDragEnd)
            .Method("OnDragOver", &EventProbe::OnDragOver)
            .Method("OnDragOut", &EventProbe::OnDragOut)
            .Method("OnDrop", &EventProbe::OnDrop)
            .Method("OnNavigate", &EventProbe::OnNavigate)
            .Method("OnKey", &EventProbe::OnKey)
            .Method("OnScroll", &EventProbe::OnScroll)
            .Method("Note", &EventProbe::Note);
    }
};

// Sends itself another click on every click: nested deliveries.
struct EchoProbe : DazazEngine::MonoBehaviour
{
    // Has no end of its own: each delivery sends the next, and the camera's nesting limit is what
    // stops it. The entry is logged before the send, so the log length equals the number of
    // deliveries that got through.
    void OnClick()
    {
        CallLog().push_back("echo");
        UICamera::SendNotification(get_gameObject(), Text("OnClick"), nullptr);
    }
    static void DefineClass(ro2ded::ClassBuilder<EchoProbe>& c)
    {
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "EchoProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnClick", &EchoProbe::OnClick);
    }
};

// The scripted pointer source behind the touch hooks.
std::vector<TouchSample>& Touches()
{
    // A function-local static gives the plain hook functions, which cannot capture anything, one
    // list to share with the test that fills it.
    static std::vector<TouchSample> touches;
    return touches;
}
int32_t TouchCount()
{
    return static_cast<int32_t>(Touches().size());
}
// at() throws for an index past the end, so a poll that asks for more touches than TouchCount
// reported fails visibly instead of reading stray memory.
TouchSample TouchAt(int32_t i)
{
    return Touches().at(static_cast<size_t>(i));
}
// One list serves for pressed and for released keys. Which of the two it means depends on the hook
// that points at KeyIsDown, so a test plays a release by swapping hooks and leaves the list as it
// is.
std::vector<int32_t>& KeysDown()
{
    static std::vector<int32_t> keys;
    return keys;
}
bool KeyIsDown(int32_t key)
{
    for (int32_t k : KeysDown())
        if (k == key)
            return true;
    return false;
}
// Fills the hooks that should stay silent: by default the key-up and held queries, and the
// key-down query while a test plays a release.
bool NoKey(int32_t)
{
    return false;
}
// Looks at the list and not at the key-down hook, so it still answers true while the same list is
// being played as released keys.
bool AnyKeyDown()
{
    return !KeysDown().empty();
}
float& StickValue()
{
    static float value = 0.0f;
    return value;
}
// Only the axis named "Vertical" carries the value; other names read 0, so a test moves one axis
// at a time. The wheel test sets the camera's scrollAxis to the same name and feeds the wheel
// through it.
float Stick(System::String* axis)
{
    return ro2ded::ToUtf8(axis) == "Vertical" ? StickValue() : 0.0f;
}

// Delegate entries begin with a small letter and probe entries with a capital, so
// "onPress(true):a" and "OnPress(true):a" tell the two ways of delivery apart in one log.
void LogPress(GameObject* go, bool down)
{
    CallLog().push_back(std::string(down ? "onPress(true)" : "onPress(false)") + ":" + Name(go));
}
void LogSelect(GameObject* go, bool on)
{
    CallLog().push_back(std::string(on ? "onSelect(true)" : "onSelect(false)") + ":" + Name(go));
}
void LogClick(GameObject* go)
{
    CallLog().push_back("onClick:" + Name(go));
}
int& SchemeChanges()
{
    static int count = 0;
    return count;
}
void CountSchemeChange()
{
    ++SchemeChanges();
}
// Unlike SchemeChanges, this counter is not reset in SetUp, so a test that reads it has to set it
// to 0 first.
int& Resizes()
{
    static int count = 0;
    return count;
}
void CountResize()
{
    ++Resizes();
}
// Logs the notification and does not pass it on. A probe entry next to an "override" entry would
// therefore show that the normal delivery ran as well.
void OverrideDelivery(GameObject* go, System::String* name, System::Object*)
{
    CallLog().push_back("override " + ro2ded::ToUtf8(name) + ":" + Name(go));
}
void LogTooltip(GameObject* go, bool on)
{
    CallLog().push_back(std::string(on ? "onTooltip(true)" : "onTooltip(false)") + ":" + Name(go));
}
// Reads the current camera and pointer id at the moment of the call. Both are put back once the
// delivery is over, so a check after the call could not see what the listener saw.
void LogHoverCamera(GameObject* go, bool on)
{
    CallLog().push_back(std::string(on ? "onHover(true)" : "onHover(false)") + ":" + Name(go) + " in " +
                        (UICamera::current != nullptr ? NameOf(UICamera::current) : std::string("none")) + " pointer " +
                        std::to_string(UICamera::activePointerId));
}
// The separate prefix shows that the click came through the listener component on the object and
// not through the camera's own click delegate.
void ListenerClick(GameObject* go)
{
    CallLog().push_back("listener click:" + Name(go));
}
// Stands for a script's extra input: hovers an object whose tooltip is due.
GameObject*& DueTooltipObject()
{
    // The static outlives the scene, so the test that sets it puts it back to null at its end.
    static GameObject* go = nullptr;
    return go;
}
// A time of 0.001 has already passed on the fixture's clock, which SetUp has moved on, so the
// tooltip is due as soon as the camera looks at it.
void HoverWithDueTooltip()
{
    UICamera::hoverTarget = DueTooltipObject();
    UICamera::tooltipTime = 0.001f;
}

// Gives each test its own clock, physics scene, screen of 1024 by 768 and input hooks. A test
// moves time by calling Advance, so limits such as the long press, the double click and the stick
// repeat can be approached from either side without waiting.
class EventCameraTest : public ToolkitWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, so the base version has to be
        // called by hand. It goes first because the lines below work on the runtime.
        ToolkitWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UICameraEventTests.dll", [] { ro2ded::DefineClasses<EventProbe, EchoProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UICameraEventTests.dll"));
    }
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        m_Time = CreateObject<TimeManager>();
        m_Time->Reset();
        m_Time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, m_Time);
        // The clock's first update only starts it; the second moves past
        // the double-click window of a first click.
        Advance(0.5);
        Advance(0.5);
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        // The screen size is given twice, here and through the host services below, and the two
        // must agree. The helpers also count on it: they place the screen centre at 512, 384.
        SetCurrentScreenSize(1024, 768);
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 1024; };
        host.screenHeight = [] { return 768; };
        // The physics manager has to be in place before the first collider is added; TearDown
        // keeps the opposite order.
        m_Physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // The statics are forgotten before the hooks are set, so the hooks stand whatever the
        // reset clears.
        UICamera::ForgetStatics();
        Touches().clear();
        KeysDown().clear();
        StickValue() = 0.0f;
        SchemeChanges() = 0;
        UICamera::touchCountHook = UICamera::TouchCountQuery::Create(&TouchCount);
        UICamera::touchInputHook = UICamera::TouchSampleQuery::Create(&TouchAt);
        // By default the listed keys count as just pressed, and the held and released queries
        // answer no. Release tests swap this hook with keyUpHook.
        UICamera::keyDownHook = UICamera::KeyQuery::Create(&KeyIsDown);
        UICamera::keyUpHook = UICamera::KeyQuery::Create(&NoKey);
        UICamera::keyHook = UICamera::KeyQuery::Create(&NoKey);
        UICamera::anyKeyDownHook = UICamera::AnyKeyQuery::Create(&AnyKeyDown);
        UICamera::axisHook = UICamera::AxisQuery::Create(&Stick);
    }
    void TearDown() override
    {
        // Widget set these panel links by hand, so they are undone by hand; no listed widget still
        // names a panel while the world is taken apart.
        for (UIWidget* w : m_Widgets)
            w->panel = nullptr;
        UICamera::ForgetStatics();
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        // The slot is emptied before the manager is deleted, so nothing can find a dead manager
        // through the context. The physics manager below follows the same order.
        SetManagerPtrInContext(kTimeManager, nullptr);
        ::Object::Delete(m_Time);
        // Colliders leave the scene before the physics manager goes.
        ToolkitWorldTest::TearDown();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        ::Object::Delete(m_Physics);
        // Default services replace the ones with the fixed screen size, which would otherwise stay
        // in force for later tests.
        GetCameraHostServices() = CameraHostServices();
    }
    // Moves the scripted time and then lets the time manager read it; a change of the static alone
    // would not reach the manager's times. It needs m_Time, so it cannot be called before SetUp
    // has made it.
    void Advance(double seconds)
    {
        ScriptedClock::now += seconds;
        m_Time->Update();
    }
    static float Now() { return RealTime::real_time_unscaled_time(); }

    // An orthographic event camera at z = -10 whose screen pixel is one world
    // unit, the screen centre on the world origin.
    UICamera* EventCamera(const char* name, float depth = 0.0f)
    {
        GameObject* go = MakeObject(name);
        go->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, -10.0f});
        DazazEngine::Camera* cam = Add<DazazEngine::Camera>(go);
        cam->set_orthographic(true);
        // The orthographic size is half the visible height: 768 / 2 = 384 units, which makes one
        // world unit one pixel. Another screen height would need another value here.
        cam->set_orthographicSize(384.0f);
        cam->set_nearClipPlane(0.1f);
        cam->set_farClipPlane(100.0f);
        cam->set_depth(depth);
        UICamera* events = Add<UICamera>(go);
        // Raycast searches the static camera list. The camera is enabled by hand only if adding
        // the component has not put it there, so this step does not enter it twice.
        if (UICamera::List()->IndexOf(events) < 0)
            events->OnEnable();
        return events;
    }
    UIPanel* Panel(const char* name, int32_t depth = 0)
    {
        UIPanel* p = Add<UIPanel>(MakeObject(name));
        p->mDepth = depth;
        return p;
    }
    // A 100 x 100 widget with a box collider and a probe, centred at (x, y, z).
    GameObject* Widget(const char* name, UIPanel* panel, int32_t depth, float x, float y, float z = 0.0f)
    {
        GameObject* go = MakeObject(name, panel->get_gameObject());
        go->get_transform()->TransformSetPosition(Vector3{x, y, z});
        UIWidget* w = Add<UIWidget>(go);
        // Depth and panel are written directly, so a hit test can use the widget without a layout
        // pass first. The entry in m_Widgets lets TearDown undo the panel link.
        w->depth = depth;
        w->panel = panel;
        m_Widgets.push_back(w);
        // The box reaches 50 units to each side of the centre, which the border cases rely on, and
        // is 1 thick, so its front face lies half a unit nearer the camera than z.
        Add<DazazEngine::BoxCollider>(go)->BoxColliderSetSize(Vector3{100.0f, 100.0f, 1.0f});
        Add<EventProbe>(go);
        return go;
    }
    // Turns an offset from the screen centre into pixels: Screen(180, 0) is 692, 384. It matches
    // world positions only for cameras that EventCamera sets up with one unit per pixel.
    static Vector3 Screen(float x, float y) { return Vector3{512.0f + x, 384.0f + y, 0.0f}; }

    // One poll of the scripted touch source.
    void Touch(UICamera* cam, int32_t id, int32_t phase, float x, float y, int32_t taps = 1)
    {
        // The whole list is replaced, so this helper plays one finger. The tests use phase 0 to
        // press, 1 to move, 2 to hold still and 3 to lift; an x of -50 becomes pixel 462.
        Touches() = {TouchSample{id, phase, Vector2{512.0f + x, 384.0f + y}, taps}};
        cam->PollTouches();
    }
    // One poll of the left mouse button at (x, 0) from the screen centre,
    // as the mouse poll hands it to the gesture machine.
    static void Mouse(UICamera* cam, float x, bool down, bool up)
    {
        // The scheme is set on each call because gesture limits depend on it: a finger may travel
        // 39 pixels without a drag, while a mouse drags from 5 pixels on.
        UICamera::SetControlScheme(UICamera::Mouse);
        UICamera::current = cam;
        // Record 0 with id -1 is the left button. It lives on between calls, so a press in one
        // call can be moved and released in later ones, and clicks can pair up as double clicks.
        PointerState* left = UICamera::mousePointers->Data()[0];
        UICamera::activePointer = left;
        UICamera::activePointerId = -1;
        // The delta is taken before the position is overwritten; in the other order it would come
        // out as 0 and no movement would be seen.
        left->delta = Vector2{512.0f + x - left->position.x, 0.0f};
        left->position = Vector2{512.0f + x, 384.0f};
        // The hit test runs before ProcessPointer, which works with the object it finds under the
        // pointer.
        UICamera::RaycastPointer(left);
        // Only a press stamps the time, so the record keeps the moment of the press through moves
        // and release.
        if (down)
            left->pressTime = RealTime::real_time_unscaled_time();
        cam->ProcessPointer(down, up);
        // Copied after ProcessPointer, so the object of the last poll is still known while the
        // gesture is worked out.
        left->previousUnderPointer = left->underPointer;
        UICamera::activePointer = nullptr;
    }
    // Unlike Touch, this takes the whole list, for two fingers at once or for none, and its
    // positions are plain pixels and not offsets from the centre.
    void Frame(UICamera* cam, const std::vector<TouchSample>& touches)
    {
        Touches() = touches;
        cam->PollTouches();
    }

    // SetUp adds two half seconds to this start before a test body runs.
    ScriptedClock m_Clock{5.0};
    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Physics = nullptr;
    ScreenManagerIPhone* m_Screen = nullptr;
    std::vector<UIWidget*> m_Widgets;
};

// Hit selection.

TEST_F(EventCameraTest, AHigherRaycastDepthBeatsANearerColliderAndClippedCandidatesAreSkipped)
{
    UICamera* cam = EventCamera("eye");
    UIPanel* panel = Panel("panel");
    // Seen from the camera at z = -10, this widget is 5 units away and the other one 10. The
    // farther one has depth 5 against 1 and must win although the ray meets it second.
    GameObject* near = Widget("near", panel, 1, 0.0f, 0.0f, -5.0f);
    GameObject* far = Widget("far", panel, 5, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(UICamera::Raycast(Screen(0.0f, 0.0f)));
    EXPECT_EQ(Name(UICamera::rayHitObject), "far");
    EXPECT_EQ(UICamera::currentEngineCamera, cam->get_engineCamera());
    EXPECT_EQ(UICamera::lastRaycastHit.m_Collider->get_gameObject(), far);

    // Equal depths keep the engine's order; a lower depth never wins.
    near->GetComponent<UIWidget>()->depth = 5;
    ASSERT_TRUE(UICamera::Raycast(Screen(0.0f, 0.0f)));
    // With both depths at 5 the first hit the engine reports is expected to win. The test asks the
    // engine for that order with the same ray instead of assuming that it is sorted by distance.
    DazazEngine::RaycastHitArray* reported = DazazEngine::Physics::RaycastAllRay(
        cam->get_engineCamera()->CameraScreenPointToRay(Screen(0.0f, 0.0f)), 100.0f, -1, 0);
    ASSERT_EQ(reported->get_Length(), 2);
    EXPECT_EQ(UICamera::rayHitObject, reported->Data()[0].m_Collider->get_gameObject());

    // Many candidates: the deepest wins wherever the engine reports it.
    for (int32_t i = 0; i < 40; ++i)
        Widget("many", panel, (i * 17) % 40 + 10, 0.0f, 0.0f, static_cast<float>(i % 7) - 3.0f);
    // Since 17 and 40 share no factor, (i * 17) % 40 + 10 gives the forty widgets the depths 10 to
    // 49, once each and in mixed order. Depth 60 beats them all, and z = 4 puts its owner behind
    // them, as their z runs from -3 to 3.
    Widget("deepest", panel, 60, 0.0f, 0.0f, 4.0f);
    ASSERT_TRUE(UICamera::Raycast(Screen(0.0f, 0.0f)));
    EXPECT_EQ(Name(UICamera::rayHitObject), "deepest");

    // The deeper widget sits in a panel that culls outside x -150..150: at
    // x = 180 it is clipped and the shallower candidate wins.
    UIPanel* clip = Panel("clip", 2);
    clip->set_clipping(UIPanelClipping::CullOnly);
    Widget("clipped", clip, 9, 180.0f, 0.0f);
    // At x = 180 the widgets made earlier, which end at x = 50, are out of reach. The choice is
    // between depth 9 in the culling panel and depth 3 here.
    Widget("open", panel, 3, 180.0f, 0.0f, -2.0f);
    ASSERT_TRUE(UICamera::Raycast(Screen(180.0f, 0.0f)));
    EXPECT_EQ(Name(UICamera::rayHitObject), "open");
    // The list of candidates is shared by all searches, so it has to be empty again after one;
    // leftovers would take part in the next.
    EXPECT_EQ(UICamera::hitList->size, 0);

    // A single clipped hit yields nothing; nothing at all is no hit.
    EXPECT_FALSE(UICamera::Raycast(Screen(180.0f, 160.0f)));
    EXPECT_FALSE(UICamera::Raycast(Screen(-400.0f, 300.0f)));
}

TEST_F(EventCameraTest, ACollidersRectangleAtAlphaOneThousandthIsStillATarget)
{
    EventCamera("eye");
    UIPanel* panel = Panel("panel");
    GameObject* holder = Widget("holder", panel, 0, 0.0f, 0.0f, 5.0f);
    // With the holder's own collider off, the ray can meet only the child's. The child has no
    // widget, so the alpha that decides is that of the widget on its parent.
    holder->GetComponent<DazazEngine::BoxCollider>()->set_enabled(false);
    GameObject* plain = MakeObject("plain", holder);
    plain->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, 0.0f});
    Add<DazazEngine::BoxCollider>(plain)->BoxColliderSetSize(Vector3{50.0f, 50.0f, 1.0f});
    struct Case
    {
        float alpha;
        bool target;
    };
    // The limit includes its own value: 0.001 is still a target and 0.0009 is not. The last case
    // goes back to 1 and shows that a refusal has no lasting effect.
    for (const Case c : {Case{0.001f, true}, Case{0.0009f, false}, Case{1.0f, true}})
    {
        holder->GetComponent<UIWidget>()->finalAlpha = c.alpha;
        // Cleared in each round, so an object left from the round before cannot pass for a new
        // hit.
        UICamera::rayHitObject = nullptr;
        EXPECT_EQ(UICamera::Raycast(Screen(0.0f, 0.0f)), c.target) << c.alpha;
        if (c.target)
        {
            EXPECT_EQ(Name(UICamera::rayHitObject), "plain");
        }
    }
}

TEST_F(EventCameraTest, OfTwoEqualDepthCamerasTheFirstEnabledHandlesAndIsTriedFirst)
{
    // Both cameras have depth 1 and see the same widget at the same place, so only the order in
    // which they were enabled can decide between them.
    UICamera* first = EventCamera("first", 1.0f);
    UICamera* second = EventCamera("second", 1.0f);
    Widget("w", Panel("panel"), 0, 0.0f, 0.0f);
    EXPECT_EQ(UICamera::get_handlingCamera(), first);
    ASSERT_TRUE(UICamera::Raycast(Screen(0.0f, 0.0f)));
    EXPECT_EQ(UICamera::currentEngineCamera, first->get_engineCamera());

    // A camera that sees nothing of the layer passes the search on.
    first->receiverMask = 0;
    ASSERT_TRUE(UICamera::Raycast(Screen(0.0f, 0.0f)));
    EXPECT_EQ(UICamera::currentEngineCamera, second->get_engineCamera());

    // Missing everywhere: the pointer falls back.
    PointerState* pointer = ro2ded::New<PointerState>();
    pointer->position = Vector2{512.0f, 384.0f};
    UICamera::RaycastPointer(pointer);
    EXPECT_EQ(Name(pointer->underPointer), "w");
    // The fallback counts when no camera hits anything. Pixel 10, 10 lies 502 left of the centre
    // and 374 below it, far outside the 100 unit widget, so this object is reported instead.
    UICamera::fallbackTarget = first->get_gameObject();
    pointer->position = Vector2{10.0f, 10.0f};
    UICamera::RaycastPointer(pointer);
    // RaycastPointer itself moves the old target into previousUnderPointer before it stores the
    // new one, so the widget found by the first call is still known after the second.
    EXPECT_EQ(Name(pointer->previousUnderPointer), "w");
    EXPECT_EQ(Name(pointer->underPointer), "first");
    EXPECT_EQ(UICamera::lastPointerPosition.x, 10.0f);
}

// Gestures over scripted touch paths.

TEST_F(EventCameraTest, TouchPathsClickOrDragByTheirDistance)
{
    struct Case
    {
        float travel;
        bool drags;
        bool clicks;
    };
    UICamera* cam = EventCamera("eye");
    GameObject* button = Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    // Widened to 200 so that the paths, which run from -50 to at most -50 + 41 = -9, stay well
    // inside. Leaving the pressed object starts a drag at any distance and would hide the limit
    // tested here.
    button->GetComponent<DazazEngine::BoxCollider>()->BoxColliderSetSize(Vector3{200.0f, 200.0f, 1.0f});
    // The touch limit lies between 39 and 41 pixels: below it the path clicks, above it it drags.
    // The last case, without movement, follows a drag and shows that the drag leaves no trace in
    // the next touch.
    for (const Case c : {Case{39.0f, false, true}, Case{41.0f, true, false}, Case{0.0f, false, true}})
    {
        CallLog().clear();
        Touch(cam, 7, 0, -50.0f, 0.0f);
        Advance(0.1);
        Touch(cam, 7, 1, -50.0f + c.travel, 0.0f);
        Advance(0.1);
        Touch(cam, 7, 3, -50.0f + c.travel, 0.0f);
        const std::string log = JoinedLog();
        EXPECT_EQ(log.find("OnDragStart") != std::string::npos, c.drags) << c.travel << ": " << log;
        EXPECT_EQ(log.find("OnClick") != std::string::npos, c.clicks) << c.travel << ": " << log;
        // The record of a touch ends with its lift; one that stayed would be picked up again when
        // id 7 is reused in the next case.
        EXPECT_EQ(UICamera::activeTouches->get_Count(), 0);
        Advance(1.0);
    }
}

TEST_F(EventCameraTest, MousePressesDragAfterFivePixelsButClickUpToTen)
{
    struct Case
    {
        float travel;
        bool drags;
        bool clicks;
    };
    UICamera* cam = EventCamera("eye");
    Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    // The mouse has two separate limits. A drag starts from 5 pixels on, while a release up to 10
    // pixels from the press still clicks, so 5 and 10 give both events; 11 is past both and only
    // drags.
    for (const Case c :
         {Case{3.0f, false, true}, Case{5.0f, true, true}, Case{10.0f, true, true}, Case{11.0f, true, false}})
    {
        // The mouse record keeps its place from the case before. This poll without a button brings
        // it back to 0, so the press starts with no leftover delta.
        Mouse(cam, 0.0f, false, false);
        CallLog().clear();
        Mouse(cam, 0.0f, true, false);
        Mouse(cam, c.travel, false, false);
        Mouse(cam, c.travel, false, true);
        const std::string log = JoinedLog();
        EXPECT_EQ(log.find("OnDragStart") != std::string::npos, c.drags) << c.travel << ": " << log;
        EXPECT_EQ(log.find("OnClick") != std::string::npos, c.clicks) << c.travel << ": " << log;
        Advance(1.0);
    }
}

TEST_F(EventCameraTest, ASecondClickWithinTheWindowIsADoubleClickAndEachClickRestartsIt)
{
    UICamera* cam = EventCamera("eye");
    Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    // Each wait is counted from the click before. 0.3 s makes a double click, and so does the next
    // 0.3 s, although 0.6 s have then passed since the first click; 0.4 s is too long. The window
    // therefore ends somewhere between 0.3 and 0.4 s.
    const std::vector<std::pair<double, bool>> clicks = {{0.0, false}, {0.3, true}, {0.3, true}, {0.4, false}};
    for (const auto& [wait, doubled] : clicks)
    {
        Advance(wait);
        CallLog().clear();
        Mouse(cam, 0.0f, true, false);
        Mouse(cam, 0.0f, false, true);
        EXPECT_NE(JoinedLog().find("OnClick"), std::string::npos);
        EXPECT_EQ(JoinedLog().find("OnDoubleClick") != std::string::npos, doubled) << wait;
    }
    // A touch record lives for one touch: the engine's tap count makes the double.
    for (const int32_t taps : {1, 2})
    {
        CallLog().clear();
        // No time passes between the two rounds, so timing cannot tell them apart; the second is a
        // double click because its tap count is 2.
        Touch(cam, 1, 0, 0.0f, 0.0f, taps);
        Touch(cam, 1, 3, 0.0f, 0.0f, taps);
        EXPECT_EQ(JoinedLog().find("OnDoubleClick") != std::string::npos, taps == 2) << taps;
    }
}

TEST_F(EventCameraTest, ALongPressGivesNoClick)
{
    UICamera* cam = EventCamera("eye");
    Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    Touch(cam, 1, 0, 0.0f, 0.0f);
    // The time alone raises nothing: the camera notices a long press when it polls, so a poll with
    // the finger at rest follows the wait of 1.1 s.
    Advance(1.1);
    Touch(cam, 1, 2, 0.0f, 0.0f);
    // Lifted on the spot where it was pressed, so by distance this touch would click. The missing
    // OnClick is due to the long press.
    Touch(cam, 1, 3, 0.0f, 0.0f);
    EXPECT_NE(JoinedLog().find("OnLongPress:button"), std::string::npos) << JoinedLog();
    EXPECT_EQ(JoinedLog().find("OnClick"), std::string::npos) << JoinedLog();
}

TEST_F(EventCameraTest, WithoutMultiTouchOnlyTheFirstFingerCountsAndTheNextOneStartsANewPress)
{
    UICamera* cam = EventCamera("eye");
    cam->multiTouch = false;
    Widget("a", Panel("panel"), 0, -100.0f, 0.0f);
    Widget("b", Panel("panel2"), 0, 100.0f, 0.0f);
    const Vector2 a{412.0f, 384.0f};
    const Vector2 b{612.0f, 384.0f};
    // Fingers 4 and 9 are both down, but with multi-touch off only the first in the list is
    // followed. It is kept under id 1 and not under its own finger id.
    Frame(cam, {TouchSample{4, 0, a, 1}, TouchSample{9, 0, b, 1}});
    ASSERT_EQ(UICamera::activeTouchIds->get_Count(), 1);
    EXPECT_EQ(UICamera::activeTouchIds->get_Item(0), 1);
    EXPECT_EQ(JoinedLog(), "OnPress(true):a,OnSelect(true):a");
    CallLog().clear();
    // Finger 4 lifts while finger 9 rests. No record is left after this poll, although one finger
    // is still on the screen.
    Frame(cam, {TouchSample{4, 3, a, 1}, TouchSample{9, 2, b, 1}});
    EXPECT_EQ(UICamera::activeTouchIds->get_Count(), 0);
    CallLog().clear();
    // The remaining finger is now touch 0: a new record under id 1, pressed.
    Frame(cam, {TouchSample{9, 2, b, 1}});
    ASSERT_EQ(UICamera::activeTouchIds->get_Count(), 1);
    // Finger 9 reports phase 2, at rest, yet it counts as a press because its record has just been
    // made.
    EXPECT_EQ(UICamera::activeTouchIds->get_Item(0), 1);
    EXPECT_NE(JoinedLog().find("OnPress(true):b"), std::string::npos) << JoinedLog();
}

TEST_F(EventCameraTest, TheFirstFrameAfterTouchesLeavesTheMouseAlone)
{
    UICamera* cam = EventCamera("eye");
    Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    Touch(cam, 1, 0, 0.0f, 0.0f);
    Touch(cam, 1, 3, 0.0f, 0.0f);
    EXPECT_TRUE(UICamera::touchesSeen);
    UICamera::SetControlScheme(UICamera::Mouse);
    int moves = 0;
    struct Counter
    {
        // The move callback takes a plain function, so the count reaches the local variable
        // through a static pointer. The pointer is set before the callback is installed.
        static int*& Target()
        {
            static int* target = nullptr;
            return target;
        }
        static void Count(Vector2) { ++*Target(); }
    };
    Counter::Target() = &moves;
    UICamera::onMouseMove = UICamera::MoveCallback::Create(&Counter::Count);
    // Puts the stored position far from the real mouse, so the next poll that does read the mouse
    // has to see a movement.
    UICamera::mousePointers->Data()[0]->position = Vector2{-1000.0f, -1000.0f};
    // The first poll without touches only lowers touchesSeen and leaves the mouse unread. The
    // second reads it and reports the jump, once.
    Frame(cam, {});
    EXPECT_FALSE(UICamera::touchesSeen);
    EXPECT_EQ(moves, 0);
    Frame(cam, {});
    EXPECT_EQ(moves, 1);
}

TEST_F(EventCameraTest, AStickRepeatsEveryQuarterSecondOverThreeQuarters)
{
    UICamera* cam = EventCamera("eye");
    GameObject* target = Widget("target", Panel("panel"), 0, 0.0f, 0.0f);
    UICamera::SetControlScheme(UICamera::Controller);
    // The controller has no position to cast a ray from; its target is whatever stands in this
    // field, so the test writes it directly.
    UICamera::controllerPointer->underPointer = target;
    UICamera::current = cam;
    struct Case
    {
        float stick;
        int events;
    };
    // 0.8 passes the limit of the stick and 0.75 does not, so the limit itself is excluded. -0.8
    // checks the other direction with the same repeat.
    for (const Case c : {Case{0.8f, 4}, Case{0.75f, 0}, Case{-0.8f, 4}})
    {
        StickValue() = c.stick;
        // Without this reset the wait left by the case before could swallow the first event of
        // this one, and the count would drop to 3.
        UICamera::nextAxisEventTime = 0.0f;
        CallLog().clear();
        // 1.05 s in twentieths: events at 0, 0.3, 0.6, 0.9 ... each more than 0.25 s apart.
        for (int frame = 0; frame < 22; ++frame)
        {
            // Polled first and advanced after, so the first event falls on frame 0. The 22nd poll
            // is at 1.05 s, before the 1.2 s at which a fifth event would come.
            cam->PollKeysAndController();
            Advance(0.05);
        }
        int events = 0;
        // Counts the entries that begin with OnNavigate; rfind with start 0 matches nowhere but at
        // the front.
        for (const std::string& entry : CallLog())
            events += entry.rfind("OnNavigate", 0) == 0 ? 1 : 0;
        EXPECT_EQ(events, c.events) << c.stick << ": " << JoinedLog();
        if (c.events > 0)
        {
            // Stick up is reported as key 273 and stick down as 274, the codes that KeyDirection
            // is asked about further on.
            EXPECT_EQ(CallLog().front(), c.stick > 0 ? "OnNavigate(273):target" : "OnNavigate(274):target");
        }
    }
}

// Notifications.

TEST_F(EventCameraTest, TheTwelfthNestedNotificationIsDropped)
{
    GameObject* echo = MakeObject("echo");
    Add<EchoProbe>(echo);
    // Each delivery logs one entry and sends the next, so the length of the log is the number of
    // levels let through: eleven entries mean that the twelfth send delivered nothing.
    UICamera::SendNotification(echo, Text("OnClick"), nullptr);
    EXPECT_EQ(CallLog().size(), 11u);
    // The counter has to return to 0 when the chain unwinds. If a dropped level were counted for
    // good, later notifications would have less room to nest.
    EXPECT_EQ(UICamera::notifyDepth, 0);
}

TEST_F(EventCameraTest, FocusChangesOrderMessagesAndDelegatesAndSkipRepeats)
{
    GameObject* a = MakeObject("a");
    Add<EventProbe>(a);
    GameObject* b = MakeObject("b");
    Add<EventProbe>(b);
    UICamera::onSelect = UICamera::PointerBoolCallback::Create(&LogSelect);
    UICamera::set_selectionTarget(a);
    UICamera::set_selectionTarget(b);
    // An object that gains the selection hears the delegate first and the message second; one that
    // loses it hears them the other way round. The old object is told in full before the new one.
    EXPECT_EQ(JoinedLog(), "onSelect(true):a,OnSelect(true):a,OnSelect(false):a,onSelect(false):a,onSelect(true):b,"
                           "OnSelect(true):b");
    CallLog().clear();
    UICamera::set_objectUnderPointer(a);
    // The same object again: the second call must add no entry to the log.
    UICamera::set_objectUnderPointer(a);
    EXPECT_EQ(JoinedLog(), "OnHover(true):a");
    // The temporary pointer is given back.
    EXPECT_EQ(UICamera::activePointer, nullptr);
    EXPECT_EQ(UICamera::activePointerId, -100);

    // The observer gets a copy, but not twice when it is the target.
    UICamera::eventObserver = b;
    // Two sends give three entries: the click for a is copied to b, while the click for b arrives
    // there once.
    CallLog().clear();
    UICamera::SendNotification(a, Text("OnClick"), nullptr);
    UICamera::SendNotification(b, Text("OnClick"), nullptr);
    EXPECT_EQ(JoinedLog(), "OnClick:a,OnClick:b,OnClick:b");
}

// Keys and schemes.

TEST_F(EventCameraTest, ReturnInTheControllerSchemeClicksTheNavigationTarget)
{
    UICamera* cam = EventCamera("eye");
    GameObject* target = Widget("target", Panel("panel"), 0, 0.0f, 0.0f);
    UICamera::onSchemeChanged = UICamera::SchemeChangedCallback::Create(&CountSchemeChange);
    UICamera::current = cam;
    UICamera::SetControlScheme(UICamera::Controller);
    EXPECT_EQ(SchemeChanges(), 1);
    UICamera::controllerPointer->underPointer = target;

    KeysDown() = {13};
    cam->PollKeysAndController();
    // Swapping the two hooks turns key 13 from pressed into released with the list unchanged. The
    // second poll sees the release that completes the click.
    UICamera::keyDownHook = UICamera::KeyQuery::Create(&NoKey);
    UICamera::keyUpHook = UICamera::KeyQuery::Create(&KeyIsDown);
    cam->PollKeysAndController();
    EXPECT_EQ(UICamera::GetControlScheme(), UICamera::Controller);
    // Pressing and releasing Return stayed inside the controller scheme, so no change was
    // announced beyond the one made above.
    EXPECT_EQ(SchemeChanges(), 1);
    const std::string log = JoinedLog();
    EXPECT_NE(log.find("OnPress(true):target"), std::string::npos) << log;
    EXPECT_NE(log.find("OnClick:target"), std::string::npos) << log;
    EXPECT_NE(log.find("OnKey(13):target"), std::string::npos) << log;

    // The first touch switches the scheme, once.
    Touch(cam, 1, 0, 400.0f, 300.0f);
    EXPECT_EQ(UICamera::GetControlScheme(), UICamera::Touch);
    EXPECT_EQ(SchemeChanges(), 2);
    Touch(cam, 1, 3, 400.0f, 300.0f);
    EXPECT_EQ(SchemeChanges(), 2);
    // 323 is the code of the left mouse button and takes the scheme from touch to mouse. 324
    // belongs to the same scheme, so the count stays at 3.
    UICamera::SetCurrentKeyCode(323);
    EXPECT_EQ(SchemeChanges(), 3);
    UICamera::SetCurrentKeyCode(324);
    EXPECT_EQ(SchemeChanges(), 3);
}

// An open drop-down takes keys and navigation, so it lifts the block on key
// events; with no drop-down open the block holds.
TEST_F(EventCameraTest, KeysAreBlockedOnlyWhileNoPopupListIsOpen)
{
    UICamera* cam = EventCamera("eye");
    GameObject* target = Widget("target", Panel("panel"), 0, 0.0f, 0.0f);
    // With touch and mouse off, the frame has no other input that could move the scheme or add
    // entries while the key is tested.
    cam->acceptTouch = false;
    cam->acceptMouse = false;
    struct Case
    {
        bool blocked, open, delivered;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}, {false, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "blocked " << c.blocked << ", open " << c.open);
        // Reset in each round, because the drop-down of an open case would otherwise still count
        // as open in the next closed one.
        UIPopupList::ForgetStatics();
        if (c.open)
        {
            UIPopupList::current = Add<UIPopupList>(MakeObject("popup"));
            UIPopupList::mChild = MakeObject("drop-down");
        }
        // The flag is set in each round, and its getter gives the combined answer: it reports a
        // block only when the flag is set and no list is open, as in the second case.
        UICamera::set_keyEventsBlocked(c.blocked);
        EXPECT_EQ(UICamera::get_keyEventsBlocked(), !c.delivered);
        UICamera::controllerPointer->underPointer = target;
        CallLog().clear();
        KeysDown() = {27};
        cam->ProcessFrameInput();
        EXPECT_EQ(JoinedLog().find("OnKey(27):target") != std::string::npos, c.delivered) << JoinedLog();
    }
    UIPopupList::ForgetStatics();
}

// A due tooltip waits while a drop-down is open.
TEST_F(EventCameraTest, ADueTooltipIsNotShownWhileAPopupListIsOpen)
{
    UICamera* cam = EventCamera("eye");
    cam->acceptTouch = false;
    DueTooltipObject() = MakeObject("hovered");
    // The callback writes the hover target and the due time from inside the frame, so both are in
    // place when the frame comes to its tooltip check.
    UICamera::onExtraInput = UICamera::ExtraInputCallback::Create(&HoverWithDueTooltip);
    UICamera::SetControlScheme(UICamera::Mouse);
    UIPopupList::current = Add<UIPopupList>(MakeObject("popup"));
    UIPopupList::mChild = MakeObject("drop-down");
    // The two frames differ only in whether the list is open, so the tooltip missing after the
    // first and shown after the second is due to the list.
    cam->ProcessFrameInput();
    EXPECT_EQ(UICamera::get_tooltipTarget(), nullptr);
    UIPopupList::ForgetStatics();
    cam->ProcessFrameInput();
    EXPECT_EQ(UICamera::get_tooltipTarget(), DueTooltipObject());
    DueTooltipObject() = nullptr;
}

TEST_F(EventCameraTest, ReturnInTheMouseSchemeOnlyReportsTheKey)
{
    UICamera* cam = EventCamera("eye");
    GameObject* target = Widget("target", Panel("panel"), 0, 0.0f, 0.0f);
    UICamera::current = cam;
    UICamera::SetControlScheme(UICamera::Mouse);
    UICamera::controllerPointer->underPointer = target;
    KeysDown() = {13};
    cam->PollKeysAndController();
    EXPECT_EQ(UICamera::currentKeyCode, 13);
    EXPECT_EQ(UICamera::GetControlScheme(), UICamera::Mouse);
    // Under the controller the same key presses and clicks its target. The exact log shows that
    // here nothing but the key report arrives, although the controller points at the widget.
    EXPECT_EQ(JoinedLog(), "OnKey(13):target");
}

// A tap delivers press, select, release and click, each as delegate and
// message, to the deeper of two overlapping widgets only.
TEST_F(EventCameraTest, ATapReachesOnlyTheDeeperOfTwoOverlappingWidgetsInOrder)
{
    UICamera* cam = EventCamera("eye");
    UIPanel* panel = Panel("panel");
    Widget("lower", panel, 1, 0.0f, 0.0f, -1.0f);
    Widget("upper", panel, 2, 20.0f, 0.0f, 0.0f);
    UICamera::onPress = UICamera::PointerBoolCallback::Create(&LogPress);
    UICamera::onSelect = UICamera::PointerBoolCallback::Create(&LogSelect);
    UICamera::onClick = UICamera::PointerCallback::Create(&LogClick);
    // x = 10 lies on both widgets, which span -50 to 50 and -30 to 70. The lower one is nearer to
    // the camera at z = -1, so the depth of 2 against 1 is what decides.
    Touch(cam, 3, 0, 10.0f, 0.0f);
    Touch(cam, 3, 3, 10.0f, 0.0f);
    // For each step the delegate runs before the message, and the release is reported before the
    // click. An entry for the lower widget anywhere would break the match.
    EXPECT_EQ(JoinedLog(), "onPress(true):upper,OnPress(true):upper,onSelect(true):upper,OnSelect(true):upper,"
                           "onPress(false):upper,OnPress(false):upper,onClick:upper,OnClick:upper");
}

// The same tap from the platform's touch feed, processed by the engine's
// frame loop calling the camera's Update.
TEST_F(EventCameraTest, ATapFromThePlatformFeedIsDeliveredInThePlayersFrameLoop)
{
    // With both hooks null the camera takes its touches from the platform's feed. The null has to
    // follow SetUp, which installs the scripted ones.
    UICamera::touchCountHook = nullptr;
    UICamera::touchInputHook = nullptr;
    UICamera* cam = EventCamera("eye");
    UIPanel* panel = Panel("panel");
    GameObject* lower = Widget("lower", panel, 1, 0.0f, 0.0f, -1.0f);
    GameObject* upper = Widget("upper", panel, 2, 20.0f, 0.0f, 0.0f);
    UIEventListener::Get(upper)->onClick = UIEventListener::VoidDelegate::Create(&ListenerClick);
    // The lower widget gets a listener as well, so a click that reached it by mistake would appear
    // in the log.
    UIEventListener::Get(lower)->onClick = UIEventListener::VoidDelegate::Create(&ListenerClick);
    UICamera::onPress = UICamera::PointerBoolCallback::Create(&LogPress);
    UICamera::onSelect = UICamera::PointerBoolCallback::Create(&LogSelect);
    UICamera::onClick = UICamera::PointerCallback::Create(&LogClick);
    // One frame without touches lets the world settle; whatever it logged is cleared before the
    // tap.
    m_World.Frame();
    ASSERT_EQ(UICamera::get_handlingCamera(), cam);
    CallLog().clear();

    iPhoneInput::ClearTouches();
    // Pixel 522 is 10 right of the centre, again on both widgets. The press and the lift are each
    // added, updated and given a frame of their own, so the camera sees them one after the other.
    for (const int32_t phase : {0, 3})
    {
        iPhoneTouchValue touch;
        touch.fingerId = 0;
        touch.positionX = 522.0f;
        touch.positionY = 384.0f;
        touch.tapCount = 1;
        touch.phase = phase;
        ASSERT_TRUE(iPhoneInput::AddTouch(touch));
        iPhoneInput::UpdateTouches();
        m_World.Frame();
    }
    // An extra update and frame after the lift show that the finished touch delivers nothing more.
    iPhoneInput::UpdateTouches();
    m_World.Frame();
    iPhoneInput::ClearTouches();
    EXPECT_EQ(JoinedLog(), "onPress(true):upper,OnPress(true):upper,onSelect(true):upper,OnSelect(true):upper,"
                           "onPress(false):upper,OnPress(false):upper,onClick:upper,OnClick:upper,"
                           "listener click:upper");
}

TEST_F(EventCameraTest, OnlyTheHandlingCameraProcessesAndWatchesTheScreenOncePerChange)
{
    UICamera* top = EventCamera("top", 2.0f);
    UICamera* other = EventCamera("other", 1.0f);
    Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    UICamera::screenResized = UICamera::ScreenResizedCallback::Create(&CountResize);
    Resizes() = 0;
    // The stored size is set to the real one, so the first LateUpdate finds no difference and the
    // later count starts from a true 0.
    UICamera::screenWidth = 1024;
    UICamera::screenHeight = 768;

    // Held in Update, except when update processing is skipped; a late
    // processing phase still runs with it skipped.
    Touches() = {TouchSample{1, 0, Vector2{512.0f, 384.0f}, 1}};
    // Three calls must leave the waiting touch alone: Update on the camera that does not handle
    // events, Update while update processing is skipped, and LateUpdate on the wrong camera. The
    // fourth call, LateUpdate on the top camera, makes the record.
    other->Update();
    EXPECT_EQ(UICamera::activeTouches->get_Count(), 0);
    UICamera::skipUpdateProcessing = true;
    top->Update();
    EXPECT_EQ(UICamera::activeTouches->get_Count(), 0);
    top->processingPhase = UICamera::InLateUpdate;
    other->LateUpdate();
    EXPECT_EQ(UICamera::activeTouches->get_Count(), 0);
    top->LateUpdate();
    EXPECT_EQ(UICamera::activeTouches->get_Count(), 1);
    EXPECT_EQ(JoinedLog(), "OnPress(true):button,OnSelect(true):button");
    // The current camera and the pointer id hold only while events are being processed. Afterwards
    // they are back at null and -100, so code that runs later cannot mistake them for live values.
    EXPECT_EQ(UICamera::current, nullptr);
    EXPECT_EQ(UICamera::activePointerId, -100);

    // The screen size is watched by the handling camera's LateUpdate only.
    EXPECT_EQ(Resizes(), 0);
    Touches().clear();
    SetCurrentScreenSize(800, 600);
    other->LateUpdate();
    EXPECT_EQ(Resizes(), 0);
    // Called twice for one change: the first call reports the resize and stores the new size, so
    // the second finds nothing new.
    top->LateUpdate();
    top->LateUpdate();
    EXPECT_EQ(Resizes(), 1);
    EXPECT_EQ(UICamera::screenWidth, 800);
}

TEST_F(EventCameraTest, LeavingThePressedObjectDragsAtOnceAndReleasingElsewhereDrops)
{
    UICamera* cam = EventCamera("eye");
    UIPanel* panel = Panel("panel");
    Widget("source", panel, 0, -50.0f, 0.0f);
    Widget("target", panel, 0, 50.0f, 0.0f);
    // Pressed 1 pixel left of the border, moved over it beyond the click
    // distance.
    Touch(cam, 1, 0, -1.0f, 0.0f);
    CallLog().clear();
    Touch(cam, 1, 1, 60.0f, 0.0f);
    // The source ends at x = 0 and the target begins there. One move to 60 yields the whole chain:
    // the drag starts, the source is told it is over and then out of itself, the target is
    // entered, and the drag follows last.
    EXPECT_EQ(JoinedLog(), "OnDragStart:source,OnDragOver(source):source,OnDragOut(source):source,"
                           "OnDragOver(source):target,OnDrag:source");
    CallLog().clear();
    Touch(cam, 1, 3, 60.0f, 0.0f);
    // On release the target is left before the drag ends, and the drop comes last, after the
    // source's own release. There is no click, as the finger has travelled 61 pixels.
    EXPECT_EQ(JoinedLog(), "OnDragOut(source):target,OnDragEnd:source,OnPress(false):source,OnDrop(source):target");
    EXPECT_EQ(UICamera::get_dragSourceCount(), 0);
}

// The toolkit's own responders on the widgets of a drag: the event camera's
// press, drag over, drag out, drop and double tap reach event triggers (their
// lists run), forwarders (they re-send to their target), play-tween and
// button components (they take their drag states), play-animation and
// play-sound components.
TEST_F(EventCameraTest, ADragAndADoubleTapReachTheToolkitsResponders)
{
    UICamera* cam = EventCamera("eye");
    UIPanel* panel = Panel("panel");
    GameObject* source = Widget("source", panel, 0, -50.0f, 0.0f);
    GameObject* target = Widget("target", panel, 0, 50.0f, 0.0f);
    GameObject* heard = MakeObject("heard");
    Add<EventProbe>(heard);
    // One listener object per list, so the log names the list that ran.
    auto listen = [&](EventDelegate::List* list, const char* name)
    {
        GameObject* go = MakeObject(name);
        // The entry is bound to the component and to the text "Note", which EventProbe registers
        // in DefineClass; the log then reads "note:" and the name of the list.
        list->Add(ro2ded::New<EventDelegate>(Add<EventProbe>(go), Text("Note")));
    };
    UIEventTrigger* sourceTrigger = Add<UIEventTrigger>(source);
    listen(sourceTrigger->onPress, "pressList");
    listen(sourceTrigger->onRelease, "releaseList");
    listen(sourceTrigger->onSelect, "selectList");
    listen(sourceTrigger->onDragEnd, "dragEndList");
    UIEventTrigger* targetTrigger = Add<UIEventTrigger>(target);
    listen(targetTrigger->onDragOver, "dragOverList");
    listen(targetTrigger->onDragOut, "dragOutList");
    listen(targetTrigger->onDoubleClick, "doubleClickList");
    UIForwardEvents* forward = Add<UIForwardEvents>(target);
    // Only the kinds switched on below are sent on. Drag over and drag out are not among them, so
    // the exact logs of the drag hold no such entry for this object.
    forward->target = heard;
    forward->forwardDrop = true;
    forward->forwardPress = true;
    forward->forwardSelect = true;
    forward->forwardDoubleClick = true;
    UIPlayTween* play = Add<UIPlayTween>(target);
    // A drag over the widget counts as a hover for this trigger: activated is set when the drag
    // enters and cleared when it leaves.
    play->trigger = UIPlayTrigger::Hover;
    // A button the drag did not start on takes the pressed colour only when
    // it highlights on any drag.
    UIButton* colour = Add<UIButton>(target);
    colour->colourTarget = target;
    colour->highlightOnAnyDrag = true;
    Add<UIPlayAnimation>(target)->trigger = UIPlayTrigger::Select;
    Add<UIPlaySound>(target);

    Touch(cam, 1, 0, -1.0f, 0.0f);
    EXPECT_NE(JoinedLog().find("note:pressList"), std::string::npos) << JoinedLog();
    EXPECT_NE(JoinedLog().find("note:selectList"), std::string::npos) << JoinedLog();
    CallLog().clear();
    Touch(cam, 1, 1, 60.0f, 0.0f);
    // The probe was added to the widget before the trigger, and its entry comes before the note of
    // the list that the same message runs.
    EXPECT_EQ(JoinedLog(), "OnDragStart:source,OnDragOver(source):source,OnDragOut(source):source,"
                           "OnDragOver(source):target,note:dragOverList,OnDrag:source");
    EXPECT_TRUE(play->activated);
    EXPECT_EQ(colour->get_state(), UIButton::State::Pressed);
    CallLog().clear();
    Touch(cam, 1, 3, 60.0f, 0.0f);
    // The drop appears twice because the forwarder sends it on: first at the target, then at its
    // listener. The press flag is on as well, but the release goes to the source, so nothing of it
    // is forwarded.
    EXPECT_EQ(JoinedLog(), "OnDragOut(source):target,note:dragOutList,OnDragEnd:source,note:dragEndList,"
                           "OnPress(false):source,note:releaseList,OnDrop(source):target,OnDrop(source):heard");
    EXPECT_FALSE(play->activated);
    EXPECT_EQ(colour->get_state(), UIButton::State::Normal);

    Advance(1.0);
    CallLog().clear();
    // Another finger id with a tap count of 2: a single press and lift is enough for the double
    // click.
    Touch(cam, 2, 0, 50.0f, 0.0f, 2);
    Touch(cam, 2, 3, 50.0f, 0.0f, 2);
    const std::string log = JoinedLog();
    // Only the presence of the entries is checked, since several responders on one widget answer
    // the same messages and their full order is not the point here.
    for (const char* heardHere : {"OnPress(true):heard", "OnPress(false):heard", "OnSelect(true):heard",
                                  "OnDoubleClick:target", "note:doubleClickList", "OnDoubleClick:heard"})
        EXPECT_NE(log.find(heardHere), std::string::npos) << heardHere << " in " << log;
}

TEST_F(EventCameraTest, AJoystickButtonTakesTheSchemeToTheControllerAndMovingTheMouseBringsItBack)
{
    UICamera* cam = EventCamera("eye");
    UICamera::onSchemeChanged = UICamera::SchemeChangedCallback::Create(&CountSchemeChange);
    UICamera::current = cam;
    UICamera::SetControlScheme(UICamera::Mouse);
    SchemeChanges() = 0;
    KeysDown() = {330};
    cam->PollKeysAndController();
    EXPECT_EQ(UICamera::GetControlScheme(), UICamera::Controller);
    EXPECT_EQ(SchemeChanges(), 1);
    // A locking cursor's jump is not movement for two polls.
    EXPECT_EQ(UICamera::mousePointers->Data()[0]->skipDeltaFrames, 2);

    // Keypad Enter stands for Return: it presses the controller target.
    GameObject* target = Widget("target", Panel("panel"), 0, 0.0f, 0.0f);
    UICamera::controllerPointer->underPointer = target;
    KeysDown() = {271};
    cam->PollKeysAndController();
    // Position 0 means that the press opens the log: nothing was delivered before it, not even a
    // key report.
    EXPECT_EQ(JoinedLog().find("OnPress(true):target"), 0u) << JoinedLog();
    EXPECT_EQ(UICamera::controllerPointer->pressedObject, target);
    EXPECT_EQ(UICamera::GetControlScheme(), UICamera::Controller);
    // Its release ends the press and clicks, as Return's does.
    UICamera::keyDownHook = UICamera::KeyQuery::Create(&NoKey);
    UICamera::keyUpHook = UICamera::KeyQuery::Create(&KeyIsDown);
    cam->PollKeysAndController();
    EXPECT_EQ(UICamera::controllerPointer->pressedObject, nullptr);
    EXPECT_NE(JoinedLog().find("OnClick:target"), std::string::npos) << JoinedLog();
    // The hooks go back to playing pressed keys, which the KeyDirection cases at the end depend
    // on.
    UICamera::keyDownHook = UICamera::KeyQuery::Create(&KeyIsDown);
    UICamera::keyUpHook = UICamera::KeyQuery::Create(&NoKey);

    // An unchanged scheme changes nothing, not even the key code.
    UICamera::SetCurrentKeyCode(331);
    SchemeChanges() = 0;
    UICamera::SetControlScheme(UICamera::Controller);
    EXPECT_EQ(UICamera::currentKeyCode, 331);

    UICamera::SetCurrentKeyCode(323);
    // The left mouse button's code brings the mouse scheme back from the controller, with one
    // change announced.
    EXPECT_EQ(UICamera::GetControlScheme(), UICamera::Mouse);
    EXPECT_EQ(SchemeChanges(), 1);

    struct Case
    {
        std::vector<int32_t> down;
        int32_t direction;
        int32_t key;
    };
    // The order of the cases matters. With no key down the direction is 0 and the key code stays
    // at the 274 of the case before; with both down the first key wins.
    for (const Case& c : {Case{{273}, 1, 273}, Case{{274}, -1, 274}, Case{{}, 0, 274}, Case{{273, 274}, 1, 273}})
    {
        KeysDown() = c.down;
        EXPECT_EQ(UICamera::KeyDirection(273, 274), c.direction);
        EXPECT_EQ(UICamera::currentKeyCode, c.key);
    }
}

TEST_F(EventCameraTest, AnOverrideReplacesDeliveryAndInactiveTargetsReceiveNothing)
{
    GameObject* a = MakeObject("a");
    Add<EventProbe>(a);
    // Two delegate objects over the same function are added, and the single send that follows is
    // logged once by each.
    UICamera::NotifyCallback* first = UICamera::NotifyCallback::Create(&OverrideDelivery);
    UICamera::add_notifyOverride(first);
    UICamera::add_notifyOverride(UICamera::NotifyCallback::Create(&OverrideDelivery));
    UICamera::SendNotification(a, Text("OnClick"), nullptr);
    EXPECT_EQ(JoinedLog(), "override OnClick:a,override OnClick:a");
    CallLog().clear();
    // Delegates are equal when their function is the same, not when they are the same object.
    // Removing the first one twice therefore takes both away and leaves null.
    UICamera::remove_notifyOverride(first);
    UICamera::remove_notifyOverride(first);
    EXPECT_EQ(UICamera::notifyOverride, nullptr);
    // Of the three sends from here on, one arrives: the second meets an inactive object and the
    // third has no target at all.
    UICamera::SendNotification(a, Text("OnClick"), nullptr);
    a->SetActive(false);
    UICamera::SendNotification(a, Text("OnClick"), nullptr);
    UICamera::SendNotification(nullptr, Text("OnClick"), nullptr);
    EXPECT_EQ(JoinedLog(), "OnClick:a");
}

TEST_F(EventCameraTest, TooltipsChangeOnceAndAnInactiveTooltipTargetIsCleared)
{
    UICamera* cam = EventCamera("eye");
    GameObject* a = MakeObject("a");
    GameObject* b = MakeObject("b");
    UICamera::onTooltip = UICamera::PointerBoolCallback::Create(&LogTooltip);
    // The result tells whether the target changed: true for a, false for a again, true for b. On a
    // change the old object is told to hide before the new one is told to show.
    EXPECT_TRUE(UICamera::SetTooltipTarget(a));
    EXPECT_FALSE(UICamera::SetTooltipTarget(a));
    EXPECT_TRUE(UICamera::SetTooltipTarget(b));
    EXPECT_EQ(JoinedLog(), "onTooltip(true):a,onTooltip(false):a,onTooltip(true):b");
    CallLog().clear();
    // Switched off while its tooltip is shown. The next frame clears the target and still tells
    // the delegate, so a listener can take the tooltip away.
    b->SetActive(false);
    cam->acceptTouch = false;
    cam->acceptMouse = false;
    cam->ProcessFrameInput();
    EXPECT_EQ(UICamera::get_tooltipTarget(), nullptr);
    EXPECT_EQ(JoinedLog(), "onTooltip(false):b");
}

// Each frame hands the camera's debug flag to the debug overlay, whose event
// read-out shows the camera's scheme and targets.
TEST_F(EventCameraTest, TheDebugFlagReachesTheOverlayAndItsReadOutShowsTheCamerasState)
{
    UICamera* cam = EventCamera("eye");
    cam->acceptTouch = false;
    cam->acceptMouse = false;
    cam->debugOverlay = true;
    cam->ProcessFrameInput();
    EXPECT_TRUE(UIDebugOverlay::get_ShowEvents());
    GameObject* a = MakeObject("a");
    UICamera::hoverTarget = a;
    UICamera::SetControlScheme(UICamera::Controller);
    const UIDebugOverlay::EventSource& source = UIDebugOverlay::Events();
    // The overlay reaches the camera through a table of functions that the camera fills in. The
    // check ends the test here instead of calling an empty entry below.
    ASSERT_NE(source.hoveredObject, nullptr);
    EXPECT_EQ(source.hoveredObject(), a);
    EXPECT_EQ(ro2ded::ToUtf8(source.controlSchemeName()), "Controller");
    EXPECT_EQ(source.countActiveInputs(), UICamera::CountInputSources());
    cam->debugOverlay = false;
    cam->ProcessFrameInput();
    EXPECT_FALSE(UIDebugOverlay::get_ShowEvents());
    // The object goes away with the scene, so the static target is cleared first.
    UICamera::hoverTarget = nullptr;
}

// The mouse read from the engine's input: hover, then a press and release
// without movement.
TEST_F(EventCameraTest, AStillMouseClickPressesReleasesRestoresTheHoverAndClicks)
{
    // Here the mouse comes from the engine's input manager, which the fixture does not make. The
    // test puts one into the slot and at its end empties the slot before deleting it.
    InputManager* input = CreateObject<InputManager>();
    input->Reset();
    SetManagerPtrInContext(kInputManager, input);
    UICamera* cam = EventCamera("eye");
    cam->acceptTouch = false;
    cam->acceptKeyboard = false;
    cam->acceptController = false;
    Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    // The camera's Awake chose the touch scheme, which ignores the mouse
    // until a button goes down; this player has used the mouse before.
    EXPECT_EQ(UICamera::GetControlScheme(), UICamera::Touch);
    UICamera::SetControlScheme(UICamera::Mouse);
    input->SetMousePosition(Vector2f(512.0f, 384.0f));
    cam->ProcessFrameInput();
    EXPECT_EQ(JoinedLog(), "OnHover(true):button");
    CallLog().clear();
    // Press and release each get an input frame of their own, 0.05 s apart, with the mouse at
    // rest, so neither the travel nor the time can spoil the click.
    for (const bool down : {true, false})
    {
        // The new input frame is opened before the key state is set, so the change belongs to the
        // frame that the camera is about to process.
        input->NewFrame();
        Advance(0.05);
        input->SetKeyState(323, down);
        cam->ProcessFrameInput();
    }
    EXPECT_EQ(JoinedLog(), "OnPress(true):button,OnSelect(true):button,OnPress(false):button,OnHover(true):button,"
                           "OnClick:button");
    EXPECT_EQ(UICamera::GetControlScheme(), UICamera::Mouse);

    // The controller hides and locks the cursor (a stand-in here); its jump is
    // no movement for two polls, and the third movement brings the mouse
    // scheme back.
    UICamera::current = cam;
    // The scheme is changed while this camera is the current one, as it would be during its own
    // processing, and the current camera is cleared again afterwards.
    UICamera::SetControlScheme(UICamera::Controller);
    UICamera::current = nullptr;
    EXPECT_EQ(UICamera::mousePointers->Data()[0]->skipDeltaFrames, 2);
    for (int32_t poll = 1; poll <= 3; ++poll)
    {
        input->NewFrame();
        Advance(0.05);
        // The mouse moves 10 pixels before each poll: 522, 532, 542. The first two moves are used
        // up by the two skipped polls, so only the third brings the mouse scheme back.
        input->SetMousePosition(Vector2f(512.0f + 10.0f * static_cast<float>(poll), 384.0f));
        cam->ProcessFrameInput();
        EXPECT_EQ(UICamera::GetControlScheme(), poll < 3 ? UICamera::Controller : UICamera::Mouse) << poll;
    }
    SetManagerPtrInContext(kInputManager, nullptr);
    ::Object::Delete(input);
}

// A script that polls the mouse as a touch: a held left button presses the
// widget under it as a finger would, with the press time, the pointer's place
// and the active touch kept for the press, and its release clicks.
TEST_F(EventCameraTest, AScriptPollingTheMouseAsATouchPressesAndClicksTheWidgetUnderIt)
{
    InputManager* input = CreateObject<InputManager>();
    input->Reset();
    SetManagerPtrInContext(kInputManager, input);
    UICamera* cam = EventCamera("eye");
    Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    // The method is found by name in the class record and called through it, the way a script
    // would. An error raised by the call comes back as text in "raised", which has to stay empty.
    const ro2ded::MethodInfo* poll = managed_member_table::FindMember(ro2ded::ClassOf<UICamera>(), "PollMouseAsTouch");
    ASSERT_NE(nullptr, poll);
    std::string raised;
    input->SetMousePosition(Vector2f(512.0f, 384.0f));
    managed_member_table::Call(poll, cam, &raised);
    EXPECT_EQ("", raised);
    EXPECT_EQ(JoinedLog(), ""); // no button: nothing to poll
    struct Step
    {
        bool down;
        float x;
        const char* log;
        int32_t touches;
    };
    const Step steps[] = {
        {true, 512.0f, "OnPress(true):button,OnSelect(true):button", 1},
        {true, 514.0f, "", 1},
        {false, 514.0f, "OnPress(false):button,OnClick:button", 0},
    };
    // The second step moves 2 pixels with the button held, too little for a drag, so it logs
    // nothing and the touch stays active. The third releases at the same place, which clicks and
    // removes the touch.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.log);
        CallLog().clear();
        input->NewFrame();
        Advance(0.05);
        input->SetMousePosition(Vector2f(step.x, 384.0f));
        input->SetKeyState(323, step.down);
        managed_member_table::Call(poll, cam, &raised);
        EXPECT_EQ("", raised);
        EXPECT_EQ(JoinedLog(), step.log);
        EXPECT_EQ(UICamera::activeTouches->get_Count(), step.touches);
        // The place is kept in the record of the left button too, so it has to follow the mouse in
        // every step, also in the one that logs nothing.
        EXPECT_EQ(UICamera::mousePointers->Data()[0]->position.x, step.x);
    }
    SetManagerPtrInContext(kInputManager, nullptr);
    ::Object::Delete(input);
}

// A hovering mouse through the camera's frame input: the hovered widget's
// forwarder re-sends the hover and the wheel, its drag object takes the
// wheel as momentum and its rotation effect starts turning it.
TEST_F(EventCameraTest, AHoveringMouseWheelReachesTheHoveredWidgetsResponders)
{
    InputManager* input = CreateObject<InputManager>();
    input->Reset();
    SetManagerPtrInContext(kInputManager, input);
    UICamera* cam = EventCamera("eye");
    cam->acceptTouch = false;
    cam->acceptKeyboard = false;
    cam->acceptController = false;
    // The scripted axis stands for the wheel.
    cam->scrollAxis = Text("Vertical");
    GameObject* button = Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    GameObject* heard = MakeObject("heard");
    Add<EventProbe>(heard);
    UIForwardEvents* forward = Add<UIForwardEvents>(button);
    forward->target = heard;
    forward->forwardHover = true;
    forward->forwardScroll = true;
    UIDragObject* drag = Add<UIDragObject>(button);
    drag->scrollMomentum = Vector3{0.0f, 1.0f, 0.0f};
    UIButtonRotation* turn = Add<UIButtonRotation>(button);
    turn->hoverValue = Vector3{0.0f, 0.0f, 30.0f};
    UICamera::SetControlScheme(UICamera::Mouse);
    input->SetMousePosition(Vector2f(512.0f, 384.0f));
    cam->ProcessFrameInput();
    // The forwarder has its hover flag set, so the listening object hears the same message right
    // after the widget itself.
    EXPECT_EQ(JoinedLog(), "OnHover(true):button,OnHover(true):heard");
    EXPECT_NE(nullptr, button->GetComponent<TweenRotation>()) << "the hover turns the widget";
    CallLog().clear();
    // An axis value of 0.5 appears as "OnScroll(5)", because the probe logs ten times the delta.
    StickValue() = 0.5f;
    input->NewFrame();
    // The second frame leaves the mouse where it was, so no new hover is logged and the wheel
    // stands alone in the log.
    Advance(0.05);
    cam->ProcessFrameInput();
    EXPECT_EQ(JoinedLog(), "OnScroll(5):button,OnScroll(5):heard");
    EXPECT_LT(drag->scroll.y, 0.0f) << "the wheel up pushes the momentum down";
    StickValue() = 0.0f;
    SetManagerPtrInContext(kInputManager, nullptr);
    ::Object::Delete(input);
}

TEST_F(EventCameraTest, WorldCamerasTargetTheNearestBodyOwnerUnlessAPanelIntervenes)
{
    UICamera* cam = EventCamera("eye");
    cam->raycastMode = UICamera::World3D;
    GameObject* body = MakeObject("body");
    Add<DazazEngine::Rigidbody>(body);
    // The collider sits on the child and the rigid body on the parent, so the hit object and the
    // target differ unless a rule keeps them together.
    GameObject* part = MakeObject("part", body);
    Add<DazazEngine::BoxCollider>(part)->BoxColliderSetSize(Vector3{100.0f, 100.0f, 1.0f});
    struct Case
    {
        bool direct;
        bool panelBetween;
        const char* target;
    };
    // By default the target is the owner of the body above the collider. Direct hits keep the
    // collider's own object, and so does a panel on the way up. The panel is added in the last
    // case and stays, so that case has to remain last.
    for (const Case c : {Case{false, false, "body"}, Case{true, false, "part"}, Case{false, true, "part"}})
    {
        cam->hitCollidersDirectly = c.direct;
        if (c.panelBetween)
            Add<UIPanel>(part);
        ASSERT_TRUE(UICamera::Raycast(Screen(0.0f, 0.0f)));
        EXPECT_EQ(Name(UICamera::rayHitObject), c.target) << c.direct << c.panelBetween;
        // The box is 1 thick and centred on z = 0, so the ray enters it at -0.5.
        EXPECT_EQ(UICamera::lastHitPoint.z, -0.5f);
    }
    // A range shorter than the way to the collider misses it.
    cam->raycastRange = 5.0f;
    EXPECT_FALSE(UICamera::Raycast(Screen(0.0f, 0.0f)));
}

// The 2D modes take the point where the camera ray meets the plane z = 0
// and ask the 2D world what overlaps it.
class EventCamera2DTest : public EventCameraTest
{
protected:
    void SetUp() override
    {
        // The 2D module starts before the base fixture builds its world, and TearDown goes the
        // other way: first the world with its colliders, then the settings, then the module.
        InitializePhysics2DModule();
        EventCameraTest::SetUp();
        m_Settings = StartPhysics2DSettings();
    }
    void TearDown() override
    {
        EventCameraTest::TearDown();
        StopPhysics2DSettings(m_Settings);
        CleanupPhysics2DModule();
    }
    // A 100 x 100 widget with a 2D box collider, centred at (x, y, z).
    GameObject* Widget2D(const char* name, UIPanel* panel, int32_t depth, float x, float y, float z = 0.0f)
    {
        GameObject* go = MakeObject(name, panel->get_gameObject());
        go->get_transform()->TransformSetPosition(Vector3{x, y, z});
        UIWidget* w = Add<UIWidget>(go);
        w->depth = depth;
        w->panel = panel;
        m_Widgets.push_back(w);
        // These widgets carry no probe, since the 2D tests look at the object that was hit and not
        // at messages.
        Add<DazazEngine::BoxCollider2D>(go)->BoxCollider2DSetSize(DazazEngine::Vector2{100.0f, 100.0f});
        return go;
    }
    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(EventCamera2DTest, TheEventPlaneIsMetOnlyInFrontOfTheRay)
{
    struct Case
    {
        DazazEngine::Vector3 origin, direction;
        bool hit;
        DazazEngine::Vector3 point;
    } cases[] = {
        {{3, 4, -10}, {0, 0, 1}, true, {3, 4, 0}}, {{0, 0, -10}, {0.6f, 0, 0.8f}, true, {7.5f, 0, 0}},
        {{0, 0, 10}, {0, 0, -1}, true, {0, 0, 0}}, {{0, 0, -10}, {1, 0, 0}, false, {}},
        {{0, 0, -10}, {0, 0, -1}, false, {}},      {{0, 0, 0}, {0, 0, 1}, false, {}},
    };
    // From z = -10 along (0.6, 0, 0.8) the plane is 10 / 0.8 = 12.5 away, which gives x = 12.5 *
    // 0.6 = 7.5. The misses are a ray parallel to the plane, one that points away from it and one
    // that starts on it.
    for (const Case& c : cases)
    {
        DazazEngine::Ray ray;
        ray.m_Origin = c.origin;
        ray.m_Direction = c.direction;
        // Starts at -1, a value that none of the cases expects, so a hit that did not write the
        // point would fail the comparison.
        DazazEngine::Vector3 point{-1, -1, -1};
        EXPECT_EQ(c.hit, UICamera::RaycastPlane2D(ray, point)) << c.origin.z << " " << c.direction.x;
        if (c.hit)
        {
            EXPECT_NEAR(c.point.x, point.x, 1e-5f);
            EXPECT_NEAR(c.point.y, point.y, 1e-5f);
            EXPECT_NEAR(0.0f, point.z, 1e-5f);
        }
    }
}

TEST_F(EventCamera2DTest, World2DCamerasTargetTheOverlapping2DBodyOwnerUnlessAPanelIntervenes)
{
    UICamera* cam = EventCamera("eye");
    cam->raycastMode = UICamera::World2D;
    GameObject* body = MakeObject("body");
    Add<DazazEngine::Rigidbody2D>(body);
    GameObject* part = MakeObject("part", body);
    // Depth plays no part in 2D: the collider stands behind the plane.
    part->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, 30.0f});
    Add<DazazEngine::BoxCollider2D>(part)->BoxCollider2DSetSize(DazazEngine::Vector2{100.0f, 100.0f});
    struct Case
    {
        bool direct;
        bool panelBetween;
        const char* target;
    };
    // The same three rules as for 3D bodies. The panel is again added in the last case and stays
    // on the object, so the order of the cases matters.
    for (const Case c : {Case{false, false, "body"}, Case{true, false, "part"}, Case{false, true, "part"}})
    {
        cam->hitCollidersDirectly = c.direct;
        if (c.panelBetween)
            Add<UIPanel>(part);
        // A pixel away from the centre, so that the hit point has to be the place on the plane,
        // 20, -30, 0, and not the collider's centre.
        ASSERT_TRUE(UICamera::Raycast(Screen(20.0f, -30.0f)));
        EXPECT_EQ(Name(UICamera::rayHitObject), c.target) << c.direct << c.panelBetween;
        EXPECT_EQ(UICamera::lastHitPoint.z, 0.0f);
        EXPECT_NEAR(UICamera::lastHitPoint.x, 20.0f, 1e-3f);
        EXPECT_NEAR(UICamera::lastHitPoint.y, -30.0f, 1e-3f);
    }
    // Outside the box, or on a layer the camera does not receive, nothing.
    EXPECT_FALSE(UICamera::Raycast(Screen(80.0f, 0.0f)));
    // ~1 takes out layer 0, where the objects of this test are, and keeps all other layers.
    cam->receiverMask = ~1;
    EXPECT_FALSE(UICamera::Raycast(Screen(0.0f, 0.0f)));
    // A camera behind the plane looking away never meets it.
    cam->receiverMask = -1;
    // The camera now stands at z = 10 and still looks along +z, so the plane z = 0 lies behind it.
    cam->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, 10.0f});
    EXPECT_FALSE(UICamera::Raycast(Screen(0.0f, 0.0f)));
}

TEST_F(EventCamera2DTest, UI2DCamerasPickTheDeepestVisibleWidgetUnderThePoint)
{
    UICamera* cam = EventCamera("eye");
    cam->raycastMode = UICamera::UI2D;
    UIPanel* panel = Panel("panel");
    // Both widgets cover the centre: this one spans -50 to 50 and the other -40 to 60. The other
    // stands behind at z = 5 and must win by its depth of 5 against 1.
    Widget2D("low", panel, 1, 0.0f, 0.0f, -5.0f);
    GameObject* high = Widget2D("high", panel, 5, 10.0f, 0.0f, 5.0f);
    ASSERT_TRUE(UICamera::Raycast(Screen(0.0f, 0.0f)));
    EXPECT_EQ(Name(UICamera::rayHitObject), "high");
    EXPECT_EQ(UICamera::lastHitPoint.z, 0.0f);
    EXPECT_EQ(UICamera::hitList->size, 0);

    // A widget hidden by its alpha is no candidate; the other one wins.
    high->GetComponent<UIWidget>()->finalAlpha = 0.0f;
    ASSERT_TRUE(UICamera::Raycast(Screen(0.0f, 0.0f)));
    EXPECT_EQ(Name(UICamera::rayHitObject), "low");

    // One overlap: the widget tests and the panel clip decide, no depth test.
    UIPanel* clip = Panel("clip", 2);
    clip->set_clipping(UIPanelClipping::CullOnly);
    Widget2D("clipped", clip, 9, 180.0f, 0.0f);
    // At x = 200 only the clipped widget, which spans 130 to 230, is met, and its panel culls
    // beyond 150. Its depth of 9 does not help it.
    EXPECT_FALSE(UICamera::Raycast(Screen(200.0f, 0.0f)));
    Widget2D("single", panel, 0, -300.0f, 200.0f);
    ASSERT_TRUE(UICamera::Raycast(Screen(-300.0f, 200.0f)));
    EXPECT_EQ(Name(UICamera::rayHitObject), "single");
    EXPECT_FALSE(UICamera::Raycast(Screen(-400.0f, -300.0f)));
}

TEST_F(EventCameraTest, TheClassStartUpInstallsTheDefaultHooksAroundReplacedOnes)
{
    // One hook keeps the fixture's function and two are emptied below, so the start-up has to fill
    // the gaps without touching what is already set.
    UICamera::KeyQuery* replaced = UICamera::keyDownHook;
    UICamera::keyUpHook = nullptr;
    UICamera::mouseHook = nullptr;
    UICamera::EnsurePointers();
    EXPECT_EQ(UICamera::keyDownHook, replaced);
    ASSERT_NE(UICamera::keyUpHook, nullptr);
    ASSERT_NE(UICamera::mouseHook, nullptr);
    // Negative ids belong to the mouse: -1 is record 0 and -2 is record 1. The hook hands out the
    // existing mouse record and makes no touch for it.
    EXPECT_EQ(UICamera::touchHook->Invoke(-2, true), UICamera::mousePointers->Data()[1]);
    // The flag says whether a missing record may be made. Id 8 is made here and found again with
    // false; id 9 was not made, so false gives null.
    PointerState* touch = UICamera::touchHook->Invoke(8, true);
    EXPECT_EQ(UICamera::touchHook->Invoke(8, false), touch);
    EXPECT_EQ(UICamera::touchHook->Invoke(9, false), nullptr);
    // Removing an id that has no record must do nothing; the removal of 8 afterwards still finds
    // its own.
    UICamera::removeTouchHook->Invoke(9);
    UICamera::removeTouchHook->Invoke(8);
    EXPECT_EQ(UICamera::activeTouches->get_Count(), 0);
}

TEST_F(EventCameraTest, AControllerHoverTakesTheSelectionAwayAndListenersSeeTheCameraOfTheirLayer)
{
    EventCamera("all", 1.0f);
    UICamera* ui = EventCamera("ui", 2.0f);
    // This camera draws layer 5 and nothing else, and the button is put on that layer below.
    // Listeners are expected to see this camera as the current one while the button is hovered.
    ui->get_engineCamera()->set_cullingMask(1 << 5);
    GameObject* field = MakeObject("field");
    Add<EventProbe>(field);
    GameObject* button = MakeObject("button");
    Add<EventProbe>(button);
    button->set_layer(5);
    UICamera::set_selectionTarget(field);
    UICamera::SetControlScheme(UICamera::Controller);
    UICamera::onHover = UICamera::PointerBoolCallback::Create(&LogHoverCamera);
    CallLog().clear();
    UICamera::set_objectUnderPointer(button);
    // The field loses the selection before the button hears of the hover. The delegate's entry
    // names the camera and the pointer id as they stood during the call; the checks below show
    // them given back.
    EXPECT_EQ(JoinedLog(), "OnSelect(false):field,onHover(true):button in ui pointer -100,OnHover(true):button");
    EXPECT_EQ(UICamera::get_selectionTarget(), nullptr);
    EXPECT_EQ(UICamera::current, nullptr);
    EXPECT_EQ(UICamera::activePointer, nullptr);
}

// An object with key navigation that gains the hover, the selection or a
// press becomes the controller's object, so that arrow keys go on from it;
// an object without navigation leaves the controller where it was.
TEST_F(EventCameraTest, ANavigableObjectThatIsHoveredSelectedOrPressedBecomesTheControllersObject)
{
    UICamera* cam = EventCamera("eye");
    UIPanel* panel = Panel("panel");
    const struct
    {
        const char* focus;
        float x;
        // Gives the focus to the object centred at (x, y).
        std::function<void(GameObject*, float, float)> give;
    } cases[] = {
        {"hover", -300.0f, [](GameObject* go, float, float) { UICamera::set_objectUnderPointer(go); }},
        {"selection", 0.0f, [](GameObject* go, float, float) { UICamera::set_selectionTarget(go); }},
        {"press", 300.0f,
         [&](GameObject*, float x, float y)
         {
             // A full tap with a second's pause after it, so the gesture is finished when the test
             // looks at the controller.
             Touch(cam, 7, 0, x, y);
             Advance(0.1);
             Touch(cam, 7, 3, x, y);
             Advance(1.0);
         }},
    };
    // The loop reads controllerPointer before any input has been processed, so the pointer records
    // have to exist by then.
    UICamera::EnsurePointers();
    for (const auto& c : cases)
    {
        // Each case has its own column at x = -300, 0 or 300, with the plain widget at y = 150 and
        // the navigable one at -150, so a touch cannot land on a neighbour.
        GameObject* plain = Widget((std::string(c.focus) + " plain").c_str(), panel, 0, c.x, 150.0f);
        GameObject* navigable = Widget((std::string(c.focus) + " navigable").c_str(), panel, 0, c.x, -150.0f);
        Add<UIKeyNavigation>(navigable);
        GameObject* before = UICamera::controllerPointer->underPointer;
        // The plain object goes first and is compared with what the controller held before, which
        // from the second case on is the navigable object of the case before.
        c.give(plain, c.x, 150.0f);
        EXPECT_EQ(UICamera::controllerPointer->underPointer, before) << c.focus;
        c.give(navigable, c.x, -150.0f);
        EXPECT_EQ(UICamera::controllerPointer->underPointer, navigable) << c.focus;
    }
    UIKeyNavigation::ForgetStatics();
}
// While a popup list is open the keys and the controller are still polled
// (even with key events blocked), and under the controller the popup list
// takes the events meant for the object it was opened from.
TEST_F(EventCameraTest, AnOpenPopupListTakesTheControllerEventsOfItsSource)
{
    UICamera* cam = EventCamera("eye");
    GameObject* source = Widget("source", Panel("panel"), 0, 0.0f, 0.0f);
    GameObject* other = Widget("other", Panel("panel 2"), 0, 300.0f, 0.0f);
    GameObject* popupObject = MakeObject("popup");
    Add<EventProbe>(popupObject);
    UIPopupList* popup = Add<UIPopupList>(popupObject);
    popup->source = source;
    UICamera::current = cam;
    UICamera::SetControlScheme(UICamera::Controller);
    UICamera::controllerPointer->underPointer = source;
    UICamera::set_keyEventsBlocked(true);
    // The stick is held past its limit for the whole test, so whenever the controller is polled it
    // has something to deliver.
    StickValue() = -0.8f;

    // Closed: blocked keys leave the controller unpolled.
    Advance(0.5);
    cam->ProcessFrameInput();
    EXPECT_EQ(JoinedLog(), "");

    UIPopupList::current = popup;
    UIPopupList::mChild = MakeObject("drop-down");
    EXPECT_FALSE(UICamera::get_keyEventsBlocked());
    // Half a second is longer than the repeat time of the stick, so a missing event could not be
    // blamed on the wait.
    Advance(0.5);
    cam->ProcessFrameInput();
    EXPECT_EQ(JoinedLog(), "OnNavigate(274):popup");

    CallLog().clear();
    // Three sends: to an unrelated object, to the source under the controller, and to the source
    // under the mouse. Only the second is moved to the popup list.
    UICamera::SendNotification(other, Text("OnClick"), nullptr);
    UICamera::SendNotification(source, Text("OnClick"), nullptr);
    UICamera::SetControlScheme(UICamera::Mouse);
    UICamera::SendNotification(source, Text("OnClick"), nullptr);
    EXPECT_EQ(JoinedLog(), "OnClick:other,OnClick:popup,OnClick:source")
        << "only the source's events move, and only under the controller";
    UIPopupList::ForgetStatics();
}

// The cancel button under the controller, on an open popup list's source:
// the event camera hands the key to the popup list, which closes.
TEST_F(EventCameraTest, TheCancelKeyOnAnOpenPopupListsSourceClosesIt)
{
    UICamera* cam = EventCamera("eye");
    GameObject* source = Widget("source", Panel("panel"), 0, 0.0f, 0.0f);
    UIPopupList* popup = Add<UIPopupList>(MakeObject("popup"));
    popup->source = source;
    // The key can reach the popup list only if three things are set up: the controller scheme, the
    // controller pointing at the source, and an open list that names this source.
    UICamera::current = cam;
    UICamera::SetControlScheme(UICamera::Controller);
    UICamera::controllerPointer->underPointer = source;
    UIPopupList::current = popup;
    UIPopupList::mChild = MakeObject("drop-down");
    ASSERT_TRUE(UIPopupList::get_isOpen());
    // The controller's cancel button: a keyboard key would bring the mouse
    // scheme back, and the key would stay with the source.
    KeysDown() = {cam->cancelKeySecondary};
    Advance(0.5);
    cam->ProcessFrameInput();
    EXPECT_EQ(nullptr, UIPopupList::mChild) << "closed by the key";
    KeysDown().clear();
    UIPopupList::ForgetStatics();
}

// A pressed object that is destroyed during the press counts as nothing
// pressed: the rest of the gesture raises no drag or click for it.
TEST_F(EventCameraTest, APressedObjectDestroyedDuringThePressGetsNoDragOrClick)
{
    UICamera* cam = EventCamera("eye");
    GameObject* button = Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    // With no fallback target, nothing else can take the place of the destroyed object under the
    // pointer.
    UICamera::fallbackTarget = nullptr;
    // The callbacks are plain functions, so they find the test's vector through this static
    // pointer. It is set to null at the end because the vector dies with the test.
    static std::vector<std::string>* seen = nullptr;
    std::vector<std::string> events;
    seen = &events;
    UICamera::onDragStart = UICamera::PointerCallback::Create(+[](GameObject*) { seen->push_back("drag start"); });
    UICamera::onDrag = UICamera::PointerVectorCallback::Create(+[](GameObject*, Vector2) { seen->push_back("drag"); });
    UICamera::onDragEnd = UICamera::PointerCallback::Create(+[](GameObject*) { seen->push_back("drag end"); });
    UICamera::onClick = UICamera::PointerCallback::Create(+[](GameObject*) { seen->push_back("click"); });
    // 60 pixels would be a drag and 0 pixels a click, so the two rounds cover both ways in which
    // the gesture could go on.
    for (const float travel : {60.0f, 0.0f})
    {
        events.clear();
        Touch(cam, 7, 0, 0.0f, 0.0f);
        // Shows that the press had taken hold before the object is destroyed; without it an empty
        // event list would prove nothing.
        ASSERT_EQ(UICamera::activeTouches->get_Item(0)->pressedObject, button);
        DazazEngine::Object::DestroyImmediate(button, false);
        Advance(0.1);
        Touch(cam, 7, 1, travel, 0.0f);
        Advance(0.1);
        Touch(cam, 7, 3, travel, 0.0f);
        EXPECT_EQ(events, std::vector<std::string>{}) << travel;
        EXPECT_EQ(UICamera::activeTouches->get_Count(), 0);
        Advance(1.0);
        // The next round needs a new button, since the old one was destroyed in the middle of its
        // press.
        button = Widget("button", Panel("panel"), 0, 0.0f, 0.0f);
    }
    seen = nullptr;
}
// A controller that points at nothing starts from the navigable object marked
// to start selected, else, with nothing hovered, from the first navigable one
// that is not explicit-only; outside the controller scheme it starts nowhere.
TEST_F(EventCameraTest, AControllerPointingAtNothingStartsFromANavigableObject)
{
    UICamera* cam = EventCamera("eye");
    UIPanel* panel = Panel("panel");
    GameObject* plain = Widget("plain", panel, 0, -300.0f, 0.0f);
    GameObject* first = Widget("first", panel, 0, -100.0f, 0.0f);
    GameObject* second = Widget("second", panel, 0, 100.0f, 0.0f);
    GameObject* marked = Widget("marked", panel, 0, 300.0f, 0.0f);
    UIKeyNavigation* explicitOnly = Add<UIKeyNavigation>(plain);
    // This widget is marked to start selected but takes explicit navigation only, so it is a trap:
    // in none of the cases may it be chosen, not even where it is the hovered object.
    explicitOnly->restriction = UIKeyNavigation::ExplicitOnly;
    explicitOnly->startsSelected = true;
    Add<UIKeyNavigation>(first);
    Add<UIKeyNavigation>(second);
    UIKeyNavigation* starter = Add<UIKeyNavigation>(marked);
    const struct
    {
        const char* name;
        int32_t scheme;
        bool markedStarts;
        GameObject* hovered;
        GameObject* expected;
    } cases[] = {
        {"marked", UICamera::Controller, true, nullptr, marked},
        {"marked over a hover", UICamera::Controller, true, plain, marked},
        {"first", UICamera::Controller, false, nullptr, first},
        {"hovered elsewhere", UICamera::Controller, false, plain, nullptr},
        {"mouse", UICamera::Mouse, true, nullptr, nullptr},
    };
    UICamera::EnsurePointers();
    UICamera::current = cam;
    for (const auto& c : cases)
    {
        UICamera::SetControlScheme(c.scheme);
        starter->startsSelected = c.markedStarts;
        UICamera::hoverTarget = c.hovered;
        // Cleared in each round, so the getter has to search; a target left from the case before
        // would be returned as it is.
        UICamera::controllerPointer->underPointer = nullptr;
        EXPECT_EQ(UICamera::get_navigationTarget(), c.expected) << c.name;
        // The getter also has an effect: the object it finds is stored in the controller's record
        // and, as checked below, becomes the hover target. If it finds none, the record stays
        // null.
        EXPECT_EQ(UICamera::controllerPointer->underPointer, c.expected) << c.name;
        if (c.expected != nullptr)
        {
            EXPECT_EQ(UICamera::hoverTarget, c.expected) << c.name;
        }
    }
    UIKeyNavigation::ForgetStatics();
}
} // namespace ui_camera_event_tests

namespace ui_camera_obsolete_tests
{
// The camera's four deprecated forms carry their notices in the class
// record; their replacements carry none.
TEST(EventCameraRecord, DeprecatedFormsCarryTheirObsoleteNotice)
{
    // This test stands outside the fixture and needs no scene: the notices belong to the class
    // record, which is there once the runtime has started.
    ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
    const char* position = "Use lastEventPosition instead. It handles controller input properly.";
    const char* observer = "Use delegates instead such as UICamera.onClick, UICamera.onHover, etc.";
    // An empty text here means that the method must carry no notice at all. The getter and setter
    // of one property each have an entry, since the notice is attached to the method.
    const std::pair<const char*, const char*> cases[] = {
        {"get_pressedSourceCount", "Use either 'CountInputSources()' or 'activeTouches.Count'"},
        {"get_lastPointerPosition", position},
        {"set_lastPointerPosition", position},
        {"get_legacyDragFlag", "Use new OnDragStart / OnDragOver / OnDragOut / OnDragEnd events instead"},
        {"get_eventObserver", observer},
        {"set_eventObserver", observer},
        {"get_lastEventPosition", ""},
        {"CountInputSources", ""},
    };
    for (const auto& [name, text] : cases)
    {
        const ro2ded::MethodInfo* method = ro2ded::GetClassMethod(ro2ded::ClassOf<UICamera>(), name);
        ASSERT_NE(nullptr, method) << name;
        // The lookup gives null for a method without a notice; the comparison below then uses an
        // empty text, so one table covers both kinds.
        auto* notice = static_cast<System::ObsoleteAttribute*>(ro2ded::GetCustomAttribute(
            const_cast<ro2ded::MethodInfo*>(method)->customAttributes, ro2ded::ClassOf<System::ObsoleteAttribute>()));
        EXPECT_EQ(text, notice == nullptr ? std::string() : notice->get_Message()->ToUtf8()) << name;
    }
}
} // namespace ui_camera_obsolete_tests
