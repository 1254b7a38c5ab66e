// The effect replayer over doubles of the particle system's and animator's
// calls: plays at 1.5 times the speed after the start delay, replays every
// interval, and finishes once after its plays with the callback.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "game/Utilities/SmallComponents.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Animator.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Transform.h"

namespace effect_replayer_tests
{
using DazazEngine::GameObject;

// What the doubles heard, in order.
std::vector<std::string>& Heard()
{
    // A function-local static is built on first use, so it exists whichever double or test asks
    // first. It lives for the whole run, so a test has to start by clearing it.
    static std::vector<std::string> heard;
    return heard;
}
// Each function stands in for one native call: it takes the component first, adds a line of text
// to Heard() and does nothing else. The order of lines is therefore the order of calls.
struct Doubles
{
    // std::to_string writes six decimals, so a speed of 1.5 is heard as "speed 1.500000", the
    // exact text the test compares.
    static void Speed(DazazEngine::ParticleSystem*, float s) { Heard().push_back("speed " + std::to_string(s)); }
    // One system of the managed walk over the effect's hierarchy each.
    static bool Play(DazazEngine::ParticleSystem*)
    {
        Heard().push_back("play");
        return false;
    }
    static bool Stop(DazazEngine::ParticleSystem*, int32_t behavior)
    {
        // Behaviour 1 is written as "stop" and any other value as "stop and clear", so the list
        // shows which form was asked for.
        Heard().push_back(behavior == 1 ? "stop" : "stop and clear");
        return false;
    }
    static bool Clear(DazazEngine::ParticleSystem*)
    {
        Heard().push_back("clear");
        return false;
    }
    static void AnimatorSpeed(DazazEngine::Animator*, float s) { Heard().push_back("animator " + std::to_string(s)); }
    static void AnimatorPlay(DazazEngine::Animator*, int32_t hash, int32_t layer, float time)
    {
        // Only negative infinity is written as " -inf"; any other time becomes " ?". Hash 0 on
        // layer -1 with that time reads "state 0 -1 -inf".
        Heard().push_back("state " + std::to_string(hash) + " " + std::to_string(layer) +
                          (std::isinf(time) && time < 0.0f ? " -inf" : " ?"));
    }
};
// GoogleTest runs this SetUp once before the first test of the program, and takes ownership of the
// object handed to AddGlobalTestEnvironment.
struct DoublesEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        // The runtime comes first; if it fails to start, ASSERT_TRUE returns and no double is
        // registered.
        ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests"));
        RegisterScriptingInternalCall("DazazEngine.ParticleSystem::set_playbackSpeed", &Doubles::Speed);
        RegisterScriptingInternalCall("DazazEngine.ParticleSystem::Internal_Play", &Doubles::Play);
        RegisterScriptingInternalCall("DazazEngine.ParticleSystem::Internal_Stop", &Doubles::Stop);
        RegisterScriptingInternalCall("DazazEngine.ParticleSystem::Internal_Clear", &Doubles::Clear);
        RegisterScriptingInternalCall("DazazEngine.Animator::set_speed", &Doubles::AnimatorSpeed);
        // This name carries its parameter types, which match the hash, layer and time that the
        // double takes after the animator.
        RegisterScriptingInternalCall("DazazEngine.Animator::Play(System.Int32,System.Int32,System.Single)",
                                      &Doubles::AnimatorPlay);
    }
};
::testing::Environment* const doublesEnvironment = ::testing::AddGlobalTestEnvironment(new DoublesEnvironment);

int gFinished = 0;
// Counts calls and ignores which replayer finished, so a repeated report shows as 2.
void CountFinished(EffectReplayer*)
{
    ++gFinished;
}

class EffectReplayerTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        // The list and the counter outlive a test, so calls from the previous one would otherwise
        // be counted in the next.
        Heard().clear();
        gFinished = 0;
    }
    // An inactive effect with a particle system on a child and an animator,
    // whose replayer is set up and then woken by activation.
    EffectReplayer* MakeEffect(int32_t maxPlays)
    {
        auto* go = ro2ded::New<GameObject>(System::String::New("effect"));
        go->SetActive(false);
        auto* spark = ro2ded::New<GameObject>(System::String::New("spark"));
        // The particle system sits on a child, so the replayer finds it only by searching below
        // its own object.
        spark->get_transform()->TransformSetParent(go->get_transform());
        spark->GameObjectAddComponent(System::Type::Of<DazazEngine::ParticleSystem>());
        go->GameObjectAddComponent(System::Type::Of<DazazEngine::Animator>());
        auto* replayer = ro2ded::As<EffectReplayer>(go->GameObjectAddComponent(System::Type::Of<EffectReplayer>()));
        // With frames of 0.1 s the delay of 0.15 s is still running after one frame and over after
        // two, and the interval of 0.5 s spans five frames.
        replayer->startDelay = 0.15f;
        replayer->replayInterval = 0.5f;
        replayer->maxPlays = maxPlays;
        replayer->onFinished = EffectReplayer::FinishedCallback::Create(&CountFinished);
        go->SetActive(true);
        return replayer;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_World.Frame(0.1);
    }
    // Compares whole entries, so counting "stop" leaves out "stop and clear".
    static int Count(const char* what)
    {
        int n = 0;
        for (const std::string& h : Heard())
            n += h == what ? 1 : 0;
        return n;
    }
};

TEST_F(EffectReplayerTest, OnePlayAtOneAndAHalfTimesTheSpeedThenItFinishesOnceWithTheCallback)
{
    EffectReplayer* replayer = MakeEffect(1);
    // No frame has run yet, so activation alone must have filled both arrays. The assert stops the
    // test before a null array is read.
    ASSERT_NE(nullptr, replayer->particleSystems);
    EXPECT_EQ(1, replayer->particleSystems->get_Length());
    EXPECT_EQ(1, replayer->animators->get_Length());
    Frames(1);
    EXPECT_TRUE(Heard().empty()) << "not before the start delay";
    Frames(1);
    // Old particles are cleared and stopped and the speed is set before play, and the animator
    // follows in the same order. Comparing the whole list also catches any extra call.
    EXPECT_EQ(
        (std::vector<std::string>{"clear", "stop", "speed 1.500000", "play", "animator 1.500000", "state 0 -1 -inf"}),
        Heard());
    Heard().clear();
    Frames(5);
    // Finishing clears and stops the effect once more, with no further play.
    EXPECT_EQ((std::vector<std::string>{"clear", "stop"}), Heard()) << "finished, not played again";
    EXPECT_EQ(1, gFinished);
    // The callback reference is dropped once used, and ten more frames leave the count at 1.
    EXPECT_EQ(nullptr, replayer->onFinished);
    Frames(10);
    EXPECT_EQ(1, gFinished);
    EXPECT_EQ(0, Count("play"));
}

TEST_F(EffectReplayerTest, WithoutAPlayLimitItReplaysEveryInterval)
{
    // A limit of 0 means that plays never run out, so the finish callback is not reached.
    MakeEffect(0);
    // Two frames pass the delay and give the first play; the other 20 frames hold four intervals
    // of five, so 1 + 4 = 5 plays.
    Frames(2 + 5 * 4);
    EXPECT_EQ(5, Count("play"));
    EXPECT_EQ(0, gFinished);
}
} // namespace effect_replayer_tests
