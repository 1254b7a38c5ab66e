#pragma once

#include <initializer_list>
#include <string>

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/FastPropertyName.h"

// The parameters of a program with one instancing constant buffer: one
// vector array "_Arr<i>" per given size, the object-to-world and LOD-fade
// arrays of 500 elements.
inline GpuProgramParameters InstancingParams(std::initializer_list<int> arraySizes)
{
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer(FastPropertyName("DazazInstancing_Props").index, 0, 0,
                                            GpuProgramParameters::kBufferInstancing);
    int i = 0;
    for (int size : arraySizes)
    {
        const std::string name = "_Arr" + std::to_string(i++);
        params.AddValueParameter(FastPropertyName::FromTransientText(name.c_str()).index, 0, size, 0, 4, cb);
    }
    params.AddMatrixParameter(FastPropertyName("dazaz_ObjectToWorldArray").index, 0, 500, 0, 4, 4, cb);
    params.AddValueParameter(FastPropertyName("dazaz_LODFadeArray").index, 0, 500, 0, 1, cb);
    return params;
}
