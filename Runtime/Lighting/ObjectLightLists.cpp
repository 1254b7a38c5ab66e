/*
 * Builds, per render node, the list of lights that touch it, sorted by score.
 * ScheduleObjectLightLists decides on the calling thread which nodes need a list, splits the nodes
 * into ranges and queues ListJob over them; Combine then joins the ranges' arrays into the output
 * and frees the shared JobData. A ListJob writes just the arrays of its own range, so the jobs
 * need no lock between them. AddObjectLight and SpotLightMissesObject hold the scoring and the
 * spot test and are also callable from outside.
 */
#include "Runtime/Lighting/ObjectLightLists.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace ObjectLightListsDetail
{
// Indices below this count as lightmapped, so 0xFFFE and 0xFFFF both fail the tests that compare
// with it.
const UInt16 kLightmapNone = 0xFFFE;

struct JobData
{
    // Read by NodeNeedsList while scheduling; the jobs look at the finished needs flags instead.
    const ObjectLightListInputs* inputs;
    const RenderNode* nodes;
    // Points into the camera list's own storage, so the records must not be resized before the
    // jobs are done.
    const CameraLightRecord* lights;
    // First record and count of the five groups: directional, spot, point,
    // off-screen spot, off-screen point.
    int groupStart[5];
    int groupCount[5];
    ObjectLightLists* out;
    dynamic_array<UInt8> needs;
    JobRange ranges[kMaxJobRanges];
    // Indexed by job range, not by node. The offsets count from the start of the same range's
    // entries until Combine rebases them.
    dynamic_array<ObjectLightEntry> entries[kMaxJobRanges];
    dynamic_array<UInt32> offsets[kMaxJobRanges];
    int rangeCount;
};

bool NodeNeedsList(const JobData& data, const RenderNode& node, const CameraLightList& lights)
{
    const ObjectLightListInputs& in = *data.inputs;
    if (in.renderingPath < 2)
        return true;
    const UInt16 lightmap = node.lightmapIndex[0];
    if (in.maxSimultaneousRenderTargets <= 4 && lightmap != 0xFFFF)
        return true;
    // Takes record 0 as the main light, so the light list has to keep it first.
    if (lights.hasMainLight && !lights.records.empty() && lights.records[0].bakeType == 1 && lightmap < kLightmapNone)
        return true;
    // The callback runs on the scheduling thread, not inside a job. Without one, a node that
    // reaches this line gets an empty list.
    return in.needsForward != nullptr && in.needsForward(in.needsForwardData, node, in.renderingPath);
}

bool PointLightTouches(const CameraLightRecord& light, UInt32 mask, bool lightmapped, const RenderNode& node)
{
    if ((light.cullingMask & mask) == 0 || (lightmapped && light.bakeType != 0))
        return false;
    const Sphere sphere(Vector3f(light.positionAndRange.x, light.positionAndRange.y, light.positionAndRange.z),
                        light.positionAndRange.w);
    // The world box is the cheap first test; the local box under the node's matrix then rejects
    // spheres that reach only the loose corners of a rotated object's world box.
    return SphereAABBOverlap(node.worldAABB, sphere) &&
           SphereTransformedAABBOverlap(node.localAABB, node.worldMatrix, node.transformType, sphere);
}

void AddGroups(const JobData& data, const RenderNode& node, int firstGroup, dynamic_array<ObjectLightEntry>& list)
{
    const UInt32 mask = 1u << (node.layer & 31);
    const Vector3f& centre = node.worldAABB.m_Center;
    const bool lightmapped = node.lightmapIndex[0] < kLightmapNone;
    for (int g = firstGroup; g < 5; ++g)
    {
        // Starting at 0 covers groups 0 to 2 and starting at 3 covers 3 and 4, so ListJob's two
        // calls visit each group once and can tell off-screen lights apart.
        if (firstGroup == 0 && g == 3)
            break;
        for (int k = 0; k < data.groupCount[g]; ++k)
        {
            // Entries store the index into the whole camera list, not the position inside the
            // group.
            const int index = data.groupStart[g] + k;
            const CameraLightRecord& light = data.lights[index];
            bool touches;
            if (g == 0)
                touches = (light.cullingMask & mask) != 0 && !(lightmapped && light.bakeType != 0);
            else if (g == 1 || g == 3)
                touches = !SpotLightMissesObject(light, mask, lightmapped, node);
            else
                touches = PointLightTouches(light, mask, lightmapped, node);
            if (touches)
                AddObjectLight(data.lights, centre, index, list);
        }
    }
}

void ListJob(void* userData, unsigned index)
{
    JobData& data = *static_cast<JobData*>(userData);
    const JobRange& range = data.ranges[index];
    dynamic_array<ObjectLightEntry>& list = data.entries[index];
    dynamic_array<UInt32>& offsets = data.offsets[index];
    list.reserve(size_t(range.count) * 5);
    offsets.resize_uninitialized(size_t(range.count));
    for (UInt64 i = 0; i < range.count; ++i)
    {
        const size_t first = list.size();
        // Written before the skip below, so a node without a list still has a start, equal to the
        // next node's, and its count reads as 0.
        offsets[i] = UInt32(first);
        const UInt64 n = range.start + i;
        if (!data.needs[n])
            continue;
        const RenderNode& node = data.nodes[n];
        AddGroups(data, node, 0, list);
        const size_t beforeOffScreen = list.size();
        AddGroups(data, node, 3, list);
        // Sorts this node's slice alone. The sort is stable, so on equal scores an on-screen light
        // stays ahead of an off-screen one.
        std::stable_sort(list.begin() + first, list.end(),
                         [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.score > b.score; });
        if (list.size() > beforeOffScreen)
            offsets[i] |= ObjectLightLists::kOffScreenBit;
    }
}

void Combine(void* userData)
{
    JobData* data = static_cast<JobData*>(userData);
    ObjectLightLists& out = *data->out;
    size_t total = 0;
    for (int r = 0; r < data->rangeCount; ++r)
        total += data->entries[r].size();
    out.entries.clear();
    out.entries.reserve(total);
    out.offsets.clear();
    for (int r = 0; r < data->rangeCount; ++r)
    {
        // Rebases a range's offsets by the entries already joined. With 7 entries before it, a
        // local offset of 3 with the off-screen bit becomes 0x8000000A. The bit is masked off for
        // the sum and put back after, and ranges must be joined in node order because offsets are
        // looked up by node.
        const UInt32 base = UInt32(out.entries.size());
        for (UInt32 offset : data->offsets[r])
            out.offsets.push_back(((offset & ObjectLightLists::kOffsetMask) + base) |
                                  (offset & ObjectLightLists::kOffScreenBit));
        for (const ObjectLightEntry& entry : data->entries[r])
            out.entries.push_back(entry);
    }
    out.offsets.push_back(UInt32(total));
    DeleteWithLabel(data, kMemTempJobAlloc);
}
} // namespace ObjectLightListsDetail

void AddObjectLight(const CameraLightRecord* lights, const Vector3f& objectCentre, int lightIndex,
                    dynamic_array<ObjectLightEntry>& list)
{
    const CameraLightRecord& light = lights[lightIndex];
    float score = light.importance;
    if (light.lightType == kLightDirectional)
    {
        // Directional lights have no distance falloff here; a shadowed one with importance 0.5
        // scores 8 before the bias.
        if (light.lightData != nullptr && light.lightData->m_Shadows.m_Type != 0)
            score *= 16.0f;
    }
    else
    {
        const Vector3f position(light.positionAndRange.x, light.positionAndRange.y, light.positionAndRange.z);
        const float range = light.positionAndRange.w;
        // The attenuation call works on four lights at once. Lane 0 holds this light; the others
        // are filler with a nonzero range, and their results are not read.
        const float squaredDistances[4] = {SqrMagnitude(objectCentre - position), 0.0f, 0.0f, 0.0f};
        const float squaredRanges[4] = {range * range, 1.0f, 1.0f, 1.0f};
        float attenuation[4];
        GetLightImportanceAttenuation(squaredDistances, squaredRanges, attenuation);
        score *= attenuation[0];
    }
    // The bias is added after the attenuation, so distance does not shrink it.
    list.push_back({lightIndex, score + GetRenderModeImportanceBias(light.renderMode)});
}

bool SpotLightMissesObject(const CameraLightRecord& light, UInt32 layerMask, bool isLightmapped, const RenderNode& node)
{
    if ((isLightmapped && light.bakeType != 0) || (light.cullingMask & layerMask) == 0 ||
        !AABBsOverlap(node.worldAABB, light.bounds))
        return true;
    const SharedLightData& data = *light.lightData;
    const float range = light.positionAndRange.w;
    // Keeps the planes apart for tiny ranges: range 0 gives near 0.0001 and far 0.0002, while
    // range 100 gives near 0.001.
    const float nearPlane = std::max(range * 1e-5f, 1e-4f);
    const float farPlane = std::max(range, nearPlane + 1e-4f);
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(data.m_CotanHalfSpotAngle, nearPlane, farPlane);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    // Read from right to left: node local, world, light local, z negated, clip. Starting in node
    // space makes the extracted planes fit localAABB directly. The frustum is a square pyramid
    // around the cone, so an object in its corners still counts as touched.
    const Matrix4x4f toClip = projection * flip * data.m_WorldToLocal * node.worldMatrix;
    Plane planes[6];
    ExtractProjectionPlanes(toClip, planes);
    return !AABBInSixPlanes(node.localAABB, planes);
}

void ScheduleObjectLightLists(JobFence& fence, const ObjectLightListInputs& inputs, const RenderNode* nodes,
                              int nodeCount, const CameraLightList& lights, ObjectLightLists& out)
{
    using namespace ObjectLightListsDetail;
    const int lightCount = int(lights.records.size());
    if (nodeCount <= 0 || lightCount == 0)
        return;
    JobData* data = NewWithLabel<JobData>(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): the objects get no lights.
    if (data == nullptr)
        return;
    data->inputs = &inputs;
    data->nodes = nodes;
    data->lights = lights.records.data();
    data->out = &out;
    const int counts[5] = {lights.directionalCount, lights.visibleSpotCount, lights.visiblePointCount,
                           lights.offScreenSpotCount, lights.offScreenPointCount};
    int start = 0;
    for (int g = 0; g < 5; ++g)
    {
        // Running sums, which rely on the records being stored in this group order: counts 1, 2,
        // 3, 0, 4 give starts 0, 1, 3, 6, 6.
        data->groupStart[g] = start;
        data->groupCount[g] = counts[g];
        start += counts[g];
    }
    data->needs.resize_uninitialized(size_t(nodeCount));
    for (int n = 0; n < nodeCount; ++n)
        data->needs[n] = NodeNeedsList(*data, nodes[n], lights) ? 1 : 0;
    const long long pairs = (long long)nodeCount * lightCount;
    // Aims at about 500 node-light pairs a job, rounded up: 1000 nodes and 3 lights give 3000
    // pairs, 6 jobs and 166 nodes per job. With few nodes and many lights the division can reach
    // 0, hence the minimum of 1.
    const int jobs = int((pairs + 499) / 500);
    const int perJob = std::max(1, nodeCount / std::max(jobs, 1));
    data->rangeCount = SplitIntoJobRanges(data->ranges, nodeCount, perJob);
    ScheduleJobForEach(fence, &ListJob, data, data->rangeCount, &Combine, kJobScheduleImmediate);
}
