#pragma once

#include <cstddef>
#include <cstring>

#include "platform/physics/PxCooking.h"

// The kit's foundation with a plain allocator and no error output.
inline physx::PxFoundation& FuzzFoundation()
{
    struct Allocator : physx::PxAllocatorCallback
    {
        void* allocate(size_t size, const char*, const char*, int) override { return ::operator new(size); }
        void deallocate(void* ptr) override { ::operator delete(ptr); }
    };
    struct Quiet : physx::PxErrorCallback
    {
        void reportError(physx::PxErrorCode::Enum, const char*, const char*, int) override {}
    };
    static Allocator allocator;
    static Quiet errors;
    static physx::PxFoundation* foundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, allocator, errors);
    return *foundation;
}

// The bytes of a cooked mesh as the kit reads them: one leading byte picks
// the kind (odd: convex), the rest is the stream.
class FuzzByteStream : public physx::PxInputStream
{
public:
    FuzzByteStream(const unsigned char* data, size_t size) : m_Data(data), m_Size(size) {}
    physx::PxU32 read(void* destination, physx::PxU32 count) override
    {
        const size_t n = count < m_Size - m_Position ? count : m_Size - m_Position;
        if (n > 0)
            std::memcpy(destination, m_Data + m_Position, n);
        m_Position += n;
        return static_cast<physx::PxU32>(n);
    }

private:
    const unsigned char* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};
