#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/GcCompactList.h"
#include "platform/ro2ded/Ro2DedObject.h"

struct StoredFieldRule;

// Class records of the managed runtime. Records are created once, by the
// class builder, and live as long as the process; everything in them is read
// without locks once the class is published.

namespace ro2ded
{
struct Image;
struct MethodInfo;

// A type reference resolved on use, so that records can name classes that
// are defined later (or lazily, on first use).
typedef RuntimeClass* (*ClassGetter)();

// The bytes of a member-function pointer or of a plain function pointer.
struct MethodPointer
{
    alignas(8) unsigned char bytes[16];

    template <typename P> static MethodPointer From(P pointer)
    {
        static_assert(sizeof(P) <= sizeof(bytes), "method pointer too large");
        MethodPointer result{};
        memcpy(result.bytes, &pointer, sizeof(P));
        return result;
    }
    template <typename P> P As() const
    {
        P pointer;
        memcpy(&pointer, bytes, sizeof(P));
        return pointer;
    }
    bool operator==(const MethodPointer& other) const { return memcmp(bytes, other.bytes, sizeof(bytes)) == 0; }
};

// Calls a method with boxed arguments: self is the object, or the value's data
// for instance methods of value types (null for static methods); each argument
// is an object reference or a boxed value (a by-reference argument is updated
// in place: the box, or the args slot for references). Returns the boxed
// result or null for void. Managed exceptions leave as ManagedException.
typedef Ro2DedObject* (*Invoker)(const MethodInfo* method, void* self, Ro2DedObject** args);

// A custom attribute on a class, field or method: its class and a factory for
// its instance, made on first request and kept.
struct CustomAttribute
{
    ClassGetter klass;
    Ro2DedObject* (*create)();
    Ro2DedObject* instance;
};
typedef gc_compact_list<CustomAttribute> CustomAttributeList;

enum ClassFlags : uint32_t
{
    kClassValueType = 1u << 0,
    kClassEnum = 1u << 1,
    kClassAbstract = 1u << 2,
    kClassInterface = 1u << 3,
    kClassGenericDefinition = 1u << 4,
    kClassGenericInstance = 1u << 5,
    kClassSerializable = 1u << 6,
    kClassSealed = 1u << 7,
    kClassArray = 1u << 8,
    kClassString = 1u << 9,
    kClassHasFinalizer = 1u << 10,
    // Instances (or values) may hold managed references, so their memory is
    // scanned. Without it nothing in them is.
    kClassHasReferences = 1u << 11,
    kClassPrimitive = 1u << 12,
    kClassDelegate = 1u << 13,
    // Not findable by name (closure classes of lambdas).
    kClassAnonymous = 1u << 14,
};

// ECMA-335 field attributes.
enum FieldAttributes : uint16_t
{
    kFieldPrivate = 0x0001,
    kFieldFamily = 0x0004,
    kFieldPublic = 0x0006,
    kFieldAccessMask = 0x0007,
    kFieldStatic = 0x0010,
    kFieldInitOnly = 0x0020,
    kFieldLiteral = 0x0040,
    kFieldNotSerialized = 0x0080,
    kFieldHasDefault = 0x8000,
};

struct FieldInfo
{
    const char* name;
    RuntimeClass* parent;
    ClassGetter type;
    // From the start of the object (a value type's fields count its boxed
    // header); -1 for static fields.
    int32_t offset;
    uint16_t attributes;
    // Static fields: the C++ variable.
    void* staticAddress;
    // Literal fields (enum constants): the value.
    int64_t constant;
    CustomAttributeList customAttributes;
    // What a stored number of the field must hold, when the registration
    // declares it (lives for the process).
    const StoredFieldRule* storedRule = nullptr;
};

enum MethodFlags : uint16_t
{
    kMethodStatic = 1u << 0,
    kMethodVirtual = 1u << 1,
    kMethodAbstract = 1u << 2,
    kMethodConstructor = 1u << 3,
    kMethodGenericDefinition = 1u << 4,
    kMethodGenericInstance = 1u << 5,
    kMethodPrivate = 1u << 6,
};

struct ParameterInfo
{
    ClassGetter type;
    bool byRef;
};

// What a generic method adds to its record: an instance's definition and
// type arguments, a definition's instances.
struct MethodGenericRecord
{
    const MethodInfo* definition = nullptr;
    const ClassGetter* arguments = nullptr;
    gc_compact_list<MethodInfo*> instances;
};

struct MethodInfo
{
    const char* name;
    RuntimeClass* klass;
    ClassGetter returnType; // null for void
    const ParameterInfo* parameters;
    uint8_t parameterCount;
    // Definitions: the number of type parameters; instances: argument count.
    uint8_t genericArity;
    uint16_t flags;
    // Virtual methods: the vtable slot they occupy in their class; else -1.
    int32_t slot;
    Invoker invoker;
    // Typed entry R(*)(const MethodPointer&, void* self, Args...): self as the
    // invoker takes it (value data for value types).
    void* thunk;
    // The same with self always an object (boxed value types unboxed).
    void* objectThunk;
    MethodPointer pointer;
    // Identity of the C++ signature R(Args...), for typed delegate checks.
    const void* signature;
    // Generic definitions and their instances only; null for every other
    // method (nearly all of them), which so keep a smaller record.
    MethodGenericRecord* generic;
    CustomAttributeList customAttributes;

    bool IsStatic() const { return (flags & kMethodStatic) != 0; }
    bool IsVirtual() const { return (flags & kMethodVirtual) != 0; }
    bool IsGenericDefinition() const { return (flags & kMethodGenericDefinition) != 0; }
};

// A class's every method gets a record in uncollectable memory (a byte more
// than asked, see GcAllocUncollectable): thousands of them live as long as
// the process, so a record stays inside the collector's 112-byte size class.
static_assert(sizeof(MethodInfo) + 1 <= 112, "method records fit the collector's 112-byte size class");

struct VTableEntry
{
    void* thunk; // the method's objectThunk; null for an abstract slot
    const MethodInfo* method;
};

// An interface method implemented by a class's virtual slot: the interface
// entry follows that slot in every subclass.
struct SlotAlias
{
    int32_t entry;
    int32_t classSlot;
};

struct InterfaceOffset
{
    RuntimeClass* itf;
    int32_t offset;
};

} // namespace ro2ded

struct RuntimeClass
{
    const char* name;
    const char* namespaze;
    ro2ded::Image* image;
    RuntimeClass* parent;
    RuntimeClass* declaringClass;
    // Arrays: the element class. Enums: the underlying type.
    RuntimeClass* elementClass;
    RuntimeClass* genericDefinition;
    // Full name with namespace, nesting ('+') and generic arguments.
    const char* fullName;
    uint32_t flags;
    // Reference types: the object size (arrays and strings: their fixed part).
    // Value types: the boxed size (header + value).
    uint32_t instanceSize;
    // Value types: the size of the value; references: pointer size.
    uint32_t valueSize;
    // Arrays: size of one element.
    uint32_t elementSize;
    uint8_t rank;
    // Definitions: number of type parameters.
    uint8_t genericArity;
    uint16_t depth;

    // hierarchy[i] is the ancestor at depth i; hierarchy[depth] is this class.
    ro2ded::gc_vector<RuntimeClass*> hierarchy;
    ro2ded::gc_vector<RuntimeClass*> genericArguments;
    ro2ded::gc_vector<RuntimeClass*> interfaces;                 // declared by this class
    ro2ded::gc_vector<ro2ded::InterfaceOffset> interfaceOffsets; // all, with vtable offsets
    ro2ded::gc_vector<ro2ded::VTableEntry> vtable;
    ro2ded::gc_vector<ro2ded::SlotAlias> slotAliases;
    ro2ded::gc_vector<ro2ded::FieldInfo*> fields;
    ro2ded::gc_vector<ro2ded::MethodInfo*> methods;
    ro2ded::gc_vector<RuntimeClass*> nestedClasses;
    ro2ded::gc_vector<RuntimeClass*> genericInstances;
    ro2ded::CustomAttributeList customAttributes;

    std::atomic<Ro2DedObject*> typeObject;
    std::atomic<RuntimeClass*> arrayClasses[2];

    bool IsValueType() const { return (flags & ro2ded::kClassValueType) != 0; }
    bool IsEnum() const { return (flags & ro2ded::kClassEnum) != 0; }
    bool IsInterface() const { return (flags & ro2ded::kClassInterface) != 0; }
    bool IsAbstract() const { return (flags & ro2ded::kClassAbstract) != 0; }
    bool IsArray() const { return (flags & ro2ded::kClassArray) != 0; }
    bool IsGenericDefinition() const { return (flags & ro2ded::kClassGenericDefinition) != 0; }
    bool IsGenericInstance() const { return (flags & ro2ded::kClassGenericInstance) != 0; }
    bool HasReferences() const { return (flags & ro2ded::kClassHasReferences) != 0; }
};

namespace ro2ded
{
// A new, empty class record in scanned permanent memory.
RuntimeClass* NewClassRecord();
MethodInfo* NewMethodRecord();
FieldInfo* NewFieldRecord();
// A copy of a text that lives as long as the process.
const char* InternName(const char* text);

// True when klass is parent, derives from it, or (for an interface parent)
// implements it.
bool IsSubclassOf(const RuntimeClass* klass, const RuntimeClass* parent);
// Whether a value of class source may be stored in a location of class
// target: IsSubclassOf, plus array covariance of reference elements.
bool IsAssignableFrom(const RuntimeClass* target, const RuntimeClass* source);
// The vtable offset of an interface in a class, -1 when it does not implement it.
int32_t FindInterfaceOffset(const RuntimeClass* klass, const RuntimeClass* itf);
// The method a virtual call on an object of klass reaches (interface methods
// through the interface offsets); other methods come back unchanged.
const MethodInfo* GetVirtualMethod(const RuntimeClass* klass, const MethodInfo* method);

// The first method of klass itself (no parents) with that name and parameter
// count (-1: any), generic definitions excluded.
const MethodInfo* GetClassMethod(const RuntimeClass* klass, const char* name, int parameterCount = -1);
// The same over the class and its parents.
const MethodInfo* FindMethod(const RuntimeClass* klass, const char* name, int parameterCount = -1);
// A field of klass or a parent.
FieldInfo* FindField(const RuntimeClass* klass, const char* name);
// A class's nested classes are entered as they are built, also after it is
// published (a nested class built first has its outer class built and
// published before it is entered): both read them under the definition lock.
RuntimeClass* GetNestedClass(const RuntimeClass* klass, const char* name);
std::vector<RuntimeClass*> GetNestedClasses(const RuntimeClass* klass);

// Bytes of one element of an array of this class.
uint32_t GetElementSize(const RuntimeClass* klass);
// The class of arrays of this element class, rank 1 or 2 (made on first use).
RuntimeClass* GetArrayClass(RuntimeClass* elementClass, int rank = 1);

// Custom attributes: presence (subclasses of attributeClass count) and the
// instances, made once.
bool HasCustomAttribute(const CustomAttributeList& list, const RuntimeClass* attributeClass);
Ro2DedObject* GetCustomAttribute(CustomAttributeList& list, const RuntimeClass* attributeClass);
inline bool HasCustomAttribute(const RuntimeClass* klass, const RuntimeClass* attributeClass)
{
    return HasCustomAttribute(klass->customAttributes, attributeClass);
}
inline Ro2DedObject* GetCustomAttribute(RuntimeClass* klass, const RuntimeClass* attributeClass)
{
    return GetCustomAttribute(klass->customAttributes, attributeClass);
}
} // namespace ro2ded
