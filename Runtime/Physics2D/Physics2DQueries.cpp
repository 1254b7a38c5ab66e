// The 2D world queries of the manager: rays, line casts and shape casts
// (time of impact, then a manifold at the hit pose), the 3D-ray intersection,
// overlaps of points and shapes, and the distance between two colliders.
// Every query object lives on the stack for one call.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DQueryFilter.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2BlockAllocator.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/Physics2DSolver/b2Distance.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"

// Copies from the front, so the order of the list decides which hits survive: 5 hits with capacity
// 3 write entries 0 to 2 and return 3. The rest of the buffer is left untouched. The buffer forms
// check for a positive capacity before they call this.
int CopyHits2D(const RaycastHit2DList& hits, RaycastHit2DRecord* buffer, int capacity)
{
    const int count = std::min(static_cast<int>(hits.size()), capacity);
    for (int i = 0; i < count; ++i)
        buffer[i] = hits[i];
    return count;
}

namespace Physics2DQueriesDetail
{
// Largest finite float. It seeds the searches for a minimum, and it fills a cast candidate's
// fraction until the time of impact is known.
constexpr float kMaxFloat = 3.4028235e38f;
// Squared length below which a ray or line has no extent (2^-46).
constexpr float kMinSquaredRayLength = 1.4210855e-14f;
// Casts refuse a size that is not above this, while overlaps and the capsule builder raise smaller
// sizes to it, so no query shape collapses to zero width.
constexpr float kMinShapeSize = 0.0001f;

b2Vec2 ToB2(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}
Vector2f FromB2(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}
// Relies on the fixture's user data holding the Collider2D it belongs to; the cast is unchecked.
// This is how each query turns a solver fixture back into an engine collider.
Collider2D* ColliderOf(const b2Fixture* fixture)
{
    return static_cast<Collider2D*>(fixture->GetUserData());
}
// Goes through the game object's Transform on each call. The sort comparators below call it
// repeatedly, so positions must not change while a sort runs.
float WorldZ(const Collider2D* collider)
{
    return collider->GetGameObject().GetTransform()->GetPosition().z;
}
bool QueriesStartInColliders()
{
    // Without a settings object the answer is false, so queries then leave out colliders they
    // start in unless a flag asks for them.
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetQueriesStartInColliders();
}
float DefaultContactOffset()
{
    // Falls back to the solver's own contact offset when the settings object does not exist, so
    // query shapes still get a skin.
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr ? settings->GetDefaultContactOffset() : b2_solverSettings.contactOffset;
}

// Normalised direction (zero stays zero) times the cast length.
Vector2f CastEnd(const Vector2f& origin, const Vector2f& direction, float distance)
{
    // From (0, 0) with direction (3, 4) and distance 10 the length is 5, the unit vector (0.6,
    // 0.8) and the end (6, 8). A zero direction gives an end equal to the origin.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const Vector2f unit = length > 0.0f ? Vector2f(direction.x / length, direction.y / length) : Vector2f(0, 0);
    // Positive infinity is replaced by a finite length, because an axis-aligned direction has a
    // zero component and zero times infinity would make the end point NaN.
    const float castLength = std::isinf(distance) && distance > 0 ? kInfiniteCastDistance2D : distance;
    return Vector2f(origin.x + unit.x * castLength, origin.y + unit.y * castLength);
}
// An infinite cast was run over the finite replacement length, so its fractions are multiplied
// back by that length and read as world distance. Every entry of the list is scaled, so it must
// run once per cast. Finite casts keep their fractions between 0 and 1.
void ScaleInfiniteFractions(RaycastHit2DList& hits, float distance)
{
    if (std::isinf(distance) && distance > 0)
        for (RaycastHit2DRecord& hit : hits)
            hit.fraction *= kInfiniteCastDistance2D;
}
// The sort is not stable, so hits with equal fractions may come out in either order.
void SortByFraction(RaycastHit2DList& hits)
{
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit2DRecord& a, const RaycastHit2DRecord& b) { return a.fraction < b.fraction; });
}
// Lowest world z first; FirstOf depends on this order when a query answers a single collider.
void SortByDepth(Collider2DList& colliders)
{
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider2D* a, const Collider2D* b) { return WorldZ(a) < WorldZ(b); });
}
// Linear search for the one entry a collider may have. The returned pointer goes into the list, so
// it must be used before anything is added to it.
RaycastHit2DRecord* FindHit(RaycastHit2DList& hits, const Collider2D* collider)
{
    for (RaycastHit2DRecord& hit : hits)
        if (hit.collider == collider)
            return &hit;
    return nullptr;
}
// Keeps overlap lists free of duplicates when several fixtures of one collider match.
bool Contains(const Collider2DList& colliders, const Collider2D* collider)
{
    return std::find(colliders.begin(), colliders.end(), collider) != colliders.end();
}

// A point, size, angle or direction that is not finite makes a box the tree
// and the shape tests take for overlapping everything: such a query finds
// nothing.
bool IsFiniteBox(const b2AABB& box)
{
    return std::isfinite(box.lowerBound.x) && std::isfinite(box.lowerBound.y) && std::isfinite(box.upperBound.x) &&
           std::isfinite(box.upperBound.y);
}

// The box of a shape at a pose, radius included.
b2AABB ShapeBox(const b2Shape& shape, const b2Transform& xf)
{
    // Child 0 seeds the box and the loop adds the others, so a shape of several children, such as
    // a chain, gets one box around all of them.
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0, true);
    for (int32 child = 1; child < shape.GetChildCount(); ++child)
    {
        b2AABB childBox;
        shape.ComputeAABB(&childBox, xf, child, true);
        box.Combine(box, childBox);
    }
    return box;
}

// A cast or overlap shape, built by its query from the size rules.
struct QueryShape
{
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2CapsuleShape capsule;
    // Points at one of the three members above once a Make method has run, and is null before. A
    // copied QueryShape would still point into the object it was copied from, so pass it by
    // reference and keep it alive for the whole query.
    const b2Shape* shape = nullptr;

    // The circle sits at its own origin; the pose or sweep of the query places it in the world.
    void MakeCircle(float radius)
    {
        circle.m_p.SetZero();
        circle.m_radius = radius;
        shape = &circle;
    }
    // Takes half extents: a box of size 2 by 1 arrives as 1 and 0.5. The contact offset becomes
    // the polygon's radius, so it counts as a skin around the box in the tests that use radii.
    void MakeBox(float halfX, float halfY)
    {
        polygon.SetAsBox(halfX, halfY);
        polygon.m_radius = DefaultContactOffset();
        shape = &polygon;
    }
    // Radius from the narrow side, the straight part along the long one; the
    // rounded sides carry the default contact offset as their skin, as the
    // box's polygon does.
    void MakeCapsule(const Vector2f& size, int direction)
    {
        // Clamping both sides first keeps the radius above zero even for a zero or negative size.
        const float w = std::max(size.x, kMinShapeSize), h = std::max(size.y, kMinShapeSize);
        const float skin = DefaultContactOffset();
        if (direction == kCapsuleHorizontal2D)
        {
            // For size (3, 1) the straight part is 3 - 1 = 2, so it runs from (-1, 0) to (1, 0)
            // with radius 0.5 plus the skin. If the width does not exceed the height, the straight
            // part shrinks to the minimum size and the result is almost a circle.
            const float half = std::max(w - h, kMinShapeSize) * 0.5f;
            capsule.Set(b2Vec2(-half, 0), b2Vec2(half, 0), h * 0.5f + skin);
        }
        else
        {
            const float half = std::max(h - w, kMinShapeSize) * 0.5f;
            // The upright form gets the radius and the full straight length, hence half * 2, where
            // the horizontal form above passes two end points.
            capsule.SetUpright(w * 0.5f + skin, half * 2.0f);
        }
        shape = &capsule;
    }
};

// A fixture stand-in for a query shape, so the solver's contact classes can
// collide it with a world fixture.
struct ProxyFixture : b2Fixture
{
    // Borrows the query's shape; the const_cast is there because the fixture member is not const.
    // No body is set here, so code given this fixture must take the pose separately, as
    // EvaluateShapeContact does.
    explicit ProxyFixture(const b2Shape* shape)
    {
        m_shape = const_cast<b2Shape*>(shape);
        m_isSensor = true;
    }
};

// The manifold of a query shape at a pose against one fixture child, as a
// world manifold whose normal points from the fixture towards the shape.
struct ShapeContact
{
    // Filled only when pointCount is above zero; do not read it after EvaluateShapeContact has
    // returned false.
    b2WorldManifold world;
    int pointCount = 0;
};
// Builds a temporary solver contact between the query shape and one child of a fixture, evaluates
// it at the given poses and converts the result to world space. It answers false when the solver
// has no contact class for the two shape types or when the manifold has no points.
bool EvaluateShapeContact(const b2Shape* shape, const b2Transform& shapeXf, b2Fixture* fixture, int32 child,
                          b2BlockAllocator& allocator, ShapeContact& out)
{
    ProxyFixture proxy(shape);
    b2Contact* contact = b2Contact::Create(&proxy, 0, fixture, child, &allocator);
    if (contact == nullptr)
        return false;
    // The contact factory may swap the two fixtures to suit their shape types, so the order is
    // read back from the contact. Poses and radii below follow this order; mixing them up would
    // place each shape at the other's pose.
    const bool shapeFirst = contact->GetFixtureA() == &proxy;
    const b2Transform& bodyXf = fixture->GetBody()->GetTransform();
    const b2Transform& xfA = shapeFirst ? shapeXf : bodyXf;
    const b2Transform& xfB = shapeFirst ? bodyXf : shapeXf;
    b2Manifold manifold;
    contact->Evaluate(&manifold, xfA, xfB);
    out.pointCount = manifold.pointCount;
    if (manifold.pointCount > 0)
    {
        // The radii let the solver place the points and separations on the rounded surfaces
        // instead of on the core shapes.
        out.world.Initialize(&manifold, xfA, contact->GetFixtureA()->GetShape()->m_radius, xfB,
                             contact->GetFixtureB()->GetShape()->m_radius);
        // The solver's normal points from fixture A to fixture B. When the query shape is A, that
        // is from the shape to the fixture, so it is turned round to keep the promise made by
        // ShapeContact.
        if (shapeFirst)
            out.world.normal = -out.world.normal;
    }
    // The contact's own manifold stays empty, so its clean-up wakes nothing.
    b2Contact::Destroy(contact, &allocator);
    return out.pointCount > 0;
}

// --- Rays ----------------------------------------------------------------

class Raycast2DQuery : public b2RayCastCallback
{
public:
    // nearestOnly: the caller takes the first hit alone, so the ray clips at
    // every accepted fixture and keeps one hit (the first reported of equal
    // fractions).
    Raycast2DQuery(const ContactFilter2D& filter, Collider2D* ignore, const Vector2f& start, const Vector2f& end,
                   RaycastHit2DList& hits, bool nearestOnly = false)
        : m_Filter(filter), m_Ignore(ignore), m_Start(start), m_End(end), m_Hits(hits), m_NearestOnly(nearestOnly)
    {
    }

    // Collects the colliders around the start point first, then casts the ray, then sorts. Start
    // hits have fraction 0, so they end up in front, and the ray callback cannot replace them
    // because it needs a smaller fraction.
    int Run(int flags)
    {
        if (!IsFinite2D(m_Start) || !IsFinite2D(m_End))
            return 0;
        const Vector2f delta(m_End.x - m_Start.x, m_End.y - m_Start.y);
        const float squared = delta.x * delta.x + delta.y * delta.y;
        // Either the caller's flag or the project setting is enough. GetRayIntersection passes the
        // flag, so it finds colliders around its start whatever the setting says.
        if ((flags & kQuery2DStartInOrIgnoreBody) != 0 || QueriesStartInColliders())
        {
            Collider2DList inside(kMemTempAlloc);
            // The list comes back ordered by world z, so in nearest-only mode the collider with
            // the lowest z is the one returned.
            GetPhysics2DManager()->OverlapPoint(m_Start, m_Filter, m_Ignore, inside);
            Vector2f normal(0, 0);
            // A hit at the start has no surface point to take a normal from, so it gets the
            // reversed ray direction: a ray towards (1, 0) gives (-1, 0). A ray without extent
            // keeps a zero normal and avoids a division by zero.
            if (squared > kMinSquaredRayLength)
            {
                const float length = std::sqrt(squared);
                normal = Vector2f(-delta.x / length, -delta.y / length);
            }
            for (Collider2D* collider : inside)
            {
                // Zero initialisation leaves fraction and distance at 0, which marks the hit as
                // lying at the start of the ray.
                RaycastHit2DRecord hit = {};
                hit.centroid = hit.point = m_Start;
                hit.normal = normal;
                hit.collider = collider;
                m_Hits.push_back(hit);
                // Nothing on the ray comes before a collider it starts in.
                if (m_NearestOnly)
                    return 1;
            }
        }
        // The limit on the squared length equals a ray of about 1.2e-7 units. Anything shorter has
        // no usable direction for the solver's ray cast, so only the start-point overlaps can
        // count.
        if (squared > kMinSquaredRayLength)
            GetWorld2D()->RayCast(this, ToB2(m_Start), ToB2(m_End));
        // The world reports fixtures in the order its tree is walked, not by distance.
        SortByFraction(m_Hits);
        return static_cast<int>(m_Hits.size());
    }

    // The returned value becomes the solver's new limit for the ray. In nearest-only mode a
    // rejected fixture therefore returns the best fraction so far, since returning 1 would
    // lengthen a ray that had already been clipped.
    float32 ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float32 fraction) override
    {
        // For every hit the ray never clips: every fixture on the line is seen.
        if (!FixturePassesQueryFilter2D(m_Filter, *fixture, m_Ignore, nullptr) ||
            !NormalPassesAngle2D(m_Filter, FromB2(normal)))
            return m_NearestOnly && !m_Hits.empty() ? m_Hits[0].fraction : 1.0f;
        // A later fixture with an equal fraction loses, so the first one reported is kept.
        if (m_NearestOnly && !m_Hits.empty() && fraction >= m_Hits[0].fraction)
            return m_Hits[0].fraction;
        RaycastHit2DRecord hit = {};
        hit.centroid = hit.point = FromB2(point);
        hit.normal = FromB2(normal);
        hit.fraction = fraction;
        hit.distance = fraction > 0 ? Magnitude(hit.point - m_Start) : 0.0f;
        hit.collider = ColliderOf(fixture);
        if (m_NearestOnly)
        {
            if (m_Hits.empty())
                m_Hits.push_back(hit);
            else
                m_Hits[0] = hit;
            // Clips the ray at this hit: after a hit at 0.4, the rest of the search covers only
            // the first 40 percent of the line.
            return fraction;
        }
        // One entry per collider. If two fixtures of one collider are hit at 0.6 and then at 0.3,
        // the second replaces the first.
        if (RaycastHit2DRecord* existing = FindHit(m_Hits, ColliderOf(fixture)))
        {
            if (fraction < existing->fraction)
                *existing = hit;
        }
        else
            m_Hits.push_back(hit);
        return 1.0f;
    }

private:
    // Held by value and expected to be normalised already; LinecastHits does that before it builds
    // the query.
    ContactFilter2D m_Filter;
    Collider2D* m_Ignore;
    Vector2f m_Start, m_End;
    // Owned by the caller and not cleared here, so the caller should pass an empty list.
    RaycastHit2DList& m_Hits;
    bool m_NearestOnly;
};

// --- Shape casts ---------------------------------------------------------

struct CastCandidate
{
    // One fixture child whose box met the swept box. ReportProxy fills only the fixture and child;
    // the other fields mean something only after the time of impact pass in Run has kept the
    // candidate.
    b2Fixture* fixture;
    int32 child;
    float fraction;
    Vector2f centroid;
    float distance;
};

// Casts a convex shape along a straight line without turning it. The swept box gathers candidates
// from the tree, the time of impact discards those not reached, and a manifold at each impact pose
// supplies point and normal. Child 0 of the shape is the one cast, so a chain has to be passed
// edge by edge, as ColliderCast does.
class Cast2DQuery : public b2QueryProxyCallback
{
public:
    Cast2DQuery(const b2Shape* shape, const Vector2f& start, const Vector2f& end, float angleRadians,
                const ContactFilter2D& filter, Collider2D* ignore, const b2Body* ignoreBody, RaycastHit2DList& hits)
        : m_Shape(shape), m_Start(start), m_End(end), m_Angle(angleRadians), m_Filter(filter), m_Ignore(ignore),
          m_IgnoreBody(ignoreBody), m_Hits(hits), m_Candidates(kMemDynamicArray)
    {
        // With a zero local centre the sweep moves the shape's origin itself, so c0 and c are
        // simply the start and end points.
        m_Sweep.localCenter.SetZero();
        m_Sweep.c0 = ToB2(start);
        m_Sweep.c = ToB2(end);
        // The same angle at both ends means the shape only translates.
        m_Sweep.a0 = m_Sweep.a = angleRadians;
        m_Sweep.alpha0 = 0.0f;
        b2Transform a, b;
        a.Set(ToB2(start), angleRadians);
        b.Set(ToB2(end), angleRadians);
        // Because the shape does not rotate, the union of the start and end boxes covers the whole
        // path. A circle of radius 0.5 cast from (0, 0) to (10, 0) gives a box from (-0.5, -0.5)
        // to (10.5, 0.5).
        m_SweptBox.Combine(ShapeBox(*shape, a), ShapeBox(*shape, b));
    }

    int Run()
    {
        // Each run starts from an empty list. ColliderCast relies on this, because it reuses one
        // list for all its shapes.
        m_Hits.clear();
        m_Candidates.clear();
        if (!IsFinite2D(m_Start) || !IsFinite2D(m_End) || !std::isfinite(m_Angle) || !IsFiniteBox(m_SweptBox))
            return 0;
        // Calls ReportProxy for every proxy in the box, which fills m_Candidates before the loop
        // below reads them.
        GetWorld2D()->QueryAABBProxies(this, m_SweptBox);
        const bool startIn = QueriesStartInColliders();
        b2Transform startXf;
        startXf.Set(ToB2(m_Start), m_Angle);
        // Kept candidates are moved to the front in place. The write position never passes the
        // read position, so no unread entry is overwritten.
        size_t kept = 0;
        for (CastCandidate& candidate : m_Candidates)
        {
            b2Body* body = candidate.fixture->GetBody();
            b2TOIInput input;
            input.proxyA.Set(m_Shape, 0);
            input.proxyB.Set(candidate.fixture->GetShape(), candidate.child);
            input.sweepA = m_Sweep;
            input.sweepB.localCenter.SetZero();
            // Equal start and end values hold the other body still at its current pose. The local
            // centre is zero because GetPosition is the body's origin, not its centre of mass.
            input.sweepB.c0 = input.sweepB.c = body->GetPosition();
            input.sweepB.a0 = input.sweepB.a = body->GetAngle();
            input.tMax = 1.0f;
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            // A candidate is dropped unless the solver reports touching or overlapped, so a path
            // that stays clear or a failed search gives no hit.
            bool keep = false;
            // An impact at practically zero time counts as starting inside if the shapes really
            // overlap at the start pose, and is then kept only if the setting allows it. A shape
            // that merely rests against the other at the start is still a hit.
            if (output.state == b2TOIOutput::e_touching)
                keep = !(output.t <= 1.1920929e-6f && !startIn &&
                         b2TestOverlap(m_Shape, 0, candidate.fixture->GetShape(), candidate.child, startXf,
                                       body->GetTransform()));
            else if (output.state == b2TOIOutput::e_overlapped)
                keep = startIn;
            if (!keep)
                continue;
            candidate.fraction = output.t;
            // Position of the shape's origin at impact: from (0, 0) to (10, 0) with t = 0.25 it is
            // (2.5, 0), and the distance is 2.5.
            candidate.centroid =
                Vector2f(m_Start.x + (m_End.x - m_Start.x) * output.t, m_Start.y + (m_End.y - m_Start.y) * output.t);
            candidate.distance = Magnitude(candidate.centroid - m_Start);
            m_Candidates[kept++] = candidate;
        }
        m_Candidates.resize_uninitialized(kept);
        if (kept == 0)
            return 0;
        // With the nearest first, the first hit accepted for a collider is also its nearest, and
        // m_Hits is filled in the order the callers expect.
        std::sort(m_Candidates.begin(), m_Candidates.end(),
                  [](const CastCandidate& a, const CastCandidate& b) { return a.fraction < b.fraction; });
        b2BlockAllocator allocator;
        for (const CastCandidate& candidate : m_Candidates)
        {
            Collider2D* collider = ColliderOf(candidate.fixture);
            RaycastHit2DRecord* existing = FindHit(m_Hits, collider);
            // Checked before ComputeHit, so no manifold is built for a farther fixture of a
            // collider that already has its hit.
            if (existing != nullptr && !(candidate.fraction < existing->fraction))
                continue;
            RaycastHit2DRecord hit;
            // A candidate can still fail here, through an empty manifold or the normal angle
            // filter. A later fixture or child of the same collider may then supply the hit.
            if (!ComputeHit(candidate, allocator, hit))
                continue;
            if (existing != nullptr)
                *existing = hit;
            else
                m_Hits.push_back(hit);
        }
        return static_cast<int>(m_Hits.size());
    }

    // Called during the tree query. It always returns true to go on, because the tree order says
    // nothing about which candidate is hit first.
    bool ReportProxy(b2FixtureProxy* proxy) override
    {
        if (!FixturePassesQueryFilter2D(m_Filter, *proxy->fixture, m_Ignore, m_IgnoreBody))
            return true;
        m_Candidates.push_back(CastCandidate{proxy->fixture, proxy->childIndex, kMaxFloat, Vector2f(0, 0), 0.0f});
        return true;
    }

private:
    // Places the shape at its impact position and takes point and normal from the manifold there.
    // The angle filter can be applied only now, since the time of impact gives no normal.
    bool ComputeHit(const CastCandidate& candidate, b2BlockAllocator& allocator, RaycastHit2DRecord& hit) const
    {
        b2Transform pose;
        pose.Set(ToB2(candidate.centroid), m_Angle);
        ShapeContact contact;
        if (!EvaluateShapeContact(m_Shape, pose, candidate.fixture, candidate.child, allocator, contact))
            return false;
        const Vector2f normal = FromB2(contact.world.normal);
        if (!NormalPassesAngle2D(m_Filter, normal))
            return false;
        // One contact point is used as it is. With two, nearly equal separations mean a flat
        // contact and the midpoint is used; otherwise the deeper point wins. Separations of 0.002
        // and -0.01 select the second point.
        b2Vec2 point = contact.world.points[0];
        if (contact.pointCount > 1)
        {
            const float s0 = contact.world.separations[0], s1 = contact.world.separations[1];
            if (std::fabs(s0 - s1) <= 0.000025f)
                point = 0.5f * (contact.world.points[0] + contact.world.points[1]);
            else if (s1 < s0)
                point = contact.world.points[1];
        }
        hit.centroid = candidate.centroid;
        hit.point = FromB2(point);
        hit.normal = normal;
        hit.distance = candidate.distance;
        hit.fraction = candidate.fraction;
        hit.collider = ColliderOf(candidate.fixture);
        return true;
    }

    // Borrowed, not copied: the shape must outlive the query, which holds because both live on the
    // caller's stack for the one call.
    const b2Shape* m_Shape;
    Vector2f m_Start, m_End;
    float m_Angle;
    ContactFilter2D m_Filter;
    Collider2D* m_Ignore;
    const b2Body* m_IgnoreBody;
    b2Sweep m_Sweep;
    b2AABB m_SweptBox;
    RaycastHit2DList& m_Hits;
    dynamic_array<CastCandidate> m_Candidates;
};

// Common path of the circle, box and capsule casts. The angle comes in degrees and is converted to
// radians here, so 90 becomes about 1.5708. The filter is normalised here because Cast2DQuery uses
// it as given.
int RunShapeCast(const b2Shape* shape, const Vector2f& origin, const Vector2f& direction, float angleDegrees,
                 const ContactFilter2D& filter, Collider2D* ignore, RaycastHit2DList& hits, float distance)
{
    const Vector2f end = CastEnd(origin, direction, distance);
    Cast2DQuery query(shape, origin, end, angleDegrees * 0.017453292f, NormaliseContactFilter2D(filter), ignore,
                      nullptr, hits);
    const int count = query.Run();
    // Must follow Run, which sorts and compares plain fractions along the path.
    ScaleInfiniteFractions(hits, distance);
    return count;
}

// --- Overlaps ------------------------------------------------------------

class Overlap2DQuery : public b2QueryCallback
{
public:
    // The exact test that follows the box query. It receives the query itself so that it can read
    // the public point, shape and pose, which the caller has to set before Run.
    typedef bool (*FixtureTest)(const Overlap2DQuery& query, b2Fixture& fixture);

    Overlap2DQuery(const ContactFilter2D& filter, Collider2D* ignore, const b2Body* ignoreBody,
                   Collider2DList& colliders)
        : m_Filter(NormaliseContactFilter2D(filter)), m_Ignore(ignore), m_IgnoreBody(ignoreBody), m_Colliders(colliders)
    {
    }

    // Adds to the caller's list without clearing it, which lets OverlapCollider gather several
    // passes into one list. A box that is not finite returns 0 before the world is asked.
    int Run(const b2AABB& box, FixtureTest test)
    {
        // Set before the world query, because ReportFixture calls it from inside that query.
        m_Test = test;
        if (!IsFiniteBox(box))
            return 0;
        GetWorld2D()->QueryAABB(this, box);
        SortByDepth(m_Colliders);
        return static_cast<int>(m_Colliders.size());
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!FixturePassesQueryFilter2D(m_Filter, *fixture, m_Ignore, m_IgnoreBody))
            return true;
        Collider2D* collider = ColliderOf(fixture);
        // The cheap list check runs first, so a collider that is already listed is not tested
        // again for its other fixtures.
        if (!Contains(m_Colliders, collider) && m_Test(*this, *fixture))
            m_Colliders.push_back(collider);
        return true;
    }

    // What the fixture tests read: a point, or a shape at a pose.
    Vector2f point;
    // Stays null for point queries; FixtureContainsPoint does not read it.
    const b2Shape* shape = nullptr;
    b2Transform shapeXf;

private:
    ContactFilter2D m_Filter;
    Collider2D* m_Ignore;
    const b2Body* m_IgnoreBody;
    Collider2DList& m_Colliders;
    FixtureTest m_Test = nullptr;
};

bool FixtureContainsPoint(const Overlap2DQuery& query, b2Fixture& fixture)
{
    return fixture.GetShape()->TestPoint(fixture.GetBody()->GetTransform(), ToB2(query.point));
}
// Chains are tested edge by edge: each child is one edge.
bool FixtureOverlapsShape(const Overlap2DQuery& query, b2Fixture& fixture)
{
    const b2Shape* other = fixture.GetShape();
    for (int32 child = 0; child < other->GetChildCount(); ++child)
        if (b2TestOverlap(query.shape, 0, other, child, query.shapeXf, fixture.GetBody()->GetTransform()))
            return true;
    return false;
}

// Uses the shape's world box, radius included, to find candidates and then tests each fixture
// exactly. The angle is in degrees, as for the casts.
int OverlapShape(const QueryShape& shape, const Vector2f& point, float angleDegrees, const ContactFilter2D& filter,
                 Collider2D* ignore, Collider2DList& colliders)
{
    Overlap2DQuery query(filter, ignore, nullptr, colliders);
    query.shape = shape.shape;
    query.shapeXf.Set(ToB2(point), angleDegrees * 0.017453292f);
    return query.Run(ShapeBox(*shape.shape, query.shapeXf), &FixtureOverlapsShape);
}

// Run has sorted the list, so this is the collider with the lowest world z, or null when nothing
// overlaps.
Collider2D* FirstOf(const Collider2DList& colliders)
{
    return colliders.empty() ? nullptr : colliders[0];
}

// Null for a collider without shapes. The body is read from the first fixture, so callers check
// the shape count before they use the result.
b2Body* BodyOf(const Collider2D* collider)
{
    return collider->GetShapeCount() > 0 ? collider->GetFixtures()[0]->GetBody() : nullptr;
}
} // namespace Physics2DQueriesDetail

using namespace Physics2DQueriesDetail;

// --- Rays and lines --------------------------------------------------------

namespace Physics2DQueriesDetail
{
// Shared by the ray and line forms. Without a world it answers 0 and leaves the list alone;
// otherwise it normalises the filter once for the whole query.
int LinecastHits(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter, Collider2D* ignore,
                 int flags, RaycastHit2DList& hits, bool nearestOnly)
{
    if (GetWorld2D() == nullptr)
        return 0;
    Raycast2DQuery query(NormaliseContactFilter2D(filter), ignore, start, end, hits, nearestOnly);
    return query.Run(flags);
}

int RaycastHits(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignore,
                int flags, RaycastHit2DList& hits, float distance, bool nearestOnly)
{
    Vector2f end = CastEnd(origin, direction, distance);
    const Vector2f delta(end.x - origin.x, end.y - origin.y);
    // A finite but huge distance such as 1e30 overflows a float when squared, so the length of the
    // line is no longer finite. The end is then computed again with the replacement length used
    // for infinite casts.
    if (!std::isfinite(Magnitude(delta)))
        end = CastEnd(origin, direction, std::numeric_limits<float>::infinity());
    const int count = LinecastHits(origin, end, filter, ignore, flags, hits, nearestOnly);
    ScaleInfiniteFractions(hits, distance);
    return count;
}
} // namespace Physics2DQueriesDetail

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter,
                               Collider2D* ignore, int flags, RaycastHit2DList& hits)
{
    return LinecastHits(start, end, filter, ignore, flags, hits, false);
}

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, const ContactFilter2D& filter,
                               Collider2D* ignore, int flags, RaycastHit2DRecord* buffer, int capacity)
{
    if (capacity <= 0)
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    // With room for one hit, the nearest-only mode gives the first hit without gathering every
    // collider along the line.
    LinecastHits(start, end, filter, ignore, flags, hits, capacity == 1);
    return CopyHits2D(hits, buffer, capacity);
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter,
                              Collider2D* ignore, int flags, RaycastHit2DList& hits, float distance)
{
    return RaycastHits(origin, direction, filter, ignore, flags, hits, distance, false);
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter,
                              Collider2D* ignore, int flags, RaycastHit2DRecord* buffer, int capacity, float distance)
{
    if (capacity <= 0)
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    // As in Linecast, a capacity of 1 selects the nearest-only search.
    RaycastHits(origin, direction, filter, ignore, flags, hits, distance, capacity == 1);
    return CopyHits2D(hits, buffer, capacity);
}

// --- Shape casts -------------------------------------------------------------

int Physics2DManager::CircleCast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter,
                                 Collider2D* ignore, int flags, RaycastHit2DList& hits, float radius, float distance)
{
    (void)flags;
    // Written as a negated comparison so that a NaN radius is refused together with one that is
    // too small.
    if (GetWorld2D() == nullptr || !(radius > kMinShapeSize))
        return 0;
    QueryShape shape;
    shape.MakeCircle(radius);
    return RunShapeCast(shape.shape, origin, direction, 0.0f, filter, ignore, hits, distance);
}

int Physics2DManager::CircleCast(const Vector2f& origin, const Vector2f& direction, const ContactFilter2D& filter,
                                 Collider2D* ignore, int flags, RaycastHit2DRecord* buffer, int capacity, float radius,
                                 float distance)
{
    if (capacity <= 0)
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    // Shape casts have no nearest-only mode: the full list is built and sorted even when the
    // buffer holds one hit.
    CircleCast(origin, direction, filter, ignore, flags, hits, radius, distance);
    return CopyHits2D(hits, buffer, capacity);
}

int Physics2DManager::BoxCast(const Vector2f& origin, const Vector2f& size, const Vector2f& direction,
                              const ContactFilter2D& filter, Collider2D* ignore, int flags, RaycastHit2DList& hits,
                              float angle, float distance)
{
    (void)flags;
    // Both sides must exceed the minimum. The cast refuses a flat box, whereas OverlapBox widens
    // it.
    if (GetWorld2D() == nullptr || !(size.x > kMinShapeSize) || !(size.y > kMinShapeSize))
        return 0;
    QueryShape shape;
    // The caller's size is the full size, while the polygon is built from half extents.
    shape.MakeBox(size.x * 0.5f, size.y * 0.5f);
    return RunShapeCast(shape.shape, origin, direction, angle, filter, ignore, hits, distance);
}

int Physics2DManager::BoxCast(const Vector2f& origin, const Vector2f& size, const Vector2f& direction,
                              const ContactFilter2D& filter, Collider2D* ignore, int flags, RaycastHit2DRecord* buffer,
                              float angle, float distance, int capacity)
{
    if (capacity <= 0)
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    BoxCast(origin, size, direction, filter, ignore, flags, hits, angle, distance);
    return CopyHits2D(hits, buffer, capacity);
}

int Physics2DManager::CapsuleCast(const Vector2f& origin, const Vector2f& size, int capsuleDirection,
                                  const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignore,
                                  int flags, float angle, float distance, RaycastHit2DList& hits)
{
    (void)flags;
    // The capsule builder would clamp small sizes, so this check is what makes the cast find
    // nothing for them.
    if (GetWorld2D() == nullptr || !(size.x > kMinShapeSize) || !(size.y > kMinShapeSize))
        return 0;
    QueryShape shape;
    shape.MakeCapsule(size, capsuleDirection);
    return RunShapeCast(shape.shape, origin, direction, angle, filter, ignore, hits, distance);
}

int Physics2DManager::CapsuleCast(const Vector2f& origin, const Vector2f& size, int capsuleDirection,
                                  const Vector2f& direction, const ContactFilter2D& filter, Collider2D* ignore,
                                  int flags, float angle, float distance, RaycastHit2DRecord* buffer, int capacity)
{
    if (capacity <= 0)
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    CapsuleCast(origin, size, capsuleDirection, direction, filter, ignore, flags, angle, distance, hits);
    return CopyHits2D(hits, buffer, capacity);
}

// Casts every shape of the collider along the same path and merges the results into one nearest
// hit per struck collider. The collider itself is always ignored.
int Physics2DManager::ColliderCast(Collider2D* collider, const Vector2f& direction, const ContactFilter2D& filter,
                                   int flags, RaycastHit2DList& hits, float distance)
{
    if (GetWorld2D() == nullptr || collider == nullptr || collider->GetShapeCount() == 0)
        return 0;
    b2Body* body = BodyOf(collider);
    const Vector2f start = FromB2(body->GetPosition());
    const Vector2f end = CastEnd(start, direction, distance);
    const ContactFilter2D normalised = NormaliseContactFilter2D(filter);
    // With the flag set, the other colliders on the same body are ignored as well; without it they
    // can be hit.
    const b2Body* ignoreBody = (flags & kQuery2DStartInOrIgnoreBody) != 0 ? body : nullptr;
    // The shapes are in body space, so the sweep moves the body's origin.
    RaycastHit2DList shapeHits(kMemTempAlloc);
    // Runs one convex shape and merges its hits. Run empties shapeHits first, so nothing from the
    // previous shape is merged twice.
    auto castShape = [&](const b2Shape* shape)
    {
        Cast2DQuery query(shape, start, end, body->GetAngle(), normalised, collider, ignoreBody, shapeHits);
        query.Run();
        for (const RaycastHit2DRecord& hit : shapeHits)
        {
            // If two shapes of the cast collider reach the same target after 4 and 2.5 units, the
            // hit at 2.5 is kept.
            RaycastHit2DRecord* existing = FindHit(hits, static_cast<Collider2D*>(hit.collider));
            if (existing == nullptr)
                hits.push_back(hit);
            else if (hit.distance < existing->distance)
                *existing = hit;
        }
    };
    for (b2Fixture* fixture : collider->GetFixtures())
    {
        const b2Shape* shape = fixture->GetShape();
        if (shape->GetType() != b2Shape::e_chain)
        {
            castShape(shape);
            continue;
        }
        // A cast uses child 0 of its shape, so each edge of a chain is copied out and cast on its
        // own. The copy lives on the stack, which is enough because castShape finishes within the
        // iteration.
        const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
        for (int32 i = 0; i < chain->GetChildCount(); ++i)
        {
            b2EdgeShape edge;
            chain->GetChildEdge(&edge, i);
            edge.m_radius = DefaultContactOffset();
            castShape(&edge);
        }
    }
    // Merging several shapes breaks the order each cast had, so the list is sorted again. Scaling
    // afterwards multiplies by one constant and keeps the order.
    SortByFraction(hits);
    ScaleInfiniteFractions(hits, distance);
    return static_cast<int>(hits.size());
}

int Physics2DManager::ColliderCast(Collider2D* collider, const Vector2f& direction, const ContactFilter2D& filter,
                                   int flags, RaycastHit2DRecord* buffer, int capacity, float distance)
{
    if (capacity <= 0)
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    ColliderCast(collider, direction, filter, flags, hits, distance);
    return CopyHits2D(hits, buffer, capacity);
}

// --- The 3D ray ------------------------------------------------------------

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask,
                                         Collider2D* ignore, RaycastHit2DList& hits, float distance)
{
    if (GetWorld2D() == nullptr)
        return 0;
    // The direction is normalised so that distances along the ray are in world units; a zero
    // direction stays zero and is caught by the depth check below.
    const float length = Magnitude(direction);
    const Vector3f dir = length > 0.0f ? direction / length : Vector3f(0, 0, 0);
    const bool infinite = std::isinf(distance) && distance > 0;
    const float castLength = infinite ? kInfiniteCastDistance2D : distance;
    const float endZ = origin.z + dir.z * castLength;
    // A ray that does not move in z crosses no collider plane, so it has no intersections.
    if (std::fabs(origin.z - endZ) <= 1e-6f)
        return 0;

    // Limits the line cast to triggers and solid colliders on the wanted layers, with the ray's
    // start and end depth as the depth range. minDepth is the start depth whichever way the ray
    // points; the line cast normalises its copy of the filter.
    ContactFilter2D filter = {};
    filter.includeTriggers = 1;
    filter.filterByLayer = 1;
    filter.layerMask = layerMask;
    filter.filterByDepth = 1;
    filter.minDepth = origin.z;
    filter.maxDepth = endZ;
    filter.maxNormalAngle = kMaxNormalAngle2D;

    RaycastHit2DList lineHits(kMemTempAlloc);
    // Casts the ray's xy projection to find candidates. A ray straight along z projects to a
    // single point with no extent, and then the start-in flag alone makes the colliders under that
    // point show up.
    Linecast(Vector2f(origin.x, origin.y), Vector2f(origin.x + dir.x * castLength, origin.y + dir.y * castLength),
             filter, ignore, kQuery2DStartInOrIgnoreBody, lineHits);
    // Depth order follows the ray: rising z when it travels towards positive z, falling z
    // otherwise. The buffer form with one entry depends on this to return the first collider
    // crossed.
    const bool towardsPositive = endZ > origin.z;
    std::sort(lineHits.begin(), lineHits.end(),
              [towardsPositive](const RaycastHit2DRecord& a, const RaycastHit2DRecord& b)
              {
                  const float za = WorldZ(static_cast<Collider2D*>(a.collider));
                  const float zb = WorldZ(static_cast<Collider2D*>(b.collider));
                  return towardsPositive ? za < zb : za > zb;
              });
    for (const RaycastHit2DRecord& lineHit : lineHits)
    {
        Collider2D* collider = static_cast<Collider2D*>(lineHit.collider);
        // The ray meets the collider's plane at depth e along the ray.
        const float planeZ = WorldZ(collider);
        // Multiplying by the sign makes the denominator the absolute value of dir.z, so e is
        // positive for planes ahead of the ray in both directions.
        const float normalZ = towardsPositive ? 1.0f : -1.0f;
        const float denominator = dir.z * normalZ;
        if (denominator <= 0.0f)
            continue;
        // With the origin at z = -10, direction (0.6, 0, 0.8) and a collider at z = 0, e is 10 /
        // 0.8 = 12.5 and the crossing lies 7.5 units along x.
        const float e = (planeZ - origin.z) * normalZ / denominator;
        // Drops planes behind the origin; the negated form also drops a NaN.
        if (!(e >= 0.0f))
            continue;
        const Vector2f p(origin.x + e * dir.x, origin.y + e * dir.y);
        // The line cast only proved that the projection passes through the collider somewhere.
        // This checks the one point where the ray is at the collider's depth.
        if (!collider->OverlapPoint(p))
            continue;
        // Starts from the line hit, so centroid and normal still come from the flat cast; point,
        // fraction and distance are replaced below.
        RaycastHit2DRecord hit = lineHit;
        hit.point = p;
        // For e = 12.5 and a distance of 25 the fraction is 0.5. An infinite ray reports e itself,
        // in line with the other infinite casts.
        hit.fraction = infinite ? e : e / distance;
        // World units along the ray, whatever the ray's length.
        hit.distance = e;
        hits.push_back(hit);
    }
    return static_cast<int>(hits.size());
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int layerMask,
                                         Collider2D* ignore, RaycastHit2DRecord* buffer, int capacity, float distance)
{
    if (capacity <= 0)
        return 0;
    RaycastHit2DList hits(kMemTempAlloc);
    GetRayIntersection(origin, direction, layerMask, ignore, hits, distance);
    return CopyHits2D(hits, buffer, capacity);
}

bool Physics2DManager::GetRayIntersectionHit(const Ray& ray, float distance, int layerMask, Collider2D** hitCollider)
{
    // Asks for one hit, which is the first in depth order. On a miss the count is 0 and the
    // caller's pointer is set to null.
    RaycastHit2DRecord hit = {};
    const int count = GetRayIntersection(ray.origin, ray.direction, layerMask, nullptr, &hit, 1, distance);
    *hitCollider = count == 1 ? static_cast<Collider2D*>(hit.collider) : nullptr;
    return count == 1;
}

// --- Overlaps ----------------------------------------------------------------

int Physics2DManager::OverlapPoint(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignore,
                                   Collider2DList& colliders)
{
    if (GetWorld2D() == nullptr)
        return 0;
    Overlap2DQuery query(filter, ignore, nullptr, colliders);
    query.point = point;
    // A box of zero size at the point finds the candidate fixtures. A point that is not finite
    // makes the box not finite, and Run then returns 0.
    b2AABB box;
    box.lowerBound = box.upperBound = ToB2(point);
    return query.Run(box, &FixtureContainsPoint);
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignore)
{
    Collider2DList colliders(kMemTempAlloc);
    OverlapPoint(point, filter, ignore, colliders);
    return FirstOf(colliders);
}

int Physics2DManager::OverlapCircle(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignore,
                                    float radius, Collider2DList& colliders)
{
    if (GetWorld2D() == nullptr)
        return 0;
    // A tiny, zero, negative or NaN radius is treated as a point query, so the circle shape is
    // built only with a usable radius.
    if (!(radius >= 0.00001f))
        return OverlapPoint(point, filter, ignore, colliders);
    QueryShape shape;
    shape.MakeCircle(radius);
    return OverlapShape(shape, point, 0.0f, filter, ignore, colliders);
}

Collider2D* Physics2DManager::OverlapCircle(const Vector2f& point, const ContactFilter2D& filter, Collider2D* ignore,
                                            float radius)
{
    Collider2DList colliders(kMemTempAlloc);
    OverlapCircle(point, filter, ignore, radius, colliders);
    return FirstOf(colliders);
}

int Physics2DManager::OverlapBox(const Vector2f& point, const Vector2f& size, const ContactFilter2D& filter,
                                 Collider2D* ignore, float angle, Collider2DList& colliders)
{
    if (GetWorld2D() == nullptr)
        return 0;
    QueryShape shape;
    // The minimum is applied to the half size, so a side of 0 becomes a strip 0.0002 wide and the
    // query still works as a thin line.
    shape.MakeBox(std::max(size.x * 0.5f, kMinShapeSize), std::max(size.y * 0.5f, kMinShapeSize));
    return OverlapShape(shape, point, angle, filter, ignore, colliders);
}

Collider2D* Physics2DManager::OverlapBox(const Vector2f& point, const Vector2f& size, const ContactFilter2D& filter,
                                         Collider2D* ignore, float angle)
{
    Collider2DList colliders(kMemTempAlloc);
    OverlapBox(point, size, filter, ignore, angle, colliders);
    return FirstOf(colliders);
}

int Physics2DManager::OverlapCapsule(const Vector2f& point, const Vector2f& size, int capsuleDirection,
                                     const ContactFilter2D& filter, Collider2D* ignore, float angle,
                                     Collider2DList& colliders)
{
    if (GetWorld2D() == nullptr)
        return 0;
    QueryShape shape;
    // The builder clamps the size, so small capsules still find something here, unlike in
    // CapsuleCast.
    shape.MakeCapsule(size, capsuleDirection);
    return OverlapShape(shape, point, angle, filter, ignore, colliders);
}

Collider2D* Physics2DManager::OverlapCapsule(const Vector2f& point, const Vector2f& size, int capsuleDirection,
                                             const ContactFilter2D& filter, Collider2D* ignore, float angle)
{
    Collider2DList colliders(kMemTempAlloc);
    OverlapCapsule(point, size, capsuleDirection, filter, ignore, angle, colliders);
    return FirstOf(colliders);
}

int Physics2DManager::OverlapCollider(Collider2D* collider, Rigidbody2D* body, const ContactFilter2D& filter,
                                      Collider2DList& colliders)
{
    if (GetWorld2D() == nullptr || collider == nullptr || collider->GetShapeCount() == 0)
        return 0;
    b2AABB box;
    // Without a box there is nothing to search with, so the query finds nothing.
    if (!collider->GetShapeAABB(box))
        return 0;
    // Passing a body leaves out all colliders on it; with null only the collider itself is left
    // out.
    const b2Body* ignoreBody = body != nullptr ? body->GetBody() : nullptr;
    // Each of the collider's shapes is its own pass; the result list keeps
    // one entry per collider across them.
    for (b2Fixture* own : collider->GetFixtures())
    {
        Overlap2DQuery query(filter, collider, ignoreBody, colliders);
        query.shape = own->GetShape();
        query.shapeXf = own->GetBody()->GetTransform();
        // Every pass searches the same box taken from the collider, while the exact test uses only
        // the current shape.
        query.Run(box, &FixtureOverlapsShape);
    }
    SortByDepth(colliders);
    return static_cast<int>(colliders.size());
}

// --- Distance ----------------------------------------------------------------

ColliderDistance2DRecord Physics2DManager::Distance(Collider2D* a, Collider2D* b)
{
    // Zero initialisation leaves valid at 0, which is what the caller gets for a null collider or
    // one without shapes.
    ColliderDistance2DRecord result = {};
    if (a == nullptr || b == nullptr || a->GetShapeCount() == 0 || b->GetShapeCount() == 0)
        return result;
    // Smallest value accepted so far over all pairs of fixture children; the result is overwritten
    // whenever a pair beats it.
    float best = kMaxFloat;
    b2BlockAllocator allocator;
    for (b2Fixture* fixtureA : a->GetFixtures())
    {
        const b2Shape* shapeA = fixtureA->GetShape();
        const b2Transform& xfA = fixtureA->GetBody()->GetTransform();
        for (int32 childA = 0; childA < shapeA->GetChildCount(); ++childA)
        {
            // A chain's child edge stands in for it when the pair touches, so
            // the contact is built from the edge that touches.
            b2EdgeShape childEdgeA;
            const b2Shape* queryA = shapeA;
            if (shapeA->GetType() == b2Shape::e_chain)
            {
                static_cast<const b2ChainShape*>(shapeA)->GetChildEdge(&childEdgeA, childA);
                queryA = &childEdgeA;
            }
            for (b2Fixture* fixtureB : b->GetFixtures())
            {
                const b2Shape* shapeB = fixtureB->GetShape();
                const b2Transform& xfB = fixtureB->GetBody()->GetTransform();
                for (int32 childB = 0; childB < shapeB->GetChildCount(); ++childB)
                {
                    b2DistanceInput input;
                    input.proxyA.Set(shapeA, childA);
                    input.proxyB.Set(shapeB, childB);
                    input.transformA = xfA;
                    input.transformB = xfB;
                    // Measures between the core shapes without their radii. The radii are compared
                    // and subtracted by hand below, because they decide which of the two branches
                    // applies.
                    input.useRadii = false;
                    b2SimplexCache cache;
                    b2DistanceOutput output;
                    b2Distance(&output, &cache, &input);
                    const float rA = input.proxyA.m_radius, rB = input.proxyB.m_radius;
                    const float l = output.distance;
                    // With radii of 0.01 each, a core distance of 0.015 already means that the
                    // skins touch. Overlapping cores have distance 0 and so no direction, which is
                    // why this branch takes normal and depth from a contact manifold.
                    if (l <= rA + rB || l <= 1.1920929e-7f)
                    {
                        ShapeContact contact;
                        // A's child stands in as the query shape; the
                        // contact's normal then points from B towards A, and
                        // the points are placed along its reverse.
                        if (!EvaluateShapeContact(queryA, xfA, fixtureB, childB, allocator, contact))
                            continue;
                        const b2Vec2 n = -contact.world.normal;
                        float s;
                        b2Vec2 c;
                        // A successful evaluation has at least one point. With two, the separation
                        // and position are averaged into a single contact.
                        if (contact.pointCount == 1)
                        {
                            s = contact.world.separations[0];
                            c = contact.world.points[0];
                        }
                        else
                        {
                            s = 0.5f * (contact.world.separations[0] + contact.world.separations[1]);
                            c = 0.5f * (contact.world.points[0] + contact.world.points[1]);
                        }
                        if (s < best)
                        {
                            // With c = (0, 0), n = (1, 0) and s = -0.2, pointA becomes (0.1, 0)
                            // and pointB (-0.1, 0): each lies inside the other collider, 0.2
                            // apart.
                            result.pointA = FromB2(c - (0.5f * s) * n);
                            result.pointB = FromB2(c + (0.5f * s) * n);
                            result.normal = FromB2(n);
                            result.distance = s;
                            best = s;
                        }
                    }
                    else if (l < best)
                    {
                        // For core points (1, 0) on A and (3, 0) on B with radii of 0.01, n is
                        // (-1, 0), the surface points are (1.01, 0) and (2.99, 0), and the
                        // distance is 2 - 0.02 = 1.98.
                        b2Vec2 n = output.pointA - output.pointB;
                        const float nl = n.Length();
                        // Leaves a vector of almost no length as it is instead of dividing by it.
                        if (nl >= 1.1920929e-7f)
                            n = (1.0f / nl) * n;
                        result.pointA = FromB2(output.pointA - rA * n);
                        result.pointB = FromB2(output.pointB + rB * n);
                        result.normal = FromB2(n);
                        result.distance = l - (rA + rB);
                        best = l;
                    }
                }
            }
        }
    }
    result.valid = 1;
    return result;
}

// --- Particles -----------------------------------------------------------------

namespace Physics2DQueriesDetail
{
// A copy of what the tree query reported for one fixture child. Keeping the box allows a cheap
// rejection per particle without going back to the tree.
struct ParticleCandidate
{
    b2AABB box;
    b2Fixture* fixture;
    int32 child;
};

// Gathers the fixtures that a whole batch of particles might hit. IntersectParticles runs it once
// and then tests each particle against the resulting list.
class ParticleIntersectQuery2D : public b2QueryProxyCallback
{
public:
    ParticleIntersectQuery2D(int layerMask, int maxShapes, dynamic_array<ParticleCandidate>& candidates)
        : m_LayerMask(layerMask), m_MaxShapes(maxShapes), m_Candidates(candidates)
    {
    }
    bool ReportProxy(b2FixtureProxy* proxy) override
    {
        b2Fixture* fixture = proxy->fixture;
        // Triggers take part only if the settings exist and say that queries hit them.
        if (fixture->IsSensor())
        {
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            if (settings == nullptr || !settings->GetQueriesHitTriggers())
                return true;
        }
        const Collider2D* collider = ColliderOf(fixture);
        // The remainder keeps the shift within the 32 bits of the mask. Fixtures without a
        // collider or game object are passed over.
        if (collider == nullptr || !collider->GetGameObjectPtr() ||
            (m_LayerMask & (1 << (collider->GetGameObject().GetLayer() % 32))) == 0)
            return true;
        m_Candidates.push_back(ParticleCandidate{proxy->aabb, fixture, proxy->childIndex});
        // Returning false ends the tree query. With maxShapes 3 the third candidate gives 3 < 3,
        // so the search stops with exactly three, in tree order and not by distance.
        return static_cast<int>(m_Candidates.size()) < m_MaxShapes;
    }

private:
    int m_LayerMask;
    int m_MaxShapes;
    dynamic_array<ParticleCandidate>& m_Candidates;
};

int BlockCount(int particleCount)
{
    // Rounds up to whole blocks of four: 5 particles need 2 blocks.
    return (particleCount + 3) / 4;
}
} // namespace Physics2DQueriesDetail

void Physics2DManager::IntersectParticles(const ParticleSegments4* blocks, int particleCount,
                                          dynamic_array<ParticleCollision>& results, int layerMask, int maxShapes)
{
    if (maxShapes <= 0 || particleCount <= 0 || blocks == nullptr || GetWorld2D() == nullptr)
        return;
    const int blockCount = BlockCount(particleCount);
    b2AABB all;
    // Starts as an inverted box, so the first segment sets both corners.
    all.lowerBound.Set(kMaxFloat, kMaxFloat);
    all.upperBound.Set(-kMaxFloat, -kMaxFloat);
    float largestRadius = 0.0f;
    for (int b = 0; b < blockCount; ++b)
        for (int lane = 0; lane < 4; ++lane)
        {
            // All four lanes of the last block are read, including lanes beyond particleCount, so
            // those need initialised values too.
            const ParticleSegments4& block = blocks[b];
            all.lowerBound = b2Min(all.lowerBound, b2Vec2(std::min(block.startX[lane], block.endX[lane]),
                                                          std::min(block.startY[lane], block.endY[lane])));
            all.upperBound = b2Max(all.upperBound, b2Vec2(std::max(block.startX[lane], block.endX[lane]),
                                                          std::max(block.startY[lane], block.endY[lane])));
            largestRadius = std::max(largestRadius, block.radius[lane]);
        }
    // Grows the box by the largest radius of the batch, so no particle's circle reaches outside
    // it; the small extra keeps it from having zero size.
    const b2Vec2 grow(largestRadius + 0.00001f, largestRadius + 0.00001f);
    all.lowerBound -= grow;
    all.upperBound += grow;

    dynamic_array<ParticleCandidate> candidates(kMemTempAlloc);
    ParticleIntersectQuery2D query(layerMask, maxShapes, candidates);
    GetWorld2D()->QueryAABBProxies(&query, all);
    if (candidates.empty())
        return;

    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const float baumgarte = settings != nullptr ? settings->GetBaumgarteScale() : 0.2f;
    const float maxCorrection = settings != nullptr ? settings->GetMaxLinearCorrection() : 0.2f;
    b2BlockAllocator allocator;
    for (int b = 0; b < blockCount; ++b)
    {
        const ParticleSegments4& block = blocks[b];
        float blockRadius = 0.0f;
        // The largest radius of the block is used for the box of every lane. This may let through
        // a few extra candidates but misses none.
        for (int lane = 0; lane < 4; ++lane)
            blockRadius = std::max(blockRadius, block.radius[lane]);
        for (int lane = 0; lane < 4; ++lane)
        {
            const float radius = block.radius[lane];
            // A lane whose index is not below particleCount holds no particle. Particles with a
            // tiny or NaN radius are skipped as well.
            if (block.index[lane] >= particleCount || !(radius > 0.0001f))
                continue;
            const b2Vec2 previous(block.startX[lane], block.startY[lane]);
            const b2Vec2 current(block.endX[lane], block.endY[lane]);
            b2AABB swept;
            swept.lowerBound = b2Min(previous, current) - b2Vec2(blockRadius, blockRadius);
            swept.upperBound = b2Max(previous, current) + b2Vec2(blockRadius, blockRadius);
            b2CircleShape circle;
            circle.m_p.SetZero();
            circle.m_radius = radius;
            // Points into candidates, which must not change while the particles are processed.
            const ParticleCandidate* kept = nullptr;
            // Starting at 1 together with the <= below lets an impact at the very end of the path
            // count.
            float best = 1.0f;
            for (const ParticleCandidate& candidate : candidates)
            {
                // The box test spares the far more costly time of impact for fixtures away from
                // this particle's path.
                if (!b2TestOverlap(candidate.box, swept))
                    continue;
                b2Body* body = candidate.fixture->GetBody();
                b2TOIInput input;
                input.proxyA.Set(&circle, 0);
                input.proxyB.Set(candidate.fixture->GetShape(), candidate.child);
                input.sweepA.localCenter.SetZero();
                input.sweepA.c0 = previous;
                input.sweepA.c = current;
                input.sweepA.a0 = input.sweepA.a = 0.0f;
                input.sweepB.localCenter.SetZero();
                input.sweepB.c0 = input.sweepB.c = body->GetPosition();
                input.sweepB.a0 = input.sweepB.a = body->GetAngle();
                input.tMax = 1.0f;
                b2TOIOutput output;
                b2TimeOfImpact(&output, &input);
                // A later candidate wins a tie.
                if ((output.state == b2TOIOutput::e_overlapped || output.state == b2TOIOutput::e_touching) &&
                    output.t <= best)
                {
                    best = output.t;
                    kept = &candidate;
                }
            }
            if (kept == nullptr)
                continue;
            // Circle centre at impact: from (0, 0) to (10, 0) with best = 0.3 it is (3, 0).
            b2Vec2 position = (1.0f - best) * previous + best * current;
            b2Transform circleXf;
            circleXf.Set(position, 0.0f);
            ShapeContact contact;
            if (!EvaluateShapeContact(&circle, circleXf, kept->fixture, kept->child, allocator, contact))
                continue;
            const b2Vec2 normal = contact.world.normal;
            const float s = contact.world.separations[0];
            if (s < 1.1920929e-6f)
            {
                // Pushes a penetrating particle part of the way out, as the solver corrects
                // positions. With s = -0.105 and a factor of 0.2, c is -0.1 * 0.2 = -0.02, so the
                // particle moves 0.02 along the normal. Penetration up to 0.005 clamps to 0, and
                // maxCorrection caps the push.
                const float c = std::clamp((s + 0.005f) * baumgarte, -maxCorrection, 0.0f);
                position -= c * normal;
            }
            // Zeroed first, so the direction stays zero for a particle that has hardly moved.
            ParticleCollision record = {};
            record.particleIndex = block.index[lane];
            record.start[0] = block.startX[lane];
            record.start[1] = block.startY[lane];
            record.start[2] = block.startZ[lane];
            const b2Vec2 travel = current - previous;
            const float length = travel.Length();
            if (length > 0.00001f)
            {
                record.direction[0] = travel.x / length;
                record.direction[1] = travel.y / length;
            }
            record.normal[0] = normal.x;
            record.normal[1] = normal.y;
            record.position[0] = position.x;
            record.position[1] = position.y;
            // The 2D test does not alter depth, so the hit keeps the z of the segment's start.
            record.position[2] = block.startZ[lane];
            const Collider2D* collider = ColliderOf(kept->fixture);
            const Rigidbody2D* body = collider->GetAttachedRigidbody(false);
            record.colliderInstanceID = collider->GetInstanceID();
            // A collider without a rigid body reports its own instance ID, so this field is always
            // filled.
            record.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
            results.push_back(record);
        }
    }
}

void Physics2DManager::TestParticlesInsideColliders(ParticleSegmentsWithResults4* blocks, int blockCount,
                                                    Collider2D* const* colliders, int colliderCount)
{
    if (blocks == nullptr || colliders == nullptr)
        return;
    for (int b = 0; b < blockCount; ++b)
    {
        ParticleSegmentsWithResults4& block = blocks[b];
        for (int lane = 0; lane < 4; ++lane)
        {
            const b2Vec2 previous(block.startX[lane], block.startY[lane]);
            const b2Vec2 current(block.endX[lane], block.endY[lane]);
            // Stops at the first match, and skips a lane whose result is already 1 on entry.
            // Results are only ever set to 1 here, so the caller has to clear them beforehand.
            for (int i = 0; i < colliderCount && block.result[lane] != 1; ++i)
            {
                if (colliders[i] == nullptr)
                    continue;
                for (b2Fixture* fixture : colliders[i]->GetFixtures())
                {
                    const b2Shape* shape = fixture->GetShape();
                    const b2Transform& xf = fixture->GetBody()->GetTransform();
                    // A particle counts as inside if its start point lies in the shape or its path
                    // to the end point meets it. The particle's radius plays no part.
                    bool inside = shape->TestPoint(xf, previous);
                    // A particle that has not moved has no ray direction, so only the point test
                    // applies to it.
                    if (!inside && (current - previous).LengthSquared() > 0.0f)
                    {
                        b2RayCastInput input;
                        input.p1 = previous;
                        input.p2 = current;
                        input.maxFraction = 1.0f;
                        b2RayCastOutput output;
                        inside = shape->RayCast(&output, input, xf, 0);
                    }
                    if (inside)
                    {
                        block.result[lane] = 1;
                        // Leaves the fixture loop only; the result of 1 then ends the collider
                        // loop through its condition.
                        break;
                    }
                }
            }
        }
    }
}
