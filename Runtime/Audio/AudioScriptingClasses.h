#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

// The managed methods and classes the audio and web-camera native code
// calls, looked up once per build of the scripting caches.
struct AudioScriptingClasses
{
    ScriptingMethodPtr invokePCMReaderCallback_Internal;
    ScriptingMethodPtr invokePCMSetPositionCallback_Internal;
    ScriptingMethodPtr invokeOnAudioConfigurationChanged;
    ScriptingClassPtr webCamDevice = nullptr;
};

// Built on first use; the scripting caches' clean-up releases it and the
// next use builds it again.
const AudioScriptingClasses& GetAudioScriptingClasses();
void BuildAudioScriptingClasses();
void ReleaseAudioScriptingClasses();
