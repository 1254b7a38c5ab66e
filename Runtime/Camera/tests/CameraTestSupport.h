/*
 * Provides the fixtures, the fake device and the small helpers that the camera tests are built on.
 * CameraTest starts an object world with a camera module over a CameraTestDevice, which writes
 * down clears, viewports, scissors, resolves and grabs for a test to read afterwards.
 * MaterialWorldTest does the like for shaders and materials over a recording device. Both set the
 * world up in SetUp and take it down in TearDown in an order that matters, because objects have to
 * go while the systems they rely on still run.
 */
#pragma once

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/RecordingShaderWorld.h"
#include "tests/support/SceneWorld.h"

namespace camera_test
{
// The registries shaders need: engine types, property names, built-in
// keywords and tags; stopped again in reverse.
inline void StartShaderRegistries()
{
    RebuildGlobalTypeRegistry(true);
    FastPropertyName::InitializeNameTable();
    RegisterBuiltinShaderKeywords();
    RegisterBuiltinShaderTags();
}
inline void StopShaderRegistries()
{
    DestroyShaderKeywordRegistry();
    DestroyShaderTagRegistry();
}

// Shaders and materials over a recording device; everything made through
// the fixture is destroyed with it.
class MaterialWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // NewDevice is virtual and is called from SetUp, not from a constructor, so the override
        // of a derived fixture is already in place.
        device = StartRecordingShaderWorld([this] { return NewDevice(); });
    }
    void TearDown() override
    {
        // Materials go before the shaders they were created from, and both go before the world
        // that Object::Delete works in is stopped.
        for (Material* material : materials)
            Object::Delete(material);
        Shader::CleanupDefaults();
        for (Shader* shader : shaders)
            Object::Delete(shader);
        StopRecordingShaderWorld();
    }

    // Fixtures that observe more of the device make their own kind.
    virtual shader_form_test::RecordingShaderDevice* NewDevice()
    {
        return NewWithLabel<shader_form_test::RecordingShaderDevice>(kMemGfxDevice);
    }

    // A shader of one sub-shader with passCount passes.
    Shader* MakeShader(int passCount, const char* name = "Custom/Test",
                       const std::vector<ShaderForm::SerializedProperty>& properties = {})
    {
        ShaderForm::SerializedShader form;
        form.m_Name = name;
        form.m_PropInfo.m_Props.assign(properties.begin(), properties.end());
        std::vector<ShaderForm::SerializedPass> passes;
        // The passes are named P0, P1 and so on, so a test can find them by name. A count of 0
        // gives a sub-shader without passes.
        for (int i = 0; i < passCount; ++i)
            passes.push_back(shader_form_test::NormalPass("P" + std::to_string(i)));
        form.m_SubShaders = {shader_form_test::SubShaderOf(passes)};
        Shader* shader = shader_form_test::NewParsedShader(form);
        // The list is what deletes the shader in TearDown, so a test must not delete it itself.
        shaders.push_back(shader);
        return shader;
    }
    // The shader has to outlive the material, which is deleted in TearDown; one from MakeShader
    // does, because the shaders go later.
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        materials.push_back(material);
        return material;
    }

    shader_form_test::RecordingShaderDevice* device = nullptr;
    std::vector<Shader*> shaders;
    std::vector<Material*> materials;
};
} // namespace camera_test

// A failure is reported at the lines in here and not at the caller, so calls made in a loop
// benefit from a SCOPED_TRACE.
inline void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Keeps the active colour target, so that the active render texture can be
// looked up.
class CameraTestDevice : public FakeGfxDevice
{
public:
    struct ClearCall
    {
        int flags;
        ColorRGBA color;
    };

    // Colour target 0 is kept and the rest of the setup is ignored. The grabs recorded further
    // down rely on this value.
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override { activeColor = setup.color[0]; }
    void Clear(int flags, const float color[4], float, int) override
    {
        // The flags and the colour are recorded; the other two values passed in are dropped.
        clears.push_back(ClearCall{flags, ColorRGBA(color[0], color[1], color[2], color[3])});
    }
    void SetViewport(const GfxRect& rect) override
    {
        // The last rectangle answers GetViewport, while the list keeps the whole sequence for
        // tests that check the order.
        viewport = rect;
        viewports.push_back(rect);
    }
    GfxRect GetViewport() const override { return viewport; }
    void SetScissorRect(const GfxRect& rect) override { scissors.push_back(rect); }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        resolves.push_back({source.object, destination.object});
    }
    // Each grab's source (the active colour target) and destination.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int, int, int, int) override
    {
        // The source is noted at the moment of the grab, because the next change of render targets
        // overwrites activeColor.
        grabs.push_back({activeColor.object, color.object});
    }
    // Every byte of a read-back row is the row's index in the target, from
    // the bottom.
    bool ReadbackImage(ImageReference& image, int, int y, int width, int height, int destX, int destY) override
    {
        // The clipped part shares the memory of the image, so filling it fills the caller's image.
        // With y = 10 and three rows the bytes become 10, 11 and 12. A row index is cut down to
        // one byte, so row 300 would read as 44.
        ImageReference part = image.ClipImage(destX, destY, width, height);
        for (int row = 0; row < part.height; ++row)
            std::memset(part.data + size_t(row) * part.rowBytes, y + row, size_t(part.rowBytes));
        return true;
    }

    // The records pile up over the whole test; to look at a single step, a test clears them before
    // it.
    std::vector<ClearCall> clears;
    // Each resolve's source and destination surface.
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> grabs;
    GfxRect viewport;
    std::vector<GfxRect> viewports;
    std::vector<GfxRect> scissors;
};

// A started object world with a camera manager, a fake device that takes
// render textures, and a screen of screenWidth x screenHeight pixels.
class CameraTest : public ::testing::Test
{
protected:
    // Static, because the host callbacks set in SetUp capture nothing and could not reach a member
    // of the fixture otherwise.
    static inline int screenWidth = 100;
    static inline int screenHeight = 100;

    void SetUp() override
    {
        // Static values outlive a test, so a size changed by one test is put back before the next
        // one begins.
        screenWidth = screenHeight = 100;
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderBufferSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.supportsMultisample = 1;
        caps.gles.maxSamples = 4;
        SetSampleCountMasksUpTo(caps, 4);
        caps.supportsNativeDepthTexture = 1;
        // Each format is marked as supported, for random writes too, so a texture request does not
        // fail for its format unless a test takes the support away.
        for (int f = 0; f < kRenderTextureFormatCount; ++f)
            caps.supportsRenderTextureFormat[f] = caps.supportsRandomWriteFormat[f] = 1;
        SetGfxDevice(&device);
        // The callbacks call virtual methods, which lets a derived fixture add its own classes and
        // handlers while the world starts.
        StartObjectWorld([this](TypeRegistry& registry) { RegisterTestClasses(registry); },
                         [this] { RegisterTestHandlers(); });
        InstallCameraModule();
        CameraHostServices& host = GetCameraHostServices();
        // The size is read at each call, so a test can assign screenWidth halfway through and the
        // next query sees it.
        host.screenWidth = [] { return screenWidth; };
        host.screenHeight = [] { return screenHeight; };
        GetCameraRenderSeams() = CameraRenderSeams();
    }

    void TearDown() override
    {
        // The hooks go first, so that nothing run during the teardown can call into a test that
        // has already finished.
        GetCameraRenderSeams() = CameraRenderSeams();
        // The game objects and their cameras are deleted while the camera module is still
        // installed, and the pool is cleaned up after them.
        objects.DeleteAll();
        UninstallCameraModule();
        CleanupRenderBufferManager();
        // The loop walks a copy, since deleting textures may change the live list itself. This is
        // also what frees the textures from MakeTexture, which are not noted anywhere else.
        const dynamic_array<RenderTexture*> live = RenderTexture::GetRenderTextureList();
        for (RenderTexture* rt : live)
            Object::Delete(rt);
        StopObjectWorld();
        SetGfxDevice(nullptr);
        GetCameraHostServices() = CameraHostServices();
        ResetGraphicsCaps();
    }

    // Fixtures with test components of their own register them here.
    virtual void RegisterTestClasses(TypeRegistry&) {}
    virtual void RegisterTestHandlers() {}

    // An enabled camera on an active game object of its own.
    Camera* MakeCamera(const char* name, float depth = 0.0f, const Vector3f& position = Vector3f::zero)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        Camera* camera = CreateObject<Camera>();
        camera->Reset();
        // The depth is set before the component is added, so the camera joins its game object with
        // the value already in place.
        camera->SetDepth(depth);
        go->AddComponentInternal(camera);
        return camera;
    }

    RenderTexture* MakeTexture(int width, int height, int colorFormat = 0, int antiAliasing = 1)
    {
        RenderTexture* rt = CreateObject<RenderTexture>();
        rt->Reset();
        rt->SetWidth(width);
        rt->SetHeight(height);
        rt->SetColorFormat(colorFormat);
        rt->SetAntiAliasing(antiAliasing);
        // Size, format and sample count are set before this call, so the texture wakes up with its
        // final description.
        rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        return rt;
    }

    // Turns the manager's list into a vector, which can be compared with a literal list of IDs in
    // one expectation.
    static std::vector<InstanceID> Ids(const CameraManager::CameraList& list)
    {
        return std::vector<InstanceID>(list.begin(), list.end());
    }

    // The device is a member and not a heap object, so it exists until after TearDown has taken it
    // out of use.
    CameraTestDevice device;
    GameObjectFactory objects;
};
