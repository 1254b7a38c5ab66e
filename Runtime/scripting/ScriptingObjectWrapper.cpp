/*
 * Pairs each engine object with one managed wrapper and makes, binds and constructs managed
 * objects. A wrapper request first looks for a live one through the object's handle, then walks
 * the engine type chain for a managed class, allocates an object of it and binds the two under the
 * object lock. Allocation, binding and constructor run are separate steps, so a caller can stop
 * after any of them. Constructor exceptions are handed back as objects, and the callers pass them
 * on, log them or drop them. Records that are not engine objects get their wrappers through a
 * handle of their own, and the thread functions attach threads to the managed runtime.
 */
#include "Runtime/scripting/ScriptingObjectWrapper.h"

#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/Threads.h"

namespace ScriptingObjectWrapperDetail
{
// The live wrapper a handle record holds: the cached object of a strong
// handle, else the handle's target.
ScriptingObjectPtr LiveWrapper(const ScriptingGCHandle& handle)
{
    // A strong handle with an empty cached object falls through to the handle lookup below, as
    // does a weak one, whose target may already have been collected.
    if (handle.GetWeakness() == kGCHandleStrong && handle.Resolve() != nullptr)
        return handle.Resolve();
    if (handle.HasHandle())
        return ScriptingGCHandle::GetTarget(handle.GetHandle());
    return nullptr;
}

const TypeRecord* MonoBehaviourType()
{
    static const TypeRecord* type = GetEngineClassRecord(EngineClassIndex("MonoBehaviour"));
    // Looked up by name on the first call and then kept for the life of the process, so the engine
    // class records must be in place before that call.
    return type;
}

// Runs the parameterless constructor; its managed exception is returned.
ScriptingObjectPtr RunConstructor(ScriptingObjectPtr object)
{
    Ro2DedObject* managed = static_cast<Ro2DedObject*>(object);
    // Looks the constructor up in the object's own class, with zero parameters. A class without
    // one gives null, the same answer as a constructor that ran without an exception.
    const ro2ded::MethodInfo* constructor = ro2ded::GetClassMethod(managed->klass, ".ctor", 0);
    if (constructor == nullptr)
        return nullptr;
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(constructor, managed, nullptr, &exception);
    return exception;
}
} // namespace ScriptingObjectWrapperDetail

ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* native)
{
    if (native == nullptr)
        return nullptr;
    if (ScriptingObjectPtr wrapper = ScriptingObjectWrapperDetail::LiveWrapper(native->GetScriptingGCHandle()))
        return wrapper;
    const TypeRecord* root = Object::GetClassTypeRecord();
    TypeRegistry* registry = GetTypeRegistry();
    // The runtime type index is tried first; without a registry, or without a record for the
    // index, the object's own type record is used.
    const TypeRecord* type =
        registry != nullptr ? registry->GetTypeByRuntimeTypeIndex(native->GetRuntimeTypeIndex()) : nullptr;
    if (type == nullptr)
        type = native->GetTypeRecord();
    // Only the exact type is refused here, and before the walk, which would otherwise create a
    // plain wrapper where the script's class has to make it.
    if (type == ScriptingObjectWrapperDetail::MonoBehaviourType())
        return nullptr;
    // Stops before the root type, so an object never gets a wrapper merely of the root's class.
    // The first class found decides: if its allocation fails the answer is null, and no base type
    // is tried.
    for (; type != nullptr && type != root; type = type->base)
    {
        if (ScriptingClassPtr klass = GetScriptingClassForNativeType(type))
            return CreateScriptingWrapper(klass, native);
    }
    return nullptr;
}

ScriptingObjectPtr ConnectScriptingWrapper(ScriptingObjectPtr managed, Object* native)
{
    // The check and the binding must happen under one lock; otherwise two threads could both find
    // no wrapper and each bind its own.
    ScopedMutexLock lock(GetObjectLock());
    if (ScriptingObjectPtr existing = ScriptingObjectWrapperDetail::LiveWrapper(native->GetScriptingGCHandle()))
        return existing;
    // The native pointer is written before the handle is set, so that a wrapper found through the
    // handle already leads back to its native object.
    SetCachedNativePtr(managed, native);
    native->SetCachedScriptingObject(managed);
    return managed;
}

ScriptingObjectPtr CreateScriptingWrapper(ScriptingClassPtr klass, Object* native)
{
    ScriptingObjectPtr managed = NewScriptingObject(klass);
    if (managed == nullptr)
        return nullptr;
    // The result may differ from the object allocated here: if another thread bound its wrapper
    // first, that one is returned and this one is left to the collector.
    return ConnectScriptingWrapper(managed, native);
}

ScriptingObjectPtr CreateScriptingWrapperAndConstruct(ScriptingClassPtr klass, Object* native,
                                                      ScriptingObjectPtr* exceptionOut)
{
    if (exceptionOut != nullptr)
        *exceptionOut = nullptr;
    ScriptingObjectPtr managed = CreateScriptingWrapper(klass, native);
    if (managed == nullptr)
        return nullptr;
    ScriptingObjectPtr exception = ScriptingObjectWrapperDetail::RunConstructor(managed);
    // The constructor's field initialisers clear the native pointer; the
    // binding made before it must survive it.
    if (GetCachedNativePtr(managed) == nullptr && native->GetCachedScriptingObject() == managed)
        SetCachedNativePtr(managed, native);
    if (exceptionOut != nullptr)
        *exceptionOut = exception;
    // The wrapper is returned even when its constructor threw. A null result with a null exception
    // means that no object could be allocated.
    return managed;
}

ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    try
    {
        // Only managed exceptions, such as out of memory, become a null result; a C++ exception of
        // another type passes through to the caller.
        return ro2ded::AllocObject(klass);
    }
    catch (const ro2ded::ManagedException&)
    {
        return nullptr;
    }
}

ScriptingObjectPtr NewScriptingObjectAndConstruct(ScriptingClassPtr klass, ScriptingObjectPtr* exceptionOut)
{
    if (exceptionOut != nullptr)
        *exceptionOut = nullptr;
    ScriptingObjectPtr managed = NewScriptingObject(klass);
    if (managed == nullptr)
        return nullptr;
    ScriptingObjectPtr exception = ScriptingObjectWrapperDetail::RunConstructor(managed);
    if (exceptionOut != nullptr)
        *exceptionOut = exception;
    return managed;
}

ScriptingObjectPtr NewScriptingObjectLogged(ScriptingClassPtr klass)
{
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr managed = NewScriptingObjectAndConstruct(klass, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
    return managed;
}

void RunDefaultConstructor(ScriptingObjectPtr object)
{
    if (object != nullptr)
        ScriptingObjectWrapperDetail::RunConstructor(object);
}

void RunDefaultConstructorLogged(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    if (ScriptingObjectPtr exception = ScriptingObjectWrapperDetail::RunConstructor(object))
        LogScriptingException(exception, 0, nullptr);
}

ScriptingObjectPtr GetScriptingWrapperForInstanceID(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    // An id whose object cannot be found needs no check here, because a null native object gives a
    // null wrapper.
    return GetScriptingWrapper(PPtr<Object>::Dereference(id));
}

InstanceID GetInstanceIDFromScriptingObject(ScriptingObjectPtr managed)
{
    Object* native = GetCachedNativePtr(managed);
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}

ScriptingObjectPtr GetTrackedReferenceWrapper(void* record, ScriptingGCHandle& handle, ScriptingClassPtr klass)
{
    if (record == nullptr)
        return nullptr;
    if (handle.HasHandle())
    {
        // A handle can outlive its target. It is then released before a new wrapper is made, so
        // that the old handle is not lost when the record takes a new one.
        if (ScriptingObjectPtr wrapper = ScriptingObjectWrapperDetail::LiveWrapper(handle))
            return wrapper;
        handle.Release();
    }
    ScriptingObjectPtr managed = NewScriptingObject(klass);
    if (managed == nullptr)
        return nullptr;
    // The strong handle keeps the wrapper alive until the record's handle is released. No
    // constructor runs on this path, so none can clear the address stored next.
    handle.AcquireStrong(managed);
    *reinterpret_cast<void**>(static_cast<char*>(managed) + ro2ded::kCachedPtrOffset) = record;
    return managed;
}

bool IsScriptingThreadAttached()
{
    return ro2ded::IsCurrentThreadAttached();
}

bool AttachScriptingThread(ro2ded::Domain*)
{
    return ro2ded::AttachCurrentThread();
}

void DetachScriptingThread()
{
    ro2ded::DetachCurrentThread();
}

ro2ded::Domain* GetScriptingDomain()
{
    return ro2ded::GetRootDomain();
}

void EnsureScriptingThreadAttached()
{
    // The main thread is ruled out first and never attached here. Repeated calls on a worker
    // thread attach it once, since later calls find it attached.
    if (!Thread::CurrentThreadIsMainThread() && !IsScriptingThreadAttached())
        AttachScriptingThread(GetScriptingDomain());
}

void RaiseNullReferenceExceptionForWrapper(ScriptingObjectPtr managed)
{
    RaiseNullReferenceException(managed);
}
