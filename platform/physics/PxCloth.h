#pragma once

#include <vector>

#include "platform/physics/PxPhysics.h"

// The kit's cloth: particles in the cloth's own frame moved by a small
// position-based solver (gravity, damping, the fabric's stretch and bending
// constraints, motion and separation constraints, sphere and capsule
// colliders). Particles of inverse weight 0 stay where they are put.
namespace physx
{
struct PxClothParticle
{
    PxVec3 pos;
    PxReal invWeight = 0;
};

// A sphere a particle must stay inside (motion) or outside (separation).
struct PxClothParticleMotionConstraint
{
    PxVec3 pos;
    PxReal radius = 0;
};
typedef PxClothParticleMotionConstraint PxClothParticleSeparationConstraint;

struct PxClothCollisionSphere
{
    PxVec3 pos;
    PxReal radius = 0;
};

struct PxClothFabricPhaseType
{
    enum Enum
    {
        eINVALID = 0,
        eVERTICAL = 1,
        eHORIZONTAL = 2,
        eBENDING = 3,
        eSHEARING = 4
    };
};

struct PxClothStretchConfig
{
    PxReal stiffness = 1.0f;
    PxReal stiffnessMultiplier = 1.0f;
    PxReal compressionLimit = 1.0f;
    PxReal stretchLimit = 1.0f;
};

struct PxClothTetherConfig
{
    PxReal stiffness = 1.0f;
    PxReal stretchLimit = 1.0f;
};

struct PxClothFlag
{
    enum Enum
    {
        eSWEPT_CONTACT = 0x2
    };
};

// The mesh a fabric is cooked from: particle positions and inverse masses
// with their strides, and 16-bit triangle indices.
struct PxClothMeshDesc
{
    const void* points = nullptr;
    PxU32 pointStride = 0;
    PxU32 pointCount = 0;
    const void* invMasses = nullptr;
    PxU32 invMassStride = 0;
    const void* triangles = nullptr;
    PxU32 triangleStride = 0;
    PxU32 triangleCount = 0;
};

// The cloth's distance constraints: every triangle edge (stretch) and the
// far corners of every two triangles that share an edge (bending).
class PxClothFabric
{
public:
    struct Constraint
    {
        PxU32 a, b;
        PxReal restLength;
    };
    PxU32 getNbParticles() const { return m_NbParticles; }
    const std::vector<Constraint>& getPhase(PxClothFabricPhaseType::Enum type) const;
    void release();

private:
    friend PxClothFabric* PxClothFabricCreate(PxPhysics*, const PxClothMeshDesc&, const PxVec3&, bool);
    PxClothFabric() = default;
    ~PxClothFabric() = default;
    PxU32 m_NbParticles = 0;
    std::vector<Constraint> m_Stretch;
    std::vector<Constraint> m_Bending;
    std::vector<Constraint> m_Empty;
};

// Null for a description without points or with an index out of range.
PxClothFabric* PxClothFabricCreate(PxPhysics* physics, const PxClothMeshDesc& desc, const PxVec3& gravityDir,
                                   bool useGeodesicTether = true);

class PxCloth;

// The particle data while locked: the current and the previous positions.
struct PxClothParticleData
{
    PxClothParticle* particles = nullptr;
    PxClothParticle* previousParticles = nullptr;
    void unlock();

private:
    friend class PxCloth;
    PxCloth* m_Cloth = nullptr;
};

class PxCloth
{
public:
    static PxCloth* create(const PxTransform& globalPose, PxClothFabric& fabric, const PxClothParticle* particles,
                           PxU8 flags = 0);
    void release();
    PxClothFabric* getFabric() const { return m_Fabric; }
    // The scene the cloth was added to; null while in none.
    PxScene* getScene() const { return m_Scene; }
    PxU32 getNbParticles() const { return static_cast<PxU32>(m_Particles.size()); }

    void setGlobalPose(const PxTransform& pose) { m_Pose = pose; }
    PxTransform getGlobalPose() const { return m_Pose; }
    void setTargetPose(const PxTransform& pose) { m_Pose = pose; }

    // Null while another lock is held.
    PxClothParticleData* lockParticleData();
    void setParticles(const PxClothParticle* current, const PxClothParticle* previous);

    void setMotionConstraints(const PxClothParticleMotionConstraint* constraints);
    bool getMotionConstraints(PxClothParticleMotionConstraint* constraints) const;
    PxU32 getNbMotionConstraints() const { return static_cast<PxU32>(m_Motion.size()); }
    void setSeparationConstraints(const PxClothParticleSeparationConstraint* constraints);
    PxU32 getNbSeparationConstraints() const { return static_cast<PxU32>(m_Separation.size()); }
    void clearInterpolation() {}

    void setCollisionSpheres(const PxClothCollisionSphere* spheres, PxU32 count);
    // A capsule between two collision spheres; false for an index out of range.
    bool addCollisionCapsule(PxU32 first, PxU32 second);
    PxU32 getNbCollisionCapsules() const { return static_cast<PxU32>(m_Capsules.size()); }
    void removeCollisionCapsules() { m_Capsules.clear(); }

    void setStretchConfig(PxClothFabricPhaseType::Enum type, const PxClothStretchConfig& config);
    PxClothStretchConfig getStretchConfig(PxClothFabricPhaseType::Enum type) const;
    void setTetherConfig(const PxClothTetherConfig& config) { m_Tether = config; }
    void setDampingCoefficient(const PxVec3& damping) { m_Damping = damping; }
    void setFrictionCoefficient(PxReal friction) { m_Friction = friction; }
    void setCollisionMassScale(PxReal scale) { m_CollisionMassScale = scale; }
    void setLinearInertiaScale(const PxVec3& scale) { m_LinearInertia = scale; }
    void setAngularInertiaScale(const PxVec3& scale) { m_AngularInertia = scale; }
    void setClothFlag(PxClothFlag::Enum flag, bool value) { m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag); }
    PxU8 getClothFlags() const { return m_Flags; }
    // Stored only: virtual particles add no collision points here.
    void setVirtualParticles(PxU32 count, const PxU32* indices, PxU32 weightCount, const PxVec3* weights);
    // Solver iterations per second.
    void setSolverFrequency(PxReal frequency) { m_SolverFrequency = frequency < 1 ? 1.0f : frequency; }
    void setSleepLinearVelocity(PxReal threshold) { m_SleepVelocity = threshold; }
    // In the cloth's frame, added to gravity every iteration.
    void setExternalAcceleration(const PxVec3& acceleration) { m_ExternalAcceleration = acceleration; }
    void setGravityEnabled(bool enabled) { m_Gravity = enabled; }

    void wakeUp() { m_Sleeping = false; }
    void putToSleep() { m_Sleeping = true; }
    bool isSleeping() const { return m_Sleeping; }

    // World bounds of the particles, grown by inflation on every side.
    PxBounds3 getWorldBounds(PxReal inflation = 1.01f) const;

    // One step of dt: ceil(dt * solver frequency) iterations; gravity is a
    // world vector, turned into the cloth's frame.
    void simulate(PxReal dt, const PxVec3& gravity);

    void* userData = nullptr;

private:
    friend struct PxClothParticleData;
    friend class PxScene;
    PxCloth(const PxTransform& pose, PxClothFabric& fabric, const PxClothParticle* particles, PxU8 flags);
    ~PxCloth() = default;
    void SolveDistance(const std::vector<PxClothFabric::Constraint>& constraints, PxReal stiffness);
    void Collide(PxClothParticle& particle) const;

    PxTransform m_Pose;
    PxClothFabric* m_Fabric;
    PxScene* m_Scene = nullptr;
    std::vector<PxClothParticle> m_Particles;
    std::vector<PxClothParticle> m_Previous;
    std::vector<PxClothParticleMotionConstraint> m_Motion;
    std::vector<PxClothParticleSeparationConstraint> m_Separation;
    std::vector<PxClothCollisionSphere> m_Spheres;
    std::vector<std::pair<PxU32, PxU32>> m_Capsules;
    PxClothStretchConfig m_StretchConfigs[5];
    PxClothTetherConfig m_Tether;
    PxVec3 m_Damping;
    PxVec3 m_LinearInertia{1, 1, 1};
    PxVec3 m_AngularInertia{1, 1, 1};
    PxVec3 m_ExternalAcceleration;
    PxReal m_Friction = 0;
    PxReal m_CollisionMassScale = 0;
    PxReal m_SolverFrequency = 60.0f;
    PxReal m_SleepVelocity = 0;
    PxU32 m_VirtualParticleCount = 0;
    PxU8 m_Flags;
    bool m_Gravity = true;
    bool m_Sleeping = false;
    bool m_Locked = false;
    PxClothParticleData m_Lock;
};
} // namespace physx
