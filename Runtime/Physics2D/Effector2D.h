#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"

class b2Body;
class b2Contact;
class b2Fixture;
class Collider2D;
struct b2Vec2;

// One contact of an effector's collider, seen from the effector's side.
struct EffectorContact2D
{
    b2Body* ownBody = nullptr;
    Collider2D* ownCollider = nullptr;
    b2Fixture* ownFixture = nullptr;
    int ownChildIndex = 0;
    b2Body* otherBody = nullptr;
    Collider2D* otherCollider = nullptr;
    b2Fixture* otherFixture = nullptr;
    int otherChildIndex = 0;
    b2Contact* contact = nullptr;
    bool ownIsA = false;

    // The contact's world normal, pointing from the effector's collider to
    // the other one.
    b2Vec2 Normal() const;
};

// The xorshift128 stream the effectors draw their variations from, in [0, 1).
struct EffectorRandom2D
{
    UInt32 x, y, z, w;
    EffectorRandom2D(UInt32 x0, UInt32 y0, UInt32 z0, UInt32 w0) : x(x0), y(y0), z(z0), w(w0) {}
    float Draw()
    {
        const UInt32 t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return static_cast<float>(w & 0x7FFFFF) * 1.19209304e-7f;
    }
};

// Acts on the bodies touching the colliders of its game object that are
// marked as used by an effector: keeps their contacts, is called when one
// begins and before each solve, and once per step applies its forces. Its
// collider mask can replace the layer matrix for its colliders.
class Effector2D : public Behaviour
{
    REGISTER_CLASS(Effector2D, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Effector2D(MemoryLabel label, ObjectCreationMode mode);
    ~Effector2D() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void OnContactBegin(EffectorContact2D&) {}
    virtual void OnContactPreSolve(EffectorContact2D&) {}
    // The effector's own step; the behaviour's per-frame Update stays beside it.
    using Behaviour::Update;
    virtual void Update(float) {}
    virtual bool TracksContacts() const { return true; }
    virtual bool ExcludesCollider(const Collider2D&) const { return false; }
    virtual void RefreshColliders();

    // A collider joining or leaving the game object changes what the
    // effector filters; a leaving one takes its records along.
    void OnDidAddComponent(Dazaz::Component* component);
    void OnDidRemoveComponent(Dazaz::Component* component);
    static void RegisterComponentMessages();

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool value);
    UInt32 GetColliderMask() const { return m_ColliderMask.m_Bits; }
    void SetColliderMask(UInt32 mask);

    dynamic_array<EffectorContact2D>& GetContacts() { return m_Contacts; }
    ListNode<Effector2D>& GetManagerNode() { return m_ManagerNode; }
    // Wakes every body in the contact list (a static one is put to sleep).
    void WakeContactBodies();
    // The first entry after the run of entries sharing it's other body.
    static EffectorContact2D* NextBodyRun(EffectorContact2D* entry, EffectorContact2D* end);
    // The effector of a collider used by one, else null.
    static Effector2D* FindFor(const Collider2D& collider);

    // The collision listener's hooks; side 0 when the collider is the
    // contact's fixture A.
    static void HookBegin(int side, Collider2D& collider, Collider2D& other, b2Contact* contact);
    static void HookPreSolve(int side, Collider2D& collider, Collider2D& other, b2Contact* contact);
    static void HookEnd(Collider2D& collider, b2Contact* contact);
    // Whether one of the two colliders has an effector that uses its mask.
    static bool MaskDecides(const Collider2D& a, const Collider2D& b);
    // The mask rule that replaces the layer matrix for such pairs.
    static bool CollidersInteract(Collider2D& a, Collider2D& b);

protected:
    // Sorted by other body, then by other fixture, so each body's entries
    // are adjacent.
    void SortContactsByBody();

    dynamic_array<EffectorContact2D> m_Contacts;
    bool m_UseColliderMask;
    BitField2D m_ColliderMask;

private:
    static EffectorContact2D MakeContact(int side, Collider2D& collider, Collider2D& other, b2Contact* contact);

    ListNode<Effector2D> m_ManagerNode;
};

// Wakes body if it is asleep and adds force at the world point.
void ApplyEffectorForce2D(b2Body& body, const b2Vec2& force, const b2Vec2& point);
// Divides the velocities by the drag terms (1 + drag * dt), waking a body
// that keeps moving.
void ApplyEffectorDrag2D(b2Body& body, float drag, float angularDrag, float dt);
