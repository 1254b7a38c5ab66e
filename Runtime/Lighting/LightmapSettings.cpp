/*
 * Keeps a scene's baked lighting tables in step with the renderers and render jobs that index
 * them. Loading a scene additively appends its lightmaps and GI systems to the current settings
 * and offsets its renderers' indices; unloading cuts them out and shifts the indices that
 * followed. Each change to the lightmap list ends in UpdateLightmapTextures, which resolves the
 * textures to ids in a reference-counted snapshot. Anything that writes to the snapshot calls
 * UnshareSharedData first, so a job holding the old one keeps reading unchanged data. Scene
 * callbacks drive all this, while two replaceable hooks reach renderers and light probes.
 */
#include "Runtime/Lighting/LightmapSettings.h"

#include <type_traits>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

IMPLEMENT_REGISTER_CLASS(LightmapSettings, 157, 0);

namespace LightmapSettings_cpp
{
// Returns the first element of the renderer's own index array, so callers change the component in
// place through the pointer. An object that is not a BaseRenderer gives null.
UInt16* BaseRendererLightmapIndices(Object& renderer)
{
    BaseRenderer* base = dynamic_cast<BaseRenderer*>(&renderer);
    return base != nullptr ? base->m_LightmapIndex : nullptr;
}

// The probe entry starts out null, so probe counts are 0 and merged scenes never replace the light
// probes until a module installs one.
LightmapSettingsHooks gHooks{&BaseRendererLightmapIndices, nullptr};

void RegisterCallbacks(void*)
{
    LightmapSettings::RegisterSceneCallbacks();
}
void UnregisterCallbacks(void*)
{
    LightmapSettings::UnregisterSceneCallbacks();
}
const InitCleanupRegistration gSceneCallbacks(&RegisterCallbacks, &UnregisterCallbacks, 0);

// Tests the class record, not the C++ type, so it also accepts renderers that do not derive from
// BaseRenderer and need their own index hook.
bool IsRenderer(const Object& object)
{
    return object.IsDerivedFrom(ENGINE_CLASS_RECORD(Renderer));
}

// Null means the object has no lightmap indices, or no hook is installed; callers must skip it.
UInt16* IndicesOf(Object& object)
{
    return gHooks.rendererLightmapIndices != nullptr ? gHooks.rendererLightmapIndices(object) : nullptr;
}

// Both counts are zeroed before anything else, so callers may pass unset variables and read 0 when
// there is no asset or no hook.
void ProbeCounts(Object* probes, int& positions, int& tetrahedra)
{
    positions = tetrahedra = 0;
    if (probes != nullptr && gHooks.lightProbeCounts != nullptr)
        gHooks.lightProbeCounts(*probes, positions, tetrahedra);
}

// Reads the settings of a given scene, whereas GetLightmapSettings reads the manager table. Level
// managers are numbered from kFirstLevelManagerSlot within a scene, hence the subtraction.
LightmapSettings* OfScene(DazazScene* scene)
{
    return dynamic_cast<LightmapSettings*>(
        RuntimeSceneManager::GetLevelManager(scene, kLightmapSettings - DazazScene::kFirstLevelManagerSlot));
}
} // namespace LightmapSettings_cpp

LightmapSettingsHooks& GetLightmapSettingsHooks()
{
    return LightmapSettings_cpp::gHooks;
}

LightmapSettings* GetLightmapSettings()
{
    return dynamic_cast<LightmapSettings*>(GetManagerFromTable(kLightmapSettings));
}

// Any value other than 0 is named "Directional", which matches how out-of-range stored modes are
// read.
const char* GetLightmapsModeName(int mode)
{
    return mode == SharedLightmapSettingsData::kNonDirectional ? "Non-Directional" : "Directional";
}

// A missing texture still gives a usable id, so the result cannot tell whether the texture exists.
// UpdateLightmapTextures therefore looks up the shadow mask itself.
SInt32 GetLightmapTextureID(InstanceID id)
{
    if (Texture2D* texture = PPtr<Texture2D>::FromInstanceID(id).Get())
        return SInt32(texture->GetTextureID().m_ID);
    return SInt32(GetBlackTextureID().m_ID);
}

void CollectSceneRenderers(dynamic_array<Object*>& renderers)
{
    dynamic_array<Object*> all(kMemTempAlloc);
    Object::FindAllDerivedObjects(ENGINE_CLASS_RECORD(Renderer), all, false);
    for (Object* object : all)
    {
        // Persistent objects are assets, such as renderers inside prefabs. Their indices do not
        // refer to the current lightmap table and must not be shifted with it.
        if (!object->IsPersistent())
            renderers.push_back(object);
    }
}

// The base is default-constructed instead of copied, so the copy does not inherit the reference
// count of the source.
SharedLightmapSettingsData::SharedLightmapSettingsData(const SharedLightmapSettingsData& other)
    : ThreadSharedObject(), m_LightmapsMode(other.m_LightmapsMode), m_HasShadowMasks(other.m_HasShadowMasks),
      m_LightmapTextures(other.m_LightmapTextures), m_RealtimeLightmapTextures(other.m_RealtimeLightmapTextures)
{
}

// --- Stored form -----------------------------------------------------------

template <class TransferFunction> void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // The directional slot held the indirect lightmap before.
        if (transfer.IsStoredVersionAtMost(1))
            transfer.Transfer(m_DirLightmap, "m_IndirectLightmap");
    }
    transfer.Transfer(m_DirLightmap, "m_DirLightmap");
    transfer.Transfer(m_ShadowMask, "m_ShadowMask");
}

template <class TransferFunction> void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    // The two flags above take a byte each, so the stream is aligned again before whatever
    // follows.
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // The first version only said whether the environment was dynamic
        // (the default).
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Starts as true so that data without the field ends up with mode 0. A stored true
            // gives 0 (updated at run time) and a stored false gives 1 (baked).
            bool dynamicEnvironment = true;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
        }
    }
}

// Of the snapshot, only the mode is stored. Texture ids and the shadow mask flag are rebuilt in
// AwakeAfterLoad, and the per-scene lightmap ranges are not stored either.
template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    // The manager bases store no fields.
    transfer.SetVersion(kSerializedVersion);
    // The mode is stored in the snapshot: readers write into a private one.
    if constexpr (TransferFunction::kIsReading)
        UnshareSharedData();
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // A remap that writes back also passes the snapshot's mode by reference below, so it needs
        // a private snapshot just as readers do.
        if (transfer.IsWriteBack())
            UnshareSharedData();
    }
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_SharedData->m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_ShadowMaskMode, "m_ShadowMaskMode");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // These overrides must come after the fields are read, or the stored values would replace
        // them. Data of version 3 becomes directional whatever mode it holds; data of version 1
        // also gets baked lightmaps switched on.
        if (transfer.IsStoredVersionAtMost(3))
            m_SharedData->m_LightmapsMode = SharedLightmapSettingsData::kDirectional;
        if (transfer.IsStoredVersionAtMost(1))
            m_GISettings.m_EnableBakedLightmaps = true;
    }
    if constexpr (TransferFunction::kIsReading)
    {
        // Only two modes exist: anything else read as directional.
        if (m_SharedData->m_LightmapsMode < 0 || m_SharedData->m_LightmapsMode > 1)
            m_SharedData->m_LightmapsMode = SharedLightmapSettingsData::kDirectional;
        // The realtime GI scales every bounce and output by these: numbers
        // that are not finite take the defaults.
        const StoredValueSite site(*this);
        GISettings& gi = m_GISettings;
        gi.m_BounceScale = StoredValueCheck::Finite(site, "m_BounceScale", gi.m_BounceScale, 1.0f);
        gi.m_IndirectOutputScale =
            StoredValueCheck::Finite(site, "m_IndirectOutputScale", gi.m_IndirectOutputScale, 1.0f);
        gi.m_AlbedoBoost = StoredValueCheck::Finite(site, "m_AlbedoBoost", gi.m_AlbedoBoost, 1.0f);
        gi.m_TemporalCoherenceThreshold =
            StoredValueCheck::Finite(site, "m_TemporalCoherenceThreshold", gi.m_TemporalCoherenceThreshold, 1.0f);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

// --- Life ------------------------------------------------------------------

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode),
      m_SharedData(
          RequireAllocation(NewWithLabel<SharedLightmapSettingsData>(kMemDefault), "shared lightmap settings data"))
{
}

LightmapSettings::~LightmapSettings()
{
    // Render jobs may still hold the snapshot: it goes with their release.
    m_SharedData->Release();
}

// Beyond what the base resets, only the GI settings and the shadow mask mode return to their
// defaults. Lightmaps, scene ranges, probes, the GI mapping and the snapshot stay as they are.
void LightmapSettings::Reset()
{
    Super::Reset();
    m_GISettings = GISettings();
    m_ShadowMaskMode = 2;
}

// The ids in the snapshot are not part of the stored data, so they have to be resolved from the
// loaded texture references here.
void LightmapSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateLightmapTextures();
}

void LightmapSettings::RegisterSceneCallbacks()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.afterSceneAwake.Register(&LightmapSettings::OnSceneLoaded);
    callbacks.sceneUnloading.Register(&LightmapSettings::OnSceneUnloaded);
    callbacks.activeSceneChanged.Register(&LightmapSettings::OnActiveSceneChanged);
}

// Must mirror RegisterSceneCallbacks entry by entry; a callback left registered would still be
// called after clean-up.
void LightmapSettings::UnregisterSceneCallbacks()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.afterSceneAwake.Unregister(&LightmapSettings::OnSceneLoaded);
    callbacks.sceneUnloading.Unregister(&LightmapSettings::OnSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&LightmapSettings::OnActiveSceneChanged);
}

// --- Shared snapshot -------------------------------------------------------

void LightmapSettings::UnshareSharedData()
{
    // A count of 1 means that only this object holds the snapshot, so it can be changed in place.
    if (m_SharedData->GetRefCount() == 1)
        return;
    // The copy is made before the old snapshot is released, because that release may free the
    // source. Pointers and references into the old snapshot must not be used after this call.
    SharedLightmapSettingsData* copy = RequireAllocation(
        NewWithLabel<SharedLightmapSettingsData>(kMemDefault, *m_SharedData), "shared lightmap settings data");
    m_SharedData->Release();
    m_SharedData = copy;
}

// Adds the reference before handing out the pointer. With the count now at 2 or more, the next
// change here goes to a private copy, until the holder calls Release.
SharedLightmapSettingsData* LightmapSettings::AcquireSharedData()
{
    m_SharedData->Retain();
    return m_SharedData;
}

void LightmapSettings::SetLightmapsMode(int mode)
{
    // Refused values return before the snapshot is unshared, so they cost no copy.
    if (mode < 0 || mode > 1)
        return;
    UnshareSharedData();
    m_SharedData->m_LightmapsMode = mode;
}

// Rebuilds the baked ids so that entry i matches m_Lightmaps[i], which is what renderer indices
// rely on. Call it after every change to m_Lightmaps. The realtime ids and the mode are left
// alone.
void LightmapSettings::UpdateLightmapTextures()
{
    UnshareSharedData();
    SharedLightmapSettingsData& data = *m_SharedData;
    data.m_LightmapTextures.clear();
    data.m_LightmapTextures.resize_initialized(m_Lightmaps.size(), LightmapTextureIDs());
    data.m_HasShadowMasks = false;
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        const LightmapData& entry = m_Lightmaps[i];
        LightmapTextureIDs& ids = data.m_LightmapTextures[i];
        ids.color = GetLightmapTextureID(entry.m_Lightmap.instanceID);
        ids.directional = GetLightmapTextureID(entry.m_DirLightmap.instanceID);
        ids.shadowMask = GetLightmapTextureID(entry.m_ShadowMask.instanceID);
        // Checks the texture and not the id, since a missing mask has the black texture's id. One
        // mask that resolves is enough to set the flag for the whole table.
        if (PPtr<Texture2D>::FromInstanceID(entry.m_ShadowMask.instanceID).Get() != nullptr)
            data.m_HasShadowMasks = true;
    }
}

// Replaces the whole realtime list. The list is cleared before the copy, so the entries must not
// point into this object's own list. With a count of 0 the pointer is not read and the list ends
// up empty.
void LightmapSettings::SetRealtimeLightmapTextures(const LightmapTextureIDs* entries, size_t count)
{
    UnshareSharedData();
    m_SharedData->m_RealtimeLightmapTextures.clear();
    if (count > 0)
        m_SharedData->m_RealtimeLightmapTextures.assign(entries, entries + count);
}

// --- Lightmaps and scene ranges --------------------------------------------

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    // The old ranges describe positions in the replaced table. Until ResetSceneRanges or
    // AppendLightmaps adds a range, RemoveSceneLightmaps finds nothing to cut.
    m_SceneRanges.clear();
    UpdateLightmapTextures();
}

bool LightmapSettings::AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    const int count = int(lightmaps.size());
    // A scene without lightmaps succeeds but gets no range, so removing it later changes nothing.
    if (count <= 0)
        return true;
    // Keeps every index below 0xFFFE (65534), the first value that means none. With 65530
    // lightmaps held, 3 more give 65533 and fit, while 4 more give 65534 and are refused.
    if (m_Lightmaps.size() + size_t(count) >= 0xFFFE)
    {
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", count,
                                 kMaxLightmaps)
                        .c_str());
        return false;
    }
    // The range has to be recorded before the insert, while the table's size is still the index of
    // the first new lightmap.
    m_SceneRanges.push_back({sceneHandle, SInt32(m_Lightmaps.size()), count});
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    UpdateLightmapTextures();
    return true;
}

// With ranges A (first 0, count 3), B (3, 2) and C (5, 4), removing B erases entries 3 and 4,
// moves C's first to 3 and returns {5, -2}: indices from 5 on drop by 2. The caller must apply
// that shift to the renderers, or those of C would point at the wrong lightmaps.
LightmapIndexShift LightmapSettings::RemoveSceneLightmaps(int sceneHandle)
{
    size_t index = 0;
    while (index < m_SceneRanges.size() && m_SceneRanges[index].sceneHandle != sceneHandle)
        ++index;
    if (index == m_SceneRanges.size())
        return LightmapIndexShift::None();
    const LightmapSceneRange range = m_SceneRanges[index];
    const bool wasLast = index + 1 == m_SceneRanges.size();
    // Both ends of the cut are limited to the table's size, so a range reaching past it cannot
    // make the erase run over the end.
    const size_t end = std::min(m_Lightmaps.size(), size_t(range.first) + size_t(range.count));
    m_Lightmaps.erase(m_Lightmaps.begin() + std::min(size_t(range.first), end), m_Lightmaps.begin() + end);
    m_SceneRanges.erase(m_SceneRanges.begin() + index);
    for (size_t i = index; i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].first -= range.count;
    UpdateLightmapTextures();
    // Ranges lie in the table in the order they were appended, so nothing follows the last one and
    // no index has to move.
    if (wasLast)
        return LightmapIndexShift::None();
    return {UInt32(range.first + range.count), -range.count};
}

// Gives every lightmap now in the table to this one scene, replacing any ranges recorded before.
// An empty table gets no range.
void LightmapSettings::ResetSceneRanges(int sceneHandle)
{
    m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
    m_SceneRanges.clear();
    if (!m_Lightmaps.empty())
        m_SceneRanges.push_back({sceneHandle, 0, SInt32(m_Lightmaps.size())});
}

// --- Light probes ----------------------------------------------------------

void LightmapSettings::SetLightProbes(Object* lightProbes)
{
    // Only the instance ID is kept, so the object is looked up again on each GetLightProbes call
    // and is not owned here.
    m_LightProbes.instanceID = lightProbes != nullptr ? lightProbes->GetInstanceID() : kInstanceIDNone;
}

Object* LightmapSettings::GetLightProbes() const
{
    return PPtr<Object>::Dereference(m_LightProbes.instanceID);
}

int LightmapSettings::GetLightProbeCount() const
{
    int positions = 0, tetrahedra = 0;
    LightmapSettings_cpp::ProbeCounts(GetLightProbes(), positions, tetrahedra);
    return positions;
}

bool LightmapSettings::HasLightProbePositions() const
{
    int positions, tetrahedra;
    LightmapSettings_cpp::ProbeCounts(GetLightProbes(), positions, tetrahedra);
    return positions > 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    int positions, tetrahedra;
    LightmapSettings_cpp::ProbeCounts(GetLightProbes(), positions, tetrahedra);
    return tetrahedra > 0;
}

const GISettings& GetGISettings()
{
    // Static so that the returned reference stays valid when there are no settings to refer to.
    static const GISettings kDefaults;
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetGISettings() : kDefaults;
}

bool IsRealtimeEnvironmentLighting(const GISettings& settings)
{
    // With realtime lightmaps on, mode 1 and baked lightmaps on give false. The same mode with
    // baked lightmaps off gives true, as there is then no baked result to use.
    return settings.m_EnableRealtimeLightmaps &&
           (settings.m_EnvironmentLightingMode == 0 || !settings.m_EnableBakedLightmaps);
}

// --- Decode values ---------------------------------------------------------

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    // One set of values serves the whole table: it comes from the colour texture of the first
    // lightmap. An empty table or a missing first texture keeps the values for usage 0 and colour
    // space 0.
    TextureDecodeValues values = GetTextureDecodeValues(0, 0);
    if (!m_Lightmaps.empty())
    {
        if (Texture2D* texture = PPtr<Texture2D>::FromInstanceID(m_Lightmaps[0].m_Lightmap.instanceID).Get())
            values = GetTextureDecodeValues(texture->GetUsageMode(), texture->GetActiveTextureColorSpace());
    }
    return Vector4f(values.x, values.y, values.z, values.w);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    const IEnlighten* gi = GetEnlightenModule();
    // Without the GI module the output counts as not RGB9E5, so x is 5.
    const bool rgb9e5 = gi != nullptr && gi->IsRealtimeGIOutputRGB9e5();
    return Vector4f(rgb9e5 ? 1.0f : 5.0f, GetActiveColorSpace() == 0 ? 0.4545454f : 1.0f, 0.0f, 0.0f);
}

// --- Scenes ----------------------------------------------------------------

void LightmapSettings::OnSceneLoaded(int sceneHandle, AwakeFromLoadQueue& loaded, int loadMode)
{
    if (LightmapSettings* settings = GetLightmapSettings())
    {
        // Setting bit 4 first lets load modes 1 and 5 both match. Those scenes merge into the
        // current settings; in any other mode the loaded scene takes over all ranges.
        if ((loadMode | 4) == 5)
            settings->MergeLoadedScene(sceneHandle, loaded);
        else
            settings->ResetSceneRanges(sceneHandle);
    }
    // The GI module is told last, once the mapping and its ranges are up to date, and also when
    // there are no lightmap settings.
    if (IEnlighten* gi = GetEnlightenModule())
        gi->OnSceneLoaded(sceneHandle);
}

LightmapSettings* LightmapSettings::FindInLoadedObjects(AwakeFromLoadQueue& loaded)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    loaded.GetLiveObjects(objects);
    for (Object* object : objects)
    {
        if (LightmapSettings* settings = dynamic_cast<LightmapSettings*>(object))
            return settings;
    }
    return nullptr;
}

// Works in three steps: append the lightmaps, offset the indices of the loaded objects, then
// append the GI systems. Light probes are handled separately, so they are taken over even when the
// lightmaps were refused.
void LightmapSettings::MergeLoadedScene(int sceneHandle, AwakeFromLoadQueue& loaded)
{
    using namespace LightmapSettings_cpp;
    LightmapSettings* other = FindInLoadedObjects(loaded);
    // When the loaded settings are the current ones, merging would append the table to itself.
    if (other == nullptr || other == this)
        return;
    const EnlightenSceneMapping& otherMapping = other->m_EnlightenSceneMapping;
    if (!other->m_Lightmaps.empty() || !otherMapping.m_Systems.empty())
    {
        // A differing mode only gives a warning; the current mode stays in force for the merged
        // lightmaps too.
        if (other->GetLightmapsMode() != GetLightmapsMode())
        {
            const char* current = GetLightmapsModeName(GetLightmapsMode());
            WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. "
                                       "Current: %s. Loaded: %s. Will use: %s.",
                                       current, GetLightmapsModeName(other->GetLightmapsMode()), current)
                              .c_str());
        }
        dynamic_array<Object*> objects(kMemTempAlloc);
        loaded.GetLiveObjects(objects);
        // Both bases must be read before appending, since the appends grow these tables. They are
        // the positions at which the new scene's entries will start.
        const int lightmapBase = int(m_Lightmaps.size());
        const int atlasBase = int(m_EnlightenSceneMapping.m_SystemAtlases.size());
        // The limit is checked before anything moves: a scene that does not
        // fit keeps no lightmaps and no GI systems, and its renderers point
        // at none rather than past the table.
        if (!AppendLightmaps(sceneHandle, other->m_Lightmaps))
        {
            for (Object* object : objects)
            {
                // The loaded objects are of all kinds, so the class test comes first and the hook
                // sees nothing but renderers.
                UInt16* indices = IsRenderer(*object) ? IndicesOf(*object) : nullptr;
                for (int half = 0; indices != nullptr && half < 2; ++half)
                {
                    // Both halves are cleared, the baked index and the realtime atlas. Values of
                    // 0xFFFE and 0xFFFF already mean none and keep their distinction.
                    if (indices[half] < 0xFFFE)
                        indices[half] = kNoLightmapIndex;
                }
            }
        }
        else
        {
            // If both tables were empty, the loaded indices are already right and the walk over
            // the objects can be skipped.
            if (lightmapBase != 0 || atlasBase != 0)
            {
                for (Object* object : objects)
                {
                    UInt16* indices = IsRenderer(*object) ? IndicesOf(*object) : nullptr;
                    if (indices == nullptr)
                        continue;
                    // With 4 lightmaps held before, a loaded index of 1 becomes 5. The none values
                    // are left out, because adding to 0xFFFF would wrap round to a small,
                    // valid-looking index.
                    if (indices[0] < 0xFFFE)
                        indices[0] = UInt16(indices[0] + lightmapBase);
                    if (indices[1] < 0xFFFE)
                        indices[1] = UInt16(indices[1] + atlasBase);
                }
                // Terrains are offset through their own manager, with the same two bases as the
                // renderers.
                if (ITerrainManager* terrain = GetTerrainManager())
                    terrain->OffsetLightmapIndicesOfLoadedObjects(objects.data(), objects.size(), lightmapBase,
                                                                  atlasBase);
            }
            if (!otherMapping.m_Systems.empty())
            {
                // The mapping gets a range for its scene before it is appended. otherMapping
                // refers to the same object, so AppendScene sees the range that UnloadScene later
                // searches for.
                if (otherMapping.m_SceneRanges.empty())
                    other->m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
                m_EnlightenSceneMapping.AppendScene(sceneHandle, otherMapping);
            }
        }
    }
    // The last scene loaded with probes wins.
    if (other->HasLightProbePositions())
        m_LightProbes = other->m_LightProbes;
}

void LightmapSettings::OnSceneUnloaded(int sceneHandle)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->UnloadScene(sceneHandle);
}

// Removes the scene from the GI mapping and the lightmap table first, then moves the indices of
// all remaining renderers in one pass. The baked and realtime shifts are independent, and either
// may be none.
void LightmapSettings::UnloadScene(int sceneHandle)
{
    LightmapIndexShift atlasShift;
    const int range = m_EnlightenSceneMapping.FindSceneRange(sceneHandle);
    if (range >= 0)
    {
        atlasShift = m_EnlightenSceneMapping.RemoveScene(range);
        // The module updates only after the scene's systems have left the mapping.
        if (IEnlighten* gi = GetEnlightenModule())
            gi->UpdateFromFolder("");
    }
    const LightmapIndexShift lightmapShift = RemoveSceneLightmaps(sceneHandle);
    // Typical when the scene loaded last is unloaded: nothing followed its entries, so the search
    // for every renderer is avoided.
    if (lightmapShift.delta == 0 && atlasShift.delta == 0)
        return;
    dynamic_array<Object*> renderers(kMemTempAlloc);
    CollectSceneRenderers(renderers);
    for (Object* renderer : renderers)
    {
        if (UInt16* indices = LightmapSettings_cpp::IndicesOf(*renderer))
        {
            indices[0] = lightmapShift.Apply(indices[0]);
            indices[1] = atlasShift.Apply(indices[1]);
        }
    }
    // Terrains need the same two shifts, applied once here and not per renderer.
    if (ITerrainManager* terrain = GetTerrainManager())
        terrain->ShiftLightmapIndices(lightmapShift.ToWord(), atlasShift.ToWord());
}

void LightmapSettings::OnActiveSceneChanged(DazazScene* previous, DazazScene* next)
{
    LightmapSettings* from = LightmapSettings_cpp::OfScene(previous);
    LightmapSettings* to = LightmapSettings_cpp::OfScene(next);
    // Adopts only when both scenes have settings and they differ. The merged tables thus follow
    // the active scene, and renderer indices stay valid.
    if (from != nullptr && to != nullptr && from != to)
        to->AdoptFrom(*from);
}

// Copies the tables in their existing order, so no renderer index has to change. This object keeps
// its own lightmaps mode, GI settings and shadow mask mode, and the previous settings are not
// modified.
void LightmapSettings::AdoptFrom(const LightmapSettings& previous)
{
    m_LightProbes = previous.m_LightProbes;
    m_Lightmaps = previous.m_Lightmaps;
    m_SceneRanges = previous.m_SceneRanges;
    const EnlightenSceneMapping& mapping = previous.m_EnlightenSceneMapping;
    m_EnlightenSceneMapping.m_Renderers = mapping.m_Renderers;
    m_EnlightenSceneMapping.m_Systems = mapping.m_Systems;
    m_EnlightenSceneMapping.m_Probesets = mapping.m_Probesets;
    m_EnlightenSceneMapping.m_SceneRanges = mapping.m_SceneRanges;
    m_EnlightenSceneMapping.m_SystemAtlases = mapping.m_SystemAtlases;
    m_EnlightenSceneMapping.m_TerrainChunks = mapping.m_TerrainChunks;
    m_EnlightenSceneMapping.m_RendererLookup = mapping.m_RendererLookup;
    UpdateLightmapTextures();
    // Realtime ids exist only in the snapshot and cannot be resolved again from m_Lightmaps as the
    // baked ones are, so they are copied across.
    const dynamic_array<LightmapTextureIDs>& realtime = previous.m_SharedData->m_RealtimeLightmapTextures;
    SetRealtimeLightmapTextures(realtime.data(), realtime.size());
}
