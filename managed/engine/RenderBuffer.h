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

    static void DefineClass(ro2ded::ClassBuilder<RenderBuffer>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::RenderBuffer) == 16, "instance id, then the pointer at 8");
