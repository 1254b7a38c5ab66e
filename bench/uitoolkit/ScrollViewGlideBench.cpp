// A scroll view with 200 children dragged for 30 frames and gliding for 570
// (its per-frame update, bounds and linked bar each frame), against the same
// per-frame moves, bounds and bar written directly, in the same run so the
// results read as a ratio. Both start every run from the same rest state, the
// one the deltas were recorded from.
//   ./build/bench/bench_uitoolkit --benchmark_filter="ScrollView|ContentBounds" --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/ScrollRect.h"
#include "managed/engine/UI/Scrollbar.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"

namespace scroll_view_glide_bench
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::EventSystems::PointerEventData;
using DazazEngine::UI::Scrollbar;
using DazazEngine::UI::ScrollRect;

constexpr int kChildren = 200;
constexpr int kFrames = 600;
constexpr int kDragFrames = 30;
constexpr double kFrameTime = 1.0 / 60.0;

struct ScrollWorld
{
    ScriptWorld world;
    ScriptedClock clock;
    // This world's own reading of the shared scripted clock: the other rows
    // of the executable move it too.
    double now = 0.0;
    TimeManager* time = nullptr;
    ScrollRect* view = nullptr;
    DazazEngine::RectTransform* content = nullptr;
    // Where the recorded drag started and ended: every measured run starts
    // from the same place (a run that began where the last one stopped
    // would soon start at the end of the range and glide for a few frames).
    Vector2 start{};
    Vector2 end{};
    std::vector<Vector2> deltas;

    ScrollWorld()
    {
        if (!ScriptWorld::StartRuntime("bench_uitoolkit"))
            abort();
        if (ro2ded::OpenAssembly("DazazEngine.UI.dll") == nullptr)
            abort();
        world.StartInSharedObjectWorld();
        CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        time = CreateObject<TimeManager>();
        time->Reset();
        SetManagerPtrInContext(kTimeManager, time);
        DazazEngine::UI::CanvasUpdateRegistry::get_instance();

        GameObject* canvasObject = MakeRectObject("canvas", nullptr, 0, 0);
        auto* canvas = CreateObject<UI::Canvas>();
        canvasObject->AddComponentInternal(canvas);
        canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
        canvasObject->Activate();
        GameObject* viewObject = MakeRectObject("view", canvasObject, 400, 400);
        GameObject* contentObject = MakeRectObject("content", viewObject, 400, 20 * kChildren);
        for (int i = 0; i < kChildren; ++i)
            ScriptRect(MakeRectObject("row", contentObject, 400, 20))
                ->TransformSetLocalPosition(Vector3{0, 10.0f * kChildren - 20.0f * i - 10.0f, 0});
        GameObject* barObject = MakeRectObject("bar", canvasObject, 20, 400);
        GameObject* track = MakeRectObject("track", barObject, 20, 400);
        GameObject* handle = MakeRectObject("handle", track, 0, 0);
        view = Add<ScrollRect>(viewObject);
        auto* bar = Add<Scrollbar>(barObject);
        bar->set_handleRect(ScriptRect(handle));
        bar->set_direction(Scrollbar::Direction::BottomToTop);
        content = ScriptRect(contentObject);
        view->set_content(content);
        view->set_horizontal(false);
        view->set_verticalScrollbar(bar);
        DazazEngine::Canvas::SendWillRenderCanvases();
        // The deltas a real drag and glide make, for the direct baseline.
        start = content->get_anchoredPosition();
        Reset();
        Vector2 last = start;
        Run(
            [&]
            {
                const Vector2 now = content->get_anchoredPosition();
                deltas.push_back(now - last);
                last = now;
            });
        end = content->get_anchoredPosition();
        content->set_anchoredPosition(start);
        // A drag that did not reach the view would measure nothing.
        int moved = 0;
        for (const Vector2& delta : deltas)
            moved += delta.y != 0.0f ? 1 : 0;
        if (moved <= kDragFrames)
            abort();
    }
    template <typename T> static T* Add(GameObject* go)
    {
        auto* added = ro2ded::As<T>(static_cast<System::Object*>(
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>()))));
        if (added == nullptr)
            abort();
        ro2ded::GCHandleNew(added, false);
        return added;
    }
    static DazazEngine::RectTransform* ScriptRect(GameObject* go)
    {
        return static_cast<DazazEngine::RectTransform*>(GetScriptingWrapper(go->GetComponentPtrAtIndex(0)));
    }
    static GameObject* MakeRectObject(const char* name, GameObject* parent, float w, float h)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        auto* rect = CreateObject<UI::RectTransform>();
        go->AddComponentInternal(rect);
        if (parent != nullptr)
            rect->SetParent(static_cast<Transform*>(parent->GetComponentPtrAtIndex(0)), false);
        go->Activate();
        if (parent != nullptr)
            ScriptRect(go)->set_sizeDelta(Vector2{w, h});
        return go;
    }
    // The view at rest at the start, its bounds, bar and previous-frame
    // data taken there, as the canvas's layout pass leaves them.
    void Reset()
    {
        view->StopMovement();
        content->set_anchoredPosition(start);
        view->UpdateBounds();
        view->UpdateScrollbars(Vector2{0.0f, 0.0f});
        view->UpdatePrevData();
    }
    void Tick()
    {
        now += kFrameTime;
        ScriptedClock::now = now;
        time->Update();
    }
    // Another row's world, made or run in between, put its own managers in
    // the context.
    void MakeCurrent()
    {
        world.MakeCurrent();
        SetManagerPtrInContext(kTimeManager, time);
        ScriptedClock::now = now;
    }
    // A 30-frame upward drag of 8 units a frame, released, then the glide.
    template <typename F> void Run(F afterFrame)
    {
        auto* data = ro2ded::New<PointerEventData>();
        data->button = PointerEventData::InputButton::Left;
        data->position = Vector2{512, 384};
        view->OnInitializePotentialDrag(data);
        view->OnBeginDrag(data);
        for (int frame = 0; frame < kFrames; ++frame)
        {
            if (frame < kDragFrames)
            {
                data->position.y += 8.0f;
                view->OnDrag(data);
            }
            else if (frame == kDragFrames)
                view->OnEndDrag(data);
            Tick();
            view->LateUpdate();
            afterFrame();
        }
    }
};

ScrollWorld& World()
{
    static ScrollWorld* world = new ScrollWorld();
    world->MakeCurrent();
    return *world;
}

void ScrollViewDragAndGlide600Frames(benchmark::State& state)
{
    ScrollWorld& w = World();
    bool sameGlide = true;
    for (auto _ : state)
    {
        w.Reset();
        w.Run([] {});
        const Vector2 at = w.content->get_anchoredPosition();
        sameGlide = sameGlide && std::fabs(at.x - w.end.x) < 0.5f && std::fabs(at.y - w.end.y) < 0.5f;
    }
    if (!sameGlide)
        state.SkipWithError("a drag and glide did not end where the recorded one did");
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(ScrollViewDragAndGlide600Frames);

// The same per-frame work done plainly: the content moved by the recorded
// delta on the frames it moves (the view writes nothing on a still frame),
// its bounds taken in the view's space every frame, and on a moved frame the
// bar's handle anchored at the new position, as the view's update does.
void ContentBoundsAndBarMovedByTheSameDeltas600Frames(benchmark::State& state)
{
    ScrollWorld& w = World();
    const Vector2 start = w.start;
    DazazEngine::RectTransform* viewRect = w.view->get_viewRect();
    DazazEngine::RectTransform* handle = w.view->get_verticalScrollbar()->get_handleRect();
    auto* corners = System::ArrayOf<Vector3>::New(4);
    for (auto _ : state)
    {
        w.Reset();
        Vector2 position = start;
        for (const Vector2& delta : w.deltas)
        {
            const bool moved = delta.x != 0.0f || delta.y != 0.0f;
            if (moved)
            {
                position = position + delta;
                w.content->set_anchoredPosition(position);
            }
            w.content->RectTransformGetWorldCorners(corners);
            const DazazEngine::Matrix4x4 toView = viewRect->TransformGetWorldToLocalMatrix();
            float low = toView.Matrix4x4MultiplyPoint3x4(corners->Data()[0]).y, high = low;
            for (int32_t i = 1; i < 4; ++i)
            {
                const float y = toView.Matrix4x4MultiplyPoint3x4(corners->Data()[i]).y;
                low = y < low ? y : low;
                high = y > high ? y : high;
            }
            if (moved)
            {
                const DazazEngine::Rect view = viewRect->get_rect();
                const float hidden = (high - low) - view.m_Height;
                const float size = std::clamp(view.m_Height / (high - low), 0.0f, 1.0f);
                const float value = hidden > 0.0f ? std::clamp((view.m_YMin - low) / hidden, 0.0f, 1.0f) : 0.0f;
                const float movement = value * (1.0f - size);
                handle->set_anchorMin(Vector2{0.0f, movement});
                handle->set_anchorMax(Vector2{1.0f, movement + size});
            }
        }
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(ContentBoundsAndBarMovedByTheSameDeltas600Frames);
} // namespace scroll_view_glide_bench
