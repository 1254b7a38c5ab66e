// The toolkit's index, angle, hexadecimal, colour and texture-rectangle
// functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIMath.h"
#include "tests/support/ScriptWorld.h"

namespace ui_math_functions_tests
{
using DazazEngine::Color;
using DazazEngine::Rect;

// Checks the toolkit's number, colour, text and rectangle conversions against constants worked out
// by hand, with no scene or components involved. U converts a managed string to a standard one, so
// that the test library can compare and print it.
std::string U(System::String* s)
{
    return s->ToUtf8();
}

class UIMathFunctionsTest : public ::testing::Test
{
protected:
    // Starts the runtime once for the whole suite, before a test asks for managed strings.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests")); }
};

TEST_F(UIMathFunctionsTest, IndicesClampAndRepeat)
{
    struct Case
    {
        int32_t value, count, clamped, repeated;
    };
    // Clamping ends at count - 1 even when that is negative, so 2 with count -3 gives -4, while
    // repeating returns 0 for a count below one. A negative value wraps from the end: -3 in 5
    // gives 2. The two extreme integers show that wrapping does not overflow.
    const Case cases[] = {{-1, 5, 0, 4},  {7, 5, 4, 2},   {5, 5, 4, 0},  {-3, 5, 0, 2},        {2, 0, -1, 0},
                          {2, -3, -4, 0}, {-10, 5, 0, 0}, {12, 5, 4, 2}, {INT32_MIN, 7, 0, 5}, {INT32_MAX, 7, 6, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(UIMath::ClampIndex(c.value, c.count), c.clamped) << c.value << "," << c.count;
        EXPECT_EQ(UIMath::RepeatIndex(c.value, c.count), c.repeated) << c.value << "," << c.count;
    }
    // The factor is not limited to 1: 2 + (4 - 2) x 1.5 = 5.
    EXPECT_FLOAT_EQ(UIMath::Lerp(2.0f, 4.0f, 1.5f), 5.0f);
}

TEST_F(UIMathFunctionsTest, AnglesWrapIntoTheHalfTurnAndNonFiniteAnglesEnd)
{
    struct Case
    {
        float in, out;
    };
    // Both ends of the range stay as they are, so 540 ends at 180 and -540 at -180 although they
    // are the same direction.
    const Case cases[] = {{540, 180},  {-190, 170},  {180, 180},     {-180, -180},
                          {181, -179}, {-540, -180}, {725.5f, 5.5f}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UIMath::WrapAngle(c.in), c.out) << c.in;
    // Near 3e30 neighbouring floats lie much further apart than 360, so taking off one turn at a
    // time would never change the value. The call has to return all the same.
    float big = UIMath::WrapAngle(3.0e30f);
    EXPECT_TRUE(big >= -180.0f && big <= 180.0f);
    // Infinity has no remainder, so the result is not a number.
    EXPECT_TRUE(std::isnan(UIMath::WrapAngle(std::numeric_limits<float>::infinity())));
    EXPECT_FLOAT_EQ(UIMath::Wrap01(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(UIMath::Wrap01(2.5f), 0.5f);
}

TEST_F(UIMathFunctionsTest, HexadecimalDigitsAndTexts)
{
    EXPECT_EQ(UIMath::HexToDecimal(u'7'), 7);
    EXPECT_EQ(UIMath::HexToDecimal(u'a'), 10);
    EXPECT_EQ(UIMath::HexToDecimal(u'E'), 14);
    EXPECT_EQ(UIMath::HexToDecimal(u'f'), 15);
    // A character that is no hexadecimal digit counts as 15.
    EXPECT_EQ(UIMath::HexToDecimal(u'z'), 15);
    EXPECT_EQ(UIMath::DecimalToHexChar(3), u'3');
    EXPECT_EQ(UIMath::DecimalToHexChar(11), u'B');
    EXPECT_EQ(UIMath::DecimalToHexChar(40), u'F');
    // Values above 15 are held at F, but negative ones are not held: -1 gives the character just
    // before '0'.
    EXPECT_EQ(UIMath::DecimalToHexChar(-1), u'/');
    // Keeps the low byte, so the leading 1 is dropped.
    EXPECT_EQ(U(UIMath::DecimalToHex8(0x1AB)), "AB");
    EXPECT_EQ(U(UIMath::DecimalToHex24(0x7F00FF)), "7F00FF");
    EXPECT_EQ(U(UIMath::DecimalToHex24(-1)), "FFFFFF");
    EXPECT_EQ(U(UIMath::DecimalToHex32(-2)), "FFFFFFFE");
    EXPECT_EQ(U(UIMath::DecimalToHex32(10)), "0000000A");
}

// Red is the highest byte and alpha the lowest. Channels are scaled by 255 and not limited: an
// alpha of 2 becomes 510, or 0x1FE, which leaves FE in alpha and puts 1 into blue.
TEST_F(UIMathFunctionsTest, ColoursPackAsRgbaBytes)
{
    EXPECT_EQ(UIMath::ColorToInt(Color{1, 1, 1, 1}), -1);
    EXPECT_EQ(UIMath::ColorToInt(Color{1, 0, 0, 1}), static_cast<int32_t>(0xFF0000FFu));
    // Out of range spills into the neighbouring byte.
    EXPECT_EQ(UIMath::ColorToInt(Color{0, 0, 0, 2}), 510);
    Color white = UIMath::IntToColor(-1);
    EXPECT_NEAR(white.r, 1.0f, 1e-6f);
    EXPECT_NEAR(white.a, 1.0f, 1e-6f);
    Color c = UIMath::HexToColor(static_cast<int32_t>(0x80FF0033u));
    EXPECT_NEAR(c.r, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.g, 1.0f, 1e-6f);
    EXPECT_NEAR(c.b, 0.0f, 1e-6f);
    EXPECT_NEAR(c.a, 0x33 / 255.0f, 1e-6f);
    EXPECT_EQ(UIMath::ColorToInt(UIMath::IntToColor(0x12345678)), 0x12345678);
}

TEST_F(UIMathFunctionsTest, BinaryTextSeparatesBytes)
{
    const std::string sep = UIMath::kBinarySeparator;
    EXPECT_EQ(U(UIMath::IntToBinary(5, 4)), "0101");
    EXPECT_EQ(U(UIMath::IntToBinary(5, 8)), "00000101");
    // Bytes are counted from the low end, so the ninth bit stands alone before the separator.
    EXPECT_EQ(U(UIMath::IntToBinary(0x100, 9)), "1" + sep + "00000000");
    EXPECT_EQ(U(UIMath::IntToBinary(-1, 32)), "11111111" + sep + "11111111" + sep + "11111111" + sep + "11111111");
    EXPECT_EQ(U(UIMath::IntToBinary(1, 0)), "");
}

TEST_F(UIMathFunctionsTest, RectanglesConvertBetweenPixelsAndTextureCoordinates)
{
    Rect pixels = Rect::RectConstruct(10, 20, 30, 40);
    // y is turned over because texture coordinates start at the bottom: in a height of 200, the
    // pixel rows 20 to 60 become 1 - 60 / 200 = 0.7 up to 1 - 20 / 200 = 0.9.
    Rect uv = UIMath::ConvertToTexCoords(pixels, 100, 200);
    EXPECT_FLOAT_EQ(uv.RectGetXMin(), 0.1f);
    EXPECT_FLOAT_EQ(uv.RectGetXMax(), 0.4f);
    EXPECT_FLOAT_EQ(uv.RectGetYMin(), 0.7f);
    EXPECT_FLOAT_EQ(uv.RectGetYMax(), 0.9f);
    // A width of zero cannot be divided by, so the rectangle comes back unchanged.
    Rect same = UIMath::ConvertToTexCoords(pixels, 0, 200);
    EXPECT_FLOAT_EQ(same.RectGetXMin(), 10);
    EXPECT_FLOAT_EQ(same.RectGetHeight(), 40);

    Rect back = UIMath::ConvertToPixels(uv, 100, 200, true);
    EXPECT_FLOAT_EQ(back.RectGetXMin(), 10);
    EXPECT_FLOAT_EQ(back.RectGetXMax(), 40);
    EXPECT_FLOAT_EQ(back.RectGetYMin(), 20);
    EXPECT_FLOAT_EQ(back.RectGetYMax(), 60);
    // The last argument turns rounding to whole pixels on; without it 0.011 x 100 stays 1.1.
    Rect raw = UIMath::ConvertToPixels(Rect::RectConstruct(0.011f, 0, 0.5f, 1), 100, 10, false);
    EXPECT_FLOAT_EQ(raw.RectGetXMin(), 1.1f);

    // The edges are rounded, not the size: the right edge 1.4 + 3.3 = 4.7 goes to 5, so the width
    // becomes 4.
    Rect snapped = UIMath::MakePixelPerfect(Rect::RectConstruct(1.4f, 2.6f, 3.3f, 1.0f));
    EXPECT_FLOAT_EQ(snapped.RectGetXMin(), 1);
    EXPECT_FLOAT_EQ(snapped.RectGetYMin(), 3);
    EXPECT_FLOAT_EQ(snapped.RectGetXMax(), 5);
    EXPECT_FLOAT_EQ(snapped.RectGetYMax(), 4);

    // Rounds in pixels and converts back: 0.104 is pixel 10.4, which goes to 10 and returns as
    // 0.1.
    Rect snappedUv = UIMath::MakePixelPerfectTexCoords(Rect::RectConstruct(0.104f, 0.5f, 0.3f, 0.25f), 100, 100);
    EXPECT_FLOAT_EQ(snappedUv.RectGetXMin(), 0.1f);
    EXPECT_FLOAT_EQ(snappedUv.RectGetXMax(), 0.4f);
    EXPECT_FLOAT_EQ(snappedUv.RectGetYMin(), 0.5f);
    EXPECT_FLOAT_EQ(snappedUv.RectGetYMax(), 0.75f);
}
} // namespace ui_math_functions_tests
