/*
 * Checks physics materials from their setters, through the kit material behind them, to loading
 * from older stored data. The setter tests change a PhysicMaterial and read back both its own
 * value and the kit's, because the two can differ in numbering and range. The loading tests
 * serialize a small struct with the old field names, generate its type tree, wrap both in an
 * objects file and read that into a live object. Materials made along the way are collected in one
 * list of the fixture, which is deleted before the base fixture is torn down.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/tests/PhysicsFileAccess.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace physic_material_tests
{
// Owns the materials a test makes. Whatever is pushed into the list is deleted once in TearDown,
// so an object must be entered once and must not be deleted elsewhere.
class PhysicMaterialTest : public PhysicsWorldTest
{
protected:
    void TearDown() override
    {
        for (Object* object : made)
            Object::Delete(object);
        PhysicsWorldTest::TearDown();
    }
    // Awakes the material after naming it, as a loaded one would be; the tests rely on its kit
    // material existing from here on.
    PhysicMaterial* Make(const char* name)
    {
        PhysicMaterial* material = CreateObject<PhysicMaterial>();
        material->SetName(name);
        material->AwakeAfterLoad(kDefaultAwakeFromLoad);
        made.push_back(material);
        return material;
    }
    std::vector<Object*> made;
};

TEST_F(PhysicMaterialTest, CombineValuesConvertBothWays)
{
    // Each pair is input and expected output. 1 and 2 trade places while 0 and 3 stay, so the same
    // function converts in both directions; 7 and -1 lie outside the range and become 0.
    const int pairs[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {7, 0}, {-1, 0}};
    for (const auto& pair : pairs)
        EXPECT_EQ(pair[1], ConvertCombineMode(pair[0])) << pair[0];

    PhysicMaterial* material = Make("Rubber");
    material->SetFrictionCombine(1);
    // Script value 1 is stored as 2 and converted back to 1 by the getter, while the kit sees the
    // stored number, which is its multiply mode.
    EXPECT_EQ(2, material->GetStoredFrictionCombine());
    EXPECT_EQ(1, material->GetFrictionCombine());
    EXPECT_EQ(physx::PxCombineMode::eMULTIPLY, material->GetKitMaterial()->getFrictionCombineMode());
    material->SetBounceCombine(2);
    EXPECT_EQ(physx::PxCombineMode::eMIN, material->GetKitMaterial()->getRestitutionCombineMode());
    material->SetFrictionCombine(7);
    EXPECT_EQ(0, material->GetStoredFrictionCombine());
    EXPECT_EQ(physx::PxCombineMode::eAVERAGE, material->GetKitMaterial()->getFrictionCombineMode());
}

TEST_F(PhysicMaterialTest, OutOfRangeValuesAreCorrectedWithAnError)
{
    PhysicMaterial* material = Make("Rubber");
    // Member pointers let one loop drive different setters. A null text marks a row whose value is
    // in range and must log nothing.
    struct Case
    {
        void (PhysicMaterial::*set)(float);
        float (PhysicMaterial::*get)() const;
        float value, stored;
        const char* text;
    };
    // The rows share one material and run in order, so the checks after the loop see the last
    // value of each property: bounciness 0.3 and static friction 0 from the refused -2.
    const Case cases[] = {
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, 1.5f, 1.0f,
         "Physics material Rubber cannot have bounciness = 1.500000"},
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, -0.2f, 0.0f,
         "Physics material Rubber cannot have bounciness = -0.200000"},
        {&PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, -1.0f, 0.0f,
         "Physics material Rubber cannot have dynamicFriction = -1.000000"},
        {&PhysicMaterial::SetStaticFriction, &PhysicMaterial::GetStaticFriction, -2.0f, 0.0f,
         "Physics material Rubber cannot have staticFriction = -2.000000"},
        {&PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, 0.3f, 0.3f, nullptr},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each row, so the count covers that row's message alone.
        LogCapture log;
        (material->*c.set)(c.value);
        EXPECT_EQ(c.stored, (material->*c.get)()) << c.value;
        if (c.text != nullptr)
            EXPECT_EQ(1, log.CountMessages(c.text, kLogTypeError)) << c.text;
        else
            EXPECT_TRUE(log.messages.empty());
    }
    EXPECT_EQ(0.3f, material->GetKitMaterial()->getRestitution());
    EXPECT_EQ(0.0f, material->GetKitMaterial()->getStaticFriction());
}

TEST_F(PhysicMaterialTest, TheDefaultMaterialIsMirroredIntoTheKitsFirstMaterial)
{
    PhysicMaterial* bouncy = Make("Bouncy");
    bouncy->SetBounciness(0.8f);
    bouncy->SetDynamicFriction(0.2f);
    // Choosing the default does not by itself fill the kit's first material here; the apply call
    // that follows is what the checks below depend on.
    manager->SetDefaultMaterial(PPtr<PhysicMaterial>(bouncy));
    manager->ApplyDefaultMaterial();
    physx::PxMaterial* first = GetFirstKitMaterial();
    EXPECT_EQ(0.8f, first->getRestitution());
    EXPECT_EQ(0.2f, first->getDynamicFriction());
    // Bounciness and combine setters refresh the mirror; friction does not.
    bouncy->SetBounciness(0.5f);
    bouncy->SetDynamicFriction(0.4f);
    EXPECT_EQ(0.5f, first->getRestitution());
    EXPECT_EQ(0.2f, first->getDynamicFriction());
    // This setter copies the whole material into the mirror, so the friction 0.4 set earlier
    // arrives together with the new combine mode.
    bouncy->SetBounceCombine(3);
    EXPECT_EQ(physx::PxCombineMode::eMAX, first->getRestitutionCombineMode());
    EXPECT_EQ(0.4f, first->getDynamicFriction());

    // With no default material the mirror goes back to built-in values: bounciness 0 and friction
    // 0.6.
    manager->SetDefaultMaterial(PPtr<PhysicMaterial>());
    manager->ApplyDefaultMaterial();
    EXPECT_EQ(0.0f, first->getRestitution());
    EXPECT_EQ(0.6f, first->getDynamicFriction());
}

TEST_F(PhysicMaterialTest, EachColliderGetsOneInstanceCopy)
{
    ScopedObject<BoxCollider> a, b;
    PhysicMaterial* rubber = Make("Rubber");
    rubber->SetBounciness(0.7f);
    PhysicMaterial* copyA = PhysicMaterial::GetInstantiatedMaterial(rubber, *a);
    // The copy is a new object that the colliders do not delete, so the fixture takes it. The
    // repeated request below returns this same copy and is not pushed, which would delete it
    // twice.
    made.push_back(copyA);
    EXPECT_NE(rubber, copyA);
    EXPECT_STREQ("Rubber (Instance)", copyA->GetName());
    EXPECT_EQ(0.7f, copyA->GetBounciness());
    EXPECT_EQ(a->GetInstanceID(), copyA->GetOwner());
    ASSERT_NE(nullptr, copyA->GetKitMaterial());
    // The copy already belongs to this collider and is handed back as it is. Asked for another
    // collider, it is copied again, and the name gains a second suffix.
    EXPECT_EQ(copyA, PhysicMaterial::GetInstantiatedMaterial(copyA, *a));
    PhysicMaterial* copyB = PhysicMaterial::GetInstantiatedMaterial(copyA, *b);
    made.push_back(copyB);
    EXPECT_NE(copyA, copyB);
    EXPECT_STREQ("Rubber (Instance) (Instance)", copyB->GetName());
    PhysicMaterial* fresh = PhysicMaterial::GetInstantiatedMaterial(nullptr, *b);
    made.push_back(fresh);
    EXPECT_STREQ("Default (Instance)", fresh->GetName());
    EXPECT_EQ(0.6f, fresh->GetStaticFriction());
}

// A material stored by an old build: "bouncyness", beyond the kit's range.
struct OldStoredMaterial
{
    // The type name and the member names below go into the type tree, and the reader matches by
    // them, so their spelling is part of the test.
    static const char* GetTypeString() { return "PhysicMaterial"; }
    core::string m_Name{"Old"};
    float dynamicFriction = 0.25f;
    float staticFriction = 0.35f;
    float bouncyness = 1.3f;
    SInt32 frictionCombine = 3;
    SInt32 bounceCombine = 1;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(dynamicFriction);
        TRANSFER(staticFriction);
        TRANSFER(bouncyness);
        TRANSFER(frictionCombine);
        TRANSFER(bounceCombine);
    }
};

// Writes the stored material to a file and reads it into a new material.
static PhysicMaterial* LoadStoredMaterial(const OldStoredMaterial& source, std::vector<Object*>& made)
{
    // Transfer is not const, so a copy is written instead of the caller's constant struct.
    OldStoredMaterial stored = source;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    writer.TransferRoot(stored);
    // Finishes the cached write; the bytes are copied into the file further down and must be
    // complete by then.
    writer.GetWriter().CompleteWriting();
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, tree, 0);
    TempFolder folder;
    const std::string path = folder.path() + "/sharedassets0.assets";
    physics_file::FileReader file;
    // The object is stored under local id 3, the id that the read below asks for. A file that
    // cannot be written or opened gives null, which callers assert on.
    if (!physics_file::WriteObjectsFile(path, {}, {{3, 134, std::vector<UInt8>(bytes.begin(), bytes.end()), &tree}}) ||
        file.Open(path) != 0)
        return nullptr;
    PhysicMaterial* material = CreateObject<PhysicMaterial>();
    made.push_back(material);
    file.Read(3, *material);
    // The check runs between reading and awaking, so the awake starts from values that were
    // already looked at.
    material->CheckConsistency();
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return material;
}

TEST_F(PhysicMaterialTest, StoredValuesAreKeptAndTheKitGetsThemClamped)
{
    PhysicMaterial* material = LoadStoredMaterial(OldStoredMaterial(), made);
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Old", material->GetName());
    EXPECT_EQ(1.3f, material->GetBounciness());
    EXPECT_EQ(0.25f, material->GetDynamicFriction());
    EXPECT_EQ(0.35f, material->GetStaticFriction());
    EXPECT_EQ(3, material->GetStoredFrictionCombine());
    ASSERT_NE(nullptr, material->GetKitMaterial());
    // The material keeps its stored 1.3, while the kit receives 1.0, the top of its range.
    EXPECT_EQ(1.0f, material->GetKitMaterial()->getRestitution());
    EXPECT_EQ(physx::PxCombineMode::eMIN, material->GetKitMaterial()->getRestitutionCombineMode());

    // Releases the kit side only: the PhysicMaterial object lives on and reports null for its kit
    // material.
    ReleaseAllKitMaterials();
    EXPECT_EQ(nullptr, material->GetKitMaterial());
}

// Values that are not numbers would reach every shape using the material.
TEST_F(PhysicMaterialTest, StoredValuesThatAreNotFiniteTakeTheDefaults)
{
    OldStoredMaterial stored;
    stored.dynamicFriction = std::numeric_limits<float>::quiet_NaN();
    stored.staticFriction = std::numeric_limits<float>::infinity();
    // Written under the old field name but reported under the present one, so the loop below looks
    // for "bounciness".
    stored.bouncyness = -std::numeric_limits<float>::infinity();
    LogCapture log;
    PhysicMaterial* material = LoadStoredMaterial(stored, made);
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(0.6f, material->GetDynamicFriction());
    EXPECT_EQ(0.6f, material->GetStaticFriction());
    EXPECT_EQ(0.0f, material->GetBounciness());
    for (const char* field : {"dynamicFriction", "staticFriction", "bounciness"})
        EXPECT_EQ(1, log.CountMessages(std::string("PhysicMaterial 'Old': ") + field, kLogTypeError)) << field;
    ASSERT_NE(nullptr, material->GetKitMaterial());
    EXPECT_EQ(0.6f, material->GetKitMaterial()->getDynamicFriction());
}

// A box stored by an old build: half sizes as "m_Extents".
struct OldStoredBox
{
    static const char* GetTypeString() { return "BoxCollider"; }
    bool m_IsTrigger = true;
    bool m_Enabled = true;
    PhysicsStoredVector3f m_Extents;
    PhysicsStoredVector3f m_Center;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_IsTrigger);
        TRANSFER(m_Enabled);
        // Two one-byte flags come before the vectors; the padding brings the next field back to an
        // aligned offset, and the reader expects the same layout.
        transfer.Align();
        TRANSFER(m_Extents);
        TRANSFER(m_Center);
    }
};

TEST_F(PhysicMaterialTest, AnOldBoxReadsItsExtentsAsHalfTheSize)
{
    OldStoredBox stored;
    stored.m_Extents.x = 1.5f;
    stored.m_Extents.y = 2.0f;
    stored.m_Extents.z = 0.25f;
    stored.m_Center = {};
    stored.m_Center.y = 3.0f;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    writer.TransferRoot(stored);
    writer.GetWriter().CompleteWriting();
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, tree, 0);
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    ASSERT_TRUE(
        physics_file::WriteObjectsFile(path, {}, {{4, 65, std::vector<UInt8>(bytes.begin(), bytes.end()), &tree}}));

    physics_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    ScopedObject<BoxCollider> box;
    file.Read(4, *box);
    // Half sizes are doubled on reading: (1.5, 2, 0.25) becomes (3, 4, 0.5). The centre is taken
    // over as stored.
    EXPECT_EQ(Vector3f(3, 4, 0.5f), box->GetSize());
    EXPECT_EQ(Vector3f(0, 3, 0), box->GetCenter());
    EXPECT_TRUE(box->GetIsTrigger());
}
} // namespace physic_material_tests
