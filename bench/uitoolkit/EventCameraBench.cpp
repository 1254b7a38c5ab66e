// One event camera frame with a held touch over 500 overlapping widget
// colliders (the raycast through the physics scene, the candidate filter, the
// depth sort and the visibility walk), against a plain loop of the same 500
// ray-box tests and a sort of the hits by depth. Frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/GCHandle.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"

namespace event_camera_bench
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Sets up one engine world with an orthographic camera, a panel and stacked box colliders, then
// times ProcessFrameInput on the camera's event component. Two static hooks supply the touch,
// aimed so that its ray runs down the middle of the stack. World builds the scene on first use and
// makes its managers and clock current again on each call, so a benchmark goes through it before
// touching the scene. The plain benchmark rebuilds the same boxes and depths in a vector, which
// keeps the two rows comparable.
constexpr int kColliders = 500;

// Ignores the index and returns the same sample each time, so the touch never moves. Its position
// is the centre of the 1024 by 768 screen set up below.
TouchSample HeldTouch(int32_t)
{
    return TouchSample{1, 2, Vector2{512.0f, 384.0f}, 1};
}
int32_t OneTouch()
{
    return 1;
}

// The engine world of the benchmark, made once and kept for the process.
struct EventWorld
{
    ScriptedClock clock{10.0};
    // This world's own reading of the shared scripted clock: the other rows
    // of the executable move it too.
    double now = 10.0;
    ScriptWorld world;
    TimeManager* time = nullptr;
    PhysicsManager* physics = nullptr;
    UICamera* events = nullptr;

    EventWorld()
    {
        if (!ScriptWorld::StartRuntime("bench_uitoolkit"))
            abort();
        world.StartInSharedObjectWorld();
        time = CreateObject<TimeManager>();
        time->Reset();
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 1024; };
        host.screenHeight = [] { return 768; };
        physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);

        auto* eye = ro2ded::New<DazazEngine::GameObject>(System::String::New("eye"));
        ro2ded::GCHandleNew(eye, false);
        eye->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, -10.0f});
        auto* cam = eye->AddComponent<DazazEngine::Camera>();
        cam->set_orthographic(true);
        // The orthographic size is half the view height: 384 gives 768 units over 768 pixels, one
        // unit per pixel. The touch at (512, 384) therefore falls on world x = 0, y = 0, where the
        // boxes are centred.
        cam->set_orthographicSize(384.0f);
        cam->set_nearClipPlane(0.1f);
        cam->set_farClipPlane(1000.0f);
        events = eye->AddComponent<UICamera>();
        // The component is enabled by hand only if it is not in the list yet, so it is not enabled
        // twice.
        if (UICamera::List()->IndexOf(events) < 0)
            events->OnEnable();

        auto* top = ro2ded::New<DazazEngine::GameObject>(System::String::New("panel"));
        ro2ded::GCHandleNew(top, false);
        UIPanel* panel = top->AddComponent<UIPanel>();
        for (int i = 0; i < kColliders; ++i)
        {
            auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("w"));
            go->get_transform()->TransformSetParent(top->get_transform());
            // Fifty layers of ten widgets each: widgets 0, 50, 100 and so on share z = 0, and the
            // last layer is at z = 49.
            go->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, static_cast<float>(i % 50)});
            UIWidget* w = go->AddComponent<UIWidget>();
            // 7919 and 500 have no common factor, so the depths are a permutation of 0 to 499
            // without ties: widget 1 gets 419, widget 2 gets 338. Creation order thus gives the
            // depth sort no help.
            w->depth = (i * 7919) % kColliders;
            w->panel = panel;
            go->AddComponent<DazazEngine::BoxCollider>()->BoxColliderSetSize(Vector3{100.0f, 100.0f, 1.0f});
            ro2ded::GCHandleNew(go, false);
        }
        UICamera::touchCountHook = UICamera::TouchCountQuery::Create(&OneTouch);
        UICamera::touchInputHook = UICamera::TouchSampleQuery::Create(&HeldTouch);
        for (int i = 0; i < 3; ++i)
            NextFrame();
    }
    void NextFrame()
    {
        // The step is added to this world's own time and then copied to the shared clock, which
        // another world may have left at a different value. The clock must be set before Update.
        now += 0.02;
        ScriptedClock::now = now;
        time->Update();
    }
    // Another row's world, made or run in between, put its own managers in
    // the context.
    void MakeCurrent()
    {
        world.MakeCurrent();
        SetManagerPtrInContext(kTimeManager, time);
        SetManagerPtrInContext(kPhysicsManager, physics);
        ScriptedClock::now = now;
    }
};

EventWorld& World()
{
    // Created on the first call and never deleted, so no engine teardown runs at process exit.
    static EventWorld* world = new EventWorld();
    world->MakeCurrent();
    return *world;
}

void BM_EventCameraFrameOverOverlappingColliders(benchmark::State& state)
{
    EventWorld& w = World();
    // One untimed frame shows whether the touch lands on a widget. The count is tested first, so
    // item 0 is read only when it exists. After SkipWithError the timed loop runs no iterations.
    w.events->ProcessFrameInput();
    if (UICamera::activeTouches->get_Count() != 1 || UICamera::activeTouches->get_Item(0)->underPointer == nullptr)
        state.SkipWithError("the held touch found no widget");
    for (auto _ : state)
        w.events->ProcessFrameInput();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventCameraFrameOverOverlappingColliders);

// The same work without the engine: 500 slab tests of one ray against
// axis-aligned boxes, then a sort of the hits by depth.
void BM_PlainRayBoxTestsAndDepthSort(benchmark::State& state)
{
    struct Box
    {
        Vector3 min, max;
        int depth;
    };
    struct Hit
    {
        int depth;
        float distance;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < kColliders; ++i)
    {
        const float z = static_cast<float>(i % 50);
        boxes.push_back(
            Box{Vector3{-50.0f, -50.0f, z - 0.5f}, Vector3{50.0f, 50.0f, z + 0.5f}, (i * 7919) % kColliders});
    }
    const Vector3 origin{0.0f, 0.0f, -10.0f};
    // Reciprocal of the direction (0, 0, 1), with 1e30 in place of a division by zero. The x and y
    // slabs become about -5e31 to 5e31, still finite in a float, so they never limit the hit.
    const Vector3 inverse{1e30f, 1e30f, 1.0f};
    std::vector<Hit> hits;
    for (auto _ : state)
    {
        hits.clear();
        for (const Box& b : boxes)
        {
            const float tx1 = (b.min.x - origin.x) * inverse.x, tx2 = (b.max.x - origin.x) * inverse.x;
            const float ty1 = (b.min.y - origin.y) * inverse.y, ty2 = (b.max.y - origin.y) * inverse.y;
            const float tz1 = (b.min.z - origin.z) * inverse.z, tz2 = (b.max.z - origin.z) * inverse.z;
            // The ray is inside the box from the last slab entered to the first slab left. For the
            // layer at z = 0 that is 9.5 to 10.5, for z = 49 it is 58.5 to 59.5.
            const float enter = std::max({std::min(tx1, tx2), std::min(ty1, ty2), std::min(tz1, tz2)});
            const float leave = std::min({std::max(tx1, tx2), std::max(ty1, ty2), std::max(tz1, tz2)});
            // Clamping enter to 0 rejects boxes wholly behind the origin but keeps one that
            // contains it.
            if (leave >= std::max(enter, 0.0f) && enter <= 1000.0f)
                hits.push_back(Hit{b.depth, enter});
        }
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainRayBoxTestsAndDepthSort);
} // namespace event_camera_bench
