// Script code building a mesh through the generated binding: the calls reach
// the engine mesh through the managed Mesh.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/Mesh.h"
#include "tests/support/ScriptWorld.h"

namespace js_mesh_binding_tests
{
// The assertion returns only from this callback: a false value marks the test as failed, while the
// code that called it carries on.
void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsMeshBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        // The world and the device are in place before the script runtime starts, since the
        // script's first mesh call already needs both.
        world.Start();
        SetGfxDevice(&device);
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    void TearDown() override
    {
        // The script runtime goes down first, while the world and the device it worked with still
        // stand. The device pointer is cleared last, before the fixture's own device member is
        // destroyed.
        JsRuntime::Shutdown();
        world.Stop();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
    FakeGfxDevice device;
};

TEST_F(JsMeshBindingTest, ScriptBuiltMeshReachesTheEngineMesh)
{
    ASSERT_TRUE(Eval("var m = new DazazEngine.Mesh();"
                     "m.vertices = [{x: -1, y: -1, z: 0}, {x: 1, y: -1, z: 0}, {x: 0, y: 2, z: 0}];"
                     "m.triangles = [0, 1, 2];"));
    // Three vertices and one triangle of three indices, with no submesh set by the script, read
    // back as 3, 3 and the single submesh a mesh starts with.
    EXPECT_EQ("3,3,1,true", Text("[m.vertexCount, m.triangles.length, m.subMeshCount, m.isReadable].join(',')"));
    EXPECT_EQ("2", Text("m.vertices[2].y"));

    // Fetches the script global m; GetObjectId(3) on the next line reads the id of what this call
    // fetched, so the two stay together.
    JsNativeApi::GetProperty(0, System::String::New("m"));
    auto* managed = ro2ded::As<DazazEngine::Mesh>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3)));
    ASSERT_NE(nullptr, managed);
    Mesh* native = static_cast<Mesh*>(GetCachedNativePtr(managed));
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(3u, native->GetVertexCount());
    EXPECT_EQ(3u, native->GetSubMesh(0).indexCount);
    // The test deletes the engine mesh itself, while the world still runs.
    Object::Delete(native);
}
} // namespace js_mesh_binding_tests
