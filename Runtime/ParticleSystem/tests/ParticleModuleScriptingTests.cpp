// The module values of the scripting API as scripts reach them: through the
// managed declarations down to the module records, by shape.

#include <functional>
#include <string>

#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/tests/ParticleScriptingFixture.h"
#include "managed/engine/AnimationCurve.h"

namespace particle_module_scripting_tests
{
using ManagedSystem = DazazEngine::ParticleSystem;
using MainModule = ManagedSystem::MainModule;
using EmissionModule = ManagedSystem::EmissionModule;
using ManagedCurve = ManagedSystem::MinMaxCurve;

const char* const kNoSystem = "System.NullReferenceException: Do not create your own module instances, get them from "
                              "a ParticleSystem instance";

class ParticleModuleScripting : public ParticleScriptingWorld
{
protected:
    void SetUp() override
    {
        ParticleScriptingWorld::SetUp();
        system = MakeSystem();
        managed = Managed(system);
    }
    ParticleSystemModules& Modules() { return system->GetModules(); }
    ParticleSystemSettings& Settings() { return system->GetSettings(); }

    ParticleSystem* system = nullptr;
    ManagedSystem* managed = nullptr;
};

// ---------------------------------------------------------------- number, flag, integer, multiplier

struct ScalarCase
{
    const char* name;
    std::function<void(ManagedSystem*, float)> write;
    std::function<float(ManagedSystem*)> read;
    std::function<float(ParticleSystem&)> native;
    // A second value to write after 1 (flags go back to false).
    float second = 3.0f;
};

// Each case writes through one member and reads through the member given
// (an alias reads what its twin wrote).
const ScalarCase kScalarCases[] = {
    {"main.duration", [](ManagedSystem* s, float v) { s->get_main().set_duration(v); },
     [](ManagedSystem* s) { return s->get_main().get_duration(); },
     [](ParticleSystem& s) { return s.GetSettings().lengthInSec; }},
    {"main.simulationSpeed", [](ManagedSystem* s, float v) { s->get_main().set_simulationSpeed(v); },
     [](ManagedSystem* s) { return s->get_main().get_simulationSpeed(); },
     [](ParticleSystem& s) { return s.GetSettings().simulationSpeed; }},
    {"main.loop", [](ManagedSystem* s, float v) { s->get_main().set_loop(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_main().get_loop()); },
     [](ParticleSystem& s) { return float(s.GetSettings().looping); }, 0.0f},
    {"main.startSize3D", [](ManagedSystem* s, float v) { s->get_main().set_startSize3D(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_main().get_startSize3D()); },
     [](ParticleSystem& s) { return float(s.GetModules().initial.size3D); }, 0.0f},
    {"main.maxParticles", [](ManagedSystem* s, float v) { s->get_main().set_maxParticles(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_main().get_maxParticles()); },
     [](ParticleSystem& s) { return float(s.GetModules().initial.maxNumParticles); }},
    {"main.randomizeRotationDirection",
     [](ManagedSystem* s, float v) { s->get_main().set_randomizeRotationDirection(v); },
     [](ManagedSystem* s) { return s->get_main().get_randomizeRotationDirection(); },
     [](ParticleSystem& s) { return s.GetModules().initial.randomizeRotationDirection; }},
    {"main.startSizeMultiplier reads as startSizeXMultiplier",
     [](ManagedSystem* s, float v) { s->get_main().set_startSizeMultiplier(v); },
     [](ManagedSystem* s) { return s->get_main().get_startSizeXMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().initial.startSize.GetScalar(); }},
    {"main.startRotationMultiplier reads as startRotationZMultiplier",
     [](ManagedSystem* s, float v) { s->get_main().set_startRotationMultiplier(v); },
     [](ManagedSystem* s) { return s->get_main().get_startRotationZMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().initial.startRotation.GetScalar(); }},
    {"main.gravityModifierMultiplier",
     [](ManagedSystem* s, float v) { s->get_main().set_gravityModifierMultiplier(v); },
     [](ManagedSystem* s) { return s->get_main().get_gravityModifierMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().initial.gravityModifier.GetScalar(); }},
    {"main.startDelayMultiplier", [](ManagedSystem* s, float v) { s->get_main().set_startDelayMultiplier(v); },
     [](ManagedSystem* s) { return s->get_main().get_startDelayMultiplier(); },
     [](ParticleSystem& s) { return s.GetSettings().startDelay.GetScalar(); }},
    {"emission.enabled", [](ManagedSystem* s, float v) { s->get_emission().set_enabled(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_emission().get_enabled()); },
     [](ParticleSystem& s) { return float(s.GetModules().emission.GetEnabled()); }, 0.0f},
    {"emission.rateOverTimeMultiplier",
     [](ManagedSystem* s, float v) { s->get_emission().set_rateOverTimeMultiplier(v); },
     [](ManagedSystem* s) { return s->get_emission().get_rateOverTimeMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().emission.rateOverTime.GetScalar(); }},
    {"emission.rateOverDistanceMultiplier",
     [](ManagedSystem* s, float v) { s->get_emission().set_rateOverDistanceMultiplier(v); },
     [](ManagedSystem* s) { return s->get_emission().get_rateOverDistanceMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().emission.rateOverDistance.GetScalar(); }},
};

TEST_F(ParticleModuleScripting, ScalarMembersReachTheirRecordAndMarkTheSystem)
{
    for (const ScalarCase& c : kScalarCases)
    {
        SCOPED_TRACE(c.name);
        for (float value : {1.0f, c.second})
        {
            // A loaded system is unmarked after waking; a script write marks it.
            system->GetState().preventCulling = 0;
            c.write(managed, value);
            EXPECT_EQ(value, c.read(managed));
            EXPECT_EQ(value, c.native(*system));
            EXPECT_EQ(1, system->GetState().preventCulling);
        }
    }
}

TEST_F(ParticleModuleScripting, WritesAreKeptWithinTheLimitsOfLoadedData)
{
    MainModule main = managed->get_main();
    main.set_duration(0.0f);
    EXPECT_EQ(0.1f, Settings().lengthInSec);
    main.set_duration(1.0e9f);
    EXPECT_EQ(100000.0f, Settings().lengthInSec);
    main.set_simulationSpeed(-1.0f);
    EXPECT_EQ(0.0f, Settings().simulationSpeed);
    main.set_maxParticles(-5);
    EXPECT_EQ(0, Modules().initial.maxNumParticles);
}

TEST_F(ParticleModuleScripting, AModuleValueWithoutASystemAnswersDefaultsAndRefusesWrites)
{
    ManagedSystem* gone = Managed(MakeSystem("gone"));
    Object::Delete(GetNativeOrNull<ParticleSystem>(reinterpret_cast<ScriptingObjectPtr>(gone)));
    for (MainModule main : {MainModule(), MainModule(gone)})
    {
        EXPECT_FALSE(main.get_loop());
        EXPECT_EQ(0.0f, main.get_duration());
        EXPECT_EQ(0, main.get_maxParticles());
        EXPECT_EQ(0.0f, main.get_startSpeedMultiplier());
        EXPECT_EQ(kNoSystem, Raised([&] { main.set_duration(1.0f); }));
        EXPECT_EQ(kNoSystem, Raised([&] { main.set_loop(true); }));
        EXPECT_EQ(kNoSystem, Raised([&] { main.set_startSpeedMultiplier(1.0f); }));
        EXPECT_EQ(kNoSystem, Raised([&] { main.get_startSpeed(); }));
        EXPECT_EQ(kNoSystem, Raised([&] { main.set_startSpeed(ManagedCurve(1.0f)); }));
    }
    EmissionModule emission;
    EXPECT_FALSE(emission.get_enabled());
    EXPECT_EQ(0, emission.get_burstCount());
    EXPECT_EQ(kNoSystem, Raised([&] { emission.set_enabled(true); }));
    EXPECT_EQ(kNoSystem, Raised([&] { emission.get_rateOverTime(); }));
}

// ---------------------------------------------------------------- curve

TEST_F(ParticleModuleScripting, CurveValuesCrossByMode)
{
    MainModule main = managed->get_main();
    MinMaxCurve& native = Modules().initial.startSpeed;

    // Constant: the lower constant reads 0, the curves and minScalar stay.
    native.SetMinScalar(7.0f);
    main.set_startSpeed(ManagedCurve(4.0f));
    EXPECT_EQ(kMinMaxCurveConstant, native.GetMode());
    EXPECT_EQ(4.0f, native.GetScalar());
    EXPECT_EQ(7.0f, native.GetMinScalar());
    ManagedCurve read = main.get_startSpeed();
    EXPECT_EQ(0, read.m_Mode);
    EXPECT_EQ(0.0f, read.m_ConstantMin);
    EXPECT_EQ(4.0f, read.m_ConstantMax);
    EXPECT_EQ(nullptr, read.m_CurveMax);

    // Two constants: a multiplier write changes the upper one only.
    main.set_startSpeed(ManagedCurve(2.0f, 5.0f));
    main.set_startSpeedMultiplier(6.0f);
    read = main.get_startSpeed();
    EXPECT_EQ(3, read.m_Mode);
    EXPECT_EQ(2.0f, read.m_ConstantMin);
    EXPECT_EQ(6.0f, read.m_ConstantMax);

    // Curve with no curve: one key of 1 at time 0, so the value is the
    // multiplier everywhere.
    main.set_startSpeed(ManagedCurve(3.0f, static_cast<DazazEngine::AnimationCurve*>(nullptr)));
    EXPECT_EQ(kMinMaxCurveCurve, native.GetMode());
    ASSERT_NE(nullptr, native.FindMaxCurve());
    ASSERT_EQ(1, native.FindMaxCurve()->curve.GetKeyCount());
    EXPECT_EQ(3.0f, native.Evaluate(0.5f, 0.0f));
    read = main.get_startSpeed();
    const ManagedCurve again = main.get_startSpeed();
    EXPECT_EQ(1, read.m_Mode);
    EXPECT_EQ(3.0f, read.m_CurveMultiplier);
    EXPECT_EQ(nullptr, read.m_CurveMin);
    EXPECT_EQ(0.0f, read.m_ConstantMax);
    ASSERT_NE(nullptr, read.m_CurveMax);
    // Fresh copies on every read.
    EXPECT_NE(read.m_CurveMax, again.m_CurveMax);
    EXPECT_EQ(1.0f, read.m_CurveMax->Evaluate(0.5f));

    // Two curves from managed curves: copied, later changes stay out.
    auto* low = ro2ded::New<DazazEngine::AnimationCurve>();
    low->AddKey(0.0f, 0.5f);
    auto* high = ro2ded::New<DazazEngine::AnimationCurve>();
    high->AddKey(0.0f, 2.0f);
    main.set_startSizeY(ManagedCurve(1.0f, low, high));
    high->AddKey(1.0f, 9.0f);
    const MinMaxCurve& sizeY = Modules().initial.startSizeY;
    EXPECT_EQ(kMinMaxCurveTwoCurves, sizeY.GetMode());
    EXPECT_EQ(0.5f, sizeY.Evaluate(0.5f, 0.0f));
    EXPECT_EQ(2.0f, sizeY.Evaluate(0.5f, 1.0f));
}

TEST_F(ParticleModuleScripting, CurveValuesEvaluateOnTheirOwn)
{
    EXPECT_EQ(0.0f, ManagedCurve().Evaluate(0.3f, 0.5f));
    ManagedCurve two(2.0f, 6.0f);
    EXPECT_EQ(6.0f, two.EvaluateAt(0.2f));
    EXPECT_EQ(6.0f, two.Evaluate(0.2f, 2.0f));
    EXPECT_EQ(2.0f, two.Evaluate(0.2f, -1.0f));
    EXPECT_EQ(4.0f, two.Evaluate(0.2f, 0.5f));

    auto* rising = ro2ded::New<DazazEngine::AnimationCurve>();
    rising->AddKey(0.0f, 0.0f);
    rising->AddKey(1.0f, 1.0f);
    ManagedCurve curve(2.0f, rising);
    EXPECT_EQ(2.0f * rising->Evaluate(1.0f), curve.EvaluateAt(7.0f));
    EXPECT_EQ(0.0f, curve.EvaluateAt(-5.0f));
    ManagedCurve missingLow(1.0f, nullptr, rising);
    // Two curves need both.
    EXPECT_EQ(0, Raised([&] { missingLow.EvaluateAt(0.5f); }).rfind("System.NullReferenceException: ", 0));
    ManagedCurve missing(1.0f, static_cast<DazazEngine::AnimationCurve*>(nullptr));
    EXPECT_EQ(0, Raised([&] { missing.EvaluateAt(0.5f); }).rfind("System.NullReferenceException: ", 0));
}

// ---------------------------------------------------------------- end to end

TEST_F(ParticleModuleScripting, SimulationSpeedTwoEmitsTwiceAsManyInASecond)
{
    auto emitted = [this](float speed)
    {
        ParticleSystem* s = MakeSystem();
        s->GetModules().shape.SetEnabled(false);
        MainModule main = Managed(s)->get_main();
        main.set_duration(10.0f);
        main.set_startLifetimeMultiplier(100.0f);
        EmissionModule emission = Managed(s)->get_emission();
        emission.set_enabled(true);
        emission.set_rateOverTime(ManagedCurve(10.0f));
        main.set_simulationSpeed(speed);
        s->Simulate(1.0f, true, true);
        return s->GetParticleCount();
    };
    const size_t normal = emitted(1.0f);
    EXPECT_GT(normal, 0u);
    EXPECT_EQ(2 * normal, emitted(2.0f));
}
} // namespace particle_module_scripting_tests
