/*
 * Keeps a set whose items also have positions, by pairing a list with a dictionary that maps an
 * item to its list index. Membership and index lookups go to the dictionary, while counts and
 * reads by index go to the list. A method that changes one side must bring the other in line, or
 * lookups return wrong positions. An index taken from the set holds only until the next removal or
 * sort.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine::UI
{
namespace indexed_set_detail
{
// Stands outside the template, so the instantiations share one definition.
[[noreturn]] void RaiseInsertNotSupported();
} // namespace indexed_set_detail

// A list with a dictionary from item to index: constant-time membership and
// removal. Removal moves the last item into the hole, so order is not kept.
template <typename T> struct IndexedSet : System::Object
{
    // Both containers are created in the constructor, and the methods below use them without a
    // null check.
    System::Collections::Generic::List<T>* m_List = nullptr;
    System::Collections::Generic::Dictionary<T, int32_t>* m_Dictionary = nullptr;

    IndexedSet()
        : m_List(ro2ded::New<System::Collections::Generic::List<T>>()),
          m_Dictionary(ro2ded::New<System::Collections::Generic::Dictionary<T, int32_t>>())
    {
    }

    // A duplicate raises the dictionary's ArgumentException after the append.
    void Add(T item)
    {
        m_List->Add(item);
        // The append came first, so the item's index is the new count less one: the third item
        // gets 2.
        m_Dictionary->Add(item, m_List->get_Count() - 1);
    }
    bool AddUnique(T item)
    {
        // Asking first turns a duplicate into a plain false, where Add would raise.
        if (m_Dictionary->ContainsKey(item))
            return false;
        Add(item);
        return true;
    }
    bool Remove(T item)
    {
        int32_t index = -1;
        if (!m_Dictionary->TryGetValue(item, index))
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        T item = m_List->get_Item(index);
        m_Dictionary->Remove(item);
        int32_t last = m_List->get_Count() - 1;
        // The last item takes the removed one's place: removing index 1 from a, b, c, d leaves a,
        // d, c, with d now mapped to 1. When the removed item is itself the last, this step must
        // be skipped, or set_Item would put its dictionary entry back.
        if (index != last)
        {
            T moved = m_List->get_Item(last);
            m_List->set_Item(index, moved);
            m_Dictionary->set_Item(moved, index);
        }
        m_List->RemoveAt(last);
    }
    void Clear()
    {
        m_List->Clear();
        m_Dictionary->Clear();
    }
    bool Contains(T item) { return m_Dictionary->ContainsKey(item); }
    int32_t IndexOf(T item)
    {
        int32_t index = -1;
        // The lookup's result decides, not the starting -1, so the answer does not depend on what
        // a failed lookup leaves in index.
        return m_Dictionary->TryGetValue(item, index) ? index : -1;
    }
    void CopyTo(System::ArrayOf<T>* array, int32_t arrayIndex)
    {
        ro2ded::NullCheck(array);
        // The sum is taken in 64 bits, since a large arrayIndex plus the count could overflow 32
        // bits and pass the test.
        if (arrayIndex < 0 || static_cast<int64_t>(arrayIndex) + m_List->get_Count() > array->get_Length())
            ro2ded::RaiseArgumentException("Destination array was not long enough.");
        for (int32_t i = 0; i < m_List->get_Count(); ++i)
            array->Data()[arrayIndex + i] = m_List->get_Item(i);
    }
    int32_t get_Count() { return m_List->get_Count(); }
    bool get_IsReadOnly() const { return false; }
    T get_Item(int32_t index) { return m_List->get_Item(index); }
    void set_Item(int32_t index, T item)
    {
        T old = m_List->get_Item(index);
        // The old key leaves before the new one is added, so storing the same item again at its
        // own index does not count as a duplicate.
        m_Dictionary->Remove(old);
        m_List->set_Item(index, item);
        m_Dictionary->Add(item, index);
    }
    void Sort(System::Comparison<T>* comparison)
    {
        m_List->Sort(comparison);
        // Sorting can move any item, so all indices are written again. The keys stay the same,
        // which is why set_Item is used and not Add.
        for (int32_t i = 0; i < m_List->get_Count(); ++i)
            m_Dictionary->set_Item(m_List->get_Item(i), i);
    }
    void Insert(int32_t, T) { indexed_set_detail::RaiseInsertNotSupported(); }
    void GetEnumerator() { ro2ded::RaiseNotImplementedException(); }

    static void DefineClass(ro2ded::ClassBuilder<IndexedSet>& c)
    {
        // The word template is needed because c has a dependent type. CopyTo, Insert,
        // GetEnumerator and get_IsReadOnly are not entered in this record.
        c.Name("DazazEngine.UI.dll", "DazazEngine.UI.Collections", "IndexedSet`1")
            .template GenericArguments<T>()
            .Field("m_List", &IndexedSet::m_List, ro2ded::kFieldPrivate)
            .Field("m_Dictionary", &IndexedSet::m_Dictionary, ro2ded::kFieldPrivate)
            .Method("Add", &IndexedSet::Add)
            .Method("AddUnique", &IndexedSet::AddUnique)
            .Method("Remove", &IndexedSet::Remove)
            .Method("RemoveAt", &IndexedSet::RemoveAt)
            .Method("Clear", &IndexedSet::Clear)
            .Method("Contains", &IndexedSet::Contains)
            .Method("IndexOf", &IndexedSet::IndexOf)
            .Method("get_Count", &IndexedSet::get_Count)
            .Method("get_Item", &IndexedSet::get_Item)
            .Method("set_Item", &IndexedSet::set_Item)
            .Method("Sort", &IndexedSet::Sort);
    }
};
} // namespace DazazEngine::UI
