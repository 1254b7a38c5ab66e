#pragma once

#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/strings/SharedCString.h"

// One asset of a bundle: the run of preload-table entries loaded with it and
// the asset itself.
struct AssetInfo
{
    static bool IsStoredReference(const char* storedType)
    {
        return storedType != nullptr && strncmp(storedType, "PPtr<", 5) == 0;
    }

    SInt32 preloadIndex = 0;
    SInt32 preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.GetCurrentStoredNode().Type(); })
        {
            // Tables stored before version 2 hold a bare reference here: it
            // becomes the asset, with no preload run.
            if (IsStoredReference(transfer.GetCurrentStoredNode().Type()))
            {
                preloadIndex = 0;
                preloadSize = 0;
                asset.Transfer(transfer);
                return;
            }
        }
        TRANSFER(preloadIndex);
        TRANSFER(preloadSize);
        TRANSFER(asset);
    }
};

// The table every asset bundle carries: its assets by name, the objects to
// load with each, its main asset and the bundles it depends on. Every
// complete read or write ends with a rebuild of the bundle's lookup tables.
class ArchiveStorageReader;
struct TypeRecord;

class AssetBundle : public NamedObject
{
    REGISTER_CLASS(AssetBundle, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 3;

    // Equal names keep their stored order (inserted after equal keys).
    typedef std::multimap<core::string, AssetInfo, std::less<core::string>,
                          LabelAllocator<std::pair<const core::string, AssetInfo>, kMemResource>>
        AssetMap;

    typedef std::multimap<core::string, AssetInfo, std::less<core::string>,
                          LabelAllocator<std::pair<const core::string, AssetInfo>, kMemResource>>
        NameIndex;
    typedef std::unordered_map<InstanceID, AssetInfo> PreloadInfoMap;
    typedef std::unordered_map<InstanceID, const TypeRecord*> StoredTypeMap;

    // Hidden and kept out of saving and unused-asset unloading.
    static constexpr int kBundleHideFlags = 61;

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundle() override;

    // A loaded bundle does not keep its assets alive.
    bool SkipInReferenceScan() const override { return true; }

    // The entries a name designates: the full lower-case path (backslashes
    // read as slashes); a name without '/' also by its last component
    // without, then with, its extension. Points into the container or into
    // one of the name indexes (both hold AssetInfo values).
    std::pair<NameIndex::const_iterator, NameIndex::const_iterator> FindAssets(const core::string& name) const;
    void GetAllAssetNames(dynamic_array<core::string>& names) const;
    void GetAllScenePaths(dynamic_array<core::string>& paths) const;
    // Appends the asset's preload run (clamped to the table) when a
    // container entry names it.
    bool AppendPreloadEntriesOfAsset(InstanceID asset, dynamic_array<InstanceID>& list) const;
    // Appends the preload run of info, clamped to the table: a run that lies
    // partly outside adds its inside part, one wholly outside adds nothing.
    void AppendPreloadRun(const AssetInfo& info, dynamic_array<InstanceID>& list) const;
    const TypeRecord* GetStoredAssetType(InstanceID asset) const;

    // The body of the "map" node "m_Container", per backend.
    template <class TransferFunction> void TransferContainer(TransferFunction& transfer);

    dynamic_array<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;
    AssetInfo m_MainAsset;
    UInt32 m_RuntimeCompatibility;
    SharedCString m_AssetBundleName;
    dynamic_array<SharedCString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle;

    // What the asset-bundle loader derives from the table; it installs the
    // function. Runs once after every complete read or write.
    typedef void (*LookupRebuildFunction)(AssetBundle& bundle);
    static void SetLookupRebuildFunction(LookupRebuildFunction function);
    void RebuildLookupTables();

    // Derived from the container after every read and remap.
    NameIndex m_NameWithoutExtensionIndex;
    NameIndex m_FileNameIndex;
    PreloadInfoMap m_PreloadInfoByAsset;
    StoredTypeMap m_StoredTypeByAsset;

    // Set by the load that created the bundle; released by its unload.
    ArchiveStorageReader* m_ArchiveReader = nullptr;
    core::string m_BundlePath;
    bool m_BundlePathIsCacheFolder = false;
};

// A name as bundles store their keys: backslashes read as '/', ASCII lower
// case.
core::string ToBundleLookupName(const core::string& name);

// A vector of shared strings: an int32 count, then each text as a string
// padded to 4. Reading sizes the vector to exactly the stored count.
template <class TransferFunction>
void TransferSharedStringVector(dynamic_array<SharedCString>& data, const char* name, TransferFunction& transfer);
