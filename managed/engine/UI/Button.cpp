/*
 * Turns clicks and submits into the button's click event and registers the class with its nested
 * types. Both inputs go through Press, which drops them while the button is inactive or not
 * interactable. A submit has no pointer release to end the pressed look, so OnSubmit sets that
 * look itself and starts a coroutine that later returns the button to its current state. That
 * coroutine is the hand-written state machine FinishSubmit, advanced through MoveNextImpl.
 */
#include "managed/engine/UI/Button.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    // A script may have set the event to null.
    ro2ded::NullCheck(m_OnClick)->Invoke();
}

void Button::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    // Other mouse buttons are dropped here, before Press; a submit carries no button and skips
    // this test.
    if (ro2ded::NullCheck(eventData)->button != EventSystems::PointerEventData::InputButton::Left)
        return;
    Press();
}

void Button::OnSubmit(EventSystems::BaseEventData*)
{
    Press();
    // A listener may have switched the button off.
    if (!IsActive() || !IsInteractable())
        return;
    DoStateTransition(SelectionState::Pressed, false);
    MonoBehaviourStartCoroutine(OnFinishSubmit());
}

// Makes a new routine per submit, so overlapping submits keep separate timers. Nothing runs until
// the first step.
System::Collections::IEnumerator* Button::OnFinishSubmit()
{
    auto* routine = ro2ded::New<FinishSubmit>();
    routine->m_Button = this;
    // FinishSubmit does not derive from IEnumerator in C++; its DefineClass supplies the interface
    // slots, hence the reinterpret_cast.
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

bool Button::FinishSubmit::MoveNextImpl()
{
    const int32_t was = m_State;
    // Marked finished up front; the waiting branch alone sets it back to 1, so every other way out
    // leaves the routine ended.
    m_State = -1;
    if (was == 0)
    {
        // The duration is read once at the first step, so a later change to the colours does not
        // affect a running fade.
        m_FadeTime = m_Button->m_Colors.m_FadeDuration;
        m_ElapsedTime = 0.0f;
    }
    else if (was != 1)
        return false;
    // With a fade of 0.1 s and frames of 0.04 s the time goes 0.04, 0.08, 0.12, and the fourth
    // step restores the look. A fade of zero restores it at the first step.
    if (m_ElapsedTime < m_FadeTime)
    {
        // Unscaled time keeps the fade running while the game's time scale is zero.
        m_ElapsedTime += Time::get_unscaledDeltaTime();
        m_State = 1;
        return true;
    }
    // Reads the selection state now instead of one saved at the submit, so a selection change
    // during the fade is respected.
    m_Button->DoStateTransition(m_Button->m_CurrentSelectionState, false);
    return false;
}

void Button::FinishSubmit::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void Button::FinishSubmit::DefineClass(ro2ded::ClassBuilder<FinishSubmit>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.NestedIn<Button>("<OnFinishSubmit>c__Iterator0")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("<>f__this", &FinishSubmit::m_Button, ro2ded::kFieldPrivate)
        .Field("<fadeTime>__0", &FinishSubmit::m_FadeTime, ro2ded::kFieldPrivate)
        .Field("<elapsedTime>__1", &FinishSubmit::m_ElapsedTime, ro2ded::kFieldPrivate)
        .Field("$PC", &FinishSubmit::m_State, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &FinishSubmit::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &FinishSubmit::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &FinishSubmit::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &FinishSubmit::DisposeImpl);
}

void Button::ButtonClickedEvent::DefineClass(ro2ded::ClassBuilder<ButtonClickedEvent>& c)
{
    c.NestedIn<Button>("ButtonClickedEvent").Parent<Events::DazazEvent0>().Serializable().Constructor<>();
}

namespace button_detail
{
Ro2DedObject* NewMenu()
{
    return ro2ded::New<ComponentMenuAttribute>(System::String::New("UI/Button"), 30);
}
} // namespace button_detail

void Button::DefineClass(ro2ded::ClassBuilder<Button>& c)
{
    using EventSystems::IPointerClickHandler;
    using EventSystems::ISubmitHandler;
    // FormerName lets data stored under the key onClick still fill m_OnClick.
    c.Name("DazazEngine.UI.dll", "DazazEngine.UI", "Button")
        .Parent<Selectable>()
        .Implements<IPointerClickHandler>()
        .Implements<ISubmitHandler>()
        .Attribute<ComponentMenuAttribute>(&button_detail::NewMenu)
        .Field("m_OnClick", &Button::m_OnClick, ro2ded::kFieldPrivate)
        .MemberAttribute<SerializeField>()
        .MemberAttribute<Serialization::FormerlySerializedAsAttribute>(&Serialization::FormerName<"onClick">)
        .Method("get_onClick", &Button::get_onClick)
        .Method("set_onClick", &Button::set_onClick)
        .Method("Press", &Button::Press)
        .Method("OnPointerClick", &Button::OnPointerClick)
        .Method("OnSubmit", &Button::OnSubmit)
        .Method("OnFinishSubmit", &Button::OnFinishSubmit)
        .Override(IPointerClickHandler::OnPointerClickSlot, &Button::OnPointerClick)
        .Override(ISubmitHandler::OnSubmitSlot, &Button::OnSubmit)
        .Constructor<>();
}
} // namespace DazazEngine::UI
