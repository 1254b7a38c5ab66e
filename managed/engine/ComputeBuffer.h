#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/Shader.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

// GPU buffers of count fixed-size elements, and compute-shader assets with
// their kernels, parameters and dispatches.
namespace DazazEngine
{
struct Texture;

// The buffer's record lives in the engine; m_Ptr is 0 before creation and
// after release.
struct ComputeBuffer : System::Object
{
    System::IntPtr m_Ptr;

    // ArgumentException for count <= 0 or stride < 0.
    ComputeBuffer(int32_t count, int32_t stride, int32_t type = 0);

    int32_t get_count();
    int32_t get_stride();
    // Copies as many whole elements as both sides hold, from the start.
    void SetData(System::Array* data);
    void GetData(System::Array* data);
    void SetCounterValue(uint32_t counterValue);
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t destinationOffset);
    System::IntPtr GetNativeBufferPtr();

    void Release() { Dispose(); }
    void Dispose();
    void Dispose(bool disposing);
    void FinalizeImpl();

    static void DefineClass(ro2ded::ClassBuilder<ComputeBuffer>& c);
};

struct ComputeShader : Object
{
    // Binds no engine object: working compute shaders come from assets.
    ComputeShader() = default;

    int32_t FindKernel(System::String* name);
    bool HasKernel(System::String* name);
    void GetKernelThreadGroupSizes(int32_t kernelIndex, uint32_t& x, uint32_t& y, uint32_t& z);

    void SetFloat(int32_t id, float value);
    void SetFloat(System::String* name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetInt(int32_t id, int32_t value);
    void SetInt(System::String* name, int32_t value) { SetInt(Shader::PropertyToID(name), value); }
    void SetBool(int32_t id, bool value) { SetInt(id, value ? 1 : 0); }
    void SetBool(System::String* name, bool value) { SetBool(Shader::PropertyToID(name), value); }
    void SetVector(int32_t id, Vector4 value);
    void SetVector(System::String* name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetFloats(int32_t id, System::ArrayOf<float>* values);
    void SetFloats(System::String* name, System::ArrayOf<float>* values)
    {
        SetFloats(Shader::PropertyToID(name), values);
    }
    void SetInts(int32_t id, System::ArrayOf<int32_t>* values);
    void SetInts(System::String* name, System::ArrayOf<int32_t>* values)
    {
        SetInts(Shader::PropertyToID(name), values);
    }
    void SetTexture(int32_t kernelIndex, int32_t id, Texture* texture);
    void SetTexture(int32_t kernelIndex, System::String* name, Texture* texture)
    {
        SetTexture(kernelIndex, Shader::PropertyToID(name), texture);
    }
    void SetBuffer(int32_t kernelIndex, int32_t id, ComputeBuffer* buffer);
    void SetBuffer(int32_t kernelIndex, System::String* name, ComputeBuffer* buffer)
    {
        SetBuffer(kernelIndex, Shader::PropertyToID(name), buffer);
    }
    void Dispatch(int32_t kernelIndex, int32_t threadGroupsX, int32_t threadGroupsY, int32_t threadGroupsZ);
    // ArgumentNullException for a null buffer, ObjectDisposedException for a
    // released one.
    void DispatchIndirect(int32_t kernelIndex, ComputeBuffer* argsBuffer, uint32_t argsOffset = 0);

    static void DefineClass(ro2ded::ClassBuilder<ComputeShader>& c);
};
} // namespace DazazEngine
