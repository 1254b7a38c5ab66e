/*
 * Positions rectangles relative to their parents and converts between screen points and the
 * rectangles' own space. Anchors, pivot, position and size are read and written through runtime
 * calls, and the layout helpers are built on those accessors, changing one axis of a two-component
 * value at a time. The utility class casts a ray from a screen point onto a rectangle's plane and
 * mirrors or transposes layouts, down through the children if asked. A static event lets
 * subscribers hear when driven properties have to be applied again. The DefineClass functions
 * expose all this to scripts.
 */
#include "managed/engine/RectTransform.h"

#include <cmath>

#include "managed/engine/Camera.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace RectTransformCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define RECT_TRANSFORM_CALL(name) "DazazEngine.RectTransform::" name
// A layout value that is not finite would reach the local position and the
// rectangle of the element and of every child laid out against it.
#define RECT_TRANSFORM_PROPERTY(var, name)                                                                             \
    Call<void(RectTransform*, Vector2*)> get##var(RECT_TRANSFORM_CALL("INTERNAL_get_" name "(DazazEngine.Vector2&)")); \
    ro2ded::CheckedInternalCall<void(RectTransform*, Vector2*)> set##var(                                              \
        RECT_TRANSFORM_CALL("INTERNAL_set_" name "(DazazEngine.Vector2&)"), "[finite]");
// Each of these lines creates a getter and a setter call for one property. Only the setter is of
// the checked kind, with its vector marked as having to be finite; the getter is a plain call.
RECT_TRANSFORM_PROPERTY(AnchorMin, "anchorMin")
RECT_TRANSFORM_PROPERTY(AnchorMax, "anchorMax")
RECT_TRANSFORM_PROPERTY(AnchoredPosition, "anchoredPosition")
RECT_TRANSFORM_PROPERTY(SizeDelta, "sizeDelta")
RECT_TRANSFORM_PROPERTY(Pivot, "pivot")
#undef RECT_TRANSFORM_PROPERTY
Call<void(RectTransform*, Rect*)> getRect(RECT_TRANSFORM_CALL("INTERNAL_get_rect(DazazEngine.Rect&)"));
#undef RECT_TRANSFORM_CALL

#define RECT_UTILITY_CALL(name) "DazazEngine.RectTransformUtility::" name
// These belong to the utility class, so the rectangle is an ordinary first parameter in the name
// string as well as in the C++ signature.
Call<bool(RectTransform*, Vector2*, Camera*)> containsScreenPoint(RECT_UTILITY_CALL(
    "INTERNAL_CALL_RectangleContainsScreenPoint(DazazEngine.RectTransform,DazazEngine.Vector2&,DazazEngine.Camera)"));
Call<void(Vector2*, Transform*, Canvas*, Vector2*)>
    pixelAdjustPoint(RECT_UTILITY_CALL("INTERNAL_CALL_PixelAdjustPoint(DazazEngine.Vector2&,DazazEngine.Transform,"
                                       "DazazEngine.Canvas,DazazEngine.Vector2&)"));
Call<void(RectTransform*, Canvas*, Rect*)> pixelAdjustRect(
    RECT_UTILITY_CALL("INTERNAL_CALL_PixelAdjustRect(DazazEngine.RectTransform,DazazEngine.Canvas,DazazEngine.Rect&)"));
#undef RECT_UTILITY_CALL
} // namespace RectTransformCalls

// Builds the public pair for one property. The getter fills a zeroed local and returns it; the
// setter passes the address of its own copy. The first macro argument forms the method name and
// the second picks the calls declared above.
#define RECT_TRANSFORM_ACCESSORS(member, var)                                                                          \
    Vector2 RectTransform::get_##member()                                                                              \
    {                                                                                                                  \
        Vector2 value{};                                                                                               \
        RectTransformCalls::get##var(this, &value);                                                                    \
        return value;                                                                                                  \
    }                                                                                                                  \
    void RectTransform::set_##member(Vector2 value)                                                                    \
    {                                                                                                                  \
        RectTransformCalls::set##var(this, &value);                                                                    \
    }
RECT_TRANSFORM_ACCESSORS(anchorMin, AnchorMin)
RECT_TRANSFORM_ACCESSORS(anchorMax, AnchorMax)
RECT_TRANSFORM_ACCESSORS(anchoredPosition, AnchoredPosition)
RECT_TRANSFORM_ACCESSORS(sizeDelta, SizeDelta)
RECT_TRANSFORM_ACCESSORS(pivot, Pivot)
#undef RECT_TRANSFORM_ACCESSORS

Rect RectTransform::get_rect()
{
    Rect value{};
    RectTransformCalls::getRect(this, &value);
    return value;
}

void RectTransform::RectTransformAddDrivenPropertiesHandler(DrivenPropertiesHandler* handler)
{
    // The last argument chooses between adding (true) and removing (false) on the same static
    // event.
    ChangeStaticEvent(reapplyDrivenProperties, handler, true);
}
void RectTransform::RectTransformRemoveDrivenPropertiesHandler(DrivenPropertiesHandler* handler)
{
    ChangeStaticEvent(reapplyDrivenProperties, handler, false);
}
void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // The event is null while nobody is subscribed, so it is read once into a local and tested
    // before the call.
    if (DrivenPropertiesHandler* handler = reapplyDrivenProperties)
        handler->Invoke(driven);
}

// Writes the corners in the rectangle's own space, where the pivot is the origin, going round from
// bottom left to top left, top right and bottom right.
void RectTransform::RectTransformGetLocalCorners(System::ArrayOf<Vector3>* corners)
{
    using ro2ded::operator""_s;
    // Exactly four elements are written. A longer array is accepted and its remaining elements are
    // left alone; a shorter one is reported and not touched.
    if (corners == nullptr || corners->get_Length() < 4)
    {
        Debug::DebugLogError("Calling GetLocalCorners with an array that is null or has less than 4 elements."_s);
        return;
    }
    const Rect r = get_rect();
    // The rectangle stores a corner and a size, so the far sides are added up: an x of -50 with a
    // width of 100 gives 50.
    const float xMax = r.m_XMin + r.m_Width;
    const float yMax = r.m_YMin + r.m_Height;
    Vector3* out = corners->Data();
    out[0] = Vector3{r.m_XMin, r.m_YMin, 0.0f};
    out[1] = Vector3{r.m_XMin, yMax, 0.0f};
    out[2] = Vector3{xMax, yMax, 0.0f};
    out[3] = Vector3{xMax, r.m_YMin, 0.0f};
}

void RectTransform::RectTransformGetWorldCorners(System::ArrayOf<Vector3>* corners)
{
    using ro2ded::operator""_s;
    // Repeats the test of the local version because that one only logs and returns: without this
    // check the loop below would still run on a null or short array. It also lets the message name
    // the method that was called.
    if (corners == nullptr || corners->get_Length() < 4)
    {
        Debug::DebugLogError("Calling GetWorldCorners with an array that is null or has less than 4 elements."_s);
        return;
    }
    // The array first serves as working space for the local corners, which the loop then replaces
    // one by one with their world positions.
    RectTransformGetLocalCorners(corners);
    // A transform is its own transform component.
    Vector3* out = corners->Data();
    for (int i = 0; i < 4; ++i)
        out[i] = TransformTransformPoint(out[i]);
}

// Pins the rectangle to one side of its parent at a given distance and gives it a fixed size on
// that axis. The other axis keeps its anchors, size and position.
void RectTransform::RectTransformSetInsetAndSizeFromParentEdge(int32_t edge, float inset, float size)
{
    // Top and bottom work on y (1), the others on x (0). A value that matches none of the tested
    // constants is treated as the near side of x.
    const int32_t axis = edge == kRectEdgeTop || edge == kRectEdgeBottom ? 1 : 0;
    const bool farEdge = edge == kRectEdgeRight || edge == kRectEdgeTop;
    // Right and top lie at the 1 end of the parent, left and bottom at the 0 end.
    const float end = farEdge ? 1.0f : 0.0f;
    // Both anchors move to the same end, so the rectangle no longer stretches with the parent on
    // this axis.
    Vector2 v = get_anchorMin();
    v.Vector2SetComponent(axis, end);
    set_anchorMin(v);
    v = get_anchorMax();
    v.Vector2SetComponent(axis, end);
    set_anchorMax(v);
    // With the anchors together the parent adds nothing to the size, so the size delta is the size
    // itself.
    v = get_sizeDelta();
    v.Vector2SetComponent(axis, size);
    set_sizeDelta(v);
    Vector2 pos = get_anchoredPosition();
    const Vector2 p = get_pivot();
    // The position is that of the pivot, measured from the anchors. For size 100, inset 10 and
    // pivot 0.5, a far edge gives -10 - 0.5 * 100 = -60 and a near edge gives 0.5 * 100 + 10 = 60.
    // On the far side the pivot's distance to that edge counts, hence 1 - p.
    if (farEdge)
        pos.Vector2SetComponent(axis, -inset - (1.0f - p.Vector2GetComponent(axis)) * size);
    else
        pos.Vector2SetComponent(axis, p.Vector2GetComponent(axis) * size + inset);
    set_anchoredPosition(pos);
}

// Gives the rectangle a size on one axis (0 for x, 1 for y) without moving its anchors.
void RectTransform::RectTransformSetSizeWithCurrentAnchors(int32_t axis, float size)
{
    Vector2 s = get_sizeDelta();
    const Vector2 parent = RectTransformGetParentSize();
    const float anchorMax = get_anchorMax().Vector2GetComponent(axis);
    const float anchorMin = get_anchorMin().Vector2GetComponent(axis);
    // The size delta is what is added to the span between the anchors. With a parent 400 wide and
    // anchors at 0.25 and 0.75 the span is 200, so a size of 300 needs a delta of 100 and a size
    // of 150 needs -50.
    s.Vector2SetComponent(axis, size - parent.Vector2GetComponent(axis) * (anchorMax - anchorMin));
    set_sizeDelta(s);
}

// Returns zero when there is no usable parent rectangle. In RectTransformSetSizeWithCurrentAnchors
// the anchor span is then zero too, and the size delta becomes the requested size.
Vector2 RectTransform::RectTransformGetParentSize()
{
    // A parent that is a plain transform has no rectangle, and the cast gives null for it.
    RectTransform* parent = ro2ded::As<RectTransform>(TransformGetParent());
    // The pointer is tested first, then the engine's own validity test is applied to the object,
    // before its rectangle is read.
    if (parent == nullptr || !DazazEngine::Object::ObjectToBool(parent))
        return Vector2{0.0f, 0.0f};
    const Rect r = parent->get_rect();
    return Vector2{r.m_Width, r.m_Height};
}

void RectTransform::DrivenPropertiesHandler::DefineClass(ro2ded::ClassBuilder<DrivenPropertiesHandler>& c)
{
    // Scripts see this delegate under the name ReapplyDrivenProperties, nested in RectTransform,
    // not under its C++ name.
    c.NestedIn<RectTransform>("ReapplyDrivenProperties").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &DrivenPropertiesHandler::Invoke);
}

void RectTransform::DefineClass(ro2ded::ClassBuilder<RectTransform>& c)
{
    // The event field is registered as private, so scripts subscribe through the add and remove
    // methods below. The parent type is Transform, which supplies the position, rotation and
    // hierarchy functions used here.
    c.Name(kEngineAssembly, kEngineNamespace, "RectTransform")
        .Parent<Transform>()
        .StaticField("reapplyDrivenProperties", &RectTransform::reapplyDrivenProperties, ro2ded::kFieldPrivate)
        .Method("get_rect", &RectTransform::get_rect)
        .Method("get_anchorMin", &RectTransform::get_anchorMin)
        .Method("set_anchorMin", &RectTransform::set_anchorMin)
        .Method("get_anchorMax", &RectTransform::get_anchorMax)
        .Method("set_anchorMax", &RectTransform::set_anchorMax)
        .Method("get_anchoredPosition", &RectTransform::get_anchoredPosition)
        .Method("set_anchoredPosition", &RectTransform::set_anchoredPosition)
        .Method("get_sizeDelta", &RectTransform::get_sizeDelta)
        .Method("set_sizeDelta", &RectTransform::set_sizeDelta)
        .Method("get_pivot", &RectTransform::get_pivot)
        .Method("set_pivot", &RectTransform::set_pivot)
        .Method("add_reapplyDrivenProperties", &RectTransform::RectTransformAddDrivenPropertiesHandler)
        .Method("remove_reapplyDrivenProperties", &RectTransform::RectTransformRemoveDrivenPropertiesHandler)
        .Method("SendReapplyDrivenProperties", &RectTransform::SendReapplyDrivenProperties)
        .Method("GetLocalCorners", &RectTransform::RectTransformGetLocalCorners)
        .Method("GetWorldCorners", &RectTransform::RectTransformGetWorldCorners)
        .Method("SetInsetAndSizeFromParentEdge", &RectTransform::RectTransformSetInsetAndSizeFromParentEdge)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::RectTransformSetSizeWithCurrentAnchors)
        .Method("GetParentSize", &RectTransform::RectTransformGetParentSize);
}

void DrivenRectTracker::DefineClass(ro2ded::ClassBuilder<DrivenRectTracker>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "DrivenRectTracker")
        .Method("Add", &DrivenRectTracker::DrivenRectTrackerAdd)
        .Method("Clear", &DrivenRectTracker::DrivenRectTrackerClear);
}

// Gives the ray that a screen point stands for, either through a camera or, without one, straight
// along z with screen units taken as world units.
Ray RectTransformUtility::RectTransformUtilityScreenPointToRay(Camera* cam, Vector2 screenPos)
{
    const Vector3 p{screenPos.x, screenPos.y, 0.0f};
    // Uses the engine's object comparison instead of a bare pointer test to decide whether there
    // is a camera.
    if (DazazEngine::Object::ObjectNotEqual(cam, nullptr))
        return cam->CameraScreenPointToRay(p);
    // Starts 100 units in front of z = 0 and looks towards positive z, so screen point (200, 100)
    // gives the origin (200, 100, -100). Rectangles at z = -100 or nearer are not in front of this
    // ray.
    return Ray::RayConstruct(Vector3{p.x, p.y, p.z - 100.0f}, Vector3{0.0f, 0.0f, 1.0f});
}

// Intersects the screen point's ray with the rectangle's plane. The plane has no edges here: a hit
// outside the rectangle's borders still returns true.
bool RectTransformUtility::RectTransformUtilityScreenPointToWorldPointInRectangle(RectTransform* rect,
                                                                                  Vector2 screenPoint, Camera* cam,
                                                                                  Vector3& worldPoint)
{
    // Set before anything can return, so the output is zero whenever the result is false.
    worldPoint = Vector3{0.0f, 0.0f, 0.0f};
    const Ray ray = RectTransformUtilityScreenPointToRay(cam, screenPoint);
    RectTransform* target = ro2ded::NullCheck(rect);
    // The rectangle's plane: through its position, facing back along its
    // forward axis (normal normalised, distance = -dot(normal, point)).
    const Vector3 normal =
        Quaternion::QuaternionRotateVector(target->TransformGetRotation(), Vector3{0.0f, 0.0f, -1.0f})
            .Vector3Normalized();
    // Take a point of (200, 100), no camera and an unrotated rectangle at z = 0. The normal is (0,
    // 0, -1) and distance is 0; along is -1 and toPlane is -100, so enter is 100 and the hit is
    // (200, 100, 0).
    const float distance = -Vector3::Vector3Dot(normal, target->TransformGetPosition());
    const float along = Vector3::Vector3Dot(ray.m_Direction, normal);
    const float toPlane = -Vector3::Vector3Dot(ray.m_Origin, normal) - distance;
    // Both vectors have unit length: a dot product this small is a ray
    // running along the plane, however the rotation's rounding fell.
    if (std::fabs(along) < 1e-6f)
        return false;
    // Dividing is fine only after the test above has ruled out values near zero. The sign of along
    // does not matter, so a rectangle can be hit from behind as well.
    const float enter = toPlane / along;
    // Planes behind the origin, or passing through it, are no hit. Writing the test as a negation
    // also turns away NaN, for which every comparison is false.
    if (!(enter > 0.0f))
        return false;
    worldPoint = ray.RayGetPoint(enter);
    return true;
}

// Goes through the world point and then into the rectangle's own space, where (0, 0) is the pivot.
bool RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle(RectTransform* rect,
                                                                                  Vector2 screenPoint, Camera* cam,
                                                                                  Vector2& localPoint)
{
    localPoint = Vector2{0.0f, 0.0f};
    Vector3 worldPoint{};
    if (!RectTransformUtilityScreenPointToWorldPointInRectangle(rect, screenPoint, cam, worldPoint))
        return false;
    // rect has already gone through the null check inside the call above, since that call reached
    // a hit.
    const Vector3 local = rect->TransformInverseTransformPoint(worldPoint);
    // The hit lies in the rectangle's plane, so its local z is zero apart from rounding and can be
    // dropped.
    localPoint = Vector2{local.x, local.y};
    return true;
}

bool RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint,
                                                                            Camera* cam)
{
    // Unlike the two functions above, this leaves the whole test to the runtime, with camera and
    // rectangle passed on as they came.
    return RectTransformCalls::containsScreenPoint(rect, &screenPoint, cam);
}

Vector2 RectTransformUtility::RectTransformUtilityPixelAdjustPoint(Vector2 point, Transform* elementTransform,
                                                                   Canvas* canvas)
{
    // The adjusted point is written to a separate local; point, the input, is a copy.
    Vector2 result{};
    RectTransformCalls::pixelAdjustPoint(&point, elementTransform, canvas, &result);
    return result;
}

Rect RectTransformUtility::RectTransformUtilityPixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    Rect result{};
    RectTransformCalls::pixelAdjustRect(rectTransform, canvas, &result);
    return result;
}

namespace RectTransformDetail
{
// Children first, each flipped the same way without keeping its positioning;
// the child count is read again before every child.
template <typename F> void FlipChildren(RectTransform* rect, F flip)
{
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        // A child that is not a rectangle transform comes back as null and is skipped, and its own
        // children are not visited either.
        RectTransform* child = ro2ded::As<RectTransform>(rect->GetChild(i));
        if (child != nullptr && DazazEngine::Object::ObjectNotEqual(child, nullptr))
            flip(child);
    }
}
} // namespace RectTransformDetail

// Mirrors the layout along one axis. Pivot, anchored position and anchors change; the size delta
// does not need to, since mirroring keeps lengths.
void RectTransformUtility::RectTransformUtilityFlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning,
                                                                bool recursive)
{
    if (DazazEngine::Object::ObjectEqual(rect, nullptr))
        return;
    // keepPositioning applies only to the rectangle the caller named. Children get false, so their
    // positions and anchors are mirrored within the parent, and true for recursive, so the whole
    // subtree follows.
    if (recursive)
        RectTransformDetail::FlipChildren(rect, [axis](RectTransform* child)
                                          { RectTransformUtilityFlipLayoutOnAxis(child, axis, false, true); });
    // The pivot is mirrored even when the positioning is kept: 0.2 becomes 0.8.
    Vector2 p = rect->get_pivot();
    p.Vector2SetComponent(axis, 1.0f - p.Vector2GetComponent(axis));
    rect->set_pivot(p);
    if (keepPositioning)
        return;
    // The offset is measured from the anchors, which are mirrored below, so its direction turns
    // round with them.
    Vector2 pos = rect->get_anchoredPosition();
    pos.Vector2SetComponent(axis, -pos.Vector2GetComponent(axis));
    rect->set_anchoredPosition(pos);
    Vector2 a = rect->get_anchorMin();
    Vector2 b = rect->get_anchorMax();
    // Saved because the next line overwrites a. The anchors trade places as they are mirrored,
    // which keeps min at or below max: 0.1 and 0.4 become 0.6 and 0.9. Mirroring without the swap
    // would give 0.9 and 0.6.
    const float old = a.Vector2GetComponent(axis);
    a.Vector2SetComponent(axis, 1.0f - b.Vector2GetComponent(axis));
    b.Vector2SetComponent(axis, 1.0f - old);
    rect->set_anchorMin(a);
    rect->set_anchorMax(b);
}

// Exchanges the horizontal and vertical layout, so a row becomes a column.
void RectTransformUtility::RectTransformUtilityFlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (DazazEngine::Object::ObjectEqual(rect, nullptr))
        return;
    // As in the single-axis flip, children never keep their positioning, whatever the caller asked
    // for at the top.
    if (recursive)
        RectTransformDetail::FlipChildren(rect, [](RectTransform* child)
                                          { RectTransformUtilityFlipLayoutAxes(child, false, true); });
    // Pivot and size delta are transposed in every case, because a width has to become a height
    // even if the rectangle stays where it is.
    rect->set_pivot(RectTransformUtilityGetTransposed(rect->get_pivot()));
    rect->set_sizeDelta(RectTransformUtilityGetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    // The anchors are transposed one by one without trading places: min stays min on both axes,
    // since no value is mirrored.
    rect->set_anchoredPosition(RectTransformUtilityGetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(RectTransformUtilityGetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(RectTransformUtilityGetTransposed(rect->get_anchorMax()));
}

void RectTransformUtility::DefineClass(ro2ded::ClassBuilder<RectTransformUtility>& c)
{
    // The pairs of similar names are separate methods, not overloads: one finds a world point, the
    // other a local point, and likewise one flips a single axis while the other exchanges both.
    c.Name(kEngineAssembly, kEngineNamespace, "RectTransformUtility")
        .Method("ScreenPointToRay", &RectTransformUtility::RectTransformUtilityScreenPointToRay)
        .Method("ScreenPointToWorldPointInRectangle",
                &RectTransformUtility::RectTransformUtilityScreenPointToWorldPointInRectangle)
        .Method("ScreenPointToLocalPointInRectangle",
                &RectTransformUtility::RectTransformUtilityScreenPointToLocalPointInRectangle)
        .Method("RectangleContainsScreenPoint", &RectTransformUtility::RectTransformUtilityRectangleContainsScreenPoint)
        .Method("PixelAdjustPoint", &RectTransformUtility::RectTransformUtilityPixelAdjustPoint)
        .Method("PixelAdjustRect", &RectTransformUtility::RectTransformUtilityPixelAdjustRect)
        .Method("FlipLayoutOnAxis", &RectTransformUtility::RectTransformUtilityFlipLayoutOnAxis)
        .Method("FlipLayoutAxes", &RectTransformUtility::RectTransformUtilityFlipLayoutAxes)
        .Method("GetTransposed", &RectTransformUtility::RectTransformUtilityGetTransposed);
}
} // namespace DazazEngine
