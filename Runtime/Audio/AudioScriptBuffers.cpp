/*
 * Holds one managed float array for the PCM reader and one for the filter, and hands each out by
 * requested length. The constructor runs Init, which sizes the arrays and can be called again to
 * replace them after the output changes. Both getters end in PooledOrCopied, which lends the
 * pooled array on an exact length match and otherwise allocates. Init takes both locks itself, the
 * getters neither.
 */
#include "Runtime/Audio/AudioScriptBuffers.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

static ScriptingArrayPtr NewAudioFloatArray(int length)
{
    ScriptingClassPtr floatClass = GetCommonScriptingClasses().floatClass;
    if (floatClass == nullptr || length < 0)
        return nullptr;
    return NewScriptingArray(floatClass, sizeof(float), length);
}

// The lengths start at 0 because Init returns early without an audio manager or with audio
// disabled.
AudioScriptBuffers::AudioScriptBuffers() : m_PCMReaderLength(0), m_FilterLength(0)
{
    Init();
}

AudioScriptBuffers::~AudioScriptBuffers()
{
    // The pooled arrays go with the pool.
    m_PCMReaderArray.Release();
    m_FilterArray.Release();
}

void AudioScriptBuffers::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio)
        return;
    ScopedMutexLock filterLock(m_FilterLock);
    // The filter lock comes first; code that needs both must take them in this order or risk a
    // deadlock.
    ScopedMutexLock readerLock(m_PCMReaderLock);
    unsigned int bufferLength = 0;
    int outputChannels = 0, maxInputChannels = 0;
    if (FMOD::System* system = manager->GetFMODSystem())
    {
        system->getDSPBufferSize(&bufferLength, nullptr);
        system->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    }
    m_PCMReaderLength = kPCMReaderLength;
    m_PCMReaderArray.Release();
    m_PCMReaderArray.AcquireStrong(NewAudioFloatArray(m_PCMReaderLength));
    // Room for one interleaved DSP block at the wider channel count: 1024 samples with 2 outputs
    // and 6 inputs give 6144 floats. Without a kit system the length is 0.
    m_FilterLength = static_cast<int>(bufferLength) * std::max(outputChannels, maxInputChannels);
    m_FilterArray.Release();
    m_FilterArray.AcquireStrong(NewAudioFloatArray(m_FilterLength));
}

static ScriptingArrayPtr PooledOrCopied(const ScriptingGCHandle& handle, int length)
{
    if (length < 0)
        return nullptr;
    ScriptingArrayPtr pooled = static_cast<ScriptingArrayPtr>(handle.Resolve());
    const int pooledLength = pooled != nullptr ? GetScriptingArrayLength(pooled) : 0;
    if (length == pooledLength)
        return pooled;
    ScriptingArrayPtr fresh = NewAudioFloatArray(length);
    // With 4096 pooled, a request for 6000 copies 4096 floats and one for 1000 copies the first
    // 1000.
    const int copied = std::min(length, pooledLength);
    if (fresh != nullptr && copied > 0)
        std::memcpy(ScriptingArrayElements<float>(fresh), ScriptingArrayElements<float>(pooled),
                    sizeof(float) * copied);
    return fresh;
}

ScriptingArrayPtr AudioScriptBuffers::GetPCMReaderArray(int length)
{
    return PooledOrCopied(m_PCMReaderArray, length);
}

ScriptingArrayPtr AudioScriptBuffers::GetFilterArray(int length)
{
    return PooledOrCopied(m_FilterArray, length);
}
