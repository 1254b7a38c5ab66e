/*
 * Runs the planning side of the agent: it asks the seeker for paths and turns the results into the
 * corridor that steering follows. Enabling hooks HandlePathResult to the seeker and starts a
 * RepathLoop; the loop calls RequestPath, which raises waitingForPath, and the result lowers it
 * again and refills corridorPath. Start must have run before enabling sets any of this up. While a
 * link is being crossed the corridor is left alone, and a result that comes in then only leaves a
 * note to plan again. Disabling ends the loop, stops avoidance and takes the callback off.
 */
#include "plugins/pathfinding/RichAI.h"

#include "managed/engine/Animation.h"
#include "managed/engine/Object.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "plugins/pathfinding/CorridorPath.h"
#include "plugins/pathfinding/FunnelCorridor.h"
#include "plugins/pathfinding/LinkTraversal.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/SeekerModifier.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

// Both lists exist from construction on, because steering clears and fills them without a null
// test.
RichAI::RichAI() : cornerBuffer(ro2ded::New<PointList>()), wallBuffer(ro2ded::New<PointList>()) {}

bool RichAI::get_ApproachingPathEnd() const
{
    // The null test comes first, so an agent without a corridor answers false.
    return corridorPath != nullptr && atLastCorner && !corridorPath->PartsLeft();
}

void RichAI::Awake()
{
    // The two controllers are optional movers that steering tests before use, while RequestPath
    // raises on a null seeker.
    seeker = GetComponent<Seeker>();
    characterController = GetComponent<DazazEngine::CharacterController>();
    avoidanceController = GetComponent<RVOController>();
    // This script turns the agent itself.
    if (DazazEngine::Object::ObjectToBool(avoidanceController))
        avoidanceController->enableRotation = false;
    cachedTransform = get_transform();
}

void RichAI::Start()
{
    // Must be set before the call: OnEnableImpl returns early without it. An enabling before Start
    // therefore only resets the planning state, and the callback and loop are set up from here.
    started = true;
    OnEnable();
}

void RichAI::OnEnableImpl()
{
    // A time far in the past makes the first check of the loop pass: at time 2 the elapsed time is
    // 10001 seconds, well over an interval of 0.5.
    lastRepathTime = -9999.0f;
    waitingForPath = false;
    searchAllowed = true;
    if (!started)
        return;
    // Added beside callbacks that others may have set. OnDisable has to take it off again with the
    // same object and method, or results would arrive twice after the next enabling.
    if (seeker != nullptr)
        seeker->pathCallback =
            ro2ded::Combine(seeker->pathCallback, OnPathDelegate::Create(this, &RichAI::HandlePathResult));
    // An earlier loop is told to end before its replacement starts; two live loops would both ask
    // for paths.
    if (repathLoop != nullptr)
        repathLoop->state = -1;
    repathLoop = ro2ded::New<RepathLoop>();
    repathLoop->agent = this;
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(repathLoop));
}

void RichAI::OnDisable()
{
    // Re-planning exists only while enabled: the loop ends at its next step.
    if (repathLoop != nullptr)
    {
        repathLoop->state = -1;
        repathLoop = nullptr;
    }
    // The avoidance controller keeps the last velocity it was given: with
    // nobody steering it any more, the walker would walk on for ever.
    StopAvoidance();
    if (!DazazEngine::Object::ObjectToBool(seeker))
        return;
    // Only a search still in progress is failed; a finished path is left as it is.
    if (!seeker->IsDone() && seeker->GetCurrentPath() != nullptr)
        seeker->GetCurrentPath()->Fail();
    seeker->pathCallback =
        ro2ded::Remove(seeker->pathCallback, OnPathDelegate::Create(this, &RichAI::HandlePathResult));
}

void RichAI::RequestPathImpl()
{
    waitingForPath = false;
    searchAllowed = true;
    Path* running = ro2ded::NullCheck(seeker)->GetCurrentPath();
    // One agent follows one plan, so an unfinished search is dropped before the next begins.
    if (running != nullptr && !seeker->IsDone())
    {
        // Back to the pool once nobody else holds it.
        running->Fail();
        running->AddClaim(this);
        running->Release(this, false);
    }
    // Raised before the seeker is called: a result handed over during that call lowers it in
    // HandlePathResult, and raising it afterwards would block the loop.
    waitingForPath = true;
    // Taken at the request and not at the result, so the interval runs from one start to the next,
    // whatever the search takes.
    lastRepathTime = DazazEngine::Time::get_time();
    seeker->StartPathPlain(ro2ded::NullCheck(cachedTransform)->TransformGetPosition(),
                           ro2ded::NullCheck(target)->TransformGetPosition());
}

void RichAI::HandlePathResult(Path* path)
{
    waitingForPath = false;
    // The claim holds the path while the corridor is filled from it. It is paired with one release
    // on either way out, the normal end or the rethrow.
    ro2ded::NullCheck(path)->AddClaim(this);
    // Decided by the completion alone: a partial path keeps a message in its
    // error log and is still followed.
    if (path->GetCompletion() != Error)
    {
        // Refilling the corridor now would pull the link part away from under the running
        // LinkRoutine. The result is dropped, and the routine plans afresh from the far side once
        // it is across.
        if (traversingLink)
            repathAfterLink = true;
        else
        {
            // Made for the first usable result and then refilled by later ones, so a failed search
            // leaves the agent on its previous corridor.
            if (corridorPath == nullptr)
                corridorPath = ro2ded::New<CorridorPath>();
            try
            {
                corridorPath->Initialize(seeker, path, true, corridorSimplification);
            }
            catch (const ro2ded::ManagedException&)
            {
                // A path the corridor refuses is still given back.
                path->Release(this, false);
                throw;
            }
        }
    }
    path->Release(this, false);
}

void RichAI::AdvancePart()
{
    // Called by steering at the end of a funnel part and by LinkRoutine after a link.
    ro2ded::NullCheck(corridorPath)->NextPart();
    // The flag belonged to the part just left; kept, it would let get_ApproachingPathEnd answer
    // for the next part before steering has looked at its corners.
    atLastCorner = false;
    if (!corridorPath->PartsLeft())
        OnDestinationReached();
}

bool RichAI::RepathLoop::MoveNextImpl()
{
    // A negative state is the stop mark set by OnDisable, by a new enabling or by disposal;
    // returning false ends the coroutine.
    if (state < 0)
        return false;
    state = 1;
    // With an interval of 0.5 and the last request at 10.0, a step at 10.4 does nothing and one at
    // 10.5 asks. While a result is outstanding no request is made, however long ago the last one
    // was.
    if (agent->autoRepath && !agent->waitingForPath && agent->searchAllowed &&
        DazazEngine::Time::get_time() - agent->lastRepathTime >= agent->repathInterval)
        agent->RequestPath();
    return true;
}

void RichAI::RepathLoop::ResetImpl()
{
    // A loop cannot be rewound; OnEnableImpl makes a new one instead.
    ro2ded::RaiseNotSupportedException();
}

void RichAI::RepathLoop::DefineClass(ro2ded::ClassBuilder<RepathLoop>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // The C++ struct does not derive from the interfaces, so these overrides are what lets a
    // caller holding an IEnumerator reach MoveNextImpl. The cast in OnEnableImpl relies on them.
    c.NestedIn<RichAI>("RepathLoop")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("agent", &RepathLoop::agent, ro2ded::kFieldPrivate)
        .Field("state", &RepathLoop::state, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &RepathLoop::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &RepathLoop::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &RepathLoop::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &RepathLoop::DisposeImpl);
}

void RichAI::LinkRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void RichAI::LinkRoutine::DefineClass(ro2ded::ClassBuilder<LinkRoutine>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // Bound to the interface slots in the same way as RepathLoop; TraverseLink hands the routine
    // out as an IEnumerator by a plain cast.
    c.NestedIn<RichAI>("LinkRoutine")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("agent", &LinkRoutine::agent, ro2ded::kFieldPrivate)
        .Field("part", &LinkRoutine::part, ro2ded::kFieldPrivate)
        .Field("current", &LinkRoutine::current, ro2ded::kFieldPrivate)
        .Field("state", &LinkRoutine::state, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &LinkRoutine::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &LinkRoutine::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &LinkRoutine::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &LinkRoutine::DisposeImpl);
}

void RichAI::DefineClass(ro2ded::ClassBuilder<RichAI>& c)
{
    // The Virtual entries at the end fill the slots that the wrappers in the header call through,
    // so a request from the loop or from steering reaches a derived class's override. A new
    // virtual method needs its slot, its wrapper and its entry here.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RichAI")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &RichAI::target)
        .Field("showGizmos", &RichAI::showGizmos)
        .Field("autoRepath", &RichAI::autoRepath)
        .Field("repathInterval", &RichAI::repathInterval)
        .Field("maxSpeed", &RichAI::maxSpeed)
        .Field("acceleration", &RichAI::acceleration)
        .Field("stoppingTime", &RichAI::stoppingTime)
        .Field("turnRate", &RichAI::turnRate)
        .Field("partEndDistance", &RichAI::partEndDistance)
        .Field("wallForce", &RichAI::wallForce)
        .Field("wallRange", &RichAI::wallRange)
        .Field("gravity", &RichAI::gravity)
        .Field("groundRaycast", &RichAI::groundRaycast)
        .Field("groundMask", &RichAI::groundMask)
        .Field("groundRayHeight", &RichAI::groundRayHeight)
        .Field("corridorSimplification", &RichAI::corridorSimplification)
        .Field("animation", &RichAI::animation)
        .Field("exactStopping", &RichAI::exactStopping)
        .Field("slowWhenTurning", &RichAI::slowWhenTurning)
        .Field("velocity", &RichAI::velocity, ro2ded::kFieldPrivate)
        .Field("corridorPath", &RichAI::corridorPath, ro2ded::kFieldPrivate)
        .Field("seeker", &RichAI::seeker, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &RichAI::cachedTransform, ro2ded::kFieldPrivate)
        .Field("characterController", &RichAI::characterController, ro2ded::kFieldPrivate)
        .Field("avoidanceController", &RichAI::avoidanceController, ro2ded::kFieldPrivate)
        .Field("lastSteeringPoint", &RichAI::lastSteeringPoint, ro2ded::kFieldPrivate)
        .Field("steeringDirection", &RichAI::steeringDirection, ro2ded::kFieldPrivate)
        .Field("waitingForPath", &RichAI::waitingForPath, ro2ded::kFieldPrivate)
        .Field("searchAllowed", &RichAI::searchAllowed, ro2ded::kFieldPrivate)
        .Field("repathAfterLink", &RichAI::repathAfterLink, ro2ded::kFieldPrivate)
        .Field("traversingLink", &RichAI::traversingLink, ro2ded::kFieldPrivate)
        .Field("atLastCorner", &RichAI::atLastCorner, ro2ded::kFieldPrivate)
        .Field("distanceToCorner", &RichAI::distanceToCorner, ro2ded::kFieldPrivate)
        .Field("cornerBuffer", &RichAI::cornerBuffer, ro2ded::kFieldPrivate)
        .Field("wallBuffer", &RichAI::wallBuffer, ro2ded::kFieldPrivate)
        .Field("started", &RichAI::started, ro2ded::kFieldPrivate)
        .Field("lastRepathTime", &RichAI::lastRepathTime, ro2ded::kFieldPrivate)
        .Field("repathLoop", &RichAI::repathLoop, ro2ded::kFieldPrivate)
        .StaticField("frameDeltaTime", &RichAI::frameDeltaTime)
        .Constructor<>()
        .Method("get_Velocity", &RichAI::get_Velocity)
        .Method("get_IsTraversingLink", &RichAI::get_IsTraversingLink)
        .Method("get_SteeringPoint", &RichAI::get_SteeringPoint)
        .Method("get_ApproachingPartEnd", &RichAI::get_ApproachingPartEnd)
        .Method("get_ApproachingPathEnd", &RichAI::get_ApproachingPathEnd)
        .Method("get_DistanceToCorner", &RichAI::get_DistanceToCorner)
        .Method("Awake", &RichAI::Awake)
        .Method("Start", &RichAI::Start)
        .Method("OnDisable", &RichAI::OnDisable)
        .Method("Update", &RichAI::Update)
        .Method("OnDrawGizmos", &RichAI::OnDrawGizmos)
        .Method("HandlePathResult", &RichAI::HandlePathResult)
        .Method("AdvancePart", &RichAI::AdvancePart)
        .Method("PlaceOnGround", &RichAI::PlaceOnGround)
        .Method("TurnTowards", &RichAI::TurnTowards)
        .Method("TraverseLink", &RichAI::TraverseLink)
        .Virtual("OnEnable", OnEnableSlot, &RichAI::OnEnableImpl)
        .Virtual("RequestPath", RequestPathSlot, &RichAI::RequestPathImpl)
        .Virtual("OnDestinationReached", OnDestinationReachedSlot, &RichAI::OnDestinationReachedImpl)
        .Virtual("UpdateCorners", UpdateCornersSlot, &RichAI::UpdateCornersImpl);
}
} // namespace Pathfinding
