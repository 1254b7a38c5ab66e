// Particle segments against colliders through the ray-cast service.
#include <gtest/gtest.h>

#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/modules/IRaycast.h"
#include "tests/support/SceneWorld.h"

namespace particle_queries_tests
{
// An element of four particles, each resting at (far, far, far) unless set.
ParticleSegmentsWithResults4 Element()
{
    // The braces zero the fields first, so a lane differs from its neighbours only in what the
    // loop writes.
    ParticleSegmentsWithResults4 e{};
    for (int lane = 0; lane < 4; ++lane)
    {
        // Indices start at 100, so a reported particleIndex is told apart from a bare lane number:
        // lane 1 comes back as 101.
        e.index[lane] = 100 + lane;
        e.startX[lane] = e.endX[lane] = 50.0f + lane;
        e.startY[lane] = e.endY[lane] = 50.0f;
        e.startZ[lane] = e.endZ[lane] = 50.0f;
        e.radius[lane] = 0.1f;
        // 7 is neither of the answers 0 and 1, so a lane that still holds it was not written by
        // the query.
        e.result[lane] = 7;
    }
    return e;
}

// Overwrites one lane's start and end only; index, radius and result stay as Element() left them.
void SetSegment(ParticleSegments4& e, int lane, const Vector3f& start, const Vector3f& end)
{
    e.startX[lane] = start.x;
    e.startY[lane] = start.y;
    e.startZ[lane] = start.z;
    e.endX[lane] = end.x;
    e.endY[lane] = end.y;
    e.endZ[lane] = end.z;
}

class ParticleQueriesTest : public PhysicsWorldTest
{
protected:
    // The boxes go first, while the world set up by the base fixture still stands.
    void TearDown() override
    {
        objects.DeleteAll();
        PhysicsWorldTest::TearDown();
    }
    // Layer, position and trigger flag are set before the collider joins its game object, so it
    // enters the world with them in place.
    BoxCollider* AddBox(const Vector3f& position, int layer = 0, bool trigger = false)
    {
        GameObject* go = objects.Make("box");
        go->SetLayer(static_cast<UInt32>(layer));
        go->GetTransform()->SetPosition(position);
        BoxCollider* box = CreateObject<BoxCollider>();
        box->SetIsTrigger(trigger);
        go->AddComponentInternal(box);
        return box;
    }
    IRaycast& Service() { return *GetPhysicsRaycast(); }

    GameObjectFactory objects;
};

TEST_F(ParticleQueriesTest, AFallingParticleRestsOnTheBoxItCrosses)
{
    BoxCollider* box = AddBox(Vector3f(0, 0, 0));
    ParticleSegmentsWithResults4 e = Element();
    SetSegment(e, 0, Vector3f(0, 3, 0), Vector3f(0, -3, 0));
    // The third particle would hit too, but lies past the particle count.
    SetSegment(e, 2, Vector3f(0.2f, 3, 0), Vector3f(0.2f, -3, 0));
    dynamic_array<ParticleCollision> results(kMemTempAlloc);
    // The count is 2 although the element has four lanes, which leaves lanes 2 and 3 out. The mask
    // -1 takes in every layer, and 8 is the room for candidates.
    Service().SweepParticles(&e, 2, results, -1, 0, 8, false, false);
    ASSERT_EQ(1u, results.size());
    const ParticleCollision& c = results[0];
    EXPECT_EQ(100, c.particleIndex);
    EXPECT_EQ(3.0f, c.start[1]);
    EXPECT_NEAR(-1.0f, c.direction[1], 1e-6f);
    EXPECT_NEAR(1.0f, c.normal[1], 1e-3f);
    // The position is the particle's centre at contact: the box top at 0.5 plus the radius 0.1
    // gives 0.6.
    EXPECT_NEAR(0.6f, c.position[1], 1e-2f);
    EXPECT_EQ(box->GetInstanceID(), c.colliderInstanceID);
    // The box has no rigidbody, so the body id repeats the collider's own id.
    EXPECT_EQ(box->GetInstanceID(), c.bodyInstanceID);

    // No candidates, other layers and triggers give nothing.
    results.clear();
    Service().SweepParticles(&e, 2, results, -1, 0, 0, false, false);
    // ~1 clears bit 0, the layer the box is on.
    Service().SweepParticles(&e, 2, results, ~1, 0, 8, false, false);
    EXPECT_EQ(0u, results.size());
}

TEST_F(ParticleQueriesTest, TriggersAndInitialOverlapsFollowTheirRules)
{
    AddBox(Vector3f(0, 0, 0), 0, true);
    AddBox(Vector3f(5, 0, 0));
    ParticleSegmentsWithResults4 e = Element();
    SetSegment(e, 0, Vector3f(0, 3, 0), Vector3f(0, -3, 0));
    // Starts at the centre of the solid box and ends at y 0.2, still inside it, so the segment
    // crosses no face. Only the last argument decides whether this counts as a hit.
    SetSegment(e, 1, Vector3f(5, 0, 0), Vector3f(5, 0.2f, 0));
    dynamic_array<ParticleCollision> results(kMemTempAlloc);
    Service().SweepParticles(&e, 2, results, -1, 2, 8, false, false);
    EXPECT_EQ(0u, results.size());

    // A particle starting inside is pushed out upwards when its start is the
    // contact itself.
    Service().SweepParticles(&e, 2, results, -1, 2, 8, false, true);
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(101, results[0].particleIndex);
    EXPECT_EQ(0.0f, results[0].normal[0]);
    EXPECT_EQ(1.0f, results[0].normal[1]);
    // The start height 0 plus the radius 0.1 along the upward normal.
    EXPECT_NEAR(0.1f, results[0].position[1], 1e-5f);
}

TEST_F(ParticleQueriesTest, TheTriggerTestMarksEachParticleOfElementsNearTheColliders)
{
    BoxCollider* box = AddBox(Vector3f(0, 0, 0));
    BoxCollider* hidden = AddBox(Vector3f(20, 0, 0));
    hidden->GetGameObject().SetActive(false);
    ParticleSegmentsWithResults4 elements[2] = {Element(), Element()};
    SetSegment(elements[0], 0, Vector3f(-3, 0, 0), Vector3f(3, 0, 0));
    // Passes at y 2, well above the box top at 0.5 even with the radius 0.1 added, so this lane is
    // answered with 0.
    SetSegment(elements[0], 1, Vector3f(-3, 2, 0), Vector3f(3, 2, 0));
    SetSegment(elements[0], 2, Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f));
    // Far from every collider: its results stay as they were.
    for (int lane = 0; lane < 4; ++lane)
        SetSegment(elements[1], lane, Vector3f(-30, 0, 0), Vector3f(-31, 0, 0));
    // Starts at the centre of the hidden box. Its game object is inactive, so the element still
    // counts as far from every collider and keeps its 7s.
    SetSegment(elements[1], 3, Vector3f(20, 0, 0), Vector3f(21, 0, 0));
    Collider* colliders[2] = {box, hidden};
    Service().TestParticlesAgainstColliders(elements, 2, colliders, 2);
    EXPECT_EQ(1, elements[0].result[0]);
    EXPECT_EQ(0, elements[0].result[1]);
    EXPECT_EQ(1, elements[0].result[2]);
    EXPECT_EQ(0, elements[0].result[3]);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(7, elements[1].result[lane]);
}
} // namespace particle_queries_tests
