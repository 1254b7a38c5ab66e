/*
 * Colour, bounds, display and property-name code is fed edge values here, and the exact results
 * are checked, down to single bytes. Much of it concerns floats from scripts that become whole
 * numbers: NaN, infinities and huge values must give defined results. Some tests call the managed
 * types directly, while others go through Native, which looks an engine function up by its
 * internal call name, or through a by-name method lookup.
 */
#include "managed/engine/tests/EngineTestWorld.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "managed/engine/Bounds.h"
#include "managed/engine/Color.h"
#include "managed/engine/DisplayState.h"
#include "managed/engine/Mathf.h"
#include "platform/ios/UIScreen.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

namespace ColorAndBoundsTestsDetail
{
using namespace DazazEngine;

// Resolves an internal call by name to a function of type F. It uses EXPECT because the ASSERT
// macros of GoogleTest return without a value and so cannot be used in a function that returns
// one.
template <typename F> F* Native(const char* name)
{
    F* function = ro2ded::ResolveTypedInternalCall<F>(name);
    EXPECT_NE(nullptr, function) << name;
    return function;
}

// Colours and bounds.
class ColorValueTest : public EngineWorldTest
{
};

TEST_F(ColorValueTest, ConversionsAndHsv)
{
    // Channels are clamped to [0, 1] and then truncated: 1.2 ends at 255, -0.5 at 0, and 0.5 * 255
    // = 127.5 becomes 127, not 128.
    const Color32 c = Color32::FromColor(Color{1.2f, -0.5f, 0.5f, 1.0f});
    EXPECT_EQ(255, c.r);
    EXPECT_EQ(0, c.g);
    EXPECT_EQ(127, c.b);
    EXPECT_EQ(255, c.a);
    // Hue 1 closes the colour circle and gives the same red as hue 0.
    const Color red = Color::HSVToRGB(1.0f, 1.0f, 1.0f);
    EXPECT_EQ((Color{1.0f, 0.0f, 0.0f, 1.0f}), red);
    // With zero saturation the value goes straight into the channels, so 2 survives although the
    // last argument is false.
    const Color grey = Color::HSVToRGB(0.0f, 0.0f, 2.0f, false);
    EXPECT_EQ(2.0f, grey.r);
    float h, s, v;
    // A grey has no hue of its own, so both hue and saturation are reported as 0 and only the
    // value carries information.
    Color::RGBToHSV(Color{0.5f, 0.5f, 0.5f, 1.0f}, h, s, v);
    EXPECT_EQ(0.0f, h);
    EXPECT_EQ(0.0f, s);
    EXPECT_EQ(0.5f, v);
    // Equality depends on the boxed type too: a Vector4 with the same four numbers is not a
    // colour.
    EXPECT_FALSE(Color::red().Equals(ro2ded::Box(Vector4{1.0f, 0.0f, 0.0f, 1.0f})));
    EXPECT_TRUE(Color::red().Equals(ro2ded::Box(Color::red())));
    try
    {
        // The valid indices are 0 to 3, so 4 is the first one past alpha.
        Color::red().GetComponent(4);
        FAIL() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::IndexOutOfRangeException>()));
    }
}

// The linear and gamma forms and the largest component are members of the
// managed class, found by their property getter names.
TEST_F(ColorValueTest, LinearGammaAndLargestComponentAreRegistered)
{
    for (const char* getter : {"get_linear", "get_gamma", "get_maxColorComponent"})
        EXPECT_NE(nullptr, ro2ded::FindMethod(ro2ded::ClassOf<Color>(), getter, 0)) << getter;
    // Alpha is deliberately the largest number. The largest component must still be 0.75, and the
    // gamma form must hand the 3 back unconverted, which shows that alpha takes part in neither.
    const Color c{0.5f, 0.25f, 0.75f, 3.0f};
    EXPECT_EQ(0.75f, c.get_maxColorComponent());
    EXPECT_EQ(Mathf::GammaToLinearSpace(0.25f), c.get_linear().g);
    EXPECT_EQ(Mathf::LinearToGammaSpace(0.75f), c.get_gamma().b);
    EXPECT_EQ(3.0f, c.get_gamma().a);
}

// Huge and NaN floats from scripts become whole numbers through the one
// saturating conversion: the sanitizer tree checks that no conversion here
// is undefined, and the whole-number results are the saturated ones.
TEST_F(ColorValueTest, HugeFloatsSaturateWhereTheyBecomeWholeNumbers)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t (*convert)(float);
        float value;
        int32_t expected;
    };
    // 3e9 is above the int32 maximum of 2147483647, so it saturates. The -2.5 rows separate the
    // two directions: floor gives -3 and ceil gives -2.
    const Case kCases[] = {
        {&Mathf::MathfRoundToInt, 1e30f, INT32_MAX}, {&Mathf::MathfRoundToInt, -1e30f, INT32_MIN},
        {&Mathf::MathfFloorToInt, kNaN, 0},          {&Mathf::MathfCeilToInt, 3e9f, INT32_MAX},
        {&Mathf::MathfFloorToInt, -2.5f, -3},        {&Mathf::MathfCeilToInt, -2.5f, -2},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, c.convert(c.value)) << c.value;
    // Only alpha is compared, since what matters is that turning such a hue into a sector number
    // stays defined. No particular colour is required.
    for (float hue : {1e30f, -1e30f, kNaN, std::numeric_limits<float>::infinity()})
        EXPECT_EQ(1.0f, Color::HSVToRGB(hue, 1.0f, 1.0f).a) << hue;

    // Colour channels become bytes the same way: NaN gives 0, huge values
    // their nearest end.
    const Color32 fromNaN = Color32::FromColor(Color{kNaN, 2.0f, kNaN, 0.5f});
    EXPECT_EQ((std::vector<int>{0, 255, 0, 127}), (std::vector<int>{fromNaN.r, fromNaN.g, fromNaN.b, fromNaN.a}));
    EXPECT_EQ("00FF00", ColorUtility::ToHtmlStringRGB(Color{kNaN, 1e30f, -1e30f, 1.0f})->ToUtf8());
    EXPECT_EQ("000000FF", ColorUtility::ToHtmlStringRGBA(Color{kNaN, kNaN, kNaN, 3.0f})->ToUtf8());
    const Color32 from{10, 10, 10, 10};
    const Color32 to{20, 20, 20, 20};
    // The interpolated value itself is NaN and converts to 0, so the result is 0 and not the
    // starting channel of 10.
    EXPECT_EQ(0, Color32::LerpUnclamped(from, to, kNaN).r);
    // The unclamped lerp saturates to an int32 and keeps its low byte. INT32_MAX ends in FF,
    // giving 255, and INT32_MIN ends in 00, giving 0.
    EXPECT_EQ(uint8_t(INT32_MAX), Color32::LerpUnclamped(from, to, 1e30f).g);
    EXPECT_EQ(uint8_t(INT32_MIN), Color32::LerpUnclamped(from, to, -1e30f).b);
    EXPECT_EQ(15, Color32::LerpUnclamped(from, to, 0.5f).a);
}

// Channels far outside [0, 1] and lerp factors far outside [0, 1] come from
// scripts; each ends at its end of the byte range, or at the low 8 bits of
// the saturated whole number where the unclamped lerp keeps those.
TEST_F(ColorValueTest, OutOfRangeChannelsAndFactorsBecomeBytes)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        Color color;
        const char* rgb;
        const char* rgba;
    } kHtml[] = {
        {{1e10f, -1e10f, kInf, 1.0f}, "FF00FF", "FF00FFFF"},
        {{0.5f, kNaN, 2.0f, -kInf}, "8000FF", "8000FF00"},
        {{0.0f, 1.0f, 0.2f, 0.5f}, "00FF33", "00FF3380"},
    };
    for (const auto& c : kHtml)
    {
        EXPECT_EQ(c.rgb, ColorUtility::ToHtmlStringRGB(c.color)->ToUtf8()) << c.rgba;
        EXPECT_EQ(c.rgba, ColorUtility::ToHtmlStringRGBA(c.color)->ToUtf8()) << c.rgba;
    }

    const Color32 from{0, 0, 0, 0};
    const Color32 to{200, 10, 255, 0};
    const struct
    {
        float t;
        Color32 expected;
    } kLerp[] = {
        {2.0f, {144, 20, 254, 0}},
        {1e30f, {255, 255, 255, 0}},
        {-1e30f, {0, 0, 0, 0}},
        {kNaN, {0, 0, 0, 0}},
    };
    for (const auto& c : kLerp)
    {
        const Color32 got = Color32::LerpUnclamped(from, to, c.t);
        EXPECT_EQ(0, memcmp(&c.expected, &got, sizeof(got)))
            << c.t << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }
    // The clamped form limits the factor to 1 first, so a huge factor lands exactly on the end
    // colour instead of wrapping.
    const Color32 clamped = Color32::Lerp(from, to, 1e30f);
    EXPECT_EQ(0, memcmp(&to, &clamped, sizeof(to)));

    const Color32 fromNaN = Color32::FromColor(Color{kNaN, 1.0f, kNaN, 0.0f});
    EXPECT_EQ(0, fromNaN.r);
    EXPECT_EQ(255, fromNaN.g);
    EXPECT_EQ(0, fromNaN.b);
}

class ColorParseTest : public EngineWorldTest
{
};

TEST_F(ColorParseTest, HtmlStrings)
{
    auto parse = Native<bool(System::String*, Color32*)>(
        "DazazEngine.ColorUtility::DoTryParseHtmlColor(System.String,DazazEngine.Color32&)");
    // Three or four hex digits are doubled, so "#1234" gives 11, 22, 33 and 44, and a missing
    // alpha becomes 255. Lengths such as 5 or 10 digits are refused, and so are unknown names.
    // Each refused text still leaves opaque white in the output.
    const struct
    {
        std::string_view text;
        bool ok;
        Color32 color;
    } cases[] = {
        {"#F00", true, {255, 0, 0, 255}},
        {"#FF000080", true, {255, 0, 0, 128}},
        {"RED", true, {255, 0, 0, 255}},
        {"#12345", false, {255, 255, 255, 255}},
        {"#GG0000", false, {255, 255, 255, 255}},
        {"nocolour", false, {255, 255, 255, 255}},
        {"#1234", true, {0x11, 0x22, 0x33, 0x44}},
        {"#0123456789", false, {255, 255, 255, 255}},
        {"gray", false, {255, 255, 255, 255}},
        {"", false, {255, 255, 255, 255}},
        // The whole string is the colour: a NUL does not end it early.
        {std::string_view("red\0x", 5), false, {255, 255, 255, 255}},
        {std::string_view("#F00\0", 5), false, {255, 255, 255, 255}},
    };
    for (const auto& c : cases)
    {
        // Starts as transparent black, so the white expected from a failed parse can only be there
        // because the call wrote it.
        Color32 out{0, 0, 0, 0};
        EXPECT_EQ(c.ok, parse(System::String::New(c.text), &out)) << c.text;
        EXPECT_EQ(0, memcmp(&c.color, &out, sizeof(out))) << c.text;
    }
    Color color;
    EXPECT_TRUE(ColorUtility::TryParseHtmlString(System::String::New("#00FF00"), color));
    EXPECT_EQ(Color::green(), color);
    EXPECT_EQ("00FF00", ColorUtility::ToHtmlStringRGB(color)->ToUtf8());

    // Reached by name too; a failed parse still writes the colour it got.
    const ro2ded::MethodInfo* tryParse = ro2ded::FindMethod(ro2ded::ClassOf<ColorUtility>(), "TryParseHtmlString", 2);
    ASSERT_NE(nullptr, tryParse);
    // The colour argument is a boxed value that the call writes into. It starts as
    // half-transparent grey, so finding blue in the same box afterwards proves the write.
    Ro2DedObject* args[] = {System::String::New("#0000FF"), ro2ded::Box(Color{0.5f, 0.5f, 0.5f, 0.5f})};
    Ro2DedObject* exception = nullptr;
    // The method is static, hence the null target. An exception would come back through the last
    // argument, so it is checked before the result is unboxed.
    Ro2DedObject* ok = ro2ded::RuntimeInvoke(tryParse, nullptr, args, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, ok);
    EXPECT_TRUE(*static_cast<const bool*>(ro2ded::ValueData(ok)));
    EXPECT_EQ(Color::blue(), *static_cast<const Color*>(ro2ded::ValueData(args[1])));
}

TEST_F(ColorParseTest, BoundsArithmeticAndQueries)
{
    // The second vector holds extents, half the size: setting the size to 2, 4, 6 reads back as 1,
    // 2, 3 and leaves the centre where it was.
    Bounds bounds{Vector3{1.0f, 1.0f, 1.0f}, Vector3{0.0f, 0.0f, 0.0f}};
    bounds.set_size(Vector3{2.0f, 4.0f, 6.0f});
    EXPECT_EQ((Vector3{1.0f, 2.0f, 3.0f}), bounds.get_extents());
    EXPECT_EQ((Vector3{1.0f, 1.0f, 1.0f}), bounds.get_center());
    const Bounds a{Vector3{0.0f, 0.0f, 0.0f}, Vector3{1.0f, 1.0f, 1.0f}};
    // Spans x from 1 to 3 and so shares only the face at x = 1 with the other box. Touching counts
    // as intersecting, and a point on a face counts as contained.
    const Bounds touching{Vector3{2.0f, 0.0f, 0.0f}, Vector3{1.0f, 1.0f, 1.0f}};
    EXPECT_TRUE(a.Intersects(touching));
    EXPECT_TRUE(a.Contains(Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ((Vector3{1.0f, 0.0f, 0.0f}), a.ClosestPoint(Vector3{5.0f, 0.0f, 0.0f}));
    float distance = -1.0f;
    EXPECT_TRUE(a.IntersectRay(Ray{Vector3{-5.0f, 0.0f, 0.0f}, Vector3{1.0f, 0.0f, 0.0f}}, distance));
    EXPECT_FLOAT_EQ(4.0f, distance);
    Bounds shrink{Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.5f, 0.5f, 0.5f}};
    // Each extent changes by half the amount: 0.5 - 1 = -0.5. Negative extents are kept, not
    // clamped to zero.
    shrink.Expand(-2.0f);
    EXPECT_EQ((Vector3{-0.5f, -0.5f, -0.5f}), shrink.get_extents());
    Bounds flipped = a;
    // The maximum stays at 1 while the minimum moves to 3, so the extents become (1 - 3) / 2 = -1.
    flipped.set_min(Vector3{3.0f, 3.0f, 3.0f});
    EXPECT_EQ((Vector3{-1.0f, -1.0f, -1.0f}), flipped.get_extents());
}

// A script's Bounds.IntersectRay is the engine's slab test: the entry
// distance, negative from inside the box; a ray along a face's plane stays
// in that slab.
TEST_F(ColorParseTest, ScriptBoundsIntersectRayIsTheEnginesSlabTest)
{
    const Bounds box{Vector3{0.0f, 0.0f, 0.0f}, Vector3{1.0f, 1.0f, 1.0f}};
    // The box spans -1 to 1 on each axis. From x = -5 the entry is 4 away, and from the centre the
    // entry face lies 1 behind, hence -1. The ray from x = 5 points away and misses. At y = 1 it
    // runs along a face and hits, while at 1.5 it is outside that slab.
    const struct
    {
        Vector3 origin, direction;
        bool hit;
        float distance;
    } cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, true, 4.0f},     {{0, 0, 0}, {1, 0, 0}, true, -1.0f},
        {{5, 0, 0}, {1, 0, 0}, false, 0.0f},     {{-5, 1, 0}, {1, 0, 0}, true, 4.0f},
        {{-5, 1.5f, 0}, {1, 0, 0}, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        float distance = 0.0f;
        EXPECT_EQ(c.hit, box.IntersectRay(Ray{c.origin, c.direction}, distance)) << c.origin.x << "," << c.origin.y;
        // The distance is compared for hits only, so the 0 in the miss rows is a filler and not a
        // promise about the output.
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(c.distance, distance) << c.origin.x << "," << c.origin.y;
        }
    }
}

TEST_F(ColorParseTest, DisplayAndGIStandIns)
{
    // The native calls take a display as an opaque pointer, and here that is the address of the
    // main screen object.
    void* screen = &UIScreen::mainScreen();
    int w = 0, h = 0;
    Native<void(void*, int*, int*)>("DazazEngine.Display::GetSystemExtImpl")(screen, &w, &h);
    EXPECT_EQ(int(UIScreen::mainScreen().pixelSize().width), w);
    // Both start away from zero so that the check below can see that the call wrote to them.
    int rx = 5, ry = 5;
    EXPECT_EQ(0, Native<int(int, int, int*, int*)>("DazazEngine.Display::RelativeMouseAtImpl")(3, 4, &rx, &ry));
    EXPECT_EQ(0, rx + ry);
    {
        LogCapture log;
        Native<void(void*, int, int)>("DazazEngine.Display::SetRenderingResolutionImpl")(screen, 640, 480);
        EXPECT_NE(std::string::npos, log.ConsoleText().find("Requesting Resolution: 640x480"));
        // The request is not only logged but also remembered, and can be read back afterwards.
        EXPECT_EQ(640, GetDisplayRenderingRequest().width);
    }
}

// Property-name ids: the result goes back through the out value.
TEST_F(ColorValueTest, PropertyNameOfAString)
{
    auto id = Native<void(System::String*, int32_t*)>(
        "DazazEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,DazazEngine.PropertyName&)");
    // The array has no terminator, so its length is passed explicitly below. The first character
    // takes two bytes in UTF-8, so three bytes are hashed for two characters.
    const char16_t mixed[] = {u'\u00E9', u'x'};
    const struct
    {
        System::String* name;
        int32_t expected; // zlib's crc32 of the UTF-8 bytes
    } cases[] = {
        {nullptr, 0},
        {System::String::New(""), 0},
        {System::String::New("_MainTex"), static_cast<int32_t>(0x6D6A83C9u)},
        {System::String::New(mixed, 2), static_cast<int32_t>(0x4DB30FA5u)},
    };
    for (const auto& c : cases)
    {
        // Starts at a value no case expects, so the 0 for a null or empty name has to come from
        // the call itself.
        int32_t result = 12345;
        id(c.name, &result);
        EXPECT_EQ(c.expected, result);
    }
}
} // namespace ColorAndBoundsTestsDetail
