#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

// Teaches the JSON mapper the engine's small value types (each written as an
// object of named numbers) and type objects (written as their name, read
// back through the runtime's type lookup).
struct EngineValueExporters : System::Object
{
    static inline bool registered = false;

    // Registers everything once; later calls do nothing.
    static void Install();
    static void Register();

    static void DefineClass(ro2ded::ClassBuilder<EngineValueExporters>& c);
};
