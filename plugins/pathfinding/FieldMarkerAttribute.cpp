/*
 * Registers two property attributes with the managed type system: a bare marker, and one that
 * carries an object in a public field and takes that object through its constructor.
 */
#include "plugins/pathfinding/FieldMarkerAttribute.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void FieldMarkerAttribute::DefineClass(ro2ded::ClassBuilder<FieldMarkerAttribute>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "FieldMarkerAttribute")
        .Parent<DazazEngine::PropertyAttribute>()
        .Constructor<>();
}

void ValueFieldMarkerAttribute::DefineClass(ro2ded::ClassBuilder<ValueFieldMarkerAttribute>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ValueFieldMarkerAttribute")
        .Parent<DazazEngine::PropertyAttribute>()
        .Field("value", &ValueFieldMarkerAttribute::value, ro2ded::kFieldPublic)
        .Constructor<System::Object*>();
}
} // namespace Pathfinding
