#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
struct CorridorPart;
struct Path;
struct Seeker;

// A finished path as the navmesh agent follows it: funnel corridors over
// runs of triangles and the links between them, one part at a time.
struct CorridorPath : System::Object
{
    int32_t currentPart = 0;
    System::Collections::Generic::List<CorridorPart*>* parts;
    Seeker* seeker = nullptr;

    CorridorPath();

    void Initialize(Seeker* seeker, Path* path, bool mergePartEndpoints, int32_t simplification);
    bool PartsLeft() const { return currentPart < parts->get_Count(); }
    void NextPart() { currentPart = std::min(currentPart + 1, parts->get_Count()); }
    CorridorPart* GetCurrentPart() const { return PartsLeft() ? parts->At(currentPart) : nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<CorridorPath>& c);
};
} // namespace Pathfinding
