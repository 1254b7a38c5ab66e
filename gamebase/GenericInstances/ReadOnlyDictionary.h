/*
 * Wraps a dictionary pointer so that holders can read but not change the contents. Reads pass
 * through Inner, which null-checks the pointer on each use, and mutators all end in Refuse, which
 * never looks at the dictionary. Nothing is cached or locked here, so a caller that walks the view
 * depends on the owner leaving the dictionary alone meanwhile.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Exception.h"

namespace read_only_dictionary_detail
{
System::NotSupportedException* ReadOnlyException();
} // namespace read_only_dictionary_detail

// A live view over a dictionary someone else owns: reads forward to it,
// every change is refused with NotSupportedException before anything is
// touched. The owner's later changes show through at once.
template <typename TKey, typename TValue> struct ReadOnlyDictionary : System::Object
{
    typedef System::Collections::Generic::Dictionary<TKey, TValue> Wrapped;
    typedef System::Collections::Generic::KeyValuePair<TKey, TValue> Pair;

    Wrapped* _dictionary = nullptr;

    // A null dictionary is accepted here and only meets the null check at the first read.
    explicit ReadOnlyDictionary(Wrapped* dictionary) : _dictionary(dictionary) {}

    bool ContainsKey(TKey key) { return Inner()->ContainsKey(key); }
    bool TryGetValue(TKey key, TValue& value) { return Inner()->TryGetValue(key, value); }
    TValue get_Item(TKey key) { return Inner()->get_Item(key); }
    int32_t get_Count() { return Inner()->get_Count(); }
    // Answers without going through Inner, so it works even when the wrapped pointer is null.
    bool get_IsReadOnly() const { return true; }

    // Copies of the owner's keys and values, in its order.
    System::ArrayOf<TKey>* get_Keys()
    {
        // The array is sized before the walk, so the owner's dictionary must not change until the
        // loop ends.
        auto* keys = System::ArrayOf<TKey>::New(get_Count());
        int32_t i = 0;
        for (Pair pair : *Inner())
            keys->Data()[i++] = pair.key;
        return keys;
    }
    // Walks the dictionary the same way as get_Keys, so index i in both arrays belongs to the same
    // pair as long as the owner changes nothing between the two calls.
    System::ArrayOf<TValue>* get_Values()
    {
        auto* values = System::ArrayOf<TValue>::New(get_Count());
        int32_t i = 0;
        for (Pair pair : *Inner())
            values->Data()[i++] = pair.value;
        return values;
    }

    // Key and value must both match: a view of {1: a} contains (1, a) but not (1, b). For an
    // absent key the && stops before the values are compared.
    bool Contains(Pair item)
    {
        TValue value{};
        return Inner()->TryGetValue(item.key, value) && ro2ded::ValueEquals(value, item.value);
    }
    // The checks and exception kinds of the dictionary's own copy.
    void CopyTo(System::ArrayOf<Pair>* array, int32_t arrayIndex)
    {
        if (array == nullptr)
            ro2ded::RaiseArgumentNullException("array");
        // An index equal to the length is allowed, so an empty dictionary can be copied to the
        // very end of an array.
        if (arrayIndex < 0 || arrayIndex > array->get_Length())
            ro2ded::RaiseArgumentOutOfRangeException("arrayIndex");
        // Subtracting cannot overflow, as arrayIndex + count could, because the index is already
        // known to lie within 0 and the length. With length 5 and index 3 there is room for 2, so
        // 3 pairs are refused before any slot is written.
        if (array->get_Length() - arrayIndex < get_Count())
            ro2ded::RaiseArgumentException(
                "Destination array is not long enough to copy all the items in the collection.");
        for (Pair pair : *Inner())
            array->Data()[arrayIndex++] = pair;
    }
    // These are the wrapped dictionary's own iterators, so a range-for over the view walks the
    // owner's entries directly.
    typename Wrapped::Iterator begin() { return Inner()->begin(); }
    typename Wrapped::Iterator end() { return Inner()->end(); }

    void Add(TKey, TValue) { Refuse(); }
    // No return statement is needed despite the bool result, because Refuse is noreturn.
    bool Remove(TKey) { Refuse(); }
    void set_Item(TKey, TValue) { Refuse(); }
    void AddPair(Pair) { Refuse(); }
    void Clear() { Refuse(); }
    bool RemovePair(Pair) { Refuse(); }

    static void DefineClass(ro2ded::ClassBuilder<ReadOnlyDictionary>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ReadOnlyDictionary`2")
            .template GenericArguments<TKey, TValue>()
            .Field("_dictionary", &ReadOnlyDictionary::_dictionary, ro2ded::kFieldPrivate)
            .template Constructor<Wrapped*>()
            .Method("ContainsKey", &ReadOnlyDictionary::ContainsKey)
            .Method("TryGetValue", &ReadOnlyDictionary::TryGetValue)
            .Method("Contains", &ReadOnlyDictionary::Contains)
            .Method("CopyTo", &ReadOnlyDictionary::CopyTo)
            .Method("get_Item", &ReadOnlyDictionary::get_Item)
            .Method("get_Count", &ReadOnlyDictionary::get_Count)
            .Method("get_IsReadOnly", &ReadOnlyDictionary::get_IsReadOnly)
            .Method("get_Keys", &ReadOnlyDictionary::get_Keys)
            .Method("get_Values", &ReadOnlyDictionary::get_Values)
            .Method("Add", &ReadOnlyDictionary::Add)
            .Method("Remove", &ReadOnlyDictionary::Remove)
            .Method("set_Item", &ReadOnlyDictionary::set_Item)
            .Method("Clear", &ReadOnlyDictionary::Clear);
    }

private:
    Wrapped* Inner() { return ro2ded::NullCheck(_dictionary); }
    // Static and independent of the wrapped pointer, so a change is refused in the same way on a
    // view over null.
    [[noreturn]] static void Refuse() { ro2ded::Raise(read_only_dictionary_detail::ReadOnlyException()); }
};
