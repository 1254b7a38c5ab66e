/*
 * Steps vehicles whose wheels are rays cast from a rigid body, with drive, brake and steering
 * given per wheel. In each step PxVehicleSuspensionRaycasts comes first and stores a ray result
 * per wheel in the vehicle; PxVehicleUpdates then turns these into spring loads, tyre forces and
 * wheel spin, and pushes the body with one summed impulse and one angular impulse. Wheel speed,
 * wheel angle and the last jounce stay in the vehicle between steps until setToRestState clears
 * them. PxVehicleComputeSprungMasses stands apart from the step and shares a total mass among the
 * wheel positions.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/PxVehicle.h"

namespace physx
{
namespace PxVehicleDetail
{
// Hands each candidate shape's query filter data to the batch's pre-filter.
class BatchPreFilter : public PxQueryFilterCallback
{
public:
    explicit BatchPreFilter(PxBatchQueryPreFilterShader shader) : m_Shader(shader) {}
    PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape, const PxRigidActor*,
                                   PxHitFlags& flags) override
    {
        // Without a shape there is no filter data to hand to the shader.
        if (shape == nullptr)
            return PxQueryHitType::eNONE;
        // A batch created without a shader lets each shape block the ray.
        if (m_Shader == nullptr)
            return PxQueryHitType::eBLOCK;
        // Touches are not collected: anything but no hit blocks.
        return m_Shader(filterData, shape->getQueryFilterData(), nullptr, 0, flags) == PxQueryHitType::eNONE
                   ? PxQueryHitType::eNONE
                   : PxQueryHitType::eBLOCK;
    }
    // Not asked during a batch raycast, which sets ePREFILTER but not ePOSTFILTER.
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }

private:
    // May be null. It is called with a null constant block of size 0, so a shader has to decide
    // from the two filter data values.
    PxBatchQueryPreFilterShader m_Shader;
};

// Yields a unit vector, or zero when the input is too short to have a direction, so callers get no
// division by zero.
PxVec3 Normalized(const PxVec3& v)
{
    const PxReal length = v.magnitude();
    return length > 1e-20f ? v * (1.0f / length) : PxVec3(0, 0, 0);
}

// The body's inverse inertia in world space applied to a vector.
PxVec3 ApplyInverseInertia(const PxRigidDynamic& body, const PxQuat& frame, const PxVec3& v)
{
    // The tensor is diagonal in the mass frame, so the vector is turned into that frame, divided
    // per axis and turned back. An axis with inertia 0 does not respond at all: inertia (2, 4, 0)
    // maps a local (2, 2, 2) to (1, 0.5, 0).
    const PxVec3 inertia = body.getMassSpaceInertiaTensor();
    const PxVec3 local = frame.getConjugate().rotate(v);
    const PxVec3 scaled(inertia.x > 0 ? local.x / inertia.x : 0, inertia.y > 0 ? local.y / inertia.y : 0,
                        inertia.z > 0 ? local.z / inertia.z : 0);
    return frame.rotate(scaled);
}

// Cramer's rule: each unknown is the determinant with its column replaced by b, divided by the
// determinant of a.
bool SolveSymmetric3(const PxReal a[3][3], const PxReal b[3], PxReal x[3])
{
    const PxReal det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // Written so that a NaN determinant fails too. On failure x is left untouched.
    if (!(std::fabs(det) > 1e-12f))
        return false;
    for (int c = 0; c < 3; ++c)
    {
        PxReal m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = j == c ? b[i] : a[i][j];
        x[c] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
               det;
    }
    return true;
}
} // namespace PxVehicleDetail

using namespace PxVehicleDetail;

// Copies the data and then works out the reciprocals from it, so whatever the caller put in those
// three fields is overwritten.
void PxVehicleWheelsSimData::setTireData(PxU32 id, const PxVehicleTireData& data)
{
    PxVehicleTireData& tire = m_Wheels[id].tire;
    tire = data;
    const PxReal(*g)[2] = data.mFrictionVsSlipGraph;
    tire.mRecipLongitudinalStiffnessPerUnitGravity =
        data.mLongitudinalStiffnessPerUnitGravity != 0 ? 1.0f / data.mLongitudinalStiffnessPerUnitGravity : 0;
    // Column 0 holds the slip of each graph point. Slips of 0, 0.1 and 1 give reciprocals of 10
    // and about 1.11; two points at the same slip give 0 instead of a division by zero.
    tire.mFrictionVsSlipGraphRecipx1Minusx0 = g[1][0] != g[0][0] ? 1.0f / (g[1][0] - g[0][0]) : 0;
    tire.mFrictionVsSlipGraphRecipx2Minusx1 = g[2][0] != g[1][0] ? 1.0f / (g[2][0] - g[1][0]) : 0;
}

PxVehicleDrivableSurfaceToTireFrictionPairs*
PxVehicleDrivableSurfaceToTireFrictionPairs::allocate(PxU32 maxNbTireTypes, PxU32 maxNbSurfaceTypes)
{
    PxVehicleDrivableSurfaceToTireFrictionPairs* pairs = new PxVehicleDrivableSurfaceToTireFrictionPairs();
    pairs->m_TireTypes = maxNbTireTypes;
    pairs->m_SurfaceTypes = maxNbSurfaceTypes;
    // Pairs start at 1, the same value getTypePairFriction returns for types out of range. The
    // cast makes the product in size_t, so it does not wrap at 32 bits where size_t is wider.
    pairs->m_Friction.assign(static_cast<size_t>(maxNbTireTypes) * maxNbSurfaceTypes, 1.0f);
    return pairs;
}

void PxVehicleDrivableSurfaceToTireFrictionPairs::release()
{
    // Pairs come from new in allocate, so the pointer is dead after this call.
    delete this;
}

PxReal PxVehicleDrivableSurfaceToTireFrictionPairs::getTypePairFriction(PxU32 surfaceType, PxU32 tireType) const
{
    // One row per surface type: with 4 tyre types, surface 2 and tyre 1 are found at index 9.
    if (surfaceType < m_SurfaceTypes && tireType < m_TireTypes)
        return m_Friction[static_cast<size_t>(surfaceType) * m_TireTypes + tireType];
    return 1.0f;
}

PxBatchQuery* PxBatchQuery::create(PxScene& scene, PxBatchQueryPreFilterShader preFilter, PxU32 maxRaycasts)
{
    // The caller owns the batch until release, and the scene must outlive it. The ray limit is
    // applied by PxVehicleSuspensionRaycasts, not by raycast itself.
    return new PxBatchQuery(scene, preFilter, maxRaycasts);
}

void PxBatchQuery::release()
{
    delete this;
}

bool PxBatchQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, const PxFilterData& filterData,
                           PxRaycastQueryResult& result) const
{
    BatchPreFilter filter(m_PreFilter);
    // Has no room for touches, so the scene query fills in the closest block and nothing else.
    PxRaycastBuffer buffer;
    const PxQueryFilterData queryFilter(filterData,
                                        PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER);
    // On a miss only this flag is reset and result.block keeps its former contents, so callers
    // have to check hasBlock first.
    result.hasBlock = false;
    if (!m_Scene->raycast(origin, unitDir, distance, buffer, PxHitFlag::eDEFAULT, queryFilter, &filter) ||
        !buffer.hasBlock)
        return false;
    result.block = buffer.block;
    result.hasBlock = true;
    return true;
}

PxVehicleNoDrive::PxVehicleNoDrive(PxU32 nbWheels)
    : mWheelsSimData(nbWheels), mWheelsDynData(nbWheels), m_Drive(nbWheels, 0.0f), m_Brake(nbWheels, 0.0f),
      m_Steer(nbWheels, 0.0f), m_Rays(nbWheels)
{
}

PxVehicleNoDrive* PxVehicleNoDrive::allocate(PxU32 nbWheels)
{
    // PxVehicleUpdates keeps its per-wheel data in arrays of PX_MAX_NB_WHEELS, which a larger
    // vehicle would overrun.
    if (nbWheels > PX_MAX_NB_WHEELS)
        return nullptr;
    return new PxVehicleNoDrive(nbWheels);
}

void PxVehicleNoDrive::free()
{
    // Meant for vehicles from allocate, which creates them with new.
    delete this;
}

// Can be called again to change the actor or the wheel data. The new data should describe as many
// wheels as allocate was given, because the drive, brake, steer and ray arrays are not resized
// here.
void PxVehicleNoDrive::setup(PxPhysics*, PxRigidDynamic* actor, const PxVehicleWheelsSimData& wheelsData)
{
    m_Actor = actor;
    // The caller may pass the vehicle's own data after editing it in place; there is nothing to
    // copy then.
    if (&wheelsData != &mWheelsSimData)
        mWheelsSimData = wheelsData;
}

void PxVehicleNoDrive::setToRestState()
{
    for (PxU32 i = 0; i < getNbWheels(); ++i)
    {
        mWheelsDynData.setWheelRotationSpeed(i, 0);
        mWheelsDynData.setWheelRotationAngle(i, 0);
        // Forgetting the last jounce gives a jounce speed of 0 in the next update, so a moved
        // vehicle gets no damper kick.
        mWheelsDynData.m_Wheels[i].hasLastJounce = false;
        m_Drive[i] = m_Brake[i] = m_Steer[i] = 0;
        m_Rays[i] = PxRaycastQueryResult();
    }
    // Until rays are cast again, PxVehicleUpdates treats the wheels as in the air.
    m_RaysCast = false;
}

// There is no global state to set up, so this always succeeds and closing has nothing to undo.
bool PxInitVehicleSDK(PxPhysics&, void*)
{
    return true;
}

void PxCloseVehicleSDK(void*) {}

namespace PxVehicleDetail
{
// Where a wheel's suspension ray starts and how long it is: from the top of
// the wheel at full compression down to the bottom of the wheel at full droop.
struct SuspensionLine
{
    PxVec3 start;
    // Unit length, along the suspension's travel, from compression towards droop.
    PxVec3 dir;
    PxReal length;
};

SuspensionLine LineOf(const PxVehicleNoDrive& vehicle, PxU32 wheel)
{
    const PxRigidDynamic& body = *vehicle.getRigidDynamicActor();
    const PxTransform pose = body.getGlobalPose();
    const PxVehicleWheelsSimData& data = vehicle.mWheelsSimData;
    const PxVehicleSuspensionData& suspension = data.getSuspensionData(wheel);
    const PxReal radius = data.getWheelData(wheel).mRadius;
    const PxVec3 dirLocal = data.getSuspTravelDirection(wheel);
    // Wheel offsets are measured from the centre of mass, while the pose is the actor's, so the
    // centre of mass position is added first.
    const PxVec3 centreLocal = body.getCMassLocalPose().p + data.getWheelCentreOffset(wheel);
    const PxVec3 startLocal = centreLocal - dirLocal * (suspension.mMaxCompression + radius);
    return {pose.transform(startLocal), PxVehicleDetail::Normalized(pose.q.rotate(dirLocal)),
            suspension.mMaxCompression + suspension.mMaxDroop + 2.0f * radius};
}
} // namespace PxVehicleDetail

void PxVehicleSuspensionRaycasts(PxBatchQuery* batchQuery, PxU32 nbVehicles, PxVehicleNoDrive** vehicles,
                                 PxU32 nbSceneQueryResults, PxRaycastQueryResult* sceneQueryResults)
{
    // The smaller of the batch's limit and the caller's result array bounds the rays. Without a
    // batch it is 0, so the null pointer is never used below.
    const PxU32 capacity = batchQuery != nullptr ? std::min(batchQuery->getMaxRaycasts(), nbSceneQueryResults) : 0;
    PxU32 used = 0;
    for (PxU32 v = 0; v < nbVehicles; ++v)
    {
        PxVehicleNoDrive* vehicle = vehicles[v];
        if (vehicle == nullptr)
            continue;
        // Set even if no ray ends up being cast; the cleared results then say that the wheels hang
        // free.
        vehicle->m_RaysCast = true;
        for (PxU32 i = 0; i < vehicle->getNbWheels(); ++i)
        {
            PxRaycastQueryResult& ray = vehicle->m_Rays[i];
            // Cleared before the checks, so a wheel that is skipped does not keep last step's
            // ground contact.
            ray = PxRaycastQueryResult();
            // Skipped wheels use up no result slot. With a capacity of 4 and two vehicles of four
            // enabled wheels, the second vehicle gets no rays.
            if (vehicle->mWheelsSimData.getIsWheelDisabled(i) || vehicle->getRigidDynamicActor() == nullptr ||
                used >= capacity)
                continue;
            const SuspensionLine line = LineOf(*vehicle, i);
            batchQuery->raycast(line.start, line.dir, line.length, vehicle->mWheelsSimData.getSceneQueryFilterData(i),
                                sceneQueryResults[used]);
            // The vehicle keeps its own copy, so PxVehicleUpdates does not depend on the caller's
            // array.
            ray = sceneQueryResults[used++];
        }
    }
}

void PxVehicleUpdates(PxReal timestep, const PxVec3& gravity,
                      const PxVehicleDrivableSurfaceToTireFrictionPairs& frictionPairs, PxU32 nbVehicles,
                      PxVehicleNoDrive** vehicles, PxVehicleWheelQueryResult* vehicleWheelQueryResults)
{
    // Refuses zero, negative and NaN steps; the jounce speed below divides by the timestep.
    if (!(timestep > 0))
        return;
    // Only the strength of gravity matters here, as wheel loads act along the suspension line.
    const PxReal g = gravity.magnitude();
    // Every wheel uses the friction of surface type 0 with tyre type 0.
    const PxReal friction = frictionPairs.getTypePairFriction(0, 0);
    for (PxU32 v = 0; v < nbVehicles; ++v)
    {
        PxVehicleNoDrive* vehicle = vehicles[v];
        PxRigidDynamic* body = vehicle != nullptr ? vehicle->getRigidDynamicActor() : nullptr;
        if (body == nullptr)
            continue;
        const PxVehicleWheelsSimData& data = vehicle->mWheelsSimData;
        PxVehicleWheelsDynData& dyn = vehicle->mWheelsDynData;
        const PxU32 nbWheels = vehicle->getNbWheels();
        PxWheelQueryResult* results = nullptr;
        // An array too small for all wheels is ignored as a whole; the vehicle is still stepped.
        if (vehicleWheelQueryResults != nullptr && vehicleWheelQueryResults[v].wheelQueryResults != nullptr &&
            vehicleWheelQueryResults[v].nbWheelQueryResults >= nbWheels)
            results = vehicleWheelQueryResults[v].wheelQueryResults;

        // A body that is kinematic or in no scene is not pushed, but its wheels still turn and its
        // results are still filled in.
        const bool movable =
            body->getScene() != nullptr && (body->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC) == 0;
        const PxTransform pose = body->getGlobalPose();
        // Lever arms for torque are taken from the centre of mass, and the inertia is diagonal in
        // this frame.
        const PxTransform massPose = pose * body->getCMassLocalPose();
        const PxReal mass = body->getMass();
        const PxReal invMass = mass > 0 ? 1.0f / mass : 0.0f;
        // Working copies that move forward within the step, so later stages see the effect of
        // earlier ones. The body itself gets just the summed impulses at the end.
        PxVec3 velocity = body->getLinearVelocity();
        PxVec3 angular = body->getAngularVelocity();
        PxVec3 impulse, angularImpulse;

        // Suspension: one force per step from the ray's hit.
        struct WheelStep
        {
            bool active = false, grounded = false;
            SuspensionLine line;
            PxReal jounce = 0, load = 0;
            PxVec3 up, normal, point, suspPoint, tirePoint;
            PxShape* shape = nullptr;
            PxRigidActor* actor = nullptr;
        };
        // Has room for the largest vehicle allocate hands out. Disabled wheels keep active false
        // and are skipped by the later loops.
        WheelStep steps[PX_MAX_NB_WHEELS];
        for (PxU32 i = 0; i < nbWheels; ++i)
        {
            WheelStep& step = steps[i];
            if (data.getIsWheelDisabled(i))
                continue;
            step.active = true;
            const PxVehicleSuspensionData& suspension = data.getSuspensionData(i);
            const PxReal radius = data.getWheelData(i).mRadius;
            step.line = LineOf(*vehicle, i);
            step.up = -step.line.dir;
            // A wheel without ground hangs at full droop, the negative end of the jounce range.
            step.jounce = -suspension.mMaxDroop;
            const PxRaycastQueryResult& ray = vehicle->m_Rays[i];
            if (vehicle->m_RaysCast && ray.hasBlock)
            {
                // At full compression the ground is one wheel diameter from the ray's start, and
                // anything beyond is extension. With radius 0.4, compression 0.1 and a hit at 1.0,
                // the extension is 0.2 and the jounce -0.1. Ground nearer than a diameter counts
                // as full compression.
                const PxReal extension = std::max(ray.block.distance - 2.0f * radius, 0.0f);
                step.jounce = suspension.mMaxCompression - extension;
                step.grounded = true;
                step.normal = ray.block.normal;
                step.point = ray.block.position;
                step.shape = ray.block.shape;
                step.actor = ray.block.actor;
            }
            PxVehicleWheelsDynData::Wheel& state = dyn.m_Wheels[i];
            // Without an earlier jounce there is nothing to compare with, and the damper stays
            // idle for this step.
            const PxReal jounceSpeed = state.hasLastJounce ? (step.jounce - state.lastJounce) / timestep : 0.0f;
            // Stored for airborne wheels as well, so that on landing the speed is measured from
            // full droop.
            state.lastJounce = step.jounce;
            state.hasLastJounce = true;
            step.suspPoint = pose.transform(body->getCMassLocalPose().p + data.getSuspForceAppPointOffset(i));
            step.tirePoint = pose.transform(body->getCMassLocalPose().p + data.getTireForceAppPointOffset(i));
            if (!step.grounded)
                continue;
            // The sprung mass carries its weight at rest; the damper never
            // pushes harder than what stops the jounce within the step, so
            // stiff dampers on light bodies stay stable.
            PxReal damping = suspension.mSpringDamperRate * jounceSpeed;
            // With a sprung mass of 250, a jounce speed of 0.5 and a step of 0.02 the damper is
            // held within 6250 either way.
            const PxReal maxDamping = suspension.mSprungMass * std::fabs(jounceSpeed) / timestep;
            damping = std::max(-maxDamping, std::min(maxDamping, damping));
            // Clamped at 0 because the ground can push a wheel but not pull it. A sprung mass of
            // 250 at gravity 9.81, with strength 20000 and jounce 0.05, gives 2452.5 + 1000 =
            // 3452.5 before damping.
            step.load = std::max(suspension.mSprungMass * g + suspension.mSpringStrength * step.jounce + damping, 0.0f);
            const PxVec3 force = step.up * step.load;
            impulse = impulse + force * timestep;
            angularImpulse = angularImpulse + (step.suspPoint - massPose.p).cross(force) * timestep;
        }
        // Done after all wheels and before the tyres, so slips are computed from the velocity the
        // suspension leaves behind.
        velocity = velocity + impulse * invMass;
        angular = angular + ApplyInverseInertia(*body, massPose.q, angularImpulse);

        // Tyres and wheels over the sub-steps.
        const PxVec3 forward = pose.q.rotate(PxVec3(0, 0, 1));
        const PxReal forwardSpeed = std::fabs(velocity.dot(forward));
        PxU32 subSteps = forwardSpeed < data.getSubStepThreshold() ? data.getLowForwardSpeedSubStepCount()
                                                                   : data.getHighForwardSpeedSubStepCount();
        // A configured count of 0 would otherwise divide by zero in the next line.
        subSteps = std::max<PxU32>(subSteps, 1);
        const PxReal h = timestep / static_cast<PxReal>(subSteps);
        // Overwritten in each sub-step, so the results report the slips and directions of the last
        // one.
        PxReal longSlips[PX_MAX_NB_WHEELS] = {}, latSlips[PX_MAX_NB_WHEELS] = {};
        PxVec3 longDirs[PX_MAX_NB_WHEELS], latDirs[PX_MAX_NB_WHEELS];
        for (PxU32 s = 0; s < subSteps; ++s)
        {
            // Gathered over all wheels and applied after the loop, so each wheel in a sub-step
            // sees the same body velocity and their order does not matter.
            PxVec3 stepImpulse, stepAngular;
            for (PxU32 i = 0; i < nbWheels; ++i)
            {
                const WheelStep& step = steps[i];
                if (!step.active)
                    continue;
                const PxVehicleWheelData& wheel = data.getWheelData(i);
                PxVehicleWheelsDynData::Wheel& state = dyn.m_Wheels[i];
                const PxReal steer = vehicle->m_Steer[i];
                // Steering turns about the body's y axis: an angle of 0 points along z and a
                // quarter turn along x.
                const PxVec3 wheelForward = pose.q.rotate(PxVec3(std::sin(steer), 0, std::cos(steer)));
                PxReal wheelTorque = 0, longForce = 0, latForce = 0, align = 0;
                if (step.grounded)
                {
                    const PxVec3 n = step.normal;
                    // The heading is flattened into the contact plane, so tyre forces stay along
                    // the ground. With the normal along y and the heading along z, the lateral
                    // direction is x.
                    PxVec3 longDir = PxVehicleDetail::Normalized(wheelForward - n * wheelForward.dot(n));
                    const PxVec3 latDir = PxVehicleDetail::Normalized(n.cross(longDir));
                    // Velocity of the body at the tyre's force point, including the part that
                    // comes from its rotation.
                    const PxVec3 pointVelocity = velocity + angular.cross(step.tirePoint - massPose.p);
                    const PxReal vLong = pointVelocity.dot(longDir), vLat = pointVelocity.dot(latDir);
                    // The floor keeps slips finite when the vehicle is nearly at rest.
                    const PxReal denominator = std::max(std::fabs(vLong), data.getMinLongSlipDenominator());
                    // Positive when the wheel spins faster than it rolls. Speed 10 with radius 0.5
                    // at 4 along the ground gives (5 - 4) / 4 = 0.25; a locked wheel gives -1, as
                    // long as the floor is not in use.
                    longSlips[i] = (state.rotationSpeed * wheel.mRadius - vLong) / denominator;
                    latSlips[i] = std::atan2(vLat, denominator);
                    longDirs[i] = longDir;
                    latDirs[i] = latDir;
                    const PxReal restLoad = data.getSuspensionData(i).mSprungMass * g;
                    // Without a tyre function or load, the force and torque outputs keep their
                    // zeros and the wheel turns freely. The tyre function also receives the load
                    // relative to the one at rest, with 0 where a reciprocal would divide by zero.
                    if (dyn.m_TireForce != nullptr && step.load > 0)
                        dyn.m_TireForce(state.shaderData, friction, longSlips[i], latSlips[i], 0.0f,
                                        state.rotationSpeed, wheel.mRadius,
                                        wheel.mRadius > 0 ? 1.0f / wheel.mRadius : 0.0f, restLoad,
                                        restLoad > 0 ? step.load / restLoad : 0.0f, step.load, g,
                                        g > 0 ? 1.0f / g : 0.0f, wheelTorque, longForce, latForce, align);
                    const PxVec3 force = longDir * longForce + latDir * latForce;
                    stepImpulse = stepImpulse + force * h;
                    stepAngular = stepAngular + (step.tirePoint - massPose.p).cross(force) * h;
                }
                // Wheel spin: drive and tyre torques, damping, then the brake,
                // which stops the wheel but never turns it back.
                const PxReal inertia = wheel.mMOI > 0 ? wheel.mMOI : 1.0f;
                // Damping uses the speed from before this sub-step.
                PxReal omega =
                    state.rotationSpeed +
                    (vehicle->m_Drive[i] + wheelTorque - wheel.mDampingRate * state.rotationSpeed) * h / inertia;
                // The sign of the brake value is dropped, so a negative brake slows the wheel just
                // as a positive one does.
                const PxReal brake = std::fabs(vehicle->m_Brake[i]) * h / inertia;
                // The clamp at 0 depends on the spin's sign: with a brake change of 3, speeds of 2
                // and -2 both end at 0.
                omega = omega > 0 ? std::max(omega - brake, 0.0f) : std::min(omega + brake, 0.0f);
                state.rotationSpeed = omega;
                state.rotationAngle += omega * h;
            }
            // Feeds the next sub-step, whose slips then reflect the tyre forces just applied.
            velocity = velocity + stepImpulse * invMass;
            angular = angular + ApplyInverseInertia(*body, massPose.q, stepAngular);
            impulse = impulse + stepImpulse;
            angularImpulse = angularImpulse + stepAngular;
        }
        // The impulse acts at the centre of mass, and the angular impulse was gathered about that
        // same point, so the two are handed over separately.
        if (movable && (impulse.magnitude() > 0 || angularImpulse.magnitude() > 0))
        {
            body->addForce(impulse, PxForceMode::eIMPULSE);
            body->addTorque(angularImpulse, PxForceMode::eIMPULSE);
        }

        if (results == nullptr)
            continue;
        for (PxU32 i = 0; i < nbWheels; ++i)
        {
            PxWheelQueryResult& result = results[i];
            const WheelStep& step = steps[i];
            // Disabled wheels report a default result, so no values of an earlier step linger in
            // the caller's array.
            if (!step.active)
            {
                result = PxWheelQueryResult();
                continue;
            }
            result.suspLineStart = step.line.start;
            result.suspLineDir = step.line.dir;
            result.suspLineLength = step.line.length;
            result.isInAir = !step.grounded;
            result.tireContactActor = step.grounded ? step.actor : nullptr;
            result.tireContactShape = step.grounded ? step.shape : nullptr;
            // Type 0 agrees with the surface the friction was looked up for; a wheel in the air
            // gets the largest 32-bit value, which keeps it apart from surface 0.
            result.tireSurfaceType = step.grounded ? 0 : 0xFFFFFFFFu;
            result.tireContactPoint = step.grounded ? step.point : PxVec3();
            result.tireContactNormal = step.grounded ? step.normal : PxVec3();
            result.tireFriction = step.grounded ? friction : 0.0f;
            result.suspJounce = step.jounce;
            result.suspSpringForce = step.load;
            // The direction and slip arrays are filled for grounded wheels alone, hence the
            // fallbacks for those in the air.
            result.tireLongitudinalDir = step.grounded ? longDirs[i] : PxVec3();
            result.tireLateralDir = step.grounded ? latDirs[i] : PxVec3();
            result.longitudinalSlip = step.grounded ? longSlips[i] : 0.0f;
            result.lateralSlip = step.grounded ? latSlips[i] : 0.0f;
            result.steerAngle = vehicle->m_Steer[i];
            const PxReal a = result.steerAngle, b = dyn.m_Wheels[i].rotationAngle;
            // The wheel centre moves against the travel direction by the jounce, relative to the
            // centre of mass. The quaternion is the steer turn about y times the roll about x: the
            // wheel rolls about its own axle first and is then steered.
            result.localPose =
                PxTransform(data.getWheelCentreOffset(i) - data.getSuspTravelDirection(i) * step.jounce,
                            PxQuat(std::cos(a / 2) * std::sin(b / 2), std::sin(a / 2) * std::cos(b / 2),
                                   -std::sin(a / 2) * std::sin(b / 2), std::cos(a / 2) * std::cos(b / 2)));
        }
    }
}

void PxVehicleComputeSprungMasses(PxU32 nbSprungMasses, const PxVec3* sprungMassCoordinates, const PxVec3& centreOfMass,
                                  PxReal totalMass, PxU32 gravityDirection, PxReal* sprungMasses)
{
    // Leaves before the equal split below, which would divide by zero.
    if (nbSprungMasses == 0)
        return;
    const PxU32 n = nbSprungMasses;
    // The two axes across gravity: for direction 1 they are 0 and 2, for 0 they are 1 and 2, for 2
    // they are 0 and 1.
    const PxU32 a0 = gravityDirection == 0 ? 1 : 0;
    const PxU32 a1 = gravityDirection == 2 ? 1 : 2;
    auto coord = [&](PxU32 i, PxU32 axis)
    {
        const PxVec3 p = sprungMassCoordinates[i] - centreOfMass;
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    };
    // The equal split is the answer for one wheel and the fallback when the positions below allow
    // no solution.
    for (PxU32 i = 0; i < n; ++i)
        sprungMasses[i] = totalMass / static_cast<PxReal>(n);
    if (n == 1)
        return;
    if (n == 2)
    {
        // Lever balance along the line through the two wheels.
        const PxReal d0 = coord(0, a0), e0 = coord(0, a1), d1 = coord(1, a0), e1 = coord(1, a1);
        // Places the centre of mass along the line from wheel 0 to wheel 1. Wheels at -1 and 3
        // give t = 4 / 16 = 0.25, so they carry 0.75 and 0.25 of the mass, and the moments cancel.
        // Wheels at the same spot keep the equal split.
        const PxReal lx = d1 - d0, lz = e1 - e0, length2 = lx * lx + lz * lz;
        if (length2 > 1e-12f)
        {
            const PxReal t = -(d0 * lx + e0 * lz) / length2;
            sprungMasses[0] = totalMass * (1.0f - t);
            sprungMasses[1] = totalMass * t;
        }
        return;
    }
    // The smallest masses (least squares) whose sum is the total and whose
    // moments about the centre of mass vanish on both horizontal axes.
    PxReal m[3][3] = {};
    // Each wheel's mass is sought as its row times lambda. Putting that into the three conditions
    // leaves a 3x3 system, whose matrix is the sum of each row's products with itself.
    for (PxU32 i = 0; i < n; ++i)
    {
        const PxReal row[3] = {1.0f, coord(i, a0), coord(i, a1)};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] += row[r] * row[c];
    }
    // The conditions in the order of a row: the sum of the masses, then the moment along each of
    // the two axes.
    const PxReal b[3] = {totalMass, 0, 0};
    PxReal lambda[3];
    // Wheels all on one line make the matrix singular; the equal split written above then stands.
    if (!SolveSymmetric3(m, b, lambda))
        return;
    // For four wheels at -1, -1, 3 and 3 on the first axis, paired at -1 and 1 on the second, and
    // a total of 1000, lambda is (312.5, -62.5, 0). The wheels at -1 get 375 each and those at 3
    // get 125.
    for (PxU32 i = 0; i < n; ++i)
        sprungMasses[i] = lambda[0] + lambda[1] * coord(i, a0) + lambda[2] * coord(i, a1);
}
} // namespace physx
