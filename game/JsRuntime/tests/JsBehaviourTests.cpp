// Script components on game objects: a script object bound to a component
// by script class name receives its lifecycle, the active state and the
// messages of the component's groups; the classes over the group
// combinations look their functions up once, in group order; the script-
// class map chooses the class a script class gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBehaviour.h"
#include "game/JsRuntime/JsBehaviourGroups.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/ScriptComponentApi.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace js_behaviour_tests
{
// A managed object that stands for a physics message's argument.
struct TriggerFixture : System::Object
{
    int32_t tag = 7;
    static void DefineClass(ro2ded::ClassBuilder<TriggerFixture>& c)
    {
        c.Name("JsBehaviourTests.dll", "JsBehaviourTests", "TriggerFixture").Field("tag", &TriggerFixture::tag);
    }
};

// The fixture script: "Probe" objects write every call they receive into
// the global list "calls"; "Peek" objects are proxies that list the names
// looked up on them.
constexpr const char* kBootScript = R"JS(
var calls = [], looked = [], lastArg = null, kindAsked = 0;
var JsBehaviourTests = { TriggerFixture: function () {} };
function note(s) { calls.push(s); }
function Probe() {}
Probe.prototype.OnAttach = function () { note('attach'); };
Probe.prototype.OnDetach = function () { note('detach'); };
Probe.prototype.OnActiveState = function (a, b) { note('active ' + a + ' ' + b); };
Probe.prototype.Awake = function () { note('awake'); };
Probe.prototype.OnEnable = function () { note('enable'); };
Probe.prototype.Start = function () { note('start'); };
Probe.prototype.OnDisable = function () { note('disable'); };
Probe.prototype.OnDestroy = function () { note('destroy'); };
Probe.prototype.OnGUI = function () { note('gui'); };
Probe.prototype.OnTriggerEnter = function (c) { lastArg = c; note('trigger ' + typeof c); };
Probe.prototype.OnApplicationPause = function (p) { note('pause ' + typeof p + ' ' + p); };
Probe.prototype.OnBecameVisible = function () { note('visible'); };
function jsb_CallObjectCtor(name) {
  if (name === 'Probe') return new Probe();
  if (name === 'Peek') return new Proxy({}, { get: function (t, k) { if (typeof k === 'string') looked.push(k); return undefined; } });
  return undefined;
}
function jsIsScriptClassKindOf(a, b) { ++kindAsked; return a === 'Base' && b === 'Probe'; }
function jsOnFrame() {}
function jsOnLateFrame() {}
function jsOnFixedStep() {}
)JS";

class JsBehaviourTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests"));
        ro2ded::DefineClasses<TriggerFixture>();
    }

    void SetUp() override
    {
        m_World.Start();
        CreatePathNamePersistentManager();
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        js_test_data::WriteLists("[\"Excluded.Thing\"]",
                                 "{\"Probe\": \"JsBehaviourPhysics\", \"Wide\": \"JsBehaviourAppVisibility\"}");
        std::ofstream(js_test_data::Folder() / "Scripts" / "boot.js") << kBootScript;
        m_Path = (js_test_data::Folder() / "level0").string();
        WriteScene();
        const SInt64 locals[] = {1, 10, 11, 12, 2, 20, 21, 22};
        m_Loaded = ScriptWorld::LoadAndWake(m_Path.c_str(), locals, 8);
        ASSERT_EQ(8u, m_Loaded.size());
        ASSERT_TRUE(JsEngineHost::IsReady());
    }

    void TearDown() override
    {
        for (size_t i = m_Loaded.size(); i-- > 0;)
            if (m_Loaded[i] != nullptr && GetInstanceIDMap()->FindObject(m_Loaded[i]->GetInstanceID()) == m_Loaded[i])
                if (auto* go = dynamic_cast<GameObject*>(m_Loaded[i]))
                    DestroyGameObjectHierarchy(*go);
        for (GameObject* go : m_Made)
            if (GetInstanceIDMap()->FindObject(go->GetInstanceID()) == go)
                DestroyGameObjectHierarchy(*go);
        CleanupPersistentManager();
        m_World.Stop();
        std::filesystem::remove_all(js_test_data::Folder());
    }

    // The host's game object and a "Probe" game object whose physics
    // forwarding component is bound to the class "Probe" in the scene data.
    void WriteScene()
    {
        std::vector<std::pair<SInt64, Object*>> entries;
        std::vector<Object*> made;
        auto object = [&](SInt64 first, const char* className, const char* name,
                          const std::function<void(System::Object*)>& fill)
        {
            MonoScript* script = CreateObject<MonoScript>();
            script->Init(className, "", "Assembly-CSharp.dll", false);
            script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
            GameObject* go = CreateObject<GameObject>();
            go->SetName(name);
            Transform* transform = CreateObject<Transform>();
            go->AddComponentNoAwake(transform);
            go->SetActive(true);
            MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
            go->AddComponentNoAwake(behaviour);
            behaviour->SetScript(PPtr<MonoScript>(script));
            fill(static_cast<System::Object*>(behaviour->GetInstance()));
            entries.insert(entries.end(), {{first, script}, {first * 10, go}, {first * 10 + 1, transform},
                                           {first * 10 + 2, behaviour}});
            made.insert(made.end(), {behaviour, transform, go, script});
        };
        object(1, "JsEngineHost", JsEngineHost::kHostObjectName,
               [](System::Object* managed)
               {
                   auto* host = ro2ded::As<JsEngineHost>(managed);
                   host->startupScripts = System::ArrayOf<System::String*>::New(1);
                   host->startupScripts->Data()[0] = System::String::New("boot");
               });
        object(2, "JsBehaviourPhysics", "Probe",
               [](System::Object* managed)
               { ro2ded::As<JsBehaviour>(managed)->scriptClassName = System::String::New("Probe"); });
        ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()), entries));
        for (Object* o : made)
        {
            if (auto* component = dynamic_cast<Dazaz::Component*>(o))
                component->SetGameObjectInternal(nullptr);
            Object::Delete(o);
        }
    }

    static std::string Calls()
    {
        JsNativeApi::CallFunction(0, JsNativeApi::GetFunctionProperty(0, System::String::New("takeCalls")), 0);
        return JsNativeApi::GetString(2) ? JsNativeApi::GetString(2)->ToUtf8() : std::string();
    }

    static void Run(const std::string& source)
    {
        const std::string text = source;
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
        std::memcpy(bytes->Data(), text.data(), text.size());
        JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("test.js"));
    }

    // Calls made since the last look, joined by ", ".
    std::string TakeCalls()
    {
        Run("function takeCalls() { var s = calls.join(', '); calls = []; return s; }");
        return Calls();
    }

    static std::string GlobalText(const char* expression)
    {
        Run(std::string("function peekValue() { return String(") + expression + "); }");
        JsNativeApi::CallFunction(0, JsNativeApi::GetFunctionProperty(0, System::String::New("peekValue")), 0);
        return JsNativeApi::GetString(2)->ToUtf8();
    }

    // A new active game object with a component of the class, added as
    // scripts add one (awake and enable before any class name is known).
    JsBehaviour* AddForwarding(RuntimeClass* klass, bool active = true)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName("made");
        go->AddComponentInternal(CreateObject<Transform>());
        if (active)
            go->Activate();
        m_Made.push_back(go);
        auto* managed = static_cast<System::Object*>(
            AddComponentByScriptingType(*go, GetScriptingTypeObject(klass)));
        return ro2ded::As<JsBehaviour>(managed);
    }

    static JsBehaviour* Behaviour(Object* component)
    {
        return ro2ded::As<JsBehaviour>(static_cast<System::Object*>(
            reinterpret_cast<ScriptingObjectPtr>(static_cast<MonoBehaviour*>(component)->GetInstance())));
    }

    static void Send(JsBehaviour* behaviour, const char* message, System::Object* argument = nullptr)
    {
        behaviour->SendMessage(System::String::New(message), argument, 1);
    }

    ScriptWorld m_World;
    std::string m_Path;
    std::vector<Object*> m_Loaded;
    std::vector<GameObject*> m_Made;
};

TEST_F(JsBehaviourTest, SceneComponentBindsAtAwakeAndForwardsItsGroupsOnly)
{
    JsBehaviour* probe = Behaviour(m_Loaded[7]);
    ASSERT_NE(nullptr, probe);
    EXPECT_STREQ("JsBehaviourPhysics", ro2ded::GetObjectClass(probe)->name);
    EXPECT_TRUE(probe->IsBound());
    m_World.Frame();
    // Bound inside awake; the engine's enable then finds the start-up done.
    EXPECT_EQ("attach, active true true, awake, active true true, enable, start", TakeCalls());

    // The argument reaches the script as the mirror of the same object.
    auto* fixture = ro2ded::New<TriggerFixture>();
    Send(probe, "OnTriggerEnter", fixture);
    EXPECT_EQ("trigger object", TakeCalls());
    Run("function lastArgId() { return lastArg; }");
    JsNativeApi::CallFunction(0, JsNativeApi::GetFunctionProperty(0, System::String::New("lastArgId")), 0);
    EXPECT_EQ(fixture, JsRuntime::GetObjectById(JsNativeApi::GetObjectId(2)));

    // The script defines a GUI function, but the class has no GUI handler.
    Send(probe, "OnGUI");
    EXPECT_EQ("", TakeCalls());
    EXPECT_EQ(nullptr, ro2ded::GetClassMethod(ro2ded::GetObjectClass(probe), "OnGUI", 0));

    // Disable and enable carry the active state first.
    auto* native = static_cast<MonoBehaviour*>(m_Loaded[7]);
    native->SetEnabled(false);
    native->SetEnabled(true);
    EXPECT_EQ("active true false, disable, active true true, enable", TakeCalls());

    DestroyGameObjectHierarchy(*static_cast<GameObject*>(m_Loaded[5]));
    EXPECT_EQ("active false false, disable, destroy, detach", TakeCalls());
}
} // namespace js_behaviour_tests
