/*
 * Ties the script engine's life to one component: it starts the engine, loads the start-up
 * scripts, calls the scripts' entry points from the engine's frame messages and shuts everything
 * down when the component is destroyed. EnsureStarted hands JsRuntime a completion function,
 * through which OnEngineStarted loads the scripts, marks them ready and looks up the entry-point
 * ids. The static instance names the host in charge; a host that arrives with a later scene gives
 * its start-up scripts to that one and is destroyed.
 */
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/NumericSettingsBehaviour.h"
#include "game/JsRuntime/WebLookup.h"

#include <chrono>
#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/JsBinding/JsbAheadCompile.h"
#include "game/JsBinding/JsbValueTable.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBehaviourGroups.h"
#include "game/JsRuntime/JsExportAttributes.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsScriptDeclarations.h"
#include "gamebase/GameLog/GameLog.h"
#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "managed/engine/Application.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"

namespace js_engine_host
{
System::String* Text(const std::string& text)
{
    return System::String::New(text);
}

// Null, or an engine object whose native object is gone.
bool IsNull(DazazEngine::Object* obj)
{
    return obj == nullptr || obj->GetCachedPtr() == nullptr;
}

// Init takes a plain function, so the host is found through instance, and a completion that finds
// none is dropped.
void Completion(bool success)
{
    if (JsEngineHost::instance != nullptr)
        JsEngineHost::instance->OnEngineStarted(success);
}
} // namespace js_engine_host

// Harmless to call again: it returns at once when the scripts are ready, and a failed start is not
// tried a second time while that state lasts. With no host given, one is looked up by its object's
// name.
void JsEngineHost::EnsureStarted(JsEngineHost* host)
{
    if (IsReady() || IsStartFailed())
        return;
    if (js_engine_host::IsNull(host))
    {
        DazazEngine::GameObject* go = DazazEngine::GameObject::Find(js_engine_host::Text(kHostObjectName));
        if (js_engine_host::IsNull(go))
        {
            SetStartFailed(true);
            GameLog::LogError(js_engine_host::Text(std::string("JsEngineHost: no game object named ") +
                                                   kHostObjectName + "; scripts do not start"));
            return;
        }
        host = ro2ded::As<JsEngineHost>(go->GetComponent(System::Type::Of<JsEngineHost>()));
        if (js_engine_host::IsNull(host))
            return;
    }
    // The host must outlive the scene that brought it, since later scenes add their scripts to the
    // same running engine.
    DazazEngine::Object::DontDestroyOnLoad(host->get_gameObject());
    // Has to be set before Init, because Completion reaches the host through it.
    instance = host;
    JsRuntime::usePrecompiledScripts = host->usePrecompiledScripts;
    // A steady clock is not moved when the system time changes, so the difference is a true
    // duration.
    const auto started = std::chrono::steady_clock::now();
    JsRuntime::scriptBundleReleased = false;
    JsRuntime::Init(&js_engine_host::Completion);
    JsRuntime::ReleaseScriptBundle();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    GameLog::Log(js_engine_host::Text("JsEngineHost: start-up took " + std::to_string(ms) + " ms"));
}

void JsEngineHost::OnEngineStarted(bool success)
{
    debuggerActive = debuggerWanted && usePrecompiledScripts;
    if (!success)
    {
        SetStartFailed(true);
        GameLog::LogError(js_engine_host::Text("JsEngineHost: the script engine did not start"));
        return;
    }
    // Each script that did not load has said why; that the game's scripts
    // are incomplete is said once here, and the components of their classes
    // stay unbound without a line each.
    std::string unloaded;
    // A script that fails does not stop the ones after it. If the first and third of a, b and c
    // fail, the text becomes "a, c".
    if (startupScripts != nullptr)
        for (int32_t i = 0; i < startupScripts->get_Length(); ++i)
            if (!JsRuntime::RequireScript(startupScripts->Data()[i]))
                unloaded += (unloaded.empty() ? "" : ", ") + startupScripts->Data()[i]->ToUtf8();
    // Comes before FindEntryPoints below, which keeps quiet about missing entry points once
    // scripts are known not to have loaded.
    ReportUnloaded(unloaded);
    // Sources compiled ahead that the start-up scripts did not take are not
    // kept for later.
    jsb::StopCompileAhead();
    // Asked once the start-up scripts have been loaded, since it is the scripts that set the entry
    // function.
    GameLog::Log(js_engine_host::Text(JsNativeApi::FindEntryFunction()
                                          ? "JsEngineHost: script calls go through the scripts' entry function"
                                          : "JsEngineHost: script calls go straight to their functions (the "
                                            "scripts set no entry function, which is optional)"));
    // Set after the loading, so the frame messages do not call into scripts that are only partly
    // there.
    SetReady(true);
    GameLog::Log(js_engine_host::Text("JsEngineHost: scripts are ready"));
    if (debuggerActive)
    {
        GameLog::Log(js_engine_host::Text("JsEngineHost: starting the script debugger"));
        auto* directories = System::ArrayOf<System::String*>::New(1);
        directories->Data()[0] = js_engine_host::Text(JsScriptPaths::ScriptRoot());
        JsNativeApi::EnableDebugger(directories, 1, debuggerPort);
    }
    FindEntryPoints();
}

void JsEngineHost::FindEntryPoints()
{
    // The two arrays run in parallel: an id and its name must stand at the same place in both. An
    // id below 1 means the scripts have no such function, and CallEntryPoint then skips it.
    int32_t* const ids[] = {&frameFunctionId, &lateFrameFunctionId, &fixedStepFunctionId};
    const char* const names[] = {kFrameFunction, kLateFrameFunction, kFixedStepFunction};
    for (int i = 0; i < 3; ++i)
    {
        *ids[i] = JsNativeApi::GetFunctionProperty(0, js_engine_host::Text(names[i]));
        // Scripts that did not load were named already.
        if (*ids[i] < 1 && !scriptsUnloaded)
            GameLog::LogError(
                js_engine_host::Text(std::string("JsEngineHost: the scripts define no entry point ") + names[i]));
    }
}

// Lets the scripts of a newly arrived scene join without waiting for that scene's host to wake.
// The search by name may also find the running host itself, which is why it is compared with
// instance.
void JsEngineHost::JoinArrivedSceneHost()
{
    if (!IsReady() || js_engine_host::IsNull(instance))
        return;
    DazazEngine::GameObject* go = DazazEngine::GameObject::Find(js_engine_host::Text(kHostObjectName));
    if (js_engine_host::IsNull(go))
        return;
    auto* arrived = ro2ded::As<JsEngineHost>(go->GetComponent(System::Type::Of<JsEngineHost>()));
    if (js_engine_host::IsNull(arrived) || arrived == instance || arrived->scriptsJoined)
        return;
    // Marked before the loading starts, so that OnWake, which looks at the same flag, does not
    // load the scripts a second time.
    arrived->scriptsJoined = true;
    instance->JoinScripts(arrived->startupScripts);
}

void JsEngineHost::ReportUnloaded(const std::string& unloaded)
{
    if (unloaded.empty())
        return;
    // Stays set until OnHostDestroyed, so it also covers the entry-point lookups after later
    // scenes join.
    scriptsUnloaded = true;
    GameLog::LogError(js_engine_host::Text("JsEngineHost: the scripts did not load (" + unloaded +
                                           "); the script components of their classes stay unbound"));
}

void JsEngineHost::JoinScripts(System::ArrayOf<System::String*>* scripts)
{
    if (scripts == nullptr || scripts->get_Length() == 0)
        return;
    int32_t joined = 0;
    std::string unloaded;
    for (int32_t i = 0; i < scripts->get_Length(); ++i)
        if (JsRuntime::RequireScript(scripts->Data()[i]))
            ++joined;
        else
            unloaded += (unloaded.empty() ? "" : ", ") + scripts->Data()[i]->ToUtf8();
    // Named as the first scene's are, so that a run's scripts are judged
    // alike whichever scene brought them.
    ReportUnloaded(unloaded);
    // The scene's scripts may define the entry points anew.
    FindEntryPoints();
    GameLog::Log(js_engine_host::Text("JsEngineHost: a new scene's " + std::to_string(joined) + " of " +
                                      std::to_string(scripts->get_Length()) + " start-up scripts joined"));
}

// The actions run in OnFrame of the host in charge. That happens ahead of its check for readiness,
// so an action may run before the scripts are ready and must not count on them.
void JsEngineHost::QueueOnMainThread(std::function<void()> action)
{
    JsMainThreadQueue::QueueOnMainThread(std::move(action));
}

// The pointer alone is not enough, as it may still name a component whose native object is gone.
bool JsEngineHost::IsInstance() const
{
    return instance != nullptr && !js_engine_host::IsNull(instance) && instance == this;
}

void JsEngineHost::CallEntryPoint(int32_t functionId)
{
    if (functionId > 0)
        JsRuntime::callContext().CallJsFunction(0, functionId);
}

void JsEngineHost::OnWake()
{
    // A host that EnsureStarted has already put in charge passes this test as itself, and the call
    // at the end then returns at once if its scripts are ready.
    if (!js_engine_host::IsNull(instance) && instance != this)
    {
        // The host of an earlier scene keeps running; the start-up scripts
        // of the scene that arrived join it, before the scene's script
        // objects wake.
        if (IsReady() && !scriptsJoined)
        {
            scriptsJoined = true;
            instance->JoinScripts(startupScripts);
        }
        // The whole game object goes, not just this component. OnHostDestroyed then sees that
        // instance is another host and leaves the engine running.
        DazazEngine::Object::ObjectDestroy(get_gameObject());
        return;
    }
    GameLog::Log(js_engine_host::Text(usePrecompiledScripts ? "JsEngineHost: waking with precompiled scripts"
                                                            : "JsEngineHost: waking with script sources"));
    EnsureStarted(this);
}

// Gives the same number before and after OnFrame within a frame. With framesRun 10 and
// lastFrameRun 500, asking in frame 501 gives 10 + 1 before OnFrame, and 11 + 0 after it.
int64_t JsEngineHost::FramesRunThisFrame()
{
    return framesRun + (IsReady() && DazazEngine::Time::get_frameCount() != lastFrameRun);
}

void JsEngineHost::OnFrame()
{
    if (!IsInstance())
        return;
    // Calls refused while the scripts hold what their heap takes look again
    // once a frame whether it was let go of.
    jsb::BeginFrame();
    // The count is taken and reset before the queued actions and the frame function run, so the
    // calls those make belong to the new frame.
    JsCallContext& context = JsRuntime::callContext();
    callsLastFrame = context.callCount;
    context.callCount = 0;
    JsMainThreadQueue::RunQueuedActions();
    if (!IsReady())
        return;
    // Both values change before the entry point is called, so scripts asking for the frame count
    // from inside it get the number FramesRunThisFrame gave earlier in the frame.
    ++framesRun;
    lastFrameRun = DazazEngine::Time::get_frameCount();
    CallEntryPoint(frameFunctionId);
    if (debuggerActive)
        JsNativeApi::UpdateDebugger();
}

void JsEngineHost::OnLateFrame()
{
    if (!IsInstance() || !IsReady())
        return;
    CallEntryPoint(lateFrameFunctionId);
    // A negative interval turns the timed collection off. Zero collects in every late frame that
    // brings the timer above zero.
    if (gcIntervalSeconds < 0)
        return;
    gcTimer += DazazEngine::Time::get_deltaTime();
    if (gcTimer > gcIntervalSeconds)
    {
        // Starts from zero without carrying the excess over: with an interval of 10, a timer that
        // reached 10.4 does not shorten the next wait.
        gcTimer = 0;
        JsNativeApi::CollectGarbage();
    }
}

void JsEngineHost::OnFixedStep()
{
    if (IsInstance() && IsReady())
        CallEntryPoint(fixedStepFunctionId);
}

// Called by name because no id is kept for this function. It is optional: when the scripts lack
// it, the call gives false and nothing is logged.
void JsEngineHost::OnQuitting()
{
    if (DazazEngine::Application::get_isPlaying() && IsReady())
        JsRuntime::callContext().CallJsFunctionByName(0, js_engine_host::Text(kQuitFunction));
}

void JsEngineHost::OnHostDestroyed()
{
    // A spare host that OnWake destroyed ends here too and must not shut down the engine the other
    // host is running.
    if (instance != this)
        return;
    // The debugger is closed while the engine it is attached to still exists, hence before
    // Shutdown.
    if (debuggerActive && IsReady())
        JsNativeApi::CleanupDebugger();
    JsRuntime::Shutdown();
    instance = nullptr;
    // The start state is cleared along with instance, so a host that wakes later can start the
    // engine anew.
    startState = 0;
    scriptsUnloaded = false;
    GameLog::Log(js_engine_host::Text("JsEngineHost: scripts shut down"));
}

// The message names are those the engine calls, and they differ from the functions behind them:
// Awake runs OnWake, Update runs OnFrame. Renaming a C++ function is harmless, but changing one of
// these strings cuts the host off from that message.
void JsEngineHost::DefineClass(ro2ded::ClassBuilder<JsEngineHost>& c)
{
    c.Name("Assembly-CSharp.dll", "", "JsEngineHost")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("usePrecompiledScripts", &JsEngineHost::usePrecompiledScripts)
        .Field("debuggerWanted", &JsEngineHost::debuggerWanted)
        .Field("debuggerPort", &JsEngineHost::debuggerPort)
        .Field("gcIntervalSeconds", &JsEngineHost::gcIntervalSeconds)
        .Field("startupScripts", &JsEngineHost::startupScripts)
        .Field("showStatistics", &JsEngineHost::showStatistics)
        .Method("Awake", &JsEngineHost::OnWake)
        .Method("Update", &JsEngineHost::OnFrame)
        .Method("LateUpdate", &JsEngineHost::OnLateFrame)
        .Method("FixedUpdate", &JsEngineHost::OnFixedStep)
        .Method("OnDestroy", &JsEngineHost::OnHostDestroyed)
        .Method("OnQuitting", &JsEngineHost::OnQuitting)
        .Method("OnGUI", &JsEngineHost::OnDrawGui);
}

namespace js_engine_host
{
void DefineGameClasses()
{
    ro2ded::DefineClasses<JsObjectHandle, JsObjectId, JsCodeAttribute, JsExcludedAttribute, JsEngineHost,
                          ScriptTypeAttribute, ScriptMethodAttribute, ScriptPropertyAttribute,
                          ScriptMemberFlagsAttribute, WebLookupRecord, WebLookup, NumericSettingsBehaviour>();
    JsDeclarations::DefineClasses();
    JsForwardedMessages::DefineClasses();
    GameGenericInstances::DefineClasses();
}

// Reached through the static kRegistration below, which takes this function during static
// initialization. The assembly name is the one DefineClass gives JsEngineHost.
void RegisterGameClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameClasses);
}

// Script components name the host by its class in the game's assembly.
const InitCleanupRegistration kRegistration(&RegisterGameClasses, nullptr, 0);
} // namespace js_engine_host
