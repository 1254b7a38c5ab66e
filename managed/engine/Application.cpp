/*
 * Implements the managed Application class: event handlers, platform tests, script call text and
 * thin wrappers over engine calls. Subscribers to an event are combined into one delegate in a
 * static field, and CallLowMemory and CallLogCallback invoke what they find there.
 * ApplicationExternalCall goes the other way: it turns a function name and arguments into one
 * script statement and hands it to Internal_ExternalCall. DefineClass publishes the methods under
 * managed names, some of which differ from the C++ ones.
 */
#include "managed/engine/Application.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"

namespace DazazEngine
{
void ApplicationLogCallback::DefineClass(ro2ded::ClassBuilder<ApplicationLogCallback>& c)
{
    DefineDelegate(c, kEngineAssembly, kEngineNamespace, "ApplicationLogCallback");
}

void ApplicationLowMemoryCallback::DefineClass(ro2ded::ClassBuilder<ApplicationLowMemoryCallback>& c)
{
    DefineDelegate(c, kEngineAssembly, kEngineNamespace, "ApplicationLowMemoryCallback");
}

void Application::AdvertisingIdentifierCallback::DefineClass(ro2ded::ClassBuilder<AdvertisingIdentifierCallback>& c)
{
    // A nested class is registered through its enclosing class, with no assembly or namespace of
    // its own, so the parent, the delegate flag and Invoke are set here step by step where the two
    // callbacks above use DefineDelegate.
    c.NestedIn<Application>("AdvertisingIdentifierCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &AdvertisingIdentifierCallback::Invoke);
}

namespace ApplicationDetail
{
// The combined handler, checked to be of the log-callback class.
ApplicationLogCallback* AsLogCallback(System::Delegate* combined)
{
    return ro2ded::Cast<ApplicationLogCallback>(combined);
}
} // namespace ApplicationDetail

void Application::ApplicationAddLowMemory(ApplicationLowMemoryCallback* handler)
{
    // The last argument selects the direction: true adds the handler to the field, false takes it
    // out.
    ChangeStaticEvent(s_LowMemoryHandler, handler, true);
}
void Application::ApplicationRemoveLowMemory(ApplicationLowMemoryCallback* handler)
{
    ChangeStaticEvent(s_LowMemoryHandler, handler, false);
}
void Application::CallLowMemory()
{
    // The field is read once into a local, so the test and the call see the same delegate even if
    // the field changes in between. With no subscriber the field is null and the warning is
    // dropped.
    if (ApplicationLowMemoryCallback* handler = s_LowMemoryHandler)
        handler->Invoke();
}

void Application::ApplicationAddLogHandler(ApplicationLogCallback* handler)
{
    s_LogCallbackHandler = ApplicationDetail::AsLogCallback(System::Delegate::Combine(s_LogCallbackHandler, handler));
    // Told to the engine only after the field holds the handler, so an entry delivered straight
    // after this call already finds it.
    SetLogCallbackDefined(true);
}
void Application::ApplicationRemoveLogHandler(ApplicationLogCallback* handler)
{
    // Remove yields null once the last handler is gone, and CallLogCallback skips a null field.
    // Removing a handler that was not added leaves the list as it was.
    s_LogCallbackHandler = ApplicationDetail::AsLogCallback(System::Delegate::Remove(s_LogCallbackHandler, handler));
}
void Application::ApplicationAddThreadedLogHandler(ApplicationLogCallback* handler)
{
    // A separate field, because these handlers are called whichever thread an entry comes from.
    // The flag set below is shared with the other log event.
    s_LogCallbackHandlerThreaded =
        ApplicationDetail::AsLogCallback(System::Delegate::Combine(s_LogCallbackHandlerThreaded, handler));
    SetLogCallbackDefined(true);
}
void Application::ApplicationRemoveThreadedLogHandler(ApplicationLogCallback* handler)
{
    s_LogCallbackHandlerThreaded =
        ApplicationDetail::AsLogCallback(System::Delegate::Remove(s_LogCallbackHandlerThreaded, handler));
}

void Application::CallLogCallback(System::String* condition, System::String* stackTrace, int32_t type,
                                  bool invokedOnMainThread)
{
    // Handlers of the first event hear only entries reported as coming from the main thread; the
    // threaded ones hear all. A main-thread entry therefore reaches both, this field first, while
    // one from a worker thread reaches only the threaded handlers, which must cope with being
    // called there.
    if (invokedOnMainThread)
    {
        if (ApplicationLogCallback* handler = s_LogCallbackHandler)
            handler->Invoke(condition, stackTrace, type);
    }
    if (ApplicationLogCallback* handler = s_LogCallbackHandlerThreaded)
        handler->Invoke(condition, stackTrace, type);
}

bool Application::ApplicationIsMobilePlatform()
{
    // The platform is an integer code from the engine, and six codes count as mobile. Code 11
    // falls through to the shared return and gives true; code 25 reaches the default and gives
    // false, as does a new code until it is listed here.
    switch (get_platform())
    {
    case 8:
    case 11:
    case 18:
    case 19:
    case 20:
    case 23:
        return true;
    default:
        return false;
    }
}

bool Application::ApplicationIsConsolePlatform()
{
    // Read once, since each get_platform is an engine call and the value is compared twice.
    // Neither code is in the mobile list, so no platform is both.
    const int32_t platform = get_platform();
    return platform == 25 || platform == 27;
}

void Application::ApplicationExternalCall(System::String* functionName, System::ArrayOf<System::Object*>* args)
{
    Internal_ExternalCall(ApplicationBuildCallText(functionName, args));
}

System::String* Application::ApplicationBuildCallText(System::String* functionName,
                                                      System::ArrayOf<System::Object*>* args)
{
    using namespace ro2ded::literals;
    // The name Move with the arguments 1, the string a and null becomes Move(1,"a",null); with the
    // name inserted as given and only the arguments converted.
    System::String* text = System::String::Concat(functionName, "("_s);
    // A null array raises here, before its length is read, whereas an empty one skips the loop and
    // gives a call without arguments, such as Move();
    const int32_t count = ro2ded::NullCheck(args)->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text = System::String::Concat(text, ","_s);
        text = System::String::Concat(text, ApplicationObjectToScriptText(args->Data()[i]));
    }
    return System::String::Concat(text, ")"_s, ";"_s);
}

namespace ApplicationDetail
{
System::String* QuotedScriptString(System::String* text)
{
    using namespace ro2ded::literals;
    // Escapes for a script string literal; the line and paragraph
    // separators and NUL are dropped.
    text = text->Replace("\\"_s, "\\\\"_s);
    // Backslashes have to be doubled before this step. Were quotes escaped first, the backslash
    // added here would itself be doubled, and the quote after it would end the literal early. Done
    // in this order, a"b becomes a\"b.
    text = text->Replace("\""_s, "\\\""_s);
    text = text->Replace("\n"_s, "\\n"_s);
    text = text->Replace("\r"_s, "\\r"_s);
    // Older script engines treat U+2028 and U+2029 as line ends even inside a string literal, so
    // leaving them in could break the call.
    text = text->Replace(System::String::New(u"\u2028", 1), System::String::Empty());
    text = text->Replace(System::String::New(u"\u2029", 1), System::String::Empty());
    // The explicit length of 1 is what makes this a one-character string: a NUL cannot be measured
    // by looking for the terminator.
    text = text->Replace(System::String::New(u"\0", 1), System::String::Empty());
    // The outer quotes come last, or they would be escaped themselves. An empty text gives just
    // the pair of quotes.
    return System::String::Concat("\""_s, text, "\""_s);
}
} // namespace ApplicationDetail

// Converts one value by its class, calling itself for the elements of arrays and lists, so nesting
// is kept: an array of 1 and an inner array of 2 and null becomes [1,[2,null]]. The order of the
// tests matters, because the last return accepts whatever is left and makes it a quoted string.
System::String* Application::ApplicationObjectToScriptText(System::Object* value)
{
    using namespace ro2ded::literals;
    if (value == nullptr)
        return "null"_s;
    RuntimeClass* klass = ro2ded::GetObjectClass(value);
    if (klass == ro2ded::ClassOf<System::String>())
        return ApplicationDetail::QuotedScriptString(static_cast<System::String*>(value));
    // These are written as bare digits, so 42 stays 42 and arrives as a number. The class is
    // compared for equality, so an integer class has to be listed here to be sent this way.
    if (klass == ro2ded::ClassOf<int32_t>() || klass == ro2ded::ClassOf<uint8_t>() ||
        klass == ro2ded::ClassOf<int16_t>() || klass == ro2ded::ClassOf<int64_t>() ||
        klass == ro2ded::ClassOf<uint32_t>())
        return value->ToString();
    // A decimal comma would split one number into two arguments, which is why 1.5 must come out
    // with a point whatever the user's language.
    if (klass == ro2ded::ClassOf<float>() || klass == ro2ded::ClassOf<double>())
        return value->ToString(); // the runtime formats numbers invariantly
    if (klass == ro2ded::ClassOf<char16_t>())
    {
        // A quote character would close its own literal, so it is returned ready escaped: quote,
        // backslash, quote, quote. A letter such as x takes the path below and gives "x".
        if (ro2ded::Unbox<char16_t>(value) == u'"')
            return "\"\\\"\""_s;
        return System::String::Concat("\""_s, value->ToString(), "\""_s);
    }
    // Arrays are tested before lists because a managed array is also an IList and would match the
    // later test.
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<System::Array>()))
    {
        System::Array* list = static_cast<System::Array*>(value);
        System::String* text = "["_s;
        for (int32_t i = 0; i < list->get_Length(); ++i)
        {
            if (i > 0)
                text = System::String::Concat(text, ","_s);
            // GetValue hands elements back as objects, boxing value types, so an int array of 1
            // and 2 goes through the integer branch and gives [1,2]. An empty array skips the loop
            // and gives [].
            text = System::String::Concat(text, ApplicationObjectToScriptText(list->GetValue(i)));
        }
        return System::String::Concat(text, "]"_s);
    }
    // Lists other than arrays (a List<T> among them) are script arrays too.
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<System::Collections::IList>()))
    {
        // The cast checks nothing at run time; the IsInstance test above is what makes it valid.
        auto* list = reinterpret_cast<System::Collections::IList*>(value);
        System::String* text = "["_s;
        const int32_t count = list->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                text = System::String::Concat(text, ","_s);
            text = System::String::Concat(text, ApplicationObjectToScriptText(list->get_Item(i)));
        }
        return System::String::Concat(text, "]"_s);
    }
    // What was not matched above goes out as its ToString text, quoted and escaped, so an object
    // of a class with its own ToString arrives as whatever that method returns.
    return ApplicationDetail::QuotedScriptString(value->ToString());
}

// The internal-call wrappers: one cached binding each, by full name, at
// namespace scope so that each links its declaration at load.
#define APPLICATION_CALL(R, Name, FullName, Params, Args)                                                              \
    namespace ApplicationCalls                                                                                         \
    {                                                                                                                  \
    ro2ded::InternalCall<decltype(Application::Name)> Name("DazazEngine.Application::" FullName);                      \
    }                                                                                                                  \
    R Application::Name Params                                                                                         \
    {                                                                                                                  \
        return ApplicationCalls::Name Args;                                                                            \
    }
// The macro takes the signature from the header declaration, so binding and wrapper cannot
// disagree in type; only the managed name in the string is matched by hand. Quit, for example,
// yields a binding ApplicationCalls::Quit and a method Application::Quit that calls it. Because
// decltype needs a name with a single declaration, the level overloads taking a string carry
// ByName.
APPLICATION_CALL(void, Quit, "Quit()", (), ())
APPLICATION_CALL(void, CancelQuit, "CancelQuit()", (), ())
APPLICATION_CALL(void, Unload, "Unload()", (), ())
APPLICATION_CALL(float, GetStreamProgressForLevelByName, "GetStreamProgressForLevelByName(System.String)",
                 (System::String * levelName), (levelName))
APPLICATION_CALL(float, GetStreamProgressForLevel, "GetStreamProgressForLevel(System.Int32)", (int32_t levelIndex),
                 (levelIndex))
APPLICATION_CALL(bool, CanStreamedLevelBeLoadedByName, "CanStreamedLevelBeLoadedByName(System.String)",
                 (System::String * levelName), (levelName))
APPLICATION_CALL(bool, CanStreamedLevelBeLoaded, "CanStreamedLevelBeLoaded(System.Int32)", (int32_t levelIndex),
                 (levelIndex))
APPLICATION_CALL(int32_t, get_streamedBytes, "get_streamedBytes()", (), ())
APPLICATION_CALL(bool, get_isPlaying, "get_isPlaying()", (), ())
APPLICATION_CALL(bool, get_isFocused, "get_isFocused()", (), ())
APPLICATION_CALL(bool, get_isEditor, "get_isEditor()", (), ())
APPLICATION_CALL(bool, get_isWebPlayer, "get_isWebPlayer()", (), ())
APPLICATION_CALL(int32_t, get_platform, "get_platform()", (), ())
APPLICATION_CALL(System::ArrayOf<System::String*>*, GetBuildTags, "GetBuildTags()", (), ())
APPLICATION_CALL(System::String*, get_buildGUID, "get_buildGUID()", (), ())
APPLICATION_CALL(void, CaptureScreenshot, "CaptureScreenshot(System.String,System.Int32)",
                 (System::String * filename, int32_t superSize), (filename, superSize))
APPLICATION_CALL(bool, get_runInBackground, "get_runInBackground()", (), ())
APPLICATION_CALL(void, set_runInBackground, "set_runInBackground(System.Boolean)", (bool value), (value))
APPLICATION_CALL(System::String*, get_dataPath, "get_dataPath()", (), ())
APPLICATION_CALL(System::String*, get_streamingAssetsPath, "get_streamingAssetsPath()", (), ())
APPLICATION_CALL(System::String*, get_persistentDataPath, "get_persistentDataPath()", (), ())
APPLICATION_CALL(System::String*, get_temporaryCachePath, "get_temporaryCachePath()", (), ())
APPLICATION_CALL(System::String*, get_srcValue, "get_srcValue()", (), ())
APPLICATION_CALL(System::String*, get_absoluteURL, "get_absoluteURL()", (), ())
APPLICATION_CALL(System::String*, get_dazazVersion, "get_dazazVersion()", (), ())
APPLICATION_CALL(System::String*, get_version, "get_version()", (), ())
APPLICATION_CALL(System::String*, get_installerName, "get_installerName()", (), ())
APPLICATION_CALL(System::String*, get_identifier, "get_identifier()", (), ())
APPLICATION_CALL(int32_t, get_installMode, "get_installMode()", (), ())
APPLICATION_CALL(System::String*, get_productName, "get_productName()", (), ())
APPLICATION_CALL(System::String*, get_companyName, "get_companyName()", (), ())
APPLICATION_CALL(System::String*, get_cloudProjectId, "get_cloudProjectId()", (), ())
APPLICATION_CALL(bool, RequestAdvertisingIdentifierAsync,
                 "RequestAdvertisingIdentifierAsync(DazazEngine.Application/AdvertisingIdentifierCallback)",
                 (AdvertisingIdentifierCallback * callback), (callback))
APPLICATION_CALL(void, OpenURL, "OpenURL(System.String)", (System::String * url), (url))
APPLICATION_CALL(int32_t, get_targetFrameRate, "get_targetFrameRate()", (), ())
APPLICATION_CALL(void, set_targetFrameRate, "set_targetFrameRate(System.Int32)", (int32_t value), (value))
APPLICATION_CALL(int32_t, get_systemLanguage, "get_systemLanguage()", (), ())
APPLICATION_CALL(int32_t, get_backgroundLoadingPriority, "get_backgroundLoadingPriority()", (), ())
APPLICATION_CALL(int32_t, get_internetReachability, "get_internetReachability()", (), ())
APPLICATION_CALL(System::Object*, RequestUserAuthorization, "RequestUserAuthorization(DazazEngine.UserAuthorization)",
                 (int32_t mode), (mode))
APPLICATION_CALL(bool, HasUserAuthorization, "HasUserAuthorization(DazazEngine.UserAuthorization)", (int32_t mode),
                 (mode))
APPLICATION_CALL(void, SetLogCallbackDefined, "SetLogCallbackDefined(System.Boolean)", (bool defined), (defined))
APPLICATION_CALL(void, Internal_ExternalCall, "Internal_ExternalCall(System.String)", (System::String * script),
                 (script))
#undef APPLICATION_CALL

// Script-given enumeration values: a log type is error (0) to exception (4);
// a stack-trace kind is none, script only or full; a loading priority is low
// (0) to high (4).
namespace ApplicationCalls
{
// The second string gives the accepted range of each parameter, so these three bindings are
// written out instead of going through the macro, which makes plain ones. Both ends belong to the
// range: 0 and 4 are log types, 5 is not.
ro2ded::CheckedInternalCall<int32_t(int32_t)>
    GetStackTraceLogType("DazazEngine.Application::GetStackTraceLogType(DazazEngine.LogType)",
                         "GetStackTraceLogType(logType)[range 0 4]");
// Both parameters are int32_t, so the compiler does not notice swapped arguments. The ranges
// differ, however: a 4 is a log type but lies outside 0 to 2.
ro2ded::CheckedInternalCall<void(int32_t, int32_t)> SetStackTraceLogType(
    "DazazEngine.Application::SetStackTraceLogType(DazazEngine.LogType,DazazEngine.StackTraceLogType)",
    "SetStackTraceLogType(logType)[range 0 4] SetStackTraceLogType(stackTraceType)[range 0 2]");
ro2ded::CheckedInternalCall<void(int32_t)>
    set_backgroundLoadingPriority("DazazEngine.Application::set_backgroundLoadingPriority(DazazEngine.ThreadPriority)",
                                  "[range 0 4]");
} // namespace ApplicationCalls
int32_t Application::GetStackTraceLogType(int32_t logType)
{
    // The namespace has to be spelled out: inside the member function the bare name finds the
    // member itself, and the call would recurse without end.
    return ApplicationCalls::GetStackTraceLogType(logType);
}
void Application::SetStackTraceLogType(int32_t logType, int32_t stackTraceType)
{
    ApplicationCalls::SetStackTraceLogType(logType, stackTraceType);
}
void Application::set_backgroundLoadingPriority(int32_t priority)
{
    ApplicationCalls::set_backgroundLoadingPriority(priority);
}

void Application::CaptureScreenshotPlain(System::String* filename)
{
    // Stands behind the managed overload without a size, passing 0 for superSize.
    CaptureScreenshot(filename, 0);
}

void Application::DefineClass(ro2ded::ClassBuilder<Application>& c)
{
    // Managed names are plain strings, so renaming a C++ member does not change what managed code
    // sees. Overloads share one string: CaptureScreenshot is registered twice, with and without a
    // size. In C++ they have different names, so that each member address is unambiguous. The
    // add_, remove_, get_ and set_ prefixes follow the naming of managed event and property
    // accessors.
    c.Name(kEngineAssembly, kEngineNamespace, "Application")
        .Sealed()
        .StaticField("s_LowMemoryHandler", &Application::s_LowMemoryHandler, ro2ded::kFieldPrivate)
        .StaticField("s_LogCallbackHandler", &Application::s_LogCallbackHandler, ro2ded::kFieldPrivate)
        .StaticField("s_LogCallbackHandlerThreaded", &Application::s_LogCallbackHandlerThreaded, ro2ded::kFieldPrivate)
        .Method("add_lowMemory", &Application::ApplicationAddLowMemory)
        .Method("remove_lowMemory", &Application::ApplicationRemoveLowMemory)
        .Method("CallLowMemory", &Application::CallLowMemory)
        .Method("add_logMessageReceived", &Application::ApplicationAddLogHandler)
        .Method("remove_logMessageReceived", &Application::ApplicationRemoveLogHandler)
        .Method("add_logMessageReceivedThreaded", &Application::ApplicationAddThreadedLogHandler)
        .Method("remove_logMessageReceivedThreaded", &Application::ApplicationRemoveThreadedLogHandler)
        .Method("CallLogCallback", &Application::CallLogCallback)
        .Method("get_isMobilePlatform", &Application::ApplicationIsMobilePlatform)
        .Method("get_isConsolePlatform", &Application::ApplicationIsConsolePlatform)
        .Method("ExternalCall", &Application::ApplicationExternalCall)
        .Method("BuildCallText", &Application::ApplicationBuildCallText)
        .Method("ObjectToScriptText", &Application::ApplicationObjectToScriptText)
        .Method("Quit", &Application::Quit)
        .Method("CancelQuit", &Application::CancelQuit)
        .Method("Unload", &Application::Unload)
        .Method("GetStreamProgressForLevel", &Application::GetStreamProgressForLevelByName)
        .Method("GetStreamProgressForLevel", &Application::GetStreamProgressForLevel)
        .Method("CanStreamedLevelBeLoaded", &Application::CanStreamedLevelBeLoadedByName)
        .Method("CanStreamedLevelBeLoaded", &Application::CanStreamedLevelBeLoaded)
        .Method("get_streamedBytes", &Application::get_streamedBytes)
        .Method("get_isPlaying", &Application::get_isPlaying)
        .Method("get_isFocused", &Application::get_isFocused)
        .Method("get_isEditor", &Application::get_isEditor)
        .Method("get_isWebPlayer", &Application::get_isWebPlayer)
        .Method("get_platform", &Application::get_platform)
        .Method("GetBuildTags", &Application::GetBuildTags)
        .Method("get_buildGUID", &Application::get_buildGUID)
        .Method("CaptureScreenshot", &Application::CaptureScreenshot)
        .Method("CaptureScreenshot", &Application::CaptureScreenshotPlain)
        .Method("get_runInBackground", &Application::get_runInBackground)
        .Method("set_runInBackground", &Application::set_runInBackground)
        .Method("get_dataPath", &Application::get_dataPath)
        .Method("get_streamingAssetsPath", &Application::get_streamingAssetsPath)
        .Method("get_persistentDataPath", &Application::get_persistentDataPath)
        .Method("get_temporaryCachePath", &Application::get_temporaryCachePath)
        .Method("get_srcValue", &Application::get_srcValue)
        .Method("get_absoluteURL", &Application::get_absoluteURL)
        .Method("get_dazazVersion", &Application::get_dazazVersion)
        .Method("get_version", &Application::get_version)
        .Method("get_installerName", &Application::get_installerName)
        .Method("get_identifier", &Application::get_identifier)
        .Method("get_installMode", &Application::get_installMode)
        .Method("get_productName", &Application::get_productName)
        .Method("get_companyName", &Application::get_companyName)
        .Method("get_cloudProjectId", &Application::get_cloudProjectId)
        .Method("RequestAdvertisingIdentifierAsync", &Application::RequestAdvertisingIdentifierAsync)
        .Method("OpenURL", &Application::OpenURL)
        .Method("get_targetFrameRate", &Application::get_targetFrameRate)
        .Method("set_targetFrameRate", &Application::set_targetFrameRate)
        .Method("get_systemLanguage", &Application::get_systemLanguage)
        .Method("GetStackTraceLogType", &Application::GetStackTraceLogType)
        .Method("SetStackTraceLogType", &Application::SetStackTraceLogType)
        .Method("get_backgroundLoadingPriority", &Application::get_backgroundLoadingPriority)
        .Method("set_backgroundLoadingPriority", &Application::set_backgroundLoadingPriority)
        .Method("get_internetReachability", &Application::get_internetReachability)
        .Method("RequestUserAuthorization", &Application::RequestUserAuthorization)
        .Method("HasUserAuthorization", &Application::HasUserAuthorization)
        .Method("SetLogCallbackDefined", &Application::SetLogCallbackDefined)
        .Method("Internal_ExternalCall", &Application::Internal_ExternalCall);
}
} // namespace DazazEngine
