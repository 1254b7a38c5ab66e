#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

class MessageIdentifier;

// Told to every game object that uses a TerrainData when the data changes,
// with the change flags as its int parameter.
extern const MessageIdentifier kOnTerrainChanged;

// The terrain asset: height field, splat layers, detail layers, trees and
// grass wind settings. Several terrains may share one; each using game
// object is in the user set while its terrain is active.
class TerrainData : public NamedObject
{
    REGISTER_CLASS(TerrainData, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum ChangedFlags
    {
        kHeightmap = 1,
        kTreeInstances = 2,
        kDelayedHeightmapUpdate = 4,
        kFlushEverythingImmediately = 8,
        kRemoveDirtyDetailsImmediately = 16,
        kWillBeDestroyed = 256,
    };

    TerrainData(MemoryLabel label, ObjectCreationMode mode);
    ~TerrainData() override;
    // Add and remove the shut-down hook that destroys every TerrainData left
    // after the scene objects are gone.
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    void CheckConsistency() override;

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // The user set: GameObject instance ids, sorted, without duplicates.
    void AddUser(InstanceID gameObject);
    void RemoveUser(InstanceID gameObject);
    const dynamic_array<InstanceID>& GetUsers() const { return m_Users; }
    // Sends "OnTerrainChanged" with the flags to every user that still
    // exists, in ascending id order.
    void NotifyUsers(int flags);

private:
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    dynamic_array<InstanceID> m_Users;
};
