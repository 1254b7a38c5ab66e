/*
 * Prepares one light's shadow map: its size and format, the nodes that cast into it and the
 * matrices to draw and sample it with. StartShadowMapJob notifies listeners, creates the header,
 * fills its node queue and schedules ShadowMapJob, which gathers the casters and computes the
 * matrices. The header carries everything between the two sides, so its results may be read only
 * after its jobFence is synced. Directional lights get up to four tiles, point lights six cube
 * faces, and other types a single perspective projection.
 */
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PolygonClipping.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"

// Holds a reference to the light, which may be null. The receiver bounds are kept as a bare
// pointer and read later by the job, so they must outlive it.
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
        // The fourth component is a squared radius. At minus infinity no squared distance lies
        // below it, so a cascade that is never filled in contains no point.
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
// True only when the min corner is plus infinity on all three axes or the max corner minus
// infinity on all three. An inverted finite box, such as min 1 and max 0, passes as non-empty;
// IsEmptyBox catches that.
bool IsEmpty(const MinMaxBounds& bounds)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (bounds.min.x == inf && bounds.min.y == inf && bounds.min.z == inf) ||
           (bounds.max.x == -inf && bounds.max.y == -inf && bounds.max.z == -inf);
}

bool IsEmptyBox(const MinMaxBounds& b)
{
    // Negated so that a NaN in a corner counts as empty. A flat box with min equal to max is not
    // empty.
    return !(b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z);
}

// More than one cascade needs a directional light, a perspective camera and a tier that allows it.
// Quality values other than 2 and 4 fall back to 1, so 3 gives one cascade.
int CascadeCountFor(const ShadowCullData& cull, const ShadowMapSetupValues& values)
{
    if (values.lightType != kLightDirectional || cull.isOrthographic || !values.tierCascades)
        return 1;
    const int count = values.qualityShadowCascades;
    return count == 2 || count == 4 ? count : 1;
}

// The first of the point-light map formats the device renders to; -1: none
// (also when it cannot render to cube maps). A device that encodes point
// distances in 8-bit colour takes the 32-bit colour format or nothing.
int PointLightMapFormat()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsRenderToCubemap)
        return -1;
    if (caps.pointShadowsUseARGB32)
        return caps.supportsRenderTextureFormat[0] ? 0 : -1;
    // Tried in this order, so 14 wins when the device supports several of them.
    for (int format : {14, 12, 15})
        if (caps.supportsRenderTextureFormat[format])
            return format;
    return -1;
}
} // namespace

// Returns null for missing or empty receiver bounds and for a point light without a usable format.
// Otherwise the caller holds the reference and gives it back through ReleaseShadowMapJobHeader.
ShadowMapJobHeader* CreateShadowMapJobHeader(const ShadowCullData& cull, SharedLightData* light,
                                             const MinMaxBounds* receiverBounds, const ShadowMapSetupValues& values)
{
    if (receiverBounds == nullptr || IsEmpty(*receiverBounds))
        return nullptr;
    ShadowMapJobHeader* header = NewWithLabel<ShadowMapJobHeader>(kMemTempJobAlloc, cull, light, receiverBounds);
    ShadowMapJobHeader& h = *header;
    // A light resolution of -1 means the light takes the quality level's setting.
    const int resolution = values.lightResolution == -1 ? values.qualityShadowResolution : values.lightResolution;
    // Runs against the setting: resolution 3 gives shift 0, resolution 0 gives shift 3.
    h.resolutionShift = 3 - resolution;
    h.customResolution = values.lightCustomResolution;
    h.lightType = values.lightType;

    const int count = CascadeCountFor(cull, values);
    h.cascadeCount = count;
    const float nearPlane = cull.nearPlaneDistance;
    // The two ends come first, at index 0 and index count; the entries between them and past them
    // are derived from these below.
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
    // Linear between the near plane and the shadow distance: near 1, distance 101 and fraction
    // 0.25 put the split at 26.
    for (int i = 1; i < count; ++i)
        h.splitDistances[i] = nearPlane + (cull.shadowDistance - nearPlane) * h.splitFractions[i];

    h.projectionMode = values.qualityShadowProjection;
    // Mode 1 is the stable fit, which measures the view in camera space and so needs the
    // projection and the camera's transform apart.
    if (h.projectionMode == 1)
    {
        {
            if (cull.isOrthographic)
                h.cameraProjection = cull.cameraProjection;
            else
                h.cameraProjection.SetPerspective(cull.fieldOfView, cull.aspect, cull.nearPlaneDistance,
                                                  cull.farPlaneDistance);
            h.cameraToWorld = cull.cameraToWorld;
        }
    }
    // Past the last split the entries grow a little, so that ranges stay
    // ordered.
    for (int i = count; i < kMaxShadowCascades; ++i)
    {
        // With one cascade and a shadow distance of 100 the entries go on as 101, then 102.01. The
        // write to i + 1 means both arrays need one entry more than kMaxShadowCascades.
        h.splitDistances[i + 1] = h.splitDistances[i] * 1.01f;
        h.splitFractions[i + 1] = h.splitFractions[i] * 1.01f;
    }
    h.tierCascades = values.tierCascades;
    h.reversedDepth = GetGraphicsCaps().usesReversedZBuffer != 0;
    h.qualityShadows = values.qualityShadows;
    h.qualityShadowDistance = values.qualityShadowDistance;
    h.nearPlaneOffset = values.qualityShadowNearPlaneOffset;

    // Starts out square, which the cube map keeps. With two cascades 2048 by 2048 becomes 2048 by
    // 1024 below, giving two tiles of 1024 by 1024.
    h.width = h.height =
        CalculateShadowMapSize(cull, values.lightType, values.screenFraction, h.resolutionShift, h.customResolution);
    if (values.lightType == kLightPoint)
    {
        const int format = PointLightMapFormat();
        if (format < 0)
        {
            // The header already holds the light, so leaving here without the release would leak
            // both.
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
    if (header == nullptr)
        return;
    // The job writes into the header, so it has to finish before the reference that may be the
    // last one goes.
    SyncJobFence(header->jobFence);
    ThreadSharedObject::Release(header, kMemTempJobAlloc);
}

// Called at the start of the job, so the light is read when the job runs, and the type set at
// creation is overwritten.
void CopyLightIntoShadowMapJobHeader(ShadowMapJobHeader& h, const SharedLightData& light)
{
    h.lightPosition = light.m_LocalToWorld.GetPosition();
    // An axis too short to normalize falls back to world z.
    h.lightDirection = NormalizeSafe(light.m_LocalToWorld.GetAxisZ(), Vector3f(0, 0, 1));
    h.lightType = light.m_Type;
    h.shadowType = light.m_Shadows.m_Type;
    h.bias = light.m_Shadows.m_Bias;
    h.normalBias = light.m_Shadows.m_NormalBias;
    h.lightRange = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
}

// Turns the node queue into casters. The subsets of all casters share one array, in which each
// caster has the range from firstSubset up to, but not including, endSubset.
void GatherShadowCasters(ShadowMapJobHeader& h)
{
    // Collects the bounds of casters that do not count towards casterBounds at first, which for
    // lights other than directional ones is every caster.
    MinMaxBounds outside;
    const RenderNodeQueue& queue = h.casterSource;
    for (int n = 0; n < queue.nodeCount; ++n)
    {
        const RenderNode& node = queue.nodes[n];
        // An index rather than a pointer, since the array can move as it grows. With three subsets
        // present and two added, the record gets 3 and 5.
        const SInt64 firstSubset = SInt64(h.subsets.size());
        for (int j = 0; node.materials != nullptr && j < node.materialCount; ++j)
        {
            const SharedMaterialData* material = node.materials[j].sharedMaterialData;
            if (material == nullptr || material->shader == nullptr)
                continue;
            // A replacement shader picks the sub-shader by matching the material; otherwise the
            // material's shader uses its active one.
            const int subShader = h.replacement.shader != nullptr ? SelectSubShaderIndex(*material, h.replacement)
                                                                  : material->shader->GetActiveSubShaderIndex();
            if (subShader < 0)
                continue;
            Shader* shader = h.replacement.shader != nullptr ? h.replacement.shader : material->shader;
            // Filled by the call but not used here; what counts is whether a shadow caster pass
            // exists. Without one the slot casts nothing.
            int passIndex = -1;
            if (shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
                continue;
            // Slots beyond the node's last static-batch sub-mesh reuse that last one, then the
            // index moves to the node's place in the batch. With 2 sub-meshes starting at 5, slot
            // 3 becomes 1 and then 6.
            int subMesh = j;
            if (node.staticBatchSubMeshCount != 0 && j >= node.staticBatchSubMeshCount)
                subMesh = node.staticBatchSubMeshCount - 1;
            subMesh += node.staticBatchFirstSubMesh;
            ShadowCasterSubset subset;
            subset.subMesh = subMesh;
            subset.subShader = subShader;
            subset.shader = shader;
            subset.material = const_cast<SharedMaterialData*>(material);
            h.subsets.push_back(subset);
        }
        // A node that added no subset is not a caster and must not widen the bounds the cascades
        // are fitted to.
        if (SInt64(h.subsets.size()) == firstSubset)
            continue;
        ShadowCasterRecord record;
        // Points into the queue's nodes, so casterSource must stay unchanged while the casters are
        // in use.
        record.bounds = &node.worldAABB;
        record.nodeIndex = n;
        // Bit s stands for split s. Bit 0 suits the single-projection lights; for directional
        // lights CullShadowCastersForCascades writes the mask anew.
        record.splitMask = 1;
        record.firstSubset = firstSubset;
        record.endSubset = SInt64(h.subsets.size());
        h.casters.push_back(record);
        // A directional light fits its cascades to the casters within the
        // shadow range; the rest only count when nothing else does.
        MinMaxBounds& target =
            h.lightType == kLightDirectional && AABBInSixPlanes(node.worldAABB, h.cull.shadowCullPlanes)
                ? h.casterBounds
                : outside;
        target.Encapsulate(node.worldAABB.GetMin());
        target.Encapsulate(node.worldAABB.GetMax());
    }
    // With no casters at all, the other bounds had nothing added either, and the directional
    // splits then stay invalid.
    if (IsEmptyBox(h.casterBounds))
        h.casterBounds = outside;
}

// The light is copied first because gathering branches on its type and the matrices use its
// direction and range. The matrices come last because they need the casters' bounds.
void ShadowMapJob(ShadowMapJobHeader& header)
{
    if (header.light != nullptr)
        CopyLightIntoShadowMapJobHeader(header, *header.light);
    GatherShadowCasters(header);
    ComputeShadowMapMatrices(header);
}

Matrix4x4f AdjustShadowProjection(bool reversedDepth, const Matrix4x4f& projection)
{
    Matrix4x4f out = projection;
    // Negating the z row swaps the ends of the depth range: a z/w of -1 becomes 1 and 1 becomes
    // -1, while x, y and w stay as they were.
    if (reversedDepth)
        for (int column = 0; column < 4; ++column)
            out.Get(2, column) = -out.Get(2, column);
    return out;
}

namespace
{
// Maps clip coordinates from -1..1 to 0..1: -1 gives 0, 0 gives 0.5, 1 gives 1. The offset sits in
// the w column, so it still holds after the divide by w.
Matrix4x4f TextureBias()
{
    Matrix4x4f bias = Matrix4x4f::identity;
    bias.Get(0, 0) = bias.Get(1, 1) = bias.Get(2, 2) = 0.5f;
    bias.Get(0, 3) = bias.Get(1, 3) = bias.Get(2, 3) = 0.5f;
    return bias;
}

// Builds a local-to-world frame from its axes and origin. The bottom row stays 0, 0, 0, 1 from the
// identity.
void SetColumns(Matrix4x4f& m, const Vector3f& right, const Vector3f& up, const Vector3f& direction,
                const Vector3f& origin)
{
    m = Matrix4x4f::identity;
    const Vector3f axes[4] = {right, up, direction, origin};
    for (int c = 0; c < 4; ++c)
    {
        m.Get(0, c) = axes[c].x;
        m.Get(1, c) = axes[c].y;
        m.Get(2, c) = axes[c].z;
    }
}

float ShadowNearPlane(const ShadowMapJobHeader& h, float lightNearPlane)
{
    // Lifts a near plane that is too small, which would waste depth precision. The floor is one
    // percent of the range but at most 0.1: range 5 gives 0.05, range 50 gives 0.1.
    return std::max(lightNearPlane, std::min(h.lightRange * 0.01f, 0.1f));
}

// The light's axes, as the splits' boxes are measured along them.
struct LightAxes
{
    Vector3f right, up, direction;

    // Dot products give true coordinates only because the three axes are of unit length and at
    // right angles.
    Vector3f Local(const Vector3f& offset) const
    {
        return Vector3f(Dot(offset, right), Dot(offset, up), Dot(offset, direction));
    }
};

// Stable fit scales the shadow distance by how far the view's corner ray
// reaches past it, measured in camera space; false keeps the factor 1 and the
// world-space corners.
bool StableFitFactor(const ShadowMapJobHeader& h, Matrix4x4f& inverseProjection, float& factor)
{
    const ShadowCullData& cull = h.cull;
    if (!Matrix4x4f::Invert(h.cameraProjection, inverseProjection))
        return false;
    const float* m = inverseProjection.GetPtr();
    // The inverse projection applied to the clip corner (1, 1, 1, 1): each sum adds up one row of
    // the column-major matrix.
    const float x = m[0] + m[4] + m[8] + m[12], y = m[1] + m[5] + m[9] + m[13], z = m[2] + m[6] + m[10] + m[14],
                w = m[3] + m[7] + m[11] + m[15];
    const float projectionFar = cull.farPlaneDistance;
    // Refuses a w near zero before the divide; the negated form also turns away a NaN.
    if (!(std::fabs(w) > 1e-7f && projectionFar > 0.0f))
        return false;
    const float cr = Magnitude(Vector3f(x / w, y / w, z / w)) / projectionFar;
    const float hh = cull.isOrthographic ? 0.4f : std::clamp(1.0f - cull.fieldOfView / 180.0f, 0.0f, 1.0f) * 0.4f;
    // The positive root f of cr * cr * f * f - 2 * hh * f - (1 - 2 * hh) = 0. A corner ray as long
    // as the far distance (cr = 1) gives exactly 1. A 90 degree view has hh = 0.2, and with cr =
    // 1.5 the factor is about 0.61.
    factor = (hh + std::sqrt(hh * hh + cr * cr * (1.0f - 2.0f * hh))) / (cr * cr);
    return true;
}

// Close fit: the box of the receivers' part of the slice swept along the light.
void CloseFitBox(const dynamic_array<Vector3f>& points, const Vector3f& origin, const LightAxes& axes, Vector3f& boxMin,
                 Vector3f& boxMax)
{
    // Starts inside out, so the first point sets both corners. An empty list would leave it that
    // way, which is why the caller returns early when there are no points.
    boxMin = Vector3f(1e30f, 1e30f, 1e30f);
    boxMax = -boxMin;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector3f local = axes.Local(points[i] - origin);
        boxMin = Vector3f(std::min(boxMin.x, local.x), std::min(boxMin.y, local.y), std::min(boxMin.z, local.z));
        boxMax = Vector3f(std::max(boxMax.x, local.x), std::max(boxMax.y, local.y), std::max(boxMax.z, local.z));
    }
}

// Stable fit: the cube around the slice's bounding sphere, which does not
// change size as the camera turns.
void StableFitBox(ShadowMapJobHeader& h, int s, const Vector3f slice[8], const Vector3f& origin, const LightAxes& axes,
                  Vector3f& boxMin, Vector3f& boxMax)
{
    ShadowSplit& split = h.splits[s];
    Vector3f centre;
    float radius = 0.0f;
    FrustumSliceBoundingSphere(slice, centre, radius);
    // Replaces the far distance of the slice with that of the sphere, capped at the shadow
    // distance: centre z -30, radius 25 and a shadow distance of 50 give 50, not 55.
    split.splitFar = std::min(std::fabs(centre.z) + radius, h.cull.shadowDistance);
    const Vector3f world = h.cameraToWorld.MultiplyPoint3(centre);
    split.sphereCenter = world;
    split.sphereRadius = radius;
    const Vector3f local = axes.Local(world - origin);
    boxMin = local - Vector3f(radius, radius, radius);
    boxMax = local + Vector3f(radius, radius, radius);
    // The radius is stored squared, so a point can be tested by its squared distance without a
    // root.
    h.splitSpheres[s] = Vector4f(world, radius * radius);
}

// The split's texel size, its light frame snapped to whole texels, its
// orthographic projection and the matrices made from them.
void PlaceSplit(ShadowMapJobHeader& h, ShadowSplit& split, const Vector3f& origin, const LightAxes& axes,
                const Vector3f& boxMin, const Vector3f& boxMax)
{
    float ex = boxMax.x - boxMin.x, ey = boxMax.y - boxMin.y;
    const float ez = boxMax.z - boxMin.z;
    // Tiles share one map, so each box grows by ten texels, five on either side, to leave a border
    // at the tile's edge. A width of 100 over 1000 texels becomes 101.
    if (h.cascadeCount > 1)
    {
        ex += ex / float(h.tileWidth) * 10.0f;
        ey += ey / float(h.tileHeight) * 10.0f;
    }
    // Taken after the widening, so the snapping below uses the texel size the projection really
    // has.
    split.texelSizeX = ex / float(h.tileWidth);
    split.texelSizeY = ey / float(h.tileHeight);
    const Vector3f boxCentre = (boxMin + boxMax) * 0.5f;
    const Vector3f worldCentre =
        origin + axes.right * boxCentre.x + axes.up * boxCentre.y + axes.direction * boxCentre.z;
    // Snapped to whole texels so that the map does not shimmer as the
    // camera moves.
    const double dx = std::fmod(double(Dot(worldCentre, axes.right)), double(split.texelSizeX));
    // The remainder is subtracted below. With a texel of 0.5, position 7.3 leaves 0.3 and moves to
    // 7.0; -7.3 leaves -0.3 and moves to -7.0. Doubles keep small texels exact enough far from the
    // world origin.
    const double dy = std::fmod(double(Dot(worldCentre, axes.up)), double(split.texelSizeY));
    const float halfDepth = ez * 0.5f;
    // The frame sits 1.2 half depths behind the box centre, so the box spans 0.2 to 2.2 half
    // depths ahead and the planes leave 0.1 to spare at each end. For a half depth of 50 the box
    // runs from 10 to 110 and the planes are 5 and 115. A near plane offset of 2 pulls the near
    // plane back to -15.
    split.orthoNear = 0.1f * halfDepth - 10.0f * std::max(h.nearPlaneOffset, 0.0f);
    split.orthoFar = 2.3f * halfDepth;
    const Vector3f snapped =
        worldCentre - axes.right * float(dx) - axes.up * float(dy) - axes.direction * halfDepth * 1.2f;
    SetColumns(split.lightToWorld, axes.right, axes.up, axes.direction, snapped);
    split.projection.SetOrtho(-ex * 0.5f, ex * 0.5f, -ey * 0.5f, ey * 0.5f, split.orthoNear, split.orthoFar);
    Matrix4x4f flipped = split.lightToWorld;
    // The view looks down its negative z axis, so the direction column is negated before the
    // inverse. Only this copy is flipped; lightToWorld keeps the light's true direction.
    flipped.Get(0, 2) = -flipped.Get(0, 2);
    flipped.Get(1, 2) = -flipped.Get(1, 2);
    flipped.Get(2, 2) = -flipped.Get(2, 2);
    Matrix4x4f::Invert(flipped, split.view);
    // The depth adjustment belongs between projection and texture bias: applied after the bias,
    // the negation would send depths below zero.
    split.viewProjection = AdjustShadowProjection(h.reversedDepth, split.projection) * split.view;
    split.worldToShadow = TextureBias() * split.viewProjection;
    split.valid = true;
}

// One cascade: its slice of the view, its box in the light's frame and its
// placement; a split that covers nothing stays invalid.
void ComputeDirectionalSplit(ShadowMapJobHeader& h, int s, const LightAxes& axes)
{
    ShadowSplit& split = h.splits[s];
    // Starts from a fresh split, so each early return below leaves it invalid.
    split = ShadowSplit();
    split.worldToShadow = Matrix4x4f::identity;
    if (IsEmptyBox(h.casterBounds))
    {
        split.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
        return;
    }
    const ShadowCullData& cull = h.cull;
    const bool stable = h.projectionMode == 1;
    const float projectionNear = cull.nearPlaneDistance;
    const float projectionFar = cull.farPlaneDistance;
    float f = 1.0f;
    Matrix4x4f inverseProjection;
    const bool cameraSpace = stable && StableFitFactor(h, inverseProjection, f);
    // Where the shadow distance falls between the near and far planes: near 1, far 1001, distance
    // 101 and factor 1 give 0.1. A split fraction of 0.25 then means 0.025 of the whole view
    // depth, or distance 26.
    const float fraction = (cull.shadowDistance * f - projectionNear) / (projectionFar - projectionNear);
    // Catches a shadow distance at or before the near plane, and a NaN as well.
    if (!(fraction > 1e-5f))
        return;
    Vector3f corners[8];
    FrustumCornersFromInverseMatrix(cameraSpace ? inverseProjection : cull.clipToWorld, corners);
    split.splitNear = projectionNear + (projectionFar - projectionNear) * fraction * h.splitFractions[s];
    split.splitFar = projectionNear + (projectionFar - projectionNear) * fraction * h.splitFractions[s + 1];
    Vector3f slice[8];
    FrustumSliceCorners(corners, fraction * h.splitFractions[s], fraction * h.splitFractions[s + 1], slice);
    dynamic_array<Vector3f> points(kMemTempJobAlloc);
    if (!stable)
    {
        if (h.receiverBounds == nullptr)
            return;
        ClipFrustumToBoxAndSweep(slice, axes.direction, *h.receiverBounds, points);
        if (points.size() == 0)
            return;
    }
    // The origin is just a reference point behind the casters for measuring the box. PlaceSplit
    // adds it back, so it cancels out of the final placement.
    const Vector3f casterCentre = (h.casterBounds.min + h.casterBounds.max) * 0.5f;
    const float casterRadius = Magnitude(h.casterBounds.max - h.casterBounds.min) * 0.5f;
    const Vector3f origin = casterCentre - axes.direction * casterRadius * 1.2f;
    SetColumns(split.lightToWorld, axes.right, axes.up, axes.direction, origin);
    Vector3f boxMin, boxMax;
    if (stable)
        StableFitBox(h, s, slice, origin, axes, boxMin, boxMax);
    else
        CloseFitBox(points, origin, axes, boxMin, boxMax);
    PlaceSplit(h, split, origin, axes, boxMin, boxMax);
    // Close fit culls nothing by sphere.
    if (!stable)
        h.splitSpheres[s] = Vector4f(0, 0, 0, 1e18f);
}

void ComputeDirectionalSplits(ShadowMapJobHeader& h, const Vector3f& right, const Vector3f& up)
{
    const int count = h.cascadeCount;
    // Four cascades make a 2 by 2 grid, two sit side by side and one fills the map, so splitCount
    // equals the cascade count.
    h.columns = count == 4 || count == 2 ? 2 : 1;
    h.rows = count == 4 ? 2 : 1;
    h.tileWidth = h.width / h.columns;
    h.tileHeight = h.height / h.rows;
    const LightAxes axes{right, up, h.lightDirection};
    h.splitCount = h.rows * h.columns;
    for (int s = 0; s < h.splitCount; ++s)
        ComputeDirectionalSplit(h, s, axes);
    // Runs after the loop because it reads the distances and spheres of all the splits.
    CullShadowCastersForCascades(h.casters.data(), int(h.casters.size()), h.splits, h.splitCount, right, up,
                                 axes.direction, h.cull);
    // Each split's matrix also places it in its tile of the map.
    for (int s = 0; s < h.splitCount; ++s)
    {
        if (!h.splits[s].valid)
            continue;
        // Split 3 of four is row 1, column 1: scaled by half and moved by half, its centre (0.5,
        // 0.5) lands at (0.75, 0.75). Skipped splits keep the cleared matrix.
        const int r = s / h.columns, c = s % h.columns;
        Matrix4x4f tile = Matrix4x4f::identity;
        tile.Get(0, 0) = 1.0f / float(h.columns);
        tile.Get(1, 1) = 1.0f / float(h.rows);
        tile.Get(0, 3) = float(c) / float(h.columns);
        tile.Get(1, 3) = float(r) / float(h.rows);
        h.worldToShadow[s] = tile * h.splits[s].worldToShadow;
    }
}
} // namespace

void CullShadowCastersForCascades(ShadowCasterRecord* casters, int casterCount, const ShadowSplit* splits,
                                  int splitCount, const Vector3f& right, const Vector3f& up,
                                  const Vector3f& lightDirection, const ShadowCullData& cull)
{
    // One bit for each split: four splits give 15. The tests below only clear bits, so a caster
    // without bounds stays in every split.
    const int all = (1 << splitCount) - 1;
    Plane planes[kMaxShadowCascades][kMaxShadowCasterPlanes];
    int planeCounts[kMaxShadowCascades] = {};
    if (splitCount > 1)
        for (int s = 0; s < splitCount; ++s)
        {
            // The cascade's slice: the camera's side planes, near and far
            // moved to the cascade's distances.
            Plane slice[6];
            std::copy(cull.shadowCullPlanes, cull.shadowCullPlanes + 4, slice);
            const Vector3f view = cull.viewDir;
            const float along = Dot(view, cull.cameraPosition);
            // Plane values are positive inside the slice. With the camera at 10 along the view and
            // a near distance of 5, a point at 20 gives 20 - 10 - 5 = 5.
            slice[4] = Plane(view, -along - splits[s].splitNear);
            slice[5] = Plane(-view, along + splits[s].splitFar);
            // False only where two cascades meet: the first cascade's near plane and the last
            // one's far plane are marked along with the four sides.
            bool skip[6] = {true, true, true, true, s == 0, s == splitCount - 1};
            // The split's distances as multiples of the camera's planes; a plane distance of zero
            // gives 1 instead of a divide by zero.
            const float nearFraction =
                cull.nearPlaneDistance > 0.0f ? splits[s].splitNear / cull.nearPlaneDistance : 1.0f;
            const float farFraction = cull.farPlaneDistance > 0.0f ? splits[s].splitFar / cull.farPlaneDistance : 1.0f;
            planeCounts[s] = CalculateShadowCasterCullingPlanes(cull.isOrthographic, slice, cull.clipToWorld,
                                                                cull.cameraPosition, kLightDirectional, lightDirection,
                                                                planes[s], skip, nearFraction, farFraction);
        }
    for (int i = 0; i < casterCount; ++i)
    {
        ShadowCasterRecord& caster = casters[i];
        int mask = all;
        if (caster.bounds != nullptr)
        {
            const AABB& box = *caster.bounds;
            const float casterRadius = Magnitude(box.m_Extent);
            // Shadows travel along the light, so only the distance across it matters; the depth
            // along the light is left out.
            const Vector2f centre(Dot(box.m_Center, right), Dot(box.m_Center, up));
            for (int s = 0; s < splitCount; ++s)
            {
                const ShadowSplit& split = splits[s];
                // The radius is set by the stable fit alone; close-fit splits rely on the plane
                // test.
                if (split.sphereRadius > 0.0f)
                {
                    const Vector2f cascade(Dot(split.sphereCenter, right), Dot(split.sphereCenter, up));
                    const float dx = centre.x - cascade.x, dy = centre.y - cascade.y;
                    const float reach = split.sphereRadius + casterRadius;
                    // Compared squared, without a root. Radii 10 and 2 reach 12: offsets of 9 and
                    // 9 give 162 against 144, and the caster leaves the split.
                    if (dx * dx + dy * dy > reach * reach)
                        mask &= ~(1 << s);
                }
                if (planeCounts[s] > 0 && !AABBInPlanes(box, planes[s], planeCounts[s]))
                    mask &= ~(1 << s);
            }
        }
        caster.splitMask = mask;
    }
}

void ComputeShadowMapMatrices(ShadowMapJobHeader& h)
{
    const Matrix4x4f zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (Matrix4x4f& m : h.worldToShadow)
    {
        m = zero;
        // The cleared matrix sends each position to one constant depth. Under reversed depth that
        // must be 1 instead of 0 to stay at the near end.
        if (h.reversedDepth)
            m.Get(2, 3) = 1.0f;
    }
    // Leaves the cleared matrices in place; the size and format chosen at creation still stand.
    if (h.casters.size() == 0)
        return;
    const float lightNear = h.light != nullptr ? h.light->m_Shadows.m_NearPlane : 0.0f;
    if (h.lightType == kLightDirectional)
    {
        const Matrix4x4f& l = h.light != nullptr ? h.light->m_LocalToWorld : Matrix4x4f::identity;
        ComputeDirectionalSplits(h, NormalizeSafe(l.GetAxisX(), Vector3f(1, 0, 0)),
                                 NormalizeSafe(l.GetAxisY(), Vector3f(0, 1, 0)));
        return;
    }
    const float nearPlane = ShadowNearPlane(h, lightNear);
    if (h.lightType == kLightPoint)
    {
        // One percent beyond the range, so that a surface right at the range is not clipped: range
        // 10 gives 10.1.
        const float farPlane = h.lightRange * 1.01f;
        // Each face lists its right, up and backward axes as matrix rows.
        static const float kFaces[6][3][3] = {
            {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
            {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
            {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
        for (int face = 0; face < 6; ++face)
        {
            Matrix4x4f rotation = Matrix4x4f::identity;
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    rotation.Get(row, column) = kFaces[face][row][column];
            Matrix4x4f translation;
            translation.SetTranslate(-h.lightPosition);
            h.cubeView[face] = rotation * translation;
            // The third row points backward, so it is negated to get the way the face looks: (-1,
            // 0, 0) gives (1, 0, 0) for face 0.
            h.cubeFaceDirections[face] = -Vector3f(kFaces[face][2][0], kFaces[face][2][1], kFaces[face][2][2]);
            // Six square views of 90 degrees meet at their edges and cover every direction around
            // the light.
            h.cubeProjection[face].SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
        }
        return;
    }
    Matrix4x4f flip;
    // The light's local frame looks along positive z and the view along negative z, so z is
    // mirrored.
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f& worldToLocal = h.light != nullptr ? h.light->m_WorldToLocal : Matrix4x4f::identity;
    h.spotView = flip * worldToLocal;
    // A cotangent of 1 is a half angle of 45 degrees, so a missing light gets a 90 degree cone.
    const float cotangent = h.light != nullptr ? h.light->m_CotanHalfSpotAngle : 1.0f;
    h.spotProjection.SetPerspectiveCotan(cotangent, nearPlane, h.lightRange);
    // Only entry 0 is used here; the others keep the cleared matrix.
    h.worldToShadow[0] = TextureBias() * AdjustShadowProjection(h.reversedDepth, h.spotProjection) * h.spotView;
}

namespace
{
void RunShadowMapJob(void* header)
{
    ShadowMapJob(*static_cast<ShadowMapJobHeader*>(header));
}
} // namespace

// Sorts the visible casters by renderer type and calls each type's listeners once, with one array
// of its renderers.
void InvokeShadowCasterVisibleCallbacks(const ShadowCasterCullResult& casters, const SceneCullingInput& input,
                                        const SharedLightData* light)
{
    (void)light;
    bool anyHandler = false;
    bool hasHandler[kCullingRendererTypeCount];
    for (int t = 0; t < kCullingRendererTypeCount; ++t)
    {
        hasHandler[t] = GetVisibleRendererCallbacks(t).GetCount() > 0;
        anyHandler = anyHandler || hasHandler[t];
    }
    // With no listeners the caster lists are not walked at all.
    if (!anyHandler)
        return;
    dynamic_array<BaseRenderer*> byType[kCullingRendererTypeCount];
    for (dynamic_array<BaseRenderer*>& list : byType)
        list.set_memory_label(kMemTempAlloc);
    for (int l = 0; l < kCullingListCount; ++l)
    {
        const CullingNodeList& nodes = input.lists[l];
        for (const int index : casters.casters[l])
        {
            if (index < 0 || index >= nodes.count || nodes.nodes == nullptr)
                continue;
            BaseRenderer* renderer = nodes.nodes[index].renderer;
            if (renderer == nullptr)
                continue;
            const int type = renderer->GetRendererType();
            // Types beyond the table or without a listener are dropped, so no list is built that
            // nobody reads.
            if (type < kCullingRendererTypeCount && hasHandler[type])
                byType[type].push_back(renderer);
        }
    }
    // The listeners read their fourth argument as a view matrix (the camera
    // cull's form), so they get the current camera's, not the light.
    CameraManager* manager = GetCameraManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const Matrix4x4f view = camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;
    for (int t = 0; t < kCullingRendererTypeCount; ++t)
        if (!byType[t].empty())
            GetVisibleRendererCallbacks(t).Invoke(byType[t].data(), int(byType[t].size()), camera, &view);
}

// Returns a header whose job is scheduled, or null when there are no receivers, casters or nodes,
// or no header could be made. The caller ends by passing it to ReleaseShadowMapJobHeader.
ShadowMapJobHeader* StartShadowMapJob(const ShadowCullData& cull, SharedLightData* light,
                                      const ShadowCasterCullResult& casters, const SceneCullingInput& input,
                                      const MinMaxBounds* receiverBounds, const ShadowMapSetupValues& values,
                                      const ShaderReplaceData& replacement)
{
    // Tested ahead of the callbacks, although creation tests it again, so listeners hear nothing
    // of a map without receivers.
    if (receiverBounds == nullptr || IsEmpty(*receiverBounds))
        return nullptr;
    // The renderer scene and the renderer modules learn which renderers the
    // map draws, and every renderer's cached data is brought up to date
    // before the job reads it.
    const dynamic_array<int>& staticCasters = casters.casters[kCullingListStatic];
    const dynamic_array<int>& dynamicCasters = casters.casters[kCullingListDynamic];
    GetGlobalCallbacks().afterSceneCulling.Invoke(staticCasters.data(), int(staticCasters.size()),
                                                  dynamicCasters.data(), int(dynamicCasters.size()));
    if (GetCameraCullingServices().updateAllRenderers != nullptr)
        GetCameraCullingServices().updateAllRenderers();
    InvokeShadowCasterVisibleCallbacks(casters, input, light);
    ShadowMapJobHeader* header = CreateShadowMapJobHeader(cull, light, receiverBounds, values);
    if (header == nullptr)
        return nullptr;
    RenderNodeVisibleLists lists;
    bool anyCaster = false;
    for (int l = 0; l < kCullingListCount; ++l)
    {
        const int count = int(casters.casters[l].size());
        // Borrows the index, node and bounds arrays without copying them.
        lists.lists[l] =
            RenderNodeVisibleList{casters.casters[l].data(), count, input.lists[l].nodes, input.lists[l].bounds};
        anyCaster = anyCaster || count > 0;
    }
    lists.lodData = input.lodData;
    lists.lodDataCount = input.lodDataCount;
    if (!anyCaster)
    {
        ReleaseShadowMapJobHeader(header);
        return nullptr;
    }
    PrepareRenderNodes(lists, 0, header->casterSource);
    // Visible casters may still yield no nodes; the header is then given back here, before a job
    // exists.
    if (header->casterSource.nodeCount == 0)
    {
        ReleaseShadowMapJobHeader(header);
        return nullptr;
    }
    // Has to be set before scheduling, since the job reads it while choosing sub-shaders.
    header->replacement = replacement;
    // From here the job owns the header's contents; nothing may read or change them until the
    // fence is synced.
    ScheduleJob(header->jobFence, &RunShadowMapJob, header, 0);
    return header;
}
