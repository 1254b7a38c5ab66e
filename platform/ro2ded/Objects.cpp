/*
 * Creates, boxes, casts, copies, compares and hashes managed objects on top of AllocObject and the
 * class tests of RuntimeClass. An object is a 16-byte header followed by its data, so boxing,
 * unboxing and cloning all work at that offset. Failed checks leave through the Raise functions as
 * C++ exceptions. The exception is RuntimeObjectInit, which logs what a constructor raises, so
 * NewObject still returns the object.
 */
#include "platform/ro2ded/Objects.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
void RuntimeObjectInit(Ro2DedObject* obj)
{
    if (obj == nullptr)
        return;
    const MethodInfo* constructor = GetClassMethod(obj->klass, ".ctor", 0);
    if (constructor == nullptr)
        return;
    // The invoker's thunk casts self straight to the C++ type, so a value type's constructor needs
    // the address of the data after the header, not the box itself.
    void* self = obj->klass->IsValueType() ? ValueData(obj) : obj;
    try
    {
        // Null arguments are fine here: the method was looked up with zero parameters, so the
        // invoker reads no element of the array.
        constructor->invoker(constructor, self, nullptr);
    }
    catch (const ManagedException& exception)
    {
        std::string text = ExceptionToString(reinterpret_cast<Ro2DedObject*>(exception.GetException()));
        LogMessage(text.c_str(), 0, "", 0, kLogModeScriptingException, 0);
    }
}

Ro2DedObject* NewObject(RuntimeClass* klass)
{
    Ro2DedObject* obj = AllocObject(klass);
    RuntimeObjectInit(obj);
    return obj;
}

System::Object* Box(RuntimeClass* klass, const void* value)
{
    Ro2DedObject* boxed = AllocObject(klass);
    if (klass->IsValueType())
        memcpy(ValueData(boxed), value, klass->valueSize);
    return static_cast<System::Object*>(boxed);
}

// Returns a pointer into the box, not a copy. Arg::Get relies on this for by-reference parameters,
// whose writes must land in the boxed argument. The class must match exactly, with no regard for
// inheritance.
void* UnboxExact(Ro2DedObject* boxed, RuntimeClass* klass)
{
    if (boxed == nullptr)
        RaiseNullReferenceException();
    if (boxed->klass != klass)
        RaiseInvalidCastException(boxed->klass, klass);
    return ValueData(boxed);
}

bool IsInstance(const Ro2DedObject* obj, const RuntimeClass* klass)
{
    if (obj == nullptr)
        return false;
    return obj->klass == klass || IsAssignableFrom(klass, obj->klass);
}

Ro2DedObject* CastClass(Ro2DedObject* obj, RuntimeClass* klass)
{
    if (obj == nullptr || IsInstance(obj, klass))
        return obj;
    RaiseInvalidCastException(obj->klass, klass);
}

// The copy is shallow, so references inside it point to the same objects as in the source. A
// string is returned as itself.
Ro2DedObject* CloneObject(Ro2DedObject* obj)
{
    if (obj == nullptr)
        return nullptr;
    RuntimeClass* klass = obj->klass;
    size_t size = klass->instanceSize;
    if (klass->IsArray())
    {
        System::Array* array = static_cast<System::Array*>(obj);
        // An array's length is not part of instanceSize, so its size is worked out per object:
        // five 4-byte elements in a rank 1 array take 32 + 5 * 4 = 52 bytes. Rank 2 adds two
        // bounds records.
        size = kArrayElementsOffset + static_cast<size_t>(array->m_length) * klass->elementSize;
        if (klass->rank == 2)
            size += 2 * sizeof(System::ArrayBounds);
    }
    else if ((klass->flags & kClassString) != 0)
        return obj;
    // AllocObject also registers the copy for finalization, which a class with a finalizer needs.
    // It takes no size, but array classes never get the finalizer flag in GetArrayClass, so the
    // computed size is not lost.
    Ro2DedObject* copy = (klass->flags & kClassHasFinalizer) != 0 ? AllocObject(klass) : AllocObjectOfSize(klass, size);
    // The header is left out so that the copy does not share the source's lock monitor.
    memcpy(reinterpret_cast<char*>(copy) + kObjectHeaderSize, reinterpret_cast<char*>(obj) + kObjectHeaderSize,
           size - kObjectHeaderSize);
    if (klass->rank == 2)
    {
        // The copied bounds pointer still points into the source array. It is rebased to the same
        // distance from the start of the copy: bounds 80 bytes into the source become bounds 80
        // bytes into the copy.
        System::Array* array = static_cast<System::Array*>(copy);
        array->m_bounds = reinterpret_cast<System::ArrayBounds*>(
            reinterpret_cast<char*>(copy) +
            (reinterpret_cast<char*>(static_cast<System::Array*>(obj)->m_bounds) - reinterpret_cast<char*>(obj)));
    }
    return copy;
}

// Two nulls are equal and one null never is. Otherwise the override of a decides, so the order of
// the arguments can matter.
bool ObjectEquals(Ro2DedObject* a, Ro2DedObject* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return static_cast<System::Object*>(a)->Equals(static_cast<System::Object*>(b));
}

int32_t ObjectHashCode(Ro2DedObject* obj)
{
    return obj != nullptr ? static_cast<System::Object*>(obj)->GetHashCode() : 0;
}

// For size 0 the loop does not run and the result is the start value, -2128831035 as a signed
// number.
int32_t HashBytes(const void* data, size_t size)
{
    // FNV-1a.
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return static_cast<int32_t>(hash);
}

// Other values hash as their own bit pattern, so 1.0f gives 0x3F800000, which is 1065353216.
int32_t HashFloat(float value)
{
    // +0 and -0 are equal, so they hash alike.
    if (value == 0.0f)
        return 0;
    // Every NaN equals every other, so all hash as the one quiet NaN.
    if (value != value)
        value = std::numeric_limits<float>::quiet_NaN();
    int32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Follows the same zero and NaN rules as HashFloat, then folds both halves of the bits together.
// The low half of 1.0 is all zero, so without the high half it would hash like 0.0; with it the
// result is 0x3FF00000.
int32_t HashDouble(double value)
{
    if (value == 0.0)
        return 0;
    if (value != value)
        value = std::numeric_limits<double>::quiet_NaN();
    int64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return static_cast<int32_t>(bits) ^ static_cast<int32_t>(bits >> 32);
}

void RaiseNullReferenceForCall()
{
    RaiseNullReferenceException();
}

void RaiseAbstractCall(const RuntimeClass* klass, const char* methodName)
{
    std::string message = std::string("Cannot call the abstract method ") + (methodName != nullptr ? methodName : "") +
                          " on " + GetClassFullName(klass);
    RaiseNotSupportedException(message.c_str());
}

// Zero is a valid offset, so only a negative result means that klass does not implement itf.
int32_t InterfaceOffsetOrRaise(const RuntimeClass* klass, const RuntimeClass* itf)
{
    int32_t offset = FindInterfaceOffset(klass, itf);
    if (offset < 0) [[unlikely]]
        RaiseInvalidCastException(klass, itf);
    return offset;
}
} // namespace ro2ded
