#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Pathfinding
{
// A point of the input lies on the inside of a polygon edge (or two edges
// cross), so the edges cannot all become triangle edges. Callers move the
// input slightly and try again.
struct PointOnConstrainedEdgeError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Constrained Delaunay triangulation of a polygon with holes. Every polygon
// edge becomes a triangle edge, every other edge is locally Delaunay.
// Points on integer coordinates (as the tile cutting gives them) are tested
// exactly; others in double precision.
class ConstrainedDelaunay
{
public:
    struct Point
    {
        double x = 0;
        double y = 0;
    };
    using Triangle = std::array<int32_t, 3>;

    // loops[0] is the outline, the others its holes, each a closed ring in
    // either winding. The triangles name points by their place in the loops
    // taken one after the other, counter-clockwise. Equal points share one
    // vertex (the first of them is named); loops of fewer than three
    // distinct points are ignored.
    static std::vector<Triangle> Triangulate(const std::vector<std::vector<Point>>& loops);
};
} // namespace Pathfinding
