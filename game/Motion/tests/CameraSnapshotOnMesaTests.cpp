// End to end on the real device: a first capture copies the scene camera,
// renders one frame into a new render texture over an opaque black clear,
// and the frame after puts that texture on the material. The texture read
// back holds the scene's two coloured quads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/Motion/CameraSnapshot.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassOf.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/ScriptWorld.h"

namespace camera_snapshot_on_mesa_tests
{
using DazazEngine::Camera;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

const int kScreen = 32;
const char* const kSourceTag = "SnapshotSource";

System::String* S(const char* text)
{
    return System::String::New(text);
}

// One flat colour; the texture property is the one the snapshot fills.
std::string FlatShader(const char* name, const char* colour)
{
    return std::string("Shader Tests/") + name + R"(
Property _MainTex 2D white
Pass FLAT
ZTest Always
ZWrite Off
Cull Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
void main()
{
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
out lowp vec4 result;
void main()
{
    result = vec4()" +
           colour + R"();
}
#endif
ENDGLSL
)";
}

class CameraSnapshotOnMesa : public MesaCameraSceneTest<kScreen>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamemotion_tests")); }
    void SetUp() override
    {
        MesaCameraSceneTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_Tags = CreateObject<TagManager>();
        m_Tags->Reset();
        SetManagerPtrInContext(kTagManager, m_Tags);
        m_Tags->RegisterDefaultTag(TagManager::kFirstUserTag, kSourceTag);
    }
    void TearDown() override
    {
        DazazEngine::RenderTexture::set_active(nullptr);
        DestroyAllScriptGameObjects();
        for (DazazEngine::Object* object : m_Made)
            if (DazazEngine::Object::ObjectToBool(object))
                DazazEngine::Object::DestroyImmediate(object, false);
        SetManagerPtrInContext(kTagManager, nullptr);
        ::Object::Delete(m_Tags);
        MesaCameraSceneTest::TearDown();
    }

    DazazEngine::Material* FlatMaterial(const char* name, const char* colour)
    {
        ::Material* m = ::Material::CreateMaterial(CompiledShader(FlatShader(name, colour), name), 0);
        m_Engine.push_back(m);
        return static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
    }

    // A 2-unit square in the xy plane centred at `centre`.
    void Quad(const char* name, Vector3 centre, DazazEngine::Material* material)
    {
        auto* mesh = ro2ded::New<DazazEngine::Mesh>();
        m_Made.push_back(mesh);
        auto* positions = System::ArrayOf<Vector3>::New(4);
        const Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (int32_t i = 0; i < 4; ++i)
            positions->At(i) = corners[i];
        mesh->MeshSetVertices(positions);
        auto* triangles = System::ArrayOf<int32_t>::New(6);
        const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (int32_t i = 0; i < 6; ++i)
            triangles->At(i) = indices[i];
        mesh->MeshSetTriangles(triangles);
        auto* go = ro2ded::New<GameObject>(S(name));
        go->get_transform()->TransformSetPosition(centre);
        go->AddComponent<DazazEngine::MeshFilter>()->set_sharedMesh(mesh);
        go->AddComponent<DazazEngine::MeshRenderer>()->set_sharedMaterial(material);
    }

    std::vector<DazazEngine::Object*> m_Made;
    TagManager* m_Tags = nullptr;
};

TEST_F(CameraSnapshotOnMesa, TheFirstCaptureRendersTheScenesColoursIntoTheSnapshot)
{
    // Red left of the view's centre, green right of it, five units ahead.
    Quad("red", Vector3{-1, 0, 5}, FlatMaterial("SnapshotRed", "1.0, 0.0, 0.0, 1.0"));
    Quad("green", Vector3{1, 0, 5}, FlatMaterial("SnapshotGreen", "0.0, 1.0, 0.0, 1.0"));
    // An untagged camera listed first is passed over.
    ro2ded::New<GameObject>(S("other camera"))->AddComponent<Camera>();
    auto* eye = ro2ded::New<GameObject>(S("scene camera"));
    eye->set_tag(S(kSourceTag));
    Camera* source = eye->AddComponent<Camera>();
    source->set_clearFlags(::Camera::kSolidColor);
    source->CameraSetBackgroundColor({0.0f, 0.0f, 1.0f, 1.0f});

    auto* owner = ro2ded::New<GameObject>(S("snapshot"));
    CameraSnapshot* snap =
        ro2ded::As<CameraSnapshot>(owner->GameObjectAddComponent(System::Type::Of<CameraSnapshot>()));
    auto* child = ro2ded::New<GameObject>(S(CameraSnapshot::kDisplayChildName));
    child->get_transform()->SetParent(snap->get_transform(), false);
    snap->display = ro2ded::New<GameObject>(S("display"));
    snap->material = FlatMaterial("SnapshotShown", "1.0, 1.0, 1.0, 1.0");
    snap->textureProperty = S("_MainTex");
    snap->cameraTag = S(kSourceTag);

    LogCapture log;
    snap->Capture();
    EXPECT_EQ(source, snap->sourceCamera);
    ASSERT_NE(nullptr, snap->captureCamera);
    ASSERT_NE(nullptr, snap->snapshot);
    EXPECT_EQ(source, snap->disabledCamera);
    EXPECT_FALSE(source->get_enabled());
    EXPECT_TRUE(snap->captureCamera->get_enabled());
    EXPECT_FALSE(snap->display->get_activeSelf());
    // A square screen: 1280 wide, as high; the display child takes that size.
    const int width = snap->snapshot->get_width();
    const int height = snap->snapshot->get_height();
    EXPECT_EQ(1280, width);
    EXPECT_EQ(1280, height);
    EXPECT_EQ(1280.0f, child->get_transform()->TransformGetLocalScale().x);
    EXPECT_EQ(2, snap->snapshot->get_filterMode());
    EXPECT_EQ(16, snap->snapshot->get_depth());
    EXPECT_EQ(0, snap->snapshot->get_format()); // set up anew, though the pool made it created

    // The capture frame: only the capture camera draws, into the snapshot.
    RenderCameras();
    DazazEngine::RenderTexture* texture = snap->snapshot;
    DazazEngine::RenderTexture::set_active(texture);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, width, height);
    DazazEngine::RenderTexture::set_active(nullptr);
    mesa_rendering::ExpectPixelNear(read, width, width * 3 / 10, height / 2, 255, 0, 0);
    mesa_rendering::ExpectPixelNear(read, width, width * 7 / 10, height / 2, 0, 255, 0);
    // The copy clears to opaque black, not the source camera's blue.
    mesa_rendering::ExpectPixelNear(read, width, 2, 2, 0, 0, 0);
    mesa_rendering::ExpectPixelNear(read, width, width / 2, height - 3, 0, 0, 0);

    // The frame after: the texture is shown and the scene is as it was.
    m_World.Frame();
    EXPECT_EQ(texture, snap->material->MaterialGetTexture(S("_MainTex")));
    EXPECT_TRUE(snap->display->get_activeSelf());
    EXPECT_TRUE(source->get_enabled());
    EXPECT_EQ(nullptr, snap->captureCamera);
    EXPECT_EQ(texture, snap->GetSnapshot());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // Restore takes the texture off the material and frees it.
    snap->Restore();
    EXPECT_EQ(nullptr, snap->snapshot);
    EXPECT_EQ(nullptr, snap->material->MaterialGetTexture(S("_MainTex")));
}

// The same scene with the device behind the device client, as the player's
// threading options put it: the client takes the device over and its worker
// destroys it.
class CameraThroughClientOnMesa : public CameraSnapshotOnMesa
{
protected:
    void SetUp() override
    {
        CameraSnapshotOnMesa::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        SetRealGfxDevice(device);
        wrapper->gl = realGL;
        wrapper = nullptr;
        SetGfxDevice(CreateGfxDeviceClient(device, false));
        device = nullptr;
    }
};

// A script rendering a camera by hand inside the caller's scissor: the
// camera draws its frame, and the caller gets its scissor back from the
// client's own record of it.
TEST_F(CameraThroughClientOnMesa, AScriptRenderDrawsAndGivesTheCallerItsScissorBack)
{
    Quad("red", Vector3{-1, 0, 5}, FlatMaterial("ClientRed", "1.0, 0.0, 0.0, 1.0"));
    auto* eye = ro2ded::New<GameObject>(S("eye"));
    Camera* camera = eye->AddComponent<Camera>();
    camera->set_clearFlags(::Camera::kSolidColor);
    camera->CameraSetBackgroundColor({0.0f, 0.0f, 1.0f, 1.0f});
    camera->set_enabled(false);

    GfxDevice& client = GetGfxDevice();
    ASSERT_NE(nullptr, dynamic_cast<GfxDeviceClient*>(&client));
    LogCapture log;
    client.BeginFrame();
    const GfxRect callers{0, 0, kScreen / 2, kScreen};
    client.SetScissorRect(callers);
    const ro2ded::MethodInfo* render = managed_member_table::FindMember(ro2ded::ClassOf<Camera>(), "Render");
    ASSERT_NE(nullptr, render);
    std::string raised;
    managed_member_table::Call(render, camera, &raised);
    EXPECT_EQ("", raised);
    EXPECT_TRUE(client.IsScissorEnabled());
    const GfxRect back = client.GetScissorRect();
    EXPECT_EQ(callers.x, back.x);
    EXPECT_EQ(callers.y, back.y);
    EXPECT_EQ(callers.width, back.width);
    EXPECT_EQ(callers.height, back.height);
    client.DisableScissor();
    std::vector<UInt8> shot(size_t(kScreen) * kScreen * 4);
    ASSERT_TRUE(client.CaptureScreenshot(0, 0, kScreen, kScreen, shot.data()));
    client.EndFrame();
    // Red left of the centre, the camera's blue in a corner.
    mesa_rendering::ExpectPixelNear(shot, kScreen, kScreen * 3 / 10, kScreen / 2, 255, 0, 0);
    mesa_rendering::ExpectPixelNear(shot, kScreen, 2, 2, 0, 0, 255);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace camera_snapshot_on_mesa_tests
