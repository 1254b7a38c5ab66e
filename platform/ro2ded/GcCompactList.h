#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/ro2ded/GcAllocator.h"

namespace ro2ded
{
// A list of plain values in uncollectable, scanned memory that costs one
// pointer while it is empty: for the lists of every member record (custom
// attributes, generic instances), which tens of thousands of records carry
// and nearly all leave empty. The count and capacity sit in front of the
// items, in the same block.
template <typename T> class gc_compact_list
{
    static_assert(std::is_trivially_copyable_v<T>, "items are moved as bytes");
    static_assert(alignof(T) <= 8, "items follow an 8-byte header");

    struct Header
    {
        uint32_t size;
        uint32_t capacity;
    };

public:
    gc_compact_list() noexcept = default;
    gc_compact_list(const gc_compact_list& other) { CopyFrom(other); }
    gc_compact_list(gc_compact_list&& other) noexcept : m_Items(other.m_Items) { other.m_Items = nullptr; }
    gc_compact_list& operator=(const gc_compact_list& other)
    {
        if (this != &other)
        {
            Release();
            CopyFrom(other);
        }
        return *this;
    }
    gc_compact_list& operator=(gc_compact_list&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_Items = other.m_Items;
            other.m_Items = nullptr;
        }
        return *this;
    }
    ~gc_compact_list() { Release(); }

    size_t size() const { return m_Items != nullptr ? Head()->size : 0; }
    bool empty() const { return size() == 0; }
    T* begin() { return m_Items; }
    T* end() { return m_Items + size(); }
    const T* begin() const { return m_Items; }
    const T* end() const { return m_Items + size(); }
    T& front() { return m_Items[0]; }
    const T& front() const { return m_Items[0]; }
    T& operator[](size_t index) { return m_Items[index]; }
    const T& operator[](size_t index) const { return m_Items[index]; }

    void push_back(const T& value)
    {
        const T copy = value; // value may live in this list's block
        const uint32_t count = static_cast<uint32_t>(size());
        if (m_Items == nullptr || count == Head()->capacity)
            Grow(count == 0 ? 1 : count * 2);
        m_Items[count] = copy;
        ++Head()->size;
    }

private:
    Header* Head() const { return reinterpret_cast<Header*>(m_Items) - 1; }

    void Grow(uint32_t capacity)
    {
        void* block = GcAllocUncollectable(sizeof(Header) + size_t(capacity) * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        Header* head = static_cast<Header*>(block);
        head->size = static_cast<uint32_t>(size());
        head->capacity = capacity;
        T* items = reinterpret_cast<T*>(head + 1);
        if (m_Items != nullptr)
            memcpy(static_cast<void*>(items), m_Items, head->size * sizeof(T));
        Release();
        m_Items = items;
    }

    void CopyFrom(const gc_compact_list& other)
    {
        m_Items = nullptr;
        if (other.empty())
            return;
        Grow(static_cast<uint32_t>(other.size()));
        memcpy(static_cast<void*>(m_Items), other.m_Items, other.size() * sizeof(T));
        Head()->size = static_cast<uint32_t>(other.size());
    }

    void Release()
    {
        if (m_Items != nullptr)
            GcFreeUncollectable(Head());
        m_Items = nullptr;
    }

    T* m_Items = nullptr;
};
} // namespace ro2ded
