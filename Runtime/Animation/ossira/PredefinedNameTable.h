#pragma once

#include "Runtime/Animation/ossira/math/float4.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

namespace ossira
{
struct PredefinedName
{
    UInt32 id;
    const char* name;
};

enum
{
    kPredefinedNameCount = 103,
    kGravityWeightNameIndex = 43
};

// The CRC-32 name id of predefined name n (0 .. 102); the table is built on
// the first call from any thread.
UInt32 GetPredefinedNameID(UInt32 index);
const PredefinedName* GetPredefinedNameTable();

// Sign vectors of the Euler-to-quaternion conversion, one pair per rotation
// order 0-5.
extern const math::float4 EulerSignTable[6][2];

// The muscle curve names, filled by the muscle curve name table's owner.
dynamic_array<core::string>& GetMuscleCurveNameStrings();
} // namespace ossira
