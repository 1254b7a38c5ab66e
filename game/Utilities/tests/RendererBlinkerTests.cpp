// The renderer blinker's sequence stepped by hand, and the values the
// quality override picks at the fixed level and at others.
#include <gtest/gtest.h>

#include <limits>

#include "game/Platform/GameConfig.h"
#include "game/Utilities/RendererBlinker.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Object.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/ManagedRaise.h"

namespace renderer_blinker_tests
{
using DazazEngine::GameObject;
using DazazEngine::Renderer;

// Steps a BlinkSequenceIterator by hand, one MoveNextImpl call at a time, so no real time has to
// pass between its waits. A step is judged by the wait object it yields, which WaitOf reads, and
// by the enabled flags of the renderers that Start gathered into the blinker's list. The second
// fixture switches the graphics mode and reads what QualityOverride picks under it. Mode and
// shader LOD are global state, so that fixture saves both before a test and puts them back after
// it.
GameObject* Make(const char* name, GameObject* parent = nullptr)
{
    auto* go = ro2ded::New<GameObject>(System::String::New(name));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    return go;
}

// The sequence must be paused on a WaitForSeconds, because the result of the cast is dereferenced
// without a check.
float WaitOf(BlinkSequenceIterator* sequence)
{
    return ro2ded::Cast<DazazEngine::WaitForSeconds>(sequence->get_CurrentImpl())->m_Seconds;
}

using RendererBlinkerTest = UtilityWorldTest;

TEST_F(RendererBlinkerTest, TheSequenceTogglesLiveRenderersUntilStopped)
{
    GameObject* root = Make("root");
    auto* blinker = root->AddComponent<RendererBlinker>();
    blinker->InitialDelay = 0.5f;
    blinker->Interval = 2.0f;
    Renderer* a = Make("a", root)->AddComponent<DazazEngine::MeshRenderer>();
    Renderer* b = Make("b", root)->AddComponent<DazazEngine::MeshRenderer>();
    GameObject* hidden = Make("hidden", root);
    hidden->AddComponent<DazazEngine::MeshRenderer>();
    // Switched off before Start, so the length of 2 below shows that renderers on inactive objects
    // are not gathered.
    hidden->SetActive(false);
    blinker->Start();
    ASSERT_NE(blinker->renderers, nullptr);
    EXPECT_EQ(blinker->renderers->get_Length(), 2);

    auto* sequence = ro2ded::New<BlinkSequenceIterator>();
    sequence->owner = blinker;
    // The sequence the component started toggled nothing before its first wait.
    EXPECT_TRUE(a->get_enabled());
    EXPECT_TRUE(sequence->MoveNextImpl());
    EXPECT_EQ(WaitOf(sequence), 0.5f);
    EXPECT_TRUE(a->get_enabled());
    // The second step makes the first toggle: the 0.5 delay is over, both renderers go off and the
    // next wait is the 2.0 interval.
    EXPECT_TRUE(sequence->MoveNextImpl());
    EXPECT_EQ(WaitOf(sequence), 2.0f);
    EXPECT_FALSE(a->get_enabled());
    EXPECT_FALSE(b->get_enabled());
    // A destroyed renderer is skipped.
    DazazEngine::Object::DestroyImmediate(b->get_gameObject(), false);
    EXPECT_TRUE(sequence->MoveNextImpl());
    EXPECT_TRUE(a->get_enabled());
    EXPECT_TRUE(sequence->MoveNextImpl());
    EXPECT_FALSE(a->get_enabled());

    // Three toggles (off, on, off) have left a disabled, so the next check proves that stopping
    // switches it back on.
    blinker->StopBlinking();
    EXPECT_TRUE(a->get_enabled());
    EXPECT_EQ(blinker->renderers, nullptr);
    // With the list gone in mid-sequence the step still yields but toggles nothing. Only a list
    // lost during the initial delay ends the sequence, as the next test shows.
    EXPECT_TRUE(sequence->MoveNextImpl());
    EXPECT_TRUE(a->get_enabled());

    EXPECT_EQ(ManagedRaiseOf([&] { sequence->ResetImpl(); }).className, "System.NotSupportedException");
    sequence->DisposeImpl();
    EXPECT_FALSE(sequence->MoveNextImpl());
    EXPECT_EQ(sequence->state, -1);
}

TEST_F(RendererBlinkerTest, ASequenceWhoseListIsGoneAfterTheDelayFinishes)
{
    auto* blinker = Make("empty")->AddComponent<RendererBlinker>();
    blinker->Start();
    // No renderers gives an array of length 0, not null. The sequence treats null as the sign that
    // blinking was stopped.
    ASSERT_NE(blinker->renderers, nullptr);
    EXPECT_EQ(blinker->renderers->get_Length(), 0);
    auto* sequence = ro2ded::New<BlinkSequenceIterator>();
    sequence->owner = blinker;
    EXPECT_TRUE(sequence->MoveNextImpl());
    blinker->StopBlinking();
    EXPECT_FALSE(sequence->MoveNextImpl());
    EXPECT_EQ(sequence->state, -1);
}

class QualityOverrideTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Level = GameConfig::get_graphicsMode();
        m_Lod = DazazEngine::Shader::get_globalMaximumLOD();
    }
    void TearDown() override
    {
        GameConfig::set_graphicsMode(m_Level);
        DazazEngine::Shader::set_globalMaximumLOD(m_Lod);
        UtilityWorldTest::TearDown();
    }
    int32_t m_Level = 0;
    int32_t m_Lod = 0;
};

TEST_F(QualityOverrideTest, LevelFourFixesEveryValue)
{
    GameConfig::set_graphicsMode(4);
    EXPECT_EQ(QualityOverride::Level(), 4);
    EXPECT_FALSE(QualityOverride::AllowsReduction());
    EXPECT_EQ(QualityOverride::PickFloatOrMax(2.5f), std::numeric_limits<float>::max());
    EXPECT_FALSE(QualityOverride::PickFlag(true));
    EXPECT_EQ(QualityOverride::PickFloatOrOne(0.25f), 1.0f);
    EXPECT_EQ(QualityOverride::PickIntOrZero(7), 0);
    QualityOverride::ApplyShaderLod(100);
    // 2147483647 is the largest int32_t, so at level 4 the requested 100 is ignored and no shader
    // LOD is capped.
    EXPECT_EQ(DazazEngine::Shader::get_globalMaximumLOD(), 2147483647);

    // The same arguments as above now come back unchanged, so the differences are due to the level
    // alone.
    GameConfig::set_graphicsMode(2);
    EXPECT_TRUE(QualityOverride::AllowsReduction());
    EXPECT_EQ(QualityOverride::PickFloatOrMax(2.5f), 2.5f);
    EXPECT_TRUE(QualityOverride::PickFlag(true));
    EXPECT_EQ(QualityOverride::PickFloatOrOne(0.25f), 0.25f);
    EXPECT_EQ(QualityOverride::PickIntOrZero(7), 7);
    QualityOverride::ApplyShaderLod(100);
    EXPECT_EQ(DazazEngine::Shader::get_globalMaximumLOD(), 100);
}
} // namespace renderer_blinker_tests
