/*
 * Plays UI sounds through a table of audio functions and keeps the user's sound volume. The table
 * is filled with engine-backed functions on first use, and both the clip player here and the
 * camera setup reach listeners through it. The volume is read from the preferences once and then
 * served from memory, while changes are written back at once. The unscaled clock defined here
 * times repeated clips and is also used by tooltips and tweens.
 */
#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioListener.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Camera.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIAudio.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::GameObject;

namespace ui_tools_sound
{
using DazazEngine::AudioListener;
using DazazEngine::AudioSource;

System::ArrayOf<DazazEngine::Object*>* FindListeners()
{
    return DazazEngine::Object::FindObjectsOfType(System::Type::Of<AudioListener>());
}
DazazEngine::Behaviour* AddListener(GameObject* go)
{
    return go->AddComponent<AudioListener>();
}
// Reuses a live source already on the object, so repeated clips do not pile up components. Clips
// played there therefore share one source and its settings.
DazazEngine::Component* SourceOn(GameObject* go)
{
    if (AudioSource* source = go->GetComponent<AudioSource>(); DazazEngine::Object::ObjectToBool(source))
        return source;
    return go->AddComponent<AudioSource>();
}
void SetPriority(DazazEngine::Component* source, int32_t priority)
{
    ro2ded::Cast<AudioSource>(source)->set_priority(priority);
}
void SetPitch(DazazEngine::Component* source, float pitch)
{
    ro2ded::Cast<AudioSource>(source)->set_pitch(pitch);
}
void PlayOneShot(DazazEngine::Component* source, DazazEngine::Object* clip, float volume)
{
    ro2ded::Cast<AudioSource>(source)->PlayOneShot(ro2ded::As<DazazEngine::AudioClip>(clip), volume);
}
} // namespace ui_tools_sound

UIAudioServices ManagedUIAudioServices()
{
    UIAudioServices services;
    services.findListeners = &ui_tools_sound::FindListeners;
    services.addListener = &ui_tools_sound::AddListener;
    services.sourceOn = &ui_tools_sound::SourceOn;
    services.setPriority = &ui_tools_sound::SetPriority;
    services.setPitch = &ui_tools_sound::SetPitch;
    services.playOneShot = &ui_tools_sound::PlayOneShot;
    return services;
}

// The table is built on the first call and returned by reference, so an entry replaced by one
// caller is seen by the others. Entries may be null, which is why users check them before calling.
UIAudioServices& GetUIAudioServices()
{
    static UIAudioServices services = ManagedUIAudioServices();
    return services;
}

// Drives the tooltip fade, tweens that ignore the time scale and the repeat check for clips, so
// slowing or pausing scaled time does not hold them up.
float RealTime::real_time_unscaled_time()
{
    return DazazEngine::Time::get_unscaledTime();
}

float RealTime::real_time_unscaled_delta()
{
    return DazazEngine::Time::get_unscaledDeltaTime();
}

void RealTime::DefineClass(ro2ded::ClassBuilder<RealTime>& c)
{
    c.Name(uitoolkit::kAssembly, "", "RealTime")
        .Method("real_time_unscaled_time", &RealTime::real_time_unscaled_time)
        .Method("real_time_unscaled_delta", &RealTime::real_time_unscaled_delta);
}

float UITools::GetSoundVolume()
{
    EnsureInitialized();
    if (!volumeLoaded)
    {
        // Raised whatever the read yields, so the store is consulted only once; 1.0 is the
        // fallback value.
        volumeLoaded = true;
        // A damaged store must not hand every sound and volume slider a number
        // they cannot use.
        volume = DazazEngine::PlayerPrefs::GetFiniteFloat(System::String::New(uitoolkit::kSoundVolumeKey), 1.0f,
                                                          "UITools", "volume");
    }
    return volume;
}

// Compared with the field as it stands, before any load: setting the
// initial 1.0 before the first read changes nothing.
void UITools::SetSoundVolume(float value)
{
    EnsureInitialized();
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    // A value that is not finite is refused before anything changes, leaving both the field and
    // the store as they were.
    if (!KeepsContract("UITools.SetSoundVolume", value, finite))
        return;
    if (value == volume)
        return;
    // Marks the field as current, so a later GetSoundVolume does not go back to the store.
    volumeLoaded = true;
    volume = value;
    DazazEngine::PlayerPrefs::PlayerPrefsSetFloat(System::String::New(uitoolkit::kSoundVolumeKey), value);
}

// Returns the source the clip was started on, or null when the sound is dropped. A null result is
// ordinary: sounds may be off, the clip may be a quick repeat or too quiet, or there may be no
// usable listener.
DazazEngine::Component* UITools::PlayClipAt(DazazEngine::Object* clip, float volumeScale, float pitch)
{
    EnsureInitialized();
    if (!uiSoundsEnabled)
        return nullptr;
    const float time = RealTime::real_time_unscaled_time();
    // The same clip again within 0.1 s is dropped.
    if (DazazEngine::Object::ObjectEqual(clip, lastClip) && lastSoundTime + 0.1f > time)
        return nullptr;
    // Recorded before the volume and clip checks, so even a silent request opens the 0.1 s window.
    // A dropped repeat does not extend it: after a request at 10.00, one at 10.05 is dropped and
    // one at 10.12 goes through.
    lastClip = clip;
    lastSoundTime = time;
    const float effective = volumeScale * GetSoundVolume();
    // Written as a negated comparison so that a NaN volume is rejected as well. A scale of 0.5 at
    // volume 0.5 gives 0.25 and passes.
    if (!(effective > 0.01f) || !DazazEngine::Object::ObjectToBool(clip))
        return nullptr;
    const UIAudioServices& audio = GetUIAudioServices();
    if (!audio.Complete())
        return nullptr;
    // The cached listener is kept while it is active; otherwise the first active one found
    // replaces it.
    if (!GetActiveBehaviour(cachedListener))
    {
        if (System::ArrayOf<DazazEngine::Object*>* listeners = audio.findListeners())
        {
            for (DazazEngine::Object* listener : *listeners)
            {
                DazazEngine::Behaviour* behaviour = ro2ded::As<DazazEngine::Behaviour>(listener);
                if (GetActiveBehaviour(behaviour))
                {
                    cachedListener = behaviour;
                    break;
                }
            }
        }
        // Tests only that a listener exists, not that it is active. A disabled cached listener
        // thus prevents adding a second one, and the check further down ends the call.
        if (!DazazEngine::Object::ObjectToBool(cachedListener))
        {
            // The main camera is preferred as the host, with whichever camera the search returns
            // as second choice.
            DazazEngine::Camera* camera = DazazEngine::Camera::get_main();
            if (!DazazEngine::Object::ObjectToBool(camera))
                camera = ro2ded::As<DazazEngine::Camera>(
                    DazazEngine::Object::ObjectFindObjectOfType(System::Type::Of<DazazEngine::Camera>()));
            if (DazazEngine::Object::ObjectToBool(camera))
                cachedListener = audio.addListener(camera->get_gameObject());
        }
    }
    if (!DazazEngine::Object::ObjectToBool(cachedListener) || !cachedListener->get_enabled() ||
        !GetActive(cachedListener->get_gameObject()))
        return nullptr;
    DazazEngine::Component* source = audio.sourceOn(cachedListener->get_gameObject());
    if (!DazazEngine::Object::ObjectToBool(source))
        return nullptr;
    // Priority and pitch must be set before playing, since the play call takes only the clip and
    // its volume.
    audio.setPriority(source, 50);
    audio.setPitch(source, pitch);
    audio.playOneShot(source, clip, effective);
    return source;
}
