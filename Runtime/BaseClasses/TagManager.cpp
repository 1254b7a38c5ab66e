/*
 * Holds the tag, layer and sorting layer names and translates between names, numbers and sorting
 * values. Tags live in two maps filled together, layers in a name map beside a fixed array of
 * slots, and sorting layers in an ordered list. Reading first resets everything to the built-in
 * entries and then registers the stored user entries on top, so the built-ins survive any stored
 * data. Sorting values are counted from the default layer's position, which has to be found again
 * whenever the list is replaced.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include <cstdio>
#include <type_traits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/log/LogMessage.h"

IMPLEMENT_REGISTER_CLASS(TagManager, 78, kClassSealed);

namespace
{
constexpr int kCurrentVersion = 2;
// The stored form that kept each layer name in a field of its own.
constexpr int kSeparateLayerFieldsVersion = 1;

// A number and name pair, used for the built-in layers as well as the tags.
struct DefaultTag
{
    int value;
    const char* name;
};
// The numbers have gaps and are not in order: 4 has no built-in tag, so TagToString(4) gives the
// empty text until something registers it.
constexpr DefaultTag kDefaultTags[] = {{0, "Untagged"},   {1, "Respawn"},        {2, "Finish"}, {3, "EditorOnly"},
                                       {5, "MainCamera"}, {7, "GameController"}, {6, "Player"}};
constexpr DefaultTag kDefaultLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};

// The getters return references, so their fallback texts must outlive the call; a function-local
// static does.
const core::string& EmptyString()
{
    static const core::string empty;
    return empty;
}

const core::string& DefaultSortingLayerName()
{
    static const core::string name("Default");
    return name;
}

const core::string& UnknownSortingLayerName()
{
    static const core::string name("<unknown layer>");
    return name;
}

void LogAlreadyRegistered(const char* prefix, const char* name, InstanceID id)
{
    core::string message(prefix);
    message += name;
    message += " already registered";
    LogString(message.c_str(), id);
}

// Transfers the field and tells whether the stored data had it; only the
// type-tree reader can find a field missing.
template <class TransferFunction, class T> bool TransferIfPresent(TransferFunction& transfer, T& data, const char* name)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Zero means the stored data lacks the field: data keeps its value, and EndTransfer is
        // skipped because no transfer was opened.
        if (transfer.BeginTransfer(name, SerializeTraits<T>::GetTypeString(), nullptr, true) == 0)
            return false;
        SerializeTraits<T>::Transfer(data, transfer);
        transfer.EndTransfer();
        return true;
    }
    else
    {
        transfer.Transfer(data, name);
        return true;
    }
}
} // namespace

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_MapLabel(kMemResource), m_SortingLayers(kMemResource),
      m_DefaultSortingLayerIndex(0)
{
    // The maps must exist before Reset below, which clears and refills them through these
    // pointers. The destructor frees them with the same label.
    m_TagsByName = RequireAllocation(NewWithLabel<NameToNumberMap>(m_MapLabel), "the tag and layer names");
    m_TagNames = RequireAllocation(NewWithLabel<NumberToNameMap>(m_MapLabel), "the tag and layer names");
    m_LayersByName = RequireAllocation(NewWithLabel<NameToNumberMap>(m_MapLabel), "the tag and layer names");
    Reset();
}

TagManager::~TagManager()
{
    DeleteWithLabel(m_TagsByName, m_MapLabel);
    DeleteWithLabel(m_TagNames, m_MapLabel);
    DeleteWithLabel(m_LayersByName, m_MapLabel);
}

// Leaves no sorting layer at all and does not touch the default index, so the caller has to put a
// default layer back, as Reset does.
void TagManager::ClearAll()
{
    m_TagsByName->clear();
    m_TagNames->clear();
    m_LayersByName->clear();
    for (core::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
}

void TagManager::Reset()
{
    Super::Reset();
    ClearAll();
    SortingLayerEntry entry;
    entry.name = "Default";
    entry.uniqueID = 0;
    m_SortingLayers.push_back(entry);
    m_DefaultSortingLayerIndex = 0;
    for (const DefaultTag& tag : kDefaultTags)
        RegisterDefaultTag(tag.value, tag.name);
    for (const DefaultTag& layer : kDefaultLayers)
        RegisterDefaultLayer(layer.value, layer.name);
}

// ---------------------------------------------------------------------------
// Tags and layers

void TagManager::RegisterDefaultTag(int tag, const char* name)
{
    if (name == nullptr)
        name = "";
    // emplace never overwrites, so the first number registered for a name wins. A user tag called
    // "Player" is logged and StringToTag still answers 6, while the user tag's own number also
    // maps to "Player". Repeated empty names are expected from unused entries and stay quiet here.
    if (!m_TagsByName->emplace(core::string(name), tag).second && name[0] != '\0')
        LogAlreadyRegistered("Default GameObject Tag: ", name, GetInstanceID());
    if (!m_TagNames->emplace(tag, core::string(name)).second)
        LogAlreadyRegistered("Default GameObject Tag for name: ", name, GetInstanceID());
}

void TagManager::RegisterDefaultLayer(int layer, const char* name)
{
    // A layer outside 0-31 has no slot to name: it is left alone rather than
    // written past the table.
    if (layer < 0 || layer >= kLayerCount)
        return;
    if (name == nullptr)
        name = "";
    if (!m_LayersByName->emplace(core::string(name), layer).second && name[0] != '\0')
        LogAlreadyRegistered("Default GameObject BitMask: ", name, GetInstanceID());
    // An empty slot counts as free. A slot that already has a name keeps it and the clash is
    // logged.
    if (!m_LayerNames[layer].empty())
        LogAlreadyRegistered("Default GameObject BitMask for name: ", name, GetInstanceID());
    else
        m_LayerNames[layer] = name;
}

int TagManager::StringToTag(const char* name) const
{
    // Null is looked up as the empty name, which is found only if an empty tag was registered; an
    // unknown name gives -1.
    auto it = m_TagsByName->find(name != nullptr ? name : "");
    return it != m_TagsByName->end() ? it->second : -1;
}

const core::string& TagManager::TagToString(int tag) const
{
    auto it = m_TagNames->find(tag);
    return it != m_TagNames->end() ? it->second : EmptyString();
}

int TagManager::StringToLayer(const char* name) const
{
    auto it = m_LayersByName->find(name != nullptr ? name : "");
    return it != m_LayersByName->end() ? it->second : -1;
}

const core::string& TagManager::LayerToString(int layer) const
{
    // The unsigned cast turns a negative index into a huge one, so a single comparison rejects
    // both -1 and 32.
    if (static_cast<unsigned>(layer) >= static_cast<unsigned>(kLayerCount))
    {
        ErrorString("Layer index out of bounds");
        return EmptyString();
    }
    return m_LayerNames[layer];
}

// ---------------------------------------------------------------------------
// Sorting layers

int TagManager::FindSortingLayerByUniqueID(UInt32 id) const
{
    // Searches from the front, so with duplicate IDs the earliest entry wins.
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == id)
            return static_cast<int>(i);
    }
    return -1;
}

int TagManager::FindSortingLayerByName(const char* name) const
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        // The lookups by name below turn null and empty names away before they get here.
        if (m_SortingLayers[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

UInt32 TagManager::GetSortingLayerUniqueIDFromIndex(int index) const
{
    // An index outside the list reads no layer: 0, the default layer's id.
    if (index < 0 || index >= GetSortingLayerCount())
        return 0;
    return m_SortingLayers[index].uniqueID;
}

const core::string& TagManager::GetSortingLayerNameFromUniqueID(UInt32 id) const
{
    // ID 0 answers "Default" without a search, whatever name the stored entry with that ID
    // carries.
    if (id == 0)
        return DefaultSortingLayerName();
    const int index = FindSortingLayerByUniqueID(id);
    return index >= 0 ? m_SortingLayers[index].name : UnknownSortingLayerName();
}

const core::string& TagManager::GetSortingLayerNameFromValue(int value) const
{
    // Values are positions relative to the default layer. With five layers and the default at
    // index 2, value -1 is index 1, values run from -2 to 2, and 3 gives index 5, which is out of
    // range.
    const int index = value + m_DefaultSortingLayerIndex;
    if (index < 0 || index >= GetSortingLayerCount())
        return UnknownSortingLayerName();
    return m_SortingLayers[index].name;
}

UInt32 TagManager::GetSortingLayerUniqueIDFromValue(int value) const
{
    const int index = value + m_DefaultSortingLayerIndex;
    if (index < 0 || index >= GetSortingLayerCount())
        return 0;
    return m_SortingLayers[index].uniqueID;
}

UInt32 TagManager::GetSortingLayerUniqueIDFromName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    const int index = FindSortingLayerByName(name);
    // An unknown name gives 0, the same answer as the default layer, so the result alone cannot
    // tell the two apart.
    return index >= 0 ? m_SortingLayers[index].uniqueID : 0;
}

int TagManager::GetSortingLayerValueFromUniqueID(UInt32 id) const
{
    if (id == 0)
        return 0;
    const int index = FindSortingLayerByUniqueID(id);
    // The reverse of the lookup by value: with the default at index 2, the layer at index 0 has
    // value -2. An unknown ID sorts with the default layer.
    return index >= 0 ? index - m_DefaultSortingLayerIndex : 0;
}

int TagManager::GetSortingLayerValueFromName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    const int index = FindSortingLayerByName(name);
    return index >= 0 ? index - m_DefaultSortingLayerIndex : 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(UInt32 id) const
{
    return id == 0 || FindSortingLayerByUniqueID(id) >= 0;
}

// Makes sure a layer with ID 0 exists before its index is taken, so the index is never -1. A
// stored list A, B without it becomes Default, A, B, which gives A the value 1 and B the value 2.
void TagManager::FinishSortingLayers()
{
    if (FindSortingLayerByUniqueID(0) < 0)
    {
        SortingLayerEntry entry;
        entry.name = "Default";
        entry.uniqueID = 0;
        m_SortingLayers.insert(m_SortingLayers.begin(), entry);
    }
    m_DefaultSortingLayerIndex = FindSortingLayerByUniqueID(0);
}

// ---------------------------------------------------------------------------
// Serialization

template <class TransferFunction> void TagManager::TransferTags(TransferFunction& transfer)
{
    dynamic_array<core::string> tags(kMemTempAlloc);
    if constexpr (TransferFunction::kIsReading)
    {
        // Without the field, only the built-in tags registered by Reset remain.
        if (!TransferIfPresent(transfer, tags, "tags"))
            return;
        // Tag numbers are not stored; an entry's position in the list gives its number, counted
        // from kFirstUserTag.
        for (size_t i = 0; i < tags.size(); ++i)
            RegisterDefaultTag(kFirstUserTag + static_cast<int>(i), tags[i].c_str());
    }
    else
    {
        const bool skipEmpty = (transfer.GetFlags() & kSerializeForFile) != 0;
        // Only the user range is written, since built-in tags come from Reset. The walk relies on
        // the map being ordered by number.
        for (auto it = m_TagNames->lower_bound(kFirstUserTag); it != m_TagNames->end() && it->first <= kLastUserTag;
             ++it)
        {
            if (skipEmpty && it->second.empty())
                continue;
            tags.push_back(it->second);
        }
        transfer.Transfer(tags, "tags");
    }
}

template <class TransferFunction> void TagManager::TransferLayers(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // This form can be met only through the type-tree reader, so the other transfers go
        // straight to the list below.
        if (transfer.IsStoredVersion(kSeparateLayerFieldsVersion))
        {
            for (int i = 0; i < kLayerCount; ++i)
            {
                char field[32];
                // The number in the field name is the slot itself; it does not start again at zero
                // for the user layers.
                snprintf(field, sizeof(field), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
                core::string name;
                // The field is transferred before the slot is tested, so built-in names are read
                // too and then dropped in favour of those from Reset.
                if (TransferIfPresent(transfer, name, field) && i >= kFirstUserLayer)
                    RegisterDefaultLayer(i, name.c_str());
            }
            return;
        }
    }

    dynamic_array<core::string> layers(kMemTempAlloc);
    // Writing stores all the slots, empty ones included, so that each name's position remains its
    // layer number.
    layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
    transfer.Transfer(layers, "layers");
    if constexpr (TransferFunction::kIsReading)
    {
        // A shorter list leaves the remaining slots empty, and entries past the last slot are
        // ignored.
        const int stored = layers.size() < size_t(kLayerCount) ? static_cast<int>(layers.size()) : kLayerCount;
        for (int i = kFirstUserLayer; i < stored; ++i)
            RegisterDefaultLayer(i, layers[i].c_str());
    }
}

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kCurrentVersion);
    // The manager refers to no objects.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        // Registration keeps existing entries, so without this reset old user names would survive
        // and the stored ones would be logged as duplicates.
        if constexpr (TransferFunction::kIsReading)
            Reset();
        TransferTags(transfer);
        TransferLayers(transfer);
        if constexpr (TransferFunction::kIsReading)
        {
            // Read into a fresh list rather than over the default entry from Reset. If nothing
            // arrives, the swap leaves the list empty and FinishSortingLayers restores the default
            // layer.
            dynamic_array<SortingLayerEntry> sortingLayers(kMemResource);
            transfer.Transfer(sortingLayers, "m_SortingLayers");
            m_SortingLayers.swap(sortingLayers);
            FinishSortingLayers();
        }
        else
            transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)

TagManager* GetTagManagerPtr()
{
    // Null until the slot is filled, and also when it holds a manager of another class, so the
    // cast below is reached only with a matching object.
    GameManager* manager = GetManagerFromTable(kTagManager);
    if (manager == nullptr || !manager->Is<TagManager>())
        return nullptr;
    return static_cast<TagManager*>(manager);
}

// Requires the tag manager to be loaded, as the pointer is dereferenced without a test. Code that
// may run earlier asks GetTagManagerPtr and checks for null.
TagManager& GetTagManager()
{
    return *GetTagManagerPtr();
}
