#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

namespace physx
{
class PxMaterial;
}
class Collider;

// The surface of 3D colliders: friction, bounciness and how two surfaces'
// values combine. Owns one kit material once awake; the manager's default
// material is also mirrored into the kit's first material.
class PhysicMaterial : public NamedObject
{
    REGISTER_CLASS(PhysicMaterial, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;

    float GetDynamicFriction() const { return m_DynamicFriction; }
    float GetStaticFriction() const { return m_StaticFriction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetDynamicFriction(float value);
    void SetStaticFriction(float value);
    void SetBounciness(float value);
    // In the scripts' numbering (0 average, 1 multiply, 2 minimum, 3 maximum).
    int GetFrictionCombine() const;
    int GetBounceCombine() const;
    void SetFrictionCombine(int mode);
    void SetBounceCombine(int mode);

    // Copies every value onto target, or onto the own kit material when null.
    void ApplyValues(physx::PxMaterial* target);
    // When this is the manager's default material: its values onto the kit's
    // first material.
    void RefreshDefaultMirror();
    physx::PxMaterial* GetKitMaterial() const { return m_KitMaterial; }
    void ReleaseKitMaterial();
    InstanceID GetOwner() const { return m_Owner; }

    // The collider's own copy: made from material (or the defaults), reused
    // while owned by that collider.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, const Collider& collider);

    // The stored combine values in the kit's numbering.
    int GetStoredFrictionCombine() const { return m_FrictionCombine; }

private:
    SInt32 m_FrictionCombine;
    SInt32 m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    physx::PxMaterial* m_KitMaterial;
    InstanceID m_Owner;
};

// Script numbering <-> kit numbering (its own inverse); outside 0..3 gives 0.
int ConvertCombineMode(int mode);
// Every live material gives up its kit material (before the scene is re-made).
void ReleaseAllKitMaterials();
