#pragma once
// Voxelizers over hand-made solid spans, for the tests of the voxel passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/Voxelizer.h"
#include "tests/support/ScriptWorld.h"

// Base is the fixture underneath: a plain test, or a scene world for tests
// that also need game objects.
template <typename Base = ::testing::Test> class VoxelTestOn : public Base
{
protected:
    static void SetUpTestSuite()
    {
        Base::SetUpTestSuite();
        ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests"));
    }

    // Cells of 1 x 1 x 1 world units: a climb of 1 and a height of 2 cells.
    static Pathfinding::Voxelizer* Make(int32_t width, int32_t depth, float climb = 1, float height = 2)
    {
        auto* v = ro2ded::New<Pathfinding::Voxelizer>(1.0f, 1.0f, climb, height, 45.0f);
        v->width = width;
        v->depth = depth;
        v->Init();
        return v;
    }
    // A walkable floor at height top over columns x0..x1-1, z0..z1-1.
    static void Floor(Pathfinding::Voxelizer* v, int32_t x0, int32_t x1, int32_t z0, int32_t z1, uint32_t top,
                      int32_t area = 1)
    {
        for (int32_t z = z0; z < z1; ++z)
            for (int32_t x = x0; x < x1; ++x)
                v->grid->AddLinkedSpan(x + z * v->width, top - 1, top, area, v->walkableClimbVoxels);
    }
    // Open spans, links and the distance field.
    static void Field(Pathfinding::Voxelizer* v)
    {
        v->BuildCompactField();
        v->BuildConnections();
        v->BuildDistanceField();
    }
    // The index of the lowest open span of column (x, z), -1 for none.
    static int32_t SpanAt(Pathfinding::Voxelizer* v, int32_t x, int32_t z)
    {
        const Pathfinding::CompactCell cell = v->grid->compactCells->At(x + z * v->width);
        return cell.count == 0 ? -1 : static_cast<int32_t>(cell.index);
    }
    static int32_t RegionAt(Pathfinding::Voxelizer* v, int32_t x, int32_t z)
    {
        const int32_t i = SpanAt(v, x, z);
        return i < 0 ? -1 : v->grid->compactSpans->At(i).region;
    }
    // The spans of a column, lowest first, as (bottom, top, area).
    static std::vector<std::vector<int64_t>> Column(Pathfinding::VoxelGrid* g, int32_t column)
    {
        std::vector<std::vector<int64_t>> out;
        if (g->linkedSpans->At(column).bottom == Pathfinding::VoxelGrid::kEmpty)
            return out;
        for (int32_t s = column; s != -1; s = g->linkedSpans->At(s).next)
        {
            const Pathfinding::LinkedSpan& span = g->linkedSpans->At(s);
            out.push_back({span.bottom, span.top, span.area});
        }
        return out;
    }
};

using VoxelTest = VoxelTestOn<>;
