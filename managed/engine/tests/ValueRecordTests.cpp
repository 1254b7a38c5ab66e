// Pure managed records: rectangle edges, containment, overlap and identity;
// glyph metrics and texture corners; planes and their ray test; keyframes;
// layer masks from names; the context-menu attribute; humanoid poses.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationRecords.h"
#include "managed/engine/ClockUtility.h"
#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Font.h"
#include "managed/engine/GeometryUtility.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/GC.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedRaise.h"

namespace value_record_tests
{
using namespace DazazEngine;

// The muscle count that the registered call reports. The pose test sizes its arrays from the same
// constant, so a changed number stays consistent on both sides.
constexpr int32_t kMuscles = 95;
int32_t MuscleCount()
{
    return kMuscles;
}
// Layers "Water" (4) and "UI" (5) by name.
int32_t LayerOfName(System::String* name)
{
    // A null name is replaced before the comparison, so ToUtf8 is not called on a null pointer. A
    // name matching neither layer gives -1, which the mask test relies on for "Nowhere".
    const std::string text = name != nullptr ? name->ToUtf8() : "";
    return text == "Water" ? 4 : text == "UI" ? 5 : -1;
}

class ValueRecordTest : public EngineWorldTest
{
protected:
    // Runs once for the suite, after the base set-up. It binds two engine calls to the plain
    // functions above, so muscle counts and layer numbers are fixed values that the expectations
    // can spell out.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        RegisterScriptingInternalCall("DazazEngine.HumanTrait::get_MuscleCount()", &MuscleCount);
        RegisterScriptingInternalCall("DazazEngine.LayerMask::NameToLayer(System.String)", &LayerOfName);
    }
};

TEST_F(ValueRecordTest, RectContainsOverlapsAndInvertsAsTheEdgesSay)
{
    const Rect square{0, 0, 10, 10};
    // Containment is half-open: the corner at the minimum edges is inside, while x = 10 or y = 10
    // on a rectangle of 0 to 10 is outside.
    EXPECT_TRUE(square.RectContains(Vector2{0, 0}));
    EXPECT_FALSE(square.RectContains(Vector2{10, 5}));
    EXPECT_FALSE(square.RectContainsPoint3(Vector3{5, 10, 3}));

    struct Case
    {
        Vector3 point;
        bool withFlag, without;
    };
    // A width of -10 from x = 10 spans back to 0. With the flag the starting edge 10 still counts
    // as inside and the far edge 0 does not, so the half-open rule follows the direction of the
    // width. Without the flag a negative width contains none of these points.
    const Rect inverted{10, 0, -10, 10};
    for (const Case& c :
         {Case{{10, 5, 0}, true, false}, Case{{0.5f, 5, 0}, true, false}, Case{{0, 5, 0}, false, false}})
    {
        EXPECT_EQ(c.withFlag, inverted.RectContainsInverted(c.point, true)) << c.point.x;
        EXPECT_EQ(c.without, inverted.RectContainsInverted(c.point, false)) << c.point.x;
    }
    // A NaN width makes every ordered comparison with the x range false, so the point is outside
    // even when inverted rectangles are allowed.
    EXPECT_FALSE((Rect{0, 0, std::nanf(""), 10}.RectContainsInverted(Vector3{1, 1, 0}, true)));

    // The overlap comparison is strict: one rectangle ends at x = 10 where the other starts, which
    // shares an edge but no area.
    EXPECT_FALSE(square.RectOverlaps(Rect{10, 0, 5, 5})) << "touching edges";
    EXPECT_TRUE(square.RectOverlaps(Rect{9, 9, 5, 5}));
    // Stored from 10 back to 0 on both axes. Allowing inversion puts the edges in order, 0 to 10,
    // and the square from 5 to 6 lies within them; otherwise the raw edges are compared and no
    // overlap is found.
    const Rect flipped{10, 10, -10, -10};
    EXPECT_TRUE(flipped.RectOverlapsInverted(Rect{5, 5, 1, 1}, true));
    EXPECT_FALSE(flipped.RectOverlapsInverted(Rect{5, 5, 1, 1}, false));
    // Each negative size is folded into the origin: 10 + -10 = 0 becomes the minimum and the size
    // turns to +10, so the same area is covered.
    const Rect positive = Rect::RectWithPositiveSize(flipped);
    EXPECT_TRUE(Rect::RectEqual(positive, Rect{0, 0, 10, 10}));
}

TEST_F(ValueRecordTest, RectEdgesNormalisedPointsAndIdentity)
{
    Rect r{0, 0, 10, 10};
    // Moving the left edge from 0 to 2 must shrink the width to 10 - 2 = 8, or the right edge
    // would move along.
    r.RectSetXMin(2);
    EXPECT_TRUE(Rect::RectEqual(r, Rect{2, 0, 8, 10})) << "xMax kept";
    r.RectSetSize(Vector2{3, 4});
    EXPECT_EQ(r.RectGetSize(), (Vector2{3, 4}));

    const Rect tall{0, 0, 10, 20};
    // Both directions clamp to the rectangle. Here x is 5 / 10 = 0.5, while y would be 30 / 20 =
    // 1.5 and is held at 1; in the reverse call 2 is held at 1, giving x = 10, and -1 at 0.
    EXPECT_EQ(Rect::RectNormalizedFromPoint(tall, Vector2{5, 30}), (Vector2{0.5f, 1}));
    EXPECT_EQ(Rect::RectPointFromNormalized(tall, Vector2{2, -1}), (Vector2{10, 0}));
    // A rectangle without size has no range to divide by, so the result is 0 on both axes instead
    // of NaN or infinity.
    EXPECT_EQ(Rect::RectNormalizedFromPoint(Rect{3, 3, 0, 0}, Vector2{5, 5}), (Vector2{0, 0})) << "equal ends";

    const float nan = std::nanf("");
    const Rect a{nan, 1, 2, 3}, b{nan, 1, 2, 3};
    // The static comparisons follow float rules, under which NaN differs from itself; RectEquals
    // on a boxed value deliberately answers otherwise, so the two are not interchangeable.
    EXPECT_FALSE(Rect::RectEqual(a, b));
    EXPECT_TRUE(Rect::RectNotEqual(a, b));
    EXPECT_TRUE(a.RectEquals(ro2ded::Box(b))) << "NaN equals NaN for boxed equality";
    EXPECT_FALSE(a.RectEquals(nullptr));
    // The same four floats boxed as another type are still unequal: the type of the box counts,
    // not just its contents.
    EXPECT_FALSE(a.RectEquals(ro2ded::Box(Vector4{nan, 1, 2, 3})));

    // h(x) ^ (h(width) << 2) ^ (h(y) >> 2) ^ (h(height) >> 1), shifts of the
    // signed bit patterns.
    const Rect hashed{1, -2, 3, -4};
    // Copies the bytes to read the float's bit pattern, since reading it through a cast int
    // pointer would break the aliasing rules.
    auto bits = [](float f)
    {
        int32_t i;
        std::memcpy(&i, &f, 4);
        return i;
    };
    // The left shift goes through uint32_t because high bits may be lost: the pattern of 3 is
    // 0x40400000, which shifted by 2 leaves 0x01000000. The right shifts stay signed, so the
    // negative y and height bring copies of their sign bit in from the left.
    const int32_t expected = bits(1) ^ int32_t(uint32_t(bits(3)) << 2) ^ (bits(-2) >> 2) ^ (bits(-4) >> 1);
    EXPECT_EQ(expected, hashed.RectGetHashCode());
    EXPECT_EQ("(x:1.00, y:-2.00, width:3.00, height:-4.00)", hashed.RectToString()->ToUtf8());
    EXPECT_EQ("(x:1.0, y:-2.0, width:3.0, height:-4.0)",
              hashed.RectToStringFormat(System::String::New("F1"))->ToUtf8());
}

TEST_F(ValueRecordTest, GlyphMetricsMoveOrKeepTheQuadsEdges)
{
    CharacterInfo glyph{};
    // A glyph quad is stored with its top edge in y and a negative height: top 10, bottom 10 - 12
    // = -2. The metrics report the height as positive 12.
    glyph.vert = Rect{2, 10, 8, -12};
    EXPECT_EQ(12, glyph.CharacterInfoGetVertHeight());
    EXPECT_EQ(-2, glyph.CharacterInfoGetMinY());
    EXPECT_EQ(10, glyph.CharacterInfoGetMaxY());
    EXPECT_EQ(2, glyph.CharacterInfoGetMinX());
    EXPECT_EQ(10, glyph.CharacterInfoGetMaxX());

    CharacterInfo raised = glyph;
    // Raising the top to 11 keeps the bottom at -2, so the stored height becomes -2 - 11 = -13.
    raised.CharacterInfoSetMaxY(11);
    EXPECT_EQ(11.0f, raised.vert.m_YMin);
    EXPECT_EQ(-13.0f, raised.vert.m_Height);
    EXPECT_EQ(-2, raised.CharacterInfoGetMinY());

    CharacterInfo widened = glyph;
    // Setting the minimum x moves one edge, leaving the right at 10 and the width at 10 - 1 = 9.
    // CharacterInfoSetVertLeft below shifts the whole quad, so the width stays 8.
    widened.CharacterInfoSetMinX(1);
    EXPECT_EQ(9.0f, widened.vert.m_Width);
    EXPECT_EQ(10, widened.CharacterInfoGetMaxX());
    CharacterInfo moved = glyph;
    moved.CharacterInfoSetVertLeft(1);
    EXPECT_EQ(1.0f, moved.vert.m_XMin);
    EXPECT_EQ(8.0f, moved.vert.m_Width);

    CharacterInfo taller = glyph;
    // A new height moves the top: the bottom is -2, so the top becomes -2 + 14 = 12.
    taller.CharacterInfoSetVertHeight(14);
    EXPECT_EQ(-14.0f, taller.vert.m_Height);
    EXPECT_EQ(12.0f, taller.vert.m_YMin);
    EXPECT_EQ(-2, taller.CharacterInfoGetMinY()) << "the bottom edge stays";

    // The advance is cut toward zero, not rounded or floored: 7.9 gives 7, and -0.5 gives 0 where
    // flooring would give -1.
    glyph.width = 7.9f;
    EXPECT_EQ(7, glyph.CharacterInfoGetAdvance());
    glyph.width = -0.5f;
    EXPECT_EQ(0, glyph.CharacterInfoGetAdvance());

    // Fields a script set beyond int32, or to NaN, saturate.
    glyph.width = 1e20f;
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), glyph.CharacterInfoGetAdvance());
    glyph.width = NAN;
    EXPECT_EQ(0, glyph.CharacterInfoGetAdvance());
    // NaN in y also spoils the bottom edge, as NaN - 12 is still NaN, so both vertical metrics
    // read 0. The x edge is below the int32 range and stops at its minimum.
    glyph.vert = Rect{-1e20f, NAN, 8, -12};
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), glyph.CharacterInfoGetMinX());
    EXPECT_EQ(0, glyph.CharacterInfoGetMaxY());
    EXPECT_EQ(0, glyph.CharacterInfoGetMinY());
}

TEST_F(ValueRecordTest, FlippedGlyphsSwapTwoTextureCorners)
{
    CharacterInfo glyph{};
    glyph.uv = Rect{0.1f, 0.2f, 0.3f, 0.4f};
    // Corners are sums such as 0.1f + 0.3f, which need not equal the literal 0.4f exactly, hence a
    // small tolerance.
    auto near = [](Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f; };
    // The stored rectangle runs from (0.1, 0.2) to (0.4, 0.6). Flipping exchanges the bottom-right
    // corner (0.4, 0.2) with the top-left (0.1, 0.6); the flag alone changes the answer, not the
    // stored rectangle.
    glyph.flipped = true;
    EXPECT_TRUE(near(glyph.CharacterInfoGetUvBottomRight(), Vector2{0.1f, 0.6f}));
    EXPECT_TRUE(near(glyph.CharacterInfoGetUvTopLeft(), Vector2{0.4f, 0.2f}));
    glyph.flipped = false;
    EXPECT_TRUE(near(glyph.CharacterInfoGetUvBottomRight(), Vector2{0.4f, 0.2f}));
    EXPECT_TRUE(near(glyph.CharacterInfoGetUvTopLeft(), Vector2{0.1f, 0.6f}));

    CharacterInfo cornered = glyph;
    cornered.CharacterInfoSetStoredUvBottomLeft(Vector2{0, 0});
    EXPECT_TRUE(near(cornered.CharacterInfoGetStoredUvTopRight(), Vector2{0.4f, 0.6f})) << "opposite corner kept";
    // A flipped glyph's displayed bottom-right is written to the stored top-left.
    CharacterInfo written = glyph;
    written.flipped = true;
    // Writing the top-left as (0.0, 0.9) changes the stored left and top edges. The right edge
    // stays at 0.4, so the top-right corner follows in y alone, to (0.4, 0.9).
    written.CharacterInfoSetUvBottomRight(Vector2{0.0f, 0.9f});
    EXPECT_TRUE(near(written.CharacterInfoGetStoredUvTopLeft(), Vector2{0.0f, 0.9f}));
    EXPECT_TRUE(near(written.CharacterInfoGetStoredUvTopRight(), Vector2{0.4f, 0.9f}));
}

TEST_F(ValueRecordTest, PlanesKeepAUnitNormalAndTestRays)
{
    Plane plane{};
    // The normal is scaled to length 1 before the distance is taken: (0, 2, 0) becomes (0, 1, 0),
    // and the distance is minus its dot product with the point, -5. Using the unscaled normal
    // would give -10.
    plane.PlaneConstruct(Vector3{0, 2, 0}, Vector3{0, 5, 0});
    EXPECT_EQ(plane.m_Normal, (Vector3{0, 1, 0}));
    EXPECT_EQ(plane.m_Distance, -5.0f);
    Plane same{};
    same.PlaneSetNormalAndPosition(Vector3{0, 2, 0}, Vector3{0, 5, 0});
    EXPECT_EQ(same.m_Normal, plane.m_Normal);
    EXPECT_EQ(same.m_Distance, plane.m_Distance);
    Plane fromPoints{};
    // The order of the points decides which way the plane faces. The cross product of the edges
    // (0, 0, 1) and (1, 0, 0) is (0, 1, 0); swapping the last two points would turn it round.
    fromPoints.PlaneConstructFromPoints(Vector3{0, 5, 0}, Vector3{0, 5, 1}, Vector3{1, 5, 0});
    EXPECT_EQ(fromPoints.m_Normal, (Vector3{0, 1, 0}));
    EXPECT_EQ(fromPoints.m_Distance, -5.0f);

    EXPECT_FLOAT_EQ(plane.PlaneDistanceToPoint(Vector3{0, 7, 0}), 2.0f);
    EXPECT_TRUE(plane.PlaneGetSide(Vector3{0, 7, 0}));
    EXPECT_TRUE(plane.PlaneSameSide(Vector3{0, 5, 0}, Vector3{1, 5, 1})) << "both on the plane";
    EXPECT_FALSE(plane.PlaneSameSide(Vector3{0, 6, 0}, Vector3{0, 4, 0}));

    // Starts at a value no ray here produces, so the 0 after the parallel case proves that the
    // output is written on failure too.
    float enter = 99;
    EXPECT_FALSE(plane.PlaneRaycast(Ray{Vector3{0, 0, 0}, Vector3{1, 0, 0}}, enter)) << "parallel";
    EXPECT_EQ(enter, 0.0f);
    EXPECT_TRUE(plane.PlaneRaycast(Ray{Vector3{0, 0, 0}, Vector3{0, 1, 0}}, enter));
    EXPECT_FLOAT_EQ(enter, 5.0f);
    // A hit behind the origin returns false yet still reports the signed distance, so callers must
    // check the result before using enter.
    EXPECT_FALSE(plane.PlaneRaycast(Ray{Vector3{0, 0, 0}, Vector3{0, -1, 0}}, enter)) << "pointing away";
    EXPECT_FLOAT_EQ(enter, -5.0f);
    // A zero normal cannot be scaled to length 1 and stays zero. Any ray then counts as parallel
    // to the plane, whatever its direction.
    Plane flat{};
    flat.PlaneConstructWithDistance(Vector3{0, 0, 0}, 3);
    EXPECT_EQ(flat.m_Normal, (Vector3{0, 0, 0}));
    EXPECT_FALSE(flat.PlaneRaycast(Ray{Vector3{0, 0, 0}, Vector3{0, 1, 0}}, enter));
    EXPECT_EQ(enter, 0.0f);
}

TEST_F(ValueRecordTest, BothComputeBufferConstructorsRefuseBadSizesBeforeAskingTheEngine)
{
    struct Case
    {
        int32_t count, stride;
        const char* parameter;
    };
    for (int arity : {2, 3})
    {
        const ro2ded::MethodInfo* constructor = ro2ded::FindMethod(ro2ded::ClassOf<ComputeBuffer>(), ".ctor", arity);
        ASSERT_NE(nullptr, constructor) << arity;
        // One argument is bad in each case, so the parameter name in the exception shows which
        // check refused it. A count of zero is refused as well as a negative one.
        for (Case c : {Case{0, 4, "count"}, Case{-3, 4, "count"}, Case{1, -1, "stride"}})
        {
            // The third argument serves the three-parameter constructor; the loop passes the same
            // array to both.
            Ro2DedObject* args[] = {ro2ded::Box(c.count), ro2ded::Box(c.stride), ro2ded::Box(int32_t(1))};
            // The object is allocated without running a constructor, which is then invoked
            // explicitly so that its exception comes back in raised instead of unwinding through
            // the test.
            Ro2DedObject* buffer = ro2ded::AllocObject(ro2ded::ClassOf<ComputeBuffer>());
            Ro2DedObject* raised = nullptr;
            ro2ded::RuntimeInvoke(constructor, buffer, args, &raised);
            // Nothing reached the engine, so there is nothing to release.
            System::GC::SuppressFinalize(reinterpret_cast<System::Object*>(buffer));
            ASSERT_NE(nullptr, raised) << arity << " " << c.parameter;
            auto* failure = reinterpret_cast<System::ArgumentException*>(raised);
            EXPECT_EQ(c.parameter, ro2ded::ToUtf8(failure->get_ParamName())) << arity;
        }
    }
}

TEST_F(ValueRecordTest, KeyframesLayerMasksAndTheContextMenu)
{
    // The nines show that the two-argument constructor itself clears the tangents, rather than
    // finding them already zero.
    Keyframe key{9, 9, 9, 9};
    key.KeyframeConstructTimeValue(1, 2);
    EXPECT_EQ(key.m_InTangent, 0.0f);
    EXPECT_EQ(key.m_OutTangent, 0.0f);
    // The mode is not kept: after setting 3 it still reads 0.
    key.set_tangentMode(3);
    EXPECT_EQ(key.get_tangentMode(), 0);

    auto* names = System::ArrayOf<System::String*>::New(3);
    names->Data()[0] = System::String::New("UI");
    names->Data()[1] = System::String::New("Nowhere");
    names->Data()[2] = System::String::New("Water");
    // "Nowhere" resolves to -1 and must be skipped, as shifting by -1 is undefined. The other two
    // give 32 | 16 = 48, independent of their order in the array.
    EXPECT_EQ(LayerMask::LayerMaskGetMask(names), (1 << 5) | (1 << 4));
    EXPECT_EQ(LayerMask::LayerMaskGetMask(System::ArrayOf<System::String*>::New(0)), 0);
    ExpectManagedRaise<System::ArgumentNullException>([] { LayerMask::LayerMaskGetMask(nullptr); });
    EXPECT_EQ(LayerMask::LayerMaskToInt(LayerMask::LayerMaskFromInt(-5)), -5);

    // With just a name, the flag is false and the order takes its large default; the
    // three-argument form stores both as given.
    auto* menu = ro2ded::New<ContextMenu>(System::String::New("Sort"));
    EXPECT_FALSE(menu->flag);
    EXPECT_EQ(menu->order, 1000000);
    auto* ordered = ro2ded::New<ContextMenu>(System::String::New("Sort"), true, 7);
    EXPECT_TRUE(ordered->flag);
    EXPECT_EQ(ordered->order, 7);
}

TEST_F(ValueRecordTest, APoseGetsItsMusclesAndAnIdentityRotationOnlyWhenTheArrayIsMade)
{
    HumanPose made{};
    made.HumanPoseInit();
    ASSERT_NE(made.muscles, nullptr);
    EXPECT_EQ(made.muscles->get_Length(), kMuscles);
    EXPECT_EQ(made.bodyRotation.w, 1.0f);

    // This pose brings its own array of the right length, so the zero rotation from value
    // initialisation is left alone, with w at 0 instead of 1.
    HumanPose sized{};
    sized.muscles = System::ArrayOf<float>::New(kMuscles);
    sized.HumanPoseInit();
    EXPECT_EQ(sized.bodyRotation.w, 0.0f) << "repaired only where the array is made";

    HumanPose shorter{};
    // One muscle short, 94 instead of 95: the call raises and must not replace the caller's array.
    System::ArrayOf<float>* kept = System::ArrayOf<float>::New(kMuscles - 1);
    shorter.muscles = kept;
    ExpectManagedRaise<System::ArgumentException>([&] { shorter.HumanPoseInit(); });
    EXPECT_EQ(shorter.muscles, kept);

    HumanBoneLimit limit{};
    // The setting is stored as an integer. Any nonzero value, such as 2, reads as true, while the
    // setter writes exactly 1.
    limit.m_UseDefaultValues = 2;
    EXPECT_TRUE(limit.get_useDefaultValues());
    limit.set_useDefaultValues(true);
    EXPECT_EQ(limit.m_UseDefaultValues, 1);
}
TEST_F(ValueRecordTest, TheClockReadsLocalTimeAndKeepsTheUnixEpochInUtc)
{
    // The reading is bracketed by two others because its exact value cannot be known. Equal ticks
    // are accepted, as the clock may not advance between calls.
    const System::DateTime before = System::DateTime::get_Now();
    const System::DateTime now = ClockUtility::ClockUtilityNow();
    const System::DateTime after = System::DateTime::get_Now();
    EXPECT_LE(before.m_Ticks, now.m_Ticks);
    EXPECT_LE(now.m_Ticks, after.m_Ticks);
    EXPECT_EQ(before.m_Kind, now.m_Kind);
    // The class constructor stores it on first use of the class's statics.
    ClockUtility::EnsureClassConstructed();
    const System::DateTime epoch = ClockUtility::s_UnixEpoch;
    EXPECT_EQ(System::DateTime::FromDateParts(1970, 1, 1, 0, 0, 0, System::DateTime::kUtc).m_Ticks, epoch.m_Ticks);
    EXPECT_EQ(System::DateTime::kUtc, epoch.m_Kind);
}
} // namespace value_record_tests
