/*
 * Fades an audio source and switches it off while it is too quiet to hear. Begin takes the current
 * volume as the start and, for a target above 0, enables the source and starts it; updates then
 * blend the volume and set the enabled state from it. Access goes through get_audioSource, which
 * caches the component and turns the tweener off when there is none.
 */
#include "plugins/UIToolkit/TweenVolume.h"

#include "managed/engine/AudioSource.h"
#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;

namespace tween_volume
{
// A source counts as audible above this volume.
constexpr float kAudible = 0.01f;
} // namespace tween_volume

DazazEngine::AudioSource* TweenVolume::get_audioSource()
{
    if (Object::ObjectToBool(source))
        return source;
    source = GetComponent<DazazEngine::AudioSource>();
    if (Object::ObjectToBool(source))
        return source;
    // Drops a reference that failed the test, then reports the problem and disables the tweener.
    // Callers must handle the null: get_value answers 0 and set_value does nothing.
    source = nullptr;
    DazazEngine::Debug::DebugLogErrorWithContext(System::String::New(uitoolkit::kTweenVolumeNeedsSource), this);
    set_enabled(false);
    return nullptr;
}

float TweenVolume::get_value()
{
    DazazEngine::AudioSource* s = get_audioSource();
    return s != nullptr ? s->get_volume() : 0.0f;
}

void TweenVolume::set_value(float value)
{
    if (DazazEngine::AudioSource* s = get_audioSource(); s != nullptr)
        s->set_volume(value);
}

void TweenVolume::TweenOnUpdate(float f, bool)
{
    set_value(from * (1.0f - f) + to * f);
    // set_value has already resolved source. Fading from 1 to 0, an f of 0.5 leaves 0.5 and the
    // source on; 0.995 leaves 0.005, below the limit, and turns it off.
    if (Object::ObjectToBool(source))
        source->set_enabled(source->get_volume() > tween_volume::kAudible);
}

TweenVolume* TweenVolume::Begin(DazazEngine::GameObject* go, float duration, float targetVolume)
{
    TweenVolume* comp = UITweener::Begin<TweenVolume>(go, duration);
    if (comp == nullptr)
        return nullptr;
    comp->from = comp->get_value();
    comp->to = targetVolume;
    if (targetVolume > 0.0f)
    {
        if (DazazEngine::AudioSource* s = comp->get_audioSource(); s != nullptr)
        {
            // An earlier fade may have left the source disabled, so it is enabled before Play.
            s->set_enabled(true);
            s->Play();
        }
    }
    return comp;
}

void TweenVolume::DefineClass(ro2ded::ClassBuilder<TweenVolume>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TweenVolume")
        .Parent<UITweener>()
        .Field("from", &TweenVolume::from)
        .Field("to", &TweenVolume::to)
        .Override(OnUpdateSlot, &TweenVolume::TweenOnUpdate)
        .Override(SetStartToCurrentValueSlot, &TweenVolume::CaptureFrom)
        .Override(SetEndToCurrentValueSlot, &TweenVolume::CaptureTo)
        .Method("get_audioSource", &TweenVolume::get_audioSource)
        .Method("get_value", &TweenVolume::get_value)
        .Method("set_value", &TweenVolume::set_value)
        .Method("get_volume", &TweenVolume::get_value)
        .Method("set_volume", &TweenVolume::set_value)
        .Method("Begin", &TweenVolume::Begin);
}
