#pragma once

// A physics scene for grid graph tests: a manager with one grid graph, a
// ground box on layer 0 and obstacle boxes on layer 8.
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GridGraph.h"
#include "plugins/pathfinding/GridNode.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/SearchContext.h"
#include "tests/support/SceneWorld.h"

namespace grid_test_world
{
constexpr int32_t kObstacleLayer = 8;

// A path searched to its end on one context, as a path thread would without
// time slices.
inline void SearchToEnd(Pathfinding::Path* path, Pathfinding::SearchContext* context)
{
    path->PrepareBase(context);
    path->Prepare();
    if (!path->IsFinished())
        path->Initialize();
    while (!path->IsFinished())
        path->CalculateStep(INT64_MAX);
    path->Cleanup();
}

class GridWorldTest : public EngineWorldTest
{
protected:
    PhysicsManager* physics = nullptr;
    GameObjectFactory objects;
    Pathfinding::AstarPath* astar = nullptr;
    Pathfinding::GridGraph* grid = nullptr;

    void SetUp() override
    {
        EngineWorldTest::SetUp();
        ro2ded::DisableCollection();
        physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        astar = ro2ded::New<Pathfinding::AstarPath>();
        Pathfinding::AstarPath::active = astar;
        astar->data = ro2ded::New<Pathfinding::GraphData>();
        astar->data->FindGraphTypes();
        grid = static_cast<Pathfinding::GridGraph*>(
            astar->data->AddGraphOfType(System::Type::Of<Pathfinding::GridGraph>()));
        // Obstacles on their own layer; ground on every other.
        grid->collision->obstacleMask = 1 << kObstacleLayer;
        grid->collision->groundMask = ~(1 << kObstacleLayer);
    }
    void TearDown() override
    {
        objects.DeleteAll();
        Pathfinding::AstarPath::active = nullptr;
        Pathfinding::AstarPath::threadInfos = nullptr;
        Pathfinding::GridNode::gridGraphs = nullptr;
        // Direct scans leave their post-scan handlers subscribed.
        Pathfinding::AstarPath::postScanCallback = nullptr;
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(physics);
        ro2ded::EnableCollection();
        EngineWorldTest::TearDown();
    }

    // A box collider of the given centre and size, on a layer.
    GameObject* Box(const Vector3f& centre, const Vector3f& size, int32_t layer = kObstacleLayer)
    {
        GameObject* go = objects.Make("Box", false);
        go->SetLayer(static_cast<UInt32>(layer));
        go->GetTransform()->SetPosition(centre);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        box->SetSize(size);
        go->Activate();
        return go;
    }
    // Flat ground, top face at height y, covering the default grid.
    void Ground(float y = 0.0f, float extent = 40.0f) { Box(Vector3f(0, y - 0.5f, 0), Vector3f(extent, 1, extent), 0); }

    Pathfinding::GridNode* At(int32_t x, int32_t z) { return grid->nodes->At(z * grid->width + x); }
    int32_t CountWalkable()
    {
        int32_t n = 0;
        for (int32_t i = 0; i < grid->nodes->get_Length(); ++i)
            n += grid->nodes->At(i)->IsWalkable() ? 1 : 0;
        return n;
    }
};
} // namespace grid_test_world
