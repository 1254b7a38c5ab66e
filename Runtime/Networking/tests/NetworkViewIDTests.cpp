/*
 * Pins the bit layout of a network view ID and the rules for handing batches of IDs to players.
 * The ID tests write values to a bit stream and check the size, the bytes and the value read back;
 * cut and reserved inputs go straight into Read. The allocator tests set up a server that hands
 * out batches and a client that is fed batch numbers, then ask each who owns an ID.
 */
#include <gtest/gtest.h>

#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Networking/ViewIdAllocator.h"
#include "platform/net/BitStream.h"

namespace
{
struct CompactCase
{
    NetworkViewID id;
    size_t bits;
};
} // namespace

TEST(NetworkViewID, PicksTheSmallestFormAndRoundTrips)
{
    // A scene ID takes 16 bits while its prefix is below 16 and its number below 1024: 2 + 4 + 10.
    // One step past either limit costs 32 bits, of which 29 hold the value: 15 for the prefix and
    // 14 for the number, so 32767 and 16383 are the largest pair.
    const CompactCase cases[] = {
        {NetworkViewID::Scene(3, 1000), 16},
        {NetworkViewID::Scene(16, 5), 32},
        {NetworkViewID::Scene(0, 1024), 32},
        {NetworkViewID::Scene(32767, 16383), 32},
        {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated((1u << 29) - 1), 32},
        {NetworkViewID(), 16},
    };
    for (const CompactCase& c : cases)
    {
        net::BitStream s;
        c.id.Write(s);
        EXPECT_EQ(c.bits, s.GetNumberOfBitsUsed()) << c.id.ToString().c_str();
        // Starts as a different ID, so a Read that changed nothing would fail the comparison.
        NetworkViewID back = NetworkViewID::Scene(9, 9);
        ASSERT_TRUE(back.Read(s));
        EXPECT_EQ(c.id, back) << c.id.ToString().c_str();
    }
}

TEST(NetworkViewID, ExactBitsOfEachForm)
{
    net::BitStream s;
    NetworkViewID::Scene(3, 1000).Write(s);   // 00 0011 1111101000
    NetworkViewID::Allocated(5).Write(s);     // 01 00000000000101
    NetworkViewID::Allocated(16384).Write(s); // 101 then 29 bits
    const uint8_t expected[] = {0x0F, 0xE8, 0x40, 0x05, 0xA0, 0x00, 0x40, 0x00};
    ASSERT_EQ(sizeof(expected), s.GetNumberOfBytesUsed());
    for (size_t i = 0; i < sizeof(expected); ++i)
        EXPECT_EQ(expected[i], s.GetData()[i]) << i;
}

TEST(NetworkViewID, ShortOrReservedFormsFailOrSkip)
{
    const uint8_t shortForm[] = {0x40};
    net::BitStream a(shortForm, 1);
    NetworkViewID id = NetworkViewID::Allocated(7);
    // Tag 01 needs 14 more bits and one byte leaves 6. The failed read also drops the old value,
    // 7.
    EXPECT_FALSE(id.Read(a));
    EXPECT_TRUE(id.IsNone());

    // A long form with fewer than 30 bits after its first two.
    const uint8_t cutLong[] = {0xA0, 0x00, 0x00};
    net::BitStream b(cutLong, sizeof(cutLong));
    EXPECT_FALSE(id.Read(b));

    // The reserved 64-bit form is accepted and only three bits are used.
    const uint8_t reserved[8] = {0xC0};
    net::BitStream c(reserved, sizeof(reserved));
    EXPECT_TRUE(id.Read(c));
    EXPECT_EQ(3u, c.GetReadOffset());
    // Seven bytes leave 54 bits after the first two, short of the 62 the form still needs.
    net::BitStream d(reserved, 7);
    EXPECT_FALSE(id.Read(d));
}

TEST(NetworkViewID, TextForms)
{
    EXPECT_STREQ("SceneID: 1000 Level Prefix: 3", NetworkViewID::Scene(3, 1000).ToString().c_str());
    EXPECT_STREQ("AllocatedID: 42", NetworkViewID::Allocated(42).ToString().c_str());
}

TEST(ViewIdAllocator, BatchesAndOwners)
{
    ViewIdAllocator server;
    server.Initialize(50, 100, 0, 0);
    // A fresh server's first client: (100 - 1) / 50 + 1 = 2 batches, 0 and 1.
    const int initialBatches = (server.GetMinimumFree() - 1) / int(server.GetBatchSize()) + 1;
    ASSERT_EQ(2, initialBatches);
    EXPECT_EQ(0u, server.AllocateBatch(1));
    EXPECT_EQ(1u, server.AllocateBatch(1));
    EXPECT_EQ(2u, server.AllocateBatch(2));
    // With 50 IDs to a batch, 99 falls in batch 1, 100 in batch 2 and 150 in batch 3, which nobody
    // holds.
    EXPECT_EQ(1, server.FindOwner(NetworkViewID::Allocated(99)));
    EXPECT_EQ(2, server.FindOwner(NetworkViewID::Allocated(100)));
    EXPECT_EQ(-1, server.FindOwner(NetworkViewID::Allocated(150)));
    EXPECT_EQ(0, server.FindOwner(NetworkViewID::Scene(1, 150)));

    ViewIdAllocator client;
    client.Initialize(50, 100, 0, 1);
    client.FeedBatch(0);
    client.FeedBatch(1);
    ASSERT_EQ(2u, client.GetFreeRanges().size());
    EXPECT_EQ(50u, client.GetFreeRanges()[1].first);
    EXPECT_EQ(50u, client.GetFreeRanges()[1].count);
    EXPECT_EQ(1, client.FindOwner(NetworkViewID::Allocated(60)));
    // A batch the client does not own belongs to the server for it.
    EXPECT_EQ(0, client.FindOwner(NetworkViewID::Allocated(100)));

    ViewIdAllocator zero;
    // A size of 0 gives no batch number to divide out, yet the lookup must still name the player
    // served.
    zero.Initialize(0, 100, 0, 0);
    zero.AllocateBatch(4);
    EXPECT_EQ(4, zero.FindOwner(NetworkViewID::Allocated(12345)));
}

TEST(ViewIdAllocator, BoundsTheBatchesOnePlayerHolds)
{
    ViewIdAllocator server;
    server.Initialize(50, 100, 0, 0);
    for (int i = 0; i < ViewIdAllocator::kMaxBatchesPerPlayer; ++i)
    {
        ASSERT_TRUE(server.MayAllocateBatch(3));
        server.AllocateBatch(3);
    }
    // The limit counts per player: 3 is full while 4 can still be served.
    EXPECT_FALSE(server.MayAllocateBatch(3));
    EXPECT_TRUE(server.MayAllocateBatch(4));
}
