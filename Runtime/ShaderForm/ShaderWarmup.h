#pragma once

#include <map>
#include <vector>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/core/object/PPtr.h"

class DynamicVBO;
class Shader;
struct DynamicVBOHandle;
typedef DynamicVBOHandle DynamicVBOChunk;

// The variants a collection asks to be warmed: a keyword set and a pass
// kind (light mode index 0-13).
struct ShaderVariantRecord
{
    ShaderKeywordSet keywords;
    SInt32 passKind = 0;
};

// (Shader, pass kind, keywords) combinations warmed once, ahead of use.
struct ShaderVariantCollection
{
    bool m_WarmedUp = false;
    std::map<PPtr<Shader>, std::vector<ShaderVariantRecord>> m_Shaders;

    void WarmUp();
};

// Makes the driver generate the code of the draws the loaded materials make
// in the first frame, within `seconds` of wall time (see the definition).
void PrimeLoadedMaterialDrawStates(double seconds);

// Three zero vertices of the warm-up format in the device's dynamic VBO;
// null on the null device or when the VBO refuses the chunk.
DynamicVBO* PrepareWarmupChunk(DynamicVBOChunk& chunk);

// Stride and channel mask of the warm-up vertex format.
constexpr UInt32 kWarmupVertexStride = 60;
constexpr UInt32 kWarmupChannelMask = 159;
