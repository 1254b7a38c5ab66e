/*
 * Turns a traced corner contour into a polygon and then reduces its vertex count. Construction
 * runs the fit, which keeps the corners needed to follow the contour, offsets them along their
 * normals, records the bounds and saves the result in sourcePoints. Simplify starts from that
 * saved copy, so it can be repeated with other settings. The tight reduction removes vertices one
 * at a time, with workList carrying the indices to recompute, while the other reduction selects a
 * subset of sourcePoints. Points form a closed loop, and its winding decides which way the normals
 * point.
 */
#include "Runtime/2D/SpriteOutline.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "Runtime/2D/SpriteOutlineMath.h"

// Vectors of length 1e-5 or less become zero instead of being divided, so coincident neighbours
// add nothing to a normal rather than a NaN.
static Vector2f OutlineNormalized(const Vector2f& v)
{
    float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector2f(0.0f, 0.0f);
}

// On a contour with positive shoelace area this points outwards: the edge (1, 0) of the square (0,
// 0), (1, 0), (1, 1), (0, 1) gives (0, -1), away from the square.
static Vector2f OutlineRightNormal(const Vector2f& v)
{
    return Vector2f(v.y, -v.x);
}

SpriteOutline::SpriteOutline() : points(kMemSprites), sourcePoints(kMemSprites), workList(kMemSprites) {}

SpriteOutline::SpriteOutline(const dynamic_array<OutlineCorner>& contour, int width, int height, int inSign,
                             float inArea, float offset)
    : SpriteOutline()
{
    // The size has to be stored before the fit, because the fit calls ComputeBounds, which clamps
    // to it.
    imageWidth = width;
    imageHeight = height;
    sign = inSign;
    area = inArea;
    FitToContour(contour, offset);
}

// The bounds are taken from whatever points holds now, so a call after Simplify measures the
// reduced outline.
void SpriteOutline::SetImageSize(int width, int height)
{
    imageWidth = width;
    imageHeight = height;
    ComputeBounds();
}

// Splits the span running forward from a to b at its farthest corner until each piece is close
// enough to its chord. Only the end of a finished piece is appended, so consecutive spans list
// their shared corner once.
void SpriteOutline::SubdivideSpan(const dynamic_array<OutlineCorner>& contour, int a, int b, dynamic_array<int>& kept)
{
    const int n = static_cast<int>(contour.size());
    if (b == a || b == (a + 1) % n)
    {
        kept.push_back(b);
        return;
    }
    const double dx = contour[b].x - contour[a].x, dy = contour[b].y - contour[a].y;
    double best = -1.0;
    int farthest = a;
    // The walk is cyclic, so b may be a smaller index than a. The strict comparison keeps the
    // first corner on ties.
    for (int i = a;; i = (i + 1) % n)
    {
        double cross = std::fabs((contour[i].x - contour[a].x) * dy - (contour[i].y - contour[a].y) * dx);
        if (cross > best)
        {
            best = cross;
            farthest = i;
        }
        if (i == b)
            break;
    }
    // The cross product divided by the longer axis extent is the deviation along the shorter axis,
    // so half a pixel or less is accepted. For the chord (0, 0) to (4, 2), a farthest corner (1,
    // 1) gives 2 <= 2 and ends the split, while (2, 2) gives 4 and splits again.
    if (static_cast<float>(best) <= static_cast<float>(0.5 * std::max(std::fabs(dx), std::fabs(dy))) || farthest == a ||
        farthest == b)
    {
        kept.push_back(b);
        return;
    }
    SubdivideSpan(contour, a, farthest, kept);
    SubdivideSpan(contour, farthest, b, kept);
}

void SpriteOutline::FitToContour(const dynamic_array<OutlineCorner>& contour, float offset)
{
    const int n = static_cast<int>(contour.size());
    points.clear();
    // Too short a contour leaves points empty, and the bounds and sourcePoints untouched.
    if (n < 3)
        return;

    // Break where the direction turns beyond its neighbouring codes or a run
    // has seen three codes.
    dynamic_array<int> breaks(kMemTempAlloc);
    breaks.push_back(0);
    unsigned seen = 0;
    int runDirection = -1;
    for (int i = 0; i < n; ++i)
    {
        const OutlineCorner& p = contour[i];
        const OutlineCorner& q = contour[(i + 1) % n];
        if (p == q)
            continue;
        int k = OutlineDirectionCode(p.x - q.x, p.y - q.y);
        seen |= 1u << k;
        if (runDirection < 0)
        {
            runDirection = k;
            continue;
        }
        bool neighbour = k == runDirection || k == (runDirection + 1) % 8 || k == (runDirection + 7) % 8;
        if (neighbour && __builtin_popcount(seen) < 3)
            continue;
        seen = 0;
        breaks.push_back(i);
        runDirection = -1;
    }

    // The last span wraps round to break 0, so each break is kept once and the indices stay in
    // cyclic contour order.
    dynamic_array<int> kept(kMemTempAlloc);
    for (size_t i = 0; i < breaks.size(); ++i)
        SubdivideSpan(contour, breaks[i], breaks[(i + 1) % breaks.size()], kept);

    // accumulatedCost has to start at zero, since RemoveCheapest only ever adds to it.
    OutlinePoint blank = {};
    for (int index : kept)
    {
        OutlinePoint point = blank;
        point.pos = Vector2f(static_cast<float>(contour[index].x), static_cast<float>(contour[index].y));
        points.push_back(point);
    }
    // All normals are computed before any point moves, because each one reads the positions of
    // both neighbours.
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        ComputeNormal(i);
    // The offset is a distance along the averaged normal, not per edge: at a right-angled corner
    // an offset of 1 shifts x and y by about 0.71 each.
    for (OutlinePoint& point : points)
        point.pos += point.normal * offset;
    ComputeBounds();
    sourcePoints = points;
}

void SpriteOutline::ComputeNormal(int i)
{
    const int n = static_cast<int>(points.size());
    const Vector2f& previous = points[(i + n - 1) % n].pos;
    const Vector2f& point = points[i].pos;
    const Vector2f& next = points[(i + 1) % n].pos;
    Vector2f na = OutlineNormalized(OutlineRightNormal(point - previous));
    Vector2f nb = OutlineNormalized(OutlineRightNormal(next - point));
    points[i].normal = OutlineNormalized(na + nb);
}

void SpriteOutline::ComputeBounds()
{
    if (points.empty())
    {
        minX = minY = maxX = maxY = 0.0f;
        return;
    }
    float x0 = points[0].pos.x, x1 = x0, y0 = points[0].pos.y, y1 = y0;
    for (const OutlinePoint& p : points)
    {
        x0 = std::min(x0, p.pos.x);
        x1 = std::max(x1, p.pos.x);
        y0 = std::min(y0, p.pos.y);
        y1 = std::max(y1, p.pos.y);
    }
    const float w = static_cast<float>(imageWidth), h = static_cast<float>(imageHeight);
    // An offset reaching past the border does not widen the box: x from -1 to 33 in an image 32
    // wide gives 0 to 32.
    minX = std::clamp(x0, 0.0f, w);
    maxX = std::clamp(x1, 0.0f, w);
    minY = std::clamp(y0, 0.0f, h);
    maxY = std::clamp(y1, 0.0f, h);
}

// Tests p against the chord from its previous to its next point. Positive s means a notch, which
// joining the neighbours fills; negative s means p sticks out and can only go by pushing the
// neighbours. For the chord (0, 0) to (4, 0), p = (2, 1) gives s = 4 and a cut, while (2, -1)
// gives -4 and a push.
void SpriteOutline::ComputeSide(int i)
{
    const int n = static_cast<int>(points.size());
    const Vector2f& a = points[(i + n - 1) % n].pos;
    const Vector2f& b = points[(i + 1) % n].pos;
    const Vector2f& p = points[i].pos;
    const float nx = a.y - b.y, ny = b.x - a.x;
    const float s = (p.x - a.x) * nx + (p.y - a.y) * ny;
    // When p lies on the chord, the chord's direction decides: one running straight towards +x
    // gives push, one towards -x gives cut.
    bool cut = s > 0.0f || (s == 0.0f && (nx < 0.0f || (nx == 0.0f && ny < 0.0f)));
    points[i].side = cut ? 1 : -1;
}

void SpriteOutline::CutCost(int i)
{
    const int n = static_cast<int>(points.size());
    const Vector2f& a = points[(i + n - 1) % n].pos;
    const Vector2f& b = points[(i + 1) % n].pos;
    const Vector2f& p = points[i].pos;
    // This is the value s of ComputeSide again, twice the area of the triangle a, p, b. The notch
    // with s = 4 costs 4 for an area of 2.
    float h = (b.x - a.x) * (p.y - a.y) - (a.y - b.y) * (a.x - p.x);
    if (h > 0.0f || OutlineWithinUlps(h, 0.0f))
    {
        points[i].cost = h;
        points[i].pushDistance = 0.0f;
    }
    else
        points[i].cost = -1.0f;
}

// Prices the removal of p by moving both neighbours the same distance along their normals until
// one straight edge through p joins them. The formula needs two points on either side; with four
// points aa and bb would be the same one.
void SpriteOutline::PushCost(int i)
{
    const int n = static_cast<int>(points.size());
    if (n <= 4)
        return;
    OutlinePoint& point = points[i];
    const OutlinePoint& pa = points[(i + n - 1) % n];
    const OutlinePoint& pb = points[(i + 1) % n];
    const Vector2f& aa = points[(i + n - 2) % n].pos;
    const Vector2f& bb = points[(i + 2) % n].pos;
    const Vector2f &a = pa.pos, &b = pb.pos, &p = point.pos, &na = pa.normal, &nb = pb.normal;

    float q = Dot(na, nb);
    // Neighbour normals a right angle or more apart, or practically identical, are refused. A cost
    // of -1 makes CheapestVertex pass over the point.
    if (q < 0.0f || OutlineWithinUlps(q, 0.0f) || OutlineWithinUlps(q, 1.0f))
    {
        point.cost = -1.0f;
        point.pushDistance = 0.0f;
        return;
    }
    // Push distance j at which a + j na, p and b + j nb are collinear.
    const float f = na.y * nb.x - nb.y * na.x;
    const float g =
        na.y * (a.x - b.x) - (a.y - b.y) * na.x + ((nb.x - na.x) * (p.y - a.y) - (nb.y - na.y) * (p.x - a.x));
    const float h = (a.x - b.x) * (p.y - a.y) - (a.y - b.y) * (p.x - a.x);
    float j;
    // The condition is f * j^2 - g * j + h = 0. With f near zero it becomes linear, j = h / g, and
    // with g near zero as well no distance can be derived.
    if (std::fabs(f) < 1e-5f)
    {
        if (std::fabs(g) <= 1e-5f)
        {
            point.cost = -1.0f;
            return;
        }
        j = h / g;
        if (!(j > -1.0f))
            j = -1.0f;
    }
    else
    {
        // With a = (0, 2), p = (2, 0), b = (4, 2) and normals (-0.6, -0.8) and (0.6, -0.8), f =
        // -0.96, g = 0.8 and h = 8. The roots are -3.33 and 2.5, and 2.5 takes a to (-1.5, 0) and
        // b to (5.5, 0), level with p.
        float d = g * g - 4.0f * f * h;
        if (d < 0.0f)
        {
            point.cost = -1.0f;
            return;
        }
        float root = std::sqrt(d);
        float r1 = (g + root) / (2.0f * f), r2 = (g - root) / (2.0f * f);
        // Of two positive roots the shorter push wins. Otherwise the larger root is taken, which
        // is the positive one if there is one, and two negative roots are refused below.
        j = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    // A distance of about zero passes, as p then already lies on the line through a and b.
    if (!(j > 0.0f) && !OutlineWithinUlps(j, 0.0f))
    {
        point.cost = -1.0f;
        return;
    }
    const Vector2f a2 = a + na * j, b2 = b + nb * j;
    // Adds four signed triangles at twice their area: two beside p and one beyond each neighbour.
    // That is the scale CutCost uses, so both kinds of removal can be compared. In the example
    // above, the triangle p, b, b2 contributes 7.
    point.cost = (b.y - p.y) * (b2.x - p.x) - (p.x - b.x) * (p.y - b2.y) + (p.x - a2.x) * (a.y - a2.y) -
                 (a2.x - a.x) * (a2.y - p.y) + (a2.x - aa.x) * (a.y - aa.y) - (aa.x - a.x) * (aa.y - a2.y) +
                 (b.y - b2.y) * (bb.x - b2.x) - (b2.x - b.x) * (b2.y - bb.y);
    point.pushDistance = j;
}

int SpriteOutline::CheapestVertex() const
{
    int best = -1;
    float bestCost = 0.0f;
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
    {
        const OutlinePoint& p = points[i];
        // Written as a negation so that a NaN cost is skipped along with the negative ones.
        if (!(p.cost >= 0.0f))
            continue;
        // The accumulated part makes points beside earlier removals dearer, which spreads the
        // removals around the outline.
        float total = p.cost + p.accumulatedCost;
        if (best < 0 || total < bestCost)
        {
            best = i;
            bestCost = total;
        }
    }
    return best;
}

bool SpriteOutline::SegmentCrossesOutline(const Vector2f& u, const Vector2f& v) const
{
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i)
    {
        const Vector2f& e0 = points[(i + n - 1) % n].pos;
        const Vector2f& e1 = points[i].pos;
        // Edges that share an endpoint with the segment are skipped by exact comparison, since
        // they meet it there by construction.
        if (u == e0 || v == e1 || v == e0 || u == e1)
            continue;
        const double rx = v.x - u.x, ry = v.y - u.y;
        const double sx = e1.x - e0.x, sy = e1.y - e0.y;
        const double cross = rx * sy - ry * sx;
        // Nearly parallel edges are passed over before the division by cross, so an overlap along
        // the same line is not reported.
        if (std::fabs(cross) < 1e-5)
            continue;
        const double wx = e0.x - u.x, wy = e0.y - u.y;
        const double t = (wx * sy - wy * sx) / cross;
        const double s = (wx * ry - wy * rx) / cross;
        if (t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0)
            return true;
    }
    return false;
}

bool SpriteOutline::RemoveCheapest()
{
    const int n = static_cast<int>(points.size());
    // The indices from i - 2 to i + 2 are distinct only with five points or more.
    if (n < 5)
        return false;
    // A refused candidate gets cost -1, so the next attempt picks another one. It stays refused
    // until a removal next to it puts it on the work list.
    for (int attempt = 0; attempt < n; ++attempt)
    {
        const int i = CheapestVertex();
        if (i < 0)
            return false;
        const int ia = (i + n - 1) % n, ib = (i + 1) % n, iaa = (i + n - 2) % n, ibb = (i + 2) % n;
        OutlinePoint& p = points[i];
        if (p.side < 0)
        {
            // Both new positions are worked out first, and the three replacement edges are tested
            // against the outline as it still stands.
            const Vector2f a2 = points[ia].pos + points[ia].normal * p.pushDistance;
            const Vector2f b2 = points[ib].pos + points[ib].normal * p.pushDistance;
            if (SegmentCrossesOutline(points[iaa].pos, a2) || SegmentCrossesOutline(a2, b2) ||
                SegmentCrossesOutline(b2, points[ibb].pos))
            {
                p.cost = -1.0f;
                continue;
            }
            points[ia].pos = a2;
            points[ib].pos = b2;
            workList.push_back(iaa);
            workList.push_back(ia);
            workList.push_back(ib);
            workList.push_back(ibb);
        }
        else
        {
            if (SegmentCrossesOutline(points[ia].pos, points[ib].pos))
            {
                p.cost = -1.0f;
                continue;
            }
            workList.push_back(ia);
            workList.push_back(ib);
        }
        // p refers into points, so its cost has to be read before the erase. Each neighbour is
        // charged the full cost of this removal, but not what p had accumulated itself.
        points[ia].accumulatedCost += p.cost;
        points[ib].accumulatedCost += p.cost;
        points.erase(points.begin() + i, points.begin() + i + 1);
        // Indices behind the erased point move down by one: for a push with i = 3 of 8 points, the
        // list 1, 2, 4, 5 becomes 1, 2, 3, 4.
        for (int& index : workList)
            if (index > i)
                --index;
        return true;
    }
    return false;
}

void SpriteOutline::ReduceTight(int target)
{
    target = std::max(target, 5);
    // The first round has to cover every point, as no costs have been computed yet; later rounds
    // handle just the points listed by the last removal.
    workList.clear();
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        workList.push_back(i);
    for (;;)
    {
        const int n = static_cast<int>(points.size());
        // Normals and sides for the whole list come before the costs, because PushCost reads the
        // normals of neighbouring points.
        for (int index : workList)
        {
            ComputeNormal(index % n);
            ComputeSide(index % n);
        }
        for (int index : workList)
        {
            int i = index % n;
            if (points[i].side > 0)
                CutCost(i);
            else
                PushCost(i);
        }
        // RemoveCheapest refills the list, so it has to be empty before the call.
        workList.clear();
        // n is the count from before the removal, so if removals keep succeeding the loop ends one
        // below target: 20 points with target 12 end at 11, and the minimum target of 5 ends at 4.
        if (!RemoveCheapest() || n <= target)
            break;
    }
}

static float OutlineSegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    Vector2f ab = b - a;
    float lengthSq = Dot(ab, ab);
    // The clamp measures to the nearer end when the foot falls outside the segment. If a equals b,
    // t is 0 and the result is the distance to that point.
    float t = lengthSq > 0.0f ? std::clamp(Dot(p - a, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return Magnitude(p - (a + ab * t));
}

int SpriteOutline::FarthestFrom(int from) const
{
    const Vector2f origin = sourcePoints[from].pos;
    int farthest = from;
    float best = -1.0f;
    for (int i = 0; i < static_cast<int>(sourcePoints.size()); ++i)
    {
        const float d = Magnitude(sourcePoints[i].pos - origin);
        // Ties go to the highest index.
        if (d >= best)
        {
            best = d;
            farthest = i;
        }
    }
    return farthest;
}

// Starts from two points far apart and keeps adding the farthest point of a span. Selection is
// marked by index, so the result comes out in outline order whatever the order of insertion.
void SpriteOutline::ReduceByFarthestPoints(int target)
{
    const int n = static_cast<int>(sourcePoints.size());
    // A span: the points strictly between start and end walking forward, and
    // the one of them farthest from the chord (the last on ties).
    struct Span
    {
        int start, end, count, farthest;
        // The heap hands out the span with the most points first, not the one with the largest
        // deviation.
        bool operator<(const Span& other) const { return count < other.count; }
    };
    auto makeSpan = [&](int start, int end)
    {
        // The double modulo handles spans that wrap: with n = 10, start 8 and end 3 it gives 4,
        // for the points 9, 0, 1 and 2.
        Span span{start, end, ((end - start - 1) % n + n) % n, -1};
        if (start == end)
            span.count = n - 1;
        float best = -1.0f;
        for (int k = 1; k <= span.count; ++k)
        {
            const int i = (start + k) % n;
            const float d = OutlineSegmentDistance(sourcePoints[i].pos, sourcePoints[start].pos, sourcePoints[end].pos);
            if (d >= best)
            {
                best = d;
                span.farthest = i;
            }
        }
        return span;
    };
    dynamic_array<bool> selected(kMemTempAlloc);
    selected.resize_initialized(n, false);
    const int a = FarthestFrom(0);
    const int b = FarthestFrom(a);
    selected[a] = selected[b] = true;
    std::priority_queue<Span> heap;
    auto queue = [&](int start, int end)
    {
        const Span span = makeSpan(start, end);
        // An empty span has farthest = -1, which would later be used as an index, so it must not
        // enter the heap.
        if (span.count > 0)
            heap.push(span);
    };
    queue(a, b);
    // If both seeds are the same point, the first span already covers all the others.
    if (a != b)
        queue(b, a);
    // The two seeds count towards target, hence target - 2. Any target below 5 adds two points,
    // for four in all when the seeds differ.
    const int insertions = target < 5 ? 2 : target - 2;
    for (int inserted = 0; inserted < insertions && !heap.empty(); ++inserted)
    {
        const Span span = heap.top();
        heap.pop();
        selected[span.farthest] = true;
        queue(span.start, span.farthest);
        queue(span.farthest, span.end);
    }
    points.clear();
    for (int i = 0; i < n; ++i)
        if (selected[i])
            points.push_back(sourcePoints[i]);
}

void SpriteOutline::Simplify(int mode, float reduction)
{
    points = sourcePoints;
    const int n = static_cast<int>(points.size());
    if (n > 4)
    {
        // For example, 20 points with reduction 0.25 give a target of 15. A negative reduction
        // keeps the target at n, and one above 1 counts as 1, where the minimum of the chosen
        // reduction takes over.
        const int target = static_cast<int>(reduction < 0.0f ? n : std::floor((1.0f - std::min(reduction, 1.0f)) * n));
        // The sprite code traces in mode 1 (the tight reduction); any other
        // mode inserts farthest points.
        if (mode == 1)
            ReduceTight(target);
        else
            ReduceByFarthestPoints(target);
    }
    // Pushed neighbours can end up outside the box recorded by the fit, so the polygon is cut back
    // to it. This also runs for outlines too small to be reduced.
    if (mode == 1 && sign == kOuter)
        ClipToBounds();
}

// One Sutherland-Hodgman pass; axis 0 clips x, 1 clips y; keepAbove keeps
// values >= bound, else <= bound.
static void OutlineClipPass(dynamic_array<OutlinePoint>& points, int axis, double bound, bool keepAbove)
{
    const size_t n = points.size();
    if (n == 0)
        return;
    dynamic_array<OutlinePoint> out(kMemTempAlloc);
    auto inside = [&](const OutlinePoint& p)
    {
        double v = axis == 0 ? p.pos.x : p.pos.y;
        return keepAbove ? v >= bound : v <= bound;
    };
    // Intersection computed from the edge's inside endpoint (x1, y1).
    auto intersect = [&](const OutlinePoint& in, const OutlinePoint& outPoint)
    {
        // The new point takes its remaining fields from the inside endpoint; only the position is
        // replaced.
        OutlinePoint result = in;
        double x1 = in.pos.x, y1 = in.pos.y, x2 = outPoint.pos.x, y2 = outPoint.pos.y;
        double k = (y2 - y1) / (x2 - x1);
        if (axis == 0)
            result.pos = Vector2f(static_cast<float>(bound), static_cast<float>(y1 + k * (bound - x1)));
        else
        {
            // A vertical edge has an infinite slope and simply keeps its x. On axis 0 this cannot
            // arise, because the endpoints lie on different sides of an x bound.
            double x = std::isfinite(k) ? (bound - (y1 - k * x1)) / k : x1;
            result.pos = Vector2f(static_cast<float>(x), static_cast<float>(bound));
        }
        return result;
    };
    // Each step handles the edge ending at point i, with i = 0 closing the loop, and emits only
    // its end, so a point that stays is written once.
    for (size_t i = 0; i < n; ++i)
    {
        const OutlinePoint& p1 = points[(i + n - 1) % n];
        const OutlinePoint& p2 = points[i];
        bool in1 = inside(p1), in2 = inside(p2);
        if (in1 && in2)
            out.push_back(p2);
        else if (in1 && !in2)
            out.push_back(intersect(p1, p2));
        else if (!in1 && in2)
        {
            out.push_back(intersect(p2, p1));
            out.push_back(p2);
        }
    }
    points.assign(out.begin(), out.end());
}

void SpriteOutline::ClipToBounds()
{
    OutlineClipPass(points, 0, minX, true);
    OutlineClipPass(points, 0, maxX, false);
    OutlineClipPass(points, 1, minY, true);
    OutlineClipPass(points, 1, maxY, false);
}

// Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2. The bounds are not
// updated, and points that land on the same position are kept.
void SpriteOutline::SnapToWholeNumbers()
{
    for (OutlinePoint& p : points)
        p.pos = Vector2f(std::floor(p.pos.x + 0.5f), std::floor(p.pos.y + 0.5f));
}

void RemoveCollinearPoints(dynamic_array<OutlinePoint>& points)
{
    const float kTolerance = 1e-4f;
    size_t i = 1;
    while (i + 1 < points.size())
    {
        // After an erase i stays put, so that the point moving into its place is tested too.
        // Measuring to the segment rather than the line keeps spikes: (5, 0) between (0, 0) and
        // (3, 0) is 2 away and stays.
        if (OutlineSegmentDistance(points[i].pos, points[i - 1].pos, points[i + 1].pos) <= kTolerance)
            points.erase(points.begin() + i, points.begin() + i + 1);
        else
            ++i;
    }
    // The loop cannot test the two ends, whose neighbours wrap round. The last point is tested
    // after the first, against whichever point is first by then.
    if (points.size() >= 3 && OutlineSegmentDistance(points[0].pos, points.back().pos, points[1].pos) <= kTolerance)
        points.erase(points.begin(), points.begin() + 1);
    if (points.size() >= 3)
    {
        const size_t n = points.size();
        if (OutlineSegmentDistance(points[n - 1].pos, points[n - 2].pos, points[0].pos) <= kTolerance)
            points.pop_back();
    }
}
