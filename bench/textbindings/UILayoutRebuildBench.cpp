// An immediate layout rebuild of a three-level tree of 1,000 elements in
// nested groups (a column of 10 rows of 10 columns of 10 leaves, each leaf
// with a layout element) against computing the same rectangles in a plain
// loop over plain numbers, in the same run so the results read as a ratio.
// A leaf's preferred width alternates between two values, so every pass
// really lays out.
//   ./build/bench/bench_textbindings --benchmark_filter=Layout --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/UI/HorizontalLayoutGroup.h"
#include "managed/engine/UI/LayoutElement.h"
#include "managed/engine/UI/LayoutRebuilder.h"
#include "managed/engine/UI/VerticalLayoutGroup.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/SceneWorld.h"

namespace ui_layout_rebuild_bench
{
// The world builds the same tree twice, step by step: as managed components on game objects, and
// as an array of plain nodes linked by index. It lays out both once and compares the leaf sizes,
// so that the two benchmarks are known to compute the same thing or a message says otherwise. Each
// benchmark then changes the preferred width of the same first leaf in its own form and rebuilds
// from the root. The plain rebuild gathers sizes from the leaves up and hands out space from the
// root down, one axis after the other.
constexpr int kFanOut = 10;
constexpr float kSpacing = 2.0f;

class BenchAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};

template <typename T> T* AddManaged(GameObject* go)
{
    return ro2ded::As<T>(
        static_cast<System::Object*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>()))));
}

// The plain form of the tree: per node its three sizes on both axes and
// its rectangle (left and top inset in its parent, width, height).
struct PlainNode
{
    // Index 0 is the horizontal axis and 1 the vertical one, so rect[axis] is a position and
    // rect[2 + axis] a size.
    bool group = false, vertical = false;
    float min[2] = {0, 0}, preferred[2] = {0, 0}, flexible[2] = {0, 0};
    float rect[4] = {0, 0, 0, 0};
    std::vector<int> children;
};

struct PlainTree
{
    std::vector<PlainNode> nodes;

    // The groups' totals, children first (force expand: flexible at least 1).
    void Calculate(int index, int axis)
    {
        PlainNode& node = nodes[index];
        if (!node.group)
            return;
        for (int child : node.children)
            Calculate(child, axis);
        // True when the group stacks its children on this axis: a column on axis 1, a row on axis
        // 0. Sizes then add up; on the other axis the largest child decides.
        const bool along = node.vertical == (axis == 1);
        float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
        for (int child : node.children)
        {
            const PlainNode& c = nodes[child];
            // Leaves carry -1, which this raises to 1, so each child takes a share of spare space.
            const float flexible = std::max(c.flexible[axis], 1.0f);
            if (along)
            {
                totalMin += c.min[axis] + kSpacing;
                totalPreferred += c.preferred[axis] + kSpacing;
                totalFlexible += flexible;
            }
            else
            {
                totalMin = std::max(c.min[axis], totalMin);
                totalPreferred = std::max(c.preferred[axis], totalPreferred);
                totalFlexible = std::max(flexible, totalFlexible);
            }
        }
        // Each child added one spacing, but n children have n - 1 gaps. A column of leaves with
        // minimums 2 to 11 needs 65 + 9 * 2 = 83. An empty group stays at 0.
        if (along && !node.children.empty())
        {
            totalMin -= kSpacing;
            totalPreferred -= kSpacing;
        }
        node.min[axis] = totalMin;
        node.preferred[axis] = std::max(totalMin, totalPreferred);
        node.flexible[axis] = totalFlexible;
    }

    // The children's places, parents first.
    void Place(int index, int axis)
    {
        PlainNode& node = nodes[index];
        if (!node.group)
            return;
        const float size = node.rect[2 + axis];
        const bool along = node.vertical == (axis == 1);
        float pos = 0;
        float lerp = 0, multiplier = 0;
        // Between minimum and preferred size, all children grow by the same fraction. The root's
        // rows need 848 at least and prefer 2148, so a height of 900 gives 52 / 1300 = 0.04, and
        // each row gets 83 + 130 * 0.04 = 88.2. Equal sizes would divide by zero; lerp then stays
        // 0, which gives the minimum.
        if (node.min[axis] != node.preferred[axis])
            lerp = std::clamp((size - node.min[axis]) / (node.preferred[axis] - node.min[axis]), 0.0f, 1.0f);
        // Space beyond the preferred size is split by flexible weight: a row 1200 wide that
        // prefers 213 has 987 left for ten columns, 98.7 each.
        if (size > node.preferred[axis] && node.flexible[axis] > 0)
            multiplier = (size - node.preferred[axis]) / node.flexible[axis];
        for (int child : node.children)
        {
            PlainNode& c = nodes[child];
            const float flexible = std::max(c.flexible[axis], 1.0f);
            if (along)
            {
                const float childSize = c.min[axis] + (c.preferred[axis] - c.min[axis]) * lerp + flexible * multiplier;
                c.rect[axis] = pos;
                c.rect[2 + axis] = childSize;
                pos += childSize + kSpacing;
            }
            else
            {
                // Flexible (force expand): the whole size, or the minimum above it.
                const float required = std::max(c.min[axis], size);
                // When the group is smaller than the child's minimum, the child sticks out rather
                // than shrinks.
                c.rect[axis] = 0;
                c.rect[2 + axis] = required;
            }
        }
        // Only now are all children's sizes on this axis known, which their own groups divide
        // further.
        for (int child : node.children)
            Place(child, axis);
    }

    void Rebuild()
    {
        // Place reads the totals that Calculate leaves in the nodes, so it has to follow on each
        // axis. The root's own rectangle is an input and must be set beforehand.
        Calculate(0, 0);
        Place(0, 0);
        Calculate(0, 1);
        Place(0, 1);
    }
};

// The runtime and the tree, made once: the managed one under a root of
// 1200 x 900, the plain one of the same shape and sizes.
struct World
{
    GameObjectFactory objects;
    DazazEngine::RectTransform* root = nullptr;
    DazazEngine::UI::LayoutElement* probe = nullptr;
    std::vector<DazazEngine::RectTransform*> leaves;
    PlainTree plain;

    GameObject* MakeRect(GameObject* parent, float w, float h)
    {
        GameObject* go = objects.Make("rect", false, false);
        // The rect transform is the first component added, and both the parent lookup below and
        // RectOf rely on finding it at index 0.
        auto* rect = CreateObject<UI::RectTransform>();
        go->AddComponentInternal(rect);
        if (parent != nullptr)
            rect->SetParent(static_cast<Transform*>(parent->GetComponentPtrAtIndex(0)), false);
        go->Activate();
        static_cast<DazazEngine::RectTransform*>(GetScriptingWrapper(rect))->set_sizeDelta(DazazEngine::Vector2{w, h});
        return go;
    }
    static DazazEngine::RectTransform* RectOf(GameObject* go)
    {
        return static_cast<DazazEngine::RectTransform*>(
            GetScriptingWrapper(static_cast<Transform*>(go->GetComponentPtrAtIndex(0))));
    }
    // Adds the group in both forms and returns the plain node's index. Callers keep indices, not
    // references, because later nodes can move the array.
    template <typename Group> int AddGroup(GameObject* go, bool vertical)
    {
        auto* group = AddManaged<Group>(go);
        group->set_spacing(kSpacing);
        PlainNode node;
        node.group = true;
        node.vertical = vertical;
        plain.nodes.push_back(node);
        return int(plain.nodes.size()) - 1;
    }

    World()
    {
        // The runtime, the object world and the scripting manager with its type tables come up in
        // this order before the first object is made, since MakeRect and AddManaged need managed
        // wrappers and types.
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"bench_textbindings"};
        InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        ro2ded::OpenAssembly("DazazEngine.dll");
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
        StartObjectWorld([](TypeRegistry&) {});
        SetScriptingManager(new BenchAssemblyManager());
        GetScriptingManager()->RebuildNativeTypeTables();

        GameObject* rootObject = MakeRect(nullptr, 1200, 900);
        root = RectOf(rootObject);
        // The root has to be the first group added: Rebuild starts at node 0.
        AddGroup<DazazEngine::UI::VerticalLayoutGroup>(rootObject, true);
        plain.nodes[0].rect[2] = 1200;
        plain.nodes[0].rect[3] = 900;
        for (int r = 0; r < kFanOut; ++r)
        {
            GameObject* rowObject = MakeRect(rootObject, 10, 10);
            const int row = AddGroup<DazazEngine::UI::HorizontalLayoutGroup>(rowObject, false);
            plain.nodes[0].children.push_back(row);
            for (int c = 0; c < kFanOut; ++c)
            {
                GameObject* columnObject = MakeRect(rowObject, 10, 10);
                const int column = AddGroup<DazazEngine::UI::VerticalLayoutGroup>(columnObject, true);
                plain.nodes[row].children.push_back(column);
                for (int l = 0; l < kFanOut; ++l)
                {
                    GameObject* leafObject = MakeRect(columnObject, 10, 10);
                    auto* element = AddManaged<DazazEngine::UI::LayoutElement>(leafObject);
                    // The preferred size exceeds the minimum by 4 + c, so each leaf has room to
                    // grow, and columns further right prefer more.
                    const float minimum = float(2 + l), preferred = float(6 + l + c);
                    element->set_minWidth(minimum);
                    element->set_preferredWidth(preferred);
                    element->set_minHeight(minimum);
                    element->set_preferredHeight(preferred);
                    if (probe == nullptr)
                        probe = element;
                    leaves.push_back(RectOf(leafObject));
                    PlainNode leaf;
                    leaf.min[0] = leaf.min[1] = minimum;
                    leaf.preferred[0] = leaf.preferred[1] = preferred;
                    leaf.flexible[0] = leaf.flexible[1] = -1;
                    plain.nodes.push_back(leaf);
                    // The leaf is already stored, so its index is the last one. The column is
                    // looked up anew because the push above may have moved the nodes.
                    plain.nodes[column].children.push_back(int(plain.nodes.size()) - 1);
                }
            }
        }
        // Both give every leaf the same size.
        DazazEngine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(root);
        plain.Rebuild();
        // Leaves were added to both lists in the same order, so skipping the groups pairs them one
        // to one. A mismatch is only printed; the benchmarks still run.
        int leafIndex = 0, mismatches = 0;
        for (const PlainNode& node : plain.nodes)
        {
            if (node.group)
                continue;
            const DazazEngine::Vector2 size = leaves[leafIndex++]->get_sizeDelta();
            if (std::fabs(size.x - node.rect[2]) > 1e-3f || std::fabs(size.y - node.rect[3]) > 1e-3f)
                ++mismatches;
        }
        if (mismatches != 0)
            std::fprintf(stderr, "the plain loop and the layout differ in %d leaves\n", mismatches);
    }
};

World& GetWorld()
{
    // Never deleted, so the runtime and the tree stay up for both benchmarks until the process
    // ends.
    static World* world = new World();
    return *world;
}

void BM_LayoutRebuildImmediate1000(benchmark::State& state)
{
    World& world = GetWorld();
    int pass = 0;
    for (auto _ : state)
    {
        // The first leaf is built with a preferred width of 6, so the first pass sets 7 and each
        // later pass of the run changes the value again.
        world.probe->set_preferredWidth((++pass & 1) != 0 ? 7.0f : 6.0f);
        DazazEngine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(world.root);
    }
    // Items are the 1000 leaves; the 111 groups above them are laid out as well but not counted,
    // here and in the plain loop.
    state.SetItemsProcessed(int64_t(state.iterations()) * kFanOut * kFanOut * kFanOut);
}
BENCHMARK(BM_LayoutRebuildImmediate1000);

void BM_LayoutPlainLoop1000(benchmark::State& state)
{
    World& world = GetWorld();
    int pass = 0;
    // Node 1 is the first row, so this follows first row, first column, first leaf to node 3, the
    // counterpart of probe.
    const int probeIndex = world.plain.nodes[world.plain.nodes[1].children[0]].children[0];
    for (auto _ : state)
    {
        world.plain.nodes[probeIndex].preferred[0] = (++pass & 1) != 0 ? 7.0f : 6.0f;
        world.plain.Rebuild();
        benchmark::DoNotOptimize(world.plain.nodes.back().rect[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFanOut * kFanOut * kFanOut);
}
BENCHMARK(BM_LayoutPlainLoop1000);
} // namespace ui_layout_rebuild_bench
