/*
 * Creates skeletons and poses from a caller's allocator, copies poses between skeletons and
 * converts them between local (relative to the parent) and global space. Nodes are linked by
 * parent index, with -1 for a root, and the whole-pose conversions need parents stored before
 * their children. xformMul and xformInvMul are the two directions of the conversion; the Q
 * variants do the same for rotations alone. Nodes of different skeletons are matched by ID through
 * SkeletonFindNode. The functions keep no state between calls, and poses must hold at least as
 * many elements as the skeleton they are used with.
 */
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace ossira
{
using math::affineX;
using math::float4;
using math::xform;

namespace skeleton_detail
{
inline float4 Cross(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

inline float4 MulPerLane(const float4& a, const float4& b)
{
    return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}

// Components too close to zero stay undivided instead of blowing up to infinity.
inline float SafeReciprocal(float v)
{
    return std::fabs(v) < 1e-9f ? 1.0f : 1.0f / v;
}

inline float4 SafeReciprocal(const float4& v)
{
    return float4(SafeReciprocal(v.x), SafeReciprocal(v.y), SafeReciprocal(v.z), SafeReciprocal(v.w));
}

inline SInt32 ParentOf(const Skeleton* skeleton, SInt32 index)
{
    return skeleton->m_Node[index].m_ParentId;
}

// Allocates the header, then one element per node, and returns null with nothing left allocated if
// either step fails. A skeleton without nodes still gets a valid pose, with a count of 0.
template <typename T> SkeletonPoseT<T>* CreatePose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    void* headerMemory = allocator.Allocate(sizeof(SkeletonPoseT<T>), 8);
    if (headerMemory == nullptr)
        return nullptr;
    SkeletonPoseT<T>* pose = new (headerMemory) SkeletonPoseT<T>();
    pose->m_Count = skeleton->m_Count;
    if (pose->m_Count != 0)
    {
        void* elements = allocator.Allocate(sizeof(T) * pose->m_Count, 16);
        if (elements == nullptr)
        {
            allocator.Deallocate(headerMemory);
            return nullptr;
        }
        T* x = static_cast<T*>(elements);
        // Constructing the elements matters because allocator memory is raw; an xform starts as
        // the identity, with zero offset and unit scale.
        for (UInt32 i = 0; i < pose->m_Count; ++i)
            new (x + i) T();
        pose->m_X = x;
    }
    return pose;
}

// Must get the allocator the pose was created with. The elements go first because their pointer is
// stored in the header.
template <typename T> void DestroyPose(SkeletonPoseT<T>* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

template <typename T> void CopyPose(const SkeletonPoseT<T>* source, SkeletonPoseT<T>* destination)
{
    // The smaller count bounds the copy; surplus destination elements keep their values.
    const UInt32 count = std::min(source->m_Count, destination->m_Count);
    T* to = destination->m_X.Get();
    const T* from = source->m_X.Get();
    for (UInt32 i = 0; i < count; ++i)
        to[i] = from[i];
}
} // namespace skeleton_detail

// Rotates v by q without building a matrix, and needs a unit quaternion. A quarter turn about z, q
// = (0, 0, 0.7071, 0.7071), takes (1, 0, 0) to (0, 1, 0): uuv.x is -0.5 and cancels x, while q.w *
// uv.y is 0.5 and doubles to 1. The w lane of v passes through.
float4 quatMulVec(const float4& q, const float4& v)
{
    const float4 u(q.x, q.y, q.z, 0.0f);
    const float4 uv = skeleton_detail::Cross(u, v);
    const float4 uuv = skeleton_detail::Cross(u, uv);
    return float4(v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
                  v.z + 2.0f * (q.w * uv.z + uuv.z), v.w);
}

float4 quatNormalizeFast(const float4& q)
{
    return math::quatNormalize(q);
}

// Places a child in its parent's space: the child offset is scaled, then rotated, then moved. With
// an unrotated parent at x = 1 and scale 2, a child offset of 3 lands at 7. Scales multiply lane
// by lane, so shear from uneven scale under rotation is not represented, and the sign of a scale
// does not affect q.
xform xformMul(const xform& parent, const xform& child)
{
    xform result;
    const float4 scaled = skeleton_detail::MulPerLane(parent.s, child.t);
    result.t = parent.t + quatMulVec(parent.q, scaled);
    result.q = math::quatMul(parent.q, child.q);
    result.s = skeleton_detail::MulPerLane(parent.s, child.s);
    return result;
}

// Undoes xformMul in reverse order: subtract the parent position, rotate back, then divide by the
// scale, so a global x of 7 under a parent at 1 with scale 2 gives 3 again. A parent scale lane
// near zero is taken as 1, so the original child value does not come back in that lane.
xform xformInvMul(const xform& parent, const xform& global)
{
    xform result;
    const float4 invScale = skeleton_detail::SafeReciprocal(parent.s);
    const float4 conj = math::quatConj(parent.q);
    result.t = skeleton_detail::MulPerLane(quatMulVec(conj, global.t - parent.t), invScale);
    result.q = math::quatMul(conj, global.q);
    result.s = skeleton_detail::MulPerLane(global.s, invScale);
    return result;
}

// Treats c0 to c2 of l as directions and c3 as a point, which is why g.c3 is added to the last
// column alone. The w lanes of l are not read. Unlike xformMul, the product can hold shear.
affineX affineMul(const affineX& g, const affineX& l)
{
    affineX r;
    r.c0 = g.c0 * l.c0.x + g.c1 * l.c0.y + g.c2 * l.c0.z;
    r.c1 = g.c0 * l.c1.x + g.c1 * l.c1.y + g.c2 * l.c1.z;
    r.c2 = g.c0 * l.c2.x + g.c1 * l.c2.y + g.c2 * l.c2.z;
    r.c3 = g.c3 + g.c0 * l.c3.x + g.c1 * l.c3.y + g.c2 * l.c3.z;
    return r;
}

// The first three columns are the rotated axes, each times its own scale lane, and c3 is the
// position. This holds for a unit q; a quarter turn about z gives (0, 1, 0) for c0 at scale 1.
affineX xformToAffine(const xform& t)
{
    const float x = t.q.x, y = t.q.y, z = t.q.z, w = t.q.w;
    affineX m;
    m.c0 = float4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f) * t.s.x;
    m.c1 = float4(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f) * t.s.y;
    m.c2 = float4(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f) * t.s.z;
    m.c3 = t.t;
    return m;
}

// Allocates the header, the node and ID arrays and the axes array in turn; a failure at any step
// releases what was obtained before and returns null. IDs start as 0 and have to be filled in
// before any lookup by ID.
Skeleton* CreateSkeleton(UInt32 nodeCount, UInt32 axesCount, memory::Allocator& allocator)
{
    void* headerMemory = allocator.Allocate(sizeof(Skeleton), 8);
    if (headerMemory == nullptr)
        return nullptr;
    Skeleton* skeleton = new (headerMemory) Skeleton();
    skeleton->m_Count = nodeCount;
    skeleton->m_AxesCount = axesCount;
    if (nodeCount != 0)
    {
        void* nodes = allocator.Allocate(sizeof(Node) * nodeCount, 4);
        void* ids = allocator.Allocate(sizeof(UInt32) * nodeCount, 4);
        if (nodes == nullptr || ids == nullptr)
        {
            // The arrays are not yet attached to the skeleton, so DestroySkeleton could not find
            // them here; they are released by hand.
            if (nodes != nullptr)
                allocator.Deallocate(nodes);
            if (ids != nullptr)
                allocator.Deallocate(ids);
            allocator.Deallocate(headerMemory);
            return nullptr;
        }
        // All bytes 0xFF: every parent and axes index reads -1.
        std::memset(nodes, 0xFF, sizeof(Node) * nodeCount);
        std::memset(ids, 0, sizeof(UInt32) * nodeCount);
        skeleton->m_Node = static_cast<Node*>(nodes);
        skeleton->m_ID = static_cast<UInt32*>(ids);
    }
    if (axesCount != 0)
    {
        void* axesMemory = allocator.Allocate(sizeof(Axes) * axesCount, 16);
        if (axesMemory == nullptr)
        {
            // The node arrays are attached by now, so DestroySkeleton can release them along with
            // the header.
            DestroySkeleton(skeleton, allocator);
            return nullptr;
        }
        Axes* axes = static_cast<Axes*>(axesMemory);
        for (UInt32 i = 0; i < axesCount; ++i)
            new (axes + i) Axes();
        skeleton->m_AxesArray = axes;
    }
    return skeleton;
}

// Accepts null and a partly built skeleton, as it frees just the arrays that are set. The
// allocator must be the one passed to CreateSkeleton, and the header goes last because it holds
// the array pointers.
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    if (!skeleton->m_AxesArray.IsNull())
        allocator.Deallocate(skeleton->m_AxesArray.Get());
    if (!skeleton->m_ID.IsNull())
        allocator.Deallocate(skeleton->m_ID.Get());
    if (!skeleton->m_Node.IsNull())
        allocator.Deallocate(skeleton->m_Node.Get());
    allocator.Deallocate(skeleton);
}

// Allocates nothing: the destination arrays must already have room for the source counts, which
// overwrite the destination's own counts without a check.
void SkeletonCopy(const Skeleton* source, Skeleton* destination)
{
    destination->m_Count = source->m_Count;
    for (UInt32 i = 0; i < source->m_Count; ++i)
    {
        destination->m_Node[i] = source->m_Node[i];
        destination->m_ID[i] = source->m_ID[i];
    }
    destination->m_AxesCount = source->m_AxesCount;
    for (UInt32 i = 0; i < source->m_AxesCount; ++i)
        destination->m_AxesArray[i] = source->m_AxesArray[i];
}

SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    return skeleton_detail::CreatePose<xform>(skeleton, allocator);
}

SkeletonAffinePose* CreateSkeletonAffinePose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    return skeleton_detail::CreatePose<affineX>(skeleton, allocator);
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    skeleton_detail::DestroyPose(pose, allocator);
}

void DestroySkeletonPose(SkeletonAffinePose* pose, memory::Allocator& allocator)
{
    skeleton_detail::DestroyPose(pose, allocator);
}

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination)
{
    skeleton_detail::CopyPose(source, destination);
}

void SkeletonPoseCopy(const SkeletonAffinePose* source, SkeletonAffinePose* destination)
{
    skeleton_detail::CopyPose(source, destination);
}

// Scatters the first count source elements, element i going to indexArray[i]. Entries must be
// valid destination indices; if two are equal, the later element wins.
void SkeletonPoseCopyIndexed(const SkeletonPose* source, SkeletonPose* destination, UInt32 count,
                             const SInt32* indexArray)
{
    for (UInt32 i = 0; i < count; ++i)
        destination->m_X[indexArray[i]] = source->m_X[i];
}

// Destination nodes whose ID is not in the source keep their transform. Each source node costs a
// linear search, so for repeated copies between the same skeletons an index array built once is
// cheaper.
void SkeletonPoseCopyByID(const Skeleton* sourceSkeleton, const SkeletonPose* sourcePose,
                          const Skeleton* destinationSkeleton, SkeletonPose* destinationPose)
{
    for (UInt32 i = 0; i < sourceSkeleton->m_Count; ++i)
    {
        const SInt32 j = SkeletonFindNode(destinationSkeleton, sourceSkeleton->m_ID[i]);
        if (j != -1)
            destinationPose->m_X[j] = sourcePose->m_X[i];
    }
}

void SkeletonPoseToAffine(const SkeletonPose* pose, SkeletonAffinePose* affinePose)
{
    const UInt32 count = std::min(pose->m_Count, affinePose->m_Count);
    for (UInt32 i = 0; i < count; ++i)
        affinePose->m_X[i] = xformToAffine(pose->m_X[i]);
}

// Returns the lowest matching index, so a duplicate ID further down is not found, and -1 if there
// is no match.
SInt32 SkeletonFindNode(const Skeleton* skeleton, UInt32 id)
{
    const UInt32* ids = skeleton->m_ID.Get();
    for (UInt32 i = 0; i < skeleton->m_Count; ++i)
    {
        if (ids[i] == id)
            return static_cast<SInt32>(i);
    }
    return -1;
}

// indexArray needs one slot per source node; a source node without a counterpart gets -1.
void SkeletonBuildIndexArray(SInt32* indexArray, const Skeleton* source, const Skeleton* destination)
{
    for (UInt32 i = 0; i < source->m_Count; ++i)
        indexArray[i] = SkeletonFindNode(destination, source->m_ID[i]);
}

// Inverts the map from SkeletonBuildIndexArray and needs one slot per destination node. With three
// nodes on both sides, {1, -1, 0} becomes {2, 0, -1}. If two source nodes map to the same
// destination, the higher source index stays.
void SkeletonBuildReverseIndexArray(SInt32* reverseIndexArray, const SInt32* indexArray, const Skeleton* source,
                                    const Skeleton* destination)
{
    for (UInt32 j = 0; j < destination->m_Count; ++j)
        reverseIndexArray[j] = -1;
    for (UInt32 i = 0; i < source->m_Count; ++i)
    {
        if (indexArray[i] != -1)
            reverseIndexArray[indexArray[i]] = static_cast<SInt32>(i);
    }
}

// One forward pass suffices because a parent's global transform is finished before its children
// read it; a child stored ahead of its parent would pick up a stale value. Node 0 is copied as a
// root whatever its parent index says.
void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose)
{
    const UInt32 count = skeleton->m_Count;
    if (count == 0)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    const xform* local = localPose->m_X.Get();
    xform* global = globalPose->m_X.Get();
    global[0] = local[0];
    for (UInt32 i = 1; i < count; ++i)
    {
        const SInt32 parent = nodes[i].m_ParentId;
        global[i] = parent < 0 ? local[i] : xformMul(global[parent], local[i]);
    }
}

void SkeletonPoseComputeGlobal(const Skeleton* skeleton, const SkeletonAffinePose* localPose,
                               SkeletonAffinePose* globalPose)
{
    const UInt32 count = skeleton->m_Count;
    if (count == 0)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    const affineX* local = localPose->m_X.Get();
    affineX* global = globalPose->m_X.Get();
    global[0] = local[0];
    for (UInt32 i = 1; i < count; ++i)
    {
        const SInt32 parent = nodes[i].m_ParentId;
        global[i] = parent < 0 ? local[i] : affineMul(global[parent], local[i]);
    }
}

// Refreshes the chain from stopIndex down to index, both included. In a chain 0-1-2-3, index 3
// with stop 2 recomputes 2 and 3 and reads the global of 1, which must already be right. If
// stopIndex is not on the way up, the recursion goes on to the root.
void SkeletonPoseComputeGlobalNode(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose,
                                   SInt32 index, SInt32 stopIndex)
{
    const SInt32 parent = skeleton_detail::ParentOf(skeleton, index);
    if (parent == -1)
    {
        globalPose->m_X[index] = localPose->m_X[index];
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobalNode(skeleton, localPose, globalPose, parent, stopIndex);
    globalPose->m_X[index] = xformMul(globalPose->m_X[parent], localPose->m_X[index]);
}

void SkeletonPoseComputeLocal(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose)
{
    const UInt32 count = skeleton->m_Count;
    // Besides saving work, this keeps count - 1 below from wrapping to a huge index.
    if (count == 0)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    const xform* global = globalPose->m_X.Get();
    xform* local = localPose->m_X.Get();
    // Children first: local and global may be the same pose.
    for (UInt32 i = count - 1; i >= 1; --i)
    {
        const SInt32 parent = nodes[i].m_ParentId;
        local[i] = parent < 0 ? global[i] : xformInvMul(global[parent], global[i]);
    }
    local[0] = global[0];
}

// The partial counterpart of SkeletonPoseComputeLocal: it walks up from index and includes
// stopIndex, or ends at the root. The global of the parent above the last node must be valid. An
// index of -1 does nothing.
void SkeletonPoseComputeLocalChain(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose,
                                   SInt32 index, SInt32 stopIndex)
{
    SInt32 node = index;
    while (node != -1)
    {
        const SInt32 parent = skeleton_detail::ParentOf(skeleton, node);
        if (parent == -1)
        {
            localPose->m_X[node] = globalPose->m_X[node];
            return;
        }
        localPose->m_X[node] = xformInvMul(globalPose->m_X[parent], globalPose->m_X[node]);
        if (node == stopIndex)
            return;
        node = parent;
    }
}

// Like SkeletonPoseComputeGlobalNode, but global positions and scales stay as they were, so after
// a local rotation change the positions further down the chain are out of date. Normalizing at
// each joint stops rounding errors from growing along the chain.
void SkeletonPoseComputeGlobalQNode(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose,
                                    SInt32 index, SInt32 stopIndex)
{
    const SInt32 parent = skeleton_detail::ParentOf(skeleton, index);
    if (parent == -1)
    {
        globalPose->m_X[index].q = localPose->m_X[index].q;
        return;
    }
    if (index != stopIndex)
        SkeletonPoseComputeGlobalQNode(skeleton, localPose, globalPose, parent, stopIndex);
    globalPose->m_X[index].q = quatNormalizeFast(math::quatMul(globalPose->m_X[parent].q, localPose->m_X[index].q));
}

void SkeletonPoseComputeLocalQ(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose)
{
    const UInt32 count = skeleton->m_Count;
    if (count == 0)
        return;
    // Going from the last node to the first means a parent is still unconverted when its children
    // read it, so both arguments may be the same pose.
    for (UInt32 i = count - 1; i >= 1; --i)
    {
        const SInt32 parent = skeleton_detail::ParentOf(skeleton, static_cast<SInt32>(i));
        localPose->m_X[i].q =
            parent < 0
                ? globalPose->m_X[i].q
                : quatNormalizeFast(math::quatMul(math::quatConj(globalPose->m_X[parent].q), globalPose->m_X[i].q));
    }
    localPose->m_X[0].q = globalPose->m_X[0].q;
}

// With index equal to stopIndex it converts a single joint, which is how the limb solvers bring
// one edited global rotation back into the local pose. The conjugate serves as the inverse, so the
// parent's global rotation must be of unit length.
void SkeletonPoseComputeLocalQChain(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose,
                                    SInt32 index, SInt32 stopIndex)
{
    SInt32 node = index;
    while (node != -1)
    {
        const SInt32 parent = skeleton_detail::ParentOf(skeleton, node);
        if (parent == -1)
        {
            localPose->m_X[node].q = globalPose->m_X[node].q;
            return;
        }
        localPose->m_X[node].q =
            quatNormalizeFast(math::quatMul(math::quatConj(globalPose->m_X[parent].q), globalPose->m_X[node].q));
        if (node == stopIndex)
            return;
        node = parent;
    }
}

// Works from the local pose alone, collecting rotations from the node up to the root, so no global
// pose has to be current. Unlike xformMul it honours negative scales, so under a mirrored ancestor
// the result can differ from the q that SkeletonPoseComputeGlobal gives. The node's own scale
// plays no part.
float4 SkeletonGetGlobalRotation(const Skeleton* skeleton, const SkeletonPose* localPose, SInt32 index)
{
    float4 q = localPose->m_X[index].q;
    for (SInt32 a = skeleton_detail::ParentOf(skeleton, index); a != -1; a = skeleton_detail::ParentOf(skeleton, a))
    {
        const float4& s = localPose->m_X[a].s;
        // Just the sign of the scale matters, not its size. For a scale of (-1, 1, 1) the step
        // below keeps q.x and negates q.y and q.z.
        const float sx = std::signbit(s.x) ? -1.0f : 1.0f;
        const float sy = std::signbit(s.y) ? -1.0f : 1.0f;
        const float sz = std::signbit(s.z) ? -1.0f : 1.0f;
        // A mirrored ancestor mirrors the rotations below it.
        q = float4(q.x * sy * sz, q.y * sx * sz, q.z * sx * sy, q.w);
        // The ancestor's rotation comes after its mirroring, the same order of scale before
        // rotation as in xformMul.
        q = math::quatMul(localPose->m_X[a].q, q);
    }
    return q;
}
} // namespace ossira
