/*
 * Holds three small components that link scene objects to toolkit state. The first subscribes to
 * the static scheme callback while enabled and switches its target on or off from one flag per
 * control scheme. The second loads the sound volume into a bar once and afterwards passes bar
 * changes back to the toolkit. The third makes sure its object carries the snapshot tag.
 */
#include "plugins/UIToolkit/UISchemeVisibility.h"

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UISlider.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using uitoolkit_live::Live;

void UISchemeVisibility::OnEnable()
{
    // The callback is static and shared, so this handler is combined with those already there;
    // plain assignment would drop the other subscribers.
    UICamera::onSchemeChanged = ro2ded::Combine(
        UICamera::onSchemeChanged, UICamera::SchemeChangedCallback::Create(this, &UISchemeVisibility::OnSchemeChanged));
    // The scheme may have changed while this component was disabled, so the current one is applied
    // at once.
    OnSchemeChanged();
}

void UISchemeVisibility::OnDisable()
{
    // Without this the shared callback would go on calling a disabled component. A new delegate
    // with the same target and method matches the one added in OnEnable.
    UICamera::onSchemeChanged = ro2ded::Remove(
        UICamera::onSchemeChanged, UICamera::SchemeChangedCallback::Create(this, &UISchemeVisibility::OnSchemeChanged));
}

// Choose a target other than this object or one of its parents: deactivating those disables this
// component as well, and OnDisable then drops the subscription that would show the target again.
void UISchemeVisibility::OnSchemeChanged()
{
    if (!Live(target))
        return;
    switch (UICamera::GetControlScheme())
    {
    case 0:
        target->SetActive(showForMouse);
        break;
    case 1:
        target->SetActive(showForTouch);
        break;
    case 2:
        target->SetActive(showForController);
        break;
    // An unknown scheme number leaves the target as it is.
    default:
        break;
    }
}

void UISoundVolume::Awake()
{
    // Any bar on the object will do; without one there is nothing to tie.
    auto* bar = GetComponent<UIProgressBar>();
    if (!Live(bar))
    {
        GameLog::LogError(System::String::New(uitoolkit::kSoundVolumeWithoutSliderText));
        return;
    }
    // The bar takes the current volume before the handler is added, so this first assignment does
    // not come back through OnVolumeChanged.
    bar->SetValue(UITools::GetSoundVolume(), true);
    EventDelegate::Add(bar->onChange, EventDelegate::Callback::Create(this, &UISoundVolume::OnVolumeChanged));
}

void UISoundVolume::OnVolumeChanged()
{
    // The value comes from the bar raising the change, so a call made outside such a notice leaves
    // the volume alone.
    if (Live(UIProgressBar::current))
        UITools::SetSoundVolume(UIProgressBar::current->get_value());
}

void UISnapshotPoint::Start()
{
    System::String* tag = System::String::New(uitoolkit::kSnapshotPointTag);
    // The tag is written only when it differs.
    if (!System::String::Equals(get_gameObject()->get_tag(), tag))
        get_gameObject()->set_tag(tag);
}

void UISchemeVisibility::DefineClass(ro2ded::ClassBuilder<UISchemeVisibility>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISchemeVisibility")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &UISchemeVisibility::target)
        .Field("showForMouse", &UISchemeVisibility::showForMouse)
        .Field("showForTouch", &UISchemeVisibility::showForTouch)
        .Field("showForController", &UISchemeVisibility::showForController)
        .Method("OnEnable", &UISchemeVisibility::OnEnable)
        .Method("OnDisable", &UISchemeVisibility::OnDisable)
        .Method("OnSchemeChanged", &UISchemeVisibility::OnSchemeChanged);
}

void UISoundVolume::DefineClass(ro2ded::ClassBuilder<UISoundVolume>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISoundVolume")
        .Parent<DazazEngine::MonoBehaviour>()
        .Method("Awake", &UISoundVolume::Awake)
        .Method("OnVolumeChanged", &UISoundVolume::OnVolumeChanged);
}

void UISnapshotPoint::DefineClass(ro2ded::ClassBuilder<UISnapshotPoint>& c)
{
    // The five settings are registered as data for others to read; Start uses none of them.
    c.Name(uitoolkit::kAssembly, "", "UISnapshotPoint")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("orthographic", &UISnapshotPoint::orthographic)
        .Field("nearClip", &UISnapshotPoint::nearClip)
        .Field("farClip", &UISnapshotPoint::farClip)
        .Field("fieldOfView", &UISnapshotPoint::fieldOfView)
        .Field("orthoSize", &UISnapshotPoint::orthoSize)
        .Method("Start", &UISnapshotPoint::Start);
}
