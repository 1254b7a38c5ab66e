// The material animators on a real renderer and material: the sprite sheet's
// cell at a time, the fader's fade in, hold and fade out, the scroller's
// material index, the rotator and the texture scroller.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "game/Utilities/MaterialAnimators.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptMaterials.h"
#include "tests/support/SettableTimeManager.h"

namespace material_animator_tests
{
using DazazEngine::GameObject;
using DazazEngine::Material;
using DazazEngine::Vector2;

// Puts one renderer with one material on a single object and replaces the clock, so a test decides
// how long each frame lasts and reads the result back from the material.
class MaterialAnimatorTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        // The world comes first, then the material support and the clock, and only then the object
        // that uses them.
        UtilityWorldTest::SetUp();
        m_Materials.Start();
        m_Time = std::make_unique<SettableTimeManager>();
        m_Object = ro2ded::New<GameObject>(System::String::New("animated"));
        m_Renderer = ro2ded::As<DazazEngine::MeshRenderer>(
            m_Object->GameObjectAddComponent(System::Type::Of<DazazEngine::MeshRenderer>()));
        ASSERT_NE(nullptr, m_Renderer);
        m_Renderer->set_material(m_Materials.MakeMaterial("Animated"));
    }
    void TearDown() override
    {
        // The materials are destroyed while the world still stands, and their support stops only
        // after the world has gone. Keep this order when adding to the fixture.
        m_Time.reset();
        m_Materials.DestroyMaterials();
        UtilityWorldTest::TearDown();
        m_Materials.Stop();
    }
    template <typename T> T* Add() { return ro2ded::As<T>(m_Object->GameObjectAddComponent(System::Type::Of<T>())); }
    // Game time moved on to t, in frames shorter than the longest delta.
    void At(double t)
    {
        // Only moves forward: a time already passed gives no frame at all, so tables that use At
        // list their times in rising order. From 0, At(0.35) makes frames of 0.2 and 0.15; the
        // 1e-9 ignores what rounding leaves over.
        for (double left = t - double(DazazEngine::Time::get_time()); left > 1e-9; left -= 0.2)
            m_Time->Frame(left < 0.2 ? left : 0.2);
    }
    Material* TheMaterial() { return m_Renderer->get_material(); }
    Vector2 Offset() { return TheMaterial()->MaterialGetTextureOffset(System::String::New("_MainTex")); }
    Vector2 Scale() { return TheMaterial()->MaterialGetTextureScale(System::String::New("_MainTex")); }
    float TintAlpha() { return TheMaterial()->MaterialGetColor(System::String::New("_TintColor")).a; }

    ScriptMaterials m_Materials;
    std::unique_ptr<SettableTimeManager> m_Time;
    GameObject* m_Object = nullptr;
    DazazEngine::MeshRenderer* m_Renderer = nullptr;
};

TEST_F(MaterialAnimatorTest, TheSpriteSheetShowsTheCellOfTheTime)
{
    // The sheet runs at its default of 10 frames a second, and each time lies in the middle of a
    // cell so that rounding cannot change the index. Cells are counted from the top row while v
    // grows upwards: in a 4 by 2 sheet, cell 1 has u = 1/4 and v = 1 - 1/2 = 0.5, and cell 4 has u
    // = 0 and v = 1 - 2/2 = 0.
    const struct
    {
        int32_t columns, rows;
        double time;
        Vector2 offset, scale;
    } cases[] = {
        {24, 1, 0.35, {3.0f / 24.0f, 0.0f}, {1.0f / 24.0f, 1.0f}}, // cell 3
        {24, 1, 2.45, {0.0f, 0.0f}, {1.0f / 24.0f, 1.0f}},         // index 24 wraps to cell 0
        {4, 2, 2.55, {0.25f, 0.5f}, {0.25f, 0.5f}},                // index 25 mod 8: the top row
        {4, 2, 2.85, {0.0f, 0.0f}, {0.25f, 0.5f}},                 // index 4 starts the second row
        {4, 2, 2.95, {0.25f, 0.0f}, {0.25f, 0.5f}},                // index 5
    };
    auto* sheet = Add<SpriteSheetAnimator>();
    for (const auto& c : cases)
    {
        At(c.time);
        sheet->columns = c.columns;
        sheet->rows = c.rows;
        sheet->Update();
        EXPECT_NEAR(c.offset.x, Offset().x, 1e-6f) << c.time;
        EXPECT_NEAR(c.offset.y, Offset().y, 1e-6f) << c.time;
        EXPECT_FLOAT_EQ(c.scale.x, Scale().x) << c.time;
        EXPECT_FLOAT_EQ(c.scale.y, Scale().y) << c.time;
    }
    // No columns: cell 0 and no division fault.
    sheet->columns = 0;
    sheet->Update();
    EXPECT_FLOAT_EQ(0.0f, Offset().x);
}

// A float outside the range of int32 has no defined conversion in C++, so the frame number must be
// limited before the cast. The largest value, 2147483647, leaves 7 when divided by 24.
TEST_F(MaterialAnimatorTest, AScriptSetRateBeyondAFrameCountStillShowsACellOfTheSheet)
{
    const struct
    {
        float framesPerSecond;
        float offsetX; // of 24 columns
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},        // no frame count: cell 0
        {1e30f, 7.0f / 24.0f},                                  // saturates at 2147483647, cell 7
        {std::numeric_limits<float>::infinity(), 7.0f / 24.0f}, //
    };
    auto* sheet = Add<SpriteSheetAnimator>();
    // The time must not be zero here: infinity times zero is not a number, and the last case would
    // then show cell 0 instead of cell 7.
    At(1.0);
    for (const auto& c : cases)
    {
        sheet->framesPerSecond = c.framesPerSecond;
        sheet->Update();
        EXPECT_NEAR(c.offsetX, Offset().x, 1e-6f) << c.framesPerSecond;
        EXPECT_NEAR(0.0f, Offset().y, 1e-6f) << c.framesPerSecond;
    }
}

TEST_F(MaterialAnimatorTest, TheFaderFadesInHoldsFadesOutAndKeepsItsLastAlpha)
{
    // A fade-in of 0 is raised to 0.01 by Start, so both rounds can share one table of frames.
    for (float fadeIn : {0.0f, 0.01f})
    {
        auto* fader = Add<MaterialFader>();
        fader->target = m_Renderer;
        fader->fadeIn = fadeIn;
        fader->hold = 0.05f;
        fader->fadeOut = 0.1f;
        fader->Start();
        EXPECT_FLOAT_EQ(0.01f, fader->fadeIn) << "a zero fade-in counts as 0.01";
        // Start leaves the tint at full alpha, yet the fade begins from zero: the first frame of
        // 0.005 gives 0.005/0.01 = 0.5.
        EXPECT_FLOAT_EQ(1.0f, TintAlpha());
        // Alpha moves by the frame's length over the fade's length. The hold ends at 0.01 + 0.05 =
        // 0.06, and the frame that reaches 0.08 counts in full: 1 - 0.04/0.1 = 0.6. The fade ends
        // at 0.16. The frames reach 0.135 and then 0.185, so the last one changes nothing and
        // alpha stays at 0.05 instead of reaching 0.
        const struct
        {
            double dt;
            float alpha;
        } frames[] = {
            {0.005, 0.5f},  // fading in
            {0.005, 1.0f},  // at the end of the fade-in
            {0.03, 1.0f},   // holding
            {0.04, 0.6f},   // 0.04 into the fade-out
            {0.04, 0.2f},   //
            {0.015, 0.05f}, // the last frame before the end
            {0.05, 0.05f},  // past the end: unchanged
        };
        for (const auto& f : frames)
        {
            m_Time->Frame(f.dt);
            fader->Update();
            EXPECT_NEAR(f.alpha, TintAlpha(), 1e-3f) << "fadeIn " << fadeIn << " at " << fader->elapsed;
        }
        EXPECT_GT(fader->alpha, 0.0f);
        // Removed at once, so that the next round's fader is the only one on the object.
        DazazEngine::Object::DestroyImmediate(fader, false);
    }
}

TEST_F(MaterialAnimatorTest, TheScrollerMovesItsMaterialAndRaisesForAnIndexBeyondTheList)
{
    auto* scroller = Add<MaterialScroller>();
    m_Time->Frame(0.25);
    scroller->uSpeed = 2.0f;
    scroller->Update();
    // u is 2 × 0.25 = 0.5. The v speed is left at its default, and 0.125 after 0.25 s shows it to
    // be 0.5.
    EXPECT_NEAR(0.5f, Offset().x, 1e-5f);
    EXPECT_NEAR(0.125f, Offset().y, 1e-5f);
    // The renderer has a single material, so 0 is the only valid index. Updating twice shows that
    // the error comes on each frame and not just on the first.
    scroller->materialIndex = 1;
    for (int frame = 0; frame < 2; ++frame)
        ExpectManagedRaise<System::IndexOutOfRangeException>([&] { scroller->Update(); });
}

TEST_F(MaterialAnimatorTest, TheRotatorTurnsAboutItsOwnAxesAndTheTextureScrollerSlidesLeft)
{
    auto* rotator = Add<ConstantRotator>();
    m_Time->Frame(0.25);
    rotator->Update();
    // 22.5 degrees in 0.25 s is the default rate of 90 degrees a second about x.
    EXPECT_NEAR(22.5f, m_Object->get_transform()->TransformGetLocalEulerAngles().x, 1e-3f);

    auto* scroller = Add<TextureScroller>();
    scroller->speed = 0.5f;
    // Moves the clock to 3 s in total, counting the frame above. A single Update then gives -0.5 ×
    // 3 = -1.5, so the offset follows the game time and not the frame's length, and it is not
    // wrapped into 0 to 1.
    At(3.0);
    scroller->Update();
    EXPECT_NEAR(-1.5f, Offset().x, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, Offset().y);
}
} // namespace material_animator_tests
