/*
 * Carries a path request through its life: a reset with a new id, preparation against a search
 * context, the checks that stop a search, tracing the found records into node and point lists, and
 * the return to the pool once its owners let go. Derived classes supply the search steps. A reset
 * has to come before preparation, and preparation before the checks and the trace, which read the
 * context it stores. The stage tells other threads how far the path has come, while completion and
 * the error log hold the outcome. A small enumerator lets a caller wait for the last stage.
 */
#include "plugins/pathfinding/Path.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/LandmarkHeuristic.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
void OnPathDelegate::DefineClass(ro2ded::ClassBuilder<OnPathDelegate>& c)
{
    DefineDelegate(c, kPathfindingAssembly, "", "OnPathDelegate");
}

// The lock object and the claims list are made once per path object and outlive its reuse;
// ResetForReuseImpl touches neither.
Path::Path()
    : stateLock(ro2ded::New<System::Object>()), errorLog(System::String::Empty()),
      nearestNodeConstraint(StartAreaConstraint::Default()),
      claims(ro2ded::New<System::Collections::Generic::List<System::Object*>>())
{
}

System::ArrayOf<int32_t>* Path::DefaultTagPenalties()
{
    // Shared by every path without penalties of its own; never written.
    static System::ArrayOf<int32_t>* const zeros = []
    {
        // The static initialiser runs once even if several threads make the first call together.
        // The length of 32 is the one SetTagPenalties and PrepareBase insist on.
        auto* array = System::ArrayOf<int32_t>::New(32);
        defaultTagPenalties = array;
        return array;
    }();
    return zeros;
}

void Path::AddClaim(System::Object* owner)
{
    if (owner == nullptr)
        ro2ded::RaiseArgumentNullException("o");
    // Owners are compared by reference and hold one claim at most; a second claim is refused
    // before the list changes, so one Release per owner is enough.
    for (int32_t i = 0; i < claims->get_Count(); ++i)
    {
        if (claims->At(i) == owner)
        {
            const std::string text = "You have already claimed the path with that object (" +
                                     ro2ded::ToUtf8(owner->ToString()) +
                                     "). Are you claiming the path with the same object twice?";
            ro2ded::RaiseArgumentException(text.c_str());
        }
    }
    claims->Add(owner);
}

// A path goes back to the pool when its last claim is gone and at least one release since the
// reset was not silent. If A releases silently and then B loudly, B's call pools it; if both are
// silent, it is not pooled here.
void Path::Release(System::Object* owner, bool silent)
{
    if (owner == nullptr)
        ro2ded::RaiseArgumentNullException("o");
    for (int32_t i = 0; i < claims->get_Count(); ++i)
    {
        if (claims->At(i) != owner)
            continue;
        claims->RemoveAt(i);
        if (!silent)
            releasedLoudly = true;
        // Must stay the last use of the path in this call: once returned to the pool, it may be
        // handed out again.
        if (claims->get_Count() == 0 && releasedLoudly)
            PathPool::ReturnPath(this);
        return;
    }
    // Reached only when no claim matched. An empty list gets its own message, since the path was
    // then probably released before.
    const std::string ownerText = ro2ded::ToUtf8(owner->ToString());
    const std::string text =
        claims->get_Count() == 0
            ? "You are releasing a path which is not claimed at all (most likely it has been pooled already). "
              "Are you releasing the path with the same object (" +
                  ownerText + ") twice?"
            : "You are releasing a path which has not been claimed with this object (" + ownerText +
                  "). Are you releasing the path with the same object twice?";
    ro2ded::RaiseArgumentException(text.c_str());
}

void Path::ResetForReuseImpl()
{
    // The manager supplies the heuristic defaults and the id, so its absence is raised before any
    // field changes.
    AstarPath* astar = AstarPath::active;
    if (astar == nullptr)
        ro2ded::RaiseNullReferenceException("Paths need an active pathfinding manager in the scene before they are "
                                            "made");
    hasBeenReset = true;
    stage = 0;
    releasedLoudly = false;
    searchContext = nullptr;
    callback = nullptr;
    errorLog = System::String::Empty();
    SetCompletion(NotCalculated);
    // Both fields are overwritten without releasing what they held; OnPooledImpl is the place
    // where the old lists are given back.
    nodePath = ListPool<GraphNode*>::Claim();
    vectorPath = ListPool<DazazEngine::Vector3>::Claim();
    current = nullptr;
    duration = 0.0f;
    searchIterations = 0;
    searchedNodes = 0;
    nearestNodeConstraint = StartAreaConstraint::Default();
    heuristic = astar->defaultHeuristic;
    heuristicScale = astar->defaultHeuristicScale;
    enabledTags = -1;
    // Null selects the shared zero penalties, so penalties set for an earlier use do not carry
    // over.
    SetTagPenalties(nullptr);
    resetTime = System::DateTime::get_UtcNow();
    // Each reset takes a new id, because records are recognised as belonging to this search by
    // comparing ids.
    pathId = astar->GetNextPathId();
    heuristicTarget = Int3();
    heuristicTargetNode = nullptr;
}

// Leaves the field pointing at the released list, so the caller has to clear or replace it at
// once.
void Path::ReturnVectorPath()
{
    if (vectorPath != nullptr)
        ListPool<DazazEngine::Vector3>::Release(vectorPath);
}

void Path::OnPooledImpl()
{
    ReturnVectorPath();
    if (nodePath != nullptr)
        ListPool<GraphNode*>::Release(nodePath);
    // Without clearing the fields, the pooled path would still refer to lists that another user
    // may claim, and could release them a second time.
    vectorPath = nullptr;
    nodePath = nullptr;
}

void Path::AdvanceStage(int32_t newStage)
{
    // A raise-only update is one compare-and-swap: it orders the same as
    // taking the path's lock for it, without a monitor for every path that
    // passes between threads.
    int32_t seen = __atomic_load_n(&stage, __ATOMIC_ACQUIRE);
    // A failed exchange loads the current stage into seen, so the loop ends as soon as another
    // thread has reached newStage or gone beyond it. Asking for stage 1 at stage 2 changes
    // nothing. The weak exchange may also fail without a reason, which the loop simply repeats.
    while (seen < newStage &&
           !__atomic_compare_exchange_n(&stage, &seen, newStage, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
    }
}

// Leaves the completion state alone, so a caller that means failure must set it as well. Without a
// manager the mode counts as no logging; an editor run still keeps the text then, but logs no
// warning. The on-screen mode also keeps the text without a warning.
void Path::RecordError(System::String* message)
{
    AstarPath* astar = AstarPath::active;
    const int32_t mode = astar != nullptr ? astar->pathLogMode : AstarPath::kLogNone;
    if (AstarPath::isEditorRun || mode != AstarPath::kLogNone)
        errorLog = System::String::Concat(errorLog, message);
    if (mode != AstarPath::kLogNone && mode != AstarPath::kLogOnScreen)
        GameLog::LogWarning(message);
}

// Unlike RecordError, this marks the path as failed and keeps and logs the message whatever the
// log mode is.
void Path::FailWithError(System::String* message)
{
    SetCompletion(Error);
    errorLog = System::String::Concat(errorLog, message);
    GameLog::LogError(message);
}

void Path::AppendToLog(System::String* message)
{
    AstarPath* astar = AstarPath::active;
    if (AstarPath::isEditorRun || (astar != nullptr && astar->pathLogMode != AstarPath::kLogNone))
        errorLog = System::String::Concat(errorLog, message);
}

void Path::SetTagPenalties(System::ArrayOf<int32_t>* values)
{
    // Any length other than 32 is treated like null and falls back to the zero penalties without
    // an error. An accepted array is kept by reference, so later changes the caller makes to it
    // affect this path.
    if (values != nullptr && values->get_Length() == 32)
    {
        manualTagPenalties = values;
        tagPenalties = values;
    }
    else
    {
        manualTagPenalties = nullptr;
        tagPenalties = DefaultTagPenalties();
    }
}

uint32_t Path::GetTagPenaltyForTag(int32_t tag)
{
    // The cast keeps the bits, so a stored -1 would read as 4294967295.
    return static_cast<uint32_t>(tagPenalties->At(tag));
}

uint32_t Path::WithLandmarkBound(const GraphNode* node, uint32_t r) const
{
    // Takes the larger of two estimates: 700 with a landmark bound of 900 gives 900. If neither
    // overestimates the remaining cost, the larger does not either, and it steers the search more
    // closely. Without a target node, a manager or landmark data, r comes back unchanged.
    if (heuristicTargetNode != nullptr && AstarPath::active != nullptr &&
        AstarPath::active->landmarkHeuristic != nullptr)
        r = std::max(r, AstarPath::active->landmarkHeuristic->GetBound(node->index, heuristicTargetNode->index));
    return r;
}

System::ArrayOf<DazazEngine::Vector3>* Path::GetVectorPathArray()
{
    // The caller gets an array of its own, empty rather than null when the path holds no list.
    if (vectorPath == nullptr)
        return System::ArrayOf<DazazEngine::Vector3>::New(0);
    return vectorPath->ToArray();
}

void Path::CheckReady()
{
    // The first matching problem wins, so the order decides which message is reported. It is
    // raised as an exception, which PrepareBase turns into a failed path.
    const char* problem = nullptr;
    if (!hasBeenReset)
        problem = "The path was never reset: take paths from the path pool or through their Construct function.";
    else if (pooled)
        problem = "The path lies in the path pool; it was released before it was calculated.";
    else if (searchContext == nullptr)
        problem = "The path has no search context to run in.";
    else if (stage >= 3)
        problem = "The path was calculated already and cannot be searched again.";
    if (problem != nullptr)
        ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception", problem);
}

void Path::PrepareBase(SearchContext* context)
{
    // Records keep the id of the last search that wrote them and are tested for equality only. An
    // id below the context's means the numbering has started again, and a leftover record could
    // carry the new id and pass for visited; clearing prevents that.
    if (pathId < ro2ded::NullCheck(context)->GetPathId())
        context->ClearPathIds();
    // Stored before CheckReady runs, which refuses a path without a context.
    searchContext = context;
    context->InitializeForPath(this);
    // Penalties are looked up by tag during the search without a null test, so a missing or
    // wrongly sized array is replaced first.
    if (tagPenalties == nullptr || tagPenalties->get_Length() != 32)
        tagPenalties = DefaultTagPenalties();
    // A managed exception from the checks ends here as a failed path with a logged message, so
    // callers must look at the completion state afterwards instead of expecting a raise.
    try
    {
        CheckReady();
    }
    catch (const ro2ded::ManagedException& e)
    {
        System::Exception* raised = e.GetException();
        System::String* text = System::String::Concat(
            System::String::New(("Path " + std::to_string(pathId) + " cannot be searched: ").c_str()),
            raised != nullptr ? raised->get_Message() : nullptr);
        FailWithError(text);
    }
}

bool Path::IsPastDeadline(int32_t, int64_t deadlineTicks)
{
    // This version ignores the iteration number and reads the clock on each call. Ticks are 100
    // nanoseconds, so a budget of 1 ms is 10000 ticks; reaching the deadline exactly counts as
    // past it.
    return System::DateTime::get_UtcNow().get_Ticks() >= deadlineTicks;
}

void Path::InvokeCallbackImpl()
{
    if (callback != nullptr)
        callback->Invoke(this);
}

void Path::AppendVectorPoint(DazazEngine::Vector3 point)
{
    vectorPath->Add(point);
}

void Path::AppendVectorPoints(System::Collections::Generic::List<DazazEngine::Vector3>* points)
{
    // The count is read again on every pass, so points must not be this path's own vectorPath,
    // which grows with each append.
    for (int32_t i = 0; i < ro2ded::NullCheck(points)->get_Count(); ++i)
        AppendVectorPoint(points->At(i));
}

void Path::ClearVectorPath()
{
    ro2ded::NullCheck(vectorPath)->Clear();
}

void Path::InsertVectorPoint(int32_t index, DazazEngine::Vector3 point)
{
    ro2ded::NullCheck(vectorPath)->Insert(index, point);
}

void Path::SetVectorPoint(int32_t index, DazazEngine::Vector3 point)
{
    ro2ded::NullCheck(vectorPath)->set_Item(index, point);
}

float Path::GetTotalLength() const
{
    // No list gives infinity, while an empty list or a single point gives 0. The points (0,0,0),
    // (3,0,4) and (3,0,10) give 5 + 6 = 11.
    if (vectorPath == nullptr)
        return INFINITY;
    float total = 0.0f;
    for (int32_t i = 0; i + 1 < vectorPath->get_Count(); ++i)
    {
        const DazazEngine::Vector3 a = vectorPath->At(i), b = vectorPath->At(i + 1);
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        total += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return total;
}

// Meant to be asked while a search runs: on false the path is already marked as failed and logged,
// and the caller only has to stop.
bool Path::SearchStillSound()
{
    // A refused push means a node is missing from the open list, so any route found afterwards
    // could be wrong or too long.
    if (searchContext->openList->overflowed)
    {
        FailWithError(System::String::New("The search outgrew its open list (262144 entries) and was stopped."));
        return false;
    }
    if (searchedNodes > kMaxSearchedNodes)
    {
        FailWithError(System::String::New("The search expanded more than 1000000 nodes and was stopped."));
        return false;
    }
    return true;
}

// The chain runs from the goal back to the start through records of this
// search. Its length has no fixed cap; a record written by another search or
// more links than records mean a broken chain, and the path fails rather
// than reporting part of a route.
void Path::TraceImpl(PathNode& from)
{
    const uint16_t id = searchContext->GetPathId();
    // This is the number of records in the allocated blocks. A chain with more links must visit
    // some record twice, so even a loop is left after limit + 1 steps.
    const int64_t limit = static_cast<int64_t>(searchContext->blockCount) * SearchContext::kBlockSize;
    int64_t count = 0;
    for (PathNode* r = &from; r != nullptr; r = r->parent)
    {
        ++count;
        // The whole chain is checked before either list is touched, so a broken one adds nothing
        // to them.
        if (r->pathId != id || count > limit)
        {
            Fail();
            RecordError(System::String::New("The route could not be traced: its records form a loop or belong to "
                                            "another search."));
            return;
        }
    }
    const int32_t n = static_cast<int32_t>(count);
    // Makes room once for the known length; a list that is already larger is not shrunk.
    if (nodePath->get_Capacity() < n)
        nodePath->set_Capacity(n);
    if (vectorPath->get_Capacity() < n)
        vectorPath->set_Capacity(n);
    PathNode* r = &from;
    for (int32_t i = 0; i < n; ++i, r = r->parent)
        nodePath->Add(r->node);
    // The records were read goal first, so the list is reversed in place: with 5 nodes, 0 and 4
    // then 1 and 3 change places, and 2 stays. The indices start at 0, so nodePath has to be empty
    // on entry.
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j)
        std::swap(nodePath->At(i), nodePath->At(j));
    // Runs after the reversal so that the points also go from start to goal, one per node.
    for (int32_t k = 0; k < n; ++k)
        AppendVectorPoint(Int3::ToVector3(nodePath->At(k)->position));
}

void Path::DebugStringPrefix(System::Text::StringBuilder* text, int32_t logMode)
{
    const bool failed = GetCompletion() == Error;
    const bool heavy = logMode == AstarPath::kLogVerbose;
    text->Append(System::String::New(failed ? "Path failed. " : "Path done. "));
    text->Append(System::String::New("time: "));
    char number[64];
    snprintf(number, sizeof number, heavy ? "%.3f" : "%.2f", static_cast<double>(duration));
    text->Append(System::String::New(number));
    text->Append(System::String::New(" ms, nodes searched: "))->Append(searchedNodes);
    if (!failed)
    {
        text->Append(System::String::New(", route nodes: "));
        if (nodePath != nullptr)
            text->Append(nodePath->get_Count());
        else
            text->Append(System::String::New("none"));
        if (heavy)
            text->Append(System::String::New(", steps: "))->Append(searchIterations);
    }
}

void Path::DebugStringSuffix(System::Text::StringBuilder* text, int32_t logMode)
{
    if (GetCompletion() == Error)
        text->Append(System::String::New("\nerror: "))->Append(errorLog);
    // The callback's target is only looked into when the pathfinder runs without worker threads.
    if (logMode == AstarPath::kLogVerbose && !AstarPath::get_IsUsingMultithreading())
    {
        text->Append(System::String::New("\ncallback on: "));
        if (callback != nullptr && callback->m_target != nullptr)
            text->Append(System::String::New(callback->m_target->klass->name))->AppendLine();
        else
            text->AppendLine(System::String::New("none"));
    }
    text->Append(System::String::New("\npath id: "))->Append(static_cast<int32_t>(pathId));
    text->Append(System::String::New("."));
}

System::String* Path::DebugStringImpl(int32_t logMode)
{
    if (logMode == AstarPath::kLogNone || (logMode == AstarPath::kLogErrorsOnly && GetCompletion() != Error))
        return System::String::Empty();
    // The text buffer belongs to the search context and is reused, hence the Clear. The path must
    // have been prepared, since a reset sets its context to null.
    System::Text::StringBuilder* text = ro2ded::NullCheck(searchContext)->debugText;
    text->Clear();
    DebugStringPrefix(text, logMode);
    DebugStringSuffix(text, logMode);
    return text->ToString();
}

System::Collections::IEnumerator* Path::WaitForPath()
{
    return ro2ded::AsInterface<System::Collections::IEnumerator>(ro2ded::New<PathWait>(this));
}

// State 0 means not yet advanced, 1 waiting and -1 finished. Each call yields null until the path
// reaches stage 4; after that every call returns false.
bool PathWait::MoveNextImpl()
{
    if (disposed || state == -1)
        return false;
    // Only the first step checks this: waiting on a path that nobody has started might never end,
    // so it is raised at once.
    if (state == 0 && path->stage == 0)
        ro2ded::RaiseInvalidOperationException("This path has not been started yet");
    if (path->stage == 4)
    {
        state = -1;
        return false;
    }
    current = nullptr;
    state = 1;
    return true;
}

void PathWait::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void PathWait::DisposeImpl()
{
    // Ends the waiting only; the path itself is not cancelled or released.
    disposed = true;
    state = -1;
}

void PathWait::DefineClass(ro2ded::ClassBuilder<PathWait>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathWait")
        .Sealed()
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("path", &PathWait::path)
        .Field("current", &PathWait::current)
        .Field("state", &PathWait::state)
        .Override(IEnumerator::MoveNextSlot, &PathWait::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &PathWait::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &PathWait::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &PathWait::DisposeImpl);
}

// Prepare, Initialize and CalculateStep have no body here, so a concrete path type has to supply
// them; the other virtual slots fall back to the versions of this class.
void Path::DefineClass(ro2ded::ClassBuilder<Path>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Path")
        .Abstract()
        .Field("next", &Path::next, ro2ded::kFieldPublic)
        .Field("callback", &Path::callback)
        .Field("immediateCallback", &Path::immediateCallback)
        .Field("completion", &Path::completion, ro2ded::kFieldPrivate)
        .Field("errorLog", &Path::errorLog, ro2ded::kFieldPrivate)
        .Field("nodePath", &Path::nodePath)
        .Field("vectorPath", &Path::vectorPath)
        .Field("duration", &Path::duration)
        .Field("searchIterations", &Path::searchIterations)
        .Field("searchedNodes", &Path::searchedNodes)
        .Field("hasBeenReset", &Path::hasBeenReset, ro2ded::kFieldPublic)
        .Field("nearestNodeConstraint", &Path::nearestNodeConstraint)
        .Field("heuristic", &Path::heuristic)
        .Field("heuristicScale", &Path::heuristicScale)
        .Field("heuristicTargetNode", &Path::heuristicTargetNode)
        .Field("heuristicTarget", &Path::heuristicTarget)
        .Field("enabledTags", &Path::enabledTags)
        .Field("claims", &Path::claims, ro2ded::kFieldPrivate)
        .Field("releasedLoudly", &Path::releasedLoudly, ro2ded::kFieldPrivate)
        .Field("pooled", &Path::pooled, ro2ded::kFieldPublic)
        .Method("AddClaim", &Path::AddClaim)
        .Method("Release", &Path::Release)
        .Method("ReleaseSilent", &Path::ReleaseSilent)
        .Method("GetCompletion", &Path::GetCompletion)
        .Method("IsFinished", &Path::IsFinished)
        .Method("GetStage", &Path::GetStage)
        .Method("AdvanceStage", &Path::AdvanceStage)
        .Method("GetPathId", &Path::GetPathId)
        .Method("GetErrorLog", &Path::GetErrorLog)
        .Method("RecordError", &Path::RecordError)
        .Method("FailWithError", &Path::FailWithError)
        .Method("GetTagPenalties", &Path::GetTagPenalties)
        .Method("SetTagPenalties", &Path::SetTagPenalties)
        .Method("GetTotalLength", &Path::GetTotalLength)
        .Method("GetVectorPathArray", &Path::GetVectorPathArray)
        .Method("WaitForPath", &Path::WaitForPath)
        .Virtual("ResetForReuse", ResetForReuseSlot, &Path::ResetForReuseImpl)
        .Virtual("OnPooled", OnPooledSlot, &Path::OnPooledImpl)
        .AbstractMethod("Prepare", PrepareSlot)
        .AbstractMethod("Initialize", InitializeSlot)
        .AbstractMethod("CalculateStep", CalculateStepSlot)
        .Virtual("Cleanup", CleanupSlot, &Path::CleanupImpl)
        .Virtual("IsFlooding", IsFloodingSlot, &Path::IsFloodingImpl)
        .Virtual("GetConnectionSpecialCost", GetConnectionSpecialCostSlot, &Path::GetConnectionSpecialCostImpl)
        .Virtual("Trace", TraceSlot, &Path::TraceImpl)
        .Virtual("DebugString", DebugStringSlot, &Path::DebugStringImpl)
        .Virtual("InvokeCallback", InvokeCallbackSlot, &Path::InvokeCallbackImpl);
}
} // namespace Pathfinding
