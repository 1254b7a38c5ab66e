/*
 * Hooks the effect classes into the runtime's class registry. A static object registers a start-up
 * callback, which only hands over the address of the function that defines the classes.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Effects/BlurEffect.h"
#include "game/Effects/EffectScaling.h"
#include "game/Effects/KeyRotator.h"
#include "game/Effects/ModelMaterials.h"
#include "game/Effects/TrailEmitter.h"
#include "game/Effects/TrailEmitters.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_effects
{
// A class with its own DefineClass must also be listed here to be defined with this group.
void DefineGameEffectClasses()
{
    ro2ded::DefineClasses<BlurEffect, ModelMaterials, HsvRecolor, HsvRefreshRoutine, HslAdjust>();
    ro2ded::DefineClasses<TrailPoint, TrailStyle, TrailStrip, TrailEmitter, DriftingTrailPoint, TrailControlPoint,
                          SmokePlume, SmokeTrail, SmoothTrail, Trail>();
    ro2ded::DefineClasses<KeyRotator, EffectScaler, ParticleRotationFollow>();
}

void RegisterGameEffectClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameEffectClasses);
}

// Constructed during static initialisation, with no cleanup callback.
const InitCleanupRegistration kRegistration(&RegisterGameEffectClasses, nullptr, 0);
} // namespace game_effects
