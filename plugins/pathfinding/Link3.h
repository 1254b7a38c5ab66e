#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "plugins/pathfinding/GraphModifier.h"

namespace DazazEngine
{
struct Transform;
}

namespace Pathfinding
{
struct GraphNode;
struct MeshNode;
struct Link3Node;

// Joins two navmesh triangles across a gap: two link nodes like Link2's,
// carrying the overlap of the triangles' facing edges as a portal so that
// the funnel passes the link like a shared edge. Always two-way.
struct Link3 : GraphModifier
{
    using Registry = System::Collections::Generic::Dictionary<GraphNode*, Link3*>;

    DazazEngine::Transform* end = nullptr;
    float costFactor = 1.0f;
    Link3Node* startNode = nullptr;
    Link3Node* endNode = nullptr;
    MeshNode* connectedNode1 = nullptr;
    MeshNode* connectedNode2 = nullptr;
    DazazEngine::Vector3 clamped1{};
    DazazEngine::Vector3 clamped2{};
    bool postScanCalled = false;

    static inline Registry* reference = nullptr;

    DazazEngine::Transform* GetStartTransform();
    DazazEngine::Transform* GetEndTransform() { return end; }
    Link3Node* GetStartNode() const { return startNode; }
    Link3Node* GetEndNode() const { return endNode; }

    static Link3* GetNodeLink(GraphNode* node);
    static void RemoveConnections(GraphNode* node);

    void OnAfterScanOwn();
    void OnAfterGraphUpdateOwn();
    void OnEnableOwn();
    void OnDisableOwn();
    void ContextApplyForce();
    void InternalOnPostScan();
    void Apply(bool forceNewCheck);

    uint32_t CostOf(DazazEngine::Vector3 v) const;

    static inline DazazEngine::Color gizmoColor{206 / 255.0f, 136 / 255.0f, 48 / 255.0f, 0.5f};
    static inline DazazEngine::Color gizmoColorSelected{235 / 255.0f, 123 / 255.0f, 32 / 255.0f, 1.0f};
    void OnDrawGizmos() { DrawGizmos(false); }
    void OnDrawGizmosSelected() { DrawGizmos(true); }
    void DrawGizmos(bool selected);

    static void DefineClass(ro2ded::ClassBuilder<Link3>& c);

private:
    static Registry* GetRegistry();
    void Unregister(GraphNode* node);
};
} // namespace Pathfinding
