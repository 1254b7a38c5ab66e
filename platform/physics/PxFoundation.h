#pragma once

#include <cstddef>
#include <cstdint>

// The kit's base types and its process-wide foundation: the host's allocator
// and error callback. One foundation exists at a time.
namespace physx
{
typedef uint8_t PxU8;
typedef uint16_t PxU16;
typedef uint32_t PxU32;
typedef int32_t PxI32;
typedef float PxReal;

constexpr PxU32 PX_PHYSICS_VERSION = 0x03030300;

struct PxErrorCode
{
    enum Enum
    {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1
    };
};

class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() {}
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() {}
    // 16-byte aligned memory.
    virtual void* allocate(size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

class PxFoundation
{
public:
    // Codes outside the mask are not passed to the error callback.
    void setErrorLevel(PxU32 mask) { m_ErrorMask = mask; }
    PxAllocatorCallback& getAllocatorCallback() { return *m_Allocator; }
    void release();

    // Passes a report to the error callback when its code is in the mask.
    void error(PxErrorCode::Enum code, const char* file, int line, const char* format, ...);

private:
    friend PxFoundation* PxCreateFoundation(PxU32, PxAllocatorCallback&, PxErrorCallback&);
    PxFoundation(PxAllocatorCallback& allocator, PxErrorCallback& errors)
        : m_Allocator(&allocator), m_ErrorCallback(&errors)
    {
    }
    PxAllocatorCallback* m_Allocator;
    PxErrorCallback* m_ErrorCallback;
    PxU32 m_ErrorMask = 0xFFFFFFFFu;
};

// Byte streams the cooking writes into and the mesh creation reads from.
class PxOutputStream
{
public:
    virtual ~PxOutputStream() {}
    virtual PxU32 write(const void* src, PxU32 count) = 0;
};
class PxInputStream
{
public:
    virtual ~PxInputStream() {}
    virtual PxU32 read(void* dest, PxU32 count) = 0;
};

// Null when the version is not the one built or a foundation already exists.
PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);
// The live foundation, or null.
PxFoundation* PxGetFoundation();
} // namespace physx
