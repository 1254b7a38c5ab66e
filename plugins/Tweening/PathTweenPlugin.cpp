/*
 * Plays a tween whose end value is a whole path. Before play, the waypoints may be shifted by the
 * current position, then completed with start and closing points and finalized; the finalized path
 * becomes the delta. Each step turns time into a point on that path, writes it, may rotate the
 * target, and then reports the waypoints passed. Options gathered during preparation, such as the
 * parent and the startup rotation, are stored in the tween and read back while orienting.
 */
#include "plugins/Tweening/PathTweenPlugin.h"

#include <cmath>

#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "plugins/Tweening/PluginSupport.h"
#include "plugins/Tweening/TweenMath.h"

namespace Tweening
{
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;

PathTweenPlugin::Base* PathTweenPlugin::Get()
{
    // The path plug-in is reached by its class, because its value type, Vector3, leads the default
    // lookup to other plug-ins or to none.
    return PluginRegistry::GetCustom<PathTweenPlugin, Vector3, TweenPath*, PathOptions>();
}

void PathTweenPlugin::ResetImpl(Tween* t)
{
    // The path is destroyed through finalValue alone, since deltaValue refers to the same object
    // once ComputeDeltaImpl has run. All three references are then cleared so that none outlives
    // it.
    if (t->finalValue != nullptr)
        t->finalValue->Destroy();
    t->beginValue = nullptr;
    t->finalValue = nullptr;
    t->deltaValue = nullptr;
}

void PathTweenPlugin::MakeEndRelativeImpl(Tween* t)
{
    TweenPath* path = ro2ded::NullCheck(t->finalValue);
    // A finalized path is reused as it stands by ComputeDeltaImpl, so its points are not shifted
    // again.
    if (path->finalized || path->waypoints == nullptr)
        return;
    const Vector3 current = ro2ded::NullCheck(t->readValue)->Invoke();
    // The loop variable is a reference, so the path's own array changes. From a current position
    // of (1, 0, 0), an offset of (2, 0, 0) becomes (3, 0, 0). ComputeDeltaImpl has to come later,
    // as it compares these points with the current position.
    for (Vector3& point : *path->waypoints)
        point = point + current;
}

void PathTweenPlugin::ComputeDeltaImpl(Tween* t)
{
    // Any other kind of target is an invalid cast; none is allowed until the
    // orientation needs it.
    Transform* target = ro2ded::Cast<Transform>(t->targetObject);
    // A reference, not a copy: the parent and startup values set below must reach the tween,
    // because ApplyImpl receives its options by value.
    PathOptions& options = t->options;
    if (options.facing == PathFacing::AlongPath && options.localSpace)
        options.parent = ro2ded::NullCheck(target)->TransformGetParent();
    TweenPath* path = ro2ded::NullCheck(t->finalValue);
    // Reusing a finalized path skips the placing of points and also leaves the stored startup
    // rotation as it was.
    if (path->finalized)
    {
        t->deltaValue = path;
        return;
    }
    const Vector3 current = ro2ded::NullCheck(t->readValue)->Invoke();
    PathPointArray* points = path->waypoints;
    const int32_t count = points == nullptr ? 0 : points->get_Length();
    // The path has to begin at the current position. The count test comes first so that At(0) is
    // not read from an empty list.
    const bool prepend = count == 0 || Vector3::Vector3NotEqual(points->At(0), current);
    // A closed path has to return to its start. From P with waypoints A and B the result is P, A,
    // B, P; if A already equals P it is A, B, A.
    const bool append = options.closed && count > 0 && Vector3::Vector3NotEqual(points->At(count - 1), current);
    // With no waypoints the total is 1, just the current position, and ApplyImpl then returns
    // early if the path has no segments.
    const int32_t total = count + (prepend ? 1 : 0) + (append ? 1 : 0);
    PathPointArray* placed = PathPointArray::New(total);
    int32_t next = 0;
    if (prepend)
        placed->At(next++) = current;
    for (int32_t i = 0; i < count; ++i)
        placed->At(next++) = points->At(i);
    if (append)
        placed->At(next) = placed->At(0);
    // The completed array must be in place before Finalize, which is not handed the points and
    // works on the path itself.
    path->waypoints = placed;
    path->Finalize(options.closed, options.lockPositionAxes, current);
    // A null target passes the cast and is accepted here, so a path can drive a bare position as
    // long as no facing is asked for.
    if (target != nullptr)
    {
        options.startupRotation = target->TransformGetRotation();
        options.startupZRotation = target->TransformGetEulerAngles().z;
    }
    t->deltaValue = path;
}

void PathTweenPlugin::ApplyImpl(PathOptions options, Tween* t, bool, ValueReader<Vector3>*,
                                ValueWriter<Vector3>* writer, float elapsed, TweenPath*, TweenPath* delta,
                                float duration, bool inverse, StepNotice notice)
{
    TweenPath* path = ro2ded::NullCheck(delta);
    // A path of fewer than two points has nowhere to go.
    if (!path->HasSegments())
        return;
    // A closed path ends where it began, so repeating it cumulatively would add no offset; only
    // open paths are moved on.
    if (t->loopMode == LoopMode::Cumulative && !options.closed)
    {
        // When the tween completes, the last loop is already counted although its end is still
        // being shown. With loopsDone at 3 and completed set, k is 2, the offset of the third run.
        const int32_t k = t->loopsDone - (t->completed ? 1 : 0);
        if (k > 0)
            path = path->CloneIncremental(k);
    }
    const float f = EasedFraction(t, elapsed, duration);
    // Two fractions are in use: c, corrected for constant speed, places the point, while f picks
    // the waypoint index further down.
    const float c = path->ToConstantSpeedFraction(f);
    const Vector3 p = path->GetPoint(c, false);
    path->targetPosition = p;
    // The position is written before Orient runs, because Orient reads the target's position back
    // to work out the direction.
    ro2ded::NullCheck(writer)->Invoke(p);
    // Both settings must be on. This also keeps targets that are not transforms away from the null
    // check in Orient.
    if (options.mode != PathPlaneMode::Ignore && options.facing != PathFacing::None)
        Orient(options, t, path, c, p, notice);

    // The two flags cancel out: a tween played backward during an inverse loop travels forward
    // along the path.
    const bool forward = t->playsBackward ? inverse : !inverse;
    const int32_t index = path->WaypointIndexAt(f, forward);
    if (index == t->waypointIndex)
        return;
    const int32_t old = t->waypointIndex;
    // Stored before the handlers run and even when there is none, so the next step compares with
    // the right index.
    t->waypointIndex = index;
    if (t->waypointHandler == nullptr)
        return;
    if (index > old)
    {
        // A long step may pass several waypoints, and each is reported in order: going from 1 to 4
        // calls the handler with 2, 3 and 4.
        for (int32_t i = old + 1; i <= index; ++i)
            TweenBase::InvokeValueHandler(t->waypointHandler, i);
    }
    else
    {
        // Going back from 4 to 1 reports 3, 2 and 1.
        for (int32_t i = old - 1; i >= index; --i)
            TweenBase::InvokeValueHandler(t->waypointHandler, i);
    }
}

void PathTweenPlugin::Orient(PathOptions options, Tween* t, TweenPath* path, float fraction, Vector3 position,
                             StepNotice notice)
{
    Transform* target = ro2ded::NullCheck(ro2ded::Cast<Transform>(t->targetObject));
    Quaternion r = Quaternion::QuaternionGetIdentity();
    // The locks below work in the target's own axes, so a new loop must start from the startup
    // rotation and not from where the last loop left it.
    if (notice == StepNotice::LoopRestart)
        target->TransformSetRotation(options.startupRotation);
    switch (options.facing)
    {
    case PathFacing::AlongPath:
    {
        PathPointArray* points = path->waypoints;
        const int32_t count = points->get_Length();
        const bool linear = path->kind == PathKind::Linear;
        Vector3 look;
        if (options.lookAhead <= 0.0001f && linear)
        {
            // The direction of the segment being travelled.
            int32_t i = path->linearWaypointIndex;
            // Keeps both i and i - 1 inside the array. With three points, 0 becomes 1 and 3
            // becomes 2.
            i = i < 1 ? 1 : (i > count - 1 ? count - 1 : i);
            // Adding the segment's vector to the position gives a point straight ahead: at (1, 0,
            // 0) on a segment from (0, 0, 0) to (4, 0, 0) it is (5, 0, 0).
            look = position + points->At(i) - points->At(i - 1);
        }
        else
        {
            float g = fraction + options.lookAhead;
            // A fraction of 0.95 with a look-ahead of 0.1 gives 1.05. A closed path wraps to 0.05,
            // an open linear one stops at 1, and other open ones ask for a point just past the
            // end.
            if (g > 1.0f)
                g = options.closed ? g - 1.0f : (linear ? 1.0f : 1.00001f);
            look = path->GetPoint(g, false);
        }
        if (linear)
        {
            // At the end the target keeps facing its last direction.
            const Vector3 last = points->At(count - 1);
            // Here look and position coincide and would give no direction, so the last segment is
            // extended: after (3, 0, 0) and (4, 0, 0) the look point is (5, 0, 0).
            if (Vector3::Vector3Equal(look, last) && Vector3::Vector3Equal(position, last))
                look = last + (last - points->At(count - 2));
        }
        Vector3 up = target->TransformGetUp();
        Transform* parent =
            options.localSpace && DazazEngine::Object::ObjectToBool(options.parent) ? options.parent : nullptr;
        // Path points are relative to the parent in local space, but the target's position below
        // is read in world space.
        if (parent != nullptr)
            look = parent->TransformTransformPoint(look);
        // Tested bit by bit, so locks combine: X with Y is 6 and enters both of the first two
        // blocks.
        const int32_t locks = static_cast<int32_t>(options.lockRotationAxes);
        if ((locks & static_cast<int32_t>(AxisMask::X)) != 0)
        {
            Vector3 v = target->TransformInverseTransformPoint(look);
            // Dropping the height in the target's own space removes the pitch: (1, 2, 5) becomes
            // (1, 0, 5).
            v.y = 0.0f;
            look = target->TransformTransformPoint(v);
            up = parent != nullptr ? parent->TransformGetUp() : Vector3::Vector3Up();
        }
        if ((locks & static_cast<int32_t>(AxisMask::Y)) != 0)
        {
            Vector3 v = target->TransformInverseTransformPoint(look);
            // Dropping the sideways part removes the turn, and the positive z keeps the point in
            // front: (1, 2, -5) becomes (0, 2, 5).
            v.x = 0.0f;
            v.z = std::fabs(v.z);
            look = target->TransformTransformPoint(v);
        }
        if ((locks & static_cast<int32_t>(AxisMask::Z)) != 0)
        {
            up = parent != nullptr ? parent->TransformTransformDirection(Vector3::Vector3Up())
                                   : target->TransformTransformDirection(Vector3::Vector3Up());
            up.z = options.startupZRotation;
        }
        const Vector3 from = target->TransformGetPosition();
        if (options.mode == PathPlaneMode::Full3D)
        {
            Vector3 d = look - from;
            // A zero vector has no direction to look in, so the current forward is kept.
            if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
                d = target->TransformGetForward();
            r = Quaternion::QuaternionLookRotationUp(d, up);
        }
        else
        {
            float z = TweenMath::Angle2D(from, look);
            // Brings negative angles into the range that the comparisons below expect: -90 becomes
            // 270.
            if (z < 0.0f)
                z += 360.0f;
            float y = 0.0f;
            if (options.mode == PathPlaneMode::SideScroller2D)
            {
                if (look.x < from.x)
                    y = 180.0f;
                // Facing left is done by the half turn about y, so z is mirrored to keep the
                // target upright: 135 becomes 45, which the half turn carries back to up and left.
                if (z > 90.0f && z < 270.0f)
                    z = 180.0f - z;
            }
            r = Quaternion::QuaternionEuler(0.0f, y, z);
        }
        break;
    }
    case PathFacing::TowardTransform:
        if (DazazEngine::Object::ObjectToBool(options.lookAtTransform))
        {
            // Read on every step, so a moving transform is followed.
            const Vector3 at = options.lookAtTransform->TransformGetPosition();
            path->hasLookAtPosition = true;
            path->lookAtPosition = at;
            r = Quaternion::QuaternionLookRotationUp(at - target->TransformGetPosition(), target->TransformGetUp());
        }
        break;
    case PathFacing::TowardPosition:
        path->hasLookAtPosition = true;
        path->lookAtPosition = options.lookAtPosition;
        r = Quaternion::QuaternionLookRotationUp(options.lookAtPosition - target->TransformGetPosition(),
                                                 target->TransformGetUp());
        break;
    default:
        break;
    }
    // Multiplying on the right applies the custom forward within the new facing; the other order
    // would turn it about the world axes.
    if (options.hasCustomForward)
        r = r * options.customForward;
    target->TransformSetRotation(r);
}

void PathTweenPlugin::DefineClass(ro2ded::ClassBuilder<PathTweenPlugin>& c)
{
    DefinePluginClass(c, "PathTweenPlugin");
}

void DefineClass(ro2ded::ClassBuilder<PathPlaneMode>& c)
{
    c.Name(kAssembly, kNamespace, "PathPlaneMode")
        .Value("Ignore", PathPlaneMode::Ignore)
        .Value("Full3D", PathPlaneMode::Full3D)
        .Value("TopDown2D", PathPlaneMode::TopDown2D)
        .Value("SideScroller2D", PathPlaneMode::SideScroller2D);
}

void DefineClass(ro2ded::ClassBuilder<PathFacing>& c)
{
    c.Name(kAssembly, kNamespace, "PathFacing")
        .Value("None", PathFacing::None)
        .Value("AlongPath", PathFacing::AlongPath)
        .Value("TowardTransform", PathFacing::TowardTransform)
        .Value("TowardPosition", PathFacing::TowardPosition);
}

// Unlike the enums above, the record registers members by pointer. The last three fields and
// parent are listed too, although ComputeDeltaImpl fills the startup values and the parent itself.
void PathOptions::DefineClass(ro2ded::ClassBuilder<PathOptions>& c)
{
    c.Name(kAssembly, kNamespace, "PathOptions")
        .Field("mode", &PathOptions::mode)
        .Field("facing", &PathOptions::facing)
        .Field("lockPositionAxes", &PathOptions::lockPositionAxes)
        .Field("lockRotationAxes", &PathOptions::lockRotationAxes)
        .Field("closed", &PathOptions::closed)
        .Field("lookAtPosition", &PathOptions::lookAtPosition)
        .Field("lookAtTransform", &PathOptions::lookAtTransform)
        .Field("lookAhead", &PathOptions::lookAhead)
        .Field("hasCustomForward", &PathOptions::hasCustomForward)
        .Field("customForward", &PathOptions::customForward)
        .Field("localSpace", &PathOptions::localSpace)
        .Field("parent", &PathOptions::parent)
        .Field("startupRotation", &PathOptions::startupRotation)
        .Field("startupZRotation", &PathOptions::startupZRotation);
}
} // namespace Tweening
