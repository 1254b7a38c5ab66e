#pragma once

#include "Runtime/core/Types.h"

// The managed graph handle as scripts hold it: the node record and its
// version.
struct ScriptingPlayableGraph
{
    void* handle;
    SInt32 version;
};
