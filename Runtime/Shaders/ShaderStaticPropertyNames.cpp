/*
 * Defines the property names that other code shares through the extern declarations in the header.
 * They are built from their texts during static initialisation, so static initialisers in other
 * source files must not rely on their being ready.
 */
#include "Runtime/Shaders/ShaderStaticPropertyNames.h"

namespace ShaderForm
{
FastPropertyName kStereoGlobalsName("DazazStereoGlobals");
FastPropertyName kStereoGlobalsLeftRightName("DazazStereoGlobals_LeftRight");
FastPropertyName kStereoEyeIndexName("DazazStereoEyeIndex");
FastPropertyName kEyeIndexLeftName("DazazEyeIndex_Left");
FastPropertyName kEyeIndexRightName("DazazEyeIndex_Right");
FastPropertyName kStereoEyeIndicesName("DazazStereoEyeIndices");
FastPropertyName kStereoEyeIndicesLeftRightName("DazazStereoEyeIndices_LeftRight");
FastPropertyName kDrawCallInfoName("DazazDrawCallInfo");
FastPropertyName kGrabTextureName("_GrabTexture");
} // namespace ShaderForm
