#pragma once

#include <cstddef>
#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

// The 2D collision records as the engine fills them: one contact point of a
// collision or contact query, and the report a 2D collision message hands to
// scripts. Their members are added with the managed 2D physics API; the
// layouts are shared with the engine byte for byte.
namespace DazazEngine
{
struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    Vector2 m_RelativeVelocity;
    float m_Separation;
    float m_NormalImpulse;
    float m_TangentImpulse;
    // The other party, then the collider the record is for.
    int32_t m_Collider;
    int32_t m_OtherCollider;
    int32_t m_Rigidbody;
    int32_t m_OtherRigidbody;
    int32_t m_Enabled;

    static void DefineClass(ro2ded::ClassBuilder<ContactPoint2D>& c);
};
static_assert(sizeof(ContactPoint2D) == 56, "the engine writes 56-byte 2D contact points");
static_assert(offsetof(ContactPoint2D, m_Collider) == 36 && offsetof(ContactPoint2D, m_Enabled) == 52,
              "layout shared with the engine");

struct Collision2D : System::Object
{
    int32_t m_Collider = 0;
    int32_t m_OtherCollider = 0;
    int32_t m_Rigidbody = 0;
    int32_t m_OtherRigidbody = 0;
    System::ArrayOf<ContactPoint2D>* m_Contacts = nullptr;
    Vector2 m_RelativeVelocity{};
    int32_t m_Enabled = 0;

    static void DefineClass(ro2ded::ClassBuilder<Collision2D>& c);
};
} // namespace DazazEngine
