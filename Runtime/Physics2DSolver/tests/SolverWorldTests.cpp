#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Physics2DSolver/b2DistanceJoint.h"
#include "Runtime/Physics2DSolver/tests/SolverWorldSupport.h"

namespace solver_world_tests
{
using namespace solver_world_support;

// A listener that tries structural changes from inside the step.
struct Meddler : b2ContactListener
{
    void BeginContact(b2Contact*) override
    {
        b2BodyDef def;
        createdBody = world->CreateBody(&def);
        b2DistanceJointDef jd;
        jd.bodyA = a;
        jd.bodyB = b;
        createdJoint = world->CreateJoint(&jd);
        world->DestroyBody(b);
        lockedSeen = world->IsLocked();
        bodyCount = world->GetBodyCount();
        jointCount = world->GetJointCount();
        b2FixtureDef fd;
        b2CircleShape circle;
        circle.m_radius = 1.0f;
        fd.shape = &circle;
        createdFixture = a->CreateFixture(&fd, true);
    }
    b2World* world = nullptr;
    b2Body *a = nullptr, *b = nullptr;
    b2Body* createdBody = reinterpret_cast<b2Body*>(1);
    b2Joint* createdJoint = reinterpret_cast<b2Joint*>(1);
    b2Fixture* createdFixture = reinterpret_cast<b2Fixture*>(1);
    bool lockedSeen = false;
    int bodyCount = -1, jointCount = -1;
};

TEST(SolverWorld, StructuralCallsFromCallbacksAreRefusedWhileLocked)
{
    auto world = MakeWorld();
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 10, 0.5f);
    b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.9f));
    AddBox(box, 0.5f, 0.5f);
    Meddler meddler;
    meddler.world = world.get();
    meddler.a = ground;
    meddler.b = box;
    world->SetContactListener(&meddler);

    Steps(world.get(), 1);
    EXPECT_TRUE(meddler.lockedSeen);
    EXPECT_EQ(meddler.createdBody, nullptr);
    EXPECT_EQ(meddler.createdJoint, nullptr);
    EXPECT_EQ(meddler.createdFixture, nullptr);
    EXPECT_EQ(meddler.bodyCount, 2);
    EXPECT_EQ(meddler.jointCount, 0);
    EXPECT_EQ(world->GetBodyCount(), 2);
    EXPECT_EQ(world->GetJointCount(), 0);
    EXPECT_FALSE(world->IsLocked());
    world->SetContactListener(nullptr);
}

TEST(SolverWorld, ListsAreNewestFirst)
{
    auto world = MakeWorld();
    b2Body* first = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    b2Body* second = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.5f));
    b2Body* third = AddBody(world.get(), b2_staticBody, b2Vec2(0, -0.5f));
    EXPECT_EQ(world->GetBodyList(), third);
    EXPECT_EQ(third->GetNext(), second);
    EXPECT_EQ(second->GetNext(), first);

    b2Fixture* f1 = AddBox(first, 0.5f, 0.5f);
    b2Fixture* f2 = AddBox(first, 0.2f, 0.2f);
    EXPECT_EQ(first->GetFixtureList(), f2);
    EXPECT_EQ(f2->GetNext(), f1);

    b2DistanceJointDef jd;
    jd.bodyA = first;
    jd.bodyB = second;
    b2Joint* j1 = world->CreateJoint(&jd);
    jd.bodyB = third;
    b2Joint* j2 = world->CreateJoint(&jd);
    EXPECT_EQ(world->GetJointList(), j2);
    EXPECT_EQ(j2->GetNext(), j1);
    EXPECT_EQ(first->GetJointList()->joint, j2);
    EXPECT_EQ(first->GetJointList()->other, third);
    EXPECT_EQ(third->GetJointList()->other, first);
    EXPECT_EQ(world->GetJointCount(), 2);
}

TEST(SolverWorld, StepWithZeroTimeStillCollidesClearsForcesAndRefreshesSensors)
{
    auto world = MakeWorld();
    EventLog log;
    world->SetContactListener(&log);
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 10, 0.5f);
    b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.95f));
    AddBox(box, 0.5f, 0.5f);
    b2Body* probe = AddBody(world.get(), b2_dynamicBody, b2Vec2(5, 0.9f));
    AddCircle(probe, 0.5f, 1.0f, true);
    box->m_force.Set(3, 4);
    box->m_torque = 2;
    box->m_linearVelocity.Set(1, 0);

    world->Step(0.0f, 8, 3);
    EXPECT_EQ(box->GetPosition(), b2Vec2(0, 0.95f)) << "nothing moves";
    EXPECT_EQ(box->m_force, b2Vec2(0, 0));
    EXPECT_EQ(box->m_torque, 0.0f);
    EXPECT_EQ(log.Count("begin"), 2) << "the solid pair collides, the sensor pair is refreshed";
    EXPECT_EQ(log.Count("post"), 0) << "nothing is solved";
    EXPECT_EQ(world->m_inv_dt0, 0.0f);

    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_FLOAT_EQ(world->m_inv_dt0, 60.0f);
    world->Step(0.0f, 8, 3);
    EXPECT_FLOAT_EQ(world->m_inv_dt0, 60.0f) << "a zero step keeps the last inverse step";
    world->SetContactListener(nullptr);
}

TEST(SolverWorld, DestroyingTheWorldCallsNoListener)
{
    EventLog log;
    {
        auto world = MakeWorld();
        world->SetContactListener(&log);
        b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
        const b2Vec2 points[] = {{-5, 0.5f}, {0, 0.5f}, {5, 0.5f}};
        b2ChainShape chain;
        chain.CreateChain(points, 3);
        b2FixtureDef fd;
        fd.shape = &chain;
        ground->CreateFixture(&fd, false);
        b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.99f));
        AddBox(box, 0.5f, 0.5f);
        b2DistanceJointDef jd;
        jd.bodyA = ground;
        jd.bodyB = box;
        jd.collideConnected = true;
        world->CreateJoint(&jd);
        Steps(world.get(), 2);
        ASSERT_GE(log.Count("begin"), 1);
    }
    EXPECT_EQ(log.Count("end"), 0);
}

TEST(SolverWorld, SensorReachedDuringAStepBeginsInThatStep)
{
    auto world = MakeWorld(b2Vec2(0, 0));
    EventLog log;
    world->SetContactListener(&log);
    b2Body* sensorBody = AddBody(world.get(), b2_staticBody, b2Vec2(2, 0));
    AddBox(sensorBody, 0.5f, 0.5f, 0.0f, true);
    b2Body* mover = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    AddCircle(mover, 0.25f);
    mover->m_linearVelocity.Set(60.0f, 0.0f);

    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_NEAR(mover->GetPosition().x, 1.0f, 1e-4f);
    EXPECT_EQ(log.Count("begin"), 0);
    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(log.Count("begin"), 1) << "the pair appears at the end of the solve and the refresh updates it";
    EXPECT_EQ(log.Count("pre"), 0) << "a sensor pair never pre-solves";
    world->SetContactListener(nullptr);
}

TEST(SolverWorld, SensorLeftDuringAStepEndsInThatStep)
{
    auto world = MakeWorld(b2Vec2(0, 0));
    EventLog log;
    world->SetContactListener(&log);
    b2Body* sensorBody = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(sensorBody, 0.5f, 0.5f, 0.0f, true);
    b2Body* mover = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    AddCircle(mover, 0.25f);
    world->Step(0.0f, 8, 3);
    ASSERT_EQ(log.Count("begin"), 1);

    mover->m_linearVelocity.Set(60.0f, 0.0f);
    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(log.Count("end"), 1) << "the refresh sees the pose the step ends with";
    EXPECT_EQ(world->GetContactCount(), 1) << "the contact itself stays while the fat boxes overlap";
    world->SetContactListener(nullptr);
}

TEST(SolverWorld, DestroyBodyRemovesJointsContactsThenFixtures)
{
    auto world = MakeWorld();
    EventLog log;
    world->SetContactListener(&log);
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 10, 0.5f);
    FakeOwner owner;
    b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.99f), &owner);
    AddBox(box, 0.5f, 0.5f);
    AddBox(box, 0.2f, 0.2f);
    b2Body* other = AddBody(world.get(), b2_dynamicBody, b2Vec2(4, 4));
    b2DistanceJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = box;
    jd.collideConnected = true;
    world->CreateJoint(&jd);
    jd.collideConnected = false;
    jd.bodyA = box;
    jd.bodyB = other;
    world->CreateJoint(&jd);
    Steps(world.get(), 2);
    ASSERT_GE(log.Count("begin"), 1);
    other->SetAwake(false);

    world->DestroyBody(box);
    EXPECT_EQ(world->GetBodyCount(), 2);
    EXPECT_EQ(world->GetJointCount(), 0);
    EXPECT_EQ(world->GetContactCount(), 0);
    EXPECT_EQ(log.Count("end"), log.Count("begin")) << "every touching contact ends once";
    EXPECT_EQ(ground->GetJointList(), nullptr);
    EXPECT_EQ(other->GetJointList(), nullptr);
    EXPECT_TRUE(other->IsAwake()) << "destroying a joint wakes its bodies";
    EXPECT_FALSE(ground->IsAwake()) << "a static body is put to sleep instead";
    EXPECT_EQ(world->GetContactManager().m_broadPhase.GetProxyCount(), 1);
    world->SetContactListener(nullptr);
}

TEST(SolverWorld, DestroyingABodyJoinedToItselfRemovesTheJointOnce)
{
    auto world = MakeWorld();
    b2Body* body = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    AddBox(body, 0.5f, 0.5f);
    b2Body* other = AddBody(world.get(), b2_dynamicBody, b2Vec2(3, 0));
    b2DistanceJointDef jd;
    jd.bodyA = body;
    jd.bodyB = body;
    jd.localAnchorB.Set(0.5f, 0);
    world->CreateJoint(&jd);
    jd.bodyB = other;
    world->CreateJoint(&jd);
    world->DestroyBody(body);
    EXPECT_EQ(world->GetJointCount(), 0);
    EXPECT_EQ(world->GetJointList(), nullptr);
    EXPECT_EQ(other->GetJointList(), nullptr);
    EXPECT_EQ(world->GetBodyCount(), 1);
}

TEST(SolverWorld, JointWithoutCollideConnectedRemovesTheTouchingContact)
{
    auto world = MakeWorld();
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 10, 0.5f);
    b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0.99f));
    AddBox(box, 0.5f, 0.5f);
    Steps(world.get(), 1);
    ASSERT_EQ(world->GetContactCount(), 1);

    b2DistanceJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = box;
    jd.length = 0.99f;
    b2Joint* joint = world->CreateJoint(&jd);
    EXPECT_EQ(world->GetContactCount(), 1) << "filtering happens at the next collide";
    Steps(world.get(), 1);
    EXPECT_EQ(world->GetContactCount(), 0);

    world->DestroyJoint(joint);
    Steps(world.get(), 1);
    EXPECT_EQ(world->GetContactCount(), 0) << "the pair returns only when the broad-phase reports it again";
    box->SetTransform(box->GetPosition(), 0.0f);
    b2BroadPhase& broadPhase = world->GetContactManager().m_broadPhase;
    broadPhase.TouchProxy(box->GetFixtureList()->GetProxy(0)->proxyId);
    Steps(world.get(), 1);
    EXPECT_EQ(world->GetContactCount(), 1);
}

struct RayRecorder : b2RayCastCallback
{
    float32 ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float32 fraction) override
    {
        hits.push_back(fixture);
        points.push_back(point);
        if (mode == 1)
            return 1.0f;
        if (mode == 2)
            return fraction;
        if (mode == 0)
            return 0.0f;
        return -1.0f;
    }
    int mode = 1;
    std::vector<b2Fixture*> hits;
    std::vector<b2Vec2> points;
};

TEST(SolverWorld, RayCastResultSteersTheWalk)
{
    auto world = MakeWorld();
    std::vector<b2Fixture*> boxes;
    for (int i = 0; i < 4; ++i)
    {
        b2Body* body = AddBody(world.get(), b2_staticBody, b2Vec2(2.0f + 3.0f * i, 0));
        boxes.push_back(AddBox(body, 0.5f, 0.5f));
    }
    world->Step(0.0f, 8, 3);

    struct Case
    {
        int mode;
        size_t minHits, maxHits;
    };
    // 1 keeps the ray whole, the fraction clips it, 0 stops, -1 ignores.
    const Case cases[] = {{1, 4, 4}, {2, 1, 4}, {0, 1, 1}, {-1, 4, 4}};
    for (const Case& c : cases)
    {
        RayRecorder recorder;
        recorder.mode = c.mode;
        world->RayCast(&recorder, b2Vec2(0, 0), b2Vec2(20, 0));
        EXPECT_GE(recorder.hits.size(), c.minHits) << c.mode;
        EXPECT_LE(recorder.hits.size(), c.maxHits) << c.mode;
        if (c.mode == 2)
        {
            // Clipping keeps only hits no farther than the nearest one so far.
            EXPECT_EQ(recorder.hits.back(), boxes[0]);
        }
        for (const b2Vec2& p : recorder.points)
            EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    }
    RayRecorder whole;
    world->RayCast(&whole, b2Vec2(0, 0), b2Vec2(20, 0));
    ASSERT_FALSE(whole.points.empty());
    float32 nearest = 100.0f;
    for (const b2Vec2& p : whole.points)
        nearest = b2MinT(nearest, p.x);
    EXPECT_NEAR(nearest, 1.5f, 0.02f);
}

struct BoxCounter : b2QueryCallback
{
    bool ReportFixture(b2Fixture* fixture) override
    {
        found.push_back(fixture);
        return keepGoing;
    }
    bool keepGoing = true;
    std::vector<b2Fixture*> found;
};

struct ProxyCounter : b2QueryProxyCallback
{
    bool ReportProxy(b2FixtureProxy* proxy) override
    {
        children.push_back(proxy->childIndex);
        return true;
    }
    std::vector<int32> children;
};

TEST(SolverWorld, QueriesCompareFatBoxesAndTellChainChildrenApart)
{
    auto world = MakeWorld();
    b2Body* body = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    b2Fixture* box = AddBox(body, 0.5f, 0.5f);
    const b2AABB& fat = box->GetProxy(0)->proxyId >= 0
                            ? world->GetContactManager().m_broadPhase.GetFatAABB(box->GetProxy(0)->proxyId)
                            : box->GetProxy(0)->aabb;

    BoxCounter touching;
    b2AABB query;
    query.lowerBound.Set(fat.upperBound.x, 0);
    query.upperBound.Set(fat.upperBound.x + 1, 1);
    world->QueryAABB(&touching, query);
    EXPECT_EQ(touching.found.size(), 1u) << "boxes that only touch overlap";

    BoxCounter apart;
    query.lowerBound.x += 0.001f;
    world->QueryAABB(&apart, query);
    EXPECT_TRUE(apart.found.empty());

    const b2Vec2 points[] = {{-5, 3}, {0, 3}, {5, 3}};
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    b2FixtureDef fd;
    fd.shape = &chain;
    body->CreateFixture(&fd, false);
    ProxyCounter proxies;
    b2AABB around;
    around.lowerBound.Set(-6, 2);
    around.upperBound.Set(6, 4);
    world->QueryAABBProxies(&proxies, around);
    std::sort(proxies.children.begin(), proxies.children.end());
    EXPECT_EQ(proxies.children, (std::vector<int32>{0, 1}));

    BoxCounter first;
    first.keepGoing = false;
    around.lowerBound.Set(-6, -1);
    world->QueryAABB(&first, around);
    EXPECT_EQ(first.found.size(), 1u) << "false stops the query";
}

} // namespace solver_world_tests
