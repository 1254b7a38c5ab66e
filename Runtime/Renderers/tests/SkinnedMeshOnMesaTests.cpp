// A skinned strip of two bones, written to a level file by the serialized
// file writer and loaded back, drawn on the real OpenGL ES device through
// the frame's steps in player-loop order: the renderer transform update, the
// skinning hook (slot 83), then the camera's cull and render. Rotating the
// second bone bends the strip's far half up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"
#include "tools/StoredShaderWriter/StoredShaderWriter.h"

namespace skinned_mesh_on_mesa_tests
{
const int kSize = 64;
// The orthographic camera sees x and y in [-2, 2].
const float kHalfView = 2.0f;

class SkinnedMeshOnMesa : public renderer_test::RendererWorldTest
{
protected:
    void SetUp() override
    {
        RendererWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
    }
    void TearDown() override
    {
        scene_test::DeleteAllObjects();
        mesa_frame_test::StopFrameDevice(false);
        SetGfxDevice(&device);
        RendererWorldTest::TearDown();
    }

    // Two quads of 1 x 0.5 side by side from x = 0 to 2 (own vertices each):
    // the first follows bone 0, the second bone 1, whose bind pose has it at
    // x = 1.
    static Mesh* MakeStrip()
    {
        Mesh* mesh = CreateObject<Mesh>();
        const Vector3f positions[8] = {{0, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {0, 0.5f, 0},
                                       {1, 0, 0}, {2, 0, 0}, {2, 0.5f, 0}, {1, 0.5f, 0}};
        mesh->SetVertices(positions, 8);
        BoneInfluence skin[8];
        for (int v = 0; v < 8; ++v)
        {
            skin[v].weight[0] = 1.0f;
            skin[v].boneIndex[0] = v < 4 ? 0 : 1;
        }
        EXPECT_TRUE(mesh->SetBoneWeights(skin, 8));
        Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        poses[1].SetPosition(Vector3f(-1, 0, 0));
        mesh->SetBindposes(poses, 2);
        const UInt32 indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        EXPECT_TRUE(mesh->SetIndices(indices, 12, 0, kPrimitiveTriangles));
        return mesh;
    }

    // Pixel column or row of a world coordinate.
    static int Pixel(float world) { return int((world + kHalfView) / (2 * kHalfView) * kSize); }

    void RenderFrame(Camera& camera, std::vector<UInt8>& read)
    {
        gles->BeginFrame();
        PrepareCamerasForRendering();
        CallPlayerLoopHook(kSkinningPlayerLoopSlot);
        CullResults results;
        camera.Cull(results, 0);
        ASSERT_TRUE(results.isValid);
        camera.RenderWithDefaultFunction(results, Camera::kRenderFlagSetViewport);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
        gles->EndFrame();
    }

    static bool Lit(const std::vector<UInt8>& read, float x, float y)
    {
        return mesa_rendering::PixelAt(read, kSize, Pixel(x), Pixel(y))[0] > 200;
    }

    // The motion-vector texture the last frame's camera drew: it went back to
    // the pool, and the loop's request hands it out again. Four floats a
    // texel; empty when the pool gives none.
    std::vector<float> ReadMotion()
    {
        RenderTexture* motion = GetRenderBufferManager().GetTempBufferForSize(kSize, kSize, 2, 13, 0, 1, 1, 0);
        if (motion == nullptr)
            return {};
        RenderTexture::SetActive(motion, 0, -1, 0, 0);
        std::vector<float> texels(size_t(kSize) * kSize * 4, -1.0f);
        const int kRGBAFloatImage = 20;
        ImageReference image(kRGBAFloatImage, kSize, kSize, kSize * 16, reinterpret_cast<UInt8*>(texels.data()));
        EXPECT_TRUE(gles->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        GetRenderBufferManager().ReleaseTempBuffer(motion);
        return texels;
    }
    static const float* MotionAt(const std::vector<float>& texels, float x, float y)
    {
        return &texels[size_t(Pixel(y) * kSize + Pixel(x)) * 4];
    }

    GfxDeviceGLES* gles = nullptr;
    mesa_rendering::TempFilePath file{"dazaz-skinned-mesh"};
};

TEST_F(SkinnedMeshOnMesa, RotatingTheSecondBoneBendsTheLoadedStrip)
{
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
    Shader* shader = nullptr;
    Material* material = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(1, 0, 0, 1), &shader, &material));

    {
        // The strip's object sits at (-1, -0.5, 5); its bones are children
        // at its origin and at x = 1.
        GameObject* go = scene_test::MakeGameObject("Strip");
        go->GetTransform()->SetPosition(Vector3f(-1, -0.5f, 5));
        GameObject* bone0 = scene_test::MakeGameObject("Bone0");
        GameObject* bone1 = scene_test::MakeGameObject("Bone1");
        bone0->GetTransform()->SetParent(go->GetTransform(), false);
        bone1->GetTransform()->SetParent(bone0->GetTransform(), false);
        bone1->GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
        SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
        renderer->Reset();
        go->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        Mesh* mesh = MakeStrip();
        renderer->SetMesh(mesh);
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        bones.push_back(PPtr<Transform>(bone0->GetTransform()));
        bones.push_back(PPtr<Transform>(bone1->GetTransform()));
        renderer->SetBones(bones);
        renderer->SetLocalBounds(AABB(Vector3f(1, 0.5f, 0), Vector3f(2, 2, 1)));
        const std::vector<std::pair<SInt64, Object*>> stored = {
            {1, go},    {2, go->GetTransform()},    {3, renderer}, {4, mesh},
            {5, bone0}, {6, bone0->GetTransform()}, {7, bone1},    {8, bone1->GetTransform()}};
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), stored));
        DestroyGameObjectHierarchy(*go);
        Object::Delete(mesh);
    }

    const SInt64 locals[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 8);
    ASSERT_EQ(8u, loaded.size());
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<SkinnedMeshRenderer>());
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(loaded[2]);
    ASSERT_TRUE(renderer->IsInScene());
    ASSERT_NE(nullptr, renderer->GetMesh());
    EXPECT_EQ(2u, renderer->GetMesh()->GetSharedData().m_BindPoses.size());
    EXPECT_EQ(8u, renderer->GetMesh()->GetSharedData().m_Skin.size());
    ASSERT_EQ(2u, renderer->GetBoneReferences().size());
    Transform* secondBone = renderer->GetBoneReferences()[1].Get();
    ASSERT_NE(nullptr, secondBone);
    renderer->SetMaterial(material->GetInstanceID(), 0);

    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kHalfView);

    LogCapture log;
    std::vector<UInt8> straight, bent;
    ASSERT_NO_FATAL_FAILURE(RenderFrame(*camera, straight));
    // Straight: the strip covers x in [-1, 1], y in [-0.5, 0].
    EXPECT_TRUE(Lit(straight, -0.75f, -0.25f));
    EXPECT_TRUE(Lit(straight, 0.75f, -0.25f));
    EXPECT_FALSE(Lit(straight, -0.25f, 0.25f));

    // A quarter turn of the second bone about z, at its pivot x = 0 in
    // world: the far quad now covers x in [-0.5, 0], y in [-0.5, 0.5].
    secondBone->SetLocalEulerAngles(Vector3f(0, 0, 90));
    ASSERT_NO_FATAL_FAILURE(RenderFrame(*camera, bent));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    EXPECT_TRUE(Lit(bent, -0.75f, -0.25f)) << "the near half stays";
    EXPECT_TRUE(Lit(bent, -0.25f, 0.25f)) << "the bent half appears above the strip";
    EXPECT_FALSE(Lit(bent, 0.5f, -0.25f)) << "where the straight far half was";
    EXPECT_FALSE(Lit(bent, 0.9f, -0.1f));
    Object::Delete(material);
    Object::Delete(shader);
}

// The motion-vector shader of the graphics settings: its camera passes
// (0-2) write no motion over the whole screen; its per-object pass writes whether the object's
// last positions were handed to it ("_HasLastPositionData").
const char* const kNoMotionProgram = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in highp vec4 _glesVertex;\n"
                                     "void main() { gl_Position = vec4(_glesVertex.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "out highp vec4 o;\n"
                                     "void main() { o = vec4(0.0); }\n"
                                     "#endif\n";
const char* const kObjectMotionProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nuniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out highp vec4 o;\nuniform highp float _HasLastPositionData;\n"
    "void main() { o = vec4(_HasLastPositionData, 0.5, 0.0, 1.0); }\n"
    "#endif\n";
// Camera motion placed through the device's matrices, as a shader that
// reconstructs it from depth would be: a marker over every pixel it reaches.
const char* const kCameraMotionProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nuniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out highp vec4 o;\n"
    "void main() { o = vec4(0.25, 0.25, 0.0, 1.0); }\n"
    "#endif\n";

// A camera that renders motion vectors with a motion shader whose camera
// passes run the given program, and the flat red material for the strip.
class SkinnedMotionOnMesa : public SkinnedMeshOnMesa
{
protected:
    void StartMotion(const char* cameraProgram)
    {
        ASSERT_NE(0, GetGraphicsCaps().supportsRenderTextureFormat[13]);
        std::vector<stored_shader_writer::GlslPassSource> passes(4);
        for (int p = 0; p < 4; ++p)
        {
            passes[size_t(p)].state.zTest = ShaderForm::SerializedShaderFloatValue(8.0f);
            passes[size_t(p)].state.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
            passes[size_t(p)].program = p < 3 ? cameraProgram : kObjectMotionProgram;
        }
        passes[3].state.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("MotionVectors");
        stored_shader_test::StoredShader stored = stored_shader_writer::BuildGlslShader("Test/Motion", {}, passes);
        motionShader = mesa_rendering::LoadStoredShader(stored, file.path() + "-motion");
        settings = CreateObject<GraphicsSettings>();
        settings->Reset();
        SetManagerPtrInContext(kGraphicsSettings, settings);
        settings->GetBuiltinShaderSetting(GraphicsSettings::kMotionVectors).m_Shader = motionShader;
        ASSERT_NO_FATAL_FAILURE(
            mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(1, 0, 0, 1), &shader, &material));

        GameObject* eye = scene_test::MakeGameObject("Camera");
        camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(kHalfView);
        camera->SetDepthTextureMode(Camera::kDepthTexDepthBit | Camera::kDepthTexMotionVectorsBit);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        if (settings != nullptr)
            Object::Delete(settings);
        for (Object* o :
             {static_cast<Object*>(material), static_cast<Object*>(shader), static_cast<Object*>(motionShader)})
            if (o != nullptr)
                Object::Delete(o);
        SkinnedMeshOnMesa::TearDown();
    }

    // The strip's object at (-1, -0.5, 5) with its two bones, drawn red.
    struct Strip
    {
        GameObject* go;
        Transform* secondBone;
        SkinnedMeshRenderer* renderer;
        Mesh* mesh;
    };
    Strip MakeSkinnedStrip()
    {
        Strip strip;
        strip.go = scene_test::MakeGameObject("Strip");
        strip.go->GetTransform()->SetPosition(Vector3f(-1, -0.5f, 5));
        GameObject* bone0 = scene_test::MakeGameObject("Bone0");
        GameObject* bone1 = scene_test::MakeGameObject("Bone1");
        bone0->GetTransform()->SetParent(strip.go->GetTransform(), false);
        bone1->GetTransform()->SetParent(bone0->GetTransform(), false);
        bone1->GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
        strip.secondBone = bone1->GetTransform();
        strip.renderer = CreateObject<SkinnedMeshRenderer>();
        strip.renderer->Reset();
        strip.go->AddComponentInternal(strip.renderer);
        strip.renderer->SetMaterialCount(1);
        strip.mesh = MakeStrip();
        strip.renderer->SetMesh(strip.mesh);
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        bones.push_back(PPtr<Transform>(bone0->GetTransform()));
        bones.push_back(PPtr<Transform>(bone1->GetTransform()));
        strip.renderer->SetBones(bones);
        strip.renderer->SetLocalBounds(AABB(Vector3f(1, 0.5f, 0), Vector3f(2, 2, 1)));
        strip.renderer->SetMaterial(material->GetInstanceID(), 0);
        return strip;
    }

    Shader* motionShader = nullptr;
    GraphicsSettings* settings = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Camera* camera = nullptr;
};

// A skinned renderer in a camera that renders motion vectors: with skinned
// motion vectors it keeps its last positions and draws its motion through the
// motion draw (which is handed them) even though its object stays still;
// without, a still object draws no motion. The bent strip shows where it is
// now.
TEST_F(SkinnedMotionOnMesa, ASkinnedRendererWithSkinnedMotionVectorsDrawsItsMotion)
{
    ASSERT_NO_FATAL_FAILURE(StartMotion(kNoMotionProgram));
    for (const bool skinnedMotion : {false, true})
    {
        SCOPED_TRACE(skinnedMotion ? "skinned motion vectors" : "none");
        const Strip strip = MakeSkinnedStrip();
        strip.renderer->SetSkinnedMotionVectors(skinnedMotion);

        LogCapture log;
        std::vector<UInt8> straight, bent;
        ASSERT_NO_FATAL_FAILURE(RenderFrame(*camera, straight));
        strip.secondBone->SetLocalEulerAngles(Vector3f(0, 0, 90));
        ASSERT_NO_FATAL_FAILURE(RenderFrame(*camera, bent));
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
        EXPECT_TRUE(Lit(bent, -0.25f, 0.25f)) << "the camera shows the bent strip";

        const std::vector<float> texels = ReadMotion();
        ASSERT_FALSE(texels.empty());
        for (const auto& p : {std::make_pair(-0.75f, -0.25f), std::make_pair(-0.25f, 0.25f)})
        {
            EXPECT_FLOAT_EQ(skinnedMotion ? 1.0f : 0.0f, MotionAt(texels, p.first, p.second)[0])
                << p.first << "," << p.second;
            EXPECT_FLOAT_EQ(skinnedMotion ? 0.5f : 0.0f, MotionAt(texels, p.first, p.second)[1])
                << p.first << "," << p.second;
        }
        EXPECT_FLOAT_EQ(0.0f, MotionAt(texels, 0.75f, -0.25f)[1]) << "where the far half was";
        DestroyGameObjectHierarchy(*strip.go);
        Object::Delete(strip.mesh);
    }
}

// The motion texture comes from the pool with the last frame's contents: the
// camera's full-screen motion must cover every pixel, so a frame after one
// that drew an object's motion (the object then gone, or now still) holds
// camera motion where that object was.
TEST_F(SkinnedMotionOnMesa, TheCameraMotionOverwritesTheLastFramesObjectMotion)
{
    ASSERT_NO_FATAL_FAILURE(StartMotion(kCameraMotionProgram));
    struct Case
    {
        const char* name;
        bool destroyed; // else it stays, still, without skinned motion
    };
    for (const Case& c : {Case{"gone", true}, Case{"still", false}})
    {
        SCOPED_TRACE(c.name);
        const Strip strip = MakeSkinnedStrip();
        LogCapture log;
        std::vector<UInt8> first, second;
        // The bent strip draws its motion (it keeps its last positions),
        // also above the x axis.
        strip.secondBone->SetLocalEulerAngles(Vector3f(0, 0, 90));
        ASSERT_NO_FATAL_FAILURE(RenderFrame(*camera, first));
        const std::vector<float> drawn = ReadMotion();
        ASSERT_FALSE(drawn.empty());
        EXPECT_FLOAT_EQ(0.5f, MotionAt(drawn, -0.25f, 0.25f)[1]) << "the object's motion";
        EXPECT_FLOAT_EQ(0.25f, MotionAt(drawn, 1.5f, 1.5f)[1]) << "camera motion around it";

        if (c.destroyed)
            DestroyGameObjectHierarchy(*strip.go);
        else
            strip.renderer->SetSkinnedMotionVectors(false);
        ASSERT_NO_FATAL_FAILURE(RenderFrame(*camera, second));
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
        const std::vector<float> next = ReadMotion();
        ASSERT_FALSE(next.empty());
        for (const auto& p : {std::make_pair(-0.75f, -0.25f), std::make_pair(-0.25f, 0.25f), std::make_pair(1.5f, 1.5f),
                              std::make_pair(-1.9f, 1.9f)})
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_FLOAT_EQ(0.25f, MotionAt(next, p.first, p.second)[channel])
                    << p.first << "," << p.second << " channel " << channel;
        if (!c.destroyed)
            DestroyGameObjectHierarchy(*strip.go);
        Object::Delete(strip.mesh);
    }
}
} // namespace skinned_mesh_on_mesa_tests
