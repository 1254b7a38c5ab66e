#include "Runtime/RenderLoops/ShadowMapJobHeader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/core/memory/MemorySystem.h"

ShadowMapJobHeader::ShadowMapJobHeader(const ShadowCullData& cullData, SharedLightData* sharedLight,
                                       const MinMaxBounds* receivers)
    : light(sharedLight), receiverBounds(receivers), cull(cullData), casters(kMemTempJobAlloc),
      subsets(kMemTempJobAlloc), casterSource(kMemTempJobAlloc)
{
    if (light != nullptr)
        light->Retain();
    const Matrix4x4f zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < kMaxShadowCascades; ++i)
    {
        worldToShadow[i] = zero;
        splitSpheres[i] = Vector4f(0, 0, 0, -std::numeric_limits<float>::infinity());
    }
    for (int face = 0; face < 6; ++face)
    {
        cubeView[face] = cubeProjection[face] = Matrix4x4f::identity;
        cubeFaceDirections[face] = Vector3f(0, 0, 0);
    }
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    if (light != nullptr)
    {
        ThreadSharedObject::Release(light, light->m_Label);
        light = nullptr;
    }
}

namespace
{
bool IsEmpty(const MinMaxBounds& bounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (bounds.min.x == inf && bounds.min.y == inf && bounds.min.z == inf) ||
           (bounds.max.x == -inf && bounds.max.y == -inf && bounds.max.z == -inf);
}

int CascadeCountFor(const ShadowCullData& cull, const ShadowMapSetupValues& values)
{
    if (values.lightType != kLightDirectional || cull.isOrthographic || !values.tierCascades)
        return 1;
    const int count = values.qualityShadowCascades;
    return count == 2 || count == 4 ? count : 1;
}

// The first of the point-light map formats the device renders to; -1: none.
int PointLightMapFormat()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    for (int format : {14, 12, 15})
        if (caps.supportsRenderTextureFormat[format])
            return format;
    return -1;
}
} // namespace

ShadowMapJobHeader* CreateShadowMapJobHeader(const ShadowCullData& cull, SharedLightData* light,
                                             const MinMaxBounds* receiverBounds, const ShadowMapSetupValues& values)
{
    if (receiverBounds == nullptr || IsEmpty(*receiverBounds))
        return nullptr;
    ShadowMapJobHeader* header = NewWithLabel<ShadowMapJobHeader>(kMemTempJobAlloc, cull, light, receiverBounds);
    ShadowMapJobHeader& h = *header;
    const int resolution = values.lightResolution == -1 ? values.qualityShadowResolution : values.lightResolution;
    h.resolutionShift = 3 - resolution;
    h.customResolution = values.lightCustomResolution;
    h.lightType = values.lightType;

    const int count = CascadeCountFor(cull, values);
    h.cascadeCount = count;
    const float nearPlane = cull.nearPlaneDistance;
    h.splitDistances[0] = nearPlane;
    h.splitDistances[count] = cull.shadowDistance;
    h.splitFractions[0] = 0.0f;
    h.splitFractions[count] = 1.0f;
    if (count == 2)
        h.splitFractions[1] = values.qualityShadowCascade2Split;
    else if (count == 4)
    {
        h.splitFractions[1] = values.qualityShadowCascade4Split.x;
        h.splitFractions[2] = values.qualityShadowCascade4Split.y;
        h.splitFractions[3] = values.qualityShadowCascade4Split.z;
    }
    for (int i = 1; i < count; ++i)
        h.splitDistances[i] = nearPlane + (cull.shadowDistance - nearPlane) * h.splitFractions[i];

    h.projectionMode = values.qualityShadowProjection;
    if (h.projectionMode == 1)
    {
        h.cameraProjection.SetPerspective(cull.fieldOfView, cull.aspect, cull.nearPlaneDistance, cull.shadowDistance);
        h.cameraToWorld = cull.cameraToWorld;
    }
    // Past the last split the entries grow a little, so that ranges stay
    // ordered.
    for (int i = count; i < kMaxShadowCascades; ++i)
    {
        h.splitDistances[i + 1] = h.splitDistances[i] * 1.01f;
        h.splitFractions[i + 1] = h.splitFractions[i] * 1.01f;
    }
    h.tierCascades = values.tierCascades;
    h.reversedDepth = GetGraphicsCaps().usesReversedZBuffer != 0;
    h.qualityShadows = values.qualityShadows;
    h.qualityShadowDistance = values.qualityShadowDistance;
    h.nearPlaneOffset = values.qualityShadowNearPlaneOffset;

    h.width = h.height =
        CalculateShadowMapSize(cull, values.lightType, values.screenFraction, h.resolutionShift, h.customResolution);
    if (values.lightType == kLightPoint)
    {
        const int format = PointLightMapFormat();
        if (format < 0)
        {
            ReleaseShadowMapJobHeader(header);
            return nullptr;
        }
        h.format = format;
        h.isCube = true;
    }
    else
    {
        // Two cascades sit side by side as square tiles.
        if (count == 2)
            h.height /= 2;
        const GraphicsCaps& caps = GetGraphicsCaps();
        h.format = caps.supportsShadowComparisonSampler ? 3 : 1;
        h.isCube = false;
    }
    return header;
}

void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header)
{
    ThreadSharedObject::Release(header, kMemTempJobAlloc);
}
