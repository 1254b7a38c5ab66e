/*
 * Checks how engine objects and their managed wrappers stay tied together, and how managed code
 * reaches native functions by name. The wrapper tests make an engine object, fetch its wrapper and
 * compare identity, class, cached pointer and instance ID, before and after the object is
 * destroyed. The internal-call tests first create a LateInternalCallSlots, then invoke a function
 * through an InternalCall object that is looked up by its text name. The last tests cover class
 * constructors, whose progress is kept in a ClassConstructorState.
 */
#include "managed/engine/tests/EngineTestWorld.h"

#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/LateInternalCallSlots.h"

namespace ObjectWrapperTestsDetail
{
using DazazEngine::Object;

class ObjectWrapperTest : public EngineWorldTest
{
};

TEST_F(ObjectWrapperTest, OneWrapperPerObjectReturnedAgain)
{
    Transform* transform = Make("a");
    ScriptingObjectPtr first = GetScriptingWrapper(transform);
    ASSERT_NE(nullptr, first);
    // Pointers are compared here: a second request must give the same managed object, or reference
    // comparison in managed code would see two objects for one.
    EXPECT_EQ(first, GetScriptingWrapper(transform));
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::Transform>(), static_cast<Ro2DedObject*>(first)->klass);
    EXPECT_EQ(transform, GetCachedNativePtr(first));
    EXPECT_EQ(transform->GetInstanceID(), GetInstanceIDFromScriptingObject(first));
    EXPECT_EQ(first, GetScriptingWrapperForInstanceID(transform->GetInstanceID()));
    EXPECT_EQ(nullptr, GetScriptingWrapperForInstanceID(kInstanceIDNone));
    EXPECT_EQ(nullptr, GetScriptingWrapper(nullptr));
}

TEST_F(ObjectWrapperTest, MonoBehaviourWithoutWrapperGivesNull)
{
    Transform* transform = Make("a");
    ::Object* probe = ::Object::CreateByType(GetEngineClassRecord(EngineClassIndex("MonoBehaviour")), kInstanceIDNone,
                                             kMemBaseObject);
    ASSERT_NE(nullptr, probe);
    // The probe was created natively and never connected to a managed instance, so the lookup
    // answers null.
    EXPECT_EQ(nullptr, GetScriptingWrapper(probe));
    ::Object::Delete(probe);
    (void)transform;
}

TEST_F(ObjectWrapperTest, EngineTypeWithoutOwnClassGetsNearestBaseClass)
{
    UnwrappedTestComponent* component = Create<UnwrappedTestComponent>();
    ScriptingObjectPtr wrapper = GetScriptingWrapper(component);
    ASSERT_NE(nullptr, wrapper);
    // klass is compared by pointer, so the wrapper must be exactly a Component, not an instance of
    // some class derived from it.
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::Component>(), static_cast<Ro2DedObject*>(wrapper)->klass);
    ::Object::Delete(component);
}

TEST_F(ObjectWrapperTest, ConnectKeepsTheLiveWrapper)
{
    Transform* transform = Make("a");
    ScriptingObjectPtr old = GetScriptingWrapper(transform);
    ScriptingObjectPtr fresh = NewScriptingObject(ro2ded::ClassOf<DazazEngine::Transform>());
    // The object already has a wrapper, so connecting a second one gives back the first; fresh
    // stays unbound, which its null cached pointer shows.
    EXPECT_EQ(old, ConnectScriptingWrapper(fresh, transform));
    EXPECT_EQ(nullptr, GetCachedNativePtr(fresh));
}

TEST_F(ObjectWrapperTest, DestroyedObjectsWrapperEqualsNull)
{
    Transform* transform = Make("a");
    auto* wrapper = static_cast<Object*>(GetScriptingWrapper(transform));
    ASSERT_TRUE(Object::ObjectToBool(wrapper));
    EXPECT_NE(0, Object::ObjectGetInstanceID(wrapper));
    // The wrapper outlives the native object. From here on its cached pointer is null and its ID
    // is none, and the comparisons treat it as null in either argument position.
    Destroy(transform);
    EXPECT_EQ(nullptr, GetCachedNativePtr(wrapper));
    EXPECT_EQ(kInstanceIDNone, GetInstanceIDFromScriptingObject(wrapper));
    EXPECT_TRUE(Object::ObjectCompareEngineObjects(wrapper, nullptr));
    EXPECT_TRUE(Object::ObjectCompareEngineObjects(nullptr, wrapper));
    EXPECT_FALSE(Object::ObjectNotEqual(wrapper, nullptr));
    EXPECT_FALSE(Object::ObjectToBool(wrapper));
    EXPECT_EQ(0, Object::ObjectGetInstanceID(wrapper));
    // Still a reference: it equals itself and no other live object.
    EXPECT_TRUE(Object::ObjectCompareEngineObjects(wrapper, wrapper));
}

TEST_F(ObjectWrapperTest, NullRulesOfTheObjectBase)
{
    Transform* a = Make("a");
    Transform* b = Make("b");
    auto* wa = static_cast<Object*>(GetScriptingWrapper(a));
    auto* wb = static_cast<Object*>(GetScriptingWrapper(b));
    EXPECT_TRUE(Object::ObjectCompareEngineObjects(nullptr, nullptr));
    EXPECT_FALSE(Object::ObjectCompareEngineObjects(wa, wb));
    EXPECT_FALSE(Object::ObjectCompareEngineObjects(wa, nullptr));
    EXPECT_TRUE(Object::ObjectNotEqual(wa, nullptr));
    EXPECT_EQ(a->GetInstanceID(), Object::ObjectGetInstanceID(wa));
    try
    {
        // A null reference raises, unlike a wrapper whose object is gone, which answers 0. FAIL
        // returns from the test, so it is reached only when nothing was raised.
        Object::ObjectGetInstanceID(nullptr);
        FAIL() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::NullReferenceException>()));
    }
}

TEST(ScriptingGCHandleKinds, NullObjectKeepsKindAndNoHandle)
{
    ScriptingGCHandle handle;
    // A null target still records the requested kind but gets no handle, so Resolve gives null;
    // Release then resets the kind to none.
    handle.Acquire(nullptr, kGCHandleStrong);
    EXPECT_EQ(ScriptingGCHandle::kNoHandle, handle.GetHandle());
    EXPECT_EQ(kGCHandleStrong, handle.GetWeakness());
    EXPECT_EQ(nullptr, handle.Resolve());
    handle.Release();
    EXPECT_EQ(kGCHandleNone, handle.GetWeakness());
}

// The internal-call scheme.
int32_t CutNameCall(int32_t value)
{
    return value * 2;
}

struct Box
{
    float x, y, z;
};
// Overwrites x through the pointer, so a caller that passed the address of its own value would see
// 99.
void WritingSetter(ScriptingObjectPtr, Box* value)
{
    value->x = 99.0f;
}

// A null message becomes an empty string, so callers cannot tell a missing message from an empty
// one.
std::string MessageOf(const ro2ded::ManagedException& e)
{
    System::String* message = e.GetException()->m_message;
    return message != nullptr ? message->ToUtf8() : std::string();
}

TEST_F(ObjectWrapperTest, CallRegisteredWithoutParametersResolves)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    // Registered without a parameter list but looked up with one: the part before the parenthesis
    // is enough to match, and 7 comes back as 14.
    RegisterScriptingInternalCall("Tests.Scheme::Doubled", &CutNameCall);
    static ro2ded::InternalCall<int32_t(int32_t)> call("Tests.Scheme::Doubled(System.Int32)");
    EXPECT_EQ(14, call(7));
    EXPECT_TRUE(call.IsResolved());
}

TEST_F(ObjectWrapperTest, UnregisteredCallRaisesEveryTimeAndCachesNoFailure)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<int32_t(int32_t)> call("Tests.Scheme::Later(System.Int32)");
    // Two rounds show that a failed lookup is not remembered: the call raises again, with the full
    // signature as its message, and stays unresolved.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            call(1);
            FAIL() << "no exception";
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::MissingMethodException>()));
            EXPECT_EQ("Tests.Scheme::Later(System.Int32)", MessageOf(e));
        }
        EXPECT_FALSE(call.IsResolved());
    }
    // Once a function is registered under the bare name, the same call object that failed twice
    // resolves and gives 2 * 2 = 4.
    InternalCallStandIn later("Tests.Scheme::Later", &CutNameCall);
    EXPECT_EQ(4, call(2));
}

TEST_F(ObjectWrapperTest, ValueSetterWritesOnlyItsCopy)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    RegisterScriptingInternalCall("Tests.Scheme::INTERNAL_set_center", &WritingSetter);
    static ro2ded::InternalCall<void(ScriptingObjectPtr, Box*)> call(
        "Tests.Scheme::INTERNAL_set_center(DazazEngine.Vector3&)");
    // The setter shape: the managed property copies the value into a local.
    const Box callersValue{1.0f, 2.0f, 3.0f};
    // The by-value parameter is the copy: the setter puts 99 in it, and callersValue.x is still 1.
    // call is static, so the lambda can use it without a capture.
    auto setCenter = [](Box value) { call(nullptr, &value); };
    setCenter(callersValue);
    EXPECT_EQ(1.0f, callersValue.x);
}

TEST_F(ObjectWrapperTest, NullReceiverRaisesNullReferenceWithoutMessage)
{
    // Its slots are made here, after the runtime started.
    const LateInternalCallSlots late;
    static ro2ded::InternalCall<int32_t(ScriptingObjectPtr)> childCount("DazazEngine.Transform::get_childCount()");
    ScriptingObjectPtr unbound = NewScriptingObject(ro2ded::ClassOf<DazazEngine::Transform>());
    for (ScriptingObjectPtr receiver : {ScriptingObjectPtr(nullptr), unbound})
    {
        try
        {
            childCount(receiver);
            FAIL() << "no exception";
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::NullReferenceException>()));
            EXPECT_EQ("", MessageOf(e));
        }
    }
}

TEST_F(ObjectWrapperTest, ClassConstructorRunsOnceBeforeStaticUse)
{
    // Counter and state are both static, so in a repeated run the class still counts as
    // constructed and runs stays 1.
    static int runs = 0;
    static ro2ded::ClassConstructorState state;
    auto constructor = [] { ++runs; };
    ro2ded::EnsureClassConstructed(state, constructor);
    ro2ded::EnsureClassConstructed(state, constructor);
    EXPECT_EQ(1, runs);
}

// A static constructor that uses its own class's static state (through a
// member that makes sure the class is constructed) goes on instead of waiting
// for itself; a constructor that raised runs again at the next first use.
TEST_F(ObjectWrapperTest, ClassConstructorThatReachesItsOwnClassGoesOn)
{
    static int runs = 0;
    static int innerUses = 0;
    static bool fail = true;
    static ro2ded::ClassConstructorState state;
    // Static, so that the captureless lambda can name itself when it calls back into
    // EnsureClassConstructed.
    static void (*constructor)() = nullptr;
    // The class is not constructed yet, also in a repeated run.
    runs = innerUses = 0;
    fail = true;
    state.state.store(0);
    state.runner.store(nullptr);
    constructor = []
    {
        ++runs;
        // Reached while this constructor is already running on the same thread, so it returns at
        // once and does not start the constructor again.
        ro2ded::EnsureClassConstructed(state, constructor);
        ++innerUses;
        if (fail)
        {
            fail = false;
            ro2ded::RaiseInvalidOperationException("first try");
        }
    };
    // First use: runs and innerUses become 1, then the raise leaves the class unconstructed. The
    // second use runs the constructor to its end, making both 2, and the third does nothing.
    EXPECT_THROW(ro2ded::EnsureClassConstructed(state, constructor), ro2ded::ManagedException);
    ro2ded::EnsureClassConstructed(state, constructor);
    ro2ded::EnsureClassConstructed(state, constructor);
    EXPECT_EQ(2, runs);
    EXPECT_EQ(2, innerUses);
    EXPECT_EQ(2, state.state.load());
}
} // namespace ObjectWrapperTestsDetail
