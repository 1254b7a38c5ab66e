#pragma once

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// Six optional texts taken out of a key-value table, as the game's own JSON
// parser produces one.
struct KeyedTextRecord : System::Object
{
    System::String* text1 = nullptr;
    System::String* text2 = nullptr;
    System::String* text3 = nullptr;
    System::String* text4 = nullptr;
    System::String* text5 = nullptr;
    System::String* text6 = nullptr;

    // The keys, in the order they are read.
    static constexpr const char* kKeys[6] = {"k1", "k5", "k4", "k3", "k6", "k2"};

    // A new record; each key present in the table gives its field the value
    // when that is a string, null otherwise. Null for a null table.
    static KeyedTextRecord*
    FromTable(System::Collections::Generic::Dictionary<System::String*, System::Object*>* table);

    static void DefineClass(ro2ded::ClassBuilder<KeyedTextRecord>& c);
};
