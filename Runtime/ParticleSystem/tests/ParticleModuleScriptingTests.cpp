// The module values of the scripting API as scripts reach them: through the
// managed declarations down to the module records, by shape.

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/tests/ParticleScriptingFixture.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Light.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LogCapture.h"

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
using Space = DazazEngine::ParticleSystemSimulationSpace;
using CollisionModuleValue = ManagedSystem::CollisionModule;
using TriggerModuleValue = ManagedSystem::TriggerModule;
using TextureSheetModuleValue = ManagedSystem::TextureSheetAnimationModule;
using LightsModuleValue = ManagedSystem::LightsModule;
using TrailModuleValue = ManagedSystem::TrailModule;
using SubEmittersModuleValue = ManagedSystem::SubEmittersModule;

// The text that module members raise when no live system stands behind them, in the form Raised
// gives: exception type, colon, message. It is compared whole. The indexed calls, such as SetPlane
// or GetMode, raise the same exception type with an empty message and so don't match it.
const char* const kNoSystem = "System.NullReferenceException: Do not create your own module instances, get them from "
                              "a ParticleSystem instance";

// Gives each test one particle system seen from both sides. Tests write through the managed side
// and look at the native record, or the other way round, so a getter and a setter that agree on a
// wrong field are still caught.
class ParticleModuleScripting : public ParticleScriptingWorld
{
protected:
    void SetUp() override
    {
        // The base world has to be set up first, because MakeSystem and Managed work inside it.
        ParticleScriptingWorld::SetUp();
        system = MakeSystem();
        managed = Managed(system);
    }
    // Returns the live record and not a copy. A reference taken from here before a script write
    // shows that write afterwards, which many tests below rely on.
    ParticleSystemModules& Modules() { return system->GetModules(); }
    ParticleSystemSettings& Settings() { return system->GetSettings(); }

    ParticleSystem* system = nullptr;
    ManagedSystem* managed = nullptr;
};

// ---------------------------------------------------------------- number, flag, integer, multiplier

struct ScalarCase
{
    // One row of the scalar table. Floats, flags, integers and modes all travel as float, so one
    // loop can drive them: a flag is written as v != 0 and read as 0 or 1, an integer is cast both
    // ways. The values used are small whole numbers, which float holds exactly, so plain equality
    // is enough.
    const char* name;
    // Takes the module value anew from the system on each call. The value is a temporary, and the
    // write still has to reach the system behind it.
    std::function<void(ManagedSystem*, float)> write;
    std::function<float(ManagedSystem*)> read;
    // Reads the engine's own field, past the managed getter. Without it a setter and getter that
    // both used the same wrong field would pass.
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
    {"velocityOverLifetime.yMultiplier",
     [](ManagedSystem* s, float v) { s->get_velocityOverLifetime().set_yMultiplier(v); },
     [](ManagedSystem* s) { return s->get_velocityOverLifetime().get_yMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().velocity.y.GetScalar(); }},
    {"limitVelocityOverLifetime.dampen",
     [](ManagedSystem* s, float v) { s->get_limitVelocityOverLifetime().set_dampen(v); },
     [](ManagedSystem* s) { return s->get_limitVelocityOverLifetime().get_dampen(); },
     [](ParticleSystem& s) { return s.GetModules().clampVelocity.dampen; }},
    {"limitVelocityOverLifetime.separateAxes",
     [](ManagedSystem* s, float v) { s->get_limitVelocityOverLifetime().set_separateAxes(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_limitVelocityOverLifetime().get_separateAxes()); },
     [](ParticleSystem& s) { return float(s.GetModules().clampVelocity.separateAxis); }, 0.0f},
    {"limitVelocityOverLifetime.magnitudeMultiplier",
     [](ManagedSystem* s, float v) { s->get_limitVelocityOverLifetime().set_magnitudeMultiplier(v); },
     [](ManagedSystem* s) { return s->get_limitVelocityOverLifetime().get_magnitudeMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().clampVelocity.magnitude.GetScalar(); }},
    {"inheritVelocity.mode", [](ManagedSystem* s, float v) { s->get_inheritVelocity().set_mode(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_inheritVelocity().get_mode()); },
     [](ParticleSystem& s) { return float(s.GetModules().inheritVelocity.m_Mode); }},
    {"inheritVelocity.curveMultiplier",
     [](ManagedSystem* s, float v) { s->get_inheritVelocity().set_curveMultiplier(v); },
     [](ManagedSystem* s) { return s->get_inheritVelocity().get_curveMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().inheritVelocity.m_Curve.GetScalar(); }},
    {"forceOverLifetime.randomized",
     [](ManagedSystem* s, float v) { s->get_forceOverLifetime().set_randomized(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_forceOverLifetime().get_randomized()); },
     [](ParticleSystem& s) { return float(s.GetModules().force.randomizePerFrame); }, 0.0f},
    {"forceOverLifetime.zMultiplier", [](ManagedSystem* s, float v) { s->get_forceOverLifetime().set_zMultiplier(v); },
     [](ManagedSystem* s) { return s->get_forceOverLifetime().get_zMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().force.z.GetScalar(); }},
    {"externalForces.multiplier", [](ManagedSystem* s, float v) { s->get_externalForces().set_multiplier(v); },
     [](ManagedSystem* s) { return s->get_externalForces().get_multiplier(); },
     [](ParticleSystem& s) { return s.GetModules().externalForces.multiplier; }},
    {"noise.strengthMultiplier reads as strengthXMultiplier",
     [](ManagedSystem* s, float v) { s->get_noise().set_strengthMultiplier(v); },
     [](ManagedSystem* s) { return s->get_noise().get_strengthXMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().noise.strength.GetScalar(); }},
    {"noise.remapXMultiplier reads as remapMultiplier",
     [](ManagedSystem* s, float v) { s->get_noise().set_remapXMultiplier(v); },
     [](ManagedSystem* s) { return s->get_noise().get_remapMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().noise.remap.GetScalar(); }},
    {"noise.frequency", [](ManagedSystem* s, float v) { s->get_noise().set_frequency(v); },
     [](ManagedSystem* s) { return s->get_noise().get_frequency(); },
     [](ParticleSystem& s) { return s.GetModules().noise.frequency; }},
    {"noise.octaveCount", [](ManagedSystem* s, float v) { s->get_noise().set_octaveCount(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_noise().get_octaveCount()); },
     [](ParticleSystem& s) { return float(s.GetModules().noise.octaves); }},
    {"noise.damping", [](ManagedSystem* s, float v) { s->get_noise().set_damping(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_noise().get_damping()); },
     [](ParticleSystem& s) { return float(s.GetModules().noise.damping); }, 0.0f},
    {"noise.scrollSpeedMultiplier", [](ManagedSystem* s, float v) { s->get_noise().set_scrollSpeedMultiplier(v); },
     [](ManagedSystem* s) { return s->get_noise().get_scrollSpeedMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().noise.scrollSpeed.GetScalar(); }},
    // Planes or world; 3D or 2D.
    {"collision.type", [](ManagedSystem* s, float v) { s->get_collision().set_type(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_collision().get_type()); },
     [](ParticleSystem& s) { return float(s.GetModules().collision.type); }, 0.0f},
    {"collision.mode", [](ManagedSystem* s, float v) { s->get_collision().set_mode(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_collision().get_mode()); },
     [](ParticleSystem& s) { return float(s.GetModules().collision.collisionMode); }, 0.0f},
    {"collision.lifetimeLossMultiplier",
     [](ManagedSystem* s, float v) { s->get_collision().set_lifetimeLossMultiplier(v); },
     [](ManagedSystem* s) { return s->get_collision().get_lifetimeLossMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().collision.energyLossOnCollision.GetScalar(); }},
    {"collision.maxKillSpeed", [](ManagedSystem* s, float v) { s->get_collision().set_maxKillSpeed(v); },
     [](ManagedSystem* s) { return s->get_collision().get_maxKillSpeed(); },
     [](ParticleSystem& s) { return s.GetModules().collision.maxKillSpeed; }},
    {"collision.enableDynamicColliders",
     [](ManagedSystem* s, float v) { s->get_collision().set_enableDynamicColliders(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_collision().get_enableDynamicColliders()); },
     [](ParticleSystem& s) { return float(s.GetModules().collision.collidesWithDynamic); }, 0.0f},
    {"collision.usesCollisionMessages",
     [](ManagedSystem* s, float v) { s->get_collision().set_usesCollisionMessages(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_collision().get_usesCollisionMessages()); },
     [](ParticleSystem& s) { return float(s.GetModules().collision.collisionMessages); }, 0.0f},
    {"collision.voxelSize", [](ManagedSystem* s, float v) { s->get_collision().set_voxelSize(v); },
     [](ManagedSystem* s) { return s->get_collision().get_voxelSize(); },
     [](ParticleSystem& s) { return s.GetModules().collision.voxelSize; }},
    {"trigger.inside", [](ManagedSystem* s, float v) { s->get_trigger().set_inside(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_trigger().get_inside()); },
     [](ParticleSystem& s) { return float(s.GetModules().trigger.inside); }, 2.0f},
    {"trigger.exit", [](ManagedSystem* s, float v) { s->get_trigger().set_exit(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_trigger().get_exit()); },
     [](ParticleSystem& s) { return float(s.GetModules().trigger.exit); }, 2.0f},
    {"trigger.radiusScale", [](ManagedSystem* s, float v) { s->get_trigger().set_radiusScale(v); },
     [](ManagedSystem* s) { return s->get_trigger().get_radiusScale(); },
     [](ParticleSystem& s) { return s.GetModules().trigger.radiusScale; }},
    {"textureSheetAnimation.animationType",
     [](ManagedSystem* s, float v) { s->get_textureSheetAnimation().set_animationType(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_textureSheetAnimation().get_animationType()); },
     [](ParticleSystem& s) { return float(s.GetModules().uv.animationType); }, 0.0f},
    {"textureSheetAnimation.useRandomRow",
     [](ManagedSystem* s, float v) { s->get_textureSheetAnimation().set_useRandomRow(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_textureSheetAnimation().get_useRandomRow()); },
     [](ParticleSystem& s) { return float(s.GetModules().uv.randomRow); }, 0.0f},
    {"textureSheetAnimation.cycleCount",
     [](ManagedSystem* s, float v) { s->get_textureSheetAnimation().set_cycleCount(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_textureSheetAnimation().get_cycleCount()); },
     [](ParticleSystem& s) { return s.GetModules().uv.cycles; }},
    {"textureSheetAnimation.rowIndex",
     [](ManagedSystem* s, float v) { s->get_textureSheetAnimation().set_rowIndex(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_textureSheetAnimation().get_rowIndex()); },
     [](ParticleSystem& s) { return float(s.GetModules().uv.rowIndex); }},
    {"textureSheetAnimation.flipV", [](ManagedSystem* s, float v) { s->get_textureSheetAnimation().set_flipV(v); },
     [](ManagedSystem* s) { return s->get_textureSheetAnimation().get_flipV(); },
     [](ParticleSystem& s) { return s.GetModules().uv.flipV; }},
    {"textureSheetAnimation.startFrameMultiplier",
     [](ManagedSystem* s, float v) { s->get_textureSheetAnimation().set_startFrameMultiplier(v); },
     [](ManagedSystem* s) { return s->get_textureSheetAnimation().get_startFrameMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().uv.startFrame.GetScalar(); }},
    {"lights.ratio", [](ManagedSystem* s, float v) { s->get_lights().set_ratio(v); },
     [](ManagedSystem* s) { return s->get_lights().get_ratio(); },
     [](ParticleSystem& s) { return s.GetModules().lights.ratio; }},
    {"lights.useParticleColor", [](ManagedSystem* s, float v) { s->get_lights().set_useParticleColor(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_lights().get_useParticleColor()); },
     [](ParticleSystem& s) { return float(s.GetModules().lights.color); }, 0.0f},
    {"lights.alphaAffectsIntensity",
     [](ManagedSystem* s, float v) { s->get_lights().set_alphaAffectsIntensity(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_lights().get_alphaAffectsIntensity()); },
     [](ParticleSystem& s) { return float(s.GetModules().lights.intensity); }, 0.0f},
    {"lights.maxLights", [](ManagedSystem* s, float v) { s->get_lights().set_maxLights(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_lights().get_maxLights()); },
     [](ParticleSystem& s) { return float(s.GetModules().lights.maxLights); }},
    {"lights.rangeMultiplier", [](ManagedSystem* s, float v) { s->get_lights().set_rangeMultiplier(v); },
     [](ManagedSystem* s) { return s->get_lights().get_rangeMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().lights.rangeCurve.GetScalar(); }},
    {"trail.minVertexDistance", [](ManagedSystem* s, float v) { s->get_trail().set_minVertexDistance(v); },
     [](ManagedSystem* s) { return s->get_trail().get_minVertexDistance(); },
     [](ParticleSystem& s) { return s.GetModules().trail.minVertexDistance; }},
    {"trail.textureMode", [](ManagedSystem* s, float v) { s->get_trail().set_textureMode(int32_t(v)); },
     [](ManagedSystem* s) { return float(s->get_trail().get_textureMode()); },
     [](ParticleSystem& s) { return float(s.GetModules().trail.textureMode); }},
    {"trail.sizeAffectsLifetime", [](ManagedSystem* s, float v) { s->get_trail().set_sizeAffectsLifetime(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_trail().get_sizeAffectsLifetime()); },
     [](ParticleSystem& s) { return float(s.GetModules().trail.sizeAffectsLifetime); }, 0.0f},
    {"trail.widthOverTrailMultiplier",
     [](ManagedSystem* s, float v) { s->get_trail().set_widthOverTrailMultiplier(v); },
     [](ManagedSystem* s) { return s->get_trail().get_widthOverTrailMultiplier(); },
     [](ParticleSystem& s) { return s.GetModules().trail.widthOverTrail.GetScalar(); }},
    {"subEmitters.enabled", [](ManagedSystem* s, float v) { s->get_subEmitters().set_enabled(v != 0.0f); },
     [](ManagedSystem* s) { return float(s->get_subEmitters().get_enabled()); },
     [](ParticleSystem& s) { return float(s.GetModules().sub.GetEnabled()); }, 0.0f},
};

// Runs each row through write, managed read, native read and mark. For main.loop the values are 1
// and then 0, so the flag goes to true and back to false; for main.duration they are 1 and then 3.
// A new scalar member needs just a new row in the table.
TEST_F(ParticleModuleScripting, ScalarMembersReachTheirRecordAndMarkTheSystem)
{
    for (const ScalarCase& c : kScalarCases)
    {
        SCOPED_TRACE(c.name);
        // Two different values per member, since a single one could equal the default and then a
        // setter that does nothing would pass. The second value has to lie within the member's own
        // limits, which is why modes and trigger actions give 0 or 2 in place of 3.
        for (float value : {1.0f, c.second})
        {
            // As a loaded system is after waking: unmarked; a script write
            // marks it.
            system->GetState().preventCulling = 0;
            // The mark was cleared just before, so the 1 checked below comes from this write and
            // not from the previous value or the previous row.
            c.write(managed, value);
            EXPECT_EQ(value, c.read(managed));
            EXPECT_EQ(value, c.native(*system));
            EXPECT_EQ(1, system->GetState().preventCulling);
        }
    }
}

TEST_F(ParticleModuleScripting, AWriteAfterWakingMarksTheSystem)
{
    // Waking is what clears the mark in real use, where the scalar test clears it by hand. The
    // assertion right after makes sure that the later 1 is the write's doing.
    system->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(0, system->GetState().preventCulling);
    managed->get_noise().set_frequency(2.0f);
    EXPECT_EQ(1, system->GetState().preventCulling);
    system->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // Setting a plane is an indexed call and takes another path than a scalar setter. It marks the
    // system too, even when the plane it is given is null.
    managed->get_collision().SetPlane(0, nullptr);
    EXPECT_EQ(1, system->GetState().preventCulling);
}

// Covers finite values past a member's limits, which are moved to the nearest limit. Values that
// are not finite, and modes outside their list, are refused instead and are tested further down.
TEST_F(ParticleModuleScripting, WritesAreKeptWithinTheLimitsOfLoadedData)
{
    MainModule main = managed->get_main();
    // The duration is held between 0.1 and 100000: 0 becomes 0.1 and 1e9 becomes 100000.
    main.set_duration(0.0f);
    EXPECT_EQ(0.1f, Settings().lengthInSec);
    main.set_duration(1.0e9f);
    EXPECT_EQ(100000.0f, Settings().lengthInSec);
    // Speed and particle count have a lower end of 0, so -1 and -5 both end as 0.
    main.set_simulationSpeed(-1.0f);
    EXPECT_EQ(0.0f, Settings().simulationSpeed);
    main.set_maxParticles(-5);
    EXPECT_EQ(0, Modules().initial.maxNumParticles);
    // An empty speed range would divide by zero.
    managed->get_sizeBySpeed().set_range(DazazEngine::Vector2{2.0f, 2.0f});
    // The range (2, 2) has its lower end moved down by 0.001 to 1.999 while the upper end stays 2,
    // which leaves a small width to divide by. The result is not exact in float, hence the
    // tolerant comparison.
    EXPECT_FLOAT_EQ(1.999f, Modules().sizeBySpeed.range.x);
    EXPECT_EQ(2.0f, managed->get_sizeBySpeed().get_range().y);
    // Other ranges are stored as given.
    managed->get_rotationBySpeed().set_range(DazazEngine::Vector2{3.0f, 1.0f});
    // A reversed range such as (3, 1) has a width that is not zero, so it comes back unchanged;
    // the ends are not sorted.
    EXPECT_EQ(3.0f, managed->get_rotationBySpeed().get_range().x);
    // A module value with no system behind it answers a range of zeros and does not raise.
    EXPECT_EQ(0.0f, ManagedSystem::ColorBySpeedModule().get_range().y);
    // No tiles would leave the sheet without a frame.
    TextureSheetModuleValue sheet = managed->get_textureSheetAnimation();
    // Both 0 and -4 end as 1 tile, one checked in the record and the other through the getter. The
    // 7 that follows shows that a usable count passes through unchanged.
    sheet.set_numTilesX(0);
    sheet.set_numTilesY(-4);
    EXPECT_EQ(1, Modules().uv.tilesX);
    EXPECT_EQ(1, sheet.get_numTilesY());
    sheet.set_numTilesX(7);
    EXPECT_EQ(7, Modules().uv.tilesX);
    // The noise has one to three dimensions.
    ManagedSystem::NoiseModule noise = managed->get_noise();
    // Quality is a number from 0 to 2, so 3 is lowered to 2 and -1 is raised to 0, and 1 stays as
    // it is.
    noise.set_quality(3);
    EXPECT_EQ(2, Modules().noise.quality);
    noise.set_quality(-1);
    EXPECT_EQ(0, noise.get_quality());
    noise.set_quality(1);
    EXPECT_EQ(1, Modules().noise.quality);
}

TEST_F(ParticleModuleScripting, AModuleValueWithoutASystemAnswersDefaultsAndRefusesWrites)
{
    // The managed wrapper outlives the native system here. This is the second way for a module to
    // be without a system, next to a module value that was made with no system at all.
    ManagedSystem* gone = Managed(MakeSystem("gone"));
    // The native pointer has to be looked up through the wrapper before the deletion, because
    // afterwards the wrapper no longer leads to it.
    Object::Delete(GetNativeOrNull<ParticleSystem>(reinterpret_cast<ScriptingObjectPtr>(gone)));
    // Both kinds of module have to behave alike: the default one holds no reference, the other
    // holds a wrapper whose native object is gone.
    for (MainModule main : {MainModule(), MainModule(gone)})
    {
        EXPECT_FALSE(main.get_loop());
        EXPECT_EQ(0.0f, main.get_duration());
        EXPECT_EQ(0, main.get_maxParticles());
        EXPECT_EQ(0.0f, main.get_startSpeedMultiplier());
        // Reading a number or flag answers zero or false, while writing one raises. A script
        // therefore can't lose a write silently.
        EXPECT_EQ(kNoSystem, Raised([&] { main.set_duration(1.0f); }));
        EXPECT_EQ(kNoSystem, Raised([&] { main.set_loop(true); }));
        EXPECT_EQ(kNoSystem, Raised([&] { main.set_startSpeedMultiplier(1.0f); }));
        // Reading a whole curve raises too, unlike reading its multiplier. There is no default
        // curve value to hand back as there is a zero for a number.
        EXPECT_EQ(kNoSystem, Raised([&] { main.get_startSpeed(); }));
        EXPECT_EQ(kNoSystem, Raised([&] { main.set_startSpeed(ManagedCurve(1.0f)); }));
    }
    // The same split holds for the emission module: flag and count answer defaults, the flag's
    // setter and the curve's getter raise.
    EmissionModule emission;
    EXPECT_FALSE(emission.get_enabled());
    EXPECT_EQ(0, emission.get_burstCount());
    EXPECT_EQ(kNoSystem, Raised([&] { emission.set_enabled(true); }));
    EXPECT_EQ(kNoSystem, Raised([&] { emission.get_rateOverTime(); }));
}

// ---------------------------------------------------------------- curve

TEST_F(ParticleModuleScripting, CurveValuesCrossByMode)
{
    // Follows one curve member through its modes: constant (0), two constants (3), one curve (1)
    // and, on startSizeY, two curves. In each mode just the fields that belong to it come back
    // filled.
    MainModule main = managed->get_main();
    MinMaxCurve& native = Modules().initial.startSpeed;

    // Constant: the lower constant reads 0, the curves and minScalar stay.
    native.SetMinScalar(7.0f);
    // The native lower value was set to 7 beforehand. Writing a constant leaves that 7 in the
    // record, yet the managed read below shows 0 for it, since a constant curve has no lower value
    // to report.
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
    // The curve was written as 2 to 5. The multiplier replaces the 5 with 6, so the read gives 2
    // and 6, and the mode stays at two constants.
    main.set_startSpeedMultiplier(6.0f);
    read = main.get_startSpeed();
    EXPECT_EQ(3, read.m_Mode);
    EXPECT_EQ(2.0f, read.m_ConstantMin);
    EXPECT_EQ(6.0f, read.m_ConstantMax);

    // Curve with no curve: one key of 1 at time 0, so the value is the
    // multiplier everywhere.
    main.set_startSpeed(ManagedCurve(3.0f, static_cast<DazazEngine::AnimationCurve*>(nullptr)));
    // The cast to a curve pointer above picks the constructor that takes a curve; a bare null
    // would not say which one is meant.
    EXPECT_EQ(kMinMaxCurveCurve, native.GetMode());
    // Asserted and not just expected, because the next lines follow this pointer and would crash
    // on null.
    ASSERT_NE(nullptr, native.FindMaxCurve());
    ASSERT_EQ(1, native.FindMaxCurve()->curve.GetKeyCount());
    EXPECT_EQ(3.0f, native.Evaluate(0.5f, 0.0f));
    read = main.get_startSpeed();
    // A second read of the same member, kept so that the two curve objects can be compared below.
    const ManagedCurve again = main.get_startSpeed();
    EXPECT_EQ(1, read.m_Mode);
    // In a curve mode the number comes back as m_CurveMultiplier, and m_ConstantMax reads 0. In
    // the constant modes above it came back in m_ConstantMax instead.
    EXPECT_EQ(3.0f, read.m_CurveMultiplier);
    EXPECT_EQ(nullptr, read.m_CurveMin);
    EXPECT_EQ(0.0f, read.m_ConstantMax);
    ASSERT_NE(nullptr, read.m_CurveMax);
    // Fresh copies on every read.
    EXPECT_NE(read.m_CurveMax, again.m_CurveMax);
    // The curve itself is 1 at any time. The 3 sits in the multiplier alone, so 3 times 1 gives
    // the 3 that the native side evaluated.
    EXPECT_EQ(1.0f, read.m_CurveMax->Evaluate(0.5f));

    // Two curves from managed curves: copied, later changes stay out.
    auto* low = ro2ded::New<DazazEngine::AnimationCurve>();
    // One key makes each curve flat, 0.5 for the lower and 2 for the upper, so the expected values
    // don't depend on how keys are interpolated.
    low->AddKey(0.0f, 0.5f);
    auto* high = ro2ded::New<DazazEngine::AnimationCurve>();
    high->AddKey(0.0f, 2.0f);
    main.set_startSizeY(ManagedCurve(1.0f, low, high));
    // This key is added after the write. If the module shared the managed curve, the upper value
    // at 0.5 would move away from 2; it stays 2, so the module works on its own copy.
    high->AddKey(1.0f, 9.0f);
    const MinMaxCurve& sizeY = Modules().initial.startSizeY;
    EXPECT_EQ(kMinMaxCurveTwoCurves, sizeY.GetMode());
    // The second argument chooses between the two curves: 0 gives the lower curve's 0.5 and 1 the
    // upper curve's 2, each times the multiplier of 1.
    EXPECT_EQ(0.5f, sizeY.Evaluate(0.5f, 0.0f));
    EXPECT_EQ(2.0f, sizeY.Evaluate(0.5f, 1.0f));
    // Read back: both curves, as fresh copies.
    const ManagedCurve both = main.get_startSizeY();
    ASSERT_NE(nullptr, both.m_CurveMin);
    ASSERT_NE(nullptr, both.m_CurveMax);
    // A read builds new managed curves and does not hand back the ones the script passed in, so a
    // script that edits what it read does not change the system.
    EXPECT_NE(low, both.m_CurveMin);
    EXPECT_EQ(0.5f, both.m_CurveMin->Evaluate(0.5f));
    EXPECT_EQ(2.0f, both.m_CurveMax->Evaluate(0.5f));
}

// Each curve member a script writes lands in its own record, reads back as
// written, and refuses a mode that is none of the curve's modes under its
// own name, keeping what it had.
struct CurveMemberCase
{
    // Serves twice: as the trace label and as the start of the expected warning, so it has to
    // match the engine's spelling. That spelling can differ from the member's own name, for
    // example sizeOverLifetime.x warns as SizeOverLifetimeModule.size.
    const char* where;
    std::function<void(ManagedSystem*, const ManagedCurve&)> write;
    std::function<ManagedCurve(ManagedSystem*)> read;
    // Returns a reference, so the test can look at the same record again after a second write.
    std::function<const MinMaxCurve&(ParticleSystem&)> native;
};

// Builds one row. The record argument is an expression on s, the parameter of the last lambda, so
// it has to use that very name. The name argument has to be a string literal, because it is joined
// to its neighbours by adjacency. The spelled-out return type matters: without it the lambda would
// return a copy, and the reference handed on would dangle.
#define CURVE_MEMBER(module, member, record, name)                                                                     \
    {                                                                                                                  \
        "ParticleSystem." name ".mode",                                                                                \
            [](ManagedSystem* s, const ManagedCurve& v) { s->get_##module().set_##member(v); },                        \
            [](ManagedSystem* s) { return s->get_##module().get_##member(); },                                         \
            [](ParticleSystem& s) -> const MinMaxCurve& { return record; }                                             \
    }

// Pairs each managed member with the record it should land in. The names don't always agree:
// startSizeX lives in startSize, startRotationZ in startRotation, and the z of both rotation
// modules in the record called curve. A row that points at the wrong axis fails on the values.
const CurveMemberCase kCurveMemberCases[] = {
    CURVE_MEMBER(main, startDelay, s.GetSettings().startDelay, "MainModule.startDelay"),
    CURVE_MEMBER(main, startLifetime, s.GetModules().initial.startLifetime, "MainModule.startLifetime"),
    CURVE_MEMBER(main, startSizeX, s.GetModules().initial.startSize, "MainModule.startSize"),
    CURVE_MEMBER(main, startSizeZ, s.GetModules().initial.startSizeZ, "MainModule.startSizeZ"),
    CURVE_MEMBER(main, startRotationX, s.GetModules().initial.startRotationX, "MainModule.startRotationX"),
    CURVE_MEMBER(main, startRotationY, s.GetModules().initial.startRotationY, "MainModule.startRotationY"),
    CURVE_MEMBER(main, startRotationZ, s.GetModules().initial.startRotation, "MainModule.startRotation"),
    CURVE_MEMBER(main, gravityModifier, s.GetModules().initial.gravityModifier, "MainModule.gravityModifier"),
    CURVE_MEMBER(emission, rateOverDistance, s.GetModules().emission.rateOverDistance,
                 "EmissionModule.rateOverDistance"),
    CURVE_MEMBER(shape, radiusSpeed, s.GetModules().shape.radius.speed, "ShapeModule.radiusSpeed"),
    CURVE_MEMBER(shape, arcSpeed, s.GetModules().shape.arc.speed, "ShapeModule.arcSpeed"),
    CURVE_MEMBER(noise, strengthY, s.GetModules().noise.strengthY, "NoiseModule.strengthY"),
    CURVE_MEMBER(noise, scrollSpeed, s.GetModules().noise.scrollSpeed, "NoiseModule.scrollSpeed"),
    CURVE_MEMBER(noise, remapY, s.GetModules().noise.remapY, "NoiseModule.remapY"),
    CURVE_MEMBER(noise, remapZ, s.GetModules().noise.remapZ, "NoiseModule.remapZ"),
    CURVE_MEMBER(sizeOverLifetime, x, s.GetModules().size.curve, "SizeOverLifetimeModule.size"),
    CURVE_MEMBER(sizeOverLifetime, y, s.GetModules().size.y, "SizeOverLifetimeModule.y"),
    CURVE_MEMBER(sizeOverLifetime, z, s.GetModules().size.z, "SizeOverLifetimeModule.z"),
    CURVE_MEMBER(rotationOverLifetime, x, s.GetModules().rotation.x, "RotationOverLifetimeModule.x"),
    CURVE_MEMBER(rotationOverLifetime, y, s.GetModules().rotation.y, "RotationOverLifetimeModule.y"),
    CURVE_MEMBER(rotationOverLifetime, z, s.GetModules().rotation.curve, "RotationOverLifetimeModule.z"),
    CURVE_MEMBER(sizeBySpeed, x, s.GetModules().sizeBySpeed.curve, "SizeBySpeedModule.size"),
    CURVE_MEMBER(sizeBySpeed, y, s.GetModules().sizeBySpeed.y, "SizeBySpeedModule.y"),
    CURVE_MEMBER(sizeBySpeed, z, s.GetModules().sizeBySpeed.z, "SizeBySpeedModule.z"),
    CURVE_MEMBER(rotationBySpeed, x, s.GetModules().rotationBySpeed.x, "RotationBySpeedModule.x"),
    CURVE_MEMBER(rotationBySpeed, y, s.GetModules().rotationBySpeed.y, "RotationBySpeedModule.y"),
    CURVE_MEMBER(rotationBySpeed, z, s.GetModules().rotationBySpeed.curve, "RotationBySpeedModule.z"),
    CURVE_MEMBER(velocityOverLifetime, y, s.GetModules().velocity.y, "VelocityOverLifetimeModule.y"),
    CURVE_MEMBER(velocityOverLifetime, z, s.GetModules().velocity.z, "VelocityOverLifetimeModule.z"),
    CURVE_MEMBER(limitVelocityOverLifetime, x, s.GetModules().clampVelocity.x, "LimitVelocityOverLifetimeModule.x"),
    CURVE_MEMBER(limitVelocityOverLifetime, y, s.GetModules().clampVelocity.y, "LimitVelocityOverLifetimeModule.y"),
    CURVE_MEMBER(limitVelocityOverLifetime, z, s.GetModules().clampVelocity.z, "LimitVelocityOverLifetimeModule.z"),
    CURVE_MEMBER(forceOverLifetime, x, s.GetModules().force.x, "ForceOverLifetimeModule.x"),
    CURVE_MEMBER(forceOverLifetime, z, s.GetModules().force.z, "ForceOverLifetimeModule.z"),
    CURVE_MEMBER(textureSheetAnimation, startFrame, s.GetModules().uv.startFrame,
                 "TextureSheetAnimationModule.startFrame"),
    CURVE_MEMBER(trail, widthOverTrail, s.GetModules().trail.widthOverTrail, "TrailModule.widthOverTrail"),
    CURVE_MEMBER(lights, intensity, s.GetModules().lights.intensityCurve, "LightsModule.intensity"),
};
#undef CURVE_MEMBER

// For each member the test does a good write, checks the record, the mark and the read, and then
// tries a mode that does not exist. The record has to be the same after the second write as after
// the first.
TEST_F(ParticleModuleScripting, EveryCurveMemberReachesItsOwnRecordAndRefusesAnUnknownMode)
{
    for (const CurveMemberCase& c : kCurveMemberCases)
    {
        SCOPED_TRACE(c.where);
        system->GetState().preventCulling = 0;
        // The two ends differ, so swapped ends would show. Both are exact in float and are small
        // enough for each listed member to take them.
        c.write(managed, ManagedCurve(0.25f, 0.75f));
        const MinMaxCurve& native = c.native(*system);
        EXPECT_EQ(kMinMaxCurveTwoConstants, native.GetMode());
        EXPECT_EQ(0.25f, native.GetMinScalar());
        EXPECT_EQ(0.75f, native.GetScalar());
        EXPECT_EQ(1, system->GetState().preventCulling);
        const ManagedCurve read = c.read(managed);
        EXPECT_EQ(3, read.m_Mode);
        EXPECT_EQ(0.25f, read.m_ConstantMin);
        EXPECT_EQ(0.75f, read.m_ConstantMax);

        ManagedCurve unknown(0.5f, 0.5f);
        // Curve modes run from 0 to 3. The constants of this value are 0.5 and 0.5, unlike the
        // stored 0.25 and 0.75, so a write that refused the mode but stored the numbers would be
        // noticed.
        unknown.m_Mode = 7;
        // Created after the good write and anew on each round, so the single message counted below
        // can just come from the refused write.
        LogCapture log;
        c.write(managed, unknown);
        EXPECT_EQ(kMinMaxCurveTwoConstants, native.GetMode());
        EXPECT_EQ(0.25f, native.GetMinScalar());
        EXPECT_EQ(0.75f, native.GetScalar());
        // Exactly one warning: none would leave the script author without a hint, and the message
        // is read by index on the next line.
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ(std::string(c.where) + ": 7 is not in [0, 3]", log.messages[0].text);
    }
}

// The same for the gradient members not covered above.
TEST_F(ParticleModuleScripting, GradientMembersReachTheirRecordsAndRefuseAnUnknownMode)
{
    struct Case
    {
        const char* where;
        std::function<void(const ManagedGradient&)> write;
        std::function<ManagedGradient()> read;
        // A reference to the live gradient, bound when the table is built, so it shows the state
        // after each write.
        const MinMaxGradient& native;
    };
    const Case cases[] = {
        {"ParticleSystem.ColorBySpeedModule.color.mode",
         [&](const ManagedGradient& v) { managed->get_colorBySpeed().set_color(v); },
         [&] { return managed->get_colorBySpeed().get_color(); }, Modules().colorBySpeed.gradient},
        {"ParticleSystem.ColorOverLifetimeModule.color.mode",
         [&](const ManagedGradient& v) { managed->get_colorOverLifetime().set_color(v); },
         [&] { return managed->get_colorOverLifetime().get_color(); }, Modules().color.gradient},
    };
    // Red goes in as the lower colour and blue as the upper. Looking for red in the lower and blue
    // in the upper catches swapped ends.
    const DazazEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f}, blue{0.0f, 0.0f, 1.0f, 1.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        c.write(ManagedGradient(red, blue));
        EXPECT_EQ(kMinMaxGradientTwoColors, c.native.GetMode());
        EXPECT_EQ(1.0f, c.native.minColor.r);
        EXPECT_EQ(1.0f, c.native.maxColor.b);
        const ManagedGradient read = c.read();
        EXPECT_EQ(1.0f, read.m_ColorMin.r);
        EXPECT_EQ(1.0f, read.m_ColorMax.b);

        ManagedGradient unknown(blue);
        // Gradient modes run from 0 to 4, one more than a curve has. A single blue has a lower red
        // of 0, so the red of 1 checked below proves that the colours were kept along with the
        // mode.
        unknown.m_Mode = 9;
        LogCapture log;
        c.write(unknown);
        EXPECT_EQ(kMinMaxGradientTwoColors, c.native.GetMode());
        EXPECT_EQ(1.0f, c.native.minColor.r);
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ(std::string(c.where) + ": 9 is not in [0, 4]", log.messages[0].text);
    }
}

// A curve value can be evaluated by a script with no system involved. These are the managed rules
// alone, and they are stricter about null curves than the write into a module is.
TEST_F(ParticleModuleScripting, CurveValuesEvaluateOnTheirOwn)
{
    EXPECT_EQ(0.0f, ManagedCurve().Evaluate(0.3f, 0.5f));
    ManagedCurve two(2.0f, 6.0f);
    // With no blend argument, two constants answer the upper one, here 6.
    EXPECT_EQ(6.0f, two.EvaluateAt(0.2f));
    // The blend is held between 0 and 1: 2 counts as 1 and gives 6, -1 counts as 0 and gives 2,
    // and 0.5 gives 2 + (6 - 2) * 0.5 = 4.
    EXPECT_EQ(6.0f, two.Evaluate(0.2f, 2.0f));
    EXPECT_EQ(2.0f, two.Evaluate(0.2f, -1.0f));
    EXPECT_EQ(4.0f, two.Evaluate(0.2f, 0.5f));

    auto* rising = ro2ded::New<DazazEngine::AnimationCurve>();
    rising->AddKey(0.0f, 0.0f);
    rising->AddKey(1.0f, 1.0f);
    ManagedCurve curve(2.0f, rising);
    // Time is held between 0 and 1 as well, so 7 evaluates the curve at 1 and -5 at 0. The
    // expected value is taken from the curve itself, times the multiplier of 2.
    EXPECT_EQ(2.0f * rising->Evaluate(1.0f), curve.EvaluateAt(7.0f));
    EXPECT_EQ(0.0f, curve.EvaluateAt(-5.0f));
    // The lower curve is null and the upper one is given. EvaluateAt still raises, although the
    // upper curve is at hand. The check uses rfind from position 0, which means starts with, so
    // the text after the exception type is left open.
    ManagedCurve missingLow(1.0f, nullptr, rising);
    // Two curves need both.
    EXPECT_EQ(0, Raised([&] { missingLow.EvaluateAt(0.5f); }).rfind("System.NullReferenceException: ", 0));
    // Evaluated on its own, a null curve raises. The same value written to a module is turned into
    // a curve with one key instead.
    ManagedCurve missing(1.0f, static_cast<DazazEngine::AnimationCurve*>(nullptr));
    EXPECT_EQ(0, Raised([&] { missing.EvaluateAt(0.5f); }).rfind("System.NullReferenceException: ", 0));
}

// ---------------------------------------------------------------- gradient

TEST_F(ParticleModuleScripting, GradientValuesCrossByMode)
{
    // Follows startColor through a single colour and a pair of gradients, and then sends another
    // module's gradient along the same way.
    MainModule main = managed->get_main();
    const MinMaxGradient& native = Modules().initial.startColor;

    main.set_startColor(ManagedGradient(DazazEngine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(kMinMaxGradientSingleColor, native.GetMode());
    EXPECT_EQ(1.0f, native.maxColor.r);
    // The read fills just the fields of its mode. The upper colour is red, while the lower one is
    // all zero, even though a single colour made by a script has a lower alpha of 1.
    ManagedGradient read = main.get_startColor();
    EXPECT_EQ(0, read.m_Mode);
    EXPECT_EQ(1.0f, read.m_ColorMax.r);
    // What was passed in stays zero.
    EXPECT_EQ(0.0f, read.m_ColorMin.a);
    EXPECT_EQ(nullptr, read.m_GradientMax);

    // Two gradients from null references: two default gradients.
    main.set_startColor(ManagedGradient(static_cast<DazazEngine::Gradient*>(nullptr), nullptr));
    // Null gradients are accepted on the way in: the module makes its own default gradient for
    // each of the two places and stays in two-gradient mode.
    EXPECT_EQ(kMinMaxGradientTwoGradients, native.GetMode());
    ASSERT_NE(nullptr, native.FindMinGradient());
    ASSERT_NE(nullptr, native.FindMaxGradient());
    read = main.get_startColor();
    ASSERT_NE(nullptr, read.m_GradientMin);
    ASSERT_NE(nullptr, read.m_GradientMax);
    // Two separate objects come back, so a script that changes the lower gradient does not change
    // the upper one along with it.
    EXPECT_NE(read.m_GradientMin, read.m_GradientMax);
    EXPECT_EQ(1.0f, read.m_GradientMax->Evaluate(0.5f).g);

    // Like a curve, a gradient has no default to answer with, so reading it without a system
    // raises.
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
    // A value made from one colour sets the lower colour's alpha to 1 and leaves its red at 0. It
    // does not copy the given colour to both ends.
    EXPECT_EQ(1.0f, single.m_ColorMin.a);
    EXPECT_EQ(0.0f, single.m_ColorMin.r);
    // A single colour ignores both time and blend.
    EXPECT_EQ(1.0f, single.Evaluate(0.7f, 0.2f).r);
    ManagedGradient two(red, blue);
    // Blue goes from 0 to 1 between the two colours, so a blend of 0.5 gives 0.5. A blend of 3 is
    // held at 1 and gives the full blue.
    EXPECT_EQ(0.5f, two.Evaluate(0.0f, 0.5f).b);
    EXPECT_EQ(1.0f, two.Evaluate(0.0f, 3.0f).b);
    // On its own, a pair of null gradients raises, while the same value written to a module
    // becomes two default gradients.
    ManagedGradient missingLow(static_cast<DazazEngine::Gradient*>(nullptr), nullptr);
    EXPECT_EQ(0, Raised([&] { missingLow.EvaluateAt(0.5f); }).rfind("System.NullReferenceException: ", 0));
}

// ---------------------------------------------------------------- enumeration and reference

TEST_F(ParticleModuleScripting, SpaceScalingAndTheCustomSpaceKeepTheirSettings)
{
    // The two enumerations are stored as their plain numbers, while the custom space is a
    // reference that is stored by instance ID. Both kinds have to come back as what the script put
    // in.
    MainModule main = managed->get_main();
    main.set_simulationSpace(DazazEngine::ParticleSystemSimulationSpace::World);
    EXPECT_EQ(1, Settings().moveWithTransform);
    EXPECT_EQ(DazazEngine::ParticleSystemSimulationSpace::World, main.get_simulationSpace());
    main.set_scalingMode(DazazEngine::ParticleSystemScalingMode::Shape);
    EXPECT_EQ(2, Settings().scalingMode);

    EXPECT_EQ(nullptr, main.get_customSimulationSpace());
    GameObject* other = objects.Make("space");
    // The managed transform is the wrapper of the native one. Reading the member later has to
    // return this very wrapper, so the comparison is by pointer.
    auto* transform = reinterpret_cast<DazazEngine::Transform*>(GetScriptingWrapper(other->GetTransform()));
    main.set_customSimulationSpace(transform);
    EXPECT_EQ(other->GetTransform()->GetInstanceID(), Settings().moveWithCustomTransform.GetInstanceID());
    EXPECT_EQ(transform, main.get_customSimulationSpace());
    // Null clears the reference and is a normal write. Further down the same null raises, because
    // there the module has no system to write to.
    main.set_customSimulationSpace(nullptr);
    EXPECT_EQ(nullptr, main.get_customSimulationSpace());
    EXPECT_EQ(nullptr, MainModule().get_customSimulationSpace());
    EXPECT_EQ(kNoSystem, Raised([&] { MainModule().set_customSimulationSpace(nullptr); }));
}

TEST_F(ParticleModuleScripting, PlayOnAwakeChangesTheWholeParticleHierarchy)
{
    // top > middle > (child, plain > below); a sibling hierarchy stays.
    ParticleSystem* top = MakeSystem("top");
    // The middle system sits between the one that is written and the top, so the change has to
    // pass through it on the way up and again on the way down.
    ParticleSystem* middle = MakeSystem("middle");
    ParticleSystem* child = MakeSystem("child");
    GameObject* plain = objects.Make("plain");
    ParticleSystem* below = MakeSystem("below");
    ParticleSystem* sibling = MakeSystem("sibling");
    // Takes the target as a transform and not as a system, so that a system can also be hung below
    // the plain object, which has none.
    auto parent = [](ParticleSystem* s, Transform* to) { s->GetGameObject().GetTransform()->SetParent(to); };
    parent(middle, top->GetGameObject().GetTransform());
    parent(child, middle->GetGameObject().GetTransform());
    plain->GetTransform()->SetParent(middle->GetGameObject().GetTransform());
    parent(below, plain->GetTransform());
    for (ParticleSystem* s : {top, middle, child, below, sibling})
        s->GetSettings().playOnAwake = true;

    child->GetState().preventCulling = 0;
    top->GetState().preventCulling = 0;
    // The write goes to the lowest system and still reaches the top: it climbs through the parents
    // that have a system and then goes down again from there.
    Managed(child)->get_main().set_playOnAwake(false);
    EXPECT_FALSE(top->GetSettings().playOnAwake);
    EXPECT_FALSE(middle->GetSettings().playOnAwake);
    EXPECT_FALSE(child->GetSettings().playOnAwake);
    // A child without a system ends the descent.
    EXPECT_TRUE(below->GetSettings().playOnAwake);
    EXPECT_TRUE(sibling->GetSettings().playOnAwake);
    EXPECT_FALSE(Managed(middle)->get_main().get_playOnAwake());
    // Changing the flag across the hierarchy does not mark the hierarchy. Just the system the
    // script wrote through is marked; the top one got the new flag but not the mark.
    EXPECT_EQ(1, child->GetState().preventCulling);
    EXPECT_EQ(0, top->GetState().preventCulling);
}

// ---------------------------------------------------------------- bursts

TEST_F(ParticleModuleScripting, BurstsKeepEightSlotsAndConvertTheirCounts)
{
    EmissionModule emission = managed->get_emission();
    // Makes n bursts that can be told apart: burst i has time i, counts i to i + 1 and i + 2
    // cycles.
    auto array = [](int n)
    {
        auto* bursts = System::ArrayOf<ManagedBurst>::New(n);
        for (int i = 0; i < n; ++i)
            bursts->Data()[i] = ManagedBurst(float(i), int16_t(i), int16_t(i + 1), i + 2, 0.5f);
        return bursts;
    };
    // Twelve bursts are offered and the module has room for eight, so the last four are dropped
    // without an error.
    emission.SetBurstsAll(array(12));
    EXPECT_EQ(8, emission.get_burstCount());
    auto* five = array(5);
    // A size below 0 or past the end of the array means the whole array. Either way five bursts
    // are set.
    for (int size : {-1, 100})
    {
        // Sets the count to 2 first, so that the 5 seen after the next call is that call's work
        // and not left over from the previous round.
        emission.SetBursts(array(2), 2);
        emission.SetBursts(five, size);
        EXPECT_EQ(5, emission.get_burstCount());
    }
    // A size within the array is taken as it is, so just the first three bursts are used.
    emission.SetBursts(five, 3);
    EXPECT_EQ(3, emission.get_burstCount());

    // minCount -1 round-trips through the unsigned slot; the managed field
    // keeps the cycle count less one, so its 0 is stored as 1.
    five->Data()[0] = ManagedBurst(2.0f, int16_t(-1), int16_t(4), 1, 1.0f);
    // The constructor was given 1 cycle and the field holds 0, which is the off-by-one that the
    // native side has to undo.
    ASSERT_EQ(0, five->Data()[0].m_RepeatCount);
    emission.SetBursts(five, -1);
    // A reference to the first slot, looked at again after later calls to SetBursts. That works
    // because the slots stay in place and are overwritten.
    const ParticleSystemEmissionBurst& slot = Modules().emission.GetBurst(0);
    // The signed -1 becomes 4294967295 in the unsigned slot, and turns back into -1 on the way out
    // a few lines below.
    EXPECT_EQ(4294967295u, slot.minCount);
    EXPECT_EQ(1u, slot.cycleCount);
    auto* two = System::ArrayOf<ManagedBurst>::New(2);
    // The number returned is the smaller of the array's length and the burst count: 2 for this
    // array although five are set, and 5 for an array of ten.
    EXPECT_EQ(2, emission.GetBursts(two));
    EXPECT_EQ(-1, two->Data()[0].get_minCount());
    EXPECT_EQ(0, two->Data()[0].m_RepeatCount);
    EXPECT_EQ(2.0f, two->Data()[0].get_time());
    EXPECT_EQ(5, emission.GetBursts(array(10)));
    // The widest managed count still crosses by wrapping, not by a signed
    // overflow either way.
    five->Data()[0].m_RepeatCount = std::numeric_limits<int32_t>::max();
    emission.SetBursts(five, 1);
    // 2147483647 + 1 is 2147483648, which fits an unsigned slot but not a signed integer. On the
    // way back 1 is taken off again and the largest signed value returns.
    EXPECT_EQ(2147483648u, slot.cycleCount);
    EXPECT_EQ(1, emission.GetBursts(two));
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), two->Data()[0].m_RepeatCount);

    // A null array clears the bursts, whatever size is given with it. SetBurstsAll takes no size
    // and raises on null instead.
    emission.SetBursts(nullptr, 4);
    EXPECT_EQ(0, emission.get_burstCount());
    EXPECT_EQ(0, emission.GetBursts(nullptr));
    EXPECT_EQ(0, Raised([&] { emission.SetBurstsAll(nullptr); }).rfind("System.NullReferenceException", 0));

    // Without a system: nothing happens.
    EmissionModule none;
    // Raised answers none when the call raises nothing. Setting bursts without a system is thus
    // ignored quietly, unlike the module's other writes.
    EXPECT_EQ("none", Raised([&] { none.SetBursts(five, -1); }));
    EXPECT_EQ(0, none.GetBursts(five));
}

// ---------------------------------------------------------------- shape

TEST_F(ParticleModuleScripting, ShapeBoxAndMeshSourcesReachTheShapeModule)
{
    // The name without the leading colons is the managed module here; the engine's own record of
    // the same name has to be written with them.
    ShapeModule shape = managed->get_shape();
    shape.set_box(DazazEngine::Vector3{1.0f, 2.0f, 3.0f});
    const ::ShapeModule& native = Modules().shape;
    // Three different sides, so that swapped axes would show.
    EXPECT_EQ(1.0f, native.boxX);
    EXPECT_EQ(2.0f, native.boxY);
    EXPECT_EQ(3.0f, native.boxZ);
    EXPECT_EQ(3.0f, shape.get_box().z);
    // A box read without a system is all zeros.
    EXPECT_EQ(0.0f, ShapeModule().get_box().y);

    Mesh* mesh = MakeOwned<Mesh>();
    auto* managedMesh = reinterpret_cast<DazazEngine::Mesh*>(GetScriptingWrapper(mesh));
    shape.set_mesh(managedMesh);
    // The shape keeps the mesh by instance ID and not by pointer. The managed getter finds the
    // object again and returns its existing wrapper.
    EXPECT_EQ(mesh->GetInstanceID(), native.m_Mesh.GetInstanceID());
    EXPECT_EQ(managedMesh, shape.get_mesh());
    EXPECT_EQ(nullptr, ShapeModule().get_mesh());
    // Writing needs a system, even though the mesh passed in is a valid one.
    EXPECT_EQ(kNoSystem, Raised([&] { ShapeModule().set_mesh(managedMesh); }));
    shape.set_mesh(nullptr);
    EXPECT_EQ(nullptr, shape.get_mesh());
}

// A shape that takes its mesh from a renderer: a script hands it the
// renderer, and what the system emits next lies on that renderer's mesh; a
// second renderer moves the emission to its own mesh.
struct RendererSourceCase
{
    const char* name;
    // The shape type that makes the module look at this kind of renderer. The setter under test
    // gives the renderer only, so the test sets the type itself.
    int shapeType;
    // A renderer on its own game object drawing mesh.
    std::function<Object*(GameObjectFactory&, Mesh*)> make;
    // The module is passed by value. It works as a handle to its system, so a copy writes to the
    // same place, and a default one has nowhere to write.
    std::function<void(ShapeModule, Object*)> write;
    std::function<Object*(ShapeModule)> read;
    std::function<InstanceID(const ::ShapeModule&)> native;
};

// Goes from a native object to its managed wrapper. Null stays null, so the same row can also be
// used to clear the reference. The cast is unchecked, so the caller has to name the right managed
// type.
template <class Managed> Managed* WrapperOf(Object* object)
{
    return object != nullptr ? reinterpret_cast<Managed*>(GetScriptingWrapper(object)) : nullptr;
}

// The way back from wrapper to native object. It answers null for a null wrapper, which is what
// the getter returns once the reference is cleared.
Object* NativeOf(void* managed)
{
    return managed != nullptr ? GetNativeOrNull<Object>(reinterpret_cast<ScriptingObjectPtr>(managed)) : nullptr;
}

// Two ways to own a mesh: a mesh renderer draws what the filter beside it holds, a skinned
// renderer holds its mesh itself and moves it by bones. Each row builds the smallest object that
// gives the shape something to emit on.
const RendererSourceCase kRendererSourceCases[] = {
    {"meshRenderer", ::ShapeModule::kRendererMesh,
     [](GameObjectFactory& objects, Mesh* mesh) -> Object*
     {
         GameObject* go = objects.Make("drawn");
         // The mesh goes on the filter, which has to sit on the same game object as the renderer
         // for the renderer to find it.
         MeshFilter* filter = CreateObject<MeshFilter>();
         go->AddComponentInternal(filter);
         MeshRenderer* renderer = CreateObject<MeshRenderer>();
         go->AddComponentInternal(renderer);
         filter->SetSharedMesh(mesh);
         return renderer;
     },
     [](ShapeModule shape, Object* renderer)
     { shape.set_meshRenderer(WrapperOf<DazazEngine::MeshRenderer>(renderer)); },
     [](ShapeModule shape) { return NativeOf(shape.get_meshRenderer()); },
     [](const ::ShapeModule& shape) { return shape.m_MeshRenderer.GetInstanceID(); }},
    {"skinnedMeshRenderer", ::ShapeModule::kSkinnedRendererMesh,
     [](GameObjectFactory& objects, Mesh* mesh) -> Object*
     {
         // One bone at the origin that every vertex follows whole.
         const Matrix4x4f bind = Matrix4x4f::identity;
         // One bind pose goes with the one bone set below; the two lists have to match. With an
         // identity pose and a bone at the origin, skinning leaves the vertices where the mesh has
         // them, so both rows can share the same expected ranges.
         mesh->SetBindposes(&bind, 1);
         std::vector<BoneInfluence> skin(mesh->GetVertexCount());
         for (BoneInfluence& influence : skin)
             influence.weight[0] = 1.0f;
         // An expectation and not an assertion, because an assertion returns nothing and can't be
         // used in a function that has a result.
         EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), skin.size()));
         GameObject* bone = objects.Make("bone");
         GameObject* body = objects.Make("body");
         SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
         body->AddComponentInternal(renderer);
         renderer->SetMesh(mesh);
         dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
         // A bone is referred to by its transform, in the order of the bind poses. Here that is
         // bone 0, to which the weights above refer.
         bones.push_back(PPtr<Transform>(bone->GetTransform()));
         renderer->SetBones(bones);
         return renderer;
     },
     [](ShapeModule shape, Object* renderer)
     { shape.set_skinnedMeshRenderer(WrapperOf<DazazEngine::SkinnedMeshRenderer>(renderer)); },
     [](ShapeModule shape) { return NativeOf(shape.get_skinnedMeshRenderer()); },
     [](const ::ShapeModule& shape) { return shape.m_SkinnedMeshRenderer.GetInstanceID(); }},
};

// Checks the stored reference and also what follows from it, namely where particles appear. A
// setter that stored the new renderer but left the shape on the old mesh would pass the first
// check and fail the second.
TEST_F(ParticleModuleScripting, AScriptGivenRendererIsTheMeshTheShapeEmitsOn)
{
    // One triangle from x = left to left + 2.
    const auto triangleAt = [this](float left)
    {
        Mesh* mesh = MakeOwned<Mesh>();
        // With left = 0 the vertices span 0 to 2 on x, with left = 10 they span 10 to 12. The
        // ranges don't overlap, so a particle's position tells which mesh it came from.
        const Vector3f positions[3] = {Vector3f(left, 0, 0), Vector3f(left + 2, 0, 0), Vector3f(left, 1, 0)};
        mesh->SetVertices(positions, 3);
        const UInt16 indices[3] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices16(indices, 3, 0, kPrimitiveTriangles));
        return mesh;
    };
    // Where a script's emission of a few particles lands, on x.
    const auto emittedRange = [this]()
    {
        // Clears first, so that particles from an earlier source don't widen the range.
        system->Clear();
        managed->Emit(8);
        const ParticleBuffer& p = system->GetParticles();
        // Starts with the ends reversed, so the first particle sets both. With no particles at all
        // the pair stays reversed, and the range checks by themselves could not tell.
        float low = 1e9f, high = -1e9f;
        for (size_t i = 0; i < system->GetParticleCount(); ++i)
        {
            low = std::min(low, p.position[0][i]);
            high = std::max(high, p.position[0][i]);
        }
        return std::make_pair(low, high);
    };
    for (const RendererSourceCase& c : kRendererSourceCases)
    {
        SCOPED_TRACE(c.name);
        ::ShapeModule& native = Modules().shape;
        native.type = c.shapeType;
        // Placement on vertices together with a start speed of 0 leaves each particle at a vertex.
        // Nothing moves it out of the mesh's range before it is measured.
        native.placementMode = kMeshShapeVertex;
        Modules().initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        // Both sources are built before the first write, so the later change of source is a change
        // of reference alone.
        Object* nearSource = c.make(objects, triangleAt(0.0f));
        Object* farSource = c.make(objects, triangleAt(10.0f));

        system->GetState().preventCulling = 0;
        c.write(managed->get_shape(), nearSource);
        EXPECT_EQ(nearSource->GetInstanceID(), c.native(native));
        EXPECT_EQ(nearSource, c.read(managed->get_shape()));
        EXPECT_EQ(1, system->GetState().preventCulling);
        auto range = emittedRange();
        // Asserted before the range is looked at, since an empty range would satisfy both
        // comparisons.
        ASSERT_EQ(8u, system->GetParticleCount());
        EXPECT_GE(range.first, 0.0f);
        EXPECT_LE(range.second, 2.0f);

        c.write(managed->get_shape(), farSource);
        EXPECT_EQ(farSource, c.read(managed->get_shape()));
        range = emittedRange();
        EXPECT_GE(range.first, 10.0f) << "still placed on the first renderer's mesh";
        EXPECT_LE(range.second, 12.0f);

        // A null renderer clears the reference: the getter answers null and the stored instance ID
        // is 0.
        c.write(managed->get_shape(), nullptr);
        EXPECT_EQ(nullptr, c.read(managed->get_shape()));
        EXPECT_EQ(0, c.native(native));
        EXPECT_EQ(kNoSystem, Raised([&] { c.write(ShapeModule(), nearSource); }));
    }
}

// ---------------------------------------------------------------- custom data

TEST_F(ParticleModuleScripting, CustomDataStreamsCheckStreamAndComponentFirst)
{
    // Custom data is addressed by stream (0 or 1) and, for vectors, by component (0 to 3). The
    // indices are checked before anything else, and the order of the checks decides which error a
    // script sees.
    CustomDataModule data = managed->get_customData();
    data.SetMode(1, 2);
    data.SetVectorComponentCount(1, 3);
    // Component 3 is set although the count of components is 3. The count does not limit the
    // index; all four curves of a stream can be written at any time.
    data.SetVector(1, 3, ManagedCurve(5.0f));
    data.SetColor(0, ManagedGradient(DazazEngine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    const ::CustomDataModule& native = Modules().customData;
    EXPECT_EQ(2, native.mode[1]);
    EXPECT_EQ(3, native.vectorComponentCount[1]);
    // Written with stream 1 and component 3, so swapped indices would not end up here.
    EXPECT_EQ(5.0f, native.vectors[1][3].GetScalar());
    EXPECT_EQ(1.0f, native.colors[0].maxColor.g);
    EXPECT_EQ(2, data.GetMode(1));
    EXPECT_EQ(3, data.GetVectorComponentCount(1));
    EXPECT_EQ(5.0f, data.GetVector(1, 3).m_ConstantMax);
    EXPECT_EQ(1.0f, data.GetColor(0).m_ColorMax.g);

    // The stream is checked before the system; the component right after.
    CustomDataModule none;
    // One index past each end of the range. Both have to give the full message with the offending
    // number in it.
    for (int stream : {2, -1})
    {
        const std::string expected =
            "System.IndexOutOfRangeException: stream (" + std::to_string(stream) + ") is out of bounds (0-1)";
        EXPECT_EQ(expected, Raised([&] { data.SetMode(stream, 0); }));
        // This module has no system and a bad stream. The error is about the stream, which shows
        // that the index is checked first.
        EXPECT_EQ(expected, Raised([&] { none.GetMode(stream); }));
        EXPECT_EQ(expected, Raised([&] { data.GetColor(stream); }));
    }
    // With a good stream the lack of a system comes to light, as an exception with an empty
    // message and not the usual module text.
    EXPECT_EQ("System.NullReferenceException: ", Raised([&] { none.GetMode(0); }));
    for (int component : {4, -1})
    {
        const std::string expected =
            "System.IndexOutOfRangeException: component (" + std::to_string(component) + ") is out of bounds (0-3)";
        // The stream is valid here, 0 in one call and 1 in the other, so that just the component
        // can be at fault.
        EXPECT_EQ(expected, Raised([&] { data.SetVector(0, component, ManagedCurve(1.0f)); }));
        EXPECT_EQ(expected, Raised([&] { data.GetVector(1, component); }));
    }
}

// ---------------------------------------------------------------- end to end

// Hostile values from scripts are refused by the setters' contracts with one
// warning naming the member, and the module keeps what it had; a finite
// value outside the loaded data's limits is still clamped.
TEST_F(ParticleModuleScripting, HostileValuesAreRefusedAndTheOldValueKept)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // One refused write. The kept value is written first and has to survive the hostile one; the
    // warning is compared whole, range and printed value included.
    struct Case
    {
        std::function<void(float)> write;
        std::function<float()> native;
        float kept;
        float hostile;
        const char* warning;
    };
    // The wording depends on the check. A member checked against a range reports infinity as
    // outside that range, a member checked for being finite says that it is not finite. Integer
    // rows cast the float, so their hostile values are finite whole numbers.
    const Case kCases[] = {
        {[&](float v) { managed->get_main().set_duration(v); }, [&] { return Settings().lengthInSec; }, 2.0f, kNaN,
         "ParticleSystem.MainModule.duration: nan is not finite"},
        {[&](float v) { managed->get_main().set_simulationSpeed(v); }, [&] { return Settings().simulationSpeed; }, 1.5f,
         kNaN, "ParticleSystem.MainModule.simulationSpeed: nan is not finite"},
        {[&](float v) { managed->get_main().set_startSpeedMultiplier(v); },
         [&] { return Modules().initial.startSpeed.GetScalar(); }, 4.0f, kInf,
         "ParticleSystem.MainModule.startSpeedMultiplier: inf is not in [-100000, 100000]"},
        {[&](float v) { managed->get_collision().set_bounceMultiplier(v); },
         [&] { return Modules().collision.bounce.GetScalar(); }, 0.5f, kNaN,
         "ParticleSystem.CollisionModule.bounceMultiplier: nan is not finite"},
        {[&](float v) { managed->get_collision().set_dampenMultiplier(v); },
         [&] { return Modules().collision.dampen.GetScalar(); }, 0.25f, -kInf,
         "ParticleSystem.CollisionModule.dampenMultiplier: -inf is not finite"},
        {[&](float v) { managed->get_collision().set_type(int32_t(v)); },
         [&] { return float(Modules().collision.type); }, 1.0f, 7.0f,
         "ParticleSystem.CollisionModule.type: 7 is not in [0, 1]"},
        {[&](float v) { managed->get_collision().set_mode(int32_t(v)); },
         [&] { return float(Modules().collision.collisionMode); }, 1.0f, -1.0f,
         "ParticleSystem.CollisionModule.mode: -1 is not in [0, 1]"},
        // A space or scaling mode outside its three values would be world
        // space to some steps and local space to others.
        {[&](float v) { managed->get_main().set_simulationSpace(DazazEngine::ParticleSystemSimulationSpace(v)); },
         [&] { return float(Settings().moveWithTransform); }, 2.0f, 3.0f,
         "ParticleSystem.MainModule.simulationSpace: 3 is not in [0, 2]"},
        {[&](float v) { managed->get_main().set_scalingMode(DazazEngine::ParticleSystemScalingMode(v)); },
         [&] { return float(Settings().scalingMode); }, 0.0f, -1.0f,
         "ParticleSystem.MainModule.scalingMode: -1 is not in [0, 2]"},
        // Actions and the sheet's animation type outside their values would
        // be kept and silently do nothing.
        {[&](float v) { managed->get_trigger().set_inside(int32_t(v)); },
         [&] { return float(Modules().trigger.inside); }, 2.0f, 3.0f,
         "ParticleSystem.TriggerModule.inside: 3 is not in [0, 2]"},
        {[&](float v) { managed->get_trigger().set_exit(int32_t(v)); }, [&] { return float(Modules().trigger.exit); },
         1.0f, -1.0f, "ParticleSystem.TriggerModule.exit: -1 is not in [0, 2]"},
        {[&](float v) { managed->get_textureSheetAnimation().set_animationType(int32_t(v)); },
         [&] { return float(Modules().uv.animationType); }, 1.0f, 2.0f,
         "ParticleSystem.TextureSheetAnimationModule.animationType: 2 is not in [0, 1]"},
        // A curve's multiplier and constants (a constant curve keeps its value
        // in the last).
        {[&](float v) { managed->get_collision().set_bounce(ManagedCurve(v)); },
         [&] { return Modules().collision.bounce.GetScalar(); }, 0.75f, kNaN,
         "ParticleSystem.CollisionModule.bounce: (0, 0, nan) is not finite"},
        {[&](float v) { managed->get_collision().set_dampen(ManagedCurve(0.0f, v)); },
         [&] { return Modules().collision.dampen.GetScalar(); }, 0.5f, kInf,
         "ParticleSystem.CollisionModule.dampen: (0, 0, inf) is not finite"},
        // A curve or gradient mode that is none of its modes: the engine
        // would evaluate it as a curve while the constants were stored.
        {[&](float v)
         {
             // The same writer serves both steps. With 3 it builds a valid pair of constants, with
             // 7 the same numbers under an unknown mode, so the mode alone decides.
             ManagedCurve curve(2.0f, 3.0f);
             curve.m_Mode = int32_t(v);
             managed->get_emission().set_rateOverTime(curve);
         },
         [&] { return float(Modules().emission.rateOverTime.GetMode()); }, 3.0f, 7.0f,
         "ParticleSystem.EmissionModule.rateOverTime.mode: 7 is not in [0, 3]"},
        {[&](float v)
         {
             // Mode 4 is the last valid gradient mode and is stored here on a value made from a
             // single colour. Mode -1 then has to leave that 4 in place.
             ManagedGradient gradient(DazazEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
             gradient.m_Mode = int32_t(v);
             managed->get_main().set_startColor(gradient);
         },
         [&] { return float(Modules().initial.startColor.GetMode()); }, 4.0f, -1.0f,
         "ParticleSystem.MainModule.startColor.mode: -1 is not in [0, 4]"},
        {[&](float v)
         {
             // Custom data is written through an indexed call, so the warning names SetVector and
             // not a property.
             ManagedCurve curve(5.0f);
             curve.m_Mode = int32_t(v);
             managed->get_customData().SetVector(1, 2, curve);
         },
         [&] { return float(Modules().customData.vectors[1][2].GetMode()); }, 0.0f, 4.0f,
         "ParticleSystem.CustomDataModule.SetVector.mode: 4 is not in [0, 3]"},
        {[&](float v) {
             // Just the middle component is bad, yet the whole vector is refused. The warning
             // prints all three, (1, nan, 1), and the record keeps its 2 for y.
             managed->get_shape().set_box(DazazEngine::Vector3{1.0f, v, 1.0f});
         },
         [&] { return Modules().shape.boxY; }, 2.0f, kNaN,
         "ParticleSystem.ShapeModule.box: (1, nan, 1) is not in [0, 1.8446743e+19]"},
    };
    for (const Case& c : kCases)
    {
        // The good value goes in before the log is captured, so the one message counted below
        // belongs to the hostile write.
        c.write(c.kept);
        LogCapture log;
        c.write(c.hostile);
        // The kept values are exact in float, so equality shows that the old value was left alone
        // and not moved to a limit.
        EXPECT_EQ(c.kept, c.native()) << c.warning;
        ASSERT_EQ(1u, log.messages.size()) << c.warning;
        EXPECT_EQ(c.warning, log.messages[0].text);
        // A refused value is a warning and not an error or an exception, so the script goes on
        // running.
        EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
    }
}

// The shape module's settings keep their ranges from scripts: a shape type
// of 999, a radius of 1e30 or a cone angle of -1e30 is refused with its range.
TEST_F(ParticleModuleScripting, ShapeValuesOutsideTheirRangesAreRefused)
{
    using namespace hostile_values;
    // The text of the range as the warning prints it, shared by the sizes, which can't be
    // negative. The text has to follow the engine's limits if those change.
    const char* kSize = "in [0, 1.8446743e+19]";
    const char* kWorld = "in [-1.8446743e+19, 1.8446743e+19]";
    ::ShapeModule& shape = Modules().shape;
    // Takes the managed module anew for each write, while the name shape stands for the engine's
    // record that is read back.
    auto module = [&] { return managed->get_shape(); };
    // Each row gives the member, the text of its range, a value within it, values outside it, and
    // how to write and read it. The box row adds how the value prints inside its vector. Numbers
    // travel as double because it holds the largest and smallest 32-bit integers exactly; float
    // would round 2147483647 up to a number that no longer fits.
    ExpectRefused({
        {"ParticleSystem.ShapeModule.shapeType",
         "in [0, 16]",
         5,
         {999, -1, 17, kIntMax},
         [&](double v) { module().set_shapeType(int32_t(v)); },
         [&] { return double(shape.type); }},
        {"ParticleSystem.ShapeModule.meshShapeType",
         "in [0, 2]",
         1,
         {3, -1, kIntMin},
         [&](double v) { module().set_meshShapeType(int32_t(v)); },
         [&] { return double(shape.placementMode); }},
        {"ParticleSystem.ShapeModule.radiusMode",
         "in [0, 3]",
         1,
         {4, -1},
         [&](double v) { module().set_radiusMode(int32_t(v)); },
         [&] { return double(shape.radius.mode); }},
        {"ParticleSystem.ShapeModule.arcMode",
         "in [0, 3]",
         2,
         {999},
         [&](double v) { module().set_arcMode(int32_t(v)); },
         [&] { return double(shape.arc.mode); }},
        {"ParticleSystem.ShapeModule.radius",
         kSize,
         2,
         {1e30, -1, -1e30},
         [&](double v) { module().set_radius(float(v)); },
         [&] { return double(shape.radius.value); }},
        {"ParticleSystem.ShapeModule.length",
         kSize,
         3,
         {1e30, -5},
         [&](double v) { module().set_length(float(v)); },
         [&] { return double(shape.length); }},
        {"ParticleSystem.ShapeModule.angle",
         "in [0, 90]",
         25,
         {-1e30, 1e30, 91},
         [&](double v) { module().set_angle(float(v)); },
         [&] { return double(shape.angle); }},
        {"ParticleSystem.ShapeModule.arc",
         "in [0, 360]",
         180,
         {1e30, -1},
         [&](double v) { module().set_arc(float(v)); },
         [&] { return double(shape.arc.value); }},
        {"ParticleSystem.ShapeModule.box",
         kSize,
         2,
         {1e30, -1},
         [&](double v) {
             // Just the y side changes, and the reader looks at boxY, so the printed form is (1,
             // value, 1).
             module().set_box(DazazEngine::Vector3{1.0f, float(v), 1.0f});
         },
         [&] { return double(shape.boxY); },
         "(1, %g, 1)"},
        {"ParticleSystem.ShapeModule.meshScale",
         kWorld,
         2,
         {1e30, -1e30},
         [&](double v) { module().set_meshScale(float(v)); },
         [&] { return double(shape.m_MeshScale); }},
        {"ParticleSystem.ShapeModule.normalOffset",
         kWorld,
         0.5,
         {1e30},
         [&](double v) { module().set_normalOffset(float(v)); },
         [&] { return double(shape.m_MeshNormalOffset); }},
    });
}

// The main module's lifetimes, speeds, sizes and gravity from scripts keep
// to the limits loaded data keeps: an infinite lifetime, a spark of 1e30
// that covers the screen, a gravity of -1e30 are refused with their range.
TEST_F(ParticleModuleScripting, MainValuesOutsideTheirRangesAreRefused)
{
    using namespace hostile_values;
    // Lifetime and size can't be negative, so their range starts at 0. Speed and gravity may point
    // either way and use the range with both signs.
    const char* kPositive = "in [0, 100000]";
    const char* kSigned = "in [-100000, 100000]";
    InitialModule& initial = Modules().initial;
    // Hands out the managed main module anew for each write, as the native side is read through
    // the reference above.
    auto main = [&] { return managed->get_main(); };
    // Most bad values are far out. The 2e5 for the z size lies close above the limit of 100000, so
    // it tests the limit itself and not just absurd numbers.
    ExpectRefused({
        {"ParticleSystem.MainModule.startLifetimeMultiplier",
         kPositive,
         3,
         {1e30, -1, kInf},
         [&](double v) { main().set_startLifetimeMultiplier(float(v)); },
         [&] { return double(initial.startLifetime.GetScalar()); }},
        {"ParticleSystem.MainModule.startSpeedMultiplier",
         kSigned,
         2,
         {1e30, -1e30},
         [&](double v) { main().set_startSpeedMultiplier(float(v)); },
         [&] { return double(initial.startSpeed.GetScalar()); }},
        {"ParticleSystem.MainModule.startSizeMultiplier",
         kPositive,
         0.2,
         {1e30, -0.5},
         [&](double v) { main().set_startSizeMultiplier(float(v)); },
         [&] { return double(initial.startSize.GetScalar()); }},
        {"ParticleSystem.MainModule.startSizeYMultiplier",
         kPositive,
         0.2,
         {1e30},
         [&](double v) { main().set_startSizeYMultiplier(float(v)); },
         [&] { return double(initial.startSizeY.GetScalar()); }},
        {"ParticleSystem.MainModule.startSizeZMultiplier",
         kPositive,
         0.2,
         {2e5},
         [&](double v) { main().set_startSizeZMultiplier(float(v)); },
         [&] { return double(initial.startSizeZ.GetScalar()); }},
        {"ParticleSystem.MainModule.gravityModifierMultiplier",
         kSigned,
         1,
         {-1e30, 1e30, kInf},
         [&](double v) { main().set_gravityModifierMultiplier(float(v)); },
         [&] { return double(initial.gravityModifier.GetScalar()); }},
    });
}

// A NaN duration used to pass the clamp and emit a hundred times the rate in
// a second; refused, the system emits as its kept duration says.
TEST_F(ParticleModuleScripting, ANaNDurationDoesNotChangeWhatIsEmitted)
{
    // Builds a new system per run, so the two runs differ in nothing but the hostile write.
    auto emitted = [this](bool hostile)
    {
        ParticleSystem* s = MakeSystem();
        s->GetModules().shape.SetEnabled(false);
        MainModule main = Managed(s)->get_main();
        // The duration of 1 is set first, because it is the value that has to survive the refusal.
        main.set_duration(1.0f);
        // A lifetime of 100 seconds means that no particle dies within the simulated second, so
        // the particles counted are all that were emitted.
        main.set_startLifetimeMultiplier(100.0f);
        if (hostile)
        {
            // Catches the warning that the refused write logs. The block ends the capture before
            // the simulation starts.
            LogCapture log;
            main.set_duration(std::numeric_limits<float>::quiet_NaN());
        }
        EmissionModule emission = Managed(s)->get_emission();
        emission.set_enabled(true);
        emission.set_rateOverTime(ManagedCurve(10.0f));
        s->Simulate(1.0f, true, true);
        return s->GetParticleCount();
    };
    // The run without the hostile write sets the expected number, so the test does not depend on
    // how the emission rounds. The check for more than zero rules out two empty systems that would
    // agree by accident.
    const size_t kept = emitted(false);
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(kept, emitted(true));
}

TEST_F(ParticleModuleScripting, SimulationSpeedTwoEmitsTwiceAsManyInASecond)
{
    // Same pattern as above, with the speed as the one difference. A rate of 10 per second over
    // one second is run as one second of system time at speed 1 and as two at speed 2.
    auto emitted = [this](float speed)
    {
        ParticleSystem* s = MakeSystem();
        s->GetModules().shape.SetEnabled(false);
        MainModule main = Managed(s)->get_main();
        // Ten seconds are long enough for the two seconds of system time at speed 2, so neither
        // run reaches the end of the duration.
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
    // Compared with the count at normal speed and not with a fixed number, so just the ratio is
    // tested.
    EXPECT_EQ(2 * normal, emitted(2.0f));
}

// ---------------------------------------------------------------- curve members by module

struct CurveCase
{
    // A label for the trace and nothing more. Unlike the names in the earlier curve table it is
    // not part of an expected warning.
    const char* name;
    std::function<void(ManagedSystem*, ManagedCurve)> write;
    std::function<ManagedCurve(ManagedSystem*)> read;
    std::function<const MinMaxCurve&(ParticleSystem&)> native;
};

// Covers curve members that the earlier table does not list. Two rows write through one name and
// read through its twin: strength comes back as strengthX and remapX as remap, since each pair
// shares one record.
const CurveCase kCurveCases[] = {
    {"velocityOverLifetime.x", [](ManagedSystem* s, ManagedCurve v) { s->get_velocityOverLifetime().set_x(v); },
     [](ManagedSystem* s) { return s->get_velocityOverLifetime().get_x(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().velocity.x; }},
    {"limitVelocityOverLifetime.magnitude",
     [](ManagedSystem* s, ManagedCurve v) { s->get_limitVelocityOverLifetime().set_magnitude(v); },
     [](ManagedSystem* s) { return s->get_limitVelocityOverLifetime().get_magnitude(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().clampVelocity.magnitude; }},
    {"inheritVelocity.curve", [](ManagedSystem* s, ManagedCurve v) { s->get_inheritVelocity().set_curve(v); },
     [](ManagedSystem* s) { return s->get_inheritVelocity().get_curve(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().inheritVelocity.m_Curve; }},
    {"forceOverLifetime.y", [](ManagedSystem* s, ManagedCurve v) { s->get_forceOverLifetime().set_y(v); },
     [](ManagedSystem* s) { return s->get_forceOverLifetime().get_y(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().force.y; }},
    {"noise.strength reads as strengthX", [](ManagedSystem* s, ManagedCurve v) { s->get_noise().set_strength(v); },
     [](ManagedSystem* s) { return s->get_noise().get_strengthX(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().noise.strength; }},
    {"noise.remapX reads as remap", [](ManagedSystem* s, ManagedCurve v) { s->get_noise().set_remapX(v); },
     [](ManagedSystem* s) { return s->get_noise().get_remap(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().noise.remap; }},
    {"noise.strengthZ", [](ManagedSystem* s, ManagedCurve v) { s->get_noise().set_strengthZ(v); },
     [](ManagedSystem* s) { return s->get_noise().get_strengthZ(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().noise.strengthZ; }},
    {"collision.lifetimeLoss", [](ManagedSystem* s, ManagedCurve v) { s->get_collision().set_lifetimeLoss(v); },
     [](ManagedSystem* s) { return s->get_collision().get_lifetimeLoss(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().collision.energyLossOnCollision; }},
    {"collision.dampen", [](ManagedSystem* s, ManagedCurve v) { s->get_collision().set_dampen(v); },
     [](ManagedSystem* s) { return s->get_collision().get_dampen(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().collision.dampen; }},
    {"textureSheetAnimation.frameOverTime",
     [](ManagedSystem* s, ManagedCurve v) { s->get_textureSheetAnimation().set_frameOverTime(v); },
     [](ManagedSystem* s) { return s->get_textureSheetAnimation().get_frameOverTime(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().uv.frameOverTime; }},
    {"lights.range", [](ManagedSystem* s, ManagedCurve v) { s->get_lights().set_range(v); },
     [](ManagedSystem* s) { return s->get_lights().get_range(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().lights.rangeCurve; }},
    {"trail.lifetime", [](ManagedSystem* s, ManagedCurve v) { s->get_trail().set_lifetime(v); },
     [](ManagedSystem* s) { return s->get_trail().get_lifetime(); },
     [](ParticleSystem& s) -> const MinMaxCurve& { return s.GetModules().trail.lifetime; }},
};

// Writes two constants to each member and looks for them in the record and in the managed read.
// The mode, both numbers and the mark all have to arrive.
TEST_F(ParticleModuleScripting, CurveMembersOfEveryModuleReachTheirCurve)
{
    for (const CurveCase& c : kCurveCases)
    {
        SCOPED_TRACE(c.name);
        system->GetState().preventCulling = 0;
        // Neither 2 nor 5 is a usual default, and they differ from each other, so an untouched
        // record or swapped ends would both show.
        c.write(managed, ManagedCurve(2.0f, 5.0f));
        const MinMaxCurve& native = c.native(*system);
        EXPECT_EQ(kMinMaxCurveTwoConstants, native.GetMode());
        EXPECT_EQ(2.0f, native.GetMinScalar());
        EXPECT_EQ(5.0f, native.GetScalar());
        const ManagedCurve read = c.read(managed);
        EXPECT_EQ(3, read.m_Mode);
        EXPECT_EQ(2.0f, read.m_ConstantMin);
        EXPECT_EQ(5.0f, read.m_ConstantMax);
        EXPECT_EQ(1, system->GetState().preventCulling);
    }
    // The trail's gradients.
    TrailModuleValue trail = managed->get_trail();
    // The gradients are checked apart from the table, because they are another type. The second
    // one is a pair, with red as the lower and blue as the upper colour.
    trail.set_colorOverTrail(ManagedGradient(DazazEngine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    trail.set_colorOverLifetime(
        ManagedGradient(DazazEngine::Color{1.0f, 0.0f, 0.0f, 1.0f}, DazazEngine::Color{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(1.0f, Modules().trail.colorOverTrail.maxColor.g);
    EXPECT_EQ(kMinMaxGradientTwoColors, Modules().trail.colorOverLifetime.GetMode());
    EXPECT_EQ(1.0f, trail.get_colorOverLifetime().m_ColorMin.r);
}

// ---------------------------------------------------------------- no system

TEST_F(ParticleModuleScripting, EveryModuleWithoutASystemAnswersDefaultsAndRefusesWrites)
{
    // Goes through the remaining modules with no system behind them. Plain reads answer zero,
    // false, null or local space and never raise.
    EXPECT_FALSE(ManagedSystem::VelocityOverLifetimeModule().get_enabled());
    EXPECT_EQ(Space::Local, ManagedSystem::ForceOverLifetimeModule().get_space());
    EXPECT_EQ(0.0f, ManagedSystem::LimitVelocityOverLifetimeModule().get_dampen());
    EXPECT_EQ(0, ManagedSystem::InheritVelocityModule().get_mode());
    EXPECT_EQ(0.0f, ManagedSystem::ExternalForcesModule().get_multiplier());
    EXPECT_EQ(0.0f, ManagedSystem::NoiseModule().get_frequency());
    EXPECT_EQ(0, ManagedSystem::CollisionModule().get_collidesWith().m_Mask);
    // The two limits of 6 are the number of slots, which does not depend on a system, so they are
    // answered even here.
    EXPECT_EQ(6, ManagedSystem::CollisionModule().get_maxPlaneCount());
    EXPECT_EQ(6, ManagedSystem::TriggerModule().get_maxColliderCount());
    EXPECT_EQ(0, ManagedSystem::SubEmittersModule().get_subEmittersCount());
    EXPECT_EQ(0, ManagedSystem::TextureSheetAnimationModule().get_cycleCount());
    EXPECT_EQ(nullptr, ManagedSystem::LightsModule().get_lightPrefab());
    EXPECT_EQ(0, ManagedSystem::TrailModule().get_textureMode());

    // Each entry makes its own module with no system and does one thing with it. Setters raise,
    // and so do the getters of whole curves and gradients.
    const std::function<void()> refused[] = {
        [] { ManagedSystem::VelocityOverLifetimeModule().set_space(Space::World); },
        [] { ManagedSystem::VelocityOverLifetimeModule().get_x(); },
        [] { ManagedSystem::LimitVelocityOverLifetimeModule().set_dampen(1.0f); },
        [] { ManagedSystem::InheritVelocityModule().get_curve(); },
        [] { ManagedSystem::ForceOverLifetimeModule().set_randomized(true); },
        [] { ManagedSystem::ExternalForcesModule().set_multiplier(1.0f); },
        [] { ManagedSystem::NoiseModule().get_strengthX(); },
        [] { ManagedSystem::NoiseModule().set_quality(1); },
        [] { ManagedSystem::CollisionModule().set_collidesWith(DazazEngine::LayerMask{1}); },
        [] { ManagedSystem::CollisionModule().get_bounce(); },
        [] { ManagedSystem::TriggerModule().set_inside(1); },
        [] { ManagedSystem::TextureSheetAnimationModule().set_cycleCount(2); },
        [] { ManagedSystem::LightsModule().set_lightPrefab(nullptr); },
        [] { ManagedSystem::LightsModule().get_intensity(); },
        [] { ManagedSystem::TrailModule().set_textureMode(1); },
        [] { ManagedSystem::TrailModule().get_colorOverTrail(); },
        [] { ManagedSystem::SubEmittersModule().set_enabled(true); },
    };
    // All of them raise the same text, so a new member that goes without the check shows up as an
    // answer of none.
    for (const auto& call : refused)
        EXPECT_EQ(kNoSystem, Raised(call));
    // The indexed calls raise without the module message.
    EXPECT_EQ("System.NullReferenceException: ", Raised([] { ManagedSystem::CollisionModule().SetPlane(0, nullptr); }));
    // Reading a collider by index raises as well, where reading a plain number would have answered
    // a default.
    EXPECT_EQ("System.NullReferenceException: ", Raised([] { ManagedSystem::TriggerModule().GetCollider(0); }));
}

// ---------------------------------------------------------------- space and mask

struct SpaceCase
{
    const char* name;
    std::function<void(ManagedSystem*, Space)> write;
    std::function<Space(ManagedSystem*)> read;
    // The record is a flag and not an enumeration: true means world space and false covers the
    // rest.
    std::function<bool(ParticleSystem&)> native;
};

const SpaceCase kSpaceCases[] = {
    {"velocityOverLifetime", [](ManagedSystem* s, Space v) { s->get_velocityOverLifetime().set_space(v); },
     [](ManagedSystem* s) { return s->get_velocityOverLifetime().get_space(); },
     [](ParticleSystem& s) { return s.GetModules().velocity.inWorldSpace; }},
    {"limitVelocityOverLifetime", [](ManagedSystem* s, Space v) { s->get_limitVelocityOverLifetime().set_space(v); },
     [](ManagedSystem* s) { return s->get_limitVelocityOverLifetime().get_space(); },
     [](ParticleSystem& s) { return s.GetModules().clampVelocity.inWorldSpace; }},
    {"forceOverLifetime", [](ManagedSystem* s, Space v) { s->get_forceOverLifetime().set_space(v); },
     [](ManagedSystem* s) { return s->get_forceOverLifetime().get_space(); },
     [](ParticleSystem& s) { return s.GetModules().force.inWorldSpace; }},
};

TEST_F(ParticleModuleScripting, SpaceIsKeptAsWorldOrNot)
{
    for (const SpaceCase& c : kSpaceCases)
    {
        SCOPED_TRACE(c.name);
        // World comes first, so that the false after the second write is a change and not the
        // initial state.
        c.write(managed, Space::World);
        EXPECT_TRUE(c.native(*system));
        EXPECT_EQ(Space::World, c.read(managed));
        // Only world space is true: a custom space reads back as local.
        c.write(managed, Space::Custom);
        EXPECT_FALSE(c.native(*system));
        EXPECT_EQ(Space::Local, c.read(managed));
    }
}

TEST_F(ParticleModuleScripting, CollidesWithCrossesAsTheMaskBits)
{
    CollisionModuleValue collision = managed->get_collision();
    // All layers are -1 to a script and 0xFFFFFFFF in the unsigned record. The same bits cross
    // both ways, so the managed side reads -1 again.
    collision.set_collidesWith(DazazEngine::LayerMask{-1});
    EXPECT_EQ(0xFFFFFFFFu, Modules().collision.collidesWith);
    EXPECT_EQ(-1, collision.get_collidesWith().m_Mask);
    // 5 has bits 0 and 2 set. It replaces the full mask and is not combined with it.
    collision.set_collidesWith(DazazEngine::LayerMask{5});
    EXPECT_EQ(5u, Modules().collision.collidesWith);
    EXPECT_EQ(5, collision.get_collidesWith().m_Mask);
}

// ---------------------------------------------------------------- planes and colliders

TEST_F(ParticleModuleScripting, PlaneAndColliderSlotsClampTheirIndex)
{
    // There are six slots, 0 to 5. An index outside them is moved to the nearest end and does not
    // raise: 9 and 100 mean slot 5, -3 and -1 mean slot 0.
    CollisionModuleValue collision = managed->get_collision();
    GameObject* plane = objects.Make("plane");
    auto* transform = reinterpret_cast<DazazEngine::Transform*>(GetScriptingWrapper(plane->GetTransform()));
    system->GetState().preventCulling = 0;
    // Index 9 writes slot 5. The record is checked as well as the getter, since a getter that
    // clamps the same way would hide a write to a wrong place.
    collision.SetPlane(9, transform);
    EXPECT_EQ(plane->GetTransform()->GetInstanceID(), Modules().collision.planes[5].GetInstanceID());
    EXPECT_EQ(1, system->GetState().preventCulling);
    EXPECT_EQ(transform, collision.GetPlane(5));
    EXPECT_EQ(transform, collision.GetPlane(100));
    collision.SetPlane(-3, transform);
    EXPECT_EQ(plane->GetTransform()->GetInstanceID(), Modules().collision.planes[0].GetInstanceID());
    // Clears slot 0, which the call with -3 had filled, and the read with -1 then finds it empty.
    collision.SetPlane(0, nullptr);
    EXPECT_EQ(nullptr, collision.GetPlane(-1));
    EXPECT_EQ(6, collision.get_maxPlaneCount());

    TriggerModuleValue trigger = managed->get_trigger();
    // A collider slot takes a managed component. The wrapper of a transform is one and is enough
    // to test the indexing.
    auto* component =
        reinterpret_cast<DazazEngine::Component*>(GetScriptingWrapper(objects.Make("shape")->GetTransform()));
    system->GetState().preventCulling = 0;
    // The two writes land in slots 5 and 0, and slot 2 stays empty, which shows that clamping does
    // not spill into the slots between.
    trigger.SetCollider(9, component);
    trigger.SetCollider(-3, component);
    EXPECT_EQ(component, trigger.GetCollider(5));
    EXPECT_EQ(component, trigger.GetCollider(0));
    EXPECT_EQ(nullptr, trigger.GetCollider(2));
    // A collider change leaves the culling mark alone.
    EXPECT_EQ(0, system->GetState().preventCulling);
    // The limit is reported as 6, in step with the clamping of 9 to slot 5.
    EXPECT_EQ(6, trigger.get_maxColliderCount());
}

// ---------------------------------------------------------------- conversions of the sheet and the trail

TEST_F(ParticleModuleScripting, CycleCountAndTextureModeTruncateTheirFloat)
{
    TextureSheetModuleValue sheet = managed->get_textureSheetAnimation();
    // The record holds a float, so it can carry 2.7 where the script's integer sees 2. The value
    // is set on the native side because the managed setter takes whole numbers only.
    Modules().uv.cycles = 2.7f;
    EXPECT_EQ(2, sheet.get_cycleCount());
    // Loaded data past the int range reads as its end, not as garbage.
    Modules().uv.cycles = 1.0e20f;
    EXPECT_EQ(INT_MAX, sheet.get_cycleCount());

    // The setter's call takes a float, as it reaches the engine from scripts.
    using SetTextureMode = void (*)(ScriptingObjectPtr, float);
    // Looks up the registered body by name and calls it directly, past the managed setter with its
    // integer. The function type has to match the body exactly, object first and float second,
    // because the table holds untyped pointers and nothing checks the call.
    const auto set = reinterpret_cast<SetTextureMode>(
        const_cast<void*>(FindScriptingInternalCall("DazazEngine.ParticleSystem/TrailModule::SetTextureMode")));
    // Asserted because the pointer is called in the loop below.
    ASSERT_NE(nullptr, set);
    const auto self = reinterpret_cast<ScriptingObjectPtr>(managed);
    // Conversion cuts toward zero: 1.9 gives 1 and -0.5 gives 0. A number far below the integer
    // range, -1e12, ends at the smallest integer. Naming std::pair in the first entry lets the
    // others be plain braces.
    for (const auto& [value, stored] : {std::pair{1.9f, 1}, {-0.5f, 0}, {3.0f, 3}, {-1.0e12f, INT_MIN}})
    {
        set(self, value);
        EXPECT_EQ(stored, Modules().trail.textureMode) << value;
    }
}

TEST_F(ParticleModuleScripting, TrailWorldSpaceResetsTrailsOnlyWhenItChanges)
{
    // Changing the space makes existing trail points meaningless, so a change asks for a reset,
    // while writing the value that is already there must not.
    TrailModuleValue trail = managed->get_trail();
    ::TrailModule& native = Modules().trail;
    // Clears the request first, because the system may have been created with it set.
    native.trailsNeedReset = false;
    // Writes back whatever the record holds, and the next write the opposite, so the test does not
    // depend on the default.
    trail.set_worldSpace(native.worldSpace);
    EXPECT_FALSE(native.trailsNeedReset);
    trail.set_worldSpace(!native.worldSpace);
    EXPECT_TRUE(native.trailsNeedReset);
    EXPECT_EQ(native.worldSpace, trail.get_worldSpace());
}

TEST_F(ParticleModuleScripting, LightPrefabIsKeptByIdentity)
{
    // The prefab is kept by instance ID, so the module does not keep the light alive and can
    // outlast it.
    LightsModuleValue lights = managed->get_lights();
    GameObject* lamp = objects.Make("lamp");
    Light* light = CreateObject<Light>();
    lamp->AddComponentInternal(light);
    auto* managedLight = reinterpret_cast<DazazEngine::Light*>(GetScriptingWrapper(light));
    lights.set_lightPrefab(managedLight);
    EXPECT_EQ(light->GetInstanceID(), Modules().lights.light.GetInstanceID());
    EXPECT_EQ(managedLight, lights.get_lightPrefab());
    // The module still holds the ID, but no object answers to it any more, so the getter gives
    // null.
    Object::Delete(light);
    EXPECT_EQ(nullptr, lights.get_lightPrefab());
    // Writes a wrapper whose native light is gone. The stored ID becomes 0, the same as after
    // writing null, and the old ID does not stay behind.
    lights.set_lightPrefab(managedLight);
    EXPECT_EQ(0, Modules().lights.light.GetInstanceID());
}

// ---------------------------------------------------------------- sub-emitters

TEST_F(ParticleModuleScripting, SubEmitterRemovalMovesTheLaterLinksDownWithoutMarking)
{
    // Sub-emitters form a list without gaps, so removing one changes the index of each one after
    // it. A script that keeps indices has to look them up again.
    SubEmittersModuleValue sub = managed->get_subEmitters();
    ManagedSystem* children[3] = {Managed(MakeSystem("a")), Managed(MakeSystem("b")), Managed(MakeSystem("c"))};
    // Cleared before the additions, so the 0 at the end covers adding and removing alike.
    system->GetState().preventCulling = 0;
    for (int i = 0; i < 3; ++i)
        sub.AddSubEmitter(children[i], i, 0);
    // Link i was added with type i. After the first is gone, b is at index 0 and c at index 1.
    sub.RemoveSubEmitter(0);
    ASSERT_EQ(2, sub.get_subEmittersCount());
    EXPECT_EQ(children[1], sub.GetSubEmitterSystem(0));
    EXPECT_EQ(children[2], sub.GetSubEmitterSystem(1));
    // The type at index 1 is c's 2 and not b's 1, so a link moves as a whole, system and type
    // together.
    EXPECT_EQ(2, sub.GetSubEmitterType(1));
    EXPECT_EQ(0, system->GetState().preventCulling);
}

// ---------------------------------------------------------------- static vector members and conversions

TEST_F(ParticleModuleScripting, VectorMembersHaveStaticFormsTakingTheSystem)
{
    // Besides the properties there are static functions that take the system as an argument. Both
    // have to reach the same record, so the test writes through one form and reads through the
    // other.
    ShapeModule::SetBox(managed, DazazEngine::Vector3{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(5.0f, Modules().shape.boxY);
    EXPECT_EQ(6.0f, ShapeModule::GetBox(managed).z);
    ManagedSystem::RotationBySpeedModule::SetRange(managed, DazazEngine::Vector2{1.0f, 9.0f});
    EXPECT_EQ(9.0f, managed->get_rotationBySpeed().get_range().y);
    // Null as the system behaves like a module without one: the read gives zeros and the write
    // raises the module text.
    EXPECT_EQ(0.0f, ManagedSystem::ColorBySpeedModule::GetRange(nullptr).x);
    EXPECT_EQ(kNoSystem, Raised(
                             [] {
                                 ManagedSystem::SizeBySpeedModule::SetRange(nullptr, DazazEngine::Vector2{0.0f, 1.0f});
                             }));
    // Scripts find them on the class record.
    EXPECT_NE(nullptr, ro2ded::GetClassMethod(ro2ded::ClassOf<ShapeModule>(), "GetBox", 1));
    // The last argument is the number of parameters. The static getter takes the system alone,
    // hence 1, and the static setter the system and the value, hence 2.
    EXPECT_NE(nullptr, ro2ded::GetClassMethod(ro2ded::ClassOf<ManagedSystem::SizeBySpeedModule>(), "SetRange", 2));
}

// A speed range a script sets lands in its own module's record, in order,
// and marks the system as a scalar write does.
TEST_F(ParticleModuleScripting, SpeedRangesReachTheirRecordAndMarkTheSystem)
{
    // The static form of one module is listed next to its property, so both ways in go through the
    // same checks.
    const struct
    {
        const char* name;
        std::function<void(ManagedSystem*, DazazEngine::Vector2)> write;
        std::function<DazazEngine::Vector2(ManagedSystem*)> read;
        std::function<Vector2f(ParticleSystem&)> native;
    } cases[] = {
        {"colorBySpeed", [](ManagedSystem* s, DazazEngine::Vector2 v) { s->get_colorBySpeed().set_range(v); },
         [](ManagedSystem* s) { return s->get_colorBySpeed().get_range(); },
         [](ParticleSystem& s) { return s.GetModules().colorBySpeed.range; }},
        {"colorBySpeed static",
         [](ManagedSystem* s, DazazEngine::Vector2 v) { ManagedSystem::ColorBySpeedModule::SetRange(s, v); },
         [](ManagedSystem* s) { return ManagedSystem::ColorBySpeedModule::GetRange(s); },
         [](ParticleSystem& s) { return s.GetModules().colorBySpeed.range; }},
        {"sizeBySpeed", [](ManagedSystem* s, DazazEngine::Vector2 v) { s->get_sizeBySpeed().set_range(v); },
         [](ManagedSystem* s) { return s->get_sizeBySpeed().get_range(); },
         [](ParticleSystem& s) { return s.GetModules().sizeBySpeed.range; }},
        {"rotationBySpeed", [](ManagedSystem* s, DazazEngine::Vector2 v) { s->get_rotationBySpeed().set_range(v); },
         [](ManagedSystem* s) { return s->get_rotationBySpeed().get_range(); },
         [](ParticleSystem& s) { return s.GetModules().rotationBySpeed.range; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // In both pairs x and y differ, so swapped ends would show. The second has a lower end
        // below zero, which is stored unchanged.
        for (const DazazEngine::Vector2 value : {DazazEngine::Vector2{1.5f, 9.0f}, DazazEngine::Vector2{-2.0f, 4.0f}})
        {
            // Cleared for each value, so each write has to set the mark by itself.
            system->GetState().preventCulling = 0;
            c.write(managed, value);
            EXPECT_EQ(value.x, c.native(*system).x);
            EXPECT_EQ(value.y, c.native(*system).y);
            EXPECT_EQ(value.y, c.read(managed).y);
            EXPECT_EQ(1, system->GetState().preventCulling);
        }
    }
}

// The op_Implicit of the class whose one parameter is of the given class,
// invoked on the boxed argument.
template <class Result, class Argument> Result Converted(Argument argument)
{
    // The conversion operators belong to the result type and share one name, so the class of the
    // argument is what tells them apart.
    RuntimeClass* klass = ro2ded::ClassOf<Result>();
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        // A pointer argument stands for a managed class, so the pointer is taken off before the
        // classes are compared. A method with another name, another number of parameters or
        // another parameter class is passed over.
        if (std::string(method->name) != "op_Implicit" || method->parameterCount != 1 ||
            method->parameters[0].type() != ro2ded::ClassOf<std::remove_pointer_t<Argument>>())
            continue;
        // An invoke takes its arguments as objects. A managed object is passed as it is, while a
        // plain value such as a float or colour has to be boxed first.
        Ro2DedObject* args[1] = {};
        if constexpr (std::is_pointer_v<Argument>)
            args[0] = reinterpret_cast<Ro2DedObject*>(argument);
        else
            args[0] = reinterpret_cast<Ro2DedObject*>(ro2ded::Box(argument));
        Ro2DedObject* exception = nullptr;
        // The operator is static, so the target is null. The result comes back boxed and is
        // unboxed into a value for the caller.
        Ro2DedObject* boxed = ro2ded::RuntimeInvoke(method, nullptr, args, &exception);
        EXPECT_EQ(nullptr, exception);
        return ro2ded::Unbox<Result>(boxed);
    }
    // Reached just when no conversion matched. The failure is recorded and a default value
    // returned, so the caller's own checks still run.
    ADD_FAILURE() << "no conversion";
    return Result();
}

TEST_F(ParticleModuleScripting, CurveAndGradientValuesConvertImplicitly)
{
    // A float becomes a constant curve: mode 0, the number in m_ConstantMax, and a multiplier of 0
    // because there is no curve to multiply.
    const ManagedCurve constant = Converted<ManagedCurve>(2.5f);
    EXPECT_EQ(0, constant.m_Mode);
    EXPECT_EQ(2.5f, constant.m_ConstantMax);
    EXPECT_EQ(0.0f, constant.m_CurveMultiplier);

    const DazazEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const ManagedGradient single = Converted<ManagedGradient>(red);
    EXPECT_EQ(0, single.m_Mode);
    EXPECT_EQ(1.0f, single.m_ColorMax.r);
    // The conversion gives the same lower alpha of 1 as making the value from a colour by hand.
    EXPECT_EQ(1.0f, single.m_ColorMin.a);
    auto* gradient = ro2ded::New<DazazEngine::Gradient>();
    const ManagedGradient byGradient = Converted<ManagedGradient>(gradient);
    EXPECT_EQ(1, byGradient.m_Mode);
    // The value refers to the very gradient it was given. Copies are made when a value is written
    // to or read from a module, not when it is converted.
    EXPECT_EQ(gradient, byGradient.m_GradientMax);
    EXPECT_EQ(nullptr, byGradient.m_GradientMin);
}
} // namespace particle_module_scripting_tests

namespace particle_module_scripting_tests
{
// Reflection lists a module's members in the order of the module type.
TEST_F(ParticleModuleScripting, ModuleMembersKeepTheOrderOfTheirType)
{
    // Answers the index of a method in its class record. On failure it answers -1, which is below
    // any real index and would pass the comparison as the earlier member, so the failure is also
    // reported here.
    auto position = [](const char* type, const char* method)
    {
        RuntimeClass* klass = ro2ded::GetClassByTypeName(type);
        EXPECT_NE(nullptr, klass) << type;
        // The expectation above does not stop the function, so a null class has to be caught
        // before it is used.
        if (klass == nullptr)
            return -1;
        // Takes the first method with the name and does not look at parameters.
        for (size_t i = 0; i < klass->methods.size(); ++i)
            if (std::string(klass->methods[i]->name) == method)
                return int(i);
        ADD_FAILURE() << type << " has no " << method;
        return -1;
    };
    // Each row names two members of one type that have to come in this order. Their distance is
    // not tested, so other members may be added between them.
    const struct
    {
        const char* type;
        const char* before;
        const char* after;
    } kOrders[] = {
        {"DazazEngine.ParticleSystem/MainModule", "set_randomizeRotationDirection", "get_startColor"},
        {"DazazEngine.ParticleSystem/MainModule", "set_startColor", "get_gravityModifier"},
        {"DazazEngine.ParticleSystem/MainModule", "set_gravityModifierMultiplier", "get_simulationSpace"},
        {"DazazEngine.ParticleSystem/EmissionModule", "set_enabled", "get_rateOverTime"},
        {"DazazEngine.ParticleSystem/EmissionModule", "set_rateOverDistanceMultiplier", "get_burstCount"},
    };
    for (const auto& order : kOrders)
        EXPECT_LT(position(order.type, order.before), position(order.type, order.after))
            << order.type << ": " << order.before << " before " << order.after;
}

// Every number, flag, integer and mode member of every module, found through
// the managed class records: a script's write of 1 (or true) reads back
// through the member's getter.
TEST_F(ParticleModuleScripting, EveryScalarMemberOfEveryModuleReadsBackWhatAScriptWrote)
{
    // Works from the class records and not from a list of names. A member added later is tested
    // without a change here, as long as its getter and setter follow the naming pattern.
    RuntimeClass* systemClass = ro2ded::GetClassByTypeName("DazazEngine.ParticleSystem");
    ASSERT_NE(nullptr, systemClass);
    RuntimeClass* const floatClass = ro2ded::ClassOf<float>();
    RuntimeClass* const boolClass = ro2ded::ClassOf<bool>();
    RuntimeClass* const intClass = ro2ded::ClassOf<int32_t>();
    // Finds an instance method by name and number of parameters, leaving out the static forms. The
    // cast on the final null is needed because all returns of a lambda must have the same type.
    const auto findMethod = [](RuntimeClass* klass, const std::string& name, uint8_t parameters)
    {
        for (const ro2ded::MethodInfo* method : klass->methods)
            if (name == method->name && method->parameterCount == parameters && !method->IsStatic())
                return method;
        return static_cast<const ro2ded::MethodInfo*>(nullptr);
    };
    // Both counts are checked at the end. Without them a filter that matched nothing would let the
    // test pass without testing anything.
    int checked = 0, modules = 0;
    for (const ro2ded::MethodInfo* moduleGetter : systemClass->methods)
    {
        const std::string getterName = moduleGetter->name;
        // Keeps property getters: a name starting with get_, no parameters, not static, and a
        // return type.
        if (getterName.rfind("get_", 0) != 0 || moduleGetter->parameterCount != 0 || moduleGetter->IsStatic() ||
            moduleGetter->returnType == nullptr)
            continue;
        RuntimeClass* moduleClass = moduleGetter->returnType();
        const std::string moduleName = moduleClass->fullName;
        // Keeps value types nested in the system class whose name ends in Module, so MainModule
        // stays and Particle is left out. The full name joins the nested type with a plus sign,
        // while the lookup by type name above uses a slash. The size check keeps the subtraction
        // after it from wrapping.
        if (!moduleClass->IsValueType() || moduleName.rfind("DazazEngine.ParticleSystem+", 0) != 0 ||
            moduleName.size() < 6 || moduleName.compare(moduleName.size() - 6, 6, "Module") != 0)
            continue;
        ++modules;
        Ro2DedObject* exception = nullptr;
        // The system object is the target of the getter, and the module value comes back in a box.
        Ro2DedObject* boxed =
            ro2ded::RuntimeInvoke(moduleGetter, reinterpret_cast<Ro2DedObject*>(managed), nullptr, &exception);
        ASSERT_EQ(nullptr, exception) << moduleName;
        ASSERT_NE(nullptr, boxed) << moduleName;
        // Skips the object header to reach the value inside the box. Setters and getters are
        // invoked on this address, as they would be on a script's local variable.
        void* value = reinterpret_cast<unsigned char*>(boxed) + ro2ded::kObjectHeaderSize;
        for (const ro2ded::MethodInfo* get : moduleClass->methods)
        {
            const std::string name = get->name;
            if (name.rfind("get_", 0) != 0 || get->parameterCount != 0 || get->IsStatic() || get->returnType == nullptr)
                continue;
            RuntimeClass* type = get->returnType();
            // Modes cross as their 32-bit values.
            const bool mode = type->IsEnum() && type->valueSize == 4;
            // Curves, gradients, vectors and references are left to the other tests, and so are
            // enumerations that are not 4 bytes wide.
            if (type != floatClass && type != boolClass && type != intClass && !mode)
                continue;
            // For get_loop the name without its first four letters is loop, and the setter looked
            // for is set_loop.
            const ro2ded::MethodInfo* set = findMethod(moduleClass, "set_" + name.substr(4), 1);
            // Members that can only be read have no setter and are skipped, as are setters that
            // take another type than the getter gives.
            if (set == nullptr || set->parameters[0].type() != type)
                continue;
            SCOPED_TRACE(moduleName + "." + name.substr(4));
            // Writes 1 to each member. This needs 1 to be a value that the member takes unchanged;
            // a new member whose limits leave out 1 would fail here.
            const float one = 1.0f;
            const bool yes = true;
            const int32_t unit = 1;
            // Integers and modes are boxed under the member's own type, so a mode arrives as its
            // enumeration and not as a plain integer.
            Ro2DedObject* argument = reinterpret_cast<Ro2DedObject*>(type == floatClass  ? ro2ded::Box(one)
                                                                     : type == boolClass ? ro2ded::Box(yes)
                                                                                         : ro2ded::Box(type, &unit));
            ro2ded::RuntimeInvokeOnValue(set, value, &argument, &exception);
            // Asserted, because after an exception the read that follows would say nothing about
            // the write.
            ASSERT_EQ(nullptr, exception);
            Ro2DedObject* result = ro2ded::RuntimeInvokeOnValue(get, value, nullptr, &exception);
            ASSERT_EQ(nullptr, exception);
            ASSERT_NE(nullptr, result);
            // The getter's result is boxed too and has the same header in front of the value. It
            // is read by the type that was found above, with a mode read as its 32-bit number.
            const void* read = reinterpret_cast<unsigned char*>(result) + ro2ded::kObjectHeaderSize;
            if (type == floatClass)
                EXPECT_EQ(1.0f, *static_cast<const float*>(read));
            else if (type == boolClass)
                EXPECT_TRUE(*static_cast<const bool*>(read));
            else
                EXPECT_EQ(1, *static_cast<const int32_t*>(read));
            // Counted after the comparison, so skipped members don't add to the total.
            ++checked;
        }
    }
    // Lower bounds and not exact numbers, so that new modules and members don't break the test,
    // while a filter that suddenly leaves out most of them does.
    EXPECT_GE(modules, 20);
    EXPECT_GE(checked, 100);
}

} // namespace particle_module_scripting_tests
