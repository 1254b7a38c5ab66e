#include <cstring>

#include "Runtime/SerializedFile/tests/SerializedFileTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

using namespace sfile_test;

namespace
{
class SerializedFileTables : public ::testing::Test
{
protected:
    void SetUp() override { SetUpRegistry(); }
};

// Little-endian (or, with swap, big-endian) bytes of a type entry.
class EntryBytes
{
public:
    explicit EntryBytes(bool swap = false) : m_Swap(swap) {}
    template <class T> EntryBytes& Put(T value)
    {
        UInt8 raw[sizeof(T)];
        memcpy(raw, &value, sizeof(T));
        if (m_Swap)
            std::reverse(raw, raw + sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    EntryBytes& Hash(UInt32 first)
    {
        for (UInt32 i = 0; i < 4; ++i)
            Put<UInt32>(first + i);
        return *this;
    }
    std::vector<UInt8> bytes;

private:
    bool m_Swap;
};

struct EntryRead
{
    bool ok;
    size_t consumed;
    SerializedTypeEntry entry;
    SInt32 raw;
};

EntryRead ReadEntry(const std::vector<UInt8>& bytes, SInt32 version, bool trees, bool swap = false)
{
    EntryRead result;
    result.raw = 0x55;
    const UInt8* cursor = bytes.data();
    result.ok = swap ? SerializedTypeEntry::ReadSwapped(result.entry, version, trees, cursor,
                                                        bytes.data() + bytes.size(), &result.raw)
                     : SerializedTypeEntry::Read(result.entry, version, trees, cursor, bytes.data() + bytes.size(),
                                                 &result.raw);
    result.consumed = static_cast<size_t>(cursor - bytes.data());
    return result;
}
} // namespace

TEST_F(SerializedFileTables, TypeEntryFieldsFollowTheFormatVersion)
{
    {
        const EntryRead r = ReadEntry(EntryBytes().Put<SInt32>(kAssetClassID).bytes, 12, false);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(4u, r.consumed);
        EXPECT_EQ(TypeOf<SFTestAsset>(), r.entry.type);
        EXPECT_EQ(0, r.entry.isStrippedType);
        EXPECT_EQ(-1, r.entry.scriptTypeIndex);
        EXPECT_TRUE(r.entry.scriptID.IsZero());
        EXPECT_TRUE(r.entry.oldTypeHash.IsZero());
    }
    {
        const EntryRead r = ReadEntry(EntryBytes().Put<SInt32>(-5).Hash(10).Hash(20).bytes, 15, false);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(36u, r.consumed);
        EXPECT_EQ(-5, r.raw);
        EXPECT_EQ(nullptr, r.entry.type);
        EXPECT_EQ(10u, r.entry.scriptID.words[0]);
        EXPECT_EQ(23u, r.entry.oldTypeHash.words[3]);
    }
    {
        // Format 16, class 114: stripped byte, script id, hash; the script
        // index keeps its value.
        const EntryRead r = ReadEntry(EntryBytes().Put<SInt32>(114).Put<UInt8>(1).Hash(1).Hash(5).bytes, 16, false);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(37u, r.consumed);
        EXPECT_EQ(1, r.entry.isStrippedType);
        EXPECT_EQ(-1, r.entry.scriptTypeIndex);
        EXPECT_EQ(114, r.entry.GetClassID());
        EXPECT_EQ(0x55, r.raw);
    }
    {
        // Format 17, another class: no script id.
        const EntryRead r =
            ReadEntry(EntryBytes().Put<SInt32>(kAssetClassID).Put<UInt8>(0).Put<SInt16>(3).Hash(7).bytes, 17, false);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(23u, r.consumed);
        EXPECT_EQ(3, r.entry.scriptTypeIndex);
        EXPECT_TRUE(r.entry.scriptID.IsZero());
        EXPECT_EQ(7u, r.entry.oldTypeHash.words[0]);
    }
    {
        // -2 stays -2 from format 16 on: a placeholder, not a script entry.
        const EntryRead r =
            ReadEntry(EntryBytes().Put<SInt32>(-2).Put<UInt8>(0).Put<SInt16>(-1).Hash(7).bytes, 17, false);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(23u, r.consumed);
        ASSERT_NE(nullptr, r.entry.type);
        EXPECT_EQ(-2, r.entry.type->persistentTypeID);
    }
}

TEST_F(SerializedFileTables, UnregisteredClassesShareOnePlaceholder)
{
    const EntryRead a = ReadEntry(EntryBytes().Put<SInt32>(99999).bytes, 12, false);
    const EntryRead b = ReadEntry(EntryBytes().Put<SInt32>(99999).bytes, 12, false);
    ASSERT_NE(nullptr, a.entry.type);
    EXPECT_STREQ("[UNREGISTERED]", a.entry.type->className);
    EXPECT_EQ(a.entry.type, b.entry.type);
    EXPECT_EQ(nullptr, TypeRecordForClassID(-1));
}

TEST_F(SerializedFileTables, SwappedEntryReversesEveryWideField)
{
    const std::vector<UInt8> bytes =
        EntryBytes(true).Put<SInt32>(114).Put<UInt8>(0).Put<SInt16>(2).Hash(0x01020304).Hash(9).bytes;
    EXPECT_EQ(0x00, bytes[0]);
    EXPECT_EQ(0x72, bytes[3]);
    const EntryRead r = ReadEntry(bytes, 17, false, true);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(114, r.entry.GetClassID());
    EXPECT_EQ(2, r.entry.scriptTypeIndex);
    EXPECT_EQ(0x01020304u, r.entry.scriptID.words[0]);
    EXPECT_EQ(12u, r.entry.oldTypeHash.words[3]);
}

TEST_F(SerializedFileTables, CutOffEntriesAndDamagedTreesFail)
{
    const std::vector<UInt8> full = EntryBytes().Put<SInt32>(kAssetClassID).Put<UInt8>(0).Put<SInt16>(3).Hash(7).bytes;
    for (size_t length = 0; length < full.size(); ++length)
    {
        const std::vector<UInt8> cut(full.begin(), full.begin() + length);
        EXPECT_FALSE(ReadEntry(cut, 17, false).ok) << length;
    }
    // A blob tree claiming more nodes than the block holds.
    std::vector<UInt8> tree = EntryBytes().Put<SInt32>(kAssetClassID).Put<SInt32>(3).Put<SInt32>(0).bytes;
    tree.resize(tree.size() + 24, 0);
    const EntryRead r = ReadEntry(tree, 12, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(nullptr, r.entry.typeTree);
}

TEST_F(SerializedFileTables, TypeTableOwnsItsTrees)
{
    SerializedTypeTable table(kMemSerialization);
    ResizeTypeTable(table, 3, SerializedTypeEntry(), true);
    EXPECT_EQ(3u, table.capacity());
    table[2].typeTree = NewWithLabel<TypeTree>(kMemTypeTree, kMemTypeTree);
    EXPECT_EQ(-1, table[1].layoutMismatch);
    EXPECT_EQ(1, table[1].canCompareLayout);
    ResizeTypeTable(table, 2, SerializedTypeEntry(), false);
    EXPECT_EQ(2u, table.size());
    ResizeTypeTable(table, 5, SerializedTypeEntry(), false);
    EXPECT_EQ(nullptr, table[2].typeTree);
    table[4].typeTree = NewWithLabel<TypeTree>(kMemTypeTree, kMemTypeTree);
    DestroyTypeTable(table);
    EXPECT_EQ(0u, table.size());
}

TEST_F(SerializedFileTables, ScriptReferencesAreNumberedByFirstAppearance)
{
    ScriptReferenceTable table(kMemSerialization);
    EXPECT_EQ(0, FindOrAddScriptReference(table, {1, 100}));
    EXPECT_EQ(1, FindOrAddScriptReference(table, {1, 101}));
    EXPECT_EQ(2, FindOrAddScriptReference(table, {0, 100}));
    EXPECT_EQ(0, FindOrAddScriptReference(table, {1, 100}));
    EXPECT_EQ(3u, table.size());
}

TEST_F(SerializedFileTables, ObjectLookupIsABinarySearch)
{
    SerializedObjectTable table(kMemNewDelete);
    const SerializedObjectEntry* end = table.data() + table.size();
    EXPECT_EQ(end, FindObjectEntry(table, 5));
    for (SInt64 id : {1, 5, 9})
        AppendObjectEntry(table, id, static_cast<UInt32>(id * 10), 4, 0);
    end = table.data() + table.size();
    ASSERT_NE(end, FindObjectEntry(table, 5));
    EXPECT_EQ(50u, FindObjectEntry(table, 5)->byteStart);
    for (SInt64 missing : {0, 6, 10, -3})
        EXPECT_EQ(end, FindObjectEntry(table, missing)) << missing;
}

TEST_F(SerializedFileTables, BlockArrayKeepsEntriesInPlace)
{
    BlockArray<ExternalReference> externals(1024, kMemSerialization);
    for (int i = 0; i < 1025; ++i)
        externals.push_back(ExternalReference()).type = i;
    const ExternalReference* first = &externals[0];
    EXPECT_EQ(2u, externals.GetBlockCount());
    EXPECT_EQ(1024, externals[1024].type);
    externals.PopBack();
    EXPECT_EQ(2u, externals.GetBlockCount());
    externals.PopBack();
    EXPECT_EQ(1u, externals.GetBlockCount());
    EXPECT_EQ(first, &externals[0]);
    externals.Resize(0);
    EXPECT_EQ(1u, externals.GetBlockCount());
    externals.Resize(3);
    EXPECT_EQ(0, externals[2].type);
    EXPECT_STREQ("", externals[2].pathName.c_str());
    externals.Clear();
    EXPECT_EQ(0u, externals.GetBlockCount());
    EXPECT_EQ(0u, externals.size());
}

TEST_F(SerializedFileTables, ScriptFieldIsFoundByTheStoredLayout)
{
    // m_GameObject (8), m_Enabled (1, aligned), m_Script at 12.
    TypeTree tree(kMemTypeTree);
    auto add = [&](const char* name, SInt32 size, UInt32 flags)
    {
        TypeTreeIterator node = tree.AddChild(tree.Root());
        tree.SetFieldName(node, name);
        tree.SetTypeName(node, "int");
        tree.NodeAt(node).m_ByteSize = size;
        tree.NodeAt(node).m_MetaFlag = flags;
    };
    add("m_GameObject", 8, 0);
    add("m_Enabled", 1, kAlignBytesFlag);
    add("m_Script", 8, 0);
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.resize_initialized(40, 0);
    const UInt8 reference[8] = {0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFE};
    memcpy(data.data() + 16 + 12, reference, 8);
    MemoryCacheReader cache(data);

    ScriptReference found;
    ASSERT_TRUE(ExtractScriptReference(tree.Root(), 16, 40, cache, true, found));
    EXPECT_EQ(2, found.fileIndex);
    EXPECT_EQ(-2, found.pathID);
    // The pair must lie inside the object.
    EXPECT_FALSE(ExtractScriptReference(tree.Root(), 16, 35, cache, true, found));
    EXPECT_FALSE(ExtractScriptReference(tree.Root(), 36, 48, cache, true, found));

    TypeTree nested(kMemTypeTree);
    TypeTreeIterator holder = nested.AddChild(nested.Root());
    nested.SetFieldName(holder, "m_Holder");
    nested.NodeAt(holder).m_ByteSize = 8;
    TypeTreeIterator inner = nested.AddChild(holder);
    nested.SetFieldName(inner, "m_Script");
    nested.NodeAt(inner).m_ByteSize = 8;
    EXPECT_FALSE(ExtractScriptReference(nested.Root(), 0, 40, cache, false, found));

    // A stored negative size must not move the read in front of the object.
    TypeTree backwards(kMemTypeTree);
    TypeTreeIterator back = backwards.AddChild(backwards.Root());
    backwards.SetFieldName(back, "m_Back");
    backwards.NodeAt(back).m_ByteSize = -4;
    TypeTreeIterator script = backwards.AddChild(backwards.Root());
    backwards.SetFieldName(script, "m_Script");
    backwards.NodeAt(script).m_ByteSize = 8;
    EXPECT_FALSE(ExtractScriptReference(backwards.Root(), 32, 40, cache, true, found));
}

TEST_F(SerializedFileTables, DottedPathsFollowDirectChildren)
{
    TypeTree tree(kMemTypeTree);
    TypeTreeIterator curve = tree.AddChild(tree.Root());
    tree.SetFieldName(curve, "m_Curve");
    TypeTreeIterator time = tree.AddChild(curve);
    tree.SetFieldName(time, "m_Time");
    TypeTreeIterator other = tree.AddChild(tree.Root());
    tree.SetFieldName(other, "m_Time");
    EXPECT_EQ(time, FindTypeTreeNodeByPath(tree.Root(), "m_Curve.m_Time"));
    EXPECT_EQ(other, FindTypeTreeNodeByPath(tree.Root(), "m_Time"));
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree.Root(), "m_Curve.m_Value").IsNull());
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree.Root(), "m_Cur").IsNull());
}

TEST_F(SerializedFileTables, WriterSwapsObjectDataAlongTheLayout)
{
    SFTestAsset asset(kMemTempAlloc, kCreateObjectDefault);
    asset.Fill(3);
    dynamic_array<UInt8> data(kMemTempAlloc);
    MemoryCacheWriter cache(data);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    static_cast<Object&>(asset).TransferWrite(transfer);
    transfer.GetWriter().CompleteWriting();
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(static_cast<Object&>(asset), tree, 0);

    dynamic_array<UInt8> swapped(data);
    ASSERT_TRUE(SwapObjectDataByTypeTree(tree.Root(), swapped.data(), swapped.size()));
    // m_Count (1003) leads, big-endian.
    EXPECT_EQ(0x00, swapped[0]);
    EXPECT_EQ(0x03, swapped[2]);
    EXPECT_EQ(0xEB, swapped[3]);
    // Data shorter than its layout is refused.
    EXPECT_FALSE(SwapObjectDataByTypeTree(tree.Root(), data.data(), data.size() - 4));
}

namespace
{
// Runs conversion over stored bytes that a one-node tree of storedType
// describes.
template <class T>
const TypeRecord* ConvertStored(const char* storedType, const std::vector<UInt8>& stored, bool swap = false)
{
    TypeTree tree(kMemTypeTree);
    tree.SetTypeName(tree.Root(), storedType);
    tree.SetFieldName(tree.Root(), "Base");
    tree.NodeAt(tree.Root()).m_ByteSize = static_cast<SInt32>(stored.size());
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(stored.begin(), stored.end());
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, swap ? kSwapEndianess : 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    const TypeRecord* record = reinterpret_cast<const TypeRecord*>(1);
    EXPECT_NE(0, transfer.BeginTransfer("Base", "Type*", nullptr, true));
    EXPECT_TRUE(ConvertToTypePointer<T>(&record, transfer));
    transfer.EndTransfer();
    transfer.GetReader().End();
    return record;
}
} // namespace

TEST_F(SerializedFileTables, StoredClassIDsBecomeTypePointers)
{
    EXPECT_EQ(nullptr, ConvertStored<UInt16>("UInt16", {0xFF, 0xFF}));
    const TypeRecord* minusTwo = ConvertStored<SInt16>("SInt16", {0xFE, 0xFF});
    ASSERT_NE(nullptr, minusTwo);
    EXPECT_EQ(-2, minusTwo->persistentTypeID);
    EXPECT_EQ(65534, ConvertStored<UInt16>("UInt16", {0xFE, 0xFF})->persistentTypeID);
    EXPECT_EQ(nullptr, ConvertStored<unsigned int>("unsigned int", {0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(TypeOf<SFTestAsset>(), ConvertStored<int>("int", {0x49, 0x26, 0, 0}));
    EXPECT_EQ(TypeOf<SFTestAsset>(), ConvertStored<int>("int", {0, 0, 0x26, 0x49}, true));

    RegisterTypePointerConversions();
    EXPECT_EQ(&ConvertToTypePointer<SInt16>, FindConverter("SInt16", "Type*"));
    EXPECT_EQ(&ConvertToTypePointer<unsigned int>, FindConverter("unsigned int", "Type*"));
    ClearTypeConversions();
    EXPECT_EQ(nullptr, FindConverter("int", "Type*"));
    RegisterDefaultConverters();
}
