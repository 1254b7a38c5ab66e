/*
 * Registers the three node fields by name; defining this here keeps ClassBuilder.h out of the
 * node's header.
 */
#include "gamebase/GenericInstances/PriorityQueueNode.h"

#include "platform/ro2ded/ClassBuilder.h"

void PriorityQueueNode::DefineClass(ro2ded::ClassBuilder<PriorityQueueNode>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PriorityQueueNode")
        .Field("Priority", &PriorityQueueNode::Priority)
        .Field("QueueIndex", &PriorityQueueNode::QueueIndex)
        .Field("InsertionIndex", &PriorityQueueNode::InsertionIndex);
}
