#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
template <typename T> struct ArrayOf;
} // namespace System

// Vectors to text and back for settings and messages, ground-plane vectors
// and Euler angles wrapped into -180 to 180 degrees.
struct VectorUtil : System::Object
{
    static System::String* FormatVector2(float x, float y);
    static System::String* FormatVector3(float x, float y, float z);
    static System::String* FormatVector4(float x, float y, float z, float w);
    // A text of exactly 2 (3, 4) comma-separated numbers, else a warning and
    // the fallback; a part that is no number raises a format error.
    static DazazEngine::Vector2 ParseVector2(System::String* text, DazazEngine::Vector2 fallback);
    static DazazEngine::Vector3 ParseVector3(System::String* text, DazazEngine::Vector3 fallback);
    static DazazEngine::Vector4 ParseVector4(System::String* text, DazazEngine::Vector4 fallback);
    static DazazEngine::Vector3 OnGround(float x, float z) { return DazazEngine::Vector3{x, 0.0f, z}; }
    static System::ArrayOf<DazazEngine::Vector3>* NewVector3Array(int32_t count);
    static float WrapAngle(float angle);
    static DazazEngine::Vector3 WrapAngles(float x, float y, float z);

    static void DefineClass(ro2ded::ClassBuilder<VectorUtil>& c);
};
