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
// by argument-dependent lookup). Its lines only describe the class: the
// registry reads the description to list the class, to find its static
// fields and, on the first ClassOf<T>(), to build the record it publishes
// once complete; see ClassBuilder.h.

struct StoredFieldRule;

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

class ClassDescriptionReader;
template <typename T> inline RuntimeClass* ClassOf();

namespace detail
{
// The registry's record of a class (ClassRegistry.cpp).
struct ClassEntry;

template <typename T> struct ClassSlot
{
    static inline std::atomic<RuntimeClass*> klass{nullptr};
    // What the registry knows of the class, once it was listed or built
    // (under the definition lock).
    static inline ClassEntry* entry = nullptr;
};

// Runs a class's registration (its DefineClass) against a reader.
typedef void (*DescribeFunction)(ClassDescriptionReader& reader);

// A class as the registry knows it: where its record is published, what
// builds it (ClassOf), and its registration. Classes the runtime makes
// (arrays) have no registration and are never listed.
struct ClassUse
{
    std::atomic<RuntimeClass*>* slot;
    ClassGetter get;
    DescribeFunction describe;
    ClassEntry** entry;
};

template <typename T> void DescribeTrampoline(ClassDescriptionReader& reader);

template <typename T> inline constexpr bool IsRuntimeMadeClass = requires
{
    T::ResolveClass();
};

template <typename T> constexpr DescribeFunction DescribeOf()
{
    if constexpr (IsRuntimeMadeClass<T>)
        return nullptr;
    else
        return &DescribeTrampoline<T>;
}

template <typename T> struct ClassUseOf
{
    static constexpr ClassUse kUse{&ClassSlot<T>::klass, &ClassOf<T>, DescribeOf<T>(), &ClassSlot<T>::entry};
};

// Builds the record of a class not built yet by reading its registration,
// under the definition lock (see ClassRegistry.h).
RuntimeClass* BuildClass(const ClassUse& use);
// Lists a class in the image its registration names without building its
// record (see ClassRegistry.h).
void ListClass(const ClassUse& use);
} // namespace detail

namespace detail
{
template <typename T> RuntimeClass* ClassOfSlow()
{
    // Types whose class the runtime makes (arrays) name it themselves.
    if constexpr (IsRuntimeMadeClass<T>)
    {
        RuntimeClass* klass = T::ResolveClass();
        ClassSlot<T>::klass.store(klass, std::memory_order_release);
        return klass;
    }
    else
        return BuildClass(ClassUseOf<T>::kUse);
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

// What a registration's lines declare, as the registry reads them: to list
// the class (its name, nesting, generic arity and the classes it uses), to
// find its static fields, or to build its record. Only the registry reads;
// a registration describes through ClassBuilder<T> and cannot tell which
// reading runs. Each declaration does nothing unless a reader takes it up.
class ClassDescriptionReader
{
public:
    virtual void Name(const char* imageName, const char* namespaze, const char* name);
    virtual void NestedIn(const detail::ClassUse& outer, const char* name);
    virtual void Parent(const detail::ClassUse& parent);
    virtual void Interface(const detail::ClassUse& itf);
    // A class the building resolves besides those (a value type's field types).
    virtual void UsedClass(const detail::ClassUse& used);
    virtual void Flags(uint32_t flags);
    // The kind and size of the class (and an enum's underlying type).
    virtual void Layout(uint32_t flags, uint32_t instanceSize, uint32_t valueSize, ClassGetter elementClass);
    virtual void GenericArguments(const detail::ClassUse* const* arguments, int count);
    virtual void Field(const char* name, ClassGetter type, int32_t offset, uint16_t attributes, void* staticAddress,
                       uint32_t size, bool isReference);
    virtual void Literal(const char* name, int64_t value, ClassGetter type);
    virtual void Method(const MethodInfo& prototype);
    // The same from its parts (ClassBuilderBase::MethodRecord), so that a
    // reading that keeps no methods does not assemble them.
    virtual void Method(const char* name, uint64_t pointerLow, uint64_t pointerHigh, Invoker invoker, void* thunk,
                        void* objectThunk, ClassGetter returnType, const ParameterInfo* parameters,
                        uint8_t parameterCount, uint16_t flags, const void* signature);
    virtual void GenericMethodInstance(const MethodInfo& prototype, const ClassGetter* arguments, int count);
    // The method declared last opens slot (a new virtual or abstract method).
    virtual void OpensSlot(VirtualSlotBase& slot, const char* name, const void* signature);
    // The method declared last replaces a parent's or an interface's slot.
    virtual void Overrides(const VirtualSlotBase& slot);
    // An interface method implemented by a virtual slot of the class.
    virtual void InterfaceToSlot(const VirtualSlotBase& itfSlot, const VirtualSlotBase& classSlot);
    // onLastMember: the field or method declared last.
    virtual void Attribute(ClassGetter klass, Ro2DedObject* (*create)(), bool onLastMember);
    // The method declared last is not public.
    virtual void NonPublic();
    // The parameterless constructor of a class that declares none.
    virtual void DefaultConstructor(Invoker invoker);
    // What a stored number of the field declared last must hold.
    virtual void StoredRule(const StoredFieldRule& rule);

protected:
    ~ClassDescriptionReader() = default;
};

// The non-template half of the builder: hands each line to the reader.
class ClassBuilderBase
{
public:
    explicit ClassBuilderBase(ClassDescriptionReader& reader) : m_Reader(&reader) {}

    void AddFlags(uint32_t flags) { m_Reader->Flags(flags); }
    void AddField(const char* name, ClassGetter type, int32_t offset, uint16_t attributes, void* staticAddress,
                  uint32_t size, bool isReference);
    void AddLiteral(const char* name, int64_t value, ClassGetter type) { m_Reader->Literal(name, value, type); }
    // A method from its parts: the bytes of its function or member pointer,
    // its invoker and thunks, its result and parameter types, flags and
    // signature (detail::AddMethodOf fills them).
    void AddMethodRecord(const char* name, uint64_t pointerLow, uint64_t pointerHigh, Invoker invoker, void* thunk,
                         void* objectThunk, ClassGetter returnType, const ParameterInfo* parameters,
                         uint8_t parameterCount, uint16_t flags, const void* signature);
    // The same record, of no class yet.
    static MethodInfo MethodRecord(const char* name, uint64_t pointerLow, uint64_t pointerHigh, Invoker invoker,
                                   void* thunk, void* objectThunk, ClassGetter returnType,
                                   const ParameterInfo* parameters, uint8_t parameterCount, uint16_t flags,
                                   const void* signature);
    // onLastMember: attaches to the field or method added last.
    void AddAttribute(ClassGetter klass, Ro2DedObject* (*create)(), bool onLastMember)
    {
        m_Reader->Attribute(klass, create, onLastMember);
    }

protected:
    ClassDescriptionReader& Reader() const { return *m_Reader; }

private:
    ClassDescriptionReader* m_Reader;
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
// member pointers. The lines declare only: other classes are named, never
// built, and the record is out of reach.
template <typename T> class ClassBuilder : public ClassBuilderBase
{
public:
    using ClassBuilderBase::ClassBuilderBase;

    ClassBuilder& Name(const char* imageName, const char* namespaze, const char* name)
    {
        Reader().Name(imageName, namespaze, name);
        return *this;
    }
    // A class nested in Outer (found as "Outer/Name").
    template <typename Outer> ClassBuilder& NestedIn(const char* name)
    {
        Reader().NestedIn(detail::ClassUseOf<Outer>::kUse, name);
        return *this;
    }
    template <typename P> ClassBuilder& Parent()
    {
        static_assert(std::is_base_of_v<P, T> || !IsManagedClassType<T>, "the C++ class must derive from its parent");
        Reader().Parent(detail::ClassUseOf<P>::kUse);
        return *this;
    }
    template <typename I> ClassBuilder& Implements()
    {
        Reader().Interface(detail::ClassUseOf<I>::kUse);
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
        Reader().NonPublic();
        return *this;
    }
    // An interface method implemented by one of the class's virtual slots.
    template <typename Sig> ClassBuilder& Override(VirtualSlot<Sig>& itfSlot, VirtualSlot<Sig>& classSlot)
    {
        Reader().InterfaceToSlot(itfSlot, classSlot);
        return *this;
    }
    // One instance of a generic method: Method<Foo>("GetComponent", &C::GetComponent<Foo>).
    template <typename... GenericArgs, typename F> ClassBuilder& GenericMethod(const char* name, F function);

    // A custom attribute on the class; create makes its instance (default:
    // the attribute's parameterless constructor).
    template <typename A> ClassBuilder& Attribute(Ro2DedObject* (*create)() = nullptr);
    // The same on the field or method added last.
    template <typename A> ClassBuilder& MemberAttribute(Ro2DedObject* (*create)() = nullptr);
    // What a stored number of the field added last must hold, checked by the
    // managed field readers (StoredFieldRule.h).
    ClassBuilder& StoredRule(const StoredFieldRule& rule)
    {
        Reader().StoredRule(rule);
        return *this;
    }

    // Declared around DefineClass: the kind and size of the class, then the
    // parameterless constructor it has when it declares none.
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
        Reader().Layout(kClassValueType | kClassEnum, kObjectHeaderSize + sizeof(T), sizeof(T),
                        &ClassOf<std::underlying_type_t<T>>);
    else if constexpr (IsManagedClassType<T>)
        Reader().Layout(0, sizeof(T), sizeof(void*), nullptr);
    else
        Reader().Layout(kClassValueType, kObjectHeaderSize + sizeof(T), sizeof(T), nullptr);
}

template <typename T> void ClassBuilder<T>::Complete()
{
    if constexpr (IsManagedClassType<T> && std::is_default_constructible_v<T>)
        Reader().DefaultConstructor(&DefaultConstructorInvoker<T>);
}

namespace detail
{
template <typename T> void DescribeTrampoline(ClassDescriptionReader& reader)
{
    ClassBuilder<T> c(reader);
    c.Begin();
    if constexpr (requires { T::DefineClass(c); })
        T::DefineClass(c);
    else
        DefineClass(c);
    c.Complete();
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
