/*
 * Rewrites a tween's end values at start-up, when the target's state is known: a look-at point
 * becomes angles, and punch or shake offsets become positions around a rest value. The punch step
 * is the base; the shake runs it and then changes the ease, and the camera shake runs the shake
 * and then turns the offsets. A static map shared by these steps remembers, per target and read
 * method, the rest value and what the last offset tween left there. The start-up steps look it up
 * through RestFor, and NoteWrite keeps it current after writes.
 */
#include "plugins/Tweening/StartupPreparations.h"

#include <cstring>
#include <map>
#include <tuple>

#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/TypedTween.h"

namespace Tweening
{
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

namespace offset_tween_rests_detail
{
// The value a tween drives: its target and the code of its read method (the
// shortcuts' read delegates differ only in their capture).
struct Key
{
    const void* target;
    const void* thunk;
    unsigned char method[sizeof(ro2ded::MethodPointer)];
    // Method bytes decide only when target and thunk are equal. Every member takes part in the
    // order, so two read methods on one target get separate entries.
    bool operator<(const Key& other) const
    {
        if (target != other.target || thunk != other.thunk)
            return std::tie(target, thunk) < std::tie(other.target, other.thunk);
        return std::memcmp(method, other.method, sizeof(method)) < 0;
    }
};
struct Rest
{
    Vector3 rest;
    Vector3 left;
};
// Entries live while a target is displaced by offset tweens; past this many
// (targets destroyed while displaced) the oldest knowledge is dropped.
constexpr size_t kMaxRests = 4096;

std::map<Key, Rest>& Rests()
{
    static std::map<Key, Rest> rests;
    return rests;
}

// On false the key stays unset, so callers must return without using it.
bool KeyOf(PointListTween* t, Key& key)
{
    if (t == nullptr || t->targetObject == nullptr || t->readValue == nullptr)
        return false;
    key.target = t->targetObject;
    key.thunk = t->readValue->m_thunk;
    std::memcpy(key.method, t->readValue->m_pointer.bytes, sizeof(key.method));
    return true;
}

// Exact comparison on purpose: the slightest outside change to the target makes it count as moved.
// A NaN component never matches.
bool Same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool IsOffsetTween(const PointListTween* t)
{
    return t->startupSpecial == StartupSpecial::Shake || t->startupSpecial == StartupSpecial::Punch ||
           t->startupSpecial == StartupSpecial::CameraShake;
}
} // namespace offset_tween_rests_detail

// Example: a shake with rest (0,0,0) left the target at (2,0,0). A second one that reads (2,0,0)
// gets (0,0,0) back; if other code has moved the target to (5,0,0), the entry no longer matches
// and (5,0,0) becomes the new rest.
Vector3 OffsetTweenRests::RestFor(PointListTween* t, Vector3 current)
{
    using namespace offset_tween_rests_detail;
    Key key;
    if (!KeyOf(t, key))
        return current;
    const auto found = Rests().find(key);
    return found != Rests().end() && Same(found->second.left, current) ? found->second.rest : current;
}

void OffsetTweenRests::NoteWrite(PointListTween* t)
{
    using namespace offset_tween_rests_detail;
    Key key;
    // Before start-up the points are still offsets, so the last one would not be a rest value yet;
    // hence the check of initialized.
    if (t == nullptr || !t->initialized || !IsOffsetTween(t) || t->finalValue == nullptr ||
        t->finalValue->get_Length() == 0 || !KeyOf(t, key))
        return;
    // The last point is the offset zero: the rest itself.
    const Vector3 rest = t->finalValue->At(t->finalValue->get_Length() - 1);
    Vector3 left;
    try
    {
        left = t->readValue->Invoke();
    }
    catch (const ro2ded::ManagedException&)
    {
        Rests().erase(key);
        return;
    }
    // Back at rest there is nothing to remember: RestFor would return the current value, which is
    // the same.
    if (Same(left, rest))
    {
        Rests().erase(key);
        return;
    }
    // Updating a key that is already present does not grow the map, so only a new key can trigger
    // the clearing, which empties the whole map.
    if (Rests().size() >= kMaxRests && Rests().find(key) == Rests().end())
        Rests().clear();
    Rests()[key] = Rest{rest, left};
}

void OffsetTweenRests::Clear()
{
    offset_tween_rests_detail::Rests().clear();
}

bool StartupSpecials::PrepareLookAt(RotationTween* t)
{
    ro2ded::NullCheck(t);
    // A rigidbody's turn (BodyTurnTowards) faces the point from the body's
    // own position; any other kind of target fails the start-up.
    Vector3 from;
    if (DazazEngine::Transform* target = ro2ded::As<DazazEngine::Transform>(t->targetObject))
        from = target->TransformGetPosition();
    else if (DazazEngine::Rigidbody* body = ro2ded::As<DazazEngine::Rigidbody>(t->targetObject))
        from = body->get_position();
    else
        return false;
    Vector3 direction = t->finalValue - from;
    // Dropping one component keeps the turn level with respect to that axis: with Y, a direction
    // of (3,5,4) becomes (3,0,4), so height is ignored.
    switch (t->options.axis)
    {
    case AxisMask::X:
        direction.x = 0.0f;
        break;
    case AxisMask::Y:
        direction.y = 0.0f;
        break;
    case AxisMask::Z:
        direction.z = 0.0f;
        break;
    default:
        break;
    }
    // The point is overwritten by the angles, so this must run once per start-up; a second run
    // would take the angles for a point.
    t->finalValue = Quaternion::QuaternionLookRotationUp(direction, t->options.up).QuaternionGetEulerAngles();
    return true;
}

bool StartupSpecials::PreparePunch(PointListTween* t)
{
    ro2ded::NullCheck(t);
    Vector3 current;
    try
    {
        // The read comes before any change, so a failed read leaves the tween as it was.
        current = ro2ded::NullCheck(t->readValue)->Invoke();
    }
    catch (const ro2ded::ManagedException&)
    {
        return false;
    }
    t->durationIsSpeed = false;
    t->relative = false;
    t->ease = EaseKind::OutQuad;
    t->easeFunction = nullptr;
    current = OffsetTweenRests::RestFor(t, current);
    PointArray* points = ro2ded::NullCheck(t->finalValue);
    // Changes the tween's own array in place. With rest (1,0,0), offset (0,2,0) becomes (1,2,0),
    // and a closing zero offset becomes the rest itself.
    for (Vector3& point : *points)
        point = point + current;
    return true;
}

bool StartupSpecials::PrepareShake(PointListTween* t)
{
    if (!PreparePunch(t))
        return false;
    // Must follow PreparePunch, which sets its own ease.
    t->ease = EaseKind::Linear;
    return true;
}

bool StartupSpecials::PrepareCameraShake(PointListTween* t)
{
    if (!PrepareShake(t))
        return false;
    System::Object* target = t->targetObject;
    // The class must be exactly Camera; a derived class is refused too.
    if (target == nullptr || ro2ded::GetObjectClass(target) != ro2ded::ClassOf<DazazEngine::Camera>())
        return false;
    DazazEngine::Camera* camera = static_cast<DazazEngine::Camera*>(target);
    if (camera->GetCachedPtr() == nullptr)
        return false;
    // The target has not been written since PreparePunch, so this gives the same rest value that
    // was added there, and subtracting it recovers the bare offsets.
    const Vector3 current = OffsetTweenRests::RestFor(t, ro2ded::NullCheck(t->readValue)->Invoke());
    const Quaternion q = camera->get_transform()->TransformGetLocalRotation();
    // With rest (1,0,0) and a quarter turn about z, point (1,2,0) has offset (0,2,0), which turns
    // into (-2,0,0) and gives (-1,0,0). A zero offset stays zero, so the last point is still the
    // rest.
    for (Vector3& point : *ro2ded::NullCheck(t->finalValue))
        point = q * (point - current) + current;
    return true;
}

void StartupSpecials::DefineClass(ro2ded::ClassBuilder<StartupSpecials>& c)
{
    c.Name(kAssembly, kNamespace, "StartupSpecials")
        .Method("PrepareLookAt", &StartupSpecials::PrepareLookAt)
        .Method("PreparePunch", &StartupSpecials::PreparePunch)
        .Method("PrepareShake", &StartupSpecials::PrepareShake)
        .Method("PrepareCameraShake", &StartupSpecials::PrepareCameraShake);
}
} // namespace Tweening
