/*
 * Ties one script object to a component and forwards engine messages to it. Awake drives the
 * binding: the runtime is started or joined, the object is created from scriptClassName, its
 * function ids are cached, and BindAndStart then makes the first script calls. bindState keeps the
 * creation from running twice, while started holds back enable and disable calls until the
 * script's awake function has run. OnDestroy undoes the binding, leaving out the script calls when
 * the runtime is shutting down.
 */
#include "game/JsRuntime/JsBehaviour.h"

#include <string>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace js_behaviour
{
// Null, or an engine object whose native object is gone.
bool IsNullOrDestroyed(DazazEngine::Object* obj)
{
    return obj == nullptr || obj->GetCachedPtr() == nullptr;
}

System::String* Name(const char* text)
{
    return System::String::New(text);
}
} // namespace js_behaviour

int32_t JsBehaviour::LookupFunction(const char* name)
{
    const int32_t id = JsNativeApi::GetFunctionProperty(jsObjectId, js_behaviour::Name(name));
    // Only a positive id takes a reference. ReleaseFunctions applies the same test, so the two
    // stay balanced.
    if (id > 0)
        JsNativeApi::AddRef(id);
    return id;
}

// Needs jsObjectId to be set, since LookupFunction searches that object. Forwarding classes
// override this through LookupFunctionsSlot and call it first.
void JsBehaviour::LookupFunctionsImpl()
{
    awakeFunctionId = LookupFunction(kAwakeFunction);
    startFunctionId = LookupFunction(kStartFunction);
    onEnableFunctionId = LookupFunction(kEnableFunction);
    onDisableFunctionId = LookupFunction(kDisableFunction);
    onDestroyFunctionId = LookupFunction(kDestroyFunction);
    activeStateFunctionId = LookupFunction(kActiveStateFunction);
}

void JsBehaviour::ReleaseFunctions()
{
    // The ids stay as they are (a bound component is never unbound); only
    // the references taken at the lookup go.
    const int32_t base[] = {awakeFunctionId,     startFunctionId,     onEnableFunctionId,
                            onDisableFunctionId, onDestroyFunctionId, activeStateFunctionId};
    for (int32_t id : base)
        if (id > 0)
            JsNativeApi::RemoveRef(id);
    // The base does not know the derived type, so it reaches that class's ids by byte offset; they
    // must be consecutive int32_t values. A plain JsBehaviour leaves groupIdsCount at 0 and the
    // loop does not run.
    const auto* own = reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(this) + groupIdsOffset);
    for (int32_t i = 0; i < groupIdsCount; ++i)
        if (own[i] > 0)
            JsNativeApi::RemoveRef(own[i]);
}

void JsBehaviour::Awake()
{
    Initialize();
}

void JsBehaviour::Initialize()
{
    if (js_behaviour::IsNullOrDestroyed(cachedGameObject))
        cachedGameObject = get_gameObject();
    // Returning here leaves bindState at kUnbound, so a later Initialize can still bind once a
    // name is set. BindScriptObject would record an empty name as a failure.
    if (System::String::IsNullOrEmpty(scriptClassName))
        return;
    EnsureRuntime();
    BindAndStart();
}

void JsBehaviour::EnsureRuntime()
{
    // A start that has already failed is not tried again; it takes the same branch as a running
    // host.
    if (!JsEngineHost::IsReady() && !JsEngineHost::IsStartFailed())
        JsEngineHost::EnsureStarted(nullptr);
    else
        JsEngineHost::JoinArrivedSceneHost();
    // Asked again because the start above may just have succeeded. If the host is not ready, the
    // component stays unbound and a later call can retry.
    if (JsEngineHost::IsReady())
        BindScriptObject();
}

void JsBehaviour::BindScriptObject()
{
    if (bindState != kUnbound)
        return;
    if (System::String::IsNullOrEmpty(scriptClassName))
    {
        bindState = kBindFailed;
        return;
    }
    jsObjectId = JsNativeApi::CreateJsObjectViaCtor(scriptClassName);
    JsNativeApi::SetKeepAlive(jsObjectId, true);
    if (jsObjectId != 0)
    {
        // The mapping and the ids are in place before bindState says kBound, so code that tests
        // the state finds them filled. LookupFunctions goes through the virtual slot, which lets a
        // forwarding class add its own ids.
        JsRuntime::AddObjectMapping(jsObjectId, this, false);
        LookupFunctions();
        bindState = kBound;
        return;
    }
    // Start-up scripts that did not load were named once by the host.
    if (!JsEngineHost::ScriptsUnloaded())
    {
        // The object's name tells which scene line to look at.
        const std::string objectName =
            !js_behaviour::IsNullOrDestroyed(cachedGameObject) && cachedGameObject->get_name() != nullptr
                ? cachedGameObject->get_name()->ToUtf8()
                : std::string("(no object)");
        GameLog::LogError(System::String::New("JsBehaviour: the script class '" + scriptClassName->ToUtf8() +
                                              "' of the object '" + objectName +
                                              "' made no script object (the scripts' jsb_CallObjectCtor gave none); "
                                              "the component stays unbound"));
    }
    // Later GetJsObjectId calls still pass through EnsureRuntime, but the state test stops them
    // before the constructor and they return 0.
    bindState = kBindFailed;
}

// The script sees a fixed order: attach, active state, awake, then an enable that was waiting.
void JsBehaviour::BindAndStart()
{
    if (bindState != kBound || started)
        return;
    NotifyScriptAttached();
    SendActiveState();
    JsRuntime::callContext().CallJsFunction(jsObjectId, awakeFunctionId);
    // Example: a component with an empty class name gets OnEnable, which only sets this flag; a
    // later Initialize with a name binds and delivers the enable here, after awake.
    if (pendingEnable)
    {
        JsRuntime::callContext().CallJsFunction(jsObjectId, onEnableFunctionId);
        pendingEnable = false;
    }
    // Set last, so an OnEnable that arrives during the awake call is still recorded in
    // pendingEnable and picked up by the test above.
    started = true;
}

void JsBehaviour::SendActiveState()
{
    if (bindState != kBound)
        return;
    // Two separate facts go to the script, in this order: whether the game object is active in its
    // hierarchy, and whether this component is also enabled. cachedGameObject must have been
    // filled by Initialize.
    System::Object* inHierarchy = ro2ded::Box(ro2ded::NullCheck(cachedGameObject)->get_activeInHierarchy());
    System::Object* activeAndEnabled = ro2ded::Box(get_isActiveAndEnabled());
    JsRuntime::callContext().CallJsFunctionWithArgs(jsObjectId, activeStateFunctionId, inHierarchy, activeAndEnabled);
}

void JsBehaviour::NotifyScriptAttached()
{
    // Called by name rather than by a cached id, so there is no reference for ReleaseFunctions to
    // drop.
    JsRuntime::callContext().CallJsFunctionByName(jsObjectId, js_behaviour::Name(kAttachFunction));
}

void JsBehaviour::NotifyScriptDetached()
{
    JsRuntime::callContext().CallJsFunctionByName(jsObjectId, js_behaviour::Name(kDetachFunction));
}

void JsBehaviour::OnEnable()
{
    if (!started)
    {
        pendingEnable = true;
        return;
    }
    // Sent before the enable call, so the script's handler already sees the new state.
    SendActiveState();
    JsRuntime::callContext().CallJsFunction(jsObjectId, onEnableFunctionId);
}

void JsBehaviour::Start()
{
    JsRuntime::callContext().CallJsFunction(jsObjectId, startFunctionId);
}

void JsBehaviour::OnDisable()
{
    if (!started)
        return;
    SendActiveState();
    JsRuntime::callContext().CallJsFunction(jsObjectId, onDisableFunctionId);
}

void JsBehaviour::OnDestroy()
{
    // Read once, so the tests before and after the script calls follow the same answer.
    const bool shuttingDown = JsRuntime::IsShuttingDown();
    // A component that never bound has object id 0, which names the global
    // object: looking the detach function up there would call a global one.
    if (!shuttingDown && bindState == kBound)
    {
        JsRuntime::callContext().CallJsFunction(jsObjectId, onDestroyFunctionId);
        NotifyScriptDetached();
    }
    if (bindState != kBound)
        return;
    JsRuntime::RemoveObjectMapping(jsObjectId, 0);
    if (shuttingDown)
        return;
    // Comes after the destroy and detach calls, which still need the object and the held function
    // ids.
    JsNativeApi::SetKeepAlive(jsObjectId, false);
    ReleaseFunctions();
}

// Binds on demand, so a caller may ask before Awake has run. The script's awake function is not
// called from here; it waits for Initialize, which finds the object already bound and goes on to
// BindAndStart.
int32_t JsBehaviour::GetJsObjectId()
{
    if (jsObjectId == 0)
        EnsureRuntime();
    return jsObjectId;
}

void JsBehaviour::DefineClass(ro2ded::ClassBuilder<JsBehaviour>& c)
{
    // groupIdsOffset and groupIdsCount are left out of the registered fields: they are native
    // bookkeeping for ReleaseFunctions.
    c.Name("Assembly-CSharp.dll", "", "JsBehaviour")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("scriptClassName", &JsBehaviour::scriptClassName)
        .Field("started", &JsBehaviour::started, ro2ded::kFieldPrivate)
        .Field("pendingEnable", &JsBehaviour::pendingEnable, ro2ded::kFieldPrivate)
        .Field("cachedGameObject", &JsBehaviour::cachedGameObject, ro2ded::kFieldPrivate)
        .Field("awakeFunctionId", &JsBehaviour::awakeFunctionId, ro2ded::kFieldPrivate)
        .Field("onEnableFunctionId", &JsBehaviour::onEnableFunctionId, ro2ded::kFieldPrivate)
        .Field("startFunctionId", &JsBehaviour::startFunctionId, ro2ded::kFieldPrivate)
        .Field("onDisableFunctionId", &JsBehaviour::onDisableFunctionId, ro2ded::kFieldPrivate)
        .Field("onDestroyFunctionId", &JsBehaviour::onDestroyFunctionId, ro2ded::kFieldPrivate)
        .Field("activeStateFunctionId", &JsBehaviour::activeStateFunctionId, ro2ded::kFieldPrivate)
        .Field("jsObjectId", &JsBehaviour::jsObjectId, ro2ded::kFieldPrivate)
        .Field("bindState", &JsBehaviour::bindState, ro2ded::kFieldPrivate)
        .Method("Awake", &JsBehaviour::Awake)
        .Method("Initialize", &JsBehaviour::Initialize)
        .Method("GetJsObjectId", &JsBehaviour::GetJsObjectId)
        .Method("OnEnable", &JsBehaviour::OnEnable)
        .Method("Start", &JsBehaviour::Start)
        .Method("OnDisable", &JsBehaviour::OnDisable)
        .Method("OnDestroy", &JsBehaviour::OnDestroy)
        .Virtual("LookupFunctions", LookupFunctionsSlot, &JsBehaviour::LookupFunctionsImpl)
        .Method("get_IsBound", &JsBehaviour::IsBound)
        .Method("set_IsBound", &JsBehaviour::SetBound)
        .Method("get_IsBindFailed", &JsBehaviour::IsBindFailed)
        .Method("set_IsBindFailed", &JsBehaviour::SetBindFailed);
}
