#pragma once

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

// Collision algorithms for actors that carry their one primitive shape
// directly instead of a compound of it. Private to the stand-in.
namespace physx
{
// Registers the algorithms on a scene's dispatcher for every pair that
// involves a box, sphere or capsule shape. Such pairs are processed exactly
// as the pairs of one-child compounds were (child transforms, bounds tests,
// manifold refreshes, child index 0 in the contacts), so a body behaves the
// same whether its shape is direct or in a compound; only the compound
// machinery's cost goes. The functions live as long as the dispatcher.
void RegisterDirectShapePairs(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration,
                              std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& functions);
} // namespace physx
