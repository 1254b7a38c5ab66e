/*
 * Implements the release path of command buffers, value equality and hashing for lighting
 * coefficients, and the refusal to marshal probe blend records. Explicit disposal and finalization
 * of a buffer meet in one overload, which makes the native call and then clears the handle. The
 * DefineClass functions register the types and put the hash, equality and finalizer methods into
 * the runtime's object slots.
 */
#include "managed/engine/RenderingTypes.h"

#include <cstring>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/GC.h"

namespace DazazEngine::Rendering
{
namespace RenderingTypesCalls
{
constexpr const char* kRenderingNamespace = "DazazEngine.Rendering";
// Receives the wrapper object, not the raw pointer, so the handle is reachable only through m_Ptr.
ro2ded::InternalCall<void(CommandBuffer*)> releaseBuffer("DazazEngine.Rendering.CommandBuffer::ReleaseBuffer()");
} // namespace RenderingTypesCalls

void CommandBuffer::Dispose()
{
    // Release comes first; suppressing the finalizer afterwards keeps the collector from running
    // Dispose(false) on the same object.
    Dispose(true);
    System::GC::SuppressFinalize(this);
}

void CommandBuffer::Dispose(bool)
{
    // Both paths release: the engine's count decides when the buffer dies.
    RenderingTypesCalls::releaseBuffer(this);
    // Cleared only after the call above, which needs the handle still in place.
    m_Ptr.m_value = nullptr;
}

void CommandBuffer::DefineClass(ro2ded::ClassBuilder<CommandBuffer>& c)
{
    // The cast picks the overload without parameters; with two Dispose methods the bare address
    // would be ambiguous.
    c.Name(kEngineAssembly, RenderingTypesCalls::kRenderingNamespace, "CommandBuffer")
        .Parent<System::Object>()
        .Field("m_Ptr", &CommandBuffer::m_Ptr, ro2ded::kFieldPrivate)
        .Method("Dispose", static_cast<void (CommandBuffer::*)()>(&CommandBuffer::Dispose))
        .Override(System::Object::FinalizeSlot, &CommandBuffer::FinalizeImpl);
}

int32_t SphericalHarmonicsL2::GetHashCode() const
{
    // Unsigned, so overflow wraps instead of being undefined. With a first coefficient of 1.0f
    // (bits 0x3F800000), the first step gives 17 * 23 + 1065353216 = 1065353607.
    uint32_t hash = 17;
    for (float coefficient : coefficients)
    {
        uint32_t bits;
        // Copies the bit pattern; a cast would convert the number and drop its fraction.
        std::memcpy(&bits, &coefficient, sizeof(bits));
        hash = hash * 23u + bits;
    }
    return static_cast<int32_t>(hash);
}

bool operator==(const SphericalHarmonicsL2& left, const SphericalHarmonicsL2& right)
{
    // The literal must match the array length in the header, where 27 floats of 4 bytes make the
    // asserted 108.
    for (int i = 0; i < 27; ++i)
    {
        if (left.coefficients[i] != right.coefficients[i])
            return false;
    }
    return true;
}

bool SphericalHarmonicsL2::Equals(System::Object* other) const
{
    // Null is tested before klass is read. The exact class match also guarantees that the box
    // holds as many bytes as the copy below takes.
    if (other == nullptr || other->klass != ro2ded::ClassOf<SphericalHarmonicsL2>())
        return false;
    SphericalHarmonicsL2 value;
    std::memcpy(&value, ro2ded::ValueData(other), sizeof(value));
    return *this == value;
}

void SphericalHarmonicsL2::DefineClass(ro2ded::ClassBuilder<SphericalHarmonicsL2>& c)
{
    c.Name(kEngineAssembly, RenderingTypesCalls::kRenderingNamespace, "SphericalHarmonicsL2")
        .Override(System::Object::GetHashCodeSlot, &SphericalHarmonicsL2::GetHashCode)
        .Override(System::Object::EqualsSlot, &SphericalHarmonicsL2::Equals);
}

void ReflectionProbeBlendInfo::MarshalToNative(const ReflectionProbeBlendInfo*, void*)
{
    // Raised without touching either argument, which is why MarshalFromNative can pass nulls and
    // report the same error for the other direction.
    ro2ded::RaiseMarshalDirectiveException("Cannot marshal field 'probe' of type 'ReflectionProbeBlendInfo': Reference "
                                           "type field marshaling is not supported.");
}

void ReflectionProbeBlendInfo::MarshalFromNative(const void*, ReflectionProbeBlendInfo*)
{
    MarshalToNative(nullptr, nullptr);
}

void ReflectionProbeBlendInfo::DefineClass(ro2ded::ClassBuilder<ReflectionProbeBlendInfo>& c)
{
    c.Name(kEngineAssembly, RenderingTypesCalls::kRenderingNamespace, "ReflectionProbeBlendInfo")
        .Field("probe", &ReflectionProbeBlendInfo::probe)
        .Field("weight", &ReflectionProbeBlendInfo::weight);
}
} // namespace DazazEngine::Rendering
