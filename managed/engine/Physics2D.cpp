#include "managed/engine/Physics2D.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"

namespace DazazEngine
{
void ContactPoint2D::DefineClass(ro2ded::ClassBuilder<ContactPoint2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ContactPoint2D")
        .Field("m_Point", &ContactPoint2D::m_Point, ro2ded::kFieldPrivate)
        .Field("m_Normal", &ContactPoint2D::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_RelativeVelocity", &ContactPoint2D::m_RelativeVelocity, ro2ded::kFieldPrivate)
        .Field("m_Separation", &ContactPoint2D::m_Separation, ro2ded::kFieldPrivate)
        .Field("m_NormalImpulse", &ContactPoint2D::m_NormalImpulse, ro2ded::kFieldPrivate)
        .Field("m_TangentImpulse", &ContactPoint2D::m_TangentImpulse, ro2ded::kFieldPrivate)
        .Field("m_Collider", &ContactPoint2D::m_Collider, ro2ded::kFieldPrivate)
        .Field("m_OtherCollider", &ContactPoint2D::m_OtherCollider, ro2ded::kFieldPrivate)
        .Field("m_Rigidbody", &ContactPoint2D::m_Rigidbody, ro2ded::kFieldPrivate)
        .Field("m_OtherRigidbody", &ContactPoint2D::m_OtherRigidbody, ro2ded::kFieldPrivate)
        .Field("m_Enabled", &ContactPoint2D::m_Enabled, ro2ded::kFieldPrivate);
}

void Collision2D::DefineClass(ro2ded::ClassBuilder<Collision2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Collision2D")
        .Constructor<>()
        .Field("m_Collider", &Collision2D::m_Collider, ro2ded::kFieldPrivate)
        .Field("m_OtherCollider", &Collision2D::m_OtherCollider, ro2ded::kFieldPrivate)
        .Field("m_Rigidbody", &Collision2D::m_Rigidbody, ro2ded::kFieldPrivate)
        .Field("m_OtherRigidbody", &Collision2D::m_OtherRigidbody, ro2ded::kFieldPrivate)
        .Field("m_Contacts", &Collision2D::m_Contacts, ro2ded::kFieldPrivate)
        .Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity, ro2ded::kFieldPrivate)
        .Field("m_Enabled", &Collision2D::m_Enabled, ro2ded::kFieldPrivate);
}
} // namespace DazazEngine
