/*
 * Takes particle systems through a scene file and checks what comes back: a small scene is written
 * to a temporary folder, its bytes are edited on disk where a test asks for it, and the loaded
 * system is examined. The tests on stored values plant a marker, overwrite its bytes with a bad
 * value, and compare both the value read and the error logged. The remaining tests step the player
 * loop hooks in 0.1 s frames and look at particle counts, play state, manager index and the
 * pending job flag. The fixture keeps the order these need: the persistent manager exists before
 * anything is loaded, and loaded objects are destroyed before it is cleaned up.
 */
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/modules/IParticleSystem.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace particle_system_scene_tests
{
// A scene file with one default system, written by the project's writer and
// loaded through the persistent manager.
class SceneWorld : public ParticleWorld
{
protected:
    void SetUp() override
    {
        // The base world comes up first and goes down last; the persistent manager lives strictly
        // inside it.
        ParticleWorld::SetUp();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // Destroying the hierarchy of the owning object takes the transform and the particle
        // system with it, so only the game objects are tracked. This has to precede the manager's
        // cleanup, which the loaded objects came through.
        for (GameObject* go : loaded)
            DestroyGameObjectHierarchy(*go);
        loaded.clear();
        CleanupPersistentManager();
        ParticleWorld::TearDown();
    }

    // The change function edits the system in memory before it is written; the damage function
    // gets the bytes of the whole finished file, and may even resize them, because the file is
    // rewritten from the vector. Both may be left empty. The result is null when writing fails or
    // when the third loaded object is not a particle system, so callers assert on it before use.
    // The returned system belongs to its game object, which TearDown destroys.
    ParticleSystem* WriteAndLoad(bool looping, const std::function<void(ParticleSystem&)>& change = {},
                                 const std::function<void(std::vector<UInt8>&)>& damage = {})
    {
        const std::string path = folder.path() + "/particles.scene";
        {
            GameObject* go = CreateObject<GameObject>();
            go->SetName("effect");
            // The transform is attached first, since the file list below fetches it from the game
            // object as the second entry.
            go->AddComponentInternal(CreateObject<Transform>());
            ParticleSystem* system = CreateObject<ParticleSystem>();
            system->GetSettings().looping = looping;
            // The change is made before the system is attached and its object activated, so
            // activation already sees the altered settings.
            if (change)
                change(*system);
            go->AddComponentInternal(system);
            go->Activate();
            // The numbers paired with the objects are their ids within the file; the load below
            // asks for the same 1, 2 and 3.
            const bool written =
                WriteObjectsToFile(core::string(path.c_str()), {{1, go}, {2, go->GetTransform()}, {3, system}});
            // The source objects go before the result is looked at, so a failed write leaves none
            // behind, and after a good one the test meets only the loaded copy.
            DestroyGameObjectHierarchy(*go);
            if (!written)
                return nullptr;
        }
        if (damage)
        {
            std::vector<UInt8> bytes;
            {
                // The inner scope closes the reading stream before the same path is opened for
                // truncation.
                std::ifstream in(path, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            damage(bytes);
            // This stream closes at the end of the enclosing block, which flushes the edited bytes
            // before the load reads the file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        const SInt64 locals[] = {1, 2, 3};
        const std::vector<Object*> objects = LoadAndWakeSceneObjects(path.c_str(), locals, 3);
        // Results are taken in the order of the requested ids, so index 2 is the system written
        // under id 3. The size is tested first to keep that index valid.
        if (objects.size() != 3 || objects[2] == nullptr || !objects[2]->Is<ParticleSystem>())
            return nullptr;
        ParticleSystem* system = static_cast<ParticleSystem*>(objects[2]);
        // Registered for TearDown. A test that loads in a loop keeps its earlier systems alive
        // until then, each from the same path rewritten.
        loaded.push_back(system->GetGameObjectPtr());
        return system;
    }

    // Frames of 0.1 s through the particle update and finish hooks.
    void RunFrames(int count)
    {
        // The count converts directly to simulated time: 20 frames are 2 s and 52 frames are 5.2
        // s.
        for (int i = 0; i < count; ++i)
        {
            time->Frame(0.1);
            // The update hook alone leaves a job pending, as the job tests below show by reading
            // jobScheduled as 1. Running the finish hook in the same frame lets callers read
            // particles and state between frames.
            CallPlayerLoopHook(kParticleUpdateHookSlot);
            CallPlayerLoopHook(kParticleFinishHookSlot);
        }
    }

    // Removed with the fixture. The file name used inside it, particles.scene, is also what the
    // expected log lines start with.
    TempFolder folder;
    std::vector<GameObject*> loaded;
};

// Stored module values no module can hold (NaN, or an infinity where no
// clamp bounds the value) are replaced by the module's default, with a line
// naming the scene file, the system and the field; an infinity that a clamp
// bounds is clamped as before. Each case writes a marker value and turns it
// into the bad one in the file's bytes (writing checks the values too).
TEST_F(SceneWorld, StoredValuesNoModuleCanHoldAreReplacedNamingFileSystemAndField)
{
    // Single precision patterns with all exponent bits set: a nonzero fraction makes a NaN, a zero
    // fraction makes positive infinity. They are kept as integers so that they reach the file bit
    // for bit.
    const UInt32 nan = 0x7FC00000u;
    const UInt32 inf = 0x7F800000u;
    struct Case
    {
        // Puts the marker into the field before the file is written; the reader beneath fetches
        // the same field from the loaded system.
        std::function<void(ParticleSystem&, float)> write;
        std::function<float(ParticleSystem&)> read;
        // The marker must survive the checks made on writing and must not occur earlier in the
        // file, because the first match of its four bytes is the one replaced. Fields with a
        // narrow range therefore get small markers, such as 0.43217 for dampen, and none of the
        // markers is a likely default.
        float marker;
        UInt32 bits;
        float expected;
        // Holds the field name and the printed bad value. The name is the one the log uses, which
        // can differ from the member: collision.bounce is reported as CollisionModule.m_Bounce,
        // and vectors[1][2] as vector1_2.
        const char* field; // empty: no line
    };
    // The same bad value can end differently by field. An infinite startLifetime has an upper
    // clamp, so it becomes 100000 and the wording checked here must not appear; an infinite
    // rateOverTime has none, so it falls back to its default of 10 with a line. A NaN
    // startLifetime cannot be clamped and becomes 5. A new field needs its own row with a fitting
    // marker.
    const Case cases[] = {
        {[](ParticleSystem& p, float v) { p.GetModules().initial.startLifetime.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().initial.startLifetime.GetScalar(); }, 4321.5f, nan, 5.0f,
         "InitialModule.startLifetime nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().initial.startLifetime.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().initial.startLifetime.GetScalar(); }, 4321.5f, inf, 100000.0f,
         ""},
        {[](ParticleSystem& p, float v) { p.GetModules().initial.startSpeed.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().initial.startSpeed.GetScalar(); }, 4321.5f, nan, 5.0f,
         "InitialModule.startSpeed nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().initial.gravityModifier.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().initial.gravityModifier.GetScalar(); }, 4321.5f, nan, 0.0f,
         "InitialModule.gravityModifier nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().initial.startSize.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().initial.startSize.GetScalar(); }, 4321.5f, nan, 1.0f,
         "InitialModule.startSize nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().emission.rateOverTime.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().emission.rateOverTime.GetScalar(); }, 4321.5f, inf, 10.0f,
         "EmissionModule.rateOverTime inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().emission.rateOverTime.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().emission.rateOverTime.GetScalar(); }, 4321.5f, nan, 10.0f,
         "EmissionModule.rateOverTime nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().shape.angle = v; },
         [](ParticleSystem& p) { return p.GetModules().shape.angle; }, 77.125f, nan, 25.0f, "ShapeModule.angle nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().shape.boxX = v; },
         [](ParticleSystem& p) { return p.GetModules().shape.boxX; }, 4321.5f, inf, 1.0f, "ShapeModule.boxX inf"},
        {[](ParticleSystem& p, float v) { p.GetSettings().simulationSpeed = v; },
         [](ParticleSystem& p) { return p.GetSettings().simulationSpeed; }, 42.625f, nan, 1.0f,
         "ParticleSystem.simulationSpeed nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().force.x.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().force.x.GetScalar(); }, 4321.5f, inf, 0.0f, "ForceModule.x inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().externalForces.multiplier = v; },
         [](ParticleSystem& p) { return p.GetModules().externalForces.multiplier; }, 43.2175f, nan, 1.0f,
         "ExternalForcesModule.multiplier nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().inheritVelocity.m_Curve.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().inheritVelocity.m_Curve.GetScalar(); }, 432.175f, nan, 0.0f,
         "InheritVelocityModule.m_Curve nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().rotation.curve.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().rotation.curve.GetScalar(); }, 43.2175f, inf, 0.7853982f,
         "RotationModule.curve inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().rotationBySpeed.range.y = v; },
         [](ParticleSystem& p) { return p.GetModules().rotationBySpeed.range.y; }, 43.2175f, inf, 1.0f,
         "RotationBySpeedModule.range.y inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().clampVelocity.dampen = v; },
         [](ParticleSystem& p) { return p.GetModules().clampVelocity.dampen; }, 0.43217f, nan, 1.0f,
         "ClampVelocityModule.dampen nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().collision.bounce.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().collision.bounce.GetScalar(); }, 1.43217f, nan, 1.0f,
         "CollisionModule.m_Bounce nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().collision.radiusScale = v; },
         [](ParticleSystem& p) { return p.GetModules().collision.radiusScale; }, 43.2175f, inf, 1.0f,
         "CollisionModule.radiusScale inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().colorBySpeed.range.x = v; },
         [](ParticleSystem& p) { return p.GetModules().colorBySpeed.range.x; }, -4.32175f, nan, 0.0f,
         "ColorBySpeedModule.range.x nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().customData.vectors[1][2].SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().customData.vectors[1][2].GetScalar(); }, 43.2175f, inf, 0.0f,
         "CustomDataModule.vector1_2 inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().size.y.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().size.y.GetScalar(); }, 43.2175f, inf, 1.0f, "SizeModule.y inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().sizeBySpeed.range.x = v; },
         [](ParticleSystem& p) { return p.GetModules().sizeBySpeed.range.x; }, -4.32175f, nan, 0.0f,
         "SizeBySpeedModule.range.x nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().trail.widthOverTrail.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().trail.widthOverTrail.GetScalar(); }, 43.2175f, inf, 1.0f,
         "TrailModule.widthOverTrail inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().trigger.radiusScale = v; },
         [](ParticleSystem& p) { return p.GetModules().trigger.radiusScale; }, 43.2175f, inf, 1.0f,
         "TriggerModule.radiusScale inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().uv.flipU = v; },
         [](ParticleSystem& p) { return p.GetModules().uv.flipU; }, 0.43217f, nan, 0.0f, "UVModule.flipU nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().velocity.y.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().velocity.y.GetScalar(); }, 43.2175f, inf, 0.0f,
         "VelocityModule.y inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().noise.frequency = v; },
         [](ParticleSystem& p) { return p.GetModules().noise.frequency; }, 43.2175f, nan, 0.5f,
         "NoiseModule.frequency nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().lights.ratio = v; },
         [](ParticleSystem& p) { return p.GetModules().lights.ratio; }, 0.43217f, nan, 0.0f, "LightsModule.ratio nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().shape.arc.speed.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().shape.arc.speed.GetScalar(); }, 43.2175f, inf, 1.0f,
         "ShapeModule.arc.speed inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().shape.m_MeshScale = v; },
         [](ParticleSystem& p) { return p.GetModules().shape.m_MeshScale; }, 43.2175f, nan, 1.0f,
         "ShapeModule.m_MeshScale nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().uv.cycles = v; },
         [](ParticleSystem& p) { return p.GetModules().uv.cycles; }, 4321.0f, inf, 1.0f, "UVModule.cycles inf"},
        // A NaN or infinite start rotation is no angle; a NaN flip chance
        // would turn every particle.
        {[](ParticleSystem& p, float v) { p.GetModules().initial.startRotation.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().initial.startRotation.GetScalar(); }, 4321.5f, inf, 0.0f,
         "InitialModule.startRotation inf"},
        {[](ParticleSystem& p, float v) { p.GetModules().initial.startRotationX.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().initial.startRotationX.GetScalar(); }, 4321.5f, nan, 0.0f,
         "InitialModule.startRotationX nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().initial.randomizeRotationDirection = v; },
         [](ParticleSystem& p) { return p.GetModules().initial.randomizeRotationDirection; }, 0.6789f, nan, 0.0f,
         "InitialModule.randomizeRotationDirection nan"},
        // A NaN noise setting would make every particle's velocity NaN.
        {[](ParticleSystem& p, float v) { p.GetModules().noise.octaveScale = v; },
         [](ParticleSystem& p) { return p.GetModules().noise.octaveScale; }, 3.4567f, nan, 2.0f,
         "NoiseModule.octaveScale nan"},
        {[](ParticleSystem& p, float v) { p.GetModules().noise.strengthY.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().noise.strengthY.GetScalar(); }, 4321.5f, nan, 1.0f,
         "NoiseModule.strengthY nan"},
        // A NaN light ratio or range silently gives no lights.
        {[](ParticleSystem& p, float v) { p.GetModules().lights.rangeCurve.SetScalar(v); },
         [](ParticleSystem& p) { return p.GetModules().lights.rangeCurve.GetScalar(); }, 4321.5f, nan, 1.0f,
         "LightsModule.rangeCurve nan"},
    };
    for (const Case& c : cases)
    {
        // Created anew for each case and before the load, so the counts below cover this case
        // alone.
        LogCapture log;
        ParticleSystem* system = WriteAndLoad(
            true, [&](ParticleSystem& p) { c.write(p, c.marker); },
            [&](std::vector<UInt8>& bytes)
            {
                UInt8 marker[4];
                std::memcpy(marker, &c.marker, 4);
                // Finds the field without knowing the file layout: the marker's bytes in memory
                // order are searched for in the whole file.
                auto at = std::search(bytes.begin(), bytes.end(), marker, marker + 4);
                // A failed assertion here leaves only this lambda; the file is then written back
                // unchanged and the checks after the load still run. It also guards the copy
                // below, which must not dereference the end iterator.
                ASSERT_NE(bytes.end(), at) << c.field;
                std::memcpy(&*at, &c.bits, 4);
            });
        ASSERT_NE(nullptr, system) << c.field;
        // Compared exactly, which suits defaults that are plain constants. A NaN that slipped
        // through would fail as well, since NaN equals nothing.
        EXPECT_EQ(c.expected, c.read(*system)) << c.field;
        // Exactly one line is expected, so a field reported twice fails too. In the case without a
        // field name the expected value labels the failure instead.
        if (c.field[0] == '\0')
            EXPECT_EQ(0, log.CountMessages("is not a value it can hold", kLogTypeError)) << c.expected;
        else
            EXPECT_EQ(1, log.CountMessages(std::string("particles.scene: ParticleSystem 'effect': ") + c.field +
                                               " is not a value it can hold; ",
                                           kLogTypeError))
                << c.field;
    }
}

// Stored limits, rates, lifetimes and sizes below what the module holds are
// raised by its clamps as before, now with a line naming the scene file, the
// system and the field. Each case writes a marker and turns it into the bad
// value in the file's bytes.
TEST_F(SceneWorld, StoredNegativeLimitsRatesLifetimesAndSizesAreNamedAsTheyAreRaised)
{
    // Copies the four bytes of a float or a 32-bit integer unchanged, so one table can carry both
    // kinds: SInt32(-5) becomes 0xFFFFFFFB and -3.0f becomes 0xC0400000.
    const auto bitsOf = [](auto value)
    {
        UInt32 bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    };
    struct Case
    {
        // Takes the marker as raw bits; each row turns them back into the type of its field, by a
        // cast for integers or through asFloat for floats.
        std::function<void(ParticleSystem&, UInt32)> write;
        // A double represents every SInt32 and every float exactly, so reading through it loses
        // nothing and the comparison can be exact.
        std::function<double(ParticleSystem&)> read;
        UInt32 marker, bad;
        // Written as a float literal where the field is a float with no exact binary value: 0.05f
        // widened to double equals the widened field, while a plain 0.05 would not.
        double expected;
        const char* line; // empty: no line
    };
    // The inverse of bitsOf. The rows that call it capture by reference for that reason.
    const auto asFloat = [](UInt32 bits)
    {
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    };
    // Each line gives the stored value, the bound it broke and the value used, and the last two
    // need not agree: a lifetime of -1 is reported as not at least 0, yet 0.05 is used. Bounds act
    // on both sides, so a gravity of -1e30 becomes -100000 and an infinite one 100000. The
    // startSize row of 2 is the control: a valid value loads unchanged and no minimum is reported.
    const Case cases[] = {
        {[](ParticleSystem& p, UInt32 v) { p.GetModules().initial.maxNumParticles = SInt32(v); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.maxNumParticles); }, 43215u, bitsOf(SInt32(-5)),
         0.0, "InitialModule.maxNumParticles -5 is not at least 0; 0 is used"},
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().emission.rateOverTime.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().emission.rateOverTime.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(-3.0f), 0.0, "EmissionModule.rateOverTime -3 is not at least 0; 0 is used"},
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().initial.startLifetime.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.startLifetime.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(-1.0f), 0.05f, "InitialModule.startLifetime -1 is not at least 0; 0.05 is used"},
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().initial.startSize.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.startSize.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(-std::numeric_limits<float>::infinity()), 0.0,
         "InitialModule.startSize -inf is not at least 0; 0 is used"},
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().initial.startSize.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.startSize.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(2.0f), 2.0, ""},
        // Infinite lifetimes, gravity and sizes are lowered to the clamp's
        // bound, said.
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().initial.startLifetime.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.startLifetime.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(std::numeric_limits<float>::infinity()), 100000.0,
         "InitialModule.startLifetime inf is not at most 100000; 100000 is used"},
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().initial.gravityModifier.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.gravityModifier.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(std::numeric_limits<float>::infinity()), 100000.0,
         "InitialModule.gravityModifier inf is not at most 100000; 100000 is used"},
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().initial.gravityModifier.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.gravityModifier.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(-1e30f), -100000.0, "InitialModule.gravityModifier -1e+30 is not at least -100000; -100000 is used"},
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().initial.startSpeed.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.startSpeed.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(1e30f), 100000.0, "InitialModule.startSpeed 1e+30 is not at most 100000; 100000 is used"},
        {[&](ParticleSystem& p, UInt32 v) { p.GetModules().initial.startSize.SetScalar(asFloat(v)); },
         [](ParticleSystem& p) { return double(p.GetModules().initial.startSize.GetScalar()); }, bitsOf(4321.5f),
         bitsOf(std::numeric_limits<float>::infinity()), 100000.0,
         "InitialModule.startSize inf is not at most 100000; 100000 is used"},
        // A space or scaling mode outside its three values takes the default.
        {[](ParticleSystem& p, UInt32 v) { p.GetSettings().moveWithTransform = SInt32(v); },
         [](ParticleSystem& p) { return double(p.GetSettings().moveWithTransform); }, 43217u, bitsOf(SInt32(7)), 0.0,
         "ParticleSystem.moveWithTransform 7 is not a value it can hold; 0 is used"},
        {[](ParticleSystem& p, UInt32 v) { p.GetSettings().scalingMode = SInt32(v); },
         [](ParticleSystem& p) { return double(p.GetSettings().scalingMode); }, 43219u, bitsOf(SInt32(-2)), 1.0,
         "ParticleSystem.scalingMode -2 is not a value it can hold; 1 is used"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        ParticleSystem* system = WriteAndLoad(
            true, [&](ParticleSystem& p) { c.write(p, c.marker); },
            [&](std::vector<UInt8>& bytes)
            {
                UInt8 marker[4];
                std::memcpy(marker, &c.marker, 4);
                // The marker differs from the other stored values, integer or float, so its first
                // match is taken as the field under test.
                auto at = std::search(bytes.begin(), bytes.end(), marker, marker + 4);
                ASSERT_NE(bytes.end(), at) << c.line;
                std::memcpy(&*at, &c.bad, 4);
            });
        ASSERT_NE(nullptr, system) << c.line;
        EXPECT_EQ(c.expected, c.read(*system)) << c.line;
        // The whole sentence is compared, including the replacement, so changing a clamp bound or
        // the wording of the message means changing the table as well.
        if (c.line[0] == '\0')
            EXPECT_EQ(0, log.CountMessages("is not at least", kLogTypeError));
        else
            EXPECT_EQ(
                1, log.CountMessages(std::string("particles.scene: ParticleSystem 'effect': ") + c.line, kLogTypeError))
                << c.line;
    }
}

// A stored trigger action that is none of ignore, kill and callback would
// leave the particles alone without a word: it is read as the action's
// default, with the line. The four actions lie just before the radius scale.
TEST_F(SceneWorld, StoredTriggerActionsOutsideTheirValuesAreReadAsTheDefaults)
{
    // Names, defaults and the pointers returned by actions share one order, which is also the
    // order in the file; the index which selects from all of them and sets the byte offset.
    const char* const kFields[4] = {"inside", "outside", "enter", "exit"};
    const SInt32 kDefaults[4] = {TriggerModule::kKill, TriggerModule::kIgnore, TriggerModule::kIgnore,
                                 TriggerModule::kIgnore};
    // The pointers lead into the module itself, so they serve for writing before the save and for
    // reading after the load, as long as that system lives.
    const auto actions = [](TriggerModule& t) { return std::vector<SInt32*>{&t.inside, &t.outside, &t.enter, &t.exit}; };
    const float marker = 4321.5f;
    for (int which = 0; which < 4; ++which)
    {
        // One value above the accepted ones and one below, so that both ends of the check are
        // covered.
        for (SInt32 bad : {3, -1})
        {
            LogCapture log;
            ParticleSystem* system = WriteAndLoad(
                true,
                [&](ParticleSystem& p)
                {
                    // Callback is the default of none of the four. After loading, an action still
                    // at callback was left alone, and one at its default was replaced.
                    for (SInt32* action : actions(p.GetModules().trigger))
                        *action = TriggerModule::kCallback;
                    // Small integers such as the actions cannot be searched for reliably, so the
                    // float stored right after them serves as the anchor.
                    p.GetModules().trigger.radiusScale = marker;
                },
                [&](std::vector<UInt8>& bytes)
                {
                    UInt8 pattern[4];
                    std::memcpy(pattern, &marker, 4);
                    auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 4);
                    ASSERT_NE(bytes.end(), at);
                    // Four actions of 4 bytes each make 16 bytes. Without that much room before
                    // the anchor, the offset below would point ahead of the buffer.
                    ASSERT_GE(at - bytes.begin(), 16);
                    // Steps back over all four actions and then forward to the chosen one: inside
                    // lies 16 bytes before the anchor, enter 8 and exit 4.
                    std::memcpy(&*(at - 16 + 4 * which), &bad, 4);
                });
            ASSERT_NE(nullptr, system) << kFields[which];
            std::vector<SInt32*> read = actions(system->GetModules().trigger);
            // Only the damaged action may change; its three neighbours must come back as stored.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(i == which ? kDefaults[i] : SInt32(TriggerModule::kCallback), *read[i])
                    << kFields[which] << " " << bad;
            const std::string line = std::string("particles.scene: ParticleSystem 'effect': TriggerModule.") +
                                     kFields[which] + " " + std::to_string(bad) + " is not a value it can hold; " +
                                     std::to_string(kDefaults[which]) + " is used";
            EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
        }
    }
}

// The counts follow from the defaults of 10 particles per second and a lifetime of 5 s. After 2 s
// there are about 20 and after 4 s about 40; after 8 s emission has made about 80, but those older
// than 5 s are gone, which leaves 10 * 5 = 50. The tolerance of 1.5 absorbs a birth or death
// falling on a frame boundary.
TEST_F(SceneWorld, ALoadedDefaultSystemHoldsTenParticlesPerSecondUpToFifty)
{
    ParticleSystem* system = WriteAndLoad(true);
    ASSERT_NE(nullptr, system);
    // Checked before any frame runs: loading alone has started the system and entered it in the
    // manager's list.
    EXPECT_EQ(1, system->GetState().playState);
    EXPECT_GE(system->managerIndex, 0);
    RunFrames(20);
    EXPECT_NEAR(20.0, double(system->GetParticleCount()), 1.5);
    RunFrames(20);
    EXPECT_NEAR(40.0, double(system->GetParticleCount()), 1.5);
    RunFrames(40);
    EXPECT_NEAR(50.0, double(system->GetParticleCount()), 1.5);
    EXPECT_TRUE(system->IsEmitting());
    // The bounds hold every particle.
    const ParticleBuffer& p = system->GetParticles();
    // Positions are stored by axis, and index 2 is z, so each particle's z is held against the
    // lower z bound.
    for (size_t i = 0; i < p.GetCount(); ++i)
        EXPECT_LE(system->GetState().boundsMin.z, p.position[2][i]);
}

TEST_F(SceneWorld, ANonLoopingSystemStopsAtItsDurationAndIsDroppedWhenEmpty)
{
    ParticleSystem* system = WriteAndLoad(false);
    ASSERT_NE(nullptr, system);
    // 52 frames are 5.2 s, just past the duration of 5 s. Emission has stopped and the time rests
    // at exactly 5 instead of running on to 5.2.
    RunFrames(52);
    EXPECT_TRUE(system->GetState().stopEmitting);
    EXPECT_EQ(5.0f, system->GetTime());
    // Particles born shortly before the stop still have most of their 5 s to live, so the system
    // stays alive and listed although it no longer emits.
    EXPECT_TRUE(system->IsAlive());
    EXPECT_GE(system->managerIndex, 0);
    // This brings the total to 10.4 s. A particle born at the very end of emission dies at about
    // 10 s, so the buffer is empty by now and the system can leave the list, shown by an index of
    // -1.
    RunFrames(52);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_EQ(0, system->GetState().playState);
    EXPECT_EQ(-1, system->managerIndex);
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(SceneWorld, TheEngineModuleCollectsEveryPendingJob)
{
    ParticleSystem* system = WriteAndLoad(true);
    ASSERT_NE(nullptr, system);
    // The module is created and destroyed within the test; the getter gives null again once it is
    // gone.
    ParticlesModuleCreate();
    ASSERT_NE(nullptr, GetParticleSystemModule());
    // The frame is stepped by hand because RunFrames would also call the finish hook, and the job
    // has to be still pending here.
    time->Frame(0.1);
    CallPlayerLoopHook(kParticleUpdateHookSlot);
    EXPECT_EQ(1, system->jobScheduled);
    GetParticleSystemModule()->SyncAllSystems();
    EXPECT_EQ(0, system->jobScheduled);
    ParticlesModuleDestroy();
    EXPECT_EQ(nullptr, GetParticleSystemModule());
    // Deactivation syncs, stops and clears, and leaves the list.
    system->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_EQ(-1, system->managerIndex);
    EXPECT_TRUE(system->GetState().stopEmitting);
}

// The preparation before rendering (also run after every scene load)
// completes the jobs the update queued, so no camera draws a buffer a job
// still writes; without the module it only skips that step.
TEST_F(SceneWorld, ThePreparationBeforeRenderingCollectsPendingJobs)
{
    ParticleSystem* system = WriteAndLoad(true);
    ASSERT_NE(nullptr, system);
    // Only the update hook runs, which leaves the queued job for the preparation to complete.
    time->Frame(0.1);
    CallPlayerLoopHook(kParticleUpdateHookSlot);
    ASSERT_EQ(1, system->jobScheduled);
    // No module exists yet, so this call must return normally and leave the job pending. The same
    // call after the module is created completes it, which ties the collection to the module.
    PrepareCamerasForRendering();
    EXPECT_EQ(1, system->jobScheduled);
    ParticlesModuleCreate();
    PrepareCamerasForRendering();
    EXPECT_EQ(0, system->jobScheduled);
    // One frame of 0.1 s at 10 particles per second is due one particle, so a count above zero
    // shows that the job's result arrived and was not just discarded.
    EXPECT_GT(system->GetParticleCount(), 0u);
    ParticlesModuleDestroy();
}
} // namespace particle_system_scene_tests
