#pragma once

#include <cstdint>

#include "plugins/pathfinding/SeekerModifier.h"

namespace Pathfinding
{
// Would penalise the nodes of each path found so that later searches take
// other routes. Nodes here carry no penalty of their own, so the component
// says so once and leaves paths and nodes alone. Order 10.
struct AlternativePath : ModifierComponent
{
    int32_t penalty = 1000;
    int32_t randomStep = 10;
    bool reported = false;

    int32_t GetOrderOwn() { return 10; }
    void ApplyOwn(Path* path);

    static void DefineClass(ro2ded::ClassBuilder<AlternativePath>& c);
};
} // namespace Pathfinding
