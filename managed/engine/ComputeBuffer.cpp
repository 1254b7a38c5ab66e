/*
 * Forwards managed GPU buffers and compute shaders to the engine through a table of internal calls
 * that both classes share. A ComputeBuffer keeps nothing but the engine's pointer, so sizes, data
 * and counters are asked of the engine on each call. The constructor creates the engine buffer;
 * Release, Dispose and the finalizer meet in Dispose(bool), which destroys it and clears the
 * pointer. ComputeShader sets parameters by id, and the overloads that take a name turn it into an
 * id first. The two classes meet in SetBuffer and DispatchIndirect, where a shader is handed a
 * buffer. Each DefineClass publishes its class under its managed names.
 */
#include "managed/engine/ComputeBuffer.h"

#include <exception>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/GC.h"

namespace DazazEngine
{
namespace ComputeBufferCalls
{
// The C++ signature has to agree with the managed one in the string. For an instance method the
// object is an extra first parameter that the string leaves out: get_count() takes a
// ComputeBuffer*. For a static one, such as InitBuffer, the string lists it too.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Adjacent string literals join, so BUFFER_CALL("get_count()") gives
// "DazazEngine.ComputeBuffer::get_count()". The macro therefore takes string literals only.
#define BUFFER_CALL(name) "DazazEngine.ComputeBuffer::" name
// The managed enum ComputeBufferType crosses as a plain int32_t.
Call<void(ComputeBuffer*, int32_t, int32_t, int32_t)> initBuffer(
    BUFFER_CALL("InitBuffer(DazazEngine.ComputeBuffer,System.Int32,System.Int32,DazazEngine.ComputeBufferType)"));
Call<void(ComputeBuffer*)> destroyBuffer(BUFFER_CALL("DestroyBuffer(DazazEngine.ComputeBuffer)"));
Call<int32_t(ComputeBuffer*)> count(BUFFER_CALL("get_count()"));
Call<int32_t(ComputeBuffer*)> stride(BUFFER_CALL("get_stride()"));
// The last argument is the size of one array element in bytes, which ElementSizeOf works out.
Call<void(ComputeBuffer*, System::Array*, int32_t)> setData(BUFFER_CALL("InternalSetData(System.Array,System.Int32)"));
Call<void(ComputeBuffer*, System::Array*, int32_t)> getData(BUFFER_CALL("InternalGetData(System.Array,System.Int32)"));
Call<void(ComputeBuffer*, uint32_t)> setCounterValue(BUFFER_CALL("SetCounterValue(System.UInt32)"));
Call<void(ComputeBuffer*, ComputeBuffer*, int32_t)>
    copyCount(BUFFER_CALL("CopyCount(DazazEngine.ComputeBuffer,DazazEngine.ComputeBuffer,System.Int32)"));
// A managed by-reference parameter, written with & in the string, is a pointer on this side.
Call<void(ComputeBuffer*, System::IntPtr*)>
    nativeBufferPtr(BUFFER_CALL("INTERNAL_CALL_GetNativeBufferPtr(DazazEngine.ComputeBuffer,System.IntPtr&)"));
#undef BUFFER_CALL

#define SHADER_CALL(name) "DazazEngine.ComputeShader::" name
Call<int32_t(ComputeShader*, System::String*)> findKernel(SHADER_CALL("FindKernel(System.String)"));
Call<bool(ComputeShader*, System::String*)> hasKernel(SHADER_CALL("HasKernel(System.String)"));
// The three results come back through pointers, in the order x, y, z.
Call<void(ComputeShader*, int32_t, uint32_t*, uint32_t*, uint32_t*)> threadGroupSizes(
    SHADER_CALL("GetKernelThreadGroupSizes(System.Int32,System.UInt32&,System.UInt32&,System.UInt32&)"));
// Parameter numbers reach every thread of the next dispatch: a NaN or an
// infinity is refused, the parameter keeps its value.
ro2ded::CheckedInternalCall<void(ComputeShader*, int32_t, float)>
    setFloat(SHADER_CALL("SetFloat(System.Int32,System.Single)"), "SetFloat(val)[finite]");
// Also carries SetBool, which turns true into 1 and false into 0 before it gets here.
Call<void(ComputeShader*, int32_t, int32_t)> setInt(SHADER_CALL("SetInt(System.Int32,System.Int32)"));
ro2ded::CheckedInternalCall<void(ComputeShader*, int32_t, Vector4*)>
    setVector(SHADER_CALL("INTERNAL_CALL_SetVector(DazazEngine.ComputeShader,System.Int32,DazazEngine.Vector4&)"),
              "SetVector(val)[finite]");
Call<void(ComputeShader*, int32_t, System::Array*)>
    setFloats(SHADER_CALL("Internal_SetFloats(System.Int32,System.Single[])"));
Call<void(ComputeShader*, int32_t, System::Array*)>
    setInts(SHADER_CALL("Internal_SetInts(System.Int32,System.Int32[])"));
// Textures and buffers are bound to one kernel, so the kernel index comes before the parameter id.
// Both are int32_t, and the compiler won't notice if they are swapped. The number setters above
// take no kernel.
Call<void(ComputeShader*, int32_t, int32_t, Texture*)>
    setTexture(SHADER_CALL("SetTexture(System.Int32,System.Int32,DazazEngine.Texture)"));
Call<void(ComputeShader*, int32_t, int32_t, ComputeBuffer*)>
    setBuffer(SHADER_CALL("SetBuffer(System.Int32,System.Int32,DazazEngine.ComputeBuffer)"));
// A negative group count would reach the device as some four billion groups.
ro2ded::CheckedInternalCall<void(ComputeShader*, int32_t, int32_t, int32_t, int32_t)>
    dispatch(SHADER_CALL("Dispatch(System.Int32,System.Int32,System.Int32,System.Int32)"),
             "Dispatch(threadGroupsX)[range 0 inf] Dispatch(threadGroupsY)[range 0 inf] "
             "Dispatch(threadGroupsZ)[range 0 inf]");
// The group counts are not passed here: they are read from the buffer, starting at the given
// offset.
Call<void(ComputeShader*, int32_t, ComputeBuffer*, uint32_t)>
    dispatchIndirect(SHADER_CALL("Internal_DispatchIndirect(System.Int32,DazazEngine.ComputeBuffer,System.UInt32)"));
#undef SHADER_CALL

// The bytes of one element of the array: value types without references
// only (NullReferenceException for a null array).
int32_t ElementSizeOf(System::Array* data)
{
    // Must come first, because the next line already reads the array's class.
    ro2ded::NullCheck(data);
    // Two cases are refused: an element that is itself a reference, as in a string array, and a
    // struct that has a reference among its fields. Raw copies of either would move object
    // pointers to or from the GPU. A float array passes both tests and gives 4.
    const RuntimeClass* element = data->GetElementClass();
    if ((element->flags & ro2ded::kClassValueType) == 0 || (element->flags & ro2ded::kClassHasReferences) != 0)
        ro2ded::RaiseArgumentException("The array's element type has no fixed unmanaged size.", "data");
    return static_cast<int32_t>(data->GetElementSize());
}
} // namespace ComputeBufferCalls

// Both arguments are tested before the engine is called, so a refused size creates no buffer
// there. A stride of 0 passes the test; a count of 0 does not.
ComputeBuffer::ComputeBuffer(int32_t count, int32_t stride, int32_t type)
{
    if (count <= 0)
        ro2ded::RaiseArgumentException("Attempting to create a zero length compute buffer", "count");
    if (stride < 0)
        ro2ded::RaiseArgumentException("Attempting to create a compute buffer with a negative stride", "stride");
    // Has to precede the engine call, which gets just this object and stores the new buffer's
    // pointer in it. Clearing the field afterwards would lose the buffer.
    m_Ptr.m_value = nullptr;
    ComputeBufferCalls::initBuffer(this, count, stride, type);
}

int32_t ComputeBuffer::get_count()
{
    return ComputeBufferCalls::count(this);
}
int32_t ComputeBuffer::get_stride()
{
    return ComputeBufferCalls::stride(this);
}
void ComputeBuffer::SetData(System::Array* data)
{
    // ElementSizeOf runs while the arguments are evaluated, so a null or unsuitable array raises
    // before the engine call starts.
    ComputeBufferCalls::setData(this, data, ComputeBufferCalls::ElementSizeOf(data));
}
void ComputeBuffer::GetData(System::Array* data)
{
    // Here the array is the destination, and it goes through the same element test as in SetData,
    // since raw bytes are written into it.
    ComputeBufferCalls::getData(this, data, ComputeBufferCalls::ElementSizeOf(data));
}
void ComputeBuffer::SetCounterValue(uint32_t counterValue)
{
    ComputeBufferCalls::setCounterValue(this, counterValue);
}
// Static: both buffers are arguments and go on in the same order, source first.
void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t destinationOffset)
{
    ComputeBufferCalls::copyCount(source, destination, destinationOffset);
}
System::IntPtr ComputeBuffer::GetNativeBufferPtr()
{
    // Starts as zero and is filled in by the engine through its address.
    System::IntPtr pointer{};
    ComputeBufferCalls::nativeBufferPtr(this, &pointer);
    return pointer;
}

void ComputeBuffer::Dispose()
{
    // The order matters: if the release raises, SuppressFinalize is not reached and the finalizer
    // can still try again. After a successful release the finalizer has nothing left to do and is
    // switched off.
    Dispose(true);
    System::GC::SuppressFinalize(this);
}

void ComputeBuffer::FinalizeImpl()
{
    // The base finalizer runs whatever the release raised; the raise then
    // goes on.
    std::exception_ptr failure;
    // Dispose(false) can raise from the warning or from the engine call. The exception is kept
    // rather than passed on at once, or the base finalizer below would be skipped.
    try
    {
        Dispose(false);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    System::Object::FinalizeImpl();
    // An empty exception_ptr tests as false, so a finalizer that met no trouble ends here quietly.
    if (failure)
        std::rethrow_exception(failure);
}

// disposing is true for an explicit release and false from the finalizer. It decides just whether
// the warning is given; the buffer is destroyed either way.
void ComputeBuffer::Dispose(bool disposing)
{
    // The pointer test keeps the warning for buffers that still exist: one that was never created,
    // or was already released, holds null and is finalized without a message.
    if (!disposing && m_Ptr.m_value != nullptr)
    {
        using namespace ro2ded::literals;
        Debug::DebugLogWarningWithContext(
            "GarbageCollector disposing of ComputeBuffer. Please use ComputeBuffer.Release() or .Dispose() to manually "
            "release the buffer."_s,
            nullptr);
    }
    // Finalizers run on the main thread, so a forgotten buffer is destroyed
    // there too instead of staying in the engine's list for good.
    ComputeBufferCalls::destroyBuffer(this);
    // Cleared after the engine call, which receives only this object and may need the pointer
    // while it runs. The null left here is what DispatchIndirect recognises as a released buffer.
    m_Ptr.m_value = nullptr;
}

void ComputeBuffer::DefineClass(ro2ded::ClassBuilder<ComputeBuffer>& c)
{
    // The two-argument constructor relies on the default type of 0. Dispose is overloaded, so the
    // cast picks the public form without arguments; Dispose(bool) is not published. The finalizer
    // goes into the slot inherited from System::Object instead of being registered by name.
    c.Name(kEngineAssembly, kEngineNamespace, "ComputeBuffer")
        .Parent<System::Object>()
        .Field("m_Ptr", &ComputeBuffer::m_Ptr, ro2ded::kFieldPrivate)
        .Constructor<int32_t, int32_t>()
        .Constructor<int32_t, int32_t, int32_t>()
        .Method("get_count", &ComputeBuffer::get_count)
        .Method("get_stride", &ComputeBuffer::get_stride)
        .Method("SetData", &ComputeBuffer::SetData)
        .Method("GetData", &ComputeBuffer::GetData)
        .Method("Release", &ComputeBuffer::Release)
        .Method("Dispose", static_cast<void (ComputeBuffer::*)()>(&ComputeBuffer::Dispose))
        .Method("SetCounterValue", &ComputeBuffer::SetCounterValue)
        .Method("CopyCount", &ComputeBuffer::CopyCount)
        .Method("GetNativeBufferPtr", &ComputeBuffer::GetNativeBufferPtr)
        .Override(System::Object::FinalizeSlot, &ComputeBuffer::FinalizeImpl);
}

int32_t ComputeShader::FindKernel(System::String* name)
{
    return ComputeBufferCalls::findKernel(this, name);
}
bool ComputeShader::HasKernel(System::String* name)
{
    return ComputeBufferCalls::hasKernel(this, name);
}
void ComputeShader::GetKernelThreadGroupSizes(int32_t kernelIndex, uint32_t& x, uint32_t& y, uint32_t& z)
{
    // The references become pointers to the caller's own variables, which the engine writes
    // directly.
    ComputeBufferCalls::threadGroupSizes(this, kernelIndex, &x, &y, &z);
}
void ComputeShader::SetFloat(int32_t id, float value)
{
    ComputeBufferCalls::setFloat(this, id, value);
}
void ComputeShader::SetInt(int32_t id, int32_t value)
{
    ComputeBufferCalls::setInt(this, id, value);
}
void ComputeShader::SetVector(int32_t id, Vector4 value)
{
    // value is this method's own copy, so the engine gets an address that stays valid for the
    // length of the call.
    ComputeBufferCalls::setVector(this, id, &value);
}
void ComputeShader::SetFloats(int32_t id, System::ArrayOf<float>* values)
{
    ComputeBufferCalls::setFloats(this, id, values);
}
void ComputeShader::SetInts(int32_t id, System::ArrayOf<int32_t>* values)
{
    ComputeBufferCalls::setInts(this, id, values);
}
void ComputeShader::SetTexture(int32_t kernelIndex, int32_t id, Texture* texture)
{
    ComputeBufferCalls::setTexture(this, kernelIndex, id, texture);
}
void ComputeShader::SetBuffer(int32_t kernelIndex, int32_t id, ComputeBuffer* buffer)
{
    ComputeBufferCalls::setBuffer(this, kernelIndex, id, buffer);
}
// The counts are thread groups, not threads. For a kernel declared with 8 x 8 x 1 threads,
// covering 1920 x 1080 pixels takes 240 x 135 x 1 groups. GetKernelThreadGroupSizes gives the
// divisors.
void ComputeShader::Dispatch(int32_t kernelIndex, int32_t threadGroupsX, int32_t threadGroupsY, int32_t threadGroupsZ)
{
    ComputeBufferCalls::dispatch(this, kernelIndex, threadGroupsX, threadGroupsY, threadGroupsZ);
}
void ComputeShader::DispatchIndirect(int32_t kernelIndex, ComputeBuffer* argsBuffer, uint32_t argsOffset)
{
    // Null has to be ruled out before the next test, which reads a field of the buffer.
    if (argsBuffer == nullptr)
        ro2ded::RaiseArgumentNullException("argsBuffer");
    if (argsBuffer->m_Ptr.m_value == nullptr)
        ro2ded::Raise(ro2ded::New<System::ObjectDisposedException>(System::String::New("argsBuffer")));
    ComputeBufferCalls::dispatchIndirect(this, kernelIndex, argsBuffer, argsOffset);
}

void ComputeShader::DefineClass(ro2ded::ClassBuilder<ComputeShader>& c)
{
    using S = ComputeShader;
    using Name = System::String*;
    using Floats = System::ArrayOf<float>*;
    using Ints = System::ArrayOf<int32_t>*;
    // Most setters exist once by id and once by name, so a cast to the exact member type selects
    // the overload. Methods with a single form need none.
    c.Name(kEngineAssembly, kEngineNamespace, "ComputeShader")
        .Parent<Object>()
        .Method("FindKernel", &ComputeShader::FindKernel)
        .Method("HasKernel", &ComputeShader::HasKernel)
        .Method("GetKernelThreadGroupSizes", &ComputeShader::GetKernelThreadGroupSizes)
        .Method("SetFloat", static_cast<void (S::*)(int32_t, float)>(&S::SetFloat))
        .Method("SetFloat", static_cast<void (S::*)(Name, float)>(&S::SetFloat))
        .Method("SetInt", static_cast<void (S::*)(int32_t, int32_t)>(&S::SetInt))
        .Method("SetInt", static_cast<void (S::*)(Name, int32_t)>(&S::SetInt))
        .Method("SetBool", static_cast<void (S::*)(int32_t, bool)>(&S::SetBool))
        .Method("SetBool", static_cast<void (S::*)(Name, bool)>(&S::SetBool))
        .Method("SetVector", static_cast<void (S::*)(int32_t, Vector4)>(&S::SetVector))
        .Method("SetVector", static_cast<void (S::*)(Name, Vector4)>(&S::SetVector))
        .Method("SetFloats", static_cast<void (S::*)(int32_t, Floats)>(&S::SetFloats))
        .Method("SetFloats", static_cast<void (S::*)(Name, Floats)>(&S::SetFloats))
        .Method("SetInts", static_cast<void (S::*)(int32_t, Ints)>(&S::SetInts))
        .Method("SetInts", static_cast<void (S::*)(Name, Ints)>(&S::SetInts))
        .Method("SetTexture", static_cast<void (S::*)(int32_t, int32_t, Texture*)>(&S::SetTexture))
        .Method("SetTexture", static_cast<void (S::*)(int32_t, Name, Texture*)>(&S::SetTexture))
        .Method("SetBuffer", static_cast<void (S::*)(int32_t, int32_t, ComputeBuffer*)>(&S::SetBuffer))
        .Method("SetBuffer", static_cast<void (S::*)(int32_t, Name, ComputeBuffer*)>(&S::SetBuffer))
        .Method("Dispatch", &ComputeShader::Dispatch)
        .Method("DispatchIndirect", &ComputeShader::DispatchIndirect);
}
} // namespace DazazEngine
