/*
 * Applies the forces, drag, buoyancy, one-way blocking and surface motion of five effectors to the
 * bodies touching their colliders. Four of them work from Update, which walks the contact list
 * m_Contacts and changes the bodies in it; PlatformEffector2D judges a contact in OnContactBegin
 * and leaves the verdict on the contact itself. The area and point effectors act once per body, so
 * they must sort the list by body before they split it into runs. Setters and CheckConsistency
 * bring the fields into range and the step code does not clamp again, while Transfer writes the
 * fields just as they were stored.
 */
#include "Runtime/Physics2D/Effectors2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"
#include "Runtime/Physics2DSolver/b2Settings.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(AreaEffector2D, 249, kClassSealed);
IMPLEMENT_REGISTER_CLASS(BuoyancyEffector2D, 253, kClassSealed);
IMPLEMENT_REGISTER_CLASS(PointEffector2D, 250, kClassSealed);
IMPLEMENT_REGISTER_CLASS(PlatformEffector2D, 251, kClassSealed);
IMPLEMENT_REGISTER_CLASS(SurfaceEffector2D, 252, kClassSealed);

namespace
{
constexpr float kEffectorDegToRad = 0.017453292f;
constexpr float kEffectorMax = 1000000.0f;
// Just short of a full turn either way. Angles beyond it are cut off, not wrapped: 450 becomes
// 359.9999, not 90.
constexpr float kEffectorAngle = 359.9999f;
// Cut-off below which a length, a submerged depth or area, or a surface arc is treated as nothing.
constexpr float kEffectorEpsilon = 1.1920929e-7f;

// The seed-0 state of the effectors' streams.
EffectorRandom2D SeedZero()
{
    // Each effector that draws variation owns a stream starting from this one state, so two new
    // effectors draw the same sequence.
    return EffectorRandom2D(0, 1, 0x6C078966u, 0x714ACB3Fu);
}

// A NaN counts as 0, brought into the range: an effector never pushes
// bodies with NaN.
float ClampEffector(float value, float lower, float upper)
{
    // NaN has to be caught first, because it fails both comparisons below and would come out
    // unchanged. Infinity needs no test: it ends at one of the limits. With the range 0.0001 to
    // 1000000, a NaN turns into 0 and then into 0.0001.
    if (std::isnan(value))
        value = 0.0f;
    return value < lower ? lower : (value > upper ? upper : value);
}

float ClampSignedEffector(float value)
{
    return ClampEffector(value, -kEffectorMax, kEffectorMax);
}

float ClampPositiveEffector(float value)
{
    return ClampEffector(value, 0, kEffectorMax);
}

float ClampAngleEffector(float value)
{
    return ClampEffector(value, -kEffectorAngle, kEffectorAngle);
}

// The box is computed from the shape at the body's present transform, so it follows the body's
// movement from step to step.
b2AABB FixtureAABB(const b2Fixture& fixture, int childIndex)
{
    b2AABB aabb;
    fixture.GetShape()->ComputeAABB(&aabb, fixture.GetBody()->GetTransform(), childIndex, true);
    return aabb;
}

b2Vec2 VelocityAt(const b2Body* body, const b2Vec2& point)
{
    // No body counts as something standing still, so a velocity relative to it is simply the other
    // body's own.
    if (body == nullptr)
        return b2Vec2(0, 0);
    // Linear velocity plus the part due to spin. For a body at rest that turns at 2 rad/s, a point
    // 3 units to the right of its centre of mass moves at (0, 6).
    return body->GetLinearVelocity() + b2Cross(body->GetAngularVelocity(), point - body->GetWorldCenter());
}

// The polygon V below the line where h < 0, h_i = s x_i + c y_i - (S - p.y).
bool SubmergedPolygon(const b2Fixture& fixture, const b2Vec2* vertices, int count, float surface, float& area,
                      b2Vec2& centroid)
{
    // The work is done in the body's local space: only the height of each vertex is turned into
    // world terms, and the centroid is transformed at the end. The polygon must be convex and
    // wound counter-clockwise, with at most b2_maxPolygonVertices vertices, since depths has that
    // size. False means that nothing is under the surface, and area and centroid are then not to
    // be relied on.
    const b2Transform& xf = fixture.GetBody()->GetTransform();
    const float offset = surface - xf.p.y;
    float depths[b2_maxPolygonVertices];
    int diveCount = 0;
    int intoIndex = -1;
    int outoIndex = -1;
    bool lastSubmerged = false;
    for (int i = 0; i < count; ++i)
    {
        // The first two terms are the vertex's height after rotation, so a negative depth is below
        // the surface. A vertex exactly on the surface counts as dry.
        depths[i] = xf.q.s * vertices[i].x + xf.q.c * vertices[i].y - offset;
        const bool submerged = depths[i] < -kEffectorEpsilon;
        // Looks for the two edges where the outline goes into and out of the water, each named by
        // its first vertex. The closing edge from the last vertex to vertex 0 is not looked at
        // here.
        if (i > 0)
        {
            if (submerged && !lastSubmerged)
            {
                intoIndex = i - 1;
                ++diveCount;
            }
            else if (!submerged && lastSubmerged)
            {
                outoIndex = i - 1;
                ++diveCount;
            }
        }
        lastSubmerged = submerged;
    }
    if (diveCount == 0)
    {
        // With no crossing, all vertices are on the same side and the last one speaks for them
        // all. A fully submerged shape takes the area and centre already held in the fixture's
        // mass data.
        if (!lastSubmerged)
            return false;
        area = fixture.m_massData.area;
        centroid = b2Mul(xf, fixture.m_massData.center);
        return true;
    }
    if (diveCount == 1)
    {
        // A closed convex outline crosses the line twice, so a single crossing found means that
        // the other lies on the closing edge. Whichever index is still missing gets the last
        // vertex.
        if (intoIndex == -1)
            intoIndex = count - 1;
        else
            outoIndex = count - 1;
    }
    const int intoIndex2 = (intoIndex + 1) % count;
    const int outoIndex2 = (outoIndex + 1) % count;
    // Fraction of the edge at which the depth reaches 0. Depths of 1 and -3 give -1 / (-3 - 1) =
    // 0.25, a quarter of the way along. The divisor can't be 0, as one end of the edge is
    // submerged and the other is not.
    const float intoLambda = -depths[intoIndex] / (depths[intoIndex2] - depths[intoIndex]);
    const float outoLambda = -depths[outoIndex] / (depths[outoIndex2] - depths[outoIndex]);
    const b2Vec2 intoVec = (1 - intoLambda) * vertices[intoIndex] + intoLambda * vertices[intoIndex2];
    const b2Vec2 outoVec = (1 - outoLambda) * vertices[outoIndex] + outoLambda * vertices[outoIndex2];
    area = 0;
    b2Vec2 center(0, 0);
    b2Vec2 p2 = vertices[intoIndex2];
    // Cuts the wet part into triangles that fan out from the entry point, ending at the exit point
    // in place of the first dry vertex. A 2 by 2 square with its centre on the surface gives two
    // triangles of area 1, so area is 2 and the centre lies 0.5 below the surface.
    for (int i = intoIndex2; i != outoIndex2;)
    {
        i = (i + 1) % count;
        const b2Vec2 p3 = i == outoIndex2 ? outoVec : vertices[i];
        const float a = 0.5f * b2Cross(p2 - intoVec, p3 - intoVec);
        area += a;
        // Each triangle's centre is the mean of its corners, weighted by its area; the division by
        // the total area comes last.
        center += (a / 3.0f) * (intoVec + p2 + p3);
        p2 = p3;
    }
    // Guards the division below against a sliver without area.
    if (area == 0)
        return false;
    centroid = b2Mul(xf, (1.0f / area) * center);
    return true;
}
} // namespace

// --- AreaEffector2D ---

AreaEffector2D::AreaEffector2D(MemoryLabel label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_Random(SeedZero()), m_ForceAngle(0), m_ForceMagnitude(10), m_ForceVariation(0),
      m_Drag(0), m_AngularDrag(0), m_ForceTarget(0), m_UseGlobalAngle(false)
{
}

AreaEffector2D::~AreaEffector2D() = default;

// The values repeat those of the constructor, so a default has to be changed in both places.
// m_Random is left alone: the stream goes on from where it was.
void AreaEffector2D::Reset()
{
    Super::Reset();
    m_ForceAngle = 0;
    m_ForceMagnitude = 10;
    m_ForceVariation = 0;
    m_Drag = 0;
    m_AngularDrag = 0;
    m_ForceTarget = 0;
    m_UseGlobalAngle = false;
}

// Puts fields that did not pass through a setter, such as those filled by Transfer, into the
// ranges the setters keep.
void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceAngle = ClampAngleEffector(m_ForceAngle);
    m_ForceMagnitude = ClampSignedEffector(m_ForceMagnitude);
    m_ForceVariation = ClampSignedEffector(m_ForceVariation);
    m_Drag = ClampPositiveEffector(m_Drag);
    m_AngularDrag = ClampPositiveEffector(m_AngularDrag);
    // Update knows only 1, the centre of the colliders' bounds, and treats other values as the
    // centre of mass.
    if (m_ForceTarget > 1)
        m_ForceTarget = 0;
}

void AreaEffector2D::SetForceAngle(float degrees)
{
    m_ForceAngle = ClampAngleEffector(degrees);
}
void AreaEffector2D::SetForceMagnitude(float magnitude)
{
    m_ForceMagnitude = ClampSignedEffector(magnitude);
}
void AreaEffector2D::SetForceVariation(float variation)
{
    m_ForceVariation = ClampSignedEffector(variation);
}
void AreaEffector2D::SetDrag(float drag)
{
    m_Drag = ClampPositiveEffector(drag);
}
void AreaEffector2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampPositiveEffector(drag);
}

void AreaEffector2D::Update(float dt)
{
    // Drawn once per Update, so all bodies in the area get the same force in a step.
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.Draw();
    float angle = m_ForceAngle * kEffectorDegToRad;
    if (!m_UseGlobalAngle)
        angle += TwistAboutZ(GetGameObject().GetTransform()->GetRotation());
    const b2Vec2 force(magnitude * std::cos(angle), magnitude * std::sin(angle));
    // NextBodyRun finds the end of a block of neighbouring entries. Without the sort, a body with
    // several contacts could appear in several runs and be pushed more than once.
    SortContactsByBody();
    EffectorContact2D* end = m_Contacts.end();
    for (EffectorContact2D* run = m_Contacts.begin(); run != end;)
    {
        EffectorContact2D* next = NextBodyRun(run, end);
        b2Body* body = run->otherBody;
        if (body != nullptr && body->GetType() == b2_dynamicBody)
        {
            b2Vec2 point = body->GetWorldCenter();
            if (m_ForceTarget == 1)
            {
                // Joins the boxes of all this body's colliders in the run, so the force acts at
                // the middle of the part inside the area. If that differs from the centre of mass,
                // the force can also turn the body.
                b2AABB bounds = FixtureAABB(*run->otherFixture, run->otherChildIndex);
                for (EffectorContact2D* entry = run + 1; entry != next; ++entry)
                {
                    // Combine writes into bounds, so the box joined so far is handed in as a
                    // separate copy.
                    const b2AABB previous = bounds;
                    bounds.Combine(previous, FixtureAABB(*entry->otherFixture, entry->otherChildIndex));
                }
                point = bounds.GetCenter();
            }
            ApplyEffectorForce2D(*body, force, point);
            ApplyEffectorDrag2D(*body, m_Drag, m_AngularDrag, dt);
        }
        run = next;
    }
}

template <class TransferFunction> void AreaEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The order of these calls fixes the order of the stored data. Align follows the bool so that
    // the float after it starts on an aligned position.
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    // This block is compiled only for transfer types that can tell whether the last property was
    // found, which is what the fallback to an old name needs.
    if constexpr (requires { transfer.DidReadLastProperty(); })
    {
        // Older data named the angle a direction.
        if (!transfer.DidReadLastProperty())
            transfer.Transfer(m_ForceAngle, "m_ForceDirection");
    }
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    if constexpr (requires { transfer.DidReadLastProperty(); })
    {
        // Version 1 always used the world angle.
        if (transfer.IsStoredVersionAtMost(1))
            m_UseGlobalAngle = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AreaEffector2D)

// --- BuoyancyEffector2D ---

BuoyancyEffector2D::BuoyancyEffector2D(MemoryLabel label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_Random(SeedZero()), m_SurfaceLevel(0), m_Density(2), m_LinearDrag(5), m_AngularDrag(5),
      m_FlowAngle(0), m_FlowMagnitude(0), m_FlowVariation(0)
{
}

BuoyancyEffector2D::~BuoyancyEffector2D() = default;

void BuoyancyEffector2D::Reset()
{
    Super::Reset();
    m_SurfaceLevel = 0;
    m_Density = 2;
    m_LinearDrag = 5;
    m_AngularDrag = 5;
    m_FlowAngle = 0;
    m_FlowMagnitude = 0;
    m_FlowVariation = 0;
}

void BuoyancyEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_SurfaceLevel = ClampSignedEffector(m_SurfaceLevel);
    m_FlowMagnitude = ClampSignedEffector(m_FlowMagnitude);
    m_FlowVariation = ClampSignedEffector(m_FlowVariation);
    m_Density = ClampPositiveEffector(m_Density);
    m_LinearDrag = ClampPositiveEffector(m_LinearDrag);
    m_AngularDrag = ClampPositiveEffector(m_AngularDrag);
    m_FlowAngle = ClampAngleEffector(m_FlowAngle);
}

void BuoyancyEffector2D::SetSurfaceLevel(float level)
{
    m_SurfaceLevel = ClampSignedEffector(level);
}
void BuoyancyEffector2D::SetDensity(float density)
{
    m_Density = ClampPositiveEffector(density);
    // The other setters of this class just store their value for the next Update; this one also
    // wakes the touching bodies, so a body asleep at its old floating height can settle at a new
    // one.
    WakeContactBodies();
}
void BuoyancyEffector2D::SetLinearDrag(float drag)
{
    m_LinearDrag = ClampPositiveEffector(drag);
}
void BuoyancyEffector2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampPositiveEffector(drag);
}
void BuoyancyEffector2D::SetFlowAngle(float degrees)
{
    m_FlowAngle = ClampAngleEffector(degrees);
}
void BuoyancyEffector2D::SetFlowMagnitude(float magnitude)
{
    m_FlowMagnitude = ClampSignedEffector(magnitude);
}
void BuoyancyEffector2D::SetFlowVariation(float variation)
{
    m_FlowVariation = ClampSignedEffector(variation);
}

// Gives the area of the fixture below the horizontal line y = surface and the world-space centre
// of that area. Update uses the two as the size of the lift and the point where it acts.
bool BuoyancyEffector2D::SubmergedArea(const b2Fixture& fixture, float surface, float& area, b2Vec2& centroid)
{
    const b2Shape* shape = fixture.GetShape();
    const b2Transform& xf = fixture.GetBody()->GetTransform();
    switch (shape->GetType())
    {
    case b2Shape::e_circle:
    {
        const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
        const b2Vec2 c = b2Mul(xf, circle->m_p);
        const float r = circle->m_radius;
        // Height of the surface above the circle's centre: beyond r the circle is fully under,
        // below -r it is fully out.
        const float d = surface - c.y;
        if (d < 1.1754944e-38f - r)
            return false;
        if (r < d)
        {
            area = 3.1415927f * r * r;
            centroid = c;
            return true;
        }
        const float r2 = r * r;
        const float rest = r2 - d * d;
        // Area of a circle cut by a horizontal line. With r = 1 and d = 0 it gives 1.5708, half
        // the disc.
        area = r2 * (std::asin(d / r) + 1.5707963705062866f) + d * std::sqrt(rest);
        // The centre of the wet part lies straight below the circle's centre, 0.4244 lower for
        // that half disc. The area in the divisor falls to 0 at d = -r, so a caller must reject
        // tiny areas before using the centroid, as Update does.
        centroid = c + b2Vec2(0, -0.6666667f * std::pow(rest, 1.5f) / area);
        return true;
    }
    case b2Shape::e_polygon:
    {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
        return SubmergedPolygon(fixture, polygon->m_vertices, polygon->m_count, surface, area, centroid);
    }
    case b2Shape::e_capsule:
    {
        const b2CapsuleShape* capsule = static_cast<const b2CapsuleShape*>(shape);
        const b2Vec2 c1 = capsule->m_vertex1;
        const b2Vec2 c2 = capsule->m_vertex2;
        const float r = capsule->m_radius;
        b2Vec2 u = c2 - c1;
        const float length = u.Length();
        if (length >= kEffectorEpsilon)
            u *= 1.0f / length;
        const b2Vec2 n(-u.y, u.x);
        // The capsule is treated as a box that reaches r beyond both end points, with its corners
        // counter-clockwise as SubmergedPolygon needs them. End points (0, 0) and (2, 0) with r =
        // 0.5 give a box from (-0.5, -0.5) to (2.5, 0.5).
        const b2Vec2 points[4] = {c1 - r * u + r * n, c1 - r * u - r * n, c2 + r * u - r * n, c2 + r * u + r * n};
        return SubmergedPolygon(fixture, points, 4, surface, area, centroid);
    }
    default:
        // Shapes of other types get no buoyancy.
        return false;
    }
}

void BuoyancyEffector2D::Update(float dt)
{
    // The drag limits below divide by dt.
    if (dt <= 0)
        return;
    const float f = m_FlowMagnitude + m_FlowVariation * m_Random.Draw();
    const float a = m_FlowAngle * kEffectorDegToRad;
    const b2Vec2 flow(f * std::cos(a), f * std::sin(a));
    Transform& transform = *GetGameObject().GetTransform();
    // The level is given in the effector's local units, so it grows with the vertical scale:
    // position 3, level 0.5 and scale 2 put the surface at 4. The surface stays horizontal however
    // the effector is rotated.
    const float surface = transform.GetPosition().y + m_SurfaceLevel * transform.GetWorldScaleLossy().y;
    Vector2f gravity(0, -9.81f);
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        gravity = settings->GetGravity();
    const float linearTolerance = b2_solverSettings.linearSleepTolerance;
    const float angularTolerance = b2_solverSettings.angularSleepTolerance;
    // Goes contact by contact rather than body by body, because each fixture displaces its own
    // area and the shares of one body have to add up. No sorting is needed for that.
    for (EffectorContact2D& entry : m_Contacts)
    {
        b2Body* body = entry.otherBody;
        b2Fixture* fixture = entry.otherFixture;
        if (body == nullptr || fixture == nullptr || body->GetType() != b2_dynamicBody || fixture->IsSensor() ||
            fixture->m_massData.area == 0)
            continue;
        Rigidbody2D* rigidbody =
            entry.otherCollider != nullptr ? entry.otherCollider->GetAttachedRigidbody(false) : nullptr;
        // Under automatic mass, a fixture with zero density adds nothing to the body's mass, so it
        // gets no lift either.
        if (rigidbody != nullptr && rigidbody->GetUseAutoMass() &&
            rigidbody->GetBodyType() == kRigidbodyType2DDynamic && fixture->GetDensity() == 0)
            continue;
        float area = 0;
        b2Vec2 centroid(0, 0);
        if (!SubmergedArea(*fixture, surface, area, centroid) || area < kEffectorEpsilon)
            continue;
        const float gravityScale = rigidbody != nullptr ? rigidbody->GetGravityScale() : 1.0f;
        // The limit keeps the drag of one contact from taking away more than the whole relative
        // velocity in a step, which would throw the body backwards. With mass 1 and dt 0.02 the
        // limit is 50; an area of 2 and a drag of 5 give 10, which stands.
        const float k = std::min(body->GetMass() / dt, area * m_LinearDrag);
        // Measured against the effector's own body, so a moving pool carries floating bodies
        // along.
        const b2Vec2 relative = VelocityAt(body, centroid) - VelocityAt(entry.ownBody, centroid);
        const float lift = area * m_Density * gravityScale;
        // Flow pushes in proportion to the wet area, lift acts against gravity, and drag acts
        // against the relative motion. With gravity (0, -9.81), area 2, density 2 and gravity
        // scale 1, the lift is 39.24 upwards. A gravity scale of 0 removes it, just as such a body
        // has no weight.
        const b2Vec2 force = area * flow - b2Vec2(gravity.x * lift, gravity.y * lift) - k * relative;
        if (force.LengthSquared() > linearTolerance * linearTolerance)
            ApplyEffectorForce2D(*body, force, centroid);
        // The same kind of limit for spin: at most the torque that stops the rotation within one
        // step.
        const float torque = body->GetAngularVelocity() * std::min(body->m_I / dt, area * m_AngularDrag);
        // Squares are compared so that the direction of spin does not matter. A torque within the
        // tolerance is dropped and so does not wake a body at rest.
        if (torque * torque > angularTolerance * angularTolerance)
        {
            // The torque is added straight to the body's sum, so the body has to be woken by hand
            // first.
            if (!body->IsAwake())
                body->SetAwake(true);
            body->m_torque -= torque;
        }
    }
}

template <class TransferFunction> void BuoyancyEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SurfaceLevel, "m_SurfaceLevel");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_FlowAngle, "m_FlowAngle");
    transfer.Transfer(m_FlowMagnitude, "m_FlowMagnitude");
    transfer.Transfer(m_FlowVariation, "m_FlowVariation");
}

IMPLEMENT_OBJECT_SERIALIZE(BuoyancyEffector2D)

// --- PointEffector2D ---

PointEffector2D::PointEffector2D(MemoryLabel label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_Random(SeedZero()), m_ForceMagnitude(-10), m_ForceVariation(0), m_DistanceScale(1),
      m_Drag(0), m_AngularDrag(0), m_ForceSource(0), m_ForceTarget(0), m_ForceMode(kConstant)
{
}

PointEffector2D::~PointEffector2D() = default;

void PointEffector2D::Reset()
{
    Super::Reset();
    // Negative pulls: the direction used in Update runs from the source to the target, so a
    // positive value pushes bodies away.
    m_ForceMagnitude = -10;
    m_ForceVariation = 0;
    m_DistanceScale = 1;
    m_Drag = 0;
    m_AngularDrag = 0;
    m_ForceSource = 0;
    m_ForceTarget = 0;
    m_ForceMode = kConstant;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceMagnitude = ClampSignedEffector(m_ForceMagnitude);
    m_ForceVariation = ClampSignedEffector(m_ForceVariation);
    // The lower limit keeps the scale above zero; even a NaN ends up at 0.0001.
    m_DistanceScale = ClampEffector(m_DistanceScale, 0.0001f, kEffectorMax);
    m_Drag = ClampPositiveEffector(m_Drag);
    m_AngularDrag = ClampPositiveEffector(m_AngularDrag);
    if (m_ForceSource >= 2)
        m_ForceSource = 0;
    if (m_ForceTarget >= 2)
        m_ForceTarget = 0;
    // A mode that is too large falls to the last one, whereas a bad source or target above goes
    // back to 0.
    if (m_ForceMode > 2)
        m_ForceMode = 2;
}

void PointEffector2D::SetForceMagnitude(float magnitude)
{
    m_ForceMagnitude = ClampSignedEffector(magnitude);
}
void PointEffector2D::SetForceVariation(float variation)
{
    m_ForceVariation = ClampSignedEffector(variation);
}
void PointEffector2D::SetDistanceScale(float scale)
{
    m_DistanceScale = ClampEffector(scale, 0.0001f, kEffectorMax);
}
void PointEffector2D::SetDrag(float drag)
{
    m_Drag = ClampPositiveEffector(drag);
}
void PointEffector2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampPositiveEffector(drag);
}

void PointEffector2D::Update(float dt)
{
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.Draw();
    SortContactsByBody();
    b2Vec2 bodySource(0, 0);
    // In this mode one source point serves all contacts, so it is worked out once from the first
    // entry. It is the body's position, not its centre of mass; without a body that carries user
    // data, the collider's own transform is used.
    if (m_ForceSource == 0 && !m_Contacts.empty())
    {
        const EffectorContact2D& first = m_Contacts[0];
        b2Body* own = first.ownBody;
        if (own != nullptr && own->GetUserData() != nullptr)
            bodySource = own->GetPosition();
        else
        {
            const Vector3f position = first.ownCollider->GetGameObject().GetTransform()->GetPosition();
            bodySource = b2Vec2(position.x, position.y);
        }
    }
    EffectorContact2D* end = m_Contacts.end();
    for (EffectorContact2D* run = m_Contacts.begin(); run != end;)
    {
        EffectorContact2D* next = NextBodyRun(run, end);
        b2Body* body = run->otherBody;
        if (body == nullptr || body->GetType() != b2_dynamicBody)
        {
            run = next;
            continue;
        }
        b2Vec2 forceSum(0, 0);
        b2Vec2 targetSum(0, 0);
        int count = 0;
        // Each contact gets its own direction and strength, and the sums are turned into a mean
        // after the loop.
        for (EffectorContact2D* entry = run; entry != next; ++entry, ++count)
        {
            const b2Vec2 source =
                m_ForceSource == 1 ? FixtureAABB(*entry->ownFixture, entry->ownChildIndex).GetCenter() : bodySource;
            const b2Vec2 target = m_ForceTarget == 1
                                      ? FixtureAABB(*entry->otherFixture, entry->otherChildIndex).GetCenter()
                                      : body->GetWorldCenter();
            b2Vec2 direction = target - source;
            float length = direction.Length();
            // Source and target in the same place give no usable direction. It is then left close
            // to zero instead of being divided by a tiny length.
            if (length >= kEffectorEpsilon)
                direction *= 1.0f / length;
            else
                length = 0;
            // Never below 1, so the force does not grow past the set magnitude near the source.
            // Magnitude -10, distance 4 and scale 0.5 give a scaled distance of 2: a pull of 5 in
            // the linear mode and 2.5 in the squared one.
            const float scaled = std::max(length * m_DistanceScale, 1.0f);
            b2Vec2 force;
            switch (m_ForceMode)
            {
            case kConstant:
                force = magnitude * direction;
                break;
            case kInverseLinear:
                force = (magnitude / scaled) * direction;
                break;
            case kInverseSquared:
                force = (magnitude / (scaled * scaled)) * direction;
                break;
            default:
                force = direction;
                break;
            }
            forceSum += force;
            targetSum += target;
        }
        // Taking the mean keeps a body with many colliders from being pushed harder than one with
        // a single collider. Drag is likewise applied once per body.
        const float share = 1.0f / static_cast<float>(count);
        ApplyEffectorForce2D(*body, share * forceSum, share * targetSum);
        ApplyEffectorDrag2D(*body, m_Drag, m_AngularDrag, dt);
        run = next;
    }
}

template <class TransferFunction> void PointEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
}

IMPLEMENT_OBJECT_SERIALIZE(PointEffector2D)

// --- PlatformEffector2D ---

PlatformEffector2D::PlatformEffector2D(MemoryLabel label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_UseOneWay(true), m_UseOneWayGrouping(false), m_UseSideFriction(false),
      m_UseSideBounce(false), m_SurfaceArc(180), m_SideArc(1), m_RotationalOffset(0)
{
}

PlatformEffector2D::~PlatformEffector2D() = default;

// The fields are set directly, without the RefreshColliders call that the setters make.
void PlatformEffector2D::Reset()
{
    Super::Reset();
    m_UseOneWay = true;
    m_UseOneWayGrouping = false;
    m_UseSideFriction = false;
    m_UseSideBounce = false;
    m_SurfaceArc = 180;
    m_SideArc = 1;
    m_RotationalOffset = 0;
}

void PlatformEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Infinity goes to 0 here, while ClampEffector on its own, as in the setters, would take it to
    // the nearer limit.
    m_SurfaceArc = std::isfinite(m_SurfaceArc) ? ClampEffector(m_SurfaceArc, 0, 360) : 0;
    m_SideArc = std::isfinite(m_SideArc) ? ClampEffector(m_SideArc, 0, 180) : 0;
    m_RotationalOffset = std::isfinite(m_RotationalOffset) ? ClampAngleEffector(m_RotationalOffset) : 0;
}

void PlatformEffector2D::SetUseOneWay(bool value)
{
    m_UseOneWay = value;
    // The verdict of OnContactBegin stays on the contact, so existing contacts must be judged
    // again after a change. The other setters of this class refresh for the same reason.
    RefreshColliders();
}
void PlatformEffector2D::SetUseOneWayGrouping(bool value)
{
    m_UseOneWayGrouping = value;
    RefreshColliders();
}
void PlatformEffector2D::SetUseSideFriction(bool value)
{
    m_UseSideFriction = value;
    RefreshColliders();
}
void PlatformEffector2D::SetUseSideBounce(bool value)
{
    m_UseSideBounce = value;
    RefreshColliders();
}
void PlatformEffector2D::SetSurfaceArc(float degrees)
{
    m_SurfaceArc = ClampEffector(degrees, 0, 360);
    RefreshColliders();
}
void PlatformEffector2D::SetSideArc(float degrees)
{
    m_SideArc = ClampEffector(degrees, 0, 180);
    RefreshColliders();
}
void PlatformEffector2D::SetRotationalOffset(float degrees)
{
    m_RotationalOffset = ClampAngleEffector(degrees);
    RefreshColliders();
}

// Decides once, at the start of a contact, whether the platform lets the body through and which
// friction and bounce the contact has. The order matters: grouping comes first, then the one-way
// test, and only contacts that are still solid reach the side test.
void PlatformEffector2D::OnContactBegin(EffectorContact2D& entry)
{
    b2Contact* contact = entry.contact;
    // Nothing to refuse and nothing to zero, so the contact keeps its values.
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    if (m_UseOneWayGrouping && entry.otherBody != nullptr)
    {
        // Another contact of the same body with this platform already refused.
        for (b2ContactEdge* edge = entry.otherBody->GetContactList(); edge != nullptr; edge = edge->next)
        {
            b2Contact* other = edge->contact;
            if (other == contact || (other->m_flags & b2Contact::e_effectorDisabledFlag) == 0)
                continue;
            Collider2D* a = static_cast<Collider2D*>(other->GetFixtureA()->GetUserData());
            Collider2D* b = static_cast<Collider2D*>(other->GetFixtureB()->GetUserData());
            // Either fixture may be the platform's, so both colliders are checked. The flag alone
            // is not enough, as the other contact may have been disabled for a different effector.
            for (Collider2D* collider : {a, b})
                if (collider != nullptr && collider->GetUsedByEffector() && FindFor(*collider) == this)
                {
                    contact->SetEffectorDisabled();
                    return;
                }
        }
    }
    // A contact already refused needs no friction or bounce.
    if ((contact->m_flags & b2Contact::e_effectorDisabledFlag) != 0)
        return;
    // With no arc left, no direction counts as the top and the platform refuses every contact.
    if (m_UseOneWay && m_SurfaceArc < kEffectorEpsilon)
    {
        contact->SetEffectorDisabled();
        return;
    }
    const float r = m_RotationalOffset * kEffectorDegToRad;
    // The up vector turned by the offset: an offset of 90 degrees gives (-1, 0).
    const Vector3f localUp(-std::sin(r), std::cos(r), 0);
    // Goes through the transform, so rotation and mirroring of the platform move its top side
    // along with it.
    const Vector3f worldUp = entry.ownCollider->GetGameObject().GetTransform()->TransformVector(localUp);
    b2Vec2 up(worldUp.x, worldUp.y);
    const float length = up.Length();
    // An up vector pointing out of the 2D plane leaves no top or side to test, so the contact
    // stays solid.
    if (length < kEffectorEpsilon)
        return;
    up *= 1.0f / length;
    const b2Vec2 n = entry.Normal();
    if (m_UseOneWay)
    {
        const float dot = b2Dot(up, n);
        // Half the arc lies on each side of up. 180 gives a limit of about 0, so normals in the
        // upper half pass; 90 gives 0.707, or 45 degrees either way; 360 gives -1 and lets all
        // pass.
        const float limit = std::cos(m_SurfaceArc * 0.5f * kEffectorDegToRad);
        // The small margin keeps a normal right on the edge of the arc, such as a wall contact at
        // 180 degrees, from being refused through rounding.
        if (dot < limit && std::fabs(dot - limit) > 0.000001f)
        {
            contact->SetEffectorDisabled();
            return;
        }
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;
    // Part of the normal along the platform's right-hand direction, near 1 or -1 for a hit on a
    // side. A side arc of 1 gives a limit of 0.99996, so the normal must be within half a degree
    // of straight sideways.
    const float side = up.y * n.x - up.x * n.y;
    const float sideLimit = std::cos(m_SideArc * 0.5f * kEffectorDegToRad);
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (side < -sideLimit || side > sideLimit)
    {
        if (!m_UseSideFriction)
            contact->m_friction = 0;
        if (!m_UseSideBounce)
            contact->m_restitution = 0;
        return;
    }
    // Away from the sides, the contact gets the usual mix of both fixtures: frictions of 0.4 and
    // 0.9 give 0.6, and the larger bounce wins.
    contact->m_friction = std::sqrt(a->GetFriction() * b->GetFriction());
    contact->m_restitution = std::max(a->GetRestitution(), b->GetRestitution());
}

void PlatformEffector2D::RefreshColliders()
{
    // Every contact is built and judged again.
    b2World* world = GetWorld2D();
    // The loop runs over a copy with m_Contacts already emptied, so changes to the member while
    // contacts are destroyed can't disturb it.
    dynamic_array<EffectorContact2D> contacts(m_Contacts);
    m_Contacts.clear();
    // Contacts can't be destroyed while the world is stepping.
    const bool canDestroy = world != nullptr && !world->IsLocked();
    for (size_t i = 0; i < contacts.size(); ++i)
    {
        EffectorContact2D& entry = contacts[i];
        if (entry.otherBody != nullptr)
            entry.otherBody->SetAwake(true);
        // Both sides of one contact may be this platform's: destroy it once.
        bool seen = false;
        // Only earlier entries are searched. Pointers to contacts destroyed before are compared
        // here but never followed.
        for (size_t j = 0; j < i && !seen; ++j)
            seen = contacts[j].contact == entry.contact;
        if (canDestroy && !seen)
            world->GetContactManager().Destroy(entry.contact);
    }
    // The contacts still exist in this case, so the list must go back to match them.
    if (!canDestroy)
        m_Contacts = contacts;
    Effector2D::RefreshColliders();
}

template <class TransferFunction> void PlatformEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RotationalOffset, "m_RotationalOffset");
    transfer.Transfer(m_UseOneWay, "m_UseOneWay");
    transfer.Transfer(m_UseOneWayGrouping, "m_UseOneWayGrouping");
    transfer.Align();
    transfer.Transfer(m_SurfaceArc, "m_SurfaceArc");
    transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
    transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
    transfer.Align();
    transfer.Transfer(m_SideArc, "m_SideArc");
    if constexpr (requires { transfer.DidReadLastProperty(); })
    {
        // Names older data used.
        if (!transfer.DidReadLastProperty())
            transfer.Transfer(m_SideArc, "m_SideAngleVariance");
        // Stays a local so that m_UseOneWay and the side flags change only when the old name is
        // really found in the data.
        bool value = false;
        transfer.Transfer(value, "m_OneWay");
        if (transfer.DidReadLastProperty())
            m_UseOneWay = value;
        transfer.Transfer(value, "m_SideFriction");
        if (transfer.DidReadLastProperty())
            m_UseSideFriction = value;
        transfer.Transfer(value, "m_SideBounce");
        if (transfer.DidReadLastProperty())
            m_UseSideBounce = value;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(PlatformEffector2D)

// --- SurfaceEffector2D ---

SurfaceEffector2D::SurfaceEffector2D(MemoryLabel label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_Random(SeedZero()), m_Speed(1), m_SpeedVariation(0), m_ForceScale(0.1f),
      m_UseContactForce(false), m_UseFriction(true), m_UseBounce(true)
{
}

SurfaceEffector2D::~SurfaceEffector2D() = default;

void SurfaceEffector2D::Reset()
{
    Super::Reset();
    m_Speed = 1;
    m_SpeedVariation = 0;
    m_ForceScale = 0.1f;
    m_UseContactForce = false;
    m_UseFriction = true;
    m_UseBounce = true;
}

void SurfaceEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Speed = ClampSignedEffector(m_Speed);
    m_SpeedVariation = ClampSignedEffector(m_SpeedVariation);
    m_ForceScale = ClampEffector(m_ForceScale, 0, 1);
}

void SurfaceEffector2D::SetSpeed(float speed)
{
    m_Speed = ClampSignedEffector(speed);
}
void SurfaceEffector2D::SetSpeedVariation(float variation)
{
    m_SpeedVariation = ClampSignedEffector(variation);
}
void SurfaceEffector2D::SetForceScale(float scale)
{
    m_ForceScale = ClampEffector(scale, 0, 1);
}
void SurfaceEffector2D::SetUseFriction(bool value)
{
    m_UseFriction = value;
    // Existing contacts are updated in place. No contact is disabled by this effector, so there is
    // no need to rebuild them as the platform does.
    MixContacts();
}
void SurfaceEffector2D::SetUseBounce(bool value)
{
    m_UseBounce = value;
    MixContacts();
}

// Works out both values from the fixtures again, because switching an option back on has to
// restore what OnContactBegin set to zero.
void SurfaceEffector2D::MixContacts()
{
    for (EffectorContact2D& entry : m_Contacts)
    {
        b2Contact* contact = entry.contact;
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        contact->m_friction = m_UseFriction ? std::sqrt(a->GetFriction() * b->GetFriction()) : 0;
        contact->m_restitution = m_UseBounce ? std::max(a->GetRestitution(), b->GetRestitution()) : 0;
    }
}

// Only zeroes: with an option on, the contact keeps the value it already has.
void SurfaceEffector2D::OnContactBegin(EffectorContact2D& entry)
{
    if (!m_UseFriction)
        entry.contact->m_friction = 0;
    if (!m_UseBounce)
        entry.contact->m_restitution = 0;
}

// Works per contact and ignores the step length: each call closes a fixed share of the gap to the
// target speed.
void SurfaceEffector2D::Update(float)
{
    for (EffectorContact2D& entry : m_Contacts)
    {
        const float speed = m_Speed + m_SpeedVariation * m_Random.Draw();
        b2Body* body = entry.otherBody;
        if (body == nullptr || body->GetType() != b2_dynamicBody)
            continue;
        const b2Vec2 n = entry.Normal();
        // The normal turned clockwise. On a surface facing up, (0, 1) becomes (1, 0), so a
        // positive speed carries bodies to the right.
        const b2Vec2 tangent(n.y, -n.x);
        // The velocities are written directly below, which does not wake the body.
        if (!body->IsAwake())
            body->SetAwake(true);
        // The gap in speed along the surface times the mass and the force scale. At rest, with
        // speed 1 and scale 0.1, a body gains 0.1 in this call; a scale of 1 closes the whole gap
        // at once. A body faster than the target is slowed down.
        const float impulse = body->GetMass() * m_ForceScale * (speed - b2Dot(body->GetLinearVelocity(), tangent));
        const b2Vec2 push = impulse * tangent;
        // At the centre of mass the lever arm is zero, so the push adds no spin. Only the contact
        // point chosen below can turn the body.
        b2Vec2 point = body->GetWorldCenter();
        if (m_UseContactForce)
        {
            b2Fixture* a = entry.contact->GetFixtureA();
            b2Fixture* b = entry.contact->GetFixtureB();
            b2WorldManifold manifold;
            manifold.Initialize(entry.contact->GetManifold(), a->GetBody()->GetTransform(), a->GetShape()->m_radius,
                                b->GetBody()->GetTransform(), b->GetShape()->m_radius);
            // The first point stands for the whole contact, even if the manifold has two.
            point = manifold.points[0];
        }
        body->m_linearVelocity += body->m_invMass * push;
        body->m_angularVelocity += body->m_invI * b2Cross(point - body->GetWorldCenter(), push);
    }
}

template <class TransferFunction> void SurfaceEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
    transfer.Transfer(m_ForceScale, "m_ForceScale");
    transfer.Transfer(m_UseContactForce, "m_UseContactForce");
    transfer.Transfer(m_UseFriction, "m_UseFriction");
    transfer.Transfer(m_UseBounce, "m_UseBounce");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SurfaceEffector2D)
