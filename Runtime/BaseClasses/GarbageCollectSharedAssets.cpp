/*
 * Unloads loaded objects that nothing reaches, by marking and then sweeping. The instance id map
 * is copied into a flat table, where objects that must stay are marked as roots, and an id lookup
 * is built over the rest. Marking spreads from the global managers, the callbacks, the scripting
 * hooks and the roots, with newly marked entries stacked so that their own references get
 * followed. What is still unmarked is deleted by id. One CollectorState carries all this through
 * the four steps, whose order is fixed: table indexes must be final before the lookup is built,
 * and marking finished before deletion.
 */
#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"

#include <atomic>
#include <chrono>
#include <sparsehash/dense_hash_map>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/BatchDelete.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/GarbageCollectorMarker.h"
#include "Runtime/core/object/IntegerHash.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"

namespace GarbageCollectSharedAssetsDetail
{
// An entry's flags pack the runtime type index into the low 29 bits and three state bits above it.
// Type index 5 on a persistent, keep-loaded object gives 0xC0000005; marking it makes that
// 0xE0000005.
const UInt32 kTypeIndexMask = (1u << 29) - 1;
const UInt32 kMarkedBit = 1u << 29;
const UInt32 kPersistentBit = 1u << 30;
const UInt32 kKeepLoadedBit = 1u << 31;
// Hide flag: the object stays loaded whatever refers to it.
const int kHideFlagDontUnloadUnusedAsset = 32;
const SInt32 kMarkTransferFlags = 0x2002000;

// One loaded object in the table. The pointer is borrowed and can dangle once scripts get their
// last call in DeleteObjects, so from there on only the flags are read.
struct Entry
{
    Object* object;
    UInt32 flags;
};

// dense_hash_map picks a bucket from the low bits of the hash, so ids that differ mostly in their
// high bits would collide without this mixing.
struct InstanceIDHash
{
    size_t operator()(InstanceID id) const { return JenkinsIntegerHash(static_cast<UInt32>(id)); }
};

// Instance id to index in CollectorState::entries, holding only the entries that were not marked
// as roots.
typedef google::dense_hash_map<InstanceID, SInt32, InstanceIDHash> EntryIndexMap;

// Borrowed record, null until installed. Its functions are called without a null check, so an
// installed record must fill every entry used here.
const ScriptingGarbageCollectHooks* gScriptingHooks = nullptr;

// Working data of one collection. Roots and ids refer to entries by index, so entries may not be
// reordered or shortened once FindLiveObjects is done.
struct CollectorState
{
    dynamic_array<Entry> entries{kMemTempAlloc};
    dynamic_array<SInt32> roots = dynamic_array<SInt32>(kMemTempAlloc);
    std::atomic<SInt32> rootCounter{0};
    EntryIndexMap ids;
    bool includeManaged = false;
    // The managed liveness calculation while managed references are included.
    void* liveness = nullptr;
};

// Classes whose references are never followed.
bool IsLeafClass(const TypeRecord* type)
{
    // Types are compared exactly, not by derivation, which is why each texture class is listed
    // beside Texture. A new class without outgoing references needs its own line to be skipped.
    static const TypeRecord* const kLeaves[] = {
        ENGINE_CLASS_RECORD(TagManager),     ENGINE_CLASS_RECORD(MonoScript),
        ENGINE_CLASS_RECORD(NetworkManager), ENGINE_CLASS_RECORD(ResourceManager),
        ENGINE_CLASS_RECORD(PreloadData),    ENGINE_CLASS_RECORD(Texture),
        ENGINE_CLASS_RECORD(Texture2D),      ENGINE_CLASS_RECORD(Texture3D),
        ENGINE_CLASS_RECORD(Texture2DArray), ENGINE_CLASS_RECORD(CubemapArray),
        ENGINE_CLASS_RECORD(Cubemap),        ENGINE_CLASS_RECORD(SparseTexture),
        ENGINE_CLASS_RECORD(WebCamTexture),  ENGINE_CLASS_RECORD(RenderTexture),
        ENGINE_CLASS_RECORD(AssetBundle),    ENGINE_CLASS_RECORD(Mesh),
    };
    for (const TypeRecord* leaf : kLeaves)
    {
        if (leaf == type)
            return true;
    }
    return false;
}

const TypeRecord* TypeOfEntry(const Entry& entry)
{
    TypeRegistry* registry = GetTypeRegistry();
    return registry != nullptr ? registry->GetTypeByRuntimeTypeIndex(entry.flags & kTypeIndexMask) : nullptr;
}

class Marker;

// The reference transfer's functor: marks every id it is shown and leaves
// the reference as it is.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(Marker& marker) : m_Marker(&marker) {}
    InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) override;

private:
    Marker* m_Marker;
};

// Spreads marks through the table using an explicit stack instead of recursion, so long reference
// chains cannot exhaust the thread's stack. The state is borrowed and must outlive the marker.
class Marker : public GarbageCollectorMarker
{
public:
    explicit Marker(CollectorState& state)
        : m_State(&state), m_Stack(kMemDynamicArray), m_Transfer(kMarkTransferFlags, false), m_Functor(*this)
    {
        // The marked bit is set before an entry is pushed, so each entry is pushed at most once
        // and the stack cannot outgrow this reservation.
        m_Stack.reserve(state.entries.size());
        // The transfer points at the functor and the functor back at this marker, so a copied
        // marker would still report to the one it was copied from.
        m_Transfer.SetGenerateIDFunctor(&m_Functor);
    }

    void MarkInstanceID(InstanceID id) override
    {
        if (id == kInstanceIDNone)
            return;
        // An id that is not found belongs to a root, already marked and queued, or to an object
        // outside the table, such as a scene game object. Neither needs anything here.
        auto found = m_State->ids.find(id);
        if (found == m_State->ids.end())
            return;
        Entry& entry = m_State->entries[found->second];
        if ((entry.flags & kMarkedBit) != 0)
            return;
        // Setting the bit before the references are followed makes cycles end: when A and B refer
        // to each other, the second visit to A returns above.
        entry.flags |= kMarkedBit;
        if (!IsLeafClass(TypeOfEntry(entry)))
            m_Stack.push_back(found->second);
    }

    // Follows references until nothing new is marked. Marks made before this call, by managers or
    // callbacks, already wait on the stack.
    void Run()
    {
        for (;;)
        {
            // The decremented value is the index taken: with three roots the loop gets 2, 1 and 0,
            // then stops at -1. The counter must therefore start at the number of roots.
            const SInt32 taken = --m_State->rootCounter;
            if (taken < 0)
                break;
            Scan(m_State->roots[taken]);
            EmptyStack();
        }
        // With no roots at all the loop body is not entered, and this call alone follows what
        // managers and callbacks marked.
        EmptyStack();
    }

private:
    void EmptyStack()
    {
        while (!m_Stack.empty())
        {
            const SInt32 index = m_Stack.back();
            m_Stack.pop_back();
            Scan(index);
        }
    }

    // Marks what one entry refers to. Game objects, Transforms and, with managed references
    // included, script behaviours have their own paths; other classes go through the generic
    // reference transfer.
    void Scan(SInt32 index)
    {
        const Entry& entry = m_State->entries[index];
        Object* object = entry.object;
        const bool persistent = (entry.flags & kPersistentBit) != 0;
        const TypeRecord* type = TypeOfEntry(entry);
        if (type == TypeOf<GameObject>())
        {
            if (!persistent)
                return;
            // A game object from a loaded file keeps all its components, so a single reference to
            // it is enough to hold them.
            const GameObject& go = *static_cast<GameObject*>(object);
            for (int i = 0; i < go.GetComponentCount(); ++i)
                MarkObject(go.GetComponentPtrAtIndex(i));
            return;
        }
        // Without a liveness calculation, script behaviours fall through to the transfer at the
        // end, which shows only the references that transfer visits.
        if (type == ENGINE_CLASS_RECORD(MonoBehaviour) && m_State->liveness != nullptr)
        {
            // The hook is given the script object for its references; the link to the owning game
            // object is marked separately here. Only persistent game objects are in the table,
            // hence the condition.
            if (persistent)
                MarkObject(static_cast<Dazaz::Component*>(object)->GetGameObjectPtr());
            // Reads the global record, so the hooks must not be replaced or uninstalled between
            // begin and end.
            gScriptingHooks->scanScriptComponent(*object, m_State->liveness, *this);
            return;
        }
        if (type == TypeOf<Transform>())
        {
            // Marks go up to the parent as well as down to the children, so reaching one Transform
            // of a loaded hierarchy keeps the whole hierarchy.
            const Transform& transform = *static_cast<Transform*>(object);
            if (persistent)
                MarkObject(transform.GetGameObjectPtr());
            for (int i = 0; i < transform.GetChildrenCount(); ++i)
                MarkObject(&transform.GetChild(i));
            MarkObject(transform.GetParent());
            return;
        }
        // Used here to read, not to remap: the functor marks each id and returns it unchanged, so
        // the object keeps its references.
        object->TransferRemapPPtrs(m_Transfer);
    }

    CollectorState* m_State;
    dynamic_array<SInt32> m_Stack;
    PPtrRemapTransfer m_Transfer;
    GenericSlowGarbageCollector m_Functor;
};

InstanceID GenericSlowGarbageCollector::GenerateInstanceID(InstanceID id, SInt32)
{
    m_Marker->MarkInstanceID(id);
    return id;
}

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Marks a root found while the table is built (the id map does not exist yet).
void MarkRoot(CollectorState& state, SInt32 index)
{
    Entry& entry = state.entries[index];
    entry.flags |= kMarkedBit;
    // A leaf root is marked so that it survives, but is not queued, as there is nothing to follow
    // from it.
    if (!IsLeafClass(TypeOfEntry(entry)))
        state.roots.push_back(index);
}

// Fills the table, then drops the objects this collection does not decide about and marks the
// roots among the others. A dropped object can be neither marked nor deleted.
void FindLiveObjects(CollectorState& state, InstanceIDMap& map)
{
    state.entries.reserve(map.size());
    for (InstanceIDMap::iterator it = map.begin(); it != map.end(); ++it)
    {
        Object* object = it->value;
        if (object == nullptr)
            continue;
        UInt32 flags = object->GetRuntimeTypeIndex() & kTypeIndexMask;
        if (object->IsPersistent())
            flags |= kPersistentBit;
        if ((object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset) != 0)
            flags |= kKeepLoadedBit;
        state.entries.push_back(Entry{object, flags});
    }

    const TypeRecord* gameObjectType = TypeOf<GameObject>();
    const TypeRecord* transformType = TypeOf<Transform>();
    const TypeRecord* behaviourType = ENGINE_CLASS_RECORD(MonoBehaviour);
    const TypeRecord* componentType = TypeOf<Dazaz::Component>();
    const TypeRecord* bundleType = ENGINE_CLASS_RECORD(AssetBundle);
    for (size_t i = 0; i < state.entries.size();)
    {
        Entry& entry = state.entries[i];
        const TypeRecord* type = TypeOfEntry(entry);
        bool remove = false;
        bool root = false;
        // Persistent objects stay only if flagged or reached; asset bundles are dropped either
        // way. Of the non-persistent ones, game objects and Transforms are dropped, script
        // behaviours are roots when attached to a game object, and other components are always
        // roots. Remaining non-persistent objects, such as a material created at run time, need
        // the flag or a reference.
        if ((entry.flags & kPersistentBit) != 0)
        {
            if (type == bundleType)
                remove = true;
            else
                root = (entry.flags & kKeepLoadedBit) != 0;
        }
        else if (type == gameObjectType || type == transformType || type == bundleType)
            remove = true;
        else if (type == behaviourType)
            root = static_cast<Dazaz::Component*>(entry.object)->GetGameObjectPtr() != nullptr;
        else if (entry.object->IsDerivedFrom(componentType))
            root = true;
        else
            root = (entry.flags & kKeepLoadedBit) != 0;

        if (remove)
        {
            // The last entry takes its place and is looked at next.
            entry = state.entries.back();
            // In a table of A, B, C, removing B at index 1 puts C there and leaves two entries;
            // index 1 is then examined again, so C is not missed.
            state.entries.pop_back();
            continue;
        }
        // The index stays valid, because later removals change only the slot under examination and
        // the tail, never a slot already passed.
        if (root)
            MarkRoot(state, static_cast<SInt32>(i));
        ++i;
    }
}

// Builds the id lookup. It must follow FindLiveObjects, since it stores final indexes and leaves
// out the marked roots.
void CreateObjectMapping(CollectorState& state)
{
    // dense_hash_map needs its empty key before any insertion, and both reserved keys are barred
    // from use as real ids.
    state.ids.set_empty_key(-1);
    state.ids.set_deleted_key(-2);
    // Reserving room for twice the entries up front avoids rehashing while the map is filled.
    state.ids.resize(state.entries.size() * 2);
    for (size_t i = 0; i < state.entries.size(); ++i)
    {
        if ((state.entries[i].flags & kMarkedBit) == 0)
            state.ids[state.entries[i].object->GetInstanceID()] = static_cast<SInt32>(i);
    }
}

// The memory system's scan hooks, also the liveness calculation's world-stop pair.
void BeforeScan()
{
    GetMemorySystem().BeforeAssetGarbageCollection();
}

void AfterScan()
{
    GetMemorySystem().AfterAssetGarbageCollection();
}

// Runs the whole marking phase: managers first, then callbacks and scripting hooks, then the walk
// over roots and stack. Only afterwards does a clear marked bit mean that an object is unused.
void MarkObjects(CollectorState& state)
{
    Marker marker(state);
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        marker.MarkObject(GetManagerFromTable(slot));
    // liveness stays null when managed references are excluded, no hooks are installed or begin
    // returns null; Scan then treats script behaviours like any other object.
    const ScriptingGarbageCollectHooks* hooks = gScriptingHooks;
    if (state.includeManaged && hooks != nullptr)
        state.liveness = hooks->begin(marker, static_cast<int>(state.entries.size()), &BeforeScan, &AfterScan);
    state.rootCounter = static_cast<SInt32>(state.roots.size());
    if (state.includeManaged)
        BeforeScan();
    // Lets other code mark objects it holds outside the reference graph. It has to come before
    // Run, which is what follows the references of those objects.
    GetGlobalCallbacks().garbageCollectSharedAssets.Invoke(&marker);
    if (state.liveness != nullptr)
        hooks->walkStatics(state.liveness);
    marker.Run();
    if (state.includeManaged)
        AfterScan();
    // The calculation must stay open through Run, because Scan passes it to the hook for each
    // script behaviour it meets.
    if (state.liveness != nullptr)
        hooks->end(state.liveness);
    state.liveness = nullptr;
}

// Whether the object is about to be deleted. An id missing from the lookup means a root or an
// object outside the table, and both stay.
bool IsLeaving(const CollectorState& state, const Object* object)
{
    if (object == nullptr)
        return false;
    const auto found = state.ids.find(object->GetInstanceID());
    return found != state.ids.end() && (state.entries[found->second].flags & kMarkedBit) == 0;
}

// The deletion thread runs the destructors, and an unloaded component's
// destructor takes it out of its game object's list. Where that game object
// stays loaded (a scene object listing a component of a loaded file that
// nothing holds), the main thread may be using the list meanwhile: the
// component leaves it here first, on the main thread, and the destructor
// then finds no game object.
void DetachFromLiveGameObjects(const CollectorState& state, const dynamic_array<InstanceID>& unmarked,
                               InstanceIDMap& map)
{
    const TypeRecord* componentType = TypeOf<Dazaz::Component>();
    dynamic_array<std::pair<GameObject*, const Dazaz::Component*>> leavingLive(kMemTempAlloc);
    for (InstanceID id : unmarked)
    {
        // A script's last call may have destroyed this object already, so the id may no longer
        // resolve.
        Object* object = map.FindObject(id);
        if (object == nullptr)
            continue;
        if (object->IsDerivedFrom(componentType))
        {
            Dazaz::Component* component = static_cast<Dazaz::Component*>(object);
            GameObject* go = component->GetGameObjectPtr();
            // When the game object is leaving too, the link is left alone, as nobody keeps using
            // that list.
            if (go != nullptr && !IsLeaving(state, go))
            {
                leavingLive.push_back(std::make_pair(go, component));
                component->SetGameObjectInternal(nullptr);
            }
        }
    }
    // One pass over each live game object's list.
    std::sort(leavingLive.begin(), leavingLive.end());
    // Sorting has put equal game objects side by side, so each gets one call with all its
    // components: (g1, a), (g2, b), (g1, c) becomes g1 with a and c, then g2 with b.
    dynamic_array<const Dazaz::Component*> components(kMemTempAlloc);
    for (size_t run = 0; run < leavingLive.size();)
    {
        GameObject* go = leavingLive[run].first;
        components.clear();
        for (; run < leavingLive.size() && leavingLive[run].first == go; ++run)
            components.push_back(leavingLive[run].second);
        go->ForgetDeletedComponents(components);
    }
}

// Collects the unmarked ids, gives scripts their last call, detaches components from surviving
// game objects and hands the ids to the batch deletion.
void DeleteObjects(CollectorState& state)
{
    dynamic_array<InstanceID> unmarked(kMemTempAlloc);
    dynamic_array<InstanceID> behaviours(kMemTempAlloc);
    const TypeRecord* behaviourType = ENGINE_CLASS_RECORD(MonoBehaviour);
    for (const Entry& entry : state.entries)
    {
        if ((entry.flags & kMarkedBit) != 0)
            continue;
        // Ids are copied out while every object still exists; the script calls below may destroy
        // some, after which the table's pointers cannot be followed.
        unmarked.push_back(entry.object->GetInstanceID());
        if (TypeOfEntry(entry) == behaviourType)
            behaviours.push_back(entry.object->GetInstanceID());
    }
    // Scripts get their last call first; one may destroy another, so each id
    // is looked up again.
    const ScriptingGarbageCollectHooks* hooks = gScriptingHooks;
    InstanceIDMap* map = GetInstanceIDMap();
    // Walks from the last behaviour to the first: with three of them, indexes 2, 1, 0. Without
    // hooks the loop is skipped and the objects are deleted without a last call.
    for (size_t i = behaviours.size(); hooks != nullptr && map != nullptr && i-- > 0;)
    {
        if (Object* behaviour = map->FindObject(behaviours[i]))
            hooks->beforeUnload(*behaviour);
    }
    if (map != nullptr)
        DetachFromLiveGameObjects(state, unmarked, *map);
    BatchDeleteObjects(unmarked.data(), unmarked.size());
}
} // namespace GarbageCollectSharedAssetsDetail

// The record is borrowed and must stay alive while installed; null uninstalls it. Do not call this
// during a collection.
void SetScriptingGarbageCollectHooks(const ScriptingGarbageCollectHooks* hooks)
{
    GarbageCollectSharedAssetsDetail::gScriptingHooks = hooks;
}

// Runs one full collection and logs counts and timings; does nothing when there is no instance id
// map. With includeManagedReferences false, the managed liveness calculation and the memory
// system's scan hooks are left out.
void GarbageCollectSharedAssets(bool includeManagedReferences)
{
    using namespace GarbageCollectSharedAssetsDetail;
    typedef std::chrono::steady_clock Clock;
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return;
    const Clock::time_point start = Clock::now();
    const UInt64 loadedAtStart = map->size();

    CollectorState state;
    state.includeManaged = includeManagedReferences;
    FindLiveObjects(state, *map);
    // Compared again after marking: an object loaded in between is not in the table, so it was
    // neither examined nor marked. A difference is only logged, and deletion still goes ahead.
    const UInt64 loadedWhenBuilt = map->size();
    const Clock::time_point found = Clock::now();
    CreateObjectMapping(state);
    const Clock::time_point mapped = Clock::now();
    MarkObjects(state);
    const Clock::time_point marked = Clock::now();
    if (map->size() != loadedWhenBuilt)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                    "crashes.");
    DeleteObjects(state);
    const Clock::time_point deleted = Clock::now();

    // The unloaded count is the difference in map size, so 1000 objects at the start and 940 now
    // are reported as 60.
    const UInt64 loadedNow = map->size();
    PrintToConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                   static_cast<int>(loadedAtStart - loadedNow), static_cast<int>(loadedNow));
    PrintToConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                   "DeleteObjects: %f ms)\n\n",
                   Milliseconds(start, deleted), Milliseconds(start, found), Milliseconds(found, mapped),
                   Milliseconds(mapped, marked), Milliseconds(marked, deleted));
}
