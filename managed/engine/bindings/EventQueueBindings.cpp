// The native side of "DazazEngine.DazazEventQueueSystem": this build has no
// global event queue, so its address is always 0.

#include "Runtime/core/object/InternalCallRegistration.h"

namespace EventQueueBindingsDetail
{
void GetGlobalEventQueue(void** queue)
{
    *queue = nullptr;
}

const ScriptingInternalCall kEventQueueCalls[] = {
    {"DazazEngine.DazazEventQueueSystem::INTERNAL_CALL_GetGlobalEventQueue", &GetGlobalEventQueue},
};
const InternalCallGroup kEventQueueGroup("DazazEngine.DazazEventQueueSystem", kEventQueueCalls);
} // namespace EventQueueBindingsDetail
