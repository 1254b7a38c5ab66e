#pragma once

#include "game/Motion/CameraPathTrack.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct AnimationCurve;
}

// Takes a weight key's value as the play head passes it.
struct CameraPathWeightCallback : ro2ded::DelegateType<CameraPathWeightCallback, void(float)>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathWeightCallback>& c);
};

struct CameraPathWeightKey : CameraPathKey
{
    float value = 0.0f;
    float easeIn = 0.1f;
    DazazEngine::AnimationCurve* easeInCurve = ConstantCurve();
    float easeOut = 0.1f;
    DazazEngine::AnimationCurve* easeOutCurve = ConstantCurve();

    // The straight line at 1 from time 0 to time 1.
    static DazazEngine::AnimationCurve* ConstantCurve();

    static void DefineClass(ro2ded::ClassBuilder<CameraPathWeightKey>& c);
};

// A fade weight along the path with eased ramps before and after each key,
// and value callbacks for the keys the play head passes.
struct CameraPathWeightTrack : CameraPathTrack
{
    static constexpr float kJump = 0.1f;
    static constexpr const char* kStartKeyName = "Start";
    static constexpr const char* kEndKeyName = "End";

    float floor = 0.01f;
    CameraPathWeightCallback* onValue = nullptr;
    float lastPosition = 0.0f;
    CameraPathWeightKey* startKey = nullptr;
    CameraPathWeightKey* endKey = nullptr;
    bool keysCreated = false;

    void BindWeight(CameraPathDirector* d);
    void AddValueListener(CameraPathWeightCallback* handler) { onValue = ro2ded::Combine(onValue, handler); }
    void RemoveValueListener(CameraPathWeightCallback* handler) { onValue = ro2ded::Remove(onValue, handler); }
    CameraPathWeightKey* CreateOnMarker(CameraPathMarker* m);
    CameraPathWeightKey* CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction);
    float GetWeight(float x);
    void OnPlayHeadMoved(float x);

    static void DefineClass(ro2ded::ClassBuilder<CameraPathWeightTrack>& c);
};
