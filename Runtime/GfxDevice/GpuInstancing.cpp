#include "Runtime/GfxDevice/GpuInstancing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace gpu_instancing
{
struct Names
{
    FastPropertyName baseInstance{"dazaz_BaseInstanceID"};
    FastPropertyName objectToWorld{"dazaz_ObjectToWorldArray"};
    FastPropertyName worldToObject{"dazaz_WorldToObjectArray"};
    FastPropertyName lodFade{"dazaz_LODFadeArray"};
    FastPropertyName spriteColor{"dazaz_SpriteRendererColorArray"};
    FastPropertyName spriteFlip{"dazaz_SpriteFlipArray"};
};

const Names& GetNames()
{
    static const Names names;
    return names;
}

int ElementBytes(int kind)
{
    return kind == InstancingLayout::kFloat ? 4 : kind == InstancingLayout::kVector ? 16 : 64;
}

int SheetType(int kind)
{
    return kind == InstancingLayout::kFloat    ? kShaderPropFloat
           : kind == InstancingLayout::kVector ? kShaderPropVector
                                               : kShaderPropMatrix;
}

void SortUnique(std::vector<std::pair<SInt32, int>>& map)
{
    std::stable_sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    map.erase(std::unique(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              map.end());
}

UInt8* ElementAt(ShaderPropertySheet& sheet, int position, int element, int bytes)
{
    return const_cast<UInt8*>(sheet.GetValueAt(position)) + size_t(element) * size_t(bytes);
}
} // namespace gpu_instancing

float QuantizeLODFade(float fade)
{
    if (fade <= 0.0f)
        return -fade;
    return std::min(std::floor(fade * 16.0f), 15.0f) * 0.0625f;
}

void InstancingLayout::Reset()
{
    maxInstances = 0;
    usesObjectToWorld = usesWorldToObject = usesLODFade = usesSpriteFlip = usesSpriteColor = false;
    properties.clear();
    perInstanceCount = 0;
    bytesPerInstance = 0;
}

void InstancingLayout::Build(const GpuProgramParameters* const programs[6])
{
    const gpu_instancing::Names& n = gpu_instancing::GetNames();
    Reset();
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ConstantBuffer& cb : programs[stage]->GetConstantBuffers())
        {
            if (cb.kind != GpuProgramParameters::kBufferInstancing)
                continue;
            for (const GpuProgramParameters::ValueParameter& v : cb.values)
            {
                if (v.arraySize <= 0)
                    continue;
                maxInstances = maxInstances == 0 ? v.arraySize : std::min(maxInstances, int(v.arraySize));
                if (v.IsMatrix())
                {
                    if (v.name == n.objectToWorld.index)
                        usesObjectToWorld = true;
                    else if (v.name == n.worldToObject.index)
                        usesWorldToObject = true;
                    else
                        properties.emplace_back(v.name, kMatrix);
                }
                else if (v.name == n.lodFade.index)
                    usesLODFade = true;
                else if (v.name == n.spriteFlip.index)
                    usesSpriteFlip = true;
                else if (v.name == n.spriteColor.index)
                    usesSpriteColor = true;
                else
                    properties.emplace_back(v.name, v.columns == 1 ? kFloat : kVector);
            }
        }
    }
    if (maxInstances == 0)
        return;
    gpu_instancing::SortUnique(properties);
    perInstanceCount = int(properties.size());
    for (const auto& p : properties)
        bytesPerInstance += gpu_instancing::ElementBytes(p.second);
    const std::pair<bool, int> flagged[] = {{usesObjectToWorld, 64},
                                            {usesWorldToObject, 64},
                                            {usesLODFade, 4},
                                            {usesSpriteFlip, 16},
                                            {usesSpriteColor, 16}};
    for (const auto& f : flagged)
        if (f.first)
        {
            ++perInstanceCount;
            bytesPerInstance += f.second;
        }
    // Ordinary names after the per-instance ones: a name already there keeps
    // its per-instance kind.
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        for (const GpuProgramParameters::ValueParameter& v : programs[stage]->GetValueParams())
            properties.emplace_back(v.name, kOrdinary);
        for (const GpuProgramParameters::ConstantBuffer& cb : programs[stage]->GetConstantBuffers())
            if (cb.kind != GpuProgramParameters::kBufferInstancing)
                for (const GpuProgramParameters::ValueParameter& v : cb.values)
                    properties.emplace_back(v.name, kOrdinary);
    }
    gpu_instancing::SortUnique(properties);
}

int InstancingLayout::FindKind(SInt32 name) const
{
    auto it = std::lower_bound(properties.begin(), properties.end(), name,
                               [](const std::pair<SInt32, int>& p, SInt32 n) { return p.first < n; });
    return it != properties.end() && it->first == name ? it->second : -1;
}

bool InstancingLayout::IsSheetCompatible(const ShaderPropertySheet& sheet) const
{
    const int wanted[3] = {kFloat, kVector, kMatrix};
    for (int type = kShaderPropFloat; type <= kShaderPropMatrix; ++type)
        for (int p = sheet.GetRangeBegin(type); p < sheet.GetRangeEnd(type); ++p)
        {
            if (ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(p)) > 1)
                return false;
            const int kind = FindKind(sheet.GetName(p));
            if (kind >= 0 && kind != wanted[type])
                return false;
        }
    return true;
}

ShaderPropertySheet* InstancingLayout::CreateInstanceSheet(int n) const
{
    const gpu_instancing::Names& names = gpu_instancing::GetNames();
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemTempJobAlloc);
    sheet->Reserve(perInstanceCount);
    sheet->ReserveValues(size_t(n) * size_t(bytesPerInstance));
    for (const auto& p : properties)
        if (p.second != kOrdinary)
        {
            FastPropertyName name;
            name.index = p.first;
            sheet->AddArray(name, gpu_instancing::SheetType(p.second), n);
        }
    if (usesLODFade)
        sheet->AddArray(names.lodFade, kShaderPropFloat, n);
    if (usesObjectToWorld)
        sheet->AddArray(names.objectToWorld, kShaderPropMatrix, n);
    if (usesWorldToObject)
        sheet->AddArray(names.worldToObject, kShaderPropMatrix, n);
    if (usesSpriteFlip)
        sheet->AddArray(names.spriteFlip, kShaderPropVector, n);
    if (usesSpriteColor)
        sheet->AddArray(names.spriteColor, kShaderPropVector, n);
    return sheet;
}

void InstancingLayout::FillInstanceValues(ShaderPropertySheet& sheet, int first, const RenderNode* nodes,
                                          const RenderNodeItem* items, int n) const
{
    const gpu_instancing::Names& names = gpu_instancing::GetNames();
    const int worldToObjectPosition = sheet.FindPropertyIndex(names.worldToObject, kShaderPropMatrix);
    for (int type = kShaderPropFloat; type <= kShaderPropMatrix; ++type)
    {
        const int bytes = type == kShaderPropFloat ? 4 : type == kShaderPropVector ? 16 : 64;
        for (int p = sheet.GetRangeBegin(type); p < sheet.GetRangeEnd(type); ++p)
        {
            const SInt32 name = sheet.GetName(p);
            for (int i = 0; i < n; ++i)
            {
                const RenderNode& node = nodes[items[i].nodeIndex];
                UInt8* out = gpu_instancing::ElementAt(sheet, p, first + i, bytes);
                if (name == names.lodFade.index)
                {
                    const float f = QuantizeLODFade(node.lodFade);
                    std::memcpy(out, &f, 4);
                }
                else if (name == names.spriteColor.index)
                    std::memcpy(out, node.spriteColor, 16);
                else if (name == names.spriteFlip.index)
                {
                    const float flip[4] = {1.0f - 2.0f * node.flipX, 1.0f - 2.0f * node.flipY, 0, 0};
                    std::memcpy(out, flip, 16);
                }
                else if (name == names.objectToWorld.index)
                {
                    std::memcpy(out, node.worldMatrix.m_Data, 64);
                    if (worldToObjectPosition >= 0)
                    {
                        Matrix4x4f inverse;
                        node.worldMatrix.InvertAffine(inverse);
                        std::memcpy(gpu_instancing::ElementAt(sheet, worldToObjectPosition, first + i, 64),
                                    inverse.m_Data, 64);
                    }
                }
                else if (name == names.worldToObject.index)
                {
                    if (!usesObjectToWorld)
                    {
                        Matrix4x4f inverse;
                        node.worldMatrix.InvertAffine(inverse);
                        std::memcpy(out, inverse.m_Data, 64);
                    }
                }
                else
                {
                    // The range's first node decides where values come from.
                    const ShaderPropertySheet* own = nodes[items[0].nodeIndex].customProperties;
                    FastPropertyName key;
                    key.index = name;
                    int at = own != nullptr ? own->FindPropertyIndex(key, type) : -1;
                    const ShaderPropertySheet* from = at >= 0 ? node.customProperties : defaults;
                    if (at < 0 && defaults != nullptr)
                        at = defaults->FindPropertyIndex(key, type);
                    if (at >= 0 && from != nullptr)
                        std::memcpy(out, from->GetValueAt(at), size_t(bytes));
                    else
                        std::memset(out, 0, size_t(bytes));
                }
            }
        }
    }
}

namespace gpu_instancing
{
// Lightmap index and scale-offset (squared distance within 1e-10) as the
// probe-lit draw loop compares them.
bool SameLightmap(const RenderNode& a, const RenderNode& b)
{
    if (a.lightmapIndex[0] != b.lightmapIndex[0])
        return false;
    float distance = 0.0f;
    for (int c = 0; c < 4; ++c)
    {
        const float d = a.lightmapST[0][c] - b.lightmapST[0][c];
        distance += d * d;
    }
    return distance <= 1e-10f;
}
} // namespace gpu_instancing

std::vector<InstancedDraw> SplitInstancedRun(const InstancingLayout& layout, const RenderNode* nodes,
                                             const RenderNodeItem* items, int count, bool lightProbes)
{
    std::vector<InstancedDraw> draws;
    if (count <= 0 || layout.maxInstances <= 0)
        return draws;
    draws.push_back({0, 1, 0, true});
    int inBlock = 1;
    for (int i = 1; i < count; ++i)
    {
        InstancedDraw& current = draws.back();
        const RenderNode& first = nodes[items[current.firstItem].nodeIndex];
        const RenderNode& node = nodes[items[i].nodeIndex];
        if (inBlock == layout.maxInstances)
        {
            draws.push_back({i, 1, 0, true});
            inBlock = 1;
        }
        else if (node.batchKey != first.batchKey || items[i].subMesh != items[current.firstItem].subMesh ||
                 (lightProbes && !gpu_instancing::SameLightmap(node, first)))
        {
            draws.push_back({i, 1, inBlock, false});
            ++inBlock;
        }
        else
        {
            ++current.count;
            ++inBlock;
        }
    }
    return draws;
}

namespace gpu_instancing
{
void DrawSplitRun(const InstancingLayout& layout, const RenderNode* nodes, const RenderNodeItem* items, int count,
                  InstancedDrawCallback drawMesh, void* user, bool lightProbes)
{
    const std::vector<InstancedDraw> draws = SplitInstancedRun(layout, nodes, items, count, lightProbes);
    if (draws.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetNegativeScale((nodes[items[0].nodeIndex].transformType & 4) != 0);
    ShaderPropertySheet* base = new ShaderPropertySheet(kMemTempJobAlloc);
    for (const InstancedDraw& draw : draws)
    {
        if (draw.startsBlock)
        {
            const int n = std::min(layout.maxInstances, count - draw.firstItem);
            ShaderPropertySheet* sheet = layout.CreateInstanceSheet(n);
            // Fill ranges: a new range at a change of property layout or
            // lighting.
            int start = 0;
            for (int i = 1; i <= n; ++i)
            {
                const RenderNode& a = nodes[items[draw.firstItem + start].nodeIndex];
                const bool end = i == n ||
                                 nodes[items[draw.firstItem + i].nodeIndex].customPropertiesHashes[1] !=
                                     a.customPropertiesHashes[1] ||
                                 nodes[items[draw.firstItem + i].nodeIndex].lightingKey != a.lightingKey;
                if (end)
                {
                    layout.FillInstanceValues(*sheet, start, nodes, items + draw.firstItem + start, i - start);
                    start = i;
                }
            }
            device.SetShaderPropertiesCopied(sheet);
            ThreadSharedObject::Release(sheet);
        }
        base->SetFloat(gpu_instancing::GetNames().baseInstance, float(draw.firstInstance) + 0.5f, 0);
        device.SetShaderPropertiesShared(base);
        drawMesh(user, nodes[items[draw.firstItem].nodeIndex], items[draw.firstItem].subMesh, draw.count);
    }
    ThreadSharedObject::Release(base);
}
} // namespace gpu_instancing

void DrawInstancedNodes(const InstancingLayout& layout, const RenderNode* nodes, const RenderNodeItem* items, int count,
                        InstancedDrawCallback drawMesh, void* user)
{
    gpu_instancing::DrawSplitRun(layout, nodes, items, count, drawMesh, user, false);
}

void DrawInstancedNodesWithLightProbes(const InstancingLayout& layout, const RenderNode* nodes,
                                       const RenderNodeItem* items, int count, InstancedDrawCallback drawMesh,
                                       void* user)
{
    gpu_instancing::DrawSplitRun(layout, nodes, items, count, drawMesh, user, true);
}

std::vector<int> SplitInstanceGroups(int instances, int maxPerDraw)
{
    std::vector<int> groups;
    if (maxPerDraw <= 0)
        return groups;
    for (int g = 0; g < instances; g += maxPerDraw)
        groups.push_back(std::min(maxPerDraw, instances - g));
    return groups;
}
