// World-to-screen conversion of 100k points through a camera (its matrices
// and pixel rectangle read once, each point projected, divided and given its
// depth) against a plain 4x4 multiply of the same points by the same
// world-to-clip matrix in the same run, so results read as ratios.
//   ./build/bench/bench_camera --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector4f.h"
#include "tests/support/ObjectWorld.h"

namespace
{
const size_t kPointCount = 100000;

struct CameraScene
{
    Camera* camera = nullptr;
    std::vector<Vector3f> points;

    CameraScene()
    {
        StartObjectWorld([](TypeRegistry&) {});
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 1334; };
        host.screenHeight = [] { return 750; };
        camera = CreateObject<Camera>();
        camera->Reset();
        camera->ResetAspect();
        Matrix4x4f view;
        view.SetTRInverse(Vector3f(1.0f, 2.0f, -10.0f), Quaternionf(0.0f, 0.2588190f, 0.0f, 0.9659258f));
        camera->SetWorldToCameraMatrix(view);
        points.resize(kPointCount);
        for (size_t i = 0; i < kPointCount; ++i)
        {
            const float a = 0.001f * float(i);
            points[i] = Vector3f(10.0f * std::sin(a), 5.0f * std::cos(a * 3.0f), 5.0f + float(i % 100));
        }
    }
    ~CameraScene()
    {
        Object::Delete(camera);
        GetCameraHostServices() = CameraHostServices();
        StopObjectWorld();
    }
};

CameraScene& Scene()
{
    static CameraScene scene;
    return scene;
}

void BM_CameraWorldToScreen(benchmark::State& state)
{
    CameraScene& scene = Scene();
    std::vector<Vector3f> out(kPointCount);
    for (auto _ : state)
    {
        scene.camera->WorldToScreenPoints(scene.points.data(), out.data(), kPointCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_CameraWorldToScreen);

// The reference: each point times the same matrix, nothing else.
void BM_PlainMatrixMultiply(benchmark::State& state)
{
    CameraScene& scene = Scene();
    const Matrix4x4f m = scene.camera->GetWorldToClipMatrix();
    const float* d = m.m_Data;
    std::vector<Vector4f> out(kPointCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kPointCount; ++i)
        {
            const Vector3f& p = scene.points[i];
            out[i] =
                Vector4f(d[0] * p.x + d[4] * p.y + d[8] * p.z + d[12], d[1] * p.x + d[5] * p.y + d[9] * p.z + d[13],
                         d[2] * p.x + d[6] * p.y + d[10] * p.z + d[14], d[3] * p.x + d[7] * p.y + d[11] * p.z + d[15]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_PlainMatrixMultiply);
} // namespace
