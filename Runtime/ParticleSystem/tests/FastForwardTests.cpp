#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"

namespace fast_forward_tests
{
class FastForwardWorld : public ParticleWorld
{
protected:
    // Emits 10 particles a second at the emitter, each living lifetime
    // seconds, over cycles of duration seconds.
    ParticleSystem* MakeEmitter(float duration, float lifetime, bool looping)
    {
        ParticleSystem* system = MakeSystem();
        ParticleSystemModules& m = system->GetModules();
        m.shape.SetEnabled(false);
        m.emission.SetEnabled(true);
        m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
        m.emission.SetBurstCount(0);
        m.initial.startLifetime.Reset(kMinMaxCurveConstant, lifetime);
        m.initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
        ParticleSystemSettings& settings = system->GetSettings();
        settings.lengthInSec = duration;
        settings.looping = looping;
        settings.autoRandomSeed = false;
        return system;
    }
};

TEST_F(FastForwardWorld, ANonLoopingRestartSimulatesOnlyTheStretchThatCanStillHoldParticles)
{
    ParticleSystem* system = MakeEmitter(5.0f, 2.0f, false);
    system->Simulate(3.0f, true, true);
    EXPECT_TRUE(system->IsPaused());
    // About two seconds of emission at 10 a second are alive, and the
    // playback time reached 3.
    EXPECT_NEAR(3.0f, system->GetTime(), 0.03f);
    EXPECT_GE(system->GetParticleCount(), 18u);
    EXPECT_LE(system->GetParticleCount(), 21u);

    // Past its whole life (5 + 2 < 8) it ends stopped and empty.
    system->Simulate(8.0f, true, true);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(0u, system->GetParticleCount());
}

TEST_F(FastForwardWorld, HugeLifetimesReportThePrecisionIssueAndStop)
{
    // A warm-up over a billion seconds cannot step in float time.
    ParticleSystem* system = MakeEmitter(5.0f, 1e9f, true);
    system->GetSettings().prewarm = true;
    LogCapture log;
    system->Simulate(1.0f, true, true);
    EXPECT_EQ(1, log.CountMessages("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' "
                                   "is likely a too large value.",
                                   kLogTypeError));
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(0u, system->GetParticleCount());
}

TEST_F(FastForwardWorld, PlayPrewarmsALoopingSystemWithItsLongestLifetime)
{
    ParticleSystem* system = MakeEmitter(1.0f, 3.0f, true);
    system->GetSettings().prewarm = true;
    system->Stop(kParticleSystemStopEmittingAndClear);
    system->Play();
    // Three seconds of emission before the first frame.
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GE(system->GetParticleCount(), 28u);
    EXPECT_LE(system->GetParticleCount(), 31u);
    // Without prewarm nothing is there yet, and Play(false) never warms.
    ParticleSystem* cold = MakeEmitter(1.0f, 3.0f, true);
    cold->Stop(kParticleSystemStopEmittingAndClear);
    cold->Play();
    EXPECT_EQ(0u, cold->GetParticleCount());
    ParticleSystem* asked = MakeEmitter(1.0f, 3.0f, true);
    asked->GetSettings().prewarm = true;
    asked->Stop(kParticleSystemStopEmittingAndClear);
    asked->Play(false);
    EXPECT_EQ(0u, asked->GetParticleCount());
}

TEST_F(FastForwardWorld, ALoopingRestartToALaterTimeEndsPausedThere)
{
    ParticleSystem* system = MakeEmitter(5.0f, 2.0f, true);
    system->Simulate(10.0f, true, true);
    EXPECT_TRUE(system->IsPaused());
    EXPECT_GE(system->GetParticleCount(), 18u);
    EXPECT_LE(system->GetParticleCount(), 21u);
    // Without restart the system moves on from where it is.
    const float before = system->GetTime();
    system->Simulate(0.5f, false, true);
    EXPECT_NEAR(std::fmod(before + 0.5f, 5.0f), system->GetTime(), 0.03f);
    EXPECT_TRUE(system->IsPaused());
}

// A negative span moves nothing and leaves no time owed: the next span
// moves the system on by itself.
TEST_F(FastForwardWorld, ANegativeSimulateTimeLeavesNoTimeOwed)
{
    ParticleSystem* system = MakeEmitter(5.0f, 2.0f, true);
    system->Simulate(1.0f, true, true);
    const float before = system->GetTime();
    for (bool fixed : {true, false})
    {
        system->Simulate(-3.0f, false, fixed);
        EXPECT_GE(system->GetState().pendingTime, 0.0f) << fixed;
        EXPECT_EQ(before, system->GetTime()) << fixed;
    }
    system->Simulate(0.5f, false, true);
    EXPECT_NEAR(before + 0.5f, system->GetTime(), 0.03f);
}

// Without fixed steps a span is cut in equal sub-steps no longer than the
// maximum particle step: all of them run, so the system stands at the time
// asked for, however the span divides in float.
TEST_F(FastForwardWorld, SimulatingWithoutFixedStepsReachesTheTimeAskedFor)
{
    struct Case
    {
        float t;
        bool restart;
        bool looping;
    } cases[] = {
        {0.3f, true, true},   {0.3f, false, true}, {0.3f, true, false},  {0.09f, true, true},
        {0.7f, false, false}, {1.3f, true, true},  {0.21f, false, true}, {2.9f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t << (c.restart ? " restart" : "") << (c.looping ? " looping" : ""));
        ParticleSystem* system = MakeEmitter(5.0f, 2.0f, c.looping);
        system->Play();
        system->Simulate(c.t, c.restart, false);
        EXPECT_TRUE(system->IsPaused());
        EXPECT_NEAR(c.t, system->GetTime(), 1e-5f);
    }
}

// A span longer than float time can step through still ends: a looping
// system stands where the last stretch of the span leaves it (in its cycle,
// with the particles of its last two seconds), a non-looping one ends with
// its life over.
TEST_F(FastForwardWorld, HugeSpansEndAsTheirLastStretchLeavesTheSystem)
{
    const float huge[] = {1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(), 1e9f};
    for (const float t : huge)
        for (const bool restart : {false, true})
            for (const bool fixed : {true, false})
            {
                SCOPED_TRACE(testing::Message() << t << (restart ? " restart" : "") << (fixed ? " fixed" : ""));
                ParticleSystem* looping = MakeEmitter(5.0f, 2.0f, true);
                looping->Play();
                looping->Simulate(t, restart, fixed);
                EXPECT_TRUE(looping->IsPaused());
                EXPECT_GE(looping->GetTime(), 0.0f);
                EXPECT_LE(looping->GetTime(), 5.0f);
                EXPECT_GE(looping->GetParticleCount(), 18u);
                EXPECT_LE(looping->GetParticleCount(), 21u);

                ParticleSystem* once = MakeEmitter(5.0f, 2.0f, false);
                once->Play();
                once->Simulate(t, restart, fixed);
                EXPECT_FALSE(once->IsPlaying());
                EXPECT_EQ(0u, once->GetParticleCount());
                // A restart past the whole life does not simulate at all.
                EXPECT_EQ(restart ? 0.0f : 5.0f, once->GetTime());
            }
}

TEST_F(FastForwardWorld, ACycleOfSubEmittersStillRestartsAndFastForwards)
{
    ParticleSystem* a = MakeEmitter(5.0f, 1.0f, false);
    ParticleSystem* b = MakeEmitter(5.0f, 1.5f, false);
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}})
    {
        from->GetModules().sub.SetEnabled(true);
        SubEmitterData link;
        link.emitter = to;
        link.type = SubEmitterData::kDeath;
        from->GetModules().sub.subEmitters.push_back(link);
    }
    EXPECT_EQ(2.5f, a->GetMaxLifetimeWithSubEmitters(1.0f));
    a->Simulate(2.0f, true, true);
    EXPECT_TRUE(a->IsPaused());
}
} // namespace fast_forward_tests

namespace fast_forward_tests
{
// Sorted values of one axis of the particles.
std::vector<float> Axis(ParticleSystem& system, int axis)
{
    const ParticleBuffer& p = system.GetParticles();
    std::vector<float> values(p.position[axis].begin(), p.position[axis].begin() + p.GetCount());
    std::sort(values.begin(), values.end());
    return values;
}

TEST_F(FastForwardWorld, AProceduralFastForwardBuildsTheParticlesSteppingWouldHave)
{
    // Local space, constant speed along +z and full gravity: closed form.
    const auto make = [&](bool procedural)
    {
        ParticleSystem* system = MakeEmitter(5.0f, 2.0f, false);
        system->GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 2.0f);
        system->GetModules().initial.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
        // A collision module without planes changes nothing but keeps the
        // system off the fast path.
        system->GetModules().collision.SetEnabled(!procedural);
        return system;
    };
    ParticleSystem* fast = make(true);
    ASSERT_TRUE(fast->CanSimulateProcedurally());
    ParticleSystem* stepped = make(false);
    fast->Simulate(3.0f, true, true);
    stepped->Simulate(3.0f, true, true);
    ASSERT_TRUE(fast->GetState().isProcedural);
    ASSERT_FALSE(stepped->GetState().isProcedural);
    ASSERT_GE(fast->GetParticleCount(), 18u);
    // A particle at the very end of its life may go one way or the other.
    ASSERT_NEAR(double(stepped->GetParticleCount()), double(fast->GetParticleCount()), 1.0);
    const std::vector<float> fz = Axis(*fast, 2), sz = Axis(*stepped, 2);
    std::vector<float> fy = Axis(*fast, 1), sy = Axis(*stepped, 1);
    // Youngest first: z grows and y falls with age.
    std::reverse(fy.begin(), fy.end());
    std::reverse(sy.begin(), sy.end());
    for (size_t i = 0; i < std::min(fz.size(), sz.size()); ++i)
    {
        EXPECT_NEAR(sz[i], fz[i], 0.05f) << i;
        // Stepping integrates gravity per step; the closed form is exact.
        EXPECT_NEAR(sy[i], fy[i], 0.25f) << i;
    }
}

TEST_F(FastForwardWorld, TheBatchesOfAFastForwardNeverHoldMoreThanMaxParticles)
{
    ParticleSystem* system = MakeEmitter(5.0f, 10.0f, false);
    system->GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 100.0f);
    system->GetModules().initial.maxNumParticles = 100;
    system->Simulate(2.5f, true, true);
    ASSERT_TRUE(system->GetState().isProcedural);
    UInt64 held = 0;
    for (const ParticleEmissionBatch& batch : system->GetState().emissionBatches)
        held += batch.count;
    EXPECT_EQ(100u, held);
    EXPECT_EQ(100u, system->GetParticleCount());
}

// The closed forms of the rotation, velocity and force modules that a
// fast-forward uses give the particles the frames' steps would have: one
// case per module, each against the same system kept off the fast path.
TEST_F(FastForwardWorld, AProceduralFastForwardIntegratesRotationVelocityAndForceLikeSteps)
{
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystemModules&)> enable;
        // What is compared, per particle.
        std::function<float(const ParticleBuffer&, size_t)> value;
        float tolerance;
    };
    const Case cases[] = {
        {"rotation",
         [](ParticleSystemModules& m)
         {
             m.rotation.SetEnabled(true);
             m.rotation.curve.Reset(kMinMaxCurveConstant, 2.0f);
         },
         [](const ParticleBuffer& p, size_t i) { return std::fabs(p.rotation[2][i]); }, 0.01f},
        {"velocity position",
         [](ParticleSystemModules& m)
         {
             m.velocity.SetEnabled(true);
             m.velocity.x.Reset(kMinMaxCurveConstant, 0.0f);
             m.velocity.y.Reset(kMinMaxCurveConstant, 3.0f);
             m.velocity.z.Reset(kMinMaxCurveConstant, 0.0f);
         },
         [](const ParticleBuffer& p, size_t i) { return p.position[1][i]; }, 0.01f},
        {"velocity animated",
         [](ParticleSystemModules& m)
         {
             m.velocity.SetEnabled(true);
             m.velocity.x.Reset(kMinMaxCurveConstant, 0.0f);
             m.velocity.y.Reset(kMinMaxCurveConstant, 3.0f);
             m.velocity.z.Reset(kMinMaxCurveConstant, 0.0f);
         },
         [](const ParticleBuffer& p, size_t i) { return p.animatedVelocity[1][i]; }, 1e-4f},
        {"force velocity",
         [](ParticleSystemModules& m)
         {
             m.force.SetEnabled(true);
             m.force.x.Reset(kMinMaxCurveConstant, 1.0f);
             m.force.y.Reset(kMinMaxCurveConstant, 0.0f);
             m.force.z.Reset(kMinMaxCurveConstant, -2.0f);
         },
         [](const ParticleBuffer& p, size_t i) { return p.velocity[2][i]; }, 0.01f},
        {"force position",
         [](ParticleSystemModules& m)
         {
             m.force.SetEnabled(true);
             m.force.x.Reset(kMinMaxCurveConstant, 1.0f);
             m.force.y.Reset(kMinMaxCurveConstant, 0.0f);
             m.force.z.Reset(kMinMaxCurveConstant, -2.0f);
         },
         [](const ParticleBuffer& p, size_t i) { return p.position[0][i]; }, 0.06f},
        {"lights",
         [](ParticleSystemModules& m)
         {
             m.lights.SetEnabled(true);
             m.lights.ratio = 1.0f;
         },
         [](const ParticleBuffer& p, size_t i) { return p.hasLightBits && p.lightBits.test(i) ? 1.0f : 0.0f; }, 0.0f},
        {"force curves position",
         [](ParticleSystemModules& m)
         {
             // Both curves the rising line: a force growing with age.
             m.force.SetEnabled(true);
             m.force.x.Reset(kMinMaxCurveTwoCurves, 3.0f);
             m.force.y.Reset(kMinMaxCurveTwoCurves, 0.0f);
             m.force.z.Reset(kMinMaxCurveTwoCurves, 0.0f);
         },
         [](const ParticleBuffer& p, size_t i) { return p.position[0][i]; }, 0.06f},
        {"force segmented curves position",
         [](ParticleSystemModules& m)
         {
             // The rising line again, in four keys: too many for the
             // polynomial form, so the closed form goes by segments.
             m.force.SetEnabled(true);
             m.force.x.Reset(kMinMaxCurveTwoCurves, 3.0f);
             m.force.y.Reset(kMinMaxCurveTwoCurves, 0.0f);
             m.force.z.Reset(kMinMaxCurveTwoCurves, 0.0f);
             const Keyframe keys[4] = {Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f / 3.0f, 1.0f / 3.0f, 1.0f, 1.0f),
                                       Keyframe(2.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f),
                                       Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};
             m.force.x.GetMaxCurve().curve.Assign(keys, keys + 4);
             m.force.x.GetMinCurve().curve.Assign(keys, keys + 4);
             m.force.x.UpdatePolynomialCache();
             EXPECT_FALSE(m.force.x.IsPolynomialCacheValid());
         },
         [](const ParticleBuffer& p, size_t i) { return p.position[0][i]; }, 0.06f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto make = [&](bool procedural)
        {
            ParticleSystem* system = MakeEmitter(5.0f, 2.0f, false);
            system->GetSettings().randomSeed = 99;
            c.enable(system->GetModules());
            system->GetModules().collision.SetEnabled(!procedural);
            return system;
        };
        ParticleSystem* fast = make(true);
        ASSERT_TRUE(fast->CanSimulateProcedurally());
        ParticleSystem* stepped = make(false);
        fast->Simulate(3.0f, true, true);
        stepped->Simulate(3.0f, true, true);
        ASSERT_TRUE(fast->GetState().isProcedural);
        ASSERT_GE(fast->GetParticleCount(), 18u);
        ASSERT_NEAR(double(stepped->GetParticleCount()), double(fast->GetParticleCount()), 1.0);
        // The values youngest first; a particle at the very end of its
        // life may be on one side only.
        const auto byAge = [&](ParticleSystem& s)
        {
            const ParticleBuffer& p = s.GetParticles();
            std::vector<std::pair<float, float>> v;
            for (size_t i = 0; i < s.GetParticleCount(); ++i)
                v.emplace_back(p.agePercent[i], c.value(p, i));
            std::sort(v.begin(), v.end());
            return v;
        };
        const std::vector<std::pair<float, float>> f = byAge(*fast), t = byAge(*stepped);
        for (size_t i = 0; i < std::min(f.size(), t.size()); ++i)
            EXPECT_NEAR(t[i].second, f[i].second, c.tolerance) << i << " at age " << f[i].first << "%";
        objects.DeleteAll();
    }
}

} // namespace fast_forward_tests
