/*
 * Exercises the ParticleSystem component as a whole: its defaults, play states, seeding, culling,
 * emitter matrices, stored form and the particle access used by scripts. The tests mostly build
 * systems in a ParticleWorld, act through the component's calls and then read its settings,
 * modules and state by reference. Fields written directly take effect at the next call that uses
 * them, so the order of writes and calls matters. The storage tests write an object and read it
 * into another, by plain binary or through a type tree. Small structs with their own Transfer play
 * the part of older or oversized stored data.
 */
#include <cmath>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"

namespace particle_system_component_tests
{
using ComponentWorld = ParticleWorld;

TEST_F(ComponentWorld, ANewSystemHasExactlyTheInitialShapeAndEmissionModulesEnabled)
{
    ScopedObject<ParticleSystem> created;
    ParticleSystem* system = &*created;
    int enabled = 0;
    // Each enabled module adds one. A sum of 3 together with the three named checks below proves
    // that no other stored module is on.
    system->GetModules().ForEachStored([&](auto& module, const char*) { enabled += module.GetEnabled(); });
    EXPECT_EQ(3, enabled);
    EXPECT_TRUE(system->GetModules().initial.GetEnabled());
    EXPECT_TRUE(system->GetModules().shape.GetEnabled());
    EXPECT_TRUE(system->GetModules().emission.GetEnabled());
    EXPECT_EQ(-1, system->managerIndex);
    EXPECT_EQ(1, system->GetState().needsRestart);
    EXPECT_EQ(1, system->GetState().isProcedural);
}

TEST_F(ComponentWorld, ResetFromContextSeedsFromTheManagerAndKeepsReferencesAndLimitCurves)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemModules& modules = system->GetModules();
    // The values differ from what a reset gives, so kept and reset fields can be told apart:
    // length 9 returns to 5 and radius scale 7 to 1, while the limit curve, the plane and the
    // force module's enabled flag stay.
    modules.clampVelocity.magnitude.Reset(kMinMaxCurveConstant, 5.0f);
    // The id is all that gets compared later, so no Transform with this id has to exist.
    modules.collision.planes[2] = PPtr<Transform>::FromInstanceID(1234);
    modules.collision.radiusScale = 7.0f;
    modules.force.SetEnabled(true);
    modules.sub.subEmitters.push_back(SubEmitterData());
    system->GetSettings().lengthInSec = 9.0f;
    // This is a copy of the manager's generator, taken before the reset. Drawing from it gives the
    // value the reset drew without advancing the manager's own; a copy taken afterwards would be
    // one draw ahead.
    XorshiftRandom expected = GetParticleSystemManager()->random;
    LogCapture log;
    system->ResetFromContext();
    // The renderer is added next to the system without a message.
    EXPECT_TRUE(log.messages.empty());
    EXPECT_NE(nullptr, system->GetGameObject().QueryComponent<ParticleSystemRenderer>());
    EXPECT_EQ(5.0f, system->GetSettings().lengthInSec);
    EXPECT_EQ(expected.Get(), system->GetRandomSeed());
    EXPECT_EQ(5.0f, modules.clampVelocity.magnitude.GetScalar());
    EXPECT_EQ(1234, modules.collision.planes[2].GetInstanceID());
    EXPECT_EQ(1.0f, modules.collision.radiusScale);
    EXPECT_TRUE(modules.force.GetEnabled());
    EXPECT_TRUE(modules.sub.subEmitters.empty());
}

TEST_F(ComponentWorld, StopKeepsOrClearsParticlesByBehaviour)
{
    ParticleSystem* system = MakeSystem();
    system->Play();
    // The particles are put in directly, so the count of 5 does not hang on the emission rate.
    FillParticles(*system, 5);
    system->Stop(kParticleSystemStopEmitting);
    EXPECT_FALSE(system->IsEmitting());
    EXPECT_TRUE(system->IsAlive());
    EXPECT_EQ(5u, system->GetParticleCount());
    // The system still counts as playing while particles are left, even though it emits nothing
    // more. Clearing them is what takes playState to 0 at once.
    EXPECT_EQ(1, system->GetState().playState);
    system->Stop(kParticleSystemStopEmittingAndClear);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_EQ(0, system->GetState().playState);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ComponentWorld, PauseThenPlayResumesWithoutRestartAndPlayNeedsAnActiveObject)
{
    ParticleSystem* system = MakeSystem();
    system->Play();
    EXPECT_GE(system->managerIndex, 0);
    // The time serves as a marker: a restart would lose 2.5, a resume keeps it.
    system->SetTime(2.5f);
    system->Pause();
    EXPECT_TRUE(system->IsPaused());
    // Pausing takes the system out of the manager, and index -1 stands for not being listed there.
    EXPECT_EQ(-1, system->managerIndex);
    system->Play();
    EXPECT_EQ(2.5f, system->GetTime());
    EXPECT_TRUE(system->IsPlaying());

    GameObject* inactive = objects.Make("inactive", false);
    ParticleSystem* idle = MakeSystem("idle", inactive);
    idle->Play();
    // On an inactive object Play has no effect: the state stays 0 and the manager never lists the
    // system.
    EXPECT_EQ(0, idle->GetState().playState);
    EXPECT_EQ(-1, idle->managerIndex);
}

TEST_F(ComponentWorld, RestartsDrawNewSeedsOnlyWithAutomaticSeeding)
{
    ParticleSystem* system = MakeSystem();
    system->Play();
    const UInt32 first = system->GetRandomSeed();
    // The clearing stop makes the next Play a restart. After a pause Play would only resume, which
    // is no test of the seed.
    system->Stop(kParticleSystemStopEmittingAndClear);
    system->Play();
    EXPECT_NE(first, system->GetRandomSeed());
    // Setting a seed by hand also switches automatic seeding off; otherwise the next restart would
    // replace 77.
    system->SetRandomSeed(77);
    EXPECT_FALSE(system->GetAutoRandomSeed());
    system->Stop(kParticleSystemStopEmittingAndClear);
    system->Play();
    EXPECT_EQ(77u, system->GetRandomSeed());
    // The emission generator restarts from the seed.
    XorshiftRandom expected;
    expected.Seed(77);
    // Each side makes its first draw here. They match only if Play seeded the emission generator
    // with 77 and nothing has drawn from it since.
    EXPECT_EQ(expected.Get(), system->GetState().emissionState.random.Get());
}

TEST_F(ComponentWorld, ACulledSystemPastItsLifetimeReportsStopped)
{
    ParticleSystem* system = MakeSystem();
    // The system has to be non-looping, so that it has an end that can pass while it is culled.
    system->GetSettings().looping = false;
    system->Play();
    ParticleSystemState& state = system->GetState();
    state.culled = 1;
    state.cullTime = GetParticleSystemTimeNow() - 11.0; // 5 s duration + 5 s lifetime passed
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsStopped());
    EXPECT_FALSE(system->IsAlive());
    // Moving the cull time to 1 s ago, well inside the 10 s, makes the same system report playing
    // again. The answer is worked out from the clock at each query, not stored by the earlier
    // ones.
    state.cullTime = GetParticleSystemTimeNow() - 1.0;
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ComponentWorld, EmitterMatricesFollowScalingModeAndSimulationSpace)
{
    GameObject* go = objects.Make("emitter");
    Transform* transform = go->GetTransform();
    transform->SetPosition(Vector3f(1, 2, 3));
    transform->SetLocalScale(Vector3f(2, 3, 4));
    ParticleSystem* system = MakeSystem("emitter", go);
    ParticleSystemState& state = system->GetState();
    // The object has no parent, so its local and world scale are both (2, 3, 4), and modes 0 and 1
    // expect the same numbers. Mode 2 moves the scale from the emitter to the shape and leaves the
    // matrix axes at length 1.
    const struct
    {
        SInt32 mode;
        Vector3f emitterScale, shapeScale, axisLengths;
    } cases[] = {
        {0, Vector3f(2, 3, 4), Vector3f(1, 1, 1), Vector3f(2, 3, 4)},
        {1, Vector3f(2, 3, 4), Vector3f(1, 1, 1), Vector3f(2, 3, 4)},
        {2, Vector3f(1, 1, 1), Vector3f(2, 3, 4), Vector3f(1, 1, 1)},
    };
    for (const auto& c : cases)
    {
        system->GetSettings().scalingMode = c.mode;
        // The matrices and scales in the state are computed here, so a changed setting shows only
        // after this call.
        system->UpdateEmitterTransforms();
        EXPECT_EQ(c.emitterScale, state.emitterScale) << c.mode;
        EXPECT_EQ(c.shapeScale, state.shapeScale) << c.mode;
        // The length of a matrix axis is the scale along it, whatever the rotation.
        EXPECT_NEAR(c.axisLengths.x, Magnitude(state.emitterLocalToWorld.GetAxisX()), 1e-5f) << c.mode;
        EXPECT_NEAR(c.axisLengths.z, Magnitude(state.emitterLocalToWorld.GetAxisZ()), 1e-5f) << c.mode;
        EXPECT_EQ(Vector3f(1, 2, 3), state.simulationToWorld.GetPosition()) << c.mode;
    }
    // Custom space: the emitter relative to the custom transform.
    GameObject* frame = objects.Make("frame");
    frame->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationCustom;
    system->GetSettings().moveWithCustomTransform = frame->GetTransform();
    system->GetSettings().scalingMode = 2;
    system->UpdateEmitterTransforms();
    EXPECT_EQ(Vector3f(10, 0, 0), state.simulationToWorld.GetPosition());
    // The frame is neither rotated nor scaled, so the relative position is a plain difference: 1 -
    // 10 = -9, with y and z unchanged.
    EXPECT_EQ(Vector3f(-9, 2, 3), state.emitterLocalToWorld.GetPosition());
    // A custom transform that cannot be loaded: identity.
    system->GetSettings().moveWithCustomTransform = PPtr<Transform>();
    // The space is still custom, and only the reference is empty. The world origin is used then,
    // not the emitter's own position.
    system->UpdateEmitterTransforms();
    EXPECT_EQ(Vector3f(0, 0, 0), state.simulationToWorld.GetPosition());
}

TEST_F(ComponentWorld, PlayOnAwakeSetOnTheTopmostSystemAndEverySystemBelow)
{
    GameObject* top = objects.Make("top");
    GameObject* middle = objects.Make("middle");
    GameObject* plain = objects.Make("plain");
    GameObject* under = objects.Make("under");
    // The chain is top, middle, plain, under, and plain gets no system.
    middle->GetTransform()->SetParent(top->GetTransform());
    plain->GetTransform()->SetParent(middle->GetTransform());
    under->GetTransform()->SetParent(plain->GetTransform());
    ParticleSystem* a = MakeSystem("top", top);
    ParticleSystem* b = MakeSystem("middle", middle);
    ParticleSystem* c = MakeSystem("under", under);
    // The call is made on the middle system, yet the top one changes too: the value first goes up
    // to the topmost system and from there down again.
    b->SetPlayOnAwake(false);
    EXPECT_FALSE(a->GetSettings().playOnAwake);
    EXPECT_FALSE(b->GetSettings().playOnAwake);
    // The walk does not pass through a child without a system.
    EXPECT_TRUE(c->GetSettings().playOnAwake);
}

// A system given a new parent takes play-on-awake from the topmost system
// above it, and hands it to the systems below; a plain move changes nothing.
TEST_F(ComponentWorld, AReparentedSystemTakesPlayOnAwakeFromTheTopmostSystemAbove)
{
    GameObject* top = objects.Make("top");
    GameObject* moved = objects.Make("moved");
    GameObject* below = objects.Make("below");
    GameObject* plain = objects.Make("plain");
    below->GetTransform()->SetParent(moved->GetTransform());
    ParticleSystem* a = MakeSystem("top", top);
    ParticleSystem* b = MakeSystem("moved", moved);
    ParticleSystem* c = MakeSystem("below", below);
    // The fields are written directly because SetPlayOnAwake would spread the value through the
    // hierarchy and spoil the starting state.
    a->GetSettings().playOnAwake = false;
    b->GetSettings().playOnAwake = c->GetSettings().playOnAwake = true;

    // A move changes the transform but not the parent, so the value must survive it.
    b->GetGameObject().GetTransform()->SetPosition(Vector3f(1, 2, 3));
    EXPECT_TRUE(b->GetSettings().playOnAwake);
    // The new parent's system has the flag off. It reaches the moved system and also the one below
    // that, whose own parent did not change.
    moved->GetTransform()->SetParent(top->GetTransform());
    EXPECT_FALSE(a->GetSettings().playOnAwake);
    EXPECT_FALSE(b->GetSettings().playOnAwake);
    EXPECT_FALSE(c->GetSettings().playOnAwake);

    // Under a GameObject without a system the moved one is the topmost.
    b->GetSettings().playOnAwake = true;
    // Just before this move the lower system still has the flag off. It turns on because the moved
    // system, now topmost, hands down its own value. The old parent's system is no longer above
    // and keeps false.
    moved->GetTransform()->SetParent(plain->GetTransform());
    EXPECT_TRUE(b->GetSettings().playOnAwake);
    EXPECT_TRUE(c->GetSettings().playOnAwake);
    EXPECT_FALSE(a->GetSettings().playOnAwake);
}

// ---------------------------------------------------------------- stored form

TEST_F(ComponentWorld, EveryReaderAppliesTheLoadClamps)
{
    ParticleSystem* stored = MakeSystem("stored");
    ParticleSystemModules& m = stored->GetModules();
    // The length matters for the burst below: its time of 7 lies past the end and is brought back
    // to 5.
    stored->GetSettings().lengthInSec = 5.0f;
    m.initial.startLifetime.Reset(kMinMaxCurveConstant, 0.0f);
    // The initial module cannot stay off: it comes back enabled.
    m.initial.SetEnabled(false);
    m.shape.radius.value = 0.0f;
    m.emission.SetBurstCount(1);
    m.emission.GetBurst(0).time = 7.0f;
    // With the minimum above the maximum, the maximum gives way and is raised to 50.
    m.emission.GetBurst(0).minCount = 50;
    m.emission.GetBurst(0).maxCount = 10;
    // All three ranges are upside down but are mended differently. Rotation keeps the lower bound
    // 3 and lifts the upper to 3.001; size and color keep the upper bound 2 and lower the other to
    // 1.999. Either way the range never has zero width.
    m.rotationBySpeed.range = Vector2f(3, 2);
    m.sizeBySpeed.range = Vector2f(3, 2);
    m.colorBySpeed.range = Vector2f(3, 2);
    // Cycles drop to a whole number, so 2.7 becomes 2.
    m.uv.cycles = 2.7f;
    // The maximum is raised from -1 to 0 and the minimum may not exceed it, so both end at 0.
    m.collision.minKillSpeed = 50.0f;
    m.collision.maxKillSpeed = -1.0f;
    m.lights.ratio = 3.0f;
    m.trail.lifetime.Reset(kMinMaxCurveConstant, 4.0f);
    const std::vector<UInt8> bytes = settings_test::WriteObject(*stored);
    // One set of checks serves every path. The last argument is false for the system that was
    // written and not read, since the check of preventCulling is meant for systems that went
    // through a read.
    const auto check = [](ParticleSystem& s, const char* reader, bool read = true)
    {
        const ParticleSystemModules& r = s.GetModules();
        EXPECT_TRUE(r.initial.GetEnabled()) << reader;
        EXPECT_EQ(0.05f, r.initial.startLifetime.GetScalar()) << reader;
        EXPECT_EQ(0.01f, r.shape.radius.value) << reader;
        // The cast is there because GetBurst is called on modules held as const; the burst is only
        // read.
        EXPECT_EQ(5.0f, const_cast<EmissionModule&>(r.emission).GetBurst(0).time) << reader;
        EXPECT_EQ(50u, const_cast<EmissionModule&>(r.emission).GetBurst(0).maxCount) << reader;
        EXPECT_EQ(Vector2f(3, 3.001f), r.rotationBySpeed.range) << reader;
        EXPECT_EQ(Vector2f(1.999f, 2), r.sizeBySpeed.range) << reader;
        EXPECT_EQ(Vector2f(1.999f, 2), r.colorBySpeed.range) << reader;
        EXPECT_EQ(2.0f, r.uv.cycles) << reader;
        EXPECT_EQ(0.0f, r.collision.maxKillSpeed) << reader;
        EXPECT_EQ(0.0f, r.collision.minKillSpeed) << reader;
        EXPECT_EQ(1.0f, r.lights.ratio) << reader;
        EXPECT_EQ(1.0f, r.trail.lifetime.GetScalar()) << reader;
        if (read)
        {
            EXPECT_EQ(1, s.GetState().preventCulling) << reader;
        }
    };
    {
        ParticleSystem* plain = MakeSystem("plain");
        ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*plain, bytes));
        check(*plain, "binary");
    }
    {
        ParticleSystem* tree = MakeSystem("tree");
        settings_test::ReadThroughTypeTree(*stored, *tree);
        check(*tree, "type tree");
    }
    // The writer applied the clamps to the stored system too.
    check(*stored, "written", false);
}

TEST_F(ComponentWorld, ReadingAChangedScalingModeMarksTheScaleChanged)
{
    ParticleSystem* stored = MakeSystem("stored");
    stored->GetSettings().scalingMode = 0;
    const std::vector<UInt8> bytes = settings_test::WriteObject(*stored);
    ParticleSystem* same = MakeSystem("same");
    same->GetSettings().scalingMode = 0;
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*same, bytes));
    // The stored mode equals the one already held, so nothing is marked. The other system keeps
    // the mode MakeSystem gave it, which differs from 0, and reading 0 over it sets the flag.
    EXPECT_EQ(0, same->GetState().scaleChanged);
    ParticleSystem* other = MakeSystem("other");
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*other, bytes));
    EXPECT_EQ(1, other->GetState().scaleChanged);
}

// Older stored systems, as the type-tree reader meets them.
struct OldInitialModule
{
    // In this old form the value is a plain float of the initial module; reading turns it into a
    // constant curve on the separate inherit velocity module.
    float inheritVelocity = 0.5f;
    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // The version stored with the module lets the reader recognise the old layout and convert
        // it.
        transfer.SetVersion(1);
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

// Reports the same type name as the real component, so the reader takes its type tree for an
// earlier ParticleSystem. The version is a field, which lets one struct stand for several stored
// layouts.
struct OldSystem
{
    int version = 1;
    bool moveWithTransform = true;
    SInt32 randomSeed = 1234;
    OldInitialModule initial;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        float lengthInSec = 3.0f, delay = 1.5f;
        transfer.Transfer(lengthInSec, "lengthInSec");
        // The plain float delay is written for version 1 alone, which is why the test looks for
        // 1.5 in that case only.
        if (version <= 1)
            transfer.Transfer(delay, "startDelay");
        // Stored here as a bool, while the current setting of that name holds a simulation space:
        // true is read as local and false as world. The alignment after it pads the single byte
        // before the next integer.
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        transfer.Align();
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(initial, "InitialModule");
    }
};

TEST_F(ComponentWorld, OlderStoredSystemsAreConverted)
{
    // Up to version 3 the seed decides the seeding: 1234 means a fixed seed, 0 an automatic one.
    // The version 4 row has seed 99 and still ends up automatic, as the conversion no longer
    // applies. Scaling mode 2 and the inherited velocity are expected from version 1 alone, though
    // each row stores the same 0.5.
    const struct
    {
        int version;
        bool moveWithTransform;
        SInt32 seed;
        SInt32 space;
        bool autoSeed;
        bool inheritEnabled;
        SInt32 scalingMode;
    } cases[] = {
        {1, true, 1234, ParticleSystemSettings::kSimulationLocal, false, true, 2},
        {3, false, 0, ParticleSystemSettings::kSimulationWorld, true, false, 1},
        // From version 4 on the stored flag is read as it stands (absent here).
        {4, true, 99, ParticleSystemSettings::kSimulationLocal, true, false, 1},
    };
    for (const auto& c : cases)
    {
        OldSystem old;
        old.version = c.version;
        old.moveWithTransform = c.moveWithTransform;
        old.randomSeed = c.seed;
        // A fresh system for each row keeps values converted for one version from passing as
        // results of the next.
        ParticleSystem* system = MakeSystem("old");
        settings_test::ReadThroughTypeTree(old, *system);
        EXPECT_EQ(3.0f, system->GetSettings().lengthInSec) << c.version;
        EXPECT_EQ(c.space, system->GetSettings().moveWithTransform) << c.version;
        EXPECT_EQ(c.autoSeed, system->GetSettings().autoRandomSeed) << c.version;
        EXPECT_EQ(c.scalingMode, system->GetSettings().scalingMode) << c.version;
        const InheritVelocityModule& inherit = system->GetModules().inheritVelocity;
        EXPECT_EQ(c.inheritEnabled, inherit.GetEnabled()) << c.version;
        if (c.inheritEnabled)
        {
            EXPECT_EQ(kMinMaxCurveConstant, inherit.m_Curve.GetMode());
            EXPECT_EQ(0.5f, inherit.m_Curve.GetScalar());
            EXPECT_EQ(1.5f, system->GetSettings().startDelay.GetScalar());
        }
    }
}

// An emission module stored with more bursts than the module holds.
struct ManyBursts
{
    // The count and the array length are stored separately, so a reader has to limit both to the
    // eight slots.
    SInt32 count = 12;
    SInt32 listed = 12;
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // This is the module's current version, so the bursts are read without any conversion.
        transfer.SetVersion(4);
        MinMaxCurve rate;
        rate.Reset(kMinMaxCurveConstant, 10.0f);
        transfer.Transfer(rate, "rateOverTime");
        transfer.Transfer(rate, "rateOverDistance");
        transfer.Transfer(count, "m_BurstCount");
        transfer.Align();
        dynamic_array<ParticleSystemEmissionBurst> bursts(kMemTempAlloc);
        bursts.resize_initialized(size_t(listed));
        // The times rise by 0.1, so slot 7 holding 0.7 shows that the first eight bursts are kept.
        // Had the last eight been kept, it would hold 1.1.
        for (SInt32 i = 0; i < listed; ++i)
            bursts[size_t(i)].time = float(i) * 0.1f;
        transfer.Transfer(bursts, "m_Bursts");
    }
};

TEST(ParticleEmissionStoredForm, MoreThanEightStoredBurstsFillEightSlotsAndAreLogged)
{
    ManyBursts stored;
    LogCapture log;
    EmissionModule plain;
    settings_test::ReadStructure<BinaryReadTransfer>(plain, settings_test::WriteStructure(stored));
    EXPECT_EQ(8, plain.GetBurstCount());
    EXPECT_NEAR(0.7f, plain.GetBurst(7).time, 1e-6f);
    EmissionModule tree;
    settings_test::ReadThroughTypeTree(stored, tree);
    EXPECT_EQ(8, tree.GetBurstCount());
    EXPECT_NEAR(0.7f, tree.GetBurst(7).time, 1e-6f);
    // One message comes from each of the two reads, binary and type tree.
    EXPECT_EQ(2u, log.messages.size());
}
} // namespace particle_system_component_tests

namespace particle_system_component_tests
{
TEST_F(ComponentWorld, ScriptWrittenParticlesKeepTheirShapeAndTheDeadAreDropped)
{
    ParticleSystem* system = MakeSystem();
    // The records start zeroed and the loop gives each a lifetime, an even size and a full color,
    // so the odd values set after it are the sole differences.
    ParticleRecord records[3] = {};
    for (ParticleRecord& r : records)
    {
        r.startLifetime = 2.0f;
        r.remainingLifetime = 1.0f;
        r.startSize[0] = r.startSize[1] = r.startSize[2] = 1.0f;
        r.startColor[0] = r.startColor[1] = r.startColor[2] = r.startColor[3] = 255;
    }
    // A negative remaining lifetime marks a dead particle, so three records leave two.
    records[1].remainingLifetime = -1.0f;
    // One uneven size is enough to switch the system to 3D size, and it also sets the largest size
    // to 4. The rotation about x does the same for 3D rotation.
    records[2].startSize[1] = 4.0f;
    records[2].rotation[0] = 0.5f;
    records[2].position[0] = 7.0f;
    system->SetParticles(records, 3);
    const ParticleSystemState& state = system->GetState();
    EXPECT_EQ(2u, system->GetParticleCount());
    EXPECT_EQ(1, state.preventCulling);
    EXPECT_EQ(1, state.size3DByScript);
    EXPECT_EQ(1, state.rotation3DByScript);
    EXPECT_EQ(4.0f, state.maxParticleSize);
    EXPECT_TRUE(system->GetParticles().uses3DSize);
    ParticleRecord out[4] = {};
    // The buffer has room for 4, and the result is the number of particles copied.
    ASSERT_EQ(2u, system->GetParticles(out, 4));
    // The marked particle is looked for in both slots, so the test does not depend on the order
    // left after the dead one is dropped.
    EXPECT_TRUE(out[0].position[0] == 7.0f || out[1].position[0] == 7.0f);
    EXPECT_EQ(1.0f, out[0].remainingLifetime);
    EXPECT_TRUE(system->GetParticles().hasAxisOfRotation);
    EXPECT_EQ(2, system->GetParticles().emitAccumulatorCount);
    // The size-3D flag keeps the channel through later steps.
    system->EnsureParticleChannels();
    EXPECT_TRUE(system->GetParticles().uses3DSize);
    // A null array is fine here because the count is 0; the call then clears the system.
    system->SetParticles(nullptr, 0);
    EXPECT_EQ(0u, system->GetParticleCount());

    const float data[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    system->SetParticles(records, 1);
    // Two rows are offered for a single particle, and reading back gives one. The other stream was
    // never written and returns 0.
    system->SetCustomParticleData(1, data, 2);
    float back[2][4] = {};
    EXPECT_EQ(1u, system->GetCustomParticleData(1, back, 2));
    EXPECT_EQ(4.0f, back[0][3]);
    EXPECT_EQ(0u, system->GetCustomParticleData(2, back, 2));
}

TEST_F(ComponentWorld, SimulateAdvancesAndPauses)
{
    ParticleSystem* system = MakeSystem();
    system->GetModules().shape.SetEnabled(false);
    system->Simulate(1.0f, false, true);
    EXPECT_TRUE(system->IsPaused());
    EXPECT_EQ(-1, system->managerIndex);
    // The tolerances leave room for the stepping: time may miss the target by a small step and the
    // count by one particle. At about 10 particles per second, 1 s gives 10, and none is old
    // enough to die.
    EXPECT_NEAR(1.0f, system->GetTime(), 0.021f);
    EXPECT_NEAR(10.0, double(system->GetParticleCount()), 1.0);
    // The second argument is now true, which restarts the system: it ends at 0.5 s with about 5
    // particles, not at 1.5 s with 15.
    system->Simulate(0.5f, true, true);
    EXPECT_TRUE(system->IsPaused());
    EXPECT_NEAR(0.5f, system->GetTime(), 0.021f);
    EXPECT_NEAR(5.0, double(system->GetParticleCount()), 1.0);
}

TEST_F(ComponentWorld, ACulledSystemReplaysItsInvisibleTimeWhenSeenAgain)
{
    ParticleSystem* system = MakeSystem();
    system->GetModules().shape.SetEnabled(false);
    system->Play();
    // Both fields are set by hand to make the system one that may be culled; otherwise becoming
    // invisible might leave it running.
    system->GetState().preventCulling = 0;
    system->GetState().isProcedural = 1;
    system->BecameInvisible();
    ASSERT_EQ(1, system->GetState().culled);
    EXPECT_EQ(-1, system->managerIndex);
    // The frames add up to 20 * 0.1 = 2 s. The system is out of the manager, so the clock moves on
    // without it being stepped.
    for (int i = 0; i < 20; ++i)
        time->Frame(0.1);
    system->BecameVisible();
    EXPECT_EQ(0, system->GetState().culled);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GE(system->managerIndex, 0);
    // The missed 2 s are simulated on return: the time reads about 2 and some 20 particles exist,
    // as if it had never been hidden.
    EXPECT_NEAR(2.0f, system->GetTime(), 0.05f);
    EXPECT_NEAR(20.0, double(system->GetParticleCount()), 1.5);
}
} // namespace particle_system_component_tests

namespace particle_system_component_tests
{
TEST_F(ComponentWorld, TheTypeTreeNamesEveryModuleWithItsVersionAndAlignments)
{
    ParticleSystem* system = MakeSystem();
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*system), tree, 0);
    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(5, root.Node().m_Version);
    // The order is part of the stored form, since a plain binary read goes by position and not by
    // name.
    static const char* const kStoredOrder[] = {"InitialModule",      "ShapeModule",          "EmissionModule",
                                               "SizeModule",         "RotationModule",       "ColorModule",
                                               "UVModule",           "VelocityModule",       "InheritVelocityModule",
                                               "ForceModule",        "ExternalForcesModule", "ClampVelocityModule",
                                               "NoiseModule",        "SizeBySpeedModule",    "RotationBySpeedModule",
                                               "ColorBySpeedModule", "CollisionModule",      "TriggerModule",
                                               "SubModule",          "LightsModule",         "TrailModule",
                                               "CustomDataModule"};
    // The modules follow the settings in stored order, after "randomSeed".
    TypeTreeIterator node = settings_test::FindChild(root, "randomSeed");
    // The assertion stops the test here, because the walk below starts from this node and would
    // have nothing to step from.
    ASSERT_FALSE(node.IsNull());
    for (const char* name : kStoredOrder)
    {
        // Each step takes the very next sibling, so a module that is missing, added or out of
        // place fails under the name expected there.
        node = node.NextSibling();
        ASSERT_FALSE(node.IsNull()) << name;
        EXPECT_STREQ(name, node.Name());
        EXPECT_STREQ(name, node.Type());
        EXPECT_STREQ("enabled", node.FirstChild().Name()) << name;
        // The flag asks for padding after the one-byte bool. Without it the fields that follow
        // would sit at other offsets.
        EXPECT_NE(0u, node.FirstChild().Node().m_MetaFlag & kAlignBytesFlag) << name;
    }
    // Each row names a field that must be followed by padding; a null name limits the row to the
    // version check.
    const struct
    {
        const char* module;
        int version;
        const char* alignedField;
    } versions[] = {{"InitialModule", 3, "rotation3D"},
                    {"ShapeModule", 4, "alignToDirection"},
                    {"EmissionModule", 4, "m_BurstCount"},
                    {"CollisionModule", 3, "interiorCollisions"},
                    {"SubModule", 2, nullptr},
                    {"TrailModule", 1, "inheritParticleColor"},
                    {"UVModule", 1, "randomRow"},
                    {"VelocityModule", 1, "inWorldSpace"}};
    for (const auto& v : versions)
    {
        const TypeTreeIterator module = settings_test::FindChild(root, v.module);
        ASSERT_FALSE(module.IsNull()) << v.module;
        EXPECT_EQ(v.version, module.Node().m_Version) << v.module;
        if (v.alignedField != nullptr)
        {
            const TypeTreeIterator field = settings_test::FindChild(module, v.alignedField);
            ASSERT_FALSE(field.IsNull()) << v.alignedField;
            EXPECT_NE(0u, field.Node().m_MetaFlag & kAlignBytesFlag) << v.alignedField;
        }
    }
    const TypeTreeIterator layers =
        settings_test::FindChild(settings_test::FindChild(root, "CollisionModule"), "collidesWith");
    EXPECT_STREQ("BitField", layers.Type());
    EXPECT_EQ(2, layers.Node().m_Version);
    const TypeTreeIterator intensity =
        settings_test::FindChild(settings_test::FindChild(root, "LightsModule"), "intensity");
    // The opposite case: this field must not carry the flag, as a needless alignment would also
    // change the stored layout.
    EXPECT_EQ(0u, intensity.Node().m_MetaFlag & kAlignBytesFlag);
}
} // namespace particle_system_component_tests
