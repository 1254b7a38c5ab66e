#pragma once

#include "platform/ro2ded/ClassOf.h"
#include "plugins/pathfinding/IPooledObject.h"

namespace Pathfinding
{
// One stretch of a corridor path: a run of triangles or one link. Parts are
// pooled by their own type.
struct CorridorPart : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<CorridorPart>& c);
};
} // namespace Pathfinding
