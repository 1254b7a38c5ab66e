#pragma once

#include "Runtime/core/Types.h"

class Animation;

// One animation state as the legacy networking layer sends it.
struct AnimationStateNetworkRecord
{
    UInt8 enabled = 0;
    float weight = 0.0f;
    float time = 0.0f;
};

// The service of the animation module for code that must not depend on it
// (animation and the legacy networking layer). The module installs its
// AnimationStateNetworkProvider at start-up and clears the slot at shutdown;
// users ask the getter every time and skip the call when it answers null
// (module absent).
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}

    // The number of states of the animation.
    virtual int GetNetworkStateCount(Animation& animation)
    {
        (void)animation;
        return 0;
    }
    // One record per state, in state order (count from the call above).
    virtual void GetNetworkStates(Animation& animation, AnimationStateNetworkRecord* records, int count)
    {
        (void)animation, (void)records, (void)count;
    }
    // Sets enabled, weight and time of each state; the time also sets the
    // state's wrapped time.
    virtual void SetNetworkStates(Animation& animation, const AnimationStateNetworkRecord* records, int count)
    {
        (void)animation, (void)records, (void)count;
    }
};

// Null while the module is absent.
IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider();
void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
