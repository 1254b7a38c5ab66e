#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/tests/GUITestScripts.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/core/modules/ModuleInterfaces.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace gui_dispatch_tests
{
using namespace gui_test_scripts;

void DefineGameAssembly()
{
    ro2ded::DefineClasses<FrontGUIScript, BackGUIScript>();
}
struct GameAssemblyRegistration
{
    GameAssemblyRegistration() { ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameAssembly); }
} g_GameAssemblyRegistration;

// Behaviours with OnGUI on game objects, the GUI module started, and events
// fed through the engine's GUI event queue.
class GUIDispatchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("imgui_tests")); }
    void SetUp() override
    {
        m_World.Start();
        m_Previous = GetIMGUIModule();
        SetIMGUIModule(&m_Module);
        StartGUI();
        GetGUISharedState() = GUISharedState();
        g_Journal.clear();
        FrontGUIScript::setup = GUIScriptSetup();
        FrontGUIScript::setup.depth = 0;
        BackGUIScript::setup = GUIScriptSetup();
        Queue().Clear();
    }
    void TearDown() override
    {
        m_Objects.DeleteAll();
        ShutdownGUI();
        SetIMGUIModule(m_Previous);
        Queue().Clear();
        m_World.Stop();
    }
    static GUIEventManager& Queue() { return *GetGUIEventManager(); }
    template <typename T> MonoBehaviour* Add()
    {
        GameObject* go = m_Objects.Make("gui");
        return GetNativeOrNull<MonoBehaviour>(
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    static void QueueEvent(int type, Vector2f mouse, int display = 0)
    {
        InputEvent event;
        event.Init(display);
        event.type = type;
        event.mousePosition = mouse;
        Queue().QueueEvent(event);
    }
    // The journal entries of one event type.
    static std::vector<std::string> Calls(int type)
    {
        std::vector<std::string> calls;
        for (const std::string& entry : g_Journal)
            if (entry.substr(entry.find(':') + 1) == std::to_string(type))
                calls.push_back(entry.substr(0, entry.find(':')));
        return calls;
    }

    ScriptWorld m_World;
    GameObjectFactory m_Objects;
    IMGUIModule m_Module;
    IIMGUI* m_Previous = nullptr;
};

TEST_F(GUIDispatchTest, InputGoesFrontFirstAndStopsAtTheBehaviourThatUsesIt)
{
    // The back behaviour joins first: depth, not joining order, decides.
    ASSERT_NE(nullptr, Add<BackGUIScript>());
    ASSERT_NE(nullptr, Add<FrontGUIScript>());
    QueueEvent(kGUIMouseDown, Vector2f(500, 500));
    GetGUIDispatcher()->ProcessInputEvents();
    EXPECT_EQ((std::vector<std::string>{"back", "front"}), Calls(kGUILayout));
    EXPECT_EQ((std::vector<std::string>{"front", "back"}), Calls(kGUIMouseDown));
    EXPECT_EQ(1u, Queue().GetEventCount()) << "an unused event stays in the queue";

    Queue().Clear();
    g_Journal.clear();
    FrontGUIScript::setup.useMouseDown = true;
    QueueEvent(kGUIMouseDown, Vector2f(500, 500));
    GetGUIDispatcher()->ProcessInputEvents();
    EXPECT_EQ((std::vector<std::string>{"front"}), Calls(kGUIMouseDown));
    EXPECT_EQ(0u, Queue().GetEventCount()) << "a used event leaves the queue";
}

TEST_F(GUIDispatchTest, RepaintDrawsTheBackBehaviourFirst)
{
    Add<FrontGUIScript>();
    Add<BackGUIScript>();
    GetGUIDispatcher()->RepaintDisplay(0);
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
    EXPECT_TRUE(g_Journal.empty()) << "without a target attribute a behaviour draws on display 0 only";
    GetGUIDispatcher()->RepaintDisplay(0);
    EXPECT_EQ((std::vector<std::string>{"front"}), Calls(kGUIRepaint));
}

TEST_F(GUIDispatchTest, TabMovesKeyboardFocusAndAMouseDownNobodyUsesClearsIt)
{
    BackGUIScript::setup.fields = true;
    Add<BackGUIScript>();
    auto key = [](UInt16 character, int modifiers)
    {
        InputEvent event;
        event.Init(0);
        event.type = kGUIKeyDown;
        event.character = character;
        event.modifiers = modifiers;
        GetGUIDispatcher()->DispatchEvent(event, true);
    };
    const SInt32* ids = BackGUIScript::setup.fieldIDs;
    key(9, 0);
    EXPECT_EQ(ids[0], GetGUIDisplayState(0).keyboardControl) << "from no focus to the first control";
    key(9, 0);
    EXPECT_EQ(ids[1], GetGUIDisplayState(0).keyboardControl);
    key(9, 0);
    EXPECT_EQ(ids[0], GetGUIDisplayState(0).keyboardControl) << "wraps";
    key(9, 1);
    EXPECT_EQ(ids[1], GetGUIDisplayState(0).keyboardControl) << "shift goes back";
    key(25, 1);
    EXPECT_EQ(ids[0], GetGUIDisplayState(0).keyboardControl);
    key('a', 0);
    EXPECT_EQ(ids[0], GetGUIDisplayState(0).keyboardControl) << "other keys keep it";

    InputEvent press;
    press.Init(0);
    press.type = kGUIMouseDown;
    press.mousePosition = Vector2f(500, 500);
    GetGUIDispatcher()->DispatchEvent(press, true);
    EXPECT_EQ(0, GetGUIDisplayState(0).keyboardControl);
    EXPECT_EQ(kGUIMouseDown, press.type);
}

} // namespace gui_dispatch_tests
