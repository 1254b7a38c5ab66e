// Static batching of 1,000 small meshes (24 vertices, 36 indices each) under
// one root through the managed combiner and the engine's combine calls,
// against the same combine (order, matrices, moved vertices, shifted indices,
// bounds) written directly over flat arrays, in the same run. Both report
// vertices per second; building the objects is not timed.
//   ./build/bench/bench_renderers --benchmark_filter=StaticBatch --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/StaticBatchCombiner.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace static_batching_bench
{
constexpr int kObjects = 1000;
constexpr int kVertices = 24;
constexpr int kIndices = 36;

// A box of 24 vertices (four per face) and its 12 triangles.
void BoxData(std::vector<Vector3f>& positions, std::vector<UInt32>& indices)
{
    positions.clear();
    indices.clear();
    for (int face = 0; face < 6; ++face)
    {
        const int axis = face / 2;
        const float side = face % 2 == 0 ? -0.5f : 0.5f;
        for (int corner = 0; corner < 4; ++corner)
        {
            float p[3];
            p[axis] = side;
            p[(axis + 1) % 3] = corner & 1 ? 0.5f : -0.5f;
            p[(axis + 2) % 3] = corner & 2 ? 0.5f : -0.5f;
            positions.emplace_back(p[0], p[1], p[2]);
        }
        const UInt32 base = UInt32(face * 4);
        for (UInt32 i : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back(base + i);
    }
}

struct World
{
    World()
    {
        ScriptWorld::StartRuntime("bench_renderers");
        world.Start();
        SetGfxDevice(&device);
        std::vector<Vector3f> positions;
        std::vector<UInt32> indices;
        BoxData(positions, indices);
        mesh = CreateObject<Mesh>();
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices.data(), kIndices, 0, kPrimitiveTriangles);
        material = CreateObject<Material>();
    }

    // A root with kObjects box objects under it, none batched yet.
    GameObject* MakeScene()
    {
        GameObject* root = objects.Make("Root");
        for (int i = 0; i < kObjects; ++i)
        {
            GameObject* go = objects.Make("Box");
            go->GetTransform()->SetParent(root->GetTransform(), false);
            go->GetTransform()->SetLocalPosition(Vector3f(float(i % 40), float(i / 40), 0));
            MeshFilter* filter = CreateObject<MeshFilter>();
            go->AddComponentInternal(filter);
            MeshRenderer* renderer = CreateObject<MeshRenderer>();
            go->AddComponentInternal(renderer);
            filter->SetSharedMesh(mesh);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material->GetInstanceID(), 0);
            filters.push_back(filter);
        }
        return root;
    }
    // Deletes the scene and the combined meshes it got.
    void ClearScene()
    {
        std::vector<Mesh*> combined;
        for (MeshFilter* filter : filters)
        {
            Mesh* batch = filter->GetSharedMesh();
            if (batch != nullptr && batch != mesh && (combined.empty() || combined.back() != batch))
                combined.push_back(batch);
        }
        filters.clear();
        objects.DeleteAll();
        for (Mesh* batch : combined)
            Object::Delete(batch);
    }

    ScriptWorld world;
    FakeGfxDevice device;
    GameObjectFactory objects;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    std::vector<MeshFilter*> filters;
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

void BM_StaticBatchCombineUnderRoot(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.ClearScene();
        GameObject* root = world.MakeScene();
        auto* managedRoot = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(root));
        state.ResumeTiming();
        DazazEngine::StaticBatching::StaticBatchingCombineObjects(managedRoot);
    }
    // The objects that now draw from a combined mesh (all of them).
    int combined = 0;
    for (MeshFilter* filter : world.filters)
        combined += filter->GetSharedMesh() != world.mesh;
    state.counters["combined_objects"] = double(combined);
    world.ClearScene();
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects * kVertices);
}
BENCHMARK(BM_StaticBatchCombineUnderRoot)->Unit(benchmark::kMillisecond);

// The plain baseline: the same combine written directly over flat arrays.
// The objects are put in material order, each one's matrix into the root's
// space is composed, its vertices are moved by it into the combined array,
// its indices shifted by its first vertex into the 16-bit combined list, and
// the bounds of each object's range and of the whole are taken, as the
// combined mesh holds them.
void BM_PlainCombineIntoRootSpace(benchmark::State& state)
{
    std::vector<Vector3f> positions;
    std::vector<UInt32> indices;
    BoxData(positions, indices);
    Matrix4x4f rootToWorld;
    rootToWorld.SetTranslate(Vector3f(3, -2, 1));
    Matrix4x4f worldToRoot;
    Matrix4x4f::Invert(rootToWorld, worldToRoot);
    struct Placed
    {
        int materialId, lightmapIndex, object;
    };
    std::vector<Placed> objects(kObjects);
    std::vector<Matrix4x4f> toWorld(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        objects[size_t(i)] = Placed{17, -1, i};
        Matrix4x4f local;
        local.SetTranslate(Vector3f(float(i % 40), float(i / 40), 0));
        MultiplyMatrices3x4(rootToWorld, local, toWorld[size_t(i)]);
    }
    std::vector<Placed> order;
    std::vector<Vector3f> vertexOut(size_t(kObjects) * kVertices);
    std::vector<UInt16> indexOut(size_t(kObjects) * kIndices);
    std::vector<AABB> rangeBounds(kObjects);
    AABB total;
    for (auto _ : state)
    {
        order = objects;
        std::sort(order.begin(), order.end(),
                  [](const Placed& a, const Placed& b) {
                      return a.materialId != b.materialId ? a.materialId < b.materialId
                                                          : a.lightmapIndex < b.lightmapIndex;
                  });
        Vector3f allMin(INFINITY, INFINITY, INFINITY), allMax(-INFINITY, -INFINITY, -INFINITY);
        for (size_t k = 0; k < order.size(); ++k)
        {
            Matrix4x4f m;
            MultiplyMatrices3x4(worldToRoot, toWorld[size_t(order[k].object)], m);
            const size_t base = k * kVertices;
            Vector3f min(INFINITY, INFINITY, INFINITY), max(-INFINITY, -INFINITY, -INFINITY);
            for (int v = 0; v < kVertices; ++v)
            {
                const Vector3f p = m.MultiplyPoint3(positions[size_t(v)]);
                vertexOut[base + size_t(v)] = p;
                min = Min(min, p);
                max = Max(max, p);
            }
            for (int i = 0; i < kIndices; ++i)
                indexOut[k * kIndices + size_t(i)] = UInt16(base + indices[size_t(i)]);
            rangeBounds[k].FromMinMax(min, max);
            allMin = Min(allMin, min);
            allMax = Max(allMax, max);
        }
        total.FromMinMax(allMin, allMax);
        benchmark::DoNotOptimize(vertexOut.data());
        benchmark::DoNotOptimize(indexOut.data());
        benchmark::DoNotOptimize(rangeBounds.data());
        benchmark::DoNotOptimize(total);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects * kVertices);
}
BENCHMARK(BM_PlainCombineIntoRootSpace)->Unit(benchmark::kMillisecond);
} // namespace static_batching_bench
