// The per-frame skinning pass over 50 skinned renderers of 2,000 vertices
// with four bones each (positions and normals): skin matrices, records and
// the deformation jobs writing into the renderers' buffers on three job
// workers and the calling thread, against a plain loop doing the same four
// matrix-vector products per vertex into a buffer per renderer, on three
// plain threads kept for the run and the calling thread, in the same run, so
// results read as ratios.
//   ./build/bench/bench_renderers --benchmark_filter=Skin

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/ObjectWorld.h"

namespace skinning_pass_bench
{
constexpr int kRendererCount = 50;
constexpr int kVertexCount = 2000;
constexpr int kBoneCount = 4;
// The job workers the engine's side runs on, besides the calling thread.
constexpr int kWorkerCount = 3;

// Plain threads kept for the run: Run calls work(share) for every share,
// share 0 on the calling thread, and returns when all are done.
class PlainThreads
{
public:
    explicit PlainThreads(int helpers)
    {
        for (int i = 0; i < helpers; ++i)
            m_Threads.emplace_back([this, i] { Loop(i + 1); });
    }
    ~PlainThreads()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
            ++m_Generation;
        }
        m_Start.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    int Shares() const { return int(m_Threads.size()) + 1; }
    void Run(std::function<void(int)> work)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Work = std::move(work);
            m_Pending = int(m_Threads.size());
            ++m_Generation;
        }
        m_Start.notify_all();
        m_Work(0);
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_Pending == 0; });
    }

private:
    void Loop(int share)
    {
        unsigned seen = 0;
        for (;;)
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Start.wait(lock, [&] { return m_Generation != seen; });
            seen = m_Generation;
            if (m_Quit)
                return;
            lock.unlock();
            m_Work(share);
            lock.lock();
            if (--m_Pending == 0)
                m_Done.notify_one();
        }
    }

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Start, m_Done;
    std::function<void(int)> m_Work;
    unsigned m_Generation = 0;
    int m_Pending = 0;
    bool m_Quit = false;
};

GameObject* MakeObject(Transform* parent, const Vector3f& position)
{
    GameObject* go = CreateObject<GameObject>();
    Transform* transform = CreateObject<Transform>();
    go->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent, false);
    transform->SetLocalPosition(position);
    go->Activate();
    return go;
}

struct Fixture
{
    Fixture()
    {
        StartObjectWorld([](TypeRegistry&) {});
        SetGfxDevice(&device);
        CreateJobQueue("Bench Jobs", "Worker Thread", kWorkerCount);
        mesh = CreateObject<Mesh>();
        std::vector<Vector3f> positions(kVertexCount), normals(kVertexCount, Vector3f(0, 1, 0));
        std::vector<BoneInfluence> skin(kVertexCount);
        for (int v = 0; v < kVertexCount; ++v)
        {
            positions[size_t(v)] = Vector3f(float(v % 50), float(v / 50), 0);
            for (int k = 0; k < 4; ++k)
            {
                skin[size_t(v)].weight[k] = 0.25f;
                skin[size_t(v)].boneIndex[k] = (v + k) % kBoneCount;
            }
        }
        mesh->SetVertices(positions.data(), kVertexCount);
        mesh->SetNormals(normals.data(), kVertexCount);
        mesh->SetBoneWeights(skin.data(), kVertexCount);
        std::vector<Matrix4x4f> poses(kBoneCount, Matrix4x4f::identity);
        mesh->SetBindposes(poses.data(), kBoneCount);
        std::vector<UInt32> indices(kVertexCount);
        for (int v = 0; v < kVertexCount; ++v)
            indices[size_t(v)] = UInt32(v);
        mesh->SetIndices(indices.data(), kVertexCount - kVertexCount % 3, 0, kPrimitiveTriangles);
        for (int r = 0; r < kRendererCount; ++r)
        {
            GameObject* go = MakeObject(nullptr, Vector3f(float(r), 0, 0));
            SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
            go->AddComponentInternal(renderer);
            dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
            for (int b = 0; b < kBoneCount; ++b)
                bones.push_back(
                    PPtr<Transform>(MakeObject(go->GetTransform(), Vector3f(0, float(b), 0))->GetTransform()));
            renderer->SetBones(bones);
            renderer->SetMesh(mesh);
            renderer->SetQuality(4);
            renderer->SetSkinnedMotionVectors(false);
            renderers.push_back(renderer);
        }
        matrices.assign(kBoneCount, Matrix4x4f::identity);
        for (int b = 0; b < kBoneCount; ++b)
            matrices[size_t(b)].SetPosition(Vector3f(0, float(b), 0));
        outputs.assign(kRendererCount, std::vector<float>(size_t(kVertexCount) * 6));
    }

    FakeGfxDevice device;
    Mesh* mesh = nullptr;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<Matrix4x4f> matrices;
    // One output per renderer, as each renderer skins into its own buffer.
    std::vector<std::vector<float>> outputs;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_SkinRenderersBatch(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        SkinRenderersBatch(false, fixture.renderers.data(), int(fixture.renderers.size()));
        for (SkinnedMeshRenderer* renderer : fixture.renderers)
            renderer->WaitForSkinWrite();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount * kVertexCount);
}
BENCHMARK(BM_SkinRenderersBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Four weighted matrix-vector products per vertex for position and normal,
// over the same renderers and vertices, the renderers shared out over the
// same number of threads.
void BM_PlainFourBoneLoop(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const SharedMeshData& shared = fixture.mesh->GetSharedData();
    const float* source = reinterpret_cast<const float*>(shared.m_VertexData.GetDataPtr());
    static PlainThreads threads(kWorkerCount);
    const int shares = threads.Shares();
    auto skin = [&](int share)
    {
        for (int r = share; r < kRendererCount; r += shares)
        {
            float* output = fixture.outputs[size_t(r)].data();
            for (int v = 0; v < kVertexCount; ++v)
            {
                const BoneInfluence& b = shared.m_Skin[size_t(v)];
                const Vector3f p(source[v * 6], source[v * 6 + 1], source[v * 6 + 2]);
                const Vector3f n(source[v * 6 + 3], source[v * 6 + 4], source[v * 6 + 5]);
                Vector3f outP(0, 0, 0), outN(0, 0, 0);
                for (int k = 0; k < 4; ++k)
                {
                    const Matrix4x4f& m = fixture.matrices[size_t(b.boneIndex[k])];
                    outP = outP + m.MultiplyPoint3(p) * b.weight[k];
                    outN = outN + m.MultiplyVector3(n) * b.weight[k];
                }
                float* out = &output[size_t(v) * 6];
                out[0] = outP.x, out[1] = outP.y, out[2] = outP.z;
                out[3] = outN.x, out[4] = outN.y, out[5] = outN.z;
            }
            benchmark::DoNotOptimize(output);
        }
    };
    for (auto _ : state)
    {
        threads.Run(skin);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount * kVertexCount);
}
BENCHMARK(BM_PlainFourBoneLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace skinning_pass_bench
