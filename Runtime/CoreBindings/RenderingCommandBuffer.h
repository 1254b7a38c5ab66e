#pragma once

#include "Runtime/core/threads/ThreadSharedObject.h"

// A native command buffer: reference-counted, shared by its managed wrapper
// and by the lights and cameras it is attached to. Freed with its last
// reference.
class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    static RenderingCommandBuffer* Create() { return NewWithLabel<RenderingCommandBuffer>(kMemRenderer); }
    void Release() { ThreadSharedObject::Release(this, kMemRenderer); }
};
