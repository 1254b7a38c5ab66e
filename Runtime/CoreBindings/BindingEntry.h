#pragma once

#include "Runtime/core/object/InternalCallRegistration.h"

// One registry entry: the managed name and the native body.
#define CORE_BINDING(name, function)                                                                                   \
    ScriptingInternalCall                                                                                              \
    {                                                                                                                  \
        name, &function                                                                                                \
    }
