#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/ObjectSerialize.h"

// Test classes with serialized values and object references, for the code
// that copies objects or follows their references.

// A component with a value and two references, counting the children-changed
// messages its game object receives.
class LinkComponent : public Dazaz::Component
{
    REGISTER_CLASS(LinkComponent, Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    LinkComponent(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    static void InitializeClass();
    void AwakeAfterLoad(AwakeFromLoadMode mode) override { lastAwake = static_cast<int>(mode); }
    void OnTransformChildrenChanged() { ++childrenChanged; }

    SInt32 m_Value = 0;
    PPtr<Object> m_Target;
    PPtr<Object> m_Other;
    int lastAwake = -1;
    int childrenChanged = 0;
};

// An asset with a name, a value and a reference.
class LinkAsset : public NamedObject
{
    REGISTER_CLASS(LinkAsset, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    LinkAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    SInt32 m_Value = 0;
    PPtr<Object> m_Target;
};
