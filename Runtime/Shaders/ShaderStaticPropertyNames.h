#pragma once

#include "Runtime/Shaders/FastPropertyName.h"

// Names the shader runtime needs before any shader loads; static initialisers
// queue them, and the name table answers them when it is made.
namespace ShaderForm
{
extern FastPropertyName kStereoGlobalsName;             // "DazazStereoGlobals"
extern FastPropertyName kStereoGlobalsLeftRightName;    // "DazazStereoGlobals_LeftRight"
extern FastPropertyName kStereoEyeIndexName;            // "DazazStereoEyeIndex"
extern FastPropertyName kEyeIndexLeftName;              // "DazazEyeIndex_Left"
extern FastPropertyName kEyeIndexRightName;             // "DazazEyeIndex_Right"
extern FastPropertyName kStereoEyeIndicesName;          // "DazazStereoEyeIndices"
extern FastPropertyName kStereoEyeIndicesLeftRightName; // "DazazStereoEyeIndices_LeftRight"
extern FastPropertyName kDrawCallInfoName;              // "DazazDrawCallInfo"
extern FastPropertyName kGrabTextureName;               // "_GrabTexture"
} // namespace ShaderForm
