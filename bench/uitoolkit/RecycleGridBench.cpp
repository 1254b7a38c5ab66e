// Scrolling a recycling grid of 100,000 items one row per frame: the scroll
// view moves its content by a row, the grid moves the row that left the view
// to the far end and fills its cells; against a plain loop that computes the
// same visible index range each frame and writes the new row's indices into
// the same number of cells. Frames per second.
//   ./build/bench/bench_uitoolkit --benchmark_filter="RecycleGrid|VisibleRange"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/GCHandle.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRecycleGrid.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "tests/support/ScriptWorld.h"

namespace recycle_grid_bench
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

constexpr int32_t kItems = 100000;
constexpr int32_t kColumns = 4;
constexpr int32_t kItemSize = 100;
constexpr float kViewWidth = 400.0f;
constexpr float kViewHeight = 600.0f;
constexpr int32_t kRows = kItems / kColumns;
// Rows scrolled before the direction turns, well inside the data.
constexpr int32_t kSweep = kRows - 20;

// What a game's fill does: remember the item each cell shows.
std::vector<int32_t>& Shown()
{
    static std::vector<int32_t> shown;
    return shown;
}
void Fill(int32_t cell, int32_t index)
{
    Shown()[size_t(cell)] = index;
}

struct GridWorld
{
    ScriptWorld world;
    UIScrollView* view = nullptr;
    UIRecycleGrid* grid = nullptr;

    GridWorld()
    {
        if (!ScriptWorld::StartRuntime("bench_uitoolkit"))
            abort();
        world.StartInSharedObjectWorld();
        auto* top = ro2ded::New<DazazEngine::GameObject>(System::String::New("view"));
        ro2ded::GCHandleNew(top, false);
        UIPanel* panel = top->AddComponent<UIPanel>();
        panel->set_clipping(UIPanelClipping::ConstrainOnly);
        panel->set_baseClipRegion(Vector4{0.0f, 0.0f, kViewWidth, kViewHeight});
        panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        view = top->AddComponent<UIScrollView>();
        view->movement = UIScrollView::Movement::Vertical;
        auto* content = ro2ded::New<DazazEngine::GameObject>(System::String::New("grid"));
        content->get_transform()->TransformSetParent(top->get_transform());
        const int32_t cells = kColumns * (int32_t(kViewHeight) / kItemSize + 1);
        for (int32_t i = 0; i < cells; ++i)
        {
            auto* cell = ro2ded::New<DazazEngine::GameObject>(System::String::New("cell"));
            cell->get_transform()->TransformSetParent(content->get_transform());
        }
        grid = content->AddComponent<UIRecycleGrid>();
        grid->lineCount = kColumns;
        grid->itemCount = kItems;
        Shown().assign(size_t(cells), -1);
        grid->Start();
        grid->Setup(UIRecycleGrid::FillItemCallback::Create(&Fill), nullptr);
        if (grid->cellCount != cells)
            abort();
    }
};

GridWorld& World()
{
    static GridWorld* world = new GridWorld();
    // Another row's world, made or run in between, put its own managers in
    // the context.
    world->world.MakeCurrent();
    return *world;
}

void BM_RecycleGridScrollOneRowPerFrame(benchmark::State& state)
{
    GridWorld& w = World();
    // Every run starts at the top: the grid keeps its place between runs.
    w.grid->JumpToIndex(0, false);
    int32_t row = 0;
    float step = float(kItemSize);
    for (auto _ : state)
    {
        w.view->MoveBy(Vector3{0.0f, step, 0.0f});
        row += step > 0.0f ? 1 : -1;
        if (row == kSweep || row == 0)
            step = -step;
        benchmark::DoNotOptimize(Shown().data());
    }
    // The grid followed: its first row is the one under the view's top.
    if (w.grid->firstIndex != row * kColumns && w.grid->firstIndex != (row - 1) * kColumns)
        state.SkipWithError("the grid's first row does not follow the scroll");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecycleGridScrollOneRowPerFrame);

void BM_PlainVisibleRangeOneRowPerFrame(benchmark::State& state)
{
    const int32_t ringRows = int32_t(kViewHeight) / kItemSize + 1;
    const int32_t cells = kColumns * ringRows;
    std::vector<int32_t> shown(size_t(cells), -1);
    float offset = 0.0f;
    int32_t row = 0;
    float step = -float(kItemSize);
    int32_t first = 0;
    for (auto _ : state)
    {
        offset += step;
        row += step < 0.0f ? 1 : -1;
        if (row == kSweep || row == 0)
            step = -step;
        // The rows the view covers, and the one that changed is refilled.
        const int32_t top = int32_t(-offset) / kItemSize;
        const int32_t bottom = top + ringRows - 1;
        const int32_t changed = top > first ? bottom : top;
        first = top;
        const int32_t ringRow = changed % ringRows;
        for (int32_t c = 0; c < kColumns; ++c)
        {
            const int32_t index = changed * kColumns + c;
            shown[size_t(ringRow * kColumns + c)] = index < kItems ? index : -1;
        }
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainVisibleRangeOneRowPerFrame);
} // namespace recycle_grid_bench
