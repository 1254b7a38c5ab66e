// One layout pass plus one repaint pass of GUI code with 100 buttons and 100
// labels (each drawing its style's background, 200 textured quads) against
// drawing the same 200 quads straight through the immediate-mode texture
// call, in the same run on the recording device. Both report passes per
// second (items), so the ratio reads directly (direct / GUI).
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Immediate/DrawGUITexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "tests/support/RecordingShaderWorld.h"

namespace imgui_bench
{
const int kRows = 100;

struct Fixture
{
    Fixture()
    {
        device = StartRecordingShaderWorld();
        ScriptMapper* mapper = CreateObject<ScriptMapper>();
        const char* name = "Hidden/Internal-GUITextureClip";
        mapper->m_Shaders.Add(
            PPtr<Shader>(shader_form_test::NewParsedShader(shader_form_test::NumberedPassesForm(name, 1))), name);
        mapper->m_Shaders.RebuildNameIndex();
        GetManagerTable().managers[kScriptMapper] = mapper;
        texture = CreateObject<Texture2D>();
        texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, 0);
        button.m_Normal.m_Background = texture;
        button.m_Border = RectOffset{4, 4, 4, 4};
        label.m_Normal.m_Background = texture;
        material = GetGUIBlendMaterial();
    }

    void GUIPass(int type)
    {
        state.event.type = type;
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        BeginObjectGUI(state, &ids);
        for (int i = 0; i < kRows; ++i)
        {
            DoButton(state, Rectf(10, float(i) * 22.0f, 100, 20), content, button);
            DoLabel(state, Rectf(120, float(i) * 22.0f, 100, 20), content, label);
        }
        EndObjectGUI(state);
        state.clipStack.EndGUIPass(state.event);
    }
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
        f.DirectPass();
        quads = double(f.device->VBO().committed.size());
        f.device->VBO().committed.clear();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["quads"] = quads;
}
BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMicrosecond);
} // namespace imgui_bench
