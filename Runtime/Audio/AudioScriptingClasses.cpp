/*
 * Caches the managed methods and the class that native audio code needs in one heap record behind
 * a global pointer. GetAudioScriptingClasses builds the record when the pointer is null and
 * registers the build and release functions with the scripting caches, which can then drop and
 * rebuild it.
 */
#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"

namespace audio_scripting_classes_detail
{
AudioScriptingClasses* gClasses = nullptr;
const char* const kAssembly = "DazazEngine.dll";
const char* const kEngine = "DazazEngine";
} // namespace audio_scripting_classes_detail

void BuildAudioScriptingClasses()
{
    using namespace audio_scripting_classes_detail;
    // Makes a repeated build harmless: the existing record stays, so references to it remain
    // valid.
    if (gClasses != nullptr)
        return;
    gClasses = RequireAllocation(NewWithLabel<AudioScriptingClasses>(kMemScriptManager), "the AudioScriptingClasses");
    AudioScriptingClasses& c = *gClasses;
    c.invokePCMReaderCallback_Internal =
        RequireScriptingMethod(kAssembly, kEngine, "AudioClip", "InvokePCMReaderCallback_Internal");
    c.invokePCMSetPositionCallback_Internal =
        RequireScriptingMethod(kAssembly, kEngine, "AudioClip", "InvokePCMSetPositionCallback_Internal");
    c.invokeOnAudioConfigurationChanged =
        RequireScriptingMethod(kAssembly, kEngine, "AudioSettings", "InvokeOnAudioConfigurationChanged");
    c.webCamDevice = FindScriptingClass(kAssembly, kEngine, "WebCamDevice");
}

void ReleaseAudioScriptingClasses()
{
    using namespace audio_scripting_classes_detail;
    DeleteWithLabel(gClasses, kMemScriptManager);
    // The null pointer is what makes the next use build again. References obtained before this
    // call are dead and must not be kept across it.
    gClasses = nullptr;
}

const AudioScriptingClasses& GetAudioScriptingClasses()
{
    using namespace audio_scripting_classes_detail;
    if (gClasses == nullptr)
    {
        BuildAudioScriptingClasses();
        // A builder already listed is not added again.
        RegisterScriptingCacheCallbacks(&BuildAudioScriptingClasses, &ReleaseAudioScriptingClasses);
    }
    return *gClasses;
}
