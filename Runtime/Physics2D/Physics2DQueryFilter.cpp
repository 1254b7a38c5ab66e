/*
 * Decides which fixtures and contact normals a 2D query or contact list keeps.
 * NormaliseContactFilter2D has to run first, because the other functions compare against the
 * limits without checking their order. FixturePassesQueryFilter2D ends in the layer and depth
 * test, while the normal angle is a separate step for when a normal is known.
 */
#include "Runtime/Physics2D/Physics2DQueryFilter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"

ContactFilter2D NormaliseContactFilter2D(ContactFilter2D filter)
{
    if (std::isinf(filter.minDepth))
        filter.minDepth = -3.4028235e38f;
    if (std::isinf(filter.maxDepth))
        filter.maxDepth = 3.4028235e38f;
    if (filter.minDepth > filter.maxDepth)
        std::swap(filter.minDepth, filter.maxDepth);
    // The negated comparison catches NaN as well as negatives, so both become 0; a minimum of 400
    // becomes 359.9999.
    filter.minNormalAngle = !(filter.minNormalAngle >= 0) || std::isinf(filter.minNormalAngle)
                                ? 0.0f
                                : std::min(filter.minNormalAngle, kMaxNormalAngle2D);
    if (std::isnan(filter.maxNormalAngle) || std::isinf(filter.maxNormalAngle))
        filter.maxNormalAngle = kMaxNormalAngle2D;
    else
        filter.maxNormalAngle = filter.maxNormalAngle < 0 ? 0.0f : std::min(filter.maxNormalAngle, kMaxNormalAngle2D);
    if (filter.minNormalAngle > filter.maxNormalAngle)
        std::swap(filter.minNormalAngle, filter.maxNormalAngle);
    return filter;
}

bool ColliderPassesLayerAndDepth2D(const ContactFilter2D& filter, const Collider2D& collider)
{
    // A mask of 32 has only bit 5 set, so it keeps layer 5 and rejects the rest.
    if (filter.filterByLayer && (filter.layerMask & (1 << (collider.GetGameObject().GetLayer() % 32))) == 0)
        return false;
    if (filter.filterByDepth)
    {
        const float z = collider.GetGameObject().GetTransform()->GetPosition().z;
        const bool inside = z >= filter.minDepth && z <= filter.maxDepth;
        // Both limits count as inside: with depths 0 to 5, z = 5 passes normally and fails when
        // outsideDepth is set.
        if (inside == (filter.outsideDepth != 0))
            return false;
    }
    return true;
}

bool NormalPassesAngle2D(const ContactFilter2D& filter, const Vector2f& normal)
{
    if (!filter.filterByNormalAngle)
        return true;
    float angle = std::atan2(normal.y, normal.x) * 57.29578f;
    // Wraps the negative half of atan2 into the filter's range: a normal of (0, -1) gives -90,
    // floor gives -1, and the angle becomes 269.9999.
    angle -= kMaxNormalAngle2D * std::floor(angle / kMaxNormalAngle2D);
    const bool inside = angle >= filter.minNormalAngle && angle <= filter.maxNormalAngle;
    return inside != (filter.outsideNormalAngle != 0);
}

bool FixturePassesQueryFilter2D(const ContactFilter2D& filter, const b2Fixture& fixture, const Collider2D* ignore,
                                const b2Body* ignoreBody)
{
    const Collider2D* collider = static_cast<const Collider2D*>(fixture.GetUserData());
    // The layer and depth test dereferences the GameObject, so a collider without one must be
    // turned away here.
    if (collider == nullptr || !collider->GetGameObjectPtr())
        return false;
    if (fixture.IsSensor())
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        if (!filter.includeTriggers || settings == nullptr || !settings->GetQueriesHitTriggers())
            return false;
    }
    if (collider == ignore || (ignoreBody != nullptr && fixture.GetBody() == ignoreBody))
        return false;
    return ColliderPassesLayerAndDepth2D(filter, *collider);
}
