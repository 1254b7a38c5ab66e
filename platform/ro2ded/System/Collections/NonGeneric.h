#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"

namespace System::Collections
{
// System.Collections.ArrayList: a list of object references.
struct ArrayList : Object
{
    Generic::List<Object*>* items = nullptr;

    ArrayList();
    int32_t get_Count() const { return items->get_Count(); }
    // ArgumentOutOfRangeException outside the list.
    Object* get_Item(int32_t index) { return items->get_Item(index); }
    void set_Item(int32_t index, Object* value) { items->set_Item(index, value); }
    // The new element's index.
    int32_t Add(Object* value);
    void Clear() { items->Clear(); }
    bool Contains(Object* value) { return IndexOf(value) >= 0; }
    int32_t IndexOf(Object* value);
    void Insert(int32_t index, Object* value) { items->Insert(index, value); }
    void Remove(Object* value);
    void RemoveAt(int32_t index) { items->RemoveAt(index); }

    static void DefineClass(ro2ded::ClassBuilder<ArrayList>& c);
};

// System.Collections.Hashtable: object keys by their Equals/GetHashCode.
// The enumeration order is unspecified.
struct Hashtable : Object
{
    Generic::Dictionary<Object*, Object*>* table = nullptr;

    Hashtable();
    int32_t get_Count() const { return table->get_Count(); }
    // Null for a missing key; ArgumentNullException for a null key.
    Object* get_Item(Object* key);
    // Adds or replaces.
    void set_Item(Object* key, Object* value) { table->set_Item(key, value); }
    // ArgumentException for a key already present, ArgumentNullException
    // for a null key.
    void Add(Object* key, Object* value);
    bool Contains(Object* key) { return ContainsKey(key); }
    IDictionaryEnumerator* GetEnumerator();
    bool ContainsKey(Object* key) { return table->ContainsKey(key); }
    void Remove(Object* key) { table->Remove(key); }
    void Clear() { table->Clear(); }
    auto begin() { return table->begin(); }
    auto end() { return table->end(); }

    static void DefineClass(ro2ded::ClassBuilder<Hashtable>& c);
};
} // namespace System::Collections
