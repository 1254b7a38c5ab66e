#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemorySystem.h"

// The engine's growable array: {m_data, m_label, m_size, m_capacity}. The top
// bit of m_capacity set means the array does not own m_data (a caller's buffer
// it may fill and read but never frees); the first growth past that buffer
// copies the elements into storage of its own. Appending doubles the capacity
// (the first growth gives one element). An array without storage takes the
// label it is given before its first allocation. When storage cannot be had
// (the memory system reports running out and returns null), the array stays
// as it was and nothing is written: the sizing calls return false, push_back
// and insert add nothing, and the appends that hand back the new element end
// the process with the out-of-memory report already made.
template <typename T> class dynamic_array
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);

    dynamic_array() noexcept : m_data(nullptr), m_label(kMemDynamicArray), m_size(0), m_capacity(0) {}
    explicit dynamic_array(MemoryLabel label) noexcept : m_data(nullptr), m_label(label), m_size(0), m_capacity(0) {}
    dynamic_array(size_t count, const T& value, MemoryLabel label = kMemDynamicArray)
        : m_data(nullptr), m_label(label), m_size(0), m_capacity(0)
    {
        resize_initialized(count, value);
    }
    dynamic_array(std::initializer_list<T> values, MemoryLabel label = kMemDynamicArray)
        : m_data(nullptr), m_label(label), m_size(0), m_capacity(0)
    {
        assign(values.begin(), values.end());
    }
    // "dynamic_array<int> a{kMemFoo}" would otherwise make a one-element
    // array holding the label's number; the label goes in parentheses.
    dynamic_array(std::initializer_list<MemoryLabel>) requires(!std::is_same_v<T, MemoryLabel> &&
                                                               std::is_convertible_v<MemoryLabel, T>) = delete;
    dynamic_array(const dynamic_array& other) : m_data(nullptr), m_label(other.m_label), m_size(0), m_capacity(0)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(const dynamic_array& other, MemoryLabel label)
        : m_data(nullptr), m_label(label), m_size(0), m_capacity(0)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(dynamic_array&& other) noexcept
        : m_data(other.m_data), m_label(other.m_label), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }
    ~dynamic_array() { release(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    // Storage changes hands only between arrays of one label (or when it is
    // not owned); otherwise the elements are moved one by one.
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this == &other)
            return *this;
        if (other.owns_data() && other.m_data != nullptr && other.m_label != m_label)
        {
            clear();
            if (!reserve(other.m_size))
                return *this;
            for (size_t i = 0; i < other.m_size; ++i)
                new (m_data + i) T(std::move(other.m_data[i]));
            m_size = other.m_size;
            other.clear();
            return *this;
        }
        release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
        return *this;
    }

    // Uses a caller's buffer of capacity elements holding size live ones. The
    // array never frees it; growing beyond it copies the elements out.
    void assign_external(T* data, size_t size, size_t capacity)
    {
        static_assert(std::is_trivially_destructible_v<T>, "external storage holds trivial elements only");
        release();
        m_data = data;
        m_size = size;
        m_capacity = capacity | kNotOwnedBit;
    }
    void assign_external(T* begin, T* end) { assign_external(begin, end - begin, end - begin); }

    template <typename TIterator> void assign(TIterator begin, TIterator end)
    {
        clear();
        size_t count = static_cast<size_t>(std::distance(begin, end));
        if (!reserve(count))
            return;
        for (; begin != end; ++begin, ++m_size)
            new (m_data + m_size) T(*begin);
    }

    bool reserve(size_t n) { return capacity() >= n || reallocate(n); }

    // size becomes n; new elements are left unconstructed. exact sizes the
    // storage to n; otherwise growth at least doubles the capacity.
    bool resize_uninitialized(size_t n, bool exact = false)
    {
        static_assert(std::is_trivially_destructible_v<T>, "resize_uninitialized needs a trivial element type");
        if (!grow_for(n, exact))
            return false;
        m_size = n;
        return true;
    }
    bool resize_initialized(size_t n, const T& value = T(), bool exact = false)
    {
        if (n < m_size)
        {
            destroy_range(n, m_size);
            m_size = n;
            return true;
        }
        if (!grow_for(n, exact))
            return false;
        for (size_t i = m_size; i < n; ++i)
            new (m_data + i) T(value);
        m_size = n;
        return true;
    }
    bool resize(size_t n) { return resize_initialized(n); }
    bool resize(size_t n, const T& value) { return resize_initialized(n, value); }

    void push_back(const T& value)
    {
        if (m_size == capacity())
        {
            // value may be an element of this array: copy it before growing.
            T copy(value);
            if (!grow())
                return;
            new (m_data + m_size) T(std::move(copy));
        }
        else
            new (m_data + m_size) T(value);
        ++m_size;
    }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <typename... Args> T& emplace_back(Args&&... args)
    {
        if (m_size == capacity())
        {
            T value(std::forward<Args>(args)...);
            if (!grow())
                DynamicArrayGrowthFailed(capacity() + 1, sizeof(T));
            new (m_data + m_size) T(std::move(value));
        }
        else
            new (m_data + m_size) T(std::forward<Args>(args)...);
        return m_data[m_size++];
    }
    void pop_back()
    {
        --m_size;
        m_data[m_size].~T();
    }

    iterator insert(iterator position, const T& value) { return insert(position, &value, &value + 1); }
    iterator insert(iterator position, const T* begin, const T* end)
    {
        size_t index = static_cast<size_t>(position - m_data);
        size_t count = static_cast<size_t>(end - begin);
        if (count == 0)
            return m_data + index;
        // The inserted range may lie inside this array.
        dynamic_array copy(m_label);
        if (begin >= m_data && begin < m_data + m_size)
        {
            copy.assign(begin, end);
            begin = copy.m_data;
        }
        if (!grow_for(m_size + count, false))
            return m_data + index;
        T* at = m_data + index;
        if constexpr (std::is_trivially_copyable_v<T>)
            memmove(at + count, at, (m_size - index) * sizeof(T));
        else
        {
            for (size_t i = m_size; i > index; --i)
            {
                new (m_data + i - 1 + count) T(std::move(m_data[i - 1]));
                m_data[i - 1].~T();
            }
        }
        for (size_t i = 0; i < count; ++i)
            new (at + i) T(begin[i]);
        m_size += count;
        return at;
    }
    iterator erase(iterator position) { return erase(position, position + 1); }
    iterator erase(iterator begin, iterator end)
    {
        size_t index = static_cast<size_t>(begin - m_data);
        size_t count = static_cast<size_t>(end - begin);
        if (count == 0)
            return begin;
        if constexpr (std::is_trivially_copyable_v<T>)
            memmove(begin, end, (m_size - index - count) * sizeof(T));
        else
        {
            std::move(end, m_data + m_size, begin);
            destroy_range(m_size - count, m_size);
        }
        m_size -= count;
        return begin;
    }
    // Removes an element by moving the last one into its place.
    iterator erase_swap_back(iterator position)
    {
        T* last = m_data + m_size - 1;
        if (position != last)
            *position = std::move(*last);
        pop_back();
        return position;
    }

    void clear()
    {
        destroy_range(0, m_size);
        m_size = 0;
    }
    // Frees the storage (when owned) and leaves an empty array.
    void clear_dealloc() { release(); }
    void shrink_to_fit()
    {
        if (owns_data() && capacity() > m_size)
        {
            if (m_size == 0)
                release();
            else
                reallocate(m_size);
        }
    }
    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_label, other.m_label);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    // Only meaningful before the first allocation; storage keeps the label it
    // was allocated with.
    void set_memory_label(MemoryLabel label) { m_label = label; }
    MemoryLabel get_memory_label() const { return m_label; }
    bool owns_data() const { return (m_capacity & kNotOwnedBit) == 0; }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity & ~kNotOwnedBit; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }

private:
    static constexpr size_t kAlignment = alignof(T);

    bool grow() { return reallocate(capacity() == 0 ? 1 : capacity() * 2); }

    bool grow_for(size_t n, bool exact)
    {
        size_t current = capacity();
        if (current >= n)
            return true;
        return reallocate(exact || n >= current * 2 ? n : current * 2);
    }

    // Moves the elements into owned storage of n elements under m_label. A
    // size the address space cannot hold, or storage the memory system
    // cannot give, leaves the array as it was.
    bool reallocate(size_t n)
    {
        if (n > (~size_t(0) >> 1) / sizeof(T))
            return false;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (owns_data())
            {
                T* grown = static_cast<T*>(ReallocateWithLabel(m_data, n * sizeof(T), kAlignment, m_label));
                if (grown == nullptr)
                    return false;
                m_data = grown;
            }
            else
            {
                T* fresh = static_cast<T*>(AllocateWithLabel(n * sizeof(T), kAlignment, m_label));
                if (fresh == nullptr)
                    return false;
                if (m_size != 0)
                    memcpy(static_cast<void*>(fresh), m_data, m_size * sizeof(T));
                m_data = fresh;
            }
        }
        else
        {
            T* fresh = static_cast<T*>(AllocateWithLabel(n * sizeof(T), kAlignment, m_label));
            if (fresh == nullptr)
                return false;
            bool owned = owns_data();
            for (size_t i = 0; i < m_size; ++i)
            {
                if (owned)
                {
                    new (fresh + i) T(std::move(m_data[i]));
                    m_data[i].~T();
                }
                else
                    new (fresh + i) T(m_data[i]);
            }
            if (owned && m_data != nullptr)
                FreeWithLabel(m_data, m_label);
            m_data = fresh;
        }
        m_capacity = n;
        return true;
    }

    void destroy_range(size_t from, size_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (size_t i = from; i < to; ++i)
                m_data[i].~T();
        }
    }

    // Destroys owned elements and frees owned storage; leaves an empty array.
    void release()
    {
        if (owns_data())
        {
            destroy_range(0, m_size);
            if (m_data != nullptr)
                FreeWithLabel(m_data, m_label);
        }
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    T* m_data;
    MemoryLabel m_label;
    size_t m_size;
    size_t m_capacity;
};
