// The path constraint: positions along stored and measured lengths, the
// closed wrap, the straight extensions of an open path, clamped bone-length
// gaps, and the update order through the path's slot bone.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"

namespace path_constraint_tests
{
using namespace skeletal_test_support;

System::ArrayOf<float>* FloatArray(std::initializer_list<float> values)
{
    auto* array = System::ArrayOf<float>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (float value : values)
        array->Data()[i++] = value;
    return array;
}

// root, c1 and c2 (constrained, length 1), pathBone (the path slot's bone,
// last so that only the path sorts it early); a path in slot "path".
struct PathRig
{
    DataBuilder builder;
    PathConstraintData* constraint = nullptr;
    PathAttachment* path = ro2ded::New<PathAttachment>(S("curve"));

    PathRig()
    {
        builder.AddBone("root");
        builder.AddBone("c1", "root")->length = 1.0f;
        builder.AddBone("c2", "c1")->length = 1.0f;
        builder.AddBone("pathBone", "root");
        builder.AddSlot("path", "pathBone", "curve");
        Skin* defaults = builder.AddSkin("default");
        builder.data->defaultSkin = defaults;
        defaults->AddAttachment(0, S("curve"), path);
        constraint = ro2ded::New<PathConstraintData>(S("follow"));
        constraint->bones->Add(builder.data->FindBone(S("c1")));
        constraint->bones->Add(builder.data->FindBone(S("c2")));
        constraint->target = builder.data->FindSlot(S("path"));
        builder.data->pathConstraints->Add(constraint);
    }
    // Open: anchors a0, a1 with their handles (in0, a0, out0, in1, a1, out1).
    void Open(std::initializer_list<float> vertices, float length)
    {
        path->vertices = FloatArray(vertices);
        path->worldVerticesLength = 12;
        path->lengths = FloatArray({length});
    }
    Skeleton* Build() { return ro2ded::New<Skeleton>(builder.data); }
};

// One position at pos along the path: x, y, angle.
struct Sample
{
    float x, y, angle;
};

Sample SampleAt(Skeleton* skeleton, float pos, bool proportional = false)
{
    PathConstraint* constraint = skeleton->FindPathConstraint(S("follow"));
    constraint->position = pos;
    constraint->spaces->Resize(1)->Items->Data()[0] = 0.0f;
    auto* path = static_cast<PathAttachment*>(constraint->target->attachment);
    const float* out = constraint->ComputeWorldPositions(path, 1, true, proportional, false)->Data();
    return {out[0], out[1], out[2]};
}

TEST(PathConstraint, ClosedPathWrapsBothWays)
{
    PathRig rig;
    // Two anchors on a line and back: curves of length 30 and 60 in total.
    rig.path->vertices = FloatArray({10, 0, 0, 0, 10, 0, 20, 0, 30, 0, 20, 0});
    rig.path->worldVerticesLength = 12;
    rig.path->lengths = FloatArray({30, 60});
    rig.path->closed = true;
    Skeleton* skeleton = rig.Build();
    struct Case
    {
        float wrapped, plain;
    };
    for (const Case& c : {Case{1.5f, 0.5f}, Case{-0.25f, 0.75f}, Case{2.0f / 3.0f, 2.0f / 3.0f}})
    {
        Sample wrapped = SampleAt(skeleton, c.wrapped, true);
        Sample plain = SampleAt(skeleton, c.plain, true);
        EXPECT_EQ(plain.x, wrapped.x) << c.wrapped;
        EXPECT_EQ(plain.y, wrapped.y) << c.wrapped;
    }
}

TEST(PathConstraint, OpenPathExtendsStraightBeyondBothEnds)
{
    PathRig rig;
    rig.Open({-3, -4, 0, 0, 3, 4, 20, 0, 30, 0, 40, 0}, 31.0f);
    Skeleton* skeleton = rig.Build();
    // Before the start: along the first anchor's out handle, backwards.
    Sample before = SampleAt(skeleton, -5.0f);
    EXPECT_NEAR(-3.0f, before.x, 0.03f);
    EXPECT_NEAR(-4.0f, before.y, 0.03f);
    // Past the end: on from the last in handle through the last anchor.
    Sample after = SampleAt(skeleton, 36.0f);
    EXPECT_NEAR(35.0f, after.x, 1e-4f);
    EXPECT_NEAR(0.0f, after.y, 1e-4f);
}

TEST(PathConstraint, ProportionalOneLandsExactlyOnTheEndAnchor)
{
    PathRig rig;
    rig.Open({0, 0, 0, 0, 3, 4, 21, 9, 30.5f, 7.25f, 40, 0}, 33.0f);
    Skeleton* skeleton = rig.Build();
    Sample end = SampleAt(skeleton, 1.0f, true);
    EXPECT_EQ(30.5f, end.x);
    EXPECT_EQ(7.25f, end.y);
}

TEST(PathConstraint, NanFractionBecomesTheSmallestStep)
{
    auto* out = System::ArrayOf<float>::New(6);
    PathConstraint::AddCurvePosition(std::nanf(""), 0, 0, 1, 2, 3, 4, 5, 6, out, 0, true);
    PathConstraint::AddCurvePosition(0.0001f, 0, 0, 1, 2, 3, 4, 5, 6, out, 3, true);
    EXPECT_FALSE(std::isnan(out->Data()[0]));
    EXPECT_EQ(out->Data()[3], out->Data()[0]);
    EXPECT_EQ(out->Data()[4], out->Data()[1]);
    EXPECT_EQ(out->Data()[5], out->Data()[2]);
}

TEST(PathConstraint, ConstantSpeedMeasuresTheCurve)
{
    PathRig rig;
    rig.Open({-10, 0, 0, 0, 10, 0, 20, 0, 30, 0, 40, 0}, 999.0f);
    rig.path->constantSpeed = true;
    Skeleton* skeleton = rig.Build();
    EXPECT_NEAR(15.0f, SampleAt(skeleton, 15.0f).x, 0.05f);
    EXPECT_NEAR(15.0f, SampleAt(skeleton, 0.5f, true).x, 0.05f);
    EXPECT_NEAR(35.0f, SampleAt(skeleton, 35.0f).x, 1e-4f);
}

TEST(PathConstraint, BoneLengthGapsClampAtZeroAndTakeTheStoredTangent)
{
    PathRig rig;
    rig.Open({-10, -10, 0, 0, 10, 10, 20, 20, 30, 30, 40, 40}, 42.4f);
    rig.constraint->rotateMode = PathRotateMode::AimAtNext;
    rig.constraint->spacing = -100.0f;
    rig.constraint->position = 5.0f;
    rig.constraint->rotateWeight = 1.0f;
    rig.constraint->translateWeight = 1.0f;
    Skeleton* skeleton = rig.Build();
    PathConstraint* constraint = skeleton->FindPathConstraint(S("follow"));
    ASSERT_EQ(3, constraint->spaces->Count);
    EXPECT_EQ(0.0f, constraint->spaces->Items->Data()[1]);
    EXPECT_EQ(0.0f, constraint->spaces->Items->Data()[2]);
    // With every gap 0 there is no direction to the next position: the
    // angle is the path's tangent there (45 degrees), not atan2(0, 0).
    Bone* first = skeleton->FindBone(S("c1"));
    EXPECT_NEAR(45.0f, first->get_WorldRotationX(), 0.6f);
    EXPECT_NEAR(5.0f / std::sqrt(2.0f), first->worldX, 0.05f);
    EXPECT_FALSE(first->appliedValid);
}

TEST(PathConstraint, ZeroWeightsLeaveBonesAndPathSortsItsSlotBoneFirst)
{
    PathRig rig;
    rig.Open({-10, -10, 0, 0, 10, 10, 20, 20, 30, 30, 40, 40}, 42.4f);
    Skeleton* skeleton = rig.Build();
    Bone* first = skeleton->FindBone(S("c1"));
    EXPECT_TRUE(first->appliedValid);
    EXPECT_EQ(0.0f, first->worldX);
    // root, pathBone (through the path attachment), c1, c2, the constraint.
    ASSERT_EQ(5, skeleton->updateCache->Count);
    EXPECT_EQ(skeleton->FindBone(S("pathBone")), UpdateEntry(skeleton, 1));
    EXPECT_EQ(skeleton->FindPathConstraint(S("follow")), UpdateEntry(skeleton, 4));
    EXPECT_EQ(0, skeleton->data->FindPathConstraintIndex(S("follow")));
}
} // namespace path_constraint_tests
