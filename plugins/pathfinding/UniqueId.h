#pragma once

#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// The 128-bit identifier of graphs and of the scene objects saved graph data
// refers to. Byte form: each half least significant byte first; text form:
// both halves in 16 lower-case hex digits joined by '-'.
struct UniqueId
{
    uint64_t firstHalf = 0;
    uint64_t secondHalf = 0;

    static const UniqueId Zero;
    static constexpr const char* kZeroText = "0000000000000000-0000000000000000";

    UniqueId() = default;
    UniqueId(uint64_t first, uint64_t second) : firstHalf(first), secondHalf(second) {}
    // NullReferenceException for no array, IndexOutOfRangeException for fewer
    // than 16 bytes.
    explicit UniqueId(System::ArrayOf<uint8_t>* bytes);
    explicit UniqueId(System::String* text);

    static UniqueId FromBytes(const uint8_t (&bytes)[16]);
    void ToBytes(uint8_t (&bytes)[16]) const;

    // The parse without managed errors: false with the message filled.
    static bool TryParse(const std::string& text, UniqueId& result, std::string& error);
    // FormatException on bad text.
    static UniqueId Parse(System::String* text);
    static UniqueId NewId();

    System::ArrayOf<uint8_t>* ToByteArray() const;
    std::string ToText() const;
    System::String* ToString() const;
    bool Equals(System::Object* o) const;
    int32_t GetHashCode() const;
    static uint64_t SwapByteOrder(uint64_t value);

    friend bool operator==(const UniqueId& a, const UniqueId& b)
    {
        return a.firstHalf == b.firstHalf && a.secondHalf == b.secondHalf;
    }
    friend bool operator!=(const UniqueId& a, const UniqueId& b) { return !(a == b); }
    static bool Equal(UniqueId a, UniqueId b) { return a == b; }
    static bool NotEqual(UniqueId a, UniqueId b) { return a != b; }

    static void DefineClass(ro2ded::ClassBuilder<UniqueId>& c);
};
} // namespace Pathfinding
