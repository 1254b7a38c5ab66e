#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

class Object;

// Replaces out with the object's binary form (the running player's layout).
// A writer that fails or ends short is reported, not repaired.
void WriteObjectToVector(Object& object, dynamic_array<UInt8>& out, SInt32 flags);

// Reads the object's fields from data, allocating under the object's own
// label. Reading past the end is reported (the missing bytes read as zeros);
// reading fewer bytes than data holds is not.
void ReadObjectFromVector(Object& object, const dynamic_array<UInt8>& data, SInt32 flags);

// Object::CopySerialized (declared in Object.h) is defined with these.
