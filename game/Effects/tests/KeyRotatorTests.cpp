// The key rotator turns its object once per press of A or D and, when it
// propagates, moves the stored points of the trails among its children by
// the same turn.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "game/Effects/KeyRotator.h"
#include "game/Effects/TrailEmitters.h"
#include "game/Effects/tests/EffectsOnMesa.h"
#include "game/Utilities/KeyDrivenComponents.h"
#include "managed/engine/Transform.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptWorldTest.h"

namespace key_rotator_tests
{
using DazazEngine::Vector3;

class KeyRotatorTest : public ScriptWorldTest<kEffectsTestsRuntime>
{
protected:
    void SetUp() override
    {
        ScriptWorldTest::SetUp();
        m_Input = CreateObject<InputManager>();
        m_Input->Reset();
        SetManagerPtrInContext(kInputManager, m_Input);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kInputManager, nullptr);
        ::Object::Delete(m_Input);
        ScriptWorldTest::TearDown();
    }
    // A key pressed in this frame (down), or the next frame with it held.
    void Press(int32_t key) { m_Input->SetKeyState(key, true); }
    void Release(int32_t key) { m_Input->SetKeyState(key, false); }
    void NextFrame() { m_Input->NewFrame(); }

    InputManager* m_Input = nullptr;
};

TEST_F(KeyRotatorTest, ItTurnsOncePerPressOfAOrD)
{
    KeyRotator* r = AddTo<KeyRotator>("rotator");
    r->angle = 30.0f;
    DazazEngine::Transform* t = r->get_transform();
    r->Update();
    EXPECT_NEAR(0.0f, t->TransformGetForward().y, 1e-5f);
    Press(key_driven::kA);
    r->Update();
    // Thirty degrees about the right axis tips the forward axis down.
    EXPECT_NEAR(-0.5f, t->TransformGetForward().y, 1e-4f);
    NextFrame();
    r->Update();
    EXPECT_NEAR(-0.5f, t->TransformGetForward().y, 1e-4f) << "a held key does not turn again";
    Release(key_driven::kA);
    NextFrame();
    Press(key_driven::kD);
    r->Update();
    EXPECT_NEAR(0.0f, t->TransformGetForward().y, 1e-4f);
}

TEST_F(KeyRotatorTest, APropagatingTurnMovesTheChildTrailsPoints)
{
    for (bool propagate : {false, true})
    {
        KeyRotator* r = AddTo<KeyRotator>("rotator");
        r->angle = 30.0f;
        r->propagate = propagate;
        Trail* trail = AddTo<Trail>("trail");
        trail->get_transform()->TransformSetParent(r->get_transform());
        trail->ResetStyle();
        trail->AddStraightStrip(Vector3{0, 0, 0}, Vector3{0, 0, 2}, 0.0f);
        Press(key_driven::kA);
        r->Update();
        // The turn is the right axis (1, 0, 0) times the angle.
        const Vector3 moved = propagate ? Vector3{30, 0, 0} : Vector3{0, 0, 0};
        TrailStrip* strip = trail->fadingStrips->At(0);
        ASSERT_EQ(2, strip->Points->get_Count());
        EXPECT_EQ(moved, strip->Points->At(0)->Position) << "propagate " << propagate;
        EXPECT_EQ((Vector3{0, 0, 2} + moved), strip->Points->At(1)->Position) << "propagate " << propagate;
        Release(key_driven::kA);
        NextFrame();
        DestroyAllScriptGameObjects();
    }
}
} // namespace key_rotator_tests
