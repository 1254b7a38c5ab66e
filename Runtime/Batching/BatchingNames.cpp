/*
 * Resolves shader names to built-in slot indices, property ids and keyword indices, and keeps the
 * results in two shared constant objects. The BatchingNames constructor asks the lookup helpers
 * for each slot, then initialises the property names from the same strings, so a slot and its name
 * must be spelled alike in both places. Callers reach the objects through the two getters, which
 * build them on first use.
 */
#include "Runtime/Batching/BatchingNames.h"

#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/log/LogMessage.h"

namespace batching_names
{
// A name the built-in table lacks is reported by ErrorString and does not stop the lookup: the
// caller still gets an index, 0 unless FindBuiltinVector wrote another.
int Vector(const char* name)
{
    int index = 0;
    if (!FindBuiltinVector(name, index))
        ErrorString(name);
    return index;
}

int Matrix(const char* name)
{
    int index = 0;
    if (!FindBuiltinMatrix(name, index))
        ErrorString(name);
    return index;
}

int Texture(const char* name)
{
    int index = 0;
    if (!FindBuiltinTexture(name, index))
        ErrorString(name);
    return index;
}
} // namespace batching_names

BatchingNames::BatchingNames()
{
    using namespace batching_names;
    // The order here fixes the order of sh and shNames: i = 3 puts the slot of dazaz_SHBr in sh[3]
    // and its property id in shNames[3]. Code that indexes either array depends on it.
    static const char* const kSH[7] = {"dazaz_SHAr", "dazaz_SHAg", "dazaz_SHAb", "dazaz_SHBr",
                                       "dazaz_SHBg", "dazaz_SHBb", "dazaz_SHC"};
    probesOcclusion = Vector("dazaz_ProbesOcclusion");
    lightmapST = Vector("dazaz_LightmapST");
    dynamicLightmapST = Vector("dazaz_DynamicLightmapST");
    for (int i = 0; i < 7; ++i)
    {
        sh[i] = Vector(kSH[i]);
        shNames[i].Init(kSH[i]);
    }
    probeVolumeMin = Vector("dazaz_ProbeVolumeMin");
    probeVolumeSizeInv = Vector("dazaz_ProbeVolumeSizeInv");
    probeVolumeParams = Vector("dazaz_ProbeVolumeParams");
    specCube0HDR = Vector("dazaz_SpecCube0_HDR");
    specCube0BoxMax = Vector("dazaz_SpecCube0_BoxMax");
    specCube0BoxMin = Vector("dazaz_SpecCube0_BoxMin");
    specCube0ProbePosition = Vector("dazaz_SpecCube0_ProbePosition");
    specCube1HDR = Vector("dazaz_SpecCube1_HDR");
    specCube1BoxMax = Vector("dazaz_SpecCube1_BoxMax");
    specCube1BoxMin = Vector("dazaz_SpecCube1_BoxMin");
    specCube1ProbePosition = Vector("dazaz_SpecCube1_ProbePosition");
    lightmapMatrix = Matrix("dazaz_LightmapMatrix");
    probeVolumeWorldToObject = Matrix("dazaz_ProbeVolumeWorldToObject");
    specCube0 = Texture("dazaz_SpecCube0");
    specCube1 = Texture("dazaz_SpecCube1");
    probeVolumeSH = Texture("dazaz_ProbeVolumeSH");

    probesOcclusionName.Init("dazaz_ProbesOcclusion");
    lightmapSTName.Init("dazaz_LightmapST");
    dynamicLightmapSTName.Init("dazaz_DynamicLightmapST");
    probeVolumeMinName.Init("dazaz_ProbeVolumeMin");
    probeVolumeSizeInvName.Init("dazaz_ProbeVolumeSizeInv");
    probeVolumeParamsName.Init("dazaz_ProbeVolumeParams");
    probeVolumeWorldToObjectName.Init("dazaz_ProbeVolumeWorldToObject");
    specCubeHDRNames[0].Init("dazaz_SpecCube0_HDR");
    specCubeBoxMaxNames[0].Init("dazaz_SpecCube0_BoxMax");
    specCubeBoxMinNames[0].Init("dazaz_SpecCube0_BoxMin");
    specCubeProbePositionNames[0].Init("dazaz_SpecCube0_ProbePosition");
    specCubeHDRNames[1].Init("dazaz_SpecCube1_HDR");
    specCubeBoxMaxNames[1].Init("dazaz_SpecCube1_BoxMax");
    specCubeBoxMinNames[1].Init("dazaz_SpecCube1_BoxMin");
    specCubeProbePositionNames[1].Init("dazaz_SpecCube1_ProbePosition");
}

const BatchingNames& GetBatchingNames()
{
    // Built on the first call, so a missing built-in name is reported then and not again on later
    // calls.
    static const BatchingNames names;
    return names;
}

BatchingKeywords::BatchingKeywords()
    : instancingOn(GetShaderKeywordIndex("INSTANCING_ON")),
      proceduralInstancingOn(GetShaderKeywordIndex("PROCEDURAL_INSTANCING_ON"))
{
}

const BatchingKeywords& GetBatchingKeywords()
{
    // The keyword indices are likewise looked up on the first call and stay fixed afterwards.
    static const BatchingKeywords keywords;
    return keywords;
}
