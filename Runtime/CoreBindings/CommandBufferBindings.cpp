// The native side of the managed command buffer: its release, the camera and
// light event lists scripts attach buffers to, and immediate execution.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/CoreBindings/RenderingCommandBuffer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingTypes.h"

namespace CommandBufferBindingsDetail
{
// The managed buffer keeps its native buffer in its first field, right after
// the object header.
constexpr size_t kNativeBufferOffset = 16;

// Connects managed command buffer objects with reference-counted native buffers, and binds the
// calls that attach, remove, list and execute them. NativeField reaches the native pointer inside
// a managed wrapper, and GetRef builds on it to give the attach, remove and execute calls a buffer
// that is known to exist. Listing goes the other way through WrapBuffers, which makes new wrappers
// that each own one reference until ReleaseBuffer gives it back. Camera and light functions first
// resolve their component, which raises if it is gone, and leave the event lists to it.
RenderingCommandBuffer*& NativeField(ScriptingObjectPtr wrapper)
{
    return *reinterpret_cast<RenderingCommandBuffer**>(reinterpret_cast<char*>(wrapper) + kNativeBufferOffset);
}

// The wrapper's native buffer; a null wrapper or a released buffer raises.
RenderingCommandBuffer& GetRef(ScriptingObjectPtr wrapper)
{
    // The wrapper is tested before its field is read, since the field's address is computed from
    // the wrapper pointer.
    RenderingCommandBuffer* buffer = wrapper != nullptr ? NativeField(wrapper) : nullptr;
    if (buffer == nullptr)
        RaiseNullException("GetRef");
    // The dereference relies on the raise above not returning.
    return *buffer;
}

// A new managed array with one new wrapper per buffer, each holding one
// more reference.
template <typename List> ScriptingArrayPtr WrapBuffers(const List& buffers)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().commandBuffer;
    // When the managed class is not available, the caller gets a null array and not an empty one.
    if (klass == nullptr)
        return nullptr;
    // The elements are references to wrapper objects, so the element size is that of a pointer.
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(void*), int32_t(buffers.size()));
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        // The cast accepts lists that store a base class, such as the light's ThreadSharedObject
        // pointers. It is unchecked and depends on the lists holding only rendering command
        // buffers, which is what the add calls here put in.
        RenderingCommandBuffer* buffer = static_cast<RenderingCommandBuffer*>(buffers[i]);
        ScriptingObjectPtr wrapper = NewScriptingObject(klass);
        // The reference is taken before the wrapper stores the pointer, so a wrapper never holds a
        // buffer it does not own. ReleaseBuffer is the matching release.
        buffer->Retain();
        NativeField(wrapper) = buffer;
        SetScriptingArrayElement(array, int32_t(i), wrapper);
    }
    return array;
}

void ReleaseBuffer(ScriptingObjectPtr self)
{
    // Releasing a null wrapper does nothing, unlike the other calls, where GetRef raises.
    if (self == nullptr)
        return;
    // Taken as a reference to the field, so that the null written below lands in the managed
    // object and not in a local copy.
    RenderingCommandBuffer*& field = NativeField(self);
    RenderingCommandBuffer* buffer = field;
    // The field is cleared before the release. A second release on the same wrapper then finds
    // null and drops no further reference, and any later use through GetRef raises.
    field = nullptr;
    if (buffer != nullptr)
        buffer->Release();
}

// A null or destroyed camera raises; an event outside the enumeration is
// refused by the lists themselves.
void CameraAddCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr wrapper)
{
    // The camera is resolved before the wrapper, so if both are bad the camera's exception is the
    // one raised.
    Camera& camera = GetNativeOrRaise<Camera>(self);
    camera.GetRenderEventCommandBuffers().Add(event, &GetRef(wrapper), -1);
}

void CameraRemoveCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr wrapper)
{
    Camera& camera = GetNativeOrRaise<Camera>(self);
    camera.GetRenderEventCommandBuffers().Remove(event, &GetRef(wrapper));
}

void CameraRemoveCommandBuffers(ScriptingObjectPtr self, int32_t event)
{
    GetNativeOrRaise<Camera>(self).GetRenderEventCommandBuffers().RemoveAllAt(event);
}

void CameraRemoveAllCommandBuffers(ScriptingObjectPtr self)
{
    GetNativeOrRaise<Camera>(self).GetRenderEventCommandBuffers().RemoveAll();
}

ScriptingArrayPtr CameraGetCommandBuffers(ScriptingObjectPtr self, int32_t event)
{
    Camera& camera = GetNativeOrRaise<Camera>(self);
    // An event outside the enumeration is answered with an empty array and never reaches
    // GetBuffers.
    if (!camera.GetRenderEventCommandBuffers().IsValidEvent(event))
        return WrapBuffers(RenderEventCommandBuffers::BufferList());
    return WrapBuffers(camera.GetRenderEventCommandBuffers().GetBuffers(event));
}

int32_t CameraGetCommandBufferCount(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Camera>(self).GetCommandBufferCount();
}

// A null or destroyed light raises, as a camera does.
void LightAddCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr wrapper, int32_t shadowPassMask)
{
    Light& light = GetNativeOrRaise<Light>(self);
    light.AddCommandBuffer(event, &GetRef(wrapper), shadowPassMask);
}

void LightRemoveCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr wrapper)
{
    Light& light = GetNativeOrRaise<Light>(self);
    light.RemoveCommandBuffer(event, &GetRef(wrapper));
}

void LightRemoveCommandBuffers(ScriptingObjectPtr self, int32_t event)
{
    GetNativeOrRaise<Light>(self).RemoveCommandBuffers(event);
}

void LightRemoveAllCommandBuffers(ScriptingObjectPtr self)
{
    GetNativeOrRaise<Light>(self).RemoveAllCommandBuffers();
}

ScriptingArrayPtr LightGetCommandBuffers(ScriptingObjectPtr self, int32_t event)
{
    // The list is a copy whose entries each carry a reference, so the buffers stay alive while the
    // wrappers are made even if the light lets go of them.
    const std::vector<ThreadSharedObject*> buffers = GetNativeOrRaise<Light>(self).GetCommandBuffers(event);
    ScriptingArrayPtr array = WrapBuffers(buffers);
    // GetCommandBuffers handed us one reference each; the wrappers took theirs.
    for (ThreadSharedObject* buffer : buffers)
        ThreadSharedObject::Release(buffer, kMemRenderer);
    return array;
}

int32_t LightGetCommandBufferCount(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Light>(self).GetCommandBufferCount();
}

void ExecuteCommandBuffer(ScriptingObjectPtr wrapper)
{
    // Checked first, so a null or released buffer raises before any renderer is updated.
    RenderingCommandBuffer& buffer = GetRef(wrapper);
    // Renderer draws read the renderers' cached transforms.
    if (GetCameraCullingServices().updateAllRenderers != nullptr)
        GetCameraCullingServices().updateAllRenderers();
    // The queue belongs to this one execution. It has to outlive Execute, and its Cleanup comes
    // last, after the buffer has cleaned up its own state.
    RenderNodeQueue queue;
    RenderingCommandBuffer::Execute(buffer, ShaderPassContext::GetGlobal(), queue);
    buffer.CleanupAfterExecute();
    queue.Cleanup();
}

// One table per managed class follows, because each group is registered under a single class name.
const ScriptingInternalCall kCommandBufferCalls[] = {
    CORE_BINDING("DazazEngine.Rendering.CommandBuffer::ReleaseBuffer", ReleaseBuffer),
};
const InternalCallGroup kCommandBufferGroup("DazazEngine.Rendering.CommandBuffer", kCommandBufferCalls);

const ScriptingInternalCall kCameraCommandBufferCalls[] = {
    CORE_BINDING("DazazEngine.Camera::AddCommandBuffer", CameraAddCommandBuffer),
    CORE_BINDING("DazazEngine.Camera::RemoveCommandBuffer", CameraRemoveCommandBuffer),
    CORE_BINDING("DazazEngine.Camera::RemoveCommandBuffers", CameraRemoveCommandBuffers),
    CORE_BINDING("DazazEngine.Camera::RemoveAllCommandBuffers", CameraRemoveAllCommandBuffers),
    CORE_BINDING("DazazEngine.Camera::GetCommandBuffers", CameraGetCommandBuffers),
    CORE_BINDING("DazazEngine.Camera::get_commandBufferCount", CameraGetCommandBufferCount),
};
const InternalCallGroup kCameraCommandBufferGroup("DazazEngine.Camera", kCameraCommandBufferCalls);

// The light functions mirror the camera's, but adding takes one more argument, the shadow pass
// mask, which the managed declaration has to supply.
const ScriptingInternalCall kLightCommandBufferCalls[] = {
    CORE_BINDING("DazazEngine.Light::AddCommandBuffer", LightAddCommandBuffer),
    CORE_BINDING("DazazEngine.Light::RemoveCommandBuffer", LightRemoveCommandBuffer),
    CORE_BINDING("DazazEngine.Light::RemoveCommandBuffers", LightRemoveCommandBuffers),
    CORE_BINDING("DazazEngine.Light::RemoveAllCommandBuffers", LightRemoveAllCommandBuffers),
    CORE_BINDING("DazazEngine.Light::GetCommandBuffers", LightGetCommandBuffers),
    CORE_BINDING("DazazEngine.Light::get_commandBufferCount", LightGetCommandBufferCount),
};
const InternalCallGroup kLightCommandBufferGroup("DazazEngine.Light", kLightCommandBufferCalls);

const ScriptingInternalCall kGraphicsCommandBufferCalls[] = {
    CORE_BINDING("DazazEngine.Graphics::ExecuteCommandBuffer", ExecuteCommandBuffer),
};
const InternalCallGroup kGraphicsCommandBufferGroup("DazazEngine.Graphics", kGraphicsCommandBufferCalls);
} // namespace CommandBufferBindingsDetail
