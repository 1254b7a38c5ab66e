// Script components on game objects: a script object bound to a component
// by script class name receives its lifecycle, the active state and the
// messages of the component's groups; the classes over the group
// combinations look their functions up once, in group order; the script-
// class map chooses the class a script class gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBehaviour.h"
#include "game/JsRuntime/JsBehaviourGroups.h"
#include "game/JsRuntime/JsBehaviourUiEvents.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/ScriptComponentApi.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/JsRuntime/tests/StoredScene.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/SpawnPool.h"
#include "game/Loader/SpawnPoolRegistry.h"
#include "game/Loader/ZipUtility.h"
#include "game/Motion/ClampedPlanarFollower.h"
#include "game/Motion/SmallMovers.h"
#include "game/Platform/FileCompression.h"
#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/CenteringWrapList.h"
#include "game/Utilities/GameScrollView.h"
#include "game/Utilities/ScriptGlue.h"
#include "game/Utilities/UIFollowTarget.h"
#include "game/Utilities/UIMeshLabel.h"
#include "game/Utilities/UISpriteEmitter.h"
#include "game/Utilities/UISpriteParticle.h"
#include "managed/engine/Application.h"
#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "managed/engine/UI/EventSystems/BaseRaycaster.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/AnimationMixTable.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"
#include "plugins/SkeletalAnimation/SkeletonGraphic.h"
#include "plugins/UIToolkit/UIEventTrigger.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIGeometry.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UIImageButton.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIKeyBinding.h"
#include "plugins/UIToolkit/UIKeyNavigation.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UILocalize.h"
#include "plugins/UIToolkit/UIOrthoCamera.h"
#include "plugins/UIToolkit/UIPageGrid.h"
#include "plugins/UIToolkit/UIPageIndicator.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISprite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TouchFeed.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace js_behaviour_tests
{
// A managed object that stands for a physics message's argument.
// Hits its own game object wherever the pointer is: the touch's target.
struct WholeScreenRaycaster : DazazEngine::EventSystems::BaseRaycaster
{
    // Adds exactly one hit per raycast and ignores the event data, so the pointer's position plays
    // no part. The hit names this raycaster as its module and its own game object as the target.
    void RaycastImpl(DazazEngine::EventSystems::PointerEventData*, ResultList* results)
    {
        DazazEngine::EventSystems::RaycastResult hit;
        hit.m_GameObject = get_gameObject();
        hit.module = this;
        results->Add(hit);
    }
    // There is no camera behind this raycaster; the override gives the base class's slot an answer
    // of null.
    DazazEngine::Camera* EventCamera() { return nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<WholeScreenRaycaster>& c)
    {
        // Each override goes into a slot of the base class, so the event system, which knows only
        // BaseRaycaster, reaches these functions. The managed name is what the runtime knows the
        // class by.
        c.Name("JsBehaviourTests.dll", "", "WholeScreenRaycaster")
            .Parent<DazazEngine::EventSystems::BaseRaycaster>()
            .Override(RaycastSlot, &WholeScreenRaycaster::RaycastImpl)
            .Override(get_eventCameraSlot, &WholeScreenRaycaster::EventCamera);
    }
};

struct TriggerFixture : System::Object
{
    int32_t tag = 7;
    static void DefineClass(ro2ded::ClassBuilder<TriggerFixture>& c)
    {
        // The full name matches the constructor JsBehaviourTests.TriggerFixture in the boot
        // script. A mirror of the object needs a constructor of that name on the script side, so
        // the two must be renamed together.
        c.Name("JsBehaviourTests.dll", "JsBehaviourTests", "TriggerFixture").Field("tag", &TriggerFixture::tag);
    }
};

// Component classes for the managed-component test: a game component, one
// whose full name scripts may not use, and one in a namespace below the
// engine's.
struct GameBehaviour : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<GameBehaviour>& c)
    {
        // Scripts and the type lookup use the registered name "Game.Wheel", not the C++ name. The
        // script-class map written in SetUp also points its entry "Odd" here, to a component that
        // is no forwarding class.
        c.Name("JsBehaviourTests.dll", "Game", "Wheel").Parent<DazazEngine::MonoBehaviour>();
    }
};
// Shares its full name with a script class of the map.
struct TwinBehaviour : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<TwinBehaviour>& c)
    {
        // SetUp's map lists "Game.Twin" as a script class, so a lookup of that name gives the
        // plain JsBehaviour class and not this type.
        c.Name("JsBehaviourTests.dll", "Game", "Twin").Parent<DazazEngine::MonoBehaviour>();
    }
};
// Its full name is the first entry of the exclusion list that SetUp writes, so both the lookup by
// name and the managed-component test must turn it down.
struct ExcludedBehaviour : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<ExcludedBehaviour>& c)
    {
        c.Name("JsBehaviourTests.dll", "Excluded", "Thing").Parent<DazazEngine::MonoBehaviour>();
    }
};
// Marked as not for scripts; the mark is not inherited.
struct MarkedBehaviour : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<MarkedBehaviour>& c)
    {
        c.Name("JsBehaviourTests.dll", "Game", "Marked")
            .Parent<DazazEngine::MonoBehaviour>()
            .Attribute<JsExcludedAttribute>();
    }
};
struct FromMarkedBehaviour : MarkedBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<FromMarkedBehaviour>& c)
    {
        // Only the parent carries the exclusion attribute. This class repeats nothing of it and
        // must therefore stay usable by scripts, both by name and as a component type.
        c.Name("JsBehaviourTests.dll", "Game", "FromMarked").Parent<MarkedBehaviour>();
    }
};
struct SubEngineBehaviour : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<SubEngineBehaviour>& c)
    {
        // DazazEngine.UI.Panel is on the exclusion list. DazazEngine.Transform is listed too and
        // still counts as a managed component, so the pair shows that the exemption covers the
        // engine's own namespace and not the ones below it.
        c.Name("JsBehaviourTests.dll", "DazazEngine.UI", "Panel").Parent<DazazEngine::MonoBehaviour>();
    }
};

// The fixture script: "Probe" objects write every call they receive into
// the global list "calls"; "Peek" objects are proxies that list the names
// looked up on them.
constexpr const char* kBootScript = R"JS(
var calls = [], looked = [], lastArg = null, kindAsked = 0;
var JsBehaviourTests = { TriggerFixture: function () {} };
var Game = { Wheel: function () {} };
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
  if (name === 'Probe' || name === 'Unmapped' || name === 'Ghost' || name === 'Clicker') return new Probe();
  if (name === 'Peek') return new Proxy({}, { get: function (t, k) { if (typeof k === 'string') looked.push(k); return undefined; } });
  return undefined;
}
function jsIsScriptClassKindOf(a, b) { ++kindAsked; return a === 'Base' && b === 'Probe'; }
function jsOnFrame() {}
function jsOnLateFrame() {}
function jsOnFixedStep() {}
)JS";

// Gives each test a new world, newly written script lists and a scene loaded from disk with the
// script host and one bound probe. What scripts receive is collected in the script's global list
// "calls" and read through TakeCalls, which also empties it; a test that leaves calls behind would
// find them in its next look. Objects made during a test go into m_Made, so that TearDown can
// remove those still alive.
class JsBehaviourTest : public ::testing::Test
{
public:
    // Runs once for the whole suite. The runtime and the test assembly then serve all the tests,
    // while the world, the scene and the script engine's start belong to SetUp.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests"));
        ro2ded::RegisterAssembly(
            "JsBehaviourTests.dll",
            []
            {
                ro2ded::DefineClasses<WholeScreenRaycaster, TriggerFixture, GameBehaviour, TwinBehaviour,
                                      ExcludedBehaviour, SubEngineBehaviour, MarkedBehaviour, FromMarkedBehaviour>();
            });
        // Opening the assembly by name shows that the registration took effect before a test looks
        // for one of its classes.
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("JsBehaviourTests.dll"));
    }

    void SetUp() override
    {
        // The order below matters. The host wakes with the scene and runs its start-up script at
        // once, so the world, the lists, boot.js and the scene file must all be in place before
        // LoadAndWake.
        m_World.Start();
        CreatePathNamePersistentManager();
        // Both are statics that outlive a test. Without the reset the host would meet the state
        // the previous test left instead of a first start.
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        // The host starts from nothing: no earlier case's start, nor its
        // failed start, carries over.
        JsEngineHost::SetStartFailed(false);
        // The first text is the exclusion list, the second the script-class map. Besides the
        // ordinary entries the map holds the odd cases: "Void" has no component class, "Ghost"
        // names a class that does not exist, "Odd" names a component that is no forwarding class,
        // and "Game.Twin" shares its name with a managed type.
        js_test_data::WriteLists("[\"Excluded.Thing\", \"DazazEngine.UI.Panel\", \"DazazEngine.Transform\"]",
                                 "{\"Probe\": \"JsBehaviourPhysics\", \"Wide\": \"JsBehaviourAppVisibility\","
                                 " \"Odd\": \"Game.Wheel\", \"Game.Twin\": \"JsBehaviourGui\", \"Void\": null,"
                                 " \"Ghost\": \"Game.NoSuchBehaviour\", \"Clicker\": \"JsBehaviourUiEvents\"}");
        // The file name without its extension is the entry "boot" that WriteScene puts in the
        // host's startupScripts; the two must agree.
        std::ofstream(js_test_data::Folder() / "Scripts" / "boot.js") << kBootScript;
        m_Path = (js_test_data::Folder() / "level0").string();
        WriteScene();
        // The ids follow WriteScene's scheme: script n, game object 10n, transform 10n+1,
        // behaviour 10n+2. The order here is also the order of m_Loaded, so the probe's game
        // object (id 20) is m_Loaded[5] and its behaviour (id 22) is m_Loaded[7].
        const SInt64 locals[] = {1, 10, 11, 12, 2, 20, 21, 22};
        m_Loaded = ScriptWorld::LoadAndWake(m_Path.c_str(), locals, 8);
        ASSERT_EQ(8u, m_Loaded.size());
        // If the boot script failed, each later look at the calls would mislead, so the test stops
        // here.
        ASSERT_TRUE(JsEngineHost::IsReady());
        // The scene's probe woke with the scene.
        ASSERT_EQ("attach, active true true, awake, active true true, enable", TakeCalls());
    }

    void TearDown() override
    {
        // Only game objects are destroyed by hand; their transforms and components go with the
        // hierarchy. This happens while the world still runs, so that the components can take
        // their normal way out.
        for (size_t i = m_Loaded.size(); i-- > 0;)
            if (m_Loaded[i] != nullptr && GetInstanceIDMap()->FindObject(m_Loaded[i]->GetInstanceID()) == m_Loaded[i])
                if (auto* go = dynamic_cast<GameObject*>(m_Loaded[i]))
                    DestroyGameObjectHierarchy(*go);
        // A made object may be gone already: found by its id, never read first.
        for (const auto& [go, id] : m_Made)
            if (GetInstanceIDMap()->FindObject(id) == go)
                DestroyGameObjectHierarchy(*go);
        // The timer manager lives as long as the program, as in the player:
        // the timers a test's scripts added go with the test.
        if (TimerManager::instance != nullptr && TimerManager::instance->GetCachedPtr() != nullptr)
            TimerManager::instance->ClearAll();
        // A test that sends every object "OnApplicationQuit" quits the
        // manager too; the next test's program has not quit.
        TimerManager::shuttingDown = false;
        // The persistent manager goes before the folder is removed, because the scene file it
        // loaded from lies in that folder.
        CleanupPersistentManager();
        m_World.Stop();
        std::filesystem::remove_all(js_test_data::Folder());
    }

    // The host's game object and a "Probe" game object whose physics
    // forwarding component is bound to the class "Probe" in the scene data.
    void WriteScene()
    {
        // entries pairs each object with its id in the file, and made lists the same objects in
        // the order in which they can be deleted afterwards.
        std::vector<std::pair<SInt64, Object*>> entries;
        std::vector<Object*> made;
        auto object =
            [&](SInt64 first, const char* className, const char* name, const std::function<void(System::Object*)>& fill)
        {
            // A stored behaviour needs its MonoScript in the same file; the class name given here
            // decides which managed class the loaded component gets.
            MonoScript* script = stored_scene::ReadyScript(className, "", "Assembly-CSharp.dll");
            Transform* transform = nullptr;
            GameObject* go = stored_scene::ActiveObject(name, transform);
            MonoBehaviour* behaviour = stored_scene::AddBehaviour(go, script);
            // The managed fields are filled before the file is written, so their values are stored
            // with the scene and are there when the loaded component wakes.
            fill(static_cast<System::Object*>(behaviour->GetInstance()));
            // For first = 2 this gives script 2, game object 20, transform 21 and behaviour 22,
            // the ids SetUp asks for.
            entries.insert(
                entries.end(),
                {{first, script}, {first * 10, go}, {first * 10 + 1, transform}, {first * 10 + 2, behaviour}});
            // Behaviour and transform come before the game object they sit on, and the script
            // comes last because the behaviour refers to it.
            made.insert(made.end(), {behaviour, transform, go, script});
        };
        object(1, "JsEngineHost", JsEngineHost::kHostObjectName,
               [](System::Object* managed)
               {
                   auto* host = ro2ded::As<JsEngineHost>(managed);
                   // One start-up script is enough: the boot script defines everything the fixture
                   // calls, from the object constructor to the frame functions.
                   host->startupScripts = System::ArrayOf<System::String*>::New(1);
                   host->startupScripts->Data()[0] = System::String::New("boot");
               });
        // The script class name is part of the stored data, so this component can bind inside its
        // own awake. Components added later by AddForwarding have no name yet at that moment.
        object(2, "JsBehaviourPhysics", "Probe",
               [](System::Object* managed)
               { ro2ded::As<JsBehaviour>(managed)->scriptClassName = System::String::New("Probe"); });
        // A fatal assertion in a helper leaves only the helper, so a failed write shows up again
        // in SetUp when the eight objects do not load.
        ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()), entries));
        // The originals have served once they are written. SetUp loads its own objects from the
        // file, and the tests work on those alone.
        for (Object* o : made)
            Object::Delete(o);
    }

    static std::string Calls()
    {
        // The function is looked up on the global object at each call, because TakeCalls has just
        // defined it anew. Its one result is then read from the engine's call results.
        JsNativeApi::CallFunction(0, JsNativeApi::GetFunctionProperty(0, System::String::New("takeCalls")), 0);
        return JsNativeApi::GetString(2) ? JsNativeApi::GetString(2)->ToUtf8() : std::string();
    }

    static void Run(const std::string& source)
    {
        // The source goes over as bytes with an explicit length, without an ending NUL. The
        // outcome of the evaluation is not looked at: a script that throws shows only through the
        // values a test reads afterwards, which is why some tests set a flag as the script's last
        // statement.
        const std::string text = source;
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
        std::memcpy(bytes->Data(), text.data(), text.size());
        JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("test.js"));
    }

    // Calls made since the last look, joined by ", ".
    std::string TakeCalls()
    {
        // Joining and emptying happen in one script call, so a call is reported once and only
        // once. The definition is repeated each time and needs no preparation in the boot script;
        // it also leaves a global function that other tests can look up.
        Run("function takeCalls() { var s = calls.join(', '); calls = []; return s; }");
        return Calls();
    }

    // Scripts reach the bound classes through the generated glue.
    static void RunGlue()
    {
        // The boot script has only bare constructors for a few names. A test whose script uses the
        // engine's or the game's classes calls this first, before the script that needs them.
        std::ifstream in(DAZAZ_JS_BINDINGS_GLUE);
        std::stringstream glue;
        glue << in.rdbuf();
        Run(glue.str());
    }

    static std::string GlobalText(const std::string& expression)
    {
        // The text is placed inside String(...), so it must be a single expression; longer steps
        // are wrapped in a function called on the spot. Arrays come back joined by commas, [1,
        // true] as 1,true, and a missing value as the word undefined.
        Run("function peekValue() { return String(" + expression + "); }");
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
        // An active object delivers awake and enable while the component is being added, when no
        // script class name is set. With active false neither runs, which the lazy-binding tests
        // need.
        if (active)
            go->Activate();
        // The id is taken while the object is certainly alive. TearDown compares it with the
        // pointer, so an object the test has destroyed is recognised without being read.
        m_Made.emplace_back(go, go->GetInstanceID());
        // The component is made from the runtime class, as an add by type does, and its managed
        // instance is handed back. A class that is no JsBehaviour would make the cast give null.
        auto* managed = static_cast<System::Object*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(klass)));
        return ro2ded::As<JsBehaviour>(managed);
    }

    static JsBehaviour* Behaviour(Object* component)
    {
        // The cast to MonoBehaviour is unchecked: callers pass the behaviour of a loaded scene,
        // such as m_Loaded[7], and not its game object or transform.
        return ro2ded::As<JsBehaviour>(static_cast<System::Object*>(
            reinterpret_cast<ScriptingObjectPtr>(static_cast<MonoBehaviour*>(component)->GetInstance())));
    }

    static MonoBehaviour* Native(JsBehaviour* behaviour)
    {
        // The way back from the managed component to the engine's own one, which the tests use to
        // switch it on and off and to reach its game object.
        return GetNativeOrNull<MonoBehaviour>(
            reinterpret_cast<ScriptingObjectPtr>(static_cast<System::Object*>(behaviour)));
    }

    static int32_t IdField(JsBehaviour* behaviour, const char* name)
    {
        // Reads the id through the class's field table, since the fields differ from class to
        // class. The answer -1 means that the class has no such field, 0 that the script defines
        // no such function, and a value above 0 is the function's id.
        const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::GetObjectClass(behaviour), name);
        return field != nullptr ? *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(behaviour) + field->offset) : -1;
    }

    // A component of the class bound to "Probe" by its start-up calls.
    JsBehaviour* BoundProbe(uint32_t groups)
    {
        // The component is added without a name, so its awake binds nothing. Setting the name and
        // calling Initialize then makes the start-up calls, which TakeCalls throws away: the test
        // begins with a bound component and an empty list.
        JsBehaviour* behaviour = AddForwarding(JsForwardedMessages::ClassFor(groups));
        behaviour->scriptClassName = System::String::New("Probe");
        behaviour->Initialize();
        TakeCalls();
        return behaviour;
    }

    // A new active game object with a transform, which scripts find by name.
    GameObject* MakeObject(const char* name)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        go->AddComponentInternal(CreateObject<Transform>());
        go->Activate();
        // Children made this way are listed as well. When a parent is destroyed first, its child
        // is already gone by the time TearDown reaches it, and the id lookup passes over it.
        m_Made.emplace_back(go, go->GetInstanceID());
        return go;
    }

    static void Send(JsBehaviour* behaviour, const char* message, System::Object* argument = nullptr)
    {
        // The message goes through the engine's SendMessage and not straight to the script. It
        // therefore arrives only when the component's class has a handler of that name, the first
        // of the two filters the tests check; the second is the function id.
        behaviour->SendMessage(System::String::New(message), argument, 1);
    }

    ScriptWorld m_World;
    // Where WriteScene puts the scene file and SetUp reads it back.
    std::string m_Path;
    // The loaded scene objects in the order of the ids asked for. The touch test appends the
    // objects of its second scene, so that TearDown removes them too.
    std::vector<Object*> m_Loaded;
    // Objects made during a test, each with the instance id that tells later whether the pointer
    // still stands for it.
    std::vector<std::pair<GameObject*, InstanceID>> m_Made;
};

// Follows the scene's probe through its whole life: the start message, a message with an argument,
// a message outside its class's groups, disable and enable, and destruction. The call list is read
// after each step, so the order inside a step is checked too.
TEST_F(JsBehaviourTest, SceneComponentBindsAtAwakeAndForwardsItsGroupsOnly)
{
    JsBehaviour* probe = Behaviour(m_Loaded[7]);
    ASSERT_NE(nullptr, probe);
    EXPECT_STREQ("JsBehaviourPhysics", ro2ded::GetObjectClass(probe)->name);
    EXPECT_TRUE(probe->IsBound());
    // Bound inside awake (the start-up calls ran in SetUp); the engine's
    // enable then found the start-up done. The start message comes later.
    m_World.Frame();
    EXPECT_EQ("start", TakeCalls());

    // The argument reaches the script as the mirror of the same object.
    auto* fixture = ro2ded::New<TriggerFixture>();
    // OnTriggerEnter belongs to the physics group, so the class has a handler for it. The probe
    // keeps the argument in lastArg and notes its type.
    Send(probe, "OnTriggerEnter", fixture);
    EXPECT_EQ("trigger object", TakeCalls());
    Run("function lastArgId() { return lastArg; }");
    JsNativeApi::CallFunction(0, JsNativeApi::GetFunctionProperty(0, System::String::New("lastArgId")), 0);
    EXPECT_EQ(fixture, JsRuntime::GetObjectById(JsNativeApi::GetObjectId(2)));

    // The script defines a GUI function, but the class has no GUI handler.
    Send(probe, "OnGUI");
    // The script alone does not decide: Probe defines OnGUI, but a physics class has no method of
    // that name, so the message ends in the engine.
    EXPECT_EQ("", TakeCalls());
    EXPECT_EQ(nullptr, ro2ded::GetClassMethod(ro2ded::GetObjectClass(probe), "OnGUI", 0));

    // Disable and enable carry the active state first.
    auto* native = static_cast<MonoBehaviour*>(m_Loaded[7]);
    // Both switches act at once, without a frame in between, so one look at the list shows the two
    // transitions in order.
    native->SetEnabled(false);
    native->SetEnabled(true);
    // The first value is the game object's state and the second the component's. Switching the
    // component off leaves the object active and gives "true false"; switching it on again gives
    // "true true".
    EXPECT_EQ("active true false, disable, active true true, enable", TakeCalls());

    DestroyGameObjectHierarchy(*static_cast<GameObject*>(m_Loaded[5]));
    // Destruction makes the object inactive first, hence "false false". Detach comes last, so the
    // script object can still be used in its disable and destroy functions.
    EXPECT_EQ("active false false, disable, destroy, detach", TakeCalls());
}

// Uses the "Peek" proxy, which records each name looked up on it and answers undefined. The list
// "looked" is therefore the exact sequence of lookups that one binding makes.
TEST_F(JsBehaviourTest, BindingLooksTheFunctionsUpOnceInGroupOrder)
{
    // Lazily bound (no awake), so that the lookups are all the proxy sees.
    JsBehaviour* all = AddForwarding(JsForwardedMessages::ClassFor(JsForwardedMessages::kAllGroups), false);
    // The class name is made of the names of its groups in a fixed order, so the class for all
    // groups carries all six.
    EXPECT_STREQ("JsBehaviourGuiTransformAppPhysicsRenderVisibility", ro2ded::GetObjectClass(all)->name);
    all->scriptClassName = System::String::New("Peek");
    // Asking for the id is what binds the component here; the lookups run during this call.
    EXPECT_NE(0, all->GetJsObjectId());
    // The six lifecycle functions come first in every class, and the messages follow in the order
    // of kMessages.
    std::string expected = "Awake,Start,OnEnable,OnDisable,OnDestroy,OnActiveState";
    for (const JsForwardedMessages::Message& m : JsForwardedMessages::kMessages)
        expected += std::string(",") + m.name;
    EXPECT_EQ(expected, GlobalText("looked"));
    // The expected text is built from the same table as the code's lookups, so a message lost from
    // the table would pass unnoticed. The fixed count prevents that: six lifecycle names and 26
    // messages make 32.
    EXPECT_EQ(32, static_cast<int>(std::count(expected.begin(), expected.end(), ',')) + 1);

    // The list is shared by all proxies and must be emptied before the next component binds.
    Run("looked = [];");
    JsBehaviour* wide = AddForwarding(
        JsForwardedMessages::ClassFor(JsForwardedMessages::kApp | JsForwardedMessages::kVisibility), false);
    EXPECT_STREQ("JsBehaviourAppVisibility", ro2ded::GetObjectClass(wide)->name);
    wide->scriptClassName = System::String::New("Peek");
    EXPECT_NE(0, wide->GetJsObjectId());
    // This time the names are written out: six lifecycle names, three of the application group and
    // two of the visibility group. A wrong order inside the table would show here.
    EXPECT_EQ("Awake,Start,OnEnable,OnDisable,OnDestroy,OnActiveState,OnApplicationFocus,OnApplicationPause,"
              "OnApplicationQuit,OnBecameInvisible,OnBecameVisible",
              GlobalText("looked"));

    // Every class exists under its name, with one id field per message of
    // its groups.
    for (uint32_t mask = 1; mask <= JsForwardedMessages::kAllGroups; ++mask)
    {
        // Runs through each non-empty combination of groups, so a combination whose class was
        // forgotten fails under its own name.
        RuntimeClass* klass = JsForwardedMessages::ClassFor(mask);
        ASSERT_NE(nullptr, klass);
        EXPECT_EQ(klass, JsRuntime::GetTypeByName(System::String::New(klass->name), nullptr)) << klass->name;
        for (const JsForwardedMessages::Message& m : JsForwardedMessages::kMessages)
        {
            // A message must have both its id field and its handler when its group is in the mask,
            // and neither when it is not. A handler without a field would have no id to test, and
            // a field without a handler would never be used.
            const bool has = (mask & m.group) != 0;
            EXPECT_EQ(has, ro2ded::FindField(klass, m.idField) != nullptr) << klass->name << " " << m.idField;
            // Methods are looked up with their argument count: none for messages without an
            // argument, otherwise one.
            EXPECT_EQ(has, ro2ded::GetClassMethod(
                               klass, m.name, m.argument == JsForwardedMessages::Argument::kNone ? 0 : 1) != nullptr)
                << klass->name << " " << m.name;
        }
    }
    // No group at all has no class, and 64 is the first bit after the six groups, whose masks end
    // at 63.
    EXPECT_EQ(nullptr, JsForwardedMessages::ClassFor(0));
    EXPECT_EQ(nullptr, JsForwardedMessages::ClassFor(64));
}

// Messages with and without an argument reach the script in its own types, and the function ids
// found at binding stay in force whatever the script does to its prototype later.
TEST_F(JsBehaviourTest, MessageArgumentsReachTheScriptInTheirScriptForm)
{
    JsBehaviour* wide = BoundProbe(JsForwardedMessages::kApp | JsForwardedMessages::kVisibility);
    // The boxed managed value must arrive as a real boolean. The probe notes typeof as well as the
    // value, so a wrapper object or a number would show.
    Send(wide, "OnApplicationPause", ro2ded::Box(false));
    Send(wide, "OnBecameVisible");
    // No function: the message ends at the id test.
    Send(wide, "OnApplicationQuit");
    EXPECT_EQ("pause boolean false, visible", TakeCalls());
    // Probe has no OnApplicationQuit at this point, so the lookup at binding stored 0, while
    // OnBecameVisible has a real id. These two fields explain the list above.
    EXPECT_EQ(0, IdField(wide, "onApplicationQuitFunctionId"));
    EXPECT_GT(IdField(wide, "onBecameVisibleFunctionId"), 0);

    // A function the script adds after binding is never called.
    Run("Probe.prototype.OnApplicationQuit = function () { note('quit'); };");
    // The id is still the 0 from binding: the prototype is not searched again when a message
    // arrives.
    Send(wide, "OnApplicationQuit");
    EXPECT_EQ("", TakeCalls());
}

// Sends each UI event to a component whose script defines only the click function. The other
// events must end at their id test, and the click must arrive both through the handler interface
// and through the forwarding method.
TEST_F(JsBehaviourTest, UiEventsReachOnlyTheFunctionsTheScriptDefines)
{
    using namespace DazazEngine::EventSystems;
    RuntimeClass* klass = ro2ded::ClassOf<JsBehaviourUiEvents>();
    ASSERT_NE(nullptr, klass);
    // The event system finds its receivers by interface, so the class has to implement the
    // handlers whether or not a script uses them. One pointer event and one update event stand for
    // the rest.
    EXPECT_TRUE(ro2ded::IsAssignableFrom(ro2ded::ClassOf<IPointerClickHandler>(), klass));
    EXPECT_TRUE(ro2ded::IsAssignableFrom(ro2ded::ClassOf<IUpdateSelectedHandler>(), klass));
    // The object stays inactive, so neither awake nor a frame can bind the component; only the
    // explicit Initialize below does.
    auto* events = ro2ded::As<JsBehaviourUiEvents>(AddForwarding(klass, false));
    ASSERT_NE(nullptr, events);
    // The event data mirrors need their script-side constructors.
    Run("var DazazEngine = this.DazazEngine || {};"
        "DazazEngine.EventSystems = DazazEngine.EventSystems || {};"
        "DazazEngine.EventSystems.PointerEventData = function () {};"
        "Probe.prototype.OnPointerClick = function (e) { note('click ' + typeof e); };");
    // The data objects are made without an event system, as the forwarding methods only pass them
    // on.
    auto* pointer = ro2ded::New<PointerEventData>();
    // Before binding every id is 0: the event is dropped.
    events->ForwardPointerClick(pointer);
    // The script does define OnPointerClick already, so the empty list shows that the missing
    // binding, and not a missing function, stopped the event.
    EXPECT_EQ("", TakeCalls());

    events->scriptClassName = System::String::New("Probe");
    // An explicit Initialize binds and makes the start-up calls even on an inactive object. They
    // are of no interest here and are thrown away.
    events->Initialize();
    TakeCalls();
    auto* base = ro2ded::New<BaseEventData>();
    auto* axis = ro2ded::New<AxisEventData>(nullptr);
    // Each event gets the data type it carries: pointer data for pointer, drag and scroll events,
    // axis data for moves and base data for the others. The click is left out, since it is the one
    // function the script has.
    events->ForwardBeginDrag(pointer);
    events->ForwardCancel(base);
    events->ForwardDeselect(base);
    events->ForwardDrag(pointer);
    events->ForwardDrop(pointer);
    events->ForwardEndDrag(pointer);
    events->ForwardInitializePotentialDrag(pointer);
    events->ForwardMove(axis);
    events->ForwardPointerDown(pointer);
    events->ForwardPointerEnter(pointer);
    events->ForwardPointerExit(pointer);
    events->ForwardPointerUp(pointer);
    events->ForwardScroll(pointer);
    events->ForwardSelect(base);
    events->ForwardSubmit(base);
    events->ForwardUpdateSelected(base);
    // The component's own frame update is called as well and must not reach the script either.
    events->Update();
    EXPECT_EQ("", TakeCalls());
    // Through the handler interface, as the event system delivers it; a
    // null event data arrives as undefined.
    static_cast<IPointerClickHandler*>(static_cast<System::Object*>(events))->OnPointerClick(pointer);
    // Unlike an event with data, which arrives as an object, the null one still calls the
    // function; the script has to expect an undefined argument.
    events->ForwardPointerClick(nullptr);
    EXPECT_EQ("click object, click undefined", TakeCalls());
    // The ids confirm the cause: the click function was found at binding, the drag function was
    // not.
    EXPECT_GT(IdField(events, "pointerClickFunctionId"), 0);
    EXPECT_EQ(0, IdField(events, "dragFunctionId"));
}

// The start-up and dispatch rules of the script component, one case each.
TEST_F(JsBehaviourTest, LifecycleAndDispatchRules)
{
    // A case returns what it observed as text, and the loop compares it with the expected text. In
    // this way cases about calls, ids and log lines share one form.
    struct Case
    {
        const char* name;
        std::function<std::string(JsBehaviourTest&)> run;
        const char* expected;
    };
    // The cases run one after another on the same fixture and the same script engine. Each one
    // therefore takes its calls before it returns, and objects it leaves behind wait for TearDown.
    const Case cases[] = {
        {"an enable before binding is delivered once, by the start-up calls",
         [](JsBehaviourTest& t)
         {
             JsBehaviour* b = t.AddForwarding(JsForwardedMessages::ClassFor(JsForwardedMessages::kPhysics));
             // The engine's awake and enable came while the component was being added. The empty
             // brackets in the expected text show that nothing reached the script then.
             std::string seen = "[" + t.TakeCalls() + "] ";
             b->scriptClassName = System::String::New("Probe");
             b->Initialize();
             seen += t.TakeCalls();
             // The second call must add nothing after the bar: the start-up calls are made once
             // per component.
             b->Initialize();
             return seen + " | " + t.TakeCalls();
         },
         "[] attach, active true true, awake, enable | "},
        {"an enable then a disable before binding: the enable still comes, after an inactive state",
         [](JsBehaviourTest& t)
         {
             JsBehaviour* b = t.AddForwarding(JsForwardedMessages::ClassFor(JsForwardedMessages::kPhysics));
             // Switched off before the name is known. The start-up calls then report the state at
             // that moment, "true false", but still deliver the enable that came earlier.
             Native(b)->SetEnabled(false);
             b->scriptClassName = System::String::New("Probe");
             b->Initialize();
             return t.TakeCalls();
         },
         "attach, active true false, awake, enable"},
        {"the id asked for binds lazily: no attach, active state or awake",
         [](JsBehaviourTest& t)
         {
             JsBehaviour* b = t.AddForwarding(JsForwardedMessages::ClassFor(JsForwardedMessages::kGui), false);
             b->scriptClassName = System::String::New("Probe");
             // The id request makes the script object and looks its functions up, but started
             // stays false; the start-up calls are left to Initialize. TakeCalls therefore adds
             // nothing to "bound ".
             const bool bound = b->GetJsObjectId() != 0 && b->IsBound() && !b->started;
             return std::string(bound ? "bound " : "unbound ") + t.TakeCalls();
         },
         "bound "},
        {"an empty class name gives id 0 and leaves the component unbindable",
         [](JsBehaviourTest& t)
         {
             JsBehaviour* b = t.AddForwarding(JsForwardedMessages::ClassFor(JsForwardedMessages::kGui), false);
             // The first request fails for want of a name and puts the component in state 2. A
             // name given afterwards no longer helps: the second id is 0 as well and the state
             // stays 2.
             const int32_t first = b->GetJsObjectId();
             b->scriptClassName = System::String::New("Probe");
             b->Initialize();
             return std::to_string(first) + " " + std::to_string(b->GetJsObjectId()) + " " +
                    std::to_string(b->bindState) + " " + t.TakeCalls();
         },
         "0 0 2 "},
        {"start and destroy of a component that never bound call nothing, not even a global detach",
         [](JsBehaviourTest& t)
         {
             // The object id of a component that never bound is 0, and 0 stands for the global
             // object in these calls. The two global functions would catch a call made by mistake
             // with that id.
             Run("function OnDetach() { note('global detach'); } function OnDestroy() { note('global destroy'); }");
             JsBehaviour* b = t.AddForwarding(JsForwardedMessages::ClassFor(JsForwardedMessages::kGui), false);
             // Called directly, because the inactive object would not get these messages from the
             // engine.
             b->Start();
             b->OnDestroy();
             return t.TakeCalls();
         },
         ""},
        {"a class that makes no object: one error naming it, failed for good, no retry",
         [](JsBehaviourTest& t)
         {
             LogCapture log;
             JsBehaviour* b = t.AddForwarding(JsForwardedMessages::ClassFor(JsForwardedMessages::kGui), false);
             b->scriptClassName = System::String::New("NoSuchScriptClass");
             b->Initialize();
             // A second attempt, and then the id request, must neither call the script's
             // constructor function again nor log again.
             b->Initialize();
             const int32_t id = b->GetJsObjectId();
             int errors = 0;
             // Counts only lines that name both the script class and the object "made", the name
             // AddForwarding gives. One error for three attempts is the rule; state 2 is the same
             // final state that an empty name leads to.
             for (const auto& m : log.messages)
                 errors +=
                     m.text.find("'NoSuchScriptClass' of the object 'made' made no script object") != std::string::npos
                         ? 1
                         : 0;
             return std::to_string(id) + " " + std::to_string(b->bindState) + " " + std::to_string(errors) + " " +
                    t.TakeCalls();
         },
         "0 2 1 "},
        {"function ids of 0 or below never reach the script engine",
         [](JsBehaviourTest& t)
         {
             JsBehaviour* b = t.BoundProbe(JsForwardedMessages::kPhysics);
             JsCallContext& context = JsRuntime::callContext();
             // The object id is valid, so only the function id can stop the calls. All three must
             // answer false; as the tests are joined by ||, the first true would end the chain and
             // put "called" in the text.
             const bool any = context.CallJsFunction(b->jsObjectId, 0) || context.CallJsFunction(b->jsObjectId, -4) ||
                              context.CallJsFunctionWithArg(b->jsObjectId, -1, ro2ded::Box(1));
             return std::string(any ? "called " : "") + t.TakeCalls();
         },
         ""},
        {"destroyed while the runtime shuts down: no script call, the mapping goes, the keep-alive mark stays",
         [](JsBehaviourTest& t)
         {
             JsBehaviour* b = t.BoundProbe(JsForwardedMessages::kPhysics);
             // Read before the destruction, since the id is needed afterwards to ask what became
             // of the mapping and of the keep-alive mark.
             const int32_t id = b->jsObjectId;
             // The flag is a static and is up only around the destruction; left set, it would
             // suppress the script calls of the cases that follow.
             JsRuntime::shuttingDown = true;
             DestroyGameObjectHierarchy(*Native(b)->GetGameObjectPtr());
             JsRuntime::shuttingDown = false;
             // The two halves differ on purpose: the managed side forgets the object, while the
             // script engine's mark is left alone because its whole engine is about to go.
             return std::string(JsRuntime::GetObjectById(id) == nullptr ? "unmapped" : "mapped") +
                    (JsNativeApi::IsKeptAlive(id) ? " kept " : " released ") + t.TakeCalls();
         },
         "unmapped kept "},
        {"a null or destroyed argument arrives as undefined",
         [](JsBehaviourTest& t)
         {
             JsBehaviour* b = t.BoundProbe(JsForwardedMessages::kPhysics);
             const int32_t trigger = IdField(b, "onTriggerEnterFunctionId");
             GameObject* gone = CreateObject<GameObject>();
             // The wrapper is taken while the game object lives. After the destruction it is a
             // managed object that is not null but has no native object behind it, the second kind
             // of argument this case is about.
             auto* wrapper = reinterpret_cast<System::Object*>(GetScriptingWrapper(gone));
             DestroyGameObjectHierarchy(*gone);
             JsCallContext& context = JsRuntime::callContext();
             // Both calls go past the message system, straight to the function id, so the result
             // depends only on how the argument is converted.
             context.CallJsFunctionWithArg(b->jsObjectId, trigger, nullptr);
             context.CallJsFunctionWithArg(b->jsObjectId, trigger, wrapper);
             return t.TakeCalls();
         },
         "trigger undefined, trigger undefined"},
    };
    for (const Case& c : cases)
    {
        // Names the case in the output when the comparison below fails, since all cases share that
        // one line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.run(*this));
    }
}

// A function looked up at binding stays the one called while the component
// lives, even when the script drops it and collects; detaching lets it go.
TEST_F(JsBehaviourTest, LookedUpFunctionsAreHeldUntilDetach)
{
    // Uses the GUI class because Probe defines OnGUI, so the component holds an id for it.
    JsBehaviour* gui = BoundProbe(JsForwardedMessages::kGui);
    const int32_t id = IdField(gui, "onGUIFunctionId");
    ASSERT_GT(id, 0);
    // After this the script itself has no reference to the old function; only the component's own
    // reference keeps it from being collected.
    Run("Probe.prototype.OnGUI = function () { note('replaced gui'); };");
    // Had the binding stored a bare id without a reference, these collections would free the
    // function and the message below could not run it.
    JsNativeApi::CollectGarbage();
    JsNativeApi::CollectGarbage();
    Send(gui, "OnGUI");
    // The plain "gui" comes from the function found at binding. "replaced gui" would mean that the
    // name was looked up again.
    EXPECT_EQ("gui", TakeCalls());

    DestroyGameObjectHierarchy(*Native(gui)->GetGameObjectPtr());
    EXPECT_EQ("active false false, disable, destroy, detach", TakeCalls());
    // The last reference went with the component: the id names nothing now.
    EXPECT_EQ(-1, JsNativeApi::AddRef(id));
    // The script object's keep-alive mark goes with the detach as well, so scripts may let the
    // object be collected from now on.
    EXPECT_FALSE(JsNativeApi::IsKeptAlive(gui->jsObjectId));
}

// A touch from the platform feed reaches a script through the event system:
// a written scene holds the event system with its touch module and an object
// the raycaster hits, whose UI event component is bound to a script class
// that defines only the click function.
TEST_F(JsBehaviourTest, AFedTouchReachesTheScriptAsAClickThroughTheEventSystem)
{
    // The touch module needs input and time, which this world does not bring along. Both managers
    // are made by hand and must be in the manager table before the scene wakes and frames run.
    InputManager* input = CreateObject<InputManager>();
    input->Reset();
    TimeManager* time = CreateObject<TimeManager>();
    time->Reset();
    SetManagerPtrInContext(kInputManager, input);
    SetManagerPtrInContext(kTimeManager, time);
    iPhoneInput::Reset();
    // The current event system is a static. Cleared here, it can only be the one of the scene
    // loaded below.
    DazazEngine::EventSystems::EventSystem::set_current(nullptr);
    // Adds the constructor that the mirror of the event data needs, and a click function on the
    // prototype. This must come before the scene wakes, because its UI component binds there and
    // looks its functions up only once.
    Run("var DazazEngine = this.DazazEngine || {};"
        "DazazEngine.EventSystems = DazazEngine.EventSystems || {};"
        "DazazEngine.EventSystems.PointerEventData = function () {};"
        "Probe.prototype.OnPointerClick = function (e) { note('click ' + typeof e); };");

    std::vector<std::pair<SInt64, Object*>> entries;
    std::vector<Object*> made;
    // The ids only have to be unique within this file; they are handed out in steps as objects are
    // added.
    SInt64 next = 100;
    // Adds one game object with its transform and then a script and a behaviour for each listed
    // class, given as assembly and class name.
    auto object = [&](const char* name, std::vector<std::pair<const char*, const char*>> scripts)
    {
        Transform* transform = nullptr;
        GameObject* go = stored_scene::ActiveObject(name, transform);
        entries.insert(entries.end(), {{next, go}, {next + 1, transform}});
        next += 2;
        made.insert(made.end(), {transform, go});
        for (const auto& [assembly, className] : scripts)
        {
            // The event classes live in a namespace of the UI assembly, while the game's own
            // classes have none; the stored script must name the right one or the class is not
            // found on loading.
            const bool ui = std::strcmp(assembly, "DazazEngine.UI.dll") == 0;
            MonoScript* script = stored_scene::ReadyScript(className, ui ? DAZAZ_EVENT_NAMESPACE : "", assembly);
            MonoBehaviour* behaviour = stored_scene::AddBehaviour(go, script);
            // The cast gives null for the event system and its module, so only the forwarding
            // component gets the script class name. "Clicker" makes a Probe object in the boot
            // script.
            if (auto* events = ro2ded::As<JsBehaviourUiEvents>(static_cast<System::Object*>(behaviour->GetInstance())))
                events->scriptClassName = System::String::New("Clicker");
            entries.insert(entries.end(), {{next, script}, {next + 1, behaviour}});
            next += 2;
            // Put at the front of the list, so that a behaviour is deleted before the game object
            // it sits on.
            made.insert(made.begin(), {behaviour, script});
        }
    };
    object("EventSystem", {{"DazazEngine.UI.dll", "EventSystem"}, {"DazazEngine.UI.dll", "StandaloneInputModule"}});
    object("Button", {{"Assembly-CSharp.dll", "JsBehaviourUiEvents"}});
    const std::string path = (js_test_data::Folder() / "level1").string();
    ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), entries));
    for (Object* o : made)
        Object::Delete(o);
    std::vector<SInt64> locals;
    for (const auto& entry : entries)
        locals.push_back(entry.first);
    // Marks where this test's objects begin in m_Loaded; the clean-up at the end starts from there
    // and leaves the fixture's scene to TearDown.
    const size_t before = m_Loaded.size();
    std::vector<Object*> loaded = ScriptWorld::LoadAndWake(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(entries.size(), loaded.size());
    m_Loaded.insert(m_Loaded.end(), loaded.begin(), loaded.end());
    // The event system makes itself current when it wakes. Without it the fed touches would go
    // nowhere.
    ASSERT_NE(nullptr, DazazEngine::EventSystems::EventSystem::get_current());
    // The test's raycaster is no player class: added once the scene is in.
    for (Object* o : loaded)
        if (auto* go = dynamic_cast<GameObject*>(o); go != nullptr && go->GetName() == std::string("Button"))
        {
            // The raycaster sits on the same object as the script component, and its hits name
            // that object, so a touch at any point is a touch on the button.
            ASSERT_NE(nullptr, reinterpret_cast<DazazEngine::GameObject*>(GetScriptingWrapper(go))
                                   ->AddComponent<WholeScreenRaycaster>());
        }

    // Feeds the touch state of one frame and then runs that frame. The position is the same each
    // time, so a press and a release count as a click and not as a drag.
    auto frame = [&](bool touching, int32_t phase)
    {
        ASSERT_TRUE(touch_feed::PublishFrameTouches(touching, 50.0f, 40.0f, phase));
        m_World.Frame();
    };
    // A frame without a touch lets the new scene settle; whatever it causes is thrown away before
    // the press.
    frame(false, 0);
    TakeCalls();
    // Only the click function exists: the press reaches nothing.
    frame(true, 0);
    EXPECT_EQ("", TakeCalls());
    // The second frame ends the touch over the object on which it began, and that is what makes
    // the click.
    frame(true, 3);
    EXPECT_EQ("click object", TakeCalls());
    // One more idle frame shows that the click is delivered once and not repeated.
    frame(false, 0);
    EXPECT_EQ("", TakeCalls());

    // The objects are made inactive while the input and time managers still exist, so the event
    // system and its module leave in order. TearDown destroys them later, after those managers are
    // gone.
    for (size_t i = m_Loaded.size(); i-- > before;)
        if (auto* go = dynamic_cast<GameObject*>(m_Loaded[i]))
            if (GetInstanceIDMap()->FindObject(go->GetInstanceID()) == go)
                go->Deactivate(kNormalDeactivate);
    DazazEngine::EventSystems::EventSystem::set_current(nullptr);
    // The raycaster list is static and would carry this test's raycaster into the next one.
    DazazEngine::EventSystems::RaycasterManager::GetRaycasters()->Clear();
    iPhoneInput::Reset();
    // The table entries go before the managers themselves are deleted, so that nothing can reach a
    // deleted manager through them.
    SetManagerPtrInContext(kInputManager, nullptr);
    SetManagerPtrInContext(kTimeManager, nullptr);
    Object::Delete(input);
    Object::Delete(time);
}

// Checks the map's answers first and then what AddComponent makes of each kind of entry: mapped,
// mapped to the UI events class, absent, mapped to an unknown class, and a managed type.
TEST_F(JsBehaviourTest, ScriptClassMapChoosesTheComponentClass)
{
    EXPECT_EQ("JsBehaviourPhysics", JsTypeInfo::GetComponentClassName(System::String::New("Probe"))->ToUtf8());
    // A class the map does not know gives an empty text, which callers can tell from the null of a
    // known class without a component class.
    EXPECT_EQ("", JsTypeInfo::GetComponentClassName(System::String::New("Nothing"))->ToUtf8());
    // A key the list maps to null: a script class without a component class.
    EXPECT_EQ(nullptr, JsTypeInfo::GetComponentClassName(System::String::New("Void")));
    EXPECT_TRUE(JsTypeInfo::IsScriptClassName(System::String::New("Void")));
    EXPECT_TRUE(JsTypeInfo::IsScriptClassName(System::String::New("Wide")));
    EXPECT_FALSE(JsTypeInfo::IsScriptClassName(System::String::New("wide")));
    EXPECT_TRUE(JsTypeInfo::IsExcludedTypeName(System::String::New("Excluded.Thing")));
    // A null name is a caller's error and raises, unlike an unknown name, which is an ordinary
    // answer.
    EXPECT_THROW(JsTypeInfo::GetComponentClassName(nullptr), ro2ded::ManagedException);

    // One active game object takes all the additions below, so each new component wakes as soon as
    // it is added.
    GameObject* go = CreateObject<GameObject>();
    go->SetName("adds");
    go->AddComponentInternal(CreateObject<Transform>());
    go->Activate();
    m_Made.emplace_back(go, go->GetInstanceID());
    auto* managed = reinterpret_cast<DazazEngine::GameObject*>(GetScriptingWrapper(go));
    const int32_t id = ScriptComponentApi::AddComponent(managed, System::String::New("Probe"));
    // Id 0 would mean that the component did not bind, and the lookups below would have nothing to
    // find.
    ASSERT_NE(0, id);
    auto* added = ro2ded::As<JsBehaviour>(JsRuntime::GetObjectById(id));
    ASSERT_NE(nullptr, added);
    EXPECT_STREQ("JsBehaviourPhysics", ro2ded::GetObjectClass(added)->name);
    // The scene's probe reported its active state twice, because it bound in awake, before its
    // enable. Here awake and enable ran before the name was known, so the state is reported once
    // and the enable follows as part of the start-up calls.
    EXPECT_EQ("attach, active true true, awake, enable", TakeCalls());
    // The UI event component is chosen by the map like the others.
    const int32_t clicker = ScriptComponentApi::AddComponent(managed, System::String::New("Clicker"));
    ASSERT_NE(0, clicker);
    EXPECT_EQ(ro2ded::ClassOf<JsBehaviourUiEvents>(), ro2ded::GetObjectClass(JsRuntime::GetObjectById(clicker)));
    TakeCalls();

    // A script class the map does not know: the plain script component,
    // after one warning.
    {
        LogCapture log;
        // "Unmapped" is missing from the map, but the boot script can construct it. The component
        // thus falls back to the base class and still binds, which gives an id other than 0.
        const int32_t plain = ScriptComponentApi::AddComponent(managed, System::String::New("Unmapped"));
        ASSERT_NE(0, plain);
        EXPECT_STREQ("JsBehaviour", ro2ded::GetObjectClass(JsRuntime::GetObjectById(plain))->name);
        int warnings = 0;
        // Counts lines of any kind that mention the class, so a second message of another type
        // would fail the test too.
        for (const auto& m : log.messages)
            warnings += m.text.find("Unmapped") != std::string::npos ? 1 : 0;
        EXPECT_EQ(1, warnings);
    }

    // A script class mapped to a class that does not exist: the plain script
    // component, after a warning naming the map file and the entry.
    {
        LogCapture log;
        const int32_t ghost = ScriptComponentApi::AddComponent(managed, System::String::New("Ghost"));
        ASSERT_NE(0, ghost);
        EXPECT_STREQ("JsBehaviour", ro2ded::GetObjectClass(JsRuntime::GetObjectById(ghost))->name);
        EXPECT_EQ(1, log.CountMessages("ScriptComponentApi: ScriptClassMap.json maps the script class 'Ghost' to the "
                                       "unknown component class 'Game.NoSuchBehaviour'; it gets the plain script "
                                       "component",
                                       kLogTypeWarning));
    }

    // A managed component type is added as itself.
    const int32_t wheel = ScriptComponentApi::AddComponent(managed, System::String::New("Game.Wheel"));
    ASSERT_NE(0, wheel);
    // The id belongs to the mirror of the managed component itself; no forwarding component stands
    // in between.
    EXPECT_EQ(ro2ded::ClassOf<GameBehaviour>(), ro2ded::GetObjectClass(JsRuntime::GetObjectById(wheel)));
}

// The script-side entries: adding by name hands the script its new script
// object (or the mirror of a managed component); the queries find script
// components by their class or a class the scripts count them as, in the
// engine's order, on the object or below it.
TEST_F(JsBehaviourTest, ScriptsAddAndFindComponentsByName)
{
    RunGlue();
    GameObject* parent = MakeObject("holder");
    GameObject* child = MakeObject("holderChild");
    // Parent and child let one set of components answer the searches in both directions.
    child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
    // Here a Probe counts as a "Shape", a name that no component carries; only the scripts' own
    // answer can make the searches for it succeed.
    Run("function jsIsScriptClassKindOf(a, b) { return a === 'Shape' && b === 'Probe'; }"
        "var go = DazazEngine.GameObject.Find('holder'), kid = DazazEngine.GameObject.Find('holderChild');"
        "var probe = ScriptComponentApi.AddComponent(go, 'Probe');");
    // What the script gets back is its own object, made by its own constructor, and not a mirror
    // of the forwarding component.
    EXPECT_EQ("true", GlobalText("probe instanceof Probe"));
    EXPECT_EQ("attach, active true true, awake, enable", TakeCalls());
    // Afterwards the parent holds a Probe, an Unmapped and a Game.Wheel, and the child holds one
    // Probe. The expected values below are counted from this.
    Run("var plain = ScriptComponentApi.AddComponent(go, 'Unmapped');"
        "var below = ScriptComponentApi.AddComponent(kid, 'Probe');"
        "var wheel = ScriptComponentApi.AddComponent(go, 'Game.Wheel');");
    TakeCalls();
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Strict equality is used wherever possible, since a query must give the same script object
    // that the addition gave. Searches downwards list the object before its child ("self,child"),
    // searches upwards begin at the child ("child,self").
    const Case cases[] = {
        {"ScriptComponentApi.GetComponent(go, 'Probe') === probe", "true"},
        // Asked of the scripts: a "Probe" counts as a "Shape".
        {"ScriptComponentApi.GetComponent(go, 'Shape') === probe", "true"},
        {"ScriptComponentApi.GetComponent(go, 'Unmapped') === plain", "true"},
        {"ScriptComponentApi.GetComponent(go, 'Nothing')", "undefined"},
        {"ScriptComponentApi.GetComponents(go, 'Probe').length", "1"},
        {"ScriptComponentApi.GetComponents(go, 'Nothing').length", "0"},
        {"ScriptComponentApi.GetComponentsInChildren(go, 'Probe').map(function (p) { return p === probe ? 'self' :"
         " p === below ? 'child' : '?'; }).join()",
         "self,child"},
        {"ScriptComponentApi.GetComponentInChildren(kid, 'Shape') === below", "true"},
        // A component asks its game object; a managed type is found as itself.
        {"ScriptComponentApi.GetComponent(probe, 'Game.Wheel') === wheel", "true"},
        {"ScriptComponentApi.GetComponents(go, 'Game.Wheel')[0] === wheel", "true"},
        {"ScriptComponentApi.GetComponentsInChildren(go, 'Game.Wheel').length", "1"},
        {"ScriptComponentApi.GetComponentInChildren(kid, 'Game.Wheel')", "undefined"},
        // Parent searches start at the object itself.
        {"ScriptComponentApi.GetComponentInParent(kid, 'Unmapped') === plain", "true"},
        {"ScriptComponentApi.GetComponentInParent(below, 'Shape') === below", "true"},
        {"ScriptComponentApi.GetComponentsInParent(kid, 'Probe').map(function (p) { return p === probe ? 'self' :"
         " p === below ? 'child' : '?'; }).join()",
         "child,self"},
        {"ScriptComponentApi.GetComponentInParent(kid, 'Game.Wheel') === wheel", "true"},
        {"ScriptComponentApi.GetComponentsInParent(go, 'Game.Wheel').length", "1"},
        {"ScriptComponentApi.GetComponentInParent(go, 'Nothing')", "undefined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GlobalText(c.expression)) << c.expression;
    // Inactive objects are searched only when asked.
    Run("kid.SetActive(false);");
    TakeCalls();
    // With the child inactive, the search from the parent finds only the parent's own Probe, or
    // both when asked to include inactive ones. The search upwards from the child likewise skips
    // the child's own component unless asked.
    EXPECT_EQ("1", GlobalText("ScriptComponentApi.GetComponentsInChildren(go, 'Probe', false).length"));
    EXPECT_EQ("2", GlobalText("ScriptComponentApi.GetComponentsInChildren(go, 'Probe', true).length"));
    EXPECT_EQ("1", GlobalText("ScriptComponentApi.GetComponentsInParent(kid, 'Probe', false).length"));
    EXPECT_EQ("2", GlobalText("ScriptComponentApi.GetComponentsInParent(kid, 'Probe', true).length"));
    Run("kid.SetActive(true);");
    TakeCalls();

    // A map entry that names no script component: added, then refused with
    // the cast error; a null game object is refused before anything.
    auto error = [](const char* call) {
        // Gives the exception, which GlobalText turns into text, or "none" when the call went
        // through, so a missing refusal fails the search for the message.
        return GlobalText(std::string("(function () { try { ") + call +
                          "; return 'none'; } catch (e) { return e; } })()");
    };
    EXPECT_NE(std::string::npos, error("ScriptComponentApi.AddComponent(kid, 'Odd')")
                                     .find("Unable to cast object of type 'Game.Wheel' to type 'JsBehaviour'."));
    // The cast is checked only after the component has been added, so the refused call leaves a
    // Game.Wheel on the child.
    EXPECT_EQ("true", GlobalText("ScriptComponentApi.GetComponents(kid, 'Game.Wheel').length === 1"));
    EXPECT_NE(std::string::npos, error("ScriptComponentApi.AddComponent(null, 'Probe')").find("NullReference"));
    // Neither refused call got as far as making a script object, so no start-up call was noted.
    EXPECT_EQ("", TakeCalls());
}

// A script function's handle: made once for its id and found again after;
// an id mapped to another kind of object is refused.
TEST_F(JsBehaviourTest, FunctionHandlesAreMadeOnceAndOtherObjectsRefused)
{
    RunGlue();
    // The boot script does not define takeCalls; it exists because SetUp has already called
    // TakeCalls.
    const int32_t function = JsNativeApi::GetFunctionProperty(0, System::String::New("takeCalls"));
    ASSERT_NE(0, function);
    JsObjectHandle* handle = JsRuntime::FunctionHandleFor(function);
    ASSERT_NE(nullptr, handle);
    EXPECT_TRUE(handle->isFunction);
    EXPECT_EQ(function, handle->jsObjectId);
    // The second request must find the first handle, so that one script function is one managed
    // object for whoever compares or stores it.
    EXPECT_EQ(handle, JsRuntime::FunctionHandleFor(function));
    // The native API asks for handles through this pointer, so functions passed as arguments get
    // the same handles as those asked for here.
    EXPECT_EQ(&JsRuntime::FunctionHandleFor, JsNativeApi::functionHandleResolver);
    const int32_t other = JsNativeApi::GetFunctionProperty(0, System::String::New("note"));
    ASSERT_NE(0, other);
    // Takes the function's id for an object of another class before a handle is asked for. The
    // lookup then finds an entry that is no handle and must raise instead of returning it under
    // the wrong type.
    JsRuntime::AddObjectMapping(other, ro2ded::New<TriggerFixture>(), false);
    try
    {
        JsRuntime::FunctionHandleFor(other);
        // Reached only when nothing was raised; without it a missing exception would pass in
        // silence.
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("InvalidCast")) << e.what();
    }
}

// A script spawns a pooled copy of a scene object through the binding,
// despawns it and gets the same instance back from the next spawn.
TEST_F(JsBehaviourTest, ScriptsSpawnAPooledSceneObjectAndGetItBackAfterDespawn)
{
    RunGlue();
    Run("var pool = SpawnPools.Global.Create('Props');"
        "var prefab = DazazEngine.GameObject.Find('Probe');"
        "var first = pool.Spawn(prefab);"
        "pool.Despawn(first);"
        "var parked = !first.gameObject.activeSelf;"
        "var again = pool.Spawn(prefab);");
    // Spawn is given a game object but answers with the transform of the copy, which is why the
    // script goes through first.gameObject for the active state.
    EXPECT_EQ("true", GlobalText("first instanceof DazazEngine.Transform"));
    EXPECT_EQ("true", GlobalText("parked"));
    // Identity is the point of the pool: the despawned copy was made inactive and kept, and the
    // second spawn switches the same instance on again.
    EXPECT_EQ("true", GlobalText("first === again"));
    EXPECT_EQ("true", GlobalText("pool.IsSpawned(again) && again.gameObject.activeSelf"));
    // One instance is out, although Spawn ran twice.
    EXPECT_EQ("1", GlobalText("pool.Count"));
    // The copies of the probe carry its script component, so spawning them caused calls of their
    // own; they are not part of this test.
    TakeCalls();
    SpawnPool* pool = SpawnPools::Global()->get_Item(System::String::New("Props"));
    DazazEngine::Object::DestroyImmediate(pool->get_gameObject(), false);
    // The registry is shared by the whole program. The pool leaves it on destruction, so the next
    // test can create a pool of the same name.
    EXPECT_FALSE(SpawnPools::Global()->ContainsKey(System::String::New("Props")));
    TakeCalls();
}

// Scripts build a prefab pool themselves, hand it to a spawn pool and are told
// when a pool of a name they wait for registers; the pool classes keep their
// members where the shipped scripts address them.
TEST_F(JsBehaviourTest, ScriptsConfigurePrefabPoolsThroughThePoolRecords)
{
    RunGlue();
    Run("var seen = '';"
        "SpawnPools.Global.AddCreatedCallback('Shots', new PoolCreatedCallback(function (p) { seen = p.poolName; }));"
        "var pool = SpawnPools.Global.Create('Shots');"
        "var prefab = DazazEngine.GameObject.Find('Probe').transform;"
        "var pp = new PrefabPool(prefab, 'fx', 'probe');"
        "pp.preloadCount = 2; pp.capInstances = true; pp.capCount = 2;"
        "pool.CreatePrefabPool(pp);"
        "var preloaded = pp.TotalCount, parked = pp.DespawnedCount;"
        "var a = pool.Spawn(prefab), b = pool.Spawn(prefab, pool.root), c = pool.Spawn(prefab);");
    SpawnPool* shots = SpawnPools::Global()->get_Item(System::String::New("Shots"));
    // The pool built by the script is the only one in the list: spawning its prefab must not have
    // made a second one by itself.
    ASSERT_EQ(1, shots->prefabPoolList->get_Count());
    PrefabPool* pp = shots->prefabPoolList->get_Item(0);
    EXPECT_EQ("Shots", GlobalText("seen"));
    // preloadCount is 2, so creating the pool makes two instances at once and parks both until
    // they are asked for.
    EXPECT_EQ("2,2", GlobalText("[preloaded, parked]"));
    EXPECT_EQ("fx,probe,true", GlobalText("[pp.bundleName, pp.assetName, pp.owner === pool]"));
    // The cap of two refuses the third instance.
    EXPECT_EQ("true,true,true", GlobalText("[a != null && b != null, c == null, pp.LiveSpawnedCount === 2]"));
    // The directory files the prefab under its object name, "Probe", and holds nothing else.
    EXPECT_EQ("true,true,1", GlobalText("[pool.GetPrefabPool(prefab) === pp, pool.prefabsByName.ContainsKey('Probe'),"
                                        " pool.prefabsByName.Count]"));
    // Two of the three spawns succeeded, so the count is 2; persistAcrossScenes is off by default.
    EXPECT_EQ("false,2", GlobalText("[pool.persistAcrossScenes, pool.Count]"));
    {
        // A position that is not a number is refused before anything moves.
        LogCapture log;
        // The cap goes up to 3 first. Otherwise the spawn would be refused for the cap, and the
        // test would say nothing about the position.
        pp->capCount = 3;
        Run("var d = pool.Spawn(prefab, {x: NaN, y: 0, z: 0}, new DazazEngine.Quaternion(0, 0, 0, 1));");
        EXPECT_EQ("true,2", GlobalText("[d == null, pool.Count]"));
        // The refusal may be logged as a warning or as an error, but there must be exactly one of
        // the two.
        EXPECT_EQ(1, log.CountMessages("SpawnPool.Spawn(position)", kLogTypeWarning) +
                         log.CountMessages("SpawnPool.Spawn(position)", kLogTypeError));
    }
    TakeCalls();

    // The scripts address classes and members by their position in these lists. A member added in
    // the middle moves the ones after it, so the test fixes the sizes together with names at the
    // start, in the middle and at the end.
    const auto& classes = JsRuntime::registeredClasses();
    const JsClassCallbacks& spawnPool = classes[534];
    ASSERT_EQ(13u, spawnPool.fields.size());
    ASSERT_EQ(7u, spawnPool.properties.size());
    ASSERT_EQ(44u, spawnPool.methods.size());
    EXPECT_STREQ("Add", spawnPool.methods[0].name);
    EXPECT_STREQ("DespawnAll", spawnPool.methods[11].name);
    EXPECT_STREQ("Spawn", spawnPool.methods[23].name);
    // The last of the 44 methods; together with the count it shows that nothing was added or lost
    // before it.
    EXPECT_STREQ("ToString", spawnPool.methods[43].name);
    EXPECT_EQ(17u, classes[535].methods.size());
    EXPECT_STREQ("TryGetValue", classes[535].methods[16].name);
    EXPECT_STREQ("PrefabPool", classes[537].typeName);
    EXPECT_EQ(15u, classes[537].fields.size());
    // This entry and those for 535 and 537 are fixed in the same way, because a class inserted
    // before them would move them all.
    EXPECT_EQ(2u, classes[539].fields.size());

    // A pool's own instantiate hook, a script function, makes its instances.
    Run("var made = 0, hooked = SpawnPools.Global.Create('Hooked');"
        "hooked.instantiateHook = new InstantiateHook(function (p, pos, rot) {"
        "  ++made; return new DazazEngine.GameObject('hooked'); });"
        "var h = hooked.Spawn(prefab);");
    // The hook ran once for one spawn, and the pool accepted the object it returned.
    EXPECT_EQ("1,true", GlobalText("[made, h != null]"));
    SpawnPool* hooked = SpawnPools::Global()->get_Item(System::String::New("Hooked"));
    ASSERT_EQ(1, hooked->spawnedInstances->get_Count());
    // A search from position 0 that answers 0 means that the name begins with "hooked": the
    // instance is the script's object and not a copy of the prefab. The pool may add to the name
    // after that.
    EXPECT_EQ(0u, hooked->spawnedInstances->get_Item(0)->get_name()->ToUtf8().rfind("hooked", 0));
    // The hook is a script function; it is let go before the pool that holds it is destroyed.
    Run("hooked.instantiateHook = null;");
    DazazEngine::Object::DestroyImmediate(hooked->get_gameObject(), false);
    // The pool's instances go through the destroy hook a script installed.
    Run("var destroyed = 0;"
        "InstanceHooks.destroyHook = new DestroyHook(function (go) { ++destroyed; DazazEngine.Object.Destroy(go); });");
    // The script's assignment must have reached the static that the native pool code reads;
    // otherwise the count below would stay 0.
    ASSERT_NE(nullptr, InstanceHooks::destroyHook);
    DazazEngine::Object::DestroyImmediate(shots->get_gameObject(), false);
    // The hook is static. Left in place, it would send the instances of later tests to a function
    // of this test's scripts.
    InstanceHooks::destroyHook = nullptr;
    // The pool held the two instances made by the preload, and destroying it passed each of them
    // through the hook once.
    EXPECT_EQ("2", GlobalText("destroyed"));
    TakeCalls();
}

// The rest of the pool members scripts call: a spawned instance names its
// prefab, a destroyed one is purged from its pool's lists, the read-only
// directory and registry refuse changes with their texts; the scene helpers
// place and re-layer objects.
TEST_F(JsBehaviourTest, ScriptsReachThePoolListsDirectoriesAndSceneHelpers)
{
    RunGlue();
    // refusal turns an exception into text, so the read-only collections can be checked for their
    // messages in the same table as the plain values.
    Run("var pool = SpawnPools.Global.Create('Rest');"
        "var prefab = DazazEngine.GameObject.Find('Probe');"
        "var one = pool.Spawn(prefab), two = pool.Spawn(prefab);"
        "var pp = pool.GetPrefabPool(prefab);"
        "var parent = null;"
        "function refusal(f) { try { f(); return 'none'; } catch (e) { return String(e); } }");
    // The rows run in order and build on each other. After Despawn(two) there is one spawned and
    // one parked instance, "1,1"; after the destruction and purge of one it is "0,1". The row that
    // makes the object "parent" is needed by the layer check after the loop.
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"pool.GetPrefab(one.gameObject) === prefab", "true"},
        {"pool.GetPrefab(prefab) == null", "true"},
        {"pool.prefabPoolList.Count", "1"},
        {"(function(){ pool.persistAcrossScenes = true; return pool.persistAcrossScenes; })()", "true"},
        {"(function(){ pool.Despawn(two); return [pp.SpawnedCopy.Count, pp.DespawnedCopy.Count]; })()", "1,1"},
        {"(function(){ DazazEngine.Object.DestroyImmediate(one.gameObject); pool.PurgeDestroyedInstances();"
         " pp.PurgeDestroyed(); return [pp.SpawnedCopy.Count, pp.DespawnedCopy.Count]; })()",
         "0,1"},
        {"(function(){ var found = {}; var ok = pool.prefabsByName.TryGetValue('Probe', found);"
         " return [ok, found.Value === prefab.transform, pool.prefabsByName.Values.Count]; })()",
         "true,true,1"},
        {"refusal(function(){ pool.prefabsByName.Add({}); })", "The prefab directory is read-only: prefabs join it"},
        {"refusal(function(){ pool.prefabsByName.Remove({}); })",
         "The prefab directory is read-only: prefabs leave it"},
        {"[SpawnPools.Global.ContainsValue(pool), SpawnPools.Global.Count > 0]", "true,true"},
        {"refusal(function(){ SpawnPools.Global.Add({}); })", "Spawn pools register themselves when they wake"},
        {"refusal(function(){ SpawnPools.Global.Remove({}); })", "Spawn pools leave the registry when destroyed"},
        {"refusal(function(){ SpawnPools.Global.Clear(); })", "Spawn pools leave the registry when destroyed"},
        {"refusal(function(){ SpawnPools.Global.Contains({}); })", "searched by name: use ContainsKey"},
        {"(function(){ var t = prefab.transform; t.position = {x: 2, y: 3, z: 4};"
         " var p = SceneObjectHelpers.GetPosition(t), r = SceneObjectHelpers.GetRightSidePoint(t);"
         " return [p.x, p.y, p.z, Math.round(r.x * 10), r.y]; })()",
         "2,3,4,29,3"},
        {"(function(){ parent = new DazazEngine.GameObject('parent'); var child = new DazazEngine.GameObject('kid');"
         " SceneObjectHelpers.AttachChild(parent, child, 1, 2, 3); SceneObjectHelpers.SetLayerIfDifferent(parent, 7);"
         " SceneObjectHelpers.Ignore(null); var l = child.transform.localPosition;"
         " return [child.transform.parent === parent.transform, l.x, l.y, l.z]; })()",
         "true,1,2,3"},
        {"new ByteBuffer().Capacity >= 0", "true"},
    };
    for (const auto& c : cases)
    {
        const std::string got = GlobalText(c.expression);
        // Searched for and not compared, because a refusal comes back as the whole exception text,
        // of which the table holds only the telling part.
        EXPECT_NE(std::string::npos, got.find(c.expected)) << c.expression << " gave " << got;
    }

    {
        // The pools by their prefab's name reach scripts as a dictionary
        // they can read, with no line about a missing mirror.
        LogCapture mirrored;
        // The values in order: the dictionary is there, it has one entry, the lookup succeeds,
        // both ways of reading give pp itself, and neither an unknown name nor a null value is
        // found.
        EXPECT_EQ("true,1,true,true,true,false,false",
                  GlobalText("(function(){ var byName = pool.PrefabPoolsByName, found = {};"
                             " var ok = byName.TryGetValue('Probe', found);"
                             " return [byName != null, byName.Count, ok, found.Value === pp,"
                             " byName.get_Item('Probe') === pp, byName.ContainsKey('Nothing'),"
                             " byName.ContainsValue(null)]; })()"));
        EXPECT_FALSE(mirrored.Contains("to mirror it"));
    }
    // The re-layering reaches the attached child.
    DazazEngine::Transform* parent = DazazEngine::GameObject::Find(System::String::New("parent"))->get_transform();
    EXPECT_EQ(7, parent->get_gameObject()->get_layer());
    // The script set the layer on the parent alone; the child has it because the helper goes down
    // the hierarchy.
    EXPECT_EQ(7, parent->GetChild(0)->get_gameObject()->get_layer());
    EXPECT_EQ(DazazEngine::Application::get_persistentDataPath()->ToUtf8(),
              GlobalText("DeviceInfo.GetPersistentDataPath()"));

    // The debug errors log only while scripts ask for them; the default tag
    // and the network notices reach the log.
    LogCapture log;
    // The first message is sent while traceErrors is off, the next two while it is on. It is
    // switched off again before the last ones, as it is a static of the game.
    Run("GameLog.DebugError('quiet'); GameLog.traceErrors = true; GameLog.DebugError('loud');"
        " GameLog.DebugErrorAlt('alt'); GameLog.traceErrors = false; GameLog.LogDefaultTag('tagged');"
        " NetLog.Notice('net notice');");
    EXPECT_EQ(0, log.CountMessages("quiet", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("DebugError: loud", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("DebugErrorAlt: alt", kLogTypeError));
    EXPECT_TRUE(log.Contains("tagged"));
    EXPECT_TRUE(log.Contains("net notice"));
    SpawnPool* pool = SpawnPools::Global()->get_Item(System::String::New("Rest"));
    // Both the pool and the object "parent" were made by the script and are not in m_Made, so the
    // test removes them itself.
    DazazEngine::Object::DestroyImmediate(pool->get_gameObject(), false);
    Run("DazazEngine.Object.DestroyImmediate(DazazEngine.GameObject.Find('parent'));");
    TakeCalls();
}

// Scripts bound a planar follower and resume it, and put a camera rig and
// its view back at the origin.
TEST_F(JsBehaviourTest, ScriptsBoundAFollowerAndResetARig)
{
    RunGlue();
    auto* managed = ro2ded::New<DazazEngine::GameObject>(System::String::New("follower"));
    // Objects made on the managed side are listed in m_Made through their native object, so
    // TearDown treats them like the others.
    GameObject* go = static_cast<GameObject*>(managed->GetCachedPtr());
    m_Made.emplace_back(go, go->GetInstanceID());
    ClampedPlanarFollower* follower = managed->AddComponent<ClampedPlanarFollower>();
    TimedRigFollower* rigFollower = managed->AddComponent<TimedRigFollower>();
    ASSERT_TRUE(follower != nullptr && rigFollower != nullptr);
    // Puts the component's script object into a global variable, so the script can use by name a
    // component that the test made.
    JsNativeApi::SetProperty(0, System::String::New("follower"), JsRuntime::CreateJsObjectFor(2, follower));
    JsNativeApi::SetProperty(0, System::String::New("rigFollower"), JsRuntime::CreateJsObjectFor(2, rigFollower));
    // The positions are read into variables between the steps, because the follower moves again
    // when the goal does.
    Run("var goal = new DazazEngine.GameObject('goal').transform; goal.position = {x: 5, y: -7, z: 3};"
        "follower.SetTarget(goal);"
        "follower.SetBounds(-2, 2, -1, 1);"
        "var snapped = follower.transform.position;"
        "follower.following = false; goal.position = {x: -9, y: 0.5, z: 3}; follower.Resume();"
        "var resumed = follower.transform.position;");
    // The goal at (5, -7) lies outside the bounds of -2 to 2 and -1 to 1, so the follower stops at
    // the nearest corner, (2, -1).
    EXPECT_EQ("2,-1,true", GlobalText("[snapped.x, snapped.y, follower.following]"));
    // The goal moved to (-9, 0.5) while following was off. Resume switches it on and moves at
    // once: x is held at -2, and y lies inside the bounds and is taken as it is.
    EXPECT_EQ("-2,0.5,true", GlobalText("[resumed.x, resumed.y, follower.following]"));

    Run("var rig = new DazazEngine.GameObject('rig').transform, eye = new DazazEngine.GameObject('eye').transform;"
        "eye.SetParent(rig); rig.position = {x: 1, y: 2, z: 3}; eye.position = {x: 4, y: 5, z: 6};"
        "rigFollower.Bind(eye); rigFollower.ResetPositions();");
    // Both the rig and the view below it end at the origin in world space, although the view had
    // its own offset from the rig.
    EXPECT_EQ("0,0,0,0", GlobalText("[rig.position.x, rig.position.z, eye.position.y, eye.position.z]"));
    // The goal and the rig are not in m_Made. The eye is the rig's child and goes with it.
    Run("DazazEngine.Object.DestroyImmediate(goal.gameObject); DazazEngine.Object.DestroyImmediate(rig.gameObject);");
    TakeCalls();
}

// Scripts drive the game's list widgets by their own member names: the
// scroll view's settings and input, the centring list's settings and the
// sprite emitter's run; a setting outside its values is refused and kept.
TEST_F(JsBehaviourTest, ScriptsDriveTheGameListWidgets)
{
    RunGlue();
    auto* managed = ro2ded::New<DazazEngine::GameObject>(System::String::New("list"));
    GameObject* go = static_cast<GameObject*>(managed->GetCachedPtr());
    m_Made.emplace_back(go, go->GetInstanceID());
    // The components are made on one object, so the widgets find the panel and each other there.
    managed->AddComponent<UIPanel>();
    GameScrollView* view = managed->AddComponent<GameScrollView>();
    CenteringWrapList* list = managed->AddComponent<CenteringWrapList>();
    UISpriteEmitter* emitter = managed->AddComponent<UISpriteEmitter>();
    ASSERT_TRUE(view != nullptr && list != nullptr && emitter != nullptr);
    JsNativeApi::SetProperty(0, System::String::New("view"), JsRuntime::CreateJsObjectFor(2, view));
    JsNativeApi::SetProperty(0, System::String::New("list"), JsRuntime::CreateJsObjectFor(2, list));
    JsNativeApi::SetProperty(0, System::String::New("emitter"), JsRuntime::CreateJsObjectFor(2, emitter));

    // Scripts use the binding's own member names. The checks below read the fields behind them:
    // moveAxes is movement, wheelSensitivity is wheelFactor and keepSpringOnInput is keepSpring.
    Run("view.moveAxes = GameScrollView.Movement.Vertical; view.wheelSensitivity = 0.5;"
        "view.keepSpringOnInput = true; view.Momentum = {x: 1, y: 2, z: 0};");
    EXPECT_EQ(UIScrollViewMovement::Vertical, view->movement);
    EXPECT_EQ(0.5f, view->wheelFactor);
    EXPECT_TRUE(view->keepSpring);
    // Vertical movement allows y only, and the momentum's y comes back as it was set.
    EXPECT_EQ("false,true,2", GlobalText("[view.CanMoveAlongX(), view.CanMoveAlongY(), view.Momentum.y]"));
    {
        LogCapture log;
        // 7 is no value of the enumeration and NaN no usable scale. Both assignments must leave
        // the fields alone: the movement set above and the momentum factor's default of 35.
        Run("view.moveAxes = 7; view.momentumScale = NaN;");
        EXPECT_EQ(UIScrollViewMovement::Vertical, view->movement);
        EXPECT_EQ(35.0f, view->momentumFactor);
        EXPECT_EQ(1, log.CountMessages("moveAxes", kLogTypeWarning) + log.CountMessages("moveAxes", kLogTypeError));
    }

    Run("list.itemSpacing = 120; list.loopIndices = true; list.snapEnabled = true;");
    EXPECT_EQ(120, list->itemSpacing);
    EXPECT_TRUE(list->loopIndices && list->snapEnabled);
    EXPECT_EQ("true", GlobalText("list.GetSnappedObject() == null"));
    // Sorted by name the items line up a, b, c one spacing apart, downwards.
    Run("var kids = ['c', 'a', 'b'].map(function (n) { var t = new DazazEngine.GameObject(n).transform;"
        " t.SetParent(list.transform); return t; }); list.SortAlphabetically();");
    // The children are listed in the order they were made, c, a, b. Sorted, a stands at 0, b at
    // -120 and c at -240, which read back in that order gives -240, 0, -120.
    EXPECT_EQ("0/-240,0/0,0/-120", GlobalText("kids.map(function (t) { return Math.round(t.localPosition.x) + '/' +"
                                              " Math.round(t.localPosition.y); }).join()"));

    // Nine plain values in a row are easily swapped in a binding, so the checks below pick out
    // values from the start, the middle and the end of the list.
    Run("emitter.Configure(true, 4, true, 10, 20, 0.5, 2, 1.5, 100);");
    EXPECT_TRUE(emitter->loopEmission && emitter->moveParticles);
    EXPECT_EQ(4, emitter->maxParticles);
    EXPECT_EQ(20.0f, emitter->spawnArea.y);
    EXPECT_EQ("0.5,2", GlobalText("[emitter.emitInterval, emitter.particleLifetime]"));
    // The emitter draws from its atlas's texture: none without an atlas.
    EXPECT_EQ("true", GlobalText("emitter.mainTexture == null"));
    {
        LogCapture log;
        Run("emitter.OnParticleDead(null);");
        // A null particle put on the list of dead ones would be handed out again as a usable
        // particle; the list must stay empty.
        EXPECT_EQ(0, emitter->dead->get_Count());
        EXPECT_EQ(1, log.CountMessages("UISpriteEmitter.OnParticleDead(particle)", kLogTypeWarning) +
                         log.CountMessages("UISpriteEmitter.OnParticleDead(particle)", kLogTypeError));
    }
    TakeCalls();
}

// A rectangle's alpha, cumulative alpha and anchor-update mode come from
// scripts checked: a number that is not finite would tint every vertex with
// it, a mode outside the enumeration would never apply the anchors.
TEST_F(JsBehaviourTest, ScriptsCannotGiveARectANonFiniteAlphaOrAnUnknownAnchorMode)
{
    RunGlue();
    auto* managed = ro2ded::New<DazazEngine::GameObject>(System::String::New("rect"));
    GameObject* go = static_cast<GameObject*>(managed->GetCachedPtr());
    m_Made.emplace_back(go, go->GetInstanceID());
    managed->AddComponent<UIPanel>();
    UISpriteEmitter* widget = managed->AddComponent<UISpriteEmitter>();
    ASSERT_NE(nullptr, widget);
    JsNativeApi::SetProperty(0, System::String::New("rect"), JsRuntime::CreateJsObjectFor(2, widget));
    // Valid values go in first, so the refused ones further down have something to leave in place.
    Run("rect.alpha = 0.5; rect.updateAnchors = UIAnchoredRect.AnchorUpdate.OnStart; rect.finalAlpha = 0.25;");
    EXPECT_EQ(0.5f, widget->get_alpha());
    EXPECT_EQ(UIAnchoredRectAnchorUpdate::OnStart, widget->updateAnchors);
    EXPECT_EQ(0.25f, widget->finalAlpha);
    // Opened only after the valid assignments, so each counted line belongs to a refusal.
    LogCapture log;
    Run("rect.alpha = NaN; rect.finalAlpha = Infinity; rect.updateAnchors = 9;");
    EXPECT_EQ(0.5f, widget->get_alpha());
    EXPECT_EQ(0.25f, widget->finalAlpha);
    EXPECT_EQ(UIAnchoredRectAnchorUpdate::OnStart, widget->updateAnchors);
    // Each message names the declaring class, the member and the value as text, so a script's
    // author can find the assignment.
    EXPECT_EQ(1, log.CountMessages("UIAnchoredRect.alpha: nan is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("UIAnchoredRect.finalAlpha: inf is not finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("UIAnchoredRect.updateAnchors: 9 is not a value of AnchorUpdate", kLogTypeWarning));
    TakeCalls();
}

// A widget's colour and drawn region from a script must be finite: a NaN or
// an infinity would reach every vertex of it. Such a value is refused with
// one warning and the widget keeps what it had.
TEST_F(JsBehaviourTest, ScriptWidgetColoursAndDrawnRegionsMustBeFinite)
{
    RunGlue();
    auto* managed = ro2ded::New<DazazEngine::GameObject>(System::String::New("widget"));
    GameObject* go = static_cast<GameObject*>(managed->GetCachedPtr());
    m_Made.emplace_back(go, go->GetInstanceID());
    UISpriteEmitter* widget = managed->AddComponent<UISpriteEmitter>();
    ASSERT_TRUE(widget != nullptr);
    JsNativeApi::SetProperty(0, System::String::New("widget"), JsRuntime::CreateJsObjectFor(2, widget));
    // All the values are exact as floats, so they can be compared without a tolerance.
    Run("widget.color = new DazazEngine.Color(0.5, 0.25, 1, 0.75);"
        "widget.drawRegion = new DazazEngine.Vector4(0, 0, 0.5, 1);");
    EXPECT_EQ(0.25f, widget->color.g);
    EXPECT_EQ(0.5f, widget->drawRegion.z);
    struct Case
    {
        const char* assignment;
        const char* warning;
    };
    // One bad component is enough to refuse the whole value. The message shows all four, so the
    // bad one can be seen beside the others.
    const Case cases[] = {
        {"widget.color = new DazazEngine.Color(NaN, 0, 0, 1)", "UIWidget.color: (nan, 0, 0, 1) is not finite"},
        {"widget.color = new DazazEngine.Color(0, 0, 0, Infinity)", "UIWidget.color: (0, 0, 0, inf) is not finite"},
        {"widget.drawRegion = new DazazEngine.Vector4(0, -Infinity, 1, 1)",
         "UIWidget.drawRegion: (0, -inf, 1, 1) is not finite"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Run(std::string(c.assignment) + ";");
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.assignment;
    }
    // Read after all the cases: the colour and the region are still those of the first assignment,
    // including the components that were fine in the refused values.
    EXPECT_EQ(0.5f, widget->color.r);
    EXPECT_EQ(0.75f, widget->color.a);
    EXPECT_EQ(0.0f, widget->drawRegion.y);
    EXPECT_EQ(0.5f, widget->drawRegion.z);

    // A panel's clip region reaches its draw calls' clip ranges and its
    // children's visibility: refused where the script sets it.
    auto* panelObject = ro2ded::New<DazazEngine::GameObject>(System::String::New("panel"));
    GameObject* panelGo = static_cast<GameObject*>(panelObject->GetCachedPtr());
    m_Made.emplace_back(panelGo, panelGo->GetInstanceID());
    UIPanel* panel = panelObject->AddComponent<UIPanel>();
    ASSERT_TRUE(panel != nullptr);
    JsNativeApi::SetProperty(0, System::String::New("panel"), JsRuntime::CreateJsObjectFor(2, panel));
    Run("panel.baseClipRegion = new DazazEngine.Vector4(0, 0, 200, 300);");
    EXPECT_EQ(300.0f, panel->get_baseClipRegion().w);
    const Case panelCases[] = {
        {"panel.baseClipRegion = new DazazEngine.Vector4(NaN, 0, 200, 300)",
         "UIPanel.baseClipRegion: (nan, 0, 200, 300) is not finite"},
        {"panel.baseClipRegion = new DazazEngine.Vector4(0, 0, Infinity, 300)",
         "UIPanel.baseClipRegion: (0, 0, inf, 300) is not finite"},
    };
    for (const Case& c : panelCases)
    {
        LogCapture log;
        Run(std::string(c.assignment) + ";");
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.assignment;
        // Both the x and the width are checked in each case, so a value that was taken over only
        // in part would show.
        EXPECT_EQ(0.0f, panel->get_baseClipRegion().x) << c.assignment;
        EXPECT_EQ(200.0f, panel->get_baseClipRegion().z) << c.assignment;
    }
    TakeCalls();
}

// The position setter takes a vector as well as three numbers.
TEST_F(JsBehaviourTest, ScriptsSetPositionsByVectorOrByNumbers)
{
    RunGlue();
    Run("var t = DazazEngine.GameObject.Find('Probe').transform;"
        "SceneObjectHelpers.SetPosition(t, false, {x: 1, y: 2, z: 3}); var a = t.position;"
        "SceneObjectHelpers.SetPosition(t, true, 4, 5, 6); var b = t.localPosition;");
    // The vector form set the world position and the three numbers the local one, chosen by the
    // flag before them. The first position is read before the second call changes the transform.
    EXPECT_EQ("1,2,3,4,5,6", GlobalText("[a.x, a.y, a.z, b.x, b.y, b.z]"));
    TakeCalls();
}

// Scripts add timers whose callbacks are script functions, on the manager
// they reach as TimerManager.Instance.
TEST_F(JsBehaviourTest, ScriptsRunTimersWithScriptCallbacks)
{
    RunGlue();
    // Three kinds of timer share the manager: a repeater with the same function added twice, a
    // repeater that stops itself from its own callback, and a countdown from 0.5 with a tick
    // function and an end function.
    Run("var timers = TimerManager.Instance, fired = 0, once = 0, late = 0, ticks = [];"
        "function poll() { ++fired; }"
        "timers.AddRepeatingTimer('poll', new TimerCallback(poll), false, 0.1);"
        "timers.AddRepeatingListener('poll', poll);"
        "var stopper = timers.AddRepeatingTimer('once', function () { ++once; timers.StopTimer('once'); }, false, 0.1);"
        "timers.AddTimer('count', function (r) { ticks.push(r.toFixed(2)); }, function () { ticks.push('done'); },"
        " false, 0.5, 0.25);");
    TimerManager* timers = TimerManager::get_Instance();
    ASSERT_NE(nullptr, timers);
    EXPECT_EQ("true", GlobalText("TimerManager.Instance === timers"));

    // A frame of 0.35 against an interval of 0.1 fires once; the listener
    // added again is the same delegate, kept once.
    timers->UpdateWith(0.35f, 0.35f);
    // The countdown goes from 0.5 to 0.15 and ticks once. "once" has stopped itself: it is
    // inactive but still listed, as stopped timers are not taken out during the pass.
    EXPECT_EQ("1 1 0.15 true false", GlobalText("[fired, once, ticks.join(), timers.HasRepeatingTimer('once'),"
                                                " stopper.active].join(' ')"));
    timers->UpdateWith(0.35f, 0.35f);
    // The remaining 0.15 is less than the frame's 0.35, so the last tick reports 0.00 and not a
    // negative time, followed by "done". The stopped repeater has left the list, and only "poll"
    // remains.
    EXPECT_EQ("2 1 0.15,0.00,done false 1", GlobalText("[fired, once, ticks.join(), timers.HasRepeatingTimer('once'),"
                                                       " timers.repeaters.Count].join(' ')"));

    // Emptied from inside a callback: the pass ends there, the timer after
    // it never fires.
    Run("timers.AddRepeatingTimer('clear', function () { timers.ClearAll(); }, false, 0);"
        "timers.AddRepeatingTimer('late', function () { ++late; }, false, 0);");
    timers->UpdateWith(0.1f, 0.1f);
    // "late" was due in the same frame with its interval of 0, so its count of 0 shows that the
    // pass did not go on over the emptied lists.
    EXPECT_EQ("0 0 0", GlobalText("[late, timers.repeaters.Count, timers.countdowns.Count].join(' ')"));

    // Both entry kinds say by scaledTime which frame time drives them.
    Run("var scaled = timers.AddRepeatingTimer('scaled', null, true, 1);"
        "var scaledCount = timers.AddTimer('scaledCount', null, null, true, 1, 0.25);");
    EXPECT_EQ("true true", GlobalText("[scaled.scaledTime, scaledCount.scaledTime].join(' ')"));
    Run("scaled.scaledTime = false;");
    // The script's scaledTime is the field useScaledTime, so a change made by a script takes
    // effect in the manager itself.
    EXPECT_FALSE(timers->FindRepeatingTimer(System::String::New("scaled"))->useScaledTime);
}

// A script that renames timers through their name field and adds many
// listener functions: the manager's lookups follow the renames (the first
// listed entry of a name), and each listener runs once, in add order.
TEST_F(JsBehaviourTest, ScriptRenamesAndListenersReachTheTimerManager)
{
    RunGlue();
    // firstOfTwo is taken while both timers are called "a" and must be the one listed first. The
    // listeners are added only after a has become "x", so they go to b.
    Run("var timers = TimerManager.Instance, heard = [];"
        "var a = timers.AddTimer('a', null, null, false, 5, 0), b = timers.AddTimer('b', null, null, false, 5, 0);"
        "var firstOfTwo = (b.name = 'a', timers.FindTimer('a') === a);"
        "a.name = 'x';"
        "for (var i = 0; i < 300; ++i)"
        " (function (k) { timers.AddTickListener('a', function () { heard.push(k); }); })(i);");
    // After both renames "a" finds b, "x" finds a and the old name "b" finds nothing: a lookup
    // that remembered old names would fail here.
    EXPECT_EQ("true true true true", GlobalText("[firstOfTwo, timers.FindTimer('a') === b, timers.FindTimer('x') === a,"
                                                " timers.FindTimer('b') == null].join(' ')"));
    TimerManager* timers = TimerManager::get_Instance();
    ASSERT_NE(nullptr, timers);
    timers->UpdateWith(0.1f, 0.1f);
    // Each listener pushes its own number, so comparing value and index checks the count and the
    // order together. One frame gives one tick, as the countdown of 5 is far from its end.
    EXPECT_EQ("300 true", GlobalText("[heard.length, heard.every(function (k, i) { return k === i; })].join(' ')"));
    Run("timers.ClearAll();");
}

// A timer value that is not finite would leave a countdown running for ever
// or a repeater never firing: scripts' such values are refused with a
// warning naming the member, and the timer keeps what it had.
TEST_F(JsBehaviourTest, ScriptTimerValuesThatAreNotFiniteAreRefusedWithAWarning)
{
    RunGlue();
    struct Case
    {
        const char* script;
        const char* warning;
        const char* check; // "true" when the value was refused
    };
    // The assignments to single fields are checked beside the calls that take several values. A
    // refused Reset must leave all of the timer alone, and a refused add must not list a timer.
    const Case cases[] = {
        {"count.remaining = NaN;", "CountdownTimerEntry.remaining: nan is not finite", "count.remaining === 1"},
        {"count.duration = Infinity;", "CountdownTimerEntry.duration: inf is not finite", "count.duration === 1"},
        {"count.interval = NaN;", "CountdownTimerEntry.interval: nan is not finite",
         "Math.abs(count.interval - 0.25) < 1e-6"},
        {"count.Reset(null, null, false, NaN, 0.1);", "is not finite", "count.remaining === 1"},
        {"repeat.elapsed = -Infinity;", "TimerEntry.elapsed: -inf is not finite", "repeat.elapsed === 0"},
        {"repeat.Reset(null, false, NaN);", "is not finite", "Math.abs(repeat.interval - 0.5) < 1e-6"},
        {"var made = timers.AddRepeatingTimer('never', null, false, NaN);", "is not finite",
         "made == null && !timers.HasRepeatingTimer('never')"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // Both timers are asked for again before each case, with a duration of 1 and intervals of
        // 0.25 and 0.5; the checks compare with these numbers.
        Run(std::string("var timers = TimerManager.Instance;"
                        "var count = timers.AddTimer('count', null, null, false, 1, 0.25);"
                        "var repeat = timers.AddRepeatingTimer('repeat', null, false, 0.5);") +
            c.script);
        // Exactly one line per refusal: a value checked at two levels would be reported twice.
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.script;
        EXPECT_EQ("true", GlobalText(c.check)) << c.script;
    }
}

// A script's NaN or infinity would reach a rect's anchors, alpha and clip
// rectangle as undefined pixels, a mode outside its values would pick no
// listed behaviour, and a null target would move nothing that exists: such
// values are refused with a warning naming the member, and the rect keeps
// what it had.
TEST_F(JsBehaviourTest, ScriptValuesForAnchorsAndPanelsThatAreNotFiniteAreRefused)
{
    RunGlue();
    auto* managed = ro2ded::New<DazazEngine::GameObject>(System::String::New("clip"));
    GameObject* go = static_cast<GameObject*>(managed->GetCachedPtr());
    m_Made.emplace_back(go, go->GetInstanceID());
    UIPanel* panel = managed->AddComponent<UIPanel>();
    ASSERT_NE(nullptr, panel);
    // The clipping is set by the test itself, so the refused 9 has a value to leave in place; the
    // script reads SoftClip as 3.
    panel->set_clipping(UIPanelClipping::SoftClip);
    JsNativeApi::SetProperty(0, System::String::New("panel"), JsRuntime::CreateJsObjectFor(2, panel));
    struct Case
    {
        const char* script;
        const char* warning;
        const char* check; // "true" when the value was refused
    };
    // The checks read a component that was fine in the refused value, such as clipOffset.y after
    // {x: NaN, y: 5}, so a value taken over in part would fail. The bound 1.8446743e+19 has a
    // square of about 3.4e+38, the end of the float range. 300 and 4 are the panel's own defaults.
    const Case cases[] = {
        {"anchor.Set(0.5, NaN);", "UIAnchoredRect.SideAnchor.Set(abs): nan is not finite", "anchor.absolute === 3"},
        {"anchor.Set(NaN, 1);", "UIAnchoredRect.SideAnchor.Set(rel): nan is not finite", "anchor.absolute === 3"},
        {"anchor.SetToNearest(Infinity, 1, 2);", "SetToNearest(abs0): inf is not finite", "anchor.absolute === 3"},
        {"anchor.SetHorizontal(null, NaN);", "SetHorizontal(localPos): nan is not finite", "anchor.absolute === 3"},
        {"anchor.SetVertical(null, -Infinity);", "SetVertical(localPos): -inf is not finite", "anchor.absolute === 3"},
        {"panel.alpha = NaN;", "alpha: nan is not finite", "panel.alpha === 0.5"},
        {"panel.SetRect(0, 0, NaN, 10);", "SetRect(width): nan is not finite", "panel.GetViewSize().x === 300"},
        {"panel.clipOffset = {x: NaN, y: 5};", "clipOffset: (nan, 5) is not", "panel.clipOffset.y === 0"},
        {"panel.clipSoftness = {x: 1, y: Infinity};", "clipSoftness", "panel.clipSoftness.x === 4"},
        // Past where a square stays a float, the panel's clip math breaks
        // down and the interface disappears.
        {"panel.clipSoftness = {x: 1e30, y: -1e30};",
         "UIPanel.clipSoftness: (1e+30, -1e+30) is not in [-1.8446743e+19, 1.8446743e+19]",
         "panel.clipSoftness.x === 4"},
        {"panel.clipOffset = {x: 3e38, y: 0};", "UIPanel.clipOffset: (3e+38, 0) is not in [",
         "panel.clipOffset.x === 0"},
        {"var moved = panel.ConstrainTargetToBounds(null, true);", "ConstrainTargetToBounds(target)",
         "moved === false"},
        {"panel.clipping = 9;", "UIPanel.clipping: 9 is not", "panel.clipping === 3"},
        {"panel.updateAnchors = -1;", "updateAnchors: -1 is not", "panel.updateAnchors === 1"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        // Puts the anchor back to 3 and the alpha to 0.5 before each case, so the cases do not
        // depend on each other. The log is already open, so these valid assignments must stay
        // silent too.
        Run(std::string("var anchor = panel.leftAnchor; anchor.Set(0, 3); panel.alpha = 0.5;") + c.script);
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.script;
        EXPECT_EQ("true", GlobalText(c.check)) << c.script;
    }
}

// Scripts drive the toolkit's text, input, event, layout and helper
// components by their own member names: each case sets values and calls
// operations, then reads what the component made of them. A value outside a
// member's contract is refused with one warning naming the member, and the
// component keeps what it had.
TEST_F(JsBehaviourTest, ScriptsDriveTheToolkitComponentsAndTheirContractsHold)
{
    RunGlue();
    // Makes a named object and lists it for TearDown; each group of components gets an object of
    // its own, so they do not disturb each other.
    auto object = [this](const char* name)
    {
        auto* managed = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        GameObject* go = static_cast<GameObject*>(managed->GetCachedPtr());
        m_Made.emplace_back(go, go->GetInstanceID());
        return managed;
    };
    // The assertion leaves only this function when a component is missing. The test goes on, and
    // the cases that use the name fail as well.
    auto expose = [](const char* name, System::Object* component)
    {
        ASSERT_NE(nullptr, component) << name;
        JsNativeApi::SetProperty(0, System::String::New(name), JsRuntime::CreateJsObjectFor(2, component));
    };
    DazazEngine::GameObject* field = object("field");
    // The label and the input share an object here, and the first input case joins them by setting
    // input.label.
    expose("label", field->AddComponent<UILabel>());
    expose("input", field->AddComponent<UIInput>());
    expose("font", object("font")->AddComponent<UIFont>());
    DazazEngine::GameObject* events = object("events");
    expose("trigger", events->AddComponent<UIEventTrigger>());
    expose("forward", events->AddComponent<UIForwardEvents>());
    expose("aim", object("aim")->AddComponent<UIEventTrigger>());
    DazazEngine::GameObject* keys = object("keys");
    // The sprite is added before the button, which takes the sprite of its own object as its
    // target; one of the cases checks exactly that.
    expose("buttonSprite", keys->AddComponent<UISprite>());
    expose("button", keys->AddComponent<UIImageButton>());
    expose("binding", keys->AddComponent<UIKeyBinding>());
    expose("nav", keys->AddComponent<UIKeyNavigation>());
    expose("grid", object("grid")->AddComponent<UIGrid>());
    expose("pages", object("pages")->AddComponent<UIPageGrid>());
    expose("dots", object("dots")->AddComponent<UIPageIndicator>());
    DazazEngine::GameObject* local = object("local");
    expose("localLabel", local->AddComponent<UILabel>());
    expose("loc", local->AddComponent<UILocalize>());
    expose("follow", object("follow")->AddComponent<UIFollowTarget>());
    expose("mesh", object("mesh")->AddComponent<UIMeshLabel>());
    expose("ortho", object("ortho")->AddComponent<UIOrthoCamera>());
    expose("panel", object("panel")->AddComponent<UIPanel>());

    // A case has two halves: a valid script with the values expected from it, and a refused script
    // with its warning and a check that the old value stayed. Classes without a refusing member
    // leave the second half null.
    struct Case
    {
        const char* script;
        const char* result;
        const char* expected;
        const char* refused; // nullptr: the class has no member with a contract
        const char* warning;
        const char* kept; // "true" when the refused value left the old one
    };
    const char* const white = "new DazazEngine.Color(1, 1, 1, 1)";
    // The cases keep only pointers to their texts, so the composed scripts are named variables
    // that live as long as the table.
    const std::string fillScript = std::string("var geometry = new UIGeometry(); geometry.Clear();"
                                               " localLabel.FillCaretAndSelection(0, 0, geometry, null, ") +
                                   white + ", " + white + ");";
    const std::string fillWithoutCaret =
        std::string("localLabel.FillCaretAndSelection(0, 0, null, null, ") + white + ", " + white + ");";
    // Many expected values show a limit at work: a font size of 300 becomes 256, -3 lines become
    // 0, the integer input keeps 12 of "a1-2", and an anchor offset of 2.5 is rounded to 3. The
    // cases run in order: the last one reads the geometry that the caret case made.
    const Case cases[] = {
        {"font.dynamicFontStyle = DazazEngine.FontStyle.Bold; font.replacement = font; font.AddSymbol('(:', 'smile');",
         "[font.dynamicFontStyle, font.replacement == null, font.hasSymbols, font.UsesSprite('smile'),"
         " font.isDynamic, font.sprite == null]",
         "1,true,true,true,false,true", "font.dynamicFontStyle = 7;",
         "UIFont.dynamicFontStyle: 7 is not a value of FontStyle", "font.dynamicFontStyle === 1"},
        {"label.text = 'Hello'; label.fontSize = 300; label.maxLines = -3; label.effect = UILabel.Effect.Outline;"
         " label.ClearCustomModifier();",
         "[label.text, label.fontSize, label.maxLines, label.effect, label.overflowMethod,"
         " label.GetWordAtCharacterIndex(-1) == null, label.isValid]",
         "Hello,256,0,2,2,true,false", "label.effect = 9;", "UILabel.effect: 9 is not a value of Effect",
         "label.effect === 2"},
        {"label.overflowMethod = UILabel.Overflow.ClipContent;", "[label.overflowMethod, label.effectOffset.y]", "1,1",
         "label.effectOffset = {x: NaN, y: 1};",
         "UILabel.effectOffset: (nan, 1) is not in [-1.07374176e+09, 1.07374176e+09]",
         "label.effectOffset.x === 1 && label.overflowMethod === 1"},
        {"var changes = 0; EventDelegate.Add(input.onChange, function () { ++changes; }); input.label = label;"
         " input.validation = UIInput.Validation.Integer; input.value = 'a1-2';",
         "[input.value, changes, UIInput.current == null, input.Validate('-5x'), label.text, input.isSelected,"
         " input.caret == null]",
         "12,1,true,-5,12,false,true", "input.validation = 9;", "UIInput.validation: 9 is not a value of Validation",
         "input.validation === 1"},
        {"var ran = 0, call = new EventDelegate(function () { ++ran; }); var ran1 = call.Execute();",
         "[call.isValid, ran1, ran]", "true,true,1", "var none = EventDelegate.Add(null, function () { ++ran; });",
         "EventDelegate.Add(list): null is not", "none == null && ran === 1"},
        {"var drags = 0, clicks = 0; EventDelegate.Add(trigger.onDragStart, function () { ++drags; });"
         " EventDelegate.Add(trigger.onClick, function () { ++clicks; }); trigger.OnDragStart(); trigger.OnClick();",
         "[drags, clicks, trigger.isColliderEnabled, UIEventTrigger.current == null]", "1,0,false,true",
         "trigger.onClick = null;", "UIEventTrigger.onClick: null is not", "trigger.onClick != null"},
        {"var forwarded = 0; EventDelegate.Add(aim.onDrag, function () { ++forwarded; });"
         " forward.target = aim.gameObject; forward.OnDrag({x: 1, y: 2}); forward.forwardDrag = true;"
         " forward.OnDrag({x: 1, y: 2});",
         "forwarded", "1", nullptr, nullptr, nullptr},
        {"button.normalSprite = 'idle'; button.isEnabled = true; button.UpdateImage();",
         "[button.normalSprite, button.isEnabled, button.pixelSnap, button.target === buttonSprite]",
         "idle,false,true,true", nullptr, nullptr, nullptr},
        {"binding.keyCode = 13; binding.modifier = UIKeyBinding.Modifier.Shift; var key = {Value: 0}, mod = {Value: 0};"
         " var parsed = UIKeyBinding.GetKeyCode(binding.ToString(), key, mod);",
         "[parsed, key.Value, mod.Value, UIKeyBinding.IsBound(13), "
         "UIKeyBinding.IsModifierActive(UIKeyBinding.Modifier.Any)]",
         "true,13,1,true,true", "binding.action = 5;", "UIKeyBinding.action: 5 is not a value of Action",
         "binding.action === 0"},
        {"var text = UIKeyBinding.GetString(13, UIKeyBinding.Modifier.None);", "text", "Return",
         "text = UIKeyBinding.GetString(13, 9);", "UIKeyBinding.GetString(modifier): 9 is not a value of Modifier",
         "text == null"},
        {"nav.restriction = UIKeyNavigation.Restriction.ExplicitOnly;",
         "[nav.GetLeft() == null, nav.GetUp() == null, nav.isUsable, UIKeyNavigation.IsSelectable(nav.gameObject),"
         " UIKeyNavigation.current == null]",
         "true,true,false,false,true", "nav.restriction = 4;",
         "UIKeyNavigation.restriction: 4 is not a value of Restriction", "nav.restriction === 3"},
        {"grid.maxPerLine = 2; grid.cellWidth = 100;"
         " ['a', 'b', 'c'].forEach(function (n) { grid.AddChild(new DazazEngine.GameObject(n).transform); });",
         "[grid.GetChild(1).localPosition.x, grid.GetChild(2).localPosition.y, grid.GetChild(3) == null,"
         " grid.GetIndex(grid.GetChild(2)), grid instanceof UIWidgetContainer]",
         "100,-200,true,2,true", "grid.arrangement = 3;", "UIGrid.arrangement: 3 is not", "grid.arrangement === 0"},
        {"grid.cellHeight = 150;", "grid.cellHeight", "150", "grid.cellHeight = NaN;", "UIGrid.cellHeight",
         "grid.cellHeight === 150"},
        {"pages.pageSpacing = 10; pages.AddChild(new DazazEngine.GameObject('p0').transform);"
         " pages.AddChild(new DazazEngine.GameObject('p1').transform);",
         "[pages.GetChild(1).localPosition.x, pages.childCount,"
         " UIPageGrid.SortByName(pages.GetChild(0), pages.GetChild(1)) < 0]",
         "210,2,true", "pages.pivot = 12;", "UIPageGrid.pivot: 12 is not a value of Pivot", "pages.pivot === 0"},
        {"dots.AddDot(); dots.AddDot(); dots.SetCurrent(1); dots.SetCurrent(5);",
         "[dots.dotCount, dots.currentIndex, dots.atlas == null]", "2,1,true", nullptr, nullptr, nullptr},
        {"loc.value = 'Bonjour'; loc.value = '';", "[localLabel.text, loc.value == null, loc.key == null]",
         "Bonjour,true,true", nullptr, nullptr, nullptr},
        {"follow.alwaysVisible = true; follow.offset = {x: 0, y: 1, z: 0}; follow.SetVisible(true);",
         "[follow.alwaysVisible, follow.offset.y, follow.hideOffScreen, follow.target == null]", "true,1,true,true",
         "follow.offset = {x: NaN, y: 0, z: 0};", "UIFollowTarget.offset", "follow.offset.y === 1"},
        {"mesh.trueTypeFont = null;", "[mesh.trueTypeFont == null, mesh.bitmapFont == null]", "true,true", nullptr,
         nullptr, nullptr},
        {"mesh.text = 'abc'; mesh.effectStyle = 2; var queued = mesh.isChanged; mesh.UpdateMesh();",
         "[mesh.text, mesh.effectStyle, queued, mesh.bitmapFont == null, mesh.effectDistance.x]", "abc,2,true,true,1",
         "mesh.effectColor = new DazazEngine.Color(NaN, 0, 0, 1);",
         "UIMeshLabel.effectColor: (nan, 0, 0, 1) is not finite",
         "mesh.effectColor.r === 0 && mesh.effectColor.a === 1"},
        {"ortho.enabled = false;", "[ortho instanceof UIOrthoCamera, ortho.enabled]", "true,false", nullptr, nullptr,
         nullptr},
        {fillScript.c_str(), "[geometry.hasVertices, geometry.hasTransformed]", "false,false", fillWithoutCaret.c_str(),
         "UILabel.FillCaretAndSelection(caret): null is not", "true"},
        {"panel.renderQueue = UIPanel.RenderQueue.StartAt; panel.writeNormals = true; panel.RequestRebuild();",
         "[panel.renderQueue, panel.writeNormals, panel.hasCumulativeClipping, panel.IsVisible({x: 0, y: 0, z: 0})]",
         "1,true,false,true", "panel.renderQueue = 3;", "UIPanel.renderQueue: 3 is not a value of RenderQueue",
         "panel.renderQueue === 1"},
        {"var side = new UIAnchoredRect.SideAnchor(); side.Set(0.5, 2.5);",
         "[side.relative, side.absolute, side.rect == null, side.targetCamera == null]", "0.5,3,true,true",
         "UIAnchoredRect.FindCameraFor(null);", "UIAnchoredRect.FindCameraFor(anchor): null is not", "true"},
        {"", "geometry.panelTangent.w", "0", "geometry.panelTangent = new DazazEngine.Vector4(0, 0, NaN, -1);",
         "UIGeometry.panelTangent: (0, 0, nan, -1) is not finite", "geometry.panelTangent.z === 0"},
    };
    for (const Case& c : cases)
    {
        // Run does not report a script error, so the last statement sets a flag. Without it a
        // script that broke off halfway might still leave the expected values.
        Run(std::string("var reached = false;") + c.script + " reached = true;");
        EXPECT_EQ("true", GlobalText("reached")) << c.script;
        EXPECT_EQ(c.expected, GlobalText(std::string(c.result))) << c.script;
        if (c.refused == nullptr)
            continue;
        LogCapture log;
        // The flag is used again for the refused half: a refusal is a warning and must not throw,
        // so the statement after it still runs.
        Run(std::string("reached = false;") + c.refused + " reached = true;");
        EXPECT_EQ("true", GlobalText("reached")) << c.refused;
        // The message may be a warning or an error, but one only.
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning) + log.CountMessages(c.warning, kLogTypeError))
            << c.refused;
        EXPECT_EQ("true", GlobalText(c.kept)) << c.refused;
    }
    TakeCalls();
}

// Scripts build and take apart binary data with ByteBuffer in its bound
// member order; the countdown's stop and lookup reach scripts too.
TEST_F(JsBehaviourTest, ScriptsUseByteBuffersAndStopCountdowns)
{
    RunGlue();
    // The second buffer announces five characters but holds only two. The countdown's end function
    // would overwrite read, so the check of read also shows that stopping does not complete the
    // timer.
    Run("var b = new ByteBuffer(); b.WriteInt32(258); b.WriteString('abc'); b.WriteFloat(-2.5);"
        "var bytes = b.ToArray(); b.Position = 0;"
        "var read = [b.ReadInt32(), b.ReadString(), b.ReadFloat(), b.Length, b.Remaining].join(' ');"
        "var copy = new ByteBuffer([0, 5, 97, 98]); var short = copy.ReadString();"
        "var timers = TimerManager.Instance;"
        "timers.AddTimer('stop', null, function () { read = 'completed'; }, false, 1, 0.1);"
        "var stopped = timers.StopCountdown('stop'); var listed = timers.HasTimer('stop');");
    // The high byte comes first: 258 is 0,0,1,2. The string has a two-byte length before its
    // characters, 0,3,97,98,99, and -2.5 is the float C0200000, hence 192,32,0,0.
    EXPECT_EQ("0,0,1,2,0,3,97,98,99,192,32,0,0", GlobalText("bytes.join()"));
    // The length is 4 + 5 + 4 = 13 bytes, and nothing remains after the three reads, so each read
    // moved the position by just what its write had used.
    EXPECT_EQ("258 abc -2.5 13 0", GlobalText("read"));
    // The reader stops at the end of the buffer and gives the characters that are there.
    EXPECT_EQ("ab", GlobalText("short"));
    // Stopping only switches the entry off; it stays listed until the manager's next pass.
    EXPECT_EQ("false true", GlobalText("[stopped.active, listed].join(' ')"));
}

// Scripts reach the game's glue classes through their slots: the message
// receiver found by its object's name forwards to the handler a script set
// (also when the engine calls it), a restarter is made, the unzip log switch
// is shared, and the archives scripts write hold the files under their names.
TEST_F(JsBehaviourTest, ScriptsReachTheMessageReceiverRestarterAndZipUtilities)
{
    RunGlue();
    // Declared first, so that a missing class leaves them unset instead of
    // breaking the reads below.
    Run("var got = [], receiver = null, same = false, unset = 'not read', handler = null, kept = false,"
        " made = null, restarter = null, logOn = null, logOff = null;");
    // GetInstance must give the same receiver twice. A handler that was never set reads as
    // undefined, and one that was set comes back as the very same function.
    Run("receiver = ScriptMessageReceiver.GetInstance(); same = ScriptMessageReceiver.GetInstance() === receiver;"
        "unset = receiver.onMessage;"
        "handler = function (text) { got.push(text); }; receiver.onMessage = handler;"
        "kept = receiver.onMessage === handler;"
        "receiver.HandleMessageA('a1'); receiver.HandleMessageB('b1'); receiver.HandleMessageC('c1');"
        "receiver.HandlePlainMessage('p1');");
    Run("made = new ScriptMessageReceiver(); made.onMessage = function (text) { got.push('made ' + text); };"
        "made.HandlePlainMessage('p2');");
    EXPECT_EQ("true undefined true", GlobalText("[same, String(unset), kept].join(' ')"));
    // The engine finds the receiver by its object's name, so the name must be the constant and the
    // object must be the one the receiver sits on.
    EXPECT_EQ("true", GlobalText("DazazEngine.GameObject.Find('" + std::string(ScriptMessageReceiver::kObjectName) +
                                 "') === receiver.gameObject"));
    ScriptMessageReceiver* receiver = ScriptMessageReceiver::GetInstance();
    ASSERT_NE(nullptr, receiver);
    EXPECT_NE(nullptr, receiver->onMessage);
    // The call that the platform's side would make: native code, no script on the stack, and the
    // script's handler still gets the text.
    receiver->HandleMessageB(System::String::New("engine"));
    // The lettered entry points put their letter before the text, in brackets, while the plain one
    // passes the text on unchanged. The order shows that each call ran its handler at once.
    EXPECT_EQ("[a:a1]|[b:b1]|[c:c1]|p1|made p2|[b:engine]", GlobalText("got.join('|')"));
    EXPECT_EQ("true false", GlobalText("[made instanceof ScriptMessageReceiver, made === receiver].join(' ')"));
    // Lets the script function go, so the receiver does not keep a handler of this test.
    receiver->onMessage = nullptr;

    // Counts the managed restarters that have a script object. A class without a working
    // constructor slot would leave the count unchanged even if the script got some object.
    auto mappedRestarters = []
    {
        int count = 0;
        for (const auto& [id, entry] : JsRuntime::objectsById())
            if (entry.target != nullptr && ro2ded::GetObjectClass(entry.target) == ro2ded::ClassOf<TweenRestarter>())
                ++count;
        return count;
    };
    const int restartersBefore = mappedRestarters();
    Run("restarter = new TweenRestarter();");
    EXPECT_EQ("true", GlobalText("restarter instanceof TweenRestarter"));
    EXPECT_EQ(restartersBefore + 1, mappedRestarters());

    Run("UnzipTask.logEnabled = true; logOn = UnzipTask.logEnabled;");
    // The script's write is seen here and the write below is seen by the script: both sides use
    // one static, and no copy is kept in the binding.
    EXPECT_TRUE(UnzipTask::logEnabled);
    UnzipTask::logEnabled = false;
    Run("logOff = UnzipTask.logEnabled;");
    EXPECT_EQ("true false", GlobalText("[logOn, logOff].join(' ')"));

    TempFolder folder("js-zip");
    const std::string root = folder.path();
    // The tree has a file at the top, one in a subfolder and one with another ending, so the
    // filter and the stored paths can both be told from the result.
    std::filesystem::create_directories(root + "/src/sub");
    std::ofstream(root + "/src/a.txt") << "alpha";
    std::ofstream(root + "/src/sub/b.txt") << "beta";
    std::ofstream(root + "/src/skip.log") << "log";
    Run("var root = '" + root +
        "';"
        "ZipUtility.ZipFolder(root + '/made/folder.zip', root + '/src/', '*.txt', 6, '');"
        "ZipUtility.ZipFiles(root + '/files.zip', [root + '/src/a.txt', root + '/src/sub/b.txt'], 9, '');");
    // The folder "made" did not exist before, so ZipFolder creates the folder for its archive.
    ASSERT_TRUE(std::filesystem::exists(root + "/made/folder.zip"));
    ASSERT_TRUE(std::filesystem::exists(root + "/files.zip"));
    // The archives are checked by unpacking them with the game's own reader, so the names are
    // those the game will see.
    FileCompression::Unzip(System::String::New(root + "/made/folder.zip"), System::String::New(root + "/folder"),
                           nullptr, true);
    FileCompression::Unzip(System::String::New(root + "/files.zip"), System::String::New(root + "/files"), nullptr,
                           true);
    auto listed = [&](const std::string& at)
    {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::recursive_directory_iterator(root + "/" + at))
            if (item.is_regular_file())
                names.push_back(std::filesystem::relative(item.path(), root + "/" + at).generic_string());
        // The order in which a directory is walked is not fixed, so the names are sorted before
        // they are compared.
        std::sort(names.begin(), names.end());
        return names;
    };
    // Packing a folder keeps the paths below it and leaves out skip.log, which does not fit
    // "*.txt".
    EXPECT_EQ((std::vector<std::string>{"a.txt", "sub/b.txt"}), listed("folder"));
    // Packing a list of files stores bare file names: sub/b.txt lands at the top of the archive.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), listed("files"));
}

// Covers three answers of the type rules: which classes count as managed components for scripts,
// which names resolve to a type, and whether one script class counts as another, which the scripts
// are asked once per pair.
TEST_F(JsBehaviourTest, ManagedComponentTypesAndKindAnswers)
{
    struct Case
    {
        RuntimeClass* type;
        bool expected;
    };
    // The forwarding class itself is refused although it is a component: scripts reach it by their
    // own class names and not as a managed type. A null type is an ordinary "no".
    const Case cases[] = {
        {ro2ded::ClassOf<DazazEngine::Transform>(), true}, // engine namespace, though excluded by name
        {ro2ded::ClassOf<GameBehaviour>(), true},
        {ro2ded::ClassOf<ExcludedBehaviour>(), false},
        {ro2ded::ClassOf<SubEngineBehaviour>(), false}, // only the whole engine namespace counts
        {ro2ded::ClassOf<MarkedBehaviour>(), false},
        {ro2ded::ClassOf<FromMarkedBehaviour>(), true}, // the mark is read on the type alone
        {ro2ded::ClassOf<TriggerFixture>(), false},
        {ro2ded::ClassOf<JsBehaviour>(), false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, JsTypeInfo::IsManagedComponentType(c.type)) << (c.type ? c.type->fullName : "null");
    // A type named like a script class is that script class.
    EXPECT_EQ(ro2ded::ClassOf<JsBehaviour>(), JsRuntime::GetTypeByName(System::String::New("Game.Twin"), nullptr));
    // Scripts cannot name a type the exclusion list names, nor a marked one.
    EXPECT_EQ(nullptr, JsRuntime::GetTypeByName(System::String::New("Excluded.Thing"), nullptr));
    // The marked class is hidden by its attribute and not by the list, and a class derived from it
    // resolves as usual.
    EXPECT_EQ(nullptr, JsRuntime::GetTypeByName(System::String::New("Game.Marked"), nullptr));
    EXPECT_EQ(ro2ded::ClassOf<FromMarkedBehaviour>(),
              JsRuntime::GetTypeByName(System::String::New("Game.FromMarked"), nullptr));

    // Asked once per pair; the answer stays, also when the scripts change it.
    auto kind = [](const char* a, const char* b)
    { return JsTypeInfo::IsScriptClassKindOf(System::String::New(a), System::String::New(b)); };
    EXPECT_TRUE(kind("Base", "Probe"));
    EXPECT_TRUE(kind("Base", "Probe"));
    EXPECT_EQ("1", GlobalText("kindAsked"));
    Run("function jsIsScriptClassKindOf() { ++kindAsked; return true; }");
    // The new function would answer true for any pair and raise the counter. The count is still 1
    // afterwards, so the stored answer was used.
    EXPECT_TRUE(kind("Base", "Probe"));
    EXPECT_EQ("1", GlobalText("kindAsked"));
    // Names that hold the separator are still two different pairs.
    EXPECT_TRUE(kind("A|B", "C"));
    // Joined with a bar, both pairs would read A|B|C and share one stored answer. The count goes
    // from 1 to 3, so each pair was asked separately.
    EXPECT_TRUE(kind("A", "B|C"));
    EXPECT_EQ("3", GlobalText("kindAsked"));
    // Without a kind function the answer is false for good.
    Run("delete this.jsIsScriptClassKindOf; var jsIsScriptClassKindOf = undefined;");
    // The missing function counts as a "no", and that answer is stored like any other: the
    // function defined afterwards is not asked about this pair.
    EXPECT_FALSE(kind("Early", "Probe"));
    Run("function jsIsScriptClassKindOf() { return true; }");
    EXPECT_FALSE(kind("Early", "Probe"));
}

// A canvas skeleton graphic handed to scripts: they read whether it is
// valid and its skeleton, scale its time, step it and freeze it.
TEST_F(JsBehaviourTest, ScriptsStepCanvasSkeletonGraphics)
{
    using namespace SkeletalAnimation;
    RunGlue();
    auto* managed = ro2ded::New<DazazEngine::GameObject>(System::String::New("graphic"));
    GameObject* go = static_cast<GameObject*>(managed->GetCachedPtr());
    m_Made.emplace_back(go, go->GetInstanceID());
    SkeletonGraphic* graphic = managed->AddComponent<SkeletonGraphic>();
    ASSERT_NE(nullptr, graphic);
    // A result of 1 means that the property was set; the reads below depend on this global.
    ASSERT_EQ(1, JsNativeApi::SetProperty(0, System::String::New("graphic"), JsRuntime::CreateJsObjectFor(2, graphic)));
    // Without skeleton data the graphic is not valid, but its settings can already be read with
    // their defaults.
    EXPECT_EQ("false,default,1", GlobalText("[graphic.IsValid, graphic.initialSkinName, graphic.timeScale]"));

    // The smallest skeleton that can be stepped: data with one root bone, and an animation state
    // with an empty mix table over the same data.
    SkeletonData* data = ro2ded::New<SkeletonData>();
    data->bones->Add(ro2ded::New<BoneData>(0, System::String::New("root"), nullptr));
    graphic->skeleton = ro2ded::New<Skeleton>(data);
    graphic->state = ro2ded::New<SkeletonAnimationState>(ro2ded::New<AnimationMixTable>(data));
    // The freeze is set after the step, so it cannot hold the step back.
    Run("graphic.timeScale = 0.5; graphic.Update(0.5); graphic.freeze = true;");
    // The time scale of 0.5 applies to the step of 0.5, so the skeleton's time moves on by 0.25.
    EXPECT_EQ("true,0.25", GlobalText("[graphic.IsValid, graphic.Skeleton.Time]"));
    EXPECT_TRUE(graphic->freeze);
}

// A time scale, step or depth spacing that is no number would put every bone
// and vertex of the skeleton at NaN: scripts' such values are refused with a
// warning naming the member, and the component keeps what it had.
TEST_F(JsBehaviourTest, ScriptSkeletonTimesAndSpacingsThatAreNotFiniteAreRefused)
{
    using namespace SkeletalAnimation;
    RunGlue();
    auto* managed = ro2ded::New<DazazEngine::GameObject>(System::String::New("skeletons"));
    GameObject* go = static_cast<GameObject*>(managed->GetCachedPtr());
    m_Made.emplace_back(go, go->GetInstanceID());
    SkeletonGraphic* graphic = managed->AddComponent<SkeletonGraphic>();
    ASSERT_NE(nullptr, graphic);
    SkeletonData* data = ro2ded::New<SkeletonData>();
    data->bones->Add(ro2ded::New<BoneData>(0, System::String::New("root"), nullptr));
    graphic->skeleton = ro2ded::New<Skeleton>(data);
    graphic->state = ro2ded::New<SkeletonAnimationState>(ro2ded::New<AnimationMixTable>(data));
    auto* other = ro2ded::New<DazazEngine::GameObject>(System::String::New("animated"));
    GameObject* otherGo = static_cast<GameObject*>(other->GetCachedPtr());
    m_Made.emplace_back(otherGo, otherGo->GetInstanceID());
    SkeletonAnimation* animation = other->AddComponent<SkeletonAnimation>();
    ASSERT_NE(nullptr, animation);
    ASSERT_EQ(1, JsNativeApi::SetProperty(0, System::String::New("graphic"), JsRuntime::CreateJsObjectFor(2, graphic)));
    ASSERT_EQ(
        1, JsNativeApi::SetProperty(0, System::String::New("animation"), JsRuntime::CreateJsObjectFor(2, animation)));
    // Sets the values that the refused ones must leave in place; they differ from each other, so a
    // mix-up between the two components would show.
    Run("graphic.timeScale = 0.5; animation.timeScale = 2; animation.zSpacing = -0.01;");

    struct Case
    {
        const char* script;
        const char* warning;
        const char* check; // "true" when the value was refused
    };
    // The two Update rows have no member of their own to read back. For the graphic the skeleton's
    // time must still be 0; for the animation the one warning is the whole check.
    const Case cases[] = {
        {"graphic.timeScale = NaN;", "SkeletonGraphic.timeScale: nan is not finite", "graphic.timeScale === 0.5"},
        {"graphic.Update(Infinity);", "is not finite", "graphic.Skeleton.Time === 0"},
        {"animation.timeScale = -Infinity;", "SkeletonAnimation.timeScale: -inf is not finite",
         "animation.timeScale === 2"},
        {"animation.zSpacing = NaN;", "SkeletonRenderer.zSpacing: nan is not finite",
         "Math.abs(animation.zSpacing + 0.01) < 1e-6"},
        {"animation.Update(NaN);", "is not finite", "true"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Run(c.script);
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.script;
        EXPECT_EQ("true", GlobalText(c.check)) << c.script;
    }
    // Read from the native side after all cases: no refused step has moved the time.
    EXPECT_EQ(0.0f, graphic->skeleton->time);
}

// A script asks the loader to clear its local data at exit; the shut-down's
// quit broadcast then deletes the version, index and background files and
// the download folder. Without the request the files stay.
TEST_F(JsBehaviourTest, AScriptsClearOnExitRequestWipesTheLocalDataWhenTheApplicationQuits)
{
    RunGlue();
    // Runs without the request first, so the second round shows that the request alone makes the
    // difference.
    for (const bool requested : {false, true})
    {
        TempFolder root("clear-on-exit");
        const std::filesystem::path folder = root.path();
        std::filesystem::create_directories(folder / "download" / "ui");
        for (const char* name : {"version.json", "bundles.zbin", "background.zjson", "download/ui/a.bundle"})
            std::ofstream(folder / name) << "x";
        // The loader's folders are pointed at the temporary folder before a loader exists, so the
        // wipe can reach only the files made above.
        AssetLoader::persistentRootOverride = System::String::New(folder.string());
        AssetLoader::downloadFolderOverride = System::String::New((folder / "download").string());
        AssetLoader::packageFolderOverride = System::String::New((folder / "package").string());
        AssetLoader::stagingFolderOverride = System::String::New((folder / "staging").string());
        // The mode is static and is put back after the round, whatever value the program had
        // before.
        const int32_t mode = AssetLoader::bundleMode;
        AssetLoader::bundleMode = 1;
        // Both scripts touch AssetLoader.Instance, so the loader exists in both rounds and
        // receives the broadcast either way.
        Run(requested ? "AssetLoader.Instance.SetClearOnExit();" : "var loader = AssetLoader.Instance;");
        ASSERT_NE(nullptr, AssetLoader::instance);
        {
            LogCapture log;
            MessageData data;
            // The same broadcast that a real shut-down sends, so the loader is reached through its
            // message handler and not by a direct call.
            SendMessageToAllGameObjects(kOnApplicationQuit, data);
            EXPECT_TRUE(log.Contains("AssetLoader: the application quits"));
        }
        // The files and the whole download folder must go together or stay together.
        for (const char* name : {"version.json", "bundles.zbin", "background.zjson", "download"})
            EXPECT_EQ(!requested, std::filesystem::exists(folder / name)) << name << (requested ? " requested" : "");
        // The request is used up by the quit; left set, it would wipe the data of the next program
        // run in this process.
        EXPECT_FALSE(AssetLoader::clearOnExit);
        // The loader and its statics are reset by hand, because the next round and the next test
        // need a loader that is made anew and has not quit. The folder overrides go back to null
        // for the same reason.
        DazazEngine::Object::DestroyImmediate(AssetLoader::instance->get_gameObject(), false);
        AssetLoader::instance = nullptr;
        AssetLoader::quitting = false;
        AssetLoader::bundleMode = mode;
        AssetLoader::persistentRootOverride = nullptr;
        AssetLoader::downloadFolderOverride = nullptr;
        AssetLoader::packageFolderOverride = nullptr;
        AssetLoader::stagingFolderOverride = nullptr;
    }
}
} // namespace js_behaviour_tests
