/*
 * Checks how a trail gathers, ages and reports its points, and how stored settings become its
 * parameters. The tests drive the trail directly: points go in through AddPosition, the transform
 * step or the awake call, ExpirePoints takes them out, and the ring's counts, positions and box
 * are read back. Nothing is drawn; the furthest a test goes is a render node whose vertex count it
 * reads. Game time stands still, so expiry is forced through the lifetime instead of by waiting.
 * Old stored data comes from a struct that writes the earlier layout, which the trail reads
 * through a type tree.
 */
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/Renderers/DynamicGeometryNode.h"
#include "Runtime/Renderers/TrailRenderer.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/serialize/CopySerialized.h"
#include "tests/support/LogCapture.h"

namespace trail_renderer_tests
{
using renderer_test::RendererWorldTest;

class TrailRendererTest : public RendererWorldTest
{
protected:
    // The trail comes back with Reset's settings and an empty ring, so the counts in a test start
    // from zero.
    TrailRenderer* MakeTrail(const char* name)
    {
        GameObject* go = scene_test::MakeGameObject(name);
        TrailRenderer* trail = CreateObject<TrailRenderer>();
        trail->Reset();
        go->AddComponentInternal(trail);
        return trail;
    }

    // Sizes the buffer by GetPositionCount, which includes expired slots, and expects GetPositions
    // to fill all of it. The tests call this while the ring has no expired slot, so the result is
    // the live points from oldest to newest.
    static std::vector<Vector3f> PositionsOf(const TrailRenderer& trail)
    {
        std::vector<Vector3f> out(size_t(trail.GetPositionCount()));
        EXPECT_EQ(int(out.size()), trail.GetPositions(out.data(), int(out.size())));
        return out;
    }

    // Without a time manager the game time stays 0: a negative lifetime
    // expires every point, a positive one none.
    static void ExpireAll(TrailRenderer& trail, bool fromTransformPass)
    {
        // The lifetime is put back so that points added afterwards live on; with -1 left in place
        // the next ExpirePoints would empty the ring again.
        const float time = trail.GetTime();
        trail.SetTime(-1.0f);
        trail.ExpirePoints(fromTransformPass);
        trail.SetTime(time);
    }
};

TEST_F(TrailRendererTest, APointIsRecordedOnlyStrictlyBeyondTheMinimumDistance)
{
    struct Case
    {
        float minDistance;
        Vector3f next;
        bool recorded;
    };
    // A distance equal to the minimum is not enough: with 1.0 the point at (1, 0, 0) is dropped
    // and the one 1.01 away is kept. With 0.0 the same rule drops just a repeat of the last point.
    const Case cases[] = {
        {0.0f, Vector3f(0, 0, 0), false},    {0.0f, Vector3f(0, 0, 0.001f), true}, {1.0f, Vector3f(1, 0, 0), false},
        {1.0f, Vector3f(0, 1.01f, 0), true}, {0.1f, Vector3f(0.05f, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        TrailRenderer* trail = MakeTrail("trail");
        trail->SetMinVertexDistance(c.minDistance);
        // The first point has no predecessor to be measured against and is recorded whatever the
        // minimum, hence a count of 1 when the second is dropped.
        trail->AddPosition(Vector3f(0, 0, 0));
        trail->AddPosition(c.next);
        EXPECT_EQ(c.recorded ? 2 : 1, trail->GetLiveCount()) << c.minDistance;
    }
}

TEST_F(TrailRendererTest, AFullRingGrowsByOneAndExpiredSlotsAreReused)
{
    TrailRenderer* trail = MakeTrail("trail");
    // A minimum of 0 lets each of the distinct points below through, so the counts depend on the
    // ring alone.
    trail->SetMinVertexDistance(0.0f);
    for (int i = 0; i < 3; ++i)
        trail->AddPosition(Vector3f(float(i), 0, 0));
    EXPECT_EQ(3, trail->GetPositionCount());
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)}), PositionsOf(*trail));

    ExpireAll(*trail, true);
    EXPECT_EQ(0, trail->GetLiveCount());
    // Expired slots still count: the position count is the ring's size.
    EXPECT_EQ(3, trail->GetPositionCount());
    trail->AddPosition(Vector3f(3, 0, 0));
    trail->AddPosition(Vector3f(4, 0, 0));
    EXPECT_EQ(3, trail->GetPositionCount()) << "freed slots are reused";
    EXPECT_EQ(2, trail->GetLiveCount());
    // Point 5 takes the last of the three freed slots; point 6 finds the ring full and makes it
    // four slots. The positions must still come out oldest first, wherever in the ring the oldest
    // one lies.
    trail->AddPosition(Vector3f(5, 0, 0));
    trail->AddPosition(Vector3f(6, 0, 0));
    EXPECT_EQ(4, trail->GetPositionCount()) << "a full ring grows by one";
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(3, 0, 0), Vector3f(4, 0, 0), Vector3f(5, 0, 0), Vector3f(6, 0, 0)}),
              PositionsOf(*trail));

    // Four slots have the indices 0 to 3, so 4 is just past the end and gives a zero vector with
    // an error. A short array is an error too, yet the call returns the 2 that fit. The messages
    // are counted before Clear because GetPosition(0) on the empty ring is out of bounds as well.
    LogCapture log;
    EXPECT_EQ(Vector3f(0, 0, 0), trail->GetPosition(4));
    Vector3f two[2];
    EXPECT_EQ(2, trail->GetPositions(two, 2));
    EXPECT_EQ(1, log.CountMessages("TrailRenderer.GetPosition index out of bounds!", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("TrailRenderer.GetPositions array is too small!", kLogTypeError));
    trail->Clear();
    EXPECT_EQ(0, trail->GetPositionCount());
    EXPECT_EQ(Vector3f(0, 0, 0), trail->GetPosition(0));
    // The box of an empty ring is inverted, minimum at plus and maximum at minus infinity, so that
    // the first point merged in by min and max sets both corners.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), trail->GetPointBoxMin().x);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), trail->GetPointBoxMax().y);
}

TEST_F(TrailRendererTest, VertexCountCountsTheCurrentPositionAheadOfThePoints)
{
    TrailRenderer* trail = MakeTrail("trail");
    trail->SetMinVertexDistance(0.0f);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    trail->SetMaterialCount(1);
    EXPECT_EQ(-1, trail->AddAsRenderNode(queue, {trail, 0.0f, 0, &scratch})) << "no points, no node";
    for (int i = 0; i < 3; ++i)
        trail->AddPosition(Vector3f(float(i), 0, 0));
    struct Case
    {
        int corners, caps, expected;
    };
    // N = 4 line points.
    const Case cases[] = {{0, 0, 8}, {2, 0, 16}, {0, 1, 20}, {2, 1, 28}};
    // Three recorded points plus the object's current position, at two vertices each, give 8. Two
    // corner vertices add 8 and one cap vertex adds 12, and the two additions do not influence
    // each other: 8 + 8 + 12 = 28.
    for (const Case& c : cases)
    {
        trail->GetWritableParameters().numCornerVertices = c.corners;
        trail->GetWritableParameters().numCapVertices = c.caps;
        EXPECT_EQ(c.expected, trail->GetVertexCount()) << c.corners << " " << c.caps;
    }
    // The parameters still hold the last case, 2 corners and 1 cap, so the node has to carry 28
    // vertices.
    const int index = trail->AddAsRenderNode(queue, {trail, 0.0f, 0, &scratch});
    ASSERT_GE(index, 0);
    EXPECT_EQ(kRendererTypeTrail, queue.nodes[index].GetRendererType());
    EXPECT_EQ(&DrawDynamicGeometryNode, queue.nodes[index].drawCallback);
    EXPECT_EQ(28, static_cast<const DynamicGeometryNodeData*>(queue.nodes[index].customData)->vertexCount);
}

TEST_F(TrailRendererTest, AutodestructOnlyOutsideTheTransformPassAfterTheTrailHeldPoints)
{
    // The trail asks for its destruction through a delayed call, so the manager's call count shows
    // the request while the trail stays usable for the next step.
    DelayedCallManager* delayed = CreateObject<DelayedCallManager>();
    SetManagerPtrInContext(kDelayedCallManager, delayed);
    TrailRenderer* trail = MakeTrail("trail");
    trail->SetAutodestruct(true);
    trail->ExpirePoints(false);
    EXPECT_EQ(0u, delayed->GetCallCount()) << "never held points";
    trail->AddPosition(Vector3f(1, 2, 3));
    ExpireAll(*trail, false);
    EXPECT_EQ(0u, delayed->GetCallCount()) << "emptied in the pass that would have marked it emitting";

    // With a positive lifetime this pass removes nothing and marks the trail as emitting. The mark
    // outlives the emptying by the transform pass, which is why the last ExpireAll below can still
    // request destruction although the ring is empty by then.
    trail->AddPosition(Vector3f(1, 2, 3));
    trail->ExpirePoints(true);
    EXPECT_TRUE(trail->IsEmitting());
    ExpireAll(*trail, true);
    EXPECT_EQ(0u, delayed->GetCallCount()) << "the transform pass never destroys";
    trail->SetAutodestruct(false);
    ExpireAll(*trail, false);
    EXPECT_EQ(0u, delayed->GetCallCount());
    trail->SetAutodestruct(true);
    ExpireAll(*trail, false);
    EXPECT_EQ(1u, delayed->GetCallCount());
    // Taken out of the context before it is deleted, so that no later test finds a dangling
    // manager.
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    Object::Delete(delayed);
}

TEST_F(TrailRendererTest, TransformStepRecordsTheWorldPositionAndBoundsCoverTheTrail)
{
    TrailRenderer* trail = MakeTrail("trail");
    trail->GetWritableParameters().widthMultiplier = 2.0f;
    RendererUpdateJobData data;
    Matrix4x4f world;
    world.SetTR(Vector3f(1, 0, 0), Quaternionf::identity);
    trail->UpdateFromTransform(world, 0, data);
    world.SetTR(Vector3f(4, 2, 0), Quaternionf::identity);
    trail->UpdateFromTransform(world, 0, data);
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(1, 0, 0), Vector3f(4, 2, 0)}), PositionsOf(*trail));
    EXPECT_EQ(Vector3f(1, 0, 0), trail->GetPointBoxMin());
    EXPECT_EQ(Vector3f(4, 2, 0), trail->GetPointBoxMax());
    // The box is that of the points widened by half the width multiplier, here 1, on each axis. In
    // x the points run from 1 to 4: centre 2.5, extent 1.5 + 1 = 2.5. In z they are flat, which
    // leaves the extent at 1.
    const AABB box = trail->m_WorldAABB;
    EXPECT_EQ(Vector3f(2.5f, 1, 0), box.m_Center);
    EXPECT_EQ(Vector3f(2.5f, 2, 1), box.m_Extent);
    // The local centre is relative to where the object is now, (4, 2, 0): 2.5 - 4 = -1.5 and 1 - 2
    // = -1.
    EXPECT_EQ(Vector3f(-1.5f, -1, 0), trail->m_LocalAABB.m_Center);
}

// The transform pass moves every trail of an object, not only its first.
TEST_F(TrailRendererTest, EveryTrailOfAMovedObjectFollowsIt)
{
    TrailRenderer* first = MakeTrail("two trails");
    GameObject& go = first->GetGameObject();
    TrailRenderer* second = CreateObject<TrailRenderer>();
    second->Reset();
    go.AddComponentInternal(second);
    Transform* transform = go.GetTransform();
    ASSERT_NE(transform, nullptr);
    RendererUpdateJobData data;
    for (const Vector3f& p : {Vector3f(1, 0, 0), Vector3f(3, 1, 0)})
    {
        transform->SetPosition(p);
        const TransformAccess access = transform->GetTransformAccess();
        // The count is of transforms, not of trails: a single access has to reach both components
        // of the object.
        TrailRenderer::UpdateTrails(&data, 0, &access, 1);
    }
    const std::vector<Vector3f> expected{Vector3f(1, 0, 0), Vector3f(3, 1, 0)};
    EXPECT_EQ(expected, PositionsOf(*first));
    EXPECT_EQ(expected, PositionsOf(*second));
}

TEST_F(TrailRendererTest, ATrailMadeFromScriptStartsAtItsObjectAndAStillObjectAddsNoMore)
{
    TrailRenderer* trail = MakeTrail("trail");
    trail->GetGameObject().GetTransform()->SetPosition(Vector3f(1, 2, 3));
    // The position must be set before this call, which takes the trail's first point from the
    // transform.
    trail->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    ASSERT_EQ(1, trail->GetLiveCount());
    EXPECT_EQ(Vector3f(1, 2, 3), trail->GetPosition(0));
    RendererUpdateJobData data;
    Matrix4x4f world;
    world.SetTR(Vector3f(1, 2, 3), Quaternionf::identity);
    // The object is 0 away from its recorded point, which is not beyond the minimum distance, so
    // repeated passes add nothing.
    trail->UpdateFromTransform(world, 0, data);
    trail->UpdateFromTransform(world, 0, data);
    EXPECT_EQ(1, trail->GetLiveCount());
    // A load that is not a creation from script records nothing.
    TrailRenderer* loaded = MakeTrail("loaded");
    loaded->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0, loaded->GetLiveCount());
}

// A new trail has the reset's settings; settings copied into one
// (Object::CopySerialized, whose consistency check follows the copy) have
// their counts clamped and a width multiplier below zero made 0.
TEST_F(TrailRendererTest, ResetAndConsistencyGiveTheSettingsOfANewTrail)
{
    TrailRenderer* trail = MakeTrail("trail");
    EXPECT_EQ(5.0f, trail->GetTime());
    EXPECT_FLOAT_EQ(0.1f, trail->GetMinVertexDistance());
    EXPECT_EQ(kRendererTypeTrail, trail->GetRendererType());
    TrailRenderer* source = MakeTrail("source");
    source->GetWritableParameters().numCornerVertices = 120;
    source->GetWritableParameters().widthMultiplier = -1.0f;
    // The copy carries the raw values 120 and -1; the check after it brings them to 90 and 0.
    Object::CopySerialized(*source, *trail);
    EXPECT_EQ(90, trail->GetParameters().numCornerVertices);
    EXPECT_EQ(0.0f, trail->GetParameters().widthMultiplier);
}
// A trail as stored before version 2: widths and five packed colours.
struct VersionOneTrail
{
    float time = 3.0f;
    float startWidth = 0.5f;
    float endWidth = 0.25f;
    // Red is in the low byte and alpha in the high one: the first colour must read back as opaque
    // red and the fourth with an alpha of 128 / 255.
    SerializedGradient::PackedColor colors[5] = {
        {0xFF0000FFu}, {0xFF00FF00u}, {0xFFFF0000u}, {0x80FFFFFFu}, {0x00000000u}};
    float minVertexDistance = 0.5f;
    bool autodestruct = true;

    // Groups the five colours under one named node, as the old layout nests them. It holds a
    // pointer, so the transfer works on the trail's own array and not on a copy.
    struct Colors
    {
        SerializedGradient::PackedColor* colors;
        static const char* GetTypeString() { return "DeprecatedColors"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
            for (int i = 0; i < 5; ++i)
                transfer.Transfer(colors[i], kNames[i]);
        }
    };
    static const char* GetTypeString() { return "TrailRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version written here is what sends the reader down its conversion path for old
        // widths and colours.
        transfer.SetVersion(1);
        transfer.Transfer(time, "m_Time");
        transfer.Transfer(startWidth, "m_StartWidth");
        transfer.Transfer(endWidth, "m_EndWidth");
        Colors view{colors};
        transfer.Transfer(view, "m_Colors");
        transfer.Transfer(minVertexDistance, "m_MinVertexDistance");
        transfer.Transfer(autodestruct, "m_Autodestruct");
    }
};

TEST_F(TrailRendererTest, VersionOneWidthsAndFiveColoursBecomeTheParameters)
{
    struct Case
    {
        float start, end, multiplier, key0, key1;
    };
    // Widths of 0.5 and 0.25 stay in the curve keys under a multiplier of 1. Widths of 4 and 2
    // move the larger into the multiplier and leave 4 / 4 = 1 and 2 / 4 = 0.5 in the keys, so
    // multiplier times key is the old width in both cases.
    const Case cases[] = {{0.5f, 0.25f, 1.0f, 0.5f, 0.25f}, {4.0f, 2.0f, 4.0f, 1.0f, 0.5f}};
    for (const Case& c : cases)
    {
        VersionOneTrail old;
        old.startWidth = c.start;
        old.endWidth = c.end;
        TrailRenderer* trail = MakeTrail("old");
        settings_test::ReadThroughTypeTree(old, *trail);
        EXPECT_EQ(3.0f, trail->GetTime());
        EXPECT_EQ(0.5f, trail->GetMinVertexDistance());
        EXPECT_TRUE(trail->GetAutodestruct());
        const LineParameters& p = trail->GetParameters();
        EXPECT_EQ(c.multiplier, p.widthMultiplier);
        ASSERT_EQ(2, p.widthCurve.GetKeyCount());
        EXPECT_FLOAT_EQ(c.key0, p.widthCurve.GetKey(0).value);
        EXPECT_FLOAT_EQ(c.key1, p.widthCurve.GetKey(1).value);
        const Gradient& g = p.colorGradient;
        ASSERT_EQ(5, g.numColorKeys);
        ASSERT_EQ(5, g.numAlphaKeys);
        EXPECT_EQ(ColorRGBA(1, 0, 0, 1), ColorRGBA(g.keys[0].r, g.keys[0].g, g.keys[0].b, g.keys[0].a));
        EXPECT_EQ(1.0f, g.keys[1].g);
        EXPECT_EQ(1.0f, g.keys[2].b);
        EXPECT_FLOAT_EQ(128.0f / 255.0f, g.keys[3].a);
        // Five keys are spread evenly over 0 to 65535: the second lies at 65535 / 4 = 16383.75,
        // rounded to 16384, and the last at the very end.
        EXPECT_EQ(16384, g.colorTimes[1]);
        EXPECT_EQ(65535, g.alphaTimes[4]);
    }
}
TEST_F(TrailRendererTest, StoredLifetimeAndDistanceThatAreNotFiniteTakeResetsValuesWithALine)
{
    VersionOneTrail old;
    // NaN compares false with everything, so a range check alone may let it pass. Each bad field
    // falls back by itself and logs one line naming the field, the stored value and the
    // replacement.
    old.time = std::numeric_limits<float>::quiet_NaN();
    old.minVertexDistance = std::numeric_limits<float>::infinity();
    TrailRenderer* trail = MakeTrail("stored");
    LogCapture log;
    settings_test::ReadThroughTypeTree(old, *trail);
    EXPECT_EQ(5.0f, trail->GetTime());
    EXPECT_FLOAT_EQ(0.1f, trail->GetMinVertexDistance());
    EXPECT_EQ(1, log.CountMessages("m_Time nan is not finite; 5 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_MinVertexDistance inf is not finite; 0.1 is used", kLogTypeError));
}
} // namespace trail_renderer_tests
