#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Ro2DedObject.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Type.h"

namespace System
{
struct Type;
template <typename T> struct ArrayOf;
} // namespace System

// The base of every managed engine object. Its first field is the native
// engine object's address (0 when it has none or when it was destroyed); the
// engine fills it when it binds the wrapper. A reference whose native
// pointer is 0 compares equal to null.
namespace DazazEngine
{
struct Transform;

struct Object : System::Object
{
    System::IntPtr m_CachedPtr;

    // Where the native object keeps its instance id; -1 until first asked.
    static inline int32_t OffsetOfInstanceIDInCPlusPlusObject = -1;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void ObjectStaticInit();
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &ObjectStaticInit); }

    // Runs only the class initialisation: the native pointer the engine
    // bound before running the constructor stays (the managed field has no
    // initialiser; -flifetime-dse=1 keeps the bytes already there).
    Object() : m_CachedPtr{BoundNativePointer(this)} { EnsureClassConstructed(); }

    static void* BoundNativePointer(const Object* self)
    {
        void* bound;
        __builtin_memcpy(&bound, reinterpret_cast<const char*>(self) + ro2ded::kCachedPtrOffset, sizeof(bound));
        return bound;
    }
    void* GetCachedPtr() const { return m_CachedPtr.m_value; }
    System::IntPtr ObjectGetNativePointer() const { return m_CachedPtr; }
    static bool ObjectHasNativeObject(Object* o) { return ro2ded::NullCheck(o)->m_CachedPtr.m_value != nullptr; }
    int32_t GetInstanceID() { return ObjectGetInstanceID(this); }

    // Null and destroyed (native pointer 0) are both null; two live
    // references are equal only when they are the same reference.
    static bool ObjectCompareEngineObjects(Object* x, Object* y)
    {
        const bool xNull = x == nullptr;
        const bool yNull = y == nullptr;
        if (xNull && yNull)
            return true;
        if (!xNull && !yNull)
            return x == y;
        return xNull ? y->m_CachedPtr.m_value == nullptr : x->m_CachedPtr.m_value == nullptr;
    }
    static bool ObjectEqual(Object* a, Object* b) { return ObjectCompareEngineObjects(a, b); }
    static bool ObjectNotEqual(Object* x, Object* y) { return !ObjectCompareEngineObjects(x, y); }
    static bool ObjectToBool(Object* x) { return !ObjectCompareEngineObjects(x, nullptr); }
    // 0 for a destroyed object; NullReferenceException for null.
    static int32_t ObjectGetInstanceID(Object* x);
    bool ObjectEquals(System::Object* other);
    int32_t ObjectGetHashCode() { return GetHashCodeImpl(); }

    // Internal calls.
    System::String* get_name();
    void set_name(System::String* value);
    int32_t get_hideFlags();
    void set_hideFlags(int32_t value);
    System::String* ObjectToString();
    static void Destroy(Object* obj, float t);
    static void ObjectDestroy(Object* obj) { Destroy(obj, 0.0f); }
    static void DestroyObject(Object* obj, float t);
    static void ObjectDestroyObject(Object* obj) { DestroyObject(obj, 0.0f); }
    static void DestroyImmediate(Object* obj, bool allowDestroyingAssets);
    static void ObjectDestroyImmediate(Object* obj) { DestroyImmediate(obj, false); }
    static void DontDestroyOnLoad(Object* target);
    static System::ArrayOf<Object*>* FindObjectsOfType(System::Type* type);
    static System::ArrayOf<Object*>* FindSceneObjectsOfType(System::Type* type);
    static System::ArrayOf<Object*>* FindObjectsOfTypeIncludingAssets(System::Type* type);
    static Object* ObjectFindObjectOfType(System::Type* type);
    static bool DoesObjectWithInstanceIDExist(int32_t instanceID);
    static void EnsureRunningOnMainThread();
    static int32_t GetOffsetOfInstanceIDInCPlusPlusObject();
    static Object* Internal_CloneSingle(Object* data);
    static Object* Internal_CloneSingleWithParent(Object* data, Transform* parent, bool worldPositionStays);
    static Object* ObjectInternalInstantiateSingle(Object* data, Vector3 position, Quaternion rotation);
    static Object* ObjectInternalInstantiateSingleWithParent(Object* data, Transform* parent, Vector3 position,
                                                             Quaternion rotation);

    // ArgumentException with the message for a null reference (a destroyed
    // wrapper passes).
    static void ObjectRequireArgument(System::Object* argument, const char* message);
    static Object* ObjectInstantiate(Object* original);
    static Object* ObjectInstantiateWithParent(Object* original, Transform* parent);
    static Object* ObjectInstantiateWithParentSpace(Object* original, Transform* parent, bool instantiateInWorldSpace);
    static Object* ObjectInstantiateAt(Object* original, Vector3 position, Quaternion rotation);
    static Object* ObjectInstantiateAtWithParent(Object* original, Vector3 position, Quaternion rotation,
                                                 Transform* parent);

    // Typed forms: the answer cast to T (InvalidCastException for another
    // class); arrays element by element, nulls kept.
    template <typename T> static T* Instantiate(T* original) { return ro2ded::Cast<T>(ObjectInstantiate(original)); }
    template <typename T> static T* Instantiate(T* original, Vector3 position, Quaternion rotation)
    {
        return ro2ded::Cast<T>(ObjectInstantiateAt(original, position, rotation));
    }
    template <typename T> static T* Instantiate(T* original, Vector3 position, Quaternion rotation, Transform* parent)
    {
        return ro2ded::Cast<T>(ObjectInstantiateAtWithParent(original, position, rotation, parent));
    }
    template <typename T> static T* Instantiate(T* original, Transform* parent, bool worldPositionStays = false)
    {
        return ro2ded::Cast<T>(ObjectInstantiateWithParentSpace(original, parent, worldPositionStays));
    }
    template <typename T> static T* FindObjectOfType()
    {
        return ro2ded::Cast<T>(ObjectFindObjectOfType(System::Type::Of<T>()));
    }
    template <typename T> static System::ArrayOf<T*>* FindObjectsOfType()
    {
        return CastArray<T>(FindObjectsOfType(System::Type::Of<T>()));
    }
    template <typename T> static System::ArrayOf<T*>* CastArray(System::ArrayOf<Object*>* objects)
    {
        if (objects == nullptr)
            return nullptr;
        auto* typed = System::ArrayOf<T*>::New(objects->get_Length());
        for (int32_t i = 0; i < objects->get_Length(); ++i)
            typed->Data()[i] = ro2ded::Cast<T>(objects->Data()[i]);
        return typed;
    }

    static void DefineClass(ro2ded::ClassBuilder<Object>& c);
};

// An animation-motion asset; its members read the native motion.
struct Motion : Object
{
    float get_averageDuration();
    float get_averageAngularSpeed();
    Vector3 MotionGetAverageSpeed();
    float get_apparentSpeed();
    bool get_isLooping();
    bool get_legacy();
    bool get_isHumanMotion();

    static void DefineClass(ro2ded::ClassBuilder<Motion>& c);
};

// Records that hold a native record that is not an engine object (animation
// states): the record's address in the same first field. Equal and true by
// that address; an address of 0 equals null.
struct TrackedReference : System::Object
{
    System::IntPtr m_Ptr;

    static bool TrackedReferenceOpEquality(TrackedReference* x, TrackedReference* y);
    static bool TrackedReferenceOpInequality(TrackedReference* x, TrackedReference* y)
    {
        return !TrackedReferenceOpEquality(x, y);
    }
    bool TrackedReferenceEquals(System::Object* other);
    int32_t TrackedReferenceGetHashCode();
    static bool TrackedReferenceToBool(TrackedReference* x) { return !TrackedReferenceOpEquality(x, nullptr); }

    static void DefineClass(ro2ded::ClassBuilder<TrackedReference>& c);
};
} // namespace DazazEngine
