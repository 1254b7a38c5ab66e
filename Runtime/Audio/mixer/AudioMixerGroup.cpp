#include "Runtime/Audio/mixer/AudioMixerGroup.h"

#include <type_traits>

#include "Runtime/serialize/SerializeGUID.h"

IMPLEMENT_REGISTER_CLASS(AudioMixerGroup, 273, kClassFlagNone);

AudioMixerGroup::AudioMixerGroup(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Children(kMemDynamicArray)
{
}

AudioMixerGroup::~AudioMixerGroup() {}

void AudioMixerGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A group made at run time has no stored identity: it gets a fresh one.
    if ((mode & kInstantiateAwakeFromLoad) != 0)
        m_GroupID = NewGuid();
}

template <class TransferFunction> void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // The mixer first, then every child in order.
        transfer.Transfer(m_AudioMixer, "m_AudioMixer");
        transfer.Transfer(m_Children, "m_Children");
    }
    else
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AudioMixer, "m_AudioMixer");
        transfer.Transfer(m_GroupID, "m_GroupID");
        transfer.Transfer(m_Children, "m_Children");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)
