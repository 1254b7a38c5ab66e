/*
 * Turns a collider's settings and the subclass's geometry into solver fixtures, and rebuilds them
 * whenever something that shaped them changes. Most changes go through CreateShapes, which wakes
 * the bodies in contact, calls DestroyShapes and then CreateFixtures; CreateFixtures picks the
 * body and matrix with CalculateBodyAndMatrix, has BuildShapes make the shapes, and attaches them
 * or hands the outline to a composite. m_Fixtures is the shared state: when it is empty, queries
 * and material getters fall back to other sources. m_ShapeMatrix and m_BodyScale remember what the
 * last build used, so a Transform message can tell whether a rebuild is needed. Material, density
 * and layer changes edit the existing fixtures in place.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(Collider2D, 53, kClassAbstract);

namespace Collider2DDetail
{
// The angle is in radians and positive turns counterclockwise: pi/2 takes (1, 0) to (0, 1).
// Callers pass the negated twist of a body to undo its rotation.
Matrix4x4f RotationAboutZ(float angle)
{
    Matrix4x4f m;
    m.SetIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    m.Get(0, 0) = c;
    m.Get(0, 1) = -s;
    m.Get(1, 0) = s;
    m.Get(1, 1) = c;
    return m;
}

// A Rigidbody2D whose body can carry fixtures.
bool IsUsableBody(Rigidbody2D* body, Rigidbody2D* ignored)
{
    // The ignored body lets a rebuild pass over a Rigidbody2D that still exists and still has a
    // body, as when OnTransformChanged moves the fixtures off their old owner.
    return body != nullptr && body != ignored && body->IsActive() && body->GetBody() != nullptr;
}
} // namespace Collider2DDetail

void WakeBody2D(b2Body& body)
{
    if (body.GetType() == b2_staticBody)
        body.SetAwake(false);
    else
        body.SetAwake(true);
}

// The zero m_BodyScale matches no ordinary scale, so until CreateFixtures has stored a real one,
// the comparison in OnTransformChanged against a scale such as (1, 1, 1) comes out as changed.
Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Offset(0.0f, 0.0f), m_Density(1.0f), m_IsTrigger(false), m_UsedByEffector(false),
      m_UsedByComposite(false), m_GeometryInvalid(0), m_Fixtures(kMemPhysics2D), m_BodyScale(0, 0, 0)
{
    m_ShapeMatrix.SetIdentity();
}

// Fixtures are given back in CleanupBeforeDestroy rather than here, because DestroyShapes is
// virtual and a call from this destructor would no longer reach a subclass's override.
Collider2D::~Collider2D() = default;

void Collider2D::InitializeClass()
{
    RegisterMessageHandler<&Collider2D::OnTransformChanged>(kOnTransformChanged);
    RegisterMessageHandler<&Collider2D::OnLayersChanged>(kOnLayersChanged);
    RegisterMessageHandler<&Collider2D::OnSetPolygon2D>(kOnSetPolygon2D, nullptr);
}

void Collider2D::OnSetPolygon2D(const Polygon2D* polygon)
{
    if (polygon != nullptr)
        SetTiledPath(*polygon);
}

// Sets only the stored fields and leaves existing fixtures as they are; they pick up the new
// values at the next rebuild.
void Collider2D::Reset()
{
    Super::Reset();
    m_Density = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f(0.0f, 0.0f);
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The comparison is false for NaN, so NaN ends as 0 just like a negative density: -3 gives 0,
    // 2000000 gives 1000000.
    m_Density = m_Density > 0 ? std::min(m_Density, kMaxDensity) : 0.0f;
    if (!IsFinite2D(m_Offset))
        m_Offset = Vector2f(0.0f, 0.0f);
    // A kind that cannot be composited must not keep the flag, since SetUsedByComposite refuses to
    // set it for such a collider as well.
    if (GetShapeKind() == 0)
        m_UsedByComposite = false;
}

void Collider2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // A load or an activation builds the collider's own fixtures as they
    // are, waking nothing: a body stored asleep stays asleep. A loader's
    // modes (1 to 3) leave a composited collider to its composite.
    const bool loaded = (mode & 0x3) != 0;
    const bool composited =
        loaded && m_UsedByComposite && GetShapeKind() != 0 && CompositeCollider2D::FindFor(*this) != nullptr;
    // Instantiation and activation take the quiet path even for a composited collider, and so does
    // a load without a composite. Whatever is left, such as mode 0, goes through CreateShapes,
    // which wakes the touching bodies and the attached one.
    if ((mode & (kInstantiateAwakeFromLoad | kActivateAwakeFromLoad)) != 0 || (loaded && !composited))
    {
        // Fixtures from an earlier build must go first, because CreateFixtures clears m_Fixtures
        // without destroying what it names. The rebuild mode marks their contacts as recreated
        // instead of reporting them as ended.
        if (!m_Fixtures.empty())
            DestroyShapes(kShapeDestroyRebuild, true);
        CreateFixtures(nullptr);
    }
    else
        CreateShapes(nullptr);
}

void Collider2D::Deactivate(DeactivateOperation operation)
{
    // The composite holds this collider's outline apart from m_Fixtures, so DestroyShapes alone
    // would leave that outline in the merged shape.
    if (m_UsedByComposite)
        if (CompositeCollider2D* composite = CompositeCollider2D::FindFor(*this))
            composite->RemoveCollider(*this);
    // When the whole game object is being destroyed, notify is false; other deactivations pass
    // true on to the contact report.
    DestroyShapes(kShapeDestroyRemoval, operation != kGameObjectDestroyDeactivate);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveIgnoredPairs(*this);
    Super::Deactivate(operation);
}

void Collider2D::CleanupBeforeDestroy()
{
    // Destroyed without a deactivation: no fixture or pair may name it.
    DestroyShapes(kShapeDestroyRemoval, false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        // DestroyShapes may only report the contacts, depending on the settings, so they are
        // removed here in any case before the object goes away.
        manager->RemoveColliderContacts(*this);
        manager->RemoveIgnoredPairs(*this);
    }
    Super::CleanupBeforeDestroy();
}

void Collider2D::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    // The flag must change before CreateFixtures runs, because CreateFixtures returns early while
    // GetEnabled is false.
    Super::SetEnabled(enabled);
    if (!enabled)
        DestroyShapes(kShapeDestroyDisable, true);
    else if (GameObject* go = GetGameObjectPtr(); go != nullptr && go->IsActive())
        CreateFixtures(nullptr);
}

// Solver shapes live in body space, which has the body's position and z rotation but no scale. The
// matrix therefore carries what the solver cannot: scale, tilt out of the plane and, for a child,
// the offset from the body. The nearest usable body wins, starting with the own game object.
void Collider2D::CalculateBodyAndMatrix(b2Body*& body, Matrix4x4f& matrix, Rigidbody2D* ignoredBody) const
{
    using namespace Collider2DDetail;
    const Transform& transform = *GetGameObject().GetTransform();
    Rigidbody2D* own = GetGameObject().QueryComponent<Rigidbody2D>();
    if (IsUsableBody(own, ignoredBody))
    {
        // The body sits at this Transform, so the translation is dropped and the z rotation
        // undone. An object at (5, 2) turned by 90 degrees with scale 2 keeps just the scale: the
        // local point (1, 0) becomes (2, 0) on the body.
        Matrix4x4f local = transform.GetLocalToWorldMatrix();
        local.SetPosition(Vector3f(0, 0, 0));
        matrix = RotationAboutZ(-TwistAboutZ(transform.GetRotation())) * local;
        body = own->GetBody();
        return;
    }
    for (const Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody2D* rb = parent->GetGameObject().QueryComponent<Rigidbody2D>();
        if (!IsUsableBody(rb, ignoredBody))
            continue;
        // Order matters: to world space, then relative to the parent's position, then turned back
        // by the parent's z rotation. With the parent at (3, 2) turned by 90 degrees and the
        // collider at (5, 2), the offset (2, 0) becomes (0, -2) in body space.
        Matrix4x4f toBody;
        const Vector3f p = parent->GetPosition();
        toBody.SetTranslate(Vector3f(-p.x, -p.y, -p.z));
        matrix = RotationAboutZ(-TwistAboutZ(parent->GetRotation())) * toBody * transform.GetLocalToWorldMatrix();
        body = rb->GetBody();
        return;
    }
    // Without a usable Rigidbody2D, world space serves as the ground body's space, so the full
    // matrix is used and any move of the Transform changes it.
    body = GetGroundBody2D();
    matrix = transform.GetLocalToWorldMatrix();
}

// Answers true only when this collider put its own fixtures on a body. False covers an inactive or
// disabled collider, a missing body, unusable geometry and also a successful hand-over to a
// composite. Old fixtures must already be destroyed when this is called.
bool Collider2D::CreateFixtures(Rigidbody2D* ignoredBody)
{
    // Cleared before any early return, so a status left from an earlier build does not linger;
    // BuildShapes may set it again through SetGeometryInvalid.
    m_GeometryInvalid = 0;
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !GetEnabled())
        return false;
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateBodyAndMatrix(body, matrix, ignoredBody);
    if (body == nullptr)
        return false;
    // Null for the ground body, which has no owner; the density and scale choices below rely on
    // that.
    Rigidbody2D* rb = static_cast<Rigidbody2D*>(static_cast<b2BodyOwner*>(body->GetUserData()));

    dynamic_array<b2Shape*> shapes(kMemTempAlloc);
    CompositeCollider2D* composite = CompositeCollider2D::FindFor(*this);
    if (composite != nullptr && !(m_UsedByComposite && GetShapeKind() != 0))
    {
        // No longer a member: its outline leaves the composite.
        composite->RemoveCollider(*this);
        composite = nullptr;
    }
    if (composite != nullptr)
    {
        // The composite makes the fixtures from the merged outline.
        if (GetShapeKind() == 2)
        {
            Paths paths;
            // The cast means that a subclass may answer 2 from GetShapeKind only if it derives
            // from PolygonCollider2D.
            static_cast<PolygonCollider2D*>(this)->GetCompositePaths(paths, matrix);
            composite->AddColliderPaths(*this, paths);
        }
        else
        {
            BuildShapes(shapes, matrix);
            composite->AddColliderShapes(*this, shapes);
        }
        // The shapes stay owned by this method, so the composite must not hold on to these
        // pointers after AddColliderShapes returns.
        for (b2Shape* shape : shapes)
            delete shape;
        // Stored although no fixture was made, so that OnTransformChanged has the matrix of this
        // hand-over to compare with.
        m_ShapeMatrix = matrix;
        return false;
    }
    if (!BuildShapes(shapes, matrix))
    {
        // A build that fails part way may already have appended shapes, and they are freed here.
        for (b2Shape* shape : shapes)
            delete shape;
        return false;
    }
    float friction = 0, bounciness = 0;
    ResolveMaterial(friction, bounciness);
    const bool autoMassDensity = rb != nullptr && rb->GetUseAutoMass() && rb->GetBodyType() == kRigidbodyType2DDynamic;
    b2FixtureDef def;
    def.userData = this;
    def.friction = friction;
    def.restitution = bounciness;
    // The collider's density counts only for a dynamic body that uses auto-mass; otherwise the
    // fixtures get 1, whatever m_Density holds.
    def.density = autoMassDensity ? m_Density : 1.0f;
    def.isSensor = m_IsTrigger;
    m_Fixtures.clear();
    for (b2Shape* shape : shapes)
    {
        def.shape = shape;
        m_Fixtures.push_back(body->CreateFixture(&def, false));
    }
    // Mass is recomputed once, after the last fixture is on the body. The shapes can then be
    // deleted because the solver's fixtures keep their own clones.
    body->ResetMassData();
    for (b2Shape* shape : shapes)
        delete shape;
    m_ShapeMatrix = matrix;
    m_BodyScale = rb != nullptr ? rb->GetGameObject().GetTransform()->GetLocalScale() : Vector3f(1, 1, 1);
    return true;
}

// Takes the fixtures off their body, then settles what becomes of the recorded contacts. A plain
// rebuild keeps them, since the same collider returns at once; the other modes end them by report
// or removal as the settings decide. With no fixtures, the contact part still runs.
void Collider2D::DestroyShapes(int mode, bool notify)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!m_Fixtures.empty())
    {
        // Must come before the fixtures are destroyed, while the contacts they have still exist to
        // be marked.
        if (mode == kShapeDestroyRebuild && manager != nullptr)
            manager->MarkColliderContactsRecreated(*this);
        // The body is fetched first, because the loop destroys the fixtures it is reached through
        // and the mass reset afterwards still needs it.
        b2Body* body = m_Fixtures[0]->GetBody();
        for (b2Fixture* fixture : m_Fixtures)
            body->DestroyFixture(fixture, false);
        body->ResetMassData();
        m_Fixtures.clear();
        if (!IsWorldPlaying())
            if (b2World* world = body->GetWorld())
                world->GetContactManager().FlushProxyMoves();
    }
    m_ShapeMatrix.SetIdentity();
    m_GeometryInvalid = 0;
    if (mode == kShapeDestroyRebuild || manager == nullptr)
        return;
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Without settings, contacts are reported, as if callbacks on disable were switched on. With
    // callbacks off, removal and a change of body drop the records silently, while the disable
    // mode leaves them alone.
    if (settings == nullptr || settings->GetCallbacksOnDisable())
        manager->ReportColliderContacts(this, notify);
    else if (mode == kShapeDestroyRemoval || mode == kShapeDestroyRebuildForBody)
        manager->RemoveColliderContacts(*this);
}

void Collider2D::CreateShapes(Rigidbody2D* ignoredBody)
{
    // Bodies touching the old fixtures wake, so nothing rests on a shape
    // that is gone.
    if (!m_Fixtures.empty())
        for (b2ContactEdge* edge = m_Fixtures[0]->GetBody()->GetContactList(); edge != nullptr; edge = edge->next)
        {
            b2Contact* contact = edge->contact;
            // A contact that an effector has disabled supports nothing, so it gives no reason to
            // wake its bodies.
            if ((contact->m_flags & b2Contact::e_effectorDisabledFlag) != 0)
                continue;
            WakeBody2D(*contact->GetFixtureA()->GetBody());
            WakeBody2D(*contact->GetFixtureB()->GetBody());
        }
    // An ignored body means the fixtures are moving to another body, so the contacts end instead
    // of being carried over as in a rebuild in place.
    DestroyShapes(ignoredBody != nullptr ? kShapeDestroyRebuildForBody : kShapeDestroyRebuild, true);
    GameObject* go = GetGameObjectPtr();
    if (GetEnabled() && go != nullptr && go->IsActive())
        CreateFixtures(ignoredBody);
    // Looked up after the rebuild, so it is the new body that wakes. A composited, disabled or
    // failed collider has no fixtures and wakes nothing here.
    if (Rigidbody2D* rb = GetAttachedRigidbody(false))
        rb->WakeUp();
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    // One bad component discards both: (NaN, 3) becomes (0, 0). The threshold below is a squared
    // distance, hence 1e-10 for a move of 1e-5.
    const Vector2f clean = IsFinite2D(offset) ? offset : Vector2f(0.0f, 0.0f);
    const float dx = clean.x - m_Offset.x, dy = clean.y - m_Offset.y;
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    m_Offset = clean;
    CreateShapes(nullptr);
}

void Collider2D::SetDensity(float density)
{
    // A non-null result here comes from m_Fixtures[0], so once this check has passed, at least one
    // fixture exists and the indexing at the end holds.
    Rigidbody2D* rb = GetAttachedRigidbody(false);
    if (rb == nullptr || !rb->GetUseAutoMass() || rb->GetBodyType() != kRigidbodyType2DDynamic)
    {
        WarningString("Density cannot be set on the collider unless it is attached to a dynamic rigid-body that is "
                      "using auto-mass.",
                      GetInstanceID());
        return;
    }
    // The clamp covers every number but NaN, which is refused.
    if (std::isnan(density))
    {
        const ValueContract finite{ValueContract::kFinite};
        KeepsContract("Collider2D.density", density, finite, GetInstanceID());
        return;
    }
    m_Density = density > 0 ? std::min(density, kMaxDensity) : 0.0f;
    // The density goes straight into the live fixtures without a rebuild, so contacts survive. The
    // body's mass follows only through ResetMassData.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->m_density = m_Density;
    b2Body* body = m_Fixtures[0]->GetBody();
    body->ResetMassData();
    WakeBody2D(*body);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    CreateShapes(nullptr);
}

void Collider2D::SetUsedByComposite(bool value)
{
    if (GetShapeKind() == 0)
    {
        char text[512];
        GameObject* go = GetGameObjectPtr();
        snprintf(text, sizeof(text),
                 "%s.usedByComposite assign attempt for '%s' is not valid as collider is not capable of being "
                 "composited.",
                 GetTypeRecord()->className, go != nullptr ? go->GetName() : "");
        ErrorString(text, GetInstanceID());
        return;
    }
    // There is no check for an equal value, so each call rebuilds. When the flag is cleared,
    // CreateFixtures still finds the composite, takes this collider out of it and makes own
    // fixtures.
    m_UsedByComposite = value;
    CreateShapes(nullptr);
}

void Collider2D::SetSharedMaterial(PPtr<PhysicsMaterial2D> material)
{
    m_Material = material;
    RefreshMaterial();
}

// With search false this tells which body the fixtures are on now, which can differ from the
// hierarchy right after a reparenting. The search does not ask whether a Rigidbody2D is active,
// unlike the one in OnTransformChanged.
Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (!m_Fixtures.empty())
        if (void* owner = m_Fixtures[0]->GetBody()->GetUserData())
            return static_cast<Rigidbody2D*>(static_cast<b2BodyOwner*>(owner));
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    for (const Transform* t = GetGameObject().GetTransform(); t != nullptr; t = t->GetParent())
        if (Rigidbody2D* rb = t->GetGameObject().QueryComponent<Rigidbody2D>())
            return rb;
    return nullptr;
}

void Collider2D::ResolveMaterial(float& friction, float& bounciness) const
{
    PhysicsMaterial2D* material = m_Material.Get();
    // Searching the ancestors lets a collider without fixtures find its rigid body's material too.
    if (material == nullptr)
        if (Rigidbody2D* rb = GetAttachedRigidbody(true))
            material = rb->GetMaterial().Get();
    if (material == nullptr)
        if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->GetDefaultMaterial().Get();
    friction = material != nullptr ? material->GetFriction() : 0.4f;
    bounciness = material != nullptr ? material->GetBounciness() : 0.0f;
}

void Collider2D::RefreshMaterial()
{
    if (m_Fixtures.empty())
        return;
    float friction = 0, bounciness = 0;
    ResolveMaterial(friction, bounciness);
    for (b2Fixture* fixture : m_Fixtures)
    {
        fixture->m_friction = friction;
        fixture->m_restitution = bounciness;
    }
}

float Collider2D::GetFriction() const
{
    // All fixtures get the same friction, so the first speaks for them all; the material chain
    // answers only while there are none.
    if (!m_Fixtures.empty())
        return m_Fixtures[0]->GetFriction();
    float friction = 0, bounciness = 0;
    ResolveMaterial(friction, bounciness);
    return friction;
}

float Collider2D::GetBounciness() const
{
    if (!m_Fixtures.empty())
        return m_Fixtures[0]->GetRestitution();
    float friction = 0, bounciness = 0;
    ResolveMaterial(friction, bounciness);
    return bounciness;
}

void Collider2D::Refilter()
{
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    if (!m_Fixtures.empty())
        WakeBody2D(*m_Fixtures[0]->GetBody());
}

// The output is written only when the answer is true; with no fixtures it stays as the caller left
// it. The first box is assigned instead of combined, since there is no valid box to extend yet.
bool Collider2D::GetShapeAABB(b2AABB& aabb) const
{
    bool any = false;
    for (b2Fixture* fixture : m_Fixtures)
    {
        const b2Shape* shape = fixture->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child)
        {
            b2AABB box;
            shape->ComputeAABB(&box, fixture->GetBody()->GetTransform(), child, true);
            if (any)
                aabb.Combine(aabb, box);
            else
                aabb = box;
            any = true;
        }
    }
    return any;
}

AABB Collider2D::GetBounds() const
{
    const Vector3f position = GetGameObject().GetTransform()->GetPosition();
    b2AABB box;
    if (!GetShapeAABB(box))
        return AABB(position, Vector3f(0, 0, 0));
    // Extents are half sizes: a box from (1, 1) to (3, 5) gives centre (2, 3) and extents (1, 2).
    const b2Vec2 centre = box.GetCenter(), extents = box.GetExtents();
    return AABB(Vector3f(centre.x, centre.y, position.z), Vector3f(extents.x, extents.y, 0));
}

int Collider2D::Raycast(const Vector2f& direction, const ContactFilter2D& filter, RaycastHit2DRecord* results,
                        int capacity, float distance)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (capacity <= 0 || results == nullptr || manager == nullptr)
        return 0;
    // Only the Transform and offset are needed, so a ray works without fixtures, whereas Cast
    // returns 0 because it has no shape to sweep.
    const Vector3f start = GetGameObject().GetTransform()->TransformPoint(Vector3f(m_Offset.x, m_Offset.y, 0));
    return manager->Raycast(Vector2f(start.x, start.y), direction, filter, this, 0, results, capacity, distance);
}

int Collider2D::Cast(const Vector2f& direction, const ContactFilter2D& filter, bool ignoreSiblingColliders,
                     RaycastHit2DRecord* results, int capacity, float distance)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (capacity <= 0 || results == nullptr || manager == nullptr || m_Fixtures.empty())
        return 0;
    return manager->ColliderCast(this, direction, filter, ignoreSiblingColliders ? kQuery2DStartInOrIgnoreBody : 0,
                                 results, capacity, distance);
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    for (b2Fixture* fixture : m_Fixtures)
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(point.x, point.y)))
            return true;
    return false;
}

// Rebuilds only if the shapes would differ in body space. An object with its own body can move
// from (0, 0) to (7, 3) and turn about z with the matrix unchanged, so no rebuild follows; scaling
// it from 1 to 2 changes the matrix and does rebuild.
void Collider2D::OnTransformChanged(int changeMask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    GameObject* go = GetGameObjectPtr();
    if (!GetEnabled() || go == nullptr || !go->IsActive() ||
        (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    if ((changeMask & 0x80) != 0)
    {
        // The old owner comes from the fixtures and the new one from the hierarchy. If they
        // differ, the old owner is passed as the ignored body so that the fixtures cannot land on
        // it again; if they match, nothing is rebuilt, even when the matrix changed.
        Rigidbody2D* oldOwner = GetAttachedRigidbody(false);
        Rigidbody2D* newOwner = nullptr;
        for (const Transform* t = go->GetTransform(); t != nullptr && newOwner == nullptr; t = t->GetParent())
            if (Rigidbody2D* rb = t->GetGameObject().QueryComponent<Rigidbody2D>(); rb != nullptr && rb->IsActive())
                newOwner = rb;
        if (oldOwner != newOwner)
            CreateShapes(oldOwner);
        return;
    }
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateBodyAndMatrix(body, matrix, nullptr);
    Rigidbody2D* rb =
        body != nullptr ? static_cast<Rigidbody2D*>(static_cast<b2BodyOwner*>(body->GetUserData())) : nullptr;
    const Vector3f scale = rb != nullptr ? rb->GetGameObject().GetTransform()->GetLocalScale() : Vector3f(1, 1, 1);
    const Vector3f ds = scale - m_BodyScale;
    bool same = ds.x * ds.x + ds.y * ds.y + ds.z * ds.z <= 1e-10f;
    for (int i = 0; i < 16 && same; ++i)
        same = std::fabs(matrix.m_Data[i] - m_ShapeMatrix.m_Data[i]) <= 1e-5f;
    if (same)
        return;
    if ((changeMask & (0x1 | 0x2 | 0x8)) != 0)
        CreateShapes(nullptr);
}

void Collider2D::OnLayersChanged()
{
    // Layers affect which contacts are allowed, not the geometry, so filtering again is enough and
    // the fixtures stay.
    Refilter();
}

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored order of the fields, with the alignment after the run
    // of bools, so moving one changes the data layout.
    Super::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Transfer(m_UsedByComposite, "m_UsedByComposite", 0x800000);
    transfer.Align();
    transfer.Transfer(AsStored2D(m_Offset), "m_Offset", 0x200000);
    // Checked after the transfer so that a non-finite offset read from data does not reach
    // BuildShapes.
    if (!IsFinite2D(m_Offset))
        m_Offset = Vector2f(0.0f, 0.0f);
}

IMPLEMENT_OBJECT_SERIALIZE(Collider2D)
