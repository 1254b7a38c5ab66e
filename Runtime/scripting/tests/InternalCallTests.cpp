#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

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
    {"Tests.Grouped::Call", &CutForm},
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

// A managed wrapper that gives a native record back only from its finalizer.
struct HeldRecord : System::Object
{
    static inline int s_Finalized = 0;
    void FinalizeImpl() { ++s_Finalized; }
    static void DefineClass(ro2ded::ClassBuilder<HeldRecord>& c)
    {
        c.Name("ScriptingTests.dll", "ScriptingTests", "HeldRecord")
            .Override(System::Object::FinalizeSlot, &HeldRecord::FinalizeImpl);
    }
};

// Out of line, so that no pointer to them stays in this frame.
__attribute__((noinline)) void MakeGarbageRecords(int count)
{
    for (int i = 0; i < count; ++i)
        ro2ded::New<HeldRecord>();
}

TEST(ScriptingStartUp, CleanupShutsDownAndTheRuntimeStartsAgain)
{
    SetManagedStackTraceExtractor(&NoStackTrace);
    HeldRecord::s_Finalized = 0;
    MakeGarbageRecords(200);
    CleanupScriptingRuntime();
    // The garbage's finalizers ran before the runtime stopped (the collector
    // scans conservatively, so a stray stack word may keep a few).
    EXPECT_GT(HeldRecord::s_Finalized, 150);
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
    RegisterScriptingInternalCall("DazazEngine.Transform::get_childCount", &ChildCountA);
    EXPECT_EQ(reinterpret_cast<const void*>(&ChildCountA),
              ro2ded::ResolveInternalCall("DazazEngine.Transform::get_childCount()"));
    EXPECT_EQ(reinterpret_cast<const void*>(&ChildCountA),
              ro2ded::ResolveInternalCall("DazazEngine.Transform::get_childCount"));

    // A name registered with its argument list is found before any cutting.
    RegisterScriptingInternalCall("Tests.Exact::Call(System.Int32)", &ExactForm);
    RegisterScriptingInternalCall("Tests.Exact::Call", &CutForm);
    EXPECT_EQ(reinterpret_cast<const void*>(&ExactForm),
              ro2ded::ResolveInternalCall("Tests.Exact::Call(System.Int32)"));
    EXPECT_EQ(reinterpret_cast<const void*>(&CutForm), ro2ded::ResolveInternalCall("Tests.Exact::Call(System.Single)"));

    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall("Tests.Nobody::Call"));
    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall("Tests.Nobody::Call()"));
    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall(nullptr));
}

TEST(InternalCalls, TheLaterRegistrationWins)
{
    RegisterScriptingInternalCall("Tests.Twice::Call", &ChildCountA);
    RegisterScriptingInternalCall("Tests.Twice::Call", &ChildCountB);
    static ro2ded::InternalCall<int32_t(Ro2DedObject*)> call("Tests.Twice::Call(DazazEngine.Object)");
    EXPECT_EQ(2, call(nullptr));
}

// A resolved slot keeps its body until a test makes every slot forget.
TEST(InternalCalls, ForgottenSlotsReachTheBodyRegisteredSince)
{
    RegisterScriptingInternalCall("Tests.Replaced::Call", &ChildCountA);
    static ro2ded::InternalCall<int32_t(Ro2DedObject*)> call("Tests.Replaced::Call(DazazEngine.Object)");
    EXPECT_EQ(1, call(nullptr));
    RegisterScriptingInternalCall("Tests.Replaced::Call", &ChildCountB);
    EXPECT_EQ(1, call(nullptr));
    EXPECT_TRUE(call.IsResolved());
    ro2ded::ForgetResolvedInternalCalls();
    EXPECT_FALSE(call.IsResolved());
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
    RegisterScriptingInternalCall("Tests.Missing::Call", &ExactForm);
    EXPECT_EQ(30, missing(3));
}

TEST(InternalCalls, ExceptionsRaisedNativelyReachTheManagedHandler)
{
    RegisterScriptingInternalCall("Tests.Raising::Call", &RaisingCall);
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
// The calling shape reduces each type to what the machine passes.
static_assert(std::string_view(InternalCallSignatureOf<void()>()) == "v()");
static_assert(std::string_view(InternalCallSignatureOf<int32_t(Ro2DedObject*, float, double)>()) == "i4(p,f4,f8)");
static_assert(std::string_view(InternalCallSignatureOf<bool(void*, unsigned char, int64_t)>()) == "b(p,i1,i8)");
static_assert(std::string_view(InternalCallSignatureOf<void(float*, bool*, const int16_t&, char16_t)>()) ==
              "v(p,p,p,i2)");
struct ThreeFloats
{
    float x, y, z;
};
enum class SmallEnum : uint8_t
{
};
static_assert(std::string_view(InternalCallSignatureOf<ThreeFloats(ThreeFloats*, ThreeFloats, SmallEnum)>()) ==
              "s12(p,s12,i1)");

bool TakesBool(Ro2DedObject*, bool value)
{
    return value;
}

TEST(InternalCalls, ADeclarationOfAnotherShapeDoesNotBindAndSaysWhy)
{
    RegisterScriptingInternalCall("Tests.Shape::SetEnabled", &TakesBool);
    const struct
    {
        const char* name;
        bool (*call)();
    } cases[] = {
        // A byte where the body takes a bool, as a hand-written slot might.
        {"byte for bool",
         []
         {
             static ro2ded::InternalCall<bool(Ro2DedObject*, unsigned char)> call(
                 "Tests.Shape::SetEnabled(System.Boolean)");
             return call(nullptr, 1);
         }},
        // One argument too few.
        {"missing argument",
         []
         {
             static ro2ded::InternalCall<bool(Ro2DedObject*)> call("Tests.Shape::SetEnabled()");
             return call(nullptr);
         }},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        try
        {
            c.call();
            ADD_FAILURE() << c.name << ": the call ran";
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_NE(nullptr, e.As<System::MissingMethodException>()) << c.name;
        }
        ASSERT_EQ(1u, log.messages.size()) << c.name;
        EXPECT_NE(std::string::npos, log.messages[0].text.find("its native body takes b(p,b)")) << c.name;
    }
    // The declaration of the same shape binds.
    static ro2ded::InternalCall<bool(Ro2DedObject*, bool)> right("Tests.Shape::SetEnabled(System.Boolean)");
    EXPECT_TRUE(right(nullptr, true));
    EXPECT_EQ(nullptr, ro2ded::ResolveTypedInternalCall<bool(Ro2DedObject*, int32_t)>("Tests.Shape::SetEnabled"));
    EXPECT_EQ(&TakesBool, ro2ded::ResolveTypedInternalCall<bool(Ro2DedObject*, bool)>("Tests.Shape::SetEnabled"));
}

TEST(InternalCalls, EveryStaticDeclarationIsListed)
{
    static ro2ded::InternalCall<void(int32_t)> listed("Tests.Listed::Call(System.Int32)");
    bool found = false;
    for (const ro2ded::InternalCallDeclaration* d = ro2ded::FirstInternalCallDeclaration(); d != nullptr; d = d->next)
        found |= d->fullName == listed.GetFullName() && std::string(d->signature) == "v(i4)";
    EXPECT_TRUE(found);
}
} // namespace
