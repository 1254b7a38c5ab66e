#include "Runtime/Shaders/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/memory/MemorySystem.h"

namespace BuiltinShaderParamTables
{
const char* const kInstanceMatrixNames[BuiltinShaderParamNames::kInstanceMatrixCount] = {
    "dazaz_ObjectToWorld", "dazaz_WorldToObject",       "dazaz_MatrixV",
    "dazaz_MatrixInvV",    "glstate_matrix_projection", "dazaz_MatrixVP"};

const char* const kVectorNames[BuiltinShaderParamNames::kVectorCount] = {"dazaz_LightColor0",
                                                                         "dazaz_LightColor1",
                                                                         "dazaz_LightColor2",
                                                                         "dazaz_LightColor3",
                                                                         "dazaz_LightColor4",
                                                                         "dazaz_LightColor5",
                                                                         "dazaz_LightColor6",
                                                                         "dazaz_LightColor7",
                                                                         "dazaz_LightPosition0",
                                                                         "dazaz_LightPosition1",
                                                                         "dazaz_LightPosition2",
                                                                         "dazaz_LightPosition3",
                                                                         "dazaz_LightPosition4",
                                                                         "dazaz_LightPosition5",
                                                                         "dazaz_LightPosition6",
                                                                         "dazaz_LightPosition7",
                                                                         "dazaz_SpotDirection0",
                                                                         "dazaz_SpotDirection1",
                                                                         "dazaz_SpotDirection2",
                                                                         "dazaz_SpotDirection3",
                                                                         "dazaz_SpotDirection4",
                                                                         "dazaz_SpotDirection5",
                                                                         "dazaz_SpotDirection6",
                                                                         "dazaz_SpotDirection7",
                                                                         "dazaz_LightAtten0",
                                                                         "dazaz_LightAtten1",
                                                                         "dazaz_LightAtten2",
                                                                         "dazaz_LightAtten3",
                                                                         "dazaz_LightAtten4",
                                                                         "dazaz_LightAtten5",
                                                                         "dazaz_LightAtten6",
                                                                         "dazaz_LightAtten7",
                                                                         "dazaz_VertexLightParams",
                                                                         "glstate_lightmodel_ambient",
                                                                         "_WorldSpaceLightPos0",
                                                                         "_LightColor0",
                                                                         "_WorldSpaceCameraPos",
                                                                         "dazaz_WorldTransformParams",
                                                                         "_ProjectionParams",
                                                                         "_ScreenParams",
                                                                         "_ZBufferParams",
                                                                         "dazaz_OrthoParams",
                                                                         "_LightPositionRange",
                                                                         "dazaz_Ambient",
                                                                         "dazaz_LightmapFade",
                                                                         "dazaz_OcclusionMaskSelector",
                                                                         "dazaz_ProbesOcclusion",
                                                                         "_ShadowOffsets0",
                                                                         "_ShadowOffsets1",
                                                                         "_ShadowOffsets2",
                                                                         "_ShadowOffsets3",
                                                                         "_LightShadowData",
                                                                         "dazaz_LightShadowBias",
                                                                         "_LightSplitsNear",
                                                                         "_LightSplitsFar",
                                                                         "dazaz_ShadowSplitSpheres0",
                                                                         "dazaz_ShadowSplitSpheres1",
                                                                         "dazaz_ShadowSplitSpheres2",
                                                                         "dazaz_ShadowSplitSpheres3",
                                                                         "dazaz_ShadowSplitSqRadii",
                                                                         "dazaz_ShadowCascadeScales",
                                                                         "dazaz_ShadowFadeCenterAndType",
                                                                         "dazaz_ShadowColor",
                                                                         "dazaz_LODFade",
                                                                         "dazaz_LightmapST",
                                                                         "dazaz_DynamicLightmapST",
                                                                         "dazaz_SHAr",
                                                                         "dazaz_SHAg",
                                                                         "dazaz_SHAb",
                                                                         "dazaz_SHBr",
                                                                         "dazaz_SHBg",
                                                                         "dazaz_SHBb",
                                                                         "dazaz_SHC",
                                                                         "_Time",
                                                                         "_SinTime",
                                                                         "_CosTime",
                                                                         "_PiTime",
                                                                         "dazaz_DeltaTime",
                                                                         "dazaz_4LightPosX0",
                                                                         "dazaz_4LightPosY0",
                                                                         "dazaz_4LightPosZ0",
                                                                         "dazaz_4LightAtten0",
                                                                         "dazaz_FogStart",
                                                                         "dazaz_FogEnd",
                                                                         "dazaz_FogDensity",
                                                                         "dazaz_FogColor",
                                                                         "dazaz_FogParams",
                                                                         "dazaz_CameraWorldClipPlanes0",
                                                                         "dazaz_CameraWorldClipPlanes1",
                                                                         "dazaz_CameraWorldClipPlanes2",
                                                                         "dazaz_CameraWorldClipPlanes3",
                                                                         "dazaz_CameraWorldClipPlanes4",
                                                                         "dazaz_CameraWorldClipPlanes5",
                                                                         "dazaz_AmbientSky",
                                                                         "dazaz_AmbientEquator",
                                                                         "dazaz_AmbientGround",
                                                                         "dazaz_IndirectSpecColor",
                                                                         "dazaz_SpecCube0_HDR",
                                                                         "dazaz_SpecCube0_BoxMax",
                                                                         "dazaz_SpecCube0_BoxMin",
                                                                         "dazaz_SpecCube0_ProbePosition",
                                                                         "dazaz_SpecCube1_HDR",
                                                                         "dazaz_SpecCube1_BoxMax",
                                                                         "dazaz_SpecCube1_BoxMin",
                                                                         "dazaz_SpecCube1_ProbePosition",
                                                                         "dazaz_BillboardNormal",
                                                                         "dazaz_BillboardTangent",
                                                                         "dazaz_BillboardCameraParams",
                                                                         "dazaz_ProbeVolumeMin",
                                                                         "dazaz_ProbeVolumeSizeInv",
                                                                         "dazaz_ProbeVolumeParams",
                                                                         "dazaz_StereoEyeIndex",
                                                                         "dazaz_StereoScaleOffset",
                                                                         "dazaz LightIndicesOffsetAndCount"};

const char* const kMatrixNames[BuiltinShaderParamNames::kMatrixCount] = {"glstate_matrix_projection",
                                                                         "dazaz_MatrixV",
                                                                         "dazaz_MatrixInvV",
                                                                         "dazaz_MatrixVP",
                                                                         "dazaz_WorldToCamera",
                                                                         "dazaz_CameraToWorld",
                                                                         "dazaz_WorldToShadow0",
                                                                         "dazaz_WorldToShadow1",
                                                                         "dazaz_WorldToShadow2",
                                                                         "dazaz_WorldToShadow3",
                                                                         "dazaz_LightmapMatrix",
                                                                         "dazaz_Projector",
                                                                         "dazaz_ProjectorDistance",
                                                                         "dazaz_ProjectorClip",
                                                                         "dazaz_GUIClipTextureMatrix",
                                                                         "dazaz_WorldToLight",
                                                                         "dazaz_CameraProjection",
                                                                         "dazaz_CameraInvProjection",
                                                                         "dazaz_ProbeVolumeWorldToObject"};

const char* const kTextureNames[BuiltinShaderParamNames::kTextureCount] = {"white",
                                                                           "black",
                                                                           "red",
                                                                           "gray",
                                                                           "grey",
                                                                           "grayscaleRamp",
                                                                           "greyscaleRamp",
                                                                           "bump",
                                                                           "blackCube",
                                                                           "lightmap",
                                                                           "dazaz_Lightmap",
                                                                           "dazaz_LightmapInd",
                                                                           "dazaz_ShadowMask",
                                                                           "dazaz_DynamicLightmap",
                                                                           "dazaz_DynamicDirectionality",
                                                                           "dazaz_DynamicNormal",
                                                                           "_DitherMaskLOD",
                                                                           "_DitherMaskLOD2D",
                                                                           "dazaz_RandomRotation16",
                                                                           "dazaz_NHxRoughness",
                                                                           "dazaz_SpecCube0",
                                                                           "dazaz_SpecCube1",
                                                                           "dazaz_ProbeVolumeSH"};

struct Alias
{
    const char* name;
    SInt32 index;
    SInt16 arraySize; // 0: a plain alias
};

const Alias kInstanceMatrixAliases[] = {{"_Object2World", 0, 0}, {"_World2Object", 1, 0}};

const Alias kVectorAliases[] = {{"glstate_light0_diffuse", 0, 0},
                                {"glstate_light1_diffuse", 1, 0},
                                {"glstate_light2_diffuse", 2, 0},
                                {"glstate_light3_diffuse", 3, 0},
                                {"glstate_light0_position", 8, 0},
                                {"glstate_light1_position", 9, 0},
                                {"glstate_light2_position", 10, 0},
                                {"glstate_light3_position", 11, 0},
                                {"glstate_light0_attenuation", 24, 0},
                                {"glstate_light1_attenuation", 25, 0},
                                {"glstate_light2_attenuation", 26, 0},
                                {"glstate_light3_attenuation", 27, 0},
                                {"glstate_light0_spotDirection", 16, 0},
                                {"glstate_light1_spotDirection", 17, 0},
                                {"glstate_light2_spotDirection", 18, 0},
                                {"glstate_light3_spotDirection", 19, 0},
                                {"dazaz_LightColor", 0, 8},
                                {"dazaz_LightPosition", 8, 8},
                                {"dazaz_SpotDirection", 16, 8},
                                {"dazaz_LightAtten", 24, 8},
                                {"_ShadowOffsets", 47, 4},
                                {"dazaz_ShadowSplitSpheres", 55, 4},
                                {"dazaz_CameraWorldClipPlanes", 87, 6}};

const Alias kMatrixAliases[] = {
    {"_World2Shadow", 6, 0},          {"_World2Shadow0", 6, 0},      {"_World2Shadow1", 7, 0},
    {"_World2Shadow2", 8, 0},         {"_World2Shadow3", 9, 0},      {"dazaz_World2Shadow", 6, 0},
    {"dazaz_World2Shadow0", 6, 0},    {"dazaz_World2Shadow1", 7, 0}, {"dazaz_World2Shadow2", 8, 0},
    {"dazaz_World2Shadow3", 9, 0},    {"_WorldToCamera", 4, 0},      {"_CameraToWorld", 5, 0},
    {"_GUIClipTextureMatrix", 14, 0}, {"_LightMatrix0", 15, 0},      {"_Projector", 11, 0},
    {"_ProjectorDistance", 12, 0},    {"_ProjectorClip", 13, 0},     {"dazaz_WorldToShadow", 6, 4}};

void Fill(BuiltinShaderParamNames::Table& table, const char* const* names, int count, const Alias* aliases,
          int aliasCount, SInt16* arraySizes)
{
    table.reserve(count + aliasCount);
    for (int i = 0; i < count; ++i)
    {
        table.push_back(BuiltinShaderParamNames::Entry{names[i], i});
        if (arraySizes != nullptr)
            arraySizes[i] = 1;
    }
    for (int i = 0; i < aliasCount; ++i)
    {
        table.push_back(BuiltinShaderParamNames::Entry{aliases[i].name, aliases[i].index});
        if (aliases[i].arraySize != 0 && arraySizes != nullptr)
            arraySizes[aliases[i].index] = aliases[i].arraySize;
    }
    std::sort(table.begin(), table.end(),
              [](const BuiltinShaderParamNames::Entry& a, const BuiltinShaderParamNames::Entry& b)
              { return std::strcmp(a.name, b.name) < 0; });
}

bool Scan(const char* const* names, int count, const Alias* aliases, int aliasCount, const char* name, int& index)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0)
        {
            index = i;
            return true;
        }
    for (int i = 0; i < aliasCount; ++i)
        if (std::strcmp(aliases[i].name, name) == 0)
        {
            index = aliases[i].index;
            return true;
        }
    return false;
}

BuiltinShaderParamNames* Tables()
{
    BuiltinShaderParamNames::Build();
    return BuiltinShaderParamNames::Get();
}
} // namespace BuiltinShaderParamTables

BuiltinShaderParamNames* BuiltinShaderParamNames::s_Instance = nullptr;

BuiltinShaderParamNames::BuiltinShaderParamNames()
    : instanceMatrices(kMemShader), vectors(kMemShader), matrices(kMemShader), textures(kMemShader)
{
    using namespace BuiltinShaderParamTables;
    Fill(instanceMatrices, kInstanceMatrixNames, kInstanceMatrixCount, kInstanceMatrixAliases,
         int(std::size(kInstanceMatrixAliases)), nullptr);
    Fill(vectors, kVectorNames, kVectorCount, kVectorAliases, int(std::size(kVectorAliases)), vectorArraySizes);
    Fill(matrices, kMatrixNames, kMatrixCount, kMatrixAliases, int(std::size(kMatrixAliases)), matrixArraySizes);
    Fill(textures, kTextureNames, kTextureCount, nullptr, 0, nullptr);
}

void BuiltinShaderParamNames::Build()
{
    if (s_Instance == nullptr)
        s_Instance =
            RequireAllocation(NewWithLabel<BuiltinShaderParamNames>(kMemShader), "the BuiltinShaderParamNames");
}

void BuiltinShaderParamNames::Destroy()
{
    if (s_Instance != nullptr)
        DeleteWithLabel(s_Instance, kMemShader);
    s_Instance = nullptr;
}

bool BuiltinShaderParamNames::Find(const Table& table, const char* name, int& index)
{
    const Entry* found =
        std::lower_bound(table.begin(), table.end(), name,
                         [](const Entry& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
    if (found == table.end() || std::strcmp(found->name, name) != 0)
        return false;
    index = found->index;
    return true;
}

bool FindBuiltinInstanceMatrix(const char* name, int& index)
{
    return BuiltinShaderParamNames::Find(BuiltinShaderParamTables::Tables()->instanceMatrices, name, index);
}

bool FindBuiltinVector(const char* name, int& index)
{
    return BuiltinShaderParamNames::Find(BuiltinShaderParamTables::Tables()->vectors, name, index);
}

bool FindBuiltinMatrix(const char* name, int& index)
{
    return BuiltinShaderParamNames::Find(BuiltinShaderParamTables::Tables()->matrices, name, index);
}

bool FindBuiltinTexture(const char* name, int& index)
{
    return BuiltinShaderParamNames::Find(BuiltinShaderParamTables::Tables()->textures, name, index);
}

bool ScanBuiltinVector(const char* name, int& index)
{
    using namespace BuiltinShaderParamTables;
    return Scan(kVectorNames, BuiltinShaderParamNames::kVectorCount, kVectorAliases, int(std::size(kVectorAliases)),
                name, index);
}

bool ScanBuiltinMatrix(const char* name, int& index)
{
    using namespace BuiltinShaderParamTables;
    return Scan(kMatrixNames, BuiltinShaderParamNames::kMatrixCount, kMatrixAliases, int(std::size(kMatrixAliases)),
                name, index);
}

bool ScanBuiltinTexture(const char* name, int& index)
{
    using namespace BuiltinShaderParamTables;
    return Scan(kTextureNames, BuiltinShaderParamNames::kTextureCount, nullptr, 0, name, index);
}

int BuiltinVectorArraySize(int index)
{
    if (unsigned(index) >= unsigned(BuiltinShaderParamNames::kVectorCount))
        return 0;
    return BuiltinShaderParamTables::Tables()->vectorArraySizes[index];
}

int BuiltinMatrixArraySize(int index)
{
    if (unsigned(index) >= unsigned(BuiltinShaderParamNames::kMatrixCount))
        return 0;
    return BuiltinShaderParamTables::Tables()->matrixArraySizes[index];
}

const char* BuiltinVectorName(int index)
{
    return unsigned(index) < unsigned(BuiltinShaderParamNames::kVectorCount)
               ? BuiltinShaderParamTables::kVectorNames[index]
               : "<noninit>";
}

const char* BuiltinMatrixName(int index)
{
    return unsigned(index) < unsigned(BuiltinShaderParamNames::kMatrixCount)
               ? BuiltinShaderParamTables::kMatrixNames[index]
               : "<noninit>";
}

const char* BuiltinTextureName(int index)
{
    return unsigned(index) < unsigned(BuiltinShaderParamNames::kTextureCount)
               ? BuiltinShaderParamTables::kTextureNames[index]
               : "<noninit>";
}

void InitBuiltinValueBlock(void* block)
{
    UInt8* bytes = static_cast<UInt8*>(block);
    std::memset(bytes, 0, kBuiltinValueBlockTextureOffset);
    float* vectors = reinterpret_cast<float*>(bytes);
    for (int i = 8; i < 16; ++i)
        vectors[i * 4] = 1.0f;
    vectors[112 * 4] = 1.0f;
    vectors[112 * 4 + 1] = 1.0f;
    const SInt32 entry[5] = {0, 0, 1, 0, -1};
    for (int i = 0; i < BuiltinShaderParamNames::kTextureCount; ++i)
        std::memcpy(bytes + kBuiltinValueBlockTextureOffset + i * kBuiltinValueBlockTextureEntrySize, entry,
                    sizeof(entry));
}
