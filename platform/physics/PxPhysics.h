#pragma once

#include <vector>

#include "platform/physics/PxFoundation.h"
#include "platform/physics/PxGeometry.h"
#include "platform/physics/PxTask.h"

// The kit's physics object, materials, rigid actors with their shapes and the
// scene that simulates them and answers ray queries. Objects are made by the
// physics object or an actor and end with release().
namespace physx
{
class PxScene;
class PxRigidActor;
class PxShape;
class PxPhysics;
class PxJoint;
struct PxSceneImpl;
struct PxActorImpl;
struct PxJointImpl;

struct PxTolerancesScale
{
    PxReal length = 1.0f;
    PxReal mass = 1000.0f;
    PxReal speed = 10.0f;
};

struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;
    PxFilterData() = default;
    PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
    bool operator==(const PxFilterData& o) const
    {
        return word0 == o.word0 && word1 == o.word1 && word2 == o.word2 && word3 == o.word3;
    }
};

struct PxCombineMode
{
    enum Enum
    {
        eAVERAGE = 0,
        eMIN = 1,
        eMULTIPLY = 2,
        eMAX = 3
    };
};

class PxMaterial
{
public:
    void setDynamicFriction(PxReal v) { m_DynamicFriction = v; }
    void setStaticFriction(PxReal v) { m_StaticFriction = v; }
    void setRestitution(PxReal v) { m_Restitution = v; }
    void setFrictionCombineMode(PxCombineMode::Enum m) { m_FrictionCombine = m; }
    void setRestitutionCombineMode(PxCombineMode::Enum m) { m_RestitutionCombine = m; }
    PxReal getDynamicFriction() const { return m_DynamicFriction; }
    PxReal getStaticFriction() const { return m_StaticFriction; }
    PxReal getRestitution() const { return m_Restitution; }
    PxCombineMode::Enum getFrictionCombineMode() const { return m_FrictionCombine; }
    PxCombineMode::Enum getRestitutionCombineMode() const { return m_RestitutionCombine; }
    // Shapes that still use the material keep it until they go.
    void release();

private:
    friend class PxPhysics;
    friend class PxShape;
    PxMaterial(PxPhysics& physics, PxReal sf, PxReal df, PxReal r)
        : m_Physics(&physics), m_StaticFriction(sf), m_DynamicFriction(df), m_Restitution(r)
    {
    }
    void acquire() { ++m_RefCount; }
    void releaseReference();
    PxPhysics* m_Physics;
    PxReal m_StaticFriction, m_DynamicFriction, m_Restitution;
    PxCombineMode::Enum m_FrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum m_RestitutionCombine = PxCombineMode::eAVERAGE;
    PxU32 m_RefCount = 1;
    bool m_Released = false;
};

struct PxShapeFlag
{
    enum Enum
    {
        eSIMULATION_SHAPE = 0x1,
        eSCENE_QUERY_SHAPE = 0x2,
        eTRIGGER_SHAPE = 0x4,
        eVISUALIZATION = 0x8
    };
};
typedef PxU8 PxShapeFlags;

// A geometry with material, flags, filter data and a pose local to its actor.
class PxShape
{
public:
    PxRigidActor& getActor() const { return *m_Actor; }
    PxGeometryType::Enum getGeometryType() const { return m_Geometry.getType(); }
    PxGeometryHolder getGeometry() const { return m_Geometry; }
    bool getBoxGeometry(PxBoxGeometry& out) const;
    bool getSphereGeometry(PxSphereGeometry& out) const;
    bool getCapsuleGeometry(PxCapsuleGeometry& out) const;
    bool getConvexMeshGeometry(PxConvexMeshGeometry& out) const;
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& out) const;
    // The geometry type cannot change; an invalid geometry is refused.
    void setGeometry(const PxGeometry& geometry);
    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return m_LocalPose; }
    // Rewriting simulation filter data drops the shape's pairs, so the filter
    // shader runs again for them.
    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getSimulationFilterData() const { return m_SimulationFilter; }
    void setQueryFilterData(const PxFilterData& data) { m_QueryFilter = data; }
    PxFilterData getQueryFilterData() const { return m_QueryFilter; }
    void setMaterials(PxMaterial* const* materials, PxU16 count);
    PxU32 getMaterials(PxMaterial** buffer, PxU32 size) const;
    void setContactOffset(PxReal offset);
    PxReal getContactOffset() const { return m_ContactOffset; }
    void setRestOffset(PxReal offset) { m_RestOffset = offset; }
    PxReal getRestOffset() const { return m_RestOffset; }
    void setFlags(PxShapeFlags flags);
    PxShapeFlags getFlags() const { return m_Flags; }

    void* userData = nullptr;

private:
    friend class PxActor;
    friend class PxRigidActor;
    friend struct PxActorImpl;
    PxShape(PxRigidActor& actor, const PxGeometry& geometry, PxMaterial* material, PxShapeFlags flags);
    ~PxShape();
    PxRigidActor* m_Actor;
    PxGeometryHolder m_Geometry;
    PxTransform m_LocalPose;
    PxFilterData m_SimulationFilter;
    PxFilterData m_QueryFilter;
    PxMaterial* m_Material;
    PxReal m_ContactOffset = 0.02f;
    PxReal m_RestOffset = 0.0f;
    PxShapeFlags m_Flags;
};

struct PxConcreteType
{
    enum Enum
    {
        eRIGID_DYNAMIC = 5,
        eRIGID_STATIC = 6
    };
};

struct PxActorFlag
{
    enum Enum
    {
        eDISABLE_GRAVITY = 0x2,
        // The scene reports the actor falling asleep and waking up.
        eSEND_SLEEP_NOTIFIES = 0x4
    };
};

class PxActor
{
public:
    virtual ~PxActor();
    PxConcreteType::Enum getConcreteType() const { return m_Type; }
    PxScene* getScene() const;
    void setActorFlags(PxU8 flags);
    void setActorFlag(PxU8 flag, bool value) { setActorFlags(value ? (m_ActorFlags | flag) : (m_ActorFlags & ~flag)); }
    PxU8 getActorFlags() const { return m_ActorFlags; }
    // Leaves the scene (waking the sleeping bodies it touched) and frees
    // the actor with its shapes.
    void release();

    void* userData = nullptr;

protected:
    PxActor(PxPhysics& physics, PxConcreteType::Enum type, const PxTransform& pose);
    friend class PxScene;
    friend class PxShape;
    friend struct PxSceneImpl;
    friend struct PxJointImpl;
    PxPhysics* m_Physics;
    PxConcreteType::Enum m_Type;
    PxActorImpl* m_Impl;
    PxU8 m_ActorFlags = 0;
};

class PxRigidActor : public PxActor
{
public:
    PxTransform getGlobalPose() const;
    void setGlobalPose(const PxTransform& pose, bool autowake = true);
    // Null for an invalid geometry or a material count other than 1.
    PxShape* createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                         PxShapeFlags flags = PxShapeFlag::eVISUALIZATION | PxShapeFlag::eSCENE_QUERY_SHAPE |
                                              PxShapeFlag::eSIMULATION_SHAPE);
    void detachShape(PxShape& shape, bool wakeOnLostTouch = true);
    PxU32 getNbShapes() const;
    PxU32 getShapes(PxShape** buffer, PxU32 size, PxU32 start = 0) const;

protected:
    using PxActor::PxActor;
};

class PxRigidStatic : public PxRigidActor
{
private:
    friend class PxPhysics;
    using PxRigidActor::PxRigidActor;
};

struct PxRigidBodyFlag
{
    enum Enum
    {
        eKINEMATIC = 0x1,
        eENABLE_CCD = 0x4
    };
};

struct PxForceMode
{
    enum Enum
    {
        eFORCE = 0,
        eIMPULSE = 1,
        eVELOCITY_CHANGE = 2,
        eACCELERATION = 3
    };
};

class PxRigidBody : public PxRigidActor
{
public:
    void setRigidBodyFlags(PxU8 flags);
    void setRigidBodyFlag(PxU8 flag, bool value)
    {
        setRigidBodyFlags(value ? (m_BodyFlags | flag) : (m_BodyFlags & ~flag));
    }
    PxU8 getRigidBodyFlags() const { return m_BodyFlags; }
    // The centre of mass and principal axes in actor space. Bullet spins the
    // body about its actor origin; the pose places forces and reports the
    // world centre of mass.
    void setCMassLocalPose(const PxTransform& pose) { m_MassLocalPose = pose; }
    PxTransform getCMassLocalPose() const { return m_MassLocalPose; }
    // Forces and accelerations act over the next step; impulses and velocity
    // changes at once. Ignored on kinematic bodies.
    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void setMaxDepenetrationVelocity(PxReal v) { m_MaxDepenetration = v; }
    PxReal getMaxDepenetrationVelocity() const { return m_MaxDepenetration; }
    void setMass(PxReal mass);
    PxReal getMass() const { return m_Mass; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia);
    PxVec3 getMassSpaceInertiaTensor() const { return m_Inertia; }
    PxVec3 getLinearVelocity() const;
    void setLinearVelocity(const PxVec3& v, bool autowake = true);
    PxVec3 getAngularVelocity() const;
    void setAngularVelocity(const PxVec3& v, bool autowake = true);

protected:
    using PxRigidActor::PxRigidActor;
    PxU8 m_BodyFlags = 0;
    PxReal m_Mass = 1.0f;
    PxVec3 m_Inertia{1.0f, 1.0f, 1.0f};
    PxTransform m_MassLocalPose;
    PxReal m_MaxDepenetration = 1e32f;
};

class PxRigidDynamic : public PxRigidBody
{
public:
    void wakeUp();
    void putToSleep();
    bool isSleeping() const;
    // Mass-normalised kinetic energy under which the body may sleep.
    void setSleepThreshold(PxReal threshold);
    PxReal getSleepThreshold() const { return m_SleepThreshold; }
    // Kept; the simulation uses one count per scene.
    void setSolverIterationCounts(PxU32 positionIters, PxU32 velocityIters = 1);
    void getSolverIterationCounts(PxU32& positionIters, PxU32& velocityIters) const;
    // Damping as the kit applies it: v *= 1 / (1 + dt * damping) each step.
    void setLinearDamping(PxReal damping) { m_LinearDamping = damping < 0 ? 0 : damping; }
    PxReal getLinearDamping() const { return m_LinearDamping; }
    void setAngularDamping(PxReal damping) { m_AngularDamping = damping < 0 ? 0 : damping; }
    PxReal getAngularDamping() const { return m_AngularDamping; }
    void setMaxAngularVelocity(PxReal v) { m_MaxAngularVelocity = v < 0 ? 0 : v; }
    PxReal getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    // The pose a kinematic body reaches at the end of the next step; the
    // target is consumed by that step. Only for kinematic bodies in a scene.
    void setKinematicTarget(const PxTransform& target);
    bool getKinematicTarget(PxTransform& target) const;

private:
    friend class PxPhysics;
    friend class PxScene;
    PxRigidDynamic(PxPhysics& physics, const PxTransform& pose);
    // Damping, the angular speed limit and the kinematic target, before a step.
    void PrepareStep(PxReal dt);
    PxReal m_LinearDamping = 0.0f;
    PxReal m_AngularDamping = 0.05f;
    PxReal m_MaxAngularVelocity = 7.0f;
    bool m_HasKinematicTarget = false;
    PxTransform m_KinematicTarget;
    PxReal m_SleepThreshold = 0.005f;
    PxU32 m_PositionIterations = 4;
    PxU32 m_VelocityIterations = 1;
    // The broad phase took the body out of the simulation; said once.
    bool m_ToldOutOfBroadPhase = false;
};

// Filter object attributes passed to the filter shader.
struct PxFilterObjectType
{
    enum Enum
    {
        eRIGID_STATIC = 0,
        eRIGID_DYNAMIC = 1
    };
};
struct PxFilterObjectFlag
{
    enum Enum
    {
        eKINEMATIC = 0x10,
        eTRIGGER = 0x20
    };
};
typedef PxU32 PxFilterObjectAttributes;

struct PxFilterFlag
{
    enum Enum
    {
        eKILL = 0x1,
        eSUPPRESS = 0x2,
        eCALLBACK = 0x4,
        eNOTIFY = 0xC,
        eDEFAULT = 0
    };
};
typedef PxU16 PxFilterFlags;

struct PxPairFlag
{
    enum Enum
    {
        eSOLVE_CONTACT = 0x1,
        eMODIFY_CONTACTS = 0x2,
        eNOTIFY_TOUCH_FOUND = 0x4,
        eNOTIFY_TOUCH_PERSISTS = 0x8,
        eNOTIFY_TOUCH_LOST = 0x10,
        eNOTIFY_CONTACT_POINTS = 0x200,
        eDETECT_DISCRETE_CONTACT = 0x400,
        eDETECT_CCD_CONTACT = 0x800
    };
};
typedef PxU16 PxPairFlags;

// Decides per new shape pair whether it collides (filter flags 0) and what
// is done with it (pair flags), or drops it (eSUPPRESS, eKILL).
typedef PxFilterFlags (*PxSimulationFilterShader)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                                  PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                                  PxPairFlags& pairFlags, const void* constantBlock,
                                                  PxU32 constantBlockSize);

struct PxConstraintInfo;

struct PxContactPairHeaderFlag
{
    enum Enum : PxU16
    {
        eREMOVED_ACTOR_0 = 1 << 0,
        eREMOVED_ACTOR_1 = 1 << 1,
    };
};

// The two actors of the contact pairs of one report.
struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
    PxU16 flags = 0;
};

struct PxContactPairFlag
{
    enum Enum : PxU16
    {
        eREMOVED_SHAPE_0 = 1 << 0,
        eREMOVED_SHAPE_1 = 1 << 1,
        eINTERNAL_HAS_IMPULSES = 1 << 5,
    };
};

// One contact point; the normal points from shape 1 to shape 0.
struct PxContactPairPoint
{
    PxVec3 position;
    PxReal separation = 0;
    PxVec3 normal;
    PxU32 internalFaceIndex0 = 0;
    PxVec3 impulse;
    PxU32 internalFaceIndex1 = 0;
};

// Two shapes that started touching, still touch or stopped touching
// (events: the pair flags eNOTIFY_TOUCH_FOUND, _PERSISTS, _LOST).
struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    PxU16 contactCount = 0;
    PxU16 flags = 0;
    PxU16 events = 0;
    const PxContactPairPoint* points = nullptr;

    // Copies at most size points; the count copied.
    PxU32 extractContacts(PxContactPairPoint* buffer, PxU32 size) const
    {
        const PxU32 count = contactCount < size ? contactCount : size;
        for (PxU32 i = 0; i < count; ++i)
            buffer[i] = points[i];
        return count;
    }
};

struct PxTriggerPairFlag
{
    enum Enum : PxU8
    {
        eREMOVED_SHAPE_TRIGGER = 1 << 0,
        eREMOVED_SHAPE_OTHER = 1 << 1,
    };
};

// One trigger report: a trigger shape started (status eNOTIFY_TOUCH_FOUND)
// or stopped (eNOTIFY_TOUCH_LOST) touching another shape.
struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxRigidActor* triggerActor = nullptr;
    PxShape* otherShape = nullptr;
    PxRigidActor* otherActor = nullptr;
    PxU32 status = 0;
    PxU8 flags = 0;
};

// The scene's reports; each defaults to nothing.
class PxSimulationEventCallback
{
public:
    virtual ~PxSimulationEventCallback() {}
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) {}
    virtual void onWake(PxActor** actors, PxU32 count) {}
    virtual void onSleep(PxActor** actors, PxU32 count) {}
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, PxU32 nbPairs) {}
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) {}
};

struct PxSceneFlag
{
    enum Enum
    {
        eENABLE_CCD = 0x4,
        eADAPTIVE_FORCE = 0x10,
        eENABLE_PCM = 0x200
    };
};

struct PxSceneDesc
{
    explicit PxSceneDesc(const PxTolerancesScale& scale)
        : bounceThresholdVelocity(0.2f * scale.speed), frictionOffsetThreshold(0.04f * scale.length)
    {
    }
    PxVec3 gravity;
    PxSimulationFilterShader filterShader = nullptr;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    PxU32 flags = 0;
    PxReal bounceThresholdVelocity;
    PxReal frictionOffsetThreshold;
    PxU32 solverBatchSize = 32;
    PxU32 contactReportStreamBufferSize = 8192;
    PxU32 ccdMaxPasses = 1;
    PxReal wakeCounterResetValue = 0.4f;
    bool isValid() const { return filterShader != nullptr && cpuDispatcher != nullptr; }
};

struct PxActorTypeFlag
{
    enum Enum
    {
        eRIGID_STATIC = 0x1,
        eRIGID_DYNAMIC = 0x2
    };
};

struct PxQueryFlag
{
    enum Enum
    {
        eSTATIC = 0x1,
        eDYNAMIC = 0x2,
        ePREFILTER = 0x4,
        ePOSTFILTER = 0x8,
        eANY_HIT = 0x10,
        eNO_BLOCK = 0x20
    };
};
typedef PxU16 PxQueryFlags;

struct PxQueryHitType
{
    enum Enum
    {
        eNONE = 0,
        eTOUCH = 1,
        eBLOCK = 2
    };
};

struct PxQueryFilterData
{
    PxQueryFilterData() = default;
    PxQueryFilterData(const PxFilterData& fd, PxQueryFlags f) : data(fd), flags(f) {}
    explicit PxQueryFilterData(PxQueryFlags f) : flags(f) {}
    PxFilterData data;
    PxQueryFlags flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC;
};

class PxQueryFilterCallback
{
public:
    virtual ~PxQueryFilterCallback() {}
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, PxHitFlags& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
};

// Receives the closest blocking hit and the touching hits closer than it;
// touches arrive in batches of at most maxNbTouches (and at most 128);
// processTouches answers whether to go on. Without a touch buffer touches
// are dropped.
template <class HitType> class PxHitCallback
{
public:
    PxHitCallback(HitType* touchBuffer, PxU32 touchBufferSize) : touches(touchBuffer), maxNbTouches(touchBufferSize) {}
    virtual ~PxHitCallback() {}
    virtual bool processTouches(const HitType* buffer, PxU32 nbHits) { return false; }
    virtual void finalizeQuery() {}
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }
    HitType block;
    bool hasBlock = false;
    HitType* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches = 0;
};

template <class HitType> struct PxHitBuffer : PxHitCallback<HitType>
{
    PxHitBuffer(HitType* touchBuffer = nullptr, PxU32 touchBufferSize = 0)
        : PxHitCallback<HitType>(touchBuffer, touchBufferSize)
    {
    }
};

template <class HitType, PxU32 N> struct PxHitBufferN : PxHitCallback<HitType>
{
    PxHitBufferN() : PxHitCallback<HitType>(hits, N) {}
    HitType hits[N > 0 ? N : 1];
};

typedef PxHitCallback<PxRaycastHit> PxRaycastCallback;
typedef PxHitCallback<PxSweepHit> PxSweepCallback;
typedef PxHitCallback<PxOverlapHit> PxOverlapCallback;
typedef PxHitBuffer<PxRaycastHit> PxRaycastBuffer;
typedef PxHitBuffer<PxSweepHit> PxSweepBuffer;
typedef PxHitBuffer<PxOverlapHit> PxOverlapBuffer;
template <PxU32 N> using PxRaycastBufferN = PxHitBufferN<PxRaycastHit, N>;
template <PxU32 N> using PxSweepBufferN = PxHitBufferN<PxSweepHit, N>;
template <PxU32 N> using PxOverlapBufferN = PxHitBufferN<PxOverlapHit, N>;

class PxCloth;

class PxScene
{
public:
    void addActor(PxActor& actor);
    // Cloths are stepped after the rigid bodies, with the scene's gravity.
    void addActor(PxCloth& cloth);
    void removeActor(PxCloth& cloth, bool wakeOnLostTouch = true);
    PxU32 getNbCloths() const { return static_cast<PxU32>(m_Cloths.size()); }
    // Cloths in the order they were added.
    PxU32 getCloths(PxCloth** buffer, PxU32 size, PxU32 start = 0) const;
    void removeActor(PxActor& actor, bool wakeOnLostTouch = true);
    PxU32 getNbActors(PxU32 typeFlags) const;
    PxU32 getActors(PxU32 typeFlags, PxActor** buffer, PxU32 size, PxU32 start = 0) const;
    void setGravity(const PxVec3& gravity);
    PxVec3 getGravity() const;
    void setBounceThresholdVelocity(PxReal v) { m_BounceThreshold = v; }
    PxReal getBounceThresholdVelocity() const { return m_BounceThreshold; }
    void setSimulationEventCallback(PxSimulationEventCallback* callback, PxU32 client = 0)
    {
        m_EventCallback = callback;
    }
    PxSimulationEventCallback* getSimulationEventCallback(PxU32 client = 0) const { return m_EventCallback; }
    PxU32 getFlags() const { return m_Flags; }
    PxTaskManager* getTaskManager() { return &m_TaskManager; }
    PxPhysics& getPhysics() const { return *m_Physics; }
    // Advances the scene by dt. The completion task, when given, holds a
    // reference until the step is done.
    void simulate(PxReal elapsedTime, PxBaseTask* completionTask = nullptr, void* scratchMemBlock = nullptr,
                  PxU32 scratchMemBlockSize = 0, bool controlSimulation = true);
    // Answers whether the step's results are in (always, once simulate ran).
    bool fetchResults(bool block = false, PxU32* errorState = nullptr);
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hitCall,
                 PxHitFlags hitFlags = PxHitFlag::eDEFAULT, const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;
    // The geometry swept from pose along unitDir up to distance.
    bool sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, PxReal distance,
               PxSweepCallback& hitCall, PxHitFlags hitFlags = PxHitFlag::eDEFAULT,
               const PxQueryFilterData& filterData = PxQueryFilterData(), PxQueryFilterCallback* filterCall = nullptr,
               const void* cache = nullptr, PxReal inflation = 0.0f) const;
    // Every shape the geometry at pose overlaps.
    bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall,
                 const PxQueryFilterData& filterData = PxQueryFilterData(),
                 PxQueryFilterCallback* filterCall = nullptr) const;
    void release();

    // Bodies heaped on one spot pair with the square of their count: a scene
    // keeps at most kPairsPerActor broad-phase pairs per actor, and never
    // fewer than kMinPairBound in all. Pairs past that are not simulated
    // until others end; simulate says so.
    static constexpr PxU32 kPairsPerActor = 32;
    static constexpr PxU32 kMinPairBound = 16384;
    // The broad-phase pairs the scene keeps (those the filter shader passed).
    PxU32 getNbPairs() const;

private:
    friend class PxPhysics;
    friend class PxActor;
    friend class PxRigidActor;
    friend class PxShape;
    friend struct PxActorImpl;
    friend struct PxJointImpl;
    PxScene(PxPhysics& physics, const PxSceneDesc& desc);
    ~PxScene();
    PxPhysics* m_Physics;
    PxSceneImpl* m_Impl;
    PxTaskManager m_TaskManager;
    PxSimulationEventCallback* m_EventCallback;
    PxReal m_BounceThreshold;
    PxU32 m_Flags;
    std::vector<PxActor*> m_Actors;
    std::vector<PxCloth*> m_Cloths;
};

class PxPhysics
{
public:
    const PxTolerancesScale& getTolerancesScale() const { return m_Scale; }
    // Null for a descriptor without filter shader or dispatcher.
    PxScene* createScene(const PxSceneDesc& desc);
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);
    // Null once 65535 materials are alive.
    PxMaterial* createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution);
    // Materials in creation order.
    PxU32 getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start = 0) const;
    // Kit meshes from what the cooking wrote; null (with an error report)
    // for data that is not a whole, consistent cooked mesh of that kind.
    // The meshes outlive the physics object until their last user goes.
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    void release();

private:
    friend PxPhysics* PxCreatePhysics(PxU32, PxFoundation&, const PxTolerancesScale&, bool, void*);
    friend class PxMaterial;
    friend class PxScene;
    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale) : m_Foundation(&foundation), m_Scale(scale) {}
    PxFoundation* m_Foundation;
    PxTolerancesScale m_Scale;
    std::vector<PxMaterial*> m_Materials;
    std::vector<PxScene*> m_Scenes;
    // Every live actor: those still alive when the physics object goes are
    // released with it.
    std::vector<PxActor*> m_Actors;
    friend class PxActor;
    // Every live joint, released with the physics object too.
    std::vector<PxJoint*> m_Joints;
    friend class PxJoint;
    friend struct PxJointImpl;
};

PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale,
                           bool trackOutstandingAllocations = false, void* profileZoneManager = nullptr);
// Height fields: accepted, kept for the later cooking layer.
void PxRegisterHeightFields(PxPhysics& physics);
bool PxInitExtensions(PxPhysics& physics);

// Helpers over rigid bodies.
class PxRigidBodyExt
{
public:
    // Mass, centre of mass and inertia from the body's shapes at the given
    // density (mass per unit volume). Trigger and non-simulation shapes count
    // only when asked.
    static bool updateMassAndInertia(PxRigidBody& body, PxReal density, const PxVec3* massLocalPose = nullptr,
                                     bool includeNonSimShapes = false);
    // The same with a total mass: the shapes share it by volume.
    static bool setMassAndUpdateInertia(PxRigidBody& body, PxReal mass, const PxVec3* massLocalPose = nullptr,
                                        bool includeNonSimShapes = false);
    // A world force at a world point: the force at the centre of mass plus
    // the torque of its arm.
    static void addForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                              PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    static void addLocalForceAtLocalPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                        PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
    // Velocity of the body's material at a world point.
    static PxVec3 getVelocityAtPos(const PxRigidBody& body, const PxVec3& pos);
};
void PxCloseExtensions();
} // namespace physx
