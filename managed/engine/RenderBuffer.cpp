/*
 * Carries a render buffer's load action, store action and native pointer between scripts and the
 * engine. A call on the record goes to the matching static helper, which passes it through an
 * internal-call slot bound by its managed signature. The actions travel with the address of the
 * whole record, while the native pointer is looked up from the surface pointer alone.
 */
#include "managed/engine/RenderBuffer.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace RenderBufferCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define RENDER_BUFFER_CALL(name) "DazazEngine.RenderBufferHelper::" name
Call<int32_t(RenderBuffer*)> getLoadAction(RENDER_BUFFER_CALL("GetLoadAction(DazazEngine.RenderBuffer&)"));
Call<void(RenderBuffer*, int32_t)>
    setLoadAction(RENDER_BUFFER_CALL("SetLoadAction(DazazEngine.RenderBuffer&,System.Int32)"));
Call<int32_t(RenderBuffer*)> getStoreAction(RENDER_BUFFER_CALL("GetStoreAction(DazazEngine.RenderBuffer&)"));
Call<void(RenderBuffer*, int32_t)>
    setStoreAction(RENDER_BUFFER_CALL("SetStoreAction(DazazEngine.RenderBuffer&,System.Int32)"));
// Takes the surface by value and writes its answer through the second argument, which is why the
// signature text ends in a by-reference IntPtr and the slot returns void.
Call<void(System::IntPtr, System::IntPtr*)> getNativeRenderBufferPtr(
    RENDER_BUFFER_CALL("INTERNAL_CALL_GetNativeRenderBufferPtr(System.IntPtr,System.IntPtr&)"));
#undef RENDER_BUFFER_CALL
} // namespace RenderBufferCalls

int32_t RenderBufferHelper::GetLoadAction(RenderBuffer& buffer)
{
    return RenderBufferCalls::getLoadAction(&buffer);
}
void RenderBufferHelper::SetLoadAction(RenderBuffer& buffer, int32_t action)
{
    RenderBufferCalls::setLoadAction(&buffer, action);
}
int32_t RenderBufferHelper::GetStoreAction(RenderBuffer& buffer)
{
    return RenderBufferCalls::getStoreAction(&buffer);
}
void RenderBufferHelper::SetStoreAction(RenderBuffer& buffer, int32_t action)
{
    RenderBufferCalls::setStoreAction(&buffer, action);
}
System::IntPtr RenderBufferHelper::GetNativeRenderBufferPtr(System::IntPtr surface)
{
    // Zeroed first, so the returned pointer has a defined value even where the call writes
    // nothing.
    System::IntPtr result{};
    RenderBufferCalls::getNativeRenderBufferPtr(surface, &result);
    return result;
}

int32_t RenderBuffer::RenderBufferGetLoadAction()
{
    return RenderBufferHelper::GetLoadAction(*this);
}
void RenderBuffer::RenderBufferSetLoadAction(int32_t action)
{
    // The engine receives the address of this very record, not of a copy.
    RenderBufferHelper::SetLoadAction(*this, action);
}
int32_t RenderBuffer::RenderBufferGetStoreAction()
{
    return RenderBufferHelper::GetStoreAction(*this);
}
void RenderBuffer::RenderBufferSetStoreAction(int32_t action)
{
    RenderBufferHelper::SetStoreAction(*this, action);
}
System::IntPtr RenderBuffer::RenderBufferGetNativePointer() const
{
    // Can be const because it passes m_BufferPtr by value; the action accessors hand over the
    // record itself as writable.
    return RenderBufferHelper::GetNativeRenderBufferPtr(m_BufferPtr);
}

void RenderBufferHelper::DefineClass(ro2ded::ClassBuilder<RenderBufferHelper>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "RenderBufferHelper")
        .Method("GetLoadAction", &RenderBufferHelper::GetLoadAction)
        .Method("SetLoadAction", &RenderBufferHelper::SetLoadAction)
        .Method("GetStoreAction", &RenderBufferHelper::GetStoreAction)
        .Method("SetStoreAction", &RenderBufferHelper::SetStoreAction)
        .Method("GetNativeRenderBufferPtr", &RenderBufferHelper::GetNativeRenderBufferPtr);
}
} // namespace DazazEngine
