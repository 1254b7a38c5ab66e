// Engine events: persistent listeners made into calls on first invoke,
// runtime listeners, the argument checks of the generic calls and the
// stored-argument calls.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/Font.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/ManagedMemberTable.h"

namespace engine_event_tests
{
using namespace DazazEngine::Events;
typedef std::vector<std::string> Lines;

// One log shared by all listeners, so a test can compare the order of calls across several
// targets. SetUp empties it, and tests that invoke more than once clear it in between.
Lines& Calls()
{
    static Lines lines;
    return lines;
}

// An engine object that records its calls; clearing its native pointer is
// how it dies.
struct ListenerTarget : DazazEngine::Object
{
    System::String* m_Name = nullptr;
    // Entries read as name, method and argument, such as "a.TakeInt:7". A target without a name
    // leaves the part before the dot empty.
    void Note(const std::string& what) { Calls().push_back((m_Name != nullptr ? m_Name->ToUtf8() : "") + what); }
    void Ping() { Note(".Ping"); }
    void TakeInt(int32_t value) { Note(".TakeInt:" + std::to_string(value)); }
    // The cast drops the fraction to keep the text simple: 2.5 is logged as 2.
    void TakeFloat(float value) { Note(".TakeFloat:" + std::to_string(static_cast<int>(value))); }
    void TakeText(System::String* text) { Note(".TakeText:" + (text != nullptr ? text->ToUtf8() : "null")); }
    void TakeBool(bool value) { Note(value ? ".TakeBool:true" : ".TakeBool:false"); }
    void TakeObject(DazazEngine::Object* value) { Note(value != nullptr ? ".TakeObject:set" : ".TakeObject:null"); }
    static void DefineClass(ro2ded::ClassBuilder<ListenerTarget>& c)
    {
        // Persistent listeners hold their method as a string, so only methods registered here
        // under that string can be found. A new method on this class needs its own entry before a
        // stored listener can name it.
        c.Name("Assembly-CSharp.dll", "", "ListenerTarget")
            .Parent<DazazEngine::Object>()
            .Method("Ping", &ListenerTarget::Ping)
            .Method("TakeInt", &ListenerTarget::TakeInt)
            .Method("TakeFloat", &ListenerTarget::TakeFloat)
            .Method("TakeText", &ListenerTarget::TakeText)
            .Method("TakeBool", &ListenerTarget::TakeBool)
            .Method("TakeObject", &ListenerTarget::TakeObject);
    }
};
// A class whose own TakeInt takes an object: int listeners skip it and
// reach the base class's.
struct ShadowingTarget : ListenerTarget
{
    // The C++ name differs from the registered one, TakeInt, so the inherited TakeInt stays
    // visible in C++ while the method lookup sees two methods with one name and different
    // parameters.
    void TakeIntObject(System::Object*) { Note(".Shadow"); }
    static void DefineClass(ro2ded::ClassBuilder<ShadowingTarget>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "ShadowingTarget")
            .Parent<ListenerTarget>()
            .Method("TakeInt", &ShadowingTarget::TakeIntObject);
    }
};

class EngineEventTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        Calls().clear();
    }

    template <typename T = ListenerTarget> static T* Target(const char* name)
    {
        T* target = ro2ded::New<T>();
        target->m_Name = System::String::New(name);
        target->m_CachedPtr.m_value = target; // alive: any non-null native pointer
        return target;
    }
    // The managed object itself remains, so a listener goes on holding a non-null m_Target that
    // counts as dead.
    static void Kill(DazazEngine::Object* target) { target->m_CachedPtr.m_value = nullptr; }

    // Call state and arguments stay as the constructor made them: the listener is active, and
    // m_Arguments already exists for a test to fill in. The listener does nothing until it is
    // added to an event's stored calls.
    static PersistentListener* Listener(DazazEngine::Object* target, const char* method, int32_t mode)
    {
        PersistentListener* listener = ro2ded::New<PersistentListener>();
        listener->m_Target = target;
        listener->m_MethodName = System::String::New(method);
        listener->m_Mode = mode;
        return listener;
    }
    // The lookup goes by name and parameter count, not by parameter types, so it suits
    // ListenerTarget, where each name occurs once.
    static System::IntPtr Method(RuntimeClass* klass, const char* name, int count)
    {
        return MethodHandle(ro2ded::GetClassMethod(klass, name, count));
    }

    // Reads the class from the object's own header, which gives the name of the class actually
    // raised and not that of a base class.
    static std::string ExceptionClass(const ro2ded::ManagedException& e)
    {
        return reinterpret_cast<Ro2DedObject*>(e.GetException())->klass->name;
    }
    // Returns "none" when the call finishes, so a failed comparison shows in words what happened.
    // Only managed exceptions are turned into names; others go on to the test runner.
    template <typename F> static std::string Raised(F&& call)
    {
        try
        {
            call();
        }
        catch (const ro2ded::ManagedException& e)
        {
            return ExceptionClass(e);
        }
        return "none";
    }
};

TEST_F(EngineEventTest, ShutDownDropsTheFontTextureHandlersOfTheRun)
{
    // Two things are needed for the handlers to go at shutdown: the function must be in the
    // cleanup registry, and it must clear the slot. The registry is only searched here; the
    // function is called directly further down, so no other cleanup runs.
    bool registered = false;
    const InitCleanupRegistry& registry = GetInitCleanupRegistry();
    for (int i = 0; i < registry.GetCount(); ++i)
        registered |= registry.GetEntry(i).cleanup == &DazazEngine::ForgetEngineRuntimeState;
    EXPECT_TRUE(registered);
    int calls = 0;
    // The handler refers to a local variable of this test while the slot is static, so it must not
    // outlive the test; the call below removes it.
    DazazEngine::Font::FontAddTextureRebuilt(
        DazazEngine::Font::TextureRebuiltHandler::FromLambda([&calls](DazazEngine::Font*) { ++calls; }));
    ASSERT_NE(nullptr, DazazEngine::Font::textureRebuilt);
    DazazEngine::ForgetEngineRuntimeState(nullptr);
    EXPECT_EQ(nullptr, DazazEngine::Font::textureRebuilt);
}

TEST_F(EngineEventTest, PersistentListenersRunFirstAndDeadTargetsAreSkipped)
{
    DazazEvent0* event = ro2ded::New<DazazEvent0>();
    ListenerTarget* a = Target("a");
    ListenerTarget* b = Target("b");
    ListenerTarget* dead = Target("dead");
    ListenerTarget* diesLater = Target("later");
    // Added before any stored listener, yet expected last in the log: stored calls run ahead of
    // runtime ones whatever the order of adding.
    event->AddListener(EventAction::Create(b, &ListenerTarget::Ping));
    PersistentListener* intListener = Listener(a, "TakeInt", kListenerInt);
    intListener->m_Arguments->m_IntArgument = 7;
    event->m_PersistentCalls->m_Calls->Add(intListener);
    event->m_PersistentCalls->m_Calls->Add(Listener(dead, "Ping", kListenerVoid));
    event->m_PersistentCalls->m_Calls->Add(Listener(diesLater, "Ping", kListenerVoid));
    PersistentListener* off = Listener(a, "Ping", kListenerVoid);
    // From here on come listeners that must yield no call and raise nothing: one switched off, one
    // naming a method that does not exist, and one whose mode, 9, is not a known one.
    off->m_CallState = kListenerOff;
    event->m_PersistentCalls->m_Calls->Add(off);
    event->m_PersistentCalls->m_Calls->Add(Listener(a, "NoSuchMethod", kListenerVoid));
    event->m_PersistentCalls->m_Calls->Add(Listener(a, "Ping", 9));
    // Dies before the first invoke, so unlike diesLater it never gets a call made for it.
    Kill(dead);

    event->Invoke();
    EXPECT_EQ((Lines{"a.TakeInt:7", "later.Ping", "b.Ping"}), Calls());
    // A target that dies after the calls were made keeps its call, which skips itself.
    Kill(diesLater);
    Calls().clear();
    event->Invoke();
    EXPECT_EQ((Lines{"a.TakeInt:7", "b.Ping"}), Calls());
    // Six listeners are stored but two calls exist, TakeInt on a and Ping on later. The second is
    // still counted although its target is dead, which shows that the list was not rebuilt between
    // the invokes.
    EXPECT_EQ(2, event->m_Calls->m_PersistentCalls->get_Count());
}

// An event read back from a stored object rebuilds its stored calls on the
// next invoke, the event-defined ones found with the event's own argument
// list; a script printing it reads its class and argument type.
TEST_F(EngineEventTest, AReadBackEventRebuildsItsStoredCallsOnTheNextInvoke)
{
    DazazEvent0* event = ro2ded::New<DazazEvent0>();
    ListenerTarget* a = Target("a");
    event->m_PersistentCalls->m_Calls->Add(Listener(a, "Ping", kListenerEventDefined));
    // The first invoke turns the stored listeners into calls and keeps them, which is why the
    // listener added next goes unnoticed at first.
    event->Invoke();
    EXPECT_EQ((Lines{"a.Ping"}), Calls());
    // Stored calls added behind its back count only once it is read back.
    event->m_PersistentCalls->m_Calls->Add(Listener(a, "Ping", kListenerEventDefined));
    Calls().clear();
    event->Invoke();
    EXPECT_EQ((Lines{"a.Ping"}), Calls());
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.Events.DazazEventBase");
    ASSERT_NE(nullptr, klass);
    std::string raised;
    // Called through the class's member table, by name, as a reader of stored objects would reach
    // it. It reports an exception through the string, so an empty string means that none was
    // raised.
    managed_member_table::Call(managed_member_table::FindMember(klass, "OnAfterDeserialize"),
                               reinterpret_cast<Ro2DedObject*>(event), &raised);
    EXPECT_EQ("", raised);
    Calls().clear();
    event->Invoke();
    // Two lines, not three: the rebuild replaces the earlier call instead of adding two new ones
    // behind it.
    EXPECT_EQ((Lines{"a.Ping", "a.Ping"}), Calls());
    // A search from the end that may match only at position 0 is a test for a prefix. The space
    // after the name makes sure the class name ends there.
    EXPECT_EQ(0u, event->ToString()->ToUtf8().rfind("DazazEngine.Events.DazazEvent ", 0))
        << event->ToString()->ToUtf8();
}

TEST_F(EngineEventTest, StoredArgumentModesAndTheirMethodSearch)
{
    ListenerTarget* a = Target("a");
    ListenerTarget* argument = Target("arg");
    DazazEvent0* event = ro2ded::New<DazazEvent0>();
    struct ModeCase
    {
        const char* method;
        int32_t mode;
    };
    const ModeCase cases[] = {{"TakeFloat", kListenerFloat},
                              {"TakeText", kListenerString},
                              {"TakeBool", kListenerBool},
                              {"TakeObject", kListenerObject}};
    for (const ModeCase& c : cases)
    {
        // Every listener gets all four arguments filled in, so the mode alone decides which one is
        // passed on.
        PersistentListener* listener = Listener(a, c.method, c.mode);
        listener->m_Arguments->m_FloatArgument = 2.5f;
        listener->m_Arguments->m_StringArgument = System::String::New("hi");
        listener->m_Arguments->m_BoolArgument = true;
        listener->m_Arguments->m_ObjectArgument = argument;
        event->m_PersistentCalls->m_Calls->Add(listener);
    }
    // An int listener on a class whose own method takes an object finds the base's.
    ShadowingTarget* shadow = Target<ShadowingTarget>("shadow");
    // No integer is stored for this one, so the default 0 arrives, and "shadow.TakeInt:0" in place
    // of "shadow.Shadow" proves that the base method was chosen.
    event->m_PersistentCalls->m_Calls->Add(Listener(shadow, "TakeInt", kListenerInt));
    event->Invoke();
    EXPECT_EQ((Lines{"a.TakeFloat:2", "a.TakeText:hi", "a.TakeBool:true", "a.TakeObject:set", "shadow.TakeInt:0"}),
              Calls());

    // An object argument of the wrong class goes as null.
    DazazEvent0* typed = ro2ded::New<DazazEvent0>();
    // The stored argument is a ListenerTarget, while the type name set below asks for a Transform.
    PersistentListener* wrongClass = Listener(a, "TakeObject", kListenerObject);
    wrongClass->m_Arguments->m_ObjectArgument = argument;
    wrongClass->m_Arguments->m_ObjectArgumentAssemblyTypeName =
        System::String::New("DazazEngine.Transform, DazazEngine, Version=1.2.3.4, Culture=neutral");
    // Cuts the version and culture off the type name and leaves the type and its assembly, the
    // form from which ArgumentTypeOf finds the class below.
    wrongClass->m_Arguments->OnAfterDeserialize();
    EXPECT_EQ("DazazEngine.Transform, DazazEngine",
              wrongClass->m_Arguments->m_ObjectArgumentAssemblyTypeName->ToUtf8());
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::Transform>(), DazazEventBase::ArgumentTypeOf(wrongClass->m_Arguments));
    typed->m_PersistentCalls->m_Calls->Add(wrongClass);
    Calls().clear();
    typed->Invoke();
    // The method still runs; only the mismatched argument is replaced by null.
    EXPECT_EQ((Lines{"a.TakeObject:null"}), Calls());
}

TEST_F(EngineEventTest, RuntimeListenersAddedTwiceRunTwiceAndGoTogether)
{
    DazazEvent0* event = ro2ded::New<DazazEvent0>();
    ListenerTarget* a = Target("a");
    EventAction* ping = EventAction::Create(a, &ListenerTarget::Ping);
    event->AddListener(ping);
    event->AddListener(ping);
    event->Invoke();
    EXPECT_EQ((Lines{"a.Ping", "a.Ping"}), Calls());
    // A single removal takes out both entries of the same action, so the next invoke finds nothing
    // to run.
    event->RemoveListenerAction(ping);
    Calls().clear();
    event->Invoke();
    EXPECT_TRUE(Calls().empty());
}

// A listener that invokes its own event after adding another listener.
struct Reentrant : System::Object
{
    DazazEvent0* m_Event = nullptr;
    ListenerTarget* m_Late = nullptr;
    int32_t m_Depth = 0;
    void Fire()
    {
        Calls().push_back("fire");
        // The first call sees 0 and goes on; the nested one sees 1 and returns, which ends the
        // recursion after one level.
        if (m_Depth++ > 0)
            return;
        // The listener has to be added before the nested invoke, since that is what makes the
        // inner walk rebuild the list while the outer one is still at index 0.
        m_Event->AddListener(EventAction::Create(m_Late, &ListenerTarget::Ping));
        m_Event->Invoke();
    }
    static void DefineClass(ro2ded::ClassBuilder<Reentrant>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "Reentrant").Method("Fire", &Reentrant::Fire);
    }
};

TEST_F(EngineEventTest, NestedInvokeRebuildsAndTheOuterWalkContinuesFromItsIndex)
{
    DazazEvent0* event = ro2ded::New<DazazEvent0>();
    Reentrant* reentrant = ro2ded::New<Reentrant>();
    reentrant->m_Event = event;
    reentrant->m_Late = Target("late");
    event->AddListener(EventAction::Create(reentrant, &Reentrant::Fire));
    event->AddListener(EventAction::Create(Target("second"), &ListenerTarget::Ping));
    // Six entries are expected because the outer walk reads the list as it stands at each step. A
    // walk over a copy taken at the start would miss the late listener the second time and end
    // with five.
    event->Invoke();
    // Inner walk: fire, second, late. The outer walk goes on at index 1 of
    // the rebuilt list: second, late.
    EXPECT_EQ((Lines{"fire", "fire", "second.Ping", "late.Ping", "second.Ping", "late.Ping"}), Calls());
}

TEST_F(EngineEventTest, GenericCallsCheckArgumentsBeforeConverting)
{
    ListenerTarget* a = Target("a");
    ArgumentArray* two = ArgumentArray::New(2);
    auto* floatCall = ro2ded::New<EventCall1<float>>(a, Method(ro2ded::ClassOf<ListenerTarget>(), "TakeFloat", 1));
    // The call takes one argument and is given two, so the count is refused before any value is
    // looked at; a null array below raises a different exception.
    EXPECT_EQ("ArgumentException", Raised([&] { floatCall->Invoke(two); }));
    EXPECT_EQ("NullReferenceException", Raised([&] { floatCall->Invoke(nullptr); }));

    auto* intCall = ro2ded::New<EventCall1<int32_t>>(a, Method(ro2ded::ClassOf<ListenerTarget>(), "TakeInt", 1));
    ArgumentArray* one = ArgumentArray::New(1);
    // A boxed float is not converted for an int parameter, even though 1.0 would fit exactly.
    float boxedFloat = 1.0f;
    one->Data()[0] = ro2ded::Box(ro2ded::ClassOf<float>(), &boxedFloat);
    EXPECT_EQ("ArgumentException", Raised([&] { intCall->Invoke(one); }));
    // The count is right but there is nothing to unbox, so null raises its own exception instead
    // of passing as 0.
    one->Data()[0] = nullptr;
    EXPECT_EQ("NullReferenceException", Raised([&] { intCall->Invoke(one); }));
    // None of the refused calls above may have reached the target.
    EXPECT_TRUE(Calls().empty());

    // A stored-argument call passes its own value whatever it is given.
    auto* cached =
        ro2ded::New<CachedArgumentCall<int32_t>>(a, Method(ro2ded::ClassOf<ListenerTarget>(), "TakeInt", 1), 7);
    // Neither two arguments nor none matter here, although the ordinary one-argument call refuses
    // a wrong count.
    cached->Invoke(two);
    cached->Invoke(ArgumentArray::New(0));
    EXPECT_EQ((Lines{"a.TakeInt:7", "a.TakeInt:7"}), Calls());

    EXPECT_EQ("ArgumentNullException",
              Raised([&] { ro2ded::New<EventCall0>(nullptr, Method(ro2ded::ClassOf<ListenerTarget>(), "Ping", 0)); }));
    EXPECT_EQ("ArgumentNullException", Raised([&] { ro2ded::New<EventCall0>(a, MethodHandle(nullptr)); }));
    // The cast gives the null a type and so selects the constructor that takes an action.
    // Construction and invoke share one lambda, so the check holds whichever of them raises.
    EXPECT_EQ("NullReferenceException",
              Raised([&] { ro2ded::New<EventCall0>(static_cast<EventAction*>(nullptr))->Invoke(nullptr); }));
}

TEST_F(EngineEventTest, OneArgumentEventsReuseTheirArrayAndFindTypedMethods)
{
    auto* event = ro2ded::New<DazazEvent1<bool>>();
    ListenerTarget* a = Target("a");
    event->AddListener(EventAction1<bool>::Create(a, &ListenerTarget::TakeBool));
    // Remembered before the first invoke to show that later invokes refill this same array and do
    // not create another.
    ArgumentArray* array = event->m_InvokeArray;
    event->Invoke(true);
    event->Invoke(false);
    EXPECT_EQ(array, event->m_InvokeArray);
    EXPECT_EQ((Lines{"a.TakeBool:true", "a.TakeBool:false"}), Calls());

    // Event-defined listeners find methods taking exactly the event's types.
    auto* textEvent = ro2ded::New<DazazEvent1<System::String*>>();
    // TakeObject takes an engine object, which a string is not, so this listener yields no call
    // and only TakeText appears in the log.
    textEvent->m_PersistentCalls->m_Calls->Add(Listener(a, "TakeObject", kListenerEventDefined));
    textEvent->m_PersistentCalls->m_Calls->Add(Listener(a, "TakeText", kListenerEventDefined));
    Calls().clear();
    textEvent->Invoke(System::String::New("x"));
    EXPECT_EQ((Lines{"a.TakeText:x"}), Calls());
    auto* intEvent = ro2ded::New<DazazEvent1<int32_t>>();
    intEvent->m_PersistentCalls->m_Calls->Add(Listener(a, "TakeInt", kListenerEventDefined));
    // An int event does not widen its argument to float either, so TakeFloat stays out of the log.
    intEvent->m_PersistentCalls->m_Calls->Add(Listener(a, "TakeFloat", kListenerEventDefined));
    Calls().clear();
    intEvent->Invoke(4);
    EXPECT_EQ((Lines{"a.TakeInt:4"}), Calls());
}
} // namespace engine_event_tests

namespace engine_event_tests
{
// Scenes and prefabs written before the listener records were renamed store
// them under their earlier names; each current field must answer to them.
TEST_F(EngineEventTest, StoredListenerFieldsAnswerToTheirFormerNames)
{
    // The former names are listed in the order in which the attributes stand on the field. An
    // empty list states that the field must carry none.
    struct Case
    {
        RuntimeClass* klass;
        const char* field;
        Lines formerNames;
    };
    const Case cases[] = {
        {ro2ded::ClassOf<DazazEventBase>(), "m_PersistentCalls", {"m_PersistentListeners"}},
        {ro2ded::ClassOf<PersistentListenerGroup>(), "m_Calls", {"m_Listeners"}},
        {ro2ded::ClassOf<PersistentListener>(), "m_Target", {"instance"}},
        {ro2ded::ClassOf<PersistentListener>(), "m_MethodName", {"methodName"}},
        {ro2ded::ClassOf<PersistentListener>(), "m_Mode", {"mode"}},
        {ro2ded::ClassOf<PersistentListener>(), "m_Arguments", {"arguments"}},
        {ro2ded::ClassOf<PersistentListener>(), "m_CallState", {"enabled", "m_Enabled"}},
        {ro2ded::ClassOf<ListenerArguments>(), "m_ObjectArgument", {"objectArgument"}},
        {ro2ded::ClassOf<ListenerArguments>(), "m_ObjectArgumentAssemblyTypeName", {"objectArgumentAssemblyTypeName"}},
        {ro2ded::ClassOf<ListenerArguments>(), "m_IntArgument", {"intArgument"}},
        {ro2ded::ClassOf<ListenerArguments>(), "m_FloatArgument", {"floatArgument"}},
        {ro2ded::ClassOf<ListenerArguments>(), "m_StringArgument", {"stringArgument"}},
        {ro2ded::ClassOf<ListenerArguments>(), "m_BoolArgument", {}},
    };
    for (const Case& c : cases)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(c.klass, c.field);
        ASSERT_NE(nullptr, field) << c.field;
        Lines names;
        // A field can carry attributes of several kinds; those without a class or of another class
        // are passed over. The instance is created only for a match, and the old name is read from
        // it.
        for (const ro2ded::CustomAttribute& attribute : field->customAttributes)
            if (attribute.klass != nullptr &&
                attribute.klass() == ro2ded::ClassOf<DazazEngine::Serialization::FormerlySerializedAsAttribute>())
                names.push_back(
                    static_cast<DazazEngine::Serialization::FormerlySerializedAsAttribute*>(attribute.create())
                        ->get_oldName()
                        ->ToUtf8());
        // Whole lists are compared, so a name too many or a changed order fails just as a missing
        // one does. m_CallState, for example, must give "enabled" and then "m_Enabled".
        EXPECT_EQ(c.formerNames, names) << c.klass->name << "." << c.field;
    }
}
} // namespace engine_event_tests
