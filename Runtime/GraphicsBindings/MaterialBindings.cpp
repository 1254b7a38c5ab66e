// The native side of "DazazEngine.Material" over the engine material.

#include <cstring>

#include "Runtime/GraphicsBindings/ShaderValueBindings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/System/String.h"

namespace MaterialBindingsDetail
{
using namespace ShaderValueBindings;

// Turns script calls on a material into calls on the engine's Material. Apart from the three
// constructors, an entry first resolves its wrapper through Self, which raises when there is no
// native object, and then turns property ids into names with NameOf. Colours and arrays are
// checked for finite values before they are stored, and most strings pass a checked conversion
// whose refusal ends the call or selects a default. kMaterialCalls pairs the managed names with
// these functions, and kMaterialGroup takes that table.
Material& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Material>(self);
}

// Last step of the three constructors. Self can't be used on this wrapper yet, since it gets its
// native object only here.
void Bind(ScriptingObjectPtr self, Material* material)
{
    ConnectScriptingWrapper(self, material);
}
// The text is ignored, so its parameter has no name. The script still gets a usable material,
// drawn with the error shader, and later calls on the wrapper find a native object.
void CreateWithString(ScriptingObjectPtr self, ScriptingStringPtr)
{
    LogMessage("Trying to create a material from string - this is no longer supported.", 0, "", 0, kLogModeError, 0);
    Bind(self, Material::CreateMaterial(Shader::GetErrorShader(), 0));
}
void CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // The shader is resolved before the material is made, so a missing one raises without leaving
    // an unowned material behind.
    Bind(self, Material::CreateMaterial(&GetNativeOrRaise<Shader>(shader), 0));
}
void CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    // As with the shader, a missing source raises before the copy is created.
    Bind(self, Material::CreateMaterialCopy(GetNativeOrRaise<Material>(source), 0));
}

ScriptingObjectPtr GetShader(ScriptingObjectPtr self)
{
    Material& material = Self(self);
    // Goes by the instance ID the material keeps for its shader, not by a native pointer.
    return GetScriptingWrapperForInstanceID(material.GetShaderInstanceID());
}
// A null shader is allowed and draws the material with the error shader: a
// frame that changes that much is said.
void SetShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // Resolved first: a wrapper without a material raises before the warning could use its name
    // and ID.
    Material& material = Self(self);
    Shader* given = GetNativeOrNull<Shader>(shader);
    if (given == nullptr)
        WarningString(
            FormatString("Material '%s': its shader is set to null; it draws with the error shader", material.GetName())
                .c_str(),
            material.GetInstanceID());
    // Null is passed on as well; the warning above does not end the call.
    material.SetShader(given);
}

void SetFloat(ScriptingObjectPtr self, int id, float value)
{
    Self(self).SetFloat(NameOf(id), value);
}
// Integers share the float storage, so values beyond 24 bits are rounded: 16777217 is stored as
// 16777216 and GetInt reads that back.
void SetInt(ScriptingObjectPtr self, int id, int value)
{
    Self(self).SetFloat(NameOf(id), float(value));
}
float GetFloat(ScriptingObjectPtr self, int id)
{
    return Self(self).GetFloat(NameOf(id));
}
// Reads the float that SetInt or SetFloat stored: 2.9 gives 2, -2.9 gives -2, and 3000000000 gives
// 2147483647.
int GetInt(ScriptingObjectPtr self, int id)
{
    // Truncated toward zero; a stored number beyond the int range gives its
    // nearest end (a plain conversion is undefined there).
    return SaturateToInt32(double(Self(self).GetFloat(NameOf(id))));
}
// Colours and vectors are one storage: the same operation serves both.
void SetVector(ScriptingObjectPtr self, int id, const float* value)
{
    Self(self).SetVector(NameOf(id), Vector4f(value));
}
// Unlike SetVector, a colour is checked first; one that is not finite is refused and the stored
// value stays.
void SetColor(ScriptingObjectPtr self, int id, const float* value)
{
    Material& material = Self(self);
    // Kept in a named string because the check receives only a pointer to its characters, which
    // must live until the call returns.
    const core::string owner = FormatString("Material '%s'", material.GetName());
    if (IsFiniteColor(owner.c_str(), id, value, material.GetInstanceID()))
        material.SetVector(NameOf(id), Vector4f(value));
}
// Bound for both the colour and the vector getter, which share one storage. The result must have
// room for four floats, the 16 bytes copied.
void GetVector(ScriptingObjectPtr self, int id, float* result)
{
    const Vector4f value = Self(self).GetVector(NameOf(id));
    std::memcpy(result, value.GetPtr(), 16);
}
// The matrix comes by pointer and is dereferenced without a check, so the managed side must pass a
// real address.
void SetMatrix(ScriptingObjectPtr self, int id, const Matrix4x4f* value)
{
    Self(self).SetMatrix(NameOf(id), *value);
}
void GetMatrix(ScriptingObjectPtr self, int id, Matrix4x4f* result)
{
    *result = Self(self).GetMatrix(NameOf(id));
}
// Null is accepted and handed on. The texture is taken as a plain Object, so its exact kind is not
// examined here.
void SetTexture(ScriptingObjectPtr self, int id, ScriptingObjectPtr texture)
{
    Self(self).SetTexture(NameOf(id), GetNativeOrNull<Object>(texture));
}
// The wrapper is looked up from the native object the material returns for that name.
ScriptingObjectPtr GetTexture(ScriptingObjectPtr self, int id)
{
    return GetScriptingWrapper(Self(self).GetTexture(NameOf(id)));
}
// The material is given the buffer's handle, not the script object.
void SetBuffer(ScriptingObjectPtr self, int id, ScriptingObjectPtr buffer)
{
    Self(self).SetBuffer(NameOf(id), ComputeBufferHandleOf(buffer));
}
// The vector holds scale in its first two components and offset in the last two. A material
// without the property gives scale 1, 1 and offset 0, 0, which leaves coordinates unchanged: 0.3 *
// 1 + 0 = 0.3.
void GetTextureScaleAndOffset(ScriptingObjectPtr self, int id, float* result)
{
    Material& material = Self(self);
    const Vector4f value =
        material.HasProperty(NameOf(id)) ? material.GetTextureScaleAndOffset(NameOf(id)) : Vector4f(1, 1, 0, 0);
    std::memcpy(result, value.GetPtr(), 16);
}
// Offset and scale each replace their half of the stored vector.
void SetTextureOffset(ScriptingObjectPtr self, int id, const float* value)
{
    Material& material = Self(self);
    // Components 2 and 3 are the offset: setting 0.5, 0.25 over the vector 2, 2, 0, 0 gives 2, 2,
    // 0.5, 0.25. Only two floats are read from value.
    material.SetTextureScaleAndOffsetComponent(NameOf(id), 2, value[0]);
    material.SetTextureScaleAndOffsetComponent(NameOf(id), 3, value[1]);
}
void SetTextureScale(ScriptingObjectPtr self, int id, const float* value)
{
    Material& material = Self(self);
    // Components 0 and 1 are the scale; writing them singly keeps the offset without having to
    // read it first.
    material.SetTextureScaleAndOffsetComponent(NameOf(id), 0, value[0]);
    material.SetTextureScaleAndOffsetComponent(NameOf(id), 1, value[1]);
}

// Elements that are not finite reach every pixel drawn: the whole array is
// refused and the stored one kept.
void SetFloatArray(ScriptingObjectPtr self, int id, ScriptingArrayPtr values)
{
    // Resolved ahead of the check, which needs the instance ID for its message.
    Material& material = Self(self);
    if (KeepsFiniteElements("Material.SetFloatArray", values, material.GetInstanceID()))
        material.SetFloatArray(NameOf(id), static_cast<const float*>(ArrayData(values)), ArrayLength(values));
}
// Member is the name used in messages. It is a template argument because the table takes a plain
// function address, which leaves no parameter to carry it; vector and colour arrays thus share one
// body.
template <const char* Member> void SetVectorArray(ScriptingObjectPtr self, int id, ScriptingArrayPtr values)
{
    Material& material = Self(self);
    if (KeepsFiniteElements(Member, values, material.GetInstanceID()))
        material.SetVectorArray(NameOf(id), static_cast<const Vector4f*>(ArrayData(values)), ArrayLength(values));
}
// A string literal can't be a template argument, so the names are arrays with static storage whose
// address can be one.
constexpr char kSetVectorArray[] = "Material.SetVectorArray";
constexpr char kSetColorArray[] = "Material.SetColorArray";
// Same rule as the other arrays: one element that is not finite refuses them all, and the stored
// array remains.
void SetMatrixArray(ScriptingObjectPtr self, int id, ScriptingArrayPtr values)
{
    Material& material = Self(self);
    if (KeepsFiniteElements("Material.SetMatrixArray", values, material.GetInstanceID()))
        material.SetMatrixArray(NameOf(id), static_cast<const Matrix4x4f*>(ArrayData(values)), ArrayLength(values));
}
// Type selects which stored array is searched and Kind which managed element is created. Vector
// and colour arrays use the same Type and differ only in Kind, so an array set as vectors can be
// read as colours.
template <int Type, ArrayElementKind Kind> ScriptingArrayPtr GetArray(ScriptingObjectPtr self, int id)
{
    return NewArrayOf(FindStoredArray(Self(self).GetProperties(), id, Type), Kind);
}
// Same lookup as GetArray, but the values go into a list the caller owns instead of a new array.
template <int Type, ArrayElementKind Kind> void GetArrayList(ScriptingObjectPtr self, int id, ScriptingObjectPtr list)
{
    FillList(FindStoredArray(Self(self).GetProperties(), id, Type), list, Kind);
}

// Asks by name alone, so it does not tell whether the property is a number, a vector or a texture.
bool HasProperty(ScriptingObjectPtr self, int id)
{
    return Self(self).HasProperty(NameOf(id));
}
ScriptingStringPtr GetTag(ScriptingObjectPtr self, ScriptingStringPtr tag, bool searchFallbacks,
                          ScriptingStringPtr defaultValue)
{
    Material& material = Self(self);
    // A refused default is an empty one; a refused tag is found nowhere and
    // gives the default, as a null one does.
    core::string fallback;
    // The result is ignored on purpose: a refused default must not stop the tag from being looked
    // up.
    ScriptingStringToCoreStringChecked(defaultValue, "Material.GetTag", "default value", fallback);
    core::string name;
    if (!ScriptingStringToCoreStringChecked(tag, "Material.GetTag", "tag", name))
        return NewScriptingString(fallback.c_str());
    // The flag is inverted because the material's own parameter has the opposite sense:
    // searchFallbacks true arrives as false.
    return NewScriptingString(material.GetTag(name.c_str(), !searchFallbacks, fallback.c_str()).c_str());
}
void SetOverrideTag(ScriptingObjectPtr self, ScriptingStringPtr tag, ScriptingStringPtr value)
{
    Material& material = Self(self);
    core::string name;
    core::string text;
    // Both strings are converted before the material is touched. If the tag is refused the value
    // is not even converted, and either refusal leaves the material as it was.
    if (!ScriptingStringToCoreStringChecked(tag, "Material.SetOverrideTag", "tag", name) ||
        !ScriptingStringToCoreStringChecked(value, "Material.SetOverrideTag", "value", text))
        return;
    material.SetOverrideTag(name.c_str(), text.c_str());
}
// A refused name changes nothing here, whereas the getter below still gives an answer for one.
void SetShaderPassEnabled(ScriptingObjectPtr self, ScriptingStringPtr pass, bool enabled)
{
    Material& material = Self(self);
    core::string name;
    if (!ScriptingStringToCoreStringChecked(pass, "Material.SetShaderPassEnabled", "pass name", name))
        return;
    material.SetShaderPassEnabled(name.c_str(), enabled);
}
// Asks the material itself in both cases, so the answer for a refused name follows its rule and is
// not fixed here.
bool GetShaderPassEnabled(ScriptingObjectPtr self, ScriptingStringPtr pass)
{
    Material& material = Self(self);
    core::string name;
    // A pass of no name is enabled, as a null name's is.
    if (!ScriptingStringToCoreStringChecked(pass, "Material.GetShaderPassEnabled", "pass name", name))
        return material.GetShaderPassEnabled("");
    return material.GetShaderPassEnabled(name.c_str());
}

// Numbers, colours and vectors of start, blended towards end's values (0 and
// zeros where end lacks them) in the sheet's own colour handling.
void Lerp(ScriptingObjectPtr self, ScriptingObjectPtr start, ScriptingObjectPtr end, float t)
{
    // All three materials are resolved before the blend starts, so a missing one raises while the
    // target still has its old values.
    Material& target = Self(self);
    Material& from = GetNativeOrRaise<Material>(start);
    Material& to = GetNativeOrRaise<Material>(end);
    // The blend stays between the two ends: t of 1.5 acts as 1 and -0.2 as 0.
    target.Lerp(from, to, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
}

int GetPassCount(ScriptingObjectPtr self)
{
    return Self(self).GetPassCount();
}
// Returns false for a pass that does not exist; otherwise the result is that of the material's own
// check.
bool SetPass(ScriptingObjectPtr self, int pass)
{
    Material& material = Self(self);
    // With 2 passes, 0 and 1 go through while -1 and 2 are logged and refused.
    if (pass < 0 || pass >= material.GetPassCount())
    {
        LogMessage(FormatString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.",
                                pass, material.GetName(), material.GetPassCount())
                       .c_str(),
                   0, "", 0, kLogModeError, 0);
        return false;
    }
    return material.SetPassChecked(pass);
}
// Both failures are logged and return a string object, not null, so the script needs no null
// check.
ScriptingStringPtr GetPassName(ScriptingObjectPtr self, int pass)
{
    Material& material = Self(self);
    // Tested before the range, so that a material without a shader gets a message of its own and
    // not one about its number of passes.
    if (material.GetShader() == nullptr)
    {
        LogMessage(FormatString("Trying to access pass %d, but material '%s' has no shader.", pass, material.GetName())
                       .c_str(),
                   0, "", 0, kLogModeError, 0);
        return NewScriptingString("");
    }
    // GetPassName is reached only with an index from 0 to the pass count less one.
    if (pass < 0 || pass >= material.GetPassCount())
    {
        LogMessage(FormatString("Trying to access pass %d, but material '%s' has only %d passes.", pass,
                                material.GetName(), material.GetPassCount())
                       .c_str(),
                   0, "", 0, kLogModeError, 0);
        return NewScriptingString("");
    }
    return NewScriptingString(material.GetPassName(pass).c_str());
}
// A refused name gives -1 without asking the material.
int FindPass(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Material& material = Self(self);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "Material.FindPass", "name", text))
        return -1;
    return material.FindPass(text.c_str());
}
// Reads the queue the material reports, while the setter below writes its custom queue.
int GetRenderQueue(ScriptingObjectPtr self)
{
    return Self(self).GetRenderQueue();
}
void SetRenderQueue(ScriptingObjectPtr self, int queue)
{
    Self(self).SetCustomRenderQueue(queue);
}
void CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material& material = Self(self);
    // Taken without raising: a null source is only logged and the target keeps its properties. The
    // target itself was resolved above and does raise.
    Material* from = GetNativeOrNull<Material>(source);
    if (from == nullptr)
    {
        LogMessage("Trying to copy properties from null material.", 0, "", 0, kLogModeError, 0);
        return;
    }
    material.CopyPropertiesFromMaterial(*from);
}

// A refused keyword leaves the keyword set unchanged; DisableKeyword keeps the same rule.
void EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Material& material = Self(self);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(keyword, "Material.EnableKeyword", "keyword", text))
        return;
    material.EnableKeyword(text.c_str());
}
void DisableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Material& material = Self(self);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(keyword, "Material.DisableKeyword", "keyword", text))
        return;
    material.DisableKeyword(text.c_str());
}
// A refused keyword counts as one that is not enabled.
bool IsKeywordEnabled(ScriptingObjectPtr self, ScriptingStringPtr keyword)
{
    Material& material = Self(self);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(keyword, "Material.IsKeywordEnabled", "keyword", text))
        return false;
    return material.IsKeywordEnabled(text.c_str());
}
ScriptingArrayPtr GetShaderKeywords(ScriptingObjectPtr self)
{
    // A local copy of the names, so the loop that allocates managed strings does not depend on the
    // material's own storage.
    const std::vector<core::string> names = Self(self).GetShaderKeywords();
    // Sized once from the copy; the loop then fills each slot, so none is left null.
    auto* array = System::ArrayOf<System::String*>::New(int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        array->Data()[i] = System::String::New(names[i].c_str());
    return array;
}
// The names are gathered in full and handed over in a single call, so the material never holds
// half of a new list.
void SetShaderKeywords(ScriptingObjectPtr self, ScriptingArrayPtr keywords)
{
    Material& material = Self(self);
    std::vector<core::string> names;
    // These strings take the plain conversion, not the checked one: no element is skipped, and the
    // list has as many names as the array has elements.
    for (int i = 0; i < ArrayLength(keywords); ++i)
        names.push_back(ScriptingStringToCoreString(GetScriptingArrayStringElement(keywords, i)));
    material.SetShaderKeywords(names);
}
int GetGIFlags(ScriptingObjectPtr self)
{
    return int(Self(self).GetLightmapFlags());
}
// The script's int is taken as an unsigned number with the same 32 bits: -1 becomes 4294967295.
void SetGIFlags(ScriptingObjectPtr self, int flags)
{
    Self(self).SetLightmapFlags(UInt32(flags));
}
bool GetEnableInstancing(ScriptingObjectPtr self)
{
    return Self(self).GetEnableInstancing();
}
void SetEnableInstancing(ScriptingObjectPtr self, bool enable)
{
    Self(self).SetEnableInstancing(enable);
}
bool GetDoubleSidedGI(ScriptingObjectPtr self)
{
    return Self(self).GetDoubleSidedGI();
}
void SetDoubleSidedGI(ScriptingObjectPtr self, bool value)
{
    Self(self).SetDoubleSidedGI(value);
}

// Adjacent literals join, so "DazazEngine.Material::" and "Lerp" form one name. A template with
// two arguments has to be wrapped in parentheses in the table, or the preprocessor would split it
// at its comma and see three macro arguments.
#define MATERIAL_BINDING(name, function)                                                                               \
    {                                                                                                                  \
        "DazazEngine.Material::" name, &function                                                                       \
    }
// Entries named INTERNAL_CALL_ pass vectors, colours and matrices by pointer. The names must match
// the managed declarations letter for letter, and a changed signature needs the same change there.
const ScriptingInternalCall kMaterialCalls[] = {
    MATERIAL_BINDING("Internal_CreateWithString", CreateWithString),
    MATERIAL_BINDING("Internal_CreateWithShader", CreateWithShader),
    MATERIAL_BINDING("Internal_CreateWithMaterial", CreateWithMaterial),
    MATERIAL_BINDING("get_shader", GetShader),
    MATERIAL_BINDING("set_shader", SetShader),
    MATERIAL_BINDING("SetFloatImpl", SetFloat),
    MATERIAL_BINDING("SetIntImpl", SetInt),
    MATERIAL_BINDING("GetFloatImpl", GetFloat),
    MATERIAL_BINDING("GetIntImpl", GetInt),
    MATERIAL_BINDING("INTERNAL_CALL_SetColorImpl", SetColor),
    MATERIAL_BINDING("INTERNAL_CALL_SetVectorImpl", SetVector),
    MATERIAL_BINDING("INTERNAL_CALL_SetMatrixImpl", SetMatrix),
    MATERIAL_BINDING("INTERNAL_CALL_GetColorImpl", GetVector),
    MATERIAL_BINDING("INTERNAL_CALL_GetVectorImpl", GetVector),
    MATERIAL_BINDING("INTERNAL_CALL_GetMatrixImpl", GetMatrix),
    MATERIAL_BINDING("SetTextureImpl", SetTexture),
    MATERIAL_BINDING("GetTextureImpl", GetTexture),
    MATERIAL_BINDING("SetBufferImpl", SetBuffer),
    MATERIAL_BINDING("INTERNAL_CALL_GetTextureScaleAndOffsetImpl", GetTextureScaleAndOffset),
    MATERIAL_BINDING("INTERNAL_CALL_SetTextureOffsetImpl", SetTextureOffset),
    MATERIAL_BINDING("INTERNAL_CALL_SetTextureScaleImpl", SetTextureScale),
    MATERIAL_BINDING("SetFloatArrayImpl", SetFloatArray),
    MATERIAL_BINDING("SetVectorArrayImpl", SetVectorArray<kSetVectorArray>),
    MATERIAL_BINDING("SetColorArrayImpl", SetVectorArray<kSetColorArray>),
    MATERIAL_BINDING("SetMatrixArrayImpl", SetMatrixArray),
    MATERIAL_BINDING("GetFloatArrayImpl", (GetArray<kShaderPropFloat, kElementFloat>)),
    MATERIAL_BINDING("GetVectorArrayImpl", (GetArray<kShaderPropVector, kElementVector4>)),
    MATERIAL_BINDING("GetColorArrayImpl", (GetArray<kShaderPropVector, kElementColor>)),
    MATERIAL_BINDING("GetMatrixArrayImpl", (GetArray<kShaderPropMatrix, kElementMatrix4x4>)),
    MATERIAL_BINDING("GetFloatArrayImplList", (GetArrayList<kShaderPropFloat, kElementFloat>)),
    MATERIAL_BINDING("GetVectorArrayImplList", (GetArrayList<kShaderPropVector, kElementVector4>)),
    MATERIAL_BINDING("GetColorArrayImplList", (GetArrayList<kShaderPropVector, kElementColor>)),
    MATERIAL_BINDING("GetMatrixArrayImplList", (GetArrayList<kShaderPropMatrix, kElementMatrix4x4>)),
    MATERIAL_BINDING("ExtractArrayFromList", ExtractArrayFromList),
    MATERIAL_BINDING("HasProperty", HasProperty),
    MATERIAL_BINDING("GetTag", GetTag),
    MATERIAL_BINDING("SetOverrideTag", SetOverrideTag),
    MATERIAL_BINDING("SetShaderPassEnabled", SetShaderPassEnabled),
    MATERIAL_BINDING("GetShaderPassEnabled", GetShaderPassEnabled),
    MATERIAL_BINDING("Lerp", Lerp),
    MATERIAL_BINDING("get_passCount", GetPassCount),
    MATERIAL_BINDING("SetPass", SetPass),
    MATERIAL_BINDING("GetPassName", GetPassName),
    MATERIAL_BINDING("FindPass", FindPass),
    MATERIAL_BINDING("get_renderQueue", GetRenderQueue),
    MATERIAL_BINDING("set_renderQueue", SetRenderQueue),
    MATERIAL_BINDING("CopyPropertiesFromMaterial", CopyPropertiesFromMaterial),
    MATERIAL_BINDING("EnableKeyword", EnableKeyword),
    MATERIAL_BINDING("DisableKeyword", DisableKeyword),
    MATERIAL_BINDING("IsKeywordEnabled", IsKeywordEnabled),
    MATERIAL_BINDING("get_shaderKeywords", GetShaderKeywords),
    MATERIAL_BINDING("set_shaderKeywords", SetShaderKeywords),
    MATERIAL_BINDING("get_globalIlluminationFlags", GetGIFlags),
    MATERIAL_BINDING("set_globalIlluminationFlags", SetGIFlags),
    MATERIAL_BINDING("get_enableInstancing", GetEnableInstancing),
    MATERIAL_BINDING("set_enableInstancing", SetEnableInstancing),
    MATERIAL_BINDING("get_doubleSidedGI", GetDoubleSidedGI),
    MATERIAL_BINDING("set_doubleSidedGI", SetDoubleSidedGI),
};
#undef MATERIAL_BINDING
// Nothing else here uses this object: constructing it with the program's other statics is what
// hands over the table. It stands after the table it refers to.
const InternalCallGroup kMaterialGroup("DazazEngine.Material", kMaterialCalls);
} // namespace MaterialBindingsDetail
