// The primitive colliders' shapes in body space and the collider base's
// fixture life cycle.
#include <cmath>

#include "Runtime/2D/Polygon2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/tests/Physics2DFileAccess.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/core/object/MessageData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace primitive_colliders2d_tests
{
class PrimitiveColliders2DTest : public Physics2DWorldTest
{
protected:
    // The cast is unchecked, so T must be the solver shape this collider really builds. A wrong
    // fixture count is reported without stopping the test, so the caller must know that fixture 0
    // exists. The reference points into that fixture and must not be used after a change that
    // rebuilds it.
    template <class T> T& Shape(Collider2D& collider)
    {
        EXPECT_EQ(1, collider.GetShapeCount());
        return *static_cast<T*>(collider.GetFixtures()[0]->GetShape());
    }
};

TEST_F(PrimitiveColliders2DTest, ABoxOfZeroWidthKeepsTheMinimumExtent)
{
    // The zero width is raised to 0.0001 while the height of 5 is stored unchanged.
    BoxCollider2D* box = AddBox("box", Vector3f(0, 0, 0), Vector2f(0, 5), false);
    EXPECT_EQ(Vector2f(0.0001f, 5), box->GetSize());
    // Degenerate after the weld rule: no fixture and the status says why.
    EXPECT_EQ(0, box->GetShapeCount());
    EXPECT_EQ(1, box->GetShapeStatus());
    // A usable size has to bring the fixture back by itself; the test neither adds the collider
    // again nor asks for a refresh.
    box->SetSize(Vector2f(2, 1));
    ASSERT_EQ(1, box->GetShapeCount());
    // A collider without a Rigidbody2D hangs its fixture on the shared ground body. The user data
    // leads from a solver fixture back to its collider.
    EXPECT_EQ(GetGroundBody2D(), box->GetFixtures()[0]->GetBody());
    EXPECT_EQ(box, box->GetFixtures()[0]->GetUserData());
}

TEST_F(PrimitiveColliders2DTest, CapsulesTakeTheirRadiusFromTheCrossAxis)
{
    // halfGap is half the distance between the two cap centres. For size 1 x 3 the radius is 1 / 2
    // = 0.5, the straight part is 3 - 2 * 0.5 = 2, and the centres lie at y = -1 and y = 1. For 1
    // x 1 the straight part would be 0, but a gap of 0.0001 is kept so the two centres stay
    // distinct.
    struct Case
    {
        Vector2f size;
        float radius;
        float halfGap;
    };
    for (const Case& c : {Case{{1, 1}, 0.5f, 0.00005f}, Case{{1, 3}, 0.5f, 1.0f}})
    {
        GameObject* go = MakeObject("capsule", Vector3f(0, 0, 0));
        CapsuleCollider2D* capsule = Add<CapsuleCollider2D>(*go);
        capsule->SetSize(c.size);
        const b2CapsuleShape& shape = Shape<b2CapsuleShape>(*capsule);
        EXPECT_NEAR(c.radius, shape.m_radius, 1e-6f);
        // The tolerance of 1e-5 is smaller than the 0.00005 expected for the 1 x 1 capsule, so two
        // centres collapsed onto one point would fail here.
        EXPECT_NEAR(-c.halfGap, shape.m_vertex1.y, 1e-5f);
        EXPECT_NEAR(c.halfGap, shape.m_vertex2.y, 1e-5f);
        EXPECT_EQ(0.0f, shape.m_vertex1.x);
    }
}

TEST_F(PrimitiveColliders2DTest, ACircleFollowsTheLargerScaleMagnitude)
{
    GameObject* go = MakeObject("circle", Vector3f(0, 0, 0));
    // The magnitudes are 2 and 3, so the y scale wins and its sign is dropped: the default radius
    // 0.5 * 3 = 1.5.
    go->GetTransform()->SetLocalScale(Vector3f(2, -3, 1));
    CircleCollider2D* circle = Add<CircleCollider2D>(*go);
    EXPECT_FLOAT_EQ(1.5f, Shape<b2CircleShape>(*circle).m_radius);
}

TEST_F(PrimitiveColliders2DTest, AnEdgeDropsPointsCloserThanTheWeldDistance)
{
    GameObject* go = MakeObject("edge", Vector3f(0, 0, 0));
    EdgeCollider2D* edge = Add<EdgeCollider2D>(*go);
    // The second point lies 0.001 from the first and is welded away, so the third point becomes
    // chain vertex 1, at x = 1. The collider's own list still holds all three points; only the
    // solver's chain is shortened.
    const Vector2f points[] = {{0, 0}, {0.001f, 0}, {1, 0}};
    ASSERT_TRUE(edge->SetPoints(points, 3));
    EXPECT_EQ(3, edge->GetPointCount());
    const b2ChainShape& chain = Shape<b2ChainShape>(*edge);
    ASSERT_EQ(2, chain.m_count);
    EXPECT_EQ(1.0f, chain.m_vertices[1].x);
    // One point makes no segment, so the call is refused and the three earlier points stay.
    EXPECT_FALSE(edge->SetPoints(points, 1));
    EXPECT_EQ(3, edge->GetPointCount());
    edge->SetEdgeRadius(-1);
    EXPECT_EQ(0.0f, edge->GetEdgeRadius());
}

TEST_F(PrimitiveColliders2DTest, AChildOfARotatedBodyGetsBodySpaceShapesWithItsOwnScale)
{
    GameObject* parent = MakeObject("body", Vector3f(10, 5, 0));
    // A turn of 45 degrees about z (0.7853982 radians), built from the sine and cosine of the half
    // angle. With it the child sits near (11.41, 6.41) in the world, so a shape built in world
    // space could not pass for one in body space.
    parent->GetTransform()->SetRotation(Quaternionf(0, 0, std::sin(0.7853982f * 0.5f), std::cos(0.7853982f * 0.5f)));
    Add<Rigidbody2D>(*parent);
    GameObject* child = MakeObject("child", Vector3f(0, 0, 0), parent->GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(2, 0, 0));
    child->GetTransform()->SetLocalScale(Vector3f(3, 3, 1));
    CircleCollider2D* circle = Add<CircleCollider2D>(*child);
    // The centre is the child's local position (2, 0), free of the body's position and rotation.
    // The child's scale goes into the radius: 0.5 * 3 = 1.5.
    const b2CircleShape& shape = Shape<b2CircleShape>(*circle);
    EXPECT_EQ(parent->QueryComponent<Rigidbody2D>()->GetBody(), circle->GetFixtures()[0]->GetBody());
    EXPECT_NEAR(2.0f, shape.m_p.x, 1e-4f);
    EXPECT_NEAR(0.0f, shape.m_p.y, 1e-4f);
    EXPECT_FLOAT_EQ(1.5f, shape.m_radius);
}

TEST_F(PrimitiveColliders2DTest, TinyOffsetChangesRebuildNothingAndTriggersKeepTheirFixtures)
{
    BoxCollider2D* box = AddBox("box", Vector3f(0, 0, 0), Vector2f(1, 1), false);
    // The fixture's address serves as the test for a rebuild: as long as it is unchanged, the
    // solver keeps the same fixture and what hangs on it.
    b2Fixture* before = box->GetFixtures()[0];
    box->SetOffset(Vector2f(0.000005f, 0));
    EXPECT_EQ(before, box->GetFixtures()[0]);
    box->SetIsTrigger(false);
    EXPECT_EQ(before, box->GetFixtures()[0]);
    // A move of one unit is beyond the tolerance and builds the fixture anew, so the pointer taken
    // above is not used from here on.
    box->SetOffset(Vector2f(1, 0));
    ASSERT_EQ(1, box->GetShapeCount());
    box->SetIsTrigger(true);
    EXPECT_TRUE(box->GetFixtures()[0]->IsSensor());
}

TEST_F(PrimitiveColliders2DTest, OnlyTheBoxCanBeComposited)
{
    LogCapture log;
    GameObject* go = MakeObject("ball", Vector3f(0, 0, 0));
    CircleCollider2D* circle = Add<CircleCollider2D>(*go);
    // The refused assignment leaves the flag false and logs one error that names the game object.
    circle->SetUsedByComposite(true);
    EXPECT_FALSE(circle->GetUsedByComposite());
    EXPECT_EQ(1, log.CountMessages("CircleCollider2D.usedByComposite assign attempt for 'ball' is not valid as "
                                   "collider is not capable of being composited.",
                                   kLogTypeError));
    BoxCollider2D* box = AddBox("box", Vector3f(0, 0, 0), Vector2f(1, 1), false);
    box->SetUsedByComposite(true);
    EXPECT_TRUE(box->GetUsedByComposite());
}

TEST_F(PrimitiveColliders2DTest, DensityNeedsADynamicAutoMassBody)
{
    LogCapture log;
    BoxCollider2D* box = AddBox("box", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    Rigidbody2D* body = box->GetAttachedRigidbody(false);
    // A body that is not dynamic refuses the density: the collider keeps 1 and a single warning is
    // logged.
    body->SetBodyType(kRigidbodyType2DKinematic);
    box->SetDensity(3);
    EXPECT_EQ(1.0f, box->GetDensity());
    EXPECT_EQ(1, log.CountMessages("Density cannot be set on the collider unless it is attached to a dynamic "
                                   "rigid-body that is using auto-mass.",
                                   kLogTypeWarning));
    body->SetBodyType(kRigidbodyType2DDynamic);
    // Both conditions must hold before the density is set: the body type is dynamic again and auto
    // mass is on. Then 2000000 is accepted but clamped to 1000000, in the collider as well as in
    // its fixture.
    body->SetUseAutoMass(true);
    box->SetDensity(2000000);
    EXPECT_EQ(1000000.0f, box->GetDensity());
    EXPECT_EQ(1000000.0f, box->GetFixtures()[0]->GetDensity());
}

TEST_F(PrimitiveColliders2DTest, MaterialsResolveFromTheColliderTheBodyOrTheDefaults)
{
    BoxCollider2D* box = AddBox("box", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    // Neither the collider nor its body has been given a material here, so the defaults of 0.4 and
    // 0 apply.
    EXPECT_FLOAT_EQ(0.4f, box->GetFriction());
    EXPECT_EQ(0.0f, box->GetBounciness());
    ScopedObject<PhysicsMaterial2D> slippery;
    // The material clamps its own values when they are set: friction -1 becomes 0 and bounciness
    // 200000 becomes 100000. What a collider resolves is therefore already in range.
    slippery->SetFriction(-1);
    EXPECT_EQ(0.0f, slippery->GetFriction());
    slippery->SetBounciness(200000);
    EXPECT_EQ(100000.0f, slippery->GetBounciness());
    slippery->SetBounciness(0.5f);
    box->GetAttachedRigidbody(false)->SetMaterial(PPtr<PhysicsMaterial2D>(slippery.object));
    // The collider resolves its material again here. It has none of its own, so it takes the one
    // on the body.
    box->RefreshMaterial();
    EXPECT_EQ(0.0f, box->GetFriction());
    EXPECT_EQ(0.5f, box->GetBounciness());
    // A change of the material reaches the fixtures only when they are built again.
    slippery->SetFriction(0.9f);
    EXPECT_EQ(0.0f, box->GetFixtures()[0]->GetFriction());
    // Moving the offset rebuilds the fixture, and the new one reads the friction of 0.9 that the
    // old one had not seen.
    box->SetOffset(Vector2f(0.5f, 0));
    EXPECT_FLOAT_EQ(0.9f, box->GetFixtures()[0]->GetFriction());
}

TEST_F(PrimitiveColliders2DTest, ABodyAddedLaterTakesTheCollidersAndGivesThemBackWhenItGoes)
{
    BoxCollider2D* box = AddBox("box", Vector3f(0, 0, 0), Vector2f(1, 1), false);
    EXPECT_EQ(GetGroundBody2D(), box->GetFixtures()[0]->GetBody());
    // Adding the body must move the existing collider over from the ground body without any call
    // on the collider itself.
    Rigidbody2D* body = Add<Rigidbody2D>(box->GetGameObject());
    ASSERT_EQ(1, box->GetShapeCount());
    EXPECT_EQ(body->GetBody(), box->GetFixtures()[0]->GetBody());
    EXPECT_EQ(body, box->GetAttachedRigidbody(false));
    // The object takes both components out of the simulation: the solver body is gone, and the box
    // ends with no fixture instead of falling back to the ground body.
    box->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(0, box->GetShapeCount());
    EXPECT_EQ(nullptr, body->GetBody());
}
} // namespace primitive_colliders2d_tests

namespace physics_update_behaviour2d_tests
{
// Adds nothing to PhysicsUpdateBehaviour2D; it gives the tests a registered class they can put on
// a game object to watch the base's list handling.
class FixedStepProbe2D : public PhysicsUpdateBehaviour2D
{
    REGISTER_CLASS(FixedStepProbe2D, PhysicsUpdateBehaviour2D);

public:
    FixedStepProbe2D(MemoryLabel label, ObjectCreationMode mode) : PhysicsUpdateBehaviour2D(label, mode) {}
};
IMPLEMENT_REGISTER_CLASS(FixedStepProbe2D, 9921, 0);

class PhysicsUpdateBehaviour2DTest : public Physics2DWorldTest
{
protected:
    // The id must be the one given to IMPLEMENT_REGISTER_CLASS above.
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<FixedStepProbe2D>(registry, 9921); }
};

TEST_F(PhysicsUpdateBehaviour2DTest, ItIsOnTheFixedUpdateListExactlyWhileEnabledAndActive)
{
    GameObject* go = MakeObject("forces", Vector3f(0, 0, 0));
    FixedStepProbe2D* probe = Add<FixedStepProbe2D>(*go);
    EXPECT_TRUE(probe->IsOnFixedUpdateList());
    probe->SetEnabled(false);
    EXPECT_FALSE(probe->IsOnFixedUpdateList());
    // Enabled again first, so that the deactivation alone accounts for the probe leaving the list.
    probe->SetEnabled(true);
    go->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(probe->IsOnFixedUpdateList());
    ScopedObject<PhysicsMaterial2D> material;
    // An untouched material starts with the same 0.4 and 0 that a collider uses when it has no
    // material.
    EXPECT_FLOAT_EQ(0.4f, material->GetFriction());
    EXPECT_EQ(0.0f, material->GetBounciness());
}
} // namespace physics_update_behaviour2d_tests

namespace box_collider2d_file_tests
{
// A box of the first class version: the offset was "m_Center".
struct StoredBoxV1
{
    static const char* GetTypeString() { return "BoxCollider2D"; }
    Physics2DStoredVector2 m_Center;
    Physics2DStoredVector2 m_Size;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Version 1 marks the data as the old layout, in which m_Center still has to be turned
        // into the offset.
        transfer.SetVersion(1);
        TRANSFER(m_Center);
        TRANSFER(m_Size);
    }
};

class BoxCollider2DFileTest : public Physics2DWorldTest
{
protected:
    TempFolder folder;
    // Built from folder, so folder must stay declared before it: members are initialised in the
    // order of their declaration.
    std::string path = folder.path() + "/level0";
};

TEST_F(BoxCollider2DFileTest, OldBoxDataLoadsItsCentreAsTheOffset)
{
    StoredBoxV1 stored;
    stored.m_Center.x = 1;
    stored.m_Center.y = 2;
    stored.m_Size.x = 3;
    stored.m_Size.y = 4;
    TypeTree tree(kMemTypeTree);
    // The object is written under identifier 5, the one asked for when it is read back below.
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {}, {physics2d_file::StandIn(5, 61, stored, tree)}));
    physics2d_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    ScopedObject<BoxCollider2D> box;
    file.Read(5, *box);
    EXPECT_EQ(Vector2f(1, 2), box->GetOffset());
    EXPECT_EQ(Vector2f(3, 4), box->GetSize());
}

TEST_F(BoxCollider2DFileTest, ABoxRoundTripsWithItsTilingStateAndFlags)
{
    ScopedObject<BoxCollider2D> box;
    box->Reset();
    box->SetSize(Vector2f(2, 3));
    box->SetOffset(Vector2f(0.5f, -1));
    box->SetIsTrigger(true);
    box->SetAutoTiling(true);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {{6, box.object}}));
    physics2d_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    // Reading goes into a second object, so nothing can match merely because it was still held by
    // the box that was written.
    ScopedObject<BoxCollider2D> read;
    file.Read(6, *read);
    EXPECT_EQ(Vector2f(2, 3), read->GetSize());
    EXPECT_EQ(Vector2f(0.5f, -1), read->GetOffset());
    EXPECT_TRUE(read->GetIsTrigger());
    EXPECT_TRUE(read->GetAutoTiling());
}
} // namespace box_collider2d_file_tests

namespace primitive_colliders2d_tests
{
TEST_F(PrimitiveColliders2DTest, MovingTheBodyKeepsTheFixturesAndMovingTheChildRebuildsThem)
{
    GameObject* parent = MakeObject("body", Vector3f(0, 0, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(*parent);
    GameObject* child = MakeObject("child", Vector3f(0, 0, 0), parent->GetTransform());
    child->GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    CircleCollider2D* circle = Add<CircleCollider2D>(*child);
    b2Fixture* before = circle->GetFixtures()[0];
    // The child keeps its pose relative to the body, so the same fixture stays while the solver
    // body moves at once, without a simulation step.
    parent->GetTransform()->SetPosition(Vector3f(5, 5, 0));
    EXPECT_EQ(before, circle->GetFixtures()[0]);
    EXPECT_FLOAT_EQ(5.0f, body->GetBody()->GetPosition().x);
    // This changes the child's pose within the body. The shape's centre is stored in body space,
    // so it has to be rebuilt from x = 1 to x = 2.
    child->GetTransform()->SetLocalPosition(Vector3f(2, 0, 0));
    ASSERT_EQ(1, circle->GetShapeCount());
    EXPECT_NEAR(2.0f, static_cast<b2CircleShape*>(circle->GetFixtures()[0]->GetShape())->m_p.x, 1e-5f);
}
} // namespace primitive_colliders2d_tests

namespace primitive_colliders2d_tests
{
TEST_F(PrimitiveColliders2DTest, AnAutoTilingBoxBecomesOnePolygonPerTileOfATiledSprite)
{
    BoxCollider2D* box = AddBox("tiles", Vector3f(0, 0, 0), Vector2f(0.3f, 0.3f), false);
    box->SetAutoTiling(true);
    // A one-unit sprite with 0.25-unit borders drawn tiled over 2 x 1: the
    // small box in the centre cell repeats once per centre tile.
    SpriteTilingProperty property;
    property.border = Vector4f(0.25f, 0.25f, 0.25f, 0.25f);
    property.pivot = Vector2f(0.5f, 0.5f);
    property.oldSize = Vector2f(1, 1);
    property.newSize = Vector2f(2, 1);
    // In mode 2 the centre cell is 1 - 2 * 0.25 = 0.5 wide and the centre area 2 - 0.5 = 1.5,
    // giving 3 tiles across. The height leaves 1 - 0.5 = 0.5, one row, so 3 shapes. Mode 0 comes
    // second to show that the box goes back to one shape.
    const struct
    {
        int drawMode, shapes;
    } cases[] = {{2, 3}, {0, 1}};
    for (const auto& c : cases)
    {
        property.drawMode = c.drawMode;
        MessageData data;
        data.SetData(&property, nullptr);
        box->GetGameObject().SendMessageAny(kSpriteTilingPropertyChange, data);
        EXPECT_EQ(c.shapes, box->GetShapeCount()) << c.drawMode;
    }
}

// A box fitted to its game object (as when it is added at run time) takes
// the tiling its SpriteRenderer draws with, so auto tiling needs no later
// change of the sprite to follow it.
TEST_F(PrimitiveColliders2DTest, ABoxFittedToATiledSpriteRendererTakesItsTiling)
{
    GameObject* go = MakeObject("tiled", Vector3f(0, 0, 0));
    Add<SpriteRenderer>(*go)->SetDrawMode(2);
    BoxCollider2D* box = Add<BoxCollider2D>(*go);
    // Adding the component alone does not read the renderer, although its draw mode was set
    // beforehand; ResetFromContext does.
    EXPECT_EQ(0, box->GetSpriteTilingProperty().drawMode);
    box->ResetFromContext();
    EXPECT_EQ(2, box->GetSpriteTilingProperty().drawMode);
}
} // namespace primitive_colliders2d_tests

namespace primitive_colliders2d_tests
{
// A polygon handed over by "OnSetPolygon2D" reshapes the box and the edge;
// the circle has no outline to take and keeps its own.
TEST_F(PrimitiveColliders2DTest, APolygonMessageFitsTheBoxAndTheEdge)
{
    Polygon2D polygon;
    // The path count is set first so that indices 0 and 1 exist for SetPath.
    polygon.SetPathCount(2);
    Polygon2D::TPath first(kMemPhysics2D), second(kMemPhysics2D);
    for (const Vector2f& p : {Vector2f(-1, 0), Vector2f(1, 0), Vector2f(1, 2)})
        first.push_back(p);
    for (const Vector2f& p : {Vector2f(3, -1), Vector2f(3, 1), Vector2f(2, 1)})
        second.push_back(p);
    polygon.SetPath(0, first);
    polygon.SetPath(1, second);
    GameObject* go = MakeObject("fitted", Vector3f(0, 0, 0));
    BoxCollider2D* box = Add<BoxCollider2D>(*go);
    EdgeCollider2D* edge = Add<EdgeCollider2D>(*go);
    CircleCollider2D* circle = Add<CircleCollider2D>(*go);
    MessageData data;
    data.SetData(&polygon, nullptr);
    go->SendMessageAny(kOnSetPolygon2D, data);
    // The box encloses both paths: x runs from -1 to 3 and y from -1 to 2, which gives size (4, 3)
    // and centre (1, 0.5).
    EXPECT_EQ(Vector2f(1, 0.5f), box->GetOffset());
    EXPECT_EQ(Vector2f(4, 3), box->GetSize());
    // The edge takes the first path only, so it has three points and ends at (1, 2).
    ASSERT_EQ(3, edge->GetPointCount());
    EXPECT_EQ(Vector2f(1, 2), edge->GetPoints()[2]);
    EXPECT_EQ(0.5f, circle->GetRadius());
    EXPECT_EQ(Vector2f(0, 0), circle->GetOffset());

    // An empty polygon changes nothing.
    Polygon2D empty;
    // The same message now points at the polygon without paths; box and edge must keep the shape
    // they took from the first one.
    data.SetData(&empty, nullptr);
    go->SendMessageAny(kOnSetPolygon2D, data);
    EXPECT_EQ(Vector2f(4, 3), box->GetSize());
    EXPECT_EQ(3, edge->GetPointCount());
}
} // namespace primitive_colliders2d_tests
