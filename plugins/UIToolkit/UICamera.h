#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"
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

// What a custom touch source reports for one touch.
struct TouchSample
{
    int32_t touchId = 0;
    int32_t touchPhase = 0;
    DazazEngine::Vector2 screenPos{};
    int32_t taps = 0;

    static void DefineClass(ro2ded::ClassBuilder<TouchSample>& c);
};

// One candidate of an event raycast. It holds a reference, so it never
// crosses to native code.
struct DepthEntry
{
    int32_t depth = 0;
    DazazEngine::RaycastHit hit{};
    DazazEngine::Vector3 point{};
    DazazEngine::GameObject* target = nullptr;

    [[noreturn]] static void MarshalToNative(const DepthEntry* managed, void* native);
    [[noreturn]] static void MarshalFromNative(const void* native, DepthEntry* managed);
    static void DefineClass(ro2ded::ClassBuilder<DepthEntry>& c);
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

    typedef DazazEngine::GameObject GameObject;
#define UI_CAMERA_DELEGATE(Name, Signature)                                                                            \
    struct Name : ro2ded::DelegateType<Name, Signature>                                                                \
    {                                                                                                                  \
        static void DefineClass(ro2ded::ClassBuilder<Name>& c);                                                        \
    }
    UI_CAMERA_DELEGATE(PointerBoolCallback, void(GameObject*, bool));
    UI_CAMERA_DELEGATE(PointerFloatCallback, void(GameObject*, float));
    UI_CAMERA_DELEGATE(AnyKeyQuery, bool());
    UI_CAMERA_DELEGATE(AxisQuery, float(System::String*));
    UI_CAMERA_DELEGATE(KeyQuery, bool(int32_t));
    UI_CAMERA_DELEGATE(MousePointerQuery, PointerState*(int32_t));
    UI_CAMERA_DELEGATE(TouchSampleQuery, TouchSample(int32_t));
    UI_CAMERA_DELEGATE(TouchCountQuery, int32_t());
    UI_CAMERA_DELEGATE(TouchPointerQuery, PointerState*(int32_t, bool));
    UI_CAMERA_DELEGATE(PointerKeyCallback, void(GameObject*, int32_t));
    UI_CAMERA_DELEGATE(MoveCallback, void(DazazEngine::Vector2));
    UI_CAMERA_DELEGATE(PointerObjectCallback, void(GameObject*, GameObject*));
    UI_CAMERA_DELEGATE(ExtraInputCallback, void());
    UI_CAMERA_DELEGATE(SchemeChangedCallback, void());
    UI_CAMERA_DELEGATE(ScreenResizedCallback, void());
    UI_CAMERA_DELEGATE(RemoveTouchCallback, void(int32_t));
    UI_CAMERA_DELEGATE(PointerVectorCallback, void(GameObject*, DazazEngine::Vector2));
    UI_CAMERA_DELEGATE(PointerCallback, void(GameObject*));
    UI_CAMERA_DELEGATE(NotifyCallback, void(GameObject*, System::String*, System::Object*));
#undef UI_CAMERA_DELEGATE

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
    System::String* horizontalAxis = System::String::New("Horizontal");
    System::String* verticalAxis = System::String::New("Vertical");
    System::String* horizontalPanAxis = nullptr;
    System::String* verticalPanAxis = nullptr;
    System::String* scrollAxis = System::String::New("Mouse ScrollWheel");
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
    static inline DazazEngine::RaycastHit lastRaycastHit{};

    // Raycast scratch state.
    static inline DepthEntry scratchHit{};
    static inline GrowableList<DepthEntry>* hitList = nullptr;
    static inline GameObject* rayHitObject = nullptr;

    // Event delegates.
    static inline PointerCallback* onClick = nullptr;
    static inline PointerCallback* onDoubleClick = nullptr;
    static inline PointerBoolCallback* onHover = nullptr;
    static inline PointerBoolCallback* onPress = nullptr;
    static inline PointerBoolCallback* onSelect = nullptr;
    static inline PointerFloatCallback* onScroll = nullptr;
    static inline PointerVectorCallback* onDrag = nullptr;
    static inline PointerCallback* onDragStart = nullptr;
    static inline PointerObjectCallback* onDragOver = nullptr;
    static inline PointerObjectCallback* onDragOut = nullptr;
    static inline PointerCallback* onDragEnd = nullptr;
    static inline PointerObjectCallback* onDrop = nullptr;
    static inline PointerKeyCallback* onKey = nullptr;
    static inline PointerKeyCallback* onNavigate = nullptr;
    static inline PointerVectorCallback* onPan = nullptr;
    static inline PointerBoolCallback* onTooltip = nullptr;
    static inline MoveCallback* onMouseMove = nullptr;
    static inline ExtraInputCallback* onExtraInput = nullptr;
    static inline SchemeChangedCallback* onSchemeChanged = nullptr;
    static inline ScreenResizedCallback* screenResized = nullptr;
    static inline NotifyCallback* notifyOverride = nullptr;

    // Input hooks; a null hook reads as its default.
    static inline KeyQuery* keyDownHook = nullptr;
    static inline KeyQuery* keyUpHook = nullptr;
    static inline KeyQuery* keyHook = nullptr;
    static inline AxisQuery* axisHook = nullptr;
    static inline AnyKeyQuery* anyKeyDownHook = nullptr;
    static inline MousePointerQuery* mouseHook = nullptr;
    static inline TouchPointerQuery* touchHook = nullptr;
    static inline RemoveTouchCallback* removeTouchHook = nullptr;
    static inline TouchCountQuery* touchCountHook = nullptr;
    static inline TouchSampleQuery* touchInputHook = nullptr;

    static GrowableList<UICamera*>* List();
    // Creates the pointer records and touch lists once.
    static void EnsurePointers();
    // The class start-up state as scripts read it: made on their first
    // reach, as it is for the event system's own callers.
    static System::ArrayOf<PointerState*>* get_mousePointers()
    {
        EnsurePointers();
        return mousePointers;
    }
    static PointerState* get_controllerPointer()
    {
        EnsurePointers();
        return controllerPointer;
    }
    static void ForgetStatics();

    static bool IsHeldDown(DazazEngine::GameObject* go);
    static int32_t CountInputSources();
    static int32_t get_dragSourceCount();
    static bool get_pointerOverUI();
    static DazazEngine::Ray get_pointerRay();
    // Not null, not the fallback target, and under a UI root.
    static bool IsUIObject(DazazEngine::GameObject* go);

    // Control scheme and keys.
    static int32_t GetControlScheme();
    static void SetControlScheme(int32_t scheme);
    static int32_t get_currentKeyCode()
    {
        return currentKeyCode;
    }
    static void SetCurrentKeyCode(int32_t key);
    static int32_t KeyDirection(int32_t up, int32_t down);
    static int32_t KeyDirection4(int32_t up1, int32_t up2, int32_t down1, int32_t down2);
    static int32_t AxisDirection(System::String* axis);
    void PollKeysAndController();
    // PollKeysAndController's steps: a submit key passing the test (keypad
    // Enter standing for Return), a navigation axis's move, the pan axes,
    // and every other key pressed this frame sent to the pointer's object.
    bool TestSubmitKey(bool (*test)(int32_t), bool& keypadSubmit);
    void NavigateByAxis(System::String* axis, int32_t positiveKey, int32_t negativeKey, bool resetWithoutTarget,
                        int32_t& lastKey);
    void PanByAxes();
    void SendKeysDown(int32_t lastKey, bool keypadSubmit);
    // Set and no popup list open: an open drop-down takes the keys.
    static bool get_keyEventsBlocked();
    static void set_keyEventsBlocked(bool value)
    {
        blockKeyEvents = value;
    }

    // Default hooks.
    static bool DefaultKeyDown(int32_t key);
    static bool DefaultKeyUp(int32_t key);
    static bool DefaultKey(int32_t key);
    static float DefaultAxis(System::String* axis);
    static PointerState* DefaultMousePointer(int32_t button);
    static PointerState* DefaultTouchPointer(int32_t id, bool create);
    static void DefaultRemoveTouch(int32_t id);
    static bool KeyDown(int32_t key);
    static bool KeyUp(int32_t key);
    static bool KeyHeld(int32_t key);
    static float Axis(System::String* axis);

    // Raycasts.
    static bool Raycast(DazazEngine::Vector3 screenPoint);
    static void RaycastPointer(PointerState* pointer);
    static bool IsPointVisible(GameObject* go, DazazEngine::Vector3 worldPoint);
    static bool IsEntryVisible(DepthEntry entry)
    {
        return IsPointVisible(entry.target, entry.point);
    }
    static DazazEngine::Rigidbody* FindBodyOwner(DazazEngine::Transform* t);
    static DazazEngine::Rigidbody2D* FindBody2DOwner(DazazEngine::Transform* t);
    // Where the ray meets the plane z = 0 that 2D points are taken on (the
    // plane of normal (0, 0, -1) through the origin); false when it runs
    // along the plane or meets it behind its origin.
    static bool RaycastPlane2D(DazazEngine::Ray ray, DazazEngine::Vector3& point);
    static int32_t CompareHitDepth(DepthEntry a, DepthEntry b);
    // Raycast's step for one camera of each raycast mode: true when it hit.
    static bool RaycastWorld3D(UICamera* c, const DazazEngine::Ray& ray, float distance, int32_t mask);
    static bool RaycastWorld2D(UICamera* c, const DazazEngine::Ray& ray, int32_t mask);
    static bool RaycastUI2D(const DazazEngine::Ray& ray, int32_t mask);
    static bool RaycastUI3D(const DazazEngine::Ray& ray, float distance, int32_t mask);

    // Frame loop and pointers.
    void Awake();
    void Update();
    void LateUpdate();
    void ProcessFrameInput();
    void PollTouches();
    void PollMouse();
    // PollMouse's steps: the buttons down and held, the left pointer moved
    // to the mouse (its squared delta), each button's press and release.
    void ReadMouseButtons(bool& justPressed, bool& held);
    float MoveMousePointer(PointerState& left);
    void ProcessMouseButtons(float now);
    void ProcessPointer(bool pressed, bool released);
    void HandlePressAndDrag(bool pressed, float clickDistanceSq, float dragDistanceSq);
    void HandleRelease(bool isMouse, float dragDistanceSq);
    static bool HasEnabledCollider(GameObject* go);

    // Notifications and focus.
    static void SendNotification(GameObject* target, System::String* name, System::Object* argument);
    static void DeliverNotification(GameObject* target, System::String* name, System::Object* argument);
    // Any thread may subscribe: the chain is swapped in with compare-and-swap.
    static void add_notifyOverride(NotifyCallback* value);
    static void remove_notifyOverride(NotifyCallback* value);
    static GameObject* get_objectUnderPointer();
    static void set_objectUnderPointer(GameObject* value);
    static bool IsUnderPointer(GameObject* go);
    static GameObject* get_selectionTarget();
    static void set_selectionTarget(GameObject* value);
    static GameObject* get_navigationTarget();
    static void set_navigationTarget(GameObject* value);
    static GameObject* get_tooltipTarget()
    {
        return tooltipTarget;
    }
    static bool SetTooltipTarget(GameObject* value);
    static void ClearTooltip()
    {
        SetTooltipTarget(nullptr);
    }
    static void CancelPendingTooltip()
    {
        tooltipTime = 0.0f;
    }
    static bool get_textInputFocused();
    // An active object that carries an input field takes the keyboard.
    static bool TakesTextInput(GameObject* go);
    // A navigable object that gains the hover, the selection or a press
    // becomes the controller's object, so arrow keys go on from there.
    static void FollowWithController(GameObject* go);

    // Positions and deprecated forms.
    static DazazEngine::Vector2 get_lastEventPosition();
    static void set_lastEventPosition(DazazEngine::Vector2 value)
    {
        lastPointerPosition = value;
    }
    [[deprecated("Use lastEventPosition instead. It handles controller input properly.")]] static DazazEngine::Vector2
    get_lastPointerPosition()
    {
        return lastPointerPosition;
    }
    [[deprecated("Use lastEventPosition instead. It handles controller input properly.")]] static void
    set_lastPointerPosition(DazazEngine::Vector2 value)
    {
        lastPointerPosition = value;
    }
    [[deprecated("Use either 'CountInputSources()' or 'activeTouches.Count'")]] static int32_t get_pressedSourceCount()
    {
        return CountInputSources();
    }
    [[deprecated("Use new OnDragStart / OnDragOver / OnDragOut / OnDragEnd events instead")]] static bool
    get_legacyDragFlag()
    {
        return true;
    }
    [[deprecated("Use delegates instead such as UICamera.onClick, UICamera.onHover, etc.")]] static GameObject*
    get_eventObserver()
    {
        return eventObserver;
    }
    [[deprecated("Use delegates instead such as UICamera.onClick, UICamera.onHover, etc.")]] static void
    set_eventObserver(GameObject* value)
    {
        eventObserver = value;
    }
    // The left button as touch 1; nothing in the toolkit calls it.
    void PollMouseAsTouch();
    DazazEngine::Camera* get_cachedCamera();
    DazazEngine::Camera* get_engineCamera()
    {
        return get_cachedCamera();
    }

    // Highest depth first; equal depths keep the order they were enabled in.
    static int32_t CompareByDepth(UICamera* a, UICamera* b);
    static UICamera* get_topCamera();
    static UICamera* get_handlingCamera();
    static DazazEngine::Camera* get_handlingEngineCamera();
    bool get_IsHandlingCamera()
    {
        return get_handlingCamera() == this;
    }
    static UICamera* EventCameraForLayer(int32_t layer);

    void OnEnable();
    void OnDisable();
    void Start();

    static void SortEventCameras();
    static void DefineClass(ro2ded::ClassBuilder<UICamera>& c);
};
