#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Ro2DedObject.h"
#include "platform/ro2ded/System/Object.h"

// Creating, boxing and casting managed objects.

namespace ro2ded
{
// A zeroed object of the class with its header set; no constructor runs.
// Objects of classes with a finalizer are registered for finalization.
// Raises nothing; running out of memory is fatal.
Ro2DedObject* AllocObject(RuntimeClass* klass);

// Runs the parameterless constructor of obj's class (when it has one). A
// managed exception it raises is logged, not passed on.
void RuntimeObjectInit(Ro2DedObject* obj);
// AllocObject then RuntimeObjectInit.
Ro2DedObject* NewObject(RuntimeClass* klass);

// Managed `new T(args...)` for a C++ managed class: runs T's C++
// constructor on the zeroed object, with the header already set (a virtual
// call from a constructor reaches the most derived override, as in managed
// code). Fields without a default member initialiser keep their zero; the
// library builds with -flifetime-dse=1 so that the compiler keeps it so.
template <typename T, typename... Args> T* New(Args&&... args)
{
    static_assert(IsManagedClassType<T>, "New<T> makes reference-type objects; value types are plain values");
    RuntimeClass* klass = ClassOf<T>();
    Ro2DedObject* memory = AllocObject(klass);
    T* object;
    if constexpr (sizeof...(Args) == 0)
        object = new (memory) T;
    else
        object = new (memory) T(std::forward<Args>(args)...);
    object->klass = klass;
    return object;
}

// Boxing: a new object of a value type's class holding a copy of the value.
System::Object* Box(RuntimeClass* klass, const void* value);
template <typename T> System::Object* Box(const T& value)
{
    static_assert(!IsManagedReference<T>, "references are not boxed");
    return Box(ClassOf<T>(), &value);
}
// The value inside a boxed object.
inline void* ValueData(Ro2DedObject* boxed)
{
    return reinterpret_cast<char*>(boxed) + kObjectHeaderSize;
}
// The value of a box of exactly that class: NullReferenceException for null,
// InvalidCastException for any other class.
void* UnboxExact(Ro2DedObject* boxed, RuntimeClass* klass);
template <typename T> T Unbox(Ro2DedObject* boxed)
{
    return *static_cast<T*>(UnboxExact(boxed, ClassOf<T>()));
}

// Type tests: `obj is klass`.
bool IsInstance(const Ro2DedObject* obj, const RuntimeClass* klass);
// `obj as T`: null when obj is null or not a T.
template <typename T> T* As(Ro2DedObject* obj)
{
    return obj != nullptr && IsInstance(obj, ClassOf<T>()) ? static_cast<T*>(obj) : nullptr;
}
// `(T)obj`: null stays null; any other class raises InvalidCastException
// naming both types.
Ro2DedObject* CastClass(Ro2DedObject* obj, RuntimeClass* klass);
template <typename T> T* Cast(Ro2DedObject* obj)
{
    return static_cast<T*>(CastClass(obj, ClassOf<T>()));
}

// Raises NullReferenceException when obj is null; returns it otherwise.
template <typename T> T* NullCheck(T* obj)
{
    if (obj == nullptr) [[unlikely]]
        RaiseNullReferenceForCall();
    return obj;
}

// The class of an object (null for null).
inline RuntimeClass* GetObjectClass(const Ro2DedObject* obj)
{
    return obj != nullptr ? obj->klass : nullptr;
}

// Memberwise copy of an object (Object.MemberwiseClone).
Ro2DedObject* CloneObject(Ro2DedObject* obj);

// Managed value equality and hashing as the generic collections use them:
// references through the virtual Equals/GetHashCode, values through
// operator== (or their bytes) and their hash.
bool ObjectEquals(Ro2DedObject* a, Ro2DedObject* b);
int32_t ObjectHashCode(Ro2DedObject* obj);
} // namespace ro2ded
