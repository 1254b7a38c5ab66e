#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/tests/BaseClassesTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"

namespace
{
class NamedObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        asset = CreateObject<TestNamedAsset>();
        ASSERT_NE(nullptr, asset);
    }
    void TearDown() override { Object::Delete(asset); }

    dynamic_array<UInt8> Write()
    {
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        static_cast<Object*>(asset)->TransferWrite(writer);
        EXPECT_TRUE(writer.GetWriter().CompleteWriting());
        return bytes;
    }

    TestNamedAsset* asset = nullptr;
};

// The expected bytes, built independently: little- or big-endian length,
// the characters, zero padding to a multiple of 4.
std::vector<UInt8> EncodeName(const std::string& name, bool bigEndian)
{
    std::vector<UInt8> out;
    const UInt32 length = static_cast<UInt32>(name.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<UInt8>(length >> (bigEndian ? 24 - 8 * i : 8 * i)));
    out.insert(out.end(), name.begin(), name.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
    return out;
}
} // namespace

TEST_F(NamedObjectTest, StartsWithTheEmptyNameAndAnswersItsOwnRecord)
{
    ASSERT_NE(nullptr, asset->GetName());
    EXPECT_STREQ("", asset->GetName());
    EXPECT_TRUE(asset->Is<NamedObject>());
    EXPECT_TRUE(asset->Is<EditorExtension>());
    const TypeRecord* record = GetTypeRegistry()->FindTypeByName("NamedObject");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(130, record->persistentTypeID);
    EXPECT_TRUE(record->isAbstract);
}

TEST_F(NamedObjectTest, SetNameKeepsAnEqualNameAndReplacesADifferentOne)
{
    Object* object = asset;
    object->SetName("Crate");
    const char* first = object->GetName();
    EXPECT_STREQ("Crate", first);

    // An equal text from another buffer keeps the very same text.
    std::string same = "Crate";
    object->SetName(same.c_str());
    EXPECT_EQ(first, object->GetName());

    object->SetName("Barrel");
    EXPECT_STREQ("Barrel", object->GetName());
    object->SetName("");
    EXPECT_STREQ("", object->GetName());
}

TEST_F(NamedObjectTest, NameIsWrittenPaddedAndReadBack)
{
    struct Case
    {
        const char* name;
        size_t size;
    };
    const Case cases[] = {{"", 4}, {"a", 8}, {"abcd", 8}, {"abcde", 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        asset->SetName(c.name);
        dynamic_array<UInt8> bytes = Write();
        ASSERT_EQ(c.size, bytes.size());
        const std::vector<UInt8> expected = EncodeName(c.name, false);
        EXPECT_EQ(expected, std::vector<UInt8>(bytes.begin(), bytes.end()));

        TestNamedAsset* copy = CreateObject<TestNamedAsset>();
        copy->SetName("previous");
        MemoryCacheReader cache(bytes);
        BinaryReadTransfer reader;
        reader.GetReader().Init(cache, 0, bytes.size());
        static_cast<Object*>(copy)->TransferRead(reader);
        EXPECT_EQ(bytes.size(), reader.GetReader().End());
        // Even an empty stored name replaces the current one.
        EXPECT_STREQ(c.name, copy->GetName());

        const std::vector<UInt8> big = EncodeName(c.name, true);
        dynamic_array<UInt8> bigBytes(kMemTempAlloc);
        bigBytes.assign(big.begin(), big.end());
        MemoryCacheReader bigCache(bigBytes);
        SwappedBinaryReadTransfer swapped;
        swapped.GetReader().Init(bigCache, 0, bigBytes.size());
        copy->SetName("previous");
        static_cast<Object*>(copy)->TransferReadSwapped(swapped);
        EXPECT_STREQ(c.name, copy->GetName());
        Object::Delete(copy);
    }
}

TEST_F(NamedObjectTest, TypeTreeHoldsTheNameAsAHiddenAlignedString)
{
    TypeTree tree;
    GenerateTypeTree(*static_cast<Object*>(asset), tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("NamedObject", root.Type());
    TypeTreeIterator name = root.FirstChild();
    ASSERT_FALSE(name.IsNull());
    EXPECT_STREQ("m_Name", name.Name());
    EXPECT_STREQ("string", name.Type());
    EXPECT_EQ(1u, name.Node().m_MetaFlag & 1u);
    EXPECT_TRUE(name.NextSibling().IsNull());
    TypeTreeIterator array = name.FirstChild();
    EXPECT_STREQ("Array", array.Name());
    EXPECT_STREQ("size", array.FirstChild().Name());
    EXPECT_STREQ("data", array.LastChild().Name());
    EXPECT_STREQ("char", array.LastChild().Type());
}

TEST_F(NamedObjectTest, TypeTreeReadReplacesTheNameOrKeepsItWhenAbsent)
{
    TypeTree ownTree;
    GenerateTypeTree(*static_cast<Object*>(asset), ownTree, 0);
    asset->SetName("Stored");
    dynamic_array<UInt8> bytes = Write();

    TestNamedAsset* copy = CreateObject<TestNamedAsset>();
    copy->SetName("Kept");
    {
        MemoryCacheReader cache(bytes);
        TypeTreeReadTransfer reader;
        reader.SetupReadTransfer(ownTree.Root(), 0, 0, kMemTempAlloc);
        reader.GetReader().Init(cache, 0, bytes.size());
        static_cast<Object*>(copy)->TransferSafeRead(reader);
        EXPECT_STREQ("Stored", copy->GetName());
    }

    // Stored data of a layout without "m_Name": the name stays.
    TestGlobalManager* fieldless = CreateObject<TestGlobalManager>();
    TypeTree emptyTree;
    GenerateTypeTree(*static_cast<Object*>(fieldless), emptyTree, 0);
    EXPECT_TRUE(emptyTree.Root().FirstChild().IsNull());
    copy->SetName("Kept");
    dynamic_array<UInt8> none(kMemTempAlloc);
    {
        MemoryCacheReader cache(none);
        TypeTreeReadTransfer reader;
        reader.SetupReadTransfer(emptyTree.Root(), 0, 0, kMemTempAlloc);
        reader.GetReader().Init(cache, 0, 0);
        static_cast<Object*>(copy)->TransferSafeRead(reader);
        EXPECT_STREQ("Kept", copy->GetName());
    }
    Object::Delete(fieldless);
    Object::Delete(copy);
}
