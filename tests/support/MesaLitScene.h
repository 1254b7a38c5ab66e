#pragma once

// Scenes lit and drawn on the Mesa context: the real GLES device over a
// square back buffer that the camera host reports as the screen, the light
// culling services a camera's cull calls, and game objects placed by
// position and angles. Tests that use it link the camera, lighting and
// device modules.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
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

    // Objects the test made, deleted by its TearDown.
    std::vector<Object*> made;
};
