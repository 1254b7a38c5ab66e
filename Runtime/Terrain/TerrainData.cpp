/*
 * Loads, repairs, saves and tears down the terrain asset, and tells the game objects using it when
 * it changes. Loading runs through Transfer, which fills the databases and the height field;
 * CheckConsistency replaces numbers that are not finite, and the awake methods refresh what is
 * derived from them. The sorted user set in m_Users links the asset to its terrains: AddUser and
 * RemoveUser maintain it, and NotifyUsers walks a copy of it with change flags. The class hooks
 * destroy the remaining assets at shut-down, once the scene objects are gone.
 */
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(TerrainData, 156, kClassFlagNone);

// The detail database is given the address of m_TreeDatabase, so the tree member has to stay
// declared before it in the class: members are built in declaration order, whatever the order
// written here.
TerrainData::TerrainData(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase),
      m_Heightmap(this), m_Users(kMemTerrain)
{
}

TerrainData::~TerrainData() = default;

namespace
{
void DestroyAllAtShutdown()
{
    // The search finishes filling this list before the first delete, so no object is destroyed
    // while the search is still running.
    dynamic_array<Object*> all(kMemTempAlloc);
    Object::FindAllDerivedObjects(TerrainData::GetClassTypeRecord(), all, true);
    for (Object* object : all)
        Object::Delete(object);
}
} // namespace

void TerrainData::InitializeClass()
{
    GetGlobalCallbacks().sceneObjectsDestroyed.Register(DestroyAllAtShutdown);
}

void TerrainData::CleanupClass()
{
    // Takes the same function pointer that InitializeClass registered; the two calls have to stay
    // a pair.
    GetGlobalCallbacks().sceneObjectsDestroyed.Unregister(DestroyAllAtShutdown);
}

void TerrainData::CleanupBeforeDestroy()
{
    // Users hear of the destruction first, while the base maps, prototype materials and atlas they
    // may still refer to exist. NotifyUsers calls terrains directly, so they have reacted before
    // the next line runs.
    NotifyUsers(kWillBeDestroyed);
    m_SplatDatabase.DestroyBaseMaps();
    m_TreeDatabase.DestroyPrototypeMaterials();
    m_DetailDatabase.DestroyAtlasTexture();
}

void TerrainData::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_SplatDatabase.AwakeFromLoad();
    m_DetailDatabase.RefreshPrototypes();
    m_TreeDatabase.RefreshPrototypes();
    // Sent after the databases are refreshed, so a terrain that rebuilds in its handler reads the
    // loaded layers and prototypes and not the state before them.
    NotifyUsers(kFlushEverythingImmediately);
    m_Heightmap.UpdatePhysicsShape();
}

void TerrainData::AwakeAfterLoadThreaded()
{
    m_SplatDatabase.RecalculateBasemap(true);
    m_DetailDatabase.SetPrototypesDirty();
    m_DetailDatabase.BuildAtlasFromPreloadList();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    // A layer's numbers that are not finite reach every splat material and
    // the base map: they take a new layer's values.
    const StoredValueSite site(*this);
    // A default-constructed layer supplies the fallback for each field below, so a repaired field
    // matches that of a newly made layer.
    const SplatPrototype defaults;
    dynamic_array<SplatPrototype>& layers = m_SplatDatabase.GetSplatPrototypes();
    for (size_t i = 0; i < layers.size(); ++i)
    {
        SplatPrototype& layer = layers[i];
        // The path names the field in the check's report; for the third layer it begins
        // "m_SplatDatabase.m_Splats[2].".
        const core::string field = FormatString("m_SplatDatabase.m_Splats[%d].", int(i));
        const StoredValueContract finite = StoredValueContract::Finite();
        StoredValueCheck::CheckComponents(site, (field + "tileSize").c_str(), &layer.tileSize.x, 2, finite,
                                          &defaults.tileSize.x);
        StoredValueCheck::CheckComponents(site, (field + "tileOffset").c_str(), &layer.tileOffset.x, 2, finite,
                                          &defaults.tileOffset.x);
        StoredValueCheck::CheckComponents(site, (field + "specularMetallic").c_str(), &layer.specularMetallic.x, 4,
                                          finite, &defaults.specularMetallic.x);
        layer.smoothness =
            StoredValueCheck::Finite(site, (field + "smoothness").c_str(), layer.smoothness, defaults.smoothness);
    }
    // A scale that is not finite would place every sample of the terrain
    // nowhere.
    Vector3f scale = m_Heightmap.GetScale();
    const float unitScale[3] = {1, 1, 1};
    // GetScale's result is copied into a local, so a repaired component reaches the height field
    // through SetScale alone. That happens before the height field's own check, which then sees a
    // finite scale.
    if (!StoredValueCheck::CheckComponents(site, "m_Heightmap.m_Scale", &scale.x, 3, StoredValueContract::Finite(),
                                           unitScale))
        m_Heightmap.SetScale(scale);
    m_Heightmap.CheckConsistency();
    m_DetailDatabase.CheckStoredNumbers(site);
    // A tree whose scale or rotation is not a number has no box to bin or
    // cull it by; one of the prototype's own size is drawn instead.
    dynamic_array<TreeInstance>& trees = m_TreeDatabase.GetInstances();
    for (size_t i = 0; i < trees.size(); ++i)
    {
        TreeInstance& tree = trees[i];
        // The instances live in m_TreeDatabase, but the path puts them under m_DetailDatabase:
        // Transfer below writes no tree field of its own.
        const core::string field = FormatString("m_DetailDatabase.m_TreeInstances[%d].", int(i));
        tree.widthScale = StoredValueCheck::Finite(site, (field + "widthScale").c_str(), tree.widthScale, 1.0f);
        tree.heightScale = StoredValueCheck::Finite(site, (field + "heightScale").c_str(), tree.heightScale, 1.0f);
        tree.rotation = StoredValueCheck::Finite(site, (field + "rotation").c_str(), tree.rotation, 0.0f);
    }
    dynamic_array<TreePrototype>& kinds = m_TreeDatabase.GetTreePrototypes();
    for (size_t i = 0; i < kinds.size(); ++i)
        kinds[i].bendFactor = StoredValueCheck::Finite(
            site, FormatString("m_DetailDatabase.m_TreePrototypes[%d].bendFactor", int(i)).c_str(), kinds[i].bendFactor,
            TreePrototype().bendFactor);
    // Runs after the loops above, so the validation works on finite scales, rotations and bend
    // factors.
    m_TreeDatabase.ValidateTrees();
    m_DetailDatabase.CheckConsistency();
}

void TerrainData::AddUser(InstanceID gameObject)
{
    // Finds the first id not less than the new one, which is also where it must go to keep the
    // order. With users {10, 30}, adding 20 stops at 30 and inserts before it; adding 30 finds it
    // present and changes nothing.
    auto it = std::lower_bound(m_Users.begin(), m_Users.end(), gameObject);
    if (it == m_Users.end() || *it != gameObject)
        m_Users.insert(it, gameObject);
}

void TerrainData::RemoveUser(InstanceID gameObject)
{
    auto it = std::lower_bound(m_Users.begin(), m_Users.end(), gameObject);
    // The equality test matters for an id that is not in the set: removing 20 from {10, 30} lands
    // on 30, which would otherwise be erased.
    if (it != m_Users.end() && *it == gameObject)
        m_Users.erase(it);
}

void TerrainData::NotifyUsers(int flags)
{
    // A handler may add or remove users; the set is walked as it stood.
    dynamic_array<InstanceID> users(m_Users, kMemTempAlloc);
    for (InstanceID id : users)
    {
        // Looked up by id in each round, so a user destroyed by an earlier handler gives null here
        // and is skipped.
        GameObject* user = PPtr<GameObject>::FromInstanceID(id).Get();
        if (user == nullptr)
            continue;
        // The terrain component is called directly, ahead of the message to the whole object, so
        // it has handled the change before the message handlers run.
        if (Terrain* terrain = user->QueryComponent<Terrain>())
            terrain->OnTerrainDataChanged(flags);
        user->SendMessage(kOnTerrainChanged, flags, GetPlainTypeRecord(kPlainTypeInt));
    }
}

template <class TransferFunction> void Heightmap::Transfer(TransferFunction& transfer)
{
    // The stored version number is what the reading branch below compares against; raise it when
    // the layout changes. Reading and writing run this same sequence, so the order of fields and
    // the Align call are part of the format.
    transfer.SetVersion(2);
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(TerrainStored(m_Scale), "m_Scale", kTerrainValueTypeMetaFlag);
    // Decided at compile time, so a transfer that writes contains none of the rebuilding code.
    if constexpr (TransferFunction::kIsReading)
    {
        // Older height fields carry no usable patch data; it is rebuilt
        // once the grid is consistent.
        if (transfer.IsStoredVersionAtMost(1))
        {
            m_PrecomputedError.clear();
            m_MinMaxPatchHeights.clear();
            CheckConsistency();
        }
    }
}

template <class TransferFunction> void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The user set is not stored: a loaded asset has the users that AddUser gives it.
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", 1);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", 1);
    transfer.Transfer(m_Heightmap, "m_Heightmap", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainData)
