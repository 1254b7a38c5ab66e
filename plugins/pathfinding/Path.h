#pragma once

#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
// A path request and its result. Finished paths are chained through next
// while they wait on a LockedPathStack.
struct Path : System::Object
{
    Path* next = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<Path>& c);
};
} // namespace Pathfinding
