// Every short form of the managed 2D queries reaches its internal call with
// the defaults filled in: the mask that skips the ignore-raycast layer, the
// whole depth range (ordered), an unbounded distance, and the trigger setting
// as it stands at the call; the filter forms hand the caller's filter on as
// it is.
#include <cfloat>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/tests/EngineTestWorld.h"

namespace physics2d_overload_tests
{
using namespace DazazEngine;

// One recorded query. The functions below take the place of the native physics calls and note what
// arrived instead of searching a scene, so the tests can compare the arguments that the managed
// overloads passed on.
struct Seen
{
    // The part of the internal call's name after INTERNAL_CALL_Internal_, such as RaycastNonAlloc;
    // it tells which call an overload ended in.
    std::string call;
    // Stays 0 for line and overlap queries, whose internal calls take no distance; the case tables
    // expect 0 there.
    float distance = 0.0f;
    // A copy of the filter, not the pointer that came in, so the checks do not depend on the
    // caller's filter still existing after the query.
    ContactFilter2D filter{};
    // The shape's parameters in the internal call's order (capsule direction
    // as a number).
    std::vector<float> shape;
};
// Filled in call order, one entry per internal call, so an index matches the position of the query
// in a round. The tests clear it before each round they count; a leftover entry would break the
// expected size.
std::vector<Seen> gSeen;
// What the managed side is told when it reads queriesHitTriggers. The tests set it just before a
// query to see that includeTriggers follows.
bool gHitTriggers = true;

// Registered as the getter of queriesHitTriggers, so the overloads that fill in defaults get
// gHitTriggers through it.
bool HitTriggers()
{
    return gHitTriggers;
}
// Origin and direction are left unnamed and unrecorded, so the first test says nothing about them;
// only the distance and the filter are kept. The hit is zeroed here, unlike in the shape casts
// further down.
void Ray(Vector2*, Vector2*, float distance, ContactFilter2D* filter, RaycastHit2D* hit)
{
    // The shape is left empty, since the test for rays, lines and points does not compare it.
    gSeen.push_back({"Raycast", distance, *filter, {}});
    *hit = RaycastHit2D{};
}
// This variant returns its hits as an array, so its signature has no result parameter.
RaycastHit2DArray* RayAll(Vector2*, Vector2*, float distance, ContactFilter2D* filter)
{
    gSeen.push_back({"RaycastAll", distance, *filter, {}});
    // No hits are answered with an empty array, not with null.
    return RaycastHit2DArray::New(0);
}
// This variant is given an array by the caller. The array is ignored and the returned count is 0,
// so nothing in it changes.
int32_t RayNonAlloc(Vector2*, Vector2*, float distance, ContactFilter2D* filter, RaycastHit2DArray*)
{
    gSeen.push_back({"RaycastNonAlloc", distance, *filter, {}});
    return 0;
}
// A line is given by two points and no distance arrives, so 0 is recorded in its place.
void Line(Vector2*, Vector2*, ContactFilter2D* filter, RaycastHit2D* hit)
{
    gSeen.push_back({"Linecast", 0.0f, *filter, {}});
    *hit = RaycastHit2D{};
}
// Takes the same arguments as Line without the result pointer; the answer is the returned array.
RaycastHit2DArray* LineAll(Vector2*, Vector2*, ContactFilter2D* filter)
{
    gSeen.push_back({"LinecastAll", 0.0f, *filter, {}});
    return RaycastHit2DArray::New(0);
}
// The filter form of Linecast ends here as well as the NonAlloc forms, so the recorded name is
// LinecastNonAlloc for both.
int32_t LineNonAlloc(Vector2*, Vector2*, ContactFilter2D* filter, RaycastHit2DArray*)
{
    gSeen.push_back({"LinecastNonAlloc", 0.0f, *filter, {}});
    return 0;
}
// Answers null for no collider; the tests look only at what was recorded, not at this result.
Collider2D* Point(Vector2*, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapPoint", 0.0f, *filter, {}});
    return nullptr;
}
Collider2DArray* PointAll(Vector2*, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapPointAll", 0.0f, *filter, {}});
    return Collider2DArray::New(0);
}
// Reached by the NonAlloc and the filter forms of OverlapPoint alike; the collider array is left
// as it was.
int32_t PointNonAlloc(Vector2*, ContactFilter2D* filter, Collider2DArray*)
{
    gSeen.push_back({"OverlapPointNonAlloc", 0.0f, *filter, {}});
    return 0;
}

// The shape queries: casts leave the hit record as it was given.
std::vector<float> Flat(std::initializer_list<float> values)
{
    // The values become the elements in the given order, so {1, 2, 0.5f, 0, 1} gives a vector of
    // five floats.
    return std::vector<float>(values);
}
// Records origin, radius and direction in parameter order. The hit pointer is never written, and
// the miss check near the end of the second test depends on that: zero bytes there can only come
// from the managed method.
void CircleCast(Vector2* o, float r, Vector2* d, float distance, ContactFilter2D* filter, RaycastHit2D*)
{
    gSeen.push_back({"CircleCast", distance, *filter, Flat({o->x, o->y, r, d->x, d->y})});
}
// Keeps the shape in the same order as CircleCast, so one expected vector serves the single, All
// and NonAlloc variants.
RaycastHit2DArray* CircleCastAll(Vector2* o, float r, Vector2* d, float distance, ContactFilter2D* filter)
{
    gSeen.push_back({"CircleCastAll", distance, *filter, Flat({o->x, o->y, r, d->x, d->y})});
    return RaycastHit2DArray::New(0);
}
// Also the target of the circle filter forms. The returned 0 agrees with the caller's array being
// left unfilled.
int32_t CircleCastNonAlloc(Vector2* o, float r, Vector2* d, float distance, ContactFilter2D* filter, RaycastHit2DArray*)
{
    gSeen.push_back({"CircleCastNonAlloc", distance, *filter, Flat({o->x, o->y, r, d->x, d->y})});
    return 0;
}
// Seven floats in the order origin, size, angle, direction; the distance goes to its own field and
// is not part of the shape.
void BoxCast(Vector2* o, Vector2* size, float angle, Vector2* d, float distance, ContactFilter2D* filter, RaycastHit2D*)
{
    gSeen.push_back({"BoxCast", distance, *filter, Flat({o->x, o->y, size->x, size->y, angle, d->x, d->y})});
}
// A box with origin (1, 2), size (2, 3), angle 30 and direction (0, 1) is recorded as 1, 2, 2, 3,
// 30, 0, 1.
RaycastHit2DArray* BoxCastAll(Vector2* o, Vector2* size, float angle, Vector2* d, float distance,
                              ContactFilter2D* filter)
{
    gSeen.push_back({"BoxCastAll", distance, *filter, Flat({o->x, o->y, size->x, size->y, angle, d->x, d->y})});
    return RaycastHit2DArray::New(0);
}
// The caller's array comes last, after the filter, and the registered signature text has to mirror
// that order.
int32_t BoxCastNonAlloc(Vector2* o, Vector2* size, float angle, Vector2* d, float distance, ContactFilter2D* filter,
                        RaycastHit2DArray*)
{
    gSeen.push_back({"BoxCastNonAlloc", distance, *filter, Flat({o->x, o->y, size->x, size->y, angle, d->x, d->y})});
    return 0;
}
// The part of a capsule's shape that sweeps and overlaps share: position, size, direction number,
// angle. The overlap functions record it as it is; CapsuleSweep adds the sweep direction.
std::vector<float> Capsule(Vector2* o, Vector2* size, CapsuleDirection2D capsule, float angle)
{
    // The enumeration goes through int32_t to float so that it fits in the vector; the 7 used by
    // the second test ends up as 7.0f and compares exactly.
    return Flat({o->x, o->y, size->x, size->y, static_cast<float>(static_cast<int32_t>(capsule)), angle});
}
// Appends the sweep direction after the angle, giving eight floats: 1, 2, 2, 3, 7, 30, 0, 1 for
// the second test's values.
std::vector<float> CapsuleSweep(Vector2* o, Vector2* size, CapsuleDirection2D capsule, float angle, Vector2* d)
{
    std::vector<float> shape = Capsule(o, size, capsule, angle);
    shape.push_back(d->x);
    shape.push_back(d->y);
    return shape;
}
// The capsule direction arrives as the enumeration itself, between size and angle. The hit record
// is left unwritten, as in CircleCast.
void CapsuleCast(Vector2* o, Vector2* size, CapsuleDirection2D capsule, float angle, Vector2* d, float distance,
                 ContactFilter2D* filter, RaycastHit2D*)
{
    gSeen.push_back({"CapsuleCast", distance, *filter, CapsuleSweep(o, size, capsule, angle, d)});
}
RaycastHit2DArray* CapsuleCastAll(Vector2* o, Vector2* size, CapsuleDirection2D capsule, float angle, Vector2* d,
                                  float distance, ContactFilter2D* filter)
{
    gSeen.push_back({"CapsuleCastAll", distance, *filter, CapsuleSweep(o, size, capsule, angle, d)});
    return RaycastHit2DArray::New(0);
}
// Also receives the capsule filter forms, which the second test calls once with the distance 4 and
// once without one.
int32_t CapsuleCastNonAlloc(Vector2* o, Vector2* size, CapsuleDirection2D capsule, float angle, Vector2* d,
                            float distance, ContactFilter2D* filter, RaycastHit2DArray*)
{
    gSeen.push_back({"CapsuleCastNonAlloc", distance, *filter, CapsuleSweep(o, size, capsule, angle, d)});
    return 0;
}
// Overlap shapes carry no sweep direction: a circle is its position and radius, three floats.
Collider2D* OverlapCircle(Vector2* p, float r, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapCircle", 0.0f, *filter, Flat({p->x, p->y, r})});
    return nullptr;
}
Collider2DArray* OverlapCircleAll(Vector2* p, float r, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapCircleAll", 0.0f, *filter, Flat({p->x, p->y, r})});
    return Collider2DArray::New(0);
}
// Reached from both the NonAlloc and the filter forms, as are the other NonAlloc overlap functions
// below.
int32_t OverlapCircleNonAlloc(Vector2* p, float r, ContactFilter2D* filter, Collider2DArray*)
{
    gSeen.push_back({"OverlapCircleNonAlloc", 0.0f, *filter, Flat({p->x, p->y, r})});
    return 0;
}
// Five floats: position, size, angle. BoxCast's shape begins with the same numbers and adds a
// direction.
Collider2D* OverlapBox(Vector2* p, Vector2* size, float angle, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapBox", 0.0f, *filter, Flat({p->x, p->y, size->x, size->y, angle})});
    return nullptr;
}
Collider2DArray* OverlapBoxAll(Vector2* p, Vector2* size, float angle, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapBoxAll", 0.0f, *filter, Flat({p->x, p->y, size->x, size->y, angle})});
    return Collider2DArray::New(0);
}
int32_t OverlapBoxNonAlloc(Vector2* p, Vector2* size, float angle, ContactFilter2D* filter, Collider2DArray*)
{
    gSeen.push_back({"OverlapBoxNonAlloc", 0.0f, *filter, Flat({p->x, p->y, size->x, size->y, angle})});
    return 0;
}
// The two corners are recorded in the order they arrive, without sorting, so the tests can see
// whether the managed side rearranged them.
Collider2D* OverlapArea(Vector2* a, Vector2* b, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapArea", 0.0f, *filter, Flat({a->x, a->y, b->x, b->y})});
    return nullptr;
}
Collider2DArray* OverlapAreaAll(Vector2* a, Vector2* b, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapAreaAll", 0.0f, *filter, Flat({a->x, a->y, b->x, b->y})});
    return Collider2DArray::New(0);
}
int32_t OverlapAreaNonAlloc(Vector2* a, Vector2* b, ContactFilter2D* filter, Collider2DArray*)
{
    gSeen.push_back({"OverlapAreaNonAlloc", 0.0f, *filter, Flat({a->x, a->y, b->x, b->y})});
    return 0;
}
// Uses Capsule without a sweep direction, which gives six floats, the last being the angle.
Collider2D* OverlapCapsule(Vector2* p, Vector2* size, CapsuleDirection2D capsule, float angle, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapCapsule", 0.0f, *filter, Capsule(p, size, capsule, angle)});
    return nullptr;
}
Collider2DArray* OverlapCapsuleAll(Vector2* p, Vector2* size, CapsuleDirection2D capsule, float angle,
                                   ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapCapsuleAll", 0.0f, *filter, Capsule(p, size, capsule, angle)});
    return Collider2DArray::New(0);
}
int32_t OverlapCapsuleNonAlloc(Vector2* p, Vector2* size, CapsuleDirection2D capsule, float angle,
                               ContactFilter2D* filter, Collider2DArray*)
{
    gSeen.push_back({"OverlapCapsuleNonAlloc", 0.0f, *filter, Capsule(p, size, capsule, angle)});
    return 0;
}

// Puts the recording functions under the names that the managed Physics2D methods look up, once
// for the whole suite, and resets the recorded state after each test.
class Physics2DOverloadTest : public EngineWorldTest
{
protected:
    // Hides the base class's function of the same name. googletest calls only the one it finds on
    // the fixture, so the base version has to be called by hand or its setup would be skipped.
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        // The names are put together from pieces of text: & marks an argument passed by reference,
        // [] an array, and no space follows a comma. The result must agree with the signature text
        // that the managed method asks for.
        const std::string v = "DazazEngine.Vector2&", f = "DazazEngine.ContactFilter2D&";
        const std::string p = "DazazEngine.Physics2D::INTERNAL_CALL_Internal_";
        // A string literal lives as long as the program, so this name goes to the registry
        // directly instead of through Register.
        RegisterScriptingInternalCall("DazazEngine.Physics2D::get_queriesHitTriggers()", &HitTriggers);
        // Comes out as
        // DazazEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(DazazEngine.Vector2&,DazazEngine.Vector2&,System.Single,DazazEngine.ContactFilter2D&,DazazEngine.RaycastHit2D&).
        // The text and the function's parameter list are kept in step by hand; the compiler does
        // not compare them.
        Register(p + "Raycast(" + v + "," + v + ",System.Single," + f + ",DazazEngine.RaycastHit2D&)", &Ray);
        // The All variants end with the filter, since their result is returned; the NonAlloc
        // variants add an array type after it.
        Register(p + "RaycastAll(" + v + "," + v + ",System.Single," + f + ")", &RayAll);
        Register(p + "RaycastNonAlloc(" + v + "," + v + ",System.Single," + f + ",DazazEngine.RaycastHit2D[])",
                 &RayNonAlloc);
        // The line signatures have no System.Single, in step with Line taking no distance.
        Register(p + "Linecast(" + v + "," + v + "," + f + ",DazazEngine.RaycastHit2D&)", &Line);
        Register(p + "LinecastAll(" + v + "," + v + "," + f + ")", &LineAll);
        Register(p + "LinecastNonAlloc(" + v + "," + v + "," + f + ",DazazEngine.RaycastHit2D[])", &LineNonAlloc);
        // A single Vector2& before the filter: a point query has one position and nothing else to
        // describe.
        Register(p + "OverlapPoint(" + v + "," + f + ")", &Point);
        Register(p + "OverlapPointAll(" + v + "," + f + ")", &PointAll);
        Register(p + "OverlapPointNonAlloc(" + v + "," + f + ",DazazEngine.Collider2D[])", &PointNonAlloc);
        // Short names for the remaining types: a number, the capsule direction, one hit by
        // reference, a hit array and a collider array. h and hs tell the single casts from the
        // NonAlloc ones.
        const std::string s = "System.Single", c = "DazazEngine.CapsuleDirection2D", h = "DazazEngine.RaycastHit2D&",
                          hs = "DazazEngine.RaycastHit2D[]", cs = "DazazEngine.Collider2D[]";
        // Each of these argument lists is shared by the three variants of one cast. For the circle
        // it is origin, radius, direction, distance, filter.
        const std::string circle = v + "," + s + "," + v + "," + s + "," + f;
        // Origin, size, angle, direction, distance, filter; the angle stands before the direction,
        // as in BoxCast's parameters.
        const std::string box = v + "," + v + "," + s + "," + v + "," + s + "," + f;
        // The box list with the capsule direction put in after the size, as in CapsuleCast's
        // parameters.
        const std::string capsule = v + "," + v + "," + c + "," + s + "," + v + "," + s + "," + f;
        // The variants differ in how the list closes: the single cast adds one hit by reference,
        // All adds nothing, NonAlloc adds the hit array.
        Register(p + "CircleCast(" + circle + "," + h + ")", &CircleCast);
        Register(p + "CircleCastAll(" + circle + ")", &CircleCastAll);
        Register(p + "CircleCastNonAlloc(" + circle + "," + hs + ")", &CircleCastNonAlloc);
        Register(p + "BoxCast(" + box + "," + h + ")", &BoxCast);
        Register(p + "BoxCastAll(" + box + ")", &BoxCastAll);
        Register(p + "BoxCastNonAlloc(" + box + "," + hs + ")", &BoxCastNonAlloc);
        Register(p + "CapsuleCast(" + capsule + "," + h + ")", &CapsuleCast);
        Register(p + "CapsuleCastAll(" + capsule + ")", &CapsuleCastAll);
        Register(p + "CapsuleCastNonAlloc(" + capsule + "," + hs + ")", &CapsuleCastNonAlloc);
        // The overlap lists drop the direction and the distance: the circle is position, radius,
        // filter, and the box is position, size, angle, filter.
        const std::string circleArea = v + "," + s + "," + f, boxArea = v + "," + v + "," + s + "," + f;
        // An area is two corners and a filter with no number in between; the capsule has its
        // direction type between size and angle.
        const std::string area = v + "," + v + "," + f, capsuleArea = v + "," + v + "," + c + "," + s + "," + f;
        // Single overlaps return the collider, so unlike the single casts they add no result
        // parameter to the list.
        Register(p + "OverlapCircle(" + circleArea + ")", &OverlapCircle);
        Register(p + "OverlapCircleAll(" + circleArea + ")", &OverlapCircleAll);
        Register(p + "OverlapCircleNonAlloc(" + circleArea + "," + cs + ")", &OverlapCircleNonAlloc);
        Register(p + "OverlapBox(" + boxArea + ")", &OverlapBox);
        Register(p + "OverlapBoxAll(" + boxArea + ")", &OverlapBoxAll);
        Register(p + "OverlapBoxNonAlloc(" + boxArea + "," + cs + ")", &OverlapBoxNonAlloc);
        Register(p + "OverlapArea(" + area + ")", &OverlapArea);
        Register(p + "OverlapAreaAll(" + area + ")", &OverlapAreaAll);
        Register(p + "OverlapAreaNonAlloc(" + area + "," + cs + ")", &OverlapAreaNonAlloc);
        Register(p + "OverlapCapsule(" + capsuleArea + ")", &OverlapCapsule);
        Register(p + "OverlapCapsuleAll(" + capsuleArea + ")", &OverlapCapsuleAll);
        Register(p + "OverlapCapsuleNonAlloc(" + capsuleArea + "," + cs + ")", &OverlapCapsuleNonAlloc);
    }
    // F is deduced as the function's type, so the typed pointer reaches the registry unchanged.
    // The static list in the body exists once for each such type and is shared by functions of the
    // same type.
    template <typename F> static void Register(const std::string& name, F* body)
    {
        // The registry keeps the name pointer for the run.
        static std::deque<std::string> names;
        // push_back on a deque leaves existing elements where they are, so pointers from earlier
        // c_str calls stay good. In a vector, a reallocation could move short strings whose
        // characters sit inside the string object, and those pointers would dangle.
        names.push_back(name);
        RegisterScriptingInternalCall(names.back().c_str(), body);
    }
    // Both globals outlive a test, so they go back to their starting values here; otherwise a test
    // that ended with triggers off would hand that on to the next one.
    void TearDown() override
    {
        gSeen.clear();
        gHitTriggers = true;
    }
};

// Runs each listed overload and compares the one recorded call with its row. Min forms leave out
// the maximum depth, Mask forms both depths, Distance forms also the mask, and Default forms
// everything optional. Line and point queries have no Distance form, as they take no distance.
TEST_F(Physics2DOverloadTest, ShortFormsFillInTheDefaultsAndFilterFormsPassTheFilterOn)
{
    const Vector2 o{1, 2}, d{0, 1};
    // The recording functions ignore both arrays, so the length of 2 plays no part in the results.
    RaycastHit2DArray* hits = RaycastHit2DArray::New(2);
    Collider2DArray* colliders = Collider2DArray::New(2);
    // Infinity compares equal to itself, so EXPECT_EQ works on it just as on the finite distances.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // In two's complement -5 is ~4: every bit is set except bit 2, so exactly one layer is left
    // out of the mask.
    constexpr int32_t kDefaultMask = -5;
    // One row per way of calling: the call to make, then the values that must arrive at the
    // internal call.
    struct Case
    {
        // Used only in the trace text, so that a failed check names the overload it belongs to.
        const char* form;
        // The lambdas capture by reference; the rows are used only inside this function, while the
        // captured locals still exist.
        std::function<void()> call;
        // Often differs from form, because the short forms of one query share an internal call:
        // the row Raycast min expects Raycast.
        const char* internal;
        // Compared exactly, which is fine for 3 and for infinity. Rows for lines and points hold
        // 0, the value recorded when no distance arrives.
        float distance;
        int32_t mask;
        // The range expected after ordering: the row that passes 5 and 1 expects 1 and 5. A bound
        // that was left out becomes -FLT_MAX or FLT_MAX, not an infinity.
        float minDepth, maxDepth;
    } cases[] = {
        {"Raycast", [&] { Physics2D::Raycast(o, d, 3, 8, -1, 2); }, "Raycast", 3, 8, -1, 2},
        {"Raycast min", [&] { Physics2D::RaycastMin(o, d, 3, 8, -1); }, "Raycast", 3, 8, -1, FLT_MAX},
        {"Raycast mask", [&] { Physics2D::RaycastMask(o, d, 3, 8); }, "Raycast", 3, 8, -FLT_MAX, FLT_MAX},
        {"Raycast distance", [&] { Physics2D::RaycastDistance(o, d, 3); }, "Raycast", 3, kDefaultMask, -FLT_MAX,
         FLT_MAX},
        {"Raycast default", [&] { Physics2D::RaycastDefault(o, d); }, "Raycast", kInf, kDefaultMask, -FLT_MAX, FLT_MAX},
        {"Raycast depths given high first", [&] { Physics2D::Raycast(o, d, 3, 8, 5, 1); }, "Raycast", 3, 8, 1, 5},
        {"RaycastAll", [&] { Physics2D::Physics2DRaycastAll(o, d, 3, 8, -1, 2); }, "RaycastAll", 3, 8, -1, 2},
        {"RaycastAll min", [&] { Physics2D::Physics2DRaycastAllMin(o, d, 3, 8, -1); }, "RaycastAll", 3, 8, -1, FLT_MAX},
        {"RaycastAll mask", [&] { Physics2D::Physics2DRaycastAllMask(o, d, 3, 8); }, "RaycastAll", 3, 8, -FLT_MAX,
         FLT_MAX},
        {"RaycastAll distance", [&] { Physics2D::Physics2DRaycastAllDistance(o, d, 3); }, "RaycastAll", 3, kDefaultMask,
         -FLT_MAX, FLT_MAX},
        {"RaycastAll default", [&] { Physics2D::Physics2DRaycastAllDefault(o, d); }, "RaycastAll", kInf, kDefaultMask,
         -FLT_MAX, FLT_MAX},
        {"RaycastNonAlloc", [&] { Physics2D::Physics2DRaycastNonAlloc(o, d, hits, 3, 8, -1, 2); }, "RaycastNonAlloc", 3,
         8, -1, 2},
        {"RaycastNonAlloc min", [&] { Physics2D::Physics2DRaycastNonAllocMin(o, d, hits, 3, 8, -1); },
         "RaycastNonAlloc", 3, 8, -1, FLT_MAX},
        {"RaycastNonAlloc mask", [&] { Physics2D::Physics2DRaycastNonAllocMask(o, d, hits, 3, 8); }, "RaycastNonAlloc",
         3, 8, -FLT_MAX, FLT_MAX},
        {"RaycastNonAlloc distance", [&] { Physics2D::Physics2DRaycastNonAllocDistance(o, d, hits, 3); },
         "RaycastNonAlloc", 3, kDefaultMask, -FLT_MAX, FLT_MAX},
        {"RaycastNonAlloc default", [&] { Physics2D::Physics2DRaycastNonAllocDefault(o, d, hits); }, "RaycastNonAlloc",
         kInf, kDefaultMask, -FLT_MAX, FLT_MAX},
        {"Linecast", [&] { Physics2D::Physics2DLinecast(o, d, 8, -1, 2); }, "Linecast", 0, 8, -1, 2},
        {"Linecast min", [&] { Physics2D::Physics2DLinecastMin(o, d, 8, -1); }, "Linecast", 0, 8, -1, FLT_MAX},
        {"Linecast mask", [&] { Physics2D::Physics2DLinecastMask(o, d, 8); }, "Linecast", 0, 8, -FLT_MAX, FLT_MAX},
        {"Linecast default", [&] { Physics2D::Physics2DLinecastDefault(o, d); }, "Linecast", 0, kDefaultMask, -FLT_MAX,
         FLT_MAX},
        {"LinecastAll", [&] { Physics2D::Physics2DLinecastAll(o, d, 8, -1, 2); }, "LinecastAll", 0, 8, -1, 2},
        {"LinecastAll default", [&] { Physics2D::Physics2DLinecastAllDefault(o, d); }, "LinecastAll", 0, kDefaultMask,
         -FLT_MAX, FLT_MAX},
        {"LinecastNonAlloc", [&] { Physics2D::Physics2DLinecastNonAlloc(o, d, hits, 8, -1, 2); }, "LinecastNonAlloc", 0,
         8, -1, 2},
        {"LinecastNonAlloc default", [&] { Physics2D::Physics2DLinecastNonAllocDefault(o, d, hits); },
         "LinecastNonAlloc", 0, kDefaultMask, -FLT_MAX, FLT_MAX},
        {"OverlapPoint", [&] { Physics2D::Physics2DOverlapPoint(o, 8, -1, 2); }, "OverlapPoint", 0, 8, -1, 2},
        {"OverlapPoint min", [&] { Physics2D::Physics2DOverlapPointMin(o, 8, -1); }, "OverlapPoint", 0, 8, -1, FLT_MAX},
        {"OverlapPoint mask", [&] { Physics2D::Physics2DOverlapPointMask(o, 8); }, "OverlapPoint", 0, 8, -FLT_MAX,
         FLT_MAX},
        {"OverlapPoint default", [&] { Physics2D::Physics2DOverlapPointDefault(o); }, "OverlapPoint", 0, kDefaultMask,
         -FLT_MAX, FLT_MAX},
        {"OverlapPointAll min", [&] { Physics2D::Physics2DOverlapPointAllMin(o, 8, -1); }, "OverlapPointAll", 0, 8, -1,
         FLT_MAX},
        {"OverlapPointAll default", [&] { Physics2D::Physics2DOverlapPointAllDefault(o); }, "OverlapPointAll", 0,
         kDefaultMask, -FLT_MAX, FLT_MAX},
        {"OverlapPointNonAlloc mask", [&] { Physics2D::Physics2DOverlapPointNonAllocMask(o, colliders, 8); },
         "OverlapPointNonAlloc", 0, 8, -FLT_MAX, FLT_MAX},
        {"OverlapPointNonAlloc default", [&] { Physics2D::Physics2DOverlapPointNonAllocDefault(o, colliders); },
         "OverlapPointNonAlloc", 0, kDefaultMask, -FLT_MAX, FLT_MAX},
    };
    // Every row runs under both settings within one test, so a trigger setting that was read once
    // and then kept would fail in the second round.
    for (bool triggers : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.form) + (triggers ? ", triggers hit" : ", triggers missed"));
            // Needed before each call, or the size check below would also count the previous row's
            // entry.
            gSeen.clear();
            // The trigger setting is read when the query is made.
            gHitTriggers = triggers;
            c.call();
            // ASSERT leaves the test when nothing was recorded, before gSeen[0] is touched. More
            // than one entry would mean that the overload made an extra internal call.
            ASSERT_EQ(1u, gSeen.size());
            const Seen& seen = gSeen[0];
            EXPECT_EQ(c.internal, seen.call);
            EXPECT_EQ(c.distance, seen.distance);
            EXPECT_EQ(c.mask, seen.filter.layerMask.m_Mask);
            // Layer and depth filtering are switched on even where mask and range are the
            // defaults, so -5 and the full range are handed over as active settings; angle
            // filtering stays off.
            EXPECT_TRUE(seen.filter.filterByLayer);
            EXPECT_TRUE(seen.filter.filterByDepth);
            EXPECT_FALSE(seen.filter.filterByNormalAngle);
            EXPECT_EQ(c.minDepth, seen.filter.minDepth);
            EXPECT_EQ(c.maxDepth, seen.filter.maxDepth);
            EXPECT_EQ(triggers, seen.filter.includeTriggers);
        }

    // Filter forms: the caller's filter arrives as it was given, whatever
    // the trigger setting.
    gHitTriggers = true;
    // Drops the last row's entry, so that indexes 0 to 3 below are the four filter calls.
    gSeen.clear();
    ContactFilter2D mine{};
    // The opposite of gHitTriggers, which is true here: a filter form that filled in the current
    // setting would fail the comparison below.
    mine.includeTriggers = false;
    // The short forms leave angle filtering off, so this also shows that a filter form does not
    // reset it to their defaults.
    mine.filterByNormalAngle = true;
    mine.minNormalAngle = 10;
    mine.maxNormalAngle = 20;
    mine.layerMask.m_Mask = 3;
    // With 7 and 2 a reordering would give 2 and 7, which the byte comparison would show.
    mine.minDepth = 7;
    mine.maxDepth = 2; // not put in order
    // These filter forms have no internal call of their own: they end in the NonAlloc call of
    // their query. Only the ray comes in two forms, with a distance and without.
    const std::vector<std::function<void()>> filtered = {
        [&] { Physics2D::RaycastFilter(o, d, mine, hits, 4); },
        [&] { Physics2D::RaycastFilterDefault(o, d, mine, hits); },
        [&] { Physics2D::Physics2DLinecastFilter(o, d, mine, hits); },
        [&] { Physics2D::Physics2DOverlapPointFilter(o, mine, colliders); },
    };
    for (const auto& call : filtered)
        call();
    // Stops the test before the fixed indexes below if a call is missing.
    ASSERT_EQ(4u, gSeen.size());
    EXPECT_EQ(
        (std::vector<std::string>{"RaycastNonAlloc", "RaycastNonAlloc", "LinecastNonAlloc", "OverlapPointNonAlloc"}),
        (std::vector<std::string>{gSeen[0].call, gSeen[1].call, gSeen[2].call, gSeen[3].call}));
    // The given 4 is passed through, while the form without a distance gets infinity, the same
    // default as in the short forms.
    EXPECT_EQ(4.0f, gSeen[0].distance);
    EXPECT_EQ(kInf, gSeen[1].distance);
    // Comparing bytes covers all fields at once, including those the test left at their initial
    // values.
    for (const Seen& seen : gSeen)
        EXPECT_EQ(0, std::memcmp(&mine, &seen.filter, sizeof(ContactFilter2D)));
}
// Does for circles, boxes, capsules and areas what the test above does for rays, lines and points,
// and compares the shape numbers as well. Here the full forms are called with the depths 5 and 1
// and must arrive as 1 and 5.
TEST_F(Physics2DOverloadTest, ShapeQueriesFillInTheDefaultsAndPassTheShapeUnchanged)
{
    // o serves as origin or position and d as the sweep direction. a and b are opposite corners
    // with the larger coordinates in a, so corners sorted low to high would be noticed.
    const Vector2 o{1, 2}, d{0, 1}, size{2, 3}, a{2, 3}, b{0, -1};
    // Both values are exact in float and are only handed through, so the shapes can be compared
    // with plain equality.
    const float r = 0.5f, angle = 30.0f;
    // Outside the enumeration: passed on as it is.
    const auto capsule = static_cast<CapsuleDirection2D>(7);
    RaycastHit2DArray* hits = RaycastHit2DArray::New(2);
    Collider2DArray* colliders = Collider2DArray::New(2);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr int32_t kDefaultMask = -5;
    // Expected shapes, one per kind of query and shared by its rows. The capsule sweep reads
    // origin 1, 2, size 2, 3, direction number 7, angle 30, sweep direction 0, 1. The overlap
    // vectors have no sweep direction.
    const std::vector<float> circleCast = {1, 2, 0.5f, 0, 1}, boxCast = {1, 2, 2, 3, 30, 0, 1},
                             capsuleCast = {1, 2, 2, 3, 7, 30, 0, 1}, circleOverlap = {1, 2, 0.5f},
                             boxOverlap = {1, 2, 2, 3, 30}, areaOverlap = {2, 3, 0, -1},
                             capsuleOverlap = {1, 2, 2, 3, 7, 30};
    struct Case
    {
        const char* form;
        std::function<void()> call;
        const char* internal;
        // The overlap rows hold 0, because their internal calls have no distance to record.
        float distance;
        int32_t mask;
        float minDepth, maxDepth;
        // Points at one of the vectors above, which live until the end of the test; the row does
        // not own it.
        const std::vector<float>* shape;
    } cases[] = {
        {"CircleCast depths given high first", [&] { Physics2D::Physics2DCircleCast(o, r, d, 3, 8, 5, 1); },
         "CircleCast", 3, 8, 1, 5, &circleCast},
        {"CircleCast min", [&] { Physics2D::Physics2DCircleCastMin(o, r, d, 3, 8, -1); }, "CircleCast", 3, 8, -1,
         FLT_MAX, &circleCast},
        {"CircleCast mask", [&] { Physics2D::Physics2DCircleCastMask(o, r, d, 3, 8); }, "CircleCast", 3, 8, -FLT_MAX,
         FLT_MAX, &circleCast},
        {"CircleCast distance", [&] { Physics2D::Physics2DCircleCastDistance(o, r, d, 3); }, "CircleCast", 3,
         kDefaultMask, -FLT_MAX, FLT_MAX, &circleCast},
        {"CircleCast default", [&] { Physics2D::Physics2DCircleCastDefault(o, r, d); }, "CircleCast", kInf,
         kDefaultMask, -FLT_MAX, FLT_MAX, &circleCast},
        {"CircleCastAll depths given high first", [&] { Physics2D::Physics2DCircleCastAll(o, r, d, 3, 8, 5, 1); },
         "CircleCastAll", 3, 8, 1, 5, &circleCast},
        {"CircleCastAll min", [&] { Physics2D::Physics2DCircleCastAllMin(o, r, d, 3, 8, -1); }, "CircleCastAll", 3, 8,
         -1, FLT_MAX, &circleCast},
        {"CircleCastAll mask", [&] { Physics2D::Physics2DCircleCastAllMask(o, r, d, 3, 8); }, "CircleCastAll", 3, 8,
         -FLT_MAX, FLT_MAX, &circleCast},
        {"CircleCastAll distance", [&] { Physics2D::Physics2DCircleCastAllDistance(o, r, d, 3); }, "CircleCastAll", 3,
         kDefaultMask, -FLT_MAX, FLT_MAX, &circleCast},
        {"CircleCastAll default", [&] { Physics2D::Physics2DCircleCastAllDefault(o, r, d); }, "CircleCastAll", kInf,
         kDefaultMask, -FLT_MAX, FLT_MAX, &circleCast},
        {"CircleCastNonAlloc depths given high first",
         [&] { Physics2D::Physics2DCircleCastNonAlloc(o, r, d, hits, 3, 8, 5, 1); }, "CircleCastNonAlloc", 3, 8, 1, 5,
         &circleCast},
        {"CircleCastNonAlloc min", [&] { Physics2D::Physics2DCircleCastNonAllocMin(o, r, d, hits, 3, 8, -1); },
         "CircleCastNonAlloc", 3, 8, -1, FLT_MAX, &circleCast},
        {"CircleCastNonAlloc mask", [&] { Physics2D::Physics2DCircleCastNonAllocMask(o, r, d, hits, 3, 8); },
         "CircleCastNonAlloc", 3, 8, -FLT_MAX, FLT_MAX, &circleCast},
        {"CircleCastNonAlloc distance", [&] { Physics2D::Physics2DCircleCastNonAllocDistance(o, r, d, hits, 3); },
         "CircleCastNonAlloc", 3, kDefaultMask, -FLT_MAX, FLT_MAX, &circleCast},
        {"CircleCastNonAlloc default", [&] { Physics2D::Physics2DCircleCastNonAllocDefault(o, r, d, hits); },
         "CircleCastNonAlloc", kInf, kDefaultMask, -FLT_MAX, FLT_MAX, &circleCast},
        {"BoxCast depths given high first", [&] { Physics2D::Physics2DBoxCast(o, size, angle, d, 3, 8, 5, 1); },
         "BoxCast", 3, 8, 1, 5, &boxCast},
        {"BoxCast min", [&] { Physics2D::Physics2DBoxCastMin(o, size, angle, d, 3, 8, -1); }, "BoxCast", 3, 8, -1,
         FLT_MAX, &boxCast},
        {"BoxCast mask", [&] { Physics2D::Physics2DBoxCastMask(o, size, angle, d, 3, 8); }, "BoxCast", 3, 8, -FLT_MAX,
         FLT_MAX, &boxCast},
        {"BoxCast distance", [&] { Physics2D::Physics2DBoxCastDistance(o, size, angle, d, 3); }, "BoxCast", 3,
         kDefaultMask, -FLT_MAX, FLT_MAX, &boxCast},
        {"BoxCast default", [&] { Physics2D::Physics2DBoxCastDefault(o, size, angle, d); }, "BoxCast", kInf,
         kDefaultMask, -FLT_MAX, FLT_MAX, &boxCast},
        {"BoxCastAll depths given high first", [&] { Physics2D::Physics2DBoxCastAll(o, size, angle, d, 3, 8, 5, 1); },
         "BoxCastAll", 3, 8, 1, 5, &boxCast},
        {"BoxCastAll min", [&] { Physics2D::Physics2DBoxCastAllMin(o, size, angle, d, 3, 8, -1); }, "BoxCastAll", 3, 8,
         -1, FLT_MAX, &boxCast},
        {"BoxCastAll mask", [&] { Physics2D::Physics2DBoxCastAllMask(o, size, angle, d, 3, 8); }, "BoxCastAll", 3, 8,
         -FLT_MAX, FLT_MAX, &boxCast},
        {"BoxCastAll distance", [&] { Physics2D::Physics2DBoxCastAllDistance(o, size, angle, d, 3); }, "BoxCastAll", 3,
         kDefaultMask, -FLT_MAX, FLT_MAX, &boxCast},
        {"BoxCastAll default", [&] { Physics2D::Physics2DBoxCastAllDefault(o, size, angle, d); }, "BoxCastAll", kInf,
         kDefaultMask, -FLT_MAX, FLT_MAX, &boxCast},
        {"BoxCastNonAlloc depths given high first",
         [&] { Physics2D::Physics2DBoxCastNonAlloc(o, size, angle, d, hits, 3, 8, 5, 1); }, "BoxCastNonAlloc", 3, 8, 1,
         5, &boxCast},
        {"BoxCastNonAlloc min", [&] { Physics2D::Physics2DBoxCastNonAllocMin(o, size, angle, d, hits, 3, 8, -1); },
         "BoxCastNonAlloc", 3, 8, -1, FLT_MAX, &boxCast},
        {"BoxCastNonAlloc mask", [&] { Physics2D::Physics2DBoxCastNonAllocMask(o, size, angle, d, hits, 3, 8); },
         "BoxCastNonAlloc", 3, 8, -FLT_MAX, FLT_MAX, &boxCast},
        {"BoxCastNonAlloc distance", [&] { Physics2D::Physics2DBoxCastNonAllocDistance(o, size, angle, d, hits, 3); },
         "BoxCastNonAlloc", 3, kDefaultMask, -FLT_MAX, FLT_MAX, &boxCast},
        {"BoxCastNonAlloc default", [&] { Physics2D::Physics2DBoxCastNonAllocDefault(o, size, angle, d, hits); },
         "BoxCastNonAlloc", kInf, kDefaultMask, -FLT_MAX, FLT_MAX, &boxCast},
        {"CapsuleCast depths given high first",
         [&] { Physics2D::Physics2DCapsuleCast(o, size, capsule, angle, d, 3, 8, 5, 1); }, "CapsuleCast", 3, 8, 1, 5,
         &capsuleCast},
        {"CapsuleCast min", [&] { Physics2D::Physics2DCapsuleCastMin(o, size, capsule, angle, d, 3, 8, -1); },
         "CapsuleCast", 3, 8, -1, FLT_MAX, &capsuleCast},
        {"CapsuleCast mask", [&] { Physics2D::Physics2DCapsuleCastMask(o, size, capsule, angle, d, 3, 8); },
         "CapsuleCast", 3, 8, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"CapsuleCast distance", [&] { Physics2D::Physics2DCapsuleCastDistance(o, size, capsule, angle, d, 3); },
         "CapsuleCast", 3, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"CapsuleCast default", [&] { Physics2D::Physics2DCapsuleCastDefault(o, size, capsule, angle, d); },
         "CapsuleCast", kInf, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"CapsuleCastAll depths given high first",
         [&] { Physics2D::Physics2DCapsuleCastAll(o, size, capsule, angle, d, 3, 8, 5, 1); }, "CapsuleCastAll", 3, 8, 1,
         5, &capsuleCast},
        {"CapsuleCastAll min", [&] { Physics2D::Physics2DCapsuleCastAllMin(o, size, capsule, angle, d, 3, 8, -1); },
         "CapsuleCastAll", 3, 8, -1, FLT_MAX, &capsuleCast},
        {"CapsuleCastAll mask", [&] { Physics2D::Physics2DCapsuleCastAllMask(o, size, capsule, angle, d, 3, 8); },
         "CapsuleCastAll", 3, 8, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"CapsuleCastAll distance", [&] { Physics2D::Physics2DCapsuleCastAllDistance(o, size, capsule, angle, d, 3); },
         "CapsuleCastAll", 3, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"CapsuleCastAll default", [&] { Physics2D::Physics2DCapsuleCastAllDefault(o, size, capsule, angle, d); },
         "CapsuleCastAll", kInf, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"CapsuleCastNonAlloc depths given high first",
         [&] { Physics2D::Physics2DCapsuleCastNonAlloc(o, size, capsule, angle, d, hits, 3, 8, 5, 1); },
         "CapsuleCastNonAlloc", 3, 8, 1, 5, &capsuleCast},
        {"CapsuleCastNonAlloc min",
         [&] { Physics2D::Physics2DCapsuleCastNonAllocMin(o, size, capsule, angle, d, hits, 3, 8, -1); },
         "CapsuleCastNonAlloc", 3, 8, -1, FLT_MAX, &capsuleCast},
        {"CapsuleCastNonAlloc mask",
         [&] { Physics2D::Physics2DCapsuleCastNonAllocMask(o, size, capsule, angle, d, hits, 3, 8); },
         "CapsuleCastNonAlloc", 3, 8, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"CapsuleCastNonAlloc distance",
         [&] { Physics2D::Physics2DCapsuleCastNonAllocDistance(o, size, capsule, angle, d, hits, 3); },
         "CapsuleCastNonAlloc", 3, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"CapsuleCastNonAlloc default",
         [&] { Physics2D::Physics2DCapsuleCastNonAllocDefault(o, size, capsule, angle, d, hits); },
         "CapsuleCastNonAlloc", kInf, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleCast},
        {"OverlapCircle depths given high first", [&] { Physics2D::Physics2DOverlapCircle(o, r, 8, 5, 1); },
         "OverlapCircle", 0, 8, 1, 5, &circleOverlap},
        {"OverlapCircle min", [&] { Physics2D::Physics2DOverlapCircleMin(o, r, 8, -1); }, "OverlapCircle", 0, 8, -1,
         FLT_MAX, &circleOverlap},
        {"OverlapCircle mask", [&] { Physics2D::Physics2DOverlapCircleMask(o, r, 8); }, "OverlapCircle", 0, 8, -FLT_MAX,
         FLT_MAX, &circleOverlap},
        {"OverlapCircle default", [&] { Physics2D::Physics2DOverlapCircleDefault(o, r); }, "OverlapCircle", 0,
         kDefaultMask, -FLT_MAX, FLT_MAX, &circleOverlap},
        {"OverlapCircleAll depths given high first", [&] { Physics2D::Physics2DOverlapCircleAll(o, r, 8, 5, 1); },
         "OverlapCircleAll", 0, 8, 1, 5, &circleOverlap},
        {"OverlapCircleAll min", [&] { Physics2D::Physics2DOverlapCircleAllMin(o, r, 8, -1); }, "OverlapCircleAll", 0,
         8, -1, FLT_MAX, &circleOverlap},
        {"OverlapCircleAll mask", [&] { Physics2D::Physics2DOverlapCircleAllMask(o, r, 8); }, "OverlapCircleAll", 0, 8,
         -FLT_MAX, FLT_MAX, &circleOverlap},
        {"OverlapCircleAll default", [&] { Physics2D::Physics2DOverlapCircleAllDefault(o, r); }, "OverlapCircleAll", 0,
         kDefaultMask, -FLT_MAX, FLT_MAX, &circleOverlap},
        {"OverlapCircleNonAlloc depths given high first",
         [&] { Physics2D::Physics2DOverlapCircleNonAlloc(o, r, colliders, 8, 5, 1); }, "OverlapCircleNonAlloc", 0, 8, 1,
         5, &circleOverlap},
        {"OverlapCircleNonAlloc min", [&] { Physics2D::Physics2DOverlapCircleNonAllocMin(o, r, colliders, 8, -1); },
         "OverlapCircleNonAlloc", 0, 8, -1, FLT_MAX, &circleOverlap},
        {"OverlapCircleNonAlloc mask", [&] { Physics2D::Physics2DOverlapCircleNonAllocMask(o, r, colliders, 8); },
         "OverlapCircleNonAlloc", 0, 8, -FLT_MAX, FLT_MAX, &circleOverlap},
        {"OverlapCircleNonAlloc default", [&] { Physics2D::Physics2DOverlapCircleNonAllocDefault(o, r, colliders); },
         "OverlapCircleNonAlloc", 0, kDefaultMask, -FLT_MAX, FLT_MAX, &circleOverlap},
        {"OverlapBox depths given high first", [&] { Physics2D::Physics2DOverlapBox(o, size, angle, 8, 5, 1); },
         "OverlapBox", 0, 8, 1, 5, &boxOverlap},
        {"OverlapBox min", [&] { Physics2D::Physics2DOverlapBoxMin(o, size, angle, 8, -1); }, "OverlapBox", 0, 8, -1,
         FLT_MAX, &boxOverlap},
        {"OverlapBox mask", [&] { Physics2D::Physics2DOverlapBoxMask(o, size, angle, 8); }, "OverlapBox", 0, 8,
         -FLT_MAX, FLT_MAX, &boxOverlap},
        {"OverlapBox default", [&] { Physics2D::Physics2DOverlapBoxDefault(o, size, angle); }, "OverlapBox", 0,
         kDefaultMask, -FLT_MAX, FLT_MAX, &boxOverlap},
        {"OverlapBoxAll depths given high first", [&] { Physics2D::Physics2DOverlapBoxAll(o, size, angle, 8, 5, 1); },
         "OverlapBoxAll", 0, 8, 1, 5, &boxOverlap},
        {"OverlapBoxAll min", [&] { Physics2D::Physics2DOverlapBoxAllMin(o, size, angle, 8, -1); }, "OverlapBoxAll", 0,
         8, -1, FLT_MAX, &boxOverlap},
        {"OverlapBoxAll mask", [&] { Physics2D::Physics2DOverlapBoxAllMask(o, size, angle, 8); }, "OverlapBoxAll", 0, 8,
         -FLT_MAX, FLT_MAX, &boxOverlap},
        {"OverlapBoxAll default", [&] { Physics2D::Physics2DOverlapBoxAllDefault(o, size, angle); }, "OverlapBoxAll", 0,
         kDefaultMask, -FLT_MAX, FLT_MAX, &boxOverlap},
        {"OverlapBoxNonAlloc depths given high first",
         [&] { Physics2D::Physics2DOverlapBoxNonAlloc(o, size, angle, colliders, 8, 5, 1); }, "OverlapBoxNonAlloc", 0,
         8, 1, 5, &boxOverlap},
        {"OverlapBoxNonAlloc min", [&] { Physics2D::Physics2DOverlapBoxNonAllocMin(o, size, angle, colliders, 8, -1); },
         "OverlapBoxNonAlloc", 0, 8, -1, FLT_MAX, &boxOverlap},
        {"OverlapBoxNonAlloc mask", [&] { Physics2D::Physics2DOverlapBoxNonAllocMask(o, size, angle, colliders, 8); },
         "OverlapBoxNonAlloc", 0, 8, -FLT_MAX, FLT_MAX, &boxOverlap},
        {"OverlapBoxNonAlloc default",
         [&] { Physics2D::Physics2DOverlapBoxNonAllocDefault(o, size, angle, colliders); }, "OverlapBoxNonAlloc", 0,
         kDefaultMask, -FLT_MAX, FLT_MAX, &boxOverlap},
        {"OverlapArea depths given high first", [&] { Physics2D::Physics2DOverlapArea(a, b, 8, 5, 1); }, "OverlapArea",
         0, 8, 1, 5, &areaOverlap},
        {"OverlapArea min", [&] { Physics2D::Physics2DOverlapAreaMin(a, b, 8, -1); }, "OverlapArea", 0, 8, -1, FLT_MAX,
         &areaOverlap},
        {"OverlapArea mask", [&] { Physics2D::Physics2DOverlapAreaMask(a, b, 8); }, "OverlapArea", 0, 8, -FLT_MAX,
         FLT_MAX, &areaOverlap},
        {"OverlapArea default", [&] { Physics2D::Physics2DOverlapAreaDefault(a, b); }, "OverlapArea", 0, kDefaultMask,
         -FLT_MAX, FLT_MAX, &areaOverlap},
        {"OverlapAreaAll depths given high first", [&] { Physics2D::Physics2DOverlapAreaAll(a, b, 8, 5, 1); },
         "OverlapAreaAll", 0, 8, 1, 5, &areaOverlap},
        {"OverlapAreaAll min", [&] { Physics2D::Physics2DOverlapAreaAllMin(a, b, 8, -1); }, "OverlapAreaAll", 0, 8, -1,
         FLT_MAX, &areaOverlap},
        {"OverlapAreaAll mask", [&] { Physics2D::Physics2DOverlapAreaAllMask(a, b, 8); }, "OverlapAreaAll", 0, 8,
         -FLT_MAX, FLT_MAX, &areaOverlap},
        {"OverlapAreaAll default", [&] { Physics2D::Physics2DOverlapAreaAllDefault(a, b); }, "OverlapAreaAll", 0,
         kDefaultMask, -FLT_MAX, FLT_MAX, &areaOverlap},
        {"OverlapAreaNonAlloc depths given high first",
         [&] { Physics2D::Physics2DOverlapAreaNonAlloc(a, b, colliders, 8, 5, 1); }, "OverlapAreaNonAlloc", 0, 8, 1, 5,
         &areaOverlap},
        {"OverlapAreaNonAlloc min", [&] { Physics2D::Physics2DOverlapAreaNonAllocMin(a, b, colliders, 8, -1); },
         "OverlapAreaNonAlloc", 0, 8, -1, FLT_MAX, &areaOverlap},
        {"OverlapAreaNonAlloc mask", [&] { Physics2D::Physics2DOverlapAreaNonAllocMask(a, b, colliders, 8); },
         "OverlapAreaNonAlloc", 0, 8, -FLT_MAX, FLT_MAX, &areaOverlap},
        {"OverlapAreaNonAlloc default", [&] { Physics2D::Physics2DOverlapAreaNonAllocDefault(a, b, colliders); },
         "OverlapAreaNonAlloc", 0, kDefaultMask, -FLT_MAX, FLT_MAX, &areaOverlap},
        {"OverlapCapsule depths given high first",
         [&] { Physics2D::Physics2DOverlapCapsule(o, size, capsule, angle, 8, 5, 1); }, "OverlapCapsule", 0, 8, 1, 5,
         &capsuleOverlap},
        {"OverlapCapsule min", [&] { Physics2D::Physics2DOverlapCapsuleMin(o, size, capsule, angle, 8, -1); },
         "OverlapCapsule", 0, 8, -1, FLT_MAX, &capsuleOverlap},
        {"OverlapCapsule mask", [&] { Physics2D::Physics2DOverlapCapsuleMask(o, size, capsule, angle, 8); },
         "OverlapCapsule", 0, 8, -FLT_MAX, FLT_MAX, &capsuleOverlap},
        {"OverlapCapsule default", [&] { Physics2D::Physics2DOverlapCapsuleDefault(o, size, capsule, angle); },
         "OverlapCapsule", 0, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleOverlap},
        {"OverlapCapsuleAll depths given high first",
         [&] { Physics2D::Physics2DOverlapCapsuleAll(o, size, capsule, angle, 8, 5, 1); }, "OverlapCapsuleAll", 0, 8, 1,
         5, &capsuleOverlap},
        {"OverlapCapsuleAll min", [&] { Physics2D::Physics2DOverlapCapsuleAllMin(o, size, capsule, angle, 8, -1); },
         "OverlapCapsuleAll", 0, 8, -1, FLT_MAX, &capsuleOverlap},
        {"OverlapCapsuleAll mask", [&] { Physics2D::Physics2DOverlapCapsuleAllMask(o, size, capsule, angle, 8); },
         "OverlapCapsuleAll", 0, 8, -FLT_MAX, FLT_MAX, &capsuleOverlap},
        {"OverlapCapsuleAll default", [&] { Physics2D::Physics2DOverlapCapsuleAllDefault(o, size, capsule, angle); },
         "OverlapCapsuleAll", 0, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleOverlap},
        {"OverlapCapsuleNonAlloc depths given high first",
         [&] { Physics2D::Physics2DOverlapCapsuleNonAlloc(o, size, capsule, angle, colliders, 8, 5, 1); },
         "OverlapCapsuleNonAlloc", 0, 8, 1, 5, &capsuleOverlap},
        {"OverlapCapsuleNonAlloc min",
         [&] { Physics2D::Physics2DOverlapCapsuleNonAllocMin(o, size, capsule, angle, colliders, 8, -1); },
         "OverlapCapsuleNonAlloc", 0, 8, -1, FLT_MAX, &capsuleOverlap},
        {"OverlapCapsuleNonAlloc mask",
         [&] { Physics2D::Physics2DOverlapCapsuleNonAllocMask(o, size, capsule, angle, colliders, 8); },
         "OverlapCapsuleNonAlloc", 0, 8, -FLT_MAX, FLT_MAX, &capsuleOverlap},
        {"OverlapCapsuleNonAlloc default",
         [&] { Physics2D::Physics2DOverlapCapsuleNonAllocDefault(o, size, capsule, angle, colliders); },
         "OverlapCapsuleNonAlloc", 0, kDefaultMask, -FLT_MAX, FLT_MAX, &capsuleOverlap},
    };
    // The true round matches the starting value of gHitTriggers, so it is the false round that
    // shows the setting is really read for each query.
    for (bool triggers : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.form) + (triggers ? ", triggers hit" : ", triggers missed"));
            gSeen.clear();
            gHitTriggers = triggers;
            c.call();
            // Guards the access to gSeen[0] and also catches an overload that reaches more than
            // one internal call.
            ASSERT_EQ(1u, gSeen.size());
            const Seen& seen = gSeen[0];
            EXPECT_EQ(c.internal, seen.call);
            EXPECT_EQ(c.distance, seen.distance);
            // The vectors are compared as a whole, so a missing, extra or swapped number fails as
            // well as a wrong one.
            EXPECT_EQ(*c.shape, seen.shape);
            EXPECT_EQ(c.mask, seen.filter.layerMask.m_Mask);
            EXPECT_TRUE(seen.filter.filterByLayer);
            EXPECT_TRUE(seen.filter.filterByDepth);
            // The short forms leave this off; the caller's filter further down turns it on to see
            // it carried through.
            EXPECT_FALSE(seen.filter.outsideDepth);
            EXPECT_FALSE(seen.filter.filterByNormalAngle);
            EXPECT_EQ(c.minDepth, seen.filter.minDepth);
            EXPECT_EQ(c.maxDepth, seen.filter.maxDepth);
            EXPECT_EQ(triggers, seen.filter.includeTriggers);
        }

    // A single cast that hits nothing answers an all-zero record.
    gSeen.clear();
    // CircleCast in this file never writes to its hit pointer, so the zero bytes in miss must have
    // been put there on the managed side.
    const RaycastHit2D miss = Physics2D::Physics2DCircleCastDefault(o, r, d);
    const RaycastHit2D zero{};
    // Pins the record's size, which is also the number of bytes compared below; a change in the
    // layout that alters it stops the test here.
    ASSERT_EQ(40u, sizeof(miss));
    EXPECT_EQ(0, std::memcmp(&zero, &miss, sizeof(miss)));

    // Filter forms hand the caller's filter on as it is; without a distance
    // a cast sweeps to infinity.
    gSeen.clear();
    ContactFilter2D mine{};
    // Again the opposite of the trigger setting, which is false for these calls, so overwriting it
    // would show.
    mine.includeTriggers = true;
    mine.outsideDepth = true;
    mine.layerMask.m_Mask = 6;
    // Given high first: a reordering to -9 and 9 would fail the byte comparison.
    mine.minDepth = 9;
    mine.maxDepth = -9;
    gHitTriggers = false;
    // The casts come in pairs, first with the distance 4 and then without one; the overlaps have a
    // single form each. The order must match expected below, since both are walked by index.
    const std::vector<std::function<void()>> filtered = {
        [&] { Physics2D::Physics2DCircleCastFilter(o, r, d, mine, hits, 4); },
        [&] { Physics2D::Physics2DCircleCastFilterDefault(o, r, d, mine, hits); },
        [&] { Physics2D::Physics2DBoxCastFilter(o, size, angle, d, mine, hits, 4); },
        [&] { Physics2D::Physics2DBoxCastFilterDefault(o, size, angle, d, mine, hits); },
        [&] { Physics2D::Physics2DCapsuleCastFilter(o, size, capsule, angle, d, mine, hits, 4); },
        [&] { Physics2D::Physics2DCapsuleCastFilterDefault(o, size, capsule, angle, d, mine, hits); },
        [&] { Physics2D::Physics2DOverlapCircleFilter(o, r, mine, colliders); },
        [&] { Physics2D::Physics2DOverlapBoxFilter(o, size, angle, mine, colliders); },
        [&] { Physics2D::Physics2DOverlapAreaFilter(a, b, mine, colliders); },
        [&] { Physics2D::Physics2DOverlapCapsuleFilter(o, size, capsule, angle, mine, colliders); },
    };
    for (const auto& call : filtered)
        call();
    // Lines up with filtered and gSeen by index: casts at 0 to 5, overlaps at 6 to 9. Index 8 is
    // the area query, whose corners are checked after the loop.
    const std::vector<std::pair<std::string, float>> expected = {
        {"CircleCastNonAlloc", 4.0f},    {"CircleCastNonAlloc", kInf},  {"BoxCastNonAlloc", 4.0f},
        {"BoxCastNonAlloc", kInf},       {"CapsuleCastNonAlloc", 4.0f}, {"CapsuleCastNonAlloc", kInf},
        {"OverlapCircleNonAlloc", 0.0f}, {"OverlapBoxNonAlloc", 0.0f},  {"OverlapAreaNonAlloc", 0.0f},
        {"OverlapCapsuleNonAlloc", 0.0f}};
    // Checked before the loop, which indexes gSeen up to the length of expected.
    ASSERT_EQ(expected.size(), gSeen.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Names the expected call in a failure message; the two forms of one cast share a name and
        // are told apart by their distance.
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(expected[i].first, gSeen[i].call);
        EXPECT_EQ(expected[i].second, gSeen[i].distance);
        EXPECT_EQ(0, std::memcmp(&mine, &gSeen[i].filter, sizeof(ContactFilter2D)));
    }
    // Area corners go on in the order given.
    EXPECT_EQ(areaOverlap, gSeen[8].shape);
    // Leaves only the next query in the list, so that it is found at index 0.
    gSeen.clear();
    // With the corners exchanged, the recorded numbers are exchanged too: 0, -1, 2, 3. Together
    // with the check above this rules out sorting the corners as well as swapping them every time.
    Physics2D::Physics2DOverlapAreaDefault(b, a);
    ASSERT_EQ(1u, gSeen.size());
    EXPECT_EQ((std::vector<float>{0, -1, 2, 3}), gSeen[0].shape);
}
} // namespace physics2d_overload_tests
