#pragma once

#include <cstring>
#include <span>

#include "Runtime/ParticleSystem/MinMaxCurve.h"

// The animatable properties of one module: names in index order and how each
// reads and writes as a float. The system-wide table (keyed by name hash)
// forwards to these by index; a writer completes the system's pending update
// before calling SetFloatValue.
enum class ParticleModulePropertyKind : UInt8
{
    kBool,
    kFloat,
    kInt,
    // An unsigned count: negative and NaN values write 0.
    kUInt,
    // The curve's scalar; a write rebuilds its polynomial cache.
    kCurveScalar,
};

template <class Module> class ParticleModulePropertyBindings
{
public:
    struct Entry
    {
        const char* name;
        ParticleModulePropertyKind kind;
        void* (*field)(Module& module);
    };

    explicit ParticleModulePropertyBindings(std::span<const Entry> entries) : m_Entries(entries) {}

    int GetCount() const { return int(m_Entries.size()); }
    const char* GetName(int index) const { return InRange(index) ? m_Entries[index].name : nullptr; }
    bool IsBool(int index) const
    {
        return InRange(index) && m_Entries[index].kind == ParticleModulePropertyKind::kBool;
    }
    // -1 when the module has no property of that name.
    int FindIndex(const char* name) const
    {
        for (size_t i = 0; i < m_Entries.size(); ++i)
            if (std::strcmp(m_Entries[i].name, name) == 0)
                return int(i);
        return -1;
    }

    // A bool reads 1 or 0, a curve its scalar; an unknown index reads 0.
    float GetFloatValue(Module& module, int index) const
    {
        if (!InRange(index))
            return 0.0f;
        void* field = m_Entries[index].field(module);
        switch (m_Entries[index].kind)
        {
        case ParticleModulePropertyKind::kBool:
            return *static_cast<bool*>(field) ? 1.0f : 0.0f;
        case ParticleModulePropertyKind::kFloat:
            return *static_cast<float*>(field);
        case ParticleModulePropertyKind::kInt:
            return float(*static_cast<SInt32*>(field));
        case ParticleModulePropertyKind::kUInt:
            return float(*static_cast<UInt32*>(field));
        case ParticleModulePropertyKind::kCurveScalar:
            return static_cast<MinMaxCurve*>(field)->GetScalar();
        }
        return 0.0f;
    }

    // Stored as given (the clamps run only after a transfer); a bool is true
    // outside (-0.001, 0.001); an unknown index writes nothing.
    void SetFloatValue(Module& module, int index, float value) const
    {
        if (!InRange(index))
            return;
        void* field = m_Entries[index].field(module);
        switch (m_Entries[index].kind)
        {
        case ParticleModulePropertyKind::kBool:
            *static_cast<bool*>(field) = value < -0.001f || value > 0.001f;
            break;
        case ParticleModulePropertyKind::kFloat:
            *static_cast<float*>(field) = value;
            break;
        case ParticleModulePropertyKind::kInt:
            *static_cast<SInt32*>(field) = ToInt(value);
            break;
        case ParticleModulePropertyKind::kUInt:
            *static_cast<UInt32*>(field) = !(value > 0.0f) ? 0u : value >= 4294967295.0f ? 4294967295u : UInt32(value);
            break;
        case ParticleModulePropertyKind::kCurveScalar:
        {
            MinMaxCurve& curve = *static_cast<MinMaxCurve*>(field);
            curve.SetScalar(value);
            curve.UpdatePolynomialCache();
            break;
        }
        }
    }

private:
    bool InRange(int index) const { return index >= 0 && size_t(index) < m_Entries.size(); }
    // Truncation that saturates: animated values can be anything.
    static SInt32 ToInt(float value)
    {
        if (!(value == value))
            return 0;
        if (value >= 2147483647.0f)
            return 2147483647;
        if (value <= -2147483648.0f)
            return SInt32(-2147483647 - 1);
        return SInt32(value);
    }

    std::span<const Entry> m_Entries;
};

// Entry helpers for the module tables.
#define PARTICLE_MODULE_PROPERTY(Module, name, kind, expr)                                                             \
    ParticleModulePropertyBindings<Module>::Entry                                                                      \
    {                                                                                                                  \
        name, ParticleModulePropertyKind::kind, +[](Module& m) -> void* { return &(expr); }                            \
    }
