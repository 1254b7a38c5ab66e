/*
 * Tracks pointer, press and selection flags for a control and turns them into a visual state,
 * shown as a tint, a sprite or an animation trigger. Event handlers set a flag, then
 * EvaluateAndTransitionToSelectionState picks the state and passes it to DoStateTransition.
 * Enabled controls are kept in one shared list, which FindSelectable searches when a move event
 * asks for a neighbour. Interactability comes from the control's own flag and the canvas groups
 * above it. The two small value types for navigation and sprites supply the equality their setters
 * need.
 */
#include "managed/engine/UI/Selectable.h"

#include <cmath>
#include <limits>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/LayoutValueChecks.h"
#include "managed/engine/UI/PropertySetter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
using EventSystems::AxisEventData;
using EventSystems::BaseEventData;
using EventSystems::EventSystem;
using EventSystems::PointerEventData;

namespace selectable_detail
{
// Uses the engine's own conversion and not a pointer test, because a reference to a destroyed
// object can be non-null and still has to count as absent.
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
// Engine equality, for the same reason. Either side may be null; IsHighlighted uses that to ask
// whether nothing is pressed.
bool Same(DazazEngine::Object* a, DazazEngine::Object* b)
{
    return DazazEngine::Object::ObjectEqual(a, b);
}
// Pointer down and up use this to ignore the other mouse buttons. The event goes through NullCheck
// before its button is read.
bool IsLeftButton(PointerEventData* eventData)
{
    return ro2ded::NullCheck(eventData)->button == PointerEventData::InputButton::Left;
}
} // namespace selectable_detail

void DefineClass(ro2ded::ClassBuilder<NavigationMode>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "NavigationMode")
        .Value("None", NavigationMode::None)
        .Value("Horizontal", NavigationMode::Horizontal)
        .Value("Vertical", NavigationMode::Vertical)
        .Value("Automatic", NavigationMode::Automatic)
        .Value("Explicit", NavigationMode::Explicit);
}

// Starts from an empty value and changes the mode alone, so no explicit neighbours are set.
Navigation Navigation::get_defaultNavigation()
{
    Navigation navigation{};
    navigation.m_Mode = NavigationMode::Automatic;
    return navigation;
}

// Two values are equal if the mode and all four neighbours match, even when the mode does not use
// the neighbours.
bool Navigation::Equals(Navigation other) const
{
    using selectable_detail::Same;
    return m_Mode == other.m_Mode && Same(m_SelectOnUp, other.m_SelectOnUp) &&
           Same(m_SelectOnDown, other.m_SelectOnDown) && Same(m_SelectOnLeft, other.m_SelectOnLeft) &&
           Same(m_SelectOnRight, other.m_SelectOnRight);
}

// The boxed form. The class has to match before the box's contents are read as a Navigation; null
// or any other type is unequal, not an error.
bool Navigation::EqualsObject(System::Object* other) const
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<Navigation>())
        return false;
    return Equals(*static_cast<const Navigation*>(ro2ded::ValueData(other)));
}

void Navigation::DefineClass(ro2ded::ClassBuilder<Navigation>& c)
{
    using Serialization::FormerlySerializedAsAttribute;
    using Serialization::FormerName;
    // Spells out the exact signature, so the typed comparison is bound under the name Equals while
    // the boxed one fills the Object slot.
    typedef bool (Navigation::*TypedEquals)(Navigation) const;
    // Each former name lets data saved under it load into the field. Removing one would lose that
    // setting from such data.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Navigation")
        .Serializable()
        .Field("m_Mode", &Navigation::m_Mode, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"mode">)
        .Field("m_SelectOnUp", &Navigation::m_SelectOnUp, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"selectOnUp">)
        .Field("m_SelectOnDown", &Navigation::m_SelectOnDown, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"selectOnDown">)
        .Field("m_SelectOnLeft", &Navigation::m_SelectOnLeft, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"selectOnLeft">)
        .Field("m_SelectOnRight", &Navigation::m_SelectOnRight, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"selectOnRight">)
        .Method("get_mode", &Navigation::get_mode)
        .Method("set_mode", &Navigation::set_mode)
        .Method("get_selectOnUp", &Navigation::get_selectOnUp)
        .Method("set_selectOnUp", &Navigation::set_selectOnUp)
        .Method("get_selectOnDown", &Navigation::get_selectOnDown)
        .Method("set_selectOnDown", &Navigation::set_selectOnDown)
        .Method("get_selectOnLeft", &Navigation::get_selectOnLeft)
        .Method("set_selectOnLeft", &Navigation::set_selectOnLeft)
        .Method("get_selectOnRight", &Navigation::get_selectOnRight)
        .Method("set_selectOnRight", &Navigation::set_selectOnRight)
        .Method("get_defaultNavigation", &Navigation::get_defaultNavigation)
        .Method("Equals", static_cast<TypedEquals>(&Navigation::Equals))
        .Override(System::Object::EqualsSlot, &Navigation::EqualsObject);
}

// Sprites are compared by object identity, not by their pixels.
bool SpriteState::Equals(SpriteState other) const
{
    using selectable_detail::Same;
    return Same(m_HighlightedSprite, other.m_HighlightedSprite) && Same(m_PressedSprite, other.m_PressedSprite) &&
           Same(m_DisabledSprite, other.m_DisabledSprite);
}

// Same rule as Navigation: the class is checked first, since the cast below is valid for a boxed
// SpriteState alone.
bool SpriteState::EqualsObject(System::Object* other) const
{
    if (other == nullptr || other->klass != ro2ded::ClassOf<SpriteState>())
        return false;
    return Equals(*static_cast<const SpriteState*>(ro2ded::ValueData(other)));
}

void SpriteState::DefineClass(ro2ded::ClassBuilder<SpriteState>& c)
{
    using Serialization::FormerlySerializedAsAttribute;
    using Serialization::FormerName;
    typedef bool (SpriteState::*TypedEquals)(SpriteState) const;
    // The highlighted sprite accepts two former names, so data saved under either one loads into
    // it.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "SpriteState")
        .Serializable()
        .Field("m_HighlightedSprite", &SpriteState::m_HighlightedSprite, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"highlightedSprite">)
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"m_SelectedSprite">)
        .Field("m_PressedSprite", &SpriteState::m_PressedSprite, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"pressedSprite">)
        .Field("m_DisabledSprite", &SpriteState::m_DisabledSprite, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"disabledSprite">)
        .Method("get_highlightedSprite", &SpriteState::get_highlightedSprite)
        .Method("set_highlightedSprite", &SpriteState::set_highlightedSprite)
        .Method("get_pressedSprite", &SpriteState::get_pressedSprite)
        .Method("set_pressedSprite", &SpriteState::set_pressedSprite)
        .Method("get_disabledSprite", &SpriteState::get_disabledSprite)
        .Method("set_disabledSprite", &SpriteState::set_disabledSprite)
        .Method("Equals", static_cast<TypedEquals>(&SpriteState::Equals))
        .Override(System::Object::EqualsSlot, &SpriteState::EqualsObject);
}

// One list for all controls, created on first use.
Selectable::SelectableList* Selectable::s_List = nullptr;

// OnEnableImpl adds to this list and OnDisableImpl removes from it, so its order is the order of
// enabling, which FindSelectable relies on to settle ties. Callers get the live list, not a copy.
Selectable::SelectableList* Selectable::get_allSelectables()
{
    if (s_List == nullptr)
        s_List = ro2ded::New<SelectableList>();
    return s_List;
}

// As in the setters below, OnSetProperty runs when the value really changes, so assigning an equal
// value has no visible effect.
void Selectable::set_navigation(Navigation value)
{
    if (PropertySetter::SetValueIfChanged(&m_Navigation, value))
        OnSetProperty();
}

void Selectable::set_transition(Transition value)
{
    if (PropertySetter::SetValueIfChanged(&m_Transition, value))
        OnSetProperty();
}

void Selectable::set_colors(ColorBlock value)
{
    if (PropertySetter::SetValueIfChanged(&m_Colors, value))
        OnSetProperty();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (PropertySetter::SetValueIfChanged(&m_SpriteState, value))
        OnSetProperty();
}

// Compares the reference. Editing a trigger name inside the current block does not pass through
// here and so does not refresh the control.
void Selectable::set_animationTriggers(AnimationTriggers* value)
{
    if (PropertySetter::SetReferenceIfChanged(&m_AnimationTriggers, value))
        OnSetProperty();
}

void Selectable::set_targetGraphic(Graphic* value)
{
    if (PropertySetter::SetReferenceIfChanged(&m_TargetGraphic, value))
        OnSetProperty();
}

void Selectable::set_interactable(bool value)
{
    // The new value is already stored when the lines below test m_Interactable.
    if (!PropertySetter::SetValueIfChanged(&m_Interactable, value))
        return;
    EventSystem* system = EventSystem::get_current();
    // A control that is switched off gives up the selection if it holds it; otherwise it would go
    // on being the target of navigation and submit input.
    if (!m_Interactable && selectable_detail::Alive(system) &&
        selectable_detail::Same(system->get_currentSelectedGameObject(), get_gameObject()))
        system->SetSelectedGameObjectDefault(nullptr);
    // While the control was not interactable, events updated its flags but not its stored state.
    // It is recomputed here before OnSetProperty shows it. With no event to look at, a pointer
    // inside is enough for Highlighted.
    if (m_Interactable)
        UpdateSelectionState(nullptr);
    OnSetProperty();
}

// Null if the target graphic is some other kind of Graphic, in which case a sprite swap does
// nothing.
Image* Selectable::get_image()
{
    return ro2ded::As<Image>(m_TargetGraphic);
}

// Writes the shared target graphic directly, without the change check or the OnSetProperty call of
// set_targetGraphic.
void Selectable::set_image(Image* value)
{
    m_TargetGraphic = value;
}

// Looked up on each call and not cached, so an animator added later is found.
Animator* Selectable::get_animator()
{
    return GetComponent<Animator>();
}

// The pointer must be both down and inside. Dragging off the control while holding ends the
// pressed look, and coming back restores it.
bool Selectable::IsPressed()
{
    return IsActive() && m_IsPointerInside && m_IsPointerDown;
}

bool Selectable::IsHighlighted(BaseEventData* eventData)
{
    // Pressed takes precedence, so a pressed control is never reported as highlighted as well.
    if (!IsActive() || IsPressed())
        return false;
    // Being selected is enough by itself; the pointer tests below can add to this but not take it
    // away.
    bool selected = m_HasSelection;
    if (auto* pointer = ro2ded::As<PointerEventData>(eventData))
    {
        GameObject* pressed = pointer->get_pointerPress();
        GameObject* self = get_gameObject();
        using selectable_detail::Same;
        // Three pointer cases count: held but moved outside after a press that began here;
        // released inside after such a press; and hovering with nothing pressed. Hovering while
        // another object is pressed does not highlight, so a drag from elsewhere leaves this
        // control plain.
        selected |= (m_IsPointerDown && !m_IsPointerInside && Same(pressed, self)) ||
                    (!m_IsPointerDown && m_IsPointerInside && Same(pressed, self)) ||
                    (!m_IsPointerDown && m_IsPointerInside && Same(pressed, nullptr));
    }
    else
        selected |= m_IsPointerInside;
    return selected;
}

void Selectable::Select()
{
    // Nothing happens without an event system, or while it is in the middle of changing the
    // selection, which keeps a selection handler from starting a nested change.
    EventSystem* system = EventSystem::get_current();
    if (!selectable_detail::Alive(system) || system->get_alreadySelecting())
        return;
    system->SetSelectedGameObjectDefault(get_gameObject());
}

// The point where a ray from the rect's centre along dir leaves the rect,
// with the larger component of dir taken to the edge.
Vector3 Selectable::GetPointOnRectEdge(RectTransform* rect, Vector2 dir)
{
    if (rect == nullptr)
        return Vector3{0.0f, 0.0f, 0.0f};
    // Dividing by the larger component puts that one at 1 or -1. On a rect 100 by 40 centred at
    // zero, (0.6, 0.8) becomes (0.75, 1) and gives the point (37.5, 20) on the top edge. A zero
    // direction is left alone, avoiding a division by zero, and gives the centre.
    if (dir != Vector2{0.0f, 0.0f})
        dir = dir * (1.0f / std::fmax(std::fabs(dir.x), std::fabs(dir.y)));
    const Rect r = rect->get_rect();
    const Vector2 center = r.RectGetCenter();
    return Vector3{center.x + r.m_Width * dir.x * 0.5f, center.y + r.m_Height * dir.y * 0.5f, 0.0f};
}

// The enabled control that scores best in dir: nearer and more in line
// wins; on equal scores the one enabled earlier.
Selectable* Selectable::FindSelectable(Vector3 dir)
{
    // The direction is in world space, while the rect is in local space. It is unrotated to find
    // the edge point, and the point is then taken back to world space for the comparisons.
    dir = Vector3::Vector3NormalizeOf(dir);
    Transform* self = get_transform();
    const Vector3 localDir = Quaternion::QuaternionInverse(self->TransformGetRotation()) * dir;
    const Vector3 pos = self->TransformTransformPoint(
        GetPointOnRectEdge(ro2ded::As<RectTransform>(self), Vector2{localDir.x, localDir.y}));
    // Any candidate that reaches the score test beats this start value.
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable* bestPick = nullptr;
    SelectableList* all = get_allSelectables();
    for (int32_t i = 0; i < all->get_Count(); ++i)
    {
        Selectable* sel = all->get_Item(i);
        // The control itself and entries whose object has been destroyed are passed over.
        if (sel == this || !selectable_detail::Alive(sel))
            continue;
        // Mode None works both ways: such a control neither searches nor can be found by a search.
        // An explicit neighbour does not go through this test.
        if (!sel->IsInteractable() || sel->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        Transform* other = sel->get_transform();
        // A candidate without a RectTransform is measured from its own origin.
        Vector3 center{0.0f, 0.0f, 0.0f};
        if (auto* rect = ro2ded::As<RectTransform>(other))
        {
            const Vector2 c = rect->get_rect().RectGetCenter();
            center = Vector3{c.x, c.y, 0.0f};
        }
        // Runs from this control's edge to the candidate's centre, so large controls are not at a
        // disadvantage for their own size.
        const Vector3 v = other->TransformTransformPoint(center) - pos;
        const float dot = Vector3::Vector3Dot(dir, v);
        // Drops candidates behind or exactly to the side. It also drops one whose centre coincides
        // with the edge point, which would otherwise divide zero by zero below.
        if (dot <= 0.0f)
            continue;
        // This equals the cosine of the angle divided by the distance. Moving right, a centre at
        // (100, 0) scores 100 / 10000 = 0.01 and one at (50, 50) scores 50 / 5000 = 0.01, a tie;
        // one at (40, 0) scores 0.025 and beats both.
        const float score = dot / Vector3::Vector3Dot(v, v);
        // The strict comparison is what keeps the earlier entry on a tie.
        if (score > maxScore)
        {
            maxScore = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

Selectable* Selectable::FindOnSide(Selectable* explicitTarget, int32_t bit, Vector3 side)
{
    const auto mode = static_cast<int32_t>(m_Navigation.m_Mode);
    // Tested before the bits, so explicit mode never falls back to a search, even when the
    // neighbour on that side is null.
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return explicitTarget;
    // Bit 1 stands for the horizontal axis and bit 2 for the vertical; a mode with both set
    // searches on both. The side is turned by the control's rotation, so a control rotated a
    // quarter turn anticlockwise searches towards world left when asked for up.
    if ((mode & bit) != 0)
        return FindSelectable(get_transform()->TransformGetRotation() * side);
    return nullptr;
}

// Left and right share bit 1 and differ in the explicit neighbour and the sign of the direction.
Selectable* Selectable::FindSelectableOnLeftImpl()
{
    return FindOnSide(m_Navigation.m_SelectOnLeft, 1, Vector3{-1.0f, 0.0f, 0.0f});
}
Selectable* Selectable::FindSelectableOnRightImpl()
{
    return FindOnSide(m_Navigation.m_SelectOnRight, 1, Vector3{1.0f, 0.0f, 0.0f});
}
// Up and down share bit 2 in the same way.
Selectable* Selectable::FindSelectableOnUpImpl()
{
    return FindOnSide(m_Navigation.m_SelectOnUp, 2, Vector3{0.0f, 1.0f, 0.0f});
}
Selectable* Selectable::FindSelectableOnDownImpl()
{
    return FindOnSide(m_Navigation.m_SelectOnDown, 2, Vector3{0.0f, -1.0f, 0.0f});
}

// An explicit neighbour may have been destroyed since it was set; it then
// counts as none.
void Selectable::Navigate(AxisEventData* eventData, Selectable* sel)
{
    // With no usable target the selection stays where it is. The activity check matters for
    // explicit neighbours, which may be switched off at the time.
    if (selectable_detail::Alive(sel) && sel->IsActive())
        eventData->set_selectedObject(sel->get_gameObject());
}

// Asks the virtual finders and not their Impl versions, so a subclass can change one direction by
// itself. A direction other than these four is ignored.
void Selectable::OnMoveImpl(AxisEventData* eventData)
{
    switch (ro2ded::NullCheck(eventData)->get_moveDir())
    {
    case EventSystems::MoveDirection::Left:
        Navigate(eventData, FindSelectableOnLeft());
        break;
    case EventSystems::MoveDirection::Up:
        Navigate(eventData, FindSelectableOnUp());
        break;
    case EventSystems::MoveDirection::Right:
        Navigate(eventData, FindSelectableOnRight());
        break;
    case EventSystems::MoveDirection::Down:
        Navigate(eventData, FindSelectableOnDown());
        break;
    default:
        break;
    }
}

// Priority runs from pressed through highlighted to normal. Disabled is not stored here; it is
// worked out when the state is shown.
void Selectable::UpdateSelectionState(BaseEventData* eventData)
{
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState(BaseEventData* eventData)
{
    // The handlers have already updated their flags by now, so nothing is lost when this returns
    // early: the next evaluation reads the current flags.
    if (!IsActive() || !IsInteractable())
        return;
    UpdateSelectionState(eventData);
    // Changes caused by events fade, while OnEnableImpl asks for an instant change.
    InternalEvaluateAndTransitionToSelectionState(false);
}

// A control that is shown but not interactable looks disabled; its stored
// state stays for when it becomes interactable again.
void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    SelectionState state = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    DoStateTransition(state, instant);
}

// An instant change is a fade of zero length. Without a live target graphic there is nothing to
// tint.
void Selectable::StartColorTween(Color targetColor, bool instant)
{
    if (!selectable_detail::Alive(m_TargetGraphic))
        return;
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

// newSprite may be null, as it is for the normal state and on clearing. It sets the override, so
// the image's own sprite is not overwritten.
void Selectable::DoSpriteSwap(Sprite* newSprite)
{
    Image* image = get_image();
    if (!selectable_detail::Alive(image))
        return;
    image->set_overrideSprite(newSprite);
}

void Selectable::TriggerAnimation(System::String* triggername)
{
    if (m_Transition != Transition::Animation)
        return;
    Animator* animator = get_animator();
    // An unusable animator or an empty trigger name ends the call before any trigger is touched.
    if (!selectable_detail::Alive(animator) || !animator->get_isActiveAndEnabled() ||
        !animator->get_hasBoundPlayables() || System::String::IsNullOrEmpty(triggername))
        return;
    AnimationTriggers* triggers = ro2ded::NullCheck(m_AnimationTriggers);
    // A trigger stays set until a transition consumes it. Resetting all four first keeps one left
    // over from an earlier state from firing after the new one.
    animator->AnimatorResetTrigger(triggers->m_NormalTrigger);
    animator->AnimatorResetTrigger(triggers->m_PressedTrigger);
    animator->AnimatorResetTrigger(triggers->m_HighlightedTrigger);
    animator->AnimatorResetTrigger(triggers->m_DisabledTrigger);
    animator->AnimatorSetTrigger(triggername);
}

// Collects the tint, sprite and trigger for the state first, then applies the one that
// m_Transition calls for.
void Selectable::DoStateTransitionImpl(SelectionState state, bool instant)
{
    Color tintColor{0.0f, 0.0f, 0.0f, 1.0f};
    Sprite* transitionSprite = nullptr;
    System::String* triggerName = System::String::New("");
    // Read before m_Transition is looked at, so the trigger block has to exist even for a control
    // that uses tints or sprites.
    AnimationTriggers* triggers = ro2ded::NullCheck(m_AnimationTriggers);
    switch (state)
    {
    case SelectionState::Normal:
        // The normal state sets no sprite; the null left in place removes any override.
        tintColor = m_Colors.m_NormalColor;
        triggerName = triggers->m_NormalTrigger;
        break;
    case SelectionState::Highlighted:
        tintColor = m_Colors.m_HighlightedColor;
        transitionSprite = m_SpriteState.m_HighlightedSprite;
        triggerName = triggers->m_HighlightedTrigger;
        break;
    case SelectionState::Pressed:
        tintColor = m_Colors.m_PressedColor;
        transitionSprite = m_SpriteState.m_PressedSprite;
        triggerName = triggers->m_PressedTrigger;
        break;
    case SelectionState::Disabled:
        tintColor = m_Colors.m_DisabledColor;
        transitionSprite = m_SpriteState.m_DisabledSprite;
        triggerName = triggers->m_DisabledTrigger;
        break;
    }
    // An inactive object gets no visual change. OnEnableImpl runs the transition again when the
    // control comes back.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        // The multiplier is applied to the chosen colour before the fade, so it affects every
        // state alike.
        StartColorTween(tintColor * m_Colors.m_ColorMultiplier, instant);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(transitionSprite);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

// Forgets pointer, press and selection, so a control disabled while held does not come back
// looking pressed. It applies the neutral look directly and not through DoStateTransition, whose
// activity check would block it while the object is being switched off. m_CurrentSelectionState is
// left for OnEnableImpl to reset.
void Selectable::InstantClearStateImpl()
{
    System::String* triggerName = ro2ded::NullCheck(m_AnimationTriggers)->m_NormalTrigger;
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
    case Transition::ColorTint:
        // Plain white, not the block's normal colour, so the graphic is left without a tint.
        StartColorTween(Color{1.0f, 1.0f, 1.0f, 1.0f}, true);
        break;
    case Transition::SpriteSwap:
        DoSpriteSwap(nullptr);
        break;
    case Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

void Selectable::AwakeImpl()
{
    // A graphic that was assigned is kept. If the object has no Graphic either, the field stays
    // null and tints and sprite swaps do nothing.
    if (!selectable_detail::Alive(m_TargetGraphic))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnableImpl()
{
    // No check is made for an entry already present, so each enable has to be matched by one
    // disable.
    get_allSelectables()->Add(this);
    // Pointer flags play no part in the starting state. The transition is instant so that the
    // control does not fade in from an old look.
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    InternalEvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisableImpl()
{
    // Removed first, so navigation can no longer find the control while it is being cleared.
    get_allSelectables()->Remove(this);
    InstantClearState();
}

// A non-interactable group anywhere up to the first group that ignores its
// parents makes the control non-interactable.
void Selectable::OnCanvasGroupChangedImpl()
{
    bool groupAllowInteraction = true;
    Transform* t = get_transform();
    while (t != nullptr)
    {
        // The list is a member reused at each level of the walk, which avoids a new allocation for
        // every ancestor.
        t->GetComponents<CanvasGroup>(m_CanvasGroupCache);
        bool shouldBreak = false;
        for (int32_t i = 0; i < m_CanvasGroupCache->get_Count(); ++i)
        {
            CanvasGroup* group = m_CanvasGroupCache->get_Item(i);
            if (!group->get_interactable())
            {
                // One refusal settles the matter, so the walk stops after this level.
                groupAllowInteraction = false;
                shouldBreak = true;
            }
            // Ends the climb, but the other groups on the same object are still examined. If a
            // parent's interactable group ignores its own parents, a non-interactable grandparent
            // has no effect on the control.
            if (group->get_ignoreParentGroups())
                shouldBreak = true;
        }
        if (shouldBreak)
            break;
        t = t->TransformGetParent();
    }
    // OnSetProperty runs on a real change, so group changes that do not affect this control cost
    // no transition.
    if (groupAllowInteraction != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = groupAllowInteraction;
        OnSetProperty();
    }
}

void Selectable::OnPointerDownImpl(PointerEventData* eventData)
{
    if (!selectable_detail::IsLeftButton(eventData))
        return;
    EventSystem* system = EventSystem::get_current();
    // Selection comes before the press flag is set, so the evaluation at the end sees both and
    // settles on the pressed look. Mode None also opts the control out of being selected by a
    // press.
    if (IsInteractable() && m_Navigation.m_Mode != NavigationMode::None && selectable_detail::Alive(system))
        system->SetSelectedGameObject(get_gameObject(), eventData);
    // Recorded even when the control is not interactable; the evaluation is what stops in that
    // case.
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUpImpl(PointerEventData* eventData)
{
    if (!selectable_detail::IsLeftButton(eventData))
        return;
    // Cleared without asking whether the control is still interactable, so a press cannot stay
    // recorded after the button is let go.
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnterImpl(PointerEventData* eventData)
{
    // The flag is set before evaluating, because the evaluation reads it. The other handlers here
    // follow the same order.
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExitImpl(PointerEventData* eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelectImpl(BaseEventData* eventData)
{
    // Selection alone shows as highlighted, which is how a control reached by keyboard or gamepad
    // stands out.
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselectImpl(BaseEventData* eventData)
{
    // If the pointer is still over the control, the evaluation may keep it highlighted.
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void DefineClass(ro2ded::ClassBuilder<Selectable::SelectionState>& c)
{
    c.NestedIn<Selectable>("SelectionState")
        .Value("Normal", Selectable::SelectionState::Normal)
        .Value("Highlighted", Selectable::SelectionState::Highlighted)
        .Value("Pressed", Selectable::SelectionState::Pressed)
        .Value("Disabled", Selectable::SelectionState::Disabled);
}

void DefineClass(ro2ded::ClassBuilder<Selectable::Transition>& c)
{
    c.NestedIn<Selectable>("Transition")
        .Value("None", Selectable::Transition::None)
        .Value("ColorTint", Selectable::Transition::ColorTint)
        .Value("SpriteSwap", Selectable::Transition::SpriteSwap)
        .Value("Animation", Selectable::Transition::Animation);
}

namespace selectable_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Selectable"));
}
} // namespace selectable_detail

// Brackets the function because it has to name IsPressedWithData, which is itself marked obsolete.
RO2DED_DEPRECATED_USE_BEGIN
void Selectable::DefineClass(ro2ded::ClassBuilder<Selectable>& c)
{
    using EventSystems::IDeselectHandler;
    using EventSystems::IMoveHandler;
    using EventSystems::IPointerDownHandler;
    using EventSystems::IPointerEnterHandler;
    using EventSystems::IPointerExitHandler;
    using EventSystems::IPointerUpHandler;
    using EventSystems::ISelectHandler;
    using Serialization::FormerlySerializedAsAttribute;
    using Serialization::FormerName;
    typedef EventSystems::UIBehaviour Base;
    // Virtual declares a slot that subclasses can replace, with the Impl method as its default.
    // The interface slots are bound to the plain names and not to the Impl methods, so an event
    // arriving through an interface still reaches a subclass's version; Scrollbar depends on this
    // for presses. Both IsPressed overloads are listed under one name, and the obsolete mark
    // belongs to the one that takes event data.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Selectable")
        .Parent<Base>()
        .Implements<IMoveHandler>()
        .Implements<IPointerDownHandler>()
        .Implements<IPointerUpHandler>()
        .Implements<IPointerEnterHandler>()
        .Implements<IPointerExitHandler>()
        .Implements<ISelectHandler>()
        .Implements<IDeselectHandler>()
        .Implements<ISerializationCallbackReceiver>()
        .Attribute<ComponentMenuAttribute>(&selectable_detail::NewMenu)
        .StaticField("s_AllSelectables", &Selectable::s_List, ro2ded::kFieldPrivate)
        .Field("m_Navigation", &Selectable::m_Navigation, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"navigation">)
        .Field("m_Transition", &Selectable::m_Transition, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"transition">)
        .Field("m_Colors", &Selectable::m_Colors, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"colors">)
        .Field("m_SpriteState", &Selectable::m_SpriteState, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"spriteState">)
        .Field("m_AnimationTriggers", &Selectable::m_AnimationTriggers, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"animationTriggers">)
        .Field("m_Interactable", &Selectable::m_Interactable, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_TargetGraphic", &Selectable::m_TargetGraphic, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"highlightGraphic">)
        .MemberAttribute<FormerlySerializedAsAttribute>(&FormerName<"m_HighlightGraphic">)
        .Field("m_GroupsAllowInteraction", &Selectable::m_GroupsAllowInteraction, ro2ded::kFieldPrivate)
        .Field("m_CurrentSelectionState", &Selectable::m_CurrentSelectionState, ro2ded::kFieldPrivate)
        .Field("<isPointerInside>k__BackingField", &Selectable::m_IsPointerInside, ro2ded::kFieldPrivate)
        .Field("<isPointerDown>k__BackingField", &Selectable::m_IsPointerDown, ro2ded::kFieldPrivate)
        .Field("<hasSelection>k__BackingField", &Selectable::m_HasSelection, ro2ded::kFieldPrivate)
        .Field("m_CanvasGroupCache", &Selectable::m_CanvasGroupCache, ro2ded::kFieldPrivate)
        .Method("get_allSelectables", &Selectable::get_allSelectables)
        .Method("get_navigation", &Selectable::get_navigation)
        .Method("set_navigation", &Selectable::set_navigation)
        .Method("get_transition", &Selectable::get_transition)
        .Method("set_transition", &Selectable::set_transition)
        .Method("get_colors", &Selectable::get_colors)
        .Method("set_colors", &Selectable::set_colors)
        .Method("get_spriteState", &Selectable::get_spriteState)
        .Method("set_spriteState", &Selectable::set_spriteState)
        .Method("get_animationTriggers", &Selectable::get_animationTriggers)
        .Method("set_animationTriggers", &Selectable::set_animationTriggers)
        .Method("get_targetGraphic", &Selectable::get_targetGraphic)
        .Method("set_targetGraphic", &Selectable::set_targetGraphic)
        .Method("get_interactable", &Selectable::get_interactable)
        .Method("set_interactable", &Selectable::set_interactable)
        .Method("get_isPointerInside", &Selectable::get_isPointerInside)
        .Method("set_isPointerInside", &Selectable::set_isPointerInside)
        .Method("get_isPointerDown", &Selectable::get_isPointerDown)
        .Method("set_isPointerDown", &Selectable::set_isPointerDown)
        .Method("get_hasSelection", &Selectable::get_hasSelection)
        .Method("set_hasSelection", &Selectable::set_hasSelection)
        .Method("get_image", &Selectable::get_image)
        .Method("set_image", &Selectable::set_image)
        .Method("get_animator", &Selectable::get_animator)
        .Method("get_currentSelectionState", &Selectable::get_currentSelectionState)
        .Method("IsPressed", &Selectable::IsPressed)
        .Method("IsPressed", &Selectable::IsPressedWithData)
        .MemberAttribute<System::ObsoleteAttribute>(&System::ObsoleteNotice<"Is Pressed no longer requires eventData">)
        .Method("IsHighlighted", &Selectable::IsHighlighted)
        .Method("Select", &Selectable::Select)
        .Method("FindSelectable", &Selectable::FindSelectable)
        .Method("GetPointOnRectEdge", &Selectable::GetPointOnRectEdge)
        .Method("Navigate", &Selectable::Navigate)
        .Method("UpdateSelectionState", &Selectable::UpdateSelectionState)
        .Method("EvaluateAndTransitionToSelectionState", &Selectable::EvaluateAndTransitionToSelectionState)
        .Method("InternalEvaluateAndTransitionToSelectionState",
                &Selectable::InternalEvaluateAndTransitionToSelectionState)
        .Method("OnSetProperty", &Selectable::OnSetProperty)
        .Method("StartColorTween", &Selectable::StartColorTween)
        .Method("DoSpriteSwap", &Selectable::DoSpriteSwap)
        .Method("TriggerAnimation", &Selectable::TriggerAnimation)
        .Virtual("IsInteractable", IsInteractableSlot, &Selectable::IsInteractableImpl)
        .Virtual("InstantClearState", InstantClearStateSlot, &Selectable::InstantClearStateImpl)
        .Virtual("DoStateTransition", DoStateTransitionSlot, &Selectable::DoStateTransitionImpl)
        .Virtual("FindSelectableOnLeft", FindSelectableOnLeftSlot, &Selectable::FindSelectableOnLeftImpl)
        .Virtual("FindSelectableOnRight", FindSelectableOnRightSlot, &Selectable::FindSelectableOnRightImpl)
        .Virtual("FindSelectableOnUp", FindSelectableOnUpSlot, &Selectable::FindSelectableOnUpImpl)
        .Virtual("FindSelectableOnDown", FindSelectableOnDownSlot, &Selectable::FindSelectableOnDownImpl)
        .Virtual("OnMove", OnMoveSlot, &Selectable::OnMoveImpl)
        .Virtual("OnPointerDown", OnPointerDownSlot, &Selectable::OnPointerDownImpl)
        .Virtual("OnPointerUp", OnPointerUpSlot, &Selectable::OnPointerUpImpl)
        .Virtual("OnPointerEnter", OnPointerEnterSlot, &Selectable::OnPointerEnterImpl)
        .Virtual("OnPointerExit", OnPointerExitSlot, &Selectable::OnPointerExitImpl)
        .Virtual("OnSelect", OnSelectSlot, &Selectable::OnSelectImpl)
        .Virtual("OnDeselect", OnDeselectSlot, &Selectable::OnDeselectImpl)
        .Override(IMoveHandler::OnMoveSlot, &Selectable::OnMove)
        .Override(IPointerDownHandler::OnPointerDownSlot, &Selectable::OnPointerDown)
        .Override(IPointerUpHandler::OnPointerUpSlot, &Selectable::OnPointerUp)
        .Override(IPointerEnterHandler::OnPointerEnterSlot, &Selectable::OnPointerEnter)
        .Override(IPointerExitHandler::OnPointerExitSlot, &Selectable::OnPointerExit)
        .Override(ISelectHandler::OnSelectSlot, &Selectable::OnSelect)
        .Override(IDeselectHandler::OnDeselectSlot, &Selectable::OnDeselect)
        .Override(Base::AwakeSlot, &Selectable::AwakeImpl)
        .Override(Base::OnEnableSlot, &Selectable::OnEnableImpl)
        .Override(Base::OnDisableSlot, &Selectable::OnDisableImpl)
        .Override(Base::OnCanvasGroupChangedSlot, &Selectable::OnCanvasGroupChangedImpl)
        .Override(Base::OnDidApplyAnimationPropertiesSlot, &Selectable::OnDidApplyAnimationPropertiesImpl)
        .Override(ISerializationCallbackReceiver::OnBeforeSerializeSlot, &Selectable::OnBeforeSerializeImpl)
        .Override(ISerializationCallbackReceiver::OnAfterDeserializeSlot, &Selectable::OnAfterDeserializeImpl)
        .Constructor<>();
}
RO2DED_DEPRECATED_USE_END

// Damaged scene data: a navigation mode outside the enum would search along
// whatever axes its bits happen to name.
void Selectable::OnAfterDeserializeImpl()
{
    // The accepted range runs from None to Explicit, with Automatic as the replacement, the same
    // mode get_defaultNavigation gives.
    RepairStoredLayoutEnum(this, "m_Navigation.m_Mode", m_Navigation.m_Mode, NavigationMode::None,
                           NavigationMode::Explicit, NavigationMode::Automatic);
    // The colour block's numbers: a fade that is not a number never ends, a
    // multiplier outside its authoring range tints past every colour.
    m_Colors.m_ColorMultiplier = CheckStoredLayoutValue(this, "m_Colors.m_ColorMultiplier", m_Colors.m_ColorMultiplier,
                                                        StoredValueContract::Between(1.0, 5.0), 1.0f);
    // Zero is allowed and makes the change immediate; the replacement is a tenth of a second.
    m_Colors.m_FadeDuration = CheckStoredLayoutValue(this, "m_Colors.m_FadeDuration", m_Colors.m_FadeDuration,
                                                     StoredValueContract::AtLeast(0.0), 0.1f);
}
} // namespace DazazEngine::UI
