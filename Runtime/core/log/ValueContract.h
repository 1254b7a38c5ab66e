#pragma once

#include <cstdint>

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

// The limits contracts name where a member's own rule gives no range: what a
// float position, a body or a device can hold. "Finite" alone lets 1e30
// through, which throws a camera, a body or a layout away.
namespace ValueLimit
{
// "world": a coordinate, size, distance, radius, scale or speed. A float
// still steps by 1/16 at a million units; beyond, positions lose their shape.
constexpr double kWorld = 1e6;
// "force": a force or impulse; the heaviest body (a mass of 1e9) pushed a
// world's extent per second squared.
constexpr double kForce = 1e15;
// "pixels": a size or offset on screen; the largest render target a device
// allows on a side.
constexpr double kPixels = 16384;
// "transforms": the nodes one transform hierarchy may be sized for ahead
// (about a hundred bytes each: a hundred megabytes at once).
constexpr double kTransforms = 1e6;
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
// kinds, each of them.
bool KeepsContract(const char* where, double value, const ValueContract& contract, int instanceID = 0);
bool KeepsContract(const char* where, const float* components, int count, const ValueContract& contract,
                   int instanceID = 0);
// A reference: refused only by [notnull]; what names the expected kind of
// value in the warning ("a string", "an object").
bool KeepsReferenceContract(const char* where, const void* reference, const ValueContract& contract,
                            const char* what = "an object", int instanceID = 0);

// The contract in words, as the warning gives it ("finite", "in [0, 1]",
// "a value of LightType"); written into buffer, which is returned.
const char* DescribeValueContract(const ValueContract& contract, char* buffer, int size);

// A script-set float converted to a whole number: NaN gives 0, values beyond
// the type's range its nearest end (a plain conversion is undefined there).
int32_t SaturateToInt32(double value);
