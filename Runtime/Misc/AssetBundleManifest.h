#pragma once

#include <map>
#include <set>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/strings/CoreString.h"

// One bundle of a build: its content hash and the indices of the bundles it
// depends on directly.
struct AssetBundleInfo
{
    Hash128 AssetBundleHash;
    std::set<SInt32> AssetBundleDependencies;
};

// The bundles of a build by index: names, hashes, direct dependencies and
// which have variants. Answers queries only; lookups of indices without a
// name or info add an empty entry.
class AssetBundleManifest : public NamedObject
{
    REGISTER_CLASS(AssetBundleManifest, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 1;

    AssetBundleManifest(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundleManifest() override;

    // -1 when no bundle has the name (compared lower-case, '\' read as '/').
    SInt32 FindBundleIndex(const core::string& name) const;
    void GetAllAssetBundles(dynamic_array<core::string>& names);
    void GetAllAssetBundlesWithVariant(dynamic_array<core::string>& names);
    Hash128 GetAssetBundleHash(const core::string& name);
    void GetDirectDependencies(const core::string& name, dynamic_array<core::string>& names);
    void GetAllDependencies(const core::string& name, dynamic_array<core::string>& names);

    std::map<SInt32, AssetBundleInfo> AssetBundleInfos;
    std::map<SInt32, core::string> AssetBundleNames;
    std::set<SInt32> AssetBundlesWithVariant;

private:
    void CollectDependencies(SInt32 index, std::set<SInt32>& visited);
    void AppendNamesSorted(const std::set<SInt32>& indices, dynamic_array<core::string>& names);
};
