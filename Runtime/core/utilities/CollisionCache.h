#pragma once

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <utility>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemorySystem.h"

// Remembers particle collision query results per quantised position and
// direction. Positions fall into cells of cellSize (four times taller than
// wide); directions into the six faces of an axis-aligned cube. One particle
// system's update at a time.
class CollisionCache
{
public:
    // The stored result of one query.
    struct Entry
    {
        float a[3];
        float b[3];
        SInt32 c;
        SInt32 d;
    };

    CollisionCache();

    // Stores the result for the key of (position, direction), replacing an
    // earlier one. Returns true.
    bool Insert(const float position[3], const float direction[3], const float a[3], const float b[3], SInt32 c,
                SInt32 d, float cellSize);
    // The stored result for the key of (position, direction), if any.
    bool Find(const float position[3], const float direction[3], float a[3], float b[3], SInt32& c, SInt32& d,
              float cellSize) const;

    // The same by key (see MakeKey).
    void InsertKey(UInt64 key, const Entry& entry);
    const Entry* FindKey(UInt64 key) const;

    size_t GetSize() const;

    // CityHash64 of the cell's three int32 values, XOR the face (0 +x, 1 -x,
    // 2 +y, 3 -y, 4 +z, 5 -z).
    static UInt64 MakeKey(const float position[3], const float direction[3], float cellSize);

    // The table's marker keys. Any 64-bit value can be a real key, so the keys
    // equal to a marker are kept beside the table.
    static constexpr UInt64 kEmptyKey = 0xFFFFFFFFFFFFFFFFULL;
    static constexpr UInt64 kDeletedKey = 0xFFFFFFFFFFFFFFFEULL;

private:
    // Buckets are chosen from the key's upper 32 bits.
    struct KeyHash
    {
        size_t operator()(UInt64 key) const { return static_cast<size_t>(key >> 32); }
    };
    // The table's buckets live under the "Particles" label.
    template <typename T> struct Allocator
    {
        typedef T value_type;
        typedef size_t size_type;
        typedef ptrdiff_t difference_type;
        typedef T* pointer;
        typedef const T* const_pointer;
        typedef T& reference;
        typedef const T& const_reference;
        template <typename U> struct rebind
        {
            typedef Allocator<U> other;
        };

        Allocator() = default;
        template <typename U> Allocator(const Allocator<U>&) {}

        T* allocate(size_t count, const void* = nullptr)
        {
            // The hash table cannot take a null bucket array.
            return static_cast<T*>(RequireAllocation(
                AllocateWithLabel(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemParticles),
                "the particle collision cache"));
        }
        void deallocate(T* pointer, size_t) { FreeWithLabelNoThrow(pointer, kMemParticles); }
        size_t max_size() const { return static_cast<size_t>(-1) / sizeof(T); }
        template <typename U> bool operator==(const Allocator<U>&) const { return true; }
        template <typename U> bool operator!=(const Allocator<U>&) const { return false; }
    };
    typedef google::dense_hash_map<UInt64, Entry, KeyHash, std::equal_to<UInt64>,
                                   Allocator<std::pair<const UInt64, Entry>>>
        Map;

    Map m_Map;
    // Results whose key equals kEmptyKey or kDeletedKey.
    Entry m_MarkerEntries[2];
    bool m_HasMarkerEntry[2];
};
