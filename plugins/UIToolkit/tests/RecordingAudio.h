/*
 * Swaps the toolkit's audio services for functions that work on fake components and write each
 * one-shot to a log. Installing registers and opens an assembly for the fake classes, points the
 * service table at the functions here and empties the log. Toolkit code that plays a sound then
 * reaches them through the table: it finds or adds a source, sets its pitch and priority, and
 * plays. The log is a single vector for the whole program, so a test should install before it
 * plays and uninstall when it is done.
 */
#pragma once

#include <string>
#include <vector>

#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UIAudio.h"

// A recording audio kit for the toolkit's tests: listener and source
// components of its own and a log of every one-shot played, by the names of
// the source's object and of the clip.
namespace recording_audio
{
// Holds copies of the names and numbers, so an entry can still be read after the source or the
// clip is destroyed.
struct AudioPlay
{
    std::string sourceObject;
    std::string clip;
    float volume;
    float pitch;
    int32_t priority;
};

inline std::vector<AudioPlay>& Plays()
{
    static std::vector<AudioPlay> plays;
    return plays;
}

struct FakeAudioListener : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<FakeAudioListener>& c)
    {
        c.Name("RecordingAudio.dll", "RecordingAudio", "FakeAudioListener").Parent<DazazEngine::MonoBehaviour>();
    }
};

struct FakeAudioSource : DazazEngine::MonoBehaviour
{
    // The values logged for a source whose priority and pitch were never set.
    int32_t priority = 128;
    float pitch = 1.0f;
    static void DefineClass(ro2ded::ClassBuilder<FakeAudioSource>& c)
    {
        c.Name("RecordingAudio.dll", "RecordingAudio", "FakeAudioSource")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("priority", &FakeAudioSource::priority)
            .Field("pitch", &FakeAudioSource::pitch);
    }
};

inline void DefineAudioClasses()
{
    ro2ded::DefineClasses<FakeAudioListener, FakeAudioSource>();
}

inline System::ArrayOf<DazazEngine::Object*>* FindListeners()
{
    return DazazEngine::Object::FindObjectsOfType(System::Type::Of<FakeAudioListener>());
}

inline DazazEngine::Behaviour* AddListener(DazazEngine::GameObject* go)
{
    return ro2ded::As<DazazEngine::Behaviour>(go->GameObjectAddComponent(System::Type::Of<FakeAudioListener>()));
}

inline DazazEngine::Component* SourceOn(DazazEngine::GameObject* go)
{
    // A source already on the object is used again, so a pitch or priority set for one play stays
    // in force for the next until it is set anew.
    DazazEngine::Component* source = go->GetComponent(System::Type::Of<FakeAudioSource>());
    if (!DazazEngine::Object::ObjectToBool(source))
        source = go->GameObjectAddComponent(System::Type::Of<FakeAudioSource>());
    return source;
}

inline void SetPriority(DazazEngine::Component* source, int32_t priority)
{
    ro2ded::Cast<FakeAudioSource>(source)->priority = priority;
}

inline void SetPitch(DazazEngine::Component* source, float pitch)
{
    ro2ded::Cast<FakeAudioSource>(source)->pitch = pitch;
}

inline void PlayOneShot(DazazEngine::Component* source, DazazEngine::Object* clip, float volume)
{
    FakeAudioSource* s = ro2ded::Cast<FakeAudioSource>(source);
    // Pitch and priority are read from the source at this moment, so they must be set before the
    // play. The volume belongs to the call and is not kept on the source.
    Plays().push_back(AudioPlay{ro2ded::ToUtf8(s->get_gameObject()->get_name()), ro2ded::ToUtf8(clip->get_name()),
                                volume, s->pitch, s->priority});
}

// Installs the kit (its classes in their own assembly) until the returned
// services are replaced again.
inline void InstallRecordingAudio()
{
    // The classes must be defined before a service asks for their types, so the assembly is opened
    // before the table is filled.
    ro2ded::RegisterAssembly("RecordingAudio.dll", &DefineAudioClasses);
    ro2ded::OpenAssembly("RecordingAudio.dll");
    UIAudioServices& audio = GetUIAudioServices();
    audio.findListeners = &FindListeners;
    audio.addListener = &AddListener;
    audio.sourceOn = &SourceOn;
    audio.setPriority = &SetPriority;
    audio.setPitch = &SetPitch;
    audio.playOneShot = &PlayOneShot;
    Plays().clear();
}

inline void UninstallRecordingAudio()
{
    // Assigns the whole table at once, so no recording function is left behind among the managed
    // ones.
    GetUIAudioServices() = ManagedUIAudioServices();
    Plays().clear();
}
} // namespace recording_audio
