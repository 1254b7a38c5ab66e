#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
// One state object per control id, made on demand from the caller's class;
// entries are replaced, never removed.
struct GUIStateObjectCache : System::Object
{
    using StateMap = System::Collections::Generic::Dictionary<int32_t, System::Object*>;
    static inline StateMap* s_StateCache = nullptr;

    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void GUIStateObjectCacheStaticInit();
    static void EnsureStatics() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &GUIStateObjectCacheStaticInit); }

    // The object of exactly type t under the id; a new one (parameterless
    // constructor) replaces an object of another type.
    static System::Object* GetStateObject(System::Type* t, int32_t controlID);
    // The object under the id when it is a t (or derived); else null, also
    // for an id without an entry.
    static System::Object* QueryStateObject(System::Type* t, int32_t controlID);

    static void DefineClass(ro2ded::ClassBuilder<GUIStateObjectCache>& c);
};
} // namespace DazazEngine
