#pragma once

#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Terrain/TerrainSerialize.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"

class GameObject;
class LODGroup;
class Material;
class TerrainData;

// One placed tree. The layout is shared with the managed API, which copies
// the array as raw 40-byte records.
struct TreeInstance
{
    Vector3f position;
    float widthScale;
    float heightScale;
    float rotation;
    UInt32 color;         // r in the lowest byte
    UInt32 lightmapColor; // r in the lowest byte
    SInt32 index;
    float distanceScratch; // renderer's per-frame scratch, never stored

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(TreeInstance) == 40 && std::is_trivially_copyable_v<TreeInstance>);

struct TreePrototype
{
    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

// The tree kinds and the placed trees of a TerrainData. Its fields are stored
// inside the detail database's record.
class TreeDatabase
{
public:
    // What the tree renderers read of one prototype.
    struct Prototype
    {
        enum Kind
        {
            kNotDrawable = 0,
            kMeshTree = 1,
            kLODTree = 2,
        };

        Prototype();
        ~Prototype();
        Prototype(const Prototype&) = delete;
        Prototype& operator=(const Prototype&) = delete;

        void Set(InstanceID prefab, bool ignorePrefabScale, float bendFactor);
        // A prefab with an LOD group: mesh renderers in any level, a
        // billboard renderer only in the last.
        void SetLODTree(GameObject& prefab, LODGroup& group, bool ignorePrefabScale);
        // Prepares material slot i; false when the copy has no billboard
        // shader.
        bool SetupMaterial(int slot, Material& material);
        void DestroyMaterials();

        InstanceID prefab = 0;
        SInt32 kind = kNotDrawable;
        InstanceID lodGroup = 0;
        InstanceID billboardRenderer = 0;
        InstanceID mesh = 0;
        AABB bounds;
        Vector3f scale = Vector3f(1, 1, 1);
        dynamic_array<float> halfOverCutoff;
        dynamic_array<Material*> materials;
        dynamic_array<ColorRGBA> colors;
        dynamic_array<Material*> billboardMaterials;
        float billboardHeight = 1.0f;
        float billboardTop = 1.0f;
        float billboardWidth = 1.0f;
        float billboardAspect = 1.0f;
        float bendFactor = 0.0f;
    };

    explicit TreeDatabase(TerrainData* owner);
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData* GetOwner() const { return m_Owner; }
    size_t GetPrototypeCount() const { return m_Prototypes.size(); }
    const Prototype& GetPrototype(size_t index) const { return *m_Prototypes[index]; }

    dynamic_array<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    dynamic_array<TreeInstance>& GetInstances() { return m_TreeInstances; }
    bool GetIgnorePrefabScale() const { return m_IgnorePrefabScale != 0; }
    void SetIgnorePrefabScale(bool ignore) { m_IgnorePrefabScale = ignore ? 1 : 0; }

    // Rebuilds the per-prototype records and tells the users (flag 8).
    void RefreshPrototypes();
    void DestroyPrototypeMaterials();

    // Clamps positions into the terrain and removes trees whose prototype
    // index names no prototype, one error per removed index.
    void ValidateTrees();

    // The two tree fields, in the order they are stored.
    template <class TransferFunction> void TransferFields(TransferFunction& transfer);

private:
    TerrainData* m_Owner;
    dynamic_array<TreePrototype> m_TreePrototypes;
    dynamic_array<TreeInstance> m_TreeInstances;
    dynamic_array<Prototype*> m_Prototypes;
    UInt8 m_IgnorePrefabScale = 0;
};

// A 32-bit colour stored as "ColorRGBA" version 2 with one "rgba" word,
// swapped like any other word in a byte-swapped stream (as the file writer
// stores it).
struct TreeStoredColor
{
    UInt32 rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rgba, "rgba", 1);
    }
};

template <class TransferFunction> void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(TerrainStored(position), "position", kTerrainValueTypeMetaFlag);
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    transfer.Transfer(rotation, "rotation");
    transfer.Transfer(reinterpret_cast<TreeStoredColor&>(color), "color");
    transfer.Transfer(reinterpret_cast<TreeStoredColor&>(lightmapColor), "lightmapColor");
    transfer.Transfer(index, "index");
}

template <class TransferFunction> void TreeDatabase::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_TreeInstances, "m_TreeInstances");
    transfer.Transfer(m_TreePrototypes, "m_TreePrototypes");
}
