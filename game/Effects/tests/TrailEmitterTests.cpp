// Trail emitters in a script world: the exact arrays of a strip's mesh, one
// merged draw per material per frame, ageing and fading, straight strips,
// the smooth trail's control points, and the emitters' point types.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "game/Effects/TrailEmitter.h"
#include "game/Effects/TrailEmitters.h"
#include "game/Effects/tests/EffectsOnMesa.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorldTest.h"
#include "tests/support/SettableTimeManager.h"

namespace trail_emitter_tests
{
using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// A material as a key and a draw argument only: no engine material behind it.
DazazEngine::Material* KeyMaterial()
{
    return static_cast<DazazEngine::Material*>(ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::Material>()));
}

class TrailTest : public ScriptWorldTest<kEffectsTestsRuntime>
{
protected:
    void SetUp() override
    {
        ScriptWorldTest::SetUp();
        DrawCallRecorder::Clear();
    }
    // Destroying the emitters' objects disarms them: nothing is left armed.
    void TearDown() override
    {
        ScriptWorldTest::TearDown();
        EXPECT_EQ(TrailEmitter::liveEmitterCount, 0);
    }
    // An emitter (armed by its enabling) whose style has the given material;
    // points do not age unless a test lets them.
    template <typename T> T* Make(DazazEngine::Material* material, bool emit = false)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("trail"));
        T* emitter = go->AddComponent<T>();
        emitter->ResetStyle();
        emitter->Style->Material = material;
        EXPECT_NE(emitter->fadingStrips, nullptr);
        emitter->Emit = emit;
        emitter->SyncEmitState();
        emitter->Begin();
        emitter->SetAgeing(false);
        return emitter;
    }
    static void MoveTo(TrailEmitter* emitter, Vector3 position)
    {
        emitter->get_transform()->TransformSetPosition(position);
    }
};

// The emitter as the frame runs it: Start begins it, each Update lays points
// as the object moves, each LateUpdate draws the strips once.
TEST_F(TrailTest, PlayerLoopFramesBeginTickAndDrawTheEmitter)
{
    DazazEngine::Material* material = KeyMaterial();
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("trail"));
    Trail* trail = go->AddComponent<Trail>();
    trail->ResetStyle();
    trail->Style->Material = material;
    trail->Emit = true;
    trail->MinPointSpacing = 0.5f;
    trail->SyncEmitState();
    trail->SetAgeing(false);
    std::vector<size_t> drawsAfter;
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f})
    {
        MoveTo(trail, {x, 0, 0});
        m_World.Frame();
        drawsAfter.push_back(DrawCallRecorder::Recorded().meshDraws.size());
    }
    ASSERT_NE(trail->activeStrip, nullptr);
    TrailStrip* strip = trail->activeStrip;
    ASSERT_EQ(strip->Points->get_Count(), 3);
    EXPECT_NEAR(strip->Points->At(2)->Position.x, 3.0f, 1e-5f);
    EXPECT_EQ((std::vector<size_t>{1, 2, 3, 4}), drawsAfter);
    for (const auto& draw : DrawCallRecorder::Recorded().meshDraws)
        EXPECT_EQ(draw.material, material);
}

// The smoke kinds as the frame runs them: the plume lays a point each time
// its interval passes wherever it stands, the smoke trail one as it moves.
TEST_F(TrailTest, PlayerLoopFramesLaySmokePoints)
{
    SmokePlume* plume = Make<SmokePlume>(KeyMaterial(), true);
    plume->EmitInterval = 0.0f;
    SmokeTrail* smoke = Make<SmokeTrail>(KeyMaterial(), true);
    smoke->MinPointSpacing = 0.5f;
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f})
    {
        MoveTo(smoke, {x, 0, 0});
        m_World.Frame();
    }
    ASSERT_NE(plume->activeStrip, nullptr);
    EXPECT_GE(plume->activeStrip->Points->get_Count(), 3);
    ASSERT_NE(smoke->activeStrip, nullptr);
    EXPECT_GE(smoke->activeStrip->Points->get_Count(), 3);
    EXPECT_NEAR(smoke->activeStrip->Points->At(smoke->activeStrip->Points->get_Count() - 1)->Position.x, 3.0f, 0.5f);
}

// A style with a fixed facing stores it with each point as the frames lay
// them: as given in world space, or turned by the emitter's rotation when
// the facing is local.
TEST_F(TrailTest, PointsLaidUnderAFixedFacingKeepItInWorldSpace)
{
    const struct
    {
        bool local;
        Vector3 expected;
    } cases[] = {{false, {0, 0, 1}}, {true, {1, 0, 0}}};
    for (const auto& c : cases)
    {
        Trail* trail = Make<Trail>(KeyMaterial(), true);
        trail->MinPointSpacing = 0.5f;
        trail->Style->UseFixedFacing = true;
        trail->Style->FixedFacing = {0, 0, 2};
        trail->Style->FixedFacingIsLocal = c.local;
        // A quarter turn about y takes local z to world x.
        trail->get_transform()->TransformSetRotation(DazazEngine::Quaternion::QuaternionEuler(0, 90, 0));
        for (float y : {0.0f, 1.0f, 2.0f})
        {
            MoveTo(trail, {0, y, 0});
            m_World.Frame();
        }
        ASSERT_NE(trail->activeStrip, nullptr) << c.local;
        ASSERT_GE(trail->activeStrip->Points->get_Count(), 2) << c.local;
        for (int32_t i = 0; i < trail->activeStrip->Points->get_Count(); ++i)
        {
            const Vector3 facing = trail->activeStrip->Points->At(i)->Facing;
            EXPECT_NEAR(c.expected.x, facing.x, 1e-5f) << c.local << " " << i;
            EXPECT_NEAR(c.expected.z, facing.z, 1e-5f) << c.local << " " << i;
        }
    }
}

// A smoke trail moved with a shift of the world's origin (Translate) lays no
// point for the shift: its last place moves with it, so only its own travel
// afterwards counts.
TEST_F(TrailTest, ATranslatedSmokeTrailLaysNoPointForTheShift)
{
    SmokeTrail* smoke = Make<SmokeTrail>(KeyMaterial(), true);
    smoke->MinPointSpacing = 0.5f;
    for (float x : {0.0f, 1.0f})
    {
        MoveTo(smoke, {x, 0, 0});
        m_World.Frame();
    }
    ASSERT_NE(smoke->activeStrip, nullptr);
    const int32_t before = smoke->activeStrip->Points->get_Count();
    MoveTo(smoke, {11, 0, 0});
    smoke->Translate({10, 0, 0});
    m_World.Frame();
    EXPECT_EQ(before, smoke->activeStrip->Points->get_Count());
    MoveTo(smoke, {12, 0, 0});
    m_World.Frame();
    EXPECT_EQ(before + 1, smoke->activeStrip->Points->get_Count());
}

// With ageing on, the plume's timer runs on the frame's delta time: frames
// of 0.02 s against an interval of 0.05 s lay a point every third frame,
// and each point rises by the constant drift from then on. Freezing the
// ageing stops both.
TEST_F(TrailTest, AnAgeingPlumeEmitsOnFrameTimeAndItsPointsRise)
{
    SettableTimeManager time;
    auto frame = [&]
    {
        time.Frame(0.02);
        m_World.Frame(0.02);
    };
    SmokePlume* plume = Make<SmokePlume>(KeyMaterial(), true);
    plume->EmitInterval = 0.05f;
    plume->RandomDriftSpeed = 0.0f;
    plume->SetAgeing(true);
    for (int i = 0; i < 9; ++i)
        frame();
    ASSERT_NE(plume->activeStrip, nullptr);
    auto* points = plume->activeStrip->Points;
    ASSERT_EQ(points->get_Count(), 3);
    for (int32_t i = 0; i + 1 < points->get_Count(); ++i)
    {
        EXPECT_NEAR(points->At(i)->Age - points->At(i + 1)->Age, 0.06f, 1e-4f);
        EXPECT_NEAR(points->At(i)->Position.y - points->At(i + 1)->Position.y, 0.03f, 1e-4f);
    }
    EXPECT_GT(points->At(0)->Position.y, 0.0f);
    const Vector3 risen = points->At(0)->Position;
    plume->SetAgeing(false);
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(points->get_Count(), 3);
    EXPECT_TRUE(Near(points->At(0)->Position, risen, 1e-6f));
}

TEST_F(TrailTest, AStripsMeshArraysFollowItsLivePoints)
{
    Trail* trail = Make<Trail>(KeyMaterial());
    TrailStyle* style = trail->Style;
    style->UseLinearWidth = true;
    style->LinearWidthStart = style->LinearWidthEnd = 1.0f;
    style->UseLinearColor = true;
    style->FitColorToLength = true;
    style->LinearColorStart = Color{1, 0, 0, 1};
    style->LinearColorEnd = Color{0, 0, 1, 1};
    trail->AddStraightStrip({0, 0, 0}, {2, 0, 0}, 1.0f);
    trail->Tick();
    ASSERT_EQ(trail->fadingStrips->get_Count(), 1);
    TrailStrip* strip = trail->fadingStrips->At(0);
    ASSERT_EQ(strip->Points->get_Count(), 3);
    EXPECT_EQ(strip->LivePointCount, 3);

    // Facing +z (no camera), the side is -y: vertex 2i below, 2i + 1 above.
    for (int32_t i = 0; i < 3; ++i)
    {
        const float x = static_cast<float>(i);
        EXPECT_TRUE(Near(strip->Positions->At(2 * i), {x, -1, 0})) << i;
        EXPECT_TRUE(Near(strip->Positions->At(2 * i + 1), {x, 1, 0})) << i;
        EXPECT_TRUE(Near(strip->Normals->At(2 * i), {0, 0, 1}));
        const float u0 = static_cast<float>(2 * i) / 3.0f * 0.5f;
        EXPECT_FLOAT_EQ(strip->TexCoords->At(2 * i).x, u0);
        EXPECT_FLOAT_EQ(strip->TexCoords->At(2 * i + 1).x - u0, 0.5f / 3.0f);
        EXPECT_EQ(strip->TexCoords->At(2 * i).y, 0.0f);
        EXPECT_EQ(strip->TexCoords->At(2 * i + 1).y, 1.0f);
        // Colour by the place in the strip, 1, 2/3 and 1/3 of the way from
        // the start colour (red) to the end colour (blue).
        const float place = 1.0f - static_cast<float>(2 * i) / 3.0f * 0.5f;
        EXPECT_NEAR(strip->Colors->At(2 * i).r, 1.0f - place, 1e-5f);
        EXPECT_NEAR(strip->Colors->At(2 * i + 1).b, place, 1e-5f);
    }
    for (int32_t k = 6; k < strip->Positions->get_Length(); ++k)
        ASSERT_TRUE(Near(strip->Positions->At(k), {2, 1, 0})) << k;
    const std::vector<int32_t> triangles = {0, 1, 2, 3, 2, 1, 2, 3, 4, 5, 4, 3};
    for (size_t k = 0; k < triangles.size(); ++k)
        EXPECT_EQ(strip->Indices->At(static_cast<int32_t>(k)), triangles[k]) << k;
    for (int32_t k = 12; k < strip->Indices->get_Length(); ++k)
        ASSERT_EQ(strip->Indices->At(k), 3) << k;
    EXPECT_EQ(strip->StripMesh->MeshGetVertices()->get_Length(), 100);
    EXPECT_EQ(strip->StripMesh->MeshGetTriangles()->get_Length(), 300);
}

TEST_F(TrailTest, StripsOfOneMaterialAreMergedIntoOneDrawAFrame)
{
    DazazEngine::Material* shared = KeyMaterial();
    DazazEngine::Material* other = KeyMaterial();
    Trail* a = Make<Trail>(shared);
    Trail* b = Make<Trail>(shared);
    Trail* c = Make<Trail>(other);
    a->AddStraightStrip({0, 0, 0}, {1, 0, 0}, 0.5f);
    b->AddStraightStrip({0, 1, 0}, {1, 1, 0}, 0.0f);
    // c's only strip has one point: an empty mesh, still merged and drawn.
    c->AddStraightStrip({3, 0, 0}, {3, 0, 0}, 1.0f);
    for (TrailEmitter* e : {a, b, c})
        e->Tick();
    EXPECT_EQ(c->fadingStrips->At(0)->LivePointCount, 1);
    a->get_gameObject()->set_layer(5);
    a->DrawAll();
    b->DrawAll();
    c->DrawAll();
    const auto& draws = DrawCallRecorder::Recorded().meshDraws;
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].material, shared);
    EXPECT_EQ(draws[1].material, other);
    for (const auto& draw : draws)
    {
        EXPECT_EQ(draw.layer, 5);
        EXPECT_EQ(draw.matrix, DazazEngine::Matrix4x4::Matrix4x4Identity());
    }
    // Three points and two: 4 + 2 triangles, from both strips' meshes.
    EXPECT_EQ(draws[0].mesh->MeshGetVertices()->get_Length(), 2 * 50 + 2 * 50);
    EXPECT_EQ(draws[1].mesh->MeshGetVertices()->get_Length(), 0);
    DazazEngine::Mesh* merged = draws[0].mesh;
    ASSERT_EQ(TrailEmitter::meshesToDestroy->get_Count(), 2);

    // The next frame's first tick lets the merged meshes go.
    a->Tick();
    EXPECT_EQ(TrailEmitter::meshesToDestroy->get_Count(), 0);
    EXPECT_FALSE(TrailEmitter::drawnThisFrame);
    (void)merged;
}

TEST_F(TrailTest, PointsExpireAtTheirLifetimeUnlessAgeingIsFrozen)
{
    Trail* trail = Make<Trail>(KeyMaterial());
    trail->AddStraightStrip({0, 0, 0}, {1, 0, 0}, 0.5f);
    TrailStrip* strip = trail->fadingStrips->At(0);
    strip->Points->At(0)->Age = trail->Style->PointLifetime;
    EXPECT_EQ(trail->CountLivePoints(strip), 2);
    trail->Tick();
    EXPECT_EQ(strip->LivePointCount, 2);
    // Two live points make one quad: the expired oldest uses no vertices.
    EXPECT_TRUE(Near(strip->Positions->At(0), {0.5f, -1, 0}));

    // Frozen, the strip is kept frame after frame.
    for (int frame = 0; frame < 20; ++frame)
        trail->AgePoints(strip, 1.0f);
    EXPECT_EQ(trail->CountLivePoints(strip), 2);
    trail->SetAgeing(true);
    trail->AgePoints(strip, 1.0f);
    EXPECT_EQ(trail->CountLivePoints(strip), 0);
    trail->Tick();
    EXPECT_EQ(trail->fadingStrips->get_Count(), 0);
    EXPECT_EQ(trail->StripCount(), 0);
}

// A script's spacing that would lay more points than a strip can sensibly
// take (or never stop) is refused with one warning; nothing is added.
TEST_F(TrailTest, StraightStripsOfUnboundedPointCountsAreRefused)
{
    struct Case
    {
        Vector3 to;
        float spacing;
        bool refused;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {{1e18f, 0, 0}, 1.0f, true},  // s stops moving long before the end
        {{1, 0, 0}, 1e-30f, true},    // 1e30 points
        {{inf, 0, 0}, 1.0f, true},    // no end at all
        {{1e18f, 0, 0}, 0.0f, false}, // the two ends only
        {{1000, 0, 0}, 0.01f, false}, // 100000 points is still laid
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.spacing);
        Trail* trail = Make<Trail>(KeyMaterial());
        LogCapture log;
        trail->AddStraightStrip({0, 0, 0}, c.to, c.spacing);
        EXPECT_EQ(c.refused ? 0 : 1, trail->fadingStrips->get_Count());
        EXPECT_EQ(c.refused ? 1 : 0, log.CountMessages("TrailEmitter.AddStraightStrip: a spacing of", kLogTypeWarning));
    }
}

TEST_F(TrailTest, StraightStripsLayPointsAtTheSpacing)
{
    struct Case
    {
        Vector3 from, to;
        float spacing;
        std::vector<float> xs;
    };
    const Case cases[] = {{{0, 0, 0}, {2, 0, 0}, 0.75f, {0, 0.75f, 1.5f, 2}},
                          {{0, 0, 0}, {2, 0, 0}, 0.0f, {0, 2}},
                          {{0, 0, 0}, {2, 0, 0}, -1.0f, {0, 2}},
                          {{2, 0, 0}, {2, 0, 0}, 1.0f, {2}}};
    Trail* trail = Make<Trail>(KeyMaterial());
    for (const Case& c : cases)
    {
        trail->ClearAll(false);
        trail->AddStraightStrip(c.from, c.to, c.spacing);
        TrailStrip* strip = trail->fadingStrips->At(0);
        ASSERT_EQ(strip->Points->get_Count(), static_cast<int32_t>(c.xs.size())) << c.spacing;
        for (int32_t i = 0; i < strip->Points->get_Count(); ++i)
        {
            EXPECT_EQ(strip->Points->At(i)->Sequence, i);
            EXPECT_NEAR(strip->Points->At(i)->Position.x, c.xs[static_cast<size_t>(i)], 1e-5f);
        }
    }
}

TEST_F(TrailTest, DistanceEmittersAddPointsPerSpacingAndCountLiveStrips)
{
    Trail* trail = Make<Trail>(KeyMaterial(), true);
    ASSERT_NE(trail->activeStrip, nullptr);
    EXPECT_EQ(trail->StripCount(), 0);
    trail->Tick();
    EXPECT_EQ(trail->activeStrip->Points->get_Count(), 0);
    trail->MinPointSpacing = 0.0f;
    trail->Tick();
    EXPECT_EQ(trail->activeStrip->Points->get_Count(), 0);
    trail->MinPointSpacing = 0.5f;
    const float xs[] = {0.2f, 0.4f, 0.6f, 1.4f, 1.5f};
    for (float x : xs)
    {
        MoveTo(trail, {x, 0, 0});
        trail->Tick();
    }
    TrailStrip* strip = trail->activeStrip;
    ASSERT_EQ(strip->Points->get_Count(), 2);
    EXPECT_NEAR(strip->Points->At(0)->Position.x, 0.6f, 1e-5f);
    EXPECT_NEAR(strip->Points->At(1)->DistanceAlong, 0.8f, 1e-5f);
    EXPECT_EQ(strip->Points->At(1)->Sequence, 1);
    EXPECT_EQ(trail->StripCount(), 1);

    trail->Emit = false;
    trail->Tick();
    EXPECT_EQ(trail->activeStrip, nullptr);
    EXPECT_EQ(trail->StripCount(), 1);
    EXPECT_FALSE(trail->fadingStrips->At(0)->IsEmitting);
    trail->Translate({0, 3, 0});
    EXPECT_NEAR(trail->fadingStrips->At(0)->Points->At(0)->Position.y, 3.0f, 1e-5f);
}

// The engine's suspension of the application disarms every enabled emitter
// and its resumption arms them again, with a fresh strip while they emit;
// a disabled emitter is left alone, and one disabled while suspended is not
// disarmed twice.
TEST_F(TrailTest, SuspendingTheApplicationDisarmsTheEmittersAndResumingArmsThem)
{
    const auto sendPause = [](bool paused)
    {
        MessageData data;
        data.SetData(paused, MessageParameterTypeOf<bool>());
        SendMessageToAllGameObjects(kOnApplicationPause, data);
    };
    std::vector<TrailEmitter*> enabled = {Make<Trail>(KeyMaterial(), true), Make<SmokeTrail>(KeyMaterial(), true),
                                          Make<SmoothTrail>(KeyMaterial(), true), Make<SmokePlume>(KeyMaterial())};
    TrailEmitter* off = Make<Trail>(KeyMaterial(), true);
    off->set_enabled(false);
    ASSERT_EQ(TrailEmitter::liveEmitterCount, 4);
    TrailStrip* before = enabled[0]->activeStrip;
    ASSERT_NE(before, nullptr);

    sendPause(true);
    EXPECT_EQ(TrailEmitter::liveEmitterCount, 0);
    for (TrailEmitter* emitter : enabled)
        EXPECT_TRUE(emitter->suspended);
    EXPECT_FALSE(off->suspended);
    // Suspended twice in a row, it is disarmed once.
    sendPause(true);
    EXPECT_EQ(TrailEmitter::liveEmitterCount, 0);

    sendPause(false);
    EXPECT_EQ(TrailEmitter::liveEmitterCount, 4);
    EXPECT_NE(enabled[0]->activeStrip, nullptr);
    EXPECT_NE(enabled[0]->activeStrip, before);
    for (TrailEmitter* emitter : enabled)
        EXPECT_FALSE(emitter->suspended);

    sendPause(true);
    enabled[1]->set_enabled(false);
    sendPause(false);
    EXPECT_EQ(TrailEmitter::liveEmitterCount, 3);
}

TEST_F(TrailTest, AStripAtCapacityDropsItsOldestPoint)
{
    Trail* trail = Make<Trail>(KeyMaterial(), true);
    trail->MaxPoints = 3;
    trail->ClearAll(true);
    for (int32_t i = 1; i <= 5; ++i)
    {
        MoveTo(trail, {static_cast<float>(i), 0, 0});
        trail->Tick();
    }
    TrailStrip* strip = trail->activeStrip;
    ASSERT_EQ(strip->Points->get_Count(), 3);
    EXPECT_EQ(strip->Points->At(0)->Sequence, 2);
    EXPECT_NEAR(strip->Points->At(0)->Position.x, 3.0f, 1e-5f);
}

TEST_F(TrailTest, SmoothTrailsWriteControlPointJToStripPointJTimesFive)
{
    SmoothTrail* smooth = Make<SmoothTrail>(KeyMaterial(), true);
    EXPECT_EQ(smooth->GetPointCapacity(), 75);
    ASSERT_NE(smooth->controlPoints, nullptr);
    EXPECT_EQ(smooth->activeStrip->Points->get_Count(), 6);
    EXPECT_EQ(smooth->controlPoints->get_Count(), 2);

    // Less than the spacing drags the newest control point along.
    MoveTo(smooth, {0.05f, 0, 0});
    smooth->Tick();
    EXPECT_EQ(smooth->controlPoints->get_Count(), 2);
    EXPECT_NEAR(smooth->controlPoints->At(1)->Position.x, 0.05f, 1e-6f);

    // A winding path long enough to wrap the control-point buffer.
    for (int32_t step = 1; step <= 40; ++step)
    {
        const float t = static_cast<float>(step);
        MoveTo(smooth, {t, std::sin(t * 0.5f), 0});
        smooth->Tick();
    }
    ASSERT_EQ(smooth->controlPoints->get_Count(), 15);
    TrailStrip* strip = smooth->activeStrip;
    ASSERT_EQ(strip->Points->get_Count(), 75);
    for (int32_t j = 0; j < 15; ++j)
        EXPECT_TRUE(Near(strip->Points->At(j * 5)->Position, smooth->controlPoints->At(j)->Position)) << j;
    // Points between control points lie on the curve between them.
    const Vector3 mid = strip->Points->At(7)->Position;
    EXPECT_GT(mid.x, smooth->controlPoints->At(1)->Position.x);
    EXPECT_LT(mid.x, smooth->controlPoints->At(2)->Position.x);

    const Vector3 before = smooth->controlPoints->At(3)->Position;
    smooth->Translate({0, 0, 2});
    EXPECT_TRUE(Near(smooth->controlPoints->At(3)->Position, before + Vector3{0, 0, 2}));
}

TEST_F(TrailTest, ASmoothTrailKeepsTwoControlPointsAtLeast)
{
    SmoothTrail* smooth = Make<SmoothTrail>(KeyMaterial());
    smooth->MaxControlPoints = 1;
    smooth->Emit = true;
    smooth->Tick();
    for (int32_t step = 1; step <= 5; ++step)
    {
        MoveTo(smooth, {static_cast<float>(step), 0, 0});
        EXPECT_EQ(ManagedRaiseOf([&] { smooth->Tick(); }).className, "");
    }
    EXPECT_EQ(smooth->controlPoints->get_Count(), 2);
    EXPECT_EQ(smooth->GetPointCapacity(), 10);
}

TEST_F(TrailTest, SmokeMakesDriftingPointsOnStraightStripsToo)
{
    for (TrailEmitter* smoke :
         std::vector<TrailEmitter*>{Make<SmokePlume>(KeyMaterial()), Make<SmokeTrail>(KeyMaterial())})
    {
        EXPECT_EQ(ManagedRaiseOf([&] { smoke->AddStraightStrip({0, 0, 0}, {1, 0, 0}, 0.5f); }).className, "");
        TrailStrip* strip = smoke->fadingStrips->At(0);
        ASSERT_EQ(strip->Points->get_Count(), 3);
        auto* point = ro2ded::As<DriftingTrailPoint>(strip->Points->At(0));
        ASSERT_NE(point, nullptr);
        EXPECT_GT(point->Velocity.Vector3Length(), 0.0f);
    }
}

TEST_F(TrailTest, AFrozenPlumeNeitherEmitsNorMoves)
{
    SmokePlume* plume = Make<SmokePlume>(KeyMaterial(), true);
    plume->AddStraightStrip({0, 0, 0}, {1, 0, 0}, 0.0f);
    TrailStrip* strip = plume->fadingStrips->At(0);
    for (int frame = 0; frame < 10; ++frame)
    {
        plume->UpdateStrip(strip, 0.5f);
        plume->AgePoints(strip, 0.5f);
    }
    EXPECT_TRUE(Near(strip->Points->At(0)->Position, {0, 0, 0}));
    EXPECT_EQ(plume->timeSinceEmit, 0.0f);
    plume->SetAgeing(true);
    plume->UpdateStrip(strip, 0.5f);
    EXPECT_NEAR(strip->Points->At(0)->Position.y, 0.25f, 1e-6f);
}

TEST_F(TrailTest, AStyleWithoutMaterialIsLoggedOnceAndNotDrawn)
{
    Trail* trail = Make<Trail>(nullptr);
    trail->AddStraightStrip({0, 0, 0}, {1, 0, 0}, 0.5f);
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(ManagedRaiseOf([&] { trail->Tick(); }).className, "");
        trail->DrawAll();
        TrailEmitter::drawnThisFrame = false;
    }
    EXPECT_EQ(log.CountMessages("no material", kLogTypeError), 1);
    EXPECT_TRUE(DrawCallRecorder::Recorded().meshDraws.empty());
    EXPECT_EQ(trail->fadingStrips->At(0)->LivePointCount, 3);
}
} // namespace trail_emitter_tests
