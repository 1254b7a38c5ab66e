#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

// Stands for a script object or function that has no managed counterpart.
// It holds one native reference on the script value while it lives; its
// finalizer hands the release to the main thread.
struct JsObjectHandle : System::Object
{
    int32_t sessionId = 0;
    bool isFunction = false;
    int32_t jsObjectId = 0;

    static inline int32_t liveObjectHandles = 0;
    static inline int32_t liveFunctionHandles = 0;

    JsObjectHandle(int32_t jsObjectId, bool isFunction);

    void FinalizeImpl();
    // The main-thread half of the finalizer.
    static void Release(bool isFunction, int32_t jsObjectId, int32_t sessionId);

    static void DefineClass(ro2ded::ClassBuilder<JsObjectHandle>& c);
};

// Marks a managed type that scripts may not use: type lookups by name find
// nothing for it and it is never added to game objects as itself. Read on
// the type alone, not inherited.
struct JsExcludedAttribute : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<JsExcludedAttribute>& c);
};

// Carries the script source of a managed method for the script build: the
// script entry's name, a note and the source. Only read as metadata.
struct JsCodeAttribute : System::Attribute
{
    System::String* name = nullptr;
    System::String* note = nullptr;
    System::String* code = nullptr;

    System::String* get_Name() { return name; }
    void set_Name(System::String* value) { name = value; }
    System::String* get_Note() { return note; }
    void set_Note(System::String* value) { note = value; }
    System::String* get_Code() { return code; }
    void set_Code(System::String* value) { code = value; }

    static void DefineClass(ro2ded::ClassBuilder<JsCodeAttribute>& c);
};
