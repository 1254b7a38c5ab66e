/*
 * Holds what a path constraint is set up from: the path shape, the three modes and the starting
 * values that PathConstraint copies.
 */
#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/SkeletalAnimation/BoneData.h"
#include "plugins/SkeletalAnimation/SlotData.h"
#include "plugins/SkeletalAnimation/VertexAttachment.h"

namespace SkeletalAnimation
{
enum class PathPositionMode : int32_t
{
    Absolute = 0,
    Proportional = 1,
};
void DefineClass(ro2ded::ClassBuilder<PathPositionMode>& c);

enum class PathSpacingMode : int32_t
{
    // Gaps follow each bone's world length, with spacing added on top.
    BoneLength = 0,
    FixedDistance = 1,
    // Spacing is a fraction of the path: 0.25 on a length of 200 is a gap of 50.
    Proportional = 2,
};
void DefineClass(ro2ded::ClassBuilder<PathSpacingMode>& c);

enum class PathRotateMode : int32_t
{
    FollowTangent = 0,
    // Without an offset angle, each bone starts at the tip of the one before.
    AimAtNext = 1,
    AimAndStretch = 2,
};
void DefineClass(ro2ded::ClassBuilder<PathRotateMode>& c);

// A chain of cubic Bezier curves: per anchor its in handle, the anchor and
// its out handle.
struct PathAttachment : VertexAttachment
{
    // Running total at the end of each curve, read only when constantSpeed is false; it must then
    // cover every curve.
    System::ArrayOf<float>* lengths = nullptr;
    bool closed = false;
    bool constantSpeed = false;

    explicit PathAttachment(System::String* name) : VertexAttachment(name) {}

    static void DefineClass(ro2ded::ClassBuilder<PathAttachment>& c);
};

// The setup data of a path constraint.
struct PathConstraintData : System::Object
{
    System::String* name = nullptr;
    int32_t order = 0;
    ItemArrayList<BoneData*>* bones = nullptr;
    // Must be set before a PathConstraint is built.
    SlotData* target = nullptr;
    PathPositionMode positionMode = PathPositionMode::Absolute;
    PathSpacingMode spacingMode = PathSpacingMode::BoneLength;
    PathRotateMode rotateMode = PathRotateMode::FollowTangent;
    float offsetRotation = 0.0f, position = 0.0f, spacing = 0.0f, rotateWeight = 0.0f, translateWeight = 0.0f;

    explicit PathConstraintData(System::String* name);

    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<PathConstraintData>& c);
};
} // namespace SkeletalAnimation
