/*
 * Decides which graphs and nodes a nearest-node query may accept, and holds the results of such
 * queries and of line casts. A constraint is set up by one of the factory methods and then asked
 * through two virtual slots, bound in DefineClass, so that a subclass can replace either test.
 * StartAreaConstraint adds an area that becomes known only once SetStart has been called.
 */
#include "plugins/pathfinding/NearestNodeConstraint.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
NearestNodeConstraint* NearestNodeConstraint::Default()
{
    return ro2ded::New<NearestNodeConstraint>();
}

// With these switches off and every mask bit set, both tests accept everything, although a null
// node still fails the null check.
NearestNodeConstraint* NearestNodeConstraint::None()
{
    NearestNodeConstraint* c = ro2ded::New<NearestNodeConstraint>();
    c->testWalkability = false;
    c->testArea = false;
    c->testTags = false;
    c->limitDistance = false;
    c->graphMask = -1;
    return c;
}

// Graph 33 tests bit 1: the mask covers 32 graphs and wraps.
bool NearestNodeConstraint::SuitableGraphImpl(int32_t graphIndex, System::Object*)
{
    // The shift is done unsigned, so a mask of -1 works as 32 set bits. Mask 5 admits graphs 0 and
    // 2.
    return ((static_cast<uint32_t>(graphMask) >> (static_cast<uint32_t>(graphIndex) & 31u)) & 1u) != 0;
}

bool NearestNodeConstraint::SuitableImpl(GraphNode* node)
{
    ro2ded::NullCheck(node);
    if (testWalkability && node->IsWalkable() != requiredWalkable)
        return false;
    // A negative requiredArea means no area has been chosen yet and lets every node through, even
    // with testArea on.
    if (testArea && requiredArea >= 0 && node->GetArea() != static_cast<uint32_t>(requiredArea))
        return false;
    if (!testTags)
        return true;
    // Each tag is one bit of allowedTags: with the value 6, tags 1 and 2 pass and tag 0 does not.
    // The tag must be below 32 for the shift to be defined.
    return ((static_cast<uint32_t>(allowedTags) >> node->GetTag()) & 1u) != 0;
}

void NearestNodeConstraint::DefineClass(ro2ded::ClassBuilder<NearestNodeConstraint>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NearestNodeConstraint")
        .Field("graphMask", &NearestNodeConstraint::graphMask)
        .Field("testArea", &NearestNodeConstraint::testArea)
        .Field("requiredArea", &NearestNodeConstraint::requiredArea)
        .Field("testWalkability", &NearestNodeConstraint::testWalkability)
        .Field("requiredWalkable", &NearestNodeConstraint::requiredWalkable)
        .Field("distanceInXZ", &NearestNodeConstraint::distanceInXZ)
        .Field("testTags", &NearestNodeConstraint::testTags)
        .Field("allowedTags", &NearestNodeConstraint::allowedTags)
        .Field("limitDistance", &NearestNodeConstraint::limitDistance)
        .Constructor<>()
        .Method("Default", &NearestNodeConstraint::Default)
        .Method("None", &NearestNodeConstraint::None)
        .Virtual("SuitableGraph", SuitableGraphSlot, &NearestNodeConstraint::SuitableGraphImpl)
        .Virtual("Suitable", SuitableSlot, &NearestNodeConstraint::SuitableImpl);
}

// The area test is on from the start, but requiredArea is still -1, so nodes of any area pass
// until SetStart supplies one.
StartAreaConstraint* StartAreaConstraint::Default()
{
    StartAreaConstraint* c = ro2ded::New<StartAreaConstraint>();
    c->testArea = true;
    return c;
}

// Without a start node there is no area to keep to, so the area test is switched off instead of
// rejecting nodes.
void StartAreaConstraint::SetStart(GraphNode* node)
{
    if (node != nullptr)
        requiredArea = static_cast<int32_t>(node->GetArea());
    else
        testArea = false;
}

void StartAreaConstraint::DefineClass(ro2ded::ClassBuilder<StartAreaConstraint>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "StartAreaConstraint")
        .Parent<NearestNodeConstraint>()
        .Constructor<>()
        .Method("Default", &StartAreaConstraint::Default)
        .Method("SetStart", &StartAreaConstraint::SetStart);
}

NNInfo::NNInfo(GraphNode* n) : node(n)
{
    UpdateInfo();
}

// Resets both positions to the nodes' own positions, or to zero where there is no node. This
// overwrites a position given to SetConstrained, so call that afterwards if its position should be
// kept.
void NNInfo::UpdateInfo()
{
    clampedPosition = node != nullptr ? Int3::ToVector3(node->position) : DazazEngine::Vector3{};
    constClampedPosition =
        constrainedNode != nullptr ? Int3::ToVector3(constrainedNode->position) : DazazEngine::Vector3{};
}

void NNInfo::SetConstrained(GraphNode* n, DazazEngine::Vector3 position)
{
    constrainedNode = n;
    constClampedPosition = position;
}

void NNInfo::DefineClass(ro2ded::ClassBuilder<NNInfo>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NNInfo")
        .Field("node", &NNInfo::node)
        .Field("constrainedNode", &NNInfo::constrainedNode)
        .Field("clampedPosition", &NNInfo::clampedPosition)
        .Field("constClampedPosition", &NNInfo::constClampedPosition)
        .Constructor<GraphNode*>()
        .Method("UpdateInfo", &NNInfo::UpdateInfo)
        .Method("SetConstrained", &NNInfo::SetConstrained)
        .Method("ToNode", &NNInfo::ToNode)
        .Method("FromNode", &NNInfo::FromNode)
        .Method("ToPosition", &NNInfo::ToPosition);
}

// The straight distance in all three axes, height included: from (0,0,0) to (3,0,4) it is 5. The
// constructor taking a point leaves origin at zero, so origin must be set before this means
// anything.
float GraphHitInfo::GetDistance() const
{
    const float dx = point.x - origin.x, dy = point.y - origin.y, dz = point.z - origin.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void GraphHitInfo::DefineClass(ro2ded::ClassBuilder<GraphHitInfo>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphHitInfo")
        .Field("origin", &GraphHitInfo::origin)
        .Field("point", &GraphHitInfo::point)
        .Field("node", &GraphHitInfo::node)
        .Field("edgeOrigin", &GraphHitInfo::edgeOrigin)
        .Field("edgeDirection", &GraphHitInfo::edgeDirection)
        .Constructor<DazazEngine::Vector3>()
        .Method("GetDistance", &GraphHitInfo::GetDistance);
}
} // namespace Pathfinding
