/*
 * Gives the speed at a position on the path from the speed keys around it. GetSpeed holds, blends
 * linearly or eases between keys, while GetMinimumSpeed scans them all for the lowest value. Key
 * lookup, ordering and reaction to path changes come from the base track.
 */
#include "game/Motion/CameraPathSpeedTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace
{
float SpeedOf(CameraPathKey* key)
{
    return static_cast<CameraPathSpeedKey*>(key)->speed;
}
} // namespace

// Keeps the speed above zero: 0 and -3 both become kMinSpeed.
void CameraPathSpeedKey::SetSpeed(float value)
{
    speed = std::max(value, kMinSpeed);
}

void CameraPathSpeedTrack::BindSpeed(CameraPathDirector* d)
{
    trackName = System::String::New(kSpeedTrackName);
    BindTrack(d);
}

CameraPathSpeedKey* CameraPathSpeedTrack::CreateOnMarker(CameraPathMarker* m)
{
    auto* key = NewKey<CameraPathSpeedKey>();
    AddKeyOnMarker(key, m);
    return key;
}

// A fraction of 1.4 puts the key on the far marker, where the event, lens and rotation tracks pass
// such a fraction on unclamped.
CameraPathSpeedKey* CameraPathSpeedTrack::CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction)
{
    // The fraction is clamped, so only a NaN, which the clamp lets through,
    // is refused.
    if (std::isnan(fraction) && !CheckKeyFraction("CameraPathSpeedTrack.CreateBetween fraction", fraction))
        return nullptr;
    auto* key = NewKey<CameraPathSpeedKey>();
    // The clamped value is finite, so the second check inside AddKeyBetween lets it pass.
    AddKeyBetween(key, from, to, std::clamp(fraction, 0.0f, 1.0f));
    return key;
}

float CameraPathSpeedTrack::GetSpeed(float x)
{
    const int32_t n = GetKeyCount();
    // An empty track yields 0, which SetSpeed would never store; IsActive tells beforehand whether
    // there are keys.
    if (n == 0)
    {
        GameLog::Log(System::String::New("Camera path speed track has no keys"));
        return 0.0f;
    }
    if (n == 1)
        return SpeedOf(GetKey(0));
    // The end of the path gives this track's own last key, even on a loop, where the segment
    // search would lead on to the first key.
    if (x >= 1.0f)
        return SpeedOf(GetKeyChained(n - 1));
    // Positions between 0.999 and 1 are read at 0.999.
    x = std::clamp(x, 0.0f, 0.999f);
    if (interpolation == kHold)
        return SpeedOf(GetKeyChained(FindNextKey(x)));
    CameraPathKey *k1 = nullptr, *k2 = nullptr;
    float u = 0.0f;
    SegmentAt(x, interpolation == kSmooth, k1, k2, u);
    // With speeds 2 and 4 and u at 0.5 the result is 3.
    const float a = SpeedOf(k1), b = SpeedOf(k2);
    return a + (b - a) * std::clamp(u, 0.0f, 1.0f);
}

// Returns infinity for a track without keys, so callers must be ready for that. On a loop the
// first key is read twice, which does not change the minimum.
float CameraPathSpeedTrack::GetMinimumSpeed()
{
    float least = std::numeric_limits<float>::infinity();
    const int32_t n = GetKeyCountWithLoop();
    for (int32_t i = 0; i < n; ++i)
        least = std::min(least, SpeedOf(GetKeyChained(i)));
    return least;
}

void CameraPathSpeedKey::DefineClass(ro2ded::ClassBuilder<CameraPathSpeedKey>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathSpeedKey")
        .Parent<CameraPathKey>()
        .Constructor<>()
        .Field("speed", &CameraPathSpeedKey::speed)
        .Method("GetSpeed", &CameraPathSpeedKey::GetSpeed)
        .Method("SetSpeed", &CameraPathSpeedKey::SetSpeed);
}

// Unbind is not overridden, because BindSpeed adds no handler beyond those of the base track.
void CameraPathSpeedTrack::DefineClass(ro2ded::ClassBuilder<CameraPathSpeedTrack>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathSpeedTrack")
        .Parent<CameraPathTrack>()
        .Constructor<>()
        .Field("interpolation", &CameraPathSpeedTrack::interpolation)
        .Field("enabled", &CameraPathSpeedTrack::enabled)
        .Override(CameraPathTrack::BindSlot, &CameraPathSpeedTrack::BindSpeed)
        .Method("CreateOnMarker", &CameraPathSpeedTrack::CreateOnMarker)
        .Method("CreateBetween", &CameraPathSpeedTrack::CreateBetween)
        .Method("GetSpeed", &CameraPathSpeedTrack::GetSpeed)
        .Method("IsActive", &CameraPathSpeedTrack::IsActive)
        .Method("SetEnabled", &CameraPathSpeedTrack::SetEnabled)
        .Method("GetMinimumSpeed", &CameraPathSpeedTrack::GetMinimumSpeed);
}
