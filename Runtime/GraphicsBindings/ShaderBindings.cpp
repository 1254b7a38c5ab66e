// The native side of "DazazEngine.Shader": shader assets, property ids and
// the global shader state (values, keywords, level of detail, pipeline).

#include "Runtime/GraphicsBindings/ShaderValueBindings.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ShaderBindingsDetail
{
using namespace ShaderValueBindings;

ShaderPropertySheet& Globals()
{
    return *ShaderPassContext::GetGlobal().properties;
}

ScriptingObjectPtr Find(ScriptingStringPtr name)
{
    const core::string text = ScriptingStringToCoreString(name);
    ScriptMapper* mapper = GetScriptMapper();
    return GetScriptingWrapper(mapper != nullptr ? mapper->FindShader(text.c_str()) : nullptr);
}

int PropertyToID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    return FastPropertyName::FromTransientText(ScriptingStringToCoreString(name).c_str()).index;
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
    ShaderPassContext::GetGlobal().keywords.Enable(GetShaderKeywordIndex(ScriptingStringToCoreString(keyword).c_str()));
}
void DisableKeyword(ScriptingStringPtr keyword)
{
    ShaderPassContext::GetGlobal().keywords.Disable(
        GetShaderKeywordIndex(ScriptingStringToCoreString(keyword).c_str()));
}
bool IsKeywordEnabled(ScriptingStringPtr keyword)
{
    return ShaderPassContext::GetGlobal().keywords.IsEnabled(
        GetShaderKeywordIndex(ScriptingStringToCoreString(keyword).c_str()));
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
    Shader::SetGlobalRenderPipeline(ScriptingStringToCoreString(pipeline).c_str());
}

void SetGlobalFloat(int id, float value)
{
    Globals().SetFloat(NameOf(id), value);
}
void SetGlobalInt(int id, int value)
{
    Globals().SetFloat(NameOf(id), float(value));
}
void SetGlobalVector(int id, const float* value)
{
    Globals().SetVector(NameOf(id), Vector4f(value));
}
void SetGlobalMatrix(int id, const Matrix4x4f* value)
{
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
    return int(GetGlobalFloat(id));
}
void GetGlobalVector(int id, float* result)
{
    SheetVector(Globals(), id, result);
}
void GetGlobalMatrix(int id, Matrix4x4f* result)
{
    SheetMatrix(Globals(), id, result);
}
ScriptingObjectPtr GetGlobalTexture(int id)
{
    return SheetTexture(Globals(), id);
}

template <int Type> void SetGlobalArray(int id, ScriptingArrayPtr values)
{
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
        "DazazEngine.Shader::" name, reinterpret_cast<const void*>(&function)                                          \
    }
const ScriptingInternalCall kShaderCalls[] = {
    SHADER_BINDING("Find", Find),
    SHADER_BINDING("PropertyToID", PropertyToID),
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
    SHADER_BINDING("INTERNAL_CALL_SetGlobalColorImpl", SetGlobalVector),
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
