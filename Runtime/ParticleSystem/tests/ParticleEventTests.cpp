/*
 * Runs the particle trigger and collision paths and checks which particles are reported, killed or
 * changed by message handlers. Listener components on the game objects record the messages, and in
 * the trigger tests a fake 2D physics decides by particle index who counts as inside. Some tests
 * run the trigger module alone through Pass, which delivers nothing, so the event lists stay
 * readable and have to be cleared by hand between passes. The others run UpdateImmediate, which
 * sends the messages and then empties the trigger lists, so there the lists are read from inside
 * the handler.
 */
#include <functional>
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/ParticleSystem/tests/ParticleQueryFakes.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"

namespace particle_event_tests
{
// A script stand-in: records the particle messages its game object gets
// and runs the test's handler inside the trigger message.
class ParticleEventListener : public Dazaz::Component
{
    REGISTER_CLASS(ParticleEventListener, Dazaz::Component);

public:
    ParticleEventListener(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}

    void OnParticleCollision(GameObject* other)
    {
        // A null object is recorded as 0, so the message still counts.
        collisionsWith.push_back(other != nullptr ? other->GetInstanceID() : 0);
        // Both handlers append here, one entry per message, so the size counts messages and each
        // value is the state that held during one.
        destructionForbidden.push_back(GetDisableImmediateDestruction());
    }
    void OnParticleTrigger()
    {
        ++triggers;
        destructionForbidden.push_back(GetDisableImmediateDestruction());
        // Calling an empty std::function throws, and most listeners here only count.
        if (onTrigger)
            onTrigger();
    }

    std::vector<InstanceID> collisionsWith;
    std::vector<bool> destructionForbidden;
    int triggers = 0;
    // Runs last in the trigger message. The tests' lambdas capture locals by reference, so it may
    // only run while the test body is active.
    std::function<void()> onTrigger;
};

class ParticleEventWorld : public ParticleWorld
{
protected:
    void RegisterTestClasses(TypeRegistry& registry) override
    {
        RegisterTestClass<ParticleEventListener>(registry, 9731);
    }
    void RegisterTestHandlers() override
    {
        RegisterMessageHandler<&ParticleEventListener::OnParticleCollision>(kOnParticleCollision);
        RegisterMessageHandler<&ParticleEventListener::OnParticleTrigger>(kOnParticleTrigger);
    }

    // The returned pointer is for setting the handler and reading the records while go lives; no
    // test deletes the listener itself.
    ParticleEventListener* Listen(GameObject& go)
    {
        ParticleEventListener* listener = CreateObject<ParticleEventListener>();
        go.AddComponentInternal(listener);
        return listener;
    }
    // A world-space system with the trigger module on and count particles
    // at x = 0, 1, 2, ... moving slowly along x.
    ParticleSystem* MakeTriggered(size_t count)
    {
        ParticleSystem* system = MakeBareSystem();
        // In world space the positions written below are taken as they stand, whatever the
        // transform.
        system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        FillParticles(*system, count, 100.0f);
        ParticleBuffer& p = system->GetParticles();
        for (size_t i = 0; i < count; ++i)
        {
            p.position[0][i] = float(i);
            // At a step of 0.02 this moves a particle by 0.00002, so particle i stays at x = i for
            // every practical purpose.
            p.velocity[0][i] = 0.001f;
        }
        TriggerModule& trigger = system->GetModules().trigger;
        trigger.SetEnabled(true);
        // One slot has to be filled for the module to test anything. The system's own transform
        // will do, as the fake physics decides who is inside.
        trigger.collisionShapes[0] = system->GetGameObject().GetTransform();
        return system;
    }
    // Copies the list so that it compares with a literal vector. The kind indexes the lists
    // unchecked and must be 0 to 3.
    static std::vector<SInt32> List(ParticleSystem& system, int kind)
    {
        const dynamic_array<SInt32>& list = system.GetParticles().triggerLists[kind];
        return std::vector<SInt32>(list.begin(), list.end());
    }
    // Steps only the trigger module by 0.02. No message goes out, so whatever the pass appends
    // stays in the lists.
    static void Pass(ParticleSystem& system)
    {
        ParticleSystemUpdateContext context(&system, &system.GetSettings(), &system.GetState());
        const float dt4[4] = {0.02f, 0.02f, 0.02f, 0.02f};
        system.GetModules().trigger.Update(context, system.GetParticles(), 0, dt4);
    }
};

// The scopes share one fake physics but build a system each, so no ages, lists or bits carry over
// from one situation to the next.
TEST_F(ParticleEventWorld, TriggerActionsKillOrReportPerSituation)
{
    FakeParticlePhysics2D physics2D;
    physics2D.insideParticles = {1, 4};
    {
        SCOPED_TRACE("inside kills by default");
        ParticleSystem* system = MakeTriggered(6);
        Pass(*system);
        EXPECT_EQ(1, physics2D.lastColliderCount);
        // Killing sets the age to 100 percent and leaves the particle in its slot, so all six
        // indices can still be read.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(i == 1 || i == 4 ? 100.0f : 0.0f, system->GetParticles().agePercent[i]) << i;
    }
    {
        SCOPED_TRACE("inside and outside report");
        ParticleSystem* system = MakeTriggered(6);
        TriggerModule& trigger = system->GetModules().trigger;
        // Replaces the default kill on the inside, so particles 1 and 4 are listed and live, and
        // the other four fall into the outside list.
        trigger.inside = trigger.outside = TriggerModule::kCallback;
        Pass(*system);
        EXPECT_EQ((std::vector<SInt32>{1, 4}), List(*system, TriggerModule::kInside));
        EXPECT_EQ((std::vector<SInt32>{0, 2, 3, 5}), List(*system, TriggerModule::kOutside));
        // Inside and outside follow from the current pass alone, so no per-particle bits are kept
        // for them.
        EXPECT_FALSE(system->GetParticles().hasTriggerBits);
    }
    {
        SCOPED_TRACE("all ignored");
        ParticleSystem* system = MakeTriggered(6);
        TriggerModule& trigger = system->GetModules().trigger;
        // The other three actions ask for nothing by default, so this one change turns the whole
        // module idle.
        trigger.inside = TriggerModule::kIgnore;
        const int tests = physics2D.triggerTests;
        Pass(*system);
        // The count taken before the pass is unchanged: with nothing to report, the physics is not
        // even asked.
        EXPECT_EQ(tests, physics2D.triggerTests);
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_TRUE(List(*system, kind).empty());
        EXPECT_FALSE(system->GetParticles().hasTriggerBits);
    }
}

// Enter and exit come from comparing the current inside state with the bits kept from the pass
// before, so the order of the four passes matters.
TEST_F(ParticleEventWorld, EnterIsReportedOnceAndAClearedSlotReportsEveryInsideParticleAsExit)
{
    FakeParticlePhysics2D physics2D;
    physics2D.insideParticles = {0, 2, 3};
    ParticleSystem* system = MakeTriggered(5);
    TriggerModule& trigger = system->GetModules().trigger;
    // Left at its default, the inside action would kill 0, 2 and 3 in the first pass.
    trigger.inside = TriggerModule::kIgnore;
    trigger.enter = trigger.exit = TriggerModule::kCallback;
    Pass(*system);
    EXPECT_EQ((std::vector<SInt32>{0, 2, 3}), List(*system, TriggerModule::kEnter));
    // Staying inside reports nothing new; the enter list is only appended
    // to until delivery.
    system->GetParticles().triggerLists[TriggerModule::kEnter].clear();
    Pass(*system);
    EXPECT_TRUE(List(*system, TriggerModule::kEnter).empty());
    // Particle 2 leaves.
    physics2D.insideParticles = {0, 3};
    Pass(*system);
    EXPECT_EQ((std::vector<SInt32>{2}), List(*system, TriggerModule::kExit));
    // Without this the next exits would be appended and the list would read 2, 0, 3.
    system->GetParticles().triggerLists[TriggerModule::kExit].clear();
    // With the slot cleared, the particles still inside all exit.
    trigger.collisionShapes[0] = PPtr<Dazaz::Component>();
    // The fake still names 0 and 3 as inside; their exits come from the empty slot alone.
    Pass(*system);
    EXPECT_EQ((std::vector<SInt32>{0, 3}), List(*system, TriggerModule::kExit));
    // The exits also clear the bits, so a further pass would not report them again.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(system->GetParticles().triggerBits.test(i)) << i;
}

TEST_F(ParticleEventWorld, CollisionMessagesReachBothGameObjectsWithDestructionForbidden)
{
    ParticleSystem* system = MakeBareSystem();
    system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    FillParticles(*system, 2, 100.0f);
    CollisionModule& collision = system->GetModules().collision;
    collision.SetEnabled(true);
    collision.collisionMessages = true;
    GameObject* plane = objects.Make("plane");
    collision.planes[0] = plane->GetTransform();
    ParticleBuffer& p = system->GetParticles();
    for (size_t i = 0; i < 2; ++i)
    {
        // One step of 0.02 at speed -5 takes y from 0.55 to 0.45. The centre stays above the
        // plane, so the hit comes from the particle's extent.
        p.position[1][i] = 0.55f;
        p.velocity[1][i] = -5.0f;
    }
    ParticleEventListener* own = Listen(system->GetGameObject());
    ParticleEventListener* other = Listen(*plane);
    system->UpdateImmediate(0, 0.02f);
    // One message pair for the one target, however many of its events.
    ASSERT_EQ(1u, own->collisionsWith.size());
    EXPECT_EQ(plane->GetInstanceID(), own->collisionsWith[0]);
    ASSERT_EQ(1u, other->collisionsWith.size());
    EXPECT_EQ(system->GetGameObject().GetInstanceID(), other->collisionsWith[0]);
    // One entry, and it is true: destruction was forbidden during the message. The next check
    // shows that the ban ends with the step.
    EXPECT_EQ((std::vector<bool>{true}), own->destructionForbidden);
    EXPECT_FALSE(GetDisableImmediateDestruction());
    // The events stay readable for the target's game object until the next
    // step; another game object gets none.
    ParticleCollisionRecord events[4];
    EXPECT_EQ(2u, system->GetCollisionEvents(*plane, events, 4));
    // The return value is capped by the room given: two events are stored, one fits.
    EXPECT_EQ(1u, system->GetCollisionEvents(*plane, events, 1));
    EXPECT_EQ(0u, system->GetCollisionEvents(system->GetGameObject(), events, 4));
}

TEST_F(ParticleEventWorld, TriggerHandlersReadAndWriteTheReportedParticles)
{
    FakeParticlePhysics2D physics2D;
    physics2D.insideParticles = {0, 1, 2, 3, 4, 5};
    ParticleSystem* system = MakeTriggered(8);
    TriggerModule& trigger = system->GetModules().trigger;
    // Outside stays without a callback, so its list is empty although particles 6 and 7 are
    // outside.
    trigger.inside = TriggerModule::kCallback;
    ParticleEventListener* listener = Listen(system->GetGameObject());
    LogCapture log;
    size_t readInside = 0, readOutside = 0;
    listener->onTrigger = [&]
    {
        readInside = system->GetSafeTriggerParticlesSize(TriggerModule::kInside);
        readOutside = system->GetSafeTriggerParticlesSize(TriggerModule::kOutside);
        std::vector<ParticleRecord> records(8);
        // There is room for eight records, but the list holds six and the call returns the number
        // filled.
        EXPECT_EQ(6u, system->GetTriggerParticles(TriggerModule::kInside, records.data(), records.size()));
        for (ParticleRecord& r : records)
            r.position[1] = 42.0f;
        // Five records from entry 3 would reach entry 7, but the list ends at entry 5. Entries 3,
        // 4 and 5 are written and the overrun logs one error.
        system->SetTriggerParticles(TriggerModule::kInside, records.data(), 3, 5);
    };
    system->UpdateImmediate(0, 0.02f);
    EXPECT_EQ(1, listener->triggers);
    EXPECT_EQ(6u, readInside);
    EXPECT_EQ(0u, readOutside);
    EXPECT_EQ(1, log.CountMessages("Assigning trigger particles to the wrong event type!", kLogTypeError));
    const ParticleBuffer& p = system->GetParticles();
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(i >= 3 && i < 6 ? 42.0f : 0.0f, p.position[1][i]) << i;
    // Delivered lists are emptied: outside a handler nothing is readable.
    EXPECT_EQ(0u, system->GetSafeTriggerParticlesSize(TriggerModule::kInside));
}

// The reported list still names slots 0, 5, 6 and 7 after the handler cuts the system to three
// particles, so the write-back has to skip the last three.
TEST_F(ParticleEventWorld, AHandlerThatShrinksTheSystemCannotWritePastItsParticles)
{
    FakeParticlePhysics2D physics2D;
    physics2D.insideParticles = {0, 5, 6, 7};
    ParticleSystem* system = MakeTriggered(8);
    system->GetModules().trigger.inside = TriggerModule::kCallback;
    ParticleEventListener* listener = Listen(system->GetGameObject());
    listener->onTrigger = [&]
    {
        std::vector<ParticleRecord> kept(8);
        ASSERT_EQ(8u, system->GetParticles(kept.data(), kept.size()));
        // A lifetime of -1 in the handler dies; it is clamped just past the
        // end of life.
        kept[1].remainingLifetime = -1.0f;
        system->SetParticles(kept.data(), 3);
        // One record for each reported entry. Only the one for slot 0 has a particle left to go
        // to.
        std::vector<ParticleRecord> records(4, kept[0]);
        for (ParticleRecord& r : records)
            r.position[2] = 7.0f;
        system->SetTriggerParticles(TriggerModule::kInside, records.data(), 0, 4);
    };
    system->UpdateImmediate(0, 0.02f);
    const ParticleBuffer& p = system->GetParticles();
    // Particle 1 was given a negative lifetime and may already be gone, so the count can be below
    // three.
    ASSERT_LE(p.GetCount(), 3u);
    EXPECT_EQ(7.0f, p.position[2][0]);
    for (size_t i = 1; i < p.GetCount(); ++i)
        EXPECT_EQ(0.0f, p.position[2][i]) << i;
    for (size_t i = 0; i < p.GetCount(); ++i)
        EXPECT_LE(p.agePercent[i], 100.00001f) << i;
}
} // namespace particle_event_tests
