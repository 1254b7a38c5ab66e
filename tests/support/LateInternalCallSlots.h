#pragma once

#include "platform/ro2ded/InternalCalls.h"

// For a test that makes internal-call slots in its body on purpose (to watch
// how a slot binds): the runtime refuses slots made after it started, so the
// test opens the declarations while it makes them.
class LateInternalCallSlots
{
public:
    LateInternalCallSlots() : m_WasClosed(ro2ded::CloseInternalCallDeclarations(false)) {}
    ~LateInternalCallSlots() { ro2ded::CloseInternalCallDeclarations(m_WasClosed); }
    LateInternalCallSlots(const LateInternalCallSlots&) = delete;
    LateInternalCallSlots& operator=(const LateInternalCallSlots&) = delete;

private:
    bool m_WasClosed;
};
