#pragma once

#include <atomic>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/threads/Mutex.h"

// Hunts memory errors: every block gets a fresh mapping of its own and ends
// just below a guard page, so an access past its end faults.
class DebugAllocator : public BaseAllocator
{
public:
    enum GuardMode
    {
        kGuardNone = 0,
        kGuardReadOnly = 1,
        kGuardInaccessible = 2,
    };

    explicit DebugAllocator(const char* name, int guardMode = kGuardInaccessible);
    ~DebugAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override;
    size_t GetPtrSize(const void* pointer) override;

    int GetGuardMode() const { return m_GuardMode; }

    enum : UInt32
    {
        kTag = 0xD09F00D
    };

private:
    struct Header
    {
        UInt64 size;
        UInt16 distance;     // from the mapping start to the block
        UInt16 mappingSlack; // mapping size minus the requested size
        UInt32 tag;
    };
    static_assert(sizeof(Header) == 16, "debug allocator header");
    static Header* HeaderOf(const void* pointer)
    {
        return reinterpret_cast<Header*>(const_cast<UInt8*>(static_cast<const UInt8*>(pointer)) - sizeof(Header));
    }
    void* MapFresh(size_t size);

    size_t m_PageSize;
    size_t m_Granularity;
    int m_GuardMode;
    Mutex m_Mutex;
    std::atomic<UInt64> m_NextAddressHint;
};
