// The managed animator over its internal calls: the properties the component
// keeps reach the native animator, and a destroyed animator raises.
#include <gtest/gtest.h>

#include "Runtime/Animation/Animator.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animator.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/ManagedRaise.h"

namespace AnimatorComponentBindingsTests
{
class AnimatorComponentBindingsTest : public EngineWorldTest
{
};

TEST_F(AnimatorComponentBindingsTest, TheCullingModeAndTheBoundPlayablesReachTheNativeAnimator)
{
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(0, managed->get_cullingMode());
    managed->set_cullingMode(2);
    EXPECT_EQ(2, animator->GetCullingMode());
    EXPECT_EQ(2, managed->get_cullingMode());
    EXPECT_FALSE(managed->get_hasBoundPlayables());

    Object::Delete(animator);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { managed->get_cullingMode(); }).className);
}
} // namespace AnimatorComponentBindingsTests
