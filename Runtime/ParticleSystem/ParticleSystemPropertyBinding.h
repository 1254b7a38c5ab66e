#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/modules/IAnimationBinding.h"

class ParticleSystem;
class IParticleSystemModulePropertyBindings;

// One animated property of the system-wide table.
struct ModulePropertyEntry
{
    // CRC-32 of the property path.
    UInt32 key;
    IParticleSystemModulePropertyBindings* bindings;
    const AnimationValueKind* valueType;
    SInt32 index;
};

// A module's animated properties as the table reaches them: registered by
// index, read and written on a system (a write completes its pending update).
class IParticleSystemModulePropertyBindings
{
public:
    virtual ~IParticleSystemModulePropertyBindings() {}
    virtual void Register(dynamic_array<ModulePropertyEntry>& entries) = 0;
    virtual float GetFloatValue(ParticleSystem* system, SInt32 index) = 0;
    virtual void SetFloatValue(ParticleSystem* system, SInt32 index, float value) = 0;
};

// Appends one entry, growing the table when full.
void AddModulePropertyBinding(dynamic_array<ModulePropertyEntry>& entries, const UInt32& key,
                              const ModulePropertyEntry& entry);

// The particle system's custom animation binding: every module's animated
// properties in one table sorted by signed name hash.
class ParticleSystemPropertyBinding : public IAnimationBinding
{
public:
    ParticleSystemPropertyBinding();
    ~ParticleSystemPropertyBinding() override;

    // The custom-binding type clips store with their particle-system curves.
    static constexpr int kCustomBindingType = 27;

    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override;
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                UInt32& outIndex) const override;

    // The entry of a key, or null.
    const ModulePropertyEntry* Find(UInt32 key) const;
    const dynamic_array<ModulePropertyEntry>& GetEntries() const { return m_Entries; }

private:
    dynamic_array<ModulePropertyEntry> m_Entries;
    dynamic_array<IParticleSystemModulePropertyBindings*> m_Bindings;
};

// Class initialisation: the process's table, registered with the animation
// module when that is present; clean-up removes both.
void RegisterParticleSystemPropertyBinding();
void UnregisterParticleSystemPropertyBinding();
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding();
