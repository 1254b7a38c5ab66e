#pragma once

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/Link.h"
#include "plugins/pathfinding/PointGraph.h"

namespace Pathfinding::LinkPairSteps
{
// The steps Link2 and Link3 share: both keep a start and an end link node
// joined to the mesh nodes under them, a registry from link node to link,
// and the same answers to scans, graph updates and enabling. Each link
// keeps what differs (its node type, how it connects, the portal).

template <class L> typename L::Registry* Registry()
{
    if (L::reference == nullptr)
        L::reference = ro2ded::New<typename L::Registry>();
    return L::reference;
}

template <class L> L* NodeLink(GraphNode* node)
{
    L* link = nullptr;
    if (node == nullptr || !Registry<L>()->TryGetValue(node, link))
        return nullptr;
    return link;
}

// Drops the node from the registry only while it still names this link.
template <class L> void Unregister(L& link, GraphNode* node)
{
    if (node != nullptr && NodeLink<L>(node) == &link)
        Registry<L>()->Remove(node);
}

template <class L> uint32_t CostOf(const L& link, DazazEngine::Vector3 v)
{
    return Link::ConnectionCost(link.costFactor, Int3::FromVector3(v).get_costMagnitude());
}

// During a scan the nodes are built at once; otherwise as a work item, so
// that the graphs are not changed under a running search.
template <class L> void AfterScan(L& link)
{
    if (AstarPath::active == nullptr)
        return;
    if (AstarPath::active->get_IsScanning())
    {
        link.InternalOnPostScan();
        return;
    }
    L* self = &link;
    AstarPath::active->AddWorkItem(ro2ded::New<WorkItem>(nullptr, WorkItemUpdate::FromLambda(
                                                                      [self](bool)
                                                                      {
                                                                          self->InternalOnPostScan();
                                                                          return true;
                                                                      })));
}

template <class L> void AfterGraphUpdate(L& link)
{
    if (AstarPath::active != nullptr && AstarPath::active->get_IsScanning())
        return;
    if (link.connectedNode1 != nullptr && link.connectedNode1->IsDisposed())
        link.connectedNode1 = nullptr;
    if (link.connectedNode2 != nullptr && link.connectedNode2->IsDisposed())
        link.connectedNode2 = nullptr;
    if (!link.postScanCalled)
        link.OnAfterScan();
    else
        link.Apply(false);
}

template <class L> void Enable(L& link)
{
    link.OnEnableImpl();
    if (AstarPath::active != nullptr && AstarPath::active->data != nullptr &&
        AstarPath::active->data->FindGraphOfType(System::Type::Of<PointGraph>()) != nullptr)
        link.OnAfterGraphUpdate();
}

// Takes out the connections between the two link nodes and from each to
// the mesh node it was joined to.
template <class L> void Disconnect(L& link)
{
    if (link.startNode == nullptr || link.endNode == nullptr)
        return;
    link.startNode->RemoveConnection(link.endNode);
    link.endNode->RemoveConnection(link.startNode);
    if (link.connectedNode1 != nullptr && link.connectedNode2 != nullptr)
    {
        link.startNode->RemoveConnection(link.connectedNode1);
        link.connectedNode1->RemoveConnection(link.startNode);
        link.endNode->RemoveConnection(link.connectedNode2);
        link.connectedNode2->RemoveConnection(link.endNode);
    }
}
} // namespace Pathfinding::LinkPairSteps
