#pragma once

#include <cstdint>
#include <type_traits>

// What a member accepts from outside (a script, a managed caller), stated once
// per member where the value enters: in the bound API's description and in an
// internal call's declaration, as bracketed words (ValueContractText.h):
//
//   [finite]            a finite number (every component of a vector)
//   [notnan]            any number but NaN: an infinite bound such as a
//                       query's "no limit" distance passes
//   [range <lo> <hi>]   a finite number from lo to hi; "inf" or "-inf" leaves
//                       a side open; a bound may name a limit below
//                       ("[range 0 world]", "[range -force force]")
//   [notnull]           a reference or a string, not null
//   [enum <Name>]       one of the listed values of the enumeration Name
//   [any]               anything (an argument passed over among checked ones)
//
// A refused value is reported in one warning, "<Class>.<member>: <value> is
// not <contract>", and the caller keeps what it had (a setter returns, a
// method answers its default). Members whose own rule clamps or refuses a
// value otherwise keep that rule and state no contract for it.

// The limits contracts name where a member's own rule gives no range: what
// the engine's float math can hold. Each is a soundness bound, never a size a
// game may want: content two million pixels long or a world ten million units
// wide is the script's and the file's.
namespace ValueLimit
{
// "world": a coordinate, size, distance, radius, scale or speed. Lengths,
// areas and distances square it; past this, the square leaves the float range
// and the results turn infinite (the largest float whose square is finite).
constexpr double kWorld = 18446742974197923840.0; // 2^64 - 2^40, a float
// "force": a force, impulse or torque; its magnitude squares it like a
// coordinate's.
constexpr double kForce = kWorld;
// "pixels": a position or size on screen; a position plus a size still
// converts to a 32-bit pixel (scissor and device rectangles are whole pixels).
constexpr double kPixels = 1073741760.0; // 2^30 - 64, a float
} // namespace ValueLimit

struct ValueContract
{
    enum Kind : uint8_t
    {
        kNone,
        kFinite,
        kRange,
        kNotNull,
        kEnum,
        kNotNaN,
    };
    Kind kind = kNone;
    double low = 0.0;
    double high = 0.0;
    // An enumeration's name and its listed values.
    const char* enumName = nullptr;
    const int64_t* enumValues = nullptr;
    int enumCount = 0;
    // The member is a float: its value and the bounds are compared and shown
    // in float (179.99 is 179.99f, not the double above it).
    bool single = false;

    // A finite number from low to high; an infinite bound leaves that side
    // open.
    static constexpr ValueContract Range(double low, double high)
    {
        ValueContract contract;
        contract.kind = kRange;
        contract.low = low;
        contract.high = high;
        return contract;
    }
};

// True when the value keeps the contract; otherwise logs the one warning
// naming "<Class>.<member>" (where) and returns false. A number is checked by
// the numeric kinds and the enumeration's values; components by the numeric
// kinds, each of them. A float, and components, are compared in float. The
// warnings are bounded per member and contract (LogRepeatAllowsKind): a flood
// of refusals, each of another value, shows the first few with their traces,
// then a count.
bool KeepsContract(const char* where, double value, const ValueContract& contract, int instanceID = 0);
bool KeepsFloatContract(const char* where, float value, const ValueContract& contract, int instanceID = 0);
template <typename T>
requires std::is_same_v<T, float>
inline bool KeepsContract(const char* where, T value, const ValueContract& contract, int instanceID = 0)
{
    return KeepsFloatContract(where, value, contract, instanceID);
}
bool KeepsContract(const char* where, const float* components, int count, const ValueContract& contract,
                   int instanceID = 0);
// A reference: refused only by [notnull]; what names the expected kind of
// value in the warning ("a string", "an object").
bool KeepsReferenceContract(const char* where, const void* reference, const ValueContract& contract,
                            const char* what = "an object", int instanceID = 0);

// The contract in words, as the warning gives it ("finite", "in [0, 1]",
// "a value of LightType"), each bound in the shortest text that reads back as
// it; written into buffer, which is returned.
const char* DescribeValueContract(const ValueContract& contract, char* buffer, int size);

// A script-set float converted to a whole number: NaN gives 0, values beyond
// the type's range its nearest end (a plain conversion is undefined there).
int32_t SaturateToInt32(double value);
