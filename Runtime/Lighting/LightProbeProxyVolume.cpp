#include "Runtime/Lighting/LightProbeProxyVolume.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(LightProbeProxyVolume, 259, kClassSealed);

namespace LightProbeProxyVolume_cpp
{
float ClampDensity(float density)
{
    return std::min(std::max(density, 0.01f), 1.0f);
}

UInt32 ClampCustomResolution(UInt32 resolution)
{
    return std::min<UInt32>(std::max<UInt32>(resolution, 1), LightProbeProxyVolume::kMaxResolution);
}
} // namespace LightProbeProxyVolume_cpp

LightProbeProxyVolume::LightProbeProxyVolume(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    const float inf = std::numeric_limits<float>::infinity();
    m_BoundingBoxSize.Set(inf, inf, inf);
    m_BoundingBoxOrigin.Set(0.0f, 0.0f, 0.0f);
}

LightProbeProxyVolume::~LightProbeProxyVolume() = default;

void LightProbeProxyVolume::Reset()
{
    Super::Reset();
    m_BoundingBoxMode = kBoundingBoxAutomaticLocal;
    m_ResolutionX = m_ResolutionY = m_ResolutionZ = 2;
    m_ResolutionProbesPerUnit = 0.25f;
    const float inf = std::numeric_limits<float>::infinity();
    m_BoundingBoxSize.Set(inf, inf, inf);
    m_BoundingBoxOrigin.Set(0.0f, 0.0f, 0.0f);
    m_ResolutionMode = 0;
    m_ProbePositionMode = 0;
    m_RefreshMode = 0;
    m_Dirty = true;
}

void LightProbeProxyVolume::CheckConsistency()
{
    Super::CheckConsistency();
    using namespace LightProbeProxyVolume_cpp;
    m_ResolutionX = ClampCustomResolution(m_ResolutionX);
    m_ResolutionY = ClampCustomResolution(m_ResolutionY);
    m_ResolutionZ = ClampCustomResolution(m_ResolutionZ);
    m_ResolutionProbesPerUnit = ClampDensity(m_ResolutionProbesPerUnit);
    // A stored mode outside the three leaves the box undefined.
    m_BoundingBoxMode =
        std::min<SInt32>(std::max<SInt32>(m_BoundingBoxMode, kBoundingBoxAutomaticLocal), kBoundingBoxCustom);
}

template <class TransferFunction> void LightProbeProxyVolume::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_BoundingBoxMode, "m_BoundingBoxMode");
    transfer.Transfer(m_ResolutionX, "m_ResolutionX");
    transfer.Transfer(m_ResolutionY, "m_ResolutionY");
    transfer.Transfer(m_ResolutionZ, "m_ResolutionZ");
    transfer.Transfer(m_ResolutionProbesPerUnit, "m_ResolutionProbesPerUnit");
    transfer.Transfer(m_BoundingBoxSize, "m_BoundingBoxSize");
    transfer.Transfer(m_BoundingBoxOrigin, "m_BoundingBoxOrigin");
    transfer.Transfer(m_ResolutionMode, "m_ResolutionMode");
    transfer.Transfer(m_ProbePositionMode, "m_ProbePositionMode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbeProxyVolume)

void LightProbeProxyVolume::SetBoundingBoxMode(int mode)
{
    SetField(m_BoundingBoxMode, SInt32(mode));
}

void LightProbeProxyVolume::SetResolutionMode(int mode)
{
    SetField(m_ResolutionMode, SInt32(mode));
}

void LightProbeProxyVolume::SetProbeDensity(float density)
{
    SetField(m_ResolutionProbesPerUnit, density);
}

void LightProbeProxyVolume::SetCustomResolution(int axis, UInt32 resolution)
{
    if (axis >= 0 && axis < 3)
        SetField((&m_ResolutionX)[axis], resolution);
}

UInt32 LightProbeProxyVolume::AutomaticResolution(float size, float density)
{
    const float d = LightProbeProxyVolume_cpp::ClampDensity(density);
    const float scaled = size * d + 0.5f;
    const UInt32 t = scaled > 0.0f ? (scaled < 4294967040.0f ? UInt32(scaled) : 0x80000000u) : 0;
    UInt32 p = 1;
    while (p < t && p < 0x80000000u)
        p <<= 1;
    const UInt32 half = p / 2;
    const UInt32 resolution = (t - half < p - t) ? half : p;
    return resolution == 0 ? 1 : resolution;
}

void LightProbeProxyVolume::UpdateResolution(const Vector3f& sizes)
{
    const UInt32 custom[3] = {m_ResolutionX, m_ResolutionY, m_ResolutionZ};
    for (int axis = 0; axis < 3; ++axis)
    {
        UInt32 resolution;
        if (m_ResolutionMode != 0)
            resolution = custom[axis] <= 1 ? 1 : custom[axis];
        else
            resolution = AutomaticResolution(sizes[axis], m_ResolutionProbesPerUnit);
        resolution = std::min<UInt32>(resolution, kMaxResolution);
        if (m_RefreshMode == 0 && resolution != m_Resolution[axis])
            m_Dirty = true;
        m_Resolution[axis] = resolution;
    }
}
