/*
 * Declares the runtime side of a path constraint: the resolved bones and slot, the adjustable mix
 * values and the scratch lists that Apply and ComputeWorldPositions pass data through.
 */
#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/PathConstraintData.h"

namespace SkeletalAnimation
{
struct Slot;

// Lays a chain of bones along the path its target slot shows: positions
// along the curve, translated and turned by the two weights.
struct PathConstraint : PoseUpdatable
{
    PathConstraintData* data = nullptr;
    ItemArrayList<Bone*>* bones = nullptr;
    Slot* target = nullptr;
    // Start as copies of the setup data; changing them affects this constraint only.
    float position = 0.0f, spacing = 0.0f, rotateWeight = 0.0f, translateWeight = 0.0f;
    // Gaps between neighbouring points, filled by Apply and scaled in place for proportional
    // spacing.
    ItemArrayList<float>* spaces = nullptr;
    ItemArrayList<float>* positions = nullptr;
    // Holds one curve of 8 floats, or the whole path when constantSpeed is set.
    ItemArrayList<float>* worldPath = nullptr;
    ItemArrayList<float>* curveLengths = nullptr;
    ItemArrayList<float>* boneLengths = nullptr;
    // Running totals over the 10 steps of the curve measured last.
    System::ArrayOf<float>* segmentLengths = nullptr;

    PathConstraint(PathConstraintData* data, Skeleton* skeleton);

    int32_t get_Order() { return data->order; }
    void Apply();
    void UpdateImpl() { Apply(); }
    System::ArrayOf<float>* ComputeWorldPositions(PathAttachment* path, int32_t spacesCount, bool tangents,
                                                  bool proportionalPosition, bool proportionalSpacing);

    // The helpers write one triple at o; temp must hold an anchor and a handle from i on.
    static void AddBeforePosition(float p, System::ArrayOf<float>* temp, int32_t i, System::ArrayOf<float>* out,
                                  int32_t o);
    static void AddAfterPosition(float p, System::ArrayOf<float>* temp, int32_t i, System::ArrayOf<float>* out,
                                 int32_t o);
    static void AddCurvePosition(float p, float x1, float y1, float cx1, float cy1, float cx2, float cy2, float x2,
                                 float y2, System::ArrayOf<float>* out, int32_t o, bool tangents);

    System::String* ToStringImpl() { return data->name; }

    static void DefineClass(ro2ded::ClassBuilder<PathConstraint>& c);
};
} // namespace SkeletalAnimation
