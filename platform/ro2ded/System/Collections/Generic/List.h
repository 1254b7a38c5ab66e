/*
 * Keeps a growable sequence in one managed array: the first _size slots are live and the array's
 * length is the capacity. Add writes straight into the next free slot, while the AddRange
 * overloads and Insert go through InsertElements; both routes grow the array through
 * EnsureCapacity and Reallocate. Changes to the contents made through the mutating methods bump
 * _version, which an Iterator compares with the value it took at the start. The List-prefixed
 * methods unbox their arguments and pass on to the typed ones, and DefineClass ties both sets to
 * runtime names and IList slots.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/CollectionHelpers.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System::Collections::Generic
{
// System.Collections.Generic.List<T>. Its field list is the static
// EmptyArray, then _items, then _size: native code that fills a list reads and
// writes _items (at 16) and _size (at 24) directly and bumps _version.
template <typename T> struct List : Object
{
    // Its length is the capacity, not the count; both constructors leave it non-null.
    ArrayOf<T>* _items = nullptr;
    int32_t _size = 0;
    // Compared only for equality, so its value matters just as a sign of change.
    int32_t _version = 0;
    // One per T, made on first use by Empty() and shared by lists of capacity 0. Its length is 0,
    // so an Add has to replace it before storing anything.
    static inline ArrayOf<T>* EmptyArray = nullptr;

    List() : _items(Empty()) {}
    explicit List(int32_t capacity)
    {
        if (capacity < 0)
            ro2ded::RaiseArgumentOutOfRangeException("capacity");
        _items = capacity == 0 ? Empty() : ArrayOf<T>::New(capacity);
    }

    int32_t get_Count() const { return _size; }
    int32_t get_Capacity() const { return _items != nullptr ? _items->get_Length() : 0; }
    void set_Capacity(int32_t value)
    {
        // A capacity below _size would cut off live elements. With 3 items in 8 slots, 3 trims the
        // array to fit and 2 raises.
        if (value < _size)
            ro2ded::RaiseArgumentOutOfRangeException("value");
        if (value != get_Capacity())
            Reallocate(value);
    }

    // ArgumentOutOfRangeException outside [0, Count).
    T get_Item(int32_t index) { return At(index); }
    void set_Item(int32_t index, T value)
    {
        // At checks the index first, so a refused index leaves both the contents and _version as
        // they were.
        At(index) = value;
        ++_version;
    }
    // The reference points into the current array: after a growth it refers to the old one.
    // Writing through it does not bump _version, unlike set_Item.
    T& At(int32_t index)
    {
        // The unsigned cast folds two tests into one: -1 becomes 4294967295, which is never below
        // _size.
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size)) [[unlikely]]
            ro2ded::RaiseArgumentOutOfRangeException("index");
        return _items->Data()[index];
    }
    T& operator[](int32_t index) { return At(index); }

    void Add(T item)
    {
        // Equality means full. A list made by the default constructor grows from 0 to 4 slots on
        // the first Add and to 8 on the fifth.
        if (_size == get_Capacity())
            EnsureCapacity(_size + 1);
        // _items is read after the growth, which may have replaced the array.
        _items->Data()[_size++] = item;
        ++_version;
    }
    void AddRange(ArrayOf<T>* items)
    {
        ro2ded::NullCheck(items);
        // Inserting at _size is an append: no element has to move.
        InsertElements(_size, items->Data(), items->get_Length());
    }
    void AddRange(List* items)
    {
        ro2ded::NullCheck(items);
        // A list may be added to itself, because InsertElements copies the source before it
        // touches the array.
        InsertElements(_size, items->_items->Data(), items->_size);
    }
    void Insert(int32_t index, T item)
    {
        // The test is > and not >=, so index == _size is accepted and appends.
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
            ro2ded::RaiseArgumentOutOfRangeException("index");
        // The by-value parameter serves as a run of one element.
        InsertElements(index, &item, 1);
    }
    bool Remove(T item)
    {
        // Only the first equal element goes; without a match the list and _version stay unchanged.
        int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            ro2ded::RaiseArgumentOutOfRangeException("index");
        RemoveRange(index, 1);
    }
    void RemoveRange(int32_t index, int32_t count)
    {
        if (index < 0)
            ro2ded::RaiseArgumentOutOfRangeException("index");
        if (count < 0)
            ro2ded::RaiseArgumentOutOfRangeException("count");
        // With both values known to be non-negative, the subtraction cannot overflow as index +
        // count could. For _size 5, index 3 and count 3 it compares 2 < 3 and raises; an index
        // past _size gives a negative left side and raises even for count 0.
        if (_size - index < count)
            ro2ded::RaiseArgumentException("Offset and length were out of bounds for the array.");
        if (count == 0)
            return;
        T* data = _items->Data();
        // The ranges may overlap, hence memmove. Removing 2 at index 1 from 5 elements moves 5 - 1
        // - 2 = 2 elements from slot 3 to slot 1.
        memmove(static_cast<void*>(data + index), data + index + count,
                static_cast<size_t>(_size - index - count) * sizeof(T));
        _size -= count;
        // _size is already the new count here, so this clears exactly the vacated slots, and the
        // array no longer holds references to removed objects.
        memset(static_cast<void*>(data + _size), 0, static_cast<size_t>(count) * sizeof(T));
        ++_version;
    }
    // Removes every item the predicate accepts; returns how many.
    int32_t RemoveAll(Predicate<T>* match)
    {
        ro2ded::NullCheck(match);
        // The pointer is taken once for the whole pass, so the predicate must not change this
        // list.
        T* data = _items->Data();
        // Write position for the survivors. It never passes i, so nothing is overwritten before it
        // is read, and order is kept: removing the even values from 1, 2, 3, 4 leaves 1, 3 with
        // kept 2 and removed 2.
        int32_t kept = 0;
        for (int32_t i = 0; i < _size; ++i)
        {
            if (!match->Invoke(data[i]))
                data[kept++] = data[i];
        }
        int32_t removed = _size - kept;
        memset(static_cast<void*>(data + kept), 0, static_cast<size_t>(removed) * sizeof(T));
        _size = kept;
        // Bumped even when nothing matched, unlike RemoveRange with count 0.
        ++_version;
        return removed;
    }
    void Clear()
    {
        // Only the live slots are wiped; the array stays, so the capacity is kept for refilling.
        if (_size > 0)
            memset(static_cast<void*>(_items->Data()), 0, static_cast<size_t>(_size) * sizeof(T));
        _size = 0;
        ++_version;
    }

    bool Contains(T item) { return IndexOf(item) >= 0; }
    // Linear search from the front; an empty list gives -1.
    int32_t IndexOf(T item)
    {
        for (int32_t i = 0; i < _size; ++i)
        {
            if (ro2ded::ValueEquals(_items->Data()[i], item))
                return i;
        }
        return -1;
    }
    int32_t LastIndexOf(T item)
    {
        // On an empty list i starts at -1 and the loop is skipped.
        for (int32_t i = _size - 1; i >= 0; --i)
        {
            if (ro2ded::ValueEquals(_items->Data()[i], item))
                return i;
        }
        return -1;
    }
    int32_t FindIndex(Predicate<T>* match)
    {
        ro2ded::NullCheck(match);
        for (int32_t i = 0; i < _size; ++i)
        {
            if (match->Invoke(_items->Data()[i]))
                return i;
        }
        return -1;
    }
    T Find(Predicate<T>* match)
    {
        int32_t index = FindIndex(match);
        // A miss gives T{}, which looks the same as a stored default value; FindIndex or Exists
        // can tell them apart.
        return index >= 0 ? _items->Data()[index] : T{};
    }
    bool Exists(Predicate<T>* match) { return FindIndex(match) >= 0; }

    // Comparer<T>.Default order (InvalidOperationException for types without
    // one), or the comparison's.
    void Sort()
    {
        // The length passed is _size, so the spare slots behind the elements stay out of the
        // order.
        ro2ded::SortElements(_items->Data(), _size,
                             [](const T& a, const T& b) { return ro2ded::DefaultCompare(a, b); });
        ++_version;
    }
    void Sort(Comparison<T>* comparison)
    {
        ro2ded::NullCheck(comparison);
        ro2ded::SortElements(_items->Data(), _size, [comparison](T a, T b) { return comparison->Invoke(a, b); });
        ++_version;
    }
    void Reverse()
    {
        // Limited to the live range; reversing the whole array would bring spare slots to the
        // front.
        Array::Reverse(_items, 0, _size);
        ++_version;
    }
    ArrayOf<T>* ToArray()
    {
        // A new array of exactly _size elements, even for an empty list, so the caller never
        // receives the list's own storage.
        ArrayOf<T>* result = ArrayOf<T>::New(_size);
        memcpy(static_cast<void*>(result->Data()), _items->Data(), static_cast<size_t>(_size) * sizeof(T));
        return result;
    }

    // Range-for iteration; like foreach it raises InvalidOperationException
    // when the list changes underneath.
    struct Iterator
    {
        List* list;
        int32_t index;
        // The list's _version when the iterator was made.
        int32_t version;
        T& operator*() const { return list->_items->Data()[index]; }
        Iterator& operator++()
        {
            // The check runs on the step, not on the read: a loop body that changes the list
            // finishes its pass, then the next ++ raises, before the index is compared with the
            // end.
            if (list->_version != version)
                ro2ded::RaiseInvalidOperationException(ro2ded::kCollectionModifiedMessage);
            ++index;
            return *this;
        }
        // Only positions are compared. end() fixed its index when the loop began, and the check in
        // ++ keeps that number from going stale unnoticed.
        bool operator!=(const Iterator& other) const { return index != other.index; }
    };
    Iterator begin() { return Iterator{this, 0, _version}; }
    Iterator end() { return Iterator{this, _size, _version}; }

    // The non-generic list view: elements as objects; an object that is not
    // a T is refused (ArgumentException) where it would be stored and not
    // found where it is looked for.
    Object* ListGetItem(int32_t index) { return ro2ded::BoxElement(get_Item(index)); }
    // The value is unboxed before set_Item runs, so a wrong type is reported ahead of a bad index.
    // ListInsert works the same way.
    void ListSetItem(int32_t index, Object* value) { set_Item(index, ro2ded::UnboxElementOrRaise<T>(value, "value")); }
    int32_t ListAdd(Object* value)
    {
        Add(ro2ded::UnboxElementOrRaise<T>(value, "value"));
        // Add appends, so the new element sits at the last index.
        return _size - 1;
    }
    bool ListContains(Object* value)
    {
        T element{};
        // The unboxing must succeed before element means anything; otherwise the search would look
        // for T{}.
        return ro2ded::TryUnboxElement(value, element) && Contains(element);
    }
    int32_t ListIndexOf(Object* value)
    {
        T element{};
        return ro2ded::TryUnboxElement(value, element) ? IndexOf(element) : -1;
    }
    void ListInsert(int32_t index, Object* value) { Insert(index, ro2ded::UnboxElementOrRaise<T>(value, "value")); }
    void ListRemove(Object* value)
    {
        T element{};
        // An object of another type cannot be in the list, so it is ignored without an error.
        if (ro2ded::TryUnboxElement(value, element))
            Remove(element);
    }

    static void DefineClass(ro2ded::ClassBuilder<List>& c)
    {
        using IList = System::Collections::IList;
        // The cast on Sort picks the overload taking a Comparison. The get_Count, Clear and
        // RemoveAt signatures do not mention T, so they fill their IList slots directly; the other
        // slots need the List-prefixed adapters.
        c.Name("mscorlib.dll", "System.Collections.Generic", "List`1")
            .template GenericArguments<T>()
            .template Implements<IList>()
            .StaticField("EmptyArray", &EmptyArray, ro2ded::kFieldPrivate | ro2ded::kFieldInitOnly)
            .Field("_items", &List::_items, ro2ded::kFieldPrivate)
            .Field("_size", &List::_size, ro2ded::kFieldPrivate)
            .Field("_version", &List::_version, ro2ded::kFieldPrivate)
            .template Constructor<int32_t>()
            .Method("get_Count", &List::get_Count)
            .Method("get_Capacity", &List::get_Capacity)
            .Method("set_Capacity", &List::set_Capacity)
            .Method("get_Item", &List::get_Item)
            .Method("set_Item", &List::set_Item)
            .Method("Add", &List::Add)
            .Method("Insert", &List::Insert)
            .Method("Remove", &List::Remove)
            .Method("RemoveAt", &List::RemoveAt)
            .Method("Clear", &List::Clear)
            .Method("Contains", &List::Contains)
            .Method("IndexOf", &List::IndexOf)
            .Method("Sort", static_cast<void (List::*)(Comparison<T>*)>(&List::Sort))
            .Method("Reverse", &List::Reverse)
            .Method("ToArray", &List::ToArray)
            .Override(IList::get_CountSlot, &List::get_Count)
            .NonPublic()
            .Override(IList::get_ItemSlot, &List::ListGetItem)
            .NonPublic()
            .Override(IList::set_ItemSlot, &List::ListSetItem)
            .NonPublic()
            .Override(IList::AddSlot, &List::ListAdd)
            .NonPublic()
            .Override(IList::ClearSlot, &List::Clear)
            .NonPublic()
            .Override(IList::ContainsSlot, &List::ListContains)
            .NonPublic()
            .Override(IList::IndexOfSlot, &List::ListIndexOf)
            .NonPublic()
            .Override(IList::InsertSlot, &List::ListInsert)
            .NonPublic()
            .Override(IList::RemoveSlot, &List::ListRemove)
            .NonPublic()
            .Override(IList::RemoveAtSlot, &List::RemoveAt)
            .NonPublic();
    }

private:
    static ArrayOf<T>* Empty()
    {
        if (EmptyArray == nullptr)
            EmptyArray = ArrayOf<T>::New(0);
        return EmptyArray;
    }
    // The capacity must be at least _size, or the copy would run past the new array; set_Capacity
    // checks this and EnsureCapacity only grows. _version stays the same since the elements do,
    // and iterators read _items afresh.
    void Reallocate(int32_t capacity)
    {
        ArrayOf<T>* items = capacity == 0 ? Empty() : ArrayOf<T>::New(capacity);
        if (_size > 0)
            memcpy(static_cast<void*>(items->Data()), _items->Data(), static_cast<size_t>(_size) * sizeof(T));
        _items = items;
    }
    void EnsureCapacity(int32_t minimum)
    {
        int32_t capacity = get_Capacity();
        if (capacity >= minimum)
            return;
        // Doubling in 64 bits keeps a large capacity from wrapping: 1500000000 gives 3000000000,
        // which the next test lowers to the limit.
        int64_t grown = capacity == 0 ? 4 : static_cast<int64_t>(capacity) * 2;
        if (grown > 0x7FEFFFFF)
            grown = 0x7FEFFFFF;
        // A bulk insert can need more than double: from capacity 4 with minimum 20, 8 is raised to
        // 20 and one reallocation is enough.
        if (grown < minimum)
            grown = minimum;
        Reallocate(static_cast<int32_t>(grown));
    }
    // The index must already lie in [0, _size]; callers check it or pass _size. Inserting X, Y at
    // 1 into A, B, C moves B, C to slots 3 and 4, then fills 1 and 2. An empty run returns early
    // and leaves _version alone.
    void InsertElements(int32_t index, const T* items, int32_t count)
    {
        if (count <= 0)
            return;
        // The sum is formed in 64 bits so that it cannot wrap before the comparison.
        if (static_cast<int64_t>(_size) + count > 0x7FEFFFFF)
            ro2ded::RaiseOverflowException();
        // Copy first: the items may be this list's own.
        ArrayOf<T>* copy = ArrayOf<T>::New(count);
        // This has to come before the growth and the shift: when items points into _items, the
        // memmove below could overwrite the source.
        memcpy(static_cast<void*>(copy->Data()), items, static_cast<size_t>(count) * sizeof(T));
        EnsureCapacity(_size + count);
        // Fetched only now, because EnsureCapacity may have replaced the array.
        T* data = _items->Data();
        memmove(static_cast<void*>(data + index + count), data + index, static_cast<size_t>(_size - index) * sizeof(T));
        memcpy(static_cast<void*>(data + index), copy->Data(), static_cast<size_t>(count) * sizeof(T));
        _size += count;
        ++_version;
    }
};
} // namespace System::Collections::Generic
