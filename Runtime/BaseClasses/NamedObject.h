#pragma once

#include "Runtime/core/object/EditorExtension.h"
#include "Runtime/core/strings/SharedCString.h"
#include "Runtime/serialize/ObjectSerialize.h"

// The base of every asset that carries its own name. The name is serialized
// as "m_Name" after the fields of the base class.
class NamedObject : public EditorExtension
{
    REGISTER_CLASS(NamedObject, EditorExtension);
    DECLARE_OBJECT_SERIALIZE()

public:
    NamedObject(MemoryLabel label, ObjectCreationMode mode);
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // Equal text changes nothing, so renaming to the current name never
    // reallocates.
    void SetName(const char* name) override;

protected:
    SharedCString m_Name;
};
