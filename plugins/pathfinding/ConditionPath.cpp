/*
 * Searches until the ending condition accepts a node, instead of stopping at one fixed end node.
 * Construct takes a path from the pool, sets it up and attaches an EndNodeCondition; the start
 * node is tested on its own, and the step method then runs the search in time slices. Progress
 * between slices lives in current, the search context and the completion state, so a later call
 * goes on from there. Whichever node is accepted becomes endNode, and its position becomes
 * endPoint.
 */
#include "plugins/pathfinding/ConditionPath.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/EndingCondition.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
ConditionPath* ConditionPath::Construct(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* cb)
{
    ConditionPath* path = PathPool::GetPath<ConditionPath>();
    path->Setup(start, end, cb, nullptr);
    path->endingCondition = ro2ded::New<EndNodeCondition>(static_cast<PointToPointPath*>(path));
    return path;
}

void ConditionPath::ResetForReuseCondition()
{
    ResetForReuseOwn();
    // Both search methods null-check this field, so a reused path needs a new condition before it
    // can run.
    endingCondition = nullptr;
}

void ConditionPath::CompleteIfStartIsTargetCondition()
{
    PathNode& record = searchContext->GetPathNode(startNode);
    if (ro2ded::NullCheck(endingCondition)->IsTarget(record))
    {
        // The end moves to the start node's own position, whatever end was asked for.
        endNode = startNode;
        endPoint = Int3::ToVector3(startNode->position);
        Trace(record);
        SetCompletion(Complete);
    }
}

void ConditionPath::CalculateStepCondition(int64_t targetTick)
{
    SearchContext* context = searchContext;
    EndingCondition* condition = ro2ded::NullCheck(endingCondition);
    int32_t counter = 0;
    while (GetCompletion() == NotCalculated)
    {
        ++searchedNodes;
        // The test comes before the expansion, so an accepted node's neighbours are not opened.
        if (condition->IsTarget(*current))
        {
            SetCompletion(Complete);
            break;
        }
        current->node->Expand(this, *current, context);
        if (!SearchStillSound())
            return;
        if (context->IsOpenListEmpty())
        {
            Fail();
            RecordError(System::String::New("No node that the ending condition accepts was reached"));
            return;
        }
        current = context->PopOpen();
        if (counter > kTimeCheckInterval)
        {
            // Returning here leaves the node just popped in current, untested; the next call tests
            // it first, so none is lost. The clock is read only once the counter has passed
            // kTimeCheckInterval, which keeps its cost off most steps.
            if (System::DateTime::get_UtcNow().get_Ticks() >= targetTick)
                return;
            counter = 0;
            if (!SearchStillSound())
                return;
        }
        ++counter;
    }
    if (GetCompletion() == Complete)
    {
        endNode = current->node;
        endPoint = Int3::ToVector3(endNode->position);
        Trace(*current);
    }
}

void ConditionPath::DefineClass(ro2ded::ClassBuilder<ConditionPath>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ConditionPath")
        .Parent<PointToPointPath>()
        .Field("endingCondition", &ConditionPath::endingCondition)
        .Constructor<>()
        .Method("Construct", &ConditionPath::Construct)
        .Override(ResetForReuseSlot, &ConditionPath::ResetForReuseCondition)
        .Override(CompleteIfStartIsTargetSlot, &ConditionPath::CompleteIfStartIsTargetCondition)
        .Override(CalculateStepSlot, &ConditionPath::CalculateStepCondition);
}
} // namespace Pathfinding
