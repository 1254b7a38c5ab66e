/*
 * Moves and aims a camera rig after a target, with the actual placement left to an exchangeable
 * mode. Each late update runs Step, which smooths the summed offsets of the providers, lets the
 * current mode compute a position and an aim, moves the rig and then turns it. Awake has to run
 * first, since it creates the mode map and the provider list the other methods use. Changing the
 * target, the mode or the following flag calls the mode's Enter outside that cycle, and the fields
 * desiredPosition, lookPoint and modeRotation carry the last computed result between Move and
 * Refresh.
 */
#include "game/Motion/CameraRig.h"

#include <algorithm>
#include <limits>

#include "managed/engine/Mathf.h"
#include "managed/engine/Object.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace camera_rig
{
// Leaves it to the engine whether an object counts as present, which is a different question from
// the pointer being null; NullCheck, used elsewhere here, only covers the pointer.
bool Live(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object);
}

// Skips the write when the rig is already in place, so a camera at rest does not touch its
// transform every frame.
void SetPositionIfChanged(Transform* t, Vector3 position)
{
    if (t->TransformGetPosition() != position)
        t->TransformSetPosition(position);
}
} // namespace camera_rig

// A mode's Compute supplies the position, look point and rotation, and its MoveKind tells Move how
// to apply the position. Enter can come several times without an Exit between, because SetTarget
// and set_following call it on the mode already in use.
void ICameraMode::DefineClass(ro2ded::ClassBuilder<ICameraMode>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ICameraMode")
        .Interface()
        .AbstractMethod("MoveKind", MoveKindSlot)
        .AbstractMethod("Enter", EnterSlot)
        .AbstractMethod("Exit", ExitSlot)
        .AbstractMethod("Compute", ComputeSlot);
}

void ICameraOffsetProvider::DefineClass(ro2ded::ClassBuilder<ICameraOffsetProvider>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ICameraOffsetProvider")
        .Abstract()
        .AbstractMethod("Evaluate", EvaluateSlot)
        .Method("SumContributions", &ICameraOffsetProvider::SumContributions);
}

// Every provider gets the same input, not the running sum, so none depends on its place in the
// list. An empty list gives (0, 0); a null list or a null entry fails the NullCheck.
Vector2 ICameraOffsetProvider::SumContributions(System::Collections::Generic::List<ICameraOffsetProvider*>* list,
                                                Vector2 input)
{
    Vector2 sum{0.0f, 0.0f};
    for (ICameraOffsetProvider* provider : *ro2ded::NullCheck(list))
        sum = sum + ro2ded::NullCheck(provider)->Evaluate(input);
    return sum;
}

void CameraRig::Awake()
{
    modes = ro2ded::New<ModeMap>();
    // Keys 0 to 2 all get an entry, with a null mode where no maker is set, so SetMode can look up
    // each of them.
    for (int32_t key = 0; key < 3; ++key)
        modes->Add(key, modeMakers[key] != nullptr ? modeMakers[key](this) : nullptr);
    // Mode 0 is only selected here. Its Enter follows from SetTarget or from switching following
    // on.
    currentMode = modes->get_Item(0);
    currentModeKey = 0;
    offsetProviders = ro2ded::New<ProviderList>();
}

void CameraRig::LateUpdate()
{
    Step(DazazEngine::Time::get_deltaTime());
}

void CameraRig::set_following(bool value)
{
    // Only the change from off to on restarts the mode; setting true again just stores the flag.
    // Without a live target the flag is still stored, and SetTarget calls Enter later.
    if (!following && currentMode != nullptr && camera_rig::Live(target))
    {
        currentMode->Enter(target, get_transform());
        Refresh();
    }
    following = value;
}

void CameraRig::SetTarget(Transform* t)
{
    if (DazazEngine::Object::ObjectEqual(t, target))
        return;
    target = t;
    // A target that is not live is stored all the same, which makes Step idle until another one is
    // set.
    if (!camera_rig::Live(t))
        return;
    Transform* rig = get_transform();
    camera_rig::SetPositionIfChanged(rig, t->TransformGetPosition() + offset);
    rig->TransformLookAt(t->TransformGetPosition());
    // Brings relative up to date for the new target before the mode's Enter runs; the second call
    // below picks up whatever Enter did to the rig.
    Refresh();
    if (currentMode != nullptr)
        currentMode->Enter(t, rig);
    Refresh();
}

void CameraRig::SetMode(int32_t key)
{
    if (key == currentModeKey)
        return;
    // Looked up before Exit, so a failing lookup leaves the current mode running and not yet
    // exited.
    ICameraMode* next = modes->get_Item(key);
    if (currentMode != nullptr)
        currentMode->Exit(target, get_transform());
    // currentMode still names the old mode while Enter runs. The target is passed on unchecked, so
    // Enter and Exit must cope with one that is not set. A null next mode is accepted and stops
    // Step.
    if (next != nullptr)
        next->Enter(target, get_transform());
    currentModeKey = key;
    currentMode = next;
}

// Stores the offset and derives the two lengths that SmoothOffset feeds to the providers: (3, -2,
// 4) gives height 2 and horizontal distance 5. The rig itself does not move here. relative is
// seeded only while it is zero, and the result tells whether that happened.
bool CameraRig::Configure(Vector3 newOffset, float newAngle)
{
    offset = newOffset;
    angle = newAngle;
    height = std::abs(newOffset.y);
    horizontalDistance = Vector3{newOffset.x, 0.0f, newOffset.z}.Vector3Length();
    const bool wasZero = relative == Vector3::Vector3Zero();
    if (wasZero)
        relative = newOffset;
    return wasZero;
}

// Worked out from the target on each call; it is separate from the lookPoint field, which the mode
// fills. Needs a target that is not null.
Vector3 CameraRig::GetLookPoint()
{
    return ro2ded::NullCheck(target)->TransformGetPosition() + lookOffset;
}

void CameraRig::SmoothOffset(float dt)
{
    const Vector2 goal = ICameraOffsetProvider::SumContributions(offsetProviders, {horizontalDistance, height});
    // A new goal starts a fresh blend from the offset reached so far, so a change halfway through
    // causes no jump. The time follows from the distance: from (0, 0) to (3, 4) at offsetSpeed 10
    // takes 0.5 seconds.
    if (goal != offsetGoal)
    {
        smoothTime = Vector2::Vector2Distance(goal, smoothedOffset) / offsetSpeed;
        offsetGoal = goal;
        offsetStart = smoothedOffset;
        smoothProgress = 0.0f;
    }
    // What is damped is the progress from 0 to 1, not the offset itself, so both components move
    // along a straight line and arrive together.
    smoothProgress = DazazEngine::Mathf::MathfSpringDamp(smoothProgress, 1.0f, smoothVelocity, smoothTime,
                                                         std::numeric_limits<float>::infinity(), dt);
    smoothedOffset = Vector2::Vector2Lerp(offsetStart, offsetGoal, std::clamp(smoothProgress, 0.0f, 1.0f));
    // The remaining time shrinks with each step, so the damping aims at the original finish and
    // does not start a full period every frame.
    smoothTime = std::max(smoothTime - dt, 0.0f);
}

void CameraRig::Move(float dt)
{
    Transform* rig = get_transform();
    // Cleared so that a mode which sets no look point leaves zero, which Refresh reads as none.
    // modeRotation is not cleared and keeps its last value.
    desiredPosition = Vector3::Vector3Zero();
    lookPoint = Vector3::Vector3Zero();
    currentMode->Compute(target, rig, desiredPosition, lookPoint, modeRotation);
    const int32_t kind = currentMode->MoveKind();
    if (kind == 0)
        camera_rig::SetPositionIfChanged(rig, desiredPosition);
    else if (kind == 1)
    {
        const Vector3 position = rig->TransformGetPosition();
        const float step = maxSpeed * dt;
        // Limits the move to maxSpeed: at speed 10 and dt 0.02 a goal 1 unit away brings the rig
        // 0.2 closer. Writing the limited point back to desiredPosition lets Refresh aim from
        // where the rig really stands. For kinds other than 0 and 1, Move leaves the position
        // alone.
        if (Vector3::Vector3Distance(desiredPosition, position) > step)
            desiredPosition = position + (desiredPosition - position).Vector3Normalized() * step;
        camera_rig::SetPositionIfChanged(rig, desiredPosition);
    }
}

void CameraRig::Refresh()
{
    Transform* rig = get_transform();
    relative = rig->TransformGetPosition() - ro2ded::NullCheck(target)->TransformGetPosition();
    // A look point takes precedence over modeRotation. The direction starts at desiredPosition,
    // which is why Refresh has to come after Move in a step.
    if (lookPoint != Vector3::Vector3Zero())
        rig->TransformSetRotation(Quaternion::QuaternionLookRotationUp(lookPoint - desiredPosition, {0, 1, 0}));
    else if (modeRotation.x != 0.0f || modeRotation.y != 0.0f || modeRotation.z != 0.0f || modeRotation.w != 0.0f)
        rig->TransformSetRotation(modeRotation);
    // All zero is no rotation (no mode has given one yet): the rig keeps its own.
}

// The order matters: the offset is smoothed first so that Compute can use this frame's value, and
// Refresh needs the results of Move. While any of the conditions fails, the smoothing pauses too,
// as its time does not advance.
void CameraRig::Step(float dt)
{
    if (!camera_rig::Live(target) || !following || currentMode == nullptr)
        return;
    SmoothOffset(dt);
    Move(dt);
    Refresh();
}

void CameraRig::DefineClass(ro2ded::ClassBuilder<CameraRig>& c)
{
    // Step, SmoothOffset, Move and Refresh are not registered; they are reached through
    // LateUpdate, SetTarget and set_following.
    c.Name("Assembly-CSharp.dll", "", "CameraRig")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .StaticField("sharedFlag", &CameraRig::sharedFlag)
        .Field("following", &CameraRig::following, ro2ded::kFieldPrivate)
        .Field("maxSpeed", &CameraRig::maxSpeed)
        .Field("offsetSpeed", &CameraRig::offsetSpeed)
        .Field("currentMode", &CameraRig::currentMode, ro2ded::kFieldPrivate)
        .Field("currentModeKey", &CameraRig::currentModeKey, ro2ded::kFieldPrivate)
        .Field("modes", &CameraRig::modes, ro2ded::kFieldPrivate)
        .Field("offsetProviders", &CameraRig::offsetProviders, ro2ded::kFieldPrivate)
        .Field("target", &CameraRig::target, ro2ded::kFieldPrivate)
        .Field("offset", &CameraRig::offset, ro2ded::kFieldPrivate)
        .Field("angle", &CameraRig::angle, ro2ded::kFieldPrivate)
        .Field("horizontalDistance", &CameraRig::horizontalDistance, ro2ded::kFieldPrivate)
        .Field("height", &CameraRig::height, ro2ded::kFieldPrivate)
        .Field("zoom", &CameraRig::zoom)
        .Field("lookOffset", &CameraRig::lookOffset)
        .Field("smoothedOffset", &CameraRig::smoothedOffset, ro2ded::kFieldPrivate)
        .Field("reaimThreshold", &CameraRig::reaimThreshold, ro2ded::kFieldPrivate)
        .Field("relative", &CameraRig::relative, ro2ded::kFieldPrivate)
        .Field("smoothVelocity", &CameraRig::smoothVelocity, ro2ded::kFieldPrivate)
        .Field("smoothTime", &CameraRig::smoothTime, ro2ded::kFieldPrivate)
        .Field("offsetGoal", &CameraRig::offsetGoal, ro2ded::kFieldPrivate)
        .Field("offsetStart", &CameraRig::offsetStart, ro2ded::kFieldPrivate)
        .Field("smoothProgress", &CameraRig::smoothProgress, ro2ded::kFieldPrivate)
        .Field("desiredPosition", &CameraRig::desiredPosition, ro2ded::kFieldPrivate)
        .Field("lookPoint", &CameraRig::lookPoint, ro2ded::kFieldPrivate)
        .Field("modeRotation", &CameraRig::modeRotation, ro2ded::kFieldPrivate)
        .Field("modeParam", &CameraRig::modeParam)
        .Method("Awake", &CameraRig::Awake)
        .Method("LateUpdate", &CameraRig::LateUpdate)
        .Method("get_following", &CameraRig::get_following)
        .Method("set_following", &CameraRig::set_following)
        .Method("SetTarget", &CameraRig::SetTarget)
        .Method("SetMode", &CameraRig::SetMode)
        .Method("ToggleMode", &CameraRig::ToggleMode)
        .Method("Configure", &CameraRig::Configure)
        .Method("AddOffsetProvider", &CameraRig::AddOffsetProvider)
        .Method("RemoveOffsetProvider", &CameraRig::RemoveOffsetProvider)
        .Method("get_offset", &CameraRig::get_offset)
        .Method("set_offset", &CameraRig::set_offset)
        .Method("get_angle", &CameraRig::get_angle)
        .Method("set_angle", &CameraRig::set_angle)
        .Method("get_relative", &CameraRig::get_relative)
        .Method("set_relative", &CameraRig::set_relative)
        .Method("GetDistance", &CameraRig::GetDistance)
        .Method("GetHeight", &CameraRig::GetHeight)
        .Method("GetLookPoint", &CameraRig::GetLookPoint);
}
