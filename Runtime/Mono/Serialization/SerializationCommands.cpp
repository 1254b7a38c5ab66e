/*
 * Turns a managed class into flat lists of serialization commands, one list per backend key, and
 * runs such a list against an object. Providers must be registered before the first list is built,
 * because a key without a provider is skipped. A walk visits base classes first, filters each
 * field, then picks an array, handler or nested-class command for it; the commands of a nested
 * class directly follow their owner, which records how many there are. The lists of a class share
 * one cache, built on first request and published atomically in its script cache. The accessor at
 * the end gives commands one way to read and replace the items of an array field or a list field.
 */
#include "Runtime/Mono/Serialization/SerializationCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/StoredFieldRules.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace SerializationCommandsDetail
{
const char* const kEngineNamespace = "DazazEngine";

// The slot index is the backend id, and an id nobody registered holds null. As a function-local
// static the registry is constructed on first use, so it exists for callers that run during static
// initialization too.
dynamic_array<SerializationCommandProvider*>& ProviderRegistry()
{
    static dynamic_array<SerializationCommandProvider*> registry;
    return registry;
}

// Extra builders that run after the built-in keys each time a cache is created.
std::vector<SerializationCommandBuilder>& BuilderRegistry()
{
    static std::vector<SerializationCommandBuilder> builders;
    return builders;
}

// A null on either side counts as "not derived", so callers can pass a class that was not found
// without testing it first.
bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return klass != nullptr && parent != nullptr && ro2ded::IsSubclassOf(klass, parent);
}

// The field record holds a function that yields the class, so the class is resolved by a call at
// the time of asking.
ScriptingClassPtr FieldClass(ScriptingFieldPtr field)
{
    return field->type != nullptr ? field->type() : nullptr;
}

// The element class of an array or generic-list class.
ScriptingClassPtr ElementClassOf(ScriptingClassPtr klass)
{
    // Needs a non-null class. A list has no element class of its own here: it is taken from its
    // items array, so a list of Foo holds a Foo[] and yields Foo. Null comes back when the items
    // field or its class is not found.
    if (klass->IsArray())
        return klass->elementClass;
    ScriptingFieldPtr items = GetGenericListItemsField(klass);
    ScriptingClassPtr itemsClass = items != nullptr ? FieldClass(items) : nullptr;
    return itemsClass != nullptr ? itemsClass->elementClass : nullptr;
}

void FillCommandFromField(SerializationCommandData& data, const ManagedFieldDescriptor& descriptor)
{
    // Clears what an earlier use left behind, so callers must set execute data such as the
    // handler, the element class and extra meta flags after this call, not before it.
    data = SerializationCommandData{};
    data.field = descriptor.field;
    data.name = descriptor.name;
    data.typeName = descriptor.fieldClass != nullptr ? descriptor.fieldClass->name : "";
    data.declaredClass = descriptor.fieldClass;
    data.declaredTypeCode = descriptor.typeCode;
    data.offset = descriptor.field->offset;
    data.isValueType = descriptor.fieldClass != nullptr && descriptor.fieldClass->IsValueType();
    data.metaFlags = static_cast<UInt32>(descriptor.metaFlags);
    // The registration's rule, kept in the field's record; else one declared
    // by name.
    if (descriptor.field != nullptr && descriptor.field->storedRule != nullptr)
        data.storedRule = descriptor.field->storedRule;
    else if (descriptor.field != nullptr && descriptor.field->parent != nullptr)
        data.storedRule = FindStoredFieldRule(descriptor.field->parent->name, descriptor.field->name);
}

// Follows the parent links from the refused field outwards. For a field at depth 8 with an
// unbroken chain the lines are numbered 8, 7 and so on down to 0, which are the depths. The chain
// stops early at a field inherited from a base class, since bases are walked with a null parent.
void LogDepthWarning(const ManagedFieldDescriptor& descriptor)
{
    core::string hierarchy;
    int number = 8;
    for (const ManagedFieldDescriptor* d = &descriptor; d != nullptr; d = d->parent, --number)
    {
        char line[32];
        std::snprintf(line, sizeof(line), "%i: ", number);
        hierarchy += line;
        hierarchy += GetManagedFieldPathName(*d);
        hierarchy += "\n";
    }
    const core::string path = GetManagedFieldPathName(descriptor);
    core::string message("Serialization depth limit 7 exceeded at '");
    message += path;
    message += "'. There may be an object composition cycle in one or more of your serialized classes.\n\n"
               "Serialization hierarchy:\n";
    message += hierarchy;
    // Looks for the script whose class declares the field, so that the log entry can refer to it.
    // The search is limited to the main thread and to objects already loaded; otherwise the
    // context stays 0.
    InstanceID context = 0;
    ScriptingManager* manager = GetScriptingManager();
    if (manager != nullptr && Thread::CurrentThreadIsMainThread())
    {
        for (InstanceID id : manager->GetScripts())
        {
            MonoScript* script = dynamic_cast<MonoScript*>(FindObjectFromInstanceID(id, kFindObjectDontLoad));
            if (script != nullptr && GetMonoScriptClass(*script) == descriptor.field->parent)
            {
                context = id;
                break;
            }
        }
    }
    LogMessage(message.c_str(), 0, "", 0, kLogModeScriptingWarning, context);
}

// Adds nothing when the class does not implement the callback interface. The command is added for
// every backend, references-only walks included, and its isBefore and isAfter flags tell the
// provider's callback command which of the two moments it stands for.
void AddCallbackCommand(const CommandBuildContext& context, SerializationCommandList& list, bool isAfter)
{
    const CoreScriptingClasses& core = *context.coreClasses;
    if (core.iSerializationCallbackReceiver == nullptr ||
        !ro2ded::IsSubclassOf(context.klass, core.iSerializationCallbackReceiver))
        return;
    const ScriptingMethodPtr itfMethod = isAfter ? core.iSerializationCallbackReceiver_OnAfterDeserialize
                                                 : core.iSerializationCallbackReceiver_OnBeforeSerialize;
    if (itfMethod.IsNull())
        return;
    // Resolves the interface method to this class's implementation while the list is built, so the
    // command carries a concrete method. The lookup starts at the class the walk began with, hence
    // an override in a derived class is chosen over one in its base.
    const ro2ded::MethodInfo* implementation = ro2ded::GetVirtualMethod(context.klass, itfMethod.method);
    if (implementation == nullptr)
        return;
    SerializationCommand command{};
    command.execute = context.provider->callbackCommand;
    command.data.method = ScriptingMethodPtr(implementation);
    command.data.isBefore = isAfter ? 0 : 1;
    command.data.isAfter = isAfter ? 1 : 0;
    AppendSerializationCommand(list, command);
}

// Appends the owning command and then walks a class into the commands after
// it, which become its children: built in place, they need no list of their
// own to be copied from. Nothing when a references-only list finds no child.
void AppendWithChildren(const CommandBuildContext& context, SerializationCommand command, ScriptingClassPtr childClass,
                        const ManagedFieldDescriptor& childParent, SerializationCommandList& list)
{
    // An index is kept rather than a reference, because appending children can grow the list and
    // move its commands in memory.
    const size_t owner = list.commands.size();
    AppendSerializationCommand(list, command);
    CommandBuildContext childContext = context;
    childContext.klass = childClass;
    // An array element's descriptor was already given depth + 1 by AddFieldCommands, and its set
    // elementClass marks that. A nested class field at depth 2 and an array field at depth 2
    // therefore both give children at depth 3.
    childContext.depth = childParent.depth + (childParent.elementClass != nullptr ? 0 : 1);
    BuildSerializationCommands(childContext, &childParent, list);
    // Counts all descendants, not just direct children, so the owner's whole block can be skipped
    // in one step. With the owner at index 4 and 9 commands in the list, the count is 9 - 4 - 1 =
    // 4.
    const size_t childCount = list.commands.size() - owner - 1;
    // With no children the owner is the last command, so pop_back removes exactly that one.
    // Callback commands count as children: a nested class that receives callbacks keeps its owner
    // even if it holds no references.
    if (context.key.referencesOnly && childCount == 0)
    {
        list.commands.pop_back();
        return;
    }
    list.commands[owner].data.childCount = static_cast<SInt32>(childCount);
}
} // namespace SerializationCommandsDetail

// The order of the tests decides the result. A generic struct is reported as a generic instance,
// because that test comes before the value type test; null gives 0.
SInt32 GetManagedTypeCode(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return 0;
    // Arrays of more than one dimension get a different code, which makes IsManagedArrayOrList
    // refuse them.
    if (klass->IsArray())
        return klass->rank == 1 ? kManagedTypeArray : 20;
    if ((klass->flags & ro2ded::kClassString) != 0)
        return kManagedTypeString;
    if (klass->IsGenericInstance())
        return kManagedTypeGenericInstance;
    // The flag alone is not enough: the class must also be in the System namespace and match a
    // name in the table, so System.Int32 gives 8. A primitive that matches no entry falls through
    // to the value type or class code.
    if ((klass->flags & ro2ded::kClassPrimitive) != 0 && klass->namespaze != nullptr &&
        std::strcmp(klass->namespaze, "System") == 0)
    {
        static const struct
        {
            const char* name;
            SInt32 code;
        } kPrimitives[] = {{"Boolean", 2}, {"Char", 3},    {"SByte", 4},   {"Byte", 5},    {"Int16", 6},
                           {"UInt16", 7},  {"Int32", 8},   {"UInt32", 9},  {"Int64", 10},  {"UInt64", 11},
                           {"Single", 12}, {"Double", 13}, {"IntPtr", 24}, {"UIntPtr", 25}};
        for (const auto& entry : kPrimitives)
            if (std::strcmp(klass->name, entry.name) == 0)
                return entry.code;
    }
    return klass->IsValueType() ? kManagedTypeValueType : kManagedTypeClass;
}

// Keeps the pointer without taking ownership, so the provider must outlive its registration. A
// second registration for the same id replaces the first.
void RegisterSerializationCommandProvider(UInt8 backendId, SerializationCommandProvider* provider)
{
    dynamic_array<SerializationCommandProvider*>& registry = SerializationCommandsDetail::ProviderRegistry();
    if (registry.size() <= backendId)
    {
        // The resize leaves new slots with undefined contents, and lookups rely on null for "not
        // registered". Registering id 5 in a registry of size 2 grows it to 6 and clears slots 2
        // to 5 before slot 5 is filled.
        const size_t old = registry.size();
        registry.resize_uninitialized(backendId + 1);
        for (size_t i = old; i < registry.size(); ++i)
            registry[i] = nullptr;
    }
    registry[backendId] = provider;
}

// An id beyond the registry and an empty slot both give null. The referencesOnly part of the key
// plays no role here; it is applied later, while commands are chosen.
const SerializationCommandProvider* GetSerializationCommandProvider(SerializationCommandKey key)
{
    const dynamic_array<SerializationCommandProvider*>& registry = SerializationCommandsDetail::ProviderRegistry();
    return key.backend < registry.size() ? registry[key.backend] : nullptr;
}

void RegisterSerializationCommandProviders()
{
    static const UInt8 kOrder[] = {kBinaryReadBackend,    kSwappedBinaryReadBackend, kBinaryWriteBackend,
                                   kTypeTreeBuildBackend, kPPtrRemapBackend,         kTypeTreeReadBackend};
    // Static storage, since the registry keeps pointers to these entries. Its size and the loop
    // bound must both match the number of ids in kOrder.
    static SerializationCommandProvider providers[6];
    for (int i = 0; i < 6; ++i)
    {
        providers[i] = SerializationCommandProvider();
        FillSerializationCommandProvider(kOrder[i], providers[i]);
        RegisterSerializationCommandProvider(kOrder[i], &providers[i]);
    }
}

bool IsManagedArrayOrList(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    return GetManagedTypeCode(klass) == kManagedTypeArray || IsGenericListClass(klass);
}

// Decides whether a field's class may be taken apart into its own fields. It is asked for nested
// classes and array elements, not for base classes, so an abstract base still contributes its
// fields.
bool IsSerializableManagedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (klass->flags & ro2ded::kClassSerializable) == 0)
        return false;
    if (klass->IsAbstract() || klass->IsInterface() || klass->IsGenericDefinition())
        return false;
    // Core library classes are refused even when flagged serializable. The class must also come
    // from an assembly the scripting manager knows, so without a manager nothing passes.
    if (klass->image == nullptr || klass->image == ro2ded::GetCorlib())
        return false;
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr && GetAssemblyIndex(*manager, klass->image) >= 0;
}

// Tries, in order, the underlying type of an enum, an exact class match, and the shared handler
// for classes derived from the engine object. The result points into the provider, and null means
// that no handler applies.
const SerializationTypeHandler* FindTypeHandler(const SerializationCommandProvider& provider, ScriptingClassPtr klass,
                                                ScriptingFieldPtr field, const CoreScriptingClasses& coreClasses)
{
    if (klass == nullptr)
        return nullptr;
    if (klass->IsEnum())
    {
        // For an enum, elementClass is the underlying integer type. The 64-bit ones are reported
        // and get no handler; the others go on as that integer, so an enum over Byte finds the
        // handler for Byte.
        ScriptingClassPtr underlying = klass->elementClass;
        const SInt32 code = GetManagedTypeCode(underlying);
        if (code == kManagedTypeInt64 || code == kManagedTypeUInt64)
        {
            core::string message("Unsupported enum type '");
            message += klass->name;
            message += "' used for field '";
            message += field != nullptr ? field->name : "";
            message += "' in class '";
            message += field != nullptr && field->parent != nullptr ? field->parent->name : "";
            message += "'";
            LogMessage(message.c_str(), 0, "", 0, kLogModeError, 0);
            return nullptr;
        }
        klass = underlying;
    }
    // The exact match comes before the object reference rule, so a class with its own handler is
    // not treated as a plain reference.
    for (const SerializationTypeHandler& handler : provider.typeHandlers)
        if (handler.managedClass != nullptr && handler.managedClass == klass)
            return &handler;
    if (GetManagedTypeCode(klass) == kManagedTypeClass &&
        SerializationCommandsDetail::DerivesFrom(klass, coreClasses.object))
        return &provider.objectReferenceHandler;
    return nullptr;
}

// Builds names such as Game::Unit.hp, or Unit.hp for a class without a namespace. The class is the
// one that declares the field, so an inherited field shows its base.
core::string GetManagedFieldPathName(const ManagedFieldDescriptor& descriptor)
{
    ScriptingClassPtr declaring = descriptor.field->parent;
    core::string path;
    if (declaring->namespaze != nullptr && declaring->namespaze[0] != '\0')
    {
        path += declaring->namespaze;
        path += "::";
    }
    path += declaring->name;
    path += ".";
    path += descriptor.name;
    return path;
}

// Exclusions are tested first and visibility last, so a public field can still be refused, and a
// serialize attribute cannot bring back a static, read-only or non-serialized one. It may log and
// set depthError on the list as a side effect.
bool IsManagedFieldSerialized(SerializationCommandList& list, ScriptingClassPtr declaringClass, SInt32 depth,
                              ManagedFieldDescriptor& descriptor, const CoreScriptingClasses& coreClasses)
{
    using namespace SerializationCommandsDetail;
    descriptor.metaFlags = 0;
    if ((descriptor.attributes & (ro2ded::kFieldStatic | ro2ded::kFieldInitOnly | ro2ded::kFieldNotSerialized)) != 0)
        return false;
    if (IsGenericDictionaryClass(descriptor.fieldClass))
        return false;
    if (descriptor.typeCode == kManagedTypeClass)
    {
        if (DerivesFrom(descriptor.type, GetCommonScriptingClasses().multicastDelegate) ||
            (descriptor.type->flags & ro2ded::kClassDelegate) != 0)
            return false;
        // A class with a field of its own type would be expanded without end, so Node.next of type
        // Node is dropped unless Node is an engine object, which is stored as a reference. Longer
        // cycles, such as A to B to A, are ended by the depth test below.
        if (declaringClass == descriptor.fieldClass && !DerivesFrom(descriptor.fieldClass, coreClasses.object))
            return false;
    }
    // At depth 8 fields of class type and arrays or lists are refused, engine object references
    // among them. Numbers, strings and structs are still accepted there.
    if (depth >= 8 && (descriptor.typeCode == kManagedTypeClass || IsManagedArrayOrList(descriptor.fieldClass)))
    {
        // One warning per cache build: BuildSerializationCommandsForKey starts each list with the
        // error state of the keys before it.
        if (list.depthError == 0)
        {
            LogDepthWarning(descriptor);
            list.depthError = 1;
        }
        return false;
    }
    if (std::strchr(descriptor.name, '.') != nullptr)
        return false;
    // Public fields need no attribute. For the rest, either the class being walked carries the
    // attribute that opens its private fields, or the field itself carries the serialize
    // attribute.
    if ((descriptor.attributes & ro2ded::kFieldAccessMask) == ro2ded::kFieldPublic)
        return true;
    if (coreClasses.serializePrivateVariables != nullptr &&
        ro2ded::HasCustomAttribute(declaringClass, coreClasses.serializePrivateVariables))
        return true;
    return coreClasses.serializeField != nullptr &&
           ro2ded::HasCustomAttribute(descriptor.field->customAttributes, coreClasses.serializeField);
}

namespace SerializationCommandsDetail
{
// The names are kept for the whole run: the former-name table holds them.
const char* InternName(const core::string& name)
{
    // Set nodes do not move when others are inserted, so a returned pointer stays valid as the set
    // grows. The set is allocated and not deleted, which keeps the pointers usable during static
    // destruction too; equal names share one entry.
    static std::set<std::string>* names = new std::set<std::string>();
    return names->insert(std::string(name.c_str())).first->c_str();
}

// A field's former stored names (its FormerlySerializedAs attributes) are
// read as its current name, under the class that starts the walk and the
// class that declares the field.
void RegisterFormerNames(ScriptingFieldPtr field, ScriptingClassPtr declaringClass, ScriptingClassPtr startClass,
                         const CoreScriptingClasses& coreClasses)
{
    ScriptingClassPtr attributeClass = coreClasses.formerlySerializedAsAttribute;
    if (attributeClass == nullptr || field->customAttributes.empty())
        return;
    const ro2ded::FieldInfo* oldName = ro2ded::FindField(attributeClass, "m_oldName");
    if (oldName == nullptr || oldName->offset < 0)
        return;
    for (ro2ded::CustomAttribute& attribute : field->customAttributes)
    {
        if (attribute.klass == nullptr || attribute.klass() != attributeClass)
            continue;
        // The attribute object is created on first need and kept in the field's record, so later
        // walks over the same field reuse it.
        if (attribute.instance == nullptr && attribute.create != nullptr)
            attribute.instance = attribute.create();
        if (attribute.instance == nullptr)
            continue;
        // Reads the string straight from the attribute object's memory at the field's offset; this
        // is why a missing field or a negative offset ends the function above.
        ScriptingStringPtr text =
            *reinterpret_cast<ScriptingStringPtr*>(reinterpret_cast<char*>(attribute.instance) + oldName->offset);
        if (text == nullptr)
            continue;
        const char* former = InternName(ScriptingStringToCoreString(text));
        RegisterRenamedField(declaringClass->name, former, field->name);
        // If Base declares speed, formerly velocity, and the walk starts at Derived, the rename is
        // registered under both class names. When the two are the same class one entry is enough.
        if (startClass != nullptr && startClass != declaringClass)
            RegisterRenamedField(startClass->name, former, field->name);
    }
}
} // namespace SerializationCommandsDetail

// Fills the descriptor before the filter runs, because the filter reads its type code, attributes
// and name, and the depth warning follows its parent. A false result means the field gets no
// command, and its former names are not registered.
bool InitManagedFieldDescriptor(ManagedFieldDescriptor& descriptor, const ManagedFieldDescriptor* parent,
                                ScriptingFieldPtr field, ScriptingClassPtr declaringClass,
                                const CommandBuildContext& context, SerializationCommandList& list)
{
    descriptor = ManagedFieldDescriptor{};
    descriptor.field = field;
    descriptor.type = SerializationCommandsDetail::FieldClass(field);
    descriptor.fieldClass = descriptor.type;
    descriptor.typeCode = GetManagedTypeCode(descriptor.type);
    descriptor.attributes = field->attributes;
    descriptor.name = field->name;
    descriptor.key = context.key;
    descriptor.depth = context.depth;
    descriptor.coreClasses = context.coreClasses;
    // Borrowed from a caller further up the walk, whose descriptor lives on the stack; a
    // descriptor must not be kept after the walk ends.
    descriptor.parent = parent;
    if (descriptor.type == nullptr)
        return false;
    if (!IsManagedFieldSerialized(list, declaringClass, descriptor.depth, descriptor, *context.coreClasses))
        return false;
    SerializationCommandsDetail::RegisterFormerNames(field, declaringClass, context.startClass, *context.coreClasses);
    return true;
}

// Tries an array or list first, then a type handler, then a nested class. A field that fits none
// of them is left out without a message.
void AddFieldCommands(const CommandBuildContext& context, const ManagedFieldDescriptor& descriptor,
                      SerializationCommandList& list)
{
    using namespace SerializationCommandsDetail;
    const SerializationCommandProvider& provider = *context.provider;
    const CoreScriptingClasses& core = *context.coreClasses;
    const bool referencesOnly = context.key.referencesOnly != 0;

    if (IsManagedArrayOrList(descriptor.fieldClass))
    {
        // The copy stands for one element. Setting its elementClass also tells AppendWithChildren
        // that the extra depth level is already counted.
        ManagedFieldDescriptor element = descriptor;
        element.elementClass = ElementClassOf(descriptor.fieldClass);
        element.depth = descriptor.depth + 1;
        if (element.elementClass == nullptr)
            return;
        SerializationCommand command{};
        FillCommandFromField(command.data, descriptor);
        command.execute = provider.arrayCommand;
        command.data.elementClass = element.elementClass;
        command.data.elementTypeCode = GetManagedTypeCode(element.elementClass);
        if (const SerializationTypeHandler* handler =
                FindTypeHandler(provider, element.elementClass, descriptor.field, core))
        {
            // A handler that cannot do arrays, or holds no references in a references-only walk,
            // drops the field here; it does not fall back to a nested walk.
            command.data.metaFlags |= handler->metaFlags;
            if (handler->array == nullptr || (referencesOnly && handler->holdsReferences != 1))
                return;
            command.data.handler = handler->array;
            AppendSerializationCommand(list, command);
            return;
        }
        // Elements without a handler must be serializable structs or classes. An array of arrays
        // has neither code and adds nothing.
        const SInt32 code = command.data.elementTypeCode;
        if ((code == kManagedTypeValueType || code == kManagedTypeClass) &&
            IsSerializableManagedClass(element.elementClass))
        {
            // The commands appended after this one describe a single element, not the whole array.
            command.data.handler = provider.nestedArrayElementsHandler;
            command.data.elementClassName = element.elementClass->name;
            AppendWithChildren(context, command, element.elementClass, element, list);
        }
        return;
    }

    // Tested before the nested case, so a type with its own handler is written by that handler
    // rather than field by field.
    if (const SerializationTypeHandler* handler =
            FindTypeHandler(provider, descriptor.fieldClass, descriptor.field, core))
    {
        if (handler->single == nullptr || (referencesOnly && handler->holdsReferences != 1))
            return;
        SerializationCommand command{};
        FillCommandFromField(command.data, descriptor);
        command.execute = handler->single;
        command.data.metaFlags |= handler->metaFlags;
        command.data.elementClass = descriptor.fieldClass;
        command.data.elementTypeCode = descriptor.typeCode;
        AppendSerializationCommand(list, command);
        return;
    }

    // Generic instances have their own type code and are not expanded, apart from those whose
    // class name equals that of exposedReference_1. These must still pass
    // IsSerializableManagedClass.
    bool nested = descriptor.typeCode == kManagedTypeValueType || descriptor.typeCode == kManagedTypeClass;
    if (descriptor.typeCode == kManagedTypeGenericInstance && core.exposedReference_1 != nullptr &&
        std::strcmp(core.exposedReference_1->name, descriptor.fieldClass->name) == 0)
        nested = true;
    if (!nested || !IsSerializableManagedClass(descriptor.fieldClass))
        return;
    SerializationCommand command{};
    FillCommandFromField(command.data, descriptor);
    command.execute = provider.nestedClassCommand;
    command.data.elementClass = descriptor.fieldClass;
    command.data.elementTypeCode = descriptor.typeCode;
    AppendWithChildren(context, command, descriptor.fieldClass, descriptor, list);
}

// For C derived from B derived from the MonoBehaviour class, the list holds the before callback,
// B's fields, C's fields and the after callback, in that order. Execution follows list order.
void BuildSerializationCommands(const CommandBuildContext& context, const ManagedFieldDescriptor* parent,
                                SerializationCommandList& list, bool asBase)
{
    using namespace SerializationCommandsDetail;
    const CoreScriptingClasses& core = *context.coreClasses;
    ScriptingClassPtr klass = context.klass;
    // Callbacks belong to the class a walk starts from (the object's or a
    // nested class's), never to the bases walked for it.
    if (!asBase)
        AddCallbackCommand(context, list, false);
    ScriptingClassPtr base = klass->parent;
    // The recursion ends at the engine and system root classes, whose own fields are not
    // serialized through commands.
    if (base != nullptr && base != core.monoBehaviour && base != core.scriptableObject && base != core.object &&
        !IsGenericDictionaryClass(base) && base != GetCommonScriptingClasses().systemObject &&
        base != GetCommonScriptingClasses().valueType)
    {
        // The copied context keeps startClass and depth: base fields count as being on the same
        // level, and their former names are also registered under the starting class.
        CommandBuildContext baseContext = context;
        baseContext.klass = base;
        BuildSerializationCommands(baseContext, nullptr, list, true);
    }
    for (ScriptingFieldPtr field : klass->fields)
    {
        ManagedFieldDescriptor descriptor;
        if (InitManagedFieldDescriptor(descriptor, parent, field, klass, context, list))
            AddFieldCommands(context, descriptor, list);
    }
    if (!asBase)
        AddCallbackCommand(context, list, true);
}

void AppendSerializationCommand(SerializationCommandList& list, const SerializationCommand& command)
{
    list.commands.push_back(command);
}

// The caller owns the result and releases it with DestroySerializationCommandCache. A list can
// later be found just for the keys named here and those a registered builder adds; errorByte
// passes from one build to the next.
SerializationCommandCache* CreateSerializationCommandCache(ScriptingClassPtr klass, UInt8& errorByte)
{
    SerializationCommandCache* cache = new SerializationCommandCache();
    static const SerializationCommandKey kKeys[] = {{kBinaryReadBackend, 0},
                                                    {kBinaryWriteBackend, 0},
                                                    {kTypeTreeBuildBackend, 0},
                                                    {kPPtrRemapBackend, 1},
                                                    {kTypeTreeReadBackend, 0}};
    for (const SerializationCommandKey& key : kKeys)
        BuildSerializationCommandsForKey(key, klass, *cache, errorByte);
    // Works on a copy, so sorting leaves the registry alone, and a builder that registers or
    // unregisters another does not disturb the loop.
    std::vector<SerializationCommandBuilder> builders = SerializationCommandsDetail::BuilderRegistry();
    // Sorting by address makes the order independent of registration order. The cast to integers
    // is needed because comparing unrelated function pointers with < has no specified result.
    std::sort(builders.begin(), builders.end(),
              [](SerializationCommandBuilder a, SerializationCommandBuilder b)
              { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); });
    for (SerializationCommandBuilder builder : builders)
        builder(klass, *cache, errorByte);
    return cache;
}

// Pointers handed out by GetSerializationCommandList point into the cache and end with it. Null is
// accepted.
void DestroySerializationCommandCache(SerializationCommandCache* cache)
{
    delete cache;
}

void BuildSerializationCommandsForKey(SerializationCommandKey key, ScriptingClassPtr klass,
                                      SerializationCommandCache& cache, UInt8& errorByte)
{
    const SerializationCommandProvider* provider = GetSerializationCommandProvider(key);
    // With no provider or no free slot the cache and errorByte stay as they were, and a later
    // lookup of this key returns null.
    if (provider == nullptr || cache.count >= SerializationCommandCache::kSlotCount)
        return;
    // The class is given twice: once as the fixed start of the walk and once as the class being
    // visited, which changes for bases and nested classes. Depth starts at 0.
    CommandBuildContext context{klass, klass, &GetCoreScriptingClasses(), 0, key, provider};
    SerializationCommandList list;
    list.depthError = errorByte;
    BuildSerializationCommands(context, nullptr, list);
    SerializationCommandCache::Slot& slot = cache.slots[cache.count];
    slot.key = key;
    slot.commands = list.commands;
    ++cache.count;
    // Once set, the error stays set: an incoming 1 gives 1 even when this walk found nothing too
    // deep.
    errorByte = (errorByte == 1 || list.depthError == 1) ? 1 : 0;
}

// Affects caches created from now on, not those already built. A builder registered twice runs
// twice.
void RegisterSerializationCommandBuilder(SerializationCommandBuilder builder)
{
    SerializationCommandsDetail::BuilderRegistry().push_back(builder);
}

// Removes one registration per call, and returns false if there was none.
bool UnregisterSerializationCommandBuilder(SerializationCommandBuilder builder)
{
    std::vector<SerializationCommandBuilder>& builders = SerializationCommandsDetail::BuilderRegistry();
    auto it = std::find(builders.begin(), builders.end(), builder);
    if (it == builders.end())
        return false;
    builders.erase(it);
    return true;
}

// Returns null for a missing class or a key without a list. The returned list belongs to the
// cache, so callers must not free it.
const dynamic_array<SerializationCommand>* GetSerializationCommandList(MonoScriptCache* scriptCache,
                                                                       SerializationCommandKey key)
{
    if (scriptCache == nullptr || scriptCache->klass == nullptr)
        return nullptr;
    SerializationCommandCache* cache = static_cast<SerializationCommandCache*>(scriptCache->serializationLayout.load());
    if (cache == nullptr)
    {
        UInt8 errorByte = 0;
        SerializationCommandCache* built = CreateSerializationCommandCache(scriptCache->klass, errorByte);
        // Several threads may build at once, but one result is published. The loser's exchange
        // writes the winner's pointer into expected, so it deletes its own build and uses that
        // one. The strong form matters: a spurious failure would leave expected null.
        void* expected = nullptr;
        if (scriptCache->serializationLayout.compare_exchange_strong(expected, built))
            cache = built;
        else
        {
            DestroySerializationCommandCache(built);
            cache = static_cast<SerializationCommandCache*>(expected);
        }
    }
    for (int i = 0; i < cache->count; ++i)
        if (cache->slots[i].key == key)
            return &cache->slots[i].commands;
    return nullptr;
}

void ExecuteSerializationCommands(const SerializationCommand* first, size_t count, void* transfer,
                                  const ManagedDataTarget& target)
{
    // The context points at this cursor, so a command that owns children can read them from it and
    // move it past them. The loop then resumes wherever the command left it.
    CommandCursor cursor{first, first, first + count, static_cast<SInt32>(count), static_cast<SInt32>(count)};
    CommandExecutionContext context{target, &cursor, transfer, nullptr};
    while (cursor.next != cursor.end)
    {
        const SerializationCommand* command = cursor.next;
        // Advanced before the call, so that an owner finds its first child at next. Of 5 commands,
        // the first sees 4 remaining. The count is recomputed from the pointers and stays right
        // after a block of children was consumed.
        ++cursor.next;
        cursor.remaining = static_cast<SInt32>(cursor.end - cursor.next);
        command->execute(command->data, context);
    }
}

// A target without data gives a result without data. With store false a newly created object is
// not written to the field, so the caller must attach it later or it has no effect on the owner.
ManagedDataTarget GetOrCreateManagedFieldObject(ScriptingFieldPtr field, const ManagedDataTarget& target, bool store)
{
    if (target.data == nullptr)
        return ManagedDataTarget{1, nullptr, nullptr, -1};
    ScriptingObjectPtr* slot = reinterpret_cast<ScriptingObjectPtr*>(target.FieldAddress(field->offset));
    ScriptingObjectPtr object = *slot;
    ScriptingClassPtr klass = SerializationCommandsDetail::FieldClass(field);
    if (object == nullptr)
    {
        object = NewScriptingObjectLogged(klass);
        if (store)
            *slot = object;
    }
    return ManagedDataTarget{1, object, klass, -1};
}

// Brings both forms to one shape: arrayOwner and arrayField say where the array pointer lives. For
// an array field that is the target itself, for a list it is the list object and its items field.
// A field that is not a one-dimensional array is taken to be a list.
void ManagedArrayAccessor::Init(const ManagedDataTarget& target, ScriptingFieldPtr field)
{
    ScriptingClassPtr fieldClass = SerializationCommandsDetail::FieldClass(field);
    if (GetManagedTypeCode(fieldClass) == kManagedTypeArray)
    {
        isList = 0;
        arrayField = field;
        arrayOwner = target;
        elementClass = fieldClass->elementClass;
        return;
    }
    isList = 1;
    listField = field;
    listOwner = target;
    // Not stored yet, so looking at a null list leaves the owner unchanged. Set attaches the
    // object.
    arrayOwner = GetOrCreateManagedFieldObject(field, target, false);
    arrayField = GetGenericListItemsField(fieldClass);
    ScriptingClassPtr itemsClass =
        arrayField != nullptr ? SerializationCommandsDetail::FieldClass(arrayField) : nullptr;
    elementClass = itemsClass != nullptr ? itemsClass->elementClass : nullptr;
}

namespace SerializationCommandsDetail
{
// A managed object is not standard layout (its fields follow the object
// header it derives from); both compilers still give a plain field's offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(System::Collections::Generic::List<System::Object*>, _size) ==
                      offsetof(System::Collections::Generic::List<System::Object*>, _items) + 8 &&
                  offsetof(System::Collections::Generic::List<System::Object*>, _version) ==
                      offsetof(System::Collections::Generic::List<System::Object*>, _size) + 4,
              "a list's count and version follow its items array");
#pragma GCC diagnostic pop

// Valid for list accessors with a known items field. With items at offset 16 the count is at 24
// and the version at 28, which is index 1 from the returned address; the assertion above holds
// this layout in place.
SInt32* ListCountAddress(const ManagedArrayAccessor& accessor)
{
    // The list's count is the 32-bit field after its items array.
    return reinterpret_cast<SInt32*>(accessor.arrayOwner.FieldAddress(accessor.arrayField->offset + 8));
}
} // namespace SerializationCommandsDetail

// A count of -1 means there is no array, as opposed to 0 for an empty one.
ManagedArraySlot ManagedArrayAccessor::Get() const
{
    if (arrayOwner.data == nullptr || arrayField == nullptr)
        return ManagedArraySlot{nullptr, -1};
    ScriptingArrayPtr array = *reinterpret_cast<ScriptingArrayPtr*>(arrayOwner.FieldAddress(arrayField->offset));
    if (array == nullptr)
        return ManagedArraySlot{nullptr, -1};
    // The list's own count is used, not the array length, which is its capacity: 3 items in an
    // array of 4 give 3.
    if (isList)
        return ManagedArraySlot{array, *SerializationCommandsDetail::ListCountAddress(*this)};
    return ManagedArraySlot{array, reinterpret_cast<System::Array*>(array)->get_Length()};
}

// Call Init first. For a plain array just the pointer is stored and slot.count is ignored; for a
// list the count must not exceed the length of the given array. Without an owner or array field
// nothing is written.
void ManagedArrayAccessor::Set(const ManagedArraySlot& slot) const
{
    if (arrayOwner.data == nullptr || arrayField == nullptr)
        return;
    *reinterpret_cast<ScriptingArrayPtr*>(arrayOwner.FieldAddress(arrayField->offset)) = slot.array;
    if (isList)
    {
        *SerializationCommandsDetail::ListCountAddress(*this) = slot.count;
        // The list changed under whoever walks or indexes it: its version,
        // the 32-bit field after its count, says so as its own edits do.
        ++SerializationCommandsDetail::ListCountAddress(*this)[1];
        *reinterpret_cast<void**>(listOwner.FieldAddress(listField->offset)) = arrayOwner.data;
    }
}
