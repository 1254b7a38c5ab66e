/*
 * Works out the camera's rotation at a position from the rotation keys around it. GetRotation
 * picks the method by the interpolation value and calls Spline for the quaternion curve, which
 * also reads the keys before and after the segment. BakeLookAt rewrites the stored rotation of
 * keys that have a look target, and BindRotation makes it run on the director's camera event.
 * Evaluation itself therefore never looks at the targets.
 */
#include "game/Motion/CameraPathRotationTrack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/Motion/CameraPathDirector.h"
#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/SplineMath.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector3;

namespace
{
Quaternion RotationOf(CameraPathKey* key)
{
    return static_cast<CameraPathRotationKey*>(key)->rotation;
}

// The negated quaternion stands for the same rotation; only the way a blend takes to it changes.
Quaternion Negated(Quaternion q)
{
    return {-q.x, -q.y, -q.z, -q.w};
}
} // namespace

void CameraPathRotationTrack::BindRotation(CameraPathDirector* d)
{
    trackName = System::String::New(kRotationTrackName);
    // Leaving here keeps BakeLookAt from being registered twice, which the guard inside BindTrack
    // could not prevent.
    if (bound)
        return;
    BindTrack(d);
    d->AddHandler(CameraPathDirector::kCameraChanged,
                  CameraPathChanged::Create(this, &CameraPathRotationTrack::BakeLookAt));
}

void CameraPathRotationTrack::UnbindRotation()
{
    // The handler is built from the same object and method as in BindRotation; the two must be
    // changed together.
    if (director != nullptr)
        director->RemoveHandler(CameraPathDirector::kCameraChanged,
                                CameraPathChanged::Create(this, &CameraPathRotationTrack::BakeLookAt));
    UnbindTrack();
}

CameraPathRotationKey* CameraPathRotationTrack::CreateOnMarker(CameraPathMarker* m)
{
    ro2ded::NullCheck(m);
    auto* key = NewKey<CameraPathRotationKey>();
    Vector3 v = m->get_transform()->TransformGetRotation() * (m->inHandle + m->pointOffset);
    // A zero vector gives no direction to look along, so the path's direction at the marker is
    // used. Only this case needs a bound director.
    if (v == Vector3::zero())
        v = ro2ded::NullCheck(director)->GetPathDirection(m->percent);
    key->rotation = Quaternion::QuaternionLookRotation(v);
    AddKeyOnMarker(key, m);
    return key;
}

CameraPathRotationKey* CameraPathRotationTrack::CreateBetween(CameraPathMarker* from, CameraPathMarker* to,
                                                              float fraction, Quaternion rotation)
{
    if (!CheckKeyFraction("CameraPathRotationTrack.CreateBetween fraction", fraction))
        return nullptr;
    auto* key = NewKey<CameraPathRotationKey>();
    key->rotation = rotation;
    AddKeyBetween(key, from, to, fraction);
    return key;
}

Quaternion CameraPathRotationTrack::GetRotation(float x)
{
    const int32_t n = GetKeyCount();
    // With no keys the rotation is identity, and a single key applies to the whole path.
    if (n == 0)
        return Quaternion::identity();
    if (n == 1)
        return RotationOf(GetKey(0));
    // std::clamp lets a NaN through, so it is turned into the start of the path first.
    const float t = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    Quaternion result = Quaternion::identity();
    // Hold shows the key ahead of t, not the one already passed. With keys at 0, 0.5 and 1, t at
    // 0.2 gives the key at 0.5.
    if (interpolation == kHold)
        result = RotationOf(GetKeyChained(FindNextKey(t)));
    else if (interpolation <= kSplineToo)
    {
        CameraPathKey *k1 = nullptr, *k2 = nullptr;
        float u = 0.0f;
        SegmentAt(t, interpolation == kSmooth, k1, k2, u);
        // Linear and smooth share the blend; they differ only in the easing SegmentAt has already
        // applied to u.
        if (interpolation == kLinear || interpolation == kSmooth)
            result = Quaternion::QuaternionLerp(RotationOf(k1), RotationOf(k2), u);
        else
            result = Spline(FindSegment(t), u, t);
    }
    // Keeps a failed blend from reaching the camera as NaN.
    if (std::isnan(result.x))
        return Quaternion::identity();
    return result;
}

// Needs four keys around the segment. GetKeyChained supplies the outer ones: on an open path
// without a chained track the end key is repeated, so for segment 0 q0 equals q1.
Quaternion CameraPathRotationTrack::Spline(int32_t s, float u, float x)
{
    Quaternion q0 = RotationOf(GetKeyChained(s - 1)), q1 = RotationOf(GetKeyChained(s)),
               q2 = RotationOf(GetKeyChained(s + 1)), q3 = RotationOf(GetKeyChained(s + 2));
    // A negative dot product means the blend would take the long way round. q0, q2 and q3 are each
    // brought to the side of q1, since SlerpNoFlip is not expected to do it.
    if (Quaternion::QuaternionDot(q1, q2) < 0.0f)
        q2 = Negated(q2);
    if (Quaternion::QuaternionDot(q1, q0) < 0.0f)
        q0 = Negated(q0);
    if (Quaternion::QuaternionDot(q1, q3) < 0.0f)
        q3 = Negated(q3);
    const Quaternion a = SplineMath::SquadControlPoint(q0, q1, q2);
    const Quaternion b = SplineMath::SquadControlPoint(q1, q2, q3);
    // The weight 2u(1-u) is 0 at both ends, so the curve passes through q1 and q2 exactly, and
    // reaches 0.5 at u = 0.5, where the control points pull most.
    const Quaternion result = SplineMath::SlerpNoFlip(SplineMath::SlerpNoFlip(q1, q2, u),
                                                      SplineMath::SlerpNoFlip(a, b, u), 2.0f * u * (1.0f - u));
    if (std::isnan(result.x))
        GameLog::Log(
            System::String::New(("Camera path rotation spline is not a number between keys " + std::to_string(s) +
                                 " and " + std::to_string(s + 1) + " at " + std::to_string(x))
                                    .c_str()));
    return result;
}

void CameraPathRotationTrack::BakeLookAt()
{
    // Must come first: it refreshes the worldPosition used below and replaces the key list, so the
    // list is fetched afterwards.
    UpdateKeys();
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* key = static_cast<CameraPathRotationKey*>(list->get_Item(i));
        // A key without a live target keeps the rotation it has.
        if (DazazEngine::Object::ObjectToBool(key->lookTarget))
            key->rotation =
                Quaternion::QuaternionLookRotation(key->lookTarget->TransformGetPosition() - key->worldPosition);
    }
}

void CameraPathRotationKey::DefineClass(ro2ded::ClassBuilder<CameraPathRotationKey>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathRotationKey")
        .Parent<CameraPathKey>()
        .Constructor<>()
        .Field("rotation", &CameraPathRotationKey::rotation)
        .Field("lookTarget", &CameraPathRotationKey::lookTarget);
}

void CameraPathRotationTrack::DefineClass(ro2ded::ClassBuilder<CameraPathRotationTrack>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathRotationTrack")
        .Parent<CameraPathTrack>()
        .Constructor<>()
        .Field("interpolation", &CameraPathRotationTrack::interpolation)
        .Override(CameraPathTrack::BindSlot, &CameraPathRotationTrack::BindRotation)
        .Override(CameraPathTrack::UnbindSlot, &CameraPathRotationTrack::UnbindRotation)
        .Method("CreateOnMarker", &CameraPathRotationTrack::CreateOnMarker)
        .Method("CreateBetween", &CameraPathRotationTrack::CreateBetween)
        .Method("RemoveKey", &CameraPathRotationTrack::RemoveRotationKey)
        .Method("GetRotation", &CameraPathRotationTrack::GetRotation)
        .Method("BakeLookAt", &CameraPathRotationTrack::BakeLookAt);
}
