// The legacy emitter and animator: emission, ageing, colour keys, growth,
// self-destruction and the per-frame pass, and their script members.

#include <algorithm>
#include <cmath>
#include <functional>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/LegacyParticleStatics.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleEmitter.h"
#include "Runtime/ParticleSystem/tests/ParticleScriptingFixture.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/CopySerialized.h"
#include "managed/engine/ParticleEmitter.h"

namespace legacy_particle_tests
{
// Places every new particle at the origin with the emitter's velocity and a
// lifetime of maxEnergy.
class TestLegacyEmitter : public ParticleEmitter
{
    // Makes the test class known to the type system, so that it can be created as a component like
    // a built-in emitter.
    REGISTER_CLASS(TestLegacyEmitter, ParticleEmitter);

public:
    TestLegacyEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}
    // Called after the array has grown. Only the entries from firstNew on may be written; those
    // before it are living particles. Energy and start energy are set equal, which puts the
    // particle at the beginning of its life.
    void SetupParticles(dynamic_array<LegacyParticle>& particles, const Vector3f& velocity, const Matrix3x3f&,
                        size_t firstNew) override
    {
        for (size_t i = firstNew; i < particles.size(); ++i)
        {
            LegacyParticle& p = particles[i];
            p.position = Vector3f(0, 0, 0);
            p.velocity = velocity;
            p.size = 1.0f;
            p.rotation = p.angularVelocity = 0.0f;
            p.energy = p.startEnergy = maxEnergy;
            p.color = 0xFFFFFFFFu;
        }
    }
};

// A particle with the given remaining and starting lifetime, placed on the x axis so that a test
// can tell particles apart by position. The fields not set here are zero.
LegacyParticle Particle(float energy, float startEnergy = 1.0f, float x = 0.0f)
{
    LegacyParticle p = {};
    p.position = Vector3f(x, 0, 0);
    p.size = 1.0f;
    p.energy = energy;
    p.startEnergy = startEnergy;
    return p;
}

// Alpha is the top byte of the packed colour.
UInt32 Alpha(UInt32 color)
{
    return color >> 24;
}

// The fixture has the same name as the LegacyParticles scope that holds the generators, so test
// bodies must write ::LegacyParticles to reach that one. It builds one game object with an emitter
// and an animator, while data stands for what the emitter hands to the animator in a frame.
class LegacyParticles : public ParticleScriptingWorld
{
protected:
    // The type has to be registered before SetUp can create an object of it.
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<TestLegacyEmitter>(registry, 9741); }
    void SetUp() override
    {
        ParticleScriptingWorld::SetUp();
        go = objects.Make("legacy");
        emitter = CreateObject<TestLegacyEmitter>();
        go->AddComponentInternal(emitter);
        animator = CreateObject<ParticleAnimator>();
        go->AddComponentInternal(animator);
        data.maxEnergy = 1.0f;
        data.maxParticleSize = 2.0f;
    }
    void TearDown() override
    {
        // Done before the base class takes the world down, while the emitter still exists.
        emitter->UpdateManagerState(false);
        ParticleScriptingWorld::TearDown();
    }

    GameObject* go = nullptr;
    TestLegacyEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
    // Passed to UpdateAnimator, which also writes its results here: the bounds and the grown
    // maximum size.
    LegacyParticleUpdateData data;
};

TEST_F(LegacyParticles, AnExpiredParticleIsReplacedByTheLastWhichAgesInTheSameFrame)
{
    dynamic_array<LegacyParticle> particles(kMemTempAlloc);
    particles.push_back(Particle(0.01f, 1.0f, 1.0f));
    particles.push_back(Particle(0.5f, 1.0f, 2.0f));
    particles.push_back(Particle(0.8f, 1.0f, 3.0f));
    // The first particle has 0.01 s left and dies in a step of 0.02. The last one moves into slot
    // 0 and is then aged there, 0.8 to 0.78. A loop that stepped past the slot after the swap
    // would leave it a frame behind.
    animator->UpdateAnimator(particles, data, 0.02f);
    ASSERT_EQ(2u, particles.size());
    EXPECT_EQ(3.0f, particles[0].position.x) << "the last took the slot";
    EXPECT_NEAR(0.78f, particles[0].energy, 1e-6f) << "and was aged";
    EXPECT_NEAR(0.48f, particles[1].energy, 1e-6f);
    EXPECT_EQ(3.0f, data.boundsMax.x);
    // The bounds cover the survivors at x = 3 and x = 2; the expired particle at x = 1 is not
    // counted.
    EXPECT_EQ(2.0f, data.boundsMin.x);
}

TEST_F(LegacyParticles, DefaultColourKeysRunFromFaintToOpaqueAndBack)
{
    // The five keys are spread evenly over the life. With a start energy of 1, an energy of 0.75
    // falls on key 1, 0.5 on key 2 and 0.25 on key 3.
    const struct
    {
        float energy;
        UInt32 alpha;
    } cases[] = {{0.5f, 255}, {0.25f, 180}, {0.75f, 180}};
    for (const auto& c : cases)
    {
        dynamic_array<LegacyParticle> particles(kMemTempAlloc);
        // The colour is taken after ageing, so one step is added in advance. The step 0.0625 is
        // exact in binary and the energy lands exactly on the key.
        particles.push_back(Particle(c.energy + 0.0625f));
        animator->UpdateAnimator(particles, data, 0.0625f);
        EXPECT_EQ(c.alpha, Alpha(particles[0].color)) << c.energy;
    }
    // At birth the key is clamped: key 1 blended 255/256 of the way to key 0.
    dynamic_array<LegacyParticle> born(kMemTempAlloc);
    born.push_back(Particle(1.0f + 1e-4f));
    animator->UpdateAnimator(born, data, 1e-4f);
    EXPECT_EQ(BlendLegacyColor(animator->colorAnimation[1], animator->colorAnimation[0], 255), born[0].color);
    EXPECT_EQ(10u, Alpha(born[0].color));
}

TEST_F(LegacyParticles, GrowthAndTheGrownMaximumFollowSizeGrow)
{
    // The size is multiplied by 1 + sizeGrow for a step of one second: the particle goes from 1 to
    // 2 and the maximum from 2 to 4.
    animator->sizeGrow = 1.0f;
    dynamic_array<LegacyParticle> particles(kMemTempAlloc);
    // A life of 5 s outlasts both steps of 1 s.
    particles.push_back(Particle(5.0f, 5.0f));
    animator->UpdateAnimator(particles, data, 1.0f);
    EXPECT_NEAR(2.0f, particles[0].size, 1e-5f);
    EXPECT_NEAR(4.0f, data.grownMaxParticleSize, 1e-5f);
    animator->sizeGrow = -0.5f;
    animator->UpdateAnimator(particles, data, 1.0f);
    EXPECT_NEAR(1.0f, particles[0].size, 1e-5f);
    // With a shrink of one half the particle falls back from 2 to 1, but the grown maximum does
    // not go below maxParticleSize, so it never understates the size of a newly emitted particle.
    EXPECT_EQ(data.maxParticleSize, data.grownMaxParticleSize);
}

TEST_F(LegacyParticles, AOneShotEmitterIsCappedAndTheUpdateWalksTheList)
{
    emitter->oneShot = true;
    // More than the cap allows, so the count after the first update shows the cap.
    emitter->minEmission = emitter->maxEmission = 30000.0f;
    // Ten seconds of life keep every particle alive through the short frames below, which the
    // one-shot check relies on.
    emitter->maxEnergy = 10.0f;
    emitter->SetEmit(true);
    EXPECT_TRUE(emitter->IsInUpdateList());
    time->Frame(0.02);
    // Works on the emitters in the global update list, which is why membership is checked first.
    LegacyParticleUpdate();
    EXPECT_EQ(int(kMaxLegacyParticles), emitter->GetParticleCount());
    LegacyParticleUpdate();
    EXPECT_EQ(int(kMaxLegacyParticles), emitter->GetParticleCount()) << "one shot while particles live";
    // The list follows the game object's state, not the switch.
    emitter->SetEmit(false);
    EXPECT_TRUE(emitter->IsInUpdateList());

    // Below the smallest delta nothing moves.
    emitter->SetEmit(true);
    // The step is 0.00005 s. Energies are compared exactly, since the update must skip the ageing
    // and not just take very little off.
    time->Frame(5e-5);
    const float energy = emitter->GetParticles()[0].energy;
    LegacyParticleUpdate();
    EXPECT_EQ(energy, emitter->GetParticles()[0].energy);
}

TEST_F(LegacyParticles, AStoredAnimatorIsReadWithDampingInRangeAndItsAutodestructState)
{
    // Damping is held between 0 and 1; a value already inside comes back as it was.
    const struct
    {
        float stored;
        float read;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases)
    {
        animator->damping = c.stored;
        animator->force = Vector3f(1, 2, 3);
        animator->SetAutodestruct(true);
        // Writing is not free of side effects: the clamp is applied to the animator being written,
        // so its own damping changes too.
        const std::vector<UInt8> bytes = settings_test::WriteObject(*animator);
        EXPECT_LE(animator->damping, 1.0f) << "the write pass clamps too";
        settings_test::Created<ParticleAnimator> read;
        // The stored form holds only whether autodestruct is on. An object that has already seen
        // particles must not be set back by a read that says on.
        read->autodestruct = ParticleAnimator::kAutodestructParticlesSeen;
        ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, bytes));
        EXPECT_EQ(c.read, read->damping) << c.stored;
        EXPECT_EQ(Vector3f(1, 2, 3), read->force);
        EXPECT_EQ(ParticleAnimator::kAutodestructParticlesSeen, read->GetAutodestruct()) << "an armed state is kept";
        // A stored off does override the state, whatever it was.
        animator->SetAutodestruct(false);
        ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, settings_test::WriteObject(*animator)));
        EXPECT_EQ(ParticleAnimator::kAutodestructOff, read->GetAutodestruct());
    }
}

// A byte-swapped file holds the animator's words swapped but its colour keys
// as their four bytes in r, g, b, a order: read back, the keys and the
// numbers are the stored ones.
TEST_F(LegacyParticles, AByteSwappedAnimatorKeepsItsColourBytes)
{
    // Four different bytes in each key, so that any reordering shows.
    animator->colorAnimation[0] = 0x11223344u;
    animator->colorAnimation[4] = 0xA0B0C0D0u;
    animator->sizeGrow = 0.5f;
    animator->force = Vector3f(1, 2, 3);
    animator->damping = 0.75f;
    std::vector<UInt8> bytes = settings_test::WriteObject(*animator);
    // The game object reference (4 + 8 bytes), the flag padded to 16, five
    // colours, then 14 words of axes, growth, forces and damping, then the
    // two flags.
    ASSERT_GE(bytes.size(), 94u);
    // The reference is two separate values of 4 and 8 bytes, and each is reversed by itself.
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 12);
    // The numbers start at 12 + 4 + 20 = 36 and run for 14 * 4 = 56 bytes to 92. The colours at 16
    // to 35 are skipped because they are stored as bytes, and the flags at 92 and 93 have no order
    // to swap. A new field in the animator moves these offsets.
    for (size_t at = 36; at < 92; at += 4)
        std::reverse(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
    settings_test::Created<ParticleAnimator> read;
    ASSERT_TRUE(settings_test::ReadObject<SwappedBinaryReadTransfer>(*read, bytes));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(animator->colorAnimation[i], read->colorAnimation[i]) << i;
    EXPECT_EQ(0.5f, read->sizeGrow);
    EXPECT_EQ(Vector3f(1, 2, 3), read->force);
    EXPECT_EQ(0.75f, read->damping);
}

// A stored growth, force or turn that is not finite would make every particle
// NaN at its first frame: when it reaches an animator (copied in by
// Object::CopySerialized, whose consistency check follows the copy) the
// default is kept, with a line naming the field.
TEST_F(LegacyParticles, StoredMotionThatIsNotFiniteTakesItsDefault)
{
    ParticleAnimator* stored = CreateObject<ParticleAnimator>();
    objects.Make("stored")->AddComponentInternal(stored);
    // One bad component is enough to reject a whole vector: (NaN, 0, 0) is replaced by (0, 0, 0),
    // not repaired component by component.
    stored->sizeGrow = NAN;
    stored->force = Vector3f(0, INFINITY, 0);
    stored->rndForce = Vector3f(NAN, 0, 0);
    stored->worldRotationAxis = Vector3f(0, 0, -INFINITY);
    // A finite vector among the bad ones, to show that fields are judged one at a time.
    stored->localRotationAxis = Vector3f(1, 2, 3);
    LogCapture log;
    Object::CopySerialized(*stored, *animator);
    EXPECT_EQ(0.0f, animator->sizeGrow);
    EXPECT_EQ(Vector3f(0, 0, 0), animator->force);
    EXPECT_EQ(Vector3f(0, 0, 0), animator->rndForce);
    EXPECT_EQ(Vector3f(0, 0, 0), animator->worldRotationAxis);
    EXPECT_EQ(Vector3f(1, 2, 3), animator->localRotationAxis) << "a finite value is kept";
    // The lower-case force does not occur in rndForce, so each name finds its own line.
    for (const char* field : {"sizeGrow nan", "force", "rndForce", "worldRotationAxis"})
        EXPECT_EQ(1, log.CountMessages(field, kLogTypeError)) << field;
    EXPECT_EQ(0, log.CountMessages("localRotationAxis", kLogTypeError));
}

TEST_F(LegacyParticles, TheGeneratorsUseSeedsTwoAndFive)
{
    ::LegacyParticles::ResetRandoms();
    // Generator 0 serves the animators and generator 1 the emitters. Both are reset before the
    // comparison because other tests draw from them, and again afterwards so that this test leaves
    // no trace.
    XorshiftRandom animators, emitters;
    animators.Seed(2);
    emitters.Seed(5);
    EXPECT_EQ(animators.Get(), ::LegacyParticles::GetRandom(0).Get());
    EXPECT_EQ(emitters.Get(), ::LegacyParticles::GetRandom(1).Get());
    ::LegacyParticles::ResetRandoms();
}

TEST_F(LegacyParticles, AnArmedAnimatorDestroysItsObjectOnceEmissionIsOverAndParticlesAreGone)
{
    DelayedCallManager* calls = CreateObject<DelayedCallManager>();
    // The destruction is queued with this manager, so it must be in place before the armed update
    // runs.
    SetManagerPtrInContext(kDelayedCallManager, calls);
    // An object of its own: the destruction removes it.
    GameObject* doomed = CreateObject<GameObject>();
    doomed->AddComponentInternal(CreateObject<Transform>());
    doomed->Activate();
    ParticleAnimator* armed = CreateObject<ParticleAnimator>();
    doomed->AddComponentInternal(armed);
    // The pointer is useless once the object is destroyed; the id can still be looked up.
    const InstanceID id = doomed->GetInstanceID();

    armed->SetAutodestruct(true);
    dynamic_array<LegacyParticle> particles(kMemTempAlloc);
    particles.push_back(Particle(0.5f));
    // Emission has begun and still runs. A living particle in this state moves the animator from
    // armed to particles seen.
    data.hasEmitted = true;
    data.isEmitting = true;
    armed->UpdateAnimator(particles, data, 0.1f);
    EXPECT_EQ(ParticleAnimator::kAutodestructParticlesSeen, armed->GetAutodestruct());
    particles.clear_dealloc();
    data.isEmitting = false;
    // Switched off, the animator leaves its object alone even though the particles are gone and
    // emission is over.
    armed->SetAutodestruct(false);
    armed->UpdateAnimator(particles, data, 0.1f);
    EXPECT_EQ(0u, calls->GetCallCount()) << "not armed";
    // Armed again, and now an empty list with hasEmitted set and isEmitting cleared is enough to
    // queue the destruction.
    armed->SetAutodestruct(true);
    armed->UpdateAnimator(particles, data, 0.1f);
    EXPECT_EQ(1u, calls->GetCallCount());
    EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(id)) << "the destruction waits for the next pass";
    // The object dies in this pass and not inside UpdateAnimator, which is still running on one of
    // its components when it asks for the destruction.
    calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    // The context pointer is cleared before the manager is deleted, so nothing can reach a deleted
    // manager through it.
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    Object::Delete(calls);
}

TEST_F(LegacyParticles, ScriptMembersReachTheComponents)
{
    // The wrapper is the script-side object; its members forward to the component it was made for.
    auto* managedEmitter = reinterpret_cast<DazazEngine::ParticleEmitter*>(GetScriptingWrapper(emitter));
    auto* managedAnimator = reinterpret_cast<DazazEngine::ParticleAnimator*>(GetScriptingWrapper(animator));
    // A negative size is raised to 0.
    managedEmitter->set_minSize(-1.0f);
    EXPECT_EQ(0.0f, managedEmitter->get_minSize());
    managedEmitter->set_maxSize(3.0f);
    EXPECT_EQ(3.0f, emitter->GetMaxSize());
    // Written on the engine side and read through the wrapper, which shows that the wrapper holds
    // no copy of its own.
    emitter->worldVelocity = Vector3f(1, 2, 3);
    EXPECT_EQ(2.0f, managedEmitter->get_worldVelocity().y) << "read from the engine";
    managedEmitter->set_localVelocity(DazazEngine::Vector3{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(Vector3f(4, 5, 6), emitter->localVelocity);
    managedEmitter->set_rndVelocity(DazazEngine::Vector3{1.0f, 0.0f, 0.0f});
    EXPECT_EQ(1.0f, managedEmitter->get_rndVelocity().x);
    managedEmitter->set_emit(true);
    EXPECT_TRUE(emitter->GetEmit());
    emitter->GetParticles().push_back(Particle(1.0f));
    EXPECT_EQ(1, managedEmitter->get_particleCount());

    managedAnimator->set_force(DazazEngine::Vector3{0.0f, -9.0f, 0.0f});
    managedAnimator->set_rndForce(DazazEngine::Vector3{0.5f, 0.0f, 0.0f});
    EXPECT_EQ(-9.0f, managedAnimator->get_force().y);
    EXPECT_EQ(0.5f, animator->rndForce.x);
    // Setting true from script starts the cycle over: the animator goes back from particles seen
    // to armed.
    animator->autodestruct = ParticleAnimator::kAutodestructParticlesSeen;
    managedAnimator->set_autodestruct(true);
    EXPECT_EQ(ParticleAnimator::kAutodestructArmed, animator->GetAutodestruct()) << "re-armed";

    // A vector that is not finite would carry every particle away: refused
    // with a warning, the old value kept. The sizes take what they are given.
    const float kNaN = std::nanf("");
    // One component is NaN and the others are fine, yet the whole vector must be refused.
    const DazazEngine::Vector3 hostile{0.0f, kNaN, 0.0f};
    struct Case
    {
        std::function<void()> write;
        std::function<Vector3f()> native;
        const char* warning;
    };
    // Each entry pairs a script write with a native read of the same field and the exact warning
    // text. The lambdas capture by reference, so they must not outlive this test body.
    const Case kCases[] = {
        {[&] { managedEmitter->set_worldVelocity(hostile); }, [&] { return emitter->worldVelocity; },
         "ParticleEmitter.worldVelocity: (0, nan, 0) is not finite"},
        {[&] { managedEmitter->set_localVelocity(hostile); }, [&] { return emitter->localVelocity; },
         "ParticleEmitter.localVelocity: (0, nan, 0) is not finite"},
        {[&] { managedEmitter->set_rndVelocity(hostile); }, [&] { return emitter->rndVelocity; },
         "ParticleEmitter.rndVelocity: (0, nan, 0) is not finite"},
        {[&] { managedAnimator->set_force(hostile); }, [&] { return animator->force; },
         "ParticleAnimator.force: (0, nan, 0) is not finite"},
        {[&] { managedAnimator->set_rndForce(hostile); }, [&] { return animator->rndForce; },
         "ParticleAnimator.rndForce: (0, nan, 0) is not finite"},
    };
    for (const Case& c : kCases)
    {
        // Read just before the write, because the fields hold different values left by the checks
        // above, for instance (0, -9, 0) in force.
        const Vector3f kept = c.native();
        // A new capture for each case, so that the single message belongs to this write.
        LogCapture log;
        c.write();
        EXPECT_EQ(kept, c.native()) << c.warning;
        // Stops the test when the list is empty, which would make the index below invalid.
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        EXPECT_EQ(c.warning, log.messages[0].text);
    }

    // Deleting the component leaves the wrapper behind with nothing to forward to. A script access
    // must then raise an exception, not touch freed memory.
    Object::Delete(animator);
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { managedAnimator->get_force(); }));
}

// Sizes, velocities and forces that are not finite would put every particle
// at NaN: each is refused with a warning naming it, and the value is kept.
TEST_F(LegacyParticles, SizesVelocitiesAndForcesThatAreNotFiniteAreRefused)
{
    auto* managedEmitter = reinterpret_cast<DazazEngine::ParticleEmitter*>(GetScriptingWrapper(emitter));
    auto* managedAnimator = reinterpret_cast<DazazEngine::ParticleAnimator*>(GetScriptingWrapper(animator));
    const float kNaN = std::nanf("");
    const float kInf = INFINITY;
    // Values other than the defaults are set first, so that a kept value can be told from one that
    // was reset.
    emitter->SetMinSize(0.5f);
    emitter->SetMaxSize(0.75f);
    emitter->worldVelocity = emitter->localVelocity = emitter->rndVelocity = Vector3f(1, 2, 3);
    animator->force = animator->rndForce = Vector3f(1, 2, 3);
    struct Case
    {
        std::function<void()> write;
        // Returns a verdict and not the value, because the table mixes float sizes with vectors.
        std::function<bool()> kept;
        const char* warning;
    };
    // NaN and both infinities are tried, each in a different component, and the warning must print
    // the value as it was given.
    const Case cases[] = {
        {[&] { managedEmitter->set_minSize(kNaN); }, [&] { return emitter->GetMinSize() == 0.5f; },
         "ParticleEmitter.minSize: nan is not finite"},
        {[&] { managedEmitter->set_maxSize(kInf); }, [&] { return emitter->GetMaxSize() == 0.75f; },
         "ParticleEmitter.maxSize: inf is not finite"},
        {[&] {
             managedEmitter->set_worldVelocity(DazazEngine::Vector3{kNaN, 0.0f, 0.0f});
         },
         [&] { return emitter->worldVelocity == Vector3f(1, 2, 3); },
         "ParticleEmitter.worldVelocity: (nan, 0, 0) is not finite"},
        {[&] {
             managedEmitter->set_localVelocity(DazazEngine::Vector3{0.0f, -kInf, 0.0f});
         },
         [&] { return emitter->localVelocity == Vector3f(1, 2, 3); },
         "ParticleEmitter.localVelocity: (0, -inf, 0) is not finite"},
        {[&] {
             managedEmitter->set_rndVelocity(DazazEngine::Vector3{0.0f, 0.0f, kNaN});
         },
         [&] { return emitter->rndVelocity == Vector3f(1, 2, 3); },
         "ParticleEmitter.rndVelocity: (0, 0, nan) is not finite"},
        {[&] {
             managedAnimator->set_force(DazazEngine::Vector3{kInf, 0.0f, 0.0f});
         },
         [&] { return animator->force == Vector3f(1, 2, 3); }, "ParticleAnimator.force: (inf, 0, 0) is not finite"},
        {[&] {
             managedAnimator->set_rndForce(DazazEngine::Vector3{0.0f, kNaN, 0.0f});
         },
         [&] { return animator->rndForce == Vector3f(1, 2, 3); },
         "ParticleAnimator.rndForce: (0, nan, 0) is not finite"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.write();
        // The comparison also fails if the field became NaN, since NaN equals nothing.
        EXPECT_TRUE(c.kept()) << c.warning;
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        EXPECT_EQ(c.warning, log.messages[0].text);
    }
}
} // namespace legacy_particle_tests
