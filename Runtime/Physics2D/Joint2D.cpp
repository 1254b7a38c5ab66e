/*
 * Keeps one solver joint in step with a component's settings. A concrete class's CreateJoint fills
 * a definition and hands it to CreateSolverJoint, which picks the bodies, creates the joint and
 * registers it for breaking. A change the solver cannot take in place goes through RecreateJoint,
 * which destroys first and creates again only while the component is enabled on an active game
 * object. The flag handed to DestroyJoint tells a derived class whether to keep or drop its cached
 * state. AnchoredJoint2D adds the two anchors and can measure the connected one from the own one.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"
#include "Runtime/Physics2DSolver/b2Joint.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(Joint2D, 230, kClassAbstract);
IMPLEMENT_REGISTER_CLASS(AnchoredJoint2D, 229, kClassAbstract);

namespace
{
constexpr float kJointInfinity = std::numeric_limits<float>::infinity();

bool IsActiveObject(const GameObject* go)
{
    return go != nullptr && go->IsActive();
}

// The format must contain exactly one %s, which receives the name. snprintf cuts the text at 511
// characters plus the terminator, so a long object name shortens the warning.
void WarnJoint(const char* format, const char* name, InstanceID id)
{
    char message[512];
    std::snprintf(message, sizeof(message), format, name);
    LogMessage(message, 0, "", 0, kLogModeScriptingWarning, id);
}

b2Vec2 ToSolver(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}
} // namespace

Joint2D::Joint2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_EnableCollision(false), m_BreakForce(kJointInfinity), m_BreakTorque(kJointInfinity),
      m_BreakNode(this)
{
}

// Only the list node is released here. The solver joint goes in CleanupBeforeDestroy, while the
// derived part still exists; a virtual call from this destructor would no longer reach a derived
// DestroyJoint.
Joint2D::~Joint2D()
{
    m_BreakNode.Unlink();
}

void Joint2D::Reset()
{
    Super::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = false;
    m_BreakForce = kJointInfinity;
    m_BreakTorque = kJointInfinity;
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Infinity is a valid threshold and means that the joint never breaks, so the upper bound lets
    // it through: -5 becomes 0, NaN becomes 0 and infinity stays.
    m_BreakForce = ClampJoint2D(m_BreakForce, 0.0f, kJointInfinity);
    m_BreakTorque = ClampJoint2D(m_BreakTorque, 0.0f, kJointInfinity);
}

void Joint2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    const InstanceID connected = m_ConnectedRigidBody.GetInstanceID();
    if (mode == kDefaultAwakeFromLoad || (mode & kInstantiateAwakeFromLoad) != 0)
    {
        // A reference angle cached against another body is meaningless, so it is dropped when the
        // connection differs from the last one seen and kept otherwise.
        RecreateJoint(connected != m_LastConnectedBody);
        m_LastConnectedBody = connected;
        if (mode == kDefaultAwakeFromLoad)
        {
            // A changed connection changes which pairs the joint lets collide.
            if (GameObject* go = GetGameObjectPtr())
                if (Rigidbody2D* own = go->QueryComponent<Rigidbody2D>())
                    if (b2Body* body = own->GetBody())
                        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
                            f->Refilter();
            // The connected side is refiltered too, so that contacts held by either body are
            // judged again under the new joint.
            if (Rigidbody2D* other = GetConnectedBody())
                if (b2Body* body = other->GetBody())
                    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
                        f->Refilter();
        }
        return;
    }
    // The remaining modes leave the solver joint as it is and only note the connection. Derived
    // classes push animated values into the live joint themselves.
    m_LastConnectedBody = connected;
}

void Joint2D::Deactivate(DeactivateOperation operation)
{
    // Only a destruction drops the cached state. Disabling a hinge and enabling it again therefore
    // brings it back with its former reference angle.
    DestroyJoint(operation == kComponentDestroyDeactivate || operation == kGameObjectDestroyDeactivate);
    Super::Deactivate(operation);
}

void Joint2D::CleanupBeforeDestroy()
{
    DestroyJoint(true);
    m_BreakNode.Unlink();
    Super::CleanupBeforeDestroy();
}

void Joint2D::AddToManager()
{
    RecreateJoint(false);
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

// The flag is unused at this level; overrides read it, and must read the live joint before calling
// up to here, since the joint is gone afterwards.
void Joint2D::DestroyJoint(bool)
{
    if (m_Joint == nullptr)
        return;
    b2World* world = GetWorld2D();
    if (world != nullptr)
    {
        world->DestroyJoint(m_Joint);
        // As after a body's or a collider's destruction: the moved proxies
        // are consumed without making contacts.
        if (!IsWorldPlaying())
            world->GetContactManager().FlushProxyMoves();
    }
    // Cleared even when there is no world left to destroy the joint in, so that no later call
    // follows a stale pointer.
    m_Joint = nullptr;
}

// The destroy step runs even if no creation follows, so calling this on a disabled component
// leaves it without a solver joint.
void Joint2D::RecreateJoint(bool resetCachedState)
{
    DestroyJoint(resetCachedState);
    GameObject* go = GetGameObjectPtr();
    if (IsActiveObject(go) && GetEnabled())
        CreateJoint();
}

// Null when the reference resolves to no object or to one of another type; the type test is what
// makes the static_cast valid.
Rigidbody2D* Joint2D::GetConnectedBody() const
{
    Object* object = PPtr<Rigidbody2D>::Dereference(m_ConnectedRigidBody.GetInstanceID());
    return object != nullptr && object->Is<Rigidbody2D>() ? static_cast<Rigidbody2D*>(object) : nullptr;
}

void Joint2D::SetConnectedBody(InstanceID id)
{
    if (!CanConnectBody())
    {
        WarnJoint("The connected body for the '%s' type cannot be set.", GetClassName(), GetInstanceID());
        return;
    }
    m_ConnectedRigidBody = PPtr<Rigidbody2D>::FromInstanceID(id);
    // Recorded at once, so the next load does not take this connection for a new one and drop the
    // reference angle again.
    m_LastConnectedBody = id;
    RecreateJoint(true);
}

void Joint2D::SetEnableCollision(bool enable)
{
    if (!CanConnectBody())
    {
        WarnJoint("The enable collision flag for the '%s' type cannot be changed.", GetClassName(), GetInstanceID());
        return;
    }
    m_EnableCollision = enable;
    // The solver takes this flag from the definition, hence the rebuild. The bodies stay the same,
    // so the reference angle is kept.
    RecreateJoint(false);
}

void Joint2D::SetBreakForce(float force)
{
    m_BreakForce = ClampJoint2D(force, 0.0f, kJointInfinity);
    UpdateBreakRegistration();
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = ClampJoint2D(torque, 0.0f, kJointInfinity);
    UpdateBreakRegistration();
}

Vector2f Joint2D::GetReactionForce(float timeStep) const
{
    if (timeStep < kMinStep || m_Joint == nullptr)
        return Vector2f(0, 0);
    // The solver wants the inverse step to turn its impulses into a force: a step of 0.02 passes
    // 50. The kMinStep test above keeps the division away from zero.
    const b2Vec2 force = m_Joint->GetReactionForce(1.0f / timeStep);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float timeStep) const
{
    if (timeStep < kMinStep || m_Joint == nullptr)
        return 0;
    return m_Joint->GetReactionTorque(1.0f / timeStep);
}

b2Body* Joint2D::GetOwnSolverBody() const
{
    GameObject* go = GetGameObjectPtr();
    Rigidbody2D* body = go != nullptr ? go->QueryComponent<Rigidbody2D>() : nullptr;
    if (body == nullptr)
        return nullptr;
    // Creating the body on demand means the joint does not depend on the Rigidbody2D having been
    // set up earlier. Despite being const, this call can therefore add a body to the world.
    body->CreateBody();
    return body->GetBody();
}

b2Body* Joint2D::GetConnectedSolverBody() const
{
    if (Rigidbody2D* body = GetConnectedBody())
    {
        body->CreateBody();
        if (body->GetBody() != nullptr)
            return body->GetBody();
    }
    // Also reached when a connected component exists but has no solver body even after CreateBody.
    return GetGroundBody2D();
}

void Joint2D::UpdateBreakRegistration()
{
    // Unlinking first keeps the joint from being listed twice and takes it off the list when both
    // thresholds have become infinite.
    m_BreakNode.Unlink();
    if (m_BreakForce == kJointInfinity && m_BreakTorque == kJointInfinity)
        return;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RegisterBreakableJoint(*this);
}

bool Joint2D::CanCreate() const
{
    if (!IsActiveObject(GetGameObjectPtr()))
        return false;
    // A reference that is set but no longer resolves does not block creation: the joint is then
    // tied to the ground body.
    if (m_ConnectedRigidBody.GetInstanceID() != kInstanceIDNone)
        if (Rigidbody2D* body = GetConnectedBody())
            return IsActiveObject(body->GetGameObjectPtr());
    return true;
}

// Derived classes call this even when their own body is missing and the definition is only partly
// filled, because the warning for that case is given here.
void Joint2D::CreateSolverJoint(b2JointDef& def)
{
    GameObject* go = GetGameObjectPtr();
    b2World* world = GetWorld2D();
    if (!IsActiveObject(go) || world == nullptr)
        return;
    b2Body* own = GetOwnSolverBody();
    if (own == nullptr)
    {
        // A joint needs the body of its own game object; without one it stays
        // inert until a later creation finds a body.
        if (!m_WarnedNoBody)
            WarnJoint("Cannot create 2D joint on '%s' as it has no Rigidbody2D.", go->GetName(), GetInstanceID());
        m_WarnedNoBody = true;
        return;
    }
    m_WarnedNoBody = false;
    b2Body* other = GetConnectedSolverBody();
    if (other == nullptr)
        return;
    // Happens when the connected reference names the Rigidbody2D of the joint's own game object.
    if (own == other)
    {
        WarnJoint("Cannot create 2D joint on '%s' as it connects to itself.\n", go->GetName(), GetInstanceID());
        return;
    }
    def.bodyA = UsesReversedBodyOrder() ? other : own;
    def.bodyB = UsesReversedBodyOrder() ? own : other;
    def.collideConnected = m_EnableCollision;
    // Leads from the solver joint back to its component.
    def.userData = this;
    m_Joint = world->CreateJoint(&def);
    if (m_Joint == nullptr)
        return;
    // A sleeping body would not react to the new constraint until something else woke it.
    own->SetAwake(true);
    other->SetAwake(true);
    UpdateBreakRegistration();
}

void Joint2D::InitializeClass()
{
    RegisterRenamedField("Joint2D", "m_CollideConnected", "m_EnableCollision");
    // Joint2D is abstract, so stored joints belong to the concrete classes, and the old name has
    // to be known for those as well.
    RegisterRenamedFieldForDerivedClasses("Joint2D", "m_CollideConnected", "m_EnableCollision");
}

template <class TransferFunction> void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Derived classes compare the stored version with this one number, so raising it affects their
    // upgrade branches too. The order of the Transfer calls is the stored layout.
    transfer.SetVersion(4);
    const int flags = CanConnectBody() ? 0 : 1;
    transfer.Transfer(m_EnableCollision, "m_EnableCollision", flags);
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody", flags);
    transfer.Transfer(m_BreakForce, "m_BreakForce", 1);
    transfer.Transfer(m_BreakTorque, "m_BreakTorque", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(Joint2D)

AnchoredJoint2D::AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Joint2D(label, mode), m_Anchor(0, 0), m_ConnectedAnchor(0, 0), m_AutoConfigureConnectedAnchor(true)
{
}

AnchoredJoint2D::~AnchoredJoint2D() = default;

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f(0, 0);
    m_ConnectedAnchor = Vector2f(0, 0);
    m_AutoConfigureConnectedAnchor = true;
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    CheckAnchors();
}

void AnchoredJoint2D::CheckAnchors()
{
    if (!IsFinite2D(m_Anchor))
        m_Anchor = Vector2f(0, 0);
    if (!IsFinite2D(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0, 0);
}

// The solver reads anchors only at creation. Without a live joint the value just waits for the
// next one.
void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (GetSolverJoint() != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (GetSolverJoint() != nullptr)
        RecreateJoint(false);
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    if (GetSolverJoint() != nullptr)
        RecreateJoint(false);
}

Vector2f AnchoredJoint2D::ConnectedScale() const
{
    if (Rigidbody2D* body = GetConnectedBody())
        if (GameObject* go = body->GetGameObjectPtr())
        {
            const Vector3f scale = go->GetTransform()->GetWorldScaleLossy();
            return Vector2f(scale.x, scale.y);
        }
    return Vector2f(1, 1);
}

// Not a pure computation: with auto-configuration on, it overwrites m_ConnectedAnchor. Example:
// own body at (3, 0), unrotated, scale (2, 1) and anchor (1, 0) give the world point (5, 0).
void AnchoredJoint2D::ComputeLocalAnchors(Vector2f& localAnchorA, Vector2f& localAnchorB)
{
    const Vector3f scale = GetGameObject().GetTransform()->GetWorldScaleLossy();
    localAnchorA = Vector2f(m_Anchor.x * scale.x, m_Anchor.y * scale.y);
    const Vector2f connectedScale = ConnectedScale();
    b2Body* own = GetOwnSolverBody();
    if (!m_AutoConfigureConnectedAnchor || own == nullptr)
    {
        localAnchorB = Vector2f(m_ConnectedAnchor.x * connectedScale.x, m_ConnectedAnchor.y * connectedScale.y);
        return;
    }
    const b2Vec2 world = b2Mul(own->GetTransform(), ToSolver(localAnchorA));
    Rigidbody2D* connected = GetConnectedBody();
    b2Body* other = connected != nullptr ? GetConnectedSolverBody() : nullptr;
    if (other != nullptr && other != GetGroundBody2D())
    {
        const b2Vec2 local = b2MulT(other->GetTransform(), world);
        localAnchorB = Vector2f(local.x, local.y);
        // The field is kept unscaled, the solver anchor scaled. For the world point (5, 0) and a
        // connected body at (4, 0) with scale (2, 1), the solver gets (1, 0) and the field (0.5,
        // 0).
        m_ConnectedAnchor = Vector2f(local.x / connectedScale.x, local.y / connectedScale.y);
        return;
    }
    // On the ground body the world point itself serves as the local anchor, with no scale
    // involved.
    localAnchorB = Vector2f(world.x, world.y);
    m_ConnectedAnchor = localAnchorB;
}

float AnchoredJoint2D::GetAnchorDistance(const Vector2f& localAnchorA, const Vector2f& localAnchorB) const
{
    b2Body* own = GetOwnSolverBody();
    b2Body* other = GetConnectedSolverBody();
    if (own == nullptr || other == nullptr)
        return 0;
    const b2Vec2 a = b2Mul(own->GetTransform(), ToSolver(localAnchorA));
    const b2Vec2 b = b2Mul(other->GetTransform(), ToSolver(localAnchorB));
    return (b - a).Length();
}

template <class TransferFunction> void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(AsStored2D(m_Anchor), "m_Anchor");
    transfer.Transfer(AsStored2D(m_ConnectedAnchor), "m_ConnectedAnchor");
    if constexpr (requires { transfer.DidReadLastProperty(); })
    {
        // Before version 4 the connected anchor was never configured for the
        // author.
        if (transfer.IsStoredVersionAtMost(3))
            m_AutoConfigureConnectedAnchor = false;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)
