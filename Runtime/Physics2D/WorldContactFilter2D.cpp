/*
 * Tests a pair of fixtures in turn, and the first refusal ends the call. Colliders come from the
 * fixtures' user data, and the kinematic flag from the bodies' owners. Layer rules and ignored
 * pairs come from the global settings and manager, and are skipped where those are absent.
 */
#include "Runtime/Physics2D/WorldContactFilter2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"

namespace
{
bool FullKinematic(const b2Body& body)
{
    if (body.GetType() != b2_kinematicBody || body.GetUserData() == nullptr)
        return false;
    // Rigidbody2D has two bases and the user data holds its b2BodyOwner part, so the void pointer
    // must go through b2BodyOwner first for the second cast to adjust the address.
    return static_cast<const Rigidbody2D*>(static_cast<const b2BodyOwner*>(body.GetUserData()))
        ->GetUseFullKinematicContacts();
}
} // namespace

bool WorldContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* a = static_cast<Collider2D*>(fixtureA->GetUserData());
    Collider2D* b = static_cast<Collider2D*>(fixtureB->GetUserData());
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    const b2Body& bodyA = *fixtureA->GetBody();
    const b2Body& bodyB = *fixtureB->GetBody();
    // Two static bodies, for example, get past this only if one of the fixtures is a sensor.
    if (bodyA.GetType() != b2_dynamicBody && bodyB.GetType() != b2_dynamicBody && !FullKinematic(bodyA) &&
        !FullKinematic(bodyB) && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    // An effector's collider mask replaces the layer matrix for its
    // colliders; otherwise only the first fixture's row is read.
    if (Effector2D::MaskDecides(*a, *b))
    {
        if (!Effector2D::CollidersInteract(*a, *b))
            return false;
    }
    else if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        const UInt32 layerA = a->GetGameObject().GetLayer() % Physics2DSettings::kLayerCount;
        const UInt32 layerB = b->GetGameObject().GetLayer() % Physics2DSettings::kLayerCount;
        const dynamic_array<UInt32>& matrix = settings->GetLayerCollisionMatrix();
        // Layer 8 against layer 3 tests bit 3 of matrix[8]. A layer beyond the last row is not
        // refused.
        if (layerA < matrix.size() && (matrix[layerA] & (1u << layerB)) == 0)
            return false;
    }
    Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}
