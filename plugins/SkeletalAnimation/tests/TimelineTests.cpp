// Clips and their timelines: frame searches, curves, and each timeline kind
// as a table of (time, alpha, setup pose, mixing out) -> written value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugins/SkeletalAnimation/BoneTimelines.h"
#include "plugins/SkeletalAnimation/ConstraintTimelines.h"
#include "plugins/SkeletalAnimation/EventTimeline.h"
#include "plugins/SkeletalAnimation/SkeletonClip.h"
#include "plugins/SkeletalAnimation/SlotTimelines.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ManagedRaise.h"

namespace timeline_tests
{
using namespace skeletal_test_support;

// A null reference becomes the text "<null>", so a comparison against a missing string fails with
// a readable message instead of dereferencing null, and null stays distinct from an empty string.
std::string ToText(System::String* text)
{
    return text == nullptr ? std::string("<null>") : text->ToUtf8();
}

// Copies the list into a new managed array in order; the array length is exactly the list length,
// which the searches and the deform keys below take as their record or vertex count.
System::ArrayOf<float>* Floats(std::initializer_list<float> values)
{
    auto* array = System::ArrayOf<float>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (float v : values)
        array->Data()[i++] = v;
    return array;
}

// Records the times each application received.
struct RecordingTimeline : Timeline
{
    // Only the latest call's times are kept, so a test needs a fresh recorder for each application
    // it wants to examine; calls tells whether there was more than one.
    float lastTime = 0.0f, time = 0.0f;
    int32_t calls = 0;
    // Ignores the skeleton, which is why a test can pass one without bones or slots.
    void ApplyImpl(Skeleton*, float last, float now, SkeletonEventList*, float, bool, bool)
    {
        lastTime = last;
        time = now;
        ++calls;
    }
    int32_t PropertyIdImpl() { return 0; }
    // Binds the two Impl methods to the interface slots of Timeline. Without these overrides a
    // clip holding the recorder as a Timeline would not reach ApplyImpl.
    static void DefineClass(ro2ded::ClassBuilder<RecordingTimeline>& c)
    {
        c.Name("SkeletalTests.dll", "", "RecordingTimeline")
            .Implements<Timeline>()
            .Override(Timeline::ApplySlot, &RecordingTimeline::ApplyImpl)
            .Override(Timeline::PropertyIdSlot, &RecordingTimeline::PropertyIdImpl);
    }
};

// Bones root and b (setup x 1, y 2, rotation 10, scale 1, shear 3/4), slot s
// on b, an IK, a transform and a path constraint.
class TimelineTest : public ::testing::Test
{
protected:
    DataBuilder builder;
    Skeleton* skeleton = nullptr;
    Bone* bone = nullptr;
    Slot* slot = nullptr;

    // Indexes follow the order of the Add calls: root is bone 0 and b bone 1, s is slot 0 and t
    // slot 1. The tests hard-code these numbers, so a bone or slot inserted earlier would redirect
    // their timelines. The data is completed before the skeleton is built from it.
    void SetUp() override
    {
        builder.AddBone("root");
        BoneData* b = builder.AddBone("b", "root");
        b->x = 1.0f;
        b->y = 2.0f;
        b->rotation = 10.0f;
        b->shearX = 3.0f;
        b->shearY = 4.0f;
        SlotData* s = builder.AddSlot("s", "b", "a1");
        s->r = 1.0f;
        s->g = 1.0f;
        s->b = 1.0f;
        s->a = 1.0f;
        // A second slot gives the draw order two entries to swap.
        builder.AddSlot("t", "root");
        Skin* skin = builder.AddSkin("default");
        // Both attachments are registered for slot 0. "a1" is the one s shows in its setup pose;
        // "a2" is reached only when a key names it.
        skin->AddAttachment(0, S("a1"), MakeAttachment("a1"));
        skin->AddAttachment(0, S("a2"), MakeAttachment("a2"));
        builder.data->defaultSkin = skin;
        IkConstraintData* ik = builder.AddIk("ik", {"b"}, "root", 0);
        ik->weight = 0.25f;
        ik->bendSign = 1;
        TransformConstraintData* tc = builder.AddTransform("tc", {"b"}, "root", 1);
        // Four different weights, so a timeline that mixed up two of the fields would miss its
        // expected values.
        tc->rotateWeight = 0.1f;
        tc->translateWeight = 0.2f;
        tc->scaleWeight = 0.3f;
        tc->shearWeight = 0.4f;
        // Filled in by hand and added to the data directly. Its target is the slot s, not a bone
        // as for the other two constraints.
        PathConstraintData* path = ro2ded::New<PathConstraintData>(S("path"));
        path->bones->Add(b);
        path->target = s;
        path->order = 2;
        path->position = 0.5f;
        path->spacing = 6.0f;
        path->rotateWeight = 0.7f;
        path->translateWeight = 0.8f;
        builder.data->pathConstraints->Add(path);
        skeleton = Keep(ro2ded::New<Skeleton>(builder.data));
        bone = skeleton->FindBone(S("b"));
        slot = skeleton->FindSlot(S("s"));
    }
};

TEST(SkeletonClipSearch, BinaryAndLinearSearchFindTheFrameAfterTheTarget)
{
    System::ArrayOf<float>* one = Floats({0.0f, 1.0f, 2.0f, 3.0f, 4.0f});
    // The match is strictly greater: target 1.0 gives index 2, because the value at index 1 equals
    // the target and does not count as after it. The table stays below the last value, 4.
    struct Case
    {
        float target;
        int32_t expected;
    } cases[] = {{0.0f, 1}, {0.5f, 1}, {1.0f, 2}, {2.5f, 3}, {3.0f, 4}, {3.9f, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SkeletonClip::BinarySearch(one, c.target)) << c.target;

    // Two records: the answer is the second without looking at it (NaN).
    System::ArrayOf<float>* two = Floats({0.0f, 9.0f, NAN, 9.0f});
    EXPECT_EQ(2, SkeletonClip::BinarySearch(two, 100.0f, 2));

    // With a step of 2 only the even elements are times; the 7s are payload. For 1.5 the next time
    // is 2.0, and the answer is its array index 4, not its record number 2.
    System::ArrayOf<float>* stepped = Floats({0.0f, 7.0f, 1.0f, 7.0f, 2.0f, 7.0f, 3.0f, 7.0f});
    EXPECT_EQ(4, SkeletonClip::BinarySearch(stepped, 1.5f, 2));
    EXPECT_EQ(4, SkeletonClip::LinearSearch(stepped, 1.5f, 2));
    // The linear search can answer 0 for a target before the first time, and -1 when no time is
    // greater. Target 3.0 equals the last time, so it has none.
    EXPECT_EQ(0, SkeletonClip::LinearSearch(stepped, -1.0f, 2));
    EXPECT_EQ(-1, SkeletonClip::LinearSearch(stepped, 3.0f, 2));
}

TEST(SkeletonClipApply, LoopWrapsTimesUnlessTheDurationIsZeroOrLastTimeUnset)
{
    // With a duration of 1, time 2.5 becomes 2.5 - 2 = 0.5. A lastTime of -1 is a marker for
    // "nothing applied yet" and has to reach the timelines unchanged, or keys at time 0 would look
    // already passed.
    struct Case
    {
        float duration;
        bool loop;
        float lastTime, time;
        float expectLast, expectTime;
    } cases[] = {
        {1.0f, true, 1.25f, 2.5f, 0.25f, 0.5f},  // both wrap
        {1.0f, true, 0.0f, 2.5f, 0.0f, 0.5f},    // lastTime 0 stays
        {1.0f, true, -1.0f, 2.5f, -1.0f, 0.5f},  // never applied stays
        {0.0f, true, 1.25f, 2.5f, 1.25f, 2.5f},  // no duration: no wrap
        {1.0f, false, 1.25f, 2.5f, 1.25f, 2.5f}, // not looping
        {2.0f, true, 3.0f, -0.5f, 1.0f, -0.5f},  // the remainder keeps the sign
    };
    DataBuilder builder;
    Skeleton* skeleton = ro2ded::New<Skeleton>(builder.data);
    for (const Case& c : cases)
    {
        // A new recorder for each case keeps the call count at exactly 1.
        auto* recorder = ro2ded::New<RecordingTimeline>();
        auto* timelines = ro2ded::New<ItemArrayList<Timeline*>>();
        timelines->Add(recorder);
        auto* clip = ro2ded::New<SkeletonClip>(S("clip"), timelines, c.duration);
        clip->Apply(skeleton, c.lastTime, c.time, c.loop, nullptr, 1.0f, false, false);
        EXPECT_EQ(1, recorder->calls);
        EXPECT_FLOAT_EQ(c.expectLast, recorder->lastTime) << c.duration << " " << c.lastTime;
        EXPECT_FLOAT_EQ(c.expectTime, recorder->time) << c.duration << " " << c.time;
    }
    // This clip has no timelines, so the exception for a null skeleton must come from a check in
    // Apply itself and not from a timeline using it. Its list then serves as the valid argument
    // where only the name is null.
    auto* clip = ro2ded::New<SkeletonClip>(S("clip"), ro2ded::New<ItemArrayList<Timeline*>>(), 1.0f);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { clip->Apply(nullptr, 0, 0, false, nullptr, 1, false, false); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { ro2ded::New<SkeletonClip>(nullptr, clip->timelines, 1.0f); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { ro2ded::New<SkeletonClip>(S("c"), nullptr, 1.0f); }).className);
}

TEST(CurveTimelineCurves, LinearSteppedAndBezierPercents)
{
    auto* timeline = ro2ded::New<RotateTimeline>(3);
    EXPECT_EQ(3, timeline->get_FrameCount());
    // Three frames have two gaps between them, and each gap owns 19 floats: one for the curve type
    // and nine x, y pairs. A single frame has no gap and so an empty array.
    EXPECT_EQ(2 * 19, timeline->curves->get_Length());
    EXPECT_EQ(0, ro2ded::New<RotateTimeline>(1)->curves->get_Length());
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([] { ro2ded::New<RotateTimeline>(0); }).className);

    // A gap whose curve was never set is linear, type 0. Percents are clamped to 0..1 before use:
    // 7 answers 1, and NaN answers 0 rather than spreading into the pose.
    EXPECT_EQ(0.0f, timeline->GetCurveType(0));
    EXPECT_FLOAT_EQ(0.3f, timeline->GetCurvePercent(0, 0.3f));
    EXPECT_EQ(1.0f, timeline->GetCurvePercent(0, 7.0f));
    EXPECT_EQ(0.0f, timeline->GetCurvePercent(0, NAN));
    // A stepped gap holds the earlier key throughout, even at percent 1. Gap 1 is used here so
    // that the record of gap 0 is still linear when the Bezier curve is set.
    timeline->SetStepped(1);
    for (float percent : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(0.0f, timeline->GetCurvePercent(1, percent));

    // The nine samples follow the true cubic at t = 0.1 .. 0.9.
    const float cx1 = 0.5f, cy1 = 0.0f, cx2 = 0.5f, cy2 = 1.0f;
    timeline->SetCurve(0, cx1, cy1, cx2, cy2);
    EXPECT_EQ(2.0f, timeline->GetCurveType(0));
    for (int32_t k = 1; k <= 9; ++k)
    {
        // The curve starts at (0, 0), so the u cubed term drops out, and it ends at (1, 1), which
        // leaves a bare t cubed. For k = 5 this gives x = 0.1875 + 0.1875 + 0.125 = 0.5.
        double t = k / 10.0, u = 1.0 - t;
        double x = 3 * u * u * t * cx1 + 3 * u * t * t * cx2 + t * t * t;
        double y = 3 * u * u * t * cy1 + 3 * u * t * t * cy2 + t * t * t;
        // Point k sits at 2k - 1 and 2k, because element 0 of the record is taken by the type.
        EXPECT_NEAR(x, timeline->curves->Data()[2 * k - 1], 2e-7) << k;
        EXPECT_NEAR(y, timeline->curves->Data()[2 * k], 2e-7) << k;
    }
    // The differencing runs in single precision: the stored points are the
    // float steps, not the double ones.
    {
        // Forward differences for a step of 0.1: 0.03 is 3 x 0.1 squared and 0.006 is 6 x 0.1
        // cubed. Here tmp = -0.015, ddd = 0.006, dd = -0.024 and d = 0.15 - 0.015 + 0.001 = 0.136,
        // the cubic's x at t = 0.1.
        float tmp = (-cx1 * 2.0f + cx2) * 0.03f, ddd = ((cx1 - cx2) * 3.0f + 1.0f) * 0.006f;
        float dd = tmp * 2.0f + ddd, d = cx1 * 0.3f + tmp + ddd * 0.16666667f, x = d;
        for (int32_t k = 1; k <= 9; ++k)
        {
            // Compared exactly, so regrouping the float arithmetic on either side can break the
            // match in the last bit.
            EXPECT_EQ(x, timeline->curves->Data()[2 * k - 1]) << k;
            // d must take the old dd before dd advances: 0.136 - 0.024 = 0.112, and x becomes
            // 0.248, the cubic's value at t = 0.2.
            d += dd;
            dd += ddd;
            x += d;
        }
    }
    // Past the ninth point the curve runs to (1, 1).
    float x9 = timeline->curves->Data()[17], y9 = timeline->curves->Data()[18];
    // Halfway between the ninth point and the end at x 1, so linear interpolation must give the
    // middle of y9 and 1.
    float percent = (x9 + 1.0f) / 2.0f;
    EXPECT_FLOAT_EQ(y9 + (1.0f - y9) * (percent - x9) / (1.0f - x9), timeline->GetCurvePercent(0, percent));
    EXPECT_EQ(1.0f, timeline->GetCurvePercent(0, 1.0f));

    // A first point at x 0 answers its own y for percent 0.
    float* record = timeline->curves->Data();
    // Interpolating from the curve's start at (0, 0) to a point that also has x 0 would divide 0
    // by 0. The odd value 0.125 shows that the point's own y is returned, not the start's 0.
    record[1] = 0.0f;
    record[2] = 0.125f;
    EXPECT_EQ(0.125f, timeline->GetCurvePercent(0, 0.0f));
    // Gap 2 would start at element 38, just past the end of the two records.
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { timeline->GetCurvePercent(2, 0.5f); }).className);
}

TEST_F(TimelineTest, PropertyIdsCarryKindAndIndex)
{
    auto* translate = ro2ded::New<TranslateTimeline>(1);
    translate->boneIndex = 3;
    auto* transform = ro2ded::New<TransformConstraintTimeline>(1);
    auto* color = ro2ded::New<ColorTimeline>(1);
    color->slotIndex = 2;
    auto* scale = ro2ded::New<ScaleTimeline>(1);
    scale->boneIndex = 1;
    auto* spacing = ro2ded::New<PathConstraintSpacingTimeline>(1);
    spacing->constraintIndex = 4;
    // The id is (kind << 24) + index, so two timelines collide only when they drive the same
    // property of the same target. Translate is kind 1 on bone 3: 16777216 + 3 = 16777219. Where
    // no index was set above, it is 0 and the id is the bare kind.
    struct Case
    {
        Timeline* timeline;
        int32_t id;
    } cases[] = {
        {translate, 16777219},
        {transform, 167772160},
        {color, (5 << 24) + 2},
        {scale, (2 << 24) + 1},
        {spacing, (12 << 24) + 4},
        {ro2ded::New<EventTimeline>(1), 7 << 24},
        {ro2ded::New<DrawOrderTimeline>(1), 8 << 24},
        {ro2ded::New<DeformTimeline>(1), 6 << 24},
        {ro2ded::New<AttachmentTimeline>(1), 4 << 24},
        {ro2ded::New<RotateTimeline>(1), 0},
        {ro2ded::New<ShearTimeline>(1), 3 << 24},
        {ro2ded::New<IkConstraintTimeline>(1), 9 << 24},
        {ro2ded::New<PathConstraintPositionTimeline>(1), 11 << 24},
        {ro2ded::New<PathConstraintMixTimeline>(1), 13 << 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, c.timeline->get_PropertyId());
}

TEST_F(TimelineTest, RotateTimelineTakesTheShorterArcAndWrapsInDouble)
{
    auto* timeline = ro2ded::New<RotateTimeline>(2);
    timeline->boneIndex = 1;
    // The keys are 340 degrees apart as numbers but 20 apart on the circle, so the blend passes
    // through 180 and not back through 0.
    timeline->SetFrame(0, 1.0f, 170.0f);
    timeline->SetFrame(1, 2.0f, -170.0f);
    // The wrap maps into -180 up to but not including 180: 180 becomes -180, while the -180 in the
    // last case stays. Only the key or the difference is wrapped, never the sum, hence the result
    // 185 in the third case.
    struct Case
    {
        float current, time, alpha;
        bool setupPose;
        float expected;
    } cases[] = {
        {50.0f, 0.5f, 1.0f, true, 10.0f},   // before the first key: setup
        {50.0f, 0.5f, 1.0f, false, 50.0f},  // before, no setup pose: untouched
        {0.0f, 1.25f, 1.0f, true, 185.0f},  // 170 -> 175 on the way to 180, plus setup 10
        {0.0f, 1.5f, 1.0f, true, -170.0f},  // 180 exactly wraps to -180 (double truncation), plus 10
        {0.0f, 3.0f, 0.5f, true, -75.0f},   // past the end: setup + key x alpha
        {20.0f, 3.0f, 0.5f, false, -70.0f}, // 20 + wrap(10 - 170 - 20) x 0.5
    };
    for (const Case& c : cases)
    {
        // The current rotation matters only without the setup pose; with it, the expected values
        // ignore this number.
        bone->rotation = c.current;
        timeline->Apply(skeleton, -1.0f, c.time, nullptr, c.alpha, c.setupPose, false);
        EXPECT_FLOAT_EQ(c.expected, bone->rotation) << c.time << " " << c.alpha << " " << c.setupPose;
    }
    // The skeleton has two bones, so index 9 fails at the bone lookup. Time 1.5 lies past the
    // first key, so the timeline does not return before reaching it.
    timeline->boneIndex = 9;
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { timeline->Apply(skeleton, -1, 1.5f, nullptr, 1, true, false); }).className);
}

TEST_F(TimelineTest, TranslateAndShearKeyOffsetsFromTheSetupPose)
{
    auto* translate = ro2ded::New<TranslateTimeline>(1);
    translate->boneIndex = 1;
    // Keys are offsets: x becomes setup 1 + key 5 = 6, and y with key 0 stays at setup 2.
    translate->SetFrame(0, 0.0f, 5.0f, 0.0f);
    translate->Apply(skeleton, -1.0f, 1.0f, nullptr, 1.0f, true, false);
    EXPECT_EQ(6.0f, bone->x);
    EXPECT_EQ(2.0f, bone->y);
    bone->x = 11.0f;
    // Without the setup pose the blend starts at the current value but still aims at setup plus
    // key: 11 + (6 - 11) x 0.5 = 8.5.
    translate->Apply(skeleton, -1.0f, 1.0f, nullptr, 0.5f, false, false);
    EXPECT_EQ(8.5f, bone->x);

    // Moving the only key to time 1 puts time 0.5 before the first key. Then the setup pose flag
    // alone decides between leaving x at 40 and resetting it to 1.
    translate->SetFrame(0, 1.0f, 5.0f, 0.0f);
    bone->x = 40.0f;
    translate->Apply(skeleton, -1.0f, 0.5f, nullptr, 1.0f, false, false);
    EXPECT_EQ(40.0f, bone->x);
    translate->Apply(skeleton, -1.0f, 0.5f, nullptr, 1.0f, true, false);
    EXPECT_EQ(1.0f, bone->x);

    auto* shear = ro2ded::New<ShearTimeline>(2);
    shear->boneIndex = 1;
    shear->SetFrame(0, 0.0f, 0.0f, 0.0f);
    shear->SetFrame(1, 1.0f, 10.0f, 20.0f);
    // Halfway between the keys the offsets are 5 and 10; alpha 0.5 halves them to 2.5 and 5 before
    // the setup shear is added.
    shear->Apply(skeleton, -1.0f, 0.5f, nullptr, 0.5f, true, false);
    EXPECT_EQ(3.0f + 2.5f, bone->shearX);
    EXPECT_EQ(4.0f + 5.0f, bone->shearY);
    bone->shearX = 0.0f;
    shear->Apply(skeleton, -1.0f, 2.0f, nullptr, 0.5f, false, false);
    EXPECT_EQ(6.5f, bone->shearX); // 0 + (3 + 10 - 0) x 0.5
}

TEST_F(TimelineTest, ScaleTimelineKeepsTheSignOfItsBase)
{
    auto* timeline = ro2ded::New<ScaleTimeline>(1);
    timeline->boneIndex = 1;
    timeline->SetFrame(0, 0.0f, 2.0f, 2.0f);
    // The sample is key x setup scale, so a setup of -1 gives -2. Mixing out, it takes the sign of
    // the base; mixing in, the base takes the sign of the sample. Case two: the current -1 counts
    // as 1, and 1 + (2 - 1) x 0.5 = 1.5. This avoids blending through zero when the signs differ.
    struct Case
    {
        float setup, current, alpha;
        bool setupPose, mixingOut;
        float expected;
    } cases[] = {
        {-1.0f, 5.0f, 0.5f, true, true, -1.5f},  // sample -2 keeps the setup's sign
        {1.0f, -1.0f, 0.5f, false, false, 1.5f}, // the current value takes the sample's sign
        {1.0f, 0.0f, 0.5f, false, true, 0.0f},   // a zero base zeroes the sample
        {-1.0f, 7.0f, 1.0f, false, true, -2.0f}, // alpha 1 writes the sample
        {1.0f, 3.0f, 0.0f, true, false, 1.0f},   // alpha 0 with setup pose: the setup value
    };
    for (const Case& c : cases)
    {
        bone->data->scaleX = c.setup;
        bone->scaleX = c.current;
        timeline->Apply(skeleton, -1.0f, 1.0f, nullptr, c.alpha, c.setupPose, c.mixingOut);
        EXPECT_FLOAT_EQ(c.expected, bone->scaleX) << c.setup << " " << c.current;
    }
    bone->data->scaleX = 1.0f;
    // Taking the sign of NaN raises ArithmeticException. The alpha must stay below 1, since at
    // alpha 1 the sample is written without looking at signs.
    timeline->SetFrame(0, 0.0f, NAN, 1.0f);
    EXPECT_EQ("System.ArithmeticException",
              ManagedRaiseOf([&] { timeline->Apply(skeleton, -1, 1, nullptr, 0.5f, false, false); }).className);
}

TEST_F(TimelineTest, ConstraintTimelinesBlendWeightsAndStepTheBendSign)
{
    IkConstraint* ik = skeleton->ikConstraints->Items->Data()[0];
    auto* ikTimeline = ro2ded::New<IkConstraintTimeline>(2);
    ikTimeline->SetFrame(0, 0.0f, 1.0f, 1);
    ikTimeline->SetFrame(1, 1.0f, 0.0f, -1);
    // The weight is interpolated, 1 + (0 - 1) x 0.75 = 0.25, while the bend sign has no values in
    // between and holds the first key's 1.
    ikTimeline->Apply(skeleton, -1.0f, 0.75f, nullptr, 1.0f, true, false);
    EXPECT_FLOAT_EQ(0.25f, ik->weight);
    EXPECT_EQ(1, ik->bendSign); // the earlier key's until the next is reached
    ikTimeline->Apply(skeleton, -1.0f, 1.0f, nullptr, 1.0f, true, false);
    EXPECT_EQ(-1, ik->bendSign);
    // Here the weight blends from setup 0.25 towards key 0: 0.25 - 0.25 x 0.5 = 0.125.
    ikTimeline->Apply(skeleton, -1.0f, 1.0f, nullptr, 0.5f, true, true);
    EXPECT_EQ(1, ik->bendSign); // mixing out from the setup pose: the setup sign
    EXPECT_FLOAT_EQ(0.125f, ik->weight);
    // 7 is neither a key nor the setup value, so finding it afterwards proves that mixing out
    // without the setup pose leaves the sign unwritten.
    ik->bendSign = 7;
    ikTimeline->Apply(skeleton, -1.0f, 1.0f, nullptr, 0.5f, false, true);
    EXPECT_EQ(7, ik->bendSign);
    // Before the first key the setup pose comes back in full: the weight is 0.25 again, not a half
    // blend, although alpha is 0.5.
    ikTimeline->Apply(skeleton, -1.0f, -1.0f, nullptr, 0.5f, true, false);
    EXPECT_EQ(1, ik->bendSign);
    EXPECT_EQ(0.25f, ik->weight);

    TransformConstraint* tc = skeleton->transformConstraints->Items->Data()[0];
    auto* tcTimeline = ro2ded::New<TransformConstraintTimeline>(1);
    tcTimeline->SetFrame(0, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f);
    tc->rotateWeight = 9.0f;
    // A time equal to the first key's counts as reached, so the key is applied and the 9 is
    // replaced.
    tcTimeline->Apply(skeleton, -1.0f, 0.0f, nullptr, 1.0f, false, false);
    EXPECT_EQ(1.0f, tc->rotateWeight);
    EXPECT_EQ(2.0f, tc->translateWeight);
    EXPECT_EQ(3.0f, tc->scaleWeight);
    EXPECT_EQ(4.0f, tc->shearWeight);
    tcTimeline->Apply(skeleton, -1.0f, 0.0f, nullptr, 0.5f, true, false);
    // Setup 0.1 + (1 - 0.1) x 0.5 = 0.55, and for the shear 0.4 + (4 - 0.4) x 0.5 = 2.2.
    EXPECT_FLOAT_EQ(0.55f, tc->rotateWeight);
    EXPECT_FLOAT_EQ(2.2f, tc->shearWeight);

    PathConstraint* path = skeleton->pathConstraints->Items->Data()[0];
    auto* position = ro2ded::New<PathConstraintPositionTimeline>(1);
    position->SetFrame(0, 1.0f, 1.5f);
    auto* spacing = ro2ded::New<PathConstraintSpacingTimeline>(1);
    spacing->SetFrame(0, 1.0f, 10.0f);
    auto* mix = ro2ded::New<PathConstraintMixTimeline>(1);
    mix->SetFrame(0, 1.0f, 0.0f, 0.0f);
    // The three timelines write different fields of one constraint, so their order is irrelevant.
    // Each blends halfway from setup to key: position 0.5 + (1.5 - 0.5) x 0.5 = 1, spacing 6 + (10
    // - 6) x 0.5 = 8.
    for (Timeline* timeline : std::vector<Timeline*>{position, spacing, mix})
        timeline->Apply(skeleton, -1.0f, 2.0f, nullptr, 0.5f, true, false);
    EXPECT_EQ(1.0f, path->position);
    EXPECT_EQ(8.0f, path->spacing);
    EXPECT_FLOAT_EQ(0.35f, path->rotateWeight);
    EXPECT_FLOAT_EQ(0.4f, path->translateWeight);
    path->position = 3.0f;
    position->Apply(skeleton, -1.0f, 0.5f, nullptr, 1.0f, false, false);
    EXPECT_EQ(3.0f, path->position);
    position->Apply(skeleton, -1.0f, 0.5f, nullptr, 1.0f, true, false);
    EXPECT_EQ(0.5f, path->position);
}

TEST_F(TimelineTest, ColorTimelineBlendsFromSetupOrCurrent)
{
    auto* timeline = ro2ded::New<ColorTimeline>(1);
    // Black at full opacity over a white setup colour: the three colour channels fall to 0.5 at
    // half alpha, while the slot's alpha has no distance to cover.
    timeline->SetFrame(0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    timeline->Apply(skeleton, -1.0f, 1.0f, nullptr, 0.5f, true, false);
    EXPECT_EQ(0.5f, slot->r);
    EXPECT_EQ(0.5f, slot->g);
    EXPECT_EQ(0.5f, slot->b);
    EXPECT_EQ(1.0f, slot->a);
    // Starts from the 0.5 just written, so the same call again halves it to 0.25. Repeated
    // application without the setup pose keeps moving towards the key.
    timeline->Apply(skeleton, -1.0f, 1.0f, nullptr, 0.5f, false, false);
    EXPECT_EQ(0.25f, slot->r);
    timeline->SetFrame(0, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    timeline->Apply(skeleton, -1.0f, 1.0f, nullptr, 0.5f, true, false);
    EXPECT_EQ(1.0f, slot->r);
}

TEST_F(TimelineTest, AttachmentTimelineSwitchesByNameAndNeverBlends)
{
    auto* timeline = ro2ded::New<AttachmentTimeline>(3);
    timeline->SetFrame(0, 1.0f, S("a2"));
    timeline->SetFrame(1, 2.0f, nullptr);
    timeline->SetFrame(2, 3.0f, S("unknown"));
    // Held so that the checks at the end can compare the object itself, not just its name.
    Attachment* a1 = slot->attachment;
    ASSERT_NE(nullptr, a1);

    // The slot's attachment time counts from the skeleton time at the moment of the switch, so the
    // clock is set before applying. After the move to 5 it reads 5 - 4 = 1; a second switch would
    // have restarted it at 0.
    skeleton->time = 4.0f;
    // Alpha 0 still switches, as an attachment is either shown or not.
    timeline->Apply(skeleton, -1.0f, 1.5f, nullptr, 0.0f, false, false);
    Attachment* a2 = slot->attachment;
    EXPECT_STREQ("a2", ToText(a2->name).c_str());
    // A marker in the deform list: if the slot treated the same attachment as a new one, the
    // marker would be gone.
    slot->deformVertices->Add(1.0f);
    skeleton->time = 5.0f;
    timeline->Apply(skeleton, -1.0f, 1.75f, nullptr, 1.0f, false, false);
    EXPECT_EQ(1.0f, slot->get_AttachmentTime()); // the same object: nothing changed
    EXPECT_EQ(1, slot->deformVertices->Count);

    timeline->Apply(skeleton, -1.0f, 2.5f, nullptr, 1.0f, false, false);
    EXPECT_EQ(nullptr, slot->attachment);
    timeline->Apply(skeleton, -1.0f, 9.0f, nullptr, 1.0f, false, false);
    EXPECT_EQ(nullptr, slot->attachment); // a name no skin knows empties the slot
    // Before the first key and without the setup pose the slot keeps what it has, here nothing;
    // the next call adds the setup pose and brings a1 back.
    timeline->Apply(skeleton, -1.0f, 0.5f, nullptr, 1.0f, false, false);
    EXPECT_EQ(nullptr, slot->attachment);
    timeline->Apply(skeleton, -1.0f, 0.5f, nullptr, 1.0f, true, false);
    EXPECT_EQ(a1, slot->attachment);
    slot->set_Attachment(a2);
    timeline->Apply(skeleton, -1.0f, 2.5f, nullptr, 1.0f, true, true);
    EXPECT_EQ(a1, slot->attachment); // mixing out from the setup pose restores it at any time
}

TEST_F(TimelineTest, DrawOrderKeysReorderAndNullRestoresTheSetupOrder)
{
    auto* timeline = ro2ded::New<DrawOrderTimeline>(2);
    // Element i of a key is the setup index of the slot to draw at position i, so {1, 0} puts s1
    // first.
    auto* reversed = System::ArrayOf<int32_t>::New(2);
    reversed->Data()[0] = 1;
    reversed->Data()[1] = 0;
    timeline->SetFrame(0, 1.0f, reversed);
    timeline->SetFrame(1, 2.0f, nullptr);
    Slot* s0 = skeleton->slots->Items->Data()[0];
    Slot* s1 = skeleton->slots->Items->Data()[1];
    timeline->Apply(skeleton, -1.0f, 1.5f, nullptr, 0.0f, false, false);
    EXPECT_EQ(s1, skeleton->drawOrder->Items->Data()[0]);
    EXPECT_EQ(s0, skeleton->drawOrder->Items->Data()[1]);
    timeline->Apply(skeleton, -1.0f, 2.5f, nullptr, 0.0f, false, false);
    EXPECT_EQ(s0, skeleton->drawOrder->Items->Data()[0]);
    // The count guards against a restore that appends the setup order to the entries already
    // there.
    EXPECT_EQ(2, skeleton->drawOrder->Count);
    // Reverses the order once more, so that the mixing-out call after it has something to undo.
    timeline->Apply(skeleton, -1.0f, 1.5f, nullptr, 0.0f, false, false);
    timeline->Apply(skeleton, -1.0f, 1.5f, nullptr, 0.0f, true, true);
    EXPECT_EQ(s0, skeleton->drawOrder->Items->Data()[0]);
    // The timeline holds this very array, not a copy, so the edit reaches the key already set.
    // Index 5 lies outside the two slots.
    reversed->Data()[0] = 5;
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { timeline->Apply(skeleton, -1, 1.5f, nullptr, 1, false, false); }).className);
}

// Event keys at 0, 0.5, 0.5, 0.95; clip-local times.
class EventTimelineTest : public TimelineTest
{
protected:
    EventTimeline* timeline = nullptr;
    SkeletonEventList* fired = Keep(ro2ded::New<SkeletonEventList>());

    void SetUp() override
    {
        // The base fixture comes first, since it builds the skeleton that Fire passes to the
        // timeline.
        TimelineTest::SetUp();
        timeline = Keep(ro2ded::New<EventTimeline>(4));
        const char* names[] = {"zero", "halfA", "halfB", "late"};
        // Two keys share 0.5 to check that both fire, in frame order. The times travel inside the
        // events, so SetFrame takes no separate time.
        float times[] = {0.0f, 0.5f, 0.5f, 0.95f};
        for (int32_t i = 0; i < 4; ++i)
            timeline->SetFrame(i, ro2ded::New<SkeletonEvent>(times[i], ro2ded::New<SkeletonEventData>(S(names[i]))));
    }
    std::string Fire(float lastTime, float time)
    {
        // Emptied before each application, so the returned text lists only the events of this
        // call. It is comma-separated in firing order and empty when nothing fired.
        fired->Clear(true);
        timeline->Apply(skeleton, lastTime, time, fired, 1.0f, false, false);
        std::string names;
        for (int32_t i = 0; i < fired->Count; ++i)
            names += (i ? "," : "") + ToText(fired->Items->Data()[i]->data->name);
        return names;
    }
};

TEST_F(EventTimelineTest, FiresKeysPassedSinceTheLastApplication)
{
    // A key fires when lastTime < key <= time, which lets consecutive applications share an
    // endpoint without firing twice. A first application passes -1 so that the key at 0 counts as
    // passed. A lastTime greater than time means the clip looped.
    struct Case
    {
        float lastTime, time;
        const char* expected;
    } cases[] = {
        {-1.0f, 0.0f, "zero"},     {0.0f, 0.5f, "halfA,halfB"}, // a key exactly at lastTime is not fired again
        {0.5f, 0.6f, ""},          {0.2f, 0.5f, "halfA,halfB"},
        {0.9f, 0.1f, "late,zero"}, // wrapped: the rest of the clip, then from its start
        {0.96f, 0.97f, ""},        {0.5f, 0.95f, "late"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Fire(c.lastTime, c.time)) << c.lastTime << " -> " << c.time;
    timeline->Apply(skeleton, -1.0f, 1.0f, nullptr, 1.0f, false, false); // no list: nothing to do
    // A null event fails on being used, unlike the two constructors below, which check their
    // argument by name.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { timeline->SetFrame(0, nullptr); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { ro2ded::New<SkeletonEvent>(0.0f, nullptr); }).className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { ro2ded::New<SkeletonEventData>(nullptr); }).className);
    EXPECT_EQ("late", ToText(timeline->events->Data()[3]->ToString()));
}

TEST_F(TimelineTest, DeformTimelineWritesOnlyTheKeyedAttachment)
{
    auto* mesh = ro2ded::New<VertexAttachment>(S("mesh"));
    // The mesh's setup vertices; without bones a key holds positions to use in place of these, not
    // offsets from them.
    mesh->vertices = Floats({10.0f, 20.0f});
    mesh->worldVerticesLength = 2;
    auto* other = ro2ded::New<VertexAttachment>(S("other"));
    auto* timeline = ro2ded::New<DeformTimeline>(2);
    timeline->slotIndex = 0;
    timeline->attachment = mesh;
    // At time 0.5 the interpolated key is (2, 4), the sample that most of the cases below start
    // from.
    timeline->SetFrame(0, 0.0f, Floats({0.0f, 0.0f}));
    timeline->SetFrame(1, 1.0f, Floats({4.0f, 8.0f}));
    ItemArrayList<float>* list = slot->deformVertices;

    slot->set_Attachment(other);
    timeline->Apply(skeleton, -1.0f, 0.5f, nullptr, 1.0f, true, false);
    EXPECT_EQ(0, list->Count); // a slot showing another attachment is left alone

    slot->set_Attachment(mesh);
    // A fresh list is written at alpha 1 whatever alpha was given.
    timeline->Apply(skeleton, -1.0f, 0.5f, nullptr, 0.25f, true, false);
    // The list was empty until now. Blending at the given 0.25 would have produced 10 + (2 - 10) x
    // 0.25 = 8 instead of 2.
    ASSERT_EQ(2, list->Count);
    EXPECT_EQ(2.0f, list->Items->Data()[0]);
    EXPECT_EQ(4.0f, list->Items->Data()[1]);
    // With the setup pose the start of 99 must have no influence; without it the blend begins at
    // the start value. Alpha 1 writes the key outright, so the last case ignores its 99 as well.
    struct Case
    {
        bool weighted, setupPose;
        float time, alpha, start, expected0;
    } cases[] = {
        {false, true, 0.5f, 0.5f, 99.0f, 6.0f}, // 10 + (2 - 10) x 0.5
        {false, false, 0.5f, 0.5f, 4.0f, 3.0f}, // 4 + (2 - 4) x 0.5
        {true, true, 0.5f, 0.5f, 99.0f, 1.0f},  // weighted: towards zero offsets
        {true, true, 2.0f, 0.5f, 99.0f, 2.0f},  // past the end
        {false, true, 2.0f, 0.5f, 99.0f, 7.0f}, // 10 + (4 - 10) x 0.5
        {false, false, 2.0f, 1.0f, 99.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        // Having a bones array at all is what marks the mesh as weighted here; its setup is then
        // zero offsets: 0 + 2 x 0.5 = 1.
        mesh->bones = c.weighted ? System::ArrayOf<int32_t>::New(1) : nullptr;
        list->Items->Data()[0] = c.start;
        timeline->Apply(skeleton, -1.0f, c.time, nullptr, c.alpha, c.setupPose, false);
        EXPECT_FLOAT_EQ(c.expected0, list->Items->Data()[0]) << c.weighted << c.setupPose << c.time;
    }
    // A longer list is cut to the key length; before the first key the
    // setup pose empties it.
    list->Resize(5);
    timeline->Apply(skeleton, -1.0f, 2.0f, nullptr, 1.0f, false, false);
    EXPECT_EQ(2, list->Count);
    // Moves the first key to 0.5, so that 0.25 falls before it. Without the setup pose the list
    // keeps its two values.
    timeline->SetFrame(0, 0.5f, Floats({0.0f, 0.0f}));
    timeline->Apply(skeleton, -1.0f, 0.25f, nullptr, 1.0f, false, false);
    EXPECT_EQ(2, list->Count);
    timeline->Apply(skeleton, -1.0f, 0.25f, nullptr, 1.0f, true, false);
    EXPECT_EQ(0, list->Count);
    // Looks beyond the count on purpose: emptying the list also zeroes its storage.
    EXPECT_EQ(0.0f, list->Items->Data()[0]);

    // A key shorter than the first is an index error that leaves the list
    // as it was.
    timeline->SetFrame(1, 1.0f, Floats({4.0f}));
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { timeline->Apply(skeleton, -1, 2.0f, nullptr, 1, false, false); }).className);
    EXPECT_EQ(0, list->Count);
}
} // namespace timeline_tests
