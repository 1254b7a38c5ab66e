#pragma once

#include <cstdint>

#include "managed/engine/Animator.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/UI/ControlRecords.h"
#include "managed/engine/UI/EventSystems/EventInterfaces.h"
#include "managed/engine/UI/EventSystems/UIBehaviour.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine::UI
{
struct Selectable;
struct Graphic;
struct Image;

// How keyboard and controller moves leave a control: bit 0 searches along
// the horizontal axis, bit 1 along the vertical one.
enum class NavigationMode : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Automatic = 3,
    Explicit = 4,
};
void DefineClass(ro2ded::ClassBuilder<NavigationMode>& c);

// A control's navigation mode and, for the explicit mode, its neighbours.
// Copied by value; the neighbours are not owned.
struct Navigation
{
    NavigationMode m_Mode;
    Selectable* m_SelectOnUp;
    Selectable* m_SelectOnDown;
    Selectable* m_SelectOnLeft;
    Selectable* m_SelectOnRight;

    NavigationMode get_mode() const { return m_Mode; }
    void set_mode(NavigationMode value) { m_Mode = value; }
    Selectable* get_selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    Selectable* get_selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    Selectable* get_selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    Selectable* get_selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }
    static Navigation get_defaultNavigation();
    // Modes equal and each neighbour equal as an engine object (a destroyed
    // control equals null).
    bool Equals(Navigation other) const;
    bool EqualsObject(System::Object* other) const;

    static void DefineClass(ro2ded::ClassBuilder<Navigation>& c);
};

// The sprites a sprite-swap control shows per state.
struct SpriteState
{
    Sprite* m_HighlightedSprite;
    Sprite* m_PressedSprite;
    Sprite* m_DisabledSprite;

    Sprite* get_highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }
    bool Equals(SpriteState other) const;
    bool EqualsObject(System::Object* other) const;

    static void DefineClass(ro2ded::ClassBuilder<SpriteState>& c);
};

// The base of every interactive control: its interaction state shown by a
// tint, a sprite swap or animator triggers, and arrow-key navigation.
struct Selectable : EventSystems::UIBehaviour
{
    typedef System::Collections::Generic::List<Selectable*> SelectableList;
    typedef System::Collections::Generic::List<CanvasGroup*> CanvasGroupList;

    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
    };

    static SelectableList* s_List;

    Navigation m_Navigation = Navigation::get_defaultNavigation();
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors = ColorBlock::get_defaultColorBlock();
    SpriteState m_SpriteState{};
    AnimationTriggers* m_AnimationTriggers = ro2ded::New<AnimationTriggers>();
    bool m_Interactable = true;
    Graphic* m_TargetGraphic = nullptr;
    bool m_GroupsAllowInteraction = true;
    SelectionState m_CurrentSelectionState = SelectionState::Normal;
    bool m_IsPointerInside = false;
    bool m_IsPointerDown = false;
    bool m_HasSelection = false;
    CanvasGroupList* m_CanvasGroupCache = ro2ded::New<CanvasGroupList>();

    static inline ro2ded::VirtualSlot<bool()> IsInteractableSlot;
    static inline ro2ded::VirtualSlot<void()> InstantClearStateSlot;
    static inline ro2ded::VirtualSlot<void(SelectionState, bool)> DoStateTransitionSlot;
    static inline ro2ded::VirtualSlot<Selectable*()> FindSelectableOnLeftSlot;
    static inline ro2ded::VirtualSlot<Selectable*()> FindSelectableOnRightSlot;
    static inline ro2ded::VirtualSlot<Selectable*()> FindSelectableOnUpSlot;
    static inline ro2ded::VirtualSlot<Selectable*()> FindSelectableOnDownSlot;
    static inline ro2ded::VirtualSlot<void(EventSystems::AxisEventData*)> OnMoveSlot;
    static inline ro2ded::VirtualSlot<void(EventSystems::PointerEventData*)> OnPointerDownSlot;
    static inline ro2ded::VirtualSlot<void(EventSystems::PointerEventData*)> OnPointerUpSlot;
    static inline ro2ded::VirtualSlot<void(EventSystems::PointerEventData*)> OnPointerEnterSlot;
    static inline ro2ded::VirtualSlot<void(EventSystems::PointerEventData*)> OnPointerExitSlot;
    static inline ro2ded::VirtualSlot<void(EventSystems::BaseEventData*)> OnSelectSlot;
    static inline ro2ded::VirtualSlot<void(EventSystems::BaseEventData*)> OnDeselectSlot;

    bool IsInteractable() { return IsInteractableSlot(this); }
    void InstantClearState() { InstantClearStateSlot(this); }
    void DoStateTransition(SelectionState state, bool instant) { DoStateTransitionSlot(this, state, instant); }
    Selectable* FindSelectableOnLeft() { return FindSelectableOnLeftSlot(this); }
    Selectable* FindSelectableOnRight() { return FindSelectableOnRightSlot(this); }
    Selectable* FindSelectableOnUp() { return FindSelectableOnUpSlot(this); }
    Selectable* FindSelectableOnDown() { return FindSelectableOnDownSlot(this); }
    void OnMove(EventSystems::AxisEventData* eventData) { OnMoveSlot(this, eventData); }
    void OnPointerDown(EventSystems::PointerEventData* eventData) { OnPointerDownSlot(this, eventData); }
    void OnPointerUp(EventSystems::PointerEventData* eventData) { OnPointerUpSlot(this, eventData); }
    void OnPointerEnter(EventSystems::PointerEventData* eventData) { OnPointerEnterSlot(this, eventData); }
    void OnPointerExit(EventSystems::PointerEventData* eventData) { OnPointerExitSlot(this, eventData); }
    void OnSelect(EventSystems::BaseEventData* eventData) { OnSelectSlot(this, eventData); }
    void OnDeselect(EventSystems::BaseEventData* eventData) { OnDeselectSlot(this, eventData); }

    static SelectableList* get_allSelectables();
    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    AnimationTriggers* get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(AnimationTriggers* value);
    Graphic* get_targetGraphic() { return m_TargetGraphic; }
    void set_targetGraphic(Graphic* value);
    bool get_interactable() { return m_Interactable; }
    void set_interactable(bool value);
    bool get_isPointerInside() { return m_IsPointerInside; }
    void set_isPointerInside(bool value) { m_IsPointerInside = value; }
    bool get_isPointerDown() { return m_IsPointerDown; }
    void set_isPointerDown(bool value) { m_IsPointerDown = value; }
    bool get_hasSelection() { return m_HasSelection; }
    void set_hasSelection(bool value) { m_HasSelection = value; }
    Image* get_image();
    void set_image(Image* value);
    Animator* get_animator();
    SelectionState get_currentSelectionState() { return m_CurrentSelectionState; }

    bool IsInteractableImpl() { return m_GroupsAllowInteraction && m_Interactable; }
    bool IsPressed();
    [[deprecated("Is Pressed no longer requires eventData")]] bool IsPressedWithData(EventSystems::BaseEventData*)
    {
        return IsPressed();
    }
    bool IsHighlighted(EventSystems::BaseEventData* eventData);
    void Select();
    Selectable* FindSelectable(Vector3 dir);
    static Vector3 GetPointOnRectEdge(RectTransform* rect, Vector2 dir);
    void Navigate(EventSystems::AxisEventData* eventData, Selectable* sel);

    void UpdateSelectionState(EventSystems::BaseEventData* eventData);
    void EvaluateAndTransitionToSelectionState(EventSystems::BaseEventData* eventData);
    void InternalEvaluateAndTransitionToSelectionState(bool instant);
    void OnSetProperty() { InternalEvaluateAndTransitionToSelectionState(false); }
    void StartColorTween(Color targetColor, bool instant);
    void DoSpriteSwap(Sprite* newSprite);
    void TriggerAnimation(System::String* triggername);

    void AwakeImpl();
    void OnEnableImpl();
    void OnDisableImpl();
    void OnCanvasGroupChangedImpl();
    void OnDidApplyAnimationPropertiesImpl() { OnSetProperty(); }
    void OnBeforeSerializeImpl() {}
    void OnAfterDeserializeImpl();
    void InstantClearStateImpl();
    void DoStateTransitionImpl(SelectionState state, bool instant);
    Selectable* FindSelectableOnLeftImpl();
    Selectable* FindSelectableOnRightImpl();
    Selectable* FindSelectableOnUpImpl();
    Selectable* FindSelectableOnDownImpl();
    void OnMoveImpl(EventSystems::AxisEventData* eventData);
    void OnPointerDownImpl(EventSystems::PointerEventData* eventData);
    void OnPointerUpImpl(EventSystems::PointerEventData* eventData);
    void OnPointerEnterImpl(EventSystems::PointerEventData* eventData);
    void OnPointerExitImpl(EventSystems::PointerEventData* eventData);
    void OnSelectImpl(EventSystems::BaseEventData* eventData);
    void OnDeselectImpl(EventSystems::BaseEventData* eventData);

    static void DefineClass(ro2ded::ClassBuilder<Selectable>& c);

private:
    Selectable* FindOnSide(Selectable* explicitTarget, int32_t bit, Vector3 side);
};
void DefineClass(ro2ded::ClassBuilder<Selectable::SelectionState>& c);
void DefineClass(ro2ded::ClassBuilder<Selectable::Transition>& c);
} // namespace DazazEngine::UI
