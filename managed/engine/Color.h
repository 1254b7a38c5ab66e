#pragma once

#include <cstdint>

#include "managed/engine/Vector.h"
#include "platform/ro2ded/System/Object.h"

// The colour value types and the HTML colour-string conversions.
namespace DazazEngine
{
// Four float32 channels; nothing clamps them.
struct Color
{
    float r, g, b, a;

    static Color RGB(float r, float g, float b) { return Color{r, g, b, 1.0f}; }

    friend Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Color operator*(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
    friend Color operator*(float f, const Color& c) { return c * f; }
    friend Color operator/(const Color& c, float f) { return {c.r / f, c.g / f, c.b / f, c.a / f}; }
    friend bool operator==(const Color& x, const Color& y) { return x.ToVector4() == y.ToVector4(); }
    friend bool operator!=(const Color& x, const Color& y) { return !(x == y); }

    Vector4 ToVector4() const { return Vector4{r, g, b, a}; }
    static Color FromVector4(const Vector4& v) { return Color{v.x, v.y, v.z, v.w}; }
    static Color Lerp(Color a, Color b, float t);
    static Color LerpUnclamped(Color a, Color b, float t);

    static Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color grey() { return gray(); }

    float get_grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    Color get_linear() const;
    Color get_gamma() const;
    float get_maxColorComponent() const;
    // Index 0 to 3 is r, g, b, a; any other raises IndexOutOfRangeException.
    float GetComponent(int32_t index) const;
    void SetComponent(int32_t index, float value);

    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const { return ToVector4().GetHashCode(); }
    System::String* ToString() const;
    System::String* ToString(System::String* format) const;

    static void RGBToHSV(Color color, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v) { return HSVToRGB(h, s, v, true); }
    static Color HSVToRGB(float h, float s, float v, bool hdr);

    static void DefineClass(ro2ded::ClassBuilder<Color>& c);
};

// Four bytes, r first in memory.
struct Color32
{
    uint8_t r, g, b, a;

    static Color32 FromColor(Color c);
    Color ToColor() const { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color32 Lerp(Color32 a, Color32 b, float t);
    static Color32 LerpUnclamped(Color32 a, Color32 b, float t);
    System::String* ToString() const;
    System::String* ToString(System::String* format) const;

    static void DefineClass(ro2ded::ClassBuilder<Color32>& c);
};

struct ColorUtility : System::Object
{
    // False when the text is no HTML colour; color is written either way.
    static bool TryParseHtmlString(System::String* text, Color& color);
    static System::String* ToHtmlStringRGB(Color color);
    static System::String* ToHtmlStringRGBA(Color color);

    static void DefineClass(ro2ded::ClassBuilder<ColorUtility>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::Color) == 16 && sizeof(DazazEngine::Color32) == 4, "plain channel records");
