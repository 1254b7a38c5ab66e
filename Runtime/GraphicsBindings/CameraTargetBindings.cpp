// The native side of the "DazazEngine.Camera" calls that set a camera's
// target buffers from render-buffer records and render the camera into the
// faces of a cubemap or a cube render texture.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace CameraTargetBindingsDetail
{
// A render buffer as scripts hold it: the owning render texture's instance id
// (0 for the screen), then the native surface.
struct ScriptRenderBuffer
{
    // With 8-byte pointers, the 4-byte id is followed by 4 bytes of padding, which puts the
    // surface pointer at offset 8 and makes the record 16 bytes.
    SInt32 renderTextureInstanceID;
    RenderSurfaceBase* surface;
};
// SetTargetBuffersMRT steps through a script array with this size as its stride. If it differed
// from the script-side size, every element after the first would be read from the wrong place.
static_assert(sizeof(ScriptRenderBuffer) == 16, "the script-side record");

constexpr int kMaxColorBuffers = 8;

// Wraps the id and the pointer in the camera's own types.
Camera::RenderBuffer ToNative(const ScriptRenderBuffer& buffer)
{
    Camera::RenderBuffer native;
    native.renderTexture = InstanceID(buffer.renderTextureInstanceID);
    native.surface = RenderSurfaceHandle(buffer.surface);
    return native;
}

// A single colour target goes through the same Camera call as several, as an array of one.
void SetTargetBuffers(ScriptingObjectPtr self, const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth)
{
    Camera& camera = GetNativeOrRaise<Camera>(self);
    const Camera::RenderBuffer colors[1] = {ToNative(*color)};
    camera.SetTargetBuffers(1, colors, ToNative(*depth));
}

void SetTargetBuffersMRT(ScriptingObjectPtr self, ScriptingArrayPtr colorBuffers, const ScriptRenderBuffer* depth)
{
    Camera& camera = GetNativeOrRaise<Camera>(self);
    // A null array counts as 0 buffers, so null and empty arrays end in the same error below.
    const int count = colorBuffers != nullptr ? GetScriptingArrayLength(colorBuffers) : 0;
    // This must come before the copy, because colors has room for 8 entries and a count of 9 would
    // write past it. A refused call leaves the camera's targets as they were.
    if (count < 1 || count > kMaxColorBuffers)
    {
        ErrorString("Invalid color buffer count for SetTargetBuffers");
        return;
    }
    const ScriptRenderBuffer* elements = ScriptingArrayElements<ScriptRenderBuffer>(colorBuffers);
    Camera::RenderBuffer colors[kMaxColorBuffers];
    for (int i = 0; i < count; ++i)
        colors[i] = ToNative(elements[i]);
    camera.SetTargetBuffers(count, colors, ToNative(*depth));
}

// Shared by both cubemap calls. A missing camera raises, while a missing texture is only logged
// and gives false. The camera is resolved first, so it raises even when the texture is missing
// too.
bool RenderToCubemap(ScriptingObjectPtr self, Texture* texture, int faceMask)
{
    Camera& camera = GetNativeOrRaise<Camera>(self);
    if (texture == nullptr)
    {
        ErrorString("Cubemap must not be null");
        return false;
    }
    return camera.RenderToCubemap(texture, faceMask);
}

// A null or destroyed target becomes a null Texture here, which leads to the logged error and
// false rather than an exception.
bool RenderToCubemapRT(ScriptingObjectPtr self, ScriptingObjectPtr target, int faceMask)
{
    return RenderToCubemap(self, GetNativeOrNull<Texture>(target), faceMask);
}

bool RenderToCubemapTexture(ScriptingObjectPtr self, ScriptingObjectPtr cubemap, int faceMask)
{
    return RenderToCubemap(self, GetNativeOrNull<Texture>(cubemap), faceMask);
}

const ScriptingInternalCall kCalls[] = {
    {"DazazEngine.Camera::SetTargetBuffersImpl", &SetTargetBuffers},
    {"DazazEngine.Camera::SetTargetBuffersMRTImpl", &SetTargetBuffersMRT},
    {"DazazEngine.Camera::Internal_RenderToCubemapRT", &RenderToCubemapRT},
    {"DazazEngine.Camera::Internal_RenderToCubemapTexture", &RenderToCubemapTexture},
};
// kCalls is defined above it so that the table is ready when this object's constructor takes it
// during static initialisation.
const InternalCallGroup kGroup("DazazEngine.Camera", kCalls);
} // namespace CameraTargetBindingsDetail
