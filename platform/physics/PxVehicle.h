#pragma once

#include <vector>

#include "platform/physics/PxPhysics.h"

// The kit's wheeled vehicles without a drive train: per-wheel suspension,
// wheel and tyre data, one suspension ray per wheel cast in a batch, and an
// update that integrates the wheels and pushes the vehicle's rigid body.
// Tyre forces come from the host's tyre-force function.
namespace physx
{
struct PxVehicleSuspensionData
{
    PxReal mSpringStrength = 0;
    PxReal mSpringDamperRate = 0;
    PxReal mMaxCompression = 0.3f;
    PxReal mMaxDroop = 0.1f;
    PxReal mSprungMass = 0;
    PxReal mCamberAtRest = 0;
    PxReal mCamberAtMaxCompression = 0;
    PxReal mCamberAtMaxDroop = 0;
};

struct PxVehicleWheelData
{
    PxReal mRadius = 0;
    PxReal mWidth = 0;
    PxReal mMass = 20.0f;
    PxReal mMOI = 0;
    PxReal mDampingRate = 0.25f;
    PxReal mMaxBrakeTorque = 1500.0f;
    PxReal mMaxHandBrakeTorque = 0;
    PxReal mMaxSteer = 0;
    PxReal mToeAngle = 0;
};

struct PxVehicleTireData
{
    PxReal mLatStiffX = 2.0f;
    PxReal mLatStiffY = 17.95f;
    PxReal mLongitudinalStiffnessPerUnitGravity = 1000.0f;
    PxReal mCamberStiffnessPerUnitGravity = 5.7295775f;
    PxReal mFrictionVsSlipGraph[3][2] = {{0, 1}, {0.1f, 1}, {1, 1}};
    PxU32 mType = 0;
    // Derived when the data is written.
    PxReal mRecipLongitudinalStiffnessPerUnitGravity = 0.001f;
    PxReal mFrictionVsSlipGraphRecipx1Minusx0 = 10.0f;
    PxReal mFrictionVsSlipGraphRecipx2Minusx1 = 1.1111111f;
};

struct PxVehicleTireLoadFilterData
{
    PxReal mMinNormalisedLoad = 0;
    PxReal mMinFilteredNormalisedLoad = 0.2308f;
    PxReal mMaxNormalisedLoad = 3.0f;
    PxReal mMaxFilteredNormalisedLoad = 3.0f;
};

// The tyre model: from the wheel's shader data and slips, the wheel torque
// and the longitudinal and lateral tyre forces (and the aligning moment).
typedef void (*PxVehicleComputeTireForce)(const void* shaderData, PxReal tireFriction, PxReal longSlip, PxReal latSlip,
                                          PxReal camber, PxReal wheelOmega, PxReal wheelRadius, PxReal recipWheelRadius,
                                          PxReal restTireLoad, PxReal normalisedTireLoad, PxReal tireLoad,
                                          PxReal gravity, PxReal recipGravity, PxReal& wheelTorque,
                                          PxReal& tireLongForceMag, PxReal& tireLatForceMag, PxReal& tireAlignMoment);

// Per-wheel set-up and the vehicle's sub-step values.
class PxVehicleWheelsSimData
{
public:
    explicit PxVehicleWheelsSimData(PxU32 nbWheels = 0) : m_Wheels(nbWheels) {}
    PxU32 getNbWheels() const { return static_cast<PxU32>(m_Wheels.size()); }

    void setSuspensionData(PxU32 id, const PxVehicleSuspensionData& data) { m_Wheels[id].suspension = data; }
    const PxVehicleSuspensionData& getSuspensionData(PxU32 id) const { return m_Wheels[id].suspension; }
    void setWheelData(PxU32 id, const PxVehicleWheelData& data) { m_Wheels[id].wheel = data; }
    const PxVehicleWheelData& getWheelData(PxU32 id) const { return m_Wheels[id].wheel; }
    void setTireData(PxU32 id, const PxVehicleTireData& data);
    void setSuspTravelDirection(PxU32 id, const PxVec3& dir) { m_Wheels[id].travelDirection = dir; }
    const PxVec3& getSuspTravelDirection(PxU32 id) const { return m_Wheels[id].travelDirection; }
    // Offsets from the rigid body's centre of mass, in the body's frame.
    void setWheelCentreOffset(PxU32 id, const PxVec3& offset) { m_Wheels[id].centreOffset = offset; }
    const PxVec3& getWheelCentreOffset(PxU32 id) const { return m_Wheels[id].centreOffset; }
    void setSuspForceAppPointOffset(PxU32 id, const PxVec3& offset) { m_Wheels[id].suspForcePoint = offset; }
    const PxVec3& getSuspForceAppPointOffset(PxU32 id) const { return m_Wheels[id].suspForcePoint; }
    void setTireForceAppPointOffset(PxU32 id, const PxVec3& offset) { m_Wheels[id].tireForcePoint = offset; }
    const PxVec3& getTireForceAppPointOffset(PxU32 id) const { return m_Wheels[id].tireForcePoint; }
    // The filter data of the wheel's suspension ray.
    void setSceneQueryFilterData(PxU32 id, const PxFilterData& data) { m_Wheels[id].queryFilter = data; }
    const PxFilterData& getSceneQueryFilterData(PxU32 id) const { return m_Wheels[id].queryFilter; }
    void setWheelShapeMapping(PxU32 id, PxI32 shape) { m_Wheels[id].shapeMapping = shape; }

    void enableWheel(PxU32 id) { m_Wheels[id].disabled = false; }
    void disableWheel(PxU32 id) { m_Wheels[id].disabled = true; }
    bool getIsWheelDisabled(PxU32 id) const { return m_Wheels[id].disabled; }
    // Copies one wheel's whole set-up from another vehicle's data.
    void copy(const PxVehicleWheelsSimData& src, PxU32 srcWheel, PxU32 trgWheel)
    {
        m_Wheels[trgWheel] = src.m_Wheels[srcWheel];
    }

    // Below the threshold speed the update splits its step into the low
    // count of sub-steps, at or above it into the high count.
    void setSubStepCount(PxReal thresholdLongitudinalSpeed, PxU32 lowForwardSpeedSubStepCount,
                         PxU32 highForwardSpeedSubStepCount)
    {
        m_ThresholdLongitudinalSpeed = thresholdLongitudinalSpeed;
        m_LowForwardSpeedSubStepCount = lowForwardSpeedSubStepCount;
        m_HighForwardSpeedSubStepCount = highForwardSpeedSubStepCount;
    }
    PxReal getSubStepThreshold() const { return m_ThresholdLongitudinalSpeed; }
    PxU32 getLowForwardSpeedSubStepCount() const { return m_LowForwardSpeedSubStepCount; }
    PxU32 getHighForwardSpeedSubStepCount() const { return m_HighForwardSpeedSubStepCount; }
    void setMinLongSlipDenominator(PxReal value) { m_MinLongSlipDenominator = value; }
    PxReal getMinLongSlipDenominator() const { return m_MinLongSlipDenominator; }
    void setTireLoadFilterData(const PxVehicleTireLoadFilterData& data) { m_TireLoadFilter = data; }
    const PxVehicleTireLoadFilterData& getTireLoadFilterData() const { return m_TireLoadFilter; }

private:
    struct Wheel
    {
        PxVehicleSuspensionData suspension;
        PxVehicleWheelData wheel;
        PxVehicleTireData tire;
        PxVec3 travelDirection{0, -1, 0};
        PxVec3 centreOffset;
        PxVec3 suspForcePoint;
        PxVec3 tireForcePoint;
        PxFilterData queryFilter;
        PxI32 shapeMapping = -1;
        bool disabled = false;
    };
    std::vector<Wheel> m_Wheels;
    PxReal m_ThresholdLongitudinalSpeed = 5.0f;
    PxU32 m_LowForwardSpeedSubStepCount = 3;
    PxU32 m_HighForwardSpeedSubStepCount = 1;
    PxReal m_MinLongSlipDenominator = 4.0f;
    PxVehicleTireLoadFilterData m_TireLoadFilter;
};

// Per-wheel state that changes with the simulation.
class PxVehicleWheelsDynData
{
public:
    explicit PxVehicleWheelsDynData(PxU32 nbWheels = 0) : m_Wheels(nbWheels) {}
    void setWheelRotationSpeed(PxU32 id, PxReal speed) { m_Wheels[id].rotationSpeed = speed; }
    PxReal getWheelRotationSpeed(PxU32 id) const { return m_Wheels[id].rotationSpeed; }
    void setWheelRotationAngle(PxU32 id, PxReal angle) { m_Wheels[id].rotationAngle = angle; }
    PxReal getWheelRotationAngle(PxU32 id) const { return m_Wheels[id].rotationAngle; }
    void setTireForceShaderData(PxU32 id, const void* data) { m_Wheels[id].shaderData = data; }
    const void* getTireForceShaderData(PxU32 id) const { return m_Wheels[id].shaderData; }
    void setUserData(PxU32 id, void* data) { m_Wheels[id].userData = data; }
    void* getUserData(PxU32 id) const { return m_Wheels[id].userData; }
    void setTireForceShaderFunction(PxVehicleComputeTireForce function) { m_TireForce = function; }

private:
    friend class PxVehicleNoDrive;
    friend void PxVehicleUpdates(PxReal, const PxVec3&, const class PxVehicleDrivableSurfaceToTireFrictionPairs&, PxU32,
                                 class PxVehicleNoDrive**, struct PxVehicleWheelQueryResult*);
    struct Wheel
    {
        PxReal rotationSpeed = 0;
        PxReal rotationAngle = 0;
        const void* shaderData = nullptr;
        void* userData = nullptr;
        PxReal lastJounce = 0;
        bool hasLastJounce = false;
    };
    std::vector<Wheel> m_Wheels;
    PxVehicleComputeTireForce m_TireForce = nullptr;
};

// The suspension ray of one wheel, as the batched raycast left it.
struct PxRaycastQueryResult
{
    PxRaycastHit block;
    bool hasBlock = false;
};

// What one wheel looked like after the last update.
struct PxWheelQueryResult
{
    PxVec3 suspLineStart;
    PxVec3 suspLineDir;
    PxReal suspLineLength = 0;
    bool isInAir = true;
    PxActor* tireContactActor = nullptr;
    PxShape* tireContactShape = nullptr;
    const PxMaterial* tireSurfaceMaterial = nullptr;
    PxU32 tireSurfaceType = 0xFFFFFFFFu;
    PxVec3 tireContactPoint;
    PxVec3 tireContactNormal;
    PxReal tireFriction = 0;
    PxReal suspJounce = 0;
    PxReal suspSpringForce = 0;
    PxVec3 tireLongitudinalDir;
    PxVec3 tireLateralDir;
    PxReal longitudinalSlip = 0;
    PxReal lateralSlip = 0;
    PxReal steerAngle = 0;
    PxTransform localPose;
};

struct PxVehicleWheelQueryResult
{
    PxWheelQueryResult* wheelQueryResults = nullptr;
    PxU32 nbWheelQueryResults = 0;
};

// The friction of tyre types on surface types; the update takes the value
// of type pair (0, 0) as the tyre friction it hands the tyre model.
class PxVehicleDrivableSurfaceToTireFrictionPairs
{
public:
    static PxVehicleDrivableSurfaceToTireFrictionPairs* allocate(PxU32 maxNbTireTypes, PxU32 maxNbSurfaceTypes);
    void release();
    PxReal getTypePairFriction(PxU32 surfaceType, PxU32 tireType) const;

private:
    PxU32 m_TireTypes = 0;
    PxU32 m_SurfaceTypes = 0;
    std::vector<PxReal> m_Friction;
};

// The pre-filter of a batch query: the ray's and the candidate shape's
// query filter data in, eNONE or eBLOCK out.
typedef PxQueryHitType::Enum (*PxBatchQueryPreFilterShader)(PxFilterData queryFilterData, PxFilterData objectFilterData,
                                                            const void* constantBlock, PxU32 constantBlockSize,
                                                            PxHitFlags& hitFlags);

// Raycasts run together against one scene, at most maxRaycasts per run.
class PxBatchQuery
{
public:
    static PxBatchQuery* create(PxScene& scene, PxBatchQueryPreFilterShader preFilter, PxU32 maxRaycasts);
    void release();
    PxU32 getMaxRaycasts() const { return m_MaxRaycasts; }
    // The closest blocking hit along the ray that passes the pre-filter.
    bool raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, const PxFilterData& filterData,
                 PxRaycastQueryResult& result) const;

private:
    PxBatchQuery(PxScene& scene, PxBatchQueryPreFilterShader preFilter, PxU32 maxRaycasts)
        : m_Scene(&scene), m_PreFilter(preFilter), m_MaxRaycasts(maxRaycasts)
    {
    }
    PxScene* m_Scene;
    PxBatchQueryPreFilterShader m_PreFilter;
    PxU32 m_MaxRaycasts;
};

// A vehicle whose wheels take drive and brake torques and steer angles
// each on their own.
class PxVehicleNoDrive
{
public:
    // A vehicle of nbWheels enabled wheels; null for more than 20.
    static PxVehicleNoDrive* allocate(PxU32 nbWheels);
    void free();
    // Binds the vehicle to its body and takes the wheels' set-up.
    void setup(PxPhysics* physics, PxRigidDynamic* actor, const PxVehicleWheelsSimData& wheelsData);
    void setToRestState();
    PxU32 getNbWheels() const { return mWheelsSimData.getNbWheels(); }
    PxRigidDynamic* getRigidDynamicActor() const { return m_Actor; }

    void setDriveTorque(PxU32 id, PxReal torque) { m_Drive[id] = torque; }
    PxReal getDriveTorque(PxU32 id) const { return m_Drive[id]; }
    void setBrakeTorque(PxU32 id, PxReal torque) { m_Brake[id] = torque; }
    PxReal getBrakeTorque(PxU32 id) const { return m_Brake[id]; }
    // Radians, positive turns the wheel's front towards the body's +x.
    void setSteerAngle(PxU32 id, PxReal angle) { m_Steer[id] = angle; }
    PxReal getSteerAngle(PxU32 id) const { return m_Steer[id]; }

    PxVehicleWheelsSimData mWheelsSimData;
    PxVehicleWheelsDynData mWheelsDynData;

private:
    friend void PxVehicleSuspensionRaycasts(PxBatchQuery*, PxU32, PxVehicleNoDrive**, PxU32, PxRaycastQueryResult*);
    friend void PxVehicleUpdates(PxReal, const PxVec3&, const PxVehicleDrivableSurfaceToTireFrictionPairs&, PxU32,
                                 PxVehicleNoDrive**, PxVehicleWheelQueryResult*);
    explicit PxVehicleNoDrive(PxU32 nbWheels);
    ~PxVehicleNoDrive() = default;
    PxRigidDynamic* m_Actor = nullptr;
    std::vector<PxReal> m_Drive;
    std::vector<PxReal> m_Brake;
    std::vector<PxReal> m_Steer;
    // The suspension ray of each wheel from the last batched raycast.
    std::vector<PxRaycastQueryResult> m_Rays;
    bool m_RaysCast = false;
};

constexpr PxU32 PX_MAX_NB_WHEELS = 20;

bool PxInitVehicleSDK(PxPhysics& physics, void* serializationRegistry = nullptr);
void PxCloseVehicleSDK(void* serializationRegistry = nullptr);

// One suspension ray per enabled wheel of every vehicle, at most the batch's
// and the result buffer's capacity in all; wheels beyond it stay in the air.
void PxVehicleSuspensionRaycasts(PxBatchQuery* batchQuery, PxU32 nbVehicles, PxVehicleNoDrive** vehicles,
                                 PxU32 nbSceneQueryResults, PxRaycastQueryResult* sceneQueryResults);
// Suspension, tyre and wheel integration over dt for every vehicle, from the
// last raycasts; fills each vehicle's wheel results when given.
void PxVehicleUpdates(PxReal timestep, const PxVec3& gravity,
                      const PxVehicleDrivableSurfaceToTireFrictionPairs& frictionPairs, PxU32 nbVehicles,
                      PxVehicleNoDrive** vehicles, PxVehicleWheelQueryResult* vehicleWheelQueryResults);
// Shares totalMass over the wheels so that their supporting forces balance
// about the centre of mass (gravity along axis gravityDirection: 0 x, 1 y,
// 2 z). Solutions may hold negative masses when the centre of mass lies
// outside the wheels.
void PxVehicleComputeSprungMasses(PxU32 nbSprungMasses, const PxVec3* sprungMassCoordinates, const PxVec3& centreOfMass,
                                  PxReal totalMass, PxU32 gravityDirection, PxReal* sprungMasses);
} // namespace physx
