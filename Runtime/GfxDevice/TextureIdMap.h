#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The process-wide map TextureID -> native texture of the back end, created
// with the device and destroyed with it. Lookups take its spin lock as
// readers (any number at once); changes take it as the one writer.
void CreateTextureIdMap();
void DestroyTextureIdMap();
// The native texture registered for 'id', 0 when none.
std::intptr_t FindNativeTexture(TextureID id);
// Registers 'native' for 'id', replacing an earlier value.
void SetNativeTexture(TextureID id, std::intptr_t native);
// Removes 'id'; answers the value it had, 0 when none.
std::intptr_t RemoveNativeTexture(TextureID id);
// Empties the map, calling 'release' (when given) for every value.
void ClearNativeTextures(void (*release)(std::intptr_t native, void* user), void* user);
