/*
 * Plugs the managed liveness walk into the unloading of unused assets. A walk is begun, fed with
 * static fields and script components as roots, and ended; the managed objects it reports come
 * back through a callback that marks their native objects. The opaque liveness pointer ties the
 * steps of one walk together.
 */
#include "Runtime/Mono/MonoBehaviourGarbageCollect.h"

#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/object/GarbageCollectorMarker.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingLiveness.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace MonoBehaviourGarbageCollectDetail
{
// Each reached managed engine object keeps its native object.
void MarkReached(ScriptingObjectPtr* objects, int count, void* userData)
{
    // Begin passes the marker's address as user data, so the marker has to outlive the walk.
    GarbageCollectorMarker& marker = *static_cast<GarbageCollectorMarker*>(userData);
    for (int i = 0; i < count; ++i)
        marker.MarkObject(GetCachedNativePtr(objects[i]));
}

void* Begin(GarbageCollectorMarker& marker, int maxObjectsPerReport, void (*onWorldStop)(), void (*onWorldStart)())
{
    ScriptingClassPtr objectClass = GetCoreScriptingClasses().object;
    // Without the managed base class no walk is started and the caller gets a null handle.
    if (objectClass == nullptr)
        return nullptr;
    return ScriptingLivenessBegin(objectClass, maxObjectsPerReport, &MarkReached, &marker, onWorldStop, onWorldStart);
}

void WalkStatics(void* liveness)
{
    ScriptingLivenessFromStatics(static_cast<ScriptingLivenessState*>(liveness));
}

void ScanScriptComponent(Object& object, void* liveness, GarbageCollectorMarker& marker)
{
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
    // The script asset is referenced from the native side by ID, so it is marked directly and not
    // through the managed walk.
    marker.MarkInstanceID(behaviour.GetScript().GetInstanceID());
    ScriptingLivenessState* state = static_cast<ScriptingLivenessState*>(liveness);
    ScriptingLivenessFromRoot(behaviour.GetInstance(), state);
    dynamic_array<ScriptingObjectPtr> held(kMemTempAlloc);
    // Managed objects held besides the instance are roots of their own, each walked with the same
    // state.
    behaviour.GetHeldManagedObjects(held);
    for (ScriptingObjectPtr object : held)
        ScriptingLivenessFromRoot(object, state);
}

void End(void* liveness)
{
    ScriptingLivenessEnd(static_cast<ScriptingLivenessState*>(liveness));
}

void BeforeUnload(Object& object)
{
    static_cast<MonoBehaviour&>(object).WillUnloadScriptableObject();
}

const ScriptingGarbageCollectHooks kHooks = {&Begin, &WalkStatics, &ScanScriptComponent, &End, &BeforeUnload};
} // namespace MonoBehaviourGarbageCollectDetail

void InstallScriptingGarbageCollectHooks()
{
    SetScriptingGarbageCollectHooks(&MonoBehaviourGarbageCollectDetail::kHooks);
}

void RemoveScriptingGarbageCollectHooks()
{
    SetScriptingGarbageCollectHooks(nullptr);
}
