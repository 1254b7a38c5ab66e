#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
// One colour or depth buffer of a render target, filled by the engine: the
// render texture's instance id (0 when there is none), then the native
// surface pointer.
struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID;
    System::IntPtr m_BufferPtr;

    // The surface's load and store actions, through the record by reference.
    int32_t RenderBufferGetLoadAction();
    void RenderBufferSetLoadAction(int32_t action);
    int32_t RenderBufferGetStoreAction();
    void RenderBufferSetStoreAction(int32_t action);
    System::IntPtr RenderBufferGetNativePointer() const;

    static void DefineClass(ro2ded::ClassBuilder<RenderBuffer>& c);
};

// The native side of the record: a null or unknown surface raises
// NullReferenceException rather than being read.
struct RenderBufferHelper : System::Object
{
    static int32_t GetLoadAction(RenderBuffer& buffer);
    static void SetLoadAction(RenderBuffer& buffer, int32_t action);
    static int32_t GetStoreAction(RenderBuffer& buffer);
    static void SetStoreAction(RenderBuffer& buffer, int32_t action);
    static System::IntPtr GetNativeRenderBufferPtr(System::IntPtr surface);

    static void DefineClass(ro2ded::ClassBuilder<RenderBufferHelper>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::RenderBuffer) == 16, "instance id, then the pointer at 8");
