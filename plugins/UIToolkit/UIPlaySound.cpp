/*
 * Turns input and lifecycle events into one clip played through UITools. For hover, selection,
 * enabling and disabling, the trigger value decides whether the event sounds. Selection is routed
 * through OnHover, so gaining or losing it acts like the pointer entering or leaving. The hover
 * path asks get_canPlay first, while enabling and disabling go straight to Play.
 */
#include "plugins/UIToolkit/UIPlaySound.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

// Without a UIButton on the same object, being enabled is enough; with one, the button must be
// interactive as well.
bool UIPlaySound::get_canPlay()
{
    if (!get_enabled())
        return false;
    UIButton* button = GetComponent<UIButton>();
    return !DazazEngine::Object::ObjectToBool(button) || button->get_isInteractive();
}

void UIPlaySound::Play()
{
    UITools::PlayClipAt(audioClip, volume, pitch);
}

void UIPlaySound::OnHover(bool over)
{
    // With PointerEnter, a second OnHover(true) in a row returns here, and OnHover(false) rearms
    // it silently. The state is stored before the get_canPlay test, so an enter that arrives while
    // the button is not interactive still counts as seen.
    if (trigger == Trigger::PointerEnter)
    {
        if (isOver == over)
            return;
        isOver = over;
    }
    if (!get_canPlay())
        return;
    if ((over && trigger == Trigger::PointerEnter) || (!over && trigger == Trigger::PointerExit))
        Play();
}

void UIPlaySound::OnPress(bool isPressed)
{
    if (trigger == Trigger::Press && isPressed != isOver)
        isOver = isPressed;
}

void UIPlaySound::OnSelect(bool isSelected)
{
    if (!get_canPlay())
        return;
    // A selection gained outside the controller scheme is dropped. A lost selection passes under
    // every scheme, so isOver can still be rearmed.
    if (isSelected && UICamera::GetControlScheme() != UICamera::Controller)
        return;
    OnHover(isSelected);
}

void UIPlaySound::OnEnable()
{
    if (trigger == Trigger::Enable)
        Play();
}

void UIPlaySound::OnDisable()
{
    if (trigger == Trigger::Disable)
        Play();
}

void DefineClass(ro2ded::ClassBuilder<UIPlaySoundTrigger>& c)
{
    c.NestedIn<UIPlaySound>("Trigger");
    c.Value("Click", UIPlaySoundTrigger::Click);
    c.Value("PointerEnter", UIPlaySoundTrigger::PointerEnter);
    c.Value("PointerExit", UIPlaySoundTrigger::PointerExit);
    c.Value("Press", UIPlaySoundTrigger::Press);
    c.Value("Release", UIPlaySoundTrigger::Release);
    c.Value("Custom", UIPlaySoundTrigger::Custom);
    c.Value("Enable", UIPlaySoundTrigger::Enable);
    c.Value("Disable", UIPlaySoundTrigger::Disable);
}

void UIPlaySound::DefineClass(ro2ded::ClassBuilder<UIPlaySound>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIPlaySound")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("audioClip", &UIPlaySound::audioClip)
        .Field("trigger", &UIPlaySound::trigger)
        .Field("volume", &UIPlaySound::volume)
        .Field("pitch", &UIPlaySound::pitch)
        .Field("isOver", &UIPlaySound::isOver, ro2ded::kFieldPrivate)
        .Method("get_canPlay", &UIPlaySound::get_canPlay)
        .Method("Play", &UIPlaySound::Play)
        .Method("OnClick", &UIPlaySound::OnClick)
        .Method("OnHover", &UIPlaySound::OnHover)
        .Method("OnPress", &UIPlaySound::OnPress)
        .Method("OnSelect", &UIPlaySound::OnSelect)
        .Method("OnEnable", &UIPlaySound::OnEnable)
        .Method("OnDisable", &UIPlaySound::OnDisable);
}
