/*
 * Checks how object references are written, read, described in type trees and remapped. A test
 * fills a table-driven manager with ids and (file, path) pairs, runs a small holder struct through
 * a transfer, and compares bytes, ids or recorded lookups. The flag kSerializeForFile decides the
 * route: with it the manager turns ids into pairs and back, without it the id itself travels as
 * the file ID and the path is ignored on reading. An integer stored after a list shows whether
 * reading the list stopped at the right byte.
 */
#include <map>
#include <utility>

#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

using namespace serialize_test;

namespace
{
// A persistent manager over a fixed table of (file, path) <-> id; unknown
// pairs get new positive ids, as the real one creates mappings.
class TablePersistentManager : public PersistentManager
{
public:
    // Enters the pair in both maps, because writing looks up by id and reading looks up by pair.
    // Adding a known id with another pair replaces its pair, but the old pair still leads to that
    // id.
    void Add(InstanceID id, SInt32 file, SInt64 path)
    {
        m_ToPair[id] = {file, path};
        m_ToID[{file, path}] = id;
    }
    bool InstanceIDToSerializedObjectIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) override
    {
        auto found = m_ToPair.find(id);
        // The null id is refused even if the table should hold it. The identifier is reset on
        // failure so that a caller does not see an earlier pair.
        if (id == kInstanceIDNone || found == m_ToPair.end())
        {
            identifier = SerializedObjectIdentifier();
            return false;
        }
        identifier.serializedFileIndex = found->second.first;
        identifier.localIdentifierInFile = found->second.second;
        return true;
    }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier) override
    {
        const std::pair<SInt32, SInt64> key(identifier.serializedFileIndex, identifier.localIdentifierInFile);
        // Recorded before the search, so lookups of known pairs are seen too, and an empty list
        // proves that the manager was not asked.
        asked.push_back(key);
        auto found = m_ToID.find(key);
        if (found != m_ToID.end())
            return found->second;
        // The step comes before the use, so the first new id is 1002 and the next 1004. Storing it
        // through Add makes a second request for the same pair return the same id.
        m_NextID += 2;
        Add(m_NextID, key.first, key.second);
        return m_NextID;
    }
    void MakeObjectUnpersistent(InstanceID, UnpersistMode) override {}
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* ReadObjectThreaded(InstanceID) override { return nullptr; }
    Object* GetPreparingObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailable(InstanceID) override { return false; }

    std::vector<std::pair<SInt32, SInt64>> asked;

private:
    std::map<InstanceID, std::pair<SInt32, SInt64>> m_ToPair;
    std::map<std::pair<SInt32, SInt64>, InstanceID> m_ToID;
    InstanceID m_NextID = 1000;
};

// Puts the table manager in place of the process-wide one for the length of a test.
class PPtrTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous manager has to be fetched before it is replaced, since TearDown puts it
        // back before the fixture and its table are destroyed.
        m_Saved = GetPersistentManagerPtr();
        SetPersistentManager(&manager);
        RegisterDefaultConverters();
    }
    void TearDown() override
    {
        ClearConverters();
        SetPersistentManager(m_Saved);
    }

    TablePersistentManager manager;

private:
    PersistentManager* m_Saved = nullptr;
};

// The smallest object with a reference: its stored binary form is the 12-byte pair alone.
struct Holder
{
    DECLARE_SERIALIZE(Holder)
    PPtr<Object> m_Ref;
};
template <class TransferFunction> void Holder::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Ref);
}

// The list has its own memory label, different from the one the readers are given, so a test can
// tell which of the two was used for storage. m_After follows the list and comes out wrong if the
// list consumed too few or too many bytes.
struct ListHolder
{
    DECLARE_SERIALIZE(ListHolder)
    dynamic_array<PPtr<Object>> m_Refs = dynamic_array<PPtr<Object>>(kMemTempAlloc);
    SInt32 m_After = 0;
};
template <class TransferFunction> void ListHolder::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Refs);
    TRANSFER(m_After);
}

// Reads one reference from raw bytes and returns the resulting id. start is the id held
// beforehand: a value such as 99 lets a test tell a reference that was set to null from one that
// was left alone.
InstanceID ReadRef(const std::vector<UInt8>& data, SInt32 flags, bool swapped, InstanceID start = 0)
{
    Holder holder;
    holder.m_Ref.SetInstanceID(start);
    dynamic_array<UInt8> bytes = Bytes(data);
    if (swapped)
        ReadBinary<SwappedBinaryReadTransfer>(bytes, holder, flags);
    else
        ReadBinary<BinaryReadTransfer>(bytes, holder, flags);
    return holder.m_Ref.GetInstanceID();
}
} // namespace

// The file ID takes 4 bytes and the path ID 8, little-endian and with no padding between them. The
// path 0x100000002 needs more than 32 bits, so a cut to its low half would show as 2.
TEST_F(PPtrTransferTest, BinaryWriteStoresPairInTwelveBytes)
{
    manager.Add(-12, 3, 0x100000002LL);
    struct Case
    {
        InstanceID id;
        SInt32 flags;
        SInt32 fileID;
        SInt64 pathID;
    };
    const Case cases[] = {
        {1234, 0, 1234, 0},                         // ids travel as they are
        {-12, 0, -12, 0},                           // even when a file holds the object
        {-12, kSerializeForFile, 3, 0x100000002LL}, // converted through the manager
        {-40, kSerializeForFile, 0, 0},             // never saved: null pair
        {0, kSerializeForFile, 0, 0},
    };
    for (const Case& c : cases)
    {
        Holder holder;
        holder.m_Ref.SetInstanceID(c.id);
        dynamic_array<UInt8> written = WriteBinary(holder, c.flags);
        const std::vector<UInt8> expected = LittleEndianBytes().Put(c.fileID).Put(c.pathID).bytes;
        EXPECT_EQ(expected, std::vector<UInt8>(written.begin(), written.end())) << "id " << c.id;
    }
}

// The same bytes are read both ways: the pair (3, 77) gives -12 through the table, and plain 3
// when no conversion is asked for.
TEST_F(PPtrTransferTest, BinaryReadConvertsOnlyForFiles)
{
    manager.Add(-12, 3, 77);
    const std::vector<UInt8> pair = LittleEndianBytes().Put(SInt32(3)).Put(SInt64(77)).bytes;
    EXPECT_EQ(-12, ReadRef(pair, kSerializeForFile, false));
    // Without conversion the file ID is the id and the path ID is ignored.
    EXPECT_EQ(3, ReadRef(pair, 0, false));
    // A pair the manager has never seen gets a new id from it.
    EXPECT_EQ(1002, ReadRef(LittleEndianBytes().Put(SInt32(1)).Put(SInt64(5)).bytes, kSerializeForFile, false));
    // The null pair is the null reference.
    EXPECT_EQ(0, ReadRef(LittleEndianBytes().Put(SInt32(0)).Put(SInt64(0)).bytes, kSerializeForFile, false, 99));
}

TEST_F(PPtrTransferTest, RoundTripThroughFile)
{
    manager.Add(-12, 2, 9);
    // -40 has no pair in the table, so the writer stores (0, 0) for it and the id is already gone
    // before the read starts.
    for (InstanceID id : {-12, 0, -40})
    {
        Holder holder;
        holder.m_Ref.SetInstanceID(id);
        dynamic_array<UInt8> written = WriteBinary(holder, kSerializeForFile);
        Holder back;
        // None of the ids is 555, so a reference that the reader failed to touch would show.
        back.m_Ref.SetInstanceID(555);
        ReadBinary<BinaryReadTransfer>(written, back, kSerializeForFile);
        // An object that belongs to no file comes back as the null reference.
        EXPECT_EQ(id == -12 ? -12 : 0, back.m_Ref.GetInstanceID()) << id;
    }
    // With no flags given, the id is stored as the file ID and read back from it, though the table
    // has no entry for 1234.
    Holder plain;
    plain.m_Ref.SetInstanceID(1234);
    dynamic_array<UInt8> written = WriteBinary(plain);
    Holder back;
    ReadBinary<BinaryReadTransfer>(written, back);
    EXPECT_EQ(1234, back.m_Ref.GetInstanceID());
}

TEST_F(PPtrTransferTest, SwappedReadSwapsEachValueWhole)
{
    BigEndianBytes data;
    data.Put(SInt32(7));
    // These path bytes must be reversed as one 8-byte value, which gives 0x100000002 = 4294967298.
    // Swapping the two 4-byte halves separately would give 0x200000001 instead.
    for (UInt8 b : {0, 0, 0, 1, 0, 0, 0, 2})
        data.bytes.push_back(b);
    // The table is empty, so the lookup creates the first new id, and asked keeps the pair as the
    // reader decoded it.
    EXPECT_EQ(1002, ReadRef(data.bytes, kSerializeForFile, true));
    ASSERT_EQ(1u, manager.asked.size());
    EXPECT_EQ(7, manager.asked[0].first);
    EXPECT_EQ(4294967298LL, manager.asked[0].second);
    EXPECT_EQ(7, ReadRef(data.bytes, 0, true));
}

// The held id 99 must give way to null although the stream ends after 4 of the 12 bytes. Path 0 is
// settled without the manager, which would otherwise have made up an id for (3, 0).
TEST_F(PPtrTransferTest, StreamEndingEarlyReadsNull)
{
    LogCapture log;
    // Only the file ID is there: the path ID reads as 0, which is no object.
    EXPECT_EQ(0, ReadRef(LittleEndianBytes().Put(SInt32(3)).bytes, kSerializeForFile, false, 99));
    EXPECT_GE(CountCorrupted(log), 1u);
    EXPECT_TRUE(manager.asked.empty());
}

namespace
{
// The cast lets gtest compare and print labels as plain numbers.
SInt32 LabelOf(const dynamic_array<PPtr<Object>>& array)
{
    return static_cast<SInt32>(array.get_memory_label());
}

// Unpacks the ids so that a whole list can be compared with a literal vector in one check.
std::vector<InstanceID> IDs(const dynamic_array<PPtr<Object>>& array)
{
    std::vector<InstanceID> ids;
    for (const PPtr<Object>& p : array)
        ids.push_back(p.GetInstanceID());
    return ids;
}

// Runs one binary reader over the whole byte array. The transfer carries kMemAnimation, while the
// list in ListHolder starts with kMemTempAlloc. Init has to come before TransferRoot, as it gives
// the reader its source and range, and the bytes and the cache are declared first so that they
// outlive the transfer.
template <class TReader> void ReadArray(const std::vector<UInt8>& data, ListHolder& list, SInt32 flags)
{
    dynamic_array<UInt8> bytes = Bytes(data);
    MemoryCacheReader cache(bytes);
    TReader transfer(flags, kMemAnimation);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(list);
    transfer.GetReader().End();
}
} // namespace

// Five held references shrink to the three stored ones. The count and the pairs take 4 + 3 * 12 =
// 40 bytes, which puts m_After at offset 40.
TEST_F(PPtrTransferTest, BinaryArrayResizesToStoredCount)
{
    manager.Add(-2, 1, 10);
    manager.Add(-4, 1, 11);
    const std::vector<UInt8> little = LittleEndianBytes()
                                          .Put(SInt32(3))
                                          .Put(SInt32(1))
                                          .Put(SInt64(10))
                                          .Put(SInt32(0))
                                          .Put(SInt64(0))
                                          .Put(SInt32(1))
                                          .Put(SInt64(11))
                                          .Put(SInt32(42))
                                          .bytes;
    BigEndianBytes big;
    big.Put(SInt32(3)).Put(SInt32(1)).Put(SInt64(10)).Put(SInt32(0)).Put(SInt64(0)).Put(SInt32(1)).Put(SInt64(11));
    big.Put(SInt32(42));
    for (bool swapped : {false, true})
    {
        ListHolder list;
        for (InstanceID id : {8, 9, 10, 11, 12})
            list.m_Refs.push_back(PPtr<Object>::FromInstanceID(id));
        // Taken before the read, because a list that already has enough room must keep both its
        // capacity and its own label.
        const size_t capacity = list.m_Refs.capacity();
        if (swapped)
            ReadArray<SwappedBinaryReadTransfer>(big.bytes, list, kSerializeForFile);
        else
            ReadArray<BinaryReadTransfer>(little, list, kSerializeForFile);
        EXPECT_EQ((std::vector<InstanceID>{-2, 0, -4}), IDs(list.m_Refs)) << swapped;
        EXPECT_EQ(capacity, list.m_Refs.capacity());
        EXPECT_EQ(42, list.m_After);
        EXPECT_EQ(static_cast<SInt32>(kMemTempAlloc), LabelOf(list.m_Refs));
    }
}

// An empty list without a buffer adopts the transfer's label and gets room for exactly the 2
// stored elements. No conversion is asked for, so the file IDs 5 and 6 are the ids.
TEST_F(PPtrTransferTest, BinaryArrayWithoutStorageTakesTransferLabel)
{
    const std::vector<UInt8> data =
        LittleEndianBytes().Put(SInt32(2)).Put(SInt32(5)).Put(SInt64(0)).Put(SInt32(6)).Put(SInt64(0)).bytes;
    ListHolder list;
    ReadArray<BinaryReadTransfer>(data, list, 0);
    EXPECT_EQ((std::vector<InstanceID>{5, 6}), IDs(list.m_Refs));
    EXPECT_EQ(static_cast<SInt32>(kMemAnimation), LabelOf(list.m_Refs));
    EXPECT_EQ(2u, list.m_Refs.capacity());
}

// A refused count leaves the list as it was: the held reference 8 is still there, with no partly
// read elements beside it.
TEST_F(PPtrTransferTest, BinaryArrayCountBeyondDataIsRefused)
{
    LogCapture log;
    // 2 references need 24 bytes; 13 are there.
    const std::vector<UInt8> data =
        LittleEndianBytes().Put(SInt32(2)).Put(SInt32(5)).Put(SInt64(0)).Put(UInt8(0)).bytes;
    ListHolder list;
    list.m_Refs.push_back(PPtr<Object>::FromInstanceID(8));
    ReadArray<BinaryReadTransfer>(data, list, 0);
    EXPECT_EQ((std::vector<InstanceID>{8}), IDs(list.m_Refs));
    EXPECT_GE(CountCorrupted(log), 1u);

    // A count of -1 must not turn into a huge unsigned size; the list stays empty.
    ListHolder negative;
    ReadArray<BinaryReadTransfer>(LittleEndianBytes().Put(SInt32(-1)).bytes, negative, 0);
    EXPECT_TRUE(negative.m_Refs.empty());
}

TEST_F(PPtrTransferTest, BinaryArrayWriteIsCountThenPairs)
{
    manager.Add(-2, 4, 10);
    ListHolder list;
    list.m_Refs.push_back(PPtr<Object>::FromInstanceID(-2));
    // -6 has no pair in the table, yet it still takes its place as (0, 0). Dropping it would move
    // later elements and disagree with the count of 2.
    list.m_Refs.push_back(PPtr<Object>::FromInstanceID(-6));
    list.m_After = 1;
    dynamic_array<UInt8> written = WriteBinary(list, kSerializeForFile);
    const std::vector<UInt8> expected = LittleEndianBytes()
                                            .Put(SInt32(2))
                                            .Put(SInt32(4))
                                            .Put(SInt64(10))
                                            .Put(SInt32(0))
                                            .Put(SInt64(0))
                                            .Put(SInt32(1))
                                            .bytes;
    EXPECT_EQ(expected, std::vector<UInt8>(written.begin(), written.end()));
}

namespace
{
// Has nothing but a name: the type string of a reference to it is built from kTypeName.
struct Texture2D
{
    static constexpr const char* kTypeName = "Texture2D";
};

struct TextureHolder
{
    DECLARE_SERIALIZE(TextureHolder)
    PPtr<Texture2D> m_Texture;
};
template <class TransferFunction> void TextureHolder::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Texture);
}

// Describes the layout of data with no flags set. Tests that read through the tree take the values
// from separate bytes.
template <class T> TypeTree TreeOf(T& data)
{
    TypeTree tree;
    GenerateTypeTree(data, tree, 0);
    return tree;
}
} // namespace

// The node's 12 bytes are the sum of its members, 4 for the file ID and 8 for the path ID. The
// names matter as much as the sizes: a typed read looks members up by name, so one stored under
// another name counts as missing.
TEST_F(PPtrTransferTest, TypeTreeNodeNamesReferencedClass)
{
    TextureHolder holder;
    TypeTree tree = TreeOf(holder);
    TypeTreeIterator node = tree.Root().FirstChild();
    EXPECT_STREQ("m_Texture", node.Name());
    EXPECT_STREQ("PPtr<Texture2D>", node.Type());
    EXPECT_EQ(12, node.Node().m_ByteSize);
    TypeTreeIterator file = node.FirstChild();
    TypeTreeIterator path = file.NextSibling();
    EXPECT_STREQ("m_FileID", file.Name());
    EXPECT_STREQ("int", file.Type());
    EXPECT_EQ(4, file.Node().m_ByteSize);
    EXPECT_EQ(1u, file.Node().m_MetaFlag);
    EXPECT_STREQ("m_PathID", path.Name());
    EXPECT_STREQ("SInt64", path.Type());
    EXPECT_EQ(8, path.Node().m_ByteSize);
    EXPECT_EQ(1u, path.Node().m_MetaFlag);
    // Exactly two members: a third one would no longer fit the 12 bytes of the node.
    EXPECT_TRUE(path.NextSibling().IsNull());
}

namespace
{
// Stored layouts of a reference with members missing or of another type.
struct StoredFileOnly
{
    // Carries the type string of a reference, so that the missing path is what sets this layout
    // apart.
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_FileID); }
    SInt32 m_FileID = 0;
};
struct StoredPathOnly
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_PathID); }
    SInt64 m_PathID = 0;
};
// Has both members under their usual names, but the path is 4 bytes wide, which makes the stored
// pair 8 bytes long instead of 12.
struct StoredNarrowPath
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_FileID);
        TRANSFER(m_PathID);
    }
    SInt32 m_FileID = 0;
    SInt32 m_PathID = 0;
};
// Wraps one of the layouts above as m_Ref, the member name Holder uses, so that a Holder can be
// read through its tree.
template <class TRef> struct StoredHolder
{
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Ref); }
    TRef m_Ref;
};

// Reads the bytes into target through the stored tree of stored.
template <class Stored, class Target>
void ReadTyped(Stored& stored, const std::vector<UInt8>& data, Target& target, SInt32 flags)
{
    // stored supplies only the layout; the values come from data. The tree is declared before the
    // transfer that walks its nodes, so it is destroyed after it.
    TypeTree tree = TreeOf(stored);
    dynamic_array<UInt8> bytes = Bytes(data);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    // The layout and the flags are set before any bytes are read, because the flags decide both
    // the byte order and whether pairs are converted to ids.
    transfer.SetupReadTransfer(tree.Root(), 0, flags, kMemAnimation);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(target);
    transfer.GetReader().End();
}
} // namespace

// Here the run-time flag kSwapEndianess selects the byte order, where the binary tests pick a
// different transfer class.
TEST_F(PPtrTransferTest, TypeTreeReadFullPair)
{
    manager.Add(-12, 3, 0x100000002LL);
    Holder stored;
    const std::vector<UInt8> little = LittleEndianBytes().Put(SInt32(3)).Put(SInt64(0x100000002LL)).bytes;
    BigEndianBytes big;
    big.Put(SInt32(3)).Put(SInt64(0x100000002LL));

    Holder target;
    ReadTyped(stored, little, target, kSerializeForFile);
    EXPECT_EQ(-12, target.m_Ref.GetInstanceID());
    ReadTyped(stored, big.bytes, target, kSerializeForFile | kSwapEndianess);
    EXPECT_EQ(-12, target.m_Ref.GetInstanceID());
    // Conversion is off but swapping stays on, so the result is the file ID 3 in host order.
    ReadTyped(stored, big.bytes, target, kSwapEndianess);
    EXPECT_EQ(3, target.m_Ref.GetInstanceID());
}

TEST_F(PPtrTransferTest, TypeTreeReadMissingMembers)
{
    // No "m_PathID": with conversion the pair is (m_FileID, 0), no object.
    StoredHolder<StoredFileOnly> fileOnly;
    const std::vector<UInt8> five = LittleEndianBytes().Put(SInt32(5)).bytes;
    Holder target;
    // Held before the read, 99 shows that the result 0 was set and not left over.
    target.m_Ref.SetInstanceID(99);
    ReadTyped(fileOnly, five, target, kSerializeForFile);
    EXPECT_EQ(0, target.m_Ref.GetInstanceID());
    // Without conversion m_FileID is the id.
    ReadTyped(fileOnly, five, target, 0);
    EXPECT_EQ(5, target.m_Ref.GetInstanceID());

    // No "m_FileID": without conversion the id stays; with it the file is 0.
    StoredHolder<StoredPathOnly> pathOnly;
    const std::vector<UInt8> path = LittleEndianBytes().Put(SInt64(8)).bytes;
    target.m_Ref.SetInstanceID(99);
    ReadTyped(pathOnly, path, target, 0);
    EXPECT_EQ(99, target.m_Ref.GetInstanceID());
    // File index 0 with a nonzero path is a real pair, here (0, 8) for -30; it is path 0 that
    // marks the null reference.
    manager.Add(-30, 0, 8);
    ReadTyped(pathOnly, path, target, kSerializeForFile);
    EXPECT_EQ(-30, target.m_Ref.GetInstanceID());
}

// The stored 4-byte path 6 is widened to 8 bytes on the way, so the pair becomes (2, 6) and finds
// -14. In the swapped run the bytes have to be reversed in the stored width of 4, not in the width
// of the target.
TEST_F(PPtrTransferTest, TypeTreeReadConvertsMemberOfAnotherType)
{
    manager.Add(-14, 2, 6);
    StoredHolder<StoredNarrowPath> narrow;
    Holder target;
    ReadTyped(narrow, LittleEndianBytes().Put(SInt32(2)).Put(SInt32(6)).bytes, target, kSerializeForFile);
    EXPECT_EQ(-14, target.m_Ref.GetInstanceID());
    BigEndianBytes big;
    big.Put(SInt32(2)).Put(SInt32(6));
    // Reset so that the second -14 cannot be a leftover of the first read.
    target.m_Ref.SetInstanceID(0);
    ReadTyped(narrow, big.bytes, target, kSerializeForFile | kSwapEndianess);
    EXPECT_EQ(-14, target.m_Ref.GetInstanceID());
}

namespace
{
// A stored element that is a reference plus text, so its size varies and
// each element is read on its own.
struct StoredNotedRef
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The note comes first, so the offset of the file ID depends on the length of the text. A
        // reference has no such member, and the reader has to step over it.
        TRANSFER(m_Note);
        TRANSFER(m_FileID);
        TRANSFER(m_PathID);
    }
    core::string m_Note;
    SInt32 m_FileID = 0;
    SInt64 m_PathID = 0;
};
// Uses the member names of ListHolder, so that a ListHolder can be read through this tree.
struct StoredNotedList
{
    static const char* GetTypeString() { return "ListHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Refs);
        TRANSFER(m_After);
    }
    std::vector<StoredNotedRef> m_Refs;
    SInt32 m_After = 0;
};
} // namespace

// The stored pairs come in the opposite order to the table entries, with a null pair between them,
// so an element that lands in the wrong place shows.
TEST_F(PPtrTransferTest, TypeTreeReadArrayOfFixedElements)
{
    manager.Add(-2, 1, 10);
    manager.Add(-4, 1, 11);
    // Only the layout of this list is used. Its single element has no effect on the count read,
    // which comes from the bytes.
    ListHolder stored;
    stored.m_Refs.push_back(PPtr<Object>());
    const std::vector<UInt8> little = LittleEndianBytes()
                                          .Put(SInt32(3))
                                          .Put(SInt32(1))
                                          .Put(SInt64(11))
                                          .Put(SInt32(0))
                                          .Put(SInt64(0))
                                          .Put(SInt32(1))
                                          .Put(SInt64(10))
                                          .Put(SInt32(42))
                                          .bytes;
    BigEndianBytes big;
    big.Put(SInt32(3)).Put(SInt32(1)).Put(SInt64(11)).Put(SInt32(0)).Put(SInt64(0)).Put(SInt32(1)).Put(SInt64(10));
    big.Put(SInt32(42));
    for (bool swapped : {false, true})
    {
        ListHolder list;
        for (InstanceID id : {8, 9, 10, 11, 12})
            list.m_Refs.push_back(PPtr<Object>::FromInstanceID(id));
        const size_t capacity = list.m_Refs.capacity();
        ReadTyped(stored, swapped ? big.bytes : little, list, kSerializeForFile | (swapped ? kSwapEndianess : 0));
        EXPECT_EQ((std::vector<InstanceID>{-4, 0, -2}), IDs(list.m_Refs)) << swapped;
        EXPECT_EQ(capacity, list.m_Refs.capacity());
        EXPECT_EQ(42, list.m_After);
    }

    // Without conversion the file IDs 1, 0 and 1 become the ids. This list has no buffer yet, so
    // it takes the label passed to SetupReadTransfer.
    ListHolder fresh;
    ReadTyped(stored, little, fresh, 0);
    EXPECT_EQ((std::vector<InstanceID>{1, 0, 1}), IDs(fresh.m_Refs));
    EXPECT_EQ(static_cast<SInt32>(kMemAnimation), LabelOf(fresh.m_Refs));
}

// The notes are 5 and 20 characters long, so the second element cannot be found by multiplying a
// fixed size. A right m_After shows that the text of both was stepped over.
TEST_F(PPtrTransferTest, TypeTreeReadArrayOfVariableElements)
{
    manager.Add(-2, 1, 10);
    manager.Add(-4, 1, 11);
    StoredNotedList stored;
    stored.m_Refs.resize(2);
    stored.m_Refs[0].m_Note = "first";
    stored.m_Refs[0].m_FileID = 1;
    stored.m_Refs[0].m_PathID = 11;
    stored.m_Refs[1].m_Note = "a longer second note";
    stored.m_Refs[1].m_FileID = 1;
    stored.m_Refs[1].m_PathID = 10;
    stored.m_After = 42;
    // The IDs are plain integers in this struct, so the writer stores (1, 11) and (1, 10) without
    // asking the manager. The same struct supplies the tree, which keeps bytes and layout in step.
    dynamic_array<UInt8> written = WriteBinary(stored);
    ListHolder list;
    ReadTyped(stored, std::vector<UInt8>(written.begin(), written.end()), list, kSerializeForFile);
    EXPECT_EQ((std::vector<InstanceID>{-4, -2}), IDs(list.m_Refs));
    EXPECT_EQ(42, list.m_After);
}

// The stored object has m_Ref but no m_Refs. The similar name is no match, and the list keeps its
// element 8.
TEST_F(PPtrTransferTest, TypeTreeReadMissingArrayLeavesTarget)
{
    Holder stored;
    ListHolder list;
    list.m_Refs.push_back(PPtr<Object>::FromInstanceID(8));
    ReadTyped(stored, LittleEndianBytes().Put(SInt32(3)).Put(SInt64(0)).bytes, list, 0);
    EXPECT_EQ((std::vector<InstanceID>{8}), IDs(list.m_Refs));
}

namespace
{
// Maps an id to id - 100, but null to null, and records its arguments so that a test can check
// which references were visited, in what order and with which flags.
class OffsetFunctor : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) override
    {
        seen.push_back({id, metaFlags});
        return id == 0 ? 0 : id - 100;
    }
    std::vector<std::pair<InstanceID, SInt32>> seen;
};

// Puts a single reference, a list of them and a plain integer side by side; a remap must change
// the first two and leave the integer alone.
struct Mixed
{
    DECLARE_SERIALIZE(Mixed)
    PPtr<Object> m_Single;
    dynamic_array<PPtr<Object>> m_List = dynamic_array<PPtr<Object>>(kMemTempAlloc);
    SInt32 m_Plain = 0;
};
template <class TransferFunction> void Mixed::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Single);
    // The flag set on the list must reach the functor with each of its elements, while the single
    // reference reports 0.
    TRANSFER_WITH_FLAGS(m_List, kFollowReferenceMetaFlag);
    TRANSFER(m_Plain);
}
} // namespace

// The functor is called with or without writeBack, which only decides whether its answers are
// stored. With it, -2 becomes -102 and -4 becomes -104; without it, the pass just collects
// references.
TEST_F(PPtrTransferTest, RemapVisitsEveryReference)
{
    for (bool writeBack : {false, true})
    {
        Mixed mixed;
        mixed.m_Single = PPtr<Object>::FromInstanceID(-2);
        mixed.m_List.push_back(PPtr<Object>::FromInstanceID(-4));
        mixed.m_List.push_back(PPtr<Object>::FromInstanceID(0));
        mixed.m_Plain = 7;
        OffsetFunctor functor;
        PPtrRemapTransfer transfer(0, writeBack);
        // Has to be set before the transfer starts, since the functor is what receives the
        // references found.
        transfer.SetGenerateIDFunctor(&functor);
        transfer.TransferRoot(mixed);
        // The null element of the list is reported too, so a functor has to cope with id 0.
        const std::vector<std::pair<InstanceID, SInt32>> expected = {
            {-2, 0}, {-4, kFollowReferenceMetaFlag}, {0, kFollowReferenceMetaFlag}};
        EXPECT_EQ(expected, functor.seen);
        EXPECT_EQ(writeBack ? -102 : -2, mixed.m_Single.GetInstanceID());
        EXPECT_EQ(writeBack ? (std::vector<InstanceID>{-104, 0}) : (std::vector<InstanceID>{-4, 0}), IDs(mixed.m_List));
        EXPECT_EQ(7, mixed.m_Plain);
    }
}
