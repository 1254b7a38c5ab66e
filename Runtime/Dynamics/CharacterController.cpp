/*
 * Moves a capsule character with the PhysX controller kit. CreateShape turns the stored settings
 * into a kit controller; Move sweeps it through the scene, passes the hits collected on the way to
 * scripts and writes the final position to the Transform. SimpleMove and OnAnimatorMoveBuiltin add
 * gravity and end in Move. The kit manager, hit report and controller filter are shared by all
 * controllers, and CreateShape can't succeed before the manager exists. While m_Controller is
 * null, Move returns 0 and the size, centre and limit setters just store their values.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RootMotionData.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/bindings/PhysicsScriptingClasses.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Renderers/RendererBounds.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/Ro2DedObject.h"

IMPLEMENT_REGISTER_CLASS(CharacterController, 143, kClassSealed);

// Delivered to script methods of that name, with the managed hit record.
MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit", 1, GetPlainTypeRecord(kPlainTypeMonoObject));

namespace CharacterControllerDetail
{
// Lower bound for the scaled radius and height, which keeps a zero scale from giving the kit an
// empty capsule.
constexpr float kMinSize = 0.00001f;
// Null until a scene exists and again after the release; code that touches a kit controller's
// lifetime checks it first.
physx::PxControllerManager* gManager = nullptr;

// Collects a move's hits for the receivers that handle them; the move takes
// them out before any message is sent.
class ControllerHitReport : public physx::PxUserControllerHitReport
{
public:
    void onShapeHit(const physx::PxControllerShapeHit& hit) override
    {
        // The shape's user data leads back to its Collider; CreateShape sets the same link for the
        // controller's own shape.
        Record(hit, hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr);
    }
    void onControllerHit(const physx::PxControllersHit& hit) override
    {
        Record(hit, hit.other != nullptr ? static_cast<Collider*>(hit.other->getUserData()) : nullptr);
    }
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}
    std::vector<ControllerHitRecord> records;

private:
    void Record(const physx::PxControllerHit& hit, Collider* collider)
    {
        CharacterController* self =
            hit.controller != nullptr ? static_cast<CharacterController*>(hit.controller->getUserData()) : nullptr;
        GameObject* go = self != nullptr ? self->GetGameObjectPtr() : nullptr;
        // Drops the hit early when nothing on the object listens, which spares Move a managed
        // object per contact.
        if (go == nullptr || !go->HasComponentHandlingMessage(kOnControllerColliderHit))
            return;
        records.push_back({collider,
                           Vector3f(static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y),
                                    static_cast<float>(hit.worldPos.z)),
                           Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z),
                           Vector3f(hit.dir.x, hit.dir.y, hit.dir.z), hit.length});
    }
};

// Controllers meet when the layer matrix and the ignored pairs allow it.
class ControllerFilterCallback : public physx::PxControllerFilterCallback
{
public:
    // Returning true lets the two controllers collide. That is also the answer when a controller,
    // its object or the manager can't be found.
    bool filter(const physx::PxController& a, const physx::PxController& b) override
    {
        const CharacterController* ca = static_cast<const CharacterController*>(a.getUserData());
        const CharacterController* cb = static_cast<const CharacterController*>(b.getUserData());
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (ca == nullptr || cb == nullptr || manager == nullptr || ca->GetGameObjectPtr() == nullptr ||
            cb->GetGameObjectPtr() == nullptr)
            return true;
        const int la = ca->GetGameObject().GetLayer(), lb = cb->GetGameObject().GetLayer();
        // Row la of the matrix holds one bit per layer: for layers 8 and 3 this tests bit 3 of row
        // 8.
        if ((manager->GetLayerCollisionMatrix()[la] & (1u << lb)) == 0)
            return false;
        physx::PxShape* sa = nullptr;
        physx::PxShape* sb = nullptr;
        a.getActor()->getShapes(&sa, 1, 0);
        b.getActor()->getShapes(&sb, 1, 0);
        if (sa == nullptr || sb == nullptr)
            return true;
        // The low byte of word0 is used as the layer. The pair check needs both shapes' filter
        // data, which is why the shapes are fetched first.
        const physx::PxFilterData da = sa->getQueryFilterData(), db = sb->getQueryFilterData();
        return !manager->GetIgnoreLayerCollision(da.word0 & 0xFF, db.word0 & 0xFF) &&
               !PhysicsManager::IsPairIgnored(da, db);
    }
};

// Each controller reports into this one object, so Move has to empty it right after its sweep, or
// the hits would be sent in another controller's name.
ControllerHitReport gHitReport;
ControllerFilterCallback gControllerFilter;

// The managed "ControllerColliderHit" fields after the object header.
struct ScriptingControllerHit
{
    ScriptingObjectPtr controller;
    ScriptingObjectPtr collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
    int32_t push;
};

// Without a Transform the collider counts as unscaled.
Vector3f LossyScale(const Collider& collider)
{
    const Transform* transform = collider.GetTransformPtr();
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
}
} // namespace CharacterControllerDetail

// Without a scene gManager is left as it is, and CreateShape then makes no controller.
void CreateControllerManager()
{
    using namespace CharacterControllerDetail;
    if (physx::PxScene* scene = GetDynamicsScene())
        gManager = physx::PxCreateControllerManager(*scene);
}

void ReleaseControllerManager()
{
    using namespace CharacterControllerDetail;
    if (gManager != nullptr)
        gManager->release();
    gManager = nullptr;
}

// Replaces an existing manager but doesn't create a first one. The release has to come first,
// because creating overwrites the pointer.
void RecreateControllerManager()
{
    if (CharacterControllerDetail::gManager == nullptr)
        return;
    ReleaseControllerManager();
    CreateControllerManager();
}

physx::PxControllerManager* GetControllerManager()
{
    return CharacterControllerDetail::gManager;
}

// Decides for each shape a sweep meets whether it can stop the controller. Its own shape, ignored
// layers, ignored pairs and colliders on its own object or below it in the hierarchy are passed
// through; the rest block.
physx::PxQueryHitType::Enum ControllerContactFilter::preFilter(const physx::PxFilterData& filterData,
                                                               const physx::PxShape* shape, const physx::PxRigidActor*,
                                                               physx::PxHitFlags&)
{
    if (shape == m_Shape)
        return physx::PxQueryHitType::eNONE;
    if (shape == nullptr)
        return physx::PxQueryHitType::eBLOCK;
    const physx::PxFilterData other = shape->getQueryFilterData();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && (manager->GetIgnoreLayerCollision(filterData.word0 & 0xFF, other.word0 & 0xFF) ||
                               PhysicsManager::IsPairIgnored(filterData, other)))
        return physx::PxQueryHitType::eNONE;
    const Collider* collider = ColliderFromFilterData(other);
    const Collider* self = m_Shape != nullptr ? static_cast<const Collider*>(m_Shape->userData) : nullptr;
    const Transform* own = self != nullptr ? self->GetTransformPtr() : nullptr;
    // Climbs from the hit collider to the root. Meeting the controller's Transform on the way
    // means the collider belongs to the character, such as a carried item, and would otherwise
    // block it from within.
    for (const Transform* t = collider != nullptr ? collider->GetTransformPtr() : nullptr; t != nullptr;
         t = t->GetParent())
        if (t == own)
            return physx::PxQueryHitType::eNONE;
    return physx::PxQueryHitType::eBLOCK;
}

// Reset and CheckConsistency repeat these defaults, so a changed value has to be changed in all
// three places.
CharacterController::CharacterController(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Controller(nullptr), m_MinMoveDistance(0.001f), m_SkinWidth(0.08f), m_SlopeLimit(45.0f),
      m_StepOffset(0.3f), m_Height(2.0f), m_Radius(0.3f), m_Center(0, 0, 0), m_DetectCollisions(true),
      m_VerticalSpeed(0), m_Velocity(0, 0, 0), m_GroundedVelocity(0, 0, 0), m_CollisionFlags(0), m_LastMoveTime(0),
      m_EnableOverlapRecovery(true)
{
}

CharacterController::~CharacterController() {}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler<&CharacterController::OnAnimatorMoveBuiltin>(kOnAnimatorMoveBuiltin,
                                                                        GetPlainTypeRecord(kPlainTypeRootMotionData));
}

void CharacterController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GameObject* go = GetGameObjectPtr();
    // An inactive object gets no controller here.
    if (go != nullptr && go->IsActive())
        CreateShape(nullptr);
    Super::AwakeAfterLoad(mode);
}

void CharacterController::Reset()
{
    // Restores the settings that Transfer stores; motion state and m_DetectCollisions keep their
    // values.
    Super::Reset();
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0, 0, 0);
}

// Stored sizes, offsets and a centre that are not numbers would reach the
// kit's capsule and every sweep of a move: they take the defaults.
void CharacterController::CheckConsistency()
{
    Super::CheckConsistency();
    // Replaces values that aren't finite. Limits such as a positive skin width are looked at in
    // ReportInvalidSettings, once creating the controller has failed.
    const StoredValueSite site(*this);
    m_Height = StoredValueCheck::Finite(site, "m_Height", m_Height, 2.0f);
    m_Radius = StoredValueCheck::Finite(site, "m_Radius", m_Radius, 0.3f);
    m_SlopeLimit = StoredValueCheck::Finite(site, "m_SlopeLimit", m_SlopeLimit, 45.0f);
    m_StepOffset = StoredValueCheck::Finite(site, "m_StepOffset", m_StepOffset, 0.3f);
    m_SkinWidth = StoredValueCheck::Finite(site, "m_SkinWidth", m_SkinWidth, 0.08f);
    m_MinMoveDistance = StoredValueCheck::Finite(site, "m_MinMoveDistance", m_MinMoveDistance, 0.001f);
    const float center[3] = {0, 0, 0};
    StoredValueCheck::CheckComponents(site, "m_Center", &m_Center.x, 3, StoredValueContract::Finite(), center);
}

// Fits the capsule to the renderer's local bounds, measured from the local origin to the far side.
// Bounds centred on the origin with extents (0.4, 1, 0.3) give radius 0.4 and height 2. Without
// bounds, fixed sizes are used.
void CharacterController::ResetFromContext()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GameObjectRendererLocalBounds(GetGameObject(), bounds))
    {
        SetRadius(std::max(bounds.m_Center.x + bounds.m_Extent.x, bounds.m_Center.z + bounds.m_Extent.z));
        SetHeight(2.0f * (bounds.m_Center.y + bounds.m_Extent.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorString("A Character Controller cannot be a trigger.", GetInstanceID());
    // The flag stays false whatever was asked for.
    m_IsTrigger = false;
}

Vector3f CharacterController::WorldCenter() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

AABB CharacterController::GetBounds() const
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    float r = 0, h = 0;
    GetScaledRadiusAndHeight(r, h);
    // The kit's height leaves out the round caps, so the half extent in y is one radius plus half
    // of h.
    return AABB(WorldCenter(), Vector3f(r, r + h * 0.5f, r));
}

// Gives the world-space radius and the height of the cylinder between the caps, as the kit expects
// them. The wider of the x and z scales sets the radius. With height 2, radius 0.3 and scale (2,
// 1, 1) the radius is 0.6 and the height 2 - 1.2 = 0.8.
void CharacterController::GetScaledRadiusAndHeight(float& radius, float& height) const
{
    using namespace CharacterControllerDetail;
    const Vector3f s = LossyScale(*this);
    const float rs = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    float h = std::max(std::fabs(m_Height * s.y), kMinSize) - 2.0f * rs;
    // A capsule wider than it is tall would get a negative height: scale (1, 0.2, 1) gives 0.4 -
    // 0.6. It becomes nearly a sphere instead.
    if (h < kMinSize)
        h = kMinSize;
    radius = std::max(rs, kMinSize);
    height = h;
}

// Logs each setting that is out of range and returns true if it found none. CreateShape calls it
// after a failure, to name the cause.
bool CharacterController::ReportInvalidSettings() const
{
    bool clean = true;
    if (m_SlopeLimit > 90.0f)
    {
        ErrorString("Slope Limit must be smaller than 90 degrees.", GetInstanceID());
        clean = false;
    }
    if (m_SlopeLimit < 0.0f)
    {
        WarningString("Slope Limit should be positive or zero, clamping to zero.", GetInstanceID());
        clean = false;
    }
    if (m_SkinWidth <= 0.0f)
    {
        ErrorString("Skin Width must be positive.", GetInstanceID());
        clean = false;
    }
    if (m_StepOffset <= 0.0f)
    {
        ErrorString("Step Offset must be positive.", GetInstanceID());
        clean = false;
    }
    float r = 0, h = 0;
    GetScaledRadiusAndHeight(r, h);
    // The total height is h plus two caps. This compares with scaled sizes, while SetStepOffset
    // limits against the unscaled m_Height.
    if (m_StepOffset > h + 2.0f * r)
    {
        std::ostringstream text;
        text << "Step Offset must be less or equal to " << h << " + " << r << " * 2";
        ErrorString(text.str().c_str(), GetInstanceID());
        clean = false;
    }
    return clean;
}

// Builds the kit controller anew from the current settings; an existing one is released first. On
// failure m_Controller, m_Shape and the contact filter's shape are all null, the state the other
// methods test for.
void CharacterController::CreateShape(Rigidbody*)
{
    using namespace CharacterControllerDetail;
    physx::PxCapsuleControllerDesc desc;
    // The kit wants the cosine of the limit, not the angle: 45 degrees gives about 0.707. Angles
    // over 90 degrees have a negative cosine and are held at 0.
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.14159265358979f), 0.0f);
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    // The hit report and the controller filter find their way back to this object through this
    // pointer.
    desc.userData = this;
    GetScaledRadiusAndHeight(desc.radius, desc.height);
    const Vector3f center = WorldCenter();
    desc.position = physx::PxExtendedVec3(center.x, center.y, center.z);
    desc.material = GetFirstKitMaterial();
    desc.reportCallback = &gHitReport;
    desc.climbingMode = physx::PxCapsuleClimbingMode::eCONSTRAINED;

    if (m_Controller != nullptr)
    {
        // With the SDK or the manager gone, the old pointer is dropped without a call into the
        // kit.
        if (GetPhysicsSDK() != nullptr && gManager != nullptr)
            m_Controller->release();
        m_Controller = nullptr;
    }
    m_Shape = nullptr;
    m_ContactFilter.m_Shape = nullptr;

    if (gManager != nullptr && desc.isValid())
        m_Controller = static_cast<physx::PxCapsuleController*>(gManager->createController(desc));
    if (m_Controller == nullptr)
    {
        // If no setting explains the failure, a general error is logged, so that it doesn't pass
        // in silence.
        if (ReportInvalidSettings())
            ErrorString("Uncaught error", GetInstanceID());
        return;
    }
    physx::PxShape* shape = nullptr;
    m_Controller->getActor()->getShapes(&shape, 1, 0);
    m_Shape = shape;
    if (m_Shape != nullptr)
        m_Shape->userData = this;
    OnLayersChanged();
    SetCollisionsDisabledFilter(!m_DetectCollisions);
    m_ContactFilter.m_Shape = m_Shape;
}

// Resizes the live controller. Both values are sent together, because the radius is also part of
// the height calculation.
void CharacterController::UpdateShapeGeometry()
{
    if (m_Controller == nullptr)
        return;
    float r = 0, h = 0;
    GetScaledRadiusAndHeight(r, h);
    m_Controller->setRadius(r);
    m_Controller->setHeight(h);
}

void CharacterController::ReleaseShape()
{
    if (m_Controller == nullptr)
        return;
    // The kit took its controllers with it when it went.
    if (GetPhysicsSDK() != nullptr && CharacterControllerDetail::gManager != nullptr)
        m_Controller->release();
    // All three pointers are cleared together: a shape left in the contact filter would dangle.
    m_Controller = nullptr;
    m_Shape = nullptr;
    m_ContactFilter.m_Shape = nullptr;
}

// Bit 0x8 of the mask resizes the capsule and bit 0x1 repositions it; a mask of 0x9 does both,
// size first.
void CharacterController::OnTransformChanged(int changeMask)
{
    if (m_Controller == nullptr)
        return;
    if (changeMask & 0x8)
        UpdateShapeGeometry();
    if (changeMask & 0x1)
    {
        const Vector3f center = WorldCenter();
        m_Controller->setPosition(physx::PxExtendedVec3(center.x, center.y, center.z));
        // The object was placed from outside, so the fall speed built up before no longer applies.
        // Move keeps its own position update from reaching this line.
        m_VerticalSpeed = 0;
    }
}

// Returns the kit's collision flags, or 0 without a controller. Hit messages run script code in
// the middle of the call, so anything read after them has to allow for a changed object.
int CharacterController::Move(const Vector3f& motion)
{
    using namespace CharacterControllerDetail;
    if (m_Controller == nullptr)
        return 0;
    const physx::PxExtendedVec3 previousKit = m_Controller->getPosition();
    const Vector3f previous(static_cast<float>(previousKit.x), static_cast<float>(previousKit.y),
                            static_cast<float>(previousKit.z));
    // The kit caches the geometry around the controller; dropping the cache makes the sweep see
    // the scene as it is now.
    m_Controller->invalidateCache();

    const physx::PxFilterData filterData = m_Shape != nullptr ? m_Shape->getQueryFilterData() : physx::PxFilterData();
    physx::PxControllerFilters filters(&filterData, &m_ContactFilter, &gControllerFilter);
    // Without ePREFILTER the kit would not call m_ContactFilter, and the controller could hit its
    // own colliders.
    filters.mFilterFlags = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::eDYNAMIC | physx::PxQueryFlag::ePREFILTER;

    TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetFixedTime() : 0.0;
    // The first move has no earlier time to measure from and passes 0.
    const float elapsed = m_LastMoveTime > 0 ? static_cast<float>(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;

    const int flags =
        m_Controller->move(physx::PxVec3(motion.x, motion.y, motion.z), m_MinMoveDistance, elapsed, filters, nullptr);

    {
        // Keeps a hit handler from destroying objects at once while the loop still uses this one;
        // the earlier setting is restored after the loop.
        const bool previousRestriction = SetDisableImmediateDestruction(true);
        std::vector<ControllerHitRecord> records;
        // Takes the hits out of the shared report before any message goes out. A handler may call
        // Move again, and that call would otherwise add to the list being walked.
        records.swap(gHitReport.records);
        const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
        bool removed = false;
        for (const ControllerHitRecord& record : records)
        {
            GameObject* go = GetGameObjectPtr();
            if (go == nullptr)
                break;
            ScriptingObjectPtr object =
                classes.controllerColliderHit != nullptr ? NewScriptingObject(classes.controllerColliderHit) : nullptr;
            if (object != nullptr)
            {
                ScriptingControllerHit fields{GetScriptingWrapper(this),
                                              GetScriptingWrapper(record.collider),
                                              record.point,
                                              record.normal,
                                              record.moveDirection,
                                              record.moveLength,
                                              0};
                // Fills the managed fields directly, starting behind the object header.
                std::memcpy(reinterpret_cast<char*>(object) + ro2ded::kObjectHeaderSize, &fields, sizeof(fields));
            }
            MessageData data;
            data.SetData(object, GetPlainTypeRecord(kPlainTypeMonoObject));
            go->SendMessageAny(kOnControllerColliderHit, data);
            // A handler can release the controller, for example through ReleaseShape. The
            // remaining hits are then dropped, and the early return avoids using the null pointer
            // below.
            if (m_Controller == nullptr)
            {
                removed = true;
                break;
            }
        }
        SetDisableImmediateDestruction(previousRestriction);
        if (removed)
            return flags;
    }

    m_CollisionFlags = flags;
    // Landing stops the fall; otherwise gravity would keep adding to the speed while the character
    // stands.
    if ((flags & physx::PxControllerCollisionFlag::eCOLLISION_DOWN) && m_VerticalSpeed < 0)
        m_VerticalSpeed = 0;
    const physx::PxExtendedVec3 kit = m_Controller->getPosition();
    const Vector3f position(static_cast<float>(kit.x), static_cast<float>(kit.y), static_cast<float>(kit.z));
    const float invDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // Uses the distance really covered, not the motion asked for: 0.1 units with an inverse delta
    // of 50 give a speed of 5, and a blocked move gives less.
    m_Velocity = (position - previous) * invDeltaTime;

    if (Transform* transform = GetTransformPtr())
    {
        const UInt32 typeIndex = TypeOf<CharacterController>()->runtimeTypeIndex;
        // Turns off transform messages for this class during the write. OnTransformChanged would
        // otherwise send the position back to the kit and zero m_VerticalSpeed, so a fall could
        // not gather speed.
        GetMessageHandler().SetMessageHandled(typeIndex, kOnTransformChanged.messageID, false);
        // Places the Transform so that m_Center lands on the capsule's centre, the reverse of
        // WorldCenter.
        transform->SetPositionByLocalPoint(position, m_Center);
        GetMessageHandler().SetMessageHandled(typeIndex, kOnTransformChanged.messageID, true);
    }
    return flags;
}

// Takes a horizontal speed per second and adds gravity itself; speed.y is ignored. In the air the
// argument has no effect and the horizontal speed from the last grounded call carries on.
bool CharacterController::SimpleMove(const Vector3f& speed)
{
    TimeManager* time = GetTimeManager();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const float g = manager != nullptr ? manager->GetGravity().y : -9.81f;
    // Speed builds up over calls: with dt 0.02 and gravity -9.81 the first call gives -0.1962,
    // which moves the capsule down by about 0.0039.
    m_VerticalSpeed += dt * g;
    float hx = m_GroundedVelocity.x, hz = m_GroundedVelocity.z;
    if (IsGrounded())
    {
        m_GroundedVelocity = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        hx = speed.x;
        hz = speed.z;
    }
    Move(Vector3f(hx * dt, m_VerticalSpeed * dt, hz * dt));
    return IsGrounded();
}

void CharacterController::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (!GetEnabled())
        return;
    TimeManager* time = GetTimeManager();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const float g = manager != nullptr ? manager->GetGravity().y : -9.81f;
    // Clamped so that the blend below stays between its two ends.
    const float w = std::min(std::max(motion.gravityWeight, 0.0f), 1.0f);
    m_VerticalSpeed += dt * g;
    Vector3f step = motion.deltaPosition;
    // Blends falling with the animation's own vertical motion. With weight 0.25, a fall step of
    // -0.1 and an animated 0.2, y is -0.025 + 0.15 = 0.125. A weight of 0 leaves the animation in
    // charge, 1 leaves gravity.
    step.y = (dt * m_VerticalSpeed) * w + motion.deltaPosition.y * (1.0f - w);
    Move(step);
    if (Transform* transform = GetTransformPtr())
        transform->SetRotation(motion.targetRotation);
    // Tells the sender that the root motion has been used; a disabled controller returns above and
    // leaves the field alone.
    motion.didApply = true;
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    UpdateShapeGeometry();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    UpdateShapeGeometry();
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller == nullptr)
        return;
    // The Transform stays where it is, so a new centre moves the capsule relative to it.
    const Vector3f world = WorldCenter();
    m_Controller->setPosition(physx::PxExtendedVec3(world.x, world.y, world.z));
}

// The slope limit reaches the kit when a controller is created, so a live one is rebuilt.
void CharacterController::SetSlopeLimit(float limit)
{
    m_SlopeLimit = limit;
    if (m_Controller != nullptr)
        CreateShape(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    if (offset < 0)
    {
        ErrorString("Step offset can't be negative", GetInstanceID());
        offset = 0;
    }
    // With m_Height 2 an offset of 3 is reported and stored as 2.
    if (offset > m_Height)
    {
        ErrorString("Step offset can't be greater than the height of the character controller", GetInstanceID());
        offset = m_Height;
    }
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        m_Controller->setStepOffset(offset);
}

void CharacterController::SetSkinWidth(float width)
{
    if (width < 0)
    {
        ErrorString("Step offset should be positive", GetInstanceID());
        width = 0;
    }
    m_SkinWidth = width;
    if (m_Controller != nullptr)
        m_Controller->setContactOffset(width);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    // Without a shape the value is just stored; CreateShape applies it when it builds the
    // controller.
    if (m_Controller != nullptr && m_Shape != nullptr)
        SetCollisionsDisabledFilter(!detect);
}

// The kit switch belongs to the shared manager, so it affects all controllers and not just this
// one.
void CharacterController::SetEnableOverlapRecovery(bool enabled)
{
    m_EnableOverlapRecovery = enabled;
    if (CharacterControllerDetail::gManager != nullptr)
        CharacterControllerDetail::gManager->setOverlapRecoveryModule(enabled);
}

template <class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit");
    transfer.Transfer(m_StepOffset, "m_StepOffset");
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(AsStored(m_Center), "m_Center");
    // Data of version 1 or older has its slope limit capped at 45 on loading: 60 becomes 45, while
    // 30 stays.
    if (transfer.IsStoredVersionAtMost(1))
        m_SlopeLimit = std::min(m_SlopeLimit, 45.0f);
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)
