// Particles against the real physics scenes: 3D world collisions through the
// ray-cast service, trigger volumes found by the collider class's name, and
// 2D world collisions through the 2D manager.

#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/modules/IRaycast.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace particle_physics_tests
{
// Runs particle systems and their modules against live colliders and checks the results left in
// the ParticleBuffer. Each of the two fixtures brings its physics side up before a test creates
// colliders, and deletes the test's objects before taking that side down. Tests either step a
// whole system with UpdateImmediate or call a module's Update directly with their own context and
// time step. They then read positions, velocities, trigger lists and collision events, with
// distances chosen so that one step decides each outcome.
class ParticlePhysicsWorld : public ParticleWorld
{
protected:
    void SetUp() override
    {
        ParticleWorld::SetUp();
        physics = CreateObject<PhysicsManager>();
        // The manager is in its context slot before it is awakened, so code that looks it up by
        // slot during the awake finds it.
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        // Colliders and bodies go first, while the manager is still in its slot. The slot is then
        // cleared before the manager is deleted, so no lookup can return a dangling pointer.
        objects.DeleteAll();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(physics);
        ParticleWorld::TearDown();
    }

    // A unit box collider centred at position.
    BoxCollider* AddBox(const Vector3f& position, bool trigger = false)
    {
        // The transform is placed and the trigger flag set before the collider is attached. The
        // size is left at its default, and the tests count on faces 0.5 from the centre.
        GameObject* go = objects.Make("box");
        go->GetTransform()->SetPosition(position);
        BoxCollider* box = CreateObject<BoxCollider>();
        box->SetIsTrigger(trigger);
        go->AddComponentInternal(box);
        return box;
    }
    // A world-space system with count particles of size 0.2 at rest.
    ParticleSystem* MakeWorldSystem(size_t count)
    {
        ParticleSystem* system = MakeBareSystem();
        // World simulation lets particle positions be compared directly with collider positions,
        // whatever the emitter's transform.
        system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        FillParticles(*system, count, 10.0f);
        for (size_t i = 0; i < count; ++i)
            system->GetParticles().size[0][i] = 0.2f;
        return system;
    }
    // Overwrites only position and velocity at index i, which must be below the current count;
    // size and the rest stay as MakeWorldSystem filled them.
    static void Place(ParticleSystem& system, size_t i, const Vector3f& position, const Vector3f& velocity)
    {
        ParticleBuffer& p = system.GetParticles();
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][i] = position[a];
            p.velocity[a][i] = velocity[a];
        }
    }

    PhysicsManager* physics = nullptr;
};

// Two particles start at the same height with the same speed and differ only in x, so the box
// alone explains any difference between them after the step.
TEST_F(ParticlePhysicsWorld, ParticlesFallingOnABoxColliderBounceOffItsTopAndReportIt)
{
    ASSERT_NE(nullptr, GetPhysicsRaycast());
    BoxCollider* box = AddBox(Vector3f(0, 0, 0));
    ParticleSystem* system = MakeWorldSystem(2);
    CollisionModule& collision = system->GetModules().collision;
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    // Mode 0 goes with the 3D colliders here; the 2D test below sets 1.
    collision.collisionMode = 0;
    collision.collisionMessages = true;
    // Full bounce and no dampening let the particle leave the face without losing speed to either
    // setting.
    collision.bounce.Reset(kMinMaxCurveConstant, 1.0f);
    collision.dampen.Reset(kMinMaxCurveConstant, 0.0f);
    // The first falls through the box's top face within the step; the
    // second falls beside it.
    Place(*system, 0, Vector3f(0, 0.55f, 0), Vector3f(0, -5, 0));
    Place(*system, 1, Vector3f(3, 0.55f, 0), Vector3f(0, -5, 0));
    // At speed 5 a step of 0.02 covers 0.1, so a particle goes from y 0.55 to 0.45 and crosses the
    // top face at 0.5. The one at x 3 is clear of the box, which ends at x 0.5.
    system->UpdateImmediate(0, 0.02f);
    const ParticleBuffer& p = system->GetParticles();
    ASSERT_EQ(2u, p.GetCount());
    // The bounced particle is picked by its upward velocity, not by its index. If neither bounced,
    // index 1 is picked and the velocity check below fails.
    size_t bounced = p.velocity[1][0] > 0.0f ? 0 : 1;
    EXPECT_EQ(0.0f, p.position[0][bounced]);
    EXPECT_GT(p.velocity[1][bounced], 0.0f);
    EXPECT_GE(p.position[1][bounced], 0.5f);
    EXPECT_LT(p.velocity[1][1 - bounced], 0.0f);
    ASSERT_EQ(1u, p.collisionEvents.size());
    EXPECT_EQ(box->GetInstanceID(), p.collisionEvents[0].colliderInstanceID);
    // The reported normal points up, out of the top face and towards the incoming particle.
    EXPECT_NEAR(1.0f, p.collisionEvents[0].normal[1], 1e-3f);
}

// A world-space emitter riding a rigid body of the physics world moves with
// the body's velocity, read through the physics module; a kinematic body
// lends none, and the emitter's velocity is its own movement.
TEST_F(ParticlePhysicsWorld, AnEmitterOnARigidBodyTakesItsVelocityUnlessTheBodyIsKinematic)
{
    ASSERT_NE(nullptr, GetPhysicsModule());
    // The case is streamed into each check, so a failure tells which kind of body it came from.
    const struct
    {
        bool kinematic;
        float expectedX;
        SInt32 hasBodyVelocity;
    } cases[] = {{false, 3.0f, 1}, {true, 0.0f, 0}};
    for (const auto& c : cases)
    {
        ParticleSystem* system = MakeWorldSystem(0);
        Rigidbody* body = CreateObject<Rigidbody>();
        system->GetGameObject().AddComponentInternal(body);
        body->SetUseGravity(false);
        body->SetIsKinematic(c.kinematic);
        if (!c.kinematic)
            body->SetVelocity(Vector3f(3, 0, 0));
        // The test neither steps the physics scene nor moves the transform, so an emitter velocity
        // of 3 can only come from the body. With the kinematic body nothing moves, hence 0.
        system->UpdateImmediate(0, 0.1f);
        system->UpdateImmediate(0, 0.1f);
        EXPECT_EQ(c.hasBodyVelocity, system->GetState().hasRigidbodyVelocity) << c.kinematic;
        EXPECT_NEAR(c.expectedX, system->GetState().emitterVelocity.x, 1e-4f) << c.kinematic;
    }
}

// Calls the trigger module directly instead of stepping the system, so the index lists can be read
// before the system delivers and empties them.
TEST_F(ParticlePhysicsWorld, TriggerVolumesAreFoundAsCollidersAndSortParticlesInsideAndOutside)
{
    BoxCollider* box = AddBox(Vector3f(0, 0, 0), true);
    ParticleSystem* system = MakeWorldSystem(3);
    // The box spans -0.5 to 0.5, so particles 0 and 2 start inside and particle 1 outside. At
    // speed 0.001 a step of 0.02 moves them 0.00002, far too little to cross a face.
    Place(*system, 0, Vector3f(0, 0, 0), Vector3f(0.001f, 0, 0));
    Place(*system, 1, Vector3f(5, 0, 0), Vector3f(0.001f, 0, 0));
    Place(*system, 2, Vector3f(0.2f, 0.1f, 0), Vector3f(0.001f, 0, 0));
    TriggerModule& trigger = system->GetModules().trigger;
    trigger.SetEnabled(true);
    trigger.inside = trigger.outside = TriggerModule::kCallback;
    // The slot names the box's transform: the collider is found beside it.
    trigger.collisionShapes[0] = box->GetGameObject().GetTransform();
    // A slot whose object is stored but not loaded counts for nothing and is
    // not loaded by the test (which runs on a job worker).
    BoxCollider* stored = AddBox(Vector3f(5, 0, 0), true);
    RecordingPersistentManager manager;
    ScopedPersistentManager installed(&manager);
    // The stored box sits at x 5, right on particle 1. If the slot were loaded and used, that
    // particle would be listed as inside, and the load would show up in manager.loads.
    manager.loadableID = 4242;
    manager.loadableObject = stored;
    trigger.collisionShapes[1] = PPtr<Dazaz::Component>::FromInstanceID(manager.loadableID);
    ParticleSystemUpdateContext context(system, &system->GetSettings(), &system->GetState());
    // The module takes its time step as four lanes; each holds the same 0.02.
    const float dt4[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    trigger.Update(context, system->GetParticles(), 0, dt4);
    EXPECT_TRUE(manager.loads.empty());
    const ParticleBuffer& p = system->GetParticles();
    // The lists hold particle indices, and the comparison is exact, so order and duplicates count
    // too.
    EXPECT_EQ((std::vector<SInt32>{0, 2}), std::vector<SInt32>(p.triggerLists[TriggerModule::kInside].begin(),
                                                               p.triggerLists[TriggerModule::kInside].end()));
    EXPECT_EQ((std::vector<SInt32>{1}), std::vector<SInt32>(p.triggerLists[TriggerModule::kOutside].begin(),
                                                            p.triggerLists[TriggerModule::kOutside].end()));
}
// The inside bits live while enter or exit needs them: switched off they are
// freed, switched on again every particle starts outside and enters anew.
TEST_F(ParticlePhysicsWorld, TriggerEnterBitsAreFreedWhenUnneededAndRestartOutside)
{
    BoxCollider* box = AddBox(Vector3f(0, 0, 0), true);
    ParticleSystem* system = MakeWorldSystem(2);
    Place(*system, 0, Vector3f(0, 0, 0), Vector3f(0.001f, 0, 0));
    Place(*system, 1, Vector3f(5, 0, 0), Vector3f(0.001f, 0, 0));
    TriggerModule& trigger = system->GetModules().trigger;
    trigger.SetEnabled(true);
    trigger.collisionShapes[0] = box->GetGameObject().GetTransform();
    ParticleSystemUpdateContext context(system, &system->GetSettings(), &system->GetState());
    const float dt4[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    ParticleBuffer& p = system->GetParticles();
    const auto entered = [&]
    {
        return std::vector<SInt32>(p.triggerLists[TriggerModule::kEnter].begin(),
                                   p.triggerLists[TriggerModule::kEnter].end());
    };
    // Particle 0 sits in the box throughout. Step 0 finds it newly inside and lists it; in step 1
    // its bit is already set, so nothing enters; step 2 drops the bits; step 3 lists it again
    // although it never moved.
    struct Step
    {
        SInt32 enter;
        std::vector<SInt32> entered;
        bool bits;
    } steps[] = {
        {TriggerModule::kCallback, {0}, true},
        {TriggerModule::kCallback, {}, true},
        {TriggerModule::kIgnore, {}, false},
        {TriggerModule::kCallback, {0}, true},
    };
    for (size_t s = 0; s < std::size(steps); ++s)
    {
        // Only enter changes between steps. The exit setting keeps its default, so enter alone
        // decides whether the bits are needed.
        trigger.enter = steps[s].enter;
        // The system empties the lists once it has delivered them.
        for (dynamic_array<SInt32>& list : p.triggerLists)
            list.clear();
        trigger.Update(context, p, 0, dt4);
        EXPECT_EQ(steps[s].entered, entered()) << s;
        EXPECT_EQ(steps[s].bits, p.hasTriggerBits != 0) << s;
        // The bits take one entry per particle: 2 while they are kept, 0 once freed.
        EXPECT_EQ(steps[s].bits ? 2u : 0u, p.triggerBits.size()) << s;
    }
}
// Without scratch memory the trigger and collision modules skip their work
// (nothing sorted, nothing bounced) and say so once per system.
TEST_F(ParticlePhysicsWorld, TriggerAndCollisionWithoutScratchMemorySkipTheStepAndSaySoOnce)
{
    BoxCollider* box = AddBox(Vector3f(0, 0, 0), true);
    BoxCollider* floor = AddBox(Vector3f(10, 0, 0));
    ParticleSystem* system = MakeWorldSystem(2);
    Place(*system, 0, Vector3f(0, 0, 0), Vector3f(0.001f, 0, 0));
    // This particle would fall from 0.55 to 0.45 through the top of the floor box at 0.5, so an
    // unchanged velocity of -5 shows that the collision step was really skipped.
    Place(*system, 1, Vector3f(10, 0.55f, 0), Vector3f(0, -5, 0));
    TriggerModule& trigger = system->GetModules().trigger;
    trigger.SetEnabled(true);
    trigger.inside = trigger.outside = TriggerModule::kCallback;
    trigger.enter = TriggerModule::kCallback;
    trigger.collisionShapes[0] = box->GetGameObject().GetTransform();
    CollisionModule& collision = system->GetModules().collision;
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    collision.collisionMode = 0;
    collision.bounce.Reset(kMinMaxCurveConstant, 1.0f);
    ASSERT_NE(nullptr, floor);
    EnsureMemorySystemStarted();
    // Capture begins before the first failing round, so a message from any round is counted.
    LogCapture log;
    ParticleSystemUpdateContext context(system, &system->GetSettings(), &system->GetState());
    const float dt4[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    {
        // Temporary allocations fail only within this scope; the context is released and the
        // results are read after it ends.
        ScopedFailingLabel failing(kMemTempAlloc);
        for (int round = 0; round < 2; ++round)
        {
            trigger.Update(context, system->GetParticles(), 0, dt4);
            // PrepareUpdate comes before Update in each round, with the same context.
            collision.PrepareUpdate(context);
            collision.Update(context, system->GetParticles(), 0, dt4);
        }
    }
    context.Release();
    const ParticleBuffer& p = system->GetParticles();
    EXPECT_TRUE(p.triggerLists[TriggerModule::kInside].empty());
    EXPECT_TRUE(p.triggerLists[TriggerModule::kOutside].empty());
    EXPECT_EQ(-5.0f, p.velocity[1][1]);
    // Two rounds of two modules make four skipped updates but a single message, so both modules
    // share the system's one report.
    EXPECT_EQ(1, log.CountMessages("could not get the scratch memory", kLogTypeError));
}

// The 2D module started as the engine starts it: the manager before the
// classes, then its settings in their slot.
class ParticlePhysics2DWorld : public ParticleWorld
{
protected:
    void SetUp() override
    {
        InitializePhysics2DModule();
        ParticleWorld::SetUp();
        settings = StartPhysics2DSettings();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: objects go while the settings are still in their slot, and the
        // module is cleaned up last, when nothing made from its classes should remain.
        objects.DeleteAll();
        StopPhysics2DSettings(settings);
        ParticleWorld::TearDown();
        CleanupPhysics2DModule();
    }

    Physics2DSettings* settings = nullptr;
};

// A 2D trigger volume named in a trigger slot is found through the 2D module
// and the particles inside it or crossing it within the step are killed; the
// one that stays outside lives.
TEST_F(ParticlePhysics2DWorld, ParticlesInsideOrCrossingATriggerCollider2DAreKilled)
{
    ASSERT_NE(nullptr, GetPhysics2DModule());
    GameObject* volumeObject = objects.Make("volume");
    BoxCollider2D* volume = CreateObject<BoxCollider2D>();
    volume->Reset();
    volume->SetIsTrigger(true);
    volumeObject->AddComponentInternal(volume);
    // With the object at the origin, this volume spans -0.5 to 0.5 on both axes.
    volume->SetSize(Vector2f(1, 1));

    ParticleSystem* system = MakeBareSystem();
    system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    FillParticles(*system, 3, 10.0f);
    ParticleBuffer& p = system->GetParticles();
    // Particle 0 starts inside and rests, and particle 1 rests at x 5, well outside. Particle 2
    // covers 100 * 0.04 = 4 units, from x -2 to 2, so it starts and ends outside and is caught
    // only if its whole path is tested.
    const float start[3][2] = {{0.1f, 0.1f}, {5, 0}, {-2, 0}};
    const float speed[3] = {0, 0, 100};
    for (size_t i = 0; i < 3; ++i)
    {
        p.size[0][i] = 0.1f;
        p.position[0][i] = start[i][0];
        p.position[1][i] = start[i][1];
        p.velocity[0][i] = speed[i];
    }
    TriggerModule& trigger = system->GetModules().trigger;
    trigger.SetEnabled(true);
    trigger.inside = TriggerModule::kKill;
    // Outside is ignored so that particle 1 survives the step.
    trigger.outside = TriggerModule::kIgnore;
    trigger.collisionShapes[0] = volumeObject->GetTransform();
    system->UpdateImmediate(0, 0.04f);
    ASSERT_EQ(1u, p.GetCount());
    // The survivor started at index 1 but is now at index 0, since the buffer closes up over the
    // killed ones; its x of 5 identifies it.
    EXPECT_NEAR(5.0f, p.position[0][0], 1e-4f);
}

TEST_F(ParticlePhysics2DWorld, ParticlesRunningIntoABoxCollider2DBounceBackAndReportIt)
{
    ASSERT_NE(nullptr, GetPhysics2DModule());
    GameObject* wallObject = objects.Make("wall");
    wallObject->GetTransform()->SetPosition(Vector3f(5, 0, 0));
    BoxCollider2D* wall = CreateObject<BoxCollider2D>();
    wall->Reset();
    wallObject->AddComponentInternal(wall);
    // Centred at x 5, the wall has its near face at x 4.5 and covers y from -2 to 2.
    wall->SetSize(Vector2f(1, 4));

    ParticleSystem* system = MakeBareSystem();
    system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    FillParticles(*system, 2, 10.0f);
    ParticleBuffer& p = system->GetParticles();
    // Both particles move 10 * 0.02 = 0.2, from x 4.3 to 4.5, so their centres just reach the face
    // and their size of 0.2 carries them into it. The one at y 3 passes above the wall's top at y
    // 2.
    for (size_t i = 0; i < 2; ++i)
    {
        p.size[0][i] = 0.2f;
        p.position[0][i] = 4.3f;
        p.position[1][i] = i == 0 ? 0.0f : 3.0f;
        p.velocity[0][i] = 10.0f;
    }
    CollisionModule& collision = system->GetModules().collision;
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    collision.collisionMode = 1;
    collision.collisionMessages = true;
    system->UpdateImmediate(0, 0.02f);
    ASSERT_EQ(2u, p.GetCount());
    // Velocity is along x only, so a y of exactly 0 still marks the particle that faced the wall,
    // whatever its index.
    const size_t hit = p.position[1][0] == 0.0f ? 0 : 1;
    EXPECT_LT(p.velocity[0][hit], 0.0f);
    EXPECT_LE(p.position[0][hit], 4.5f);
    EXPECT_GT(p.velocity[0][1 - hit], 0.0f);
    ASSERT_EQ(1u, p.collisionEvents.size());
    EXPECT_EQ(wall->GetInstanceID(), p.collisionEvents[0].colliderInstanceID);
    // The normal points towards negative x, out of the near face and back at the incoming
    // particle.
    EXPECT_NEAR(-1.0f, p.collisionEvents[0].normal[0], 1e-3f);
}
} // namespace particle_physics_tests
