#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "platform/ro2ded/System/Object.h"

// Small pieces of the rendering namespace: the release side of command
// buffers, probe-lighting coefficients compared and hashed by value, and the
// probe blend record that cannot cross to native code.
namespace DazazEngine::Rendering
{
// Holds one reference to the engine's command buffer; 0 after release.
struct CommandBuffer : System::Object
{
    System::IntPtr m_Ptr;

    CommandBuffer() = default;
    void Dispose();
    void Dispose(bool disposing);
    void FinalizeImpl() { Dispose(false); }

    static void DefineClass(ro2ded::ClassBuilder<CommandBuffer>& c);
};

// Second-order coefficients of three colour channels, nine each.
struct SphericalHarmonicsL2
{
    float coefficients[27];

    int32_t GetHashCode() const;
    // Equal only to a boxed value of exactly this type with equal
    // coefficients.
    bool Equals(System::Object* other) const;
    // Float comparison: a NaN coefficient is unequal even to itself; 0 equals -0.
    friend bool operator==(const SphericalHarmonicsL2& left, const SphericalHarmonicsL2& right);
    friend bool operator!=(const SphericalHarmonicsL2& left, const SphericalHarmonicsL2& right)
    {
        return !(left == right);
    }

    static void DefineClass(ro2ded::ClassBuilder<SphericalHarmonicsL2>& c);
};

// A probe and its weight: the reference keeps it from crossing by value.
struct ReflectionProbeBlendInfo
{
    Object* probe;
    float weight;

    [[noreturn]] static void MarshalToNative(const ReflectionProbeBlendInfo* managed, void* native);
    [[noreturn]] static void MarshalFromNative(const void* native, ReflectionProbeBlendInfo* managed);
    static void MarshalCleanUp(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<ReflectionProbeBlendInfo>& c);
};
} // namespace DazazEngine::Rendering

static_assert(sizeof(DazazEngine::Rendering::SphericalHarmonicsL2) == 108, "27 floats, passed by address");
