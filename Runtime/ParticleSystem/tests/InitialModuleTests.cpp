#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/core/modules/IPhysics.h"
#include "tests/support/LogCapture.h"

namespace initial_module_tests
{
// Answers -10 where the built-in default is -9.81, so a result shows which source was used.
struct FakePhysics : IPhysics
{
    void GetGravity(float gravity[3]) override
    {
        gravity[0] = 0.0f;
        gravity[1] = -10.0f;
        gravity[2] = 0.0f;
    }
};

// A buffer with n particles added through the aligned block and started.
std::unique_ptr<ParticleBuffer> Started(InitialModule& module, size_t n, const Matrix4x4f& emitter, bool threeD = false)
{
    auto owned = std::make_unique<ParticleBuffer>();
    ParticleBuffer& particles = *owned;
    if (threeD)
    {
        particles.Enable3DSize();
        particles.Enable3DRotation();
    }
    // The optional arrays are enabled before the block is prepared, so that they exist when Start
    // fills the new particles.
    particles.EnableAxisOfRotation();
    ParticleSystemSettings settings;
    // Start writes from block.first on, between PrepareAdd and CompleteAdd; the order of the three
    // calls matters.
    const ParticleBuffer::AddBlock block = particles.PrepareAdd(n, 1000);
    module.Start(settings, particles, emitter, block.first, 1.0f);
    particles.CompleteAdd(block);
    return owned;
}

// Packs through memory, so r is the first byte whatever the machine's byte order, and the result
// compares directly with a stored particle colour.
UInt32 Rgba(UInt8 r, UInt8 g, UInt8 b, UInt8 a)
{
    const UInt8 bytes[4] = {r, g, b, a};
    UInt32 packed;
    std::memcpy(&packed, bytes, 4);
    return packed;
}

class InitialModuleTest : public ::testing::Test
{
protected:
    // The warning is logged once per process until this flag is cleared. Without the reset, an
    // earlier test could use it up and the count of one would fail.
    void SetUp() override { InitialModuleGravityWarningLogged() = false; }
    // The fakes are locals of the test bodies, so the registered pointer must not be left for the
    // next test to call.
    void TearDown() override { SetPhysicsModule(nullptr); }
    Matrix4x4f identity = []
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }();
};

TEST_F(InitialModuleTest, GravityComesFromPhysicsOrTheDefaultWithOneWarning)
{
    InitialModule module;
    // The scalar is 0 and the minimum 3: gravity is zero although the minimum is not.
    module.gravityModifier.Reset(kMinMaxCurveTwoConstants, 0.0f);
    module.gravityModifier.SetMinScalar(3.0f);
    LogCapture log;
    EXPECT_EQ(Vector3f(0, 0, 0), module.GetGravity());
    module.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    InitialModule other;
    // A modifier of 2 still returns -9.81. GetGravity gives the plain gravity, and the factor
    // comes in when ApplyGravity uses it.
    other.gravityModifier.Reset(kMinMaxCurveConstant, 2.0f);
    EXPECT_EQ(Vector3f(0, -9.81f, 0), module.GetGravity());
    EXPECT_EQ(Vector3f(0, -9.81f, 0), other.GetGravity());
    EXPECT_EQ(1, log.CountMessages("the Physics Module is stripped, so using a default value  of 9.81m/sec/sec",
                                   kLogTypeWarning));
    FakePhysics physics;
    SetPhysicsModule(&physics);
    EXPECT_EQ(Vector3f(0, -10, 0), module.GetGravity());
}

TEST_F(InitialModuleTest, StartIsReproducibleFromTheSeedAndUsesTheEmitter)
{
    ParticleSystemSettings settings;
    settings.randomSeed = 1234;
    InitialModule a, b;
    for (InitialModule* m : {&a, &b})
    {
        // Started builds default settings of its own, so the seed 1234 reaches the draws through
        // this call and not through the settings used at the start.
        m->ResetSeed(settings);
        // Reset sets the mode and the upper constant, SetMinScalar the lower one: lifetimes fall
        // between 2 and 4.
        m->startLifetime.Reset(kMinMaxCurveTwoConstants, 4.0f);
        m->startLifetime.SetMinScalar(2.0f);
        m->startRotation.Reset(kMinMaxCurveTwoConstants, 1.0f);
    }
    Matrix4x4f emitter = identity;
    // Column 3 holds the translation, so each particle starts at x = 5.
    emitter.Get(0, 3) = 5.0f;
    emitter.Get(2, 2) = 3.0f; // the forward column is normalised
    const auto ownedA = Started(a, 6, emitter), ownedB = Started(b, 6, emitter);
    const ParticleBuffer &pa = *ownedA, &pb = *ownedB;
    ASSERT_EQ(6u, pa.GetCount());
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(pa.randomSeed[i], pb.randomSeed[i]);
        EXPECT_EQ(pa.invStartLifetime[i], pb.invStartLifetime[i]);
        EXPECT_EQ(pa.rotation[2][i], pb.rotation[2][i]);
        // The buffer keeps the reciprocal of the lifetime; the tolerance covers the rounding of
        // inverting it twice.
        EXPECT_GE(1.0f / pa.invStartLifetime[i], 2.0f - 1e-4f);
        EXPECT_LE(1.0f / pa.invStartLifetime[i], 4.0f + 1e-4f);
        EXPECT_EQ(5.0f, pa.position[0][i]);
        EXPECT_EQ(1.0f, pa.velocity[2][i]);
        EXPECT_EQ(0.0f, pa.agePercent[i]);
        EXPECT_EQ(Vector3f(0, 0, 1),
                  Vector3f(pa.axisOfRotation[0][i], pa.axisOfRotation[1][i], pa.axisOfRotation[2][i]));
    }
    EXPECT_NE(pa.randomSeed[0], pa.randomSeed[1]);
}

TEST_F(InitialModuleTest, RotationDirectionChanceNegatesTheSameParticles)
{
    // Each call builds a new module from seed 99, so two calls with the same chance must give
    // identical lists. The rotations are copied out because the buffer dies with the call.
    const auto rotations = [&](float chance)
    {
        InitialModule module;
        module.startRotation.Reset(kMinMaxCurveConstant, 0.5f);
        module.randomizeRotationDirection = chance;
        ParticleSystemSettings settings;
        settings.randomSeed = 99;
        module.ResetSeed(settings);
        const auto particles = Started(module, 64, identity);
        return std::vector<float>(particles->rotation[2].begin(), particles->rotation[2].end());
    };
    for (float r : rotations(0.0f))
        EXPECT_EQ(0.5f, r);
    for (float r : rotations(1.0f))
        EXPECT_EQ(-0.5f, r);
    const std::vector<float> half = rotations(0.5f);
    const long negative = std::count(half.begin(), half.end(), -0.5f);
    // About 32 of the 64 are expected to turn negative. The wide bounds check that the chance has
    // an effect, not its exact share.
    EXPECT_GT(negative, 16);
    EXPECT_LT(negative, 48);
    EXPECT_EQ(half, rotations(0.5f));
}

TEST_F(InitialModuleTest, InheritedValuesScaleColourSizeAndAxis)
{
    // Colours multiply by channel. In the second case green is 128 * 128 / 255 = 64.25, stored as
    // 64, while red and alpha stay 128 because the inherited channel is 255.
    const struct
    {
        ColorRGBA start;
        UInt32 inherited;
        UInt32 expected;
    } cases[] = {
        {ColorRGBA(1, 1, 1, 1), Rgba(255, 128, 0, 255), Rgba(255, 128, 0, 255)},
        {ColorRGBA(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f), Rgba(255, 128, 0, 255),
         Rgba(128, 64, 0, 128)},
    };
    for (const auto& c : cases)
    {
        InitialModule module;
        module.startColor.maxColor = c.start;
        module.SetInheritedProperties(c.inherited, Vector3f(2, 1, 1), Vector3f(0, 0, 1), Vector3f(0, 2, 0));
        // The 3D arrays are enabled here because the checks below read size and rotation on axes
        // other than the default one.
        const auto owned = Started(module, 1, identity, true);
        const ParticleBuffer& particles = *owned;
        EXPECT_EQ(c.expected, particles.color[0]);
        EXPECT_EQ(2.0f, particles.size[0][0]);
        // Without size3D the other axes take the unscaled start size.
        EXPECT_EQ(1.0f, particles.size[1][0]);
        EXPECT_EQ(1.0f, particles.rotation[2][0]);
        EXPECT_EQ(0.0f, particles.rotation[0][0]);
        // The inherited axis (0, 2, 0) is stored with its length; it is not normalised.
        EXPECT_EQ(2.0f, particles.axisOfRotation[1][0]);
    }
}

TEST_F(InitialModuleTest, ApplyGravityAddsGravityTimesTheStepAndClearsAccumulators)
{
    FakePhysics physics;
    SetPhysicsModule(&physics);
    InitialModule module;
    module.gravityModifier.Reset(kMinMaxCurveConstant, 0.5f);
    const auto owned = Started(module, 5, identity);
    ParticleBuffer& particles = *owned;
    // Enabled after the start, so the array is there to be filled with values that the call must
    // clear.
    particles.EnableAngularVelocity();
    for (size_t i = 0; i < 5; ++i)
    {
        particles.animatedVelocity[1][i] = 3.0f;
        particles.angularVelocity[2][i] = 1.0f;
    }
    ParticleSystemSettings settings;
    settings.moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    ParticleSystemState state;
    // One step for each particle in a group of four. With gravity -10 and modifier 0.5, particle 0
    // gains -10 * 0.5 * 0.1 = -0.5 and particle 1, with a step of 0.2, gains -1. Particle 4 begins
    // the next group and is back at 0.1.
    const float dt[4] = {0.1f, 0.2f, 0.1f, 0.1f};
    module.ApplyGravity(settings, state, particles, 0, 5, dt, true);
    EXPECT_FLOAT_EQ(-0.5f, particles.velocity[1][0]);
    EXPECT_FLOAT_EQ(-1.0f, particles.velocity[1][1]);
    EXPECT_FLOAT_EQ(-0.5f, particles.velocity[1][4]);
    EXPECT_EQ(0.0f, particles.animatedVelocity[1][3]);
    EXPECT_EQ(0.0f, particles.angularVelocity[2][4]);
}

// The module inside a particle system's stored form.
template <int kVersion> struct StoredModule
{
    // This value and the next two lie out of range: 0.01 is raised to 0.05, -5 to 0, and 3 is
    // lowered to 1.
    float lifetimeScalar = 0.01f;
    SInt32 maxNumParticles = -5;
    float rotationChance = 3.0f;
    float gravity = 0.5f;
    float inheritVelocity = 0.3f;
    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version tells the reader which form of gravityModifier to expect.
        transfer.SetVersion(kVersion);
        MinMaxCurve lifetime;
        lifetime.Reset(kMinMaxCurveConstant, lifetimeScalar);
        transfer.Transfer(lifetime, "startLifetime");
        transfer.Transfer(rotationChance, "randomizeRotationDirection");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        // Stored as a plain float, where the current form has a curve. Reading version 1 turns it
        // into a constant curve of the same value.
        transfer.Transfer(gravity, "gravityModifier");
    }
};

TEST_F(InitialModuleTest, StoredValuesAreClampedAndOlderFormsConverted)
{
    StoredModule<1> old;
    InitialModule module;
    settings_test::ReadThroughTypeTree(old, module);
    module.CheckConsistency();
    EXPECT_EQ(0.05f, module.startLifetime.GetScalar());
    EXPECT_EQ(0, module.maxNumParticles);
    EXPECT_EQ(1.0f, module.randomizeRotationDirection);
    EXPECT_EQ(0.3f, module.inheritVelocity);
    EXPECT_EQ(kMinMaxCurveConstant, module.gravityModifier.GetMode());
    EXPECT_EQ(0.5f, module.gravityModifier.GetScalar());
    EXPECT_TRUE(module.GetEnabled());

    // Version 3 reads the curve; the legacy value is not read.
    InitialModule current;
    current.gravityModifier.Reset(kMinMaxCurveConstant, 0.25f);
    const std::vector<UInt8> written = settings_test::WriteStructure(current);
    InitialModule back;
    // Switched off first, so that the enabled state seen below must come from the read.
    back.SetEnabled(false);
    settings_test::ReadStructure<BinaryReadTransfer>(back, written);
    EXPECT_TRUE(back.GetEnabled());
    EXPECT_EQ(0.25f, back.gravityModifier.GetScalar());
    EXPECT_EQ(0.0f, back.inheritVelocity);
}
} // namespace initial_module_tests
