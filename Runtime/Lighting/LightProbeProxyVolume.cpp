#include "Runtime/Lighting/LightProbeProxyVolume.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Lighting/LightProbeProxyVolumeManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightingStartupValues.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/PPtr.h"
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

const BaseRenderer* QualifyingRenderer(const Dazaz::Component& component)
{
    const BaseRenderer* renderer = dynamic_cast<const BaseRenderer*>(&component);
    if (renderer == nullptr || renderer->GetLightProbeUsage() != 2)
        return nullptr;
    const Vector3f& e = renderer->m_WorldAABB.m_Extent;
    return e.x * e.x + e.y * e.y + e.z * e.z > 1.1920929e-7f ? renderer : nullptr;
}

// Depth first over the active game objects, a game object's own components
// before its children.
template <class Visit> void ForEachQualifyingRenderer(const Transform& transform, Visit& visit)
{
    const GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (const BaseRenderer* renderer = QualifyingRenderer(go->GetComponentAtIndex(i)))
            visit(*renderer);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ForEachQualifyingRenderer(transform.GetChild(i), visit);
}

// One fill job: up to kProbesPerJob probes of the grid.
struct FillJob
{
    const LightProbes* probes;
    const float* ambientSH;
    const UInt32* res;
    Vector3f centre;
    Vector3f halfExtents;
    int probePositionMode;
    const Matrix4x4f* volumeToWorld;
    bool rotateTexels;
    float* texels;
    UInt32 probeCount;
    int cellHint;
};
const UInt32 kProbesPerJob = 64;

void FillJobRange(void* userData, unsigned index)
{
    const FillJob& job = *static_cast<const FillJob*>(userData);
    const UInt32 first = UInt32(index) * kProbesPerJob;
    const UInt32 end = std::min(first + kProbesPerJob, job.probeCount);
    LightProbeProxyVolume::FillGridRange(job.probes, job.ambientSH, job.res, job.centre, job.halfExtents,
                                         job.probePositionMode, job.volumeToWorld, job.rotateTexels, job.texels, first,
                                         end, job.cellHint);
}
} // namespace LightProbeProxyVolume_cpp

LightProbeProxyVolume::LightProbeProxyVolume(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    const float inf = std::numeric_limits<float>::infinity();
    m_BoundingBoxSize.Set(inf, inf, inf);
    m_BoundingBoxOrigin.Set(0.0f, 0.0f, 0.0f);
    m_VolumeToWorld.SetIdentity();
}

void LightProbeProxyVolume::CleanupBeforeDestroy()
{
    for (InstanceID& id : m_Textures)
    {
        if (id != kInstanceIDNone)
            DestroyObjectByInstanceID(id);
        id = kInstanceIDNone;
    }
    Super::CleanupBeforeDestroy();
}

void LightProbeProxyVolume::AddToManager()
{
    if (LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManager())
        manager->Add(this);
}

void LightProbeProxyVolume::RemoveFromManager()
{
    if (LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManager())
        manager->Remove(this);
    m_ManagerIndex = -1;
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
    // The clamps let NaN through into the grid size and the probe positions:
    // a stored number that is not finite takes Reset's value. A size of three
    // infinities is the custom box not yet set, and a damaged size returns there.
    const StoredValueSite site(*this);
    m_ResolutionProbesPerUnit =
        StoredValueCheck::Finite(site, "m_ResolutionProbesPerUnit", m_ResolutionProbesPerUnit, 0.25f);
    m_ResolutionProbesPerUnit = ClampDensity(m_ResolutionProbesPerUnit);
    const float inf = std::numeric_limits<float>::infinity();
    const float unset[3] = {inf, inf, inf};
    const float centre[3] = {0, 0, 0};
    if (!(std::isinf(m_BoundingBoxSize.x) && std::isinf(m_BoundingBoxSize.y) && std::isinf(m_BoundingBoxSize.z)))
        StoredValueCheck::CheckComponents(site, "m_BoundingBoxSize", &m_BoundingBoxSize.x, 3,
                                          StoredValueContract::Finite(), unset);
    StoredValueCheck::CheckComponents(site, "m_BoundingBoxOrigin", &m_BoundingBoxOrigin.x, 3,
                                      StoredValueContract::Finite(), centre);
    // A stored mode outside the three leaves the box undefined.
    m_BoundingBoxMode =
        std::min<SInt32>(std::max<SInt32>(m_BoundingBoxMode, kBoundingBoxAutomaticLocal), kBoundingBoxCustom);
    if (m_BoundingBoxMode == kBoundingBoxCustom && std::isinf(m_BoundingBoxSize.x) && std::isinf(m_BoundingBoxSize.y) &&
        std::isinf(m_BoundingBoxSize.z) && GetGameObjectPtr() != nullptr)
    {
        const AABB box = ComputeRendererBounds(true);
        static_cast<Vector3f&>(m_BoundingBoxSize) = box.m_Extent * 2.0f;
        static_cast<Vector3f&>(m_BoundingBoxOrigin) = box.m_Center;
    }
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

void LightProbeProxyVolume::SetSizeCustom(const Vector3f& size)
{
    if (m_BoundingBoxSize != size)
    {
        static_cast<Vector3f&>(m_BoundingBoxSize) = size;
        m_Dirty = true;
    }
}

void LightProbeProxyVolume::SetOriginCustom(const Vector3f& origin)
{
    if (m_BoundingBoxOrigin != origin)
    {
        static_cast<Vector3f&>(m_BoundingBoxOrigin) = origin;
        m_Dirty = true;
    }
}

void LightProbeProxyVolume::SetProbePositionMode(int mode)
{
    SetField(m_ProbePositionMode, SInt32(mode));
}

void LightProbeProxyVolume::SetRefreshMode(int mode)
{
    SetField(m_RefreshMode, SInt32(mode));
}

AABB LightProbeProxyVolume::ComputeRendererBounds(bool local) const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    if (transform == nullptr)
        return GetUnitLightBounds();
    const Matrix4x4f worldToLocal = transform->GetWorldToLocalMatrix();
    MinMaxBounds bounds;
    bool found = false;
    auto visit = [&](const BaseRenderer& renderer)
    {
        found = true;
        const AABB& box = renderer.m_WorldAABB;
        if (!local)
        {
            bounds.Encapsulate(box.GetMin());
            bounds.Encapsulate(box.GetMax());
            return;
        }
        Vector3f corners[8];
        AABBCorners(box, corners);
        for (const Vector3f& corner : corners)
            bounds.Encapsulate(worldToLocal.MultiplyPoint3(corner));
    };
    LightProbeProxyVolume_cpp::ForEachQualifyingRenderer(*transform, visit);
    // The unit box only when the whole hierarchy has no renderer to cover.
    if (!found)
        return AABB(local ? Vector3f(0, 0, 0) : transform->GetPosition(), Vector3f(0.5f, 0.5f, 0.5f));
    return AABB(bounds.GetCenter(), bounds.GetExtent());
}

void LightProbeProxyVolume::UpdateBoundingBox()
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    switch (m_BoundingBoxMode)
    {
    case kBoundingBoxCustom:
        m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(m_BoundingBoxSize) * 0.5f);
        break;
    case kBoundingBoxAutomaticWorld:
        m_LocalBounds = ComputeRendererBounds(false);
        break;
    default:
        m_LocalBounds = ComputeRendererBounds(true);
        break;
    }
    m_VolumeToWorld.SetIdentity();
    if (transform != nullptr && m_BoundingBoxMode != kBoundingBoxAutomaticWorld)
    {
        m_VolumeToWorld = transform->GetLocalToWorldMatrix();
        if (m_BoundingBoxMode == kBoundingBoxCustom)
            m_VolumeToWorld.Translate(m_BoundingBoxOrigin);
    }
    const AABB world = TransformAABBAffine(m_LocalBounds, m_VolumeToWorld);
    if (m_RefreshMode == 0 && !(world == m_WorldBounds))
        m_Dirty = true;
    m_WorldBounds = world;
}

Vector3f LightProbeProxyVolume::GetResolutionSizes() const
{
    Vector3f sizes = m_LocalBounds.m_Extent * 2.0f;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    if (transform != nullptr && m_BoundingBoxMode != kBoundingBoxAutomaticWorld)
    {
        const Vector3f scale = transform->GetLocalScale();
        for (int axis = 0; axis < 3; ++axis)
            sizes[axis] *= std::fabs(scale[axis]);
    }
    return sizes;
}

Texture3D* LightProbeProxyVolume::GetTexture(int which) const
{
    return dynamic_cast<Texture3D*>(PPtr<Object>::Dereference(m_Textures[which & 1]));
}

bool LightProbeProxyVolume::UpdateTextures()
{
    const int width = int(4 * m_Resolution[0]), height = int(m_Resolution[1]), depth = int(m_Resolution[2]);
    bool ready = true;
    for (InstanceID& id : m_Textures)
    {
        Texture3D* texture = dynamic_cast<Texture3D*>(PPtr<Object>::Dereference(id));
        if (texture != nullptr && (texture->GetDataWidth() != width || texture->GetDataHeight() != height ||
                                   texture->GetDepth() != depth || texture->GetData() == nullptr))
        {
            DestroyObjectByInstanceID(id);
            texture = nullptr;
        }
        if (texture == nullptr)
        {
            texture =
                static_cast<Texture3D*>(Object::CreateByType(TypeOf<Texture3D>(), kInstanceIDNone, kMemBaseObject));
            texture->Reset();
            texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
            texture->SetHideFlags(61);
            if (!texture->InitTexture(width, height, depth, kTexFormatARGBFloat, false))
            {
                // Refused (a size the device cannot hold): nothing to fill.
                Object::Delete(texture);
                id = kInstanceIDNone;
                ready = false;
                continue;
            }
            texture->SetName("LPPV_SHCoefficients");
            texture->SetFilterMode(1);
            texture->SetAnisoLevel(0);
            texture->SetWrapMode(1);
            texture->ApplySettings();
        }
        id = texture->GetInstanceID();
    }
    return ready;
}

void LightProbeProxyVolume::FillTexture(const LightProbes* probes, const float ambientSH[27], bool rotateTexels)
{
    using namespace LightProbeProxyVolume_cpp;
    m_CurrentTexture ^= 1;
    Texture3D* texture = GetTexture(m_CurrentTexture);
    if (texture == nullptr || texture->GetWritableData() == nullptr)
        return;
    FillJob job;
    job.probes = probes;
    job.ambientSH = ambientSH;
    job.res = m_Resolution;
    job.centre = m_LocalBounds.m_Center;
    job.halfExtents = m_LocalBounds.m_Extent;
    job.probePositionMode = m_ProbePositionMode;
    job.volumeToWorld = m_BoundingBoxMode != kBoundingBoxAutomaticWorld ? &m_VolumeToWorld : nullptr;
    job.rotateTexels = rotateTexels;
    job.texels = reinterpret_cast<float*>(texture->GetWritableData());
    job.probeCount = m_Resolution[0] * m_Resolution[1] * m_Resolution[2];
    job.cellHint = -1;
    if (const Transform* transform = GetGameObject().GetTransform())
    {
        auto visit = [&](const BaseRenderer& renderer)
        {
            if (job.cellHint == -1)
                job.cellHint = renderer.m_ProbeHint;
        };
        ForEachQualifyingRenderer(*transform, visit);
    }
    JobFence fence;
    ScheduleJobForEach(fence, &FillJobRange, &job, int((job.probeCount + kProbesPerJob - 1) / kProbesPerJob), nullptr,
                       kJobScheduleImmediate);
    SyncJobFence(fence);
    texture->Apply(false);
}

ProbeVolumeData LightProbeProxyVolume::GetRenderData() const
{
    ProbeVolumeData record;
    const Texture3D* texture = GetTexture(m_CurrentTexture);
    if (texture == nullptr || !texture->IsUploaded())
        return record;
    record.textureID = SInt32(texture->GetTextureID().m_ID);
    record.parameterZ = texture->GetTexelSize().x;
    record.center = m_LocalBounds.m_Center;
    record.halfSize = m_LocalBounds.m_Extent;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    record.worldToObject.SetIdentity();
    if (transform != nullptr)
    {
        record.worldToObject = transform->GetWorldToLocalMatrix();
        if (m_BoundingBoxMode == kBoundingBoxCustom)
        {
            Matrix4x4f shift;
            shift.SetTranslate(-Vector3f(m_BoundingBoxOrigin));
            record.worldToObject = shift * record.worldToObject;
        }
    }
    record.flag = m_BoundingBoxMode != kBoundingBoxAutomaticWorld ? 1 : 0;
    return record;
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
    FillGridRange(probes, ambientSH, res, centre, halfExtents, probePositionMode, volumeToWorld, rotateTexels, texels,
                  0, res[0] * res[1] * res[2], -1);
}

void LightProbeProxyVolume::FillGridRange(const LightProbes* probes, const float ambientSH[27], const UInt32 res[3],
                                          const Vector3f& centre, const Vector3f& halfExtents, int probePositionMode,
                                          const Matrix4x4f* volumeToWorld, bool rotateTexels, float* texels,
                                          UInt32 first, UInt32 end, int cellHint)
{
    Vector3f half = halfExtents;
    if (probePositionMode == 0)
    {
        for (int axis = 0; axis < 3; ++axis)
            half[axis] *= res[axis] > 1 ? float(res[axis]) / float(res[axis] - 1) : 1.0f;
    }
    const Vector3f minimum = centre - half;
    const Vector3f size = half * 2.0f;
    int cell = cellHint;
    for (UInt32 probe = first; probe < end; ++probe)
    {
        const UInt32 x = probe % res[0];
        const UInt32 y = (probe / res[0]) % res[1];
        const UInt32 z = probe / (res[0] * res[1]);
        const UInt32 index[3] = {x, y, z};
        Vector3f position;
        for (int axis = 0; axis < 3; ++axis)
            position[axis] = minimum[axis] + (float(index[axis]) + 0.5f) * size[axis] / float(res[axis]);
        if (volumeToWorld != nullptr)
            position = volumeToWorld->MultiplyPoint3(position);
        float sh[27];
        float occlusion[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        InterpolateLightProbes(probes, ambientSH, position, cell, sh);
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
