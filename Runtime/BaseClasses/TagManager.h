#pragma once

#include <functional>
#include <map>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/strings/CoreString.h"

// One sorting layer: its name and its id (0 is "Default"). The flag is kept
// with the entry in memory only.
struct SortingLayerEntry
{
    DECLARE_SERIALIZE(SortingLayerEntry)

    core::string name;
    UInt32 uniqueID = 1;
    bool flag = false;
};

template <class TransferFunction> void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    transfer.Align();
    TRANSFER(uniqueID);
    transfer.Align();
}

// The project's tags (the 16-bit values game objects carry), the names of
// the 32 layers and the ordered sorting layers. Built-in defaults are
// restored before every load; names and numbers convert both ways.
class TagManager : public GlobalGameManager
{
    REGISTER_CLASS(TagManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::map<core::string, int, std::less<>, LabelAllocator<std::pair<const core::string, int>, kMemResource>>
        NameToNumberMap;
    typedef std::map<int, core::string, std::less<>, LabelAllocator<std::pair<const int, core::string>, kMemResource>>
        NumberToNameMap;

    static constexpr int kLayerCount = 32;
    // The first user layer; layers below it keep their built-in names.
    static constexpr int kFirstUserLayer = 8;
    // User tags are 20000 + their position in the stored list; only values
    // up to 30000 are written back.
    static constexpr int kFirstUserTag = 20000;
    static constexpr int kLastUserTag = 30000;

    TagManager(MemoryLabel label, ObjectCreationMode mode);
    ~TagManager() override;

    void Reset() override;
    bool SkipInReferenceScan() const override { return true; }

    // Registration: the first registration of a name or number wins; later
    // ones are logged.
    void RegisterDefaultTag(int tag, const char* name);
    void RegisterDefaultLayer(int layer, const char* name);

    // -1 when the name is no tag.
    int StringToTag(const char* name) const;
    // The empty string for a value without a name.
    const core::string& TagToString(int tag) const;
    // -1 when the name is no layer.
    int StringToLayer(const char* name) const;
    // The empty string (and an error) outside 0-31.
    const core::string& LayerToString(int layer) const;

    // Sorting layers: by position (index), by id, and by value (index minus
    // the position of "Default").
    int GetSortingLayerCount() const { return static_cast<int>(m_SortingLayers.size()); }
    UInt32 GetSortingLayerUniqueIDFromIndex(int index) const;
    const core::string& GetSortingLayerNameFromUniqueID(UInt32 id) const;
    const core::string& GetSortingLayerNameFromValue(int value) const;
    UInt32 GetSortingLayerUniqueIDFromValue(int value) const;
    UInt32 GetSortingLayerUniqueIDFromName(const char* name) const;
    int GetSortingLayerValueFromUniqueID(UInt32 id) const;
    int GetSortingLayerValueFromName(const char* name) const;
    bool IsSortingLayerUniqueIDValid(UInt32 id) const;
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }

private:
    void ClearAll();
    // Puts a "Default" entry (id 0) in front when none is there, then finds
    // the position of "Default".
    void FinishSortingLayers();
    // The index of the first entry with the id or the name, or -1.
    int FindSortingLayerByUniqueID(UInt32 id) const;
    int FindSortingLayerByName(const char* name) const;

    template <class TransferFunction> void TransferTags(TransferFunction& transfer);
    template <class TransferFunction> void TransferLayers(TransferFunction& transfer);

    NameToNumberMap* m_TagsByName;
    NumberToNameMap* m_TagNames;
    MemoryLabel m_MapLabel;
    NameToNumberMap* m_LayersByName;
    core::string m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

// The manager of slot 2; null before it is loaded.
TagManager* GetTagManagerPtr();
// The manager of slot 2; only after it is loaded.
TagManager& GetTagManager();
