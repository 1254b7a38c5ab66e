/*
 * Simulates cloth as particles joined by distance constraints. A fabric is built once from a
 * triangle mesh and holds the constraints with their rest lengths; a cloth points to it and keeps
 * current and previous particle positions in its own local space. No velocity is stored: it is the
 * difference of the two positions. A simulation call splits its time into iterations, each of
 * which advances the particles, solves stretching and bending, and then applies the limits and
 * collisions per particle. Locking the particle data suspends simulation until it is unlocked.
 */
#include "platform/physics/PxCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace physx
{
namespace PxClothDetail
{
PxReal Distance(const PxVec3& a, const PxVec3& b)
{
    return (a - b).magnitude();
}

// Pushes p out of the sphere (c, r).
void PushOut(PxVec3& p, const PxVec3& c, PxReal r)
{
    // Points on or outside the surface stay put. One at the centre has no direction to leave by
    // and goes straight up along local Y.
    const PxVec3 d = p - c;
    const PxReal length = d.magnitude();
    if (length >= r)
        return;
    p = length > 1e-12f ? c + d * (r / length) : c + PxVec3(0, r, 0);
}
} // namespace PxClothDetail

// Only two phases carry constraints: the vertical one holds all triangle edges, whatever their
// direction. The others yield a shared empty list, so the returned reference is valid for any
// type.
const std::vector<PxClothFabric::Constraint>& PxClothFabric::getPhase(PxClothFabricPhaseType::Enum type) const
{
    switch (type)
    {
    case PxClothFabricPhaseType::eVERTICAL:
        return m_Stretch;
    case PxClothFabricPhaseType::eBENDING:
        return m_Bending;
    default:
        return m_Empty;
    }
}

void PxClothFabric::release()
{
    // Cloths keep a plain pointer to their fabric and read it when simulating, so it must outlive
    // them.
    delete this;
}

PxClothFabric* PxClothFabricCreate(PxPhysics*, const PxClothMeshDesc& desc, const PxVec3&, bool)
{
    // Zero triangles are accepted and give particles without constraints. Indices are 16 bits
    // wide, hence the minimum stride of three of them.
    if (desc.points == nullptr || desc.pointCount == 0 || desc.pointStride < sizeof(PxVec3) ||
        (desc.triangleCount > 0 && (desc.triangles == nullptr || desc.triangleStride < 3 * sizeof(PxU16))))
        return nullptr;
    auto point = [&](PxU32 i)
    {
        PxVec3 p;
        // Copying bytes allows any stride from the size of a vector up, even one that leaves the
        // points unaligned.
        std::memcpy(&p, static_cast<const char*>(desc.points) + static_cast<size_t>(i) * desc.pointStride, sizeof(p));
        return p;
    };
    std::vector<PxU16> indices(static_cast<size_t>(desc.triangleCount) * 3);
    for (PxU32 t = 0; t < desc.triangleCount; ++t)
    {
        std::memcpy(&indices[t * 3],
                    static_cast<const char*>(desc.triangles) + static_cast<size_t>(t) * desc.triangleStride,
                    3 * sizeof(PxU16));
        // Indices are checked before the fabric is allocated, so this early return has nothing to
        // free, and the lookups below stay within the points.
        for (int k = 0; k < 3; ++k)
            if (indices[t * 3 + k] >= desc.pointCount)
                return nullptr;
    }
    PxClothFabric* fabric = new PxClothFabric();
    fabric->m_NbParticles = desc.pointCount;
    // Each edge once; an edge shared by two triangles also joins their far
    // corners for bending.
    std::map<std::pair<PxU32, PxU32>, PxU32> edgeOpposite;
    // Triangles (0, 1, 2) and (2, 1, 3) give five stretch constraints, and their shared edge 1-2
    // gives one bending constraint between 0 and 3.
    for (PxU32 t = 0; t < desc.triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
        {
            PxU32 a = indices[t * 3 + k], b = indices[t * 3 + (k + 1) % 3], c = indices[t * 3 + (k + 2) % 3];
            // Neighbouring triangles usually run along a shared edge in opposite directions;
            // ordering the ends gives both the same key.
            if (a > b)
                std::swap(a, b);
            // The map keeps the far corner of the first triangle on an edge. Any further triangle
            // is joined to that corner, and a repeated one with the same corner adds nothing.
            auto found = edgeOpposite.find({a, b});
            if (found == edgeOpposite.end())
            {
                edgeOpposite.emplace(std::make_pair(a, b), c);
                // The distance in the mesh becomes the rest length, so the mesh as given is the
                // cloth's relaxed shape.
                fabric->m_Stretch.push_back({a, b, PxClothDetail::Distance(point(a), point(b))});
            }
            else if (found->second != c)
                fabric->m_Bending.push_back(
                    {found->second, c, PxClothDetail::Distance(point(found->second), point(c))});
        }
    return fabric;
}

void PxClothParticleData::unlock()
{
    // Ends the hold taken by lockParticleData; from here on simulate works again.
    if (m_Cloth != nullptr)
        m_Cloth->m_Locked = false;
}

// Reads as many particles as the fabric has, so the array must be at least that long. The previous
// positions start as a copy of the current ones, which means the cloth begins at rest.
PxCloth::PxCloth(const PxTransform& pose, PxClothFabric& fabric, const PxClothParticle* particles, PxU8 flags)
    : m_Pose(pose), m_Fabric(&fabric), m_Particles(particles, particles + fabric.getNbParticles()),
      m_Previous(m_Particles), m_Flags(flags)
{
    // The lock object is a member, and needs this link to clear the cloth's flag on unlock.
    m_Lock.m_Cloth = this;
}

PxCloth* PxCloth::create(const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles,
                         PxU8 flags)
{
    if (particles == nullptr || fabric.getNbParticles() == 0)
        return nullptr;
    return new PxCloth(globalPose, fabric, particles, flags);
}

void PxCloth::release()
{
    // The cloth has to leave its scene before it is deleted, or the scene would be left with a
    // dangling pointer.
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this, false);
    delete this;
}

// One lock at a time: a second call returns null until the first is undone. The result points
// straight into the cloth's own arrays, so writes take effect without a copy back, and the caller
// must not free it.
PxClothParticleData* PxCloth::lockParticleData()
{
    if (m_Locked)
        return nullptr;
    m_Locked = true;
    m_Lock.particles = m_Particles.data();
    m_Lock.previousParticles = m_Previous.data();
    return &m_Lock;
}

void PxCloth::setParticles(const PxClothParticle* current, const PxClothParticle* previous)
{
    // Either array may be null and is then left alone. Setting only the current positions also
    // changes the implied velocity; passing the same array twice stops the cloth.
    if (current != nullptr)
        std::copy(current, current + m_Particles.size(), m_Particles.begin());
    if (previous != nullptr)
        std::copy(previous, previous + m_Previous.size(), m_Previous.begin());
}

void PxCloth::setMotionConstraints(const PxClothParticleMotionConstraint* constraints)
{
    // Null removes the constraints. Otherwise one entry per particle is copied, the count that
    // simulate requires before it applies them.
    if (constraints == nullptr)
        m_Motion.clear();
    else
        m_Motion.assign(constraints, constraints + m_Particles.size());
}

bool PxCloth::getMotionConstraints(PxClothParticleMotionConstraint* constraints) const
{
    // On false the caller's buffer is untouched; on true it receives one entry per particle.
    if (m_Motion.empty() || constraints == nullptr)
        return false;
    std::copy(m_Motion.begin(), m_Motion.end(), constraints);
    return true;
}

void PxCloth::setSeparationConstraints(const PxClothParticleSeparationConstraint* constraints)
{
    if (constraints == nullptr)
        m_Separation.clear();
    else
        m_Separation.assign(constraints, constraints + m_Particles.size());
}

void PxCloth::setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count)
{
    // A null array counts as empty. Capsules name spheres by index, so those that remain take on
    // the new spheres: going from four to two keeps capsule 0-1 and drops 1-3.
    m_Spheres.assign(spheres, spheres + (spheres != nullptr ? count : 0));
    // Capsules naming spheres that are gone are dropped with them.
    m_Capsules.erase(std::remove_if(m_Capsules.begin(), m_Capsules.end(),
                                    [&](const std::pair<PxU32, PxU32>& c)
                                    { return c.first >= m_Spheres.size() || c.second >= m_Spheres.size(); }),
                     m_Capsules.end());
}

bool PxCloth::addCollisionCapsule(PxU32 first, PxU32 second)
{
    // The spheres must be set before the capsules that join them.
    if (first >= m_Spheres.size() || second >= m_Spheres.size())
        return false;
    m_Capsules.emplace_back(first, second);
    return true;
}

void PxCloth::setStretchConfig(PxClothFabricPhaseType::Enum type, const PxClothStretchConfig& config)
{
    // The type is used as an array index, so values outside the range are ignored here and
    // answered with a default configuration by the getter.
    if (type > PxClothFabricPhaseType::eINVALID && type <= PxClothFabricPhaseType::eSHEARING)
        m_StretchConfigs[type] = config;
}

PxClothStretchConfig PxCloth::getStretchConfig(PxClothFabricPhaseType::Enum type) const
{
    if (type > PxClothFabricPhaseType::eINVALID && type <= PxClothFabricPhaseType::eSHEARING)
        return m_StretchConfigs[type];
    return PxClothStretchConfig();
}

void PxCloth::setVirtualParticles(PxU32 count, const PxU32* indices, PxU32, const PxVec3*)
{
    m_VirtualParticleCount = indices != nullptr ? count : 0;
}

PxBounds3 PxCloth::getWorldBounds(PxReal inflation) const
{
    PxBounds3 bounds;
    if (m_Particles.empty())
        return bounds;
    // Starting from the first particle rather than the origin keeps the box from stretching to a
    // point the cloth does not reach.
    bounds.minimum = bounds.maximum = m_Pose.transform(m_Particles[0].pos);
    for (const PxClothParticle& particle : m_Particles)
    {
        const PxVec3 p = m_Pose.transform(particle.pos);
        bounds.minimum =
            PxVec3(std::min(bounds.minimum.x, p.x), std::min(bounds.minimum.y, p.y), std::min(bounds.minimum.z, p.z));
        bounds.maximum =
            PxVec3(std::max(bounds.maximum.x, p.x), std::max(bounds.maximum.y, p.y), std::max(bounds.maximum.z, p.z));
    }
    // The kit's inflation scales the bounds about their centre.
    const PxVec3 centre = (bounds.minimum + bounds.maximum) * 0.5f;
    // A factor of 1 gives the exact box, and 1.1 turns an extent of 2 into 2.2. An axis along
    // which the cloth is perfectly flat stays at zero for any factor.
    const PxVec3 half = (bounds.maximum - bounds.minimum) * (0.5f * inflation);
    bounds.minimum = centre - half;
    bounds.maximum = centre + half;
    return bounds;
}

// Corrections are written at once and seen by the next constraint, so the order of the list
// influences the result.
void PxCloth::SolveDistance(const std::vector<PxClothFabric::Constraint>& constraints, PxReal stiffness)
{
    if (stiffness <= 0)
        return;
    for (const PxClothFabric::Constraint& c : constraints)
    {
        PxClothParticle& a = m_Particles[c.a];
        PxClothParticle& b = m_Particles[c.b];
        const PxReal weight = a.invWeight + b.invWeight;
        // Two pinned ends cannot move, and their weight of zero would be divided by below.
        if (weight <= 0)
            continue;
        const PxVec3 d = b.pos - a.pos;
        const PxReal length = d.magnitude();
        if (length < 1e-12f)
            continue;
        // The error is shared by inverse weight. At distance 1.2, rest length 1, stiffness 1 and
        // weights 1 and 1, each end moves 0.1; if one end is pinned, the other moves the full 0.2.
        const PxVec3 correction = d * (stiffness * (length - c.restLength) / (length * weight));
        a.pos = a.pos + correction * a.invWeight;
        b.pos = b.pos - correction * b.invWeight;
    }
}

// Spheres come first, then capsules, each push starting from where the one before left the
// particle.
void PxCloth::Collide(PxClothParticle& particle) const
{
    for (const PxClothCollisionSphere& sphere : m_Spheres)
        PxClothDetail::PushOut(particle.pos, sphere.pos, sphere.radius);
    for (const std::pair<PxU32, PxU32>& capsule : m_Capsules)
    {
        const PxClothCollisionSphere& s0 = m_Spheres[capsule.first];
        const PxClothCollisionSphere& s1 = m_Spheres[capsule.second];
        const PxVec3 axis = s1.pos - s0.pos;
        const PxReal length2 = axis.dot(axis);
        // The nearest point on the axis, kept between the two centres; coinciding centres use the
        // first sphere. The radius is blended along it: radii 1 and 2 at 0 and 4 give 1.25 for a
        // particle level with 1.
        const PxReal t = length2 > 0 ? std::clamp((particle.pos - s0.pos).dot(axis) / length2, 0.0f, 1.0f) : 0.0f;
        PxClothDetail::PushOut(particle.pos, s0.pos + axis * t, s0.radius + (s1.radius - s0.radius) * t);
    }
}

void PxCloth::simulate(PxReal dt, const PxVec3& gravity)
{
    // The negated test also turns away a NaN time step.
    if (!(dt > 0) || m_Sleeping || m_Locked)
        return;
    // Rounded up, so that no iteration is longer than the solver frequency asks: 0.02 at 120 gives
    // 2.4 and therefore 3 iterations.
    const PxU32 iterations = std::max<PxU32>(1, static_cast<PxU32>(std::ceil(dt * m_SolverFrequency)));
    const PxReal h = dt / static_cast<PxReal>(iterations);
    // Particles live in the cloth's local space, so world gravity is turned by the inverse
    // rotation. The external acceleration is added as it is, in local axes.
    const PxVec3 localGravity = m_Gravity ? m_Pose.q.getConjugate().rotate(gravity) : PxVec3();
    const PxVec3 step = (localGravity + m_ExternalAcceleration) * (h * h);
    // The share of velocity that survives one iteration, per axis. Damping of 0.1 keeps 0.9, or
    // 0.729 after three iterations, so more iterations damp more.
    const PxVec3 keep(1 - std::clamp(m_Damping.x, 0.0f, 1.0f), 1 - std::clamp(m_Damping.y, 0.0f, 1.0f),
                      1 - std::clamp(m_Damping.z, 0.0f, 1.0f));
    const std::vector<PxClothFabric::Constraint>& stretch = m_Fabric->getPhase(PxClothFabricPhaseType::eVERTICAL);
    const std::vector<PxClothFabric::Constraint>& bending = m_Fabric->getPhase(PxClothFabricPhaseType::eBENDING);
    const PxReal stretchStiffness =
        std::clamp(m_StretchConfigs[PxClothFabricPhaseType::eVERTICAL].stiffness, 0.0f, 1.0f);
    const PxReal bendingStiffness =
        std::clamp(m_StretchConfigs[PxClothFabricPhaseType::eBENDING].stiffness, 0.0f, 1.0f);
    const size_t count = m_Particles.size();
    for (PxU32 iteration = 0; iteration < iterations; ++iteration)
    {
        for (size_t i = 0; i < count; ++i)
        {
            PxClothParticle& p = m_Particles[i];
            PxClothParticle& previous = m_Previous[i];
            if (p.invWeight <= 0)
            {
                // Keeps a pinned particle free of velocity, so one that has been moved does not
                // shoot off when it is given weight again.
                previous.pos = p.pos;
                continue;
            }
            // Must be read before the previous position is overwritten. It is a distance per
            // iteration, which is why the acceleration was scaled by the squared step.
            const PxVec3 velocity = p.pos - previous.pos;
            previous.pos = p.pos;
            p.pos = p.pos + PxVec3(velocity.x * keep.x, velocity.y * keep.y, velocity.z * keep.z) + step;
        }
        // The solver and the limits below move only the current position, so their corrections
        // carry over as velocity into the next iteration.
        SolveDistance(stretch, stretchStiffness);
        SolveDistance(bending, bendingStiffness);
        const bool motion = m_Motion.size() == count, separation = m_Separation.size() == count;
        // Runs after the solver so that its corrections cannot undo these limits within the
        // iteration. Collision comes last and wins over a motion constraint that conflicts with
        // it.
        for (size_t i = 0; i < count; ++i)
        {
            PxClothParticle& p = m_Particles[i];
            if (p.invWeight <= 0)
                continue;
            if (motion)
            {
                const PxClothParticleMotionConstraint& c = m_Motion[i];
                const PxVec3 d = p.pos - c.pos;
                const PxReal length = d.magnitude();
                // A radius of zero or less holds the particle exactly at the constraint's centre.
                const PxReal radius = std::max(c.radius, 0.0f);
                if (length > radius)
                    p.pos = length > 1e-12f ? c.pos + d * (radius / length) : c.pos;
            }
            // The reverse of the motion limit: the particle is kept outside this sphere.
            if (separation)
                PxClothDetail::PushOut(p.pos, m_Separation[i].pos, m_Separation[i].radius);
            Collide(p);
        }
    }
}
} // namespace physx
