// Graph identifiers (byte and text forms, parsing, fresh ids) and the graph
// archive's checksum.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/core/hash/CRC32.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ArchiveChecksum.h"
#include "plugins/pathfinding/UniqueId.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace identifier_tests
{
using namespace Pathfinding;

// Fixture for tests that need the managed runtime, since identifiers are built from and turned
// into managed strings and byte arrays.
class IdentifierTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test. Strings and arrays cannot be made until the runtime
    // is up, so a failed start stops the suite here.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    static System::String* Text(const std::string& s) { return System::String::New(s); }
};

TEST_F(IdentifierTest, BytesAndTextRoundTrip)
{
    auto* bytes = System::ArrayOf<uint8_t>::New(16);
    for (int i = 0; i < 16; ++i)
        bytes->Data()[i] = static_cast<uint8_t>(i);
    // Each half is read lowest byte first, so bytes 00 to 07 become 0x0706050403020100. The text
    // then prints each half from its highest digit, which is why the byte order looks reversed
    // within a half.
    const UniqueId id(bytes);
    EXPECT_EQ("0706050403020100-0f0e0d0c0b0a0908", id.ToString()->ToUtf8());
    EXPECT_EQ(0x0706050403020100ull, id.firstHalf);

    const UniqueId back(Text("0706050403020100-0f0e0d0c0b0a0908"));
    System::ArrayOf<uint8_t>* out = back.ToByteArray();
    ASSERT_EQ(16, out->get_Length());
    // Going through text and back must restore the exact input bytes, so the byte writer has to
    // use the same order as the byte reader.
    EXPECT_EQ(0, std::memcmp(bytes->Data(), out->Data(), 16));
    EXPECT_TRUE(id == back);
}

TEST_F(IdentifierTest, ParseAcceptsCaseDashesAndTrailingText)
{
    const UniqueId expected(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
    // Upper-case digits, no dash at all, dashes in odd places, and characters after the 32nd digit
    // all give the same value. The "zz!" is not hexadecimal but comes after the last digit that is
    // needed.
    for (const char* text : {"0706050403020100-0F0E0D0C0B0A0908", "07060504030201000f0e0d0c0b0a0908",
                             "-07-0605040302010-00f0e0d0c0b0a0908-", "07060504030201000f0e0d0c0b0a0908zz!"})
    {
        EXPECT_TRUE(UniqueId::Parse(Text(text)) == expected) << text;
    }
}

TEST_F(IdentifierTest, ParseRejectsBadTextWithItsReason)
{
    struct Case
    {
        std::string text;
        const char* reason;
    };
    // The first two cases both have 31 digits. The added dash makes the first 32 characters long,
    // so it passes the length check and then runs out of digits, while the second fails on its
    // length.
    const Case cases[] = {
        {std::string(31, '1') + "-", "ended early"},
        {std::string(31, '1'), "too short"},
        {"0706050403020100-0f0e0d0c0b0ag908", "'g'"},
        // Lengths count characters, not UTF-8 bytes; a bad character is
        // named whole.
        {std::string(30, '1') + "\u00e9", "too short"},
        {"0706050403020100-0f0e0d0c0b0a\u00e9908", "'\u00e9'"},
    };
    for (const Case& c : cases)
    {
        // Parse must raise a managed exception. Its class and a part of its message are both
        // compared, because the class alone would not tell the reasons apart.
        const ManagedRaise raised = ManagedRaiseOf([&] { UniqueId::Parse(Text(c.text)); });
        EXPECT_EQ("System.FormatException", raised.className) << c.text;
        EXPECT_NE(std::string::npos, raised.message.find(c.reason)) << raised.message;
    }
    // The cast picks the byte array constructor, as a bare null could match other overloads.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { UniqueId id(static_cast<System::ArrayOf<uint8_t>*>(nullptr)); }).className);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { UniqueId::Parse(nullptr); }).className);
    // With 15 bytes the last index needed, 15, lies just past the end, so the array's own bounds
    // check raises.
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([] { UniqueId id(System::ArrayOf<uint8_t>::New(15)); }).className);
}

TEST_F(IdentifierTest, ZeroEqualityAndHash)
{
    // A new managed array is filled with zeros, so this builds the zero value from bytes rather
    // than copying the constant.
    const UniqueId zero(System::ArrayOf<uint8_t>::New(16));
    EXPECT_TRUE(zero == UniqueId::Zero);
    EXPECT_EQ(0, zero.GetHashCode());
    EXPECT_EQ(UniqueId::kZeroText, UniqueId::Zero.ToText());
    // Managed code reads the zero value from the class record.
    const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::ClassOf<UniqueId>(), "Zero");
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, field->staticAddress);
    EXPECT_TRUE(*static_cast<const UniqueId*>(field->staticAddress) == zero);
    EXPECT_TRUE(zero.Equals(ro2ded::Box(UniqueId::Zero)));
    // A boxed integer 0 is a different type, so it is unequal even though its value is zero too.
    EXPECT_FALSE(zero.Equals(ro2ded::Box(int32_t(0))));
    EXPECT_FALSE(zero.Equals(nullptr));
    // Halves are folded together, then the high word into the low one.
    EXPECT_EQ(static_cast<int32_t>(0x80000001u ^ 0x00000003u),
              UniqueId(0x0000000380000000ull, 0x0000000000000001ull).GetHashCode());
    EXPECT_EQ(0x0807060504030201ull, UniqueId::SwapByteOrder(0x0102030405060708ull));
}

TEST_F(IdentifierTest, FreshIdsDifferAndRoundTrip)
{
    // Ids are kept as text, so a repeated id would leave the set smaller than the number drawn.
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const UniqueId id = UniqueId::NewId();
        EXPECT_NE(UniqueId::Zero, id);
        EXPECT_TRUE(UniqueId::Parse(id.ToString()) == id);
        seen.insert(id.ToText());
    }
    EXPECT_EQ(64u, seen.size());
}

TEST_F(IdentifierTest, ChecksumIsTheUninvertedTableStep)
{
    // With no bytes the checksum is its starting value, all bits set. A null pointer is accepted
    // when the length is 0.
    EXPECT_EQ(0xFFFFFFFFu, ArchiveChecksum::Compute(nullptr, 0));
    EXPECT_EQ(0xFFFFFFFFu, ArchiveChecksum::ComputeArray(System::ArrayOf<uint8_t>::New(0)));
    const char* text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    // The standard check value of CRC-32 is 0xCBF43926 after the final inversion.
    EXPECT_EQ(~0xCBF43926u, ArchiveChecksum::Compute(bytes, 9));
    // The running value is passed on as it is, so four bytes and then five give the same result as
    // nine at once. A final inversion inside Compute would break this chaining.
    EXPECT_EQ(ArchiveChecksum::Compute(bytes, 9),
              ArchiveChecksum::Update(bytes + 4, 5, ArchiveChecksum::Compute(bytes, 4)));
}
} // namespace identifier_tests
