#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace
{
int32_t ChildCountA(Ro2DedObject*)
{
    return 1;
}
int32_t ChildCountB(Ro2DedObject*)
{
    return 2;
}
int32_t ExactForm(int32_t value)
{
    return value * 10;
}
int32_t CutForm(int32_t value)
{
    return value;
}
void RaisingCall(int32_t value)
{
    RaiseArgumentException("Value %d is not allowed for %s", value, "layer");
}

// Registered through the engine's registration groups, before start-up.
const ScriptingInternalCall kGroupCalls[] = {
    {"Tests.Grouped::Call", reinterpret_cast<const void*>(&CutForm)},
};
InternalCallGroup gGroup("Tests.Grouped", kGroupCalls);

TEST(ScriptingStartUp, RootDomainAndRegisteredCalls)
{
    EXPECT_STREQ("RO2DED Root Domain", ro2ded::GetDomainName(ro2ded::GetRootDomain()));
    EXPECT_STREQ("v2.0.50727", ro2ded::GetRuntimeVersion());
    EXPECT_STREQ("/nowhere/Managed", ro2ded::GetAssembliesPath());
    EXPECT_STREQ("/nowhere/Managed", ro2ded::GetConfigDirectory());
    ASSERT_EQ(1, ro2ded::GetCommandLineArgumentCount());
    EXPECT_STREQ("scripting_tests", ro2ded::GetCommandLineArgument(0));
    EXPECT_EQ(0, ro2ded::GetRuntimeOption(ro2ded::kRuntimeOptionFinalizeOnShutdown));
    // The groups were registered by the start-up.
    EXPECT_EQ(reinterpret_cast<const void*>(&CutForm),
              ro2ded::ResolveInternalCall("Tests.Grouped::Call(System.Int32)"));

    // The engine's scripting handles are the runtime's GC handles.
    const ScriptingGCHandleCallbacks* callbacks = GetScriptingGCHandleCallbacks();
    ASSERT_NE(nullptr, callbacks);
    System::String* text = System::String::New("kept");
    UInt32 handle = callbacks->acquire(text, kGCHandleStrong);
    EXPECT_EQ(text, callbacks->getTarget(handle));
    callbacks->release(handle);
    EXPECT_EQ(nullptr, callbacks->getTarget(handle));
}

void NoStackTrace(const char*, core::string&, core::string&, int, core::string&, int&, int, int) {}

TEST(ScriptingStartUp, CleanupShutsDownAndTheRuntimeStartsAgain)
{
    SetManagedStackTraceExtractor(&NoStackTrace);
    CleanupScriptingRuntime();
    EXPECT_FALSE(ro2ded::IsRuntimeRunning());
    EXPECT_EQ(nullptr, ro2ded::GetRootDomain());
    EXPECT_EQ(nullptr, GetScriptingGCHandleCallbacks());
    const char* argv[] = {"again"};
    ASSERT_TRUE(InitializeScriptingRuntime("/elsewhere/Managed", "/elsewhere/Managed", 1, argv));
    EXPECT_TRUE(ro2ded::IsRuntimeRunning());
    EXPECT_STREQ("RO2DED Root Domain", ro2ded::GetDomainName(ro2ded::GetRootDomain()));
    EXPECT_STREQ("again", ro2ded::GetCommandLineArgument(0));
    EXPECT_NE(nullptr, GetScriptingGCHandleCallbacks());
    // Classes and the internal-call table outlive the restart.
    EXPECT_EQ(reinterpret_cast<const void*>(&CutForm), ro2ded::ResolveInternalCall("Tests.Grouped::Call()"));
    EXPECT_EQ(ro2ded::ClassOf<System::String>(), ro2ded::GetClassByTypeName("System.String"));
}

TEST(InternalCalls, FullNamesResolveExactlyThenCutAtTheParenthesis)
{
    RegisterScriptingInternalCall("DazazEngine.Transform::get_childCount", reinterpret_cast<const void*>(&ChildCountA));
    EXPECT_EQ(reinterpret_cast<const void*>(&ChildCountA),
              ro2ded::ResolveInternalCall("DazazEngine.Transform::get_childCount()"));
    EXPECT_EQ(reinterpret_cast<const void*>(&ChildCountA),
              ro2ded::ResolveInternalCall("DazazEngine.Transform::get_childCount"));

    // A name registered with its argument list is found before any cutting.
    RegisterScriptingInternalCall("Tests.Exact::Call(System.Int32)", reinterpret_cast<const void*>(&ExactForm));
    RegisterScriptingInternalCall("Tests.Exact::Call", reinterpret_cast<const void*>(&CutForm));
    EXPECT_EQ(reinterpret_cast<const void*>(&ExactForm),
              ro2ded::ResolveInternalCall("Tests.Exact::Call(System.Int32)"));
    EXPECT_EQ(reinterpret_cast<const void*>(&CutForm), ro2ded::ResolveInternalCall("Tests.Exact::Call(System.Single)"));

    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall("Tests.Nobody::Call"));
    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall("Tests.Nobody::Call()"));
    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall(nullptr));
}

TEST(InternalCalls, TheLaterRegistrationWins)
{
    RegisterScriptingInternalCall("Tests.Twice::Call", reinterpret_cast<const void*>(&ChildCountA));
    RegisterScriptingInternalCall("Tests.Twice::Call", reinterpret_cast<const void*>(&ChildCountB));
    static ro2ded::InternalCall<int32_t(Ro2DedObject*)> call("Tests.Twice::Call(DazazEngine.Object)");
    EXPECT_EQ(2, call(nullptr));
}

TEST(InternalCalls, AnUnregisteredNameRaisesMissingMethodOnEveryCall)
{
    static ro2ded::InternalCall<int32_t(int32_t)> missing("Tests.Missing::Call(System.Int32)");
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            missing(1);
            FAIL() << "no exception";
        }
        catch (const ro2ded::ManagedException& e)
        {
            ASSERT_NE(nullptr, e.As<System::MissingMethodException>());
            EXPECT_EQ("Tests.Missing::Call(System.Int32)", ro2ded::ToUtf8(e.GetException()->get_Message()));
        }
    }
    // Registered later, it binds on the next call.
    RegisterScriptingInternalCall("Tests.Missing::Call", reinterpret_cast<const void*>(&ExactForm));
    EXPECT_EQ(30, missing(3));
}

TEST(InternalCalls, ExceptionsRaisedNativelyReachTheManagedHandler)
{
    RegisterScriptingInternalCall("Tests.Raising::Call", reinterpret_cast<const void*>(&RaisingCall));
    static ro2ded::InternalCall<void(int32_t)> call("Tests.Raising::Call(System.Int32)");
    std::string caught;
    try
    {
        call(5);
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (System::ArgumentException* argument = e.As<System::ArgumentException>())
            caught = ro2ded::ToUtf8(argument->get_Message());
    }
    EXPECT_EQ("Value 5 is not allowed for layer", caught);
}
} // namespace
