// One layout pass plus one repaint pass of GUI code with 100 buttons and 100
// labels (each drawing its style's background, 200 textured quads) against
// drawing the same 200 quads straight through the immediate-mode texture
// call, in the same run on the recording device. Both report passes per
// second (items), so the ratio reads directly (direct / GUI).
//
// The same for managed automatic layout: 500 buttons and labels in 10
// vertical groups inside a horizontal one (500 textured quads), against the
// same 500 rectangles placed by a plain loop and drawn by the same native
// controls.
//   ./build/bench/bench_imgui --benchmark_filter=Layout --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Immediate/DrawGUITexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUILayoutUtility.h"
#include "managed/engine/GUIStyleState.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/RecordingShaderWorld.h"
#include "tests/support/SettableScreen.h"

namespace imgui_bench
{
// Compares GUI code with plainer ways of drawing the same quads, at two levels. Fixture sets up
// the recording device, a texture and two native styles, and runs either a GUI pass or direct
// texture draws. LayoutFixture reuses that device and texture, starts the managed runtime, and
// places its controls either by managed layout or by arithmetic. The GUI variants run a layout
// pass and then a repaint pass per iteration. All benchmarks read the device's committed list and
// then clear it, because the fixtures share that device.
const int kRows = 100;

struct Fixture
{
    Fixture()
    {
        device = StartRecordingShaderWorld();
        // The mapper offers one parsed shader under the name the GUI drawing code uses. It is
        // installed as a manager before GetGUIBlendMaterial is called at the end of the
        // constructor.
        ScriptMapper* mapper = CreateObject<ScriptMapper>();
        const char* name = "Hidden/Internal-GUITextureClip";
        mapper->m_Shaders.Add(
            PPtr<Shader>(shader_form_test::NewParsedShader(shader_form_test::NumberedPassesForm(name, 1))), name);
        // Runs after the Add, so that the index takes in the new entry.
        mapper->m_Shaders.RebuildNameIndex();
        GetManagerTable().managers[kScriptMapper] = mapper;
        texture = CreateObject<Texture2D>();
        texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0);
        button.m_Normal.m_Background = texture;
        // The 4-pixel border matches the four 4s passed for buttons in DirectPass; the label keeps
        // its default border, matched there by zeros.
        button.m_Border = RectOffset{4, 4, 4, 4};
        label.m_Normal.m_Background = texture;
        material = GetGUIBlendMaterial();
    }

    // Runs the same 200 controls for either event type. The begin and end calls nest, with the
    // clip stack outermost, and the event type is set first because the clip stack is handed that
    // event.
    void GUIPass(int type)
    {
        state.event.type = type;
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        BeginObjectGUI(state, &ids);
        // Rows are 22 apart and 20 high, leaving a gap of 2; the last one starts at y = 99 * 22 =
        // 2178.
        for (int i = 0; i < kRows; ++i)
        {
            DoButton(state, Rectf(10, float(i) * 22.0f, 100, 20), content, button);
            DoLabel(state, Rectf(120, float(i) * 22.0f, 100, 20), content, label);
        }
        EndObjectGUI(state);
        state.clipStack.EndGUIPass(state.event);
    }
    // Draws the rectangles of GUIPass with the same texture and borders, but with no events, ids
    // or clip stack.
    void DirectPass()
    {
        const ColorRGBA32 white(255, 255, 255, 255);
        for (int i = 0; i < kRows; ++i)
        {
            DrawGUITexture(Rectf(10, float(i) * 22.0f, 100, 20), texture, 4, 4, 4, 4, white, material, -1);
            DrawGUITexture(Rectf(120, float(i) * 22.0f, 100, 20), texture, 0, 0, 0, 0, white, material, -1);
        }
    }

    shader_form_test::RecordingShaderDevice* device = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;
    GUIStyle button, label;
    GUIContent content;
    GUIDisplayState state;
    // Kept between passes, so layout and repaint work with the same id list.
    GUIControlIDList ids;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_GUILayoutAndRepaint(benchmark::State& state)
{
    Fixture& f = GetFixture();
    double quads = 0;
    for (auto _ : state)
    {
        f.GUIPass(kGUILayout);
        f.GUIPass(kGUIRepaint);
        // Read before the clear, so the counter holds what the last iteration committed. Equal
        // counters in the paired benchmarks show that they drew the same amount.
        quads = double(f.device->VBO().committed.size());
        // The recording device keeps every chunk: both runs drop them alike.
        f.device->VBO().committed.clear();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["quads"] = quads;
}
BENCHMARK(BM_GUILayoutAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_DirectQuads(benchmark::State& state)
{
    Fixture& f = GetFixture();
    double quads = 0;
    for (auto _ : state)
    {
        // One pass is enough here, as direct drawing has no layout step.
        f.DirectPass();
        quads = double(f.device->VBO().committed.size());
        f.device->VBO().committed.clear();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["quads"] = quads;
}
BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMicrosecond);

// 10 groups of 25 rows with a button and a label each make the 500 controls.
const int kGroups = 10;
const int kRowsPerGroup = 25;

// Managed counterpart of Fixture. If the runtime doesn't start, started stays false and the style
// and content pointers stay null, so RunLayout checks the flag before it runs a pass.
struct LayoutFixture
{
    LayoutFixture()
    {
        // Comes first because it starts the recording world whose device and texture are borrowed
        // here.
        Fixture& world = GetFixture();
        device = world.device;
        texture = world.texture;
        GetInitCleanupRegistry().RunInitializers();
        const char* argv[] = {"bench_imgui"};
        started = InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        if (!started)
            return;
        ro2ded::OpenAssembly("DazazEngine.dll");
        DazazEngine::Event::Internal_MakeMasterEventCurrent(0);
        DazazEngine::GUI::EnsureStatics();
        button = ro2ded::New<DazazEngine::GUIStyle>();
        label = ro2ded::New<DazazEngine::GUIStyle>();
        content = ro2ded::New<DazazEngine::GUIContent>();
        // Fixed sizes: the layout measures no text.
        for (DazazEngine::GUIStyle* style : {button, label})
        {
            ::GUIStyle& native = Native(style);
            native.m_Normal.m_Background = texture;
            // The same 100 x 20 that PlainPass uses for its rectangles, so both variants draw
            // controls of equal size.
            native.m_FixedWidth = 100;
            native.m_FixedHeight = 20;
        }
        Native(button).m_Border = RectOffset{4, 4, 4, 4};
    }

    // Returns the engine style behind a managed one by reference, so changes made through it apply
    // to the managed style as well.
    static ::GUIStyle& Native(DazazEngine::GUIStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr.m_value); }

    // Must be paired with EndPass, which undoes these steps in reverse order. guiDepth is 1 only
    // between the two.
    void BeginPass(int type)
    {
        state().event.type = type;
        state().guiDepth = 1;
        state().clipStack.BeginGUIPass(state().event, 1.0f);
        BeginObjectGUI(state(), &ids);
    }
    void EndPass()
    {
        EndObjectGUI(state());
        state().clipStack.EndGUIPass(state().event);
        state().guiDepth = 0;
    }
    // Uses the display state from GetGUIDisplayState rather than one owned by the fixture, unlike
    // Fixture::state.
    static GUIDisplayState& state() { return GetGUIDisplayState(0); }

    // Both event types must issue the same groups and controls in the same order, because
    // immediate-mode layout matches the entries of the repaint pass to those of the layout pass by
    // position in the sequence.
    void LayoutPass(int type)
    {
        using DazazEngine::GUILayout;
        BeginPass(type);
        DazazEngine::GUILayoutUtility::Begin(1);
        GUILayout::BeginHorizontal(nullptr);
        for (int g = 0; g < kGroups; ++g)
        {
            GUILayout::BeginVertical(nullptr);
            for (int i = 0; i < kRowsPerGroup; ++i)
            {
                GUILayout::Button(content, button, nullptr);
                GUILayout::Label(content, label, nullptr);
            }
            GUILayout::EndVertical();
        }
        GUILayout::EndHorizontal();
        // Sizes and positions are computed once the groups are closed, and only in the layout
        // pass; repaint uses the stored result.
        if (type == kGUILayout)
            DazazEngine::GUILayoutUtility::Layout();
        DazazEngine::GUILayoutUtility::SelectIDList(1, false);
        EndPass();
    }
    void PlainPass(int type)
    {
        BeginPass(type);
        ::GUIContent plain;
        for (int g = 0; g < kGroups; ++g)
            for (int i = 0; i < kRowsPerGroup; ++i)
            {
                // Each group is a column 100 wide and each row takes 40, the button above its
                // label. Group 3, row 2 puts the button at (300, 80) and the label at (300, 100).
                const float x = float(g) * 100.0f, y = float(i) * 40.0f;
                DoButton(state(), Rectf(x, y, 100, 20), plain, Native(button));
                DoLabel(state(), Rectf(x, y + 20.0f, 100, 20), plain, Native(label));
            }
        EndPass();
    }

    shader_form_test::RecordingShaderDevice* device = nullptr;
    Texture2D* texture = nullptr;
    // Large enough for the whole grid, which spans 10 * 100 by 25 * 40, or 1000 x 1000.
    SettableScreen screen{1280, 1200};
    bool started = false;
    // Kept in static data, which the collector scans.
    DazazEngine::GUIStyle* button = nullptr;
    DazazEngine::GUIStyle* label = nullptr;
    DazazEngine::GUIContent* content = nullptr;
    GUIControlIDList ids;
};

LayoutFixture& GetLayoutFixture()
{
    // Static storage matters here: on the heap, the managed pointers inside would lie outside the
    // static data that the collector scans.
    static LayoutFixture fixture;
    return fixture;
}

// Shared loop for both variants, so that the passes, the clearing and the counters are the same
// and only the placement of the controls differs.
template <typename Pass> void RunLayout(benchmark::State& state, Pass pass)
{
    LayoutFixture& f = GetLayoutFixture();
    if (!f.started)
    {
        state.SkipWithError("the managed runtime did not start");
        return;
    }
    double quads = 0;
    for (auto _ : state)
    {
        // Layout has to precede repaint, which draws with the positions found by the layout pass.
        pass(f, kGUILayout);
        pass(f, kGUIRepaint);
        quads = double(f.device->VBO().committed.size());
        // The recording device keeps every chunk: both runs drop them alike.
        f.device->VBO().committed.clear();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["quads"] = quads;
}

void BM_GUILayoutPassOf500(benchmark::State& state)
{
    RunLayout(state, [](LayoutFixture& f, int type) { f.LayoutPass(type); });
}
BENCHMARK(BM_GUILayoutPassOf500)->Unit(benchmark::kMicrosecond);

void BM_PlainLayoutPassOf500(benchmark::State& state)
{
    RunLayout(state, [](LayoutFixture& f, int type) { f.PlainPass(type); });
}
BENCHMARK(BM_PlainLayoutPassOf500)->Unit(benchmark::kMicrosecond);
} // namespace imgui_bench
