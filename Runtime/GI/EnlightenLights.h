#pragma once

#include <vector>

#include "Runtime/core/hash/Hash128.h"

class HLRTManager;
class Light;
class SharedLightData;
namespace Enlighten
{
struct LightFalloffTable;
}

// The lights realtime GI bounces: enabled, active, not persistent, with
// positive intensity and a lightmapping mask sharing a bit with the mask.
std::vector<Light*> CollectGILights(const std::vector<Light*>& lights, int realtimeMask);
// Every light property the kit's result depends on; a directional light's
// position is left out, matrix elements count to 0.001.
Hash128 ComputeLightHash(const SharedLightData& data);
// The light's colour as the kit takes it (linear, times the bounce
// intensity).
void GetGILightColor(const SharedLightData& data, float out[4]);
float GetGISpotConeAngle(const SharedLightData& data);
// The engine's distance attenuation sampled for the kit's spot and point
// lights.
void FillGILightFalloffTable(Enlighten::LightFalloffTable& table);
// Sends one light to the kit under the hash; false for area lights, a zero
// bounce intensity or no manager. runNow runs the command at once.
bool EnqueueLightUpdate(const Hash128& hash, const SharedLightData& data, HLRTManager* manager, bool runNow,
                        const Enlighten::LightFalloffTable* falloff);
