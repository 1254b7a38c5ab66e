#pragma once

#include "managed/engine/EngineAttributes.h"

namespace Pathfinding
{
// Editor markers: they only change how the editor shows a field.
struct FieldMarkerAttribute : DazazEngine::PropertyAttribute
{
    static void DefineClass(ro2ded::ClassBuilder<FieldMarkerAttribute>& c);
};

struct ValueFieldMarkerAttribute : DazazEngine::PropertyAttribute
{
    System::Object* value = nullptr;

    ValueFieldMarkerAttribute() = default;
    explicit ValueFieldMarkerAttribute(System::Object* value_) : value(value_) {}
    static void DefineClass(ro2ded::ClassBuilder<ValueFieldMarkerAttribute>& c);
};
} // namespace Pathfinding
