/*
 * Keeps particles outside or inside a sphere or capsule that follows a transform. The chain stores
 * the result of GetWorldShape once a frame, and Collide then corrects each particle against that
 * stored shape in every step. Collide picks sphere or capsule from the shape and push-out or
 * keep-in from bound, and the helpers change the position in place.
 */
#include "game/Motion/SpringBoneCollider.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"

using DazazEngine::Vector3;

void SpringBoneCollider::PushOutSphere(Vector3& p, float pr, Vector3 c, float r)
{
    const float reach = r + pr;
    const Vector3 d = p - c;
    const float q = d.Vector3LengthSquared();
    // A particle exactly at the centre has no direction to leave by and stays put. With r = 1 and
    // pr = 0.5, one at distance 1 is moved out to 1.5.
    if (q > 0.0f && q < reach * reach)
        p = c + d * (reach / std::sqrt(q));
}

void SpringBoneCollider::KeepInSphere(Vector3& p, float pr, Vector3 c, float r)
{
    // The particle's own radius is taken off, so its whole sphere stays inside and not just its
    // centre.
    const float reach = r - pr;
    const Vector3 d = p - c;
    const float q = d.Vector3LengthSquared();
    if (q > reach * reach)
        p = c + d * (reach / std::sqrt(q));
}

namespace
{
// The three regions of a capsule: beyond either end sphere, or along the
// axis, where moves is told whether and how far to move.
template <typename Moves> void Capsule(Vector3& p, float reach, Vector3 c0, Vector3 c1, Moves moves)
{
    const Vector3 axis = c1 - c0;
    Vector3 d = p - c0;
    // Left unnormalised, t runs from 0 at c0 to the squared axis length at c1, which spares a
    // square root. If both ends coincide t is 0, and the first branch treats the shape as a
    // sphere.
    const float t = Vector3::Vector3Dot(d, axis);
    if (t <= 0.0f)
    {
        const float q = d.Vector3LengthSquared();
        if (moves(q, reach))
            p = c0 + d * (reach / std::sqrt(q));
        return;
    }
    const float l = axis.Vector3LengthSquared();
    if (t >= l)
    {
        d = p - c1;
        const float q = d.Vector3LengthSquared();
        if (moves(q, reach))
            p = c1 + d * (reach / std::sqrt(q));
        return;
    }
    if (l > 0.0f)
    {
        // Removes the part along the axis. For an axis of (2, 0, 0) and d = (1, 1, 0), t / l is 2
        // / 4 and d becomes (0, 1, 0); a reach of 1.5 then moves p outwards by 0.5.
        d = d - axis * (t / l);
        const float q = d.Vector3LengthSquared();
        if (moves(q, reach))
        {
            const float len = std::sqrt(q);
            p = p + d * ((reach - len) / len);
        }
    }
}
} // namespace

void SpringBoneCollider::PushOutCapsule(Vector3& p, float pr, Vector3 c0, Vector3 c1, float r)
{
    // The test for q above 0 leaves out points on the axis, which would otherwise divide by zero.
    Capsule(p, r + pr, c0, c1, [](float q, float reach) { return q > 0.0f && q < reach * reach; });
}

void SpringBoneCollider::KeepInCapsule(Vector3& p, float pr, Vector3 c0, Vector3 c1, float r)
{
    Capsule(p, r - pr, c0, c1, [](float q, float reach) { return q > reach * reach; });
}

SpringBoneCollider::WorldShape SpringBoneCollider::GetWorldShape()
{
    DazazEngine::Transform* t = get_transform();
    WorldShape shape;
    shape.radius = radius * std::fabs(t->TransformGetLossyScale().x);
    // Half the distance between the end spheres' centres, as height includes both caps: a height
    // of 4 and a radius of 0.5 put them 1.5 either side of the centre. At 0 or below the caps meet
    // and a sphere is enough.
    const float h = height * 0.5f - radius;
    if (h <= 0.0f)
    {
        shape.c0 = shape.c1 = t->TransformTransformPoint(center);
        return shape;
    }
    Vector3 c0 = center, c1 = center;
    // Only the three axes stretch the shape; another direction leaves both
    // ends at the centre, which collides as a sphere.
    if (direction >= 0 && direction <= 2)
    {
        float* a0 = direction == 0 ? &c0.x : direction == 1 ? &c0.y : &c0.z;
        float* a1 = direction == 0 ? &c1.x : direction == 1 ? &c1.y : &c1.z;
        *a0 -= h;
        *a1 += h;
    }
    shape.c0 = t->TransformTransformPoint(c0);
    shape.c1 = t->TransformTransformPoint(c1);
    shape.capsule = true;
    return shape;
}

// Reads the shape passed in and not the transform, so it can run for each particle and step
// without asking the engine again. Any bound other than kOutside keeps the particle in.
void SpringBoneCollider::Collide(const WorldShape& shape, Vector3& position, float particleRadius) const
{
    if (!shape.capsule)
    {
        if (bound == kOutside)
            PushOutSphere(position, particleRadius, shape.c0, shape.radius);
        else
            KeepInSphere(position, particleRadius, shape.c0, shape.radius);
    }
    else if (bound == kOutside)
        PushOutCapsule(position, particleRadius, shape.c0, shape.c1, shape.radius);
    else
        KeepInCapsule(position, particleRadius, shape.c0, shape.c1, shape.radius);
}

void SpringBoneCollider::OnValidate()
{
    radius = std::max(radius, 0.0f);
    height = std::max(height, 0.0f);
}

void SpringBoneCollider::DefineClass(ro2ded::ClassBuilder<SpringBoneCollider>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SpringBoneCollider")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("center", &SpringBoneCollider::center)
        .Field("radius", &SpringBoneCollider::radius)
        .Field("height", &SpringBoneCollider::height)
        .Field("direction", &SpringBoneCollider::direction)
        .Field("bound", &SpringBoneCollider::bound)
        .Method("OnValidate", &SpringBoneCollider::OnValidate)
        .Method("Reflect", &SpringBoneCollider::Reflect);
}
