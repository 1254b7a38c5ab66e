/*
 * Keeps distinct values in chains of slots, where a bucket array names each chain's first slot and
 * slots link by index. Adding, finding and removing walk the one chain chosen by the value's hash,
 * and freed slots are reused before fresh ones. The arrays are created by the first addition, so
 * searching or removing earlier simply answers false. Successful changes and clears advance a
 * version that iterators check.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/CollectionHelpers.h"

namespace System::Collections::Generic
{
// System.Collections.Generic.HashSet<T> (System.Core): chained hashing like
// Dictionary, values only. Null is an ordinary element.
template <typename T> struct HashSet : Object
{
    struct Slot
    {
        int32_t hashCode; // -1: a free slot
        // Next slot of the chain, or of the free list for a free slot; -1 ends both.
        int32_t next;
        T value;

        static void DefineClass(ro2ded::ClassBuilder<Slot>& c)
        {
            c.template NestedIn<HashSet>("Slot")
                .Field("hashCode", &Slot::hashCode)
                .Field("next", &Slot::next)
                .Field("value", &Slot::value);
        }
    };

    // Holds slot index + 1, so a zeroed array means that all chains are empty.
    ArrayOf<int32_t>* _buckets = nullptr;
    ArrayOf<Slot>* _slots = nullptr;
    // Slots handed out so far, including freed ones; scans stop here. _count has only the live
    // values: three adds and one removal leave _lastIndex 3 and _count 2.
    int32_t _lastIndex = 0;
    int32_t _count = 0;
    int32_t _freeList = -1;
    int32_t _version = 0;

    int32_t get_Count() const { return _count; }

    // False when the value was there already.
    bool Add(T value)
    {
        if (_buckets == nullptr)
            Initialize(0);
        int32_t hash = HashOf(value);
        int32_t bucket = hash % _buckets->get_Length();
        for (int32_t i = _buckets->Data()[bucket] - 1; i >= 0; i = _slots->Data()[i].next)
        {
            // A duplicate returns before anything is changed, so adding a present value does not
            // disturb a running iteration.
            if (_slots->Data()[i].hashCode == hash && ro2ded::ValueEquals(_slots->Data()[i].value, value))
                return false;
        }
        int32_t index;
        // No separate counter of free slots is kept: -1 alone marks the free list as empty.
        if (_freeList >= 0)
        {
            index = _freeList;
            _freeList = _slots->Data()[index].next;
        }
        else
        {
            if (_lastIndex == _slots->get_Length())
            {
                Resize();
                // Resize changed the bucket count, so the index computed above no longer fits.
                bucket = hash % _buckets->get_Length();
            }
            index = _lastIndex++;
        }
        _slots->Data()[index] = Slot{hash, _buckets->Data()[bucket] - 1, value};
        _buckets->Data()[bucket] = index + 1;
        ++_count;
        ++_version;
        return true;
    }
    bool Contains(T value)
    {
        if (_buckets == nullptr)
            return false;
        int32_t hash = HashOf(value);
        for (int32_t i = _buckets->Data()[hash % _buckets->get_Length()] - 1; i >= 0; i = _slots->Data()[i].next)
        {
            if (_slots->Data()[i].hashCode == hash && ro2ded::ValueEquals(_slots->Data()[i].value, value))
                return true;
        }
        return false;
    }
    bool Remove(T value)
    {
        if (_buckets == nullptr)
            return false;
        int32_t hash = HashOf(value);
        int32_t bucket = hash % _buckets->get_Length();
        int32_t previous = -1;
        Slot* slots = _slots->Data();
        for (int32_t i = _buckets->Data()[bucket] - 1; i >= 0; previous = i, i = slots[i].next)
        {
            if (slots[i].hashCode != hash || !ro2ded::ValueEquals(slots[i].value, value))
                continue;
            // Unlinks the slot while its next still names the chain's successor; the reset below
            // turns next into a free-list link.
            if (previous < 0)
                _buckets->Data()[bucket] = slots[i].next + 1;
            else
                slots[previous].next = slots[i].next;
            slots[i] = Slot{-1, _freeList, T{}};
            _freeList = i;
            --_count;
            ++_version;
            return true;
        }
        return false;
    }
    void Clear()
    {
        // Tests _lastIndex, not _count: after all values are removed _count is 0, but the freed
        // slots still form a list.
        if (_lastIndex > 0)
        {
            memset(static_cast<void*>(_buckets->Data()), 0,
                   static_cast<size_t>(_buckets->get_Length()) * sizeof(int32_t));
            memset(static_cast<void*>(_slots->Data()), 0, static_cast<size_t>(_lastIndex) * sizeof(Slot));
            _lastIndex = 0;
            _count = 0;
            // Must go together with _lastIndex = 0; an old list head would make Add take a slot
            // beyond the scanned range.
            _freeList = -1;
        }
        ++_version;
    }

    struct Iterator
    {
        HashSet* set;
        int32_t index;
        int32_t version;
        // Gives a reference into the slot. Changing the element so that its hash or equality
        // differs would leave it in the wrong chain, where Contains no longer finds it.
        T& operator*() const { return set->_slots->Data()[index].value; }
        Iterator& operator++()
        {
            // Checked on each advance, so removing the current element inside a range-for raises
            // at the next step.
            if (set->_version != version)
                ro2ded::RaiseInvalidOperationException(ro2ded::kCollectionModifiedMessage);
            index = set->NextUsed(index + 1);
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index != other.index; }
    };
    Iterator begin() { return Iterator{this, NextUsed(0), _version}; }
    Iterator end() { return Iterator{this, _lastIndex, _version}; }

    static void DefineClass(ro2ded::ClassBuilder<HashSet>& c)
    {
        c.Name("System.Core.dll", "System.Collections.Generic", "HashSet`1")
            .template GenericArguments<T>()
            .Field("m_buckets", &HashSet::_buckets, ro2ded::kFieldPrivate)
            .Field("m_slots", &HashSet::_slots, ro2ded::kFieldPrivate)
            .Field("m_count", &HashSet::_count, ro2ded::kFieldPrivate)
            .Method("get_Count", &HashSet::get_Count)
            .Method("Add", &HashSet::Add)
            .Method("Contains", &HashSet::Contains)
            .Method("Remove", &HashSet::Remove)
            .Method("Clear", &HashSet::Clear);
    }

private:
    // Null gets hash 0 without reaching KeyHash. As 0 is not negative, its slot counts as used
    // like any other.
    static int32_t HashOf(const T& value)
    {
        if constexpr (ro2ded::IsManagedReference<T>)
        {
            if (value == nullptr)
                return 0;
        }
        return ro2ded::KeyHash(value);
    }
    int32_t NextUsed(int32_t index) const
    {
        while (index < _lastIndex && _slots->Data()[index].hashCode < 0)
            ++index;
        return index;
    }
    void Initialize(int32_t capacity)
    {
        int32_t size = ro2ded::GetHashPrime(capacity);
        _buckets = ArrayOf<int32_t>::New(size);
        _slots = ArrayOf<Slot>::New(size);
    }
    void Resize()
    {
        // Doubles the slots in use and rounds up to a prime: 3 full slots lead to size 7.
        int32_t size = ro2ded::GetHashPrime(_lastIndex * 2);
        ArrayOf<int32_t>* buckets = ArrayOf<int32_t>::New(size);
        ArrayOf<Slot>* slots = ArrayOf<Slot>::New(size);
        memcpy(static_cast<void*>(slots->Data()), _slots->Data(), static_cast<size_t>(_lastIndex) * sizeof(Slot));
        for (int32_t i = 0; i < _lastIndex; ++i)
        {
            Slot& slot = slots->Data()[i];
            if (slot.hashCode < 0)
                continue;
            int32_t bucket = slot.hashCode % size;
            // Links are rebuilt from the stored hashes, so element hash functions are not called;
            // the copied next values belong to the old buckets.
            slot.next = buckets->Data()[bucket] - 1;
            buckets->Data()[bucket] = i + 1;
        }
        // Assigned last, so an exception from either allocation leaves the set as it was.
        _buckets = buckets;
        _slots = slots;
    }
};
} // namespace System::Collections::Generic
