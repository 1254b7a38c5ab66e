// The native side of "DazazEngine.GL" immediate mode, matrices and device
// switches, of the inert "DazazEngine.Gizmos", and of the one-shot actions
// that "DazazEngine.RenderBufferHelper" reads and writes on its surface.

#include <cstdint>

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Immediate/RenderTargetSelection.h"
#include "Runtime/Graphics/Immediate/RenderingPluginEvents.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace GLBindings_cpp
{
// Takes the coordinates as plain values, where Vertex reads them through a pointer to the script's
// vector; both end in the same device call.
void Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}
void Vertex(const Vector3f* v)
{
    GetGfxDevice().ImmediateVertex(v->x, v->y, v->z);
}
// Reads four consecutive floats, so rgba must point at a whole colour.
void Color(const float* rgba)
{
    GetGfxDevice().ImmediateColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}
// No unit is named, unlike in the MultiTexCoord calls. The third coordinate is filled with 0, so
// TexCoord2(x, y) and TexCoord3(x, y, 0) send the same values.
void TexCoord2(float x, float y)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}
void TexCoord3(float x, float y, float z)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, z);
}
void TexCoord(const Vector3f* v)
{
    GetGfxDevice().ImmediateTexCoordAll(v->x, v->y, v->z);
}
// Sets the coordinate of the one unit given, again with 0 as the third component.
void MultiTexCoord2(int unit, float x, float y)
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
}
void MultiTexCoord3(int unit, float x, float y, float z)
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, z);
}
void MultiTexCoord(int unit, const Vector3f* v)
{
    GetGfxDevice().ImmediateTexCoord(unit, v->x, v->y, v->z);
}

// Translates the script's mode number into the device's primitive type. The accepted numbers have
// gaps: 0, 3 and 6 raise just like 8 or -1.
void BeginInternal(int mode)
{
    GfxPrimitiveType type;
    switch (mode)
    {
    case 1:
        type = kPrimitiveLines;
        break;
    case 2:
        type = kPrimitiveLineStrip;
        break;
    case 4:
        type = kPrimitiveTriangles;
        break;
    case 5:
        type = kPrimitiveTriangleStrip;
        break;
    case 7:
        type = kPrimitiveQuads;
        break;
    default:
        // type has no value on this path, so the code depends on the raise not returning.
        RaiseDazazException("Invalid mode for GL.Begin");
    }
    // The channels come from the record of the script's last pass, so the pass has to be set
    // before Begin. Zero and above go through unchanged; any negative value is sent as -1.
    const int channels = GetScriptSetPassRecord().channels;
    GetGfxDevice().ImmediateBegin(type, channels >= 0 ? channels : -1);
}

// The device refuses to draw without an applied pass and says so.
void End()
{
    GetGfxDevice().ImmediateEnd();
}

// A script's rectangle becomes whole pixels: one that is not finite is
// refused and the viewport stays; far-out values saturate instead of
// converting out of range.
void Viewport(const Rectf* rect)
{
    // One contract covers the whole rectangle: the check reads four floats starting at x, which
    // needs x, y, width and height to lie next to each other in Rectf.
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    if (!KeepsContract("GL.Viewport(pixelRect)", &rect->x, 4, finite))
        return;
    GfxRect pixels;
    // A value such as 3e9 does not fit an int, and a plain cast of it would be undefined
    // behaviour.
    pixels.x = SaturateToInt32(rect->x);
    pixels.y = SaturateToInt32(rect->y);
    pixels.width = SaturateToInt32(rect->width);
    pixels.height = SaturateToInt32(rect->height);
    GetGfxDevice().SetViewport(pixels);
}
// The matrix is passed on as the script gave it; the conversion in GetGPUProjectionMatrix is not
// applied here.
void LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    GetGfxDevice().SetProjectionMatrix(*matrix);
}
// The model-view matrix of scripts: view times world, as the device keeps it.
void GetModelview(Matrix4x4f* result)
{
    *result = GetGfxDevice().GetWorldViewMatrix();
}
// Writes the view matrix, while GetModelview reads the combined world-view matrix. The world
// factor is set separately, by MultMatrix.
void SetModelview(const Matrix4x4f* matrix)
{
    GetGfxDevice().SetViewMatrix(*matrix);
}
// The matrix replaces the world matrix: two calls with one matrix leave that
// matrix, not its square.
void MultMatrix(const Matrix4x4f* matrix)
{
    GetGfxDevice().SetWorldMatrix(*matrix);
}
void GetGPUProjectionMatrix(const Matrix4x4f* projection, bool renderIntoTexture, Matrix4x4f* result)
{
    *result = *projection;
    // The flip needs both conditions: drawing into a texture, and a device whose uvStartsAtBottom
    // is 0. With renderIntoTexture false it is off on every device.
    const bool flip = renderIntoTexture && GetGraphicsCaps().uvStartsAtBottom == 0;
    // Converts in place, which is why the input was copied into result first.
    GetGfxDevice().CalculateDeviceProjectionMatrix(*result, true, flip);
}
bool GetWireframe()
{
    return GetGfxDevice().GetWireframe();
}
void SetWireframe(bool value)
{
    GetGfxDevice().SetWireframe(value);
}
bool GetSRGBWrite()
{
    return GetGfxDevice().GetSRGBWrite();
}
void SetSRGBWrite(bool value)
{
    GetGfxDevice().SetSRGBWrite(value);
}
// The script's culling switch is the device's user backface mode; getter and setter use the same
// flag.
bool GetInvertCulling()
{
    return GetGfxDevice().GetUserBackfaceMode();
}
void SetInvertCulling(bool value)
{
    GetGfxDevice().SetUserBackfaceMode(value);
}
void ClearWithSkybox(bool clearDepth, ScriptingObjectPtr camera)
{
    // A camera without a native object is skipped silently; no exception reaches the script.
    if (Camera* target = GetNativeOrNull<Camera>(camera))
        target->ClearWithSkybox(clearDepth);
}
void Flush()
{
    GetGfxDevice().Flush();
}
void RenderTargetBarrier()
{
    GetGfxDevice().RenderTargetBarrier();
}
// The pointer comes from a script, so it goes through the registration check and not straight to
// the device.
void IssuePluginEventInternal(void* callback, int eventID)
{
    IssueRenderingPluginEvent(callback, eventID);
}

// Gizmos draw nothing in a player; the colour always reads white.
void GizmoLine(const Vector3f*, const Vector3f*) {}
void GizmoSphere(const Vector3f*, float) {}
// Writes all four components, so rgba must have room for four floats.
void GizmoColor(float* rgba)
{
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1.0f;
}
// The colour is dropped, so a script that sets red still reads back 1, 1, 1, 1.
void GizmoSetColor(const float*) {}
void GizmoSetMatrix(const Matrix4x4f*) {}

// Only a surface the engine made is touched: scripts may hand in any bits,
// and a surface released with its texture is no longer known.
RenderSurfaceBase* KnownSurface(RenderSurfaceBase* surface)
{
    // Raises instead of returning null, which lets the callers below dereference the result at
    // once.
    if (surface == nullptr || !IsKnownRenderSurface(surface))
        RaiseNullException("GetRef");
    return surface;
}
// Unpacks the surface from the script's record; the record pointer itself is read without a check.
RenderSurfaceBase* KnownSurface(const ScriptingRenderBuffer* buffer)
{
    return KnownSurface(buffer->surface);
}
// Reading does not use the action up. Selecting the surface as a target does, so after that this
// returns 0 until a script sets it again.
int GetLoadAction(const ScriptingRenderBuffer* buffer)
{
    return KnownSurface(buffer)->loadAction;
}
void SetLoadAction(const ScriptingRenderBuffer* buffer, int action)
{
    // Only the low eight bits are kept: 257 is stored as 1. The value waits on the surface until
    // the next selection takes it.
    KnownSurface(buffer)->loadAction = UInt8(action);
}
// Follows the same one-shot rule as the load action, as a selection takes and clears both
// together.
int GetStoreAction(const ScriptingRenderBuffer* buffer)
{
    return KnownSurface(buffer)->storeAction;
}
void SetStoreAction(const ScriptingRenderBuffer* buffer, int action)
{
    KnownSurface(buffer)->storeAction = UInt8(action);
}
// Scripts pass the surface as the pointer-sized integer of their record.
void GetNativeRenderBufferPtr(std::intptr_t surface, void** result)
{
    *result = nullptr;
    // result is already null here, so it holds no stale pointer if this raises.
    RenderSurfaceBase* known = KnownSurface(reinterpret_cast<RenderSurfaceBase*>(surface));
    *result = GetGfxDevice().GetNativeRenderSurfacePointer(RenderSurfaceHandle(known));
}

// Pairs each script method name with its function. The names that start with INTERNAL_ pass
// structs by pointer, the others pass plain values or object references, so a changed parameter
// list must be matched on the script side.
const ScriptingInternalCall kGLCalls[] = {
    {"DazazEngine.GL::Vertex3", &Vertex3},
    {"DazazEngine.GL::INTERNAL_CALL_Vertex", &Vertex},
    {"DazazEngine.GL::INTERNAL_CALL_Color", &Color},
    {"DazazEngine.GL::TexCoord2", &TexCoord2},
    {"DazazEngine.GL::TexCoord3", &TexCoord3},
    {"DazazEngine.GL::INTERNAL_CALL_TexCoord", &TexCoord},
    {"DazazEngine.GL::MultiTexCoord2", &MultiTexCoord2},
    {"DazazEngine.GL::MultiTexCoord3", &MultiTexCoord3},
    {"DazazEngine.GL::INTERNAL_CALL_MultiTexCoord", &MultiTexCoord},
    {"DazazEngine.GL::BeginInternal", &BeginInternal},
    {"DazazEngine.GL::End", &End},
    {"DazazEngine.GL::INTERNAL_CALL_Viewport", &Viewport},
    {"DazazEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", &LoadProjectionMatrix},
    {"DazazEngine.GL::INTERNAL_get_modelview", &GetModelview},
    {"DazazEngine.GL::INTERNAL_set_modelview", &SetModelview},
    {"DazazEngine.GL::INTERNAL_CALL_MultMatrix", &MultMatrix},
    {"DazazEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix", &GetGPUProjectionMatrix},
    {"DazazEngine.GL::get_wireframe", &GetWireframe},
    {"DazazEngine.GL::set_wireframe", &SetWireframe},
    {"DazazEngine.GL::get_sRGBWrite", &GetSRGBWrite},
    {"DazazEngine.GL::set_sRGBWrite", &SetSRGBWrite},
    {"DazazEngine.GL::get_invertCulling", &GetInvertCulling},
    {"DazazEngine.GL::set_invertCulling", &SetInvertCulling},
    {"DazazEngine.GL::ClearWithSkybox", &ClearWithSkybox},
    {"DazazEngine.GL::Flush", &Flush},
    {"DazazEngine.GL::RenderTargetBarrier", &RenderTargetBarrier},
    {"DazazEngine.GL::IssuePluginEventInternal", &IssuePluginEventInternal},
};
// Calls with the same parameters share one empty function: line, wire cube and cube all take two
// vectors, and both spheres take a vector and a float.
const ScriptingInternalCall kGizmosCalls[] = {
    {"DazazEngine.Gizmos::INTERNAL_CALL_DrawLine", &GizmoLine},
    {"DazazEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", &GizmoSphere},
    {"DazazEngine.Gizmos::INTERNAL_CALL_DrawSphere", &GizmoSphere},
    {"DazazEngine.Gizmos::INTERNAL_CALL_DrawWireCube", &GizmoLine},
    {"DazazEngine.Gizmos::INTERNAL_CALL_DrawCube", &GizmoLine},
    {"DazazEngine.Gizmos::INTERNAL_get_color", &GizmoColor},
    {"DazazEngine.Gizmos::INTERNAL_set_color", &GizmoSetColor},
    {"DazazEngine.Gizmos::INTERNAL_set_matrix", &GizmoSetMatrix},
};
const ScriptingInternalCall kRenderBufferCalls[] = {
    {"DazazEngine.RenderBufferHelper::GetLoadAction", &GetLoadAction},
    {"DazazEngine.RenderBufferHelper::SetLoadAction", &SetLoadAction},
    {"DazazEngine.RenderBufferHelper::GetStoreAction", &GetStoreAction},
    {"DazazEngine.RenderBufferHelper::SetStoreAction", &SetStoreAction},
    {"DazazEngine.RenderBufferHelper::INTERNAL_CALL_GetNativeRenderBufferPtr", &GetNativeRenderBufferPtr},
};
// The groups are built from the tables above during static initialisation, so they must stay below
// them. GraphicsImmediateBindings.cpp has a second group for the same GL class with its own calls.
const InternalCallGroup kGLGroup("DazazEngine.GL", kGLCalls);
const InternalCallGroup kGizmosGroup("DazazEngine.Gizmos", kGizmosCalls);
const InternalCallGroup kRenderBufferGroup("DazazEngine.RenderBufferHelper", kRenderBufferCalls);
} // namespace GLBindings_cpp
