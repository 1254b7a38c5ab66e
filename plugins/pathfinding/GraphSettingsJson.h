#pragma once

#include "Runtime/serialize/json/JsonDocument.h"
#include "plugins/pathfinding/GraphJsonConverters.h"

namespace Pathfinding
{
struct NavigationGraph;

// The stored settings of a graph: one JSON object whose members come from
// the field table of the graph's kind (the base's fields first). Members a
// text lacks keep the graph's values; unknown members are skipped.
struct GraphSettingsJson
{
    static void Write(NavigationGraph* graph, GraphJsonWriter& out);
    // Managed errors for values of the wrong kind (see the converters).
    static void Read(NavigationGraph* graph, const JsonValue& object);
};
} // namespace Pathfinding
