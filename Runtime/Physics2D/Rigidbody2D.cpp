#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(Rigidbody2D, 50, kClassSealed);

namespace Rigidbody2DDetail
{
Rigidbody2D* NearestBody(const Collider2D& collider)
{
    for (const Transform* t = collider.GetGameObject().GetTransform(); t != nullptr; t = t->GetParent())
        if (Rigidbody2D* rb = t->GetGameObject().QueryComponent<Rigidbody2D>())
            return rb;
    return nullptr;
}

void CollectColliders(Transform& transform, dynamic_array<Collider2D*>& out)
{
    GameObject& go = transform.GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (Dazaz::Component* component = go.GetComponentPtrAtIndex(i); component->Is<Collider2D>())
            out.push_back(static_cast<Collider2D*>(component));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(transform.GetChild(i), out);
}
} // namespace Rigidbody2DDetail

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Pose(this), m_DepthNode(this), m_Mass(1.0f), m_LinearDrag(0.0f), m_AngularDrag(0.05f),
      m_GravityScale(1.0f), m_UseAutoMass(false), m_UseFullKinematicContacts(false)
{
}

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::InitializeClass()
{
    RegisterMessageHandler<&Rigidbody2D::OnTransformChangedMessage>(kOnTransformChanged);
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Pose.bodyType = kRigidbodyType2DDynamic;
    m_Pose.simulated = true;
    m_Pose.interpolation = kRigidbodyInterpolation2DNone;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_UseAutoMass = false;
    m_UseFullKinematicContacts = false;
}

void Rigidbody2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsActive() && m_Pose.body == nullptr)
        CreateBody();
}

void Rigidbody2D::Deactivate(DeactivateOperation operation)
{
    DestroyBody();
    Super::Deactivate(operation);
}

void Rigidbody2D::CleanupBeforeDestroy()
{
    DestroyBody();
    Super::CleanupBeforeDestroy();
}

void Rigidbody2D::CreateBody()
{
    b2World* world = GetWorld2D();
    if (world == nullptr || world->IsLocked())
        return;
    Transform& transform = *GetGameObject().GetTransform();
    const Vector3f position = transform.GetPosition();
    b2BodyDef def;
    def.type = ToSolverBodyType(GetBodyType());
    def.position.Set(position.x, position.y);
    def.angle = TwistAboutZ(transform.GetRotation());
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.active = m_Pose.simulated;
    def.userData = static_cast<b2BodyOwner*>(this);
    m_Pose.body = world->CreateBody(&def);
    m_Pose.afterStep.position = m_Pose.beforeStep.position = position;
    m_Pose.afterStep.rotation = m_Pose.beforeStep.rotation = transform.GetRotation();
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RegisterRigidbody(*this);
    RecreateColliderShapes(nullptr);
}

void Rigidbody2D::DestroyBody()
{
    if (m_Pose.body == nullptr)
        return;
    // The colliders move to the next body up the hierarchy or the ground.
    RecreateColliderShapes(this);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->UnregisterRigidbody(*this);
    if (b2World* world = m_Pose.body->GetWorld())
        world->DestroyBody(m_Pose.body);
    m_Pose.body = nullptr;
}

void Rigidbody2D::RecreateColliderShapes(Rigidbody2D* ignored)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    if (ignored != nullptr)
    {
        // The colliders whose fixtures are on this body, found through them:
        // the game object may already be gone.
        for (b2Fixture* fixture = m_Pose.body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData());
            if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                colliders.push_back(collider);
        }
        for (Collider2D* collider : colliders)
            collider->CreateShapes(ignored);
        return;
    }
    if (GetGameObjectPtr() == nullptr || GetGameObject().GetTransform() == nullptr)
        return;
    Rigidbody2DDetail::CollectColliders(*GetGameObject().GetTransform(), colliders);
    for (Collider2D* collider : colliders)
        if (Rigidbody2DDetail::NearestBody(*collider) == this && collider->GetEnabled() && collider->IsActive())
            collider->CreateShapes(nullptr);
}

void Rigidbody2D::OnTransformChangedMessage(int)
{
    if (m_Pose.body == nullptr || m_Pose.writingTransform)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager != nullptr && !manager->GetTransformMessagesEnabled())
        return;
    const Transform& transform = *GetGameObject().GetTransform();
    const Vector3f position = transform.GetPosition();
    m_Pose.body->SetTransform(b2Vec2(position.x, position.y), TwistAboutZ(transform.GetRotation()));
    m_Pose.afterStep.position = position;
    m_Pose.afterStep.rotation = transform.GetRotation();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type)
{
    if (type == m_Pose.bodyType)
        return;
    m_Pose.bodyType = type;
    if (m_Pose.body != nullptr)
        m_Pose.body->SetType(ToSolverBodyType(type));
}

void Rigidbody2D::SetInterpolation(int mode)
{
    m_Pose.interpolation = std::clamp(mode, 0, 2);
    if (Physics2DManager* manager = GetPhysics2DManager(); manager != nullptr && m_Pose.body != nullptr)
        manager->RegisterRigidbody(*this);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = std::clamp(scale, -1000000.0f, 1000000.0f);
    if (m_Pose.body != nullptr)
        m_Pose.body->m_gravityScale = m_GravityScale;
}

void Rigidbody2D::SetUseAutoMass(bool value)
{
    m_UseAutoMass = value;
    if (m_Pose.body != nullptr)
        m_Pose.body->ResetMassData();
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = std::clamp(mass, 0.0001f, 1000000.0f);
    if (m_Pose.body != nullptr)
        m_Pose.body->ResetMassData();
}

void Rigidbody2D::WakeUp()
{
    if (m_Pose.body != nullptr)
        WakeBody2D(*m_Pose.body);
}

Vector2f Rigidbody2D::GetReportedVelocity() const
{
    if (m_Pose.body == nullptr || m_Pose.body->GetType() == b2_staticBody)
        return Vector2f(0, 0);
    if (m_Pose.hasMoveVelocity)
        return m_Pose.moveVelocity;
    const b2Vec2& v = m_Pose.body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

float Rigidbody2D::GetReportedAngularVelocity() const
{
    if (m_Pose.body == nullptr || m_Pose.body->GetType() == b2_staticBody)
        return 0;
    return m_Pose.hasMoveAngularVelocity ? m_Pose.moveAngularVelocity : m_Pose.body->GetAngularVelocity();
}

template <class TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Pose.bodyType, "m_BodyType");
    transfer.Transfer(m_Pose.simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_Pose.interpolation, "m_Interpolate");
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)
