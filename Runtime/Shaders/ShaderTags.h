#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"

// Tag texts (light modes, queues, render types) as small ids, numbered in
// order of first registration; texts compare case-insensitively (ASCII).
typedef SInt32 ShaderTagID;

// The builtin tags, registered first so that their ids are fixed.
enum BuiltinShaderTag : ShaderTagID
{
    kShaderTagInvalid = 0,
    kShaderTagLightMode = 1,
    kShaderTagShadowCaster = 2,
    kShaderTagShadowCollector = 3,
    kShaderTagVertex = 4,
    kShaderTagVertexLM = 5,
    kShaderTagVertexLMRGBM = 6,
    kShaderTagTrue = 7,
    kShaderTagQueue = 8,
    kShaderTagRequireOptions = 9,
    kShaderTagForceNoShadowCasting = 10,
    kShaderTagIgnoreProjector = 11,
    kShaderTagShadowSupport = 12,
    kShaderTagPassFlags = 13,
    kShaderTagRenderType = 14,
    kShaderTagDisableBatching = 15,
    kShaderTagLodFading = 16,
    kShaderTagRenderPipeline = 17
};

enum
{
    kShaderLightModeCount = 14
};

// Finds or registers the text; the empty text is 0 and is not registered.
ShaderTagID GetShaderTagID(const char* text);
// The text of the id: "" for 0, "<unknown tag>" when no text has it.
core::string GetShaderTagName(ShaderTagID id);
// The tag id of light mode 0 ("ALWAYS") .. 13 ("NEVEREXECUTED"); 0 out of range.
ShaderTagID GetLightModeTagID(int lightMode);

void RegisterBuiltinShaderTags();
void DestroyShaderTagRegistry();
