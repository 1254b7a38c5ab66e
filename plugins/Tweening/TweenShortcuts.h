/*
 * Declares the tween shortcuts for engine components and materials, together with the capture
 * objects whose methods read and write the animated values. A shortcut takes a target, an end
 * value or motion settings, and a duration, and hands back the tween or sequence for further
 * setup. Plain tweens work through ShortcutCapture, jumps through JumpCapture, and blendable
 * tweens through BlendCapture, which keeps its own running value so that several tweens can share
 * one property. State that must last between updates sits in the fields of these captures, because
 * their getters take no arguments and their setters take just the new value. The control functions
 * at the end act on tweens found by tag or target, so they need no tween pointer from the caller.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/TweeningGenericInstances.h"

namespace DazazEngine
{
// Forward declarations are enough here because these types appear just as pointers. Code that
// converts one of them to a base class, such as when passing it as a Component, needs the full
// definition of the type.
struct AudioSource;
struct Camera;
struct Component;
struct Light;
struct LineRenderer;
struct Material;
struct Rigidbody;
struct TrailRenderer;
struct Transform;
} // namespace DazazEngine
namespace System
{
struct String;
}

namespace Tweening
{
// What one shortcut's reader and writer act on: the component or material,
// a property name, the line colours a caller gave. Each callback reads or
// writes the live property every time it runs.
struct ShortcutCapture : System::Object
{
    // These aliases shorten the signatures below and create no new types, so values pass freely
    // between the captures and TweenShortcuts.
    typedef DazazEngine::Color Color;
    typedef DazazEngine::Rect Rect;
    typedef DazazEngine::Vector2 Vector2;
    typedef DazazEngine::Vector3 Vector3;
    typedef DazazEngine::Vector4 Vector4;
    typedef DazazEngine::Quaternion Quaternion;

    // Held as a plain object so that one class can serve audio sources, cameras, lights, materials
    // and transforms. The field does not record which kind it holds, so the getter and setter
    // chosen for a tween must match the type of the target stored here.
    System::Object* target = nullptr;
    // Needed by the material accessors that work on a named property. It stays null unless set, so
    // the accessors for the main colour, offset and tiling are the ones to pair with a shortcut
    // that takes no property name.
    System::String* propertyName = nullptr;
    // Filled from the start argument of LineColorsTo, since that shortcut is told where to begin
    // instead of reading it from the renderer.
    ColorPair startPair{};

    float GetAudioVolume();
    void SetAudioVolume(float value);
    float GetAudioPitch();
    void SetAudioPitch(float value);
    float GetCameraAspect();
    void SetCameraAspect(float value);
    Color GetCameraBackground();
    void SetCameraBackground(Color value);
    float GetCameraFarClip();
    void SetCameraFarClip(float value);
    float GetCameraFieldOfView();
    void SetCameraFieldOfView(float value);
    float GetCameraNearClip();
    void SetCameraNearClip(float value);
    float GetCameraOrthoSize();
    void SetCameraOrthoSize(float value);
    Rect GetCameraPixelRect();
    void SetCameraPixelRect(Rect value);
    Rect GetCameraViewportRect();
    void SetCameraViewportRect(Rect value);
    Color GetLightColor();
    void SetLightColor(Color value);
    float GetLightIntensity();
    void SetLightIntensity(float value);
    float GetLightShadowStrength();
    void SetLightShadowStrength(float value);
    // Unlike the other getters, this one returns the stored pair and does not look at the target.
    // Colours already written to the line therefore do not alter the start value, and repeated
    // calls give the same pair as long as the field is left alone.
    ColorPair GetStartPair() { return startPair; }
    void SetLineColors(ColorPair value);
    // The Main accessors and the ones below them without Main in their names form separate pairs.
    // A tween must take its reader and writer from the same pair, or it would start from one
    // property and write to another.
    Color GetMaterialMainColor();
    void SetMaterialMainColor(Color value);
    Color GetMaterialColor();
    void SetMaterialColor(Color value);
    float GetMaterialFloat();
    void SetMaterialFloat(float value);
    Vector2 GetMaterialMainOffset();
    void SetMaterialMainOffset(Vector2 value);
    Vector2 GetMaterialOffset();
    void SetMaterialOffset(Vector2 value);
    Vector2 GetMaterialMainTiling();
    void SetMaterialMainTiling(Vector2 value);
    Vector2 GetMaterialTiling();
    void SetMaterialTiling(Vector2 value);
    Vector4 GetMaterialVector();
    void SetMaterialVector(Vector4 value);
    // Both trail widths travel in one Vector2, so a single tween moves them together and they
    // cannot drift apart in time.
    Vector2 GetTrailWidths();
    void SetTrailWidths(Vector2 value);
    float GetTrailTime();
    void SetTrailTime(float value);
    // World and local values have separate pairs. Under a moved parent the two differ: with the
    // parent at x 10, a child at local x 2 has world x 12 when the parent is neither rotated nor
    // scaled, so reading one and writing the other would make the object jump.
    Vector3 GetPosition();
    void SetPosition(Vector3 value);
    Vector3 GetLocalPosition();
    void SetLocalPosition(Vector3 value);
    Quaternion GetRotation();
    void SetRotation(Quaternion value);
    Quaternion GetLocalRotation();
    void SetLocalRotation(Quaternion value);
    Vector3 GetLocalScale();
    void SetLocalScale(Vector3 value);
    Vector3 GetLocalEulerAngles();
    void SetLocalEulerAngles(Vector3 value);
    // The two body getters have no setters beside them, unlike the transform pairs above. A
    // rigidbody tween that reads through them has to get its writer from somewhere other than this
    // class.
    Vector3 GetBodyPosition();
    Quaternion GetBodyRotation();
    // Separate from GetLocalPosition and GetLocalEulerAngles because the target is then a Camera
    // and not a Transform. Both pairs use local values, so a camera shake stays relative to the
    // camera's parent.
    Vector3 GetCameraLocalPosition();
    void SetCameraLocalPosition(Vector3 value);
    Vector3 GetCameraLocalEulerAngles();
    void SetCameraLocalEulerAngles(Vector3 value);

    static void DefineClass(ro2ded::ClassBuilder<ShortcutCapture>& c);
};

// Where a jump reads and writes its position.
enum class JumpSpace : int32_t
{
    // The default of JumpCapture::space, so a capture for a local or rigidbody jump must set the
    // field explicitly.
    World = 0,
    Local = 1,
    // For a jump whose target is a Rigidbody; the other two values go with a Transform target.
    Body = 2,
};

// One jump: its sequence and the vertical offset, worked out at the first
// update, that carries the arcs from the start height to the end height.
struct JumpCapture : System::Object
{
    // The type is not recorded here, so space has to agree with it: GetPosition and SetPosition
    // have nothing else to tell them how to treat the target.
    System::Object* target = nullptr;
    JumpSpace space = JumpSpace::World;
    // Keeps the offset from being worked out again on later updates. A second calculation partway
    // through the jump could pick a different value and make the height jump visibly.
    bool offsetReady = false;
    // The initial -1 is a placeholder and not a usable offset. A jump that ends one unit lower has
    // a real offset of -1, so offsetReady, and not this value, must be used to tell whether the
    // offset is known.
    float verticalOffset = -1.0f;
    // Update takes no arguments, so the sequence has to be reachable from the capture.
    TweenSequence* sequence = nullptr;
    DazazEngine::Vector3 endValue{};
    // The height the jump starts from. With a start of 1 and an end height of 4, the arcs need a
    // vertical offset of 3 to finish at the right level; with equal heights the offset is 0 and
    // the jump lands where it began.
    float startY = 0.0f;

    DazazEngine::Vector3 GetPosition();
    void SetPosition(DazazEngine::Vector3 value);
    // Runs repeatedly while the jump plays, so whatever it adds to the height must suit the
    // current progress and not build up from call to call.
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<JumpCapture>& c);
};

// One blendable tween: it animates a private value from neutral and adds
// each change since its last write to the live property.
struct BlendCapture : System::Object
{
    System::Object* target = nullptr;
    System::String* propertyName = nullptr;
    // The last values are what the next step is measured from. Each blendable tween needs its own
    // capture, because two tweens sharing one would measure their steps from each other's values.
    DazazEngine::Color lastColor{};
    DazazEngine::Vector3 lastVector{};
    DazazEngine::Quaternion lastRotation{};

    // The getters return the private value and not the live property. If the tween read the live
    // property, movement added by other tweens would be taken for its own and its end would shift.
    DazazEngine::Color GetLastColor() { return lastColor; }
    DazazEngine::Vector3 GetLastVector() { return lastVector; }
    DazazEngine::Quaternion GetLastRotation() { return lastRotation; }
    void AddToLightColor(DazazEngine::Color value);
    void AddToMaterialMainColor(DazazEngine::Color value);
    void AddToMaterialColor(DazazEngine::Color value);
    // Traced for one axis: the private value goes 0, 2, 5, so the steps added are 2 and 3. If
    // another tween adds 10 in between, the property ends at 15 instead of being pulled back to 5.
    void AddToPosition(DazazEngine::Vector3 value);
    void AddToLocalPosition(DazazEngine::Vector3 value);
    void AddToLocalScale(DazazEngine::Vector3 value);
    void AddToRotation(DazazEngine::Quaternion value);
    void AddToLocalRotation(DazazEngine::Quaternion value);

    static void DefineClass(ro2ded::ClassBuilder<BlendCapture>& c);

private:
    // Steps may be negative. When a tween runs backward from 0.6 to 0.4 in a channel, the step is
    // -0.2, which takes back what was added earlier.
    DazazEngine::Color ColorStep(DazazEngine::Color value);
    // The last value must move on to the new one with each step. Were it left behind, the next
    // write would add the same distance again: values 2 and 5 would add 2 and 5, giving 7 instead
    // of 5.
    DazazEngine::Vector3 VectorStep(DazazEngine::Vector3 value);
    // Rotations combine by multiplication, where order matters, and not by adding components. The
    // step is therefore worked out together with the current rotation, which the colour and vector
    // steps do not need.
    DazazEngine::Quaternion RotationStep(DazazEngine::Quaternion current, DazazEngine::Quaternion value);
};

// One-call tweens of engine components and materials, and control of the
// tweens whose tag or target is a given component or material. Every
// created tween has the component or material as its target.
struct TweenShortcuts : System::Object
{
    typedef DazazEngine::Color Color;
    typedef DazazEngine::Rect Rect;
    typedef DazazEngine::Vector2 Vector2;
    typedef DazazEngine::Vector3 Vector3;
    typedef DazazEngine::Vector4 Vector4;
    typedef DazazEngine::Quaternion Quaternion;
    typedef DazazEngine::Transform Transform;
    typedef DazazEngine::Rigidbody Rigidbody;
    typedef DazazEngine::Material Material;
    typedef DazazEngine::Component Component;
    // Short names for the concrete tween types that the shortcuts return. The type fixes which
    // value the tween animates, and so which options can be set on it afterwards.
    typedef Instances::FloatTween FloatTween;
    typedef Instances::ColorTween ColorTween;
    typedef Instances::ColorPairTween ColorPairTween;
    typedef Instances::RectTween RectTween;
    typedef Instances::Vector2Tween Vector2Tween;
    typedef Instances::Vector3Tween Vector3Tween;
    typedef Instances::Vector4Tween Vector4Tween;
    // Rotation has two tween types: this one takes its end as a Vector3 and goes with a
    // RotationMode, while QuaternionTween takes a finished quaternion and has no mode.
    typedef Instances::EulerRotationTween RotationTween;
    typedef Instances::QuaternionTween QuaternionTween;
    typedef Instances::Vector3PathTween PathTween;
    typedef Instances::Vector3ArrayTween PointsTween;

    // Properties of components and materials.
    static FloatTween* AudioVolumeTo(DazazEngine::AudioSource* target, float end, float duration);
    static FloatTween* AudioPitchTo(DazazEngine::AudioSource* target, float end, float duration);
    static FloatTween* CameraAspectTo(DazazEngine::Camera* target, float end, float duration);
    static ColorTween* CameraBackgroundTo(DazazEngine::Camera* target, Color end, float duration);
    static FloatTween* CameraFarClipTo(DazazEngine::Camera* target, float end, float duration);
    static FloatTween* CameraFieldOfViewTo(DazazEngine::Camera* target, float end, float duration);
    static FloatTween* CameraNearClipTo(DazazEngine::Camera* target, float end, float duration);
    static FloatTween* CameraOrthoSizeTo(DazazEngine::Camera* target, float end, float duration);
    static RectTween* CameraPixelRectTo(DazazEngine::Camera* target, Rect end, float duration);
    static RectTween* CameraViewportRectTo(DazazEngine::Camera* target, Rect end, float duration);
    static ColorTween* LightColorTo(DazazEngine::Light* target, Color end, float duration);
    static FloatTween* LightIntensityTo(DazazEngine::Light* target, float end, float duration);
    static FloatTween* LightShadowStrengthTo(DazazEngine::Light* target, float end, float duration);
    // Takes a start pair as well as an end pair, whereas the shortcuts around it take just the
    // end. The start colours should match what the line shows now if no visible change is wanted
    // at the beginning.
    static ColorPairTween* LineColorsTo(DazazEngine::LineRenderer* target, ColorPair start, ColorPair end,
                                        float duration);
    static ColorTween* MaterialColorTo(Material* target, Color end, float duration);
    // The property name comes before the duration in the named forms, so adding a name to an
    // existing call means inserting it in the middle.
    static ColorTween* MaterialColorTo(Material* target, Color end, System::String* property, float duration);
    // Takes a single number but returns a colour tween, because alpha is one channel of the
    // material's colour. Code that stores the result must expect a ColorTween and not a
    // FloatTween.
    static ColorTween* MaterialAlphaTo(Material* target, float end, float duration);
    static ColorTween* MaterialAlphaTo(Material* target, float end, System::String* property, float duration);
    static FloatTween* MaterialFloatTo(Material* target, float end, System::String* property, float duration);
    static Vector2Tween* MaterialOffsetTo(Material* target, Vector2 end, float duration);
    static Vector2Tween* MaterialOffsetTo(Material* target, Vector2 end, System::String* property, float duration);
    static Vector2Tween* MaterialTilingTo(Material* target, Vector2 end, float duration);
    static Vector2Tween* MaterialTilingTo(Material* target, Vector2 end, System::String* property, float duration);
    static Vector4Tween* MaterialVectorTo(Material* target, Vector4 end, System::String* property, float duration);
    // The two widths and the duration are three floats in a row, so swapped arguments compile
    // without complaint. The duration comes last.
    static Vector2Tween* TrailWidthsTo(DazazEngine::TrailRenderer* target, float endStartWidth, float endEndWidth,
                                       float duration);
    static FloatTween* TrailTimeTo(DazazEngine::TrailRenderer* target, float end, float duration);

    // Transforms and rigidbodies.
    static Vector3Tween* MoveTo(Transform* target, Vector3 end, float duration, bool snapping = false);
    // The single-axis forms take one number but still return a Vector3Tween, the same type as
    // MoveTo, so callers can treat the results alike.
    static Vector3Tween* MoveXTo(Transform* target, float end, float duration, bool snapping = false);
    static Vector3Tween* MoveYTo(Transform* target, float end, float duration, bool snapping = false);
    static Vector3Tween* MoveZTo(Transform* target, float end, float duration, bool snapping = false);
    static Vector3Tween* LocalMoveTo(Transform* target, Vector3 end, float duration, bool snapping = false);
    static Vector3Tween* LocalMoveXTo(Transform* target, float end, float duration, bool snapping = false);
    static Vector3Tween* LocalMoveYTo(Transform* target, float end, float duration, bool snapping = false);
    static Vector3Tween* LocalMoveZTo(Transform* target, float end, float duration, bool snapping = false);
    static Vector3Tween* BodyMoveTo(Rigidbody* target, Vector3 end, float duration, bool snapping = false);
    static Vector3Tween* BodyMoveXTo(Rigidbody* target, float end, float duration, bool snapping = false);
    static Vector3Tween* BodyMoveYTo(Rigidbody* target, float end, float duration, bool snapping = false);
    static Vector3Tween* BodyMoveZTo(Rigidbody* target, float end, float duration, bool snapping = false);
    static RotationTween* RotateTo(Transform* target, Vector3 end, float duration,
                                   RotationMode mode = RotationMode::Shortest);
    static RotationTween* LocalRotateTo(Transform* target, Vector3 end, float duration,
                                        RotationMode mode = RotationMode::Shortest);
    static RotationTween* BodyRotateTo(Rigidbody* target, Vector3 end, float duration,
                                       RotationMode mode = RotationMode::Shortest);
    // Has its own name instead of being an overload of RotateTo. There is no mode argument, since
    // a quaternion describes an orientation and cannot express extra full turns.
    static QuaternionTween* RotateToQuaternion(Transform* target, Quaternion end, float duration);
    static QuaternionTween* LocalRotateToQuaternion(Transform* target, Quaternion end, float duration);
    static Vector3Tween* ScaleTo(Transform* target, Vector3 end, float duration);
    // One number stands for a uniform scale; ScaleXTo, ScaleYTo and ScaleZTo handle a single axis.
    static Vector3Tween* ScaleTo(Transform* target, float end, float duration);
    static Vector3Tween* ScaleXTo(Transform* target, float end, float duration);
    static Vector3Tween* ScaleYTo(Transform* target, float end, float duration);
    static Vector3Tween* ScaleZTo(Transform* target, float end, float duration);
    // Without an up vector (null) the world up is used.
    static RotationTween* TurnTowards(Transform* target, Vector3 towards, float duration,
                                      AxisMask axis = AxisMask::None, const Vector3* up = nullptr);
    static RotationTween* BodyTurnTowards(Rigidbody* target, Vector3 towards, float duration,
                                          AxisMask axis = AxisMask::None, const Vector3* up = nullptr);
    // The forms scripts reach when they give the up vector.
    static RotationTween* TurnTowards(Transform* target, Vector3 towards, float duration, AxisMask axis, Vector3 up)
    {
        // Passing the address selects the pointer overload; passing up itself would call this
        // function again without end. The pointer refers to a parameter that is gone once this
        // call returns, so the callee must copy the vector if the tween needs it later.
        return TurnTowards(target, towards, duration, axis, &up);
    }
    static RotationTween* BodyTurnTowards(Rigidbody* target, Vector3 towards, float duration, AxisMask axis, Vector3 up)
    {
        // The same forwarding as in TurnTowards, with the same limit on how long the pointer may
        // be used. This overload has no default arguments, so shorter calls go to the pointer form
        // and are not ambiguous.
        return BodyTurnTowards(target, towards, duration, axis, &up);
    }
    // Without a gizmo colour (null) the path draws in its default one.
    static PathTween* FollowPath(Transform* target, PathPointArray* waypoints, float duration,
                                 PathKind kind = PathKind::Linear, PathPlaneMode mode = PathPlaneMode::Full3D,
                                 int32_t resolution = 10, const Color* gizmoColor = nullptr);
    static PathTween* LocalFollowPath(Transform* target, PathPointArray* waypoints, float duration,
                                      PathKind kind = PathKind::Linear, PathPlaneMode mode = PathPlaneMode::Full3D,
                                      int32_t resolution = 10, const Color* gizmoColor = nullptr);
    // The forms scripts reach when they give the gizmo colour.
    static PathTween* FollowPath(Transform* target, PathPointArray* waypoints, float duration, PathKind kind,
                                 PathPlaneMode mode, int32_t resolution, Color gizmoColor)
    {
        // The colour's address is valid just during this call, so the pointer form has to copy the
        // colour to keep it for later drawing. Scripts that want the default colour must use the
        // pointer form with null, as a colour passed by value cannot mean none.
        return FollowPath(target, waypoints, duration, kind, mode, resolution, &gizmoColor);
    }
    static PathTween* LocalFollowPath(Transform* target, PathPointArray* waypoints, float duration, PathKind kind,
                                      PathPlaneMode mode, int32_t resolution, Color gizmoColor)
    {
        return LocalFollowPath(target, waypoints, duration, kind, mode, resolution, &gizmoColor);
    }
    // Takes a path object in place of waypoints, so there is no kind, resolution or gizmo colour
    // to give. The plane mode has no default here, unlike in FollowPath.
    static PathTween* FollowPathObject(Transform* target, TweenPath* path, float duration, PathPlaneMode mode);
    static PathTween* LocalFollowPathObject(Transform* target, TweenPath* path, float duration, PathPlaneMode mode);

    // Punches, shakes and jumps.
    static PointsTween* PositionPunch(Transform* target, Vector3 punch, float duration, int32_t vibrato = 10,
                                      float elasticity = 1.0f, bool snapping = false);
    // Punches take the punch vector before the duration, while the shakes below take the duration
    // first.
    static PointsTween* ScalePunch(Transform* target, Vector3 punch, float duration, int32_t vibrato = 10,
                                   float elasticity = 1.0f);
    static PointsTween* RotationPunch(Transform* target, Vector3 punch, float duration, int32_t vibrato = 10,
                                      float elasticity = 1.0f);
    // The sixth argument is snapping here but fadeOut in the rotation and scale shakes.
    // PositionShake(t, 1, 1, 10, 90, false) therefore still fades out, while the same arguments to
    // ScaleShake turn fading off.
    static PointsTween* PositionShake(Transform* target, float duration, float strength = 1.0f, int32_t vibrato = 10,
                                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    // The vector strength has no default. If it had one, a call such as PositionShake(t, 1) would
    // fit both overloads equally and fail to compile; as it is, that call picks the form with a
    // single strength.
    static PointsTween* PositionShake(Transform* target, float duration, Vector3 strength, int32_t vibrato = 10,
                                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static PointsTween* RotationShake(Transform* target, float duration, float strength = 90.0f, int32_t vibrato = 10,
                                      float randomness = 90.0f, bool fadeOut = true);
    static PointsTween* RotationShake(Transform* target, float duration, Vector3 strength, int32_t vibrato = 10,
                                      float randomness = 90.0f, bool fadeOut = true);
    static PointsTween* ScaleShake(Transform* target, float duration, float strength = 1.0f, int32_t vibrato = 10,
                                   float randomness = 90.0f, bool fadeOut = true);
    static PointsTween* ScaleShake(Transform* target, float duration, Vector3 strength, int32_t vibrato = 10,
                                   float randomness = 90.0f, bool fadeOut = true);
    // Camera shakes have no snapping argument, and the default strength is 3 where PositionShake
    // uses 1, so moving a call from one to the other changes its size unless the strength is
    // given.
    static PointsTween* CameraPositionShake(DazazEngine::Camera* target, float duration, float strength = 3.0f,
                                            int32_t vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    static PointsTween* CameraPositionShake(DazazEngine::Camera* target, float duration, Vector3 strength,
                                            int32_t vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    static PointsTween* CameraRotationShake(DazazEngine::Camera* target, float duration, float strength = 90.0f,
                                            int32_t vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    static PointsTween* CameraRotationShake(DazazEngine::Camera* target, float duration, Vector3 strength,
                                            int32_t vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
    // Returns a sequence and not a single tween. The jump count is an integer between two floats,
    // so a misplaced duration is silently cut: 1.5 given as jumpCount becomes 1.
    static TweenSequence* JumpTo(Transform* target, Vector3 end, float jumpPower, int32_t jumpCount, float duration,
                                 bool snapping = false);
    static TweenSequence* LocalJumpTo(Transform* target, Vector3 end, float jumpPower, int32_t jumpCount,
                                      float duration, bool snapping = false);
    static TweenSequence* BodyJumpTo(Rigidbody* target, Vector3 end, float jumpPower, int32_t jumpCount, float duration,
                                     bool snapping = false);

    // Blendable tweens: offsets that add up on one property.
    static ColorTween* BlendLightColor(DazazEngine::Light* target, Color end, float duration);
    // Blendable colours build on the colour already there, so other tweens may change the same
    // property meanwhile. An ordinary MaterialColorTo writes the whole colour and would overwrite
    // their share.
    static ColorTween* BlendMaterialColor(Material* target, Color end, float duration);
    static ColorTween* BlendMaterialColor(Material* target, Color end, System::String* property, float duration);
    // Takes a distance and not a destination. Two of these on one transform, by (3, 0, 0) and (0,
    // 2, 0), move it by (3, 2, 0) in total, even when they overlap or have different durations.
    static Vector3Tween* BlendMove(Transform* target, Vector3 offset, float duration, bool snapping = false);
    static Vector3Tween* BlendLocalMove(Transform* target, Vector3 offset, float duration, bool snapping = false);
    static Vector3Tween* BlendScale(Transform* target, Vector3 offset, float duration);
    // Takes a rotation to apply on top of the current one. Because rotations depend on order,
    // overlapping turns about different axes need not end where the same turns end when played one
    // after another.
    static RotationTween* BlendRotate(Transform* target, Vector3 rotation, float duration,
                                      RotationMode mode = RotationMode::Shortest);
    static RotationTween* BlendLocalRotate(Transform* target, Vector3 rotation, float duration,
                                           RotationMode mode = RotationMode::Shortest);

    // Control by target or tag: the count the library's operation returns.
#define DAZAZ_TWEEN_SHORTCUT_CONTROL(Object)                                                                           \
    static int32_t FinishTweens(Object* target, bool withHandlers = false);                                            \
    static int32_t KillTweens(Object* target, bool finishFirst = false);                                               \
    static int32_t ReverseTweens(Object* target);                                                                      \
    static int32_t SeekTweens(Object* target, float time, bool andPlay = false);                                       \
    static int32_t PauseTweens(Object* target);                                                                        \
    static int32_t PlayTweens(Object* target);                                                                         \
    static int32_t RunTweensBackward(Object* target);                                                                  \
    static int32_t RunTweensForward(Object* target);                                                                   \
    static int32_t ReplayTweens(Object* target, bool includeDelay = true);                                             \
    static int32_t TweensToStart(Object* target, bool includeDelay = true);                                            \
    static int32_t ReturnTweensToStart(Object* target);                                                                \
    static int32_t PauseOrResumeTweens(Object* target);
    // The macro gives both target types the same set of functions, so a new control belongs in its
    // list and not beside one expansion. Overloads are chosen by pointer type, which means a bare
    // nullptr fits both and does not compile; a null must be cast to one of the two types.
    DAZAZ_TWEEN_SHORTCUT_CONTROL(Component)
    DAZAZ_TWEEN_SHORTCUT_CONTROL(Material)
#undef DAZAZ_TWEEN_SHORTCUT_CONTROL

    static void DefineClass(ro2ded::ClassBuilder<TweenShortcuts>& c);
};
} // namespace Tweening
