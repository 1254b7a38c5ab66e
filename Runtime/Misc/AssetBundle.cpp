/*
 * Moves an asset bundle's stored fields through whichever transfer backend is passed in, and
 * answers queries on the loaded result by name and by instance ID. The container, keyed by asset
 * name, is the source; the other lookup tables are derived from it and are not stored themselves.
 * Transfer therefore ends with RebuildLookupTables, and a change to the container shows in those
 * tables only after another rebuild. Preload queries lead from an instance ID to a run of entries
 * in the shared preload table.
 */
#include "Runtime/Misc/AssetBundle.h"

#include <type_traits>

#include "Runtime/Misc/StoredPairTransfer.h"

IMPLEMENT_REGISTER_CLASS(AssetBundle, 142, 0);

namespace
{
// Shared by all bundles. While it is null, a rebuild leaves m_StoredTypeByAsset empty, and
// GetStoredAssetType then returns null.
AssetBundle::LookupRebuildFunction gLookupRebuild = nullptr;

// One container entry as stored: the name, padding, the asset info.
struct AssetPair
{
    core::string first{kMemString};
    AssetInfo second;
    // Set by a reading transfer; tells a visited element from the marker.
    bool wasRead = false;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
        if constexpr (TransferFunction::kIsReading)
            wasRead = true;
    }
};

// The smallest stored entry: an empty name, two ints and a reference.
constexpr UInt64 kMinimumStoredAssetPairSize = 4 + 4 + 4 + kPPtrStoredSize;
// The smallest stored string: its length.
constexpr UInt64 kMinimumStoredStringSize = 4;

// Gives the container a node of its own with the type name "map" and hands the work back to the
// bundle. It only borrows the pointer and lives for one Transfer call.
struct AssetContainerField
{
    AssetBundle* bundle;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { bundle->TransferContainer(transfer); }
};

template <class TransferFunction>
constexpr bool kIsBinaryReader =
    TransferFunction::kIsReading && !std::is_same_v<TransferFunction, TypeTreeReadTransfer>;
} // namespace

namespace asset_bundle_lookup
{
// The last path component without its extension (kept when a '/' follows
// the last '.').
core::string NameWithoutExtension(const core::string& component)
{
    // Only the last dot counts: "level.backup.prefab" gives "level.backup", and ".prefab" gives an
    // empty name.
    const size_t dot = component.rfind('.');
    if (dot == core::string::npos)
        return component;
    return core::string(component.c_str(), dot);
}

core::string LastComponent(const core::string& key)
{
    // "assets/ui/icon.png" gives "icon.png"; a key that ends in '/' gives an empty string.
    const size_t slash = key.rfind('/');
    return slash == core::string::npos ? key : core::string(key.c_str() + slash + 1);
}

} // namespace asset_bundle_lookup

// Takes effect at the next rebuild; bundles whose tables are already built are not revisited.
void AssetBundle::SetLookupRebuildFunction(LookupRebuildFunction function)
{
    gLookupRebuild = function;
}

// Clears every derived table first, so that a repeated transfer cannot mix old entries with new
// ones. The hook runs last and so finds the name and preload tables already filled.
void AssetBundle::RebuildLookupTables()
{
    m_NameWithoutExtensionIndex.clear();
    m_FileNameIndex.clear();
    m_PreloadInfoByAsset.clear();
    m_StoredTypeByAsset.clear();
    for (const AssetMap::value_type& entry : m_Container)
    {
        const core::string component = asset_bundle_lookup::LastComponent(entry.first);
        // An asset stored as "assets/ui/icon.png" is filed here under "icon" and in the next index
        // under "icon.png". Keys go in as stored; only the query is normalised, in FindAssets.
        m_NameWithoutExtensionIndex.emplace(asset_bundle_lookup::NameWithoutExtension(component), entry.second);
        m_FileNameIndex.emplace(component, entry.second);
        m_PreloadInfoByAsset.emplace(entry.second.asset.GetInstanceID(), entry.second);
    }
    // The stored types come from the loader, which knows the files.
    if (gLookupRebuild != nullptr)
        gLookupRebuild(*this);
}

// A bundle created in memory starts with compatibility 1, whereas a reading transfer resets the
// value to 0 before it reads the fields.
AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PreloadTable(kMemResource), m_RuntimeCompatibility(1), m_Dependencies(kMemResource),
      m_IsStreamedSceneAssetBundle(false)
{
    m_AssetBundleName.SetEmpty();
    SetHideFlags(kBundleHideFlags);
}

// Turns "Assets\UI\Icon.PNG" into "assets/ui/icon.png". Only ASCII letters are folded, so the
// result does not depend on the locale and the bytes of multi-byte UTF-8 characters pass
// unchanged.
core::string ToBundleLookupName(const core::string& name)
{
    core::string normal(name);
    for (size_t i = 0; i < normal.size(); ++i)
    {
        char c = normal[i];
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        normal[i] = c;
    }
    return normal;
}

// The range may come from any of three tables, so test it by comparing its two iterators, never
// against m_Container.end(). A rebuild invalidates it.
std::pair<AssetBundle::NameIndex::const_iterator, AssetBundle::NameIndex::const_iterator>
AssetBundle::FindAssets(const core::string& name) const
{
    const core::string normal = ToBundleLookupName(name);
    // A query with a '/' must match a whole stored name: "ui/icon.png" does not find
    // "assets/ui/icon.png", while a bare "icon.png" goes on to the indexes below.
    auto range = m_Container.equal_range(normal);
    if (range.first != range.second || normal.find('/') != core::string::npos)
        return range;
    // The first table with a match wins and results are not merged. With "icon.png.bytes" in the
    // bundle, the query "icon.png" matches here and the file name index is not consulted.
    range = m_NameWithoutExtensionIndex.equal_range(normal);
    if (range.first != range.second)
        return range;
    return m_FileNameIndex.equal_range(normal);
}

void AssetBundle::GetAllAssetNames(dynamic_array<core::string>& names) const
{
    if (m_IsStreamedSceneAssetBundle)
        return;
    // Stepping with upper_bound skips entries that share a key, so keys a, a, b yield a, b. Names
    // are appended; the caller's array is not cleared.
    for (AssetMap::const_iterator it = m_Container.begin(); it != m_Container.end();
         it = m_Container.upper_bound(it->first))
        names.push_back(it->first);
}

void AssetBundle::GetAllScenePaths(dynamic_array<core::string>& paths) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const AssetMap::value_type& entry : m_Container)
        paths.push_back(entry.first);
}

void AssetBundle::AppendPreloadRun(const AssetInfo& info, dynamic_array<InstanceID>& list) const
{
    // Stored runs are outside data: only the part inside the table counts.
    const SInt64 tableSize = static_cast<SInt64>(m_PreloadTable.size());
    // Widened to 64 bits before the addition, so a large stored index plus a large size cannot
    // overflow.
    SInt64 begin = info.preloadIndex;
    SInt64 end = begin + static_cast<SInt64>(info.preloadSize);
    if (info.preloadSize <= 0)
        return;
    // The end is computed before this clamp, so index -2 with size 5 covers entries 0 to 2, not 0
    // to 4.
    if (begin < 0)
        begin = 0;
    // With 10 entries in the table, index 8 and size 5 are cut to entries 8 and 9. A start beyond
    // the table leaves the loop nothing to do.
    if (end > tableSize)
        end = tableSize;
    for (SInt64 i = begin; i < end; ++i)
        list.push_back(m_PreloadTable[static_cast<size_t>(i)].GetInstanceID());
}

// True means that the asset is listed in this bundle, not that anything was appended: its run may
// be empty or lie outside the table.
bool AssetBundle::AppendPreloadEntriesOfAsset(InstanceID asset, dynamic_array<InstanceID>& list) const
{
    PreloadInfoMap::const_iterator it = m_PreloadInfoByAsset.find(asset);
    if (it == m_PreloadInfoByAsset.end())
        return false;
    AppendPreloadRun(it->second, list);
    return true;
}

const TypeRecord* AssetBundle::GetStoredAssetType(InstanceID asset) const
{
    StoredTypeMap::const_iterator it = m_StoredTypeByAsset.find(asset);
    return it == m_StoredTypeByAsset.end() ? nullptr : it->second;
}

AssetBundle::~AssetBundle()
{
    m_AssetBundleName.Release();
}

// Each kind of backend gets its own branch, chosen at compile time; the last one serves binary
// reading and binary writing alike.
template <class TransferFunction> void AssetBundle::TransferContainer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Only the reference inside the mapped value changes, never the key, so the entries can be
        // edited in place without upsetting the map's order.
        for (AssetMap::value_type& entry : m_Container)
            transfer.Transfer(entry.second.asset, "asset");
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
    {
        dynamic_array<AssetPair> element(kMemTempAlloc);
        transfer.TransferSTLStyleArray(element);
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // One unvisited marker element: still there afterwards means the
        // stored array was absent or refused, and the table stays. Stored
        // elements start from an empty name and a zero asset info.
        dynamic_array<AssetPair> stored(kMemTempAlloc);
        stored.resize(1);
        transfer.TransferSTLStyleArray(stored);
        // A stored empty array leaves size 0 and a single stored element has wasRead set, so both
        // go on to replace the table.
        if (stored.size() == 1 && !stored[0].wasRead)
            return;
        m_Container.clear();
        for (AssetPair& pair : stored)
            m_Container.emplace(core::string(pair.first, kMemResource), pair.second);
    }
    else
        TransferStoredPairsBinary<AssetPair>(transfer, m_Container, kMinimumStoredAssetPairSize);
}

namespace
{
template <class TransferFunction>
void TransferSharedStringVectorBody(dynamic_array<SharedCString>& data, TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        (void)data;
    else if constexpr (kIsBinaryReader<TransferFunction>)
    {
        SInt32 count = 0;
        transfer.TransferBasicData(count);
        // Checked before the resize, so a corrupt count cannot cause a huge allocation: a count of
        // 1000 needs at least 4000 bytes left. The negative test comes first because the cast
        // would turn -1 into an enormous number. On failure the array keeps its contents.
        if (count < 0 || !transfer.GetReader().CheckRemaining(UInt64(count) * kMinimumStoredStringSize))
        {
            transfer.GetReader().ReportCorruptedData();
            return;
        }
        // The label is changed only while the array owns no storage, since memory must be freed
        // under the label it was allocated with.
        if (data.data() == nullptr && data.capacity() == 0)
            data.set_memory_label(kMemString);
        data.resize_initialized(static_cast<size_t>(count), SharedCString(), true);
        // One buffer serves all elements; each entry takes its text before the next read
        // overwrites it.
        core::string text(kMemString);
        for (SharedCString& entry : data)
        {
            transfer.Transfer(text, "data");
            entry.Assign(text.c_str(), kMemString);
        }
    }
    else
    {
        // The other backends go through a plain vector of strings: the
        // type-tree reader starts from the current texts, so elements and
        // arrays that are not stored keep them.
        dynamic_array<core::string> texts(kMemTempAlloc);
        if constexpr (!std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
        {
            // An entry without text goes through as an empty string, because a string cannot be
            // built from a null pointer.
            texts.reserve(data.size());
            for (const SharedCString& entry : data)
                texts.emplace_back(entry.c_str() != nullptr ? entry.c_str() : "", kMemString);
        }
        transfer.TransferSTLStyleArray(texts);
        if constexpr (TransferFunction::kIsReading)
        {
            // The stored count decides the new size, so the array may grow or shrink here.
            data.resize_initialized(texts.size(), SharedCString(), true);
            for (size_t i = 0; i < texts.size(); ++i)
                data[i].Assign(texts[i].c_str(), kMemString);
        }
    }
}

struct SharedStringVectorNode
{
    dynamic_array<SharedCString>* data;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferSharedStringVectorBody(*data, transfer);
    }
};
} // namespace

template <class TransferFunction>
void TransferSharedStringVector(dynamic_array<SharedCString>& data, const char* name, TransferFunction& transfer)
{
    SharedStringVectorNode node{&data};
    transfer.Transfer(node, name);
}

// The template body is visible only in this source file, so callers elsewhere link against these
// instantiations. A further backend needs its own line here.
template void TransferSharedStringVector(dynamic_array<SharedCString>&, const char*, BinaryWriteTransfer&);
template void TransferSharedStringVector(dynamic_array<SharedCString>&, const char*, BinaryReadTransfer&);
template void TransferSharedStringVector(dynamic_array<SharedCString>&, const char*, PPtrRemapTransfer&);
template void TransferSharedStringVector(dynamic_array<SharedCString>&, const char*, TypeTreeBuildTransfer&);
template void TransferSharedStringVector(dynamic_array<SharedCString>&, const char*, SwappedBinaryReadTransfer&);
template void TransferSharedStringVector(dynamic_array<SharedCString>&, const char*, TypeTreeReadTransfer&);

// The order of the calls is the stored layout. Binary data carries no field names, so moving,
// adding or removing a field changes how existing data is read.
template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    // Data without the field reads as an old runtime's.
    if constexpr (TransferFunction::kIsReading && !std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        m_RuntimeCompatibility = 0;
    TRANSFER(m_PreloadTable);
    AssetContainerField container{this};
    transfer.Transfer(container, "m_Container");
    TRANSFER(m_MainAsset);
    TRANSFER(m_RuntimeCompatibility);
    // The name holds no object references, so remapping skips it. The other backends work on a
    // temporary string that starts from the current name.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        const char* current = m_AssetBundleName.c_str();
        core::string name(current != nullptr ? current : "", kMemString);
        transfer.Transfer(name, "m_AssetBundleName");
        if constexpr (TransferFunction::kIsReading)
            m_AssetBundleName.Assign(name.c_str(), kMemString);
    }
    TransferSharedStringVector(m_Dependencies, "m_Dependencies", transfer);
    TRANSFER(m_IsStreamedSceneAssetBundle);
    transfer.Align();
    // Remapping needs the rebuild too: the indexes hold copies of the asset infos, and the preload
    // table is keyed by instance IDs that may just have changed.
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsWriting ||
                  std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        RebuildLookupTables();
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)
