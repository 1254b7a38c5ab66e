/*
 * Hashes a fixed list of names into a table of CRC-32 ids and serves it by index, alongside a
 * table of Euler sign vectors and one shared list of strings. GetPredefinedNameID goes through
 * GetPredefinedNameTable, whose first call runs the storage constructor, so each id is computed
 * once and later calls only read. Position in the name list is the key that ties a name, its id
 * and the index constants in the header together. The string list works differently: it starts
 * empty and callers receive it by mutable reference.
 */
#include "Runtime/Animation/ossira/PredefinedNameTable.h"

#include <cstring>

#include "Runtime/core/hash/CRC32.h"

namespace ossira
{
namespace
{
// Order is part of the contract, because callers address names by position: entry 0 is "T", entry
// 43 is "GravityWeight", which kGravityWeightNameIndex relies on, and entry 102 is "DynamicCurve".
// Inserting or removing a name shifts the index of each one after it. The explicit bound makes
// surplus names a compile error, but a shortfall compiles and leaves null pointers at the end,
// which the strlen call in the storage constructor can't take. Change kPredefinedNameCount in step
// with this list.
const char* const kPredefinedNames[kPredefinedNameCount] = {"T",
                                                            "Q",
                                                            "S",
                                                            "A",
                                                            "B",
                                                            "C",
                                                            "D",
                                                            "E",
                                                            "X",
                                                            "Y",
                                                            "Z",
                                                            "W",
                                                            "Result",
                                                            "Min",
                                                            "Max",
                                                            "Value",
                                                            "MinMin",
                                                            "MinMax",
                                                            "MaxMin",
                                                            "MaxMax",
                                                            "In",
                                                            "Out",
                                                            "RangeA",
                                                            "RangeB",
                                                            "RangeC",
                                                            "RangeD",
                                                            "RangeE",
                                                            "WeightA",
                                                            "WeightB",
                                                            "WeightC",
                                                            "WeightD",
                                                            "WeightE",
                                                            "OutA",
                                                            "OutB",
                                                            "OutC",
                                                            "OutD",
                                                            "OutE",
                                                            "Num",
                                                            "Den",
                                                            "Rem",
                                                            "DampTime",
                                                            "DeltaTime",
                                                            "PreviousValue",
                                                            "GravityWeight",
                                                            "SrcRefX",
                                                            "DstRefX",
                                                            "SrcPivotX",
                                                            "DstPivotX",
                                                            "RefWeight",
                                                            "PivotWeight",
                                                            "XI",
                                                            "XO",
                                                            "Condition",
                                                            "StateTime",
                                                            "StateSpeed",
                                                            "StateExitTime",
                                                            "DoTransition",
                                                            "NextStateStartTime",
                                                            "TransitionDuration",
                                                            "TransitionOffset",
                                                            "TransitionStartTime",
                                                            "StateMachineWeight",
                                                            "TransitionTime",
                                                            "BlendWeight",
                                                            "StateWeight",
                                                            "StabilizeFeet",
                                                            "RootX",
                                                            "LeftFoot.WeightT",
                                                            "LeftFoot.WeightR",
                                                            "RightFoot.WeightT",
                                                            "RightFoot.WeightR",
                                                            "ComputeSource",
                                                            "LookAt",
                                                            "LeftFootX",
                                                            "RightFootX",
                                                            "LeftFootSpeedT",
                                                            "LeftFootSpeedQ",
                                                            "RightFootSpeedT",
                                                            "RightFootSpeedQ",
                                                            "LeftFootStableT",
                                                            "LeftFootStableQ",
                                                            "RightFootStableT",
                                                            "RightFootStableQ",
                                                            "RootSpeedT",
                                                            "RootSpeedQ",
                                                            "RootStableT",
                                                            "RootStableQ",
                                                            "LeftFootProjX",
                                                            "RightFootProjX",
                                                            "PlantFeet",
                                                            "LeftFootSafeX",
                                                            "RightFootSafeX",
                                                            "PositionX",
                                                            "PositionY",
                                                            "PositionZ",
                                                            "QuaternionX",
                                                            "QuaternionY",
                                                            "QuaternionZ",
                                                            "QuaternionW",
                                                            "ScaleX",
                                                            "ScaleY",
                                                            "ScaleZ",
                                                            "DynamicCurve"};

// Exists so that the hashing loop can run as a constructor, which lets a single function-local
// static hold the finished table.
struct PredefinedNameTableStorage
{
    // Parallel to kPredefinedNames: entry i describes name i, and GetPredefinedNameTable hands out
    // a pointer to the first one.
    PredefinedName entries[kPredefinedNameCount];

    // Fills both fields of each entry. The entries have no default values of their own, so the
    // loop has to reach the full count before the table is read.
    PredefinedNameTableStorage()
    {
        for (int i = 0; i < kPredefinedNameCount; ++i)
        {
            // The table keeps this pointer and makes no copy. That holds because the names are
            // string literals, which live as long as the program; nothing here has to be freed.
            const char* name = kPredefinedNames[i];
            // The hash covers the characters without the terminating zero, so "T" is hashed as one
            // byte. Case and punctuation count: "LeftFoot.WeightT" includes its dot. A match
            // elsewhere needs the same bytes and the same CRC, and changing the spelling of a name
            // changes its id.
            entries[i].id = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
            entries[i].name = name;
        }
    }
};
} // namespace

// The result points at kPredefinedNameCount entries with no end marker, so a loop over it must
// stop at index 102. The storage is static and const: callers neither free it nor write to it.
const PredefinedName* GetPredefinedNameTable()
{
    // A function-local static is built once; concurrent first callers wait.
    static const PredefinedNameTableStorage table;
    return table.entries;
}

// The index isn't checked and must be below 103; a negative int passed here turns into a huge
// unsigned value. For example, index 43 gives the CRC-32 of "GravityWeight". A first call through
// this function builds the whole table, not just the requested entry.
UInt32 GetPredefinedNameID(UInt32 index)
{
    return GetPredefinedNameTable()[index].id;
}

// The row is the rotation order and the column picks one vector of the pair. Each component is 1
// or -1, so a component-wise product keeps or flips signs without changing magnitudes: row 0,
// column 1 turns (2, 3, 4, 5) into (-2, 3, -4, 5). A const at namespace scope is private to its
// source file by default; the extern declaration in the included header is what makes this one
// visible to other files.
const math::float4 EulerSignTable[6][2] = {
    {math::float4(1, 1, 1, 1), math::float4(-1, 1, -1, 1)}, {math::float4(1, 1, 1, 1), math::float4(1, 1, -1, -1)},
    {math::float4(1, -1, 1, 1), math::float4(-1, 1, 1, 1)}, {math::float4(1, 1, 1, 1), math::float4(-1, 1, 1, -1)},
    {math::float4(1, -1, 1, 1), math::float4(1, 1, -1, 1)}, {math::float4(1, -1, 1, 1), math::float4(1, 1, 1, -1)}};

// Each call returns the same list, so a change made through one reference is seen by all holders.
dynamic_array<core::string>& GetMuscleCurveNameStrings()
{
    // Only the construction is guarded against concurrent first calls. Filling the list must be
    // ordered before reads by the callers, and growing it can move the strings, so don't keep
    // pointers to elements across a change.
    static dynamic_array<core::string> names;
    return names;
}
} // namespace ossira
