/*
 * Loads the description of a build, rejects settings made by too old an engine, and looks up
 * scenes and hashes in it. Transfer moves the fields in a fixed order, checks the version as soon
 * as it is read, and finally sorts the class hashes by record pointer, which GetRuntimeClassHash
 * relies on for its binary search. AwakeAfterLoad then derives the level names from the scenes, so
 * these are valid only after it has run. The settings object itself is reached through the manager
 * table.
 */
#include "Runtime/Misc/BuildSettings.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <type_traits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/Hash128Transfer.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(BuildSettings, 141, 0);

namespace
{
void DefaultExit(int status)
{
    std::exit(status);
}

// Never null: it starts as DefaultExit, and the setter puts DefaultExit back when given null.
BuildSettingsExitFunction gExitFunction = &DefaultExit;

// A class stored by its persistent type id ("Type*", 4 bytes, -1 for none).
struct StoredClassID
{
    SInt32 value;
};

// Turns a stored id into the record used as a key. An id that is not registered still gets a
// record, so its entry keeps a key of its own instead of falling together with the null ones.
const TypeRecord* ResolveStoredClassID(SInt32 id)
{
    TypeRegistry* registry = GetTypeRegistry();
    if (id == -1 || registry == nullptr)
        return nullptr;
    if (const TypeRecord* type = registry->FindTypeByPersistentID(id))
        return type;
    return registry->FindOrCreateUnregisteredType(id);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The path without its file name's extension (a '.' in a folder name is
// not one).
std::string_view WithoutExtension(std::string_view text)
{
    const size_t dot = text.rfind('.');
    const size_t slash = text.rfind('/');
    // Only a '.' after the last '/' counts. In "Assets/v1.2/Main" the dot is at 9 and the slash at
    // 11, so the text comes back whole; "Main.v2.dazaz" loses just its last part and gives
    // "Main.v2". The result is a view into the caller's text.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return text;
    return text.substr(0, dot);
}

// Made from a literal, so data() is null-terminated. ConvertSceneNameToPath needs that, as it
// passes this pointer without a length.
constexpr std::string_view kAssetsFolder = "Assets/";
constexpr std::string_view kSceneExtension = ".dazaz";
} // namespace

template <> struct SerializeTraits<StoredClassID>
{
    static constexpr bool kIsBasicType = true;
    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("Type*");
        return name;
    }
    template <class TransferFunction> static void Transfer(StoredClassID& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data.value);
    }
};

// The member is a pointer but the stored value is an id, so the two cannot be transferred
// directly. The type-tree reader opens the field by hand to cover a differing stored type; the
// other backends go through a temporary StoredClassID.
template <class TransferFunction> void RuntimeClassHashEntry::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        ConversionFunction* converter = nullptr;
        const int result =
            transfer.BeginTransfer("first", SerializeTraits<StoredClassID>::GetTypeString(), &converter, false);
        // A positive result means the stored type matches and the id can be read as it is. A
        // negative one means it differs, and a converter, if there is one, fills the pointer
        // member itself. On 0 the field was not opened: first stays unchanged and EndTransfer must
        // not be called.
        if (result > 0)
        {
            SInt32 id = -1;
            transfer.TransferBasicData(id);
            first = ResolveStoredClassID(id);
        }
        else if (result < 0 && converter != nullptr)
            converter(&first, transfer);
        if (result != 0)
            transfer.EndTransfer();
    }
    else
    {
        // Null is written as -1, which ResolveStoredClassID turns back into null.
        StoredClassID id{first != nullptr ? first->persistentTypeID : -1};
        transfer.Transfer(id, "first");
        if constexpr (TransferFunction::kIsReading)
            first = ResolveStoredClassID(id.value);
    }
    transfer.Transfer(second, "second");
}

template <class TransferFunction> void ScriptHashEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

void SetBuildSettingsExitFunction(BuildSettingsExitFunction function)
{
    gExitFunction = function != nullptr ? function : &DefaultExit;
}

// These defaults survive for fields that the data read does not contain. The version default is
// older than kMinimumVersion, which is why CheckVersionAfterRead must not judge it.
BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), scenes(kMemDynamicArray), preloadedPlugins(kMemDynamicArray),
      enabledVRDevices(kMemDynamicArray), buildTags(kMemDynamicArray), enableDynamicBatching(true), hasShadows(true),
      hasSoftShadows(true), hasLocalLightShadows(true), isDebugBuild(true), usesOnMouseEvents(true),
      m_Version("1.6.0", kMemString), m_GraphicsAPIs(kMemDynamicArray), levels(kMemDynamicArray), m_UnusedFlags{},
      m_UnusedText(kMemString)
{
}

BuildSettings::~BuildSettings() {}

void BuildSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Rebuilt from scratch, so a repeated call does not append a second set of names. Three scenes
    // give "level0" to "level2".
    levels.clear();
    levels.reserve(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        levels.push_back(FormatString("level%d", static_cast<int>(i)));
}

core::string BuildSettings::GetScenePathAt(int buildIndex) const
{
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= scenes.size())
        return core::string(kMemString);
    return scenes[static_cast<size_t>(buildIndex)];
}

int BuildSettings::GetBuildIndexOfScene(const core::string& nameOrPath) const
{
    const std::string_view name(nameOrPath);
    const int count = static_cast<int>(scenes.size());
    // Without a '/', only file names are compared, with the scene's extension removed: "Level2"
    // finds "Assets/Sub/Level2.dazaz". If several folders hold a scene of that name, the first in
    // build order wins.
    if (name.find('/') == std::string_view::npos)
    {
        for (int i = 0; i < count; ++i)
        {
            std::string_view path(scenes[static_cast<size_t>(i)]);
            const size_t slash = path.rfind('/');
            if (slash != std::string_view::npos)
                path.remove_prefix(slash + 1);
            if (WithoutExtension(path) == name)
                return i;
        }
        return -1;
    }
    // Exact paths get a pass of their own, so a full match late in the list beats an extensionless
    // match earlier. With "Assets/X.a.dazaz" at 0 and "Assets/X.a" at 1, "Assets/X.a" returns 1.
    for (int i = 0; i < count; ++i)
    {
        if (std::string_view(scenes[static_cast<size_t>(i)]) == name)
            return i;
    }
    for (int i = 0; i < count; ++i)
    {
        const std::string_view path = WithoutExtension(std::string_view(scenes[static_cast<size_t>(i)]));
        if (path == name)
            return i;
        // Accepts paths relative to the folder: "B/Main" matches "Assets/B/Main.dazaz".
        if (StartsWith(path, kAssetsFolder) && path.substr(kAssetsFolder.size()) == name)
            return i;
    }
    return -1;
}

Hash128 BuildSettings::GetRuntimeClassHash(const TypeRecord* type) const
{
    const dynamic_array<RuntimeClassHashEntry>& entries = runtimeClassHashes.entries;
    // Must use the same ordering as the sort in Transfer. std::less gives a total order even for
    // pointers to unrelated objects, which a plain < does not promise.
    const auto found = std::lower_bound(entries.begin(), entries.end(), type,
                                        [](const RuntimeClassHashEntry& entry, const TypeRecord* key)
                                        { return std::less<const TypeRecord*>()(entry.first, key); });
    // lower_bound returns the first entry not below the key, which may belong to another class,
    // hence the equality test.
    if (found != entries.end() && found->first == type)
        return found->second;
    return Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& key) const
{
    const dynamic_array<ScriptHashEntry>& entries = scriptHashes.entries;
    // Keys here are values, not addresses, so Transfer does not sort these entries again. The
    // search needs them stored in ascending key order.
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), key,
                         [](const ScriptHashEntry& entry, const Hash128& wanted) { return entry.first < wanted; });
    if (found != entries.end() && found->first == key)
        return found->second;
    return Hash128();
}

template <class TransferFunction> void BuildSettings::CheckVersionAfterRead(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // A layout without the version keeps the default and is not judged.
        if (!transfer.DidReadLastProperty())
            return;
    }
    if (ParseEngineVersion(m_Version.c_str()) < ParseEngineVersion(kMinimumVersion))
    {
        LogMessage("Incompatible build settings.", 0, "", 0, kLogModeError, 0);
        // The default function does not return. If an installed one does, Transfer carries on and
        // reads the remaining fields.
        gExitFunction(1);
    }
}

// The order of the calls is the stored layout. The unused fields must stay in their places,
// because a reader that goes by position would otherwise take their bytes for the fields that
// follow.
template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    transfer.SetVersion(kSerializedVersion);
    TRANSFER(scenes);
    TRANSFER(preloadedPlugins);
    TRANSFER(enabledVRDevices);
    TRANSFER(buildTags);
    transfer.Transfer(AsSerialized(buildGUID), "buildGUID");
    transfer.Transfer(m_UnusedFlags[0], "m_UnusedFlag0");
    transfer.Transfer(m_UnusedFlags[1], "m_UnusedFlag1");
    transfer.Transfer(m_UnusedFlags[2], "m_UnusedFlag2");
    transfer.Transfer(m_UnusedFlags[3], "m_UnusedFlag3");
    transfer.Transfer(m_UnusedFlags[4], "m_UnusedFlag4");
    transfer.Transfer(m_UnusedFlags[5], "m_UnusedFlag5");
    TRANSFER(hasShadows);
    TRANSFER(hasSoftShadows);
    TRANSFER(hasLocalLightShadows);
    transfer.Transfer(m_UnusedFlags[6], "m_UnusedFlag6");
    TRANSFER(enableDynamicBatching);
    TRANSFER(isDebugBuild);
    TRANSFER(usesOnMouseEvents);
    transfer.Transfer(m_UnusedFlags[7], "m_UnusedFlag7");
    // Fourteen flags come before this, 14 bytes at one byte each; padding brings the position back
    // to a boundary before the version string.
    transfer.Align();
    TRANSFER(m_Version);
    // Has to follow m_Version directly, since DidReadLastProperty answers for the last field
    // transferred.
    if constexpr (TransferFunction::kIsReading)
        CheckVersionAfterRead(transfer);
    transfer.Transfer(m_UnusedText, "m_UnusedText");
    TRANSFER(runtimeClassHashes);
    TRANSFER(scriptHashes);
    TRANSFER(m_GraphicsAPIs);
    if constexpr (TransferFunction::kIsReading)
    {
        // Stored ids become record pointers, so the order is the pointers'.
        dynamic_array<RuntimeClassHashEntry>& entries = runtimeClassHashes.entries;
        // A stable sort keeps entries with equal keys in stored order, so the lookup returns the
        // first one stored.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const RuntimeClassHashEntry& a, const RuntimeClassHashEntry& b)
                         { return std::less<const TypeRecord*>()(a.first, b.first); });
    }
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPointer();
}

BuildSettings* GetBuildSettingsPointer()
{
    GameManager* manager = GetManagerPointerFromTable(kBuildSettings);
    // static_cast does not check the class, so the slot's content is tested first. An empty slot
    // or a manager of another class gives null.
    if (manager == nullptr || !manager->Is<BuildSettings>())
        return nullptr;
    return static_cast<BuildSettings*>(manager);
}

// Completes a scene name to a path and keeps its letters as given: "Sub/Level2" becomes
// "Assets/Sub/Level2.dazaz", while "assets/Level.DAZAZ" comes back unchanged.
core::string ConvertSceneNameToPath(const core::string& name)
{
    const std::string_view text(name);
    core::string path(kMemString);
    // Both tests ignore ASCII case ("assets/Level" already has its folder);
    // the folder ends with '/', so a match always ends at a path boundary.
    if (!BeginsWithCaseInsensitive(name.c_str(), kAssetsFolder.data()))
        path.append(kAssetsFolder.data(), kAssetsFolder.size());
    path.append(text.data(), text.size());
    if (!EndsWithCaseInsensitive(text.data(), text.size(), kSceneExtension.data(), kSceneExtension.size()))
        path.append(kSceneExtension.data(), kSceneExtension.size());
    return path;
}
