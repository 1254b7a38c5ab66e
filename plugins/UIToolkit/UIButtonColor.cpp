/*
 * Gives an interactive object a colour for its current state and tweens its colour target there.
 * Hover, press and drag handlers choose a state and hand it to ChangeState, which stores it and
 * starts the tween through TweenToStateColour. The normal colour is not configured but read from
 * the target at first use, so entry points that depend on it initialise first. Calls go through
 * virtual slots, which lets a derived class extend initialisation and state changes.
 */
#include "plugins/UIToolkit/UIButtonColor.h"

#include "managed/engine/Application.h"
#include "managed/engine/Light.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/TweenColor.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;

// Until initialisation has read the target, the field holds a default colour, so it must not be
// returned earlier.
DazazEngine::Color UIButtonColor::get_normalColour()
{
    EnsureInitialised();
    return normalColour;
}

void UIButtonColor::set_normalColour(DazazEngine::Color value)
{
    EnsureInitialised();
    normalColour = value;
    // Re-entering the present state tweens to the new colour at once.
    const State previous = state;
    // ChangeState ignores a state equal to the stored one, so the field is first set to Disabled
    // directly. If the state really was Disabled nothing is tweened, which is right because the
    // disabled colour does not depend on the normal one.
    state = State::Disabled;
    ChangeState(previous, false);
}

// Goes through the slot, so a derived class's initialisation runs as well.
void UIButtonColor::EnsureInitialised()
{
    if (!initialised)
        Initialise();
}

// Finds the target's widget and takes the normal colour from the first source present: widget,
// then renderer material, then light.
void UIButtonColor::ColorInitialise()
{
    // Set before the work, so that an EnsureInitialised call made meanwhile does not start it
    // again.
    initialised = true;
    // Only outside play mode does a missing target default to the object itself. In play a null
    // target stays null, and the component counts as initialised with no colour to drive.
    if (colourTarget == nullptr && !DazazEngine::Application::get_isPlaying())
        colourTarget = get_gameObject();
    const bool hasTarget = Object::ObjectToBool(colourTarget);
    if (hasTarget)
        widget = colourTarget->GetComponent<UIWidget>();
    DazazEngine::Color colour{};
    if (Object::ObjectToBool(widget))
    {
        colour = widget->get_color();
    }
    else if (hasTarget)
    {
        DazazEngine::Renderer* r = colourTarget->GetComponent<DazazEngine::Renderer>();
        DazazEngine::Material* m = nullptr;
        if (Object::ObjectToBool(r))
            m = DazazEngine::Application::get_isPlaying() ? r->get_material() : r->get_sharedMaterial();
        DazazEngine::Light* light = nullptr;
        if (!Object::ObjectToBool(m))
            light = colourTarget->GetComponent<DazazEngine::Light>();
        if (Object::ObjectToBool(m))
        {
            colour = m->MaterialGetMainColor();
        }
        else if (Object::ObjectToBool(light))
        {
            colour = light->get_color();
        }
        else
        {
            // Nothing on the target carries a colour: a later start looks
            // again and finds no target.
            colourTarget = nullptr;
            initialised = false;
            return;
        }
    }
    else
    {
        // With no target there is no colour to read, and initialised stays true, so the search is
        // not repeated.
        return;
    }
    // Both start equal. normalColour may be replaced later through its setter, while
    // startingColour keeps the value read here.
    normalColour = colour;
    startingColour = colour;
}

void UIButtonColor::ColorChangeState(State value, bool instant)
{
    if (!initialised)
    {
        // Set before the slot call, which may clear it again when the target carries no colour.
        // The state is stored below even then, and the tween step returns for lack of a target.
        initialised = true;
        Initialise();
    }
    if (value == state)
        return;
    // Stored before the tween is started, because TweenToStateColour reads the field and takes no
    // state argument.
    state = value;
    TweenToStateColour(instant);
}

void UIButtonColor::TweenToStateColour(bool instant)
{
    if (!Object::ObjectToBool(colourTarget))
        return;
    // Starts from the normal colour, so the Normal case has nothing to assign.
    DazazEngine::Color colour = normalColour;
    switch (state)
    {
    case State::Hover:
        colour = hoverColour;
        break;
    case State::Pressed:
        colour = pressedColour;
        break;
    case State::Disabled:
        colour = disabledColour;
        break;
    case State::Normal:
        break;
    }
    TweenColor* tween = TweenColor::Begin(colourTarget, duration, colour);
    if (instant && tween != nullptr)
    {
        // An instant change still begins a tween, then jumps to its end value and switches it off
        // so that it does not run on.
        tween->set_value(tween->to);
        tween->set_enabled(false);
    }
}

void UIButtonColor::Start()
{
    EnsureInitialised();
    if (!get_isInteractive())
        ChangeState(State::Disabled, true);
}

// Restores the look from the pointer's present position. Hover is applied first and a press held
// on this object afterwards, so Pressed wins over Hover.
void UIButtonColor::OnEnable()
{
    DazazEngine::GameObject* go = get_gameObject();
    if (initialised)
        OnHover(UICamera::IsUnderPointer(go));
    PointerState* p = UICamera::activePointer;
    if (p == nullptr)
        return;
    if (p->pressedObject == go)
        OnPress(true);
    else if (p->underPointer == go)
        OnHover(true);
}

void UIButtonColor::OnDisable()
{
    if (!initialised || state == State::Normal)
        return;
    // Done through the slot, so a derived class also gets back its normal look, such as the
    // button's sprite.
    ChangeState(State::Normal, true);
    if (!Object::ObjectToBool(colourTarget))
        return;
    TweenColor* tween = colourTarget->GetComponent<TweenColor>();
    if (Object::ObjectToBool(tween))
    {
        // Writes the normal colour and stops the tween, so nothing keeps changing the target while
        // the component is disabled.
        tween->set_value(normalColour);
        tween->set_enabled(false);
    }
}

void UIButtonColor::ColorOnHover(bool isOver)
{
    if (!get_isInteractive())
        return;
    EnsureInitialised();
    // Without a live target the state itself is left alone, so sprites tied to it do not change
    // either.
    if (Object::ObjectToBool(colourTarget))
        ChangeState(isOver ? State::Hover : State::Normal, false);
}

void UIButtonColor::ColorOnPress(bool isPressed)
{
    PointerState* p = UICamera::activePointer;
    if (!get_isInteractive() || p == nullptr)
        return;
    EnsureInitialised();
    if (!Object::ObjectToBool(colourTarget))
        return;
    if (isPressed)
    {
        ChangeState(State::Pressed, false);
        return;
    }
    DazazEngine::GameObject* go = get_gameObject();
    // On release the state is Normal unless the pointer is still over this object. Then a
    // controller gives Hover, and a mouse gives it only if the object under the pointer is also
    // this one. With another control scheme, release gives Normal even over the object.
    State next = State::Normal;
    if (p->underPointer == go)
    {
        const int32_t scheme = UICamera::GetControlScheme();
        if (scheme == UICamera::Controller)
            next = State::Hover;
        else if (scheme == UICamera::Mouse && UICamera::get_objectUnderPointer() == go)
            next = State::Hover;
    }
    ChangeState(next, false);
}

// Dragging back onto the object shows Pressed again, as the button is still held; OnDragOut shows
// Normal.
void UIButtonColor::OnDragOver()
{
    if (!get_isInteractive())
        return;
    EnsureInitialised();
    if (Object::ObjectToBool(colourTarget))
        ChangeState(State::Pressed, false);
}

void UIButtonColor::OnDragOut()
{
    if (!get_isInteractive())
        return;
    EnsureInitialised();
    if (Object::ObjectToBool(colourTarget))
        ChangeState(State::Normal, false);
}

void DefineClass(ro2ded::ClassBuilder<UIButtonColorState>& c)
{
    c.NestedIn<UIButtonColor>("State");
    c.Value("Normal", UIButtonColorState::Normal);
    c.Value("Hover", UIButtonColorState::Hover);
    c.Value("Pressed", UIButtonColorState::Pressed);
    c.Value("Disabled", UIButtonColorState::Disabled);
}

void UIButtonColor::DefineClass(ro2ded::ClassBuilder<UIButtonColor>& c)
{
    // Virtual declares the slots that derived classes fill with Override. Methods registered with
    // Method have no slot, so a derived class hides them and calls the base body by its qualified
    // name.
    c.Name(uitoolkit::kAssembly, "", "UIButtonColor")
        .Parent<UIWidgetContainer>()
        .Field("colourTarget", &UIButtonColor::colourTarget)
        .Field("hoverColour", &UIButtonColor::hoverColour)
        .Field("pressedColour", &UIButtonColor::pressedColour)
        .Field("disabledColour", &UIButtonColor::disabledColour)
        .Field("duration", &UIButtonColor::duration)
        .Field("startingColour", &UIButtonColor::startingColour, ro2ded::kFieldPrivate)
        .Field("normalColour", &UIButtonColor::normalColour, ro2ded::kFieldPrivate)
        .Field("initialised", &UIButtonColor::initialised, ro2ded::kFieldPrivate)
        .Field("widget", &UIButtonColor::widget, ro2ded::kFieldPrivate)
        .Field("state", &UIButtonColor::state, ro2ded::kFieldPrivate)
        .Virtual("get_isInteractive", getIsInteractiveSlot, &UIButtonColor::ColorGetIsInteractive)
        .Virtual("set_isInteractive", setIsInteractiveSlot, &UIButtonColor::ColorSetIsInteractive)
        .Virtual("Initialise", InitialiseSlot, &UIButtonColor::ColorInitialise)
        .Virtual("OnHover", OnHoverSlot, &UIButtonColor::ColorOnHover)
        .Virtual("OnPress", OnPressSlot, &UIButtonColor::ColorOnPress)
        .Virtual("ChangeState", ChangeStateSlot, &UIButtonColor::ColorChangeState)
        .Method("get_state", &UIButtonColor::get_state)
        .Method("set_state", &UIButtonColor::set_state)
        .Method("get_normalColour", &UIButtonColor::get_normalColour)
        .Method("set_normalColour", &UIButtonColor::set_normalColour)
        .Method("RestoreNormalColour", &UIButtonColor::RestoreNormalColour)
        .Method("EnsureInitialised", &UIButtonColor::EnsureInitialised)
        .Method("TweenToStateColour", &UIButtonColor::TweenToStateColour)
        .Method("Start", &UIButtonColor::Start)
        .Method("OnEnable", &UIButtonColor::OnEnable)
        .Method("OnDisable", &UIButtonColor::OnDisable)
        .Method("OnDragOver", &UIButtonColor::OnDragOver)
        .Method("OnDragOut", &UIButtonColor::OnDragOut);
}
