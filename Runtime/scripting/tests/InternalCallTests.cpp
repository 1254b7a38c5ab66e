#include <gtest/gtest.h>

#include <functional>
#include <limits>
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
#include "tests/support/ChildTest.h"
#include "tests/support/LateInternalCallSlots.h"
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

    // The runtime as the test environment started it, for the other tests.
    CleanupScriptingRuntime();
    const char* environmentArgv[] = {"scripting_tests"};
    ASSERT_TRUE(InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, environmentArgv));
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

    // Cut names of every length, longer than any class's own among them.
    for (size_t length : {size_t(254), size_t(255), size_t(256), size_t(400)})
    {
        const std::string name = "Tests.Long::" + std::string(length - 12, 'n');
        RegisterScriptingInternalCall(name.c_str(), &ChildCountB);
        EXPECT_EQ(reinterpret_cast<const void*>(&ChildCountB), ro2ded::ResolveInternalCall((name + "()").c_str()))
            << length;
        EXPECT_NE(nullptr, ro2ded::ResolveInternalCallSignature((name + "(System.Int32)").c_str())) << length;
        EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall((name + "x()").c_str())) << length;
        UnregisterScriptingInternalCall(name.c_str());
    }

    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall("Tests.Nobody::Call"));
    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall("Tests.Nobody::Call()"));
    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall(nullptr));
}

TEST(InternalCalls, TheLaterRegistrationWins)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    RegisterScriptingInternalCall("Tests.Twice::Call", &ChildCountA);
    RegisterScriptingInternalCall("Tests.Twice::Call", &ChildCountB);
    static ro2ded::InternalCall<int32_t(Ro2DedObject*)> call("Tests.Twice::Call(DazazEngine.Object)");
    EXPECT_EQ(2, call(nullptr));
}

// A resolved slot keeps its body until a test makes every slot forget.
TEST(InternalCalls, ForgottenSlotsReachTheBodyRegisteredSince)
{
    // Its slots are statics of the process and bind once: a child makes them new.
    test_support::ExpectPassesInChild(
        []
        {
            // Its slots are made here, after the runtime started.
            const LateInternalCallSlots late;
            RegisterScriptingInternalCall("Tests.Replaced::Call", &ChildCountA);
            static ro2ded::InternalCall<int32_t(Ro2DedObject*)> call("Tests.Replaced::Call(DazazEngine.Object)");
            EXPECT_EQ(1, call(nullptr));
            RegisterScriptingInternalCall("Tests.Replaced::Call", &ChildCountB);
            EXPECT_EQ(1, call(nullptr));
            EXPECT_TRUE(call.IsResolved());
            ro2ded::ForgetResolvedInternalCalls();
            EXPECT_FALSE(call.IsResolved());
            EXPECT_EQ(2, call(nullptr));
        });
}

TEST(InternalCalls, AnUnregisteredNameRaisesMissingMethodOnEveryCall)
{
    // Its slots are statics of the process and bind once: a child makes them new.
    test_support::ExpectPassesInChild(
        []
        {
            // Its slots are made here, after the runtime started.
            const LateInternalCallSlots late;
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
        });
}

TEST(InternalCalls, ExceptionsRaisedNativelyReachTheManagedHandler)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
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
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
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

// Bodies of the contract cases: each counts that it was reached.
int gContractBodyCalls = 0;
void ContractSetRange(Ro2DedObject*, float)
{
    ++gContractBodyCalls;
}
void ContractSetMode(Ro2DedObject*, int32_t)
{
    ++gContractBodyCalls;
}
int32_t ContractStore(System::String*, System::String*)
{
    ++gContractBodyCalls;
    return 7;
}
struct ContractColor
{
    float r, g, b, a;
};
void ContractSetColor(Ro2DedObject*, ContractColor*)
{
    ++gContractBodyCalls;
}

// A checked declaration's contract stands between hostile arguments and the
// body: a refused argument is reported once in the contract's form, the body
// is not reached, and the call answers its result's default.
TEST(InternalCalls, CheckedDeclarationsRefuseArgumentsOutsideTheirContract)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    RegisterScriptingInternalCall("Tests.Lamp::set_range", &ContractSetRange);
    RegisterScriptingInternalCall("Tests.Lamp::set_mode", &ContractSetMode);
    RegisterScriptingInternalCall("Tests.Lamp::INTERNAL_set_color", &ContractSetColor);
    RegisterScriptingInternalCall("Tests.Prefs::TryStore", &ContractStore);
    static ro2ded::CheckedInternalCall<void(Ro2DedObject*, float)> setRange("Tests.Lamp::set_range(System.Single)",
                                                                            "[range 0 inf]");
    static ro2ded::CheckedInternalCall<void(Ro2DedObject*, int32_t)> setMode(
        "Tests.Lamp::set_mode(System.StringSplitOptions)", "[enum System.StringSplitOptions]");
    static ro2ded::CheckedInternalCall<void(Ro2DedObject*, ContractColor*)> setColor(
        "Tests.Lamp::INTERNAL_set_color(Tests.Color&)", "[finite]");
    static ro2ded::CheckedInternalCall<int32_t(System::String*, System::String*)> store(
        "Tests.Prefs::TryStore(System.String,System.String)", "Store(key)[notnull] Store(value)[notnull]");
    // What the calls' inline bounds cannot pass (NaN) is decided by the full
    // check, which may still let it through.
    static ro2ded::CheckedInternalCall<void(Ro2DedObject*, float)> setAny("Tests.Lamp::set_range(Any)", "[any]");
    static ro2ded::CheckedInternalCall<void(Ro2DedObject*, float)> setNumber("Tests.Lamp::set_range(Number)",
                                                                             "[notnan]");
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    System::String* text = System::String::New("k");
    ContractColor color{1, 0.5f, kNaN, 1};
    ContractColor plain{1, 0.5f, 0, 1};
    struct Case
    {
        std::function<int32_t()> call;
        const char* warning; // null: the body is reached
    };
    const Case kCases[] = {
        {[&] { return setRange(nullptr, 2.5f), 0; }, nullptr},
        {[&] { return setRange(nullptr, kNaN), 0; }, "Lamp.range: nan is not finite and at least 0"},
        {[&] { return setRange(nullptr, kInf), 0; }, "Lamp.range: inf is not finite and at least 0"},
        {[&] { return setRange(nullptr, -1e30f), 0; }, "Lamp.range: -1e+30 is not finite and at least 0"},
        {[&] { return setMode(nullptr, 1), 0; }, nullptr},
        {[&] { return setMode(nullptr, 2), 0; }, "Lamp.mode: 2 is not a value of StringSplitOptions"},
        {[&] { return setMode(nullptr, -1), 0; }, "Lamp.mode: -1 is not a value of StringSplitOptions"},
        {[&] { return setColor(nullptr, &plain), 0; }, nullptr},
        {[&] { return setColor(nullptr, &color), 0; }, "Lamp.color: (1, 0.5, nan, 1) is not finite"},
        {[&] { return setAny(nullptr, 1.0f), 0; }, nullptr},
        {[&] { return setAny(nullptr, kNaN), 0; }, nullptr},
        {[&] { return setNumber(nullptr, kInf), 0; }, nullptr},
        {[&] { return setNumber(nullptr, kNaN), 0; }, "Lamp.range: nan is not a number"},
        {[&] { return setNumber(nullptr, -kInf), 0; }, nullptr},
        {[&] { return store(text, text); }, nullptr},
        {[&] { return store(nullptr, text); }, "Prefs.Store(key): null is not a string"},
        {[&] { return store(text, nullptr); }, "Prefs.Store(value): null is not a string"},
    };
    // Twice: a declaration's first call reads its contract, the later ones
    // pass through its inline bounds first.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : kCases)
        {
            LogCapture log;
            gContractBodyCalls = 0;
            const int32_t result = c.call();
            EXPECT_EQ(c.warning == nullptr ? 1 : 0, gContractBodyCalls) << (c.warning ? c.warning : "kept");
            ASSERT_EQ(c.warning == nullptr ? 0u : 1u, log.messages.size()) << (c.warning ? c.warning : "kept");
            if (c.warning != nullptr)
            {
                EXPECT_EQ(c.warning, log.messages[0].text);
                EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
                EXPECT_EQ(0, result);
            }
        }
}

// A contract that does not read, or does not fit the arguments it is about,
// is reported once and checks nothing; the boundary test holds every
// declaration of the engine to readable contracts.
TEST(InternalCalls, AContractThatDoesNotFitItsDeclarationIsReported)
{
    // Its slots are statics of the process and bind once: a child makes them new.
    test_support::ExpectPassesInChild(
        []
        {
            // Its slots are made here, after the runtime started.
            const LateInternalCallSlots late;
            RegisterScriptingInternalCall("Tests.Lamp::set_range", &ContractSetRange);
            static ro2ded::CheckedInternalCall<void(Ro2DedObject*, float)> broken("Tests.Lamp::set_range(Broken)",
                                                                                  "[range 1]");
            static ro2ded::CheckedInternalCall<void(Ro2DedObject*, float)> misplaced("Tests.Lamp::set_range(Misplaced)",
                                                                                     "[notnull]");
            static ro2ded::CheckedInternalCall<void(Ro2DedObject*, float)> tooMany("Tests.Lamp::set_range(TooMany)",
                                                                                   "[notnull] [finite] [finite]");
            static ro2ded::CheckedInternalCall<void(Ro2DedObject*, int32_t)> unknownEnum(
                "Tests.Lamp::set_mode(Tests.Nothing)", "[enum Tests.Nothing]");
            int found = 0;
            for (const ro2ded::InternalCallDeclaration* d = ro2ded::FirstInternalCallDeclaration(); d != nullptr;
                 d = d->next)
            {
                const std::string name = d->fullName;
                if (name != "Tests.Lamp::set_range(Broken)" && name != "Tests.Lamp::set_range(Misplaced)" &&
                    name != "Tests.Lamp::set_range(TooMany)" && name != "Tests.Lamp::set_mode(Tests.Nothing)")
                    continue;
                ++found;
                LogCapture log;
                const char* reason = nullptr;
                EXPECT_FALSE(ro2ded::ValidateInternalCallContract(*d, &reason)) << d->contract;
                EXPECT_NE(std::string(), reason) << d->contract;
                EXPECT_EQ(1, log.CountMessages("checks nothing", kLogTypeError)) << d->contract;
            }
            EXPECT_EQ(4, found);
            gContractBodyCalls = 0;
            broken(nullptr, std::numeric_limits<float>::quiet_NaN());
            EXPECT_EQ(1, gContractBodyCalls);
        });
}

TEST(InternalCalls, EveryStaticDeclarationIsListed)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<void(int32_t)> listed("Tests.Listed::Call(System.Int32)");
    bool found = false;
    for (const ro2ded::InternalCallDeclaration* d = ro2ded::FirstInternalCallDeclaration(); d != nullptr; d = d->next)
        found |= d->fullName == listed.GetFullName() && std::string(d->signature) == "v(i4)";
    EXPECT_TRUE(found);
}
// A slot made once the runtime has started (a static local, however it is
// spelt) is missing from the declaration list the start-up checks walk: it is
// refused with a line, and its calls raise although the name is registered.
TEST(InternalCalls, ASlotMadeAfterTheRuntimeStartedIsRefused)
{
    // Its slots are statics of the process and bind once: a child makes them new.
    test_support::ExpectPassesInChild(
        []
        {
            ASSERT_TRUE(ro2ded::AreInternalCallDeclarationsClosed());
            RegisterScriptingInternalCall("Tests.Late::Call", &ExactForm);
            LogCapture log;
            using Slot = ro2ded::InternalCall<int32_t(int32_t)>;
            static Slot late("Tests.Late::Call(System.Int32)");
            EXPECT_EQ(1,
                      log.CountMessages("The internal-call slot of Tests.Late::Call(System.Int32) was made after the "
                                        "managed runtime started (declare slots at namespace scope): its calls raise "
                                        "MissingMethodException.",
                                        kLogTypeError));
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                try
                {
                    late(1);
                    FAIL() << "no exception";
                }
                catch (const ro2ded::ManagedException& e)
                {
                    EXPECT_NE(nullptr, e.As<System::MissingMethodException>());
                }
            }
            bool listed = false;
            for (const ro2ded::InternalCallDeclaration* d = ro2ded::FirstInternalCallDeclaration(); d != nullptr;
                 d = d->next)
                listed |= d->fullName == late.GetFullName();
            EXPECT_FALSE(listed);
        });
}

} // namespace
