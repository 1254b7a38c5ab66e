#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/pathfinding/GraphModifier.h"

namespace DazazEngine
{
struct Transform;
}

namespace Pathfinding
{
// One connection a designer adds (or removes) between the node nearest to
// this object and the node nearest to another, redone after every scan
// and graph update: a jump or a ladder the generated graphs do not know.
struct Link : GraphModifier
{
    DazazEngine::Transform* end = nullptr;
    float costFactor = 1.0f;
    bool oneWay = false;
    bool deleteConnection = false;

    DazazEngine::Transform* GetStart();
    DazazEngine::Transform* GetEnd() { return end; }

    static inline ro2ded::VirtualSlot<void()> ApplySlot;
    void Apply() { ApplySlot(this); }
    void ApplyImpl();

    void OnAfterScanOwn();
    void OnAfterGraphUpdateOwn();
    void InternalOnPostScan() { Apply(); }
    void OnDrawGizmos();
    void DrawGizmoBezier(DazazEngine::Vector3 p1, DazazEngine::Vector3 p2) { DrawBezier(p1, p2); }
    // The arc link gizmos draw between two places, in the current colour.
    static void DrawBezier(DazazEngine::Vector3 p1, DazazEngine::Vector3 p2);

    // The connection cost for a node distance: the factor times the integer
    // distance, rounded half to even, negative values 0.
    static uint32_t ConnectionCost(float costFactor, int32_t costMagnitude);

    static void DefineClass(ro2ded::ClassBuilder<Link>& c);

private:
    void QueueApply();
};
} // namespace Pathfinding
