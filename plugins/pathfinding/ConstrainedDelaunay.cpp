/*
 * Triangulates rings of points so that each ring edge survives as a triangle edge, then keeps only
 * the area inside. Triangulate merges equal points, puts every vertex into one large enclosing
 * triangle, forces the ring edges in by flips, restores the Delaunay property elsewhere and floods
 * inwards from the outside to tell inside from hole. The steps share the builder's triangle list,
 * in which triangles name each other by index, so dead ones are marked and never erased. All
 * points must be in before the first edge is forced, because point insertion pays no heed to
 * constrained edges.
 */
#include "plugins/pathfinding/ConstrainedDelaunay.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Pathfinding
{
namespace
{
using Point = ConstrainedDelaunay::Point;

// Vertices run counter-clockwise, which the orientation and circle tests rely on. Neighbour links
// are mutual: whoever replaces a triangle must also repoint the slot in the triangle across each
// edge.
struct Tri
{
    int32_t v[3];
    // n[i] is the neighbour across the edge opposite v[i]; -1 on the hull.
    int32_t n[3];
    bool alive = true;
};

// One key for both directions: (7, 2) and (2, 7) both give 2 in the high half and 7 in the low
// half.
int64_t EdgeKey(int32_t a, int32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<int64_t>(a) << 32) | static_cast<uint32_t>(b);
}

// Incremental Delaunay triangulation inside a super-triangle, then edge
// insertion by flips, a Lawson pass with the constraints locked and the
// removal of everything outside the outline or inside a hole.
class Builder
{
public:
    std::vector<Point> pts;
    std::vector<Tri> tris;
    std::unordered_set<int64_t> constrained;
    // Must be settled before the first Insert, since every predicate chooses its arithmetic by it.
    bool exact = false;

    // Sign of twice the signed area: 1 when c is left of a to b, -1 when right, 0 when the three
    // are in line. For (0,0), (4,0), (0,3) it is 4*3 - 0*0 = 12, so 1.
    int Orient(int32_t a, int32_t b, int32_t c) const
    {
        const Point &A = pts[a], &B = pts[b], &C = pts[c];
        if (exact)
        {
            const auto d = static_cast<__int128>(static_cast<int64_t>(B.x - A.x)) * static_cast<int64_t>(C.y - A.y) -
                           static_cast<__int128>(static_cast<int64_t>(B.y - A.y)) * static_cast<int64_t>(C.x - A.x);
            return d > 0 ? 1 : d < 0 ? -1 : 0;
        }
        const double d = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
        return d > 0 ? 1 : d < 0 ? -1 : 0;
    }
    // Positive when d lies inside the circle through the counter-clockwise
    // a, b, c.
    int InCircle(int32_t a, int32_t b, int32_t c, int32_t d) const
    {
        const Point &A = pts[a], &B = pts[b], &C = pts[c], &D = pts[d];
        if (exact)
        {
            // With differences below 2^29, each squared length and each cross product stays below
            // 2^59 and the sum of three products below 2^120, so 128 bits hold it. For a (0,0), b
            // (2,0), c (0,2) and d (1,1) the result is 0 + 4 + 4 = 8, so d is inside; a point on
            // the circle gives 0.
            typedef __int128 W;
            const W adx = static_cast<int64_t>(A.x - D.x), ady = static_cast<int64_t>(A.y - D.y);
            const W bdx = static_cast<int64_t>(B.x - D.x), bdy = static_cast<int64_t>(B.y - D.y);
            const W cdx = static_cast<int64_t>(C.x - D.x), cdy = static_cast<int64_t>(C.y - D.y);
            const W det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                          (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                          (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
            return det > 0 ? 1 : det < 0 ? -1 : 0;
        }
        const long double adx = A.x - D.x, ady = A.y - D.y, bdx = B.x - D.x, bdy = B.y - D.y, cdx = C.x - D.x,
                          cdy = C.y - D.y;
        const long double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                                (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                                (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
        return det > 0 ? 1 : det < 0 ? -1 : 0;
    }

    // Scans all live triangles in order. A point on a shared edge passes the >= 0 tests of both
    // sides, and the first one found is returned; -1 means no triangle holds it.
    int32_t Locate(int32_t p) const
    {
        for (size_t t = 0; t < tris.size(); t++)
        {
            const Tri& T = tris[t];
            if (T.alive && Orient(T.v[0], T.v[1], p) >= 0 && Orient(T.v[1], T.v[2], p) >= 0 &&
                Orient(T.v[2], T.v[0], p) >= 0)
                return static_cast<int32_t>(t);
        }
        return -1;
    }

    // Removes each triangle reached from the start whose circumcircle holds p, then joins p to the
    // rim of the hole. When p lies on an edge, the triangle across it has p strictly inside its
    // circle too, so both go and no flat triangle is made.
    void Insert(int32_t p)
    {
        const int32_t start = Locate(p);
        if (start < 0)
            throw PointOnConstrainedEdgeError("a point lies outside the triangulated area");
        std::vector<int32_t> cavity{start};
        std::unordered_set<int32_t> in{start};
        // The list grows while it is walked, so it is indexed rather than iterated.
        for (size_t k = 0; k < cavity.size(); k++)
        {
            const Tri& T = tris[cavity[k]];
            for (int32_t nb : T.n)
                if (nb >= 0 && !in.count(nb) && InCircle(tris[nb].v[0], tris[nb].v[1], tris[nb].v[2], p) > 0)
                {
                    in.insert(nb);
                    cavity.push_back(nb);
                }
        }
        struct Boundary
        {
            int32_t a, b, outside, old;
        };
        // Rim edges keep the direction they had in their old triangle, with the hole on their
        // left, so (a, b, p) comes out counter-clockwise.
        std::vector<Boundary> boundary;
        for (int32_t t : cavity)
        {
            const Tri& T = tris[t];
            for (int32_t i = 0; i < 3; i++)
                if (T.n[i] < 0 || !in.count(T.n[i]))
                    boundary.push_back({T.v[(i + 1) % 3], T.v[(i + 2) % 3], T.n[i], t});
        }
        for (int32_t t : cavity)
            tris[t].alive = false;
        std::unordered_map<int32_t, int32_t> from, to;
        std::vector<int32_t> made;
        for (const Boundary& e : boundary)
        {
            const auto id = static_cast<int32_t>(tris.size());
            tris.push_back(Tri{{e.a, e.b, p}, {-1, -1, e.outside}, true});
            from[e.a] = id;
            to[e.b] = id;
            made.push_back(id);
            // The outside triangle may touch the hole along two edges; matching the old index
            // repoints only the slot that belongs to this edge.
            if (e.outside >= 0)
                for (int32_t& back : tris[e.outside].n)
                    if (back == e.old)
                        back = id;
        }
        // The rim is a closed ring: edge (b, p) is shared with the new triangle whose rim edge
        // starts at b, and edge (p, a) with the one whose rim edge ends at a. This needs the whole
        // ring made first.
        for (int32_t id : made)
        {
            Tri& T = tris[id];
            T.n[0] = from.at(T.v[1]);
            T.n[1] = to.at(T.v[0]);
        }
    }

    // The triangle and slot whose opposite edge is (a, b) in either sense.
    bool FindEdge(int32_t a, int32_t b, int32_t& t, int32_t& i) const
    {
        for (size_t k = 0; k < tris.size(); k++)
        {
            const Tri& T = tris[k];
            // Dead triangles keep their vertices and would otherwise match.
            if (!T.alive)
                continue;
            for (int32_t j = 0; j < 3; j++)
            {
                const int32_t u = T.v[(j + 1) % 3], w = T.v[(j + 2) % 3];
                if ((u == a && w == b) || (u == b && w == a))
                {
                    t = static_cast<int32_t>(k);
                    i = j;
                    return true;
                }
            }
        }
        return false;
    }

    // Replaces the edge opposite v[i] of t by the other diagonal of the quad.
    void Flip(int32_t t, int32_t i)
    {
        // There must be a neighbour across the edge, and the quad must be strictly convex; neither
        // is checked here, so callers see to both.
        const int32_t t2 = tris[t].n[i];
        // Copies, because both entries are overwritten below while their old links are still
        // needed.
        const Tri T = tris[t];
        const Tri U = tris[t2];
        int32_t j = 0;
        while (U.n[j] != t)
            j++;
        const int32_t p = T.v[i], u = T.v[(i + 1) % 3], w = T.v[(i + 2) % 3];
        const int32_t A = T.n[(i + 1) % 3], B = T.n[(i + 2) % 3];
        const int32_t q = U.v[j];
        const int32_t C = U.n[(j + 1) % 3], D = U.n[(j + 2) % 3];
        // The quad is p, u, q, w. Edge (u, q) moves from t2 to t and edge (w, p) from t to t2, so
        // only the triangles behind those two, C and A, need their back links changed; B and D
        // keep their owner.
        tris[t] = Tri{{p, u, q}, {C, t2, B}, true};
        tris[t2] = Tri{{q, w, p}, {A, t, D}, true};
        if (A >= 0)
            for (int32_t& back : tris[A].n)
                if (back == t)
                    back = t2;
        if (C >= 0)
            for (int32_t& back : tris[C].n)
                if (back == t2)
                    back = t;
    }

    // True only for a proper crossing: each segment's ends lie strictly on opposite sides of the
    // other. A shared end or a mere touch makes a product 0 and gives false.
    bool Crosses(int32_t a, int32_t b, int32_t u, int32_t w) const
    {
        return Orient(a, b, u) * Orient(a, b, w) < 0 && Orient(u, w, a) * Orient(u, w, b) < 0;
    }

    void InsertConstraint(int32_t a, int32_t b)
    {
        constrained.insert(EdgeKey(a, b));
        int32_t t, i;
        if (FindEdge(a, b, t, i))
            return;
        const Point &A = pts[a], &B = pts[b];
        // A vertex strictly between the ends would split the edge: with (0,0) to (4,0), a vertex
        // at (2,0) throws. The box test lets collinear points beyond the ends pass.
        for (size_t v = 0; v < pts.size(); v++)
        {
            const auto k = static_cast<int32_t>(v);
            if (k == a || k == b || Orient(a, b, k) != 0)
                continue;
            const Point& P = pts[v];
            if (std::min(A.x, B.x) <= P.x && P.x <= std::max(A.x, B.x) && std::min(A.y, B.y) <= P.y &&
                P.y <= std::max(A.y, B.y))
                throw PointOnConstrainedEdgeError("a point lies on a constrained edge");
        }
        std::deque<std::pair<int32_t, int32_t>> crossing;
        // An inner edge turns up in both of its triangles but must be queued once.
        std::unordered_set<int64_t> seen;
        for (const Tri& T : tris)
        {
            if (!T.alive)
                continue;
            for (int32_t j = 0; j < 3; j++)
            {
                const int32_t u = T.v[(j + 1) % 3], w = T.v[(j + 2) % 3];
                if (Crosses(a, b, u, w) && seen.insert(EdgeKey(u, w)).second)
                {
                    // Flipping that edge away would undo a constraint already promised.
                    if (constrained.count(EdgeKey(u, w)))
                        throw PointOnConstrainedEdgeError("two constrained edges cross");
                    crossing.emplace_back(u, w);
                }
            }
        }
        // Each flip either removes a crossing or moves it; a quad that is
        // not convex waits until its neighbours have changed.
        size_t stalled = 0;
        while (!crossing.empty())
        {
            const auto [u, w] = crossing.front();
            crossing.pop_front();
            if (!FindEdge(u, w, t, i))
                continue;
            const int32_t t2 = tris[t].n[i];
            int32_t j = 0;
            while (tris[t2].n[j] != t)
                j++;
            const int32_t p = tris[t].v[i], q = tris[t2].v[j];
            // The flip is allowed only if the new diagonal p-q properly crosses u-w; otherwise the
            // quad is not convex and a flip would produce flat or inverted triangles.
            if (!Crosses(p, q, u, w))
            {
                crossing.emplace_back(u, w);
                // Bounds the retries without a flip in between: with 3 edges queued the limit is
                // 4*3 + 16 = 28, and the 29th in a row throws.
                if (++stalled > 4 * crossing.size() + 16)
                    throw PointOnConstrainedEdgeError("a constrained edge cannot be inserted");
                continue;
            }
            stalled = 0;
            Flip(t, i);
            // The new diagonal may still cross a-b, and then goes back in the queue.
            if (Crosses(a, b, p, q))
                crossing.emplace_back(p, q);
        }
    }

    // Sweeps until a full pass makes no flip. Locked edges are skipped, so the result is Delaunay
    // except across them.
    void Legalize()
    {
        bool flipped = true;
        while (flipped)
        {
            flipped = false;
            for (size_t k = 0; k < tris.size(); k++)
            {
                if (!tris[k].alive)
                    continue;
                for (int32_t i = 0; i < 3; i++)
                {
                    const Tri& T = tris[k];
                    const int32_t nb = T.n[i];
                    if (nb < 0 || constrained.count(EdgeKey(T.v[(i + 1) % 3], T.v[(i + 2) % 3])))
                        continue;
                    int32_t j = 0;
                    while (tris[nb].n[j] != static_cast<int32_t>(k))
                        j++;
                    // Strictly positive, since four points on one circle would otherwise flip back
                    // and forth forever. A vertex strictly inside the circle also means that the
                    // quad is convex, as Flip requires.
                    if (InCircle(T.v[0], T.v[1], T.v[2], tris[nb].v[j]) > 0)
                    {
                        Flip(static_cast<int32_t>(k), i);
                        flipped = true;
                        // The flip rewrote this triangle's vertices and links, so its remaining
                        // slots are left to the next pass.
                        break;
                    }
                }
            }
        }
    }
};
} // namespace

std::vector<ConstrainedDelaunay::Triangle>
ConstrainedDelaunay::Triangulate(const std::vector<std::vector<Point>>& loops)
{
    Builder b;
    std::vector<int32_t> firstName; // vertex -> the input point it stands for
    std::map<std::pair<double, double>, int32_t> byPosition;
    std::vector<std::vector<int32_t>> rings;
    int32_t name = 0;
    for (const std::vector<Point>& loop : loops)
    {
        std::vector<int32_t> ring;
        for (const Point& p : loop)
        {
            auto found = byPosition.emplace(std::make_pair(p.x, p.y), static_cast<int32_t>(b.pts.size()));
            if (found.second)
            {
                b.pts.push_back(p);
                firstName.push_back(name);
            }
            // Counts duplicates too, so names match places in the joined loops: after an outline
            // of 4 points, the first hole point is 4.
            name++;
            const int32_t v = found.first->second;
            // Repeated neighbours, and below a closing point equal to the first, would make edges
            // of zero length.
            if (ring.empty() || ring.back() != v)
                ring.push_back(v);
        }
        while (ring.size() > 1 && ring.front() == ring.back())
            ring.pop_back();
        std::vector<int32_t> distinct = ring;
        std::sort(distinct.begin(), distinct.end());
        // Counts distinct vertices, not entries: the ring 5, 6, 5, 6 has only two and encloses
        // nothing.
        if (std::unique(distinct.begin(), distinct.end()) - distinct.begin() >= 3)
            rings.push_back(ring);
    }
    if (rings.empty())
        return {};

    const auto n = static_cast<int32_t>(b.pts.size());
    double minX = b.pts[0].x, maxX = minX, minY = b.pts[0].y, maxY = minY;
    bool integral = true;
    for (const Point& p : b.pts)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        integral = integral && p.x == std::floor(p.x) && p.y == std::floor(p.y);
    }
    const double size = std::max({maxX - minX, maxY - minY, 1.0});
    // Rounding keeps the three added corners on whole numbers, so they do not rule out exact
    // arithmetic. Bounds of 0 to 10 on both axes give reach 200 and corners (-195,-195),
    // (205,-195) and (5,205).
    const double cx = std::floor((minX + maxX) / 2), cy = std::floor((minY + maxY) / 2);
    const double reach = std::ceil(size) * 20;
    b.pts.push_back(Point{cx - reach, cy - reach});
    b.pts.push_back(Point{cx + reach, cy - reach});
    b.pts.push_back(Point{cx, cy + reach});
    // Exact integer predicates while every difference fits in 2^29.
    const double limit = 268435456.0;
    // The limit is 2^28 on each coordinate, added corners included, which keeps differences below
    // 2^29.
    b.exact = integral && std::fabs(cx) + reach < limit && std::fabs(cy) + reach < limit;
    b.tris.push_back(Tri{{n, n + 1, n + 2}, {-1, -1, -1}, true});
    for (int32_t v = 0; v < n; v++)
        b.Insert(v);
    for (const std::vector<int32_t>& ring : rings)
        for (size_t k = 0; k < ring.size(); k++)
            b.InsertConstraint(ring[k], ring[(k + 1) % ring.size()]);
    b.Legalize();

    // Inside: an odd number of constrained edges away from the super-triangle.
    std::vector<int32_t> parity(b.tris.size(), -1);
    std::deque<int32_t> open;
    for (size_t k = 0; k < b.tris.size(); k++)
        if (b.tris[k].alive && (b.tris[k].v[0] >= n || b.tris[k].v[1] >= n || b.tris[k].v[2] >= n))
        {
            // Vertices from n up are the added corners, so a triangle touching one lies outside
            // and seeds the flood with 0.
            parity[k] = 0;
            open.push_back(static_cast<int32_t>(k));
        }
    while (!open.empty())
    {
        const int32_t t = open.front();
        open.pop_front();
        const Tri& T = b.tris[t];
        for (int32_t i = 0; i < 3; i++)
        {
            const int32_t nb = T.n[i];
            if (nb < 0 || parity[nb] >= 0)
                continue;
            // Crossing the outline turns 0 into 1, and crossing a hole's edge turns 1 back into 0.
            // An edge named by two rings is stored once and flips the parity once.
            parity[nb] = parity[t] ^ (b.constrained.count(EdgeKey(T.v[(i + 1) % 3], T.v[(i + 2) % 3])) ? 1 : 0);
            open.push_back(nb);
        }
    }
    std::vector<Triangle> out;
    for (size_t k = 0; k < b.tris.size(); k++)
    {
        const Tri& T = b.tris[k];
        if (T.alive && parity[k] == 1 && T.v[0] < n && T.v[1] < n && T.v[2] < n)
            out.push_back(Triangle{firstName[T.v[0]], firstName[T.v[1]], firstName[T.v[2]]});
    }
    return out;
}
} // namespace Pathfinding
