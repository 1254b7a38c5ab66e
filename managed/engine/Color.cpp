/*
 * Implements the float and byte colour value types and their HTML text conversions for managed
 * code. Clamped interpolation limits t and then hands over to the unclamped form, and both
 * ToString families build their text through one shared helper. Colour-space conversion and HTML
 * parsing go to the engine through internal calls, while the rest is computed here. The
 * DefineClass functions at the end tie each C++ function to the managed name that scripts use.
 */
#include "managed/engine/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace ColorCalls
{
// Each string names a managed method with its full parameter list, and the template signature has
// to agree with it: a by-reference Color32& there is a Color32* here.
ro2ded::InternalCall<float(float)> gammaToLinear("DazazEngine.Mathf::GammaToLinearSpace(System.Single)");
ro2ded::InternalCall<float(float)> linearToGamma("DazazEngine.Mathf::LinearToGammaSpace(System.Single)");
ro2ded::InternalCall<bool(System::String*, Color32*)>
    parseHtml("DazazEngine.ColorUtility::DoTryParseHtmlColor(System.String,DazazEngine.Color32&)");

// NaN fails both comparisons and comes back unchanged, so callers that convert the result to an
// integer still need a saturating conversion.
float ClampUnit(float t)
{
    if (t < 0.0f)
        return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

// "<prefix>(a, b, c, d)" from four channel texts.
System::String* Channels(const char* prefix, System::String* a, System::String* b, System::String* c, System::String* d)
{
    // The pieces are joined in nested calls of four strings or fewer. With prefix RGBA and the F3
    // format, an opaque half red gives RGBA(0.500, 0.000, 0.000, 1.000).
    System::String* separator = System::String::New(", ");
    return System::String::Concat(
        System::String::Concat(System::String::New(prefix), System::String::New("("), a, separator),
        System::String::Concat(b, separator, c, separator), d, System::String::New(")"));
}
template <typename V> System::String* Text(V value, System::String* format)
{
    // A one-byte channel is formatted as an integer and a float channel as a Single, so the same
    // format string can give different text for the two colour types.
    if constexpr (sizeof(V) == 1)
        return System::Byte{value}.ToString(format);
    else
        return System::Single{value}.ToString(format);
}

// Round to the nearest integer, halves to even, then into a byte; a huge or
// infinite channel saturates to its end of the range.
uint8_t HtmlByte(float channel)
{
    // The clamp comes after rounding and before the cast, which would otherwise wrap: 1.2 gives
    // 306 and is held at 255. A channel of 0.5 gives 127.5 and rounds to 128, where UnitByte would
    // give 127.
    return uint8_t(std::clamp(Mathf::MathfRoundToInt(channel * 255.0f), 0, 255));
}

// A channel already in [0, 255] (or NaN, which counts as 0) truncated to a
// byte.
uint8_t UnitByte(float scaled)
{
    // The range is the caller's duty: 256 would pass the saturation to int and wrap to 0 in the
    // byte cast.
    return uint8_t(SaturateToInt32(scaled));
}
} // namespace ColorCalls

Color Color::Lerp(Color a, Color b, float t)
{
    return LerpUnclamped(a, b, ColorCalls::ClampUnit(t));
}

Color Color::LerpUnclamped(Color a, Color b, float t)
{
    // Alpha is blended like the colour channels. A t outside [0, 1] extrapolates: from 0 to 1 at t
    // = 1.5 gives 1.5.
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::get_linear() const
{
    // Alpha is copied as it is; the gamma curve applies to the three colour channels.
    return Color{ColorCalls::gammaToLinear(r), ColorCalls::gammaToLinear(g), ColorCalls::gammaToLinear(b), a};
}

Color Color::get_gamma() const
{
    return Color{ColorCalls::linearToGamma(r), ColorCalls::linearToGamma(g), ColorCalls::linearToGamma(b), a};
}

float Color::get_maxColorComponent() const
{
    // Alpha takes no part, so an opaque black still gives 0.
    return std::max(std::max(r, g), b);
}

float Color::GetComponent(int32_t index) const
{
    // Channels are numbered in r, g, b, a order, the same as in SetComponent. An index outside 0
    // to 3 raises a managed exception instead of returning a value.
    switch (index)
    {
    case 0:
        return r;
    case 1:
        return g;
    case 2:
        return b;
    case 3:
        return a;
    default:
        ro2ded::RaiseIndexOutOfRangeException("Invalid Color index!");
    }
}

void Color::SetComponent(int32_t index, float value)
{
    // A bad index raises before anything is written, leaving the colour unchanged.
    switch (index)
    {
    case 0:
        r = value;
        break;
    case 1:
        g = value;
        break;
    case 2:
        b = value;
        break;
    case 3:
        a = value;
        break;
    default:
        ro2ded::RaiseIndexOutOfRangeException("Invalid Color index!");
    }
}

bool Color::Equals(System::Object* other) const
{
    // The exact class test must come before the cast below, which reads the boxed bytes as a
    // Color. A boxed Color32 therefore compares unequal, whatever its channels.
    if (other == nullptr || other->klass != ro2ded::ClassOf<Color>())
        return false;
    const Color& c = *static_cast<const Color*>(ro2ded::ValueData(other));
    // The runtime's float equality: NaN equals NaN.
    auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(r, c.r) && same(g, c.g) && same(b, c.b) && same(a, c.a);
}

System::String* Color::ToString() const
{
    // F3 prints three decimals, so 0.5 appears as 0.500.
    return ToString(System::String::New("F3"));
}

System::String* Color::ToString(System::String* format) const
{
    using ColorCalls::Text;
    return ColorCalls::Channels("RGBA", Text(r, format), Text(g, format), Text(b, format), Text(a, format));
}

// Hue is found as a position on a circle of six sectors: the largest channel sets the offset (red
// 0, green 2, blue 4) and the other two move it by up to one sector either way. For (1, 0.5, 0),
// offset is 0, diff is 1 and x is 0.5, so h is about 0.083, with s and v both 1.
void Color::RGBToHSV(Color color, float& h, float& s, float& v)
{
    float offset, first, second, dominant;
    // The strict comparisons settle ties: blue must beat both others, and red wins when it equals
    // the largest. Equal red and blue above green thus take the red branch.
    if (color.b > color.g && color.b > color.r)
    {
        offset = 4.0f, first = color.r, second = color.g, dominant = color.b;
    }
    else if (color.g > color.r)
    {
        offset = 2.0f, first = color.b, second = color.r, dominant = color.g;
    }
    else
    {
        offset = 0.0f, first = color.g, second = color.b, dominant = color.r;
    }
    // Black has no hue or saturation, and leaving here avoids dividing by a zero dominant below.
    if (dominant == 0.0f)
    {
        h = s = v = 0.0f;
        return;
    }
    // The dominant channel is the largest, so the smaller of the other two is the minimum of all
    // three.
    const float diff = dominant - std::min(first, second);
    float x;
    if (diff != 0.0f)
    {
        s = diff / dominant;
        x = (first - second) / diff;
    }
    else
    {
        // A zero diff means three equal channels, which take the red branch with offset 0. Here x
        // is 0 as well, so greys get hue 0 without a division by zero.
        s = 0.0f;
        x = first - second;
    }
    h = (offset + x) / 6.0f;
    // The red branch goes negative when blue exceeds green. Magenta (1, 0, 1) gives x = -1 and h =
    // -1/6, which wraps to 5/6.
    if (h < 0.0f)
        h += 1.0f;
    v = dominant;
}

// Reverses RGBToHSV by splitting the hue into a sector i and a fraction, then placing v, the low
// value p and a falling q or rising t in the channels for that sector. With h = 0.25, s = 1 and v
// = 1, f is 1.5, i is 1 and frac is 0.5, so p = 0, q = 0.5 and the result is (0.5, 1, 0).
Color Color::HSVToRGB(float h, float s, float v, bool hdr)
{
    // Without saturation the hue has no effect, and the result is a grey of level v.
    if (s == 0.0f)
        return Color{v, v, v, 1.0f};
    if (v == 0.0f)
        return Color{0.0f, 0.0f, 0.0f, 1.0f};
    const float f = h * 6.0f;
    // A script's huge or NaN hue saturates (a plain conversion is undefined).
    const int i = SaturateToInt32(std::floor(f));
    const float frac = f - float(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - frac * s);
    const float t = v * (1.0f - (1.0f - frac) * s);
    Color result{0.0f, 0.0f, 0.0f, 1.0f};
    switch (i)
    {
    // Sectors -1 and 6 lie just outside the circle and repeat 5 and 0. Hue 1.0 gives i = 6 with
    // frac 0, the same red as hue 0.
    case -1:
    case 5:
        result = Color{v, p, q, 1.0f};
        break;
    case 0:
    case 6:
        result = Color{v, t, p, 1.0f};
        break;
    case 1:
        result = Color{q, v, p, 1.0f};
        break;
    case 2:
        result = Color{p, v, t, 1.0f};
        break;
    case 3:
        result = Color{p, q, v, 1.0f};
        break;
    case 4:
        result = Color{t, p, v, 1.0f};
        break;
    // A hue further out, such as 1.5 with i = 9, is not wrapped and keeps the opaque black set
    // above.
    default:
        break;
    }
    // With hdr set, a v above 1 survives in the channels; otherwise it is cut to 1 here.
    if (!hdr)
    {
        result.r = ColorCalls::ClampUnit(result.r);
        result.g = ColorCalls::ClampUnit(result.g);
        result.b = ColorCalls::ClampUnit(result.b);
    }
    return result;
}

Color32 Color32::FromColor(Color c)
{
    using ColorCalls::ClampUnit;
    using ColorCalls::UnitByte;
    // Clamping first keeps every product within UnitByte's range. The fraction is dropped, so 0.5
    // becomes 127.
    return Color32{UnitByte(ClampUnit(c.r) * 255.0f), UnitByte(ClampUnit(c.g) * 255.0f),
                   UnitByte(ClampUnit(c.b) * 255.0f), UnitByte(ClampUnit(c.a) * 255.0f)};
}

Color32 Color32::Lerp(Color32 a, Color32 b, float t)
{
    return LerpUnclamped(a, b, ColorCalls::ClampUnit(t));
}

Color32 Color32::LerpUnclamped(Color32 a, Color32 b, float t)
{
    // Truncated toward zero; only the low 8 bits are kept. A script's huge
    // or NaN t saturates first (a plain conversion is undefined).
    auto channel = [t](uint8_t x, uint8_t y) { return uint8_t(SaturateToInt32(float(x) + float(y - x) * t)); };
    // The byte difference is taken as an int and may be negative: 200 to 100 at t = 0.25 gives
    // 175. Outside [0, 1] the result can wrap: 0 to 200 at t = 1.5 gives 300, stored as 44.
    return Color32{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

System::String* Color32::ToString() const
{
    return ToString(nullptr);
}

System::String* Color32::ToString(System::String* format) const
{
    using ColorCalls::Text;
    return ColorCalls::Channels("RGBA", Text(r, format), Text(g, format), Text(b, format), Text(a, format));
}

bool ColorUtility::TryParseHtmlString(System::String* text, Color& color)
{
    // Starting from zeros gives color a defined value even if the engine call fails without
    // writing to parsed.
    Color32 parsed{0, 0, 0, 0};
    const bool ok = ColorCalls::parseHtml(text, &parsed);
    color = parsed.ToColor();
    return ok;
}

System::String* ColorUtility::ToHtmlStringRGB(Color color)
{
    using ColorCalls::HtmlByte;
    // Six digits and the terminator need seven bytes, and HtmlByte's range keeps each channel to
    // two digits. (1, 0.5, 0) becomes FF8000.
    char text[8];
    snprintf(text, sizeof(text), "%02X%02X%02X", HtmlByte(color.r), HtmlByte(color.g), HtmlByte(color.b));
    return System::String::New(text);
}

System::String* ColorUtility::ToHtmlStringRGBA(Color color)
{
    using ColorCalls::HtmlByte;
    // Eight digits and the terminator need nine bytes.
    char text[10];
    snprintf(text, sizeof(text), "%02X%02X%02X%02X", HtmlByte(color.r), HtmlByte(color.g), HtmlByte(color.b),
             HtmlByte(color.a));
    return System::String::New(text);
}

void Color::DefineClass(ro2ded::ClassBuilder<Color>& c)
{
    // Several functions share one managed name, such as the three op_Multiply entries, and differ
    // by signature. Where C++ itself overloads the name, as with HSVToRGB and ToString, a cast
    // selects the entry.
    c.Name(kEngineAssembly, kEngineNamespace, "Color")
        .Field("r", &Color::r, ro2ded::kFieldPublic)
        .Field("g", &Color::g, ro2ded::kFieldPublic)
        .Field("b", &Color::b, ro2ded::kFieldPublic)
        .Field("a", &Color::a, ro2ded::kFieldPublic)
        .Constructor<float, float, float, float>()
        .ConstructorBody(&Color::ColorConstructRGB)
        .Method("op_Addition", &Color::ColorAdd)
        .Method("op_Subtraction", &Color::ColorSubtract)
        .Method("op_Multiply", &Color::ColorMultiply)
        .Method("op_Multiply", &Color::ColorScale)
        .Method("op_Multiply", &Color::ColorScaleLeft)
        .Method("op_Division", &Color::ColorDivide)
        .Method("op_Equality", &Color::ColorEqual)
        .Method("op_Inequality", &Color::ColorNotEqual)
        .Method("op_Implicit", &Color::ColorToVector4)
        .Method("op_Implicit", &Color::ColorFromVector4)
        .Method("Lerp", &Color::Lerp)
        .Method("LerpUnclamped", &Color::LerpUnclamped)
        .Method("get_red", &Color::red)
        .Method("get_green", &Color::green)
        .Method("get_blue", &Color::blue)
        .Method("get_white", &Color::white)
        .Method("get_black", &Color::black)
        .Method("get_clear", &Color::clear)
        .Method("get_yellow", &Color::yellow)
        .Method("get_cyan", &Color::cyan)
        .Method("get_magenta", &Color::magenta)
        .Method("get_gray", &Color::gray)
        .Method("get_grey", &Color::grey)
        .Method("get_grayscale", &Color::get_grayscale)
        .Method("get_linear", &Color::get_linear)
        .Method("get_gamma", &Color::get_gamma)
        .Method("get_maxColorComponent", &Color::get_maxColorComponent)
        .Method("get_Item", &Color::GetComponent)
        .Method("set_Item", &Color::SetComponent)
        .Method("RGBToHSV", &Color::RGBToHSV)
        .Method("HSVToRGB", static_cast<Color (*)(float, float, float)>(&Color::HSVToRGB))
        .Method("HSVToRGB", static_cast<Color (*)(float, float, float, bool)>(&Color::HSVToRGB))
        .Method("Equals", &Color::Equals)
        .Method("GetHashCode", &Color::GetHashCode)
        .Method("ToString", static_cast<System::String* (Color::*)() const>(&Color::ToString))
        .Method("ToString", static_cast<System::String* (Color::*)(System::String*) const>(&Color::ToString));
}

void Color32::DefineClass(ro2ded::ClassBuilder<Color32>& c)
{
    // The two op_Implicit entries give scripts conversion in both directions: from Color with
    // clamping and truncation, and back through Color32ToColor.
    c.Name(kEngineAssembly, kEngineNamespace, "Color32")
        .Field("r", &Color32::r, ro2ded::kFieldPublic)
        .Field("g", &Color32::g, ro2ded::kFieldPublic)
        .Field("b", &Color32::b, ro2ded::kFieldPublic)
        .Field("a", &Color32::a, ro2ded::kFieldPublic)
        .Constructor<uint8_t, uint8_t, uint8_t, uint8_t>()
        .Method("op_Implicit", &Color32::FromColor)
        .Method("op_Implicit", &Color32::Color32ToColor)
        .Method("Lerp", &Color32::Lerp)
        .Method("LerpUnclamped", &Color32::LerpUnclamped)
        .Method("ToString", static_cast<System::String* (Color32::*)() const>(&Color32::ToString))
        .Method("ToString", static_cast<System::String* (Color32::*)(System::String*) const>(&Color32::ToString));
}

void ColorUtility::DefineClass(ro2ded::ClassBuilder<ColorUtility>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ColorUtility")
        .Method("TryParseHtmlString", &ColorUtility::TryParseHtmlString)
        .Method("ToHtmlStringRGB", &ColorUtility::ToHtmlStringRGB)
        .Method("ToHtmlStringRGBA", &ColorUtility::ToHtmlStringRGBA);
}
} // namespace DazazEngine
