#pragma once

#include "Runtime/ParticleSystem/ParticleBillboardKernels.h"

// Drawing order within one system ("m_SortMode").
enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortDistance = 1,
    kParticleSortOldestInFront = 2,
    kParticleSortYoungestInFront = 3
};

// Fills records (room for the count raised to a multiple of 4) with the
// particles in drawing order: far to near, or by age with the oldest or the
// youngest last. The entries past the count repeat the last record. Returns
// false (nothing written) for mode 0 or no particles.
bool SortParticles(int sortMode, const Matrix4x4f& systemToView, const ParticleBuffer& particles,
                   ParticleSortRecord* records);
