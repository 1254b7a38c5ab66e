/*
 * Ties a managed handle's lifetime to one native reference on a script value. Construction maps
 * the id to the handle and takes the reference; finalization queues Release, which gives it back
 * and drops the map entries once no reference remains. The live counters go up in the constructor
 * and down in Release, so a finalized handle still counts until its queued release has run.
 */
#include "game/JsRuntime/JsObjectHandle.h"

#include <utility>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "platform/ro2ded/ClassBuilder.h"

JsObjectHandle::JsObjectHandle(int32_t id, bool function)
{
    sessionId = JsRuntime::sessionId;
    jsObjectId = id;
    isFunction = function;
    // The map refers to the handle weakly: the map alone never keeps it.
    JsRuntime::AddObjectMapping(id, this, true);
    if (isFunction)
        ++liveFunctionHandles;
    else
        ++liveObjectHandles;
    JsNativeApi::AddRef(id);
}

void JsObjectHandle::FinalizeImpl()
{
    // Shut-down clears maps and counters as a whole.
    if (JsRuntime::IsShuttingDown())
        return;
    // Copied out because the queued action runs after the finalizer has returned; it must not
    // capture the handle itself.
    const bool function = isFunction;
    const int32_t id = jsObjectId;
    const int32_t session = sessionId;
    try
    {
        auto release = [function, id, session] { Release(function, id, session); };
        // The host runs the release at the start of its next frame; without
        // one the shared queue keeps it until a host drains it.
        if (JsEngineHost* host = JsEngineHost::instance)
            host->QueueOnMainThread(std::move(release));
        else
            JsMainThreadQueue::QueueOnMainThread(std::move(release));
    }
    catch (...)
    {
    }
}

void JsObjectHandle::Release(bool function, int32_t id, int32_t session)
{
    // Counted per handle, so this comes before the early return below.
    if (function)
        --liveFunctionHandles;
    else
        --liveObjectHandles;
    // A positive result means the id is still referenced, so its mappings stay.
    if (JsNativeApi::RemoveRef(id) > 0)
        return;
    JsRuntime::RemoveObjectMapping(id, session);
    // RemoveFunctionEntry takes no session, so the check is made here: a release from session 3
    // that runs in session 4 leaves the entry alone, while session 0 passes in any session.
    if (function && (session == 0 || session == JsRuntime::sessionId))
        JsRuntime::RemoveFunctionEntry(id);
}

void JsObjectHandle::DefineClass(ro2ded::ClassBuilder<JsObjectHandle>& c)
{
    // Filling the finalizer slot is what connects FinalizeImpl to the runtime.
    c.Name("Assembly-CSharp.dll", "", "JsObjectHandle")
        .Override(System::Object::FinalizeSlot, &JsObjectHandle::FinalizeImpl);
}

void JsObjectId::DefineClass(ro2ded::ClassBuilder<JsObjectId>& c)
{
    c.Name("Assembly-CSharp.dll", "", "JsObjectId").Field("id", &JsObjectId::id);
}

void JsExcludedAttribute::DefineClass(ro2ded::ClassBuilder<JsExcludedAttribute>& c)
{
    c.Name("Assembly-CSharp.dll", "", "JsExcludedAttribute").Parent<System::Attribute>().Constructor<>();
}

void JsCodeAttribute::DefineClass(ro2ded::ClassBuilder<JsCodeAttribute>& c)
{
    c.Name("Assembly-CSharp.dll", "", "JsCodeAttribute")
        .Parent<System::Attribute>()
        .Constructor<>()
        .Method("get_Name", &JsCodeAttribute::get_Name)
        .Method("set_Name", &JsCodeAttribute::set_Name)
        .Method("get_Note", &JsCodeAttribute::get_Note)
        .Method("set_Note", &JsCodeAttribute::set_Note)
        .Method("get_Code", &JsCodeAttribute::get_Code)
        .Method("set_Code", &JsCodeAttribute::set_Code);
}
