/*
 * Steps a crowd of agents at a minimum interval of game time and interpolates their positions on
 * the frames in between. Update passes the time to Advance, which calls Step when one is due; Step
 * either does the work on the calling thread or hands it to the workers through StepOnWorkers.
 * Both paths keep one order: relink obstacles, build the quadtree, integrate the agents, then find
 * neighbours and velocities. The agent and obstacle lists are shared with the workers without a
 * lock, so the methods that add or remove entries call WaitForWorkers before touching a list.
 */
#include "plugins/pathfinding/AvoidanceSimulation.h"

#include <algorithm>
#include <string>

#include "managed/engine/Debug.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AgentQuadtree.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/AvoidanceWorker.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VelocityObstacle.h"
#include "plugins/pathfinding/VelocityScratch.h"

namespace Pathfinding
{
using DazazEngine::Rect;
using DazazEngine::Vector3;

namespace avoidance_simulation
{
// Lower bound for stepLength, which is a divisor. With a step interval of 0, two calls at the same
// game time would otherwise give a step of length 0.
constexpr float kMinimumStepLength = 0.0005f;
} // namespace avoidance_simulation
using namespace avoidance_simulation;

// A worker count of zero or less gives an empty array, and that alone makes GetMultithreading
// false and keeps the steps on the calling thread.
AvoidanceSimulation::AvoidanceSimulation(int32_t workerCount, bool computeBetweenFrames)
    : computeBetweenFrames(computeBetweenFrames),
      workers(System::ArrayOf<AvoidanceWorker*>::New(workerCount > 0 ? workerCount : 0)),
      agents(ro2ded::New<AgentList>()), obstacles(ro2ded::New<CornerList>()), quadtree(ro2ded::New<AgentQuadtree>()),
      mainScratch(ro2ded::New<VelocityScratch>())
{
    // Each worker starts its thread in its constructor, but the thread sleeps until the first
    // Execute, so it does not read the simulation while this loop is still running.
    for (int32_t i = 0; i < workers->get_Length(); i++)
        workers->Data()[i] = ro2ded::New<AvoidanceWorker>(this);
}

// Terminate joins each thread and does nothing the second time, so an explicit call followed by
// the finalizer is fine. The array keeps its length, so GetMultithreading stays true and a later
// step raises from Execute instead of falling back to the calling thread.
void AvoidanceSimulation::OnDestroy()
{
    for (int32_t i = 0; i < workers->get_Length(); i++)
        workers->Data()[i]->Terminate();
}

void AvoidanceSimulation::WaitForWorkers()
{
    // Without computing between frames, StepOnWorkers has waited for both of its tasks before it
    // returned, so the workers are already idle here.
    if (!GetMultithreading() || !computeBetweenFrames)
        return;
    // A worker whose thread has ended runs nothing more; one ended between
    // a task's start and its run would never signal done.
    for (int32_t i = 0; i < workers->get_Length(); i++)
        if (workers->Data()[i]->thread != nullptr)
            workers->Data()[i]->WaitDone();
}

// Only hands the task over and returns at once. The caller has to wait for the workers before it
// hands over another task or changes their ranges, because both are plain fields that a running
// worker reads.
void AvoidanceSimulation::RunOnWorkers(int32_t task)
{
    for (int32_t i = 0; i < workers->get_Length(); i++)
        workers->Data()[i]->Execute(task);
}

// The threaded form of a step. When computing between frames, the velocity task handed over at the
// end runs on after the return, and its results are collected at the start of the next step.
void AvoidanceSimulation::StepOnWorkers()
{
    const int32_t count = workers->get_Length();
    if (computeBetweenFrames)
    {
        // The velocity task of the previous step may still be running, and the relinking, the
        // quadtree build and the new ranges below would change data under it. On the very first
        // step the wait returns at once, as a new worker counts as done.
        for (int32_t i = 0; i < count; i++)
            workers->Data()[i]->WaitDone();
        if (!interpolatePositions)
            InterpolateAll(1.0f);
    }
    // However many times a relink was asked for since the last step, it is done once, here, while
    // no worker is walking the rings.
    if (relinkObstacles)
    {
        RelinkObstacles();
        relinkObstacles = false;
    }
    obstaclesChanged = false;
    BuildQuadtree();
    const int32_t n = agents->get_Count();
    for (int32_t i = 0; i < count; i++)
    {
        // Splits the agents into contiguous ranges without gap or overlap: 10 agents on 3 workers
        // give 0 to 3, 3 to 6 and 6 to 10, the end being exclusive. With fewer agents than workers
        // some ranges are empty.
        workers->Data()[i]->rangeStart = i * n / count;
        workers->Data()[i]->rangeEnd = (i + 1) * n / count;
    }
    // The wait after this task is a barrier: an agent's neighbour search may look at agents from
    // another worker's range, so all of them must be integrated first.
    RunOnWorkers(AvoidanceWorker::kIntegrateAndCommit);
    for (int32_t i = 0; i < count; i++)
        workers->Data()[i]->WaitDone();
    RunOnWorkers(AvoidanceWorker::kNeighboursAndVelocity);
    // In this mode the step blocks until the velocities are ready, which is what allows
    // WaitForWorkers to return early.
    if (!computeBetweenFrames)
    {
        for (int32_t i = 0; i < count; i++)
            workers->Data()[i]->WaitDone();
        if (!interpolatePositions)
            InterpolateAll(1.0f);
    }
}

// The factor is the share of the step that has passed: 0 at interpolationStart, 1 one stepLength
// later. Callers pass 1 to put the agents at the end of the step when interpolation is off.
void AvoidanceSimulation::InterpolateAll(float f)
{
    for (int32_t i = 0; i < agents->get_Count(); i++)
        agents->At(i)->Interpolate(f);
}

void AvoidanceSimulation::Update()
{
    Advance(DazazEngine::Time::get_time());
}

void AvoidanceSimulation::Advance(float now)
{
    // The first call only sets the clocks. With an interval of 0.05 and a first call at 12.00 no
    // step runs; a call at 12.04 interpolates with 0.8, and one at 12.06 makes a step 0.06 long.
    if (lastStepTime < 0.0f)
    {
        // Never a zero length: the interpolation divides by it.
        stepLength = previousStepLength = std::max(stepInterval, kMinimumStepLength);
        lastStepTime = interpolationStart = now;
    }
    // One step at most: a long frame makes one long step, not several.
    if (now - lastStepTime >= stepInterval)
        Step(now);
    // If a step has just run, interpolationStart equals now and the factor is 0, so the frame
    // shows the start of the new step.
    if (interpolatePositions)
        InterpolateAll((now - interpolationStart) / stepLength);
}

// Runs one step that ends the interval since lastStepTime. Advance decides whether it is due;
// nothing here checks the interval again.
void AvoidanceSimulation::Step(float now)
{
    // Has to come before the clocks change: it brings the agents to their place at this moment
    // using the start and length of the step that is ending.
    InterpolateAll((now - interpolationStart) / stepLength);
    interpolationStart = now;
    previousStepLength = stepLength;
    // The length is the time that really passed, not stepInterval: after a frame of 0.2 the step
    // is 0.2 long even if the interval is 0.05. The old length must be saved before this line
    // overwrites it.
    stepLength = now - lastStepTime;
    lastStepTime = now;
    stepLength = std::max(stepLength, kMinimumStepLength);
    if (GetMultithreading())
    {
        StepOnWorkers();
        return;
    }

    if (relinkObstacles)
    {
        RelinkObstacles();
        relinkObstacles = false;
    }
    obstaclesChanged = false;
    // The quadtree holds the positions from before the move; the neighbour
    // search queries it with the moved ones.
    BuildQuadtree();
    const int32_t n = agents->get_Count();
    for (int32_t i = 0; i < n; i++)
    {
        agents->At(i)->Integrate();
        agents->At(i)->CommitParameters();
    }
    // A loop of its own, so that each agent has moved and committed its parameters before the
    // first one looks for neighbours. The workers get the same order from the wait between their
    // two tasks.
    for (int32_t i = 0; i < n; i++)
    {
        agents->At(i)->CalculateNeighbours();
        agents->At(i)->CalculateVelocity(mainScratch);
    }
    if (twoPassVelocities)
    {
        // The second pass sees the neighbours' first-pass results.
        for (int32_t i = 0; i < n; i++)
            agents->At(i)->velocity = agents->At(i)->newVelocity;
        for (int32_t i = 0; i < n; i++)
        {
            AvoidanceAgent* agent = agents->At(i);
            // CalculateVelocity writes its result to newVelocity, so the first result is kept
            // aside and the two are averaged: 2 and then 4 along an axis give 3. The average goes
            // to newVelocity only; velocity keeps the first-pass value for the agents still to
            // come.
            const Vector3 first = agent->newVelocity;
            agent->CalculateVelocity(mainScratch);
            agent->newVelocity = (first + agent->newVelocity) * 0.5f;
        }
    }
    if (!interpolatePositions)
        InterpolateAll(1.0f);
}

// Refills the tree from scratch out of each agent's simPosition. Clearing comes before the empty
// check, so that agents removed since the last step do not linger when none are left.
void AvoidanceSimulation::BuildQuadtree()
{
    quadtree->Clear();
    const int32_t n = agents->get_Count();
    if (n == 0)
        return;
    // The bounds start from the first agent rather than from zero, which would stretch them to the
    // origin. Only x and z count, and a single agent gives a rectangle of no size.
    const Vector3 first = agents->At(0)->simPosition;
    float xMin = first.x, xMax = first.x, zMin = first.z, zMax = first.z;
    for (int32_t i = 1; i < n; i++)
    {
        const Vector3 p = agents->At(i)->simPosition;
        xMin = std::min(xMin, p.x);
        zMin = std::min(zMin, p.z);
        xMax = std::max(xMax, p.x);
        zMax = std::max(zMax, p.z);
    }
    // The bounds must be known before the first Insert, since they cover every position that is
    // about to go in.
    quadtree->SetBounds(Rect::RectFromMinMax(xMin, zMin, xMax, zMax));
    for (int32_t i = 0; i < n; i++)
        quadtree->Insert(agents->At(i));
}

AvoidanceAgent* AvoidanceSimulation::AddAgent(Vector3 position)
{
    auto* agent = ro2ded::New<AvoidanceAgent>(position);
    // The agent is built beforehand; only the change to the list has to wait for the workers.
    WaitForWorkers();
    agents->Add(agent);
    agent->simulation = this;
    return agent;
}

// An agent belongs to one simulation at most, recorded in its simulation field. Moving it to
// another one means RemoveAgent there first, otherwise the call raises and leaves the agent as it
// was.
AvoidanceAgent* AvoidanceSimulation::AddAgent(AvoidanceAgent* agent)
{
    if (agent == nullptr)
        ro2ded::RaiseArgumentNullException("agent");
    if (agent->simulation == this)
        ro2ded::RaiseArgumentException("The agent is already in the simulation");
    if (agent->simulation != nullptr)
        ro2ded::RaiseArgumentException("The agent is already added to another simulation");
    agent->simulation = this;
    WaitForWorkers();
    agents->Add(agent);
    return agent;
}

void AvoidanceSimulation::RemoveAgent(AvoidanceAgent* agent)
{
    if (agent == nullptr)
        ro2ded::RaiseArgumentNullException("agent");
    if (agent->simulation != this)
        ro2ded::RaiseArgumentException("The agent is not added to this simulation");
    WaitForWorkers();
    // The field and the list must agree. The link is cleared first, so the agent is detached even
    // if the list turns out not to hold it and the call raises.
    agent->simulation = nullptr;
    if (!agents->Remove(agent))
        ro2ded::RaiseArgumentException("Critical Bug! This should not happen. Please report this.");
}

void AvoidanceSimulation::ClearAgents()
{
    WaitForWorkers();
    // The agents may live on outside, and AddAgent refuses one whose simulation is still set, so
    // each link is cleared before the list forgets them.
    for (int32_t i = 0; i < agents->get_Count(); i++)
        agents->At(i)->simulation = nullptr;
    agents->Clear();
}

ObstacleCorner* AvoidanceSimulation::AddObstacle(System::ArrayOf<Vector3>* vertices, float height,
                                                 DazazEngine::Matrix4x4 matrix, int32_t layer)
{
    // Arguments are checked before the wait, so a bad call neither blocks on the workers nor
    // changes the registry.
    if (vertices == nullptr)
        ro2ded::RaiseArgumentNullException("vertices");
    const int32_t n = vertices->get_Length();
    if (n < 2)
        ro2ded::RaiseArgumentException("Less than 2 vertices in an obstacle");
    const DazazEngine::Matrix4x4 unit = DazazEngine::Matrix4x4::Matrix4x4Identity();
    // An exact comparison of all 16 elements. For the identity the vertices are copied as they
    // are, without a multiplication.
    const bool identity = std::equal(matrix.m, matrix.m + 16, unit.m);
    WaitForWorkers();
    ObstacleCorner* first = nullptr;
    ObstacleCorner* previous = nullptr;
    for (int32_t i = 0; i < n; i++)
    {
        auto* corner = ro2ded::New<ObstacleCorner>();
        corner->avoidanceLayer = layer;
        if (previous != nullptr)
        {
            previous->next = corner;
            corner->prev = previous;
        }
        else
            first = corner;
        const Vector3 v = vertices->Data()[i];
        corner->position = identity ? v : matrix.Matrix4x4MultiplyPoint3x4(v);
        corner->height = height;
        previous = corner;
    }
    // Closes the ring: previous is now the last corner, and it is not null because there are at
    // least two vertices.
    previous->next = first;
    first->prev = previous;
    ObstacleCorner* c = first;
    do
    {
        // Needs the closed ring, as the last corner points back to the first. Directions lie in
        // the ground plane with world z as the second component: an edge from (0,0,0) to (3,0,4)
        // yields the vector (3,4) before Unit.
        const Vector3 d = c->next->position - c->position;
        c->dir = VelocityObstacle::Unit({d.x, d.z});
        c = c->next;
    } while (c != first);
    // The list holds one corner per ring, and the others are reached through next. This same
    // corner is what RemoveObstacle expects later.
    obstacles->Add(first);
    obstaclesChanged = true;
    return first;
}

ObstacleCorner* AvoidanceSimulation::AddObstacle(System::ArrayOf<Vector3>* vertices, float height)
{
    return AddObstacle(vertices, height, DazazEngine::Matrix4x4::Matrix4x4Identity(), 2);
}

ObstacleCorner* AvoidanceSimulation::AddObstacle(Vector3 a, Vector3 b, float height)
{
    auto* first = ro2ded::New<ObstacleCorner>();
    auto* second = ro2ded::New<ObstacleCorner>();
    // With two corners, next and prev of each are the other one, so code that walks a ring needs
    // no special case for a wall.
    first->next = first->prev = second;
    second->next = second->prev = first;
    first->position = a;
    second->position = b;
    first->height = second->height = height;
    second->ignore = true;
    first->dir = VelocityObstacle::Unit({b.x - a.x, b.z - a.z});
    // The way back is the exact opposite of the way there: a wall from (0,0,0) to (0,0,5) runs
    // along (0,5), its back edge along (0,-5), before scaling.
    second->dir = {-first->dir.x, -first->dir.y};
    WaitForWorkers();
    obstacles->Add(first);
    obstaclesChanged = true;
    return first;
}

void AvoidanceSimulation::AddObstacle(ObstacleCorner* first)
{
    if (first == nullptr)
        ro2ded::RaiseArgumentNullException("first");
    WaitForWorkers();
    // The ring must already be linked and have its directions. There is no check for duplicates,
    // so a ring added twice is listed twice.
    obstacles->Add(first);
    obstaclesChanged = true;
}

void AvoidanceSimulation::RemoveObstacle(ObstacleCorner* first)
{
    if (first == nullptr)
        ro2ded::RaiseArgumentNullException("first");
    WaitForWorkers();
    // Removes one entry, found by its first corner; any other corner of the ring is not found, and
    // that raises nothing. The ring itself stays linked and can be added again.
    obstacles->Remove(first);
    obstaclesChanged = true;
}

// Moves the corners in place, so references to them stay valid. Vertices are matched to corners in
// ring order starting at first, and surplus vertices are ignored.
void AvoidanceSimulation::UpdateObstacle(ObstacleCorner* first, System::ArrayOf<Vector3>* vertices,
                                         DazazEngine::Matrix4x4 matrix)
{
    if (vertices == nullptr)
        ro2ded::RaiseArgumentNullException("vertices");
    if (first == nullptr)
        ro2ded::RaiseArgumentNullException("first");
    const int32_t n = vertices->get_Length();
    if (n < 2)
        ro2ded::RaiseArgumentException("Less than 2 vertices in an obstacle");
    if (first->unlinkPending)
        ro2ded::RaiseArgumentException("The first corner of an obstacle cannot be a split corner");
    WaitForWorkers();
    int32_t used = 0;
    ObstacleCorner* c = first;
    do
    {
        // Corners flagged for unlinking have no vertex of their own, so they are taken out before
        // the next vertex is assigned: a ring A, X, B with X flagged becomes A, B. The walk stops
        // at first at the latest, because that corner was checked above.
        while (c->next->unlinkPending)
        {
            c->next = c->next->next;
            c->next->prev = c;
        }
        if (used >= n)
        {
            // Draws in red the edge that leads to the first corner without a vertex, to show where
            // the ring and the array part ways.
            DazazEngine::Debug::DebugDrawLine(c->prev->position, c->position, {1, 0, 0, 1});
            ro2ded::RaiseArgumentException(
                ("Obstacle has more corners than the " + std::to_string(n) + " vertices supplied").c_str());
        }
        c->position = matrix.Matrix4x4MultiplyPoint3x4(vertices->Data()[used++]);
        c = c->next;
    } while (c != first);
    // A second pass, because a direction depends on the next corner's position, which is not yet
    // updated while the first pass runs.
    c = first;
    do
    {
        const Vector3 d = c->next->position - c->position;
        c->dir = VelocityObstacle::Unit({d.x, d.z});
        c = c->next;
    } while (c != first);
    relinkObstacles = true;
    obstaclesChanged = true;
}

void AvoidanceSimulation::RelinkObstacles()
{
    for (int32_t i = 0; i < obstacles->get_Count(); i++)
    {
        // The first corner stays even when flagged: the list refers to it.
        ObstacleCorner* first = obstacles->At(i);
        ObstacleCorner* c = first;
        do
        {
            // Skips whole runs: in A, X, Y, B with X and Y flagged, A ends up linked to B both
            // ways. The test against first also ends the loop when every corner is flagged.
            while (c->next->unlinkPending && c->next != first)
            {
                c->next = c->next->next;
                c->next->prev = c;
            }
            c = c->next;
        } while (c != first);
    }
}

// Registers the fields and methods under the given names. AddAgent and AddObstacle are overloaded,
// so a static_cast has to pick each signature, and an overload added later needs its own entry.
// The finalizer slot is bound to FinalizeOwn, which ends the workers.
void AvoidanceSimulation::DefineClass(ro2ded::ClassBuilder<AvoidanceSimulation>& c)
{
    using S = AvoidanceSimulation;
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AvoidanceSimulation")
        .Field("computeBetweenFrames", &S::computeBetweenFrames, ro2ded::kFieldPrivate)
        .Field("stepInterval", &S::stepInterval, ro2ded::kFieldPrivate)
        .Field("interpolatePositions", &S::interpolatePositions, ro2ded::kFieldPrivate)
        .Field("agents", &S::agents, ro2ded::kFieldPrivate)
        .Field("obstacles", &S::obstacles)
        .Field("velocitySolver", &S::velocitySolver)
        .Field("quadtree", &S::quadtree, ro2ded::kFieldPrivate)
        .Field("descentCutoffFactor", &S::descentCutoffFactor)
        .Field("descentStepScale", &S::descentStepScale)
        .Field("stepLength", &S::stepLength, ro2ded::kFieldPrivate)
        .Field("previousStepLength", &S::previousStepLength, ro2ded::kFieldPrivate)
        .Field("lastStepTime", &S::lastStepTime, ro2ded::kFieldPrivate)
        .Field("interpolationStart", &S::interpolationStart, ro2ded::kFieldPrivate)
        .Field("relinkObstacles", &S::relinkObstacles, ro2ded::kFieldPrivate)
        .Field("obstaclesChanged", &S::obstaclesChanged, ro2ded::kFieldPrivate)
        .Field("twoPassVelocities", &S::twoPassVelocities, ro2ded::kFieldPrivate)
        .Field("wallThickness", &S::wallThickness, ro2ded::kFieldPrivate)
        .Field("mainScratch", &S::mainScratch, ro2ded::kFieldPrivate)
        .Field("workers", &S::workers, ro2ded::kFieldPrivate)
        .Constructor<int32_t, bool>()
        .Method("get_Multithreading", &S::GetMultithreading)
        .Method("OnDestroy", &S::OnDestroy)
        .Override(System::Object::FinalizeSlot, &S::FinalizeOwn)
        .Method("get_StepInterval", &S::GetStepInterval)
        .Method("set_StepInterval", &S::SetStepInterval)
        .Method("get_WallThickness", &S::GetWallThickness)
        .Method("set_WallThickness", &S::SetWallThickness)
        .Method("get_InterpolatePositions", &S::GetInterpolatePositions)
        .Method("set_InterpolatePositions", &S::SetInterpolatePositions)
        .Method("get_TwoPassVelocities", &S::GetTwoPassVelocities)
        .Method("set_TwoPassVelocities", &S::SetTwoPassVelocities)
        .Method("get_StepLength", &S::GetStepLength)
        .Method("get_PreviousStepLength", &S::GetPreviousStepLength)
        .Method("get_Quadtree", &S::GetQuadtree)
        .Method("GetAgents", &S::GetAgents)
        .Method("GetObstacles", &S::GetObstacles)
        .Method("Update", &S::Update)
        .Method("BuildQuadtree", &S::BuildQuadtree)
        .Method("MarkObstaclesForRelink", &S::MarkObstaclesForRelink)
        .Method("UpdateObstacles", &S::UpdateObstacles)
        .Method("ClearAgents", &S::ClearAgents)
        .Method("AddAgent", static_cast<AvoidanceAgent* (S::*)(Vector3)>(&S::AddAgent))
        .Method("AddAgent", static_cast<AvoidanceAgent* (S::*)(AvoidanceAgent*)>(&S::AddAgent))
        .Method("RemoveAgent", &S::RemoveAgent)
        .Method("AddObstacle",
                static_cast<ObstacleCorner* (S::*)(System::ArrayOf<Vector3>*, float, DazazEngine::Matrix4x4, int32_t)>(
                    &S::AddObstacle))
        .Method("AddObstacle", static_cast<ObstacleCorner* (S::*)(System::ArrayOf<Vector3>*, float)>(&S::AddObstacle))
        .Method("AddObstacle", static_cast<ObstacleCorner* (S::*)(Vector3, Vector3, float)>(&S::AddObstacle))
        .Method("AddObstacle", static_cast<void (S::*)(ObstacleCorner*)>(&S::AddObstacle))
        .Method("RemoveObstacle", &S::RemoveObstacle)
        .Method("UpdateObstacle", &S::UpdateObstacle);
}
} // namespace Pathfinding
