/*
 * Checks how a body derives mass, centre and inertia from its fixtures and its owner, then how
 * fixtures, body types and contacts behave as the world steps. A table of set-ups runs through
 * fresh MassRigs, where adding a dense box triggers the mass update and the fake owner records
 * what it was told. The later tests mostly build overlapping boxes, step the world and read its
 * contact list, some with an EventLog as listener. Pairs appear during a step or an explicit
 * FindNewContacts call, so contacts are read after one of these.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics2DSolver/tests/SolverWorldSupport.h"

namespace solver_body_tests
{
using namespace solver_world_support;

// One dynamic body with its fake owner in a fresh world.
struct MassRig
{
    // Members are built in declaration order, so world and owner both exist before the body is
    // added. The body is handed the owner's address, so a rig has to stay where it was built.
    MassRig() : world(MakeWorld()) { body = AddBody(world.get(), b2_dynamicBody, b2Vec2(1, 2), &owner); }
    std::unique_ptr<b2World> world;
    FakeOwner owner;
    b2Body* body;
};

TEST(SolverBodyMass, TheOwnersMassWithTheFixturesCentreAndInertiaShape)
{
    struct Case
    {
        const char* name;
        void (*build)(MassRig&);
        float32 mass, I;
        b2Vec2 localCenter;
        float32 ownerMassAfter;
    };
    // A 1 x 1 box of density 1 has mass 1 and inertia 1/6 about its centre.
    const Case cases[] = {
        {"sensor only: origin, inertia 1",
         [](MassRig& r)
         {
             // The sensor sits at (2, 0) yet the expected centre stays at the origin: sensors add
             // no mass, so only the owner's 3 counts and the inertia falls back to 1.
             r.owner.mass = 3.0f;
             AddBox(r.body, 0.5f, 0.5f, 1.0f, true, b2Vec2(2, 0));
         },
         3.0f, 1.0f, b2Vec2(0, 0), 3.0f},
        {"sensor only with an inertia override",
         [](MassRig& r)
         {
             // With no solid fixture to derive inertia from, the override still replaces the
             // fallback of 1.
             r.owner.hasInertia = true;
             r.owner.inertia = 0.25f;
             AddBox(r.body, 0.5f, 0.5f, 1.0f, true);
         },
         1.0f, 0.25f, b2Vec2(0, 0), 1.0f},
        {"automatic mass clamps to 0.0001 and writes back",
         [](MassRig& r)
         {
             // The box is 0.002 x 0.002, so its computed mass is 0.000004, below the lower limit.
             // The 5 set here must be overwritten by the clamped value, which shows the write-back
             // really happens.
             r.owner.autoMass = true;
             r.owner.mass = 5.0f;
             AddBox(r.body, 0.001f, 0.001f, 1.0f);
         },
         0.0001f, -1.0f, b2Vec2(0, 0), 0.0001f},
        {"automatic mass keeps the computed mass",
         [](MassRig& r)
         {
             // Half extents 1 and 0.5 give a 2 x 1 box; at density 2 the mass is 4 and the inertia
             // about its own centre is 4 * (2 * 2 + 1 * 1) / 12. The offset moves the centre and
             // adds nothing to that inertia.
             r.owner.autoMass = true;
             AddBox(r.body, 1.0f, 0.5f, 2.0f, false, b2Vec2(1, 0));
         },
         4.0f, 4.0f * (4.0f + 1.0f) / 12.0f, b2Vec2(1, 0), 4.0f},
        {"mass 1 with automatic mass off", [](MassRig& r) { AddBox(r.body, 0.5f, 0.5f, 1.0f); }, 1.0f, 1.0f / 6.0f,
         b2Vec2(0, 0), 1.0f},
        {"mass 2 with automatic mass off doubles the inertia",
         [](MassRig& r)
         {
             // The fixtures' inertia is scaled by owner mass over computed mass: 1/6 * 2 / 1 =
             // 2/6. In the next row density 7 computes mass 7 and inertia 7/6, and the factor 1/7
             // brings it back to 1/6.
             r.owner.mass = 2.0f;
             AddBox(r.body, 0.5f, 0.5f, 1.0f);
         },
         2.0f, 2.0f / 6.0f, b2Vec2(0, 0), 2.0f},
        {"density never changes the owner's mass", [](MassRig& r) { AddBox(r.body, 0.5f, 0.5f, 7.0f); }, 1.0f,
         1.0f / 6.0f, b2Vec2(0, 0), 1.0f},
        {"fixed rotation: no inertia",
         [](MassRig& r)
         {
             // A non-zero spin is set first so that the loop's check for zero angular velocity
             // proves it was cleared.
             r.body->m_angularVelocity = 3.0f;
             r.body->SetFixedRotation(true);
             AddBox(r.body, 0.5f, 0.5f, 1.0f);
         },
         1.0f, 0.0f, b2Vec2(0, 0), 1.0f},
        {"centre and inertia overrides",
         [](MassRig& r)
         {
             // An overridden inertia is used as given: 9 is neither scaled by mass nor shifted for
             // the overridden centre.
             r.owner.hasCenter = true;
             r.owner.center.Set(0.5f, -0.5f);
             r.owner.hasInertia = true;
             r.owner.inertia = 9.0f;
             AddBox(r.body, 0.5f, 0.5f, 1.0f);
         },
         1.0f, 9.0f, b2Vec2(0.5f, -0.5f), 1.0f},
        {"two fixtures weight the centre by density",
         [](MassRig& r)
         {
             // Masses 1 at x = -1 and 3 at x = 1 give a centre of (-1 + 3) / 4 = 0.5. The owner's
             // mass of 1 changes the total but not this weighting.
             AddBox(r.body, 0.5f, 0.5f, 1.0f, false, b2Vec2(-1, 0));
             AddBox(r.body, 0.5f, 0.5f, 3.0f, false, b2Vec2(1, 0));
         },
         1.0f, -1.0f, b2Vec2(0.5f, 0), 1.0f},
    };
    for (const Case& c : cases)
    {
        // Each row gets its own world and owner, so no mass, override or update count carries
        // over.
        MassRig rig;
        c.build(rig);
        b2Body* b = rig.body;
        EXPECT_FLOAT_EQ(b->m_mass, c.mass) << c.name;
        EXPECT_FLOAT_EQ(b->m_invMass, 1.0f / c.mass) << c.name;
        if (c.I >= 0.0f)
        {
            EXPECT_NEAR(b->m_I, c.I, 1e-5f) << c.name;
        }
        // Zero inertia must give a zero inverse, not a division by zero; the fixed rotation row
        // takes this branch.
        EXPECT_FLOAT_EQ(b->m_invI, b->m_I > 0.0f ? 1.0f / b->m_I : 0.0f) << c.name;
        EXPECT_NEAR(b->GetLocalCenter().x, c.localCenter.x, 1e-5f) << c.name;
        EXPECT_NEAR(b->GetLocalCenter().y, c.localCenter.y, 1e-5f) << c.name;
        // The world centre is stored apart from the local one, so it has to be refreshed whenever
        // the local centre changes.
        b2Vec2 worldCenter = b->GetWorldPoint(b->GetLocalCenter());
        EXPECT_NEAR(b->GetWorldCenter().x, worldCenter.x, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(rig.owner.mass, c.ownerMassAfter) << c.name;
        // A lower bound, because some rows update the mass more than once, for example by adding
        // two boxes.
        EXPECT_GE(rig.owner.updates, 1) << c.name;
        EXPECT_FALSE(rig.owner.lastSkip) << c.name;
        if (b->IsFixedRotation())
        {
            EXPECT_EQ(b->m_angularVelocity, 0.0f) << c.name;
        }
    }
}

TEST(SolverBodyMass, StaticAndKinematicBodiesHaveNoMassAndStaticOnesStayAsleep)
{
    auto world = MakeWorld();
    FakeOwner owner;
    for (b2BodyType type : {b2_staticBody, b2_kinematicBody})
    {
        // Both body types share one owner, so a single update from either would show in the count
        // after the loop.
        b2Body* b = AddBody(world.get(), type, b2Vec2(1, 1), &owner);
        AddBox(b, 0.5f, 0.5f, 1.0f, false, b2Vec2(1, 0));
        EXPECT_EQ(b->m_mass, 0.0f);
        EXPECT_EQ(b->m_invMass, 0.0f);
        EXPECT_EQ(b->m_I, 0.0f);
        // The box is centred 1 to the right of the body, but without mass the centre stays at the
        // body's position rather than moving to (2, 1).
        EXPECT_EQ(b->GetWorldCenter(), b2Vec2(1, 1));
    }
    EXPECT_EQ(owner.updates, 0) << "the owner is consulted only for dynamic bodies";

    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    // Written straight to the field, so the zero read below has to come from SetAwake refusing to
    // wake a static body.
    ground->m_linearVelocity.Set(1, 1);
    ground->SetAwake(true);
    EXPECT_FALSE(ground->IsAwake());
    EXPECT_EQ(ground->m_linearVelocity, b2Vec2(0, 0));
}

// When the centre of mass moves by d, the linear velocity must gain the spin crossed with d, or
// the whole body would change its motion.
TEST(SolverBodyMass, RecentringKeepsEveryPointsVelocity)
{
    MassRig rig;
    b2Body* b = rig.body;
    b->m_angularVelocity = 2.0f;
    b->m_linearVelocity.Set(1.0f, 0.0f);
    b2Vec2 probe(3.0f, 1.0f);
    // Velocity of a world point: the centre's linear velocity plus the spin crossed with the
    // offset from the centre.
    auto pointVelocity = [&](const b2Vec2& p)
    { return b->m_linearVelocity + b2Cross(b->m_angularVelocity, p - b->GetWorldCenter()); };
    b2Vec2 before = pointVelocity(probe);
    // The centre goes from (1, 2) to (3, 3). Before, the probe's offset (2, -1) at spin 2 gives
    // (1, 0) + (2, 4) = (3, 4). After, the offset (0, -2) gives (4, 0), so the linear velocity
    // must have become (-1, 4).
    AddBox(b, 0.5f, 0.5f, 1.0f, false, b2Vec2(2, 1));
    b2Vec2 after = pointVelocity(probe);
    EXPECT_NEAR(before.x, after.x, 1e-5f);
    EXPECT_NEAR(before.y, after.y, 1e-5f);
    // Guards against a hollow pass: had the centre not moved, the velocities would match anyway.
    EXPECT_NE(b->GetLocalCenter(), b2Vec2(0, 0));
}

TEST(SolverBodyMass, FixtureCreationResetsMassOnlyWhenAskedAndDense)
{
    MassRig rig;
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f, b2Vec2(1, 0), 0.0f);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1.0f;
    // The second argument asks for a mass update. With false the fixture exists, but the body's
    // centre and the fixture's stored mass data stay untouched until ResetMassData.
    b2Fixture* f = rig.body->CreateFixture(&fd, false);
    EXPECT_EQ(rig.body->GetLocalCenter(), b2Vec2(0, 0));
    EXPECT_EQ(rig.owner.updates, 0);
    EXPECT_EQ(f->m_massData.mass, 0.0f) << "no mass update yet";
    fd.density = 0.0f;
    rig.body->CreateFixture(&fd, true);
    EXPECT_EQ(rig.owner.updates, 0) << "a fixture without density does not reset";
    rig.body->ResetMassData();
    // Both fixtures are visited now; the one without density adds nothing, so the centre is that
    // of the dense box.
    EXPECT_NEAR(rig.body->GetLocalCenter().x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(f->m_massData.mass, 1.0f);
    EXPECT_NE(rig.world->m_flags & b2World::e_newFixture, 0);

    // A null fixture is accepted and ignored: of two fixtures, one is left after both calls.
    rig.body->DestroyFixture(nullptr, true);
    rig.body->DestroyFixture(f, true);
    EXPECT_EQ(rig.body->m_fixtureCount, 1);
    // Removing the dense fixture with an update leaves no mass to weight, so the centre returns to
    // the origin.
    EXPECT_EQ(rig.body->GetLocalCenter(), b2Vec2(0, 0));
}

TEST(SolverBody, InactiveBodiesHaveNoProxiesUntilActivated)
{
    auto world = MakeWorld();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.active = false;
    // The box spans y 0.4 to 1.4 and the ground reaches 0.5, so only the missing proxies keep the
    // pair from being found.
    def.position.Set(0, 0.9f);
    b2Body* box = world->CreateBody(&def);
    b2Fixture* f = AddBox(box, 0.5f, 0.5f);
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 5, 0.5f);
    EXPECT_EQ(f->GetProxyCount(), 0);
    Steps(world.get(), 1);
    EXPECT_EQ(world->GetContactCount(), 0);
    EXPECT_NEAR(box->GetPosition().y, 0.9f, 1e-6f) << "an inactive body is not simulated";

    // Activation creates the proxies at once, while the contact waits for the next step's pair
    // search.
    box->SetActive(true);
    EXPECT_EQ(f->GetProxyCount(), 1);
    Steps(world.get(), 1);
    EXPECT_EQ(world->GetContactCount(), 1);

    // Deactivation needs no step: proxies and their contacts go immediately.
    box->SetActive(false);
    EXPECT_EQ(f->GetProxyCount(), 0);
    EXPECT_EQ(world->GetContactCount(), 0);
    // The proxy entry stays readable though the count is 0, and its id must be reset so that no
    // stale tree node can be reached through it.
    EXPECT_EQ(f->GetProxy(0)->proxyId, b2_nullNode);
}

TEST(SolverBody, AFixtureOfAnEmptyChainHasNoProxies)
{
    auto world = MakeWorld();
    b2Body* body = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    b2ChainShape empty;
    b2FixtureDef fd;
    fd.shape = &empty;
    fd.density = 1.0f;
    // A chain without vertices has no children, so an active body can hold a fixture with no
    // proxies. The mass update, the steps and the removal must all cope with that.
    b2Fixture* f = body->CreateFixture(&fd, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetProxyCount(), 0);
    Steps(world.get(), 2);
    body->DestroyFixture(f, true);
    EXPECT_EQ(body->m_fixtureCount, 0);
}

TEST(SolverBody, SetTypeToStaticSleepsZeroesAndDropsContacts)
{
    auto world = MakeWorld();
    EventLog log;
    world->SetContactListener(&log);
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 5, 0.5f);
    // The boxes overlap by 0.01, so they touch from the first step without having to fall.
    b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.99f));
    AddBox(box, 0.5f, 0.5f);
    Steps(world.get(), 2);
    ASSERT_EQ(world->GetContactCount(), 1);
    box->m_linearVelocity.Set(2, 0);

    // The type change itself drops the contact and sends the end event; no step runs between it
    // and the checks.
    box->SetType(b2_staticBody);
    EXPECT_FALSE(box->IsAwake());
    EXPECT_EQ(box->m_linearVelocity, b2Vec2(0, 0));
    EXPECT_EQ(box->m_mass, 0.0f);
    EXPECT_EQ(world->GetContactCount(), 0);
    EXPECT_EQ(log.Count("end"), 1);
    Steps(world.get(), 1);
    EXPECT_EQ(world->GetContactCount(), 0) << "two static bodies never touch";

    // The box has not moved, so the pair returns only because the type change queues its proxies
    // for the next search.
    box->SetType(b2_dynamicBody);
    Steps(world.get(), 1);
    EXPECT_EQ(world->GetContactCount(), 1) << "touched proxies bring the pair back";
    // Locals are destroyed in reverse order, the log before the world, so the world must let go of
    // the listener first.
    world->SetContactListener(nullptr);
}

TEST(SolverContactManager, PairsThatNeverBecomeContacts)
{
    auto world = MakeWorld(b2Vec2(0, 0));
    b2Body* one = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    AddBox(one, 0.5f, 0.5f);
    AddBox(one, 0.5f, 0.5f);
    b2Body* s1 = AddBody(world.get(), b2_staticBody, b2Vec2(10, 0));
    AddBox(s1, 0.5f, 0.5f);
    b2Body* s2 = AddBody(world.get(), b2_staticBody, b2Vec2(10.2f, 0));
    AddBox(s2, 0.5f, 0.5f);
    // The two statics and this body overlap one another, which makes three candidate pairs, of
    // which the static-static one must be dropped.
    b2Body* kinematic = AddBody(world.get(), b2_kinematicBody, b2Vec2(10.4f, 0.3f));
    AddBox(kinematic, 0.5f, 0.5f);
    Steps(world.get(), 1);
    // Same body: none; static-static: none; kinematic with each static: the
    // default filter lets both through.
    EXPECT_EQ(world->GetContactCount(), 2);
    // The count alone could hide a wrong pair, so each contact must involve the kinematic body.
    for (b2Contact* c = world->GetContactList(); c; c = c->m_next)
    {
        EXPECT_TRUE(c->GetFixtureA()->GetBody() == kinematic || c->GetFixtureB()->GetBody() == kinematic);
    }
}

TEST(SolverContactManager, DefaultFilterGroupsAndMasks)
{
    struct Case
    {
        int16_t groupA, groupB;
        uint16 categoryA, maskA, categoryB, maskB;
        bool collide;
    };
    const Case cases[] = {
        {2, 2, 0x1, 0x0, 0x1, 0x0, true},          // equal positive group beats masks
        {-3, -3, 0x1, 0xFFFF, 0x1, 0xFFFF, false}, // equal negative group never collides
        {1, 2, 0x1, 0xFFFF, 0x2, 0xFFFF, true},    // different groups use the masks
        {1, 2, 0x1, 0x2, 0x4, 0xFFFF, false},
        {0, 0, 0x1, 0xFFFF, 0x2, 0xFFFE, false}, // B's mask rejects A's category
        {0, 0, 0x1, 0x2, 0x2, 0x1, true},
    };
    b2ContactFilter filter;
    for (const Case& c : cases)
    {
        // Bare fixtures without body or shape are enough, since the filter reads nothing but their
        // filter data.
        b2Fixture a, b;
        a.m_filter.groupIndex = c.groupA;
        a.m_filter.categoryBits = c.categoryA;
        a.m_filter.maskBits = c.maskA;
        b.m_filter.groupIndex = c.groupB;
        b.m_filter.categoryBits = c.categoryB;
        b.m_filter.maskBits = c.maskB;
        EXPECT_EQ(filter.ShouldCollide(&a, &b), c.collide) << c.groupA << " " << c.groupB;
        EXPECT_EQ(filter.ShouldCollide(&b, &a), c.collide);
    }
}

TEST(SolverContactManager, SensorPairsWakeNothingSolidPairsWake)
{
    for (bool sensor : {true, false})
    {
        auto world = MakeWorld(b2Vec2(0, 0));
        b2Body* sleeper = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
        AddBox(sleeper, 0.5f, 0.5f);
        // Put to sleep before the mover exists, so finding it awake later points to the new pair.
        sleeper->SetAwake(false);
        b2Body* mover = AddBody(world.get(), b2_dynamicBody, b2Vec2(0.5f, 0));
        AddBox(mover, 0.5f, 0.5f, 1.0f, sensor);
        // A step of zero length still finds the pair, so the wake is seen without any motion
        // playing a part.
        world->Step(0.0f, 8, 3);
        EXPECT_EQ(world->GetContactCount(), 1);
        EXPECT_EQ(sleeper->IsAwake(), !sensor) << (sensor ? "sensor" : "solid");
    }
}

TEST(SolverContactManager, SleepingPairKeepsItsManifoldAndSendsNothing)
{
    auto world = MakeWorld();
    EventLog log;
    world->SetContactListener(&log);
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 5, 0.5f);
    b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.99f));
    AddBox(box, 0.5f, 0.5f);
    Steps(world.get(), 2);
    b2Contact* contact = world->GetContactList();
    ASSERT_NE(contact, nullptr);
    int points = contact->GetManifold()->pointCount;
    box->SetAwake(false);
    size_t eventsBefore = log.events.size();
    // Writing the transform directly moves the box far off without telling the broad-phase. Any
    // update of the contact would now find no overlap, so the unchanged manifold and event count
    // show that the sleeping pair was skipped.
    box->m_xf.p.Set(0, 5);
    Steps(world.get(), 3);
    EXPECT_EQ(log.events.size(), eventsBefore);
    EXPECT_EQ(contact->GetManifold()->pointCount, points);
    EXPECT_TRUE(contact->IsTouching());
    world->SetContactListener(nullptr);
}

TEST(SolverContactManager, FlushProxyMovesCreatesNoContacts)
{
    auto world = MakeWorld(b2Vec2(0, 0));
    b2Body* a = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    AddBox(a, 0.5f, 0.5f);
    b2Body* b = AddBody(world.get(), b2_dynamicBody, b2Vec2(0.5f, 0));
    AddBox(b, 0.5f, 0.5f);
    b2ContactManager& manager = world->GetContactManager();
    // Empties the queue of moved proxies without searching it, so the overlap of these two boxes
    // goes unnoticed.
    manager.FlushProxyMoves();
    EXPECT_EQ(manager.m_broadPhase.GetMoveCount(), 0);
    // Cleared by hand so that the step starts as if no fixture had just been added.
    world->m_flags &= ~b2World::e_newFixture;
    Steps(world.get(), 1);
    EXPECT_EQ(world->GetContactCount(), 0) << "the pair is found only after a proxy moves again";
    // Queuing one proxy of the pair is enough, because the search looks up everything that
    // overlaps it.
    manager.m_broadPhase.TouchProxy(a->GetFixtureList()->GetProxy(0)->proxyId);
    manager.FindNewContacts();
    EXPECT_EQ(world->GetContactCount(), 1);
    manager.FindNewContacts();
    EXPECT_EQ(world->GetContactCount(), 1) << "an existing pair is not added twice";
}

// Rejects every contact it hears about, as an effector does.
void DisableByEffector(b2Contact* c)
{
    // The mark outlasts the callback: the next test removes the hook after one step and the
    // contact stays disabled.
    c->SetEffectorDisabled();
}

TEST(SolverContactManager, EffectorDisabledContactsAreNeverReEnabledNorSolved)
{
    auto world = MakeWorld();
    EventLog log;
    log.onPreSolve = DisableByEffector;
    world->SetContactListener(&log);
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 5, 0.5f);
    b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.99f));
    AddBox(box, 0.5f, 0.5f);
    Steps(world.get(), 1);
    b2Contact* contact = world->GetContactList();
    ASSERT_NE(contact, nullptr);
    log.onPreSolve = nullptr;
    Steps(world.get(), 3);
    // The same contact object must survive, otherwise a newly created one could explain the
    // result.
    ASSERT_EQ(world->GetContactList(), contact);
    EXPECT_TRUE(contact->IsTouching());
    EXPECT_FALSE(contact->IsEnabled()) << "updates never re-enable it";
    EXPECT_EQ(log.Count("post"), 0) << "a disabled contact never enters an island";
    Steps(world.get(), 30);
    // A supported box would stay near y = 1; gravity alone takes it below 0.5 over these steps.
    EXPECT_LT(box->GetPosition().y, 0.5f) << "the box falls through";
    world->SetContactListener(nullptr);
}

} // namespace solver_body_tests
