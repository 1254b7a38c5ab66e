#pragma once

#include "Runtime/core/containers/ListNode.h"
#include "Runtime/math/XorshiftRandom.h"

class ParticleEmitter;

// Process-wide state of the legacy particle unit: its two random generators
// (seeded with 2 and with 5) and the list of emitters it updates once per
// frame. Set before main runs; main thread only.
namespace LegacyParticles
{
constexpr UInt32 kFirstSeed = 2;
constexpr UInt32 kSecondSeed = 5;

// 0: the generator seeded with 2; 1: the one seeded with 5.
XorshiftRandom& GetRandom(int which);
// The head of the emitter list; its links point at itself while empty.
ListNode<ParticleEmitter>& GetEmitterList();

// Seeds both generators, empties the emitter list and registers the at-exit
// step that unlinks its head. Runs once among the static initialisers.
void InitializeLegacyParticleStatics();
// Puts both generators back at their seeded states; runs after scene loading
// has unloaded the previous scenes, so each load draws the same sequence.
void ResetRandoms();
} // namespace LegacyParticles
