#pragma once

#include "platform/ro2ded/ClassOf.h"

namespace DazazEngine
{
// Sixteen float32, column-major: the element of row r, column c at r + 4 c.
struct Matrix4x4
{
    float m[16];

    float Get(int row, int column) const { return m[row + 4 * column]; }
    float& At(int row, int column) { return m[row + 4 * column]; }
    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

    static void DefineClass(ro2ded::ClassBuilder<Matrix4x4>& c);
};
} // namespace DazazEngine

static_assert(sizeof(DazazEngine::Matrix4x4) == 64, "sixteen float32");
