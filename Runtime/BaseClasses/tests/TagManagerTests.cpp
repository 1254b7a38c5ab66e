#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/tests/BaseClassesTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "tests/support/LogCapture.h"

namespace
{
// The stored form, encoded independently of the transfer code.
struct StoredTagManager
{
    std::vector<std::string> tags;
    std::vector<std::string> layers;
    std::vector<std::pair<std::string, UInt32>> sortingLayers;

    static void PutInt(std::vector<UInt8>& out, UInt32 value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<UInt8>(value >> (8 * i)));
    }
    static void PutString(std::vector<UInt8>& out, const std::string& text)
    {
        PutInt(out, static_cast<UInt32>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        while (out.size() % 4 != 0)
            out.push_back(0);
    }
    std::vector<UInt8> Encode() const
    {
        std::vector<UInt8> out;
        PutInt(out, static_cast<UInt32>(tags.size()));
        for (const std::string& tag : tags)
            PutString(out, tag);
        PutInt(out, static_cast<UInt32>(layers.size()));
        for (const std::string& layer : layers)
            PutString(out, layer);
        PutInt(out, static_cast<UInt32>(sortingLayers.size()));
        for (const auto& entry : sortingLayers)
        {
            PutString(out, entry.first);
            PutInt(out, entry.second);
        }
        return out;
    }
};

// The 32 layer names after a reset.
std::vector<std::string> DefaultLayerNames()
{
    std::vector<std::string> names(32);
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

class TagManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        manager = CreateObject<TagManager>();
        ASSERT_NE(nullptr, manager);
    }
    void TearDown() override { Object::Delete(manager); }

    void Read(const std::vector<UInt8>& data)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        bytes.assign(data.begin(), data.end());
        MemoryCacheReader cache(bytes);
        BinaryReadTransfer reader;
        reader.GetReader().Init(cache, 0, bytes.size());
        static_cast<Object*>(manager)->TransferRead(reader);
    }
    std::vector<UInt8> Write(SInt32 flags = 0)
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer(flags);
        writer.GetWriter().Init(sink);
        static_cast<Object*>(manager)->TransferWrite(writer);
        EXPECT_TRUE(writer.GetWriter().CompleteWriting());
        return std::vector<UInt8>(bytes.begin(), bytes.end());
    }
    void ReadStored(const StoredTagManager& stored) { Read(stored.Encode()); }

    TagManager* manager = nullptr;
};
} // namespace

TEST_F(TagManagerTest, ResetRegistersTheBuiltInNames)
{
    EXPECT_TRUE(manager->Is<GlobalGameManager>());
    EXPECT_TRUE(TypeOf<TagManager>()->isSealed);
    EXPECT_EQ(78, TypeOf<TagManager>()->persistentTypeID);
    EXPECT_TRUE(manager->SkipInReferenceScan());

    struct TagCase
    {
        const char* name;
        int value;
    };
    const TagCase tags[] = {{"Untagged", 0}, {"Respawn", 1},        {"Finish", 2}, {"EditorOnly", 3}, {"MainCamera", 5},
                            {"Player", 6},   {"GameController", 7}, {"Enemy", -1}, {"", -1}};
    for (const TagCase& c : tags)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, manager->StringToTag(c.name));
        if (c.value >= 0)
        {
            EXPECT_EQ(std::string(c.name), manager->TagToString(c.value).c_str());
        }
    }
    EXPECT_TRUE(manager->TagToString(4).empty());
    EXPECT_TRUE(manager->TagToString(20000).empty());

    const std::vector<std::string> layers = DefaultLayerNames();
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(layers[i], manager->LayerToString(i).c_str()) << i;
    EXPECT_EQ(2, manager->StringToLayer("Ignore Raycast"));
    EXPECT_EQ(4, manager->StringToLayer("Water"));
    EXPECT_EQ(-1, manager->StringToLayer("water"));
    EXPECT_EQ(-1, manager->StringToLayer(""));

    EXPECT_EQ(1, manager->GetSortingLayerCount());
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromIndex(0));
    EXPECT_STREQ("Default", manager->GetSortingLayerNameFromValue(0).c_str());
    EXPECT_EQ(0, manager->GetDefaultSortingLayerIndex());
}

TEST_F(TagManagerTest, LayerIndexOutsideTheRangeIsAnError)
{
    for (int layer : {32, -1, 1000})
    {
        LogCapture log;
        EXPECT_TRUE(manager->LayerToString(layer).empty());
        EXPECT_EQ(1, log.CountMessages("Layer index out of bounds", kLogTypeError)) << layer;
    }
}

TEST_F(TagManagerTest, FirstRegistrationWinsAndLaterOnesAreLogged)
{
    LogCapture log;
    manager->RegisterDefaultTag(9, "Player");
    EXPECT_EQ(1, log.CountMessages("Default GameObject Tag: Player already registered", kLogTypeLog));
    EXPECT_EQ(6, manager->StringToTag("Player"));
    EXPECT_STREQ("Player", manager->TagToString(9).c_str());

    manager->RegisterDefaultTag(6, "Hero");
    EXPECT_EQ(1, log.CountMessages("Default GameObject Tag for name: Hero already registered", kLogTypeLog));
    EXPECT_STREQ("Player", manager->TagToString(6).c_str());
    EXPECT_EQ(6, manager->StringToTag("Hero"));

    // A repeated empty name is not worth a message.
    manager->RegisterDefaultTag(20, "");
    manager->RegisterDefaultTag(21, "");
    EXPECT_EQ(20, manager->StringToTag(""));

    manager->RegisterDefaultLayer(9, "UI");
    EXPECT_EQ(1, log.CountMessages("Default GameObject BitMask: UI already registered", kLogTypeLog));
    EXPECT_STREQ("UI", manager->LayerToString(9).c_str());
    EXPECT_EQ(5, manager->StringToLayer("UI"));
    manager->RegisterDefaultLayer(9, "Other");
    EXPECT_EQ(1, log.CountMessages("Default GameObject BitMask for name: Other already registered", kLogTypeLog));
    EXPECT_STREQ("UI", manager->LayerToString(9).c_str());
    EXPECT_EQ(4u, log.messages.size());
}

TEST_F(TagManagerTest, UserTagsFollowTheFileOrderAndAreWrittenBack)
{
    StoredTagManager stored;
    stored.tags = {"Enemy", "Pickup"};
    stored.layers = DefaultLayerNames();
    stored.sortingLayers = {{"Default", 0}};
    ReadStored(stored);
    EXPECT_EQ(20000, manager->StringToTag("Enemy"));
    EXPECT_EQ(20001, manager->StringToTag("Pickup"));
    EXPECT_EQ(stored.Encode(), Write());

    // A later load starts from the defaults again.
    stored.tags = {"Boss"};
    ReadStored(stored);
    EXPECT_EQ(-1, manager->StringToTag("Enemy"));
    EXPECT_EQ(20000, manager->StringToTag("Boss"));
}

TEST_F(TagManagerTest, WritingForAFileLeavesEmptyTagNamesOut)
{
    manager->RegisterDefaultTag(20000, "A");
    manager->RegisterDefaultTag(20001, "");
    manager->RegisterDefaultTag(20002, "C");
    manager->RegisterDefaultTag(30001, "TooHigh");
    manager->RegisterDefaultTag(19999, "TooLow");

    StoredTagManager expected;
    expected.layers = DefaultLayerNames();
    expected.sortingLayers = {{"Default", 0}};
    expected.tags = {"A", "", "C"};
    EXPECT_EQ(expected.Encode(), Write(0));
    expected.tags = {"A", "C"};
    EXPECT_EQ(expected.Encode(), Write(kSerializeForFile));
}

TEST_F(TagManagerTest, LoadedLayersKeepBuiltInNamesAndRegisterUserLayers)
{
    StoredTagManager stored;
    stored.layers = DefaultLayerNames();
    stored.layers[2] = "Renamed";
    stored.layers[9] = "Water";
    stored.layers[12] = "Terrain";
    stored.sortingLayers = {{"Default", 0}};
    LogCapture log;
    ReadStored(stored);
    EXPECT_STREQ("Ignore Raycast", manager->LayerToString(2).c_str());
    EXPECT_EQ(-1, manager->StringToLayer("Renamed"));
    EXPECT_EQ(1, log.CountMessages("Default GameObject BitMask: Water already registered", kLogTypeLog));
    EXPECT_STREQ("Water", manager->LayerToString(9).c_str());
    EXPECT_EQ(4, manager->StringToLayer("Water"));
    EXPECT_EQ(12, manager->StringToLayer("Terrain"));
    // The empty name belongs to the first user layer registered with it.
    EXPECT_EQ(8, manager->StringToLayer(""));
}

TEST_F(TagManagerTest, StoredLayerCountsOtherThanThirtyTwo)
{
    struct Case
    {
        size_t count;
        int lastRegistered;
    };
    const Case cases[] = {{10, 9}, {40, 31}, {0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        StoredTagManager stored;
        for (size_t i = 0; i < c.count; ++i)
            stored.layers.push_back("L" + std::to_string(i));
        stored.sortingLayers = {{"Default", 0}};
        ReadStored(stored);
        for (int i = 8; i < 32; ++i)
        {
            const std::string expected = i <= c.lastRegistered ? "L" + std::to_string(i) : "";
            EXPECT_EQ(expected, manager->LayerToString(i).c_str()) << i;
        }
        EXPECT_STREQ("Default", manager->LayerToString(0).c_str());
    }
}

TEST_F(TagManagerTest, DefaultSortingLayerIsInsertedWhenMissing)
{
    StoredTagManager stored;
    stored.layers = DefaultLayerNames();
    stored.sortingLayers = {{"Back", 123}, {"Front", 456}};
    ReadStored(stored);
    ASSERT_EQ(3, manager->GetSortingLayerCount());
    EXPECT_EQ(0, manager->GetDefaultSortingLayerIndex());
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromIndex(0));
    EXPECT_STREQ("Default", manager->GetSortingLayerNameFromValue(0).c_str());
    EXPECT_EQ(1, manager->GetSortingLayerValueFromUniqueID(123));
    EXPECT_EQ(2, manager->GetSortingLayerValueFromUniqueID(456));
    EXPECT_EQ(2, manager->GetSortingLayerValueFromName("Front"));
    EXPECT_EQ(0, manager->GetSortingLayerValueFromUniqueID(0));
    EXPECT_FALSE(manager->GetSortingLayers()[1].flag);
}

TEST_F(TagManagerTest, SortingLayerConversionsAroundDefault)
{
    StoredTagManager stored;
    stored.layers = DefaultLayerNames();
    stored.sortingLayers = {{"Back", 7}, {"Zero", 0}, {"Front", 9}};
    ReadStored(stored);
    EXPECT_EQ(1, manager->GetDefaultSortingLayerIndex());

    EXPECT_EQ(-1, manager->GetSortingLayerValueFromUniqueID(7));
    EXPECT_EQ(1, manager->GetSortingLayerValueFromUniqueID(9));
    EXPECT_EQ(0, manager->GetSortingLayerValueFromUniqueID(55));
    EXPECT_EQ(-1, manager->GetSortingLayerValueFromName("Back"));
    EXPECT_EQ(0, manager->GetSortingLayerValueFromName(""));
    EXPECT_EQ(0, manager->GetSortingLayerValueFromName("Missing"));

    EXPECT_STREQ("Back", manager->GetSortingLayerNameFromValue(-1).c_str());
    EXPECT_STREQ("Zero", manager->GetSortingLayerNameFromValue(0).c_str());
    EXPECT_STREQ("<unknown layer>", manager->GetSortingLayerNameFromValue(-2).c_str());
    EXPECT_STREQ("<unknown layer>", manager->GetSortingLayerNameFromValue(2).c_str());

    EXPECT_STREQ("Default", manager->GetSortingLayerNameFromUniqueID(0).c_str());
    EXPECT_STREQ("Front", manager->GetSortingLayerNameFromUniqueID(9).c_str());
    EXPECT_STREQ("<unknown layer>", manager->GetSortingLayerNameFromUniqueID(8).c_str());

    EXPECT_EQ(7u, manager->GetSortingLayerUniqueIDFromValue(-1));
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromValue(5));
    EXPECT_EQ(9u, manager->GetSortingLayerUniqueIDFromName("Front"));
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromName(""));
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromName("Missing"));

    EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(0));
    EXPECT_TRUE(manager->IsSortingLayerUniqueIDValid(7));
    EXPECT_FALSE(manager->IsSortingLayerUniqueIDValid(8));
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromIndex(3));
}

TEST_F(TagManagerTest, DamagedDataLeavesTheDefaults)
{
    StoredTagManager stored;
    stored.tags = {"Enemy"};
    stored.layers = DefaultLayerNames();
    stored.sortingLayers = {{"Back", 7}};
    std::vector<UInt8> bytes = stored.Encode();
    // A tag count far beyond the data.
    std::vector<UInt8> huge = bytes;
    huge[0] = 0xFF;
    huge[1] = 0xFF;
    huge[2] = 0xFF;
    huge[3] = 0x7F;
    Read(huge);
    EXPECT_EQ(-1, manager->StringToTag("Enemy"));
    EXPECT_EQ(6, manager->StringToTag("Player"));
    EXPECT_GE(manager->GetSortingLayerCount(), 1);
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromValue(0));

    // Cut short in the middle of the layers.
    std::vector<UInt8> cut(bytes.begin(), bytes.begin() + 24);
    Read(cut);
    EXPECT_STREQ("Water", manager->LayerToString(4).c_str());
    EXPECT_EQ(0u, manager->GetSortingLayerUniqueIDFromValue(0));
}

namespace
{
// The older stored form: one field per layer name.
struct StoredVersion1
{
    std::vector<core::string> tags;
    core::string layers[32];
    std::vector<SortingLayerEntry> m_SortingLayers;
    bool withTags = true;
    int presentLayers = 32;

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        if (withTags)
            transfer.Transfer(tags, "tags");
        for (int i = 0; i < presentLayers; ++i)
        {
            char name[32];
            snprintf(name, sizeof(name), i < 8 ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], name);
        }
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
};

template <class Stored> void ReadThroughTypeTree(Stored& stored, Object& target)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        writer.TransferRoot(stored);
        ASSERT_TRUE(writer.GetWriter().CompleteWriting());
    }
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    target.TransferSafeRead(reader);
}
} // namespace

TEST_F(TagManagerTest, TypeTreeReaderAcceptsSeparateLayerFields)
{
    StoredVersion1 stored;
    stored.tags.push_back(core::string("Enemy"));
    stored.layers[3] = "NotBuiltIn";
    stored.layers[8] = "Ground";
    stored.layers[31] = "Last";
    SortingLayerEntry entry;
    entry.name = "Back";
    entry.uniqueID = 4;
    stored.m_SortingLayers.push_back(entry);
    ReadThroughTypeTree(stored, *manager);
    EXPECT_EQ(20000, manager->StringToTag("Enemy"));
    EXPECT_TRUE(manager->LayerToString(3).empty());
    EXPECT_STREQ("Ground", manager->LayerToString(8).c_str());
    EXPECT_STREQ("Last", manager->LayerToString(31).c_str());
    ASSERT_EQ(2, manager->GetSortingLayerCount());
    EXPECT_EQ(4u, manager->GetSortingLayerUniqueIDFromValue(1));

    // Missing fields register nothing.
    StoredVersion1 sparse;
    sparse.withTags = false;
    sparse.presentLayers = 10;
    sparse.layers[9] = "Nine";
    ReadThroughTypeTree(sparse, *manager);
    EXPECT_EQ(-1, manager->StringToTag("Enemy"));
    EXPECT_STREQ("Nine", manager->LayerToString(9).c_str());
    EXPECT_TRUE(manager->LayerToString(31).empty());
    EXPECT_EQ(1, manager->GetSortingLayerCount());
}

TEST_F(TagManagerTest, TypeTreeOfTheCurrentVersionReadsBack)
{
    manager->RegisterDefaultTag(20000, "Enemy");
    manager->RegisterDefaultLayer(8, "Ground");
    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("TagManager", root.Type());
    EXPECT_EQ(2, root.Node().m_Version);
    const char* names[] = {"tags", "layers", "m_SortingLayers"};
    TypeTreeIterator field = root.FirstChild();
    for (const char* name : names)
    {
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(name, field.Name());
        field = field.NextSibling();
    }
    TypeTreeIterator entry = root.LastChild().FirstChild().LastChild();
    EXPECT_STREQ("SortingLayerEntry", entry.Type());
    EXPECT_STREQ("name", entry.FirstChild().Name());
    EXPECT_STREQ("uniqueID", entry.LastChild().Name());
    EXPECT_STREQ("unsigned int", entry.LastChild().Type());

    std::vector<UInt8> data = Write();
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    TagManager* copy = CreateObject<TagManager>();
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    static_cast<Object*>(copy)->TransferSafeRead(reader);
    EXPECT_EQ(20000, copy->StringToTag("Enemy"));
    EXPECT_EQ(8, copy->StringToLayer("Ground"));
    Object::Delete(copy);
}

TEST_F(TagManagerTest, ReachedThroughItsManagerSlot)
{
    SetManagerPtrInContext(kTagManager, nullptr);
    EXPECT_EQ(nullptr, GetTagManagerPtr());
    SetManagerPtrInContext(kTagManager, manager);
    EXPECT_EQ(manager, GetTagManagerPtr());
    EXPECT_EQ(manager, &GetTagManager());
    SetManagerPtrInContext(kTagManager, nullptr);
}
