#pragma once

// Text forms and boxed equality shared by the float records of the engine
// API (vectors, rectangles).

#include <cstddef>
#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace VectorDetail
{
// The text form of a float vector: every component boxed and formatted with
// "F1", or each component's own text in the given format.
template <size_t N>
inline System::String* FormatComponents(const float (&c)[N], const char* boxedFormat, const char* textFormat,
                                        System::String* format)
{
    auto* args = System::ArrayOf<System::Object*>::New(int32_t(N));
    for (size_t i = 0; i < N; ++i)
    {
        if (format == nullptr)
            args->Data()[i] = ro2ded::Box(c[i]);
        else
            args->Data()[i] = System::Single{c[i]}.ToString(format);
    }
    return EngineFormatString(System::String::New(format == nullptr ? boxedFormat : textFormat), args);
}

constexpr const char* kFormat2 = "({0:F1}, {1:F1})";
constexpr const char* kTextFormat2 = "({0}, {1})";
constexpr const char* kFormat3 = "({0:F1}, {1:F1}, {2:F1})";
constexpr const char* kTextFormat3 = "({0}, {1}, {2})";
constexpr const char* kFormat4 = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";
constexpr const char* kTextFormat4 = "({0}, {1}, {2}, {3})";

// Component-wise float equality of a boxed value of exactly type T.
template <typename T, size_t N> bool EqualsBoxed(const float (&mine)[N], System::Object* other)
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<T>())
        return false;
    const float* theirs = static_cast<const float*>(ro2ded::ValueData(other));
    for (size_t i = 0; i < N; ++i)
    {
        if (!ValueTypeDetail::SingleEquals(mine[i], theirs[i]))
            return false;
    }
    return true;
}
} // namespace VectorDetail
} // namespace DazazEngine
