#pragma once

#include "Runtime/core/object/Object.h"

// The base of scene objects and assets. It adds no fields and no operations,
// and serializes nothing before the fields of its subclasses.
class EditorExtension : public Object
{
    REGISTER_CLASS(EditorExtension, Object);

public:
    EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~EditorExtension() override;
};
