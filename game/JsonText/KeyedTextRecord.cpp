/*
 * Copies six fixed keys of a table into a record's string fields, pairing the key list with an
 * array of field addresses by position, and registers the class.
 */
#include "game/JsonText/KeyedTextRecord.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

KeyedTextRecord*
KeyedTextRecord::FromTable(System::Collections::Generic::Dictionary<System::String*, System::Object*>* table)
{
    if (!table)
        return nullptr;
    KeyedTextRecord* record = ro2ded::New<KeyedTextRecord>();
    // In reading order, the keys fill the fields 1, 5, 4, 3, 6 and 2.
    System::String** fields[6] = {&record->text1, &record->text5, &record->text4,
                                  &record->text3, &record->text6, &record->text2};
    for (int i = 0; i < 6; ++i)
    {
        // Reset on each turn, so one key's value cannot carry over to the next. For i = 1 the key
        // is "k5" and the target is text5; reordering one array without the other would fill the
        // wrong fields.
        System::Object* value = nullptr;
        if (table->TryGetValue(System::String::New(kKeys[i]), value))
            *fields[i] = ro2ded::As<System::String>(value);
    }
    return record;
}

void KeyedTextRecord::DefineClass(ro2ded::ClassBuilder<KeyedTextRecord>& c)
{
    c.Name("Assembly-CSharp.dll", "", "KeyedTextRecord")
        .Field("text1", &KeyedTextRecord::text1)
        .Field("text2", &KeyedTextRecord::text2)
        .Field("text3", &KeyedTextRecord::text3)
        .Field("text4", &KeyedTextRecord::text4)
        .Field("text5", &KeyedTextRecord::text5)
        .Field("text6", &KeyedTextRecord::text6);
}
