// The native side of the "DazazEngine.Camera" settings, matrices, rendering
// calls, point conversions, rays, frustum corners, ray casts and camera lists
// over the engine camera and its manager.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Geometry/RaycastHit.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/modules/IPhysics2D.h"
#include "Runtime/core/modules/IRaycast.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Array.h"

namespace CameraBindingsDetail
{
// GetMain compares a game object's tag with this number.
constexpr int kMainCameraTag = 5;
// The answer of GetStereoActiveEye. It lies outside the 0 and 1 that CheckedEye lets through, so a
// script cannot pass it back to the stereo matrix calls.
constexpr int kMonoEye = 2;

// The way from a script's camera to the native one. It raises rather than returning nothing, so
// the bindings can use the reference without a check of their own. Where a binding takes other
// arguments that need checking, Self mostly comes first, so a dead camera is reported before a bad
// argument.
Camera& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Camera>(self);
}

// --- Plain settings ----------------------------------------------------------------

#define CAMERA_FLOAT(name, getter, setter)                                                                             \
    float Get_##name(ScriptingObjectPtr self)                                                                          \
    {                                                                                                                  \
        return Self(self).getter();                                                                                    \
    }                                                                                                                  \
    void Set_##name(ScriptingObjectPtr self, float value)                                                              \
    {                                                                                                                  \
        Self(self).setter(value);                                                                                      \
    }
// The Get_ and Set_ prefixes are a contract with CAMERA_PAIR near the end, which pastes the same
// prefixes onto the same name. A setting renamed here must be renamed in the table too, or the
// table does not compile.
#define CAMERA_BOOL(name, getter, setter)                                                                              \
    bool Get_##name(ScriptingObjectPtr self)                                                                           \
    {                                                                                                                  \
        return Self(self).getter();                                                                                    \
    }                                                                                                                  \
    void Set_##name(ScriptingObjectPtr self, bool value)                                                               \
    {                                                                                                                  \
        Self(self).setter(value);                                                                                      \
    }
// The getter's result is cast because scripts see enums and masks alike as a plain int. A mask
// with all 32 bits set therefore reads as -1. The setter passes the script's int on unchanged, so
// any range rule has to be kept by the camera's own setter.
#define CAMERA_INT(name, getter, setter)                                                                               \
    int Get_##name(ScriptingObjectPtr self)                                                                            \
    {                                                                                                                  \
        return int(Self(self).getter());                                                                               \
    }                                                                                                                  \
    void Set_##name(ScriptingObjectPtr self, int value)                                                                \
    {                                                                                                                  \
        Self(self).setter(value);                                                                                      \
    }
// Each line expands to a getter and a setter. The near plane is written out by hand below because
// its setter has a rule, but it keeps the macro's naming so that CAMERA_PAIR still finds it.
CAMERA_FLOAT(fieldOfView, GetFieldOfView, SetFieldOfView)
// A perspective camera's near plane below 0.01 (or behind it) has no
// projection: the camera's consistency rule raises it to 0.01, here with a
// line, as a loaded camera's is. An orthographic one may look behind itself.
float Get_nearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}
void Set_nearClipPlane(ScriptingObjectPtr self, float value)
{
    Camera& camera = Self(self);
    constexpr float kLeast = 0.01f;
    // The projection kind is the one in force at this moment. A perspective camera given 0.001
    // gets 0.01 and a warning, one given exactly 0.01 gets it silently, and an orthographic camera
    // given -5 keeps -5.
    if (!camera.GetOrthographic() && value < kLeast)
    {
        // Written before value is overwritten, so the line shows what the script asked for. The
        // floats are widened to double to match %g.
        WarningString(FormatString("Camera.nearClipPlane: %g is below %g for a perspective camera; %g is used",
                                   double(value), double(kLeast), double(kLeast))
                          .c_str(),
                      camera.GetInstanceID());
        value = kLeast;
    }
    camera.SetNear(value);
}
// The script's name and the native one need not agree: allowHDR goes to GetHDR, and renderingPath
// reads the stored choice, while GetActualRenderingPath further down asks for the path in use. The
// macros are undefined after the list, so a new plain setting has to be added inside it.
CAMERA_FLOAT(farClipPlane, GetFar, SetFar)
CAMERA_FLOAT(orthographicSize, GetOrthographicSize, SetOrthographicSize)
CAMERA_FLOAT(depth, GetDepth, SetDepth)
CAMERA_FLOAT(aspect, GetAspect, SetAspect)
CAMERA_FLOAT(stereoSeparation, GetStereoSeparation, SetStereoSeparation)
CAMERA_FLOAT(stereoConvergence, GetStereoConvergence, SetStereoConvergence)
CAMERA_BOOL(orthographic, GetOrthographic, SetOrthographic)
CAMERA_BOOL(allowHDR, GetHDR, SetHDR)
CAMERA_BOOL(forceIntoRenderTexture, GetForceIntoRT, SetForceIntoRT)
CAMERA_BOOL(allowMSAA, GetAllowMSAA, SetAllowMSAA)
CAMERA_BOOL(useJitteredProjectionMatrixForTransparentRendering, GetUseJitteredProjectionForTransparent,
            SetUseJitteredProjectionForTransparent)
CAMERA_BOOL(stereoMirrorMode, GetStereoMirrorMode, SetStereoMirrorMode)
CAMERA_BOOL(useOcclusionCulling, GetUseOcclusionCulling, SetUseOcclusionCulling)
CAMERA_BOOL(layerCullSpherical, GetLayerCullSpherical, SetLayerCullSpherical)
CAMERA_BOOL(clearStencilAfterLightingPass, GetClearStencilAfterLightingPass, SetClearStencilAfterLightingPass)
CAMERA_INT(cullingMask, GetCullingMask, SetCullingMask)
CAMERA_INT(eventMask, GetEventMask, SetEventMask)
CAMERA_INT(targetDisplay, GetTargetDisplay, SetTargetDisplay)
CAMERA_INT(renderingPath, GetStoredRenderingPath, SetRenderingPath)
CAMERA_INT(opaqueSortMode, GetOpaqueSortMode, SetOpaqueSortMode)
CAMERA_INT(transparencySortMode, GetTransparencySortMode, SetTransparencySortMode)
CAMERA_INT(clearFlags, GetClearFlags, SetClearFlags)
CAMERA_INT(cameraType, GetCameraType, SetCameraType)
CAMERA_INT(stereoTargetEye, GetStereoTargetEye, SetStereoTargetEye)
CAMERA_INT(depthTextureMode, GetDepthTextureMode, SetDepthTextureMode)
#undef CAMERA_INT
#undef CAMERA_BOOL
#undef CAMERA_FLOAT

// --- Value settings ------------------------------------------------------------------

void GetTransparencySortAxis(ScriptingObjectPtr self, Vector3f* out)
{
    *out = Self(self).GetTransparencySortAxis();
}
// Structs cross the script boundary by pointer: a setter reads through value, and a getter writes
// its result through out. Both pointers must be valid, since they are dereferenced directly. This
// holds for the vectors, colours, rectangles and matrices that follow.
void SetTransparencySortAxis(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetTransparencySortAxis(*value);
}
void GetBackgroundColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    *out = Self(self).GetBackgroundColor();
}
void SetBackgroundColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    Self(self).SetBackgroundColor(*value);
}
void GetRect(ScriptingObjectPtr self, Rectf* out)
{
    *out = Self(self).GetNormalizedViewportRect();
}
// This rectangle is in normalized viewport units, while SetPixelRect takes pixels. The two go to
// different camera setters, so the units must not be mixed.
void SetRect(ScriptingObjectPtr self, const Rectf* value)
{
    Self(self).SetNormalizedViewportRect(*value);
}
// The script reads the viewport unrounded; pixelWidth and pixelHeight are the
// rounded sizes.
void GetPixelRect(ScriptingObjectPtr self, Rectf* out)
{
    *out = Self(self).GetScreenViewportRect();
}
void SetPixelRect(ScriptingObjectPtr self, const Rectf* value)
{
    Self(self).SetPixelRect(*value);
}
void GetWorldToCameraMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    *out = Self(self).GetWorldToCameraMatrix();
}
void SetWorldToCameraMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    Self(self).SetWorldToCameraMatrix(*value);
}
// CalculateObliqueMatrix starts from this same projection.
void GetProjectionMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    *out = Self(self).GetProjectionMatrix();
}
void SetProjectionMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    Self(self).SetProjectionMatrix(*value);
}
void GetNonJitteredProjectionMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    *out = Self(self).GetNonJitteredProjectionMatrix();
}
void SetNonJitteredProjectionMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    Self(self).SetNonJitteredProjectionMatrix(*value);
}
void GetCullingMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    *out = Self(self).GetCullingMatrix();
}
void SetCullingMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    Self(self).SetCullingMatrix(*value);
}
// Has no setter in the table: scripts can only read it, as with the velocity below.
void GetCameraToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* out)
{
    *out = Self(self).GetCameraToWorldMatrix();
}
void GetVelocity(ScriptingObjectPtr self, Vector3f* out)
{
    *out = Self(self).GetVelocity();
}

// --- Targets, layers and read-only state -------------------------------------------------

ScriptingObjectPtr GetTargetTexture(ScriptingObjectPtr self)
{
    // The target that was assigned to the camera, where GetActiveTexture reports the one it
    // currently renders to. The two are separate queries and may differ.
    return GetScriptingWrapper(Self(self).GetTargetTexture());
}
void SetTargetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // GetNativeOrNull rather than the raising lookup, because null is a legal argument here: it
    // hands the camera a null target.
    Self(self).SetTargetTexture(GetNativeOrNull<RenderTexture>(texture));
}
ScriptingObjectPtr GetActiveTexture(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(Self(self).GetCurrentTargetTexture());
}
ScriptingArrayPtr GetLayerCullDistances(ScriptingObjectPtr self)
{
    // The camera fills a local buffer that is then copied into a new managed array. A script that
    // changes an element of the returned array changes only its copy; it has to assign the whole
    // array back for the camera to notice.
    float distances[Camera::kLayerCount];
    Self(self).GetLayerCullDistances(distances);
    System::Array* array = System::Array::CreateInstance(ro2ded::ClassOf<float>(), Camera::kLayerCount);
    // One block copy is enough because the array was just created with the same element type and
    // the same count as the buffer.
    std::memcpy(array->GetElementAddress(0), distances, sizeof(distances));
    return array;
}
void SetLayerCullDistances(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Camera& camera = Self(self);
    // The checks run from the reference to the length, the element size and the values, since each
    // one relies on those before it. Nothing reaches the camera until all have passed.
    ScriptingNullCheck(values);
    // The length must match exactly, not just suffice: the camera takes a bare pointer and no
    // count, so a shorter array would be read past its end.
    if (values->get_Length() != Camera::kLayerCount)
        RaiseDazazException(" Array needs to contain exactly 32 floats for layerCullDistances.");
    // The right count is not enough. 32 one-byte elements hold 32 bytes, while the read below
    // covers 32 floats, or 128 bytes.
    if (values->GetElementSize() != sizeof(float))
        RaiseArgumentException("layerCullDistances takes an array of floats");
    // A distance that is not a number culls every renderer of its layer
    // without a word.
    const float* distances = static_cast<const float*>(values->GetElementAddress(0));
    // The contract covers the whole array at once, so a single infinite or not-a-number distance
    // refuses all 32 and the camera keeps its former distances. The script sees no exception, only
    // a plain return.
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    if (!KeepsContract("Camera.layerCullDistances", distances, Camera::kLayerCount, finite, camera.GetInstanceID()))
        return;
    camera.SetLayerCullDistances(distances);
}
int GetActualRenderingPath(ScriptingObjectPtr self)
{
    // Get_renderingPath returns the stored setting instead; a script that wants to know what is
    // really used comes here.
    return Self(self).GetRenderingPath();
}
int GetPixelWidth(ScriptingObjectPtr self)
{
    // Comes from the camera's own rounding, so it can differ from the width of the rectangle that
    // GetPixelRect returns.
    return Self(self).GetPixelWidth();
}
int GetPixelHeight(ScriptingObjectPtr self)
{
    return Self(self).GetPixelHeight();
}
bool GetStereoEnabled(ScriptingObjectPtr self)
{
    return Self(self).GetStereoEnabled();
}
// The device renders one eye-less view.
int GetStereoActiveEye(ScriptingObjectPtr self)
{
    // Called only for its check: a dead camera raises here as in the other getters, although the
    // answer does not depend on the camera.
    Self(self);
    return kMonoEye;
}

// --- Resets and stereo matrices ------------------------------------------------------------

void ResetWorldToCameraMatrix(ScriptingObjectPtr self)
{
    Self(self).ResetWorldToCameraMatrix();
}
void ResetProjectionMatrix(ScriptingObjectPtr self)
{
    Self(self).ResetProjectionMatrix();
}
void ResetAspect(ScriptingObjectPtr self)
{
    Self(self).ResetAspect();
}
void ResetReplacementShader(ScriptingObjectPtr self)
{
    Self(self).ResetReplacementShader();
}
void ResetCullingMatrix(ScriptingObjectPtr self)
{
    Self(self).ResetCullingMatrix();
}
void ResetStereoViewMatrices(ScriptingObjectPtr self)
{
    Self(self).ResetStereoViewMatrices();
}
void ResetStereoProjectionMatrices(ScriptingObjectPtr self)
{
    Self(self).ResetStereoProjectionMatrices();
}
void ResetTransparencySortSettings(ScriptingObjectPtr self)
{
    Self(self).ResetTransparencySortSettings();
}
// Only the left (0) and right (1) eye hold matrices: another eye from a script
// would index past them, so it raises rather than reading or writing beside.
int CheckedEye(int eye)
{
    if (eye != 0 && eye != 1)
        RaiseArgumentException("Invalid stereoscopic eye %d", eye);
    return eye;
}
void GetStereoViewMatrix(ScriptingObjectPtr self, int eye, Matrix4x4f* out)
{
    *out = Self(self).GetStereoViewMatrix(CheckedEye(eye));
}
void SetStereoViewMatrix(ScriptingObjectPtr self, int eye, const Matrix4x4f* value)
{
    // The matrix is stored only after the eye has passed the check. Eye 2, which
    // GetStereoActiveEye reports, raises here.
    Self(self).SetStereoViewMatrix(CheckedEye(eye), *value);
}
void GetStereoProjectionMatrix(ScriptingObjectPtr self, int eye, Matrix4x4f* out)
{
    *out = Self(self).GetStereoProjectionMatrix(CheckedEye(eye));
}
void SetStereoProjectionMatrix(ScriptingObjectPtr self, int eye, const Matrix4x4f* value)
{
    // Uses the same eye check as the view matrices, so the two sets accept the same indices.
    Self(self).SetStereoProjectionMatrix(CheckedEye(eye), *value);
}

// --- Rendering calls ----------------------------------------------------------------------------

// A script render sets the camera's viewport and target like a frame render.
void Render(ScriptingObjectPtr self)
{
    // No replacement shader is passed for this render.
    Self(self).StandaloneRender(Camera::kRenderFlagSetViewport, nullptr, "");
}
void RenderWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ScriptingStringPtr tag)
{
    Camera& camera = Self(self);
    // A refused tag is no tag, as a null one is.
    core::string replacementTag;
    // Self has already run, so a dead camera raises before the tag is converted or complained
    // about.
    ScriptingStringToCoreStringChecked(tag, "Camera.RenderWithShader", "tag", replacementTag);
    // Shader and tag are arguments of this one render, where SetReplacementShader gives them to
    // the camera itself. A null shader is passed on as null.
    camera.StandaloneRender(Camera::kRenderFlagSetViewport, GetNativeOrNull<Shader>(shader), replacementTag.c_str());
}
void SetReplacementShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ScriptingStringPtr tag)
{
    Camera& camera = Self(self);
    core::string replacementTag;
    ScriptingStringToCoreStringChecked(tag, "Camera.SetReplacementShader", "tag", replacementTag);
    // The characters belong to replacementTag and die with it on return, so whatever keeps the tag
    // beyond this call needs its own copy.
    camera.SetReplacementShader(GetNativeOrNull<Shader>(shader), replacementTag.c_str());
}
void RenderDontRestore(ScriptingObjectPtr self)
{
    // The same render as Render with one more flag; the flags are bits and are combined with or.
    // The viewport flag has to stay, or this call would no longer set the viewport as Render does.
    Self(self).StandaloneRender(Camera::kRenderFlagSetViewport | Camera::kRenderFlagDontRestoreState, nullptr, "");
}
void CopyFrom(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    Camera& camera = Self(self);
    Camera* source = GetNativeOrNull<Camera>(other);
    // A missing source is logged against this camera and leaves it unchanged. Unlike a missing
    // self, it does not raise, so the script carries on.
    if (source == nullptr)
    {
        ErrorString("Camera to copy from must not be null", camera.GetInstanceID());
        return;
    }
    camera.CopyFrom(source);
}

// --- Conversions, rays and frustum corners -------------------------------------------------------

void WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f* p, Vector3f* out)
{
    *out = Self(self).WorldToScreenPoint(*p);
}
// The conversions keep to one pattern: the point comes in through p, the camera does the
// arithmetic and the result goes out through out. Only the spaces differ, so the name in the table
// and the camera method called must agree.
void WorldToViewportPoint(ScriptingObjectPtr self, const Vector3f* p, Vector3f* out)
{
    *out = Self(self).WorldToViewportPoint(*p);
}
void ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f* p, Vector3f* out)
{
    *out = Self(self).ViewportToWorldPoint(*p);
}
void ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* p, Vector3f* out)
{
    *out = Self(self).ScreenToWorldPoint(*p);
}
void ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* p, Vector3f* out)
{
    *out = Self(self).ScreenToViewportPoint(*p);
}
void ViewportToScreenPoint(ScriptingObjectPtr self, const Vector3f* p, Vector3f* out)
{
    *out = Self(self).ViewportToScreenPoint(*p);
}
// The two ray calls return an origin and a direction through out. RaycastTry and RaycastTry2D
// accept such a ray, and normalize its direction themselves.
void ViewportPointToRay(ScriptingObjectPtr self, const Vector3f* p, Ray* out)
{
    *out = Self(self).ViewportPointToRay(*p);
}
void ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* p, Ray* out)
{
    *out = Self(self).ScreenPointToRay(*p);
}
// The corners go straight into the caller's array, so it must hold four.
void CalculateFrustumCornersInternal(ScriptingObjectPtr self, const Rectf* viewport, float z, int eye,
                                     ScriptingArrayPtr corners)
{
    Camera& camera = Self(self);
    if (corners == nullptr)
        RaiseArgumentNullException("outCorners");
    // The length alone would not do: four 4-byte elements hold 16 bytes, while four corners take
    // 48. A longer array is accepted, and the elements after the fourth are not meant to be
    // written.
    if (corners->get_Length() < 4 || corners->GetElementSize() != sizeof(Vector3f))
        RaiseArgumentException("outCorners must hold at least 4 Vector3 values");
    camera.CalculateFrustumCorners(*viewport, z, eye, static_cast<Vector3f*>(corners->GetElementAddress(0)));
}

// Ray casts need a physics module; with none installed nothing is hit. The
// camera's own masks choose the layers (never the ignore-raycast layer); the
// mask argument takes no part.
ScriptingObjectPtr RaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance, int layerMask)
{
    Camera& camera = Self(self);
    (void)layerMask;
    IRaycast* raycast = GetPhysicsRaycast();
    // A zero, negative or vanishingly small distance counts as a miss, as does an absent physics
    // module. The script gets null in both cases, not an exception.
    if (distance < 1.1920929e-7f || raycast == nullptr)
        return nullptr;
    const float length = Magnitude(ray->direction);
    // Guards the division below: a direction of almost no length points nowhere and is treated as
    // a miss.
    if (length <= 0.00001f)
        return nullptr;
    // With a unit direction, distance is a length in world units. A direction of (0, 0, 2) becomes
    // (0, 0, 1); left as it was, its length could stretch the reach of the cast.
    const Ray unit(ray->origin, ray->direction / length);
    // A layer must be both drawn and open to events by this camera. With a culling mask of all
    // ones and an event mask of 5 (layers 0 and 2), clearing bit 2 leaves 1, so only layer 0 can
    // be hit.
    const int mask = static_cast<int>(camera.GetCullingMask() & camera.GetEventMask() & ~(1u << 2));
    RaycastHit hit{};
    if (!raycast->Raycast(unit, mask, 0, hit, distance))
        return nullptr;
    GameObject* hitObject = raycast->GetHitGameObject(hit);
    // A hit that leads to no game object is reported as no hit.
    return hitObject != nullptr ? GetScriptingWrapper(hitObject) : nullptr;
}
ScriptingObjectPtr RaycastTry2D(ScriptingObjectPtr self, const Ray* ray, float distance, int layerMask)
{
    Camera& camera = Self(self);
    (void)layerMask;
    // The 2D cast follows RaycastTry step by step but asks a separate module, so one of them can
    // be present without the other. A change to the distance, direction or mask rules belongs in
    // both.
    IPhysics2D* physics = GetPhysics2DModule();
    if (distance < 1.1920929e-7f || physics == nullptr)
        return nullptr;
    const float length = Magnitude(ray->direction);
    if (length <= 0.00001f)
        return nullptr;
    const Ray unit(ray->origin, ray->direction / length);
    const int mask = static_cast<int>(camera.GetCullingMask() & camera.GetEventMask() & ~(1u << 2));
    Collider2D* collider = nullptr;
    // The query answers with a collider, which is turned into its game object below. The pointer
    // is used only after the query reports success.
    if (!physics->GetRayIntersectionHit(unit, distance, mask, &collider))
        return nullptr;
    GameObject* hitObject = physics->GetHitGameObject(collider);
    return hitObject != nullptr ? GetScriptingWrapper(hitObject) : nullptr;
}

// Unlike std::copysign, this gives 0 for zero. CalculateObliqueMatrix relies on that: a plane that
// does not lean along x or y gets the middle of that axis instead of a corner.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}
// The projection with its near plane moved onto the clip plane.
void CalculateObliqueMatrix(ScriptingObjectPtr self, const Vector4f* plane, Matrix4x4f* out)
{
    // A copy, so the camera keeps its own projection. The script receives the result and has to
    // set it itself if the camera is to use it.
    Matrix4x4f projection = Self(self).GetProjectionMatrix();
    Matrix4x4f inverse;
    Matrix4x4f::Invert(projection, inverse);
    // A point on the far side of the clip volume, at depth 1, chosen towards the signs of the
    // plane's x and y. Taken back through the inverse projection it becomes q in camera space, so
    // the plane must be given in camera space as well.
    const float corner[4] = {Sign(plane->x), Sign(plane->y), 1.0f, 1.0f};
    float q[4];
    for (int r = 0; r < 4; ++r)
        q[r] = inverse(r, 0) * corner[0] + inverse(r, 1) * corner[1] + inverse(r, 2) * corner[2] +
               inverse(r, 3) * corner[3];
    const float dot = plane->x * q[0] + plane->y * q[1] + plane->z * q[2] + plane->w * q[3];
    // Scales the plane so that its product with q is 2, which keeps q at depth 1 in the new
    // projection. A plane whose product with q is 0 cannot be scaled this way; the factor 0 avoids
    // the division.
    const float scale = dot != 0.0f ? 2.0f / dot : 0.0f;
    const float c[4] = {plane->x * scale, plane->y * scale, plane->z * scale, plane->w * scale};
    // Only the depth row changes, so x, y and w project as before. Near is where rows 2 and 3 add
    // up to 0, and here their sum is the scaled plane. With an identity projection and the plane
    // (0, 0, 1, 0), q is (0, 0, 1, 1), the scale is 2 and the row becomes (0, 0, 2, -1): z 0 maps
    // to -1 and z 1 to 1.
    for (int column = 0; column < 4; ++column)
        projection(2, column) = c[column] - projection(3, column);
    *out = projection;
}

// --- Camera lists ------------------------------------------------------------------------------------

// The camera of the first active game object tagged as the main camera whose
// camera is enabled, walking the tagged list from its newest object: with two
// main cameras this is the one activated last, where FindGameObjectsWithTag
// lists the earliest first.
ScriptingObjectPtr GetMain()
{
    // The list is a ring closed by head, which owns no entry of its own: the walk ends on coming
    // back to it, and an empty list ends at once because head.next is head.
    GameObjectListNode& head = GetActiveGameObjectLists().tagged;
    for (GameObjectListNode* node = head.next; node != &head; node = node->next)
    {
        GameObject* owner = node->owner;
        // The list holds objects with other tags too, so being in it is not enough.
        if (owner == nullptr || owner->GetTag() != kMainCameraTag)
            continue;
        Camera* camera = owner->QueryComponent<Camera>();
        // A main-tagged object without a camera, or with a disabled one, does not end the search;
        // the walk goes on to older objects.
        if (camera != nullptr && camera->GetEnabled())
            return GetScriptingWrapper(camera);
    }
    return nullptr;
}
ScriptingObjectPtr GetCurrent()
{
    CameraManager* manager = GetCameraManager();
    // Without a manager there is no current camera, and the script reads null.
    return manager != nullptr ? GetScriptingWrapper(manager->GetCurrentCamera()) : nullptr;
}
int GetAllCamerasCount()
{
    CameraManager* manager = GetCameraManager();
    // The manager's own count, which may be larger than the number of cameras FillCameras can
    // write. It is fit for sizing an array, not for telling how many elements were filled.
    return manager != nullptr ? int(manager->GetAllCamerasCount()) : 0;
}
// Looks the managed class up by name and raises if it is not there, so callers get a usable class.
// It gives new arrays their element type and checks the type of arrays passed in.
ScriptingClassPtr CameraClass()
{
    ScriptingClassPtr klass = ro2ded::FindClassInOpenedImages("DazazEngine", "Camera");
    if (klass == nullptr)
        RaiseNullException("no managed class for Camera");
    return klass;
}
// Fills array from its start; false when it is too short.
int FillCameras(ScriptingArrayPtr array)
{
    CameraManager* manager = GetCameraManager();
    if (manager == nullptr)
        return 0;
    const size_t length = size_t(array->get_Length());
    // At least one slot, so that data() is a real pointer even for an empty array. The manager is
    // still told the true length, so the spare slot is never offered to it.
    std::vector<Camera*> cameras(std::max<size_t>(length, 1));
    size_t written = 0;
    // The cameras go to a native list first, so a refusal leaves the script's array untouched. The
    // caller can tell the outcomes apart: -1 for a refusal, otherwise the number written, which is
    // 0 without a manager.
    if (!manager->GetAllCameras(cameras.data(), length, written))
        return -1;
    // Only the first written elements are set; what the array holds after them stays.
    for (size_t i = 0; i < written; ++i)
        SetScriptingArrayElement(array, int32_t(i), GetScriptingWrapper(cameras[i]));
    return int(written);
}
ScriptingArrayPtr GetAllCameras()
{
    // Sized by the count first and trimmed afterwards if fewer cameras turn up. With 3 counted and
    // 2 written, the script gets a second array of length 2 rather than one with an empty last
    // element.
    System::Array* array = System::Array::CreateInstance(CameraClass(), GetAllCamerasCount());
    const int written = FillCameras(array);
    if (written >= 0 && written < array->get_Length())
    {
        // Ids that no longer resolve: the array holds only live cameras.
        System::Array* live = System::Array::CreateInstance(CameraClass(), written);
        // FillCameras writes from the start without gaps, so the first written elements are
        // exactly the live ones.
        for (int i = 0; i < written; ++i)
            SetScriptingArrayElement(live, i, GetScriptingArrayObjectElement(array, i));
        return live;
    }
    return array;
}
int GetAllCamerasInto(ScriptingArrayPtr cameras)
{
    ScriptingNullCheck(cameras);
    // Checked before anything is written, so an array that is too short raises without being
    // partly filled. A longer one is welcome and keeps its old elements after the cameras.
    if (cameras->get_Length() < GetAllCamerasCount())
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    // The element class must be Camera itself; an array of a base class is refused even though it
    // could hold cameras.
    if (cameras->GetElementClass() != CameraClass())
        RaiseArgumentException("The array's elements are not cameras");
    // The script expects a number of cameras, so the -1 of a refusal becomes 0.
    return std::max(FillCameras(cameras), 0);
}
void SetupCurrent(ScriptingObjectPtr camera)
{
    // Null is allowed and reaches the camera code as a null pointer, where the calls made on a
    // camera would raise.
    Camera::SetupCurrent(GetNativeOrNull<Camera>(camera));
}

// Adjacent string literals join into the full name by which a call is resolved, so a misspelt name
// still compiles and only fails to match its script method. The function must be defined above the
// table.
#define CAMERA_BINDING(name, function)                                                                                 \
    {                                                                                                                  \
        "DazazEngine.Camera::" name, &function                                                                         \
    }
// CAMERA_PAIR(depth) yields two entries: "DazazEngine.Camera::get_depth" with Get_depth, and the
// set_ counterpart with Set_depth. The argument is both the script's name and part of the
// function's.
#define CAMERA_PAIR(name) CAMERA_BINDING("get_" #name, Get_##name), CAMERA_BINDING("set_" #name, Set_##name)
// Registered as one table in its own order: calls are resolved by name, so the
// order of registration is seen by nobody.
const ScriptingInternalCall kCameraCalls[] = {
    CAMERA_PAIR(fieldOfView),
    CAMERA_PAIR(nearClipPlane),
    CAMERA_PAIR(farClipPlane),
    CAMERA_PAIR(orthographicSize),
    CAMERA_PAIR(depth),
    CAMERA_PAIR(aspect),
    CAMERA_PAIR(stereoSeparation),
    CAMERA_PAIR(stereoConvergence),
    CAMERA_PAIR(orthographic),
    CAMERA_PAIR(allowHDR),
    CAMERA_PAIR(forceIntoRenderTexture),
    CAMERA_PAIR(allowMSAA),
    CAMERA_PAIR(useJitteredProjectionMatrixForTransparentRendering),
    CAMERA_PAIR(stereoMirrorMode),
    CAMERA_PAIR(useOcclusionCulling),
    CAMERA_PAIR(layerCullSpherical),
    CAMERA_PAIR(clearStencilAfterLightingPass),
    CAMERA_PAIR(cullingMask),
    CAMERA_PAIR(eventMask),
    CAMERA_PAIR(targetDisplay),
    CAMERA_PAIR(renderingPath),
    CAMERA_PAIR(opaqueSortMode),
    CAMERA_PAIR(transparencySortMode),
    CAMERA_PAIR(clearFlags),
    CAMERA_PAIR(cameraType),
    CAMERA_PAIR(stereoTargetEye),
    CAMERA_PAIR(depthTextureMode),
    CAMERA_BINDING("INTERNAL_get_transparencySortAxis", GetTransparencySortAxis),
    CAMERA_BINDING("INTERNAL_set_transparencySortAxis", SetTransparencySortAxis),
    CAMERA_BINDING("INTERNAL_get_backgroundColor", GetBackgroundColor),
    CAMERA_BINDING("INTERNAL_set_backgroundColor", SetBackgroundColor),
    CAMERA_BINDING("INTERNAL_get_rect", GetRect),
    CAMERA_BINDING("INTERNAL_set_rect", SetRect),
    CAMERA_BINDING("INTERNAL_get_pixelRect", GetPixelRect),
    CAMERA_BINDING("INTERNAL_set_pixelRect", SetPixelRect),
    CAMERA_BINDING("INTERNAL_get_worldToCameraMatrix", GetWorldToCameraMatrix),
    CAMERA_BINDING("INTERNAL_set_worldToCameraMatrix", SetWorldToCameraMatrix),
    CAMERA_BINDING("INTERNAL_get_projectionMatrix", GetProjectionMatrix),
    CAMERA_BINDING("INTERNAL_set_projectionMatrix", SetProjectionMatrix),
    CAMERA_BINDING("INTERNAL_get_nonJitteredProjectionMatrix", GetNonJitteredProjectionMatrix),
    CAMERA_BINDING("INTERNAL_set_nonJitteredProjectionMatrix", SetNonJitteredProjectionMatrix),
    CAMERA_BINDING("INTERNAL_get_cullingMatrix", GetCullingMatrix),
    CAMERA_BINDING("INTERNAL_set_cullingMatrix", SetCullingMatrix),
    CAMERA_BINDING("INTERNAL_get_cameraToWorldMatrix", GetCameraToWorldMatrix),
    CAMERA_BINDING("INTERNAL_get_velocity", GetVelocity),
    CAMERA_BINDING("get_targetTexture", GetTargetTexture),
    CAMERA_BINDING("set_targetTexture", SetTargetTexture),
    CAMERA_BINDING("get_activeTexture", GetActiveTexture),
    CAMERA_BINDING("get_layerCullDistances", GetLayerCullDistances),
    CAMERA_BINDING("set_layerCullDistances", SetLayerCullDistances),
    CAMERA_BINDING("get_actualRenderingPath", GetActualRenderingPath),
    CAMERA_BINDING("get_pixelWidth", GetPixelWidth),
    CAMERA_BINDING("get_pixelHeight", GetPixelHeight),
    CAMERA_BINDING("get_stereoEnabled", GetStereoEnabled),
    CAMERA_BINDING("get_stereoActiveEye", GetStereoActiveEye),
    CAMERA_BINDING("INTERNAL_CALL_ResetWorldToCameraMatrix", ResetWorldToCameraMatrix),
    CAMERA_BINDING("INTERNAL_CALL_ResetProjectionMatrix", ResetProjectionMatrix),
    CAMERA_BINDING("INTERNAL_CALL_ResetAspect", ResetAspect),
    CAMERA_BINDING("INTERNAL_CALL_ResetReplacementShader", ResetReplacementShader),
    CAMERA_BINDING("INTERNAL_CALL_ResetCullingMatrix", ResetCullingMatrix),
    CAMERA_BINDING("ResetStereoViewMatrices", ResetStereoViewMatrices),
    CAMERA_BINDING("ResetStereoProjectionMatrices", ResetStereoProjectionMatrices),
    CAMERA_BINDING("ResetTransparencySortSettings", ResetTransparencySortSettings),
    CAMERA_BINDING("INTERNAL_CALL_GetStereoViewMatrix", GetStereoViewMatrix),
    CAMERA_BINDING("INTERNAL_CALL_SetStereoViewMatrix", SetStereoViewMatrix),
    CAMERA_BINDING("INTERNAL_CALL_GetStereoProjectionMatrix", GetStereoProjectionMatrix),
    CAMERA_BINDING("INTERNAL_CALL_SetStereoProjectionMatrix", SetStereoProjectionMatrix),
    CAMERA_BINDING("Render", Render),
    CAMERA_BINDING("RenderWithShader", RenderWithShader),
    CAMERA_BINDING("SetReplacementShader", SetReplacementShader),
    CAMERA_BINDING("RenderDontRestore", RenderDontRestore),
    CAMERA_BINDING("CopyFrom", CopyFrom),
    CAMERA_BINDING("INTERNAL_CALL_WorldToScreenPoint", WorldToScreenPoint),
    CAMERA_BINDING("INTERNAL_CALL_WorldToViewportPoint", WorldToViewportPoint),
    CAMERA_BINDING("INTERNAL_CALL_ViewportToWorldPoint", ViewportToWorldPoint),
    CAMERA_BINDING("INTERNAL_CALL_ScreenToWorldPoint", ScreenToWorldPoint),
    CAMERA_BINDING("INTERNAL_CALL_ScreenToViewportPoint", ScreenToViewportPoint),
    CAMERA_BINDING("INTERNAL_CALL_ViewportToScreenPoint", ViewportToScreenPoint),
    CAMERA_BINDING("INTERNAL_CALL_ViewportPointToRay", ViewportPointToRay),
    CAMERA_BINDING("INTERNAL_CALL_ScreenPointToRay", ScreenPointToRay),
    CAMERA_BINDING("INTERNAL_CALL_CalculateFrustumCornersInternal", CalculateFrustumCornersInternal),
    CAMERA_BINDING("INTERNAL_CALL_RaycastTry", RaycastTry),
    CAMERA_BINDING("INTERNAL_CALL_RaycastTry2D", RaycastTry2D),
    CAMERA_BINDING("INTERNAL_CALL_CalculateObliqueMatrix", CalculateObliqueMatrix),
    CAMERA_BINDING("get_main", GetMain),
    CAMERA_BINDING("get_current", GetCurrent),
    CAMERA_BINDING("get_allCameras", GetAllCameras),
    CAMERA_BINDING("get_allCamerasCount", GetAllCamerasCount),
    CAMERA_BINDING("GetAllCameras", GetAllCamerasInto),
    CAMERA_BINDING("SetupCurrent", SetupCurrent),
};
#undef CAMERA_PAIR
#undef CAMERA_BINDING
// Constructed during static initialization, with no call from this code. It stands after the table
// because objects in one source file are initialized in the order of their definitions.
const InternalCallGroup kCameraGroup("DazazEngine.Camera", kCameraCalls);
} // namespace CameraBindingsDetail
