#pragma once

#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ShaderPropertySheet;

// The properties instanced drawing reads and writes, resolved once.
struct InstancingPropertyNames
{
    FastPropertyName baseInstance{"dazaz_BaseInstanceID"};
    FastPropertyName objectToWorld{"dazaz_ObjectToWorldArray"};
    FastPropertyName worldToObject{"dazaz_WorldToObjectArray"};
    FastPropertyName lodFade{"dazaz_LODFadeArray"};
    FastPropertyName spriteColor{"dazaz_SpriteRendererColorArray"};
    FastPropertyName spriteFlip{"dazaz_SpriteFlipArray"};
};
const InstancingPropertyNames& GetInstancingPropertyNames();

// The instancing layout of a shader pass: per-instance values go into array
// properties that the shader reads through its instancing constant buffers,
// indexed by instance id plus the base in "dazaz_BaseInstanceID". Filling and
// drawing runs of render nodes with it is the batching library's
// (Runtime/Batching/InstancedNodes.h).
struct InstancingLayout
{
    enum Kind
    {
        kOrdinary = 0,
        kFloat = 1,
        kVector = 2,
        kMatrix = 3
    };

    // From the parameter tables of the six stage programs (null: none).
    void Build(const GpuProgramParameters* const programs[6]);
    void Reset();
    // Every property of the sheet holds one element and none is mapped as
    // ordinary or as another kind.
    bool IsSheetCompatible(const ShaderPropertySheet& sheet) const;
    // A counted sheet with one n-element array per per-instance property
    // (release with ThreadSharedObject::Release).
    ShaderPropertySheet* CreateInstanceSheet(int n) const;
    int FindKind(SInt32 name) const;

    int maxInstances = 0;
    bool usesObjectToWorld = false, usesWorldToObject = false, usesLODFade = false, usesSpriteFlip = false,
         usesSpriteColor = false;
    const ShaderPropertySheet* defaults = nullptr;
    std::vector<std::pair<SInt32, int>> properties;
    int perInstanceCount = 0;
    int bytesPerInstance = 0;
};

// LOD fade as the shader reads it: -f for f <= 0, else f in sixteen steps
// (0.9375 at most).
float QuantizeLODFade(float fade);
