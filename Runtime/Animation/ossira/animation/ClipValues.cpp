/*
 * Carries animation values between a clip's flat curve samples, arrays grouped by value type, and
 * skeleton poses. Curve indices from the binding select the floats for each output slot, and a
 * mask records which slots a curve supplied. The same mask later decides which slots receive the
 * clip's start, stop and reference values. The pose functions copy whole transforms to and from
 * the arrays, either for a list of nodes or along a parent chain. Indices into samples and value
 * arrays are checked before use, and a slot without a source takes a default or keeps its value.
 */
#include "Runtime/Animation/ossira/animation/ClipValues.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/ossira/PredefinedNameTable.h"
#include "Runtime/Animation/ossira/skeleton/SkeletonAxes.h"

namespace ossira
{
namespace clip_values_detail
{
// A curve index usable with a sample of count curves when width components
// follow it.
inline bool CurveBound(SInt16 curve, UInt32 width, UInt32 count)
{
    // The sign test comes first, because a negative index would turn into a huge unsigned one.
    // With 10 curves and width 3, curve 7 is the last that fits.
    return curve >= 0 && UInt32(curve) + width <= count;
}

inline math::float4 LaneProduct(const math::float4& a, const math::float4& b)
{
    return math::float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}

// The 32-bit object table entry an int curve's value names; false when the
// value does not name an entry of the table.
bool ReadObjectEntry(const ClipValueBinding& binding, UInt32 stride, float value, SInt32& entry)
{
    // Written as a negated comparison so that a NaN is refused too. The upper limit is 2^32, the
    // first value that no longer converts to UInt32. A fraction is cut off, so 2.9 names entry 2.
    if (!(value >= 0.0f) || value >= 4294967296.0f || binding.m_ObjectTable == nullptr)
        return false;
    // Computed in 64 bits, so a large index cannot wrap around into the table. With stride 12,
    // value 3 lies at offset 36 and needs a table of at least 40 bytes.
    const UInt64 offset = UInt64(UInt32(value)) * stride;
    if (offset + sizeof(SInt32) > binding.m_ObjectTableSize)
        return false;
    // Copied bytewise, since the stride does not promise an aligned address.
    std::memcpy(&entry, binding.m_ObjectTable + offset, sizeof(entry));
    return true;
}

// Start, stop or reference value of curve + c.
struct DeltaReader
{
    const ClipMuscleConstant* constant;
    int which; // 0 start, 1 stop, 2 reference

    // Must be asked before operator(), which does not check its index. The delta array has to
    // cover the curve even for reference values; the reference array only counts when it has
    // entries.
    bool Fits(SInt16 curve, UInt32 width) const
    {
        if (!CurveBound(curve, width, constant->m_ValueArrayDeltaCount))
            return false;
        return which != 2 || constant->m_ValueArrayReferencePoseCount == 0 ||
               CurveBound(curve, width, constant->m_ValueArrayReferencePoseCount);
    }
    float operator()(SInt16 curve, UInt32 c) const
    {
        const UInt32 i = UInt32(curve) + c;
        // A clip without reference values uses its start values in their place.
        if (which == 2 && constant->m_ValueArrayReferencePoseCount != 0)
            return constant->m_ValueArrayReferencePose[i];
        return which == 1 ? constant->m_ValueArrayDelta[i].m_Stop : constant->m_ValueArrayDelta[i].m_Start;
    }
};

// Writes only the slots whose mask is exactly 1 and whose curves fit; the others keep what the
// caller put there. The mask must cover as many slots as out. Int values are not touched.
void FillFromDelta(const ClipValueBinding& binding, const ValueMask* mask, const DeltaReader& read, ValueArray* out)
{
    for (UInt32 i = 0; i < out->m_PositionCount; ++i)
    {
        const SInt16 curve = binding.m_PositionCurves ? binding.m_PositionCurves[i] : -1;
        if (mask->m_PositionValues[i] == 1 && read.Fits(curve, 3))
            out->m_PositionValues[i] = math::float3(read(curve, 0), read(curve, 1), read(curve, 2));
    }
    for (UInt32 i = 0; i < out->m_QuaternionCount; ++i)
    {
        if (mask->m_QuaternionValues[i] != 1)
            continue;
        const SInt16 q = binding.m_QuaternionCurves ? binding.m_QuaternionCurves[i] : -1;
        const SInt16 e = binding.m_EulerCurves ? binding.m_EulerCurves[i] : -1;
        // A quaternion curve takes precedence; the Euler curve is used only when there is none
        // that fits, and then only if the rotation orders are given.
        if (read.Fits(q, 4))
            out->m_QuaternionValues[i] = math::float4(read(q, 0), read(q, 1), read(q, 2), read(q, 3));
        else if (read.Fits(e, 3) && binding.m_EulerOrders != nullptr)
            out->m_QuaternionValues[i] =
                EulerToQuaternion(math::float4(read(e, 0), read(e, 1), read(e, 2), 0.0f), binding.m_EulerOrders[i]);
    }
    for (UInt32 i = 0; i < out->m_ScaleCount; ++i)
    {
        const SInt16 curve = binding.m_ScaleCurves ? binding.m_ScaleCurves[i] : -1;
        if (mask->m_ScaleValues[i] == 1 && read.Fits(curve, 3))
            out->m_ScaleValues[i] = math::float3(read(curve, 0), read(curve, 1), read(curve, 2));
    }
    for (UInt32 i = 0; i < out->m_FloatCount; ++i)
    {
        const SInt16 curve = binding.m_FloatCurves ? binding.m_FloatCurves[i] : -1;
        if (mask->m_FloatValues[i] == 1 && read.Fits(curve, 1))
            out->m_FloatValues[i] = read(curve, 0);
    }
}

inline bool ValueIndexFits(SInt32 index, UInt32 count)
{
    return index >= 0 && UInt32(index) < count;
}

void NodeToValues(const math::xform& x, const SkeletonNodeBinding& binding, ValueArray* output)
{
    // A negative index means that the array has no slot for this part, so it is passed over while
    // the other parts are still written.
    if (ValueIndexFits(binding.m_Position, output->m_PositionCount))
        output->m_PositionValues[binding.m_Position] = x.t;
    if (ValueIndexFits(binding.m_Quaternion, output->m_QuaternionCount))
        output->m_QuaternionValues[binding.m_Quaternion] = x.q;
    if (ValueIndexFits(binding.m_Scale, output->m_ScaleCount))
        output->m_ScaleValues[binding.m_Scale] = x.s;
}

// Visits the chain from node up to (not including) stopNode, ancestors first.
// The depth is bounded by the node count so that parent indices from a file
// that loop or leave the skeleton end the walk instead of the stack.
template <class Visit>
void VisitChain(const Skeleton* skeleton, SInt32 node, SInt32 stopNode, UInt32 depth, const Visit& visit)
{
    if (node == -1 || node == stopNode)
        return;
    // Ending here cuts off only the rest of the way up. The nodes already entered are still
    // visited as the recursion returns.
    if (node < 0 || UInt32(node) >= skeleton->m_Count || depth >= skeleton->m_Count)
        return;
    // Going to the parent before the visit is what puts ancestors first. If stopNode is not among
    // the ancestors, the walk goes on to the root.
    VisitChain(skeleton, skeleton->m_Node[node].m_ParentId, stopNode, depth + 1, visit);
    visit(node);
}
} // namespace clip_values_detail

// Builds the quaternion from the sines and cosines of the half angles. The rotation order changes
// only the signs of the eight products, so one formula serves all orders with two rows of signs
// from the table. For 90 degrees about x alone the first vector is (0.7071, 0, 0, 0.7071) and the
// second is zero, before signs. An order of 6 or more is treated as order 0.
math::float4 EulerToQuaternion(const math::float4& degrees, UInt32 order)
{
    const float halfRadians = 0.5f * 0.017453292f;
    float sx, cx, sy, cy, sz, cz;
    AxesFastSinCos(degrees.x * halfRadians, sx, cx);
    AxesFastSinCos(degrees.y * halfRadians, sy, cy);
    AxesFastSinCos(degrees.z * halfRadians, sz, cz);
    const math::float4* signs = EulerSignTable[order < 6 ? order : 0];
    return clip_values_detail::LaneProduct(signs[0],
                                           math::float4(sx * cy * cz, sx * cy * sz, cx * cy * sz, cx * cy * cz)) +
           clip_values_detail::LaneProduct(signs[1],
                                           math::float4(cx * sy * sz, cx * sy * cz, sx * sy * cz, sx * sy * sz));
}

// Fills every slot of output and its mask: 1 where a curve supplied the value, unboundMask where
// the default was taken. defaults and outputMask must cover at least as many slots as output, and
// sample must hold m_CurveCount floats. A missing curve table counts as a table full of -1.
void ValueArrayFromClipSample(const ValueArray* defaults, const float* sample, const ClipValueBinding& binding,
                              UInt32 objectStride, ValueArray* output, ValueMask* outputMask, UInt8 unboundMask)
{
    using clip_values_detail::CurveBound;
    const UInt32 count = binding.m_CurveCount;
    for (UInt32 i = 0; i < output->m_PositionCount; ++i)
    {
        const SInt16 curve = binding.m_PositionCurves ? binding.m_PositionCurves[i] : -1;
        const bool bound = CurveBound(curve, 3, count);
        output->m_PositionValues[i] = bound ? math::float3(sample[curve], sample[curve + 1], sample[curve + 2], 0.0f)
                                            : defaults->m_PositionValues[i];
        outputMask->m_PositionValues[i] = bound ? 1 : unboundMask;
    }
    for (UInt32 i = 0; i < output->m_QuaternionCount; ++i)
    {
        const SInt16 q = binding.m_QuaternionCurves ? binding.m_QuaternionCurves[i] : -1;
        const SInt16 e = binding.m_EulerCurves ? binding.m_EulerCurves[i] : -1;
        bool bound = true;
        if (CurveBound(q, 4, count))
        {
            const math::float4 v(sample[q], sample[q + 1], sample[q + 2], sample[q + 3]);
            const float d = math::dot(v, v);
            // Sampled components are interpolated separately and need not have unit length. A
            // length near zero, or a NaN, fails the test and gives the identity instead of a
            // division by zero.
            output->m_QuaternionValues[i] = d > 1e-30f ? v * (1.0f / std::sqrt(d)) : math::float4(0, 0, 0, 1);
        }
        else if (CurveBound(e, 3, count) && binding.m_EulerOrders != nullptr)
        {
            output->m_QuaternionValues[i] = EulerToQuaternion(
                math::float4(sample[e], sample[e + 1], sample[e + 2], 0.0f), binding.m_EulerOrders[i]);
        }
        else
        {
            output->m_QuaternionValues[i] = defaults->m_QuaternionValues[i];
            bound = false;
        }
        outputMask->m_QuaternionValues[i] = bound ? 1 : unboundMask;
    }
    for (UInt32 i = 0; i < output->m_ScaleCount; ++i)
    {
        const SInt16 curve = binding.m_ScaleCurves ? binding.m_ScaleCurves[i] : -1;
        const bool bound = CurveBound(curve, 3, count);
        output->m_ScaleValues[i] = bound ? math::float3(sample[curve], sample[curve + 1], sample[curve + 2], 0.0f)
                                         : defaults->m_ScaleValues[i];
        outputMask->m_ScaleValues[i] = bound ? 1 : unboundMask;
    }
    for (UInt32 i = 0; i < output->m_FloatCount; ++i)
    {
        const SInt16 curve = binding.m_FloatCurves ? binding.m_FloatCurves[i] : -1;
        const bool bound = CurveBound(curve, 1, count);
        output->m_FloatValues[i] = bound ? sample[curve] : defaults->m_FloatValues[i];
        outputMask->m_FloatValues[i] = bound ? 1 : unboundMask;
    }
    for (UInt32 i = 0; i < output->m_IntCount; ++i)
    {
        const SInt16 curve = binding.m_IntCurves ? binding.m_IntCurves[i] : -1;
        SInt32 entry = 0;
        // A value that names no table entry counts as unbound.
        const bool bound = CurveBound(curve, 1, count) &&
                           clip_values_detail::ReadObjectEntry(binding, objectStride, sample[curve], entry);
        output->m_IntValues[i] = bound ? entry : defaults->m_IntValues[i];
        outputMask->m_IntValues[i] = bound ? 1 : unboundMask;
    }
}

// All three arrays are filled under one mask, so a slot gets its start, stop and reference
// together. The caller sets the remaining slots beforehand if they are read later.
void ValueArrayFromClipDelta(const ClipMuscleConstant* constant, const ClipValueBinding& binding, const ValueMask* mask,
                             ValueArray* start, ValueArray* stop, ValueArray* reference)
{
    clip_values_detail::FillFromDelta(binding, mask, clip_values_detail::DeltaReader{constant, 0}, start);
    clip_values_detail::FillFromDelta(binding, mask, clip_values_detail::DeltaReader{constant, 1}, stop);
    clip_values_detail::FillFromDelta(binding, mask, clip_values_detail::DeltaReader{constant, 2}, reference);
}

// Here pose and bindings run in parallel: entry i of both belongs to the same node. Both need
// nodeCount entries.
void SkeletonPoseToValues(UInt32 nodeCount, const math::xform* pose, const SkeletonNodeBinding* bindings,
                          ValueArray* output)
{
    for (UInt32 i = 0; i < nodeCount; ++i)
        clip_values_detail::NodeToValues(pose[i], bindings[i], output);
}

void SkeletonChainToValues(const Skeleton* skeleton, const SkeletonPose* pose, const SkeletonNodeBinding* bindings,
                           const SInt32* nodeToBinding, ValueArray* output, SInt32 node, SInt32 stopNode)
{
    clip_values_detail::VisitChain(skeleton, node, stopNode, 0,
                                   [&](SInt32 a)
                                   {
                                       // The pose is indexed by skeleton node and the bindings by
                                       // the mapped index. A negative mapping leaves the node out;
                                       // any other must name an existing binding, as no upper
                                       // limit is checked here.
                                       const SInt32 b = nodeToBinding[a];
                                       if (b >= 0 && UInt32(a) < pose->m_Count)
                                           clip_values_detail::NodeToValues(pose->m_X[a], bindings[b], output);
                                   });
}

// The counterpart of SkeletonChainToValues. Translation, rotation and scale each fall back
// separately, so a node with only a rotation slot keeps its default position and scale.
void SkeletonChainFromValues(const Skeleton* skeleton, const SkeletonPose* defaultPose, const ValueArray* input,
                             const SkeletonNodeBinding* bindings, const SInt32* nodeToBinding, SkeletonPose* output,
                             SInt32 node, SInt32 stopNode)
{
    using clip_values_detail::ValueIndexFits;
    clip_values_detail::VisitChain(skeleton, node, stopNode, 0,
                                   [&](SInt32 a)
                                   {
                                       const SInt32 b = nodeToBinding[a];
                                       // Such a node is left unchanged in the output pose and the
                                       // walk goes on with the next one.
                                       if (b < 0 || UInt32(a) >= output->m_Count || UInt32(b) >= defaultPose->m_Count)
                                           return;
                                       const SkeletonNodeBinding& binding = bindings[b];
                                       // The default pose follows the order of the bindings, not
                                       // that of the skeleton, so it is indexed by b while the
                                       // output uses a.
                                       const math::xform& fallback = defaultPose->m_X[b];
                                       math::xform& x = output->m_X[a];
                                       x.t = ValueIndexFits(binding.m_Position, input->m_PositionCount)
                                                 ? input->m_PositionValues[binding.m_Position]
                                                 : fallback.t;
                                       x.q = ValueIndexFits(binding.m_Quaternion, input->m_QuaternionCount)
                                                 ? input->m_QuaternionValues[binding.m_Quaternion]
                                                 : fallback.q;
                                       x.s = ValueIndexFits(binding.m_Scale, input->m_ScaleCount)
                                                 ? input->m_ScaleValues[binding.m_Scale]
                                                 : fallback.s;
                                   });
}
} // namespace ossira
