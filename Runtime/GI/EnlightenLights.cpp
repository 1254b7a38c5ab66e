/*
 * Keeps the GI kit's lights in step with the scene lights that should bounce realtime GI.
 * UpdateLights filters the light list, hashes each remaining light and diffs the sorted hashes
 * against m_LightTable, the record of what was handled before. The hash doubles as the light's id
 * in the kit, so a changed light is not edited in place: its old hash is removed and its new one
 * added, with removals queued first. The other functions turn one light's data into the hash,
 * colour, angle and falloff this needs.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/EnlightenLights.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIColorSpace.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/core/hash/SpookyHash.h"

namespace
{
constexpr int kRealtimeLightmappingMask = 0x10000;

// The hash goes in as the seed and comes out as the result, so calls chain. Changing the order or
// size of the calls in ComputeLightHash changes the ids.
void HashInto(Hash128& hash, const void* bytes, size_t size)
{
    SpookyHash::Hash128(bytes, size, hash);
}

template <typename T> void HashValue(Hash128& hash, const T& value)
{
    HashInto(hash, &value, sizeof(value));
}

bool LinearIntensity()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    return settings != nullptr && settings->m_LightsUseLinearIntensity;
}

bool UseColorTemperature()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    return settings != nullptr && settings->m_LightsUseColorTemperature;
}

float GILightRange(const SharedLightData& data)
{
    return data.m_Type == kLightArea ? data.m_AreaRange : data.m_Range;
}

Geo::GeoGuid KitGuidOfLight(const Hash128& hash)
{
    Geo::GeoGuid guid;
    guid.A = hash.u64[0];
    guid.B = hash.u64[1];
    return guid;
}

void Copy3(float out[3], float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
} // namespace

std::vector<Light*> CollectGILights(const std::vector<Light*>& lights, int realtimeMask)
{
    std::vector<Light*> kept;
    for (Light* light : lights)
    {
        if (light == nullptr || light->IsPersistent() || !light->GetEnabled() || !light->IsActive())
            continue;
        const SharedLightData& data = light->GetLightData();
        if (data.m_Intensity > 0.0f && (data.GetLightmappingMask() & realtimeMask) != 0)
            kept.push_back(light);
    }
    return kept;
}

Hash128 ComputeLightHash(const SharedLightData& data)
{
    Hash128 hash(0, 0);
    HashValue(hash, data.m_Type);

    Matrix4x4f matrix = data.m_WorldToLocal;
    // Clearing the translation column keeps a directional light's id unchanged while it is only
    // moved; otherwise each move would remove and re-add it.
    if (data.m_Type == kLightDirectional)
    {
        matrix.Get(0, 3) = 0;
        matrix.Get(1, 3) = 0;
        matrix.Get(2, 3) = 0;
        matrix.Get(3, 3) = 1;
    }
    // Whole thousandths keep small float noise from making a new id: 1.2341 and 1.2344 both become
    // 1234, while 1.2346 becomes 1235.
    SInt32 quantised[16];
    for (int i = 0; i < 16; ++i)
        quantised[i] = SInt32(matrix.m_Data[i] * 1000.0f + 0.5f);
    Hash128 matrixHash(0, 0);
    HashInto(matrixHash, quantised, sizeof(quantised));
    HashValue(hash, matrixHash);

    HashValue(hash, GILightRange(data));
    HashValue(hash, data.m_SpotAngle);
    const float color[4] = {data.m_Color.r, data.m_Color.g, data.m_Color.b, data.m_Color.a};
    HashValue(hash, color);
    HashValue(hash, data.m_Intensity);
    HashValue(hash, data.m_BounceIntensity);
    HashValue(hash, data.m_Shadows.m_Type);
    HashValue(hash, data.m_ColorTemperature);
    // These settings apply to all lights, so switching either one gives every light a new hash and
    // UpdateLights replaces them all.
    const UInt8 flags[2] = {UInt8(LinearIntensity() ? 1 : 0), UInt8(UseColorTemperature() ? 1 : 0)};
    HashInto(hash, flags, 2);
    // The zero bytes hold no light data, yet hashing them still alters the result, so dropping or
    // merging these calls would change the ids.
    const UInt8 zeros[16] = {};
    HashInto(hash, zeros, 4);
    HashInto(hash, zeros, 4);
    HashInto(hash, zeros, 8);
    return hash;
}

void GetGILightColor(const SharedLightData& data, float out[4])
{
    const float b = data.m_BounceIntensity;
    if (LinearIntensity())
    {
        out[0] = data.m_FinalColor.r * b;
        out[1] = data.m_FinalColor.g * b;
        out[2] = data.m_FinalColor.b * b;
        out[3] = data.m_FinalColor.a * b;
        return;
    }
    // Intensity and bounce are multiplied in before the gamma conversion: intensity 2, red 0.5 and
    // bounce 1 convert the value 1.0. Alpha is not converted, and the linear branch above applies
    // only the bounce.
    const float i = data.m_Intensity;
    out[0] = GIGammaToLinear(i * data.m_Color.r * b);
    out[1] = GIGammaToLinear(i * data.m_Color.g * b);
    out[2] = GIGammaToLinear(i * data.m_Color.b * b);
    out[3] = i * data.m_Color.a * b;
}

float GetGISpotConeAngle(const SharedLightData& data)
{
    if (data.m_Type != kLightSpot)
        return 0.0f;
    const double kTwoPi = 6.283185307179586;
    // Scales the tangent of the half angle, then doubles the resulting angle. At 90 degrees the
    // tangent is 1, so the answer is 2 * atan(0.71875), about 1.246 radians or 71.4 degrees.
    return float(2.0 * std::atan(std::tan(double(data.m_SpotAngle) * 0.5 / 360.0 * kTwoPi) * 0.71875));
}

void FillGILightFalloffTable(Enlighten::LightFalloffTable& table)
{
    // Sample distances (fractions of the range) of entries 2 to 14; the two
    // nearest entries stay 0 and the farthest keeps the kit's value.
    static const float kDistances[13] = {0.68138516f, 0.5345225f,  0.44320264f, 0.37796447f, 0.32732683f,
                                         0.2857143f,  0.25f,       0.2182179f,  0.18898223f, 0.1611646f,
                                         0.13363062f, 0.10482848f, 0.071428575f};
    table.m_Values[0] = 0.0f;
    table.m_Values[1] = 0.0f;
    // The falloff function takes the squared distance fraction. Entry 8 reads kDistances[6], which
    // is 0.25, and passes 0.0625; higher entries sample shorter distances.
    for (int k = 2; k <= 14; ++k)
        table.m_Values[k] = LightAttenuationFalloff(kDistances[k - 2] * kDistances[k - 2]);
}

bool EnqueueLightUpdate(const Hash128& hash, const SharedLightData& data, HLRTManager* manager, bool runNow,
                        const Enlighten::LightFalloffTable* falloff)
{
    // UpdateLights ignores a false answer and keeps the light in its table, so a refused light is
    // tried again only once its hash changes or the table is cleared. Bounce intensity is hashed,
    // so raising it from 0 brings the light back here.
    if (manager == nullptr)
        return false;
    if (data.m_Type != kLightSpot && data.m_Type != kLightPoint && data.m_Type != kLightDirectional)
        return false;
    if (data.m_BounceIntensity == 0.0f)
        return false;
    const Vector3f position = data.m_LocalToWorld.GetPosition();
    const Vector3f forward = data.m_LocalToWorld.GetAxisZ();
    float color[4];
    GetGILightColor(data, color);
    if (data.m_Type == kLightSpot)
    {
        Enlighten::UpdateLightCommandGeneric<Enlighten::Spotlight> command;
        command.m_Light.m_Kind = Enlighten::kLightKindSpot;
        command.m_Light.m_Id = KitGuidOfLight(hash);
        Copy3(command.m_Light.m_Colour, color[0], color[1], color[2]);
        Copy3(command.m_Light.m_Position, position.x, position.y, position.z);
        Copy3(command.m_Light.m_Direction, forward.x, forward.y, forward.z);
        command.m_Light.m_Range = GILightRange(data);
        command.m_Light.m_Angle = float(data.m_SpotAngle / 360.0 * 6.283185307179586);
        command.m_Light.m_ConeAngle = GetGISpotConeAngle(data);
        // Only the pointer travels with the command, so the table must outlive its readers. The
        // runtime manager owns it and releases the update manager before its own members are
        // destroyed.
        command.m_Light.m_Falloff = falloff;
        manager->EnqueueCommand(command);
    }
    else if (data.m_Type == kLightPoint)
    {
        Enlighten::UpdateLightCommandGeneric<Enlighten::PointLight> command;
        command.m_Light.m_Kind = Enlighten::kLightKindPoint;
        command.m_Light.m_Id = KitGuidOfLight(hash);
        Copy3(command.m_Light.m_Colour, color[0], color[1], color[2]);
        Copy3(command.m_Light.m_Position, position.x, position.y, position.z);
        Copy3(command.m_Light.m_Direction, 0, 0, 0);
        command.m_Light.m_Range = GILightRange(data);
        command.m_Light.m_Falloff = falloff;
        manager->EnqueueCommand(command);
    }
    else
    {
        Enlighten::UpdateLightCommandGeneric<Enlighten::DirectionalLight> command;
        command.m_Light.m_Kind = Enlighten::kLightKindDirectional;
        command.m_Light.m_Id = KitGuidOfLight(hash);
        command.m_Light.m_VisibilityIndex = -1;
        Copy3(command.m_Light.m_Colour, color[0], color[1], color[2]);
        Copy3(command.m_Light.m_Direction, forward.x, forward.y, forward.z);
        manager->EnqueueCommand(command);
    }
    if (runNow)
        manager->FlushCommands();
    return true;
}

void EnlightenRuntimeManager::UpdateLights()
{
    // With realtime lightmaps off the list below stays empty, so the diff reports every light
    // still in the table as removed.
    const int realtimeMask = GetGISettings().m_EnableRealtimeLightmaps ? kRealtimeLightmappingMask : 0;
    std::vector<Light*> lights = realtimeMask != 0 && LightList::Exists()
                                     ? CollectGILights(LightList::GetAll(), realtimeMask)
                                     : std::vector<Light*>();
    SortedHashArray<GILightEntry> current(kMemTempAlloc);
    for (Light* light : lights)
    {
        const SharedLightData& data = light->GetLightData();
        Hash128 hash = ComputeLightHash(data);
        const SInt32 mask = data.GetLightmappingMask();
        // The mask is mixed in on top of ComputeLightHash, so a mask change alone also replaces
        // the light in the kit.
        HashValue(hash, mask);
        current.Append(GILightEntry{hash, light->GetInstanceID()});
    }
    if (m_LightTable.Equals(current))
        return;

    // Differences are gathered first, since changing m_LightTable inside the callbacks would
    // disturb the walk over it.
    dynamic_array<GILightEntry> removed(kMemTempAlloc);
    dynamic_array<GILightEntry> added(kMemTempAlloc);
    DiffSortedHashArrays(
        m_LightTable, current, [&](const GILightEntry& entry) { removed.push_back(entry); },
        [&](const GILightEntry& entry) { added.push_back(entry); });

    const bool runNow = m_WorkerThreadCount == 0;
    for (const GILightEntry& entry : removed)
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveLight(KitGuidOfLight(entry.hash));
    if (!removed.empty())
    {
        dynamic_array<size_t> positions(kMemTempAlloc);
        for (const GILightEntry& entry : removed)
            if (GILightEntry* found = m_LightTable.Find(entry.hash); found != m_LightTable.end())
                positions.push_back(size_t(found - m_LightTable.begin()));
        // Erasing from the highest position down keeps the remaining positions valid. With 2 and
        // 5, erasing 2 first would shift the other entry to 4.
        std::sort(positions.begin(), positions.end());
        for (size_t i = positions.size(); i-- > 0;)
            m_LightTable.Erase(&m_LightTable[positions[i]]);
        m_LightTableChanged = true;
        if (runNow && m_UpdateManager != nullptr)
            m_UpdateManager->FlushCommands();
    }
    for (const GILightEntry& entry : added)
    {
        m_LightTable.Append(entry);
        m_LightTableChanged = true;
        // The table stores an instance id, not a pointer. If it no longer leads to a Light,
        // nothing is sent, but the entry stays recorded.
        Light* light = dynamic_cast<Light*>(PPtr<Object>::Dereference(entry.light));
        if (light != nullptr)
        {
            if (m_LightFalloff == nullptr)
            {
                m_LightFalloff = std::make_unique<Enlighten::LightFalloffTable>();
                FillGILightFalloffTable(*m_LightFalloff);
            }
            EnqueueLightUpdate(entry.hash, light->GetLightData(), m_UpdateManager, runNow, m_LightFalloff.get());
        }
    }
}
