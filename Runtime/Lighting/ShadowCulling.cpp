/*
 * Works out, for one light, which scene nodes can throw a shadow into the visible range, and holds
 * the sizing and fading arithmetic for shadow maps. CullShadowCastersForLight turns the view
 * frustum and the light into a set of caster planes, splits each node list into ranges and filters
 * the ranges in jobs. Each job writes into its own slice of the shared result, so the lists must
 * be sized before the jobs are scheduled, and packing must wait for the fence. The plane building
 * runs first, on the calling thread, because the jobs read its output.
 */
#include "Runtime/Lighting/ShadowCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"

namespace
{
// Outward clip-space normals of the six frustum planes; their sums name the
// frustum's corners and edges.
const Vector3f kClipNormals[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                                  Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
// Side planes in the order that walks round the frustum: left, bottom,
// right, top.
const int kSideCycle[4] = {0, 2, 1, 3};

// Collects caster planes into the caller's array, which must have room for kMaxShadowCasterPlanes.
// It is an aggregate filled by position in CalculateShadowCasterCullingPlanes, so the order of the
// fields matters.
struct PlaneBuilder
{
    bool orthographic;
    const Plane* frustum;
    const Matrix4x4f& clipToWorld;
    Vector3f cameraPosition;
    bool directional;
    Vector3f lightVector;
    float nearFraction;
    float farFraction;
    Plane* out;
    int count = 0;

    // Two adjacent dropped faces leave four kept planes and six silhouette edges, which fills the
    // ten slots exactly. A plane left out at the limit only lets more casters through, because a
    // node has to pass every stored plane.
    bool Full() const { return count >= kMaxShadowCasterPlanes; }
    void Store(const Plane& plane)
    {
        if (!Full())
            out[count++] = plane;
    }

    // Turns a clip-space corner with components of -1 or 1 into a world position by the inverse
    // view-projection and the divide by w. A w near zero has no finite position and gives the
    // world origin instead.
    Vector3f Corner(const Vector3f& clip) const
    {
        const float* m = clipToWorld.GetPtr();
        const float x = m[0] * clip.x + m[4] * clip.y + m[8] * clip.z + m[12];
        const float y = m[1] * clip.x + m[5] * clip.y + m[9] * clip.z + m[13];
        const float z = m[2] * clip.x + m[6] * clip.y + m[10] * clip.z + m[14];
        const float w = m[3] * clip.x + m[7] * clip.y + m[11] * clip.z + m[15];
        if (std::fabs(w) < 1e-7f)
            return Vector3f(0, 0, 0);
        Vector3f world(x / w, y / w, z / w);
        if (!orthographic)
        {
            // The z sign tells near from far. With a far fraction of 0.15, a far corner 1000 units
            // from the camera is pulled in to 150 units along the same ray.
            const float fraction = clip.z < 0.0f ? nearFraction : farFraction;
            world = cameraPosition + (world - cameraPosition) * fraction;
        }
        return world;
    }

    // The plane through the edge where planes a and b meet, running from
    // its end on the c side's opposite to its end on c.
    void StoreEdgePlane(int a, int b, int c)
    {
        // The sum of two normals is the middle of their shared edge, and adding or subtracting the
        // third gives its ends: left + bottom is (-1, -1, 0), and with c = far the edge runs from
        // (-1, -1, -1) to (-1, -1, 1). So c must be neither a or b nor the opposite of one of
        // them.
        const Vector3f edgeClip = kClipNormals[a] + kClipNormals[b];
        const Vector3f first = Corner(edgeClip - kClipNormals[c]);
        const Vector3f second = Corner(edgeClip + kClipNormals[c]);
        Vector3f edge = second - first;
        const float length = Magnitude(edge);
        edge = length < 0.00001f ? Vector3f(0, 0, 0) : edge / length;
        // The plane has to hold both the edge and the light's ray, so its normal is perpendicular
        // to both. For a positional light the ray runs from the edge's first corner to the light.
        const Vector3f cross = Cross(edge, directional ? lightVector : lightVector - first);
        const float crossLength = Magnitude(cross);
        // A collapsed edge, or one that points along the light's ray, spans no plane and adds
        // none.
        if (crossLength < 0.001f)
            return;
        Vector3f normal = cross / crossLength;
        // Keep the frustum inside: the plane faces the way the two planes do.
        if (Dot(normal, frustum[a].normal + frustum[b].normal) < 0.0f)
            normal = -normal;
        // This distance makes the plane pass through the first corner, since normal·first +
        // distance is then 0.
        Store(Plane(normal, -Dot(normal, first)));
    }
};
} // namespace

// Works in two passes: the first keeps the frustum planes that no outside caster can shadow
// across, the second closes the gaps left by the dropped planes with planes through the silhouette
// edges. A skipped plane stays unusable, so it takes part in no edge either.
int CalculateShadowCasterCullingPlanes(bool orthographic, const Plane* frustumPlanes, const Matrix4x4f& clipToWorld,
                                       const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                       Plane* outPlanes, const bool* skip, float nearFraction, float farFraction)
{
    PlaneBuilder builder{orthographic, frustumPlanes, clipToWorld, cameraPosition, lightType == kLightDirectional,
                         lightVector,  nearFraction,  farFraction, outPlanes};
    auto skipped = [&](int i) { return skip != nullptr && skip[i]; };
    bool facing[6] = {};
    bool usable[6] = {};
    for (int i = 0; i < 6 && !builder.Full(); ++i)
    {
        if (skipped(i))
            continue;
        const Plane& plane = frustumPlanes[i];
        if (builder.directional)
        {
            // A plane is kept when the light travels out through it, as a caster beyond it then
            // shadows only what lies further out. For light going straight down, (0, -1, 0), a
            // bottom plane with inward normal (0, 1, 0) gives -1 and is kept; a top plane gives 1
            // and is dropped, so casters above the view still count.
            facing[i] = Dot(plane.normal, lightVector) < 0.0f;
            usable[i] = true;
            if (facing[i])
                builder.Store(plane);
            continue;
        }
        const float t = plane.GetDistanceToPoint(lightVector);
        // The light is clearly outside this plane, so casters between it and the frustum may lie
        // outside too. The plane is not stored, but its edges can still be silhouettes.
        if (t <= -0.01f)
        {
            facing[i] = false;
            usable[i] = true;
            continue;
        }
        facing[i] = true;
        // Within 0.01 of the plane the light is too close for a stable edge plane, so the plane is
        // stored but its edges are ruled out.
        usable[i] = t >= 0.01f;
        // A light just behind the plane: move the plane onto the light.
        builder.Store(Plane(plane.normal, t < 0.0f ? plane.distance - t : plane.distance));
    }
    // An edge is on the outline seen from the light when exactly one of its two planes is kept.
    auto silhouette = [&](int a, int b) { return facing[a] != facing[b] && usable[a] && usable[b]; };
    // The four edges that run from near to far, each between neighbouring sides; 5 is the far
    // plane, so each runs towards its far corner.
    for (int k = 0; k < 4 && !builder.Full(); ++k)
    {
        const int a = kSideCycle[k];
        const int b = kSideCycle[(k + 1) % 4];
        if (!skipped(a) && silhouette(a, b))
            builder.StoreEdgePlane(a, b, 5);
    }
    // The edges round the near and the far rectangle. The next side in the cycle is always a
    // neighbour of b, never its opposite, so it names a real corner.
    for (int cap : {4, 5})
    {
        if (skipped(cap))
            continue;
        for (int k = 0; k < 4 && !builder.Full(); ++k)
        {
            const int b = kSideCycle[k];
            if (silhouette(cap, b))
                builder.StoreEdgePlane(cap, b, kSideCycle[(k + 1) % 4]);
        }
    }
    return builder.count;
}

namespace
{
// Rounds up: 500 gives 512, 512 stays 512, and 1 or less gives 1. Stopping at 2^30 keeps the
// doubling from overflowing an int.
int NextPowerOfTwo(int value)
{
    int size = 1;
    while (size < value && size < (1 << 30))
        size <<= 1;
    return size;
}

// One range of one culling list, filtered by a job into its own slice.
struct CasterCullRange
{
    // Start is both the first node of the range and the first output slot of its slice; kept is
    // how many indices the job leaves at the front of that slice.
    int list = 0;
    UInt64 start = 0;
    UInt64 count = 0;
    int kept = 0;
    MinMaxBounds bounds;
};

// What all the jobs of one cull share. It holds references and a pointer to the caller's data, so
// it and they must outlive the jobs; the caller waits on the fence before it returns.
struct CasterCullJobs
{
    CasterCullJobs(const SceneCullingInput& cullInput, const ShadowCasterCullParameters& cullParams,
                   const Plane* casterPlanes, int casterPlaneCount, int type, bool bounds, ShadowCasterCullResult& out)
        : input(cullInput), params(cullParams), planes(casterPlanes), planeCount(casterPlaneCount), lightType(type),
          wantBounds(bounds), result(out)
    {
    }
    const SceneCullingInput& input;
    const ShadowCasterCullParameters& params;
    const Plane* planes;
    int planeCount;
    int lightType;
    bool wantBounds;
    ShadowCasterCullResult& result;
    CasterCullRange ranges[kCullingListCount * kMaxJobRanges];
    int rangeCount = 0;
};

// Runs the cheap plane test for the whole range first, then hands the survivors to the cull for
// the light's type. The indices written are positions in the whole node list, not in the range, so
// they need no correction when packed.
void CullCasterRange(void* userData, unsigned index)
{
    CasterCullJobs& jobs = *static_cast<CasterCullJobs*>(userData);
    CasterCullRange& range = jobs.ranges[index];
    const CullingNodeList& nodes = jobs.input.lists[range.list];
    // The list starts empty on top of the range's own slice; at most count indices go in, so it
    // cannot reach the next slice.
    IndexList list(jobs.result.casters[range.list].data() + range.start, 0);
    for (UInt64 i = range.start; i < range.start + range.count; ++i)
        if (AABBInPlanes(nodes.bounds[i], jobs.planes, jobs.planeCount))
            list.indices[list.size++] = int(i);
    if (jobs.lightType == kLightSpot)
        CullCasterListBySpotFrustum(list, nodes.nodes, nodes.bounds, jobs.params);
    else if (jobs.lightType == kLightPoint)
        CullCasterListBySphere(list, nodes.nodes, nodes.bounds, jobs.params);
    else
        CullCasterList(list, nodes.nodes, nodes.bounds, jobs.params);
    range.kept = list.size;
    if (jobs.wantBounds && list.size > 0)
        range.bounds = BoundsOfNodeList(nodes.bounds, list);
}
} // namespace

// Rounds the covered pixels up to a power of two, halves it per quality step, then applies a floor
// and a limit from memory and device. An explicit resolution is only rounded up and skips all of
// that.
int CalculateShadowMapSize(const ShadowCullData& data, int lightType, const Vector2f& screenFraction, int qualityShift,
                           int explicitResolution)
{
    if (explicitResolution > 0)
        return NextPowerOfTwo(explicitResolution);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool largeMemory = caps.graphicsMemorySize >= 480.0f;
    const float width = data.viewWidth;
    const float height = data.viewHeight;
    const int shift = std::clamp(qualityShift, 0, 30);
    switch (lightType)
    {
    case kLightSpot:
    {
        // Covering half of a 1080 high view gives 540 * 2 = 1080, rounded up to 2048; a shift of 1
        // makes it 1024.
        const int size =
            NextPowerOfTwo(int(std::max(screenFraction.x * width, screenFraction.y * height) * 2.0f)) >> shift;
        const int limit = std::min(largeMemory ? 2048 : 1024, caps.maxRenderBufferSize);
        return size < 16 ? 16 : std::min(size, limit);
    }
    case kLightDirectional:
    {
        // The screen fraction plays no part here. A 1920 wide view gives 7296, rounded up to 8192.
        // The shift counts twice: it halves the size and, from 1 on, also halves the limit, so
        // with large memory this ends at 4096 for shift 0 and at 2048 for shift 1.
        const int size = NextPowerOfTwo(int(float(int(std::max(width, height))) * 3.8f)) >> shift;
        const int limit =
            std::min(largeMemory ? (shift == 0 ? 4096 : 2048) : (shift == 0 ? 2048 : 1024), caps.maxRenderBufferSize);
        return size < 32 ? 32 : std::min(size, limit);
    }
    case kLightPoint:
    {
        const int size = NextPowerOfTwo(int(std::max(screenFraction.x * width, screenFraction.y * height))) >> shift;
        const int limit = std::min(largeMemory ? 1024 : 512, caps.maxCubemapSize);
        return size < 16 ? 16 : std::min(size, limit);
    }
    default:
        return 128;
    }
}

// The last two components are a scale and an offset for a depth. With distance and fadeEnd both
// 150 the band is 30, giving 1/30 and -4: depth 120 maps to 0 and depth 150 to 1. Distance must be
// above 0 whenever fadeEnd is.
Vector4f ComputeShadowFadeParams(float cameraFar, float strength, float distance, float fadeEnd)
{
    if (fadeEnd <= 0.0f)
        return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    const float band = 0.2f * distance;
    return Vector4f(1.0f - strength, cameraFar / distance, 1.0f / band, -(fadeEnd - band) / band);
}

// Without sphere culling the centre is still returned but marked by w = 0, and the radius falls
// back to the shadow distance.
void GetShadowCullSphere(const ShadowCullData& data, Vector4f& sphere, float& distance, float& radius)
{
    sphere = Vector4f(data.shadowCullCenter, data.useSphereCulling ? 1.0f : 0.0f);
    distance = data.shadowDistance;
    radius = data.useSphereCulling ? data.shadowCullRadius : data.shadowDistance;
}

// A list added to kCullingListCount needs its own initializer here to get the same memory label.
ShadowCasterCullResult::ShadowCasterCullResult()
    : casters{dynamic_array<int>(kMemTempJobAlloc), dynamic_array<int>(kMemTempJobAlloc),
              dynamic_array<int>(kMemTempJobAlloc), dynamic_array<int>(kMemTempJobAlloc),
              dynamic_array<int>(kMemTempJobAlloc)}
{
}

void CullShadowCastersForLight(const SceneCullingInput& input, const ShadowCullData& cull, const SharedLightData& light,
                               bool shadowmaskMode, bool wantBounds, ShadowCasterCullResult& result)
{
    const int type = light.m_Type;
    const Vector3f lightVector = type == kLightDirectional
                                     ? NormalizeSafe(light.m_LocalToWorld.GetAxisZ(), Vector3f(0, 0, 1))
                                     : light.m_LocalToWorld.GetPosition();
    // Pulls the far corners in to the shadow distance: 150 of a far plane at 1000 gives 0.15.
    // Without a far distance the corners stay where they are.
    const float farFraction = cull.farPlaneDistance > 0.0f ? cull.shadowDistance / cull.farPlaneDistance : 1.0f;
    result.planeCount = CalculateShadowCasterCullingPlanes(cull.isOrthographic, cull.shadowCullPlanes, cull.clipToWorld,
                                                           cull.cameraPosition, type, lightVector, result.planes,
                                                           nullptr, 1.0f, farFraction);
    ShadowCasterCullParameters params;
    params.cullData = &cull;
    params.lightCullingMask = light.m_CullingMask;
    params.skipLightmapped =
        LightSkipsLightmappedCasters(type, UInt32(light.lightmappingMask), light.occlusionMaskChannel, shadowmaskMode);
    params.lightSphere = Sphere(lightVector, light.m_Range);
    if (type == kLightSpot)
    {
        // World positions go into light space, have z flipped because the light looks along +z and
        // the projection along -z, and are then projected. The aspect of 1 makes the frustum a
        // square around the cone.
        Matrix4x4f projection, flip;
        projection.SetPerspective(light.m_SpotAngle, 1.0f, 0.0001f, light.m_Range);
        flip.SetScale(Vector3f(1, 1, -1));
        params.spotViewProjection = projection * flip * light.m_WorldToLocal;
        ExtractProjectionPlanes(params.spotViewProjection, params.spotPlanes);
    }
    // Each range of each list is a job writing only its own slice of the
    // list's output and its own bounds; the slices are packed in order once
    // all of them are done, so the result does not depend on the workers.
    CasterCullJobs jobs(input, params, result.planes, result.planeCount, type, wantBounds, result);
    for (int l = 0; l < kCullingListCount; ++l)
    {
        const CullingNodeList& nodes = input.lists[l];
        result.casters[l].clear();
        if (nodes.count <= 0 || nodes.nodes == nullptr || nodes.bounds == nullptr)
            continue;
        // Sized for the case that every node is kept, and before any job starts, so the slices
        // stay put while the jobs write to them.
        result.casters[l].resize_uninitialized(size_t(nodes.count));
        JobRange ranges[kMaxJobRanges];
        const int rangeCount = SplitIntoJobRanges(ranges, nodes.count, 4096);
        for (int r = 0; r < rangeCount; ++r)
        {
            CasterCullRange& range = jobs.ranges[jobs.rangeCount++];
            range.list = l;
            range.start = ranges[r].start;
            range.count = ranges[r].count;
        }
    }
    result.casterBounds = MinMaxBounds();
    if (jobs.rangeCount == 0)
        return;
    JobFence fence;
    ScheduleJobForEach(fence, &CullCasterRange, &jobs, jobs.rangeCount, nullptr, kJobScheduleImmediate);
    SyncJobFence(fence);
    int kept[kCullingListCount] = {};
    // Ranges are packed in ascending order, so the packed part never runs past the start of the
    // slice being read. If the first 4096 nodes keep 100 and the next range keeps 50, slots 4096
    // to 4145 move to 100 to 149.
    for (int r = 0; r < jobs.rangeCount; ++r)
    {
        const CasterCullRange& range = jobs.ranges[r];
        int* out = result.casters[range.list].data();
        std::copy(out + range.start, out + range.start + range.kept, out + kept[range.list]);
        kept[range.list] += range.kept;
        // A job that kept nothing has not set its bounds, so they must stay out of the union.
        if (range.kept > 0 && wantBounds)
            UnionBoundsList(&range.bounds, 1, &result.casterBounds);
    }
    // Cuts off the unused slots; a list without nodes ends up empty.
    for (int l = 0; l < kCullingListCount; ++l)
        result.casters[l].resize_uninitialized(size_t(kept[l]));
}
