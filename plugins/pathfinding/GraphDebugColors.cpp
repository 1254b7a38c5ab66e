/*
 * Publishes one instance's debug colours as the class-wide set that drawing code reads, and
 * registers the class with the runtime. Before the first MakeCurrent, readers get the built-in
 * defaults. Area colours come from the shared array when it has an entry and are otherwise
 * computed from the area number.
 */
#include "plugins/pathfinding/GraphDebugColors.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathMath.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// The single colours are copied by value, so a later edit to the instance shows only after another
// call. Edits to elements of the area array show at once.
void GraphDebugColors::MakeCurrent()
{
    NodeConnection = nodeConnectionColor;
    UnwalkableNode = unwalkableNodeColor;
    BoundsHandles = boundsHandlesColor;
    ConnectionLowLerp = connectionLowColor;
    ConnectionHighLerp = connectionHighColor;
    MeshEdgeColor = meshEdgeColor;
    MeshColor = meshColor;
    AreaColors = areaColors;
}

DazazEngine::Color GraphDebugColors::GetAreaColor(uint32_t area)
{
    // With 4 entries, areas 0 to 3 use the array and area 4 falls through to the computed colour.
    // A null array sends every area there.
    if (AreaColors != nullptr && area < static_cast<uint32_t>(AreaColors->get_Length()))
        return AreaColors->Data()[area];
    return PathMath::IntToColor(static_cast<int32_t>(area), 1.0f);
}

void GraphDebugColors::DefineClass(ro2ded::ClassBuilder<GraphDebugColors>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphDebugColors")
        .Field("nodeConnectionColor", &GraphDebugColors::nodeConnectionColor, ro2ded::kFieldPublic)
        .Field("unwalkableNodeColor", &GraphDebugColors::unwalkableNodeColor, ro2ded::kFieldPublic)
        .Field("boundsHandlesColor", &GraphDebugColors::boundsHandlesColor, ro2ded::kFieldPublic)
        .Field("connectionLowColor", &GraphDebugColors::connectionLowColor, ro2ded::kFieldPublic)
        .Field("connectionHighColor", &GraphDebugColors::connectionHighColor, ro2ded::kFieldPublic)
        .Field("meshEdgeColor", &GraphDebugColors::meshEdgeColor, ro2ded::kFieldPublic)
        .Field("meshColor", &GraphDebugColors::meshColor, ro2ded::kFieldPublic)
        .Field("areaColors", &GraphDebugColors::areaColors, ro2ded::kFieldPublic)
        .Constructor<>()
        .Method("MakeCurrent", &GraphDebugColors::MakeCurrent)
        .Method("GetAreaColor", &GraphDebugColors::GetAreaColor);
}
} // namespace Pathfinding
