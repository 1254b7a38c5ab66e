/*
 * Connects the script-visible camera and the legacy GUI components to the engine's native code.
 * CameraCalls holds one call object per native function, found by its managed signature, and the
 * methods below pass it the object plus the addresses of their value arguments. Setters whose
 * values could upset rendering use checked calls, which carry a short rule text for their
 * arguments. The Fire methods go the other way and invoke a callback held in a static field. The
 * DefineClass functions at the end publish the names scripts use, so a new member needs a call, a
 * body and a registration.
 */
#include "managed/engine/Camera.h"

#include "managed/engine/Cubemap.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/RenderBuffer.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace CameraCalls
{
// For calls whose arguments need no check. The template argument is the C++ signature with the
// object first; the text is the managed signature, in which a by-reference value has "&" and
// appears here as a pointer.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Script values that reach the camera's matrices, viewport and clear state:
// a NaN or an infinity would be drawn (or sort the camera lists) silently.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
using CommandBufferArray = System::ArrayOf<Rendering::CommandBuffer*>;
// For members of the managed class under their own name. An instance signature leaves the camera
// out, as in "DazazEngine.Camera::get_depth()", although the C++ side still passes it first.
#define CAMERA_CALL(name) "DazazEngine.Camera::" name
// For static managed wrappers, which name the camera as their first parameter. The parenthesis is
// left open on purpose: the user adds the remaining parameters and the closing one, so
// STATIC_CALL("ResetAspect") ")" yields
// "DazazEngine.Camera::INTERNAL_CALL_ResetAspect(DazazEngine.Camera)".
#define STATIC_CALL(name) "DazazEngine.Camera::INTERNAL_CALL_" name "(DazazEngine.Camera"
// Script-set settings: numbers must be inside their ranges and enumerations
// inside their values, or the camera keeps what it had. A field of view and an
// aspect are stored as given (one the render check skips is not drawn); clip
// planes and sizes stay where their squares are floats. A target display no
// device has is stored too: the camera draws on no display.
Call<float(Camera*)> get_fieldOfView(CAMERA_CALL("get_fieldOfView()"));
// [finite] refuses NaN and the infinities but sets no bounds, so zero and negative angles pass.
// The names get_fieldOfView and set_fieldOfView are not free to change: CAMERA_SETTING_BODIES
// pastes them together from the setting's name, and the same holds for the other calls spelled
// with an underscore.
Checked<void(Camera*, float)> set_fieldOfView(CAMERA_CALL("set_fieldOfView(System.Single)"), "[finite]");
Call<float(Camera*)> get_nearClipPlane(CAMERA_CALL("get_nearClipPlane()"));
// The range is symmetric, so the check is on magnitude and a negative near plane is accepted. It
// also does not compare the two planes with each other, since each is set on its own.
Checked<void(Camera*, float)> set_nearClipPlane(CAMERA_CALL("set_nearClipPlane(System.Single)"),
                                                "[range -world world]");
Call<float(Camera*)> get_farClipPlane(CAMERA_CALL("get_farClipPlane()"));
Checked<void(Camera*, float)> set_farClipPlane(CAMERA_CALL("set_farClipPlane(System.Single)"), "[range -world world]");
Call<float(Camera*)> get_orthographicSize(CAMERA_CALL("get_orthographicSize()"));
// Bounded like the clip planes, with negative sizes let through.
Checked<void(Camera*, float)> set_orthographicSize(CAMERA_CALL("set_orthographicSize(System.Single)"),
                                                   "[range -world world]");
Call<float(Camera*)> get_depth(CAMERA_CALL("get_depth()"));
// Depth decides the order in which cameras draw. A NaN compares false with everything, so one in a
// sort key would leave the lists without a consistent order.
Checked<void(Camera*, float)> set_depth(CAMERA_CALL("set_depth(System.Single)"), "[finite]");
Call<float(Camera*)> get_aspect(CAMERA_CALL("get_aspect()"));
// A script-set aspect is undone by CameraResetAspect, which has a native call of its own further
// down.
Checked<void(Camera*, float)> set_aspect(CAMERA_CALL("set_aspect(System.Single)"), "[finite]");
Call<float(Camera*)> get_stereoSeparation(CAMERA_CALL("get_stereoSeparation()"));
// Separation and convergence are distances, so they share the bounds of the clip planes and not
// the looser [finite].
Checked<void(Camera*, float)> set_stereoSeparation(CAMERA_CALL("set_stereoSeparation(System.Single)"),
                                                   "[range -world world]");
Call<float(Camera*)> get_stereoConvergence(CAMERA_CALL("get_stereoConvergence()"));
Checked<void(Camera*, float)> set_stereoConvergence(CAMERA_CALL("set_stereoConvergence(System.Single)"),
                                                    "[range -world world]");
Call<bool(Camera*)> get_orthographic(CAMERA_CALL("get_orthographic()"));
Call<void(Camera*, bool)> set_orthographic(CAMERA_CALL("set_orthographic(System.Boolean)"));
Call<bool(Camera*)> get_allowHDR(CAMERA_CALL("get_allowHDR()"));
Call<void(Camera*, bool)> set_allowHDR(CAMERA_CALL("set_allowHDR(System.Boolean)"));
Call<bool(Camera*)> get_forceIntoRenderTexture(CAMERA_CALL("get_forceIntoRenderTexture()"));
Call<void(Camera*, bool)> set_forceIntoRenderTexture(CAMERA_CALL("set_forceIntoRenderTexture(System.Boolean)"));
Call<bool(Camera*)> get_allowMSAA(CAMERA_CALL("get_allowMSAA()"));
Call<void(Camera*, bool)> set_allowMSAA(CAMERA_CALL("set_allowMSAA(System.Boolean)"));
Call<bool(Camera*)> get_useJitteredProjectionMatrixForTransparentRendering(
    CAMERA_CALL("get_useJitteredProjectionMatrixForTransparentRendering()"));
Call<void(Camera*, bool)> set_useJitteredProjectionMatrixForTransparentRendering(
    CAMERA_CALL("set_useJitteredProjectionMatrixForTransparentRendering(System.Boolean)"));
Call<bool(Camera*)> get_stereoMirrorMode(CAMERA_CALL("get_stereoMirrorMode()"));
Call<void(Camera*, bool)> set_stereoMirrorMode(CAMERA_CALL("set_stereoMirrorMode(System.Boolean)"));
Call<bool(Camera*)> get_useOcclusionCulling(CAMERA_CALL("get_useOcclusionCulling()"));
Call<void(Camera*, bool)> set_useOcclusionCulling(CAMERA_CALL("set_useOcclusionCulling(System.Boolean)"));
Call<bool(Camera*)> get_layerCullSpherical(CAMERA_CALL("get_layerCullSpherical()"));
Call<void(Camera*, bool)> set_layerCullSpherical(CAMERA_CALL("set_layerCullSpherical(System.Boolean)"));
Call<bool(Camera*)> get_clearStencilAfterLightingPass(CAMERA_CALL("get_clearStencilAfterLightingPass()"));
Call<void(Camera*, bool)>
    set_clearStencilAfterLightingPass(CAMERA_CALL("set_clearStencilAfterLightingPass(System.Boolean)"));
Call<int32_t(Camera*)> get_cullingMask(CAMERA_CALL("get_cullingMask()"));
// A mask uses all 32 bits of the int, so every value is meaningful and there is no range to check:
// -1 has all bits set and 0 none.
Call<void(Camera*, int32_t)> set_cullingMask(CAMERA_CALL("set_cullingMask(System.Int32)"));
Call<int32_t(Camera*)> get_eventMask(CAMERA_CALL("get_eventMask()"));
Call<void(Camera*, int32_t)> set_eventMask(CAMERA_CALL("set_eventMask(System.Int32)"));
Call<int32_t(Camera*)> get_targetDisplay(CAMERA_CALL("get_targetDisplay()"));
Call<void(Camera*, int32_t)> set_targetDisplay(CAMERA_CALL("set_targetDisplay(System.Int32)"));
Call<int32_t(Camera*)> get_renderingPath(CAMERA_CALL("get_renderingPath()"));
// The lower bound is -1, not 0, because this enumeration has a negative member. As with the other
// enumerations here, the value crosses as a plain int32_t while the managed text names the enum
// type, and both have to stay that way for the signature to match.
ro2ded::CheckedInternalCall<void(Camera*, int32_t)>
    set_renderingPath(CAMERA_CALL("set_renderingPath(DazazEngine.RenderingPath)"), "[range -1 3]");
Call<int32_t(Camera*)> get_opaqueSortMode(CAMERA_CALL("get_opaqueSortMode()"));
// Three values, 0 to 2; a cast integer such as 3 is refused.
ro2ded::CheckedInternalCall<void(Camera*, int32_t)>
    set_opaqueSortMode(CAMERA_CALL("set_opaqueSortMode(DazazEngine.Rendering.OpaqueSortMode)"), "[range 0 2]");
Call<int32_t(Camera*)> get_transparencySortMode(CAMERA_CALL("get_transparencySortMode()"));
// Four values, one more than the opaque sort mode above, so the two rules are not interchangeable.
ro2ded::CheckedInternalCall<void(Camera*, int32_t)>
    set_transparencySortMode(CAMERA_CALL("set_transparencySortMode(DazazEngine.TransparencySortMode)"), "[range 0 3]");
Call<int32_t(Camera*)> get_clearFlags(CAMERA_CALL("get_clearFlags()"));
// Starts at 1: zero is not a clear mode, so an enum left at its default of 0 is refused and does
// not reach the camera.
ro2ded::CheckedInternalCall<void(Camera*, int32_t)>
    set_clearFlags(CAMERA_CALL("set_clearFlags(DazazEngine.CameraClearFlags)"), "[range 1 4]");
Call<int32_t(Camera*)> get_cameraType(CAMERA_CALL("get_cameraType()"));
Call<void(Camera*, int32_t)> set_cameraType(CAMERA_CALL("set_cameraType(DazazEngine.CameraType)"));
Call<int32_t(Camera*)> get_stereoTargetEye(CAMERA_CALL("get_stereoTargetEye()"));
// A two-bit mask, so 0 to 3 covers neither, either and both bits.
ro2ded::CheckedInternalCall<void(Camera*, int32_t)>
    set_stereoTargetEye(CAMERA_CALL("set_stereoTargetEye(DazazEngine.StereoTargetEyeMask)"), "[range 0 3]");
// Read back as the same bits the setter below takes, so a script can add one flag by or-ing it
// into the current value: 1 | 4 = 5 stays within the range.
Call<int32_t(Camera*)> get_depthTextureMode(CAMERA_CALL("get_depthTextureMode()"));
// Depth, depth-normals and motion vectors: three flag bits.
Checked<void(Camera*, int32_t)> set_depthTextureMode(CAMERA_CALL("set_depthTextureMode(DazazEngine.DepthTextureMode)"),
                                                     "[range 0 7]");
// From here the values are structs and cross by address. The capital after get and set matters:
// CAMERA_VALUE_BODIES pastes get##Name and set##Name, so CameraGetTransparencySortAxis looks for
// exactly getTransparencySortAxis.
Call<void(Camera*, Vector3*)>
    getTransparencySortAxis(CAMERA_CALL("INTERNAL_get_transparencySortAxis(DazazEngine.Vector3&)"));
Checked<void(Camera*, Vector3*)>
    setTransparencySortAxis(CAMERA_CALL("INTERNAL_set_transparencySortAxis(DazazEngine.Vector3&)"), "[finite]");
Call<void(Camera*, Color*)> getBackgroundColor(CAMERA_CALL("INTERNAL_get_backgroundColor(DazazEngine.Color&)"));
// Colours are bounded only by being finite, so components above 1 or below 0 pass.
Checked<void(Camera*, Color*)> setBackgroundColor(CAMERA_CALL("INTERNAL_set_backgroundColor(DazazEngine.Color&)"),
                                                  "[finite]");
Call<void(Camera*, Rect*)> getRect(CAMERA_CALL("INTERNAL_get_rect(DazazEngine.Rect&)"));
// Negative coordinates are allowed, so a viewport may begin outside its target; the bound only
// keeps the numbers within what can be handled as pixels. Both rect setters use the same rule.
Checked<void(Camera*, Rect*)> setRect(CAMERA_CALL("INTERNAL_set_rect(DazazEngine.Rect&)"), "[range -pixels pixels]");
Call<void(Camera*, Rect*)> getPixelRect(CAMERA_CALL("INTERNAL_get_pixelRect(DazazEngine.Rect&)"));
Checked<void(Camera*, Rect*)> setPixelRect(CAMERA_CALL("INTERNAL_set_pixelRect(DazazEngine.Rect&)"),
                                           "[range -pixels pixels]");
Call<void(Camera*, Matrix4x4*)>
    getWorldToCameraMatrix(CAMERA_CALL("INTERNAL_get_worldToCameraMatrix(DazazEngine.Matrix4x4&)"));
// A matrix has sixteen floats and one NaN among them would spread to the points it transforms, so
// the matrix setters here all ask for finite values.
Checked<void(Camera*, Matrix4x4*)>
    setWorldToCameraMatrix(CAMERA_CALL("INTERNAL_set_worldToCameraMatrix(DazazEngine.Matrix4x4&)"), "[finite]");
Call<void(Camera*, Matrix4x4*)>
    getProjectionMatrix(CAMERA_CALL("INTERNAL_get_projectionMatrix(DazazEngine.Matrix4x4&)"));
Checked<void(Camera*, Matrix4x4*)>
    setProjectionMatrix(CAMERA_CALL("INTERNAL_set_projectionMatrix(DazazEngine.Matrix4x4&)"), "[finite]");
// Separate from the projection matrix above: a script that jitters its projection stores the
// steady version here, and the two are set independently.
Call<void(Camera*, Matrix4x4*)>
    getNonJitteredProjectionMatrix(CAMERA_CALL("INTERNAL_get_nonJitteredProjectionMatrix(DazazEngine.Matrix4x4&)"));
Checked<void(Camera*, Matrix4x4*)>
    setNonJitteredProjectionMatrix(CAMERA_CALL("INTERNAL_set_nonJitteredProjectionMatrix(DazazEngine.Matrix4x4&)"),
                                   "[finite]");
Call<void(Camera*, Matrix4x4*)> getCullingMatrix(CAMERA_CALL("INTERNAL_get_cullingMatrix(DazazEngine.Matrix4x4&)"));
// Undone by CameraResetCullingMatrix, as the view and projection matrices have resets of their
// own.
Checked<void(Camera*, Matrix4x4*)> setCullingMatrix(CAMERA_CALL("INTERNAL_set_cullingMatrix(DazazEngine.Matrix4x4&)"),
                                                    "[finite]");
// The six conversions share one shape: position in, result out through the last pointer. The rule
// text has one bracket per argument after the camera, in order; the result is output, hence [any].
// The text before a bracket names the method and parameter as scripts know them. The C++ names
// start with a capital because CAMERA_CONVERSION_BODY pastes them unchanged.
Checked<void(Camera*, Vector3*, Vector3*)>
    WorldToScreenPoint(STATIC_CALL("WorldToScreenPoint") ",DazazEngine.Vector3&,DazazEngine.Vector3&)",
                       "WorldToScreenPoint(position)[finite] [any]");
Checked<void(Camera*, Vector3*, Vector3*)>
    WorldToViewportPoint(STATIC_CALL("WorldToViewportPoint") ",DazazEngine.Vector3&,DazazEngine.Vector3&)",
                         "WorldToViewportPoint(position)[finite] [any]");
// The z of the position is checked along with x and y, as it takes part in the way back to world
// space.
Checked<void(Camera*, Vector3*, Vector3*)>
    ViewportToWorldPoint(STATIC_CALL("ViewportToWorldPoint") ",DazazEngine.Vector3&,DazazEngine.Vector3&)",
                         "ViewportToWorldPoint(position)[finite] [any]");
Checked<void(Camera*, Vector3*, Vector3*)>
    ScreenToWorldPoint(STATIC_CALL("ScreenToWorldPoint") ",DazazEngine.Vector3&,DazazEngine.Vector3&)",
                       "ScreenToWorldPoint(position)[finite] [any]");
Checked<void(Camera*, Vector3*, Vector3*)>
    ScreenToViewportPoint(STATIC_CALL("ScreenToViewportPoint") ",DazazEngine.Vector3&,DazazEngine.Vector3&)",
                          "ScreenToViewportPoint(position)[finite] [any]");
Checked<void(Camera*, Vector3*, Vector3*)>
    ViewportToScreenPoint(STATIC_CALL("ViewportToScreenPoint") ",DazazEngine.Vector3&,DazazEngine.Vector3&)",
                          "ViewportToScreenPoint(position)[finite] [any]");
// This matrix and the velocity have getters and no setters, so they are outside the value macro,
// which always makes a pair, and have bodies written out below.
Call<void(Camera*, Matrix4x4*)>
    getCameraToWorld(CAMERA_CALL("INTERNAL_get_cameraToWorldMatrix(DazazEngine.Matrix4x4&)"));
Call<void(Camera*, Vector3*)> getVelocity(CAMERA_CALL("INTERNAL_get_velocity(DazazEngine.Vector3&)"));
// Typed as the base Object*, while its setter takes a RenderTexture*; CameraGetTargetTexture does
// the narrowing for C++ callers.
Call<Object*(Camera*)> getTargetTexture(CAMERA_CALL("get_targetTexture()"));
Call<void(Camera*, RenderTexture*)> setTargetTexture(CAMERA_CALL("set_targetTexture(DazazEngine.RenderTexture)"));
// The distances cross as a managed float array, so there is no "&" in the setter's text: an array
// is a reference already.
Call<System::ArrayOf<float>*(Camera*)> getLayerCullDistances(CAMERA_CALL("get_layerCullDistances()"));
Call<void(Camera*, System::ArrayOf<float>*)>
    setLayerCullDistances(CAMERA_CALL("set_layerCullDistances(System.Single[])"));
// The path really in use, as opposed to the one asked for through set_renderingPath. This and the
// calls below it down to the active eye report state and have no setters.
Call<int32_t(Camera*)> getActualRenderingPath(CAMERA_CALL("get_actualRenderingPath()"));
Call<RenderTexture*(Camera*)> getActiveTexture(CAMERA_CALL("get_activeTexture()"));
Call<int32_t(Camera*)> getPixelWidth(CAMERA_CALL("get_pixelWidth()"));
Call<int32_t(Camera*)> getPixelHeight(CAMERA_CALL("get_pixelHeight()"));
Call<int32_t(Camera*)> getCommandBufferCount(CAMERA_CALL("get_commandBufferCount()"));
Call<bool(Camera*)> getStereoEnabled(CAMERA_CALL("get_stereoEnabled()"));
Call<int32_t(Camera*)> getStereoActiveEye(CAMERA_CALL("get_stereoActiveEye()"));
// These resets are static wrappers on the managed side, so the closing parenthesis after
// STATIC_CALL completes a parameter list that holds just the camera.
Call<void(Camera*)> resetWorldToCamera(STATIC_CALL("ResetWorldToCameraMatrix") ")");
Call<void(Camera*)> resetProjection(STATIC_CALL("ResetProjectionMatrix") ")");
Call<void(Camera*)> resetAspect(STATIC_CALL("ResetAspect") ")");
Call<void(Camera*)> resetReplacementShader(STATIC_CALL("ResetReplacementShader") ")");
Call<void(Camera*)> resetCullingMatrix(STATIC_CALL("ResetCullingMatrix") ")");
// The next three are instance methods there and use CAMERA_CALL. Swapping the macros would ask for
// a signature that does not exist.
Call<void(Camera*)> resetStereoView(CAMERA_CALL("ResetStereoViewMatrices()"));
Call<void(Camera*)> resetStereoProjection(CAMERA_CALL("ResetStereoProjectionMatrices()"));
Call<void(Camera*)> resetTransparencySort(CAMERA_CALL("ResetTransparencySortSettings()"));
// The slash in "Camera/StereoscopicEye" marks a nested type in a managed signature. On this side
// the eye is an int32_t, converted by the callers.
Call<void(Camera*, int32_t, Matrix4x4*)>
    getStereoView(STATIC_CALL("GetStereoViewMatrix") ",DazazEngine.Camera/StereoscopicEye,DazazEngine.Matrix4x4&)");
// Two arguments after the camera, so two brackets: the eye is left alone with [any] and the matrix
// must be finite. Dropping the first bracket would apply the matrix rule to the eye.
Checked<void(Camera*, int32_t, Matrix4x4*)>
    setStereoView(STATIC_CALL("SetStereoViewMatrix") ",DazazEngine.Camera/StereoscopicEye,DazazEngine.Matrix4x4&)",
                  "[any] SetStereoViewMatrix(matrix)[finite]");
Call<void(Camera*, int32_t, Matrix4x4*)> getStereoProjection(
    STATIC_CALL("GetStereoProjectionMatrix") ",DazazEngine.Camera/StereoscopicEye,DazazEngine.Matrix4x4&)");
Checked<void(Camera*, int32_t, Matrix4x4*)> setStereoProjection(
    STATIC_CALL("SetStereoProjectionMatrix") ",DazazEngine.Camera/StereoscopicEye,DazazEngine.Matrix4x4&)",
    "[any] SetStereoProjectionMatrix(matrix)[finite]");
// Both buffers are structs passed by reference, so the caller needs to have them in variables
// whose addresses it can give.
Call<void(Camera*, RenderBuffer*, RenderBuffer*)>
    setTargetBuffers(CAMERA_CALL("SetTargetBuffersImpl(DazazEngine.RenderBuffer&,DazazEngine.RenderBuffer&)"));
// The several-target form: the colour buffers come as a managed array and the single depth buffer
// by reference.
Call<void(Camera*, System::ArrayOf<RenderBuffer>*, RenderBuffer*)>
    setTargetBuffersMRT(CAMERA_CALL("SetTargetBuffersMRTImpl(DazazEngine.RenderBuffer[],DazazEngine.RenderBuffer&)"));
Call<void(Camera*)> render(CAMERA_CALL("Render()"));
// Takes its shader for one rendering, whereas setReplacementShader below keeps it on the camera
// until resetReplacementShader is called.
Call<void(Camera*, Shader*, System::String*)>
    renderWithShader(CAMERA_CALL("RenderWithShader(DazazEngine.Shader,System.String)"));
Call<void(Camera*, Shader*, System::String*)>
    setReplacementShader(CAMERA_CALL("SetReplacementShader(DazazEngine.Shader,System.String)"));
Call<void(Camera*)> renderDontRestore(CAMERA_CALL("RenderDontRestore()"));
Call<void(Camera*, Camera*)> copyFrom(CAMERA_CALL("CopyFrom(DazazEngine.Camera)"));
// A cubemap asset and a render texture have separate native functions. The overloads of
// CameraRenderToCubemap choose between them by the argument's type, and both return whether the
// rendering worked.
Call<bool(Camera*, Cubemap*, int32_t)>
    renderToCubemapTexture(CAMERA_CALL("Internal_RenderToCubemapTexture(DazazEngine.Cubemap,System.Int32)"));
Call<bool(Camera*, RenderTexture*, int32_t)>
    renderToCubemapRT(CAMERA_CALL("Internal_RenderToCubemapRT(DazazEngine.RenderTexture,System.Int32)"));
// CameraEvent runs from 0 to 22.
ro2ded::CheckedInternalCall<void(Camera*, int32_t, Rendering::CommandBuffer*)> addCommandBuffer(
    CAMERA_CALL("AddCommandBuffer(DazazEngine.Rendering.CameraEvent,DazazEngine.Rendering.CommandBuffer)"),
    "AddCommandBuffer(evt)[range 0 22] [any]");
// Uses the same event bounds as adding: 0 and 22 are accepted, -1 and 23 are not. The buffer
// itself is [any].
ro2ded::CheckedInternalCall<void(Camera*, int32_t, Rendering::CommandBuffer*)> removeCommandBuffer(
    CAMERA_CALL("RemoveCommandBuffer(DazazEngine.Rendering.CameraEvent,DazazEngine.Rendering.CommandBuffer)"),
    "RemoveCommandBuffer(evt)[range 0 22] [any]");
// Has no buffer argument, so its rule has a single bracket.
ro2ded::CheckedInternalCall<void(Camera*, int32_t)>
    removeCommandBuffers(CAMERA_CALL("RemoveCommandBuffers(DazazEngine.Rendering.CameraEvent)"),
                         "RemoveCommandBuffers(evt)[range 0 22]");
Call<void(Camera*)> removeAllCommandBuffers(CAMERA_CALL("RemoveAllCommandBuffers()"));
// Hands back a managed array of command buffers; CommandBufferArray is merely the short name for
// that type.
Call<CommandBufferArray*(Camera*, int32_t)>
    getCommandBuffers(CAMERA_CALL("GetCommandBuffers(DazazEngine.Rendering.CameraEvent)"));
// Like the point conversions, but the output is a whole Ray, an origin and a direction, written
// through the last pointer.
Checked<void(Camera*, Vector3*, Ray*)>
    viewportPointToRay(STATIC_CALL("ViewportPointToRay") ",DazazEngine.Vector3&,DazazEngine.Ray&)",
                       "ViewportPointToRay(position)[finite] [any]");
Checked<void(Camera*, Vector3*, Ray*)>
    screenPointToRay(STATIC_CALL("ScreenPointToRay") ",DazazEngine.Vector3&,DazazEngine.Ray&)",
                     "ScreenPointToRay(position)[finite] [any]");
// The eye picks one of the camera's two stereo projections, or the mono one
// (2): another value would read past them.
Checked<void(Camera*, Rect*, float, int32_t, System::ArrayOf<Vector3>*)> calculateFrustumCorners(
    STATIC_CALL("CalculateFrustumCornersInternal") ",DazazEngine.Rect&,System.Single,"
                                                   "DazazEngine.Camera/MonoOrStereoscopicEye,DazazEngine.Vector3[])",
    "CalculateFrustumCorners(viewport)[finite] CalculateFrustumCorners(z)[finite] "
    "CalculateFrustumCorners(eye)[range 0 2] [any]");
// Distance and layer mask go by value and the ray by reference. The hit object is the return
// value, so there is no output argument. The 2D form below has the same shape and a separate
// entry.
Call<GameObject*(Camera*, Ray*, float, int32_t)>
    raycastTry(STATIC_CALL("RaycastTry") ",DazazEngine.Ray&,System.Single,System.Int32)");
Call<GameObject*(Camera*, Ray*, float, int32_t)>
    raycastTry2D(STATIC_CALL("RaycastTry2D") ",DazazEngine.Ray&,System.Single,System.Int32)");
// Reads the clip plane from the first pointer and writes the finished matrix through the second.
Call<void(Camera*, Vector4*, Matrix4x4*)>
    calculateObliqueMatrix(STATIC_CALL("CalculateObliqueMatrix") ",DazazEngine.Vector4&,DazazEngine.Matrix4x4&)");
// Static members: from here to setupCurrent no camera object comes before the arguments, so an
// empty list in the text is an empty list here as well.
Call<Camera*()> getMain(CAMERA_CALL("get_main()"));
Call<Camera*()> getCurrent(CAMERA_CALL("get_current()"));
// Returns an array from the native side, while getAllCamerasInto fills one the script supplies,
// which lets a script reuse its array between frames.
Call<System::ArrayOf<Camera*>*()> getAllCameras(CAMERA_CALL("get_allCameras()"));
Call<int32_t()> allCamerasCount(CAMERA_CALL("get_allCamerasCount()"));
Call<int32_t(System::ArrayOf<Camera*>*)> getAllCamerasInto(CAMERA_CALL("GetAllCameras(DazazEngine.Camera[])"));
// The camera here is an ordinary argument of a static method, not the object the method is called
// on, and so appears in the managed text.
Call<void(Camera*)> setupCurrent(CAMERA_CALL("SetupCurrent(DazazEngine.Camera)"));
#undef STATIC_CALL
#undef CAMERA_CALL
// The GUI classes have their own names, so these signatures are written in full; the camera macros
// would put the wrong class in front.
Call<GUIElement*(GUILayer*, Vector3*)>
    hitTest("DazazEngine.GUILayer::INTERNAL_CALL_HitTest(DazazEngine.GUILayer,DazazEngine.Vector3&)");
// Position first, then the camera, which may be null: the overload without a camera passes
// nullptr.
Call<bool(GUIElement*, Vector3*, Camera*)> elementHitTest(
    "DazazEngine.GUIElement::INTERNAL_CALL_HitTest(DazazEngine.GUIElement,DazazEngine.Vector3&,DazazEngine.Camera)");
Call<Texture*(GUITexture*)> getGUITexture("DazazEngine.GUITexture::get_texture()");
Call<void(GUITexture*, Texture*)> setGUITexture("DazazEngine.GUITexture::set_texture(DazazEngine.Texture)");
Call<void(GUITexture*, Color*)> getGUITextureColor("DazazEngine.GUITexture::INTERNAL_get_color(DazazEngine.Color&)");
// A GUI texture's colour follows the same finite rule as the camera's background.
Checked<void(GUITexture*, Color*)> setGUITextureColor("DazazEngine.GUITexture::INTERNAL_set_color(DazazEngine.Color&)",
                                                      "[finite]");
// The camera comes before the output here, the reverse of the position-then-camera order in
// elementHitTest.
Call<void(GUIElement*, Camera*, Rect*)> elementScreenRect(
    "DazazEngine.GUIElement::INTERNAL_CALL_GetScreenRect(DazazEngine.GUIElement,DazazEngine.Camera,DazazEngine.Rect&)");
Call<void(GUITexture*, Rect*)> getPixelInset("DazazEngine.GUITexture::INTERNAL_get_pixelInset(DazazEngine.Rect&)");
Checked<void(GUITexture*, Rect*)> setPixelInset("DazazEngine.GUITexture::INTERNAL_set_pixelInset(DazazEngine.Rect&)",
                                                "[finite]");
// The border is a managed object and crosses as a pointer in both directions, without an "&" in
// the text.
Call<RectOffset*(GUITexture*)> getBorder("DazazEngine.GUITexture::get_border()");
Call<void(GUITexture*, RectOffset*)> setBorder("DazazEngine.GUITexture::set_border(DazazEngine.RectOffset)");
// Same joining as CAMERA_CALL, for the text element's class.
#define GUITEXT_CALL(name) "DazazEngine.GUIText::" name
Call<System::String*(GUIText*)> textGetText(GUITEXT_CALL("get_text()"));
Call<void(GUIText*, System::String*)> textSetText(GUITEXT_CALL("set_text(System.String)"));
Call<Material*(GUIText*)> textGetMaterial(GUITEXT_CALL("get_material()"));
Call<void(GUIText*, Material*)> textSetMaterial(GUITEXT_CALL("set_material(DazazEngine.Material)"));
// The getter is an instance method with an out parameter, while the matching setter is a static
// INTERNAL_CALL wrapper that lists the GUIText itself. The two texts differ for that reason and
// cannot be derived from one another.
Call<void(GUIText*, Vector2*)> textGetPixelOffset(GUITEXT_CALL("Internal_GetPixelOffset(DazazEngine.Vector2&)"));
// Numbers that reach the text's layout and placement must be finite, font
// sizes not negative (0 is the font's own), and styles, anchors and
// alignments among their values (the text cache reads anchor 9 as "any"), or
// the element keeps what it had.
Checked<void(GUIText*, Vector2*)>
    textSetPixelOffset(GUITEXT_CALL("INTERNAL_CALL_Internal_SetPixelOffset(DazazEngine.GUIText,DazazEngine.Vector2&)"),
                       "pixelOffset[finite]");
Call<Font*(GUIText*)> textGetFont(GUITEXT_CALL("get_font()"));
Call<void(GUIText*, Font*)> textSetFont(GUITEXT_CALL("set_font(DazazEngine.Font)"));
Call<int32_t(GUIText*)> textGetAlignment(GUITEXT_CALL("get_alignment()"));
// Three alignments, 0 to 2.
Checked<void(GUIText*, int32_t)> textSetAlignment(GUITEXT_CALL("set_alignment(DazazEngine.TextAlignment)"),
                                                  "[range 0 2]");
Call<int32_t(GUIText*)> textGetAnchor(GUITEXT_CALL("get_anchor()"));
// Nine anchors, 0 to 8, three rows by three columns. The bound must stay at 8, because the next
// value already has a meaning inside the text cache.
Checked<void(GUIText*, int32_t)> textSetAnchor(GUITEXT_CALL("set_anchor(DazazEngine.TextAnchor)"), "[range 0 8]");
Call<float(GUIText*)> textGetLineSpacing(GUITEXT_CALL("get_lineSpacing()"));
// Zero and negative spacing are finite and therefore pass; only NaN and the infinities are held
// back.
Checked<void(GUIText*, float)> textSetLineSpacing(GUITEXT_CALL("set_lineSpacing(System.Single)"), "[finite]");
Call<float(GUIText*)> textGetTabSize(GUITEXT_CALL("get_tabSize()"));
Checked<void(GUIText*, float)> textSetTabSize(GUITEXT_CALL("set_tabSize(System.Single)"), "[finite]");
Call<int32_t(GUIText*)> textGetFontSize(GUITEXT_CALL("get_fontSize()"));
// "inf" leaves the upper end open, so the check amounts to refusing negative sizes: 0 and 200
// pass, -1 does not.
Checked<void(GUIText*, int32_t)> textSetFontSize(GUITEXT_CALL("set_fontSize(System.Int32)"), "[range 0 inf]");
Call<int32_t(GUIText*)> textGetFontStyle(GUITEXT_CALL("get_fontStyle()"));
// Four styles, 0 to 3.
Checked<void(GUIText*, int32_t)> textSetFontStyle(GUITEXT_CALL("set_fontStyle(DazazEngine.FontStyle)"), "[range 0 3]");
Call<bool(GUIText*)> textGetRichText(GUITEXT_CALL("get_richText()"));
Call<void(GUIText*, bool)> textSetRichText(GUITEXT_CALL("set_richText(System.Boolean)"));
Call<void(GUIText*, Color*)> textGetColor(GUITEXT_CALL("INTERNAL_get_color(DazazEngine.Color&)"));
Checked<void(GUIText*, Color*)> textSetColor(GUITEXT_CALL("INTERNAL_set_color(DazazEngine.Color&)"), "[finite]");
#undef GUITEXT_CALL
} // namespace CameraCalls

// Writes the getter and setter of one plain setting. For (float, depth) it yields
// Camera::get_depth and Camera::set_depth, which forward to the CameraCalls objects of the same
// names. A list entry without such a pair of calls fails to compile.
#define CAMERA_SETTING_BODIES(T, name)                                                                                 \
    T Camera::get_##name()                                                                                             \
    {                                                                                                                  \
        return CameraCalls::get_##name(this);                                                                          \
    }                                                                                                                  \
    void Camera::set_##name(T value)                                                                                   \
    {                                                                                                                  \
        CameraCalls::set_##name(this, value);                                                                          \
    }
// The list is expanded with three macros in turn: plain settings here, then struct values that
// cross by address, then point conversions. Struct getters start from a zeroed local that the
// native call fills; struct setters pass the address of their own parameter. Each macro is
// undefined right after its use.
CAMERA_SETTINGS(CAMERA_SETTING_BODIES)
#undef CAMERA_SETTING_BODIES
#define CAMERA_VALUE_BODIES(T, name, Name)                                                                             \
    T Camera::CameraGet##Name()                                                                                        \
    {                                                                                                                  \
        T value{};                                                                                                     \
        CameraCalls::get##Name(this, &value);                                                                          \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Camera::CameraSet##Name(T value)                                                                              \
    {                                                                                                                  \
        CameraCalls::set##Name(this, &value);                                                                          \
    }
CAMERA_VALUE_SETTINGS(CAMERA_VALUE_BODIES)
#undef CAMERA_VALUE_BODIES
#define CAMERA_CONVERSION_BODY(Name)                                                                                   \
    Vector3 Camera::Camera##Name(Vector3 position)                                                                     \
    {                                                                                                                  \
        Vector3 result{};                                                                                              \
        CameraCalls::Name(this, &position, &result);                                                                   \
        return result;                                                                                                 \
    }
CAMERA_CONVERSIONS(CAMERA_CONVERSION_BODY)
#undef CAMERA_CONVERSION_BODY

// clang-format off
Object* Camera::get_targetTexture() { return CameraCalls::getTargetTexture(this); }
// The pointer is passed on as it is, null included.
void Camera::set_targetTexture(RenderTexture* value) { CameraCalls::setTargetTexture(this, value); }
// Narrows the base pointer that get_targetTexture returns, for C++ callers that want the render
// texture itself.
RenderTexture* Camera::CameraGetTargetTexture() { return ro2ded::As<RenderTexture>(get_targetTexture()); }
System::ArrayOf<float>* Camera::get_layerCullDistances() { return CameraCalls::getLayerCullDistances(this); }
// Passes the script's own array, with no length test on this side.
void Camera::set_layerCullDistances(System::ArrayOf<float>* value) { CameraCalls::setLayerCullDistances(this, value); }
int32_t Camera::get_actualRenderingPath() { return CameraCalls::getActualRenderingPath(this); }
RenderTexture* Camera::get_activeTexture() { return CameraCalls::getActiveTexture(this); }
int32_t Camera::get_pixelWidth() { return CameraCalls::getPixelWidth(this); }
int32_t Camera::get_pixelHeight() { return CameraCalls::getPixelHeight(this); }
int32_t Camera::get_commandBufferCount() { return CameraCalls::getCommandBufferCount(this); }
bool Camera::get_stereoEnabled() { return CameraCalls::getStereoEnabled(this); }
int32_t Camera::get_stereoActiveEye() { return CameraCalls::getStereoActiveEye(this); }
// Undoes a script-set view matrix. The resets below work alike: each clears one override and
// leaves the others in place, so a script that replaced several matrices has to reset each of
// them.
void Camera::CameraResetWorldToCameraMatrix() { CameraCalls::resetWorldToCamera(this); }
void Camera::CameraResetProjectionMatrix() { CameraCalls::resetProjection(this); }
void Camera::CameraResetAspect() { CameraCalls::resetAspect(this); }
void Camera::CameraResetReplacementShader() { CameraCalls::resetReplacementShader(this); }
void Camera::CameraResetCullingMatrix() { CameraCalls::resetCullingMatrix(this); }
void Camera::ResetStereoViewMatrices() { CameraCalls::resetStereoView(this); }
void Camera::ResetStereoProjectionMatrices() { CameraCalls::resetStereoProjection(this); }
void Camera::ResetTransparencySortSettings() { CameraCalls::resetTransparencySort(this); }
// Renders this camera at once, within the call. RenderDontRestore below is a separate native entry
// for callers that do without the restoring step.
void Camera::Render() { CameraCalls::render(this); }
void Camera::RenderWithShader(Shader* shader, System::String* replacementTag) { CameraCalls::renderWithShader(this, shader, replacementTag); }
// Lasts until CameraResetReplacementShader, unlike the shader given to RenderWithShader.
void Camera::SetReplacementShader(Shader* shader, System::String* replacementTag) { CameraCalls::setReplacementShader(this, shader, replacementTag); }
void Camera::RenderDontRestore() { CameraCalls::renderDontRestore(this); }
// The camera the method is called on is the destination and the argument is the source.
void Camera::CopyFrom(Camera* other) { CameraCalls::copyFrom(this, other); }
// Overload resolution on the first argument picks the native function: Cubemap* goes to the
// texture call and RenderTexture* to the render-texture one. A bare nullptr would be ambiguous
// between them.
bool Camera::CameraRenderToCubemap(Cubemap* cubemap, int32_t faceMask) { return CameraCalls::renderToCubemapTexture(this, cubemap, faceMask); }
bool Camera::CameraRenderToCubemap(RenderTexture* cubemap, int32_t faceMask) { return CameraCalls::renderToCubemapRT(this, cubemap, faceMask); }
// An event outside 0 to 22 is stopped by the checked call, so nothing is tested here.
void Camera::AddCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer) { CameraCalls::addCommandBuffer(this, evt, buffer); }
void Camera::RemoveCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer) { CameraCalls::removeCommandBuffer(this, evt, buffer); }
// Clears one event; RemoveAllCommandBuffers clears them all and so takes no argument.
void Camera::RemoveCommandBuffers(int32_t evt) { CameraCalls::removeCommandBuffers(this, evt); }
void Camera::RemoveAllCommandBuffers() { CameraCalls::removeAllCommandBuffers(this); }
System::ArrayOf<Rendering::CommandBuffer*>* Camera::GetCommandBuffers(int32_t evt) { return CameraCalls::getCommandBuffers(this, evt); }
// The ray arrives by value, so &ray is the address of this call's own copy and the caller's ray
// cannot change.
GameObject* Camera::CameraRaycastTry(Ray ray, float distance, int32_t layerMask) { return CameraCalls::raycastTry(this, &ray, distance, layerMask); }
GameObject* Camera::CameraRaycastTry2D(Ray ray, float distance, int32_t layerMask) { return CameraCalls::raycastTry2D(this, &ray, distance, layerMask); }
Camera* Camera::get_main() { return CameraCalls::getMain(); }
Camera* Camera::get_current() { return CameraCalls::getCurrent(); }
System::ArrayOf<Camera*>* Camera::get_allCameras() { return CameraCalls::getAllCameras(); }
int32_t Camera::get_allCamerasCount() { return CameraCalls::allCamerasCount(); }
// The script owns the array and the native side fills it; the int comes back unchanged from the
// native call.
int32_t Camera::GetAllCameras(System::ArrayOf<Camera*>* cameras) { return CameraCalls::getAllCamerasInto(cameras); }
// Passes the camera it is given and makes no use of an object of its own, in line with the static
// registration below.
void Camera::SetupCurrent(Camera* cur) { CameraCalls::setupCurrent(cur); }
// clang-format on

Matrix4x4 Camera::CameraGetCameraToWorldMatrix()
{
    // Starts zeroed, so if the native side writes nothing the caller gets a matrix of zeros and
    // not stack contents.
    Matrix4x4 value{};
    CameraCalls::getCameraToWorld(this, &value);
    return value;
}
Vector3 Camera::CameraGetVelocity()
{
    // The same out-parameter pattern as the matrix above.
    Vector3 value{};
    CameraCalls::getVelocity(this, &value);
    return value;
}
Matrix4x4 Camera::CameraGetStereoViewMatrix(StereoscopicEye eye)
{
    Matrix4x4 value{};
    // The eye becomes an int32_t because that is how the enum crosses: Left and Right are nested
    // managed enum values, and the C++ enum class does not convert by itself.
    CameraCalls::getStereoView(this, int32_t(eye), &value);
    return value;
}
void Camera::CameraSetStereoViewMatrix(StereoscopicEye eye, Matrix4x4 matrix)
{
    // The matrix is checked for finite values in the call; the parameter is already a copy, so its
    // address can be passed directly.
    CameraCalls::setStereoView(this, int32_t(eye), &matrix);
}
Matrix4x4 Camera::CameraGetStereoProjectionMatrix(StereoscopicEye eye)
{
    Matrix4x4 value{};
    // Reads the projection for one eye; the view matrix of that eye is a separate pair of methods.
    CameraCalls::getStereoProjection(this, int32_t(eye), &value);
    return value;
}
void Camera::CameraSetStereoProjectionMatrix(StereoscopicEye eye, Matrix4x4 matrix)
{
    // Overrides the projection of this eye alone, so a stereo script calls it once for each eye.
    CameraCalls::setStereoProjection(this, int32_t(eye), &matrix);
}
void Camera::CameraSetTargetBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
{
    // Both buffers are parameters of this function and live until the call returns, which is as
    // long as their addresses are needed here.
    CameraCalls::setTargetBuffers(this, &colorBuffer, &depthBuffer);
}
void Camera::CameraSetTargetBuffers(System::ArrayOf<RenderBuffer>* colorBuffers, RenderBuffer depthBuffer)
{
    // Chosen when the first argument is an array. The array pointer goes through unchanged, and
    // only the depth buffer needs its address taken.
    CameraCalls::setTargetBuffersMRT(this, colorBuffers, &depthBuffer);
}
Ray Camera::CameraViewportPointToRay(Vector3 position)
{
    Ray ray{};
    // Position in and ray out, both through addresses of locals. A position with a NaN is refused
    // by the checked call.
    CameraCalls::viewportPointToRay(this, &position, &ray);
    return ray;
}
Ray Camera::CameraScreenPointToRay(Vector3 position)
{
    Ray ray{};
    // Same steps as for viewport points, with the position in pixels instead of fractions of the
    // viewport.
    CameraCalls::screenPointToRay(this, &position, &ray);
    return ray;
}
void Camera::CameraCalculateFrustumCorners(Rect viewport, float z, MonoOrStereoscopicEye eye,
                                           System::ArrayOf<Vector3>* outCorners)
{
    // Must precede the length test, which reads through the pointer.
    if (outCorners == nullptr)
        ro2ded::RaiseArgumentNullException("outCorners");
    // The native side writes four corners, so the array has to hold at least four: a length of 3
    // raises, 4 passes, and a longer array is accepted as well.
    if (outCorners->get_Length() < 4)
        ro2ded::RaiseArgumentException("outCorners minimum size is 4", "outCorners");
    // Past this point the array is known to exist and to have room, which is the precondition of
    // the internal method.
    CameraCalculateFrustumCornersInternal(viewport, z, eye, outCorners);
}
void Camera::CameraCalculateFrustumCornersInternal(Rect viewport, float z, MonoOrStereoscopicEye eye,
                                                   System::ArrayOf<Vector3>* outCorners)
{
    // The remaining arguments are checked by the call: viewport and z must be finite and the eye
    // must be 0, 1 or 2. The corners are written into the script's array, so there is nothing to
    // copy back.
    CameraCalls::calculateFrustumCorners(this, &viewport, z, int32_t(eye), outCorners);
}
Matrix4x4 Camera::CameraCalculateObliqueMatrix(Vector4 clipPlane)
{
    Matrix4x4 value{};
    // The plane is read and the result written through separate locals, and the camera's own
    // projection is not assigned here; a script that wants the matrix in use has to set it.
    CameraCalls::calculateObliqueMatrix(this, &clipPlane, &value);
    return value;
}

GUIElement* GUILayer::GUILayerHitTest(Vector3 screenPosition)
{
    // Returns the element found by the layer. The position is passed by the address of this call's
    // copy.
    return CameraCalls::hitTest(this, &screenPosition);
}

bool GUIElement::GUIElementHitTest(Vector3 screenPosition, Camera* camera)
{
    // Asks about one element, where the layer's hit test searches for one.
    return CameraCalls::elementHitTest(this, &screenPosition, camera);
}
bool GUIElement::GUIElementHitTest(Vector3 screenPosition)
{
    // A null camera stands for "none given", so both script overloads end in the same native call.
    return GUIElementHitTest(screenPosition, nullptr);
}

System::String* GUIText::get_text()
{
    // The text is a managed string and crosses as a pointer, so the getter needs no local as the
    // struct getters below do.
    return CameraCalls::textGetText(this);
}
void GUIText::set_text(System::String* value)
{
    CameraCalls::textSetText(this, value);
}
Material* GUIText::get_material()
{
    return CameraCalls::textGetMaterial(this);
}
void GUIText::set_material(Material* value)
{
    // The material pointer is passed on without a test, so what null means is decided on the
    // native side.
    CameraCalls::textSetMaterial(this, value);
}
Vector2 GUIText::get_pixelOffset()
{
    Vector2 value{};
    // A Vector2 comes back through an out parameter; the zeroed local covers the case where
    // nothing is written.
    CameraCalls::textGetPixelOffset(this, &value);
    return value;
}
void GUIText::set_pixelOffset(Vector2 value)
{
    // Both components must be finite, or the old offset stays.
    CameraCalls::textSetPixelOffset(this, &value);
}
Font* GUIText::get_font()
{
    return CameraCalls::textGetFont(this);
}
void GUIText::set_font(Font* value)
{
    CameraCalls::textSetFont(this, value);
}
TextAlignment GUIText::get_alignment()
{
    // The call deals in int32_t, so the enum is restored here and taken apart again in the setter.
    // Anchor and font style work the same way.
    return static_cast<TextAlignment>(CameraCalls::textGetAlignment(this));
}
void GUIText::set_alignment(TextAlignment value)
{
    // An enum class can hold any int by a cast, which is why the range is tested in the call and
    // not assumed from the type.
    CameraCalls::textSetAlignment(this, static_cast<int32_t>(value));
}
TextAnchor GUIText::get_anchor()
{
    return static_cast<TextAnchor>(CameraCalls::textGetAnchor(this));
}
void GUIText::set_anchor(TextAnchor value)
{
    // A value of 9, for example one cast from a plain number, is stopped by the 0 to 8 rule and
    // the element keeps its anchor.
    CameraCalls::textSetAnchor(this, static_cast<int32_t>(value));
}
float GUIText::get_lineSpacing()
{
    return CameraCalls::textGetLineSpacing(this);
}
void GUIText::set_lineSpacing(float value)
{
    // Refused values leave the old spacing in place, so reading the property back shows whether a
    // set took effect.
    CameraCalls::textSetLineSpacing(this, value);
}
float GUIText::get_tabSize()
{
    return CameraCalls::textGetTabSize(this);
}
void GUIText::set_tabSize(float value)
{
    CameraCalls::textSetTabSize(this, value);
}
int32_t GUIText::get_fontSize()
{
    return CameraCalls::textGetFontSize(this);
}
void GUIText::set_fontSize(int32_t value)
{
    // Zero is a valid request for the font's own size; negative numbers are refused.
    CameraCalls::textSetFontSize(this, value);
}
FontStyle GUIText::get_fontStyle()
{
    return static_cast<FontStyle>(CameraCalls::textGetFontStyle(this));
}
void GUIText::set_fontStyle(FontStyle value)
{
    // Crosses as 0 to 3, the bounds of the checked call.
    CameraCalls::textSetFontStyle(this, static_cast<int32_t>(value));
}
bool GUIText::get_richText()
{
    return CameraCalls::textGetRichText(this);
}
void GUIText::set_richText(bool value)
{
    CameraCalls::textSetRichText(this, value);
}
Color GUIText::get_color()
{
    Color value{};
    // Zeroed first, so an unfilled result is transparent black.
    CameraCalls::textGetColor(this, &value);
    return value;
}
void GUIText::set_color(Color value)
{
    // All the components are checked together, so one NaN refuses the whole colour.
    CameraCalls::textSetColor(this, &value);
}

Rect GUIElement::GetScreenRect(Camera* camera)
{
    Rect rect{};
    // Mind the order: camera second, output last.
    CameraCalls::elementScreenRect(this, camera, &rect);
    return rect;
}
Rect GUIElement::GetScreenRect()
{
    // Same convention as the hit test: null means no particular camera.
    return GetScreenRect(nullptr);
}
Rect GUITexture::get_pixelInset()
{
    Rect rect{};
    // Inset and colour are the struct values of this class and use out parameters; texture and
    // border are objects and are returned directly.
    CameraCalls::getPixelInset(this, &rect);
    return rect;
}
void GUITexture::set_pixelInset(Rect value)
{
    // Finite is the only condition, so an inset with negative width or height passes.
    CameraCalls::setPixelInset(this, &value);
}
RectOffset* GUITexture::get_border()
{
    return CameraCalls::getBorder(this);
}
void GUITexture::set_border(RectOffset* value)
{
    // Takes the RectOffset object itself, not a copy of its four sides.
    CameraCalls::setBorder(this, value);
}

Texture* GUITexture::get_texture()
{
    return CameraCalls::getGUITexture(this);
}
void GUITexture::set_texture(Texture* value)
{
    // Accepts any Texture, since the parameter is the base class.
    CameraCalls::setGUITexture(this, value);
}
Color GUITexture::get_color()
{
    Color value{};
    CameraCalls::getGUITextureColor(this, &value);
    return value;
}
void GUITexture::set_color(Color value)
{
    // Passes the address of the parameter, so the caller's colour is out of reach of the native
    // side.
    CameraCalls::setGUITextureColor(this, &value);
}

void Camera::FireOnPreCull(Camera* camera)
{
    // The static field is read once into a local, so the handler that is tested is also the one
    // invoked. With no callback set the method does nothing. The same pattern serves all three
    // events, and they differ only in the field they read.
    if (CameraRenderCallback* handler = preCullCallback)
        handler->Invoke(camera);
}
void Camera::FireOnPreRender(Camera* camera)
{
    // A separate field from the culling one, so scripts can subscribe to either event alone.
    if (CameraRenderCallback* handler = preRenderCallback)
        handler->Invoke(camera);
}
void Camera::FireOnPostRender(Camera* camera)
{
    // The camera is handed to the handler so that one callback can serve several cameras and tell
    // them apart.
    if (CameraRenderCallback* handler = postRenderCallback)
        handler->Invoke(camera);
}

void CameraRenderCallback::DefineClass(ro2ded::ClassBuilder<CameraRenderCallback>& c)
{
    // A delegate type has standard members that DefineDelegate supplies, so only the assembly,
    // namespace and name are given here.
    DefineDelegate(c, kEngineAssembly, kEngineNamespace, "CameraRenderCallback");
}

void Camera::DefineClass(ro2ded::ClassBuilder<Camera>& c)
{
    using RT = RenderTexture*;
    // Publishes the camera to scripts. The left-hand names are the managed ones and must stay as
    // scripts were built against; the C++ names behind them often carry a Camera prefix. The
    // accessors made by the macros are not registered by them, so a setting added to a list also
    // needs its two lines here. SetTargetBuffers and RenderToCubemap are overloaded and need
    // casts, with RT as the short form of RenderTexture* to keep those lines readable.
    c.Name(kEngineAssembly, kEngineNamespace, "Camera")
        .Parent<Behaviour>()
        .Constructor<>()
        .StaticField("preCullCallback", &Camera::preCullCallback)
        .StaticField("preRenderCallback", &Camera::preRenderCallback)
        .StaticField("postRenderCallback", &Camera::postRenderCallback)
        .Method("FireOnPreCull", &Camera::FireOnPreCull)
        .Method("FireOnPreRender", &Camera::FireOnPreRender)
        .Method("FireOnPostRender", &Camera::FireOnPostRender)
        .Method("get_fieldOfView", &Camera::get_fieldOfView)
        .Method("set_fieldOfView", &Camera::set_fieldOfView)
        .Method("get_nearClipPlane", &Camera::get_nearClipPlane)
        .Method("set_nearClipPlane", &Camera::set_nearClipPlane)
        .Method("get_farClipPlane", &Camera::get_farClipPlane)
        .Method("set_farClipPlane", &Camera::set_farClipPlane)
        .Method("get_orthographicSize", &Camera::get_orthographicSize)
        .Method("set_orthographicSize", &Camera::set_orthographicSize)
        .Method("get_depth", &Camera::get_depth)
        .Method("set_depth", &Camera::set_depth)
        .Method("get_aspect", &Camera::get_aspect)
        .Method("set_aspect", &Camera::set_aspect)
        .Method("get_stereoSeparation", &Camera::get_stereoSeparation)
        .Method("set_stereoSeparation", &Camera::set_stereoSeparation)
        .Method("get_stereoConvergence", &Camera::get_stereoConvergence)
        .Method("set_stereoConvergence", &Camera::set_stereoConvergence)
        .Method("get_orthographic", &Camera::get_orthographic)
        .Method("set_orthographic", &Camera::set_orthographic)
        .Method("get_allowHDR", &Camera::get_allowHDR)
        .Method("set_allowHDR", &Camera::set_allowHDR)
        .Method("get_forceIntoRenderTexture", &Camera::get_forceIntoRenderTexture)
        .Method("set_forceIntoRenderTexture", &Camera::set_forceIntoRenderTexture)
        .Method("get_allowMSAA", &Camera::get_allowMSAA)
        .Method("set_allowMSAA", &Camera::set_allowMSAA)
        .Method("get_useJitteredProjectionMatrixForTransparentRendering",
                &Camera::get_useJitteredProjectionMatrixForTransparentRendering)
        .Method("set_useJitteredProjectionMatrixForTransparentRendering",
                &Camera::set_useJitteredProjectionMatrixForTransparentRendering)
        .Method("get_stereoMirrorMode", &Camera::get_stereoMirrorMode)
        .Method("set_stereoMirrorMode", &Camera::set_stereoMirrorMode)
        .Method("get_useOcclusionCulling", &Camera::get_useOcclusionCulling)
        .Method("set_useOcclusionCulling", &Camera::set_useOcclusionCulling)
        .Method("get_layerCullSpherical", &Camera::get_layerCullSpherical)
        .Method("set_layerCullSpherical", &Camera::set_layerCullSpherical)
        .Method("get_clearStencilAfterLightingPass", &Camera::get_clearStencilAfterLightingPass)
        .Method("set_clearStencilAfterLightingPass", &Camera::set_clearStencilAfterLightingPass)
        .Method("get_cullingMask", &Camera::get_cullingMask)
        .Method("set_cullingMask", &Camera::set_cullingMask)
        .Method("get_eventMask", &Camera::get_eventMask)
        .Method("set_eventMask", &Camera::set_eventMask)
        .Method("get_targetDisplay", &Camera::get_targetDisplay)
        .Method("set_targetDisplay", &Camera::set_targetDisplay)
        .Method("get_renderingPath", &Camera::get_renderingPath)
        .Method("set_renderingPath", &Camera::set_renderingPath)
        .Method("get_opaqueSortMode", &Camera::get_opaqueSortMode)
        .Method("set_opaqueSortMode", &Camera::set_opaqueSortMode)
        .Method("get_transparencySortMode", &Camera::get_transparencySortMode)
        .Method("set_transparencySortMode", &Camera::set_transparencySortMode)
        .Method("get_clearFlags", &Camera::get_clearFlags)
        .Method("set_clearFlags", &Camera::set_clearFlags)
        .Method("get_cameraType", &Camera::get_cameraType)
        .Method("set_cameraType", &Camera::set_cameraType)
        .Method("get_stereoTargetEye", &Camera::get_stereoTargetEye)
        .Method("set_stereoTargetEye", &Camera::set_stereoTargetEye)
        .Method("get_depthTextureMode", &Camera::get_depthTextureMode)
        .Method("set_depthTextureMode", &Camera::set_depthTextureMode)
        .Method("get_transparencySortAxis", &Camera::CameraGetTransparencySortAxis)
        .Method("set_transparencySortAxis", &Camera::CameraSetTransparencySortAxis)
        .Method("get_backgroundColor", &Camera::CameraGetBackgroundColor)
        .Method("set_backgroundColor", &Camera::CameraSetBackgroundColor)
        .Method("get_rect", &Camera::CameraGetRect)
        .Method("set_rect", &Camera::CameraSetRect)
        .Method("get_pixelRect", &Camera::CameraGetPixelRect)
        .Method("set_pixelRect", &Camera::CameraSetPixelRect)
        .Method("get_worldToCameraMatrix", &Camera::CameraGetWorldToCameraMatrix)
        .Method("set_worldToCameraMatrix", &Camera::CameraSetWorldToCameraMatrix)
        .Method("get_projectionMatrix", &Camera::CameraGetProjectionMatrix)
        .Method("set_projectionMatrix", &Camera::CameraSetProjectionMatrix)
        .Method("get_nonJitteredProjectionMatrix", &Camera::CameraGetNonJitteredProjectionMatrix)
        .Method("set_nonJitteredProjectionMatrix", &Camera::CameraSetNonJitteredProjectionMatrix)
        .Method("get_cullingMatrix", &Camera::CameraGetCullingMatrix)
        .Method("set_cullingMatrix", &Camera::CameraSetCullingMatrix)
        .Method("WorldToScreenPoint", &Camera::CameraWorldToScreenPoint)
        .Method("WorldToViewportPoint", &Camera::CameraWorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::CameraViewportToWorldPoint)
        .Method("ScreenToWorldPoint", &Camera::CameraScreenToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::CameraScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::CameraViewportToScreenPoint)
        .Method("get_targetTexture", &Camera::get_targetTexture)
        .Method("set_targetTexture", &Camera::set_targetTexture)
        .Method("get_layerCullDistances", &Camera::get_layerCullDistances)
        .Method("set_layerCullDistances", &Camera::set_layerCullDistances)
        .Method("get_actualRenderingPath", &Camera::get_actualRenderingPath)
        .Method("get_activeTexture", &Camera::get_activeTexture)
        .Method("get_pixelWidth", &Camera::get_pixelWidth)
        .Method("get_pixelHeight", &Camera::get_pixelHeight)
        .Method("get_commandBufferCount", &Camera::get_commandBufferCount)
        .Method("get_stereoEnabled", &Camera::get_stereoEnabled)
        .Method("get_stereoActiveEye", &Camera::get_stereoActiveEye)
        .Method("get_cameraToWorldMatrix", &Camera::CameraGetCameraToWorldMatrix)
        .Method("get_velocity", &Camera::CameraGetVelocity)
        .Method("ResetWorldToCameraMatrix", &Camera::CameraResetWorldToCameraMatrix)
        .Method("ResetProjectionMatrix", &Camera::CameraResetProjectionMatrix)
        .Method("ResetAspect", &Camera::CameraResetAspect)
        .Method("ResetReplacementShader", &Camera::CameraResetReplacementShader)
        .Method("ResetCullingMatrix", &Camera::CameraResetCullingMatrix)
        .Method("ResetStereoViewMatrices", &Camera::ResetStereoViewMatrices)
        .Method("ResetStereoProjectionMatrices", &Camera::ResetStereoProjectionMatrices)
        .Method("ResetTransparencySortSettings", &Camera::ResetTransparencySortSettings)
        .Method("GetStereoViewMatrix", &Camera::CameraGetStereoViewMatrix)
        .Method("SetStereoViewMatrix", &Camera::CameraSetStereoViewMatrix)
        .Method("GetStereoProjectionMatrix", &Camera::CameraGetStereoProjectionMatrix)
        .Method("SetStereoProjectionMatrix", &Camera::CameraSetStereoProjectionMatrix)
        .Method("SetTargetBuffers",
                static_cast<void (Camera::*)(RenderBuffer, RenderBuffer)>(&Camera::CameraSetTargetBuffers))
        .Method("SetTargetBuffers", static_cast<void (Camera::*)(System::ArrayOf<RenderBuffer>*, RenderBuffer)>(
                                        &Camera::CameraSetTargetBuffers))
        .Method("Render", &Camera::Render)
        .Method("RenderWithShader", &Camera::RenderWithShader)
        .Method("SetReplacementShader", &Camera::SetReplacementShader)
        .Method("RenderDontRestore", &Camera::RenderDontRestore)
        .Method("CopyFrom", &Camera::CopyFrom)
        .Method("RenderToCubemap", static_cast<bool (Camera::*)(Cubemap*)>(&Camera::CameraRenderToCubemap))
        .Method("RenderToCubemap", static_cast<bool (Camera::*)(Cubemap*, int32_t)>(&Camera::CameraRenderToCubemap))
        .Method("RenderToCubemap", static_cast<bool (Camera::*)(RT)>(&Camera::CameraRenderToCubemap))
        .Method("RenderToCubemap", static_cast<bool (Camera::*)(RT, int32_t)>(&Camera::CameraRenderToCubemap))
        .Method("AddCommandBuffer", &Camera::AddCommandBuffer)
        .Method("RemoveCommandBuffer", &Camera::RemoveCommandBuffer)
        .Method("RemoveCommandBuffers", &Camera::RemoveCommandBuffers)
        .Method("RemoveAllCommandBuffers", &Camera::RemoveAllCommandBuffers)
        .Method("GetCommandBuffers", &Camera::GetCommandBuffers)
        .Method("ViewportPointToRay", &Camera::CameraViewportPointToRay)
        .Method("ScreenPointToRay", &Camera::CameraScreenPointToRay)
        .Method("CalculateFrustumCorners", &Camera::CameraCalculateFrustumCorners)
        .Method("RaycastTry", &Camera::CameraRaycastTry)
        .Method("RaycastTry2D", &Camera::CameraRaycastTry2D)
        .Method("CalculateObliqueMatrix", &Camera::CameraCalculateObliqueMatrix)
        .Method("get_main", &Camera::get_main)
        .Method("get_current", &Camera::get_current)
        .Method("get_allCameras", &Camera::get_allCameras)
        .Method("get_allCamerasCount", &Camera::get_allCamerasCount)
        .Method("GetAllCameras", &Camera::GetAllCameras)
        .Method("SetupCurrent", &Camera::SetupCurrent);
}

void DefineClass(ro2ded::ClassBuilder<Camera::StereoscopicEye>& c)
{
    // A nested enum is registered under its outer class, giving the "Camera/StereoscopicEye" that
    // the stereo matrix signatures name.
    c.NestedIn<Camera>("StereoscopicEye")
        .Value("Left", Camera::StereoscopicEye::Left)
        .Value("Right", Camera::StereoscopicEye::Right);
}

void DefineClass(ro2ded::ClassBuilder<Camera::MonoOrStereoscopicEye>& c)
{
    // A type of its own because frustum corners can also be asked for without stereo. Mono is the
    // third value, the 2 that the rule of calculateFrustumCorners allows as its upper bound.
    c.NestedIn<Camera>("MonoOrStereoscopicEye")
        .Value("Left", Camera::MonoOrStereoscopicEye::Left)
        .Value("Right", Camera::MonoOrStereoscopicEye::Right)
        .Value("Mono", Camera::MonoOrStereoscopicEye::Mono);
}
void GUIElement::DefineClass(ro2ded::ClassBuilder<GUIElement>& c)
{
    // Abstract, so scripts cannot create a bare element; GUIText and GUITexture below name it as
    // their parent and inherit the hit test and the screen rect. Both of those come in two
    // overloads, hence the casts.
    c.Name(kEngineAssembly, kEngineNamespace, "GUIElement")
        .Parent<Behaviour>()
        .Abstract()
        .Method("HitTest", static_cast<bool (GUIElement::*)(Vector3, Camera*)>(&GUIElement::GUIElementHitTest))
        .Method("HitTest", static_cast<bool (GUIElement::*)(Vector3)>(&GUIElement::GUIElementHitTest))
        .Method("GetScreenRect", static_cast<Rect (GUIElement::*)(Camera*)>(&GUIElement::GetScreenRect))
        .Method("GetScreenRect", static_cast<Rect (GUIElement::*)()>(&GUIElement::GetScreenRect));
}
void GUIText::DefineClass(ro2ded::ClassBuilder<GUIText>& c)
{
    // Its properties are get and set pairs with a single overload each, so no casts are needed.
    // Hit testing is not listed here because it comes from the parent.
    c.Name(kEngineAssembly, kEngineNamespace, "GUIText")
        .Parent<GUIElement>()
        .Constructor<>()
        .Method("get_text", &GUIText::get_text)
        .Method("set_text", &GUIText::set_text)
        .Method("get_material", &GUIText::get_material)
        .Method("set_material", &GUIText::set_material)
        .Method("get_pixelOffset", &GUIText::get_pixelOffset)
        .Method("set_pixelOffset", &GUIText::set_pixelOffset)
        .Method("get_font", &GUIText::get_font)
        .Method("set_font", &GUIText::set_font)
        .Method("get_alignment", &GUIText::get_alignment)
        .Method("set_alignment", &GUIText::set_alignment)
        .Method("get_anchor", &GUIText::get_anchor)
        .Method("set_anchor", &GUIText::set_anchor)
        .Method("get_lineSpacing", &GUIText::get_lineSpacing)
        .Method("set_lineSpacing", &GUIText::set_lineSpacing)
        .Method("get_tabSize", &GUIText::get_tabSize)
        .Method("set_tabSize", &GUIText::set_tabSize)
        .Method("get_fontSize", &GUIText::get_fontSize)
        .Method("set_fontSize", &GUIText::set_fontSize)
        .Method("get_fontStyle", &GUIText::get_fontStyle)
        .Method("set_fontStyle", &GUIText::set_fontStyle)
        .Method("get_richText", &GUIText::get_richText)
        .Method("set_richText", &GUIText::set_richText)
        .Method("get_color", &GUIText::get_color)
        .Method("set_color", &GUIText::set_color);
}
void GUITexture::DefineClass(ro2ded::ClassBuilder<GUITexture>& c)
{
    // Like GUIText, a concrete child of GUIElement with a default constructor; the parent's four
    // methods are not repeated.
    c.Name(kEngineAssembly, kEngineNamespace, "GUITexture")
        .Parent<GUIElement>()
        .Constructor<>()
        .Method("get_texture", &GUITexture::get_texture)
        .Method("set_texture", &GUITexture::set_texture)
        .Method("get_color", &GUITexture::get_color)
        .Method("set_color", &GUITexture::set_color)
        .Method("get_pixelInset", &GUITexture::get_pixelInset)
        .Method("set_pixelInset", &GUITexture::set_pixelInset)
        .Method("get_border", &GUITexture::get_border)
        .Method("set_border", &GUITexture::set_border);
}
void GUILayer::DefineClass(ro2ded::ClassBuilder<GUILayer>& c)
{
    // Derives from Behaviour and not from GUIElement: it is the component that searches for
    // elements, not one of them.
    c.Name(kEngineAssembly, kEngineNamespace, "GUILayer")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("HitTest", &GUILayer::GUILayerHitTest);
}
} // namespace DazazEngine
