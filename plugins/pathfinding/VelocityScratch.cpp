/*
 * Allocates the fixed-length work arrays that a thread's velocity solves reuse and registers each
 * one as a managed field.
 */
#include "plugins/pathfinding/VelocityScratch.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// bestScores has one entry more than bestPositions and bestSizes because its last slot is kept for
// the sentinel, so these three lengths must change together. The -infinity itself is not written
// here.
VelocityScratch::VelocityScratch()
    : velocityObstacles(System::ArrayOf<VelocityObstacle>::New(20)),
      bestPositions(System::ArrayOf<DazazEngine::Vector2>::New(3)), bestSizes(System::ArrayOf<float>::New(3)),
      bestScores(System::ArrayOf<float>::New(4)), samplePositions(System::ArrayOf<DazazEngine::Vector2>::New(50)),
      sampleSizes(System::ArrayOf<float>::New(50))
{
}

void VelocityScratch::DefineClass(ro2ded::ClassBuilder<VelocityScratch>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "VelocityScratch")
        .Field("velocityObstacles", &VelocityScratch::velocityObstacles)
        .Field("bestPositions", &VelocityScratch::bestPositions)
        .Field("bestSizes", &VelocityScratch::bestSizes)
        .Field("bestScores", &VelocityScratch::bestScores)
        .Field("samplePositions", &VelocityScratch::samplePositions)
        .Field("sampleSizes", &VelocityScratch::sampleSizes)
        .Constructor<>();
}
} // namespace Pathfinding
