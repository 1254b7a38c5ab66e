#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/core/Types.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

// The records text generation exchanges with managed code, byte for byte:
// one vertex, one character and one line.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector2f uv2;
    Vector2f uv3;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 76, "a UI vertex is 76 bytes");

struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth;
};
static_assert(sizeof(UICharInfo) == 12, "a UI character is 12 bytes");

struct UILineInfo
{
    SInt32 startCharIdx;
    SInt32 height;
    float topY;
    float leading;
};
static_assert(sizeof(UILineInfo) == 16, "a UI line is 16 bytes");
