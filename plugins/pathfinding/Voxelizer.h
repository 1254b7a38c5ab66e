#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/ExtraMesh.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/VoxelGrid.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// The traced outline of one region: four ints per vertex (x, y, z as the row
// offset z * width, flags).
struct RegionContour
{
    int32_t vertexCount = 0;
    System::ArrayOf<int32_t>* vertices = nullptr;
    System::ArrayOf<int32_t>* rawVertices = nullptr;
    int32_t region = 0;
    int32_t area = 0;

    static void DefineClass(ro2ded::ClassBuilder<RegionContour>& c);
};

struct ContourSet : System::Object
{
    System::Collections::Generic::List<RegionContour>* contours = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<ContourSet>& c);
};

// The walkable triangles of a tile: vertices in cells (x, z) and cell
// heights (y) relative to the voxelizer's grid origin.
struct VoxelMesh
{
    System::ArrayOf<Int3>* verts = nullptr;
    System::ArrayOf<int32_t>* triangles = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<VoxelMesh>& c);
};

// Turns the triangle meshes of one navmesh tile into its walkable triangle
// mesh: rasterising into solid spans, span filters, open spans with links,
// erosion, a distance field, watershed regions, contours and ear clipping.
// One voxelizer is used by one thread at a time; scratch shared between
// voxelizers (the clip tables, the int-array pool) is per thread.
struct Voxelizer : System::Object
{
    typedef System::ArrayOf<int32_t> Ints;
    typedef System::ArrayOf<uint16_t> UShorts;
    typedef System::Collections::Generic::List<int32_t> IntList;

    static constexpr int32_t BorderRegionFlag = 0x8000;
    // Region ids below the border flag; more regions than this in one tile
    // are left without a region.
    static constexpr int32_t kMaxRegionId = 0x7FFF;
    static constexpr int32_t BorderVertexFlag = 0x10000;
    static constexpr int32_t AreaBorderFlag = 0x20000;
    static constexpr int32_t ContourRegionMask = 0xFFFF;
    static constexpr int32_t EarFlag = 0x40000000;
    static constexpr int32_t kVertexIndexMask = 0x0FFFFFFF;

    System::Collections::Generic::List<ExtraMesh>* inputMeshes = nullptr;
    int32_t walkableClimbVoxels = 0;
    uint32_t walkableHeightVoxels = 0;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int32_t minRegionSize = 100;
    int32_t borderSize = 0;
    float maxEdgeLength = 20;
    float maxSlope = 30;
    int32_t relevantSurfaceMode = 0;
    DazazEngine::Bounds forcedBounds{};
    VoxelGrid* grid = nullptr;
    int32_t width = 0;
    int32_t depth = 0;
    DazazEngine::Vector3 gridOrigin{};
    System::String* debugText = nullptr;
    DazazEngine::Vector3 cellScale{};
    DazazEngine::Vector3 inverseCellScale{};

    Voxelizer(float cellHeight, float cellSize, float walkableClimb, float walkableHeight, float maxSlope);

    void Init();
    DazazEngine::Vector3 CellCenterPosition(int32_t x, int32_t z, int32_t i);
    void WorldToCell(DazazEngine::Vector3 p, int32_t& x, int32_t& z);

    // Rasterising and span filters.
    void VoxelizeInput();
    void FilterLedges(uint32_t voxelWalkableHeight, int32_t voxelWalkableClimb, float cs, float ch,
                      DazazEngine::Vector3 min);
    void FilterLowHeightSpans(uint32_t voxelWalkableHeight, float cs, float ch, DazazEngine::Vector3 min);

    // Open spans, links, erosion and distances.
    void BuildCompactField();
    void BuildConnections();
    void ErodeWalkableArea(int32_t radius);
    uint16_t CalculateDistanceField(UShorts* distances);
    void BuildDistanceField();
    UShorts* BoxBlur(UShorts* src, UShorts* dst);

    // Regions.
    void BuildRegions();
    void PaintRectRegion(int32_t minX, int32_t maxX, int32_t minZ, int32_t maxZ, uint16_t region, UShorts* reg);
    UShorts* ExpandRegions(int32_t limit, uint32_t level, UShorts* src, UShorts* srcDist, UShorts* dst,
                           UShorts* dstDist, IntList* list);
    bool FloodRegion(int32_t x, int32_t row, int32_t i, uint32_t level, uint16_t r, UShorts* reg, UShorts* dist,
                     IntList* list);
    void FilterSmallRegions(UShorts* reg, int32_t minSize, int32_t maxRegions);
    static int32_t FindRoot(Ints* parents, int32_t i);
    static void UnionRoots(Ints* parents, int32_t a, int32_t b);

    // Contours.
    void BuildContours(float maxError, ContourSet* set, int32_t buildFlags);
    void WalkContour(int32_t x, int32_t row, int32_t i, UShorts* flags, IntList* raw);
    int32_t GetCornerHeight(int32_t x, int32_t row, int32_t i, int32_t dir, bool& borderVertex);
    void SimplifyContour(IntList* raw, IntList* simplified, float maxError, int32_t buildFlags);
    static void RemoveDegenerateSegments(IntList* simplified);
    int32_t ContourArea(Ints* v, int32_t n);
    void FindClosestIndices(Ints* a, int32_t na, Ints* b, int32_t nb, int32_t& ia, int32_t& ib);
    static bool MergeContours(RegionContour& outline, RegionContour& hole, int32_t ia, int32_t ib);
    static bool IsLeftOn(int32_t a, int32_t b, int32_t c, Ints* va, Ints* vb, Ints* vc);
    static Ints* ClaimIntArray(int32_t length, bool zero);
    static void ReleaseIntArray(Ints* array);
    static void ReleaseContours(ContourSet* set);
    // The shared array of length 0 that merged holes keep.
    static Ints* EmptyIntArray();
    // Arrays waiting in this thread's pool (in pool order).
    static int32_t PooledIntArrayCount();

    // Triangle mesh.
    void BuildMesh(ContourSet* set, VoxelMesh& mesh);
    static int32_t Triangulate(int32_t n, Ints* verts, Ints* indices, Ints* triangles);
    static bool IsDiagonal(int32_t i, int32_t j, int32_t n, Ints* verts, Ints* indices);
    static bool IsInCone(int32_t i, int32_t j, int32_t n, Ints* verts, Ints* indices);
    static bool IsDiagonalUnblocked(int32_t i, int32_t j, int32_t n, Ints* verts, Ints* indices);
    static int32_t Area2(int32_t a, int32_t b, int32_t c, Ints* verts);
    static bool Left(int32_t a, int32_t b, int32_t c, Ints* verts) { return Area2(a, b, c, verts) < 0; }
    static bool LeftOn(int32_t a, int32_t b, int32_t c, Ints* verts) { return Area2(a, b, c, verts) <= 0; }
    static bool Collinear(int32_t a, int32_t b, int32_t c, Ints* verts) { return Area2(a, b, c, verts) == 0; }
    static bool SameXZ(int32_t a, int32_t b, Ints* verts);
    static bool SegmentsIntersectProperly(int32_t a, int32_t b, int32_t c, int32_t d, Ints* verts);
    static bool Between(int32_t a, int32_t b, int32_t c, Ints* verts);
    static bool SegmentsIntersect(int32_t a, int32_t b, int32_t c, int32_t d, Ints* verts);
    static int32_t NextIndex(int32_t i, int32_t n) { return i + 1 >= n ? 0 : i + 1; }
    static int32_t PrevIndex(int32_t i, int32_t n) { return i - 1 < 0 ? n - 1 : i - 1; }
    static bool Xor(bool x, bool y) { return x != y; }

    // Debug drawing and conversions.
    void DrawOverlappingSpans();
    void DrawOpenSpans();
    // debugText as a GUI label down the screen's left edge; GUI code only.
    void DrawDebugText();
    void DrawVertexLine(int32_t a, int32_t b, Ints* indices, Ints* verts, DazazEngine::Color color);
    DazazEngine::Vector3 VoxelToWorld(int32_t x, int32_t y, int32_t z);
    DazazEngine::Vector3 VoxelToWorldCellCentre(int32_t x, int32_t y, int32_t z);
    DazazEngine::Vector3 VoxelToWorldRow(int32_t x, int32_t y, int32_t z);
    DazazEngine::Vector3 OpenSpanToWorld(int32_t x, int32_t z, int32_t i);

    static void DefineClass(ro2ded::ClassBuilder<Voxelizer>& c);

private:
    // For the entries that take a cell and one of its open spans from the
    // caller: the column lies in the grid and the span is one of its own.
    void CheckOpenSpan(int32_t column, int32_t i) const;
    // A per-span array handed in by the caller holds every open span.
    void CheckSpanArray(System::Array* array) const;
    // The open span that span i (of the column at cell) links to in dir.
    int32_t Neighbour(int32_t cell, int32_t dir, const CompactSpan& span) const;
    static void WarnInterruptedContour();
};
} // namespace Pathfinding
