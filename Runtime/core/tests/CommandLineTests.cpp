#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/tests/CoreStringTestPrinter.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
std::vector<std::string> Values(const char* name)
{
    std::vector<std::string> r;
    for (const core::string& v : GetCommandLineOptionValues(name))
        r.emplace_back(v.c_str());
    return r;
}

class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < kLogStackTraceTableSize; ++i)
            m_SavedTypes[i] = GetLogStackTraceType(static_cast<LogType>(i));
    }
    void TearDown() override
    {
        InitCommandLine(0, nullptr);
        for (int i = 0; i < kLogStackTraceTableSize; ++i)
            SetLogStackTraceType(static_cast<LogType>(i), m_SavedTypes[i]);
    }

private:
    StackTraceLogType m_SavedTypes[kLogStackTraceTableSize];
};

TEST_F(CommandLine, OptionsHaveOneDashAndIgnoreAsciiCase)
{
    static const char* const upper[] = {"prog", "-BATCHMODE"};
    InitCommandLine(2, upper);
    EXPECT_TRUE(IsBatchMode());
    EXPECT_TRUE(HasCommandLineOption("BatchMode"));

    static const char* const doubleDash[] = {"prog", "--batchmode"};
    InitCommandLine(2, doubleDash);
    EXPECT_FALSE(IsBatchMode());
    EXPECT_FALSE(HasCommandLineOption("batchmode"));

    static const char* const first[] = {"-batchmode"};
    InitCommandLine(1, first);
    EXPECT_TRUE(IsBatchMode()) << "argv[0] is searched too";
}

// The caller's array may be a temporary: the stored arguments are copies, so
// rewriting (or dropping) the array afterwards changes no answer.
TEST_F(CommandLine, StoredArgumentsDoNotDependOnTheCallersArray)
{
    char program[] = "prog";
    char option[] = "-foo";
    char value[] = "bar";
    const char* args[] = {program, option, value};
    InitCommandLine(3, args);
    std::vector<core::string> values = GetCommandLineOptionValues("foo");
    option[1] = 'x';
    value[0] = 'z';
    args[1] = nullptr;
    EXPECT_TRUE(HasCommandLineOption("foo"));
    EXPECT_EQ("bar", std::string(GetCommandLineOptionValue("foo").c_str()));
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ("bar", std::string(values[0].c_str()));
}

TEST_F(CommandLine, NoArgumentsBeforeInit)
{
    InitCommandLine(0, nullptr);
    EXPECT_FALSE(HasCommandLineOption("batchmode"));
    EXPECT_TRUE(Values("foo").empty());
    EXPECT_TRUE(GetCommandLineOptionValue("foo").empty());
}

struct ValuesCase
{
    std::vector<const char*> args;
    const char* option;
    std::vector<std::string> values;
};

class CommandLineValues : public CommandLine, public ::testing::WithParamInterface<ValuesCase>
{
};

TEST_P(CommandLineValues, ValuesRunToTheNextOption)
{
    const ValuesCase& c = GetParam();
    InitCommandLine(static_cast<int>(c.args.size()), c.args.data());
    EXPECT_EQ(Values(c.option), c.values);
    core::string single = GetCommandLineOptionValue(c.option);
    EXPECT_EQ(std::string(single.c_str()), c.values.empty() ? std::string() : c.values[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineValues,
                         ::testing::Values(ValuesCase{{"prog", "-foo", "a", "b", "-c", "d"}, "foo", {"a", "b"}},
                                           ValuesCase{{"prog", "-foo", "a", "b", "-c", "d"}, "c", {"d"}},
                                           ValuesCase{{"prog", "-foo", "-bar"}, "foo", {}},
                                           ValuesCase{{"prog", "-foo", "-", "x", "-y"}, "foo", {"-", "x"}},
                                           ValuesCase{{"prog", "-offset", "-5"}, "offset", {}},
                                           ValuesCase{{"prog", "-FOO", "v"}, "foo", {"v"}},
                                           ValuesCase{{"prog", "-foo"}, "foo", {}},
                                           ValuesCase{{"prog", "a", "b"}, "foo", {}},
                                           ValuesCase{{"prog", "-foo", "first", "-foo", "second"}, "foo", {"first"}}));

TEST_F(CommandLine, StackTraceLogTypeValueIsCaseSensitive)
{
    struct Case
    {
        const char* value;
        StackTraceLogType expected;
    };
    const Case cases[] = {{"None", kStackTraceLogNone},
                          {"ScriptOnly", kStackTraceLogScriptOnly},
                          {"Full", kStackTraceLogFull},
                          {"full", kStackTraceLogScriptOnly},
                          {"NONE", kStackTraceLogScriptOnly}};
    for (const Case& c : cases)
    {
        SetLogStackTraceTypeForAll(kStackTraceLogScriptOnly);
        const char* args[] = {"prog", "-stackTraceLogType", c.value};
        InitCommandLine(3, args);
        for (LogType type : {kLogTypeError, kLogTypeWarning, kLogTypeLog, kLogTypeException})
            EXPECT_EQ(GetLogStackTraceType(type), c.expected) << c.value << " type " << type;
    }
    const char* noValue[] = {"prog", "-stackTraceLogType"};
    SetLogStackTraceTypeForAll(kStackTraceLogFull);
    InitCommandLine(2, noValue);
    EXPECT_EQ(GetLogStackTraceType(kLogTypeLog), kStackTraceLogFull);
}

TEST_F(CommandLine, InteractiveRunAndBatchModeFlags)
{
    struct Case
    {
        const char* option;
        bool interactive;
    };
    const Case cases[] = {{"-other", true},
                          {"-batchmode", false},
                          {"-automated", false},
                          {"-runTests", false},
                          {"-runEditorTests", false}};
    for (const Case& c : cases)
    {
        const char* args[] = {"prog", c.option};
        InitCommandLine(2, args);
        EXPECT_EQ(IsInteractiveRun(), c.interactive) << c.option;
    }

    static const char* const none[] = {"prog"};
    InitCommandLine(1, none);
    SetBatchMode(true);
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsInteractiveRun());
    SetBatchMode(false);
    EXPECT_TRUE(IsInteractiveRun());
}

TEST_F(CommandLine, SystemCopyBufferKeepsItsOwnCopy)
{
    char text[] = "copied text";
    SetSystemCopyBuffer(core::string::create_from_external(text, sizeof(text) - 1));
    text[0] = 'X';
    EXPECT_EQ(GetSystemCopyBuffer(), "copied text");
    SetSystemCopyBuffer(core::string());
    EXPECT_TRUE(GetSystemCopyBuffer().empty());
}
} // namespace
