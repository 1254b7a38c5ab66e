// The engine host on a loaded scene: it starts the script engine when it
// wakes, requires its start-up scripts and calls the three script entry
// points every frame; a second host destroys its own game object; the host's
// destruction shuts the binding down.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/JsBinding/JsbValueTable.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "game/JsRuntime/tests/StoredScene.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace js_engine_host_tests
{
class JsEngineHostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }

    void SetUp() override
    {
        ro2ded::ClassOf<JsEngineHost>();
        m_World.Start();
        CreatePathNamePersistentManager();
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        // The host starts from nothing: no earlier case's start, nor its
        // failed start, carries over.
        JsEngineHost::SetStartFailed(false);
        js_test_data::WriteLists("[]", "{}");
        std::ofstream(js_test_data::Folder() / "Scripts" / "boot.js")
            << "var frames = 0, lateFrames = 0, fixedSteps = 0;"
               "function jsOnFrame() { ++frames; }"
               "function jsOnLateFrame() { ++lateFrames; }"
               "function jsOnFixedStep() { ++fixedSteps; }"
               // The scene's objects through the bound engine classes.
               "function moveHost(x) { var t = DazazEngine.GameObject.Find('JsEngineHost').transform;"
               " var p = t.position; p.x = x; t.position = p; return t.position.x + t.childCount; }";
        m_Path = (js_test_data::Folder() / "level0").string();
    }

    void TearDown() override
    {
        for (size_t i = m_Loaded.size(); i-- > 0;)
            if (m_Loaded[i] != nullptr && GetInstanceIDMap()->FindObject(m_Loaded[i]->GetInstanceID()) == m_Loaded[i])
            {
                if (auto* go = dynamic_cast<GameObject*>(m_Loaded[i]))
                    DestroyGameObjectHierarchy(*go);
            }
        CleanupPersistentManager();
        m_World.Stop();
        std::filesystem::remove_all(js_test_data::Folder());
    }

    // A scene whose host game object carries the host component with the
    // given start-up scripts, written with the project's writer.
    void WriteHostScene(const char* objectName, std::vector<std::string> startupScripts)
    {
        MonoScript* script = stored_scene::ReadyScript("JsEngineHost", "", "Assembly-CSharp.dll");
        Transform* transform = nullptr;
        // Stored active, so that the loaded host wakes; activated before the
        // host is added, so that this one does not.
        GameObject* go = stored_scene::ActiveObject(objectName, transform);
        MonoBehaviour* behaviour = stored_scene::AddBehaviour(go, script);
        auto* host = ro2ded::As<JsEngineHost>(static_cast<System::Object*>(behaviour->GetInstance()));
        ASSERT_NE(nullptr, host);
        host->startupScripts = System::ArrayOf<System::String*>::New(static_cast<int32_t>(startupScripts.size()));
        for (size_t i = 0; i < startupScripts.size(); ++i)
            host->startupScripts->Data()[i] = System::String::New(startupScripts[i]);
        ASSERT_EQ(nullptr, JsEngineHost::instance);
        ASSERT_TRUE(WriteObjectsToFile(core::string(m_Path.c_str()),
                                       {{1, script}, {10, go}, {11, transform}, {12, behaviour}}));
        // Components leave their game object's list as they go.
        for (Object* made : std::initializer_list<Object*>{behaviour, transform, go})
            Object::Delete(made);
        Object::Delete(script);
    }

    void LoadScene()
    {
        const SInt64 locals[] = {1, 10, 11, 12};
        m_Loaded = ScriptWorld::LoadAndWake(m_Path.c_str(), locals, 4);
        ASSERT_EQ(4u, m_Loaded.size());
    }

    static double Number(const char* global)
    {
        JsNativeApi::GetProperty(0, System::String::New(global));
        return JsNativeApi::GetDouble(3);
    }

    ScriptWorld m_World;
    std::string m_Path;
    std::vector<Object*> m_Loaded;
};

TEST_F(JsEngineHostTest, HostInTheSceneStartsScriptsAndDrivesTheEntryPoints)
{
    std::ifstream in(DAZAZ_JS_BINDINGS_GLUE);
    std::ofstream(js_test_data::Folder() / "Scripts" / "JsBindings.js") << in.rdbuf();
    WriteHostScene(JsEngineHost::kHostObjectName, {"JsBindings", "boot"});
    LoadScene();
    ASSERT_TRUE(JsEngineHost::IsReady());
    ASSERT_NE(nullptr, JsEngineHost::instance);
    auto& classes = JsRuntime::registeredClasses();
    ASSERT_EQ(879u, classes.size());
    EXPECT_STREQ("DazazEngine.Application", classes[0].typeName);
    EXPECT_STREQ("DazazEngine.Transform", classes[120].typeName);
    EXPECT_STREQ("DazazEngine.SceneManagement.SceneManager", classes[669].typeName);
    EXPECT_EQ(1u, JsRuntime::loadedScripts().count("boot"));
    EXPECT_GT(JsEngineHost::instance->frameFunctionId, 0);

    // A script finds the host's game object and moves its transform.
    ASSERT_TRUE(
        JsRuntime::callContext().CallJsFunctionByName(0, System::String::New("moveHost"), ro2ded::Box<int32_t>(4)));
    EXPECT_EQ(4.0, JsNativeApi::GetDouble(2));
    auto* go = static_cast<GameObject*>(m_Loaded[1]);
    EXPECT_EQ(4.0f, go->GetTransform()->GetPosition().x);

    m_World.Frame();
    m_World.Frame();
    EXPECT_EQ(2, Number("frames"));
    EXPECT_EQ(2, Number("lateFrames"));
    EXPECT_EQ(2, Number("fixedSteps"));

    // The forced collection: never with a negative period; with period 0
    // once the timer passed it (a collection restarts the timer).
    JsEngineHost* host = JsEngineHost::instance;
    host->gcTimer = 1.0f;
    m_World.Frame();
    EXPECT_EQ(1.0f, host->gcTimer);
    host->gcIntervalSeconds = 0.0f;
    m_World.Frame();
    EXPECT_EQ(0.0f, host->gcTimer);
    host->gcIntervalSeconds = -1.0f;

    // A finalized script handle's release goes through the host and runs at
    // the start of its next frame.
    {
        JsNativeApi::GetProperty(0, System::String::New("CS"));
        auto* handle = ro2ded::New<JsObjectHandle>(JsNativeApi::GetObjectId(3), false);
        const int32_t live = JsObjectHandle::liveObjectHandles;
        handle->FinalizeImpl();
        EXPECT_TRUE(JsMainThreadQueue::HasQueuedActions());
        EXPECT_EQ(live, JsObjectHandle::liveObjectHandles);
        m_World.Frame();
        EXPECT_FALSE(JsMainThreadQueue::HasQueuedActions());
        EXPECT_EQ(live - 1, JsObjectHandle::liveObjectHandles);
    }

    // A host of a later scene gives way to the running one.
    GameObject* later = CreateObject<GameObject>();
    later->SetName("later");
    later->AddComponentInternal(CreateObject<Transform>());
    later->Activate();
    const InstanceID laterId = later->GetInstanceID();
    JsEngineHost* running = JsEngineHost::instance;
    AddComponentByScriptingType(*later, GetScriptingTypeObject(ro2ded::ClassOf<JsEngineHost>()));
    m_World.Frame();
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(laterId));
    EXPECT_EQ(running, JsEngineHost::instance);
    EXPECT_EQ(6, Number("frames"));

    // A later scene's host with start-up scripts: they join the running
    // engine (those already run are skipped) and its entry points, which
    // they define anew, take the frames over.
    std::ofstream(js_test_data::Folder() / "Scripts" / "harbour.js")
        << "var sceneFrames = 0; function jsOnFrame() { ++sceneFrames; }";
    GameObject* arrived = CreateObject<GameObject>();
    arrived->SetName("arrived");
    arrived->AddComponentInternal(CreateObject<Transform>());
    const InstanceID arrivedId = arrived->GetInstanceID();
    auto* arrivedHost = ro2ded::As<JsEngineHost>(static_cast<System::Object*>(
        AddComponentByScriptingType(*arrived, GetScriptingTypeObject(ro2ded::ClassOf<JsEngineHost>()))));
    ASSERT_NE(nullptr, arrivedHost);
    // One that throws as it loads is named as the first scene's would be.
    std::ofstream(js_test_data::Folder() / "Scripts" / "wrecked.js") << "var wrecked = 1; noSuchThing();";
    arrivedHost->startupScripts = System::ArrayOf<System::String*>::New(3);
    arrivedHost->startupScripts->Data()[0] = System::String::New("boot");
    arrivedHost->startupScripts->Data()[1] = System::String::New("wrecked");
    arrivedHost->startupScripts->Data()[2] = System::String::New("harbour");
    {
        LogCapture log;
        arrived->Activate();
        m_World.Frame();
        m_World.Frame();
        EXPECT_EQ(1, log.CountMessages("JsEngineHost: the scripts did not load (wrecked); the script components of "
                                       "their classes stay unbound",
                                       kLogTypeError));
        EXPECT_TRUE(log.Contains("JsEngineHost: a new scene's 2 of 3 start-up scripts joined"));
    }
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(arrivedId));
    EXPECT_EQ(running, JsEngineHost::instance);
    EXPECT_EQ(1u, JsRuntime::loadedScripts().count("harbour"));
    EXPECT_EQ(6, Number("frames"));
    EXPECT_EQ(2, Number("sceneFrames"));

    // Destroying the host ends the session.
    const int32_t session = JsRuntime::sessionId;
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(m_Loaded[1]));
    m_Loaded.clear();
    EXPECT_EQ(nullptr, JsEngineHost::instance);
    EXPECT_FALSE(JsEngineHost::IsReady());
    EXPECT_EQ(session + 1, JsRuntime::sessionId);
}

// A frame function that keeps ever more arrays and typed arrays meets the
// script heap bound: each frame its call is ended with the out-of-memory
// line, while the late frame function and the frames themselves go on and
// what the scripts hold stays near the bound by the engine's own count.
// A value that is no error object, thrown from the entry points frame after
// frame, is reported once per throw at the script's line, also past the
// first fifty throws (the engine kept the place of those only).
TEST_F(JsEngineHostTest, AValueThrownFromTheEntryPointsIsReportedAtItsLineEveryTime)
{
    std::ofstream(js_test_data::Folder() / "Scripts" / "boot.js")
        << "var frames = 0;\n"
           "function jsOnFrame() { ++frames;\n"
           " throw frames; }\n"
           "function jsOnLateFrame() { throw 'late ' + frames; }\n"
           "function jsOnFixedStep() {}";
    WriteHostScene(JsEngineHost::kHostObjectName, {"boot"});
    LoadScene();
    ASSERT_TRUE(JsEngineHost::IsReady());
    for (int frame = 1; frame <= 80; ++frame)
    {
        LogCapture log;
        m_World.Frame();
        const std::string number = std::to_string(frame);
        EXPECT_EQ(1, log.CountMessages("boot.js:3: uncaught exception: " + number, kLogTypeError)) << frame;
        EXPECT_EQ(1, log.CountMessages("boot.js:4: uncaught exception: late " + number, kLogTypeError)) << frame;
        EXPECT_EQ(0, log.CountMessages("no_file_name", kLogTypeError)) << frame;
    }
}

TEST_F(JsEngineHostTest, AFrameFunctionPastTheHeapBoundIsEndedAndTheFramesGoOn)
{
    std::ofstream(js_test_data::Folder() / "Scripts" / "boot.js")
        << "var held = [], frames = 0, lateFrames = 0;"
           "function jsOnFrame() { ++frames;"
           " for (var i = 0; i < 400; ++i) {"
           "  held.push(new Float64Array(1 << 16));"
           "  var a = []; for (var j = 0; j < 65536; ++j) a.push(j + 0.5); held.push(a); } }"
           "function jsOnLateFrame() { ++lateFrames; }"
           "function jsOnFixedStep() {}";
    WriteHostScene(JsEngineHost::kHostObjectName, {"boot"});
    LoadScene();
    ASSERT_TRUE(JsEngineHost::IsReady());
    for (int frame = 1; frame <= 4; ++frame)
    {
        LogCapture log;
        m_World.Frame();
        EXPECT_EQ(1, log.CountMessages("out of memory: the script heap reached its limit", kLogTypeError)) << frame;
        EXPECT_EQ(frame, Number("frames"));
        EXPECT_EQ(frame, Number("lateFrames"));
    }
    EXPECT_LT(jsb::PeakHeapUse().Total(), 2ull * jsb::HeapLimitBytes());
    EXPECT_LT(Number("held.length") * 0.5, 2.0 * (jsb::HeapLimitBytes() >> 20));
}

// A frame function that keeps ever more objects meets the bound with the
// collected heap full: from then on its calls are refused with no further
// line, and with no collection while nothing could have let go (the
// refused script does not run); the frame after a script lets go it looks
// once and runs again.
TEST_F(JsEngineHostTest, AFrameFunctionHoldingWhatTheHeapTakesRunsAgainTheFrameAfterItLetsGo)
{
    struct RestoreLimit
    {
        ~RestoreLimit() { jsb::SetHeapLimitBytes(jsb::kDefaultHeapLimitBytes); }
    } restore;
    jsb::SetHeapLimitBytes(jsb::kMinimumHeapLimitBytes);
    std::ofstream(js_test_data::Folder() / "Scripts" / "boot.js")
        << "var held = [], frames = 0;"
           "function jsOnFrame() { ++frames; if (held) for (;;) held.push({a: {b: {c: {}}}}); }"
           "function jsOnLateFrame() {} function jsOnFixedStep() {}";
    WriteHostScene(JsEngineHost::kHostObjectName, {"boot"});
    LoadScene();
    ASSERT_TRUE(JsEngineHost::IsReady());
    LogCapture log;
    m_World.Frame();
    ASSERT_EQ(1, log.CountMessages("out of memory: the script heap reached its limit", kLogTypeError));
    ASSERT_EQ(1, Number("frames"));
    const auto collections = [] { return JS_GetGCParameter(jsb::Context(), JSGC_MAJOR_GC_NUMBER); };
    for (int frame = 2; frame <= 4; ++frame)
    {
        const uint32_t before = collections();
        m_World.Frame();
        // Nothing ran and nothing was let go since the bound was met.
        EXPECT_EQ(0u, collections() - before) << frame;
        EXPECT_EQ(1, Number("frames")) << frame;
    }
    EXPECT_EQ(1, log.CountMessages("out of memory: the script heap reached its limit", kLogTypeError));
    const std::string letGo = "held = null;";
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(letGo.size()));
    std::memcpy(bytes->Data(), letGo.data(), letGo.size());
    JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("letgo.js"));
    m_World.Frame();
    EXPECT_EQ(2, Number("frames"));
    m_World.Frame();
    EXPECT_EQ(3, Number("frames"));
    EXPECT_EQ(1, log.CountMessages("out of memory: the script heap reached its limit", kLogTypeError));
}

TEST_F(JsEngineHostTest, StartUpWithoutAHostObjectFailsOnceAndForAll)
{
    JsEngineHost::startState = 0;
    JsEngineHost::EnsureStarted(nullptr);
    EXPECT_TRUE(JsEngineHost::IsStartFailed());
    JsEngineHost::EnsureStarted(nullptr);
    EXPECT_TRUE(JsEngineHost::IsStartFailed());
    EXPECT_TRUE(JsRuntime::registeredClasses().empty());
    JsEngineHost::startState = 0;
}
} // namespace js_engine_host_tests
