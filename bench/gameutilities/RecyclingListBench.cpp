// One frame of a 10,000-row recycling list dragged under the event camera
// against laying out only the visible rows by hand (the same row objects
// placed and filled at the dragged offset), in the same run so the results
// read as a ratio (the list's goal: at most 2 times the hand layout).
//   ./build/bench/bench_gameutilities --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/core/memory/MemorySystem.h"
#include "game/Utilities/RecyclingListView.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/UIEventCamera.h"

namespace recycling_list_bench
{
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

constexpr int32_t kRows = 10000;
constexpr int32_t kRowHeight = 30;
constexpr float kViewHeight = 300.0f;
constexpr float kStep = 7.0f;
// The drag turns back before either end of the content.
constexpr float kTurnAt = float(kRows * kRowHeight) - 2.0f * kViewHeight;

int64_t gFilled = 0;
GameObject* MakeRow(System::String*, GameObject* parent)
{
    auto* go = ro2ded::New<GameObject>(System::String::New("row"));
    go->get_transform()->TransformSetParent(parent->get_transform());
    return go;
}
void FillRow(GameObject*, int32_t index)
{
    gFilled += index;
}

// A vertical scroll view with a 200 x 300 clip over a list of 30-high rows,
// and the event camera that drags it.
struct ListWorld
{
    ScriptWorld scripting;
    UIEventCamera camera;
    UIPanel* panel = nullptr;
    UIScrollView* view = nullptr;
    RecyclingListView* list = nullptr;
    ListDataSource* data = nullptr;

    ListWorld()
    {
        // The player starts the memory system on its main thread first; so
        // does this process, so that both sides pay what a game pays.
        GetMemorySystem().InitializeMainThreadAllocators();
        ScriptWorld::StartRuntime("bench_gameutilities");
        scripting.Start();
        camera.Start();
        GameObject* go = ro2ded::New<GameObject>(System::String::New("view"));
        panel = ro2ded::As<UIPanel>(go->GameObjectAddComponent(System::Type::Of<UIPanel>()));
        panel->set_clipping(UIPanelClipping::SoftClip);
        panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 200.0f, kViewHeight});
        view = ro2ded::As<UIScrollView>(go->GameObjectAddComponent(System::Type::Of<UIScrollView>()));
        view->movement = UIScrollView::Movement::Vertical;
        view->easeDragStart = false;
        view->rubberBandDrag = false;
        GameObject* listObject = ro2ded::New<GameObject>(System::String::New("list"));
        listObject->get_transform()->TransformSetParent(go->get_transform());
        list = ro2ded::As<RecyclingListView>(listObject->GameObjectAddComponent(System::Type::Of<RecyclingListView>()));
        list->cellWidth = 200;
        list->cellHeight = kRowHeight;
        list->lineLength = 1;
        data = ro2ded::New<ListDataSource>();
        data->itemCount = kRows;
        data->templateKey = System::String::New("row");
        data->factory = ListDataSource::Factory::Create(&MakeRow);
        data->fill = ListDataSource::Fill::Create(&FillRow);
        list->SetData(data, RecyclingListView::kVertical);
    }
};

ListWorld& GetWorld()
{
    static ListWorld world;
    return world;
}

// The drag's offset, going down the list and back.
struct DragPath
{
    float at = 0.0f;
    float step = kStep;
    float Next()
    {
        if (at + step > kTurnAt || at + step < 0.0f)
            step = -step;
        at += step;
        return at;
    }
};

void BM_RecyclingListDragFrame(benchmark::State& state)
{
    ListWorld& world = GetWorld();
    // Each run starts at the top of the list.
    world.view->MoveBy(Vector3{0.0f, -world.view->get_transform()->TransformGetLocalPosition().y, 0.0f});
    UIEventCamera::PointAt(0.0f, 0.0f);
    UICamera::activePointer->totalDelta = Vector2{0.0f, 0.0f};
    world.view->Press(true);
    DragPath path;
    for (auto _ : state)
    {
        const float y = path.Next();
        UICamera::activePointer->position = Vector2{512.0f, 384.0f + y};
        UICamera::activePointer->totalDelta = Vector2{0.0f, y};
        world.view->Drag();
    }
    // Where the drag left the list, to be seen to have moved.
    state.counters["y"] = double(world.view->get_transform()->TransformGetLocalPosition().y);
    world.view->Press(false);
    benchmark::DoNotOptimize(gFilled);
    state.counters["items"] = double(world.list->items->get_Count());
}

// The same rows placed by hand: the view and its clip follow the offset,
// and each row object takes the place and data of the row it shows.
void BM_HandLaidVisibleRowsFrame(benchmark::State& state)
{
    ListWorld& world = GetWorld();
    const int32_t count = world.list->items->get_Count();
    std::vector<DazazEngine::Transform*> rows;
    for (int32_t i = 0; i < count; ++i)
        rows.push_back(world.list->items->get_Item(i)->get_transform());
    DazazEngine::Transform* viewTransform = world.view->get_transform();
    ListDataSource::Fill* fill = world.data->fill;
    DragPath path;
    for (auto _ : state)
    {
        const float y = path.Next();
        viewTransform->TransformSetLocalPosition(Vector3{0.0f, y, 0.0f});
        world.panel->set_clipOffset(Vector2{0.0f, -y});
        const int32_t first = int32_t(std::floor(y / float(kRowHeight)));
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t index = first + i;
            rows[size_t(i)]->TransformSetLocalPosition(Vector3{0.0f, -float(kRowHeight * index), 0.0f});
            fill->Invoke(rows[size_t(i)]->get_gameObject(), index);
        }
    }
    benchmark::DoNotOptimize(gFilled);
    state.counters["items"] = double(count);
}

BENCHMARK(BM_RecyclingListDragFrame);
BENCHMARK(BM_HandLaidVisibleRowsFrame);
} // namespace recycling_list_bench
