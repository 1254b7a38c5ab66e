#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/Int3.h"

namespace Pathfinding
{
struct GraphNode;
struct NearestNodeConstraint;
struct Path;
struct PathNode;
struct SearchContext;

struct OnPathDelegate : ro2ded::DelegateType<OnPathDelegate, void(Path*)>
{
    static void DefineClass(ro2ded::ClassBuilder<OnPathDelegate>& c);
};

enum CompletionState : int32_t
{
    NotCalculated = 0,
    Error = 1,
    Complete = 2,
    Partial = 3,
};

// A request's road through the manager; the stage only ever rises.
enum PathState : int32_t
{
    kPathCreated = 0,
    kPathQueued = 1,
    kPathSearching = 2,
    kPathReturning = 3,
    kPathReturned = 4,
};

enum HeuristicKind : int32_t
{
    Manhattan = 0,
    Octile = 1,
    Euclidean = 2,
    NoHeuristic = 3,
};

// A path request and its result. Finished paths are chained through next
// while they wait on a LockedPathStack. Owners claim a path; once the last
// one lets go (and at least one did so loudly) it goes back to PathPool.
// Path types fill in the search: Prepare, Initialize, CalculateStep (with a
// deadline, resumable) and Cleanup, run by one worker at a time.
struct Path : System::Object
{
    // A search that expands more records than this fails instead of
    // running on.
    static constexpr int32_t kMaxSearchedNodes = 1000000;
    // The time is read once per this many pops.
    static constexpr int32_t kTimeCheckInterval = 500;

    static inline System::ArrayOf<int32_t>* defaultTagPenalties = nullptr;

    Path* next = nullptr;
    SearchContext* searchContext = nullptr;
    OnPathDelegate* callback = nullptr;
    OnPathDelegate* immediateCallback = nullptr;
    int32_t stage = 0;
    System::Object* stateLock = nullptr;
    // Read and written through atomic_ref: the main thread may fail a path
    // the worker is calculating.
    int32_t completion = NotCalculated;
    System::String* errorLog = nullptr;
    System::Collections::Generic::List<GraphNode*>* nodePath = nullptr;
    System::Collections::Generic::List<DazazEngine::Vector3>* vectorPath = nullptr;
    PathNode* current = nullptr;
    float duration = 0.0f;
    int32_t searchIterations = 0;
    int32_t searchedNodes = 0;
    System::DateTime resetTime;
    bool hasBeenReset = false;
    NearestNodeConstraint* nearestNodeConstraint = nullptr;
    int32_t heuristic = Euclidean;
    float heuristicScale = 1.0f;
    uint16_t pathId = 0;
    GraphNode* heuristicTargetNode = nullptr;
    Int3 heuristicTarget;
    int32_t enabledTags = -1;
    System::ArrayOf<int32_t>* tagPenalties = nullptr;
    System::ArrayOf<int32_t>* manualTagPenalties = nullptr;
    System::Collections::Generic::List<System::Object*>* claims = nullptr;
    // A non-silent release happened since the last reset.
    bool releasedLoudly = false;
    // True while the path waits in PathPool.
    bool pooled = false;

    Path();

    static System::ArrayOf<int32_t>* DefaultTagPenalties();

    // Raises ArgumentNullException for no owner, ArgumentException for an
    // owner that already claims the path.
    void AddClaim(System::Object* owner);
    // Drops owner's claim; raises ArgumentException when it has none.
    void Release(System::Object* owner, bool silent);
    void ReleaseSilent(System::Object* owner) { Release(owner, true); }

    int32_t GetCompletion() const { return std::atomic_ref<const int32_t>(completion).load(); }
    void SetCompletion(int32_t state) { std::atomic_ref<int32_t>(completion).store(state); }
    void Fail() { SetCompletion(Error); }
    bool IsFinished() const { return GetCompletion() != NotCalculated; }
    int32_t GetStage() const { return __atomic_load_n(&stage, __ATOMIC_ACQUIRE); }
    void AdvanceStage(int32_t newStage);
    uint16_t GetPathId() const { return pathId; }
    void SetPathId(uint16_t id) { pathId = id; }
    SearchContext* GetSearchContext() const { return searchContext; }
    void SetSearchContext(SearchContext* context) { searchContext = context; }
    System::String* GetErrorLog() const { return errorLog; }
    Int3 GetHeuristicTarget() const { return heuristicTarget; }
    System::DateTime GetResetTime() const { return resetTime; }
    void SetResetTime(System::DateTime time) { resetTime = time; }
    bool IsPooled() const { return pooled; }
    void SetPooled(bool value) { pooled = value; }

    void RecordError(System::String* message);
    void FailWithError(System::String* message);
    void AppendToLog(System::String* message);

    System::ArrayOf<int32_t>* GetTagPenalties() const { return manualTagPenalties; }
    void SetTagPenalties(System::ArrayOf<int32_t>* values);
    uint32_t GetTagPenaltyForTag(int32_t tag);
    uint32_t GetTagPenalty(const GraphNode* node)
    {
        return static_cast<uint32_t>(tagPenalties->At(static_cast<int32_t>((node->GetFlags() >> 19) & 31u)));
    }
    bool CanTraverse(const GraphNode* node) const
    {
        return node->IsWalkable() && ((static_cast<uint32_t>(enabledTags) >> node->GetTag()) & 1u) != 0;
    }
    // Inline: every node a search opens asks for it.
    uint32_t CalculateHScore(const GraphNode* node) const
    {
        const Int3 d = Int3::Subtract(heuristicTarget, node->position);
        uint32_t h;
        switch (heuristic)
        {
        case Manhattan:
            h = static_cast<uint32_t>(std::abs(d.x)) + static_cast<uint32_t>(std::abs(d.y)) +
                static_cast<uint32_t>(std::abs(d.z));
            break;
        case Octile:
        {
            const uint32_t a = static_cast<uint32_t>(std::abs(d.x));
            const uint32_t b = static_cast<uint32_t>(std::abs(d.z));
            const uint32_t lo = std::min(a, b), hi = std::max(a, b);
            h = static_cast<uint32_t>(std::abs(d.y)) + (hi - lo) + (lo * 14u) / 10u;
            break;
        }
        case Euclidean:
            h = static_cast<uint32_t>(d.get_costMagnitude());
            break;
        default:
            return 0;
        }
        // Truncating, saturating conversion: negative products give 0.
        const double product = static_cast<double>(heuristicScale * static_cast<float>(h));
        uint32_t r = 0;
        if (product > 0.0)
            r = product >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(product);
        return heuristicTargetNode != nullptr ? WithLandmarkBound(node, r) : r;
    }
    // r, or the landmarks' bound towards the target node where that is larger.
    uint32_t WithLandmarkBound(const GraphNode* node, uint32_t r) const;

    void CheckReady();
    void PrepareBase(SearchContext* context);
    static bool IsPastDeadline(int32_t searched, int64_t deadlineTicks);

    void ReturnVectorPath();
    void SetVectorPath(System::Collections::Generic::List<DazazEngine::Vector3>* list) { vectorPath = list; }
    void AppendVectorPoint(DazazEngine::Vector3 point);
    void AppendVectorPoints(System::Collections::Generic::List<DazazEngine::Vector3>* points);
    void ClearVectorPath();
    void InsertVectorPoint(int32_t index, DazazEngine::Vector3 point);
    void SetVectorPoint(int32_t index, DazazEngine::Vector3 point);
    float GetTotalLength() const;
    // The points as an array (scripts read no lists); empty without points.
    System::ArrayOf<DazazEngine::Vector3>* GetVectorPathArray();

    System::Collections::IEnumerator* WaitForPath();

    // The search step every path type's loop shares: false when the search
    // must stop now (limit reached, open list overflowed: the path failed).
    bool SearchStillSound();

    void DebugStringPrefix(System::Text::StringBuilder* text, int32_t logMode);
    void DebugStringSuffix(System::Text::StringBuilder* text, int32_t logMode);

    // Called by PathPool before it hands the path out again, and when it
    // takes the path back; path types extend them.
    static inline ro2ded::VirtualSlot<void()> ResetForReuseSlot;
    static inline ro2ded::VirtualSlot<void()> OnPooledSlot;
    static inline ro2ded::VirtualSlot<void()> PrepareSlot;
    static inline ro2ded::VirtualSlot<void()> InitializeSlot;
    static inline ro2ded::VirtualSlot<void(int64_t)> CalculateStepSlot;
    static inline ro2ded::VirtualSlot<void()> CleanupSlot;
    static inline ro2ded::VirtualSlot<bool()> IsFloodingSlot;
    static inline ro2ded::VirtualSlot<uint32_t(GraphNode*, GraphNode*, uint32_t)> GetConnectionSpecialCostSlot;
    static inline ro2ded::VirtualSlot<void(PathNode&)> TraceSlot;
    static inline ro2ded::VirtualSlot<System::String*(int32_t)> DebugStringSlot;
    // Calls the completion callback on the main thread; path types may
    // first fill in what their caller reads.
    static inline ro2ded::VirtualSlot<void()> InvokeCallbackSlot;

    void ResetForReuse() { ResetForReuseSlot(this); }
    void OnPooled() { OnPooledSlot(this); }
    void Prepare() { PrepareSlot(this); }
    void Initialize() { InitializeSlot(this); }
    void CalculateStep(int64_t targetTick) { CalculateStepSlot(this, targetTick); }
    void Cleanup() { CleanupSlot(this); }
    bool IsFlooding() { return IsFloodingSlot(this); }
    uint32_t GetConnectionSpecialCost(GraphNode* a, GraphNode* b, uint32_t cost)
    {
        return GetConnectionSpecialCostSlot(this, a, b, cost);
    }
    void Trace(PathNode& from) { TraceSlot(this, from); }
    System::String* DebugString(int32_t logMode) { return DebugStringSlot(this, logMode); }
    void InvokeCallback() { InvokeCallbackSlot(this); }
    void InvokeCallbackImpl();

    void ResetForReuseImpl();
    void OnPooledImpl();
    void CleanupImpl() {}
    bool IsFloodingImpl() { return false; }
    uint32_t GetConnectionSpecialCostImpl(GraphNode*, GraphNode*, uint32_t cost) { return cost; }
    void TraceImpl(PathNode& from);
    System::String* DebugStringImpl(int32_t logMode);

    static void DefineClass(ro2ded::ClassBuilder<Path>& c);
};

// Steps while a path is on its way; ends once the path came back to its
// caller.
struct PathWait : System::Object
{
    Path* path = nullptr;
    System::Object* current = nullptr;
    bool disposed = false;
    int32_t state = 0;

    explicit PathWait(Path* waited) : path(waited) {}
    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    void DisposeImpl();

    static void DefineClass(ro2ded::ClassBuilder<PathWait>& c);
};
} // namespace Pathfinding
