// The Animator-driven skeleton, read through a double of the engine's
// animator: layer weights, end snapping of non-looping clips, mix modes,
// clips found by name and engine clips without a skeleton clip.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/SkeletalAnimation/SkeletonAnimator.h"
#include "plugins/SkeletalAnimation/tests/AnimatorDouble.h"
#include "plugins/SkeletalAnimation/tests/SkeletonComponentTest.h"
#include "tests/support/LogCapture.h"

namespace skeleton_animator_tests
{
using namespace skeletal_test_support;
typedef SkeletonAnimator::MixMode MixMode;

// "turn" rotates the root from 0 to 90 degrees over one second; "aaB" and
// "aba" (names with one string hash) hold it at 30 and 60.
const char* const kAnimatorSkeleton =
    R"({"bones": [{"name": "root"}], "animations": {)"
    R"("turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},)"
    R"("aaB": {"bones": {"root": {"rotate": [{"time": 0, "angle": 30}]}}},)"
    R"("aba": {"bones": {"root": {"rotate": [{"time": 0, "angle": 60}]}}}}})";

// Runs a SkeletonAnimator on the three clips above, with the double in place of its engine
// animator. A test fills m_Animator->layers, calls Update and reads the root's rotation, which
// tells which clip was applied and at what time.
class SkeletonAnimatorTest : public SkeletonComponentTest
{
protected:
    // The base set-up comes first because the asset is built on its atlas. The component is
    // asserted valid before the double is attached, so a skeleton that did not load stops the test
    // here and not later as a wrong angle.
    void SetUp() override
    {
        SkeletonComponentTest::SetUp();
        auto* asset =
            Keep(SkeletonDataAsset::CreateRuntimeInstance(Text("animated", kAnimatorSkeleton), m_Atlas, false, 1.0f));
        m_Made.push_back(asset);
        m_Component = Component<SkeletonAnimator>(asset);
        ASSERT_TRUE(m_Component->valid);
        m_Animator = std::make_unique<AnimatorDouble>();
        m_Component->animator = m_Animator->animator;
    }
    void TearDown() override
    {
        // Released before the base fixture is taken down, the reverse of the order in SetUp.
        m_Animator.reset();
        SkeletonComponentTest::TearDown();
    }

    // An engine clip of that name and length.
    DazazEngine::AnimationClip* Clip(const char* name, float length)
    {
        ::TextAsset* named = CreateObject<::TextAsset>();
        // The text asset is there to carry the name to MakeClip. Being a native object, it is
        // listed in m_Texts and not in m_Made.
        named->SetName(name);
        m_Texts.push_back(named);
        return m_Animator->MakeClip(named, length);
    }
    // Item 0 is the root, the skeleton's single bone; the value is in degrees, as the last Update
    // left it.
    float RootRotation() { return m_Component->skeleton->bones->Items->At(0)->rotation; }

    SkeletonAnimator* m_Component = nullptr;
    std::unique_ptr<AnimatorDouble> m_Animator;
};

// The state stands at 0.5 of a one-second clip, so "turn" at full weight gives 0.5 x 90 = 45
// degrees. The layer's own weight of 0 would leave the root unturned.
TEST_F(SkeletonAnimatorTest, LayerZeroAlwaysHasFullWeight)
{
    AnimatorDouble::Layer layer;
    layer.weight = 0.0f;
    layer.current = AnimatorDouble::State(1, 0.5f, true);
    layer.currentClips = {{Clip("turn", 1.0f), 1.0f}};
    m_Animator->layers = {layer};
    m_Component->Update();
    EXPECT_NEAR(45.0f, RootRotation(), 1e-4f);
    // The animator is not even asked for this weight, so whatever it would report for layer 0 has
    // no effect.
    EXPECT_EQ(0, m_Animator->queriedWeightOfLayer0);
}

TEST_F(SkeletonAnimatorTest, OnlyTheCurrentNonLoopingClipSnapsToItsEnd)
{
    struct Case
    {
        const char* name;
        bool asNext;
        bool loop;
        float rotation;
    };
    // At 0.98 of the one-second clip the unsnapped angle is 0.98 x 90 = 88.2 degrees. Only a clip
    // that is both current and not looping jumps to 90; the other rows change one of the two
    // conditions each.
    const Case cases[] = {
        {"current, once", false, false, 90.0f},
        {"current, looping", false, true, 0.98f * 90.0f},
        {"next, once", true, false, 0.98f * 90.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimatorDouble::Layer layer;
        const AnimatorDouble::Clip turn{Clip("turn", 1.0f), 1.0f};
        if (c.asNext)
        {
            layer.next = AnimatorDouble::State(2, 0.98f, c.loop);
            layer.nextClips = {turn};
        }
        else
        {
            layer.current = AnimatorDouble::State(1, 0.98f, c.loop);
            layer.currentClips = {turn};
        }
        m_Animator->layers = {layer};
        m_Component->Update();
        EXPECT_NEAR(c.rotation, RootRotation(), 1e-3f);
    }
    // The snap gives the clip's length itself, hence the exact comparison. With 0.02 s left the
    // time snaps, with 0.1 s left it does not.
    EXPECT_EQ(1.0f, SkeletonAnimator::AnimationTime(0.98f, 1.0f, false));
    EXPECT_FLOAT_EQ(0.9f, SkeletonAnimator::AnimationTime(0.9f, 1.0f, false));
}

TEST_F(SkeletonAnimatorTest, MixModesGrowWithTheLayersAsMixAll)
{
    // One mode for three layers: Update has to lengthen the array, keep the entry already set and
    // fill the new ones with MixAll, even for layers of weight 0.
    m_Component->layerMixModes = System::ArrayOf<MixMode>::New(1);
    m_Component->layerMixModes->At(0) = MixMode::ApplyCurrentAndNext;
    m_Animator->layers.resize(3);
    m_Animator->layers[1].weight = 0.0f;
    m_Animator->layers[2].weight = 0.0f;
    m_Component->Update();
    ASSERT_EQ(3, m_Component->layerMixModes->get_Length());
    EXPECT_EQ(MixMode::ApplyCurrentAndNext, m_Component->layerMixModes->At(0));
    EXPECT_EQ(MixMode::MixAll, m_Component->layerMixModes->At(1));
    EXPECT_EQ(MixMode::MixAll, m_Component->layerMixModes->At(2));
    // The layers hold no clips, so nothing was applied that a later reset would have to undo.
    EXPECT_EQ(0, m_Component->previousAnimations->Count);
}

TEST_F(SkeletonAnimatorTest, ClipsWithOneNameHashStayApart)
{
    // The premise of the test: if the two hashes differed, the checks below would pass even for a
    // table keyed by hash.
    ASSERT_EQ(S("aaB")->GetHashCode(), S("aba")->GetHashCode());
    // A table keyed by the hash alone would hold two entries here, as "aaB" and "aba" would share
    // one.
    EXPECT_EQ(3, m_Component->animationTable->get_Count());
    for (const char* name : {"aba", "aaB"})
    {
        // Both names go through the same component in turn, so a lookup that remembered the first
        // clip by its hash would give 60 degrees again for "aaB".
        AnimatorDouble::Layer layer;
        layer.current = AnimatorDouble::State(1, 0.0f, true);
        layer.currentClips = {{Clip(name, 1.0f), 1.0f}};
        m_Animator->layers = {layer};
        m_Component->Update();
        EXPECT_NEAR(std::string(name) == "aba" ? 60.0f : 30.0f, RootRotation(), 1e-4f) << name;
    }
}

// Callers that key engine clips by their name hash get the platform string
// hash of the name, the same for two clips of one name.
TEST_F(SkeletonAnimatorTest, AnEngineClipsNameHashIsTheStringHashOfItsName)
{
    struct Case
    {
        const char* name;
        const char* sameHashAs;
    };
    const Case cases[] = {{"turn", "turn"}, {"aaB", "aba"}, {"", ""}};
    for (const Case& c : cases)
    {
        DazazEngine::AnimationClip* clip = Clip(c.name, 1.0f);
        // The second clip has another length, so equal results show that the hash depends on the
        // name and not on the clip object or its length.
        DazazEngine::AnimationClip* other = Clip(c.sameHashAs, 2.0f);
        EXPECT_EQ(S(c.name)->GetHashCode(), m_Component->GetAnimationClipNameHashCode(clip)) << c.name;
        EXPECT_EQ(m_Component->GetAnimationClipNameHashCode(clip), m_Component->GetAnimationClipNameHashCode(other))
            << c.name;
    }
    // Rules out a hash that is the same for every clip.
    EXPECT_NE(m_Component->GetAnimationClipNameHashCode(Clip("turn", 1.0f)),
              m_Component->GetAnimationClipNameHashCode(Clip("aba", 1.0f)));
    // The method also has to be found by name with one parameter in the runtime's class, for
    // callers that look it up there.
    EXPECT_NE(nullptr, ro2ded::FindMethod(ro2ded::ClassOf<SkeletonAnimator>(), "GetAnimationClipNameHashCode", 1));
}

TEST_F(SkeletonAnimatorTest, EngineClipWithoutSkeletonClipIsSkippedWithOneWarning)
{
    AnimatorDouble::Layer layer;
    layer.current = AnimatorDouble::State(1, 0.5f, true);
    // The unknown clip comes first, so its skip must not end the loop over the layer's clips
    // before "turn" is reached.
    layer.currentClips = {{Clip("missing", 1.0f), 0.5f}, {Clip("turn", 1.0f), 1.0f}};
    m_Animator->layers = {layer};
    int32_t completed = 0;
    auto* count = &completed;
    m_Component->add_UpdateComplete(UpdateBonesDelegate::FromLambda([count](IAnimatedSkeleton*) { ++*count; }));
    LogCapture log;
    m_Component->Update();
    m_Component->Update();
    // Two updates met the missing clip, but the warning came once; a warning per frame would flood
    // the log.
    EXPECT_EQ(1, log.CountMessages(std::string(SkeletonAnimator::kNoSkeletonClip) + "missing", kLogTypeWarning));
    EXPECT_NEAR(45.0f, RootRotation(), 1e-4f);
    // The completion callback ran for each update, so a missing clip does not cut the update
    // short.
    EXPECT_EQ(2, completed);
}

TEST_F(SkeletonAnimatorTest, AutoResetPutsLastFramesItemsBackToSetup)
{
    m_Component->autoReset = true;
    AnimatorDouble::Layer layer;
    layer.current = AnimatorDouble::State(1, 0.0f, true);
    layer.currentClips = {{Clip("aba", 1.0f), 1.0f}};
    m_Animator->layers = {layer};
    m_Component->Update();
    EXPECT_NEAR(60.0f, RootRotation(), 1e-4f);
    // The clip applied in this frame is remembered; the next Update needs it to know what to put
    // back.
    ASSERT_EQ(1, m_Component->previousAnimations->Count);
    // Nothing weighted now: the root returns to its setup rotation.
    m_Animator->layers[0].currentClips[0].weight = 0.0f;
    m_Component->Update();
    // The setup rotation is 0, as the bone names none. Without the reset the root would stay at
    // 60, since no clip writes it in this frame.
    EXPECT_EQ(0.0f, RootRotation());
    EXPECT_EQ(0, m_Component->previousAnimations->Count);
}
} // namespace skeleton_animator_tests
