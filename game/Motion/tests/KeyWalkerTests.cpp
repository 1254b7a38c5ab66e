// The key walker: W walks the object forward and sets the walk animator's
// flag, space sets the jump animator's, over stand-ins for the key, time and
// animator calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Motion/KeyWalker.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/InternalCallStandIn.h"

namespace key_walker_tests
{
using DazazEngine::Animator;
using DazazEngine::Vector3;

std::vector<int32_t> gHeldKeys;
std::vector<std::string> gFlags;
Animator* gLegs = nullptr;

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
void RecordFlag(Animator* animator, System::String* name, bool value)
{
    gFlags.push_back(std::string(animator == gLegs ? "legs" : "body") + "." + name->ToUtf8() + "=" +
                     (value ? "1" : "0"));
}

class KeyWalkerTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        gHeldKeys.clear();
        gFlags.clear();
        m_Walker = AddTo<KeyWalker>("walker");
        m_Walker->speed = 2.0f;
        // The animators are script objects alone: the stand-in answers for them.
        gLegs = m_Walker->walkAnimator = static_cast<Animator*>(ro2ded::AllocObject(ro2ded::ClassOf<Animator>()));
        m_Walker->jumpAnimator = static_cast<Animator*>(ro2ded::AllocObject(ro2ded::ClassOf<Animator>()));
        m_Walker->get_transform()->TransformSetEulerAngles(Vector3{0, 90, 0});
    }
    KeyWalker* m_Walker = nullptr;
    InternalCallStandIn m_Keys{"DazazEngine.Input::GetKeyInt", &KeyHeld};
    InternalCallStandIn m_Time{"DazazEngine.Time::get_deltaTime", &TenthOfASecond};
    InternalCallStandIn m_Flags{"DazazEngine.Animator::SetBoolString", &RecordFlag};
};

TEST_F(KeyWalkerTest, WWalksForwardAndSetsTheWalkingFlagSpaceTheJumpingOne)
{
    m_Walker->Update();
    EXPECT_EQ(m_Walker->get_transform()->TransformGetPosition(), (Vector3{0, 0, 0})) << "no key, no step";
    EXPECT_EQ((std::vector<std::string>{"legs.Walking=0", "body.Jumping=0"}), gFlags);

    gFlags.clear();
    gHeldKeys = {KeyWalker::kWalkKey, KeyWalker::kJumpKey};
    m_Walker->Update();
    // Forward is +x after the quarter turn: speed 2 for a tenth of a second.
    const Vector3 p = m_Walker->get_transform()->TransformGetPosition();
    EXPECT_NEAR(p.x, 0.2f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_EQ((std::vector<std::string>{"legs.Walking=1", "body.Jumping=1"}), gFlags);

    gFlags.clear();
    gHeldKeys = {KeyWalker::kJumpKey};
    m_Walker->Update();
    EXPECT_NEAR(m_Walker->get_transform()->TransformGetPosition().x, 0.2f, 1e-5f) << "space alone does not walk";
    EXPECT_EQ((std::vector<std::string>{"legs.Walking=0", "body.Jumping=1"}), gFlags);
}
} // namespace key_walker_tests
