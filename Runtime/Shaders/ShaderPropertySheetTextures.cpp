/*
 * Stores a texture property as a record plus up to three companion vectors, named after the
 * texture with the suffixes _ST, _TexelSize and _HDR. The usual path finds or adds the record,
 * fills it through AssignTextureRecord and writes the vectors through SetCompanion, which makes a
 * vector on its first write. A record holds its companions as indices into the vector range,
 * negative where there is none. Adding a property can move the stored values, so methods pass an
 * offset around and fetch the record again after an addition.
 */
#include <cmath>
#include <cstring>

#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/strings/FormatString.h"

namespace shader_property_sheet_textures
{
// These values index kSuffixes and select the field in CompanionWord, so all three places must
// keep the same order.
enum
{
    kScaleOffset = 0,
    kTexelSize = 1,
    kHDR = 2
};
const char* const kSuffixes[3] = {"_ST", "_TexelSize", "_HDR"};
// The -1 indices mean that no companion vector exists yet, and kTexDimAny turns off the dimension
// check in AssignTextureRecord.
const ShaderTextureRecord kNewRecord = {0, 0, kTexDimAny, 0, -1, -1, -1, -1};

// Returns a reference so that SetCompanion can both test the index and store a new one through it.
// A selector other than the first two falls through to hdrIndex.
SInt32& CompanionWord(ShaderTextureRecord& record, int which)
{
    return which == kScaleOffset ? record.scaleOffsetIndex
           : which == kTexelSize ? record.texelSizeIndex
                                 : record.hdrIndex;
}
} // namespace shader_property_sheet_textures

// Only modes 1, 7, 2 and 5 depend on the colour space: mode 2 gives (5, 1, 0, 1) for colour space
// 0 and (34.493244, 2.2, 0, 1) for a nonzero one. Modes without a case get (1, 1, 0, 0), which
// callers also use, through mode 0, for an absent texture.
Vector4f ComputeTextureDecodeVector(int usageMode, int colorSpace)
{
    switch (usageMode)
    {
    case 1:
    case 7:
        return colorSpace != 0 ? Vector4f(4.5947938f, 1, 0, 0) : Vector4f(2, 1, 0, 0);
    case 2:
    case 5:
        return colorSpace != 0 ? Vector4f(34.493244f, 2.2f, 0, 1) : Vector4f(5, 1, 0, 1);
    case 4:
        return Vector4f(2, 1, -1, 0);
    default:
        return Vector4f(1, 1, 0, 0);
    }
}

// The dimension value is the index into the table, so the names must stay in the order of the
// dimension constants. Negative and too large values give "unknown", which lets error messages
// pass any int.
const char* GetTextureDimensionName(int dimension)
{
    static const char* const kNames[kTextureDimensionNamedCount] = {"NONE",    "any",      "2D",       "3D",
                                                                    "cubemap", "texarray", "cubearray"};
    return dimension >= 0 && dimension < kTextureDimensionNamedCount ? kNames[dimension] : "unknown";
}

// A dimension mismatch is reported but does not stop the assignment: the id, dimension and render
// target value are stored either way. The companion indices are left alone.
void AssignTextureRecord(ShaderTextureRecord& record, SInt32 textureID, int dimension, int renderTargetValue,
                         FastPropertyName name)
{
    record.textureID = textureID;
    record.dimension = dimension;
    // Clearing passes id 0 and dimension 0 and so skips the check. Otherwise a property declared
    // as 3 ("3D") that is given dimension 2 ("2D") logs the error.
    if ((textureID != 0 || dimension != 0) && record.declaredDimension != kTexDimAny &&
        record.declaredDimension != dimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 GetTextureDimensionName(dimension), GetTextureDimensionName(record.declaredDimension),
                                 name.GetName())
                        .c_str());
    record.renderTargetValue = renderTargetValue;
}

// Returns the offset of the record's values, not the property's position, or -1 if the property
// could not be added. Callers that use this directly leave the companions to be made when first
// written.
int ShaderPropertySheet::AddTextureNoCompanions(FastPropertyName name)
{
    const int p = AddNewProperty(name, kShaderPropTexture, 1);
    if (p < 0)
        return -1;
    const int offset = int(DescriptorOffset(m_Descriptors[p]));
    *GetTextureRecordAt(offset) = shader_property_sheet_textures::kNewRecord;
    return offset;
}

// With no info the declared dimension stays kTexDimAny, so the property accepts a texture of any
// dimension without an error.
int ShaderPropertySheet::AddTexture(FastPropertyName name, const ShaderDefaultTexture* info)
{
    using namespace shader_property_sheet_textures;
    const int offset = AddTextureNoCompanions(name);
    if (offset < 0)
        return -1;
    if (info != nullptr)
    {
        // This reference must not be used after the SetCompanion calls below, since those can add
        // vectors and move the record.
        ShaderTextureRecord& record = *GetTextureRecordAt(offset);
        const ShaderForm::BuiltinTextureSlot slot = ShaderForm::MakeTextureDefault(*info);
        record.textureID = slot.textureID;
        record.dimension = slot.dimension;
        record.declaredDimension = slot.declaredDimension;
        record.renderTargetValue = slot.renderTargetValue;
        record.defaultName = slot.defaultName;
    }
    // The starting values are scale 1 with offset 0, a texel size of all ones, and the decode
    // vector of usage mode 0, which is (1, 1, 0, 0).
    SetCompanion(offset, name, kScaleOffset, Vector4f(1, 1, 0, 0));
    SetCompanion(offset, name, kTexelSize, Vector4f(1, 1, 1, 1));
    SetCompanion(offset, name, kHDR, ComputeTextureDecodeVector(0, 0));
    return offset;
}

int ShaderPropertySheet::GetOrAddTextureOffset(FastPropertyName name)
{
    const int offset = FindTextureOffset(name);
    return offset >= 0 ? offset : AddTexture(name, nullptr);
}

// Returns the vector's index counted from the start of the vector range, or -1 if the name or the
// property could not be made. A vector that already exists under the suffixed name is reused.
int ShaderPropertySheet::AddCompanionVector(FastPropertyName name, const char* suffix)
{
    core::string text(name.GetName());
    text += suffix;
    const FastPropertyName companion = FastPropertyName::FromTransientText(text.c_str());
    if (!companion.IsValid())
        return -1;
    const int p = GetOrAddProperty(companion, kShaderPropVector, 1, 0);
    if (p < 0)
        return -1;
    m_Descriptors[p] |= kCompanionBit;
    // With vectors starting at 12 and p at 15, the stored index is 3. A relative index stays right
    // when the start of the range shifts, where an absolute position would not.
    return p - m_Ranges[kShaderPropVector];
}

// Creates the companion if the record has none, then overwrites its four floats. If creation fails
// the value is dropped and the index stays negative, so the next write tries again.
void ShaderPropertySheet::SetCompanion(int offset, FastPropertyName name, int which, const Vector4f& value)
{
    if (shader_property_sheet_textures::CompanionWord(*GetTextureRecordAt(offset), which) < 0)
    {
        // Adding may move the values: the record is found again by offset.
        const int index = AddCompanionVector(name, shader_property_sheet_textures::kSuffixes[which]);
        if (index < 0)
            return;
        shader_property_sheet_textures::CompanionWord(*GetTextureRecordAt(offset), which) = index;
    }
    // Worked out only after the possible addition above, because that can change both the range
    // start and the record's place.
    const int position =
        m_Ranges[kShaderPropVector] + shader_property_sheet_textures::CompanionWord(*GetTextureRecordAt(offset), which);
    std::memcpy(FloatsAt(m_Descriptors[position]), value.GetPtr(), 16);
}

// Refreshes the record, texel size and decode vector from the texture, or resets them for a null
// one. Scale and offset are not touched, so they survive a change of texture.
void ShaderPropertySheet::UpdateTextureAt(int offset, FastPropertyName name, const ShaderSheetTexture* texture,
                                          bool gpuView)
{
    using namespace shader_property_sheet_textures;
    Vector4f texelSize(1, 1, 1, 1);
    Vector4f hdr = ComputeTextureDecodeVector(0, 0);
    // Valid only until the first SetCompanion below; both AssignTextureRecord calls come before
    // that.
    ShaderTextureRecord& record = *GetTextureRecordAt(offset);
    if (texture != nullptr)
    {
        // The GPU view takes the stored id and GPU size, the data view the texture's own id and
        // data size. Id and size must come from the same view.
        AssignTextureRecord(record, gpuView ? texture->GetStoredTextureID() : texture->GetTextureID(),
                            texture->GetDimension(), texture->GetRenderTargetValue(), name);
        const int width = gpuView ? texture->GetGpuWidth() : texture->GetDataWidth();
        const int height = gpuView ? texture->GetGpuHeight() : texture->GetDataHeight();
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(width), float(height));
        // The texture's colour space counts only on a linear sheet. Elsewhere 0 is passed, so
        // usage mode 1 decodes with (2, 1, 0, 0) whatever the texture says.
        hdr = ComputeTextureDecodeVector(texture->GetUsageMode(), IsLinear() ? texture->GetColorSpace() : 0);
    }
    else
        AssignTextureRecord(record, 0, 0, 0, name);
    SetCompanion(offset, name, kTexelSize, texelSize);
    SetCompanion(offset, name, kHDR, hdr);
}

void ShaderPropertySheet::SetScaleOffsetAt(int offset, FastPropertyName name, float sx, float sy, float ox, float oy)
{
    // Values a hair from the identity are stored as exactly the identity.
    if (std::fabs(sx - 1.0f) <= 1e-6f && std::fabs(sy - 1.0f) <= 1e-6f)
        sx = sy = 1.0f;
    if (std::fabs(ox) <= 1e-6f && std::fabs(oy) <= 1e-6f)
        ox = oy = 0.0f;
    SetCompanion(offset, name, shader_property_sheet_textures::kScaleOffset, Vector4f(sx, sy, ox, oy));
}

void ShaderPropertySheet::SetTexture(FastPropertyName name, const ShaderSheetTexture* texture)
{
    const int offset = GetOrAddTextureOffset(name);
    if (offset >= 0)
        UpdateTextureAt(offset, name, texture, true);
}

// Differs from SetTexture when the property is new: only the texel size and decode vectors are
// made, with no scale and offset vector.
void ShaderPropertySheet::UpdateTexture(FastPropertyName name, const ShaderSheetTexture* texture)
{
    int offset = FindTextureOffset(name);
    if (offset < 0)
        offset = AddTextureNoCompanions(name);
    if (offset >= 0)
        UpdateTextureAt(offset, name, texture, true);
}

// Both arrays must hold two floats. The offset found here is still used after UpdateTextureAt,
// which may have added companions, so a record pointer would not do in its place.
void ShaderPropertySheet::SetTextureAndScaleOffset(FastPropertyName name, const ShaderSheetTexture* texture,
                                                   const float scale[2], const float offset[2], bool gpuView)
{
    const int at = GetOrAddTextureOffset(name);
    if (at < 0)
        return;
    UpdateTextureAt(at, name, texture, gpuView);
    SetScaleOffsetAt(at, name, scale[0], scale[1], offset[0], offset[1]);
}

void ShaderPropertySheet::SetTextureWithScaleOffset(FastPropertyName name, const ShaderSheetTexture* texture,
                                                    const float scale[2], const float offset[2])
{
    SetTextureAndScaleOffset(name, texture, scale, offset, true);
}

void ShaderPropertySheet::SetTextureDataWithScaleOffset(FastPropertyName name, const ShaderSheetTexture* texture,
                                                        const float scale[2], const float offset[2])
{
    SetTextureAndScaleOffset(name, texture, scale, offset, false);
}

void ShaderPropertySheet::SetTextureScaleOffset(FastPropertyName name, const float scale[2], const float offset[2])
{
    const int at = GetOrAddTextureOffset(name);
    if (at >= 0)
        SetScaleOffsetAt(at, name, scale[0], scale[1], offset[0], offset[1]);
}

// Changes one of scale x, scale y, offset x and offset y by reading all four, replacing one and
// writing them back.
void ShaderPropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    const int at = GetOrAddTextureOffset(name);
    if (at < 0)
        return;
    const SInt32 index = GetTextureRecordAt(at)->scaleOffsetIndex;
    // A property added without companions has no vector to read, so the identity stands in for the
    // other three components.
    Vector4f st = index >= 0 ? GetVector(m_Ranges[kShaderPropVector] + index) : Vector4f(1, 1, 0, 0);
    // The mask keeps the index within the four floats; component 5 writes component 1.
    st[component & 3] = value;
    // Going through SetScaleOffsetAt applies the snapping to the whole vector, so the components
    // that were not set can be rounded to the identity too.
    SetScaleOffsetAt(at, name, st.x, st.y, st.z, st.w);
}

// Takes texel size and decode values ready-made from the info, without regard to the sheet's
// colour space. An info with id 0 is treated like null and resets the property, leaving scale and
// offset as they are.
void ShaderPropertySheet::SetTextureBinding(FastPropertyName name, const ShaderTextureInfo* info)
{
    using namespace shader_property_sheet_textures;
    const int at = GetOrAddTextureOffset(name);
    if (at < 0)
        return;
    if (info != nullptr && info->textureID != 0)
    {
        AssignTextureRecord(*GetTextureRecordAt(at), info->textureID, info->dimension, info->renderTargetValue, name);
        SetCompanion(at, name, kTexelSize, info->texelSize);
        SetCompanion(at, name, kHDR, info->hdrDecode);
        return;
    }
    AssignTextureRecord(*GetTextureRecordAt(at), 0, 0, 0, name);
    SetCompanion(at, name, kTexelSize, Vector4f(1, 1, 1, 1));
    SetCompanion(at, name, kHDR, ComputeTextureDecodeVector(0, 0));
}

void ShaderPropertySheet::SetTextureFromID(FastPropertyName name, SInt32 textureID, int width, int height, float texelX,
                                           float texelY)
{
    using namespace shader_property_sheet_textures;
    const int at = GetOrAddTextureOffset(name);
    if (at < 0)
        return;
    if (textureID != 0)
    {
        // A raw id carries no usage mode: the decode values stay as they are.
        AssignTextureRecord(*GetTextureRecordAt(at), textureID, kTexDim2D, 0, name);
        SetCompanion(at, name, kTexelSize, Vector4f(texelX, texelY, float(width), float(height)));
        return;
    }
    AssignTextureRecord(*GetTextureRecordAt(at), 0, 0, 0, name);
    SetCompanion(at, name, kTexelSize, Vector4f(1, 1, 1, 1));
    SetCompanion(at, name, kHDR, ComputeTextureDecodeVector(0, 0));
}

// Writes the record alone. Existing companions keep their values, and a new property gets none
// until another setter needs them.
void ShaderPropertySheet::SetTextureWithDimension(FastPropertyName name, SInt32 textureID, int dimension,
                                                  int renderTargetValue)
{
    int at = FindTextureOffset(name);
    if (at < 0)
        at = AddTextureNoCompanions(name);
    if (at >= 0)
        AssignTextureRecord(*GetTextureRecordAt(at), textureID, dimension, renderTargetValue, name);
}

// Replaces the whole record, companion indices included, without the dimension check. Those
// indices are then read as positions in this sheet's vector range.
void ShaderPropertySheet::SetTextureRaw(FastPropertyName name, const ShaderTextureRecord& record)
{
    const int at = GetOrAddTextureOffset(name);
    if (at >= 0)
        *GetTextureRecordAt(at) = record;
}

// Leaves this sheet unchanged when the source has no such texture. Otherwise the record's own
// words are copied directly and the companion vectors by name.
void ShaderPropertySheet::CopyTextureProperty(FastPropertyName name, const ShaderPropertySheet& source)
{
    const int sourceOffset = source.FindTextureOffset(name);
    if (sourceOffset < 0)
        return;
    const int at = GetOrAddTextureOffset(name);
    if (at < 0)
        return;
    // Held by value because the record is reset below while the loop still needs the source's
    // indices, even if both sheets are the same one.
    const ShaderTextureRecord from = *source.GetTextureRecordAt(sourceOffset);
    ShaderTextureRecord& record = *GetTextureRecordAt(at);
    std::memcpy(&record, &from, 5 * sizeof(SInt32));
    // The source's indices count from its own vector range and could point at unrelated vectors
    // here. With -1, a later SetCompanion finds the vector by name.
    record.scaleOffsetIndex = record.texelSizeIndex = record.hdrIndex = -1;
    for (SInt32 index : {from.scaleOffsetIndex, from.texelSizeIndex, from.hdrIndex})
    {
        if (index < 0)
            continue;
        const int position = source.m_Ranges[kShaderPropVector] + index;
        FastPropertyName companion;
        companion.index = source.m_Names[position];
        CopyVectorProperty(companion, source, position);
    }
}

// Zeroes only the id; dimension, render target value and companions stay. The next entry of
// m_Ranges marks the end of the texture range.
void ShaderPropertySheet::ClearTextureReferences(SInt32 textureID)
{
    for (int p = m_Ranges[kShaderPropTexture]; p < m_Ranges[kShaderPropTexture + 1]; ++p)
    {
        ShaderTextureRecord& record = *GetTextureRecordAt(int(DescriptorOffset(m_Descriptors[p])));
        if (record.textureID == textureID)
            record.textureID = 0;
    }
}

namespace shader_property_sheet_textures
{
GlobalShaderPropertySheetGetter gGlobalSheetGetter = nullptr;
} // namespace shader_property_sheet_textures

void SetGlobalShaderPropertySheetGetter(GlobalShaderPropertySheetGetter getter)
{
    shader_property_sheet_textures::gGlobalSheetGetter = getter;
}

// Gives null until a getter has been set, so callers must allow for it.
ShaderPropertySheet* GetGlobalShaderPropertySheetIfExists()
{
    return shader_property_sheet_textures::gGlobalSheetGetter != nullptr
               ? shader_property_sheet_textures::gGlobalSheetGetter()
               : nullptr;
}
