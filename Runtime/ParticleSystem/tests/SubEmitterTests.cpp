/*
 * Checks that events in one particle system make particles in the systems linked to it as sub
 * emitters. The fixture builds a parent and a child that emits only on request, links them by
 * event kind, steps the parent and counts what appears in the child. One test goes through the
 * player loop hooks instead of stepping directly. The last one reads an older stored form of the
 * links into the current module.
 */
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"

namespace sub_emitter_tests
{
// Parents are made with particles already in place and children with an exact burst, so the
// child's count tells how many events fired.
class SubEmitterWorld : public ParticleWorld
{
protected:
    // Appends a link and switches the module on. Calls add up, so a test that wants new links on
    // the same parent has to clear the list first.
    static void Link(ParticleSystem& parent, ParticleSystem* child, SInt32 type, SInt32 properties = 0)
    {
        parent.GetModules().sub.SetEnabled(true);
        SubEmitterData data;
        data.emitter = child;
        data.type = type;
        data.properties = properties;
        parent.GetModules().sub.subEmitters.push_back(data);
    }
    // A child that emits only for its parent's events: a burst of count.
    ParticleSystem* MakeChild(const char* name, UInt32 burstCount)
    {
        ParticleSystem* child = MakeSystem(name);
        ParticleSystemModules& m = child->GetModules();
        // With no shape and no rate, the burst is the child's only source of particles.
        m.shape.SetEnabled(false);
        m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
        m.emission.SetBurstCount(1);
        // Equal minimum and maximum take the randomness out of the burst, which lets the tests
        // expect exact counts.
        m.emission.GetBurst(0).minCount = m.emission.GetBurst(0).maxCount = burstCount;
        // Five seconds outlast the simulated time of these tests, at most 40 * 0.02 = 0.8 s, so no
        // child particle dies before it is counted.
        m.initial.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
        return child;
    }
    // A world-space parent with count particles at rest.
    ParticleSystem* MakeParent(size_t count, float lifetime, float agePercent)
    {
        ParticleSystem* parent = MakeBareSystem();
        parent->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        FillParticles(*parent, count, lifetime, agePercent);
        return parent;
    }
    // Joins the three lists in the order birth, collision, death. The counts, for which the caller
    // supplies room for three, tell where one kind ends and the next begins.
    static std::vector<ParticleSystem*> Collected(ParticleSystem& system, size_t counts[3])
    {
        dynamic_array<ParticleSystem*> byKind[3];
        system.CollectSubEmitterSystems(byKind, nullptr);
        std::vector<ParticleSystem*> all;
        for (int kind = 0; kind < 3; ++kind)
        {
            counts[kind] = byKind[kind].size();
            all.insert(all.end(), byKind[kind].begin(), byKind[kind].end());
        }
        return all;
    }
};

TEST_F(SubEmitterWorld, LinksCollectByKindThenInstanceIdOnceEach)
{
    ParticleSystem* parent = MakeSystem("parent");
    std::vector<ParticleSystem*> made = {MakeSystem("x"), MakeSystem("y"), MakeSystem("z")};
    // Sorting the systems by instance id first makes a, b and c ascend whatever order the ids were
    // given out in.
    std::sort(made.begin(), made.end(),
              [](ParticleSystem* a, ParticleSystem* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    ParticleSystem *a = made[0], *b = made[1], *c = made[2];
    size_t counts[3];
    // Given as [C death, A birth, B collision].
    Link(*parent, c, SubEmitterData::kDeath);
    Link(*parent, a, SubEmitterData::kBirth);
    Link(*parent, b, SubEmitterData::kCollision);
    // The links were added as death, birth, collision, so the result shows that the order of kinds
    // wins over the order of linking.
    EXPECT_EQ((std::vector<ParticleSystem*>{a, b, c}), Collected(*parent, counts));
    EXPECT_EQ(1u, counts[0]);
    EXPECT_EQ(1u, counts[1]);
    EXPECT_EQ(1u, counts[2]);
    // Duplicates of a kind act once; one system may serve two kinds; kinds
    // above death are deaths; births sort by instance id.
    parent->GetModules().sub.subEmitters.clear();
    Link(*parent, c, SubEmitterData::kBirth);
    Link(*parent, a, SubEmitterData::kBirth);
    Link(*parent, a, SubEmitterData::kBirth);
    Link(*parent, a, 7);
    // The births are a and c, with the repeated a dropped. Type 7 counts as a death, so a appears
    // once more in the last list.
    EXPECT_EQ((std::vector<ParticleSystem*>{a, c, a}), Collected(*parent, counts));
    EXPECT_EQ(2u, counts[0]);
    EXPECT_EQ(0u, counts[1]);
    EXPECT_EQ(1u, counts[2]);
}

TEST_F(SubEmitterWorld, DyingParticlesFireTheirDeathBurstsInheritingAsAsked)
{
    ParticleSystem* child = MakeChild("child", 3);
    // At 99.5% of a 1 s life only 0.005 s remain, so a step of 0.02 s kills both particles.
    ParticleSystem* parent = MakeParent(2, 1.0f, 99.5f);
    ParticleBuffer& p = parent->GetParticles();
    p.color[0] = p.color[1] = 0x11223344u;
    // Moving only one parent particle shows that a burst starts where its own particle died.
    p.position[0][0] = 4.0f;
    Link(*parent, child, SubEmitterData::kDeath, SubEmitterData::kInheritColor);
    parent->UpdateImmediate(0, 0.02f);
    EXPECT_EQ(0u, parent->GetParticleCount());
    const ParticleBuffer& q = child->GetParticles();
    // Two deaths with a burst of 3 give 6 particles. The ASSERT stops the test before the loop if
    // the count is wrong.
    ASSERT_EQ(6u, q.GetCount());
    int atFour = 0;
    for (size_t i = 0; i < q.GetCount(); ++i)
    {
        EXPECT_EQ(0x11223344u, q.color[i]) << i;
        atFour += std::fabs(q.position[0][i] - 4.0f) < 0.5f ? 1 : 0;
    }
    // Half of the six come from the particle at x = 4; the tolerance of 0.5 leaves room for some
    // movement after birth.
    EXPECT_EQ(3, atFour);
}

TEST_F(SubEmitterWorld, EveryCollisionFiresTheCollisionTargets)
{
    ParticleSystem* child = MakeChild("child", 2);
    ParticleSystem* parent = MakeParent(1, 100.0f, 0.0f);
    CollisionModule& collision = parent->GetModules().collision;
    collision.SetEnabled(true);
    // With no bounce the particle stays at the plane after a hit instead of flying off, so the
    // next step can collide again.
    collision.bounce.Reset(kMinMaxCurveConstant, 0.0f);
    collision.planes[0] = objects.Make("plane")->GetTransform();
    ParticleBuffer& p = parent->GetParticles();
    // In one step the particle falls only about 0.02, from 0.45 to 0.43, so it has to collide
    // before its centre reaches the plane.
    p.position[1][0] = 0.45f;
    p.velocity[1][0] = -1.0f;
    Link(*parent, child, SubEmitterData::kCollision);
    // Sliding on the plane, it collides in both steps.
    parent->UpdateImmediate(0, 0.02f);
    EXPECT_EQ(2u, child->GetParticleCount());
    // The first hit took away the speed towards the plane; it is set again so that the second step
    // also collides.
    p.velocity[1][0] = -1.0f;
    parent->UpdateImmediate(0, 0.02f);
    EXPECT_EQ(4u, child->GetParticleCount());
}

TEST_F(SubEmitterWorld, BirthEmissionRunsInsideTheTargetsWindow)
{
    const struct
    {
        // The child's delay of 0.5 s and length of 2 s open a window from 0.5 to 2.5 s of the
        // parent particle's age. The three ages lie before, inside and after it, and the step of
        // 0.1 s does not carry 0.2 over the start.
        float parentAge;
        bool emits;
    } cases[] = {{0.2f, false}, {0.6f, true}, {2.6f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.parentAge);
        ParticleSystem* child = MakeChild("child", 0);
        ParticleSystemSettings& settings = child->GetSettings();
        settings.looping = false;
        settings.lengthInSec = 2.0f;
        settings.startDelay.Reset(kMinMaxCurveConstant, 0.5f);
        child->GetModules().emission.SetBurstCount(0);
        // At 100 per second a step of 0.1 s is worth about ten particles, so an open window cannot
        // pass for an empty one by rounding.
        child->GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 100.0f);
        // Lifetime 10 s: the age is agePercent / 10 seconds.
        ParticleSystem* parent = MakeParent(1, 10.0f, c.parentAge * 10.0f);
        Link(*parent, child, SubEmitterData::kBirth);
        parent->UpdateImmediate(0, 0.1f);
        if (c.emits)
            EXPECT_GT(child->GetParticleCount(), 0u);
        else
            EXPECT_EQ(0u, child->GetParticleCount());
        // Removes this case's systems before the next one builds its own; parent and child must
        // not be used after this.
        objects.DeleteAll();
    }
}

TEST_F(SubEmitterWorld, ASystemNamedAsItsOwnSubEmitterIsNotDrivenByItself)
{
    ParticleSystem* parent = MakeParent(2, 1.0f, 99.5f);
    parent->GetModules().emission.SetBurstCount(1);
    // If the system did fire itself, two deaths with a burst of 4 would leave new particles behind
    // and the count would not be 0.
    parent->GetModules().emission.GetBurst(0).minCount = parent->GetModules().emission.GetBurst(0).maxCount = 4;
    Link(*parent, parent, SubEmitterData::kDeath);
    parent->UpdateImmediate(0, 0.02f);
    EXPECT_EQ(0u, parent->GetParticleCount());
}
} // namespace sub_emitter_tests

namespace sub_emitter_tests
{
TEST_F(SubEmitterWorld, ParticlesFallingOnAPlaneFireTheirDeathSubEmittersUnderTheFrameHooks)
{
    // Four particles dropped from 1 above a plane lose their whole life when
    // they hit it; each death bursts two particles into the child.
    ParticleSystem* child = MakeChild("sparks", 2);
    ParticleSystem* parent = MakeSystem("rain");
    parent->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 1, 0));
    ParticleSystemSettings& settings = parent->GetSettings();
    settings.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    // Without looping, and with a length well beyond the 0.8 s simulated, the burst at time 0
    // happens once.
    settings.looping = false;
    settings.lengthInSec = 5.0f;
    ParticleSystemModules& m = parent->GetModules();
    m.shape.SetEnabled(false);
    m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    m.emission.SetBurstCount(1);
    m.emission.GetBurst(0).time = 0.0f;
    m.emission.GetBurst(0).minCount = m.emission.GetBurst(0).maxCount = 4;
    m.initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    m.initial.startLifetime.Reset(kMinMaxCurveConstant, 10.0f);
    m.initial.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    m.collision.SetEnabled(true);
    // A loss of 1 takes the whole life at the first hit. With less, the 10 s lifetime would keep
    // the particles alive past the last frame.
    m.collision.energyLossOnCollision.Reset(kMinMaxCurveConstant, 1.0f);
    m.collision.planes[0] = objects.Make("ground")->GetTransform();
    Link(*parent, child, SubEmitterData::kDeath);
    // Both systems start empty and stopped. Only the parent is played, so whatever appears in the
    // child comes from the deaths.
    child->Stop(kParticleSystemStopEmittingAndClear);
    parent->Stop(kParticleSystemStopEmittingAndClear);
    parent->Play();
    size_t mostInParent = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        // Time moves on before the hooks run, and the count is taken after the finish hook, when
        // the frame's update is complete.
        time->Frame(0.02);
        CallPlayerLoopHook(kParticleUpdateHookSlot);
        CallPlayerLoopHook(kParticleFinishHookSlot);
        // The parent is empty by the end, so its highest count is kept to prove that the four
        // particles existed at all.
        mostInParent = std::max(mostInParent, parent->GetParticleCount());
    }
    EXPECT_EQ(4u, mostInParent);
    EXPECT_EQ(0u, parent->GetParticleCount());
    EXPECT_EQ(8u, child->GetParticleCount());
}
} // namespace sub_emitter_tests

namespace sub_emitter_tests
{
// The six-reference form of version 1.
struct OldSubModule
{
    bool enabled = true;
    PPtr<ParticleSystem> emitters[6];
    // Carries the name of the current module, so the written data is taken for an earlier version
    // of the same type.
    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version written here is what lets the reader recognise the old layout and convert
        // it.
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        // The bool takes a single byte; aligning after it puts the references that follow on a
        // four-byte boundary.
        transfer.Align();
        // The stored fields are found by these names, so they have to stay spelled as they are.
        static const char* const kNames[6] = {"subEmitterBirth",      "subEmitterBirth1", "subEmitterCollision",
                                              "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(emitters[i], kNames[i]);
    }
};

TEST(SubModuleTransfer, TheOldSixReferenceFormWithNoTargetBecomesThePlaceholder)
{
    OldSubModule old;
    SubModule module;
    SubEmitterData stale;
    stale.type = SubEmitterData::kDeath;
    // Two leftover links show that reading replaces the list instead of adding to it.
    module.subEmitters.push_back(stale);
    module.subEmitters.push_back(stale);
    settings_test::ReadThroughTypeTree(old, module);
    EXPECT_TRUE(module.GetEnabled());
    // None of the six references has a target, yet the list does not end up empty: one birth link
    // without an emitter remains.
    ASSERT_EQ(1u, module.subEmitters.size());
    EXPECT_TRUE(module.subEmitters[0].emitter.IsNull());
    EXPECT_EQ(SubEmitterData::kBirth, module.subEmitters[0].type);
}
} // namespace sub_emitter_tests
