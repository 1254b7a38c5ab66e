// Components moved by their frames or by keys pressed this frame.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "game/Utilities/KeyDrivenComponents.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Material.h"
#include "managed/engine/Transform.h"
#include "tests/support/ScriptMaterials.h"

namespace key_driven_components_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

class KeyDrivenTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Input = CreateObject<InputManager>();
        m_Input->Reset();
        SetManagerPtrInContext(kInputManager, m_Input);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kInputManager, nullptr);
        ::Object::Delete(m_Input);
        UtilityWorldTest::TearDown();
    }
    // A key pressed in this frame (down), or the next frame with it held.
    void Press(int32_t key) { m_Input->SetKeyState(key, true); }
    void NextFrame() { m_Input->NewFrame(); }

    InputManager* m_Input = nullptr;
};

TEST_F(KeyDrivenTest, TheRotatorTurnsOncePerPressOfAOrD)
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
    EXPECT_NEAR(-0.5f, t->TransformGetForward().y, 1e-4f);
    m_Input->SetKeyState(key_driven::kA, false);
    NextFrame();
    Press(key_driven::kD);
    r->Update();
    EXPECT_NEAR(0.0f, t->TransformGetForward().y, 1e-4f);
}

TEST_F(KeyDrivenTest, TheScrollerAndTheProjectileMoveForward)
{
    ScriptMaterials engine;
    engine.Start();
    ForwardScroller* s = AddTo<ForwardScroller>("scroller");
    s->material = engine.MakeMaterial("Scrolled");
    s->speed = 2.0f;
    s->textureScroll = 0.25f;
    s->Update();
    s->Update();
    EXPECT_FLOAT_EQ(4.0f, s->get_transform()->TransformGetPosition().z);
    EXPECT_FLOAT_EQ(0.5f, s->material->MaterialGetMainTextureOffset().x);
    engine.DestroyMaterials();

    ForwardProjectile* p = AddTo<ForwardProjectile>("projectile");
    GameObject* go = p->get_gameObject();
    p->Expire();
    m_World.Frame();
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(go));
    DestroyAllScriptGameObjects();
    engine.Stop();
}
} // namespace key_driven_components_tests
