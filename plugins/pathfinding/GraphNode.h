#pragma once

#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
// Base of every graph node. For now only what the node-list pools need: the
// class itself.
struct GraphNode : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<GraphNode>& c);
};
} // namespace Pathfinding
