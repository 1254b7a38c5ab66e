/*
 * Checks wind zones inside a small object world that is started and stopped around each test.
 * Zones are made as components on positioned game objects, and the tests look at two things: the
 * global list of active zones, which follows enabling, cloning and deletion, and the force a zone
 * gives for a box at time zero. The remaining tests follow the settings through cloning, reset and
 * a serialized copy that carries values which are not finite.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/serialize/CopySerialized.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace wind_zone_tests
{
class WindZoneTest : public ::testing::Test
{
protected:
    // The empty callback adds no types of its own to the registry.
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
    }
    // The objects go first, while the world they live in is still running.
    void TearDown() override
    {
        objects.DeleteAll();
        StopObjectWorld();
    }

    // The position is set before the zone is attached. The game object belongs to the fixture's
    // factory, which deletes it in TearDown at the latest.
    WindZone* MakeZone(const char* name, const Vector3f& position)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        WindZone* zone = CreateObject<WindZone>();
        go->AddComponentInternal(zone);
        return zone;
    }

    // Walks the circular list from its head back to the head. The head is only a marker, so its
    // owner is not read, and an empty list ends the loop at once.
    static std::vector<WindZone*> Active()
    {
        std::vector<WindZone*> zones;
        WindZone::ListNodeType& head = GetActiveWindZones();
        for (WindZone::ListNodeType* node = head.next; node != &head; node = node->next)
            zones.push_back(node->owner);
        return zones;
    }

    GameObjectFactory objects;
};

TEST_F(WindZoneTest, ActiveZonesAreListedInTheOrderTheyBecameActive)
{
    EXPECT_TRUE(Active().empty());
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // With no active zone the total is a plain zero force.
    const Vector4f none = ComputeTotalWindForce(box);
    EXPECT_EQ(0.0f, none.x);
    EXPECT_EQ(0.0f, none.w);

    WindZone* a = MakeZone("a", Vector3f(0, 0, 0));
    WindZone* b = MakeZone("b", Vector3f(0, 0, 0));
    EXPECT_EQ((std::vector<WindZone*>{a, b}), Active());
    a->SetEnabled(false);
    EXPECT_EQ((std::vector<WindZone*>{b}), Active());
    a->SetEnabled(true);
    // Enabling a zone again puts it at the end of the list, not back in its old place.
    EXPECT_EQ((std::vector<WindZone*>{b, a}), Active());
    objects.DeleteAll();
    EXPECT_TRUE(Active().empty());
}

TEST_F(WindZoneTest, DirectionalZoneAtTimeZeroPulsesByItsMagnitude)
{
    WindZone* zone = MakeZone("directional", Vector3f(5, 5, 5));
    // The object is not rotated, so the whole force lies along z and z equals the strength in w.
    // The box is far from the zone at (5, 5, 5), which takes nothing from a directional force.
    const Vector4f force = zone->ComputeWindForce(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0.0f);
    EXPECT_FLOAT_EQ(0.0f, force.x);
    EXPECT_FLOAT_EQ(1.4995f, force.z);
    EXPECT_FLOAT_EQ(1.4995f, force.w);
}

TEST_F(WindZoneTest, SphericalZoneFadesToNothingAtItsRadius)
{
    struct Case
    {
        int mode;
        float distance;
        float scale; // of the directional pulse
    };
    // The radius is the default 20. At distance 10 the expected 0.75 agrees with 1 - (10 / 20)^2;
    // at 20 the same sum gives 0, and at 25 the force stays 0 instead of turning negative.
    const Case cases[] = {{1, 10, 0.75f}, {1, 25, 0.0f}, {2, 10, 0.75f}, {1, 20, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        WindZone* zone = MakeZone("spherical", Vector3f(0, 0, 0));
        zone->SetMode(c.mode);
        // Without a pulse the strength is the plain main wind, 1 by default, so the expected force
        // is the fade factor itself.
        zone->SetWindPulseMagnitude(0.0f);
        // A point-sized box c.distance along x, its top the same height.
        const AABB box(Vector3f(c.distance, 0, 0), Vector3f(0, 0, 0));
        const Vector4f force = zone->ComputeWindForce(box, 0.0f);
        EXPECT_FLOAT_EQ(c.scale, force.x);
        EXPECT_FLOAT_EQ(0.0f, force.y);
        EXPECT_FLOAT_EQ(c.scale, force.w);
        // Each row gets a new zone, and the old one goes together with its game object.
        objects.Delete(&zone->GetGameObject());
    }
}

// An instantiated zone carries every setting and blows as soon as its copy
// is active.
TEST_F(WindZoneTest, AnInstantiatedZoneKeepsItsSettingsAndJoinsTheActiveZones)
{
    WindZone* zone = MakeZone("source", Vector3f(0, 0, 0));
    zone->SetMode(WindZone::kSpherical);
    zone->SetRadius(12);
    zone->SetWindMain(3);
    zone->SetWindTurbulence(0.25f);
    zone->SetWindPulseMagnitude(0.75f);
    zone->SetWindPulseFrequency(0.5f);
    GameObject* copy = static_cast<GameObject*>(CloneObject(zone->GetGameObject()));
    ASSERT_NE(nullptr, copy);
    // The clone is made from the game object, so the copied zone has to be looked up on the new
    // one.
    WindZone* cloned = copy->QueryComponent<WindZone>();
    ASSERT_NE(nullptr, cloned);
    EXPECT_NE(zone, cloned);
    EXPECT_EQ(WindZone::kSpherical, cloned->GetMode());
    EXPECT_EQ(12.0f, cloned->GetRadius());
    EXPECT_EQ(3.0f, cloned->GetWindMain());
    EXPECT_EQ(0.25f, cloned->GetWindTurbulence());
    EXPECT_EQ(0.75f, cloned->GetWindPulseMagnitude());
    EXPECT_EQ(0.5f, cloned->GetWindPulseFrequency());
    EXPECT_EQ((std::vector<WindZone*>{zone, cloned}), Active());
    // Destroying the copy must take only its own zone out of the list.
    DestroyGameObjectHierarchy(*copy);
    EXPECT_EQ((std::vector<WindZone*>{zone}), Active());
}

TEST_F(WindZoneTest, ResetRestoresTheDefaults)
{
    WindZone* zone = MakeZone("z", Vector3f(0, 0, 0));
    // Each setting gets a value other than its default, so one that Reset left alone would show up
    // below.
    zone->SetMode(1);
    zone->SetRadius(3);
    zone->SetWindMain(7);
    zone->SetWindTurbulence(8);
    zone->SetWindPulseMagnitude(9);
    zone->SetWindPulseFrequency(10);
    zone->Reset();
    EXPECT_EQ(0, zone->GetMode());
    EXPECT_EQ(20.0f, zone->GetRadius());
    EXPECT_EQ(1.0f, zone->GetWindMain());
    EXPECT_EQ(1.0f, zone->GetWindTurbulence());
    EXPECT_EQ(0.5f, zone->GetWindPulseMagnitude());
    EXPECT_EQ(0.01f, zone->GetWindPulseFrequency());
}
// A stored setting that is not finite takes its default with a line naming
// it when it reaches a zone (copied in by Object::CopySerialized, whose
// consistency check follows the copy); the finite ones stay, and the zone's
// force stays a number.
TEST_F(WindZoneTest, StoredSettingsThatAreNotFiniteTakeTheDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    WindZone* stored = MakeZone("Stored", Vector3f(0, 0, 0));
    stored->SetMode(WindZone::kSpherical);
    stored->SetRadius(nan);
    stored->SetWindMain(-inf);
    // The one finite number among the bad ones. It differs from the default 1, so replacing all
    // the settings at once would be noticed.
    stored->SetWindTurbulence(3.0f);
    stored->SetWindPulseMagnitude(inf);
    stored->SetWindPulseFrequency(nan);
    WindZone* zone = MakeZone("Gust", Vector3f(0, 0, 0));
    // Capturing starts after both zones are set up, so the counts belong to the copy and what
    // follows it.
    LogCapture log;
    Object::CopySerialized(*stored, *zone);
    EXPECT_EQ(WindZone::kSpherical, zone->GetMode());
    EXPECT_EQ(20.0f, zone->GetRadius());
    EXPECT_EQ(1.0f, zone->GetWindMain());
    EXPECT_EQ(3.0f, zone->GetWindTurbulence());
    EXPECT_EQ(0.5f, zone->GetWindPulseMagnitude());
    EXPECT_EQ(0.01f, zone->GetWindPulseFrequency());
    // The message carries the name of the zone copied into, not of the one the values came from.
    EXPECT_EQ(1, log.CountMessages("WindZone 'Gust': m_Radius", kLogTypeError));
    for (const char* line : {"m_Radius nan is not finite; 20 is used", "m_WindMain -inf is not finite; 1 is used",
                             "m_WindPulseMagnitude inf is not finite; 0.5 is used",
                             "m_WindPulseFrequency nan is not finite; 0.01 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_EQ(0, log.CountMessages("m_WindTurbulence", kLogTypeError));
    // The box is 10 away, within the restored radius of 20, so a value that was not finite would
    // reach the result.
    const Vector4f force = zone->ComputeWindForce(AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)), 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::isfinite(force[i])) << i;
}
} // namespace wind_zone_tests
