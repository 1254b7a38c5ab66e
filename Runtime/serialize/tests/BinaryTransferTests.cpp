/*
 * Checks the binary writer, the native and byte-swapping readers and the reference remapper with
 * small serializable structs. One sample value serves most cases: it is written and read back,
 * compared with a stream encoded by hand, and walked for its references. The remaining cases feed
 * damaged or minimal streams and look at what the fields hold afterwards. The order of the
 * TRANSFER lines defines the stream layout, so a change to a struct must be repeated in the hand
 * encoding and in the expected bytes.
 */
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

using namespace serialize_test;

namespace
{
// Takes 20 bytes in the stream: 4 for the id, 4 for the weight and 12 for the reference. The
// member order also matters to MakeSample, which fills items by aggregate initialization.
struct Item
{
    DECLARE_SERIALIZE(Item)
    SInt32 m_Id = 0;
    float m_Weight = 0;
    PPtr<Object> m_Target;
};

template <class TransferFunction> void Item::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Id);
    TRANSFER(m_Weight);
    // The flag reaches the remapper along with the reference; the remap test expects it as 0x40.
    TRANSFER_WITH_FLAGS(m_Target, kFollowReferenceMetaFlag);
}

struct Sample
{
    DECLARE_SERIALIZE(Sample)
    SInt32 m_Count = 0;
    bool m_Loop = false;
    core::string m_Name;
    dynamic_array<float> m_Values = dynamic_array<float>(kMemTempAlloc);
    std::vector<Item> m_Items;
    SInt64 m_Big = 0;
    UInt16 m_Short = 0;
    double m_Ratio = 0;
    dynamic_array<core::string> m_Tags = dynamic_array<core::string>(kMemTempAlloc);
    PPtr<Object> m_Owner;
};

// Mixes one-, two-, four- and eight-byte fields with strings and arrays, so that a wrong size or a
// missed alignment shifts what follows.
template <class TransferFunction> void Sample::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Count);
    TRANSFER(m_Loop);
    // Pads the single bool byte to four, so the string's length starts on a four-byte boundary.
    transfer.Align();
    TRANSFER(m_Name);
    TRANSFER(m_Values);
    TRANSFER(m_Items);
    TRANSFER(m_Big);
    TRANSFER(m_Short);
    // Two bytes of padding follow the 16-bit value, matching the Align call in the hand encoding.
    transfer.Align();
    TRANSFER(m_Ratio);
    TRANSFER(m_Tags);
    // This flag differs from the one on the items' references, which lets the remap test see that
    // flags do not leak from one field to the next.
    TRANSFER_WITH_FLAGS(m_Owner, 0x1);
}

// The floating-point values are exact in binary, so they can be compared with plain equality.
Sample MakeSample()
{
    Sample s;
    s.m_Count = -7;
    s.m_Loop = true;
    s.m_Name = "spawn point";
    s.m_Values.push_back(1.5f);
    s.m_Values.push_back(-2.25f);
    s.m_Items.push_back(Item{3, 0.5f, PPtr<Object>::FromInstanceID(-12)});
    // An id of 0 is included because the remapper is expected to visit such references as well.
    s.m_Items.push_back(Item{4, 8.0f, PPtr<Object>::FromInstanceID(0)});
    // Eight different bytes, so any mistake in the byte order changes the value.
    s.m_Big = 0x0102030405060708LL;
    s.m_Short = 0xBEEF;
    s.m_Ratio = 0.125;
    s.m_Tags.push_back(core::string("a"));
    s.m_Tags.push_back(core::string("hello"));
    s.m_Owner = PPtr<Object>::FromInstanceID(-40);
    return s;
}

// A failed ASSERT returns from this helper only, not from the calling test. The size checks are
// ASSERTs because the loops after them index both arrays with the length of the first.
void ExpectSame(const Sample& a, const Sample& b)
{
    EXPECT_EQ(a.m_Count, b.m_Count);
    EXPECT_EQ(a.m_Loop, b.m_Loop);
    EXPECT_EQ(std::string(a.m_Name.c_str()), std::string(b.m_Name.c_str()));
    ASSERT_EQ(a.m_Values.size(), b.m_Values.size());
    for (size_t i = 0; i < a.m_Values.size(); ++i)
        EXPECT_EQ(a.m_Values[i], b.m_Values[i]);
    ASSERT_EQ(a.m_Items.size(), b.m_Items.size());
    for (size_t i = 0; i < a.m_Items.size(); ++i)
    {
        EXPECT_EQ(a.m_Items[i].m_Id, b.m_Items[i].m_Id);
        EXPECT_EQ(a.m_Items[i].m_Weight, b.m_Items[i].m_Weight);
        EXPECT_EQ(a.m_Items[i].m_Target.GetInstanceID(), b.m_Items[i].m_Target.GetInstanceID());
    }
    EXPECT_EQ(a.m_Big, b.m_Big);
    EXPECT_EQ(a.m_Short, b.m_Short);
    EXPECT_EQ(a.m_Ratio, b.m_Ratio);
    ASSERT_EQ(a.m_Tags.size(), b.m_Tags.size());
    for (size_t i = 0; i < a.m_Tags.size(); ++i)
        EXPECT_STREQ(a.m_Tags[i].c_str(), b.m_Tags[i].c_str());
    EXPECT_EQ(a.m_Owner.GetInstanceID(), b.m_Owner.GetInstanceID());
}

// As constructed, with a true bool and an empty string, it gives the smallest stream that shows
// both the padding and the length field.
struct Flag
{
    DECLARE_SERIALIZE(Flag)
    bool m_On = true;
    core::string m_Text;
};
template <class TransferFunction> void Flag::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_On);
    transfer.Align();
    TRANSFER(m_Text);
}

struct Floats
{
    DECLARE_SERIALIZE(Floats)
    dynamic_array<float> m_Values = dynamic_array<float>(kMemTempAlloc);
};
template <class TransferFunction> void Floats::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Values);
}

struct Text
{
    DECLARE_SERIALIZE(Text)
    core::string m_Text;
    SInt32 m_After = 5;
};
template <class TransferFunction> void Text::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Text);
    TRANSFER(m_After);
}

// The sample's stream, encoded by hand in big-endian order.
std::vector<UInt8> SampleBigEndian()
{
    BigEndianBytes b;
    b.Put<SInt32>(-7).Put<UInt8>(1).Align();
    b.Text("spawn point");
    b.Put<SInt32>(2).Put(1.5f).Put(-2.25f);
    b.Put<SInt32>(2);
    // A reference is a 32-bit id followed by a 64-bit zero, 12 bytes in all.
    b.Put<SInt32>(3).Put(0.5f).Put<SInt32>(-12).Put<SInt64>(0);
    b.Put<SInt32>(4).Put(8.0f).Put<SInt32>(0).Put<SInt64>(0);
    b.Put<SInt64>(0x0102030405060708LL).Put<UInt16>(0xBEEF).Align();
    b.Put(0.125);
    b.Put<SInt32>(2).Text("a").Text("hello");
    b.Put<SInt32>(-40).Put<SInt64>(0);
    return b.bytes;
}
} // namespace

TEST(BinaryTransfer, RoundTripsThroughWriterAndReader)
{
    Sample original = MakeSample();
    dynamic_array<UInt8> bytes = WriteBinary(original);
    Sample copy;
    // The count returned must equal the stream's size, which shows that the reader consumed
    // exactly what the writer produced.
    EXPECT_EQ(bytes.size(), ReadBinary<BinaryReadTransfer>(bytes, copy));
    ExpectSame(original, copy);
}

// Compares the total length and two bytes of the first field, not the whole stream. The value -7
// is 0xFFFFFFF9, so little-endian order puts F9 first and FF fourth; big-endian order would
// exchange them.
TEST(BinaryTransfer, WriterProducesTheLittleEndianFormOfTheHandEncoding)
{
    Sample original = MakeSample();
    dynamic_array<UInt8> bytes = WriteBinary(original);
    std::vector<UInt8> big = SampleBigEndian();
    // Same length: the layout (counts, alignment, reference pairs) matches.
    EXPECT_EQ(big.size(), bytes.size());
    // The first int is stored little-endian.
    EXPECT_EQ(0xF9, bytes[0]);
    EXPECT_EQ(0xFF, bytes[3]);
}

TEST(BinaryTransfer, SwappedReaderReadsBigEndianData)
{
    dynamic_array<UInt8> bytes = Bytes(SampleBigEndian());
    Sample copy;
    // The input comes from the hand encoding, so the swapping reader is checked independently of
    // the writer.
    EXPECT_EQ(bytes.size(), ReadBinary<SwappedBinaryReadTransfer>(bytes, copy));
    ExpectSame(MakeSample(), copy);
}

// The expected bytes are 1 for the bool, three of padding, then a four-byte length of zero with no
// characters after it.
TEST(BinaryTransfer, BoolThenAlignTakesFourBytesAndEmptyStringFour)
{
    Flag flag;
    dynamic_array<UInt8> bytes = WriteBinary(flag);
    EXPECT_EQ(std::vector<UInt8>({1, 0, 0, 0, 0, 0, 0, 0}), std::vector<UInt8>(bytes.begin(), bytes.end()));
}

TEST(BinaryTransfer, ArrayCountBeyondTheDataFailsCleanly)
{
    // A vector<float> claiming 1,000,000 elements in an 8-byte buffer.
    LittleEndianBytes b;
    b.Put<SInt32>(1000000).Put(1.0f);
    dynamic_array<UInt8> bytes = Bytes(b.bytes);
    Floats floats;
    // A value the stream does not contain, to show that a refused count leaves the array as it
    // was. The count asks for 4,000,000 bytes where 4 remain.
    floats.m_Values.push_back(9.0f);
    LogCapture log;
    ReadBinary<BinaryReadTransfer>(bytes, floats);
    EXPECT_EQ(1u, CountCorrupted(log));
    ASSERT_EQ(1u, floats.m_Values.size());
    EXPECT_EQ(9.0f, floats.m_Values[0]);
}

TEST(BinaryTransfer, NegativeOrHugeStringSizesFailCleanly)
{
    // Four bytes follow the length. The cases are a negative length, the largest 32-bit one, which
    // would overflow a signed 32-bit sum with the position, and 9, which is only five bytes too
    // long.
    for (SInt32 length : {-1, 0x7FFFFFFF, 9})
    {
        LittleEndianBytes b;
        b.Put<SInt32>(length).Put<SInt32>(0x41414141);
        dynamic_array<UInt8> bytes = Bytes(b.bytes);
        Text text;
        text.m_Text = "kept";
        // Created inside the loop so that each length is checked against its own message count.
        LogCapture log;
        ReadBinary<BinaryReadTransfer>(bytes, text);
        EXPECT_EQ(1u, CountCorrupted(log)) << length;
        EXPECT_STREQ("kept", text.m_Text.c_str()) << length;
    }
}

namespace
{
// Collects the references with their meta flags and answers id - 1.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) override
    {
        seen.push_back({id, metaFlags});
        // The answer always differs from the id passed in, so a write-back shows in the sample.
        return id - 1;
    }
    std::vector<std::pair<InstanceID, SInt32>> seen;
};
} // namespace

TEST(PPtrRemapTransfer, VisitsReferencesWithInheritedMetaFlags)
{
    for (bool writeBack : {false, true})
    {
        Sample sample = MakeSample();
        RecordingFunctor functor;
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        transfer.TransferRoot(sample);
        // References arrive in transfer order, the zero id included. The owner comes with 0x1
        // alone, so the items' 0x40 was removed before it was visited.
        std::vector<std::pair<InstanceID, SInt32>> expected = {{-12, 0x40}, {0, 0x40}, {-40, 0x1}};
        EXPECT_EQ(expected, functor.seen);
        // The functor is asked in both modes, but its answer is stored only with writeBack: -12
        // becomes -13, or stays.
        EXPECT_EQ(writeBack ? -13 : -12, sample.m_Items[0].m_Target.GetInstanceID());
        EXPECT_EQ(writeBack ? -41 : -40, sample.m_Owner.GetInstanceID());
        EXPECT_EQ(-7, sample.m_Count);
    }
}

// Pushed flags combine with those below, 0x1 and 0x40 giving 0x41, and each pop restores the
// previous combination.
TEST(PPtrRemapTransfer, MetaFlagStackOrsAndRestores)
{
    PPtrRemapTransfer transfer(0, false);
    EXPECT_EQ(0, transfer.GetCurrentMetaFlags());
    transfer.PushMetaFlags(0x1);
    transfer.PushMetaFlags(0x40);
    EXPECT_EQ(0x41, transfer.GetCurrentMetaFlags());
    transfer.PopMetaFlags();
    EXPECT_EQ(0x1, transfer.GetCurrentMetaFlags());
    transfer.PopMetaFlags();
    EXPECT_EQ(0, transfer.GetCurrentMetaFlags());
}

TEST(BinaryTransfer, TypelessDataOfSizeZeroReadsOnlyTheSize)
{
    LittleEndianBytes b;
    b.Put<SInt32>(0).Put<SInt32>(77);
    dynamic_array<UInt8> bytes = Bytes(b.bytes);
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    // Starts at -1 so that the 0 checked below must have come from the stream.
    SInt32 size = -1;
    transfer.TransferTypeless(&size, "image");
    transfer.TransferTypelessData(static_cast<UInt32>(size), nullptr);
    EXPECT_EQ(0, size);
    // Only the four-byte size was consumed. The 77 behind it is still unread, and the null
    // destination is acceptable because no bytes are copied.
    EXPECT_EQ(4u, transfer.GetReader().End());
}

TEST(BinaryTransfer, StoredBoolBytesOtherThanOneReadAsTrue)
{
    // Damaged data may hold any byte where a bool was written.
    LittleEndianBytes b;
    b.Put<UInt8>(115).Put<UInt8>(0).Put<UInt8>(0).Put<UInt8>(0).Put<SInt32>(0);
    dynamic_array<UInt8> bytes = Bytes(b.bytes);
    Flag flag;
    // Starts false, so the true result must come from the stored byte 115.
    flag.m_On = false;
    ReadBinary<BinaryReadTransfer>(bytes, flag);
    EXPECT_TRUE(flag.m_On);
    dynamic_array<UInt8> rewritten = WriteBinary(flag);
    // Writing the value again gives 1, so the odd byte does not survive a read and a write.
    EXPECT_EQ(1, rewritten[0]);
}
