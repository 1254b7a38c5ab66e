#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "plugins/UIToolkit/GrowableList.h"

// The event camera. The control scheme says how the player is steering the
// interface: 0 mouse, 1 touch, 2 controller. Enabled event cameras are
// listed, and each answers with the engine camera on its object.
struct UICamera : DazazEngine::MonoBehaviour
{
    // What the camera's events hit: 0 and 1 are the 3D kinds.
    int32_t eventType = 0;
    DazazEngine::Camera* mCam = nullptr;

    static inline int32_t storedScheme = 0;
    static inline GrowableList<UICamera*>* list = nullptr;
    static GrowableList<UICamera*>* List();

    static int32_t GetControlScheme() { return storedScheme; }
    static void SetControlScheme(int32_t scheme) { storedScheme = scheme; }
    DazazEngine::Camera* get_cachedCamera();

    static void DefineClass(ro2ded::ClassBuilder<UICamera>& c);
};
