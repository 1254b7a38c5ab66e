#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/pathfinding/PointToPointPath.h"

namespace Pathfinding
{
// A path without a goal: searches outward from its start and ends at a
// node chosen uniformly among those whose cost lies in the band
// [targetCost, targetCost + costSpread]; an aim point may bias the search.
struct RandomEndPath : PointToPointPath
{
    int32_t targetCost = 5000;
    int32_t costSpread = 5000;
    float aimWeight = 0.0f;
    PathNode* chosenRecord = nullptr;
    PathNode* farthestRecord = nullptr;
    int32_t farthestG = 0;
    DazazEngine::Vector3 aimPoint{};
    int32_t candidateCount = 0;
    // Kept across reuses: the sequence goes on.
    uint32_t rngState = 1;

    RandomEndPath();

    static RandomEndPath* Construct(DazazEngine::Vector3 start, int32_t searchLength, OnPathDelegate* callback);
    void SetupRandom(DazazEngine::Vector3 start, int32_t searchLength, OnPathDelegate* callback);
    // Uniform in [0, 1).
    float NextRandom();

    bool IsFloodingRandom() { return true; }
    bool HasEndPointRandom() { return false; }
    void ResetForReuseRandom();
    void PrepareRandom();
    void InitializeRandom();
    void CalculateStepRandom(int64_t targetTick);
    void InvokeCallbackRandom();

    static void DefineClass(ro2ded::ClassBuilder<RandomEndPath>& c);
};

// Leads away from a point to avoid: a random-end path aiming far behind
// its start, opposite the threat.
struct EscapePath : RandomEndPath
{
    static EscapePath* Construct(DazazEngine::Vector3 start, DazazEngine::Vector3 avoid, int32_t searchLength,
                                 OnPathDelegate* callback);
    void SetupEscape(DazazEngine::Vector3 start, DazazEngine::Vector3 avoid, int32_t searchLength,
                     OnPathDelegate* callback);

    static void DefineClass(ro2ded::ClassBuilder<EscapePath>& c);
};
} // namespace Pathfinding
