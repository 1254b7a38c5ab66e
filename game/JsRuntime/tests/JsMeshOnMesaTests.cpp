// Script code drawing through the generated binding: a mesh, the game objects
// with their filter, renderer and camera are all made by the script; the
// player loop renders them on the real OpenGL ES device and the presented
// frame shows the mesh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/PlayerFramesOnMesa.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/Font.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/SampleShaderSource.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptWorld.h"

namespace js_mesh_on_mesa_tests
{
const int kSize = 32;

void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsMeshOnMesa : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        for (Object* object : owned)
            Object::Delete(object);
        JsRuntime::Shutdown();
        world.Stop();
        mesa_frame_test::StopFrameDevice(true);
    }

    // The engine object behind the managed object a script global names.
    template <typename Native, typename Managed> static Native* NativeOfGlobal(const char* name)
    {
        JsNativeApi::GetProperty(0, System::String::New(name));
        auto* managed = ro2ded::As<Managed>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3)));
        return managed != nullptr ? static_cast<Native*>(GetCachedNativePtr(managed)) : nullptr;
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }

    // The next frame the player loop presents, drawn with no error: its
    // centre and its corner pixel.
    static void ExpectFrame(mesa_frame_test::PlayerFrames& frames, const UInt8 (&centre)[3], const UInt8 (&corner)[3])
    {
        LogCapture log;
        const std::vector<UInt8> shot = frames.Frame();
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
        ASSERT_EQ(size_t(kSize) * kSize * 4, shot.size());
        mesa_rendering::ExpectPixelNear(shot, kSize, kSize / 2, kSize / 2, centre[0], centre[1], centre[2]);
        mesa_rendering::ExpectPixelNear(shot, kSize, 0, 0, corner[0], corner[1], corner[2]);
    }

    // A font a script made from a system font, with its glyph texture and
    // material: deleted while the device that holds the texture runs.
    void OwnFont(const char* name)
    {
        auto* font = NativeOfGlobal<TextRendering::Font, DazazEngine::Font>(name);
        ASSERT_NE(nullptr, font);
        for (Object* part : {static_cast<Object*>(font->GetTexture().Get()),
                             static_cast<Object*>(font->GetDefaultMaterial().Get()), static_cast<Object*>(font)})
            if (part != nullptr)
                owned.push_back(part);
    }

    ScriptWorld world;
    GfxDeviceGLES* gles = nullptr;
    std::vector<Object*> owned;
    mesa_rendering::TempFilePath file{"dazaz-js-mesh"};
};

TEST_F(JsMeshOnMesa, ScriptMadeMeshRendererAndCameraAreDrawnByThePlayerLoop)
{
    Shader* shader = nullptr;
    Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f), &shader, &material));
    owned = {material, shader};
    // The material reaches the script as a loaded asset would.
    const int32_t materialId =
        JsRuntime::CreateJsObjectFor(2, static_cast<System::Object*>(GetScriptingWrapper(material)));
    ASSERT_EQ(1, JsNativeApi::SetProperty(0, System::String::New("flatMaterial"), materialId));

    ASSERT_TRUE(Eval("var m = new DazazEngine.Mesh();"
                     "m.vertices = [{x: -0.5, y: -0.5, z: 0}, {x: 0.5, y: -0.5, z: 0}, {x: 0.5, y: 0.5, z: 0},"
                     " {x: -0.5, y: 0.5, z: 0}];"
                     "m.triangles = [0, 1, 2, 0, 2, 3];"
                     "var quad = new DazazEngine.GameObject('Quad');"
                     "quad.transform.position = {x: 0, y: 0, z: 5};"
                     "var filter = ScriptComponentApi.AddComponent(quad, 'DazazEngine.MeshFilter');"
                     "filter.sharedMesh = m;"
                     "var renderer = ScriptComponentApi.AddComponent(quad, 'DazazEngine.MeshRenderer');"
                     "renderer.sharedMaterial = flatMaterial;"
                     "var eye = new DazazEngine.GameObject('Main Camera');"
                     "var cam = ScriptComponentApi.AddComponent(eye, 'DazazEngine.Camera');"
                     "cam.clearFlags = 2;"
                     "cam.backgroundColor = new DazazEngine.Color(0, 0, 1, 1);"));
    Mesh* mesh = NativeOfGlobal<Mesh, DazazEngine::Mesh>("m");
    ASSERT_NE(nullptr, mesh);
    owned.insert(owned.begin(), mesh);
    EXPECT_EQ(4u, mesh->GetVertexCount());
    EXPECT_EQ("true", js_script_eval::Text("filter.sharedMesh === m && DazazEngine.Camera.allCamerasCount == 1"));

    mesa_frame_test::PlayerFrames frames;
    ASSERT_NO_FATAL_FAILURE(ExpectFrame(frames, {255, 255, 0}, {0, 0, 255}));

    // The script turns the renderer off: the next frame shows only the
    // camera's background.
    ASSERT_TRUE(Eval("renderer.enabled = false;"));
    const std::vector<UInt8> hidden = frames.Frame();
    ASSERT_EQ(size_t(kSize) * kSize * 4, hidden.size());
    mesa_rendering::ExpectPixelNear(hidden, kSize, kSize / 2, kSize / 2, 0, 0, 255);
}
} // namespace js_mesh_on_mesa_tests

namespace js_mesh_on_mesa_tests
{
// On the player's device, which runs no compute shaders, a compute buffer
// still gives back what a script set, into the script's own array, at every
// size a script may use.
TEST_F(JsMeshOnMesa, AComputeBufferGivesAScriptBackWhatItSet)
{
    LogCapture log;
    for (const int count : {8, 1000, 1000000})
    {
        SCOPED_TRACE(count);
        const std::string n = std::to_string(count);
        EXPECT_EQ("0," + n + ",true",
                  js_script_eval::Text("(function(){ var b = new DazazEngine.ComputeBuffer(" + n +
                                       ", 4);"
                                       " var set = [], got = [];"
                                       " for (var i = 0; i < " +
                                       n +
                                       "; ++i) { set.push(i * 0.5 + 1); got.push(9); }"
                                       " b.SetData(set); var before = b.GetData(got);"
                                       " var same = got.every(function (v, i) { return v === set[i]; });"
                                       " b.Release(); return [before === undefined ? 0 : 1, got.length, same]; })()"));
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages.front().text;
}
} // namespace js_mesh_on_mesa_tests

namespace js_mesh_on_mesa_tests
{
// The listing names every installed family, also when a font's lookup made
// the system font map first; a name a lookup did not find is not listed.
TEST_F(JsMeshOnMesa, InstalledFontNamesListEveryFamilyAfterALookup)
{
    ASSERT_TRUE(Eval("var f = DazazEngine.Font.CreateDynamicFontFromOSFont(['No Such Face Qx', 'DejaVu Sans'], 16);"
                     "f.RequestCharactersInTexture('abc', 16);"
                     "var names = DazazEngine.Font.GetOSInstalledFontNames();"
                     "function has(n) { return names.indexOf(n) >= 0; }"));
    OwnFont("f");
    EXPECT_EQ("true,true,true,true,false",
              js_script_eval::Text("[has('DejaVu Sans'), has('DejaVu Sans Bold'), has('DejaVu Serif'),"
                                   " has('DejaVu Sans Mono'), has('No Such Face Qx')]"));
}

// A text mesh given a system font draws that font's glyphs once a script
// gives its renderer the font's material, which holds the font's own glyph
// texture (the player's font shader over it, as the built-in resources give
// it); and a script can give a font another material.
TEST_F(JsMeshOnMesa, ATextMeshDrawsASystemFontWithTheFontsMaterial)
{
    Shader* fontShader = sample_shader_source::LoadSampleShaderFile(DAZAZ_SAMPLE_FOLDER, "Font.shader", file.path());
    ASSERT_NE(nullptr, fontShader);
    owned.push_back(fontShader);
    ASSERT_TRUE(Eval("var f = DazazEngine.Font.CreateDynamicFontFromOSFont('DejaVu Sans', 64);"));
    NativeOfGlobal<TextRendering::Font, DazazEngine::Font>("f")->GetDefaultMaterial()->SetShader(fontShader);
    ASSERT_TRUE(Eval("var label = new DazazEngine.GameObject('Label');"
                     "label.transform.position = {x: 0, y: 0, z: 5};"
                     "var r = ScriptComponentApi.AddComponent(label, 'DazazEngine.MeshRenderer');"
                     "var tm = ScriptComponentApi.AddComponent(label, 'DazazEngine.TextMesh');"
                     "tm.font = f; tm.fontSize = 64; tm.characterSize = 0.5; tm.anchor = 4;"
                     "tm.color = new DazazEngine.Color(1, 1, 1, 1); tm.text = '\\u2588';"
                     "var own = f.material; r.material = own;"
                     "var eye = new DazazEngine.GameObject('Main Camera');"
                     "var cam = ScriptComponentApi.AddComponent(eye, 'DazazEngine.Camera');"
                     "cam.clearFlags = 2; cam.backgroundColor = new DazazEngine.Color(0, 0, 0, 1);"));
    OwnFont("f");
    EXPECT_EQ("true", js_script_eval::Text("own !== null && r.sharedMaterial === own"));
    // The full block glyph covers the centre; the corners show the camera's
    // black.
    mesa_frame_test::PlayerFrames frames;
    frames.Frame();
    ASSERT_NO_FATAL_FAILURE(ExpectFrame(frames, {255, 255, 255}, {0, 0, 0}));

    ASSERT_TRUE(Eval("var other = new DazazEngine.Material(own); f.material = other;"));
    owned.push_back(NativeOfGlobal<Material, DazazEngine::Material>("other"));
    EXPECT_EQ("true", js_script_eval::Text("f.material === other"));
}
} // namespace js_mesh_on_mesa_tests
