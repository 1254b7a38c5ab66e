#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"

struct MonoScriptCache;
struct CoreScriptingClasses;
struct StoredFieldRule;

// Script objects keep their serialized state in the fields of a managed
// object. Per class and backend a flat list of commands is built once by
// reflection; a transfer of an object then runs that list.

// The transfer backends that managed fields move through.
enum TransferBackendId : UInt8
{
    kBinaryReadBackend = 1,
    kSwappedBinaryReadBackend = 2,
    kBinaryWriteBackend = 3,
    kTypeTreeReadBackend = 5,
    kTypeTreeBuildBackend = 6,
    kPPtrRemapBackend = 7,
    kJSONWriteBackend = 8,
    kJSONReadBackend = 9,
    kTransferBackendCount = 10,
};

// A backend and whether the list keeps only fields that can hold engine
// object references.
struct SerializationCommandKey
{
    UInt8 backend;
    UInt8 referencesOnly;

    bool operator==(const SerializationCommandKey& other) const
    {
        return backend == other.backend && referencesOnly == other.referencesOnly;
    }
};

// Where commands find their field data. For raw value data, extraOffset is
// the offset of the value counted like a field offset (header included).
struct ManagedDataTarget
{
    UInt8 isObject;
    void* data;
    ScriptingClassPtr dataClass;
    SInt32 extraOffset;

    char* FieldAddress(SInt32 offset) const
    {
        return static_cast<char*>(data) + offset + (isObject ? 0 : extraOffset - 16);
    }
};

// A managed array and its element count; -1: no array, nothing is stored back.
struct ManagedArraySlot
{
    ScriptingArrayPtr array;
    SInt32 count;
};

struct SerializationCommandData;
struct CommandExecutionContext;
typedef void (*SerializationCommandFunction)(const SerializationCommandData& data, CommandExecutionContext& context);

struct SerializationCommandData
{
    ScriptingFieldPtr field;
    const char* name;
    const char* typeName;
    ScriptingClassPtr declaredClass;
    SInt32 declaredTypeCode;
    SInt32 offset;
    UInt32 metaFlags;
    ScriptingClassPtr elementClass;
    SInt32 elementTypeCode;
    const char* elementClassName;
    SerializationCommandFunction handler;
    SInt32 childCount;
    UInt8 isValueType;
    ScriptingMethodPtr method;
    UInt8 isBefore;
    UInt8 isAfter;
    // What a stored value of the field must hold (StoredFieldRules.h); null
    // for none.
    const StoredFieldRule* storedRule;
};

struct SerializationCommand
{
    SerializationCommandFunction execute;
    SerializationCommandData data;
};

struct CommandCursor
{
    const SerializationCommand* first;
    const SerializationCommand* next;
    const SerializationCommand* end;
    SInt32 remaining;
    SInt32 total;
};

struct CommandExecutionContext
{
    ManagedDataTarget target;
    CommandCursor* cursor;
    void* transfer;
    ManagedArraySlot* slot;

    template <class Transfer> Transfer& GetTransfer() const { return *static_cast<Transfer*>(transfer); }
};

struct SerializationTypeHandler
{
    ScriptingClassPtr managedClass;
    SerializationCommandFunction single;
    SerializationCommandFunction array;
    UInt32 metaFlags;
    UInt32 holdsReferences;
};

struct SerializationCommandProvider
{
    dynamic_array<SerializationTypeHandler> typeHandlers;
    SerializationCommandFunction callbackCommand = nullptr;
    SerializationCommandFunction arrayCommand = nullptr;
    SerializationCommandFunction nestedClassCommand = nullptr;
    SerializationCommandFunction nestedArrayElementsHandler = nullptr;
    SerializationTypeHandler objectReferenceHandler{};
};

// The commands a walk builds: scratch on the building thread's stack
// allocator, copied at their exact size into the cache that keeps them.
struct SerializationCommandList
{
    dynamic_array<SerializationCommand> commands = dynamic_array<SerializationCommand>(kMemTempAlloc);
    UInt8 depthError = 0;
};

// The prebuilt lists of one script class.
struct SerializationCommandCache
{
    enum
    {
        kSlotCount = 9
    };
    struct Slot
    {
        SerializationCommandKey key;
        dynamic_array<SerializationCommand> commands;
    };
    SInt32 count = 0;
    Slot slots[kSlotCount];
};

// One field while commands are built.
struct ManagedFieldDescriptor
{
    ScriptingFieldPtr field;
    ScriptingClassPtr fieldClass;
    ScriptingClassPtr type;
    SInt32 typeCode;
    SInt32 attributes;
    const char* name;
    SerializationCommandKey key;
    SInt32 metaFlags;
    SInt32 depth;
    const CoreScriptingClasses* coreClasses;
    const ManagedFieldDescriptor* parent;
    ScriptingClassPtr elementClass;
};

struct CommandBuildContext
{
    ScriptingClassPtr klass;
    ScriptingClassPtr startClass;
    const CoreScriptingClasses* coreClasses;
    SInt32 depth;
    SerializationCommandKey key;
    const SerializationCommandProvider* provider;
};

// Type codes of the managed runtime's element types.
enum ManagedTypeCode
{
    kManagedTypeBoolean = 2,
    kManagedTypeChar = 3,
    kManagedTypeSByte = 4,
    kManagedTypeByte = 5,
    kManagedTypeInt16 = 6,
    kManagedTypeUInt16 = 7,
    kManagedTypeInt32 = 8,
    kManagedTypeUInt32 = 9,
    kManagedTypeInt64 = 10,
    kManagedTypeUInt64 = 11,
    kManagedTypeSingle = 12,
    kManagedTypeDouble = 13,
    kManagedTypeString = 14,
    kManagedTypeValueType = 17,
    kManagedTypeClass = 18,
    kManagedTypeGenericInstance = 21,
    kManagedTypeArray = 29,
};
SInt32 GetManagedTypeCode(ScriptingClassPtr klass);

// Provider registry.
void RegisterSerializationCommandProviders();
void RegisterSerializationCommandProvider(UInt8 backendId, SerializationCommandProvider* provider);
const SerializationCommandProvider* GetSerializationCommandProvider(SerializationCommandKey key);

// Classification.
const SerializationTypeHandler* FindTypeHandler(const SerializationCommandProvider& provider, ScriptingClassPtr klass,
                                                ScriptingFieldPtr field, const CoreScriptingClasses& coreClasses);
bool IsManagedArrayOrList(ScriptingClassPtr klass);
bool IsSerializableManagedClass(ScriptingClassPtr klass);
bool InitManagedFieldDescriptor(ManagedFieldDescriptor& descriptor, const ManagedFieldDescriptor* parent,
                                ScriptingFieldPtr field, ScriptingClassPtr declaringClass,
                                const CommandBuildContext& context, SerializationCommandList& list);
bool IsManagedFieldSerialized(SerializationCommandList& list, ScriptingClassPtr declaringClass, SInt32 depth,
                              ManagedFieldDescriptor& descriptor, const CoreScriptingClasses& coreClasses);
core::string GetManagedFieldPathName(const ManagedFieldDescriptor& descriptor);
void AddFieldCommands(const CommandBuildContext& context, const ManagedFieldDescriptor& descriptor,
                      SerializationCommandList& list);

// Lists, caches and their execution.
void BuildSerializationCommands(const CommandBuildContext& context, const ManagedFieldDescriptor* parent,
                                SerializationCommandList& list, bool asBase = false);
const dynamic_array<SerializationCommand>* GetSerializationCommandList(MonoScriptCache* cache,
                                                                       SerializationCommandKey key);
SerializationCommandCache* CreateSerializationCommandCache(ScriptingClassPtr klass, UInt8& errorByte);
void DestroySerializationCommandCache(SerializationCommandCache* cache);
void BuildSerializationCommandsForKey(SerializationCommandKey key, ScriptingClassPtr klass,
                                      SerializationCommandCache& cache, UInt8& errorByte);
typedef void (*SerializationCommandBuilder)(ScriptingClassPtr klass, SerializationCommandCache& cache,
                                            UInt8& errorByte);
void RegisterSerializationCommandBuilder(SerializationCommandBuilder builder);
bool UnregisterSerializationCommandBuilder(SerializationCommandBuilder builder);
void AppendSerializationCommand(SerializationCommandList& list, const SerializationCommand& command);
void ExecuteSerializationCommands(const SerializationCommand* first, size_t count, void* transfer,
                                  const ManagedDataTarget& target);
ManagedDataTarget GetOrCreateManagedFieldObject(ScriptingFieldPtr field, const ManagedDataTarget& target, bool store);

// The array behind an array field or a generic-list field.
struct ManagedArrayAccessor
{
    UInt8 isList = 0;
    ScriptingFieldPtr arrayField = nullptr;
    ManagedDataTarget arrayOwner{};
    ScriptingFieldPtr listField = nullptr;
    ManagedDataTarget listOwner{};
    ScriptingClassPtr elementClass = nullptr;

    void Init(const ManagedDataTarget& target, ScriptingFieldPtr field);
    ManagedArraySlot Get() const;
    void Set(const ManagedArraySlot& slot) const;
};

// Moves the fields of a managed object of the class through one backend,
// with the script's prebuilt list when it has one.
template <class Transfer>
void TransferScriptingObject(Transfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                             MonoScriptCache* cache);

// The same for any backend: the object's commands of the key (from the
// script's cache when given, else built for this call) run over transfer.
void RunScriptingObjectCommands(void* transfer, SerializationCommandKey key, ScriptingObjectPtr object,
                                ScriptingClassPtr klass, MonoScriptCache* cache);
// The serialization callback of a callback command on its instance.
void InvokeSerializationCallback(const SerializationCommandData& data, const CommandExecutionContext& context);

// The providers each backend's functions fill (one table, six backends).
void FillSerializationCommandProvider(UInt8 backendId, SerializationCommandProvider& provider);
