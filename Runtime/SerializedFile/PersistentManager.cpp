/*
 * Keeps one slot per serialized file path, opens the files on demand, and turns stored objects
 * into live ones. A slot's index is its global file index; with a local identifier it forms the
 * key that the remapper pairs with an instance id. Loading creates an object in the activation
 * queue, reads its data, then reads the objects that its references put there, until none are
 * left. Integration then empties the queue, registers the objects and wakes them. The main lock
 * guards slots, mappings and reads, the queue lock guards the queue, and code that needs both
 * takes the main lock first. Both are taken again by nested calls, so they have to be re-entrant.
 */
#include "Runtime/SerializedFile/PersistentManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/EngineFile.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRecord.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/serialize/TypeTreeConverters.h"

// Kept in lower case because OpenStream compares these with a lowered path; a capital letter here
// would stop the match and the builtin flag would not be set.
const char* const kDefaultResourcesPath = "library/dazaz default resources";
const char* const kEditorResourcesPath = "library/dazaz editor resources";

namespace
{
PathNamePersistentManager* gPersistentManager = nullptr;
PreloadAssetsFunction gPreloadAssetsFunction = nullptr;
ScriptBehaviourBinder gScriptBehaviourBinder = nullptr;

const char* const kRecursiveSerializationError =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
    "classes may not load objects either. See stacktrace.)";
// Also the size the queue returns to after each integration, when the filled map is swapped for a
// fresh one.
const size_t kQueueBucketCount = 32;

// Makes the key for slots, path remaps and external streams. Lookups and inserts have to go
// through it alike, or two spellings that differ in case would get two slots and two ids per
// object.
core::string LowerPath(const core::string& path)
{
    return ToLower(path);
}

// The global-manager loaders reach the files through this.
class PersistentManagerFileLoader : public ManagerFileLoader
{
public:
    InstanceID GetInstanceIDFromPathAndLocalID(const char* path, SInt64 localIdentifierInFile) override
    {
        return GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(core::string(path, kMemString),
                                                                              localIdentifierInFile);
    }
    void GetPreloadAssets(Object& preloadData, dynamic_array<InstanceID>& ids) override
    {
        // Without an installed function the caller's list is left as it was.
        if (gPreloadAssetsFunction != nullptr)
            gPreloadAssetsFunction(preloadData, ids);
    }
    void LoadObjects(const InstanceID* ids, size_t count) override
    {
        PathNamePersistentManager& manager = GetPersistentManager();
        manager.LoadObjects(ids, static_cast<int>(count), nullptr, true);
        // LoadObjects leaves its results in the activation queue; integrating here makes them
        // registered and awake by the time the caller continues.
        manager.IntegrateAllQueuedObjects();
    }
    int LoadFileCompletely(const char* path) override
    {
        return GetPersistentManager().LoadFileCompletely(core::string(path, kMemString));
    }
};

PersistentManagerFileLoader gFileLoader;

// Resolves a script reference relative to the file being read. The constructor installs it and the
// destructor takes it out again.
Object* FindScriptObjectOfFileBeingRead(const ScriptReference& script)
{
    return gPersistentManager != nullptr ? gPersistentManager->FindLiveOrReadObject(script.fileIndex, script.pathID)
                                         : nullptr;
}

// Walks the bases instead of searching the registry by name: this runs once
// per produced object.
bool IsScriptBehaviourType(const TypeRecord* type)
{
    for (; type != nullptr; type = type->base)
    {
        if (type->persistentTypeID == kMonoBehaviourClassID)
            return true;
    }
    return false;
}

// The object lock covers the search alone, so it does not keep the returned object alive. A
// missing map counts as no object.
Object* FindLiveObject(InstanceID id)
{
    ScopedMutexLock lock(GetObjectLock());
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? map->FindObject(id) : nullptr;
}

// Why a file cannot be opened before it is tried: absent, not a file (a
// folder), or there but not to be opened (its size alone would otherwise
// make it look truncated). Unreadable bytes show when the file is read.
SerializedFileLoadFailure FindMissingFileFailure(const core::string& path)
{
    if (!FileExists(path))
        return PathExists(path) ? kLoadFailureNotAFile : kLoadFailureMissing;
    EngineFile probe;
    if (!probe.Open(path, 0, 0))
        return kLoadFailureUnreadable;
    probe.Close();
    return kLoadFailureNone;
}

// A ".." component, with either separator.
bool HasParentComponent(const core::string& path)
{
    // Cuts the path at either separator and looks for a piece of exactly two dots: "a/../b"
    // matches, "a..b" does not. The loop runs while start is at most the size, and after the last
    // piece start becomes size + 1, which ends it.
    for (size_t start = 0; start <= path.size();)
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == core::string::npos)
            end = path.size();
        if (end - start == 2 && path[start] == '.' && path[start + 1] == '.')
            return true;
        start = end + 1;
    }
    return false;
}

// True for a leading slash, backslash or tilde, and for a drive letter such as "C:". An empty path
// is not absolute.
bool IsLocalAbsolutePath(const core::string& path)
{
    if (path.empty())
        return false;
    const char first = path[0];
    const bool driveLetter =
        ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) && path.size() > 1 && path[1] == ':';
    return first == '/' || first == '\\' || first == '~' || driveLetter;
}

bool IsInsideFolder(const core::string& path, const core::string& folder)
{
    if (folder.empty())
        return false;
    // A trailing slash on the folder is left out of the compared length, so "/data" and "/data/"
    // act alike. The slash required at path[length] makes the match end on a whole component:
    // "/data/a" is inside "/data", "/database/a" is not, and neither is "/data/" itself. The
    // comparison is case-sensitive.
    const size_t length = folder.back() == '/' ? folder.size() - 1 : folder.size();
    return path.size() > length + 1 && strncmp(path.c_str(), folder.c_str(), length) == 0 && path[length] == '/';
}

// Gives "/data" for "/data/level0" and an empty string for a name without a slash, which
// IsInsideFolder then treats as containing nothing.
core::string FolderOf(const core::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == core::string::npos ? core::string() : core::string(path.c_str(), slash);
}

// Names that a handler mounted by the engine serves (asset-bundle archives,
// memory files) belong to that handler, not to the disk.
bool IsServedByMountedHandler(const core::string& path)
{
    const char* name = GetFileSystem().GetHandlerForPath(path.c_str()).GetName();
    // These two handler names stand for the disk; a path answered by a handler of another name
    // counts as mounted.
    return std::strcmp(name, "Local") != 0 && std::strcmp(name, "Chain") != 0;
}

bool IsLive(InstanceID id)
{
    return FindLiveObject(id) != nullptr;
}

// Makes the object findable by its id. This has to happen before it is woken, so that code run by
// the waking can look it up.
void RegisterLoadedObject(Object& object)
{
    ScopedMutexLock lock(GetObjectLock());
    Object::RegisterInstanceID(&object);
}
} // namespace

void LoadProgress::Step()
{
    // The count stops at total, so extra steps cannot push the reported value past the weight.
    // With total 4 and weight 0.5 the first step reports 0.125 and the fourth 0.5. A total of zero
    // reports 1 instead of dividing by it.
    done = std::min(done + 1.0f, total);
    if (progress != nullptr)
        *progress = total == 0.0f ? 1.0f : done * weight / total;
}

void LoadProgress::Notify(Object* object) const
{
    for (const std::pair<LoadedObjectCallback, void*>& callback : callbacks)
        callback.first(object, callback.second);
}

PathNamePersistentManager::PathNamePersistentManager()
    : m_Slots(kMemDynamicArray), m_GlobalToLocal(kMemDynamicArray), m_LocalToGlobal(kMemDynamicArray),
      m_Remapper(RequireAllocation(NewWithLabel<InstanceIDRemapper>(kMemSerialization), "the instance id remapper")),
      m_ActiveReadingFileIndex(-1), m_ActiveWritingFileIndex(-1), m_Queue(kQueueBucketCount),
      m_PathNames(kMemDynamicArray)
{
    RegisterDefaultConverters();
    // Stored class ids read into type fields resolve through this layer's
    // lookup, which knows the placeholder records of absent classes.
    RegisterTypePointerConversions();
    // Lets the reading code ask for script objects by the file-relative reference it has just
    // read.
    SetScriptObjectLookup(&FindScriptObjectOfFileBeingRead);
}

PathNamePersistentManager::~PathNamePersistentManager()
{
    // Taken out before anything is torn down, since the lookup works on this manager's mappings
    // and queue.
    SetScriptObjectLookup(nullptr);
    ScopedMutexLock lock(m_MainLock);
    // Closing a slot releases its file and clears its index maps; passing true also frees the list
    // of destroyed identifiers, which the slot owns through a raw pointer.
    for (int i = 0; i < static_cast<int>(m_Slots.size()); ++i)
        CloseSlot(i, true);
    DeleteWithLabel(m_Remapper, kMemSerialization);
    m_Remapper = nullptr;
    ClearTypeConversions();
    // Objects still queued were never published: nobody else owns them.
    ScopedMutexLock queueLock(m_QueueLock);
    for (ActivationQueue::value_type& entry : m_Queue)
        Object::DeleteUnregistered(entry.second.object);
    m_Queue.clear();
}

// ---------------------------------------------------------------- slots

int PathNamePersistentManager::FindOrAddStreamForFileIdentifier(const FileIdentifier& identifier, bool create)
{
    // The path alone decides the slot; the identifier's other fields play no part.
    return FindOrAddStreamForPath(identifier.pathName, create);
}

// Finds the slot of a path without regard to case, or appends one. Slots are not removed, so an
// index stays valid while the manager lives, even after its file is closed, and instance ids can
// rest on it. Without create an unknown path gives -1. A new slot does not open its file.
int PathNamePersistentManager::FindOrAddStreamForPath(const core::string& path, bool create)
{
    ScopedMutexLock lock(m_MainLock);
    const core::string lower = LowerPath(path);
    PathToIndex::const_iterator found = m_LowerPathToIndex.find(lower);
    if (found != m_LowerPathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int index = static_cast<int>(m_PathNames.size());
    m_LowerPathToIndex.emplace(lower, index);
    // The first spelling is the one kept for opening and messages. The path list, the slots and
    // the two index maps grow together, since one index addresses them all. Growth can move the
    // slots, so callers should not hold a slot reference across this call.
    m_PathNames.push_back(path);
    m_Slots.push_back(StreamSlot());
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
    return index;
}

core::string PathNamePersistentManager::GetStoredPath(InstanceID id)
{
    SerializedObjectIdentifier identifier;
    if (InstanceIDToSerializedObjectIdentifier(id, identifier))
        return GetStreamPath(identifier.serializedFileIndex);
    ScopedMutexLock lock(m_MainLock);
    // Scene objects get ids from the preallocated range, which stops resolving when their load
    // ends. This table, filled during the last scene load, still knows which file they came from.
    auto found = m_LastSceneObjectFiles.find(id);
    return found != m_LastSceneObjectFiles.end() ? GetStreamPath(found->second) : core::string(kMemString);
}

void PathNamePersistentManager::ReportReferenceOfAnotherClass(InstanceID id, const TypeRecord* found,
                                                              const TypeRecord* expected)
{
    // A file swapped for another can hold objects at the same identifiers
    // with other classes: the references stay empty, and each file says so
    // once per pair of classes.
    SerializedObjectIdentifier identifier;
    if (found == nullptr || expected == nullptr || !InstanceIDToSerializedObjectIdentifier(id, identifier))
        return;
    core::string path;
    {
        ScopedMutexLock lock(m_MainLock);
        if (!IsValidSlot(identifier.serializedFileIndex))
            return;
        // Copied so that the message can be written after the main lock is released.
        path = m_PathNames[identifier.serializedFileIndex];
        StreamSlot& slot = m_Slots[identifier.serializedFileIndex];
        // Compares record pointers, in order: found A with expected B is a different pair from
        // found B with expected A.
        for (int i = 0; i < slot.reportedClassPairCount; ++i)
            if (slot.reportedClassPairs[i][0] == found && slot.reportedClassPairs[i][1] == expected)
                return;
        // The table has a fixed size. Once it is full, further pairs of this file go unreported
        // until OpenStream opens the file again and resets the count.
        if (slot.reportedClassPairCount >= StreamSlot::kReportedClassPairBound)
            return;
        slot.reportedClassPairs[slot.reportedClassPairCount][0] = found;
        slot.reportedClassPairs[slot.reportedClassPairCount][1] = expected;
        ++slot.reportedClassPairCount;
    }
    ErrorString(FormatString("The serialized file '%s' holds object %lld of class '%s' where a reference expects a "
                             "'%s' (it may have been replaced by another file or be damaged): such references stay "
                             "empty.",
                             path.c_str(), static_cast<long long>(identifier.localIdentifierInFile), found->className,
                             expected->className)
                    .c_str());
}

// Empty while no object is being read.
core::string PathNamePersistentManager::GetReadingPath()
{
    return m_ActiveReadingFileIndex >= 0 ? GetStreamPath(m_ActiveReadingFileIndex) : core::string(kMemString);
}

core::string PathNamePersistentManager::GetStreamPath(int index) const
{
    // Out-of-range indices, including the -1 of an unresolved identifier, give an empty path, so
    // callers need no check of their own.
    if (index < 0 || index >= static_cast<int>(m_PathNames.size()))
        return core::string(kMemString);
    return m_PathNames[index];
}

FileIdentifier PathNamePersistentManager::GetStreamFileIdentifier(int index) const
{
    FileIdentifier identifier;
    identifier.pathName = core::string(GetStreamPath(index).c_str(), kMemString);
    identifier.type = 0;
    return identifier;
}

// Makes a path open another file while its slot, ids and messages keep the original name. An empty
// replacement removes the entry. The table is read when a stream opens, so a file that is already
// open is not affected until it is closed and opened again. A remapped name is also accepted as an
// external reference.
void PathNamePersistentManager::SetPathRemap(const core::string& path, const core::string& replacement)
{
    ScopedMutexLock lock(m_MainLock);
    const core::string key = LowerPath(path);
    if (replacement.empty())
        m_PathRemaps.erase(key);
    else
        m_PathRemaps[key] = replacement;
}

// Returns the slot with its file opened if possible. Callers must still check the file for null. A
// failed open leaves it null, so the next call tries again, and a file that appears later can
// still be loaded.
StreamSlot& PathNamePersistentManager::GetStreamSlot(int index)
{
    static StreamSlot sClosedSlot;
    if (!IsValidSlot(index))
    {
        sClosedSlot = StreamSlot();
        return sClosedSlot;
    }
    if (m_Slots[index].file == nullptr)
        OpenStream(index);
    // Opening may add slots for the externals: index again.
    return m_Slots[index];
}

// Opens the file of a slot and publishes it there once it is ready to read. A slot with a non-null
// file is therefore a readable one, and the other methods rely on that test alone. Each failure
// leaves its reason in the slot for GetLoadErrorMessage.
bool PathNamePersistentManager::OpenStream(int index)
{
    const core::string path = m_PathNames[index];
    if (path.empty())
        return false;

    // A remap is used exactly as given; a path without one is made absolute first.
    core::string resolved;
    PathRemap::const_iterator remap = m_PathRemaps.find(LowerPath(path));
    if (remap != m_PathRemaps.end())
        resolved = remap->second;
    else
        resolved = ToAbsolutePath(path);
    m_Slots[index].loadFailure = FindMissingFileFailure(resolved);
    if (m_Slots[index].loadFailure != kLoadFailureNone)
        return false;

    const core::string lower = LowerPath(path);
    const int openFlags = (lower == kDefaultResourcesPath || lower == kEditorResourcesPath)
                              ? static_cast<int>(kSerializedFileBuiltinResources)
                              : 0;

    SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
    if (file == nullptr)
        return FailForLackOfMemory(index);
    // The ".resG" and ".res" companions are loaded whole; the file owns them.
    ResourceImageGroup images;
    if (!images.LoadCompanions(resolved))
    {
        // The file is not in the slot yet, so this method still owns it and has to release it on
        // each failing path.
        file->Release();
        return FailForLackOfMemory(index);
    }
    const int result = file->InitializeRead(resolved, images, SerializedFile::kCacheBlockSize, false, openFlags, 0, -1);
    m_Slots[index].loadResult = result;
    m_Slots[index].loadFailure = file->GetLoadFailure();
    if (result != SerializedFile::kReady)
    {
        file->Release();
        return false;
    }
    m_Slots[index].file = file;
    // A newly opened file may have other contents than the one before it, so the reports that are
    // made once per file start afresh.
    m_Slots[index].missingObjectReported = false;
    m_Slots[index].reportedClassPairCount = 0;
    // Runs after the file is stored, because it reads the file back from the slot. It may add
    // slots, so no slot reference is held here.
    RegisterExternals(index);
    return true;
}

// Records the failure and returns false, so that callers can return its result directly.
bool PathNamePersistentManager::FailForLackOfMemory(int index)
{
    m_Slots[index].loadResult = SerializedFile::kInvalid;
    m_Slots[index].loadFailure = kLoadFailureOutOfMemory;
    return false;
}

// Fills the two maps between the file's own numbering and the global indices. The externals count
// from 1 and 0 is the file itself: if the second external is the file in slot 7, then number 2
// maps to 7 and 7 back to 2. The external files get slots here but are not opened.
void PathNamePersistentManager::RegisterExternals(int index)
{
    SerializedFile* file = m_Slots[index].file;
    // Taken as a maximum so that closing and reopening a slot cannot lower the highest identifier
    // it has seen.
    m_Slots[index].highestLocalIdentifier =
        std::max(m_Slots[index].highestLocalIdentifier, file->GetHighestLocalIdentifier());
    const BlockArray<FileIdentifier>& externals = file->GetExternals();
    const int count = static_cast<int>(externals.size());
    const core::string referrer = file->GetPathName();
    int refused = 0;
    core::string firstRefused;
    for (int n = 1; n <= count; ++n)
    {
        if (!IsAcceptedExternal(externals[n - 1].pathName, referrer))
        {
            // References through it stay null.
            if (refused++ == 0)
                firstRefused = externals[n - 1].pathName;
            continue;
        }
        // Adding a slot grows the map arrays: no references across this call.
        const int global = FindOrAddStreamForFileIdentifier(externals[n - 1], true);
        if (global < 0)
            continue;
        // When two externals name the same file, both numbers lead to its slot, and the later one
        // is used in the other direction.
        m_GlobalToLocal[index][global] = n;
        m_LocalToGlobal[index][n] = global;
    }
    // Set after the loop, so that number 0 wins for the file itself even when its external list
    // names it too.
    m_GlobalToLocal[index][index] = 0;
    m_LocalToGlobal[index][0] = index;
    if (refused > 0)
        ErrorString(FormatString("The serialized file '%s' refers to %d file(s) outside the data folder, its bundle "
                                 "and its own folder ('%s' first): those references are refused.",
                                 referrer.c_str(), refused, firstRefused.c_str())
                        .c_str());
}

// Decides whether a file may refer to another by this name. The tests run from the general to the
// particular: names with a ".." component are refused before anything else, remapped and mounted
// names pass, and so do relative ones. A local absolute path has to lie in the data folder or in
// the folder of the referring file.
bool PathNamePersistentManager::IsAcceptedExternal(const core::string& pathName, const core::string& referrer)
{
    if (pathName.empty())
        return true;
    // Has to come before the folder tests, which compare prefixes as text: "/data/../other/x"
    // begins with "/data/" although it leads elsewhere.
    if (HasParentComponent(pathName))
        return false;
    {
        ScopedMutexLock lock(m_MainLock);
        if (m_PathRemaps.find(LowerPath(pathName)) != m_PathRemaps.end())
            return true;
    }
    if (IsServedByMountedHandler(pathName))
        return true;
    // A relative name is joined to the data folder (the current folder).
    if (!IsLocalAbsolutePath(pathName))
        return true;
    return IsInsideFolder(pathName, GetDataFolder()) || IsInsideFolder(pathName, FolderOf(referrer));
}

// Drops the file and its numbering but keeps the slot, its path and the remapper's entries, so ids
// stay valid and the next use opens the file again. With forgetDestroyed false, the objects
// destroyed in the file stay unavailable after reopening.
void PathNamePersistentManager::CloseSlot(int index, bool forgetDestroyed)
{
    StreamSlot& slot = m_Slots[index];
    if (slot.file != nullptr)
    {
        slot.file->Release();
        slot.file = nullptr;
    }
    if (forgetDestroyed && slot.destroyedIdentifiers != nullptr)
    {
        DeleteWithLabel(slot.destroyedIdentifiers, kMemSerialization);
        slot.destroyedIdentifiers = nullptr;
    }
    // The numbering belongs to the file's external list; RegisterExternals builds it anew at the
    // next open.
    m_GlobalToLocal[index].clear();
    m_LocalToGlobal[index].clear();
}

// A linear search through a list that is allocated at the first destroyed object; a null list
// means that none was.
bool PathNamePersistentManager::IsDestroyed(const StreamSlot& slot, SInt64 localIdentifier) const
{
    if (slot.destroyedIdentifiers == nullptr)
        return false;
    const dynamic_array<SInt64>& list = *slot.destroyedIdentifiers;
    return std::find(list.begin(), list.end(), localIdentifier) != list.end();
}

// Opens the file if needed, and gives null when that fails.
SerializedFile* PathNamePersistentManager::GetSerializedFile(const core::string& path)
{
    const int index = FindOrAddStreamForPath(path, true);
    return index >= 0 ? GetStreamSlot(index).file : nullptr;
}

bool PathNamePersistentManager::IsStreamLoaded(const core::string& path)
{
    ScopedMutexLock lock(m_MainLock);
    // Looks without creating or opening, so that asking does not change the answer.
    const int index = FindOrAddStreamForPath(path, false);
    return index >= 0 && m_Slots[index].file != nullptr;
}

// Opens a file, or a part of one from baseOffset, under a name of the caller's choice. Objects are
// then addressed by pathName, while the bytes come from filePath. The name must not have an open
// file already; that case reports an error and leaves the open file alone.
bool PathNamePersistentManager::LoadExternalStream(const core::string& pathName, const core::string& filePath,
                                                   int openFlags, UInt32 baseOffset, SInt64 length)
{
    ScopedMutexLock lock(m_MainLock);
    const int index = FindOrAddStreamForPath(pathName, true);
    if (m_Slots[index].file != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    m_Slots[index].loadFailure = FindMissingFileFailure(filePath);
    if (m_Slots[index].loadFailure != kLoadFailureNone)
        return false;

    SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
    if (file == nullptr)
        return FailForLackOfMemory(index);
    const int result =
        file->InitializeRead(filePath, SerializedFile::kCacheBlockSize, false, openFlags, baseOffset, length);
    m_Slots[index].loadResult = result;
    m_Slots[index].loadFailure = file->GetLoadFailure();
    if (result != SerializedFile::kReady)
    {
        file->Release();
        return false;
    }
    // Excludes the file from UnloadUnusedStreams. It could not simply be opened again from its
    // slot, since the slot keeps the name but not the file path, offset and length given here.
    file->SetKeepLoaded();
    m_Slots[index].file = file;
    RegisterExternals(index);

    ScopedMutexLock externalLock(m_ExternalStreamsLock);
    m_ExternalStreams.insert(LowerPath(pathName));
    return true;
}

void PathNamePersistentManager::UnloadStream(const core::string& path, bool forgetDestroyed)
{
    ScopedMutexLock lock(m_MainLock);
    const int index = FindOrAddStreamForPath(path, false);
    // An unknown path or a file that is already closed is no error.
    if (index < 0 || m_Slots[index].file == nullptr)
        return;
    CloseSlot(index, forgetDestroyed);
    ScopedMutexLock externalLock(m_ExternalStreamsLock);
    m_ExternalStreams.erase(LowerPath(path));
}

bool PathNamePersistentManager::IsExternalStream(const core::string& path)
{
    ScopedMutexLock externalLock(m_ExternalStreamsLock);
    return m_ExternalStreams.find(LowerPath(path)) != m_ExternalStreams.end();
}

void PathNamePersistentManager::UnloadUnusedStreams()
{
    ScopedMutexLock lock(m_MainLock);
    int released = 0;
    int kept = 0;
    for (int i = 0; i < static_cast<int>(m_Slots.size()); ++i)
    {
        const StreamSlot& slot = m_Slots[i];
        if (slot.file == nullptr)
            continue;
        // Closing a file here would also forget which of its objects were destroyed, and a later
        // reopen would bring them back. Such files are kept open for that reason.
        const bool hasDestroyed = slot.destroyedIdentifiers != nullptr && !slot.destroyedIdentifiers->empty();
        if (slot.file->IsKeepLoaded() || hasDestroyed)
        {
            ++kept;
            continue;
        }
        CloseSlot(i, true);
        ++released;
    }
    PrintToConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", released, kept);
}

// Tries to open the file and describes the outcome, with an empty string when there is nothing to
// report. Because the slot opens on demand, the message reflects an attempt made now if the file
// was not open. With reportMissing false an absent file also yields an empty string, which suits
// callers for whom the file is optional.
core::string PathNamePersistentManager::GetLoadErrorMessage(const core::string& path, bool reportMissing)
{
    const int index = FindOrAddStreamForPath(path, true);
    const StreamSlot& slot = GetStreamSlot(index);
    const int result = slot.loadResult;
    if (slot.file == nullptr)
    {
        switch (slot.loadFailure)
        {
        case kLoadFailureMissing:
            if (!reportMissing)
                return core::string(kMemString);
            return FormatString("Failed to load '%s': the file does not exist.", path.c_str());
        case kLoadFailureNotAFile:
            return FormatString("Failed to load '%s': it is not a file.", path.c_str());
        case kLoadFailureUnreadable:
            return FormatString("Failed to load '%s': the file could not be read.", path.c_str());
        case kLoadFailureTruncated:
            return FormatString("Failed to load '%s': the file is truncated.", path.c_str());
        case kLoadFailureBadHeader:
            return FormatString("Failed to load '%s': the file's header is damaged.", path.c_str());
        case kLoadFailureBadMetadata:
            return FormatString("Failed to load '%s': the file's metadata is damaged.", path.c_str());
        case kLoadFailureTooLarge:
            return FormatString("Failed to load '%s': the file is too large.", path.c_str());
        case kLoadFailureOutOfMemory:
            return FormatString("Failed to load '%s': there was not enough memory to read it.", path.c_str());
        case kLoadFailureTrailingBytes:
            return FormatString("Failed to load '%s': the file is longer than its header says (bytes were appended "
                                "to it or it is damaged).",
                                path.c_str());
        case kLoadFailureNone:
            break;
        }
    }
    // Reached with an open file or when no specific reason was recorded; the general result code
    // then decides.
    if (result == SerializedFile::kVersionTooNew)
        return FormatString("Failed to load '%s' because its serialized file version is higher than what this "
                            "version of Dazaz supports.",
                            path.c_str());
    if (result == SerializedFile::kInvalid)
        return FormatString("Unknown error occurred while loading '%s'.", path.c_str());
    return core::string(kMemString);
}

// ---------------------------------------------------------------- identifiers

InstanceID PathNamePersistentManager::GetInstanceIDFromPathAndLocalIdentifier(const core::string& path,
                                                                              SInt64 localIdentifier)
{
    // Creates the slot and the id if they are new, but neither opens the file nor checks that it
    // holds the object. An id from here can therefore still fail to load.
    ScopedMutexLock lock(m_MainLock);
    SerializedObjectIdentifier identifier;
    identifier.serializedFileIndex = FindOrAddStreamForPath(path, true);
    identifier.localIdentifierInFile = localIdentifier;
    return m_Remapper->GetOrCreateInstanceID(identifier);
}

// Turns a stored reference into an instance id. While a file is read, fileID uses that file's own
// numbering: with slot 4 active, 0 means slot 4, and 2 means whatever slot its second external
// has. Local identifier 0 is the null reference in both forms.
InstanceID PathNamePersistentManager::LocalFileIDToInstanceID(SInt32 fileID, SInt64 localIdentifier)
{
    if (localIdentifier == 0)
        return kInstanceIDNone;
    SerializedObjectIdentifier identifier;
    identifier.localIdentifierInFile = localIdentifier;
    const int active = m_ActiveReadingFileIndex;
    if (active == -1)
    {
        // Outside a file read the identifier names a global file index (the
        // form InstanceIDToLocalFileID gives while no file is written).
        if (!IsValidSlot(fileID))
            return kInstanceIDNone;
        identifier.serializedFileIndex = fileID;
        return m_Remapper->GetOrCreateInstanceID(identifier);
    }
    if (fileID == 0)
        identifier.serializedFileIndex = active;
    else
    {
        // A file index past the file's externals names nothing.
        const FileIDMap& localToGlobal = m_LocalToGlobal[active];
        FileIDMap::const_iterator found = localToGlobal.find(fileID);
        // This also covers externals that RegisterExternals refused: they have no entry, so
        // references through them become null.
        if (found == localToGlobal.end())
            return kInstanceIDNone;
        identifier.serializedFileIndex = found->second;
    }
    return m_Remapper->GetOrCreateInstanceID(identifier);
}

void PathNamePersistentManager::InstanceIDToLocalFileID(InstanceID id, SInt32& fileID, SInt64& localIdentifier)
{
    // Cleared first, so that each early return leaves the null reference (0, 0).
    fileID = 0;
    localIdentifier = 0;
    if (id == kInstanceIDNone)
        return;
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->LookupIdentifier(id, identifier))
        return;

    const int writing = m_ActiveWritingFileIndex;
    if (writing == -1)
    {
        // No file is being written: the global form, which
        // LocalFileIDToInstanceID turns back into the same id.
        fileID = identifier.serializedFileIndex;
        localIdentifier = identifier.localIdentifierInFile;
        return;
    }
    if (!IsValidSlot(writing) || m_Slots[writing].file == nullptr)
        return;
    FileIDMap::const_iterator found = m_GlobalToLocal[writing].find(identifier.serializedFileIndex);
    if (found != m_GlobalToLocal[writing].end())
        fileID = found->second;
    else
    {
        // The first reference to a file not yet listed adds it to the written file's externals.
        // Recording the number in both maps lets later references to that file reuse it instead of
        // adding it again.
        const int local = m_Slots[writing].file->AddExternal(GetStreamFileIdentifier(identifier.serializedFileIndex));
        m_GlobalToLocal[writing][identifier.serializedFileIndex] = local;
        m_LocalToGlobal[writing][local] = identifier.serializedFileIndex;
        fileID = local;
    }
    localIdentifier = identifier.localIdentifierInFile;
}

// Drops the stored pairings of a file while its objects stay as they are. Their ids no longer lead
// to the file, and asking for the same objects again creates new ids.
void PathNamePersistentManager::ForgetFileMappings(const core::string& path)
{
    ScopedMutexLock lock(m_MainLock);
    const int index = FindOrAddStreamForPath(path, false);
    if (index >= 0)
        m_Remapper->RemoveFile(index, nullptr);
}

// Cuts the tie between an object and its file. The remapper entry goes in either mode;
// kDestroyFromFile also notes the local identifier, so that the object cannot be loaded again
// under a new id. The note lives in the slot and the file itself is not written. A live object
// that is not persistent is left alone.
void PathNamePersistentManager::MakeObjectUnpersistent(InstanceID id, UnpersistMode mode)
{
    Object* live = FindLiveObject(id);
    if (live != nullptr && !live->IsPersistent())
        return;

    ScopedMutexLock lock(m_MainLock);
    SerializedObjectIdentifier identifier;
    if (m_Remapper->LookupIdentifier(id, identifier))
    {
        if (mode == kDestroyFromFile && IsValidSlot(identifier.serializedFileIndex))
        {
            StreamSlot& slot = GetStreamSlot(identifier.serializedFileIndex);
            if (slot.file != nullptr)
            {
                if (slot.destroyedIdentifiers == nullptr)
                    slot.destroyedIdentifiers =
                        RequireAllocation(NewWithLabel<dynamic_array<SInt64>>(kMemSerialization, kMemSerialization),
                                          "the list of objects destroyed in a file");
                // Keeps the list free of duplicates.
                if (!IsDestroyed(slot, identifier.localIdentifierInFile))
                    slot.destroyedIdentifiers->push_back(identifier.localIdentifierInFile);
            }
        }
        // Comes after the slot update, which needs the identifier that this call forgets.
        m_Remapper->Remove(id);
    }
    // The object is looked up again under the object lock, so that the lookup and the change to
    // the flag happen together.
    ScopedMutexLock objectLock(GetObjectLock());
    InstanceIDMap* map = GetInstanceIDMap();
    if (Object* object = map != nullptr ? map->FindObject(id) : nullptr)
        object->SetIsPersistent(false);
}

void PathNamePersistentManager::CollectLoadedObjectsOfFile(const core::string& path, InstanceIDSet& objects)
{
    ScopedMutexLock lock(m_MainLock);
    const int index = FindOrAddStreamForPath(path, false);
    if (index < 0)
        return;
    // Goes through the stored pairs of all files. Ids computed from a preallocated range are not
    // among them, so objects loaded through one are not collected.
    const InstanceIDRemapper::IdentifierToID& all = m_Remapper->GetIdentifierToID();
    for (const InstanceIDRemapper::IdentifierToID::value_type& entry : all)
    {
        if (entry.first.serializedFileIndex == index && IsLive(entry.second))
            objects.insert(entry.second);
    }
}

// ---------------------------------------------------------------- type queries

const TypeRecord* PathNamePersistentManager::GetTypeOfInstanceID(InstanceID id)
{
    ScopedMutexLock lock(m_MainLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->LookupIdentifier(id, identifier) || !IsValidSlot(identifier.serializedFileIndex))
        return nullptr;
    // May open the file, but creates no object: the type comes from the file's own object list.
    // The result is null for an unknown id, a file that cannot be opened, or an identifier that
    // the file does not hold.
    SerializedFile* file = GetStreamSlot(identifier.serializedFileIndex).file;
    return file != nullptr ? file->GetTypeIfExists(identifier.localIdentifierInFile) : nullptr;
}

void PathNamePersistentManager::GetTypesOfInstanceIDs(const dynamic_array<InstanceID>& ids,
                                                      dynamic_array<const TypeRecord*>& types)
{
    dynamic_array<SerializedObjectIdentifier> identifiers(kMemTempAlloc);
    GetTypesAndIdentifiersOfInstanceIDs(ids, types, identifiers);
}

// Fills two arrays parallel to ids, replacing their contents. An id without a file gets a null
// type and the identifier (-1, 0). If the identifier is known but the file cannot be opened, the
// type alone is null, so callers can tell the two cases apart.
void PathNamePersistentManager::GetTypesAndIdentifiersOfInstanceIDs(
    const dynamic_array<InstanceID>& ids, dynamic_array<const TypeRecord*>& types,
    dynamic_array<SerializedObjectIdentifier>& identifiers)
{
    ScopedMutexLock lock(m_MainLock);
    types.resize(ids.size());
    identifiers.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        types[i] = nullptr;
        SerializedObjectIdentifier identifier;
        if (!m_Remapper->LookupIdentifier(ids[i], identifier) || !IsValidSlot(identifier.serializedFileIndex))
        {
            identifiers[i].serializedFileIndex = -1;
            identifiers[i].localIdentifierInFile = 0;
            continue;
        }
        identifiers[i] = identifier;
        if (SerializedFile* file = GetStreamSlot(identifier.serializedFileIndex).file)
            types[i] = file->GetTypeIfExists(identifier.localIdentifierInFile);
    }
}

const TypeRecord* PathNamePersistentManager::GetTypeFromPathAndLocalIdentifier(const core::string& path,
                                                                               SInt64 localIdentifier)
{
    ScopedMutexLock lock(m_MainLock);
    SerializedFile* file = GetSerializedFile(path);
    return file != nullptr ? file->GetTypeIfExists(localIdentifier) : nullptr;
}

void PathNamePersistentManager::GetProducibleObjectsInFile(const core::string& path,
                                                           dynamic_array<SInt64>& localIdentifiers)
{
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    GetProducibleObjectsAndTypesInFile(path, localIdentifiers, types);
}

void PathNamePersistentManager::GetProducibleObjectsAndTypesInFile(const core::string& path,
                                                                   dynamic_array<SInt64>& localIdentifiers,
                                                                   dynamic_array<const TypeRecord*>& types)
{
    ScopedMutexLock lock(m_MainLock);
    const int index = FindOrAddStreamForPath(path, true);
    SerializedFile* file = GetStreamSlot(index).file;
    if (file == nullptr)
        return;
    dynamic_array<SInt64> all(kMemTempAlloc);
    file->CollectProducibleObjects(all);
    for (SInt64 localIdentifier : all)
    {
        if (IsDestroyed(m_Slots[index], localIdentifier))
            continue;
        // Both lists are appended to in step and are not cleared first. A caller that needs
        // matching positions has to pass them in with equal lengths.
        localIdentifiers.push_back(localIdentifier);
        types.push_back(file->GetTypeIfExists(localIdentifier));
    }
}

// Answers without creating the object. It applies the tests that would make a load fail early: an
// unknown id, a file that does not open, a destroyed object, or a class that cannot be
// instantiated.
bool PathNamePersistentManager::IsObjectAvailable(InstanceID id)
{
    ScopedMutexLock lock(m_MainLock);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->LookupIdentifier(id, identifier) || !IsValidSlot(identifier.serializedFileIndex))
        return false;
    const StreamSlot& slot = GetStreamSlot(identifier.serializedFileIndex);
    if (slot.file == nullptr || IsDestroyed(slot, identifier.localIdentifierInFile))
        return false;
    const TypeRecord* type = slot.file->GetTypeIfExists(identifier.localIdentifierInFile);
    // A class the build does not have (a placeholder record) cannot load either.
    return type != nullptr && type->factory != nullptr && !type->isAbstract;
}

// ---------------------------------------------------------------- loading

Object* PathNamePersistentManager::LoadObject(InstanceID id)
{
    // Loads one object and returns it registered and awake. A finished object in the queue is
    // taken at once; otherwise the object is read here and the whole queue is integrated, so
    // objects it refers to wake too.
    if (id == kInstanceIDNone)
        return nullptr;

    // A completed object can be taken while another thread reads.
    m_QueueLock.Lock();
    ActivationQueue::iterator queued = m_Queue.find(id);
    // The callee releases the queue lock on each of its paths, which is why there is no unlock on
    // this branch.
    if (queued != m_Queue.end() && queued->second.completed)
        return TakeCompletedQueuedObject(id);
    // Released before the main lock is taken. Waiting for the main lock with the queue lock held
    // would reverse the usual order and could deadlock with a thread that is reading.
    m_QueueLock.Unlock();

    ScopedMutexLock lock(m_MainLock);
    // The active index is a single value, so a nested read would overwrite it, and the outer
    // object's remaining references would resolve against the wrong file.
    if (m_ActiveReadingFileIndex != -1)
    {
        ErrorString(kRecursiveSerializationError);
        return nullptr;
    }
    // Loaded meanwhile (or asked for although live): never produce a twin.
    if (Object* live = FindLiveObject(id))
        return live;

    Object* object = nullptr;
    {
        ScopedMutexLock queueLock(m_QueueLock);
        queued = m_Queue.find(id);
        // A record whose read has started is complete by now, since reads run under the main lock
        // and none is active. A record that was merely preallocated is filled by the branch below.
        if (queued != m_Queue.end() && queued->second.loadStarted)
            object = queued->second.object;
        else
        {
            SerializedObjectIdentifier identifier;
            if (m_Remapper->LookupIdentifier(id, identifier))
                object = LoadObjectFromFile(id, identifier, nullptr, true);
        }
    }
    if (object != nullptr)
        IntegrateAllQueuedObjects();
    return object;
}

// Reads the object but leaves it in the queue. The result is then neither registered nor fully
// awake until someone integrates or takes it, unless it was live to begin with.
Object* PathNamePersistentManager::LoadObjectThreaded(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    ScopedMutexLock lock(m_MainLock);
    if (Object* live = FindLiveObject(id))
        return live;
    ScopedMutexLock queueLock(m_QueueLock);
    ActivationQueue::iterator queued = m_Queue.find(id);
    if (queued != m_Queue.end() && queued->second.loadStarted)
        return queued->second.object;
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->LookupIdentifier(id, identifier))
        return nullptr;
    return LoadObjectFromFile(id, identifier, nullptr, true);
}

// Gives a reference something to point at without reading it. The new object is empty and its
// record has loadStarted false, which is how LoadRemainingQueuedObjects finds it later. Cycles
// work for the same reason: when A refers to B and B back to A, B's reference finds A's record in
// the queue.
Object* PathNamePersistentManager::PreallocateObject(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    if (Object* live = FindLiveObject(id))
        return live;
    // Callers hold the main lock already (it is taken within a read); taking
    // it first keeps the one lock order for any other caller.
    ScopedMutexLock lock(m_MainLock);
    ScopedMutexLock queueLock(m_QueueLock);
    ActivationQueue::iterator queued = m_Queue.find(id);
    if (queued != m_Queue.end())
        return queued->second.object;
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->LookupIdentifier(id, identifier) || !IsValidSlot(identifier.serializedFileIndex))
        return nullptr;
    const StreamSlot& slot = GetStreamSlot(identifier.serializedFileIndex);
    if (slot.file == nullptr || IsDestroyed(slot, identifier.localIdentifierInFile))
        return nullptr;
    // A reference read from another file (a scene's into its shared assets)
    // to an object this one does not hold resolves to nothing: say so.
    if (!slot.file->HasObject(identifier.localIdentifierInFile))
    {
        ReportMissingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile);
        return nullptr;
    }
    // Passing false marks the record as still to be read.
    QueuedObject* record = GetOrProduceQueuedObject(*slot.file, identifier, id, false);
    return record != nullptr ? record->object : nullptr;
}

void PathNamePersistentManager::ReportMissingObject(int index, SInt64 localIdentifier)
{
    // The file was replaced by another or damaged.
    StreamSlot& slot = m_Slots[index];
    // One report per opened file is enough, since a replaced file can make a great many references
    // fail at once.
    if (slot.missingObjectReported)
        return;
    slot.missingObjectReported = true;
    ErrorString(FormatString("The serialized file '%s' holds no object %lld that another file refers to (it may have "
                             "been replaced by another file or be damaged): such references stay empty.",
                             m_PathNames[index].c_str(), static_cast<long long>(localIdentifier))
                    .c_str());
}

// Reads one object into its queue record: it finds or creates the object, reads its data, runs the
// threaded part of the waking and marks the record completed. Callers hold the main lock. A null
// file means the slot's own, opened on demand. The result stays in the queue until it is
// integrated or taken.
Object* PathNamePersistentManager::LoadObjectFromFile(InstanceID id, const SerializedObjectIdentifier& identifier,
                                                      SerializedFile* file, bool persistent)
{
    const int index = identifier.serializedFileIndex;
    if (!IsValidSlot(index))
        return nullptr;
    if (file == nullptr)
        file = GetStreamSlot(index).file;
    if (file == nullptr || IsDestroyed(m_Slots[index], identifier.localIdentifierInFile))
        return nullptr;
    if (!file->HasObject(identifier.localIdentifierInFile))
    {
        ReportMissingObject(index, identifier.localIdentifierInFile);
        return nullptr;
    }

    Object* object = nullptr;
    {
        ScopedMutexLock queueLock(m_QueueLock);
        ActivationQueue::iterator queued = m_Queue.find(id);
        // An object whose read already started is not read twice.
        if (queued != m_Queue.end() && queued->second.loadStarted)
            return queued->second.object;
        // Passing true marks the read as started even if a reference had already preallocated the
        // object, so the data goes into the object that others point to.
        QueuedObject* record = GetOrProduceQueuedObject(*file, identifier, id, true);
        if (record == nullptr)
            return nullptr;
        object = record->object;
    }

    const TypeTree* usedTree = nullptr;
    bool readWithTypeTree = false;
    // While this is set, references in the data resolve through this file's numbering, and
    // ReadObjectThreaded preallocates instead of reading. It has to be reset straight after the
    // read, or later loads would be refused as recursive.
    m_ActiveReadingFileIndex = index;
    file->ReadObject(identifier.localIdentifierInFile, 1, persistent, &usedTree, &readWithTypeTree, *object);
    m_ActiveReadingFileIndex = -1;

    ScopedMutexLock queueLock(m_QueueLock);
    object->AwakeAfterLoadThreaded();
    // Reads add records: look this one up again.
    ActivationQueue::iterator queued = m_Queue.find(id);
    if (queued != m_Queue.end())
    {
        queued->second.usedTree = usedTree;
        queued->second.readWithTypeTree = readWithTypeTree;
        // From here on other threads may take the object as soon as the queue lock is free, so the
        // record's remaining fields and the threaded waking have to be finished first.
        queued->second.completed = true;
    }
    return object;
}

// Returns the record of an id, creating the object if there is none. The pointer leads into
// m_Queue, so callers use it while they hold the queue lock. An object created here carries its id
// but is not registered under it before integration or TakeCompletedQueuedObject.
QueuedObject* PathNamePersistentManager::GetOrProduceQueuedObject(SerializedFile& file,
                                                                  const SerializedObjectIdentifier& identifier,
                                                                  InstanceID id, bool loadStarted)
{
    ScopedMutexLock queueLock(m_QueueLock);
    ActivationQueue::iterator queued = m_Queue.find(id);
    if (queued != m_Queue.end())
    {
        // The flag is raised and not lowered: a later reference to an object already being read
        // must not queue it for a second read.
        if (loadStarted)
            queued->second.loadStarted = true;
        return &queued->second;
    }

    const TypeRecord* type = nullptr;
    ScriptTypeReference script;
    MemoryLabel label = kMemBaseObject;
    if (!file.GetObjectInfo(identifier.localIdentifierInFile, type, script, label))
        return nullptr;
    if (type == nullptr)
    {
        ErrorString("Could not produce class with NULL type.");
        return nullptr;
    }
    Object* object = Object::CreateByType(type, id, label, kCreateObjectFromNonMainThread);
    if (object == nullptr)
    {
        ErrorString(FormatString("Could not produce class with ID %d.\nThis could be caused by a class being stripped "
                                 "from the build even though it is needed. Try disabling 'Strip Engine Code' in "
                                 "Player Settings.",
                                 type->persistentTypeID)
                        .c_str());
        return nullptr;
    }

    // A script component learns its script's id now; the script itself is
    // not loaded here.
    if (script.pathID != 0 && script.fileIndex >= 0 && IsScriptBehaviourType(type))
    {
        // The stored script reference uses the numbering of the file that holds the component, so
        // it goes through that file's map to a global slot. Without an entry the component stays
        // unbound.
        const FileIDMap& localToGlobal = m_LocalToGlobal[identifier.serializedFileIndex];
        FileIDMap::const_iterator global = localToGlobal.find(script.fileIndex);
        if (global != localToGlobal.end())
        {
            SerializedObjectIdentifier scriptIdentifier;
            scriptIdentifier.serializedFileIndex = global->second;
            scriptIdentifier.localIdentifierInFile = script.pathID;
            const InstanceID scriptID = m_Remapper->GetOrCreateInstanceID(scriptIdentifier);
            Object* scriptObject = FindLiveObject(scriptID);
            // A script that is not live may still wait in the queue. If it is in neither place,
            // the binder gets a null object and the id alone.
            if (scriptObject == nullptr)
            {
                ActivationQueue::iterator queuedScript = m_Queue.find(scriptID);
                if (queuedScript != m_Queue.end())
                    scriptObject = queuedScript->second.object;
            }
            if (gScriptBehaviourBinder != nullptr)
                gScriptBehaviourBinder(*object, scriptID, scriptObject);
        }
    }

    QueuedObject record;
    record.instanceID = id;
    record.object = object;
    record.loadStarted = loadStarted;
    return &m_Queue.emplace(id, record).first->second;
}

// Fills in the identifiers and, if asked, orders the loads by file and then by local identifier,
// so that the objects of one file are read together. Ids that do not resolve become
// kInstanceIDNone with file index -1, which sorts them to the front, where callers skip them.
void PathNamePersistentManager::ResolveAndSort(dynamic_array<SortedLoad>& loads, bool sortByFile)
{
    for (SortedLoad& load : loads)
    {
        if (load.id == kInstanceIDNone || !m_Remapper->LookupIdentifier(load.id, load.identifier))
        {
            load.id = kInstanceIDNone;
            load.identifier.serializedFileIndex = -1;
            load.identifier.localIdentifierInFile = 0;
        }
    }
    if (sortByFile)
    {
        SerializedObjectIdentifierLess less;
        std::stable_sort(loads.begin(), loads.end(),
                         [&less](const SortedLoad& a, const SortedLoad& b)
                         { return less(a.identifier, b.identifier); });
    }
}

void PathNamePersistentManager::LoadRemainingQueuedObjects()
{
    ScopedMutexLock lock(m_MainLock);
    // Ids tried once are not tried again: a record that cannot be read (its
    // object destroyed or its file gone) would otherwise repeat forever.
    InstanceIDSet tried;
    // Reading an object can preallocate more, so this repeats until a pass finds nothing new. If A
    // refers to B and B to C, then after A's read the first pass reads B, the second reads C and
    // the third ends the loop.
    for (;;)
    {
        // The ids are copied out first, because reading adds records to the queue and would
        // disturb an iteration over it.
        dynamic_array<SortedLoad> loads(kMemTempAlloc);
        {
            ScopedMutexLock queueLock(m_QueueLock);
            for (const ActivationQueue::value_type& entry : m_Queue)
            {
                // The order of the two tests matters: an id is entered in the tried set when its
                // record is actually due for a read.
                if (!entry.second.loadStarted && tried.insert(entry.first).second)
                    loads.push_back(SortedLoad{SerializedObjectIdentifier(), entry.first, 0});
            }
        }
        if (loads.empty())
            break;
        ResolveAndSort(loads, true);
        for (const SortedLoad& load : loads)
        {
            if (load.id != kInstanceIDNone)
                LoadObjectFromFile(load.id, load.identifier, nullptr, true);
        }
    }
}

// Reads a batch of objects together with what they refer to, and leaves them in the queue for the
// caller to integrate. Ids that are already queued or live are skipped. An id listed twice is read
// once, because the second attempt finds its record started and returns the same object.
void PathNamePersistentManager::LoadObjects(const InstanceID* ids, int count, LoadProgress* progress, bool sortByFile)
{
    if (count <= 0 || ids == nullptr)
        return;
    ScopedMutexLock lock(m_MainLock);
    dynamic_array<SortedLoad> loads(kMemTempAlloc);
    loads.reserve(count);
    {
        ScopedMutexLock queueLock(m_QueueLock);
        for (int i = 0; i < count; ++i)
        {
            const InstanceID id = m_Queue.find(ids[i]) != m_Queue.end() ? kInstanceIDNone : ids[i];
            loads.push_back(SortedLoad{SerializedObjectIdentifier(), id, i});
        }
    }
    for (SortedLoad& load : loads)
    {
        if (load.id != kInstanceIDNone && IsLive(load.id))
            load.id = kInstanceIDNone;
    }
    ResolveAndSort(loads, sortByFile);

    for (const SortedLoad& load : loads)
    {
        // Steps for skipped entries too, so that the progress adds up to count.
        if (progress != nullptr)
            progress->Step();
        if (load.id == kInstanceIDNone)
            continue;
        Object* object = LoadObjectFromFile(load.id, load.identifier, nullptr, true);
        if (object != nullptr && progress != nullptr)
            progress->Notify(object);
    }
    LoadRemainingQueuedObjects();
}

// Reads the listed objects of a file, or all producible ones when the list is null or count is
// negative. Returns 0 on success and 1 when the file cannot be opened; a single object that fails
// does not change the result. The objects stay in the queue. In a scene load they are read as not
// persistent and their ids come from a preallocated range, which avoids a map entry per object.
int PathNamePersistentManager::LoadFileCompletely(const core::string& path, const SInt64* localIdentifiers,
                                                  InstanceID* outIDs, int count, bool sceneLoad, LoadProgress* progress)
{
    ScopedMutexLock lock(m_MainLock);
    const int index = FindOrAddStreamForPath(path, true);
    if (index < 0)
        return 1;
    SerializedFile* file = GetStreamSlot(index).file;
    if (file == nullptr)
        return 1;

    dynamic_array<SInt64> listed(kMemTempAlloc);
    const bool allObjects = localIdentifiers == nullptr || count < 0;
    if (allObjects)
    {
        GetProducibleObjectsInFile(path, listed);
        localIdentifiers = listed.data();
        count = static_cast<int>(listed.size());
        // The caller could not know the number in advance, so it is added here. With an explicit
        // list the total is left to the caller.
        if (progress != nullptr)
            progress->total += static_cast<float>(count);
    }

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.resize_initialized(count, kInstanceIDNone);
    bool preallocated = false;
    // The table describes the latest scene load alone, so each new one starts it empty.
    if (sceneLoad)
        m_LastSceneObjectFiles.clear();
    if (sceneLoad && count > 0)
    {
        // The range has to reach the highest identifier, since positions are computed from it.
        // With identifiers 1 and 5 and a base of 202, the range ends at 212 and the ids are 204
        // and 212. Gaps between identifiers use up ids, but no memory.
        SInt64 highest = 0;
        for (int i = 0; i < count; ++i)
            highest = std::max(highest, localIdentifiers[i]);
        const InstanceID base = m_Remapper->PreallocateIDs(highest, index);
        preallocated = base != kInstanceIDNone;
        for (int i = 0; i < count; ++i)
        {
            SerializedObjectIdentifier identifier;
            identifier.serializedFileIndex = index;
            identifier.localIdentifierInFile = localIdentifiers[i];
            // Zero means no object, and negative identifiers lie outside the range, so neither is
            // loaded in a scene.
            if (localIdentifiers[i] <= 0)
                ids[i] = kInstanceIDNone;
            else if (preallocated)
                ids[i] = base + static_cast<InstanceID>(2 * localIdentifiers[i]);
            else
                ids[i] = m_Remapper->GetOrCreateInstanceID(identifier);
        }
    }
    else if (!sceneLoad)
    {
        for (int i = 0; i < count; ++i)
        {
            SerializedObjectIdentifier identifier;
            identifier.serializedFileIndex = index;
            identifier.localIdentifierInFile = localIdentifiers[i];
            ids[i] = localIdentifiers[i] != 0 ? m_Remapper->GetOrCreateInstanceID(identifier) : kInstanceIDNone;
        }
    }
    // Copied before the next step clears entries, so that the caller also receives the ids of
    // objects that were already live or queued. Nothing is written when all objects were
    // requested, as the caller has no count to size the array by.
    if (outIDs != nullptr && !allObjects)
        std::copy(ids.begin(), ids.end(), outIDs);

    if (!sceneLoad)
    {
        // Objects already queued or live are not read again.
        ScopedMutexLock queueLock(m_QueueLock);
        for (InstanceID& id : ids)
        {
            if (id != kInstanceIDNone && (m_Queue.find(id) != m_Queue.end() || IsLive(id)))
                id = kInstanceIDNone;
        }
    }

    // Scripts first: a script component's stored fields are read into an
    // instance of its script's class, which the script names once it has been
    // read, so a script the file stores after its component would come too
    // late and the component's fields would be lost. Scripts hold no
    // references, so reading them ahead wakes nothing. Then the rest in the
    // file's order.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i)
        {
            if (ids[i] == kInstanceIDNone)
                continue;
            const TypeRecord* type = file->GetTypeIfExists(localIdentifiers[i]);
            const bool isScript = type != nullptr && type->persistentTypeID == kMonoScriptClassID;
            // Pass 0 lets scripts through and pass 1 everything else, so each object is handled in
            // exactly one of the two.
            if (isScript != (pass == 0))
                continue;
            if (progress != nullptr)
                progress->Step();
            SerializedObjectIdentifier identifier;
            identifier.serializedFileIndex = index;
            identifier.localIdentifierInFile = localIdentifiers[i];
            Object* object = LoadObjectFromFile(ids[i], identifier, file, !sceneLoad);
            if (object != nullptr && sceneLoad)
                m_LastSceneObjectFiles[ids[i]] = index;
            if (object != nullptr && progress != nullptr)
                progress->Notify(object);
        }
    if (progress != nullptr)
        for (int i = 0; i < count; ++i)
            if (ids[i] == kInstanceIDNone)
                progress->Step();

    // Has to run while the range is active. Objects that scene references put in the queue may
    // have ids from it, and these could not be traced back to their file after the range is
    // cleared.
    LoadRemainingQueuedObjects();
    if (sceneLoad)
        m_Remapper->ClearPreallocatedIDs();
    return 0;
}

// The complete form: it reads all objects of the file as persistent ones and integrates them, so
// they are live when this returns. A failed open returns 1 and leaves the queue alone.
int PathNamePersistentManager::LoadFileCompletely(const core::string& path)
{
    const int result = LoadFileCompletely(path, nullptr, nullptr, -1, false, nullptr);
    if (result == 0)
        IntegrateAllQueuedObjects();
    return result;
}

// Reads the stored data again into the existing object, so its address and id stay the same and
// pointers to it remain valid. The object does not pass through the activation queue, but objects
// that its references bring in do.
bool PathNamePersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    ScopedMutexLock lock(m_MainLock);
    const InstanceID id = object->GetInstanceID();
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->LookupIdentifier(id, identifier))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk", id);
        return false;
    }
    SerializedFile* file =
        IsValidSlot(identifier.serializedFileIndex) ? GetStreamSlot(identifier.serializedFileIndex).file : nullptr;
    if (file == nullptr || !file->HasObject(identifier.localIdentifierInFile) ||
        IsDestroyed(m_Slots[identifier.serializedFileIndex], identifier.localIdentifierInFile))
    {
        ErrorString("Trying to reload asset but can't find object on disk", id);
        return false;
    }
    m_ActiveReadingFileIndex = identifier.serializedFileIndex;
    file->ReadObject(identifier.localIdentifierInFile, 1, true, nullptr, nullptr, *object);
    object->AwakeAfterLoadThreaded();
    // Reset before the final waking, because code run by it may load other objects, which
    // LoadObject refuses while a read is active.
    m_ActiveReadingFileIndex = -1;
    object->AwakeAfterLoad(kDidLoadFromDiskAwakeFromLoad);
    // Publishes the objects that were queued by the references just read.
    IntegrateAllQueuedObjects();
    return true;
}

// ---------------------------------------------------------------- activation queue

void PathNamePersistentManager::IntegrateAllQueuedObjects()
{
    // The main lock first, then the queue lock: the order every reader
    // takes them in, so integration never deadlocks with a loading thread.
    ScopedMutexLock lock(m_MainLock);
    ScopedMutexLock queueLock(m_QueueLock);
    // Waking an object can load others and fill the queue again, so this goes on until the queue
    // stays empty. Both locks are held throughout, including the waking, so woken code that loads
    // on this thread takes them a second time.
    while (!m_Queue.empty())
    {
        // Comes first because the next call deletes each record that has not been completed.
        LoadRemainingQueuedObjects();
        IntegrateQueueLocked();
    }
}

// Publishes the current contents of the queue. Callers hold the queue lock. The steps depend on
// their order: empty the queue, register all objects, and wake them last.
void PathNamePersistentManager::IntegrateQueueLocked()
{
    AwakeFromLoadQueue awakeQueue(kMemTempAlloc);
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.reserve(m_Queue.size());
    for (ActivationQueue::value_type& entry : m_Queue)
    {
        // A record that was never read holds no data: it is not published.
        if (entry.second.completed)
            objects.push_back(entry.second.object);
        else
            Object::DeleteUnregistered(entry.second.object);
    }
    // Emptied before anything wakes, so that records added by the waking go into a fresh queue and
    // are left for the caller's next round.
    ActivationQueue(kQueueBucketCount).swap(m_Queue);
    // The queue is a hash map: a class's objects wake in ascending ids, not
    // in the order the map happens to hold them.
    std::sort(objects.begin(), objects.end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });

    {
        ScopedMutexLock objectLock(GetObjectLock());
        // All objects are registered before the first one wakes, so each can find the others by
        // id, whatever the waking order.
        for (Object* object : objects)
            Object::RegisterInstanceID(object);
    }
    for (Object* object : objects)
        awakeQueue.Add(*object);
    awakeQueue.CheckConsistencyAndAwake(kDidLoadFromDiskAwakeFromLoad, true);
}

// Moves finished objects out of the queue into the caller's groups, one per wake-up bucket. The
// array must have an element for each value that GetBucketForClass returns. Ids that are not
// queued or not completed are skipped and stay where they are. The objects are not registered or
// woken here, so that falls to whoever receives them.
void PathNamePersistentManager::ExtractQueuedObjects(const InstanceID* ids, int count,
                                                     dynamic_array<ExtractedQueuedObject>* groups)
{
    ScopedMutexLock queueLock(m_QueueLock);
    for (int i = 0; i < count; ++i)
    {
        ActivationQueue::iterator queued = m_Queue.find(ids[i]);
        if (queued == m_Queue.end() || !queued->second.completed)
            continue;
        Object* object = queued->second.object;
        const TypeRecord* type = object->GetTypeRecord();
        const int group = AwakeFromLoadQueue::GetBucketForClass(type);
        groups[group].push_back(ExtractedQueuedObject{object, queued->first, type});
        // Erased last, since the id stored in the group is read from this entry.
        m_Queue.erase(queued);
    }
}

void PathNamePersistentManager::CollectQueuedInstanceIDs(dynamic_array<InstanceID>& ids)
{
    ScopedMutexLock queueLock(m_QueueLock);
    // Sorting into buckets first makes the result follow the waking order of the classes. Within
    // one bucket the ids come in whatever order the map holds them. The queue is not changed, and
    // objects not yet read are listed as well.
    dynamic_array<InstanceID> groups[kWakeUpGroupCount];
    for (const ActivationQueue::value_type& entry : m_Queue)
        groups[AwakeFromLoadQueue::GetBucketForClass(entry.second.object->GetTypeRecord())].push_back(entry.first);
    for (const dynamic_array<InstanceID>& group : groups)
        ids.insert(ids.end(), group.data(), group.data() + group.size());
}

// Takes one finished object out of the queue and wakes it. The caller must hold the queue lock
// exactly once; both paths release it.
Object* PathNamePersistentManager::TakeCompletedQueuedObject(InstanceID id)
{
    ActivationQueue::iterator queued = m_Queue.find(id);
    if (queued == m_Queue.end() || !queued->second.completed)
    {
        m_QueueLock.Unlock();
        return nullptr;
    }
    Object* object = queued->second.object;
    m_Queue.erase(queued);
    // Registered before the queue lock is released. In between, the object would be in neither
    // place, and another thread asking for the id could create it a second time.
    RegisterLoadedObject(*object);
    m_QueueLock.Unlock();
    // Waking runs without the queue lock, because it may load other objects and so wait for the
    // main lock, which readers hold while they wait for the queue.
    object->CheckConsistency();
    object->AwakeAfterLoad(kDidLoadFromDiskAwakeFromLoad);
    return object;
}

size_t PathNamePersistentManager::GetQueuedObjectCount()
{
    ScopedMutexLock queueLock(m_QueueLock);
    return m_Queue.size();
}

// ---------------------------------------------------------------- core interface

bool PathNamePersistentManager::InstanceIDToSerializedObjectIdentifier(InstanceID id,
                                                                       SerializedObjectIdentifier& identifier)
{
    ScopedMutexLock lock(m_MainLock);
    SInt32 fileID = 0;
    SInt64 localIdentifier = 0;
    InstanceIDToLocalFileID(id, fileID, localIdentifier);
    identifier.serializedFileIndex = fileID;
    identifier.localIdentifierInFile = localIdentifier;
    // A local identifier of 0 is the null reference, so it doubles as the sign that the id has no
    // stored object.
    return localIdentifier != 0;
}

InstanceID
PathNamePersistentManager::SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    ScopedMutexLock lock(m_MainLock);
    return LocalFileIDToInstanceID(identifier.serializedFileIndex, identifier.localIdentifierInFile);
}

Object* PathNamePersistentManager::ReadObjectThreaded(InstanceID id)
{
    ScopedMutexLock lock(m_MainLock);
    // Within a read an object is only preallocated, never read recursively.
    if (m_ActiveReadingFileIndex != -1)
        return PreallocateObject(id);
    return LoadObjectThreaded(id);
}

// Returns a queued object in whatever state it is, possibly still empty. FindLiveOrReadObject is
// the stricter lookup.
Object* PathNamePersistentManager::GetPreparingObject(InstanceID id)
{
    ScopedMutexLock queueLock(m_QueueLock);
    ActivationQueue::iterator queued = m_Queue.find(id);
    return queued != m_Queue.end() ? queued->second.object : nullptr;
}

Object* PathNamePersistentManager::FindLiveOrReadObject(SInt32 fileID, SInt64 localIdentifier)
{
    // The reference is relative to the file being read, so outside a read it has no meaning here.
    if (m_ActiveReadingFileIndex == -1)
        return nullptr;
    const InstanceID id = LocalFileIDToInstanceID(fileID, localIdentifier);
    if (id == kInstanceIDNone)
        return nullptr;
    if (Object* live = FindLiveObject(id))
        return live;
    ScopedMutexLock queueLock(m_QueueLock);
    ActivationQueue::iterator queued = m_Queue.find(id);
    // A record that is not completed is refused, because the caller needs the object's data and
    // not merely its address.
    return queued != m_Queue.end() && queued->second.completed ? queued->second.object : nullptr;
}

// ---------------------------------------------------------------- global

void CreatePathNamePersistentManager()
{
    // A second call keeps the existing manager, so that ids already given out stay valid.
    if (gPersistentManager != nullptr)
        return;
    gPersistentManager =
        RequireAllocation(NewWithLabel<PathNamePersistentManager>(kMemManager), "the PathNamePersistentManager");
    SetPersistentManager(gPersistentManager);
    SetManagerFileLoader(&gFileLoader);
}

void CleanupPersistentManager()
{
    if (gPersistentManager != nullptr)
    {
        // Each hook is cleared only if it still points here, so a loader or manager that someone
        // else installed stays in place.
        if (GetManagerFileLoader() == &gFileLoader)
            SetManagerFileLoader(nullptr);
        if (GetPersistentManagerPtr() == gPersistentManager)
            SetPersistentManager(nullptr);
        // The global pointer is cleared after the destructor has run, so code called during it can
        // still reach the manager.
        DeleteWithLabel(gPersistentManager, kMemManager);
        gPersistentManager = nullptr;
    }
    // Runs even when there was no manager to delete.
    DestroyAsyncReadManager();
}

// Needs CreatePathNamePersistentManager to have run, as the pointer is not checked. Code that may
// run earlier or after the cleanup should use the variant below and test for null.
PathNamePersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PathNamePersistentManager* GetPersistentManagerIfExists()
{
    return gPersistentManager;
}

// Replaces the function used by the global-manager loader; null switches the step off.
void SetPreloadAssetsFunction(PreloadAssetsFunction function)
{
    gPreloadAssetsFunction = function;
}

// Without a binder, script components are still created and read, but are not told their script's
// id.
void SetScriptBehaviourBinder(ScriptBehaviourBinder binder)
{
    gScriptBehaviourBinder = binder;
}
