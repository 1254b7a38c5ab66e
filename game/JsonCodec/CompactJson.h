#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"

// A small lenient JSON codec over the untyped containers: objects parse into
// Hashtable, arrays into ArrayList, numbers into Int64 or Double. Commas are
// optional and may repeat. A failed parse keeps its position for inspection.
struct CompactJson : System::Object
{
    // Nesting deeper than this fails the parse (the reader recurses).
    static constexpr int32_t kMaxDepth = 100;

    static inline int32_t lastErrorIndex = -1;
    static inline System::String* lastInput = nullptr;

    // The value, or null (LastParseOk tells a parsed null from a failure).
    static System::Object* ParseText(System::String* text);
    static bool LastParseOk() { return lastErrorIndex == -1; }
    static int32_t LastErrorPosition() { return lastErrorIndex; }
    // The input around the failure: from 5 before to 15 after it.
    static System::String* LastErrorExcerpt();
    // Compact JSON text, or null when some value has no JSON form.
    static System::String* Stringify(System::Object* value);
    static System::Collections::ArrayList* ListFromJson(System::String* text);
    static System::Collections::Hashtable* TableFromJson(System::String* text);
    static System::String* ToJsonText(System::Collections::ArrayList* list) { return Stringify(list); }
    static System::String* ToJsonText(System::Collections::Hashtable* table) { return Stringify(table); }
    static bool WriteTableOrList(System::Object* value, System::Text::StringBuilder* buffer);

    static void DefineClass(ro2ded::ClassBuilder<CompactJson>& c);
};
