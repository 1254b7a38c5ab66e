// The module values of the scripting API as scripts reach them: through the
// managed declarations down to the module records, by shape.

#include <functional>
#include <string>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/tests/ParticleScriptingFixture.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Transform.h"

namespace particle_module_scripting_tests
{
using ManagedSystem = DazazEngine::ParticleSystem;
using MainModule = ManagedSystem::MainModule;
using EmissionModule = ManagedSystem::EmissionModule;
using ShapeModule = ManagedSystem::ShapeModule;
using CustomDataModule = ManagedSystem::CustomDataModule;
using ManagedCurve = ManagedSystem::MinMaxCurve;
using ManagedGradient = ManagedSystem::MinMaxGradient;
using ManagedBurst = ManagedSystem::Burst;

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
    {"shape.radius", [](ManagedSystem* s, float v) { s->get_shape().set_radius(v); },
     [](ManagedSystem* s) { return s->get_shape().get_radius(); },
     [](ParticleSystem& s) { return s.GetModules().shape.radius.value; }},
    {"shape.arcSpeedMultiplier", [](ManagedSystem* s, float v) { s->get_shape().set_arcSpeedMultiplier(v); },
     [](ManagedSystem* s) { return s->get_shape().get_arcSpeedMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().shape.arc.speed.GetScalar(); }},
    {"shape.meshMaterialIndex", [](ManagedSystem* s, float v) { s->get_shape().set_meshMaterialIndex(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_shape().get_meshMaterialIndex()); },
     [](ParticleSystem& s) { return float(s.GetModules().shape.m_MeshMaterialIndex); }},
    {"shape.alignToDirection", [](ManagedSystem* s, float v) { s->get_shape().set_alignToDirection(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_shape().get_alignToDirection()); },
     [](ParticleSystem& s) { return float(s.GetModules().shape.alignToDirection); }, 0.0f},
    {"sizeOverLifetime.sizeMultiplier reads as xMultiplier",
     [](ManagedSystem* s, float v) { s->get_sizeOverLifetime().set_sizeMultiplier(v); },
     [](ManagedSystem* s) { return s->get_sizeOverLifetime().get_xMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().size.curve.GetScalar(); }},
    {"rotationOverLifetime.zMultiplier",
     [](ManagedSystem* s, float v) { s->get_rotationOverLifetime().set_zMultiplier(v); },
     [](ManagedSystem* s) { return s->get_rotationOverLifetime().get_zMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().rotation.curve.GetScalar(); }},
    {"rotationOverLifetime.separateAxes",
     [](ManagedSystem* s, float v) { s->get_rotationOverLifetime().set_separateAxes(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_rotationOverLifetime().get_separateAxes()); },
     [](ParticleSystem& s) { return float(s.GetModules().rotation.separateAxes); }, 0.0f},
    {"colorOverLifetime.enabled", [](ManagedSystem* s, float v) { s->get_colorOverLifetime().set_enabled(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_colorOverLifetime().get_enabled()); },
     [](ParticleSystem& s) { return float(s.GetModules().color.GetEnabled()); }, 0.0f},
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
            // As a loaded system is after waking: unmarked; a script write
            // marks it.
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
    // An empty speed range would divide by zero.
    managed->get_sizeBySpeed().set_range(DazazEngine::Vector2{2.0f, 2.0f});
    EXPECT_FLOAT_EQ(1.999f, Modules().sizeBySpeed.range.x);
    EXPECT_EQ(2.0f, managed->get_sizeBySpeed().get_range().y);
    // Other ranges are stored as given.
    managed->get_rotationBySpeed().set_range(DazazEngine::Vector2{3.0f, 1.0f});
    EXPECT_EQ(3.0f, managed->get_rotationBySpeed().get_range().x);
    EXPECT_EQ(0.0f, ManagedSystem::ColorBySpeedModule().get_range().y);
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

// ---------------------------------------------------------------- gradient

TEST_F(ParticleModuleScripting, GradientValuesCrossByMode)
{
    MainModule main = managed->get_main();
    const MinMaxGradient& native = Modules().initial.startColor;

    main.set_startColor(ManagedGradient(DazazEngine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(kMinMaxGradientSingleColor, native.GetMode());
    EXPECT_EQ(1.0f, native.maxColor.r);
    ManagedGradient read = main.get_startColor();
    EXPECT_EQ(0, read.m_Mode);
    EXPECT_EQ(1.0f, read.m_ColorMax.r);
    // What was passed in stays zero.
    EXPECT_EQ(0.0f, read.m_ColorMin.a);
    EXPECT_EQ(nullptr, read.m_GradientMax);

    // Two gradients from null references: two default gradients.
    main.set_startColor(ManagedGradient(static_cast<DazazEngine::Gradient*>(nullptr), nullptr));
    EXPECT_EQ(kMinMaxGradientTwoGradients, native.GetMode());
    ASSERT_NE(nullptr, native.FindMinGradient());
    ASSERT_NE(nullptr, native.FindMaxGradient());
    read = main.get_startColor();
    ASSERT_NE(nullptr, read.m_GradientMin);
    ASSERT_NE(nullptr, read.m_GradientMax);
    EXPECT_NE(read.m_GradientMin, read.m_GradientMax);
    EXPECT_EQ(1.0f, read.m_GradientMax->Evaluate(0.5f).g);

    EXPECT_EQ(kNoSystem, Raised([&] { MainModule().get_startColor(); }));

    // Another module's gradient through the same conversion.
    managed->get_colorOverLifetime().set_color(ManagedGradient(DazazEngine::Color{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(1.0f, Modules().color.gradient.maxColor.b);
}

TEST_F(ParticleModuleScripting, GradientValuesEvaluateOnTheirOwn)
{
    const DazazEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const DazazEngine::Color blue{0.0f, 0.0f, 1.0f, 1.0f};
    ManagedGradient single(red);
    EXPECT_EQ(1.0f, single.m_ColorMin.a);
    EXPECT_EQ(0.0f, single.m_ColorMin.r);
    EXPECT_EQ(1.0f, single.Evaluate(0.7f, 0.2f).r);
    ManagedGradient two(red, blue);
    EXPECT_EQ(0.5f, two.Evaluate(0.0f, 0.5f).b);
    EXPECT_EQ(1.0f, two.Evaluate(0.0f, 3.0f).b);
    ManagedGradient missingLow(static_cast<DazazEngine::Gradient*>(nullptr), nullptr);
    EXPECT_EQ(0, Raised([&] { missingLow.EvaluateAt(0.5f); }).rfind("System.NullReferenceException: ", 0));
}

// ---------------------------------------------------------------- enumeration and reference

TEST_F(ParticleModuleScripting, SpaceScalingAndTheCustomSpaceKeepTheirSettings)
{
    MainModule main = managed->get_main();
    main.set_simulationSpace(DazazEngine::ParticleSystemSimulationSpace::World);
    EXPECT_EQ(1, Settings().moveWithTransform);
    EXPECT_EQ(DazazEngine::ParticleSystemSimulationSpace::World, main.get_simulationSpace());
    main.set_scalingMode(DazazEngine::ParticleSystemScalingMode::Shape);
    EXPECT_EQ(2, Settings().scalingMode);

    EXPECT_EQ(nullptr, main.get_customSimulationSpace());
    GameObject* other = objects.Make("space");
    auto* transform = reinterpret_cast<DazazEngine::Transform*>(GetScriptingWrapper(other->GetTransform()));
    main.set_customSimulationSpace(transform);
    EXPECT_EQ(other->GetTransform()->GetInstanceID(), Settings().moveWithCustomTransform.GetInstanceID());
    EXPECT_EQ(transform, main.get_customSimulationSpace());
    main.set_customSimulationSpace(nullptr);
    EXPECT_EQ(nullptr, main.get_customSimulationSpace());
    EXPECT_EQ(nullptr, MainModule().get_customSimulationSpace());
    EXPECT_EQ(kNoSystem, Raised([&] { MainModule().set_customSimulationSpace(nullptr); }));
}

TEST_F(ParticleModuleScripting, PlayOnAwakeChangesTheWholeParticleHierarchy)
{
    // top > middle > (child, plain > below); a sibling hierarchy stays.
    ParticleSystem* top = MakeSystem("top");
    ParticleSystem* middle = MakeSystem("middle");
    ParticleSystem* child = MakeSystem("child");
    GameObject* plain = objects.Make("plain");
    ParticleSystem* below = MakeSystem("below");
    ParticleSystem* sibling = MakeSystem("sibling");
    auto parent = [](ParticleSystem* s, Transform* to) { s->GetGameObject().GetTransform()->SetParent(to); };
    parent(middle, top->GetGameObject().GetTransform());
    parent(child, middle->GetGameObject().GetTransform());
    plain->GetTransform()->SetParent(middle->GetGameObject().GetTransform());
    parent(below, plain->GetTransform());
    for (ParticleSystem* s : {top, middle, child, below, sibling})
        s->GetSettings().playOnAwake = true;

    child->GetState().preventCulling = 0;
    top->GetState().preventCulling = 0;
    Managed(child)->get_main().set_playOnAwake(false);
    EXPECT_FALSE(top->GetSettings().playOnAwake);
    EXPECT_FALSE(middle->GetSettings().playOnAwake);
    EXPECT_FALSE(child->GetSettings().playOnAwake);
    // A child without a system ends the descent.
    EXPECT_TRUE(below->GetSettings().playOnAwake);
    EXPECT_TRUE(sibling->GetSettings().playOnAwake);
    EXPECT_FALSE(Managed(middle)->get_main().get_playOnAwake());
    EXPECT_EQ(1, child->GetState().preventCulling);
    EXPECT_EQ(0, top->GetState().preventCulling);
}

// ---------------------------------------------------------------- bursts

TEST_F(ParticleModuleScripting, BurstsKeepEightSlotsAndConvertTheirCounts)
{
    EmissionModule emission = managed->get_emission();
    auto array = [](int n)
    {
        auto* bursts = System::ArrayOf<ManagedBurst>::New(n);
        for (int i = 0; i < n; ++i)
            bursts->Data()[i] = ManagedBurst(float(i), int16_t(i), int16_t(i + 1), i + 2, 0.5f);
        return bursts;
    };
    emission.SetBurstsAll(array(12));
    EXPECT_EQ(8, emission.get_burstCount());
    auto* five = array(5);
    for (int size : {-1, 100})
    {
        emission.SetBursts(array(2), 2);
        emission.SetBursts(five, size);
        EXPECT_EQ(5, emission.get_burstCount());
    }
    emission.SetBursts(five, 3);
    EXPECT_EQ(3, emission.get_burstCount());

    // minCount -1 round-trips through the unsigned slot; the managed field
    // keeps the cycle count less one, so its 0 is stored as 1.
    five->Data()[0] = ManagedBurst(2.0f, int16_t(-1), int16_t(4), 1, 1.0f);
    ASSERT_EQ(0, five->Data()[0].m_RepeatCount);
    emission.SetBursts(five, -1);
    const ParticleSystemEmissionBurst& slot = Modules().emission.GetBurst(0);
    EXPECT_EQ(4294967295u, slot.minCount);
    EXPECT_EQ(1u, slot.cycleCount);
    auto* two = System::ArrayOf<ManagedBurst>::New(2);
    EXPECT_EQ(2, emission.GetBursts(two));
    EXPECT_EQ(-1, two->Data()[0].get_minCount());
    EXPECT_EQ(0, two->Data()[0].m_RepeatCount);
    EXPECT_EQ(2.0f, two->Data()[0].get_time());
    EXPECT_EQ(5, emission.GetBursts(array(10)));

    emission.SetBursts(nullptr, 4);
    EXPECT_EQ(0, emission.get_burstCount());
    EXPECT_EQ(0, emission.GetBursts(nullptr));
    EXPECT_EQ(0, Raised([&] { emission.SetBurstsAll(nullptr); }).rfind("System.NullReferenceException", 0));

    // Without a system: nothing happens.
    EmissionModule none;
    EXPECT_EQ("none", Raised([&] { none.SetBursts(five, -1); }));
    EXPECT_EQ(0, none.GetBursts(five));
}

// ---------------------------------------------------------------- shape

TEST_F(ParticleModuleScripting, ShapeBoxAndMeshSourcesReachTheShapeModule)
{
    ShapeModule shape = managed->get_shape();
    shape.set_box(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    const ::ShapeModule& native = Modules().shape;
    EXPECT_EQ(1.0f, native.boxX);
    EXPECT_EQ(2.0f, native.boxY);
    EXPECT_EQ(3.0f, native.boxZ);
    EXPECT_EQ(3.0f, shape.get_box().z);
    EXPECT_EQ(0.0f, ShapeModule().get_box().y);

    Mesh* mesh = MakeOwned<Mesh>();
    auto* managedMesh = reinterpret_cast<DazazEngine::Mesh*>(GetScriptingWrapper(mesh));
    shape.set_mesh(managedMesh);
    EXPECT_EQ(mesh->GetInstanceID(), native.m_Mesh.GetInstanceID());
    EXPECT_EQ(managedMesh, shape.get_mesh());
    EXPECT_EQ(nullptr, ShapeModule().get_mesh());
    EXPECT_EQ(kNoSystem, Raised([&] { ShapeModule().set_mesh(managedMesh); }));
    shape.set_mesh(nullptr);
    EXPECT_EQ(nullptr, shape.get_mesh());
}

// ---------------------------------------------------------------- custom data

TEST_F(ParticleModuleScripting, CustomDataStreamsCheckStreamAndComponentFirst)
{
    CustomDataModule data = managed->get_customData();
    data.SetMode(1, 2);
    data.SetVectorComponentCount(1, 3);
    data.SetVector(1, 3, ManagedCurve(5.0f));
    data.SetColor(0, ManagedGradient(DazazEngine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    const ::CustomDataModule& native = Modules().customData;
    EXPECT_EQ(2, native.mode[1]);
    EXPECT_EQ(3, native.vectorComponentCount[1]);
    EXPECT_EQ(5.0f, native.vectors[1][3].GetScalar());
    EXPECT_EQ(1.0f, native.colors[0].maxColor.g);
    EXPECT_EQ(2, data.GetMode(1));
    EXPECT_EQ(5.0f, data.GetVector(1, 3).m_ConstantMax);
    EXPECT_EQ(1.0f, data.GetColor(0).m_ColorMax.g);

    // The stream is checked before the system; the component right after.
    CustomDataModule none;
    for (int stream : {2, -1})
    {
        const std::string expected =
            "System.IndexOutOfRangeException: stream (" + std::to_string(stream) + ") is out of bounds (0-1)";
        EXPECT_EQ(expected, Raised([&] { data.SetMode(stream, 0); }));
        EXPECT_EQ(expected, Raised([&] { none.GetMode(stream); }));
        EXPECT_EQ(expected, Raised([&] { data.GetColor(stream); }));
    }
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { none.GetMode(0); }));
    for (int component : {4, -1})
    {
        const std::string expected =
            "System.IndexOutOfRangeException: component (" + std::to_string(component) + ") is out of bounds (0-3)";
        EXPECT_EQ(expected, Raised([&] { data.SetVector(0, component, ManagedCurve(1.0f)); }));
        EXPECT_EQ(expected, Raised([&] { data.GetVector(1, component); }));
    }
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
