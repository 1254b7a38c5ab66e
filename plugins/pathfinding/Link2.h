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
struct PointNode;

// A pair of point-graph nodes at this object and at `end`, joined to each
// other and to the navmesh under them, so that movement code can tell when
// a path takes the link (a jump, a climb) and play its own traversal.
struct Link2 : GraphModifier
{
    using Registry = System::Collections::Generic::Dictionary<GraphNode*, Link2*>;

    DazazEngine::Transform* end = nullptr;
    float costFactor = 1.0f;
    bool oneWay = false;
    PointNode* startNode = nullptr;
    PointNode* endNode = nullptr;
    MeshNode* connectedNode1 = nullptr;
    MeshNode* connectedNode2 = nullptr;
    DazazEngine::Vector3 clamped1{};
    DazazEngine::Vector3 clamped2{};
    bool postScanCalled = false;

    // Both link nodes of every active link, to the link that made them.
    static inline Registry* reference = nullptr;

    DazazEngine::Transform* GetStartTransform();
    DazazEngine::Transform* GetEndTransform() { return end; }
    PointNode* GetStartNode() const { return startNode; }
    PointNode* GetEndNode() const { return endNode; }

    static Link2* GetNodeLink(GraphNode* node);
    static void RemoveConnections(GraphNode* node);

    void OnAfterScanOwn();
    void OnAfterGraphUpdateOwn();
    void OnEnableOwn();
    void OnDisableOwn();
    void ContextApplyForce();
    void InternalOnPostScan();
    void Apply(bool forceNewCheck);

    // The cost the link gives a vector between two of its places.
    uint32_t CostOf(DazazEngine::Vector3 v) const;

    static inline DazazEngine::Color gizmoColor{206 / 255.0f, 136 / 255.0f, 48 / 255.0f, 0.5f};
    static inline DazazEngine::Color gizmoColorSelected{235 / 255.0f, 123 / 255.0f, 32 / 255.0f, 1.0f};
    void OnDrawGizmos() { DrawGizmos(false); }
    void OnDrawGizmosSelected() { DrawGizmos(true); }
    void DrawGizmos(bool selected);
    static void DrawCircle(DazazEngine::Vector3 center, float radius, int32_t resolution, DazazEngine::Color color);

    static void DefineClass(ro2ded::ClassBuilder<Link2>& c);

private:
    static Registry* GetRegistry();
    void Unregister(GraphNode* node);
};
} // namespace Pathfinding
