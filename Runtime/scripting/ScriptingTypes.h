#pragma once

#include <cstdint>

#include "Runtime/core/object/ScriptingGCHandle.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace ro2ded
{
struct Image;
}
namespace System
{
struct String;
struct Array;
} // namespace System

// The engine's names for the managed runtime's handles. ScriptingObjectPtr
// (an Ro2DedObject*, opaque to the engine core) comes from the core.
typedef RuntimeClass* ScriptingClassPtr;
typedef System::String* ScriptingStringPtr;
typedef System::Array* ScriptingArrayPtr;
typedef ro2ded::Image* ScriptingImagePtr;
typedef ro2ded::FieldInfo* ScriptingFieldPtr;

// A method handle: the runtime's method record and one companion word that
// every lookup sets to 0.
struct ScriptingMethodPtr
{
    const ro2ded::MethodInfo* method = nullptr;
    intptr_t companion = 0;

    ScriptingMethodPtr() = default;
    explicit ScriptingMethodPtr(const ro2ded::MethodInfo* m) : method(m), companion(0) {}
    bool IsNull() const { return method == nullptr; }
    bool operator==(const ScriptingMethodPtr& other) const { return method == other.method; }
};

// A typed null result of an internal call.
inline ScriptingObjectPtr ScriptingNullOfClass(ScriptingClassPtr)
{
    return nullptr;
}
