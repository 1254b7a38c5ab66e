// The sprite emitter and its particles: emissions on the interval grid and
// their catch-up after a pause, the counted run and its finished callback,
// pool growth, the quads of the fill, the particle's motion and death, and
// the refused sprite names.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/Utilities/UISpriteEmitter.h"
#include "game/Utilities/UISpriteParticle.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptMaterials.h"
#include "tests/support/SettableTimeManager.h"

namespace ui_sprite_emitter_tests
{
using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

int gFinished = 0;
void CountFinished()
{
    ++gFinished;
}

class UISpriteEmitterTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        gFinished = 0;
        m_Atlas = AddTo<UIAtlas>("atlas");
        UISpriteData* coin = ro2ded::New<UISpriteData>();
        coin->name = System::String::New("coin");
        coin->SetRect(0, 0, 20, 10);
        m_Atlas->sprites->Add(coin);
        m_Emitter = AddTo<UISpriteEmitter>("emitter");
        m_Emitter->atlas = m_Atlas;
        m_Emitter->spriteNames->Add(System::String::New("coin"));
    }
    // The run as Play leaves it at time t, and the emission at `now`.
    void StartAt(float t)
    {
        m_Emitter->runStartTime = t;
        m_Emitter->lastEmissionTime = t - m_Emitter->emitInterval;
        m_Emitter->emittedCount = 0;
        m_Emitter->playing = true;
    }
    void EmitAt(float now)
    {
        m_Emitter->now = now;
        m_Emitter->Emit();
    }
    std::vector<float> LiveBirthTimes()
    {
        std::vector<float> times;
        for (int32_t i = 0; i < m_Emitter->live->get_Count(); ++i)
            times.push_back(m_Emitter->live->get_Item(i)->birthTime);
        return times;
    }
    int Fill()
    {
        auto* verts = ro2ded::New<GrowableList<Vector3>>();
        auto* uvs = ro2ded::New<GrowableList<Vector2>>();
        auto* cols = ro2ded::New<GrowableList<Color>>();
        m_Emitter->OnFill(verts, uvs, cols);
        return verts->size / 4;
    }

    UIAtlas* m_Atlas = nullptr;
    UISpriteEmitter* m_Emitter = nullptr;
};

TEST_F(UISpriteEmitterTest, AfterALongPauseOnlyTheLastLifetimeOfEmissionsIsCaughtUpOnTheGrid)
{
    for (bool loop : {false, true})
    {
        m_Emitter->live->Clear();
        m_Emitter->emitInterval = 0.25f;
        m_Emitter->particleLifetime = 1.0f;
        m_Emitter->maxParticles = 100;
        m_Emitter->loopEmission = loop;
        StartAt(0.0f);
        EmitAt(10.0f);
        EXPECT_EQ((std::vector<float>{9.25f, 9.5f, 9.75f, 10.0f}), LiveBirthTimes()) << "loop " << loop;
        EXPECT_EQ(4, m_Emitter->emittedCount);
        // The next frame emits only what fell due since.
        EmitAt(10.3f);
        EXPECT_EQ(5, m_Emitter->live->get_Count());
        EXPECT_FLOAT_EQ(10.25f, m_Emitter->live->get_Item(4)->birthTime);
    }
}

TEST_F(UISpriteEmitterTest, ACountedRunEmitsItsTenAndReportsWhenTheTenthDies)
{
    m_Emitter->AddFinishedListener(System::Action<>::Create(&CountFinished));
    m_Emitter->emitInterval = 0.1f;
    m_Emitter->particleLifetime = 0.5f;
    StartAt(0.0f);
    for (int frame = 0; frame <= 40; ++frame)
    {
        EmitAt(0.05f * float(frame));
        Fill();
    }
    EXPECT_EQ(10, m_Emitter->emittedCount);
    EXPECT_EQ(0, m_Emitter->live->get_Count());
    EXPECT_EQ(1, gFinished);
    // Removing the listener: a stop with notification calls nobody.
    m_Emitter->RemoveFinishedListener(System::Action<>::Create(&CountFinished));
    m_Emitter->Stop(true);
    EXPECT_EQ(1, gFinished);
}

TEST_F(UISpriteEmitterTest, AnEmptyPoolGrowsByItsFactorButAtLeastByOne)
{
    const struct
    {
        int32_t size;
        float growth;
        int32_t grown;
    } cases[] = {{3, 1.5f, 4}, {4, 1.5f, 6}, {0, 1.5f, 1}, {2, 1.0f, 3}};
    for (const auto& c : cases)
    {
        UISpriteEmitter* e = AddTo<UISpriteEmitter>("pool");
        e->atlas = m_Atlas;
        e->poolGrowth = c.growth;
        e->GrowPool(c.size);
        for (int32_t i = 0; i < c.size; ++i)
            e->Spawn(0.0f);
        ASSERT_EQ(0, e->pool->get_Count());
        e->Spawn(0.0f);
        EXPECT_EQ(c.grown, e->poolSize) << c.size << " x " << c.growth;
        EXPECT_EQ(c.grown - c.size - 1, e->pool->get_Count());
    }
}

// An interval that lays out no grid (not positive, not a number, or below
// the clock's precision at this time) emits nothing and returns, in both
// kinds of run.
TEST_F(UISpriteEmitterTest, AnIntervalWithoutAGridEmitsNothingAndReturns)
{
    const struct
    {
        float interval;
        float now;
    } cases[] = {{0.0f, 5.0f}, {-0.1f, 5.0f}, {std::nanf(""), 5.0f}, {1e-9f, 1000.0f}};
    for (const auto& c : cases)
        for (bool loop : {false, true})
        {
            m_Emitter->live->Clear();
            m_Emitter->emitInterval = c.interval;
            m_Emitter->particleLifetime = 1.0f;
            m_Emitter->maxParticles = 1000000;
            m_Emitter->loopEmission = loop;
            StartAt(c.now - 2.0f);
            EmitAt(c.now);
            EXPECT_EQ(0, m_Emitter->live->get_Count()) << c.interval << " loop " << loop;
        }
    // The pool is sized from a grid only.
    m_Emitter->loopEmission = true;
    m_Emitter->emitInterval = 0.0f;
    m_Emitter->EmitterOnStart();
    EXPECT_EQ(1, m_Emitter->poolSize);
}

// A death reported twice (or of no particle) recycles nothing twice: the
// pool never holds one particle in two places.
TEST_F(UISpriteEmitterTest, ADeathReportedTwiceRecyclesTheParticleOnce)
{
    m_Emitter->maxParticles = 10;
    m_Emitter->now = 0.0f;
    m_Emitter->Spawn(0.0f);
    m_Emitter->Spawn(0.0f);
    UISpriteParticle* p = m_Emitter->live->get_Item(0);
    const int32_t pooled = m_Emitter->pool->get_Count();
    m_Emitter->OnParticleDead(p);
    m_Emitter->OnParticleDead(p);
    m_Emitter->OnParticleDead(nullptr);
    EXPECT_EQ(1, m_Emitter->deadCount);
    Fill();
    EXPECT_EQ(pooled + 1, m_Emitter->pool->get_Count());
    EXPECT_EQ(1, m_Emitter->live->get_Count());
}

TEST_F(UISpriteEmitterTest, ALoopingEmitterPresizesItsPoolToTheSteadyCount)
{
    m_Emitter->loopEmission = true;
    m_Emitter->emitInterval = 0.25f;
    m_Emitter->particleLifetime = 2.0f;
    m_Emitter->EmitterOnStart();
    EXPECT_EQ(8, m_Emitter->poolSize);
    EXPECT_EQ(0, m_Emitter->get_width());
    EXPECT_EQ(0, m_Emitter->get_height());
}

TEST_F(UISpriteEmitterTest, TheFillAddsOneQuadPerLiveParticleAndRecyclesTheDead)
{
    m_Emitter->emitAtCentre = true;
    m_Emitter->particleSize = 2.0f;
    m_Emitter->set_color(Color{0.5f, 1.0f, 1.0f, 1.0f});
    m_Emitter->now = 0.0f;
    m_Emitter->Spawn(0.0f);
    UISpriteParticle* p = m_Emitter->live->get_Item(0);
    p->spawnOffset = Vector2{5.0f, -3.0f};
    p->uvRect = DazazEngine::Rect{0.25f, 0.5f, 0.25f, 0.125f};
    auto* verts = ro2ded::New<GrowableList<Vector3>>();
    auto* uvs = ro2ded::New<GrowableList<Vector2>>();
    auto* cols = ro2ded::New<GrowableList<Color>>();
    m_Emitter->OnFill(verts, uvs, cols);
    ASSERT_EQ(4, verts->size);
    // A 20 x 10 sprite at size 2: 40 x 20 around the spawn offset.
    const Vector3 corners[] = {
        {-15.0f, -13.0f, 0.0f}, {-15.0f, 7.0f, 0.0f}, {25.0f, 7.0f, 0.0f}, {25.0f, -13.0f, 0.0f}};
    const Vector2 texels[] = {{0.25f, 0.5f}, {0.25f, 0.625f}, {0.5f, 0.625f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(corners[i].x, verts->buffer->Data()[i].x) << i;
        EXPECT_FLOAT_EQ(corners[i].y, verts->buffer->Data()[i].y) << i;
        EXPECT_FLOAT_EQ(texels[i].x, uvs->buffer->Data()[i].x) << i;
        EXPECT_FLOAT_EQ(texels[i].y, uvs->buffer->Data()[i].y) << i;
        // White times the widget's colour, in the engine's 8-bit steps (which
        // truncate: 127.5 is 127).
        EXPECT_FLOAT_EQ(127.0f / 255.0f, cols->buffer->Data()[i].r) << i;
        EXPECT_FLOAT_EQ(1.0f, cols->buffer->Data()[i].g) << i;
    }
    // At its death time the particle leaves the live list for the pool.
    m_Emitter->now = m_Emitter->particleLifetime;
    const int32_t idle = m_Emitter->pool->get_Count();
    EXPECT_EQ(0, Fill());
    EXPECT_EQ(0, m_Emitter->live->get_Count());
    EXPECT_EQ(idle + 1, m_Emitter->pool->get_Count());
    EXPECT_EQ(0, m_Emitter->dead->get_Count());
}

TEST_F(UISpriteEmitterTest, AParticleFallsAtItsSpeedStaysWithoutFallAndDiesAtItsDeathTime)
{
    const struct
    {
        bool noFall;
        bool move;
        float y;
    } cases[] = {{false, true, -250.0f}, {true, true, 0.0f}, {false, false, 0.0f}};
    for (const auto& c : cases)
    {
        m_Emitter->noFall = c.noFall;
        m_Emitter->moveParticles = c.move;
        m_Emitter->emitAtCentre = true;
        auto* p = ro2ded::New<UISpriteParticle>();
        p->Initialise(m_Emitter, 2.0f);
        EXPECT_FLOAT_EQ(3.0f, p->deathTime);
        ASSERT_TRUE(p->Update(m_Emitter, 2.5f));
        EXPECT_FLOAT_EQ(0.0f, p->currentOffset.x);
        EXPECT_FLOAT_EQ(c.y, p->currentOffset.y) << c.noFall << c.move;
        EXPECT_FALSE(p->Update(m_Emitter, 3.0f));
    }
    EXPECT_EQ(3, m_Emitter->dead->get_Count());
}

TEST_F(UISpriteEmitterTest, TheSpawnAreaBoundsTheRandomOffset)
{
    m_Emitter->spawnArea = Vector2{40.0f, 10.0f};
    for (int i = 0; i < 50; ++i)
    {
        auto* p = ro2ded::New<UISpriteParticle>();
        p->Initialise(m_Emitter, 0.0f);
        EXPECT_LE(std::fabs(p->spawnOffset.x), 20.0f);
        EXPECT_LE(std::fabs(p->spawnOffset.y), 5.0f);
        ASSERT_NE(nullptr, p->sprite);
        EXPECT_EQ("coin", p->sprite->name->ToUtf8());
    }
}

TEST_F(UISpriteEmitterTest, SetSpriteRefusesAMissingNameAtlasOrSpriteAndLeavesTheListEmpty)
{
    UIAtlas* noAtlas = nullptr;
    const struct
    {
        const char* name;
        UIAtlas* atlas;
        const char* error;
    } cases[] = {{"", m_Atlas, "no sprite name"},
                 {"coin", noAtlas, "no atlas"},
                 {"gem", m_Atlas, "the atlas has no sprite gem"}};
    for (const auto& c : cases)
    {
        LogCapture log;
        m_Emitter->atlas = c.atlas;
        m_Emitter->SetSprite(System::String::New(c.name));
        EXPECT_EQ(0, m_Emitter->spriteNames->get_Count()) << c.name;
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError)) << c.name;
        EXPECT_EQ(nullptr, m_Emitter->RandomSpriteName());
    }
    m_Emitter->atlas = m_Atlas;
    m_Emitter->SetSprite(System::String::New("coin"));
    EXPECT_EQ("coin", m_Emitter->RandomSpriteName()->ToUtf8());
}
// The emitter as the frame runs it: the widget's Update reads the frame's time
// and emits on the interval grid once the atlas has its material.
class UISpriteEmitterFrameTest : public UISpriteEmitterTest
{
protected:
    void SetUp() override
    {
        UISpriteEmitterTest::SetUp();
        m_Materials.Start();
        m_Time = std::make_unique<SettableTimeManager>();
    }
    void TearDown() override
    {
        m_Time.reset();
        m_Materials.DestroyMaterials();
        UISpriteEmitterTest::TearDown();
        m_Materials.Stop();
    }
    void Frames(int count, double dt)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Time->Frame(dt);
            m_World.Frame(dt);
        }
    }
    ScriptMaterials m_Materials;
    std::unique_ptr<SettableTimeManager> m_Time;
};

TEST_F(UISpriteEmitterFrameTest, PlayerLoopFramesEmitOnTheGridOnceTheAtlasHasItsMaterial)
{
    m_Emitter->AddFinishedListener(System::Action<>::Create(&CountFinished));
    m_Emitter->emitInterval = 0.1f;
    m_Emitter->particleLifetime = 0.5f;
    m_Emitter->Play();
    Frames(3, 0.1);
    EXPECT_EQ(0, m_Emitter->emittedCount); // no material: nothing to draw with
    m_Atlas->set_atlasMaterial(m_Materials.MakeMaterial("Emitted"));
    m_Emitter->Play();
    Frames(3, 0.1);
    // The grid points from the start up to the third frame's time.
    EXPECT_EQ(4, m_Emitter->emittedCount);
    EXPECT_EQ(4, m_Emitter->live->get_Count());
    Frames(7, 0.1);
    EXPECT_EQ(10, m_Emitter->emittedCount); // the counted run's ten
}
} // namespace ui_sprite_emitter_tests
