/*
 * Reads data stored in one layout into structures of another, through the type tree of the stored
 * one. The structures come in pairs with a common type name: the stored one generates the tree and
 * the bytes, and the current one asks for its fields by name, in its own order and types. Fields
 * that can't be found or converted must keep the value they had, so defaults on the reading side
 * are chosen to differ from the stored values. Later tests cover arrays of structures, whose
 * elements share field searches, and counts that don't fit the data.
 */
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/ChildExit.h"

#include <cstdio>

using namespace serialize_test;

namespace
{
// Writes old with its own layout and reads it into current through the
// stored tree of old. The data may be replaced by a hand encoding.
template <class Old, class Current>
void ReadWithStoredLayout(Old& old, Current& current, SInt32 flags = 0, const std::vector<UInt8>* data = nullptr)
{
    TypeTree tree;
    // The tree is taken from old even when data is given, so a hand encoding must follow old's
    // field order, sizes and padding.
    GenerateTypeTree(old, tree, 0);
    dynamic_array<UInt8> bytes = data != nullptr ? Bytes(*data) : WriteBinary(old);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, flags, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(current);
    // The end position and error state aren't checked here, because some callers pass damaged data
    // and look at the log instead.
    transfer.GetReader().End();
}

// Converters are looked up in a table shared by the process, so each test registers them afresh
// and removes them afterwards, whatever the test itself did to the table.
class TypeTreeReadTransferTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterDefaultConverters(); }
    void TearDown() override { ClearConverters(); }
};

struct StoredAB
{
    DECLARE_SERIALIZE(Layout)
    SInt32 a = 1;
    SInt32 b = 2;
};
template <class TransferFunction> void StoredAB::Transfer(TransferFunction& transfer)
{
    TRANSFER(a);
    TRANSFER(b);
}

struct AskedBCA
{
    DECLARE_SERIALIZE(Layout)
    SInt32 a = 0;
    SInt32 b = 0;
    // Not in the stored layout, so 77 must survive the read.
    SInt32 c = 77;
    int order = 0;
};
template <class TransferFunction> void AskedBCA::Transfer(TransferFunction& transfer)
{
    TRANSFER(b);
    TRANSFER(c);
    TRANSFER(a);
}
} // namespace

TEST_F(TypeTreeReadTransferTest, ReorderedAndMissingFields)
{
    StoredAB stored;
    AskedBCA asked;
    // Stored as a at byte 0 and b at byte 4, asked as b, c, a. The reader must jump ahead for b,
    // find nothing for c and still go back for a.
    ReadWithStoredLayout(stored, asked);
    EXPECT_EQ(1, asked.a);
    EXPECT_EQ(2, asked.b);
    EXPECT_EQ(77, asked.c);
}

namespace
{
struct StoredAnimation
{
    DECLARE_SERIALIZE(Animation)
    bool m_PlayFixedFrameRate = true;
    SInt32 m_Wrap = 9;
};
template <class TransferFunction> void StoredAnimation::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PlayFixedFrameRate);
    // The bool takes one byte; padding moves m_Wrap to byte 4. The reader has to learn of this gap
    // from the tree, since CurrentAnimation aligns at a different place.
    transfer.Align();
    TRANSFER(m_Wrap);
}

struct CurrentAnimation
{
    DECLARE_SERIALIZE(Animation)
    SInt32 m_Wrap = 0;
    bool m_AnimatePhysics = false;
};
template <class TransferFunction> void CurrentAnimation::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Wrap);
    TRANSFER(m_AnimatePhysics);
    transfer.Align();
}
} // namespace

// A renamed field stays registered for the process, so the reads before and
// after registering run in a child.
TEST_F(TypeTreeReadTransferTest, FormerFieldNamesFindRenamedFields)
{
    const auto child = []
    {
        StoredAnimation stored;
        CurrentAnimation current;
        ReadWithStoredLayout(stored, current);
        // The first read must come before this call: it shows that the stored bool isn't found
        // under its new name until the rename is known.
        RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
        CurrentAnimation renamed;
        ReadWithStoredLayout(stored, renamed);
        const bool ok =
            !current.m_AnimatePhysics && current.m_Wrap == 9 && renamed.m_AnimatePhysics && renamed.m_Wrap == 9;
        if (!ok)
            fprintf(stderr, "before: %d %d, renamed: %d %d\n", int(current.m_AnimatePhysics), int(current.m_Wrap),
                    int(renamed.m_AnimatePhysics), int(renamed.m_Wrap));
        // The parent sees only the exit code, so the outcome of both reads is folded into it, and
        // the values go to stderr when they are wrong.
        test_support::ExitChildProcess(ok ? 0 : 1);
    };
    // In this style the child starts the test program anew and runs this test up to the
    // EXPECT_EXIT, so SetUp has registered the converters there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");

    // A local table is consulted too.
    FormerNameTable local(true);
    // Add takes the former name before the current one, while IsFormerName below takes the current
    // name first. An entry holds for its own type name only.
    local.Add("Animation", "m_Wrap", "m_WrapMode");
    EXPECT_TRUE(local.IsFormerName("Animation", "m_WrapMode", "m_Wrap"));
    EXPECT_FALSE(local.IsFormerName("Other", "m_WrapMode", "m_Wrap"));
}

namespace
{
struct StoredNumbers
{
    DECLARE_SERIALIZE(Numbers)
    SInt32 m_X = 5;
    UInt16 m_Y = 0xFFFF;
    SInt16 m_Z = -1;
    SInt32 m_W = 5;
    float m_F = 2.5f;
    SInt32 m_G = -7;
    float m_H = 1.5f;
    SInt64 m_I = 3;
    UInt8 m_J = 200;
};
template <class TransferFunction> void StoredNumbers::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_Y);
    TRANSFER(m_Z);
    TRANSFER(m_W);
    TRANSFER(m_F);
    TRANSFER(m_G);
    TRANSFER(m_H);
    TRANSFER(m_I);
    TRANSFER(m_J);
    transfer.Align();
}

struct CurrentNumbers
{
    DECLARE_SERIALIZE(Numbers)
    float m_X = 0;
    SInt32 m_Y = 0;
    UInt64 m_Z = 0;
    bool m_W = false;
    // 42 here and 11 in m_I are marks: these two fields have no converter from their stored type
    // and must come through unchanged.
    SInt32 m_F = 42;
    float m_G = 0;
    double m_H = 0;
    SInt32 m_I = 11;
    SInt8 m_J = 0;
};
template <class TransferFunction> void CurrentNumbers::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_Y);
    TRANSFER(m_Z);
    TRANSFER(m_W);
    TRANSFER(m_F);
    TRANSFER(m_G);
    TRANSFER(m_H);
    TRANSFER(m_I);
    TRANSFER(m_J);
    transfer.Align();
}
} // namespace

TEST_F(TypeTreeReadTransferTest, RetypedFieldsGoThroughConverters)
{
    StoredNumbers stored;
    CurrentNumbers current;
    ReadWithStoredLayout(stored, current);
    EXPECT_EQ(5.0f, current.m_X);
    EXPECT_EQ(65535, current.m_Y);
    // The stored SInt16 -1 is widened with its sign, which sets all 64 bits. The unsigned 0xFFFF
    // above becomes 65535 instead.
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, current.m_Z);
    EXPECT_TRUE(current.m_W);
    EXPECT_EQ(42, current.m_F); // float to int does not convert
    EXPECT_EQ(-7.0f, current.m_G);
    EXPECT_EQ(1.5, current.m_H);
    EXPECT_EQ(11, current.m_I); // SInt64 does not convert
    // Stored right after the 8-byte m_I, so it comes out right only if the unconverted field is
    // passed by its stored width, not by the 4 bytes asked. 200 cut to a signed byte is -56.
    EXPECT_EQ(static_cast<SInt8>(200), current.m_J);
}

TEST_F(TypeTreeReadTransferTest, ConvertersAreLookedUpByTypeNames)
{
    // The stored type comes first and the wanted one second. A pair may convert in one direction
    // only, as int to float does here. The names are those in the tree, where SInt32 is int and
    // UInt32 is unsigned int.
    EXPECT_NE(nullptr, FindConverter("int", "float"));
    EXPECT_EQ(nullptr, FindConverter("float", "int"));
    EXPECT_NE(nullptr, FindConverter("bool", "UInt64"));
    EXPECT_NE(nullptr, FindConverter("unsigned int", "Type*"));
    EXPECT_EQ(nullptr, FindConverter("SInt64", "int"));
    // The table was filled by SetUp; clearing it here shows that lookups depend on registration
    // alone. TearDown then clears it once more.
    ClearConverters();
    EXPECT_EQ(nullptr, FindConverter("int", "float"));
}

namespace
{
struct Pair
{
    DECLARE_SERIALIZE(Pair)
    SInt32 first = 0;
    core::string second;
};
template <class TransferFunction> void Pair::Transfer(TransferFunction& transfer)
{
    TRANSFER(first);
    TRANSFER(second);
}

struct PairSwapped
{
    // The same type name as Pair with the fields turned round, so array elements also need their
    // fields found by name.
    DECLARE_SERIALIZE(Pair)
    core::string second;
    SInt32 first = 0;
};
template <class TransferFunction> void PairSwapped::Transfer(TransferFunction& transfer)
{
    TRANSFER(second);
    TRANSFER(first);
}

struct StoredArrays
{
    DECLARE_SERIALIZE(Arrays)
    SInt32 m_Skip = 3;
    dynamic_array<core::string> m_Names = dynamic_array<core::string>(kMemTempAlloc);
    std::vector<Pair> m_Pairs;
    dynamic_array<float> m_Values = dynamic_array<float>(kMemTempAlloc);
    SInt32 m_Tail = 99;
};
template <class TransferFunction> void StoredArrays::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Skip);
    TRANSFER(m_Names);
    TRANSFER(m_Pairs);
    TRANSFER(m_Values);
    TRANSFER(m_Tail);
}

struct CurrentArrays
{
    DECLARE_SERIALIZE(Arrays)
    SInt32 m_Tail = 0;
    std::vector<PairSwapped> m_Pairs;
    dynamic_array<core::string> m_Names = dynamic_array<core::string>(kMemTempAlloc);
    dynamic_array<double> m_Values = dynamic_array<double>(kMemTempAlloc);
};
template <class TransferFunction> void CurrentArrays::Transfer(TransferFunction& transfer)
{
    // Asked first but stored last, which makes the reader measure everything before it. With the
    // data of MakeStoredArrays, m_Skip takes 4 bytes, m_Names 4 + 12 + 4 + 16 = 36, m_Pairs 4 + 12
    // + 20 = 36 and m_Values 4 + 8 = 12, so m_Tail lies at byte 88.
    TRANSFER(m_Tail);
    TRANSFER(m_Pairs);
    TRANSFER(m_Names);
    TRANSFER(m_Values);
}

StoredArrays MakeStoredArrays()
{
    StoredArrays stored;
    stored.m_Names.push_back(core::string("alpha"));
    // An empty string is stored as its count alone, 4 bytes with no padding, between two strings
    // that both need some.
    stored.m_Names.push_back(core::string(""));
    stored.m_Names.push_back(core::string("gamma ray"));
    stored.m_Pairs.push_back(Pair{1, core::string("one")});
    stored.m_Pairs.push_back(Pair{22, core::string("twenty-two")});
    // Both values are exact in float and in double, so the retyped array can be compared for
    // equality.
    stored.m_Values.push_back(0.5f);
    stored.m_Values.push_back(-4.0f);
    return stored;
}

void ExpectArrays(const CurrentArrays& current)
{
    EXPECT_EQ(99, current.m_Tail);
    // The sizes are asserted before the elements are indexed. A failed ASSERT leaves this helper
    // only, not the test that called it.
    ASSERT_EQ(3u, current.m_Names.size());
    EXPECT_STREQ("alpha", current.m_Names[0].c_str());
    EXPECT_STREQ("", current.m_Names[1].c_str());
    EXPECT_STREQ("gamma ray", current.m_Names[2].c_str());
    ASSERT_EQ(2u, current.m_Pairs.size());
    EXPECT_EQ(1, current.m_Pairs[0].first);
    EXPECT_STREQ("one", current.m_Pairs[0].second.c_str());
    EXPECT_EQ(22, current.m_Pairs[1].first);
    EXPECT_STREQ("twenty-two", current.m_Pairs[1].second.c_str());
    ASSERT_EQ(2u, current.m_Values.size());
    EXPECT_EQ(0.5, current.m_Values[0]);
    EXPECT_EQ(-4.0, current.m_Values[1]);
}
} // namespace

TEST_F(TypeTreeReadTransferTest, VariableSizeArraysAreMeasuredAndElementsRetyped)
{
    StoredArrays stored = MakeStoredArrays();
    CurrentArrays current;
    LogCapture log;
    ReadWithStoredLayout(stored, current);
    ExpectArrays(current);
    // Stepping over fields and converting elements is ordinary reading and must not be reported.
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(TypeTreeReadTransferTest, BigEndianDataIsSwapped)
{
    BigEndianBytes b;
    // The values follow the order of StoredArrays::Transfer. Each array starts with its count, and
    // Text adds a string's own count and padding.
    b.Put<SInt32>(3);
    b.Put<SInt32>(3).Text("alpha").Text("").Text("gamma ray");
    b.Put<SInt32>(2).Put<SInt32>(1).Text("one").Put<SInt32>(22).Text("twenty-two");
    b.Put<SInt32>(2).Put(0.5f).Put(-4.0f);
    b.Put<SInt32>(99);
    StoredArrays stored = MakeStoredArrays();
    CurrentArrays current;
    // The bytes come from the encoder, so stored serves only to generate the tree.
    ReadWithStoredLayout(stored, current, kSwapEndianess, &b.bytes);
    ExpectArrays(current);
}

TEST_F(TypeTreeReadTransferTest, SameLayoutReadsLikeTheBinaryReader)
{
    StoredArrays stored = MakeStoredArrays();
    StoredArrays copy;
    // The defaults 3 and 99 equal the stored values; zeroing them makes the checks below prove
    // that both fields were read.
    copy.m_Skip = 0;
    copy.m_Tail = 0;
    ReadWithStoredLayout(stored, copy);
    EXPECT_EQ(3, copy.m_Skip);
    EXPECT_EQ(99, copy.m_Tail);
    ASSERT_EQ(3u, copy.m_Names.size());
    EXPECT_STREQ("gamma ray", copy.m_Names[2].c_str());
    ASSERT_EQ(2u, copy.m_Values.size());
    EXPECT_EQ(-4.0f, copy.m_Values[1]);
}

TEST_F(TypeTreeReadTransferTest, DamagedCountsFailCleanly)
{
    struct Case
    {
        // The first two cases damage the array's count, with one far beyond the data and one
        // negative. The other two keep the right count of 3 and damage the length of the first
        // string in the same two ways.
        SInt32 namesCount;
        SInt32 stringLength;
    } cases[] = {{0x40000000, 5}, {-3, 5}, {3, 0x7FFFFFF0}, {3, -2}};
    for (const Case& c : cases)
    {
        LittleEndianBytes b;
        b.Put<SInt32>(3);
        b.Put<SInt32>(c.namesCount).Put<SInt32>(c.stringLength);
        // The explicit length of 8 keeps the three zeros that pad "alpha"; without it the string
        // would end at the first zero.
        for (char ch : std::string("alpha\0\0\0", 8))
            b.Put(ch);
        b.Put<SInt32>(0).Put<SInt32>(0).Put<SInt32>(99);
        StoredArrays stored = MakeStoredArrays();
        CurrentArrays current;
        current.m_Names.push_back(core::string("kept"));
        LogCapture log;
        ReadWithStoredLayout(stored, current, 0, &b.bytes);
        // Exactly one report, although four fields are asked. m_Tail is asked first, so the
        // damaged m_Names already lies on the way to it.
        EXPECT_EQ(1u, CountCorrupted(log)) << c.namesCount << " " << c.stringLength;
        // A bad array count must be refused before the caller's array is touched. With a good
        // count the fault is inside an element, and nothing is claimed about what m_Names holds
        // then.
        if (c.namesCount != 3)
        {
            ASSERT_EQ(1u, current.m_Names.size());
            EXPECT_STREQ("kept", current.m_Names[0].c_str());
        }
    }
}

TEST_F(TypeTreeReadTransferTest, RootNameMismatchIsReportedAndReadingContinues)
{
    StoredAB stored;
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    // The root is asked under the name Base, which is what GenerateTypeTree gives it, so any other
    // name brings out the message.
    tree.SetFieldName(tree.Root(), "NotBase");
    dynamic_array<UInt8> bytes = WriteBinary(stored);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    AskedBCA asked;
    LogCapture log;
    transfer.TransferRoot(asked);
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("name != m_OldBaseType.Name()", log.messages[0].text);
    EXPECT_EQ(1, asked.a);
    EXPECT_EQ(2, asked.b);
    // Speaks of the last field asked, which is a and was found. The missing c was asked before it
    // and no longer counts.
    EXPECT_TRUE(transfer.DidReadLastProperty());
}

namespace
{
struct IntList
{
    DECLARE_SERIALIZE(IntList)
    std::vector<SInt32> m_List;
};
template <class TransferFunction> void IntList::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_List);
}
} // namespace

TEST_F(TypeTreeReadTransferTest, ArrayWithoutAStoredSizeKeepsTheCallersCount)
{
    IntList stored;
    stored.m_List = {5, 6, 7};
    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    // The stored array's count field under another name: no "size" child.
    const TypeTreeIterator array = tree.Root().FirstChild().FirstChild();
    ASSERT_STREQ("Array", array.Name());
    ASSERT_STREQ("size", array.FirstChild().Name());
    // Only the name changes; the bytes still begin with the count 3. The reader can no longer tell
    // that this int is the array's size.
    tree.SetFieldName(array.FirstChild(), "count");

    dynamic_array<UInt8> bytes = WriteBinary(stored);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    IntList current;
    // Two elements, so two are read: 5 and 6, starting at byte 4 after the stored count. The 7 is
    // left unread.
    current.m_List = {0, 0};
    transfer.TransferRoot(current);
    transfer.GetReader().End();
    // The elements are still located after the stored count.
    EXPECT_EQ((std::vector<SInt32>{5, 6}), current.m_List);
}

namespace
{
struct StoredXY
{
    DECLARE_SERIALIZE(XY)
    SInt32 x = 0;
    SInt32 y = 0;
};
template <class TransferFunction> void StoredXY::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
}

struct StoredXYList
{
    DECLARE_SERIALIZE(XYList)
    std::vector<StoredXY> m_Items;
};
template <class TransferFunction> void StoredXYList::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Items);
}

// Asks for its fields through one reused name buffer, in an order that
// alternates from element to element: even elements take (x, y), odd ones
// (y, x).
struct AlternatingXY
{
    DECLARE_SERIALIZE(XY)
    SInt32 first = 0;
    SInt32 second = 0;
    // Counts the calls of Transfer across all elements. It must be set to 0 before a read, or the
    // even and odd elements change places.
    static int s_Element;
};
int AlternatingXY::s_Element = 0;
template <class TransferFunction> void AlternatingXY::Transfer(TransferFunction& transfer)
{
    // One buffer for both fields of all elements: the address stays the same while the text
    // changes. A search remembered by the pointer alone would hand back the field of the earlier
    // name.
    static char name[2] = {0, 0};
    const bool even = s_Element++ % 2 == 0;
    name[0] = even ? 'x' : 'y';
    transfer.Transfer(first, name);
    name[0] = even ? 'y' : 'x';
    transfer.Transfer(second, name);
}

struct AlternatingXYList
{
    DECLARE_SERIALIZE(XYList)
    std::vector<AlternatingXY> m_Items;
};
template <class TransferFunction> void AlternatingXYList::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Items);
}
} // namespace

// The elements of an array of structures share their field searches; a name
// buffer that holds another name the next time must still find its own field.
TEST_F(TypeTreeReadTransferTest, ElementsFindTheirFieldsByTheNameAskedEachTime)
{
    StoredXYList stored;
    for (int i = 0; i < 6; ++i)
        stored.m_Items.push_back(StoredXY{10 * i + 1, 10 * i + 2});
    AlternatingXYList current;
    AlternatingXY::s_Element = 0;
    ReadWithStoredLayout(stored, current);
    ASSERT_EQ(6u, current.m_Items.size());
    for (int i = 0; i < 6; ++i)
    {
        const bool even = i % 2 == 0;
        EXPECT_EQ(even ? 10 * i + 1 : 10 * i + 2, current.m_Items[i].first) << i;
        EXPECT_EQ(even ? 10 * i + 2 : 10 * i + 1, current.m_Items[i].second) << i;
    }
}

namespace
{
struct StoredXYZ
{
    DECLARE_SERIALIZE(XYZ)
    SInt32 x = 0;
    SInt32 y = 0;
    SInt32 z = 0;
};
template <class TransferFunction> void StoredXYZ::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
}

struct StoredXYZList
{
    DECLARE_SERIALIZE(XYZList)
    std::vector<StoredXYZ> m_Items;
};
template <class TransferFunction> void StoredXYZList::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Items);
}

// Asks (x, y, z) except on element 2, which skips y, and element 3, which
// asks (z, x): the elements after the first may leave the first one's order
// at any field.
struct ChangingXYZ
{
    DECLARE_SERIALIZE(XYZ)
    SInt32 x = -1;
    SInt32 y = -1;
    SInt32 z = -1;
    // Tells Transfer which element it is on, one call per element, so the test must set it to 0
    // before the read.
    static int s_Element;
};
int ChangingXYZ::s_Element = 0;
template <class TransferFunction> void ChangingXYZ::Transfer(TransferFunction& transfer)
{
    const int element = s_Element++;
    // Leaves the common order at its very first field and then asks for one that is stored
    // earlier. Element 2 below leaves it in the middle, where z is asked right after x.
    if (element == 3)
    {
        TRANSFER(z);
        TRANSFER(x);
        return;
    }
    TRANSFER(x);
    if (element != 2)
        TRANSFER(y);
    TRANSFER(z);
}

struct ChangingXYZList
{
    DECLARE_SERIALIZE(XYZList)
    std::vector<ChangingXYZ> m_Items;
};
template <class TransferFunction> void ChangingXYZList::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Items);
}
} // namespace

// Later elements read the fields the first one found at the same distances;
// an element that asks differently is searched from where that stopped.
TEST_F(TypeTreeReadTransferTest, ElementsThatAskDifferentlyStillFindTheirFields)
{
    StoredXYZList stored;
    for (int i = 0; i < 6; ++i)
        stored.m_Items.push_back(StoredXYZ{10 * i + 1, 10 * i + 2, 10 * i + 3});
    ChangingXYZList current;
    ChangingXYZ::s_Element = 0;
    ReadWithStoredLayout(stored, current);
    ASSERT_EQ(6u, current.m_Items.size());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(10 * i + 1, current.m_Items[i].x) << i;
        // Elements 2 and 3 never ask for y and keep -1. Elements 4 and 5 return to the full order
        // and must read y again, 42 and 52.
        EXPECT_EQ(i == 2 ? -1 : (i == 3 ? -1 : 10 * i + 2), current.m_Items[i].y) << i;
        EXPECT_EQ(10 * i + 3, current.m_Items[i].z) << i;
    }
}

namespace
{
// A stored element whose fields are given at run time: name, width (2, 4 or
// 8 bytes) and a code; element i stores 100 * i + code in each.
struct RowField
{
    const char* name;
    int width;
    // Tells the fields of one element apart: with code 2, element 5 stores 502.
    int code;
};
struct StoredRow
{
    DECLARE_SERIALIZE(Row)
    static const std::vector<RowField>* s_Fields;
    // Set by the test and not stored itself; it only feeds the values written for this element.
    SInt32 index = 0;
};
// Points at a list owned by the test. It must be set before the tree is generated and before the
// data is written, because Transfer reads through it both times.
const std::vector<RowField>* StoredRow::s_Fields = nullptr;
template <class TransferFunction> void StoredRow::Transfer(TransferFunction& transfer)
{
    for (const RowField& field : *s_Fields)
    {
        const SInt32 value = 100 * index + field.code;
        if (field.width == 2)
        {
            // The largest value stored in two bytes is 5908, for element 59 with code 8, so the
            // cast loses nothing.
            SInt16 narrow = static_cast<SInt16>(value);
            transfer.Transfer(narrow, field.name);
        }
        else if (field.width == 8)
        {
            SInt64 wide = value;
            transfer.Transfer(wide, field.name);
        }
        else
        {
            SInt32 plain = value;
            transfer.Transfer(plain, field.name);
        }
    }
}

struct StoredRows
{
    DECLARE_SERIALIZE(Rows)
    std::vector<StoredRow> m_Items;
};
template <class TransferFunction> void StoredRows::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Items);
}

// The current element: three ints asked by their literal names.
struct CurrentRow
{
    DECLARE_SERIALIZE(Row)
    SInt32 a = -1;
    SInt32 b = -1;
    SInt32 c = -1;
};
template <class TransferFunction> void CurrentRow::Transfer(TransferFunction& transfer)
{
    TRANSFER(a);
    TRANSFER(b);
    TRANSFER(c);
}

struct CurrentRows
{
    DECLARE_SERIALIZE(Rows)
    std::vector<CurrentRow> m_Items;
};
template <class TransferFunction> void CurrentRows::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Items);
}
} // namespace

// Every element of an array of structures reads the field of its own name
// whatever the stored element looks like: when the stored one is laid out as
// asked, the elements after the first replay the first one's reads; when it
// differs, they must find what a search finds. Enough elements that some lie
// across the reader's 256-byte blocks.
TEST_F(TypeTreeReadTransferTest, ElementsReadTheFieldsOfTheirNamesWhateverTheStoredElement)
{
    struct Case
    {
        const char* what;
        // The layouts also move the fields off their natural alignment: in "extra fields" the
        // 2-byte y puts b at byte 10 of the element and c at byte 22. The names "aa" and "" are
        // there to show that neither a longer nor an empty name passes for the one asked.
        std::vector<RowField> stored;
        int expected[3]; // codes read into a, b, c; -1 left as it was
        bool formerName;
    } cases[] = {
        {"same layout", {{"a", 4, 1}, {"b", 4, 2}, {"c", 4, 3}}, {1, 2, 3}, false},
        {"reordered", {{"c", 4, 3}, {"a", 4, 1}, {"b", 4, 2}}, {1, 2, 3}, false},
        {"b renamed", {{"a", 4, 1}, {"bOld", 4, 2}, {"c", 4, 3}}, {1, -1, 3}, false},
        {"b renamed, former name known", {{"a", 4, 1}, {"bOld", 4, 2}, {"c", 4, 3}}, {1, 2, 3}, true},
        {"b missing", {{"a", 4, 1}, {"c", 4, 3}}, {1, -1, 3}, false},
        {"extra fields",
         {{"x", 4, 7}, {"a", 4, 1}, {"y", 2, 8}, {"b", 4, 2}, {"z", 8, 9}, {"c", 4, 3}},
         {1, 2, 3},
         false},
        {"b wider, not converted", {{"a", 4, 1}, {"b", 8, 2}, {"c", 4, 3}}, {1, -1, 3}, false},
        {"b narrower, converted", {{"a", 4, 1}, {"b", 2, 2}, {"c", 4, 3}}, {1, 2, 3}, false},
        {"a trailing field", {{"a", 4, 1}, {"b", 4, 2}, {"c", 4, 3}, {"w", 2, 4}}, {1, 2, 3}, false},
        {"one field only", {{"b", 4, 2}}, {-1, 2, -1}, false},
        {"prefixes of the names", {{"aa", 4, 1}, {"b", 4, 2}, {"", 4, 3}}, {-1, 2, -1}, false},
    };
    // With three ints an element takes 12 bytes and the count 4 in front. Element 42 then covers
    // bytes 508 to 519 and lies across the block boundary at 512.
    const int kElements = 60;
    for (const Case& c : cases)
    {
        // Set first, since both GenerateTypeTree and WriteBinary go through StoredRow::Transfer.
        // The same list shapes the tree and the bytes, so the two agree.
        StoredRow::s_Fields = &c.stored;
        StoredRows stored;
        for (int i = 0; i < kElements; ++i)
        {
            stored.m_Items.emplace_back();
            stored.m_Items.back().index = i;
        }
        TypeTree tree;
        GenerateTypeTree(stored, tree, 0);
        dynamic_array<UInt8> bytes = WriteBinary(stored);
        FormerNameTable former(true);
        former.Add("Row", "bOld", "b");

        MemoryCacheReader cache(bytes);
        TypeTreeReadTransfer transfer;
        transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        // The table is built for each case but handed over only here. Two cases store the same
        // bOld field, and b stays -1 in the one without the table.
        if (c.formerName)
            transfer.SetLocalFormerNames(&former);
        transfer.GetReader().Init(cache, 0, bytes.size());
        CurrentRows current;
        transfer.TransferRoot(current);
        // A field that is missing or can't be converted is no error, so this holds for all the
        // layouts.
        EXPECT_FALSE(transfer.GetReader().HasError()) << c.what;
        transfer.GetReader().End();

        ASSERT_EQ(static_cast<size_t>(kElements), current.m_Items.size()) << c.what;
        for (int i = 0; i < kElements; ++i)
        {
            const CurrentRow& row = current.m_Items[i];
            const SInt32 read[3] = {row.a, row.b, row.c};
            for (int k = 0; k < 3; ++k)
            {
                // A negative code means the field keeps its -1. Otherwise the element's own value
                // is due, so reading a neighbouring element would be off by 100.
                const SInt32 expected = c.expected[k] < 0 ? -1 : 100 * i + c.expected[k];
                EXPECT_EQ(expected, read[k]) << c.what << ", element " << i << ", field "
                                             << "abc"[k];
            }
        }
    }
    // The list belongs to cases, which ends with this test, so the pointer must not outlive it.
    StoredRow::s_Fields = nullptr;
}

namespace
{
struct StoredReferenceList
{
    DECLARE_SERIALIZE(ReferenceList)
    dynamic_array<PPtr<Object>> m_Refs = dynamic_array<PPtr<Object>>(kMemTempAlloc);
};
template <class TransferFunction> void StoredReferenceList::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Refs);
}
} // namespace

// A stored count is held to the bytes left at the fewest bytes an element
// can take, whatever size the element's node claims: a reference takes at
// least its file index and path id, a number its width, a record its
// fields. A layout that claims elements of no bytes cannot make a few
// kilobytes into a million entries.
TEST_F(TypeTreeReadTransferTest, StoredCountsAreHeldToTheFewestBytesAnElementTakes)
{
    struct Case
    {
        const char* name;
        // Chooses between an array of references, whose element has fields of its own, and an
        // array of ints, whose element is a single number.
        bool references;
        // The element node's claimed size and whether its fields claim none.
        SInt32 elementSize;
        bool fieldsClaimNothing;
        SInt32 count;
        // Whether the count is accepted. The accepted ones use up the 3000 bytes exactly: 250
        // references of 12 bytes, 375 at the smallest size of 8, and 750 ints of 4.
        bool read;
    };
    const Case cases[] = {
        {"references as stored", true, 12, false, 250, true},
        {"references, element of no bytes", true, 0, false, 1000000, false},
        {"references, element and fields of no bytes", true, 0, true, 1000000, false},
        {"references, element and fields of no bytes, as many as fit", true, 0, true, 375, true},
        {"numbers as stored", false, 4, false, 750, true},
        {"numbers, element of no bytes", false, 0, false, 1000000, false},
    };
    for (const Case& c : cases)
    {
        TypeTree tree;
        if (c.references)
        {
            StoredReferenceList stored;
            GenerateTypeTree(stored, tree, 0);
        }
        else
        {
            IntList stored;
            GenerateTypeTree(stored, tree, 0);
        }
        // Root, m_Refs/m_List, Array, size, data (then data's fields).
        const TypeTreeIterator element = tree.Root().FirstChild().FirstChild().FirstChild().NextSibling();
        ASSERT_STREQ("data", element.Name()) << c.name;
        // The tree is changed after it was generated, so it makes a claim about the element that
        // its type doesn't bear out.
        tree.NodeAt(element).m_ByteSize = c.elementSize;
        if (c.fieldsClaimNothing)
        {
            // With the fields at 0 as well, nothing in the tree gives the element a size, and the
            // limit has to come from the type being read.
            for (TypeTreeIterator field = element.FirstChild(); !field.IsNull(); field = field.NextSibling())
                tree.NodeAt(field).m_ByteSize = 0;
        }
        // The count and 3000 bytes of zeros.
        LittleEndianBytes b;
        b.Put<SInt32>(c.count);
        b.bytes.resize(b.bytes.size() + 3000, 0);
        dynamic_array<UInt8> bytes = Bytes(b.bytes);
        MemoryCacheReader cache(bytes);
        TypeTreeReadTransfer transfer;
        transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
        transfer.GetReader().Init(cache, 0, bytes.size());
        LogCapture log;
        size_t size = 0;
        if (c.references)
        {
            StoredReferenceList current;
            transfer.TransferRoot(current);
            size = current.m_Refs.size();
        }
        else
        {
            IntList current;
            // One element of the caller's own, which a refused count must leave in place; an
            // accepted count replaces it.
            current.m_List = {9};
            transfer.TransferRoot(current);
            size = current.m_List.size();
            if (!c.read)
            {
                EXPECT_EQ(std::vector<SInt32>{9}, current.m_List) << c.name;
            }
        }
        transfer.GetReader().End();
        // A refused read leaves the array as it was: the references started out empty and the list
        // of ints with its single 9.
        EXPECT_EQ(c.read ? size_t(c.count) : (c.references ? 0u : 1u), size) << c.name;
        // A refused count is reported once and not again for the elements it promised.
        EXPECT_EQ(c.read ? 0u : 1u, CountCorrupted(log)) << c.name;
    }
}
