/*
 * Mixes, layers and subtracts sets of animation values entry by entry, with byte masks deciding
 * which entries take part. A mix runs ValueArrayAccumulate once per input, building weighted sums
 * and recording the weight each entry received; ValueArrayFinishMix then tops up the sums from the
 * defaults and normalizes the rotations. Layering and differences work on finished values instead.
 * Loop lengths come from the array being written, so the other arrays and masks must hold at least
 * as many entries of each kind. Bool values are not touched by these functions.
 */
#include "Runtime/Animation/ossira/ValueArray.h"

#include <type_traits>

namespace ossira
{
using math::float4;

// Given a cleared output mask, an entry is started by the first input that has it: its sum is
// zeroed and its mask set. Entries that no input drives therefore keep their old contents and a
// zero mask. Inputs 4 and 8 with weights 0.25 and 0.5 leave a sum of 5 and a recorded weight of
// 0.75.
void ValueArrayAccumulate(ValueArray* output, ValueWeights* outputWeights, ValueMask* outputMask,
                          const ValueArray* input, const ValueMask* inputMask, float weight)
{
    // Positions, scales and floats sum; scales are summed, not multiplied.
    auto accumulateLinear =
        [weight](UInt32 count, auto* out, float* weights, UInt8* outMask, const auto* in, const UInt8* inMask)
    {
        using Value = std::remove_reference_t<decltype(*out)>;
        for (UInt32 i = 0; i < count; ++i)
        {
            if (!inMask[i])
                continue;
            if (!outMask[i])
            {
                out[i] = Value{};
                weights[i] = 0.0f;
                outMask[i] = 1;
            }
            weights[i] += weight;
            out[i] = out[i] + in[i] * weight;
        }
    };
    accumulateLinear(output->m_PositionCount, output->m_PositionValues.Get(), outputWeights->m_PositionValues.Get(),
                     outputMask->m_PositionValues.Get(), input->m_PositionValues.Get(),
                     inputMask->m_PositionValues.Get());
    accumulateLinear(output->m_ScaleCount, output->m_ScaleValues.Get(), outputWeights->m_ScaleValues.Get(),
                     outputMask->m_ScaleValues.Get(), input->m_ScaleValues.Get(), inputMask->m_ScaleValues.Get());
    accumulateLinear(output->m_FloatCount, output->m_FloatValues.Get(), outputWeights->m_FloatValues.Get(),
                     outputMask->m_FloatValues.Get(), input->m_FloatValues.Get(), inputMask->m_FloatValues.Get());

    float4* quaternions = output->m_QuaternionValues.Get();
    float* quaternionWeights = outputWeights->m_QuaternionValues.Get();
    UInt8* quaternionMask = outputMask->m_QuaternionValues.Get();
    const float4* inputQuaternions = input->m_QuaternionValues.Get();
    const UInt8* inputQuaternionMask = inputMask->m_QuaternionValues.Get();
    for (UInt32 i = 0; i < output->m_QuaternionCount; ++i)
    {
        if (!inputQuaternionMask[i])
            continue;
        if (!quaternionMask[i])
        {
            // Starts from all zeros, not from the identity, because this is a plain sum; it
            // becomes a unit rotation in ValueArrayFinishMix.
            quaternions[i] = float4(0.0f, 0.0f, 0.0f, 0.0f);
            quaternionWeights[i] = 0.0f;
            quaternionMask[i] = 1;
        }
        quaternionWeights[i] += weight;
        // q and -q are one rotation; align first so they do not cancel.
        quaternions[i] += math::quatAlign(inputQuaternions[i], quaternions[i]) * weight;
    }

    SInt32* ints = output->m_IntValues.Get();
    float* intWeights = outputWeights->m_IntValues.Get();
    UInt8* intMask = outputMask->m_IntValues.Get();
    const SInt32* inputInts = input->m_IntValues.Get();
    const UInt8* inputIntMask = inputMask->m_IntValues.Get();
    for (UInt32 i = 0; i < output->m_IntCount; ++i)
    {
        if (!inputIntMask[i])
            continue;
        if (!intMask[i])
        {
            ints[i] = 0;
            // Lies below any weight from 0 up, so the first input with this entry is taken
            // whatever its share. Ints 5, 7 and 9 with weights 0.3, 0.5 and 0.5 end as 7.
            intWeights[i] = -1.0f;
            intMask[i] = 1;
        }
        // The heaviest input wins; on a tie the earlier one stays.
        if (weight > intWeights[i])
        {
            intWeights[i] = weight;
            ints[i] = inputInts[i];
        }
    }
}

// Completes the entries that ValueArrayAccumulate started and skips the rest. Ints need no
// finishing, since each was taken whole from one input. With null defaults the missing weight is
// not made up, so linear sums stay as they are.
void ValueArrayFinishMix(ValueArray* output, const ValueMask* outputMask, const ValueWeights* outputWeights,
                         const ValueArray* defaults)
{
    if (defaults != nullptr)
    {
        // Gives the default whatever weight is missing from 1: a sum of 2 at weight 0.25 with
        // default 4 becomes 2 + 4 * 0.75 = 5. Sums whose weight reached 1 or more are not
        // rescaled.
        auto fill = [](UInt32 count, auto* out, const float* weights, const UInt8* mask, const auto* defaultValues)
        {
            for (UInt32 i = 0; i < count; ++i)
                if (mask[i] && weights[i] < 1.0f)
                    out[i] = out[i] + defaultValues[i] * (1.0f - weights[i]);
        };
        fill(output->m_PositionCount, output->m_PositionValues.Get(), outputWeights->m_PositionValues.Get(),
             outputMask->m_PositionValues.Get(), defaults->m_PositionValues.Get());
        fill(output->m_ScaleCount, output->m_ScaleValues.Get(), outputWeights->m_ScaleValues.Get(),
             outputMask->m_ScaleValues.Get(), defaults->m_ScaleValues.Get());
        fill(output->m_FloatCount, output->m_FloatValues.Get(), outputWeights->m_FloatValues.Get(),
             outputMask->m_FloatValues.Get(), defaults->m_FloatValues.Get());
        float4* quaternions = output->m_QuaternionValues.Get();
        const float* weights = outputWeights->m_QuaternionValues.Get();
        const UInt8* mask = outputMask->m_QuaternionValues.Get();
        const float4* defaultQuaternions = defaults->m_QuaternionValues.Get();
        // The default joins the sum before normalization, so its share stays in proportion to
        // those of the inputs.
        for (UInt32 i = 0; i < output->m_QuaternionCount; ++i)
            if (mask[i] && weights[i] < 1.0f)
                quaternions[i] += math::quatAlign(defaultQuaternions[i], quaternions[i]) * (1.0f - weights[i]);
    }
    float4* quaternions = output->m_QuaternionValues.Get();
    const UInt8* mask = outputMask->m_QuaternionValues.Get();
    // Needed with or without defaults, as a weighted sum of unit quaternions is in general not of
    // unit length.
    for (UInt32 i = 0; i < output->m_QuaternionCount; ++i)
        if (mask[i])
            quaternions[i] = math::quatNormalize(quaternions[i]);
}

// Layers must be applied in order: each call takes the result of the one before as its base.
// Entries still flagged in stillDefault read their base from the defaults, so the output need not
// be filled beforehand; writing an entry clears its flag.
void ValueArrayBlendLayer(const ValueArray* defaults, const ValueArray* layer, const ValueMask* layerMask,
                          bool additive, ValueArray* output, ValueMask* stillDefault, float weight)
{
    auto blendVectors = [&](UInt32 count, float4* out, const float4* layerValues, const float4* defaultValues,
                            const UInt8* mask, UInt8* untouched)
    {
        for (UInt32 i = 0; i < count; ++i)
        {
            if (!mask[i])
                continue;
            const float4 base = untouched[i] ? defaultValues[i] : out[i];
            // With base 2, layer value 6 and weight 0.25, additive gives 2 + 1.5 = 3.5 and
            // override gives 2 + 4 * 0.25 = 3. From weight 1 up, an override copies the layer
            // value, so it cannot overshoot.
            if (additive)
                out[i] = base + layerValues[i] * weight;
            else
                out[i] = weight < 1.0f ? base + (layerValues[i] - base) * weight : layerValues[i];
            untouched[i] = 0;
        }
    };
    blendVectors(output->m_PositionCount, output->m_PositionValues.Get(), layer->m_PositionValues.Get(),
                 defaults->m_PositionValues.Get(), layerMask->m_PositionValues.Get(),
                 stillDefault->m_PositionValues.Get());
    blendVectors(output->m_ScaleCount, output->m_ScaleValues.Get(), layer->m_ScaleValues.Get(),
                 defaults->m_ScaleValues.Get(), layerMask->m_ScaleValues.Get(), stillDefault->m_ScaleValues.Get());

    float4* quaternions = output->m_QuaternionValues.Get();
    const float4* layerQuaternions = layer->m_QuaternionValues.Get();
    const float4* defaultQuaternions = defaults->m_QuaternionValues.Get();
    const UInt8* quaternionMask = layerMask->m_QuaternionValues.Get();
    UInt8* quaternionUntouched = stillDefault->m_QuaternionValues.Get();
    for (UInt32 i = 0; i < output->m_QuaternionCount; ++i)
    {
        if (!quaternionMask[i])
            continue;
        const float4 base = quaternionUntouched[i] ? defaultQuaternions[i] : quaternions[i];
        const float4& q = layerQuaternions[i];
        if (additive)
        {
            const float4 scaled = math::quatNormalize(float4(q.x * weight, q.y * weight, q.z * weight, q.w));
            // Multiplying on the right applies the layer in the frame of the base, matching the
            // differences that ValueArraySubtract leaves.
            quaternions[i] = math::quatMul(base, scaled);
        }
        else if (weight < 1.0f)
            quaternions[i] = math::quatNormalize(base + (math::quatAlign(q, base) - base) * weight);
        else
            quaternions[i] = q;
        quaternionUntouched[i] = 0;
    }

    float* floats = output->m_FloatValues.Get();
    const float* layerFloats = layer->m_FloatValues.Get();
    const float* defaultFloats = defaults->m_FloatValues.Get();
    const UInt8* floatMask = layerMask->m_FloatValues.Get();
    UInt8* floatUntouched = stillDefault->m_FloatValues.Get();
    for (UInt32 i = 0; i < output->m_FloatCount; ++i)
    {
        if (!floatMask[i])
            continue;
        const float base = floatUntouched[i] ? defaultFloats[i] : floats[i];
        if (additive)
            floats[i] = weight * layerFloats[i] + base;
        else
            floats[i] = weight < 1.0f ? weight * layerFloats[i] + (1.0f - weight) * base : layerFloats[i];
        floatUntouched[i] = 0;
    }

    SInt32* ints = output->m_IntValues.Get();
    const SInt32* layerInts = layer->m_IntValues.Get();
    const SInt32* defaultInts = defaults->m_IntValues.Get();
    const UInt8* intMask = layerMask->m_IntValues.Get();
    UInt8* intUntouched = stillDefault->m_IntValues.Get();
    for (UInt32 i = 0; i < output->m_IntCount; ++i)
    {
        if (!intMask[i])
            continue;
        const SInt32 base = intUntouched[i] ? defaultInts[i] : ints[i];
        // Ints cannot be interpolated, so the layer takes over above half weight and the base
        // stays at exactly 0.5. The additive flag plays no part. The base is written back even
        // when it wins, because the default must be in the output once the flag is cleared.
        ints[i] = weight > 0.5f ? layerInts[i] : base;
        intUntouched[i] = 0;
    }
}

// Turns values in place into differences from the reference, the form that an additive layer
// expects. Ints are left as they are.
void ValueArraySubtract(const ValueArray* reference, ValueArray* values, const ValueMask* mask)
{
    auto subtract = [](UInt32 count, auto* out, const auto* referenceValues, const UInt8* maskValues)
    {
        for (UInt32 i = 0; i < count; ++i)
            if (maskValues[i])
                out[i] = out[i] - referenceValues[i];
    };
    subtract(values->m_PositionCount, values->m_PositionValues.Get(), reference->m_PositionValues.Get(),
             mask->m_PositionValues.Get());
    subtract(values->m_ScaleCount, values->m_ScaleValues.Get(), reference->m_ScaleValues.Get(),
             mask->m_ScaleValues.Get());
    subtract(values->m_FloatCount, values->m_FloatValues.Get(), reference->m_FloatValues.Get(),
             mask->m_FloatValues.Get());
    float4* quaternions = values->m_QuaternionValues.Get();
    const float4* referenceQuaternions = reference->m_QuaternionValues.Get();
    const UInt8* quaternionMask = mask->m_QuaternionValues.Get();
    // Computes conj(reference) * value, so that reference * result gives the value back; the order
    // of the factors must agree with the additive branch of ValueArrayBlendLayer.
    for (UInt32 i = 0; i < values->m_QuaternionCount; ++i)
        if (quaternionMask[i])
            quaternions[i] =
                math::quatNormalize(math::quatMul(math::quatConj(referenceQuaternions[i]), quaternions[i]));
}

// Adds (a - b) * weight to the target in place: a = 5, b = 3 and weight 0.5 raise the target by 1.
// Ints are left alone.
void ValueArrayAddWeightedDifference(const ValueArray* a, const ValueArray* b, ValueArray* target,
                                     const ValueMask* mask, float weight)
{
    auto add = [weight](UInt32 count, auto* out, const auto* aValues, const auto* bValues, const UInt8* maskValues)
    {
        for (UInt32 i = 0; i < count; ++i)
            if (maskValues[i])
                out[i] = out[i] + (aValues[i] - bValues[i]) * weight;
    };
    add(target->m_PositionCount, target->m_PositionValues.Get(), a->m_PositionValues.Get(), b->m_PositionValues.Get(),
        mask->m_PositionValues.Get());
    add(target->m_ScaleCount, target->m_ScaleValues.Get(), a->m_ScaleValues.Get(), b->m_ScaleValues.Get(),
        mask->m_ScaleValues.Get());
    add(target->m_FloatCount, target->m_FloatValues.Get(), a->m_FloatValues.Get(), b->m_FloatValues.Get(),
        mask->m_FloatValues.Get());
    float4* quaternions = target->m_QuaternionValues.Get();
    const float4* aQuaternions = a->m_QuaternionValues.Get();
    const float4* bQuaternions = b->m_QuaternionValues.Get();
    const UInt8* quaternionMask = mask->m_QuaternionValues.Get();
    for (UInt32 i = 0; i < target->m_QuaternionCount; ++i)
    {
        if (!quaternionMask[i])
            continue;
        // The rotation that leads from b to a, expressed in the frame of b; it is scaled by its
        // half-angle tangent and then applied on the right of the target.
        const float4 d = math::quatMul(math::quatConj(bQuaternions[i]), aQuaternions[i]);
        const float4 scaled = math::quatNormalize(float4(d.x * weight, d.y * weight, d.z * weight, d.w));
        quaternions[i] = math::quatNormalize(math::quatMul(quaternions[i], scaled));
    }
}
} // namespace ossira
