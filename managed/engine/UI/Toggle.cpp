/*
 * Runs on/off toggles and the groups that keep them exclusive. Clicks, submits and property writes
 * end in Toggle::Set, which stores the value, lets the group correct it or switch the others off,
 * starts the fade and raises the event. A toggle is registered with its group while active, and
 * the group walks that list to notify toggles, switch them off or list those that are on. Group
 * and toggles call each other, so the value must be stored before the group is told.
 */
#include "managed/engine/UI/Toggle.h"

#include <string>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/UI/Graphic.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace toggle_detail
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
} // namespace toggle_detail

// The fade is instant because a change of group is not a user's action on the toggle, yet it may
// come with a new value to show.
void Toggle::set_group(ToggleGroup* value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

// Moves the registration from the present group to newGroup. With setMemberValue false, m_Group
// stays as it is: OnDisableImpl passes null to leave the list but remember the group, and
// OnEnableImpl passes m_Group to join it again.
void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue)
{
    using toggle_detail::Alive;
    // Read before m_Group is overwritten; the test at the end needs it to tell a real change of
    // group from a mere re-registration.
    ToggleGroup* oldGroup = m_Group;
    if (Alive(m_Group))
        m_Group->UnregisterToggle(this);
    if (setMemberValue)
        m_Group = newGroup;
    // An inactive toggle is not listed; OnEnableImpl registers it later.
    if (Alive(newGroup) && IsActive())
        newGroup->RegisterToggle(this);
    // Registration has to come first, because NotifyToggleOn raises for a toggle not in its list.
    // Joining a new group while on switches the others off; enabling again in the same group does
    // not.
    if (Alive(newGroup) && !DazazEngine::Object::ObjectEqual(newGroup, oldGroup) && m_IsOn && IsActive())
        newGroup->NotifyToggleOn(this);
}

// The last toggle on in a group that may not switch off stays on, and the
// event reports the value it keeps.
void Toggle::Set(bool value, bool sendCallback)
{
    // An unchanged value causes no group call, fade or event. This also ends the recursion through
    // NotifyToggleOn for toggles that are already off.
    if (m_IsOn == value)
        return;
    // Stored before the group is asked. With A on and B being switched on, B is already on when
    // A's Set(false) calls AnyTogglesOn, so A may stay off.
    m_IsOn = value;
    if (toggle_detail::Alive(m_Group) && IsActive())
    {
        // When switching off, m_IsOn is already false, so AnyTogglesOn reports the other toggles.
        // If none is on and the group does not allow that, this toggle goes back to on.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->m_AllowSwitchOff))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    // Runs after the group has had its say, so the fade goes to the final value.
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback)
        ro2ded::NullCheck(onValueChanged)->Invoke(m_IsOn);
}

void Toggle::PlayEffect(bool instant)
{
    // The check-mark is optional; a toggle without one still keeps its value and raises events.
    if (!toggle_detail::Alive(graphic))
        return;
    // Fades to full or zero alpha in 0.1 seconds, or at once when instant is true.
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle()
{
    // Covers both click and submit. A toggle that is inactive or not interactable ignores them,
    // while code calling Set directly is not held back.
    if (!IsActive() || !IsInteractable())
        return;
    Set(!m_IsOn, true);
}

void Toggle::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    // Other mouse buttons leave the toggle as it is.
    if (ro2ded::NullCheck(eventData)->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(EventSystems::BaseEventData*)
{
    InternalToggle();
}

void Toggle::OnEnableImpl()
{
    Selectable::OnEnableImpl();
    // Runs after the base class is enabled, since registration depends on IsActive.
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::OnDisableImpl()
{
    // Leaves the group's list so that a disabled toggle no longer counts in AnyTogglesOn, but
    // keeps m_Group for the next enable.
    SetToggleGroup(nullptr, false);
    Selectable::OnDisableImpl();
}

// An animation that showed or hid the check-mark is answered by fading it
// back to the toggle's value, with the group rules and the event.
void Toggle::OnDidApplyAnimationPropertiesImpl()
{
    if (toggle_detail::Alive(graphic))
    {
        // Any alpha not close to zero counts as visible, so a check-mark caught halfway through a
        // fade reads as shown.
        const bool visible = !Mathf::MathfNearlyEqual(graphic->get_canvasRenderer()->GetColor().a, 0.0f);
        if (m_IsOn != visible)
        {
            // Set returns early on an equal value, so the field is first put to the opposite one.
            // With the toggle on and alpha 0, m_IsOn becomes false and Set(true) then runs in
            // full.
            m_IsOn = visible;
            Set(!visible, true);
        }
    }
    Selectable::OnDidApplyAnimationPropertiesImpl();
}

void DefineClass(ro2ded::ClassBuilder<Toggle::ToggleTransition>& c)
{
    c.NestedIn<Toggle>("ToggleTransition")
        .Value("None", Toggle::ToggleTransition::None)
        .Value("Fade", Toggle::ToggleTransition::Fade);
}

// A concrete class for the bool event, marked serializable and given a default constructor.
void Toggle::ToggleEvent::DefineClass(ro2ded::ClassBuilder<ToggleEvent>& c)
{
    c.NestedIn<Toggle>("ToggleEvent").Parent<Events::DazazEvent1<bool>>().Serializable().Constructor<>();
}

namespace toggle_detail
{
Ro2DedObject* NewToggleMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Toggle"));
}
Ro2DedObject* NewGroupMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Toggle Group"));
}
} // namespace toggle_detail

// Two methods are registered as "Set": SetValue with the value alone, and Set with the callback
// flag. The former name on m_IsOn lets data stored as m_IsActive load into it.
void Toggle::DefineClass(ro2ded::ClassBuilder<Toggle>& c)
{
    using EventSystems::IPointerClickHandler;
    using EventSystems::ISubmitHandler;
    typedef EventSystems::UIBehaviour Base;
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Toggle")
        .Parent<Selectable>()
        .Implements<IPointerClickHandler>()
        .Implements<ISubmitHandler>()
        .Implements<ICanvasElement>()
        .Attribute<ComponentMenuAttribute>(&toggle_detail::NewToggleMenu)
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Field("m_Group", &Toggle::m_Group, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Field("m_IsOn", &Toggle::m_IsOn, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"m_IsActive">)
        .Method("get_group", &Toggle::get_group)
        .Method("set_group", &Toggle::set_group)
        .Method("get_isOn", &Toggle::get_isOn)
        .Method("set_isOn", &Toggle::set_isOn)
        .Method("Set", &Toggle::SetValue)
        .Method("Set", &Toggle::Set)
        .Method("SetToggleGroup", &Toggle::SetToggleGroup)
        .Method("PlayEffect", &Toggle::PlayEffect)
        .Method("InternalToggle", &Toggle::InternalToggle)
        .Method("OnPointerClick", &Toggle::OnPointerClick)
        .Method("OnSubmit", &Toggle::OnSubmit)
        .Method("Rebuild", &Toggle::Rebuild)
        .Method("LayoutComplete", &Toggle::LayoutComplete)
        .Method("GraphicUpdateComplete", &Toggle::GraphicUpdateComplete)
        .Override(IPointerClickHandler::OnPointerClickSlot, &Toggle::OnPointerClick)
        .Override(ISubmitHandler::OnSubmitSlot, &Toggle::OnSubmit)
        .Override(ICanvasElement::RebuildSlot, &Toggle::Rebuild)
        .Override(ICanvasElement::get_transformSlot, &Toggle::get_canvasElementTransform)
        .Override(ICanvasElement::LayoutCompleteSlot, &Toggle::LayoutComplete)
        .Override(ICanvasElement::GraphicUpdateCompleteSlot, &Toggle::GraphicUpdateComplete)
        .Override(ICanvasElement::IsDestroyedSlot, &Toggle::IsDestroyedElement)
        .Override(Base::OnEnableSlot, &Toggle::OnEnableImpl)
        .Override(Base::OnDisableSlot, &Toggle::OnDisableImpl)
        .Override(Base::StartSlot, &Toggle::StartImpl)
        .Override(Base::OnDidApplyAnimationPropertiesSlot, &Toggle::OnDidApplyAnimationPropertiesImpl)
        .Constructor<>();
}

// Raises an argument exception for null or for a toggle that is not registered, with both names in
// the message.
void ToggleGroup::ValidateToggleIsInGroup(Toggle* toggle)
{
    if (toggle == nullptr || !m_Toggles->Contains(toggle))
    {
        // A destroyed toggle has no name to ask for; it reads as null.
        const std::string toggleName =
            toggle_detail::Alive(toggle) ? toggle->get_name()->ToUtf8() : std::string("null");
        const std::string message = "Toggle " + toggleName + " is not part of ToggleGroup " + get_name()->ToUtf8();
        ro2ded::RaiseArgumentException(message.c_str());
    }
}

// Switches every other registered toggle off, with events. The caller must already be on,
// otherwise the last toggle told to go off could turn itself on again in a group that forbids
// switching off.
void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    ValidateToggleIsInGroup(toggle);
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
    {
        Toggle* other = m_Toggles->get_Item(i);
        if (other != toggle)
            other->Set(false, true);
    }
}

// A toggle that is not in the list is ignored, so this may be called without knowing whether it
// was registered.
void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    if (m_Toggles->Contains(toggle))
        m_Toggles->Remove(toggle);
}

// A null entry would break every walk over the toggles, so it is refused.
void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    ValueContract notNull;
    notNull.kind = ValueContract::kNotNull;
    if (!KeepsReferenceContract("ToggleGroup.RegisterToggle", toggle, notNull, "a toggle", GetInstanceID()))
        return;
    // Keeps each toggle in the list once, so a repeated registration has no effect and one removal
    // is enough.
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

// Looks at registered toggles only, which leaves out members that are disabled.
bool ToggleGroup::AnyTogglesOn()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->m_IsOn)
            return true;
    return false;
}

// Hands out a sequence tied to this group and not a copied list, so later changes to the toggles
// show up in the walk.
System::Collections::IEnumerable* ToggleGroup::ActiveToggles()
{
    auto* sequence = ro2ded::New<ActiveToggleSequence>();
    sequence->m_Group = this;
    return ro2ded::AsInterface<System::Collections::IEnumerable>(sequence);
}

// Each toggle goes through Set, so those that were on raise their event and those already off stay
// silent.
void ToggleGroup::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    // Without this the last toggle on would find no other on and switch itself back. The setting
    // is restored after the loop.
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        m_Toggles->get_Item(i)->Set(false, true);
    m_AllowSwitchOff = oldAllowSwitchOff;
}

// Each request gets a fresh walk starting before the first toggle, so two loops over one sequence
// do not disturb each other.
System::Collections::IEnumerator* ToggleGroup::ActiveToggleSequence::GetEnumeratorImpl()
{
    auto* walk = ro2ded::New<ActiveToggleSequence>();
    walk->m_Group = m_Group;
    return ro2ded::AsInterface<System::Collections::IEnumerator>(walk);
}

bool ToggleGroup::ActiveToggleSequence::MoveNextImpl()
{
    ToggleList* toggles = m_Group->m_Toggles;
    // The index starts at -1 and is raised before use. For toggles off, on, off, on it stops at 1,
    // then at 3, and the third call returns false.
    while (++m_Index < toggles->get_Count())
    {
        Toggle* toggle = toggles->get_Item(m_Index);
        if (toggle->m_IsOn)
        {
            m_Current = toggle;
            return true;
        }
    }
    m_Current = nullptr;
    return false;
}

// One class fills the slots of both the sequence and its walk, which is why GetEnumeratorImpl can
// create another object of its own type.
void ToggleGroup::ActiveToggleSequence::DefineClass(ro2ded::ClassBuilder<ActiveToggleSequence>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    typedef System::Collections::IEnumerable IEnumerable;
    c.NestedIn<ToggleGroup>("<ActiveToggles>c__Iterator0")
        .Implements<IEnumerable>()
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("<>f__this", &ActiveToggleSequence::m_Group, ro2ded::kFieldPrivate)
        .Field("$index", &ActiveToggleSequence::m_Index, ro2ded::kFieldPrivate)
        .Field("$current", &ActiveToggleSequence::m_Current, ro2ded::kFieldPrivate)
        .Override(IEnumerable::GetEnumeratorSlot, &ActiveToggleSequence::GetEnumeratorImpl)
        .Override(IEnumerator::MoveNextSlot, &ActiveToggleSequence::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &ActiveToggleSequence::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &ActiveToggleSequence::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &ActiveToggleSequence::DisposeImpl);
}

// Only m_AllowSwitchOff is marked for serialization. The toggle list is not, and fills up as
// toggles are enabled.
void ToggleGroup::DefineClass(ro2ded::ClassBuilder<ToggleGroup>& c)
{
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "ToggleGroup")
        .Parent<EventSystems::UIBehaviour>()
        .Attribute<ComponentMenuAttribute>(&toggle_detail::NewGroupMenu)
        .Field("m_AllowSwitchOff", &ToggleGroup::m_AllowSwitchOff, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .Field("m_Toggles", &ToggleGroup::m_Toggles, ro2ded::kFieldPrivate)
        .Method("get_allowSwitchOff", &ToggleGroup::get_allowSwitchOff)
        .Method("set_allowSwitchOff", &ToggleGroup::set_allowSwitchOff)
        .Method("ValidateToggleIsInGroup", &ToggleGroup::ValidateToggleIsInGroup)
        .Method("NotifyToggleOn", &ToggleGroup::NotifyToggleOn)
        .Method("UnregisterToggle", &ToggleGroup::UnregisterToggle)
        .Method("RegisterToggle", &ToggleGroup::RegisterToggle)
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff)
        .Constructor<>();
}
} // namespace DazazEngine::UI
