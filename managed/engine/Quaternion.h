/*
 * Declares a rotation value of four floats whose identity is (0, 0, 0, 1).
 */
#pragma once

#include "platform/ro2ded/ClassOf.h"

namespace DazazEngine
{
struct Quaternion
{
    float x, y, z, w;
    static constexpr Quaternion identity() { return Quaternion{0.0f, 0.0f, 0.0f, 1.0f}; }
    static void DefineClass(ro2ded::ClassBuilder<Quaternion>& c);
};
} // namespace DazazEngine

// Four floats with no padding, which access by index relies on.
static_assert(sizeof(DazazEngine::Quaternion) == 16, "four float32");
