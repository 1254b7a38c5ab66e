// The game's callback types: chains run in order and stop at an exception,
// a Func chain returns the last result, the open-instance and closed-static
// forms, and the asynchronous call's single EndInvoke.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/ManagedRaise.h"

namespace game_callbacks_tests
{
using GameGenericInstances::Action1;
using GameGenericInstances::Action2;
using GameGenericInstances::Func0;
using GameGenericInstances::Func1;

// One log shared by all tests in the process, so a test that reads it must clear it first.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

System::String* Text(const char* text)
{
    return System::String::New(text);
}

// The cast is unchecked: pass only a String or null. Null becomes the word "null", so it stays
// visible in logs and comparisons.
std::string Utf8(System::Object* text)
{
    return text != nullptr ? ro2ded::ToUtf8(reinterpret_cast<System::String*>(text)) : "null";
}

// Target for the callbacks under test. Its methods differ in being static or not and in parameter
// count, which is what selects the delegate form, and the logging ones show which receiver ran
// with which argument.
struct Recorder : System::Object
{
    System::String* m_Name = nullptr;

    void Note(System::Object* argument) { Calls().push_back(Utf8(m_Name) + ":" + Utf8(argument)); }
    void Fail(System::Object*)
    {
        // Logged before the raise, so the log proves that the callback was reached.
        Calls().push_back(Utf8(m_Name) + ":fail");
        ro2ded::RaiseInvalidOperationException("stopped");
    }
    System::Object* Name(System::Object*) { return m_Name; }
    // Has no parameters, so a Func1 can only call it by using its single argument as the receiver.
    System::Object* Own() { return m_Name; }
    // Two parameters for a one-argument Action1: the bound target has to supply the first.
    static void Pair(System::Object* first, System::Object* second)
    {
        Calls().push_back("pair:" + Utf8(first) + "," + Utf8(second));
    }
    static System::Object* Echo(System::Object* value) { return value; }

    // Method looks records up by these names, so a callback used in a test has to be listed here.
    static void DefineClass(ro2ded::ClassBuilder<Recorder>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "CallbackRecorder")
            .Method("Note", &Recorder::Note)
            .Method("Fail", &Recorder::Fail)
            .Method("Name", &Recorder::Name)
            .Method("Own", &Recorder::Own)
            .Method("Pair", &Recorder::Pair)
            .Method("Echo", &Recorder::Echo);
    }
};

const ro2ded::MethodInfo* Method(const char* name)
{
    return ro2ded::GetClassMethod(ro2ded::ClassOf<Recorder>(), name);
}

Recorder* Named(const char* name)
{
    auto* recorder = ro2ded::New<Recorder>();
    recorder->m_Name = Text(name);
    return recorder;
}

TEST(GameCallbacks, ChainsRunInOrderAndStopAtAnException)
{
    Calls().clear();
    // Combining onto null gives just the new callback, so the loop needs no special first step.
    Action1* chain = nullptr;
    for (const char* name : {"A", "B", "C"})
        chain = ro2ded::Combine(chain, Action1::New(Named(name), Method("Note")));
    chain->Invoke(Text("x"));
    EXPECT_EQ((std::vector<std::string>{"A:x", "B:x", "C:x"}), Calls());

    Func1* names = nullptr;
    for (const char* name : {"A", "B", "C"})
        names = ro2ded::Combine(names, Func1::New(Named(name), Method("Name")));
    // All three callbacks return their names, but the results of A and B are dropped and only the
    // last is handed back.
    EXPECT_EQ("C", Utf8(names->Invoke(nullptr)));

    Calls().clear();
    Action1* failing = ro2ded::Combine(
        ro2ded::Combine(Action1::New(Named("A"), Method("Note")), Action1::New(Named("B"), Method("Fail"))),
        Action1::New(Named("C"), Method("Note")));
    // B raises in the middle of the chain: the exception reaches the caller, A's entry stays in
    // the log and C is never run.
    ManagedRaise raised = ManagedRaiseOf([&] { failing->Invoke(Text("y")); });
    EXPECT_EQ("stopped", raised.message);
    EXPECT_EQ((std::vector<std::string>{"A:y", "B:fail"}), Calls());
}

TEST(GameCallbacks, OpenInstanceAndClosedStaticForms)
{
    // No target: the first argument is the receiver.
    Func1* open = Func1::New(nullptr, Method("Own"));
    EXPECT_EQ("R", Utf8(open->Invoke(Named("R"))));
    // The receiver is checked at each call, not when the delegate is made: the same delegate that
    // just worked raises for null and for an object of another class.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { open->Invoke(nullptr); }).className);
    EXPECT_EQ("System.InvalidCastException", ManagedRaiseOf([&] { open->Invoke(Text("not a recorder")); }).className);

    // A static method with a target: the target comes first.
    Calls().clear();
    // Pair gets "bound" from the target and "arg" from Invoke.
    Action1* closed = Action1::New(Text("bound"), Method("Pair"));
    closed->Invoke(Text("arg"));
    EXPECT_EQ((std::vector<std::string>{"pair:bound,arg"}), Calls());

    // Unbound static with one parameter through a Func without arguments.
    EXPECT_EQ("null", Utf8(Func0::New(nullptr, Method("Echo"))->Invoke()));
    // Ordinary forms.
    EXPECT_EQ("Q", Utf8(Func1::New(nullptr, Method("Echo"))->Invoke(Text("Q"))));
    // The target and Action2's two arguments would make three values for Pair's two parameters.
    // The lambda only calls New, so the refusal comes at creation, before any Invoke.
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([&] { Action2::New(Text("bound"), Method("Pair")); }).className);
}

// Every form keeps the bound object as its target and the method record as
// its method, so an equal callback made again takes its twin out of a chain.
TEST(GameCallbacks, EveryFormKeepsItsTargetAndMethodAndLeavesAChainByEquality)
{
    // Both targets are made once and shared by each make call, because twins are equal only when
    // they have the same target.
    System::Object* bound = Text("bound");
    Recorder* noter = Named("N");
    struct Case
    {
        const char* name;
        System::Object* target; // expected Target too
        const char* method;
        // Returns the base type so that rows making Action1, Action2 and Func0 fit in one table.
        std::function<System::Delegate*()> make;
    };
    const Case cases[] = {
        {"closed static", bound, "Pair", [&] { return Action1::New(bound, Method("Pair")); }},
        {"open instance", nullptr, "Note", [&] { return Action2::New(nullptr, Method("Note")); }},
        {"static with null", nullptr, "Echo", [&] { return Func0::New(nullptr, Method("Echo")); }},
        {"ordinary", noter, "Note", [&] { return Action1::New(noter, Method("Note")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        System::Delegate* first = c.make();
        // A second, separately made delegate, so equality has to come from target and method.
        System::Delegate* twin = c.make();
        EXPECT_EQ(c.target, first->get_Target());
        EXPECT_EQ(Method(c.method), first->GetMethodInfo());
        EXPECT_TRUE(System::Delegate::op_Equality(first, twin));
        // Taking the only callback out of a chain leaves null, not an empty delegate.
        EXPECT_EQ(nullptr, System::Delegate::Remove(first, twin));
    }

    Calls().clear();
    Action1* chain = ro2ded::Combine(Action1::New(bound, Method("Pair")), Action1::New(noter, Method("Note")));
    // The delegate removed is a new one that was never in the chain; it matches by target and
    // method, so only the Note callback is left to log "N:x".
    chain = ro2ded::Remove(chain, Action1::New(bound, Method("Pair")));
    chain->Invoke(Text("x"));
    EXPECT_EQ((std::vector<std::string>{"N:x"}), Calls());
    // The method is the same and only the target differs, which is enough to make the two unequal.
    EXPECT_FALSE(System::Delegate::op_Equality(Action1::New(bound, Method("Pair")),
                                               Action1::New(Text("other"), Method("Pair"))));
}

TEST(GameCallbacks, EndInvokeOnlyOnce)
{
    Func1* echo = Func1::New(nullptr, Method("Echo"));
    // The two nulls are the completion callback and the state object, neither of which is needed,
    // since EndInvoke waits for the result itself.
    System::AsyncResult* handle = echo->BeginInvoke(Text("async"), nullptr, nullptr);
    EXPECT_EQ("async", Utf8(echo->EndInvoke(handle)));
    // The first EndInvoke used up the handle, so the second raises instead of returning the result
    // again.
    ManagedRaise raised = ManagedRaiseOf([&] { echo->EndInvoke(handle); });
    EXPECT_EQ("System.InvalidOperationException", raised.className);
    EXPECT_EQ("Cannot call EndInvoke() repeatedly or concurrently on the same AsyncResult!", raised.message);
}

TEST(GameCallbacks, ClosedTypesAreListed)
{
    // The class is looked up by its full type name and must be the very record that ClassOf gives,
    // as the pointers are compared.
    EXPECT_EQ(ro2ded::ClassOf<Action2>(),
              ro2ded::GetClassByTypeName("Action`2[System.Object,System.Object], Assembly-CSharp"));
    // The number after the backtick counts the result type too, so Func0, which takes no
    // arguments, is listed as Func`1.
    EXPECT_EQ(ro2ded::ClassOf<Func0>(), ro2ded::GetClassByTypeName("Func`1[System.Object], Assembly-CSharp"));
}
} // namespace game_callbacks_tests
