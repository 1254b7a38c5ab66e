#pragma once

// The service of the animation module for code that must not depend on it
// (animation and the legacy networking layer). The module installs its
// AnimationStateNetworkProvider at start-up and clears the slot at shutdown;
// users ask the getter every time and skip the call when it answers null
// (module absent). The operations are added here by the module that implements
// them.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
};

// Null while the module is absent.
IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider();
void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
