// The constrained Delaunay triangulation of polygons with holes, checked by
// oracles independent of how it is built: the polygon edges are triangle
// edges, the areas add up exactly, no two triangles overlap, every other
// edge is locally Delaunay and the count obeys Euler's formula.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plugins/pathfinding/ConstrainedDelaunay.h"

namespace constrained_delaunay_tests
{
using Pathfinding::ConstrainedDelaunay;
using Pathfinding::PointOnConstrainedEdgeError;
typedef ConstrainedDelaunay::Point P;
typedef std::vector<std::vector<P>> Loops;

// Twice the signed area of the triangle, positive when c lies to the left of a -> b. It is
// computed in doubles and then cut to an integer, so it is exact for the integer loops used here
// but would lose fractions.
int64_t Cross(P a, P b, P c)
{
    return static_cast<int64_t>((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Twice the signed area of a ring.
int64_t TwiceArea(const std::vector<P>& ring)
{
    // Positive for a counter-clockwise ring and negative for a clockwise one. Callers take the
    // absolute value, so loops may wind either way.
    int64_t s = 0;
    for (size_t i = 0; i < ring.size(); i++)
    {
        const P a = ring[i], b = ring[(i + 1) % ring.size()];
        s += static_cast<int64_t>(a.x * b.y - b.x * a.y);
    }
    return s;
}

// Positive when d lies strictly inside the circle through a, b and c, zero when it is on it; a, b,
// c must run counter-clockwise or the sign flips. The terms are fourth powers of coordinate
// differences, hence the 128-bit integers.
__int128 InCircle(P a, P b, P c, P d)
{
    const __int128 adx = static_cast<int64_t>(a.x - d.x), ady = static_cast<int64_t>(a.y - d.y);
    const __int128 bdx = static_cast<int64_t>(b.x - d.x), bdy = static_cast<int64_t>(b.y - d.y);
    const __int128 cdx = static_cast<int64_t>(c.x - d.x), cdy = static_cast<int64_t>(c.y - d.y);
    return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
           (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

// Runs every oracle over the triangulation of integer loops.
// A hole that touches the outline makes one boundary of the two, which
// Euler's formula counts apart: such cases give their count.
void CheckTriangulation(const Loops& loops, int64_t triangles = -1)
{
    const std::vector<ConstrainedDelaunay::Triangle> tris = ConstrainedDelaunay::Triangulate(loops);
    // The loops end to end, in order. A triangle's corners are indices into this list, and at()
    // throws on one out of range.
    std::vector<P> all;
    for (const auto& loop : loops)
        all.insert(all.end(), loop.begin(), loop.end());
    auto at = [&](int32_t i) { return all.at(static_cast<size_t>(i)); };
    // Points are compared by coordinates and not by index, so a corner that a hole shares with the
    // outline counts as one vertex.
    typedef std::pair<double, double> Key;
    auto key = [](P p) { return Key(p.x, p.y); };
    std::set<std::pair<Key, Key>> constraints;
    for (const auto& loop : loops)
        for (size_t i = 0; i < loop.size(); i++)
        {
            Key a = key(loop[i]), b = key(loop[(i + 1) % loop.size()]);
            // The smaller end goes first, so an edge matches whichever way a loop or a triangle
            // runs along it.
            constraints.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
        }
    // Directed edge -> opposite corner, for adjacency.
    std::map<std::pair<Key, Key>, P> opposite;
    std::set<std::pair<Key, Key>> edges;
    int64_t area = 0;
    for (const auto& t : tris)
    {
        const P a = at(t[0]), b = at(t[1]), c = at(t[2]);
        ASSERT_GT(Cross(a, b, c), 0) << "counter-clockwise and not degenerate";
        area += Cross(a, b, c);
        const P corners[3] = {a, b, c};
        for (int i = 0; i < 3; i++)
        {
            const Key u = key(corners[i]), v = key(corners[(i + 1) % 3]);
            // Counter-clockwise neighbours run along their shared edge in opposite directions, so
            // each keeps its own entry and the reversed key finds the other triangle.
            opposite[{u, v}] = corners[(i + 2) % 3];
            edges.insert(u < v ? std::make_pair(u, v) : std::make_pair(v, u));
        }
    }
    for (const auto& c : constraints)
        EXPECT_TRUE(edges.count(c)) << "constraint (" << c.first.first << "," << c.first.second << ")-("
                                    << c.second.first << "," << c.second.second << ") is an edge";
    // The first loop is the outline and the rest are holes. These are doubled areas, as is the sum
    // of the Cross values, so nothing is halved or rounded.
    int64_t expected = std::llabs(TwiceArea(loops[0]));
    for (size_t h = 1; h < loops.size(); h++)
        expected -= std::llabs(TwiceArea(loops[h]));
    EXPECT_EQ(expected, area) << "areas add up to the polygon minus its holes";

    for (size_t i = 0; i < tris.size(); i++)
        for (size_t j = i + 1; j < tris.size(); j++)
        {
            const P A[3] = {at(tris[i][0]), at(tris[i][1]), at(tris[i][2])};
            const P B[3] = {at(tris[j][0]), at(tris[j][1]), at(tris[j][2])};
            // True when one edge of X has all of Y on its outer side or on its line. Two triangles
            // without common interior always have such an edge in one of them, so both orders are
            // tried. Zero counts as outside, which lets neighbours share an edge or a corner.
            auto separated = [](const P* X, const P* Y)
            {
                for (int e = 0; e < 3; e++)
                    if (Cross(X[e], X[(e + 1) % 3], Y[0]) <= 0 && Cross(X[e], X[(e + 1) % 3], Y[1]) <= 0 &&
                        Cross(X[e], X[(e + 1) % 3], Y[2]) <= 0)
                        return true;
                return false;
            };
            EXPECT_TRUE(separated(A, B) || separated(B, A)) << "triangles " << i << " and " << j << " overlap";
        }

    for (const auto& [edge, far] : opposite)
    {
        const auto back = opposite.find({edge.second, edge.first});
        const auto undirected = edge.first < edge.second ? edge : std::make_pair(edge.second, edge.first);
        // An edge without a reverse has a triangle on one side only, and a constrained edge has to
        // stay even where it is not Delaunay. Neither can be held to the circle test.
        if (back == opposite.end() || constraints.count(undirected))
            continue;
        const P a{edge.first.first, edge.first.second}, b{edge.second.first, edge.second.second};
        // Zero passes because four corners on one circle, as in the plain square, allow either
        // diagonal.
        EXPECT_LE(InCircle(a, b, far, back->second), 0) << "a free edge is locally Delaunay";
    }

    std::set<Key> distinct;
    for (const P& p : all)
        distinct.insert(key(p));
    // The square with a square hole has 8 points and one hole: 8 + 2 - 2 = 8 triangles. For the
    // touching hole this would give 6 + 2 - 2 = 6, but its single boundary passes the shared
    // corner twice, which makes 7 - 2 = 5.
    if (triangles < 0)
        triangles = static_cast<int64_t>(distinct.size()) + 2 * static_cast<int64_t>(loops.size() - 1) - 2;
    EXPECT_EQ(triangles, static_cast<int64_t>(tris.size())) << "Euler: vertices + 2 holes - 2 triangles";
}

std::vector<P> Ring(std::initializer_list<std::pair<int, int>> points)
{
    std::vector<P> ring;
    for (auto [x, y] : points)
        ring.push_back(P{static_cast<double>(x), static_cast<double>(y)});
    return ring;
}

TEST(ConstrainedDelaunayTest, PolygonsWithHolesMeetEveryOracle)
{
    std::vector<P> circle, comb;
    for (int i = 0; i < 24; i++)
    {
        const double a = 2 * 3.14159265358979 * i / 24;
        // Rounded to whole numbers, as the integer oracles need.
        circle.push_back(P{std::round(std::cos(a) * 5000), std::round(std::sin(a) * 5000)});
    }
    for (int i = 0; i < 6; i++)
    {
        // Six spikes 1000 high with notches down to y = 0. The two points at y = -300 close the
        // base, and the ring runs clockwise.
        comb.push_back(P{i * 200.0, 0});
        comb.push_back(P{i * 200.0 + 100, 1000});
    }
    comb.push_back(P{1100, -300});
    comb.push_back(P{0, -300});
    struct Case
    {
        const char* name;
        Loops loops;
        // A negative count makes CheckTriangulation work it out from the points and loops.
        int64_t triangles = -1;
    };
    const Case cases[] = {
        {"square", {Ring({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})}},
        {"clockwise L", {Ring({{0, 0}, {0, 2000}, {1000, 2000}, {1000, 1000}, {2000, 1000}, {2000, 0}})}},
        {"square with a hole",
         {Ring({{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}}),
          Ring({{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}})}},
        {"two holes, a thin sliver",
         {Ring({{0, 0}, {10000, 0}, {10000, 500}, {0, 500}}), Ring({{100, 100}, {200, 100}, {200, 400}}),
          Ring({{9000, 200}, {9800, 250}, {9000, 300}})}},
        {"collinear outline points", {Ring({{0, 0}, {500, 0}, {1000, 0}, {1000, 500}, {1000, 1000}, {0, 1000}})}},
        {"circle with a triangular hole", {circle, Ring({{-1000, -1000}, {1000, -1000}, {0, 1500}})}},
        {"comb", {comb}},
        // Each hole's long edge is not Delaunay for the other's near corner.
        {"two thin holes face to face",
         {Ring({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}), Ring({{1000, 5000}, {9000, 5000}, {5000, 5100}}),
          Ring({{4000, 4950}, {5000, 4000}, {6000, 4950}})}},
        {"a hole touching the outline at a corner",
         {Ring({{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}), Ring({{0, 0}, {1000, 500}, {500, 1000}})},
         5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CheckTriangulation(c.loops, c.triangles);
    }
}

TEST(ConstrainedDelaunayTest, APointOnAConstrainedEdgeIsItsOwnFailure)
{
    const Loops onEdge = {Ring({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}), Ring({{500, 0}, {600, 500}, {400, 500}})};
    // The hole's corner (500, 0) lies midway along the outline's bottom edge, which then cannot
    // remain a single triangle edge. The collinear case above is accepted because there the
    // outline itself lists the point.
    EXPECT_THROW(ConstrainedDelaunay::Triangulate(onEdge), PointOnConstrainedEdgeError);
    // Crossing outlines cannot all be edges either.
    const Loops crossing = {Ring({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}),
                            Ring({{500, 500}, {1500, 400}, {1500, 600}})};
    // The hole's edge from (500, 500) to (1500, 400) crosses the outline's right side at (1000,
    // 450), where neither has a corner.
    EXPECT_THROW(ConstrainedDelaunay::Triangulate(crossing), PointOnConstrainedEdgeError);
}

TEST(ConstrainedDelaunayTest, PointsMapBackAndFractionsTriangulateToo)
{
    // Equal points share the first name; a degenerate loop is ignored.
    const Loops loops = {{P{0.5, 0.5}, P{10.5, 0.5}, P{10.5, 0.5}, P{10.5, 10.25}}, {P{1, 1}, P{2, 2}}};
    // Indices run on through the loops: 1 and 2 are the equal pair, 4 and 5 the loop of two
    // points. That leaves three distinct corners and one triangle.
    const auto tris = ConstrainedDelaunay::Triangulate(loops);
    ASSERT_EQ(1u, tris.size());
    // A multiset, because the triangle may start at any of its corners.
    std::multiset<int32_t> names(tris[0].begin(), tris[0].end());
    EXPECT_EQ((std::multiset<int32_t>{0, 1, 3}), names);
    EXPECT_TRUE(ConstrainedDelaunay::Triangulate({}).empty());
}
} // namespace constrained_delaunay_tests
