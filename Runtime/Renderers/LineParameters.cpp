/*
 * Holds the defaults, deep copy, range clamping and old-width conversion for a line's settings,
 * plus the copy-on-write step that lets an owner edit them while others still read. A writer
 * passes its pointer through MakeLineParametersWritable first, which relies on the copy
 * constructor to carry over every setting.
 */
#include "Runtime/Renderers/LineParameters.h"

#include <algorithm>

LineParameters::LineParameters(MemoryLabel label) : m_Label(label)
{
    Reset();
}

// A field added to the class must be copied here too, or the first write to shared settings
// silently puts it back to its default.
LineParameters::LineParameters(const LineParameters& other, MemoryLabel label)
    : m_Label(label), widthMultiplier(other.widthMultiplier), colorGradient(other.colorGradient),
      numCornerVertices(other.numCornerVertices), numCapVertices(other.numCapVertices), alignment(other.alignment),
      textureMode(other.textureMode)
{
    widthCurve.Assign(other.widthCurve.GetKeys().begin(), other.widthCurve.GetKeys().end());
    widthCurve.SetPreInfinityInternal(other.widthCurve.GetPreInfinityInternal());
    widthCurve.SetPostInfinityInternal(other.widthCurve.GetPostInfinityInternal());
    widthCurve.SetRotationOrder(other.widthCurve.GetRotationOrder());
}

void LineParameters::Reset()
{
    widthMultiplier = 1.0f;
    const Keyframe key(0.0f, 1.0f);
    widthCurve.Assign(&key, &key + 1);
    widthCurve.SetPreInfinityInternal(kInternalWrapClamp);
    widthCurve.SetPostInfinityInternal(kInternalWrapClamp);
    widthCurve.SetRotationOrder(kRotationOrderDefault);
    const ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
    const Gradient::ColorKey colors[2] = {{white, 0.0f}, {white, 1.0f}};
    const Gradient::AlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    colorGradient.SetKeys(colors, 2, alphas, 2);
    colorGradient.mode = Gradient::kModeBlend;
    numCornerVertices = 0;
    numCapVertices = 0;
    alignment = kLineAlignmentView;
    textureMode = kLineTextureStretch;
}

void LineParameters::CheckConsistency()
{
    // The negated test also turns NaN into 0, which widthMultiplier <= 0 would let through.
    if (!(widthMultiplier > 0.0f))
        widthMultiplier = 0.0f;
    numCornerVertices = std::clamp<SInt32>(numCornerVertices, 0, kMaxTessellation);
    numCapVertices = std::clamp<SInt32>(numCapVertices, 0, kMaxTessellation);
}

void LineParameters::SetFromStartEndWidths(float startWidth, float endWidth)
{
    const float larger = std::max(startWidth, endWidth);
    // The divisor is never below 1, so two zero widths are fine. Widths 4 and 1 give multiplier 4
    // and keys 1 and 0.25; widths 0.5 and 0.2 keep multiplier 1 and become the keys unchanged.
    widthMultiplier = larger > 1.0f ? larger : 1.0f;
    const Keyframe keys[2] = {Keyframe(0.0f, startWidth / widthMultiplier), Keyframe(1.0f, endWidth / widthMultiplier)};
    widthCurve.Assign(keys, keys + 2);
}

LineParameters* MakeLineParametersWritable(LineParameters*& parameters)
{
    if (parameters->GetRefCount() == 1)
        return parameters;
    LineParameters* copy = RequireAllocation(
        NewWithLabel<LineParameters>(parameters->m_Label, *parameters, parameters->m_Label), "a line's settings");
    // Released only after copying, since this reference keeps the source alive while it is read.
    ThreadSharedObject::Release(parameters, parameters->m_Label);
    parameters = copy;
    return copy;
}
