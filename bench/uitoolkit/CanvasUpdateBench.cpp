// One canvas update rebuilding 1,000 dirty UI graphics (queue, pre-render
// rebuild of each quad through the shared vertex helper into its canvas
// renderer), against filling the same 1,000 quads into one vertex helper
// and one mesh directly, in the same run so the results read as a ratio.
//   ./build/bench/bench_uitoolkit --benchmark_filter="Graphics|Quads" --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/UI/Graphic.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "tests/support/ScriptWorld.h"

namespace canvas_update_bench
{
using DazazEngine::Color32;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::UI::Graphic;

// Number of graphics in the canvas and of quads in the direct fill. Both rows must use the same
// count for their ratio to mean anything.
constexpr int kGraphics = 1000;

// The base class's quad.
struct BenchGraphic : Graphic
{
    // The assembly name here matches the one registered and opened in CanvasWorld. Graphic as
    // parent supplies the quad, since the struct overrides nothing.
    static void DefineClass(ro2ded::ClassBuilder<BenchGraphic>& c)
    {
        c.Name("CanvasUpdateBench.dll", "CanvasUpdateBench", "BenchGraphic").Parent<Graphic>();
    }
};

// Handed to RegisterAssembly as the function that defines the classes of the benchmark's own
// assembly.
void DefineBenchClasses()
{
    ro2ded::DefineClasses<BenchGraphic>();
}

// An overlay canvas with 1,000 graphics, made once and kept.
struct CanvasWorld
{
    // Holds the managers that World() makes current again before each row.
    ScriptWorld world;
    std::vector<BenchGraphic*> graphics;

    // Steps build on each other: the assembly is registered before it is opened, the object world
    // starts before objects are created, and the device is set before the canvas. Failures abort
    // because no benchmark state is at hand here to report them.
    CanvasWorld()
    {
        if (!ScriptWorld::StartRuntime("bench_uitoolkit"))
            abort();
        ro2ded::RegisterAssembly("CanvasUpdateBench.dll", &DefineBenchClasses);
        if (ro2ded::OpenAssembly("DazazEngine.UI.dll") == nullptr ||
            ro2ded::OpenAssembly("CanvasUpdateBench.dll") == nullptr)
            abort();
        world.StartInSharedObjectWorld();
        CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        shader_form_test::SetTestCaps();
        auto* device = NewWithLabel<shader_form_test::RecordingShaderDevice>(kMemGfxDevice);
        // The one recording device serves as both the real and the current device, so calls
        // through either reach the same object.
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        ShaderForm::InitializeGlobals();
        DazazEngine::UI::CanvasUpdateRegistry::get_instance();

        GameObject* canvasObject = MakeRectObject("canvas", nullptr);
        auto* canvas = CreateObject<UI::Canvas>();
        canvasObject->AddComponentInternal(canvas);
        canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
        canvasObject->Activate();
        for (int i = 0; i < kGraphics; ++i)
        {
            // Component 0 of the canvas object is its RectTransform, because MakeRectObject adds
            // that before the canvas is attached.
            GameObject* go = MakeRectObject("quad", static_cast<Transform*>(canvasObject->GetComponentPtrAtIndex(0)));
            go->Activate();
            auto* graphic = ro2ded::As<BenchGraphic>(static_cast<System::Object*>(
                AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<BenchGraphic>()))));
            if (graphic == nullptr)
                abort();
            // The vector is native memory, so a handle is taken to keep the managed graphic alive
            // for as long as the world is used.
            ro2ded::GCHandleNew(graphic, false);
            graphics.push_back(graphic);
        }
        // The first build of all the graphics happens here, so the timed passes measure rebuilds
        // only.
        DazazEngine::Canvas::SendWillRenderCanvases();
    }
    // Returns the object without activating it, so the caller can finish it first: the canvas gets
    // its component and render mode before Activate. A null parent leaves the object at the root.
    static GameObject* MakeRectObject(const char* name, Transform* parent)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        auto* rect = CreateObject<UI::RectTransform>();
        go->AddComponentInternal(rect);
        if (parent != nullptr)
            rect->SetParent(parent, false);
        return go;
    }
};

// Builds the world once and never deletes it, but makes it current on each call, the first
// included. Rows should get at the world through here, not keep a pointer from an earlier row.
CanvasWorld& World()
{
    static CanvasWorld* world = new CanvasWorld();
    // Another row's world, made or run in between, put its own managers in
    // the context.
    world->world.MakeCurrent();
    return *world;
}

void CanvasUpdateOf1000DirtyGraphics(benchmark::State& state)
{
    CanvasWorld& w = World();
    for (auto _ : state)
    {
        // Needed in every pass: the update before it has used up the dirty marks, and without new
        // ones there would be no quads to rebuild.
        for (BenchGraphic* graphic : w.graphics)
            graphic->SetVerticesDirty();
        DazazEngine::Canvas::SendWillRenderCanvases();
    }
    state.SetItemsProcessed(state.iterations() * kGraphics);
}
BENCHMARK(CanvasUpdateOf1000DirtyGraphics);

// The same 1,000 quads filled into one vertex helper and one mesh.
void VertexHelperFillOf1000Quads(benchmark::State& state)
{
    // Called for its effect only: the runtime and device must be up and current before managed
    // objects are made.
    World();
    auto* vh = ro2ded::New<DazazEngine::UI::VertexHelper>();
    ro2ded::GCHandleNew(vh, false);
    DazazEngine::Mesh* mesh = Graphic::get_workerMesh();
    const Color32 white{255, 255, 255, 255};
    for (auto _ : state)
    {
        // Without this the vertices of earlier passes would stay, and the second pass would start
        // at vertex 4,000, not 0.
        vh->Clear();
        for (int i = 0; i < kGraphics; ++i)
        {
            // Read before the quad's four vertices are added, so it is the index of the first of
            // them: 0 for quad 0, 12 for quad 3.
            const int base = vh->get_currentVertCount();
            // A grid of 40 columns and 25 rows with a pitch of 20. Quad 85 is in column 5 of row
            // 2, so x = 100 and y = 40; the 16-unit quads leave gaps of 4.
            const float x = float(i % 40) * 20.0f, y = float(i / 40) * 20.0f;
            vh->AddVert(Vector3{x, y, 0}, white, Vector2{0, 0});
            vh->AddVert(Vector3{x, y + 16, 0}, white, Vector2{0, 1});
            vh->AddVert(Vector3{x + 16, y + 16, 0}, white, Vector2{1, 1});
            vh->AddVert(Vector3{x + 16, y, 0}, white, Vector2{1, 0});
            // The corners run round the quad, so the two triangles share the diagonal from base to
            // base + 2. For base 4 they are 4, 5, 6 and 6, 7, 4, both with the same winding.
            vh->AddTriangle(base, base + 1, base + 2);
            vh->AddTriangle(base + 2, base + 3, base);
        }
        // One mesh fill for all 1,000 quads, where the canvas row hands over a mesh per graphic.
        // That difference is part of what the ratio shows.
        vh->FillMesh(mesh);
    }
    state.SetItemsProcessed(state.iterations() * kGraphics);
}
BENCHMARK(VertexHelperFillOf1000Quads);
} // namespace canvas_update_bench
