/*
 * Implements the managed base class of engine objects, together with Motion and TrackedReference,
 * mostly by forwarding to engine calls declared in ObjectDetail. The logic kept on this side is
 * null handling, equality, argument checks before cloning, and reading the instance id. The
 * Instantiate forms check their arguments, pick a parented or unparented route and end in one of
 * four engine clone calls. Instance ids are read directly from native memory, through an offset
 * that is fetched once and shared by the whole class. The DefineClass functions publish the
 * methods under their managed names, several overloads to a name.
 */
#include "managed/engine/Object.h"

#include "managed/engine/Component.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
namespace ObjectDetail
{
// Prefixes the class name by joining literals: OBJECT_CALL("get_name()") gives
// "DazazEngine.Object::get_name()".
#define OBJECT_CALL(member) "DazazEngine.Object::" member
// The template argument is the C++ shape of the call and the text is the managed one. For an
// instance member the leading Object* is the instance and does not appear in the text; for a
// static one such as Destroy, the text lists every parameter. A change to either side has to be
// made to both.
ro2ded::InternalCall<System::String*(Object*)> getName(OBJECT_CALL("get_name()"));
ro2ded::InternalCall<void(Object*, System::String*)> setName(OBJECT_CALL("set_name(System.String)"));
ro2ded::InternalCall<int32_t(Object*)> getHideFlags(OBJECT_CALL("get_hideFlags()"));
// The flags travel as a plain int32_t although the signature text names the HideFlags enum, so no
// enum type is needed on this side.
ro2ded::InternalCall<void(Object*, int32_t)> setHideFlags(OBJECT_CALL("set_hideFlags(DazazEngine.HideFlags)"));
ro2ded::InternalCall<System::String*(Object*)> toString(OBJECT_CALL("ToString()"));
// The delay orders the call in the time-sorted delayed-call queue: a delay
// that is not a number would hold back every call queued after it.
ro2ded::CheckedInternalCall<void(Object*, float)> destroy(OBJECT_CALL("Destroy(DazazEngine.Object,System.Single)"),
                                                          "[finite]");
ro2ded::CheckedInternalCall<void(Object*, float)>
    destroyObject(OBJECT_CALL("DestroyObject(DazazEngine.Object,System.Single)"), "[finite]");
ro2ded::InternalCall<void(Object*, bool)>
    destroyImmediate(OBJECT_CALL("DestroyImmediate(DazazEngine.Object,System.Boolean)"));
ro2ded::InternalCall<void(Object*)> dontDestroyOnLoad(OBJECT_CALL("DontDestroyOnLoad(DazazEngine.Object)"));
typedef System::ArrayOf<Object*>* ObjectArray;
ro2ded::InternalCall<ObjectArray(System::Type*)> findObjectsOfType(OBJECT_CALL("FindObjectsOfType(System.Type)"));
ro2ded::InternalCall<ObjectArray(System::Type*)>
    findSceneObjectsOfType(OBJECT_CALL("FindSceneObjectsOfType(System.Type)"));
ro2ded::InternalCall<ObjectArray(System::Type*)>
    findObjectsOfTypeIncludingAssets(OBJECT_CALL("FindObjectsOfTypeIncludingAssets(System.Type)"));
ro2ded::InternalCall<bool(int32_t)> doesObjectExist(OBJECT_CALL("DoesObjectWithInstanceIDExist(System.Int32)"));
ro2ded::InternalCall<void()> ensureMainThread(OBJECT_CALL("EnsureRunningOnMainThread()"));
ro2ded::InternalCall<int32_t()> instanceIDOffset(OBJECT_CALL("GetOffsetOfInstanceIDInCPlusPlusObject()"));
ro2ded::InternalCall<Object*(Object*)> cloneSingle(OBJECT_CALL("Internal_CloneSingle(DazazEngine.Object)"));
ro2ded::InternalCall<Object*(Object*, Transform*, bool)> cloneSingleWithParent(
    OBJECT_CALL("Internal_CloneSingleWithParent(DazazEngine.Object,DazazEngine.Transform,System.Boolean)"));
// Position and rotation go by address, matching the & after their types in the text. The wrappers
// further down take them by value and pass the addresses of their own copies.
ro2ded::InternalCall<Object*(Object*, Vector3*, Quaternion*)> instantiateSingle(OBJECT_CALL(
    "INTERNAL_CALL_Internal_InstantiateSingle(DazazEngine.Object,DazazEngine.Vector3&,DazazEngine.Quaternion&)"));
ro2ded::InternalCall<Object*(Object*, Transform*, Vector3*, Quaternion*)> instantiateSingleWithParent(
    OBJECT_CALL("INTERNAL_CALL_Internal_InstantiateSingleWithParent(DazazEngine.Object,DazazEngine.Transform,"
                "DazazEngine.Vector3&,DazazEngine.Quaternion&)"));
#undef OBJECT_CALL

#define MOTION_CALL(member) "DazazEngine.Motion::" member
ro2ded::InternalCall<float(Motion*)> averageDuration(MOTION_CALL("get_averageDuration()"));
ro2ded::InternalCall<float(Motion*)> averageAngularSpeed(MOTION_CALL("get_averageAngularSpeed()"));
ro2ded::InternalCall<void(Motion*, Vector3*)>
    averageSpeed(MOTION_CALL("INTERNAL_get_averageSpeed(DazazEngine.Vector3&)"));
ro2ded::InternalCall<float(Motion*)> apparentSpeed(MOTION_CALL("get_apparentSpeed()"));
ro2ded::InternalCall<bool(Motion*)> isLooping(MOTION_CALL("get_isLooping()"));
ro2ded::InternalCall<bool(Motion*)> legacy(MOTION_CALL("get_legacy()"));
ro2ded::InternalCall<bool(Motion*)> isHumanMotion(MOTION_CALL("get_isHumanMotion()"));
#undef MOTION_CALL

// Texts of the ArgumentExceptions raised by the ObjectInstantiate methods; a script that catches
// the exception can see them.
constexpr const char* kNullSourceMessage = "The Object you want to instantiate is null.";
constexpr const char* kScriptableObjectMessage = "Cannot instantiate a ScriptableObject with a position and rotation";
} // namespace ObjectDetail

// Runs through EnsureClassConstructed as the managed class initialiser. It stores the same -1 that
// the field starts with in the header, which ObjectGetInstanceID takes to mean that the offset has
// not been fetched yet.
void Object::ObjectStaticInit()
{
    OffsetOfInstanceIDInCPlusPlusObject = -1;
}

// Reads the id out of the native object instead of making an engine call for each request. Only
// the first request for a live object has to ask for the offset. With an offset of 8, for example,
// the result is the int32_t that starts 8 bytes past the native address.
int32_t Object::ObjectGetInstanceID(Object* x)
{
    void* native = ro2ded::NullCheck(x)->GetCachedPtr();
    // A destroyed object has no memory to read from, so this test has to come before the offset is
    // used.
    if (native == nullptr)
        return 0;
    // Must come before the -1 test. The initialiser writes -1, so if it first ran after the offset
    // was stored, the read below would use an offset of -1.
    EnsureClassConstructed();
    // A racing first call can only store the same value twice.
    if (OffsetOfInstanceIDInCPlusPlusObject == -1)
        OffsetOfInstanceIDInCPlusPlusObject = GetOffsetOfInstanceIDInCPlusPlusObject();
    // The cast to const char* makes the offset count in bytes.
    return *reinterpret_cast<const int32_t*>(static_cast<const char*>(native) + OffsetOfInstanceIDInCPlusPlusObject);
}

// Managed Equals: the argument may be of any class, so it is narrowed to Object before the engine
// comparison.
bool Object::ObjectEquals(System::Object* other)
{
    Object* engineObject = ro2ded::As<Object>(other);
    // Tells an object of another class apart from a real null, since As gives null for both.
    // Without this test a destroyed object would equal a string: the string would become null, and
    // a destroyed object compares equal to null.
    if (other != nullptr && engineObject == nullptr)
        return false;
    // From here engineObject is null only if other was null, so a destroyed object still equals
    // null, as it does with the == operator.
    return ObjectCompareEngineObjects(this, engineObject);
}

System::String* Object::get_name()
{
    return ObjectDetail::getName(this);
}
void Object::set_name(System::String* value)
{
    ObjectDetail::setName(this, value);
}
int32_t Object::get_hideFlags()
{
    return ObjectDetail::getHideFlags(this);
}
void Object::set_hideFlags(int32_t value)
{
    ObjectDetail::setHideFlags(this, value);
}
System::String* Object::ObjectToString()
{
    return ObjectDetail::toString(this);
}
// The delay t has to be finite, which the checked call enforces. The form without a delay,
// ObjectDestroy in the header, comes through here with 0.
void Object::Destroy(Object* obj, float t)
{
    ObjectDetail::destroy(obj, t);
}
void Object::DestroyObject(Object* obj, float t)
{
    ObjectDetail::destroyObject(obj, t);
}
void Object::DestroyImmediate(Object* obj, bool allowDestroyingAssets)
{
    ObjectDetail::destroyImmediate(obj, allowDestroyingAssets);
}
void Object::DontDestroyOnLoad(Object* target)
{
    ObjectDetail::dontDestroyOnLoad(target);
}
System::ArrayOf<Object*>* Object::FindObjectsOfType(System::Type* type)
{
    return ObjectDetail::findObjectsOfType(type);
}
System::ArrayOf<Object*>* Object::FindSceneObjectsOfType(System::Type* type)
{
    return ObjectDetail::findSceneObjectsOfType(type);
}
System::ArrayOf<Object*>* Object::FindObjectsOfTypeIncludingAssets(System::Type* type)
{
    return ObjectDetail::findObjectsOfTypeIncludingAssets(type);
}
// Runs the full search and keeps only its first element, so it costs as much as FindObjectsOfType.
// An empty result gives null, while a null array raises in NullCheck.
Object* Object::ObjectFindObjectOfType(System::Type* type)
{
    System::ArrayOf<Object*>* found = ro2ded::NullCheck(FindObjectsOfType(type));
    return found->get_Length() > 0 ? found->Data()[0] : nullptr;
}
bool Object::DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    return ObjectDetail::doesObjectExist(instanceID);
}
void Object::EnsureRunningOnMainThread()
{
    ObjectDetail::ensureMainThread();
}
int32_t Object::GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return ObjectDetail::instanceIDOffset();
}
Object* Object::Internal_CloneSingle(Object* data)
{
    return ObjectDetail::cloneSingle(data);
}
Object* Object::Internal_CloneSingleWithParent(Object* data, Transform* parent, bool worldPositionStays)
{
    return ObjectDetail::cloneSingleWithParent(data, parent, worldPositionStays);
}
// The engine call wants addresses; those of the by-value parameters serve, as they live until the
// call returns.
Object* Object::ObjectInternalInstantiateSingle(Object* data, Vector3 position, Quaternion rotation)
{
    return ObjectDetail::instantiateSingle(data, &position, &rotation);
}
Object* Object::ObjectInternalInstantiateSingleWithParent(Object* data, Transform* parent, Vector3 position,
                                                          Quaternion rotation)
{
    return ObjectDetail::instantiateSingleWithParent(data, parent, &position, &rotation);
}

// Raises for a null argument and does nothing otherwise. Callers go straight on to the clone, so
// they depend on the raise leaving the method.
void Object::ObjectRequireArgument(System::Object* argument, const char* message)
{
    if (argument == nullptr)
        ro2ded::RaiseArgumentException(message);
}
Object* Object::ObjectInstantiate(Object* original)
{
    ObjectRequireArgument(original, ObjectDetail::kNullSourceMessage);
    return Internal_CloneSingle(original);
}
// Passes false for instantiateInWorldSpace, the same choice the typed Instantiate in the header
// makes by default.
Object* Object::ObjectInstantiateWithParent(Object* original, Transform* parent)
{
    return ObjectInstantiateWithParentSpace(original, parent, false);
}
Object* Object::ObjectInstantiateWithParentSpace(Object* original, Transform* parent, bool instantiateInWorldSpace)
{
    // A missing or destroyed parent clones without one, leaving the source
    // check to the engine.
    if (ObjectEqual(parent, nullptr))
        return Internal_CloneSingle(original);
    // Reached only with a live parent. A null original therefore raises this ArgumentException
    // when a parent is given, but goes to Internal_CloneSingle when it is not.
    ObjectRequireArgument(original, ObjectDetail::kNullSourceMessage);
    return Internal_CloneSingleWithParent(original, parent, instantiateInWorldSpace);
}
Object* Object::ObjectInstantiateAt(Object* original, Vector3 position, Quaternion rotation)
{
    ObjectRequireArgument(original, ObjectDetail::kNullSourceMessage);
    // Comes after the null check, so original is a real reference when its class is tested.
    // Classes derived from ScriptableObject are meant to be caught too, which is why the test asks
    // for an instance and not for an exact class.
    if (ro2ded::IsInstance(original, ro2ded::ClassOf<ScriptableObject>()))
        ro2ded::RaiseArgumentException(ObjectDetail::kScriptableObjectMessage);
    return ObjectInternalInstantiateSingle(original, position, rotation);
}
Object* Object::ObjectInstantiateAtWithParent(Object* original, Vector3 position, Quaternion rotation,
                                              Transform* parent)
{
    // Uses ObjectEqual and not a pointer test, so that a destroyed parent counts as none. The
    // clone then keeps its position and rotation but is created unparented.
    if (ObjectEqual(parent, nullptr))
        return ObjectInternalInstantiateSingle(original, position, rotation);
    ObjectRequireArgument(original, ObjectDetail::kNullSourceMessage);
    return ObjectInternalInstantiateSingleWithParent(original, parent, position, rotation);
}

void Object::DefineClass(ro2ded::ClassBuilder<Object>& c)
{
    // Overloads share a managed name and differ by the signature of the function given: Destroy
    // appears twice and Instantiate five times. The static_cast on FindObjectsOfType picks the
    // plain function, because the header also has a template of that name. The three Override
    // entries replace the hash, equality and text slots of System::Object.
    c.Name(kEngineAssembly, kEngineNamespace, "Object")
        .Field("m_CachedPtr", &Object::m_CachedPtr, ro2ded::kFieldPrivate)
        .StaticField("OffsetOfInstanceIDInCPlusPlusObject", &OffsetOfInstanceIDInCPlusPlusObject, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Override(System::Object::GetHashCodeSlot, &Object::ObjectGetHashCode)
        .Override(System::Object::EqualsSlot, &Object::ObjectEquals)
        .Override(System::Object::ToStringSlot, &Object::ObjectToString)
        .Method("op_Equality", &Object::ObjectEqual)
        .Method("op_Inequality", &Object::ObjectNotEqual)
        .Method("op_Implicit", &Object::ObjectToBool)
        .Method("CompareEngineObjects", &Object::ObjectCompareEngineObjects)
        .Method("HasNativeObject", &Object::ObjectHasNativeObject)
        .Method("GetNativePointer", &Object::ObjectGetNativePointer)
        .Method("get_name", &Object::get_name)
        .Method("set_name", &Object::set_name)
        .Method("get_hideFlags", &Object::get_hideFlags)
        .Method("set_hideFlags", &Object::set_hideFlags)
        .Method("Destroy", &Object::Destroy)
        .Method("Destroy", &Object::ObjectDestroy)
        .Method("DestroyObject", &Object::DestroyObject)
        .Method("DestroyObject", &Object::ObjectDestroyObject)
        .Method("DestroyImmediate", &Object::DestroyImmediate)
        .Method("DestroyImmediate", &Object::ObjectDestroyImmediate)
        .Method("DontDestroyOnLoad", &Object::DontDestroyOnLoad)
        .Method("FindObjectsOfType",
                static_cast<System::ArrayOf<Object*>* (*)(System::Type*)>(&Object::FindObjectsOfType))
        .Method("FindSceneObjectsOfType", &Object::FindSceneObjectsOfType)
        .Method("FindObjectsOfTypeIncludingAssets", &Object::FindObjectsOfTypeIncludingAssets)
        .Method("FindObjectOfType", &Object::ObjectFindObjectOfType)
        .Method("DoesObjectWithInstanceIDExist", &Object::DoesObjectWithInstanceIDExist)
        .Method("EnsureRunningOnMainThread", &Object::EnsureRunningOnMainThread)
        .Method("GetOffsetOfInstanceIDInCPlusPlusObject", &Object::GetOffsetOfInstanceIDInCPlusPlusObject)
        .Method("Internal_CloneSingle", &Object::Internal_CloneSingle)
        .Method("Internal_CloneSingleWithParent", &Object::Internal_CloneSingleWithParent)
        .Method("Internal_InstantiateSingle", &Object::ObjectInternalInstantiateSingle)
        .Method("Internal_InstantiateSingleWithParent", &Object::ObjectInternalInstantiateSingleWithParent)
        .Method("Instantiate", &Object::ObjectInstantiate)
        .Method("Instantiate", &Object::ObjectInstantiateWithParent)
        .Method("Instantiate", &Object::ObjectInstantiateWithParentSpace)
        .Method("Instantiate", &Object::ObjectInstantiateAt)
        .Method("Instantiate", &Object::ObjectInstantiateAtWithParent);
}

float Motion::get_averageDuration()
{
    return ObjectDetail::averageDuration(this);
}
float Motion::get_averageAngularSpeed()
{
    return ObjectDetail::averageAngularSpeed(this);
}
// The engine fills the vector through its address. It starts at zero, so the result is defined
// even if the call writes nothing.
Vector3 Motion::MotionGetAverageSpeed()
{
    Vector3 result{0.0f, 0.0f, 0.0f};
    ObjectDetail::averageSpeed(this, &result);
    return result;
}
float Motion::get_apparentSpeed()
{
    return ObjectDetail::apparentSpeed(this);
}
bool Motion::get_isLooping()
{
    return ObjectDetail::isLooping(this);
}
bool Motion::get_legacy()
{
    return ObjectDetail::legacy(this);
}
bool Motion::get_isHumanMotion()
{
    return ObjectDetail::isHumanMotion(this);
}

void Motion::DefineClass(ro2ded::ClassBuilder<Motion>& c)
{
    // Parent<Object> makes the members registered for Object part of Motion as well, so only the
    // additions are listed.
    c.Name(kEngineAssembly, kEngineNamespace, "Motion")
        .Parent<Object>()
        .Constructor<>()
        .Method("get_averageDuration", &Motion::get_averageDuration)
        .Method("get_averageAngularSpeed", &Motion::get_averageAngularSpeed)
        .Method("get_averageSpeed", &Motion::MotionGetAverageSpeed)
        .Method("get_apparentSpeed", &Motion::get_apparentSpeed)
        .Method("get_isLooping", &Motion::get_isLooping)
        .Method("get_legacy", &Motion::get_legacy)
        .Method("get_isHumanMotion", &Motion::get_isHumanMotion);
}

// Compares by record address and not by wrapper: two separate wrappers holding the same address
// are equal, unlike two live Object references. If just one side is null, the answer is whether
// the other side's address is 0. The null cases come first because the last line reads both
// wrappers.
bool TrackedReference::TrackedReferenceOpEquality(TrackedReference* x, TrackedReference* y)
{
    const bool xNull = x == nullptr;
    const bool yNull = y == nullptr;
    if (xNull && yNull)
        return true;
    if (yNull)
        return x->m_Ptr.m_value == nullptr;
    if (xNull)
        return y->m_Ptr.m_value == nullptr;
    return x->m_Ptr.m_value == y->m_Ptr.m_value;
}
bool TrackedReference::TrackedReferenceEquals(System::Object* other)
{
    return TrackedReferenceOpEquality(ro2ded::As<TrackedReference>(other), this);
}
// Keeps the low 32 bits of the address, so wrappers of one record hash alike, in line with
// equality. Different records may collide: on a 64-bit platform 0x100000010 and 0x200000010 both
// give 16.
int32_t TrackedReference::TrackedReferenceGetHashCode()
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(m_Ptr.m_value));
}

void TrackedReference::DefineClass(ro2ded::ClassBuilder<TrackedReference>& c)
{
    // The managed field is called trackedPtr while the C++ member is m_Ptr; managed code that
    // looks the field up by name depends on the former.
    c.Name(kEngineAssembly, kEngineNamespace, "TrackedReference")
        .Field("trackedPtr", &TrackedReference::m_Ptr, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("op_Equality", &TrackedReference::TrackedReferenceOpEquality)
        .Method("op_Inequality", &TrackedReference::TrackedReferenceOpInequality)
        .Method("op_Implicit", &TrackedReference::TrackedReferenceToBool)
        .Override(System::Object::EqualsSlot, &TrackedReference::TrackedReferenceEquals)
        .Override(System::Object::GetHashCodeSlot, &TrackedReference::TrackedReferenceGetHashCode);
}
} // namespace DazazEngine
