/*
 * Saves a small level with one mesh renderer, loads it as the first scene and checks what arrives
 * in the renderer scene. The fixture makes a temporary folder the current directory and sets up
 * the managers used for loading; WriteLevel then builds the objects, stores them there and
 * destroys them. What the test finds afterwards can therefore only come from the file.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "tests/support/TempFolder.h"

namespace renderer_scene_load_tests
{
class RendererSceneLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        scene_test::SetUpSceneWorld();
        m_Dir = m_Folder.path();
        m_PreviousDirectory = GetFileSystem().SetCurrentDirectory(m_Dir.c_str());
        SetBuildSceneList(&m_List);
        CreatePathNamePersistentManager();
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        // Objects are deleted while the scene manager, the persistent manager and the graphics
        // device are still in place. m_Folder is a member and outlives this call, so the current
        // directory is changed back before its destructor runs.
        scene_test::DeleteAllObjects();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        SetBuildSceneList(nullptr);
        GetFileSystem().SetCurrentDirectory(m_PreviousDirectory.c_str());
        DestroyMeshVertexFormatManager();
        scene_test::TearDownSceneWorld();
        SetGfxDevice(nullptr);
    }

    // level0: "Box" at (0, 5, 0) with a mesh filter, a mesh renderer (cast
    // shadows 2, two material slots) and the mesh itself.
    bool WriteLevel()
    {
        GameObject* go = scene_test::MakeGameObject("Box");
        go->GetTransform()->SetLocalPosition(Vector3f(0, 5, 0));
        Mesh* mesh = CreateObject<Mesh>();
        const Vector3f positions[3] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 2)};
        mesh->SetVertices(positions, 3);
        const UInt32 indices[3] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles));
        MeshFilter* filter = CreateObject<MeshFilter>();
        go->AddComponentInternal(filter);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        renderer->SetMaterialCount(2);
        renderer->SetShadowCastingMode(2);
        filter->SetSharedMesh(mesh);
        const std::vector<std::pair<SInt64, Object*>> stored = {
            {1, go}, {2, go->GetTransform()}, {3, filter}, {4, renderer}, {5, mesh}};
        bool written = false;
        {
            // The inner scope ends the identifier mapping before the objects it lists are
            // destroyed.
            ScopedLocalIdentifiers identifiers(stored);
            SerializedFileWriter writer;
            for (const auto& entry : stored)
                writer.AddObject(entry.first, *entry.second);
            written = writer.WriteToFile((m_Dir + "/level0").c_str());
        }
        DestroyGameObjectHierarchy(*go);
        // The mesh is not a component of Box, so destroying the hierarchy does not cover it.
        Object::Delete(mesh);
        return written;
    }

    FakeGfxDevice device;
    scene_test::TestSceneList m_List{{"Assets/Scenes/Main.dazaz"}};
    TempFolder m_Folder{"dazaz-renderers"};
    std::string m_Dir;
    core::string m_PreviousDirectory;
};

TEST_F(RendererSceneLoadTest, LoadedMeshRendererEntersTheSceneWithItsMeshAndBounds)
{
    ASSERT_TRUE(WriteLevel());
    // No node may be left over from WriteLevel, or the count of 1 below would not prove a load.
    ASSERT_EQ(0, GetRendererScene()->GetNodeCount());
    EXPECT_EQ(nullptr, LoadFirstScene(false));

    RendererScene& scene = *GetRendererScene();
    ASSERT_EQ(1, scene.GetNodeCount());
    MeshRenderer* renderer = static_cast<MeshRenderer*>(static_cast<Renderer*>(scene.GetNodes()[0].renderer));
    ASSERT_NE(nullptr, renderer->GetCachedMesh());
    EXPECT_STREQ("Box", renderer->GetGameObject().GetName());
    EXPECT_EQ(2, renderer->GetShadowCastingMode());
    EXPECT_EQ(2, renderer->GetMaterialCount());
    // The top two bits of a node's flags hold the shadow casting mode.
    EXPECT_EQ(2u, scene.GetNodes()[0].flags >> 30);

    // The frame step before rendering places the bounds.
    PrepareCamerasForRendering();
    // The mesh spans x -1..1, y -1..1 and z 0..2, so its local centre is (0, 0, 1) with an extent
    // of 1 on each axis. Moved by (0, 5, 0), the centre becomes (0, 5, 1).
    const AABB& bounds = scene.GetBounds()[0];
    EXPECT_NEAR(5.0f, bounds.m_Center.y, 1e-5f);
    EXPECT_NEAR(1.0f, bounds.m_Center.z, 1e-5f);
    EXPECT_NEAR(1.0f, bounds.m_Extent.x, 1e-5f);
}
} // namespace renderer_scene_load_tests
