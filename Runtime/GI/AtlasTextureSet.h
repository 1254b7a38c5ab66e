#pragma once

#include <atomic>

#include "Runtime/core/object/InstanceID.h"

// The three textures of one shared atlas (irradiance, directionality, and
// the copies of the systems' "rgb" images) with their flags. Every GI system
// in the atlas holds two references (one per output it writes) and releases
// them when the kit destroys it, so the count changes atomically. The dirty
// and ready bytes are written by the kit's workers and read by the main
// thread once the kit is idle.
struct AtlasTextureSet
{
    InstanceID textures[3] = {0, 0, 0};
    std::atomic<UInt8> dirty[3] = {0, 0, 0};
    std::atomic<UInt8> ready[3] = {0, 0, 0};
    std::atomic<SInt32> referenceCount{1};
    SInt32 inFlightCount = 0;
};
