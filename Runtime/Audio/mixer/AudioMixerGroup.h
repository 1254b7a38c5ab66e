#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/utilities/GUID.h"
#include "Runtime/serialize/ObjectSerialize.h"

// Type name of the owning mixer reference; no mixer class is registered in
// the player, so the reference is stored and remapped only.
struct AudioMixerReference
{
    static constexpr const char* kTypeName = "AudioMixer";
};

// Names one group of a mixer: the mixer it belongs to, its identifier there
// and its child groups. It carries no audio state of its own.
class AudioMixerGroup : public NamedObject
{
    REGISTER_CLASS(AudioMixerGroup, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    AudioMixerGroup(MemoryLabel label, ObjectCreationMode mode);
    ~AudioMixerGroup() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    const dynamic_array<PPtr<AudioMixerGroup>>& GetChildren() const { return m_Children; }
    PPtr<AudioMixerReference> GetAudioMixer() const { return m_AudioMixer; }
    const GUID& GetGroupID() const { return m_GroupID; }

    dynamic_array<PPtr<AudioMixerGroup>> m_Children;
    PPtr<AudioMixerReference> m_AudioMixer;
    GUID m_GroupID;
};
