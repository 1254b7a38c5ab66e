// The effectors on real colliders stepped by the manager: forces, platforms,
// conveyors, buoyancy, the collider mask and the stored fields.
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Effectors2D.h"
#include "Runtime/Physics2D/tests/Physics2DFileAccess.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"
#include "tests/support/TempFolder.h"

namespace effector2d_tests
{
// The effectors add their forces after the solver has moved the bodies. After Steps(1) a body's
// m_force therefore still holds what they added, and many tests read it there directly instead of
// deriving it from motion.
class Effector2DTest : public Physics2DWorldTest
{
protected:
    // A static trigger circle used by a new effector of type T at position.
    template <class T> T* Field(const Vector3f& position, float radius, bool trigger = true)
    {
        GameObject* go = MakeObject("field", position);
        CircleCollider2D* circle = Add<CircleCollider2D>(*go);
        circle->SetRadius(radius);
        circle->SetIsTrigger(trigger);
        circle->SetUsedByEffector(true);
        // The effector comes last, when the collider on the same object is already set up and
        // flagged for its use.
        return Add<T>(*go);
    }
    // A weightless dynamic unit box.
    Rigidbody2D* Crate(const Vector3f& position, float gravity = 0)
    {
        BoxCollider2D* box = AddBox("crate", position, Vector2f(1, 1), true);
        Rigidbody2D* body = box->GetGameObject().QueryComponent<Rigidbody2D>();
        // With a scale of 0 the box stays where it was put, so a force or a movement found later
        // comes from the effector or the test.
        body->SetGravityScale(gravity);
        return body;
    }
    // One step is 0.02 s, so 40 steps are 0.8 s of simulated time.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Manager().Simulate();
    }
    static float Length(const b2Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
};

// A new effector of either kind must begin with the same four state words, so that its random
// variation is repeatable from run to run.
TEST_F(Effector2DTest, PointAndSurfaceStreamsStartFromTheSeedZeroState)
{
    GameObject* go = MakeObject("streams", Vector3f(0, 0, 0));
    for (const EffectorRandom2D& random : {Add<PointEffector2D>(*go)->GetRandom(),
                                           Add<SurfaceEffector2D>(*MakeObject("s", Vector3f(0, 0, 0)))->GetRandom()})
    {
        EXPECT_EQ(0u, random.x);
        EXPECT_EQ(1u, random.y);
        EXPECT_EQ(0x6C078966u, random.z);
        EXPECT_EQ(0x714ACB3Fu, random.w);
    }
    // Draw may return 0 but never 1. The stream starts from a fixed state, so the hundred values
    // are the same in every run.
    EffectorRandom2D random(0, 1, 0x6C078966u, 0x714ACB3Fu);
    for (int i = 0; i < 100; ++i)
    {
        const float r = random.Draw();
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
}

// The default magnitude is -10, a pull. At distance 2 the linear falloff gives 10 / 2 = 5 and the
// squared one 10 / 4 = 2.5. At 0.5 the squared one would give 40, but distances below 1 count as
// 1, so it stays 10.
TEST_F(Effector2DTest, PointForcesFollowTheirFalloff)
{
    const struct
    {
        int mode;
        float distance, force;
    } cases[] = {
        {PointEffector2D::kConstant, 3, 10},          {PointEffector2D::kConstant, 0.5f, 10},
        {PointEffector2D::kInverseSquared, 0.5f, 10}, {PointEffector2D::kInverseSquared, 2, 2.5f},
        {PointEffector2D::kInverseLinear, 2, 5},
    };
    for (const auto& c : cases)
    {
        // The last case's field and crate must go, or both fields would act on the new crate and
        // their forces would add up.
        objects.DeleteAll();
        PointEffector2D* effector = Field<PointEffector2D>(Vector3f(0, 0, 0), 10);
        effector->SetForceMode(c.mode);
        Rigidbody2D* body = Crate(Vector3f(c.distance, 0, 0));
        Steps(1);
        const b2Vec2 force = body->GetBody()->m_force;
        // The crate lies on the +x side of the field, so a pull toward the centre has a negative
        // x.
        EXPECT_NEAR(-c.force, force.x, 1e-4f) << c.mode << " at " << c.distance;
        EXPECT_NEAR(0.0f, force.y, 1e-4f);
    }
}

// Both colliders touch the field, and a full force for each would add up to about 20. The records
// of one body are averaged into a single force of 10.
TEST_F(Effector2DTest, TwoCollidersOfOneBodyGetOneMeanForce)
{
    Field<PointEffector2D>(Vector3f(0, 0, 0), 10);
    Rigidbody2D* body = Crate(Vector3f(3, 0, 0));
    BoxCollider2D* second = Add<BoxCollider2D>(body->GetGameObject());
    second->SetOffset(Vector2f(0, 0.5f));
    Steps(1);
    EXPECT_NEAR(10.0f, Length(body->GetBody()->m_force), 1e-4f);
}

TEST_F(Effector2DTest, AnAreaEffectorTurnedByItsTransformPushesAlongIt)
{
    AreaEffector2D* area = Field<AreaEffector2D>(Vector3f(0, 0, 0), 10);
    area->SetForceAngle(90);
    // A quaternion holds half the angle, so 0.7853982 (45 degrees) turns the field by 90. Together
    // with the force angle of 90 this makes 180 degrees, which is -x.
    area->GetGameObject().GetTransform()->SetRotation(Quaternionf(0, 0, std::sin(0.7853982f), std::cos(0.7853982f)));
    Rigidbody2D* body = Crate(Vector3f(2, 0, 0));
    BoxCollider2D* second = Add<BoxCollider2D>(body->GetGameObject());
    second->SetOffset(Vector2f(0, 0.5f));
    Steps(1);
    const b2Vec2 force = body->GetBody()->m_force;
    // One force for the body's two colliders, toward -x, and no spin.
    EXPECT_NEAR(-10.0f, force.x, 1e-3f);
    EXPECT_NEAR(0.0f, force.y, 1e-3f);
    EXPECT_NEAR(0.0f, body->GetBody()->m_torque, 1e-4f);
}

// With the collider as its force target an area field pushes at the middle
// of the body's colliders in the field, which turns a body whose mass centre
// lies elsewhere; with the body as target it pushes at the mass centre.
TEST_F(Effector2DTest, AnAreaFieldTargetingTheColliderPushesAtTheCollidersMiddle)
{
    // 0 targets the body and 1 the collider.
    for (int target : {0, 1})
    {
        objects.DeleteAll();
        AreaEffector2D* area = Field<AreaEffector2D>(Vector3f(0, 0, 0), 10);
        area->SetForceTarget(target);
        Rigidbody2D* body = Crate(Vector3f(2, 0, 0));
        BoxCollider2D* mast = Add<BoxCollider2D>(body->GetGameObject());
        mast->SetSize(Vector2f(0.2f, 0.2f));
        // The mast is small but high. With equal densities, areas of 1 and 0.04 put the mass
        // centre only about 0.06 above the crate's origin, while the middle of the two colliders
        // lies much higher. That gap is the lever arm for the torque.
        mast->SetOffset(Vector2f(0, 1.5f));
        Steps(1);
        EXPECT_NEAR(10.0f, Length(body->GetBody()->m_force), 1e-3f) << target;
        if (target == 0)
            EXPECT_NEAR(0.0f, body->GetBody()->m_torque, 1e-4f);
        else
            EXPECT_GT(std::fabs(body->GetBody()->m_torque), 1.0f);
    }
}

// The effectors act after the step's poses reach the Transforms: a field on a
// turning body pushes along the angle its Transform has after that step.
TEST_F(Effector2DTest, AnAreaEffectorOnATurningBodyPushesAlongItsNewAngle)
{
    AreaEffector2D* area = Field<AreaEffector2D>(Vector3f(0, 0, 0), 10);
    Rigidbody2D* spinner = Add<Rigidbody2D>(area->GetGameObject());
    // A kinematic body keeps the angular velocity it is given, so the angle after the step is
    // known exactly.
    spinner->SetBodyType(kRigidbodyType2DKinematic);
    spinner->SetAngularVelocity(2250); // 45 degrees in one 0.02 s step
    Rigidbody2D* body = Crate(Vector3f(2, 0, 0));
    Steps(1);
    const b2Vec2 force = body->GetBody()->m_force;
    // 10 * cos(45 degrees) = 7.071 on both axes. Had the angle from before the step been used, the
    // force would be (10, 0).
    EXPECT_NEAR(7.0710678f, force.x, 1e-2f);
    EXPECT_NEAR(7.0710678f, force.y, 1e-2f);
}

// For radius 1 half the disc has an area of pi / 2 = 1.5708, and the centroid of a half disc lies
// 4 / (3 * pi) = 0.4244 from its flat side, here below the surface.
TEST_F(Effector2DTest, ACircleOnTheSurfaceIsHalfUnderWithItsCentroidBelow)
{
    GameObject* go = MakeObject("ball", Vector3f(0, 0, 0));
    Add<Rigidbody2D>(*go);
    CircleCollider2D* circle = Add<CircleCollider2D>(*go);
    circle->SetRadius(1);
    ASSERT_FALSE(circle->GetFixtures().empty());
    float area = 0;
    b2Vec2 centroid(0, 0);
    ASSERT_TRUE(BuoyancyEffector2D::SubmergedArea(*circle->GetFixtures()[0], 0, area, centroid));
    EXPECT_NEAR(1.5707963f, area, 1e-5f);
    EXPECT_NEAR(-4.0f / (3.0f * 3.1415927f), centroid.y, 1e-5f);
    // The circle reaches down to -1, so a surface at -1.5 leaves it dry and the call reports
    // false.
    EXPECT_FALSE(BuoyancyEffector2D::SubmergedArea(*circle->GetFixtures()[0], -1.5f, area, centroid));
    // A box fully under the surface: its whole area at its centre.
    BoxCollider2D* box = AddBox("box", Vector3f(5, -3, 0), Vector2f(2, 2), true);
    ASSERT_TRUE(BuoyancyEffector2D::SubmergedArea(*box->GetFixtures()[0], 0, area, centroid));
    EXPECT_NEAR(4.0f, area, 1e-3f);
    EXPECT_NEAR(5.0f, centroid.x, 1e-4f);
    EXPECT_NEAR(-3.0f, centroid.y, 1e-4f);
    // Half of it under.
    ASSERT_TRUE(BuoyancyEffector2D::SubmergedArea(*box->GetFixtures()[0], -3, area, centroid));
    // The box spans y -4 to -2, so a surface at -3 cuts it in the middle: 2 wide and 1 high is an
    // area of 2, centred at -3.5.
    EXPECT_NEAR(2.0f, area, 1e-3f);
    EXPECT_NEAR(-3.5f, centroid.y, 1e-3f);
}

TEST_F(Effector2DTest, AFloatingBoxIsLiftedOnce)
{
    BuoyancyEffector2D* water = Field<BuoyancyEffector2D>(Vector3f(0, -5, 0), 5);
    water->SetSurfaceLevel(5);
    Rigidbody2D* body = Crate(Vector3f(0, -1, 0), 1);
    Steps(1);
    // Fully under: area 1, density 2, gravity 9.81, nothing moving yet.
    EXPECT_GT(body->GetBody()->m_force.y, 0.0f);
    // The expected lift is 19.62. Lift applied twice would be about 39, far outside the tolerance
    // of 1.
    EXPECT_NEAR(2 * 9.81f, body->GetBody()->m_force.y, 1.0f);
}

// A body whose mass comes from its colliders floats only on colliders with a
// density: one of density 0 adds nothing to it, so the water lifts nothing.
TEST_F(Effector2DTest, WaterLiftsNoAutoMassColliderOfDensityZero)
{
    // The run with density 1 is the control: it shows that the same setup does lift the crate, so
    // the zero is due to the density.
    for (float density : {0.0f, 1.0f})
    {
        objects.DeleteAll();
        BuoyancyEffector2D* water = Field<BuoyancyEffector2D>(Vector3f(0, -5, 0), 5);
        water->SetSurfaceLevel(5);
        Rigidbody2D* body = Crate(Vector3f(0, -1, 0), 1);
        body->SetUseAutoMass(true);
        body->GetGameObject().QueryComponent<BoxCollider2D>()->SetDensity(density);
        Steps(1);
        if (density == 0)
            EXPECT_EQ(0.0f, body->GetBody()->m_force.y);
        else
            EXPECT_GT(body->GetBody()->m_force.y, 1.0f);
    }
}

// The belt is solid, not a trigger, since the conveyor works through the touching contact. A force
// scale of 1 closes the whole gap to the wanted speed at once.
TEST_F(Effector2DTest, AConveyorWithFullForceReachesItsSpeedInOneStep)
{
    GameObject* belt = MakeObject("belt", Vector3f(0, 0, 0));
    BoxCollider2D* surface = Add<BoxCollider2D>(*belt);
    surface->SetSize(Vector2f(20, 1));
    surface->SetUsedByEffector(true);
    SurfaceEffector2D* conveyor = Add<SurfaceEffector2D>(*belt);
    conveyor->SetSpeed(3);
    conveyor->SetForceScale(1);
    // The belt's top is at 0.5 and the crate's half height is 0.5, so it would rest at 1. Starting
    // at 0.99 makes them touch from the first step.
    Rigidbody2D* body = Crate(Vector3f(0, 0.99f, 0), 1);
    // The first step creates the contact and the effector acts after it, so the speed shows in the
    // second step.
    Steps(2);
    ASSERT_FALSE(conveyor->GetContacts().empty());
    EXPECT_NEAR(3.0f, body->GetBody()->GetLinearVelocity().x, 1e-3f);
    Steps(30);
    // 30 steps at speed 3 cover 3 * 30 * 0.02 = 1.8 units, well past 1.
    EXPECT_GT(body->GetPosition().x, 1.0f);
}

// The crates are 3 apart in x, so they never meet and each shows one side of the rule: a body
// coming from below passes, one landing from above is held.
TEST_F(Effector2DTest, OneWayPlatformsLetBoxesUpAndCatchThemFromAbove)
{
    GameObject* ledge = MakeObject("ledge", Vector3f(0, 0, 0));
    BoxCollider2D* top = Add<BoxCollider2D>(*ledge);
    top->SetSize(Vector2f(10, 0.5f));
    top->SetUsedByEffector(true);
    PlatformEffector2D* platform = Add<PlatformEffector2D>(*ledge);

    Rigidbody2D* riser = Crate(Vector3f(0, -1, 0), 0);
    riser->SetVelocity(Vector2f(0, 4));
    Rigidbody2D* faller = Crate(Vector3f(3, 2, 0), 1);
    // In 0.8 s the riser gets from -1 to about 2.2. The faller needs about 0.5 s to drop from 2 to
    // its resting height of 0.75, which is the ledge's top at 0.25 plus half a crate.
    Steps(40);
    // The riser passed through and goes on up; the faller rests on top.
    EXPECT_GT(riser->GetPosition().y, 1.0f);
    // The riser is weightless, so an unchanged speed shows that the ledge did not even brake it.
    EXPECT_NEAR(4.0f, riser->GetVelocity().y, 0.01f);
    EXPECT_NEAR(0.75f, faller->GetPosition().y, 0.05f);

    // An arc of 0 lets everything pass.
    platform->SetSurfaceArc(0);
    Steps(40);
    EXPECT_LT(faller->GetPosition().y, 0.0f);
}

TEST_F(Effector2DTest, PlatformSidesLoseTheirFrictionAndTheTopKeepsIt)
{
    GameObject* block = MakeObject("block", Vector3f(0, 0, 0));
    BoxCollider2D* box = Add<BoxCollider2D>(*block);
    box->SetSize(Vector2f(2, 2));
    box->SetUsedByEffector(true);
    PlatformEffector2D* platform = Add<PlatformEffector2D>(*block);
    // With one-way off both contacts stay solid, so friction is the only thing that can differ
    // between them.
    platform->SetUseOneWay(false);
    platform->SetSideArc(90);
    // One box resting against the side, one on top.
    Rigidbody2D* side = Crate(Vector3f(1.49f, 0, 0));
    Rigidbody2D* top = Crate(Vector3f(0, 1.49f, 0));
    Steps(2);
    ASSERT_EQ(2u, platform->GetContacts().size());
    for (const EffectorContact2D& entry : platform->GetContacts())
    {
        // This is the friction the solver uses for this one contact, so the platform can change it
        // without touching the colliders' materials.
        const float friction = entry.contact->m_friction;
        if (entry.otherBody == side->GetBody())
            EXPECT_EQ(0.0f, friction);
        else
        {
            EXPECT_EQ(top->GetBody(), entry.otherBody);
            EXPECT_GT(friction, 0.0f);
        }
    }
}

// Only a change that can alter the lift needs to wake sleeping bodies: the drag setter leaves the
// crate asleep, the density setter wakes it.
TEST_F(Effector2DTest, SettingTheWaterDensityWakesTheFloatingBodies)
{
    BuoyancyEffector2D* water = Field<BuoyancyEffector2D>(Vector3f(0, 0, 0), 5);
    Rigidbody2D* body = Crate(Vector3f(0, 0, 0));
    Steps(1);
    ASSERT_EQ(1u, water->GetContacts().size());
    body->SetSleeping(true);
    water->SetLinearDrag(3);
    EXPECT_TRUE(body->IsSleeping());
    water->SetDensity(3);
    EXPECT_FALSE(body->IsSleeping());

    // A static body touching the water (as a moving effector may) is put to
    // sleep, never marked awake.
    BoxCollider2D* ground = AddBox("ground", Vector3f(0, 0, 0), Vector2f(1, 1), false);
    b2Body* groundBody = ground->GetFixtures()[0]->GetBody();
    ASSERT_EQ(b2_staticBody, groundBody->GetType());
    // Marked awake by hand, so that the check after SetDensity sees a real change.
    groundBody->SetAwake(true);
    // A copy of the crate's record with only the body exchanged. It joins the real record in the
    // list, so one call has to treat both kinds of body correctly.
    EffectorContact2D entry = water->GetContacts()[0];
    entry.otherBody = groundBody;
    water->GetContacts().push_back(entry);
    water->SetDensity(4);
    EXPECT_FALSE(groundBody->IsAwake());
    EXPECT_FALSE(body->IsSleeping());
    // The record made by hand has no contact of its own and must leave the list before the
    // effector uses it again or is torn down.
    water->GetContacts().pop_back();
}

// The mask holds every layer but 8. In 60 steps, 1.2 s, a free crate falls about 7 units, from 3
// to about -4; one stopped by the wall would rest at 1.
TEST_F(Effector2DTest, TheColliderMaskDecidesInsteadOfTheLayerMatrix)
{
    GameObject* wall = MakeObject("wall", Vector3f(0, 0, 0));
    BoxCollider2D* box = Add<BoxCollider2D>(*wall);
    box->SetSize(Vector2f(10, 1));
    box->SetUsedByEffector(true);
    AreaEffector2D* area = Add<AreaEffector2D>(*wall);
    // Without a force, only the mask can decide where the crate ends up.
    area->SetForceMagnitude(0);
    area->SetColliderMask(~(1u << 8));
    Rigidbody2D* crate = Crate(Vector3f(0, 3, 0), 1);
    crate->GetGameObject().SetLayer(8);
    Steps(60);
    EXPECT_LT(crate->GetPosition().y, -1.0f) << "layer 8 passes through";
}

// The records point at solver contacts, which go away with the collider's fixtures. A record left
// behind would point at a freed contact and keep pulling the crate.
TEST_F(Effector2DTest, ARemovedColliderTakesItsContactRecordsAlong)
{
    PointEffector2D* effector = Field<PointEffector2D>(Vector3f(0, 0, 0), 10);
    Rigidbody2D* body = Crate(Vector3f(2, 0, 0));
    Steps(1);
    ASSERT_EQ(1u, effector->GetContacts().size());
    CircleCollider2D* field = effector->GetGameObject().QueryComponent<CircleCollider2D>();
    DestroyObjectChecked(field, false);
    EXPECT_TRUE(effector->GetContacts().empty());
    Steps(2);
    EXPECT_EQ(0.0f, body->GetBody()->m_force.x);
}

TEST_F(Effector2DTest, AddingAColliderToTheEffectorWakesTheBodiesInIt)
{
    PointEffector2D* effector = Field<PointEffector2D>(Vector3f(0, 0, 0), 10);
    // With no force, the field cannot be what wakes the crate.
    effector->SetForceMagnitude(0);
    Rigidbody2D* body = Crate(Vector3f(2, 0, 0));
    Steps(1);
    ASSERT_EQ(1u, effector->GetContacts().size());
    body->SetSleeping(true);
    ASSERT_TRUE(body->IsSleeping());
    GameObject& go = effector->GetGameObject();
    // Any collider joining re-filters the effector's colliders and wakes what
    // they touch.
    auto* extra = static_cast<CircleCollider2D*>(AddComponent(go, TypeOf<CircleCollider2D>(), nullptr, nullptr));
    ASSERT_NE(nullptr, extra);
    // No step runs between adding the collider and this check, so the wake must come from the
    // adding itself.
    EXPECT_FALSE(body->IsSleeping());
}

// Reset fills in the defaults, then each effector gets values that differ from them, so a field
// that is not stored or not read shows up as a wrong value.
TEST_F(Effector2DTest, StoredEffectorsLoadTheirValues)
{
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    ScopedObject<PointEffector2D> point;
    point->Reset();
    point->SetForceMagnitude(7);
    point->SetDistanceScale(3);
    point->SetForceMode(PointEffector2D::kInverseLinear);
    point->SetColliderMask(0x10);
    ScopedObject<PlatformEffector2D> platform;
    platform->Reset();
    platform->SetSurfaceArc(90);
    platform->SetUseOneWayGrouping(true);
    ScopedObject<SurfaceEffector2D> surface;
    surface->Reset();
    surface->SetSpeed(-2);
    surface->SetUseBounce(false);
    ScopedObject<BuoyancyEffector2D> buoyancy;
    buoyancy->Reset();
    buoyancy->SetDensity(4);
    buoyancy->SetFlowAngle(30);
    ScopedObject<AreaEffector2D> area;
    area->Reset();
    area->SetForceAngle(45);
    area->SetForceTarget(1);
    // The numbers 2 to 6 are the ids in the file; each read below must use the id of an object of
    // its own type.
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(
        path, {{2, point.object}, {3, platform.object}, {4, surface.object}, {5, buoyancy.object}, {6, area.object}}));
    physics2d_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    ScopedObject<PointEffector2D> readPoint;
    file.Read(2, *readPoint);
    EXPECT_EQ(7.0f, readPoint->GetForceMagnitude());
    EXPECT_EQ(3.0f, readPoint->GetDistanceScale());
    EXPECT_EQ(PointEffector2D::kInverseLinear, readPoint->GetForceMode());
    EXPECT_EQ(0x10u, readPoint->GetColliderMask());
    ScopedObject<PlatformEffector2D> readPlatform;
    file.Read(3, *readPlatform);
    EXPECT_EQ(90.0f, readPlatform->GetSurfaceArc());
    EXPECT_TRUE(readPlatform->GetUseOneWayGrouping());
    // Never set above, so this is the default from Reset. It lies next to a changed flag, and a
    // mix-up of the two fields or their padding would show here.
    EXPECT_TRUE(readPlatform->GetUseOneWay());
    ScopedObject<SurfaceEffector2D> readSurface;
    file.Read(4, *readSurface);
    EXPECT_EQ(-2.0f, readSurface->GetSpeed());
    EXPECT_FALSE(readSurface->GetUseBounce());
    EXPECT_TRUE(readSurface->GetUseFriction());
    ScopedObject<BuoyancyEffector2D> readBuoyancy;
    file.Read(5, *readBuoyancy);
    EXPECT_EQ(4.0f, readBuoyancy->GetDensity());
    EXPECT_EQ(30.0f, readBuoyancy->GetFlowAngle());
    ScopedObject<AreaEffector2D> readArea;
    file.Read(6, *readArea);
    EXPECT_EQ(45.0f, readArea->GetForceAngle());
    EXPECT_EQ(1, readArea->GetForceTarget());
    // Another value left at its default, checked to come back as false beside the changed angle
    // and target.
    EXPECT_FALSE(readArea->GetUseGlobalAngle());
}
} // namespace effector2d_tests
