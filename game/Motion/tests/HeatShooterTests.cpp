// The heat shooter's heat budget, its projectiles and muzzle flash, and the
// layer numbers looked up by name.
#include <gtest/gtest.h>

#include "game/Motion/HeatShooter.h"
#include "game/Motion/LayerNumbers.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "tests/support/SettableTimeManager.h"

namespace heat_shooter_tests
{
using DazazEngine::GameObject;

// Drives a heat shooter with numbers small enough to follow by hand: one heat per shot, a cap of 3
// and an overheat limit of 2. After the fixture has wired up its objects, the tests fire, let time
// pass through direct updates or player loop frames, and read the heat and the indicator in
// between. An update judges overheating by the heat it starts with and cools afterwards, so the
// indicator trails the heat by one step. The layer number test leaves the shooter alone.
class HeatShooterTest : public MotionWorldTest
{
protected:
    void SetUp() override
    {
        MotionWorldTest::SetUp();
        m_Shooter = AddTo<HeatShooter>("shooter");
        m_Shooter->heatPerShot = 1;
        m_Shooter->heatCap = 3;
        m_Shooter->overheatAt = 2;
        m_Shooter->launchSpeed = 4;
        m_Shooter->indicator = AddTo<OverheatIndicator>("indicator");
        m_Shooter->muzzle = ro2ded::New<GameObject>(System::String::New("muzzle"))->get_transform();
        m_Shooter->muzzle->TransformSetPosition({1, 2, 3});
        m_Shooter->effectPoint = m_Shooter->muzzle;
        m_Shooter->flash = ro2ded::New<GameObject>(System::String::New("flash"));
        // The flash starts hidden, so finding it active after a shot shows that firing turned it
        // on.
        m_Shooter->flash->SetActive(false);
        m_Shooter->projectile = AddTo<DazazEngine::Rigidbody>("projectile");
        m_Shooter->effectPrefab = ro2ded::New<GameObject>(System::String::New("effect"));
    }
    HeatShooter* m_Shooter = nullptr;
};

TEST_F(HeatShooterTest, ThreeShotsInAFrameOverheatUntilTheHeatDecaysToTheLimit)
{
    for (int i = 0; i < 3; ++i)
        m_Shooter->Fire();
    EXPECT_EQ(3.0f, m_Shooter->heat);
    EXPECT_FALSE(m_Shooter->indicator->overheated); // set at the next update
    EXPECT_TRUE(m_Shooter->flash->get_activeSelf());

    // Cooling takes one heat a second: the update enters at 3, above the limit, then leaves 3 -
    // 0.5 = 2.5.
    m_Shooter->UpdateWith(0.5f);
    EXPECT_TRUE(m_Shooter->indicator->overheated);
    EXPECT_EQ(2.5f, m_Shooter->heat);
    m_Shooter->UpdateWith(0.5f);
    EXPECT_TRUE(m_Shooter->indicator->overheated);
    EXPECT_EQ(2.0f, m_Shooter->heat);
    m_Shooter->UpdateWith(0.5f);
    EXPECT_FALSE(m_Shooter->indicator->overheated); // 2 is not above 2

    // Heat stays within 0 and the cap.
    m_Shooter->UpdateWith(10);
    // 1.5 - 10 would be -8.5, so the lower bound is what gives 0.
    EXPECT_EQ(0.0f, m_Shooter->heat);
    m_Shooter->heat = 7;
    // A zero delta cools nothing, so the drop from 7 to 3 comes from the cap alone.
    m_Shooter->UpdateWith(0);
    EXPECT_EQ(3.0f, m_Shooter->heat);

    m_Shooter->HideFlash();
    EXPECT_FALSE(m_Shooter->flash->get_activeSelf());
}

// The heat decays in the frame's Update by the frame's delta time.
TEST_F(HeatShooterTest, PlayerLoopFramesCoolTheShooter)
{
    SettableTimeManager time;
    auto frames = [&](int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            time.Frame(0.25);
            m_World.Frame(0.25);
        }
    };
    for (int i = 0; i < 3; ++i)
        m_Shooter->Fire();
    frames(1);
    EXPECT_TRUE(m_Shooter->indicator->overheated);
    EXPECT_EQ(2.75f, m_Shooter->heat);
    // The heat runs 2.5, 2.25, 2.0, and the last of these frames still enters at 2.25. Quarters
    // are exact in binary floating point, which lets the heat be compared for equality.
    frames(3);
    EXPECT_TRUE(m_Shooter->indicator->overheated); // read before the frame's cooling
    EXPECT_EQ(2.0f, m_Shooter->heat);
    frames(1);
    EXPECT_FALSE(m_Shooter->indicator->overheated);
    EXPECT_EQ(1.75f, m_Shooter->heat);
}

TEST_F(HeatShooterTest, LayerNumbersAreLookedUpOnceByName)
{
    // Constructing an instance is enough to fill the static fields, so the object itself is not
    // kept.
    ro2ded::New<LayerNumbers>();
    EXPECT_TRUE(LayerNumbers::initialised);
    // Neither layer is defined in the test world.
    EXPECT_EQ(-1, LayerNumbers::layerA);
    EXPECT_EQ(-1, LayerNumbers::layerB);
}
} // namespace heat_shooter_tests
