// 200 UI text labels of 20 characters rebuilt in one canvas update (layout
// by the text generator, glyph quads snapped into the shared vertex helper,
// the mesh handed to each canvas renderer) against the generator's populate
// of the same strings alone, in the same run so the results read as a ratio.
// Both alternate between two strings, so every pass really lays out.
//   ./build/bench/bench_textbindings --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/UI/Text.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/SceneWorld.h"

namespace ui_text_rebuild_bench
{
// Both rows multiply their pass count by this, so both report labels per second and can be divided
// by one another. The label positions are also built around this count.
constexpr int kLabels = 200;

// Offers the scripting manager a list of one image: index 0 opens the engine assembly and other
// indices give null. The UI assembly is not in this list; World opens it by name.
class BenchAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};

// The runtime, an overlay canvas of 200 labels over a static test font and
// a recording device, made once.
struct World
{
    // Held by value while its address goes to SetGfxDevice, so the World must stay alive for as
    // long as that device is in use.
    FakeGfxDevice device;
    GameObjectFactory objects;
    std::unique_ptr<TestFont> font;
    std::vector<DazazEngine::UI::Text*> labels;
    System::String* strings[2] = {nullptr, nullptr};

    // The order matters: the runtime starts before assemblies are opened, and the manager is set
    // before the tables are rebuilt because the rebuild goes through GetScriptingManager. The
    // device is in place before the canvas and labels exist.
    World()
    {
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"bench_textbindings"};
        InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        ro2ded::OpenAssembly("DazazEngine.dll");
        ro2ded::OpenAssembly("DazazEngine.UI.dll");
        StartObjectWorld([](TypeRegistry&) {});
        SetScriptingManager(new BenchAssemblyManager());
        GetScriptingManager()->RebuildNativeTypeTables();
        ResetGraphicsCaps();
        SetGfxDevice(&device);
        font.reset(new TestFont());
        // Both strings are 20 characters long with two spaces each, so switching between them
        // changes the glyphs but not the amount of text to lay out.
        strings[0] = System::String::New("Twenty characters ok");
        strings[1] = System::String::New("Another twenty chars");
        DazazEngine::UI::CanvasUpdateRegistry::get_instance();
        GameObject* canvasObject = objects.Make("canvas", false, false);
        // Must be the first component added: the label loop fetches the canvas transform as
        // component 0 and casts it without a check.
        canvasObject->AddComponentInternal(CreateObject<UI::RectTransform>());
        UI::Canvas* canvas = CreateObject<UI::Canvas>();
        canvasObject->AddComponentInternal(canvas);
        canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
        canvasObject->Activate();
        auto* managedFont = static_cast<DazazEngine::Font*>(GetScriptingWrapper(font->font));
        for (int i = 0; i < kLabels; ++i)
        {
            GameObject* go = objects.Make("label", false, false);
            auto* rect = CreateObject<UI::RectTransform>();
            go->AddComponentInternal(rect);
            // Parented before activation, so the label is already under the canvas when it becomes
            // active.
            rect->SetParent(static_cast<Transform*>(canvasObject->GetComponentPtrAtIndex(0)), false);
            go->Activate();
            auto* managedRect = static_cast<DazazEngine::RectTransform*>(GetScriptingWrapper(rect));
            managedRect->set_sizeDelta(DazazEngine::Vector2{200, 20});
            // The step of 20 equals the label height, so neighbours do not overlap: label 0 has y
            // = -2000 and label 199 has y = 1980.
            managedRect->TransformSetLocalPosition(DazazEngine::Vector3{0, float(i * 20 - 2000), 0});
            auto* text = ro2ded::As<DazazEngine::UI::Text>(static_cast<System::Object*>(
                AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<DazazEngine::UI::Text>()))));
            text->set_font(managedFont);
            text->set_text(strings[0]);
            labels.push_back(text);
        }
        // Runs a first canvas update during set-up, so the initial build of the labels is not
        // timed. They now hold strings[0].
        DazazEngine::Canvas::SendWillRenderCanvases();
    }
};

// Made on the first call and shared by both rows. It is never deleted, which keeps the device,
// font and labels valid until the process ends.
World& GetWorld()
{
    static World* world = new World();
    return *world;
}

void BM_UITextRebuild200(benchmark::State& state)
{
    World& world = GetWorld();
    int pass = 0;
    for (auto _ : state)
    {
        // The increment comes first, so pass 1 picks strings[1], pass 2 strings[0], and so on.
        // Starting at strings[1] matters because set-up left the labels on strings[0], and an
        // equal text would leave nothing to lay out again.
        System::String* text = world.strings[++pass & 1];
        for (DazazEngine::UI::Text* label : world.labels)
            label->set_text(text);
        // The text changes above and this update are timed together, so a pass covers marking the
        // labels as well as rebuilding them.
        DazazEngine::Canvas::SendWillRenderCanvases();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLabels);
}
BENCHMARK(BM_UITextRebuild200);

void BM_TextGeneratorPopulate200(benchmark::State& state)
{
    World& world = GetWorld();
    std::vector<DazazEngine::TextGenerator*> generators;
    std::vector<DazazEngine::TextGenerationSettings> settings;
    for (DazazEngine::UI::Text* label : world.labels)
    {
        // One generator per label, kept across passes, so each sees the same alternation of
        // strings as its label does in the other row.
        generators.push_back(ro2ded::New<DazazEngine::TextGenerator>());
        const DazazEngine::Rect r = label->get_rectTransform()->get_rect();
        // Settings come from the label's own rect, so this row lays out to the same extents as the
        // canvas row. They are gathered before the loop and add nothing to the measured time.
        settings.push_back(label->GetGenerationSettings(DazazEngine::Vector2{r.m_Width, r.m_Height}));
    }
    int pass = 0;
    for (auto _ : state)
    {
        System::String* text = world.strings[++pass & 1];
        for (size_t i = 0; i < generators.size(); ++i)
            benchmark::DoNotOptimize(generators[i]->TextGeneratorPopulate(text, settings[i]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLabels);
}
BENCHMARK(BM_TextGeneratorPopulate200);
} // namespace ui_text_rebuild_bench
