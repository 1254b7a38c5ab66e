#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"

namespace script_emission_tests
{
class ScriptEmissionWorld : public ParticleWorld
{
protected:
    // A stopped system with a box shape and start lifetime 5.
    ParticleSystem* MakeStopped()
    {
        ParticleSystem* system = MakeSystem();
        ParticleSystemModules& m = system->GetModules();
        m.shape.type = ShapeModule::kBox;
        m.initial.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
        m.initial.startSpeed.Reset(kMinMaxCurveConstant, 2.0f);
        system->Stop(kParticleSystemStopEmittingAndClear);
        return system;
    }
};

TEST_F(ScriptEmissionWorld, EmitOnAStoppedSystemPlaysWithItsOwnEmissionStopped)
{
    ParticleSystem* system = MakeStopped();
    for (int nothing : {0, -3})
    {
        system->Emit(nothing);
        EXPECT_TRUE(system->IsStopped());
        EXPECT_EQ(0u, system->GetParticleCount());
    }
    system->Emit(5);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_FALSE(system->IsEmitting());
    ASSERT_EQ(5u, system->GetParticleCount());
    const ParticleBuffer& p = system->GetParticles();
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(0.0f, p.agePercent[i]) << i;
}

TEST_F(ScriptEmissionWorld, EmitWithParamsAppliesOnlyTheFlaggedOverrides)
{
    ParticleSystem* system = MakeStopped();
    ParticleSystemEmitParams params;
    std::memset(&params.m_Particle, 0, sizeof(params.m_Particle));
    params.m_Particle.position[0] = 7.0f;
    params.m_Particle.startSize[0] = 1.0f;
    params.m_Particle.startSize[1] = 2.0f;
    params.m_Particle.startSize[2] = 1.0f;
    params.m_Particle.remainingLifetime = params.m_Particle.startLifetime = 50.0f;
    params.m_Particle.startColor[0] = 10;
    params.m_PositionSet = true;
    params.m_StartSizeSet = true;
    params.m_StartLifetimeSet = true;
    system->EmitWithParams(params, 3);
    ASSERT_EQ(3u, system->GetParticleCount());
    const ParticleBuffer& p = system->GetParticles();
    EXPECT_TRUE(system->GetState().preventCulling);
    EXPECT_TRUE(p.uses3DSize);
    for (size_t i = 0; i < 3; ++i)
    {
        // The set position stays (no shape), the set size and lifetime are
        // kept (the main module's 5 does not bound a supplied one).
        EXPECT_EQ(7.0f, p.position[0][i]) << i;
        EXPECT_EQ(2.0f, p.size[1][i]) << i;
        EXPECT_NEAR(1.0f / 50.0f, p.invStartLifetime[i], 1e-6f) << i;
        EXPECT_EQ(0.0f, p.agePercent[i]) << i;
        // The colour was not flagged: the main module's white.
        EXPECT_EQ(0xFFFFFFFFu, p.color[i]) << i;
    }
    // With the shape applied to the position, the box moves them.
    params.m_ApplyShapeToPosition = true;
    system->Clear();
    system->EmitWithParams(params, 4);
    ASSERT_EQ(4u, system->GetParticleCount());
    int moved = 0;
    for (size_t i = 0; i < 4; ++i)
        moved += p.position[0][i] != 7.0f ? 1 : 0;
    EXPECT_GT(moved, 0);
}
} // namespace script_emission_tests

namespace script_emission_tests
{
// Each record's remaining lifetime is bounded by its own start lifetime, not
// by the main module's scalar (5 here).
TEST_F(ScriptEmissionWorld, ScriptedLifetimesAreBoundedByTheirOwnStart)
{
    const struct
    {
        const char* name;
        float start, remaining;
        bool set;
        float expectedStart, expectedAge;
    } cases[] = {
        {"a longer supplied lifetime", 50.0f, 50.0f, true, 50.0f, 0.0f},
        // A supplied lifetime starts whole, whatever remaining says.
        {"a supplied remaining above its start", 8.0f, 20.0f, true, 8.0f, 0.0f},
        {"a supplied remaining below its start", 8.0f, 2.0f, true, 8.0f, 0.0f},
        // Unset: the main module's curve, 5 times a key of 3.
        {"a module lifetime above its scalar", 0.0f, 0.0f, false, 15.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        ParticleSystem* system = MakeStopped();
        const AnimationCurve::Keyframe key(0.0f, 3.0f, 0.0f, 0.0f);
        MinMaxCurve& lifetime = system->GetModules().initial.startLifetime;
        lifetime.Reset(kMinMaxCurveCurve, 5.0f);
        lifetime.GetMaxCurve().curve.Assign(&key, &key + 1);
        lifetime.GetMaxCurve().curve.InvalidateCache();
        lifetime.UpdatePolynomialCache();
        ParticleSystemEmitParams params{};
        params.m_Particle.startLifetime = c.start;
        params.m_Particle.remainingLifetime = c.remaining;
        params.m_StartLifetimeSet = c.set;
        system->EmitWithParams(params, 2);
        ASSERT_EQ(2u, system->GetParticleCount()) << c.name;
        const ParticleBuffer& p = system->GetParticles();
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_NEAR(1.0f / c.expectedStart, p.invStartLifetime[i], 1e-6f) << c.name;
            EXPECT_NEAR(c.expectedAge, p.agePercent[i], 1e-4f) << c.name;
        }
    }
}

// A scripted start lifetime below 0 (or not a number) ends at the next
// step, emitted with parameters or set as particles.
TEST_F(ScriptEmissionWorld, AScriptedLifetimeBelowZeroEndsAtTheNextStep)
{
    for (float start : {-2.0f, std::numeric_limits<float>::quiet_NaN()})
        for (bool asParticles : {false, true})
        {
            ParticleSystem* system = MakeStopped();
            ParticleSystemEmitParams params{};
            params.m_Particle.startLifetime = params.m_Particle.remainingLifetime = start;
            params.m_StartLifetimeSet = true;
            if (asParticles)
            {
                system->Emit(3);
                std::vector<ParticleRecord> records(3, params.m_Particle);
                system->SetParticles(records.data(), records.size());
            }
            else
                system->EmitWithParams(params, 3);
            ASSERT_EQ(3u, system->GetParticleCount()) << start << asParticles;
            system->Simulate(0.1f, false, false);
            EXPECT_EQ(0u, system->GetParticleCount()) << start << asParticles;
        }
}

TEST_F(ScriptEmissionWorld, ScriptEmissionPlacesOnTheShapeFromTheSystemsSeed)
{
    // Each call seeds the shape's draws from the system's seed: the same
    // call twice places the particles alike.
    ParticleSystem* system = MakeStopped();
    system->GetSettings().autoRandomSeed = false;
    system->GetSettings().randomSeed = 77;
    ParticleSystemEmitParams params;
    std::memset(&params.m_Particle, 0, sizeof(params.m_Particle));
    std::vector<float> first;
    for (int round = 0; round < 2; ++round)
    {
        system->Clear();
        system->EmitWithParams(params, 4);
        ASSERT_EQ(4u, system->GetParticleCount());
        const ParticleBuffer& p = system->GetParticles();
        for (size_t i = 0; i < 4; ++i)
            for (int a = 0; a < 3; ++a)
            {
                if (round == 0)
                    first.push_back(p.position[a][i]);
                else
                    EXPECT_EQ(first[i * 3 + size_t(a)], p.position[a][i]) << i << " " << a;
            }
    }
    EXPECT_NE(first[0], first[3]);
}
} // namespace script_emission_tests
