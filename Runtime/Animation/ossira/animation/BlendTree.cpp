/*
 * Turns a blend tree and the current parameter values into a list of weighted clips and one
 * blended duration. BlendTreeValidate has to run on a loaded tree first: the weight functions
 * index their blend data without checking sizes, and the evaluation relies on children being
 * stored after their parent. BlendTreeEvaluate then makes one forward pass, reading each node's
 * parameters, splitting its weight among its children through the function for its blend type, and
 * recording the leaves it reaches with a positive weight. The scratch carries node and child
 * weights through that pass, so one scratch must not serve two evaluations at the same time. The
 * create and destroy functions must be paired on the same allocator.
 */
#include "Runtime/Animation/ossira/animation/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ossira/BlobTransfer.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"

namespace ossira
{
namespace blend_tree_detail
{
// Maps an angle of 0 to pi onto 0 to 1, so a child pointing directly away from the blend point
// starts with a weight of about zero.
const float kInversePi = 0.31830987f;

float Dot(const BlendVector2& a, const BlendVector2& b)
{
    return a.x * b.x + a.y * b.y;
}
float Length(const BlendVector2& v)
{
    return std::sqrt(Dot(v, v));
}
bool IsOrigin(const BlendVector2& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// An id past the list, an empty slot or a clip without muscle data counts as zero length. Such a
// leaf keeps its weight but adds no time to the blended duration.
float ClipLength(const BlendTreeClipList& clips, UInt32 clipID)
{
    if (clipID >= clips.m_Count || clips.m_Clips == nullptr || clips.m_Clips[clipID] == nullptr)
        return 0.0f;
    const ClipMuscleConstant* constant = clips.m_Clips[clipID]->GetMuscleClip();
    return constant == nullptr ? 0.0f : constant->m_StopTime - constant->m_StartTime;
}

void Weights1d(const Blend1dDataConstant& data, UInt32 n, float x, float* weights)
{
    const float* t = data.m_ChildThresholdArray.Get();
    // Beyond either end the end child takes full weight. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    x = std::clamp(x, t[0], std::max(t[0], t[n - 1]));
    for (UInt32 i = 0; i < n; ++i)
    {
        float b;
        if (x >= t[i])
        {
            if (i == n - 1)
            {
                weights[i] = 1.0f;
                continue;
            }
            if (x > t[i + 1])
            {
                weights[i] = 0.0f;
                continue;
            }
            b = t[i + 1];
        }
        else
        {
            if (i == 0)
            {
                weights[i] = 1.0f;
                continue;
            }
            if (x < t[i - 1])
            {
                weights[i] = 0.0f;
                continue;
            }
            b = t[i - 1];
        }
        // Two neighbours on the same threshold would divide by zero here, so the weight is set to
        // 1 instead.
        weights[i] = t[i] == b ? 1.0f : (x - b) / (t[i] - b);
    }
}

// Picks the child closest in direction on each side of the blend point and solves point = v * a +
// w * b; what is left of 1 goes to the child at the origin. With children (0,0), (1,0) and (0,1)
// and the point (0.25, 0.5), the weights come out as 0.25, 0.25 and 0.5.
void WeightsSimpleDirectional(const Blend2dDataConstant& data, UInt32 n, float x, float y, float* weights)
{
    const BlendVector2* p = data.m_ChildPositionArray.Get();
    std::fill(weights, weights + n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    // The origin has no direction to compare, so a child placed there takes everything; without
    // one all children share equally.
    if (x == 0.0f && y == 0.0f)
    {
        for (UInt32 i = 0; i < n; ++i)
            if (IsOrigin(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        for (UInt32 i = 0; i < n; ++i)
            weights[i] = 1.0f / static_cast<float>(n);
        return;
    }
    SInt32 centre = -1, sideA = -1, sideB = -1;
    // The start values must lie below any projection t, which holds while the point is less than
    // 100000 from the origin.
    float bestA = -100000.0f, bestB = -100000.0f;
    for (UInt32 i = 0; i < n; ++i)
    {
        if (IsOrigin(p[i]))
        {
            if (centre >= 0)
                return;
            centre = static_cast<SInt32>(i);
            continue;
        }
        const float length = Length(p[i]);
        const BlendVector2 dir{p[i].x / length, p[i].y / length};
        // t is the point projected on the child's direction, so the largest t means the smallest
        // angle. The sign of c tells the side: positive when the point lies counterclockwise from
        // the child. A child exactly in line with the point has c = 0 and counts for side B.
        const float t = dir.x * x + dir.y * y;
        const float c = dir.x * y - dir.y * x;
        if (c > 0.0f)
        {
            if (t > bestA)
            {
                bestA = t;
                sideA = static_cast<SInt32>(i);
            }
        }
        else if (t > bestB)
        {
            bestB = t;
            sideB = static_cast<SInt32>(i);
        }
    }
    float h = 1.0f;
    // Children on one line through the origin (left and right only) span no
    // triangle with the blend point: they are shared out as when one side
    // has no child, instead of dividing by zero.
    const float u = sideA >= 0 && sideB >= 0 ? p[sideA].x * p[sideB].y - p[sideA].y * p[sideB].x : 0.0f;
    if (u != 0.0f)
    {
        const BlendVector2& a = p[sideA];
        const BlendVector2& b = p[sideB];
        float v = (b.y * x - b.x * y) / u;
        float w = (a.x * y - a.y * x) / u;
        // Below zero means the point lies beyond the line joining the two children, so v and w are
        // scaled back to a sum of 1: v = 1.5 and w = 0.5 become 0.75 and 0.25. Above 1 means v + w
        // is negative, and both sides are dropped.
        h = 1.0f - v - w;
        if (h < 0.0f)
        {
            h = 0.0f;
            const float sum = v + w;
            v /= sum;
            w /= sum;
        }
        else if (h > 1.0f)
        {
            h = 1.0f;
            v = w = 0.0f;
        }
        weights[sideA] = v;
        weights[sideB] = w;
    }
    // Without a child at the origin the rest is spread over all children, on top of what the two
    // sides already have, hence the addition. With h = 0.2 and four children each gains 0.05. When
    // no triangle was found h is still 1, so this step hands out the whole weight.
    if (centre < 0)
    {
        for (UInt32 i = 0; i < n; ++i)
            weights[i] += h / static_cast<float>(n);
    }
    else
        weights[centre] = h;
}

// Compares the point with each child by signed angle and by distance from the origin. For each
// neighbour, h is 1 with the point on the child and drops as the point moves along the pair's
// vector; the smallest h limits the weight. The polar buffer needs room for n entries and is
// filled completely first, because a child also reads its neighbours' angles.
void WeightsFreeformDirectional(const Blend2dDataConstant& data, UInt32 n, float x, float y, float* weights,
                                BlendVector2* polar)
{
    const BlendVector2* p = data.m_ChildPositionArray.Get();
    const float* magnitudes = data.m_ChildMagnitudeArray.Get();
    const BlendVector2 point{x, y};
    const float m = Length(point);
    for (UInt32 i = 0; i < n; ++i)
    {
        float theta = 0.0f;
        // The angle stays 0 when either end is the origin, which also avoids dividing by a zero
        // length. The clamp keeps rounding from pushing the cosine outside the range of acos,
        // which would give NaN.
        if (!IsOrigin(point) && !IsOrigin(p[i]))
        {
            theta = std::acos(std::clamp(Dot(p[i], point) / (m * Length(p[i])), -1.0f, 1.0f));
            if (p[i].x * y - p[i].y * x < 0.0f)
                theta = -theta;
        }
        polar[i] = BlendVector2{theta, m - magnitudes[i]};
    }
    float sum = 0.0f;
    for (UInt32 i = 0; i < n; ++i)
    {
        // The angle alone sets the upper limit: 90 degrees off gives 0.5, straight opposite gives
        // about 0.
        float weight = 1.0f - std::fabs(polar[i].x) * kInversePi;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (UInt32 k = 0; k < neighbours.m_NeighborCount; ++k)
        {
            const UInt32 j = neighbours.m_NeighborArray[k];
            // Pair tables are n by n, with the neighbour choosing the row and the child the
            // column. The product is formed in 64 bits so that a large n cannot wrap it.
            const UInt64 pair = i + static_cast<UInt64>(j) * n;
            float alpha = data.m_ChildPairVectorArray[pair].x;
            const float deltaR = data.m_ChildPairVectorArray[pair].y;
            const float s = data.m_ChildPairAvgMagInvArray[pair];
            // A position at the origin has no angle of its own, so the stored pair angle is
            // replaced. With the child there, the neighbour's angle to the point is used; with the
            // neighbour there, the child's own. With the point at the origin, beta equals alpha,
            // so the pair's whole angle counts as covered.
            float beta = polar[i].x;
            if (IsOrigin(p[i]))
                alpha = polar[j].x;
            else if (IsOrigin(p[j]))
                alpha = polar[i].x;
            else if (alpha == 0.0f || IsOrigin(point))
                beta = alpha;
            // A pair that differs in neither angle nor distance would divide by zero; h = 0 drops
            // the child instead.
            const float denominator = deltaR * deltaR + alpha * alpha;
            const float h = denominator == 0.0f ? 0.0f : 1.0f - (deltaR * polar[i].y * s + alpha * beta) / denominator;
            if (h <= 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = std::max(weight, 0.0f);
        sum += weights[i];
    }
    // When every child was dropped they share equally, so this blend type hands on a total of 1
    // even then.
    for (UInt32 i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / static_cast<float>(n);
}

// Works on plain offsets instead of angles. The point's offset from the child is projected on the
// pair vector and scaled, giving 1 on the child itself: offset (1, 0), pair vector (2, 0) and
// factor 0.25 give 1 - 2 * 0.25 = 0.5. The smallest result over all neighbours is the weight
// before normalizing.
void WeightsFreeformCartesian(const Blend2dDataConstant& data, UInt32 n, float x, float y, float* weights)
{
    const BlendVector2* p = data.m_ChildPositionArray.Get();
    float sum = 0.0f;
    for (UInt32 i = 0; i < n; ++i)
    {
        const BlendVector2 d{x - p[i].x, y - p[i].y};
        float weight = 1.0f;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (UInt32 k = 0; k < neighbours.m_NeighborCount; ++k)
        {
            const UInt32 j = neighbours.m_NeighborArray[k];
            if (j == i)
                continue;
            const UInt64 pair = static_cast<UInt64>(j) * n + i;
            const float v = 1.0f - Dot(d, data.m_ChildPairVectorArray[pair]) * data.m_ChildPairAvgMagInvArray[pair];
            if (v < 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, v);
        }
        weights[i] = weight;
        sum += weight;
    }
    // If every child was dropped the weights stay zero, unlike the directional form, and nothing
    // below the node is recorded.
    if (sum > 0.0f)
        for (UInt32 i = 0; i < n; ++i)
            weights[i] /= sum;
}

// Every child has a parameter of its own, and a missing one zeroes just that child rather than the
// whole node. Weights need not add up to 1; with normalizing on, only a total above 1 is scaled
// down, so 1.5 and 0.5 become 0.75 and 0.25.
void WeightsDirect(const BlendDirectDataConstant& data, UInt32 n, const BlendTreeInputs& inputs, float* weights)
{
    float total = 0.0f;
    for (UInt32 j = 0; j < n; ++j)
    {
        float f = 0.0f;
        const UInt32 id = data.m_ChildBlendEventIDArray[j];
        if (id != kBlendNoParameter && !ReadFloatParameter(inputs.m_Constant, inputs.m_Values, id, f))
            f = 0.0f;
        weights[j] = std::max(f, 0.0f);
        total += f;
    }
    if (total > 1.0f && data.m_NormalizedBlendValues)
        for (UInt32 j = 0; j < n; ++j)
            weights[j] /= total;
}

// Checks that each array the matching weight function indexes is long enough for n children. A
// change to what a weight function reads needs the same change here.
bool CoversChildren(const BlendTreeNodeConstant& node)
{
    // 64 bits matter for the square: 65536 children would wrap a 32-bit product to 0 and pass
    // every pair check.
    const UInt64 n = node.m_ChildCount;
    const UInt64 pairs = n * n;
    const Blend2dDataConstant* blend2d = node.m_Blend2dData.Get();
    // Neighbour entries index the pair tables, and keeping them below n keeps j * n + i below n *
    // n: for n = 3 the largest is 2 * 3 + 2 = 8.
    auto neighboursInRange = [&]()
    {
        if (blend2d->m_ChildNeighborListCount < n)
            return false;
        for (UInt64 i = 0; i < n; ++i)
        {
            const MotionNeighborList& list = blend2d->m_ChildNeighborListArray[i];
            if (list.m_NeighborCount != 0 && list.m_NeighborArray.IsNull())
                return false;
            for (UInt32 k = 0; k < list.m_NeighborCount; ++k)
                if (list.m_NeighborArray[k] >= n)
                    return false;
        }
        return true;
    };
    switch (node.m_BlendType)
    {
    case kBlend1d:
        return !node.m_Blend1dData.IsNull() && node.m_Blend1dData->m_ChildThresholdCount >= n;
    case kBlendSimpleDirectional2d:
        return blend2d != nullptr && blend2d->m_ChildPositionCount >= n;
    case kBlendFreeformDirectional2d:
        return blend2d != nullptr && blend2d->m_ChildPositionCount >= n && blend2d->m_ChildMagnitudeCount >= n &&
               blend2d->m_ChildPairVectorCount >= pairs && blend2d->m_ChildPairAvgMagInvCount >= pairs &&
               neighboursInRange();
    case kBlendFreeformCartesian2d:
        return blend2d != nullptr && blend2d->m_ChildPositionCount >= n && blend2d->m_ChildPairVectorCount >= pairs &&
               blend2d->m_ChildPairAvgMagInvCount >= pairs && neighboursInRange();
    case kBlendDirect:
        return !node.m_BlendDirectData.IsNull() && node.m_BlendDirectData->m_ChildBlendEventIDCount >= n;
    default:
        // Other types are skipped by the evaluation and read nothing.
        return true;
    }
}
} // namespace blend_tree_detail
using namespace blend_tree_detail;

// Looks the id up in the constant, whose entry gives the type and the slot in the float array. On
// any failure the result is false and value is left untouched.
bool ReadFloatParameter(const ValueArrayConstant* constant, const ValueArray* values, UInt32 id, float& value)
{
    const SInt32 index = ValueConstantFind(constant, id);
    if (index < 0 || values == nullptr)
        return false;
    const ValueConstant& entry = constant->m_ValueArray[index];
    if (entry.m_Type != kFloatType || entry.m_Index >= values->m_FloatCount)
        return false;
    value = values->m_FloatValues[entry.m_Index];
    return true;
}

// Counts leaves whatever their weight, so it is the most entries an evaluation of the tree can
// fill and suits as the leaf capacity of a result.
UInt32 BlendTreeLeafCount(const BlendTreeConstant* tree)
{
    UInt32 leaves = 0;
    if (tree != nullptr)
        for (UInt32 i = 0; i < tree->m_NodeCount; ++i)
            if (!tree->m_NodeArray[i].IsNull() && tree->m_NodeArray[i]->m_ClipID != kBlendNoClip)
                ++leaves;
    return leaves;
}

// The blend data is dereferenced unchecked, so the node must have passed BlendTreeValidate.
// weights, and m_Polar for the freeform directional type, need room for every child. With no
// children or an unknown type, weights is not written.
void BlendTreeComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& scratch, float* weights, float x,
                                  float y, const BlendTreeInputs& inputs)
{
    const UInt32 n = node.m_ChildCount;
    if (n == 0)
        return;
    switch (node.m_BlendType)
    {
    case kBlend1d:
        Weights1d(*node.m_Blend1dData, n, x, weights);
        break;
    case kBlendSimpleDirectional2d:
        WeightsSimpleDirectional(*node.m_Blend2dData, n, x, y, weights);
        break;
    case kBlendFreeformDirectional2d:
        WeightsFreeformDirectional(*node.m_Blend2dData, n, x, y, weights, scratch.m_Polar);
        break;
    case kBlendFreeformCartesian2d:
        WeightsFreeformCartesian(*node.m_Blend2dData, n, x, y, weights);
        break;
    case kBlendDirect:
        WeightsDirect(*node.m_BlendDirectData, n, inputs, weights);
        break;
    default:
        break;
    }
}

// The root starts with weight 1, and each child gets its share times its parent's weight: a child
// with share 0.5 under a parent weighing 0.75 ends at 0.375.
void BlendTreeEvaluate(const BlendTreeConstant* tree, const BlendTreeInputs& inputs, BlendTreeResult& result,
                       BlendTreeScratch& scratch, const BlendTreeClipList& clips)
{
    // Filled entries are packed at the front, and a clip ID of -1 marks the unused ones. Their
    // other fields may still hold values from an earlier evaluation, so readers must check the ID
    // first.
    for (UInt32 e = 0; e < result.m_LeafCount; ++e)
        result.m_Leaves[e].m_ClipID = -1;
    result.m_Duration = 0.0f;
    const UInt32 nodeCount = tree == nullptr ? 0 : std::min(tree->m_NodeCount, scratch.m_NodeCount);
    if (nodeCount == 0)
    {
        result.m_Duration = 1.0f;
        return;
    }
    // Nodes that no parent weighs this time (a parent whose parameter is
    // missing, or one refused at load) get nothing rather than last time's.
    std::fill(scratch.m_NodeWeights, scratch.m_NodeWeights + nodeCount, 0.0f);
    scratch.m_NodeWeights[0] = 1.0f;
    UInt32 entry = 0;
    // Counts every leaf passed, weighted or not, so a leaf keeps its ordinal while its entry
    // moves. Leaves weighing 0, 0.4 and 0.6 fill entries 0 and 1 with ordinals 1 and 2.
    SInt32 ordinal = 0;
    float sum = 0.0f;
    for (UInt32 i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
        if (node == nullptr)
            continue;
        const float w = scratch.m_NodeWeights[i];
        if (node->m_ClipID != kBlendNoClip)
        {
            if (w > 0.0f && entry < result.m_LeafCount)
            {
                BlendTreeLeafEntry& leaf = result.m_Leaves[entry];
                leaf.m_Weight = w;
                leaf.m_ClipID = static_cast<SInt32>(node->m_ClipID);
                // The node's m_Duration is a factor on the clip length: a 2 second clip with 0.5
                // lasts 1 second and gets a time scale of 2. A factor of 0 cannot be inverted and
                // gets 1. A negative factor keeps its sign in the time scale, while the duration
                // below uses the absolute value.
                leaf.m_TimeScale = node->m_Duration == 0.0f ? 1.0f : 1.0f / node->m_Duration;
                leaf.m_Mirror = node->m_Mirror;
                leaf.m_CycleOffset = node->m_CycleOffset;
                leaf.m_LeafOrdinal = ordinal;
                result.m_Duration += std::fabs(ClipLength(clips, node->m_ClipID) * node->m_Duration) * w;
                sum += w;
                ++entry;
            }
            ++ordinal;
            continue;
        }
        // The child weight buffer has one slot per scratch node, so more children than nodeCount
        // would write past its end.
        const UInt32 children = node->m_ChildCount;
        // Children come after their parent inside the tree (load check).
        if (children == 0 || children > nodeCount || node->m_BlendType > kBlendDirect)
            continue;
        float x = 0.0f, y = 0.0f;
        if (node->m_BlendType != kBlendDirect)
        {
            if (!ReadFloatParameter(inputs.m_Constant, inputs.m_Values, node->m_BlendEventID, x))
                continue;
            if (node->m_BlendType != kBlend1d &&
                !ReadFloatParameter(inputs.m_Constant, inputs.m_Values, node->m_BlendEventYID, y))
                continue;
        }
        BlendTreeComputeChildWeights(*node, scratch, scratch.m_ChildWeights, x, y, inputs);
        for (UInt32 j = 0; j < children; ++j)
        {
            // The weight lands in a slot this same loop reaches later. The index check matters
            // when a small scratch cuts the tree short, as children may then lie past the
            // evaluated nodes.
            const UInt32 child = node->m_ChildIndices[j];
            if (child < nodeCount)
                scratch.m_NodeWeights[child] = scratch.m_ChildWeights[j] * w;
        }
    }
    // Dividing by a sum below 1 gives the weighted mean: a single 2 second leaf at weight 0.5 adds
    // 1 second and ends at 2 again. A sum above 1, possible with direct blending, is not scaled
    // back.
    if (sum == 0.0f)
        result.m_Duration = 1.0f;
    else if (sum < 1.0f)
        result.m_Duration /= sum;
}

// Builds a tree whose root is itself the leaf, so evaluating it gives the clip the full weight 1
// at its own length. If any allocation fails the others are released and null is returned; that
// path may pass null to Deallocate.
BlendTreeConstant* BlendTreeCreateSingleClip(UInt32 clipIndex, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = BlobNew<BlendTreeConstant>(allocator);
    if (tree == nullptr)
        return nullptr;
    void* pointers = allocator.Allocate(sizeof(OffsetPtr<BlendTreeNodeConstant>), 8);
    BlendTreeNodeConstant* node = BlobNew<BlendTreeNodeConstant>(allocator);
    if (pointers == nullptr || node == nullptr)
    {
        allocator.Deallocate(pointers);
        allocator.Deallocate(node);
        allocator.Deallocate(tree);
        return nullptr;
    }
    node->m_ClipID = clipIndex;
    node->m_Duration = 1.0f;
    // The memory is raw, so the pointer has to be constructed before it can be assigned.
    OffsetPtr<BlendTreeNodeConstant>* array = new (pointers) OffsetPtr<BlendTreeNodeConstant>();
    *array = node;
    tree->m_NodeArray = array;
    tree->m_NodeCount = 1;
    return tree;
}

// The nodes are reached through the node array, so it is released only after them.
void BlendTreeDestroy(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    for (UInt32 i = 0; i < tree->m_NodeCount; ++i)
    {
        BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
        if (node == nullptr)
            continue;
        allocator.Deallocate(node->m_ChildIndices.Get());
        allocator.Deallocate(node->m_Blend1dData.Get());
        allocator.Deallocate(node->m_Blend2dData.Get());
        allocator.Deallocate(node->m_BlendDirectData.Get());
        allocator.Deallocate(node);
    }
    allocator.Deallocate(tree->m_NodeArray.Get());
    allocator.Deallocate(tree);
}

BlendTreeInputs* BlendTreeInputsCreate(memory::Allocator& allocator)
{
    return BlobNew<BlendTreeInputs>(allocator);
}

void BlendTreeInputsDestroy(BlendTreeInputs* inputs, memory::Allocator& allocator)
{
    allocator.Deallocate(inputs);
}

// Null is returned only when the result itself cannot be allocated. If the leaf array fails, the
// result comes back without it; m_LeafCount is set last, after every entry is constructed, because
// the evaluation writes as many entries as it states.
BlendTreeResult* BlendTreeResultCreate(UInt32 leafCapacity, memory::Allocator& allocator)
{
    BlendTreeResult* result = BlobNew<BlendTreeResult>(allocator);
    if (result == nullptr || leafCapacity == 0)
        return result;
    void* memory = allocator.Allocate(sizeof(BlendTreeLeafEntry) * leafCapacity, alignof(BlendTreeLeafEntry));
    if (memory == nullptr)
        return result;
    result->m_Leaves = static_cast<BlendTreeLeafEntry*>(memory);
    for (UInt32 i = 0; i < leafCapacity; ++i)
        new (result->m_Leaves + i) BlendTreeLeafEntry();
    result->m_LeafCount = leafCapacity;
    return result;
}

void BlendTreeResultDestroy(BlendTreeResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    allocator.Deallocate(result->m_Leaves);
    allocator.Deallocate(result);
}

// Every array has one element per node, which is enough for child weights too, since a validated
// node has fewer children than the tree has nodes.
BlendTreeScratch* BlendTreeScratchCreate(UInt32 nodeCount, memory::Allocator& allocator)
{
    BlendTreeScratch* scratch = BlobNew<BlendTreeScratch>(allocator);
    if (scratch == nullptr || nodeCount == 0)
        return scratch;
    scratch->m_NodeWeights = static_cast<float*>(allocator.Allocate(sizeof(float) * nodeCount, 4));
    scratch->m_ChildWeights = static_cast<float*>(allocator.Allocate(sizeof(float) * nodeCount, 4));
    scratch->m_Ints = static_cast<SInt32*>(allocator.Allocate(sizeof(SInt32) * nodeCount, 4));
    scratch->m_Polar = static_cast<BlendVector2*>(allocator.Allocate(sizeof(BlendVector2) * nodeCount, 4));
    // A partly allocated scratch is still returned, without m_NodeCount being set, so a non-null
    // result does not prove the arrays exist. BlendTreeScratchDestroy releases whichever ones do.
    if (scratch->m_NodeWeights == nullptr || scratch->m_ChildWeights == nullptr || scratch->m_Ints == nullptr ||
        scratch->m_Polar == nullptr)
        return scratch;
    std::fill(scratch->m_NodeWeights, scratch->m_NodeWeights + nodeCount, 0.0f);
    std::fill(scratch->m_ChildWeights, scratch->m_ChildWeights + nodeCount, 0.0f);
    std::fill(scratch->m_Ints, scratch->m_Ints + nodeCount, 0);
    std::fill(scratch->m_Polar, scratch->m_Polar + nodeCount, BlendVector2());
    scratch->m_NodeCount = nodeCount;
    return scratch;
}

void BlendTreeScratchDestroy(BlendTreeScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    allocator.Deallocate(scratch->m_NodeWeights);
    allocator.Deallocate(scratch->m_ChildWeights);
    allocator.Deallocate(scratch->m_Ints);
    allocator.Deallocate(scratch->m_Polar);
    allocator.Deallocate(scratch);
}

// Repairs the tree in place and goes on to the end, but reports only the first fault. Null means
// nothing had to be changed. The text is a string literal and must not be freed.
const char* BlendTreeValidate(BlendTreeConstant* tree, UInt32 clipCount)
{
    const char* fault = nullptr;
    if (tree == nullptr)
        return nullptr;
    const UInt32 nodeCount = tree->m_NodeCount;
    for (UInt32 i = 0; i < nodeCount; ++i)
    {
        BlendTreeNodeConstant* node = tree->m_NodeArray[i].Get();
        if (node == nullptr)
            continue;
        // The leaf becomes an ordinary node, so it no longer counts in BlendTreeLeafCount or in
        // the leaf ordinals. If it has no children it is then skipped below.
        if (node->m_ClipID != kBlendNoClip && node->m_ClipID >= clipCount)
        {
            node->m_ClipID = kBlendNoClip;
            if (fault == nullptr)
                fault = "a blend tree leaf names a clip past the clip list";
        }
        // Nodes the evaluation skips read no children.
        if (node->m_ChildCount == 0 || node->m_BlendType > kBlendDirect)
            continue;
        // Requiring child > i rules out cycles and guarantees that a parent is weighed before its
        // children in the forward pass. The loop tests childrenFit first, so missing indices are
        // not read.
        bool childrenFit = !node->m_ChildIndices.IsNull() && node->m_ChildCount < nodeCount;
        for (UInt32 j = 0; childrenFit && j < node->m_ChildCount; ++j)
        {
            const UInt32 child = node->m_ChildIndices[j];
            childrenFit = child > i && child < nodeCount;
        }
        // Refusing the node makes the evaluation pass over it, which leaves its children without
        // weight from it while the rest of the tree still plays.
        if (!childrenFit || !CoversChildren(*node))
        {
            node->m_BlendType = kBlendTypeRefused;
            if (fault == nullptr)
                fault = childrenFit ? "a blend tree node's blend data does not cover its children"
                                    : "a blend tree node's children do not follow it in the tree";
        }
    }
    return fault;
}
} // namespace ossira
