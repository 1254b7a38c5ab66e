#include "Runtime/Lighting/ScreenSpaceShadows.h"

const char* ChooseScreenSpaceShadowFilter(const ScreenSpaceShadowFilterInput& in)
{
    const bool pcf = in.shadowType == 2 && in.qualityShadows >= 2 && in.qualityShadowDistance > 0.0f &&
                     in.softShadowsAllowed && in.shaderLevel > 29;
    const Matrix4x4f& p = in.projection;
    const bool inverse = in.explicitProjection &&
                         (p.Get(3, 0) != 0.0f || p.Get(3, 1) != 0.0f || p.Get(3, 2) != 0.0f || p.Get(3, 3) != 1.0f);
    if (pcf)
        return inverse && in.hasSoftInverseVariant ? "PCF_5x5_FORCE_INV_PROJECTION_IN_PS" : "PCF_5x5";
    return inverse ? "HardShadow_FORCE_INV_PROJECTION_IN_PS" : nullptr;
}
