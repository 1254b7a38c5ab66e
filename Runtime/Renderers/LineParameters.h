#pragma once

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/math/AnimationCurve.h"
#include "Runtime/math/Gradient.h"

// How a line strip faces: the camera, or the transform's local X-Y plane.
enum LineAlignment
{
    kLineAlignmentView = 0,
    kLineAlignmentLocal = 1
};

// How u runs along a strip: once over the whole length, with the distance
// walked, evenly per point, once per segment.
enum LineTextureMode
{
    kLineTextureStretch = 0,
    kLineTextureTile = 1,
    kLineTextureDistributePerSegment = 2,
    kLineTextureRepeatPerSegment = 3
};

// The width, colour and tessellation settings of a line or a trail. Shared
// with the geometry jobs of a frame: owners write only a copy they hold
// alone (copy-on-write through their GetWritableParameters).
class LineParameters : public ThreadSharedObject
{
public:
    enum
    {
        kMaxTessellation = 90
    };

    explicit LineParameters(MemoryLabel label);
    // A deep copy under label, with a reference count of 1.
    LineParameters(const LineParameters& other, MemoryLabel label);

    // Width 1 everywhere, white, no corner or cap vertices, facing the view.
    void Reset();
    // A multiplier that is not above 0 becomes 0; the vertex counts are
    // clamped to [0, 90].
    void CheckConsistency();

    // startWidth / endWidth (converted data): the multiplier is the larger
    // width when above 1, and the curve gets keys at 0 and 1 relative to it.
    void SetFromStartEndWidths(float startWidth, float endWidth);

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MemoryLabel m_Label;
    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    SInt32 numCornerVertices = 0;
    SInt32 numCapVertices = 0;
    SInt32 alignment = kLineAlignmentView;
    SInt32 textureMode = kLineTextureStretch;
};

// Shared parameters made writable for their owner: used as they are when
// the owner holds the only reference, else replaced by a private copy and
// the shared one released.
LineParameters* MakeLineParametersWritable(LineParameters*& parameters);

template <class TransferFunction> void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 1 kept two widths and two packed colours.
        if (transfer.IsStoredVersionAtMost(1))
        {
            float startWidth = 1.0f, endWidth = 1.0f;
            SerializedGradient::PackedColor startColor{0xFFFFFFFFu}, endColor{0xFFFFFFFFu};
            transfer.Transfer(startWidth, "startWidth");
            transfer.Transfer(endWidth, "endWidth");
            transfer.Transfer(startColor, "m_StartColor");
            transfer.Transfer(endColor, "m_EndColor");
            SetFromStartEndWidths(startWidth, endWidth);
            const ColorRGBA start = startColor.ToColor(), end = endColor.ToColor();
            const Gradient::ColorKey colors[2] = {{start, 0.0f}, {end, 1.0f}};
            const Gradient::AlphaKey alphas[2] = {{start.a, 0.0f}, {end.a, 1.0f}};
            colorGradient.SetKeys(colors, 2, alphas, 2);
            return;
        }
    }
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    transfer.Transfer(AsSerialized(widthCurve), "widthCurve");
    transfer.Transfer(AsSerialized(colorGradient), "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
}
