#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/core/object/TypeRecord.h"
#include "Runtime/core/utilities/NonCopyable.h"
#include "Runtime/core/threads/Mutex.h"

// The serialization backends that visit an object's fields. The
// serialization module defines them and fills in the Transfer operations.
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeBuildTransfer;
class SwappedBinaryReadTransfer;
class TypeTreeReadTransfer;

class Object;
struct ObjectEventNode;

// Called for every event an object sends: (user data, object, event code).
typedef void (*ObjectEventCallback)(void* userData, Object* sender, int eventCode);

// The event code every object sends just before it is deleted.
const int kObjectEventWillDelete = 2;

// The root of every engine object. Holds the identity, the memory label, the
// hide flags, the persistent flag and the runtime type index of its class (in
// one packed word), the list of event callbacks and the handle of its managed
// wrapper. Objects are created by class factories and registered in the
// InstanceIDMap; registration and deletion are serialised by the object lock.
class Object : public NonCopyable
{
public:
    typedef Object ThisType;
    static constexpr const char* kTypeName = "Object";
    static constexpr int kEngineClassIndex = -1;
    static TypeRecord* GetClassTypeRecordMutable();
    static const TypeRecord* GetClassTypeRecord() { return GetClassTypeRecordMutable(); }

    // Packed word layout.
    static constexpr UInt32 kMemLabelMask = 0x7FF;
    static constexpr int kHideFlagsShift = 13;
    static constexpr UInt32 kHideFlagsMask = 0x7F;
    static constexpr int kPersistentShift = 20;
    static constexpr int kTypeIndexShift = 21;
    static constexpr UInt32 kTypeIndexMask = 0x7FF;
    // The type index of an object whose class is not known yet.
    static constexpr UInt32 kUnknownTypeIndex = kTypeIndexMask;

    explicit Object(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    // The operations every class inherits, in their fixed order.
    virtual ~Object();
    virtual void CleanupBeforeDestroy() {}
    virtual void AwakeAfterLoad(AwakeFromLoadMode mode) { (void)mode; }
    virtual void AwakeAfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFromContext() {}
    virtual const TypeRecord* GetTypeRecord() const { return GetClassTypeRecord(); }
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    virtual bool SkipInReferenceScan() const { return false; }
    virtual void SetHideFlags(int flags);
    virtual size_t GetExtraMemorySize() const { return 0; }
    // Non-null: holds the wrapper with a strong handle. Null: detaches the
    // wrapper held (it then compares equal to null) and releases the handle.
    virtual void SetCachedScriptingObject(ScriptingObjectPtr object);
    virtual bool HasScriptDefinedLayout() const { return false; }
    // Each serialized class overrides these six with one field list.
    virtual void TransferWrite(BinaryWriteTransfer& transfer) { (void)transfer; }
    virtual void TransferRead(BinaryReadTransfer& transfer) { (void)transfer; }
    virtual void TransferRemapPPtrs(PPtrRemapTransfer& transfer) { (void)transfer; }
    virtual void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) { (void)transfer; }
    virtual void TransferReadSwapped(SwappedBinaryReadTransfer& transfer) { (void)transfer; }
    virtual void TransferSafeRead(TypeTreeReadTransfer& transfer) { (void)transfer; }
    virtual void ReservedHook() {}

    InstanceID GetInstanceID() const { return m_InstanceID; }
    // For loaders that assign file ids before registering.
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Bits & kMemLabelMask); }
    int GetHideFlags() const { return static_cast<int>((m_Bits >> kHideFlagsShift) & kHideFlagsMask); }
    bool IsPersistent() const { return ((m_Bits >> kPersistentShift) & 1) != 0; }
    void SetIsPersistent(bool persistent);
    UInt32 GetRuntimeTypeIndex() const { return m_Bits >> kTypeIndexShift; }
    // Stores the class's runtime type index in the packed word.
    void SetRuntimeTypeIndexFromClass();
    // The class name of the object's runtime type index.
    const char* GetClassName() const;

    // Whether the object is of the record's class or derived from it.
    bool IsDerivedFrom(const TypeRecord* record) const
    {
        return GetRuntimeTypeIndex() - record->runtimeTypeIndex < record->descendantCount;
    }
    template <typename T> bool Is() const { return IsDerivedFrom(T::GetClassTypeRecord()); }

    ScriptingObjectPtr GetCachedScriptingObject() const { return m_ScriptingHandle.Resolve(); }
    const ScriptingGCHandle& GetScriptingGCHandle() const { return m_ScriptingHandle; }

    // Byte position of the instance id inside every object (read by the
    // managed layer).
    static size_t GetOffsetOfInstanceIDInCPlusPlusObject();

    // Creation and registration.
    static Object* CreateByType(const TypeRecord* type, InstanceID id, MemoryLabel label,
                                ObjectCreationMode mode = kCreateObjectDefault);
    static void AllocateInstanceID(Object* object);
    static void AllocateInstanceIDNoLock(Object* object);
    // Inserts {id, object}; an id already present keeps its object.
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDLocked(Object* object);

    // Copies the serialized state of source onto destination, an object of
    // the same class and layout. Defined by the serialization module, which
    // every user links.
    static void CopySerialized(Object& source, Object& destination);

    // Events.
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventCode);

    // Deletion. Null is ignored by every form.
    static void PrepareForDelete(Object* object); // with the object lock held
    static void Delete(Object* object);
    static void DeleteLocked(Object* object);
    static void DeleteNoLock(Object* object);
    static void DeleteUnregistered(Object* object);

    // Every live object of the record's class or a subclass, in map order, or
    // sorted by instance id.
    static void FindAllDerivedObjects(const TypeRecord* type, dynamic_array<Object*>& result, bool sorted);
    static void FindAllDerivedObjects(const TypeRecord* type, dynamic_array<InstanceID>& result, bool sorted);

private:
    InstanceID m_InstanceID;
    UInt32 m_Bits;
    ObjectEventNode* m_EventList;
    ScriptingGCHandle m_ScriptingHandle;
};

// The object lock: serialises instance-id allocation, InstanceIDMap changes
// and deletion.
Mutex& GetObjectLock();

// The process's map (null before the object core's initialisation).
InstanceIDMap* GetInstanceIDMap();

// Takes the next run-time instance id without registering anything.
SInt64 AllocateNextLowestInstanceID();

// Lookups. FindObjectFromInstanceID flag bit 0 set: only the map (under the
// object lock) and the loader's objects in preparation, never a load.
enum FindObjectFlags
{
    kFindObjectDefault = 0,
    kFindObjectDontLoad = 1,
};
Object* FindObjectFromInstanceID(InstanceID id, int flags = kFindObjectDefault);
bool IsObjectAvailable(InstanceID id);
// Sets to 0 every id that is loaded already.
void ClearLoadedInstanceIDs(InstanceID* ids, size_t count);
Object* LoadObjectByInstanceID(InstanceID id);
// A reference that expects the class `expected` resolved to the object,
// which is of another class: the persistent manager names its file.
void ReportReferenceOfAnotherClass(const Object* object, const TypeRecord* expected);
Object* ResolveLoadedInstanceID(InstanceID id, bool threaded);

struct SerializedObjectIdentifier;
void InstanceIDToSerializedIdentifier(InstanceID id, SerializedObjectIdentifier& identifier);
InstanceID SerializedIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);

void DestroyObjectByInstanceID(InstanceID id);

// The world-playing flag (set from the start; nothing clears it).
bool IsWorldPlaying();
// The flag raised while immediate destruction is not allowed (inside
// physics, animation and similar callbacks). Returns the previous value.
bool SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();

// Sets up the object core: type registry with class Object, InstanceIDMap,
// event pool. Registered with the init/cleanup registry at order 0; exposed
// for tests that need it before or after the registry runs.
void InitializeObjectCore();
void CleanupObjectCore();
