// Components moved by their frames, by keys pressed this frame or by keys
// held.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Utilities/KeyDrivenComponents.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Animation.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Material.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/InternalCallStandIn.h"
#include "tests/support/ScriptMaterials.h"

namespace key_driven_components_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

class KeyDrivenTest : public UtilityWorldTest
{
};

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

    // The projectile destroys itself once its lifetime has passed.
    ForwardProjectile* p = AddTo<ForwardProjectile>("projectile");
    GameObject* go = p->get_gameObject();
    p->lifetime = 0.05f;
    p->Start();
    m_World.Frame(0.02);
    m_World.Frame(0.02);
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(go)) << "0.04 s of a 0.05 s lifetime";
    m_World.Frame(0.02);
    m_World.Frame(0.02);
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(go));
    DestroyAllScriptGameObjects();
    engine.Stop();
}

std::vector<int32_t> gHeldKeys;
std::vector<std::string> gFlags;
bool KeyHeld(int32_t key)
{
    for (int32_t held : gHeldKeys)
        if (held == key)
            return true;
    return false;
}
float TenthOfASecond()
{
    return 0.1f;
}
void RecordFlag(DazazEngine::Animator*, System::String* name, bool value)
{
    gFlags.push_back(name->ToUtf8() + "=" + (value ? "1" : "0"));
}

// A drive controller over stand-ins for held keys, a frame of a tenth of a
// second and the animator's flag call; the animator is a script object alone.
class DriveTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        gHeldKeys.clear();
        gFlags.clear();
        m_Drive = AddTo<KeyboardDriveController>("car");
        m_Drive->animator =
            static_cast<DazazEngine::Animator*>(ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::Animator>()));
        m_Drive->controlledBehaviour = m_Drive->get_gameObject()->AddComponent<ForwardScroller>();
        m_Drive->maxSpeed = 20.0f;
        m_Drive->acceleration = 5.0f;
        m_Drive->maxTurn = 10.0f;
        m_Drive->turnAcceleration = 50.0f;
        m_Drive->controlled = true;
    }
    KeyboardDriveController* m_Drive = nullptr;
    InternalCallStandIn m_Keys{"DazazEngine.Input::GetKeyInt", &KeyHeld};
    InternalCallStandIn m_Time{"DazazEngine.Time::get_deltaTime", &TenthOfASecond};
    InternalCallStandIn m_Flags{"DazazEngine.Animator::SetBoolString", &RecordFlag};
};

TEST_F(DriveTest, HeldKeysAccelerateAndTurnWithinTheirLimitsAndDecay)
{
    struct Case
    {
        std::vector<int32_t> keys;
        float deceleration;
        int frames;
        float speed;
        float turn;
    };
    // Each frame adds acceleration * dt * 2 = 1 (turn: 10) and then takes the
    // decay of dt: W for one second at deceleration 2 ends at 10 - 10 * 0.2.
    const Case cases[] = {
        {{key_driven::kW}, 2.0f, 10, 8.0f, 0.0f},   {{key_driven::kW}, 0.0f, 30, 20.0f, 0.0f},
        {{key_driven::kS}, 0.0f, 30, -20.0f, 0.0f}, {{key_driven::kW, key_driven::kS}, 0.0f, 3, 3.0f, 0.0f},
        {{key_driven::kD}, 0.0f, 3, 0.0f, 10.0f},   {{key_driven::kA, key_driven::kD}, 0.0f, 1, 0.0f, 10.0f},
        {{key_driven::kA}, 0.0f, 1, 0.0f, -10.0f},
    };
    for (const Case& c : cases)
    {
        m_Drive->speed = m_Drive->turn = 0.0f;
        m_Drive->deceleration = c.deceleration;
        m_Drive->turnDeceleration = 0.0f;
        gHeldKeys = c.keys;
        for (int i = 0; i < c.frames; ++i)
            m_Drive->Update();
        EXPECT_NEAR(c.speed, m_Drive->speed, 1e-4f) << c.frames << " frames, key " << c.keys[0];
        EXPECT_NEAR(c.turn, m_Drive->turn, 1e-4f) << c.frames << " frames, key " << c.keys[0];
    }
}

TEST_F(DriveTest, FlagsWheelsMotionAndMaterialFollowTheDrive)
{
    ScriptMaterials engine;
    engine.Start();
    m_Drive->material = engine.MakeMaterial("Road");
    m_Drive->textureScroll = 0.5f;
    m_Drive->deceleration = 1.0f;
    DriveWheel* wheel = m_Drive->get_gameObject()->AddComponent<DriveWheel>();
    m_Drive->wheels = ro2ded::New<System::Collections::Generic::List<DriveWheel*>>();
    m_Drive->wheels->Add(wheel);

    gHeldKeys = {key_driven::kW};
    m_Drive->Update();
    EXPECT_EQ((std::vector<std::string>{"active=1", "forward=1", "reverse=0"}), gFlags);
    EXPECT_TRUE(wheel->moving);
    // Speed 1 for a tenth of a second along +z; the scroll is 0.5 * 1/20.
    EXPECT_NEAR(0.1f, m_Drive->get_transform()->TransformGetPosition().z, 1e-5f);
    EXPECT_NEAR(0.025f, m_Drive->material->MaterialGetMainTextureOffset().x, 1e-6f);
    EXPECT_NEAR(0.9f, m_Drive->speed, 1e-5f);
    EXPECT_TRUE(m_Drive->controlledBehaviour->get_enabled());

    // Let go: the speed decays to 0 over nine frames, and the wheel stops
    // only on the frame after it reached 0.
    gHeldKeys.clear();
    for (int i = 0; i < 9; ++i)
        m_Drive->Update();
    EXPECT_EQ(0.0f, m_Drive->speed);
    EXPECT_TRUE(wheel->moving);
    m_Drive->Update();
    EXPECT_FALSE(wheel->moving);

    // Limits of 0 hold the car still and leave the scroll where it was.
    m_Drive->maxSpeed = 0.0f;
    m_Drive->maxTurn = 0.0f;
    const float scrolled = m_Drive->material->MaterialGetMainTextureOffset().x;
    gHeldKeys = {key_driven::kW, key_driven::kD};
    m_Drive->Update();
    EXPECT_EQ(scrolled, m_Drive->material->MaterialGetMainTextureOffset().x);
    m_Drive->maxSpeed = 20.0f;
    m_Drive->maxTurn = 10.0f;

    // Not controlled: the keys do nothing and the behaviour is off.
    gFlags.clear();
    m_Drive->controlled = false;
    gHeldKeys = {key_driven::kS, key_driven::kD};
    m_Drive->Update();
    EXPECT_EQ((std::vector<std::string>{"active=0"}), gFlags);
    EXPECT_EQ(0.0f, m_Drive->speed);
    EXPECT_EQ(0.0f, m_Drive->turn);
    EXPECT_FALSE(m_Drive->controlledBehaviour->get_enabled());
    engine.DestroyMaterials();
    DestroyAllScriptGameObjects();
    engine.Stop();
}

bool gAnimationPlaying = false;
int gPlays = 0;
bool gSpacePressed = false;
bool AnimationPlaying(DazazEngine::Animation*)
{
    return gAnimationPlaying;
}
bool PlayDefault(DazazEngine::Animation*, DazazEngine::PlayMode)
{
    ++gPlays;
    gAnimationPlaying = true;
    return true;
}
bool SpaceDown(int32_t key)
{
    return gSpacePressed && key == key_driven::kSpace;
}

// The launcher over stand-ins for its animation's calls and the key pressed
// this frame; the animation is a script object alone.
TEST_F(KeyDrivenTest, TheLauncherPlaysAndSpawnsOnSpaceUnlessItsAnimationStillPlays)
{
    InternalCallStandIn playing{"DazazEngine.Animation::get_isPlaying", &AnimationPlaying};
    InternalCallStandIn play{"DazazEngine.Animation::PlayDefaultAnimation", &PlayDefault};
    InternalCallStandIn keys{"DazazEngine.Input::GetKeyDownInt", &SpaceDown};
    gAnimationPlaying = false;
    gPlays = 0;
    gSpacePressed = false;

    KeyLauncher* launcher = AddTo<KeyLauncher>("launcher");
    launcher->cachedAnimation =
        static_cast<DazazEngine::Animation*>(ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::Animation>()));
    launcher->prefab = ro2ded::New<GameObject>(System::String::New("shot"));
    launcher->spawnPoint = ro2ded::New<GameObject>(System::String::New("muzzle"))->get_transform();
    launcher->spawnPoint->TransformSetPosition(Vector3{1, 2, 3});
    launcher->spawnPoint->TransformSetEulerAngles(Vector3{0, 90, 0});
    auto shots = [] { return GameObject::Find(System::String::New("shot(Clone)")); };

    launcher->Update();
    EXPECT_EQ(0, gPlays) << "no space, no launch";
    EXPECT_EQ(nullptr, shots());

    gSpacePressed = true;
    launcher->Update();
    EXPECT_EQ(1, gPlays);
    GameObject* shot = shots();
    ASSERT_NE(nullptr, shot);
    EXPECT_EQ((Vector3{1, 2, 3}), shot->get_transform()->TransformGetPosition());
    EXPECT_NEAR(90.0f, shot->get_transform()->TransformGetEulerAngles().y, 1e-3f);

    // Space again while the animation still plays: nothing.
    DazazEngine::Object::ObjectDestroyImmediate(shot);
    launcher->Update();
    EXPECT_EQ(1, gPlays);
    EXPECT_EQ(nullptr, shots());
}

// In the player's first frame the launcher finds the animation beside it.
TEST_F(KeyDrivenTest, TheLauncherFindsItsAnimationWhenItStarts)
{
    // The frame's update asks for the key: it is not pressed.
    InternalCallStandIn keys{"DazazEngine.Input::GetKeyDownInt", &SpaceDown};
    gSpacePressed = false;
    auto* go = ro2ded::New<GameObject>(System::String::New("launcher"));
    auto* animation = go->AddComponent<DazazEngine::Animation>();
    KeyLauncher* launcher = ro2ded::As<KeyLauncher>(go->GameObjectAddComponent(System::Type::Of<KeyLauncher>()));
    ASSERT_NE(nullptr, launcher);
    EXPECT_EQ(nullptr, launcher->cachedAnimation);
    m_World.Frame();
    EXPECT_EQ(animation, launcher->cachedAnimation);
}
} // namespace key_driven_components_tests
