/*
 * Checks the collision module against planes, against fake 3D and 2D physics queries, and through
 * its hit cache. The fixture builds a system in world space, places particles by hand and runs a
 * single collision pass, so the expected values can be worked out from position, velocity and a
 * radius of 0.5. Most tests skip integration and treat the placed position as the end of the step;
 * the last one runs a whole system update instead. The fakes are never passed to the module: a
 * test creates one before the pass and reads afterwards what it recorded.
 */
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/ParticleSystem/tests/ParticleQueryFakes.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"

namespace collision_module_tests
{
// A world-space system with collisions enabled and count particles of size 1
// (radius 0.5) at rest.
class CollisionWorld : public ParticleWorld
{
protected:
    // The age is a percentage of the lifetime, from 0 to 100, and applies to each of the
    // particles. Their positions are left for the test to set with Place.
    ParticleSystem* MakeColliding(size_t count, float lifetime = 5.0f, float agePercent = 0.0f)
    {
        ParticleSystem* system = MakeBareSystem();
        // In world space the particle coordinates and the plane positions can be compared
        // directly, with no system transform in between.
        system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        system->GetModules().collision.SetEnabled(true);
        FillParticles(*system, count, lifetime, agePercent);
        return system;
    }
    // A plane through position with the game object's up axis as normal.
    Transform* AddPlane(ParticleSystem& system, int slot, const Vector3f& position)
    {
        // The slot is chosen by the caller, so a test can leave gaps between planes.
        GameObject* go = objects.Make("plane");
        Transform* t = go->GetTransform();
        t->SetPosition(position);
        system.GetModules().collision.planes[slot] = t;
        return t;
    }
    // The buffer keeps one array per axis, so the axis is the first index and the particle the
    // second. Size, age and lifetime stay as MakeColliding set them.
    static void Place(ParticleSystem& system, size_t i, const Vector3f& position, const Vector3f& velocity)
    {
        ParticleBuffer& p = system.GetParticles();
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][i] = position[a];
            p.velocity[a][i] = velocity[a];
        }
    }
    static Vector3f Position(ParticleSystem& system, size_t i)
    {
        const ParticleBuffer& p = system.GetParticles();
        return Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]);
    }
    static Vector3f Velocity(ParticleSystem& system, size_t i)
    {
        const ParticleBuffer& p = system.GetParticles();
        return Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
    }
    // One collision pass over every particle, as a step runs it after
    // integrating positions over dt.
    static void Collide(ParticleSystem& system, float dt = 0.02f, SInt64 budget = 0)
    {
        ParticleSystemUpdateContext context(&system, &system.GetSettings(), &system.GetState());
        CollisionModule& collision = system.GetModules().collision;
        // Preparation and the conversion of the planes must both come before Update, which tests
        // particles against the results.
        collision.PrepareUpdate(context);
        collision.PlanesToSimulationSpace(context);
        // Set just before the update, which uses it up. Plane tests can leave it at 0, because the
        // budget counts raycasts and planes need none.
        system.GetState().raycastBudgetThisStep = budget;
        // The update takes one time step for each of its four lanes; here they are all equal.
        const float dt4[4] = {dt, dt, dt, dt};
        collision.Update(context, system.GetParticles(), 0, dt4);
        context.Release();
    }
};

// The centre lies at 0.4, inside the radius of 0.5, so the direction of motion alone decides.
// Velocity along the plane has no part along the normal and gives no hit, while motion either way
// across it does, even away from the plane.
TEST_F(CollisionWorld, APlaneHitNeedsTheCentreWithinTheRadiusAndMotionAcrossTheNormal)
{
    const struct
    {
        const char* name;
        Vector3f velocity;
        bool hits;
    } cases[] = {
        {"parallel", Vector3f(1, 0, 0), false},
        {"away", Vector3f(0, 1, 0), true},
        {"towards", Vector3f(0, -1, 0), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = MakeColliding(1);
        AddPlane(*system, 0, Vector3f(0, 0, 0));
        Place(*system, 0, Vector3f(0, 0.4f, 0), c.velocity);
        Collide(*system);
        // Any change of the vertical velocity counts as a hit, which also works for the parallel
        // case, where it must stay 0.
        const bool bounced = Velocity(*system, 0).y != c.velocity.y;
        EXPECT_EQ(c.hits, bounced);
    }
    // Beyond the radius nothing collides.
    ParticleSystem* system = MakeColliding(1);
    // At 0.6 the centre is 0.1 beyond the radius, so even a particle moving towards the plane
    // keeps its velocity of -1.
    AddPlane(*system, 0, Vector3f(0, 0, 0));
    Place(*system, 0, Vector3f(0, 0.6f, 0), Vector3f(0, -1, 0));
    Collide(*system);
    EXPECT_EQ(-1.0f, Velocity(*system, 0).y);
}

// The particle is 0.04 below the contact height of 0.5 and falls at 3 while moving sideways at 2.
// Full bounce mirrors the depth to 0.5 + 0.04 = 0.54. Full dampening goes back along the path: the
// last 0.04 took 0.04 / 3 of a second, in which x moved 2 * 0.04 / 3, so the contact point is at x
// of about 0.0133.
TEST_F(CollisionWorld, BounceAndDampenReflectTheVelocityAndThePenetration)
{
    const struct
    {
        // The velocity and position are the expected values after the pass, not the starting ones.
        float bounce, dampen;
        Vector3f velocity, position;
    } cases[] = {
        // Elastic: the normal part reversed, the rest kept.
        {1.0f, 0.0f, Vector3f(2, 3, 0), Vector3f(0.04f, 0.54f, 0)},
        // No bounce: slides along the plane at the contact height.
        {0.0f, 0.0f, Vector3f(2, 0, 0), Vector3f(0.04f, 0.5f, 0)},
        // Full dampening: stops dead on the contact point.
        {1.0f, 1.0f, Vector3f(0, 0, 0), Vector3f(0.04f - 2.0f * 0.04f / 3.0f, 0.5f, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bounce + 10 * c.dampen);
        ParticleSystem* system = MakeColliding(1);
        CollisionModule& collision = system->GetModules().collision;
        // Constant curves make the result independent of the particle's age and random seed.
        collision.bounce.Reset(kMinMaxCurveConstant, c.bounce);
        collision.dampen.Reset(kMinMaxCurveConstant, c.dampen);
        AddPlane(*system, 0, Vector3f(0, 0, 0));
        // Centre 0.04 below the contact height, coming down at 3.
        Place(*system, 0, Vector3f(0.04f, 0.46f, 0), Vector3f(2, -3, 0));
        Collide(*system);
        const Vector3f v = Velocity(*system, 0), p = Position(*system, 0);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.velocity[a], v[a], 1e-5f) << a;
            EXPECT_NEAR(c.position[a], p[a], 1e-5f) << a;
        }
    }
}

TEST_F(CollisionWorld, LifetimeLossAndKillSpeedsDecideWhoSurvivesAHit)
{
    const struct
    {
        // The wide limits of 0 and 10000 keep the kill speeds out of the rows that test the loss,
        // and a loss of 0 does the same for the speed rows. The expected age is not read in rows
        // where the particle dies.
        float agePercent, loss, minKill, maxKill, speed;
        bool dies;
        float ageAfter;
    } cases[] = {
        {80.0f, 0.25f, 0.0f, 10000.0f, 1.0f, true, 0}, {70.0f, 0.25f, 0.0f, 10000.0f, 1.0f, false, 95.0f},
        {0.0f, 0.0f, 2.0f, 10000.0f, 1.9f, true, 0},   {0.0f, 0.0f, 2.0f, 10000.0f, 2.0f, false, 0.0f},
        {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, false, 0.0f}, {0.0f, 0.0f, 0.0f, 10.0f, 10.01f, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed + c.agePercent);
        ParticleSystem* system = MakeColliding(1, 5.0f, c.agePercent);
        CollisionModule& collision = system->GetModules().collision;
        collision.energyLossOnCollision.Reset(kMinMaxCurveConstant, c.loss);
        collision.minKillSpeed = c.minKill;
        collision.maxKillSpeed = c.maxKill;
        AddPlane(*system, 0, Vector3f(0, 0, 0));
        // The centre is 0.05 inside the radius and moving down, so every row does produce a hit.
        Place(*system, 0, Vector3f(0, 0.45f, 0), Vector3f(0, -c.speed, 0));
        Collide(*system);
        // The pass marks a killed particle by an age just above 100 and leaves it in the buffer,
        // so index 0 can still be read. The comparison is exact because the mark is a fixed value.
        const float age = system->GetParticles().agePercent[0];
        if (c.dies)
            EXPECT_EQ(100.00001f, age);
        else
            EXPECT_NEAR(c.ageAfter, age, 1e-4f);
    }
}

// Three particles meet two planes, and each must yield one event. The event list has to be grouped
// by receiver, whatever order the particles are in.
TEST_F(CollisionWorld, OnlyTheFirstTouchingPlaneHitsAndEventsComeSortedByBody)
{
    ParticleSystem* system = MakeColliding(3);
    CollisionModule& collision = system->GetModules().collision;
    collision.collisionMessages = true;
    // Slot 1 stays empty.
    Transform* a = AddPlane(*system, 0, Vector3f(0, 0, 0));
    // Plane b faces up at height 10, so particle 1 at 10.3 touches it, while particle 2 at 0.2
    // lies 9.8 behind it.
    Transform* b = AddPlane(*system, 2, Vector3f(0, 10, 0));
    Place(*system, 0, Vector3f(0, 0.3f, 0), Vector3f(0, -1, 0));
    Place(*system, 1, Vector3f(5, 10.3f, 0), Vector3f(0, -1, 0));
    // Below plane b and touching plane a: a (slot 0) alone hits.
    Place(*system, 2, Vector3f(9, 0.2f, 0), Vector3f(0, -1, 0));
    Collide(*system);
    const auto& events = system->GetParticles().collisionEvents;
    ASSERT_EQ(3u, events.size());
    int fromA = 0;
    for (size_t i = 0; i < events.size(); ++i)
    {
        // Equal neighbours are allowed, since two of the three events name the same plane.
        if (i > 0)
        {
            EXPECT_LE(events[i - 1].receiverInstanceID, events[i].receiverInstanceID);
        }
        // For a plane, the collider and the message receiver are the same object.
        EXPECT_EQ(events[i].colliderInstanceID, events[i].receiverInstanceID);
        fromA += events[i].colliderInstanceID == a->GetInstanceID() ? 1 : 0;
        EXPECT_TRUE(events[i].colliderInstanceID == a->GetInstanceID() ||
                    events[i].colliderInstanceID == b->GetInstanceID());
    }
    // Particles 0 and 2 hit plane a, and particle 1 hits plane b.
    EXPECT_EQ(2, fromA);
    // Switching messages off empties the list at the next pass.
    collision.collisionMessages = false;
    Collide(*system);
    EXPECT_TRUE(system->GetParticles().collisionEvents.empty());
}

// Twenty particles share one cache cell and the budget is 8, so the first eight are queried and
// the other twelve must bounce from cached hits. A second pass then has to go on from particle 8,
// which spreads the queries over the whole set from frame to frame.
TEST_F(CollisionWorld, ABudgetedWorldPassQueriesItsRunAndServesTheRestFromTheCache)
{
    FakeParticleRaycast raycast;
    // The surface lies halfway along the step.
    raycast.offset[1] = -0.01f;
    ParticleSystem* system = MakeColliding(20);
    CollisionModule& collision = system->GetModules().collision;
    collision.type = CollisionModule::kWorld;
    collision.quality = 1;
    // Every particle falls through the same cell in the same direction.
    for (size_t i = 0; i < 20; ++i)
        Place(*system, i, Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, -1, 0));
    Collide(*system, 0.02f, 8);
    ASSERT_EQ(8u, raycast.queriedParticles.size());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i, raycast.queriedParticles[size_t(i)]);
    EXPECT_EQ(8, raycast.lastParticleCount);
    // Budgeted queries never gather dynamic bodies; probes are 4 voxels long.
    EXPECT_FALSE(raycast.includeDynamic);
    // The probe starts at the position before the step, 0.1 + 0.02 = 0.12, and runs 2 units down
    // to -1.88.
    EXPECT_NEAR(0.1f + 0.02f - 2.0f, raycast.blocks[0].endY[0], 1e-5f);
    EXPECT_EQ(8u, system->GetState().nextCollisionIndex);
    // The run takes one query from the budget per particle and leaves nothing of the eight.
    EXPECT_EQ(0, system->GetState().raycastBudgetThisStep);
    // The others were served from the hits the run cached.
    for (size_t i = 0; i < 20; ++i)
        EXPECT_GT(Velocity(*system, i).y, 0.0f) << i;
    // The next frame starts where this one stopped.
    raycast.queriedParticles.clear();
    for (size_t i = 0; i < 20; ++i)
        Place(*system, i, Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, -1, 0));
    Collide(*system, 0.02f, 8);
    ASSERT_EQ(8u, raycast.queriedParticles.size());
    EXPECT_EQ(8, raycast.queriedParticles[0]);
    EXPECT_EQ(16u, system->GetState().nextCollisionIndex);
}

// With a voxel of 0.5 a cell is 0.5 wide and 2 high. Heights 1.9 and 0.1 therefore share a key,
// while x at 0.1 and 0.6 fall into neighbouring cells. Opposite x directions at the same point
// must differ too, or a hit on one side of a wall would serve particles coming from the other.
TEST_F(CollisionWorld, CacheCellsAreFourTimesTallerAndKeyedByDirection)
{
    const float v = 0.5f;
    const float down[3] = {0, -1, 0}, px[3] = {1, 0.2f, 0}, nx[3] = {-1, 0.2f, 0};
    const float a[3] = {0.1f, 1.9f, 0.1f}, b[3] = {0.1f, 0.1f, 0.1f}, c[3] = {0.6f, 0.1f, 0.1f};
    EXPECT_EQ(CollisionCache::MakeKey(a, down, v), CollisionCache::MakeKey(b, down, v));
    EXPECT_NE(CollisionCache::MakeKey(b, down, v), CollisionCache::MakeKey(c, down, v));
    EXPECT_NE(CollisionCache::MakeKey(b, px, v), CollisionCache::MakeKey(b, nx, v));
}

// Zero, negative and NaN voxel sizes would each spoil a probe length or a cell index computed from
// them directly. The module must still send one probe with a finite length above zero.
TEST_F(CollisionWorld, ADegenerateVoxelSizeStillProbesAFiniteSegment)
{
    for (float voxel : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(voxel);
        FakeParticleRaycast raycast;
        // The fake reports no hits, so the test depends only on the segment that was sent.
        raycast.hitEverything = false;
        ParticleSystem* system = MakeColliding(1);
        CollisionModule& collision = system->GetModules().collision;
        collision.type = CollisionModule::kWorld;
        collision.quality = 1;
        collision.voxelSize = voxel;
        Place(*system, 0, Vector3f(0, 0, 0), Vector3f(0, -1, 0));
        Collide(*system, 0.02f, 4);
        ASSERT_EQ(1u, raycast.blocks.size());
        // The particle falls, so start minus end is positive for a probe that points along its
        // motion.
        const float length = raycast.blocks[0].startY[0] - raycast.blocks[0].endY[0];
        EXPECT_TRUE(std::isfinite(length));
        EXPECT_GT(length, 0.0f);
    }
}

// There are 100 more particles than the cache may hold, each in a cell of its own, and the budget
// covers them all. Every particle is therefore queried, and the cache reaches its limit during the
// pass.
TEST_F(CollisionWorld, TheHitCacheIsEmptiedWhenFullInsteadOfGrowing)
{
    FakeParticleRaycast raycast;
    const size_t count = CollisionModule::kMaxCachedHits + 100;
    ParticleSystem* system = MakeColliding(count);
    CollisionModule& collision = system->GetModules().collision;
    collision.type = CollisionModule::kWorld;
    collision.quality = 1;
    // One cell per particle.
    for (size_t i = 0; i < count; ++i)
        Place(*system, i, Vector3f(float(i), 0, 0), Vector3f(0, -1, 0));
    Collide(*system, 0.02f, SInt64(count));
    EXPECT_EQ(count, raycast.queriedParticles.size());
    ASSERT_NE(nullptr, collision.GetCache());
    // The upper bound shows that the limit holds, and the check for more than zero shows that hits
    // are still stored after the cache was emptied.
    EXPECT_LE(collision.GetCache()->GetSize(), CollisionModule::kMaxCachedHits);
    EXPECT_GT(collision.GetCache()->GetSize(), 0u);
}

// Follows the 2D path from the settings through the query blocks to the bounce. Five particles in
// blocks of four make two blocks, the second holding particle 4 alone.
TEST_F(CollisionWorld, TwoDimensionalQueriesGetTheBlocksAndTheirHitsBounce)
{
    FakeParticlePhysics2D physics2D;
    ParticleSystem* system = MakeColliding(5);
    CollisionModule& collision = system->GetModules().collision;
    collision.type = CollisionModule::kWorld;
    collision.collisionMode = 1;
    // The mask and the shape limit are given distinctive values so that the checks below can tell
    // they reached the query unchanged.
    collision.collidesWith = 0x30;
    collision.maxCollisionShapes = 12;
    for (size_t i = 0; i < 5; ++i)
        Place(*system, i, Vector3f(float(i), 0, 0), Vector3f(0, -1, 0));
    Collide(*system, 0.02f, 5);
    EXPECT_EQ(0x30, physics2D.layerMask);
    EXPECT_EQ(12, physics2D.maxShapes);
    ASSERT_EQ(2u, physics2D.blocks.size());
    // The segment runs from the position before the step to the position.
    EXPECT_NEAR(0.02f, physics2D.blocks[0].startY[1], 1e-6f);
    // The particle was placed at height 0 and fell at speed 1 for 0.02, so the segment starts at
    // 0.02 and ends at 0.
    EXPECT_EQ(0.0f, physics2D.blocks[0].endY[1]);
    // Lanes past the range repeat the block's first particle with index end.
    EXPECT_EQ(4, physics2D.blocks[1].index[0]);
    // The range ends at 5, one past the last particle, so this index marks a lane that belongs to
    // no particle.
    EXPECT_EQ(5, physics2D.blocks[1].index[1]);
    EXPECT_EQ(physics2D.blocks[1].startX[0], physics2D.blocks[1].startX[3]);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_GT(Velocity(*system, i).y, 0.0f) << i;
}

// No fake is created here, so the world query has nothing to ask. The pass must then leave the
// velocity at -1 instead of failing.
TEST_F(CollisionWorld, WorldCollisionsWithoutAPhysicsModuleFindNothing)
{
    ParticleSystem* system = MakeColliding(2);
    CollisionModule& collision = system->GetModules().collision;
    collision.type = CollisionModule::kWorld;
    Place(*system, 0, Vector3f(0, 0, 0), Vector3f(0, -1, 0));
    Collide(*system, 0.02f, 4);
    EXPECT_EQ(-1.0f, Velocity(*system, 0).y);
}

// Goes through the full update, so integration and collision run in their real order. The step
// carries the particle from 0.55 down by 5 * 0.02 = 0.1 to 0.45, which is 0.05 too deep. It must
// end up moving upwards and no lower than the contact height of 0.5.
TEST_F(CollisionWorld, ASteppedSystemBouncesOffItsPlane)
{
    ParticleSystem* system = MakeColliding(1);
    AddPlane(*system, 0, Vector3f(0, 0, 0));
    Place(*system, 0, Vector3f(0, 0.55f, 0), Vector3f(0, -5, 0));
    system->UpdateImmediate(0, 0.02f);
    EXPECT_GT(Velocity(*system, 0).y, 0.0f);
    EXPECT_GE(Position(*system, 0).y, 0.5f - 1e-5f);
}
} // namespace collision_module_tests
