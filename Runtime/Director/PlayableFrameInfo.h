#pragma once

#include "Runtime/core/Types.h"

// Evaluation types of a prepare pass.
enum PlayableEvaluationType
{
    kPlayableEvaluateUpdate = 0,
    kPlayableEvaluatePlay = 1,
    kPlayableEvaluateStop = 2,
    kPlayableEvaluateExplicit = 3,
    kPlayableEvaluateDestroy = 4,
};

// What a prepare traversal hands down from a graph output's source.
struct PlayableFrameInfo
{
    UInt64 frameId;
    double deltaTime;
    double rootTime;
    void* playerData;
    float effectiveWeight;
    float inputWeight;
    float effectiveSpeed;
    SInt32 playState;
    SInt32 evaluationType;
};

// The managed structure the script callbacks receive.
struct PlayableScriptFrameData
{
    UInt64 frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    float effectiveSpeed;
    UInt32 flags; // bit 0: explicit evaluation; bit 1: the last advance was discontinuous
};
static_assert(sizeof(PlayableScriptFrameData) == 32, "the managed frame structure");
