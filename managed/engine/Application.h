/*
 * Declares three delegate types and the Application class that uses them. The engine reports
 * through CallLowMemory and CallLogCallback, which invoke whatever the static handler fields hold;
 * the add and remove methods change those fields. The internal calls go the other way, from
 * managed code to the engine. Enumerations travel as int32_t, so the compiler does not tell a log
 * type from a loading priority.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

// The static managed face of the running player. Apart from the log events
// and the call text for a hosting page, every member is an internal call.
namespace DazazEngine
{
// (condition, stack trace, log type).
struct ApplicationLogCallback
    : ro2ded::DelegateType<ApplicationLogCallback, void(System::String*, System::String*, int32_t)>
{
    static void DefineClass(ro2ded::ClassBuilder<ApplicationLogCallback>& c);
};

// Handlers of the system's memory warning.
struct ApplicationLowMemoryCallback : ro2ded::DelegateType<ApplicationLowMemoryCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<ApplicationLowMemoryCallback>& c);
};

// Holds no instance data: its state is in the three static handler fields, and its methods are
// static.
struct Application : System::Object
{
    // (advertising id, tracking enabled, error message).
    struct AdvertisingIdentifierCallback
        : ro2ded::DelegateType<AdvertisingIdentifierCallback, void(System::String*, bool, System::String*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<AdvertisingIdentifierCallback>& c);
    };

    // Null means no subscriber; several subscribers share the one field as a combined delegate.
    // Being inline, the fields are defined here once for the whole program, with no definition in
    // a source file.
    static inline ApplicationLowMemoryCallback* s_LowMemoryHandler = nullptr;
    static inline ApplicationLogCallback* s_LogCallbackHandler = nullptr;
    // Kept apart from s_LogCallbackHandler since its handlers are also called for entries from
    // other threads, so they must not rely on running on the main thread.
    static inline ApplicationLogCallback* s_LogCallbackHandlerThreaded = nullptr;

    static void ApplicationAddLowMemory(ApplicationLowMemoryCallback* handler);
    static void ApplicationRemoveLowMemory(ApplicationLowMemoryCallback* handler);
    // Called by the engine after the system's memory warning.
    static void CallLowMemory();
    // Adding a handler to either log event also tells the engine, through SetLogCallbackDefined,
    // that a callback exists.
    static void ApplicationAddLogHandler(ApplicationLogCallback* handler);
    static void ApplicationRemoveLogHandler(ApplicationLogCallback* handler);
    static void ApplicationAddThreadedLogHandler(ApplicationLogCallback* handler);
    static void ApplicationRemoveThreadedLogHandler(ApplicationLogCallback* handler);
    // Called by the engine for every log entry.
    static void CallLogCallback(System::String* condition, System::String* stackTrace, int32_t type,
                                bool invokedOnMainThread);

    static bool ApplicationIsMobilePlatform();
    static bool ApplicationIsConsolePlatform();
    static void ApplicationExternalCall(System::String* functionName, System::ArrayOf<System::Object*>* args);
    // The text ends in a semicolon. The args array may be empty but not null, while null elements
    // are allowed and are written as null.
    static System::String* ApplicationBuildCallText(System::String* functionName,
                                                    System::ArrayOf<System::Object*>* args);
    // Accepts null, and calls itself for the elements of arrays and lists.
    static System::String* ApplicationObjectToScriptText(System::Object* value);

    // Internal calls.
    static void Quit();
    static void CancelQuit();
    static void Unload();
    // Published under the same managed name as the overload taking an index; the C++ names differ
    // so that each can be bound on its own.
    static float GetStreamProgressForLevelByName(System::String* levelName);
    static float GetStreamProgressForLevel(int32_t levelIndex);
    static bool CanStreamedLevelBeLoadedByName(System::String* levelName);
    static bool CanStreamedLevelBeLoaded(int32_t levelIndex);
    static int32_t get_streamedBytes();
    static bool get_isPlaying();
    static bool get_isFocused();
    static bool get_isEditor();
    static bool get_isWebPlayer();
    static int32_t get_platform();
    static System::ArrayOf<System::String*>* GetBuildTags();
    static System::String* get_buildGUID();
    static void CaptureScreenshot(System::String* filename, int32_t superSize);
    // A wrapper over CaptureScreenshot with a superSize of 0, not an internal call of its own.
    static void CaptureScreenshotPlain(System::String* filename);
    static bool get_runInBackground();
    static void set_runInBackground(bool value);
    static System::String* get_dataPath();
    static System::String* get_streamingAssetsPath();
    static System::String* get_persistentDataPath();
    static System::String* get_temporaryCachePath();
    static System::String* get_srcValue();
    static System::String* get_absoluteURL();
    static System::String* get_dazazVersion();
    static System::String* get_version();
    static System::String* get_installerName();
    static System::String* get_identifier();
    static int32_t get_installMode();
    static System::String* get_productName();
    static System::String* get_companyName();
    static System::String* get_cloudProjectId();
    static bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback* callback);
    static void OpenURL(System::String* url);
    static int32_t get_targetFrameRate();
    static void set_targetFrameRate(int32_t value);
    static int32_t get_systemLanguage();
    static int32_t GetStackTraceLogType(int32_t logType);
    // The range of logType is 0 to 4, that of stackTraceType 0 to 2.
    static void SetStackTraceLogType(int32_t logType, int32_t stackTraceType);
    static int32_t get_backgroundLoadingPriority();
    static void set_backgroundLoadingPriority(int32_t priority);
    static int32_t get_internetReachability();
    static System::Object* RequestUserAuthorization(int32_t mode);
    static bool HasUserAuthorization(int32_t mode);
    static void SetLogCallbackDefined(bool defined);
    static void Internal_ExternalCall(System::String* script);

    static void DefineClass(ro2ded::ClassBuilder<Application>& c);
};
} // namespace DazazEngine
