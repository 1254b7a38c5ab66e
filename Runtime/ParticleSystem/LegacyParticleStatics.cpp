/*
 * Defines the two shared generators and the emitter list head, sets them up during static
 * initialisation, and reseeds the generators through a scenes-unloaded callback.
 */
#include "Runtime/ParticleSystem/LegacyParticleStatics.h"

#include <cstdlib>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"

namespace LegacyParticles
{
namespace
{
XorshiftRandom gRandoms[2];
ListNode<ParticleEmitter> gEmitters;

void ClearEmitterHead()
{
    gEmitters.prev = nullptr;
    gEmitters.next = nullptr;
}

// Declared after gRandoms and gEmitters because objects in one source file are constructed in
// declaration order, and this set-up writes to both.
struct StaticSetUp
{
    StaticSetUp() { InitializeLegacyParticleStatics(); }
} gStaticSetUp;

InitCleanupRegistration gSceneReset([](void*) { GetGlobalCallbacks().scenesUnloaded.Register(&ResetRandoms); },
                                    [](void*) { GetGlobalCallbacks().scenesUnloaded.Unregister(&ResetRandoms); });
} // namespace

XorshiftRandom& GetRandom(int which)
{
    // Every nonzero value, negative ones included, selects the second generator.
    return gRandoms[which != 0 ? 1 : 0];
}

ListNode<ParticleEmitter>& GetEmitterList()
{
    return gEmitters;
}

void InitializeLegacyParticleStatics()
{
    ResetRandoms();
    gEmitters.InitializeAsHead();
    std::atexit(&ClearEmitterHead);
}

void ResetRandoms()
{
    gRandoms[0].Seed(kFirstSeed);
    gRandoms[1].Seed(kSecondSeed);
}
} // namespace LegacyParticles
