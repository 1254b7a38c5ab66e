/*
 * Moves a material's saved values between three maps and a runtime sheet. ApplyToSheet writes
 * saved values over the sheet's and turns texture references into bindings through the installed
 * resolver, held in one process-wide atomic pointer. The two AddMissing methods go the other way
 * and only fill gaps, so a value already saved survives them. The List methods copy a map out in
 * text order for writing.
 */
#include "Runtime/Shaders/DazazPropertySheet.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace dazaz_property_sheet
{
std::atomic<SavedTextureResolver> gResolver{nullptr};

const ShaderSheetTexture* Resolve(const PPtr<Object>& texture)
{
    // The acquire load pairs with the release store in SetSavedTextureResolver, so whatever the
    // installing thread wrote before it is visible once the pointer is seen.
    const SavedTextureResolver resolver = gResolver.load(std::memory_order_acquire);
    return resolver != nullptr && !texture.IsNull() ? resolver(texture.GetInstanceID()) : nullptr;
}

FastPropertyName NameOf(SInt32 id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

template <class Map> std::vector<std::pair<FastPropertyName, typename Map::mapped_type>> ListByName(const Map& map)
{
    // The maps order by id, and ordinary ids follow registration order, which can differ between
    // runs. With "_B" registered as 5 and "_A" as 6 the map yields _B first; sorting by text gives
    // _A, _B.
    std::vector<std::pair<FastPropertyName, typename Map::mapped_type>> list(map.begin(), map.end());
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first.GetName(), b.first.GetName()) < 0; });
    return list;
}
} // namespace dazaz_property_sheet

void SetSavedTextureResolver(SavedTextureResolver resolver)
{
    dazaz_property_sheet::gResolver.store(resolver, std::memory_order_release);
}

const ShaderSheetTexture* ResolveSavedTexture(InstanceID id)
{
    return dazaz_property_sheet::Resolve(PPtr<Object>::FromInstanceID(id));
}

void DazazPropertySheet::ApplyToSheet(ShaderPropertySheet& sheet) const
{
    for (const auto& entry : m_Floats)
        if (sheet.FindFloatOffset(entry.first) >= 0)
            sheet.SetFloat(entry.first, entry.second, 0);
    for (const auto& entry : m_Colors)
        if (sheet.FindVectorOffset(entry.first) >= 0)
            sheet.SetVector(entry.first, Vector4f(entry.second.GetPtr()), 0);
    for (const auto& entry : m_TexEnvs)
        if (sheet.FindTextureOffset(entry.first) >= 0)
            sheet.SetTextureWithScaleOffset(entry.first, dazaz_property_sheet::Resolve(entry.second.m_Texture),
                                            entry.second.m_Scale, entry.second.m_Offset);
}

bool DazazPropertySheet::AddMissingFromSheet(const ShaderPropertySheet& sheet)
{
    using dazaz_property_sheet::NameOf;
    bool added = false;
    for (int p = sheet.GetRangeBegin(kShaderPropFloat); p < sheet.GetRangeEnd(kShaderPropFloat); ++p)
        added |= m_Floats.emplace(NameOf(sheet.GetName(p)), sheet.GetGammaFloat(p)).second;
    for (int p = sheet.GetRangeBegin(kShaderPropVector); p < sheet.GetRangeEnd(kShaderPropVector); ++p)
    {
        if (sheet.GetDescriptor(p) & ShaderPropertySheet::kCompanionBit)
            continue;
        const Vector4f v = sheet.GetGammaVector(p);
        // emplace leaves an existing entry alone and reports false, so added turns true only for a
        // new name.
        added |= m_Colors.emplace(NameOf(sheet.GetName(p)), ColorRGBA(v.x, v.y, v.z, v.w)).second;
    }
    for (int p = sheet.GetRangeBegin(kShaderPropTexture); p < sheet.GetRangeEnd(kShaderPropTexture); ++p)
    {
        const FastPropertyName name = NameOf(sheet.GetName(p));
        if (m_TexEnvs.count(name) != 0)
            continue;
        DazazTexEnv texEnv;
        const ShaderTextureRecord& record = *reinterpret_cast<const ShaderTextureRecord*>(sheet.GetValueAt(p));
        if (record.scaleOffsetIndex >= 0)
        {
            // scaleOffsetIndex counts from the start of the vector range, not of the sheet: with
            // vectors beginning at 5, index 2 reads property 7. A negative index leaves scale 1,1
            // and offset 0,0.
            const Vector4f st = sheet.GetVector(sheet.GetRangeBegin(kShaderPropVector) + record.scaleOffsetIndex);
            texEnv.m_Scale[0] = st.x;
            texEnv.m_Scale[1] = st.y;
            texEnv.m_Offset[0] = st.z;
            texEnv.m_Offset[1] = st.w;
        }
        // Only the placement is taken over; m_Texture keeps its default, whatever texture the
        // sheet binds.
        m_TexEnvs.emplace(name, texEnv);
        added = true;
    }
    return added;
}

void DazazPropertySheet::AddMissingFromSaved(const DazazPropertySheet& other)
{
    // Map insert skips keys already present, so this object's values win over those of other.
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
}

std::vector<std::pair<FastPropertyName, DazazTexEnv>> DazazPropertySheet::ListTexEnvsByName() const
{
    return dazaz_property_sheet::ListByName(m_TexEnvs);
}

std::vector<std::pair<FastPropertyName, float>> DazazPropertySheet::ListFloatsByName() const
{
    return dazaz_property_sheet::ListByName(m_Floats);
}

std::vector<std::pair<FastPropertyName, ColorRGBA>> DazazPropertySheet::ListColorsByName() const
{
    return dazaz_property_sheet::ListByName(m_Colors);
}
