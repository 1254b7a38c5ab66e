/*
 * Turns a class's registration, a sequence of calls on a ClassDescriptionReader, into a finished
 * RuntimeClass record. ReadClassRecord runs the registration against a ClassRecordReader, which
 * stores members as they arrive and queues virtual slots, overrides and aliases. Finish then
 * copies the parent's tables, appends the new slots and interface blocks, and applies the queued
 * overrides and aliases, in that order, because each step uses indices settled by the one before.
 * Lines that qualify a member apply to the latest one read, so the order of a registration carries
 * meaning.
 */
#include "platform/ro2ded/ClassBuilder.h"

#include <cstring>
#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/StoredFieldRule.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
namespace
{
// While a class is being built its full name is usually still null, as Finish sets it last, so the
// short name stands in. A null detail adds nothing.
void LogDefinitionError(const RuntimeClass* klass, const char* what, const char* detail)
{
    std::string text = std::string("RO2DED: class ") + (klass->fullName != nullptr ? klass->fullName : klass->name) +
                       ": " + what + (detail != nullptr ? detail : "");
    ErrorString(text.c_str());
}

// Gives "Space.Name" for a plain class, "Space.Outer+Inner" for a nested one, and adds "[A,B]"
// with the arguments' full names for a generic instance. The namespace of a nested class comes
// from its outermost class.
std::string ComputeFullName(const RuntimeClass* klass)
{
    std::string name;
    const RuntimeClass* outer = klass->declaringClass;
    // An outer class whose record is still being read (a value type that
    // resolves its fields' types) has no full name yet.
    if (outer != nullptr)
        name = (outer->fullName != nullptr ? std::string(outer->fullName) : ComputeFullName(outer)) + "+" + klass->name;
    else if (klass->namespaze != nullptr && klass->namespaze[0] != '\0')
        name = std::string(klass->namespaze) + "." + klass->name;
    else
        name = klass->name;
    if (klass->IsGenericInstance())
    {
        name += "[";
        for (size_t i = 0; i < klass->genericArguments.size(); ++i)
        {
            if (i != 0)
                name += ",";
            name += GetClassFullName(klass->genericArguments[i]);
        }
        name += "]";
    }
    return name;
}
} // namespace

// Allocated once and never deleted, so the mutex is still usable while static objects are being
// destroyed at exit. Being recursive, it can be taken again by the thread that holds it.
std::recursive_mutex& DefinitionLock()
{
    static std::recursive_mutex* mutex = new std::recursive_mutex();
    return *mutex;
}

namespace detail
{
// Reads the argument's class for the message, so the argument must not be null.
void RaiseArgumentTypeMismatch(const Ro2DedObject* argument, const RuntimeClass* expected)
{
    std::string message = std::string("Object of type '") + GetClassFullName(argument->klass) +
                          "' cannot be converted to type '" + GetClassFullName(expected) + "'.";
    RaiseArgumentException(message.c_str());
}

void RaiseAbstractInvoke(const MethodInfo* method)
{
    RaiseAbstractCall(method->klass, method->name);
}

Ro2DedObject* BoxDefault(RuntimeClass* klass)
{
    return AllocObject(klass);
}
} // namespace detail

// A registration's lines that no reader takes up do nothing.
void ClassDescriptionReader::Name(const char*, const char*, const char*) {}
void ClassDescriptionReader::StoredRule(const StoredFieldRule&) {}
void ClassDescriptionReader::NestedIn(const detail::ClassUse&, const char*) {}
void ClassDescriptionReader::Parent(const detail::ClassUse&) {}
void ClassDescriptionReader::Interface(const detail::ClassUse&) {}
void ClassDescriptionReader::UsedClass(const detail::ClassUse&) {}
void ClassDescriptionReader::Flags(uint32_t) {}
void ClassDescriptionReader::Layout(uint32_t, uint32_t, uint32_t, ClassGetter) {}
void ClassDescriptionReader::GenericArguments(const detail::ClassUse* const*, int) {}
void ClassDescriptionReader::Field(const char*, ClassGetter, int32_t, uint16_t, void*, uint32_t, bool) {}
void ClassDescriptionReader::Literal(const char*, int64_t, ClassGetter) {}
void ClassDescriptionReader::Method(const MethodInfo&) {}
void ClassDescriptionReader::Method(const char*, uint64_t, uint64_t, Invoker, void*, void*, ClassGetter,
                                    const ParameterInfo*, uint8_t, uint16_t, const void*)
{
}
void ClassDescriptionReader::GenericMethodInstance(const MethodInfo&, const ClassGetter*, int) {}
void ClassDescriptionReader::OpensSlot(VirtualSlotBase&, const char*, const void*) {}
void ClassDescriptionReader::Overrides(const VirtualSlotBase&) {}
void ClassDescriptionReader::InterfaceToSlot(const VirtualSlotBase&, const VirtualSlotBase&) {}
void ClassDescriptionReader::Attribute(ClassGetter, Ro2DedObject* (*)(), bool) {}
void ClassDescriptionReader::NonPublic() {}
void ClassDescriptionReader::DefaultConstructor(Invoker) {}

void ClassBuilderBase::AddField(const char* name, ClassGetter type, int32_t offset, uint16_t attributes,
                                void* staticAddress, uint32_t size, bool isReference)
{
    m_Reader->Field(name, type, offset, attributes, staticAddress, size, isReference);
}

MethodInfo ClassBuilderBase::MethodRecord(const char* name, uint64_t pointerLow, uint64_t pointerHigh, Invoker invoker,
                                          void* thunk, void* objectThunk, ClassGetter returnType,
                                          const ParameterInfo* parameters, uint8_t parameterCount, uint16_t flags,
                                          const void* signature)
{
    MethodInfo method{};
    method.name = name;
    method.returnType = returnType;
    method.parameters = parameters;
    method.parameterCount = parameterCount;
    method.flags = flags;
    // Minus one means the method has no vtable slot; OpensSlot, Finish or an override fills it in
    // later.
    method.slot = -1;
    method.invoker = invoker;
    method.thunk = thunk;
    method.objectThunk = objectThunk;
    static_assert(sizeof(method.pointer.bytes) == 2 * sizeof(uint64_t), "a method pointer is two words");
    // The method pointer is carried as two plain words and put back byte for byte, low word first,
    // so this code needs no knowledge of its real type.
    memcpy(method.pointer.bytes, &pointerLow, sizeof(pointerLow));
    memcpy(method.pointer.bytes + sizeof(pointerLow), &pointerHigh, sizeof(pointerHigh));
    method.signature = signature;
    return method;
}

// Passes the parts on loose, so a reader that ignores methods never builds a record;
// ClassRecordReader assembles one with MethodRecord.
void ClassBuilderBase::AddMethodRecord(const char* name, uint64_t pointerLow, uint64_t pointerHigh, Invoker invoker,
                                       void* thunk, void* objectThunk, ClassGetter returnType,
                                       const ParameterInfo* parameters, uint8_t parameterCount, uint16_t flags,
                                       const void* signature)
{
    m_Reader->Method(name, pointerLow, pointerHigh, invoker, thunk, objectThunk, returnType, parameters, parameterCount,
                     flags, signature);
}

namespace
{
// Builds a class record from its registration: the members as they are
// declared, then the vtable, the interface offsets and the derived flags.
class ClassRecordReader final : public ClassDescriptionReader
{
public:
    explicit ClassRecordReader(RuntimeClass* klass) : m_Class(klass) {}

    void Name(const char* imageName, const char* namespaze, const char* name) override
    {
        m_Class->image = GetOrCreateImage(imageName);
        m_Class->namespaze = InternName(namespaze);
        m_Class->name = InternName(name);
    }
    // Image comes from the outer class, and the namespace is left empty because ComputeFullName
    // reaches it through declaringClass.
    void NestedIn(const detail::ClassUse& outer, const char* name) override
    {
        RuntimeClass* outerClass = outer.get();
        m_Class->image = outerClass->image;
        m_Class->namespaze = "";
        m_Class->declaringClass = outerClass;
        m_Class->name = InternName(name);
    }
    void Parent(const detail::ClassUse& parent) override
    {
        m_Class->parent = parent.get();
        // Tells EnsureParent that the parent was stated and must not be replaced by a default.
        m_ParentSet = true;
    }
    void Interface(const detail::ClassUse& itf) override;
    void Flags(uint32_t flags) override { m_Class->flags |= flags; }
    void Layout(uint32_t flags, uint32_t instanceSize, uint32_t valueSize, ClassGetter elementClass) override
    {
        // Flags accumulate over several lines, whereas the sizes below are overwritten by the
        // latest layout.
        m_Class->flags |= flags;
        if (elementClass != nullptr)
            m_Class->elementClass = elementClass();
        m_Class->instanceSize = instanceSize;
        m_Class->valueSize = valueSize;
    }
    void GenericArguments(const detail::ClassUse* const* arguments, int count) override;
    void Field(const char* name, ClassGetter type, int32_t offset, uint16_t attributes, void* staticAddress,
               uint32_t size, bool isReference) override;
    void Literal(const char* name, int64_t value, ClassGetter type) override;
    void Method(const MethodInfo& prototype) override { AddMethod(prototype); }
    void Method(const char* name, uint64_t pointerLow, uint64_t pointerHigh, Invoker invoker, void* thunk,
                void* objectThunk, ClassGetter returnType, const ParameterInfo* parameters, uint8_t parameterCount,
                uint16_t flags, const void* signature) override
    {
        AddMethod(ClassBuilderBase::MethodRecord(name, pointerLow, pointerHigh, invoker, thunk, objectThunk, returnType,
                                                 parameters, parameterCount, flags, signature));
    }
    void GenericMethodInstance(const MethodInfo& prototype, const ClassGetter* arguments, int count) override;
    void OpensSlot(VirtualSlotBase& slot, const char* name, const void* signature) override;
    // Applies to the method read just before. It is only queued, because interface offsets and the
    // inherited vtable do not exist until Finish.
    void Overrides(const VirtualSlotBase& slot) override
    {
        m_Overrides.push_back(PendingOverride{&slot, m_LastMethod});
    }
    void InterfaceToSlot(const VirtualSlotBase& itfSlot, const VirtualSlotBase& classSlot) override
    {
        m_Aliases.push_back(PendingAlias{&itfSlot, &classSlot});
    }
    void Attribute(ClassGetter klass, Ro2DedObject* (*create)(), bool onLastMember) override
    {
        // An attribute meant for a member goes to the latest field or method, or to the class when
        // there is none yet. The create function is stored here and not called.
        CustomAttributeList& list =
            onLastMember && m_LastMemberAttributes != nullptr ? *m_LastMemberAttributes : m_Class->customAttributes;
        list.push_back(CustomAttribute{klass, create, nullptr});
    }
    void NonPublic() override
    {
        if (m_LastMethod != nullptr)
            m_LastMethod->flags |= kMethodPrivate;
    }
    void DefaultConstructor(Invoker invoker) override;

    // Lays out the vtable, the interface offsets and the derived flags. Run
    // once, after the registration was read.
    void Finish();
    void StoredRule(const StoredFieldRule& rule) override
    {
        if (m_LastField == nullptr)
        {
            ErrorString((std::string("RO2DED: a stored-value rule of ") + (m_Class->name ? m_Class->name : "a class") +
                         " comes before any field")
                            .c_str());
            return;
        }
        // Records live for the process, and so does the rule, beside them
        // in the collector's uncollectable memory.
        m_LastField->storedRule = GcNewUncollectable<StoredFieldRule>(rule);
    }

private:
    FieldInfo* m_LastField = nullptr;
    // Queued by OpensSlot in the order of declaration, which becomes the order of the new vtable
    // entries.
    struct PendingVirtual
    {
        VirtualSlotBase* slot;
        MethodInfo* method;
    };
    // Keeps the slot's address, not its index, since a slot opened by this same class gets its
    // index in Finish.
    struct PendingOverride
    {
        const VirtualSlotBase* slot;
        MethodInfo* method;
    };
    // Pairs an interface slot with the class slot whose implementation should serve it.
    struct PendingAlias
    {
        const VirtualSlotBase* itfSlot;
        const VirtualSlotBase* classSlot;
    };

    MethodInfo* AddMethod(const MethodInfo& prototype);
    void EnsureParent();
    void AddInterfaceBlock(RuntimeClass* itf);

    RuntimeClass* m_Class;
    gc_vector<PendingVirtual> m_Virtuals;
    gc_vector<PendingOverride> m_Overrides;
    gc_vector<PendingAlias> m_Aliases;
    CustomAttributeList* m_LastMemberAttributes = nullptr;
    MethodInfo* m_LastMethod = nullptr;
    // Sum of the declared sizes of instance fields. Finish compares it with the value's size to
    // find bytes that no field accounts for.
    uint32_t m_CoveredValueBytes = 0;
    bool m_ValueFieldWithReferences = false;
    bool m_ParentSet = false;
};

// Anything that is not an interface is logged and skipped, so the rest of the class is still
// built.
void ClassRecordReader::Interface(const detail::ClassUse& itf)
{
    RuntimeClass* itfClass = itf.get();
    if (!itfClass->IsInterface())
    {
        LogDefinitionError(m_Class, "implements a class that is not an interface: ", itfClass->name);
        return;
    }
    m_Class->interfaces.push_back(itfClass);
}

void ClassRecordReader::GenericArguments(const detail::ClassUse* const* arguments, int count)
{
    m_Class->flags |= kClassGenericInstance;
    m_Class->genericArguments.clear();
    for (int i = 0; i < count; ++i)
        m_Class->genericArguments.push_back(arguments[i]->get());
    // The definition is looked up by image, namespace, name and argument count, so the line giving
    // the name must have been read first.
    m_Class->genericDefinition = GetOrCreateGenericDefinition(m_Class->image, m_Class->namespaze, m_Class->name, count);
}

void ClassRecordReader::Field(const char* name, ClassGetter type, int32_t offset, uint16_t attributes,
                              void* staticAddress, uint32_t size, bool isReference)
{
    FieldInfo* field = NewFieldRecord();
    field->name = InternName(name);
    field->parent = m_Class;
    field->type = type;
    field->offset = offset;
    field->attributes = attributes;
    field->staticAddress = staticAddress;
    m_Class->fields.push_back(field);
    m_LastMemberAttributes = &field->customAttributes;
    m_LastField = field;
    // Static fields take no room in an instance, so they count neither towards its size nor
    // towards its references.
    if ((attributes & kFieldStatic) == 0)
    {
        m_CoveredValueBytes += size;
        m_ValueFieldWithReferences |= isReference;
    }
}

void ClassRecordReader::Literal(const char* name, int64_t value, ClassGetter type)
{
    FieldInfo* field = NewFieldRecord();
    field->name = InternName(name);
    field->parent = m_Class;
    field->type = type;
    field->offset = -1;
    // A literal has no storage: its offset is -1 and its value sits in the constant. Being marked
    // static keeps it out of the reference search in Finish.
    field->attributes = kFieldPublic | kFieldStatic | kFieldLiteral | kFieldHasDefault;
    field->constant = value;
    m_Class->fields.push_back(field);
    m_LastMemberAttributes = &field->customAttributes;
}

// Copies the prototype into a lasting record, then sets the name and the owner. The new record
// becomes the target of the attribute, slot, override and access lines that follow.
MethodInfo* ClassRecordReader::AddMethod(const MethodInfo& prototype)
{
    MethodInfo* method = NewMethodRecord();
    *method = prototype;
    method->name = InternName(prototype.name);
    method->klass = m_Class;
    m_Class->methods.push_back(method);
    m_LastMemberAttributes = &method->customAttributes;
    m_LastMethod = method;
    return method;
}

// Files an instance under the open definition with the same name, arity and parameter count,
// creating that definition when the first instance arrives. Two instances of a one-argument method
// with equal parameter counts thus share a definition. An instance is reached through its
// definition's list and is not added to the class's methods.
void ClassRecordReader::GenericMethodInstance(const MethodInfo& prototype, const ClassGetter* arguments, int count)
{
    const char* name = InternName(prototype.name);
    MethodInfo* definition = nullptr;
    for (MethodInfo* method : m_Class->methods)
    {
        // Comparing names by address works because both were interned, here and in AddMethod.
        if (method->IsGenericDefinition() && method->name == name && method->genericArity == count &&
            method->parameterCount == prototype.parameterCount)
        {
            definition = method;
            break;
        }
    }
    if (definition == nullptr)
    {
        // The definition borrows the first instance's description but must never run, so its
        // thunks are cleared and its invoker raises an error.
        MethodInfo open = prototype;
        open.flags |= kMethodGenericDefinition;
        open.genericArity = static_cast<uint8_t>(count);
        open.invoker = [](const MethodInfo* m, void*, Ro2DedObject**) -> Ro2DedObject*
        {
            std::string message = std::string("Cannot invoke the open generic method ") + m->name;
            RaiseInvalidOperationException(message.c_str());
        };
        open.thunk = nullptr;
        open.objectThunk = nullptr;
        definition = AddMethod(open);
    }
    if (definition->generic == nullptr)
        definition->generic = GcNewUncollectable<MethodGenericRecord>();
    MethodInfo* instance = NewMethodRecord();
    *instance = prototype;
    instance->name = name;
    instance->klass = m_Class;
    instance->flags |= kMethodGenericInstance;
    instance->genericArity = static_cast<uint8_t>(count);
    instance->generic = GcNewUncollectable<MethodGenericRecord>();
    instance->generic->definition = definition;
    // Keeps the caller's array without copying it, so that array must live as long as the record.
    instance->generic->arguments = arguments;
    definition->generic->instances.push_back(instance);
    m_LastMemberAttributes = &instance->customAttributes;
}

void ClassRecordReader::OpensSlot(VirtualSlotBase& slot, const char* name, const void* signature)
{
    MethodInfo* method = m_LastMethod;
    slot.owner = m_Class;
    slot.name = InternName(name);
    slot.signature = signature;
    slot.isInterface = m_Class->IsInterface();
    // Interface slots are numbered from zero within the interface and need no parent, so the index
    // can be settled now: after slots 0 and 1 comes 2. A class slot has to wait for Finish, where
    // the size of the inherited vtable is known.
    if (slot.isInterface)
    {
        int32_t index = 0;
        for (const PendingVirtual& pending : m_Virtuals)
            index = pending.slot->index + 1 > index ? pending.slot->index + 1 : index;
        slot.index = index;
        method->slot = index;
    }
    // One abstract method makes the whole class abstract, which also stops DefaultConstructor from
    // adding a constructor.
    if (method != nullptr && (method->flags & kMethodAbstract) != 0)
        m_Class->flags |= kClassAbstract;
    m_Virtuals.push_back(PendingVirtual{&slot, method});
}

// Adds a parameterless constructor unless one is already there, looking just at what has been read
// so far; declared constructors and abstract methods must therefore come earlier. A constructor
// with parameters does not prevent it.
void ClassRecordReader::DefaultConstructor(Invoker invoker)
{
    if ((m_Class->flags & (kClassAbstract | kClassInterface)) != 0)
        return;
    for (const MethodInfo* method : m_Class->methods)
    {
        if (strcmp(method->name, ".ctor") == 0 && method->parameterCount == 0)
            return;
    }
    MethodInfo method{};
    method.name = ".ctor";
    method.flags = kMethodConstructor;
    method.slot = -1;
    method.invoker = invoker;
    AddMethod(method);
}

// Supplies the parent when none was stated: the enum base, the value type base or System.Object.
// Enums are tested before value types so that they get their own base. Interfaces and open generic
// definitions keep no parent.
void ClassRecordReader::EnsureParent()
{
    if (m_ParentSet || m_Class->IsInterface() || m_Class->IsGenericDefinition())
        return;
    RuntimeClass* parent;
    if (m_Class->IsEnum())
        parent = GetEnumClass();
    else if (m_Class->IsValueType())
        parent = ClassOf<System::ValueType>();
    else
        parent = ClassOf<System::Object>();
    // System.Object itself (its own lookup gives the record in the making).
    if (parent != m_Class)
        m_Class->parent = parent;
}

void ClassRecordReader::AddInterfaceBlock(RuntimeClass* itf)
{
    // A block inherited from the parent, or reached by a second path through the interfaces, is
    // kept as it is. An inherited block therefore still holds the parent's implementations.
    if (FindInterfaceOffset(m_Class, itf) >= 0)
        return;
    int32_t offset = static_cast<int32_t>(m_Class->vtable.size());
    m_Class->interfaceOffsets.push_back(InterfaceOffset{itf, offset});
    // The block's size is the highest slot plus one. With five entries in the vtable and an
    // interface using slots 0 to 2, the block starts at 5 and the table grows to 8.
    int32_t count = 0;
    for (const MethodInfo* method : itf->methods)
    {
        if (method->IsVirtual() && method->slot + 1 > count)
            count = method->slot + 1;
    }
    m_Class->vtable.resize(m_Class->vtable.size() + count, VTableEntry{nullptr, nullptr});
    // Until an override arrives, an entry names the interface's own method and has no code
    // pointer.
    for (const MethodInfo* method : itf->methods)
    {
        if (method->IsVirtual() && method->slot >= 0)
            m_Class->vtable[offset + method->slot].method = method;
    }
    for (RuntimeClass* extended : itf->interfaces)
        AddInterfaceBlock(extended);
}

// The getter of an enum's underlying integer type: its value__ field is
// typed like any other field.
ClassGetter UnderlyingTypeGetter(RuntimeClass* underlying)
{
    // A field's type is stored as a getter function, so the class has to be matched back to the
    // getter that returns it. Null or an unlisted class falls back to int32_t.
    const ClassGetter candidates[] = {&ClassOf<int8_t>,  &ClassOf<uint8_t>,  &ClassOf<int16_t>, &ClassOf<uint16_t>,
                                      &ClassOf<int32_t>, &ClassOf<uint32_t>, &ClassOf<int64_t>, &ClassOf<uint64_t>};
    for (ClassGetter getter : candidates)
    {
        if (underlying != nullptr && getter() == underlying)
            return getter;
    }
    return &ClassOf<int32_t>;
}

// Settles everything that depends on the whole registration. It must run once, since a second run
// would append the new slots and enum field again, and the parent's record must already be
// complete because its tables are copied.
void ClassRecordReader::Finish()
{
    RuntimeClass* klass = m_Class;
    EnsureParent();
    RuntimeClass* parent = klass->parent;

    if (parent != nullptr)
    {
        klass->depth = static_cast<uint16_t>(parent->depth + 1);
        // These are copies, so overrides made below change this class's vtable and leave the
        // parent's alone.
        klass->hierarchy = parent->hierarchy;
        klass->vtable = parent->vtable;
        klass->interfaceOffsets = parent->interfaceOffsets;
        klass->slotAliases = parent->slotAliases;
        if ((parent->flags & kClassHasFinalizer) != 0)
            klass->flags |= kClassHasFinalizer;
    }
    klass->hierarchy.push_back(klass);

    if (klass->IsEnum())
    {
        FieldInfo* value = NewFieldRecord();
        value->name = "value__";
        value->parent = klass;
        value->type = UnderlyingTypeGetter(klass->elementClass);
        value->offset = kObjectHeaderSize;
        value->attributes = 0x0606; // public, special name, runtime special name
        // Placed first, ahead of the enum's literals.
        klass->fields.insert(klass->fields.begin(), value);
    }

    // New virtual slots of a class follow the inherited ones.
    if (!klass->IsInterface())
    {
        for (const PendingVirtual& pending : m_Virtuals)
        {
            // The current size is the next free index: with four inherited entries the first new
            // slot becomes 4. The index is also written to the shared slot object, where overrides
            // in derived classes find it.
            int32_t index = static_cast<int32_t>(klass->vtable.size());
            pending.slot->index = index;
            pending.method->slot = index;
            bool isAbstract = (pending.method->flags & kMethodAbstract) != 0;
            // An abstract method gets its entry but no code pointer.
            klass->vtable.push_back(VTableEntry{isAbstract ? nullptr : pending.method->objectThunk, pending.method});
        }
        for (RuntimeClass* itf : klass->interfaces)
            AddInterfaceBlock(itf);
    }

    // Runs after the new slots and interface blocks, so a class can override entries it has only
    // just gained. A refused override is logged and leaves its entry unchanged.
    for (const PendingOverride& pending : m_Overrides)
    {
        const VirtualSlotBase& slot = *pending.slot;
        if (slot.owner == nullptr || slot.index < 0)
        {
            LogDefinitionError(klass, "overrides a slot whose class is not defined: ", pending.method->name);
            continue;
        }
        int32_t index = slot.index;
        if (slot.isInterface)
        {
            int32_t offset = FindInterfaceOffset(klass, slot.owner);
            if (offset < 0)
            {
                LogDefinitionError(klass,
                                   "overrides a method of an interface it does not implement: ", slot.owner->name);
                continue;
            }
            // Interface indices count from the start of the block, so slot 1 of a block at 6 is
            // entry 7.
            index += offset;
        }
        else if (!IsSubclassOf(klass, slot.owner))
        {
            LogDefinitionError(klass, "overrides a method of a class it does not derive from: ", slot.owner->name);
            continue;
        }
        pending.method->slot = index;
        klass->vtable[index] = VTableEntry{pending.method->objectThunk, pending.method};
    }

    for (const PendingAlias& pending : m_Aliases)
    {
        int32_t offset = FindInterfaceOffset(klass, pending.itfSlot->owner);
        if (offset < 0 || pending.classSlot->index < 0 || pending.classSlot->isInterface)
        {
            LogDefinitionError(klass, "maps an interface method it cannot: ", pending.itfSlot->name);
            continue;
        }
        // Recorded as a pair of vtable indices, so a derived class can inherit the alias and apply
        // it to its own table.
        klass->slotAliases.push_back(SlotAlias{offset + pending.itfSlot->index, pending.classSlot->index});
    }
    // Copying comes after the overrides and includes inherited aliases. When a derived class
    // overrides the class slot, the interface entry then follows; otherwise interface calls would
    // still reach the parent's method.
    for (const SlotAlias& alias : klass->slotAliases)
        klass->vtable[alias.entry] = klass->vtable[alias.classSlot];

    // The entry counts as a finalizer only if its method belongs to a class that has a parent, so
    // merely inheriting the root class's own method does not set the flag.
    int32_t finalizeSlot = System::Object::FinalizeSlot.index;
    if (finalizeSlot >= 0 && finalizeSlot < static_cast<int32_t>(klass->vtable.size()) &&
        klass->vtable[finalizeSlot].method != nullptr && klass->vtable[finalizeSlot].method->klass->parent != nullptr)
        klass->flags |= kClassHasFinalizer;

    // Which instances the collector must scan.
    bool hasReferences;
    // Strings, primitives and enums hold no references, and other reference types are scanned
    // regardless of their fields. Just the remaining value types need a closer look.
    if ((klass->flags & (kClassString | kClassPrimitive | kClassEnum)) != 0)
        hasReferences = false;
    else if (!klass->IsValueType())
        hasReferences = true;
    else
    {
        // Bytes that no field accounts for are assumed to hold a reference: fields adding up to 12
        // in a value of 16 cause scanning, even if the gap is padding. Scanning too much costs
        // time, but missing a reference could let a live object be collected.
        hasReferences = m_ValueFieldWithReferences || m_CoveredValueBytes < klass->valueSize;
        for (const FieldInfo* field : klass->fields)
        {
            if ((field->attributes & kFieldStatic) != 0 || field->type == nullptr)
                continue;
            // A nested value type passes on its own need for scanning. Asking for its class can
            // cause that class to be defined while this one is still unfinished.
            RuntimeClass* fieldClass = field->type();
            if (fieldClass != nullptr && fieldClass->IsValueType() && fieldClass->HasReferences())
                hasReferences = true;
        }
    }
    if (hasReferences)
        klass->flags |= kClassHasReferences;

    klass->fullName = InternName(ComputeFullName(klass).c_str());
}
} // namespace

// The reader lives for this one call; what must last is in the class record, the member records
// and the slot objects the registration passed in.
void ReadClassRecord(RuntimeClass* klass, detail::DescribeFunction describe)
{
    ClassRecordReader reader(klass);
    describe(reader);
    reader.Finish();
}
} // namespace ro2ded
