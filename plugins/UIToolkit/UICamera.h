#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "plugins/UIToolkit/GrowableList.h"

// The event camera. The control scheme says how the player is steering the
// interface: 0 mouse, 1 touch, 2 controller. Enabled event cameras are kept
// in one list, highest engine-camera depth first; the first enabled one on
// an active object handles input, the others only take part in raycasts.
struct UICamera : DazazEngine::MonoBehaviour
{
    enum InputScheme : int32_t
    {
        Mouse = 0,
        Touch = 1,
        Controller = 2,
    };
    enum RaycastMode : int32_t
    {
        World3D = 0,
        UI3D = 1,
        World2D = 2,
        UI2D = 3,
    };
    enum ProcessingPhase : int32_t
    {
        InUpdate = 0,
        InLateUpdate = 1,
    };

    // What the camera's events hit: the two 3D kinds are below World2D.
    int32_t raycastMode = UI3D;
    bool hitCollidersDirectly = false;
    int32_t receiverMask = -1;
    int32_t processingPhase = InUpdate;
    bool debugOverlay = false;
    bool acceptMouse = true;
    bool acceptTouch = true;
    bool multiTouch = true;
    bool acceptKeyboard = true;
    bool acceptController = true;
    bool tooltipStaysOnMove = true;
    float tooltipDelaySeconds = 1.0f;
    bool tooltipOnLongPress = false;
    float mouseDragDistance = 4.0f;
    float mouseClickDistance = 10.0f;
    float touchDragDistance = 40.0f;
    float touchClickDistance = 40.0f;
    float raycastRange = -1.0f;
    int32_t submitKeyPrimary = 13;
    int32_t submitKeySecondary = 330;
    int32_t cancelKeyPrimary = 27;
    int32_t cancelKeySecondary = 331;
    bool hideCursorOffMouse = true;

    DazazEngine::Camera* mCam = nullptr;
    float nextHoverRaycast = 0.0f;

    static inline int32_t storedScheme = 0;
    static inline GrowableList<UICamera*>* eventCameras = nullptr;
    static inline DazazEngine::GameObject* fallbackTarget = nullptr;
    static inline GrowableListCompareCallback<UICamera*>* depthComparison = nullptr;

    static GrowableList<UICamera*>* List();

    static int32_t GetControlScheme() { return storedScheme; }
    static void SetControlScheme(int32_t scheme) { storedScheme = scheme; }
    DazazEngine::Camera* get_cachedCamera();
    DazazEngine::Camera* get_engineCamera() { return get_cachedCamera(); }

    // Highest depth first; equal depths keep the order they were enabled in.
    static int32_t CompareByDepth(UICamera* a, UICamera* b);
    static UICamera* get_topCamera();
    static UICamera* get_handlingCamera();
    static DazazEngine::Camera* get_handlingEngineCamera();
    bool get_IsHandlingCamera() { return get_handlingCamera() == this; }
    static UICamera* EventCameraForLayer(int32_t layer);

    void OnEnable();
    void OnDisable();
    void Start();

    static void SortEventCameras();
    static void DefineClass(ro2ded::ClassBuilder<UICamera>& c);
};
