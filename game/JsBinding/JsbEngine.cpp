// Engine life, the script globals, the error channel and the value-id table.

#include <js/BuildId.h>
#include <js/CompilationAndEvaluation.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/Principals.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SavedFrameAPI.h>
#include <js/Stack.h>
#include <js/String.h>
#include <js/TracingAPI.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/strings/NameDistance.h"
#include "game/JsBinding/JsbAheadCompile.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbHashMap.h"
#include "game/JsBinding/JsbSelfHostedCache.h"
#include "game/JsBinding/JsbValueTable.h"

namespace jsb_engine_detail
{
struct Entry
{
    JS::Heap<JS::Value> value;
    int32_t count = 0;
    bool pending = false;
    bool keepAlive = false;
    bool finalizer = false;

    bool Traced() const { return count >= 1 || pending || keepAlive; }

    Entry() = default;
    Entry(const Entry&) = default;
    // The table resets and moves entries on every call into scripts: a
    // number or boolean result is written without the barrier's call.
    Entry& operator=(const Entry& other)
    {
        jsb::WriteHeld(value, jsb::ReadHeld(other.value));
        count = other.count;
        pending = other.pending;
        keepAlive = other.keepAlive;
        finalizer = other.finalizer;
        return *this;
    }
};

uint64_t Bits(const JS::Value& v)
{
    return v.asRawBits();
}

struct EngineState
{
    bool runtimePending = true;
    bool libraryInitialised = false;
    bool ended = false;
    JSContext* cx = nullptr;
    JS::PersistentRootedObject* global = nullptr;
    JS::Realm* enteredFrom = nullptr;
    JS::PersistentRootedObject* csCell = nullptr;
    JsbErrorReporter errorReporter = nullptr;
    JsbFinalizeCallback finalizeNotify = nullptr;
    JsbNativeCallback require = nullptr;
    JsbNativeCallback print = nullptr;
    uint32_t heapLimitBytes = jsb::kDefaultHeapLimitBytes;
    // Set by a full collection that left the heap close to its bound.
    bool heapNearlyFull = false;
    // Set by a full collection that left the heap nearly full: every call
    // would collect again, in vain, and be ended.
    bool heapAtBound = false;
    // Calls into scripts refused since the heap reached its bound.
    uint64_t refusedCalls = 0;
    // The game's frames, and the frame of the last full collection that
    // found the heap at its bound: refused calls look again whether the
    // scripts let go at most once a frame.
    uint64_t frame = 0;
    uint64_t atBoundFrame = 0;
    // Values the managed side let go of and scripts run outside refused
    // calls so far, and that count when a collection last found the heap at
    // its bound: while the calls into the scripts are refused, only these
    // can free what they hold.
    uint64_t releases = 0;
    uint64_t releasesAtBound = 0;
    // Set by every collection: what the scripts hold is counted before they
    // run on.
    bool heapCountPending = false;
    // The total a full collection forced by the count left; garbage past it
    // forces the next one only after a further share of the bound.
    uint64_t collectedTotal = 0;
    // The total held when a call was last ended past the bound, while the
    // scripts still hold more than the bound.
    uint64_t endedAtTotal = 0;
    // The total counted when an ended call was last said, while the scripts
    // hold more than the bound since; 0 when the next one is said.
    uint64_t saidAtTotal = 0;
    bool nurseryNarrowed = false;
    // The engine's heap growth factors (percent) as a session starts.
    uint32_t growthPercent[3] = {};
    jsb::ScriptHeapUse lastHeapUse;
    jsb::ScriptHeapUse peakHeapUse;
    // The engine's own view of its memory (not reachable from scripts).
    JS::PersistentRootedObject* memoryInfo = nullptr;
    // The records' bytes the collector was told of, as memory of the global.
    uint64_t associatedBytes = 0;
    int32_t nextId = 1;
    int32_t firstId = 1;
    // Hashed by id; the reverse map is keyed by the value's bits, which
    // change when a cell moves: a full collection rebuilds it, a minor one
    // re-keys only the entries that were entered while their cell was in
    // the nursery (tenured cells do not move then).
    JsbHashMap<int32_t, Entry> ids;
    JsbHashMap<uint64_t, int32_t> reverse;
    // (id, bits at entry) of values entered since the last collection while
    // their cell was in the nursery.
    std::vector<std::pair<int32_t, uint64_t>> nurseryEntries;
    uint64_t reverseEntriesVisited = 0;
};

// Plain globals rather than function statics: these are read on every
// crossing, and nothing touches them before main.
EngineState gEngine;

inline EngineState& State()
{
    return gEngine;
}

// A burst of values entered between two collections leaves the list as long
// as the burst: past this many entries it is let go of once it is mostly
// empty again, instead of being held for the rest of the session.
constexpr size_t kNurseryEntriesKept = 4096;

void EmptyNurseryEntries(EngineState& s)
{
    const size_t used = s.nurseryEntries.size();
    s.nurseryEntries.clear();
    if (s.nurseryEntries.capacity() > kNurseryEntriesKept && used < s.nurseryEntries.capacity() / 4)
        std::vector<std::pair<int32_t, uint64_t>>().swap(s.nurseryEntries);
}

void RebuildReverseMap()
{
    EngineState& s = State();
    s.reverse.clear();
    EmptyNurseryEntries(s);
    for (auto&& [id, entry] : s.ids)
        s.reverse[Bits(entry.value.get())] = id;
    s.reverseEntriesVisited += s.ids.size();
}

// A nursery address is reused by the next cells allocated there, so the old
// key goes even when its entry did too.
void RekeyNurseryEntries()
{
    EngineState& s = State();
    for (const auto& [id, oldBits] : s.nurseryEntries)
    {
        auto back = s.reverse.find(oldBits);
        if (back != s.reverse.end() && back->second == id)
            s.reverse.erase(back);
        auto found = s.ids.find(id);
        if (found != s.ids.end())
            s.reverse[Bits(found->second.value.get())] = id;
    }
    s.reverseEntriesVisited += s.nurseryEntries.size();
    EmptyNurseryEntries(s);
}

bool InNursery(const JS::Value& value)
{
    return value.isGCThing() && js::gc::IsInsideNursery(value.toGCThing());
}

// Roots the entries that something holds and the call layer's buffers.
void TraceValues(JSTracer* trc, void*)
{
    for (auto&& [id, entry] : State().ids)
        if (entry.Traced())
            JS::TraceEdge(trc, &entry.value, "jsb value");
    jsb::TraceTransferState(trc);
}

// Entries nothing holds are weak: a dead cell drops its entry so that its id
// reads as undefined, and a moved one is followed. A number, boolean, null
// or undefined that nothing holds goes with every collection, as nothing
// can keep it alive: otherwise each such value crossed would keep its entry
// for the whole session.
void SweepWeakValues(JSTracer* trc, void*)
{
    EngineState& s = State();
    std::vector<int32_t> dead;
    for (auto&& [id, entry] : s.ids)
    {
        if (entry.Traced())
            continue;
        if (!entry.value.get().isGCThing() || !JS::GCPolicy<JS::Heap<JS::Value>>::traceWeak(trc, &entry.value))
            dead.push_back(id);
    }
    for (int32_t id : dead)
        s.ids.erase(id);
}

// Past this share of the heap bound after a full collection, the running
// script is ended as out of memory: the engine would otherwise collect the
// whole heap again for every new arena until the bound itself is reached,
// which takes minutes on a large heap.
constexpr uint64_t kHeapNearlyFullNumerator = 7;
constexpr uint64_t kHeapNearlyFullDenominator = 8;

bool HeapNearlyFull(JSContext* cx)
{
    const uint64_t used = JS_GetGCParameter(cx, JSGC_BYTES);
    return used * kHeapNearlyFullDenominator > uint64_t(State().heapLimitBytes) * kHeapNearlyFullNumerator;
}

uint64_t RecordBytes(const EngineState& s)
{
    return s.ids.Bytes() + s.reverse.Bytes() +
           s.nurseryEntries.capacity() * sizeof(decltype(s.nurseryEntries)::value_type) +
           jsb::ArgIdCapacity() * sizeof(int32_t);
}

// The collector schedules collections by the memory it is told of: the
// records are told of in steps, so that a table growing alone (its cells
// long tenured) still brings the collection that counts it.
constexpr uint64_t kAssociationStep = 1u << 20;

void AssociateRecords(EngineState& s)
{
    // Runs on every entry added or removed: the size test comes first, as
    // asking the engine whether it is collecting costs more than the sum.
    const uint64_t bytes = RecordBytes(s);
    const bool grown = bytes >= s.associatedBytes + kAssociationStep;
    if (!grown && bytes + kAssociationStep > s.associatedBytes)
        return;
    if (!s.global || !*s.global || JS::RuntimeHeapIsBusy())
        return;
    if (grown)
    {
        JS::AddAssociatedMemory(*s.global, size_t(bytes - s.associatedBytes), JS::MemoryUse::Embedding1);
        s.associatedBytes = bytes;
    }
    else if (bytes + kAssociationStep <= s.associatedBytes)
    {
        JS::RemoveAssociatedMemory(*s.global, size_t(s.associatedBytes - bytes), JS::MemoryUse::Embedding1);
        s.associatedBytes = bytes;
    }
}

void ForgetRecordAssociation(EngineState& s)
{
    if (s.global && *s.global && s.associatedBytes > 0)
        JS::RemoveAssociatedMemory(*s.global, size_t(s.associatedBytes), JS::MemoryUse::Embedding1);
    s.associatedBytes = 0;
}

// The collector's own counts: its heap, and the memory its cells own outside
// it (object slots and elements, typed array and buffer contents, string
// characters), which it keeps to schedule collections; then the value
// table's records. Reading them allocates nothing.
jsb::ScriptHeapUse CountHeapUse(JSContext* cx)
{
    EngineState& s = State();
    jsb::ScriptHeapUse use;
    use.gcHeapBytes = JS_GetGCParameter(cx, JSGC_BYTES);
    if (s.memoryInfo && *s.memoryInfo)
    {
        JSAutoRealm realm(cx, *s.memoryInfo);
        JS::RootedValue mallocBytes(cx);
        if (JS_GetProperty(cx, *s.memoryInfo, "mallocBytes", &mallocBytes) && mallocBytes.isNumber() &&
            mallocBytes.toNumber() > 0)
            use.externalBytes = uint64_t(mallocBytes.toNumber());
    }
    use.recordBytes = RecordBytes(s);
    // The records' share of the collector's count is theirs.
    use.externalBytes -= std::min(use.externalBytes, s.associatedBytes);
    return use;
}

constexpr uint32_t kNurseryBytes = 0x1000000u;
constexpr uint32_t kNarrowNurseryBytes = 0x100000u;
// Cells allocated outside the nursery and the memory they own are counted
// at the full collections their growth starts: close to the bound it may
// grow by a fifth before the next one instead of by up to three times. The
// small-heap factor first, as it bounds the large-heap one.
constexpr JSGCParamKey kGrowthKeys[] = {JSGC_HIGH_FREQUENCY_SMALL_HEAP_GROWTH, JSGC_HIGH_FREQUENCY_LARGE_HEAP_GROWTH,
                                        JSGC_LOW_FREQUENCY_HEAP_GROWTH};
constexpr uint32_t kNarrowGrowthPercent = 120;

void NoteHeapUse(JSContext* cx, const jsb::ScriptHeapUse& use)
{
    EngineState& s = State();
    s.lastHeapUse = use;
    if (use.Total() > s.peakHeapUse.Total())
        s.peakHeapUse = use;
    // Counts come with collections; a minor one follows a nursery's worth of
    // new cells and the buffers they own. Close to the bound a narrow
    // nursery counts in finer steps, so that a script keeping all it makes
    // is ended within a small step past the bound.
    const uint64_t bound = s.heapLimitBytes;
    if (!s.nurseryNarrowed && use.Total() > bound / 4 * 3)
    {
        s.nurseryNarrowed = true;
        JS_SetGCParameter(cx, JSGC_MAX_NURSERY_BYTES, kNarrowNurseryBytes);
        for (JSGCParamKey key : kGrowthKeys)
            JS_SetGCParameter(cx, key, kNarrowGrowthPercent);
    }
    else if (s.nurseryNarrowed && use.Total() < bound / 2)
    {
        s.nurseryNarrowed = false;
        JS_SetGCParameter(cx, JSGC_MAX_NURSERY_BYTES, kNurseryBytes);
        for (size_t i = 0; i < std::size(kGrowthKeys); ++i)
            JS_SetGCParameter(cx, kGrowthKeys[i], s.growthPercent[i]);
    }
}

void ApplyHeapLimit(EngineState& s)
{
    JS_SetGCParameter(s.cx, JSGC_MAX_BYTES, s.heapLimitBytes);
    // Memory the cells own outside the collected heap is counted after full
    // collections: one is due by the time that memory reaches half the
    // bound, not only past the engine's default of 38 MiB.
    JS_SetGCParameter(s.cx, JSGC_MALLOC_THRESHOLD_BASE, std::max<uint32_t>(s.heapLimitBytes >> 21, 1));
}

void OnGc(JSContext* cx, JSGCStatus status, JS::GCReason, void*)
{
    if (status != JSGC_END)
        return;
    RebuildReverseMap();
    State().heapCountPending = true;
    const bool nearlyFull = HeapNearlyFull(cx);
    if (nearlyFull)
        State().heapNearlyFull = true;
    // The scripts hold what the heap takes: the next calls would each
    // collect (the engine collects at every new arena so close to its bound)
    // and be ended.
    State().heapAtBound = nearlyFull;
    if (nearlyFull)
    {
        State().atBoundFrame = State().frame;
        State().releasesAtBound = State().releases;
    }
    else
        State().refusedCalls = 0;
    JS_RequestInterruptCallback(cx);
}

// An entry that rooted its value no longer does: a cell it held may be
// freed by the next collection.
void NoteReleased(const Entry& entry)
{
    if (entry.value.unbarrieredGet().isGCThing())
        ++State().releases;
}

// Only what survives a full collection ends a script: a count past the
// bound collects first (once per further eighth of the bound of garbage, so
// that a script holding close to the bound does not collect at every minor
// collection) and counts again. What a script keeps past the bound stays
// held after its call ends: the calls after it are ended only when the
// total grows on by a sixteenth of the bound (they are what allocates), and
// all of them past half the bound more.
bool HeapUseWithinBound(JSContext* cx)
{
    EngineState& s = State();
    s.heapCountPending = false;
    jsb::ScriptHeapUse use = CountHeapUse(cx);
    const uint64_t bound = s.heapLimitBytes;
    if (use.Total() > bound && use.Total() > s.collectedTotal + bound / 8)
    {
        JS_GC(cx);
        s.heapCountPending = false;
        use = CountHeapUse(cx);
        s.collectedTotal = use.Total();
    }
    NoteHeapUse(cx, use);
    if (use.Total() <= bound)
    {
        s.endedAtTotal = 0;
        s.saidAtTotal = 0;
        return true;
    }
    const uint64_t allowed = s.endedAtTotal == 0 ? bound : std::min(s.endedAtTotal + bound / 16, bound + bound / 2);
    if (use.Total() <= allowed)
        return true;
    s.endedAtTotal = use.Total();
    return false;
}

// The collection after an ended call only frees: counted here, so that the
// next call is not judged by it.
void NoteEndedCallCollected(JSContext* cx)
{
    EngineState& s = State();
    s.heapCountPending = false;
    const jsb::ScriptHeapUse use = CountHeapUse(cx);
    NoteHeapUse(cx, use);
    s.collectedTotal = use.Total();
    if (use.Total() <= s.heapLimitBytes)
        s.endedAtTotal = 0;
}

bool OnInterrupt(JSContext* cx)
{
    EngineState& s = State();
    bool full = false;
    if (s.heapNearlyFull)
    {
        s.heapNearlyFull = false;
        full = HeapNearlyFull(cx);
    }
    if (s.heapCountPending && !HeapUseWithinBound(cx))
        full = true;
    if (!full)
        return true;
    JS_ReportOutOfMemory(cx);
    return false;
}

void OnNurseryCollection(JSContext* cx, JS::GCNurseryProgress progress, JS::GCReason)
{
    if (progress != JS::GCNurseryProgress::GC_NURSERY_COLLECTION_END)
        return;
    RekeyNurseryEntries();
    // What the scripts hold grows as cells are tenured: counted before they
    // run on.
    State().heapCountPending = true;
    JS_RequestInterruptCallback(cx);
}

bool AllowCodeFromStrings(JSContext*, JS::RuntimeCode, JS::HandleString)
{
    return true;
}

const JSSecurityCallbacks kSecurityCallbacks = {AllowCodeFromStrings, nullptr};

// The scripts' principals, which the context also takes as its trusted ones:
// the engine keeps where a throw came from for every throw of trusted code,
// of other code only for its first fifty, after which a thrown value that is
// no error object (`throw 42` in a frame function) was reported with no place
// ("no_file_name:0"). The stack quotas are one for all code, so trust changes
// nothing else here; with no subsumes callback every frame is shown either
// way. Held for good: the engine never destroys it.
struct ScriptPrincipals final : JSPrincipals
{
    bool write(JSContext*, JSStructuredCloneWriter*) override { return false; }
    bool isSystemOrAddonPrincipal() override { return false; }
};

JSPrincipals* TheScriptPrincipals()
{
    static JSPrincipals* principals = []
    {
        JSPrincipals* made = new ScriptPrincipals;
        JS_HoldPrincipals(made);
        return made;
    }();
    return principals;
}

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

const JSClass kPlainClass = {"mervo_n", 0, nullptr, nullptr, nullptr, nullptr};

void FinalizeHelper(JS::GCContext*, JSObject* helper)
{
    JS::Value slot = JS::GetReservedSlot(helper, 0);
    if (!slot.isInt32())
        return;
    int32_t id = slot.toInt32();
    jsb::RemoveValue(id, true);
    if (JsbFinalizeCallback notify = State().finalizeNotify)
    {
        try
        {
            notify(id);
        }
        catch (...)
        {
            ErrorString("The script finalizer notification raised an exception; it was dropped.");
        }
    }
}

const JSClassOps kFinalizerOps = {nullptr, nullptr,        nullptr, nullptr, nullptr,
                                  nullptr, FinalizeHelper, nullptr, nullptr, nullptr};
const JSClass kFinalizerClass = {
    "mervo_f", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE, &kFinalizerOps, nullptr, nullptr, nullptr};

// The native call whose callback runs now (calls nest when a callback
// evaluates script).
struct NativeCall
{
    const JS::Value* vp = nullptr;
    unsigned argc = 0;
};
NativeCall gNativeCall;

// Managed callbacks must not unwind through engine frames.
bool CallManagedNative(JsbNativeCallback callback, const char* what, JSContext* cx, unsigned argc, JS::Value* vp)
{
    if (!callback)
        return true;
    const NativeCall outer = gNativeCall;
    gNativeCall = NativeCall{vp, argc};
    bool result = false;
    try
    {
        result = callback(cx, argc, vp);
    }
    catch (...)
    {
        LogMessage(what, 0, "", 0, kLogModeError, 0);
    }
    gNativeCall = outer;
    return result;
}

bool RequireNative(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return CallManagedNative(State().require, "The script 'require' callback raised an exception.", cx, argc, vp);
}

bool PrintNative(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return CallManagedNative(State().print, "The script 'print' callback raised an exception.", cx, argc, vp);
}

// Compiled scripts carry this id and are refused under another: it names the
// script engine's own version, so that scripts compiled by another build of
// the library are refused instead of decoded.
bool BuildIdOp(JS::BuildIdCharVector* buildId)
{
    static const char kPrefix[] = "dazaz-jsb-";
    const char* version = JS_GetImplementationVersion();
    return buildId->append(kPrefix, sizeof(kPrefix) - 1) && buildId->append(version, std::strlen(version));
}

void DestroyContext(EngineState& s)
{
    JS_DestroyContext(s.cx);
    s.cx = nullptr;
}

std::string DescribeNotAFunction(JSContext* cx, const char* message);
} // namespace jsb_engine_detail

namespace jsb
{

void SetHeapLimitBytes(uint32_t bytes)
{
    jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
    // Below a few MiB the engine cannot even start its standard classes.
    s.heapLimitBytes = std::max<uint32_t>(bytes, kMinimumHeapLimitBytes);
    if (s.cx)
        jsb_engine_detail::ApplyHeapLimit(s);
}

uint32_t HeapLimitBytes()
{
    return jsb_engine_detail::State().heapLimitBytes;
}

ScriptHeapUse PeakHeapUse()
{
    return jsb_engine_detail::State().peakHeapUse;
}

ScriptHeapUse CountHeapUse()
{
    JSContext* cx = jsb_engine_detail::State().cx;
    return cx ? jsb_engine_detail::CountHeapUse(cx) : ScriptHeapUse();
}

bool HeapHasRoomFor(uint64_t bytes)
{
    const uint64_t limit = HeapLimitBytes();
    const uint64_t used = CountHeapUse().Total();
    return used <= limit && bytes <= limit - used;
}

void InstallBuildIdOp()
{
    JS::SetProcessBuildIdOp(jsb_engine_detail::BuildIdOp);
}

bool InitLibraryOnce()
{
    jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
    if (s.runtimePending)
    {
        s.runtimePending = false;
        InstallBuildIdOp();
        s.libraryInitialised = JS_Init();
    }
    return s.libraryInitialised && !s.ended;
}

JSContext* Context()
{
    return jsb_engine_detail::State().cx;
}

JSObject* GlobalObject()
{
    return jsb_engine_detail::State().global ? jsb_engine_detail::State().global->get() : nullptr;
}

JSObject* CsObject()
{
    return jsb_engine_detail::State().csCell ? jsb_engine_detail::State().csCell->get() : nullptr;
}

JSObject* NewPlainObject(JSContext* cx, JS::HandleObject proto)
{
    if (proto)
        return JS_NewObjectWithGivenProto(cx, &jsb_engine_detail::kPlainClass, proto);
    return JS_NewObject(cx, &jsb_engine_detail::kPlainClass);
}

int32_t AddValue(const JS::Value& value)
{
    jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
    // One lookup of the reverse map both finds a known value and places a
    // new one.
    auto [back, added] = s.reverse.try_emplace(jsb_engine_detail::Bits(value), s.nextId);
    if (!added)
        return back->second;
    int32_t id = s.nextId++;
    jsb::WriteHeld(s.ids.try_emplace(id).first->second.value, value);
    if (jsb_engine_detail::InNursery(value))
        s.nurseryEntries.emplace_back(id, jsb_engine_detail::Bits(value));
    jsb_engine_detail::AssociateRecords(s);
    return id;
}

bool GetValue(int32_t id, JS::MutableHandleValue out)
{
    if (id == 0)
        return false;
    jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
    auto found = s.ids.find(id);
    if (found == s.ids.end())
        return false;
    out.set(jsb::ReadHeld(found->second.value));
    return true;
}

int32_t FindValueId(const JS::Value& value)
{
    jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
    auto found = s.reverse.find(jsb_engine_detail::Bits(value));
    return found != s.reverse.end() ? found->second : 0;
}

int32_t GetOrAddValueId(const JS::Value& value, bool add)
{
    return add ? AddValue(value) : FindValueId(value);
}

int32_t RemoveValue(int32_t id, bool force)
{
    jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
    auto found = s.ids.find(id);
    if (found == s.ids.end())
        return 0;
    jsb_engine_detail::Entry& entry = found->second;
    const bool rooted = entry.Traced();
    entry.pending = false;
    if (rooted && (force || !entry.Traced()))
        jsb_engine_detail::NoteReleased(entry);
    if (!force && (entry.keepAlive || entry.finalizer || entry.count > 0))
        return 1;
    // Only the bits are wanted: no read barrier.
    auto back = s.reverse.find(jsb_engine_detail::Bits(entry.value.unbarrieredGet()));
    if (back != s.reverse.end() && back->second == id)
        s.reverse.erase(back);
    // The collector is not told here: removing leaves the arrays as large
    // as they were (they only grow, when an entry is added).
    s.ids.erase(found);
    return 1;
}

int32_t ValueSetPending(int32_t id)
{
    auto& ids = jsb_engine_detail::State().ids;
    auto found = ids.find(id);
    if (found == ids.end())
        return 0;
    found->second.pending = true;
    return 1;
}

void ClearValueTables()
{
    jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
    // The tables give their room back as the session ends: the records count
    // against the heap bound, and the next session's bound is its own.
    s.ids.clear();
    s.ids = {};
    s.reverse = {};
    std::vector<std::pair<int32_t, uint64_t>>().swap(s.nurseryEntries);
    ResetTransferState();
}

uint64_t ReverseMapEntriesVisited()
{
    return jsb_engine_detail::State().reverseEntriesVisited;
}

size_t NurseryEntriesCapacity()
{
    return jsb_engine_detail::State().nurseryEntries.capacity();
}

void SayCallEndedOutOfMemory(JSContext* cx)
{
    // Describing it would need the memory that ran out: a fixed text.
    char message[160];
    snprintf(message, sizeof(message),
             "out of memory: the script heap reached its limit of %u bytes; the script's call was ended",
             jsb_engine_detail::State().heapLimitBytes);
    if (JsbErrorReporter reporter = jsb_engine_detail::State().errorReporter)
    {
        try
        {
            reporter(cx, message, nullptr);
        }
        catch (...)
        {
            ErrorString("The script error reporter raised an exception.");
        }
    }
    else
        ErrorString(message);
}

bool ScriptCallsAllowed(JSContext* cx)
{
    jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
    if (!s.heapAtBound)
        return true;
    // A call would meet the bound at its first allocation, after a full
    // collection that frees nothing: it is refused instead. The first call
    // of a later frame collects to look whether what the scripts held was
    // let go (a whole heap's work, so not per call: the calls of one frame
    // may be many thousands), and only when the managed side let go of a
    // value or a script ran since: nothing else frees what scripts that do
    // not run hold, so frames at the bound cost that one collection, not one
    // each.
    if (s.refusedCalls++ == 0 && s.saidAtTotal == 0)
    {
        s.saidAtTotal = std::max<uint64_t>(jsb_engine_detail::CountHeapUse(cx).Total(), 1);
        SayCallEndedOutOfMemory(cx);
    }
    if (s.atBoundFrame == s.frame)
        return false;
    s.atBoundFrame = s.frame;
    if (s.releases == s.releasesAtBound)
        return false;
    JS_GC(cx);
    return !s.heapAtBound;
}

void NoteScriptRuns()
{
    ++jsb_engine_detail::State().releases;
}

void BeginFrame()
{
    ++jsb_engine_detail::State().frame;
}

void ReportPendingException(JSContext* cx)
{
    if (!JS_IsExceptionPending(cx))
        return;
    if (JS_IsThrowingOutOfMemory(cx))
    {
        // Inside a CS.Call the script is still on the stack: swallowing the
        // exception here would let it go on and meet the bound again at
        // every allocation. It ends the script instead.
        if (InCsCall())
            return;
        JS_ClearPendingException(cx);
        jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
        // Calls ended one after another while the scripts hold what the
        // bound takes (each completing tween's handler, say) are said once:
        // again only after the scripts came back within the bound or hold a
        // further share of it. The collection after an ended call frees what
        // it made; it runs again only once a share of the bound was made
        // since the last one, so a call ended at its first allocation costs
        // no more than that allocation.
        const uint64_t total = jsb_engine_detail::CountHeapUse(cx).Total();
        const bool say = s.saidAtTotal == 0 || total > s.saidAtTotal + s.heapLimitBytes / 32;
        if (say || total > s.collectedTotal + s.heapLimitBytes / 8)
        {
            // The engine tries its own last-ditch collection at most once a
            // minute: collect now, so that what the ended call held is free
            // for the next calls.
            JS_GC(cx);
            jsb_engine_detail::NoteEndedCallCollected(cx);
        }
        if (!say)
            return;
        // Within the bound after the collection: the next ending is said.
        s.saidAtTotal = s.lastHeapUse.Total() <= s.heapLimitBytes ? 0 : total;
        SayCallEndedOutOfMemory(cx);
        return;
    }
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack))
    {
        JS_ClearPendingException(cx);
        return;
    }
    JS::ErrorReportBuilder report(cx);
    if (!report.init(cx, stack, JS::ErrorReportBuilder::WithSideEffects))
    {
        JS_ClearPendingException(cx);
        ErrorString("A script error could not be described.");
        return;
    }
    JS_ClearPendingException(cx);
    const char* message = report.toStringResult().c_str();
    if (!message)
        message = "";
    // A call of a name the object's class lacks says which class and what it
    // has nearest.
    std::string described = jsb_engine_detail::DescribeNotAFunction(cx, message);
    if (!described.empty())
    {
        described = std::string(message) + " (" + described + ")";
        message = described.c_str();
    }
    if (JsbErrorReporter reporter = jsb_engine_detail::State().errorReporter)
    {
        try
        {
            reporter(cx, message, report.report());
        }
        catch (...)
        {
            ErrorString("The script error reporter raised an exception.");
        }
    }
    else
        ErrorString(message);
}
} // namespace jsb

namespace jsb_engine_detail
{
// The script's frame of a call the glue makes for it: the first frame outside
// the file of the innermost one (the glue's function that called into the
// engine, or the glue's own check). False, with nothing pending, when the
// stack gives no such frame.
bool FindScriptCaller(JSContext* cx, JS::MutableHandleObject stack, JS::MutableHandleObject frame,
                      JS::MutableHandleString source)
{
    if (!JS::CaptureCurrentStack(cx, stack, JS::StackCapture(JS::MaxFrames(64))) || !stack)
    {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::RootedString innermost(cx);
    if (JS::GetSavedFrameSource(cx, nullptr, stack, &innermost) != JS::SavedFrameResult::Ok || !innermost)
        return false;
    frame.set(stack);
    JS::RootedObject parent(cx);
    for (;;)
    {
        if (JS::GetSavedFrameParent(cx, nullptr, frame, &parent) != JS::SavedFrameResult::Ok || !parent)
            return false;
        frame.set(parent);
        int32_t order = 0;
        if (JS::GetSavedFrameSource(cx, nullptr, frame, source) != JS::SavedFrameResult::Ok || !source ||
            !JS_CompareStrings(cx, source, innermost, &order))
        {
            JS_ClearPendingException(cx);
            return false;
        }
        if (order != 0)
            return true;
    }
}

// A managed failure of a call the glue makes for a script: the error names the
// script's line rather than the glue's.
bool RaiseAtScriptCaller(JSContext* cx, const char* text)
{
    JS::RootedObject stack(cx);
    JS::RootedObject frame(cx);
    JS::RootedString source(cx);
    if (!FindScriptCaller(cx, &stack, &frame, &source))
        return false;
    uint32_t line = 0, column = 0;
    JS::GetSavedFrameLine(cx, nullptr, frame, &line);
    JS::GetSavedFrameColumn(cx, nullptr, frame, &column);
    JS::RootedString message(cx, JS_NewStringCopyUTF8Z(cx, JS::ConstUTF8CharsZ(text, std::strlen(text))));
    JS::RootedValue error(cx);
    if (!message ||
        !JS::CreateError(cx, JSEXN_ERR, stack, source, line, column, nullptr, message, JS::NothingHandleValue, &error))
    {
        JS_ClearPendingException(cx);
        return false;
    }
    JS_SetPendingException(cx, error);
    return true;
}

// A script's mistake that the script language lets pass (a name no class
// has): one warning line with the script's file and line, said once per key
// (the class and the name) until the next scene.
void WarnOnceAtScriptCaller(JSContext* cx, const char* key, const char* text)
{
    if (!cx)
    {
        LogMessageOnceUnderKey(key, text, kLogModeScriptingWarning);
        return;
    }
    JS::RootedObject stack(cx);
    JS::RootedObject frame(cx);
    JS::RootedString source(cx);
    JS::UniqueChars file;
    uint32_t number = 0;
    if (FindScriptCaller(cx, &stack, &frame, &source))
    {
        JS::GetSavedFrameLine(cx, nullptr, frame, &number);
        file = JS_EncodeStringToUTF8(cx, source);
        JS_ClearPendingException(cx);
    }
    if (!file)
    {
        LogMessageOnceUnderKey(key, text, kLogModeScriptingWarning);
        return;
    }
    // The script's place is the line's own: the native stack below it would
    // say nothing more.
    const std::string line = std::string(file.get()) + ":" + std::to_string(number) + ": " + text;
    LogMessageOnceUnderKey(key, line.c_str(), kLogModeScriptingWarning | kLogModeDontExtractStacktrace, 0, file.get(),
                           static_cast<int>(number));
}

// CS.warnOnce(key, text), for the glue's checks.
bool WarnOnceNative(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (args.length() < 2 || !args[0].isString() || !args[1].isString())
        return true;
    JS::RootedString key(cx, args[0].toString());
    JS::RootedString text(cx, args[1].toString());
    JS::UniqueChars keyBytes = JS_EncodeStringToUTF8(cx, key);
    JS::UniqueChars textBytes = JS_EncodeStringToUTF8(cx, text);
    if (!keyBytes || !textBytes)
        return false;
    WarnOnceAtScriptCaller(cx, keyBytes.get(), textBytes.get());
    return true;
}

// The core's rule for a name near another (Runtime/core/strings/
// NameDistance.h), which the glue's advice on a missing member asks:
// CS.nameDistance(a, b) is their edit distance, CS.isNearMisspelling(name,
// member) whether member is a near misspelling of name. Anything but two
// strings answers undefined.
bool NameArguments(JSContext* cx, const JS::CallArgs& args, std::string& a, std::string& b)
{
    if (args.length() < 2 || !args[0].isString() || !args[1].isString())
        return false;
    JS::RootedString first(cx, args[0].toString());
    JS::RootedString second(cx, args[1].toString());
    JS::UniqueChars firstBytes = JS_EncodeStringToUTF8(cx, first);
    JS::UniqueChars secondBytes = JS_EncodeStringToUTF8(cx, second);
    if (!firstBytes || !secondBytes)
        return false;
    a = firstBytes.get();
    b = secondBytes.get();
    return true;
}

bool NameDistanceNative(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    std::string a, b;
    if (NameArguments(cx, args, a, b))
        args.rval().setNumber(static_cast<double>(NameEditDistance(a, b)));
    return !JS_IsExceptionPending(cx);
}

bool IsNearMisspellingNative(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    std::string name, member;
    if (NameArguments(cx, args, name, member))
        args.rval().setBoolean(IsNearMisspelling(NameEditDistance(name, member), name.size()));
    return !JS_IsExceptionPending(cx);
}

// What the glue knows of a "... is not a function" error: the class that has
// no such member and its nearest one (CS.describeNotAFunction, set by the
// glue), or nothing.
std::string DescribeNotAFunction(JSContext* cx, const char* message)
{
    if (!std::strstr(message, " is not a function") || !State().csCell || !*State().csCell)
        return {};
    JS::RootedObject cs(cx, *State().csCell);
    JS::RootedValue describe(cx);
    if (!JS_GetProperty(cx, cs, "describeNotAFunction", &describe) || !describe.isObject() ||
        !JS::IsCallable(&describe.toObject()))
    {
        JS_ClearPendingException(cx);
        return {};
    }
    JS::RootedString text(cx, JS_NewStringCopyUTF8Z(cx, JS::ConstUTF8CharsZ(message, std::strlen(message))));
    JS::RootedValueArray<1> args(cx);
    JS::RootedValue result(cx);
    if (text)
        args[0].setString(text);
    if (!text || !JS_CallFunctionValue(cx, cs, describe, args, &result) || !result.isString())
    {
        JS_ClearPendingException(cx);
        return {};
    }
    JS::RootedString described(cx, result.toString());
    JS::UniqueChars bytes = JS_EncodeStringToUTF8(cx, described);
    JS_ClearPendingException(cx);
    return bytes ? std::string(bytes.get()) : std::string();
}
} // namespace jsb_engine_detail

extern "C"
{
    int32_t jsb_InitEngine(JsbErrorReporter errorReporter, JsbCsCallCallback csCall, JsbNativeCallback require,
                           JsbFinalizeCallback finalizeNotify, JsbNativeCallback print)
    {
        using namespace jsb_engine_detail;
        EngineState& s = State();
        if (s.cx)
        {
            ErrorString("The script engine is already running.");
            return 1;
        }
        if (!jsb::InitLibraryOnce())
            return 1;
        // One context is one runtime in this engine: a session always gets a
        // fresh one.
        s.cx = JS_NewContext(0x800000);
        if (!s.cx)
            return 1;
        // Bounded so that a script allocating without end fails its own call
        // with an out-of-memory error instead of taking the device's memory.
        ApplyHeapLimit(s);
        JS_SetGCParameter(s.cx, JSGC_MAX_NURSERY_BYTES, kNurseryBytes);
        // Optimising compiles run on the script's own thread: on the engine's
        // helper threads their scratch memory stays behind in each helper's
        // own malloc arena (about half a megabyte over the game's run); the
        // compiles are the same work either way.
        JS_SetGlobalJitCompilerOption(s.cx, JSJITCOMPILER_OFFTHREAD_COMPILATION_ENABLE, 0);
        for (size_t i = 0; i < std::size(kGrowthKeys); ++i)
            s.growthPercent[i] = JS_GetGCParameter(s.cx, kGrowthKeys[i]);
        s.lastHeapUse = s.peakHeapUse = jsb::ScriptHeapUse();
        s.heapCountPending = s.heapNearlyFull = false;
        s.collectedTotal = s.endedAtTotal = s.saidAtTotal = 0;
        s.heapAtBound = false;
        s.refusedCalls = 0;
        s.nurseryNarrowed = false;
        // Promise reactions need a job queue: without one the first promise
        // a script settles ends the process. It is set up before
        // the self-hosted code, as the engine requires.
        if (!js::UseInternalJobQueues(s.cx))
        {
            DestroyContext(s);
            return 1;
        }
        // Decoded from the form made at build time, else from what the ahead
        // compile encoded, else parsed.
        JS::SelfHostedCache selfHosted = jsb::SelfHostedCacheInUse();
        if (selfHosted.empty())
        {
            const std::vector<uint8_t>& ahead = jsb::SelfHostedAhead();
            if (!ahead.empty())
                selfHosted = JS::SelfHostedCache(ahead.data(), ahead.size());
        }
        if (!JS::InitSelfHostedCode(s.cx, selfHosted))
        {
            DestroyContext(s);
            return 1;
        }
        JS_SetSecurityCallbacks(s.cx, &kSecurityCallbacks);
        JS_SetTrustedPrincipals(s.cx, TheScriptPrincipals());
        JS_SetNativeStackQuota(s.cx, 500000);
        s.errorReporter = errorReporter;
        s.require = require;
        s.print = print;

        JS::RealmOptions options;
        s.global = new JS::PersistentRootedObject(
            s.cx, JS_NewGlobalObject(s.cx, &kGlobalClass, TheScriptPrincipals(), JS::DontFireOnNewGlobalHook, options));
        if (!*s.global)
            return 2;
        s.enteredFrom = JS::EnterRealm(s.cx, *s.global);
        if (!JS::InitRealmStandardClasses(s.cx))
            return 2;

        jsb::CsCallCallbackSlot() = csCall;
        jsb::SetCallContext(s.cx);
        s.finalizeNotify = finalizeNotify;
        JS_AddExtraGCRootsTracer(s.cx, TraceValues, nullptr);
        JS_AddWeakPointerZonesCallback(s.cx, SweepWeakValues, nullptr);
        JS_SetGCCallback(s.cx, OnGc, nullptr);
        JS_AddInterruptCallback(s.cx, OnInterrupt);
        JS::SetGCNurseryCollectionCallback(s.cx, OnNurseryCollection);

        JSContext* cx = s.cx;
        JS::RootedObject cs(cx, JS_NewObject(cx, &kPlainClass));
        if (!cs || !JS_DefineProperty(cx, *s.global, "CS", cs, 0) ||
            !JS_DefineFunction(cx, cs, "Call", jsb_CsCall, 0, 0) ||
            !JS_DefineFunction(cx, cs, "require", RequireNative, 0, 0) ||
            !JS_DefineFunction(cx, cs, "warnOnce", WarnOnceNative, 2, 0) ||
            !JS_DefineFunction(cx, cs, "nameDistance", NameDistanceNative, 2, 0) ||
            !JS_DefineFunction(cx, cs, "isNearMisspelling", IsNearMisspellingNative, 2, 0) ||
            !JS_DefineFunction(cx, *s.global, "print", PrintNative, 0, 0))
        {
            jsb::ReportPendingException(cx);
            ErrorString("The script globals could not be defined.");
        }
        s.csCell = new JS::PersistentRootedObject(cx, cs);
        s.memoryInfo = new JS::PersistentRootedObject(cx, js::gc::NewMemoryInfoObject(cx));
        if (!*s.memoryInfo)
            JS_ClearPendingException(cx);
        s.firstId = s.nextId;
        return 0;
    }

    int32_t jsb_ShutdownEngine(int32_t full)
    {
        using namespace jsb_engine_detail;
        EngineState& s = State();
        delete s.csCell;
        s.csCell = nullptr;
        delete s.memoryInfo;
        s.memoryInfo = nullptr;
        if (!s.cx)
        {
            if (full == 1 && s.libraryInitialised && !s.ended)
            {
                jsb::EndCompileAhead();
                jsb::FreeBufferPool();
                JS_ShutDown();
                s.ended = true;
            }
            return 0;
        }
        jsb::ResetEntryAndResults();
        JS_RemoveExtraGCRootsTracer(s.cx, TraceValues, nullptr);
        jsb::ClearValueTables();
        ForgetRecordAssociation(s);
        if (s.enteredFrom || s.global)
            JS::LeaveRealm(s.cx, s.enteredFrom);
        s.enteredFrom = nullptr;
        delete s.global;
        s.global = nullptr;
        // The global is no longer rooted: every finalizer helper dies here and
        // notifies once.
        JS_GC(s.cx);
        JS_RemoveWeakPointerZonesCallback(s.cx, SweepWeakValues);
        JS_SetGCCallback(s.cx, nullptr, nullptr);
        JS::SetGCNurseryCollectionCallback(s.cx, nullptr);
        DestroyContext(s);
        s.errorReporter = nullptr;
        s.require = nullptr;
        s.print = nullptr;
        jsb::CsCallCallbackSlot() = nullptr;
        jsb::SetCallContext(nullptr);
        if (full == 1)
        {
            s.finalizeNotify = nullptr;
            jsb::EndCompileAhead();
            jsb::FreeBufferPool();
            JS_ShutDown();
            s.ended = true;
        }
        return 0;
    }

    int32_t jsb_GetFirstId()
    {
        return jsb_engine_detail::State().firstId;
    }

    int32_t jsb_GetNextId()
    {
        return jsb_engine_detail::State().nextId;
    }

    int32_t jsb_GetValueCount()
    {
        const jsb_engine_detail::EngineState& s = jsb_engine_detail::State();
        return static_cast<int32_t>(s.ids.size());
    }

    void jsb_CollectGarbage()
    {
        if (JSContext* cx = jsb_engine_detail::State().cx)
            JS_GC(cx);
    }

    int32_t jsb_AddRef(int32_t id)
    {
        auto& ids = jsb_engine_detail::State().ids;
        auto found = ids.find(id);
        if (found == ids.end())
            return -1;
        return ++found->second.count;
    }

    int32_t jsb_RemoveRef(int32_t id)
    {
        auto& ids = jsb_engine_detail::State().ids;
        auto found = ids.find(id);
        if (found == ids.end())
            return -1;
        const bool rooted = found->second.Traced();
        int32_t count = --found->second.count;
        if (rooted && !found->second.Traced())
            jsb_engine_detail::NoteReleased(found->second);
        if (count <= 0)
            jsb::RemoveValue(id, false);
        return count;
    }

    int32_t jsb_SetKeepAlive(int32_t id, int32_t keep)
    {
        auto& ids = jsb_engine_detail::State().ids;
        auto found = ids.find(id);
        if (found == ids.end())
            return 0;
        const bool rooted = found->second.Traced();
        found->second.keepAlive = keep == 1;
        if (rooted && !found->second.Traced())
            jsb_engine_detail::NoteReleased(found->second);
        return 1;
    }

    int32_t jsb_IsKeptAlive(int32_t id)
    {
        auto& ids = jsb_engine_detail::State().ids;
        auto found = ids.find(id);
        return found != ids.end() && found->second.keepAlive ? 1 : 0;
    }

    int32_t jsb_AttachFinalizer(int32_t id)
    {
        using namespace jsb_engine_detail;
        EngineState& s = State();
        JSContext* cx = s.cx;
        if (!cx)
            return 0;
        JS::RootedValue target(cx);
        if (!jsb::GetValue(id, &target) || !target.isObject())
            return 0;
        JS::RootedObject targetObject(cx, &target.toObject());
        JS::RootedObject helper(cx, JS_NewObject(cx, &kFinalizerClass));
        if (!helper)
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        JS::SetReservedSlot(helper, 0, JS::Int32Value(id));
        if (!JS_DefineProperty(cx, targetObject, "__just_for_finalize", helper, 0))
        {
            jsb::ReportPendingException(cx);
            return 0;
        }
        // The allocations above may have collected; look the entry up again.
        auto found = s.ids.find(id);
        if (found == s.ids.end())
            return 0;
        found->second.finalizer = true;
        return 1;
    }

    void jsb_ReportError(const char* text)
    {
        JSContext* cx = jsb_engine_detail::State().cx;
        if (!cx)
            return;
        // An exception a script threw while its arguments were read is the
        // one the script sees; the managed report only says the call stopped.
        if (!(jsb::InCsCall() && JS_IsExceptionPending(cx)) &&
            !jsb_engine_detail::RaiseAtScriptCaller(cx, text ? text : ""))
            JS_ReportErrorUTF8(cx, "%s", text ? text : "");
        // Outside a running CS.Call nothing can catch it: report it now.
        if (!jsb::InCsCall())
            jsb::ReportPendingException(cx);
    }

    void jsb_WarnOnceAtScript(const char* key, const char* text)
    {
        jsb_engine_detail::WarnOnceAtScriptCaller(jsb_engine_detail::State().cx, key ? key : "", text ? text : "");
    }

    int32_t jsb_GetErrorLine(JSErrorReport* report)
    {
        return report ? static_cast<int32_t>(report->lineno) : 0;
    }

    const char* jsb_GetErrorFileName(JSErrorReport* report)
    {
        if (!report || !report->filename || !*report->filename)
            return "no_file_name";
        return report->filename;
    }

    void jsb_EnableDebugger(const char**, uint32_t, int32_t) {}
    void jsb_UpdateDebugger() {}
    void jsb_CleanupDebugger() {}
}

namespace jsb
{
bool NativeArgumentInRange(const JS::Value* vp, int32_t index)
{
    const jsb_engine_detail::NativeCall& call = jsb_engine_detail::gNativeCall;
    return vp != nullptr && vp == call.vp && index >= 0 && static_cast<unsigned>(index) < call.argc;
}
} // namespace jsb
