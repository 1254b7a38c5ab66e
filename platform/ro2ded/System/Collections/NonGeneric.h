#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

namespace System::Collections
{
// System.Collections.IList: a list of object references seen without its
// element type.
struct IList : Object
{
    static inline ro2ded::VirtualSlot<int32_t()> get_CountSlot;
    static inline ro2ded::VirtualSlot<Object*(int32_t)> get_ItemSlot;
    static inline ro2ded::VirtualSlot<void(int32_t, Object*)> set_ItemSlot;
    static inline ro2ded::VirtualSlot<int32_t(Object*)> AddSlot;
    static inline ro2ded::VirtualSlot<void()> ClearSlot;
    static inline ro2ded::VirtualSlot<bool(Object*)> ContainsSlot;
    static inline ro2ded::VirtualSlot<int32_t(Object*)> IndexOfSlot;
    static inline ro2ded::VirtualSlot<void(int32_t, Object*)> InsertSlot;
    static inline ro2ded::VirtualSlot<void(Object*)> RemoveSlot;
    static inline ro2ded::VirtualSlot<void(int32_t)> RemoveAtSlot;

    int32_t get_Count() { return get_CountSlot(this); }
    Object* get_Item(int32_t index) { return get_ItemSlot(this, index); }
    void set_Item(int32_t index, Object* value) { set_ItemSlot(this, index, value); }
    int32_t Add(Object* value) { return AddSlot(this, value); }
    void Clear() { ClearSlot(this); }
    bool Contains(Object* value) { return ContainsSlot(this, value); }
    int32_t IndexOf(Object* value) { return IndexOfSlot(this, value); }
    void Insert(int32_t index, Object* value) { InsertSlot(this, index, value); }
    void Remove(Object* value) { RemoveSlot(this, value); }
    void RemoveAt(int32_t index) { RemoveAtSlot(this, index); }

    static void DefineClass(ro2ded::ClassBuilder<IList>& c);
};

// System.Collections.IDictionaryEnumerator: walks (key, value) entries.
struct IDictionaryEnumerator : Object
{
    static inline ro2ded::VirtualSlot<bool()> MoveNextSlot;
    static inline ro2ded::VirtualSlot<Object*()> get_KeySlot;
    static inline ro2ded::VirtualSlot<Object*()> get_ValueSlot;

    bool MoveNext() { return MoveNextSlot(this); }
    Object* get_Key() { return get_KeySlot(this); }
    Object* get_Value() { return get_ValueSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<IDictionaryEnumerator>& c);
};

// System.Collections.IDictionary: object keys to object values seen without
// their types.
struct IDictionary : Object
{
    static inline ro2ded::VirtualSlot<int32_t()> get_CountSlot;
    static inline ro2ded::VirtualSlot<Object*(Object*)> get_ItemSlot;
    static inline ro2ded::VirtualSlot<void(Object*, Object*)> set_ItemSlot;
    static inline ro2ded::VirtualSlot<void(Object*, Object*)> AddSlot;
    static inline ro2ded::VirtualSlot<bool(Object*)> ContainsSlot;
    static inline ro2ded::VirtualSlot<void(Object*)> RemoveSlot;
    static inline ro2ded::VirtualSlot<void()> ClearSlot;
    static inline ro2ded::VirtualSlot<IDictionaryEnumerator*()> GetEnumeratorSlot;

    int32_t get_Count() { return get_CountSlot(this); }
    Object* get_Item(Object* key) { return get_ItemSlot(this, key); }
    void set_Item(Object* key, Object* value) { set_ItemSlot(this, key, value); }
    void Add(Object* key, Object* value) { AddSlot(this, key, value); }
    bool Contains(Object* key) { return ContainsSlot(this, key); }
    void Remove(Object* key) { RemoveSlot(this, key); }
    void Clear() { ClearSlot(this); }
    IDictionaryEnumerator* GetEnumerator() { return GetEnumeratorSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<IDictionary>& c);
};

// Enumerates a copy of a dictionary's entries taken when it was made, so
// changing the dictionary does not disturb a walk over it.
struct EntrySnapshotEnumerator : Object
{
    Generic::List<Object*>* keys = nullptr;
    Generic::List<Object*>* values = nullptr;
    int32_t position = -1;

    EntrySnapshotEnumerator();
    void AddEntry(Object* key, Object* value);
    bool MoveNext();
    // InvalidOperationException before the first or after the last entry.
    Object* get_Key();
    Object* get_Value();

    static void DefineClass(ro2ded::ClassBuilder<EntrySnapshotEnumerator>& c);
};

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
