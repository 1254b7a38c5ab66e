#pragma once

#include "Runtime/2D/SpriteTiling.h"
#include "Runtime/core/containers/dynamic_array.h"

// A sliced or tiled sprite renderer's settings as auto-tiling colliders keep
// them: border in units, normalised pivot, the sprite's and the drawn size.
struct SpriteTilingInfo
{
    Vector4f border = Vector4f(0, 0, 0, 0);
    Vector2f pivot = Vector2f(0, 0);
    Vector2f spriteSize = Vector2f(0, 0);
    Vector2f size = Vector2f(0, 0);
    SInt32 drawMode = 0;
    bool adaptive = false;
    float threshold = 0.0f;

    // Exact but for the threshold, which may differ by 0.000001.
    bool operator==(const SpriteTilingInfo& other) const;
    bool operator!=(const SpriteTilingInfo& other) const { return !(*this == other); }
};

typedef dynamic_array<Vector2f> ColliderPath;
typedef dynamic_array<ColliderPath> ColliderPaths;

// Cuts each closed path along the nine-slice grid: list k receives, for every
// input path, its part in cell k relative to the cell's source corner.
void SplitOutlineIntoCells(const SpriteTilingInfo& info, const ColliderPaths& outline, ColliderPaths cells[9]);

// Lays the outline (sprite space about the pivot) out over the renderer's
// sliced or tiled geometry in jobs under fence; the caller waits on it before
// reading output. Points closer than tolerance are merged.
void ScheduleColliderTiling(JobFence& fence, const SpriteTilingInfo& info, int minimumPoints,
                            const ColliderPaths& input, ColliderPaths& output, float tolerance = 0.0025f);
// The box (lower-left, upper-right corners) laid out as one rectangle per
// tile row and column.
void ScheduleBoxColliderTiling(JobFence& fence, const SpriteTilingInfo& info, const Vector2f& lowerLeft,
                               const Vector2f& upperRight, ColliderPaths& output, float tolerance = 0.0025f);
