#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ro2ded
{
// Memory that the collector scans but never frees by itself (freed
// explicitly). Native memory from malloc or the engine's allocators is not
// scanned: a managed reference stored only there does not keep its object
// alive. Note that every call takes the collector's allocation lock; keep hot
// multi-threaded paths off it.
void* GcAllocUncollectable(size_t size);
void GcFreeUncollectable(void* pointer);

// STL allocator over GcAllocUncollectable, for native containers that hold
// managed references (a managed reference kept by native code beyond one call
// needs either this or a GC handle).
template <typename T> class GcAllocator
{
public:
    typedef T value_type;

    GcAllocator() noexcept = default;
    template <typename U> GcAllocator(const GcAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void* memory = GcAllocUncollectable(count * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t) noexcept { GcFreeUncollectable(pointer); }

    template <typename U> bool operator==(const GcAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const GcAllocator<U>&) const noexcept { return false; }
};

template <typename T> using gc_vector = std::vector<T, GcAllocator<T>>;
template <typename T> using gc_deque = std::deque<T, GcAllocator<T>>;
template <typename K, typename V, typename Less = std::less<K>>
using gc_map = std::map<K, V, Less, GcAllocator<std::pair<const K, V>>>;
template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
using gc_unordered_map = std::unordered_map<K, V, Hash, Eq, GcAllocator<std::pair<const K, V>>>;
template <typename T, typename Hash = std::hash<T>, typename Eq = std::equal_to<T>>
using gc_unordered_set = std::unordered_set<T, Hash, Eq, GcAllocator<T>>;

// Constructs a T in uncollectable, scanned memory (runtime records that hold
// managed references). Never destroyed unless the owner calls GcDelete.
template <typename T, typename... Args> T* GcNewUncollectable(Args&&... args)
{
    void* memory = GcAllocUncollectable(sizeof(T));
    if (memory == nullptr)
        throw std::bad_alloc();
    return new (memory) T(static_cast<Args&&>(args)...);
}

template <typename T> void GcDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    GcFreeUncollectable(object);
}
} // namespace ro2ded
