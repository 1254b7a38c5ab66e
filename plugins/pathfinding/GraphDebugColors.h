#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
// The colour set of debug drawing. The manager makes its instance current;
// drawing code reads the class-wide current colours. Main thread only.
struct GraphDebugColors : System::Object
{
    using Color = DazazEngine::Color;

    Color nodeConnectionColor{1.0f, 1.0f, 1.0f, 0.9f};
    Color unwalkableNodeColor{1.0f, 0.0f, 0.0f, 0.5f};
    Color boundsHandlesColor{0.29f, 0.454f, 0.741f, 0.9f};
    Color connectionLowColor{0.0f, 1.0f, 0.0f, 0.5f};
    Color connectionHighColor{1.0f, 0.0f, 0.0f, 0.5f};
    Color meshEdgeColor{0.0f, 0.0f, 0.0f, 0.5f};
    Color meshColor{0.125f, 0.686f, 0.0f, 0.19f};
    System::ArrayOf<Color>* areaColors = nullptr;

    static inline Color NodeConnection{1.0f, 1.0f, 1.0f, 0.9f};
    static inline Color UnwalkableNode{1.0f, 0.0f, 0.0f, 0.5f};
    static inline Color BoundsHandles{0.29f, 0.454f, 0.741f, 0.9f};
    static inline Color ConnectionLowLerp{0.0f, 1.0f, 0.0f, 0.5f};
    static inline Color ConnectionHighLerp{1.0f, 0.0f, 0.0f, 0.5f};
    static inline Color MeshEdgeColor{0.0f, 0.0f, 0.0f, 0.5f};
    static inline Color MeshColor{0.0f, 0.0f, 0.0f, 0.5f};
    // Shared with the instance made current, not copied.
    static inline System::ArrayOf<Color>* AreaColors = nullptr;

    void MakeCurrent();
    static Color GetAreaColor(uint32_t area);

    static void DefineClass(ro2ded::ClassBuilder<GraphDebugColors>& c);
};
} // namespace Pathfinding
