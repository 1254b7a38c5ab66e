/*
 * Builds, updates and destroys contacts between two fixture children, with one pair class for each
 * supported combination of shape types. Create looks both types up in a table filled on first use,
 * swaps the fixtures if the pair is registered the other way round, and constructs the object in
 * block allocator memory; Destroy finds the matching release function in the same table. Update
 * calls Evaluate, which each pair class forwards to a collision routine, then carries impulses
 * over from the old manifold, sets the touching flag and calls the listener. Capsules reach those
 * routines as two-vertex polygons with a radius.
 */
#include "Runtime/Physics2DSolver/b2Contact.h"

#include <new>

#include "Runtime/Physics2DSolver/b2BlockAllocator.h"
#include "Runtime/Physics2DSolver/b2Distance.h"
#include "Runtime/Physics2DSolver/b2Shape.h"

// Pair classes, one per supported pair of shape types. The shape of fixture A
// always has the class's first type.

namespace
{
// These casts are unchecked. They hold because Create hands the fixtures over in the order the
// pair class was registered with.
const b2CircleShape* b2AsCircle(const b2Fixture* f)
{
    return static_cast<const b2CircleShape*>(f->GetShape());
}
const b2PolygonShape* b2AsPolygon(const b2Fixture* f)
{
    return static_cast<const b2PolygonShape*>(f->GetShape());
}
const b2EdgeShape* b2AsEdge(const b2Fixture* f)
{
    return static_cast<const b2EdgeShape*>(f->GetShape());
}
const b2ChainShape* b2AsChain(const b2Fixture* f)
{
    return static_cast<const b2ChainShape*>(f->GetShape());
}
// Turns a capsule into a polygon made of its two end points, so the polygon routines can take it.
// The result is a temporary that a caller keeps for the length of one Evaluate.
b2PolygonShape b2CapsuleSegment(const b2Fixture* f)
{
    const b2CapsuleShape* capsule = static_cast<const b2CapsuleShape*>(f->GetShape());
    b2PolygonShape segment;
    segment.SetAsSegment(capsule->m_vertex1, capsule->m_vertex2);
    // Set after SetAsSegment so that the capsule's own radius is the one that stands.
    segment.m_radius = capsule->m_radius;
    return segment;
}
// Child i spans vertices i and i + 1, so child 3 runs from vertex 3 to vertex 4, and index + 1
// must still be a valid vertex. Only the two end points and the radius are taken from the chain.
b2PolygonShape b2ChainSegment(const b2ChainShape* chain, int32 index)
{
    b2PolygonShape segment;
    segment.SetAsSegment(chain->m_vertices[index], chain->m_vertices[index + 1]);
    segment.m_radius = chain->m_radius;
    return segment;
}
// One radius above the contact offset is enough to send a pair to the rounded routine. With an
// offset of 0.01, radii 0.01 and 0.01 count as sharp, while 0.01 and 0.05 do not.
bool b2BothSharp(float32 radiusA, float32 radiusB)
{
    float32 offset = b2_solverSettings.contactOffset;
    return radiusA <= offset && radiusB <= offset;
}
} // namespace

class b2CircleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2CollideCircles(m, b2AsCircle(m_fixtureA), xfA, b2AsCircle(m_fixtureB), xfB);
    }
};

class b2PolygonAndCircleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2CollidePolygonAndCircle(m, b2AsPolygon(m_fixtureA), xfA, b2AsCircle(m_fixtureB), xfB);
    }
};

class b2PolygonContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        const b2PolygonShape* a = b2AsPolygon(m_fixtureA);
        const b2PolygonShape* b = b2AsPolygon(m_fixtureB);
        if (b2BothSharp(a->m_radius, b->m_radius))
            b2CollidePolygons(m, a, xfA, b, xfB);
        else
            b2CollideRoundedPolygons(m, a, xfA, b, xfB);
    }
};

class b2EdgeAndCircleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2CollideEdgeAndCircle(m, b2AsEdge(m_fixtureA), xfA, b2AsCircle(m_fixtureB), xfB);
    }
};

class b2EdgeAndPolygonContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2CollideEdgeAndPolygon(m, b2AsEdge(m_fixtureA), xfA, b2AsPolygon(m_fixtureB), xfB);
    }
};

class b2ChainAndCircleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2EdgeShape edge;
        // The child is picked by m_indexA, so this class has to be registered with its indices
        // kept; otherwise it would test child 0 each time.
        b2AsChain(m_fixtureA)->GetChildEdge(&edge, m_indexA);
        b2CollideEdgeAndCircle(m, &edge, xfA, b2AsCircle(m_fixtureB), xfB);
    }
};

class b2ChainAndPolygonContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        const b2ChainShape* chain = b2AsChain(m_fixtureA);
        const b2PolygonShape* polygon = b2AsPolygon(m_fixtureB);
        if (b2BothSharp(chain->m_radius, polygon->m_radius))
        {
            b2EdgeShape edge;
            chain->GetChildEdge(&edge, m_indexA);
            b2CollideEdgeAndPolygon(m, &edge, xfA, polygon, xfB);
        }
        else
        {
            // The rounded routine takes polygons, not edges, so the same child is rebuilt here as
            // a two-vertex polygon.
            b2PolygonShape segment = b2ChainSegment(chain, m_indexA);
            b2CollideRoundedPolygons(m, &segment, xfA, polygon, xfB);
        }
    }
};

class b2CapsuleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2PolygonShape a = b2CapsuleSegment(m_fixtureA);
        b2PolygonShape b = b2CapsuleSegment(m_fixtureB);
        b2CollideRoundedPolygons(m, &a, xfA, &b, xfB);
    }
};

class b2CapsuleAndCircleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2PolygonShape a = b2CapsuleSegment(m_fixtureA);
        b2CollidePolygonAndCircle(m, &a, xfA, b2AsCircle(m_fixtureB), xfB);
    }
};

class b2PolygonAndCapsuleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2PolygonShape b = b2CapsuleSegment(m_fixtureB);
        // No sharpness test here: a capsule goes through the rounded routine whatever the
        // polygon's radius is.
        b2CollideRoundedPolygons(m, b2AsPolygon(m_fixtureA), xfA, &b, xfB);
    }
};

class b2EdgeAndCapsuleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        const b2EdgeShape* edge = b2AsEdge(m_fixtureA);
        b2PolygonShape a;
        a.SetAsSegment(edge->m_vertex1, edge->m_vertex2);
        a.m_radius = edge->m_radius;
        b2PolygonShape b = b2CapsuleSegment(m_fixtureB);
        b2CollideRoundedPolygons(m, &a, xfA, &b, xfB);
    }
};

class b2ChainAndCapsuleContact : public b2Contact
{
public:
    using b2Contact::b2Contact;
    void Evaluate(b2Manifold* m, const b2Transform& xfA, const b2Transform& xfB) override
    {
        b2PolygonShape a = b2ChainSegment(b2AsChain(m_fixtureA), m_indexA);
        b2PolygonShape b = b2CapsuleSegment(m_fixtureB);
        b2CollideRoundedPolygons(m, &a, xfA, &b, xfB);
    }
};

namespace
{
// Only the chain classes keep the child indices they are given.
template <typename T, bool KeepIndices>
b2Contact* b2CreateContact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
                           b2BlockAllocator* allocator)
{
    // The size must equal the one b2DestroyContact gives back, which is why both are templates on
    // the same class.
    void* mem = allocator->Allocate(sizeof(T));
    // Collide picks a fixture's proxy by the stored index and AddPair compares it to spot
    // duplicates, so a shape type with several children must be registered with KeepIndices true.
    return new (mem) T(fixtureA, KeepIndices ? indexA : 0, fixtureB, KeepIndices ? indexB : 0);
}

template <typename T> void b2DestroyContact(b2Contact* contact, b2BlockAllocator* allocator)
{
    // Placement new made the object, so its destructor is called by hand before the memory goes
    // back.
    static_cast<T*>(contact)->~T();
    allocator->Free(contact, sizeof(T));
}

// Indexed by the two shape types in either order. Pairs that are not registered, such as edge
// against edge or chain against chain, keep a null createFcn and so never get a contact.
b2ContactRegister b2_contactRegisters[b2Shape::e_typeCount][b2Shape::e_typeCount];
bool b2_contactRegistersInitialized = false;

// Fills both orders of a pair with the same functions. Registering polygon with circle makes
// [polygon][circle] primary and [circle][polygon] not primary, which tells Create to swap the
// fixtures.
void b2AddContactType(b2ContactCreateFcn* createFcn, b2ContactDestroyFcn* destroyFcn, b2Shape::Type typeA,
                      b2Shape::Type typeB)
{
    b2_contactRegisters[typeA][typeB].createFcn = createFcn;
    b2_contactRegisters[typeA][typeB].destroyFcn = destroyFcn;
    b2_contactRegisters[typeA][typeB].primary = true;
    // For two equal types the mirrored write would hit the same entry and clear its primary flag.
    if (typeA != typeB)
    {
        b2_contactRegisters[typeB][typeA].createFcn = createFcn;
        b2_contactRegisters[typeB][typeA].destroyFcn = destroyFcn;
        b2_contactRegisters[typeB][typeA].primary = false;
    }
}

template <typename T, bool KeepIndices = false> void b2Register(b2Shape::Type typeA, b2Shape::Type typeB)
{
    b2AddContactType(&b2CreateContact<T, KeepIndices>, &b2DestroyContact<T>, typeA, typeB);
}

// The order of the types must agree with the casts in each class's Evaluate. Swapped arguments
// would still compile, but each shape would then be cast to the other's type.
void b2InitializeContactRegisters()
{
    b2Register<b2CircleContact>(b2Shape::e_circle, b2Shape::e_circle);
    b2Register<b2PolygonAndCircleContact>(b2Shape::e_polygon, b2Shape::e_circle);
    b2Register<b2PolygonContact>(b2Shape::e_polygon, b2Shape::e_polygon);
    b2Register<b2EdgeAndCircleContact>(b2Shape::e_edge, b2Shape::e_circle);
    b2Register<b2EdgeAndPolygonContact>(b2Shape::e_edge, b2Shape::e_polygon);
    b2Register<b2ChainAndCircleContact, true>(b2Shape::e_chain, b2Shape::e_circle);
    b2Register<b2ChainAndPolygonContact, true>(b2Shape::e_chain, b2Shape::e_polygon);
    b2Register<b2CapsuleContact>(b2Shape::e_capsule, b2Shape::e_capsule);
    b2Register<b2CapsuleAndCircleContact>(b2Shape::e_capsule, b2Shape::e_circle);
    b2Register<b2PolygonAndCapsuleContact>(b2Shape::e_polygon, b2Shape::e_capsule);
    b2Register<b2EdgeAndCapsuleContact>(b2Shape::e_edge, b2Shape::e_capsule);
    b2Register<b2ChainAndCapsuleContact, true>(b2Shape::e_chain, b2Shape::e_capsule);
}
} // namespace

// Starts enabled, not touching and with an empty manifold, so the first Update has no old impulses
// to match. Friction and restitution are mixed once here and Update does not mix them again, so it
// does not pick up a later change to a fixture's material.
b2Contact::b2Contact(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB)
{
    m_flags = e_enabledFlag;
    m_fixtureA = fixtureA;
    m_fixtureB = fixtureB;
    m_indexA = indexA;
    m_indexB = indexB;
    m_manifold.pointCount = 0;
    m_prev = nullptr;
    m_next = nullptr;
    m_nodeA = b2ContactEdge{nullptr, nullptr, nullptr, nullptr};
    m_nodeB = b2ContactEdge{nullptr, nullptr, nullptr, nullptr};
    m_toiCount = 0;
    m_toi = 0.0f;
    m_friction = b2MixFriction(fixtureA->m_friction, fixtureB->m_friction);
    m_restitution = b2MixRestitution(fixtureA->m_restitution, fixtureB->m_restitution);
    m_tangentSpeed = 0.0f;
    m_radiusA = fixtureA->GetShape()->m_radius;
    m_radiusB = fixtureB->GetShape()->m_radius;
}

// Returns null when the pair has no registered class. The contact may hold the fixtures in the
// opposite order: a circle given first and a polygon second come back with the polygon as fixture
// A, so callers must read them back from the contact.
b2Contact* b2Contact::Create(b2Fixture* fixtureA, int32 indexA, b2Fixture* fixtureB, int32 indexB,
                             b2BlockAllocator* allocator)
{
    if (!b2_contactRegistersInitialized)
    {
        b2InitializeContactRegisters();
        b2_contactRegistersInitialized = true;
    }
    int32 type1 = fixtureA->GetShape()->GetType();
    int32 type2 = fixtureB->GetShape()->GetType();
    // Checked before the types are used as table indices.
    if (type1 < 0 || type1 >= b2Shape::e_typeCount || type2 < 0 || type2 >= b2Shape::e_typeCount)
        return nullptr;
    const b2ContactRegister& reg = b2_contactRegisters[type1][type2];
    if (reg.createFcn == nullptr)
        return nullptr;
    if (reg.primary)
        return reg.createFcn(fixtureA, indexA, fixtureB, indexB, allocator);
    // Each child index moves together with its fixture.
    return reg.createFcn(fixtureB, indexB, fixtureA, indexA, allocator);
}

// Expects the contact to be out of the world's and bodies' lists already, as
// b2ContactManager::Destroy arranges. Both bodies are woken if solid points existed, because a
// body resting on the other may have just lost its support.
void b2Contact::Destroy(b2Contact* contact, b2BlockAllocator* allocator)
{
    b2Fixture* fixtureA = contact->m_fixtureA;
    b2Fixture* fixtureB = contact->m_fixtureB;
    if (contact->m_manifold.pointCount > 0 && !fixtureA->IsSensor() && !fixtureB->IsSensor())
    {
        fixtureA->GetBody()->SetAwake(true);
        fixtureB->GetBody()->SetAwake(true);
    }
    int32 typeA = fixtureA->GetShape()->GetType();
    int32 typeB = fixtureB->GetShape()->GetType();
    // Either order of types finds the right function. The shapes must still exist and have the
    // types they had at creation, or the wrong destructor and size would be used.
    b2_contactRegisters[typeA][typeB].destroyFcn(contact, allocator);
}

void b2Contact::Update(b2ContactListener* listener)
{
    // Copied before Evaluate overwrites the manifold; the impulse matching and PreSolve both need
    // the old points.
    b2Manifold oldManifold = m_manifold;

    // Undoes a SetEnabled(false) from the previous update, so a listener has to disable the
    // contact again each time. The effector flag blocks this reset.
    if ((m_flags & e_effectorDisabledFlag) == 0)
        m_flags |= e_enabledFlag;

    bool touching = false;
    bool wasTouching = (m_flags & e_touchingFlag) != 0;
    bool sensor = m_fixtureA->IsSensor() || m_fixtureB->IsSensor();
    b2Body* bodyA = m_fixtureA->GetBody();
    b2Body* bodyB = m_fixtureB->GetBody();
    const b2Transform& xfA = bodyA->GetTransform();
    const b2Transform& xfB = bodyB->GetTransform();

    if (sensor)
    {
        touching = b2TestOverlap(m_fixtureA->GetShape(), m_indexA, m_fixtureB->GetShape(), m_indexB, xfA, xfB);
        // With no points a sensor pair gives the solver nothing to push on, and Destroy will not
        // wake its bodies.
        m_manifold.pointCount = 0;
    }
    else
    {
        m_radiusA = m_fixtureA->GetShape()->m_radius;
        m_radiusB = m_fixtureB->GetShape()->m_radius;
        Evaluate(&m_manifold, xfA, xfB);
        touching = m_manifold.pointCount > 0;

        // A point whose id key survives from the last update inherits its impulses, which the
        // solver uses as a starting guess. With old keys 5 and 9 holding normal impulses 2 and 3,
        // new keys 9 and 12 start from 3 and 0.
        for (int32 i = 0; i < m_manifold.pointCount; ++i)
        {
            b2ManifoldPoint* mp2 = m_manifold.points + i;
            mp2->normalImpulse = 0.0f;
            mp2->tangentImpulse = 0.0f;
            for (int32 j = 0; j < oldManifold.pointCount; ++j)
            {
                const b2ManifoldPoint* mp1 = oldManifold.points + j;
                if (mp1->id.key == mp2->id.key)
                {
                    mp2->normalImpulse = mp1->normalImpulse;
                    mp2->tangentImpulse = mp1->tangentImpulse;
                    break;
                }
            }
        }
        // Bodies are woken only when touching begins or ends, so a steady contact lets them fall
        // asleep.
        if (touching != wasTouching)
        {
            bodyA->SetAwake(true);
            bodyB->SetAwake(true);
        }
    }

    // Updated before the callbacks, so IsTouching gives the new state inside them.
    if (touching)
        m_flags |= e_touchingFlag;
    else
        m_flags &= ~e_touchingFlag;

    if (listener)
    {
        if (!wasTouching && touching)
            listener->BeginContact(this);
        if (wasTouching && !touching)
            listener->EndContact(this);
        // Comes after BeginContact and after the enabled flag was reset, so a listener can still
        // disable the contact here.
        if (!sensor && touching)
            listener->PreSolve(this, &oldManifold);
    }
}
