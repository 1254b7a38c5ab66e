// One panel's frame update over 1,000 moving widgets of one quad each
// (movement test, re-transform into panel space, refill and upload of the
// draw call), against the same steps done plainly over flat arrays, and
// against a plain loop transforming the same 4,000 vertices by one matrix
// into a std::vector (the transform step alone). Vertices per second.
// Also: 1,000 sliced atlas sprites filling a draw call's lists (nine quads
// each), against writing the same precomputed quads into std::vectors.
// Quads per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/ScriptedClock.h"

namespace panel_update_bench
{
using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Times a panel's LateUpdate and the sliced sprite fill, each beside plain loops over vectors that
// handle the same number of vertices or quads. PanelWorld starts the runtime, a recording graphics
// device and a shared material, then builds a grid of moving quads; SlicedWorld borrows that
// runtime and material for its sprites. World and Sliced build their scenes on first use and keep
// them for the process. The engine rows check their result after the loop and report an error if
// the expected work did not happen.
constexpr int kWidgets = 1000;
constexpr int kVertices = kWidgets * 4;

// A widget that draws one plain quad. It replaces the material, shader and fill slots of UIWidget,
// and its instances all return the same material, so material differences give the panel no reason
// to split them into separate draw calls.
struct BenchQuad : UIWidget
{
    // PanelWorld sets this before it adds the first BenchQuad. GetShader dereferences it without a
    // test, so that order has to stay.
    static inline DazazEngine::Material* sharedMaterial = nullptr;
    DazazEngine::Material* GetMat() { return sharedMaterial; }
    DazazEngine::Shader* GetShader() { return sharedMaterial->get_shader(); }
    void Fill(GrowableList<Vector3>* v, GrowableList<Vector2>* u, GrowableList<Color>* c)
    {
        // The corners are in the widget's own space; moving them into panel space is not done
        // here. Each pass adds one entry to each of the three lists, which keeps them the same
        // length, four per widget.
        System::ArrayOf<Vector3>* corners = get_localCorners();
        for (int32_t i = 0; i < 4; ++i)
        {
            v->Add(corners->Data()[i]);
            u->Add(Vector2{0.0f, 0.0f});
            c->Add(color);
        }
    }
    static void DefineClass(ro2ded::ClassBuilder<BenchQuad>& c)
    {
        // The assembly name here is the one PanelWorld registers and opens.
        c.Name("UIToolkitBench.dll", "UIToolkitBench", "BenchQuad")
            .Parent<UIWidget>()
            .Override(getMaterialSlot, &BenchQuad::GetMat)
            .Override(getShaderSlot, &BenchQuad::GetShader)
            .Override(OnFillSlot, &BenchQuad::Fill);
    }
};

void DefineBenchClasses()
{
    ro2ded::DefineClasses<BenchQuad>();
}

// The engine world of the benchmark, made once and kept for the process.
struct PanelWorld
{
    ScriptedClock clock{10.0};
    // This world's own reading of the shared scripted clock: the other rows
    // of the executable move it too.
    double now = 10.0;
    ScriptWorld world;
    TimeManager* time = nullptr;
    UIPanel* panel = nullptr;
    // Plain pointers that keep nothing alive themselves; the handle taken on each quad's game
    // object does that.
    std::vector<DazazEngine::Transform*> moving;

    PanelWorld()
    {
        if (!ScriptWorld::StartRuntime("bench_uitoolkit"))
            abort();
        // The class definitions are registered under the assembly name before it is opened by that
        // name. BenchQuad can be used as a component only after this.
        ro2ded::RegisterAssembly("UIToolkitBench.dll", &DefineBenchClasses);
        if (ro2ded::OpenAssembly("UIToolkitBench.dll") == nullptr)
            abort();
        world.StartInSharedObjectWorld();
        time = CreateObject<TimeManager>();
        time->Reset();
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        // The name table, keywords, tags, caps and device are all set up before the shader is
        // parsed and a material is made from it.
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        shader_form_test::SetTestCaps();
        auto* device = NewWithLabel<shader_form_test::RecordingShaderDevice>(kMemGfxDevice);
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        ShaderForm::InitializeGlobals();
        ShaderForm::SerializedShader form;
        form.m_Name = "Bench/Quad";
        form.m_SubShaders = {shader_form_test::SubShaderOf({shader_form_test::NormalPass("A")})};
        ShaderForm::SerializedProperty mainTex;
        mainTex.m_Name = "_MainTex";
        mainTex.m_Type = 4;
        mainTex.m_DefTexture.m_DefaultName = "white";
        mainTex.m_DefTexture.m_TexDim = 2;
        form.m_PropInfo.m_Props.push_back(mainTex);
        Shader* shader = shader_form_test::NewParsedShader(form);
        BenchQuad::sharedMaterial =
            ro2ded::New<DazazEngine::Material>(static_cast<DazazEngine::Shader*>(GetScriptingWrapper(shader)));
        ro2ded::GCHandleNew(BenchQuad::sharedMaterial, false);
        BenchQuad::sharedMaterial->MaterialSetMainTexture(ro2ded::New<DazazEngine::Texture2D>(64, 64));

        auto* top = ro2ded::New<DazazEngine::GameObject>(System::String::New("panel"));
        panel = top->AddComponent<UIPanel>();
        ro2ded::GCHandleNew(panel, false);
        for (int i = 0; i < kWidgets; ++i)
        {
            auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("quad"));
            go->get_transform()->TransformSetParent(top->get_transform());
            // Forty columns at a pitch of 20 make 25 rows. Quad 85 is in column 5, row 2, at (100,
            // 40). With quads 16 wide there is a gap of 4 between neighbours.
            go->get_transform()->TransformSetLocalPosition(
                Vector3{static_cast<float>(i % 40) * 20.0f, static_cast<float>(i / 40) * 20.0f, 0.0f});
            BenchQuad* q = go->AddComponent<BenchQuad>();
            q->SetDimensions(16, 16);
            moving.push_back(go->get_transform());
            ro2ded::GCHandleNew(go, false);
        }
        // Three full frames run before any timing, so the panel's first build is not part of the
        // measurement.
        for (int i = 0; i < 3; ++i)
            NextFrame();
    }
    void NextFrame()
    {
        Advance();
        world.Frame();
    }
    // Moves time on without running the world's frame. The benchmark uses this and calls
    // LateUpdate itself, so that the panel is timed apart from the rest of the frame.
    void Advance()
    {
        now += 0.02;
        ScriptedClock::now = now;
        time->Update();
    }
    // Another row's world, made or run in between, put its own managers in
    // the context: the panel takes its frame from the current time manager
    // and would skip every update as already done.
    void MakeCurrent()
    {
        world.MakeCurrent();
        SetManagerPtrInContext(kTimeManager, time);
        ScriptedClock::now = now;
    }
};

PanelWorld& World()
{
    // MakeCurrent also runs on the first call, right after construction, so callers get a current
    // world either way.
    static PanelWorld* world = new PanelWorld();
    world->MakeCurrent();
    return *world;
}

void BM_PanelLateUpdateMovingWidgets(benchmark::State& state)
{
    PanelWorld& w = World();
    float step = 1.0f;
    for (auto _ : state)
    {
        // Moving the widgets and the clock is preparation and stays out of the timing.
        state.PauseTiming();
        for (DazazEngine::Transform* t : w.moving)
            t->TransformSetLocalPosition(t->TransformGetLocalPosition() + Vector3{step, 0.0f, 0.0f});
        // The sign flips each iteration, so the quads go one unit right and then back. Every frame
        // sees a real movement, yet the positions do not drift however many iterations run.
        step = -step;
        // The frame count has to change before LateUpdate, because the panel skips a frame it has
        // already handled.
        w.Advance();
        state.ResumeTiming();
        w.panel->LateUpdate();
    }
    // If the panel had skipped its work, the loop would have timed almost nothing. Comparing its
    // last frame with this world's count catches that.
    if (UIPanel::lastUpdateFrame != w.time->GetFrameCount())
        state.SkipWithError("the panel did not update on this world's frames");
    state.counters["drawCalls"] = static_cast<double>(w.panel->drawCalls->size);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PanelLateUpdateMovingWidgets);

constexpr int kSlicedSprites = 1000;
constexpr int kQuadsPerSliced = 9;

// Sliced sprites of one atlas, each a nine-slice of a bordered record.
struct SlicedWorld
{
    std::vector<UISprite*> sprites;
    UIDrawCall* drawCall = nullptr;

    SlicedWorld()
    {
        // Must come first: it starts the runtime and creates the shared material that the atlas
        // takes below.
        World();
        auto* atlasObject = ro2ded::New<DazazEngine::GameObject>(System::String::New("atlas"));
        ro2ded::GCHandleNew(atlasObject, false);
        UIAtlas* atlas = atlasObject->AddComponent<UIAtlas>();
        atlas->set_atlasMaterial(BenchQuad::sharedMaterial);
        auto* record = ro2ded::New<UISpriteData>();
        record->name = System::String::New("frame");
        record->SetRect(0, 0, 32, 32);
        // Borders of 4 on each side of a 32 by 32 record leave a 24 by 24 centre, so none of the
        // nine pieces is empty in the source.
        record->SetBorder(4, 4, 4, 4);
        atlas->sprites->Add(record);
        for (int i = 0; i < kSlicedSprites; ++i)
        {
            auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("sliced"));
            ro2ded::GCHandleNew(go, false);
            UISprite* s = go->AddComponent<UISprite>();
            s->set_atlas(atlas);
            s->set_drawMode(UISpriteBase::DrawMode::Sliced);
            // Widths run from 40 to 47, so sprite 10 is 42 wide. Both dimensions exceed the 8
            // units taken by two borders, which leaves room for the middle pieces.
            s->SetDimensions(40 + i % 8, 24);
            sprites.push_back(s);
        }
        // This draw call is made directly and belongs to no panel here; the benchmark uses just
        // its three lists.
        auto* dcObject = ro2ded::New<DazazEngine::GameObject>(System::String::New("dc"));
        ro2ded::GCHandleNew(dcObject, false);
        drawCall = dcObject->AddComponent<UIDrawCall>();
    }
};

SlicedWorld& Sliced()
{
    static SlicedWorld* world = new SlicedWorld();
    return *world;
}

void BM_FillSlicedSpritesIntoADrawCall(benchmark::State& state)
{
    SlicedWorld& w = Sliced();
    UIDrawCall* dc = w.drawCall;
    for (auto _ : state)
    {
        // OnFill appends, so without these clears the lists would grow by 36,000 entries each
        // iteration and the size check below would fail.
        dc->vertexList->Clear();
        dc->uvList->Clear();
        dc->colorList->Clear();
        for (UISprite* s : w.sprites)
            s->OnFill(dc->vertexList, dc->uvList, dc->colorList);
        benchmark::DoNotOptimize(dc->vertexList->buffer);
    }
    // 1000 sprites of nine quads with four vertices make 36,000. The lists are cleared at the
    // start of an iteration and not at its end, so the last fill is still there to count.
    if (dc->vertexList->size != kSlicedSprites * kQuadsPerSliced * 4)
        state.SkipWithError("the sprites did not fill nine quads each");
    state.SetItemsProcessed(state.iterations() * kSlicedSprites * kQuadsPerSliced);
}
BENCHMARK(BM_FillSlicedSpritesIntoADrawCall);

// The lower bound for the sliced fill: the same 36,000 appends to each of three lists, with
// positions and uvs read from arrays and no slicing arithmetic.
void BM_PrecomputedQuadsIntoVectors(benchmark::State& state)
{
    constexpr int kQuads = kSlicedSprites * kQuadsPerSliced;
    std::vector<Vector3> quadPositions(size_t(kQuads) * 4);
    std::vector<Vector2> quadUvs(size_t(kQuads) * 4);
    for (size_t i = 0; i < quadPositions.size(); ++i)
    {
        quadPositions[i] = Vector3{static_cast<float>(i % 13), static_cast<float>(i % 7), 0.0f};
        quadUvs[i] = Vector2{static_cast<float>(i % 5) * 0.1f, 0.5f};
    }
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<Vector3> v;
    std::vector<Vector2> u;
    std::vector<Color> c;
    for (auto _ : state)
    {
        // Clearing a vector keeps its capacity, so once the first iteration has grown the three
        // vectors, later ones do not allocate.
        v.clear();
        u.clear();
        c.clear();
        for (size_t i = 0; i < quadPositions.size(); ++i)
        {
            v.push_back(quadPositions[i]);
            u.push_back(quadUvs[i]);
            c.push_back(white);
        }
        benchmark::DoNotOptimize(v.data());
        benchmark::DoNotOptimize(u.data());
        benchmark::DoNotOptimize(c.data());
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PrecomputedQuadsIntoVectors);

void BM_PlainTransformVertices(benchmark::State& state)
{
    std::vector<Vector3> source(kVertices);
    for (int i = 0; i < kVertices; ++i)
        source[i] = Vector3{static_cast<float>(i % 97), static_cast<float>(i % 89), 0.0f};
    // A pure translation, though the multiplication does not take advantage of that. Vertex 100
    // starts at (3, 11, 0) and comes out at (4, 13, 0).
    const DazazEngine::Matrix4x4 m = DazazEngine::Matrix4x4::Matrix4x4Translate(Vector3{1.0f, 2.0f, 0.0f});
    std::vector<Vector3> out;
    for (auto _ : state)
    {
        out.clear();
        for (const Vector3& v : source)
            out.push_back(m.Matrix4x4MultiplyPoint3x4(v));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainTransformVertices);

// The panel update's work done plainly over flat arrays, one quad per
// widget: for each changed widget, clear its flag, take its two corners into
// panel space through its widget-to-panel matrix (the panel-from-root
// product is taken once per frame), compare them with the last ones and take
// its visibility from its alpha under the panel's; a moved widget transforms
// its four corners. Then the draw call's position, uv and colour lists are
// refilled from every visible widget, interleaved into one vertex stream, and
// the bounds of its positions taken.
struct PlainVertex
{
    Vector3 position;
    Color color;
    Vector2 uv;
};

// Builds translation times rotation times scale. The quaternion must have unit length, as nothing
// here normalises it. Each of the first three columns is a rotated axis times its scale, and the
// last holds the translation. A quarter turn about z, with z and w both about 0.7071, gives m(0,0)
// = 0 and m(1,0) = s.x, so the x axis turns onto y.
DazazEngine::Matrix4x4 PlainTrs(Vector3 t, DazazEngine::Quaternion q, Vector3 s)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // The braces zero the matrix, so the bottom row needs just its last element set.
    DazazEngine::Matrix4x4 m{};
    m.At(0, 0) = (1.0f - 2.0f * y * y - 2.0f * z * z) * s.x;
    m.At(0, 1) = (2.0f * x * y - 2.0f * w * z) * s.y;
    m.At(0, 2) = (2.0f * x * z + 2.0f * w * y) * s.z;
    m.At(0, 3) = t.x;
    m.At(1, 0) = (2.0f * x * y + 2.0f * w * z) * s.x;
    m.At(1, 1) = (1.0f - 2.0f * x * x - 2.0f * z * z) * s.y;
    m.At(1, 2) = (2.0f * y * z - 2.0f * w * x) * s.z;
    m.At(1, 3) = t.y;
    m.At(2, 0) = (2.0f * x * z - 2.0f * w * y) * s.x;
    m.At(2, 1) = (2.0f * y * z + 2.0f * w * x) * s.y;
    m.At(2, 2) = (1.0f - 2.0f * x * x - 2.0f * y * y) * s.z;
    m.At(2, 3) = t.z;
    m.At(3, 3) = 1.0f;
    return m;
}

float PlainSqrDistance(Vector3 a, Vector3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

void BM_PlainQuadsMovedTransformedRefilledAndBounded(benchmark::State& state)
{
    const DazazEngine::Quaternion identity{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector3 one{1.0f, 1.0f, 1.0f};
    std::vector<Vector3> localPosition(kWidgets);
    std::vector<char> changed(kWidgets, 0);
    std::vector<char> visible(kWidgets, 1);
    const float panelAlpha = 1.0f;
    std::vector<Vector3> lastLowerLeft(kWidgets), lastUpperRight(kWidgets);
    std::vector<Vector3> corners(kVertices), panelPositions(kVertices);
    std::vector<Vector2> uvs(kVertices, Vector2{0.0f, 0.0f});
    std::vector<Color> colors(kVertices, Color{1.0f, 1.0f, 1.0f, 1.0f});
    for (int i = 0; i < kWidgets; ++i)
    {
        localPosition[i] = Vector3{static_cast<float>(i % 40) * 20.0f, static_cast<float>(i / 40) * 20.0f, 0.0f};
        // The order is lower left, upper left, upper right, lower right. Corners 0 and 2 are
        // therefore the diagonal that the movement test below uses. The quad is 16 by 16, like the
        // BenchQuad widgets.
        corners[4 * i + 0] = Vector3{-8.0f, -8.0f, 0.0f};
        corners[4 * i + 1] = Vector3{-8.0f, 8.0f, 0.0f};
        corners[4 * i + 2] = Vector3{8.0f, 8.0f, 0.0f};
        corners[4 * i + 3] = Vector3{8.0f, -8.0f, 0.0f};
    }
    // Both this and worldToPanel are identities, but their product is still computed in each
    // frame, so its cost is counted.
    const DazazEngine::Matrix4x4 rootToWorld = PlainTrs(Vector3{0.0f, 0.0f, 0.0f}, identity, one);
    const DazazEngine::Matrix4x4 worldToPanel = DazazEngine::Matrix4x4::Matrix4x4Identity();
    std::vector<Vector3> drawPositions;
    std::vector<Vector2> drawUvs;
    std::vector<Color> drawColors;
    std::vector<PlainVertex> stream;
    Vector3 boundsMin{}, boundsMax{};
    int moved = 0;
    float step = 1.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kWidgets; ++i)
        {
            // A step of one unit gives a squared distance of 1, far above the limit, so no widget
            // is dropped by the movement test.
            localPosition[i].x += step;
            changed[i] = 1;
        }
        step = -step;
        state.ResumeTiming();
        moved = 0;
        const DazazEngine::Matrix4x4 panelFromRoot =
            DazazEngine::Matrix4x4::Matrix4x4Multiply(worldToPanel, rootToWorld);
        for (int i = 0; i < kWidgets; ++i)
        {
            if (!changed[i])
                continue;
            // Cleared before the movement test, so a widget that turns out not to have moved is
            // not examined again until it is next marked.
            changed[i] = 0;
            const DazazEngine::Matrix4x4 toPanel =
                DazazEngine::Matrix4x4::Matrix4x4Multiply(panelFromRoot, PlainTrs(localPosition[i], identity, one));
            const Vector3 lowerLeft = toPanel.Matrix4x4MultiplyPoint3x4(corners[4 * i]);
            const Vector3 upperRight = toPanel.Matrix4x4MultiplyPoint3x4(corners[4 * i + 2]);
            // Visibility is taken before the early continue, so a change of alpha counts even for
            // a widget that stayed in place.
            visible[i] = panelAlpha * colors[4 * i].a > 0.001f;
            // Both corners have to be still. One alone would miss a change of size or a turn that
            // leaves that corner where it was.
            if (PlainSqrDistance(lastLowerLeft[i], lowerLeft) <= 0.000001f &&
                PlainSqrDistance(lastUpperRight[i], upperRight) <= 0.000001f)
                continue;
            lastLowerLeft[i] = lowerLeft;
            lastUpperRight[i] = upperRight;
            for (int k = 4 * i; k < 4 * i + 4; ++k)
                panelPositions[k] = toPanel.Matrix4x4MultiplyPoint3x4(corners[k]);
            ++moved;
        }
        drawPositions.clear();
        drawUvs.clear();
        drawColors.clear();
        for (int i = 0; i < kWidgets; ++i)
        {
            // Hidden widgets add nothing, so the draw lists can be shorter than kVertices and
            // their indices need not match those of panelPositions. That is why the stream takes
            // its size from drawPositions.
            if (!visible[i])
                continue;
            for (int k = 4 * i; k < 4 * i + 4; ++k)
            {
                drawPositions.push_back(panelPositions[k]);
                drawUvs.push_back(uvs[k]);
                drawColors.push_back(colors[k]);
            }
        }
        stream.resize(drawPositions.size());
        for (size_t k = 0; k < stream.size(); ++k)
            stream[k] = PlainVertex{drawPositions[k], drawColors[k], drawUvs[k]};
        // Reading element 0 needs at least one visible widget, which the constant alphas of 1
        // provide. In the first frame, with the grid shifted by +1, the bounds come to x from -7
        // to 789 and y from -8 to 488.
        boundsMin = stream[0].position;
        boundsMax = stream[0].position;
        for (const PlainVertex& v : stream)
        {
            boundsMin = Vector3{std::min(boundsMin.x, v.position.x), std::min(boundsMin.y, v.position.y),
                                std::min(boundsMin.z, v.position.z)};
            boundsMax = Vector3{std::max(boundsMax.x, v.position.x), std::max(boundsMax.y, v.position.y),
                                std::max(boundsMax.z, v.position.z)};
        }
        benchmark::DoNotOptimize(stream.data());
        benchmark::DoNotOptimize(boundsMin);
        benchmark::DoNotOptimize(boundsMax);
    }
    // The count restarts at 0 in each iteration, so this checks the last frame alone.
    if (moved != kWidgets)
        state.SkipWithError("not every quad moved in the last frame");
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainQuadsMovedTransformedRefilledAndBounded);
} // namespace panel_update_bench
