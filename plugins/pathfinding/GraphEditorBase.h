#pragma once

#include "Runtime/serialize/json/JsonDocument.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/GraphJsonConverters.h"

namespace Pathfinding
{
struct NavigationGraph;

// The editor-side settings object of one graph, stored beside the graph in a
// save that asks for it. The first field is the graph it belongs to; its other
// public instance fields of the kinds bool, int, float and string (those of
// subclasses included) are its stored members, keyed by field name. Fields of
// other kinds and non-serialized fields are not stored.
struct GraphEditorBase : System::Object
{
    NavigationGraph* target = nullptr;

    // One JSON object; "{}" when nothing is stored.
    static void Write(GraphEditorBase* editor, GraphJsonWriter& out);
    // Members the text lacks keep their values and unknown keys are skipped;
    // a value of the wrong kind (or a number that is not finite) raises.
    static void Read(GraphEditorBase* editor, const JsonValue& object);

    static void DefineClass(ro2ded::ClassBuilder<GraphEditorBase>& c);
};
} // namespace Pathfinding
