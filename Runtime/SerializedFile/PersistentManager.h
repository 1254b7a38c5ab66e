#pragma once

#include <map>
#include <set>
#include <unordered_map>

#include "Runtime/SerializedFile/InstanceIDRemapper.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"

class Object;
class TypeTree;
struct TypeRecord;

// Objects read from files wake with this mode.
const AwakeFromLoadMode kDidLoadFromDiskAwakeFromLoad = static_cast<AwakeFromLoadMode>(3);

// The paths whose files are built-in resources (opened with
// kSerializedFileBuiltinResources).
extern const char* const kDefaultResourcesPath;
extern const char* const kEditorResourcesPath;

// The state of one known file path. Index = the file's global serialized
// file index.
struct StreamSlot
{
    // Null while closed.
    SerializedFile* file = nullptr;
    // The largest object identifier the file ever held.
    SInt64 highestLocalIdentifier = 0;
    // Local identifiers of destroyed objects that must not be loaded again;
    // created on first use.
    dynamic_array<SInt64>* destroyedIdentifiers = nullptr;
    // The last SerializedFile::InitializeRead result.
    int loadResult = 0;
    // What was wrong with the file when the last open failed.
    SerializedFileLoadFailure loadFailure = kLoadFailureNone;
    // A reference to an object the open file does not hold was reported.
    bool missingObjectReported = false;
    // The (found, expected) class pairs of references that found an object
    // of the open file to be of another class than they expect, each
    // reported once; past the bound, no more are reported.
    static constexpr int kReportedClassPairBound = 8;
    const TypeRecord* reportedClassPairs[kReportedClassPairBound][2] = {};
    UInt8 reportedClassPairCount = 0;
};

// An object of the activation queue: created and maybe read, not yet
// registered in the InstanceIDMap nor woken.
struct QueuedObject
{
    InstanceID instanceID = kInstanceIDNone;
    const TypeTree* usedTree = nullptr;
    // Owned by the queue until integration.
    Object* object = nullptr;
    bool readWithTypeTree = false;
    // The data has been read.
    bool completed = false;
    // A read was started; false for objects only created because a read
    // referenced them.
    bool loadStarted = false;
};

// An object taken out of the activation queue for a caller's own wake-up:
// {object, instance id, class}. ExtractQueuedObjects fills 16 groups of these
// (kWakeUpGroupCount), grouped like the engine's wake-up queue.
struct ExtractedQueuedObject
{
    Object* object = nullptr;
    InstanceID instanceID = kInstanceIDNone;
    const TypeRecord* type = nullptr;
};
const int kWakeUpGroupCount = 16;

// Called with each object a batch load read.
typedef void (*LoadedObjectCallback)(Object* object, void* userData);

// Progress of a batch load; owned by the caller.
struct LoadProgress
{
    LoadProgress() : callbacks(kMemTempAlloc) {}

    // Receives done x weight / total (1 when total is 0); may be null.
    float* progress = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    dynamic_array<std::pair<LoadedObjectCallback, void*>> callbacks;

    // Counts one more entry and writes the progress output.
    void Step();
    void Notify(Object* object) const;
};

// The process's persistent manager: connects live objects with the
// serialized files they come from, identifying files by path name alone.
// Paths are compared ignoring ASCII case; the stored spelling is the first
// one inserted.
//
// Locks, in nesting order: the main lock, the queue lock, then the object
// lock of the InstanceIDMap. All are recursive.
// - The main lock serialises every file access, remapper change and slot
//   change. Callers that must run several operations as one step take it
//   with Lock/Unlock (scene and asset-bundle loads).
// - The queue lock guards the activation queue only. Objects are created and
//   read under the main lock and become visible in the InstanceIDMap only at
//   integration, after AwakeAfterLoadThreaded ran on the reading thread.
// - Every operation that needs both takes the main lock first, including
//   PreallocateObject (called from within a read, where it is already held)
//   and IntegrateAllQueuedObjects.
// - LoadObject first tries the queue alone (so a completed object can be
//   taken while another thread reads), then waits for the main lock.
// - Main-thread integration of a loading thread's objects never waits: it
//   takes the queue lock with TryLockQueue and then calls
//   TakeCompletedQueuedObject, which releases it.
// Operations marked "no lock of its own" expect the caller to hold the main
// lock when other threads may load.
class PathNamePersistentManager : public PersistentManager
{
public:
    typedef std::map<int, int, std::less<int>, LabelAllocator<std::pair<const int, int>, kMemSerialization>> FileIDMap;
    typedef std::set<core::string, std::less<core::string>, LabelAllocator<core::string, kMemSerialization>> PathSet;
    typedef std::set<InstanceID, std::less<InstanceID>, LabelAllocator<InstanceID, kMemSerialization>> InstanceIDSet;

    PathNamePersistentManager();
    ~PathNamePersistentManager() override;
    PathNamePersistentManager(const PathNamePersistentManager&) = delete;
    PathNamePersistentManager& operator=(const PathNamePersistentManager&) = delete;

    // The main lock, for callers that run several operations as one.
    void Lock() { m_MainLock.Lock(); }
    void Unlock() { m_MainLock.Unlock(); }
    // The queue lock, taken without waiting; true when taken. Pair with
    // TakeCompletedQueuedObject, which releases it.
    bool TryLockQueue() { return m_QueueLock.TryLock(); }

    // Stream slots by identity. -1 when absent (and not created).
    int FindOrAddStreamForFileIdentifier(const FileIdentifier& identifier, bool create);
    int FindOrAddStreamForPath(const core::string& path, bool create);
    core::string GetStreamPath(int index) const;
    FileIdentifier GetStreamFileIdentifier(int index) const;

    // Paths and streams.
    // An empty replacement removes the remap.
    void SetPathRemap(const core::string& path, const core::string& replacement);
    // Opens the slot's file when it is closed. No lock of its own.
    StreamSlot& GetStreamSlot(int index);
    // The slot of the path (created when new), opened when needed. No lock
    // of its own.
    SerializedFile* GetSerializedFile(const core::string& path);
    // Known and open; creates no slot.
    bool IsStreamLoaded(const core::string& path);
    // Opens filePath (a byte range of it with baseOffset/length) under the
    // identity pathName and keeps it loaded.
    bool LoadExternalStream(const core::string& pathName, const core::string& filePath, int openFlags,
                            UInt32 baseOffset = 0, SInt64 length = -1);
    void UnloadStream(const core::string& path, bool forgetDestroyed);
    bool IsExternalStream(const core::string& path);
    // Closes every open file that is not keep-loaded and lists no destroyed
    // objects; ids stay valid.
    void UnloadUnusedStreams();
    // Why the path's file does not open (missing, not a file, unreadable,
    // truncated, damaged header or metadata, too new, too large), naming the
    // path; empty when it opens, and for a missing file unless reportMissing.
    // No lock of its own.
    core::string GetLoadErrorMessage(const core::string& path, bool reportMissing = true);

    // Identifiers.
    InstanceID GetInstanceIDFromPathAndLocalIdentifier(const core::string& path, SInt64 localIdentifier);
    // For reference reads while a file is read: fileID 0 is the file being
    // read, others its externals; 0 for local identifier 0 and unknown files.
    InstanceID LocalFileIDToInstanceID(SInt32 fileID, SInt64 localIdentifier);
    // For reference writes into the file being written; (0, 0) when no file
    // holds the id or no file is being written.
    void InstanceIDToLocalFileID(InstanceID id, SInt32& fileID, SInt64& localIdentifier);
    void ForgetFileMappings(const core::string& path);
    void MakeObjectUnpersistent(InstanceID id, UnpersistMode mode) override;
    void CollectLoadedObjectsOfFile(const core::string& path, InstanceIDSet& objects);

    // Type queries; never load objects.
    const TypeRecord* GetTypeOfInstanceID(InstanceID id);
    void GetTypesOfInstanceIDs(const dynamic_array<InstanceID>& ids, dynamic_array<const TypeRecord*>& types);
    void GetTypesAndIdentifiersOfInstanceIDs(const dynamic_array<InstanceID>& ids,
                                             dynamic_array<const TypeRecord*>& types,
                                             dynamic_array<SerializedObjectIdentifier>& identifiers);
    const TypeRecord* GetTypeFromPathAndLocalIdentifier(const core::string& path, SInt64 localIdentifier);
    void GetProducibleObjectsInFile(const core::string& path, dynamic_array<SInt64>& localIdentifiers);
    void GetProducibleObjectsAndTypesInFile(const core::string& path, dynamic_array<SInt64>& localIdentifiers,
                                            dynamic_array<const TypeRecord*>& types);
    bool IsObjectAvailable(InstanceID id) override;

    // Loading.
    // The on-demand load behind every PPtr dereference; integrates what it
    // loaded.
    Object* LoadObject(InstanceID id) override;
    // For the loading thread: loads without integrating; the object stays in
    // the activation queue.
    Object* LoadObjectThreaded(InstanceID id);
    // The live object, else the queued one, else a created (unread) object
    // queued for LoadRemainingQueuedObjects. For references met during a read.
    Object* PreallocateObject(InstanceID id);
    void LoadObjects(const InstanceID* ids, int count, LoadProgress* progress, bool sortByFile);
    // 0 loaded, 1 path unknown or file not loadable. localIdentifiers null
    // (count -1): every producible object. outIDs (count entries) receives
    // the ids; may be null.
    int LoadFileCompletely(const core::string& path, const SInt64* localIdentifiers, InstanceID* outIDs, int count,
                           bool sceneLoad, LoadProgress* progress);
    // Loads the whole file and integrates everything.
    int LoadFileCompletely(const core::string& path);
    bool ReloadFromDisk(Object* object);

    // Activation queue.
    void IntegrateAllQueuedObjects();
    // Moves the listed ids' objects out of the queue into groups[0..15] (by
    // wake-up group); they are neither registered nor woken. Queue lock only.
    void ExtractQueuedObjects(const InstanceID* ids, int count, dynamic_array<ExtractedQueuedObject>* groups);
    // Appends the id of every queued object, group by group; the objects stay
    // queued.
    void CollectQueuedInstanceIDs(dynamic_array<InstanceID>& ids);
    // Called with the queue lock held; releases it before returning. A
    // completed object is removed from the queue, registered and woken.
    Object* TakeCompletedQueuedObject(InstanceID id);
    size_t GetQueuedObjectCount();

    // The core interface.
    bool InstanceIDToSerializedObjectIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) override;
    core::string GetStoredPath(InstanceID id) override;
    core::string GetReadingPath() override;
    void ReportReferenceOfAnotherClass(InstanceID id, const TypeRecord* found, const TypeRecord* expected) override;
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier) override;
    Object* ReadObjectThreaded(InstanceID id) override;
    Object* GetPreparingObject(InstanceID id) override;
    // The object a (file id, local identifier) of the file being read names,
    // when it is live or read and waiting to be integrated; never loads.
    // Null outside a read.
    Object* FindLiveOrReadObject(SInt32 fileID, SInt64 localIdentifier);

    // Internals exposed for tests and the loading code.
    InstanceIDRemapper& GetRemapper() { return *m_Remapper; }
    void SetActiveWritingFileIndex(int index) { m_ActiveWritingFileIndex = index; }

private:
    typedef std::unordered_map<InstanceID, QueuedObject, std::hash<InstanceID>, std::equal_to<InstanceID>,
                               LabelAllocator<std::pair<const InstanceID, QueuedObject>, kMemSerialization>>
        ActivationQueue;
    typedef std::map<core::string, core::string, std::less<core::string>,
                     LabelAllocator<std::pair<const core::string, core::string>, kMemSerialization>>
        PathRemap;
    typedef std::map<core::string, int, std::less<core::string>,
                     LabelAllocator<std::pair<const core::string, int>, kMemSerialization>>
        PathToIndex;

    struct SortedLoad
    {
        SerializedObjectIdentifier identifier;
        InstanceID id;
        int order;
    };

    bool IsValidSlot(int index) const { return index >= 0 && index < static_cast<int>(m_Slots.size()); }
    bool OpenStream(int index);
    // Marks the slot's load as failed for lack of memory; false.
    bool FailForLackOfMemory(int index);
    void RegisterExternals(int index);
    // An external reference stays inside the data folder, a mounted bundle,
    // a remapped built-in file or the referring file's own folder (a cached
    // or downloaded file's neighbours); ".." never passes.
    bool IsAcceptedExternal(const core::string& pathName, const core::string& referrer);
    void CloseSlot(int index, bool forgetDestroyed);
    bool IsDestroyed(const StreamSlot& slot, SInt64 localIdentifier) const;
    // Another file refers into slot index for an object it does not hold:
    // named once per opened file.
    void ReportMissingObject(int index, SInt64 localIdentifier);
    Object* LoadObjectFromFile(InstanceID id, const SerializedObjectIdentifier& identifier, SerializedFile* file,
                               bool persistent);
    QueuedObject* GetOrProduceQueuedObject(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                           InstanceID id, bool loadStarted);
    void LoadRemainingQueuedObjects();
    void IntegrateQueueLocked();
    void ResolveAndSort(dynamic_array<SortedLoad>& loads, bool sortByFile);

    dynamic_array<StreamSlot> m_Slots;
    dynamic_array<FileIDMap> m_GlobalToLocal;
    dynamic_array<FileIDMap> m_LocalToGlobal;
    InstanceIDRemapper* m_Remapper;
    PathRemap m_PathRemaps;
    int m_ActiveReadingFileIndex;
    int m_ActiveWritingFileIndex;
    PathSet m_ExternalStreams;
    Mutex m_MainLock;
    Mutex m_QueueLock;
    Mutex m_ExternalStreamsLock;
    ActivationQueue m_Queue;
    // The file of each object the last scene load read: scene objects leave
    // their file once read, and their checks after loading still name it.
    std::unordered_map<InstanceID, int> m_LastSceneObjectFiles;

    PathToIndex m_LowerPathToIndex;
    dynamic_array<core::string> m_PathNames;
};

// The manager of the process. Creating it registers the value converters of
// type-tree-checked reading, installs it as the core's persistent manager and
// as the global-manager loaders' file layer.
void CreatePathNamePersistentManager();
// Destroys the manager (every open file, the remapper, the converter table)
// and then the asynchronous read manager.
void CleanupPersistentManager();
PathNamePersistentManager& GetPersistentManager();
PathNamePersistentManager* GetPersistentManagerIfExists();

// The assets a loaded PreloadData object lists, for the global-manager
// loaders. The class lives above this module: its module installs the
// function; until then every PreloadData lists nothing.
typedef void (*PreloadAssetsFunction)(Object& preloadData, dynamic_array<InstanceID>& ids);
void SetPreloadAssetsFunction(PreloadAssetsFunction function);

// Binds a script component that is being produced to its script: the
// script's id, and the script object when it is live or queued (else null).
// The script-component class lives above this module; until its module
// installs the binder, nothing is bound.
typedef void (*ScriptBehaviourBinder)(Object& behaviour, InstanceID scriptID, Object* script);
void SetScriptBehaviourBinder(ScriptBehaviourBinder binder);
