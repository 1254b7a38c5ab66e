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
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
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
    LogCapture log;
    const std::vector<UInt8> shot = frames.Frame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    ASSERT_EQ(size_t(kSize) * kSize * 4, shot.size());
    mesa_rendering::ExpectPixelNear(shot, kSize, kSize / 2, kSize / 2, 255, 255, 0);
    mesa_rendering::ExpectPixelNear(shot, kSize, 0, 0, 0, 0, 255);

    // The script turns the renderer off: the next frame shows only the
    // camera's background.
    ASSERT_TRUE(Eval("renderer.enabled = false;"));
    const std::vector<UInt8> hidden = frames.Frame();
    ASSERT_EQ(size_t(kSize) * kSize * 4, hidden.size());
    mesa_rendering::ExpectPixelNear(hidden, kSize, kSize / 2, kSize / 2, 0, 0, 255);
}
} // namespace js_mesh_on_mesa_tests
