/*
 * Managed script classes are declared here with chosen attributes, and AttributeHelperEngine is
 * asked what it finds on them. The classes form two shapes: Plain and DirectRequire sit directly
 * under MonoBehaviour, while LevelTwo reaches it through LevelOne, so a test can tell a class's
 * own attributes from inherited ones. Each DefineClass hands its attributes to the class builder,
 * some through the factory functions RequireTransform and OrderFive. The tests then look the
 * classes up through System::Type::Of and compare the answers.
 */
#include "managed/engine/AttributeHelperEngine.h"

#include "managed/engine/Component.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace attribute_helper_engine_tests
{
using namespace DazazEngine;
constexpr const char* kImage = "AttributeTests.dll";

// Passes a single type to the attribute, so any further slots in a result made from it can only be
// null.
Ro2DedObject* RequireTransform()
{
    return ro2ded::New<RequiredComponentsAttribute>(System::Type::Of<DazazEngine::Transform>());
}
Ro2DedObject* OrderFive()
{
    return ro2ded::New<DefaultExecutionOrder>(5);
}

struct Plain : MonoBehaviour
{
    // No attributes at all, which makes this the baseline for the answers given when nothing is
    // found.
    static void DefineClass(ro2ded::ClassBuilder<Plain>& c) { c.Name(kImage, "", "Plain").Parent<MonoBehaviour>(); }
};
struct DirectRequire : MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<DirectRequire>& c)
    {
        c.Name(kImage, "", "DirectRequire")
            .Parent<MonoBehaviour>()
            .Attribute<RequiredComponentsAttribute>(&RequireTransform);
    }
};
struct LevelOne : MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<LevelOne>& c)
    {
        c.Name(kImage, "", "LevelOne")
            .Parent<MonoBehaviour>()
            .Attribute<DisallowMultipleInclusionAttribute>()
            .Attribute<DefaultExecutionOrder>(&OrderFive);
    }
};
// Repeats the disallowing attribute that LevelOne already carries, so a search up the chain meets
// two candidates and the test can see which one is kept.
struct LevelTwo : LevelOne
{
    static void DefineClass(ro2ded::ClassBuilder<LevelTwo>& c)
    {
        c.Name(kImage, "", "LevelTwo")
            .Parent<LevelOne>()
            .Attribute<RequiredComponentsAttribute>(&RequireTransform)
            .Attribute<DisallowMultipleInclusionAttribute>()
            .Attribute<EditorScriptAttribute>();
    }
};

class AttributeHelperEngineTest : public EngineWorldTest
{
};

TEST_F(AttributeHelperEngineTest, RequiredComponentsKeepNullsOnlyDirectlyUnderTheStopClass)
{
    System::ArrayOf<System::Type*>* direct =
        AttributeHelperEngine::GetRequiredComponents(System::Type::Of<DirectRequire>());
    ASSERT_NE(nullptr, direct);
    // One required type still gives three entries, so a caller walking this array has to expect
    // null in the last two.
    ASSERT_EQ(3, direct->get_Length());
    EXPECT_EQ(System::Type::Of<DazazEngine::Transform>(), direct->At(0));
    EXPECT_EQ(nullptr, direct->At(1));
    EXPECT_EQ(nullptr, direct->At(2));

    System::ArrayOf<System::Type*>* deeper = AttributeHelperEngine::GetRequiredComponents(System::Type::Of<LevelTwo>());
    ASSERT_NE(nullptr, deeper);
    // The same attribute gives a packed array here, because LevelTwo has LevelOne between itself
    // and MonoBehaviour.
    ASSERT_EQ(1, deeper->get_Length());
    EXPECT_EQ(System::Type::Of<DazazEngine::Transform>(), deeper->At(0));
}

TEST_F(AttributeHelperEngineTest, NearestDisallowingClassToTheStopClassWins)
{
    EXPECT_EQ(System::Type::Of<LevelOne>(),
              AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type::Of<LevelTwo>()));
}

TEST_F(AttributeHelperEngineTest, EditorScriptAndInheritedOrder)
{
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(System::Type::Of<LevelTwo>()));
    // The editor attribute sits on the derived class only, and asking about the base must not pick
    // it up.
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(System::Type::Of<LevelOne>()));
    EXPECT_EQ(5, AttributeHelperEngine::GetDefaultExecutionOrderFor(System::Type::Of<LevelTwo>()));
    // The attribute itself, found on the base class.
    DefaultExecutionOrder* order =
        AttributeHelperEngine::GetAttributeOfType<DefaultExecutionOrder>(System::Type::Of<LevelTwo>());
    ASSERT_NE(nullptr, order);
    EXPECT_EQ(5, order->m_Order);
    EXPECT_EQ(nullptr, AttributeHelperEngine::GetAttributeOfType<DefaultExecutionOrder>(System::Type::Of<Plain>()));
    EXPECT_THROW(AttributeHelperEngine::GetAttributeOfType<DefaultExecutionOrder>(nullptr), ro2ded::ManagedException);
}

TEST_F(AttributeHelperEngineTest, ClassWithoutAttributes)
{
    System::Type* plain = System::Type::Of<Plain>();
    EXPECT_EQ(nullptr, AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(plain));
    EXPECT_EQ(nullptr, AttributeHelperEngine::GetRequiredComponents(plain));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(plain));
    // Zero is the order reported when no class in the chain sets one.
    EXPECT_EQ(0, AttributeHelperEngine::GetDefaultExecutionOrderFor(plain));
    // A null type is answered with false here, whereas the execution order query below raises a
    // managed exception for it.
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(nullptr));
    EXPECT_THROW(AttributeHelperEngine::GetDefaultExecutionOrderFor(nullptr), ro2ded::ManagedException);
}
} // namespace attribute_helper_engine_tests
