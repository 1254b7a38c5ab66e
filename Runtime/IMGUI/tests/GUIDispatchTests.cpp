/*
 * Runs the GUI dispatcher end to end: a test attaches script behaviours to game objects, queues
 * native events or asks for a repaint, and checks what the behaviours' OnGUI saw. The behaviours
 * report through static lists or through g_Journal, so a test empties the list it reads before it
 * dispatches. The fixture puts its own IMGUI module in place, starts the GUI around each test and
 * restores the earlier module and managed current event afterwards. ProcessInputEvents is the path
 * for queued input and RepaintDisplay the path for drawing; both run a layout event first, so one
 * dispatch normally reaches OnGUI more than once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/tests/GUITestScripts.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputSource.h"
#include "Runtime/core/modules/ModuleInterfaces.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUILayoutGroup.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace gui_dispatch_tests
{
using namespace gui_test_scripts;

// Pops the engine's queued events as managed events and uses each.
struct PopEventGUIScript : DazazEngine::MonoBehaviour
{
    // One event taken off the queue. The type is the one left after Use, while the other members
    // were read before it.
    struct Popped
    {
        int type, button, clickCount;
        Vector2f position;
    };
    // Static, so that the test can read it without reaching for the managed instance. It keeps its
    // content from test to test until it is cleared.
    static inline std::vector<Popped> popped;
    void OnGUI()
    {
        // One managed event serves the whole loop. Each PopEvent fills it anew, so what is to be
        // kept has to be copied out before the next turn.
        DazazEngine::Event* e = ro2ded::New<DazazEngine::Event>(0);
        // The first OnGUI of a repaint empties the queue. A later OnGUI of the same repaint finds
        // nothing to pop and adds no entry, so the list ends up with one entry per queued event.
        while (DazazEngine::Event::PopEvent(e))
        {
            // Read before Use and stored after it: the record then pairs the values of the queued
            // press with the type kGUIUsed.
            const DazazEngine::Vector2 position = e->get_mousePosition();
            const int button = e->get_button(), clickCount = e->get_clickCount();
            e->Use();
            popped.push_back({int(e->get_rawType()), button, clickCount, {position.x, position.y}});
        }
        e->EventFinalize();
    }
    // Ties the managed name OnGUI to the C++ member, which is how a dispatch by method name
    // reaches this code. The assembly name matches the one registered at the end of the script
    // classes.
    static void DefineClass(ro2ded::ClassBuilder<PopEventGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "PopEventGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &PopEventGUIScript::OnGUI);
    }
};

// On a mouse press, pops the first queued event, then uses the press.
struct PopOnPressGUIScript : DazazEngine::MonoBehaviour
{
    // Types of the events seen, in order, without the layout events.
    static inline std::vector<int> seen;
    void OnGUI()
    {
        GUIDisplayState& state = GetCurrentGUIDisplayState();
        // A layout event comes ahead of the input event it prepares. Leaving it out keeps one
        // entry per dispatched input event, which is what the test compares.
        if (state.event.type == kGUILayout)
            return;
        seen.push_back(state.event.type);
        if (state.event.type != kGUIMouseDown)
            return;
        // The press is the oldest queued event in the test, so this pop removes the very event
        // that is being dispatched.
        DazazEngine::Event* e = ro2ded::New<DazazEngine::Event>(0);
        DazazEngine::Event::PopEvent(e);
        e->EventFinalize();
        // The press is now both popped and used. The dispatcher must not take another event off
        // the queue on account of the use, since the press itself is already gone.
        state.event.type = kGUIUsed;
    }
    static void DefineClass(ro2ded::ClassBuilder<PopOnPressGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "PopOnPressGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &PopOnPressGUIScript::OnGUI);
    }
};

// Reads a dispatched press through the managed current event and uses it.
struct CurrentEventGUIScript : DazazEngine::MonoBehaviour
{
    // Pairs of raw event type and mouse x, one for each OnGUI, layout included.
    static inline std::vector<std::pair<int, float>> seen;
    void OnGUI()
    {
        DazazEngine::Event* current = DazazEngine::Event::get_current();
        seen.push_back({int(current->get_rawType()), current->get_mousePosition().x});
        if (current->get_rawType() == DazazEngine::EventType::MouseDown)
            current->Use();
    }
    static void DefineClass(ro2ded::ClassBuilder<CurrentEventGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "CurrentEventGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &CurrentEventGUIScript::OnGUI);
    }
};

// Declares script windows through the managed GUI: window 5 (or a modal
// one), and a second modal window when asked.
struct WindowGUIScript : DazazEngine::MonoBehaviour
{
    // One call of the window function: the id it was given, the event type at that moment and the
    // id of the display's modal window, or -1 when there is none.
    struct Run
    {
        int id, type, modalID;
    };
    static inline std::vector<Run> runs;
    static inline std::vector<DazazEngine::Rect> declared;
    // Starts out non-empty, so that an empty rectangle found afterwards can only come from the
    // refused declaration.
    static inline DazazEngine::Rect nested{1, 1, 1, 1};
    // Read at each OnGUI. Both are static, so a test sets them before it dispatches and must not
    // rely on their earlier values.
    static inline bool modal = false, secondModal = false;
    void OnGUI()
    {
        using DazazEngine::GUI;
        auto* function = GUI::WindowFunction::FromLambda(
            [](int32_t id)
            {
                const GUIDisplayState& state = GetCurrentGUIDisplayState();
                // Both the window set and its modal window can be null. Either case is recorded as
                // -1, which no window declared here uses as its id.
                const GUIWindowRecord* modalWindow = state.windows != nullptr ? state.windows->modalWindow : nullptr;
                runs.push_back({id, int(state.event.type), modalWindow != nullptr ? modalWindow->id : -1});
                // Declares a window from inside a window function, which is not allowed. The null
                // function, title and style show that the refusal does not depend on them.
                nested = GUI::Internal_DoWindow(9, 0, DazazEngine::Rect{0, 0, 5, 5}, nullptr, nullptr, nullptr, nullptr,
                                                false);
            });
        auto* title = ro2ded::New<DazazEngine::GUIContent>();
        const DazazEngine::Rect rect{10, 20, 100, 50};
        // A window has a style (its layout group takes the style's settings).
        DazazEngine::GUIStyle* style = DazazEngine::GUIStyle::get_none();
        // Adds one rectangle per OnGUI, or two with the second modal window, so back() is the
        // answer to the latest declaration.
        declared.push_back(modal ? GUI::Internal_DoModalWindow(5, 0, rect, function, title, style, nullptr)
                                 : GUI::Internal_DoWindow(5, 0, rect, function, title, style, nullptr, false));
        if (secondModal)
            declared.push_back(
                GUI::Internal_DoModalWindow(6, 0, DazazEngine::Rect{1, 2, 3, 4}, function, title, style, nullptr));
    }
    static void DefineClass(ro2ded::ClassBuilder<WindowGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "WindowGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &WindowGUIScript::OnGUI);
    }
};

// Declares a window whose contents are laid out automatically: one
// rectangle request, recorded per event.
struct LayoutWindowGUIScript : DazazEngine::MonoBehaviour
{
    // One layout request made inside the window: the event it was made in and the rectangle it
    // got.
    struct Request
    {
        int type;
        DazazEngine::Rect rect;
    };
    static inline std::vector<Request> requests;
    void OnGUI()
    {
        using DazazEngine::GUI;
        auto* function = GUI::WindowFunction::FromLambda(
            [](int32_t)
            {
                const int type = GetCurrentGUIDisplayState().event.type;
                // The same request is made in each event. Only the one made in the repaint is
                // checked for its place, as the layout event is still collecting sizes.
                requests.push_back({type, DazazEngine::GUILayoutUtility::GetRect(30, 10)});
            });
        // The id 7 is also the key under which the test later looks up this window's layout group.
        DazazEngine::GUILayout::Window(7, DazazEngine::Rect{10, 20, 100, 50}, function, DazazEngine::GUIContent::None(),
                                       DazazEngine::GUIStyle::get_none(), nullptr);
    }
    static void DefineClass(ro2ded::ClassBuilder<LayoutWindowGUIScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "LayoutWindowGUIScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnGUI", &LayoutWindowGUIScript::OnGUI);
    }
};

// Defines the script classes of the assembly. A script class attached through Add has to be in
// this list as well as have its own DefineClass.
void DefineGameAssembly()
{
    ro2ded::DefineClasses<FrontGUIScript, BackGUIScript, PopEventGUIScript, PopOnPressGUIScript, WindowGUIScript,
                          CurrentEventGUIScript, ManagedControlsGUIScript, LayoutWindowGUIScript, WindowFormGUIScript,
                          TextDisplayGUIScript>();
}
// A namespace-scope object whose constructor registers the assembly during static initialization,
// ahead of the runtime start in SetUpTestSuite.
struct GameAssemblyRegistration
{
    GameAssemblyRegistration() { ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameAssembly); }
} g_GameAssemblyRegistration;

// Behaviours with OnGUI on game objects, the GUI module started, and events
// fed through the engine's GUI event queue.
class GUIDispatchTest : public ::testing::Test
{
protected:
    // The runtime is started once for the whole suite; each test then opens and closes its own
    // world in SetUp and TearDown.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("imgui_tests")); }
    void SetUp() override
    {
        m_World.Start();
        m_Previous = GetIMGUIModule();
        // The dispatcher makes the master event current; the earlier current
        // event comes back afterwards.
        m_SavedCurrentEvent = DazazEngine::Event::s_Current;
        SetIMGUIModule(&m_Module);
        // StartGUI comes after the test's module has been set, and TearDown undoes the two steps
        // in the opposite order.
        StartGUI();
        // A control left hot by an earlier test would otherwise keep the mouse to itself in this
        // one.
        GetGUISharedState() = GUISharedState();
        g_Journal.clear();
        FrontGUIScript::setup = GUIScriptSetup();
        // The front script gets depth 0, while the back script keeps the depth of a fresh
        // GUIScriptSetup. The tests on front and back order rest on that difference.
        FrontGUIScript::setup.depth = 0;
        BackGUIScript::setup = GUIScriptSetup();
        Queue().Clear();
    }
    void TearDown() override
    {
        // The behaviours go while the GUI is still running. Only then is the GUI shut down and the
        // earlier module put back.
        m_Objects.DeleteAll();
        ShutdownGUI();
        SetIMGUIModule(m_Previous);
        DazazEngine::Event::s_Current = m_SavedCurrentEvent;
        Queue().Clear();
        m_World.Stop();
    }
    static GUIEventManager& Queue() { return *GetGUIEventManager(); }
    // Attaches the script class T to a new game object through its scripting type, the way a
    // component is added by type. The result can be null, so tests assert on it where a missing
    // behaviour would make their later checks misleading.
    template <typename T> MonoBehaviour* Add()
    {
        GameObject* go = m_Objects.Make("gui");
        return GetNativeOrNull<MonoBehaviour>(
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    static void QueueEvent(int type, Vector2f mouse, int display = 0)
    {
        NativeEvent event;
        // Init comes first, so that it cannot overwrite the type and position set after it.
        event.Init(display);
        event.type = type;
        event.mousePosition = mouse;
        Queue().QueueEvent(event);
    }
    // The journal entries of one event type.
    static std::vector<std::string> Calls(int type)
    {
        std::vector<std::string> calls;
        // An entry reads name:type. For an entry "front:7" and type 7 the part after the colon
        // matches and "front" is kept. Journal order is preserved, so the result shows who was
        // called first.
        for (const std::string& entry : g_Journal)
            if (entry.substr(entry.find(':') + 1) == std::to_string(type))
                calls.push_back(entry.substr(0, entry.find(':')));
        return calls;
    }

    ScriptWorld m_World;
    GameObjectFactory m_Objects;
    // A new fixture object is made for each test, so each test also gets a module of its own.
    IMGUIModule m_Module;
    IIMGUI* m_Previous = nullptr;
    DazazEngine::Event* m_SavedCurrentEvent = nullptr;
};

TEST_F(GUIDispatchTest, InputGoesFrontFirstAndStopsAtTheBehaviourThatUsesIt)
{
    // The back behaviour joins first: depth, not joining order, decides.
    ASSERT_NE(nullptr, Add<BackGUIScript>());
    ASSERT_NE(nullptr, Add<FrontGUIScript>());
    QueueEvent(kGUIMouseDown, Vector2f(500, 500));
    GetGUIDispatcher()->ProcessInputEvents();
    // Layout runs from back to front and input from front to back, so that the script drawn on top
    // is offered the press first.
    EXPECT_EQ((std::vector<std::string>{"back", "front"}), Calls(kGUILayout));
    EXPECT_EQ((std::vector<std::string>{"front", "back"}), Calls(kGUIMouseDown));
    EXPECT_EQ(1u, Queue().GetEventCount()) << "an unused event stays in the queue";

    // The unused press is still queued and would be dispatched again, so the second half starts
    // from an empty queue and journal.
    Queue().Clear();
    g_Journal.clear();
    FrontGUIScript::setup.useMouseDown = true;
    QueueEvent(kGUIMouseDown, Vector2f(500, 500));
    GetGUIDispatcher()->ProcessInputEvents();
    // The back script is missing from the list because the front one used the press before its
    // turn came.
    EXPECT_EQ((std::vector<std::string>{"front"}), Calls(kGUIMouseDown));
    EXPECT_EQ(0u, Queue().GetEventCount()) << "a used event leaves the queue";
}

// A mouse press from the input feed reaches script GUI code as a managed
// event as it was queued, and leaves the queue when the script pops it.
TEST_F(GUIDispatchTest, ScriptGUICodePopsAQueuedPressAsAManagedEvent)
{
    PopEventGUIScript::popped.clear();
    ASSERT_NE(nullptr, Add<PopEventGUIScript>());
    // One finger, double-tapped, at (30, 20) on a screen 100 high.
    struct OneTouch : PlatformInputSource
    {
        int GetTouchCount() const override { return 1; }
        int GetActiveTouchCount() const override { return 1; }
        bool GetTouch(int, Touch& out) const override
        {
            out = Touch();
            out.position = Vector2f(30, 20);
            out.tapCount = 2;
            return true;
        }
        int GetScreenHeight() const override { return 100; }
    } touch;
    InputManager* input = CreateObject<InputManager>();
    ASSERT_NE(nullptr, input);
    // Turns the finger into mouse events. Touch y counts from the bottom, so 20 on a screen 100
    // high becomes 100 - 20 = 80 in GUI space, and the tap count of 2 becomes the click count.
    input->SimulateMouseWithTouches(0, &touch);
    // The manager may go at once, because the queue holds the events by now.
    DestroyObjectByInstanceID(input->GetInstanceID());
    ASSERT_EQ(2u, Queue().GetEventCount()) << "a move to the finger, then the press";
    ASSERT_EQ(kGUIMouseDown, Queue().GetEvent(1).type);

    // The repaint does not dispatch the queued events itself; it only gives the script an OnGUI in
    // which to pop them.
    GetGUIDispatcher()->RepaintDisplay(0);
    ASSERT_EQ(2u, PopEventGUIScript::popped.size());
    // The move is popped like any other event, although an input pass would not dispatch it.
    EXPECT_EQ(kGUIUsed, PopEventGUIScript::popped[0].type);
    const PopEventGUIScript::Popped& p = PopEventGUIScript::popped[1];
    EXPECT_EQ(kGUIUsed, p.type) << "the script used the press it popped";
    EXPECT_EQ(0, p.button);
    EXPECT_EQ(2, p.clickCount);
    EXPECT_EQ(30.0f, p.position.x);
    EXPECT_EQ(80.0f, p.position.y) << "flipped to GUI space";
    EXPECT_EQ(0u, Queue().GetEventCount());
}

// The press pops itself off the front while it is dispatched: the events
// behind it are still each dispatched once and none of them is removed.
TEST_F(GUIDispatchTest, AnEventPoppedDuringAnInputPassLeavesTheOthersInPlace)
{
    PopOnPressGUIScript::seen.clear();
    ASSERT_NE(nullptr, Add<PopOnPressGUIScript>());
    QueueEvent(kGUIMouseDown, Vector2f(10, 10));
    QueueEvent(kGUIMouseUp, Vector2f(20, 10));
    QueueEvent(kGUIKeyUp, Vector2f(30, 10));
    GetGUIDispatcher()->ProcessInputEvents();
    // Popping the press at index 0 shifts the release from index 1 to 0 and the key from 2 to 1. A
    // walk that simply went on to index 1 would miss the release.
    EXPECT_EQ((std::vector<int>{kGUIMouseDown, kGUIMouseUp, kGUIKeyUp}), PopOnPressGUIScript::seen);
    // Nobody used the release or the key, so both stay, in their old order.
    ASSERT_EQ(2u, Queue().GetEventCount());
    EXPECT_EQ(kGUIMouseUp, Queue().GetEvent(0).type);
    EXPECT_EQ(20.0f, Queue().GetEvent(0).mousePosition.x);
    EXPECT_EQ(kGUIKeyUp, Queue().GetEvent(1).type);
}

// The engine makes the master event current for each dispatched event and
// the managed current event is that event: it reads the press as queued, and
// using it through the managed event makes it leave the queue.
TEST_F(GUIDispatchTest, TheManagedCurrentEventIsTheDispatchedEvent)
{
    CurrentEventGUIScript::seen.clear();
    ASSERT_NE(nullptr, Add<CurrentEventGUIScript>());
    QueueEvent(kGUIMouseDown, Vector2f(42, 7));
    GetGUIDispatcher()->ProcessInputEvents();
    // The mouse position is already that of the press during the layout event; only the type
    // differs between the two runs.
    EXPECT_EQ((std::vector<std::pair<int, float>>{{kGUILayout, 42.0f}, {kGUIMouseDown, 42.0f}}),
              CurrentEventGUIScript::seen);
    EXPECT_EQ(0u, Queue().GetEventCount()) << "used through the managed event";
    EXPECT_EQ(kGUIUsed, GetGUIDisplayState(0).event.type);
}

// A window a script declares runs its managed function through the window
// pass with its id, on the layout pass and on the repaint; a window declared
// from inside it is refused with the empty rectangle.
TEST_F(GUIDispatchTest, AScriptWindowRunsItsManagedFunctionInTheWindowPass)
{
    WindowGUIScript::runs.clear();
    WindowGUIScript::declared.clear();
    WindowGUIScript::modal = WindowGUIScript::secondModal = false;
    ASSERT_NE(nullptr, Add<WindowGUIScript>());
    LogCapture log;
    GetGUIDispatcher()->RepaintDisplay(0);
    // Guards back() below, which is undefined on an empty vector.
    ASSERT_FALSE(WindowGUIScript::declared.empty());
    const DazazEngine::Rect& rect = WindowGUIScript::declared.back();
    EXPECT_EQ(10.0f, rect.m_XMin);
    EXPECT_EQ(20.0f, rect.m_YMin);
    EXPECT_EQ(100.0f, rect.m_Width);
    EXPECT_EQ(50.0f, rect.m_Height);
    std::vector<int> types;
    for (const WindowGUIScript::Run& run : WindowGUIScript::runs)
    {
        EXPECT_EQ(5, run.id);
        types.push_back(run.type);
    }
    // Exactly one run per event: a window function called twice in the same event would show up as
    // an extra entry.
    EXPECT_EQ((std::vector<int>{kGUILayout, kGUIRepaint}), types);
    EXPECT_EQ(0.0f, WindowGUIScript::nested.m_Width);
    EXPECT_EQ(0.0f, WindowGUIScript::nested.m_XMin);
    // At least one message is enough, as the function runs in both events and tries the nested
    // window each time.
    EXPECT_LE(1, log.CountMessages("You called GUI.Window inside a another window's function", kLogTypeError));
    EXPECT_EQ(-1, WindowGUIScript::runs.back().modalID);
}

TEST_F(GUIDispatchTest, OnlyOneScriptWindowIsModal)
{
    WindowGUIScript::runs.clear();
    WindowGUIScript::declared.clear();
    WindowGUIScript::modal = WindowGUIScript::secondModal = true;
    ASSERT_NE(nullptr, Add<WindowGUIScript>());
    LogCapture log;
    GetGUIDispatcher()->RepaintDisplay(0);
    // Reset straight after the dispatch, so that an assertion failing below cannot leave the flags
    // set for another test.
    WindowGUIScript::modal = WindowGUIScript::secondModal = false;
    ASSERT_LE(2u, WindowGUIScript::declared.size());
    const DazazEngine::Rect& second = WindowGUIScript::declared.back();
    // The refused modal window returns the rectangle it was given, {1, 2, 3, 4}, unlike a nested
    // window, which gets an empty one.
    EXPECT_EQ(1.0f, second.m_XMin) << "the refused modal window gets its rectangle back";
    EXPECT_EQ(4.0f, second.m_Height);
    EXPECT_LE(1, log.CountMessages("You cannot show two modal windows at once", kLogTypeError));
    ASSERT_FALSE(WindowGUIScript::runs.empty());
    // Window 5 was declared first and keeps the modal place; the function never ends on window 6.
    EXPECT_EQ(5, WindowGUIScript::runs.back().id);
    EXPECT_EQ(5, WindowGUIScript::runs.back().modalID);
}

// Once a display has a modal window, its repaint draws that window last, over
// the scripts and the other windows, once.
TEST_F(GUIDispatchTest, AModalWindowIsRepaintedOnceAfterEverythingElse)
{
    WindowGUIScript::runs.clear();
    WindowGUIScript::declared.clear();
    WindowGUIScript::modal = true;
    WindowGUIScript::secondModal = false;
    ASSERT_NE(nullptr, Add<WindowGUIScript>());
    // The first repaint is the one that declares the modal window. Its runs are dropped and the
    // second repaint, which starts with a modal window in place, is the one measured.
    GetGUIDispatcher()->RepaintDisplay(0);
    WindowGUIScript::runs.clear();
    GetGUIDispatcher()->RepaintDisplay(0);
    WindowGUIScript::modal = false;
    int repaints = 0;
    for (const WindowGUIScript::Run& run : WindowGUIScript::runs)
        if (run.type == kGUIRepaint)
        {
            ++repaints;
            EXPECT_EQ(5, run.id);
            EXPECT_EQ(5, run.modalID);
        }
    EXPECT_EQ(1, repaints);
    ASSERT_FALSE(WindowGUIScript::runs.empty());
    EXPECT_EQ(kGUIRepaint, WindowGUIScript::runs.back().type) << "the modal window comes last";
}

TEST_F(GUIDispatchTest, ALayoutWindowPlacesItsContentsInsideTheWindow)
{
    LayoutWindowGUIScript::requests.clear();
    ASSERT_NE(nullptr, Add<LayoutWindowGUIScript>());
    GetGUIDispatcher()->RepaintDisplay(0);
    // One request in the layout event and one in the repaint.
    ASSERT_EQ(2u, LayoutWindowGUIScript::requests.size());
    EXPECT_EQ(kGUILayout, LayoutWindowGUIScript::requests[0].type);
    EXPECT_EQ(kGUIRepaint, LayoutWindowGUIScript::requests[1].type);
    // Placed from the window's own origin, across its width.
    const DazazEngine::Rect& placed = LayoutWindowGUIScript::requests[1].rect;
    EXPECT_EQ(0.0f, placed.m_XMin);
    EXPECT_EQ(0.0f, placed.m_YMin);
    EXPECT_EQ(100.0f, placed.m_Width);
    EXPECT_EQ(10.0f, placed.m_Height);
    // Selects the layout cache by the window's id, so the group found is the window's own and not
    // that of the OnGUI code around it.
    DazazEngine::GUILayoutGroup* group = DazazEngine::GUILayoutUtility::SelectLayoutCache(7, true)->topLevel;
    EXPECT_TRUE(group->isWindow);
    EXPECT_EQ(7, group->windowID);
}

TEST_F(GUIDispatchTest, RepaintDrawsTheBackBehaviourFirst)
{
    Add<FrontGUIScript>();
    Add<BackGUIScript>();
    GetGUIDispatcher()->RepaintDisplay(0);
    // Painting goes from back to front, so the front script ends up on top. The front script
    // joined first, which shows that joining order has no say.
    EXPECT_EQ((std::vector<std::string>{"back", "front"}), Calls(kGUIRepaint));
}

TEST_F(GUIDispatchTest, AButtonClickedFromTheQueueClicksOnceAndBothEventsLeaveIt)
{
    BackGUIScript::setup.button = true;
    Add<BackGUIScript>();
    QueueEvent(kGUIMouseMove, Vector2f(20, 15));
    QueueEvent(kGUIMouseDown, Vector2f(20, 15));
    QueueEvent(kGUIMouseUp, Vector2f(25, 15));
    GetGUIDispatcher()->ProcessInputEvents();
    // The press makes the button hot and the release over it completes the click, although the
    // pointer moved from x 20 to 25. A count of one also shows that the layout runs do not click
    // again.
    EXPECT_EQ(1, BackGUIScript::setup.clicks);
    ASSERT_EQ(1u, Queue().GetEventCount());
    EXPECT_EQ(kGUIMouseMove, Queue().GetEvent(0).type) << "moves are never dispatched";
    EXPECT_TRUE(Calls(kGUIMouseMove).empty());
    EXPECT_EQ(0, GetGUISharedState().hotControl);
}

TEST_F(GUIDispatchTest, ABehaviourSeesOnlyTheDisplaysOfItsMask)
{
    Add<FrontGUIScript>();
    QueueEvent(kGUIMouseDown, Vector2f(5, 5), 1);
    GetGUIDispatcher()->ProcessInputEvents();
    GetGUIDispatcher()->RepaintDisplay(1);
    // The journal also notes layout events, so an empty one means that the behaviour was not
    // called for display 1 at all.
    EXPECT_TRUE(g_Journal.empty()) << "without a target attribute a behaviour draws on display 0 only";
    GetGUIDispatcher()->RepaintDisplay(0);
    EXPECT_EQ((std::vector<std::string>{"front"}), Calls(kGUIRepaint));
}

TEST_F(GUIDispatchTest, TabMovesKeyboardFocusAndAMouseDownNobodyUsesClearsIt)
{
    BackGUIScript::setup.fields = true;
    Add<BackGUIScript>();
    // Sends a key straight to the dispatcher, past the queue, so each call is one complete key
    // press with its layout.
    auto key = [](UInt16 character, int modifiers)
    {
        NativeEvent event;
        event.Init(0);
        event.type = kGUIKeyDown;
        event.character = character;
        event.modifiers = modifiers;
        GetGUIDispatcher()->DispatchEvent(event, true);
    };
    // The ids are read through this pointer after each key, because the fields get them only when
    // the script runs.
    const SInt32* ids = BackGUIScript::setup.fieldIDs;
    key(9, 0);
    EXPECT_EQ(ids[0], GetGUIDisplayState(0).keyboardControl) << "from no focus to the first control";
    key(9, 0);
    EXPECT_EQ(ids[1], GetGUIDisplayState(0).keyboardControl);
    key(9, 0);
    EXPECT_EQ(ids[0], GetGUIDisplayState(0).keyboardControl) << "wraps";
    key(9, 1);
    EXPECT_EQ(ids[1], GetGUIDisplayState(0).keyboardControl) << "shift goes back";
    // Character 25 with shift moves the focus back just as character 9 with shift does: from the
    // second field to the first.
    key(25, 1);
    EXPECT_EQ(ids[0], GetGUIDisplayState(0).keyboardControl);
    key('a', 0);
    EXPECT_EQ(ids[0], GetGUIDisplayState(0).keyboardControl) << "other keys keep it";

    NativeEvent press;
    press.Init(0);
    press.type = kGUIMouseDown;
    press.mousePosition = Vector2f(500, 500);
    GetGUIDispatcher()->DispatchEvent(press, true);
    // The press lies away from the fields and is not used, so its type stays kGUIMouseDown and the
    // keyboard focus is dropped.
    EXPECT_EQ(0, GetGUIDisplayState(0).keyboardControl);
    EXPECT_EQ(kGUIMouseDown, press.type);
}

} // namespace gui_dispatch_tests
