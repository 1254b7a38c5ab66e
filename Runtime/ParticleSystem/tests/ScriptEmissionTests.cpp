#include <cstring>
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
        // The set position stays (no shape), the set size is kept, the
        // lifetime is cut to the start lifetime.
        EXPECT_EQ(7.0f, p.position[0][i]) << i;
        EXPECT_EQ(2.0f, p.size[1][i]) << i;
        EXPECT_NEAR(1.0f / 5.0f, p.invStartLifetime[i], 1e-6f) << i;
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
