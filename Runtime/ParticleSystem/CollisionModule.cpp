// The collision pass: planes or the physics world's colliders, with a voxel
// cache of earlier hits for the budgeted world qualities.
#include "Runtime/ParticleSystem/CollisionModule.h"

#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/SubModule.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IPhysics2D.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

namespace particle_collision_detail
{
// Just past the end of life at 100. Floats near 100 are about 0.0000076 apart, so the literal
// becomes the next float above 100 and still passes an age > 100 test.
constexpr float kDeadAge = 100.00001f;

// Normalises n robustly, scaling distance by the same factor (0 for an
// all-zero normal, which becomes up).
void NormalizePlane(Vector3f& n, float& distance)
{
    float inverse;
    n = NormalizeRobust(n, inverse);
    // Both parts scale together so that the plane stays put: (0, 2, 0) with distance -6 becomes
    // (0, 1, 0) with -3, still y = 3.
    distance *= inverse;
}

// The scale passed in already contains the half that turns a size into a radius: size 2 at
// radiusScale 1 gives 1. With 3D sizes the widest axis counts, as the particle is tested as one
// sphere.
float CollisionRadius(const ParticleBuffer& p, size_t i, float halfRadiusScale)
{
    float size = p.size[0][i];
    if (p.uses3DSize)
        size = std::max({size, p.size[1][i], p.size[2][i]});
    return size * halfRadiusScale;
}

Vector3f Read(const dynamic_array<float> (&array)[3], size_t i)
{
    return Vector3f(array[0][i], array[1][i], array[2][i]);
}

// The motion as collisions see it. The two parts are stored apart, so ApplyHits takes the animated
// one off again before it writes a velocity back.
Vector3f FullVelocity(const ParticleBuffer& p, size_t i)
{
    return Read(p.velocity, i) + Read(p.animatedVelocity, i);
}

void Store(float out[3], const Vector3f& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

Vector3f Load(const float in[3])
{
    return Vector3f(in[0], in[1], in[2]);
}

// The orthonormal rotation of m's 3x3 part (from its first two columns),
// for normals moved into the simulation space.
Matrix3x3f RotationOf(const Matrix4x4f& m)
{
    const Vector3f a0 = m.GetAxisX();
    const Vector3f a1 = m.GetAxisY();
    const float l0 = Magnitude(a0);
    const Vector3f b = a1 - a0 * Dot(a0, a1);
    const float lb = Magnitude(b);
    // If either column is too short to divide by, both keep these identity axes, so a matrix
    // scaled to zero gives the identity and not NaN.
    Vector3f c0(1, 0, 0), c1(0, 1, 0);
    if (l0 > 1e-30f && lb > 1e-30f)
    {
        c0 = a0 / l0;
        c1 = b / lb;
    }
    const Vector3f c2 = Cross(c0, c1);
    Matrix3x3f r;
    for (int row = 0; row < 3; ++row)
    {
        r.Get(row, 0) = c0[row];
        r.Get(row, 1) = c1[row];
        r.Get(row, 2) = c2[row];
    }
    return r;
}
} // namespace particle_collision_detail

// First stage of a step: makes the cache if needed and turns the plane objects into a table of
// world-space normals and distances on the context. PlanesToSimulationSpace then converts that
// table in place, CollidePlanes reads it and ReleasePlanes frees it, so the calls must keep this
// order.
void CollisionModule::PrepareUpdate(ParticleSystemUpdateContext& context)
{
    using namespace particle_collision_detail;
    // Kept between steps, since its use lies in remembered hits. CollideWorld and ApplyHits repeat
    // this test of type and quality, so a cache left over from other settings is ignored.
    if (m_Cache == nullptr && type == kWorld && quality > 0)
        m_Cache = std::make_unique<CollisionCache>();
    if (type != kPlanes)
        return;
    // Resolved before allocating, so that the table is sized to the planes found. Empty slots and
    // other object types are skipped, which closes gaps: slots 0 and 2 become entries 0 and 1.
    Transform* resolved[kMaxPlanes];
    size_t count = 0;
    for (int i = 0; i < kMaxPlanes; ++i)
    {
        Object* object = FindObjectFromInstanceID(planes[i].GetInstanceID());
        if (object != nullptr && object->Is<Transform>())
            resolved[count++] = static_cast<Transform*>(object);
    }
    // The context's table fields stay as they came in, here and when the allocation fails;
    // CollidePlanes then needs their count to be 0 already.
    if (count == 0)
        return;
    void* block = AllocateWithLabel(sizeof(CollisionPlane) * count, 16, kMemTempJobAlloc);
    if (block == nullptr)
        return;
    CollisionPlane* table = static_cast<CollisionPlane*>(block);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f p = resolved[i]->GetPosition();
        // The plane passes through the transform's position and faces its local up axis; scale
        // plays no part. Facing up at height 3, distance is -3, so a point at height 5 gets 5 - 3
        // = 2, positive on the side the normal faces.
        Vector3f n = RotateVectorByQuat(resolved[i]->GetRotation(), Vector3f(0, 1, 0));
        float distance = -Dot(n, p);
        NormalizePlane(n, distance);
        Store(table[i].normal, n);
        table[i].distance = distance;
        table[i].instanceID = resolved[i]->GetInstanceID();
    }
    // The context holds the block from here on, and ReleasePlanes has to free it under the same
    // memory label.
    context.collisionData = table;
    context.collisionDataCount = count;
}

// Run it once per PrepareUpdate: it overwrites the table, so a second call would transform planes
// that have already been moved.
void CollisionModule::PlanesToSimulationSpace(ParticleSystemUpdateContext& context) const
{
    using namespace particle_collision_detail;
    if (type != kPlanes || context.settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld)
        return;
    const Matrix4x4f& m = context.state->worldToSimulation;
    CollisionPlane* table = static_cast<CollisionPlane*>(context.collisionData);
    for (size_t i = 0; i < context.collisionDataCount; ++i)
    {
        const Vector3f n = Load(table[i].normal);
        Vector3f moved = m.MultiplyVector3(n);
        // n * -distance is a point on the plane because n has unit length. Moving it brings in the
        // translation, which the normal ignores: for y = 3 and a shift of -1 in y, (0, 3, 0)
        // becomes (0, 2, 0) and distance becomes -2.
        const Vector3f point = m.MultiplyPoint3(n * -table[i].distance);
        const float length = Magnitude(moved);
        moved = length > 0.00001f ? moved / length : Vector3f(0, 0, 1);
        float distance = -Dot(point, moved);
        NormalizePlane(moved, distance);
        Store(table[i].normal, moved);
        table[i].distance = distance;
    }
}

void CollisionModule::ReleasePlanes(ParticleSystemUpdateContext& context)
{
    if (context.collisionData != nullptr)
        FreeWithLabel(context.collisionData, kMemTempJobAlloc);
    // Cleared so that a second call does not free the block twice and no later pass reads it.
    context.collisionData = nullptr;
    context.collisionDataCount = 0;
}

// Finding and applying are separate passes. The finders only list hits, so each test sees
// positions from before the bounces. Collisions use deltaTime[0] for all particles.
void CollisionModule::Update(ParticleSystemUpdateContext& context, ParticleBuffer& particles, size_t fromIndex,
                             const float deltaTime[4])
{
    const size_t count = particles.GetCount();
    if (fromIndex >= count)
        return;
    // Set ahead of the return for no hits, so the buffer's flag follows the module even in a step
    // without collisions. ApplyHits reads it from the buffer.
    particles.SetSendCollisionEvents(collisionMessages);
    dynamic_array<ParticleCollision> hits(kMemTempAlloc);
    hits.reserve(std::min<size_t>(count, 32));
    // The world path needs a physics backend, 3D for collisionMode 0 and 2D otherwise. Without one
    // there are no hits, and the budget and cursor in the state stay untouched.
    if (type == kPlanes)
        CollidePlanes(context, particles, fromIndex, hits);
    else if ((collisionMode == 0 ? GetPhysicsRaycast() != nullptr : GetPhysics2DModule() != nullptr))
        CollideWorld(context, particles, fromIndex, deltaTime, hits);
    if (hits.empty())
        return;
    ApplyHits(context, particles, hits, deltaTime[0]);
    // Groups the events by receiver. std::sort is not stable, so events of one receiver may change
    // their order among themselves.
    if (particles.sendCollisionEvents)
        std::sort(particles.collisionEvents.begin(), particles.collisionEvents.end(),
                  [](const ParticleCollisionRecord& a, const ParticleCollisionRecord& b)
                  { return a.receiverInstanceID < b.receiverInstanceID; });
}

// Tests where a particle is now, not the path it took: its centre must be within its radius of the
// plane, or behind it. The first plane in table order to give a hit wins, even if another is
// crossed more deeply, so a particle gets at most one.
void CollisionModule::CollidePlanes(const ParticleSystemUpdateContext& context, const ParticleBuffer& particles,
                                    size_t fromIndex, dynamic_array<ParticleCollision>& hits) const
{
    using namespace particle_collision_detail;
    const CollisionPlane* table = static_cast<const CollisionPlane*>(context.collisionData);
    const size_t count = particles.GetCount();
    const float halfScale = radiusScale * 0.5f;
    for (size_t i = fromIndex; i < count; ++i)
    {
        const float radius = CollisionRadius(particles, i, halfScale);
        const Vector3f position = Read(particles.position, i);
        const Vector3f v = FullVelocity(particles, i);
        for (size_t k = 0; k < context.collisionDataCount; ++k)
        {
            const Vector3f n = Load(table[k].normal);
            const float s = Dot(n, position) + table[k].distance;
            if (s > radius)
                continue;
            const float vn = Dot(n, v);
            // Motion along the plane, or none, has no time of contact and would divide by zero.
            if (vn == 0.0f)
                continue;
            ParticleCollision hit;
            hit.particleIndex = int(i);
            Store(hit.start, position);
            Store(hit.direction, v);
            Store(hit.normal, n);
            // Slides the centre along its velocity to where the sphere just touches. For the plane
            // y = 0, radius 0.5, height 0.3 and velocity -2, the time is -(0.3 - 0.5) / -2 = -0.1,
            // giving height 0.5. The stored position is thus the centre at contact, not a point on
            // the plane.
            Store(hit.position, position + v * (-(s - radius) / vn));
            hit.colliderInstanceID = hit.bodyInstanceID = table[k].instanceID;
            hits.push_back(hit);
            break;
        }
    }
}

// Without a cache, all particles from fromIndex on are queried. With one, only a window the size
// of the budget is; its hits go into the cache, and the particles on either side of the window are
// looked up there.
void CollisionModule::CollideWorld(ParticleSystemUpdateContext& context, const ParticleBuffer& particles,
                                   size_t fromIndex, const float deltaTime[4], dynamic_array<ParticleCollision>& hits)
{
    using namespace particle_collision_detail;
    ParticleSystemState& state = *context.state;
    const size_t count = particles.GetCount();
    CollisionCache* cache = type == kWorld && quality > 0 ? m_Cache.get() : nullptr;
    const SInt64 budget = std::max<SInt64>(state.raycastBudgetThisStep, 0);
    // Resumes where the last window ended. With 100 particles and a budget of 30, windows start at
    // 0, 30, 60 and 90; the last is cut to 10, the cursor becomes 120, and the next step starts at
    // fromIndex again.
    const size_t start =
        state.nextCollisionIndex < count ? std::max<size_t>(size_t(state.nextCollisionIndex), fromIndex) : fromIndex;
    size_t begin = fromIndex, end = count;
    if (cache != nullptr)
    {
        begin = start;
        end = size_t(std::min<UInt64>(count, UInt64(begin) + UInt64(budget)));
    }
    state.nextCollisionIndex = UInt64(start) + UInt64(budget);
    const SInt64 used = SInt64(end - begin);
    // The rest is rounded up to whole groups of four: 30 less 9 leaves 21, stored as 24. Uncached
    // queries can use more than the budget, which then becomes 0 and not negative.
    state.raycastBudgetThisStep = budget > used ? (budget - used + 3) / 4 * 4 : 0;

    const bool worldSpace = context.settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    const float dt = deltaTime[0];
    // Four voxels for any positive voxel size. Cached queries reach this fixed distance from the
    // previous position whatever the step's travel, so a hit may lie ahead of the particle;
    // ApplyHits decides whether it is crossed yet.
    const float probe = std::max(CacheVoxelSize(), 4.0f * CacheVoxelSize());
    const float halfScale = radiusScale * 0.5f;
    if (begin < end)
    {
        const size_t groups = (end - begin + 3) / 4;
        dynamic_array<ParticleSegments4> blocks(kMemTempAlloc);
        if (!blocks.resize_uninitialized(groups))
        {
            // The cursor and budget have already moved on, so this window goes untested for the
            // step and the cache is not consulted either.
            context.ReportScratchFailure("collision");
            return;
        }
        for (size_t g = 0; g < groups; ++g)
        {
            ParticleSegments4& block = blocks[g];
            for (int k = 0; k < 4; ++k)
            {
                size_t i = begin + 4 * g + size_t(k);
                const bool inside = i < end;
                // Spare lanes of the last group copy its first particle, so that they hold valid
                // numbers, and carry the index end. In a window from 90 to 100, the third group
                // holds 98 and 99, then 98 twice more under index 100.
                if (!inside)
                    i = begin + 4 * g;
                const Vector3f position = Read(particles.position, i);
                Vector3f from = position - FullVelocity(particles, i) * dt;
                Vector3f to = position;
                if (cache != nullptr)
                {
                    const Vector3f d = position - from;
                    const float sq = Dot(d, d);
                    const Vector3f u = sq > 0.00001f ? d / std::sqrt(sq) : Vector3f(0, 0, 0);
                    to = from + u * probe;
                }
                if (!worldSpace)
                {
                    from = state.simulationToWorld.MultiplyPoint3(from);
                    to = state.simulationToWorld.MultiplyPoint3(to);
                }
                block.index[k] = inside ? int(i) : int(end);
                block.startX[k] = from.x;
                block.startY[k] = from.y;
                block.startZ[k] = from.z;
                block.endX[k] = to.x;
                block.endY[k] = to.y;
                block.endZ[k] = to.z;
                block.radius[k] = CollisionRadius(particles, i, halfScale);
            }
        }
        const size_t firstNew = hits.size();
        if (collisionMode == 0)
        {
            // With quality above 0, dynamic colliders are left out whatever collidesWithDynamic
            // says; such hits go into the cache and are used again in later steps, when a moving
            // body may be elsewhere.
            if (IRaycast* raycast = GetPhysicsRaycast())
                raycast->SweepParticles(blocks.data(), int(end), hits, int(collidesWith), 0, maxCollisionShapes,
                                        quality > 0 ? false : collidesWithDynamic, interiorCollisions);
        }
        else if (IPhysics2D* physics2D = GetPhysics2DModule())
            physics2D->IntersectParticles(blocks.data(), int(end), hits, int(collidesWith), maxCollisionShapes);
        // A query must not name particles outside the range it was given.
        size_t kept = firstNew;
        // Hits from the spare lanes are dropped here too, as their index equals end. kept never
        // runs ahead of h, so the list is packed in place.
        for (size_t h = firstNew; h < hits.size(); ++h)
            if (hits[h].particleIndex >= int(begin) && hits[h].particleIndex < int(end))
                hits[kept++] = hits[h];
        hits.resize_uninitialized(kept);
        if (!worldSpace)
        {
            const Matrix4x4f& m = state.worldToSimulation;
            const Matrix3x3f r = RotationOf(m);
            // Only position and normal go back to simulation space. start and direction stay as
            // the query gave them, because they are the key for the cache insert below.
            for (size_t h = firstNew; h < hits.size(); ++h)
            {
                Store(hits[h].position, m.MultiplyPoint3(Load(hits[h].position)));
                Store(hits[h].normal, r.MultiplyVector3(Load(hits[h].normal)));
            }
        }
        if (cache != nullptr)
        {
            for (size_t h = firstNew; h < hits.size(); ++h)
            {
                // A full cache is dropped whole, which bounds its size. The local pointer must
                // follow m_Cache, or the insert would use the destroyed object.
                if (cache->GetSize() >= kMaxCachedHits)
                    m_Cache = std::make_unique<CollisionCache>(), cache = m_Cache.get();
                cache->Insert(hits[h].start, hits[h].direction, hits[h].normal, hits[h].position,
                              hits[h].colliderInstanceID, hits[h].bodyInstanceID, CacheVoxelSize());
            }
        }
    }
    // Comes after the inserts, so hits found in this step can already serve other particles. A
    // window of 30 to 60 out of 100 leaves 0 to 30 and 60 to 100 to the cache.
    if (cache != nullptr)
    {
        if (begin != fromIndex)
            CollideFromCache(state, worldSpace, particles, fromIndex, begin, dt, hits);
        if (end != count)
            CollideFromCache(state, worldSpace, particles, end, count, dt, hits);
    }
}

void CollisionModule::CollideFromCache(const ParticleSystemState& state, bool worldSpace,
                                       const ParticleBuffer& particles, size_t from, size_t to, float deltaTime,
                                       dynamic_array<ParticleCollision>& hits) const
{
    using namespace particle_collision_detail;
    if (m_Cache == nullptr)
        return;
    for (size_t i = from; i < to; ++i)
    {
        Vector3f position = Read(particles.position, i);
        Vector3f start = position - FullVelocity(particles, i) * deltaTime;
        if (!worldSpace)
        {
            start = state.simulationToWorld.MultiplyPoint3(start);
            position = state.simulationToWorld.MultiplyPoint3(position);
        }
        float p[3], d[3];
        Store(p, start);
        Store(d, position - start);
        ParticleCollision hit;
        // The lookup uses world-space start and travel, but the normal and position come back as
        // CollideWorld stored them, in simulation space, and need no conversion. The entry is only
        // a candidate until ApplyHits has checked the crossing.
        if (!m_Cache->Find(p, d, hit.normal, hit.position, hit.colliderInstanceID, hit.bodyInstanceID,
                           CacheVoxelSize()))
            continue;
        hit.particleIndex = int(i);
        Store(hit.start, start);
        Store(hit.direction, position - start);
        hits.push_back(hit);
    }
}

// Works in two passes: random factors for all hits, then the bounces. If the scratch block cannot
// be had, the hits are dropped and the particles keep their state.
void CollisionModule::ApplyHits(ParticleSystemUpdateContext& context, ParticleBuffer& particles,
                                const dynamic_array<ParticleCollision>& hits, float deltaTime)
{
    using namespace particle_collision_detail;
    const size_t hitCount = hits.size();
    // Curves are evaluated in fours, so 5 hits take 8 slots, and the three arrays start at 0, 8
    // and 16 of one block.
    const size_t padded = (hitCount + 3) & ~size_t(3);
    dynamic_array<float> factors(kMemTempAlloc);
    if (!factors.resize_uninitialized(padded * 3))
    {
        context.ReportScratchFailure("collision");
        return;
    }
    float* bounceFactor = factors.data();
    float* lifetimeLoss = bounceFactor + padded;
    float* dampenFactor = lifetimeLoss + padded;
    // The curves are evaluated at time 0, not at the particle's age.
    const float zero[4] = {0, 0, 0, 0};
    for (size_t g = 0; g < padded; g += 4)
    {
        float r[3][4];
        for (int draw = 0; draw < 3; ++draw)
        {
            UInt32 words[4];
            m_Random.Get4(words);
            // The low 23 bits times 2^-23 give a value from 0 up to, but not including, 1. Each
            // factor has its own draw, so they vary independently.
            for (int k = 0; k < 4; ++k)
                r[draw][k] = float(words[k] & 0x7FFFFFu) * 1.1920930e-7f;
        }
        float value[4];
        bounce.Evaluate4(zero, r[0], value);
        // Kept as 1 - bounce because this share of the normal part is subtracted later: bounce 1
        // removes nothing, bounce 0 removes all of it and the particle slides along the surface.
        for (int k = 0; k < 4; ++k)
            bounceFactor[g + k] = 1.0f - value[k];
        energyLossOnCollision.Evaluate4(zero, r[1], value);
        for (int k = 0; k < 4; ++k)
            lifetimeLoss[g + k] = value[k];
        dampen.Evaluate4(zero, r[2], value);
        for (int k = 0; k < 4; ++k)
            dampenFactor[g + k] = 1.0f - value[k];
    }

    const bool cached = type == kWorld && quality > 0 && m_Cache != nullptr;
    const bool worldSpace = context.settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    const Matrix4x4f& toWorld = context.state->simulationToWorld;
    const float minKill2 = minKillSpeed * minKillSpeed, maxKill2 = maxKillSpeed * maxKillSpeed;
    const size_t count = particles.GetCount();
    // h also selects the factors. If the list names a particle twice, the second bounce starts
    // from the state the first one left.
    for (size_t h = hitCount; h-- > 0;)
    {
        const ParticleCollision& hit = hits[h];
        if (hit.particleIndex < 0 || size_t(hit.particleIndex) >= count)
            continue;
        const size_t i = size_t(hit.particleIndex);
        const Vector3f pos = Read(particles.position, i);
        const Vector3f a = Read(particles.animatedVelocity, i);
        const Vector3f v = Read(particles.velocity, i) + a;
        const Vector3f n = Load(hit.normal);
        Vector3f point = Load(hit.position);
        if (cached)
        {
            // The cached surface is crossed within this step, or not hit.
            const Vector3f travel = v * deltaTime;
            const Vector3f previous = pos - travel;
            const float e = Dot(n, travel);
            // e is the travel along the normal. Moving away from the surface or along it is no
            // hit, and a tiny e would blow up the division.
            if (e >= 0.0f || std::fabs(e) < 1.1920929e-7f)
                continue;
            // Share of the step's travel at which the surface is reached. From height 1 with
            // travel -4 towards y = 0, f is -(1 - 0) / -4 = 0.25; with travel -0.5 it is 2, so not
            // reached yet. The cached point only places the plane and is replaced by this
            // particle's own crossing.
            const float f = -(Dot(n, previous) - Dot(n, point)) / e;
            if (f < 0.0f || f > 1.0f)
                continue;
            point = previous + travel * f;
        }
        float& age = particles.agePercent[i];
        // The loss is a share of the whole lifetime: 0.25 adds 25 to an age that ends at 100.
        age += lifetimeLoss[h] * 100.0f;
        const float speed2 = Dot(v, v);
        // Uses the speed before the bounce, squared to save a root. A killed particle is not
        // skipped: it is still moved and can still trigger sub-emitters and events.
        if (age > 100.0f || speed2 < minKill2 || speed2 > maxKill2)
            age = kDeadAge;
        const Vector3f d = pos - point;
        // Mirrors the part of the path beyond the contact point. With the normal up and the
        // particle 0.2 below, dampen 0 gives 0.2 above, and bounce 0.5 then takes half of that
        // off, leaving 0.1.
        const Vector3f reflected = (d - n * (2.0f * Dot(d, n))) * dampenFactor[h];
        const Vector3f newPosition = point + reflected - n * (bounceFactor[h] * Dot(n, reflected));
        // The same for the velocity: (1, -4, 0) with dampen 0.1 becomes (0.9, 3.6, 0), and bounce
        // 0.5 makes it (0.9, 1.8, 0). The animated part comes off last because it is stored apart.
        const Vector3f w = (v - n * (2.0f * Dot(v, n))) * dampenFactor[h];
        const Vector3f newVelocity = w - n * (bounceFactor[h] * Dot(n, w)) - a;
        for (int axis = 0; axis < 3; ++axis)
        {
            particles.position[axis][i] = newPosition[axis];
            particles.velocity[axis][i] = newVelocity[axis];
        }
        // The children start from the bounced particle.
        if (context.collisionTargetCount > 0)
            SubModule::EmitEvent(context, particles, SubEmitterData::kCollision, i);
        // Events are in world space whatever the simulation uses, and carry the velocity from
        // before the bounce. Hits with a collider ID of 0 report nothing.
        if (particles.sendCollisionEvents && hit.colliderInstanceID != 0)
        {
            ParticleCollisionRecord event;
            Store(event.intersection, worldSpace ? point : toWorld.MultiplyPoint3(point));
            Store(event.normal, worldSpace ? n : toWorld.MultiplyVector3(n));
            Store(event.velocity, worldSpace ? v : toWorld.MultiplyVector3(v));
            event.colliderInstanceID = hit.colliderInstanceID;
            // The body, not the collider, is the receiver, and Update sorts by this ID.
            event.receiverInstanceID = hit.bodyInstanceID;
            particles.collisionEvents.push_back(event);
        }
    }
}

namespace collision_module_properties
{
// The strings are the property names and need not match the members: m_Dampen.scalar reaches
// m.dampen.
const ParticleModulePropertyBindings<CollisionModule>::Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.m_Dampen.scalar", kCurveScalar, m.dampen),
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.m_Bounce.scalar", kCurveScalar, m.bounce),
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.m_EnergyLossOnCollision.scalar", kCurveScalar,
                             m.energyLossOnCollision),
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.minKillSpeed", kFloat, m.minKillSpeed),
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.maxKillSpeed", kFloat, m.maxKillSpeed),
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.collidesWithDynamic", kBool, m.collidesWithDynamic),
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.interiorCollisions", kBool, m.interiorCollisions),
    PARTICLE_MODULE_PROPERTY(CollisionModule, "CollisionModule.radiusScale", kFloat, m.radiusScale),
};
} // namespace collision_module_properties

CollisionModulePropertyBindings::CollisionModulePropertyBindings()
    : ParticleModulePropertyBindings<CollisionModule>(collision_module_properties::kProperties)
{
}
