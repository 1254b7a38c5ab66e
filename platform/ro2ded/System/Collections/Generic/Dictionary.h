/*
 * Maps keys to values with two managed arrays of equal length: buckets name the first entry of
 * each chain, and entries link onward by index. Lookup, insertion and removal reduce the key's
 * hash modulo the bucket count and walk that one chain. Removed entries go on a free list, which
 * insertion uses up before it takes a fresh entry. The arrays appear with a positive capacity or
 * at the first insertion, so the chain walks first deal with null buckets. Insertions, overwrites,
 * removals and clears advance a version number that iterators compare, and object-typed adapters
 * put the non-generic view on top of the typed methods.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/CollectionHelpers.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"

namespace System::Collections::Generic
{
// Iteration builds this pair as a copy, so changing it does not write back to the dictionary.
template <typename K, typename V> struct KeyValuePair
{
    K key{};
    V value{};

    K get_Key() const { return key; }
    V get_Value() const { return value; }

    static void DefineClass(ro2ded::ClassBuilder<KeyValuePair>& c)
    {
        c.Name("mscorlib.dll", "System.Collections.Generic", "KeyValuePair`2")
            .template GenericArguments<K, V>()
            .Field("key", &KeyValuePair::key, ro2ded::kFieldPrivate)
            .Field("value", &KeyValuePair::value, ro2ded::kFieldPrivate)
            .Method("get_Key", &KeyValuePair::get_Key)
            .Method("get_Value", &KeyValuePair::get_Value);
    }
};

// System.Collections.Generic.Dictionary<K, V>: chained hashing over managed
// arrays (buckets hold entry index + 1, 0 for none). Keys compare with
// EqualityComparer<K>.Default; a null key raises ArgumentNullException.
template <typename K, typename V> struct Dictionary : Object
{
    // Resize and Clear treat entries as raw bytes (memcpy, memset), so K and V must be types that
    // tolerate this.
    struct Entry
    {
        int32_t hashCode; // -1: a free entry
        // Index of the next entry in the same chain, or in the free list while the entry is free;
        // -1 ends either one. Unlike the bucket values it is not shifted by 1.
        int32_t next;
        K key;
        V value;

        static void DefineClass(ro2ded::ClassBuilder<Entry>& c)
        {
            c.template NestedIn<Dictionary>("Entry")
                .Field("hashCode", &Entry::hashCode)
                .Field("next", &Entry::next)
                .Field("key", &Entry::key)
                .Field("value", &Entry::value);
        }
    };

    ArrayOf<int32_t>* _buckets = nullptr;
    ArrayOf<Entry>* _entries = nullptr;
    // Entries handed out so far, freed ones included; the live number is _count - _freeCount.
    // After three adds and one removal _count is still 3 and get_Count gives 2.
    int32_t _count = 0;
    int32_t _version = 0;
    // Head of the chain of freed entries, meaningful only while _freeCount is above 0.
    int32_t _freeList = -1;
    int32_t _freeCount = 0;

    Dictionary() = default;
    explicit Dictionary(int32_t capacity)
    {
        if (capacity < 0)
            ro2ded::RaiseArgumentOutOfRangeException("capacity");
        // Capacity 0 allocates nothing; the first Insert then creates the arrays at the smallest
        // size.
        if (capacity > 0)
            Initialize(capacity);
    }

    int32_t get_Count() const { return _count - _freeCount; }

    // KeyNotFoundException for a key that is not there.
    V get_Item(K key)
    {
        int32_t index = FindEntry(key);
        if (index < 0)
            ro2ded::RaiseKeyNotFoundException();
        return _entries->Data()[index].value;
    }
    void set_Item(K key, V value) { Insert(key, value, false); }
    // ArgumentException for a key that is there already.
    void Add(K key, V value) { Insert(key, value, true); }
    bool TryGetValue(K key, V& value)
    {
        int32_t index = FindEntry(key);
        if (index < 0)
        {
            // The output is overwritten on a miss too, so a caller's earlier value does not
            // survive.
            value = V{};
            return false;
        }
        value = _entries->Data()[index].value;
        return true;
    }
    bool ContainsKey(K key) { return FindEntry(key) >= 0; }
    bool ContainsValue(V value)
    {
        for (int32_t i = 0; i < _count; ++i)
        {
            const Entry& entry = _entries->Data()[i];
            // Freed entries hold V{}, so without the hash test a search for a default value such
            // as 0 would match a removed entry.
            if (entry.hashCode >= 0 && ro2ded::ValueEquals(entry.value, value))
                return true;
        }
        return false;
    }
    bool Remove(K key)
    {
        CheckKey(key);
        if (_buckets == nullptr)
            return false;
        int32_t hash = ro2ded::KeyHash(key);
        int32_t bucket = hash % _buckets->get_Length();
        // The entry before i in the chain, needed to unlink i because chains are singly linked; -1
        // while i is the chain's head.
        int32_t previous = -1;
        Entry* entries = _entries->Data();
        for (int32_t i = _buckets->Data()[bucket] - 1; i >= 0; previous = i, i = entries[i].next)
        {
            if (entries[i].hashCode != hash || !ro2ded::ValueEquals(entries[i].key, key))
                continue;
            // The unlinking must read next before the entry is overwritten below, where next
            // becomes a free-list link. The bucket takes next + 1, so a chain that ends here (-1)
            // leaves 0, the empty mark.
            if (previous < 0)
                _buckets->Data()[bucket] = entries[i].next + 1;
            else
                entries[previous].next = entries[i].next;
            // Resetting key and value drops the references they held, and hash -1 makes scans pass
            // over the entry. _count stays as it is, because entries behind this one keep their
            // indexes.
            entries[i] = Entry{-1, _freeList, K{}, V{}};
            _freeList = i;
            ++_freeCount;
            ++_version;
            return true;
        }
        return false;
    }
    void Clear()
    {
        // Tests _count rather than get_Count(): with every entry removed the live number is 0, yet
        // the free list still has to be reset. A positive _count also implies that both arrays
        // exist.
        if (_count > 0)
        {
            memset(static_cast<void*>(_buckets->Data()), 0,
                   static_cast<size_t>(_buckets->get_Length()) * sizeof(int32_t));
            // The zeroed entries have hash 0, not -1, but they lie beyond the new _count, so scans
            // do not reach them and Insert writes them whole. The arrays keep their size.
            memset(static_cast<void*>(_entries->Data()), 0, static_cast<size_t>(_count) * sizeof(Entry));
            _freeList = -1;
            _count = 0;
            _freeCount = 0;
        }
        ++_version;
    }

    // Range-for over the pairs in insertion order (free entries skipped);
    // changes while iterating raise InvalidOperationException.
    struct Iterator
    {
        Dictionary* dictionary;
        int32_t index;
        int32_t version;
        KeyValuePair<K, V> operator*() const
        {
            const Entry& entry = dictionary->_entries->Data()[index];
            return KeyValuePair<K, V>{entry.key, entry.value};
        }
        Iterator& operator++()
        {
            // The check runs on advancing, not on reading, so a change made in the loop body
            // raises even when the current pair was the last one. Overwriting the value of an
            // existing key counts as a change too.
            if (dictionary->_version != version)
                ro2ded::RaiseInvalidOperationException(ro2ded::kCollectionModifiedMessage);
            index = dictionary->NextUsed(index + 1);
            return *this;
        }
        // Only positions are compared. The end position is the _count at the loop's start, which
        // NextUsed returns when no used entry is left.
        bool operator!=(const Iterator& other) const { return index != other.index; }
    };
    // Order follows entry indexes. A key added after a removal takes the freed entry and so
    // appears at that place, not at the end.
    Iterator begin() { return Iterator{this, NextUsed(0), _version}; }
    Iterator end() { return Iterator{this, _count, _version}; }

    // The non-generic dictionary view: keys and values as objects; a key or
    // value that is not a K or V is refused (ArgumentException) where it
    // would be stored and not found where it is looked for.
    Object* MapGetItem(Object* key)
    {
        K typed{};
        V value{};
        if (ro2ded::TryUnboxElement(key, typed) && TryGetValue(typed, value))
            return ro2ded::BoxElement(value);
        // Null stands for a key of another type as well as for a missing one; no
        // KeyNotFoundException here, unlike get_Item.
        return nullptr;
    }
    void MapSetItem(Object* key, Object* value)
    {
        // Both conversions finish before set_Item runs, so a refused key or value leaves the
        // dictionary unchanged.
        set_Item(ro2ded::UnboxElementOrRaise<K>(key, "key"), ro2ded::UnboxElementOrRaise<V>(value, "value"));
    }
    void MapAdd(Object* key, Object* value)
    {
        Add(ro2ded::UnboxElementOrRaise<K>(key, "key"), ro2ded::UnboxElementOrRaise<V>(value, "value"));
    }
    bool MapContains(Object* key)
    {
        K typed{};
        return ro2ded::TryUnboxElement(key, typed) && ContainsKey(typed);
    }
    void MapRemove(Object* key)
    {
        K typed{};
        if (ro2ded::TryUnboxElement(key, typed))
            Remove(typed);
    }
    System::Collections::IDictionaryEnumerator* MapEntries()
    {
        // All pairs are boxed and handed over here, before the enumerator is returned, so the
        // version check covers only this loop and not the caller's later enumeration.
        auto* entries = ro2ded::New<System::Collections::EntrySnapshotEnumerator>();
        for (KeyValuePair<K, V> pair : *this)
            entries->AddEntry(ro2ded::BoxElement(pair.key), ro2ded::BoxElement(pair.value));
        return reinterpret_cast<System::Collections::IDictionaryEnumerator*>(entries);
    }

    static void DefineClass(ro2ded::ClassBuilder<Dictionary>& c)
    {
        using IDictionary = System::Collections::IDictionary;
        // Interface slots that take or return keys and values go to the Map adapters, while
        // get_Count and Clear involve neither and fill their slots directly.
        c.Name("mscorlib.dll", "System.Collections.Generic", "Dictionary`2")
            .template GenericArguments<K, V>()
            .template Implements<IDictionary>()
            .Field("buckets", &Dictionary::_buckets, ro2ded::kFieldPrivate)
            .Field("entries", &Dictionary::_entries, ro2ded::kFieldPrivate)
            .Field("count", &Dictionary::_count, ro2ded::kFieldPrivate)
            .Field("version", &Dictionary::_version, ro2ded::kFieldPrivate)
            .template Constructor<int32_t>()
            .Method("get_Count", &Dictionary::get_Count)
            .Method("get_Item", &Dictionary::get_Item)
            .Method("set_Item", &Dictionary::set_Item)
            .Method("Add", &Dictionary::Add)
            .Method("TryGetValue", &Dictionary::TryGetValue)
            .Method("ContainsKey", &Dictionary::ContainsKey)
            .Method("ContainsValue", &Dictionary::ContainsValue)
            .Method("Remove", &Dictionary::Remove)
            .Method("Clear", &Dictionary::Clear)
            .Override(IDictionary::get_CountSlot, &Dictionary::get_Count)
            .NonPublic()
            .Override(IDictionary::get_ItemSlot, &Dictionary::MapGetItem)
            .NonPublic()
            .Override(IDictionary::set_ItemSlot, &Dictionary::MapSetItem)
            .NonPublic()
            .Override(IDictionary::AddSlot, &Dictionary::MapAdd)
            .NonPublic()
            .Override(IDictionary::ContainsSlot, &Dictionary::MapContains)
            .NonPublic()
            .Override(IDictionary::RemoveSlot, &Dictionary::MapRemove)
            .NonPublic()
            .Override(IDictionary::ClearSlot, &Dictionary::Clear)
            .NonPublic()
            .Override(IDictionary::GetEnumeratorSlot, &Dictionary::MapEntries)
            .NonPublic();
    }

private:
    static void CheckKey(const K& key)
    {
        // Value-type keys cannot be null, so for them the check compiles to nothing.
        if constexpr (ro2ded::IsManagedReference<K>)
        {
            if (key == nullptr)
                ro2ded::RaiseArgumentNullException("key");
        }
    }
    // First used entry at or after index, or _count if there is none.
    int32_t NextUsed(int32_t index) const
    {
        while (index < _count && _entries->Data()[index].hashCode < 0)
            ++index;
        return index;
    }
    void Initialize(int32_t capacity)
    {
        // The bucket array needs no filling: New returns zeroed memory, and 0 means an empty
        // chain. Capacity 0 gives size 3.
        int32_t size = ro2ded::GetHashPrime(capacity);
        _buckets = ArrayOf<int32_t>::New(size);
        _entries = ArrayOf<Entry>::New(size);
        _freeList = -1;
    }
    int32_t FindEntry(const K& key)
    {
        CheckKey(key);
        if (_buckets == nullptr)
            return -1;
        // KeyHash clears the sign bit, so the remainder is a valid bucket index and no stored hash
        // can equal the -1 of a free entry.
        int32_t hash = ro2ded::KeyHash(key);
        const Entry* entries = _entries->Data();
        for (int32_t i = _buckets->Data()[hash % _buckets->get_Length()] - 1; i >= 0; i = entries[i].next)
        {
            // The stored hash is compared first, which spares the key comparison for most entries
            // that merely share the bucket.
            if (entries[i].hashCode == hash && ro2ded::ValueEquals(entries[i].key, key))
                return i;
        }
        return -1;
    }
    // Grows both arrays and rebuilds the chains, since bucket numbers depend on the size. Entries
    // keep their indexes, and the stored hashes save hashing the keys again. With 3 entries the
    // new size is GetHashPrime(6) = 7.
    void Resize()
    {
        int32_t size = ro2ded::GetHashPrime(_count * 2);
        ArrayOf<int32_t>* buckets = ArrayOf<int32_t>::New(size);
        ArrayOf<Entry>* entries = ArrayOf<Entry>::New(size);
        memcpy(static_cast<void*>(entries->Data()), _entries->Data(), static_cast<size_t>(_count) * sizeof(Entry));
        for (int32_t i = 0; i < _count; ++i)
        {
            Entry& entry = entries->Data()[i];
            if (entry.hashCode < 0)
                continue;
            int32_t bucket = entry.hashCode % size;
            // Pushes the entry onto the front of its new chain; the bucket's old value less 1 is
            // the former head, or -1 for an empty bucket.
            entry.next = buckets->Data()[bucket] - 1;
            buckets->Data()[bucket] = i + 1;
        }
        // The fields change only after both arrays are complete, so a failed allocation leaves the
        // old contents in use.
        _buckets = buckets;
        _entries = entries;
    }
    // Shared by Add and set_Item: add decides whether an existing key raises or has its value
    // replaced.
    void Insert(const K& key, const V& value, bool add)
    {
        CheckKey(key);
        if (_buckets == nullptr)
            Initialize(0);
        int32_t hash = ro2ded::KeyHash(key);
        int32_t bucket = hash % _buckets->get_Length();
        for (int32_t i = _buckets->Data()[bucket] - 1; i >= 0; i = _entries->Data()[i].next)
        {
            Entry& entry = _entries->Data()[i];
            if (entry.hashCode == hash && ro2ded::ValueEquals(entry.key, key))
            {
                if (add)
                    ro2ded::RaiseArgumentException("An item with the same key has already been added.");
                entry.value = value;
                ++_version;
                return;
            }
        }
        int32_t index;
        if (_freeCount > 0)
        {
            index = _freeList;
            _freeList = _entries->Data()[index].next;
            --_freeCount;
        }
        else
        {
            if (_count == _entries->get_Length())
            {
                Resize();
                // The bucket found earlier belongs to the old size: hash 4 lies in bucket 1 of 3
                // but in bucket 4 of 7.
                bucket = hash % _buckets->get_Length();
            }
            index = _count++;
        }
        // The new entry becomes the chain's head. With 3 buckets, key 1 takes entry 0 and sets
        // bucket 1 to 1; key 4 then takes entry 1 with next 0 and sets bucket 1 to 2.
        _entries->Data()[index] = Entry{hash, _buckets->Data()[bucket] - 1, key, value};
        _buckets->Data()[bucket] = index + 1;
        ++_version;
    }
};
} // namespace System::Collections::Generic
