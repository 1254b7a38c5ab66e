#pragma once

#include <algorithm>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/hash/SpookyHash.h"

// Elements keyed by a leading Hash128, sorted and de-duplicated only when a
// lookup or the content hash needs it, with a 128-bit hash over the keys so
// that two sets compare in O(1). Changes append or move the last element
// into the erased slot and only set flags.
template <typename Element> class SortedHashArray
{
public:
    explicit SortedHashArray(MemoryLabel label = kMemDynamicArray) : m_Elements(label) {}

    static const Hash128& KeyOf(const Element& element) { return reinterpret_cast<const Hash128&>(element); }

    void SortAndUnique()
    {
        if (!m_NeedsSort)
            return;
        if (m_Elements.size() >= 2)
        {
            std::sort(m_Elements.begin(), m_Elements.end(),
                      [](const Element& a, const Element& b) { return KeyOf(a) < KeyOf(b); });
            Element* last = std::unique(m_Elements.begin(), m_Elements.end(),
                                        [](const Element& a, const Element& b) { return KeyOf(a) == KeyOf(b); });
            m_Elements.resize_uninitialized(size_t(last - m_Elements.begin()));
        }
        m_NeedsSort = false;
    }

    // The element with the key, or end().
    Element* Find(const Hash128& key)
    {
        SortAndUnique();
        Element* found = std::lower_bound(m_Elements.begin(), m_Elements.end(), key,
                                          [](const Element& a, const Hash128& k) { return KeyOf(a) < k; });
        return found != m_Elements.end() && KeyOf(*found) == key ? found : m_Elements.end();
    }
    bool Contains(const Hash128& key) { return Find(key) != end(); }

    // (0, 0) for a set that never changed, equal to an empty set's.
    Hash128 GetContentHash()
    {
        if (m_Changed)
        {
            SortAndUnique();
            Hash128 hash(0, 0);
            for (const Element& element : m_Elements)
                SpookyHash::Hash128(&KeyOf(element), sizeof(Hash128), hash);
            m_ContentHash = hash;
            m_Changed = false;
        }
        return m_ContentHash;
    }
    bool Equals(SortedHashArray& other) { return GetContentHash() == other.GetContentHash(); }
    template <typename OtherElement> bool Equals(SortedHashArray<OtherElement>& other)
    {
        return GetContentHash() == other.GetContentHash();
    }

    void Assign(const Hash128* keys, size_t count)
    {
        m_Elements.clear();
        m_Elements.reserve(count);
        for (size_t i = 0; i < count; ++i)
        {
            Element element{};
            reinterpret_cast<Hash128&>(element) = keys[i];
            m_Elements.push_back(element);
        }
        MarkChanged();
    }
    void Append(const Element& element)
    {
        m_Elements.push_back(element);
        MarkChanged();
    }
    // Moves the last element into the erased slot.
    void Erase(Element* element)
    {
        *element = m_Elements.back();
        m_Elements.pop_back();
        MarkChanged();
    }
    void Clear()
    {
        m_Elements.clear();
        MarkChanged();
    }

    // Sorted views (a change since the last sort sorts first).
    Element* begin()
    {
        SortAndUnique();
        return m_Elements.begin();
    }
    Element* end() { return m_Elements.end(); }
    size_t size()
    {
        SortAndUnique();
        return m_Elements.size();
    }
    bool empty() const { return m_Elements.empty(); }
    Element& operator[](size_t index) { return m_Elements[index]; }
    // The stored order, as changes left it.
    const dynamic_array<Element>& GetElements() const { return m_Elements; }

private:
    void MarkChanged()
    {
        m_NeedsSort = true;
        m_Changed = true;
    }

    dynamic_array<Element> m_Elements;
    bool m_NeedsSort = false;
    Hash128 m_ContentHash;
    bool m_Changed = false;
};

// Elements of a and not of b, and of b and not of a, by one merge walk over
// both sorted sets.
template <typename A, typename B, typename OnlyA, typename OnlyB>
void DiffSortedHashArrays(SortedHashArray<A>& a, SortedHashArray<B>& b, OnlyA onlyA, OnlyB onlyB)
{
    A* i = a.begin();
    B* j = b.begin();
    while (i != a.end() || j != b.end())
    {
        if (j == b.end() || (i != a.end() && SortedHashArray<A>::KeyOf(*i) < SortedHashArray<B>::KeyOf(*j)))
            onlyA(*i++);
        else if (i == a.end() || SortedHashArray<B>::KeyOf(*j) < SortedHashArray<A>::KeyOf(*i))
            onlyB(*j++);
        else
        {
            ++i;
            ++j;
        }
    }
}
