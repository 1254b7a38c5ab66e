// The managed Physics2D class over the engine's 2D world: overload defaults,
// the legacy and caller's filters, the three result forms, the argument
// errors of the internal calls, the settings clamps and the records' id
// lookups, as scripts call them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/tests/Physics2DFileAccess.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Physics2D.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace physics2d_script_query_tests
{
using DazazEngine::ColliderDistance2D;
using DazazEngine::ContactFilter2D;
using DazazEngine::Physics2D;
using DazazEngine::RaycastHit2D;
using DazazEngine::Vector2;
// An unlimited query distance where a test passes it as one, and with its sign flipped an open end
// for a depth range.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Compares raw bytes, which is stricter than RaycastHit2DIsHit: a stray distance, a normal or even
// a negative zero left in a missed record would fail here.
bool AllZero(const RaycastHit2D& hit)
{
    static const unsigned char zero[sizeof(RaycastHit2D)] = {};
    return std::memcmp(&hit, zero, sizeof(hit)) == 0;
}

// Each test gets its own world, settings and objects, while the script runtime is shared by the
// suite. Tests may therefore change settings or move boxes freely, as TearDown discards both.
class Physics2DScriptQueryTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. SetUp relies on the runtime being up when it
    // starts the world.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("physics2d_tests")); }
    // The module comes first, then the world, then the settings, and TearDown undoes these in
    // reverse. Keep the two in step when adding a stage.
    void SetUp() override
    {
        InitializePhysics2DModule();
        world.Start();
        settings = StartPhysics2DSettings();
    }
    // The game objects go first, while the settings and the world their colliders were made under
    // still exist. The module is cleaned up last for the same reason.
    void TearDown() override
    {
        objects.DeleteAll();
        StopPhysics2DSettings(settings);
        world.Stop();
        CleanupPhysics2DModule();
    }
    // Makes a game object with one box collider centred on the position. The x and y place the
    // shape, and z is the depth that depth filters and 3D rays see. The game object belongs to the
    // factory, so callers must not delete the returned collider themselves.
    BoxCollider2D* AddBox(const char* name, const Vector3f& position, const Vector2f& size, int layer = 0)
    {
        GameObject* go = objects.Make(name);
        // Position and layer are set before the collider is attached, so it joins its game object
        // with both already in place.
        go->GetTransform()->SetPosition(position);
        go->SetLayer(layer);
        BoxCollider2D* box = CreateObject<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        // The size is set on the attached collider, so every query on such a box also depends on a
        // live size change reaching the shape.
        box->SetSize(size);
        return box;
    }
    // The cast is unchecked, so pass only colliders. Tests compare the result by address, which
    // relies on one native object giving the same wrapper on repeated calls.
    static DazazEngine::Collider2D* Managed(Collider2D* collider)
    {
        return reinterpret_cast<DazazEngine::Collider2D*>(GetScriptingWrapper(collider));
    }

    ScriptWorld world;
    // Obtained in SetUp and handed back in TearDown; tests use it to change or read the native
    // settings directly, beside the managed properties.
    Physics2DSettings* settings = nullptr;
    // Owns the game objects made through it. A test may delete one early through the factory, and
    // DeleteAll takes the rest.
    GameObjectFactory objects;
};

TEST_F(Physics2DScriptQueryTest, TheShortestRayMissesLayerTwoAndAMissIsAnAllZeroRecord)
{
    // The box spans x 4.5 to 5.5 on the ray's path, so only its layer can explain the miss below.
    BoxCollider2D* ignored = AddBox("ignored", Vector3f(5, 0, 0), Vector2f(1, 1), 2);
    RaycastHit2D miss = Physics2D::RaycastDefault(Vector2{0, 0}, Vector2{1, 0});
    EXPECT_TRUE(AllZero(miss));
    EXPECT_FALSE(RaycastHit2D::RaycastHit2DIsHit(miss));

    RaycastHit2D hit = Physics2D::RaycastMask(Vector2{0, 0}, Vector2{1, 0}, kInfinity, -1);
    // The record holds the managed wrapper, never the native collider.
    EXPECT_EQ(static_cast<void*>(Managed(ignored)), static_cast<void*>(hit.m_Collider));
    EXPECT_TRUE(RaycastHit2D::RaycastHit2DIsHit(hit));
    // The near face is at 5 - 0.5 = 4.5. With an endless ray the fraction is not a share between 0
    // and 1 but comes out as the distance, hence the same 4.5 on the next line, with a looser
    // tolerance.
    EXPECT_NEAR(4.5f, hit.m_Point.x, 1e-3f);
    EXPECT_NEAR(4.5f, hit.m_Fraction, 0.02f);

    // Lines, circles, boxes and capsules default the same way.
    EXPECT_TRUE(AllZero(Physics2D::Physics2DLinecastDefault(Vector2{0, 0}, Vector2{10, 0})));
    EXPECT_TRUE(AllZero(Physics2D::Physics2DCircleCastDefault(Vector2{0, 0}, 0.5f, Vector2{1, 0})));
    // The same circle with every layer in the mask does hit, which shows that the zero record
    // above comes from the default mask and not from the geometry.
    EXPECT_FALSE(AllZero(Physics2D::Physics2DCircleCastMask(Vector2{0, 0}, 0.5f, Vector2{1, 0}, kInfinity, -1)));
    // The point is the very centre of the box, yet the default form answers null because of the
    // layer.
    EXPECT_EQ(nullptr, Physics2D::Physics2DOverlapPointDefault(Vector2{5, 0}));
    EXPECT_EQ(Managed(ignored), Physics2D::Physics2DOverlapPointMask(Vector2{5, 0}, -1));
}

TEST_F(Physics2DScriptQueryTest, AllAndNonAllocFormsReturnExactArraysAndCountsWithinTheCallersArray)
{
    // The boxes span x 2.5 to 3.5, 5.5 to 6.5 and 8.5 to 9.5, so a ray along the x axis from the
    // origin meets them in the order a, b, c.
    BoxCollider2D* a = AddBox("a", Vector3f(3, 0, 0), Vector2f(1, 1));
    BoxCollider2D* b = AddBox("b", Vector3f(6, 0, 0), Vector2f(1, 1));
    BoxCollider2D* c = AddBox("c", Vector3f(9, 0, 0), Vector2f(1, 1));

    DazazEngine::RaycastHit2DArray* all = Physics2D::Physics2DRaycastAllDefault(Vector2{0, 0}, Vector2{1, 0});
    ASSERT_NE(nullptr, all);
    // A fatal check, because the next lines index up to element 2. They also pin the order:
    // nearest first, farthest last.
    ASSERT_EQ(3, all->get_Length());
    EXPECT_EQ(static_cast<void*>(Managed(a)), static_cast<void*>(all->Data()[0].m_Collider));
    EXPECT_EQ(static_cast<void*>(Managed(c)), static_cast<void*>(all->Data()[2].m_Collider));

    // At y 5 the ray passes well above the boxes, which reach only to y 0.5. A miss gives an empty
    // array rather than null, so a script can loop over it without a check.
    DazazEngine::RaycastHit2DArray* none = Physics2D::Physics2DRaycastAllDefault(Vector2{0, 5}, Vector2{1, 0});
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->get_Length());

    // Two elements for three hits: the nearest two; the rest of the array stays.
    auto* two = DazazEngine::RaycastHit2DArray::New(2);
    EXPECT_EQ(2, Physics2D::Physics2DLinecastNonAllocDefault(Vector2{0, 0}, Vector2{10, 0}, two));
    EXPECT_EQ(static_cast<void*>(Managed(b)), static_cast<void*>(two->Data()[1].m_Collider));
    // A null array counts as no room and answers 0, unlike OverlapCollider, which raises for null
    // results.
    EXPECT_EQ(0, Physics2D::Physics2DLinecastNonAllocDefault(Vector2{0, 0}, Vector2{10, 0}, nullptr));

    // The area covers x 2 to 7, which takes in a and b; c starts at 8.5 and stays out.
    DazazEngine::Collider2DArray* overlapping =
        Physics2D::Physics2DOverlapAreaAllDefault(Vector2{2, -1}, Vector2{7, 1});
    ASSERT_EQ(2, overlapping->get_Length());
    auto* one = DazazEngine::Collider2DArray::New(1);
    // The circle reaches from x 2 to 10 and touches all three boxes, so the 1 is the array's
    // length and not the number of overlaps.
    EXPECT_EQ(1, Physics2D::Physics2DOverlapCircleNonAllocDefault(Vector2{6, 0}, 4.0f, one));
    auto* empty = DazazEngine::Collider2DArray::New(0);
    EXPECT_EQ(0, Physics2D::Physics2DOverlapCircleNonAllocDefault(Vector2{6, 0}, 4.0f, empty));

    // Ray intersections take the 3D ray and the mask alone.
    a->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 2));
    settings->SetQueriesHitTriggers(true);
    RaycastHit2D fromCamera = Physics2D::Physics2DGetRayIntersectionDefault(
        DazazEngine::Ray{DazazEngine::Vector3{0.1f, 0, -10}, DazazEngine::Vector3{0, 0, 1}});
    EXPECT_TRUE(RaycastHit2D::RaycastHit2DIsHit(fromCamera));
    // From z -10 to the box's new depth of 2 is 12. The ray's x of 0.1 lies inside the box, which
    // now spans -0.5 to 0.5.
    EXPECT_NEAR(12.0f, fromCamera.m_Fraction, 1e-4f);
}

// The static class's whole call list is one group, each name under the
// class's prefix and registered once.
TEST_F(Physics2DScriptQueryTest, ThePhysics2DGroupHoldsEveryStaticCallOnce)
{
    // The groups form a linked list with no lookup by class, so the loop walks it until the name
    // matches. It ends on null if no group does, which the assertion then reports.
    const InternalCallGroup* group = InternalCallGroup::GetFirst();
    while (group != nullptr && std::string(group->GetManagedClassName()) != "DazazEngine.Physics2D")
        group = group->GetNext();
    ASSERT_NE(nullptr, group);
    // The count is pinned, so adding or removing a call in this group must change this number too.
    EXPECT_EQ(105u, group->GetCount());
    std::set<std::string> names;
    for (size_t i = 0; i < group->GetCount(); ++i)
    {
        const std::string name = group->GetCalls()[i].name;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(0u, name.rfind("DazazEngine.Physics2D::", 0)) << name;
        // The insertion reports false for a name already in the set, so a call listed twice fails
        // here even if the total is right.
        EXPECT_TRUE(names.insert(name).second) << name;
        // Being listed in the group is not enough: the name must also resolve through the lookup.
        EXPECT_NE(nullptr, FindScriptingInternalCall(name.c_str())) << name;
    }
}

// Colliders read back from a written file answer the managed queries, which
// reach the engine through the registered call names, and the camera's 2D
// service finds their game objects.
TEST_F(Physics2DScriptQueryTest, CollidersOfAWrittenSceneAnswerTheManagedQueriesAndTheCameraRay)
{
    // The scene file lives in this folder, so it is declared first and outlives the reader opened
    // on the path further down.
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    {
        // These two serve only to fill the file. Destroying them at the end of the block means the
        // values checked later can come only from what was written.
        BoxCollider2D* near = CreateObject<BoxCollider2D>();
        near->Reset();
        near->SetSize(Vector2f(2, 2));
        BoxCollider2D* far = CreateObject<BoxCollider2D>();
        far->Reset();
        far->SetSize(Vector2f(4, 4));
        // The numbers 1 and 2 are the ids the objects get in the file; the reading loop asks for
        // them again as i + 1.
        ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {{1, near}, {2, far}}));
        // Neither collider was attached to a game object, so the factory's DeleteAll would not
        // reach them and they are destroyed here by id.
        DestroyObjectByInstanceID(near->GetInstanceID());
        DestroyObjectByInstanceID(far->GetInstanceID());
    }
    physics2d_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    BoxCollider2D* colliders[2] = {};
    // With the sizes from the file, the first box spans x 3 to 5 and y -1 to 1 at depth -2, the
    // second x 6 to 10 and y -2 to 2 at depth 5.
    const Vector3f positions[2] = {Vector3f(4, 0, -2), Vector3f(8, 0, 5)};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* go = objects.Make(i == 0 ? "near" : "far");
        go->GetTransform()->SetPosition(positions[i]);
        colliders[i] = CreateObject<BoxCollider2D>();
        // The values are read before the collider is attached, so it joins its game object with
        // the size from the file, unlike AddBox, which sets the size afterwards.
        file.Read(i + 1, *colliders[i]);
        go->AddComponentInternal(colliders[i]);
    }
    // Stops the test if the size did not survive the file, as the expected hits below are all
    // worked out from it.
    ASSERT_EQ(Vector2f(4, 4), colliders[1]->GetSize());
    for (const char* name :
         {"INTERNAL_CALL_Internal_OverlapPoint", "INTERNAL_CALL_Internal_Raycast", "INTERNAL_CALL_Internal_RaycastAll",
          "INTERNAL_CALL_Internal_RaycastNonAlloc", "INTERNAL_CALL_Internal_GetRayIntersection",
          "INTERNAL_CALL_GetRayIntersectionAll", "INTERNAL_CALL_GetRayIntersectionNonAlloc"})
        EXPECT_NE(nullptr, FindScriptingInternalCall((std::string("DazazEngine.Physics2D::") + name).c_str())) << name;

    // The point (9, 1) lies in the second box only, whose x runs from 6 to 10. With a size of 1
    // the box would end at 8.5 and miss it.
    EXPECT_EQ(Managed(colliders[1]), Physics2D::Physics2DOverlapPointMask(Vector2{9, 1}, -1));
    RaycastHit2D hit = Physics2D::RaycastMask(Vector2{0, 0}, Vector2{1, 0}, kInfinity, -1);
    EXPECT_EQ(static_cast<void*>(Managed(colliders[0])), static_cast<void*>(hit.m_Collider));
    // The first box's near face is at 4 - 1 = 3.
    EXPECT_NEAR(3.0f, hit.m_Distance, 1e-3f);
    DazazEngine::RaycastHit2DArray* all = Physics2D::Physics2DRaycastAllDefault(Vector2{0, 0}, Vector2{1, 0});
    ASSERT_EQ(2, all->get_Length());
    EXPECT_EQ(static_cast<void*>(Managed(colliders[1])), static_cast<void*>(all->Data()[1].m_Collider));
    auto* one = DazazEngine::RaycastHit2DArray::New(1);
    EXPECT_EQ(1, Physics2D::Physics2DRaycastNonAllocDefault(Vector2{0, 0}, Vector2{1, 0}, one));

    // Towards +z the ray meets the smaller depth first.
    const DazazEngine::Ray ray{DazazEngine::Vector3{4.5f, 0.5f, -10}, DazazEngine::Vector3{0, 0, 1}};
    RaycastHit2D depth = Physics2D::Physics2DGetRayIntersectionDefault(ray);
    EXPECT_EQ(static_cast<void*>(Managed(colliders[0])), static_cast<void*>(depth.m_Collider));
    // From z -10 to the first box's depth of -2 is 8.
    EXPECT_NEAR(8.0f, depth.m_Distance, 1e-4f);
    // The camera's 2D path: the hit collider, then its game object.
    IPhysics2D& service = *GetPhysics2DManager();
    Collider2D* cameraHit = nullptr;
    // At x 8 the ray runs through the second box only, as the first ends at x 5, so the expected
    // collider does not depend on depth order.
    ASSERT_TRUE(service.GetRayIntersectionHit(Ray(Vector3f(8, 0, -10), Vector3f(0, 0, 1)), kInfinity, -1, &cameraHit));
    EXPECT_EQ(colliders[1], cameraHit);
    EXPECT_EQ(&colliders[1]->GetGameObject(), service.GetHitGameObject(cameraHit));
}

// One call gives the upper right corner first and the other the lower left. Without sorting the
// corners, one of them would describe an inside-out box.
TEST_F(Physics2DScriptQueryTest, AreaCornersInEitherOrderQueryOneBox)
{
    // The box spans about x 0.95 to 1.05 and y 2.85 to 2.95, just under the area's top edge at 3.
    // The other starts at x 2.15, just past its right edge at 2, so a wrong corner on either axis
    // shows up.
    BoxCollider2D* inside = AddBox("inside", Vector3f(1, 2.9f, 0), Vector2f(0.1f, 0.1f));
    AddBox("outside", Vector3f(2.2f, 1, 0), Vector2f(0.1f, 0.1f));
    EXPECT_EQ(Managed(inside), Physics2D::Physics2DOverlapAreaDefault(Vector2{2, 3}, Vector2{0, -1}));
    EXPECT_EQ(Managed(inside), Physics2D::Physics2DOverlapAreaDefault(Vector2{0, -1}, Vector2{2, 3}));
    EXPECT_EQ(1, Physics2D::Physics2DOverlapAreaAllDefault(Vector2{0, -1}, Vector2{2, 3})->get_Length());
}

// The first half reads the filter built from the old mask and depth arguments, and the second half
// runs queries to show that those values take effect.
TEST_F(Physics2DScriptQueryTest, TheLegacyFilterFollowsTheTriggerSettingAndOrdersItsDepths)
{
    settings->SetQueriesHitTriggers(false);
    // As a mask, -5 has every bit set except bit 2, so it leaves out layer 2. The depths 5 and 1
    // arrive in the wrong order and must come out as 1 and 5.
    ContactFilter2D legacy = ContactFilter2D::ContactFilter2DFromLegacy(-5, 5, 1);
    EXPECT_FALSE(legacy.includeTriggers);
    EXPECT_TRUE(legacy.filterByLayer && legacy.filterByDepth);
    EXPECT_FALSE(legacy.filterByNormalAngle);
    EXPECT_EQ(1.0f, legacy.minDepth);
    EXPECT_EQ(5.0f, legacy.maxDepth);
    // The filter built next picks up the changed setting, so includeTriggers flips without any
    // argument for it.
    settings->SetQueriesHitTriggers(true);
    ContactFilter2D open = ContactFilter2D::ContactFilter2DFromLegacy(-1, -kInfinity, kInfinity);
    EXPECT_TRUE(open.includeTriggers);
    // Infinite depths are stored as the largest finite floats, so the bounds stay ordinary numbers
    // while still admitting any finite depth.
    EXPECT_EQ(-3.4028235e38f, open.minDepth);
    EXPECT_EQ(3.4028235e38f, open.maxDepth);

    // A collider at z 3 lies inside the reversed range (5, 1).
    BoxCollider2D* box = AddBox("box", Vector3f(5, 0, 3), Vector2f(1, 1));
    EXPECT_TRUE(
        RaycastHit2D::RaycastHit2DIsHit(Physics2D::Physics2DLinecast(Vector2{0, 0}, Vector2{10, 0}, -1, 5.0f, 1.0f)));
    // The same line and collider, but z 3 lies outside 4 to 10, so depth alone causes the miss.
    EXPECT_FALSE(
        RaycastHit2D::RaycastHit2DIsHit(Physics2D::Physics2DLinecast(Vector2{0, 0}, Vector2{10, 0}, -1, 4.0f, 10.0f)));

    // The filter form passes the caller's filter unchanged: no triggers here.
    box->SetIsTrigger(true);
    ContactFilter2D noTriggers{};
    noTriggers.ContactFilter2DUnfiltered();
    // Set after ContactFilter2DUnfiltered, which leaves triggers included and would overwrite an
    // earlier value.
    noTriggers.includeTriggers = false;
    auto* results = DazazEngine::RaycastHit2DArray::New(4);
    // The settings still let queries hit triggers at this point, so the 0 shows that the caller's
    // filter decides and not the setting.
    EXPECT_EQ(0, Physics2D::Physics2DLinecastFilter(Vector2{0, 0}, Vector2{10, 0}, noTriggers, results));
    noTriggers.includeTriggers = true;
    EXPECT_EQ(1, Physics2D::Physics2DLinecastFilter(Vector2{0, 0}, Vector2{10, 0}, noTriggers, results));
    EXPECT_EQ(1, Physics2D::RaycastFilterDefault(Vector2{0, 0}, Vector2{1, 0}, noTriggers, results));
}

// One filter is carried through the whole test, so each step starts from the flags and bounds the
// earlier ones left behind.
TEST_F(Physics2DScriptQueryTest, TheContactFilterNormalisesAndTestsInManagedCode)
{
    ContactFilter2D f{};
    f.ContactFilter2DUnfiltered();
    EXPECT_FALSE(f.ContactFilter2DIsFiltering());
    // Not validated: the depths stay infinite until validation.
    EXPECT_EQ(-kInfinity, f.minDepth);
    f.ContactFilter2DValidate();
    EXPECT_EQ(-3.4028235e38f, f.minDepth);
    // Excluding triggers is enough on its own for the filter to count as filtering, though no
    // layer, depth or angle flag is set.
    f.includeTriggers = false;
    EXPECT_TRUE(f.ContactFilter2DIsFiltering());

    f.ContactFilter2DSetDepth(5, 1);
    EXPECT_EQ(1.0f, f.minDepth);
    EXPECT_EQ(5.0f, f.maxDepth);
    EXPECT_TRUE(f.filterByDepth);
    // Clearing drops only the flag. The bounds keep their values, so the maximum still reads 5.
    f.ContactFilter2DClearDepth();
    EXPECT_FALSE(f.filterByDepth);
    EXPECT_EQ(5.0f, f.maxDepth);

    struct AngleCase
    {
        float min, max, storedMin, storedMax;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Bounds are clamped and not wrapped: -10 becomes 0 and 400 becomes 359.9999 rather than 40.
    // NaN bounds open up to the full range, and 200 with 100 is swapped.
    for (const AngleCase& c :
         {AngleCase{-10, 400, 0, 359.9999f}, AngleCase{nan, nan, 0, 359.9999f}, AngleCase{200, 100, 100, 200}})
    {
        f.ContactFilter2DSetNormalAngle(c.min, c.max);
        EXPECT_EQ(c.storedMin, f.minNormalAngle);
        EXPECT_EQ(c.storedMax, f.maxNormalAngle);
    }

    // Angles wrap into [0, 359.9999): 360 is about 0.0001, -90 about 270.
    f.ContactFilter2DSetNormalAngle(0, 1);
    // True means the angle is rejected, so false here says that 360, wrapped to about 0.0001,
    // falls within 0 to 1.
    EXPECT_FALSE(f.ContactFilter2DFiltersNormalAngle(360.0f));
    f.ContactFilter2DSetNormalAngle(269, 271);
    EXPECT_FALSE(f.ContactFilter2DFiltersNormalAngle(-90.0f));
    // A normal of (0, -1) points at 270 degrees, inside 269 to 271, and is kept. The opposite
    // normal points at 90 and is rejected.
    EXPECT_FALSE(f.ContactFilter2DFiltersNormal(Vector2{0, -1}));
    EXPECT_TRUE(f.ContactFilter2DFiltersNormal(Vector2{0, 1}));
    // Turns the range inside out: the same normal at 270 degrees is now the one rejected.
    f.outsideNormalAngle = true;
    EXPECT_TRUE(f.ContactFilter2DFiltersNormal(Vector2{0, -1}));

    f.ContactFilter2DSetLayerMask(DazazEngine::LayerMask{1 << 3});
    EXPECT_TRUE(f.filterByLayer);
    // As with the depths, only the flag is cleared; the mask keeps bit 3.
    f.ContactFilter2DClearLayerMask();
    EXPECT_FALSE(f.filterByLayer);
    EXPECT_EQ(1 << 3, f.layerMask.m_Mask);

    // The trigger test asks the collider; a null collider raises.
    BoxCollider2D* box = AddBox("box", Vector3f(0, 0, 0), Vector2f(1, 1));
    box->SetIsTrigger(true);
    f.includeTriggers = false;
    EXPECT_TRUE(f.ContactFilter2DFiltersTrigger(Managed(box)));
    f.includeTriggers = true;
    EXPECT_FALSE(f.ContactFilter2DFiltersTrigger(Managed(box)));
    // Triggers are excluded again so that the answer depends on the collider, which is what makes
    // the null one raise.
    f.includeTriggers = false;
    ExpectManagedRaise<System::NullReferenceException>([&] { f.ContactFilter2DFiltersTrigger(nullptr); });
}

TEST_F(Physics2DScriptQueryTest, TheInternalCallsRaiseTheirArgumentErrorsByName)
{
    // The two boxes span x -0.5 to 0.5 and 0 to 1, so they overlap and the valid call further down
    // has exactly one collider to report.
    BoxCollider2D* box = AddBox("box", Vector3f(0, 0, 0), Vector2f(1, 1));
    AddBox("next", Vector3f(0.5f, 0, 0), Vector2f(1, 1));
    ContactFilter2D f{};
    f.ContactFilter2DUnfiltered();
    auto* results = DazazEngine::Collider2DArray::New(1);
    auto* contacts = DazazEngine::ContactPoint2DArray::New(2);

    EXPECT_EQ("collider", NullArgumentOf([&] { Physics2D::OverlapCollider(nullptr, f, results); }));
    EXPECT_EQ("results", NullArgumentOf([&] { Physics2D::OverlapCollider(Managed(box), f, nullptr); }));
    EXPECT_EQ(1, Physics2D::OverlapCollider(Managed(box), f, results));
    // The distance errors carry a whole sentence where the other calls give the bare parameter
    // name, so the expected texts differ in form.
    EXPECT_EQ("The colliderA cannot be null.", NullArgumentOf([&] { Physics2D::Distance(nullptr, Managed(box)); }));
    EXPECT_EQ("The colliderB cannot be null.", NullArgumentOf([&] { Physics2D::Distance(Managed(box), nullptr); }));
    EXPECT_EQ("collider", NullArgumentOf([&] { Physics2D::Physics2DGetContactsCollider(nullptr, contacts); }));
    EXPECT_EQ("results", NullArgumentOf([&] { Physics2D::Physics2DGetContactsCollider(Managed(box), nullptr); }));
    EXPECT_EQ("rigidbody", NullArgumentOf([&] { Physics2D::Physics2DGetContactsBody(nullptr, contacts); }));

    // A destroyed collider: a zero-length array still answers 0, a strict
    // resolution raises, contacts read as none and the distance as null.
    DazazEngine::Collider2D* managed = Managed(box);
    // Deleting the game object takes the collider with it. The wrapper was fetched beforehand
    // because box must not be used from here on.
    objects.Delete(&box->GetGameObject());
    auto* empty = DazazEngine::Collider2DArray::New(0);
    // The empty array is answered before the collider is resolved. The one-element array on the
    // next line gets as far as resolving it, and so raises.
    EXPECT_EQ(0, Physics2D::OverlapCollider(managed, f, empty));
    ExpectManagedRaise<System::NullReferenceException>([&] { Physics2D::OverlapCollider(managed, f, results); });
    EXPECT_EQ(0, Physics2D::Physics2DGetContactsCollider(managed, contacts));
    // Both arguments are the same dead collider, and the error names the first.
    EXPECT_EQ("The colliderA cannot be null.", NullArgumentOf([&] { Physics2D::Distance(managed, managed); }));
    EXPECT_FALSE(Physics2D::IsTouching(managed, managed));
}

TEST_F(Physics2DScriptQueryTest, DistanceAndTheRecordsIdLookupsReachTheEngine)
{
    BoxCollider2D* a = AddBox("a", Vector3f(0, 0, 0), Vector2f(2, 2));
    BoxCollider2D* b = AddBox("b", Vector3f(4, 0, 0), Vector2f(2, 2));
    // The boxes span x -1 to 1 and 3 to 5, which leaves a gap of 2.
    ColliderDistance2D d = Physics2D::Distance(Managed(a), Managed(b));
    EXPECT_TRUE(d.ColliderDistance2DGetIsValid());
    EXPECT_NEAR(2.0f, d.ColliderDistance2DGetDistance(), 0.05f);
    EXPECT_FALSE(d.ColliderDistance2DIsOverlapped());
    // Overlap is read from the sign of the distance, so even a slight negative value turns it on.
    d.ColliderDistance2DSetDistance(-0.001f);
    EXPECT_TRUE(d.ColliderDistance2DIsOverlapped());
    d.ColliderDistance2DSetIsValid(true);
    EXPECT_EQ(1, d.m_IsValid);

    // Id 0 stands for no object and answers null without raising.
    EXPECT_EQ(nullptr, Physics2D::GetColliderFromInstanceID(0));
    EXPECT_EQ(Managed(a), Physics2D::GetColliderFromInstanceID(a->GetInstanceID()));
    // Ids of other classes answer null rather than a wrongly typed object.
    EXPECT_EQ(nullptr, Physics2D::GetColliderFromInstanceID(a->GetGameObject().GetInstanceID()));
    EXPECT_EQ(nullptr, Physics2D::GetRigidbodyFromInstanceID(a->GetInstanceID()));
    EXPECT_EQ(nullptr, Physics2D::GetRigidbodyFromInstanceID(a->GetGameObject().GetInstanceID()));
    Rigidbody2D* body = CreateObject<Rigidbody2D>();
    body->Reset();
    b->GetGameObject().AddComponentInternal(body);
    EXPECT_EQ(reinterpret_cast<DazazEngine::Rigidbody2D*>(GetScriptingWrapper(body)),
              Physics2D::GetRigidbodyFromInstanceID(body->GetInstanceID()));
    EXPECT_EQ(nullptr, Physics2D::GetColliderFromInstanceID(body->GetInstanceID()));

    DazazEngine::ContactPoint2D point{};
    point.m_Collider = b->GetInstanceID();
    point.m_OtherCollider = a->GetInstanceID();
    // A value of 2 reads as disabled and 1 as enabled, so the flag is compared with 1 and not
    // merely tested for nonzero.
    point.m_Enabled = 2;
    EXPECT_EQ(Managed(b), point.ContactPoint2DGetCollider());
    EXPECT_EQ(Managed(a), point.ContactPoint2DGetOtherCollider());
    // The collider b sits on a game object that now has a body, yet the answer is null: the record
    // goes by its own body id, which was left at 0.
    EXPECT_EQ(nullptr, point.ContactPoint2DGetRigidbody());
    EXPECT_FALSE(point.ContactPoint2DIsEnabled());
    point.m_Enabled = 1;
    EXPECT_TRUE(point.ContactPoint2DIsEnabled());

    // Without a body the collision answers from the collider.
    auto* collision = ro2ded::New<DazazEngine::Collision2D>();
    // Only the collider id is filled in, so the game object and the transform have to be found
    // through it.
    collision->m_Collider = b->GetInstanceID();
    collision->m_Enabled = 2;
    EXPECT_EQ(static_cast<void*>(GetScriptingWrapper(&b->GetGameObject())),
              static_cast<void*>(collision->Collision2DGetGameObject()));
    EXPECT_EQ(static_cast<void*>(GetScriptingWrapper(b->GetGameObject().GetTransform())),
              static_cast<void*>(collision->Collision2DGetTransform()));
    EXPECT_FALSE(collision->Collision2DGetEnabled());
}

TEST_F(Physics2DScriptQueryTest, SettingsClampOnTheWayInAndRebuiltClassCachesServeAllForms)
{
    // Zero is raised to the minimum of 1. Below, an offset of 5 is lowered to 1 and an arrow scale
    // of 0 is raised to 0.1.
    Physics2D::set_velocityIterations(0);
    EXPECT_EQ(1, Physics2D::get_velocityIterations());
    Physics2D::set_defaultContactOffset(5);
    EXPECT_EQ(1.0f, Physics2D::get_defaultContactOffset());
    Physics2D::set_contactArrowScale(0);
    EXPECT_EQ(0.1f, Physics2D::get_contactArrowScale());
    Physics2D::set_gravity(Vector2{1, -3});
    EXPECT_EQ(-3.0f, Physics2D::get_gravity().y);
    Physics2D::set_queriesStartInColliders(false);
    // Read from the native object, which shows that the managed setter writes through to it and
    // keeps no copy of its own.
    EXPECT_FALSE(settings->GetQueriesStartInColliders());
    DazazEngine::Color awake{0.25f, 0.5f, 0.75f, 1.0f};
    Physics2D::set_colliderAwakeColor(awake);
    EXPECT_EQ(0.75f, Physics2D::get_colliderAwakeColor().b);

    Physics2D::IgnoreLayerCollisionDefault(3, 4);
    // Set as (3, 4) and read as (4, 3): the ignore table is symmetric. In the mask a set bit means
    // the layers collide, so ignoring layer 4 clears its bit in layer 3's mask.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(4, 3));
    EXPECT_EQ(0u, static_cast<uint32_t>(Physics2D::GetLayerCollisionMask(3)) & (1u << 4));

    AddBox("box", Vector3f(5, 0, 0), Vector2f(1, 1));
    // Drops the cached classes in mid-test. The query after it needs them to build its result
    // array, so it works only if they are fetched again on demand.
    ReleasePhysics2DScriptingClasses();
    DazazEngine::RaycastHit2DArray* hits = Physics2D::Physics2DRaycastAllDefault(Vector2{0, 0}, Vector2{1, 0});
    ASSERT_NE(nullptr, hits);
    EXPECT_EQ(1, hits->get_Length());
}

// Gravity has no clamp: what is not finite is refused and the old gravity
// stays, rather than reaching every body on the next step.
TEST_F(Physics2DScriptQueryTest, GravityRefusesValuesThatAreNotFinite)
{
    // Sets known finite values first, so that the checks after each refusal have something to
    // compare with.
    Physics2D::set_gravity(Vector2{1, -3});
    const struct
    {
        Vector2 value;
        const char* warning;
    } cases[] = {{Vector2{NAN, 0}, "Physics2D.gravity: (nan, 0) is not finite"},
                 {Vector2{0, -INFINITY}, "Physics2D.gravity: (0, -inf) is not finite"}};
    for (const auto& c : cases)
    {
        // A fresh capture for each case, so the count of 1 cannot include the warning from the
        // case before.
        LogCapture log;
        Physics2D::set_gravity(c.value);
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.warning;
        // Both components must survive. In the first case y is a valid 0, yet it is not stored
        // either: the vector is refused as a whole.
        EXPECT_EQ(1.0f, settings->GetGravity().x) << c.warning;
        EXPECT_EQ(-3.0f, settings->GetGravity().y) << c.warning;
    }
}

// A point, direction, size or angle that is not finite finds nothing: such
// a value would otherwise make every collider count as containing or
// touching the query.
TEST_F(Physics2DScriptQueryTest, QueriesWithValuesThatAreNotFiniteFindNothing)
{
    // Twenty overlapping boxes with centres from x 0 to 3.8, covering -0.5 to 4.3, so a query that
    // wrongly matches everything returns many hits.
    for (int i = 0; i < 20; ++i)
        AddBox("box", Vector3f(static_cast<float>(i) * 0.2f, 0, 0), Vector2f(1, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = kInfinity;
    // Both values do double duty: left is an origin outside the boxes, and right is a direction in
    // the casts but the end point in the linecast.
    const Vector2 left{-2, 0}, right{1, 0};
    const struct
    {
        const char* name;
        std::function<int()> query;
    } cases[] = {
        {"point overlap, NaN point",
         [&] {
             return Physics2D::Physics2DOverlapPointAllDefault(Vector2{nan, 0})->get_Length();
         }},
        {"circle overlap, infinite point",
         [&] {
             return Physics2D::Physics2DOverlapCircleAllDefault(Vector2{inf, 0}, 1)->get_Length();
         }},
        {"box overlap, NaN angle",
         [&] {
             return Physics2D::Physics2DOverlapBoxAllDefault(Vector2{0, 0}, Vector2{1, 1}, nan)->get_Length();
         }},
        {"box overlap, NaN size",
         [&] {
             return Physics2D::Physics2DOverlapBoxAllDefault(Vector2{0, 0}, Vector2{nan, 1}, 0)->get_Length();
         }},
        {"linecast, NaN start",
         [&] {
             return Physics2D::Physics2DLinecastAllDefault(Vector2{nan, 0}, right)->get_Length();
         }},
        {"raycast, NaN direction",
         [&] {
             return Physics2D::Physics2DRaycastAllDefault(left, Vector2{nan, 0})->get_Length();
         }},
        {"circle cast, infinite origin",
         [&] {
             return Physics2D::Physics2DCircleCastAllDefault(Vector2{-inf, 0}, 0.5f, right)->get_Length();
         }},
        {"box cast, NaN angle",
         [&] {
             return Physics2D::Physics2DBoxCastAllDefault(left, Vector2{1, 1}, nan, right)->get_Length();
         }},
    };
    // The control: a finite line from x -2 to 6 crosses all twenty boxes, so the zeros below
    // cannot come from an empty world.
    ASSERT_EQ(20, Physics2D::Physics2DLinecastAllDefault(left, Vector2{6, 0})->get_Length());
    for (const auto& c : cases)
        EXPECT_EQ(0, c.query()) << c.name;
}

// A NaN distance would reach the query unchecked; it finds nothing and says
// so once, naming the query, while an endless distance stays the default.
TEST_F(Physics2DScriptQueryTest, QueriesRefuseANaNDistanceAndFindNothing)
{
    // The flat queries start at the origin and meet the face at x 4.5, while the 3D ray starts at
    // z -10 and meets the box 10 away. A distance of 20 covers both.
    AddBox("ahead", Vector3f(5, 0, 0), Vector2f(1, 1));
    const Vector2 o{0, 0}, right{1, 0}, size{0.5f, 0.5f};
    const DazazEngine::Ray ray{DazazEngine::Vector3{5, 0, -10}, DazazEngine::Vector3{0, 0, 1}};
    const DazazEngine::CapsuleDirection2D upright = DazazEngine::CapsuleDirection2D::Vertical;
    // Turns a single record into 0 or 1, so the three result forms can be compared as plain
    // counts.
    auto one = [](const RaycastHit2D& hit) { return int(RaycastHit2D::RaycastHit2DIsHit(hit)); };
    // A null array becomes -1, so it cannot pass for an empty result when 0 is expected.
    auto count = [](DazazEngine::RaycastHit2DArray* hits) { return hits != nullptr ? int(hits->get_Length()) : -1; };
    // Builds a new array for each call, with room for one hit more than expected, so the array's
    // length cannot hide a surplus hit.
    auto room = [] { return DazazEngine::RaycastHit2DArray::New(2); };
    const struct
    {
        // The text the warning must begin with, and the name shown when a check in the loop fails.
        const char* member;
        std::function<int(float)> hits;
    } queries[] = {
        {"Physics2D.Raycast(distance)", [&](float d) { return one(Physics2D::RaycastDistance(o, right, d)); }},
        {"Physics2D.RaycastAll(distance)",
         [&](float d) { return count(Physics2D::Physics2DRaycastAllDistance(o, right, d)); }},
        {"Physics2D.RaycastNonAlloc(distance)",
         [&](float d) { return Physics2D::Physics2DRaycastNonAllocDistance(o, right, room(), d); }},
        {"Physics2D.GetRayIntersection(distance)",
         [&](float d) { return one(Physics2D::Physics2DGetRayIntersectionDistance(ray, d)); }},
        {"Physics2D.GetRayIntersectionAll(distance)",
         [&](float d) { return count(Physics2D::GetRayIntersectionAllDistance(ray, d)); }},
        {"Physics2D.GetRayIntersectionNonAlloc(distance)",
         [&](float d) { return Physics2D::GetRayIntersectionNonAllocDistance(ray, room(), d); }},
        {"Physics2D.CircleCast(distance)",
         [&](float d) { return one(Physics2D::Physics2DCircleCastDistance(o, 0.25f, right, d)); }},
        {"Physics2D.CircleCastAll(distance)",
         [&](float d) { return count(Physics2D::Physics2DCircleCastAllDistance(o, 0.25f, right, d)); }},
        {"Physics2D.CircleCastNonAlloc(distance)",
         [&](float d) { return Physics2D::Physics2DCircleCastNonAllocDistance(o, 0.25f, right, room(), d); }},
        {"Physics2D.BoxCast(distance)",
         [&](float d) { return one(Physics2D::Physics2DBoxCastDistance(o, size, 0, right, d)); }},
        {"Physics2D.BoxCastAll(distance)",
         [&](float d) { return count(Physics2D::Physics2DBoxCastAllDistance(o, size, 0, right, d)); }},
        {"Physics2D.BoxCastNonAlloc(distance)",
         [&](float d) { return Physics2D::Physics2DBoxCastNonAllocDistance(o, size, 0, right, room(), d); }},
        {"Physics2D.CapsuleCast(distance)",
         [&](float d) { return one(Physics2D::Physics2DCapsuleCastDistance(o, size, upright, 0, right, d)); }},
        {"Physics2D.CapsuleCastAll(distance)",
         [&](float d) { return count(Physics2D::Physics2DCapsuleCastAllDistance(o, size, upright, 0, right, d)); }},
        {"Physics2D.CapsuleCastNonAlloc(distance)", [&](float d)
         { return Physics2D::Physics2DCapsuleCastNonAllocDistance(o, size, upright, 0, right, room(), d); }},
    };
    for (const auto& q : queries)
    {
        SCOPED_TRACE(q.member);
        EXPECT_EQ(1, q.hits(kInfinity));
        EXPECT_EQ(1, q.hits(20));
        // Starts after the two valid calls, so it sees only what the NaN call logs.
        LogCapture log;
        EXPECT_EQ(0, q.hits(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_EQ(1, log.CountMessages(std::string(q.member) + ": nan is not a number", kLogTypeWarning));
        // Counts messages of every kind, so a second line from a deeper layer would fail even if
        // the expected warning appeared once.
        EXPECT_EQ(1u, log.messages.size());
    }
}
} // namespace physics2d_script_query_tests
