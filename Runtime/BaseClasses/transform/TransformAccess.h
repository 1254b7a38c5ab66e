#pragma once

#include "Runtime/core/Types.h"

struct TransformHierarchy;

// A node handle handed to other systems; valid until the next structural
// change of its hierarchy.
struct TransformAccess
{
    TransformHierarchy* hierarchy;
    SInt32 index;

    static TransformAccess Null() { return TransformAccess{nullptr, -1}; }
};
