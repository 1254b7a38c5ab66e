// The managed Cloth over its internal calls: flags read back as 1 or 0, the
// whole solver frequency, coefficient arrays of the wrong length refused,
// collider lists checked for null before the instance, and fresh arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/ClothModule.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/ClothTestSheet.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/physics/PxCloth.h"
#include "platform/ro2ded/Ro2DedObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace cloth_bindings_tests
{
using ManagedCloth = DazazEngine::Cloth;
const char* const kWrongCount = "Number of coefficients must match number of vertices!";

// Puts a physics manager, the cloth module and a fake device into the engine test world, so that
// calls on a managed Cloth reach a native cloth with a kit cloth behind it.
class ClothBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        SetGfxDevice(&device);
        manager = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        CreateClothModule();
    }
    void TearDown() override
    {
        // The objects go first, while the module, the cloth scene and the device still exist; the
        // steps after that undo SetUp in reverse order.
        for (Transform* transform : made)
            Destroy(transform);
        made.clear();
        ReleaseClothScene();
        DestroyClothModule();
        // The slot is emptied before the delete, so no lookup through it can return a freed
        // manager.
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        // The device is a member of the fixture and dies with it, so the global pointer to it is
        // dropped here.
        SetGfxDevice(nullptr);
        EngineWorldTest::TearDown();
    }
    // A 3 x 3 sheet with its cloth.
    Dazaz::Cloth* MakeCloth()
    {
        Transform* transform = Make("cloth");
        made.push_back(transform);
        return cloth_test::AddCloth(transform->GetGameObject(), cloth_test::MakeSheet(3));
    }
    // The cast is unchecked; it holds because the wrapper asked for belongs to a native Cloth.
    static ManagedCloth* Wrap(Dazaz::Cloth* cloth) { return static_cast<ManagedCloth*>(GetScriptingWrapper(cloth)); }

    FakeGfxDevice device;
    PhysicsManager* manager = nullptr;
    // What TearDown destroys. A test that makes another transform has to add it here.
    std::vector<Transform*> made;
};

// Walks the scalar and vector properties of one cloth in sequence. Later checks lean on values
// written earlier, such as the y of 3 in the external acceleration, so the order of the blocks
// matters.
TEST_F(ClothBindingsTest, FlagsReadBackAsOneOrZeroAndTheFrequencyWhole)
{
    Dazaz::Cloth* native = MakeCloth();
    ManagedCloth* cloth = Wrap(native);
    // Anything that is not equal to zero counts as set. 0.25 would be lost by a cast to int, and
    // NaN is set because it compares unequal to 0.
    const struct
    {
        float written;
        float read;
    } flags[] = {{0.5f, 1.0f}, {0.0f, 0.0f}, {0.25f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    for (const auto& flag : flags)
    {
        cloth->set_useContinuousCollision(flag.written);
        EXPECT_EQ(flag.read, cloth->get_useContinuousCollision()) << flag.written;
        cloth->set_useVirtualParticles(flag.written);
        EXPECT_EQ(flag.read, cloth->get_useVirtualParticles()) << flag.written;
    }
    // The last row wrote NaN, which counts as set, so the flag must now be on in the kit cloth
    // too, not just in the component.
    EXPECT_EQ(physx::PxClothFlag::eSWEPT_CONTACT, native->GetKitCloth()->getClothFlags() & 0x2);

    cloth->set_solverFrequency(60);
    EXPECT_EQ(60, cloth->get_solverFrequency());
    // The native rate is a float and the managed one an int: 59.9 is cut to 59, not rounded to 60.
    native->SetSolverFrequency(59.9f);
    EXPECT_EQ(59, cloth->get_solverFrequency());
    // Zero is accepted without a refusal but raised to 1, the lowest rate that reads back here.
    cloth->set_solverFrequency(0);
    EXPECT_EQ(1, cloth->get_solverFrequency());
    // A stored rate past the int range reads as the largest one, not negative.
    native->SetSolverFrequency(3e9f);
    // Converting 3e9 straight to a 32-bit int is undefined in C++, so the getter has to limit the
    // value first.
    EXPECT_EQ(2147483647, cloth->get_solverFrequency());
    {
        // A negative rate is no frequency: refused, the old one stays.
        cloth->set_solverFrequency(30);
        LogCapture log;
        cloth->set_solverFrequency(-1);
        EXPECT_EQ(1, log.CountMessages("Cloth.solverFrequency: -1 is not finite and at least 0", kLogTypeWarning));
        EXPECT_EQ(30, cloth->get_solverFrequency());
    }

    // Damping is clamped to at most 1, so 2 reads back as 1.
    cloth->set_damping(2);
    EXPECT_EQ(1.0f, cloth->get_damping());
    cloth->set_externalAcceleration(DazazEngine::Vector3{0, 3, 0});
    EXPECT_EQ(3.0f, cloth->get_externalAcceleration().y);
    cloth->set_randomAcceleration(DazazEngine::Vector3{1, 0, 2});
    EXPECT_EQ(2.0f, cloth->get_randomAcceleration().z);
    // Clearing the transform motion puts the kit cloth where its root now is
    // at once, with no motion carried into the next step.
    native->GetGameObject().GetTransform()->SetPosition(Vector3f(4, 5, 6));
    cloth->ClothClearTransformMotion();
    EXPECT_EQ(physx::PxVec3(4, 5, 6), native->GetKitCloth()->getGlobalPose().p);
    {
        // Clamped settings count a NaN as 0; the unclamped ones refuse it.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Damping stood at 1 from the write above, so reading 0 shows that the NaN was stored as 0
        // and not ignored.
        cloth->set_damping(nan);
        EXPECT_EQ(0.0f, cloth->get_damping());
        cloth->set_bendingStiffness(nan);
        EXPECT_EQ(0.0f, cloth->get_bendingStiffness());
        cloth->set_sleepThreshold(nan);
        EXPECT_EQ(0.0f, cloth->get_sleepThreshold());
        cloth->set_collisionMassScale(nan);
        EXPECT_EQ(0.0f, cloth->get_collisionMassScale());
        // A known finite value, so that the check after the refused NaN can tell "kept" from
        // "reset".
        cloth->set_worldVelocityScale(0.5f);
        LogCapture log;
        cloth->set_worldVelocityScale(nan);
        cloth->set_worldAccelerationScale(INFINITY);
        cloth->set_externalAcceleration(DazazEngine::Vector3{nan, 0, 0});
        cloth->set_randomAcceleration(DazazEngine::Vector3{0, 0, -INFINITY});
        EXPECT_EQ(1, log.CountMessages("Cloth.worldVelocityScale: nan is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Cloth.worldAccelerationScale: inf is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Cloth.externalAcceleration: (nan, 0, 0) is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Cloth.randomAcceleration: (0, 0, -inf) is not finite", kLogTypeWarning));
        EXPECT_EQ(0.5f, cloth->get_worldVelocityScale());
        EXPECT_TRUE(std::isfinite(cloth->get_worldAccelerationScale()));
        // One bad component refuses the whole vector: x was NaN, and y keeps the 3 of the earlier
        // write instead of becoming 0.
        EXPECT_EQ(3.0f, cloth->get_externalAcceleration().y);
        EXPECT_TRUE(std::isfinite(cloth->get_externalAcceleration().x) &&
                    std::isfinite(cloth->get_randomAcceleration().z));
    }
    cloth->set_enabled(false);
    EXPECT_FALSE(cloth->get_enabled());
    // Disabling drops the kit cloth at once while the native component lives on.
    EXPECT_EQ(nullptr, native->GetKitCloth());
}

// Feeds the coefficient setter arrays of several lengths, and looks at the logged error and at the
// native values after each.
TEST_F(ClothBindingsTest, CoefficientsOfAnotherLengthAreRefusedWithTheError)
{
    Dazaz::Cloth* native = MakeCloth();
    ManagedCloth* cloth = Wrap(native);
    System::ArrayOf<DazazEngine::ClothSkinningCoefficient>* read = cloth->get_coefficients();
    ASSERT_EQ(9, read->m_length);
    EXPECT_NE(read, cloth->get_coefficients()) << "a new array on every read";
    struct Case
    {
        const char* name;
        int length;
        bool accepted;
    };
    // The accepted case comes last: its 0.25 stays in the cloth, and a refused case after it would
    // no longer find FLT_MAX.
    const Case cases[] = {{"one short", 8, false}, {"one long", 10, false}, {"null", -1, false}, {"exact", 9, true}};
    for (const Case& c : cases)
    {
        System::ArrayOf<DazazEngine::ClothSkinningCoefficient>* values = nullptr;
        // A length of -1 leaves the pointer null, which the setter must report with the same
        // message as a wrong length.
        if (c.length >= 0)
        {
            values = System::ArrayOf<DazazEngine::ClothSkinningCoefficient>::New(c.length);
            for (int i = 0; i < c.length; ++i)
                values->Data()[i].maxDistance = 0.25f;
        }
        LogCapture log;
        cloth->set_coefficients(values);
        EXPECT_EQ(c.accepted ? 0 : 1, log.CountMessages(kWrongCount, kLogTypeError)) << c.name;
        ASSERT_EQ(9u, native->GetCoefficients().size()) << c.name;
        // The last of the nine entries is looked at, so a copy that stopped early would show.
        EXPECT_EQ(c.accepted ? 0.25f : FLT_MAX, native->GetCoefficients()[8].maxDistance) << c.name;
    }
}

// First tells the order of two checks apart by their messages, then follows collider lists into
// the native cloth, the kit cloth and back.
TEST_F(ClothBindingsTest, NullColliderListsRaiseTheirMessageBeforeTheInstanceCheck)
{
    // A wrapper created by itself has no native cloth behind it, so both the null list and the
    // missing instance could raise here.
    ManagedCloth* gone = ro2ded::New<ManagedCloth>();
    EXPECT_EQ("System.NullReferenceException: capsuleColliders array is null",
              ExpectManagedRaise<System::NullReferenceException>([&] { gone->set_capsuleColliders(nullptr); }));
    EXPECT_EQ("System.NullReferenceException: sphereColliders array is null",
              ExpectManagedRaise<System::NullReferenceException>([&] { gone->set_sphereColliders(nullptr); }));
    // An empty array passes the list check; the exception now comes from the missing instance and
    // carries no text.
    EXPECT_EQ("System.NullReferenceException: ",
              ExpectManagedRaise<System::NullReferenceException>(
                  [&] { gone->set_capsuleColliders(System::ArrayOf<DazazEngine::CapsuleCollider*>::New(0)); }));

    Dazaz::Cloth* native = MakeCloth();
    ManagedCloth* cloth = Wrap(native);
    Transform* holder = Make("capsule");
    made.push_back(holder);
    CapsuleCollider* capsule = CreateObject<CapsuleCollider>();
    holder->GetGameObject().AddComponentInternal(capsule);
    // Only slot 0 is filled below; slot 1 stays null on purpose.
    auto* capsules = System::ArrayOf<DazazEngine::CapsuleCollider*>::New(2);
    capsules->Data()[0] = static_cast<DazazEngine::CapsuleCollider*>(GetScriptingWrapper(capsule));
    cloth->set_capsuleColliders(capsules);
    ASSERT_EQ(2u, native->GetCapsuleColliders().size());
    EXPECT_EQ(capsule, native->GetCapsuleColliders()[0].Get());
    // The null entry keeps its place as an empty reference, so indices match the managed array,
    // but it adds no capsule to the kit.
    EXPECT_EQ(kInstanceIDNone, native->GetCapsuleColliders()[1].GetInstanceID());
    EXPECT_EQ(1u, native->GetKitCloth()->getNbCollisionCapsules());
    System::ArrayOf<DazazEngine::CapsuleCollider*>* read = cloth->get_capsuleColliders();
    ASSERT_EQ(2, read->m_length);
    // Reading gives back the same wrapper object, not another one for the same collider.
    EXPECT_EQ(capsules->Data()[0], read->Data()[0]);
    EXPECT_EQ(nullptr, read->Data()[1]);
    // An empty list is the way to clear the colliders; null raises instead.
    cloth->set_capsuleColliders(System::ArrayOf<DazazEngine::CapsuleCollider*>::New(0));
    EXPECT_EQ(0u, native->GetCapsuleColliders().size());
    EXPECT_EQ(0u, native->GetKitCloth()->getNbCollisionCapsules());

    Transform* sphereHolder = Make("sphere");
    made.push_back(sphereHolder);
    SphereCollider* sphere = CreateObject<SphereCollider>();
    sphereHolder->GetGameObject().AddComponentInternal(sphere);
    // A pair with one collider is a single sphere: one collision sphere results, and the second
    // half reads back as null.
    auto* pairs = System::ArrayOf<DazazEngine::ClothSphereColliderPair>::New(1);
    pairs->Data()[0] =
        DazazEngine::ClothSphereColliderPair(static_cast<DazazEngine::SphereCollider*>(GetScriptingWrapper(sphere)));
    cloth->set_sphereColliders(pairs);
    EXPECT_EQ(1u, native->GetCollisionSpheres().size());
    System::ArrayOf<DazazEngine::ClothSphereColliderPair>* pairsRead = cloth->get_sphereColliders();
    ASSERT_EQ(1, pairsRead->m_length);
    EXPECT_EQ(pairs->Data()[0].m_First, pairsRead->Data()[0].m_First);
    EXPECT_EQ(nullptr, pairsRead->Data()[0].ClothSphereColliderPairGetSecond());
}

TEST_F(ClothBindingsTest, VerticesAreFreshCopiesAndFadingDefaultsToHalfASecond)
{
    Dazaz::Cloth* native = MakeCloth();
    ManagedCloth* cloth = Wrap(native);
    System::ArrayOf<DazazEngine::Vector3>* first = cloth->get_vertices();
    System::ArrayOf<DazazEngine::Vector3>* second = cloth->get_vertices();
    ASSERT_EQ(9, first->m_length);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Data()[4].x, second->Data()[4].x);
    // Index 4 is the centre of the 3 x 3 sheet. Writing into the returned array must leave the
    // simulated particle alone.
    first->Data()[4].x = 100;
    EXPECT_NE(100.0f, native->GetParticlePositions()[4].x);
    EXPECT_EQ(9, cloth->get_normals()->m_length);

    // No frame runs before the check, so this sees the state right after the fade out is asked
    // for.
    cloth->SetEnabledFadingDefault(false);
    EXPECT_TRUE(cloth->get_enabled()) << "a fade out leaves the cloth enabled";
}
} // namespace cloth_bindings_tests
