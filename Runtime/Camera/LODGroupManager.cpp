/*
 * Picks which detail levels of each LOD group a camera draws and how far a fade between them has
 * got. Each group becomes a record of thresholds and fade parameters. UpdateCamera runs SelectLOD
 * over the records, with the camera's own mask and fade arrays serving as both the previous state
 * and the result. Records and those arrays share one index, so adding, removing or clearing groups
 * has to change them together. PrepareCameraLODData gathers the arrays of several managers, and
 * GetSceneNodeLODFade turns a node's entry into the fade its renderer receives.
 */
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/core/modules/ITerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

namespace LODGroupManager_cpp
{
LODGroupManager* gManager = nullptr;

InitCleanupRegistration gManagerLifetime([](void*) { InitializeLODGroupManager(); },
                                         [](void*) { CleanupLODGroupManager(); });

// A camera's arrays are reused for renders closer together than this.
constexpr double kCameraRecomputeInterval = 0.001;
// Smaller groups still get thresholds but no fade parameters.
constexpr float kMinimumWorldSize = 1e-6f;
constexpr float kMinimumFadeWidth = 1e-5f;

// Markers have to be compared as bits: kLODFadeInLevel is the pattern of -0.0f, which compares
// equal to the 0.0f that means no fade.
UInt32 FadeParamBits(float value)
{
    UInt32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float FadeParamFromBits(UInt32 bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool IsAnimatedFade(UInt32 bits)
{
    return bits == kLODFadeAnimated || bits == kLODFadeAnimatedFromPrevious;
}

// Each pass clears the lowest set bit and remembers it, so the last one remembered is the highest:
// 6 gives 2, then 4. Zero gives 0.
UInt32 HighestBit(UInt32 value)
{
    UInt32 bit = 0;
    for (; value != 0; value &= value - 1)
        bit = value & ~(value - 1);
    return bit;
}

int BitCount(UInt32 value)
{
    int count = 0;
    for (; value != 0; value &= value - 1)
        ++count;
    return count;
}

// The arrays of the provider that owns the node's group, or null when the
// node is outside any group the provider knows.
const LODDataArrays* NodeArrays(const SceneNode& node, const LODDataArrays* arrays, int providerCount, UInt32& group)
{
    // Index 0 is the reserved record, so zero in these flag bits means the node has no group.
    group = node.flags & SceneNode::kLODGroupIndexMask;
    if (group == 0 || node.lodProvider >= providerCount)
        return nullptr;
    const LODDataArrays& provider = arrays[node.lodProvider];
    // A default LODDataArrays has count 0, so a slot no provider filled is rejected here before
    // its null pointers are read.
    if (int(group) >= provider.count)
        return nullptr;
    return &provider;
}
} // namespace LODGroupManager_cpp

LODGroupManager::LODGroupManager()
    : m_Records(kMemRenderer), m_LODBias(1.0f), m_MaximumLODLevel(0), m_CrossFadeAnimationDuration(0.5f),
      m_ProviderNumber(0), m_GroupMoved(nullptr)
{
    // Record 0 occupies the index that callers read as "no group"; real groups start at 1.
    LODGroupRecord reserved;
    std::memset(&reserved, 0, sizeof(reserved));
    m_Records.push_back(reserved);
}

LODGroupManager::~LODGroupManager() = default;

// Appends a zeroed record, then fills it through UpdateGroupRecord, which needs the index to exist
// already.
int LODGroupManager::AddGroup(LODGroup* group, const LODGroupDesc& desc, const Vector3f& worldReferencePoint,
                              float worldSize)
{
    if (m_Records.size() >= kMaximumLODGroupRecords)
    {
        WarningString("Reaching maximum allowed number of LODGroups. Skipping.", desc.instanceID);
        return 0;
    }
    int index = int(m_Records.size());
    LODGroupRecord record;
    std::memset(&record, 0, sizeof(record));
    m_Records.push_back(record);
    UpdateGroupRecord(index, group, desc, worldReferencePoint, worldSize);
    // Camera arrays grow in step with the records. Mask 0 means the new group has no history, so
    // its first level appears without an animated fade.
    for (std::unique_ptr<CameraData>& camera : m_Cameras)
    {
        camera->masks.push_back(0);
        camera->fades.push_back(0.0f);
    }
    m_Records[index].forcedMask = 0;
    return index;
}

// Fills the gap with the last record, so indices stay dense but one other group changes its index.
// With records 0 to 5, removing 2 moves record 5 into slot 2.
void LODGroupManager::RemoveGroup(int index)
{
    int last = int(m_Records.size()) - 1;
    if (index <= 0 || index > last)
        return;
    if (index != last)
    {
        m_Records[index] = m_Records[last];
        // The callback comes after the copy, since the group pointer is read from the new slot.
        // Without it the moved group would go on using an index that no longer exists.
        if (m_GroupMoved != nullptr)
            m_GroupMoved(m_Records[index].group, index);
    }
    m_Records.pop_back();
    for (std::unique_ptr<CameraData>& camera : m_Cameras)
    {
        // Arrays that do not reach the last record have no entry to move; UpdateCamera resizes
        // them later.
        if (int(camera->masks.size()) <= last)
            continue;
        // The moved group's mask and fade go with it, so a running cross-fade continues.
        camera->masks[index] = camera->masks[last];
        camera->fades[index] = camera->fades[last];
        camera->masks.pop_back();
        camera->fades.pop_back();
    }
}

// Rebuilds the record from the group's settings but leaves forcedMask alone, so forcing survives a
// change of settings. A threshold is the metric at which a level ends: world size 2 with heights
// 0.5 and 0.1 gives 4 and 20.
void LODGroupManager::UpdateGroupRecord(int index, LODGroup* group, const LODGroupDesc& desc,
                                        const Vector3f& worldReferencePoint, float worldSize)
{
    using namespace LODGroupManager_cpp;
    if (index <= 0 || index >= int(m_Records.size()))
        return;
    LODGroupRecord& record = m_Records[index];
    int count = std::clamp(desc.lodCount, 0, kMaximumLODLevels);
    record.worldReferencePoint = worldReferencePoint;
    record.worldSize = worldSize;
    record.lodCount = UInt32(count);
    record.group = group;
    record.cullThreshold = 0.0f;

    // Levels below this count fade within themselves; those from it on cross-fade. Mode 2 with
    // four levels gives 3, or 2 when the last is a single billboard, so that the level before the
    // billboard can cross-fade into it.
    int inLevelFadeCount = 0;
    if (desc.fadeMode == 2 && count > 0)
        inLevelFadeCount = desc.lastLevelIsSingleBillboard ? std::max(count - 2, 0) : count - 1;

    bool animated = desc.animateCrossFading;
    // An animated fade to nothing uses the bit after the last level. With eight levels that would
    // be bit 8, which an eight-bit mask cannot hold.
    if (count == kMaximumLODLevels && animated)
    {
        WarningString(FormatString("Animated Cross-fading is disabled for LODGroups with %d LODs.", count).c_str(),
                      desc.instanceID);
        animated = false;
    }

    float cullThreshold = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const LODGroupDesc::Level& level = desc.levels[i];
        record.thresholds[i] = worldSize / level.screenRelativeHeight;
        record.fadeParams[i] = 0.0f;
        if (std::fabs(worldSize) > kMinimumWorldSize)
        {
            if (i >= inLevelFadeCount && desc.fadeMode != 0)
            {
                if (animated)
                {
                    // The first cross-fading level fades only against the level after it; later
                    // ones also fade in from the level before.
                    record.fadeParams[i] =
                        FadeParamFromBits(i > inLevelFadeCount ? kLODFadeAnimatedFromPrevious : kLODFadeAnimated);
                }
                else if (level.fadeTransitionWidth > kMinimumFadeWidth)
                {
                    float height = level.screenRelativeHeight;
                    float previous = i == 0 ? 1.0f : desc.levels[i - 1].screenRelativeHeight;
                    // The fade begins part of the way from this level's height back to the
                    // previous one. World size 1, height 0.5, previous height 1 and transition
                    // width 0.5 give a start of 1 / 0.75 = 1.33 and a threshold of 2, so the band
                    // is 0.67 wide.
                    float start = worldSize / (height + level.fadeTransitionWidth * (previous - height));
                    float width = record.thresholds[i] - start;
                    record.fadeParams[i] = width > 0.0f ? width : 0.0f;
                }
            }
            if (i < inLevelFadeCount && desc.fadeMode == 2)
                record.fadeParams[i] = FadeParamFromBits(kLODFadeInLevel);
        }
        // Takes the largest threshold rather than the last, because heights may come out of order.
        cullThreshold = i == 0 ? record.thresholds[i] : std::max(cullThreshold, record.thresholds[i]);
    }
    // Clears what an earlier description with more levels left behind.
    for (int i = count; i < kMaximumLODLevels; ++i)
    {
        record.thresholds[i] = 0.0f;
        record.fadeParams[i] = 0.0f;
    }
    record.cullThreshold = cullThreshold;
}

void LODGroupManager::SetWorldReferencePoint(int index, const Vector3f& worldReferencePoint)
{
    if (index > 0 && index < int(m_Records.size()))
        m_Records[index].worldReferencePoint = worldReferencePoint;
}

// The mask holds level bits, bit 0 for level 0. It takes effect at the next compute, where
// SelectLOD cuts it to eight bits.
void LODGroupManager::SetForcedMask(int index, int mask)
{
    if (index > 0 && index < int(m_Records.size()))
        m_Records[index].forcedMask = mask;
}

// Masks and fades are both input and output: they must hold one entry per record and still contain
// the previous result, or animated fades cannot continue.
void LODGroupManager::ComputeLODs(const CameraLODParameters& parameters, UInt8* masks, float* fades,
                                  float deltaTime) const
{
    // Scales distance into the unit of the thresholds, world size over screen height. A 60 degree
    // view with bias 1 gives 1.155, so a group 10 units away has metric 11.55. A bias of 2 halves
    // the metric and keeps finer levels longer. In an orthographic view distance plays no part.
    float k;
    if (parameters.orthographic)
        k = 2.0f * parameters.orthographicSize / m_LODBias;
    else
        k = 2.0f * std::tan(parameters.fieldOfView / 360.0f * 2.0f * float(M_PI) * 0.5f) / m_LODBias;

    // The share of a cross-fade this frame covers: 0.125 seconds of a 0.5 second fade is 0.25.
    float step = deltaTime / m_CrossFadeAnimationDuration;
    int first = m_MaximumLODLevel;
    // Bit and level index start together, so SelectLOD can shift the mask once for each level it
    // passes.
    UInt32 startMask = 1u << std::clamp(first, 0, 7);
    fades[0] = 0.0f;
    for (size_t r = 1; r < m_Records.size(); ++r)
    {
        const LODGroupRecord& record = m_Records[r];
        float metric = parameters.orthographic ? k : k * Magnitude(parameters.position - record.worldReferencePoint);
        SelectLOD(record, first, startMask, masks[r], fades[r], metric, step);
    }
}

// Finds or creates the camera's entry. Entries are held by pointer, so the reference stays valid
// when m_Cameras grows.
LODGroupManager::CameraData& LODGroupManager::GetCameraData(const Camera* camera)
{
    for (std::unique_ptr<CameraData>& data : m_Cameras)
        if (data->camera == camera)
            return *data;
    // The time lies far in the past, so a new entry counts as stale.
    m_Cameras.emplace_back(
        new CameraData{camera, -1e30, dynamic_array<UInt8>(kMemRenderer), dynamic_array<float>(kMemRenderer)});
    return *m_Cameras.back();
}

// The returned pointers lead into the camera's own arrays. Use them before groups are added,
// removed or reserved and before the camera's entry is dropped.
LODDataArrays LODGroupManager::UpdateCamera(const CameraLODParameters& parameters, const Camera* camera,
                                            float deltaTime)
{
    using namespace LODGroupManager_cpp;
    CameraData& data = GetCameraData(camera);
    double now = GetTimeSinceStartup();
    bool sized = data.masks.size() == m_Records.size();
    if (!sized)
    {
        data.masks.resize(m_Records.size(), 0);
        data.fades.resize(m_Records.size(), 0.0f);
    }
    // Reuse keeps a second render in the same moment from advancing the fades twice by the same
    // deltaTime. The parameters are ignored in that case, even if they differ.
    if (!sized || now - data.lastComputeTime >= kCameraRecomputeInterval)
    {
        ComputeLODs(parameters, data.masks.data(), data.fades.data(), deltaTime);
        data.lastComputeTime = now;
    }
    LODDataArrays arrays;
    arrays.masks = data.masks.data();
    arrays.fades = data.fades.data();
    arrays.count = int(data.masks.size());
    return arrays;
}

void LODGroupManager::RemoveCamera(const Camera* camera)
{
    m_Cameras.erase(std::remove_if(m_Cameras.begin(), m_Cameras.end(),
                                   [camera](const std::unique_ptr<CameraData>& data)
                                   { return data->camera == camera; }),
                    m_Cameras.end());
}

void LODGroupManager::ExpireCameras()
{
    double now = GetTimeSinceStartup();
    // After this long without an update, a running animated fade would have ended anyway.
    double limit = m_CrossFadeAnimationDuration;
    m_Cameras.erase(std::remove_if(m_Cameras.begin(), m_Cameras.end(),
                                   [now, limit](const std::unique_ptr<CameraData>& data)
                                   { return now - data->lastComputeTime > limit; }),
                    m_Cameras.end());
}

void LODGroupManager::Clear()
{
    // Keeps the reserved record, and one entry per camera to match it.
    m_Records.resize_uninitialized(1);
    for (std::unique_ptr<CameraData>& camera : m_Cameras)
    {
        camera->masks.resize(1, 0);
        camera->fades.resize(1, 0.0f);
    }
}

// Changes capacity only. The count includes the reserved record.
void LODGroupManager::Reserve(int count)
{
    if (count <= 0)
        return;
    m_Records.reserve(size_t(count));
    for (std::unique_ptr<CameraData>& camera : m_Cameras)
    {
        camera->masks.reserve(size_t(count));
        camera->fades.reserve(size_t(count));
    }
}

// Moves m and f one step towards the single target bit in mask; f is the weight of the finer of
// the two levels. From level 1 to level 2 with step 0.25, m goes from 2 to 6 with f at 1, then f
// drops to 0.75, 0.5 and 0.25, and the fourth drop leaves m at 4. Returning false makes the caller
// switch at once, as when m is neither a neighbour nor a pair with one.
bool StepCrossFade(UInt32 fadeBits, UInt32 mask, UInt32& m, float& f, float step)
{
    if (step <= 0.0f)
        return false;
    if (fadeBits == kLODFadeAnimatedFromPrevious)
    {
        UInt32 previous = mask >> 1;
        if (m == previous)
        {
            m = mask | previous;
            f = 1.0f;
            return true;
        }
        // The pair is drawn until the finer level's weight is used up.
        if (m == (mask | previous))
        {
            f -= step;
            if (f <= 0.0f)
            {
                m = mask;
                f = 0.0f;
            }
            return true;
        }
    }
    // Coming back from the coarser level, or from the cull bit after the last one, the weight runs
    // up from 0 instead. A target that flips in mid-fade lands in the pair case below and carries
    // on from the current f.
    UInt32 next = mask << 1;
    if (m == next)
    {
        m = mask | next;
        f = 0.0f;
        return true;
    }
    if (m == (mask | next))
    {
        f += step;
        if (f >= 1.0f)
        {
            m = mask;
            f = 0.0f;
        }
        return true;
    }
    return false;
}

// Expects mask to be the bit of level first. Forcing is settled first, then culling, then the
// level and its kind of fade.
void SelectLOD(const LODGroupRecord& record, int first, UInt32 mask, UInt8& m, float& f, float metric, float step)
{
    using namespace LODGroupManager_cpp;
    if (record.forcedMask != 0)
    {
        m = UInt8(record.forcedMask);
        f = 0.0f;
        return;
    }
    UInt32 lodCount = std::min<UInt32>(record.lodCount, kMaximumLODLevels);
    // A starting level beyond the group's own levels culls it as well.
    if (first < 0 || UInt32(first) >= lodCount || metric >= record.cullThreshold)
    {
        if (lodCount > 0 && IsAnimatedFade(FadeParamBits(record.fadeParams[lodCount - 1])))
        {
            // The bit after the last level stands for "nothing drawn", so fading out works like a
            // fade to one more level.
            UInt32 cull = 1u << lodCount;
            UInt32 last = 1u << (lodCount - 1);
            if (step > 0.0f && m == last)
            {
                m = UInt8(cull | last);
                f = 1.0f;
                return;
            }
            if (step > 0.0f && m == (cull | last))
            {
                f -= step;
                if (f > 0.0f)
                    return;
            }
            // The cull bit stays set rather than 0, so that StepCrossFade recognises it and fades
            // the last level in when the group returns.
            m = UInt8(cull);
            f = 0.0f;
            return;
        }
        m = 0;
        f = 0.0f;
        return;
    }

    UInt32 i = UInt32(first);
    // Stops at the first level whose threshold lies above the metric. Thresholds 4 and 20 with
    // metric 11.55 pass level 0 and stop at level 1.
    for (; i < lodCount && metric >= record.thresholds[i]; ++i)
        mask <<= 1;
    // Reached when heights are out of order: thresholds 10 and 4, starting at level 1 with metric
    // 6, pass the cull test but find no level.
    if (i >= lodCount)
    {
        m = 0;
        f = 0.0f;
        return;
    }
    float threshold = record.thresholds[i];
    float fadeParam = record.fadeParams[i];
    UInt32 bits = FadeParamBits(fadeParam);
    // The markers are negative as floats or -0.0f, so this test accepts only real band widths.
    if (fadeParam > 0.0f)
    {
        // Inside the band both levels are active and f falls from 1 to 0 towards the threshold.
        // Threshold 2, width 0.67 and metric 1.8 give 0.3.
        if (threshold - metric < fadeParam)
        {
            m = UInt8(mask | (mask << 1));
            f = (threshold - metric) / fadeParam;
        }
        else
        {
            m = UInt8(mask);
            f = 0.0f;
        }
    }
    else if (bits == kLODFadeInLevel)
    {
        // Level 0 starts at the world size, the metric for a screen height of 1. Any closer and f
        // turns negative, which ComputeLODFade treats as no fade.
        float lower = i == 0 ? record.worldSize : record.thresholds[i - 1];
        float range = threshold - lower;
        m = UInt8(mask);
        // Equal neighbouring heights leave no range to fade across.
        f = range > 0.0f ? (metric - lower) / range : 0.0f;
    }
    else if (IsAnimatedFade(bits))
    {
        // StepCrossFade works on a wider copy, since its neighbour bit may not fit in eight bits.
        UInt32 current = m;
        if (StepCrossFade(bits, mask, current, f, step))
            m = UInt8(current);
        else
        {
            m = UInt8(mask);
            f = 0.0f;
        }
    }
    else
    {
        m = UInt8(mask);
        f = 0.0f;
    }
}

// The sign tells the kind of fade: negative within one level, positive between two, zero for none.
float ComputeLODFade(UInt32 rendererMask, UInt32 activeMask, float fade)
{
    using namespace LODGroupManager_cpp;
    int count = BitCount(activeMask);
    if (count == 1)
        return fade >= 0.0f ? -fade : 0.0f;
    // A renderer in both active levels is drawn whole. An empty active mask also ends here, as its
    // masked bits equal zero.
    if ((rendererMask & activeMask) == activeMask || count >= 3)
        return 0.0f;
    // The active pair is adjacent, so the finer level is one bit below the highest. Active mask 6
    // with fade 0.3 gives a renderer of level 1 0.3 and one of level 2 0.7.
    UInt32 detail = HighestBit(activeMask) >> 1;
    // Staying off 0 and 1 keeps both results positive. The gap around 0.5 keeps the two sides on
    // different steps of LODFadeLevel: 0.499 gives 7/16 and 0.501 gives 8/16.
    float g = fade <= 0.5f ? std::clamp(fade, 0.001f, 0.499f) : std::clamp(fade, 0.501f, 0.999f);
    return (rendererMask & detail) != 0 ? g : 1.0f - g;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return LODGroupManager_cpp::gManager;
}

// Callers must know the manager exists; elsewhere use the pointer version and test it.
LODGroupManager& GetLODGroupManager()
{
    return *LODGroupManager_cpp::gManager;
}

// A repeated call keeps the existing manager and its records.
void InitializeLODGroupManager()
{
    if (LODGroupManager_cpp::gManager == nullptr)
        LODGroupManager_cpp::gManager =
            RequireAllocation(NewWithLabel<LODGroupManager>(kMemRenderer), "the LODGroupManager");
}

void CleanupLODGroupManager()
{
    DeleteWithLabel(LODGroupManager_cpp::gManager, kMemRenderer);
    LODGroupManager_cpp::gManager = nullptr;
}

// Replaces the contents of providers. Terrain managers are left out when there is no camera.
void CollectLODDataProviders(const Camera* camera, std::vector<LODGroupManager*>& providers, bool skipTerrain)
{
    providers.clear();
    if (LODGroupManager* manager = GetLODGroupManagerPtr())
        providers.push_back(manager);
    // Terrain trees keep their groups in managers of their own.
    if (ITerrainManager* terrains = GetTerrainManager(); terrains != nullptr && camera != nullptr && !skipTerrain)
        terrains->CollectTreeLodData(const_cast<Camera&>(*camera), providers);
}

int PrepareCameraLODData(const CameraLODParameters& parameters, const Camera* camera, float deltaTime,
                         LODDataArrays* arrays, int maxProviders)
{
    std::vector<LODGroupManager*> providers;
    CollectLODDataProviders(camera, providers, false);
    int written = 0;
    for (LODGroupManager* provider : providers)
    {
        int number = provider->GetProviderNumber();
        // A provider whose number does not fit the caller's array is neither computed nor expired
        // here.
        if (number < 0 || number >= maxProviders)
            continue;
        arrays[number] = provider->UpdateCamera(parameters, camera, deltaTime);
        provider->ExpireCameras();
        // The result is the highest number plus one, since arrays is indexed by number. Providers
        // 0 and 2 give 3, and slot 1 stays as the caller set it up.
        written = std::max(written, number + 1);
    }
    return written;
}

float GetSceneNodeLODFade(const SceneNode& node, const LODDataArrays* arrays, int providerCount)
{
    UInt32 group;
    const LODDataArrays* provider = LODGroupManager_cpp::NodeArrays(node, arrays, providerCount, group);
    // A node with no level bits belongs to no level, so it does not fade.
    if (provider == nullptr || node.lodMask == 0)
        return 0.0f;
    return ComputeLODFade(node.lodMask, provider->masks[group], provider->fades[group]);
}
