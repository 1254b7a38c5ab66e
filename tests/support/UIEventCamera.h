#pragma once

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"

// The UI toolkit's event camera state as drags need it, in a running script
// world (with the toolkit linked): a 1024 x 768 screen seen by an
// orthographic camera at z = -10 whose pixel is one world unit, the screen
// centre on the origin; it is the event camera's current camera, with a
// pointer record. Start after the world starts; Stop before it stops.
class UIEventCamera
{
public:
    void Start()
    {
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 1024; };
        host.screenHeight = [] { return 768; };
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("camera"));
        go->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, -10.0f});
        camera = ro2ded::As<DazazEngine::Camera>(go->GameObjectAddComponent(System::Type::Of<DazazEngine::Camera>()));
        camera->set_orthographic(true);
        camera->set_orthographicSize(384.0f);
        camera->set_nearClipPlane(0.1f);
        camera->set_farClipPlane(100.0f);
        UICamera::currentEngineCamera = camera;
        UICamera::activePointer = ro2ded::New<PointerState>();
        UICamera::activePointerId = 1;
    }
    void Stop()
    {
        UICamera::currentEngineCamera = nullptr;
        UICamera::activePointer = nullptr;
        UICamera::activePointerId = -100;
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        m_Screen = nullptr;
        GetCameraHostServices() = CameraHostServices();
        UIPanel::AllPanels()->Clear();
    }

    // The pointer over a world point of the z = 0 plane, which it last hit.
    static void PointAt(float x, float y)
    {
        UICamera::activePointer->position = DazazEngine::Vector2{512.0f + x, 384.0f + y};
        UICamera::lastHitPoint = DazazEngine::Vector3{x, y, 0.0f};
    }

    DazazEngine::Camera* camera = nullptr;

private:
    ScreenManagerIPhone* m_Screen = nullptr;
};
