#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The process-wide map TextureID -> native texture of the back end, created
// with the device and destroyed with it; guarded by one spin lock.
void CreateTextureIdMap();
void DestroyTextureIdMap();
// The native texture registered for 'id', 0 when none.
std::intptr_t FindNativeTexture(TextureID id);
