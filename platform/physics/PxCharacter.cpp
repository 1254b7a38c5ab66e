/*
 * Carries upright capsules through a scene with geometry queries instead of simulating them. A
 * move works on a float copy of the stored centre: it may first push the capsule out of overlaps,
 * then sweeps up, sideways and down, and finally writes the result to both the stored position and
 * the actor. The queries of one move share a filter, which asks the manager whether an actor
 * belongs to another controller. The manager creates controllers and lists them; releasing a
 * controller takes it off that list, and releasing the manager empties the list first.
 */
#include "platform/physics/PxCharacter.h"

#include "platform/physics/PxBulletScene.h"

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
// The kit capsule lies along local X; a quarter turn about Z stands it up.
const PxQuat kUpright(0, 0, 0.70710677f, 0.70710677f);
// Bounds both the overlap recovery passes and the wall slides of a single move.
constexpr int kSlideIterations = 4;
constexpr PxReal kTiny = 1e-6f;

// Scene queries take float vectors while positions are stored as doubles, so after a move the
// stored centre has float precision only.
PxVec3 ToFloat(const PxExtendedVec3& v)
{
    return {static_cast<PxReal>(v.x), static_cast<PxReal>(v.y), static_cast<PxReal>(v.z)};
}

// Filters a move's queries: never the controller's own actor nor triggers;
// other controllers through the controller filter; everything else through
// the caller's query filter.
class MoveFilter : public PxQueryFilterCallback
{
public:
    // Both references are kept, not copied, so the filter must not outlive the move that builds
    // it. The lookup comes in as a function pointer because the manager's ControllerOf is private
    // and this class is no friend of it.
    MoveFilter(const PxController& self, const PxControllerFilters& filters,
               PxController* (*controllerOf)(const PxControllerManager&, const PxRigidActor*))
        : m_Self(self), m_Filters(filters), m_ControllerOf(controllerOf)
    {
    }
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape* shape, const PxRigidActor* actor,
                                   PxHitFlags& flags) override
    {
        // The own actor has to be skipped first: every sweep starts inside its shape and would
        // otherwise be blocked by it at once.
        if (actor == m_Self.getActor() || shape == nullptr || (shape->getFlags() & PxShapeFlag::eTRIGGER_SHAPE))
            return PxQueryHitType::eNONE;
        if (PxController* other = m_ControllerOf(m_Self.getControllerManager(), actor))
        {
            if (m_Filters.mCCTFilterCallback != nullptr && !m_Filters.mCCTFilterCallback->filter(m_Self, *other))
                return PxQueryHitType::eNONE;
            // Answering here keeps controller actors away from the caller's query filter; without
            // a controller callback they simply block.
            return PxQueryHitType::eBLOCK;
        }
        // The caller's flags decide whether its callback runs. The query itself has ePREFILTER set
        // in any case, since this filter depends on it.
        if (m_Filters.mFilterCallback != nullptr && (m_Filters.mFilterFlags & PxQueryFlag::ePREFILTER))
        {
            // The callback takes the data by reference, so null is replaced by a default object.
            const PxFilterData data = m_Filters.mFilterData != nullptr ? *m_Filters.mFilterData : PxFilterData();
            const PxQueryHitType::Enum type = m_Filters.mFilterCallback->preFilter(data, shape, actor, flags);
            // A touch answer is raised to a block, because the sweeps read nothing but the
            // blocking hit.
            return type == PxQueryHitType::eNONE ? type : PxQueryHitType::eBLOCK;
        }
        return PxQueryHitType::eBLOCK;
    }
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit&) override { return PxQueryHitType::eBLOCK; }

private:
    const PxController& m_Self;
    const PxControllerFilters& m_Filters;
    PxController* (*m_ControllerOf)(const PxControllerManager&, const PxRigidActor*);
};
} // namespace

bool PxCapsuleControllerDesc::isValid() const
{
    // NaN fails these comparisons and is rejected too. The step offset may not exceed the
    // capsule's full height: with radius 0.5 and height 1 the limit is 2.
    return scaleCoeff >= 0 && volumeGrowth >= 1 && density >= 0 && slopeLimit >= 0 && stepOffset >= 0 &&
           contactOffset > 0 && material != nullptr && radius > 0 && height > 0 && stepOffset <= height + radius * 2.0f;
}

PxController::PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc, PxRigidDynamic& actor)
    : m_Manager(&manager), m_Actor(&actor), m_Position(desc.position), m_SlopeLimit(desc.slopeLimit),
      m_ContactOffset(desc.contactOffset), m_StepOffset(desc.stepOffset), m_Radius(desc.radius), m_Height(desc.height),
      m_Report(desc.reportCallback), m_UserData(desc.userData)
{
}

PxController::~PxController() {}

PxTransform PxController::Pose(const PxExtendedVec3& position) const
{
    return PxTransform(ToFloat(position), kUpright);
}

void PxController::UpdateShape()
{
    // Changes the first shape only, which is the one createController makes. The capsule geometry
    // takes half the height of the cylindrical part.
    PxShape* shape = nullptr;
    if (m_Actor->getShapes(&shape, 1, 0) == 1)
        shape->setGeometry(PxCapsuleGeometry(m_Radius, m_Height * 0.5f));
}

bool PxController::setPosition(const PxExtendedVec3& position)
{
    // A teleport: no sweep is made and nothing is reported, so the new place may overlap other
    // shapes until a later move recovers from it.
    m_Position = position;
    m_Actor->setGlobalPose(Pose(position), true);
    return true;
}

bool PxCapsuleController::setRadius(PxReal radius)
{
    // Written as a negated test so that NaN is refused as well; a refused value leaves field and
    // shape unchanged.
    if (!(radius > 0))
        return false;
    m_Radius = radius;
    UpdateShape();
    return true;
}

bool PxCapsuleController::setHeight(PxReal height)
{
    if (!(height > 0))
        return false;
    // The centre stays where it is, so growing from 1 to 2 lowers the bottom by 0.5. A caller that
    // wants the feet to stay put must move the position too.
    m_Height = height;
    UpdateShape();
    return true;
}

// The new position is committed only at the end. Report callbacks that run during the move still
// see the old centre through getPosition, and a setPosition made from one is overwritten.
PxControllerCollisionFlags PxController::move(const PxVec3& disp, PxReal minDist, PxReal,
                                              const PxControllerFilters& filters, const PxObstacleContext*)
{
    PxScene& scene = m_Manager->getScene();
    // A lambda written inside a member has the controller's friend access to ControllerOf, and
    // without captures it converts to the plain function pointer the filter wants.
    MoveFilter filter(*this, filters,
                      [](const PxControllerManager& manager, const PxRigidActor* actor)
                      { return manager.ControllerOf(actor); });
    const PxCapsuleGeometry capsule(m_Radius, m_Height * 0.5f);
    // Of the caller's flags only the static and dynamic bits are taken. Its filter data goes to
    // the callback through MoveFilter, not through this structure.
    const PxQueryFilterData queryData(
        PxFilterData(),
        static_cast<PxQueryFlags>((filters.mFilterFlags & (PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC)) |
                                  PxQueryFlag::ePREFILTER));
    const PxReal skin = m_ContactOffset;
    PxVec3 position = ToFloat(m_Position);

    if (m_Manager->getOverlapRecoveryModule())
    {
        // Out of whatever the capsule starts inside, a few shapes at a time.
        for (int pass = 0; pass < kSlideIterations; ++pass)
        {
            PxOverlapBufferN<8> overlaps;
            PxQueryFilterData touchData = queryData;
            // MoveFilter answers block for whatever it lets in, while the loop below reads
            // touches; this flag has the hits delivered as touches, so several can be handled in
            // one pass.
            touchData.flags |= PxQueryFlag::eNO_BLOCK;
            if (!scene.overlap(capsule, PxTransform(position, kUpright), overlaps, touchData, &filter))
                break;
            bool moved = false;
            for (PxU32 i = 0; i < overlaps.nbTouches; ++i)
            {
                const PxOverlapHit& hit = overlaps.touches[i];
                PxVec3 direction;
                PxReal depth = 0;
                const PxTransform shapePose = hit.actor->getGlobalPose() * hit.shape->getLocalPose();
                // Tested against the current position, not the one the overlap query used, since
                // an earlier hit in the list may already have pushed the capsule clear of this
                // one.
                if (PxGeometryQuery::computePenetration(direction, depth, capsule, PxTransform(position, kUpright),
                                                        hit.shape->getGeometry().any(), shapePose) &&
                    depth > 0)
                {
                    // Half the contact offset is added to leave a gap: a depth of 0.2 with an
                    // offset of 0.1 moves the capsule by 0.25.
                    position = position + direction * (depth + skin * 0.5f);
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
    }

    PxControllerCollisionFlags flags = 0;
    // The length handed on is the travel the pass asked for, not the distance covered before the
    // hit.
    const auto report = [&](const PxSweepHit& hit, const PxVec3& dir, PxReal length)
    {
        if (m_Report == nullptr)
            return;
        if (PxController* other = m_Manager->ControllerOf(hit.actor))
        {
            PxControllersHit record;
            record.controller = this;
            record.other = other;
            record.worldPos = PxExtendedVec3(hit.position.x, hit.position.y, hit.position.z);
            record.worldNormal = hit.normal;
            record.dir = dir;
            record.length = length;
            m_Report->onControllerHit(record);
            return;
        }
        PxControllerShapeHit record;
        record.controller = this;
        record.shape = hit.shape;
        record.actor = hit.actor;
        record.triangleIndex = hit.faceIndex;
        record.worldPos = PxExtendedVec3(hit.position.x, hit.position.y, hit.position.z);
        record.worldNormal = hit.normal;
        record.dir = dir;
        record.length = length;
        m_Report->onShapeHit(record);
    };
    // One sweep from the current position; the travel stops the contact
    // offset short of the hit.
    const auto sweep = [&](const PxVec3& dir, PxReal reach, PxSweepHit& hit)
    {
        // Only looks ahead: position is left to the caller, and hit is written only when true is
        // returned. Callers add the contact offset to the reach so that a surface just past the
        // travel is still noticed.
        PxSweepBuffer buffer;
        if (!scene.sweep(capsule, PxTransform(position, kUpright), dir, reach, buffer, PxHitFlag::eDEFAULT, queryData,
                         &filter) ||
            !buffer.hasBlock)
            return false;
        hit = buffer.block;
        return true;
    };

    // The slope under a ground hit: a capsule resting on an edge meets it
    // with a tilted normal, so the surface is read by a short ray just
    // beyond the hit, away from the capsule's axis (onto the step's top).
    const auto surfaceNormalY = [&](const PxSweepHit& hit, const PxVec3& center)
    {
        PxVec3 inward(hit.position.x - center.x, 0, hit.position.z - center.z);
        const PxReal length = inward.magnitude();
        // The nudge is at most 0.01 long, and is zero when the hit lies on the axis, where there
        // is no direction to normalise.
        inward = length > kTiny ? inward * (std::min(length, 0.01f) / length) : PxVec3(0, 0, 0);
        // Starting 0.05 above the hit with a ray of 0.1 covers 0.05 on either side of it. If the
        // ray finds nothing, the hit's own normal is used.
        const PxVec3 origin = hit.position + inward + PxVec3(0, 0.05f, 0);
        PxRaycastBuffer ray;
        if (scene.raycast(origin, PxVec3(0, -1, 0), 0.1f, ray, PxHitFlag::eDEFAULT, queryData, &filter) && ray.hasBlock)
            return ray.block.normal.y;
        return hit.normal.y;
    };
    const PxReal rise = std::max(disp.y, 0.0f);
    const PxReal fall = std::max(-disp.y, 0.0f);
    PxVec3 side(disp.x, 0, disp.z);
    // Only the horizontal length is held against minDist; the vertical part of a short move is
    // still carried out.
    if (side.magnitude() < std::max(minDist, kTiny))
        side = PxVec3(0, 0, 0);
    const bool sideways = side.magnitude() > 0;
    // Taken after overlap recovery, so a rejected climb returns here without undoing the push-out.
    const PxVec3 start = position;
    const PxVec3 up(0, 1, 0);

    // Up: the rising part, plus the step offset for a move that goes sideways.
    const PxReal upWanted = rise + (sideways ? m_StepOffset : 0.0f);
    PxReal upTravel = upWanted;
    if (upWanted > kTiny)
    {
        PxSweepHit hit;
        if (sweep(up, upWanted + skin, hit))
        {
            upTravel = std::min(std::max(hit.distance - skin, 0.0f), upWanted);
            // A ceiling counts only if it cuts into the rise itself. With rise 0.2, step offset
            // 0.5 and contact offset 0.1, a hit at 0.5 allows 0.4 and raises no flag; a hit at
            // 0.25 allows 0.15 and does.
            if (rise > 0 && upTravel < rise + kTiny)
            {
                flags |= PxControllerCollisionFlag::eCOLLISION_UP;
                report(hit, up, rise);
            }
        }
        position = position + up * upTravel;
    }
    // The share of the climb that came from the step offset, which the down pass has to take back:
    // a travel of 0.4 with a rise of 0.2 leaves 0.2.
    const PxReal lifted = std::max(upTravel - rise, 0.0f);

    // Sideways: slide along what is met, staying level.
    if (sideways)
    {
        PxVec3 remaining = side;
        // Movement still left after the last slide is dropped.
        for (int i = 0; i < kSlideIterations; ++i)
        {
            const PxReal length = remaining.magnitude();
            if (length < kTiny)
                break;
            const PxVec3 dir = remaining * (1.0f / length);
            PxSweepHit hit;
            if (!sweep(dir, length + skin, hit))
            {
                position = position + remaining;
                break;
            }
            const PxReal travel = std::min(std::max(hit.distance - skin, 0.0f), length);
            position = position + dir * travel;
            // The slope limit is compared with the normal's Y, the cosine of the slope angle, so
            // 0.707 means about 45 degrees. Gentler surfaces are reported but do not count as
            // sides.
            if (hit.normal.y < m_SlopeLimit)
                flags |= PxControllerCollisionFlag::eCOLLISION_SIDES;
            report(hit, dir, length);
            remaining = remaining - dir * travel;
            // Takes away the part that runs into the surface. A remainder of (1, 0, 0) against the
            // normal (-0.6, 0, 0.8) gives -0.6 and becomes (0.64, 0, 0.48); a head-on wall leaves
            // nothing and the loop ends.
            const PxReal into = remaining.dot(hit.normal);
            if (into < 0)
                remaining = remaining - hit.normal * into;
            // A sloped normal would turn part of the slide upwards; height is gained through the
            // step lift alone.
            remaining.y = 0;
        }
    }

    // Down: the falling part plus what the step lifted; the ground counts
    // when it is within the contact offset.
    const PxVec3 down(0, -1, 0);
    const PxReal downWanted = fall + lifted;
    PxSweepHit ground;
    // A resting capsule hovers one contact offset above the ground, so the extra half keeps the
    // ground in reach. With an offset of 0.1 and no fall, ground at 0.1 is found within 0.15 and
    // the travel is 0.
    if (sweep(down, downWanted + skin * 1.5f, ground))
    {
        const PxReal travel = std::min(std::max(ground.distance - skin, 0.0f), downWanted);
        position = position + down * travel;
        const bool climbed = position.y > start.y + kTiny;
        // What the capsule stands on after a sideways move must be a step no
        // higher than the step offset above where its bottom was, and not
        // too steep to walk on.
        const PxReal startBottom = start.y - m_Height * 0.5f - m_Radius;
        // With the start centre at 1, height 1, radius 0.5, step offset 0.5 and contact offset
        // 0.1, the bottom was at 0 and contacts above about 0.6 are too high.
        const bool tooHigh = ground.position.y > startBottom + m_StepOffset + skin + kTiny;
        if (sideways && climbed && (tooHigh || surfaceNormalY(ground, position) < m_SlopeLimit))
        {
            // Not walkable: stay where the move began, falling only.
            position = start;
            // The earlier ground hit belongs to the place just given up, so the fall from the
            // start needs a sweep of its own.
            PxSweepHit again;
            const PxReal drop =
                sweep(down, fall + skin * 1.5f, again) ? std::min(std::max(again.distance - skin, 0.0f), fall) : fall;
            position = position + down * drop;
        }
        if (ground.normal.y > 0)
            flags |= PxControllerCollisionFlag::eCOLLISION_DOWN;
        report(ground, down, downWanted);
    }
    else
        position = position + down * downWanted;

    m_Position = PxExtendedVec3(position.x, position.y, position.z);
    // The actor must follow the stored centre, since its shape is what queries of other
    // controllers meet.
    m_Actor->setGlobalPose(Pose(m_Position), true);
    return flags;
}

void PxController::release()
{
    // Fetched while the object is alive. The order matters: off the list, so no lookup meets a
    // dead controller, then the actor, then the controller itself.
    PxControllerManager& manager = *m_Manager;
    auto it = std::find(manager.m_Controllers.begin(), manager.m_Controllers.end(), this);
    if (it != manager.m_Controllers.end())
        manager.m_Controllers.erase(it);
    m_Actor->release();
    delete this;
}

// Failures before the actor joins the scene return null, and a half-built actor is released. The
// result stays on the manager's list until its release is called.
PxController* PxControllerManager::createController(const PxCapsuleControllerDesc& desc)
{
    if (!desc.isValid())
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER,
                    "PxControllerManager::createController: the controller description is invalid.");
        return nullptr;
    }
    PxRigidDynamic* actor = m_Scene->getPhysics().createRigidDynamic(PxTransform(ToFloat(desc.position), kUpright));
    if (actor == nullptr)
        return nullptr;
    // Kinematic, so that gravity and contacts do not move the actor; its pose comes from
    // setPosition and move.
    actor->setRigidBodyFlags(PxRigidBodyFlag::eKINEMATIC);
    PxMaterial* material = desc.material;
    if (actor->createShape(PxCapsuleGeometry(desc.radius, desc.height * 0.5f), &material, 1) == nullptr)
    {
        actor->release();
        return nullptr;
    }
    m_Scene->addActor(*actor);
    PxCapsuleController* controller = new PxCapsuleController(*this, desc, *actor);
    m_Controllers.push_back(controller);
    return controller;
}

// A linear search by actor pointer, run for the filter's candidates and for each reported hit.
// Null means the actor is no controller's.
PxController* PxControllerManager::ControllerOf(const PxRigidActor* actor) const
{
    if (actor == nullptr)
        return nullptr;
    for (PxController* controller : m_Controllers)
        if (controller->getActor() == actor)
            return controller;
    return nullptr;
}

// Frees no controllers; release has to empty the list before this runs.
PxControllerManager::~PxControllerManager() {}

void PxControllerManager::release()
{
    // Each release erases its controller from this vector, which ends the loop and would
    // invalidate an iterator held across the call.
    while (!m_Controllers.empty())
        m_Controllers.back()->release();
    delete this;
}

PxControllerManager* PxCreateControllerManager(PxScene& scene, bool)
{
    return new PxControllerManager(scene);
}
} // namespace physx
