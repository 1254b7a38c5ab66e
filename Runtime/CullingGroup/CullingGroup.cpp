/*
 * Works out one state byte per bounding sphere, holding a visible bit and a distance band, and
 * tells scripts which bytes changed. Enabled groups sit in one global list; CullCullingGroups
 * copies their settings into jobs, cuts the spheres into pieces, culls these in parallel and waits
 * for the end. It then has the groups aimed at the given camera compare their states with those
 * last reported and send the differences. The list has to exist before a group can be enabled, and
 * a group may be disposed by the very script call that reports its events, so its freeing is put
 * off until sending is over.
 */
#include "Runtime/CullingGroup/CullingGroup.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IExternalCulling.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace CullingGroup_cpp
{
// Null before InitializeCullingGroups and after CleanupCullingGroups. Enabling, disabling and
// culling then do nothing.
dynamic_array<CullingGroup*>* gGroups = nullptr;
ScriptingMethodPtr gSendEventsOverride;

InitCleanupRegistration gGroupsLifetime([](void*) { InitializeCullingGroups(); },
                                        [](void*) { CleanupCullingGroups(); });

constexpr int kSpheresPerJob = 256;

// The values combine like bits: 1 tests visibility, 2 works out bands, 3 does both. 0 is for a
// group that is not aimed at the camera and has no distances, where the visible bit is just
// cleared.
enum JobMode
{
    kModeClearVisibility = 0,
    kModeVisibility = 1,
    kModeDistance = 2,
    kModeVisibilityAndDistance = 3,
};

// A group's settings as the jobs see them. The pointers lead into the group's own arrays, so these
// must not be resized until the fence is synced.
struct GroupJob
{
    Sphere* spheres;
    UInt8* states;
    const Vector4f* distances;
    int distanceCount;
    bool lastDistanceInfinite;
    int mode;
    Vector3f reference;
    // Set by any piece that met a sphere whose values are not numbers.
    mutable std::atomic<bool> nonFinite;
};

// A run of spheres within one group. Pieces do not overlap, so jobs can write the state bytes
// without a lock.
struct Piece
{
    int group;
    int start;
    int count;
};

// Shared read-only by the pieces. It lives on the stack of CullCullingGroups, which waits for the
// jobs before it returns.
struct JobData
{
    PackedPlanes packed[4];
    int packedCount;
    IExternalCulling* external;
    const GroupJob* groups;
    const Piece* pieces;
};

// A script writes the spheres straight into its array: one whose centre or
// radius is not a finite number keeps the state it had.
bool IsFiniteSphere(const Sphere& s)
{
    return std::isfinite(s.center.x) && std::isfinite(s.center.y) && std::isfinite(s.center.z) &&
           std::isfinite(s.radius);
}

void UpdateVisibility(const JobData& data, const GroupJob& group, int start, int count)
{
    Sphere* spheres = group.spheres + start;
    UInt8* states = group.states + start;
    if (data.external != nullptr)
    {
        dynamic_array<UInt8> kept(kMemTempJobAlloc);
        bool anyNonFinite = false;
        for (int i = 0; i < count && !anyNonFinite; ++i)
            anyNonFinite = !IsFiniteSphere(spheres[i]);
        // The external module is handed the whole run of states, so the old bytes are copied
        // first, and just when a sphere needs them back. The copy includes the band already worked
        // out in the combined mode.
        if (anyNonFinite)
            kept.assign(states, states + count);
        data.external->CullSpheres(reinterpret_cast<const float*>(spheres), states, count);
        // The size check covers a copy that could not be allocated: nothing is put back then, and
        // nothing is read past its end.
        if (anyNonFinite && kept.size() == size_t(count))
            for (int i = 0; i < count; ++i)
                if (!IsFiniteSphere(spheres[i]))
                    states[i] = kept[size_t(i)];
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        if (!IsFiniteSphere(spheres[i]))
            continue;
        // Touches the visible bit alone, so a band written just before stays in place.
        if (SphereInPackedPlanes(spheres[i], data.packed, data.packedCount))
            states[i] |= CullingGroup::kVisibleBit;
        else
            states[i] &= UInt8(~CullingGroup::kVisibleBit);
    }
}

void UpdateDistanceBands(const GroupJob& group, int start, int count)
{
    for (int i = start; i < start + count; ++i)
    {
        const Sphere& s = group.spheres[i];
        if (!IsFiniteSphere(s))
            continue;
        const Vector3f d = s.center - group.reference;
        // Works without a square root: the squared centre distance less the squared radius is held
        // against squared distances. With the centre 10 away and a radius of 6, v is 100 - 36 =
        // 64. For distances 5, 8 and 20, stored as 25, 64 and 400, just the first is exceeded, so
        // the band is 1; an equal value stays in the nearer band.
        const float v = Dot(d, d) - s.radius * s.radius;
        int band = 0;
        for (int k = 0; k < group.distanceCount; ++k)
            band += v > group.distances[k].x ? 1 : 0;
        // Writes the whole byte, which also clears the visible bit. A mode that needs both must
        // therefore run the bands before the visibility.
        group.states[i] = UInt8(band);
    }
}

void CullPiece(void* userData, unsigned index)
{
    const JobData& data = *static_cast<const JobData*>(userData);
    const Piece& piece = data.pieces[index];
    const GroupJob& group = data.groups[piece.group];
    UInt8* states = group.states;
    for (int i = piece.start; i < piece.start + piece.count; ++i)
        if (!IsFiniteSphere(group.spheres[i]))
        {
            // A job just raises the flag, and the warning is given after the fence on the calling
            // thread. Relaxed order is enough, because syncing the fence comes before the flag is
            // read.
            group.nonFinite.store(true, std::memory_order_relaxed);
            break;
        }
    switch (group.mode)
    {
    case kModeClearVisibility:
        for (int i = piece.start; i < piece.start + piece.count; ++i)
            states[i] &= UInt8(~CullingGroup::kVisibleBit);
        break;
    case kModeVisibility:
        UpdateVisibility(data, group, piece.start, piece.count);
        break;
    case kModeDistance:
        UpdateDistanceBands(group, piece.start, piece.count);
        break;
    default:
        // In this order, since the band overwrites the byte and the visibility then adds its bit.
        UpdateDistanceBands(group, piece.start, piece.count);
        UpdateVisibility(data, group, piece.start, piece.count);
        break;
    }
    // Beyond the last finite distance a sphere counts as not visible. A
    // group without distances has no band to be beyond.
    if (group.lastDistanceInfinite || group.distanceCount == 0)
        return;
    // With finite distances 10 and 20, a sphere past 20 has band 2, equal to the count, and loses
    // its visible bit. Were the last distance infinite, no sphere could get past it, which is why
    // that case returned above.
    for (int i = piece.start; i < piece.start + piece.count; ++i)
        if ((states[i] & CullingGroup::kDistanceMask) >= group.distanceCount && IsFiniteSphere(group.spheres[i]))
            states[i] &= UInt8(~CullingGroup::kVisibleBit);
}

ScriptingMethodPtr SendEventsMethod()
{
    if (!gSendEventsOverride.IsNull())
        return gSendEventsOverride;
    return GetCoreScriptingClasses().cullingGroup_SendEvents;
}
} // namespace CullingGroup_cpp

void SetCullingGroupListIndex(CullingGroup& group, int index)
{
    group.m_ListIndex = index;
}

CullingGroup::CullingGroup(ScriptingObjectPtr managedSelf)
    : m_ListIndex(-1), m_TargetCamera(0), m_Spheres(nullptr), m_SphereCapacity(0), m_SphereCount(0),
      m_State(kMemDynamicArray), m_PreviousState(kMemDynamicArray), m_ReferencePoint(0, 0, 0), m_ReferenceTransform(0),
      m_Distances(kMemCulling), m_LastDistanceInfinite(false)
{
    // Weak: a group no script can reach is collected and its finalizer
    // disposes it with its error; a strong hold would keep it for good.
    m_ManagedSelf.Acquire(managedSelf, kGCHandleWeak);
    // A new group is culled from the start, without a call from its user. Without the global list
    // this has no effect and the group stays disabled.
    SetEnabled(true);
}

CullingGroup::~CullingGroup()
{
    Dispose();
}

// Leaves the list first, so no later cull finds the group with its arrays gone. Calling it twice
// does no harm, which matters because the destructor runs it again after DestroyCullingGroup has
// already done so.
void CullingGroup::Dispose()
{
    SetEnabled(false);
    m_ManagedSelf.Release();
    m_SphereArrayHandle.Release();
    m_Spheres = nullptr;
    m_SphereCapacity = m_SphereCount = 0;
    m_State.clear();
    m_State.shrink_to_fit();
    m_PreviousState.clear();
    m_PreviousState.shrink_to_fit();
    m_Distances.clear();
    m_Distances.shrink_to_fit();
}

ScriptingObjectPtr CullingGroup::GetManagedSelf() const
{
    return m_ManagedSelf.Resolve();
}

void CullingGroup::SetEnabled(bool enabled)
{
    dynamic_array<CullingGroup*>* groups = GetCullingGroups();
    if (enabled == GetEnabled() || groups == nullptr)
        return;
    if (enabled)
    {
        m_ListIndex = int(groups->size());
        groups->push_back(this);
        return;
    }
    // The last group moves into the freed slot, so removal takes constant time but does not keep
    // the order: taking A out of A, B, C leaves C, B. The own index is set to -1 last, because the
    // group moved may be this one.
    CullingGroup* last = groups->back();
    (*groups)[size_t(m_ListIndex)] = last;
    last->m_ListIndex = m_ListIndex;
    groups->pop_back();
    m_ListIndex = -1;
}

void CullingGroup::SetBoundingSpheres(ScriptingArrayPtr array)
{
    if (array == nullptr)
    {
        SetBoundingSpheres(nullptr, 0, nullptr);
        return;
    }
    const int length = GetScriptingArrayLength(array);
    // The group reads the script's array in place and makes no copy, so later writes by the script
    // are seen at the next cull.
    Sphere* first = static_cast<Sphere*>(ScriptingArrayElementAddress(array, 0, sizeof(Sphere)));
    SetBoundingSpheres(first, length, reinterpret_cast<ScriptingObjectPtr>(array));
}

void CullingGroup::SetBoundingSpheres(Sphere* spheres, int capacity, ScriptingObjectPtr arrayObject)
{
    // The strong handle keeps the array alive for as long as m_Spheres points into it. With the
    // same address the handle already held stays as it is.
    if (spheres != m_Spheres)
    {
        m_Spheres = spheres;
        m_SphereArrayHandle.Release();
        m_SphereArrayHandle.AcquireStrong(arrayObject);
    }
    // Null or a negative capacity counts as no spheres. Otherwise the count starts at the full
    // capacity, and a caller who wants fewer has to lower it afterwards.
    m_SphereCapacity = spheres == nullptr || capacity < 0 ? 0 : capacity;
    SetBoundingSphereCount(m_SphereCapacity);
}

void CullingGroup::SetBoundingSphereCount(int count)
{
    // Unsigned: a negative count is as far out of range as a huge one.
    if (UInt32(count) > UInt32(m_SphereCapacity))
    {
        WarningString("Bounding sphere count must be less or equal to the bounding sphere array.");
        return;
    }
    // Both arrays keep the length of the count. Added entries are 0 in each, not visible and in
    // band 0, so a new sphere brings an event just when culling gives it another state. Existing
    // entries keep theirs.
    m_State.resize_initialized(size_t(count), 0);
    m_PreviousState.resize_initialized(size_t(count), 0);
    m_SphereCount = count;
}

void CullingGroup::EraseSwapBack(int index)
{
    if (UInt32(index) >= UInt32(m_SphereCount))
    {
        ErrorString("CullingGroup index is out of bounds");
        return;
    }
    // The last sphere and its two states fill the gap: erasing index 1 of 5 moves index 4 there
    // and leaves 4. The sphere is moved within the script's own array, so its index changes for
    // the script as well. The capacity stays, and the count can be raised again.
    const int last = --m_SphereCount;
    m_State[size_t(index)] = m_State[size_t(last)];
    m_PreviousState[size_t(index)] = m_PreviousState[size_t(last)];
    m_Spheres[index] = m_Spheres[last];
    m_State.resize_uninitialized(size_t(last));
    m_PreviousState.resize_uninitialized(size_t(last));
}

int CullingGroup::QueryIndices(bool visible, int distanceIndex, int options, int* result, int firstIndex,
                               int resultLength) const
{
    int end = m_SphereCount;
    // The length limits the spheres looked at, not the matches: from index 10 with a length of 4,
    // spheres 10 to 13 are tested. There can then be no more matches than room for them. Without a
    // result array, the matches are counted up to the last sphere.
    if (result != nullptr && firstIndex + resultLength < m_SphereCount)
        end = firstIndex + resultLength;
    int matches = 0;
    for (int j = firstIndex < 0 ? 0 : firstIndex; j < end; ++j)
    {
        const UInt8 state = m_State[size_t(j)];
        const bool visibilityMatches = (options & kIgnoreVisibility) != 0 || visible == ((state & kVisibleBit) != 0);
        const bool distanceMatches = (options & kIgnoreDistance) != 0 || distanceIndex == (state & kDistanceMask);
        if (!visibilityMatches || !distanceMatches)
            continue;
        // Matches are packed from the start of the result, whatever the first index was. The
        // return value tells how many entries are filled.
        if (result != nullptr)
            result[matches] = j;
        ++matches;
    }
    return matches;
}

void CullingGroup::SetBoundingDistances(const float* distances, int count)
{
    // Null or a negative count removes the distances. The checks that follow come before the first
    // write, so a refused call leaves the earlier distances in force.
    if (distances == nullptr || count < 0)
        count = 0;
    if (count > kMaxBoundingDistances)
    {
        ErrorString(
            FormatString("CullingGroup only supports a maximum of %i bounding distances.", int(kMaxBoundingDistances))
                .c_str());
        return;
    }
    // A NaN or negative distance would make no band; +infinity is the open
    // last band.
    for (int i = 0; i < count; ++i)
        if (!(distances[i] >= 0.0f))
        {
            WarningString(
                FormatString("CullingGroup.SetBoundingDistances: %g is not 0 or more", double(distances[i])).c_str());
            return;
        }
    // Equal neighbours are allowed. With 5 and 5, a sphere goes straight from band 0 to band 2.
    for (int i = 1; i < count; ++i)
        if (distances[i] < distances[i - 1])
        {
            ErrorString("CullingGroup bounding distances must be sorted in ascending order.");
            return;
        }
    m_Distances.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        // Squared once here, so that UpdateDistanceBands can compare squared values. The square is
        // repeated in the four components, of which that loop reads x. Infinity stays infinity.
        const float squared = distances[i] * distances[i];
        m_Distances[size_t(i)] = Vector4f(squared, squared, squared, squared);
    }
    m_LastDistanceInfinite = count > 0 && distances[count - 1] >= std::numeric_limits<float>::infinity();
}

void CullingGroup::SetDistanceReferencePoint(const Vector3f& point)
{
    m_ReferencePoint = point;
    // A fixed point replaces the transform, which would otherwise go on winning in
    // GetReferencePosition.
    m_ReferenceTransform = 0;
}

void CullingGroup::SetDistanceReferenceTransform(InstanceID transform)
{
    m_ReferenceTransform = transform;
}

Vector3f CullingGroup::GetReferencePosition() const
{
    // The transform is looked up by id at each call, so it can be destroyed at any time. The group
    // then falls back to the point set last, or to the origin if none was.
    if (m_ReferenceTransform != 0)
        if (Transform* transform = PPtr<Transform>::FromInstanceID(m_ReferenceTransform))
            return transform->GetPosition();
    return m_ReferencePoint;
}

void CullingGroup::ReportNonFiniteSphere()
{
    // Once per group: a script that keeps such a sphere would repeat it every frame.
    if (m_ReportedNonFiniteSphere)
        return;
    m_ReportedNonFiniteSphere = true;
    WarningString("CullingGroup: a bounding sphere's centre or radius is not a finite number; the sphere keeps its "
                  "last state");
}

void CullingGroup::SendEventPass(bool visibleOnly, dynamic_array<CullingGroupEvent>& events)
{
    events.clear();
    for (int i = 0; i < m_SphereCount; ++i)
    {
        const UInt8 current = m_State[size_t(i)];
        const UInt8 previous = m_PreviousState[size_t(i)];
        // In the first pass, a changed sphere that is not visible is left for the second. If
        // sphere 3 came into view and sphere 7 left it, the first pass sends 3 and the second 7.
        if (current == previous || (visibleOnly && (current & kVisibleBit) == 0))
            continue;
        events.push_back(CullingGroupEvent{i, previous, current, {0, 0}});
        // Marks the change as reported, which keeps the second pass from sending it again.
        m_PreviousState[size_t(i)] = current;
    }
    const ScriptingMethodPtr method = CullingGroup_cpp::SendEventsMethod();
    // A script object already collected, its finalizer still to run, hears
    // nothing.
    const ScriptingObjectPtr self = GetManagedSelf();
    if (method.IsNull() || self == nullptr)
        return;
    // Sent even without changes: the script side counts on one call per pass.
    ManagedInvocation invocation(method);
    invocation.AddObject(self);
    // The script gets the address of this temporary buffer. It holds for the length of the call,
    // as the next pass clears the array and fills it anew.
    invocation.AddIntPtr(events.data());
    invocation.AddInt(SInt32(events.size()));
    invocation.Invoke(nullptr);
}

void CullingGroup::SendEvents()
{
    dynamic_array<CullingGroupEvent> events(kMemTempAlloc);
    events.reserve(size_t(m_SphereCount));
    // The script called from a pass may dispose this group. While the depth is above 0,
    // DestroyCullingGroup empties the group but leaves its memory, so that the code here can
    // return into a live object. Counting, rather than a flag, lets the outermost of nested sends
    // do the freeing.
    ++m_SendingDepth;
    SendEventPass(true, events);
    if (!m_FreeAfterSending)
        SendEventPass(false, events);
    // Nothing of the group may be touched after this line.
    if (--m_SendingDepth == 0 && m_FreeAfterSending)
        DeleteWithLabel(this, kMemCulling);
}

CullingGroup* CreateCullingGroup(ScriptingObjectPtr managedSelf)
{
    return NewWithLabel<CullingGroup>(kMemCulling, managedSelf);
}

void DestroyCullingGroup(CullingGroup* group)
{
    if (group == nullptr)
        return;
    if (group->m_SendingDepth > 0)
    {
        // The group leaves the list and drops its spheres at once, so a pass still running has
        // nothing more to read. SendEvents frees it on its way out.
        group->Dispose();
        group->m_FreeAfterSending = true;
        return;
    }
    DeleteWithLabel(group, kMemCulling);
}

dynamic_array<CullingGroup*>* GetCullingGroups()
{
    return CullingGroup_cpp::gGroups;
}

void InitializeCullingGroups()
{
    if (CullingGroup_cpp::gGroups == nullptr)
        CullingGroup_cpp::gGroups = RequireAllocation(
            NewWithLabel<dynamic_array<CullingGroup*>>(kMemCulling, kMemCulling), "the culling group list");
}

void CleanupCullingGroups()
{
    dynamic_array<CullingGroup*>* groups = CullingGroup_cpp::gGroups;
    if (groups == nullptr)
        return;
    // The groups belong to whoever made them and are not deleted here. With the index at -1 they
    // count as disabled, so a later Dispose does not reach for the list.
    for (CullingGroup* group : *groups)
        SetCullingGroupListIndex(*group, -1);
    CullingGroup_cpp::gGroups = nullptr;
    DeleteWithLabel(groups, kMemCulling);
}

void SetCullingGroupSendEventsMethod(ScriptingMethodPtr method)
{
    CullingGroup_cpp::gSendEventsOverride = method;
}

void CullCullingGroups(const CullingGroupCameraInput& input)
{
    using namespace CullingGroup_cpp;
    dynamic_array<CullingGroup*>* groups = GetCullingGroups();
    if (groups == nullptr || groups->empty())
        return;

    dynamic_array<GroupJob> jobs(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): no group is culled this time.
    if (!jobs.resize_uninitialized(groups->size()))
        return;
    int total = 0;
    for (size_t g = 0; g < groups->size(); ++g)
    {
        CullingGroup& group = *(*groups)[g];
        const bool hasDistances = group.GetBoundingDistanceCount() > 0;
        const bool targetsCamera = group.GetTargetCamera() == input.camera;
        GroupJob& job = jobs[g];
        job.spheres = const_cast<Sphere*>(group.GetSpheres());
        job.states = group.GetStates();
        job.distances = group.GetBoundingDistances();
        job.distanceCount = group.GetBoundingDistanceCount();
        job.lastDistanceInfinite = group.IsLastDistanceInfinite();
        // A group aimed at another camera is still processed, without a visibility test and
        // without its visible bits. Its events wait for its own camera's call, which works the
        // states out anew before sending.
        job.mode = targetsCamera ? (hasDistances ? kModeVisibilityAndDistance : kModeVisibility)
                                 : (hasDistances ? kModeDistance : kModeClearVisibility);
        job.reference = hasDistances ? group.GetReferencePosition() : Vector3f(0, 0, 0);
        job.nonFinite.store(false, std::memory_order_relaxed);
        total += group.GetSphereCount();
    }

    if (total > 0)
    {
        const int jobCount = GetJobRangeCount(total, kSpheresPerJob);
        // Rounded up, so the pieces cover the whole total. For 601 spheres and 3 jobs it is 603 /
        // 3 = 201. Pieces stop at group borders, so two groups of 300 and 301 give four: 201 and
        // 99, then 201 and 100.
        const int perPiece = (total + jobCount - 1) / jobCount;
        dynamic_array<Piece> pieces(kMemTempJobAlloc);
        for (size_t g = 0; g < groups->size(); ++g)
        {
            const int count = (*groups)[g]->GetSphereCount();
            for (int start = 0; start < count; start += perPiece)
                pieces.push_back(Piece{int(g), start, std::min(perPiece, count - start)});
        }
        JobData data;
        // Held to 16 because the planes are packed into the four entries of data.packed. Further
        // planes are left out of the test.
        const int planeCount = std::min(input.planeCount, 16);
        data.packedCount = input.planes != nullptr ? PackPlanes(input.planes, planeCount, data.packed) : 0;
        data.external = input.useExternalCulling ? GetExternalCullingModule() : nullptr;
        data.groups = jobs.data();
        data.pieces = pieces.data();
        JobFence fence;
        ScheduleJobForEach(fence, &CullPiece, &data, int(pieces.size()), nullptr, kJobScheduleImmediate);
        // The jobs, pieces and data are locals, and the states are read next, so the wait cannot
        // be moved below this point.
        SyncJobFence(fence);
        for (size_t g = 0; g < groups->size(); ++g)
            if (jobs[g].nonFinite.load(std::memory_order_relaxed))
                (*groups)[g]->ReportNonFiniteSphere();
    }

    // Sending may run script code that disables groups: walk a copy.
    dynamic_array<CullingGroup*> targets(kMemTempAlloc);
    for (CullingGroup* group : *groups)
        if (group->GetTargetCamera() == input.camera)
            targets.push_back(group);
    // A group destroyed by an earlier group's script has left the list, so its pointer is just
    // compared and not followed. A group enabled meanwhile is not in the copy and waits for the
    // next cull.
    for (CullingGroup* group : targets)
        if (std::find(groups->begin(), groups->end(), group) != groups->end())
            group->SendEvents();
}
