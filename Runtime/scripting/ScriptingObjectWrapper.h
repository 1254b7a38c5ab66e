#pragma once

#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingTypes.h"

namespace ro2ded
{
struct Domain;
}

// The one managed wrapper of an engine object. The native object holds it
// through a strong handle in its ScriptingGCHandle; the wrapper keeps the
// native pointer right after its header, cleared when the native object is
// destroyed (it then compares equal to null on the managed side).

// The wrapper of a native object, created when it has none yet: of the
// managed class of the object's type or of its nearest base type that has
// one. Null for null, for a MonoBehaviour without a wrapper (its script
// class makes it) and for types without any managed class.
ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* native);
// The common case inline: an object that already has its wrapper keeps it
// behind a strong handle, read without a call.
inline ScriptingObjectPtr GetScriptingWrapper(Object* native)
{
    if (native != nullptr) [[likely]]
    {
        if (ScriptingObjectPtr cached = native->GetScriptingGCHandle().GetCachedStrongTarget()) [[likely]]
            return cached;
    }
    return GetOrCreateScriptingWrapper(native);
}
// Binds managed to native unless native already has a live wrapper; returns
// the wrapper bound afterwards (the old one wins, managed stays unbound).
// Runs under the object lock.
ScriptingObjectPtr ConnectScriptingWrapper(ScriptingObjectPtr managed, Object* native);
// A managed object of the class, no constructor run, connected to native;
// null when it cannot be allocated.
ScriptingObjectPtr CreateScriptingWrapper(ScriptingClassPtr klass, Object* native);
// The same, then the class's parameterless constructor; its managed
// exception goes to *exceptionOut (null when none).
ScriptingObjectPtr CreateScriptingWrapperAndConstruct(ScriptingClassPtr klass, Object* native,
                                                      ScriptingObjectPtr* exceptionOut);

// Managed objects that are not bound to an engine object.
ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass);
ScriptingObjectPtr NewScriptingObjectAndConstruct(ScriptingClassPtr klass, ScriptingObjectPtr* exceptionOut);
// Logs a constructor exception (context id 0).
ScriptingObjectPtr NewScriptingObjectLogged(ScriptingClassPtr klass);
// Runs the parameterless constructor of an existing object; exceptions are
// dropped, or logged (context id 0) by the Logged form. Null does nothing.
void RunDefaultConstructor(ScriptingObjectPtr object);
void RunDefaultConstructorLogged(ScriptingObjectPtr object);

// 0 gives null; otherwise the object of the id (loaded when needed) and its
// wrapper.
ScriptingObjectPtr GetScriptingWrapperForInstanceID(InstanceID id);
// The native object's id; 0 for null and for a destroyed wrapper.
InstanceID GetInstanceIDFromScriptingObject(ScriptingObjectPtr managed);

// The wrapper of a native record that is not an engine object (animation
// states and the like): the record's handle holds it and the wrapper's first
// field keeps the record's address.
ScriptingObjectPtr GetTrackedReferenceWrapper(void* record, ScriptingGCHandle& handle, ScriptingClassPtr klass);

// Threads and the managed runtime.
bool IsScriptingThreadAttached();
bool AttachScriptingThread(ro2ded::Domain* domain);
void DetachScriptingThread();
ro2ded::Domain* GetScriptingDomain();
// A thread that is neither the main thread nor attached attaches itself for
// the rest of its life.
void EnsureScriptingThreadAttached();

[[noreturn]] void RaiseNullReferenceExceptionForWrapper(ScriptingObjectPtr managed);
// The native object behind a managed engine object passed as the receiver or
// a required argument of an internal call: NullReferenceException with an
// empty message when the reference is null or the native object is gone.
template <typename T> T& GetNativeOrRaise(ScriptingObjectPtr managed)
{
    Object* native = GetCachedNativePtr(managed);
    if (native == nullptr) [[unlikely]]
        RaiseNullReferenceExceptionForWrapper(managed);
    return *static_cast<T*>(native);
}
// An optional engine-object argument: null or destroyed means none.
template <typename T> T* GetNativeOrNull(ScriptingObjectPtr managed)
{
    return static_cast<T*>(GetCachedNativePtr(managed));
}
