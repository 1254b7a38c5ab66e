/*
 * Declares the calls, filter and result records that scripts use to question the 2D world. A
 * typical query enters through a Physics2D form, which either takes a ContactFilter2D from the
 * caller or turns a layer mask and depth range into one, and then goes down to an internal call.
 * The answer comes back as a single hit or collider, as an array, or in an array the caller
 * supplied. Contact and collision records name their colliders and bodies by integer id, and their
 * getters turn those ids into objects through the lookups in Physics2D. Settings and collision
 * rules are static, so one change applies to every user of the world. The static asserts pin some
 * sizes and offsets, so a field can't be moved here without changing the engine's side too.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "managed/engine/LayerMask.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

// The 2D physics API as scripts see it: the static Physics2D class (settings,
// collision rules, contacts and the world queries, each ending in one
// internal call), the query filter and distance records, and the 2D
// collision records as the engine fills them. The records' layouts are shared
// with the engine byte for byte.
namespace DazazEngine
{
// A plain value with no pointers in it: the colliders and bodies are held as ids, so an array of
// these records can be filled as raw memory and gives the garbage collector nothing to follow.
// There are no default initialisers, so a local declared without braces holds indeterminate values
// until something writes it.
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
    // The bodies follow the same order as the colliders: m_Rigidbody belongs with m_Collider and
    // m_OtherRigidbody with m_OtherCollider. Swapping one pair without the other would match a
    // body with the wrong collider, and the asserts below would still pass.
    int32_t m_Rigidbody;
    int32_t m_OtherRigidbody;
    // Kept as a 32-bit integer because the layout is shared. Changing it to bool would leave the
    // size at 56 and the offset at 52 through padding, so the asserts would not notice that only
    // one of the four bytes was still being read.
    int32_t m_Enabled;

    Vector2 ContactPoint2DGetPoint() const { return m_Point; }
    Vector2 ContactPoint2DGetNormal() const { return m_Normal; }
    float ContactPoint2DGetSeparation() const { return m_Separation; }
    float ContactPoint2DGetNormalImpulse() const { return m_NormalImpulse; }
    float ContactPoint2DGetTangentImpulse() const { return m_TangentImpulse; }
    Vector2 ContactPoint2DGetRelativeVelocity() const { return m_RelativeVelocity; }
    // The four object getters have only an id to start from, so each has to go through an instance
    // id lookup instead of returning a stored pointer. Code that needs the same collider several
    // times should keep the result in a local.
    Collider2D* ContactPoint2DGetCollider() const;
    Collider2D* ContactPoint2DGetOtherCollider() const;
    Rigidbody2D* ContactPoint2DGetRigidbody() const;
    Rigidbody2D* ContactPoint2DGetOtherRigidbody() const;
    // Compares with exactly 1, so 0 reads as disabled and so would any other value, such as 2 or
    // -1. Code that writes the field by hand must store 1 for true.
    bool ContactPoint2DIsEnabled() const { return m_Enabled == 1; }

    static void DefineClass(ro2ded::ClassBuilder<ContactPoint2D>& c);
};
// The sum is three vectors of 8 bytes, three floats and five integers: 24 + 12 + 20 = 56. In an
// array the engine steps by this size, so one extra field would shift every record after the
// first.
static_assert(sizeof(ContactPoint2D) == 56, "the engine writes 56-byte 2D contact points");
// The ids start after the three vectors and three floats, at 24 + 12 = 36, and four of them bring
// m_Enabled to 36 + 16 = 52. Only these two offsets are checked: exchanging two floats, or two of
// the ids, would compile and silently give wrong readings.
static_assert(offsetof(ContactPoint2D, m_Collider) == 36 && offsetof(ContactPoint2D, m_Enabled) == 52,
              "layout shared with the engine");

// Unlike the contact point, this is a managed object with an array reference, so it is passed by
// pointer and shared: everyone who holds it sees the same fields. A newly built one has zero ids,
// no contacts array and reads as not enabled until it is filled.
struct Collision2D : System::Object
{
    int32_t m_Collider = 0;
    int32_t m_OtherCollider = 0;
    int32_t m_Rigidbody = 0;
    int32_t m_OtherRigidbody = 0;
    // Null until the record is filled, and Collision2DGetContacts returns it as it stands, so code
    // that may meet an unfilled record has to test for null before reading a length.
    System::ArrayOf<ContactPoint2D>* m_Contacts = nullptr;
    Vector2 m_RelativeVelocity{};
    int32_t m_Enabled = 0;

    Collider2D* Collision2DGetCollider();
    Collider2D* Collision2DGetOtherCollider();
    Rigidbody2D* Collision2DGetRigidbody();
    Rigidbody2D* Collision2DGetOtherRigidbody();
    // The record has no field for a transform or a game object, so both this getter and the next
    // must work their answer out from the parties whose ids are stored above.
    Transform* Collision2DGetTransform();
    GameObject* Collision2DGetGameObject();
    // Returns the stored array itself, not a copy. Writing to an element changes what every other
    // holder of this collision reads, and keeping the array past the callback keeps it alive.
    System::ArrayOf<ContactPoint2D>* Collision2DGetContacts() { return m_Contacts; }
    Vector2 Collision2DGetRelativeVelocity() { return m_RelativeVelocity; }
    // The same test as on the contact point: only the value 1 counts as enabled.
    bool Collision2DGetEnabled() { return m_Enabled == 1; }

    // The record holds its contacts array, so it never crosses to native code
    // by value: both directions raise MarshalDirectiveException.
    [[noreturn]] static void Collision2DToNative(const Collision2D* managed, void* native);
    // Marked noreturn like its counterpart, so the body must leave by throwing. If it ever
    // returned normally the behaviour would be undefined, because callers are compiled on the
    // understanding that nothing after the call runs.
    [[noreturn]] static void Collision2DFromNative(const void* native, Collision2D* managed);
    // Does nothing because neither conversion can finish: no native copy of a collision is ever
    // produced, so there is no memory to release.
    static void Collision2DCleanUp(void*) {}

    static void DefineClass(ro2ded::ClassBuilder<Collision2D>& c);
};

// Which contacts and hits count. The two inverting flags are set only by
// writing the fields.
struct ContactFilter2D
{
    // This flag works the other way round from the three filterBy flags. Setting it to true lets
    // more through, while setting one of the others narrows the result. A filter whose bytes are
    // all zero therefore leaves triggers out instead of accepting everything.
    bool includeTriggers;
    // Each filterBy flag switches on the limits stored further down. While a flag is false, its
    // mask or range has no say, whatever values it still holds.
    bool filterByLayer;
    bool filterByDepth;
    // Turns the depth test inside out, and matters only while filterByDepth is set. With minDepth
    // 0 and maxDepth 10, an object at depth 5 meets the plain test and one at 15 does not; with
    // this flag set it is the other way round.
    bool outsideDepth;
    bool filterByNormalAngle;
    // Does for the normal angle what outsideDepth does for depth. It is useful when the wanted
    // range crosses zero: accepting 350 to 10 degrees means storing 10 to 350 and setting this
    // flag.
    bool outsideNormalAngle;
    // The six flags end at byte 6, and the compiler adds two bytes of padding so that the mask
    // starts at 8. A seventh or eighth bool would fit into that gap without changing any size or
    // offset the assert below checks.
    LayerMask layerMask;
    float minDepth;
    float maxDepth;
    float minNormalAngle;
    float maxNormalAngle;

    // Just short of a full turn, since 360 degrees points the same way as 0. Floats near this size
    // are about 0.00003 apart, so the value stays distinct from 360 when stored. Being static, the
    // constant takes no room in the shared layout.
    static constexpr float kNormalAngleUpperLimit = 359.9999f;

    // Returned by value, so the caller gets its own 28-byte copy, and later changes to that copy
    // don't reach the filter the method was called on. A filter that lets everything through needs
    // includeTriggers true and the three filterBy flags false; zeroing the memory is not enough.
    ContactFilter2D ContactFilter2DUnfiltered();
    // Returns nothing, so a caller can't learn from a result whether the ranges were acceptable.
    // It is not const and works on this filter, so call it on the variable that will be passed to
    // the query, not on a temporary copy.
    void ContactFilter2DValidate();
    void ContactFilter2DSetLayerMask(LayerMask mask);
    // Only the flag is dropped; layerMask keeps its old bits. Setting filterByLayer to true by
    // hand later brings the former mask back, so use ContactFilter2DSetLayerMask when a new one is
    // wanted. The depth and normal angle clears below work the same way, and leave the outside
    // flags as they were too.
    void ContactFilter2DClearLayerMask() { filterByLayer = false; }
    void ContactFilter2DSetDepth(float min, float max);
    void ContactFilter2DClearDepth() { filterByDepth = false; }
    void ContactFilter2DSetNormalAngle(float min, float max);
    void ContactFilter2DClearNormalAngle() { filterByNormalAngle = false; }
    // True when at least one test could turn something away. A zeroed filter gives true, because
    // !includeTriggers is already true. With includeTriggers set and the three filterBy flags
    // false, it gives false. The outside flags are not looked at, since they have no effect unless
    // their filterBy flag is on.
    bool ContactFilter2DIsFiltering() const
    {
        return !includeTriggers || filterByLayer || filterByDepth || filterByNormalAngle;
    }
    // From here on the tests take one candidate each, while ContactFilter2DIsFiltering speaks for
    // the filter as a whole. The trigger test needs the collider itself, whereas layer and depth
    // are asked of the game object.
    bool ContactFilter2DFiltersTrigger(Collider2D* collider);
    bool ContactFilter2DFiltersLayer(GameObject* object);
    bool ContactFilter2DFiltersDepth(GameObject* object);
    bool ContactFilter2DFiltersNormalAngle(float angle);
    // Takes the normal as a vector, where the method above takes an angle. The stored limits are
    // angles, so a vector has to be turned into one before it can be compared with them.
    bool ContactFilter2DFiltersNormal(Vector2 normal);
    // Builds a filter from the arguments of the older query forms. It has no parameter for
    // triggers or for the normal angle, so a caller that wants to choose either must fill in a
    // ContactFilter2D and use a filter form. The mask arrives as a raw integer of layer bits, not
    // as a LayerMask.
    static ContactFilter2D ContactFilter2DFromLegacy(int32_t layerMask, float minDepth, float maxDepth);

    static void DefineClass(ro2ded::ClassBuilder<ContactFilter2D>& c);
};
// Behind the flags and their padding come the mask and four floats, 4 bytes each: 8 + 4 + 16 = 28.
// The checks don't see the order inside a group, so exchanging minDepth with maxDepth, or two
// flags, would pass here and still be misread on the other side.
static_assert(sizeof(ContactFilter2D) == 28 && offsetof(ContactFilter2D, layerMask) == 8 &&
                  offsetof(ContactFilter2D, maxNormalAngle) == 24,
              "layout shared with the engine");

// Closest points of two colliders; a negative distance means overlap.
struct ColliderDistance2D
{
    // The fields are independent of each other. Setting a point or the distance through the
    // methods below does not recompute the rest, so code that changes one has to keep the others
    // in step.
    Vector2 m_PointA;
    Vector2 m_PointB;
    Vector2 m_Normal;
    float m_Distance;
    // An integer for the sake of the shared layout. Unlike the enabled fields of the contact
    // records, any value other than zero counts as true when read, and the setter stores exactly 1
    // or 0.
    int32_t m_IsValid;

    Vector2 ColliderDistance2DGetPointA() const { return m_PointA; }
    void ColliderDistance2DSetPointA(Vector2 v) { m_PointA = v; }
    Vector2 ColliderDistance2DGetPointB() const { return m_PointB; }
    void ColliderDistance2DSetPointB(Vector2 v) { m_PointB = v; }
    Vector2 ColliderDistance2DGetNormal() const { return m_Normal; }
    // The normal has a getter but no setter, so only code that writes m_Normal directly can change
    // it.
    float ColliderDistance2DGetDistance() const { return m_Distance; }
    void ColliderDistance2DSetDistance(float v) { m_Distance = v; }
    // Strictly below zero: -0.25 is an overlap, while 0, where the shapes just touch, is not. The
    // test does not look at m_IsValid, so check ColliderDistance2DGetIsValid first; otherwise a
    // record with no valid result can pass for two colliders that are apart.
    bool ColliderDistance2DIsOverlapped() const { return m_Distance < 0.0f; }
    bool ColliderDistance2DGetIsValid() const { return m_IsValid != 0; }
    void ColliderDistance2DSetIsValid(bool v) { m_IsValid = v ? 1 : 0; }

    static void DefineClass(ro2ded::ClassBuilder<ColliderDistance2D>& c);
};
// Three vectors and two 4-byte values: 24 + 8 = 32. A bool in place of m_IsValid would still
// satisfy both checks, because padding would fill the struct up to 32 again.
static_assert(sizeof(ColliderDistance2D) == 32 && offsetof(ColliderDistance2D, m_IsValid) == 28,
              "layout shared with the engine");

using RaycastHit2DArray = System::ArrayOf<RaycastHit2D>;
using Collider2DArray = System::ArrayOf<Collider2D*>;
using ContactPoint2DArray = System::ArrayOf<ContactPoint2D>;

// One list of type and name pairs that other macros expand, so declarations and any other code
// made from it can't drift apart. Every line but the last needs its trailing backslash, and a //
// comment inside the list would swallow the entries after it. The name becomes part of the
// accessor names, so renaming an entry renames its getter and setter.
#define DAZAZ_PHYSICS2D_SCALAR_SETTINGS(X)                                                                             \
    X(int32_t, velocityIterations)                                                                                     \
    X(int32_t, positionIterations)                                                                                     \
    X(bool, queriesHitTriggers)                                                                                        \
    X(bool, queriesStartInColliders)                                                                                   \
    X(bool, changeStopsCallbacks)                                                                                      \
    X(bool, callbacksOnDisable)                                                                                        \
    X(float, velocityThreshold)                                                                                        \
    X(float, maxLinearCorrection)                                                                                      \
    X(float, maxAngularCorrection)                                                                                     \
    X(float, maxTranslationSpeed)                                                                                      \
    X(float, maxRotationSpeed)                                                                                         \
    X(float, defaultContactOffset)                                                                                     \
    X(float, baumgarteScale)                                                                                           \
    X(float, baumgarteTOIScale)                                                                                        \
    X(float, timeToSleep)                                                                                              \
    X(float, linearSleepTolerance)                                                                                     \
    X(float, angularSleepTolerance)                                                                                    \
    X(bool, alwaysShowColliders)                                                                                       \
    X(bool, showColliderSleep)                                                                                         \
    X(bool, showColliderContacts)                                                                                      \
    X(bool, showColliderAABB)                                                                                          \
    X(float, contactArrowScale)
// Held apart from the scalar list because these entries carry a name only; the type is always
// Color and is written into the macro that expands them.
#define DAZAZ_PHYSICS2D_COLOR_SETTINGS(X)                                                                              \
    X(colliderAwakeColor)                                                                                              \
    X(colliderAsleepColor)                                                                                             \
    X(colliderContactColor)                                                                                            \
    X(colliderAABBColor)

// The static face of the 2D world. Shorter overloads fill trailing defaults:
// distance +infinity, layer mask -5 (every layer but 2), depths -infinity to
// +infinity; the layer-and-depth forms build their filter from the legacy
// form, the filter forms pass the caller's filter unchanged.
struct Physics2D : System::Object
{
    // Minus five is every bit set except the one worth 4, which is bit 2: ~(1 << 2) = -5. So -5 &
    // (1 << 2) is 0 and layer 2 is skipped, while for layer 8, -5 & 256 is 256 and the layer
    // counts.
    static constexpr int32_t kDefaultRaycastLayers = -5;
    // Has all 32 bits set, layer 2 included. Pass it explicitly when that layer matters, since
    // leaving the mask out selects the value above instead.
    static constexpr int32_t kAllLayers = -1;

// Turns each list entry into a getter and setter pair: X(float, timeToSleep) becomes
// get_timeToSleep() and set_timeToSleep(float value). The helper is undefined right after use so
// it doesn't leak to files that include this header; the two lists themselves stay defined and can
// be expanded again.
#define DAZAZ_PHYSICS2D_DECLARE_SETTING(Type, Name)                                                                    \
    static Type get_##Name();                                                                                          \
    static void set_##Name(Type value);
    // These accessors take no world or object, so a setting is shared by all callers. Code that
    // changes one for a single query, queriesHitTriggers for example, has to read the old value
    // first and put it back afterwards.
    DAZAZ_PHYSICS2D_SCALAR_SETTINGS(DAZAZ_PHYSICS2D_DECLARE_SETTING)
#undef DAZAZ_PHYSICS2D_DECLARE_SETTING
#define DAZAZ_PHYSICS2D_DECLARE_COLOR(Name)                                                                            \
    static Color get_##Name();                                                                                         \
    static void set_##Name(Color value);
    DAZAZ_PHYSICS2D_COLOR_SETTINGS(DAZAZ_PHYSICS2D_DECLARE_COLOR)
#undef DAZAZ_PHYSICS2D_DECLARE_COLOR
    static Vector2 get_gravity();
    // Gravity is declared by hand and is in neither list, so code generated from the lists does
    // not cover it and its accessors need their own definitions.
    static void set_gravity(Vector2 value);

    // Collision rules, touching and distance.
    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    // Has no ignore parameter, so a caller that must choose between ignoring a pair and letting it
    // collide again needs the form above.
    static void IgnoreCollisionDefault(Collider2D* a, Collider2D* b);
    static bool GetIgnoreCollision(Collider2D* a, Collider2D* b);
    // The layers here are indexes, not bit masks: layer 8 is passed as 8, where a query mask for
    // the same layer would be 1 << 8 = 256. Both are int32_t, so the compiler won't catch a
    // mix-up.
    static void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore);
    static void IgnoreLayerCollisionDefault(int32_t layer1, int32_t layer2);
    static bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2);
    // Mixes both notations: first a layer index, then a set of layer bits. To let layer 8 collide
    // with layers 0 and 9 only, pass 8 and (1 << 0) | (1 << 9) = 513. Swapped arguments compile
    // just as well. The call replaces the whole mask, so to change one layer, read the current
    // mask, alter a bit and write it back.
    static void SetLayerCollisionMask(int32_t layer, int32_t mask);
    static int32_t GetLayerCollisionMask(int32_t layer);
    static bool IsTouching(Collider2D* a, Collider2D* b);
    static bool IsTouchingPairFiltered(Collider2D* a, Collider2D* b, ContactFilter2D filter);
    static bool IsTouchingFiltered(Collider2D* collider, ContactFilter2D filter);
    // The mask is a set of bits again: layer 4 is 16, and passing 4 would ask about layer 2.
    static bool IsTouchingLayers(Collider2D* collider, int32_t layerMask);
    static bool IsTouchingLayersDefault(Collider2D* collider);
    // Comes back by value, and its m_IsValid field says whether the other fields mean anything, so
    // look at that before using the points or the distance.
    static ColliderDistance2D Distance(Collider2D* a, Collider2D* b);

    // Contact lists and the id lookups of the contact records.
    static int32_t GetColliderContacts(Collider2D* collider, ContactFilter2D filter, ContactPoint2DArray* contacts);
    // The contact queries come in pairs, one for a collider and one for a rigidbody, and again by
    // what they fill: full contact points, or only the colliders. The array belongs to the caller
    // and a managed array can't grow, so its length limits how much can be received.
    static int32_t GetRigidbodyContacts(Rigidbody2D* body, ContactFilter2D filter, ContactPoint2DArray* contacts);
    static int32_t GetColliderContactsCollidersOnly(Collider2D* collider, ContactFilter2D filter,
                                                    Collider2DArray* colliders);
    static int32_t GetRigidbodyContactsCollidersOnly(Rigidbody2D* body, ContactFilter2D filter,
                                                     Collider2DArray* colliders);
    static int32_t Physics2DGetContactsCollider(Collider2D* collider, ContactPoint2DArray* contacts);
    // Takes the same arguments as GetColliderContacts, and the other Filtered forms likewise match
    // one of the four methods above. The filter is passed by value, so the caller's own copy is
    // unchanged by the call.
    static int32_t Physics2DGetContactsColliderFiltered(Collider2D* collider, ContactFilter2D filter,
                                                        ContactPoint2DArray* contacts);
    static int32_t Physics2DGetContactsColliderColliders(Collider2D* collider, Collider2DArray* colliders);
    static int32_t Physics2DGetContactsColliderCollidersFiltered(Collider2D* collider, ContactFilter2D filter,
                                                                 Collider2DArray* colliders);
    static int32_t Physics2DGetContactsBody(Rigidbody2D* body, ContactPoint2DArray* contacts);
    static int32_t Physics2DGetContactsBodyFiltered(Rigidbody2D* body, ContactFilter2D filter,
                                                    ContactPoint2DArray* contacts);
    static int32_t Physics2DGetContactsBodyColliders(Rigidbody2D* body, Collider2DArray* colliders);
    static int32_t Physics2DGetContactsBodyCollidersFiltered(Rigidbody2D* body, ContactFilter2D filter,
                                                             Collider2DArray* colliders);
    // Turns the integer ids of the contact and collision records back into objects. An id says
    // nothing about its kind, so a body id passed here compiles as readily as a collider id; take
    // care to use the lookup that fits the field.
    static Collider2D* GetColliderFromInstanceID(int32_t instanceID);
    static Rigidbody2D* GetRigidbodyFromInstanceID(int32_t instanceID);

    // Lines.
    static void Internal_Linecast(Vector2 start, Vector2 end, ContactFilter2D filter, RaycastHit2D& hit);
    // The full form sets the pattern for the families below. Each suffix cuts arguments from the
    // end: Min drops maxDepth, Mask drops both depths, Default drops the mask as well. So
    // Physics2DLinecastMin(a, b, 256, 0) asks the same as Physics2DLinecast(a, b, 256, 0,
    // +infinity), which is layer 8 at depth 0 and beyond.
    static RaycastHit2D Physics2DLinecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth,
                                          float maxDepth);
    static RaycastHit2D Physics2DLinecastMin(Vector2 start, Vector2 end, int32_t layerMask, float minDepth);
    static RaycastHit2D Physics2DLinecastMask(Vector2 start, Vector2 end, int32_t layerMask);
    static RaycastHit2D Physics2DLinecastDefault(Vector2 start, Vector2 end);
    // The filter form takes no mask or depths, because the filter already carries them. It fills
    // an array from the caller and returns an integer, so it is not a drop-in replacement for the
    // single-hit forms above.
    static int32_t Physics2DLinecastFilter(Vector2 start, Vector2 end, ContactFilter2D filter,
                                           RaycastHit2DArray* results);
    // Hands back an array of hits instead of writing into one the caller owns. For queries
    // repeated every frame the NonAlloc forms below are the better fit, since the same array can
    // be used again.
    static RaycastHit2DArray* Physics2DLinecastAll(Vector2 start, Vector2 end, int32_t layerMask, float minDepth,
                                                   float maxDepth);
    static RaycastHit2DArray* Physics2DLinecastAllMin(Vector2 start, Vector2 end, int32_t layerMask, float minDepth);
    static RaycastHit2DArray* Physics2DLinecastAllMask(Vector2 start, Vector2 end, int32_t layerMask);
    static RaycastHit2DArray* Physics2DLinecastAllDefault(Vector2 start, Vector2 end);
    // The results array comes before the mask and depths, so the shorter forms can still drop
    // arguments from the end. When the same array is reused, elements beyond those written by the
    // latest call may still hold earlier hits, so don't walk its whole length blindly.
    static int32_t Physics2DLinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2DArray* results, int32_t layerMask,
                                             float minDepth, float maxDepth);
    static int32_t Physics2DLinecastNonAllocMin(Vector2 start, Vector2 end, RaycastHit2DArray* results,
                                                int32_t layerMask, float minDepth);
    static int32_t Physics2DLinecastNonAllocMask(Vector2 start, Vector2 end, RaycastHit2DArray* results,
                                                 int32_t layerMask);
    static int32_t Physics2DLinecastNonAllocDefault(Vector2 start, Vector2 end, RaycastHit2DArray* results);

    // Rays.
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D filter,
                                 RaycastHit2D& hit);
    // The second vector is a direction, not an end point as in a linecast, though both have the
    // same type. Going from (2, 0) to (5, 0) is a linecast with end (5, 0), but a raycast with
    // direction (1, 0) and distance 3.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth);
    static RaycastHit2D RaycastMin(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                   float minDepth);
    // Distance comes before the mask, and an integer converts to float without an error.
    // RaycastDistance(origin, direction, 256) is therefore a ray 256 units long over the default
    // layers, not a ray limited to layer 8; for that, pass a distance first and use this form.
    static RaycastHit2D RaycastMask(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D RaycastDistance(Vector2 origin, Vector2 direction, float distance);
    static RaycastHit2D RaycastDefault(Vector2 origin, Vector2 direction);
    // Here distance comes last, after the results array, while the mask forms have it straight
    // after the direction. RaycastFilterDefault leaves it off.
    static int32_t RaycastFilter(Vector2 origin, Vector2 direction, ContactFilter2D filter, RaycastHit2DArray* results,
                                 float distance);
    static int32_t RaycastFilterDefault(Vector2 origin, Vector2 direction, ContactFilter2D filter,
                                        RaycastHit2DArray* results);
    // The ray families have one suffix more than the line families: Distance keeps the length but
    // drops mask and depths, and Default drops the length too, giving a ray without end.
    static RaycastHit2DArray* Physics2DRaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                                  float minDepth, float maxDepth);
    static RaycastHit2DArray* Physics2DRaycastAllMin(Vector2 origin, Vector2 direction, float distance,
                                                     int32_t layerMask, float minDepth);
    static RaycastHit2DArray* Physics2DRaycastAllMask(Vector2 origin, Vector2 direction, float distance,
                                                      int32_t layerMask);
    static RaycastHit2DArray* Physics2DRaycastAllDistance(Vector2 origin, Vector2 direction, float distance);
    static RaycastHit2DArray* Physics2DRaycastAllDefault(Vector2 origin, Vector2 direction);
    // The array moves in between direction and distance, so a call changed from the All form needs
    // its arguments rearranged as well as its result handled differently.
    static int32_t Physics2DRaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2DArray* results,
                                            float distance, int32_t layerMask, float minDepth, float maxDepth);
    static int32_t Physics2DRaycastNonAllocMin(Vector2 origin, Vector2 direction, RaycastHit2DArray* results,
                                               float distance, int32_t layerMask, float minDepth);
    static int32_t Physics2DRaycastNonAllocMask(Vector2 origin, Vector2 direction, RaycastHit2DArray* results,
                                                float distance, int32_t layerMask);
    static int32_t Physics2DRaycastNonAllocDistance(Vector2 origin, Vector2 direction, RaycastHit2DArray* results,
                                                    float distance);
    static int32_t Physics2DRaycastNonAllocDefault(Vector2 origin, Vector2 direction, RaycastHit2DArray* results);

    // 3D rays against the 2D colliders.
    static void Internal_GetRayIntersection(Ray ray, float distance, int32_t layerMask, RaycastHit2D& hit);
    // These queries take a mask but no depth range and no ContactFilter2D, so hits can't be
    // narrowed by depth, trigger or normal angle through the arguments. The Ray holds both origin
    // and direction, which leaves only distance and mask to drop in the shorter forms.
    static RaycastHit2D Physics2DGetRayIntersection(Ray ray, float distance, int32_t layerMask);
    static RaycastHit2D Physics2DGetRayIntersectionDistance(Ray ray, float distance);
    static RaycastHit2D Physics2DGetRayIntersectionDefault(Ray ray);
    static RaycastHit2DArray* GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask);
    static RaycastHit2DArray* GetRayIntersectionAllDistance(Ray ray, float distance);
    static RaycastHit2DArray* GetRayIntersectionAllDefault(Ray ray);
    // The order matches the other NonAlloc families, with the array right after the shape of the
    // query and the optional arguments behind it.
    static int32_t GetRayIntersectionNonAlloc(Ray ray, RaycastHit2DArray* results, float distance, int32_t layerMask);
    static int32_t GetRayIntersectionNonAllocDistance(Ray ray, RaycastHit2DArray* results, float distance);
    static int32_t GetRayIntersectionNonAllocDefault(Ray ray, RaycastHit2DArray* results);

    // Shape casts.
    static void Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                    ContactFilter2D filter, RaycastHit2D& hit);
    // A raycast with a thickness: radius goes between origin and direction, and the rest of the
    // list is the same. The radius is never defaulted, so even the Default form asks for it.
    static RaycastHit2D Physics2DCircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                            int32_t layerMask, float minDepth, float maxDepth);
    static RaycastHit2D Physics2DCircleCastMin(Vector2 origin, float radius, Vector2 direction, float distance,
                                               int32_t layerMask, float minDepth);
    static RaycastHit2D Physics2DCircleCastMask(Vector2 origin, float radius, Vector2 direction, float distance,
                                                int32_t layerMask);
    static RaycastHit2D Physics2DCircleCastDistance(Vector2 origin, float radius, Vector2 direction, float distance);
    static RaycastHit2D Physics2DCircleCastDefault(Vector2 origin, float radius, Vector2 direction);
    // Radius comes early and distance last, both floats with a filter and an array between them,
    // so check which is which when turning a mask form into this one.
    static int32_t Physics2DCircleCastFilter(Vector2 origin, float radius, Vector2 direction, ContactFilter2D filter,
                                             RaycastHit2DArray* results, float distance);
    static int32_t Physics2DCircleCastFilterDefault(Vector2 origin, float radius, Vector2 direction,
                                                    ContactFilter2D filter, RaycastHit2DArray* results);
    static RaycastHit2DArray* Physics2DCircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth);
    static RaycastHit2DArray* Physics2DCircleCastAllMin(Vector2 origin, float radius, Vector2 direction, float distance,
                                                        int32_t layerMask, float minDepth);
    static RaycastHit2DArray* Physics2DCircleCastAllMask(Vector2 origin, float radius, Vector2 direction,
                                                         float distance, int32_t layerMask);
    static RaycastHit2DArray* Physics2DCircleCastAllDistance(Vector2 origin, float radius, Vector2 direction,
                                                             float distance);
    static RaycastHit2DArray* Physics2DCircleCastAllDefault(Vector2 origin, float radius, Vector2 direction);
    // Only the arguments after the array have defaults. The Distance form ends at distance and the
    // Default form ends at the array itself.
    static int32_t Physics2DCircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction,
                                               RaycastHit2DArray* results, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth);
    static int32_t Physics2DCircleCastNonAllocMin(Vector2 origin, float radius, Vector2 direction,
                                                  RaycastHit2DArray* results, float distance, int32_t layerMask,
                                                  float minDepth);
    static int32_t Physics2DCircleCastNonAllocMask(Vector2 origin, float radius, Vector2 direction,
                                                   RaycastHit2DArray* results, float distance, int32_t layerMask);
    static int32_t Physics2DCircleCastNonAllocDistance(Vector2 origin, float radius, Vector2 direction,
                                                       RaycastHit2DArray* results, float distance);
    static int32_t Physics2DCircleCastNonAllocDefault(Vector2 origin, float radius, Vector2 direction,
                                                      RaycastHit2DArray* results);

    // Takes a finished ContactFilter2D, not a mask and depths, so the conversion has to happen
    // before this call. It returns void, and the hit travels back through the reference, which
    // must refer to a live record.
    static void Internal_BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                                 ContactFilter2D filter, RaycastHit2D& hit);
    // Origin, size and direction are all Vector2, so exchanging two of them compiles. The angle
    // turns the box itself and has no bearing on where it travels; that is the job of direction.
    static RaycastHit2D Physics2DBoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                                         int32_t layerMask, float minDepth, float maxDepth);
    static RaycastHit2D Physics2DBoxCastMin(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                            float distance, int32_t layerMask, float minDepth);
    static RaycastHit2D Physics2DBoxCastMask(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                             float distance, int32_t layerMask);
    static RaycastHit2D Physics2DBoxCastDistance(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                 float distance);
    static RaycastHit2D Physics2DBoxCastDefault(Vector2 origin, Vector2 size, float angle, Vector2 direction);
    // With the filter form, a box cast can limit the normal angle of its hits, which the mask and
    // depth arguments have no way to express.
    static int32_t Physics2DBoxCastFilter(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                          ContactFilter2D filter, RaycastHit2DArray* results, float distance);
    static int32_t Physics2DBoxCastFilterDefault(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                 ContactFilter2D filter, RaycastHit2DArray* results);
    static RaycastHit2DArray* Physics2DBoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                  float distance, int32_t layerMask, float minDepth, float maxDepth);
    static RaycastHit2DArray* Physics2DBoxCastAllMin(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                     float distance, int32_t layerMask, float minDepth);
    static RaycastHit2DArray* Physics2DBoxCastAllMask(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                      float distance, int32_t layerMask);
    static RaycastHit2DArray* Physics2DBoxCastAllDistance(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                          float distance);
    static RaycastHit2DArray* Physics2DBoxCastAllDefault(Vector2 origin, Vector2 size, float angle, Vector2 direction);
    // Ten arguments of a few repeated types: angle and distance are both float, and so are the two
    // depths. Compare a call with this order one by one when changing it.
    static int32_t Physics2DBoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                            RaycastHit2DArray* results, float distance, int32_t layerMask,
                                            float minDepth, float maxDepth);
    static int32_t Physics2DBoxCastNonAllocMin(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                               RaycastHit2DArray* results, float distance, int32_t layerMask,
                                               float minDepth);
    static int32_t Physics2DBoxCastNonAllocMask(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                RaycastHit2DArray* results, float distance, int32_t layerMask);
    static int32_t Physics2DBoxCastNonAllocDistance(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                    RaycastHit2DArray* results, float distance);
    static int32_t Physics2DBoxCastNonAllocDefault(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                                   RaycastHit2DArray* results);

    // CapsuleDirection2D says which way the capsule's long axis lies, while the Vector2 called
    // direction says where it is cast. The types differ, so these two at least can't be exchanged
    // unnoticed.
    static void Internal_CapsuleCast(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection, float angle,
                                     Vector2 direction, float distance, ContactFilter2D filter, RaycastHit2D& hit);
    // Follows the box cast, with the capsule's axis added between size and angle. The suffixes
    // drop the same arguments as before, and the capsule's shape has to be given in full in each
    // form.
    static RaycastHit2D Physics2DCapsuleCast(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                             float angle, Vector2 direction, float distance, int32_t layerMask,
                                             float minDepth, float maxDepth);
    static RaycastHit2D Physics2DCapsuleCastMin(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                float angle, Vector2 direction, float distance, int32_t layerMask,
                                                float minDepth);
    static RaycastHit2D Physics2DCapsuleCastMask(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                 float angle, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D Physics2DCapsuleCastDistance(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                     float angle, Vector2 direction, float distance);
    static RaycastHit2D Physics2DCapsuleCastDefault(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                    float angle, Vector2 direction);
    // The filter replaces the mask and depths and stands before the array; distance follows the
    // array, as in the other filter casts.
    static int32_t Physics2DCapsuleCastFilter(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                              float angle, Vector2 direction, ContactFilter2D filter,
                                              RaycastHit2DArray* results, float distance);
    static int32_t Physics2DCapsuleCastFilterDefault(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                     float angle, Vector2 direction, ContactFilter2D filter,
                                                     RaycastHit2DArray* results);
    static RaycastHit2DArray* Physics2DCapsuleCastAll(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                      float angle, Vector2 direction, float distance, int32_t layerMask,
                                                      float minDepth, float maxDepth);
    static RaycastHit2DArray* Physics2DCapsuleCastAllMin(Vector2 origin, Vector2 size,
                                                         CapsuleDirection2D capsuleDirection, float angle,
                                                         Vector2 direction, float distance, int32_t layerMask,
                                                         float minDepth);
    static RaycastHit2DArray* Physics2DCapsuleCastAllMask(Vector2 origin, Vector2 size,
                                                          CapsuleDirection2D capsuleDirection, float angle,
                                                          Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2DArray* Physics2DCapsuleCastAllDistance(Vector2 origin, Vector2 size,
                                                              CapsuleDirection2D capsuleDirection, float angle,
                                                              Vector2 direction, float distance);
    static RaycastHit2DArray* Physics2DCapsuleCastAllDefault(Vector2 origin, Vector2 size,
                                                             CapsuleDirection2D capsuleDirection, float angle,
                                                             Vector2 direction);
    // The longest list here. What describes the capsule and its path comes before the array, and
    // what limits the search comes after it.
    static int32_t Physics2DCapsuleCastNonAlloc(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                float angle, Vector2 direction, RaycastHit2DArray* results,
                                                float distance, int32_t layerMask, float minDepth, float maxDepth);
    static int32_t Physics2DCapsuleCastNonAllocMin(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                   float angle, Vector2 direction, RaycastHit2DArray* results,
                                                   float distance, int32_t layerMask, float minDepth);
    static int32_t Physics2DCapsuleCastNonAllocMask(Vector2 origin, Vector2 size, CapsuleDirection2D capsuleDirection,
                                                    float angle, Vector2 direction, RaycastHit2DArray* results,
                                                    float distance, int32_t layerMask);
    static int32_t Physics2DCapsuleCastNonAllocDistance(Vector2 origin, Vector2 size,
                                                        CapsuleDirection2D capsuleDirection, float angle,
                                                        Vector2 direction, RaycastHit2DArray* results, float distance);
    static int32_t Physics2DCapsuleCastNonAllocDefault(Vector2 origin, Vector2 size,
                                                       CapsuleDirection2D capsuleDirection, float angle,
                                                       Vector2 direction, RaycastHit2DArray* results);

    // Overlaps.
    static Collider2D* Physics2DOverlapPoint(Vector2 point, int32_t layerMask, float minDepth, float maxDepth);
    // Overlap queries ask what lies at a place without moving anything, so they have no direction
    // or distance, and the suffixes stop at Min, Mask and Default. The single form returns a
    // collider pointer instead of a hit record, so there is no contact point or normal to read.
    static Collider2D* Physics2DOverlapPointMin(Vector2 point, int32_t layerMask, float minDepth);
    static Collider2D* Physics2DOverlapPointMask(Vector2 point, int32_t layerMask);
    static Collider2D* Physics2DOverlapPointDefault(Vector2 point);
    // Fills an array of colliders, not of hits, so a buffer used for casts can't be passed here.
    static int32_t Physics2DOverlapPointFilter(Vector2 point, ContactFilter2D filter, Collider2DArray* results);
    static Collider2DArray* Physics2DOverlapPointAll(Vector2 point, int32_t layerMask, float minDepth, float maxDepth);
    static Collider2DArray* Physics2DOverlapPointAllMin(Vector2 point, int32_t layerMask, float minDepth);
    static Collider2DArray* Physics2DOverlapPointAllMask(Vector2 point, int32_t layerMask);
    static Collider2DArray* Physics2DOverlapPointAllDefault(Vector2 point);
    // The elements are references to managed objects. An array kept for reuse also keeps the
    // colliders from earlier calls reachable until their slots are overwritten or cleared.
    static int32_t Physics2DOverlapPointNonAlloc(Vector2 point, Collider2DArray* results, int32_t layerMask,
                                                 float minDepth, float maxDepth);
    static int32_t Physics2DOverlapPointNonAllocMin(Vector2 point, Collider2DArray* results, int32_t layerMask,
                                                    float minDepth);
    static int32_t Physics2DOverlapPointNonAllocMask(Vector2 point, Collider2DArray* results, int32_t layerMask);
    static int32_t Physics2DOverlapPointNonAllocDefault(Vector2 point, Collider2DArray* results);

    static Collider2D* Physics2DOverlapCircle(Vector2 point, float radius, int32_t layerMask, float minDepth,
                                              float maxDepth);
    static Collider2D* Physics2DOverlapCircleMin(Vector2 point, float radius, int32_t layerMask, float minDepth);
    // Radius and mask are neighbours and convert into each other. A circle of radius 2 on layer 8
    // is (point, 2, 256); swapped, it becomes a circle of radius 256 looking at layer 1, since 2
    // is 1 << 1.
    static Collider2D* Physics2DOverlapCircleMask(Vector2 point, float radius, int32_t layerMask);
    static Collider2D* Physics2DOverlapCircleDefault(Vector2 point, float radius);
    static int32_t Physics2DOverlapCircleFilter(Vector2 point, float radius, ContactFilter2D filter,
                                                Collider2DArray* results);
    static Collider2DArray* Physics2DOverlapCircleAll(Vector2 point, float radius, int32_t layerMask, float minDepth,
                                                      float maxDepth);
    static Collider2DArray* Physics2DOverlapCircleAllMin(Vector2 point, float radius, int32_t layerMask,
                                                         float minDepth);
    static Collider2DArray* Physics2DOverlapCircleAllMask(Vector2 point, float radius, int32_t layerMask);
    static Collider2DArray* Physics2DOverlapCircleAllDefault(Vector2 point, float radius);
    // The array separates radius from mask here, so the swap possible in the Mask form above no
    // longer compiles.
    static int32_t Physics2DOverlapCircleNonAlloc(Vector2 point, float radius, Collider2DArray* results,
                                                  int32_t layerMask, float minDepth, float maxDepth);
    static int32_t Physics2DOverlapCircleNonAllocMin(Vector2 point, float radius, Collider2DArray* results,
                                                     int32_t layerMask, float minDepth);
    static int32_t Physics2DOverlapCircleNonAllocMask(Vector2 point, float radius, Collider2DArray* results,
                                                      int32_t layerMask);
    static int32_t Physics2DOverlapCircleNonAllocDefault(Vector2 point, float radius, Collider2DArray* results);

    // The first three arguments are those of a box cast. Angle is followed directly by the mask,
    // both of which accept a plain number, so a left-out angle in a shorter form is easy to miss
    // when reading.
    static Collider2D* Physics2DOverlapBox(Vector2 point, Vector2 size, float angle, int32_t layerMask, float minDepth,
                                           float maxDepth);
    static Collider2D* Physics2DOverlapBoxMin(Vector2 point, Vector2 size, float angle, int32_t layerMask,
                                              float minDepth);
    static Collider2D* Physics2DOverlapBoxMask(Vector2 point, Vector2 size, float angle, int32_t layerMask);
    static Collider2D* Physics2DOverlapBoxDefault(Vector2 point, Vector2 size, float angle);
    // The filter replaces the mask and depths and stands before the array; there is no distance to
    // follow it, unlike the box cast's filter form.
    static int32_t Physics2DOverlapBoxFilter(Vector2 point, Vector2 size, float angle, ContactFilter2D filter,
                                             Collider2DArray* results);
    static Collider2DArray* Physics2DOverlapBoxAll(Vector2 point, Vector2 size, float angle, int32_t layerMask,
                                                   float minDepth, float maxDepth);
    static Collider2DArray* Physics2DOverlapBoxAllMin(Vector2 point, Vector2 size, float angle, int32_t layerMask,
                                                      float minDepth);
    static Collider2DArray* Physics2DOverlapBoxAllMask(Vector2 point, Vector2 size, float angle, int32_t layerMask);
    static Collider2DArray* Physics2DOverlapBoxAllDefault(Vector2 point, Vector2 size, float angle);
    static int32_t Physics2DOverlapBoxNonAlloc(Vector2 point, Vector2 size, float angle, Collider2DArray* results,
                                               int32_t layerMask, float minDepth, float maxDepth);
    static int32_t Physics2DOverlapBoxNonAllocMin(Vector2 point, Vector2 size, float angle, Collider2DArray* results,
                                                  int32_t layerMask, float minDepth);
    static int32_t Physics2DOverlapBoxNonAllocMask(Vector2 point, Vector2 size, float angle, Collider2DArray* results,
                                                   int32_t layerMask);
    static int32_t Physics2DOverlapBoxNonAllocDefault(Vector2 point, Vector2 size, float angle,
                                                      Collider2DArray* results);

    // Describes the region by two points and has no angle; a turned rectangle needs the box form.
    // The argument types are the same as for a linecast, so only the method name and the return
    // type tell the two apart.
    static Collider2D* Physics2DOverlapArea(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth,
                                            float maxDepth);
    static Collider2D* Physics2DOverlapAreaMin(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth);
    static Collider2D* Physics2DOverlapAreaMask(Vector2 pointA, Vector2 pointB, int32_t layerMask);
    static Collider2D* Physics2DOverlapAreaDefault(Vector2 pointA, Vector2 pointB);
    // Both points are positions in the world. Passing a size as the second one, as the box form
    // expects, compiles but covers a different region: centre (10, 10) with size (2, 2)
    // corresponds to the points (9, 9) and (11, 11).
    static int32_t Physics2DOverlapAreaFilter(Vector2 pointA, Vector2 pointB, ContactFilter2D filter,
                                              Collider2DArray* results);
    static Collider2DArray* Physics2DOverlapAreaAll(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth,
                                                    float maxDepth);
    static Collider2DArray* Physics2DOverlapAreaAllMin(Vector2 pointA, Vector2 pointB, int32_t layerMask,
                                                       float minDepth);
    static Collider2DArray* Physics2DOverlapAreaAllMask(Vector2 pointA, Vector2 pointB, int32_t layerMask);
    static Collider2DArray* Physics2DOverlapAreaAllDefault(Vector2 pointA, Vector2 pointB);
    static int32_t Physics2DOverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2DArray* results,
                                                int32_t layerMask, float minDepth, float maxDepth);
    static int32_t Physics2DOverlapAreaNonAllocMin(Vector2 pointA, Vector2 pointB, Collider2DArray* results,
                                                   int32_t layerMask, float minDepth);
    static int32_t Physics2DOverlapAreaNonAllocMask(Vector2 pointA, Vector2 pointB, Collider2DArray* results,
                                                    int32_t layerMask);
    static int32_t Physics2DOverlapAreaNonAllocDefault(Vector2 pointA, Vector2 pointB, Collider2DArray* results);

    // The parameter called direction is the capsule's long axis, the one the casts call
    // capsuleDirection. Nothing travels here, so there is no direction vector beside it.
    static Collider2D* Physics2DOverlapCapsule(Vector2 point, Vector2 size, CapsuleDirection2D direction, float angle,
                                               int32_t layerMask, float minDepth, float maxDepth);
    static Collider2D* Physics2DOverlapCapsuleMin(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                  float angle, int32_t layerMask, float minDepth);
    static Collider2D* Physics2DOverlapCapsuleMask(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                   float angle, int32_t layerMask);
    static Collider2D* Physics2DOverlapCapsuleDefault(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                      float angle);
    // The order is that of the capsule cast without the travel: point, size, axis, angle, then
    // filter and array.
    static int32_t Physics2DOverlapCapsuleFilter(Vector2 point, Vector2 size, CapsuleDirection2D direction, float angle,
                                                 ContactFilter2D filter, Collider2DArray* results);
    static Collider2DArray* Physics2DOverlapCapsuleAll(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                       float angle, int32_t layerMask, float minDepth, float maxDepth);
    static Collider2DArray* Physics2DOverlapCapsuleAllMin(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                          float angle, int32_t layerMask, float minDepth);
    static Collider2DArray* Physics2DOverlapCapsuleAllMask(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                           float angle, int32_t layerMask);
    static Collider2DArray* Physics2DOverlapCapsuleAllDefault(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                              float angle);
    // As in the other overlap families, the caller's array comes before the mask and depths, and
    // these are what the Min, Mask and Default forms leave off.
    static int32_t Physics2DOverlapCapsuleNonAlloc(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                   float angle, Collider2DArray* results, int32_t layerMask,
                                                   float minDepth, float maxDepth);
    static int32_t Physics2DOverlapCapsuleNonAllocMin(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                      float angle, Collider2DArray* results, int32_t layerMask,
                                                      float minDepth);
    static int32_t Physics2DOverlapCapsuleNonAllocMask(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                       float angle, Collider2DArray* results, int32_t layerMask);
    static int32_t Physics2DOverlapCapsuleNonAllocDefault(Vector2 point, Vector2 size, CapsuleDirection2D direction,
                                                          float angle, Collider2DArray* results);
    // The collider itself supplies shape and place, so there is nothing else to describe. It
    // exists only with a filter; a caller that has just a mask and depths can make one with
    // ContactFilter2DFromLegacy.
    static int32_t OverlapCollider(Collider2D* collider, ContactFilter2D filter, Collider2DArray* results);

    // Each type in this header declares the same hook, with a builder typed for itself, so a
    // builder for one type can't be handed to another by mistake.
    static void DefineClass(ro2ded::ClassBuilder<Physics2D>& c);
};
} // namespace DazazEngine
