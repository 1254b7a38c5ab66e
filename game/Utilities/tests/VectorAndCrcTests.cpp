// Vector texts and angle wrapping; CRC-32 of texts, bytes and files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/Utilities/Crc32Tool.h"
#include "game/Utilities/VectorUtil.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace vector_and_crc_tests
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// One runtime start serves the whole suite, because the managed strings and arrays these cases
// build need it. There is no set-up per test, so the cases share that runtime and each makes its
// own inputs.
class VectorAndCrcTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
};

TEST_F(VectorAndCrcTest, AnglesWrapIntoHalfTurns)
{
    // Pairs of input and expected angle. Both ends of the range stay as they are: 540 - 360 gives
    // 180 and -540 + 360 gives -180, with neither flipped to the other sign. 725 needs two turns
    // off, 725 - 720 = 5.
    const float cases[][2] = {{540, 180}, {-540, -180}, {190, -170}, {180, 180}, {-180, -180}, {0, 0}, {725, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], VectorUtil::WrapAngle(c[0])) << c[0];
    Vector3 all = VectorUtil::WrapAngles(540, -540, 190);
    EXPECT_EQ(180.0f, all.x);
    EXPECT_EQ(-180.0f, all.y);
    EXPECT_EQ(-170.0f, all.z);
}

TEST_F(VectorAndCrcTest, FarOutAnglesWrapAndInfiniteOnesAreRefused)
{
    // Far beyond a turn's worth of float steps: reduced, not looped forever.
    const float far[][2] = {{1e10f, static_cast<float>(std::fmod(1e10, 360.0)) - 360.0f}, {-3.6e12f, -80.0f}};
    // 1e10 is exact as a float and leaves 280 over whole turns, so it wraps to -80. -3.6e12 is not
    // exact: the nearest float is 40960 closer to zero, and 40960 leaves 280 too, hence -80 and
    // not 0.
    for (const auto& c : far)
    {
        const float wrapped = VectorUtil::WrapAngle(c[0]);
        EXPECT_FLOAT_EQ(c[1], wrapped) << c[0];
        EXPECT_LE(wrapped, 180.0f);
        EXPECT_GE(wrapped, -180.0f);
    }
    for (float angle : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
    {
        // A fresh capture for each infinity, so the count of one holds per call and not for the
        // pair.
        LogCapture log;
        EXPECT_EQ(angle, VectorUtil::WrapAngle(angle));
        EXPECT_EQ(1, log.CountMessages("VectorUtil.WrapAngle: ", kLogTypeWarning)) << angle;
    }
    // NaN equals nothing, itself included, so only isnan can check that it comes back.
    EXPECT_TRUE(std::isnan(VectorUtil::WrapAngle(std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(VectorAndCrcTest, VectorTextsParseOnlyWithTheRightPartCount)
{
    Vector2 fallback{7, 8};
    Vector2 parsed = VectorUtil::ParseVector2(System::String::New("1,2"), fallback);
    EXPECT_EQ(1.0f, parsed.x);
    EXPECT_EQ(2.0f, parsed.y);
    {
        LogCapture log;
        // A part too many gives back the caller's fallback and one warning that quotes the text.
        Vector2 kept = VectorUtil::ParseVector2(System::String::New("1,2,3"), fallback);
        EXPECT_EQ(7.0f, kept.x);
        EXPECT_EQ(1, log.CountMessages("1,2,3", kLogTypeWarning));
    }
    // Three parts, the middle one empty: a format error, not the fallback.
    EXPECT_EQ("System.FormatException", ManagedRaiseOf(
                                            [] {
                                                VectorUtil::ParseVector3(System::String::New("1,,3"), Vector3{0, 0, 0});
                                            })
                                            .className);
    // A null text raises; the fallback does not stand in for it.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf(
                                                   [] {
                                                       VectorUtil::ParseVector2(nullptr, Vector2{0, 0});
                                                   })
                                                   .className);
    // These values are exact in binary, so the round trip can be compared without a tolerance.
    Vector3 round = VectorUtil::ParseVector3(VectorUtil::FormatVector3(1.5f, -2, 0.25f), Vector3{0, 0, 0});
    EXPECT_EQ(1.5f, round.x);
    EXPECT_EQ(-2.0f, round.y);
    EXPECT_EQ(0.25f, round.z);
}

TEST_F(VectorAndCrcTest, CrcIsTheStandardOneAndAMissingFileGivesZero)
{
    // The same three bytes go in as a string, as raw bytes and as text with an encoding, and must
    // give one checksum.
    EXPECT_EQ(0x352441C2u, Crc32Tool::OfString(System::String::New("abc")));
    auto* bytes = System::ArrayOf<uint8_t>::New(3);
    bytes->Data()[0] = 'a';
    bytes->Data()[1] = 'b';
    bytes->Data()[2] = 'c';
    EXPECT_EQ(0x352441C2u, Crc32Tool::OfBytes(bytes));
    EXPECT_EQ(0x352441C2u, Crc32Tool::OfText(System::Text::Encoding::get_UTF8(), System::String::New("abc")));
    LogCapture log;
    // A file that cannot be found gives 0 and one logged error; nothing is raised.
    EXPECT_EQ(0u, Crc32Tool::OfFile(System::String::New("/nowhere/no-such-file.bin")));
    EXPECT_EQ(1, log.CountMessages("", kLogTypeError));
}
} // namespace vector_and_crc_tests
