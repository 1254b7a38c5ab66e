#pragma once

#include <cstdint>

#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "managed/engine/ValueTypes.h"

namespace System::Collections::Generic
{
template <typename T> struct List;
}

namespace DazazEngine
{
struct Camera;
}

// The event records handed to UI handlers and the raycast hit record.
namespace DazazEngine::EventSystems
{
struct EventSystem;
struct BaseRaycaster;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};
void DefineClass(ro2ded::ClassBuilder<MoveDirection>& c);

// One hit of a raycaster; a plain value copied by value.
struct RaycastResult
{
    GameObject* m_GameObject = nullptr;
    BaseRaycaster* module = nullptr;
    float distance = 0.0f;
    float index = 0.0f;
    int32_t depth = 0;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    Vector3 worldPosition{};
    Vector3 worldNormal{};
    Vector2 screenPosition{};

    GameObject* get_gameObject() const { return m_GameObject; }
    void set_gameObject(GameObject* value) { m_GameObject = value; }
    bool get_isValid() const;
    void Clear() { *this = RaycastResult(); }
    System::String* ToString() const;

    static void DefineClass(ro2ded::ClassBuilder<RaycastResult>& c);
};

struct AbstractEventData : System::Object
{
    bool m_Used = false;

    static inline ro2ded::VirtualSlot<void()> ResetSlot;
    static inline ro2ded::VirtualSlot<void()> UseSlot;
    static inline ro2ded::VirtualSlot<bool()> get_usedSlot;
    void Reset() { ResetSlot(this); }
    void Use() { UseSlot(this); }
    bool get_used() { return get_usedSlot(this); }
    void ResetImpl() { m_Used = false; }
    void UseImpl() { m_Used = true; }
    bool get_usedImpl() { return m_Used; }

    static void DefineClass(ro2ded::ClassBuilder<AbstractEventData>& c);
};

struct BaseEventData : AbstractEventData
{
    // Set once by the constructor: the event system that made the record.
    EventSystem* m_EventSystem = nullptr;

    BaseEventData() = default;
    explicit BaseEventData(EventSystem* eventSystem) : m_EventSystem(eventSystem) {}

    // Selects through the event system, with this record as the event data.
    void set_selectedObject(GameObject* value);

    static void DefineClass(ro2ded::ClassBuilder<BaseEventData>& c);
};

// The record of a move (navigation) event.
struct AxisEventData : BaseEventData
{
    Vector2 moveVector{0.0f, 0.0f};
    MoveDirection moveDir = MoveDirection::None;

    AxisEventData() = default;
    explicit AxisEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}

    Vector2 get_moveVector() const { return moveVector; }
    void set_moveVector(Vector2 value) { moveVector = value; }
    MoveDirection get_moveDir() const { return moveDir; }
    void set_moveDir(MoveDirection value) { moveDir = value; }

    static void DefineClass(ro2ded::ClassBuilder<AxisEventData>& c);
};

// The record of one pointer (mouse button or touch).
struct PointerEventData : BaseEventData
{
    enum class InputButton : int32_t
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };
    enum class FramePressState : int32_t
    {
        Pressed = 0,
        Released = 1,
        PressedAndReleased = 2,
        NotChanged = 3,
    };

    GameObject* pointerEnter = nullptr;
    GameObject* m_PointerPress = nullptr;
    GameObject* lastPress = nullptr;
    GameObject* rawPointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    RaycastResult pointerCurrentRaycast{};
    RaycastResult pointerPressRaycast{};
    System::Collections::Generic::List<GameObject*>* hovered = nullptr;
    bool eligibleForClick = false;
    int32_t pointerId = -1;
    Vector2 position{0.0f, 0.0f};
    Vector2 delta{0.0f, 0.0f};
    Vector2 pressPosition{0.0f, 0.0f};
    float clickTime = 0.0f;
    int32_t clickCount = 0;
    Vector2 scrollDelta{0.0f, 0.0f};
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    PointerEventData() : PointerEventData(nullptr) {}
    explicit PointerEventData(EventSystem* eventSystem);

    GameObject* get_pointerEnter() const { return pointerEnter; }
    void set_pointerEnter(GameObject* value) { pointerEnter = value; }
    GameObject* get_lastPress() const { return lastPress; }
    GameObject* get_rawPointerPress() const { return rawPointerPress; }
    void set_rawPointerPress(GameObject* value) { rawPointerPress = value; }
    GameObject* get_pointerDrag() const { return pointerDrag; }
    void set_pointerDrag(GameObject* value) { pointerDrag = value; }
    RaycastResult get_pointerCurrentRaycast() const { return pointerCurrentRaycast; }
    void set_pointerCurrentRaycast(RaycastResult value) { pointerCurrentRaycast = value; }
    RaycastResult get_pointerPressRaycast() const { return pointerPressRaycast; }
    void set_pointerPressRaycast(RaycastResult value) { pointerPressRaycast = value; }
#define DAZAZ_POINTER_VALUE_FIELDS(X)                                                                                  \
    X(bool, eligibleForClick)                                                                                          \
    X(int32_t, pointerId)                                                                                              \
    X(Vector2, position)                                                                                               \
    X(Vector2, delta)                                                                                                  \
    X(Vector2, pressPosition)                                                                                          \
    X(float, clickTime)                                                                                                \
    X(int32_t, clickCount)                                                                                             \
    X(Vector2, scrollDelta)                                                                                            \
    X(bool, useDragThreshold)                                                                                          \
    X(bool, dragging)                                                                                                  \
    X(InputButton, button)
#define DAZAZ_POINTER_ACCESSORS(Type, Name)                                                                            \
    Type get_##Name() const                                                                                            \
    {                                                                                                                  \
        return Name;                                                                                                   \
    }                                                                                                                  \
    void set_##Name(Type value)                                                                                        \
    {                                                                                                                  \
        Name = value;                                                                                                  \
    }
    DAZAZ_POINTER_VALUE_FIELDS(DAZAZ_POINTER_ACCESSORS)
#undef DAZAZ_POINTER_ACCESSORS
    GameObject* get_pointerPress() const
    {
        return m_PointerPress;
    }
    // The old press object becomes lastPress, unless the object is the same.
    void set_pointerPress(GameObject* value);
    bool IsPointerMoving() const
    {
        return delta.x * delta.x + delta.y * delta.y > 0.0f;
    }
    Camera* get_enterEventCamera() const;
    Camera* get_pressEventCamera() const;
    System::String* ToStringImpl();

    static void DefineClass(ro2ded::ClassBuilder<PointerEventData>& c);
};
void DefineClass(ro2ded::ClassBuilder<PointerEventData::InputButton>& c);
void DefineClass(ro2ded::ClassBuilder<PointerEventData::FramePressState>& c);
} // namespace DazazEngine::EventSystems
