/*
 * Checks contacts and the contact solver without a world: the tests wire up bodies and fixtures by
 * hand, run b2Contact and b2ContactSolver on them and compare the results with values worked out
 * by hand. The contact tests create a contact from a Pair, move body B, call Update and read back
 * the manifold, flags and listener counts. The solver tests use PlaneContact, whose handwritten
 * manifold gives an exact separation and speed. A solver must be destroyed before the PlaneContact
 * whose scratch stack and arrays it uses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Physics2DSolver/b2BlockAllocator.h"
#include "Runtime/Physics2DSolver/b2ContactSolver.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2StackAllocator.h"
#include "tests/support/LogCapture.h"

namespace solver_contact_tests
{

// Two bodies, each with one fixture, standing in for what the world builds.
struct Pair
{
    Pair(b2Shape* shapeA, b2Shape* shapeB)
    {
        fixtureA.m_shape = shapeA;
        fixtureB.m_shape = shapeB;
        fixtureA.m_body = &bodyA;
        fixtureB.m_body = &bodyB;
        bodyA.m_islandIndex = 0;
        bodyB.m_islandIndex = 1;
        bodyA.m_xf.SetIdentity();
        bodyB.m_xf.SetIdentity();
        // Body A keeps its default type and acts as the static one, so B takes the whole response.
        // With mass 1, an impulse of 2 changes B's speed by 2. Tests that need rotation set the
        // inverse inertia themselves.
        bodyB.m_type = b2_dynamicBody;
        bodyB.m_mass = bodyB.m_invMass = 1.0f;
    }
    // Writes the transform and the sweep together, because no world step is there to keep the two
    // in line.
    void PlaceB(float32 x, float32 y)
    {
        bodyB.m_xf.p.Set(x, y);
        bodyB.m_sweep.c = bodyB.m_xf.p;
    }

    b2Body bodyA, bodyB;
    b2Fixture fixtureA, fixtureB;
};

struct RecordingListener : b2ContactListener
{
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
    void PreSolve(b2Contact* contact, const b2Manifold*) override
    {
        ++preSolves;
        if (disable)
            contact->SetEnabled(false);
    }
    int begins = 0, ends = 0, preSolves = 0;
    bool disable = false;
};

b2CircleShape Circle(float32 r)
{
    b2CircleShape c;
    c.m_radius = r;
    return c;
}

TEST(SolverContacts, RegistryPicksClassAndOrder)
{
    b2BlockAllocator allocator;
    b2CircleShape circle = Circle(0.5f);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    Pair pair(&circle, &box);
    pair.fixtureA.m_friction = 0.4f;
    pair.fixtureB.m_friction = 0.9f;
    pair.fixtureA.m_restitution = 0.2f;
    pair.fixtureB.m_restitution = 0.5f;

    // The circle is passed first, but the class for this pair lists the polygon first, so Create
    // swaps the fixtures. Side A below therefore carries the box's radius and side B the circle's.
    b2Contact* contact = b2Contact::Create(&pair.fixtureA, 0, &pair.fixtureB, 0, &allocator);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->GetFixtureA(), &pair.fixtureB) << "fixture A has the class's first shape type";
    // Friction is mixed as a geometric mean, sqrt(0.4 * 0.9) = 0.6, and restitution as the larger
    // value, max(0.2, 0.5) = 0.5.
    EXPECT_NEAR(contact->m_friction, 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(contact->m_restitution, 0.5f);
    EXPECT_FLOAT_EQ(contact->m_radiusA, box.m_radius);
    EXPECT_FLOAT_EQ(contact->m_radiusB, 0.5f);
    EXPECT_TRUE(contact->IsEnabled());
    b2Contact::Destroy(contact, &allocator);

    // Edges and chains never collide with each other.
    b2EdgeShape edge;
    edge.Set(b2Vec2(0, 0), b2Vec2(1, 0));
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 0}};
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    b2Shape* shapes[][2] = {{&edge, &edge}, {&chain, &chain}, {&edge, &chain}, {&chain, &edge}};
    for (auto& shapePair : shapes)
    {
        Pair none(shapePair[0], shapePair[1]);
        EXPECT_EQ(b2Contact::Create(&none.fixtureA, 0, &none.fixtureB, 0, &allocator), nullptr);
    }

    // Chain classes keep their child indices; a capsule on the chain's second
    // segment collides with that segment.
    b2CapsuleShape capsule;
    capsule.Set(b2Vec2(-0.2f, 0), b2Vec2(0.2f, 0), 0.1f);
    Pair onChain(&capsule, &chain);
    // This puts the chain's second segment at x from -0.5 to 0.5, 0.05 below the capsule's axis
    // and within its radius of 0.1. The first segment ends 0.2 short of the capsule's left tip, so
    // a contact using the wrong child would not touch.
    onChain.PlaceB(-1.5f, -0.05f);
    b2Contact* chainContact = b2Contact::Create(&onChain.fixtureA, 0, &onChain.fixtureB, 1, &allocator);
    ASSERT_NE(chainContact, nullptr);
    EXPECT_EQ(chainContact->GetFixtureA(), &onChain.fixtureB);
    EXPECT_EQ(chainContact->GetChildIndexA(), 1);
    chainContact->Update(nullptr);
    EXPECT_TRUE(chainContact->IsTouching());
    b2Contact::Destroy(chainContact, &allocator);
}

TEST(SolverContacts, UpdateEventsSensorsAndImpulses)
{
    b2BlockAllocator allocator;
    b2CircleShape a = Circle(1.0f), b = Circle(1.0f);
    Pair pair(&a, &b);
    pair.PlaceB(1.5f, 0);
    RecordingListener listener;

    b2Contact* contact = b2Contact::Create(&pair.fixtureA, 0, &pair.fixtureB, 0, &allocator);
    contact->Update(&listener);
    EXPECT_TRUE(contact->IsTouching());
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.preSolves, 1);
    ASSERT_EQ(contact->GetManifold()->pointCount, 1);

    // The same feature key keeps its impulses.
    contact->GetManifold()->points[0].normalImpulse = 3.0f;
    contact->GetManifold()->points[0].tangentImpulse = -1.0f;
    // Update rebuilds the manifold and copies the impulses from the old point with the same key.
    // Two circles have a single feature, so the key stays the same.
    contact->Update(&listener);
    EXPECT_EQ(contact->GetManifold()->points[0].normalImpulse, 3.0f);
    EXPECT_EQ(contact->GetManifold()->points[0].tangentImpulse, -1.0f);

    // A radius changed between updates reaches the contact.
    b.m_radius = 0.6f;
    // The radii now sum to 1.6, still more than the distance of 1.5, so the contact keeps touching
    // and no end is counted.
    contact->Update(&listener);
    EXPECT_FLOAT_EQ(contact->m_radiusB, 0.6f);

    listener.disable = true;
    contact->Update(&listener);
    EXPECT_FALSE(contact->IsEnabled()) << "PreSolve may disable";
    listener.disable = false;
    contact->Update(&listener);
    EXPECT_TRUE(contact->IsEnabled()) << "each update enables again";

    // Unlike SetEnabled(false), this mark outlives the re-enabling done by Update.
    contact->SetEffectorDisabled();
    contact->Update(&listener);
    EXPECT_FALSE(contact->IsEnabled()) << "effector-disabled stays disabled";

    pair.PlaceB(5, 0);
    contact->Update(&listener);
    EXPECT_FALSE(contact->IsTouching());
    EXPECT_EQ(listener.ends, 1);
    b2Contact::Destroy(contact, &allocator);

    // A sensor pair touches without points and gets no PreSolve.
    b.m_radius = 1.0f;
    pair.fixtureB.m_isSensor = true;
    pair.PlaceB(1.5f, 0);
    RecordingListener sensorListener;
    b2Contact* sensor = b2Contact::Create(&pair.fixtureA, 0, &pair.fixtureB, 0, &allocator);
    sensor->Update(&sensorListener);
    EXPECT_TRUE(sensor->IsTouching());
    EXPECT_EQ(sensor->GetManifold()->pointCount, 0);
    EXPECT_EQ(sensorListener.begins, 1);
    EXPECT_EQ(sensorListener.preSolves, 0);
    b2Contact::Destroy(sensor, &allocator);
}

TEST(SolverContacts, NewFeatureKeyStartsAtZero)
{
    b2BlockAllocator allocator;
    b2EdgeShape edge;
    edge.Set(b2Vec2(0, 0), b2Vec2(4, 0));
    b2CircleShape circle = Circle(0.5f);
    Pair pair(&edge, &circle);
    // The centre lies beyond the edge's left end, sqrt(0.04 + 0.09) = 0.36 from the vertex and
    // within the radius of 0.5.
    pair.PlaceB(-0.2f, 0.3f);
    b2Contact* contact = b2Contact::Create(&pair.fixtureA, 0, &pair.fixtureB, 0, &allocator);
    contact->Update(nullptr);
    ASSERT_EQ(contact->GetManifold()->pointCount, 1);
    contact->GetManifold()->points[0].normalImpulse = 2.0f;
    // From the end vertex onto the face: another feature, a fresh impulse.
    pair.PlaceB(1.0f, 0.3f);
    // No old point has the new key, so the impulse of 2 is dropped; it belonged to a contact at
    // another place.
    contact->Update(nullptr);
    ASSERT_EQ(contact->GetManifold()->pointCount, 1);
    EXPECT_EQ(contact->GetManifold()->points[0].normalImpulse, 0.0f);
    b2Contact::Destroy(contact, &allocator);
}

TEST(SolverContacts, DestroyingTouchingContactWakesOnlyDynamicBody)
{
    b2BlockAllocator allocator;
    b2CircleShape a = Circle(1.0f), b = Circle(1.0f);
    Pair pair(&a, &b);
    pair.PlaceB(1.5f, 0);
    b2Contact* contact = b2Contact::Create(&pair.fixtureA, 0, &pair.fixtureB, 0, &allocator);
    contact->Update(nullptr);
    pair.bodyA.m_flags = 0;
    pair.bodyB.m_flags = 0;
    // Planted so that the last check can tell that Destroy zeroed it, rather than finding a zero
    // that was there all along.
    pair.bodyA.m_linearVelocity.Set(1, 1);
    b2Contact::Destroy(contact, &allocator);
    EXPECT_TRUE(pair.bodyB.IsAwake());
    EXPECT_FALSE(pair.bodyA.IsAwake());
    EXPECT_EQ(pair.bodyA.m_linearVelocity, b2Vec2(0, 0));
}

// A contact whose manifold is one faceA point at B's origin on A's plane
// y = 0, with zero radii: B's origin height is the separation exactly.
struct PlaneContact
{
    // Writes the manifold directly; a call to Update would replace it with the circle collider's
    // result. The radii are zeroed after Create, which fills them from the shapes. Restitution 1
    // makes a bounce return the full approach speed.
    PlaneContact() : pair(&circleA, &circleB)
    {
        contact = b2Contact::Create(&pair.fixtureA, 0, &pair.fixtureB, 0, &blocks);
        contact->m_radiusA = 0.0f;
        contact->m_radiusB = 0.0f;
        b2Manifold* m = contact->GetManifold();
        m->type = b2Manifold::e_faceA;
        m->localNormal.Set(0, 1);
        m->localPoint.Set(0, 0);
        m->pointCount = 1;
        m->points[0].localPoint.Set(0, 0);
        m->points[0].normalImpulse = 4.0f;
        m->points[0].tangentImpulse = 2.0f;
        m->points[0].id.key = 0;
        contact->m_restitution = 1.0f;
    }
    ~PlaneContact() { b2Contact::Destroy(contact, &blocks); }

    // Puts A at rest at the origin and B at height bY with vertical speed bVy, then builds a
    // solver on that state. The solver works on this object's arrays, so the tests read its
    // results from positions and velocities. An earlier solver on the same stack has to be
    // destroyed before the next call.
    std::unique_ptr<b2ContactSolver> Solver(float32 bY, float32 bVy, bool warmStarting = false, float32 dtRatio = 1)
    {
        positions[0] = b2Position();
        positions[1].c.Set(0, bY);
        positions[1].a = 0.0f;
        velocities[0] = b2Velocity();
        velocities[1].v.Set(0, bVy);
        velocities[1].w = 0.0f;
        def.step.warmStarting = warmStarting;
        def.step.dtRatio = dtRatio;
        def.contacts = &contact;
        def.count = 1;
        def.positions = positions;
        def.velocities = velocities;
        def.allocator = stack.get();
        return std::make_unique<b2ContactSolver>(&def);
    }

    b2BlockAllocator blocks;
    std::unique_ptr<b2StackAllocator> stack = std::make_unique<b2StackAllocator>();
    b2CircleShape circleA, circleB;
    Pair pair;
    b2Contact* contact;
    b2ContactSolverDef def;
    b2Position positions[2];
    b2Velocity velocities[2];
};

TEST(SolverContactSolver, WarmStartImpulses)
{
    PlaneContact plane;
    auto cold = plane.Solver(0.0f, 0.0f, false);
    EXPECT_EQ(cold->m_velocityConstraints[0].points[0].normalImpulse, 0.0f);
    // Scratch memory is freed last in, first out, so this solver must go before the next one
    // allocates.
    cold.reset();
    // The step ratio scales the stored impulses: 4 * 0.5 = 2 along the normal and 2 * 0.5 = 1
    // along the tangent.
    auto warm = plane.Solver(0.0f, 0.0f, true, 0.5f);
    EXPECT_EQ(warm->m_velocityConstraints[0].points[0].normalImpulse, 2.0f);
    EXPECT_EQ(warm->m_velocityConstraints[0].points[0].tangentImpulse, 1.0f);
    warm->InitializeVelocityConstraints();
    warm->WarmStart();
    EXPECT_FLOAT_EQ(plane.velocities[1].v.y, 2.0f) << "the stored impulse pushes B along the normal";
    warm.reset();
    EXPECT_EQ(plane.stack->GetEntryCount(), 0) << "both arrays go back to the stack";
}

TEST(SolverContactSolver, RestitutionBiasAboveThreshold)
{
    struct Case
    {
        float32 approach;
        float32 bias;
    };
    const Case cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {2.0f, 2.0f}};
    for (const Case& c : cases)
    {
        PlaneContact plane;
        auto solver = plane.Solver(0.0f, -c.approach);
        solver->InitializeVelocityConstraints();
        EXPECT_FLOAT_EQ(solver->m_velocityConstraints[0].points[0].velocityBias, c.bias) << c.approach;
        // The impulse cancels the approach and adds the bias. At an approach of 2 it is 2 + 2 = 4,
        // taking B from -2 to 2; at 0.5 there is no bias and B just stops.
        solver->SolveVelocityConstraints();
        EXPECT_NEAR(plane.velocities[1].v.y, c.bias, 1e-6f) << "B leaves at the bias speed";
        solver->StoreImpulses();
        EXPECT_NEAR(plane.contact->GetManifold()->points[0].normalImpulse, c.approach + c.bias, 1e-6f);
    }
}

TEST(SolverContactSolver, PositionCorrectionAndAcceptance)
{
    struct Case
    {
        float32 separation;
        float32 moved;
        bool accepted;
    };
    // The correction is 0.2 * (depth - 0.005), kept between 0 and 0.2: a depth of 0.004 moves
    // nothing, 0.1 gives 0.2 * 0.095 = 0.019, and 2.0 would give 0.399 and is cut to 0.2.
    // Acceptance reaches down to a depth of 0.015 and is judged before the move: 0.016 is refused
    // although B ends at 0.0138.
    const Case cases[] = {
        {-0.004f, 0.0f, true},   {-0.1f, 0.019f, false},    {-2.0f, 0.2f, false},
        {-0.015f, 0.002f, true}, {-0.016f, 0.0022f, false},
    };
    for (const Case& c : cases)
    {
        PlaneContact plane;
        auto solver = plane.Solver(c.separation, 0.0f);
        EXPECT_EQ(solver->SolvePositionConstraints(), c.accepted) << c.separation;
        EXPECT_NEAR(plane.positions[1].c.y - c.separation, c.moved, 1e-6f) << c.separation;
        EXPECT_EQ(plane.positions[0].c.y, 0.0f) << "a static body does not move";
    }

    // The time-of-impact pass moves only the two impact bodies, with its own
    // factor and acceptance.
    PlaneContact plane;
    // A depth of 0.007 moves B by 0.75 * (0.007 - 0.005) = 0.0015. The limit is tighter than in
    // the ordinary pass: 0.007 is accepted and 0.008 is not.
    auto solver = plane.Solver(-0.007f, 0.0f);
    EXPECT_TRUE(solver->SolveTOIPositionConstraints(0, 1));
    EXPECT_NEAR(plane.positions[1].c.y, -0.007f + 0.75f * 0.002f, 1e-6f);
    // Released by hand, because a plain assignment would build the new solver before freeing the
    // old one's entries.
    solver.reset();
    solver = plane.Solver(-0.008f, 0.0f);
    EXPECT_FALSE(solver->SolveTOIPositionConstraints(0, 1));
    solver.reset();
    solver = plane.Solver(-0.1f, 0.0f);
    // Index 5 matches neither body, so B counts as immovable in this pass.
    solver->SolveTOIPositionConstraints(0, 5);
    EXPECT_EQ(plane.positions[1].c.y, -0.1f) << "body 1 is not an impact body";
}

TEST(SolverContactSolver, NearlyParallelRowsSolveOnePoint)
{
    PlaneContact plane;
    b2Manifold* m = plane.contact->GetManifold();
    m->pointCount = 2;
    // Two copies of one point give the matrix [[1, 1], [1, 1]] with determinant 0. The block
    // solver could not invert it, so one point is dropped.
    m->points[1] = m->points[0];
    plane.pair.bodyB.m_invI = 1.0f;
    // The second plane outlives both solvers, which give back its scratch.
    PlaneContact spread;
    auto solver = plane.Solver(0.0f, -1.0f);
    solver->InitializeVelocityConstraints();
    EXPECT_EQ(solver->m_velocityConstraints[0].pointCount, 1);

    // Two points a unit apart on both sides of the centre: block solved.
    m = spread.contact->GetManifold();
    m->pointCount = 2;
    m->points[0].localPoint.Set(-1, 0);
    m->points[1] = m->points[0];
    m->points[1].localPoint.Set(1, 0);
    spread.pair.bodyB.m_invI = 1.0f;
    // With arms of -1 and 1 and unit mass and inertia the matrix is [[2, 0], [0, 2]], which
    // inverts well. At a speed of 0.5 there is no bounce, so each point takes 0.5 / 2 = 0.25;
    // together they stop B and their torques cancel.
    solver = spread.Solver(0.0f, -0.5f);
    solver->InitializeVelocityConstraints();
    EXPECT_EQ(solver->m_velocityConstraints[0].pointCount, 2);
    solver->SolveVelocityConstraints();
    EXPECT_NEAR(spread.velocities[1].v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(spread.velocities[1].w, 0.0f, 1e-6f);
    EXPECT_NEAR(solver->m_velocityConstraints[0].points[0].normalImpulse, 0.25f, 1e-6f);
    EXPECT_NEAR(solver->m_velocityConstraints[0].points[1].normalImpulse, 0.25f, 1e-6f);
}

// A refused scratch request leaves nothing to solve and gives back only what
// was granted: the caller's own entries stay on the stack.
TEST(SolverContactSolver, ARefusedScratchRequestLeavesTheCallersEntries)
{
    PlaneContact plane;
    std::vector<void*> held;
    // Leaves room for one more entry. The solver needs two arrays, so one request is granted and
    // the other refused.
    for (int32 i = 0; i < b2_maxStackEntries - 1; ++i)
        held.push_back(plane.stack->Allocate(16));
    ASSERT_EQ(plane.stack->GetEntryCount(), b2_maxStackEntries - 1);
    {
        // Opened before the solver is built, so that it catches the error. The inner scope
        // destroys the solver before the entries are counted again.
        LogCapture log;
        auto solver = plane.Solver(0.0f, -1.0f);
        EXPECT_EQ(solver->m_count, 0);
        EXPECT_EQ(1, log.CountMessages("scratch stack refused a request", kLogTypeError));
    }
    EXPECT_EQ(plane.stack->GetEntryCount(), b2_maxStackEntries - 1);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        plane.stack->Free(*it);
    EXPECT_EQ(plane.stack->GetEntryCount(), 0);
}

// Chain pairs through the contact classes' own routing: a circle, a sharp
// polygon and a rounded one on the chain's second segment touch it with a
// normal pointing from the chain to the shape, and lifted clear they do not.
TEST(SolverContacts, ChainPairsRouteToTheirCollidersAndFaceAwayFromTheChain)
{
    b2BlockAllocator allocator;
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 0}};
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    b2CircleShape circle = Circle(0.3f);
    b2PolygonShape sharp;
    sharp.SetAsBox(0.2f, 0.2f);
    b2PolygonShape rounded;
    rounded.SetAsBox(0.2f, 0.2f);
    rounded.m_radius = 0.05f;
    // The circle and the sharp box sink 0.05 into the chain: 0.3 - 0.25 and 0.2 - 0.15. The
    // rounded box's core stays 0.22 - 0.2 = 0.02 above it, so that case touches through the radius
    // of 0.05 alone.
    const struct
    {
        const char* name;
        b2Shape* shape;
        float32 touchingY;
    } cases[] = {{"circle", &circle, 0.25f}, {"sharp polygon", &sharp, 0.15f}, {"rounded polygon", &rounded, 0.22f}};
    for (const auto& c : cases)
    {
        for (const bool lifted : {false, true})
        {
            Pair pair(&chain, c.shape);
            pair.PlaceB(1.5f, lifted ? 2.0f : c.touchingY);
            b2Contact* contact = b2Contact::Create(&pair.fixtureA, 1, &pair.fixtureB, 0, &allocator);
            ASSERT_NE(contact, nullptr) << c.name;
            ASSERT_EQ(contact->GetFixtureA(), &pair.fixtureA) << c.name;
            EXPECT_EQ(contact->GetChildIndexA(), 1) << c.name;
            contact->Update(nullptr);
            EXPECT_EQ(contact->IsTouching(), !lifted) << c.name;
            EXPECT_EQ(contact->GetManifold()->pointCount > 0, !lifted) << c.name;
            if (!lifted && contact->GetManifold()->pointCount > 0)
            {
                // The normal is worked out only when the manifold has a point, hence the guard. It
                // runs from fixture A to fixture B, here upwards, and 0.99 allows a tilt of about
                // 8 degrees.
                b2WorldManifold world;
                world.Initialize(contact->GetManifold(), pair.bodyA.m_xf, contact->m_radiusA, pair.bodyB.m_xf,
                                 contact->m_radiusB);
                EXPECT_GT(world.normal.y, 0.99f) << c.name;
            }
            b2Contact::Destroy(contact, &allocator);
        }
    }
}

} // namespace solver_contact_tests
