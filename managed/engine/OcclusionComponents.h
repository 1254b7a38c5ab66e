#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// Small engine components and records without a larger class of their own:
// the occlusion-culling area and portal and a tree prototype's prefab and
// bend factor.
namespace DazazEngine
{
struct OcclusionArea : Component
{
    Vector3 OcclusionAreaGetCenter();
    void OcclusionAreaSetCenter(Vector3 value);
    Vector3 OcclusionAreaGetSize();
    void OcclusionAreaSetSize(Vector3 value);

    static void DefineClass(ro2ded::ClassBuilder<OcclusionArea>& c);
};

struct OcclusionPortal : Component
{
    bool get_open();
    void set_open(bool value);

    static void DefineClass(ro2ded::ClassBuilder<OcclusionPortal>& c);
};

// Filled by the engine (prefab, bend factor) in this field order.
struct TreePrototype : System::Object
{
    GameObject* m_Prefab = nullptr;
    float m_BendFactor = 0.0f;
    GameObject* TreePrototypeGetPrefab() { return m_Prefab; }

    static void DefineClass(ro2ded::ClassBuilder<TreePrototype>& c);
};
} // namespace DazazEngine
