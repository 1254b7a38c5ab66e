#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/UIToolkit/GrowableList.h"

// The record of one pointer: a mouse button, a touch, or the keyboard and
// controller together.
struct PointerState : System::Object
{
    enum ClickPolicy : int32_t
    {
        NoClick = 0,
        ClickAlways = 1,
        ClickIfStill = 2,
    };

    int32_t keySlot = 0;
    DazazEngine::Vector2 position{};
    DazazEngine::Vector2 previousPosition{};
    DazazEngine::Vector2 delta{};
    DazazEngine::Vector2 totalDelta{};
    DazazEngine::Camera* pressCamera = nullptr;
    DazazEngine::GameObject* previousUnderPointer = nullptr;
    DazazEngine::GameObject* underPointer = nullptr;
    DazazEngine::GameObject* pressedObject = nullptr;
    DazazEngine::GameObject* draggedObject = nullptr;
    float pressTime = 0.0f;
    float clickTime = 0.0f;
    int32_t clickPolicy = ClickAlways;
    bool beganThisFrame = true;
    bool pressActive = false;
    bool dragActive = false;
    int32_t skipDeltaFrames = 0;

    float get_timeSincePress();
    bool get_overUI();

    static void DefineClass(ro2ded::ClassBuilder<PointerState>& c);
};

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

    // Shared state of the event being processed and of every pointer.
    static inline UICamera* current = nullptr;
    static inline DazazEngine::Camera* currentEngineCamera = nullptr;
    static inline PointerState* activePointer = nullptr;
    static inline int32_t activePointerId = -100;
    static inline int32_t currentKeyCode = 48;
    static inline DazazEngine::Vector2 lastPointerPosition{};
    static inline DazazEngine::Vector3 lastHitPoint{};
    static inline DazazEngine::GameObject* eventObserver = nullptr;
    static inline DazazEngine::GameObject* hoverTarget = nullptr;
    static inline DazazEngine::GameObject* selectionTarget = nullptr;
    static inline DazazEngine::GameObject* tooltipTarget = nullptr;
    static inline float tooltipTime = 0.0f;
    static inline bool textInputFocused = false;
    static inline bool dragEventActive = false;
    static inline bool tooltipsEnabled = true;
    static inline bool skipUpdateProcessing = false;
    static inline bool controllerInputIgnored = false;
    static inline bool blockKeyEvents = false;
    static inline System::ArrayOf<PointerState*>* mousePointers = nullptr;
    static inline PointerState* controllerPointer = nullptr;
    static inline System::Collections::Generic::List<PointerState*>* activeTouches = nullptr;
    static inline System::Collections::Generic::List<int32_t>* activeTouchIds = nullptr;
    static inline int32_t screenWidth = 0;
    static inline int32_t screenHeight = 0;
    static inline bool touchesSeen = true;
    static inline float nextAxisEventTime = 0.0f;
    static inline int32_t notifyDepth = 0;

    static GrowableList<UICamera*>* List();
    // Creates the pointer records and touch lists once.
    static void EnsurePointers();
    static void ForgetStatics();

    static bool IsHeldDown(DazazEngine::GameObject* go);
    static int32_t CountInputSources();
    static int32_t get_dragSourceCount();
    static bool get_pointerOverUI();
    static DazazEngine::Ray get_pointerRay();
    // Not null, not the fallback target, and under a UI root.
    static bool IsUIObject(DazazEngine::GameObject* go);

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
