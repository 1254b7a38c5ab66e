// The core internal calls as scripts reach them: through the managed engine
// classes where they exist, else by their full call names.

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/CoreBindings/ApplicationBindings.h"
#include "Runtime/CoreBindings/DebugBindings.h"
#include "Runtime/CoreBindings/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNameMap.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Shell/DeviceState.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/Application.h"
#include "managed/engine/AsyncOperation.h"
#include "managed/engine/Camera.h"
#include "managed/engine/CrashReport.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Gyroscope.h"
#include "managed/engine/Input.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/CMMotionManager.h"
#include "platform/ios/CrashReporter.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "platform/ios/ScreenshotQueue.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/Threads.h"
#include "tests/support/ChildExit.h"
#include "tests/support/CreatedGfxDevice.h"
#include "tests/support/LateInternalCallSlots.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/NulStringTable.h"
#include "tests/support/PreferenceHome.h"
#include "tests/support/SwappedInternalCalls.h"
#include "tests/support/TempFolder.h"

namespace core_bindings_tests
{
using DazazEngine::Application;
using DazazEngine::ApplicationLogCallback;
using DazazEngine::Debug;

// What the log core hands to the stack-trace hook: the record's file, mode
// and context id, whatever thread logged.
struct LoggedRecord
{
    std::string message;
    std::string file;
    int line;
    int mode;
    int instanceID;
};
// The recorder runs on whichever thread logs, so appending takes this lock. Tests read the list
// after joining their workers.
std::mutex gRecordsLock;
std::vector<LoggedRecord> gRecords;
// Has the signature of a stack-trace extractor. The two unnamed strings stay untouched, so
// recorded entries carry no stack; `file` and `line` are references that are read here and not
// changed.
void RecordLogEntry(const char* message, core::string&, core::string&, int, core::string& file, int& line, int mode,
                    int instanceID)
{
    std::lock_guard<std::mutex> lock(gRecordsLock);
    gRecords.push_back(LoggedRecord{message, file.c_str(), line, mode, instanceID});
}

// The message of the managed exception a call raises ("" when none).
template <typename F> std::string RaisedMessage(F call)
{
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        // An exception without a message gives "<no message>", which keeps it apart from the empty
        // string that means nothing was raised.
        System::String* message = e.GetException()->m_message;
        return message != nullptr ? message->ToUtf8() : std::string("<no message>");
    }
    return std::string();
}

System::String* Text(const char* utf8)
{
    return System::String::New(utf8);
}

// Puts an input manager and a time manager into their context slots, where the calls under test
// look them up. The iPhone input state and the log handlers are global, so they are put back to a
// known state around each test.
class CoreBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The player starts scripts on its main thread.
        Thread::SetCurrentThreadAsMain();
        // Both managers are made and reset before they enter their slots, so nothing can find one
        // that is half set up.
        input = CreateObject<InputManager>();
        input->Reset();
        time = CreateObject<TimeManager>();
        time->Reset();
        SetManagerPtrInContext(kInputManager, input);
        SetManagerPtrInContext(kTimeManager, time);
        // The scripting manager's awake builds the core class cache (and
        // reports the classes this engine assembly does not have yet).
        GetCoreScriptingClasses();
        iPhoneInput::Reset();
    }
    void TearDown() override
    {
        // The slots are emptied before the managers are deleted; otherwise a lookup in between
        // would find a freed object.
        SetManagerPtrInContext(kInputManager, nullptr);
        SetManagerPtrInContext(kTimeManager, nullptr);
        Object::Delete(input);
        Object::Delete(time);
        iPhoneInput::Reset();
        // The callback flag and both handler chains are static. A handler left behind would
        // receive the log entries of the next test.
        SetApplicationLogCallbackDefined(false);
        Application::s_LogCallbackHandler = nullptr;
        Application::s_LogCallbackHandlerThreaded = nullptr;
        EngineWorldTest::TearDown();
    }

    // Every log type extracts its stack trace through the recorder.
    void RecordLogRecords()
    {
        // Turns script-only stack traces on for each log type, because an entry whose type
        // extracts none would not reach the recorder. The list is emptied before the recorder goes
        // in, so it starts with the test's own entries.
        for (int type = 0; type < kLogStackTraceTableSize; ++type)
            SetLogStackTraceType(LogType(type), kStackTraceLogScriptOnly);
        gRecords.clear();
        SetManagedStackTraceExtractor(&RecordLogEntry);
    }
    // Replaces the recorder with the regular managed hook. Tests call it before they look at
    // gRecords.
    void StopRecordingLogRecords() { InstallManagedStackTraceLogHook(); }

    InputManager* input = nullptr;
    TimeManager* time = nullptr;
    // A home folder for this test alone. The crash test hands its path to a child process so that
    // both look in the same place.
    PreferenceHome m_Home{"core-bindings-home"};
    TempFolder m_Folder{"core-bindings"};
};

// --- Debug and the log-handler chain ---------------------------------------

TEST_F(CoreBindingsTest, ScriptLogCarriesItsContextOnTheMainThreadOnly)
{
    Transform* transform = Make("context");
    DazazEngine::Object* context = Managed(transform);
    LogCapture log;
    RecordLogRecords();
    Debug::DebugLogWithContext(Text("from main"), context);
    // The worker logs with the same context object as the main thread did, so the thread is the
    // one difference between the two records.
    std::thread worker(
        [context]
        {
            // The thread has to be attached to the managed runtime before it makes a managed
            // string and logs through managed code.
            ro2ded::ThreadAttachScope attached;
            Debug::DebugLogWithContext(Text("from worker"), context);
        });
    worker.join();
    StopRecordingLogRecords();

    // The worker was joined, so record 0 is from the main thread and record 1 from the worker. The
    // size is asserted because both are indexed below.
    ASSERT_EQ(2u, gRecords.size());
    EXPECT_EQ("from main", gRecords[0].message);
    EXPECT_EQ(transform->GetInstanceID(), gRecords[0].instanceID);
    EXPECT_EQ("artifacts/generated/common/runtime/DebugBindings.gen", gRecords[0].file);
    EXPECT_EQ(51, gRecords[0].line);
    EXPECT_EQ(kLogModeScriptingLog | kLogModeMayIgnoreLineNumber, gRecords[0].mode);
    EXPECT_EQ("from worker", gRecords[1].message);
    // The context passed was not null, yet the id is 0: off the main thread the context is
    // dropped.
    EXPECT_EQ(0, gRecords[1].instanceID);
    EXPECT_EQ(1, log.CountMessages("from main", kLogTypeLog));
}

TEST_F(CoreBindingsTest, LogTypesMapToTheirModesAndUnknownTypesToTheAssertBits)
{
    // The pairs of a script's log type number and the mode it must produce. 7 and -1 are unknown
    // types and get the same bits as type 1.
    const struct
    {
        int type;
        int mode;
    } cases[] = {
        {0, kLogModeScriptingError},      {1, kLogModeScriptingAssertion}, {2, kLogModeScriptingWarning},
        {3, kLogModeScriptingLog},        {4, kLogModeScriptingException}, {7, kLogModeScriptingAssertion},
        {-1, kLogModeScriptingAssertion},
    };
    LogCapture log;
    RecordLogRecords();
    for (const auto& c : cases)
        DazazEngine::DebugLogHandler::Internal_Log(c.type, Text("typed"), nullptr);
    StopRecordingLogRecords();
    // Records and cases are compared by position, so the sizes have to agree before the loop
    // indexes both.
    ASSERT_EQ(std::size(cases), gRecords.size());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].mode | kLogModeMayIgnoreLineNumber, gRecords[i].mode) << "type " << cases[i].type;
    // Three of the seven entries arrive as asserts: types 1, 7 and -1.
    EXPECT_EQ(3, log.CountMessages("typed", kLogTypeAssert));
}

TEST_F(CoreBindingsTest, LoggerFormatsFiltersAndLetsExceptionsThrough)
{
    LogCapture log;
    // A null message is accepted and logged as the text "Null".
    Debug::DebugLogError(nullptr);
    EXPECT_EQ(1, log.CountMessages("Null", kLogTypeError));

    // One text and one boxed int: "{0}={1}" becomes "a=5". The same two arguments serve the
    // failing format, whose {2} would need a third.
    System::ArrayOf<System::Object*>* args = System::ArrayOf<System::Object*>::New(2);
    args->Data()[0] = Text("a");
    args->Data()[1] = ro2ded::Box(int32_t(5));
    Debug::DebugLogWarningFormat(Text("{0}={1}"), args);
    EXPECT_EQ(1, log.CountMessages("a=5", kLogTypeWarning));
    // A placeholder beyond the arguments raises and logs nothing.
    EXPECT_NE("", RaisedMessage([&] { Debug::DebugLogFormat(Text("{2}"), args); }));

    DazazEngine::EngineLogger* logger = Debug::Logger();
    // With the filter at Error a plain log entry is dropped, but an exception still passes.
    // Disabling the logger is what stops exceptions as well.
    logger->set_filterLogType(int32_t(DazazEngine::LogType::Error));
    Debug::DebugLog(Text("filtered out"));
    Debug::DebugLogException(ro2ded::New<System::Exception>(Text("passes the filter")));
    logger->set_logEnabled(false);
    Debug::DebugLogException(ro2ded::New<System::Exception>(Text("logger disabled")));
    // The logger is shared by all callers of Debug, so it is enabled and its filter opened again
    // before the test ends.
    logger->set_logEnabled(true);
    logger->set_filterLogType(int32_t(DazazEngine::LogType::Log));

    EXPECT_EQ(0, log.CountMessages("filtered out", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("passes the filter", kLogTypeException));
    EXPECT_EQ(0, log.CountMessages("logger disabled", kLogTypeException));
}

// The logger's overloads as scripts reach them through Debug.logger: the
// type each one tests and the text it hands on.
TEST_F(CoreBindingsTest, LoggerOverloadsFilterByTheirTypeAndTagTheirText)
{
    using DazazEngine::EngineLogger;
    EngineLogger* logger = Debug::DebugGetLogger();
    ASSERT_EQ(Debug::Logger(), logger);
    LogCapture log;
    // At Warning the plain and the tagged Log entries are dropped, while the warning, the error
    // and the assert get through.
    logger->set_filterLogType(int32_t(DazazEngine::LogType::Warning));
    logger->LogPlain(Text("plain dropped"));
    logger->LogTag(Text("net"), Text("tag dropped"));
    logger->LogWarning(Text("net"), Text("slow"));
    logger->LogError(Text("net"), ro2ded::Box(int32_t(7)));
    // An assert passes the Warning filter. The null object after the tag is written as "Null",
    // giving "check: Null".
    logger->LogTagged(int32_t(DazazEngine::LogType::Assert), Text("check"), nullptr);
    // A narrower filter for the exception overload, which is logged all the same.
    logger->set_filterLogType(int32_t(DazazEngine::LogType::Error));
    logger->LogException(ro2ded::New<System::Exception>(Text("still logged")));
    logger->set_logEnabled(false);
    logger->LogError(Text("net"), Text("disabled"));
    // Puts the shared logger back to enabled with the Log filter, the state the other tests count
    // on.
    logger->set_logEnabled(true);
    logger->set_filterLogType(int32_t(DazazEngine::LogType::Log));

    EXPECT_EQ(0, log.CountMessages("plain dropped", kLogTypeLog));
    EXPECT_EQ(0, log.CountMessages("net: tag dropped", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("net: slow", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("net: 7", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("check: Null", kLogTypeAssert));
    EXPECT_EQ(1, log.CountMessages("still logged", kLogTypeException));
    EXPECT_EQ(0, log.CountMessages("net: disabled", kLogTypeError));
}

// The engine reaches the managed stack-trace helper by name for exception
// entries and for every script log entry's stack.
TEST_F(CoreBindingsTest, ExceptionEntriesAndLogStacksComeFromTheManagedHelper)
{
    // The two traces differ in form on purpose: the inner one is a bare "Class:Method()" line, the
    // outer one has the "  at ... [0x...] in file:line" form that the processed trace has to
    // rewrite.
    auto* inner = ro2ded::New<System::InvalidOperationException>(Text("inner broke"));
    inner->m_stackTrace = Text("Game.Store:Load()");
    auto* outer = ro2ded::New<System::Exception>(Text("outer broke"), inner);
    outer->m_stackTrace = Text("  at Game.Boot:Run() [0x0001a] in /project/Boot.cs:4");
    ScriptingExceptionStrings strings;
    ExtractExceptionStrings(reinterpret_cast<ScriptingObjectPtr>(outer), strings);
    // The message is that of the innermost exception. The outer one appears in the trace, on its
    // "Rethrow as" line.
    EXPECT_EQ("InvalidOperationException: inner broke", std::string(strings.message.c_str()));
    const std::string raw = strings.stackTrace.c_str();
    // Position 0 means the text starts this way; anything after the checked part is left open. The
    // raw trace puts the inner frames first and keeps the outer frame as it was.
    EXPECT_EQ(0u, raw.find("Game.Store:Load()\nRethrow as Exception: outer broke\n  at Game.Boot:Run()")) << raw;
    const std::string processed = strings.processedStackTrace.c_str();
    // Processing drops the "  at " and the offset and turns " in /project/Boot.cs:4" into " (at
    // /project/Boot.cs:4)".
    EXPECT_EQ(0u, processed.find("Game.Store:Load()\nRethrow as Exception: outer broke\nGame.Boot:Run() (at "
                                 "/project/Boot.cs:4)\n"))
        << processed;
    {
        LogCapture log;
        LogScriptingException(reinterpret_cast<ScriptingObjectPtr>(outer), 0, nullptr);
        EXPECT_EQ(1, log.CountMessages("InvalidOperationException: inner broke", kLogTypeException));
    }

    // The strings start empty, so whatever they hold afterwards was written by the hook.
    core::string stack, console, file;
    int line = 0;
    ManagedStackTraceLogHook("message", stack, console, 0, file, line, kLogModeMayIgnoreLineNumber, 0);
    // The test body is itself on the stack, so its own frame must appear both in the console text
    // and in the stack.
    EXPECT_NE(std::string::npos, std::string(console.c_str()).find(":TestBody()\n")) << console.c_str();
    EXPECT_NE(std::string::npos, std::string(stack.c_str()).find(":TestBody()\n")) << stack.c_str();
}

TEST_F(CoreBindingsTest, DrawRayAndDrawLineMakeNoVisibleChange)
{
    const DazazEngine::Vector3 start{1, 2, 3}, direction{0, 1, 0};
    LogCapture log;
    Debug::DebugDrawRayWhite(start, direction);
    Debug::DebugDrawLineWhite(start, DazazEngine::Vector3{1, 3, 3});
    Debug::Break();
    Debug::DebugBreak();
    // Covers the four calls above together: the two drawing calls and both breaks write nothing to
    // the log.
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FALSE(Debug::get_developerConsoleVisible());
    // The console cannot be switched on in this player: the setter is accepted and the getter
    // still answers false.
    Debug::set_developerConsoleVisible(true);
    EXPECT_FALSE(Debug::get_developerConsoleVisible());
}

// The handlers are plain functions without captures, so their counts live in globals, and the test
// sets them to zero before its first entry.
int gMainHandlerCalls = 0;
int gThreadedHandlerCalls = 0;
void CountMainHandler(System::String*, System::String*, int32_t)
{
    ++gMainHandlerCalls;
}
void CountThreadedHandler(System::String*, System::String*, int32_t)
{
    ++gThreadedHandlerCalls;
}

TEST_F(CoreBindingsTest, LogEntriesReachManagedHandlersByThread)
{
    ApplicationLogCallback* main = ApplicationLogCallback::Create(&CountMainHandler);
    ApplicationLogCallback* threaded = ApplicationLogCallback::Create(&CountThreadedHandler);
    Application::ApplicationAddLogHandler(main);
    // The same delegate is added a second time on purpose. The chain keeps both entries, so each
    // main-thread log entry runs it twice.
    Application::ApplicationAddLogHandler(main);
    Application::ApplicationAddThreadedLogHandler(threaded);
    EXPECT_TRUE(IsApplicationLogCallbackDefined());
    gMainHandlerCalls = gThreadedHandlerCalls = 0;

    Debug::DebugLog(Text("main entry"));
    EXPECT_EQ(2, gMainHandlerCalls); // added twice, runs twice
    EXPECT_EQ(1, gThreadedHandlerCalls);

    // An entry from a worker reaches the threaded handler (1 to 2) but not the main-thread one,
    // which stays at 2.
    std::thread worker(
        []
        {
            ro2ded::ThreadAttachScope attached;
            Debug::DebugLog(Text("worker entry"));
        });
    worker.join();
    EXPECT_EQ(2, gMainHandlerCalls);
    EXPECT_EQ(2, gThreadedHandlerCalls);

    // One removal takes out one of the two entries, so the next log entry adds a single call and
    // the count goes from 2 to 3.
    Application::ApplicationRemoveLogHandler(main);
    Debug::DebugLog(Text("after one removal"));
    EXPECT_EQ(3, gMainHandlerCalls);
    EXPECT_EQ(3, gThreadedHandlerCalls);

    // A script's removal goes through the class record's remove member.
    std::string raised;
    // Goes through the member table by class and member name, the way a script reaches it, with no
    // instance because the event is static. `raised` stays empty when the call throws nothing.
    managed_member_table::Call(
        managed_member_table::FindMember(managed_member_table::ClassNamed("DazazEngine.Application"),
                                         "remove_logMessageReceivedThreaded"),
        nullptr, &raised, {reinterpret_cast<Ro2DedObject*>(threaded)});
    EXPECT_EQ("", raised);
    Debug::DebugLog(Text("after the threaded removal"));
    // The main handler still has one entry and goes to 4. The threaded count stays at 3 because
    // its handler is gone.
    EXPECT_EQ(4, gMainHandlerCalls);
    EXPECT_EQ(3, gThreadedHandlerCalls);
    // Removes the second of the two entries made at the start, leaving the chain empty.
    Application::ApplicationRemoveLogHandler(main);
}

// The engine assembly defines every class the core class cache and the
// corlib table require: a clean start reports none missing. Whatever is
// reported names something the assembly lacks.
TEST_F(CoreBindingsTest, CoreClassCacheReportsOnlyWhatTheEngineAssemblyLacks)
{
    LogCapture log;
    // The builders run again with the capture open, so whatever they report about missing classes
    // can be examined.
    RunScriptingCacheBuilders();
    for (const LogCapture::Message& message : log.messages)
        EXPECT_EQ(std::string::npos, message.text.find("Unable to find")) << message.text;
    const std::string typePrefix = "Unable to find type [DazazEngine.dll]";
    const std::string methodMarker = " in [DazazEngine.dll]";
    // The second pass judges each report by itself: it must appear once, and the class it names
    // must really be absent. It holds whichever classes are reported, independently of the
    // stricter first loop.
    std::set<std::string> seen;
    for (const LogCapture::Message& message : log.messages)
    {
        // Two kinds of report carry a class name: after the type prefix, or after the marker in a
        // method report. Other messages are skipped.
        std::string qualified;
        if (message.text.rfind(typePrefix, 0) == 0)
            qualified = message.text.substr(typePrefix.size());
        else if (message.text.rfind("Unable to find method ", 0) == 0 &&
                 message.text.find(methodMarker) != std::string::npos)
            qualified = message.text.substr(message.text.find(methodMarker) + methodMarker.size());
        else
            continue;
        EXPECT_TRUE(seen.insert(message.text).second) << "reported twice: " << message.text;
        // The last dot parts the namespace from the class, so "DazazEngine.Camera" would give
        // "DazazEngine" and "Camera".
        const size_t dot = qualified.rfind('.');
        ASSERT_NE(std::string::npos, dot) << message.text;
        EXPECT_EQ(nullptr, FindScriptingClass("DazazEngine.dll", qualified.substr(0, dot).c_str(),
                                              qualified.substr(dot + 1).c_str()))
            << message.text;
    }
    // These four methods must have been found in the cache; the callback test that follows invokes
    // them.
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    EXPECT_FALSE(core.application_CallLowMemory.IsNull());
    EXPECT_FALSE(core.camera_FireOnPreCull.IsNull());
    EXPECT_FALSE(core.camera_FireOnPreRender.IsNull());
    EXPECT_FALSE(core.camera_FireOnPostRender.IsNull());
}

int gLowMemoryCalls = 0;
void CountLowMemory()
{
    ++gLowMemoryCalls;
}
// Holds the event number together with the camera passed, so one comparison covers order, count
// and argument.
std::vector<std::pair<int, DazazEngine::Camera*>> gCameraEvents;
// The event number is a template argument, so each instance is a separate plain function that can
// be made into a delegate while the body is shared.
template <int kEvent> void RecordCameraEvent(DazazEngine::Camera* camera)
{
    gCameraEvents.emplace_back(kEvent, camera);
}

TEST_F(CoreBindingsTest, EngineCallbacksReachTheScriptsHandlers)
{
    gLowMemoryCalls = 0;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Calls a cached engine method as native code does. A null argument means that none is added,
    // and a managed exception comes back through the out pointer, where it fails the test.
    auto invoke = [](ScriptingMethodPtr method, Ro2DedObject* argument)
    {
        ManagedInvocation call(method);
        if (argument != nullptr)
            call.AddObject(reinterpret_cast<ScriptingObjectPtr>(argument));
        ScriptingObjectPtr exception = nullptr;
        call.Invoke(&exception);
        EXPECT_EQ(nullptr, exception);
    };
    // No handler: nothing to call.
    invoke(core.application_CallLowMemory, nullptr);
    auto* handler = DazazEngine::ApplicationLowMemoryCallback::Create(&CountLowMemory);
    Application::ApplicationAddLowMemory(handler);
    // Added twice, it runs twice. After one removal it runs once more, which gives 3, and the
    // second removal leaves the chain null.
    Application::ApplicationAddLowMemory(handler);
    invoke(core.application_CallLowMemory, nullptr);
    EXPECT_EQ(2, gLowMemoryCalls);
    Application::ApplicationRemoveLowMemory(handler);
    invoke(core.application_CallLowMemory, nullptr);
    EXPECT_EQ(3, gLowMemoryCalls);
    Application::ApplicationRemoveLowMemory(handler);
    EXPECT_EQ(nullptr, Application::s_LowMemoryHandler);

    gCameraEvents.clear();
    using DazazEngine::CameraRenderCallback;
    auto* camera = ro2ded::New<DazazEngine::Camera>();
    // No camera handler is set yet, so this call must do nothing. The final list holds three
    // events and none from here.
    invoke(core.camera_FireOnPreCull, camera);
    DazazEngine::Camera::preCullCallback = CameraRenderCallback::Create(&RecordCameraEvent<0>);
    DazazEngine::Camera::preRenderCallback = CameraRenderCallback::Create(&RecordCameraEvent<1>);
    DazazEngine::Camera::postRenderCallback = CameraRenderCallback::Create(&RecordCameraEvent<2>);
    invoke(core.camera_FireOnPreCull, camera);
    invoke(core.camera_FireOnPreRender, camera);
    invoke(core.camera_FireOnPostRender, camera);
    // The camera callbacks are static and the fixture does not clear them, so the test does.
    DazazEngine::Camera::preCullCallback = nullptr;
    DazazEngine::Camera::preRenderCallback = nullptr;
    DazazEngine::Camera::postRenderCallback = nullptr;
    EXPECT_EQ((std::vector<std::pair<int, DazazEngine::Camera*>>{{0, camera}, {1, camera}, {2, camera}}),
              gCameraEvents);
}

TEST_F(CoreBindingsTest, LogCallbackIsRegisteredOnce)
{
    // Other parts of the engine may have registered already, so the test compares with the count
    // it finds and not with zero.
    auto& callbacks = GetGlobalCallbacks().logMessage;
    const UInt32 before = callbacks.GetCount();
    Application::SetLogCallbackDefined(true);
    // The repeated call must not register a second time, and the repeated removal below must not
    // take out another subscriber.
    Application::SetLogCallbackDefined(true);
    EXPECT_EQ(before + 1, callbacks.GetCount());
    Application::SetLogCallbackDefined(false);
    Application::SetLogCallbackDefined(false);
    EXPECT_EQ(before, callbacks.GetCount());
}

TEST_F(CoreBindingsTest, UnhandledExceptionOnAWorkerThreadReturns)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    // Found by its full managed name, including the parameter types. It is a static local, so the
    // worker's lambda can use it without capturing anything.
    static ro2ded::InternalCall<void(System::String*, System::String*, System::String*)> s_Handler(
        "DazazEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,"
        "System.String)");
    std::thread worker(
        []
        {
            ro2ded::ThreadAttachScope attached;
            s_Handler(Text("E"), Text("m"), Text("t"));
        });
    // Reaching the join is the point: on a worker the handler comes back and does not end the
    // process.
    worker.join();
    // Nothing was recorded as the exception that ended the process.
    EXPECT_FALSE(CrashReporter::GetUnhandledManagedException().hasManagedException);
}

TEST_F(CoreBindingsTest, UnhandledExceptionOnTheMainThreadEndsTheProcess)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    // In this style the child process starts the test program again and runs this test from its
    // beginning up to the exit check, which is why the set-up lines here have to work in the child
    // too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static ro2ded::InternalCall<void(System::String*, System::String*, System::String*)> s_Handler(
        "DazazEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,System.String,"
        "System.String)");
    // The child runs the test afresh in a home of its own: it is told this
    // one's (its own run keeps what it inherited), where the report is
    // looked for.
    std::filesystem::remove_all(CrashReporter::GetCrashReportFolder());
    // The last argument 0 means an existing value is kept. The child runs this line again with a
    // home of its own, and the path inherited from the parent must win.
    setenv("DAZAZ_TEST_CRASH_HOME", m_Home.path().c_str(), 0);
    // The block runs in the child alone. It moves to the parent's home before raising, and the
    // process must die by SIGABRT; the empty pattern leaves the child's error output unchecked.
    EXPECT_EXIT(
        {
            test_support::WriteCoverageProfileOnAbort();
            SetNSHomeDirectory(getenv("DAZAZ_TEST_CRASH_HOME"));
            s_Handler(Text("E"), Text("m"), Text("t"));
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // The variable was needed just for the child; the parent removes it once the child has ended.
    unsetenv("DAZAZ_TEST_CRASH_HOME");
    // The reporter wrote the termination's report with the three texts.
    const std::vector<std::string> reports = CrashReporter::GetReports();
    ASSERT_EQ(1u, reports.size());
    std::string text;
    double time = 0;
    ASSERT_TRUE(CrashReporter::GetCrashReportData(reports[0], text, time));
    // The three arguments are put together as "Managed exception: E: m", then the trace "t" on its
    // own line.
    EXPECT_EQ("Managed exception: E: m\nt\n", text);
    EXPECT_GT(time, 0.0);
}

TEST_F(CoreBindingsTest, CrashReportsAreReadOnlyByListedIdentifiers)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<System::ArrayOf<System::String*>*()> s_GetReports(
        "DazazEngine.CrashReport::GetReports()");
    static ro2ded::InternalCall<System::String*(System::String*, double*)> s_GetReportData(
        "DazazEngine.CrashReport::GetReportData(System.String,System.Double&)");
    static ro2ded::InternalCall<bool(System::String*)> s_RemoveReport(
        "DazazEngine.CrashReport::RemoveReport(System.String)");

    // Starts with no folder at all. The list must then be an empty array and not null.
    std::filesystem::remove_all(CrashReporter::GetCrashReportFolder());
    EXPECT_EQ(0, s_GetReports()->get_Length());
    {
        LogCapture log;
        // The out parameter has a value no report here would give, so a failed read that wrote to
        // it would be noticed.
        double unset = 5.0;
        EXPECT_EQ(nullptr, s_GetReportData(Text("report-1"), &unset));
        EXPECT_NE(std::string::npos, log.ConsoleText().find("CrashReporter: failed to init crash report"))
            << "no folder";
        EXPECT_EQ(5.0, unset);
    }
    ASSERT_TRUE(CrashReporter::WriteReport("report-1", 1700000000.7, "crashed here"));
    // A file without the report form. It is still counted in the list, but reading it fails.
    std::ofstream(CrashReporter::GetCrashReportFolder() + "/garbage") << "not a report";
    // Lies beside the report folder, where "../outside.txt" leads, and begins like a report. Its
    // refusal therefore has to come from the name and not from its contents.
    const std::string outside = NSCachesDirectory() + "/outside.txt";
    std::ofstream(outside) << "CrashReport 5\nsecret";

    EXPECT_EQ(2, s_GetReports()->get_Length());
    double time = -1.0;
    System::String* data = s_GetReportData(Text("report-1"), &time);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("crashed here", data->ToUtf8());
    // The report was written with 1700000000.7; the fraction is not kept.
    EXPECT_EQ(1700000000.0, time);

    // Unreadable, missing or outside the folder: the message each time, and
    // the time read before stays.
    for (const char* unread : {"garbage", "missing", "../outside.txt"})
    {
        SCOPED_TRACE(unread);
        LogCapture log;
        // Reset for each name, since the check after the call expects exactly this value to
        // remain.
        time = 5.0;
        EXPECT_EQ(nullptr, s_GetReportData(Text(unread), &time));
        EXPECT_NE(std::string::npos, log.ConsoleText().find("CrashReporter: failed to init crash report"));
        EXPECT_EQ(5.0, time);
    }

    // The name check holds for removal as well: the call answers false, and the next check finds
    // the file still there.
    EXPECT_FALSE(s_RemoveReport(Text("../outside.txt")));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(s_RemoveReport(Text("report-1")));
    // The report went with the call before, so a second removal answers false, as it does for a
    // name that never existed.
    EXPECT_FALSE(s_RemoveReport(Text("report-1")));
    EXPECT_FALSE(s_RemoveReport(Text("missing")));
    // Of the two listed files the unreadable one remains.
    EXPECT_EQ(1, s_GetReports()->get_Length());
}

// The managed list: read once, oldest first, and it shrinks only by
// removals that reached the storage.
TEST_F(CoreBindingsTest, ManagedCrashReportsAreSortedByTimeAndRemovedFromStorage)
{
    using DazazEngine::CrashReport;
    std::filesystem::remove_all(CrashReporter::GetCrashReportFolder());
    // Null means that the list has not been read yet. It is static, so the test clears it to force
    // a new read.
    CrashReport::s_Reports = nullptr;
    EXPECT_EQ(0, CrashReport::CrashReportAll()->get_Length());
    EXPECT_EQ(nullptr, CrashReport::CrashReportLast());

    // Written in an order the file system need not keep.
    const struct
    {
        // Written as b, c, a, with times that sort as a, b, c, so neither the writing order nor
        // the order of the id in this table gives the expected result.
        const char* id;
        double seconds;
    } stored[] = {{"b", 1700000200.9}, {"c", 1700000300.0}, {"a", 1700000100.5}};
    for (const auto& r : stored)
        ASSERT_TRUE(CrashReporter::WriteReport(r.id, r.seconds, std::string("text of ") + r.id));
    // A list already read does not see reports written after it.
    EXPECT_EQ(0, CrashReport::CrashReportAll()->get_Length());

    // Forgetting the empty list makes the next call read the three reports now in storage.
    CrashReport::s_Reports = nullptr;
    System::ArrayOf<CrashReport*>* all = CrashReport::CrashReportAll();
    ASSERT_EQ(3, all->get_Length());
    // Managed times count ticks from another origin than the stored seconds, so expected times are
    // the epoch's ticks plus seconds times ticks per second.
    const System::DateTime epoch = System::DateTime::FromTicks(System::DateTime::kUnixEpochTicks);
    const struct
    {
        const char* id;
        int64_t seconds;
    } expected[] = {{"a", 1700000100}, {"b", 1700000200}, {"c", 1700000300}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(expected[i].id, all->Data()[i]->id->ToUtf8());
        EXPECT_EQ(std::string("text of ") + expected[i].id, all->Data()[i]->text->ToUtf8());
        // The stored time keeps only its whole seconds.
        EXPECT_EQ(epoch.get_Ticks() + expected[i].seconds * System::DateTime::kTicksPerSecond,
                  all->Data()[i]->time.get_Ticks());
    }
    EXPECT_EQ(all->Data()[2], CrashReport::CrashReportLast());
    // Later against earlier gives 1, the reverse gives -1, and a report against itself gives 0.
    // This is the order that puts the oldest first and makes the last element the newest.
    EXPECT_EQ(1, CrashReport::CrashReportCompare(all->Data()[2], all->Data()[0]));
    EXPECT_EQ(-1, CrashReport::CrashReportCompare(all->Data()[0], all->Data()[2]));
    EXPECT_EQ(0, CrashReport::CrashReportCompare(all->Data()[1], all->Data()[1]));

    // A report whose file is already gone stays listed.
    std::filesystem::remove(CrashReporter::GetCrashReportFolder() + "/b");
    all->Data()[1]->CrashReportRemove();
    EXPECT_EQ(3, CrashReport::CrashReportAll()->get_Length());
    // The file of "c" is still there, so this removal succeeds, shortens the list and leaves "b"
    // as the newest.
    all->Data()[2]->CrashReportRemove();
    EXPECT_EQ(all->Data()[1], CrashReport::CrashReportLast());
    EXPECT_FALSE(std::filesystem::exists(CrashReporter::GetCrashReportFolder() + "/c"));

    CrashReport::CrashReportRemoveAll();
    EXPECT_EQ(1, CrashReport::CrashReportAll()->get_Length()); // "b" could not be removed
    EXPECT_TRUE(CrashReporter::GetReports().empty());
    // The static list would otherwise keep naming reports of this test's home.
    CrashReport::s_Reports = nullptr;
}

// Swapped in for the native call that lists the report ids, to let the managed list meet a null
// array.
System::ArrayOf<System::String*>* NoReportIds()
{
    return nullptr;
}

TEST_F(CoreBindingsTest, ManagedCrashReportsStayUnloadedWhenNoIdListComes)
{
    using DazazEngine::CrashReport;
    std::filesystem::remove_all(CrashReporter::GetCrashReportFolder());
    ASSERT_TRUE(CrashReporter::WriteReport("only", 1700000000.0, "text"));
    CrashReport::s_Reports = nullptr;
    {
        // The scope bounds the swap: once it closes, the real call is back and the load below can
        // succeed.
        SwappedInternalCalls swapped;
        swapped.Swap("DazazEngine.CrashReport::GetReports()", &NoReportIds);
        EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { CrashReport::CrashReportAll(); }).className);
        EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { CrashReport::CrashReportLast(); }).className);
        // The failed load left the list unset. Had it stored something, the next call would take
        // the list as already read.
        EXPECT_EQ(nullptr, CrashReport::s_Reports);
    }
    // The lock was left and the next call loads the stored list.
    ASSERT_EQ(1, CrashReport::CrashReportAll()->get_Length());
    std::filesystem::remove_all(CrashReporter::GetCrashReportFolder());
    CrashReport::s_Reports = nullptr;
}

// A game script that logs with itself as context, as the engine calls it.
struct LoggingScript : System::Object
{
    // Counts the runs, so the test can tell a script that ran quietly from one that was not
    // invoked.
    static inline int s_Runs = 0;
    static void Run(DazazEngine::Object* context)
    {
        ++s_Runs;
        Debug::DebugLogWithContext(Text("script says hello"), context);
        Debug::DebugLogError(nullptr);
    }
    // Registers the class under the assembly, namespace and name below, and with it the method
    // that the invocation looks up by name.
    static void DefineClass(ro2ded::ClassBuilder<LoggingScript>& c)
    {
        c.Name("CoreBindingsScripts.dll", "Scripts", "LoggingScript").Method("Run", &LoggingScript::Run);
    }
};

std::vector<std::string> gHandledConditions;
// The type number goes in front of the text, so one comparison covers both type and order.
void CollectCondition(System::String* condition, System::String*, int32_t type)
{
    gHandledConditions.push_back(std::to_string(type) + ":" + condition->ToUtf8());
}

TEST_F(CoreBindingsTest, ScriptLogReachesTheEngineLogAndTheScriptsHandlers)
{
    Transform* transform = Make("scripted");
    Application::ApplicationAddLogHandler(ApplicationLogCallback::Create(&CollectCondition));
    gHandledConditions.clear();
    LoggingScript::s_Runs = 0;
    LogCapture log;
    // Recorder, capture and managed handler are all in place before the invocation, so the same
    // two entries can be followed on each path.
    RecordLogRecords();

    ManagedInvocation invocation;
    // Resolved from class and name at run time. The engine object is then added as the single
    // argument and arrives in the script as its context.
    invocation.InitByClassAndName(ro2ded::ClassOf<LoggingScript>(), "Run");
    invocation.AddObject(Managed(transform));
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    StopRecordingLogRecords();

    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(1, LoggingScript::s_Runs);
    ASSERT_EQ(2u, gRecords.size());
    // The invocation runs on the main thread, so the context's id is kept, and it is the id of the
    // native transform behind the managed object.
    EXPECT_EQ(transform->GetInstanceID(), gRecords[0].instanceID);
    EXPECT_EQ("artifacts/generated/common/runtime/DebugBindings.gen", gRecords[0].file);
    EXPECT_EQ(1, log.CountMessages("script says hello", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("Null", kLogTypeError));
    // Type 3 is a plain log entry and type 0 an error. Both reach the script's handler in the
    // order they were written.
    EXPECT_EQ((std::vector<std::string>{"3:script says hello", "0:Null"}), gHandledConditions);
}

// --- Application -----------------------------------------------------------

TEST_F(CoreBindingsTest, QuitUnloadAndCancelSetTheInputManagerFlags)
{
    // Quitting raises both flags and cancelling clears both, whereas unloading afterwards raises
    // its own flag alone.
    Application::Quit();
    EXPECT_TRUE(input->GetShouldQuit());
    EXPECT_TRUE(input->GetShouldUnload());
    Application::CancelQuit();
    EXPECT_FALSE(input->GetShouldQuit());
    EXPECT_FALSE(input->GetShouldUnload());
    Application::Unload();
    EXPECT_FALSE(input->GetShouldQuit());
    EXPECT_TRUE(input->GetShouldUnload());
}

// Starts with a rate that the test does not set, so a callback that does not run cannot pass
// unnoticed.
int gShellFrameRate = 12345;
void RecordShellFrameRate(int rate)
{
    gShellFrameRate = rate;
}

TEST_F(CoreBindingsTest, TargetFrameRateIsStoredUnchangedAndReachesTheShell)
{
    PlayerShellServices& shell = GetPlayerShellServices();
    // The shell services are global; the original callback is put back when the loop ends.
    void (*saved)(int) = shell.framerateChanged;
    shell.framerateChanged = &RecordShellFrameRate;
    // Zero and a negative rate are included to show that nothing is clamped on the way to the
    // getter or to the shell.
    for (int rate : {0, -7, 240, 30})
    {
        Application::set_targetFrameRate(rate);
        EXPECT_EQ(rate, Application::get_targetFrameRate());
        EXPECT_EQ(rate, gShellFrameRate);
    }
    shell.framerateChanged = saved;
    // Comes after the original callback is back in place and writes the stored value directly, so
    // the next test does not inherit 30.
    SetTargetFrameRateValue(-1);
}

// A script reads the focus the shell last reported to the player.
TEST_F(CoreBindingsTest, ScriptsReadTheFocusTheShellLastReported)
{
    BuildSettings* build = CreateObject<BuildSettings>();
    SetManagerPtrInContext(kBuildSettings, build);
    // The value changes at each step, so a getter that kept its first answer would fail on the
    // second pass.
    for (bool focused : {false, true, false, true})
    {
        BroadcastApplicationFocus(focused);
        EXPECT_EQ(focused, Application::get_isFocused());
    }
    // The slot is emptied before the object is deleted, so no lookup can return it afterwards.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    Object::Delete(build);
}

TEST_F(CoreBindingsTest, ScreenshotRequestsClampTheSuperSizeAndStayInTheDocumentsFolder)
{
    // The size is clamped to 0..16: 40 becomes 16 and -3 becomes 0. A name is refused if it holds
    // a separator or is "." or ".." as a whole; dots inside a file name, as in "shot..2.png", are
    // fine.
    const struct
    {
        const char* name;
        int superSize;
        bool queued;
        int storedSuperSize;
    } cases[] = {
        {"a.png", 40, true, 16},   {"a.png", -3, true, 0},      {"b.png", 4, true, 4},
        {"../a.png", 1, false, 0}, {"sub/a.png", 1, false, 0},  {"..", 1, false, 0},
        {".", 1, false, 0},        {"shot..2.png", 2, true, 2}, {"..shot.png", 0, true, 0},
    };
    LogCapture log;
    for (const auto& c : cases)
    {
        std::string path;
        int superSize = 0;
        // Empties the queue first, so the Take after the request answers for this row alone.
        ScreenshotQueue::Take(path, superSize);
        Application::CaptureScreenshot(Text(c.name), c.superSize);
        ASSERT_EQ(c.queued, ScreenshotQueue::Take(path, superSize)) << c.name;
        if (c.queued)
        {
            EXPECT_EQ(NSDocumentDirectory() + "/" + c.name, path);
            EXPECT_EQ(c.storedSuperSize, superSize);
        }
    }
    // One error for each refused row: "../a.png", "sub/a.png", ".." and ".".
    EXPECT_EQ(4, log.CountMessages("must not contain a path", kLogTypeError));
}

TEST_F(CoreBindingsTest, FixedAnswersOfThisPlayer)
{
    EXPECT_EQ(0.0f, Application::GetStreamProgressForLevel(-1));
    EXPECT_EQ(0.0f, Application::GetStreamProgressForLevel(0)); // no scenes in the build
    // The query by name answers 1 for any text, even with no scenes, unlike the one by index
    // above.
    EXPECT_EQ(1.0f, Application::GetStreamProgressForLevelByName(Text("anything")));
    EXPECT_FALSE(Application::CanStreamedLevelBeLoaded(0));
    EXPECT_EQ(0, Application::get_streamedBytes());
    EXPECT_EQ(8, Application::get_platform());
    EXPECT_TRUE(Application::ApplicationIsMobilePlatform());
    EXPECT_FALSE(Application::ApplicationIsConsolePlatform());
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_FALSE(Application::get_isWebPlayer());
    EXPECT_EQ("5.6.6f2", Application::get_dazazVersion()->ToUtf8());
    // The folder is global state of the file system, so it is saved and restored around the path
    // checks.
    const core::string savedFolder = GetFileSystem().GetApplicationContentsFolder();
    GetFileSystem().SetApplicationFolder("/app/Game.app");
    // The data path is the application folder plus "/Data", and the streaming assets lie in "/Raw"
    // below that.
    EXPECT_EQ("/app/Game.app/Data", Application::get_dataPath()->ToUtf8());
    EXPECT_EQ(Application::get_dataPath()->ToUtf8() + "/Raw", Application::get_streamingAssetsPath()->ToUtf8());
    GetFileSystem().SetApplicationFolder(savedFolder.c_str());
    EXPECT_EQ("00000000000000000000000000000000", Application::get_buildGUID()->ToUtf8());
}

// The folder provider is a plain function pointer, so the test passes the folder to it through
// this global.
core::string gDocumentsFolder;
core::string DocumentsFolderForTest()
{
    return gDocumentsFolder;
}

TEST_F(CoreBindingsTest, PersistentDataPathIsEmptyWhenAFileTakesItsPlace)
{
    gDocumentsFolder = (m_Folder.path() + "/Documents").c_str();
    SetShellFolderProvider(&DocumentsFolderForTest, nullptr);
    // Reading the path also creates the folder, which the directory check after it confirms.
    EXPECT_EQ(gDocumentsFolder.c_str(), Application::get_persistentDataPath()->ToUtf8());
    EXPECT_TRUE(std::filesystem::is_directory(gDocumentsFolder.c_str()));
    gDocumentsFolder = (m_Folder.path() + "/plain").c_str();
    // A plain file now has the folder's name, so no directory can be made there and the script
    // gets an empty text.
    std::ofstream(gDocumentsFolder.c_str()) << "x";
    EXPECT_EQ("", Application::get_persistentDataPath()->ToUtf8());
    // Taken out before the test ends, because the provider names a temporary folder that goes away
    // with the fixture.
    SetShellFolderProvider(nullptr, nullptr);
}

TEST_F(CoreBindingsTest, OpenURLHandsEveryTextToTheApplicationObjectAsItIs)
{
    UIApplication& app = UIApplication::sharedApplication();
    // The application object is shared and keeps its list between tests, so the new URLs are
    // counted and read from here on.
    const size_t before = app.openedURLs().size();
    // The second and third texts contain shell syntax. They must arrive character for character
    // and not be quoted, split or run.
    const char* urls[] = {"https://example.invalid/a?b=c", "mygame://open; rm -rf /", "$(touch /tmp/x)"};
    for (const char* url : urls)
        Application::OpenURL(Text(url));
    ASSERT_EQ(before + 3, app.openedURLs().size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(urls[i], app.openedURLs()[before + i]);
}

TEST_F(CoreBindingsTest, StackTraceSettingsIgnoreLogTypesOutsideTheTable)
{
    LogCapture log; // restores the table afterwards
    Application::SetStackTraceLogType(3, 2);
    EXPECT_EQ(2, Application::GetStackTraceLogType(3));
    // Written with the native setter, which can reach this entry. The script calls below must
    // leave it at None although they try to store 2 there.
    SetLogStackTraceType(static_cast<LogType>(5), kStackTraceLogNone);
    const struct
    {
        // `shown` is how the warning prints the value; 1000000 appears as 1e+06.
        int type;
        const char* shown;
    } outside[] = {{-1, "-1"}, {5, "5"}, {6, "6"}, {1000000, "1e+06"}};
    for (const auto& c : outside)
    {
        Application::SetStackTraceLogType(c.type, 2);
        // The getter answers 0 for a type outside the range and warns in its own name, so each row
        // yields one warning from the setter and one from the getter.
        EXPECT_EQ(0, Application::GetStackTraceLogType(c.type));
        const std::string value = c.shown;
        EXPECT_EQ(1, log.CountMessages("Application.SetStackTraceLogType(logType): " + value + " is not in [0, 4]",
                                       kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Application.GetStackTraceLogType(logType): " + value + " is not in [0, 4]",
                                       kLogTypeWarning));
    }
    EXPECT_EQ(kStackTraceLogNone, GetLogStackTraceType(static_cast<LogType>(5)))
        << "the table's sixth entry is out of scripts' reach";
}

// A stack-trace kind or loading priority outside its enumeration is refused
// with one warning, and the setting stays.
TEST_F(CoreBindingsTest, StackTraceKindsAndLoadingPrioritiesOutsideTheirEnumerationsAreRefused)
{
    LogCapture log; // restores the table afterwards
    // Valid settings go in first, so that keeping the old value can be told from falling back to
    // 0.
    Application::SetStackTraceLogType(0, 2);
    Application::set_backgroundLoadingPriority(2);
    Application::SetStackTraceLogType(0, 3);
    Application::SetStackTraceLogType(0, -1);
    Application::set_backgroundLoadingPriority(9);
    // Still 2 after both 3 and -1 were refused. The priority, asked for 9, also keeps its 2.
    EXPECT_EQ(2, Application::GetStackTraceLogType(0));
    EXPECT_EQ(2, Application::get_backgroundLoadingPriority());
    EXPECT_EQ(
        1, log.CountMessages("Application.SetStackTraceLogType(stackTraceType): 3 is not in [0, 2]", kLogTypeWarning));
    EXPECT_EQ(
        1, log.CountMessages("Application.SetStackTraceLogType(stackTraceType): -1 is not in [0, 2]", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("Application.backgroundLoadingPriority: 9 is not in [0, 4]", kLogTypeWarning));
}

TEST_F(CoreBindingsTest, UserAuthorizationFinishesAtOnceWhenDecided)
{
    AVCaptureDevice::Reset();
    // No device bit: granted at once.
    AsyncOperation* none = RequestUserAuthorizationOperation(0);
    ASSERT_NE(nullptr, none);
    EXPECT_TRUE(none->IsDone());
    // The request hands its caller a reference, which is dropped here as for the other operations
    // in this test.
    none->Release();
    EXPECT_TRUE(Application::HasUserAuthorization(0));
    // No camera on the host: denied at once.
    EXPECT_FALSE(Application::HasUserAuthorization(1));

    // Both devices exist and neither has been decided, so the request for both has to wait for two
    // answers.
    AVCaptureDevice::SetDevice(AVCaptureDevice::kMediaTypeVideo, true, AVCaptureDevice::kNotDetermined);
    AVCaptureDevice::SetDevice(AVCaptureDevice::kMediaTypeAudio, true, AVCaptureDevice::kNotDetermined);
    AsyncOperation* waiting = RequestUserAuthorizationOperation(3);
    ASSERT_NE(nullptr, waiting);
    EXPECT_FALSE(waiting->IsDone());
    {
        LogCapture log;
        // One request may be pending at a time. A second gets null and an error, and the first
        // goes on waiting.
        EXPECT_EQ(nullptr, RequestUserAuthorizationOperation(1));
        EXPECT_EQ(1, log.CountMessages("A RequestUserAuthorization is already pending.", kLogTypeError));
    }
    // Static so that the completion lambda can count without capturing. The separate assignment
    // resets it if the test runs more than once in a process.
    static int completions = 0;
    completions = 0;
    waiting->SetCompletion([](Object*, void*) { ++completions; }, input, nullptr, nullptr);
    // Answers come on the platform's threads; the request finishes only on
    // the main thread, once both have come.
    std::thread([] { AVCaptureDevice::AnswerAccessRequests(AVCaptureDevice::kMediaTypeVideo, true); }).join();
    // One of two answers is in. Finishing now must leave the operation pending.
    CompleteUserAuthorization();
    EXPECT_FALSE(waiting->IsDone()) << "the microphone has not answered";
    std::thread([] { AVCaptureDevice::AnswerAccessRequests(AVCaptureDevice::kMediaTypeAudio, true); }).join();
    // The second answer alone does not finish it: that takes the call on the main thread below, so
    // the completion callback runs there too.
    EXPECT_FALSE(waiting->IsDone()) << "answered, not yet finished on the main thread";
    EXPECT_EQ(0, completions);
    CompleteUserAuthorization();
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_EQ(1, completions);
    // Progress is 0 even after completion, so a caller has to test for done and cannot wait for 1.
    EXPECT_EQ(0.0f, waiting->GetProgress());
    EXPECT_TRUE(Application::HasUserAuthorization(3));
    waiting->Release();
    CompleteUserAuthorization(); // nothing pends
    // A new request is accepted because the earlier one is finished, which shows that its pending
    // state was cleared.
    AsyncOperation* again = RequestUserAuthorizationOperation(1);
    ASSERT_NE(nullptr, again);
    again->Release();
    AVCaptureDevice::Reset();
}

// A script's authorization request is a managed asynchronous operation over
// the engine's request: pending until the platform answers, then done.
TEST_F(CoreBindingsTest, AScriptsAuthorizationRequestIsAnOperationThatFinishesWithTheAnswer)
{
    AVCaptureDevice::Reset();
    // The request is declared to return a plain object, so the test casts it to read the
    // operation's members.
    auto asOperation = [](System::Object* object) { return static_cast<DazazEngine::AsyncOperation*>(object); };
    DazazEngine::AsyncOperation* granted = asOperation(Application::RequestUserAuthorization(0));
    ASSERT_NE(nullptr, granted);
    EXPECT_TRUE(granted->get_isDone());
    // Neither kind of request reports progress, done or waiting.
    EXPECT_EQ(0.0f, granted->get_progress());

    AVCaptureDevice::SetDevice(AVCaptureDevice::kMediaTypeVideo, true, AVCaptureDevice::kNotDetermined);
    DazazEngine::AsyncOperation* waiting = asOperation(Application::RequestUserAuthorization(1));
    ASSERT_NE(nullptr, waiting);
    EXPECT_FALSE(waiting->get_isDone());
    EXPECT_EQ(0.0f, waiting->get_progress());
    {
        LogCapture log;
        // The script sees the same refusal as native code: null and one error, and the waiting
        // operation stays valid.
        EXPECT_EQ(nullptr, Application::RequestUserAuthorization(1));
        EXPECT_EQ(1, log.CountMessages("A RequestUserAuthorization is already pending.", kLogTypeError));
    }
    std::thread([] { AVCaptureDevice::AnswerAccessRequests(AVCaptureDevice::kMediaTypeVideo, true); }).join();
    // Here the camera alone was asked for, so a single answer followed by this call completes the
    // operation.
    CompleteUserAuthorization();
    EXPECT_TRUE(waiting->get_isDone());
    EXPECT_TRUE(Application::HasUserAuthorization(1));
    AVCaptureDevice::Reset();
}

TEST_F(CoreBindingsTest, CallTextsForAHostingPage)
{
    System::ArrayOf<System::Object*>* none = System::ArrayOf<System::Object*>::New(0);
    EXPECT_EQ("f();", Application::ApplicationBuildCallText(Text("f"), none)->ToUtf8());
    // The slots cover the separate forms: a text is quoted and escaped, a number is bare, null is
    // the word null, a character is quoted like a text, and an array is written in brackets.
    System::ArrayOf<System::Object*>* args = System::ArrayOf<System::Object*>::New(5);
    args->Data()[0] = Text("say \"hi\"\n");
    args->Data()[1] = ro2ded::Box(int32_t(-3));
    args->Data()[2] = nullptr;
    args->Data()[3] = ro2ded::Box(char16_t(u'"'));
    System::ArrayOf<System::Object*>* list = System::ArrayOf<System::Object*>::New(2);
    list->Data()[0] = ro2ded::Box(uint8_t(7));
    list->Data()[1] = Text("x");
    // The nested array becomes [7,"x"], following the same rules for its own elements.
    args->Data()[4] = list;
    EXPECT_EQ("g(\"say \\\"hi\\\"\\n\",-3,null,\"\\\"\",[7,\"x\"]);",
              Application::ApplicationBuildCallText(Text("g"), args)->ToUtf8());
    // A generic list is a script array like an array is.
    auto* items = ro2ded::New<System::Collections::Generic::List<System::Object*>>();
    items->Add(ro2ded::Box(int32_t(1)));
    items->Add(Text("y"));
    System::ArrayOf<System::Object*>* one = System::ArrayOf<System::Object*>::New(1);
    one->Data()[0] = reinterpret_cast<System::Object*>(items);
    EXPECT_EQ("h([1,\"y\"]);", Application::ApplicationBuildCallText(Text("h"), one)->ToUtf8());
    // An empty argument array gives "f();", but a null one raises.
    EXPECT_NE("", RaisedMessage([] { Application::ApplicationBuildCallText(Text("f"), nullptr); }));
}

// A script's level lookup by name goes through the build settings' scene
// list (file name less extension, or the path as stored or converted); the
// names, tags and flags come from the two settings in their slots.
TEST_F(CoreBindingsTest, ScriptsReadTheBuildsScenesAndNamesThroughTheSettingsInTheirSlots)
{
    // Filled before it enters its slot. The scene list has two paths, so the indices 0 and 1 exist
    // and 2 is the first one out of range.
    BuildSettings* build = CreateObject<BuildSettings>();
    build->scenes.push_back(core::string("Assets/Scenes/Harbour.unity"));
    build->scenes.push_back(core::string("Assets/Menu.unity"));
    PlayerSettings* player = CreateObject<PlayerSettings>();
    player->productName = "Harbour Run";
    player->companyName = "Quay Works";
    SetManagerPtrInContext(kBuildSettings, build);
    SetManagerPtrInContext(kPlayerSettings, player);
    // A scene matches by bare file name, by the stored path, or by the path without "Assets/" or
    // extension. "Harbour.unity" fails because the bare name has no extension, and "Quay" appears
    // just in the company name.
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"Harbour", true},           {"Menu", true},           {"Assets/Scenes/Harbour.unity", true},
        {"Assets/Menu", true},       {"Scenes/Harbour", true}, {"Harbour.unity", false},
        {"Scenes/Harbour.x", false}, {"Quay", false},          {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, Application::CanStreamedLevelBeLoadedByName(Text(c.name))) << c.name;
    EXPECT_TRUE(Application::CanStreamedLevelBeLoaded(1));
    EXPECT_FALSE(Application::CanStreamedLevelBeLoaded(2));
    EXPECT_EQ("Harbour Run", Application::get_productName()->ToUtf8());
    EXPECT_EQ("Quay Works", Application::get_companyName()->ToUtf8());
    // The other facts of the two settings, and the web-page calls that have
    // no page here.
    build->buildTags.push_back(core::string("alpha"));
    build->buildTags.push_back(core::string("beta"));
    build->isDebugBuild = true;
    player->cloudProjectId = "harbour-cloud";
    player->runInBackground = true;
    // Copies the managed array into a vector and turns a null array into an empty one, so it can
    // be used again once the settings are gone.
    auto tags = []
    {
        std::vector<std::string> out;
        System::ArrayOf<System::String*>* array = Application::GetBuildTags();
        for (int32_t i = 0; array != nullptr && i < array->get_Length(); ++i)
            out.push_back(array->Data()[i]->ToUtf8());
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), tags());
    EXPECT_TRUE(DazazEngine::Debug::get_isDebugBuild());
    EXPECT_EQ("harbour-cloud", Application::get_cloudProjectId()->ToUtf8());
    EXPECT_TRUE(Application::get_runInBackground());
    EXPECT_EQ("", Application::get_srcValue()->ToUtf8());
    EXPECT_EQ("", Application::get_absoluteURL()->ToUtf8());
    {
        LogCapture log;
        // There is no page to call, so the text goes to the log and the call returns.
        Application::Internal_ExternalCall(Text("h(1);"));
        EXPECT_EQ(1, log.CountMessages("External Call: h(1);", kLogTypeLog));
        // A script's call names the function and its arguments; the page
        // call text they make is what is logged.
        System::ArrayOf<System::Object*>* args = System::ArrayOf<System::Object*>::New(2);
        args->Data()[0] = ro2ded::Box(int32_t(2));
        args->Data()[1] = Text("x");
        std::string raised;
        // Looked up by name like a script's call, with the arguments packed into one object array;
        // 2 and "x" become the text g(2,"x");.
        managed_member_table::Call(managed_member_table::FindMember(
                                       managed_member_table::ClassNamed("DazazEngine.Application"), "ExternalCall"),
                                   nullptr, &raised, {Text("g"), reinterpret_cast<Ro2DedObject*>(args)});
        EXPECT_EQ("", raised);
        EXPECT_EQ(1, log.CountMessages("External Call: g(2,\"x\");", kLogTypeLog));
    }
    // From here on both slots are empty. The same calls must answer false, an empty text or no
    // tags, and must not reach the settings that are then deleted.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(build);
    Object::Delete(player);
    EXPECT_FALSE(Application::CanStreamedLevelBeLoadedByName(Text("Harbour")));
    EXPECT_EQ("", Application::get_productName()->ToUtf8());
    EXPECT_EQ(std::vector<std::string>{}, tags());
    EXPECT_FALSE(DazazEngine::Debug::get_isDebugBuild());
    EXPECT_FALSE(Application::get_runInBackground());
    EXPECT_EQ("", Application::get_cloudProjectId()->ToUtf8());
}

// The button and any-key calls of a script read the input manager's key sets:
// a button held from an earlier frame counts for GetButton only, a release
// for GetButtonUp in its frame only.
TEST_F(CoreBindingsTest, ScriptButtonAndAnyKeyCallsReadTheInputManagersKeySets)
{
    using DazazEngine::Input;
    // The key is looked up by name and not written as a number. The test relies on the reset input
    // manager having a "Jump" button bound to it.
    const int space = StringToKey("space");
    EXPECT_FALSE(Input::get_anyKey());
    input->SetKeyState(space, true);
    EXPECT_TRUE(Input::GetButton(Text("Jump")));
    EXPECT_TRUE(Input::get_anyKey());
    // Ends the frame of the press: the down state goes, while the key stays held.
    input->NewFrame();
    EXPECT_TRUE(Input::GetButton(Text("Jump"))) << "held";
    EXPECT_FALSE(Input::GetButtonDown(Text("Jump")));
    EXPECT_FALSE(Input::GetButtonUp(Text("Jump")));
    EXPECT_TRUE(Input::get_anyKey()) << "held";
    EXPECT_FALSE(Input::get_anyKeyDown());
    EXPECT_FALSE(Input::GetButton(Text("NoSuchButton")));
    input->SetKeyState(space, false);
    // The release shows in the frame it happened in; after the next NewFrame it is gone again.
    EXPECT_TRUE(Input::GetButtonUp(Text("Jump")));
    EXPECT_FALSE(Input::GetButton(Text("Jump")));
    input->NewFrame();
    EXPECT_FALSE(Input::GetButtonUp(Text("Jump")));
    EXPECT_FALSE(Input::get_anyKey());

    // GetButton counts an axis of any kind; the up test only key axes.
    InputAxis stick("Stick");
    // A joystick axis with a button. The press counts for GetButton, but the release that follows
    // does not show in GetButtonUp, which looks at key axes.
    stick.type = InputAxis::kJoystickAxis;
    stick.positiveButton = StringToKey("b");
    input->GetAxes().push_back(stick);
    input->SetKeyState(stick.positiveButton, true);
    EXPECT_TRUE(Input::GetButton(Text("Stick")));
    input->SetKeyState(stick.positiveButton, false);
    EXPECT_FALSE(Input::GetButtonUp(Text("Stick")));

    // Reads the present setting and inverts it, so the test holds whichever value a reset leaves.
    const bool simulated = Input::get_simulateMouseWithTouches();
    Input::set_simulateMouseWithTouches(!simulated);
    EXPECT_EQ(!simulated, input->GetSimulateMouseWithTouches());
    EXPECT_EQ(!simulated, Input::get_simulateMouseWithTouches());
    // No controller is connected on this host.
    System::ArrayOf<System::String*>* names = Input::GetJoystickNames();
    // No controller still means an array of length 0, so a script can loop over it without a null
    // test.
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(0, names->get_Length());
}

// During a fixed step at half speed a script reads the fixed clock's
// unscaled time, which runs twice as fast as the scaled one: the steps after
// the first of a frame are 0.1 s of unscaled time apart.
// Texts with a NUL are refused by the debug, input and application calls,
// never cut: "Jump\0X" is not the button "Jump", a logged or opened text is
// not its first part.
TEST_F(CoreBindingsTest, TextsHoldingANulAreRefusedByTheDebugInputAndApplicationCalls)
{
    using namespace std::string_view_literals;
    using DazazEngine::Input;
    using nul_strings::WithNul;
    // Space is held throughout, so a name cut at the NUL would find "Jump" pressed and answer
    // true.
    input->SetKeyState(StringToKey("space"), true);
    UIApplication& app = UIApplication::sharedApplication();
    const size_t opened = app.openedURLs().size();
    // Both results start with the opposite of the expected answer, so the checks show that the
    // call really replaced them.
    bool pressed = true;
    float axis = 1.0f;
    // Each row gives the call's name, the name of its text, the call itself and a check to run
    // afterwards. The key query is the one row that also raises, so the raise is caught inside its
    // call.
    nul_strings::ExpectRefused({
        {"Debug.Log", "message", [&] { Debug::DebugLog(WithNul("said\0hidden"sv)); }, {}},
        {"Input.GetButton", "button name", [&] { pressed = Input::GetButton(WithNul("Jump\0X"sv)); },
         [&] { EXPECT_FALSE(pressed); }},
        {"Input.GetButtonDown", "button name", [&] { pressed = Input::GetButtonDown(WithNul("Jump\0X"sv)); },
         [&] { EXPECT_FALSE(pressed); }},
        {"Input.GetAxis", "axis name", [&] { axis = Input::GetAxis(WithNul("Horizontal\0X"sv)); },
         [&] { EXPECT_EQ(0.0f, axis); }},
        {"Input.GetKey",
         "key name",
         [&] { ExpectManagedRaise<System::ArgumentException>([&] { Input::InputGetKey(WithNul("space\0x"sv)); }); },
         {}},
        {"Application.OpenURL", "URL", [&] { Application::OpenURL(WithNul("https://a.invalid/\0b"sv)); },
         [&] { EXPECT_EQ(opened, app.openedURLs().size()); }},
        {"Application.ExternalCall",
         "call text",
         [&] { Application::Internal_ExternalCall(WithNul("h(1);\0x"sv)); },
         {}},
    });
    // Lets the key go again, so the input manager is not left with it held.
    input->SetKeyState(StringToKey("space"), false);
}

TEST_F(CoreBindingsTest, ScriptsReadTheFixedClocksUnscaledTimeDuringAFixedStep)
{
    using DazazEngine::Time;
    time->ResetTime(true);
    // A step of 0.05 scaled seconds at half speed lasts 0.05 / 0.5 = 0.1 unscaled seconds, the
    // distance checked below.
    time->SetFixedDeltaTime(0.05f);
    time->SetTimeScale(0.5f);
    // A quarter of a scaled second a frame: five fixed steps.
    time->SetCaptureFramerate(2);
    int laterSteps = 0;
    for (int frame = 0; frame < 3; ++frame)
    {
        time->Update();
        bool first = true;
        // Each true answer is one fixed step. The checks stand inside the loop because the
        // script's fixed times belong to the step in progress.
        while (time->StepFixedFrame())
        {
            EXPECT_FLOAT_EQ(float(time->GetFixedUnscaledTime()), Time::get_fixedUnscaledTime());
            // Skips the first step of each frame, whose distance from the step before may differ,
            // and the whole first frame, in which the clock is starting.
            if (!first && frame > 0)
            {
                EXPECT_NEAR(0.1f, Time::get_fixedUnscaledDeltaTime(), 1e-5f);
                ++laterSteps;
            }
            first = false;
        }
    }
    // Two frames of five steps have four later steps each, up to 8 in all. Asking for 6 allows for
    // rounding that moves a step and still shows that the loop checked something.
    EXPECT_GE(laterSteps, 6);
}

// A script's compass runs once the first heading arrives after enabling it,
// reads that heading, and ignores headings once disabled.
TEST_F(CoreBindingsTest, TheScriptsCompassRunsFromItsFirstHeadingAndStopsWhenDisabled)
{
    iPhoneInput::SetSensorCompensation(false);
    DazazEngine::Compass* compass = DazazEngine::Input::InputGetCompass();
    ASSERT_NE(nullptr, compass);
    iPhoneInput::SetHeadingAvailable(true);
    EXPECT_FALSE(compass->get_enabled());
    compass->set_enabled(true);
    EXPECT_FALSE(compass->get_enabled()) << "starting, no heading yet";
    // The values are the magnetic heading, the true heading, the raw vector's x, y and z, and the
    // timestamp, each read back below.
    iPhoneInput::DidUpdateHeading(30.0f, 32.5f, 1.0f, 2.0f, 3.0f, 1234.5);
    EXPECT_TRUE(compass->get_enabled());
    EXPECT_FLOAT_EQ(30.0f, compass->get_magneticHeading());
    EXPECT_FLOAT_EQ(32.5f, compass->get_trueHeading());
    const DazazEngine::Vector3 raw = compass->get_rawVector();
    EXPECT_FLOAT_EQ(1.0f, raw.x);
    EXPECT_FLOAT_EQ(2.0f, raw.y);
    EXPECT_FLOAT_EQ(3.0f, raw.z);
    EXPECT_DOUBLE_EQ(1234.5, compass->get_timestamp());
    compass->set_enabled(false);
    EXPECT_FALSE(compass->get_enabled());
    // Arrives after disabling. The compass stays off and the magnetic heading remains the 30 of
    // the first event.
    iPhoneInput::DidUpdateHeading(90.0f, 91.0f, 0.0f, 0.0f, 0.0f, 2000.0);
    EXPECT_FALSE(compass->get_enabled());
    EXPECT_FLOAT_EQ(30.0f, compass->get_magneticHeading());
}

// A script reads the shell's latest acceleration sample and switches the
// shell's sensor compensation.
TEST_F(CoreBindingsTest, ScriptsReadTheLatestAccelerationAndSwitchSensorCompensation)
{
    using DazazEngine::Input;
    // The fourth number is the event's time step. The acceleration property returns the first
    // three as a vector.
    iPhoneInput::AddAccelerationEvent(iPhoneAccelerationEvent{0.25f, -0.5f, -1.0f, 0.02f});
    const DazazEngine::Vector3 latest = Input::InputGetAcceleration();
    EXPECT_FLOAT_EQ(0.25f, latest.x);
    EXPECT_FLOAT_EQ(-0.5f, latest.y);
    EXPECT_FLOAT_EQ(-1.0f, latest.z);
    // Both values are tried in turn and read on the shell's side as well as the script's; the loop
    // ends with compensation off.
    for (bool compensate : {true, false})
    {
        Input::set_compensateSensors(compensate);
        EXPECT_EQ(compensate, iPhoneInput::GetSensorCompensation());
        EXPECT_EQ(compensate, Input::get_compensateSensors());
    }
}

// Pure functions of their arguments, so this test needs neither the engine world nor the fixture.
TEST(CoreBindingsPureTest, ReachabilityAndLanguageTables)
{
    // With a first argument of false the flags do not matter. Flag 0x2 alone gives 2, adding 0x4
    // turns that into 0, and adding 0x40000 as well gives 1.
    EXPECT_EQ(0, InternetReachabilityFromFlags(false, 0x2));
    EXPECT_EQ(0, InternetReachabilityFromFlags(true, 0x0));
    EXPECT_EQ(0, InternetReachabilityFromFlags(true, 0x2 | 0x4));
    EXPECT_EQ(1, InternetReachabilityFromFlags(true, 0x2 | 0x4 | 0x40000));
    EXPECT_EQ(2, InternetReachabilityFromFlags(true, 0x2));
    // The region after the language does not matter for "en-GB", but for Chinese the script part
    // chooses between 40 and 41. An unknown code and a null pointer both give 42.
    EXPECT_EQ(10, SystemLanguageFromCode("en-GB"));
    EXPECT_EQ(40, SystemLanguageFromCode("zh-Hans"));
    EXPECT_EQ(41, SystemLanguageFromCode("zh-Hant-TW"));
    EXPECT_EQ(42, SystemLanguageFromCode("xx"));
    EXPECT_EQ(42, SystemLanguageFromCode(nullptr));
}

// --- Time ------------------------------------------------------------------

TEST_F(CoreBindingsTest, SystemInfoFormatQueriesRefuseValuesOutsideTheirEnums)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<bool(int32_t)> s_Texture(
        "DazazEngine.SystemInfo::SupportsTextureFormat(DazazEngine.TextureFormat)");
    static ro2ded::InternalCall<bool(int32_t)> s_RenderTexture(
        "DazazEngine.SystemInfo::SupportsRenderTextureFormat(DazazEngine.RenderTextureFormat)");
    static ro2ded::InternalCall<bool()> s_Shadows("DazazEngine.SystemInfo::get_supportsShadows()");
    static ro2ded::InternalCall<bool()> s_RawShadows("DazazEngine.SystemInfo::get_supportsRawShadowDepthSampling()");
    const std::string texture = "Failed SupportsTextureFormat; format is not a valid TextureFormat";
    const std::string renderTexture = "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat";
    // Values 0 and 64 raise, while 63 is answered from the caps table, so the valid texture
    // formats end at 63.
    EXPECT_EQ(texture, RaisedMessage([] { s_Texture(0); }));
    EXPECT_EQ(texture, RaisedMessage([] { s_Texture(64); }));
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global and several are changed below; this copy restores them at the end.
    const GraphicsCaps saved = caps;
    caps.supportsTextureFormat[63] = 1;
    EXPECT_EQ("", RaisedMessage([] { EXPECT_TRUE(s_Texture(63)); }));
    // Values 26 and -1 raise. 25 is accepted, and just the missing exception is checked there, not
    // the answer.
    EXPECT_EQ(renderTexture, RaisedMessage([] { s_RenderTexture(26); }));
    EXPECT_EQ(renderTexture, RaisedMessage([] { s_RenderTexture(-1); }));
    EXPECT_EQ("", RaisedMessage([] { s_RenderTexture(25); }));
    // Raw shadow sampling needs shadows, whatever the caps flag says.
    caps.supportsRawShadowDepthSampling = 1;
    caps.supportsNativeShadowMap = 0;
    caps.supportsRenderTextureFormat[1] = 0;
    // The raw-sampling flag is set, but with no native shadow map and no format 1 there are no
    // shadows, so both queries answer false.
    EXPECT_FALSE(s_Shadows());
    EXPECT_FALSE(s_RawShadows());
    // Now the conditions for shadows are met, and the raw-sampling flag set earlier takes effect.
    caps.supportsNativeShadowMap = 1;
    caps.supportsRenderToCubemap = 1;
    caps.supportsRenderTextureFormat[0] = 1;
    EXPECT_TRUE(s_RawShadows());
    // Assigns through the base class, so just the plain capability values are copied back into the
    // global object.
    static_cast<GraphicsCapsValues&>(caps) = saved;
}

// A script's SystemInfo.graphicsMultiThreaded says whether device creation
// made a client with a render thread, whatever mode was requested.
TEST_F(CoreBindingsTest, GraphicsMultiThreadedFollowsTheDeviceCreationMade)
{
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<bool()> s_MultiThreaded("DazazEngine.SystemInfo::get_graphicsMultiThreaded()");
    // The requested mode is a global setting, so it is put back after the loop.
    const GfxThreadingMode before = GetRequestedGfxThreadingMode();
    // The answer follows the creation flags and not the request: the second and third rows ask for
    // the same mode and differ in the result.
    const struct
    {
        GfxThreadingMode requested;
        int flags;
        bool threaded;
    } cases[] = {
        {kGfxThreadingModeAuto, kGfxCreateThreaded | kGfxCreateClientOnly, true},
        {kGfxThreadingModeThreaded, kGfxCreateThreaded | kGfxCreateClientOnly, true},
        // No back end: creation makes nothing and rendering is not threaded.
        {kGfxThreadingModeThreaded, kGfxCreateThreaded, false},
        {kGfxThreadingModeNonThreaded, kGfxCreateClientOnly, false},
    };
    for (const auto& c : cases)
    {
        SetRequestedGfxThreadingMode(c.requested);
        // The device lives for one pass of the loop, so each row starts without the one before.
        const CreatedGfxDevice device(kGfxRendererMetal, c.flags);
        // A device is expected for the client-only flags, with or without a render thread. The
        // threaded flag alone must yield none.
        EXPECT_EQ(c.flags == (kGfxCreateThreaded | kGfxCreateClientOnly) || c.flags == kGfxCreateClientOnly,
                  device.Get() != nullptr)
            << c.requested << " " << c.flags;
        EXPECT_EQ(c.threaded, s_MultiThreaded()) << c.requested << " " << c.flags;
    }
    SetRequestedGfxThreadingMode(before);
}

TEST_F(CoreBindingsTest, GyroscopeCallsReadTheMotionFeedAndStoreIntervalsOnlyOnceEnabled)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<void(int32_t, float)> s_SetInterval(
        "DazazEngine.Gyroscope::setUpdateInterval_Internal(System.Int32,System.Single)");
    static ro2ded::InternalCall<float(int32_t)> s_GetInterval(
        "DazazEngine.Gyroscope::getUpdateInterval_Internal(System.Int32)");
    static ro2ded::InternalCall<void(int32_t, bool)> s_SetEnabled(
        "DazazEngine.Gyroscope::setEnabled_Internal(System.Int32,System.Boolean)");
    static ro2ded::InternalCall<bool(int32_t)> s_GetEnabled("DazazEngine.Gyroscope::getEnabled_Internal(System.Int32)");
    static ro2ded::InternalCall<void(int32_t, Quaternionf*)> s_Attitude(
        "DazazEngine.Gyroscope::INTERNAL_CALL_attitude_Internal(System.Int32,DazazEngine.Quaternion&)");
    static ro2ded::InternalCall<bool()> s_Supports("DazazEngine.SystemInfo::get_supportsGyroscope()");
    CMMotionManager::ResetFeed();
    // The gyroscope is still off, so the interval is dropped and the getter answers 0.
    s_SetInterval(0, 0.5f);
    EXPECT_EQ(0.0f, s_GetInterval(0));
    EXPECT_FALSE(s_GetEnabled(0));

    // The hardware has to be reported as present before enabling can succeed and before the
    // support query answers true.
    CMMotionManager::SetHardware(false, true, true);
    s_SetEnabled(0, true);
    EXPECT_TRUE(s_GetEnabled(0));
    EXPECT_TRUE(s_Supports());
    // Once enabled, the interval is kept within 1/60 s and 1 s: 0.001 is raised to 0.016666668 and
    // 5 is lowered to 1.
    s_SetInterval(0, 0.001f);
    EXPECT_EQ(0.016666668f, s_GetInterval(0));
    s_SetInterval(0, 5.0f);
    EXPECT_EQ(1.0f, s_GetInterval(0));

    CMDeviceMotion motion;
    motion.attitude = CMQuaternion{0.5, 0.5, 0.5, 0.5};
    // Feeding delivers the sample to the motion manager. The update on the next line brings it
    // into the state that the attitude call reads.
    CMMotionManager::FeedDeviceMotion(motion);
    iPhoneInput::UpdateMotionSensors();
    // Starts at zero in each component, so the 0.5 read afterwards must come from the call.
    Quaternionf attitude(0, 0, 0, 0);
    s_Attitude(0, &attitude);
    EXPECT_EQ(0.5f, attitude.x);
    EXPECT_EQ(0.5f, attitude.w);
    s_SetEnabled(0, false);
    EXPECT_FALSE(s_GetEnabled(0));
    // Both sides keep global state, so the sensor state and the feed are each reset for the next
    // test.
    iPhoneInput::Reset();
    CMMotionManager::ResetFeed();
}

TEST_F(CoreBindingsTest, TheLocationServiceReadsTheShellsFixAndWarnsBeforeOne)
{
    iPhoneInput::Reset();
    DazazEngine::LocationService* service = DazazEngine::Input::InputGetLocation();
    EXPECT_FALSE(service->get_isEnabledByUser());
    iPhoneInput::SetLocationServicesEnabledByUser(true);
    EXPECT_TRUE(service->get_isEnabledByUser());

    // The complete console text with its line end, because it is compared for equality and not
    // searched for.
    const char* warning =
        "Location service updates are not enabled. Check LocationService.status before querying last location.\n";
    {
        LogCapture capture;
        // Before a location has arrived the record is all zeros, and the warning tells a script
        // that this is no real position.
        const DazazEngine::LocationInfo none = service->get_lastData();
        EXPECT_EQ(0.0, none.get_timestamp());
        EXPECT_EQ(0.0f, none.get_latitude());
        EXPECT_EQ(warning, capture.ConsoleText());
    }

    service->Start(5.0f, 50.0f);
    // The status is 1 after starting, 2 once a location has come and 0 after stopping.
    EXPECT_EQ(1, service->get_status());
    EXPECT_EQ(50.0f, iPhoneInput::GetLocationDistanceFilter());
    iPhoneInput::LocationRecord fix;
    // Each field gets a different value, so two fields exchanged on the way to the script would
    // show.
    fix.timestamp = 1.75e9;
    fix.latitude = -33.5f;
    fix.longitude = 151.25f;
    fix.altitude = 12.0f;
    fix.horizontalAccuracy = 3.0f;
    fix.verticalAccuracy = 4.0f;
    iPhoneInput::DidUpdateLocation(fix);
    EXPECT_EQ(2, service->get_status());
    {
        LogCapture capture;
        const DazazEngine::LocationInfo info = service->get_lastData();
        // While the service runs with a location, reading it is quiet; the same read warns before
        // the start and after the stop.
        EXPECT_EQ("", capture.ConsoleText());
        EXPECT_EQ(1.75e9, info.get_timestamp());
        EXPECT_EQ(-33.5f, info.get_latitude());
        EXPECT_EQ(151.25f, info.get_longitude());
        EXPECT_EQ(12.0f, info.get_altitude());
        EXPECT_EQ(3.0f, info.get_horizontalAccuracy());
        EXPECT_EQ(4.0f, info.get_verticalAccuracy());
    }

    // Stopped, the last fix is still handed back, with the warning.
    service->Stop();
    EXPECT_EQ(0, service->get_status());
    {
        LogCapture capture;
        EXPECT_EQ(-33.5f, service->get_lastData().get_latitude());
        EXPECT_EQ(warning, capture.ConsoleText());
    }
    iPhoneInput::Reset();
}

TEST_F(CoreBindingsTest, TheLocationServiceStartFormsAndStatuses)
{
    iPhoneInput::Reset();
    DazazEngine::LocationService* service = DazazEngine::Input::InputGetLocation();
    // The lambdas capture nothing, so a plain function pointer can hold each of the three ways to
    // start.
    struct Case
    {
        const char* name;
        void (*start)(DazazEngine::LocationService*);
        float accuracy, distance;
    };
    // A value not given becomes 10 metres: both in the first row, and the distance alone in the
    // second.
    const Case cases[] = {
        {"Start()", [](DazazEngine::LocationService* s) { s->LocationServiceStartDefault(); }, 10.0f, 10.0f},
        {"Start(5)", [](DazazEngine::LocationService* s) { s->LocationServiceStartWithAccuracy(5.0f); }, 5.0f, 10.0f},
        {"Start(5, 50)", [](DazazEngine::LocationService* s) { s->Start(5.0f, 50.0f); }, 5.0f, 50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0, service->get_status());
        c.start(service);
        EXPECT_EQ(1, service->get_status());
        EXPECT_EQ(c.accuracy, iPhoneInput::GetLocationDesiredAccuracy());
        EXPECT_EQ(c.distance, iPhoneInput::GetLocationDistanceFilter());
        iPhoneInput::DidUpdateLocation(iPhoneInput::LocationRecord{});
        EXPECT_EQ(2, service->get_status());
        // A failure after a location gives status 3, and Stop must lead from there back to 0,
        // where the next row begins.
        iPhoneInput::DidFailLocationUpdates();
        EXPECT_EQ(3, service->get_status());
        service->Stop();
        EXPECT_EQ(0, service->get_status());
    }
    iPhoneInput::Reset();
}

// A distance that is not a number would reach the location manager as it
// is: the start is refused with a line and the service stays stopped.
TEST_F(CoreBindingsTest, TheLocationServiceRefusesDistancesThatAreNotFinite)
{
    iPhoneInput::Reset();
    DazazEngine::LocationService* service = DazazEngine::Input::InputGetLocation();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row has one bad value, and the warning names that parameter. Accuracy and distance are
    // both covered, as are NaN and the two infinities.
    const struct
    {
        float accuracy, distance;
        const char* message;
    } cases[] = {
        {nan, 10.0f, "LocationService.Start(desiredAccuracyInMeters): nan is not finite"},
        {5.0f, inf, "LocationService.Start(updateDistanceInMeters): inf is not finite"},
        {-inf, 10.0f, "LocationService.Start(desiredAccuracyInMeters): -inf is not finite"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        service->Start(c.accuracy, c.distance);
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
        // Still 0: a refused start leaves nothing half begun.
        EXPECT_EQ(0, service->get_status()) << c.message;
    }
    // A refusal does not block the service; the next start with finite values succeeds.
    service->Start(5.0f, 50.0f);
    EXPECT_EQ(1, service->get_status());
    EXPECT_EQ(50.0f, iPhoneInput::GetLocationDistanceFilter());
    iPhoneInput::Reset();
}

TEST_F(CoreBindingsTest, KeyboardCallsWithoutANativeRecordAreHarmless)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    // Copies the memory layout the native calls expect: a header of two pointers, then the native
    // keyboard pointer. Changing the order would make them read or write the wrong place.
    struct ManagedKeyboard
    {
        void* header[2];
        void* keyboardPtr;
    };
    // Passed by address and read as five consecutive 32-bit values, so the switches are integers
    // here and not bool.
    struct Arguments
    {
        uint32_t keyboardType, autocorrection, multiline, secure, alert;
    };
    static ro2ded::InternalCall<void(ManagedKeyboard*, Arguments*, System::String*, System::String*)> s_Construct(
        "DazazEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(DazazEngine."
        "TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
    static ro2ded::InternalCall<void(ManagedKeyboard*)> s_Destroy("DazazEngine.TouchScreenKeyboard::Destroy()");
    static ro2ded::InternalCall<System::String*(ManagedKeyboard*)> s_Text(
        "DazazEngine.TouchScreenKeyboard::get_text()");
    static ro2ded::InternalCall<bool(ManagedKeyboard*)> s_Active("DazazEngine.TouchScreenKeyboard::get_active()");
    ManagedKeyboard keyboard{{nullptr, nullptr}, nullptr};
    Arguments arguments{0, 1, 0, 0, 0};
    s_Construct(&keyboard, &arguments, Text("start"), Text("hint"));
    // The constructor call writes the native record's address into the object, which the calls
    // below depend on.
    ASSERT_NE(nullptr, keyboard.keyboardPtr);
    EXPECT_EQ("start", s_Text(&keyboard)->ToUtf8());
    EXPECT_TRUE(s_Active(&keyboard));
    s_Destroy(&keyboard);
    // The first call releases the record and clears the pointer. The second finds null and must do
    // nothing.
    s_Destroy(&keyboard);
    EXPECT_EQ(nullptr, keyboard.keyboardPtr);
    // Without a record the text is empty and not null, and the keyboard counts as inactive.
    EXPECT_EQ("", s_Text(&keyboard)->ToUtf8());
    EXPECT_FALSE(s_Active(&keyboard));
    KeyboardDelegate::Destroy();
}

TEST_F(CoreBindingsTest, SystemInfoReadsTheDeviceBattery)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<int32_t()> s_Status("DazazEngine.SystemInfo::get_batteryStatus()");
    static ro2ded::InternalCall<float()> s_Level("DazazEngine.SystemInfo::get_batteryLevel()");
    UIDevice::currentDevice().SetBattery(0.25f, UIDevice::UIDeviceBatteryStateCharging);
    // The status numbers are the engine's: charging becomes 1 and unplugged becomes 2, while the
    // level is passed on as it is.
    EXPECT_EQ(1, s_Status());
    EXPECT_EQ(0.25f, s_Level());
    UIDevice::currentDevice().SetBattery(0.25f, UIDevice::UIDeviceBatteryStateUnplugged);
    EXPECT_EQ(2, s_Status());
    // The device object is shared, so the invented battery is taken away again.
    UIDevice::currentDevice().ResetOverrides();
}

TEST_F(CoreBindingsTest, TimeSettersClampAndRefuse)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<void(float)> s_SetFixed("DazazEngine.Time::set_fixedDeltaTime(System.Single)");
    static ro2ded::InternalCall<float()> s_GetFixed("DazazEngine.Time::get_fixedDeltaTime()");
    static ro2ded::InternalCall<void(float)> s_SetMax("DazazEngine.Time::set_maximumDeltaTime(System.Single)");
    static ro2ded::InternalCall<float()> s_GetMax("DazazEngine.Time::get_maximumDeltaTime()");
    static ro2ded::InternalCall<void(float)> s_SetParticle(
        "DazazEngine.Time::set_maximumParticleDeltaTime(System.Single)");
    static ro2ded::InternalCall<float()> s_GetParticle("DazazEngine.Time::get_maximumParticleDeltaTime()");
    static ro2ded::InternalCall<void(float)> s_SetScale("DazazEngine.Time::set_timeScale(System.Single)");
    static ro2ded::InternalCall<float()> s_GetScale("DazazEngine.Time::get_timeScale()");
    static ro2ded::InternalCall<void(int32_t)> s_SetCapture("DazazEngine.Time::set_captureFramerate(System.Int32)");
    static ro2ded::InternalCall<int32_t()> s_GetCapture("DazazEngine.Time::get_captureFramerate()");

    // The fixed step is held to 0.0001..10: 0 is raised to the lower bound and 60 is lowered to
    // the upper.
    s_SetFixed(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, s_GetFixed());
    s_SetFixed(60.0f);
    EXPECT_FLOAT_EQ(10.0f, s_GetFixed());
    // The longest frame may not be shorter than one fixed step, so raising the step to 10 pulled
    // the maximum up with it.
    EXPECT_GE(s_GetMax(), 10.0f);

    s_SetFixed(0.02f);
    s_SetMax(0.01f);
    // 0.01 is less than the fixed step of 0.02 and is raised to it. The particle maximum below
    // follows the same rule.
    EXPECT_FLOAT_EQ(0.02f, s_GetMax());
    s_SetParticle(0.005f);
    EXPECT_FLOAT_EQ(0.02f, s_GetParticle());

    s_SetScale(2.0f);
    {
        LogCapture log;
        // Out-of-range scales are not clamped: each gives one error, and the 2 set before stays.
        // 100 and 0 themselves are accepted below.
        s_SetScale(-1.0f);
        s_SetScale(101.0f);
        EXPECT_EQ(2,
                  log.CountMessages("Time.timeScale is out of range. Needs to be between 0 and 100.", kLogTypeError));
    }
    EXPECT_EQ(2.0f, s_GetScale());
    s_SetScale(100.0f);
    EXPECT_EQ(100.0f, s_GetScale());
    s_SetScale(0.0f);
    EXPECT_EQ(0.0f, s_GetScale());

    // The capture rate has no range check; a negative one is stored as given.
    s_SetCapture(-5);
    EXPECT_EQ(-5, s_GetCapture());
}

// The maxima compare against every frame's real time and feed the particle
// steps: a value that is not a number is refused, the old value kept.
TEST_F(CoreBindingsTest, TimeMaximaFromScriptsMustBeFinite)
{
    using DazazEngine::Time;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // Setter and getter are static functions, so each row can hold plain pointers to them and one
    // loop covers both maxima.
    struct Case
    {
        void (*set)(float);
        float (*get)();
        float value;
        float stored;
        const char* warning; // null: taken
    };
    const Case kCases[] = {
        {&Time::set_maximumDeltaTime, &Time::get_maximumDeltaTime, kNaN, 0.5f,
         "Time.maximumDeltaTime: nan is not finite"},
        {&Time::set_maximumDeltaTime, &Time::get_maximumDeltaTime, kInf, 0.5f,
         "Time.maximumDeltaTime: inf is not finite"},
        {&Time::set_maximumDeltaTime, &Time::get_maximumDeltaTime, 0.001f, 0.02f, nullptr},
        {&Time::set_maximumParticleDeltaTime, &Time::get_maximumParticleDeltaTime, kNaN, 0.5f,
         "Time.maximumParticleDeltaTime: nan is not finite"},
        {&Time::set_maximumParticleDeltaTime, &Time::get_maximumParticleDeltaTime, -kInf, 0.5f,
         "Time.maximumParticleDeltaTime: -inf is not finite"},
        {&Time::set_maximumParticleDeltaTime, &Time::get_maximumParticleDeltaTime, 0.25f, 0.25f, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.value);
        // Every row starts from 0.5. A refused value must leave that, while 0.001 is accepted and
        // raised to 0.02, the fixed step.
        c.set(0.5f);
        // Opened after the starting value is set, so the log holds just what the tested value
        // causes.
        LogCapture log;
        c.set(c.value);
        EXPECT_EQ(c.stored, c.get());
        if (c.warning == nullptr)
            EXPECT_TRUE(log.messages.empty());
        else
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning));
    }
}

TEST_F(CoreBindingsTest, TimeCallsWithoutATimeManagerReadZero)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<float()> s_GetDelta("DazazEngine.Time::get_deltaTime()");
    static ro2ded::InternalCall<void(float)> s_SetScale("DazazEngine.Time::set_timeScale(System.Single)");
    // The slot is empty while the manager object still exists, so the calls have to test for a
    // missing manager.
    SetManagerPtrInContext(kTimeManager, nullptr);
    EXPECT_EQ(0.0f, s_GetDelta());
    // The setter has nothing to write to and must simply return.
    s_SetScale(3.0f);
    // Gives the fixture's manager back to its slot, the state the other tests start from.
    SetManagerPtrInContext(kTimeManager, time);
}

// --- Input -----------------------------------------------------------------

TEST_F(CoreBindingsTest, KeyAndMouseQueriesCheckTheirArguments)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<bool(int32_t)> s_GetKeyInt("DazazEngine.Input::GetKeyInt(System.Int32)");
    static ro2ded::InternalCall<bool(int32_t)> s_GetKeyUpInt("DazazEngine.Input::GetKeyUpInt(System.Int32)");
    static ro2ded::InternalCall<bool(int32_t)> s_GetKeyDownInt("DazazEngine.Input::GetKeyDownInt(System.Int32)");
    static ro2ded::InternalCall<bool(System::String*)> s_GetKeyString("DazazEngine.Input::GetKeyString(System.String)");
    static ro2ded::InternalCall<bool(int32_t)> s_GetMouseButton("DazazEngine.Input::GetMouseButton(System.Int32)");

    // Each row has the call, a name for failure output and the expected message, empty where
    // nothing may be raised. Key codes run from 0 to 569 and mouse buttons from 0 to 6, so 570 and
    // 7 are the first ones refused.
    const struct
    {
        const char* what;
        std::function<bool()> call;
        const char* raised;
    } cases[] = {
        {"GetKeyInt(0)", [] { return s_GetKeyInt(0); }, ""},
        {"GetKeyInt(569)", [] { return s_GetKeyInt(569); }, ""},
        {"GetKeyInt(570)", [] { return s_GetKeyInt(570); }, "Invalid KeyCode enum."},
        {"GetKeyInt(-1)", [] { return s_GetKeyInt(-1); }, "Invalid KeyCode enum."},
        {"GetKeyUpInt(570)", [] { return s_GetKeyUpInt(570); }, "Invalid KeyCode enum."},
        {"GetKeyDownInt(-5)", [] { return s_GetKeyDownInt(-5); }, "Invalid KeyCode enum."},
        {"GetKeyString(\"\")", [] { return s_GetKeyString(Text("")); }, "Input Key named:  is unknown"},
        {"GetKeyString(\"nokey\")", [] { return s_GetKeyString(Text("nokey")); }, "Input Key named: nokey is unknown"},
        {"GetMouseButton(7)", [] { return s_GetMouseButton(7); }, "Invalid mouse button index."},
        {"GetMouseButton(-1)", [] { return s_GetMouseButton(-1); }, "Invalid mouse button index."},
        {"GetMouseButton(6)", [] { return s_GetMouseButton(6); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.raised, RaisedMessage(c.call)) << c.what;

    // Mouse buttons share the key table: setting key 329 is what GetMouseButton(6) sees. Key 0 is
    // a valid question but is not down.
    input->SetKeyState(329, true);
    EXPECT_TRUE(s_GetMouseButton(6));
    EXPECT_FALSE(s_GetKeyInt(0));
}

TEST_F(CoreBindingsTest, AKeyPressedAndReleasedInOneFrameIsDownUpAndHeld)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<bool(int32_t)> s_GetKeyInt("DazazEngine.Input::GetKeyInt(System.Int32)");
    static ro2ded::InternalCall<bool(int32_t)> s_GetKeyUpInt("DazazEngine.Input::GetKeyUpInt(System.Int32)");
    static ro2ded::InternalCall<bool(int32_t)> s_GetKeyDownInt("DazazEngine.Input::GetKeyDownInt(System.Int32)");
    static ro2ded::InternalCall<bool(System::String*)> s_GetKeyDownString(
        "DazazEngine.Input::GetKeyDownString(System.String)");
    const int space = StringToKey("space");
    // An unknown name would give 0, and the checks below would then say nothing about a real key.
    ASSERT_NE(0, space);
    input->SetKeyState(space, true);
    // The release comes before the frame ends. The key still counts as held until NewFrame, so a
    // script that polls once a frame does not miss the tap.
    input->SetKeyState(space, false);
    EXPECT_TRUE(s_GetKeyInt(space));
    EXPECT_TRUE(s_GetKeyDownInt(space));
    EXPECT_TRUE(s_GetKeyUpInt(space));
    EXPECT_TRUE(s_GetKeyDownString(Text("space")));
    input->NewFrame();
    EXPECT_FALSE(s_GetKeyInt(space));
}

TEST_F(CoreBindingsTest, AxisOfSeveralSameNamedAxesIsTheLargestMagnitude)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<float(System::String*)> s_GetAxis("DazazEngine.Input::GetAxis(System.String)");
    static ro2ded::InternalCall<void()> s_Reset("DazazEngine.Input::ResetInputAxes()");
    // The sign survives: of 0.3 and -0.8 the answer is -0.8. When the magnitudes are equal, as
    // with 0.5 and -0.5, the first axis wins.
    const struct
    {
        float first, second, expected;
    } cases[] = {{0.3f, -0.8f, -0.8f}, {0.5f, -0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        // Clears the axes so that exactly two of this name exist, then writes their values
        // directly, without key input or smoothing.
        input->GetAxes().clear();
        input->GetAxes().push_back(InputAxis("Twin"));
        input->GetAxes().push_back(InputAxis("Twin"));
        input->GetAxes()[0].value = c.first;
        input->GetAxes()[1].value = c.second;
        EXPECT_EQ(c.expected, s_GetAxis(Text("Twin")));
        s_Reset();
        // The same answer after the reset: it does not discard the value an axis already holds.
        EXPECT_EQ(c.expected, s_GetAxis(Text("Twin")));
    }
    EXPECT_EQ(0.0f, s_GetAxis(Text("No Such Axis")));
}

TEST_F(CoreBindingsTest, TouchesArriveFromTheFeedAsTheirValue)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<int32_t()> s_TouchCount("DazazEngine.Input::get_touchCount()");
    static ro2ded::InternalCall<void(int32_t, iPhoneTouchValue*)> s_GetTouch(
        "DazazEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,DazazEngine.Touch&)");
    static ro2ded::InternalCall<bool()> s_MousePresent("DazazEngine.Input::get_mousePresent()");
    static ro2ded::InternalCall<bool()> s_TouchSupported("DazazEngine.Input::get_touchSupported()");

    EXPECT_FALSE(s_MousePresent());
    EXPECT_TRUE(s_TouchSupported());
    iPhoneTouchValue out;
    // With no finger down even index 0 is past the end, and the call raises instead of returning
    // an empty touch.
    EXPECT_EQ("Index out of bounds.", RaisedMessage([&] { s_GetTouch(0, &out); }));

    iPhoneTouchValue touch;
    touch.positionX = 10.0f;
    touch.positionY = 20.0f;
    touch.tapCount = 2;
    touch.phase = 1;
    touch.azimuthAngle = 0.25f;
    ASSERT_TRUE(iPhoneInput::AddTouch(touch));
    // An added touch becomes visible to the count and to the getter with this update, which is the
    // step a frame performs.
    iPhoneInput::UpdateTouches();
    ASSERT_EQ(1, s_TouchCount());
    s_GetTouch(0, &out);
    // Compares the whole record byte by byte, so any field added to the struct is covered without
    // a check of its own.
    EXPECT_EQ(0, std::memcmp(&touch, &out, sizeof(out)));
    // The count itself is the first index past the end.
    EXPECT_EQ("Index out of bounds.", RaisedMessage([&] { s_GetTouch(s_TouchCount(), &out); }));
    EXPECT_EQ("Index out of bounds.", RaisedMessage([&] { s_GetTouch(-1, &out); }));
}

TEST_F(CoreBindingsTest, TheTouchFeedHoldsAtMostItsRecords)
{
    LogCapture log;
    // Fills every free record; the next touch is refused with an error and must not displace one
    // already held.
    for (int i = 0; i < iPhoneInput::kMaxTouches; ++i)
        ASSERT_TRUE(iPhoneInput::AddTouch(iPhoneTouchValue()));
    EXPECT_FALSE(iPhoneInput::AddTouch(iPhoneTouchValue()));
    EXPECT_EQ(1, log.CountMessages("Out of free touches!", kLogTypeError));
    iPhoneInput::UpdateTouches();
    EXPECT_EQ(iPhoneInput::kMaxTouches, iPhoneInput::GetTouchCount());
    iPhoneTouchValue last;
    ASSERT_TRUE(iPhoneInput::GetTouch(iPhoneInput::kMaxTouches - 1, last));
    // Fingers are numbered in order of arrival, so the last of the full set has the highest id.
    EXPECT_EQ(iPhoneInput::kMaxTouches - 1, last.fingerId);
}

TEST_F(CoreBindingsTest, ThePlayerCommandLineFeedsTheInputLayer)
{
    // An option may take several values: two controller names, and three touch values of which the
    // last is malformed.
    const char* argv[] = {"player",
                          "-device-orientation",
                          "3",
                          "-multi-touch",
                          "1",
                          "-acceleration",
                          "0.5,0,-1",
                          "-controller",
                          "Pad A",
                          "Pad B",
                          "-touch",
                          "10,20",
                          "30,40,1",
                          "nonsense",
                          "-capture-devices",
                          "camera"};
    InitCommandLine(int(std::size(argv)), argv);
    LogCapture log;
    iPhoneInput::ApplyCommandLineFeed();
    AVCaptureDevice::ApplyCommandLine();
    // Puts a plain command line back as soon as both readers are done, before any check can end
    // the test early and leave the feed options in place.
    const char* plain[] = {"player"};
    InitCommandLine(1, plain);

    EXPECT_EQ(3, iPhoneInput::GetDeviceOrientation());
    EXPECT_TRUE(iPhoneInput::IsMultiTouchEnabled());
    EXPECT_EQ(1, iPhoneInput::GetAccelerationEventCount());
    EXPECT_EQ((std::vector<std::string>{"Pad A", "Pad B"}), iPhoneInput::GetControllerNames());
    // The two valid touches arrive although a bad value stood beside them; that one is reported
    // and skipped.
    ASSERT_EQ(2, iPhoneInput::GetTouchCount());
    iPhoneTouchValue second;
    ASSERT_TRUE(iPhoneInput::GetTouch(1, second));
    EXPECT_EQ(30.0f, second.positionX);
    // The third number of "30,40,1" is the phase. The first touch gives none.
    EXPECT_EQ(1, second.phase);
    EXPECT_EQ(1, log.CountMessages("Ignoring the input feed value -touch nonsense", kLogTypeError));
    EXPECT_TRUE(AVCaptureDevice::HasDevice(AVCaptureDevice::kMediaTypeVideo));
    // Just the camera was named, so no microphone may appear.
    EXPECT_FALSE(AVCaptureDevice::HasDevice(AVCaptureDevice::kMediaTypeAudio));
    AVCaptureDevice::Reset();
}

// A touch given with a frame number waits for that frame: the shell feeds it
// when the frame before ends. A frame below 1, a fifth value or a position
// that is not a number is refused by name, and so are a frame too large for
// an int and anything trailing a value.
TEST_F(CoreBindingsTest, ACommandLineTouchWithAFrameNumberWaitsForThatFrame)
{
    iPhoneInput::ClearTouches();
    // A semicolon separates touches within one value, and a touch is x, y, phase, frame: "5,6,0,3"
    // is a touch at (5,6) with phase 0 in frame 3. Bad touches share a value to show that each is
    // judged by itself.
    const char* argv[] = {
        "player", "-touch", "5,6,0,3;7,8,3,4", "1,2,0,0", "1,2,0,2,9;inf,1,0,3", "1,2,0,99999999999;1,2,3x;1,2x;3,4,"};
    InitCommandLine(int(std::size(argv)), argv);
    LogCapture log;
    iPhoneInput::ApplyCommandLineFeed();
    const char* plain[] = {"player"};
    InitCommandLine(1, plain);
    for (const char* refused : {"1,2,0,0", "1,2,0,2,9", "inf,1,0,3", "1,2,0,99999999999", "1,2,3x", "1,2x", "3,4,"})
        EXPECT_EQ(1, log.CountMessages((std::string("Ignoring the input feed value -touch ") + refused).c_str(),
                                       kLogTypeError))
            << refused;
    // Both valid touches carry a frame number, so nothing may be down yet.
    EXPECT_EQ(0, iPhoneInput::GetTouchCount());
    struct Step
    {
        int frame;
        int touches;
        float x;
        int phase;
    };
    // Frame 2 has no touch, frame 3 the one at x = 5, frame 4 the one at x = 7 with phase 3, and
    // frame 5 none again.
    for (const Step& step : {Step{2, 0, 0.0f, 0}, Step{3, 1, 5.0f, 0}, Step{4, 1, 7.0f, 3}, Step{5, 0, 0.0f, 0}})
    {
        // Hands over the touches scheduled for this frame; the update after it makes them the
        // current ones and drops those of the frame before.
        iPhoneInput::FeedScheduledTouches(step.frame);
        iPhoneInput::UpdateTouches();
        ASSERT_EQ(step.touches, iPhoneInput::GetTouchCount()) << "frame " << step.frame;
        iPhoneTouchValue touch;
        if (step.touches == 0)
            continue;
        ASSERT_TRUE(iPhoneInput::GetTouch(0, touch));
        EXPECT_EQ(step.x, touch.positionX) << "frame " << step.frame;
        EXPECT_EQ(step.x, touch.rawPositionX) << "frame " << step.frame;
        EXPECT_EQ(step.phase, touch.phase) << "frame " << step.frame;
    }
    // Frame 3 is asked for again after the reset, so a schedule that survived it would bring its
    // touch back.
    iPhoneInput::Reset();
    iPhoneInput::FeedScheduledTouches(3);
    iPhoneInput::UpdateTouches();
    EXPECT_EQ(0, iPhoneInput::GetTouchCount()) << "a reset forgets the scheduled touches";
}

TEST_F(CoreBindingsTest, AccelerationEventsAndOrientationComeFromTheShell)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<int32_t()> s_EventCount("DazazEngine.Input::get_accelerationEventCount()");
    static ro2ded::InternalCall<void(int32_t, iPhoneAccelerationEvent*)> s_GetEvent(
        "DazazEngine.Input::INTERNAL_CALL_GetAccelerationEvent(System.Int32,DazazEngine.AccelerationEvent&)");
    static ro2ded::InternalCall<int32_t()> s_Orientation("DazazEngine.Input::get_deviceOrientation()");

    // Events may come from a thread of the platform. Joining it first makes the count of three
    // certain.
    std::thread motion(
        []
        {
            for (int i = 0; i < 3; ++i)
                iPhoneInput::AddAccelerationEvent(iPhoneAccelerationEvent{0.1f * i, 0.0f, -1.0f, 0.01f * i});
        });
    motion.join();
    ASSERT_EQ(3, s_EventCount());
    iPhoneAccelerationEvent event;
    s_GetEvent(2, &event);
    // The third event was made with i = 2, which gives x = 0.1 * 2 and a time step of 0.01 * 2.
    EXPECT_FLOAT_EQ(0.2f, event.x);
    EXPECT_FLOAT_EQ(0.02f, event.deltaTime);
    EXPECT_EQ("Index out of bounds.", RaisedMessage([&] { s_GetEvent(3, &event); }));

    iPhoneInput::SetDeviceOrientation(6);
    EXPECT_EQ(6, s_Orientation());
    // Orientation 9 is outside the accepted values and is ignored; the last valid one stays.
    iPhoneInput::SetDeviceOrientation(9);
    EXPECT_EQ(6, s_Orientation());
}

// --- PlayerPrefs -----------------------------------------------------------

std::vector<int> gDeleteAllPhases;
// A plain function so that it can be registered and later unregistered by its address.
void RecordDeleteAllPhase(int phase)
{
    gDeleteAllPhases.push_back(phase);
}

TEST_F(CoreBindingsTest, PreferencesKeepTheirKindsThroughTheCalls)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<bool(System::String*, float)> s_TrySetFloat(
        "DazazEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    static ro2ded::InternalCall<bool(System::String*, System::String*)> s_TrySetString(
        "DazazEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    static ro2ded::InternalCall<int32_t(System::String*, int32_t)> s_GetInt(
        "DazazEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    static ro2ded::InternalCall<float(System::String*, float)> s_GetFloat(
        "DazazEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
    static ro2ded::InternalCall<System::String*(System::String*, System::String*)> s_GetString(
        "DazazEngine.PlayerPrefs::GetString(System.String,System.String)");
    static ro2ded::InternalCall<bool(System::String*)> s_HasKey("DazazEngine.PlayerPrefs::HasKey(System.String)");
    static ro2ded::InternalCall<void()> s_DeleteAll("DazazEngine.PlayerPrefs::DeleteAll()");

    EXPECT_TRUE(s_TrySetFloat(Text("k"), 2.5f));
    // The key holds a float. Asking for an int does not convert 2.5 but returns the caller's
    // default.
    EXPECT_EQ(7, s_GetInt(Text("k"), 7));
    EXPECT_EQ(2.5f, s_GetFloat(Text("k"), 0.0f));
    EXPECT_TRUE(s_TrySetString(Text("a@b"), Text("text")));
    // Stored as "a@b" and read as "a_b": the store treats both spellings as one key.
    EXPECT_EQ("text", s_GetString(Text("a_b"), Text("d"))->ToUtf8());
    EXPECT_EQ(9, s_GetInt(Text("a_b"), 9));
    EXPECT_EQ("d", s_GetString(Text("missing"), Text("d"))->ToUtf8());

    // The defaults object is shared, so refusing writes is switched on for a single call and off
    // again straight after it.
    NSUserDefaults::standardUserDefaults().setRefusesWrites(true);
    EXPECT_FALSE(s_TrySetFloat(Text("refused"), 1.0f));
    NSUserDefaults::standardUserDefaults().setRefusesWrites(false);

    gDeleteAllPhases.clear();
    // Registered around the one call. The callback receives phase 0 and then phase 1 for a single
    // deletion.
    GetPlayerPrefsDeleteAllCallbacks().Register(&RecordDeleteAllPhase);
    s_DeleteAll();
    GetPlayerPrefsDeleteAllCallbacks().Unregister(&RecordDeleteAllPhase);
    EXPECT_EQ((std::vector<int>{0, 1}), gDeleteAllPhases);
    EXPECT_FALSE(s_HasKey(Text("k")));
    EXPECT_FALSE(s_HasKey(Text("a@b")));

    // A managed setter refuses a null key instead of storing under "".
    const std::string raised[] = {
        RaisedMessage([] { DazazEngine::PlayerPrefs::PlayerPrefsSetString(nullptr, Text("v")); }),
        RaisedMessage([] { DazazEngine::PlayerPrefs::PlayerPrefsSetInt(nullptr, 1); }),
        RaisedMessage([] { DazazEngine::PlayerPrefs::PlayerPrefsSetFloat(nullptr, 1.0f); }),
    };
    for (const std::string& message : raised)
        EXPECT_EQ("Value cannot be null.", message);
    EXPECT_FALSE(s_HasKey(Text("")));
}

// --- Command buffers -------------------------------------------------------

struct ManagedCommandBuffer : System::Object
{
    // The native buffer's address. It belongs to a counted reference, which the wrapper gives up
    // when it is released.
    System::IntPtr m_Ptr;
    // The native calls know the class by this name and reach the pointer through the field
    // registered below.
    static void DefineClass(ro2ded::ClassBuilder<ManagedCommandBuffer>& c)
    {
        c.Name("CoreBindingsTests.dll", "DazazEngine.Rendering", "CommandBuffer")
            .Field("m_Ptr", &ManagedCommandBuffer::m_Ptr);
    }
};

TEST_F(CoreBindingsTest, ReleaseBufferDropsTheWrappersReferenceOnce)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<void(ManagedCommandBuffer*)> s_ReleaseBuffer(
        "DazazEngine.Rendering.CommandBuffer::ReleaseBuffer()");
    // A new buffer has one reference, which the wrapper takes over below. Retain adds a second for
    // the other holder.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    buffer->Retain(); // a light holds it too
    ManagedCommandBuffer* managed = ro2ded::New<ManagedCommandBuffer>();
    managed->m_Ptr.m_value = buffer;
    s_ReleaseBuffer(managed);
    // The pointer is cleared along with the reference, so the second release finds nothing to drop
    // and the count stays at 1.
    EXPECT_EQ(nullptr, managed->m_Ptr.m_value);
    EXPECT_EQ(1, buffer->GetRefCount());
    s_ReleaseBuffer(managed);
    EXPECT_EQ(1, buffer->GetRefCount());
    // Gives back the reference from Retain, the last one.
    buffer->Release();
}

// A managed engine object: the native pointer right after the header.
struct ManagedEngineObjectStub : System::Object
{
    System::IntPtr m_CachedPtr;
    // Registers the pointer as a field of this class, so an unbound object has it at null until
    // the test connects a camera.
    static void DefineClass(ro2ded::ClassBuilder<ManagedEngineObjectStub>& c)
    {
        c.Name("CoreBindingsTests.dll", "CoreBindingsTests", "EngineObjectStub")
            .Field("m_CachedPtr", &ManagedEngineObjectStub::m_CachedPtr);
    }
};

TEST_F(CoreBindingsTest, CameraEventListsTakeBuffersFromScripts)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    typedef ManagedEngineObjectStub Stub;
    static ro2ded::InternalCall<void(Stub*, int32_t, ManagedCommandBuffer*)> s_Add(
        "DazazEngine.Camera::AddCommandBuffer(DazazEngine.Rendering.CameraEvent,DazazEngine.Rendering.CommandBuffer)");
    static ro2ded::InternalCall<void(Stub*, int32_t, ManagedCommandBuffer*)> s_Remove(
        "DazazEngine.Camera::RemoveCommandBuffer(DazazEngine.Rendering.CameraEvent,DazazEngine.Rendering."
        "CommandBuffer)");
    static ro2ded::InternalCall<int32_t(Stub*)> s_Count("DazazEngine.Camera::get_commandBufferCount()");
    static ro2ded::InternalCall<void(ManagedCommandBuffer*)> s_Execute(
        "DazazEngine.Graphics::ExecuteCommandBuffer(DazazEngine.Rendering.CommandBuffer)");
    Camera* camera = CreateObject<Camera>();
    Stub* managedCamera = ro2ded::New<Stub>();
    // Connects the managed object to the native camera. Without this it counts as missing, as the
    // unbound one below shows.
    SetCachedNativePtr(reinterpret_cast<ScriptingObjectPtr>(managedCamera), camera);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    ManagedCommandBuffer* managed = ro2ded::New<ManagedCommandBuffer>();
    managed->m_Ptr.m_value = buffer;

    s_Add(managedCamera, 10, managed);
    s_Add(managedCamera, 10, managed);
    s_Add(managedCamera, 20, managed);
    EXPECT_EQ(3, s_Count(managedCamera));
    // One reference from creation and one for each of the three list entries: adding the same
    // buffer twice to event 10 counts twice.
    EXPECT_EQ(4, buffer->GetRefCount());
    // One removal takes both entries of event 10 and leaves event 20 alone, so the list count
    // drops to 1 and the references to 2.
    s_Remove(managedCamera, 10, managed);
    EXPECT_EQ(1, s_Count(managedCamera));
    EXPECT_EQ(2, buffer->GetRefCount());
    s_Execute(managed); // an empty stream runs nothing

    // A null or released buffer raises and changes nothing.
    ManagedCommandBuffer* released = ro2ded::New<ManagedCommandBuffer>();
    // A wrapper without a native buffer, as it is after release, raises in the same way as a null
    // wrapper.
    EXPECT_EQ("GetRef", RaisedMessage([&] { s_Add(managedCamera, 10, released); }));
    EXPECT_EQ("GetRef", RaisedMessage([&] { s_Remove(managedCamera, 20, nullptr); }));
    EXPECT_EQ("GetRef", RaisedMessage([&] { s_Execute(nullptr); }));
    EXPECT_EQ(1, s_Count(managedCamera));

    // Events outside the enumeration take nothing; a missing camera raises.
    for (int32_t event : {-1, 1000, 1 << 20})
        s_Add(managedCamera, event, managed);
    // The out-of-range events raised nothing, and neither the list nor the reference count
    // changed.
    EXPECT_EQ(1, s_Count(managedCamera));
    EXPECT_EQ(2, buffer->GetRefCount());
    Stub* unbound = ro2ded::New<Stub>();
    // Both forms of a missing camera are tried: a null object, and a managed one whose native
    // pointer is null.
    for (Stub* missing : {static_cast<Stub*>(nullptr), unbound})
    {
        EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { s_Add(missing, 10, managed); }).className);
        EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { s_Count(missing); }).className);
    }
    EXPECT_EQ(2, buffer->GetRefCount());

    // Deleting the camera drops the reference of the entry still listed for event 20, which leaves
    // the one from creation.
    Object::Delete(camera);
    EXPECT_EQ(1, buffer->GetRefCount());
    buffer->Release();
}

int g_RendererUpdates = 0;
// Holds, for each plug-in event, how many renderer updates had run by then, which turns the order
// of the two into numbers.
std::vector<int> g_UpdatesAtEvents;

// A script's immediate execution brings the renderers up to date before its
// first command runs.
TEST_F(CoreBindingsTest, ExecutedBuffersSeeRenderersUpToDate)
{
    // Its slot is made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<void(ManagedCommandBuffer*)> s_Execute(
        "DazazEngine.Graphics::ExecuteCommandBuffer(DazazEngine.Rendering.CommandBuffer)");
    // Executing needs a current device. This one is a local, so it is taken out again before the
    // function returns.
    FakeGfxDevice device;
    SetGfxDevice(&device);
    CameraCullingServices& services = GetCameraCullingServices();
    const CameraCullingServices saved = services;
    g_RendererUpdates = 0;
    g_UpdatesAtEvents.clear();
    // Replaces the update service with a counter. The services are global and are restored from
    // the saved copy.
    services.updateAllRenderers = [] { ++g_RendererUpdates; };
    // One plug-in event: id, the callback 8-aligned, its event id.
    UInt8 stream[24] = {};
    const UInt32 id = kRenderCommandIssuePluginEvent;
    // Converts to a function pointer because it captures nothing. It notes the update count at the
    // moment the command runs.
    void (*callback)(int) = [](int) { g_UpdatesAtEvents.push_back(g_RendererUpdates); };
    const SInt32 eventID = 3;
    std::memcpy(stream, &id, 4);
    std::memcpy(stream + 8, &callback, sizeof(callback));
    std::memcpy(stream + 16, &eventID, 4);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    buffer->GetStream().Append(stream, sizeof(stream));
    ManagedCommandBuffer* managed = ro2ded::New<ManagedCommandBuffer>();
    managed->m_Ptr.m_value = buffer;
    s_Execute(managed);
    s_Execute(managed);
    // One update had run when the first event fired and two at the second, so each execution
    // updates once, ahead of its commands.
    EXPECT_EQ((std::vector<int>{1, 2}), g_UpdatesAtEvents);
    services = saved;
    buffer->Release();
    // `device` is about to go out of scope, and the global pointer must not outlive it.
    SetGfxDevice(nullptr);
}

// --- The managed Input, PlayerPrefs and Transform over these natives -------

TEST_F(CoreBindingsTest, ManagedInputReadsTheEnginesRecords)
{
    using DazazEngine::Input;
    // No finger down: an empty array, and the first touch is out of bounds.
    EXPECT_EQ(0, Input::InputGetTouches()->get_Length());
    EXPECT_EQ("Index out of bounds.", RaisedMessage([] { Input::InputGetTouch(0); }));
    EXPECT_EQ("Index out of bounds.", RaisedMessage([] { Input::InputGetAccelerationEvent(0); }));

    iPhoneTouchValue touch;
    touch.positionX = 10.0f;
    touch.tapCount = 2;
    touch.azimuthAngle = 0.25f;
    ASSERT_TRUE(iPhoneInput::AddTouch(touch));
    // A second touch with default values, so the array has to carry two records and the first one
    // must not be mixed with it.
    ASSERT_TRUE(iPhoneInput::AddTouch(iPhoneTouchValue()));
    iPhoneInput::UpdateTouches();
    System::ArrayOf<DazazEngine::Touch>* touches = Input::InputGetTouches();
    ASSERT_EQ(2, touches->get_Length());
    // Managed and native touch have the same layout, and this comparison of raw bytes fails if
    // either one changes alone.
    EXPECT_EQ(0, std::memcmp(&touch, &touches->At(0), sizeof(touch)));
    EXPECT_EQ(2, touches->At(0).TouchGetTapCount());
    EXPECT_EQ(0.25f, touches->At(0).TouchGetAzimuthAngle());

    // Keys by name and by code, unchecked on the managed side.
    EXPECT_EQ("Input Key named:  is unknown", RaisedMessage([] { Input::InputGetKey(Text("")); }));
    // Key code 0 is valid and simply not down, while an empty key name raises.
    EXPECT_FALSE(Input::InputGetKeyCode(0));
    EXPECT_EQ("Invalid mouse button index.", RaisedMessage([] { Input::GetMouseButton(7); }));
    EXPECT_EQ("Invalid mouse button index.", RaisedMessage([] { Input::GetMouseButton(-1); }));
    const int space = StringToKey("space");
    input->SetKeyState(space, true);
    EXPECT_TRUE(Input::InputGetKey(Text("space")));
    EXPECT_TRUE(Input::InputGetKeyDownCode(space));
    // The key went down and has not been let go, so the up query is false while the other two are
    // true.
    EXPECT_FALSE(Input::InputGetKeyUp(Text("space")));

    EXPECT_EQ(0.0f, Input::InputGetMousePosition().z);
    Input::InputSetCompositionCursorPos(DazazEngine::Vector2{1.5f, -2.25f});
    const DazazEngine::Vector2 cursor = Input::InputGetCompositionCursorPos();
    EXPECT_EQ(1.5f, cursor.x);
    EXPECT_EQ(-2.25f, cursor.y);
    // Out of their ranges, the composition mode and cursor are refused with a
    // line and the stored ones kept.
    Input::set_imeCompositionMode(2);
    EXPECT_EQ(2, Input::get_imeCompositionMode());
    {
        LogCapture log;
        // Three bad modes here and three bad cursor positions below: NaN, a huge y and a large
        // negative x. Each must give exactly one warning.
        for (int32_t mode : {3, -1, 1 << 30})
            Input::set_imeCompositionMode(mode);
        const float kNaN = std::numeric_limits<float>::quiet_NaN();
        for (DazazEngine::Vector2 pos :
             {DazazEngine::Vector2{kNaN, 0}, DazazEngine::Vector2{0, 1e30f}, DazazEngine::Vector2{-2e9f, 0}})
            Input::InputSetCompositionCursorPos(pos);
        EXPECT_EQ(3, log.CountMessages("Input.imeCompositionMode:", kLogTypeWarning)) << log.ConsoleText();
        EXPECT_EQ(3, log.CountMessages("compositionCursorPos", kLogTypeWarning)) << log.ConsoleText();
    }
    EXPECT_EQ(2, Input::get_imeCompositionMode());
    // Still the position set before, so a refused vector does not store even its valid half.
    EXPECT_EQ(1.5f, Input::InputGetCompositionCursorPos().x);
    EXPECT_EQ(-2.25f, Input::InputGetCompositionCursorPos().y);

    // The sensor objects are made once.
    DazazEngine::Gyroscope* gyro = Input::InputGetGyro();
    // Compared by pointer: a script that keeps the gyroscope and one that asks again share the
    // same object, and so do users of location and compass.
    EXPECT_EQ(gyro, Input::InputGetGyro());
    EXPECT_EQ(0, gyro->gyroIndex);
    EXPECT_EQ(Input::InputGetLocation(), Input::InputGetLocation());
    EXPECT_EQ(Input::InputGetCompass(), Input::InputGetCompass());
}

TEST_F(CoreBindingsTest, ManagedPreferencesRoundTripThroughTheStore)
{
    using DazazEngine::PlayerPrefs;
    // The forms without a default give 0, 0.0 or an empty text for a missing key, and do not
    // raise.
    EXPECT_EQ(0, PlayerPrefs::PlayerPrefsGetIntOrZero(Text("missing")));
    EXPECT_EQ(0.0f, PlayerPrefs::PlayerPrefsGetFloatOrZero(Text("missing")));
    EXPECT_EQ("", PlayerPrefs::PlayerPrefsGetStringOrDefault(Text("missing"))->ToUtf8());

    PlayerPrefs::PlayerPrefsSetInt(Text("best@score"), 42);
    // The managed setter and getter share the store's key rule, by which "@" and "_" name the same
    // key.
    EXPECT_EQ(42, PlayerPrefs::PlayerPrefsGetIntOrZero(Text("best_score")));
    PlayerPrefs::PlayerPrefsSetFloat(Text("volume"), 0.75f);
    // The key exists but holds a float, so the int query falls back to its default 5. The string
    // query on the int key below does the same.
    EXPECT_EQ(5, PlayerPrefs::GetInt(Text("volume"), 5));
    EXPECT_EQ(0.75f, PlayerPrefs::GetFloat(Text("volume"), 1.0f));
    EXPECT_TRUE(PlayerPrefs::HasKey(Text("volume")));
    PlayerPrefs::PlayerPrefsSetString(Text("name"), Text("Ada"));
    EXPECT_EQ("d", PlayerPrefs::GetString(Text("best@score"), Text("d"))->ToUtf8());
    EXPECT_EQ("Ada", PlayerPrefs::PlayerPrefsGetStringOrDefault(Text("name"))->ToUtf8());
    PlayerPrefs::DeleteKey(Text("name"));
    EXPECT_FALSE(PlayerPrefs::HasKey(Text("name")));

    // A write the store refuses raises the preference exception.
    NSUserDefaults::standardUserDefaults().setRefusesWrites(true);
    try
    {
        PlayerPrefs::PlayerPrefsSetInt(Text("refused"), 1);
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        // The class is checked, so a script can tell a refused write from a null key or some other
        // failure.
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<DazazEngine::PlayerPrefsStoreException>()));
    }
    NSUserDefaults::standardUserDefaults().setRefusesWrites(false);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey(Text("volume")));
}

// A managed class named like the engine's rect transform.
struct RectTransformStandIn : DazazEngine::Transform
{
    // The engine class's name and parent are what count here: the setter recognises a rect
    // transform by its managed class.
    static void DefineClass(ro2ded::ClassBuilder<RectTransformStandIn>& c)
    {
        c.Name("CoreBindingsTests.dll", "DazazEngine", "RectTransform").Parent<DazazEngine::Transform>();
    }
};

TEST_F(CoreBindingsTest, ParentPropertyOfARectTransformWarnsOnceAndStillReparents)
{
    Transform* parent = Make("parent");
    Transform* child = Make("child");
    auto* rect = ro2ded::New<RectTransformStandIn>();
    // Both managed objects share one native transform, so setting the parent through `rect` moves
    // `child`.
    rect->m_CachedPtr = Managed(child)->m_CachedPtr;
    LogCapture log;
    rect->TransformSetParent(Managed(parent));
    EXPECT_EQ(1, log.CountMessages("Consider using the SetParent method instead", kLogTypeWarning));
    // The warning is advice and no refusal: the new parent is set all the same.
    EXPECT_EQ(parent, child->GetParent());
    // A plain transform does not warn.
    Managed(child)->TransformSetParent(nullptr);
    // The count is the total since the capture began, so 1 means that the plain transform added no
    // warning.
    EXPECT_EQ(1, log.CountMessages("Consider using the SetParent method instead", kLogTypeWarning));
    // A null parent detaches the child, leaving it without a parent.
    EXPECT_EQ(nullptr, child->GetParent());
}
} // namespace core_bindings_tests
