#pragma once

#include "Runtime/core/Types.h"

// The published permutation of improved gradient noise (151, 160, 137, ...),
// shared by every noise the engine and its scripts compute.
extern const UInt8 kImprovedNoisePermutation[256];
