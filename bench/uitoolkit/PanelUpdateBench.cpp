// One panel's frame update over 1,000 moving widgets of one quad each
// (movement test, re-transform into panel space, refill and upload of the
// draw call), against a plain loop transforming the same 4,000 vertices by
// one matrix into a std::vector. Vertices per second.
// Also: 1,000 sliced atlas sprites filling a draw call's lists (nine quads
// each), against writing the same precomputed quads into std::vectors.
// Quads per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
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

constexpr int kWidgets = 1000;
constexpr int kVertices = kWidgets * 4;

struct BenchQuad : UIWidget
{
    static inline DazazEngine::Material* sharedMaterial = nullptr;
    DazazEngine::Material* GetMat() { return sharedMaterial; }
    DazazEngine::Shader* GetShader() { return sharedMaterial->get_shader(); }
    void Fill(GrowableList<Vector3>* v, GrowableList<Vector2>* u, GrowableList<Color>* c)
    {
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
    ScriptWorld world;
    TimeManager* time = nullptr;
    UIPanel* panel = nullptr;
    std::vector<DazazEngine::Transform*> moving;

    PanelWorld()
    {
        if (!ScriptWorld::StartRuntime("bench_uitoolkit"))
            abort();
        ro2ded::RegisterAssembly("UIToolkitBench.dll", &DefineBenchClasses);
        if (ro2ded::OpenAssembly("UIToolkitBench.dll") == nullptr)
            abort();
        world.Start();
        time = CreateObject<TimeManager>();
        time->Reset();
        time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, time);
        CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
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
            go->get_transform()->TransformSetLocalPosition(
                Vector3{static_cast<float>(i % 40) * 20.0f, static_cast<float>(i / 40) * 20.0f, 0.0f});
            BenchQuad* q = go->AddComponent<BenchQuad>();
            q->SetDimensions(16, 16);
            moving.push_back(go->get_transform());
            ro2ded::GCHandleNew(go, false);
        }
        for (int i = 0; i < 3; ++i)
            NextFrame();
    }
    void NextFrame()
    {
        ScriptedClock::now += 0.02;
        time->Update();
        world.Frame();
    }
};

PanelWorld& World()
{
    static PanelWorld* world = new PanelWorld();
    return *world;
}

void BM_PanelLateUpdateMovingWidgets(benchmark::State& state)
{
    PanelWorld& w = World();
    float step = 1.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (DazazEngine::Transform* t : w.moving)
            t->TransformSetLocalPosition(t->TransformGetLocalPosition() + Vector3{step, 0.0f, 0.0f});
        step = -step;
        ScriptedClock::now += 0.02;
        w.time->Update();
        state.ResumeTiming();
        w.panel->LateUpdate();
    }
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
        World();
        auto* atlasObject = ro2ded::New<DazazEngine::GameObject>(System::String::New("atlas"));
        ro2ded::GCHandleNew(atlasObject, false);
        UIAtlas* atlas = atlasObject->AddComponent<UIAtlas>();
        atlas->set_atlasMaterial(BenchQuad::sharedMaterial);
        auto* record = ro2ded::New<UISpriteData>();
        record->name = System::String::New("frame");
        record->SetRect(0, 0, 32, 32);
        record->SetBorder(4, 4, 4, 4);
        atlas->sprites->Add(record);
        for (int i = 0; i < kSlicedSprites; ++i)
        {
            auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("sliced"));
            ro2ded::GCHandleNew(go, false);
            UISprite* s = go->AddComponent<UISprite>();
            s->set_atlas(atlas);
            s->set_drawMode(UISpriteBase::DrawMode::Sliced);
            s->SetDimensions(40 + i % 8, 24);
            sprites.push_back(s);
        }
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
        dc->vertexList->Clear();
        dc->uvList->Clear();
        dc->colorList->Clear();
        for (UISprite* s : w.sprites)
            s->OnFill(dc->vertexList, dc->uvList, dc->colorList);
        benchmark::DoNotOptimize(dc->vertexList->buffer);
    }
    if (dc->vertexList->size != kSlicedSprites * kQuadsPerSliced * 4)
        state.SkipWithError("the sprites did not fill nine quads each");
    state.SetItemsProcessed(state.iterations() * kSlicedSprites * kQuadsPerSliced);
}
BENCHMARK(BM_FillSlicedSpritesIntoADrawCall);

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
} // namespace panel_update_bench
