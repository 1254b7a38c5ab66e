/*
 * Checks the constant, curve and wind forces on particles by running the modules on small buffers
 * and comparing velocities and positions with values worked out by hand. For ForceModule, Update
 * adds force times step to the velocity, while IntegrateProcedural gets velocity and displacement
 * straight from a particle's age. ExternalForcesModule works in stages: BuildWindZoneTable samples
 * the zones into the update context, Update reads that table along with the settings and state the
 * context points to, and ReleaseWindZoneTable clears it. The last test takes both modules through
 * serialization and their property bindings.
 */
#include <gtest/gtest.h>

#include "Runtime/Misc/WindZone.h"
#include "Runtime/ParticleSystem/ForceModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"
#include "tests/support/SceneWorld.h"

namespace force_module_tests
{
using particle_module_test::MakeParticles;

Vector3f Velocity(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
}
// Update takes its step as four floats, one per lane of a group of four particles; the tests give
// all lanes the same step.
void Fill(float out[4], float v)
{
    for (int k = 0; k < 4; ++k)
        out[k] = v;
}

TEST(ForceModule, XsModePicksTheKernelAndSpaceChangesRotateTheForce)
{
    float dt[4];
    Fill(dt, 0.5f);
    // x constant, y and z curves: all three read their scalars.
    ForceModule module;
    module.x.Reset(kMinMaxCurveConstant, 2.0f);
    module.y.Reset(kMinMaxCurveCurve, 4.0f);
    module.z.Reset(kMinMaxCurveCurve, -6.0f);
    ParticleBuffer particles;
    MakeParticles(particles, 5);
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 5, dt);
    // Scalar times the 0.5 step: 2, 4 and -6 become 1, 2 and -3, with no curve read even for y and
    // z. Index 4 is the first particle past a full group of four, so the remainder of the range is
    // covered too.
    EXPECT_EQ(Vector3f(1, 2, -3), Velocity(particles, 4));

    // x in curve mode: y's rising line is read at the age; a constant z is
    // its flat scalar.
    ForceModule curves;
    curves.x.Reset(kMinMaxCurveCurve, 2.0f);
    curves.y.Reset(kMinMaxCurveCurve, 4.0f);
    curves.z.Reset(kMinMaxCurveConstant, 1.0f);
    // Update adds to the velocity already there, so the buffer is made afresh before a case that
    // expects the result of a single step.
    MakeParticles(particles, 1);
    particles.agePercent[0] = 50.0f;
    curves.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 1, dt);
    // At half the life the rising line reads 0.5, so x is 2 x 0.5 x 0.5 = 0.5 and y is 4 x 0.5 x
    // 0.5 = 1. The constant z skips the age factor: 1 x 0.5 = 0.5.
    EXPECT_TRUE(CompareApproximately(Vector3f(0.5f, 1.0f, 0.5f), Velocity(particles, 0), 1e-5f));

    // A world simulation with a local force turns it by simulation to world.
    ParticleSystemSettings world;
    world.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    ParticleSystemState state;
    state.simulationToWorld.SetScale(Vector3f(1, 3, 1));
    // Drops the y and z curves of the first case; without this the old z force of -6 would still
    // show in the result.
    module.Reset();
    module.y.Reset(kMinMaxCurveConstant, 1.0f);
    MakeParticles(particles, 1);
    module.Update(world, state, particles, 0, 1, dt);
    // The scale of 3 on y acts on the force: 1 x 3 x 0.5 = 1.5. Below, with the force already in
    // world space, the matrix is left out and 0.5 remains.
    EXPECT_EQ(Vector3f(0, 1.5f, 0), Velocity(particles, 0));
    module.inWorldSpace = true; // both world: unchanged
    MakeParticles(particles, 1);
    module.Update(world, state, particles, 0, 1, dt);
    EXPECT_EQ(Vector3f(0, 0.5f, 0), Velocity(particles, 0));
}

TEST(ForceModule, RandomFactorsFixedPerParticleOrDrawnPerStep)
{
    float dt[4];
    Fill(dt, 1.0f);
    ForceModule module;
    module.x.Reset(kMinMaxCurveTwoConstants, 1.0f);
    module.x.SetMinScalar(0.0f);
    ParticleBuffer particles;
    MakeParticles(particles, 6);
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 6, dt);
    float r[3];
    // The factors come from the particle's own seed and the force stream, one draw per axis with x
    // first. Between the constants 0 and 1 and over a step of 1, the velocity gained on x is the
    // draw itself.
    ParticleRandomDraws(particles.randomSeed[5], kParticleStreamForce, r, 3);
    EXPECT_FLOAT_EQ(r[0], particles.velocity[0][5]);
    module.Update(ParticleSystemSettings(), ParticleSystemState(), particles, 0, 6, dt);
    // The seed has not changed, so the second step draws the same factor and the velocity doubles.
    EXPECT_FLOAT_EQ(2.0f * r[0], particles.velocity[0][5]);

    // Per frame: three steps of the stream per group of four.
    module.randomizePerFrame = true;
    ParticleSystemSettings settings;
    settings.randomSeed = 77;
    // Loads the module's own stream from the settings' seed. It has to come before Update, or the
    // stream would not line up with the reference seeded with the same 77.
    module.ResetSeed(settings);
    XorshiftRandom4 reference;
    reference.Seed(77);
    MakeParticles(particles, 6);
    module.Update(settings, ParticleSystemState(), particles, 0, 6, dt);
    float lanes[3][4];
    // Six particles make two groups, and the second pass overwrites the first, so lanes ends up
    // holding the draws of particles 4 to 7. Particle 5 is therefore lane 1.
    for (int group = 0; group < 2; ++group)
        for (float(&lane)[4] : lanes)
            reference.GetFloat4(lane);
    EXPECT_FLOAT_EQ(lanes[0][1], particles.velocity[0][5]);
    // Equal state shows that the module drew as often as the reference: three times per group,
    // though y and z have no random range here, and also for the group that is only half full.
    EXPECT_EQ(reference.w[2], module.frameRandom.w[2]);
    const float first = particles.velocity[0][5];
    module.Update(settings, ParticleSystemState(), particles, 0, 6, dt);
    // Taking the first step's gain off the sum leaves the second step's gain, which must come from
    // a new draw.
    EXPECT_NE(first, particles.velocity[0][5] - first);
}

TEST(ForceModule, ProceduralIntegralsAndBoundsExpansion)
{
    ForceModule module;
    module.y.Reset(kMinMaxCurveConstant, 4.0f);
    Vector3f lo, hi;
    Matrix4x4f identity;
    identity.SetIdentity();
    module.GetBoundsExpansion(lo, hi, identity, 2.0f);
    EXPECT_EQ(Vector3f(0, 0, 0), lo);
    // The farthest a particle gets in a lifetime of 2 under a force of 4: 0.5 x 4 x 2 x 2 = 8.
    EXPECT_EQ(Vector3f(0, 8, 0), hi);
    // In world space the box goes through world to simulation.
    module.inWorldSpace = true;
    Matrix4x4f swap;
    swap.SetZero();
    // A matrix that exchanges x and y, so the 8 on y has to come out on x.
    swap.Get(0, 1) = swap.Get(1, 0) = swap.Get(2, 2) = swap.Get(3, 3) = 1.0f;
    module.GetBoundsExpansion(lo, hi, swap, 2.0f);
    EXPECT_TRUE(CompareApproximately(Vector3f(8, 0, 0), hi, 1e-5f));
    module.inWorldSpace = false;

    // One second into a two-second life under 4 on y: v 4, displacement 2.
    ParticleBuffer particles;
    MakeParticles(particles, 1);
    particles.agePercent[0] = 50.0f;
    particles.invStartLifetime[0] = 0.5f;
    module.IntegrateProcedural(ParticleSystemSettings(), ParticleSystemState(), particles);
    EXPECT_FLOAT_EQ(4.0f, particles.velocity[1][0]);
    EXPECT_FLOAT_EQ(2.0f, particles.position[1][0]);
    // A curve (the line 0..4 over the life) integrates through its polynomial.
    ForceModule curve;
    curve.x.Reset(kMinMaxCurveCurve, 4.0f);
    MakeParticles(particles, 1);
    particles.agePercent[0] = 100.0f;
    particles.invStartLifetime[0] = 1.0f;
    curve.IntegrateProcedural(ParticleSystemSettings(), ParticleSystemState(), particles);
    // The life is one second and the force at time t is 4t, so the velocity is 2t² = 2 and the
    // displacement 4t³/6 = 0.667 at the end.
    EXPECT_NEAR(2.0f, particles.velocity[0][0], 1e-5f);
    EXPECT_NEAR(4.0f / 6.0f, particles.position[0][0], 1e-5f);
}

class ExternalForcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        // The table goes first, while the zones it was built from still exist, then the objects,
        // then the object world. Tests that have already released the table come through here
        // again, so releasing must also work on an emptied context.
        ExternalForcesModule::ReleaseWindZoneTable(context);
        factory.DeleteAll();
        StopObjectWorld();
    }

    WindZone* MakeZone(int mode, const Vector3f& position, float radius, float main)
    {
        GameObject* go = factory.Make("zone");
        go->GetTransform()->SetPosition(position);
        WindZone* zone = CreateObject<WindZone>();
        go->AddComponentInternal(zone);
        zone->SetMode(mode);
        zone->SetRadius(radius);
        zone->SetWindMain(main);
        // Without a pulse the sampled strength is the main wind alone, which keeps the expected
        // values simple.
        zone->SetWindPulseMagnitude(0.0f);
        return zone;
    }

    GameObjectFactory factory;
    ParticleSystemSettings settings;
    ParticleSystemState state;
    // Holds pointers to the two members above, so a test can change settings or bounds after
    // building the table and the next Update sees it.
    ParticleSystemUpdateContext context{nullptr, &settings, &state};
};

TEST_F(ExternalForcesTest, DirectionalAndSphericalZones)
{
    settings.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    WindZone* zones[] = {MakeZone(WindZone::kDirectional, Vector3f(5, 5, 5), 1.0f, 2.0f),
                         MakeZone(WindZone::kSpherical, Vector3f(0, 0, 0), 4.0f, 1.0f), nullptr};
    ExternalForcesModule::BuildWindZoneTable(context, zones, 3, 0.0);
    // The null entry is passed over and takes up no place in the table.
    ASSERT_EQ(2u, context.windZoneCount);
    const WindZoneSample* table = static_cast<const WindZoneSample*>(context.windZones);
    EXPECT_EQ(5.0f, table[0].position[1]);
    EXPECT_EQ(1.0f, table[0].direction[2]);
    EXPECT_EQ(2.0f, table[0].strength);

    ExternalForcesModule module;
    module.multiplier = 0.5f;
    ParticleBuffer particles;
    MakeParticles(particles, 3);
    particles.position[0][1] = 2.0f; // half the sphere's radius
    // The bounds are set by hand because Update tests spheres against these stored values rather
    // than measuring the buffer.
    state.boundsMin = Vector3f(-1, -1, -1);
    state.boundsMax = Vector3f(3, 1, 1);
    float dt[4];
    Fill(dt, 1.0f);
    module.Update(context, particles, 0, 3, dt);
    // Directional: 2 x 0.5 along z. Spherical: the centre particle gets
    // nothing, the one at half radius 3/4 of 0.5 toward the centre.
    EXPECT_EQ(Vector3f(0, 0, 1), Velocity(particles, 0));
    // Particle 1 is 2 away in a sphere of radius 4, and 1 - (2/4)² = 3/4, times the multiplier 0.5
    // gives 0.375. The directional zone adds its full 1 on z although the particle lies far
    // outside that zone's radius.
    EXPECT_TRUE(CompareApproximately(Vector3f(-0.375f, 0, 1), Velocity(particles, 1), 1e-6f));

    // A sphere that misses the bounds is skipped.
    state.boundsMin = Vector3f(10, 10, 10);
    state.boundsMax = Vector3f(11, 11, 11);
    MakeParticles(particles, 3);
    // The particle is still well inside the sphere, so a missing x component can only come from
    // the bounds test.
    particles.position[0][1] = 2.0f;
    module.Update(context, particles, 0, 3, dt);
    EXPECT_EQ(Vector3f(0, 0, 1), Velocity(particles, 1));

    // A disabled zone is not in the table; the pulse scales the strength.
    zones[1]->SetEnabled(false);
    zones[0]->SetWindPulseMagnitude(1.0f);
    zones[0]->SetWindPulseFrequency(1.0f);
    ExternalForcesModule::BuildWindZoneTable(context, zones, 3, 0.0);
    ASSERT_EQ(1u, context.windZoneCount);
    // At time 0 with magnitude 1 the pulse factor is 3 x 0.333 + 1 = 1.999, so a main wind of 2 is
    // sampled as 3.998.
    EXPECT_FLOAT_EQ(2.0f * (3.0f * 0.333f + 1.0f), static_cast<const WindZoneSample*>(context.windZones)->strength);
    ExternalForcesModule::ReleaseWindZoneTable(context);
    EXPECT_EQ(nullptr, context.windZones);
    EXPECT_EQ(0u, context.windZoneCount);
}

// Particles take a stored mode other than 0 and 1 as no wind at all, while
// the zone's own wind force (the one trees bend under) still takes it as a
// sphere.
TEST_F(ExternalForcesTest, ModesOtherThanDirectionalAndSphericalAreSkipped)
{
    settings.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    const struct
    {
        int mode;
        Vector3f velocity;
    } cases[] = {{WindZone::kSpherical, Vector3f(-0.75f, 0, 0)}, {2, Vector3f(0, 0, 0)}, {-1, Vector3f(0, 0, 0)}};
    // The spherical case is the control: 3/4 of strength 1 toward the centre, with the multiplier
    // left at its default, gives -0.75.
    for (const auto& c : cases)
    {
        WindZone* zones[] = {MakeZone(c.mode, Vector3f(0, 0, 0), 4.0f, 1.0f)};
        ExternalForcesModule::BuildWindZoneTable(context, zones, 1, 0.0);
        // A zone of an unknown mode still gets its table entry; it is Update that passes over it.
        ASSERT_EQ(1u, context.windZoneCount);
        ExternalForcesModule module;
        ParticleBuffer particles;
        MakeParticles(particles, 1);
        particles.position[0][0] = 2.0f;
        state.boundsMin = Vector3f(-1, -1, -1);
        state.boundsMax = Vector3f(3, 1, 1);
        float dt[4];
        Fill(dt, 1.0f);
        module.Update(context, particles, 0, 1, dt);
        EXPECT_TRUE(CompareApproximately(c.velocity, Velocity(particles, 0), 1e-6f)) << c.mode;
        AABB bounds(Vector3f(2, 0, 0), Vector3f(0, 0, 0));
        // The box is a point at x = 2. This force points away from the centre, the opposite sign
        // to the velocity the particles get from the sphere.
        const Vector4f force = zones[0]->ComputeWindForce(bounds, 0.0f);
        // Along the line to the box, not along the zone's forward axis.
        EXPECT_GT(force.x, 0.0f) << c.mode;
        EXPECT_EQ(0.0f, force.z) << c.mode;
        ExternalForcesModule::ReleaseWindZoneTable(context);
    }
}

TEST(ForceModuleTransfer, RoundTripsAndProperties)
{
    ForceModule force;
    force.SetEnabled(true);
    force.z.Reset(kMinMaxCurveTwoConstants, 3.0f);
    force.randomizePerFrame = true;
    particle_module_test::ReadThroughEveryReader(force,
                                                 [](const ForceModule& read, const char* reader)
                                                 {
                                                     EXPECT_TRUE(read.GetEnabled()) << reader;
                                                     EXPECT_EQ(kMinMaxCurveTwoConstants, read.z.GetMode()) << reader;
                                                     EXPECT_TRUE(read.randomizePerFrame) << reader;
                                                     // Left at its default beside a flag that is set, so
                                                     // a reader that mixed up the two would show.
                                                     EXPECT_FALSE(read.inWorldSpace) << reader;
                                                 });
    force.Reset();
    EXPECT_TRUE(force.GetEnabled()); // reset leaves the flag
    ExternalForcesModule external;
    // A negative multiplier must come back as it is, not clamped to zero.
    external.multiplier = -2.0f;
    particle_module_test::ReadThroughEveryReader(external, [](const ExternalForcesModule& read, const char* reader)
                                                 { EXPECT_EQ(-2.0f, read.multiplier) << reader; });

    ForceModulePropertyBindings bindings;
    EXPECT_EQ(5, bindings.GetCount());
    bindings.SetFloatValue(force, bindings.FindIndex("ForceModule.randomizePerFrame"), 0.5f);
    // 0.5 counts as true, so the float is not cut down to an integer before it becomes a flag.
    EXPECT_TRUE(force.randomizePerFrame);
    bindings.SetFloatValue(force, bindings.FindIndex("ForceModule.y.scalar"), 6.0f);
    EXPECT_EQ(6.0f, force.y.GetScalar());
    ExternalForcesModulePropertyBindings externalBindings;
    externalBindings.SetFloatValue(external, externalBindings.FindIndex("ExternalForcesModule.multiplier"), 3.0f);
    // Written by name and read back by position, which also pins the multiplier to index 1 of
    // these bindings.
    EXPECT_EQ(3.0f, externalBindings.GetFloatValue(external, 1));
}
} // namespace force_module_tests
