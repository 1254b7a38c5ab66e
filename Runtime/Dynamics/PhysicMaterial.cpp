/*
 * Holds friction and bounce settings and mirrors them into a PhysX material. The fields are the
 * master copy: setters correct a value, store it and pass it on, while AwakeAfterLoad creates the
 * PhysX material and pushes all fields through ApplyValues. The PhysX material may be absent,
 * before AwakeAfterLoad or after ReleaseKitMaterial, and then only the fields change. For the
 * manager's cached default material, AwakeAfterLoad and RefreshDefaultMirror also copy the values
 * to the first kit material. GetInstantiatedMaterial gives a collider a copy of its own.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(PhysicMaterial, 134, 0);

namespace PhysicMaterialDetail
{
float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

void LogValueError(const PhysicMaterial& material, const char* field, float value)
{
    char text[512];
    snprintf(text, sizeof(text), "Physics material %s cannot have %s = %f", material.GetName(), field, value);
    ErrorString(text, material.GetInstanceID());
}

physx::PxCombineMode::Enum KitMode(int mode)
{
    // Loaded modes reach this unchecked, as CheckConsistency looks only at the floats; anything
    // outside 0 to 3 becomes 0.
    return static_cast<physx::PxCombineMode::Enum>(mode >= 0 && mode <= 3 ? mode : 0);
}
} // namespace PhysicMaterialDetail

int ConvertCombineMode(int mode)
{
    // Swaps 1 and 2 between the public numbering and the kit numbering kept in the fields. The
    // table is its own inverse, so getters and setters share it: SetFrictionCombine(1) stores 2,
    // and GetFrictionCombine turns 2 back into 1.
    static const int kTable[4] = {0, 2, 1, 3};
    return mode >= 0 && mode <= 3 ? kTable[mode] : 0;
}

PhysicMaterial::PhysicMaterial(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_FrictionCombine(0), m_BounceCombine(0), m_DynamicFriction(0.6f),
      m_StaticFriction(0.6f), m_Bounciness(0.0f), m_KitMaterial(nullptr), m_Owner(kInstanceIDNone)
{
}

PhysicMaterial::~PhysicMaterial() {}

void PhysicMaterial::InitializeClass()
{
    // Data stored under the first spelling is read as the second, which must match the name used
    // in Transfer.
    RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness");
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionCombine = m_BounceCombine = 0;
    m_DynamicFriction = m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

// Stored values are kept as they are, out-of-range ones included; only values
// that are not numbers, which the kit would spread to every shape using the
// material, take the defaults.
void PhysicMaterial::CheckConsistency()
{
    Super::CheckConsistency();
    const StoredValueSite site(*this);
    m_DynamicFriction = StoredValueCheck::Finite(site, "dynamicFriction", m_DynamicFriction, 0.6f);
    m_StaticFriction = StoredValueCheck::Finite(site, "staticFriction", m_StaticFriction, 0.6f);
    m_Bounciness = StoredValueCheck::Finite(site, "bounciness", m_Bounciness, 0.0f);
}

void PhysicMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    physx::PxPhysics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return;
    // An existing PhysX material is kept when this runs again, since shapes may refer to it, and
    // only gets new values.
    if (m_KitMaterial == nullptr)
    {
        m_KitMaterial =
            physics->createMaterial(m_StaticFriction, m_DynamicFriction, PhysicMaterialDetail::Clamp01(m_Bounciness));
        if (m_KitMaterial == nullptr)
            ErrorString("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are "
                        "allowed.",
                        GetInstanceID());
    }
    ApplyValues(nullptr);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetCachedDefaultMaterial() == this)
        ApplyValues(GetFirstKitMaterial());
}

void PhysicMaterial::CleanupBeforeDestroy()
{
    ReleaseKitMaterial();
    Super::CleanupBeforeDestroy();
}

void PhysicMaterial::ReleaseKitMaterial()
{
    // Without the SDK the pointer is just dropped. Clearing it lets a later AwakeAfterLoad create
    // a new material.
    if (m_KitMaterial != nullptr && GetPhysicsSDK() != nullptr)
        m_KitMaterial->release();
    m_KitMaterial = nullptr;
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    // Negative friction becomes 0 with an error; there is no upper limit, so 1.5 is stored as
    // given.
    if (value < 0)
    {
        PhysicMaterialDetail::LogValueError(*this, "dynamicFriction", value);
        value = 0;
    }
    m_DynamicFriction = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setDynamicFriction(value);
}

void PhysicMaterial::SetStaticFriction(float value)
{
    if (value < 0)
    {
        PhysicMaterialDetail::LogValueError(*this, "staticFriction", value);
        value = 0;
    }
    m_StaticFriction = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setStaticFriction(value);
}

void PhysicMaterial::SetBounciness(float value)
{
    // Unlike friction, bounciness has an upper limit: 1.3 is logged and stored as 1.
    if (value < 0 || value > 1)
    {
        PhysicMaterialDetail::LogValueError(*this, "bounciness", value);
        value = PhysicMaterialDetail::Clamp01(value);
    }
    m_Bounciness = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setRestitution(value);
    RefreshDefaultMirror();
}

int PhysicMaterial::GetFrictionCombine() const
{
    return ConvertCombineMode(m_FrictionCombine);
}

int PhysicMaterial::GetBounceCombine() const
{
    return ConvertCombineMode(m_BounceCombine);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = ConvertCombineMode(mode);
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setFrictionCombineMode(PhysicMaterialDetail::KitMode(m_FrictionCombine));
    RefreshDefaultMirror();
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = ConvertCombineMode(mode);
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setRestitutionCombineMode(PhysicMaterialDetail::KitMode(m_BounceCombine));
    RefreshDefaultMirror();
}

// A null target means this object's own PhysX material; without one the call does nothing. Loaded
// bounciness may lie outside 0 to 1 and is clamped only on the way out, so 1.5 stays in the field
// while PhysX gets 1.
void PhysicMaterial::ApplyValues(physx::PxMaterial* target)
{
    if (target == nullptr)
        target = m_KitMaterial;
    if (target == nullptr)
        return;
    target->setDynamicFriction(m_DynamicFriction);
    target->setStaticFriction(m_StaticFriction);
    target->setRestitution(PhysicMaterialDetail::Clamp01(m_Bounciness));
    target->setFrictionCombineMode(PhysicMaterialDetail::KitMode(m_FrictionCombine));
    target->setRestitutionCombineMode(PhysicMaterialDetail::KitMode(m_BounceCombine));
}

void PhysicMaterial::RefreshDefaultMirror()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetCachedDefaultMaterial() == this)
        ApplyValues(GetFirstKitMaterial());
}

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, const Collider& collider)
{
    // A copy made earlier for this collider is returned as it is, so calling again with it creates
    // no second one. A material with no owner, or owned by another collider, is copied.
    if (material != nullptr && material->m_Owner == collider.GetInstanceID())
        return material;
    PhysicMaterial* copy =
        static_cast<PhysicMaterial*>(Object::CreateByType(TypeOf<PhysicMaterial>(), kInstanceIDNone, kMemPhysics));
    if (material == nullptr)
    {
        copy->Reset();
        copy->SetName("Default (Instance)");
    }
    else
    {
        copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        copy->m_FrictionCombine = material->m_FrictionCombine;
        copy->m_BounceCombine = material->m_BounceCombine;
        copy->m_DynamicFriction = material->m_DynamicFriction;
        copy->m_StaticFriction = material->m_StaticFriction;
        copy->m_Bounciness = material->m_Bounciness;
    }
    copy->m_Owner = collider.GetInstanceID();
    // Must come last, since it builds the PhysX material from the fields filled in above.
    copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return copy;
}

void ReleaseAllKitMaterials()
{
    // The objects and their fields survive, so each can create its PhysX material again in
    // AwakeAfterLoad.
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindAllDerivedObjects(TypeOf<PhysicMaterial>(), materials, false);
    for (Object* object : materials)
        static_cast<PhysicMaterial*>(object)->ReleaseKitMaterial();
}

template <class TransferFunction> void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The combine modes are stored in kit numbering. m_Owner is not stored, so a loaded copy
    // starts without an owner.
    transfer.Transfer(m_DynamicFriction, "dynamicFriction");
    transfer.Transfer(m_StaticFriction, "staticFriction");
    transfer.Transfer(m_Bounciness, "bounciness");
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
