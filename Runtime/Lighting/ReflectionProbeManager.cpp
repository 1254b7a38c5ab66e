/*
 * Holds the single reflection probe manager: it publishes the boxes and shading data of the active
 * cube probes in two parallel arrays and picks, for one renderer, up to two probes and a blend
 * weight. Create hooks RunFrameStep into the camera code, and each run schedules probes, rebuilds
 * the arrays and then executes captures. Each probe stores its row in the arrays, so the two sides
 * agree only as of the last UpdateSampleData. ComputeBlendInfo reads just the arrays passed to it,
 * so it works the same on the live data and on a ReflectionProbeSnapshot.
 */
#include "Runtime/Lighting/ReflectionProbeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ITerrainManager.h"

namespace ReflectionProbeManager_cpp
{
// Set only by Create and reset to null by Destroy; RunFrameStep and OnActiveSceneChanged do
// nothing while it is null.
ReflectionProbeManager* gManager = nullptr;

// Returns null for the none ID and also for an ID whose object is no Texture, since the cast then
// fails; callers must cope with null.
Texture* ResolveTexture(InstanceID id)
{
    return id == kInstanceIDNone ? nullptr : dynamic_cast<Texture*>(PPtr<Object>::Dereference(id));
}

// A missing texture maps to the black cube, so a row without a texture still carries a usable GPU
// ID.
SInt32 GpuID(Texture* texture)
{
    if (texture != nullptr)
        return SInt32(texture->GetTextureID().m_ID);
    return SInt32(GetBlackCubeTextureID().m_ID);
}

Vector3f Translation(const Matrix4x4f& m)
{
    return m.GetPosition();
}

// A probe that overlaps the lookup box, with the keys it is ranked by. The weight here is an
// overlap volume, not a blend factor; an anchor probe is entered with weight 1 and distance 0.
struct ProbeCandidate
{
    // Index into the parallel arrays. GetClosestProbes leaves it at 0 and carries the probe
    // pointer beside the candidate instead.
    size_t row;
    float weight;
    int importance;
    float distance;
};

// Ranks by higher importance, then larger overlap, then nearer centre. Overlaps count as equal
// while their squared difference is at most 0.00001: volumes 8.000 and 8.002 fall through to the
// distance, 8.00 and 8.01 do not.
bool CandidateBefore(const ProbeCandidate& a, const ProbeCandidate& b)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const float d = a.weight - b.weight;
    if (d * d > 0.00001f)
        return a.weight > b.weight;
    return a.distance < b.distance;
}

// Left squared because ranking needs only the order, which the root would not change.
float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Touching faces count as inside, so two equal boxes are inside each other.
bool Inside(const AABB& inner, const AABB& outer)
{
    const Vector3f iMin = inner.GetMin(), iMax = inner.GetMax(), oMin = outer.GetMin(), oMax = outer.GetMax();
    return iMin.x >= oMin.x && iMin.y >= oMin.y && iMin.z >= oMin.z && iMax.x <= oMax.x && iMax.y <= oMax.y &&
           iMax.z <= oMax.z;
}

// Takes the union of both boxes by their corners and converts it back to centre and half size. On
// one axis, a box from -1 to 1 and bounds from 0.5 to 3 give -1 to 3, so centre 1 and half size 2.
void GrowToHold(ReflectionProbeBlend::Probe& entry, const AABB& bounds)
{
    Vector3f lo = entry.boxCenter - entry.boxHalfSize, hi = entry.boxCenter + entry.boxHalfSize;
    for (const Vector3f& p : {bounds.GetMin(), bounds.GetMax()})
    {
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    entry.boxCenter = (lo + hi) * 0.5f;
    entry.boxHalfSize = (hi - lo) * 0.5f;
}

// After the off-screen cameras: new every-frame updates, fresh arrays, then
// this frame's capture steps.
void RunFrameStep()
{
    if (gManager == nullptr)
        return;
    // Scheduling comes first so that the steps it adds can run in the ProcessUpdates below. The
    // rebuild must precede the captures too, because it gives each probe the row that a finishing
    // capture writes to.
    gManager->ScheduleEveryFrameProbes();
    gManager->UpdateSampleData();
    gManager->ProcessUpdates();
}

// Adapts FindAnchorProbe to the render node hook, which takes the row, importance and box; the
// returned probe pointer is dropped.
void LookUpAnchorProbe(const Transform* anchor, const AABB& rendererBounds, AABB& lookupBounds, SInt16& anchorRow,
                       SInt16& anchorImportance)
{
    ReflectionProbeManager::FindAnchorProbe(anchor, rendererBounds, lookupBounds, anchorRow, anchorImportance);
}
} // namespace ReflectionProbeManager_cpp

ReflectionProbeManager* GetReflectionProbeManager()
{
    return ReflectionProbeManager_cpp::gManager;
}

ReflectionProbeManager::ReflectionProbeManager()
    : m_ActiveProbes(kMemDynamicArray), m_Pool(kMemDynamicArray), m_Immediate(kMemDynamicArray),
      m_Culling(kMemRenderer), m_Samples(kMemRenderer)
{
    m_DefaultBlend = ReflectionProbeBlendInfo();
    // The decode values stay zero until the first UpdateSampleData replaces them.
    for (ReflectionProbeBlend::Probe& p : m_DefaultBlend.probes)
        p.hdrDecode = Vector4f(0, 0, 0, 0);
    m_DefaultBlend.weight = 0.0f;
}

ReflectionProbeManager::~ReflectionProbeManager()
{
    // Textures go with their scene objects; only the entries are freed.
    for (RealtimeProbeTargets* targets : m_Pool)
        DeleteWithLabel(targets, kMemRenderer);
}

void ReflectionProbeManager::Create()
{
    using namespace ReflectionProbeManager_cpp;
    // A second call keeps the existing manager and does not register the hooks again.
    if (gManager != nullptr)
        return;
    gManager = new ReflectionProbeManager();
    GetGlobalCallbacks().activeSceneChanged.Register(&ReflectionProbeManager::OnActiveSceneChanged);
    SetCameraAfterOffscreenStep(&RunFrameStep);
    SetRenderNodeAnchorProbeLookup(&LookUpAnchorProbe);
}

void ReflectionProbeManager::Destroy()
{
    using namespace ReflectionProbeManager_cpp;
    if (gManager == nullptr)
        return;
    GetGlobalCallbacks().activeSceneChanged.Unregister(&ReflectionProbeManager::OnActiveSceneChanged);
    SetCameraAfterOffscreenStep(nullptr);
    SetRenderNodeAnchorProbeLookup(nullptr);
    // Probes can outlive the manager. Their row and held targets refer to arrays and pool entries
    // that the delete below frees, so both are reset first.
    for (ReflectionProbe* probe : gManager->m_ActiveProbes)
    {
        probe->SetDataIndex(-1);
        probe->SetHeldTargets(nullptr);
    }
    delete gManager;
    gManager = nullptr;
}

// Frees the pool entries that no probe holds, together with their textures; a probe in the middle
// of an update keeps its pair across the scene change.
void ReflectionProbeManager::OnActiveSceneChanged(DazazScene*, DazazScene*)
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->ReleasePooledTargets(true);
}

// Does not look for duplicates, and Unregister removes only the first match, so a probe must be
// registered once. It gets its row at the next UpdateSampleData.
void ReflectionProbeManager::Register(ReflectionProbe* probe)
{
    m_ActiveProbes.push_back(probe);
}

bool ReflectionProbeManager::IsActive(const ReflectionProbe* probe) const
{
    return std::find(m_ActiveProbes.begin(), m_ActiveProbes.end(), probe) != m_ActiveProbes.end();
}

// Undoes everything the manager keeps for the probe: row, list entry, waiting steps and held
// targets. An ID that does not resolve to a probe changes nothing.
void ReflectionProbeManager::Unregister(InstanceID id)
{
    ReflectionProbe* probe = dynamic_cast<ReflectionProbe*>(PPtr<Object>::Dereference(id));
    if (probe == nullptr)
        return;
    // With -1, FindAnchorProbe and UpdateSampleTexture pass over the probe.
    probe->SetDataIndex(-1);
    for (size_t i = 0; i < m_ActiveProbes.size(); ++i)
        if (m_ActiveProbes[i] == probe)
        {
            // The last probe fills the gap, which avoids shifting the list but changes its order;
            // the moved probe therefore gets another row at the next rebuild.
            m_ActiveProbes[i] = m_ActiveProbes.back();
            m_ActiveProbes.pop_back();
            break;
        }
    // Steps hold raw probe pointers, so none may stay in either list after the probe has left.
    m_Immediate.erase(std::remove_if(m_Immediate.begin(), m_Immediate.end(),
                                     [probe](const ReflectionProbeUpdateStep& s) { return s.probe == probe; }),
                      m_Immediate.end());
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [probe](const ReflectionProbeUpdateStep& s) { return s.probe == probe; }),
                  m_Queue.end());
    if (RealtimeProbeTargets* held = probe->GetHeldTargets())
    {
        // The pair stays in the pool with its textures, ready for the next probe whose key
        // matches.
        held->free = true;
        probe->SetHeldTargets(nullptr);
    }
}

void ReflectionProbeManager::SetDefaultReflection(InstanceID texture, float intensity)
{
    m_DefaultReflection = texture;
    m_DefaultIntensity = intensity;
    // Rebuilds at once, so the default blend shows the new texture and intensity without waiting
    // for the next frame step.
    UpdateSampleData();
}

// Falls back to the black cube when no default is set or its ID no longer resolves to a texture,
// and tells the caller so through isFallback.
Texture* ReflectionProbeManager::GetDefaultTexture(bool& isFallback) const
{
    if (Texture* texture = ReflectionProbeManager_cpp::ResolveTexture(m_DefaultReflection))
    {
        isFallback = false;
        return texture;
    }
    isFallback = true;
    return GetBlackCubeTexture();
}

Vector4f ReflectionProbeManager::GetDefaultDecodeValues(Texture* texture) const
{
    return ReflectionProbe::ComputeDecodeValues(texture, m_DefaultIntensity);
}

// Rebuilds both arrays from nothing. A cube probe's row is the number of cube probes before it in
// the active list: for cube A, card B, cube C the rows are A 0 and C 1. Pointers obtained from
// GetArrays must not be kept across this call, as the storage may move.
void ReflectionProbeManager::UpdateSampleData()
{
    using namespace ReflectionProbeManager_cpp;
    m_Culling.clear();
    m_Samples.clear();
    m_Culling.reserve(m_ActiveProbes.size());
    m_Samples.reserve(m_ActiveProbes.size());

    Texture* defaultTexture = ResolveTexture(m_DefaultReflection);
    const float inf = std::numeric_limits<float>::infinity();
    // Both default slots get an unbounded box. Their position.w of 0 keeps GrowToHold away from
    // it, where lo + hi would add infinities of opposite sign and give NaN.
    for (ReflectionProbeBlend::Probe& p : m_DefaultBlend.probes)
    {
        p.boxCenter = Vector3f(0, 0, 0);
        p.boxHalfSize = Vector3f(inf, inf, inf);
        p.textureID = GpuID(defaultTexture);
        p.hdrDecode = ReflectionProbe::ComputeDecodeValues(defaultTexture, m_DefaultIntensity);
        p.position = Vector4f(0, 0, 0, 0);
    }
    m_DefaultBlend.weight = 0.0f;

    for (ReflectionProbe* probe : m_ActiveProbes)
    {
        // Only cube probes own a row. Other types are given data index 0 all the same, so code
        // that reads the index has to check the type first.
        if (probe->GetType() == ReflectionProbe::kTypeCube)
        {
            // The empty rows are appended before the call because UpdateProbeEntry only writes to
            // rows that exist.
            m_Culling.push_back(ProbeCullingEntry());
            m_Samples.push_back(ReflectionProbeSample());
            UpdateProbeEntry(*probe, int(m_Culling.size()) - 1);
        }
        else
            UpdateProbeEntry(*probe, 0);
    }
}

// Refreshes a single row in place. UpdateSampleData uses it for each probe, and FinishStep uses it
// to publish a new capture without a full rebuild.
void ReflectionProbeManager::UpdateProbeEntry(ReflectionProbe& probe, int row)
{
    using namespace ReflectionProbeManager_cpp;
    // -1 marks a probe that has no row, for instance one registered since the last rebuild.
    if (row == -1)
        return;
    Texture* texture = ResolveTexture(probe.GetTexture());
    probe.SetDataIndex(row);
    // The index is stored before this test, so a probe of another type keeps it although no row is
    // written.
    if (probe.GetType() != ReflectionProbe::kTypeCube || size_t(row) >= m_Culling.size())
        return;
    ProbeCullingEntry& culling = m_Culling[size_t(row)];
    culling.center = probe.GetWorldCenter();
    culling.halfExtents = probe.GetHalfExtents();
    ReflectionProbeSample& sample = m_Samples[size_t(row)];
    sample.textureID = GpuID(texture);
    sample.hdrDecode = ReflectionProbe::ComputeDecodeValues(texture, probe.GetIntensity());
    sample.boxProjection = probe.GetBoxProjection();
    sample.importance = probe.GetImportance();
    // Without a game object the matrix is the identity, which places the probe at the origin.
    const Transform* transform = probe.GetGameObjectPtr() != nullptr ? probe.GetGameObject().GetTransform() : nullptr;
    sample.localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    sample.boxOffset = probe.GetBoxOffset();
    sample.blendDistance = probe.GetBlendDistance();
    // 0 says that the probe has no texture, which textureID cannot show because it then holds the
    // black cube.
    sample.textureInstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    sample.probeInstanceID = probe.GetInstanceID();
}

// Swaps only the GPU texture and decode values and leaves the rest of the row alone.
// RenderFacesStep passes null for each active probe to turn the rows black, then restores them
// with UpdateSampleData.
void ReflectionProbeManager::UpdateSampleTexture(ReflectionProbe& probe, Texture* texture)
{
    using namespace ReflectionProbeManager_cpp;
    const int row = probe.GetDataIndex();
    if (probe.GetType() != ReflectionProbe::kTypeCube || row < 0 || size_t(row) >= m_Samples.size())
        return;
    ReflectionProbeSample& sample = m_Samples[size_t(row)];
    sample.textureID = GpuID(texture);
    sample.hdrDecode = ReflectionProbe::ComputeDecodeValues(texture, probe.GetIntensity());
}

// Hands out borrowed pointers, good only until the next rebuild; a reader that needs them longer
// takes a ReflectionProbeSnapshot.
ReflectionProbeArrays ReflectionProbeManager::GetArrays() const
{
    ReflectionProbeArrays arrays;
    arrays.culling = m_Culling.data();
    arrays.samples = m_Samples.data();
    arrays.count = m_Culling.size();
    arrays.defaultBlend = &m_DefaultBlend;
    return arrays;
}

// Decides where a renderer looks for probes. A cube probe on the anchor's own object wins outright
// and is returned; a terrain there replaces the box; otherwise the box keeps its size and is
// centred on the anchor. Without an anchor the renderer's bounds stay. Row and importance are -1
// unless a probe is returned.
ReflectionProbe* ReflectionProbeManager::FindAnchorProbe(const Transform* anchor, const AABB& rendererBounds,
                                                         AABB& lookupBounds, SInt16& anchorRow,
                                                         SInt16& anchorImportance)
{
    anchorRow = -1;
    anchorImportance = -1;
    lookupBounds = rendererBounds;
    if (anchor == nullptr)
        return nullptr;
    if (GameObject* go = anchor->GetGameObjectPtr())
    {
        ReflectionProbe* probe = go->QueryComponent<ReflectionProbe>();
        // A data index of -1 means the probe is not published, so the anchor is then treated as a
        // plain position or terrain.
        if (probe != nullptr && probe->GetType() == ReflectionProbe::kTypeCube && probe->GetDataIndex() != -1)
        {
            anchorRow = SInt16(probe->GetDataIndex());
            anchorImportance = SInt16(probe->GetImportance());
            return probe;
        }
        // An anchor on a terrain looks the probes up over the terrain's world
        // bounds, as the terrain manager reports them (the manager knows its
        // terrains; this module does not).
        if (ITerrainManager* terrains = GetTerrainManager())
            for (int i = 0; i < go->GetComponentCount(); ++i)
            {
                AABB bounds;
                Dazaz::Component* component = go->GetComponentPtrAtIndex(i);
                if (component != nullptr && terrains->GetTerrainBounds(component, bounds))
                {
                    // The first component that the terrain manager recognises decides the box.
                    lookupBounds = bounds;
                    return nullptr;
                }
            }
    }
    // Otherwise the anchor moves the box.
    lookupBounds.m_Center = anchor->GetPosition();
    return nullptr;
}

// Returns -1 for separate boxes and otherwise at least 0.00001, so boxes that merely touch, or
// flat ones, still pass the callers' test for a positive volume. Spans 0 to 2 and 1 to 4 on x with
// a shared unit square on y and z give 1.
float ReflectionProbeManager::IntersectionVolume(const AABB& a, const AABB& b)
{
    const Vector3f aMin = a.GetMin(), aMax = a.GetMax(), bMin = b.GetMin(), bMax = b.GetMax();
    if (aMax.x < bMin.x || bMax.x < aMin.x || aMax.y < bMin.y || bMax.y < aMin.y || aMax.z < bMin.z || bMax.z < aMin.z)
        return -1.0f;
    const float x = std::min(aMax.x, bMax.x) - std::max(aMin.x, bMin.x);
    const float y = std::min(aMax.y, bMax.y) - std::max(aMin.y, bMin.y);
    const float z = std::min(aMax.z, bMax.z) - std::max(aMin.z, bMin.z);
    return std::max(x * y * z, 0.00001f);
}

// Returns the share of the first probe; the second slot gets the remainder. weight0 and weight1
// are overlap volumes from IntersectionVolume, and a weight1 of 0 means there is no second probe.
float ReflectionProbeManager::ComputeBlendWeight(int importance0, const AABB& box0, int importance1, const AABB& box1,
                                                 const AABB& lookupBounds, int usage, float weight0, float weight1)
{
    using ReflectionProbeManager_cpp::Inside;
    const Vector3f e = lookupBounds.m_Extent;
    // m_Extent is a half size, hence the doubling. The floor keeps the divisions below from
    // dividing by zero for flat bounds.
    const float volume = std::max(2 * e.x * 2 * e.y * 2 * e.z, 0.00001f);
    if (weight1 > 0.0f)
    {
        // The more important probe takes the part of the lookup box it covers: an overlap of 6 in
        // a volume of 8 gives it 0.75.
        if (importance1 < importance0)
            return weight0 / volume;
        if (importance1 > importance0)
            return 1.0f - weight1 / volume;
        // At equal importance a box nested in the other is treated as the more important one, so
        // its coverage sets the split.
        if (Inside(box0, box1))
            return weight0 / volume;
        // Neither box holds the other, so the overlaps share in proportion: 3 and 1 give 0.75.
        if (!Inside(box1, box0))
            return weight0 / (weight0 + weight1);
        return 1.0f - weight1 / volume;
    }
    // A lone probe under usage 2 keeps only its covered fraction. ComputeBlendInfo leaves the
    // default in the second slot, so an overlap of 2 in 8 blends 0.25 probe with 0.75 default.
    if (usage == 2)
        return std::min(std::max(weight0 / volume, 0.0f), 1.0f);
    return 1.0f;
}

void ReflectionProbeManager::ComputeBlendInfo(const ReflectionProbeArrays& arrays, const AABB& lookupBounds,
                                              int anchorRow, int anchorImportance, int usage,
                                              ReflectionProbeBlendInfo& out)
{
    using namespace ReflectionProbeManager_cpp;
    if (arrays.count == 0)
    {
        out = *arrays.defaultBlend;
        return;
    }
    ProbeCandidate candidates[2];
    int count = 0;
    // Keeps the best candidate in slot 0 and the runner-up in slot 1, with no allocation or sort.
    // Importances arriving as 1, 3, 2 leave 1, then 3 and 1, then 3 and 2.
    auto offer = [&](const ProbeCandidate& c)
    {
        // Only the first two of the sorted order are used.
        if (count < 2)
            candidates[count++] = c;
        else if (CandidateBefore(c, candidates[1]))
            candidates[1] = c;
        if (count == 2 && CandidateBefore(candidates[1], candidates[0]))
            std::swap(candidates[0], candidates[1]);
    };
    // A row outside these arrays is ignored and the search over all rows runs instead.
    if (anchorRow != -1 && size_t(anchorRow) < arrays.count)
    {
        offer({size_t(anchorRow), 1.0f, anchorImportance, 0.0f});
        // Usage 3 gives slot 0 the full weight, so an anchor probe is never blended with another.
        usage = 3;
    }
    else
    {
        for (size_t r = 0; r < arrays.count; ++r)
        {
            const AABB box(arrays.culling[r].center, arrays.culling[r].halfExtents);
            const float volume = IntersectionVolume(lookupBounds, box);
            if (volume > 0.0f)
                offer({r, volume, arrays.samples[r].importance, SquaredDistance(box.m_Center, lookupBounds.m_Center)});
        }
    }
    if (count == 0)
    {
        out = *arrays.defaultBlend;
        return;
    }
    for (int j = 0; j < 2; ++j)
    {
        // An unfilled second slot takes the default reflection, which ComputeBlendWeight may give
        // a share.
        if (j >= count)
        {
            out.probes[j] = arrays.defaultBlend->probes[j];
            continue;
        }
        const ProbeCullingEntry& culling = arrays.culling[candidates[j].row];
        const ReflectionProbeSample& sample = arrays.samples[candidates[j].row];
        ReflectionProbeBlend::Probe& entry = out.probes[j];
        entry.boxCenter = culling.center;
        entry.boxHalfSize = culling.halfExtents;
        entry.textureID = sample.textureID;
        entry.hdrDecode = sample.hdrDecode;
        // The w component carries the box projection flag and is tested again at the end.
        entry.position = Vector4f(Translation(sample.localToWorld), sample.boxProjection ? 1.0f : 0.0f);
    }
    if (usage == 3)
        out.weight = 1.0f;
    else
    {
        const AABB box0(out.probes[0].boxCenter, out.probes[0].boxHalfSize);
        const AABB box1 = count > 1 ? AABB(out.probes[1].boxCenter, out.probes[1].boxHalfSize) : AABB();
        out.weight =
            ComputeBlendWeight(candidates[0].importance, box0, count > 1 ? candidates[1].importance : -1, box1,
                               lookupBounds, usage, candidates[0].weight, count > 1 ? candidates[1].weight : 0.0f);
    }
    // Must follow the weight, which compares the probes' real boxes. Growing a projection box
    // ensures that no part of the lookup bounds lies outside it.
    for (int j = 0; j < 2; ++j)
        if (out.probes[j].position.w == 1.0f)
            GrowToHold(out.probes[j], lookupBounds);
}

// Lists the overlapping probes in ranked order. It walks the live active list instead of the
// arrays, so probes without a row take part too. Only the first two can get a weight; the rest are
// listed with 0.
void ReflectionProbeManager::GetClosestProbes(const AABB& rendererBounds, const Transform* anchor, int usage,
                                              dynamic_array<ClosestProbe>& out) const
{
    using namespace ReflectionProbeManager_cpp;
    out.clear();
    if (usage == 0)
        return;
    AABB lookup;
    SInt16 row, importance;
    if (ReflectionProbe* probe = FindAnchorProbe(anchor, rendererBounds, lookup, row, importance))
    {
        // An anchor probe is the sole result, whatever else overlaps.
        out.push_back({probe, 1.0f});
        return;
    }
    struct Entry
    {
        ProbeCandidate candidate;
        ReflectionProbe* probe;
    };
    dynamic_array<Entry> entries(kMemTempAlloc);
    for (ReflectionProbe* probe : m_ActiveProbes)
    {
        const AABB bounds = probe->GetBounds();
        const float weight = IntersectionVolume(lookup, bounds);
        if (weight > 0.0f)
            entries.push_back(
                {{0, weight, probe->GetImportance(), SquaredDistance(bounds.m_Center, lookup.m_Center)}, probe});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return CandidateBefore(a.candidate, b.candidate); });
    for (const Entry& e : entries)
        out.push_back({e.probe, 0.0f});
    if (out.empty())
        return;
    if (usage == 3)
    {
        out[0].weight = 1.0f;
        return;
    }
    const bool two = entries.size() > 1;
    const float c =
        ComputeBlendWeight(entries[0].candidate.importance, entries[0].probe->GetBounds(),
                           two ? entries[1].candidate.importance : -1, two ? entries[1].probe->GetBounds() : AABB(),
                           lookup, usage, entries[0].candidate.weight, two ? entries[1].candidate.weight : 0.0f);
    out[0].weight = c;
    // With a single probe the remainder is not reported, so under usage 2 the listed weights can
    // sum to less than 1.
    if (two)
        out[1].weight = 1.0f - c;
}

void ReflectionProbeSnapshot::Capture(const ReflectionProbeManager* manager)
{
    culling.clear();
    samples.clear();
    if (manager == nullptr)
        return;
    // Copies the rows, so later rebuilds by the manager do not disturb a render that is still
    // reading them.
    culling.assign(manager->GetCullingArray().begin(), manager->GetCullingArray().end());
    samples.assign(manager->GetSampleArray().begin(), manager->GetSampleArray().end());
    defaultBlend = manager->GetDefaultBlendInfo();
}

ReflectionProbeArrays ReflectionProbeSnapshot::GetArrays() const
{
    ReflectionProbeArrays arrays;
    arrays.culling = culling.data();
    arrays.samples = samples.data();
    // The smaller size keeps every row below count valid in both arrays.
    arrays.count = std::min(culling.size(), samples.size());
    // Points into this snapshot, which must therefore outlive the returned arrays.
    arrays.defaultBlend = &defaultBlend;
    return arrays;
}

// The passed default serves usage 0 only; when no probe is found for another usage,
// ComputeBlendInfo falls back to the default inside the arrays.
void GetNodeReflectionProbeBlend(const ReflectionProbeArrays& arrays, const RenderNode& node,
                                 const ReflectionProbeBlendInfo& defaultBlend, ReflectionProbeBlendInfo& out)
{
    const int usage = node.GetReflectionProbeUsage();
    if (usage == 0)
    {
        out = defaultBlend;
        return;
    }
    ReflectionProbeManager::ComputeBlendInfo(arrays, node.reflectionProbeBounds, node.reflectionProbeIndices[0],
                                             node.reflectionProbeIndices[1], usage, out);
}
