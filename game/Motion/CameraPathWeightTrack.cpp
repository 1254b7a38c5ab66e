/*
 * Computes a fade weight for a position on a camera path and reports key values as the play head
 * passes them. Binding adds a start key at 0 and an end key at 1, and further keys come from the
 * two create methods. GetWeight reads the keys' ease lengths and curves, while OnPlayHeadMoved
 * reads their value field, so the two results are independent. Both walk the sorted key list of
 * the base track and cast its entries, so the track must hold weight keys only.
 */
#include "game/Motion/CameraPathWeightTrack.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/AnimationCurve.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::AnimationCurve;

namespace
{
float Lerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

// Builds a new curve on each call, so a key's ease-in and ease-out curves can be edited
// separately. Until a curve is changed its ramp yields 1, the same weight as outside the ramps.
AnimationCurve* CameraPathWeightKey::ConstantCurve()
{
    auto* curve = ro2ded::New<AnimationCurve>();
    curve->AddKey(0.0f, 1.0f);
    curve->AddKey(1.0f, 1.0f);
    return curve;
}

// Bind reaches this method through BindSlot, so it has to call BindTrack itself to get the base
// class's binding.
void CameraPathWeightTrack::BindWeight(CameraPathDirector* d)
{
    trackName = System::String::New(kWeightTrackName);
    if (bound)
        return;
    BindTrack(d);
    // A track that is bound again after an unbind keeps its first start and end keys; without this
    // flag each new binding would add another pair.
    if (keysCreated)
        return;
    keysCreated = true;
    startKey = NewKey<CameraPathWeightKey>();
    startKey->customName = System::String::New(kStartKeyName);
    AddKeyAt(startKey, 0.0f);
    endKey = NewKey<CameraPathWeightKey>();
    endKey->customName = System::String::New(kEndKeyName);
    AddKeyAt(endKey, 1.0f);
}

CameraPathWeightKey* CameraPathWeightTrack::CreateOnMarker(CameraPathMarker* m)
{
    auto* key = NewKey<CameraPathWeightKey>();
    AddKeyOnMarker(key, m);
    return key;
}

CameraPathWeightKey* CameraPathWeightTrack::CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction)
{
    // Checked before NewKey because AddKeyBetween would refuse the fraction only after the
    // component had been added to the object. Callers get null for a refused fraction.
    if (!CheckKeyFraction("CameraPathWeightTrack.CreateBetween fraction", fraction))
        return nullptr;
    auto* key = NewKey<CameraPathWeightKey>();
    AddKeyBetween(key, from, to, fraction);
    return key;
}

float CameraPathWeightTrack::GetWeight(float x)
{
    // A key's ramp lengths and its curves' values come from scripts and
    // stored paths: one that is not finite leaves the weight as it was, with
    // a line (the text is made only then).
    const auto finite = [this](const char* member, float value)
    { return std::isfinite(value) || CheckKeyFraction(member, value); };
    // 1 is the weight wherever no ramp applies, including exactly on a key, as the ramp tests are
    // strict.
    float w = 1.0f;
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* k = static_cast<CameraPathWeightKey*>(list->get_Item(i));
        const float pk = k->GetPosition();
        if (k != startKey && finite("CameraPathWeightKey.easeIn", k->easeIn))
        {
            const float pp = GetKeyChained(i - 1)->GetPosition();
            // easeIn is the share of the gap to the previous key that the ramp fills. With keys at
            // 0.2 and 0.6 and easeIn 0.1, the ramp starts at 0.56, and x = 0.58 evaluates the
            // curve at 0.5.
            const float e = Lerp(pp, pk, 1.0f - k->easeIn);
            // The strict bounds also keep the divisor above zero when easeIn is 0 or both keys
            // share a position.
            if (e < x && x < pk)
            {
                const float eased = ro2ded::NullCheck(k->easeInCurve)->Evaluate((x - e) / (pk - e));
                if (finite("CameraPathWeightKey.easeInCurve", eased))
                    w = eased;
            }
        }
        if (k != endKey && finite("CameraPathWeightKey.easeOut", k->easeOut))
        {
            const float pn = GetKeyChained(i + 1)->GetPosition();
            // Mirrors the ease-in: with keys at 0.2 and 0.6 and easeOut 0.1, the ramp runs from
            // 0.2 to 0.24. Where it overlaps the next key's ease-in, that key is handled later in
            // the loop and its finite result wins.
            const float e = Lerp(pk, pn, k->easeOut);
            if (pk < x && x < e)
            {
                const float eased = ro2ded::NullCheck(k->easeOutCurve)->Evaluate((x - pk) / (e - pk));
                if (finite("CameraPathWeightKey.easeOutCurve", eased))
                    w = eased;
            }
        }
    }
    return std::max(w, floor);
}

void CameraPathWeightTrack::OnPlayHeadMoved(float x)
{
    if (x == lastPosition)
        return;
    const float last = lastPosition;
    // Stored before the jump test, so after a jump the next move is measured from the new
    // position.
    lastPosition = x;
    // A large move counts as a seek or a wrap, not as playback: going from 0.98 to 0.02 differs by
    // 0.96 and calls no listener.
    if (std::fabs(x - last) > kJump)
        return;
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* k = static_cast<CameraPathWeightKey*>(list->get_Item(i));
        // The end key never reports its value, and the start key does so only when its value is
        // above zero.
        if (k == endKey || (k == startKey && !(k->value > 0.0f)))
            continue;
        const float p = k->GetPosition();
        // Covers both play directions. The ends are included, so a first step from 0 to 0.05 still
        // passes the start key at 0.
        if (((last <= p && p <= x) || (x <= p && p <= last)) && onValue != nullptr)
            onValue->Invoke(k->value);
    }
}

void CameraPathWeightCallback::DefineClass(ro2ded::ClassBuilder<CameraPathWeightCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathWeightCallback");
}

void CameraPathWeightKey::DefineClass(ro2ded::ClassBuilder<CameraPathWeightKey>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathWeightKey")
        .Parent<CameraPathKey>()
        .Constructor<>()
        .Field("value", &CameraPathWeightKey::value)
        .Field("easeIn", &CameraPathWeightKey::easeIn)
        .Field("easeInCurve", &CameraPathWeightKey::easeInCurve)
        .Field("easeOut", &CameraPathWeightKey::easeOut)
        .Field("easeOutCurve", &CameraPathWeightKey::easeOutCurve);
}

void CameraPathWeightTrack::DefineClass(ro2ded::ClassBuilder<CameraPathWeightTrack>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathWeightTrack")
        .Parent<CameraPathTrack>()
        .Constructor<>()
        .Field("floor", &CameraPathWeightTrack::floor)
        .Field("onValue", &CameraPathWeightTrack::onValue)
        .Field("lastPosition", &CameraPathWeightTrack::lastPosition)
        .Field("startKey", &CameraPathWeightTrack::startKey)
        .Field("endKey", &CameraPathWeightTrack::endKey)
        .Field("keysCreated", &CameraPathWeightTrack::keysCreated)
        .Override(CameraPathTrack::BindSlot, &CameraPathWeightTrack::BindWeight)
        .Method("AddValueListener", &CameraPathWeightTrack::AddValueListener)
        .Method("RemoveValueListener", &CameraPathWeightTrack::RemoveValueListener)
        .Method("CreateOnMarker", &CameraPathWeightTrack::CreateOnMarker)
        .Method("CreateBetween", &CameraPathWeightTrack::CreateBetween)
        .Method("GetWeight", &CameraPathWeightTrack::GetWeight)
        .Method("OnPlayHeadMoved", &CameraPathWeightTrack::OnPlayHeadMoved);
}
