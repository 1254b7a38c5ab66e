// A blob-owning asset written into serialized files by the project's writer
// (both byte orders, with and without type trees) and loaded back as an
// object, so each of the three readers runs on a real file.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/tests/BlobTestRecords.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace BlobAssetFileTests
{
class TestBlobAsset : public NamedObject
{
    REGISTER_CLASS(TestBlobAsset, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    TestBlobAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), arena(4096, label) {}

    // Holds what a load creates for the three roots below, so these pointers are not freed one by
    // one. In the test's source object, table points outside it.
    ossira::memory::ChainedAllocator arena;
    BlobTestRecords::TestRoot* records = nullptr;
    UInt32 recordsSize = 0;
    ossira::ValueArrayConstant* table = nullptr;
    UInt32 tableSize = 0;
    ossira::ValueArray* root = nullptr;
    UInt32 rootSize = 0;
    UInt32 tail = 0;
};

// Used for both writing and reading. Files without type trees carry no field names, so there the
// order of these calls is the layout. The records come first, which makes their block the arena's
// first one, as the test checks.
template <class TransferFunction> void TestBlobAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    ossira::TransferBlobRoot(transfer, arena, records, "m_Records", recordsSize, "m_RecordsSize");
    ossira::TransferBlobRoot(transfer, arena, table, "m_Table", tableSize, "m_TableSize");
    ossira::TransferBlobRoot(transfer, arena, root, "m_Values", rootSize, "m_ValuesSize");
    // Comes after the blobs on purpose: a reader that consumed too much or too little of them
    // would get a wrong number here.
    transfer.Transfer(tail, "m_Tail");
}
IMPLEMENT_OBJECT_SERIALIZE(TestBlobAsset)

class BlobAssetFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<TestBlobAsset>(registry, 9310); });
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the manager goes while the object world is still running.
        CleanupPersistentManager();
        StopObjectWorld();
    }
};

TEST_F(BlobAssetFileTest, LoadsFromBothByteOrdersWithAndWithoutTypeTrees)
{
    TempFolder folder;
    ScopedObject<TestBlobAsset> source;
    // Each entry is an ID, a type and an index among the values of that type. The trigger has
    // index 1 because triggers share the bool array, where the bool holds slot 0; hence the bool
    // count of 2 below.
    std::vector<ossira::ValueConstant> entries = {{1, ossira::kPositionType, 0}, {2, ossira::kQuaternionType, 0},
                                                  {3, ossira::kFloatType, 0},    {4, ossira::kIntType, 0},
                                                  {5, ossira::kBoolType, 0},     {6, ossira::kTriggerType, 1}};
    ossira::ValueArrayConstant constant;
    constant.m_Count = static_cast<UInt32>(entries.size());
    // Borrows the vector's storage, so entries must stay alive and unchanged in size as long as
    // constant is used.
    constant.m_ValueArray = entries.data();
    source->root = ossira::ValueArrayCreate(&constant, source->arena);
    source->root->m_PositionValues[0] = ossira::math::float3(1, -2, 3);
    source->root->m_QuaternionValues[0] = ossira::math::float4(0, 0.6f, 0, 0.8f);
    source->root->m_FloatValues[0] = 2.5f;
    source->root->m_IntValues[0] = -9;
    // Sets the trigger's slot and leaves the bool at slot 0 false, so mixing up the two would show
    // after loading.
    source->root->m_BoolValues[1] = true;
    source->rootSize = 256;
    source->records = BlobTestRecords::MakeFilledRoot(source->arena);
    // Comes back as the capacity of the loaded arena's first block, so it must be large enough for
    // the filled records.
    source->recordsSize = 2000;
    source->table = &constant;
    // Its four bytes read differently in reverse, so a missed byte swap would change the number.
    source->tail = 0xC0FFEE;

    int file = 0;
    for (bool bigEndian : {false, true})
        for (bool typeTrees : {true, false})
        {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") +
                         (typeTrees ? ", type trees" : ", no type trees"));
            SerializedFileWriterSettings settings;
            settings.bigEndian = bigEndian;
            settings.enableTypeTree = typeTrees;
            // A new name for each form, so a lookup by path cannot return an object loaded from an
            // earlier file.
            const std::string path = folder.path() + "/blob" + std::to_string(file++) + ".assets";
            ASSERT_TRUE(WriteObjectsToFile(path.c_str(), {{1, &*source}}, settings));

            // Opened after the write, so it holds messages from loading only.
            LogCapture log;
            const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
            Object* object = PPtr<Object>::Dereference(id);
            ASSERT_NE(nullptr, object);
            ASSERT_TRUE(object->Is<TestBlobAsset>());
            TestBlobAsset* loaded = static_cast<TestBlobAsset*>(object);
            EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
            ASSERT_NE(nullptr, loaded->root);
            EXPECT_EQ(256u, loaded->rootSize);
            // Each reader reserved the stored size as a block before the root.
            EXPECT_EQ(2000u, loaded->arena.GetFirstBlock()->capacity);
            // The root sits at the very start of the block, so the space was reserved before
            // anything was allocated from it.
            EXPECT_EQ(reinterpret_cast<UInt8*>(loaded->records), loaded->arena.GetFirstBlock()->dataStart);
            ASSERT_NE(nullptr, loaded->records);
            BlobTestRecords::ExpectFilled(*loaded->records);
            ASSERT_NE(nullptr, loaded->table);
            ASSERT_EQ(6u, loaded->table->m_Count);
            EXPECT_EQ(ossira::kTriggerType, loaded->table->m_ValueArray[5].m_Type);
            EXPECT_EQ(1u, loaded->table->m_ValueArray[5].m_Index);
            // Written from a float3 and compared as a float4: the fourth component must load as 0.
            EXPECT_EQ(ossira::math::float4(1, -2, 3, 0), loaded->root->m_PositionValues[0]);
            EXPECT_EQ(ossira::math::float4(0, 0.6f, 0, 0.8f), loaded->root->m_QuaternionValues[0]);
            EXPECT_EQ(2.5f, loaded->root->m_FloatValues[0]);
            EXPECT_EQ(-9, loaded->root->m_IntValues[0]);
            ASSERT_EQ(2u, loaded->root->m_BoolCount);
            EXPECT_FALSE(loaded->root->m_BoolValues[0]);
            EXPECT_TRUE(loaded->root->m_BoolValues[1]);
            EXPECT_EQ(0xC0FFEEu, loaded->tail);
            Object::Delete(object);
        }
    // The table is a local declared after source, so it is destroyed first. Clearing the pointer
    // keeps source from holding a dangling one while it is destroyed.
    source->table = nullptr;
}
} // namespace BlobAssetFileTests
