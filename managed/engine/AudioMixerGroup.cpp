/*
 * Registers AudioMixerGroup in the DazazEngine.Audio namespace as an Object with a default
 * constructor and no methods.
 */
#include "managed/engine/AudioMixerGroup.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine::Audio
{
void AudioMixerGroup::DefineClass(ro2ded::ClassBuilder<AudioMixerGroup>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Audio", "AudioMixerGroup").Parent<Object>().Constructor<>();
}
} // namespace DazazEngine::Audio
