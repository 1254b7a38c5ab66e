// Every short form of the managed 2D queries reaches its internal call with
// the defaults filled in: the mask that skips the ignore-raycast layer, the
// whole depth range (ordered), an unbounded distance, and the trigger setting
// as it stands at the call; the filter forms hand the caller's filter on as
// it is.
#include <cfloat>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/tests/EngineTestWorld.h"

namespace physics2d_overload_tests
{
using namespace DazazEngine;

struct Seen
{
    std::string call;
    float distance = 0.0f;
    ContactFilter2D filter{};
};
std::vector<Seen> gSeen;
bool gHitTriggers = true;

bool HitTriggers()
{
    return gHitTriggers;
}
void Ray(Vector2*, Vector2*, float distance, ContactFilter2D* filter, RaycastHit2D* hit)
{
    gSeen.push_back({"Raycast", distance, *filter});
    *hit = RaycastHit2D{};
}
RaycastHit2DArray* RayAll(Vector2*, Vector2*, float distance, ContactFilter2D* filter)
{
    gSeen.push_back({"RaycastAll", distance, *filter});
    return RaycastHit2DArray::New(0);
}
int32_t RayNonAlloc(Vector2*, Vector2*, float distance, ContactFilter2D* filter, RaycastHit2DArray*)
{
    gSeen.push_back({"RaycastNonAlloc", distance, *filter});
    return 0;
}
void Line(Vector2*, Vector2*, ContactFilter2D* filter, RaycastHit2D* hit)
{
    gSeen.push_back({"Linecast", 0.0f, *filter});
    *hit = RaycastHit2D{};
}
RaycastHit2DArray* LineAll(Vector2*, Vector2*, ContactFilter2D* filter)
{
    gSeen.push_back({"LinecastAll", 0.0f, *filter});
    return RaycastHit2DArray::New(0);
}
int32_t LineNonAlloc(Vector2*, Vector2*, ContactFilter2D* filter, RaycastHit2DArray*)
{
    gSeen.push_back({"LinecastNonAlloc", 0.0f, *filter});
    return 0;
}
Collider2D* Point(Vector2*, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapPoint", 0.0f, *filter});
    return nullptr;
}
Collider2DArray* PointAll(Vector2*, ContactFilter2D* filter)
{
    gSeen.push_back({"OverlapPointAll", 0.0f, *filter});
    return Collider2DArray::New(0);
}
int32_t PointNonAlloc(Vector2*, ContactFilter2D* filter, Collider2DArray*)
{
    gSeen.push_back({"OverlapPointNonAlloc", 0.0f, *filter});
    return 0;
}

class Physics2DOverloadTest : public EngineWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        EngineWorldTest::SetUpTestSuite();
        const std::string v = "DazazEngine.Vector2&", f = "DazazEngine.ContactFilter2D&";
        const std::string p = "DazazEngine.Physics2D::INTERNAL_CALL_Internal_";
        RegisterScriptingInternalCall("DazazEngine.Physics2D::get_queriesHitTriggers()", &HitTriggers);
        Register(p + "Raycast(" + v + "," + v + ",System.Single," + f + ",DazazEngine.RaycastHit2D&)", &Ray);
        Register(p + "RaycastAll(" + v + "," + v + ",System.Single," + f + ")", &RayAll);
        Register(p + "RaycastNonAlloc(" + v + "," + v + ",System.Single," + f + ",DazazEngine.RaycastHit2D[])",
                 &RayNonAlloc);
        Register(p + "Linecast(" + v + "," + v + "," + f + ",DazazEngine.RaycastHit2D&)", &Line);
        Register(p + "LinecastAll(" + v + "," + v + "," + f + ")", &LineAll);
        Register(p + "LinecastNonAlloc(" + v + "," + v + "," + f + ",DazazEngine.RaycastHit2D[])", &LineNonAlloc);
        Register(p + "OverlapPoint(" + v + "," + f + ")", &Point);
        Register(p + "OverlapPointAll(" + v + "," + f + ")", &PointAll);
        Register(p + "OverlapPointNonAlloc(" + v + "," + f + ",DazazEngine.Collider2D[])", &PointNonAlloc);
    }
    template <typename F> static void Register(const std::string& name, F* body)
    {
        // The registry keeps the name pointer for the run.
        static std::deque<std::string> names;
        names.push_back(name);
        RegisterScriptingInternalCall(names.back().c_str(), body);
    }
    void TearDown() override
    {
        gSeen.clear();
        gHitTriggers = true;
    }
};

TEST_F(Physics2DOverloadTest, ShortFormsFillInTheDefaultsAndFilterFormsPassTheFilterOn)
{
    const Vector2 o{1, 2}, d{0, 1};
    RaycastHit2DArray* hits = RaycastHit2DArray::New(2);
    Collider2DArray* colliders = Collider2DArray::New(2);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr int32_t kDefaultMask = -5;
    struct Case
    {
        const char* form;
        std::function<void()> call;
        const char* internal;
        float distance;
        int32_t mask;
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
    for (bool triggers : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.form) + (triggers ? ", triggers hit" : ", triggers missed"));
            gSeen.clear();
            // The trigger setting is read when the query is made.
            gHitTriggers = triggers;
            c.call();
            ASSERT_EQ(1u, gSeen.size());
            const Seen& seen = gSeen[0];
            EXPECT_EQ(c.internal, seen.call);
            EXPECT_EQ(c.distance, seen.distance);
            EXPECT_EQ(c.mask, seen.filter.layerMask.m_Mask);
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
    gSeen.clear();
    ContactFilter2D mine{};
    mine.includeTriggers = false;
    mine.filterByNormalAngle = true;
    mine.minNormalAngle = 10;
    mine.maxNormalAngle = 20;
    mine.layerMask.m_Mask = 3;
    mine.minDepth = 7;
    mine.maxDepth = 2; // not put in order
    const std::vector<std::function<void()>> filtered = {
        [&] { Physics2D::RaycastFilter(o, d, mine, hits, 4); },
        [&] { Physics2D::RaycastFilterDefault(o, d, mine, hits); },
        [&] { Physics2D::Physics2DLinecastFilter(o, d, mine, hits); },
        [&] { Physics2D::Physics2DOverlapPointFilter(o, mine, colliders); },
    };
    for (const auto& call : filtered)
        call();
    ASSERT_EQ(4u, gSeen.size());
    EXPECT_EQ(
        (std::vector<std::string>{"RaycastNonAlloc", "RaycastNonAlloc", "LinecastNonAlloc", "OverlapPointNonAlloc"}),
        (std::vector<std::string>{gSeen[0].call, gSeen[1].call, gSeen[2].call, gSeen[3].call}));
    EXPECT_EQ(4.0f, gSeen[0].distance);
    EXPECT_EQ(kInf, gSeen[1].distance);
    for (const Seen& seen : gSeen)
        EXPECT_EQ(0, std::memcmp(&mine, &seen.filter, sizeof(ContactFilter2D)));
}
} // namespace physics2d_overload_tests
