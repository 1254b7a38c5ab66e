/*
 * Turns a request such as moving a transform to a point within some seconds into a configured
 * tween. The usual path makes a small managed capture that holds the target, binds a reader and a
 * writer to its methods, hands both to the tween factory with an end value and a duration, then
 * sets options and records the target on the result. The tween calls reader and writer long after
 * the shortcut has returned, so the capture carries what they need between updates: a property
 * name, the last blended value or a jump's height offset. Control calls at the end go straight to
 * the factory.
 */
#include "plugins/Tweening/TweenShortcuts.h"

#include "Runtime/core/log/FiniteValueCheck.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/Light.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/Material.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/PathTweenPlugin.h"
#include "plugins/Tweening/QuaternionComponentPlugin.h"
#include "plugins/Tweening/TweenDebug.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenSetup.h"

namespace Tweening
{
using DazazEngine::Color;
using DazazEngine::Quaternion;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace
{
// A null or destroyed target fails here, when the tween first reads or
// writes it, as a null-reference error the tween core handles.
template <typename T> T* As(System::Object* target)
{
    // static_cast does no run-time type check, so a capture method may only be bound to a target
    // of the class it names. The typed signatures of the public shortcuts keep that pairing, and
    // nothing here would notice a wrong one.
    return static_cast<T*>(ro2ded::NullCheck(target));
}
} // namespace

// Shortcut captures: one live property each.

#define DAZAZ_CAPTURE_PROPERTY(Name, Type, Class, get, set)                                                            \
    Type ShortcutCapture::Get##Name()                                                                                  \
    {                                                                                                                  \
        return As<Class>(target)->get();                                                                               \
    }                                                                                                                  \
    void ShortcutCapture::Set##Name(Type value)                                                                        \
    {                                                                                                                  \
        As<Class>(target)->set(value);                                                                                 \
    }
// Each entry becomes a getter and setter pair on the live property. Both use one type, which lets
// Shortcut deduce its value type from either member pointer. The class argument has to be that of
// the object later given to Capture, as the cast in As relies on it.
DAZAZ_CAPTURE_PROPERTY(AudioVolume, float, DazazEngine::AudioSource, get_volume, set_volume)
DAZAZ_CAPTURE_PROPERTY(AudioPitch, float, DazazEngine::AudioSource, get_pitch, set_pitch)
DAZAZ_CAPTURE_PROPERTY(CameraAspect, float, DazazEngine::Camera, get_aspect, set_aspect)
DAZAZ_CAPTURE_PROPERTY(CameraBackground, Color, DazazEngine::Camera, CameraGetBackgroundColor, CameraSetBackgroundColor)
DAZAZ_CAPTURE_PROPERTY(CameraFarClip, float, DazazEngine::Camera, get_farClipPlane, set_farClipPlane)
DAZAZ_CAPTURE_PROPERTY(CameraFieldOfView, float, DazazEngine::Camera, get_fieldOfView, set_fieldOfView)
DAZAZ_CAPTURE_PROPERTY(CameraNearClip, float, DazazEngine::Camera, get_nearClipPlane, set_nearClipPlane)
DAZAZ_CAPTURE_PROPERTY(CameraOrthoSize, float, DazazEngine::Camera, get_orthographicSize, set_orthographicSize)
DAZAZ_CAPTURE_PROPERTY(CameraPixelRect, Rect, DazazEngine::Camera, CameraGetPixelRect, CameraSetPixelRect)
DAZAZ_CAPTURE_PROPERTY(CameraViewportRect, Rect, DazazEngine::Camera, CameraGetRect, CameraSetRect)
DAZAZ_CAPTURE_PROPERTY(LightColor, Color, DazazEngine::Light, get_color, set_color)
DAZAZ_CAPTURE_PROPERTY(LightIntensity, float, DazazEngine::Light, get_intensity, set_intensity)
DAZAZ_CAPTURE_PROPERTY(LightShadowStrength, float, DazazEngine::Light, get_shadowStrength, set_shadowStrength)
DAZAZ_CAPTURE_PROPERTY(MaterialMainColor, Color, DazazEngine::Material, MaterialGetMainColor, MaterialSetMainColor)
DAZAZ_CAPTURE_PROPERTY(MaterialMainOffset, Vector2, DazazEngine::Material, MaterialGetMainTextureOffset,
                       MaterialSetMainTextureOffset)
DAZAZ_CAPTURE_PROPERTY(MaterialMainTiling, Vector2, DazazEngine::Material, MaterialGetMainTextureScale,
                       MaterialSetMainTextureScale)
DAZAZ_CAPTURE_PROPERTY(TrailTime, float, DazazEngine::TrailRenderer, get_time, set_time)
DAZAZ_CAPTURE_PROPERTY(Position, Vector3, DazazEngine::Transform, TransformGetPosition, TransformSetPosition)
DAZAZ_CAPTURE_PROPERTY(LocalPosition, Vector3, DazazEngine::Transform, TransformGetLocalPosition,
                       TransformSetLocalPosition)
DAZAZ_CAPTURE_PROPERTY(Rotation, Quaternion, DazazEngine::Transform, TransformGetRotation, TransformSetRotation)
DAZAZ_CAPTURE_PROPERTY(LocalRotation, Quaternion, DazazEngine::Transform, TransformGetLocalRotation,
                       TransformSetLocalRotation)
DAZAZ_CAPTURE_PROPERTY(LocalScale, Vector3, DazazEngine::Transform, TransformGetLocalScale, TransformSetLocalScale)
#undef DAZAZ_CAPTURE_PROPERTY

// Named material properties: the name was checked when the tween was made.
#define DAZAZ_CAPTURE_NAMED(Name, Type, get, set)                                                                      \
    Type ShortcutCapture::Get##Name()                                                                                  \
    {                                                                                                                  \
        return As<DazazEngine::Material>(target)->get(propertyName);                                                   \
    }                                                                                                                  \
    void ShortcutCapture::Set##Name(Type value)                                                                        \
    {                                                                                                                  \
        As<DazazEngine::Material>(target)->set(propertyName, value);                                                   \
    }
DAZAZ_CAPTURE_NAMED(MaterialColor, Color, MaterialGetColor, MaterialSetColor)
DAZAZ_CAPTURE_NAMED(MaterialFloat, float, MaterialGetFloat, MaterialSetFloat)
DAZAZ_CAPTURE_NAMED(MaterialOffset, Vector2, MaterialGetTextureOffset, MaterialSetTextureOffset)
DAZAZ_CAPTURE_NAMED(MaterialTiling, Vector2, MaterialGetTextureScale, MaterialSetTextureScale)
DAZAZ_CAPTURE_NAMED(MaterialVector, Vector4, MaterialGetVector, MaterialSetVector)
#undef DAZAZ_CAPTURE_NAMED

void ShortcutCapture::SetLineColors(ColorPair value)
{
    // The pair goes to the renderer in one call, so the two colours change together. Its reading
    // side is GetStartPair, which LineColorsTo feeds with colours from the caller.
    As<DazazEngine::LineRenderer>(target)->LineRendererSetColors(value.first, value.second);
}

// Packs two widths into one Vector2 so that a single tween drives both: x is the start width, y
// the end width. SetTrailWidths and TrailWidthsTo rely on the same order, so the three must change
// together.
Vector2 ShortcutCapture::GetTrailWidths()
{
    DazazEngine::TrailRenderer* trail = As<DazazEngine::TrailRenderer>(target);
    return Vector2{trail->get_startWidth(), trail->get_endWidth()};
}

// Undoes the packing of GetTrailWidths: a value of {0.5, 0.1} sets the start width to 0.5 and the
// end width to 0.1.
void ShortcutCapture::SetTrailWidths(Vector2 value)
{
    DazazEngine::TrailRenderer* trail = As<DazazEngine::TrailRenderer>(target);
    trail->set_startWidth(value.x);
    trail->set_endWidth(value.y);
}

// Gives the rotation as three angles, because punches and shakes work on Vector3 points and could
// not drive a quaternion.
Vector3 ShortcutCapture::GetLocalEulerAngles()
{
    return As<DazazEngine::Transform>(target)->TransformGetLocalEulerAngles();
}

// Goes through a quaternion to write the angles. Several angle triples describe the same rotation,
// so the getter may later return other numbers than those written here; code that compares the two
// has to allow for that.
void ShortcutCapture::SetLocalEulerAngles(Vector3 value)
{
    As<DazazEngine::Transform>(target)->TransformSetLocalRotation(Quaternion::QuaternionEulerFromVector(value));
}

// Reading half for rigidbody moves. The writing half comes from BodyPositionWriter, which binds
// the body's own setter instead of a method of this class.
Vector3 ShortcutCapture::GetBodyPosition()
{
    return As<DazazEngine::Rigidbody>(target)->get_position();
}

// Pairs with BodyRotationWriter in the same way and serves both BodyRotateTo and BodyTurnTowards.
Quaternion ShortcutCapture::GetBodyRotation()
{
    return As<DazazEngine::Rigidbody>(target)->get_rotation();
}

// Looks up the transform on each read, so the capture can hold the camera itself, the same object
// that Shake records on the tween.
Vector3 ShortcutCapture::GetCameraLocalPosition()
{
    return As<DazazEngine::Camera>(target)->get_transform()->TransformGetLocalPosition();
}

// Writes relative to the camera's parent, so a shake stays centred on the camera's place under a
// parent that moves meanwhile.
void ShortcutCapture::SetCameraLocalPosition(Vector3 value)
{
    As<DazazEngine::Camera>(target)->get_transform()->TransformSetLocalPosition(value);
}

Vector3 ShortcutCapture::GetCameraLocalEulerAngles()
{
    return As<DazazEngine::Camera>(target)->get_transform()->TransformGetLocalEulerAngles();
}

// Converts the angles as SetLocalEulerAngles does, and so shares its rule that the angles read
// back may differ from those written.
void ShortcutCapture::SetCameraLocalEulerAngles(Vector3 value)
{
    As<DazazEngine::Camera>(target)->get_transform()->TransformSetLocalRotation(
        Quaternion::QuaternionEulerFromVector(value));
}

// Registers the capture with the managed runtime. Fields are bound by member pointer, so renaming
// a member without touching its entry fails to compile, whereas the quoted names are plain text
// the compiler does not compare with the members.
void ShortcutCapture::DefineClass(ro2ded::ClassBuilder<ShortcutCapture>& c)
{
    c.Name(kAssembly, kNamespace, "ShortcutCapture")
        .Sealed()
        .Field("target", &ShortcutCapture::target)
        .Field("propertyName", &ShortcutCapture::propertyName)
        .Field("startPair", &ShortcutCapture::startPair);
}

// Jumps.

Vector3 JumpCapture::GetPosition()
{
    // The cast follows space, so space and target have to agree: Body needs a Rigidbody, while
    // Local and the default case need a Transform. Jump sets both before its first call.
    switch (space)
    {
    case JumpSpace::Local:
        return As<DazazEngine::Transform>(target)->TransformGetLocalPosition();
    case JumpSpace::Body:
        return As<DazazEngine::Rigidbody>(target)->get_position();
    default:
        return As<DazazEngine::Transform>(target)->TransformGetPosition();
    }
}

void JumpCapture::SetPosition(Vector3 value)
{
    // Has to mirror the cases of GetPosition, or a child tween would read in one space and write
    // in another. The child tweens write a body through its direct position setter; the last write
    // of an update takes another route, in Update.
    switch (space)
    {
    case JumpSpace::Local:
        As<DazazEngine::Transform>(target)->TransformSetLocalPosition(value);
        break;
    case JumpSpace::Body:
        As<DazazEngine::Rigidbody>(target)->set_position(value);
        break;
    default:
        As<DazazEngine::Transform>(target)->TransformSetPosition(value);
        break;
    }
}

// Runs as the update handler of the jump's y tween and adds a growing share of the height
// difference to the position the child tweens have just written. The share does not pile up from
// one call to the next, because the y tween writes a fresh height before each call.
void JumpCapture::Update()
{
    // Done once, on the first update and not in Jump, because the caller can still make the
    // sequence relative after Jump has returned it. From a start height of 2 to an end of 5 the
    // offset is 3. In a relative sequence an end y of 3 is itself the offset, and startY is
    // ignored. Later changes to relative no longer alter the offset.
    if (!offsetReady)
    {
        offsetReady = true;
        verticalOffset = ro2ded::NullCheck(sequence)->relative ? endValue.y : endValue.y - startY;
    }
    // Read after the children have written, since the offset goes on top of the arc's present
    // height. x and z are handed back as they were read.
    Vector3 p = GetPosition();
    // Taken from the whole sequence. The y tween's own progress would not do, as it starts over
    // with each half arc.
    const float f = TweenControl::GetDirectionalFraction(sequence);
    // Evaluated over a duration of 1, so f serves directly as the time. OutQuad gives 0.75 at f =
    // 0.5, so an offset of 3 adds 2.25 halfway and the full 3 at the end. The ease kind is fixed
    // here, so choosing another ease for the sequence does not replace it.
    p.y +=
        verticalOffset * EaseEvaluator::Evaluate(EaseKind::OutQuad, nullptr, f, 1.0f, TweenFactory::defaultEaseStrength,
                                                 TweenFactory::defaultEaseWavePeriod);
    // SetPosition would accept a body too, so dropping this test would still compile but would
    // change how the body is moved.
    if (space == JumpSpace::Body)
        As<DazazEngine::Rigidbody>(target)->MovePosition(p);
    else
        SetPosition(p);
}

void JumpCapture::DefineClass(ro2ded::ClassBuilder<JumpCapture>& c)
{
    c.Name(kAssembly, kNamespace, "JumpCapture")
        .Sealed()
        .Field("target", &JumpCapture::target)
        .Field("offsetReady", &JumpCapture::offsetReady)
        .Field("verticalOffset", &JumpCapture::verticalOffset)
        .Field("sequence", &JumpCapture::sequence)
        .Field("endValue", &JumpCapture::endValue)
        .Field("startY", &JumpCapture::startY);
}

// Blends: each write adds the change since the previous one.

Color BlendCapture::ColorStep(Color value)
{
    // The difference has to be taken before lastColor is overwritten. With red at 0.2 in lastColor
    // and 0.5 in value the step is 0.3, and the next call measures from 0.5. A call uses up its
    // step: a second one with the same value yields zero.
    const Color diff = value - lastColor;
    lastColor = value;
    return diff;
}

// Keeps the same books as ColorStep, in lastVector. A capture must belong to a single tween, for
// two tweens sharing one would each measure from the other's values.
Vector3 BlendCapture::VectorStep(Vector3 value)
{
    const Vector3 diff = value - lastVector;
    lastVector = value;
    return diff;
}

// Takes the target's present rotation r and returns it turned by the change since the last write.
// Rotations cannot be subtracted, so the change is the new value times the inverse of the old one:
// going from 30 to 50 degrees about one axis gives a turn of 20 degrees.
Quaternion BlendCapture::RotationStep(Quaternion r, Quaternion value)
{
    const Quaternion diff = Quaternion::QuaternionMultiply(value, Quaternion::QuaternionInverse(lastRotation));
    lastRotation = value;
    // For a unit quaternion, r times its inverse is the identity, so the product comes down to
    // diff times r. The order matters: with diff on the left, the turn is about the axes of the
    // space r is expressed in and not about the object's own axes.
    return Quaternion::QuaternionMultiply(
        Quaternion::QuaternionMultiply(Quaternion::QuaternionMultiply(r, Quaternion::QuaternionInverse(r)), diff), r);
}

// The target is checked before ColorStep advances lastColor, so a write that fails on a null
// target does not use up its step. The light's colour is read anew each time, which keeps what
// other tweens have added in the meantime.
void BlendCapture::AddToLightColor(Color value)
{
    DazazEngine::Light* light = As<DazazEngine::Light>(target);
    const Color diff = ColorStep(value);
    light->set_color(light->get_color() + diff);
}

// Keeps the order of AddToLightColor: check, step, then read and add. Writing the tween's value
// outright would erase the share of any other blend on this material.
void BlendCapture::AddToMaterialMainColor(Color value)
{
    DazazEngine::Material* material = As<DazazEngine::Material>(target);
    const Color diff = ColorStep(value);
    material->MaterialSetMainColor(material->MaterialGetMainColor() + diff);
}

// The same stored name serves the read and the write, so the step lands on the property it was
// added to. BlendMaterialColor has tested the name by then.
void BlendCapture::AddToMaterialColor(Color value)
{
    DazazEngine::Material* material = As<DazazEngine::Material>(target);
    const Color diff = ColorStep(value);
    material->MaterialSetColor(propertyName, material->MaterialGetColor(propertyName) + diff);
}

// Two blends of 3 and 2 units along x move the transform 5 units in total, since each adds its own
// steps to whatever position it finds.
void BlendCapture::AddToPosition(Vector3 value)
{
    DazazEngine::Transform* transform = As<DazazEngine::Transform>(target);
    const Vector3 diff = VectorStep(value);
    transform->TransformSetPosition(transform->TransformGetPosition() + diff);
}

// Adds the step in the parent's space, so a parent that moves meanwhile carries the transform
// along without upsetting the sum.
void BlendCapture::AddToLocalPosition(Vector3 value)
{
    DazazEngine::Transform* transform = As<DazazEngine::Transform>(target);
    const Vector3 diff = VectorStep(value);
    transform->TransformSetLocalPosition(transform->TransformGetLocalPosition() + diff);
}

// Steps are added to the scale, not multiplied into it: a total of 1 on a scale of 2 ends at 3.
void BlendCapture::AddToLocalScale(Vector3 value)
{
    DazazEngine::Transform* transform = As<DazazEngine::Transform>(target);
    const Vector3 diff = VectorStep(value);
    transform->TransformSetLocalScale(transform->TransformGetLocalScale() + diff);
}

// Hands over the rotation as it is now, so the step is applied to wherever other code has left the
// transform. This needs lastRotation to begin at the rotation the target had when the tween was
// made, which BlendRotation sees to.
void BlendCapture::AddToRotation(Quaternion value)
{
    DazazEngine::Transform* transform = As<DazazEngine::Transform>(target);
    transform->TransformSetRotation(RotationStep(transform->TransformGetRotation(), value));
}

// Reads and writes the local rotation, so the step turns about the parent's axes instead of the
// world's. Mixing a local read with a world write would break the sum.
void BlendCapture::AddToLocalRotation(Quaternion value)
{
    DazazEngine::Transform* transform = As<DazazEngine::Transform>(target);
    transform->TransformSetLocalRotation(RotationStep(transform->TransformGetLocalRotation(), value));
}

// The three last-value fields are registered side by side, although one capture uses just the one
// that matches its tween's value type.
void BlendCapture::DefineClass(ro2ded::ClassBuilder<BlendCapture>& c)
{
    c.Name(kAssembly, kNamespace, "BlendCapture")
        .Sealed()
        .Field("target", &BlendCapture::target)
        .Field("propertyName", &BlendCapture::propertyName)
        .Field("lastColor", &BlendCapture::lastColor)
        .Field("lastVector", &BlendCapture::lastVector)
        .Field("lastRotation", &BlendCapture::lastRotation);
}

namespace
{
// Makes a new capture for one tween. Nothing is checked here: a null target is stored and fails
// later in As. propertyName stays null for properties that are reached without a name.
ShortcutCapture* Capture(System::Object* target, System::String* propertyName = nullptr)
{
    ShortcutCapture* capture = ro2ded::New<ShortcutCapture>();
    capture->target = target;
    capture->propertyName = propertyName;
    return capture;
}

// Ties a getter to the capture, so the value is fetched when the tween asks for it and not when
// the shortcut is called. V is deduced from the member pointer.
template <typename V> ValueReader<V>* Reader(ShortcutCapture* capture, V (ShortcutCapture::*get)())
{
    return ValueReader<V>::Create(capture, get);
}
// Writing counterpart of Reader. Given the same capture as the reader, it is certain to act on the
// same target and property name.
template <typename V> ValueWriter<V>* Writer(ShortcutCapture* capture, void (ShortcutCapture::*set)(V))
{
    return ValueWriter<V>::Create(capture, set);
}

// The common recipe: a capture of the target, its reader and writer, the
// value type's creator, the target set on the new tween.
template <typename V, typename S>
auto Shortcut(System::Object* target, V (ShortcutCapture::*get)(), void (ShortcutCapture::*set)(V), S end,
              float duration, System::String* propertyName = nullptr)
{
    // S is separate from V because the end value need not have the property's type: rotations read
    // and write a Quaternion but take their end as a Vector3. These types select the overload of
    // To, and with it the return type.
    ShortcutCapture* capture = Capture(target, propertyName);
    // The target is kept twice, and both must be the same object: the capture needs it to read and
    // write, the tween to be matched by the control calls at the end.
    return TweenSetup::SetTarget(TweenFactory::To(Reader(capture, get), Writer(capture, set), end, duration), target);
}

// False (with a warning when warnings are on) for a property the
// material's shader lacks: no tween is made for it.
bool HasProperty(DazazEngine::Material* material, System::String* name)
{
    // A null material fails here, during the call, whereas the material shortcuts without a
    // property name fail when the tween first touches it.
    if (ro2ded::NullCheck(material)->MaterialHasProperty(name))
        return true;
    // A null name is logged as empty text, so ToUtf8 is not called through a null pointer.
    if (TweenDebug::verbosity > 0)
        TweenDebug::WarnFormatted(name == nullptr ? std::string() : name->ToUtf8());
    // The callers turn this into a null tween, so code that chains onto a shortcut with a property
    // name has to expect null.
    return false;
}

// Puts one number on the chosen axis and zero on the others: axis Y with 3 gives {0, 3, 0}. The
// tests are for equality, so a mask other than X, Y or Z gives the zero vector.
Vector3 OnAxis(AxisMask axis, float value)
{
    return Vector3{axis == AxisMask::X ? value : 0.0f, axis == AxisMask::Y ? value : 0.0f,
                   axis == AxisMask::Z ? value : 0.0f};
}

// Short names for types nested in TweenShortcuts. The helpers below use them, and so do the public
// definitions further down.
typedef TweenShortcuts::Vector3Tween Vector3Tween;
typedef TweenShortcuts::RotationTween RotationTween;
typedef TweenShortcuts::PointsTween PointsTween;
typedef TweenShortcuts::PathTween PathTween;

// Spells out the recipe of Shortcut because snapping has to be set on the tween before it is
// returned. World and local moves share it and differ in the accessor pair they pass.
Vector3Tween* Move(System::Object* target, Vector3 (ShortcutCapture::*get)(), void (ShortcutCapture::*set)(Vector3),
                   Vector3 end, float duration, bool snapping)
{
    ShortcutCapture* capture = Capture(target);
    Vector3Tween* t = TweenFactory::To(Reader(capture, get), Writer(capture, set), end, duration);
    TweenSetup::SetSnapping(t, snapping);
    return TweenSetup::SetTarget(t, target);
}

// Builds a tween of the full vector and narrows it to one axis through its options. The end vector
// holds 0 on the other two axes, so without the axis option the tween would drive those to 0 as
// well.
Vector3Tween* MoveOnAxis(System::Object* target, Vector3 (ShortcutCapture::*get)(),
                         void (ShortcutCapture::*set)(Vector3), AxisMask axis, float end, float duration, bool snapping)
{
    ShortcutCapture* capture = Capture(target);
    Vector3Tween* t = TweenFactory::To(Reader(capture, get), Writer(capture, set), OnAxis(axis, end), duration);
    // Has to name the same axis that OnAxis was given. With another one the tween would head for
    // one of the zeros.
    TweenSetup::SetAxisAndSnapping(t, axis, snapping);
    return TweenSetup::SetTarget(t, target);
}

// The rigidbody's own pose setters; a null body fails when first written.
ValueWriter<Vector3>* BodyPositionWriter(DazazEngine::Rigidbody* body)
{
    // With no body there is nothing to bind set_position to. A capture with a null target takes
    // its place, so the failure comes from As like that of the other shortcuts. SetPosition names
    // Transform, but the null check fails before that cast matters.
    if (body == nullptr)
        return ValueWriter<Vector3>::Create(Capture(nullptr), &ShortcutCapture::SetPosition);
    // Binds the body itself, so a write reaches its setter without passing through a capture.
    return ValueWriter<Vector3>::Create(body, &DazazEngine::Rigidbody::set_position);
}
// Same arrangement for rotations, with the null case routed through SetRotation.
ValueWriter<Quaternion>* BodyRotationWriter(DazazEngine::Rigidbody* body)
{
    if (body == nullptr)
        return ValueWriter<Quaternion>::Create(Capture(nullptr), &ShortcutCapture::SetRotation);
    return ValueWriter<Quaternion>::Create(body, &DazazEngine::Rigidbody::set_rotation);
}

// Serves the whole-vector move and the three single-axis ones. With an axis given, end.x holds the
// wanted coordinate whichever axis it is: BodyMoveYTo with 3 passes {3, 0, 0} and Y, and OnAxis
// makes {0, 3, 0} of it.
Vector3Tween* BodyMove(DazazEngine::Rigidbody* target, Vector3 end, float duration, bool snapping, AxisMask axis)
{
    ShortcutCapture* capture = Capture(target);
    Vector3Tween* t = TweenFactory::To(Reader(capture, &ShortcutCapture::GetBodyPosition), BodyPositionWriter(target),
                                       axis == AxisMask::None ? end : OnAxis(axis, end.x), duration);
    // The whole-vector case leaves the axis option as the factory set it, since None here means no
    // restriction.
    if (axis == AxisMask::None)
        TweenSetup::SetSnapping(t, snapping);
    else
        TweenSetup::SetAxisAndSnapping(t, axis, snapping);
    return TweenSetup::SetTarget(t, target);
}

// Returns the tween it was given, so callers can wrap the creation in it. The mode is written
// straight into the options, so a null tween has to pass through untouched.
RotationTween* WithRotationMode(RotationTween* t, RotationMode mode)
{
    if (t != nullptr)
        t->options.mode = mode;
    return t;
}

// Makes a rotation tween whose end value is at first a point in space. Reader and writer come from
// the caller, because transforms and rigidbodies need different writers.
RotationTween* Turn(System::Object* target, ValueReader<Quaternion>* reader, ValueWriter<Quaternion>* writer,
                    Vector3 towards, float duration, AxisMask axis, const Vector3* up)
{
    RotationTween* t = TweenSetup::SetTarget(TweenFactory::To(reader, writer, towards, duration), target);
    // The fields below are written directly into the tween, so a null result has to leave before
    // them.
    if (t == nullptr)
        return t;
    // At start-up the point is turned into the rotation that faces it.
    t->startupSpecial = StartupSpecial::LookAt;
    // Set now, because the facing rotation is worked out at start-up, after this function has
    // returned.
    t->options.axis = axis;
    // The vector is copied, so the caller's up needs to live no longer than this call. With a null
    // pointer the positive y axis counts as up.
    t->options.up = up != nullptr ? *up : Vector3{0.0f, 1.0f, 0.0f};
    return t;
}

// Handles world and local paths alike. The local flag picks the accessor pair and also sets the
// option further down; the two have to agree, or the tween would be marked for one space while
// writing in the other.
PathTween* Follow(DazazEngine::Transform* target, TweenPath* path, float duration, PathPlaneMode mode, bool local)
{
    ShortcutCapture* capture = Capture(target);
    PathTween* t =
        local ? TweenFactory::ToWithPlugin(PathTweenPlugin::Get(), Reader(capture, &ShortcutCapture::GetLocalPosition),
                                           Writer(capture, &ShortcutCapture::SetLocalPosition), path, duration)
              : TweenFactory::ToWithPlugin(PathTweenPlugin::Get(), Reader(capture, &ShortcutCapture::GetPosition),
                                           Writer(capture, &ShortcutCapture::SetPosition), path, duration);
    TweenSetup::SetTarget(t, target);
    // Tested after SetTarget and before the options, which are reached through the tween pointer.
    if (t == nullptr)
        return t;
    t->options.mode = mode;
    // For a world path the option keeps the value it was created with.
    if (local)
        t->options.localSpace = true;
    return t;
}

// A waypoint that is not finite would carry the target to NaN: the path is
// refused with one warning (a null array still fails when the path is built).
bool FiniteWaypoints(const char* member, PathPointArray* waypoints)
{
    if (waypoints == nullptr)
        return true;
    // An empty array gets through, as there is no point to fail the check.
    for (const Vector3& point : *waypoints)
    {
        // Laid out as an array because CheckFiniteValue takes a pointer and a count. The 3 in the
        // call must match the number of components listed here.
        const float components[] = {point.x, point.y, point.z};
        if (!CheckFiniteValue(member, nullptr, components, 3))
            return false;
    }
    return true;
}

// gizmoColor is optional and selects the constructor. The colour is read through the pointer
// during this call, so the caller need not keep it alive.
TweenPath* NewPath(PathKind kind, PathPointArray* waypoints, int32_t resolution, const Color* gizmoColor)
{
    // 0 and -5 both become 1, while values from 1 upwards pass unchanged, so the path is not built
    // with a resolution below one.
    if (resolution < 1)
        resolution = 1;
    return gizmoColor != nullptr ? ro2ded::New<TweenPath>(kind, waypoints, resolution, *gizmoColor)
                                 : ro2ded::New<TweenPath>(kind, waypoints, resolution);
}

// Position, scale and rotation punches share this, as each works on a Vector3 property. Snapping
// is not handled here; PositionPunch adds it to the result.
PointsTween* Punch(System::Object* target, Vector3 (ShortcutCapture::*get)(), void (ShortcutCapture::*set)(Vector3),
                   Vector3 punch, float duration, int32_t vibrato, float elasticity)
{
    ShortcutCapture* capture = Capture(target);
    return TweenSetup::SetTarget(
        TweenFactory::CreatePunch(Reader(capture, get), Writer(capture, set), punch, duration, vibrato, elasticity),
        target);
}

// Final step for both kinds of shake: records the target, then marks the special work to be done
// at start-up. The marking is skipped for a null tween, which is handed back as null.
PointsTween* WithStartup(PointsTween* t, System::Object* target, StartupSpecial special)
{
    TweenSetup::SetTarget(t, target);
    if (t != nullptr)
        TweenSetup::SetStartupSpecial(t, special);
    return t;
}

// Uniform version: one strength for the shake, plus ignoreZ. randomness, ignoreZ and fadeOut are
// neighbours whose types convert into one another without an error, so their order needs care when
// a call is changed.
PointsTween* Shake(System::Object* target, Vector3 (ShortcutCapture::*get)(), void (ShortcutCapture::*set)(Vector3),
                   float duration, float strength, int32_t vibrato, float randomness, bool ignoreZ, bool fadeOut,
                   StartupSpecial special)
{
    ShortcutCapture* capture = Capture(target);
    return WithStartup(TweenFactory::CreateShake(Reader(capture, get), Writer(capture, set), duration, strength,
                                                 vibrato, randomness, ignoreZ, fadeOut),
                       target, special);
}

// Per-axis version, without ignoreZ. The type of strength and the missing flag tell the two
// overloads apart, and the flag that follows randomness is fadeOut here, not ignoreZ.
PointsTween* Shake(System::Object* target, Vector3 (ShortcutCapture::*get)(), void (ShortcutCapture::*set)(Vector3),
                   float duration, Vector3 strength, int32_t vibrato, float randomness, bool fadeOut,
                   StartupSpecial special)
{
    ShortcutCapture* capture = Capture(target);
    return WithStartup(TweenFactory::CreateShake(Reader(capture, get), Writer(capture, set), duration, strength,
                                                 vibrato, randomness, fadeOut),
                       target, special);
}

// Three tweens on one timeline: x and z linear over the whole jump, y rising
// and falling the jump power jump-count times, and the vertical offset
// between start and end heights added on each update. The offset rides on
// the y tween's update: the sequence moves its children in order, and an
// offset added after the x tween moved would be written over by the y tween
// right after, so the jump would never land above or below its start.
TweenSequence* Jump(System::Object* target, JumpSpace space, Vector3 end, float jumpPower, int32_t jumpCount,
                    float duration, bool snapping)
{
    // Zero or a negative count becomes one jump, which also keeps the division by halfArcs below
    // from dividing by zero.
    if (jumpCount < 1)
        jumpCount = 1;
    // One jump is a rise and a fall. Two jumps give 4 half arcs; with a duration of 1 each lasts
    // 0.25, so the four loops of the y tween take exactly as long as the x and z tweens.
    const int32_t halfArcs = 2 * jumpCount;
    JumpCapture* jump = ro2ded::New<JumpCapture>();
    // target and space have to be in place before GetPosition is called below, since it casts the
    // one according to the other.
    jump->target = target;
    jump->space = space;
    jump->endValue = end;
    // Reads the target during the call, so a null target fails here and not on the first update.
    // startY is therefore the height at the time of the call.
    jump->startY = jump->GetPosition().y;
    TweenSequence* s = TweenFactory::CreateSequence();
    // Update needs the sequence for its relative flag and its progress, so the link has to be set
    // before the sequence runs.
    jump->sequence = s;
    // One reader and one writer serve the three child tweens. The axis option on each child
    // decides which component it drives.
    ValueReader<Vector3>* reader = ValueReader<Vector3>::Create(jump, &JumpCapture::GetPosition);
    ValueWriter<Vector3>* writer = ValueWriter<Vector3>::Create(jump, &JumpCapture::SetPosition);

    // The zeros on y and z are not destinations, as the axis option set next restricts this tween
    // to x.
    Vector3Tween* x = TweenFactory::To(reader, writer, Vector3{end.x, 0.0f, 0.0f}, duration);
    TweenSetup::SetAxisAndSnapping(x, AxisMask::X, snapping);
    // Overrides the default ease, so the sideways motion keeps a constant speed and the shape of
    // the arc comes from y alone.
    TweenSetup::SetEase(x, EaseKind::Linear);
    // x is appended first and sets the position on the timeline that z and y then join through
    // AddWithLast. Appending those as well would play the three one after another.
    TweenSetup::AddAtEnd(s, x);

    // Lasts as long as x and is linear too, so seen from above the target travels along a straight
    // line.
    Vector3Tween* z = TweenFactory::To(reader, writer, Vector3{0.0f, 0.0f, end.z}, duration);
    TweenSetup::SetAxisAndSnapping(z, AxisMask::Z, snapping);
    TweenSetup::SetEase(z, EaseKind::Linear);
    TweenSetup::AddWithLast(s, z);

    // One half arc of the jump. jumpPower is a height above the start and not a coordinate,
    // because the tween is made relative below.
    Vector3Tween* y =
        TweenFactory::To(reader, writer, Vector3{0.0f, jumpPower, 0.0f}, duration / static_cast<float>(halfArcs));
    TweenSetup::SetAxisAndSnapping(y, AxisMask::Y, snapping);
    // The rise slows down towards the top. Played backwards for the fall it gathers speed, much
    // like a thrown object.
    TweenSetup::SetEase(y, EaseKind::OutQuad);
    TweenSetup::SetRelative(y);
    // Odd loops rise and even ones fall. halfArcs is even by construction, so the y tween finishes
    // at the height where it began, and the whole difference in landing height comes from Update.
    TweenSetup::SetLoops(y, halfArcs, LoopMode::PingPong);
    TweenSetup::SetUpdateHandler(y, TweenHandler::Create(jump, &JumpCapture::Update));
    TweenSetup::AddWithLast(s, y);

    // The target is recorded on the sequence and not on the children, so control calls by target
    // act on the jump as a whole.
    TweenSetup::SetTarget(s, target);
    // The field is set directly, and only on a live sequence. The children keep the eases given to
    // them above.
    if (s != nullptr && s->alive)
        s->ease = TweenFactory::defaultEase;
    return s;
}

// Counterpart of Capture for blends. The last values are left as the new object has them, so a
// tween that needs another starting value has to set it afterwards, as BlendRotation does.
BlendCapture* Blend(System::Object* target, System::String* propertyName = nullptr)
{
    BlendCapture* blend = ro2ded::New<BlendCapture>();
    blend->target = target;
    blend->propertyName = propertyName;
    return blend;
}

// SetBlendable is kept from a null tween, while SetTarget is called in either case and supplies
// the result.
template <typename T> T* Blendable(T* t, System::Object* target)
{
    if (t != nullptr)
        TweenSetup::SetBlendable(t);
    return TweenSetup::SetTarget(t, target);
}

// The colour tween animates what was missing at the call.
TweenShortcuts::ColorTween* BlendColor(System::Object* target, BlendCapture* blend, Color current, Color end,
                                       void (BlendCapture::*add)(Color), float duration)
{
    // The tween's values are amounts added so far, not colours to show. For a red channel at 0.2
    // and an end of 1.0 the tween ends at 0.8, and the steps taken by the add method sum to that.
    // A lower end gives a negative amount, which works the same way.
    TweenShortcuts::ColorTween* t = TweenFactory::To(ValueReader<Color>::Create(blend, &BlendCapture::GetLastColor),
                                                     ValueWriter<Color>::Create(blend, add), end - current, duration);
    return Blendable(t, target);
}

// offset is already a difference, so unlike BlendColor this subtracts nothing and does not read
// the transform. The reader returns lastVector, so the transform's position or scale is first
// consulted when the writer runs.
Vector3Tween* BlendVector(DazazEngine::Transform* target, void (BlendCapture::*add)(Vector3), Vector3 offset,
                          float duration, bool snapping)
{
    BlendCapture* blend = Blend(target);
    Vector3Tween* t = TweenFactory::To(ValueReader<Vector3>::Create(blend, &BlendCapture::GetLastVector),
                                       ValueWriter<Vector3>::Create(blend, add), offset, duration);
    if (t != nullptr)
        TweenSetup::SetBlendable(t);
    TweenSetup::SetSnapping(t, snapping);
    return TweenSetup::SetTarget(t, target);
}

// Here the tween runs through whole rotations instead of a growing difference, and RotationStep
// extracts the change between two of them.
RotationTween* BlendRotation(DazazEngine::Transform* target, Quaternion current, void (BlendCapture::*add)(Quaternion),
                             Vector3 rotation, float duration, RotationMode mode)
{
    BlendCapture* blend = Blend(target);
    // The tween reads its start from lastRotation, so this has to be set before it runs. The first
    // step is then measured from the rotation the target really had; another starting value would
    // turn the step by the wrong amount.
    blend->lastRotation = current;
    RotationTween* t = TweenFactory::To(ValueReader<Quaternion>::Create(blend, &BlendCapture::GetLastRotation),
                                        ValueWriter<Quaternion>::Create(blend, add), rotation, duration);
    // The mode goes on last, and both wrappers let a null tween through.
    return WithRotationMode(Blendable(t, target), mode);
}
} // namespace

// Component and material properties.

TweenShortcuts::FloatTween* TweenShortcuts::AudioVolumeTo(DazazEngine::AudioSource* target, float end, float duration)
{
    // A NaN end stays NaN: the creator refuses it.
    if (end < 0.0f)
        end = 0.0f;
    else if (end > 1.0f)
        end = 1.0f;
    // Only the end is limited: 1.5 arrives here as 1 and -0.2 as 0. The start is whatever volume
    // the source has when the tween reads it.
    return Shortcut(target, &ShortcutCapture::GetAudioVolume, &ShortcutCapture::SetAudioVolume, end, duration);
}

// Unlike the volume, the pitch is not limited to a range: the end goes on as given, negative
// values included.
TweenShortcuts::FloatTween* TweenShortcuts::AudioPitchTo(DazazEngine::AudioSource* target, float end, float duration)
{
    return Shortcut(target, &ShortcutCapture::GetAudioPitch, &ShortcutCapture::SetAudioPitch, end, duration);
}

// Builds both accessor names by pasting Get and Set onto the property, so the name has to match
// one defined in the capture block above. Pasting also rules out pairing the getter of one
// property with the setter of another.
#define DAZAZ_SHORTCUT(Operation, Tween, Target, Type, Property)                                                       \
    TweenShortcuts::Tween* TweenShortcuts::Operation(Target* target, Type end, float duration)                         \
    {                                                                                                                  \
        return Shortcut(target, &ShortcutCapture::Get##Property, &ShortcutCapture::Set##Property, end, duration);      \
    }
// These do not test the target, so a null one shows when the tween first reads it. The three
// material entries act on the main colour, offset and scale, and are overloads of the versions
// below that take a property name.
DAZAZ_SHORTCUT(CameraAspectTo, FloatTween, DazazEngine::Camera, float, CameraAspect)
DAZAZ_SHORTCUT(CameraBackgroundTo, ColorTween, DazazEngine::Camera, Color, CameraBackground)
DAZAZ_SHORTCUT(CameraFarClipTo, FloatTween, DazazEngine::Camera, float, CameraFarClip)
DAZAZ_SHORTCUT(CameraFieldOfViewTo, FloatTween, DazazEngine::Camera, float, CameraFieldOfView)
DAZAZ_SHORTCUT(CameraNearClipTo, FloatTween, DazazEngine::Camera, float, CameraNearClip)
DAZAZ_SHORTCUT(CameraOrthoSizeTo, FloatTween, DazazEngine::Camera, float, CameraOrthoSize)
DAZAZ_SHORTCUT(CameraPixelRectTo, RectTween, DazazEngine::Camera, Rect, CameraPixelRect)
DAZAZ_SHORTCUT(CameraViewportRectTo, RectTween, DazazEngine::Camera, Rect, CameraViewportRect)
DAZAZ_SHORTCUT(LightColorTo, ColorTween, DazazEngine::Light, Color, LightColor)
DAZAZ_SHORTCUT(LightIntensityTo, FloatTween, DazazEngine::Light, float, LightIntensity)
DAZAZ_SHORTCUT(LightShadowStrengthTo, FloatTween, DazazEngine::Light, float, LightShadowStrength)
DAZAZ_SHORTCUT(MaterialColorTo, ColorTween, DazazEngine::Material, Color, MaterialMainColor)
DAZAZ_SHORTCUT(MaterialOffsetTo, Vector2Tween, DazazEngine::Material, Vector2, MaterialMainOffset)
DAZAZ_SHORTCUT(MaterialTilingTo, Vector2Tween, DazazEngine::Material, Vector2, MaterialMainTiling)
DAZAZ_SHORTCUT(TrailTimeTo, FloatTween, DazazEngine::TrailRenderer, float, TrailTime)
#undef DAZAZ_SHORTCUT

#define DAZAZ_NAMED_SHORTCUT(Operation, Tween, Type, Property)                                                         \
    TweenShortcuts::Tween* TweenShortcuts::Operation(Material* target, Type end, System::String* property,             \
                                                     float duration)                                                   \
    {                                                                                                                  \
        if (!HasProperty(target, property))                                                                            \
            return nullptr;                                                                                            \
        return Shortcut(target, &ShortcutCapture::Get##Property, &ShortcutCapture::Set##Property, end, duration,       \
                        property);                                                                                     \
    }
DAZAZ_NAMED_SHORTCUT(MaterialColorTo, ColorTween, Color, MaterialColor)
DAZAZ_NAMED_SHORTCUT(MaterialFloatTo, FloatTween, float, MaterialFloat)
DAZAZ_NAMED_SHORTCUT(MaterialOffsetTo, Vector2Tween, Vector2, MaterialOffset)
DAZAZ_NAMED_SHORTCUT(MaterialTilingTo, Vector2Tween, Vector2, MaterialTiling)
DAZAZ_NAMED_SHORTCUT(MaterialVectorTo, Vector4Tween, Vector4, MaterialVector)
#undef DAZAZ_NAMED_SHORTCUT

TweenShortcuts::ColorPairTween* TweenShortcuts::LineColorsTo(DazazEngine::LineRenderer* target, ColorPair start,
                                                             ColorPair end, float duration)
{
    // The caller supplies the starting colours, and this capture carries them to GetStartPair. The
    // renderer is written to but not read, so the colours it shows at the call have no influence
    // on the tween.
    ShortcutCapture* capture = Capture(target);
    // Read back as given, never from the renderer.
    capture->startPair = start;
    return TweenSetup::SetTarget(TweenFactory::To(Reader(capture, &ShortcutCapture::GetStartPair),
                                                  Writer(capture, &ShortcutCapture::SetLineColors), end, duration),
                                 target);
}

// Shortcut does not fit here, because it calls To, whereas a single float as the end of a Color
// property needs ToColorAlpha. Reader and writer still carry the whole colour.
TweenShortcuts::ColorTween* TweenShortcuts::MaterialAlphaTo(Material* target, float end, float duration)
{
    ShortcutCapture* capture = Capture(target);
    return TweenSetup::SetTarget(TweenFactory::ToColorAlpha(Reader(capture, &ShortcutCapture::GetMaterialMainColor),
                                                            Writer(capture, &ShortcutCapture::SetMaterialMainColor),
                                                            end, duration),
                                 target);
}

// The property is tested before the capture is made, so a missing one creates nothing. The name
// then travels in the capture, where GetMaterialColor and SetMaterialColor look for it.
TweenShortcuts::ColorTween* TweenShortcuts::MaterialAlphaTo(Material* target, float end, System::String* property,
                                                            float duration)
{
    if (!HasProperty(target, property))
        return nullptr;
    ShortcutCapture* capture = Capture(target, property);
    return TweenSetup::SetTarget(TweenFactory::ToColorAlpha(Reader(capture, &ShortcutCapture::GetMaterialColor),
                                                            Writer(capture, &ShortcutCapture::SetMaterialColor), end,
                                                            duration),
                                 target);
}

// The two widths go into x and y in the order GetTrailWidths uses. As parts of one tween they
// share its duration and ease.
TweenShortcuts::Vector2Tween* TweenShortcuts::TrailWidthsTo(DazazEngine::TrailRenderer* target, float endStartWidth,
                                                            float endEndWidth, float duration)
{
    return Shortcut(target, &ShortcutCapture::GetTrailWidths, &ShortcutCapture::SetTrailWidths,
                    Vector2{endStartWidth, endEndWidth}, duration);
}

// Transforms and rigidbodies.

Vector3Tween* TweenShortcuts::MoveTo(Transform* target, Vector3 end, float duration, bool snapping)
{
    // Position and end are in world space, so while the tween runs its writes replace any movement
    // passed down from a parent.
    return Move(target, &ShortcutCapture::GetPosition, &ShortcutCapture::SetPosition, end, duration, snapping);
}

// end is a point in the parent's space: {0, 0, 0} brings the transform to its parent's origin.
Vector3Tween* TweenShortcuts::LocalMoveTo(Transform* target, Vector3 end, float duration, bool snapping)
{
    return Move(target, &ShortcutCapture::GetLocalPosition, &ShortcutCapture::SetLocalPosition, end, duration,
                snapping);
}

// Pastes one property name into both accessors, so an entry cannot combine a world getter with a
// local setter.
#define DAZAZ_AXIS_MOVE(Operation, Axis, Property)                                                                     \
    Vector3Tween* TweenShortcuts::Operation(Transform* target, float end, float duration, bool snapping)               \
    {                                                                                                                  \
        return MoveOnAxis(target, &ShortcutCapture::Get##Property, &ShortcutCapture::Set##Property, AxisMask::Axis,    \
                          end, duration, snapping);                                                                    \
    }
// The axis in the operation's name and the axis argument are independent, so a new or edited entry
// has to keep them in step by hand.
DAZAZ_AXIS_MOVE(MoveXTo, X, Position)
DAZAZ_AXIS_MOVE(MoveYTo, Y, Position)
DAZAZ_AXIS_MOVE(MoveZTo, Z, Position)
DAZAZ_AXIS_MOVE(LocalMoveXTo, X, LocalPosition)
DAZAZ_AXIS_MOVE(LocalMoveYTo, Y, LocalPosition)
DAZAZ_AXIS_MOVE(LocalMoveZTo, Z, LocalPosition)
#undef DAZAZ_AXIS_MOVE

Vector3Tween* TweenShortcuts::BodyMoveTo(Rigidbody* target, Vector3 end, float duration, bool snapping)
{
    // None selects the branch of BodyMove that uses the whole end vector.
    return BodyMove(target, end, duration, snapping, AxisMask::None);
}

Vector3Tween* TweenShortcuts::BodyMoveXTo(Rigidbody* target, float end, float duration, bool snapping)
{
    return BodyMove(target, Vector3{end, 0.0f, 0.0f}, duration, snapping, AxisMask::X);
}

// end sits in x although the axis is Y, because BodyMove takes the coordinate from end.x and moves
// it to the right place itself.
Vector3Tween* TweenShortcuts::BodyMoveYTo(Rigidbody* target, float end, float duration, bool snapping)
{
    return BodyMove(target, Vector3{end, 0.0f, 0.0f}, duration, snapping, AxisMask::Y);
}

// Putting end into z would look natural but would send the body to 0, as BodyMove consults x alone
// once an axis is given.
Vector3Tween* TweenShortcuts::BodyMoveZTo(Rigidbody* target, float end, float duration, bool snapping)
{
    return BodyMove(target, Vector3{end, 0.0f, 0.0f}, duration, snapping, AxisMask::Z);
}

// The end is given as angles while the property is a quaternion, which is the case where
// Shortcut's two type parameters differ.
RotationTween* TweenShortcuts::RotateTo(Transform* target, Vector3 end, float duration, RotationMode mode)
{
    return WithRotationMode(
        Shortcut(target, &ShortcutCapture::GetRotation, &ShortcutCapture::SetRotation, end, duration), mode);
}

RotationTween* TweenShortcuts::LocalRotateTo(Transform* target, Vector3 end, float duration, RotationMode mode)
{
    return WithRotationMode(
        Shortcut(target, &ShortcutCapture::GetLocalRotation, &ShortcutCapture::SetLocalRotation, end, duration), mode);
}

// Shortcut takes both accessors from ShortcutCapture, but here the writer is the body's own
// set_rotation, so the steps are written out.
RotationTween* TweenShortcuts::BodyRotateTo(Rigidbody* target, Vector3 end, float duration, RotationMode mode)
{
    ShortcutCapture* capture = Capture(target);
    RotationTween* t =
        TweenFactory::To(Reader(capture, &ShortcutCapture::GetBodyRotation), BodyRotationWriter(target), end, duration);
    return WithRotationMode(TweenSetup::SetTarget(t, target), mode);
}

// Names the plugin explicitly, because the rotation overload of To used elsewhere takes angles as
// its end. Here the end stays a quaternion and no rotation mode is involved.
TweenShortcuts::QuaternionTween* TweenShortcuts::RotateToQuaternion(Transform* target, Quaternion end, float duration)
{
    ShortcutCapture* capture = Capture(target);
    return TweenSetup::SetTarget(TweenFactory::ToWithPlugin(QuaternionComponentPlugin::Instance(),
                                                            Reader(capture, &ShortcutCapture::GetRotation),
                                                            Writer(capture, &ShortcutCapture::SetRotation), end,
                                                            duration),
                                 target);
}

// Reader and writer both have to be the local ones. With a world reader the tween would start from
// a world rotation and write it as a local one.
TweenShortcuts::QuaternionTween* TweenShortcuts::LocalRotateToQuaternion(Transform* target, Quaternion end,
                                                                         float duration)
{
    ShortcutCapture* capture = Capture(target);
    return TweenSetup::SetTarget(TweenFactory::ToWithPlugin(QuaternionComponentPlugin::Instance(),
                                                            Reader(capture, &ShortcutCapture::GetLocalRotation),
                                                            Writer(capture, &ShortcutCapture::SetLocalRotation), end,
                                                            duration),
                                 target);
}

Vector3Tween* TweenShortcuts::ScaleTo(Transform* target, Vector3 end, float duration)
{
    return Shortcut(target, &ShortcutCapture::GetLocalScale, &ShortcutCapture::SetLocalScale, end, duration);
}

// Repeats the number on the three axes: 2 gives {2, 2, 2}. A scale of {1, 3, 1} thus ends up
// uniform and is not enlarged in proportion.
Vector3Tween* TweenShortcuts::ScaleTo(Transform* target, float end, float duration)
{
    return ScaleTo(target, Vector3{end, end, end}, duration);
}

// Borrows the single-axis move, which works for any Vector3 property. Snapping is fixed to false,
// so the scale takes fractional values along the way.
#define DAZAZ_AXIS_SCALE(Operation, Axis)                                                                              \
    Vector3Tween* TweenShortcuts::Operation(Transform* target, float end, float duration)                              \
    {                                                                                                                  \
        return MoveOnAxis(target, &ShortcutCapture::GetLocalScale, &ShortcutCapture::SetLocalScale, AxisMask::Axis,    \
                          end, duration, false);                                                                       \
    }
// The other two axes hold 0 in the end vector, and the axis option set in MoveOnAxis keeps that 0
// from reaching the scale.
DAZAZ_AXIS_SCALE(ScaleXTo, X)
DAZAZ_AXIS_SCALE(ScaleYTo, Y)
DAZAZ_AXIS_SCALE(ScaleZTo, Z)
#undef DAZAZ_AXIS_SCALE

RotationTween* TweenShortcuts::TurnTowards(Transform* target, Vector3 towards, float duration, AxisMask axis,
                                           const Vector3* up)
{
    // One capture supplies both accessors. The rigidbody version below can share only the reading
    // side.
    ShortcutCapture* capture = Capture(target);
    return Turn(target, Reader(capture, &ShortcutCapture::GetRotation), Writer(capture, &ShortcutCapture::SetRotation),
                towards, duration, axis, up);
}

// towards is a world point to face, not a set of angles. The body's own setter does the writing,
// while the default up vector and the start-up conversion are shared through Turn.
RotationTween* TweenShortcuts::BodyTurnTowards(Rigidbody* target, Vector3 towards, float duration, AxisMask axis,
                                               const Vector3* up)
{
    ShortcutCapture* capture = Capture(target);
    return Turn(target, Reader(capture, &ShortcutCapture::GetBodyRotation), BodyRotationWriter(target), towards,
                duration, axis, up);
}

PathTween* TweenShortcuts::FollowPath(Transform* target, PathPointArray* waypoints, float duration, PathKind kind,
                                      PathPlaneMode mode, int32_t resolution, const Color* gizmoColor)
{
    // The test comes first, so neither a path nor a tween is created for refused waypoints. The
    // caller gets null in that case.
    if (!FiniteWaypoints("TweenShortcuts.FollowPath waypoints", waypoints))
        return nullptr;
    return Follow(target, NewPath(kind, waypoints, resolution, gizmoColor), duration, mode, false);
}

PathTween* TweenShortcuts::LocalFollowPath(Transform* target, PathPointArray* waypoints, float duration, PathKind kind,
                                           PathPlaneMode mode, int32_t resolution, const Color* gizmoColor)
{
    if (!FiniteWaypoints("TweenShortcuts.LocalFollowPath waypoints", waypoints))
        return nullptr;
    // The final argument selects local accessors and the local option together, so the waypoints
    // count as points in the parent's space.
    return Follow(target, NewPath(kind, waypoints, resolution, gizmoColor), duration, mode, true);
}

// Takes a finished path, so kind, waypoints and resolution were settled by whoever built it and
// are not examined here.
PathTween* TweenShortcuts::FollowPathObject(Transform* target, TweenPath* path, float duration, PathPlaneMode mode)
{
    return Follow(target, path, duration, mode, false);
}

PathTween* TweenShortcuts::LocalFollowPathObject(Transform* target, TweenPath* path, float duration, PathPlaneMode mode)
{
    return Follow(target, path, duration, mode, true);
}

// Punches, shakes and jumps.

PointsTween* TweenShortcuts::PositionPunch(Transform* target, Vector3 punch, float duration, int32_t vibrato,
                                           float elasticity, bool snapping)
{
    // Works on the local position, so the punch vector points along the parent's axes.
    PointsTween* t = Punch(target, &ShortcutCapture::GetLocalPosition, &ShortcutCapture::SetLocalPosition, punch,
                           duration, vibrato, elasticity);
    // Comes after Punch, which has no snapping parameter. The result of SetSnapping is what the
    // caller chains on.
    return TweenSetup::SetSnapping(t, snapping);
}

PointsTween* TweenShortcuts::ScalePunch(Transform* target, Vector3 punch, float duration, int32_t vibrato,
                                        float elasticity)
{
    return Punch(target, &ShortcutCapture::GetLocalScale, &ShortcutCapture::SetLocalScale, punch, duration, vibrato,
                 elasticity);
}

PointsTween* TweenShortcuts::RotationPunch(Transform* target, Vector3 punch, float duration, int32_t vibrato,
                                           float elasticity)
{
    return Punch(target, &ShortcutCapture::GetLocalEulerAngles, &ShortcutCapture::SetLocalEulerAngles, punch, duration,
                 vibrato, elasticity);
}

// Passes false for ignoreZ, so a uniform shake is not restricted to x and y.
PointsTween* TweenShortcuts::PositionShake(Transform* target, float duration, float strength, int32_t vibrato,
                                           float randomness, bool snapping, bool fadeOut)
{
    PointsTween* t = Shake(target, &ShortcutCapture::GetLocalPosition, &ShortcutCapture::SetLocalPosition, duration,
                           strength, vibrato, randomness, false, fadeOut, StartupSpecial::Shake);
    return TweenSetup::SetSnapping(t, snapping);
}

// The Vector3 strength leads to the per-axis overload of Shake: {1, 0, 0} gives y and z no
// strength at all.
PointsTween* TweenShortcuts::PositionShake(Transform* target, float duration, Vector3 strength, int32_t vibrato,
                                           float randomness, bool snapping, bool fadeOut)
{
    PointsTween* t = Shake(target, &ShortcutCapture::GetLocalPosition, &ShortcutCapture::SetLocalPosition, duration,
                           strength, vibrato, randomness, fadeOut, StartupSpecial::Shake);
    return TweenSetup::SetSnapping(t, snapping);
}

// Defines the uniform and the per-axis version at once. IgnoreZ reaches the uniform one alone, so
// changing it in an entry leaves the per-axis version as it was.
#define DAZAZ_SHAKE(Operation, Target, Property, IgnoreZ, Special)                                                     \
    PointsTween* TweenShortcuts::Operation(Target* target, float duration, float strength, int32_t vibrato,            \
                                           float randomness, bool fadeOut)                                             \
    {                                                                                                                  \
        return Shake(target, &ShortcutCapture::Get##Property, &ShortcutCapture::Set##Property, duration, strength,     \
                     vibrato, randomness, IgnoreZ, fadeOut, StartupSpecial::Special);                                  \
    }                                                                                                                  \
    PointsTween* TweenShortcuts::Operation(Target* target, float duration, Vector3 strength, int32_t vibrato,          \
                                           float randomness, bool fadeOut)                                             \
    {                                                                                                                  \
        return Shake(target, &ShortcutCapture::Get##Property, &ShortcutCapture::Set##Property, duration, strength,     \
                     vibrato, randomness, fadeOut, StartupSpecial::Special);                                           \
    }
// The rotation shake uses the angle accessors, whose setter builds a quaternion from each shaken
// value.
DAZAZ_SHAKE(RotationShake, Transform, LocalEulerAngles, false, Shake)
DAZAZ_SHAKE(ScaleShake, Transform, LocalScale, false, Shake)
// Only the uniform camera shake keeps its points in the view plane.
DAZAZ_SHAKE(CameraPositionShake, DazazEngine::Camera, CameraLocalPosition, true, CameraShake)
DAZAZ_SHAKE(CameraRotationShake, DazazEngine::Camera, CameraLocalEulerAngles, false, Shake)
#undef DAZAZ_SHAKE

TweenSequence* TweenShortcuts::JumpTo(Transform* target, Vector3 end, float jumpPower, int32_t jumpCount,
                                      float duration, bool snapping)
{
    // World falls into the default case of the capture's switches, which treats the target as a
    // Transform.
    return Jump(target, JumpSpace::World, end, jumpPower, jumpCount, duration, snapping);
}

TweenSequence* TweenShortcuts::LocalJumpTo(Transform* target, Vector3 end, float jumpPower, int32_t jumpCount,
                                           float duration, bool snapping)
{
    // end and the recorded start height are both in the parent's space here, so their difference
    // is a meaningful offset.
    return Jump(target, JumpSpace::Local, end, jumpPower, jumpCount, duration, snapping);
}

TweenSequence* TweenShortcuts::BodyJumpTo(Rigidbody* target, Vector3 end, float jumpPower, int32_t jumpCount,
                                          float duration, bool snapping)
{
    // A rigidbody has to come with Body, the one space whose cases cast the target to Rigidbody.
    return Jump(target, JumpSpace::Body, end, jumpPower, jumpCount, duration, snapping);
}

// Blendable tweens.

TweenShortcuts::ColorTween* TweenShortcuts::BlendLightColor(DazazEngine::Light* target, Color end, float duration)
{
    BlendCapture* blend = Blend(target);
    // The present colour is read during the call to find the missing amount, so a null light fails
    // at once. The amount is fixed from then on: if other code changes the light while the tween
    // runs, the result differs from end by that change.
    return BlendColor(target, blend, ro2ded::NullCheck(target)->get_color(), end, &BlendCapture::AddToLightColor,
                      duration);
}

TweenShortcuts::ColorTween* TweenShortcuts::BlendMaterialColor(Material* target, Color end, float duration)
{
    BlendCapture* blend = Blend(target);
    // Blends on one material add up. Two started together on a channel at 0, with ends of 0.3 and
    // 0.5, finish at 0.8.
    return BlendColor(target, blend, ro2ded::NullCheck(target)->MaterialGetMainColor(), end,
                      &BlendCapture::AddToMaterialMainColor, duration);
}

TweenShortcuts::ColorTween* TweenShortcuts::BlendMaterialColor(Material* target, Color end, System::String* property,
                                                               float duration)
{
    // HasProperty also null-checks the material, which is why target is used below without a check
    // of its own.
    if (!HasProperty(target, property))
        return nullptr;
    // The capture gets the same name that is read directly below. With different names the missing
    // amount would be measured on one property and added to another.
    BlendCapture* blend = Blend(target, property);
    return BlendColor(target, blend, target->MaterialGetColor(property), end, &BlendCapture::AddToMaterialColor,
                      duration);
}

// offset is a distance and not a destination: {1, 0, 0} moves the transform one unit along world x
// from wherever it stands.
Vector3Tween* TweenShortcuts::BlendMove(Transform* target, Vector3 offset, float duration, bool snapping)
{
    return BlendVector(target, &BlendCapture::AddToPosition, offset, duration, snapping);
}

// Takes the same kind of offset, measured along the parent's axes.
Vector3Tween* TweenShortcuts::BlendLocalMove(Transform* target, Vector3 offset, float duration, bool snapping)
{
    return BlendVector(target, &BlendCapture::AddToLocalPosition, offset, duration, snapping);
}

// The offset is added on each axis, so doubling a scale of 2 needs an offset of 2 and not a
// factor.
Vector3Tween* TweenShortcuts::BlendScale(Transform* target, Vector3 offset, float duration)
{
    return BlendVector(target, &BlendCapture::AddToLocalScale, offset, duration, false);
}

// The rotation has to be read now, because it becomes the tween's starting value. A null transform
// therefore fails during the call, earlier than in BlendMove.
RotationTween* TweenShortcuts::BlendRotate(Transform* target, Vector3 rotation, float duration, RotationMode mode)
{
    return BlendRotation(target, ro2ded::NullCheck(target)->TransformGetRotation(), &BlendCapture::AddToRotation,
                         rotation, duration, mode);
}

// The rotation read here and the one AddToLocalRotation changes have to be in the same space,
// since lastRotation is compared with the values the tween writes.
RotationTween* TweenShortcuts::BlendLocalRotate(Transform* target, Vector3 rotation, float duration, RotationMode mode)
{
    return BlendRotation(target, ro2ded::NullCheck(target)->TransformGetLocalRotation(),
                         &BlendCapture::AddToLocalRotation, rotation, duration, mode);
}

// Control by target or tag: forwards to the library's filtered operations.

#define DAZAZ_TWEEN_SHORTCUT_CONTROL(Object)                                                                           \
    int32_t TweenShortcuts::FinishTweens(Object* target, bool withHandlers)                                            \
    {                                                                                                                  \
        return TweenFactory::Finish(target, withHandlers);                                                             \
    }                                                                                                                  \
    int32_t TweenShortcuts::KillTweens(Object* target, bool finishFirst)                                               \
    {                                                                                                                  \
        return TweenFactory::Kill(target, finishFirst);                                                                \
    }                                                                                                                  \
    int32_t TweenShortcuts::ReverseTweens(Object* target)                                                              \
    {                                                                                                                  \
        return TweenFactory::Reverse(target);                                                                          \
    }                                                                                                                  \
    int32_t TweenShortcuts::SeekTweens(Object* target, float time, bool andPlay)                                       \
    {                                                                                                                  \
        return TweenFactory::Seek(target, time, andPlay);                                                              \
    }                                                                                                                  \
    int32_t TweenShortcuts::PauseTweens(Object* target)                                                                \
    {                                                                                                                  \
        return TweenFactory::Pause(target);                                                                            \
    }                                                                                                                  \
    int32_t TweenShortcuts::PlayTweens(Object* target)                                                                 \
    {                                                                                                                  \
        return TweenFactory::Play(target);                                                                             \
    }                                                                                                                  \
    int32_t TweenShortcuts::RunTweensBackward(Object* target)                                                          \
    {                                                                                                                  \
        return TweenFactory::RunBackward(target);                                                                      \
    }                                                                                                                  \
    int32_t TweenShortcuts::RunTweensForward(Object* target)                                                           \
    {                                                                                                                  \
        return TweenFactory::RunForward(target);                                                                       \
    }                                                                                                                  \
    int32_t TweenShortcuts::ReplayTweens(Object* target, bool includeDelay)                                            \
    {                                                                                                                  \
        return TweenFactory::Replay(target, includeDelay);                                                             \
    }                                                                                                                  \
    int32_t TweenShortcuts::TweensToStart(Object* target, bool includeDelay)                                           \
    {                                                                                                                  \
        return TweenFactory::GoToStart(target, includeDelay);                                                          \
    }                                                                                                                  \
    int32_t TweenShortcuts::ReturnTweensToStart(Object* target)                                                        \
    {                                                                                                                  \
        return TweenFactory::ReturnToStart(target);                                                                    \
    }                                                                                                                  \
    int32_t TweenShortcuts::PauseOrResumeTweens(Object* target)                                                        \
    {                                                                                                                  \
        return TweenFactory::PauseOrResume(target);                                                                    \
    }
// Creates the same twelve operations for components and for materials. The object itself is passed
// to the factory as the filter, which can match because the shortcuts above record their target
// with SetTarget; a new shortcut that leaves that out would not be reached by target. The returned
// number is the factory's own.
DAZAZ_TWEEN_SHORTCUT_CONTROL(Component)
DAZAZ_TWEEN_SHORTCUT_CONTROL(Material)
#undef DAZAZ_TWEEN_SHORTCUT_CONTROL

void TweenShortcuts::DefineClass(ro2ded::ClassBuilder<TweenShortcuts>& c)
{
    // Registers the name without fields, as the state of a running tween lives in the tween and
    // its capture.
    c.Name(kAssembly, kNamespace, "TweenShortcuts");
}
} // namespace Tweening
