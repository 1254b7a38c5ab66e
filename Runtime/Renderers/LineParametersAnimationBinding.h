#pragma once

#include <cstring>

#include "Runtime/Renderers/LineParameters.h"

// Custom binding id that animation data stores for trail width curves.
enum
{
    kTrailRendererWidthBinding = 30
};

// The one animatable float of a line or trail: "m_Parameters.widthMultiplier".
// Reading gives the multiplier; writing goes to the renderer's own copy of
// the shared parameters. Renderer is LineRenderer or TrailRenderer.
template <class Renderer> class LineParametersAnimationBinding
{
public:
    bool GenerateBinding(const char* path, bool isPPtrCurve, UInt32& attribute) const
    {
        attribute = 0;
        return !isPPtrCurve && std::strcmp(path, "m_Parameters.widthMultiplier") == 0;
    }
    float GetFloatValue(const Renderer& renderer) const { return renderer.GetParameters().widthMultiplier; }
    void SetFloatValue(Renderer& renderer, float value) const
    {
        renderer.GetWritableParameters().widthMultiplier = value;
    }
};

class LineRenderer;
class TrailRenderer;
// Made when the classes start with an animation module present, for that
// module to hold; null otherwise, freed at class clean-up.
const LineParametersAnimationBinding<LineRenderer>* GetLineRendererAnimationBinding();
const LineParametersAnimationBinding<TrailRenderer>* GetTrailRendererAnimationBinding();
