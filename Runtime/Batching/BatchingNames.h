#pragma once

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

// The per-draw values the batcher and the lighting trackers send: their
// property ids and built-in slot indices, looked up once (an object's draw
// values: ObjectDrawValueNames, Runtime/Camera/ObjectDrawValueSender.h).
struct BatchingNames
{
    BatchingNames();

    // Built-in vector slots.
    int probesOcclusion, lightmapST, dynamicLightmapST, sh[7];
    int probeVolumeMin, probeVolumeSizeInv, probeVolumeParams;
    int specCube0HDR, specCube0BoxMax, specCube0BoxMin, specCube0ProbePosition;
    int specCube1HDR, specCube1BoxMax, specCube1BoxMin, specCube1ProbePosition;
    // Built-in matrix slots.
    int lightmapMatrix, probeVolumeWorldToObject;
    // Built-in texture slots.
    int specCube0, specCube1, probeVolumeSH;

    // Property ids of the vectors and matrices above.
    FastPropertyName probesOcclusionName, lightmapSTName, dynamicLightmapSTName, shNames[7];
    FastPropertyName probeVolumeMinName, probeVolumeSizeInvName, probeVolumeParamsName, probeVolumeWorldToObjectName;
    FastPropertyName specCubeHDRNames[2], specCubeBoxMaxNames[2], specCubeBoxMinNames[2], specCubeProbePositionNames[2];
};
const BatchingNames& GetBatchingNames();

struct BatchingKeywords
{
    BatchingKeywords();
    ShaderKeyword instancingOn, proceduralInstancingOn;
};
const BatchingKeywords& GetBatchingKeywords();
