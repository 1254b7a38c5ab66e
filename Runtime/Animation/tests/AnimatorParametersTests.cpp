// The animator's parameters and layers over the controller playables of its
// bound outputs: forwarding, combined results, defaults when nothing answers,
// the damped set, the name hash and the failure texts.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace AnimatorParametersTests
{
using namespace ControllerTestBuilder;

// Runs an Animator against controller playables in a playable graph and checks what its parameter
// and layer calls return. The fixture fills two controllers alike, and Bind puts one into a
// playable that feeds an output targeting the animator, which is how the animator's calls reach
// it. Some tests then read back through the playable itself, to see where a value landed and not
// just what the animator answers. Result codes are bit flags, so the answers of several playables
// can be joined into one. The object world must start before the director manager and the
// controllers are made, and stop after they are gone.
class AnimatorParametersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        animator = CreateObject<Animator>();
        for (auto& controller : controllers)
        {
            // Created here and not as direct members, because the fixture is constructed before
            // SetUp has started the object world. The first star yields the ScopedObject, the
            // second the controller in it.
            controller = std::make_unique<ScopedObject<AnimatorController>>();
            FillTwoLayerController(**controller);
        }
    }
    void TearDown() override
    {
        // The animator goes while the director manager still exists, and the controllers are
        // released before the world they live in stops.
        Object::Delete(animator);
        DestroyDirectorManager();
        for (auto& controller : controllers)
            controller.reset();
        StopObjectWorld();
    }
    // An output of the graph with a controller playable of the given
    // controller as source, bound to the animator.
    AnimatorControllerPlayable* Bind(int controllerIndex)
    {
        AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&**controllers[controllerIndex]);
        PlayableHandle handle{};
        AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Animation", &handle);
        // Both links are needed: the source gives the output its controller playable, and the
        // target ties the output to the animator.
        output->SetSourcePlayable(playable);
        output->SetTarget(animator);
        return playable;
    }
    // Ids are passed as signed ints, so a hash with its top bit set becomes a negative id with the
    // same bits.
    static int Id(const char* name) { return int(NameID(name)); }

    PlayableGraph* graph = nullptr;
    Animator* animator = nullptr;
    std::unique_ptr<ScopedObject<AnimatorController>> controllers[2];
};

TEST_F(AnimatorParametersTest, TheNameHashIsTheCrc32AndEmptyNamesGiveZero)
{
    EXPECT_EQ(int(0x352441C2), Animator::StringToHash("abc"));
    EXPECT_EQ(0, Animator::StringToHash(""));
    EXPECT_EQ(0, Animator::StringToHash(nullptr));
    EXPECT_EQ(Id("Speed"), Animator::StringToHash("Speed"));
}

TEST_F(AnimatorParametersTest, WithoutBoundOutputsEveryRequestHasItsDefault)
{
    // The variables start away from their defaults, so the zero checks below prove that a getter
    // writes its output even when it reports kParameterNoBoundOutput.
    float f = 3.0f;
    int i = 3;
    bool b = true;
    EXPECT_EQ(Animator::kParameterNoBoundOutput, animator->SetFloat(Id("Speed"), 1.0f));
    EXPECT_EQ(Animator::kParameterNoBoundOutput, animator->SetFloatDamp(Id("Speed"), 1.0f, 0.5f, 0.1f));
    EXPECT_EQ(Animator::kParameterNoBoundOutput, animator->SetTrigger(Id("Jump")));
    EXPECT_EQ(Animator::kParameterNoBoundOutput, animator->GetFloat(Id("Speed"), f));
    EXPECT_EQ(Animator::kParameterNoBoundOutput, animator->GetInteger(Id("Mode"), i));
    EXPECT_EQ(Animator::kParameterNoBoundOutput, animator->GetBool(Id("Crouch"), b));
    EXPECT_EQ(0.0f, f);
    EXPECT_EQ(0, i);
    EXPECT_FALSE(b);
    // Weight and index answer -1, which cannot be mistaken for layer 0, while the count is a plain
    // 0.
    EXPECT_EQ(-1.0f, animator->GetLayerWeight(0));
    EXPECT_EQ(-1, animator->GetLayerIndex("Base Layer"));
    EXPECT_EQ(0, animator->GetLayerCount());
}

TEST_F(AnimatorParametersTest, SettersForwardToTheControllerPlayableWithItsTypeChecks)
{
    AnimatorControllerPlayable* playable = Bind(0);
    bool b = false;
    // Cleared first, so that the true read back below can only come from the trigger call.
    EXPECT_EQ(kParameterSucceeded, animator->SetBool(Id("Crouch"), false));
    EXPECT_EQ(kParameterSucceeded, animator->SetTrigger(Id("Crouch"))) << "a trigger set on a bool";
    EXPECT_EQ(kParameterSucceeded, animator->GetBool(Id("Crouch"), b));
    EXPECT_TRUE(b);
    EXPECT_EQ(kParameterSucceeded, animator->SetBool(Id("Jump"), true)) << "a bool set on a trigger";
    EXPECT_EQ(kParameterSucceeded, animator->ResetTrigger(Id("Jump")));
    EXPECT_EQ(kParameterSucceeded, playable->GetBool(Id("Jump"), b));
    EXPECT_FALSE(b);

    int mode = 0;
    // "Mode" is an integer parameter, and a float is not converted to fit it, unlike the bool and
    // trigger pair above.
    EXPECT_EQ(kParameterMismatchType, animator->SetFloat(Id("Mode"), 7.0f));
    EXPECT_EQ(kParameterSucceeded, animator->GetInteger(Id("Mode"), mode));
    EXPECT_EQ(2, mode) << "unchanged by the refused setter";
    EXPECT_EQ(kParameterDoesNotExist, animator->SetInteger(Id("Missing"), 1));
    EXPECT_EQ(kParameterDoesNotExist, animator->IsParameterControlledByCurve(Id("Missing")));

    EXPECT_EQ(2, animator->GetLayerCount());
    EXPECT_EQ(1, animator->GetLayerIndex("Upper"));
    animator->SetLayerWeight(1, 0.75f);
    EXPECT_FLOAT_EQ(0.75f, animator->GetLayerWeight(1));
}

// The controller playables anywhere in an output's animation tree take the
// animator's parameter calls, in input order: here two under one mixer.
TEST_F(AnimatorParametersTest, ControllerPlayablesUnderAMixerOfAnOutputTakeTheCalls)
{
    AnimatorControllerPlayable* first = graph->CreatePlayable<AnimatorControllerPlayable>();
    first->SetAnimatorController(&**controllers[0]);
    AnimatorControllerPlayable* second = graph->CreatePlayable<AnimatorControllerPlayable>();
    second->SetAnimatorController(&**controllers[1]);
    AnimationMixerPlayable* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
    // Both calls pass the same arguments, yet the playables become separate inputs in call order,
    // which the order checks below depend on.
    for (AnimatorControllerPlayable* input : {first, second})
        ASSERT_TRUE(Playable::Connect(input, reinterpret_cast<PlayableDestination>(mixer), 0, -1));
    PlayableHandle handle{};
    AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Animation", &handle);
    output->SetSourcePlayable(mixer);
    output->SetTarget(animator);
    // An ASSERT, since the indexed reads that follow need both entries to exist.
    ASSERT_EQ(2u, animator->GetControllerPlayables().size());
    EXPECT_EQ(first, animator->GetControllerPlayables()[0]);
    EXPECT_EQ(second, animator->GetControllerPlayables()[1]);
    EXPECT_EQ(kParameterSucceeded, animator->SetFloat(Id("Speed"), 0.5f));
    // Each playable is asked directly, because a read through the animator would not show that
    // both received the value.
    for (AnimatorControllerPlayable* playable : {first, second})
    {
        float f = 0.0f;
        EXPECT_EQ(kParameterSucceeded, playable->GetFloat(Id("Speed"), f));
        EXPECT_EQ(0.5f, f);
    }
}

TEST_F(AnimatorParametersTest, ResultsOfSeveralControllerPlayablesAreCombined)
{
    // The second controller has no "Speed".
    ControllerConstant& second = *(*controllers[1])->GetControllerConstant();
    // Entry 0 is the parameter "Speed". Changing its id before Bind makes the second controller
    // answer kParameterDoesNotExist for a name the first one still finds.
    second.m_Values->m_ValueArray[0].m_ID = NameID("Other");
    AnimatorControllerPlayable* first = Bind(0);
    AnimatorControllerPlayable* other = Bind(1);
    ASSERT_EQ(2u, animator->GetControllerPlayables().size());
    EXPECT_EQ(first, animator->GetControllerPlayables()[0]);
    EXPECT_EQ(other, animator->GetControllerPlayables()[1]);
    // The codes are joined with a bitwise or, so both bits must be set and no others. The failure
    // in one playable does not undo the write in the other, as the read from the first one shows.
    EXPECT_EQ(kParameterSucceeded | kParameterDoesNotExist, animator->SetFloat(Id("Speed"), 0.5f));
    float f = 0.0f;
    EXPECT_EQ(kParameterSucceeded, first->GetFloat(Id("Speed"), f));
    EXPECT_EQ(0.5f, f);
    // A mixture of results has no text.
    LogCapture log;
    animator->ReportParameterError(kParameterSucceeded | kParameterDoesNotExist, "Speed");
    EXPECT_EQ(0, log.CountMessages("Parameter 'Speed' does not exist.", kLogTypeWarning));
}

TEST_F(AnimatorParametersTest, TheDampedSetMovesTowardsTheTargetByTheAbsoluteDeltaTime)
{
    Bind(0);
    float f = 0.0f;
    // From 0.25 towards 1.25 with damp time 0.3 and |-0.1|: a quarter of the way.
    EXPECT_EQ(kParameterSucceeded, animator->SetFloatDamp(Id("Speed"), 1.25f, 0.3f, -0.1f));
    animator->GetFloat(Id("Speed"), f);
    // The quarter fits 0.1 / (0.3 + 0.1) = 0.25: the distance is 1.25 - 0.25 = 1.0, so the value
    // becomes 0.25 + 0.25 = 0.5. Compared with tolerance because 0.1 and 0.3 are not exact floats.
    EXPECT_FLOAT_EQ(0.5f, f);
    EXPECT_EQ(kParameterSucceeded, animator->SetFloatDamp(Id("Speed"), 2.0f, 0.0f, 0.1f));
    animator->GetFloat(Id("Speed"), f);
    EXPECT_EQ(2.0f, f) << "no damping sets the target at once";
}

TEST_F(AnimatorParametersTest, FailedRequestsThatNameOneCauseAreLogged)
{
    struct Case
    {
        int result;
        const char* text;
    };
    const Case cases[] = {
        {kParameterMismatchType, "Parameter type 'Speed' does not match."},
        {kParameterDoesNotExist, "Parameter 'Speed' does not exist."},
        {kParameterIsControlledByCurve, "Parameter 'Speed' is controlled by a curve."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so the count covers that case's warning alone.
        LogCapture log;
        animator->ReportParameterError(c.result, "Speed");
        EXPECT_EQ(1, log.CountMessages(c.text, kLogTypeWarning)) << c.text;
    }
    LogCapture log;
    // With just a hash at hand, the text "Hash 42" takes the place of the parameter name.
    animator->ReportParameterErrorForHash(kParameterDoesNotExist, 42);
    EXPECT_EQ(1, log.CountMessages("Parameter 'Hash 42' does not exist.", kLogTypeWarning));
    // None of these codes may log: success, an animator that is not ready, no bound output, and 0
    // for no result bit at all. The int casts give the list a single element type.
    for (int quiet :
         {int(kParameterSucceeded), int(kAnimatorNotInitialized), int(Animator::kParameterNoBoundOutput), 0})
        animator->ReportParameterError(quiet, "Speed");
    // The one message is the "Hash 42" warning from above, so the total staying at 1 shows that
    // the quiet codes added nothing of any kind.
    EXPECT_EQ(1u, log.messages.size());
}
} // namespace AnimatorParametersTests
