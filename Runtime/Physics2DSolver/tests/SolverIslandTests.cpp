/*
 * Runs whole worlds step by step to check what islands do: sleeping and waking, movement limits,
 * which contacts are solved, the order of listener events, and impacts of fast bodies. StackScene
 * and WallScene build the common set-ups, and an EventLog attached as contact listener records
 * what the world reports. Post events serve as the sign that a contact was really solved. Because
 * a log dies before its world here, the tests detach it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Physics2DSolver/tests/SolverWorldSupport.h"

namespace solver_island_tests
{
using namespace solver_world_support;

// A stack of unit boxes on a static ground, one column per x given.
struct StackScene
{
    // The ground's top is at y = 0.5 and the first box has its centre at 1.0, so the boxes start
    // just touching, one unit apart. They are stored column by column from the bottom up: with a
    // height of 10, index 13 is the fourth box of the second column.
    explicit StackScene(std::initializer_list<float32> columns, int height = 10) : world(MakeWorld())
    {
        ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
        AddBox(ground, 40.0f, 0.5f, 0.0f);
        for (float32 x : columns)
        {
            for (int i = 0; i < height; ++i)
            {
                b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(x, 1.0f + 1.0f * i));
                AddBox(box, 0.5f, 0.5f, 1.0f);
                boxes.push_back(box);
            }
        }
    }
    int AwakeCount() const
    {
        int n = 0;
        for (b2Body* b : boxes)
            n += b->IsAwake() ? 1 : 0;
        return n;
    }
    std::unique_ptr<b2World> world;
    b2Body* ground;
    std::vector<b2Body*> boxes;
};

TEST(SolverIslands, TenBoxStackStandsAndFallsAsleepOnASharedGround)
{
    StackScene scene({-10.0f, 10.0f});
    EventLog log;
    scene.world->SetContactListener(&log);
    int step = 0;
    // Stops as soon as everything sleeps, with 600 steps, or 10 simulated seconds, as the limit.
    for (; step < 600 && scene.AwakeCount() > 0; ++step)
        scene.world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(scene.AwakeCount(), 0) << "asleep after " << step << " steps";
    EXPECT_FALSE(scene.ground->IsAwake());
    for (size_t i = 0; i < scene.boxes.size(); ++i)
    {
        const b2Vec2& p = scene.boxes[i]->GetPosition();
        float32 x = i < 10 ? -10.0f : 10.0f;
        EXPECT_NEAR(p.x, x, 0.05f) << i;
        EXPECT_NEAR(p.y, 1.0f + (i % 10), 0.1f) << i << " the stack stands";
    }
    // Both stacks slept in islands of their own, each with the ground.
    EXPECT_GT(log.Count("post"), 0);
    scene.world->SetContactListener(nullptr);

    // Waking one stack leaves the other asleep.
    scene.boxes[0]->SetAwake(true);
    scene.world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_TRUE(scene.boxes[0]->IsAwake());
    EXPECT_FALSE(scene.boxes[10]->IsAwake());
    EXPECT_FALSE(scene.ground->IsAwake());
}

TEST(SolverIslands, SleepNeedsAutoSleepAndPositionIterations)
{
    struct Case
    {
        const char* name;
        bool allowSleepOnTop;
        int positionIterations;
        bool sleeps;
    };
    const Case cases[] = {
        {"default", true, 3, true},
        {"one body without auto sleep keeps the island awake", false, 3, false},
        {"zero position iterations never sleep", true, 0, false},
    };
    for (const Case& c : cases)
    {
        StackScene scene({0.0f}, 2);
        // The last box stored is the top one, and the flag is cleared on it alone. The lower box
        // must stay awake too, because one body that may not sleep holds up its whole island.
        if (!c.allowSleepOnTop)
            scene.boxes.back()->m_flags &= ~b2Body::e_autoSleepFlag;
        Steps(scene.world.get(), 300, 1.0f / 60.0f, 8, c.positionIterations);
        EXPECT_EQ(scene.AwakeCount() == 0, c.sleeps) << c.name;
        if (!c.sleeps)
        {
            EXPECT_EQ(scene.AwakeCount(), 2) << c.name << ": the island sleeps only as a whole";
        }
    }
}

TEST(SolverIslands, TranslationAndRotationLimitsScaleTheStoredVelocity)
{
    // The limits are global, so they are saved here and put back right after the step, before the
    // checks. Each limit is set together with its square, and the two have to agree.
    b2SolverSettings saved = b2_solverSettings;
    b2_solverSettings.maxTranslation = 0.5f;
    b2_solverSettings.maxTranslationSquared = 0.25f;
    b2_solverSettings.maxRotation = 0.1f;
    b2_solverSettings.maxRotationSquared = 0.01f;
    auto world = MakeWorld(b2Vec2(0, 0));
    b2Body* body = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 0));
    AddCircle(body, 0.5f);
    // Without limits the step would move the body by 60 / 60 = 1 and turn it by -30 / 60 = -0.5.
    // The limit of 0.5 halves the speed to 30, and the limit of 0.1 scales the spin by 0.2 to -6.
    body->m_linearVelocity.Set(60.0f, 0.0f);
    body->m_angularVelocity = -30.0f;
    world->Step(1.0f / 60.0f, 8, 3);
    b2_solverSettings = saved;

    EXPECT_NEAR(body->GetPosition().x, 0.5f, 1e-5f) << "moves exactly the limit";
    EXPECT_NEAR(body->GetLinearVelocity().x, 30.0f, 1e-3f);
    EXPECT_NEAR(body->GetAngle(), -0.1f, 1e-5f);
    EXPECT_NEAR(body->GetAngularVelocity(), -6.0f, 1e-3f);
}

TEST(SolverIslands, KinematicBodiesTouchingEachOtherFormNoIsland)
{
    auto world = MakeWorld(b2Vec2(0, 0));
    EventLog log;
    world->SetContactListener(&log);
    b2Body* a = AddBody(world.get(), b2_kinematicBody, b2Vec2(0, 0));
    AddBox(a, 0.5f, 0.5f);
    // The boxes are 1 wide and 0.9 apart, so they overlap by 0.1 from the start, and the first one
    // moves further into the second.
    b2Body* b = AddBody(world.get(), b2_kinematicBody, b2Vec2(0.9f, 0));
    AddBox(b, 0.5f, 0.5f);
    a->m_linearVelocity.Set(1, 0);
    Steps(world.get(), 3);
    EXPECT_GE(log.Count("begin"), 1) << "the default filter lets them touch";
    EXPECT_EQ(log.Count("post"), 0) << "but the contact is never solved";
    EXPECT_NEAR(b->GetPosition().x, 0.9f, 1e-6f);
    world->SetContactListener(nullptr);
}

TEST(SolverIslands, ListenerEventsComeInOrderAndSensorsNeverSolve)
{
    auto world = MakeWorld();
    EventLog log;
    world->SetContactListener(&log);
    b2Body* ground = AddBody(world.get(), b2_staticBody, b2Vec2(0, 0));
    AddBox(ground, 10, 0.5f);
    b2Body* box = AddBody(world.get(), b2_dynamicBody, b2Vec2(0, 1.2f));
    AddBox(box, 0.5f, 0.5f);
    b2Body* sensor = AddBody(world.get(), b2_dynamicBody, b2Vec2(5, 0.8f));
    // The sensor starts 0.2 deep in the ground, and no contact would hold it up. Without gravity
    // it stays there until it is lifted away, so one begin and one end are expected.
    sensor->m_gravityScale = 0.0f;
    AddBox(sensor, 0.5f, 0.5f, 1.0f, true);
    Steps(world.get(), 30);
    box->SetTransform(b2Vec2(0, 20), 0);
    sensor->SetTransform(b2Vec2(5, 20), 0);
    // Moving a body does not wake it; a sleeping pair would not be updated.
    box->SetAwake(true);
    sensor->SetAwake(true);
    Steps(world.get(), 2);

    std::vector<std::string> solid, sensed;
    // The log keeps the sensor marks in step with the events, so one index serves both lists.
    for (size_t i = 0; i < log.events.size(); ++i)
        (log.sensors[i] ? sensed : solid).push_back(log.events[i]);
    // An assertion rather than an expectation, since the checks below index into the list.
    ASSERT_GE(solid.size(), 4u);
    EXPECT_EQ(solid[0], "begin");
    EXPECT_EQ(solid[1], "pre");
    EXPECT_EQ(solid[2], "post");
    EXPECT_EQ(solid.back(), "end");
    EXPECT_EQ(std::count(solid.begin(), solid.end(), "begin"), 1);
    EXPECT_EQ(std::count(solid.begin(), solid.end(), "end"), 1);
    EXPECT_EQ(sensed, (std::vector<std::string>{"begin", "end"})) << "a sensor pair begins and ends, nothing else";
    world->SetContactListener(nullptr);
}

// A small fast body heading for a thin static wall.
struct WallScene
{
    // The wall is 0.1 thick and the shot 0.2 across, so one step longer than 0.3 can carry the
    // shot from clear of one side to clear of the other. Ordinary collision, which looks at the
    // positions between steps, then finds nothing.
    explicit WallScene(bool bullet) : world(MakeWorld(b2Vec2(0, 0)))
    {
        wall = AddBody(world.get(), b2_staticBody, b2Vec2(5, 0));
        AddBox(wall, 0.05f, 2.0f, 0.0f);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = bullet;
        def.position.Set(0, 0);
        def.linearVelocity.Set(300.0f, 0.0f);
        shot = world->CreateBody(&def);
        AddCircle(shot, 0.1f);
    }
    std::unique_ptr<b2World> world;
    b2Body* wall;
    b2Body* shot;
};

TEST(SolverIslands, BulletsStopAtThinWallsOthersTunnel)
{
    struct Case
    {
        bool bullet;
        bool stops;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        WallScene scene(c.bullet);
        EventLog log;
        scene.world->SetContactListener(&log);
        Steps(scene.world.get(), 10);
        float32 x = scene.shot->GetPosition().x;
        if (c.stops)
        {
            EXPECT_LT(x, 5.0f) << "the bullet stays in front of the wall";
            // Stopping in front of the wall is not enough: a bullet that kept its speed would push
            // on in the next step, so the impact has to change the velocity as well.
            EXPECT_LT(scene.shot->GetLinearVelocity().x, 1.0f) << "and loses its speed into it";
            EXPECT_GT(log.Count("post"), 0) << "the impact island reports its impulses";
        }
        else
        {
            EXPECT_GT(x, 5.0f) << "a non-bullet passes through";
        }
        scene.world->SetContactListener(nullptr);
    }
}

TEST(SolverIslands, BulletAgainstAMovingBodyOnlyWhenEitherIsABullet)
{
    // Two dynamic bodies closing fast: only a bullet among them gets an impact.
    for (bool bullet : {true, false})
    {
        auto world = MakeWorld(b2Vec2(0, 0));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(0, 0);
        def.linearVelocity.Set(400.0f, 0.0f);
        def.bullet = bullet;
        b2Body* shot = world->CreateBody(&def);
        AddCircle(shot, 0.1f);
        // The definition is reused for the target, so the flag is cleared first; the shot alone
        // decides whether the pair contains a bullet.
        def.bullet = false;
        def.position.Set(4, 0);
        def.linearVelocity.Set(0, 0);
        b2Body* target = world->CreateBody(&def);
        AddBox(target, 0.05f, 1.0f);
        Steps(world.get(), 2);
        if (bullet)
        {
            EXPECT_LT(shot->GetPosition().x, target->GetPosition().x) << "the bullet stays behind the target";
            EXPECT_GT(target->GetLinearVelocity().x, 10.0f) << "and pushes it";
        }
        else
        {
            EXPECT_GT(shot->GetPosition().x, target->GetPosition().x) << "a non-bullet passes through";
            // Exactly zero, because the target was never touched by a solved contact and no other
            // force acts in this world.
            EXPECT_EQ(target->GetLinearVelocity().x, 0.0f);
        }
    }
}

} // namespace solver_island_tests
