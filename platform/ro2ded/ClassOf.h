#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/ro2ded/RuntimeClass.h"

// The link between a C++ type and its managed class record, and the virtual
// slots through which managed virtual and interface calls dispatch.
//
// A managed class is a C++ struct whose first base is Ro2DedObject (through
// System::Object) and that has no C++ virtual functions: its virtual methods
// dispatch through the class record's vtable. A value type is a plain struct.
// Each declares how it is registered:
//
//     static void DefineClass(ro2ded::ClassBuilder<Widget>& c);
//
// (enums and other types without members: a free function DefineClass found
// by argument-dependent lookup). The record is built on the first
// ClassOf<T>() and published once complete; see ClassBuilder.h.

namespace ro2ded
{
class ClassBuilderBase;
template <typename T> class ClassBuilder;
template <typename Sig> class VirtualSlot;

template <typename T>
inline constexpr bool IsManagedReference =
    std::is_pointer_v<T>&& std::is_base_of_v<Ro2DedObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <typename T> inline constexpr bool IsManagedClassType = std::is_base_of_v<Ro2DedObject, std::remove_cv_t<T>>;

// Whether members of Body may serve as members of T: T itself, a base of T,
// or for a primitive or enum T a plain struct of the same size wrapping it
// (System::Int32 wraps int32_t).
template <typename Body, typename T>
inline constexpr bool IsBodyOf = std::is_same_v<Body, T> || std::is_base_of_v<Body, T> ||
                                 (!std::is_class_v<T> && std::is_standard_layout_v<Body> && sizeof(Body) == sizeof(T));

// Identity of a C++ function signature, comparable across translation units.
template <typename Sig> inline constexpr char kSignatureTag = 0;
template <typename Sig> constexpr const void* SignatureId()
{
    return &kSignatureTag<Sig>;
}

namespace detail
{
template <typename T> struct ClassSlot
{
    static inline std::atomic<RuntimeClass*> klass{nullptr};
};

typedef void (*DefineFunction)(RuntimeClass* klass);
// Builds the record under the definition lock: a class asked for again while
// it is being defined (by its own members) gets the record in the making.
// Classes declared nested in it are built with it, before it is published.
RuntimeClass* DefineClassOnce(std::atomic<RuntimeClass*>& slot, DefineFunction define);

// What a class's registration says about where it is found, read by running
// its DefineClass against a builder that keeps only that (nothing is
// allocated and no other class is touched).
struct ClassProbe;
typedef void (*ProbeFunction)(ClassProbe& probe);
struct ClassProbe
{
    const char* imageName = nullptr;
    const char* namespaze = nullptr;
    const char* name = nullptr;
    // NestedIn: the outer class's slot and probe.
    const std::atomic<RuntimeClass*>* outerSlot = nullptr;
    ProbeFunction outerProbe = nullptr;
    int genericCount = -1;
    uint32_t flags = 0;
    // When set, told of each static field with storage (size in bytes).
    void (*staticField)(void* context, ClassGetter type, void* address, uint32_t size) = nullptr;
    void* context = nullptr;
    // Set when the class is listed: the classes its building builds first
    // (parent, interfaces, outer class, generic arguments, a value type's
    // field types) are listed too, so that their names are found as soon
    // as it is listed.
    bool listUsed = false;
};
// Enters a class into the image its registration names without building its
// record: a lookup by name, the first ClassOf or a walk over the image's
// classes builds it (see ClassRegistry.h).
void DeclareClass(std::atomic<RuntimeClass*>& slot, ClassGetter build, ProbeFunction probe);

template <typename T> void DefineTrampoline(RuntimeClass* klass);
template <typename T> void ProbeTrampoline(ClassProbe& probe);
} // namespace detail

namespace detail
{
template <typename T> RuntimeClass* ClassOfSlow()
{
    // Types whose class the runtime makes (arrays) name it themselves.
    if constexpr (requires { T::ResolveClass(); })
    {
        RuntimeClass* klass = T::ResolveClass();
        ClassSlot<T>::klass.store(klass, std::memory_order_release);
        return klass;
    }
    else
        return DefineClassOnce(ClassSlot<T>::klass, &DefineTrampoline<T>);
}
} // namespace detail

// The class record of T, defined on first use.
template <typename T> inline RuntimeClass* ClassOf()
{
    RuntimeClass* klass = detail::ClassSlot<T>::klass.load(std::memory_order_acquire);
    if (klass != nullptr) [[likely]]
        return klass;
    return detail::ClassOfSlow<T>();
}

namespace detail
{
// Lists a class that a listed class's building uses (see ClassProbe).
template <typename T> void ListUsedClass()
{
    // Array classes are made by the runtime, not registered by name.
    if constexpr (!requires { T::ResolveClass(); })
    {
        if (ClassSlot<T>::klass.load(std::memory_order_acquire) == nullptr)
            DeclareClass(ClassSlot<T>::klass, &ClassOf<T>, &ProbeTrampoline<T>);
    }
}
} // namespace detail

// The type of a C++ parameter, field or result as a lazily resolved class:
// Foo* and Foo& and Foo name Foo's class; void names none.
template <typename T> struct TypeOf
{
    typedef std::remove_cv_t<std::remove_reference_t<T>> Bare;
    typedef std::conditional_t<IsManagedReference<Bare>, std::remove_cv_t<std::remove_pointer_t<Bare>>, Bare> Class;
    static constexpr bool kByRef = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;
    static constexpr ClassGetter Getter()
    {
        if constexpr (std::is_void_v<T>)
            return nullptr;
        else
            return &ClassOf<Class>;
    }
};

// Declared by the class library: the primitive value types.
void DefineClass(ClassBuilder<bool>& c);
void DefineClass(ClassBuilder<char16_t>& c);
void DefineClass(ClassBuilder<int8_t>& c);
void DefineClass(ClassBuilder<uint8_t>& c);
void DefineClass(ClassBuilder<int16_t>& c);
void DefineClass(ClassBuilder<uint16_t>& c);
void DefineClass(ClassBuilder<int32_t>& c);
void DefineClass(ClassBuilder<uint32_t>& c);
void DefineClass(ClassBuilder<int64_t>& c);
void DefineClass(ClassBuilder<uint64_t>& c);
void DefineClass(ClassBuilder<float>& c);
void DefineClass(ClassBuilder<double>& c);

// ---------------------------------------------------------------------------
// Class builder (member templates are defined in ClassBuilder.h, which the
// file that defines a class includes)

struct VirtualSlotBase;

// The non-template half of the builder; see ClassBuilder<T>.
class ClassBuilderBase
{
public:
    explicit ClassBuilderBase(RuntimeClass* klass) : m_Class(klass) {}
    // A builder that only notes the name, nesting and generic arity.
    explicit ClassBuilderBase(detail::ClassProbe& probe) : m_Class(nullptr), m_Probe(&probe) {}
    RuntimeClass* GetClass() const { return m_Class; }
    bool IsProbe() const { return m_Probe != nullptr; }
    // A probe that lists the classes the registration uses.
    bool ListsUsedClasses() const { return m_Probe != nullptr && m_Probe->listUsed; }

    void SetName(const char* imageName, const char* namespaze, const char* name);
    void SetNestedIn(RuntimeClass* outer, const char* name);
    void SetParent(RuntimeClass* parent);
    void AddInterface(RuntimeClass* itf);
    void AddFlags(uint32_t flags) { (m_Probe != nullptr ? m_Probe->flags : m_Class->flags) |= flags; }
    void SetSizes(uint32_t instanceSize, uint32_t valueSize);
    void SetElementClass(RuntimeClass* elementClass)
    {
        if (m_Probe == nullptr)
            m_Class->elementClass = elementClass;
    }
    void SetGenericArguments(const ClassGetter* arguments, int count);

    FieldInfo* AddField(const char* name, ClassGetter type, int32_t offset, uint16_t attributes, void* staticAddress,
                        uint32_t size, bool isReference);
    FieldInfo* AddLiteral(const char* name, int64_t value, ClassGetter type);
    // Copies the prototype into a new record of this class.
    MethodInfo* AddMethod(const MethodInfo& prototype);
    // A new method record of this class from its parts: the bytes of its
    // function or member pointer, its invoker and thunks, its result and
    // parameter types, flags and signature (detail::AddMethodOf fills them).
    MethodInfo* AddMethodRecord(const char* name, uint64_t pointerLow, uint64_t pointerHigh, Invoker invoker,
                                void* thunk, void* objectThunk, ClassGetter returnType, const ParameterInfo* parameters,
                                uint8_t parameterCount, uint16_t flags, const void* signature);
    // The same record, of no class yet.
    static MethodInfo MethodRecord(const char* name, uint64_t pointerLow, uint64_t pointerHigh, Invoker invoker,
                                   void* thunk, void* objectThunk, ClassGetter returnType,
                                   const ParameterInfo* parameters, uint8_t parameterCount, uint16_t flags,
                                   const void* signature);
    MethodInfo* AddGenericMethodInstance(const MethodInfo& prototype, const ClassGetter* arguments, int count);
    // A new virtual slot of this class (or interface); method null = abstract.
    void BindVirtual(VirtualSlotBase& slot, const char* name, const void* signature, MethodInfo* method);
    // Replaces a slot of a parent or of an implemented interface.
    void BindOverride(const VirtualSlotBase& slot, MethodInfo* method);
    // An interface method implemented by a virtual slot of the class: follows
    // that slot's overrides in subclasses.
    void BindInterfaceToSlot(const VirtualSlotBase& itfSlot, const VirtualSlotBase& classSlot);
    // onLastMember: attaches to the field or method added last.
    void AddAttribute(ClassGetter klass, Ro2DedObject* (*create)(), bool onLastMember);
    bool HasMethod(const char* name, int parameterCount) const;
    void AddDefaultConstructor(Invoker invoker);
    // The method added last is not public.
    void MarkLastMethodNonPublic();

    // Lays out the vtable, the interface offsets and the derived flags, and
    // registers the class by name. Run once, after DefineClass.
    void Finish();

private:
    struct PendingVirtual
    {
        VirtualSlotBase* slot;
        MethodInfo* method;
    };
    struct PendingOverride
    {
        const VirtualSlotBase* slot;
        MethodInfo* method;
    };
    struct PendingAlias
    {
        const VirtualSlotBase* itfSlot;
        const VirtualSlotBase* classSlot;
    };

    void EnsureParent();
    void AddInterfaceBlock(RuntimeClass* itf);

protected:
    void NoteOuter(const std::atomic<RuntimeClass*>* outerSlot, detail::ProbeFunction outerProbe, const char* name);

private:
    RuntimeClass* m_Class;
    detail::ClassProbe* m_Probe = nullptr;
    gc_vector<PendingVirtual> m_Virtuals;
    gc_vector<PendingOverride> m_Overrides;
    gc_vector<PendingAlias> m_Aliases;
    CustomAttributeList* m_LastMemberAttributes = nullptr;
    MethodInfo* m_LastMethod = nullptr;
    uint32_t m_CoveredValueBytes = 0;
    bool m_ValueFieldWithReferences = false;
    bool m_ParentSet = false;
};

// Registration of T's class record, one declarative line per member:
//
//     void Transform::DefineClass(ro2ded::ClassBuilder<Transform>& c)
//     {
//         c.Name("DazazEngine.dll", "DazazEngine", "Transform")
//             .Parent<Component>()
//             .Field("m_Parent", &Transform::m_Parent, ro2ded::kFieldPrivate)
//             .Method("get_childCount", &Transform::get_childCount)
//             .Override(System::Object::ToStringSlot, &Transform::ToStringImpl);
//     }
//
// Name comes first, then Parent and Implements, then the members in
// declaration order. Invokers and typed call thunks are deduced from the
// member pointers.
template <typename T> class ClassBuilder : public ClassBuilderBase
{
public:
    using ClassBuilderBase::ClassBuilderBase;

    ClassBuilder& Name(const char* imageName, const char* namespaze, const char* name)
    {
        SetName(imageName, namespaze, name);
        return *this;
    }
    // A class nested in Outer (found as "Outer/Name").
    template <typename Outer> ClassBuilder& NestedIn(const char* name)
    {
        if (IsProbe())
        {
            if (ListsUsedClasses())
                detail::ListUsedClass<Outer>();
            NoteOuter(&detail::ClassSlot<Outer>::klass, &detail::ProbeTrampoline<Outer>, name);
        }
        else
            SetNestedIn(ClassOf<Outer>(), name);
        return *this;
    }
    template <typename P> ClassBuilder& Parent()
    {
        static_assert(std::is_base_of_v<P, T> || !IsManagedClassType<T>, "the C++ class must derive from its parent");
        if (!IsProbe())
            SetParent(ClassOf<P>());
        else if (ListsUsedClasses())
            detail::ListUsedClass<P>();
        return *this;
    }
    template <typename I> ClassBuilder& Implements()
    {
        if (!IsProbe())
            AddInterface(ClassOf<I>());
        else if (ListsUsedClasses())
            detail::ListUsedClass<I>();
        return *this;
    }
    ClassBuilder& Interface()
    {
        AddFlags(kClassInterface | kClassAbstract);
        return *this;
    }
    ClassBuilder& Abstract()
    {
        AddFlags(kClassAbstract);
        return *this;
    }
    ClassBuilder& Sealed()
    {
        AddFlags(kClassSealed);
        return *this;
    }
    ClassBuilder& Serializable()
    {
        AddFlags(kClassSerializable);
        return *this;
    }
    // A closed generic type: the C++ template arguments, in order. The
    // generic definition is the class's name in its image ("List`1").
    template <typename... Args> ClassBuilder& GenericArguments();

    template <typename M, typename C>
    ClassBuilder& Field(const char* name, M C::*member, uint16_t attributes = kFieldPublic);
    template <typename M> ClassBuilder& StaticField(const char* name, M* address, uint16_t attributes = kFieldPublic);
    // An enum constant.
    ClassBuilder& Value(const char* name, T value);

    // An instance method (member-function pointer) or a static method
    // (function pointer).
    template <typename F> ClassBuilder& Method(const char* name, F function);
    // A constructor ".ctor" taking Args (a parameterless one is added for
    // every default-constructible class that registers none).
    template <typename... Args> ClassBuilder& Constructor();
    // A constructor ".ctor" whose body is an instance method that writes the
    // fields: value types whose arguments are not their fields in order.
    template <typename F> ClassBuilder& ConstructorBody(F body);
    // A new virtual method bound to slot, with this class's body.
    template <typename Sig, typename F> ClassBuilder& Virtual(const char* name, VirtualSlot<Sig>& slot, F body);
    // A new virtual method without a body (abstract classes, interfaces).
    template <typename Sig> ClassBuilder& AbstractMethod(const char* name, VirtualSlot<Sig>& slot);
    // This class's body for a parent's or an interface's slot.
    template <typename Sig, typename F> ClassBuilder& Override(VirtualSlot<Sig>& slot, F body);
    // The method added last is private (reflection that lists public members
    // leaves it out).
    ClassBuilder& NonPublic()
    {
        MarkLastMethodNonPublic();
        return *this;
    }
    // An interface method implemented by one of the class's virtual slots.
    template <typename Sig> ClassBuilder& Override(VirtualSlot<Sig>& itfSlot, VirtualSlot<Sig>& classSlot)
    {
        BindInterfaceToSlot(itfSlot, classSlot);
        return *this;
    }
    // One instance of a generic method: Method<Foo>("GetComponent", &C::GetComponent<Foo>).
    template <typename... GenericArgs, typename F> ClassBuilder& GenericMethod(const char* name, F function);

    // A custom attribute on the class; create makes its instance (default:
    // the attribute's parameterless constructor).
    template <typename A> ClassBuilder& Attribute(Ro2DedObject* (*create)() = nullptr);
    // The same on the field or method added last.
    template <typename A> ClassBuilder& MemberAttribute(Ro2DedObject* (*create)() = nullptr);

    // Run by ClassOf around DefineClass: the kind and size of the class,
    // then its parameterless constructor when it registered none.
    void Begin();
    void Complete();
};

template <typename T> Ro2DedObject* DefaultConstructorInvoker(const MethodInfo*, void* self, Ro2DedObject**)
{
    // Default-initialisation over the zeroed object keeps the header.
    new (self) T;
    return nullptr;
}

template <typename T> void ClassBuilder<T>::Begin()
{
    if constexpr (std::is_enum_v<T>)
    {
        AddFlags(kClassValueType | kClassEnum);
        SetElementClass(ClassOf<std::underlying_type_t<T>>());
        SetSizes(kObjectHeaderSize + sizeof(T), sizeof(T));
    }
    else if constexpr (IsManagedClassType<T>)
        SetSizes(sizeof(T), sizeof(void*));
    else
    {
        AddFlags(kClassValueType);
        SetSizes(kObjectHeaderSize + sizeof(T), sizeof(T));
    }
}

template <typename T> void ClassBuilder<T>::Complete()
{
    if constexpr (IsManagedClassType<T> && std::is_default_constructible_v<T>)
    {
        if ((GetClass()->flags & (kClassAbstract | kClassInterface)) == 0 && !HasMethod(".ctor", 0))
            AddDefaultConstructor(&DefaultConstructorInvoker<T>);
    }
}

namespace detail
{
template <typename T> void DefineTrampoline(RuntimeClass* klass)
{
    ClassBuilder<T> c(klass);
    c.Begin();
    if constexpr (requires { T::DefineClass(c); })
        T::DefineClass(c);
    else
        DefineClass(c);
    c.Complete();
    c.Finish();
}

template <typename T> void ProbeTrampoline(ClassProbe& probe)
{
    ClassBuilder<T> c(probe);
    if constexpr (requires { T::DefineClass(c); })
        T::DefineClass(c);
    else
        DefineClass(c);
}
} // namespace detail

// ---------------------------------------------------------------------------
// Virtual dispatch

[[noreturn]] void RaiseNullReferenceForCall();
[[noreturn]] void RaiseAbstractCall(const RuntimeClass* klass, const char* methodName);
// The vtable offset of slot.owner in klass; raises InvalidCastException when
// the class does not implement the interface.
int32_t InterfaceOffsetOrRaise(const RuntimeClass* klass, const RuntimeClass* itf);

// What every virtual slot records: the class or interface that declared it
// and its index there. Filled when the declaring class is defined.
struct VirtualSlotBase
{
    RuntimeClass* owner = nullptr;
    int32_t index = -1;
    bool isInterface = false;
    const char* name = nullptr;
    const void* signature = nullptr;
};

inline const VTableEntry& ResolveSlot(const Ro2DedObject* self, const VirtualSlotBase& slot)
{
    if (self == nullptr) [[unlikely]]
        RaiseNullReferenceForCall();
    const RuntimeClass* klass = self->klass;
    int32_t index = slot.index;
    if (slot.isInterface)
        index += InterfaceOffsetOrRaise(klass, slot.owner);
    const VTableEntry& entry = klass->vtable[index];
    if (entry.thunk == nullptr) [[unlikely]]
        RaiseAbstractCall(klass, slot.name);
    return entry;
}

// A managed virtual (or interface) method with C++ signature R(A...):
//
//     struct Widget : System::Object
//     {
//         static inline ro2ded::VirtualSlot<void(float)> OnUpdateSlot;
//         void OnUpdate(float dt) { OnUpdateSlot(this, dt); }   // the virtual call
//         void OnUpdateImpl(float dt);                          // Widget's own body
//     };
//
// The declaring class binds the slot with Virtual(...) or AbstractMethod(...);
// subclasses replace it with Override(slot, &Sub::OnUpdateImpl).
template <typename R, typename... A> class VirtualSlot<R(A...)> : public VirtualSlotBase
{
public:
    typedef R (*Thunk)(const MethodPointer&, void*, A...);

    R operator()(const Ro2DedObject* self, A... args) const
    {
        const VTableEntry& entry = ResolveSlot(self, *this);
        return reinterpret_cast<Thunk>(entry.thunk)(entry.method->pointer, const_cast<Ro2DedObject*>(self),
                                                    std::forward<A>(args)...);
    }
};
} // namespace ro2ded
