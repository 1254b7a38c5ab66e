/*
 * Runs members of the managed object API against native functions that are replaced by small
 * recording fakes. The fixture registers the fakes once for the suite and clears g_Recorded before
 * each test. A test then calls a managed member and compares the return value, the exception
 * raised, or the calls noted in g_Recorded. Wrapper builds managed objects around plain int arrays
 * or null, so live and destroyed objects can be had without an engine object. Some tests change
 * state that outlives them, such as the cached instance ID offset, the exception sink and the
 * domain's handler, and put it back themselves.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "managed/engine/Component.h"
#include "managed/engine/Debug.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/StateMachineBehaviour.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstructions.h"
#include "managed/engine/tests/EngineLogRecorder.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/AppDomain.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/LateInternalCallSlots.h"
#include "tests/support/LogCapture.h"

namespace ManagedApiTestsDetail
{
using DazazEngine::MonoBehaviour;
using DazazEngine::Object;
using DazazEngine::ScriptableObject;
using DazazEngine::TrackedReference;
using DazazEngine::Transform;

// Natives the engine does not register yet stand in under their exact
// names: each records its call.
struct Recorded
{
    // Names in the order of the calls. Tests compare the whole list or its size, so an extra,
    // missing or reordered native call fails them.
    std::vector<std::string> calls;
    Object* lastObject = nullptr;
    // Shared by two fakes: FakeInstantiateSingle stores the x of the position here and FakeDestroy
    // the delay, so it must be read before the next such call overwrites it.
    float lastFloat = 0.0f;
    // Type name, message and stack trace of an unhandled exception, in that order.
    std::string texts[3];
    // Kept apart from the texts because a null string and an empty one both leave an empty text.
    bool textsNull[3] = {false, false, false};
    // The clock that FakeRealtime returns; a test moves time on by writing to it.
    float realtime = 10.0f;
};
// Global because the fakes are registered as plain functions and have no other place to reach the
// record from.
Recorded g_Recorded;

Object* FakeCloneSingle(Object* source)
{
    // Noted before the source is tested, so a call that raises still leaves its entry in the list.
    g_Recorded.calls.push_back("CloneSingle");
    // The engine's own test of the source.
    if (!Object::ObjectToBool(source))
        ro2ded::RaiseNullReferenceException();
    // The source itself comes back instead of a copy, so a test can tell by pointer that the
    // result went through unchanged.
    return source;
}
Object* FakeCloneSingleWithParent(Object* source, Transform*, bool)
{
    g_Recorded.calls.push_back("CloneSingleWithParent");
    return source;
}
Object* FakeInstantiateSingle(Object* source, DazazEngine::Vector3* position, DazazEngine::Quaternion*)
{
    g_Recorded.calls.push_back("InstantiateSingle");
    g_Recorded.lastFloat = position->x;
    return source;
}
// Not part of g_Recorded, so SetUp does not reset it: a test has to set it before each search.
System::Array* g_FindResult = nullptr;
System::Array* FakeFindObjectsOfType(System::Type*)
{
    return g_FindResult;
}
void FakeDestroy(Object* target, float delay)
{
    g_Recorded.calls.push_back("Destroy");
    g_Recorded.lastObject = target;
    g_Recorded.lastFloat = delay;
}
// Records a different name from FakeDestroy, so that the list shows which of the two registrations
// was called.
void FakeDestroyAgain(Object*, float)
{
    g_Recorded.calls.push_back("DestroyAgain");
}
// Writes nothing to the vector, so the zero speed a test sees is what the managed member had put
// there before the call.
void FakeAverageSpeed(DazazEngine::Motion*, DazazEngine::Vector3*) {}
float FakeRealtime()
{
    return g_Recorded.realtime;
}
void FakeNativeUnhandled(System::String* type, System::String* message, System::String* stack)
{
    System::String* texts[3] = {type, message, stack};
    for (int i = 0; i < 3; ++i)
    {
        // The null test comes first so that ToUtf8 is called only on a real string.
        g_Recorded.textsNull[i] = texts[i] == nullptr;
        g_Recorded.texts[i] = texts[i] != nullptr ? texts[i]->ToUtf8() : std::string();
    }
    g_Recorded.calls.push_back("NativeUnhandledExceptionHandler");
}

void RegisterFakes()
{
    static const ScriptingInternalCall kFakes[] = {
        {"DazazEngine.Object::Internal_CloneSingle", &FakeCloneSingle},
        {"DazazEngine.Object::Internal_CloneSingleWithParent", &FakeCloneSingleWithParent},
        {"DazazEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &FakeInstantiateSingle},
        {"DazazEngine.Object::FindObjectsOfType", &FakeFindObjectsOfType},
        {"DazazEngine.Motion::INTERNAL_get_averageSpeed", &FakeAverageSpeed},
        {"DazazEngine.Time::get_realtimeSinceStartup", &FakeRealtime},
        {"DazazEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler", &FakeNativeUnhandled},
    };
    // The fakes take the place of the engine's own calls where those exist.
    for (const ScriptingInternalCall& fake : kFakes)
        RegisterScriptingInternalCallWithSignature(fake.name, fake.function, fake.signature);
}

// Runs the body and passes only if it raises a managed exception that counts as E. When a message
// is given it must match exactly; null leaves the text unchecked. Failures here are non-fatal, so
// the calling test carries on, and a C++ exception of another kind is not caught.
template <typename E> void ExpectRaises(const std::function<void()>& body, const char* message = nullptr)
{
    try
    {
        body();
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<E>())) << e.what();
        if (message != nullptr)
        {
            EXPECT_EQ(std::string(message), ro2ded::ToUtf8(e.GetException()->get_Message()));
        }
    }
}

class ManagedApiTest : public EngineWorldTest
{
protected:
    // The base set-up runs first, so the registrations here come after its own work. They are made
    // once for the suite and not renewed per test, so a test that replaces one of these names
    // would change it for the tests that follow.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        RegisterFakes();
        RegisterScriptingInternalCall("DazazEngine.DebugLogHandler::Internal_LogException", &RecordEngineException);
    }
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // Assigning a fresh record also sets the clock back to 10, so no test starts with the time
        // another one left.
        g_Recorded = Recorded();
    }

    // A wrapper whose native object is the block (null: never bound).
    template <typename T> static T* Wrapper(void* native)
    {
        // Allocation alone runs no constructor, which lets a test bind the native pointer first
        // and run the constructor later, or not at all.
        T* wrapper = static_cast<T*>(ro2ded::AllocObject(ro2ded::ClassOf<T>()));
        // The block is borrowed. It is usually an array local to the test, so the wrapper must not
        // be used as a live object once that test has returned.
        wrapper->m_CachedPtr.m_value = native;
        return wrapper;
    }
};

TEST_F(ManagedApiTest, NullRulesOfEveryForm)
{
    // The instance ID is read at byte offset 8, the third int, so live has ID 11 and other has ID
    // 22.
    int32_t nativeA[4] = {0, 0, 11, 0}, nativeB[4] = {0, 0, 22, 0};
    Object* live = Wrapper<DazazEngine::Component>(nativeA);
    Object* other = Wrapper<DazazEngine::Component>(nativeB);
    Object* destroyed = Wrapper<DazazEngine::Component>(nullptr);
    // Null is paired with a destroyed and with a live wrapper in both orders, so a comparison that
    // looked for null on one side only would fail. Two destroyed wrappers also count as equal,
    // since both stand for null.
    const struct
    {
        Object* a;
        Object* b;
        bool equal;
    } cases[] = {{nullptr, nullptr, true},     {destroyed, nullptr, true}, {nullptr, destroyed, true},
                 {destroyed, destroyed, true}, {live, live, true},         {live, other, false},
                 {live, nullptr, false},       {nullptr, live, false},     {live, destroyed, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.equal, Object::ObjectEqual(c.a, c.b));
        EXPECT_EQ(!c.equal, Object::ObjectNotEqual(c.a, c.b));
    }
    // A wrapper whose pointer the engine cleared is null in every form.
    live->m_CachedPtr.m_value = nullptr;
    EXPECT_FALSE(Object::ObjectToBool(live));
    EXPECT_TRUE(Object::ObjectEqual(live, nullptr));
    // A member call on the wrapper still works, because the managed object exists even though its
    // native one is gone.
    EXPECT_TRUE(live->ObjectEquals(nullptr));
    EXPECT_FALSE(Object::ObjectHasNativeObject(live));
    // A cleared pointer gives ID 0, whereas a null reference raises;
    // InstanceIDReadsAtTheCachedOffset checks the latter.
    EXPECT_EQ(0, Object::ObjectGetInstanceID(live));
    // An argument that is not an engine object compares unequal and raises nothing.
    EXPECT_FALSE(other->ObjectEquals(System::String::New("x")));
    EXPECT_TRUE(other->ObjectEquals(other));
    // The identity hash survives destruction.
    const int32_t hash = other->GetHashCode();
    other->m_CachedPtr.m_value = nullptr;
    EXPECT_EQ(hash, other->GetHashCode());
}

TEST_F(ManagedApiTest, InstanceIDReadsAtTheCachedOffset)
{
    // With -1 stored the offset counts as unknown, so the next read has to ask for it. The answer
    // is 8 bytes, which is native[2] = 1234. Storing 12 by hand moves the read to native[3] =
    // 5678, which shows that the stored value is used.
    Object::OffsetOfInstanceIDInCPlusPlusObject = -1;
    int32_t native[4] = {0, 0, 1234, 5678};
    Object* wrapper = Wrapper<DazazEngine::Component>(native);
    EXPECT_EQ(1234, Object::ObjectGetInstanceID(wrapper));
    EXPECT_EQ(8, Object::OffsetOfInstanceIDInCPlusPlusObject);
    // Asked once: the cached offset is what later reads use.
    Object::OffsetOfInstanceIDInCPlusPlusObject = 12;
    EXPECT_EQ(5678, Object::ObjectGetInstanceID(wrapper));
    // The offset is static and shared by all wrappers, so it is put back; with 12 left in place,
    // later reads would take the wrong int.
    Object::OffsetOfInstanceIDInCPlusPlusObject = 8;
    ExpectRaises<System::NullReferenceException>([] { Object::ObjectGetInstanceID(nullptr); });
}

// Follows which native call each overload ends in and which arguments are refused before any
// native call is made.
TEST_F(ManagedApiTest, InstantiationChecks)
{
    int32_t native[4] = {};
    Object* source = Wrapper<DazazEngine::Component>(native);
    Object* scriptable = Wrapper<ScriptableObject>(native);
    ExpectRaises<System::ArgumentException>([] { Object::ObjectInstantiate(nullptr); });
    // Without a parent the source is the engine's to check.
    ExpectRaises<System::NullReferenceException>(
        [] { Object::ObjectInstantiateWithParentSpace(nullptr, nullptr, false); });
    // A destroyed parent is treated as no parent: this call is recorded as CloneSingle, while the
    // live parent below gives CloneSingleWithParent.
    auto* destroyedParent = Wrapper<Transform>(nullptr);
    EXPECT_EQ(source, Object::ObjectInstantiateWithParentSpace(source, destroyedParent, true));
    EXPECT_EQ(source, Object::ObjectInstantiateWithParent(source, Wrapper<Transform>(native)));
    // A scriptable object is refused by the overload without a parent argument, yet the overload
    // with one accepts it even when that parent is null.
    ExpectRaises<System::ArgumentException>([&] { Object::ObjectInstantiateAt(scriptable, {1, 2, 3}, {0, 0, 0, 1}); });
    EXPECT_EQ(scriptable, Object::ObjectInstantiateAtWithParent(scriptable, {4, 0, 0}, {0, 0, 0, 1}, nullptr));
    // Checked before the next instantiation, which would overwrite the 4 with its own x of 5.
    EXPECT_EQ(4.0f, g_Recorded.lastFloat);
    EXPECT_EQ(source, Object::ObjectInstantiateAt(source, {5, 0, 0}, {0, 0, 0, 1}));
    // The first CloneSingle belongs to the null source that raised inside the fake, the second to
    // the destroyed parent. The two ArgumentException cases left no entry, since they were refused
    // on the managed side.
    const std::vector<std::string> expected = {"CloneSingle", "CloneSingle", "CloneSingleWithParent",
                                               "InstantiateSingle", "InstantiateSingle"};
    EXPECT_EQ(expected, g_Recorded.calls);
}

TEST_F(ManagedApiTest, MissingInternalCallRaisesEveryTimeThenResolves)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    // No engine module registers this name.
    static ro2ded::InternalCall<void(Object*, float)> missing("DazazEngine.Object::NotRegistered(System.Single)");
    // A precondition of the test: if the name were registered, the calls below would not raise.
    // The registry is asked by the bare name, while the message expected below keeps the parameter
    // list.
    ASSERT_EQ(nullptr, FindScriptingInternalCall("DazazEngine.Object::NotRegistered"));
    // Two rounds show that a failed lookup is not remembered as final. The second call raises like
    // the first, and the same object still resolves once the name is registered.
    for (int i = 0; i < 2; ++i)
        ExpectRaises<System::MissingMethodException>([] { missing(nullptr, 0.0f); },
                                                     "DazazEngine.Object::NotRegistered(System.Single)");
    // Both stand-ins go with the test, so that a repeated run starts alike.
    InternalCallStandIn registered("DazazEngine.Object::NotRegistered", &FakeDestroy);
    missing(nullptr, 1.0f);
    // The engine's Destroy is replaced before the managed member first uses it.
    InternalCallStandIn destroy("DazazEngine.Object::Destroy", &FakeDestroy);
    // The target has no native object, yet it is handed to the native call as it is; Destroy does
    // not filter out dead wrappers.
    Object* target = Wrapper<DazazEngine::Component>(nullptr);
    Object::ObjectDestroy(target);
    // Resolved once: a later registration under the name is not looked up.
    RegisterScriptingInternalCall("DazazEngine.Object::Destroy", &FakeDestroyAgain);
    Object::Destroy(target, 2.5f);
    // One entry each from the missing call after it resolved, from ObjectDestroy and from the
    // two-argument Destroy. A fresh lookup in the last step would have put DestroyAgain at the
    // end.
    const std::vector<std::string> expected = {"Destroy", "Destroy", "Destroy"};
    EXPECT_EQ(expected, g_Recorded.calls);
    EXPECT_EQ(target, g_Recorded.lastObject);
    EXPECT_EQ(2.5f, g_Recorded.lastFloat);
}

TEST_F(ManagedApiTest, FindObjectOfTypeTakesTheFirst)
{
    System::Type* type = System::Type::Of<DazazEngine::Component>();
    // An empty result gives null, while a null array, tried at the end, raises.
    g_FindResult = System::ArrayOf<Object*>::New(0);
    EXPECT_EQ(nullptr, Object::ObjectFindObjectOfType(type));
    auto* found = System::ArrayOf<Object*>::New(2);
    // Only the first slot is filled, and its wrapper has no native object. It is still returned,
    // so the search hands over the first element without testing whether it is alive.
    found->Data()[0] = Wrapper<DazazEngine::Component>(nullptr);
    g_FindResult = found;
    EXPECT_EQ(found->Data()[0], Object::ObjectFindObjectOfType(type));
    g_FindResult = nullptr;
    ExpectRaises<System::NullReferenceException>([&] { Object::ObjectFindObjectOfType(type); });
}

TEST_F(ManagedApiTest, BehaviourForwardsToTheEngine)
{
    // The script-component module implements these: a wrapper without a
    // native script component reaches it and fails there.
    auto* unbound = Wrapper<MonoBehaviour>(nullptr);
    System::String* name = System::String::New("Tick");
    // The exception is about the missing native object, so the very small repeat rate is not
    // rejected as an argument before that.
    ExpectRaises<System::NullReferenceException>([&] { unbound->InvokeRepeating(name, 1.0f, 0.00001f); });
    ExpectRaises<System::NullReferenceException>([&] { unbound->MonoBehaviourStartCoroutineByName(name); });
    ExpectRaises<System::NullReferenceException>([&] { unbound->MonoBehaviourCancelInvokeAll(); });
    ExpectRaises<System::NullReferenceException>([&] { unbound->get_useGUILayout(); });

    int32_t native[4] = {};
    auto* motion = Wrapper<DazazEngine::Motion>(native);
    const DazazEngine::Vector3 speed = motion->MotionGetAverageSpeed();
    // The fake wrote nothing, so the sum is zero only if the member started from a zeroed vector.
    EXPECT_EQ(0.0f, speed.x + speed.y + speed.z);
    // A constructor alone leaves a script component without a native object
    // and has the object class initialised.
    auto* constructed = ro2ded::New<MonoBehaviour>();
    EXPECT_FALSE(Object::ObjectToBool(constructed));
    EXPECT_EQ(2, Object::s_ClassConstructor.state.load());
}

// Runs the constructor on a wrapper that is already bound and then, if no creation call is
// registered, on one that is not. The second part depends on the lookup failing, because it
// expects that name in the exception message.
TEST_F(ManagedApiTest, ScriptableObjectConstructorCreatesOnlyUnboundObjects)
{
    // The engine binds its native object first and then runs the managed
    // constructor: the binding stays and nothing more is created.
    int32_t native[4] = {};
    auto* bound = Wrapper<ScriptableObject>(native);
    const ro2ded::MethodInfo* constructor = ro2ded::FindMethod(bound->klass, ".ctor", 0);
    ASSERT_NE(nullptr, constructor);
    // RuntimeInvoke hands a managed exception back through this pointer, so it has to be checked;
    // a failure in the constructor would otherwise go unnoticed.
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(constructor, bound, nullptr, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(static_cast<void*>(native), bound->GetCachedPtr());
    // Script code's own construction asks the engine for the native object.
    if (FindScriptingInternalCall("DazazEngine.ScriptableObject::Internal_CreateScriptableObject") == nullptr)
        ExpectRaises<System::MissingMethodException>(
            [] { ro2ded::New<ScriptableObject>(); },
            "DazazEngine.ScriptableObject::Internal_CreateScriptableObject(DazazEngine.ScriptableObject)");
}

// A state-machine behaviour is a scriptable object: the engine's bound
// wrapper keeps its native object through the base constructor.
TEST_F(ManagedApiTest, StateMachineBehaviourIsAScriptableObject)
{
    // The lookup by name must give the very same class pointer as the C++ type does; otherwise the
    // subclass test and the wrapper below would be about another class.
    RuntimeClass* behaviour = ro2ded::FindClassInOpenedImages("DazazEngine", "StateMachineBehaviour");
    ASSERT_EQ(ro2ded::ClassOf<DazazEngine::StateMachineBehaviour>(), behaviour);
    EXPECT_TRUE(ro2ded::IsSubclassOf(behaviour, ro2ded::ClassOf<ScriptableObject>()));
    int32_t native[4] = {};
    auto* bound = Wrapper<DazazEngine::StateMachineBehaviour>(native);
    const ro2ded::MethodInfo* constructor = ro2ded::FindMethod(bound->klass, ".ctor", 0);
    ASSERT_NE(nullptr, constructor);
    Ro2DedObject* exception = nullptr;
    ro2ded::RuntimeInvoke(constructor, bound, nullptr, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(static_cast<void*>(native), bound->GetCachedPtr());
}

TEST_F(ManagedApiTest, YieldInstructionsAndCoroutineStepping)
{
    g_Recorded.realtime = 10.0f;
    // The clock stands at 10, so a wait of 0 is over at once. A wait of 2 ends at 12 and is
    // already over when the clock reads exactly 12.
    auto* zero = ro2ded::New<DazazEngine::WaitForRealtimeSeconds>(0.0f);
    EXPECT_FALSE(zero->KeepWaiting());
    auto* wait = ro2ded::New<DazazEngine::WaitForRealtimeSeconds>(2.0f);
    EXPECT_TRUE(wait->KeepWaiting());
    g_Recorded.realtime = 12.0f;
    EXPECT_FALSE(wait->KeepWaiting());

    bool flag = false;
    // The lambda refers to the local flag, so both instructions see it change later. They read it
    // in opposite senses: with flag false, WaitForCondition keeps waiting and WaitWhileCondition
    // is done.
    auto* predicate = DazazEngine::Predicate::FromLambda([&flag] { return flag; });
    auto* until = ro2ded::New<DazazEngine::WaitForCondition>(predicate);
    auto* whileTrue = ro2ded::New<DazazEngine::WaitWhileCondition>(predicate);
    EXPECT_TRUE(until->KeepWaiting());
    EXPECT_FALSE(whileTrue->KeepWaiting());
    // The engine steps a polled instruction as an enumerator.
    auto* enumerator = ro2ded::AsInterface<System::Collections::IEnumerator>(until);
    // Starts at 7, which is neither outcome, so a step that wrote nothing would be noticed.
    uint8_t result = 7;
    DazazEngine::SetupCoroutine::InvokeMoveNext(enumerator, System::IntPtr{&result});
    EXPECT_EQ(1, result);
    EXPECT_EQ(nullptr, enumerator->get_Current());
    flag = true;
    DazazEngine::SetupCoroutine::InvokeMoveNext(enumerator, System::IntPtr{&result});
    EXPECT_EQ(0, result);
    // The result is written through the address, so a null address is refused with an exception.
    ExpectRaises<System::ArgumentException>(
        [&] { DazazEngine::SetupCoroutine::InvokeMoveNext(enumerator, System::IntPtr{nullptr}); });
    // The constructor accepts a null predicate; the failure comes only when the instruction is
    // polled.
    auto* nullPredicate = ro2ded::New<DazazEngine::WaitForCondition>(nullptr);
    ExpectRaises<System::NullReferenceException>([&] { nullPredicate->KeepWaiting(); });
    // The value is stored as given, without a range check. NaN differs even from itself, hence
    // isnan in place of an equality test.
    auto* nanWait = ro2ded::New<DazazEngine::WaitForSeconds>(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(nanWait->m_Seconds));
}

// A script class whose methods the engine calls by name.
struct MemberTarget : System::Object
{
    int32_t calls = 0;
    // Kept as the plain pointer, so a test can check that the argument arrived as the same object
    // and not as a copy.
    System::Object* received = nullptr;
    void Run() { ++calls; }
    void Take(System::Object* value) { received = value; }
    static void DefineClass(ro2ded::ClassBuilder<MemberTarget>& c)
    {
        // Lookup by name goes by the names given here, and the parameter count matters too: Run
        // takes none and Take takes one.
        c.Name("EngineTests.dll", "EngineTests", "MemberTarget")
            .Method("Run", &MemberTarget::Run)
            .Method("Take", &MemberTarget::Take);
    }
};

TEST_F(ManagedApiTest, InvokeMemberCallsByName)
{
    auto* target = ro2ded::New<MemberTarget>();
    DazazEngine::SetupCoroutine::InvokeMember(target, System::String::New("Run"), nullptr);
    EXPECT_EQ(1, target->calls);
    System::String* argument = System::String::New("payload");
    DazazEngine::SetupCoroutine::InvokeMember(target, System::String::New("Take"), argument);
    EXPECT_EQ(argument, target->received);
    // A null argument means a call without arguments, not a null passed on. The lookup is then for
    // a Take with no parameters, and there is none.
    ExpectRaises<System::MissingMethodException>(
        [&] { DazazEngine::SetupCoroutine::InvokeMember(target, System::String::New("Take"), nullptr); });
    ExpectRaises<System::NullReferenceException>(
        [] { DazazEngine::SetupCoroutine::InvokeMember(nullptr, System::String::New("Run"), nullptr); });
}

TEST_F(ManagedApiTest, UnhandledExceptionsReachTheEngine)
{
    DazazEngine::UnhandledExceptionHandler::RegisterUECatcher();
    auto* inner = ro2ded::New<System::InvalidOperationException>(System::String::New("innermost"));
    auto* middle = ro2ded::New<System::SystemException>(System::String::New("middle"), inner);
    auto* outer = ro2ded::New<System::Exception>(System::String::New("outer"), middle);
    try
    {
        // Raised and caught once so that the exception carries a stack trace; the test below
        // expects the third text not to be null.
        ro2ded::Raise(outer);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    // One entry per exception of the chain, outermost first, through the
    // engine logger; a disabled logger silences the chain, and the engine is
    // told all the same.
    std::vector<std::string> logged;
    // The sink refers to a local vector, so it must be cleared before the test returns.
    EngineExceptionSink() = [&logged](System::Exception* e) { logged.push_back(e->get_Message()->ToUtf8()); };
    System::AppDomain::get_CurrentDomain()->RaiseUnhandledException(outer, true);
    EXPECT_EQ((std::vector<std::string>{"outer", "middle", "innermost"}), logged);
    // Three exceptions are logged but the engine is told once, with the type and message of the
    // outermost.
    ASSERT_EQ(1u, g_Recorded.calls.size());
    EXPECT_EQ("System.Exception", g_Recorded.texts[0]);
    EXPECT_EQ("outer", g_Recorded.texts[1]);
    EXPECT_FALSE(g_Recorded.textsNull[2]);
    logged.clear();
    g_Recorded.calls.clear();
    // The logger is shared with other tests, so it is switched on again right after the one call
    // that needs it silent.
    DazazEngine::Debug::DebugGetLogger()->set_logEnabled(false);
    System::AppDomain::get_CurrentDomain()->RaiseUnhandledException(outer, true);
    DazazEngine::Debug::DebugGetLogger()->set_logEnabled(true);
    EngineExceptionSink() = nullptr;
    EXPECT_EQ(std::vector<std::string>{}, logged);
    EXPECT_EQ(1u, g_Recorded.calls.size());
    // Anything else thrown reaches the engine as three nulls.
    System::AppDomain::get_CurrentDomain()->RaiseUnhandledException(System::String::New("not an exception"), true);
    EXPECT_TRUE(g_Recorded.textsNull[0] && g_Recorded.textsNull[1] && g_Recorded.textsNull[2]);
    // The domain outlives the test. A handler left on it would still run for unhandled exceptions
    // raised by later tests.
    System::AppDomain::get_CurrentDomain()->remove_UnhandledException(
        DazazEngine::UnhandledExceptionHandler::s_Handler);
}

// A managed thread whose body lets an exception escape: the runtime raises
// the domain's event on that thread, the engine's catcher logs the chain and
// tells the engine, and the thread ends.
TEST_F(ManagedApiTest, AnExceptionEscapingAManagedThreadReachesTheEngine)
{
    DazazEngine::UnhandledExceptionHandler::RegisterUECatcher();
    std::vector<std::string> logged;
    EngineExceptionSink() = [&logged](System::Exception* e) { logged.push_back(e->get_Message()->ToUtf8()); };
    auto* thread = ro2ded::New<System::Threading::Thread>(System::Threading::ThreadStart::FromLambda(
        []
        {
            auto* inner = ro2ded::New<System::InvalidOperationException>(System::String::New("socket gone"));
            ro2ded::Raise(ro2ded::New<System::Exception>(System::String::New("receive failed"), inner));
        }));
    thread->Start();
    // The thread fills logged and g_Recorded without a lock. Join has to come before they are read
    // and before the sink is cleared.
    thread->Join();
    EngineExceptionSink() = nullptr;
    System::AppDomain::get_CurrentDomain()->remove_UnhandledException(
        DazazEngine::UnhandledExceptionHandler::s_Handler);
    EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_EQ((std::vector<std::string>{"receive failed", "socket gone"}), logged);
    ASSERT_EQ(1u, g_Recorded.calls.size());
    EXPECT_EQ("System.Exception", g_Recorded.texts[0]);
    EXPECT_EQ("receive failed", g_Recorded.texts[1]);
}

TEST_F(ManagedApiTest, EngineExceptionsCarryTheResultCode)
{
    // The top bit is set, so the signed value is negative: 2147500035 - 4294967296 = -2147467261.
    const int32_t code = static_cast<int32_t>(0x80004003u);
    EXPECT_EQ(-2147467261, code);
    EXPECT_EQ(code, ro2ded::New<DazazEngine::DazazException>()->get_HResult());
    EXPECT_EQ(code, ro2ded::New<DazazEngine::DazazException>(System::String::New("m"))->get_HResult());
    EXPECT_EQ(code, ro2ded::New<DazazEngine::EngineRuntimeException>()->get_HResult());
    EXPECT_EQ(code, ro2ded::New<DazazEngine::EngineRuntimeException>(System::String::New("m"), nullptr)->get_HResult());
    try
    {
        ro2ded::RaiseDazazEngineException("raised by the engine");
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_EQ(code, e.GetException()->get_HResult());
    }
}

TEST_F(ManagedApiTest, TrackedReferencesCompareByAddress)
{
    auto make = [](uintptr_t address)
    {
        auto* r = ro2ded::New<TrackedReference>();
        // The addresses are only compared and never followed, so made-up values will do; 0 plays
        // the part of a record that is gone.
        r->m_Ptr.m_value = reinterpret_cast<void*>(address);
        return r;
    };
    TrackedReference *gone = make(0), *a = make(0x1000), *sameRecord = make(0x1000), *b = make(0x2000);
    EXPECT_TRUE(TrackedReference::TrackedReferenceOpEquality(nullptr, nullptr));
    EXPECT_TRUE(TrackedReference::TrackedReferenceOpEquality(gone, nullptr));
    EXPECT_TRUE(TrackedReference::TrackedReferenceOpEquality(nullptr, gone));
    // Two separate managed objects are equal when they hold the same address, and a reference with
    // address 0 equals null from either side.
    EXPECT_TRUE(TrackedReference::TrackedReferenceOpEquality(a, sameRecord));
    EXPECT_TRUE(TrackedReference::TrackedReferenceOpInequality(a, b));
    EXPECT_FALSE(TrackedReference::TrackedReferenceToBool(gone));
    EXPECT_TRUE(TrackedReference::TrackedReferenceToBool(a));
    EXPECT_TRUE(a->Equals(sameRecord));
    EXPECT_FALSE(a->Equals(System::String::New("x")));
    // The hash is the address itself, so references that compare equal also hash alike.
    EXPECT_EQ(0x1000, a->GetHashCode());
}

TEST_F(ManagedApiTest, SupportTypes)
{
    auto* stack = ro2ded::New<DazazEngine::ObjectStack>();
    EXPECT_EQ(0, stack->get_Count());
    System::String *first = System::String::New("1"), *second = System::String::New("2");
    stack->Push(first);
    stack->Push(second);
    EXPECT_EQ(second, stack->Pop());
    EXPECT_EQ(first, stack->Pop());

    auto* target = ro2ded::New<MemberTarget>();
    const ro2ded::MethodInfo* run = ro2ded::FindMethod(target->klass, "Run", 0);
    // Builds a delegate from a method found by name. Asking it for its method must give the same
    // MethodInfo back, and invoking it must reach the bound target.
    System::Delegate* bound = DazazEngine::DelegateReflection::DelegateReflectionCreateBound(
        run, System::Type::Of<System::Action<>>(), target);
    EXPECT_EQ(run, DazazEngine::DelegateReflection::DelegateReflectionGetMethod(bound));
    static_cast<System::Action<>*>(bound)->Invoke();
    EXPECT_EQ(1, target->calls);

    auto* byRule = ro2ded::New<DazazEngine::ReturnTypeRuleAttribute>(DazazEngine::ReturnTypeRule::SameAsFirstArgument);
    EXPECT_EQ(u"SameAsFirstArgument", byRule->ToString()->View());
    EXPECT_EQ(nullptr,
              reinterpret_cast<void*>(DazazEngine::DazazEventQueueSystem::EventQueueGetGlobalEventQueue().m_value));

    // The low bit decides: 3 has it set and 2 does not. As 2 is not zero, a test for any flag at
    // all would give the wrong answer.
    DazazEngine::WebCamDevice device{nullptr, 3};
    EXPECT_TRUE(device.WebCamDeviceIsFrontFacing());
    device.m_Flags = 2;
    EXPECT_FALSE(device.WebCamDeviceIsFrontFacing());
    DazazEngine::WebCamDevice::Native native{};
    DazazEngine::WebCamDevice::WebCamDeviceToNative(device, native);
    EXPECT_EQ(nullptr, native.name);
    // The name starts as "x" so that the test can see the null from the native side overwrite it.
    DazazEngine::WebCamDevice back{System::String::New("x"), 0};
    DazazEngine::WebCamDevice::WebCamDeviceFromNative(native, back);
    EXPECT_EQ(nullptr, back.m_Name);
    device.m_Name = System::String::New("front camera");
    DazazEngine::WebCamDevice::WebCamDeviceToNative(device, native);
    EXPECT_STREQ("front camera", native.name);
    // Each conversion that fills the native name is to be followed by this cleanup, which also
    // leaves the pointer null.
    DazazEngine::WebCamDevice::WebCamDeviceNativeCleanup(native);
    EXPECT_EQ(nullptr, native.name);

    // The same payload name must give two different IDs, so the part in front of it has to change
    // from call to call. The ending "-Payload" is 8 characters long, which is the length cut off
    // below.
    System::String* id1 = DazazEngine::DazazEventQueueSystem::EventQueueMakePayloadId(System::String::New("Payload"));
    System::String* id2 = DazazEngine::DazazEventQueueSystem::EventQueueMakePayloadId(System::String::New("Payload"));
    EXPECT_FALSE(System::String::Equals(id1, id2));
    const std::string text = id1->ToUtf8();
    EXPECT_EQ("-Payload", text.substr(text.size() - 8));
}
} // namespace ManagedApiTestsDetail
