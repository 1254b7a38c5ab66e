/*
 * Forwards the members of AsyncOperation to the engine through InternalCall objects, each bound to
 * a managed signature string and handed the managed object as its first argument. ResourceRequest
 * builds on that base but keeps its own path and type, from which it finds its asset through
 * Resources. The DefineClass methods register both classes, their fields and their methods with
 * the runtime.
 */
#include "managed/engine/AsyncOperation.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace AsyncOperationCalls
{
// Joins adjacent string literals, so ASYNC_CALL("get_isDone()") becomes
// "DazazEngine.AsyncOperation::get_isDone()". The argument must therefore be a literal, not a
// variable.
#define ASYNC_CALL(member) "DazazEngine.AsyncOperation::" member
ro2ded::InternalCall<void(AsyncOperation*)> internalDestroy(ASYNC_CALL("InternalDestroy()"));
ro2ded::InternalCall<bool(AsyncOperation*)> isDone(ASYNC_CALL("get_isDone()"));
ro2ded::InternalCall<float(AsyncOperation*)> progress(ASYNC_CALL("get_progress()"));
ro2ded::InternalCall<int32_t(AsyncOperation*)> getPriority(ASYNC_CALL("get_priority()"));
// The text spells parameters with managed type names, System.Int32 for int32_t here. The C++
// compiler does not compare the string with the template signature, so change the two together.
ro2ded::InternalCall<void(AsyncOperation*, int32_t)> setPriority(ASYNC_CALL("set_priority(System.Int32)"));
ro2ded::InternalCall<bool(AsyncOperation*)> getAllowSceneActivation(ASYNC_CALL("get_allowSceneActivation()"));
ro2ded::InternalCall<void(AsyncOperation*, bool)>
    setAllowSceneActivation(ASYNC_CALL("set_allowSceneActivation(System.Boolean)"));
#undef ASYNC_CALL
} // namespace AsyncOperationCalls

// Besides direct calls from scripts, this runs from FinalizeImpl when the object is collected. It
// leaves m_Ptr untouched on the C++ side.
void AsyncOperation::InternalDestroy()
{
    AsyncOperationCalls::internalDestroy(this);
}
bool AsyncOperation::get_isDone()
{
    return AsyncOperationCalls::isDone(this);
}
float AsyncOperation::get_progress()
{
    return AsyncOperationCalls::progress(this);
}
int32_t AsyncOperation::get_priority()
{
    return AsyncOperationCalls::getPriority(this);
}
void AsyncOperation::set_priority(int32_t value)
{
    AsyncOperationCalls::setPriority(this, value);
}
bool AsyncOperation::get_allowSceneActivation()
{
    return AsyncOperationCalls::getAllowSceneActivation(this);
}
void AsyncOperation::set_allowSceneActivation(bool value)
{
    AsyncOperationCalls::setAllowSceneActivation(this, value);
}

// FinalizeImpl is put in System::Object's finalize slot instead of being listed as a method;
// without that override, collecting the object would not reach InternalDestroy.
void AsyncOperation::DefineClass(ro2ded::ClassBuilder<AsyncOperation>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AsyncOperation")
        .Parent<YieldInstruction>()
        .Field("m_Ptr", &AsyncOperation::m_Ptr, ro2ded::kFieldPrivate)
        .Method("InternalDestroy", &AsyncOperation::InternalDestroy)
        .Method("get_isDone", &AsyncOperation::get_isDone)
        .Method("get_progress", &AsyncOperation::get_progress)
        .Method("get_priority", &AsyncOperation::get_priority)
        .Method("set_priority", &AsyncOperation::set_priority)
        .Method("get_allowSceneActivation", &AsyncOperation::get_allowSceneActivation)
        .Method("set_allowSceneActivation", &AsyncOperation::set_allowSceneActivation)
        .Override(System::Object::FinalizeSlot, &AsyncOperation::FinalizeImpl);
}

// Nothing is cached in the request: each call runs Resources::Load again with the stored path and
// type.
Object* ResourceRequest::get_asset()
{
    return Resources::Load(m_LoadPath, m_Type);
}

// Both parameters are unnamed and ignored, and nulls are passed on, because no data is converted;
// the record only carries the field and type names that explain the refusal.
void ResourceRequest::ResourceRequestToNative(const ResourceRequest*, void*)
{
    ro2ded::UnmarshallableRecord{"m_Type", "ResourceRequest"}.MarshalToNative(nullptr, nullptr);
}
void ResourceRequest::ResourceRequestFromNative(const void*, ResourceRequest*)
{
    ro2ded::UnmarshallableRecord{"m_Type", "ResourceRequest"}.MarshalFromNative(nullptr, nullptr);
}

void ResourceRequest::DefineClass(ro2ded::ClassBuilder<ResourceRequest>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ResourceRequest")
        .Parent<AsyncOperation>()
        .Field("m_LoadPath", &ResourceRequest::m_LoadPath, ro2ded::kFieldPrivate)
        .Field("m_Type", &ResourceRequest::m_Type, ro2ded::kFieldPrivate)
        .Method("get_asset", &ResourceRequest::get_asset);
}
} // namespace DazazEngine
