#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/VelocityObstacle.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// One thread's reusable buffers for the velocity solvers; contents persist
// from one solve to the next on the same thread.
struct VelocityScratch : System::Object
{
    System::ArrayOf<VelocityObstacle>* velocityObstacles = nullptr;
    System::ArrayOf<DazazEngine::Vector2>* bestPositions = nullptr;
    System::ArrayOf<float>* bestSizes = nullptr;
    // The fourth entry holds -infinity as a sentinel.
    System::ArrayOf<float>* bestScores = nullptr;
    System::ArrayOf<DazazEngine::Vector2>* samplePositions = nullptr;
    System::ArrayOf<float>* sampleSizes = nullptr;

    VelocityScratch();

    static void DefineClass(ro2ded::ClassBuilder<VelocityScratch>& c);
};
} // namespace Pathfinding
