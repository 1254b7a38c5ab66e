/*
 * Checks both the values a StateDeltaPacker returns and the exact number of bits and stored bytes
 * they cost. One Pack function serves writing and reading, so both sides visit the fields in the
 * same order. The form a writer stores in its output array becomes the base of the next packer,
 * which is how a full send is chained into a delta. Sizes are compared exactly, so a changed
 * encoding shows up even when the values still round-trip.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Networking/StateDeltaPacker.h"
#include "platform/net/BitStream.h"

namespace
{
struct State
{
    SInt32 i = 0;
    float f = 0;
    Vector3f v{0, 0, 0};
    Quaternionf q{0, 0, 0, 1};
    bool b = false;
    UInt8 byte = 0;
    NetworkViewID id;
    char text[8] = {};
};

// The packer's last constructor argument sets the direction; when reading, s receives the values,
// so it cannot be const. The stream holds no names or tags, so moving a line changes its layout
// and that of the stored base.
void Pack(StateDeltaPacker& p, State& s)
{
    p.Serialize(s.i);
    p.Serialize(s.f, 0.01f);
    p.Serialize(s.v, 0.01f);
    p.Serialize(s.q, 0.0f);
    p.Serialize(s.b);
    p.Serialize(s.byte);
    p.Serialize(s.id);
    p.Serialize(s.text, sizeof(s.text));
}

State Sample()
{
    State s;
    s.i = -7;
    s.f = 2.5f;
    s.v = Vector3f(1, 2, 3);
    s.q = Quaternionf(0, 1, 0, 0);
    s.b = true;
    s.byte = 200;
    s.id = NetworkViewID::Scene(3, 1000);
    std::strcpy(s.text, "abc");
    return s;
}

// Floats are compared exactly despite the tolerances: without a base the full value travels, and
// an unchanged field is read back from a base holding that same value.
void ExpectSame(const State& a, const State& b)
{
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.v.x, b.v.x);
    EXPECT_EQ(a.v.z, b.v.z);
    EXPECT_EQ(a.q.y, b.q.y);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.byte, b.byte);
    EXPECT_EQ(a.id, b.id);
    EXPECT_STREQ(a.text, b.text);
}
} // namespace

TEST(StateDeltaPacker, RoundTripsWithoutAndWithABase)
{
    const State first = Sample();
    State sent = first;
    net::BitStream plain;
    dynamic_array<UInt8> base(kMemTempAlloc);
    StateDeltaPacker writer(plain, &base, nullptr, 0, false);
    Pack(writer, sent);
    EXPECT_TRUE(writer.HasChanged());
    // 32 + 32 + 96 + 128 + 1 + 8 + 16 + 64 bits.
    EXPECT_EQ(377u, plain.GetNumberOfBitsUsed());
    // Stored form: 4 + 4 + 12 + 16 + 1 + 1 + 12 + (4 + 8).
    EXPECT_EQ(62u, base.size());

    State got;
    dynamic_array<UInt8> readBase(kMemTempAlloc);
    StateDeltaPacker reader(plain, &readBase, nullptr, 0, true);
    Pack(reader, got);
    EXPECT_TRUE(reader.NoError());
    ExpectSame(first, got);
    ASSERT_EQ(base.size(), readBase.size());
    // Both sides must store the same bytes, or the next delta would be decoded against different
    // values.
    EXPECT_EQ(0, std::memcmp(base.data(), readBase.data(), base.size()));

    // Against the base: only the int and the text change.
    State next = first;
    next.i = 8;
    std::strcpy(next.text, "abd");
    net::BitStream delta;
    dynamic_array<UInt8> out(kMemTempAlloc);
    StateDeltaPacker deltaWriter(delta, &out, base.data(), int(base.size()), false);
    Pack(deltaWriter, next);
    // An unchanged field costs one bit, a changed one a flag bit plus its full value: 33 + 6 + 65
    // = 104 bits against 377. The text is sent whole although one letter differs.
    EXPECT_EQ((1 + 32) + 1 + 1 + 1 + 1 + 1 + 1 + (1 + 64), int(delta.GetNumberOfBitsUsed()));

    State deltaGot;
    StateDeltaPacker deltaReader(delta, nullptr, readBase.data(), int(readBase.size()), true);
    Pack(deltaReader, deltaGot);
    EXPECT_TRUE(deltaReader.NoError());
    ExpectSame(next, deltaGot);
}

TEST(StateDeltaPacker, UnchangedIntCostsOneBit)
{
    const SInt32 baseValue = 41;
    net::BitStream s;
    SInt32 v = 41;
    StateDeltaPacker p(s, nullptr, reinterpret_cast<const UInt8*>(&baseValue), 4, false);
    p.Serialize(v);
    EXPECT_EQ(1u, s.GetNumberOfBitsUsed());
    EXPECT_FALSE(p.HasChanged());
}

TEST(StateDeltaPacker, DriftingFloatIsSentOnceBeyondTolerance)
{
    // Each step's output is the next base: within tolerance it keeps the old
    // value, so the drift adds up until it shows.
    float baseValue = 0.0f;
    int sentOnStep = 0;
    for (int step = 1; step <= 3; ++step)
    {
        // Step 1 compares 0.009 with 0 and keeps 0. Step 2 compares 0.018 with 0 and sends. Step 3
        // compares 0.027 with 0.018 and is within tolerance again.
        float value = 0.009f * float(step);
        net::BitStream s;
        dynamic_array<UInt8> out(kMemTempAlloc);
        StateDeltaPacker p(s, &out, reinterpret_cast<const UInt8*>(&baseValue), 4, false);
        p.Serialize(value, 0.01f);
        if (p.HasChanged() && sentOnStep == 0)
        {
            sentOnStep = step;
            EXPECT_EQ(33u, s.GetNumberOfBitsUsed());
        }
        // Takes what the packer stored, not the raw value; with raw values each step would differ
        // by 0.009 and nothing would be sent.
        std::memcpy(&baseValue, out.data(), 4);
    }
    EXPECT_EQ(2, sentOnStep);
}

TEST(StateDeltaPacker, BoolIsOneBitWithOrWithoutBase)
{
    const UInt8 baseByte = 1;
    for (const UInt8* base : {static_cast<const UInt8*>(nullptr), &baseByte})
    {
        for (bool value : {false, true})
        {
            net::BitStream s;
            bool v = value;
            StateDeltaPacker p(s, nullptr, base, base != nullptr ? 1 : 0, false);
            p.Serialize(v);
            EXPECT_EQ(1u, s.GetNumberOfBitsUsed());
            EXPECT_EQ(base == nullptr || !value, p.HasChanged());
            // Starts as the opposite, so a read that leaves its target alone fails the test.
            bool back = !value;
            StateDeltaPacker r(s, nullptr, base, base != nullptr ? 1 : 0, true);
            r.Serialize(back);
            EXPECT_EQ(value, back);
        }
    }
}

TEST(StateDeltaPacker, ReadsBeyondDataOrBase)
{
    // No base: a short stream clears NoError.
    const uint8_t two[] = {1, 2};
    net::BitStream s(two, 2);
    SInt32 v = 5;
    StateDeltaPacker p(s, nullptr, nullptr, 0, true);
    p.Serialize(v);
    EXPECT_FALSE(p.NoError());

    // With a base and no bits left the base value stands; a base too short
    // for the value reads as zero.
    const SInt32 baseValue = 77;
    net::BitStream empty;
    StateDeltaPacker q(empty, nullptr, reinterpret_cast<const UInt8*>(&baseValue), 4, true);
    // The first read uses up the four base bytes. b starts at 9, so the 0 expected later has to
    // come from the packer.
    SInt32 a = 0, b = 9;
    q.Serialize(a);
    q.Serialize(b);
    EXPECT_TRUE(q.NoError());
    EXPECT_EQ(77, a);
    EXPECT_EQ(0, b);

    // A base whose stored string length points past its end is absent.
    const SInt32 badLength = 1000;
    net::BitStream one;
    // The single 0 bit means unchanged and sends the reader to the base, whose length of 1000
    // cannot fit in four bytes; the caller's text is kept.
    one.Write0();
    char text[4] = "xyz";
    StateDeltaPacker r(one, nullptr, reinterpret_cast<const UInt8*>(&badLength), 4, true);
    r.Serialize(text, 4);
    EXPECT_STREQ("xyz", text);
}
