// The toolkit's small index, angle, hexadecimal, colour and texture
// rectangle functions.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIMath.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Rect;

namespace ui_math_colors
{
// The format must take exactly one unsigned value. The longest text made here is eight digits and
// the terminator, which fits the buffer.
System::String* Hex(const char* format, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return System::String::New(text);
}
} // namespace ui_math_colors

// The sign of facing cancels out in the division, so the plane is hit from either side. On false,
// hit is left untouched.
bool UIMath::RayHitsPlane(DazazEngine::Ray ray, DazazEngine::Vector3 point, DazazEngine::Vector3 normal,
                          DazazEngine::Vector3& hit)
{
    using DazazEngine::Vector3;
    float facing = Vector3::Vector3Dot(ray.m_Direction, normal);
    if (std::fabs(facing) < 1e-6f)
        return false;
    float enter = Vector3::Vector3Dot(point - ray.m_Origin, normal) / facing;
    // Written as a negation so that NaN fails too. An origin lying on the plane gives 0 and counts
    // as no hit.
    if (!(enter > 0.0f))
        return false;
    hit = ray.RayGetPoint(enter);
    return true;
}

// The factor is not clamped: from 0 to 10, a factor of 1.5 gives 15.
float UIMath::Lerp(float from, float to, float factor)
{
    return to * factor + (1.0f - factor) * from;
}

// Needs a count of at least 1, as the last index is count - 1.
int32_t UIMath::ClampIndex(int32_t value, int32_t count)
{
    if (value < 0)
        return 0;
    return value < count ? value : count - 1;
}

int32_t UIMath::RepeatIndex(int32_t value, int32_t count)
{
    if (count <= 0)
        return 0;
    // The remainder is what stepping by count arrives at, in one step.
    int32_t r = value % count;
    // The C++ remainder takes the sign of value: with count 5, -1 leaves -1 and becomes 4, while 7
    // gives 2.
    return r < 0 ? r + count : r;
}

float UIMath::WrapAngle(float degrees)
{
    // Stepping by 360 never ends for an infinite or very large angle; the
    // closed form gives the same angle ((-180, 180] from above, [-180, 180)
    // from below) in one step, and no angle for a non-finite one.
    if (!std::isfinite(degrees))
        return std::numeric_limits<float>::quiet_NaN();
    // The rounding up counts the whole turns to remove. 540 needs one and gives 180; 541 needs two
    // and gives -179. Double precision keeps the product with 360 accurate for large angles.
    double d = degrees;
    if (d > 180.0)
        d -= 360.0 * std::ceil((d - 180.0) / 360.0);
    else if (d < -180.0)
        d += 360.0 * std::ceil((-180.0 - d) / 360.0);
    return static_cast<float>(d);
}

float UIMath::Wrap01(float x)
{
    return x - static_cast<float>(Mathf::MathfFloorToInt(x));
}

// The ranges stop at E; F in either case gets its 15 from the last line, as does any character
// that is no hexadecimal digit.
int32_t UIMath::HexToDecimal(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'E')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'e')
        return ch - u'a' + 10;
    return 15;
}

// Expects n from 0 up; values from 16 on are held at F.
char16_t UIMath::DecimalToHexChar(int32_t n)
{
    if (n >= 16)
        return u'F';
    if (n > 9)
        return static_cast<char16_t>(u'A' + (n - 10));
    return static_cast<char16_t>(u'0' + n);
}

// The mask is needed because the width in the format is only a minimum: 0x1FF would print three
// digits, but gives FF.
System::String* UIMath::DecimalToHex8(int32_t n)
{
    return ui_math_colors::Hex("%02X", static_cast<uint32_t>(n) & 0xFFu);
}

System::String* UIMath::DecimalToHex24(int32_t n)
{
    return ui_math_colors::Hex("%06X", static_cast<uint32_t>(n) & 0xFFFFFFu);
}

System::String* UIMath::DecimalToHex32(int32_t n)
{
    return ui_math_colors::Hex("%08X", static_cast<uint32_t>(n));
}

int32_t UIMath::ColorToInt(Color c)
{
    // Channels are not masked: one outside 0..1 spills into its neighbour,
    // with the runtime's wrapping integer arithmetic.
    auto channel = [](float v) { return static_cast<uint32_t>(Mathf::MathfRoundToInt(v * 255.0f)); };
    // Opaque red gives 0xFF0000FF, which is negative as an int32_t.
    uint32_t v = channel(c.r) << 24 | channel(c.g) << 16 | channel(c.b) << 8 | channel(c.a);
    return static_cast<int32_t>(v);
}

Color UIMath::IntToColor(int32_t value)
{
    // This is 1/255, so a full byte comes back as about 1.
    const float k = 0.003921569f;
    uint32_t v = static_cast<uint32_t>(value);
    return Color{static_cast<float>((v >> 24) & 0xFFu) * k, static_cast<float>((v >> 16) & 0xFFu) * k,
                 static_cast<float>((v >> 8) & 0xFFu) * k, static_cast<float>(v & 0xFFu) * k};
}

System::String* UIMath::IntToBinary(int32_t value, int32_t bits)
{
    std::string text;
    uint32_t v = static_cast<uint32_t>(value);
    for (int32_t i = bits - 1; i >= 0; --i)
    {
        // Splits off groups of eight counted from the lowest bit, with no separator in front of
        // the first digit. Value 5 in 10 bits gives 00 00000101.
        if ((i == 23 || i == 15 || i == 7) && i + 1 < bits)
            text += kBinarySeparator;
        // Shift counts beyond the word wrap as the runtime's do.
        text.push_back(((v >> (i & 31)) & 1u) != 0 ? '1' : '0');
    }
    return System::String::New(text);
}

Rect UIMath::ConvertToTexCoords(Rect pixels, int32_t width, int32_t height)
{
    Rect r = pixels;
    // A zero size would divide by zero, so the rectangle is returned unchanged.
    if (width != 0 && height != 0)
    {
        float w = static_cast<float>(width);
        float h = static_cast<float>(height);
        r.RectSetXMin(pixels.RectGetXMin() / w);
        r.RectSetXMax(pixels.RectGetXMax() / w);
        // The flip of y swaps the edges: the lower result comes from the larger pixel y. In a
        // texture 128 high, pixels 0 to 32 become 0.75 to 1.
        r.RectSetYMin(1.0f - pixels.RectGetYMax() / h);
        r.RectSetYMax(1.0f - pixels.RectGetYMin() / h);
    }
    return r;
}

Rect UIMath::ConvertToPixels(Rect uv, int32_t width, int32_t height, bool round)
{
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    // Rounds edges and not sizes, so rectangles that share an edge still share it afterwards.
    auto edge = [round](float v) { return round ? static_cast<float>(Mathf::MathfRoundToInt(v)) : v; };
    Rect r = uv;
    r.RectSetXMin(edge(uv.RectGetXMin() * w));
    r.RectSetXMax(edge(uv.RectGetXMax() * w));
    r.RectSetYMin(edge((1.0f - uv.RectGetYMax()) * h));
    r.RectSetYMax(edge((1.0f - uv.RectGetYMin()) * h));
    return r;
}

// Each maximum is read after its minimum was set, which relies on the setter leaving the opposite
// edge in place.
Rect UIMath::MakePixelPerfect(Rect r)
{
    auto round = [](float v) { return static_cast<float>(Mathf::MathfRoundToInt(v)); };
    r.RectSetXMin(round(r.RectGetXMin()));
    r.RectSetYMin(round(r.RectGetYMin()));
    r.RectSetXMax(round(r.RectGetXMax()));
    r.RectSetYMax(round(r.RectGetYMax()));
    return r;
}

// Snaps to the texture's pixel grid and back: at width 100, 0.123 becomes 12.3, then 12, then
// 0.12.
Rect UIMath::MakePixelPerfectTexCoords(Rect uv, int32_t width, int32_t height)
{
    Rect pixels = MakePixelPerfect(ConvertToPixels(uv, width, height, true));
    return ConvertToTexCoords(pixels, width, height);
}
