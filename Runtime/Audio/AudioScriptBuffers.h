#pragma once

#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/scripting/ScriptingTypes.h"

// Pooled managed float arrays for the two audio callbacks that hand samples
// to scripts (a clip's PCM reader and a script filter), each behind its own
// lock. A callback asking for the pooled length gets the pooled array itself.
class AudioScriptBuffers
{
public:
    enum
    {
        kPCMReaderLength = 4096
    };

    AudioScriptBuffers();
    ~AudioScriptBuffers();
    AudioScriptBuffers(const AudioScriptBuffers&) = delete;
    AudioScriptBuffers& operator=(const AudioScriptBuffers&) = delete;

    // (Re)creates both arrays for the kit's current output; nothing while
    // audio is disabled.
    void Init();
    // The caller holds m_PCMReaderLock / m_FilterLock.
    ScriptingArrayPtr GetPCMReaderArray(int length);
    ScriptingArrayPtr GetFilterArray(int length);

    ScriptingGCHandle m_PCMReaderArray;
    int m_PCMReaderLength;
    ScriptingGCHandle m_FilterArray;
    int m_FilterLength;
    Mutex m_FilterLock;
    Mutex m_PCMReaderLock;
};
