#include "Runtime/Lighting/LightProbeProxyVolume.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Lighting/LightProbes.h"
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

void LightProbeProxyVolume::FillGrid(const LightProbes* probes, const float ambientSH[27], const UInt32 res[3],
                                     const Vector3f& centre, const Vector3f& halfExtents, int probePositionMode,
                                     const Matrix4x4f* volumeToWorld, bool rotateTexels, float* texels)
{
    Vector3f half = halfExtents;
    if (probePositionMode == 0)
    {
        for (int axis = 0; axis < 3; ++axis)
            half[axis] *= res[axis] > 1 ? float(res[axis]) / float(res[axis] - 1) : 1.0f;
    }
    const Vector3f minimum = centre - half;
    const Vector3f size = half * 2.0f;
    const bool sample = probes != nullptr && probes->GetCellCount() > 0;
    int cell = -1;
    for (UInt32 z = 0; z < res[2]; ++z)
        for (UInt32 y = 0; y < res[1]; ++y)
            for (UInt32 x = 0; x < res[0]; ++x)
            {
                const UInt32 index[3] = {x, y, z};
                Vector3f position;
                for (int axis = 0; axis < 3; ++axis)
                    position[axis] = minimum[axis] + (float(index[axis]) + 0.5f) * size[axis] / float(res[axis]);
                if (volumeToWorld != nullptr)
                    position = volumeToWorld->MultiplyPoint3(position);
                float sh[27];
                float occlusion[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                if (!sample)
                    std::copy(ambientSH, ambientSH + 27, sh);
                else
                {
                    float w[4] = {0, 0, 0, 0};
                    float t = 0.0f;
                    probes->GetData().LocateCell(position, cell, w, t);
                    const Tetrahedron& tet = probes->GetData().m_Tetrahedralization.m_Tetrahedra[cell];
                    const int corners = tet.indices[3] < 0 ? 3 : 4;
                    std::fill(sh, sh + 27, 0.0f);
                    const dynamic_array<SphericalHarmonicsL2>* realtime = probes->GetRealtimeCoefficients();
                    for (int k = 0; k < corners; ++k)
                    {
                        const SphericalHarmonicsL2 baked = probes->GetBakedProbe(tet.indices[k]);
                        for (int i = 0; i < 27; ++i)
                            sh[i] += baked.sh[i] * w[k];
                        if (realtime != nullptr && size_t(tet.indices[k]) < realtime->size())
                            for (int i = 0; i < 27; ++i)
                                sh[i] += (*realtime)[tet.indices[k]].sh[i] * w[k];
                    }
                }
                float* row = texels + 4 * size_t(x + 4 * res[0] * (y + res[1] * z));
                for (int texel = 0; texel < 4; ++texel)
                {
                    float v[4];
                    if (texel < 3)
                    {
                        const float* s = sh + texel * 9;
                        v[0] = s[3];
                        v[1] = s[1];
                        v[2] = s[2];
                        v[3] = s[0] - s[6];
                    }
                    else
                        std::copy(occlusion, occlusion + 4, v);
                    float* out = row + 4 * size_t(texel) * res[0];
                    if (rotateTexels)
                    {
                        out[0] = v[3];
                        out[1] = v[0];
                        out[2] = v[1];
                        out[3] = v[2];
                    }
                    else
                        std::copy(v, v + 4, out);
                }
            }
}
