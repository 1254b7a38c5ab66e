// The script binding's placeholders: their shapes exist as listed, and no
// member does any work beyond the one stored property.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace script_stubs_tests
{
using ro2ded::MethodInfo;

// One member reduced to what the tests compare: whether it is a constructor, how many arguments it
// takes and whether it returns anything. Names and argument types are left out, so two members
// with the same shape can trade places unnoticed.
struct Shape
{
    bool constructor;
    int arguments;
    bool result;
};

// Declared members in order, as the binding's callers see them.
std::vector<Shape> ShapesOf(const RuntimeClass* klass)
{
    std::vector<Shape> shapes;
    // A null returnType marks a member without a result, which is why constructors are expected
    // with result false.
    for (const MethodInfo* m : klass->methods)
        shapes.push_back({(m->flags & ro2ded::kMethodConstructor) != 0, m->parameterCount, m->returnType != nullptr});
    return shapes;
}

void ExpectShapes(const RuntimeClass* klass, const std::vector<Shape>& expected)
{
    const std::vector<Shape> shapes = ShapesOf(klass);
    // The assert leaves this helper when the counts differ, so the loop below cannot index past
    // the shorter list. The calling test goes on.
    ASSERT_EQ(expected.size(), shapes.size()) << klass->name;
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        // Members are numbered from 1 in the failure text, so "member 4" is the fourth entry of
        // the expected list.
        SCOPED_TRACE(std::string(klass->name) + " member " + std::to_string(i + 1));
        EXPECT_EQ(expected[i].constructor, shapes[i].constructor);
        EXPECT_EQ(expected[i].arguments, shapes[i].arguments);
        EXPECT_EQ(expected[i].result, shapes[i].result);
    }
}

// Shorthand that keeps the expected lists readable: C0 and C1 are constructors with no and one
// argument, and M(2, false) is a method with two arguments and no result.
const Shape C0{true, 0, false}, C1{true, 1, false};
Shape M(int arguments, bool result)
{
    return {false, arguments, result};
}

// Calls every non-constructor member with a live argument in each place and
// expects null back from those with a result.
void ExpectEveryMemberAnswersNull(RuntimeClass* klass, System::Object* self)
{
    System::Object* argument = System::String::New("argument");
    for (const MethodInfo* m : klass->methods)
    {
        // The property accessors are skipped because they do keep state: set_Value would store the
        // argument and get_Value could then hand it back, which is not null.
        if ((m->flags & ro2ded::kMethodConstructor) != 0 || std::string(m->name) == "get_Value" ||
            std::string(m->name) == "set_Value")
            continue;
        SCOPED_TRACE(m->name);
        // The vector is sized from the member's own parameter count, so a member without
        // parameters gets an empty list.
        std::vector<Ro2DedObject*> args(m->parameterCount, reinterpret_cast<Ro2DedObject*>(argument));
        Ro2DedObject* exception = nullptr;
        Ro2DedObject* result = ro2ded::RuntimeInvoke(m, reinterpret_cast<Ro2DedObject*>(self), args.data(), &exception);
        EXPECT_EQ(nullptr, exception);
        // Members without a result are held to null as well, so one check serves both kinds.
        EXPECT_EQ(nullptr, result);
    }
}

TEST(ScriptStubs, StoredValueStubHasItsMembersAndDoesNothingElse)
{
    RuntimeClass* klass = ro2ded::ClassOf<GameGenericInstances::ObjectScriptStub>();
    // The list is matched by position and has 37 entries, three constructors and then 34 methods.
    // Adding, removing or moving a member means changing the same place here.
    ExpectShapes(klass,
                 {C0,          C1,          C1,          M(1, true),  M(1, true), M(1, true), M(1, true),  M(2, false),
                  M(1, false), M(1, false), M(0, true),  M(1, true),  M(1, true), M(3, true), M(2, true),  M(1, true),
                  M(1, true),  M(1, false), M(1, false), M(1, false), M(0, true), M(0, true), M(0, true),  M(1, true),
                  M(1, true),  M(0, true),  M(0, true),  M(0, true),  M(1, true), M(0, true), M(1, false), M(1, false),
                  M(0, true),  M(2, true),  M(1, true),  M(2, true),  M(1, true)});
    auto* stub = ro2ded::New<GameGenericInstances::ObjectScriptStub>();
    // The sweep comes before the first get_Value, so the null read next also shows that none of
    // the members called wrote to the stored property.
    ExpectEveryMemberAnswersNull(klass, stub);
    EXPECT_EQ(nullptr, stub->get_Value());
    System::Object* kept = System::String::New("kept");
    stub->set_Value(kept);
    EXPECT_EQ(kept, stub->get_Value());
    // A fresh object of the derived stub starts empty although another stub already holds a value,
    // so the property is not shared between instances.
    EXPECT_EQ(nullptr, ro2ded::New<ScriptExportStub>()->get_Value());
}

TEST(ScriptStubs, ExportStubsShareTheirSevenMembersAndTheirBase)
{
    for (RuntimeClass* klass : {ro2ded::ClassOf<GameGenericInstances::ObjectScriptObjectStub>(),
                                ro2ded::ClassOf<GameGenericInstances::ObjectPairScriptObjectStub>()})
    {
        ExpectShapes(klass, {C0, M(1, true), M(1, true), M(2, false), M(0, true), M(0, true), M(2, false)});
        // Class descriptors are compared by address, so both stubs must point at the very same
        // parent and not at an equal one.
        EXPECT_EQ(ro2ded::ClassOf<ScriptPlaceholderBase>(), klass->parent);
    }
    auto* stub = ro2ded::New<GameGenericInstances::ObjectPairScriptObjectStub>();
    ExpectEveryMemberAnswersNull(ro2ded::ClassOf<GameGenericInstances::ObjectPairScriptObjectStub>(), stub);
}

TEST(ScriptStubs, ClosedByTypeNamesAndTheGenericTestIsFalse)
{
    // The number after the backquote is the count of type arguments, and the bracketed list closes
    // the type. The lookup by text must reach the same descriptor as the C++ type.
    EXPECT_EQ(ro2ded::ClassOf<GameGenericInstances::ObjectScriptStub>(),
              ro2ded::GetClassByTypeName("ScriptStub`1[System.Object], Assembly-CSharp"));
    EXPECT_EQ(ro2ded::ClassOf<GameGenericInstances::ObjectPairScriptObjectStub>(),
              ro2ded::GetClassByTypeName("ScriptObjectStub`2[System.Object,System.Object], Assembly-CSharp"));
    EXPECT_EQ(ro2ded::ClassOf<GameGenericInstances::ObjectScriptStub>(), ro2ded::ClassOf<ScriptExportStub>()->parent);
    EXPECT_TRUE(
        ro2ded::IsInstance(ro2ded::New<ScriptExportStub>(), ro2ded::ClassOf<GameGenericInstances::ObjectScriptStub>()));

    const MethodInfo* test = nullptr;
    // The loop looks for the open generic method, which carries the list of closed instances; the
    // name alone is not enough to select it.
    for (const MethodInfo* m : ro2ded::ClassOf<ScriptStubs>()->methods)
        if (m->IsGenericDefinition() && std::string(m->name) == "ScriptStubTest")
            test = m;
    ASSERT_NE(nullptr, test);
    EXPECT_TRUE(test->IsStatic());
    ASSERT_NE(nullptr, test->generic);
    ASSERT_FALSE(test->generic->instances.empty());
    Ro2DedObject* args[] = {reinterpret_cast<Ro2DedObject*>(System::String::New("x"))};
    Ro2DedObject* exception = nullptr;
    // The call goes to the first closed instance and not to the definition. The method is static,
    // so there is no object to pass.
    Ro2DedObject* result = ro2ded::RuntimeInvoke(test->generic->instances.front(), nullptr, args, &exception);
    ASSERT_EQ(nullptr, exception);
    // Unlike the placeholders above, this method returns a real boxed bool. The box must exist,
    // and the value inside it is what has to be false.
    ASSERT_NE(nullptr, result);
    EXPECT_FALSE(*static_cast<bool*>(ro2ded::UnboxExact(result, ro2ded::ClassOf<bool>())));
}
} // namespace script_stubs_tests
