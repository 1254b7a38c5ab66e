#pragma once

// Scenes lit and drawn on the Mesa context: the real GLES device over a
// square back buffer that the camera host reports as the screen, the light
// culling services a camera's cull calls, and game objects placed by
// position and angles. Tests that use it link the camera, lighting and
// device modules.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/ObjectWorld.h"

template <int Size> class MesaLitSceneTest : public GLESDeviceTest
{
protected:
    static constexpr int kSize = Size;

    // The device, the shader name table, keywords and tags, and a back
    // buffer of kSize x kSize that the camera host reports as the screen.
    // The caller checks HasFatalFailure() after it.
    void StartSquareScreen()
    {
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        ASSERT_TRUE(static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(kSize, kSize));
        device->SetBackBufferSize(kSize, kSize);
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return kSize; };
        host.screenHeight = [] { return kSize; };
    }
    void StopSquareScreen()
    {
        GetCameraHostServices() = CameraHostServices();
        GLESDeviceTest::TearDown();
    }

    // The object world with the camera and render-loop modules, and first
    // a job queue of two workers when it is named.
    void StartSceneModules(const char* jobQueue = nullptr)
    {
        m_Jobs = jobQueue != nullptr;
        if (m_Jobs)
            CreateJobQueue(jobQueue, "Worker Thread", 2);
        StartObjectWorld([](TypeRegistry&) {});
        InstallCameraModule();
        InstallRenderLoopModule();
    }
    // The pooled render targets, the modules, the object world and the job
    // queue, in that order.
    void StopSceneModules()
    {
        CleanupRenderBufferManager();
        UninstallRenderLoopModule();
        UninstallCameraModule();
        StopObjectWorld();
        if (m_Jobs)
            DestroyJobQueue();
        m_Jobs = false;
    }

    // What a camera's cull asks of the lighting module, the quality
    // settings' services and the light list.
    static void StartLightCulling()
    {
        CameraCullingServices& services = GetCameraCullingServices();
        services.lightCount = &CountCullingLights;
        services.scheduleLightCulling = &ScheduleCameraLightCulling;
        services.cullShadowCasters = &CullCameraShadowCasters;
        RegisterLightingQualityServices();
        LightList::Create();
    }
    static void StopLightCulling()
    {
        LightList::Destroy();
        UnregisterLightingQualityServices();
        GetCameraCullingServices() = CameraCullingServices();
    }

    // An active game object with a transform, put first in made so that it
    // goes before the objects made earlier (its components among them).
    GameObject* MakeObject(const char* name, const Vector3f& position, const Vector3f& euler = Vector3f(0, 0, 0))
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        Transform* transform = CreateObject<Transform>();
        go->AddComponentInternal(transform);
        transform->SetLocalPosition(position);
        transform->SetLocalEulerAngles(euler);
        go->Activate();
        made.insert(made.begin(), go);
        return go;
    }

    // A camera on a new object at position and angles, clearing to the
    // background, drawing between 0.3 and 50.
    Camera* MakeCamera(const Vector3f& position, const Vector3f& euler, int renderingPath, const ColorRGBA& background)
    {
        GameObject* eye = MakeObject("Camera", position, euler);
        Camera* camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetRenderingPath(renderingPath);
        camera->SetBackgroundColor(background);
        camera->SetNear(0.3f);
        camera->SetFar(50.0f);
        return camera;
    }
    // One cull and render of the camera inside the device's frame; it is
    // the manager's current camera meanwhile (projectors draw for that one).
    static void CullAndRender(Camera& camera)
    {
        CullResults results;
        GetCameraManager()->SetCurrentCameraOnly(&camera);
        camera.Cull(results, 0);
        camera.RenderWithDefaultFunction(results, 4);
    }
    // The back buffer's RGBA bytes, bottom row first.
    std::vector<UInt8> ReadBackScreen()
    {
        std::vector<UInt8> shot(size_t(kSize) * kSize * 4, 0);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        device->GetGL().gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, shot.data());
        return shot;
    }

    // Objects the test made, deleted by its TearDown.
    std::vector<Object*> made;

private:
    bool m_Jobs = false;
};
