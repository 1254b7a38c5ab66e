// The managed ParticleSystem as scripts use it, from the managed members down
// to the particles: playback over a hierarchy, queries, the particle array,
// custom data, emission values and the managed argument checks.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/tests/ParticleScriptingFixture.h"

namespace particle_system_scripting_tests
{
using ManagedSystem = DazazEngine::ParticleSystem;
using ManagedParticle = DazazEngine::ParticleSystem::Particle;
using EmitParams = DazazEngine::ParticleSystem::EmitParams;
using Burst = DazazEngine::ParticleSystem::Burst;
using DazazEngine::ParticleSystemStopBehavior;
using ParticleList = System::Collections::Generic::List<ManagedParticle>;
using Vector4List = System::Collections::Generic::List<DazazEngine::Vector4>;
using EventList = System::Collections::Generic::List<DazazEngine::ParticleCollisionEvent>;

// Fixture shared by the tests below. Its helpers build small object trees and managed particle
// arrays, and the tests then call the managed members and compare what they report with the
// engine's own state.
class ParticleSystemScripting : public ParticleScriptingWorld
{
protected:
    // A system that is neither playing nor holding particles.
    ParticleSystem* MakeDeadSystem(const char* name, GameObject* parent)
    {
        GameObject* go = objects.Make(name);
        // The object joins its parent before the system is made on it. A null parent leaves it as
        // a root.
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent->GetTransform());
        ParticleSystem* system = MakeSystem(name, go);
        // The play state is cleared last, after MakeSystem, so a later IsPlaying or IsAlive result
        // comes from the call under test and not from how the system was set up.
        system->GetState().playState = 0;
        return system;
    }
    // A link in the tree without a particle system. The parent must not be null here, unlike in
    // MakeDeadSystem.
    GameObject* MakePlain(const char* name, GameObject* parent)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetParent(parent->GetTransform());
        return go;
    }

    // Builds count records placed at x = 0, 1, 2 and so on, with the same lifetimes in each. The
    // remaining lifetime may be given above the start lifetime, which is how the clamping test
    // gets its input.
    static System::ArrayOf<ManagedParticle>* Records(int32_t count, float remaining, float start)
    {
        auto* array = System::ArrayOf<ManagedParticle>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            ManagedParticle& p = array->Data()[i];
            p.m_Position = {float(i), 0.0f, 0.0f};
            p.m_StartSize = {1.0f, 1.0f, 1.0f};
            p.m_RemainingLifetime = remaining;
            p.m_StartLifetime = start;
        }
        return array;
    }
};

// Parent P (dead), child C (dead) with grandchild G, and a plain child X
// (no system) hiding the system Y below it.
TEST_F(ParticleSystemScripting, HierarchyWalkVisitsSystemsInPreOrderAndStopsBelowPlainChildren)
{
    ParticleSystem* p = MakeDeadSystem("P", nullptr);
    GameObject* pGo = &p->GetGameObject();
    ParticleSystem* c = MakeDeadSystem("C", pGo);
    ParticleSystem* g = MakeDeadSystem("G", &c->GetGameObject());
    GameObject* x = MakePlain("X", pGo);
    ParticleSystem* y = MakeDeadSystem("Y", x);
    ManagedSystem* managed = Managed(p);

    // Particles go into the grandchild alone, so a true answer from IsAliveAll has to come from
    // two levels down, through a child that is itself dead.
    FillParticles(*g, 3);
    EXPECT_TRUE(managed->IsAliveAll()) << "only the grandchild lives";
    EXPECT_FALSE(managed->IsAlive(false)) << "the system alone";
    // With G emptied, Y holds the last living particles in the tree. The false answer shows that
    // the walk ends at X and does not look for systems further down.
    g->Clear();
    FillParticles(*y, 3);
    EXPECT_FALSE(managed->IsAliveAll()) << "a system below a child without one is not visited";

    managed->PlayAll();
    for (ParticleSystem* s : {p, c, g})
        EXPECT_TRUE(s->IsPlaying()) << s->GetName();
    EXPECT_FALSE(y->IsPlaying());
    EXPECT_TRUE(Managed(c)->get_isPlaying());

    // Stop() lets living particles play out; Stop(true, clear) removes them.
    FillParticles(*g, 4);
    managed->StopAll();
    // Either answer is accepted, because a system whose particles are still playing out need not
    // count as stopped yet. What matters is that it no longer emits and that its four particles
    // remain.
    EXPECT_TRUE(Managed(g)->get_isStopped() || !Managed(g)->get_isEmitting());
    EXPECT_EQ(4, Managed(g)->get_particleCount());
    managed->StopWith(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(0, Managed(g)->get_particleCount());
    // Y still has its three particles after a clearing stop that emptied G, so stopping ends at X
    // just as playing does.
    EXPECT_EQ(3, Managed(y)->get_particleCount());

    // C is refilled because the clearing stop left the systems under P empty. Without this the
    // count of 0 after ClearAll would prove nothing.
    FillParticles(*c, 2);
    managed->ClearAll();
    EXPECT_EQ(0, Managed(c)->get_particleCount());
    EXPECT_EQ(3, Managed(y)->get_particleCount());

    // The systems were stopped above, so they are set playing again and the pause acts on running
    // systems. Y was not started and must not become paused either.
    managed->PlayAll();
    managed->PauseAll();
    for (ParticleSystem* s : {p, c, g})
        EXPECT_TRUE(Managed(s)->get_isPaused()) << s->GetName();
    EXPECT_FALSE(y->IsPaused());
}

// Prewarming has to happen for a child that is started through its parent, not just for the system
// the script calls.
TEST_F(ParticleSystemScripting, PlayOverTheHierarchyPrewarmsALoopingChild)
{
    ParticleSystem* parent = MakeDeadSystem("P", nullptr);
    ParticleSystem* child = MakeDeadSystem("C", &parent->GetGameObject());
    child->ResetFromContext();
    child->GetSettings().looping = true;
    child->GetSettings().prewarm = true;
    child->GetSettings().lengthInSec = 1.0f;
    // Marks the child as due to start from the beginning, the state in which Play prewarms it. The
    // test advances no time itself, so the particles counted below come from inside PlayAll.
    child->GetState().needsRestart = 1;
    Managed(parent)->PlayAll();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_GT(child->GetParticleCount(), 0u) << "a whole cycle already run";
}

TEST_F(ParticleSystemScripting, SimulateRestartsWithFixedStepsOrContinues)
{
    ParticleSystem* system = MakeDeadSystem("S", nullptr);
    // A length of 10 s keeps the times used here well away from the end of the cycle, so no wrap
    // can disturb the comparisons.
    system->GetSettings().lengthInSec = 10.0f;
    ManagedSystem* managed = Managed(system);
    // Starting at 4 s makes the restart visible: a simulation that merely continued would end near
    // 4.5 instead of 0.5.
    managed->set_time(4.0f);
    managed->SimulateAll(0.5f);
    // Restarted from 0 and run in whole fixed steps (0.02 s): not past 0.5,
    // less than a step short of it.
    const float restarted = managed->get_time();
    // 0.5 s is 25 steps of 0.02 s, but rounding may leave the last one out and end at 0.48. The
    // lower bound of 0.479 admits that and rejects a clock two steps short.
    EXPECT_LE(restarted, 0.5f + 1e-5f);
    EXPECT_GT(restarted, 0.5f - 0.021f);
    EXPECT_TRUE(managed->get_isPaused());
    // The last argument turns the restart off, so the clock adds to what it had. 0.25 s holds 12
    // whole steps, or 0.24 s, which is above the 0.229 s the check asks for.
    managed->SimulateRestart(0.25f, true, false);
    EXPECT_GT(managed->get_time(), restarted + 0.25f - 0.021f) << "continued";
}

// A time or a step that is not finite is refused with one warning naming it,
// and the clock keeps what it had (a NaN clock never advanced again).
TEST_F(ParticleSystemScripting, TimesThatAreNotFiniteAreRefused)
{
    ParticleSystem* system = MakeDeadSystem("S", nullptr);
    system->GetSettings().lengthInSec = 10.0f;
    ManagedSystem* managed = Managed(system);
    // A clock away from 0 lets the cases tell a kept time from a reset one.
    managed->set_time(3.0f);
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::function<void()> call;
        const char* warning;
    };
    // The second case asks for a restart and the third does not. Both must leave 3.0, so the step
    // has to be checked before the restart touches the clock.
    const Case cases[] = {
        {[&] { managed->set_time(kNaN); }, "ParticleSystem.time: nan is not finite"},
        {[&] { managed->SimulateRestart(kNaN, false, true); }, "ParticleSystem.Simulate(t): nan is not finite"},
        {[&] { managed->SimulateRestart(kInf, false, false); }, "ParticleSystem.Simulate(t): inf is not finite"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the count at the messages of that one call.
        LogCapture log;
        c.call();
        EXPECT_EQ(3.0f, system->GetTime()) << c.warning;
        // This has to be an ASSERT, because the next line reads the first message and there may be
        // none.
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        EXPECT_EQ(c.warning, log.messages[0].text);
    }
}

// A time that is not finite used to stay in the system and let the emission
// run up to the particle limit in one step: refused, the time is kept.
TEST_F(ParticleSystemScripting, NonFiniteTimesAreRefused)
{
    ParticleSystem* system = MakeDeadSystem("S", nullptr);
    system->GetModules().emission.SetEnabled(true);
    ManagedSystem* managed = Managed(system);
    // Simulating 0 s with a restart puts the clock at 0, the value that both refused calls must
    // leave behind.
    managed->SimulateAll(0.0f);
    {
        // The capture ends with this block, so the valid simulation further down runs outside it.
        LogCapture log;
        managed->set_time(NAN);
        EXPECT_EQ(1, log.CountMessages("ParticleSystem.time: nan is not finite", kLogTypeWarning));
        managed->SimulateRestart(INFINITY, true, false);
        EXPECT_EQ(1, log.CountMessages("ParticleSystem.Simulate(t): inf is not finite", kLogTypeWarning));
    }
    EXPECT_EQ(0.0f, managed->get_time());
    // A valid step after the refusals shows that the system still advances normally. The tolerance
    // is one fixed step of 0.02 s plus a little for rounding.
    managed->SimulateRestart(0.25f, true, false);
    EXPECT_NEAR(0.25f, managed->get_time(), 0.021f);
    // A quarter of a second of emission must stay below the particle limit. Reaching it would mean
    // that a refused time had still driven the emission.
    EXPECT_LT(managed->get_particleCount(), system->GetModules().initial.maxNumParticles);
}

TEST_F(ParticleSystemScripting, QueriesAndSeedsReachTheEngine)
{
    ParticleSystem* system = MakeBareSystem();
    ManagedSystem* managed = Managed(system);
    system->GetSettings().startDelay.Reset(kMinMaxCurveConstant, 1.5f);
    EXPECT_EQ(1.5f, managed->get_startDelay());
    // The automatic seed is switched on first so that the next setter can be seen switching it
    // off: choosing a seed by hand ends automatic seeding.
    managed->set_useAutoRandomSeed(true);
    EXPECT_TRUE(managed->get_useAutoRandomSeed());
    managed->set_randomSeed(42);
    EXPECT_EQ(42u, managed->get_randomSeed());
    EXPECT_FALSE(managed->get_useAutoRandomSeed());
    managed->set_time(2.5f);
    EXPECT_EQ(2.5f, system->GetTime());

    // Emit with no positive count changes nothing.
    managed->Emit(0);
    // A negative count is treated like 0 and is not taken as a large unsigned number.
    managed->Emit(-3);
    EXPECT_EQ(0, managed->get_particleCount());

    // The managed object outlives the engine's system. Calls through it must raise the managed
    // null reference exception, both for a plain query and for a call that walks the hierarchy.
    Object::Delete(system);
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { managed->get_isPlaying(); }));
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { managed->PlayAll(); }));
}

// The playback speed is the simulation speed under its older name: kept in
// [0, 100], and a NaN is refused with a line naming it.
TEST_F(ParticleSystemScripting, PlaybackSpeedSetsTheSimulationSpeed)
{
    ParticleSystem* system = MakeBareSystem();
    ManagedSystem* managed = Managed(system);
    // Values outside the range are moved to its nearer end: -2 gives 0 and 250 gives 100. Infinity
    // is clamped like any large number, and just NaN is refused. The last case leaves 0.25 for the
    // NaN check below.
    struct Case
    {
        float speed;
        float expected;
    } cases[] = {{1.5f, 1.5f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {250.0f, 100.0f}, {INFINITY, 100.0f}, {0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        managed->set_playbackSpeed(c.speed);
        EXPECT_EQ(c.expected, system->GetSettings().simulationSpeed) << c.speed;
    }
    LogCapture log;
    // NaN has no nearer end to clamp to, so the speed from the last case stays and a warning is
    // logged.
    managed->set_playbackSpeed(NAN);
    EXPECT_EQ(0.25f, system->GetSettings().simulationSpeed);
    EXPECT_EQ(1, log.CountMessages("ParticleSystem.playbackSpeed", kLogTypeWarning));
}

TEST_F(ParticleSystemScripting, SetParticlesClampsSizeAndLifetimeInTheCallersArray)
{
    ParticleSystem* system = MakeBareSystem();
    ManagedSystem* managed = Managed(system);
    // A size of -1 means the whole array, and a size above the array's length is cut to it, so 20
    // writes 10. The counts 10, 4, 10 and 0 also show that each call replaces the particles
    // instead of adding to them.
    const struct
    {
        int32_t size;
        int32_t written;
    } cases[] = {{-1, 10}, {4, 4}, {20, 10}, {0, 0}};
    for (const auto& c : cases)
    {
        // Each case gets its own array, because SetParticles may change the records it is given.
        auto* array = Records(10, 1.0f, 2.0f);
        managed->SetParticles(array, c.size);
        EXPECT_EQ(c.written, managed->get_particleCount()) << c.size;
    }
    // Both records start with 3 s remaining out of a 2 s lifetime. The first is lowered to 2 s,
    // and the second is made negative on the next line so that it is dropped.
    auto* array = Records(2, 3.0f, 2.0f);
    array->Data()[1].m_RemainingLifetime = -1.0f;
    managed->SetParticles(array, -1);
    EXPECT_EQ(2.0f, array->Data()[0].m_RemainingLifetime) << "lowered in the caller's array";
    EXPECT_EQ(1, managed->get_particleCount()) << "a negative remaining lifetime is killed";
    // The array has room for three but one particle lives. The return value tells the caller how
    // many records were filled.
    auto* out = System::ArrayOf<ManagedParticle>::New(3);
    EXPECT_EQ(1, managed->GetParticles(out));
    EXPECT_NEAR(2.0f, out->Data()[0].m_RemainingLifetime, 1e-5f);
    EXPECT_NEAR(2.0f, out->Data()[0].m_StartLifetime, 1e-5f);
    EXPECT_EQ(0, managed->GetParticles(nullptr));
    // A null array empties the system whatever size is passed: the count goes from 1 to 0 and
    // nothing is raised.
    managed->SetParticles(nullptr, 5);
    EXPECT_EQ(0, managed->get_particleCount());
}

// Covers three matters in turn: how the caller's list grows, which arguments are refused, and what
// happens when the list and the particles differ in number.
TEST_F(ParticleSystemScripting, CustomDataChecksTheStreamAndCopiesAtMostTheParticles)
{
    ParticleSystem* system = MakeBareSystem();
    FillParticles(*system, 5);
    ManagedSystem* managed = Managed(system);
    // Room for two but five particles to copy, so the list must get a new backing array. The old
    // array and version are kept to prove it.
    Vector4List* list = ro2ded::New<Vector4List>(2);
    auto* before = list->_items;
    const int32_t version = list->_version;
    EXPECT_EQ(5, managed->GetCustomParticleData(list, 1));
    EXPECT_EQ(5, list->_size);
    EXPECT_NE(before, list->_items);
    // The new array is exactly as long as the particle count, without the spare room a growing
    // list often has, and the whole copy counts as one change of the list's version.
    EXPECT_EQ(5, list->_items->get_Length());
    EXPECT_EQ(version + 1, list->_version);
    // Nothing has been written to stream 1, so reading it yields zeros.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0.0f, list->_items->Data()[i].w);

    // There are two streams, 0 and 1. The index is checked on writing as well as reading, and the
    // message names the value and the allowed range.
    EXPECT_EQ("System.IndexOutOfRangeException: streamIndex (2) is out of range (0-1)",
              Raised([&] { managed->SetCustomParticleData(list, 2); }));
    EXPECT_EQ("System.IndexOutOfRangeException: streamIndex (-1) is out of range (0-1)",
              Raised([&] { managed->GetCustomParticleData(list, -1); }));
    EXPECT_EQ("System.NullReferenceException: customData is null",
              Raised([&] { managed->SetCustomParticleData(nullptr, 0); }));

    // Longer than the particles: five written, nothing past the stream.
    Vector4List* many = ro2ded::New<Vector4List>(8);
    // Each x holds its own index, so a particle that receives the wrong entry can be told apart.
    for (int i = 0; i < 8; ++i)
        many->Add(DazazEngine::Vector4{float(i), 1.0f, 2.0f, 3.0f});
    managed->SetCustomParticleData(many, 0);
    // Shorter: only the listed particles change.
    Vector4List* few = ro2ded::New<Vector4List>(2);
    few->Add(DazazEngine::Vector4{9.0f, 9.0f, 9.0f, 9.0f});
    managed->SetCustomParticleData(few, 0);
    // An empty list is enough for reading because the call sizes it. The first entry is now 9 from
    // the short list, and entries 1 to 4 still hold their x from the long one.
    Vector4List* read = ro2ded::New<Vector4List>(0);
    ASSERT_EQ(5, managed->GetCustomParticleData(read, 0));
    EXPECT_EQ(9.0f, read->_items->Data()[0].x);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(float(i), read->_items->Data()[i].x) << i;
}

// These are plain value types and need no system. Scripts pass degrees while the fields hold
// radians, and each setter has its own rule for the axes it is not given.
TEST_F(ParticleSystemScripting, ParticleAndEmitValuesConvertAnglesAndKeepTheirFlags)
{
    ManagedParticle p{};
    p.m_Rotation = {1.0f, 2.0f, 3.0f};
    // The single angle is a turn about z, and it clears x and y. 90 degrees is stored as half of
    // pi, 1.5707964.
    p.set_rotation(90.0f);
    EXPECT_EQ(0.0f, p.m_Rotation.x);
    EXPECT_EQ(0.0f, p.m_Rotation.y);
    EXPECT_EQ(1.5707964f, p.m_Rotation.z);
    p.m_AngularVelocity = {1.0f, 2.0f, 0.0f};
    // Unlike set_rotation, this one leaves the x and y rates as they were.
    p.set_angularVelocity(45.0f);
    EXPECT_EQ(1.0f, p.m_AngularVelocity.x);
    EXPECT_EQ(2.0f, p.m_AngularVelocity.y);
    p.set_rotation3D(DazazEngine::Vector3{90.0f, 0.0f, 0.0f});
    EXPECT_NEAR(90.0f, p.get_rotation3D().x, 1e-4f);
    // One number sets the size on all three axes, which is why z reads 2.
    p.set_startSize(2.0f);
    EXPECT_EQ(2.0f, p.get_startSize3D().z);

    EmitParams e{};
    e.set_startSize(2.0f);
    e.set_startSize3D(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    // The ten flags are read one after another, starting from the position flag. Both size setters
    // raise the same flag, so the sum is 1 and not 2.
    const bool* flags = &e.m_PositionSet;
    int set = 0;
    for (int i = 0; i < 10; ++i)
        set += flags[i] ? 1 : 0;
    EXPECT_EQ(1, set);
    EXPECT_TRUE(e.m_StartSizeSet);
    // Resetting lowers the flag but leaves the stored numbers, so z still reads 3. The flag
    // decides whether the value is used, not the value itself.
    e.ResetStartSize();
    EXPECT_FALSE(e.m_StartSizeSet);
    EXPECT_EQ(3.0f, e.get_startSize3D().z);
    e.set_angularVelocity3D(DazazEngine::Vector3{10.0f, 20.0f, 30.0f});
    // The single rate replaces z alone: (10, 20, 30) becomes (10, 20, 45).
    e.set_angularVelocity(45.0f);
    EXPECT_NEAR(20.0f, e.get_angularVelocity3D().y, 1e-4f);
    EXPECT_NEAR(45.0f, e.get_angularVelocity3D().z, 1e-4f);
    e.set_position(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    e.ResetPosition();
    EXPECT_EQ(2.0f, e.get_position().y);

    // The stored repeat count is one less than the cycle count. Setting 0 cycles stores -1 and
    // reads back as 0, and the four cycles of the second burst are stored as 3.
    Burst once(1.0f, int16_t(5));
    EXPECT_EQ(1, once.get_cycleCount());
    once.set_cycleCount(0);
    EXPECT_EQ(-1, once.m_RepeatCount);
    EXPECT_EQ(0, once.get_cycleCount());
    Burst repeating(0.5f, int16_t(1), int16_t(3), 4, 0.25f);
    EXPECT_EQ(3, repeating.m_RepeatCount);
}

// Values whose flag is set override what the system would choose, and they apply to each particle
// of the call.
TEST_F(ParticleSystemScripting, EmitWithParamsTakesTheFlaggedValues)
{
    ParticleSystem* system = MakeBareSystem();
    ManagedSystem* managed = Managed(system);
    EmitParams e{};
    e.set_position(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    e.set_startLifetime(4.0f);
    e.set_startColor(DazazEngine::Color32{10, 20, 30, 40});
    managed->EmitWithParams(e, 2);
    ASSERT_EQ(2, managed->get_particleCount());
    auto* out = System::ArrayOf<ManagedParticle>::New(2);
    ASSERT_EQ(2, managed->GetParticles(out));
    // The second particle is checked, to show that the position is given to the whole batch and
    // not to the first particle alone.
    EXPECT_EQ(2.0f, out->Data()[1].m_Position.y);
    EXPECT_NEAR(4.0f, out->Data()[0].m_StartLifetime, 1e-5f);
    EXPECT_EQ(30, out->Data()[0].m_StartColor.b);
    managed->EmitWithParams(e, 0);
    EXPECT_EQ(2, managed->get_particleCount());

    // The current size and colour start from the record.
    ManagedParticle record = out->Data()[0];
    // The axes differ on purpose. Without 3D sizes the system uses x for all of them, so the
    // current y size is 1 and not 2.
    record.m_StartSize = {1.0f, 2.0f, 3.0f};
    const DazazEngine::Vector3 size = record.GetCurrentSize3D(managed);
    EXPECT_EQ(1.0f, size.y) << "a system without 3D sizes";
    EXPECT_EQ(1.0f, record.GetCurrentSize(managed));
    EXPECT_EQ(40, record.GetCurrentColor(managed).a);
}

// Trigger records are copies taken from lists of particle indices. Writing them back must check
// the arguments and then the indices before it changes a particle.
TEST_F(ParticleSystemScripting, TriggerWritesCheckTheListAndTheParticles)
{
    ParticleSystem* system = MakeBareSystem();
    FillParticles(*system, 4);
    ParticleBuffer& p = system->GetParticles();
    TriggerModule& trigger = system->GetModules().trigger;
    trigger.SetEnabled(true);
    trigger.inside = TriggerModule::kCallback;
    // The list is filled by hand with the first three of four particles, so no simulation step or
    // collider is needed.
    for (SInt32 index : {0, 1, 2})
        p.triggerLists[TriggerModule::kInside].push_back(index);
    ManagedSystem* managed = Managed(system);
    ParticleList* list = ro2ded::New<ParticleList>(0);
    ASSERT_EQ(3, ManagedSystem::GetTriggerParticles(managed, TriggerModule::kInside, list));

    // The offset must lie inside the list even when nothing is to be written: offset 3 in a list
    // of three is refused with a count of 0.
    EXPECT_EQ("System.ArgumentOutOfRangeException",
              ManagedRaiseOf([&] { ManagedSystem::SetTriggerParticlesRange(managed, 0, list, 3, 0); }).className);
    // Offset 1 is valid, but 1 + 3 reaches 4 in a list of three, so the sum is checked too.
    EXPECT_EQ("System.ArgumentOutOfRangeException",
              ManagedRaiseOf([&] { ManagedSystem::SetTriggerParticlesRange(managed, 0, list, 1, 3); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { ManagedSystem::SetTriggerParticles(managed, 0, nullptr); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { ManagedSystem::GetTriggerParticles(managed, 0, nullptr); }).className);
    for (int i = 0; i < 3; ++i)
        list->_items->Data()[i].m_Position.z = 7.0f;
    ManagedSystem::SetTriggerParticlesRange(managed, 0, list, 0, 3);
    EXPECT_EQ(7.0f, p.position[2][2]);

    // The handler shrank the system: an entry naming a particle that is gone
    // is refused and nothing is written.
    for (int i = 0; i < 3; ++i)
        list->_items->Data()[i].m_Position.z = 8.0f;
    // Two particles remain, so the third entry, index 2, is out of range. Entries 0 and 1 are
    // still valid but must keep 7 and not take 8, so the indices have to be checked before the
    // first write.
    p.Resize(2);
    EXPECT_EQ("System.ArgumentOutOfRangeException",
              ManagedRaiseOf([&] { ManagedSystem::SetTriggerParticles(managed, 0, list); }).className);
    EXPECT_EQ(7.0f, p.position[2][0]);
    EXPECT_EQ(7.0f, p.position[2][1]);
}

// A system stores its collision events for all receivers together. A script asks for those of one
// GameObject.
TEST_F(ParticleSystemScripting, CollisionEventsRefuseADestroyedGameObjectAndCountWhatWasCopied)
{
    ParticleSystem* system = MakeBareSystem();
    ManagedSystem* managed = Managed(system);
    GameObject* target = objects.Make("target");
    ParticleSystem* receiver = MakeSystem("r", target);
    // Two events carry a receiver id that is not the target's, so they must be left out of the
    // copy.
    for (float x : {1.0f, 2.0f})
    {
        ParticleCollisionRecord r = {};
        r.intersection[0] = x;
        r.receiverInstanceID = system->GetInstanceID() + 1000000;
        system->GetParticles().collisionEvents.push_back(r);
    }
    ParticleCollisionRecord mine = {};
    mine.intersection[0] = 5.0f;
    // The event names the component on the target, not the GameObject, so the lookup must match
    // through the object's components.
    mine.receiverInstanceID = receiver->GetInstanceID();
    system->GetParticles().collisionEvents.push_back(mine);

    EventList* list = ro2ded::New<EventList>(0);
    auto* go = reinterpret_cast<DazazEngine::GameObject*>(GetScriptingWrapper(target));
    // The size covers all three stored events whoever received them, so it is an upper bound for a
    // list. The copy below returns the one that matches.
    EXPECT_EQ(3, ManagedSystem::GetSafeCollisionEventSize(managed));
    EXPECT_EQ(1, ManagedSystem::GetCollisionEvents(managed, go, list));
    EXPECT_EQ(1, list->_size) << "the count is the events copied";
    EXPECT_EQ(5.0f, list->_items->Data()[0].m_Intersection.x);
    // The record was zero-filled and names no collider, so the lookup gives null.
    EXPECT_EQ(nullptr, list->_items->Data()[0].get_colliderComponent());

    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { ManagedSystem::GetCollisionEvents(managed, go, nullptr); }).className);
    GameObject* doomed = objects.Make("doomed");
    // The wrapper is fetched before the object is deleted. The managed reference is then not null
    // itself, yet it has to be refused just like a null one.
    auto* gone = reinterpret_cast<DazazEngine::GameObject*>(GetScriptingWrapper(doomed));
    objects.Delete(doomed);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { ManagedSystem::GetCollisionEvents(managed, gone, list); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { ManagedSystem::GetCollisionEvents(managed, nullptr, list); }).className);
}

// A script's Emit places the particles by the mesh shape and lights them by
// the lights module; a script's record reads its current size and colour
// through the size and colour modules and their by-speed forms; a record
// with a rate of turn gives the system its rotation rates.
TEST_F(ParticleSystemScripting, ScriptEmissionTakesTheShapeAndLightsAndRecordsReadTheModules)
{
    ParticleSystem* system = MakeBareSystem();
    ManagedSystem* managed = Managed(system);
    ParticleSystemModules& m = system->GetModules();
    Mesh* mesh = MakeOwned<Mesh>();
    // Each corner lies 4 units out on its own axis, so a particle position can match one corner at
    // most.
    const Vector3f corners[3] = {Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 4)};
    mesh->SetVertices(corners, 3);
    const UInt16 indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices16(indices, 3, 0, kPrimitiveTriangles));
    m.shape.SetEnabled(true);
    m.shape.type = ShapeModule::kMesh;
    m.shape.placementMode = kMeshShapeVertex;
    m.shape.m_Mesh = PPtr<Mesh>(mesh);
    m.lights.SetEnabled(true);
    // A ratio of 1 without random choice gives each particle a light, so the bits can be checked
    // one by one.
    m.lights.ratio = 1.0f;
    m.lights.randomDistribution = false;
    m.initial.startSpeed.Reset(kMinMaxCurveConstant, 2.0f);

    managed->Emit(6);
    ASSERT_EQ(6, managed->get_particleCount());
    // A reference to the live buffer, not a copy, so it also shows the particle emitted at the end
    // of the test.
    const ParticleBuffer& p = system->GetParticles();
    ASSERT_TRUE(p.hasLightBits);
    for (size_t i = 0; i < 6; ++i)
    {
        const Vector3f at(p.position[0][i], p.position[1][i], p.position[2][i]);
        EXPECT_TRUE(std::any_of(std::begin(corners), std::end(corners),
                                [&](const Vector3f& c) { return CompareApproximately(c, at, 1e-4f); }))
            << i;
        EXPECT_TRUE(p.lightBits.test(i)) << i;
    }

    // The modules are switched on after the emission. The curves are constant, so the result does
    // not depend on age or speed: 2 from size times 3 from size by speed makes the factor of 6
    // expected below.
    m.size.SetEnabled(true);
    m.size.curve.Reset(kMinMaxCurveConstant, 2.0f);
    m.sizeBySpeed.SetEnabled(true);
    m.sizeBySpeed.curve.Reset(kMinMaxCurveConstant, 3.0f);
    m.color.SetEnabled(true);
    m.color.gradient.Reset(kMinMaxGradientSingleColor);
    // The two colours multiply. Red stays full, green is 0 from the first colour, and alpha is 1
    // times 0, which leaves 0.
    m.color.gradient.maxColor = ColorRGBA(1, 0, 0, 1);
    m.colorBySpeed.SetEnabled(true);
    m.colorBySpeed.gradient.Reset(kMinMaxGradientSingleColor);
    m.colorBySpeed.gradient.maxColor = ColorRGBA(1, 1, 1, 0);
    auto* out = System::ArrayOf<ManagedParticle>::New(6);
    ASSERT_EQ(6, managed->GetParticles(out));
    ManagedParticle& record = out->Data()[0];
    EXPECT_FLOAT_EQ(6.0f * record.m_StartSize.x, record.GetCurrentSize(managed));
    const DazazEngine::Color32 colour = record.GetCurrentColor(managed);
    EXPECT_EQ(255, colour.r);
    EXPECT_EQ(0, colour.g);
    EXPECT_EQ(0, colour.a);

    EmitParams e{};
    // 90 degrees a second arrives as 1.5707964 radians. The system had six particles, so the new
    // one sits at index 6, and its rate must switch on the rotation rates for the buffer.
    e.set_angularVelocity(90.0f);
    managed->EmitWithParams(e, 1);
    EXPECT_TRUE(p.hasAngularVelocity);
    ASSERT_EQ(7, managed->get_particleCount());
    EXPECT_NEAR(1.5707964f, p.angularVelocity[2][6], 1e-5f);
}

} // namespace particle_system_scripting_tests
