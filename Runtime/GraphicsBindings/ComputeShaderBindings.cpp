// The native side of "DazazEngine.ComputeShader": kernel look-up, values,
// textures and buffers per kernel, and dispatches of the engine's compute
// shader.

#include <algorithm>
#include <limits>

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/Vector4f.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/System/Array.h"

namespace ComputeShaderBindingsDetail
{
// A null name, or one that fails conversion, gives a default FastPropertyName instead of raising.
// FindKernel and HasKernel pass it on to the shader's look-up like any other name.
FastPropertyName KernelName(ScriptingStringPtr name, const char* call)
{
    core::string text;
    if (name == nullptr || !ScriptingStringToCoreStringChecked(name, call, "name", text))
        return FastPropertyName();
    // text is destroyed on return, hence the form meant for transient text.
    return FastPropertyName::FromTransientText(text.c_str());
}

// The script's id already is the property index, so it is stored directly and no string is looked
// up.
FastPropertyName PropertyOf(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

int FindKernel(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    const int index = GetNativeOrRaise<ComputeShader>(self).FindKernel(KernelName(name, "ComputeShader.FindKernel"));
    // Scripts never receive a negative index: a failed look-up raises. HasKernel answers the same
    // question with a bool.
    if (index < 0)
        RaiseDazazException("FindKernel failed");
    return index;
}

bool HasKernel(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return GetNativeOrRaise<ComputeShader>(self).HasKernel(KernelName(name, "ComputeShader.HasKernel"));
}

// The three sizes are zeroed before the query, so the caller's variables hold defined values even
// when a bad kernel index raises.
void GetKernelThreadGroupSizes(ScriptingObjectPtr self, int kernelIndex, UInt32* x, UInt32* y, UInt32* z)
{
    ComputeShader& shader = GetNativeOrRaise<ComputeShader>(self);
    *x = *y = *z = 0;
    if (!shader.GetKernelThreadGroupSizes(kernelIndex, *x, *y, *z))
        RaiseDazazException("Invalid kernel index passed.");
}

// Passes the value as 4 raw bytes. SetInt uses the same call with an int's bytes, and neither
// tells the shader which type it was.
void SetFloat(ScriptingObjectPtr self, int id, float value)
{
    GetNativeOrRaise<ComputeShader>(self).SetValueParam(PropertyOf(id), 4, &value);
}

void SetInt(ScriptingObjectPtr self, int id, int value)
{
    GetNativeOrRaise<ComputeShader>(self).SetValueParam(PropertyOf(id), 4, &value);
}

// 16 bytes are the vector's four floats.
void SetVector(ScriptingObjectPtr self, int id, const Vector4f* value)
{
    GetNativeOrRaise<ComputeShader>(self).SetValueParam(PropertyOf(id), 16, value);
}

// Registered for both the float and the int array calls. One function can serve both because their
// elements are 4 bytes each and only raw bytes are passed on.
void SetArray(ScriptingObjectPtr self, int id, ScriptingArrayPtr values)
{
    ComputeShader& shader = GetNativeOrRaise<ComputeShader>(self);
    // An empty array has no element 0 to point at, so the parameter keeps its earlier value.
    if (values == nullptr || values->get_Length() == 0)
        return;
    // Computed in 64 bits and then capped, because SetValueParam is given an int. For example,
    // 600000000 elements make 2400000000 bytes, which would overflow, so 2147483647 is passed.
    const SInt64 bytes = std::min<SInt64>(SInt64(values->get_Length()) * 4, std::numeric_limits<int>::max());
    shader.SetValueParam(PropertyOf(id), int(bytes), values->GetElementAddress(0));
}

// Shader and texture must both exist, or the call raises before anything is set. The texture's
// dimension goes along with its id, and a refusal by the shader also becomes an exception.
void SetTexture(ScriptingObjectPtr self, int kernelIndex, int id, ScriptingObjectPtr texture)
{
    ComputeShader& shader = GetNativeOrRaise<ComputeShader>(self);
    Texture& native = GetNativeOrRaise<Texture>(texture);
    if (!shader.SetTextureParam(kernelIndex, PropertyOf(id), native.GetTextureID(), native.GetDimension()))
        RaiseDazazException("SetTexture failed");
}

void SetBuffer(ScriptingObjectPtr self, int kernelIndex, int id, ScriptingObjectPtr buffer)
{
    ComputeShader& shader = GetNativeOrRaise<ComputeShader>(self);
    // Compute buffers are reached through their record, not through GetNativeOrRaise as textures
    // are. Null here means either no managed buffer or one without a record, and both raise.
    ComputeBuffer* native = ComputeBufferRecords::RecordOf(buffer);
    if (native == nullptr)
        RaiseNullException("GetRef");
    shader.SetBufferParam(kernelIndex, PropertyOf(id), native->GetBufferID());
}

void Dispatch(ScriptingObjectPtr self, int kernelIndex, int x, int y, int z)
{
    GetNativeOrRaise<ComputeShader>(self).DispatchComputeShader(kernelIndex, x, y, z);
}

// The group counts are not known here: they are read from the argument buffer, starting at offset.
// Only the buffer's id and that offset are handed over.
void DispatchIndirect(ScriptingObjectPtr self, int kernelIndex, ScriptingObjectPtr arguments, UInt32 offset)
{
    ComputeShader& shader = GetNativeOrRaise<ComputeShader>(self);
    ComputeBuffer* native = ComputeBufferRecords::RecordOf(arguments);
    if (native == nullptr)
        RaiseNullException("GetRef");
    shader.DispatchComputeShaderIndirect(kernelIndex, native->GetBufferID(), offset);
}

// The functions have different signatures, so the compiler cannot compare them with the managed
// declarations. Change a parameter list on both sides together.
const ScriptingInternalCall kComputeShaderCalls[] = {
    {"DazazEngine.ComputeShader::FindKernel", &FindKernel},
    {"DazazEngine.ComputeShader::HasKernel", &HasKernel},
    {"DazazEngine.ComputeShader::GetKernelThreadGroupSizes", &GetKernelThreadGroupSizes},
    {"DazazEngine.ComputeShader::SetFloat", &SetFloat},
    {"DazazEngine.ComputeShader::SetInt", &SetInt},
    {"DazazEngine.ComputeShader::INTERNAL_CALL_SetVector", &SetVector},
    {"DazazEngine.ComputeShader::Internal_SetFloats", &SetArray},
    {"DazazEngine.ComputeShader::Internal_SetInts", &SetArray},
    {"DazazEngine.ComputeShader::SetTexture", &SetTexture},
    {"DazazEngine.ComputeShader::SetBuffer", &SetBuffer},
    {"DazazEngine.ComputeShader::Dispatch", &Dispatch},
    {"DazazEngine.ComputeShader::Internal_DispatchIndirect", &DispatchIndirect},
};
const InternalCallGroup kComputeShaderGroup("DazazEngine.ComputeShader", kComputeShaderCalls);
} // namespace ComputeShaderBindingsDetail
