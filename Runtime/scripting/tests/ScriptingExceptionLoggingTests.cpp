/*
 * Checks how managed exceptions and log messages get their text and stack traces. The fixture
 * loads a MonoManager with the fake engine assembly, whose StackTraceUtility class supplies marked
 * strings: "Extracted: " before a message and "stripped|" before a processed trace. The tests
 * raise an exception or write a log line, then read the result from a LogCapture, as separate
 * messages or as console text. StackTraceUtility's static switches make single helpers fail, which
 * shows what is still logged when the stack-trace code itself raises.
 */
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingExceptionLogging.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/tests/FakeEngineAssembly.h"
#include "Runtime/scripting/tests/InvocationTestClasses.h"
#include "platform/ro2ded/ClassOf.h"
#include "tests/support/LogCapture.h"

namespace
{
using namespace InvocationTests;
using ro2ded::ClassOf;
using namespace ro2ded::literals;

// The engine assembly opened with the stack-trace helper in it, so that the
// core class cache holds the helper's methods.
class ScriptingExceptionLogging : public ::testing::Test
{
protected:
    // The order matters: the helper class is touched before the manager loads, so that the load
    // finds its methods, and the assembly names are set before AwakeAfterLoad uses them. The
    // static switches outlive a test and are therefore put back here.
    void SetUp() override
    {
        ClassOf<StackTraceUtility>();
        StackTraceUtility::s_Trace = nullptr;
        StackTraceUtility::s_ExtractRaises = false;
        StackTraceUtility::s_PostprocessRaises = false;
        StackTraceUtility::s_ExceptionStringRaises = false;
        dynamic_array<core::string> names(kMemTempAlloc);
        names.push_back(core::string("DazazEngine.dll"));
        manager.SetAssemblyNames(names);
        SetScriptingManager(&manager);
        {
            // Keeps the messages of loading out of the test's output; the scope ends before a test
            // creates its own capture.
            LogCapture quiet;
            manager.AwakeAfterLoad();
        }
        // Without the helper's methods in the cache the tests would fail for an unrelated reason,
        // so setup stops here instead.
        ASSERT_FALSE(GetCoreScriptingClasses().stackTraceUtility_ExtractStringFromExceptionInternal.IsNull());
    }
    // Takes out the extractor that the log hook tests install and clears the global manager
    // pointer, which would otherwise point at a destroyed fixture member.
    void TearDown() override
    {
        SetManagedStackTraceExtractor(nullptr);
        SetScriptingManager(nullptr);
        StackTraceUtility::s_Trace = nullptr;
    }

    // A managed exception raised by a call whose own logging is off.
    static ScriptingObjectPtr RaiseUnlogged(const char* message)
    {
        ManagedInvocation invocation(FindScriptingMethodByName(ClassOf<Receiver>(), "Raise", 1));
        // With logging off, the only exception entry a test sees later is the one it asks for
        // through LogScriptingException.
        invocation.logExceptions = 0;
        invocation.AddString(message);
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        return exception;
    }

    // Returns the exception entry of the log, or null if there is none. A second entry fails the
    // test without ending it. The pointer refers into log.messages, so it must not be used after
    // the capture is gone or has taken more messages.
    static const LogCapture::Message* OnlyException(const LogCapture& log)
    {
        const LogCapture::Message* found = nullptr;
        for (const LogCapture::Message& message : log.messages)
        {
            if (message.type != kLogTypeException)
                continue;
            EXPECT_EQ(nullptr, found) << "a second exception entry: " << message.text;
            found = &message;
        }
        return found;
    }

    // Belongs to one test, as gtest builds a new fixture for each; SetScriptingManager is given
    // its address.
    MonoManager manager;
};

TEST_F(ScriptingExceptionLogging, EntryCarriesTheExtractedMessageAndStackTraces)
{
    LogCapture log;
    ManagedInvocation invocation(FindScriptingMethodByName(ClassOf<Receiver>(), "Raise", 1));
    invocation.contextInstanceID = 1234;
    invocation.AddString("boom");
    // No place for the exception is passed and logging is left on, so the invocation itself writes
    // the entry.
    invocation.Invoke(nullptr);

    const LogCapture::Message* entry = OnlyException(log);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("Extracted: boom", entry->text);
    // The log callbacks get the processed trace, the console the raw one.
    EXPECT_EQ("stripped|at InvocationTests.Receiver.Raise()", entry->stackTrace);
    std::string console = log.ConsoleText();
    EXPECT_NE(std::string::npos, console.find("Extracted: boom")) << console;
    EXPECT_NE(std::string::npos, console.find("at InvocationTests.Receiver.Raise()")) << console;
    // The marker is missing from the console text, which proves that the trace found there is the
    // raw one.
    EXPECT_EQ(std::string::npos, console.find("stripped|")) << console;
}

TEST_F(ScriptingExceptionLogging, AttributeQueriesLogARaisedExceptionWithItsStackTrace)
{
    LogCapture log;
    // The query swallows the exception: the caller gets the default order 0 and the log gets the
    // entry.
    EXPECT_EQ(0, GetDefaultExecutionOrderFor(ClassOf<FakeEngine::Behaviour>()));
    const LogCapture::Message* entry = OnlyException(log);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("Extracted: order failed", entry->text);
    EXPECT_EQ("stripped|at InvocationTests.Receiver.Raise()", entry->stackTrace);
}

TEST_F(ScriptingExceptionLogging, PrefixGoesBeforeTheMessage)
{
    ScriptingObjectPtr exception = RaiseUnlogged("bad state");
    ASSERT_NE(nullptr, exception);
    LogCapture log;
    LogScriptingException(exception, 0, "While loading: ");
    const LogCapture::Message* entry = OnlyException(log);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("While loading: Extracted: bad state", entry->text);

    // The same exception read without logging: the prefix is not part of the extracted message,
    // and the raw and processed traces are kept in separate fields.
    ScriptingExceptionStrings strings;
    ExtractExceptionStrings(exception, strings);
    EXPECT_STREQ("Extracted: bad state", strings.message.c_str());
    EXPECT_STREQ("at InvocationTests.Receiver.Raise()", strings.stackTrace.c_str());
    EXPECT_STREQ("stripped|at InvocationTests.Receiver.Raise()", strings.processedStackTrace.c_str());
    EXPECT_STREQ("currently not available on ro2ded", strings.file.c_str());
    // No source position comes with the exception: the line is -1 and the file field holds a fixed
    // text.
    EXPECT_EQ(-1, strings.line);
    EXPECT_EQ(0, strings.errorNumber);
}

TEST_F(ScriptingExceptionLogging, TheProjectFolderIsSetOncePerProcess)
{
    ScriptingObjectPtr exception = RaiseUnlogged("x");
    LogCapture log;
    LogScriptingException(exception, 0, nullptr);
    LogScriptingException(exception, 0, nullptr);
    // SetUp does not reset this counter, so it covers the whole process: it must be 1 after these
    // two calls, whether or not earlier tests have logged exceptions.
    EXPECT_EQ(1, StackTraceUtility::s_ProjectFolderCalls);
    ASSERT_NE(nullptr, StackTraceUtility::s_ProjectFolder);
    EXPECT_EQ("RO2DEDTOBEIMPLEMENTED", StackTraceUtility::s_ProjectFolder->ToUtf8());
}

TEST_F(ScriptingExceptionLogging, FailuresInsideTheStackTraceHelpersAreReportedWithoutRecursion)
{
    ScriptingObjectPtr exception = RaiseUnlogged("original");
    {
        // The switch is on only around the logging call and is cleared before the checks, because
        // a failing ASSERT would leave the test at once.
        StackTraceUtility::s_ExceptionStringRaises = true;
        LogCapture log;
        LogScriptingException(exception, 0, nullptr);
        StackTraceUtility::s_ExceptionStringRaises = false;
        // The error names the class of the second exception, the one raised by the helper. The
        // original still gets its entry, but with an empty text.
        EXPECT_EQ(1, log.CountMessages("Couldn't extract exception string from exception (another exception of class "
                                       "'ArgumentException' was thrown while processing the stack trace)",
                                       kLogTypeError));
        const LogCapture::Message* entry = OnlyException(log);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ("", entry->text);
    }
    {
        StackTraceUtility::s_PostprocessRaises = true;
        LogCapture log;
        LogScriptingException(exception, 0, nullptr);
        StackTraceUtility::s_PostprocessRaises = false;
        EXPECT_NE(std::string::npos, log.ConsoleText().find("Failed to postprocess stacktrace\n"));
        const LogCapture::Message* entry = OnlyException(log);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ("Extracted: original", entry->text);
        // When postprocessing fails, the log callbacks get the raw trace instead of none, and the
        // message is unaffected.
        EXPECT_EQ("at InvocationTests.Receiver.Raise()", entry->stackTrace);
    }
}

TEST_F(ScriptingExceptionLogging, LogHookAddsTheManagedStackTrace)
{
    struct Case
    {
        // Added to kLogModeScriptingLog. With 0, file and line follow the trace;
        // kLogModeMayIgnoreLineNumber leaves them out; kLogModeDontExtractStacktrace leaves the
        // whole trace empty.
        int extraMode;
        const char* expected;
    };
    const Case cases[] = {
        {0, "stripped|at Game.Update()\n[Assets/Game.cs line 12]"},
        {kLogModeMayIgnoreLineNumber, "stripped|at Game.Update()"},
        {kLogModeDontExtractStacktrace, ""},
    };
    InstallManagedStackTraceLogHook();
    StackTraceUtility::s_Trace = "at Game.Update()"_s;
    for (const Case& c : cases)
    {
        LogCapture log;
        SetLogStackTraceType(kLogTypeLog, kStackTraceLogScriptOnly);
        LogMessage("hello", 0, "Assets/Game.cs", 12, kLogModeScriptingLog | c.extraMode, 0);
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ("hello", log.messages[0].text);
        EXPECT_EQ(c.expected, log.messages[0].stackTrace) << c.extraMode;
    }

    // An empty managed trace stays empty.
    StackTraceUtility::s_Trace = nullptr;
    {
        LogCapture log;
        SetLogStackTraceType(kLogTypeLog, kStackTraceLogScriptOnly);
        LogMessage("plain", 0, "Assets/Game.cs", 3, kLogModeScriptingLog, 0);
        ASSERT_EQ(1u, log.messages.size());
        // The file and line passed in are not added on their own: without a managed trace there is
        // nothing to append them to.
        EXPECT_EQ("", log.messages[0].stackTrace);
    }
}

TEST_F(ScriptingExceptionLogging, LogHookGivesUpQuietlyWhenItCannotAsk)
{
    InstallManagedStackTraceLogHook();
    StackTraceUtility::s_Trace = "at Game.Update()"_s;
    {
        StackTraceUtility::s_ExtractRaises = true;
        LogCapture log;
        SetLogStackTraceType(kLogTypeLog, kStackTraceLogScriptOnly);
        LogMessage("hello", 0, "Assets/Game.cs", 12, kLogModeScriptingLog, 0);
        StackTraceUtility::s_ExtractRaises = false;
        // The failed extraction costs only the trace: the message itself still arrives, and the
        // failure is looked for in the console text.
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ("", log.messages[0].stackTrace);
        EXPECT_NE(std::string::npos, log.ConsoleText().find("Failed to extract ro2ded stacktrace from Log message\n"));
    }
    {
        // A thread the managed runtime does not know gets no managed trace.
        LogCapture log;
        SetLogStackTraceType(kLogTypeLog, kStackTraceLogScriptOnly);
        // Joined at once, so the message is complete before it is read and the capture outlives
        // the thread. The trace text is still set and extraction no longer raises, so an empty
        // result comes from the thread alone.
        std::thread([] { LogMessage("from a worker", 0, "Worker.cpp", 1, kLogModeScriptingLog, 0); }).join();
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_EQ("", log.messages[0].stackTrace);
    }
}
} // namespace
