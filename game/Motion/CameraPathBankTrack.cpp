/*
 * Stores roll angles in keys along a camera path and reads them back as one angle for any
 * position. Keys are made on a marker or between two markers, and their angles are either set from
 * outside or overwritten by AutoBank, which samples the path through the director. GetAngle then
 * holds or blends the stored angles. The track has to be bound first, since AutoBank needs its
 * director.
 */
#include "game/Motion/CameraPathBankTrack.h"

#include <algorithm>
#include <cmath>

#include "game/Motion/CameraPathDirector.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace
{
// The cast is unchecked: it holds only while the keys this track hands out are CameraPathBankKey
// objects, as both Create methods make them.
float AngleOf(CameraPathKey* key)
{
    return static_cast<CameraPathBankKey*>(key)->angle;
}
} // namespace

void CameraPathBankTrack::BindBank(CameraPathDirector* d)
{
    // Set before BindTrack, so the track already carries its name while it is being bound.
    // Directors look up a chained path's track by such a name.
    trackName = System::String::New(kBankTrackName);
    BindTrack(d);
}

CameraPathBankKey* CameraPathBankTrack::CreateOnMarker(CameraPathMarker* m)
{
    auto* key = NewKey<CameraPathBankKey>();
    AddKeyOnMarker(key, m);
    return key;
}

CameraPathBankKey* CameraPathBankTrack::CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction)
{
    // A rejected fraction returns null before any key exists, so the track stays unchanged and
    // callers must be ready for null.
    if (!CheckKeyFraction("CameraPathBankTrack.CreateBetween fraction", fraction))
        return nullptr;
    auto* key = NewKey<CameraPathBankKey>();
    AddKeyBetween(key, from, to, fraction);
    return key;
}

float CameraPathBankTrack::GetAngle(float x)
{
    const int32_t n = GetKeyCount();
    // The two short cases come first because blending needs a pair of keys: no keys means no roll,
    // and a single key gives its angle over the whole path.
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return AngleOf(GetKey(0));
    x = std::clamp(x, 0.0f, 1.0f);
    if (interpolation == kHold)
        return AngleOf(GetKeyChained(FindNextKey(x)));
    CameraPathKey *k1 = nullptr, *k2 = nullptr;
    float u = 0.0f;
    // Any mode other than kHold ends up here; only kSmooth asks for the smooth form of u.
    SegmentAt(x, interpolation == kSmooth, k1, k2, u);
    const float a = AngleOf(k1), b = AngleOf(k2);
    // With angles 10 and 50 and u = 0.25 this gives 10 + 40 * 0.25 = 20. Clamping u keeps the
    // result between the two keys' angles.
    return a + (b - a) * std::clamp(u, 0.0f, 1.0f);
}

// Replaces the angle of every key, including those set by hand; with no keys it does nothing.
void CameraPathBankTrack::AutoBank()
{
    CameraPathDirector* d = ro2ded::NullCheck(director);
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* key = static_cast<CameraPathBankKey*>(list->get_Item(i));
        const float t = key->GetPosition();
        const Vector3 p0 = d->GetPathPosition(t - 0.1f), p1 = d->GetPathPosition(t), p2 = d->GetPathPosition(t + 0.1f);
        // The change between the step into the key and the step out of it, so it points towards
        // the inside of the curve. Equal steps cancel to zero.
        const Vector3 bend = ((p2 - p1) - (p1 - p0)).Vector3Normalized();
        // A straight stretch has no bend and so no side to lean to; the angle
        // of the zero vector would read as a quarter turn.
        if (bend == Vector3::Vector3Zero())
        {
            key->angle = 0.0f;
            continue;
        }
        const Quaternion r = Quaternion::QuaternionLookRotation(-d->GetPathDirection(t));
        const Vector3 o = r * bend;
        const float angle = Vector2::Vector2Angle({0.0f, 1.0f}, {o.x, o.y});
        // A share that is not a number (a bend wholly along the view x axis) counts as 1.
        const float share = std::fabs(o.x) + std::fabs(o.y) / std::fabs(o.z);
        // Written as share < 1 because a comparison with NaN is false and so picks 1; testing
        // share > 1 instead would let NaN through into the key.
        const float a = share < 1.0f ? share : 1.0f;
        // For o.x = 0.5 and o.y = 0 the angle is 90 and the share 0.5, so a bankFactor of 1 stores
        // -45.
        key->angle = -(a * angle * bankFactor);
    }
}

void CameraPathBankKey::DefineClass(ro2ded::ClassBuilder<CameraPathBankKey>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathBankKey")
        .Parent<CameraPathKey>()
        .Constructor<>()
        .Field("angle", &CameraPathBankKey::angle);
}

void CameraPathBankTrack::DefineClass(ro2ded::ClassBuilder<CameraPathBankTrack>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathBankTrack")
        .Parent<CameraPathTrack>()
        .Constructor<>()
        .Field("interpolation", &CameraPathBankTrack::interpolation)
        .Field("enabled", &CameraPathBankTrack::enabled)
        .Field("bankFactor", &CameraPathBankTrack::bankFactor)
        .Override(CameraPathTrack::BindSlot, &CameraPathBankTrack::BindBank)
        .Method("CreateOnMarker", &CameraPathBankTrack::CreateOnMarker)
        .Method("CreateBetween", &CameraPathBankTrack::CreateBetween)
        .Method("GetAngle", &CameraPathBankTrack::GetAngle)
        .Method("AutoBank", &CameraPathBankTrack::AutoBank);
}
