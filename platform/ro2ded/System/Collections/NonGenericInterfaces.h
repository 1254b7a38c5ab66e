#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

// The non-generic collection interfaces, apart from the collections so that
// the generic ones can answer them too.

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
    ArrayOf<Object*>* keys = nullptr;
    ArrayOf<Object*>* values = nullptr;
    int32_t count = 0;
    int32_t position = -1;

    void AddEntry(Object* key, Object* value);
    bool MoveNext();
    // InvalidOperationException before the first or after the last entry.
    Object* get_Key();
    Object* get_Value();

    static void DefineClass(ro2ded::ClassBuilder<EntrySnapshotEnumerator>& c);
};

} // namespace System::Collections

namespace ro2ded
{
// An element of a collection of T as an object (values boxed).
template <typename T> System::Object* BoxElement(const T& value)
{
    if constexpr (IsManagedReference<T>)
        return static_cast<System::Object*>(static_cast<Ro2DedObject*>(value));
    else
        return Box(value);
}

// An object as an element of a collection of T: false when it is not one
// (null is one only for references).
template <typename T> bool TryUnboxElement(System::Object* value, T& element)
{
    if constexpr (IsManagedReference<T>)
    {
        if (value != nullptr && !IsInstance(value, ClassOf<std::remove_pointer_t<T>>()))
            return false;
        element = static_cast<T>(static_cast<Ro2DedObject*>(value));
        return true;
    }
    else
    {
        if (value == nullptr || value->klass != ClassOf<T>())
            return false;
        element = *static_cast<T*>(ValueData(value));
        return true;
    }
}

// The same, raising ArgumentException for an object that is not an element.
template <typename T> T UnboxElementOrRaise(System::Object* value, const char* paramName)
{
    T element{};
    if (!TryUnboxElement(value, element))
        RaiseArgumentException("The value is not of the collection's element type.", paramName);
    return element;
}
} // namespace ro2ded
