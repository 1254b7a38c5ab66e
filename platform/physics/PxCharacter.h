#pragma once

#include <vector>

#include "platform/physics/PxPhysics.h"

// The kit's character controllers: upright capsules moved by sweeps through
// their scene instead of simulated. A move lifts the capsule by the step
// offset, slides it sideways along what it meets, then sets it down again;
// it answers which sides touched something.
namespace physx
{
class PxController;
class PxControllerManager;

struct PxExtendedVec3
{
    double x = 0, y = 0, z = 0;
    PxExtendedVec3() = default;
    PxExtendedVec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};

struct PxControllerCollisionFlag
{
    enum Enum
    {
        eCOLLISION_SIDES = 0x1,
        eCOLLISION_UP = 0x2,
        eCOLLISION_DOWN = 0x4
    };
};
typedef PxU8 PxControllerCollisionFlags;

struct PxControllerNonWalkableMode
{
    enum Enum
    {
        ePREVENT_CLIMBING = 0,
        ePREVENT_CLIMBING_AND_FORCE_SLIDING = 1
    };
};

struct PxCapsuleClimbingMode
{
    enum Enum
    {
        eEASY = 0,
        eCONSTRAINED = 1
    };
};

struct PxControllerHit
{
    PxController* controller = nullptr;
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal;
    PxVec3 dir;
    PxReal length = 0;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 triangleIndex = 0xFFFFFFFFu;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

class PxUserControllerHitReport
{
public:
    virtual ~PxUserControllerHitReport() {}
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;
};

// Whether two controllers block each other.
class PxControllerFilterCallback
{
public:
    virtual ~PxControllerFilterCallback() {}
    virtual bool filter(const PxController& a, const PxController& b) = 0;
};

// What a move's sweeps may hit: the filter data handed to the query filter
// callback, the query flags (its pre-filter is called with ePREFILTER) and
// the controller-versus-controller callback (null: controllers block).
struct PxControllerFilters
{
    explicit PxControllerFilters(const PxFilterData* data = nullptr, PxQueryFilterCallback* callback = nullptr,
                                 PxControllerFilterCallback* cctCallback = nullptr)
        : mFilterData(data), mFilterCallback(callback), mCCTFilterCallback(cctCallback)
    {
    }
    const PxFilterData* mFilterData;
    PxQueryFilterCallback* mFilterCallback;
    PxQueryFlags mFilterFlags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER;
    PxControllerFilterCallback* mCCTFilterCallback;
};

class PxObstacleContext;

struct PxCapsuleControllerDesc
{
    PxExtendedVec3 position;
    PxVec3 upDirection{0, 1, 0};
    PxReal slopeLimit = 0.707f;
    PxReal invisibleWallHeight = 0;
    PxReal maxJumpHeight = 0;
    PxReal contactOffset = 0.1f;
    PxReal stepOffset = 0.5f;
    PxReal density = 10.0f;
    PxReal scaleCoeff = 0.8f;
    PxReal volumeGrowth = 1.5f;
    PxUserControllerHitReport* reportCallback = nullptr;
    void* behaviorCallback = nullptr;
    PxControllerNonWalkableMode::Enum nonWalkableMode = PxControllerNonWalkableMode::ePREVENT_CLIMBING;
    PxMaterial* material = nullptr;
    void* userData = nullptr;
    PxReal radius = 0;
    PxReal height = 0;
    PxCapsuleClimbingMode::Enum climbingMode = PxCapsuleClimbingMode::eEASY;
    // The kit's own validity rules.
    bool isValid() const;
};

class PxController
{
public:
    virtual ~PxController();
    // Moves by disp: the up pass (rising part plus the step offset when the
    // move goes sideways), the side pass sliding along walls, the down pass
    // (falling part plus the step offset). Hits go to the report callback.
    // Sideways moves shorter than minDist are dropped.
    PxControllerCollisionFlags move(const PxVec3& disp, PxReal minDist, PxReal elapsedTime,
                                    const PxControllerFilters& filters, const PxObstacleContext* obstacles = nullptr);
    // The capsule's centre.
    const PxExtendedVec3& getPosition() const { return m_Position; }
    bool setPosition(const PxExtendedVec3& position);
    PxRigidDynamic* getActor() const { return m_Actor; }
    void setStepOffset(PxReal offset) { m_StepOffset = offset; }
    void setContactOffset(PxReal offset) { m_ContactOffset = offset; }
    // Drops what the controller remembered of its surroundings.
    void invalidateCache() { m_TouchedShape = nullptr; }
    void* getUserData() const { return m_UserData; }
    PxControllerManager& getControllerManager() const { return *m_Manager; }
    // Leaves the manager and frees the controller with its actor.
    void release();

protected:
    PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc, PxRigidDynamic& actor);
    friend class PxControllerManager;
    // The kit capsule of the actor (along local X), upright.
    void UpdateShape();
    PxTransform Pose(const PxExtendedVec3& position) const;

    PxControllerManager* m_Manager;
    PxRigidDynamic* m_Actor;
    PxExtendedVec3 m_Position;
    PxReal m_SlopeLimit;
    PxReal m_ContactOffset;
    PxReal m_StepOffset;
    PxReal m_Radius;
    PxReal m_Height;
    PxUserControllerHitReport* m_Report;
    void* m_UserData;
    const PxShape* m_TouchedShape = nullptr;
};

class PxCapsuleController : public PxController
{
public:
    bool setRadius(PxReal radius);
    PxReal getRadius() const { return m_Radius; }
    // The cylindrical part, between the two caps.
    bool setHeight(PxReal height);
    PxReal getHeight() const { return m_Height; }

private:
    friend class PxControllerManager;
    using PxController::PxController;
};

class PxControllerManager
{
public:
    // Null (with an error report) for an invalid description.
    PxController* createController(const PxCapsuleControllerDesc& desc);
    // Pushes controllers that start a move inside a shape out of it first.
    void setOverlapRecoveryModule(bool enabled) { m_OverlapRecovery = enabled; }
    bool getOverlapRecoveryModule() const { return m_OverlapRecovery; }
    PxScene& getScene() const { return *m_Scene; }
    // Releases every controller, then the manager.
    void release();

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene, bool lockingEnabled);
    friend class PxController;
    explicit PxControllerManager(PxScene& scene) : m_Scene(&scene) {}
    ~PxControllerManager();
    // The controller owning an actor, or null.
    PxController* ControllerOf(const PxRigidActor* actor) const;
    PxScene* m_Scene;
    std::vector<PxController*> m_Controllers;
    bool m_OverlapRecovery = true;
};

PxControllerManager* PxCreateControllerManager(PxScene& scene, bool lockingEnabled = false);
} // namespace physx
