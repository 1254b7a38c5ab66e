/*
 * Works out from a shader's programs which properties vary per instance, and builds property
 * sheets with room for them. InstancingLayout::Build gathers the names, the instance limit and the
 * bytes per instance. IsSheetCompatible then tells whether a sheet fits that layout, and
 * CreateInstanceSheet allocates the arrays for n instances. Both rely on the property list that
 * Build leaves sorted by name, with built-in per-instance properties held as flags beside it.
 */
#include "Runtime/GfxDevice/GpuInstancing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

const InstancingPropertyNames& GetInstancingPropertyNames()
{
    static const InstancingPropertyNames names;
    return names;
}

namespace gpu_instancing
{

int ElementBytes(int kind)
{
    // Anything but float and vector counts as a matrix, kOrdinary included, so callers must keep
    // ordinary properties out.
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
    // The stable sort keeps equal names in the order they were added, and unique keeps the first
    // of them. Build depends on this: a name added as kMatrix and later as kOrdinary stays
    // kMatrix.
    std::stable_sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    map.erase(std::unique(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              map.end());
}

} // namespace gpu_instancing

float QuantizeLODFade(float fade)
{
    // Zero and negative fades only change sign and are not quantized. Positive ones drop to a
    // sixteenth, at most 15/16: 0.3 gives 4/16 = 0.25, and 1.0 gives 0.9375.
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
    const InstancingPropertyNames& n = GetInstancingPropertyNames();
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
                // One instance index runs through all the arrays, so the shortest sets the limit:
                // sizes 500 and 250 allow 250 instances.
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
    // Without a usable instancing array the layout stays as Reset left it, with no ordinary names
    // either.
    if (maxInstances == 0)
        return;
    // Duplicates go before the sums, so a property used by several stages is counted once.
    gpu_instancing::SortUnique(properties);
    perInstanceCount = int(properties.size());
    for (const auto& p : properties)
        bytesPerInstance += gpu_instancing::ElementBytes(p.second);
    // Built-ins add to the same totals. Both matrices plus one float and one vector property make
    // 4 entries and 64 + 64 + 4 + 16 = 148 bytes per instance.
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
    // The binary search needs the order made by SortUnique. A name the layout lacks gives -1.
    auto it = std::lower_bound(properties.begin(), properties.end(), name,
                               [](const std::pair<SInt32, int>& p, SInt32 n) { return p.first < n; });
    return it != properties.end() && it->first == name ? it->second : -1;
}

bool InstancingLayout::IsSheetCompatible(const ShaderPropertySheet& sheet) const
{
    // Indexed by sheet type, so the order must match the kShaderProp values from float to matrix.
    const int wanted[3] = {kFloat, kVector, kMatrix};
    for (int type = kShaderPropFloat; type <= kShaderPropMatrix; ++type)
        for (int p = sheet.GetRangeBegin(type); p < sheet.GetRangeEnd(type); ++p)
        {
            // Array properties rule a sheet out even if the layout does not know their name,
            // because this test comes before the lookup.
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
    const InstancingPropertyNames& names = GetInstancingPropertyNames();
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemTempJobAlloc);
    sheet->Reserve(perInstanceCount);
    // Reserving entries and value bytes up front fits the arrays added below: 100 instances of 148
    // bytes take 14800. Widening before the multiplication keeps large products out of int range.
    sheet->ReserveValues(size_t(n) * size_t(bytesPerInstance));
    // Ordinary properties are skipped, as they have no per-instance size and were left out of the
    // reserved totals.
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
    // The sheet comes from new and no pointer to it is kept here, so the caller has to see to its
    // release.
    return sheet;
}
