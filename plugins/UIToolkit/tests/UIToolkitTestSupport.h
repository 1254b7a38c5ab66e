/*
 * Gives the toolkit's tests one log of strings and a set of script classes whose methods append
 * "event:object name" entries to it, so that a test can compare which calls were made, on what and
 * in which order. DefineTestClasses hands these classes to the runtime when the fixture opens
 * their assembly, once per suite. For each test the fixture starts a script world and empties the
 * log, and afterwards destroys the leftover objects before it stops the world. A test builds a
 * hierarchy with MakeObject and Add, calls a helper, then reads CallLog or JoinedLog. The log is
 * shared state, so a test that checks two calls separately clears it in between.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Component.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/PreferenceHome.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptWorld.h"

// Test components of the toolkit's tests and a fixture with a script world:
// widgets that record the calls the helpers make on them, a behaviour with
// and one without the method the hierarchy walks call.
namespace uitoolkit_test_support
{
inline std::vector<std::string>& CallLog()
{
    // The function is inline, so all sources that include this header share this one list for the
    // life of the process.
    static std::vector<std::string> log;
    return log;
}

inline std::string JoinedLog()
{
    std::string joined;
    // The separator goes in front of an entry once something has been joined: "ping:a" and
    // "ping:b" give "ping:a,ping:b", and an empty log gives "".
    for (const std::string& entry : CallLog())
        joined += (joined.empty() ? "" : ",") + entry;
    return joined;
}

inline std::string NameOf(DazazEngine::Component* c)
{
    return ro2ded::ToUtf8(c->get_gameObject()->get_name());
}

inline System::String* Text(const char* s)
{
    return System::String::New(s);
}

struct RecordingWidget : UIWidget
{
    // Logs the request and returns null, so the caller gets no panel from it.
    UIPanel* RecordCreatePanel()
    {
        CallLog().push_back("panel:" + NameOf(this));
        return nullptr;
    }
    void RecordPixelPerfect() { CallLog().push_back("pixel:" + NameOf(this)); }
    void Ping() { CallLog().push_back("ping:" + NameOf(this)); }
    // Raises on the object named "a".
    void Halt()
    {
        // Logged before raising, so the object that stops a walk is still the last entry in the
        // log.
        CallLog().push_back("halt:" + NameOf(this));
        if (NameOf(this) == "a")
            ro2ded::RaiseInvalidOperationException("halted");
    }
    void Hidden() { CallLog().push_back("hidden:" + NameOf(this)); }
    static void DefineClass(ro2ded::ClassBuilder<RecordingWidget>& c)
    {
        // The two overrides fill virtual slots, so calls made through UIWidget land here. The
        // three methods are registered under the names CallInHierarchy looks up, with Hidden as
        // the non-public case.
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "RecordingWidget")
            .Parent<UIWidget>()
            .Override(CreatePanelSlot, &RecordingWidget::RecordCreatePanel)
            .Override(MakePixelPerfectSlot, &RecordingWidget::RecordPixelPerfect)
            .Method("Ping", &RecordingWidget::Ping)
            .Method("Halt", &RecordingWidget::Halt)
            .Method("Hidden", &RecordingWidget::Hidden)
            .NonPublic();
    }
};

struct RecordingPanel : UIPanel
{
    void RecordParentChanged() { CallLog().push_back("parent:" + NameOf(this)); }
    static void DefineClass(ro2ded::ClassBuilder<RecordingPanel>& c)
    {
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "RecordingPanel")
            .Parent<UIPanel>()
            .Override(ParentHasChangedSlot, &RecordingPanel::RecordParentChanged);
    }
};

// A widget class the engine refuses to add.
struct AbstractWidget : UIWidget
{
    static void DefineClass(ro2ded::ClassBuilder<AbstractWidget>& c)
    {
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "AbstractWidget").Parent<UIWidget>().Abstract();
    }
};

// Widgets and panels with the handlers a freshly built UI is forced through.
struct HandlerWidget : UIWidget
{
    void Start() { CallLog().push_back("widget start:" + NameOf(this)); }
    void Update() { CallLog().push_back("widget update:" + NameOf(this)); }
    static void DefineClass(ro2ded::ClassBuilder<HandlerWidget>& c)
    {
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "HandlerWidget")
            .Parent<UIWidget>()
            .Method("Start", &HandlerWidget::Start)
            .Method("Update", &HandlerWidget::Update);
    }
};

struct HandlerPanel : UIPanel
{
    void Start() { CallLog().push_back("panel start:" + NameOf(this)); }
    void Update() { CallLog().push_back("panel update:" + NameOf(this)); }
    void LateUpdate() { CallLog().push_back("panel late:" + NameOf(this)); }
    static void DefineClass(ro2ded::ClassBuilder<HandlerPanel>& c)
    {
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "HandlerPanel")
            .Parent<UIPanel>()
            .Method("Start", &HandlerPanel::Start)
            .Method("Update", &HandlerPanel::Update)
            .Method("LateUpdate", &HandlerPanel::LateUpdate);
    }
};

// A behaviour whose class has no Ping.
struct SilentBehaviour : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<SilentBehaviour>& c)
    {
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "SilentBehaviour").Parent<DazazEngine::MonoBehaviour>();
    }
};

// Receives messages sent by name.
struct MessageProbe : DazazEngine::MonoBehaviour
{
    void OnLocalize() { CallLog().push_back("localize:" + NameOf(this)); }
    void Hello() { CallLog().push_back("hello:" + NameOf(this)); }
    // A message with a whole number.
    void Greet(int32_t n) { CallLog().push_back("greet:" + NameOf(this) + ":" + std::to_string(n)); }
    static void DefineClass(ro2ded::ClassBuilder<MessageProbe>& c)
    {
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "MessageProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnLocalize", &MessageProbe::OnLocalize)
            .Method("Hello", &MessageProbe::Hello)
            .Method("Greet", &MessageProbe::Greet);
    }
};

// Clears its own object's children when it is disabled.
struct ChildClearer : DazazEngine::MonoBehaviour
{
    // Defined in UIToolsHierarchyTests.cpp, because the body needs UITools, which this header does
    // not include. DefineClass takes the method's address, so an executable that uses these
    // classes must link that definition.
    void OnDisable();
    static void DefineClass(ro2ded::ClassBuilder<ChildClearer>& c)
    {
        c.Name("UIToolkitTests.dll", "UIToolkitTests", "ChildClearer")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnDisable", &ChildClearer::OnDisable);
    }
};

inline void DefineTestClasses()
{
    // The only place in this header where the classes are passed on to be defined; a new test
    // class needs an entry here too.
    ro2ded::DefineClasses<RecordingWidget, RecordingPanel, AbstractWidget, HandlerWidget, HandlerPanel, SilentBehaviour,
                          MessageProbe, ChildClearer>();
}

class ToolkitWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The runtime must run first, and the defining function must be registered before the
        // assembly is opened under the same name. Each derived suite runs this again, so the calls
        // repeat within one process.
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        ro2ded::RegisterAssembly("UIToolkitTests.dll", &DefineTestClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToolkitTests.dll"));
    }
    void SetUp() override
    {
        m_World.Start();
        // Cleared after the start, so nothing logged while the world comes up counts for the test.
        CallLog().clear();
    }
    // The engine keeps game objects across tests: each test leaves none.
    void TearDown() override
    {
        // The objects go while the world still runs. Destroying them can run handlers that write
        // to the log, so the log is cleared last.
        DestroyAllScriptGameObjects();
        m_World.Stop();
        CallLog().clear();
    }

    static DazazEngine::GameObject* MakeObject(const char* name, DazazEngine::GameObject* parent = nullptr)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(Text(name));
        if (parent != nullptr)
            go->get_transform()->TransformSetParent(parent->get_transform());
        return go;
    }
    template <typename T> static T* Add(DazazEngine::GameObject* go)
    {
        return ro2ded::As<T>(go->GameObjectAddComponent(System::Type::Of<T>()));
    }

    // Saved options and languages go to a store of the test's own.
    PreferenceHome m_Home{"uitoolkit-home"};
    // Declared after m_Home, so it is built later and destroyed earlier: the test's own preference
    // store is there for the whole life of the world.
    ScriptWorld m_World;
};
} // namespace uitoolkit_test_support
