/*
 * Lets animation curves read and write particle system properties by the CRC-32 of their names.
 * The constructor builds one adapter per module table, has each append its entries, then sorts
 * them by signed key. Find searches in that same order. Reads and writes look up the entry from
 * the curve's attribute and the system from its target object, then go through the adapter with
 * the entry's index. One process-wide table is created and published by the register function and
 * withdrawn by its counterpart.
 */
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"

#include <algorithm>
#include <cstring>

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/modules/IAnimation.h"

namespace particle_binding_detail
{
// Non-null from registration to unregistration, which also makes a second registration do nothing.
ParticleSystemPropertyBinding* gBinding = nullptr;

// Hashes the characters without the terminator. Registration and GenerateBinding both go through
// here, so their keys agree.
UInt32 HashName(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

// Returns the address of a shared constant, never null, so a null kind from ResolveBoundIndex
// means that no property was found.
const AnimationValueKind* KindOf(bool isBool)
{
    return isBool ? &kAnimationBoolValue : &kAnimationFloatValue;
}

// A module's own table reached through the system's module record.
template <class Bindings, class Module, Module ParticleSystemModules::*kMember>
class ModuleBindings : public IParticleSystemModulePropertyBindings
{
public:
    // Each entry keeps a pointer to this adapter and the property's index in the module's own
    // table, so the adapter has to live as long as the entries.
    void Register(dynamic_array<ModulePropertyEntry>& entries) override
    {
        for (int i = 0; i < m_Bindings.GetCount(); ++i)
        {
            const UInt32 key = HashName(m_Bindings.GetName(i));
            AddModulePropertyBinding(entries, key, ModulePropertyEntry{key, this, KindOf(m_Bindings.IsBool(i)), i});
        }
    }
    float GetFloatValue(ParticleSystem* system, SInt32 index) override
    {
        return m_Bindings.GetFloatValue(system->GetModules().*kMember, index);
    }
    // The sync comes before the write because a pending update job may still be using the module.
    // Reading does not wait for the job.
    void SetFloatValue(ParticleSystem* system, SInt32 index, float value) override
    {
        system->SyncJobs(true);
        m_Bindings.SetFloatValue(system->GetModules().*kMember, index, value);
    }

private:
    Bindings m_Bindings;
};

// The main module's table: the system's looping, speed and start delay,
// then the module's own properties.
class MainModuleBindings : public IParticleSystemModulePropertyBindings
{
public:
    // Indices 0 to 2 belong to the system settings and the module's own start at 3, so stored
    // index 4 is the module's property 1.
    static constexpr SInt32 kSystemProperties = 3;

    void Register(dynamic_array<ModulePropertyEntry>& entries) override
    {
        static const char* const kNames[kSystemProperties] = {"looping", "simulationSpeed", "startDelay"};
        for (SInt32 i = 0; i < kSystemProperties; ++i)
        {
            // Only index 0, looping, is registered as a bool; the other two are floats.
            const UInt32 key = HashName(kNames[i]);
            AddModulePropertyBinding(entries, key, ModulePropertyEntry{key, this, KindOf(i == 0), i});
        }
        for (int i = 0; i < m_Module.GetCount(); ++i)
        {
            const UInt32 key = HashName(m_Module.GetName(i));
            AddModulePropertyBinding(entries, key,
                                     ModulePropertyEntry{key, this, KindOf(m_Module.IsBool(i)), kSystemProperties + i});
        }
    }
    float GetFloatValue(ParticleSystem* system, SInt32 index) override
    {
        ParticleSystemSettings& settings = system->GetSettings();
        switch (index)
        {
        case 0:
            return settings.looping ? 1.0f : 0.0f;
        case 1:
            return settings.simulationSpeed;
        case 2:
            // Only the scalar of the start delay is animated, and the setter writes the same part
            // back.
            return settings.startDelay.GetScalar();
        default:
            return m_Module.GetFloatValue(system->GetModules().initial, index - kSystemProperties);
        }
    }
    void SetFloatValue(ParticleSystem* system, SInt32 index, float value) override
    {
        // The system-level values are read by the running update too.
        system->SyncJobs(true);
        ParticleSystemSettings& settings = system->GetSettings();
        switch (index)
        {
        case 0:
            // A bool arrives as a float, so values within 0.001 of zero count as off: 0.0005 gives
            // false, 0.5 and -1 give true. NaN fails both comparisons and gives false.
            settings.looping = value < -0.001f || value > 0.001f;
            break;
        case 1:
            settings.simulationSpeed = value;
            break;
        case 2:
            // The scalar is stored first, so that the cache is refreshed from the new value.
            settings.startDelay.SetScalar(value);
            settings.startDelay.UpdatePolynomialCache();
            break;
        default:
            m_Module.SetFloatValue(system->GetModules().initial, index - kSystemProperties, value);
            break;
        }
    }

private:
    InitialModulePropertyBindings m_Module;
};

// Yields null for a missing target and for an object of another type, so the cast is made only
// after the type test.
ParticleSystem* TargetOf(const AnimationBoundCurve& bound)
{
    Object* target = bound.targetObject;
    return target != nullptr && target->Is<ParticleSystem>() ? static_cast<ParticleSystem*>(target) : nullptr;
}
} // namespace particle_binding_detail

using namespace particle_binding_detail;

// The key argument replaces the one inside the entry. Equal keys are not merged, and the table is
// unsorted until the constructor sorts it.
void AddModulePropertyBinding(dynamic_array<ModulePropertyEntry>& entries, const UInt32& key,
                              const ModulePropertyEntry& entry)
{
    ModulePropertyEntry added = entry;
    added.key = key;
    entries.push_back(added);
}

// Every module except the sub-emitter module gets an adapter. The adapters are owned here and
// freed in the destructor.
ParticleSystemPropertyBinding::ParticleSystemPropertyBinding() : m_Entries(kMemParticles), m_Bindings(kMemParticles)
{
    using M = ParticleSystemModules;
    // Registration order of the module tables.
    m_Bindings.push_back(
        new ModuleBindings<ClampVelocityModulePropertyBindings, ClampVelocityModule, &M::clampVelocity>);
    m_Bindings.push_back(new ModuleBindings<CollisionModulePropertyBindings, CollisionModule, &M::collision>);
    m_Bindings.push_back(new ModuleBindings<ColorBySpeedModulePropertyBindings, ColorBySpeedModule, &M::colorBySpeed>);
    m_Bindings.push_back(new ModuleBindings<ColorModulePropertyBindings, ColorModule, &M::color>);
    m_Bindings.push_back(new ModuleBindings<CustomDataModulePropertyBindings, CustomDataModule, &M::customData>);
    m_Bindings.push_back(
        new ModuleBindings<ExternalForcesModulePropertyBindings, ExternalForcesModule, &M::externalForces>);
    m_Bindings.push_back(new ModuleBindings<EmissionModulePropertyBindings, EmissionModule, &M::emission>);
    m_Bindings.push_back(new ModuleBindings<ForceModulePropertyBindings, ForceModule, &M::force>);
    m_Bindings.push_back(
        new ModuleBindings<InheritVelocityModulePropertyBindings, InheritVelocityModule, &M::inheritVelocity>);
    // Stands in for the initial module's plain adapter, as it also covers three values kept in the
    // system settings.
    m_Bindings.push_back(new MainModuleBindings);
    m_Bindings.push_back(new ModuleBindings<LightsModulePropertyBindings, LightsModule, &M::lights>);
    m_Bindings.push_back(new ModuleBindings<NoiseModulePropertyBindings, NoiseModule, &M::noise>);
    m_Bindings.push_back(
        new ModuleBindings<RotationBySpeedModulePropertyBindings, RotationBySpeedModule, &M::rotationBySpeed>);
    m_Bindings.push_back(new ModuleBindings<RotationModulePropertyBindings, RotationModule, &M::rotation>);
    m_Bindings.push_back(new ModuleBindings<ShapeModulePropertyBindings, ShapeModule, &M::shape>);
    m_Bindings.push_back(new ModuleBindings<SizeBySpeedModulePropertyBindings, SizeBySpeedModule, &M::sizeBySpeed>);
    m_Bindings.push_back(new ModuleBindings<SizeModulePropertyBindings, SizeModule, &M::size>);
    m_Bindings.push_back(new ModuleBindings<TrailModulePropertyBindings, TrailModule, &M::trail>);
    m_Bindings.push_back(new ModuleBindings<TriggerModulePropertyBindings, TriggerModule, &M::trigger>);
    m_Bindings.push_back(new ModuleBindings<UVModulePropertyBindings, UVModule, &M::uv>);
    m_Bindings.push_back(new ModuleBindings<VelocityModulePropertyBindings, VelocityModule, &M::velocity>);
    for (IParticleSystemModulePropertyBindings* bindings : m_Bindings)
        bindings->Register(m_Entries);
    // Signed order puts key 0x80000000 before key 1. Find has to compare the same way, or its
    // binary search would miss entries.
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const ModulePropertyEntry& a, const ModulePropertyEntry& b) { return SInt32(a.key) < SInt32(b.key); });
}

ParticleSystemPropertyBinding::~ParticleSystemPropertyBinding()
{
    for (IParticleSystemModulePropertyBindings* bindings : m_Bindings)
        delete bindings;
}

// The search stops at the first key that is not smaller, which may be a different one, hence the
// equality test. The pointer refers into the table and lives as long as it does.
const ModulePropertyEntry* ParticleSystemPropertyBinding::Find(UInt32 key) const
{
    const auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), SInt32(key),
                                     [](const ModulePropertyEntry& e, SInt32 k) { return SInt32(e.key) < k; });
    return it != m_Entries.end() && it->key == key ? &*it : nullptr;
}

// An unknown key or a target that is no particle system reads as 0, which a caller can't tell from
// a real 0.
float ParticleSystemPropertyBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    const ModulePropertyEntry* entry = Find(bound.attribute);
    ParticleSystem* system = TargetOf(bound);
    return entry != nullptr && system != nullptr ? entry->bindings->GetFloatValue(system, entry->index) : 0.0f;
}

// A write with an unknown key or an unsuitable target is dropped silently.
void ParticleSystemPropertyBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    const ModulePropertyEntry* entry = Find(bound.attribute);
    ParticleSystem* system = TargetOf(bound);
    if (entry != nullptr && system != nullptr)
        entry->bindings->SetFloatValue(system, entry->index, value);
}

// The hash is written to the binding even when the result is false, and a null attribute is hashed
// as an empty name.
bool ParticleSystemPropertyBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                                    AnimationGenericBinding& outBinding) const
{
    (void)pptrCurve;
    outBinding.attribute = HashName(attribute != nullptr ? attribute : "");
    const ModulePropertyEntry* entry = Find(outBinding.attribute);
    return entry != nullptr && entry->valueType != nullptr;
}

const AnimationValueKind* ParticleSystemPropertyBinding::ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                                           UInt32& outIndex) const
{
    if (binding.isPPtrCurve)
        return nullptr;
    // The index handed out is the name hash and not a table position, so it does not depend on how
    // the table is sorted. Object-reference curves leave it untouched.
    outIndex = binding.attribute;
    const ModulePropertyEntry* entry = Find(binding.attribute);
    return entry != nullptr ? entry->valueType : nullptr;
}

void RegisterParticleSystemPropertyBinding()
{
    // Without an animation module nothing is created, so a later call can still register.
    IAnimation* animation = GetAnimationModule();
    if (animation == nullptr || gBinding != nullptr)
        return;
    gBinding = RequireAllocation(NewWithLabel<ParticleSystemPropertyBinding>(kMemParticles),
                                 "the ParticleSystemPropertyBinding");
    animation->RegisterAnimationBinding(ParticleSystemPropertyBinding::kCustomBindingType, gBinding);
}

void UnregisterParticleSystemPropertyBinding()
{
    if (gBinding == nullptr)
        return;
    // The animation module is made to drop the pointer before the table is deleted. If that module
    // is already gone, the table is still freed.
    if (IAnimation* animation = GetAnimationModule())
        animation->RegisterAnimationBinding(ParticleSystemPropertyBinding::kCustomBindingType, nullptr);
    DeleteWithLabel(gBinding, kMemParticles);
    gBinding = nullptr;
}

ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding()
{
    return gBinding;
}
