// A camera over a scene of mesh renderers, on the real OpenGL ES device:
// culling keeps exactly the renderers inside the frustum. Each of the six
// planes has one renderer just outside it and one just inside.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace camera_culling_on_mesa_tests
{
// Both scenes place renderers around a camera at the origin looking down +z:
// fov 60, aspect 1, near 0.3, far 100. At z = 10 the kSide planes are
// tan(30) * 10 ~ 5.77 away.
const float kSide = std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f;
struct Case
{
    const char* name;
    Vector3f position;
    bool visible;
};

// The renderer world's objects over the Mesa device in place of the fake.
class CameraCullingOnMesa : public renderer_test::RendererWorldTest
{
protected:
    void SetUp() override
    {
        RendererWorldTest::SetUp();
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
        ResetGfxShellServices();
        ASSERT_NE(nullptr, InitializeGfxDevice(0));
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 64; };
        host.screenHeight = [] { return 64; };
    }
    void TearDown() override
    {
        scene_test::DeleteAllObjects();
        GetCameraHostServices() = CameraHostServices();
        DestroyGfxDevice();
        ResetGfxShellServices();
        ResetGraphicsCaps();
        SetGfxDevice(&device);
        RendererWorldTest::TearDown();
    }

    // A small triangle (about 0.2 across) at the position.
    MeshRenderer* Place(const std::string& name, const Vector3f& position)
    {
        if (mesh == nullptr)
        {
            mesh = CreateObject<Mesh>();
            const Vector3f corners[3] = {Vector3f(-0.1f, -0.1f, 0), Vector3f(0.1f, -0.1f, 0), Vector3f(0, 0.1f, 0.1f)};
            mesh->SetVertices(corners, 3);
            mesh->SetSubMeshCount(1);
            const UInt32 indices[3] = {0, 1, 2};
            EXPECT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles));
        }
        MeshRenderer* renderer = MakeRenderer(name.c_str(), mesh);
        renderer->GetGameObject().GetTransform()->SetPosition(position);
        return renderer;
    }

    // The camera the cases are placed around, on a game object of its own.
    static Camera* MakeCamera()
    {
        GameObject* eye = scene_test::MakeGameObject("Camera");
        Camera* camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        camera->SetFieldOfView(60.0f);
        return camera;
    }

    // The renderers the camera's culling keeps, over all culling lists.
    static std::vector<BaseRenderer*> Visible(Camera& camera)
    {
        CullResults results;
        camera.Cull(results, 0);
        EXPECT_TRUE(results.isValid);
        std::vector<BaseRenderer*> visible;
        for (int list = 0; list < kCullingListCount; ++list)
            for (int k = 0; k < results.visible.visibleCount[list]; ++k)
                visible.push_back(results.sceneInput.lists[list].nodes[results.visible.visible[list][k]].renderer);
        return visible;
    }

    Mesh* mesh = nullptr;
};

TEST_F(CameraCullingOnMesa, TheCameraKeepsExactlyTheRenderersInsideItsFrustum)
{
    Camera* camera = MakeCamera();
    const Case cases[] = {
        {"centre", Vector3f(0, 0, 10), true},
        {"inside left", Vector3f(-kSide + 0.5f, 0, 10), true},
        {"outside left", Vector3f(-kSide - 0.5f, 0, 10), false},
        {"inside right", Vector3f(kSide - 0.5f, 0, 10), true},
        {"outside right", Vector3f(kSide + 0.5f, 0, 10), false},
        {"inside bottom", Vector3f(0, -kSide + 0.5f, 10), true},
        {"outside bottom", Vector3f(0, -kSide - 0.5f, 10), false},
        {"inside top", Vector3f(0, kSide - 0.5f, 10), true},
        {"outside top", Vector3f(0, kSide + 0.5f, 10), false},
        {"inside near", Vector3f(0, 0, 0.6f), true},
        {"outside near", Vector3f(0, 0, 0.0f), false},
        {"inside far", Vector3f(0, 0, 99.5f), true},
        {"outside far", Vector3f(0, 0, 100.5f), false},
    };
    std::vector<MeshRenderer*> placed;
    for (const Case& c : cases)
    {
        placed.push_back(Place(c.name, c.position));
        ASSERT_TRUE(placed.back()->IsInScene()) << c.name;
    }

    const std::vector<BaseRenderer*> visible = Visible(*camera);
    EXPECT_EQ(7u, visible.size());
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(cases[i].visible, std::count(visible.begin(), visible.end(), placed[i]) == 1) << cases[i].name;
}
// The same frustum over a scene read back from a written level file: the
// camera, the mesh and the renderers are the loaded objects, woken as a load
// wakes them.
TEST_F(CameraCullingOnMesa, ACameraOfALoadedSceneKeepsExactlyTheRenderersInsideItsFrustum)
{
    // Loaded objects go before the manager that knows their file.
    struct PersistentScope
    {
        PersistentScope() { CreatePathNamePersistentManager(); }
        ~PersistentScope()
        {
            scene_test::DeleteAllObjects();
            CleanupPersistentManager();
        }
    } persistent;
    TempFolder folder;
    const std::string path = folder.path() + "/level0";

    const Case cases[] = {
        {"centre", Vector3f(0, 0, 10), true},
        {"outside left", Vector3f(-kSide - 0.5f, 0, 10), false},
        {"inside left", Vector3f(-kSide + 0.5f, 0, 10), true},
        {"outside right", Vector3f(kSide + 0.5f, 0, 10), false},
        {"outside bottom", Vector3f(0, -kSide - 0.5f, 10), false},
        {"outside top", Vector3f(0, kSide + 0.5f, 10), false},
        {"inside top", Vector3f(0, kSide - 0.5f, 10), true},
        {"outside near", Vector3f(0, 0, 0.0f), false},
        {"inside near", Vector3f(0, 0, 0.6f), true},
        {"outside far", Vector3f(0, 0, 100.5f), false},
        {"inside far", Vector3f(0, 0, 99.5f), true},
    };
    {
        // Written from runtime objects that are destroyed again afterwards.
        Camera* camera = MakeCamera();
        GameObject* eye = &camera->GetGameObject();
        std::vector<std::pair<SInt64, Object*>> stored{{1, eye}, {2, eye->GetTransform()}, {3, camera}};
        std::vector<GameObject*> made{eye};
        SInt64 local = 10;
        for (const Case& c : cases)
        {
            MeshRenderer* renderer = Place(c.name, c.position);
            GameObject& go = renderer->GetGameObject();
            stored.push_back({local, &go});
            stored.push_back({local + 1, go.GetTransform()});
            stored.push_back({local + 2, go.QueryComponent<MeshFilter>()});
            stored.push_back({local + 3, renderer});
            made.push_back(&go);
            local += 10;
        }
        stored.push_back({5, mesh});
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        for (GameObject* go : made)
            DestroyGameObjectHierarchy(*go);
        Object::Delete(mesh);
        mesh = nullptr;
    }

    std::vector<SInt64> locals{1, 2, 3, 5};
    for (size_t i = 0; i < std::size(cases); ++i)
        for (SInt64 k = 0; k < 4; ++k)
            locals.push_back(SInt64(10 * (i + 1)) + k);
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(locals.size(), loaded.size());
    Object* loadedCamera = loaded[2];
    ASSERT_TRUE(loadedCamera != nullptr && loadedCamera->Is<Camera>());
    Camera* camera = static_cast<Camera*>(loadedCamera);
    EXPECT_FLOAT_EQ(60.0f, camera->GetFieldOfView());
    std::vector<BaseRenderer*> placed;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        Object* object = loaded[4 + 4 * i + 3];
        ASSERT_TRUE(object != nullptr && object->Is<MeshRenderer>()) << cases[i].name;
        MeshRenderer* renderer = static_cast<MeshRenderer*>(object);
        ASSERT_TRUE(renderer->IsInScene()) << cases[i].name;
        placed.push_back(renderer);
    }

    const std::vector<BaseRenderer*> visible = Visible(*camera);
    EXPECT_EQ(5u, visible.size());
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(cases[i].visible, std::count(visible.begin(), visible.end(), placed[i]) == 1) << cases[i].name;
}
} // namespace camera_culling_on_mesa_tests
