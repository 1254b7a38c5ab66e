/*
 * Stores the table of a build's bundles and answers queries by bundle name. Transfer wraps the
 * maps and index sets in small adapters that copy them through temporary arrays, since the stored
 * form is an array of pairs or of indices. A query turns the name into an index with
 * FindBundleIndex, follows it into the info map and, for dependencies, turns the indices found
 * back into names sorted by text. The index is the only link between names, infos and variants, so
 * it has to mean the same bundle in each.
 */
#include "Runtime/Misc/AssetBundleManifest.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/Hash128Transfer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

IMPLEMENT_REGISTER_CLASS(AssetBundleManifest, 290, 0);

namespace asset_bundle_manifest
{
struct NameEntry
{
    SInt32 first = 0;
    core::string second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// Stores a std::set as an array. The set is borrowed, so it must outlive the adapter, and a read
// writes straight through the pointer.
struct DependencySet
{
    std::set<SInt32>* indices;
    static const char* GetTypeString() { return "set"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        dynamic_array<SInt32> list(kMemTempAlloc);
        if constexpr (!TransferFunction::kIsReading)
            list.assign(indices->begin(), indices->end());
        transfer.TransferSTLStyleArray(list);
        if constexpr (TransferFunction::kIsReading)
        {
            // Clearing first makes a second read replace the set instead of merging into it.
            // Stored order and repeats do not matter: 5, 2, 5 gives {2, 5}.
            indices->clear();
            indices->insert(list.begin(), list.end());
        }
    }
};

// Carries an AssetBundleInfo through the transfer, because its std::set member has to go through
// the DependencySet adapter.
struct InfoValue
{
    AssetBundleInfo info;
    static const char* GetTypeString() { return "AssetBundleInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(info.AssetBundleHash, "AssetBundleHash");
        DependencySet dependencies{&info.AssetBundleDependencies};
        transfer.Transfer(dependencies, "AssetBundleDependencies");
    }
};

struct InfoEntry
{
    SInt32 first = 0;
    InfoValue second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// A map stored as an array of pairs: read into a list, then keyed (a
// repeated index keeps its first entry).
template <class Entry, class Map, class Assign, class Take> struct StoredMap
{
    Map* map;
    // Copies a map value into a list entry before writing; take hands it back after reading. These
    // two are all that differs between the name map and the info map.
    Assign assign;
    Take take;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        dynamic_array<Entry> list(kMemTempAlloc);
        if constexpr (!TransferFunction::kIsReading)
        {
            // A std::map iterates by ascending key, so the array is written in index order.
            for (typename Map::value_type& entry : *map)
            {
                list.emplace_back();
                list.back().first = entry.first;
                assign(list.back(), entry.second);
            }
        }
        transfer.TransferSTLStyleArray(list);
        if constexpr (TransferFunction::kIsReading)
        {
            map->clear();
            for (Entry& entry : list)
                map->emplace(entry.first, take(entry));
        }
    }
};

struct IndexSet
{
    std::set<SInt32>* indices;
    static const char* GetTypeString() { return "set"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        DependencySet set{indices};
        set.Transfer(transfer);
    }
};

void SortNames(dynamic_array<core::string>& names)
{
    std::sort(names.begin(), names.end());
}
} // namespace asset_bundle_manifest

AssetBundleManifest::AssetBundleManifest(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // The same value as AssetBundle::kBundleHideFlags, but written out here, so a change to that
    // constant does not reach this class.
    SetHideFlags(61);
}

AssetBundleManifest::~AssetBundleManifest() {}

template <class TransferFunction> void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    // Below the base class there are only indices, names and hashes, no object references, so a
    // remap has nothing to visit.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        using namespace asset_bundle_manifest;
        auto assignName = [](NameEntry& entry, const core::string& name) { entry.second = name; };
        auto takeName = [](NameEntry& entry) { return entry.second; };
        // The adapter points at the member itself, so the map is already filled when the Transfer
        // call below returns from a read.
        StoredMap<NameEntry, std::map<SInt32, core::string>, decltype(assignName), decltype(takeName)> names{
            &AssetBundleNames, assignName, takeName};
        transfer.Transfer(names, "AssetBundleNames");
        IndexSet variants{&AssetBundlesWithVariant};
        transfer.Transfer(variants, "AssetBundlesWithVariant");
        auto assignInfo = [](InfoEntry& entry, const AssetBundleInfo& info) { entry.second.info = info; };
        auto takeInfo = [](InfoEntry& entry) { return entry.second.info; };
        StoredMap<InfoEntry, std::map<SInt32, AssetBundleInfo>, decltype(assignInfo), decltype(takeInfo)> infos{
            &AssetBundleInfos, assignInfo, takeInfo};
        transfer.Transfer(infos, "AssetBundleInfos");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundleManifest)

SInt32 AssetBundleManifest::FindBundleIndex(const core::string& name) const
{
    // Only the query is normalised. Stored names are compared as they are, so they must already be
    // lower case with '/' to be found. The scan runs by ascending index: of two equal names the
    // lower index wins.
    const core::string normal = ToBundleLookupName(name);
    for (const auto& entry : AssetBundleNames)
    {
        if (entry.second == normal)
            return entry.first;
    }
    return -1;
}

void AssetBundleManifest::AppendNamesSorted(const std::set<SInt32>& indices, dynamic_array<core::string>& names)
{
    // An index without a name yields an empty string, which sorts to the front.
    for (SInt32 index : indices)
        names.push_back(AssetBundleNames[index]);
    // Sorts the whole list, not just the names added here; the callers clear it first.
    asset_bundle_manifest::SortNames(names);
}

void AssetBundleManifest::GetAllAssetBundles(dynamic_array<core::string>& names)
{
    names.clear();
    for (const auto& entry : AssetBundleNames)
        names.push_back(entry.second);
    asset_bundle_manifest::SortNames(names);
}

void AssetBundleManifest::GetAllAssetBundlesWithVariant(dynamic_array<core::string>& names)
{
    names.clear();
    AppendNamesSorted(AssetBundlesWithVariant, names);
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const core::string& name)
{
    const SInt32 index = FindBundleIndex(name);
    if (index == -1)
    {
        WarningString(
            FormatString("AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest.", name.c_str())
                .c_str());
        return Hash128();
    }
    // A bundle that has a name but no info gets an empty info here, and so a default hash.
    return AssetBundleInfos[index].AssetBundleHash;
}

void AssetBundleManifest::GetDirectDependencies(const core::string& name, dynamic_array<core::string>& names)
{
    names.clear();
    const SInt32 index = FindBundleIndex(name);
    if (index == -1)
        return;
    const std::set<SInt32> dependencies = AssetBundleInfos[index].AssetBundleDependencies;
    AppendNamesSorted(dependencies, names);
}

// Adds to visited everything reachable from index. The start itself is not marked, so it appears
// in the result only if a dependency leads back to it. With 0 -> 1, 1 -> 2 and 2 -> 0, starting at
// 0 gives {0, 1, 2}.
void AssetBundleManifest::CollectDependencies(SInt32 index, std::set<SInt32>& visited)
{
    // A stack of its own: a long stored chain must not exhaust the thread's.
    dynamic_array<SInt32> pending(kMemTempAlloc);
    pending.push_back(index);
    while (!pending.empty())
    {
        const SInt32 current = pending.back();
        pending.pop_back();
        // Uses find rather than operator[], so walking over an index without info adds nothing to
        // the map.
        std::map<SInt32, AssetBundleInfo>::const_iterator it = AssetBundleInfos.find(current);
        if (it == AssetBundleInfos.end())
            continue;
        for (SInt32 dependency : it->second.AssetBundleDependencies)
        {
            // An index is queued only when it is new to visited, which ends the walk on cycles and
            // expands shared dependencies once.
            if (visited.insert(dependency).second)
                pending.push_back(dependency);
        }
    }
}

void AssetBundleManifest::GetAllDependencies(const core::string& name, dynamic_array<core::string>& names)
{
    names.clear();
    const SInt32 index = FindBundleIndex(name);
    if (index == -1)
        return;
    std::set<SInt32> visited;
    CollectDependencies(index, visited);
    // A cycle brings the bundle itself in.
    visited.erase(index);
    AppendNamesSorted(visited, names);
}
