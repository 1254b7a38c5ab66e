// The native side of "DazazEngine.Shader": shader assets, property ids and
// the global shader state (values, keywords, level of detail, pipeline).

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsBindings/ShaderValueBindings.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ShaderBindingsDetail
{
using namespace ShaderValueBindings;

ShaderPropertySheet& Globals()
{
    return *ShaderPassContext::GetGlobal().properties;
}

// The index k of a built-in id k | kind when the device's table has it;
// else -1, logged (the id comes from a script).
int BuiltinIndex(int id, int count, const char* what)
{
    const int k = int(UInt32(id) & FastPropertyName::kIndexMask);
    if (k < count)
        return k;
    LogMessage(FormatString("Built-in shader %s index %d is out of range (the device has %d); the value is ignored.",
                            what, k, count)
                   .c_str(),
               0, __FILE__, __LINE__, kLogModeError, 0);
    return -1;
}

ScriptingObjectPtr Find(ScriptingStringPtr name)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "Shader.Find", "name", text))
        return nullptr;
    ScriptMapper* mapper = GetScriptMapper();
    return GetScriptingWrapper(mapper != nullptr ? mapper->FindShader(text.c_str()) : nullptr);
}

void WarmupAllShaders()
{
    Shader::WarmupAllShaders();
}

bool GetIsSupported(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Shader>(self).IsSupported();
}
int GetMaximumLOD(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Shader>(self).GetMaximumLOD();
}
void SetMaximumLOD(ScriptingObjectPtr self, int lod)
{
    GetNativeOrRaise<Shader>(self).SetMaximumLOD(lod);
}
ShaderForm::RuntimeShader* RuntimeOf(ScriptingObjectPtr self)
{
    Shader& shader = GetNativeOrRaise<Shader>(self);
    return shader.GetRuntimeShader() != nullptr ? shader.GetRuntimeShader() : Shader::GetDefaultRuntimeShader();
}
int GetRenderQueue(ScriptingObjectPtr self)
{
    ShaderForm::RuntimeShader* runtime = RuntimeOf(self);
    return runtime != nullptr ? runtime->m_RenderQueue : 2000;
}
int GetDisableBatching(ScriptingObjectPtr self)
{
    ShaderForm::RuntimeShader* runtime = RuntimeOf(self);
    return runtime != nullptr ? runtime->m_DisableBatching : 0;
}

void EnableKeyword(ScriptingStringPtr keyword)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(keyword, "Shader.EnableKeyword", "keyword", text))
        return;
    ShaderPassContext::GetGlobal().keywords.Enable(GetShaderKeywordIndex(text.c_str()));
}
void DisableKeyword(ScriptingStringPtr keyword)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(keyword, "Shader.DisableKeyword", "keyword", text))
        return;
    ShaderPassContext::GetGlobal().keywords.Disable(GetShaderKeywordIndex(text.c_str()));
}
bool IsKeywordEnabled(ScriptingStringPtr keyword)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(keyword, "Shader.IsKeywordEnabled", "keyword", text))
        return false;
    return ShaderPassContext::GetGlobal().keywords.IsEnabled(GetShaderKeywordIndex(text.c_str()));
}
int GetGlobalMaximumLOD()
{
    return Shader::GetGlobalMaximumLOD();
}
void SetGlobalMaximumLOD(int lod)
{
    Shader::SetGlobalMaximumLOD(lod);
}
ScriptingStringPtr GetGlobalRenderPipeline()
{
    return NewScriptingString(Shader::GetGlobalRenderPipeline().c_str());
}
void SetGlobalRenderPipeline(ScriptingStringPtr pipeline)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(pipeline, "Shader.globalRenderPipeline", "value", text))
        return;
    Shader::SetGlobalRenderPipeline(text.c_str());
}

void SetGlobalFloat(int id, float value)
{
    Globals().SetFloat(NameOf(id), value);
}
void SetGlobalInt(int id, int value)
{
    Globals().SetFloat(NameOf(id), float(value));
}
// Ids of the built-in vector and matrix ranges address the device's own
// values; null when the index is refused or there is no device.
bool HasKind(int id, UInt32 kind)
{
    return (UInt32(id) & FastPropertyName::kKindMask) == kind;
}
float* BuiltinVector(int id)
{
    const int k = BuiltinIndex(id, BuiltinShaderParamValues::kVectorCount, "vector");
    return k >= 0 && IsGfxDeviceActive() ? GetGfxDevice().GetBuiltinParamValues().vectors[k] : nullptr;
}
Matrix4x4f* BuiltinMatrix(int id)
{
    const int k = BuiltinIndex(id, BuiltinShaderParamValues::kMatrixCount, "matrix");
    return k >= 0 && IsGfxDeviceActive() ? &GetGfxDevice().GetBuiltinParamValues().matrices[k] : nullptr;
}

void SetGlobalVector(int id, const float* value)
{
    if (HasKind(id, FastPropertyName::kBuiltinVector))
    {
        if (float* builtin = BuiltinVector(id))
            std::memcpy(builtin, value, 16);
        return;
    }
    Globals().SetVector(NameOf(id), Vector4f(value));
}
void SetGlobalColor(int id, const float* value)
{
    if (IsFiniteColor("Shader.SetGlobalColor", id, value))
        SetGlobalVector(id, value);
}
void SetGlobalMatrix(int id, const Matrix4x4f* value)
{
    if (HasKind(id, FastPropertyName::kBuiltinMatrix))
    {
        if (Matrix4x4f* builtin = BuiltinMatrix(id))
            *builtin = *value;
        return;
    }
    Globals().SetMatrix(NameOf(id), *value);
}
void SetGlobalTexture(int id, ScriptingObjectPtr texture)
{
    SetSheetTexture(Globals(), id, texture);
}
void SetGlobalBuffer(int id, ScriptingObjectPtr buffer)
{
    Globals().SetBuffer(NameOf(id), ComputeBufferHandleOf(buffer));
}
float GetGlobalFloat(int id)
{
    return SheetFloat(Globals(), id);
}
int GetGlobalInt(int id)
{
    return SaturateToInt32(double(GetGlobalFloat(id)));
}
void GetGlobalVector(int id, float* result)
{
    if (HasKind(id, FastPropertyName::kBuiltinVector))
    {
        const float* builtin = BuiltinVector(id);
        static const float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(result, builtin != nullptr ? builtin : kZero, 16);
        return;
    }
    SheetVector(Globals(), id, result);
}
void GetGlobalMatrix(int id, Matrix4x4f* result)
{
    if (HasKind(id, FastPropertyName::kBuiltinMatrix))
    {
        if (const Matrix4x4f* builtin = BuiltinMatrix(id))
            *result = *builtin;
        else
            result->SetIdentity();
        return;
    }
    SheetMatrix(Globals(), id, result);
}
ScriptingObjectPtr GetGlobalTexture(int id)
{
    return SheetTexture(Globals(), id);
}

template <int Type> void SetGlobalArray(int id, ScriptingArrayPtr values)
{
    const char* member = Type == kShaderPropFloat    ? "Shader.SetGlobalFloatArray"
                         : Type == kShaderPropVector ? "Shader.SetGlobalVectorArray"
                                                     : "Shader.SetGlobalMatrixArray";
    if (!KeepsFiniteElements(member, values))
        return;
    Globals().SetArray(NameOf(id), Type, ArrayData(values), ArrayLength(values));
}
template <int Type, ArrayElementKind Kind> ScriptingArrayPtr GetGlobalArray(int id)
{
    return NewArrayOf(FindStoredArray(Globals(), id, Type), Kind);
}
template <int Type, ArrayElementKind Kind> void GetGlobalArrayList(int id, ScriptingObjectPtr list)
{
    FillList(FindStoredArray(Globals(), id, Type), list, Kind);
}

#define SHADER_BINDING(name, function)                                                                                 \
    {                                                                                                                  \
        "DazazEngine.Shader::" name, &function                                                                         \
    }
const ScriptingInternalCall kShaderCalls[] = {
    SHADER_BINDING("Find", Find),
    SHADER_BINDING("PropertyToID", ScriptingStringToPropertyID),
    SHADER_BINDING("WarmupAllShaders", WarmupAllShaders),
    SHADER_BINDING("get_isSupported", GetIsSupported),
    SHADER_BINDING("get_maximumLOD", GetMaximumLOD),
    SHADER_BINDING("set_maximumLOD", SetMaximumLOD),
    SHADER_BINDING("get_renderQueue", GetRenderQueue),
    SHADER_BINDING("get_disableBatching", GetDisableBatching),
    SHADER_BINDING("EnableKeyword", EnableKeyword),
    SHADER_BINDING("DisableKeyword", DisableKeyword),
    SHADER_BINDING("IsKeywordEnabled", IsKeywordEnabled),
    SHADER_BINDING("get_globalMaximumLOD", GetGlobalMaximumLOD),
    SHADER_BINDING("set_globalMaximumLOD", SetGlobalMaximumLOD),
    SHADER_BINDING("get_globalRenderPipeline", GetGlobalRenderPipeline),
    SHADER_BINDING("set_globalRenderPipeline", SetGlobalRenderPipeline),
    SHADER_BINDING("SetGlobalFloatImpl", SetGlobalFloat),
    SHADER_BINDING("SetGlobalIntImpl", SetGlobalInt),
    SHADER_BINDING("INTERNAL_CALL_SetGlobalVectorImpl", SetGlobalVector),
    SHADER_BINDING("INTERNAL_CALL_SetGlobalColorImpl", SetGlobalColor),
    SHADER_BINDING("INTERNAL_CALL_SetGlobalMatrixImpl", SetGlobalMatrix),
    SHADER_BINDING("SetGlobalTextureImpl", SetGlobalTexture),
    SHADER_BINDING("SetGlobalBuffer", SetGlobalBuffer),
    SHADER_BINDING("GetGlobalFloatImpl", GetGlobalFloat),
    SHADER_BINDING("GetGlobalIntImpl", GetGlobalInt),
    SHADER_BINDING("INTERNAL_CALL_GetGlobalVectorImpl", GetGlobalVector),
    SHADER_BINDING("INTERNAL_CALL_GetGlobalColorImpl", GetGlobalVector),
    SHADER_BINDING("INTERNAL_CALL_GetGlobalMatrixImpl", GetGlobalMatrix),
    SHADER_BINDING("GetGlobalTextureImpl", GetGlobalTexture),
    SHADER_BINDING("SetGlobalFloatArrayImpl", SetGlobalArray<kShaderPropFloat>),
    SHADER_BINDING("SetGlobalVectorArrayImpl", SetGlobalArray<kShaderPropVector>),
    SHADER_BINDING("SetGlobalMatrixArrayImpl", SetGlobalArray<kShaderPropMatrix>),
    SHADER_BINDING("GetGlobalFloatArrayImpl", (GetGlobalArray<kShaderPropFloat, kElementFloat>)),
    SHADER_BINDING("GetGlobalVectorArrayImpl", (GetGlobalArray<kShaderPropVector, kElementVector4>)),
    SHADER_BINDING("GetGlobalMatrixArrayImpl", (GetGlobalArray<kShaderPropMatrix, kElementMatrix4x4>)),
    SHADER_BINDING("GetGlobalFloatArrayImplList", (GetGlobalArrayList<kShaderPropFloat, kElementFloat>)),
    SHADER_BINDING("GetGlobalVectorArrayImplList", (GetGlobalArrayList<kShaderPropVector, kElementVector4>)),
    SHADER_BINDING("GetGlobalMatrixArrayImplList", (GetGlobalArrayList<kShaderPropMatrix, kElementMatrix4x4>)),
    SHADER_BINDING("ExtractArrayFromList", ExtractArrayFromList),
};
#undef SHADER_BINDING
const InternalCallGroup kShaderGroup("DazazEngine.Shader", kShaderCalls);
} // namespace ShaderBindingsDetail
