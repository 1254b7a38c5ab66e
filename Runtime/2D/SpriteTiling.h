#pragma once

#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector4f.h"

struct SharedMeshData;
class Sprite;

// One cell of a sprite's 3 x 3 nine-slice grid: where it is in the sprite
// (units from the rectangle's lower-left corner) and where it goes in the
// generated mesh (units about the pivot).
struct SliceCell
{
    SInt32 index; // row * 3 + column, rows bottom to top, columns left to right
    Vector2f sourcePosition;
    Vector2f sourceSize;
    Vector2f position;
    Vector2f size;
};

enum
{
    kMaxSliceCells = 9,
    kMaxSlicedMeshVertices = 65534,
    kMaxSlicedMeshIndices = 196604
};

// The present cells of a nine-slice of border (left, bottom, right, top),
// laid out from origin over size (either component may be negative) for a
// sprite of spriteSize; returns their count. Borders wider than the size
// shrink proportionally and the middle goes.
int ComputeSliceCells(const Vector4f& border, const Vector2f& origin, const Vector2f& size, const Vector2f& spriteSize,
                      SliceCell cells[kMaxSliceCells]);

// Tile counts and tile size of a cell: one stretched copy when sliced; the
// source size and fractional counts when tiled continuously; whole counts of
// stretched tiles when adaptive.
void GetSliceCellTiling(const SliceCell& cell, int drawMode, bool adaptive, float threshold, Vector2f& counts,
                        Vector2f& tile);
// The fraction of the tile at (index of count) that is shown: 1 but for the
// last of a continuous tiling.
float SliceTileFraction(float count, int index, bool adaptive);

void CountSliceGeometry(float threshold, int drawMode, bool adaptive, const SliceCell* cells, int cellCount,
                        UInt32& vertices, UInt32& indices);

// What the tiling job writes into the mesh, in temporary job memory.
struct SpriteTilingJobData
{
    Vector4f uvRect; // uMin, vMin, uMax, vMax of the whole sprite rectangle
    float threshold;
    Vector2f spriteSize;
    SharedMeshData* mesh; // held by the job, released when it ends
    int drawMode;
    int cellCount;
    bool adaptive;
    SliceCell cells[kMaxSliceCells];
};
void GenerateTiledGeometry(SpriteTilingJobData* data);

// Builds the sliced or tiled mesh of sprite at size into mesh (a reference
// the caller hands over). True when a job was scheduled under fence; false
// when the mesh was made at once (the single quad of geometry too large).
bool GenerateSlicedMesh(JobFence& fence, SharedMeshData* mesh, const Vector2f& size, int drawMode, bool adaptive,
                        const Sprite& sprite, float threshold);
