#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/callbacks/CallbackArray.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "tests/support/LogCapture.h"

namespace
{
// Every callback appends its name (and arguments) to this text.
std::string gTrace;

void A()
{
    gTrace += "A";
}
void B()
{
    gTrace += "B";
}
void C()
{
    gTrace += "C";
}
void Named(void* userData)
{
    gTrace += static_cast<const char*>(userData);
}

class CallbackArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { gTrace.clear(); }
    CallbackArray array;
};

TEST_F(CallbackArrayTest, InvokesInRegistrationOrderAndUnregisterKeepsOrder)
{
    array.Register(&A);
    array.Register(&B);
    array.Register(&C);
    array.Invoke();
    EXPECT_EQ("ABC", gTrace);

    array.Unregister(&B);
    EXPECT_EQ(2u, array.GetCount());
    gTrace.clear();
    array.Invoke();
    EXPECT_EQ("AC", gTrace);

    array.Unregister(&B);                             // not present: nothing happens
    array.Unregister(&A, reinterpret_cast<void*>(1)); // user data differs: nothing happens
    EXPECT_EQ(2u, array.GetCount());
}

TEST_F(CallbackArrayTest, UnregisterMatchesFunctionAndUserData)
{
    char x[] = "x", y[] = "y";
    array.Register(nullptr, &Named, x);
    array.Register(nullptr, &Named, y);
    array.Register(nullptr, &Named, x);
    array.Unregister(&Named, y);
    array.Invoke();
    EXPECT_EQ("xx", gTrace);

    // Of two equal entries only the first goes.
    array.Register(&A);
    array.Unregister(&Named, x);
    gTrace.clear();
    array.Invoke();
    EXPECT_EQ("xA", gTrace);
    EXPECT_EQ(2u, array.GetCount());
}

TEST_F(CallbackArrayTest, PlainFunctionWinsOverUserDataFunction)
{
    char x[] = "x";
    array.Register(&A, &Named, x);
    array.Invoke();
    EXPECT_EQ("A", gTrace);
    EXPECT_FALSE(array.GetEntry(0).takesUserData);
    EXPECT_EQ(x, array.GetEntry(0).userData);
    // The entry is found by the stored function and the stored user data.
    array.Unregister(&A, x);
    EXPECT_EQ(0u, array.GetCount());
}

CallbackArray* gSelfRegisteringArray = nullptr;
void RegistersC()
{
    gTrace += "R";
    gSelfRegisteringArray->Register(&C);
}

TEST_F(CallbackArrayTest, CallbackRegisteredDuringInvokeRunsInTheSamePass)
{
    gSelfRegisteringArray = &array;
    array.Register(&A);
    array.Register(&RegistersC);
    array.Invoke();
    EXPECT_EQ("ARC", gTrace);
}

TEST_F(CallbackArrayTest, SixtyFifthRegistrationIsRefusedWithAnError)
{
    LogCapture log;
    for (int i = 0; i < CallbackArray::kMaxCallback; ++i)
        array.Register(&A);
    EXPECT_TRUE(log.messages.empty());
    array.Register(&B);
    EXPECT_EQ(64u, array.GetCount());
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.", log.messages[0].text);
    EXPECT_EQ(kLogTypeError, log.messages[0].type);
    array.Invoke();
    EXPECT_EQ(std::string(64, 'A'), gTrace);
}

void TakesArguments(int value, const char* text)
{
    gTrace += std::to_string(value) + text;
}
void TakesUserDataAndArguments(void* userData, int value, const char* text)
{
    gTrace += std::string(static_cast<const char*>(userData)) + std::to_string(value) + text;
}

TEST(CallbackArrayArguments, UserDataComesFirstThenTheEventArguments)
{
    gTrace.clear();
    char u[] = "u:";
    CallbackArray2<int, const char*> array;
    array.Register(&TakesArguments);
    array.Register(nullptr, &TakesUserDataAndArguments, u);
    array.Invoke(7, "!");
    EXPECT_EQ("7!u:7!", gTrace);
}

TEST(GlobalCallbacks, FiftyFiveArraysOfSixtyFourEntriesInOneRecord)
{
    static_assert(sizeof(GlobalCallbacks) == 55 * sizeof(CallbackArray));
    static_assert(CallbackArray::kMaxCallback == 64);
    static_assert(offsetof(GlobalCallbacks, logMessage) == 49 * sizeof(CallbackArray));
    static_assert(offsetof(GlobalCallbacks, gfxDeviceEvent) == 54 * sizeof(CallbackArray));
    EXPECT_EQ(&GetGlobalCallbacks(), &GetGlobalCallbacks());

    gTrace.clear();
    CallbackArray& event = GetGlobalCallbacks().event52;
    ASSERT_EQ(0u, event.GetCount());
    event.Register(&A);
    event.Register(&B);
    event.Invoke();
    event.Unregister(&A);
    event.Unregister(&B);
    EXPECT_EQ("AB", gTrace);
    EXPECT_EQ(0u, event.GetCount());
}

void OnPause(bool paused)
{
    gTrace += paused ? "paused" : "running";
}

TEST(GlobalCallbacks, PauseChangedPassesTheFlag)
{
    gTrace.clear();
    CallbackArray1<bool>& pauseChanged = GetGlobalCallbacks().pauseChanged;
    pauseChanged.Register(&OnPause);
    pauseChanged.Invoke(true);
    pauseChanged.Invoke(false);
    pauseChanged.Unregister(&OnPause);
    EXPECT_EQ("pausedrunning", gTrace);
}
} // namespace
